#include "panel/DisplayModel.h"

#include "controls/M_Degit.h"
#include "controls/PanelLayout.h"
#include "panel/Form1.h"
#include "panel/LcdFace.h"

#include <QLabel>
#include <algorithm>

DisplayModel::DisplayModel(Form1 &panel) : QObject(&panel), m_panel(panel)
{
    m_drawnTicket.assign(size_t(Places() + 1), 0);
    m_turn.setInterval(m_pageSeconds * 1000);
    connect(&m_turn, &QTimer::timeout, this, &DisplayModel::TurnPage);
}

QString DisplayModel::Name() const
{
    return m_panel.Layout().name;
}

int DisplayModel::Places() const
{
    return m_panel.Layout().places;
}

int DisplayModel::Keta() const
{
    return m_panel.Layout().keta;
}

void DisplayModel::ShowRow(const ShownRow &row)
{
    // Fares from the section's ticket on; late night doubles all but -1. A
    // doubled fare beyond 16 bits is shown cut to the counter's places.
    for (int t = std::max(1, row.section); t <= ShownRow::Tickets; ++t) {
        int32_t v = row.values[size_t(t)];
        if (row.lateNight && v != -1)
            v *= 2;
        m_tickets[size_t(t)] = {Content::Value, v};
    }
    m_rowShown = true;
    if (LcdFace *lcd = m_panel.Lcd())
        lcd->SetRoute(row.route, row.destination);
    const int pagesBefore = m_pages;
    const int firstBefore = m_first;
    const int lastBefore = blankBeyond() ? m_lastTicket : 0;
    place(row.lastTicket);

    // Information digits over their places: while the tickets fit, over the
    // ticket of that place for good, as on a counter of its own; over pages,
    // over the place whatever page it shows, until the next row.
    m_overrides.clear();
    const bool paged = m_lastTicket > Places();
    for (const auto &[position, value] : row.infoDigits) {
        if (position < 0 || position >= Places())
            continue;
        if (paged)
            m_overrides.append({position, value});
        else
            m_tickets[size_t(position + 1)] = {Content::Value, value};
    }
    draw();
    restartTimer();
    if (m_first != firstBefore || (blankBeyond() ? m_lastTicket : 0) != lastBefore)
        emit TicketsMoved();
    if (m_pages != pagesBefore)
        emit PageChanged(m_page, m_pages);
}

void DisplayModel::ShowAll(const QVariant &value)
{
    for (size_t t = 1; t < m_tickets.size(); ++t)
        m_tickets[t] = {Content::Value, value};
    m_overrides.clear();
    wholePanel();
}

void DisplayModel::Light(bool lit)
{
    for (size_t t = 1; t < m_tickets.size(); ++t)
        m_tickets[t] = {lit ? Content::Lit : Content::Blank, {}};
    m_overrides.clear();
    wholePanel();
}

void DisplayModel::wholePanel()
{
    // Every place shows the same, so the places go back to the first
    // tickets with their labels: a later page's labels would stand over
    // the lamp test or the cleared display.
    m_rowShown = false;
    m_turn.stop();
    const bool moved = m_first != 1;
    const bool paged = m_pages != 1;
    m_first = 1, m_page = 1, m_pages = 1;
    draw();
    if (moved)
        emit TicketsMoved();
    if (paged)
        emit PageChanged(m_page, m_pages);
}

void DisplayModel::place(int lastTicket)
{
    const int places = Places();
    // Tickets not known (a table without ticket numbers): as many as fit.
    m_lastTicket = lastTicket > 0 ? std::min(lastTicket, ShownRow::Tickets) : places;
    if (m_lastTicket <= places) {
        m_pages = 1;
        m_page = 1;
        m_first = 1;
    } else if (m_paging == Paging::Window) {
        m_pages = 1;
        m_page = 1;
        m_first = m_lastTicket - places + 1;
    } else {
        m_pages = (m_lastTicket + places - 1) / places;
        m_page = std::clamp(m_page, 1, m_pages);
        m_first = (m_page - 1) * places + 1;
    }
}

bool DisplayModel::blankBeyond() const
{
    // Beyond the last ticket the places stay blank, once there are more
    // tickets than places or on the larger models; the sixteen places of a
    // route that fits show every value, as they always have.
    return m_rowShown && (m_lastTicket > Places() || !m_panel.Layout().IsSixteen());
}

bool DisplayModel::BeyondLast(int place) const
{
    const int t = TicketAt(place);
    return t > ShownRow::Tickets || (blankBeyond() && t > m_lastTicket);
}

void DisplayModel::draw()
{
    const int places = Places();
    m_drawnTicket.assign(size_t(places + 1), 0);
    for (int p = 1; p <= places; ++p) {
        M_Degit *d = m_panel.Degit[size_t(p)];
        const int t = TicketAt(p);
        const auto over = std::find_if(m_overrides.crbegin(), m_overrides.crend(),
                                       [p](const auto &o) { return o.first == p - 1; });
        if (over != m_overrides.crend()) {
            d->SetValue(over->second);
            m_drawnTicket[size_t(p)] = t;
            continue;
        }
        if (BeyondLast(p)) {
            d->ResetDegit(false);
            continue;
        }
        const Content &c = m_tickets[size_t(t)];
        switch (c.kind) {
        case Content::Value: d->SetValue(c.value); break;
        case Content::Lit: d->ResetDegit(true); break;
        case Content::Blank: d->ResetDegit(false); break;
        }
        // A place reset blank draws nothing, whatever its zero rule says.
        if (c.kind != Content::Blank)
            m_drawnTicket[size_t(p)] = t;
    }
    drawLcd();
}

