#include "app/frmCtl.h"

#include "app/CueSounds.h"
#include "app/DataIo.h"
#include "panel/Form1.h"
#include "routes/Hy3Format.h"
#include "app/TicketPreview.h"
#include "platform/WrapButton.h"
#include "controls/ChimeiCtl_MX.h"
#include "controls/M_Degit.h"
#include "platform/Dialogs.h"
#include "platform/Faces.h"
#include "platform/RunTimeError.h"
#include "platform/Units.h"
#include "preview/PanelPicture.h"
#include "preview/PreviewPane.h"
#include "settings/OptionStore.h"
#include "settings/SettingsRecords.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"

#include <QBitmap>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

using Units::px;

namespace {

constexpr int VersionMajor = 4;
constexpr int VersionMinor = 0;
constexpr int VersionRevision = 0;

const QColor White(255, 255, 255);
const QColor Yellow(255, 255, 0);
const QColor KeyFace(224, 224, 224);
const QColor EntryOrange(255, 128, 0);

// The stand-ins for the console's faces: "ＭＳ Ｐゴシック" and "ＭＳ ゴシック".
QFont propFont(qreal pt, bool bold = false)
{
    QFont f(Faces::pGothic());
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

QFont fixedFont(qreal pt)
{
    QFont f(Faces::gothic());
    f.setPointSizeF(pt);
    return f;
}

// Position and size in twips, relative to the parent.
void place(QWidget *w, int x, int y, int width, int height)
{
    w->setGeometry(px(x), px(y), px(width), px(height));
}

void setColour(QWidget *w, QPalette::ColorRole role, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(role, c);
    w->setPalette(pal);
}

// A text colour for the enabled look only: disabled, the platform's greyed
// text shows that the control does not react.
void setEnabledTextColour(QWidget *w, QPalette::ColorRole role, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Active, role, c);
    pal.setColor(QPalette::Inactive, role, c);
    w->setPalette(pal);
}

// A button's face colour and, when given, its text colour.
void setFace(QWidget *w, const QColor &face, const QColor &text = QColor())
{
    setColour(w, QPalette::Button, face);
    if (text.isValid())
        setEnabledTextColour(w, QPalette::ButtonText, text);
}

QLabel *label(QWidget *parent, const QString &text, int x, int y, int w, int h, Qt::Alignment align = Qt::AlignLeft)
{
    auto *l = new QLabel(text, parent);
    place(l, x, y, w, h);
    l->setAlignment(align | Qt::AlignVCenter);
    setColour(l, QPalette::WindowText, White);
    return l;
}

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

// The entry chosen in a digit list; nothing when none is chosen.
QString chosenEntry(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

}

frmCtl::frmCtl(Form1 &panel, DataIo &data, const OptionStore &options, Dialogs &dialogs, mdlSndAPI &sound,
               mdlM_Tape &tape, QString programName, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_panel(panel),
      m_data(data),
      m_options(options),
      m_dialogs(dialogs),
      m_sound(sound),
      m_tape(tape),
      m_programName(std::move(programName))
{
    setWindowTitle(QStringLiteral("集中操作盤"));
    setFixedSize(px(5295), px(2595));
    setAutoFillBackground(true);
    setColour(this, QPalette::Window, Qt::black);
    setColour(this, QPalette::WindowText, White);
    setFont(propFont(9));

    buildEntryPanels();
    buildOperatingControls();
    buildPreviewPane();
    keepFocusOffTheCoveredPanel();
}

frmCtl::~frmCtl() = default;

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
            place(key, k == 10 ? 810 : 1290, 1815, 450, 390);
        }
        if (k <= 9) {
            key->setText(QString::number(k));
            key->setFont(propFont(15.75, true));
            setFace(key, KeyFace, Qt::black);
        } else {
            key->setText(k == 10 ? QStringLiteral("系統") : QStringLiteral("区間"));
            key->setFont(propFont(8.25));
            setFace(key, Yellow, Qt::black);
        }
        connect(key, &QPushButton::clicked, this, [this, k] { CommandButton1_Click(k); });
        CommandButton1[size_t(k)] = key;
    }
    Command1[1] = new QPushButton(QStringLiteral("リセット"), keypad);
    place(Command1[1], 330, 2250, 1380, 315);

    for (int i = 0; i < 2; ++i)
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
}

