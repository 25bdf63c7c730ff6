// The console's two entry panels, digit lists and keypad: their building,
// their keys and lists, and which of them is in front.
#include "app/frmCtl.h"

#include "app/ConsoleLook.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>
#include <algorithm>

using namespace ConsoleLook;

namespace {

const QColor KeyFace(224, 224, 224);
const QColor EntryOrange(255, 128, 0);

// The rows are added in the order 0 to 9, so a row's index is the digit it shows. With both scroll
// bars off, the one-line lists are turned by the wheel and keys handled in eventFilter.
QListWidget *digitList(QWidget *parent, int x, int y, int w, int h)
{
    auto *list = new QListWidget(parent);
    place(list, x, y, w, h);
    list->setFont(fixedFont(12.75));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFrameShape(QFrame::Box);
    list->setFrameShadow(QFrame::Plain);
    list->setLineWidth(1);
    for (int d = 0; d <= 9; ++d)
        list->addItem(QString::number(d));
    return list;
}

} // namespace

void frmCtl::buildEntryPanels()
{
    for (int i = 0; i < 2; ++i) {
        auto *f = new QFrame(this);
        place(f, 30, -60, 1995, 2625);
        f->setFrameShape(QFrame::Box);
        f->setFrameShadow(QFrame::Plain);
        setColour(f, QPalette::WindowText, QColor(128, 128, 128));
        f->setAutoFillBackground(true);
        f->installEventFilter(this);
        Frame1[size_t(i)] = f;
    }

    // Digit lists.
    QFrame *lists = Frame1[0];
    Label5 = label(lists, QStringLiteral("系統設定"), 225, 255, 1530, 375, Qt::AlignHCenter);
    Label5->setFont(propFont(14.25));
    Label6 = label(lists, QStringLiteral("系\u3000統"), 240, 705, 705, 240, Qt::AlignHCenter);
    Label7 = label(lists, QStringLiteral("区間"), 1425, 705, 360, 240);
    for (int i = 0; i < 5; ++i) {
        List2[size_t(i)] = digitList(lists, 90 + 195 * i, 915, 465, 315);
        List2[size_t(i)]->installEventFilter(this);
        List2[size_t(i)]->viewport()->installEventFilter(this);
        connect(List2[size_t(i)], &QListWidget::itemClicked, this, [this, i] { List2_Click(i); });
        connect(List2[size_t(i)], &QListWidget::currentRowChanged, this, [this] { m_operations.ReportUserPress(); });
    }
    Picture1 = new QFrame(lists);
    place(Picture1, 1065, 825, 165, 465);
    Picture1->setAutoFillBackground(true);
    setColour(Picture1, QPalette::Window, Qt::black);
    for (int i = 0; i < 3; ++i) {
        List3[size_t(i)] = digitList(lists, 1230 + 240 * i, 915, 225, 315);
        List3[size_t(i)]->installEventFilter(this);
        List3[size_t(i)]->viewport()->installEventFilter(this);
        connect(List3[size_t(i)], &QListWidget::itemClicked, this, [this, i] { List3_Click(i); });
        connect(List3[size_t(i)], &QListWidget::currentRowChanged, this, [this] { m_operations.ReportUserPress(); });
    }
    Command1[0] = new QPushButton(QStringLiteral("リセット"), lists);
    place(Command1[0], 105, 1455, 1845, 315);

    // Keypad.
    QFrame *keypad = Frame1[1];
    Label9 = new QLabel(keypad);
    place(Label9, 255, 165, 1545, 330);
    Label9->setFrameShape(QFrame::Box);
    setColour(Label9, QPalette::WindowText, White);
    const std::array<std::array<int, 4>, 3> displays{{{225, 180, 810, 315}, {1125, 180, 150, 150}, {1290, 180, 465, 270}}};
    for (int i = 0; i < 3; ++i) {
        const auto &g = displays[size_t(i)];
        QLabel *l = label(keypad, i == 1 ? QStringLiteral("-") : QString(), g[0], g[1], g[2], g[3], Qt::AlignRight);
        l->setFont(fixedFont(14.25));
        setColour(l, QPalette::WindowText, EntryOrange);
        Label2[size_t(i)] = l;
    }
    const std::array<int, 3> keyX{330, 810, 1290};
    for (int k = 0; k < 12; ++k) {
        auto *key = new QPushButton(keypad);
        if (k >= 1 && k <= 9) {
            const int row = (9 - k) / 3;
            place(key, keyX[size_t((k - 1) % 3)], std::array<int, 3>{570, 975, 1395}[size_t(row)], 450, 390);
        } else if (k == 0) {
            place(key, 330, 1815, 450, 405);
        } else {
            place(key, KeypadKey(k) == KeypadKey::Route ? 810 : 1290, 1815, 450, 390);
        }
        if (k <= 9) {
            key->setText(QString::number(k));
            key->setFont(propFont(15.75, true));
            setFace(key, KeyFace, Qt::black);
        } else {
            key->setText(KeypadKey(k) == KeypadKey::Route ? QStringLiteral("系統") : QStringLiteral("区間"));
            key->setFont(propFont(8.25));
            setFace(key, Yellow, Qt::black);
        }
        connect(key, &QPushButton::clicked, this, [this, k] { CommandButton1_Click(k); });
        reportPresses(key);
        CommandButton1[size_t(k)] = key;
    }
    Command1[1] = new QPushButton(QStringLiteral("リセット"), keypad);
    place(Command1[1], 330, 2250, 1380, 315);

    for (int i = 0; i < 2; ++i) {
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        reportPresses(Command1[size_t(i)]);
    }
}

