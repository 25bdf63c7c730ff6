#include "app/Simulator.h"

#include "app/Form1.h"
#include "app/PanelOptions.h"
#include "app/mdlModel.h"
#include "settings/frmOption.h"

#include <QGuiApplication>
#include <QScreen>

Simulator::Simulator(QString programFolder, QString programName, Dialogs &dialogs)
    : m_programFolder(std::move(programFolder)),
      m_programName(std::move(programName)),
      m_dialogs(dialogs),
      m_panel(std::make_unique<Form1>()),
      m_optionDialog(std::make_unique<frmOption>(m_options, m_dialogs)),
      m_model(std::make_unique<mdlModel>(*m_panel, m_dialogs, m_options, *m_optionDialog)),
      // The backlight index is the console's; OFF is its state at start.
      m_panelOptions(std::make_unique<PanelOptions>(*m_panel, *m_model, m_options, [] { return 0; }))
{
    m_optionDialog->SetApplyOptions([this] { m_panelOptions->SetProp(); });
}

Simulator::~Simulator() = default;

void Simulator::start()
{
    m_model->ResetCounters();
    m_model->ApplyModelDefaults();
    m_panel->show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    m_panel->move(screen.topLeft());
    m_panel->SetRoundRegion();
    m_panel->update();
}