void frmCtl::buildOperatingControls()
{
    Check1 = new WrapButton(QStringLiteral("表示消去"), this);
    place(Check1, 2130, 75, 1275, 375);
    Check1->setCheckable(true);
    Check1->setEnabled(false);
    connect(Check1, &QPushButton::toggled, this, [this] { Check1_Click(); });

    const std::array<QString, 2> stepCaptions{QStringLiteral("データ戻し"), QStringLiteral("データ送り")};
    for (int i = 0; i < 2; ++i) {
        auto *b = new WrapButton(stepCaptions[size_t(i)], this);
        if (i == 0)
            place(b, 2070, 495, 645, 750);
        else
            place(b, 2730, 495, 690, 750);
        setFace(b, Yellow, Qt::black);
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        Command2[size_t(i)] = b;
    }

    // The announcement tape; disabled until a speech engine and broadcast
    // data exist.
    grpM_Tape = new QGroupBox(QStringLiteral("音合使用不可"), this);
    place(grpM_Tape, 2085, 1260, 1290, 1275);
    grpM_Tape->setAutoFillBackground(true);
    setColour(grpM_Tape, QPalette::Window, QColor(150, 150, 150));
    setColour(grpM_Tape, QPalette::WindowText, Yellow);
    const QColor tapeGreen(0, 192, 0);
    cmdTapeBack = new WrapButton(QStringLiteral("戻し"), grpM_Tape);
    place(cmdTapeBack, 90, 240, 540, 540);
    setFace(cmdTapeBack, tapeGreen, Qt::black);
    cmdTapeNext = new WrapButton(QStringLiteral("送り"), grpM_Tape);
    place(cmdTapeNext, 660, 240, 540, 540);
    setFace(cmdTapeNext, tapeGreen, Qt::black);
    cmdTapeStop = new QPushButton(QStringLiteral("■"), grpM_Tape);
    place(cmdTapeStop, 90, 840, 540, 330);
    cmdTapeSet = new QPushButton(QStringLiteral("調整"), grpM_Tape);
    place(cmdTapeSet, 660, 840, 540, 330);
    for (QPushButton *b : {cmdTapeBack, cmdTapeNext, cmdTapeStop, cmdTapeSet})
        b->setEnabled(false);
    grpM_Tape->setEnabled(false);
    connect(cmdTapeNext, &QPushButton::clicked, this, &frmCtl::cmdTapeNext_Click);
    connect(cmdTapeBack, &QPushButton::clicked, this, &frmCtl::cmdTapeBack_Click);
    connect(cmdTapeStop, &QPushButton::clicked, this, &frmCtl::cmdTapeStop_Click);
    connect(cmdTapeSet, &QPushButton::clicked, this, &frmCtl::cmdTapeSet_Click);
    m_tape.SetFrame(grpM_Tape, {cmdTapeNext, cmdTapeBack, cmdTapeStop, cmdTapeSet});
    m_tape.SetCues([this](int16_t flag) { CueSounds::PlayTapeForwardCue(m_sound, m_options, flag); },
                   [this](int16_t flag) { CueSounds::PlayTapeBackCue(m_sound, m_options, flag); });

    // Backlight.
    Frame2 = new QGroupBox(QStringLiteral("バックライト"), this);
    place(Frame2, 3465, 60, 1695, 720);
    const std::array<QString, 3> lightCaptions{QStringLiteral("OFF"), QStringLiteral("ON1"), QStringLiteral("ON2")};
    const std::array<QColor, 3> lightColours{QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(lightCaptions[size_t(i)], Frame2);
        place(b, 75 + 525 * i, 255, 510, 375);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        setColour(b, QPalette::ButtonText, lightColours[size_t(i)]);
        connect(b, &QPushButton::clicked, this, [this, i] { Option4_Click(i); });
        Option4[size_t(i)] = b;
    }
    Option4[0]->setChecked(true);

    // Scroll speed and interval, late night.
    Frame6 = new QGroupBox(this);
    place(Frame6, 3450, 780, 1725, 1410);
    const std::array<QString, 2> scrollCaptions{QStringLiteral("ｽｸﾛｰﾙ速度"), QStringLiteral("ｽｸﾛｰﾙ間隔")};
    const std::array<std::array<int, 3>, 2> ranges{{{1, 2000, 1}, {0, 3000, 0}}};
    for (int i = 0; i < 2; ++i) {
        const int top = 150 + 480 * i;
        lblScrollCaption[size_t(i)] = label(Frame6, scrollCaptions[size_t(i)], 90, top, 900, 210);
        auto *bar = new QScrollBar(Qt::Horizontal, Frame6);
        place(bar, 90, top + 225, 1545, 225);
        // The high end of the range is at the left. Laid out right to left,
        // the arrows, the clicks beside the thumb, the arrow keys and the
        // wheel move the thumb the way they do on any horizontal bar.
        bar->setLayoutDirection(Qt::RightToLeft);
        bar->setInvertedControls(false);
        bar->setRange(ranges[size_t(i)][0], ranges[size_t(i)][1]);
        bar->setValue(ranges[size_t(i)][2]);
        HScroll1[size_t(i)] = bar;
        Label1[size_t(i)] = label(Frame6, QString::number(bar->value()), 1035, top, 600, 210, Qt::AlignRight);
    }
    // Connected after the initial values, so the line keeps its own speed
    // and pause until a bar first changes.
    for (int i = 0; i < 2; ++i)
        connect(HScroll1[size_t(i)], &QScrollBar::valueChanged, this, [this, i] { HScroll1_Change(i); });
    Check2 = new QCheckBox(QStringLiteral("深夜料金"), Frame6);
    place(Check2, 90, 1110, 1545, 240);
    Check2->setAutoFillBackground(true);
    setFace(Check2, QColor(0, 0, 128), QColor(255, 255, 192));
    setEnabledTextColour(Check2, QPalette::WindowText, QColor(255, 255, 192));

    Command4 = new QPushButton(QStringLiteral("設定..."), this);
    place(Command4, 3450, 2250, 840, 300);
    connect(Command4, &QPushButton::clicked, this, &frmCtl::Command4_Click);
    Command8 = new QPushButton(QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), this);
    place(Command8, 4290, 2250, 870, 300);
    connect(Command8, &QPushButton::clicked, this, &frmCtl::Command8_Click);
}

