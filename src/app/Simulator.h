#pragma once
// The composition root: builds the windows and modules of one run and wires
// them together. The program folder and name (settings file, captions,
// sound aliases) come from the executable, or from a test.
#include "settings/OptionStore.h"

#include <QString>
#include <memory>

class Dialogs;
class Form1;
class PanelOptions;
class frmOption;
class mdlModel;

class Simulator
{
public:
    Simulator(QString programFolder, QString programName, Dialogs &dialogs);
    ~Simulator();

    // The panel's load handler: the start-up steps in order.
    void start();

    Form1 &panel() { return *m_panel; }
    frmOption &optionDialog() { return *m_optionDialog; }
    OptionStore &options() { return m_options; }
    Dialogs &dialogs() { return m_dialogs; }
    const QString &programFolder() const { return m_programFolder; }
    const QString &programName() const { return m_programName; }

private:
    QString m_programFolder;
    QString m_programName;
    Dialogs &m_dialogs;
    OptionStore m_options;
    std::unique_ptr<Form1> m_panel;
    std::unique_ptr<frmOption> m_optionDialog;
    std::unique_ptr<mdlModel> m_model;
    std::unique_ptr<PanelOptions> m_panelOptions;
};
