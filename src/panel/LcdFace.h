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

    // The parts of the face a change draws again.
    QRect HeaderArea() const;
    QRect StopArea() const;
    QRect GridArea() const;

signals:
    void CellDoubleClicked(int place);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    QRectF cellRect(int place) const;
    QString timeText() const;

    void drawFitted(QPainter &p, const QRectF &box, const QString &text, qreal pixelSize, bool bold,
                    const QColor &colour, Qt::Alignment align, const QString &sizedBy = {});

    struct Drawn
    {
        QImage image;
        int pad;
    };
    QHash<QString, Drawn> m_texts;  // texts as drawn, by text, size and colour

    QList<Cell> m_cells;
    std::function<QString(int)> m_labelText;
    int m_page = 1, m_pages = 1;
    QString m_route, m_destination;
    QString m_name, m_ruby;
    bool m_prefix = false;
    std::function<QString()> m_clock;
    QTimer m_minute;
};