void frmCtl::buildPreviewPane()
{
    Check4 = new QPushButton(QStringLiteral(">>"), this);
    place(Check4, 4935, 45, 330, 300);
    Check4->setCheckable(true);
    Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    connect(Check4, &QPushButton::toggled, this, &frmCtl::Check4_Click);
    Label4 = label(this, QStringLiteral("整理券プレビュー"), 5370, 135, 1350, 225);
    picSeirikenPrev = new PreviewPane(this);
    place(picSeirikenPrev, 5415, 390, 3300, 1395);
    connect(picSeirikenPrev, &PreviewPane::MouseDown, this, &frmCtl::picSeirikenPrev_MouseDown);
    connect(picSeirikenPrev, &PreviewPane::PaneSizeChanged, this, &frmCtl::fitPreviewPane);
    Combo1 = new QComboBox(this);
    place(Combo1, 5430, 2160, 3000, 300);
    MnuHide = new QMenu(this);
    connect(MnuHide->addAction(QStringLiteral("コピー(&C)")), &QAction::triggered, this, &frmCtl::MnuHideCopy_Click);
    m_preview = std::make_unique<TicketPreview>(*picSeirikenPrev, *Combo1, m_options, m_data);
}

void frmCtl::SetPlugins(PluginBridge *plugins)
{
    m_preview->SetPlugins(plugins);
}