void frmCtl::CommandButton1_Click(int index)
{
    m_operations.PressKey(KeypadKey(std::clamp(index, 0, 11)));
}

void frmCtl::List2_Click(int)
{
    m_operations.ChooseListDigit(true);
}

void frmCtl::List3_Click(int)
{
    m_operations.ChooseListDigit(false);
}

// Sends the given panel behind the other. m_consoleEntryPanel thus holds the panel behind, and the
// one in front is 1 minus it; ConsoleKeys and the saved state depend on that meaning.
void frmCtl::Frame1_DblClick(int index)
{
    m_consoleEntryPanel = int16_t(index);
    Frame1[size_t(index)]->stackUnder(Frame1[size_t(1 - index)]);
    // Must come after m_consoleEntryPanel is set, which tells it the covered panel.
    keepFocusOffTheCoveredPanel();
}

void frmCtl::keepFocusOffTheCoveredPanel()
{
    // A control of the panel behind cannot be reached, so it must not keep
    // the keys either (a hidden digit list would turn on PageDown): the
    // console itself takes the focus.
    QWidget *focus = focusWidget();
    // With no focus widget at all the console takes the focus too.
    if (!focus || Frame1[size_t(m_consoleEntryPanel)]->isAncestorOf(focus))
        setFocus();
}

bool frmCtl::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on an entry panel's empty area sends it behind the other;
    // a disabled panel (the display cleared) ignores it, as it does F8.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 2; ++i) {
            if (watched == Frame1[size_t(i)] && Frame1[size_t(i)]->isEnabled()) {
                const auto *me = static_cast<QMouseEvent *>(event);
                // A caption that ignores the mouse passes its double-click up to the panel, so the
                // position is checked again: any child under it means the area was not empty.
                if (!Frame1[size_t(i)]->childAt(me->position().toPoint())) {
                    Frame1_DblClick(i);
                    return true;
                }
            }
        }
    }
    // The wheel turns a one-line digit list to the next or previous digit;
    // a digit chosen by the wheel or a key plays the list's cue as a click
    // does.
    for (int i = 0; i < 8; ++i) {
        // One index runs over both groups: 0 to 4 are List2 and 5 to 7 are List3, so 6 stands for
        // List3[1].
        QListWidget *l = i < 5 ? List2[size_t(i)] : List3[size_t(i - 5)];
        const bool wheel = event->type() == QEvent::Wheel && watched == l->viewport();
        const bool key = event->type() == QEvent::KeyPress && watched == l;
        if (!wheel && !key)
            continue;
        const int before = l->currentRow();
        bool handled = true;
        if (wheel) {
            const int step = static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 ? -1 : 1;
            // The clamp stops at the ends instead of wrapping: from 9 a further step down stays at
            // 9, and the unchanged row plays no cue. With no row chosen (-1), either direction
            // lands on 0.
            l->setCurrentRow(std::clamp(l->currentRow() + step, 0, l->count() - 1));
        } else {
            // A key the list does not take goes on to the console.
            handled = static_cast<QObject *>(l)->event(event) && event->isAccepted();
        }
        if (l->currentRow() != before) {
            if (i < 5)
                List2_Click(i);
            else
                List3_Click(i - 5);
        }
        // True keeps Qt from delivering the event to the list a second time; a wheel step counts
        // as handled even at the end of the list.
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}
