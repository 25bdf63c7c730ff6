#pragma once
// The panel's commands, one QAction each, shared by its right-click menu
// (PanelMenu) and its keys (PanelKeys): the sizes 1x to 4x, one size up,
// one size down and full screen; the stream options: on top, the colour
// around the full-screen panel, the screen full screen uses. Their checked
// and enabled states follow the zoom and the options: the size chosen is
// checked, the sizes larger than the panel's screen takes are disabled.
#include <QList>
#include <QObject>
#include <array>

class PanelStream;
class PanelZoom;
class QAction;
class QActionGroup;

class PanelActions : public QObject
{
    Q_OBJECT
public:
    static constexpr int Sizes = 4;

    PanelActions(PanelZoom &zoom, PanelStream &stream);

    // n from 1 to Sizes.
    QAction *Size(int n) const { return m_sizes.at(size_t(n - 1)); }
    QAction *Enlarge() const { return m_enlarge; }
    QAction *Shrink() const { return m_shrink; }
    // Checkable: checked while the panel fills its screen.
    QAction *FullScreen() const { return m_fullScreen; }

    // Checkable: the panel stays above other windows.
    QAction *OnTop() const { return m_onTop; }
    // The colour around the full-screen panel: black, the chroma-key green,
    // or another chosen in the colour dialog; the one in use is checked.
    QAction *SurroundBlack() const { return m_surroundBlack; }
    QAction *SurroundGreen() const { return m_surroundGreen; }
    QAction *SurroundOther() const { return m_surroundOther; }
    // The screen full screen uses: the one the panel is on, then one for
    // each screen there is (name and size); the one in use is checked.
    QList<QAction *> Screens() const;

    // The states again from the zoom and the options, as they are now (the
    // panel may have moved to another screen since the last change, screens
    // may have come and gone).
    void Update();

private:
    PanelZoom &m_zoom;
    PanelStream &m_stream;
    std::array<QAction *, Sizes> m_sizes{};
    QAction *m_enlarge = nullptr;
    QAction *m_shrink = nullptr;
    QAction *m_fullScreen = nullptr;
    QAction *m_onTop = nullptr;
    QAction *m_surroundBlack = nullptr;
    QAction *m_surroundGreen = nullptr;
    QAction *m_surroundOther = nullptr;
    QActionGroup *m_screens = nullptr;
};
