#pragma once
// The face of the LCD fare display, drawn natively at whatever size its
// window has: outline text and outline digits, nothing scaled from a small
// picture. On a dark screen: a header with the route and its destination
// and the time; the next-stop area (次は and the stop's name, kana as ruby
// over the kanji where the names file has them, or the kana or English
// name in its turn); the fare grid of one page of tickets, each cell a
// ticket number over its fare in four digits and 円; the page indicator.
#include <QHash>
#include <QImage>
#include <QList>
#include <QRegion>
#include <QFont>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

class QPainter;

class LcdFace : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Columns = 10;
    static constexpr int Rows = 3;
    static constexpr int Places = Columns * Rows;
    // The size of the face at 1x: 16:9.
    static constexpr int BaseWidth = 960, BaseHeight = 540;

    explicit LcdFace(QWidget *parent = nullptr);

    struct Cell
    {
        int ticket = 0;   // 0: the place is blank
        QString fare;     // as the place's counter would draw it; empty: blank
    };
    // The places of the page shown now, in order.
    void SetCells(const QList<Cell> &cells);
    const QList<Cell> &Cells() const { return m_cells; }
    // The ticket-number text of place 1..Places, read as the face paints.
    void SetLabelText(std::function<QString(int place)> labelText) { m_labelText = std::move(labelText); }
    void SetPage(int page, int pages);
    void SetRoute(const QString &route, const QString &destination);

    enum class NameKind { Kanji, Kana, English };
    // The next-stop area: the name in the language of its turn, the 次は
    // prefix or not, the kana shown as ruby over a kanji name (empty: none).
    void SetStopName(const QString &name, bool prefix, const QString &ruby);
    // The time shown; the face's own clock when not set (tests).
    void SetClock(std::function<QString()> clock) { m_clock = std::move(clock); }

    // The backlight: 0 off (the screen dark, its content barely seen), 1
    // ON1, 2 ON2 (full brightness).
    void SetBacklight(int level);
    int Backlight() const { return m_backlight; }

    // The parts of the face a change draws again.
    QRect HeaderArea() const;
    QRect StopArea() const;
    QRect GridArea() const;
    // What the changes since the last paint marked to draw again: the texts
    // that changed, old and new, and the cells whose ticket changed.
    const QRegion &Changed() const { return m_changed; }

signals:
    void CellDoubleClicked(int place);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    QRectF cellRect(int place) const;
    // A cell's parts: its ticket number's band, its fare and its 円.
    struct CellBoxes
    {
        QRectF cell, band, fare, yen;
    };
    CellBoxes cellBoxes(int place) const;
    qreal unit() const;
    QString timeText() const;
    QString pageText() const;

    // Where a text lands: its font, its drawing's top left and bounds.
    struct Placed
    {
        QFont font;
        QPointF at;
        QRectF bounds;
        qreal ascent;
        int pad;
    };
    Placed placed(const QRectF &box, const QString &text, qreal pixelSize, bool bold, Qt::Alignment align,
                  const QString &sizedBy = {}) const;
    qreal advance(const QFont &f, const QString &text) const;
    mutable QHash<QString, qreal> m_advances;  // widths, by text and size
    // The parts a stop name, a fare and a page indicator cover.
    QRegion stopRegion() const;
    QRect fareBounds(int place, const QString &fare) const;
    QRect pageBounds() const;
    void mark(const QRegion &r);

    void addText(const QRegion &clip, const QRectF &box, const QString &text, qreal pixelSize, bool bold,
                 const QColor &colour, Qt::Alignment align, const QString &sizedBy = {});
    QColor lit(const QColor &c) const;

    struct Drawn
    {
        QImage image;
        int pad;
    };
    QHash<QString, Drawn> m_texts;  // texts as drawn, by text, size and colour
    // One paint's drawing, in order.
    struct Op
    {
        enum Kind { Fill, Text } kind;
        QRectF box;
        QColor colour;
        QImage image;
    };
    QList<Op> m_ops;
    void drawGround();
    QImage m_ground;
    int m_groundBacklight = -1;

    QList<Cell> m_cells;
    QList<QString> m_labels;  // [place - 1] as last painted
    QRegion m_changed;
    int m_backlight = 2;
    std::function<QString(int)> m_labelText;
    int m_page = 1, m_pages = 1;
    QString m_route, m_destination;
    QString m_name, m_ruby;
    bool m_prefix = false;
    std::function<QString()> m_clock;
    QTimer m_minute;
};
