#pragma once
// The panel window: the simulated fare display. Borderless, cut to a rounded
// outline, its face the current panel picture, with the sixteen fare
// counters, their numbered-ticket labels and the stop-name line over it.
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

struct AnsiCell;
class ChimeiCtl_MX;
class M_Degit;
class StopNameLanguages;
struct PanelPosition;

class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);

    std::array<M_Degit *, 17> Degit{};       // 1..16 fare counters, 0 hidden
    std::array<M_Degit *, 2> TimeDegit{};    // hours, minutes; hidden
    std::array<QLabel *, 17> lblSeiriNum{};  // 1..16 above the counters, 0 hidden
    std::array<QImage, 3> imgRes;            // panel pictures for OFF, ON1, ON2
    ChimeiCtl_MX *ChimeiCtl = nullptr;       // the stop-name line
    StopNameLanguages *StopNames = nullptr;  // the stop name in turn in kanji, kana, English

    // The window's background picture, drawn from the top-left corner at its
    // own size.
    const QImage &Picture() const { return m_picture; }
    void SetPicture(const QImage &picture);

    // The text colour of the ticket-number labels 1..16 (label 0 untouched).
    void SetLabelColour(uint32_t colour);

    // Fare counter i of 1..16 shows value (a number, or text as the
    // counter takes it).
    void SetCounterValue(int i, const QVariant &value);
    // Every place of the fare counters lit as 8 (the lamp test), or blank.
    void ResetCounters(bool lit);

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
    // The line's scroll speed and its pause before scrolling.
    void SetStopNameScroll(int16_t speed, int32_t startWait);

    // Step 8 of start-up: the window becomes a rounded rectangle with
    // 12 x 12 corner ellipses; only its inside is drawn and takes input.
    void SetRoundRegion();

    // Double-click on a fare counter: the counter's settings dialog, and the
    // chosen settings copied to all sixteen counters. CounterDialogOpen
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
    void closeEvent(QCloseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QImage m_picture;
    bool m_dragging = false;
    QPoint m_dragOffset;
    std::optional<QPoint> m_placeOutsideFullScreen;
};
