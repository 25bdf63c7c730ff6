/*
 * Builds the menu once from the shared actions and opens it on the panel's context menu event.
 * Only the list of screens is filled again later, each time before the menu is shown.
 */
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
    m_surroundMenu = m_menu->addMenu(QStringLiteral("全画面の背景色"));
    m_surroundMenu->addAction(m_actions.SurroundBlack());
    m_surroundMenu->addAction(m_actions.SurroundGreen());
    m_surroundMenu->addAction(m_actions.SurroundOther());
    m_screenMenu = m_menu->addMenu(QStringLiteral("全画面の画面"));
    m_menu->addSeparator();
    m_menu->addAction(m_actions.OnTop());
    Update();
    m_panel.installEventFilter(this);
}

void PanelMenu::Update()
{
    m_actions.Update();
    // Comes after the actions' own update, which may have replaced the screen actions. Clearing
    // the menu does not delete them, as they belong to the group in PanelActions.
    m_screenMenu->clear();
    m_screenMenu->addActions(m_actions.Screens());
}

bool PanelMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_panel || event->type() != QEvent::ContextMenu)
        return false;
    Update();
    // Unlike exec, popup returns at once; the chosen action reports through its own signal.
    m_menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
    return true;
}
