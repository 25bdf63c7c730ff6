#include "panel/PanelStream.h"

#include "panel/Form1.h"
#include "panel/PanelZoom.h"
#include "platform/AdditionsFile.h"
#include "platform/RunTimeError.h"
#include "platform/Units.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

const QString Group = QStringLiteral("Panel");
const QString OnTopKey = QStringLiteral("OnTop");
const QString SurroundKey = QStringLiteral("FullScreenSurround");
const QString ScreenKey = QStringLiteral("FullScreenScreen");
const QString ScreenGeometryKey = QStringLiteral("FullScreenScreenGeometry");

// A screen's place and size as the file keeps it: "x,y,width,height".
QString geometryText(const QRect &r)
{
    return r.isNull() ? QString() : QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect geometryOf(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return {};
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    return QRect(v[0], v[1], v[2], v[3]);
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

QRect PanelStream::ScreenGeometry() const
{
    return m_zoom.FullScreenScreenGeometry();
}

void PanelStream::SetScreen(const QString &name, const QRect &geometry)
{
    m_zoom.SetFullScreenScreen(name, geometry);
    save();
    emit Changed();
}

void PanelStream::Restore()
{
    const QVariantHash file = m_additions.Values(Group);
    applyOnTop(file.value(OnTopKey, false).toBool());
    // Opaque: what is around the panel covers the screen.
    const QColor surround(file.value(SurroundKey).toString());
    m_zoom.SetSurround(surround.isValid() ? QColor(surround.rgb()) : QColor(Qt::black));
    const QString screen = file.value(ScreenKey).toString();
    const QRect geometry = geometryOf(file.value(ScreenGeometryKey).toString());
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (screen.isEmpty() || PanelZoom::FindScreen(screen, geometry))
        m_zoom.SetFullScreenScreen(screen, geometry);
    else
        m_zoom.SetFullScreenScreen(primary->name(), primary->geometry());
    emit Changed();
}

void PanelStream::save()
{
    try {
        m_additions.Write(Group, {{OnTopKey, OnTop()},
                                  {SurroundKey, Surround().name()},
                                  {ScreenKey, Screen()},
                                  {ScreenGeometryKey, geometryText(ScreenGeometry())}});
        m_saveFailing = false;
    } catch (const RunTimeError &e) {
        // Told once; the choices made meanwhile still apply to this run.
        if (!m_saveFailing)
            m_dialogs.ShowError(&m_panel, e);
        m_saveFailing = true;
    }
}
