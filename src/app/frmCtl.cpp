#include "app/frmCtl.h"

#include "app/ConsoleLook.h"
#include "app/CueSounds.h"
#include "app/TapeFrame.h"
#include "panel/DisplayModel.h"
#include "panel/Form1.h"
#include "app/TicketPreview.h"
#include "platform/Dialogs.h"
#include "platform/RunTimeError.h"
#include "platform/Units.h"
#include "platform/WrapButton.h"
#include "preview/PanelPicture.h"
#include "settings/OptionStore.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"

#include <QBitmap>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

using namespace ConsoleLook;
using Units::px;

namespace {

constexpr int VersionMajor = 4;
constexpr int VersionMinor = 0;
constexpr int VersionRevision = 0;

// The entry chosen in a digit list; nothing when none is chosen.
QString chosenEntry(const QListWidget *list)
{
    // An item can stay current after it is deselected, so both are tested. The empty text for no
    // choice adds no digit where the entries are joined.
    const QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

} // namespace

frmCtl::frmCtl(Form1 &panel, ConsoleOperations &operations, const OptionStore &options, Dialogs &dialogs,
               mdlSndAPI &sound, mdlM_Tape &tape, QString programName, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_panel(panel),
      m_operations(operations),
      m_data(operations.Data()),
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

    m_operations.SetEffects(this);
    ConsoleOperations &o = m_operations;
    connect(&o, &ConsoleOperations::ChecksChanged, this, &frmCtl::followOperations);
    connect(&o, &ConsoleOperations::EntryChanged, this, &frmCtl::showEntry);
    connect(&o, &ConsoleOperations::ClearedChanged, this, [this](bool cleared) {
        const QSignalBlocker quiet(Check1);
        Check1->setChecked(cleared);
    });
    connect(&o, &ConsoleOperations::BacklightChanged, this,
            [this](int index) { Option4[size_t(index)]->setChecked(true); });
    connect(&o, &ConsoleOperations::LateNightChanged, this, [this](bool on) {
        const QSignalBlocker quiet(Check2);
        Check2->setChecked(on);
    });
    connect(&o, &ConsoleOperations::BusyChanged, this, &frmCtl::Busy);
    connect(&o, &ConsoleOperations::RouteSet, this,
            [this](const QString &routeText, int16_t sectionNo) { emit RouteSet(routeText, sectionNo); });
    connect(&o, &ConsoleOperations::RouteRefused, this, &frmCtl::message);
    followOperations();
}

frmCtl::~frmCtl()
{
    m_operations.SetEffects(nullptr);
}

void frmCtl::followOperations()
{
    const bool entry = m_operations.CanPressKey().offered();
    Frame1[0]->setEnabled(entry);
    Frame1[1]->setEnabled(entry);
    Command2[0]->setEnabled(m_operations.CanStep(Step::Back).offered());
    Command2[1]->setEnabled(m_operations.CanStep(Step::Forward).offered());
    Check1->setEnabled(m_operations.CanToggleCleared().offered());
    Frame6->setEnabled(m_operations.CanSetLateNight(true).offered());
    grpM_Tape->Show(m_operations.SpeechAvailable(), m_operations.TapeFrameOn(), m_operations.TapeButtonsOn());
}

void frmCtl::showEntry()
{
    Label2[0]->setText(m_operations.RouteEntered());
    Label2[2]->setText(m_operations.SectionEntered());
}

void frmCtl::reportPresses(QAbstractButton *button)
{
    connect(button, &QAbstractButton::pressed, this, [this] { m_operations.ReportUserPress(); });
}

void frmCtl::buildOperatingControls()
{
    Check1 = new WrapButton(QStringLiteral("表示消去"), this);
    place(Check1, 2130, 75, 1275, 375);
    Check1->setCheckable(true);
    Check1->setEnabled(false);
    connect(Check1, &QPushButton::toggled, this, [this] { Check1_Click(); });
    reportPresses(Check1);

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
        reportPresses(b);
        Command2[size_t(i)] = b;
    }

