/*
 * Builds the panel window and passes what it is told to the counters, the labels and the stop-name
 * line. The constructor creates the child widgets at fixed places, and the public methods then
 * work on them by index, where 0 is a hidden spare. A double-click on a counter comes back by
 * signal, opens its dialog and may spread the settings to the other counters. Mouse presses on the
 * bare face drag the window, while presses on labels are stopped by the event filter.
 */
#include "panel/Form1.h"

#include "controls/ChimeiCtl_MX.h"
#include "controls/M_Degit.h"
#include "panel/StopNameLanguages.h"
#include "platform/Faces.h"
#include "platform/Units.h"
#include "preview/BuiltInPanel.h"
#include "settings/SettingsRecords.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

using Units::px;

namespace {

// The labels' numeral face, 12.75 pt bold.
QFont labelFont()
{
    QFont f(Faces::digitLabel());
    f.setPointSizeF(12.75);
    f.setBold(true);
    return f;
}

}

Form1::Form1(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setFixedSize(px(7830), px(3555));
    setAttribute(Qt::WA_OpaquePaintEvent);

    imgRes[0] = BuiltInPanel::picture();
    m_picture = imgRes[0];

    // The stop-name line stores only its light orange dots.
    ChimeiCtl = new ChimeiCtl_MX({{QStringLiteral("ForeColor"), 8438015}}, this);
    ChimeiCtl->setGeometry(px(1800), px(570), px(4680), px(585));
    StopNames = new StopNameLanguages(*ChimeiCtl, this);

    const QVariantMap fare{{QStringLiteral("Keta"), 3}, {QStringLiteral("DegitSize"), 1}};
    for (int i = 0; i <= 16; ++i) {
        // A counter built from a map neither sizes nor draws itself, so it needs the geometry set
        // below and shows only its background until a value arrives.
        M_Degit *d = new M_Degit(i == 0 ? QVariantMap() : fare, this);
        if (i == 0) {
            d->hide();
        } else {
            // Two rows of eight: counter 3 is at 795 + 855 * 2 = 2505, and counter 11 has the same
            // x in the lower row.
            const int x = i <= 8 ? 795 + 855 * (i - 1) : 795 + 855 * (i - 9);
            const int y = i <= 8 ? 2070 : 2805;
            d->setGeometry(px(x), px(y), px(765), px(390));
            // i is captured by value, because the loop variable is gone by the time the signal
            // comes.
            connect(d, &M_Degit::DblClick, this, [this, i] { Degit_DblClick(i); });
        }
        Degit[size_t(i)] = d;
    }
    const QVariantMap clock{{QStringLiteral("Keta"), 2}};
    for (int i = 0; i < 2; ++i) {
        M_Degit *d = new M_Degit(clock, this);
        d->setGeometry(px(i == 0 ? 4320 : 4725), px(60), px(390), px(300));
        d->hide();
        TimeDegit[size_t(i)] = d;
    }
    for (int i = 0; i <= 16; ++i) {
        QLabel *l = new QLabel(this);
        l->setAlignment(Qt::AlignCenter);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setFont(labelFont());
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 128, 0));
        l->setPalette(pal);
        // A label does not take a mouse press itself, so without the filter the press would pass
        // to the panel and start a drag.
        l->installEventFilter(this);
        if (i == 0) {
            l->hide();
        } else {
            const int x = i <= 8 ? 787 + 855 * (i - 1) : 780 + 855 * (i - 9);
            const int y = i <= 8 ? 1815 : 2520;
            l->setGeometry(px(x), px(y), px(780), px(240));
        }
        lblSeiriNum[size_t(i)] = l;
    }
}

void Form1::SetPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void Form1::SetLabelColour(uint32_t colour)
{
    for (int k = 1; k <= 16; ++k) {
        QLabel *label = lblSeiriNum[size_t(k)];
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Units::toQColor(colour));
        label->setPalette(pal);
    }
}

// The index is not checked, so i must be within the array.
void Form1::SetCounterValue(int i, const QVariant &value)
{
    Degit[size_t(i)]->SetValue(value);
}

void Form1::ResetCounters(bool lit)
{
    for (int i = 1; i <= 16; ++i)
        Degit[size_t(i)]->ResetDegit(lit);
}

// The turns of languages end first, so that they do not replace the caption. SetChimei() has to
// run while the mode is 0; the former mode is put back only afterwards.
void Form1::ShowCaption(const QString &text)
{
    StopNames->Stop();
    const int16_t mode = ChimeiCtl->TsugiwaMode();
    ChimeiCtl->SetTsugiwaMode(0);
    ChimeiCtl->SetChimei(text);
    ChimeiCtl->SetTsugiwaMode(mode);
}

