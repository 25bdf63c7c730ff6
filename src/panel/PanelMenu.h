#pragma once
// The panel's right-click menu: the sizes, one size up and down, full
// screen (PanelActions), shown where the panel is clicked with the actions'
// states as they are then.
#include <QObject>

class PanelActions;
class QMenu;
class QWidget;

class PanelMenu : public QObject
{
public:
    PanelMenu(QWidget &panel, PanelActions &actions);

    QMenu *Menu() const { return m_menu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_panel;
    PanelActions &m_actions;
    QMenu *m_menu = nullptr;
};
