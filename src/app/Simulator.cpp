#include "app/Simulator.h"

#include "app/Form1.h"
#include "app/mdlModel.h"
#include "controls/M_Degit.h"
#include "platform/Dialogs.h"

#include <QGuiApplication>
#include <QScreen>

Simulator::Simulator(QString programFolder, QString programName, Dialogs &dialogs)
    : m_programFolder(std::move(programFolder)),
      m_programName(std::move(programName)),
      m_dialogs(dialogs),
      m_panel(std::make_unique<Form1>()),
      m_model(std::make_unique<mdlModel>(*m_panel))
{
    for (int i = 1; i <= 16; ++i)
        m_panel->Degit[size_t(i)]->SetSettingsDialog(
            [&dialogs](QWidget *owner, int16_t keta, int16_t &zeroMode, int16_t &shift, int16_t &fillZero) {
                return dialogs.Call_dlg100(owner, keta, zeroMode, shift, fillZero);
            });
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
