#include "app/Simulator.h"

#include "app/AutoRun.h"
#include "app/AutoRunDialog.h"
#include "app/AutoRunLamp.h"
#include "app/ConsoleKeys.h"
#include "app/ConsoleReach.h"
#include "operation/ConsoleOperations.h"
#include "operation/DataIo.h"
#include "app/SettingsBinding.h"
#include "app/TicketPreview.h"
#include "app/frmCtl.h"
#include "controls/M_Degit.h"
#include "panel/FirstPaint.h"
#include "panel/LanguageDialog.h"
#include "panel/Form1.h"
#include "panel/PanelActions.h"
#include "panel/PanelKeys.h"
#include "panel/PanelMenu.h"
#include "panel/DisplayModel.h"
#include "panel/ModelChoice.h"
#include "panel/PanelOptions.h"
#include "panel/PanelStream.h"
#include "panel/PanelZoom.h"
#include "panel/StopNameLanguages.h"
#include "panel/mdlModel.h"
#include "platform/Dialogs.h"
#include "platform/RunTimeError.h"
#include "preview/TicketPlugins.h"
#include "routeui/FeedImportDialog.h"
#include "routeui/RouteEditor.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"
#include "sound/BilingualSpeech.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

Simulator::Simulator(QString programFolder, QString programName, Dialogs &dialogs)
    : m_programFolder(std::move(programFolder)),
      m_programName(std::move(programName)),
      m_dialogs(dialogs),
      m_additions(m_programFolder + QStringLiteral("/") + m_programName + QStringLiteral(".ini")),
      m_sound(std::make_unique<mdlSndAPI>(m_programName, mdlSndAPI::Device::OpenLater)),
      m_plugins(std::make_unique<TicketPlugins>()),
      m_tape(std::make_unique<mdlM_Tape>([this] { return BilingualSpeech::Create(*m_sound, m_dialogs, m_additions); })),
      m_data(std::make_unique<DataIo>()),
      m_operations(std::make_unique<ConsoleOperations>(*m_data)),
      m_panel(std::make_unique<Form1>()),
      m_optionDialog(std::make_unique<frmOption>(m_options, m_dialogs, nullptr, frmOption::Pages::MadeWhenShown)),
      m_model(std::make_unique<mdlModel>(*m_panel, m_dialogs, m_options, *m_optionDialog)),
      m_console(std::make_unique<frmCtl>(*m_panel, *m_operations, m_options, m_dialogs, *m_sound, *m_tape,
                                         m_programName)),
      m_keys(std::make_unique<ConsoleKeys>(*m_console, *m_panel)),
      m_panelZoom(std::make_unique<PanelZoom>(*m_panel, m_additions, m_dialogs)),
      m_panelStream(std::make_unique<PanelStream>(*m_panel, *m_panelZoom, m_additions, m_dialogs)),
      m_panelActions(std::make_unique<PanelActions>(*m_panelZoom, *m_panelStream)),
      m_panelMenu(std::make_unique<PanelMenu>(*m_panel, *m_panelActions)),
      m_panelKeys(std::make_unique<PanelKeys>(*m_panel, *m_panelZoom, *m_panelActions)),
      m_panelOptions(std::make_unique<PanelOptions>(*m_panel, *m_model, m_options, [this] { return m_console->BacklightIndex(); },
                                                    [this](int index) { m_console->Option4_Click(index); })),
      m_settings(std::make_unique<mdlIniIoEx>(m_programFolder, m_programName, m_dialogs)),
      m_settingsBinding(std::make_unique<SettingsBinding>(*m_panel, *m_console, *m_optionDialog, m_options,
                                                          *m_panelOptions)),
      m_autoRun(std::make_unique<AutoRun>(*m_operations, *m_tape, m_additions,
                                          [this] { return m_options.BroadcastDataFolder; })),
      m_autoRunLamp(new AutoRunLamp(m_console.get()))
{
    // The console waits while a counter's settings dialog is open, asks the
    // close question for the panel, and stays reachable beside or above
    // the grown panel.
    QObject::connect(m_panel.get(), &Form1::CounterDialogOpen, m_console.get(),
                     [this](bool open) {
                         m_console->setEnabled(!open);
                         m_operations->SetHeld(open);
                     });
    QObject::connect(m_panel.get(), &Form1::CloseAsked, m_console.get(), [this] { m_console->close(); });
    QObject::connect(m_panelZoom.get(), &PanelZoom::Covers, m_console.get(),
                     [this](const QRect &panel, const QRect &area, bool wholeScreen) {
                         ConsoleReach::StayClear(*m_console, panel, area, wholeScreen);
                     });
    QObject::connect(m_panelZoom.get(), &PanelZoom::FullScreenActivated, m_console.get(), [this] {
        if (!m_console->isHidden())
            m_console->raise();
    });
    // exit(), not quit(): quit() first asks every window to close, and the
    // panel refuses, so the program would run on.
    SetExitHandler([] { QCoreApplication::exit(0); });
    m_optionDialog->SetApplyOptions([this] { m_panelOptions->SetProp(); });
    m_console->SetShowOptions([this] { m_optionDialog->exec(); });
    m_console->SetPlugins(m_plugins.get());
    // The plug-in the options dialog describes goes to the console's ticket preview.
    m_optionDialog->SetPlugins(m_plugins.get());
    QObject::connect(m_optionDialog.get(), &frmOption::PluginDescribed, m_console.get(),
                     [this](const QString &path, QSize ticketSize, bool companySwitch) {
                         m_console->Preview().TakePlugin(path, ticketSize, companySwitch);
                     });
    QObject::connect(m_optionDialog.get(), &frmOption::CompanyListCleared, m_console.get(),
                     [this] { m_console->Preview().ClearCompanies(); });

    // The tape's state goes to the operations, which the console's tape
    // frame follows; the settings file written, the auto-run stopped and
    // the program ended when the console closes.
    QObject::connect(m_tape.get(), &mdlM_Tape::SpeechAvailabilityChanged, m_operations.get(),
                     &ConsoleOperations::TakeSpeechAvailable);
    QObject::connect(m_tape.get(), &mdlM_Tape::BroadcastDataLoaded, m_operations.get(),
                     &ConsoleOperations::TakeBroadcastData);
    // Nothing more is pressed once the program is closing.
    QObject::connect(m_console.get(), &frmCtl::Closing, m_autoRun.get(), [this] { m_autoRun->SetRunning(false); });
    QObject::connect(m_console.get(), &frmCtl::Closing, m_console.get(),
                     [this] { m_settings->SaveSettingsFile(*m_settingsBinding); });
    QObject::connect(m_console.get(), &frmCtl::Closed, m_console.get(), [this] { m_exitHandler(); });

    // The stop name's languages, chosen in a dialog of their own.
    m_panel->StopNames->SetChoice(LanguageChoice::Load(m_additions));
    m_panelMenu->Menu()->addSeparator();
    QObject::connect(m_panelMenu->Menu()->addAction(QStringLiteral("表示言語...")), &QAction::triggered, m_panel.get(),
                     [this] { ChooseLanguages(); });

    // The auto-run: its key, its lamp on the console, its settings.
    m_keys->BindAutoRun([this] { m_autoRun->Toggle(); });
    QObject::connect(m_autoRun.get(), &AutoRun::RunningChanged, m_autoRunLamp, &AutoRunLamp::Show);
    QObject::connect(m_panelMenu->Menu()->addAction(QStringLiteral("自動運転の設定...")), &QAction::triggered, m_panel.get(),
                     [this] { EditAutoRun(); });

    // Windows for routes, from the panel's menu.
    m_panelMenu->Menu()->addSeparator();
    QObject::connect(m_panelMenu->Menu()->addAction(QStringLiteral("路線データの編集...")), &QAction::triggered, m_panel.get(),
                     [this] { EditRoute(); });
    QObject::connect(m_panelMenu->Menu()->addAction(QStringLiteral("路線の取り込み...")), &QAction::triggered, m_panel.get(), [this] {
        FeedImportDialog dialog(m_panel.get(), m_options.FareDataFolder, m_options.BroadcastDataFolder);
        dialog.SetRouteSetter([this](int number) { setRouteAsTheKeypadDoes(QString::number(number)); });
        dialog.exec();
    });
    m_panel->SetCounterDialog([&dialogs](QWidget *owner, int16_t keta, int16_t &zeroMode, int16_t &shift, int16_t &fillZero) {
        return dialogs.Call_dlg100(owner, keta, zeroMode, shift, fillZero);
    });
    // 表示器の形式: the places built again on the panel at 1x, the options
    // applied to the new places.
    m_panel->Display->SetRelayoutWrapper([this](const std::function<void()> &change) { m_panelZoom->Relayout(change); });
    // The options clear the stop-name line: its name is drawn again.
    m_modelChoice = new ModelChoice(*m_panel->Display, m_additions, m_dialogs, *m_panel, [this] {
        m_panelOptions->SetProp();
        m_panel->StopNames->Restart();
    });
    m_modelChoice->AddTo(*m_panelMenu->Menu());
    // The labels follow the tickets their places show.
    QObject::connect(m_panel->Display, &DisplayModel::TicketsMoved, m_panel.get(), [this] { m_model->Renumber(); });
}

