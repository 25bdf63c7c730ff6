#pragma once
// The composition root: builds the windows and modules of one run and wires
// them together. The program folder and name (settings file, captions,
// sound aliases) come from the executable, or from a test.
#include "platform/AdditionsFile.h"
#include "settings/OptionStore.h"

#include <QString>
#include <functional>
#include <memory>

class AutoRun;
class AutoRunLamp;
class ConsoleKeys;
class ConsoleOperations;
class DataIo;
class Dialogs;
class FirstPaint;
class Form1;
class frmCtl;
class PanelActions;
class PanelKeys;
class PanelMenu;
class PanelOptions;
class PanelStream;
class PanelZoom;
class RouteEditor;
class SettingsBinding;
class frmOption;
class mdlModel;
class ModelChoice;
class mdlIniIoEx;
class mdlM_Tape;
class mdlSndAPI;
class TicketPlugins;

class Simulator
{
public:
    Simulator(QString programFolder, QString programName, Dialogs &dialogs);
    ~Simulator();

    // The panel's load handler: the start-up steps in order.
    void start();

    // What ends the program once the console's close is confirmed; ends the
    // application's event loop unless a test sets another.
    void SetExitHandler(std::function<void()> handler);

    // What the console can do now, and doing it: for the console, the
    // command channel, auto-run and the route windows.
    ConsoleOperations &operations() { return *m_operations; }
    const DataIo &data() const { return *m_data; }
    // The command channel's state and the panel's sizes.
    const Form1 &panel() const { return *m_panel; }
    PanelActions &panelActions() { return *m_panelActions; }
    PanelZoom &panelZoom() { return *m_panelZoom; }
    // Reached by tests and benchmarks.
    Form1 &panel() { return *m_panel; }
    mdlSndAPI &sound() { return *m_sound; }
    mdlM_Tape &tape() { return *m_tape; }
    frmCtl &console() { return *m_console; }
    PanelMenu &panelMenu() { return *m_panelMenu; }
    DataIo &data() { return *m_data; }
    frmOption &optionDialog() { return *m_optionDialog; }
    OptionStore &options() { return m_options; }
    TicketPlugins &plugins() { return *m_plugins; }
    AutoRun &autoRun() { return *m_autoRun; }
    ModelChoice &modelChoice() { return *m_modelChoice; }
    // "<program name>.ini" beside the settings file.
    AdditionsFile &additions() { return m_additions; }
    // "自動運転の設定...": the dwell and speed factor, modal.
    void EditAutoRun();
    const QString &programFolder() const { return m_programFolder; }
    const QString &programName() const { return m_programName; }
    // The route editor, shown; with a path, editing that file (opened when
    // it exists, else a new route to be saved there).
    void EditRoute(const QString &path = {});
    RouteEditor *routeEditor() { return m_routeEditor.get(); }
    // 表示言語: the stop name's languages chosen, applied and kept.
    void ChooseLanguages();

private:
    // Sets the route as the keypad would (系統, its digits, 区間 1,
    // リセット), through the console's operations; false while they refuse
    // a route set (the display cleared), when nothing is set.
    bool setRouteAsTheKeypadDoes(const QString &route);
    // Shows the console at the screen's bottom right, once the panel is on
    // screen.
    void showConsole();

    QString m_programFolder;
    QString m_programName;
    Dialogs &m_dialogs;
    // The program's own additions beside the settings file, whose layout
    // stays as it is: "<program name>.ini", one group a subject.
    AdditionsFile m_additions;
    std::unique_ptr<mdlSndAPI> m_sound;
    std::unique_ptr<TicketPlugins> m_plugins;
    std::unique_ptr<mdlM_Tape> m_tape;
    OptionStore m_options;
    std::unique_ptr<DataIo> m_data;
    std::unique_ptr<ConsoleOperations> m_operations;
    std::unique_ptr<Form1> m_panel;
    std::unique_ptr<frmOption> m_optionDialog;
    std::unique_ptr<mdlModel> m_model;
    std::unique_ptr<frmCtl> m_console;
    std::unique_ptr<ConsoleKeys> m_keys;
    std::unique_ptr<PanelZoom> m_panelZoom;
    std::unique_ptr<PanelStream> m_panelStream;
    std::unique_ptr<PanelActions> m_panelActions;
    std::unique_ptr<PanelMenu> m_panelMenu;
    std::unique_ptr<PanelKeys> m_panelKeys;
    std::unique_ptr<PanelOptions> m_panelOptions;
    std::unique_ptr<mdlIniIoEx> m_settings;
    std::unique_ptr<SettingsBinding> m_settingsBinding;
    std::unique_ptr<FirstPaint> m_panelPainted;
    std::unique_ptr<FirstPaint> m_consolePainted;
    std::function<void()> m_exitHandler;
    std::unique_ptr<RouteEditor> m_routeEditor;
    std::unique_ptr<AutoRun> m_autoRun;
    AutoRunLamp *m_autoRunLamp = nullptr;  // a child of the console
    ModelChoice *m_modelChoice = nullptr;  // a child of the panel
};