    grpM_Tape = new TapeFrame(this);
    cmdTapeBack = grpM_Tape->cmdTapeBack;
    cmdTapeNext = grpM_Tape->cmdTapeNext;
    cmdTapeStop = grpM_Tape->cmdTapeStop;
    cmdTapeSet = grpM_Tape->cmdTapeSet;
    connect(cmdTapeNext, &QPushButton::clicked, this, &frmCtl::cmdTapeNext_Click);
    connect(cmdTapeBack, &QPushButton::clicked, this, &frmCtl::cmdTapeBack_Click);
    connect(cmdTapeStop, &QPushButton::clicked, this, &frmCtl::cmdTapeStop_Click);
    connect(cmdTapeSet, &QPushButton::clicked, this, &frmCtl::cmdTapeSet_Click);
    for (QPushButton *b : {cmdTapeBack, cmdTapeNext, cmdTapeStop})
        reportPresses(b);
    // The tape's pre-broadcast cues follow the console's cue rules.
    connect(&m_tape, &mdlM_Tape::SteppedForward, this, [this](int16_t flag) {
        m_operations.RunCue(m_options.PreBroadcastPlayMode == OptionStore::PlayWaited,
                            [&] { CueSounds::PlayTapeForwardCue(m_sound, m_options, flag); });
    });
    connect(&m_tape, &mdlM_Tape::SteppedBack, this, [this](int16_t flag) {
        m_operations.RunCue(m_options.PreBroadcastPlayMode == OptionStore::PlayWaited,
                            [&] { CueSounds::PlayTapeBackCue(m_sound, m_options, flag); });
    });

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
    connect(Check2, &QCheckBox::toggled, this, &frmCtl::Check2_Click);

    Command4 = new QPushButton(QStringLiteral("設定..."), this);
    place(Command4, 3450, 2250, 840, 300);
    connect(Command4, &QPushButton::clicked, this, &frmCtl::Command4_Click);
    Command8 = new QPushButton(QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), this);
    place(Command8, 4290, 2250, 870, 300);
    connect(Command8, &QPushButton::clicked, this, &frmCtl::Command8_Click);
}

// Start-up work kept out of the constructor; the keys must already be built and have their final
// size, as the masks are made from it.
void frmCtl::Form_Load()
{
    m_panel.setWindowTitle(QStringLiteral("フェルノア - 型番:") + m_programName);

    // Each key is cut to a flat 26 x 23 key with slightly rounded corners.
    for (QPushButton *key : CommandButton1) {
        // Bits set to color1 stay part of the key, and those left at color0 are cut away, both
        // from the drawing and from the area that takes the mouse.
        QBitmap shape(key->size());
        shape.fill(Qt::color0);
        QPainter p(&shape);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::color1);
        p.drawRoundedRect(QRect(2, 2, 26, 23), 1, 1);
        // The painter must let go of the bitmap before it is used as the mask.
        p.end();
        key->setMask(shape);
        key->update();
    }
    m_tape.InitSpeechEngine();
}

int frmCtl::BacklightIndex() const
{
    return m_operations.Backlight();
}

void frmCtl::message(const QString &text)
{
    m_dialogs.MsgBox(this, text, Dialogs::Buttons::Ok, Dialogs::Icon::None, Dialogs::applicationTitle());
}

// Gets pending repaints onto the screen before the caller goes on.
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
    // Tied to the local loop, so it ends this pause only. The precise timer avoids the few percent
    // of drift Qt allows a coarse one.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void frmCtl::Command1_Click(int index)
{
    // A refused route comes back as RouteRefused, shown in a message box.
    m_operations.SetRoute(index == 0 ? EntryPanel::Lists : EntryPanel::Keypad);
}