void DisplayModel::drawLcd()
{
    // The LCD draws each place's fare as its hidden counter would: the
    // zero rule, zero fill and shift of the counter dialog apply alike.
    LcdFace *lcd = m_panel.Lcd();
    if (!lcd)
        return;
    QList<LcdFace::Cell> cells;
    for (int p = 1; p <= Places(); ++p) {
        const int t = BeyondLast(p) ? 0 : TicketAt(p);
        const int drawn = m_drawnTicket[size_t(p)];
        cells.append({t, drawn ? m_panel.Degit[size_t(p)]->displayText().trimmed() : QString()});
    }
    lcd->SetCells(cells);
    lcd->SetPage(m_page, m_pages);
}

QList<DisplayModel::Place> DisplayModel::Shown() const
{
    QList<Place> shown;
    // The LCD: what its face holds to draw.
    if (const LcdFace *lcd = m_panel.Lcd()) {
        for (const LcdFace::Cell &c : lcd->Cells())
            if (c.ticket > 0 && !c.fare.isEmpty())
                shown.append({c.ticket, c.fare});
        return shown;
    }
    for (int p = 1; p < int(m_drawnTicket.size()); ++p) {
        if (m_drawnTicket[size_t(p)] == 0)
            continue;
        const QString text = m_panel.Degit[size_t(p)]->displayText().trimmed();
        if (!text.isEmpty())
            shown.append({m_drawnTicket[size_t(p)], text});
    }
    return shown;
}

void DisplayModel::SetPageSeconds(int seconds)
{
    m_pageSeconds = std::clamp(seconds, MinPageSeconds, MaxPageSeconds);
    m_turn.setInterval(m_pageSeconds * 1000);
}

void DisplayModel::SetPaging(Paging paging)
{
    if (paging == m_paging)
        return;
    m_paging = paging;
    if (!m_rowShown)
        return;
    const int firstBefore = m_first;
    place(m_lastTicket);
    draw();
    restartTimer();
    if (m_first != firstBefore)
        emit TicketsMoved();
    emit PageChanged(m_page, m_pages);
}

void DisplayModel::TurnPage()
{
    if (m_pages <= 1 || !m_rowShown)
        return;
    m_page = m_page % m_pages + 1;
    m_first = (m_page - 1) * Places() + 1;
    draw();
    m_turn.start();
    emit TicketsMoved();
    emit PageChanged(m_page, m_pages);
}

void DisplayModel::restartTimer()
{
    // Stepping keeps the page's time running: a quick step does not hold
    // the page back.
    if (m_pages > 1 && m_rowShown) {
        if (!m_turn.isActive())
            m_turn.start();
    } else {
        m_turn.stop();
    }
}

DigitFormat DisplayModel::Format(int counter) const
{
    const M_Degit *d = m_panel.Degit[size_t(std::clamp(counter, 1, Places()))];
    return {d->Shift(), d->ZeroMode(), d->FillZero()};
}

void DisplayModel::SetFormats(const std::array<DigitFormat, 16> &formats)
{
    for (int p = 1; p <= Places(); ++p) {
        M_Degit *d = m_panel.Degit[size_t(p)];
        const DigitFormat &f = formats[size_t(std::min(p, 16) - 1)];
        d->SetZeroMode(f.ZeroMode);
        d->SetShift(f.Shift);
        d->SetFillZero(f.FillZero);
    }
}

void DisplayModel::SetCounterColours(uint32_t back, uint32_t unlit, uint32_t lit)
{
    auto colour = [&](M_Degit *d) {
        d->SetBackColor(back);
        d->SetBaseForeColor(unlit);
        d->SetDegitForeColor(lit);
    };
    for (int p = 1; p <= Places(); ++p)
        colour(m_panel.Degit[size_t(p)]);
    for (M_Degit *d : m_panel.TimeDegit)
        colour(d);
}

void DisplayModel::SetLabelsShown(bool shown)
{
    // The LCD's labels stay hidden: its face draws the numbers.
    if (m_panel.Layout().native)
        return;
    for (int p = 1; p <= Places(); ++p)
        m_panel.lblSeiriNum[size_t(p)]->setVisible(shown);
}

void DisplayModel::SetLabelColour(uint32_t colour)
{
    m_panel.SetLabelColour(colour);
}

void DisplayModel::SetBacklight(int level)
{
    m_panel.SetBacklight(level);
}

void DisplayModel::SetLayout(const PanelLayout &layout)
{
    if (layout.name == Name() && layout.keta == Keta())
        return;
    const auto change = [&] { m_panel.SetLayout(layout); };
    if (m_wrapRelayout)
        m_wrapRelayout(change);
    else
        change();
    m_overrides.clear();
    if (m_rowShown)
        place(m_lastTicket);
    else
        m_first = 1, m_page = 1, m_pages = 1;
    draw();
    restartTimer();
    emit ModelChanged(Name());
    emit TicketsMoved();
    emit PageChanged(m_page, m_pages);
}
