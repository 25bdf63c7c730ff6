#pragma once
// The panel window: the simulated fare display. Borderless, cut to a rounded
// outline, its face the current panel picture, with the sixteen fare
// counters, their numbered-ticket labels and the stop-name line over it.
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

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

    // The stop-name line: a caption shown without the 次は prefix, the mode
    // kept for the names after it. A caption and the blank line end the
    // stop name's turns of languages.
    void ShowCaption(const QString &text);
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
    // chosen settings copied to all sixteen counters. The console is
    // disabled while the dialog is open.
    void Degit_DblClick(int index);
    void SetConsole(QWidget *console) { m_console = console; }

    // The window's place in the settings file, in twips: while the panel
    // covers its screen, the place it has outside full screen.
    void GetFormInfo(PanelPosition &position) const;
    void SetPlaceOutsideFullScreen(std::optional<QPoint> place) { m_placeOutsideFullScreen = place; }
    void SetFormInfo(const PanelPosition &position);

protected:
    void paintEvent(QPaintEvent *) override;
    void closeEvent(QCloseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QImage m_picture;
    QWidget *m_console = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
    std::optional<QPoint> m_placeOutsideFullScreen;
};
