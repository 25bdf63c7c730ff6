#pragma once
// The panel's right-click menu: the sizes, one size up and down, full
// screen with its background colour and its screen, on top (PanelActions),
// shown where the panel is clicked with the actions' states as they are
// then.
#include <QObject>

class PanelActions;
class QMenu;
class QWidget;

class PanelMenu : public QObject
{
public:
    PanelMenu(QWidget &panel, PanelActions &actions);

    QMenu *Menu() const { return m_menu; }
    QMenu *SurroundMenu() const { return m_surroundMenu; }
    QMenu *ScreenMenu() const { return m_screenMenu; }

    // The actions' states and the screens as they are now.
    void Update();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_panel;
    PanelActions &m_actions;
    QMenu *m_menu = nullptr;
    QMenu *m_surroundMenu = nullptr;
    QMenu *m_screenMenu = nullptr;
};