void frmCtl::picSeirikenPrev_MouseDown(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button == Qt::RightButton)
        MnuHide->popup(globalPos);
}

void frmCtl::MnuHideCopy_Click()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picSeirikenPrev->Image());
}

void frmCtl::Form_Load()
{
    m_panel.setWindowTitle(QStringLiteral("フェルノア - 型番:") + m_programName);

    // Each key is cut to a flat 26 x 23 key with slightly rounded corners.
    for (QPushButton *key : CommandButton1) {
        QBitmap shape(key->size());
        shape.fill(Qt::color0);
        QPainter p(&shape);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::color1);
        p.drawRoundedRect(QRect(2, 2, 26, 23), 1, 1);
        p.end();
        key->setMask(shape);
        key->update();
    }
    m_tape.InitSpeechEngine();
}

int frmCtl::BacklightIndex() const
{
    return Option4[0]->isChecked() ? 0 : Option4[1]->isChecked() ? 1 : 2;
}

void frmCtl::message(const QString &text)
{
    m_dialogs.MsgBox(this, text, Dialogs::Buttons::Ok, Dialogs::Icon::None, Dialogs::applicationTitle());
}

void frmCtl::paintHoldingInput()
{
    // Clicks made meanwhile run once the update is over: run inside it they
    // would show one row's fares under another row's name.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmCtl::pauseHoldingInput(int ms)
{
    // Timers and painting go on; clicks and keys wait in the queue.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void frmCtl::Command1_Click(int index)
{
    CueSounds::PlayRouteSetCue(m_sound, m_options);
    // An empty folder leaves the bare file name, found in the current folder.
    const QString fareFolder = m_options.FareDataFolder;

    QString routeText, sectionText;
    if (index == 0) {
        for (const QListWidget *l : List2)
            routeText += chosenEntry(l);
        for (const QListWidget *l : List3)
            sectionText += chosenEntry(l);
    } else {
        routeText = Label2[0]->text();
        sectionText = Label2[2]->text();
    }
    const int section = sectionText.toInt();
    const int16_t sectionNo = int16_t(section == 0 ? 1 : std::min(section, 300));
    const QString routeNumber = QString::number(routeText.toInt());

    try {
        const QString fileName = routeNumber + QStringLiteral(".hy3");
        const QString path = fareFolder.isEmpty() ? fileName : QDir(fareFolder).filePath(fileName);
        const QByteArray file = FareFile::Read(path);
        const int16_t rowCount = Hy3Format::ReadRowCount(file);
        if (rowCount == 0) {
            message(QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります..."));
            return;
        }
        if (rowCount == std::numeric_limits<int16_t>::min())
            throw RunTimeError(RunTimeError::Overflow);
        if (rowCount - 1 < sectionNo) {
            message(QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい."));
            return;
        }
        // The whole file is read and taken over before the state moves, so a
        // refused route set leaves the previous route in place, its route
        // text and section too: fares of one route under another's section
        // would be wrong fares.
        m_data.LoadFareRows(Hy3Format::ReadRows(file, rowCount));
        m_data.SetRouteText(routeText);
        m_data.SetSectionNo(sectionNo);
        m_data.SetFareRowCount(rowCount);
        m_data.SetFarePosition(int16_t(sectionNo - 1));
    } catch (const RunTimeError &e) {
        message(e.number() == RunTimeError::FileNotFound ? QStringLiteral("指定した系統のデータがありません...")
                                                         : e.description());
        return;
    }
    // The tape follows the route only once its fares are taken: a refused
    // route keeps the announcements of the route still shown.
    m_tape.LoadBroadcastData(m_options.BroadcastDataFolder, routeNumber);

    // "系統設定" without the 次は prefix during the lamp test.
    ChimeiCtl_MX &line = *m_panel.ChimeiCtl;
    const int16_t savedTsugiwaMode = line.TsugiwaMode();
    line.SetTsugiwaMode(0);
    line.SetChimei(QStringLiteral("系統設定"));
    line.SetTsugiwaMode(savedTsugiwaMode);

    // Lamp test: every place lit as 8, painted, held for the pause.
    for (int i = 1; i <= 16; ++i)
        m_panel.Degit[size_t(i)]->ResetDegit(true);
    paintHoldingInput();
    pauseHoldingInput(m_lampTestPause);
    for (int i = 1; i <= 16; ++i)
        m_panel.Degit[size_t(i)]->SetValue(0);

    Command2[0]->setEnabled(true);
    Command2[1]->setEnabled(true);
    Check1->setEnabled(true);
    m_preview->CaptureRouteSetDate();

    line.SetTsugiwaMode(savedTsugiwaMode);
    DispData(int16_t(m_data.FarePosition() + 1));
}

void frmCtl::CommandButton1_Click(int index)
{
    CueSounds::PlayKeypadCue(m_sound, m_options);
    if (index <= 9) {
        const bool route = m_keypadTarget == -1;
        QLabel *target = route ? Label2[0] : Label2[2];
        if (target->text().size() >= (route ? 5 : 3))
            return;
        target->setText(target->text() + QString::number(index));
    } else if (index == 10) {
        m_keypadTarget = -1;
        Label2[0]->clear();
    } else {
        m_keypadTarget = 0;
        Label2[2]->clear();
    }
}

void frmCtl::List2_Click(int)
{
    CueSounds::PlayRouteListCue(m_sound, m_options);
}

void frmCtl::List3_Click(int)
{
    CueSounds::PlaySectionListCue(m_sound, m_options);
}

void frmCtl::Frame1_DblClick(int index)
{
    m_consoleEntryPanel = int16_t(index);
    Frame1[size_t(index)]->stackUnder(Frame1[size_t(1 - index)]);
    keepFocusOffTheCoveredPanel();
}

void frmCtl::keepFocusOffTheCoveredPanel()
{
    // A control of the panel behind cannot be reached, so it must not keep
    // the keys either (a hidden digit list would turn on PageDown): the
    // console itself takes the focus.
    QWidget *focus = focusWidget();
    if (!focus || Frame1[size_t(m_consoleEntryPanel)]->isAncestorOf(focus))
        setFocus();
}

void frmCtl::DispData(int16_t n)
{
    const DataIo::FareRow &row = m_data.FareTable(n);

    // Fares from the section's counter on; late night doubles all but -1.
    // A doubled fare beyond 16 bits is shown cut to the counter's places.
    const bool lateNight = Check2->isChecked();
    for (int i = m_data.SectionNo(); i <= 16; ++i) {
        int32_t v = row.Values[size_t(i)];
        if (lateNight && v != -1)
            v *= 2;
        m_panel.Degit[size_t(i)]->SetValue(v);
    }

    // Information digits, each over whatever its counter shows.
    auto slot = [this](int position) -> M_Degit * {
        return position >= 0 && position < 16 ? m_panel.Degit[size_t(position + 1)] : nullptr;
    };
    if (m_options.InfoDigitStopOrderOn)
        if (M_Degit *d = slot(m_options.InfoDigitStopOrderSlot))
            d->SetValue(m_options.InfoDigitStopOrderFromZero ? n - 1 : int(n));
    if (m_options.InfoDigitTicketNumberOn)
        if (M_Degit *d = slot(m_options.InfoDigitTicketNumberSlot))
            d->SetValue(int(row.TicketNo));
    if (m_options.InfoDigitRouteOn)
        if (M_Degit *d = slot(m_options.InfoDigitRouteSlot))
            d->SetValue(m_data.RouteText());
    if (m_options.InfoDigitColumnOn && m_options.InfoDigitColumnIndex >= 0
        && m_options.InfoDigitColumnIndex < DataIo::ValueCount)
        if (M_Degit *d = slot(m_options.InfoDigitColumnSlot))
            d->SetValue(int(row.Values[size_t(m_options.InfoDigitColumnIndex + 1)]));

    m_preview->Draw(n);
    paintHoldingInput();

    // The stop name; the route's first stop never shows the 次は prefix.
    ChimeiCtl_MX &line = *m_panel.ChimeiCtl;
    const QList<AnsiCell> &stopName = m_data.FareTable(n).StopNameCells;
    if (n == 1) {
        line.SetTsugiwaMode(0);
        line.SetChimeiCells(stopName);
        line.SetTsugiwaMode(int16_t(m_options.NextStopMode));
    } else {
        line.SetTsugiwaMode(int16_t(m_options.NextStopMode));
        line.SetChimeiCells(stopName);
    }
}

void frmCtl::Command2_Click(int index)
{
    if (index == 0) {
        if (m_data.FarePosition() <= 0)
            return;
        m_data.SetFarePosition(int16_t(m_data.FarePosition() - 1));
    } else {
        if (m_data.FarePosition() >= m_data.FareRowCount() - 1)
            return;
        m_data.SetFarePosition(int16_t(m_data.FarePosition() + 1));
    }
    const DataIo::FareRow &next = m_data.FareTable(m_data.FarePosition() + 1);
    CueSounds::PlayStepCue(m_sound, m_options, std::span<const int16_t, 150>(next.Values.data() + 1, 150));
    DispData(int16_t(m_data.FarePosition() + 1));
}

void frmCtl::Check1_Click()
{
    if (Check1->isChecked()) {
        m_panel.ChimeiCtl->SetChimei(QString());
        for (int i = 1; i <= 16; ++i)
            m_panel.Degit[size_t(i)]->ResetDegit(false);
        for (QWidget *w : std::initializer_list<QWidget *>{Frame1[0], Frame1[1], Command2[0], Command2[1], grpM_Tape, Frame6})
            w->setEnabled(false);
    } else {
        for (QWidget *w : std::initializer_list<QWidget *>{Frame1[0], Frame1[1], Command2[0], Command2[1], Frame6})
            w->setEnabled(true);
        grpM_Tape->setEnabled(m_tape.SpeechAvailable());
        DispData(int16_t(m_data.FarePosition() + 1));
    }
}

void frmCtl::Command8_Click()
{
    const QString crlf = QStringLiteral("\r\n");
    const QString text = QStringLiteral("機種：") + m_programName + crlf
                         + QStringLiteral("バージョン：%1.%2.%3  ServiceRelease 1").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision) + crlf
                         + crlf
                         + QStringLiteral("配布：フェルノア運賃表示器シミュレーター配布係") + crlf
                         + QStringLiteral("開発：カルムリ Copyright(C)") + QString::number(QDate::currentDate().year()) + crlf;
    m_panel.setEnabled(false);
    m_dialogs.Call_dlg110(this, 1, text);
    m_panel.setEnabled(true);
}

void frmCtl::Command4_Click()
{
    m_panel.setEnabled(false);
    setEnabled(false);
    if (m_showOptions)
        m_showOptions();
    m_panel.setEnabled(true);
    setEnabled(true);
    // Changed colours and faces show on the current stop name at once.
    m_panel.ChimeiCtl->SetChimei(QString());
    m_panel.ChimeiCtl->SetChimei(m_data.FareTable(m_data.FarePosition() + 1).StopName);
}

void frmCtl::Check4_Click()
{
    if (Check4->isChecked()) {
        Check4->setText(QStringLiteral("<<"));
        Check4->setToolTip(QStringLiteral("整理券プレビューを隠します"));
    } else {
        Check4->setText(QStringLiteral(">>"));
        Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    }
    fitPreviewPane();
}

void frmCtl::fitPreviewPane()
{
    // Outer widths of 9000 and 5385 twips; the frame takes what the client
    // area of 5295 twips leaves. Widened, the console grows beyond 9000
    // twips wide and its usual height as far as the ticket needs and the
    // screen allows; a ticket larger than that is shown scaled down whole.
    // The company list stays below the ticket.
    const int frame = px(5385) - px(5295);
    const int right = px(195), bottom = px(135), gap = 4;
    const QRect pane = picSeirikenPrev->geometry();
    QSize most(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    const QScreen *s = screen();
    if (s) {
        const QSize border = frameGeometry().size() - size();
        most = QSize(s->availableGeometry().width() - border.width() - pane.x() - right,
                     s->availableGeometry().height() - border.height() - pane.y() - gap - Combo1->height() - bottom);
    }
    picSeirikenPrev->ShowWithin(most.expandedTo(QSize(16, 16)));
    Combo1->move(Combo1->x(), std::max(px(2160), picSeirikenPrev->geometry().bottom() + 1 + gap));
    if (!Check4->isChecked()) {
        setFixedSize(px(5385) - frame, px(2595));
        return;
    }
    setFixedSize(std::max(px(9000) - frame, picSeirikenPrev->geometry().right() + 1 + right),
                 std::max(px(2595), Combo1->geometry().bottom() + 1 + bottom));
    // At the screen's right or bottom edge the widened console moves in, so
    // the pane it opens shows.
    if (s) {
        const QRect shown = s->availableGeometry();
        const int beyondRight = frameGeometry().right() - shown.right();
        const int beyondBottom = frameGeometry().bottom() - shown.bottom();
        if (beyondRight > 0 || beyondBottom > 0)
            move(std::max(shown.left(), x() - std::max(0, beyondRight)),
                 std::max(shown.top(), y() - std::max(0, beyondBottom)));
    }
}

void frmCtl::GetCtrlDataInfo(ConsoleState &state) const
{
    state.ConsoleLeft = Units::twips(pos().x());
    state.ConsoleTop = Units::twips(pos().y());
    state.ScrollSpeed = HScroll1[0]->value();
    state.ScrollInterval = HScroll1[1]->value();
    state.ConsoleEntryPanel = m_consoleEntryPanel;
    state.PreviewPaneOpen = Check4->isChecked() ? 1 : 0;
    state.LateNightFare = Check2->isChecked() ? 1 : 0;
}

void frmCtl::SetCtrlDataInfo(const ConsoleState &state)
{
    move(state.ConsoleLeft / Units::TwipsPerPixel, pos().y());
    move(pos().x(), state.ConsoleTop / Units::TwipsPerPixel);
    const std::array<int32_t, 2> scroll{state.ScrollSpeed, state.ScrollInterval};
    for (size_t i = 0; i < 2; ++i) {
        if (scroll[i] < std::numeric_limits<int16_t>::min() || scroll[i] > std::numeric_limits<int16_t>::max())
            throw RunTimeError(RunTimeError::Overflow);
        if (scroll[i] < HScroll1[i]->minimum() || scroll[i] > HScroll1[i]->maximum())
            throw RunTimeError(RunTimeError::InvalidPropertyValue);
        HScroll1[i]->setValue(scroll[i]);
    }
    m_consoleEntryPanel = state.ConsoleEntryPanel;
    if (state.PreviewPaneOpen != 0 && state.PreviewPaneOpen != 1)
        throw RunTimeError(RunTimeError::InvalidPropertyValue);
    Check4->setChecked(state.PreviewPaneOpen == 1);
    if (state.LateNightFare != 0 && state.LateNightFare != 1)
        throw RunTimeError(RunTimeError::InvalidPropertyValue);
    Check2->setChecked(state.LateNightFare == 1);
    if (m_consoleEntryPanel != 0 && m_consoleEntryPanel != 1)
        throw RunTimeError(RunTimeError::SubscriptOutOfRange);
    Frame1_DblClick(m_consoleEntryPanel);
}

void frmCtl::HScroll1_Change(int index)
{
    Label1[size_t(index)]->setText(QString::number(HScroll1[size_t(index)]->value()));
    m_panel.ChimeiCtl->SetSpeed(int16_t(HScroll1[0]->value()));
    m_panel.ChimeiCtl->SetScrollStartWait(HScroll1[1]->value());
}

void frmCtl::Option4_Click(int index)
{
    const std::array<uint32_t, 3> colours{m_options.TicketNumberColorOff, m_options.TicketNumberColorOn1,
                                          m_options.TicketNumberColorOn2};
    const std::array<int, 3> sources{m_options.PanelOffImageSource, m_options.PanelOn1ImageSource,
                                     m_options.PanelOn2ImageSource};
    const std::array<QString, 3> files{m_options.PanelOffImageFile, m_options.PanelOn1ImageFile,
                                       m_options.PanelOn2ImageFile};
    const size_t n = size_t(std::clamp(index, 0, 2));
    try {
        if (m_options.PanelAssignMode == OptionStore::PanelAssignEach && sources[n] == OptionStore::ImageUser) {
            // A missing user picture keeps the picture shown, silently.
            if (PanelPicture::FileExists(files[n]))
                m_panel.SetPicture(PanelPicture::Load(files[n]));
        } else {
            m_panel.SetPicture(m_panel.imgRes[n]);
        }
    } catch (const RunTimeError &e) {
        QString explanation;
        switch (e.number()) {
        case 7: case 28: case 51:
            explanation = QStringLiteral("\u3000内部的なエラーです。カルムリへ報告してください。エラー場所：frmCtl.Option4_Click()");
            break;
        case 53: case 75: case 76:
            explanation = QStringLiteral("\u3000画像ファイルが見つからないか、指定している場所が不正です。");
            break;
        case 57: case 68:
            explanation = QStringLiteral("\u3000デバイスエラーもしくは準備が出来ていません。");
            break;
        case 481:
            explanation = QStringLiteral("\u3000指定した画像の内容が不正です。この部分では扱えません。");
            break;
        default:
            break;
        }
        m_dialogs.MsgBox(this, QStringLiteral("エラーです。\r\n\r\nエラーコード：%1").arg(e.number()) + explanation,
                         Dialogs::Buttons::Ok, Dialogs::Icon::Critical, QStringLiteral("エラー"));
    }
    m_panel.SetLabelColour(colours[n]);
}

void frmCtl::cmdTapeNext_Click()
{
    m_tape.TapeForward();
    if (m_tape.GetTapeLinkFlag(m_tape.GetTapePosition()) == 1)
        Command2_Click(1);
}

void frmCtl::cmdTapeBack_Click()
{
    m_tape.TapeBack();
    if (m_tape.GetTapeLinkFlag(m_tape.GetTapePosition()) == 1)
        Command2_Click(0);
}

void frmCtl::cmdTapeStop_Click()
{
    m_tape.StopSpeech();
}

void frmCtl::cmdTapeSet_Click()
{
    m_tape.ShowVoiceDialog();
}

void frmCtl::closeEvent(QCloseEvent *e)
{
    const auto answer = m_dialogs.MsgBox(this, QStringLiteral("フェルノアを終了しますか？"), Dialogs::Buttons::YesNo,
                                         Dialogs::Icon::Question, QStringLiteral("フェルノアの終了確認"));
    if (answer != Dialogs::Answer::Yes) {
        e->ignore();
        return;
    }
    m_panel.ChimeiCtl->SetChimei(QString());
    m_sound.CloseSoundChannels();
    m_tape.ReleaseSpeechEngine();
    if (m_saveSettings)
        m_saveSettings();
    e->accept();
    if (m_exitHandler)
        m_exitHandler();
}

bool frmCtl::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on an entry panel's empty area sends it behind the other;
    // a disabled panel (the display cleared) ignores it, as it does F8.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 2; ++i) {
            if (watched == Frame1[size_t(i)] && Frame1[size_t(i)]->isEnabled()) {
                const auto *me = static_cast<QMouseEvent *>(event);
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
        QListWidget *l = i < 5 ? List2[size_t(i)] : List3[size_t(i - 5)];
        const bool wheel = event->type() == QEvent::Wheel && watched == l->viewport();
        const bool key = event->type() == QEvent::KeyPress && watched == l;
        if (!wheel && !key)
            continue;
        const int before = l->currentRow();
        bool handled = true;
        if (wheel) {
            const int step = static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 ? -1 : 1;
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
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}