void frmCtl::DispData(int16_t n)
{
    const DataIo::FareRow &row = m_data.FareTable(n);

    // The row to the display model: its fares from the section's ticket on,
    // late night, the highest ticket issued so far and the information
    // digits, each over whatever its place shows.
    ShownRow shown;
    shown.row = n;
    shown.section = m_data.SectionNo();
    shown.lateNight = m_operations.LateNight();
    shown.values = row.Values;
    for (int r = 1; r <= n; ++r)
        shown.lastTicket = std::max(shown.lastTicket, int(m_data.FareTable(r).TicketNo));
    if (m_options.InfoDigitStopOrderOn)
        shown.infoDigits.append({m_options.InfoDigitStopOrderSlot, m_options.InfoDigitStopOrderFromZero ? n - 1 : int(n)});
    if (m_options.InfoDigitTicketNumberOn)
        shown.infoDigits.append({m_options.InfoDigitTicketNumberSlot, int(row.TicketNo)});
    if (m_options.InfoDigitRouteOn)
        shown.infoDigits.append({m_options.InfoDigitRouteSlot, m_data.RouteText()});
    if (m_options.InfoDigitColumnOn && m_options.InfoDigitColumnIndex >= 0
        && m_options.InfoDigitColumnIndex < DataIo::ValueCount)
        shown.infoDigits.append({m_options.InfoDigitColumnSlot, int(row.Values[size_t(m_options.InfoDigitColumnIndex + 1)])});
    shown.route = m_data.RouteText();
    shown.destination = m_data.FareTable(m_data.FareRowCount()).StopName;
    m_panel.Display->ShowRow(shown);

    // A name the plug-in rewrote is the row's name from now on.
    if (const std::optional<QString> renamed = m_preview->Draw(n))
        m_data.SetFareCell(n, 1, *renamed);
    paintHoldingInput();

    // The stop name, in turn in the languages chosen.
    m_panel.ShowStopName(n, m_data.FareTable(n).StopNameCells, int16_t(m_options.NextStopMode));
    emit RowShown(n);
}

void frmCtl::Command2_Click(int index)
{
    m_operations.StepData(index == 0 ? Step::Back : Step::Forward);
}

void frmCtl::Check1_Click()
{
    if (!m_operations.SetCleared(Check1->isChecked()).allowed()) {
        const QSignalBlocker quiet(Check1);
        Check1->setChecked(m_operations.IsCleared());
    }
}

void frmCtl::Check2_Click()
{
    if (!m_operations.SetLateNight(Check2->isChecked()).allowed()) {
        const QSignalBlocker quiet(Check2);
        Check2->setChecked(m_operations.LateNight());
    }
}

void frmCtl::Command8_Click()
{
    const QString crlf = QStringLiteral("\r\n");
    // The three version constants fill the placeholders, giving 4.0.0.
    const QString text = QStringLiteral("機種：") + m_programName + crlf
                         + QStringLiteral("バージョン：%1.%2.%3  ServiceRelease 1").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision) + crlf
                         + crlf
                         + QStringLiteral("配布：フェルノア運賃表示器シミュレーター配布係") + crlf
                         + QStringLiteral("開発：カルムリ Copyright(C)") + QString::number(QDate::currentDate().year()) + crlf;
    // The dialog belongs to the console, so the panel is disabled separately while it is open.
    m_panel.setEnabled(false);
    m_dialogs.Call_dlg110(this, 1, text);
    m_panel.setEnabled(true);
}

void frmCtl::Command4_Click()
{
    m_panel.setEnabled(false);
    setEnabled(false);
    m_operations.SetHeld(true);
    if (m_showOptions)
        m_showOptions();
    m_operations.SetHeld(false);
    m_panel.setEnabled(true);
    setEnabled(true);
    // Changed colours and faces show on the current stop name at once.
    m_panel.RedrawStopName(m_data.FareTable(m_data.FarePosition() + 1).StopName);
}

void frmCtl::HScroll1_Change(int index)
{
    // The index only picks the label to update; the panel is given both values whichever bar
    // moved, as it takes speed and interval together.
    Label1[size_t(index)]->setText(QString::number(HScroll1[size_t(index)]->value()));
    m_panel.SetStopNameScroll(int16_t(HScroll1[0]->value()), HScroll1[1]->value());
}

void frmCtl::Option4_Click(int index)
{
    m_operations.SetBacklight(index);
}

void frmCtl::ApplyBacklight(int index)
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
    m_panel.Display->SetLabelColour(colours[n]);
    m_panel.Display->SetBacklight(int(n));
}

