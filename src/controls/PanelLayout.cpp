#include "controls/PanelLayout.h"

#include "platform/Units.h"

using Units::px;

namespace {

// Rows of ten: the first label's top, the pitch of rows, the left edge of
// the first counter and the gap between counters, in pixels.
constexpr int TenLabelTop = 121;
constexpr int TenRowPitch = 49;
constexpr int TenLeft = 53;
constexpr int TenGap = 6;
constexpr int PlaceWidth = 17;  // one digit place at digit size 1
constexpr int CounterHeight = 26;

}

QRect PanelLayout::counter(int place) const
{
    const int i = place - 1;
    if (IsSixteen())
        return QRect(px(795 + 855 * (i % 8)), px(i < 8 ? 2070 : 2805), px(765), px(390));
    const int pitch = keta * PlaceWidth + TenGap;
    return QRect(TenLeft + pitch * (i % columns), TenLabelTop + 17 + TenRowPitch * (i / columns),
                 keta * PlaceWidth, CounterHeight);
}

QRect PanelLayout::label(int place) const
{
    const int i = place - 1;
    if (IsSixteen())
        return QRect(px(i < 8 ? 787 + 855 * i : 780 + 855 * (i - 8)), px(i < 8 ? 1815 : 2520), px(780), px(240));
    const QRect c = counter(place);
    return QRect(c.center().x() - 26, c.top() - 17, 52 + 1, 16);
}

PanelLayout PanelLayout::led16()
{
    PanelLayout l;
    l.name = QStringLiteral("led16");
    l.size = QSize(px(7830), px(3555));
    l.stopLine = QRect(px(1800), px(570), px(4680), px(585));
    l.nextWord = QRect(56, 34, 58, 47);
    l.copulaWord = QRect(438, 34, 70, 47);
    l.note = QRect(116, 84, 320, 16);
    return l;
}

PanelLayout PanelLayout::rowsOfTen(int places, int keta)
{
    PanelLayout l;
    l.places = places;
    l.columns = 10;
    l.rows = places / 10;
    l.keta = keta == 3 ? 3 : 4;
    l.name = QStringLiteral("led%1").arg(places);
    const int pitch = l.keta * PlaceWidth + TenGap;
    const int width = TenLeft + 10 * pitch + 20;
    l.size = QSize(width, TenLabelTop + TenRowPitch * l.rows + 18);
    // 次は on the left, です on the right, the line between them, as many
    // whole cells of the line as fit.
    constexpr int Cell = 39;
    const int lineWidth = (width - 88 - 120) / Cell * Cell;
    l.nextWord = QRect(56, 34, 58, 47);
    l.stopLine = QRect(120, 38, lineWidth, 39);
    l.copulaWord = QRect(120 + lineWidth + 2, 34, 70, 47);
    l.note = QRect(116, 84, lineWidth + 8, 16);
    return l;
}

PanelLayout PanelLayout::lcd()
{
    PanelLayout l = rowsOfTen(30, 4);
    l.name = QStringLiteral("lcd");
    l.native = true;
    l.size = QSize(960, 540);
    return l;
}

std::optional<PanelLayout> PanelLayout::named(const QString &name, int keta)
{
    if (name == QLatin1String("led16"))
        return led16();
    if (name == QLatin1String("lcd"))
        return lcd();
    for (int places : {20, 30, 40, 50})
        if (name == QStringLiteral("led%1").arg(places))
            return rowsOfTen(places, keta);
    return std::nullopt;
}

QStringList PanelLayout::names()
{
    return {QStringLiteral("led16"), QStringLiteral("led20"), QStringLiteral("led30"), QStringLiteral("led40"),
            QStringLiteral("led50"), QStringLiteral("lcd")};
}
