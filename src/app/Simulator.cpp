#include "app/Simulator.h"

#include "app/Form1.h"
#include "app/mdlModel.h"
#include "sound/mdlSndAPI.h"

#include <QGuiApplication>
#include <QScreen>

Simulator::Simulator(QString programFolder, QString programName, Dialogs &dialogs)
    : m_programFolder(std::move(programFolder)),
      m_programName(std::move(programName)),
      m_dialogs(dialogs),
      m_sound(std::make_unique<mdlSndAPI>(m_programName)),
      m_panel(std::make_unique<Form1>()),
      m_model(std::make_unique<mdlModel>(*m_panel))
{
}

Simulator::~Simulator() = default;

void Simulator::start()
{
    m_model->ResetCounters();
    m_panel->show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    m_panel->move(screen.topLeft());
    m_panel->SetRoundRegion();
    m_panel->update();
}
