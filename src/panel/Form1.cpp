#include "panel/Form1.h"

#include "controls/ChimeiCtl_MX.h"
#include "controls/M_Degit.h"
#include "controls/PanelFace.h"
#include "panel/DisplayModel.h"
#include "panel/LcdFace.h"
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

Form1::Form1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_layout(PanelLayout::led16())
{
    setFixedSize(m_layout.size);
    setAttribute(Qt::WA_OpaquePaintEvent);

    imgRes[0] = BuiltInPanel::picture();
    m_picture = imgRes[0];

    // The stop-name line stores only its light orange dots.
    ChimeiCtl = new ChimeiCtl_MX({{QStringLiteral("ForeColor"), 8438015}}, this);
    ChimeiCtl->setGeometry(m_layout.stopLine);
    StopNames = new StopNameLanguages(*ChimeiCtl, this);
    // The LCD follows the line's turns of languages.
    connect(ChimeiCtl, &ChimeiCtl_MX::ShownChanged, this, &Form1::showNameOnLcd);

    M_Degit *hidden = new M_Degit(QVariantMap(), this);
    hidden->hide();
    Degit.push_back(hidden);
    buildCounters();
    const QVariantMap clock{{QStringLiteral("Keta"), 2}};
    for (int i = 0; i < 2; ++i) {
        M_Degit *d = new M_Degit(clock, this);
        d->setGeometry(px(i == 0 ? 4320 : 4725), px(60), px(390), px(300));
        d->hide();
        TimeDegit[size_t(i)] = d;
    }
    QLabel *hiddenLabel = makeLabel();
    hiddenLabel->hide();
    lblSeiriNum.push_back(hiddenLabel);
    buildLabels(labelFont(), hiddenLabel->palette(), true);
    Display = new DisplayModel(*this);
}

void Form1::buildCounters()
{
    const QVariantMap fare{{QStringLiteral("Keta"), m_layout.keta}, {QStringLiteral("DegitSize"), 1}};
    for (int i = 1; i <= m_layout.places; ++i) {
        M_Degit *d = new M_Degit(fare, this);
        d->setGeometry(m_layout.counter(i));
        connect(d, &M_Degit::DblClick, this, [this, i] { Degit_DblClick(i); });
        if (m_counterDialog)
            d->SetSettingsDialog(m_counterDialog);
        Degit.push_back(d);
    }
}

QLabel *Form1::makeLabel()
{
    QLabel *l = new QLabel(this);
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setFont(labelFont());
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 128, 0));
    l->setPalette(pal);
    l->installEventFilter(this);
    return l;
}

void Form1::buildLabels(const QFont &font, const QPalette &palette, bool shown)
{
    for (int i = 1; i <= m_layout.places; ++i) {
        QLabel *l = makeLabel();
        l->setFont(font);
        l->setPalette(palette);
        l->setGeometry(m_layout.label(i));
        l->setVisible(shown);
        lblSeiriNum.push_back(l);
    }
}

void Form1::SetLayout(const PanelLayout &layout)
{
    // The new places look as the first ones did.
    const M_Degit &first = *Degit[1];
    const int16_t zeroMode = first.ZeroMode(), shift = first.Shift(), fillZero = first.FillZero();
    const uint32_t back = first.BackColor(), unlit = first.BaseForeColor(), lit = first.DegitForeColor();
    const QLabel &numbered = *lblSeiriNum[size_t(m_layout.places >= 2 ? 2 : 1)];
    const QFont font = numbered.font();
    const QPalette palette = numbered.palette();
    const bool labelsShown = !lblSeiriNum[1]->isHidden();
    for (size_t i = 1; i < Degit.size(); ++i)
        delete Degit[i];
    for (size_t i = 1; i < lblSeiriNum.size(); ++i)
        delete lblSeiriNum[i];
    Degit.resize(1);
    lblSeiriNum.resize(1);

    m_layout = layout;
    setFixedSize(m_layout.size);
    ChimeiCtl->setGeometry(m_layout.stopLine);
    buildCounters();
    for (size_t i = 1; i < Degit.size(); ++i) {
        M_Degit *d = Degit[i];
        d->SetZeroMode(zeroMode);
        d->SetShift(shift);
        d->SetFillZero(fillZero);
        d->SetBackColor(back);
        d->SetBaseForeColor(unlit);
        d->SetDegitForeColor(lit);
        d->ResetDegit(false);
        d->setVisible(!m_layout.native);
    }
    buildLabels(font, palette, labelsShown && !m_layout.native);
    ChimeiCtl->setVisible(!m_layout.native);
    if (m_layout.native && !m_lcd) {
        m_lcd = new LcdFace(this);
        m_lcd->setGeometry(rect());
        m_lcd->SetLabelText([this](int place) {
            return place < int(lblSeiriNum.size()) ? lblSeiriNum[size_t(place)]->text() : QString();
        });
        connect(m_lcd, &LcdFace::CellDoubleClicked, this, &Form1::Degit_DblClick);
        m_lcd->SetBacklight(m_backlight);
        m_lcd->show();
        showNameOnLcd();
    } else if (!m_layout.native && m_lcd) {
        delete m_lcd;
        m_lcd = nullptr;
    }

    const QImage face = m_layout.IsSixteen() ? BuiltInPanel::picture() : PanelFace::draw(m_layout);
    for (QImage &picture : imgRes)
        picture = face;
    SetPicture(face);
    if (m_rounded)
        SetRoundRegion();
}

