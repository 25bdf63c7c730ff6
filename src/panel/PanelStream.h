#pragma once
// The panel's options for streaming it or showing it as a mock-up: kept on
// top of other windows, the colour around the full-screen panel (black, a
// chroma-key green or any colour) and the screen full screen uses. Each
// choice applies at once, to the full screen shown too, and is kept in the
// additions file (group "Panel"); Restore takes them back at start, a screen
// that is no longer there giving the primary screen. A failure to write the
// file is shown once, until a later write works again.
#include "platform/Dialogs.h"

#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>

class AdditionsFile;
class Form1;
class PanelZoom;

class PanelStream : public QObject
{
    Q_OBJECT
public:
    // The chroma-key green offered beside black.
    static QColor ChromaGreen() { return QColor(0x00, 0xB1, 0x40); }

    PanelStream(Form1 &panel, PanelZoom &zoom, AdditionsFile &additions, Dialogs &dialogs);

    // The panel stays above other windows; its place and whether it is
    // shown stay as they are.
    bool OnTop() const;
    void SetOnTop(bool on);

    QColor Surround() const;
    void SetSurround(const QColor &colour);
    // The colour dialog over the panel, from the colour now; the colour
    // chosen there is set. False when cancelled.
    bool ChooseSurround();

    // The screen full screen uses, by its name and its place and size;
    // an empty name: the screen the panel is on.
    QString Screen() const;
    QRect ScreenGeometry() const;
    void SetScreen(const QString &name, const QRect &geometry = {});

    // The choices of the additions file; before the panel is first shown.
    void Restore();

signals:
    // A choice has been applied.
    void Changed();

private:
    void applyOnTop(bool on);
    void save();

    Form1 &m_panel;
    PanelZoom &m_zoom;
    AdditionsFile &m_additions;
    Dialogs &m_dialogs;
    Dialogs::CustomColours m_customColours{};
    bool m_saveFailing = false;
};
