/*
 * Each option lives with the object that carries it out: on top is a flag of the panel's window,
 * the colour and the screen are held by PanelZoom. The getters read them there, so no second copy
 * can drift apart. A setter applies the value, saves all three options and then emits Changed;
 * Restore applies what the file holds and emits Changed without saving.
 */
#include "panel/PanelStream.h"

#include "panel/Form1.h"
#include "panel/PanelZoom.h"
#include "platform/AdditionsFile.h"
#include "platform/RunTimeError.h"
#include "platform/Units.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// PanelZoom keeps its size and full-screen keys in the same group, so the key names must stay
// distinct from those.
const QString Group = QStringLiteral("Panel");
const QString OnTopKey = QStringLiteral("OnTop");
const QString SurroundKey = QStringLiteral("FullScreenSurround");
const QString ScreenKey = QStringLiteral("FullScreenScreen");

bool screenThere(const QString &name)
{
    for (const QScreen *s : QGuiApplication::screens())
        if (s->name() == name)
            return true;
    return false;
}

}

PanelStream::PanelStream(Form1 &panel, PanelZoom &zoom, AdditionsFile &additions, Dialogs &dialogs)
    : m_panel(panel), m_zoom(zoom), m_additions(additions), m_dialogs(dialogs)
{
}

bool PanelStream::OnTop() const
{
    return m_panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void PanelStream::SetOnTop(bool on)
{
    applyOnTop(on);
    save();
    emit Changed();
}

void PanelStream::applyOnTop(bool on)
{
    // Without this return, setting the same state again would hide and show the window for
    // nothing.
    if (on == OnTop())
        return;
    // A new flag makes a new native window, hidden: shown again where it was.
    const bool shown = m_panel.isVisible();
    // Visibility, activation and position are read before setWindowFlag, which hides the window.
    const bool active = m_panel.isActiveWindow();
    const QPoint at = m_panel.pos();
    m_panel.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    m_panel.move(at);
    if (shown)
        m_panel.show();
    if (active)
        m_panel.activateWindow();
}

QColor PanelStream::Surround() const
{
    return m_zoom.Surround();
}

void PanelStream::SetSurround(const QColor &colour)
{
    m_zoom.SetSurround(colour);
    save();
    emit Changed();
}

bool PanelStream::ChooseSurround()
{
    // Goes in as the dialog's starting colour and comes back as the one chosen.
    uint32_t colour = Units::fromQColor(Surround());
    if (!m_dialogs.Nr3ChooseColor(&m_panel, colour, m_customColours))
        return false;
    SetSurround(Units::toQColor(colour));
    return true;
}

QString PanelStream::Screen() const
{
    return m_zoom.FullScreenScreen();
}

void PanelStream::SetScreen(const QString &name)
{
    m_zoom.SetFullScreenScreen(name);
    save();
    emit Changed();
}

void PanelStream::Restore()
{
    const QVariantHash file = m_additions.Values(Group);
    applyOnTop(file.value(OnTopKey, false).toBool());
    // Opaque: what is around the panel covers the screen.
    const QColor surround(file.value(SurroundKey).toString());
    // A missing or unreadable colour is invalid and gives black. Going through rgb() drops
    // transparency: "#80FF0000" becomes plain red.
    m_zoom.SetSurround(surround.isValid() ? QColor(surround.rgb()) : QColor(Qt::black));
    const QString screen = file.value(ScreenKey).toString();
    // The primary screen's name replaces the missing one in PanelZoom, so the next save of any
    // option here writes that name to the file.
    m_zoom.SetFullScreenScreen(screen.isEmpty() || screenThere(screen) ? screen
                                                                       : QGuiApplication::primaryScreen()->name());
    emit Changed();
}

void PanelStream::save()
{
    try {
        // All three are written whichever one changed, read back from where they live. The colour
        // is stored as "#rrggbb", which Restore can parse.
        m_additions.Write(Group, {{OnTopKey, OnTop()}, {SurroundKey, Surround().name()}, {ScreenKey, Screen()}});
        m_saveFailing = false;
    } catch (const RunTimeError &e) {
        // Told once; the choices made meanwhile still apply to this run.
        if (!m_saveFailing)
            m_dialogs.ShowError(&m_panel, e);
        m_saveFailing = true;
    }
}