void frmCtl::cmdTapeNext_Click()
{
    m_operations.PressTape(TapeButton::Forward);
}

void frmCtl::cmdTapeBack_Click()
{
    m_operations.PressTape(TapeButton::Back);
}

void frmCtl::cmdTapeStop_Click()
{
    m_operations.PressTape(TapeButton::Stop);
}

void frmCtl::cmdTapeSet_Click()
{
    m_tape.ShowVoiceDialog(this);
}

void frmCtl::closeEvent(QCloseEvent *e)
{
    const auto answer = m_dialogs.MsgBox(this, QStringLiteral("フェルノアを終了しますか？"), Dialogs::Buttons::YesNo,
                                         Dialogs::Icon::Question, QStringLiteral("フェルノアの終了確認"));
    // An answer other than Yes leaves the window open, with sound, speech and panel untouched.
    if (answer != Dialogs::Answer::Yes) {
        e->ignore();
        return;
    }
    m_panel.ClearStopName();
    m_sound.CloseSoundChannels();
    m_tape.ReleaseSpeechEngine();
    // The simulator's slot runs within this call, so the settings file is dealt with before the
    // close is accepted.
    emit Closing();
    e->accept();
    // Last, because the simulator answers it with the exit handler.
    emit Closed();
}


QString frmCtl::FareDataFolder() const
{
    return m_options.FareDataFolder;
}

void frmCtl::ListEntry(QString &route, QString &section) const
{
    route.clear();
    section.clear();
    for (const QListWidget *l : List2)
        route += chosenEntry(l);
    for (const QListWidget *l : List3)
        section += chosenEntry(l);
}

void frmCtl::PlayKeypadCue()
{
    CueSounds::PlayKeypadCue(m_sound, m_options);
}

void frmCtl::PlayRouteListCue()
{
    CueSounds::PlayRouteListCue(m_sound, m_options);
}

void frmCtl::PlaySectionListCue()
{
    CueSounds::PlaySectionListCue(m_sound, m_options);
}

void frmCtl::PlayRouteSetCue()
{
    CueSounds::PlayRouteSetCue(m_sound, m_options);
}

bool frmCtl::StepCueWaits() const
{
    return m_options.StepSoundPlayMode == OptionStore::PlayWaited;
}

void frmCtl::PlayStepCue(int16_t row)
{
    const DataIo::FareRow &next = m_data.FareTable(row);
    CueSounds::PlayStepCue(m_sound, m_options, std::span<const int16_t, 150>(next.Values.data() + 1, 150));
}

void frmCtl::LoadRoute(const QString &routeNumber)
{
    m_tape.LoadBroadcastData(m_options.BroadcastDataFolder, routeNumber);
    m_panel.LoadStopNames(m_options.BroadcastDataFolder, routeNumber);
}

void frmCtl::ShowRouteSetCaption()
{
    // "系統設定" without the 次は prefix during the lamp test.
    m_panel.ShowCaption(QStringLiteral("系統設定"));
}

void frmCtl::LightEveryPlace()
{
    m_panel.Display->Light(true);
}

void frmCtl::HoldLampTest()
{
    // Painted, then held for the pause.
    paintHoldingInput();
    pauseHoldingInput(m_lampTestPause);
}

void frmCtl::EndLampTest()
{
    m_panel.Display->ShowAll(0);
    m_preview->CaptureRouteSetDate();
}

void frmCtl::ShowRow(int16_t n)
{
    DispData(n);
}

void frmCtl::ClearDisplay()
{
    m_panel.ClearStopName();
    m_panel.Display->Light(false);
}

void frmCtl::TapeForward()
{
    m_tape.TapeForward();
}

void frmCtl::TapeBack()
{
    m_tape.TapeBack();
}

void frmCtl::StopSpeech()
{
    m_tape.StopSpeech();
}

int32_t frmCtl::TapeRow() const
{
    return m_tape.GetTapePosition();
}

int16_t frmCtl::TapeLinkFlag(int32_t row) const
{
    return m_tape.GetTapeLinkFlag(row);
}
