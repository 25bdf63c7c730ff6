#pragma once
// The panel's keys, while the panel is active, through its actions
// (PanelActions): Ctrl+plus (or Ctrl+=) one size up and Ctrl+minus one size
// down, both only outside full screen; F11 full screen on and off; Esc
// leaves full screen. Other keys go on to the panel.
#include <QObject>

class PanelActions;
class PanelZoom;
class QWidget;

class PanelKeys : public QObject
{
public:
    PanelKeys(QWidget &panel, const PanelZoom &zoom, PanelActions &actions);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_panel;
    const PanelZoom &m_zoom;
    PanelActions &m_actions;
};
