#include "panel/PanelMenu.h"

#include "panel/PanelActions.h"

#include <QContextMenuEvent>
#include <QMenu>

PanelMenu::PanelMenu(QWidget &panel, PanelActions &actions) : m_panel(panel), m_actions(actions)
{
    m_menu = new QMenu(&m_panel);
    for (int n = 1; n <= PanelActions::Sizes; ++n)
        m_menu->addAction(m_actions.Size(n));
    m_menu->addSeparator();
    m_menu->addAction(m_actions.Enlarge());
    m_menu->addAction(m_actions.Shrink());
    m_menu->addSeparator();
    m_menu->addAction(m_actions.FullScreen());
    m_panel.installEventFilter(this);
}

bool PanelMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_panel || event->type() != QEvent::ContextMenu)
        return false;
    m_actions.Update();
    m_menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
    return true;
}