Simulator::~Simulator() = default;

void Simulator::SetExitHandler(std::function<void()> handler)
{
    m_exitHandler = std::move(handler);
}

bool Simulator::setRouteAsTheKeypadDoes(const QString &route)
{
    // 系統, the digits, 区間 1, リセット; nothing while the display is cleared.
    ConsoleOperations &o = *m_operations;
    if (!o.CanSetRoute().allowed())
        return false;
    o.PressKey(KeypadKey::Route);
    for (QChar digit : route)
        o.PressKey(DigitKey(digit.digitValue()));
    o.PressKey(KeypadKey::Section);
    o.PressKey(KeypadKey::Digit1);
    o.SetRoute(EntryPanel::Keypad);
    return true;
}

void Simulator::ChooseLanguages()
{
    LanguageDialog dialog(m_panel.get(), m_panel->StopNames->Choice());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const LanguageChoice choice = dialog.Choice();
    m_panel->StopNames->SetChoice(choice);
    try {
        choice.Save(m_additions);
    } catch (const RunTimeError &e) {
        // The choice still applies to this run.
        m_dialogs.ShowError(m_panel.get(), e);
    }
}

void Simulator::EditRoute(const QString &path)
{
    if (!m_routeEditor) {
        m_routeEditor = std::make_unique<RouteEditor>(m_dialogs, [this] { return m_options.FareDataFolder; },
                                                      [this](const QString &route) { return setRouteAsTheKeypadDoes(route); });
        m_routeEditor->closeBefore(*m_console);
        m_routeEditor->show();
        // Below the panel, which shows what is set from it.
        m_routeEditor->move(m_panel->frameGeometry().bottomLeft() + QPoint(0, 8));
    }
    if (!path.isEmpty())
        m_routeEditor->edit(path);
    m_routeEditor->show();
    m_routeEditor->raise();
    m_routeEditor->activateWindow();
}

