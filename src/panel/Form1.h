#pragma once
// The panel window: the simulated fare display. Borderless, cut to a rounded
// outline, its face the current panel picture, with the fare counters of
// its layout (sixteen places unless another LED model is chosen), their
// numbered-ticket labels and the stop-name line over it. What the places
// show is the display model's (Display): nothing else writes them.
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QWidget>
#include "controls/M_Degit.h"
#include "controls/PanelLayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct AnsiCell;
class ChimeiCtl_MX;
class DisplayModel;
class LcdFace;
class StopNameLanguages;
struct PanelPosition;

class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);

    std::vector<M_Degit *> Degit;            // 1..places fare counters, 0 hidden
    std::array<M_Degit *, 2> TimeDegit{};    // hours, minutes; hidden
    std::vector<QLabel *> lblSeiriNum;       // 1..places above the counters, 0 hidden
    std::array<QImage, 3> imgRes;            // panel pictures for OFF, ON1, ON2
    ChimeiCtl_MX *ChimeiCtl = nullptr;       // the stop-name line
    DisplayModel *Display = nullptr;         // what the places show
    StopNameLanguages *StopNames = nullptr;  // the stop name in turn in kanji, kana, English

    // The places, their counters and labels and the stop-name line.
    const PanelLayout &Layout() const { return m_layout; }
    // The LCD's face, over the whole window while the layout is native (its
    // counters and labels, hidden, keep what the places show and are
    // numbered as on the LED models); none otherwise.
    LcdFace *Lcd() const { return m_lcd; }
    // Builds the places again for another LED layout: the new counters and
    // labels take the formats, colours, faces and visibility of the first
    // ones; the window takes the layout's size and the built-in face drawn
    // for it. A rounded outline set is cut again.
    void SetLayout(const PanelLayout &layout);

    // The window's background picture, drawn from the top-left corner at its
    // own size; on a layout other than the sixteen places, a picture of
    // another size is scaled to the window.
    const QImage &Picture() const { return m_picture; }
    void SetPicture(const QImage &picture);

    // The text colour of the ticket-number labels (label 0 untouched).
    void SetLabelColour(uint32_t colour);
    // The backlight 0 OFF, 1 ON1, 2 ON2: the LCD's brightness.
    void SetBacklight(int level);

    // The settings dialog every fare counter opens on a double-click.
    void SetCounterDialog(M_Degit::SetDlg dialog);

    // The stop-name line: a caption shown without the 次は prefix, the mode
    // kept for the names after it. A caption and the blank line end the
    // stop name's turns of languages.
    void ShowCaption(const QString &text);
    // Row's stop name with the 次は prefix in nextStopMode, in turn in the
    // languages chosen; row 1, the route's first stop, shows it without, the
    // mode kept for the names after it.
    void ShowStopName(int16_t row, const QList<AnsiCell> &cells, int16_t nextStopMode);
    // The kana and English names of a route, from its names file in the
    // broadcast data folder.
    void LoadStopNames(const QString &broadcastFolder, const QString &routeNumber);
    void ClearStopName();
    // The name shown again from the start, in the faces and colours now set
    // (from its first language while a row's names are shown).
    void RedrawStopName(const QString &name);
    // What the line shows now (a row's name in turn, a caption or nothing)
    // shown again from the start, in the faces and colours now set.
    void ShowStopNameAgain();
    // The line's scroll speed and its pause before scrolling.
    void SetStopNameScroll(int16_t speed, int32_t startWait);

    // Step 8 of start-up: the window becomes a rounded rectangle with
    // 12 x 12 corner ellipses; only its inside is drawn and takes input.
    void SetRoundRegion();

    // Double-click on a fare counter: the counter's settings dialog, and the
    // chosen settings copied to every fare counter. CounterDialogOpen
    // tells when the dialog opens and closes.
    void Degit_DblClick(int index);

    // The window's place in the settings file, in twips: while the panel
    // covers its screen, the place it has outside full screen.
    void GetFormInfo(PanelPosition &position) const;
    void SetPlaceOutsideFullScreen(std::optional<QPoint> place) { m_placeOutsideFullScreen = place; }
    void SetFormInfo(const PanelPosition &position);

signals:
    // A counter's settings dialog opened (true) or closed (false).
    void CounterDialogOpen(bool open);
    // A close request reached the panel, which does not close itself.
    void CloseAsked();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void closeEvent(QCloseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCounters();
    QLabel *makeLabel();
    void buildLabels(const QFont &font, const QPalette &palette, bool shown);

    // The LCD's next-stop area from the row shown (0: a caption) in the
    // language of its turn.
    void showNameOnLcd();

    PanelLayout m_layout;
    LcdFace *m_lcd = nullptr;
    int m_backlight = 2;
    bool m_rounded = false;  // cut to its outline at start; again for a new layout
    int m_lcdRow = 0;
    QString m_lineText;
    bool m_lcdPrefix = false;
    M_Degit::SetDlg m_counterDialog;
    QImage m_picture;
    bool m_dragging = false;
    QPoint m_dragOffset;
    std::optional<QPoint> m_placeOutsideFullScreen;
};
