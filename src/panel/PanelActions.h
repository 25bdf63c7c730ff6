#pragma once
// The panel's commands, one QAction each, shared by its right-click menu
// (PanelMenu) and its keys (PanelKeys): the sizes 1x to 4x, one size up,
// one size down and full screen. Their checked and enabled states follow
// the zoom: the size chosen is checked, the sizes larger than the panel's
// screen takes are disabled.
#include <QObject>
#include <array>

class PanelZoom;
class QAction;

class PanelActions : public QObject
{
    Q_OBJECT
public:
    static constexpr int Sizes = 4;

    explicit PanelActions(PanelZoom &zoom);

    // n from 1 to Sizes.
    QAction *Size(int n) const { return m_sizes.at(size_t(n - 1)); }
    QAction *Enlarge() const { return m_enlarge; }
    QAction *Shrink() const { return m_shrink; }
    // Checkable: checked while the panel fills its screen.
    QAction *FullScreen() const { return m_fullScreen; }

    // The states again from the zoom, as they are now (the panel may have
    // moved to another screen since the last change).
    void Update();

private:
    PanelZoom &m_zoom;
    std::array<QAction *, Sizes> m_sizes{};
    QAction *m_enlarge = nullptr;
    QAction *m_shrink = nullptr;
    QAction *m_fullScreen = nullptr;
};
