/*
 * Filters the panel's key presses and triggers the matching action, so a key takes the same path
 * as the menu entry. When no action is picked, the event goes on to the panel.
 */
#include "panel/PanelKeys.h"

#include "panel/PanelActions.h"
#include "panel/PanelZoom.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

PanelKeys::PanelKeys(QWidget &panel, const PanelZoom &zoom, PanelActions &actions)
    : m_panel(panel), m_zoom(zoom), m_actions(actions)
{
    m_panel.installEventFilter(this);
}

bool PanelKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_panel || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    QAction *action = nullptr;
    switch (key->key()) {
    case Qt::Key_Plus:
    // Where plus is the shifted = key, Ctrl with that key alone arrives as Key_Equal.
    case Qt::Key_Equal:
        if (ctrl && !m_zoom.FullScreen())
            action = m_actions.Enlarge();
        break;
    case Qt::Key_Minus:
        if (ctrl && !m_zoom.FullScreen())
            action = m_actions.Shrink();
        break;
    case Qt::Key_F11:
        action = m_actions.FullScreen();
        break;
    case Qt::Key_Escape:
        // The action is checkable, so triggering it flips its check and passes the new state to
        // SetFullScreen. In full screen Update has it checked, and the flip means off.
        if (m_zoom.FullScreen())
            action = m_actions.FullScreen();
        break;
    default:
        break;
    }
    if (!action)
        return false;
    action->trigger();
    return true;
}