void Form1::resizeEvent(QResizeEvent *)
{
    if (m_lcd)
        m_lcd->setGeometry(rect());
}

void Form1::showNameOnLcd()
{
    if (!m_lcd)
        return;
    if (m_lcdRow == 0) {
        m_lcd->SetStopName(m_lineText, false, QString());
        return;
    }
    const QString kana = StopNames->Kana(m_lcdRow);
    switch (StopNames->Shown()) {
    case LanguageChoice::Kana:
        m_lcd->SetStopName(kana.isEmpty() ? m_lineText : kana, m_lcdPrefix, QString());
        break;
    case LanguageChoice::English: {
        const QString english = StopNames->English(m_lcdRow);
        m_lcd->SetStopName(english.isEmpty() ? m_lineText : english, m_lcdPrefix, QString());
        break;
    }
    default:
        m_lcd->SetStopName(m_lineText, m_lcdPrefix, kana);
        break;
    }
}

void Form1::SetPicture(const QImage &picture)
{
    const bool scaled = !m_layout.IsSixteen() && !picture.isNull() && picture.size() != m_layout.size;
    m_picture = scaled ? picture.scaled(m_layout.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : picture;
    update();
}

void Form1::SetLabelColour(uint32_t colour)
{
    for (size_t k = 1; k < lblSeiriNum.size(); ++k) {
        QLabel *label = lblSeiriNum[k];
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Units::toQColor(colour));
        label->setPalette(pal);
    }
}

void Form1::SetBacklight(int level)
{
    m_backlight = level;
    if (m_lcd)
        m_lcd->SetBacklight(level);
}

void Form1::SetCounterDialog(M_Degit::SetDlg dialog)
{
    m_counterDialog = std::move(dialog);
    for (size_t i = 1; i < Degit.size(); ++i)
        Degit[i]->SetSettingsDialog(m_counterDialog);
}

void Form1::ShowCaption(const QString &text)
{
    m_lcdRow = 0;
    m_lineText = text;
    showNameOnLcd();
    StopNames->Stop();
    const int16_t mode = ChimeiCtl->TsugiwaMode();
    ChimeiCtl->SetTsugiwaMode(0);
    ChimeiCtl->SetChimei(text);
    ChimeiCtl->SetTsugiwaMode(mode);
}

void Form1::ShowStopName(int16_t row, const QList<AnsiCell> &cells, int16_t nextStopMode)
{
    m_lcdRow = row;
    m_lineText.clear();
    for (const AnsiCell &c : cells)
        m_lineText += c.text;
    // The LCD prints no 次は of its own: shown but at the route's first stop.
    m_lcdPrefix = row != 1;
    // The route's first stop never shows the 次は prefix.
    if (row == 1) {
        ChimeiCtl->SetTsugiwaMode(0);
        StopNames->Show(row, cells);
        ChimeiCtl->SetTsugiwaMode(nextStopMode);
    } else {
        ChimeiCtl->SetTsugiwaMode(nextStopMode);
        StopNames->Show(row, cells);
    }
    showNameOnLcd();
}

void Form1::LoadStopNames(const QString &broadcastFolder, const QString &routeNumber)
{
    StopNames->LoadNames(broadcastFolder, routeNumber);
}

void Form1::ClearStopName()
{
    m_lcdRow = 0;
    m_lineText.clear();
    showNameOnLcd();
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

void Form1::ShowStopNameAgain()
{
    ChimeiCtl->SetChimei(QString());
    if (StopNames->Restart())
        return;
    const int16_t mode = ChimeiCtl->TsugiwaMode();
    ChimeiCtl->SetTsugiwaMode(0);
    ChimeiCtl->SetChimei(m_lineText);
    ChimeiCtl->SetTsugiwaMode(mode);
}

void Form1::SetStopNameScroll(int16_t speed, int32_t startWait)
{
    ChimeiCtl->SetSpeed(speed);
    ChimeiCtl->SetScrollStartWait(startWait);
}

void Form1::SetRoundRegion()
{
    // The LCD is a plain rectangle of any size.
    m_rounded = true;
    if (m_layout.native) {
        clearMask();
        return;
    }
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

void Form1::Degit_DblClick(int index)
{
    M_Degit *clicked = Degit[size_t(index)];
    if (!clicked->UserSet())
        return;
    emit CounterDialogOpen(true);
    if (clicked->ShowSetDlg() == 1) {
        const int16_t zeroMode = clicked->ZeroMode();
        const int16_t shift = clicked->Shift();
        const int16_t fillZero = clicked->FillZero();
        for (size_t i = 1; i < Degit.size(); ++i) {
            M_Degit *d = Degit[i];
            const QVariant kept = d->Value();
            d->SetShift(shift);
            d->SetFillZero(fillZero);
            d->SetZeroMode(zeroMode);
            d->SetValue(kept);
        }
        // The LCD draws its fares from the counters: drawn again.
        if (m_lcd)
            Display->Redraw();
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
    // The LCD's face covers the whole window.
    if (m_lcd)
        return;
    QPainter p(this);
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