void Simulator::EditAutoRun()
{
    AutoRunDialog dialog(m_panel.get(), m_autoRun->FixedDwell() / 1000.0, m_autoRun->SpeedFactor());
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        m_autoRun->SetDwell(int(std::lround(dialog.Seconds() * 1000)), dialog.Factor());
    } catch (const RunTimeError &e) {
        // Not kept for the next run; this run uses them all the same.
        m_dialogs.ShowError(m_panel.get(), e);
    }
}

void Simulator::start()
{
    // The panel is on screen first, then the console, whose first paint (its
    // fonts and glyphs) takes longer than the panel's. Opening the sound
    // device, which can take a tenth of a second, waits for both; a sound
    // asked for before then opens it at once.
    m_panelPainted = std::make_unique<FirstPaint>(*m_panel, [this] {
        m_consolePainted = std::make_unique<FirstPaint>(*m_console, [this] { m_sound->OpenDevice(); });
        showConsole();
    });
    m_model->ResetCounters();
    // Applying the defaults reads the console's backlight buttons: the
    // console's load handler runs when start-up first touches it.
    m_console->Form_Load();
    m_model->ApplyModelDefaults();
    m_modelChoice->Restore();
    // On top or not before the panel's window is made.
    m_panelStream->Restore();
    m_panel->show();
    m_panel->move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());

    m_panel->SetRoundRegion();
    m_panel->update();
    m_settings->LoadSettingsFile(*m_settingsBinding);
    m_panelZoom->Restore();
}

void Simulator::showConsole()
{
    m_console->show();
    m_console->raise();
    // The place the settings file restored wins; without one (a first run,
    // or a place on no screen any more) the bottom-right corner.
    if (!m_settingsBinding->ConsolePlaceRestored()) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect console = m_console->frameGeometry();
        m_console->move(screen.x() + screen.width() - console.width(), screen.y() + screen.height() - console.height());
    }
    // Beside or above a panel grown over that place.
    m_panelZoom->TellCovered();
    // A route opened for editing at start stays in front and takes the keys.
    if (m_routeEditor && m_routeEditor->isVisible()) {
        m_routeEditor->raise();
        m_routeEditor->activateWindow();
    }
}