// Show() runs under the mode set just before it. Row 1 is therefore shown at mode 0 with
// nextStopMode set after it, while other rows get nextStopMode first.
void Form1::ShowStopName(int16_t row, const QList<AnsiCell> &cells, int16_t nextStopMode)
{
    // The route's first stop never shows the 次は prefix.
    if (row == 1) {
        ChimeiCtl->SetTsugiwaMode(0);
        StopNames->Show(row, cells);
        ChimeiCtl->SetTsugiwaMode(nextStopMode);
    } else {
        ChimeiCtl->SetTsugiwaMode(nextStopMode);
        StopNames->Show(row, cells);
    }
}

void Form1::LoadStopNames(const QString &broadcastFolder, const QString &routeNumber)
{
    StopNames->LoadNames(broadcastFolder, routeNumber);
}

void Form1::ClearStopName()
{
    StopNames->Stop();
    ChimeiCtl->SetChimei(QString());
}

void Form1::RedrawStopName(const QString &name)
{
    ChimeiCtl->SetChimei(QString());
    // Restart() answers false when it has nothing to show again, and then the given name goes to
    // the line directly.
    if (!StopNames->Restart())
        ChimeiCtl->SetChimei(name);
}

void Form1::SetStopNameScroll(int16_t speed, int32_t startWait)
{
    ChimeiCtl->SetSpeed(speed);
    ChimeiCtl->SetScrollStartWait(startWait);
}

// Pixels set to color1 belong to the window, the others are cut off. The mask is made for the
// present size, which the constructor fixes; a change of size would need a new mask.
void Form1::SetRoundRegion()
{
    QBitmap mask(size());
    mask.fill(Qt::color0);
    QPainter p(&mask);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::color1);
    p.drawRoundedRect(QRect(QPoint(0, 0), size()), 6, 6);
    p.end();
    setMask(mask);
    update();
}

// A counter with UserSet off opens no dialog. Once the dialog is opened, CounterDialogOpen(false)
// follows whether or not it was confirmed, so a listener can rely on the pair.
void Form1::Degit_DblClick(int index)
{
    M_Degit *clicked = Degit[size_t(index)];
    if (!clicked->UserSet())
        return;
    emit CounterDialogOpen(true);
    if (clicked->ShowSetDlg() == 1) {
        // Read before the loop, because the clicked counter is one of the sixteen written there.
        // It goes through the setters as well, which apply the limits that ShowSetDlg() passes by:
        // with Keta 3, a Shift of 5 becomes 2 on each counter.
        const int16_t zeroMode = clicked->ZeroMode();
        const int16_t shift = clicked->Shift();
        const int16_t fillZero = clicked->FillZero();
        for (int i = 1; i <= 16; ++i) {
            M_Degit *d = Degit[size_t(i)];
            const QVariant kept = d->Value();
            d->SetShift(shift);
            d->SetFillZero(fillZero);
            d->SetZeroMode(zeroMode);
            // The three setters above do not redraw; setting the same value again does.
            d->SetValue(kept);
        }
    }
    emit CounterDialogOpen(false);
}

void Form1::GetFormInfo(PanelPosition &position) const
{
    // In full screen pos() would give the covered screen's corner, so the remembered place goes
    // first when there is one.
    const QPoint place = m_placeOutsideFullScreen.value_or(pos());
    position.PanelLeft = Units::twips(place.x());
    position.PanelTop = Units::twips(place.y());
}

// Each move changes one axis and takes the other from the present position.
void Form1::SetFormInfo(const PanelPosition &position)
{
    move(position.PanelLeft / Units::TwipsPerPixel, pos().y());
    move(pos().x(), position.PanelTop / Units::TwipsPerPixel);
}

void Form1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The widget is marked opaque, so the part a smaller picture leaves free must be filled here.
    p.fillRect(rect(), palette().window());
    p.drawImage(0, 0, m_picture);
}

void Form1::closeEvent(QCloseEvent *e)
{
    // The program ends only through the console's close question; a close
    // request on the panel (a window manager's key) asks it there.
    e->ignore();
    emit CloseAsked();
}

void Form1::mousePressEvent(QMouseEvent *e)
{
    // Only the left button alone drags the panel by its face.
    if (e->button() != Qt::LeftButton || e->buttons() != Qt::LeftButton)
        return;
    // When the window system takes over the move, m_dragging stays false and mouseMoveEvent() does
    // nothing. Otherwise the panel is moved by hand below.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    // The distance from the window's corner to the pointer stays constant during the drag. Pressed
    // at (500, 300) with the window at (400, 250) it is (100, 50), so a pointer at (510, 300) puts
    // the window at (410, 250).
    m_dragOffset = e->globalPosition().toPoint() - pos();
}

void Form1::mouseMoveEvent(QMouseEvent *e)
{
    if (m_dragging)
        move(e->globalPosition().toPoint() - m_dragOffset);
}

void Form1::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_dragging = false;
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // A press on a label is the label's own, as on any control over the face.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QWidget::eventFilter(watched, event);
}
