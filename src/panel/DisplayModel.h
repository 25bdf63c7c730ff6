#pragma once
// The one way in to the fare display's places: the console hands each shown
// row here (ShowRow), the lamp test and the display clear light or blank
// every place, and the settings reach the counters' formats and colours
// through here. The model keeps what each ticket shows and puts a page of
// tickets on its places: the first tickets while they fit; beyond, pages
// turning every few seconds, or a window that keeps the highest tickets
// issued so far in view. What is on screen is read back from the counters
// as they are drawn (Shown).
#include "panel/ShownRow.h"
#include "settings/SettingsRecords.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <array>
#include <functional>

class Form1;
struct PanelLayout;

class DisplayModel : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultPageSeconds = 5;
    static constexpr int MinPageSeconds = 1, MaxPageSeconds = 60;
    // Pages turning, or the window of the highest tickets issued.
    enum class Paging { Turn, Window };

    explicit DisplayModel(Form1 &panel);

    QString Name() const;
    int Places() const;
    // Digits of each counter.
    int Keta() const;
    // 1-based; one page while the tickets fit.
    int Page() const { return m_page; }
    int Pages() const { return m_pages; }
    // The ticket place 1..Places() shows now.
    int TicketAt(int place) const { return m_first + place - 1; }
    // Whether place is left blank, its ticket beyond the last one issued
    // (its label too).
    bool BeyondLast(int place) const;

    void ShowRow(const ShownRow &row);
    // Every ticket shows value (0 after the route set's lamp test).
    void ShowAll(const QVariant &value);
    // Every place lit as 8 (the lamp test), or blank (the display clear).
    void Light(bool lit);

    struct Place
    {
        int ticket;
        QString text;  // as the counter draws it, blanks trimmed
    };
    // The places showing something now, in order; blank places left out.
    QList<Place> Shown() const;

    int PageSeconds() const { return m_pageSeconds; }
    void SetPageSeconds(int seconds);
    Paging PagingMode() const { return m_paging; }
    void SetPaging(Paging paging);
    // The next page now, and the turning timer started again.
    void TurnPage();
    // The places drawn again as they are (new counter settings).
    void Redraw() { draw(); }

    // The counters' digit formats (the first sixteen kept in the settings
    // file; further places take the sixteenth's) and colours.
    DigitFormat Format(int counter) const;
    void SetFormats(const std::array<DigitFormat, 16> &formats);
    void SetCounterColours(uint32_t back, uint32_t unlit, uint32_t lit);
    void SetLabelsShown(bool shown);
    void SetLabelColour(uint32_t colour);
    void SetBacklight(int level);

    // Another LED layout: the panel's places built again, around the
    // change the owner wraps (the zoom takes the panel at 1x for it).
    void SetLayout(const PanelLayout &layout);
    void SetRelayoutWrapper(std::function<void(const std::function<void()> &)> wrapper)
    {
        m_wrapRelayout = std::move(wrapper);
    }

signals:
    void PageChanged(int page, int pages);
    // The places show other tickets: their labels want numbering again.
    void TicketsMoved();
    void ModelChanged(const QString &name);

private:
    struct Content
    {
        enum Kind { Value, Lit, Blank } kind = Blank;
        QVariant value;
    };
    void place(int lastTicket);
    bool blankBeyond() const;
    // No row shown: the first page, not turning.
    void wholePanel();
    void draw();
    void drawLcd();
    void restartTimer();

    Form1 &m_panel;
    std::array<Content, ShownRow::Tickets + 1> m_tickets{};  // [1..150]
    QList<std::pair<int, QVariant>> m_overrides;             // place position, value
    std::vector<int> m_drawnTicket;                         // [place], 0 blank
    int m_lastTicket = 0;
    bool m_rowShown = false;
    int m_first = 1;
    int m_page = 1;
    int m_pages = 1;
    int m_pageSeconds = DefaultPageSeconds;
    Paging m_paging = Paging::Turn;
    QTimer m_turn;
    std::function<void(const std::function<void()> &)> m_wrapRelayout;
};
