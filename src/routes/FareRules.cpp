#include "routes/FareRules.h"

#include "routes/FareCsv.h"
#include "routes/FeedError.h"

#include <algorithm>

namespace {

void lower(int &to, int price)
{
    to = to < 0 ? price : std::min(to, price);
}

template<typename Key>
void lowerAt(QHash<Key, int> &fares, const Key &key, int price)
{
    const auto it = fares.find(key);
    if (it == fares.end())
        fares.insert(key, price);
    else
        lower(*it, price);
}

}

FareRules::FareRules(const std::optional<std::vector<FeedRecords::FareAttribute>> &attributes,
                     const std::optional<std::vector<FeedRecords::FareRule>> &rules, const QString &route)
{
    if (!attributes) {
        m_whyNone = {QStringLiteral("it has no fare_attributes.txt"), QStringLiteral("fare_attributes.txt がありません")};
        return;
    }
    QHash<QString, int> prices;
    for (const FeedRecords::FareAttribute &a : *attributes)
        prices.insert(a.fareId, a.price);
    if (!rules) {
        if (prices.size() == 1)
            m_flat = prices.begin().value();
        m_whyNone = {QStringLiteral("fare_attributes.txt has %1 fares, but no fare_rules.txt says where they apply").arg(prices.size()),
                     QStringLiteral("fare_attributes.txt に運賃が %1 件ありますが、どこに適用するかを示す fare_rules.txt がありません").arg(prices.size())};
        return;
    }
    m_whyNone = {QStringLiteral("no rule of fare_rules.txt applies to route %1 and its zones").arg(FareCsv::shown(route)),
                 QStringLiteral("fare_rules.txt に路線 %1 とその区域に当てはまる規則がありません").arg(FareCsv::shown(route))};
    for (const FeedRecords::FareRule &r : *rules) {
        const auto it = prices.constFind(r.fareId);
        if (it == prices.cend())
            throw FeedError(QStringLiteral("fare_rules.txt"), r.line, r.fareIdColumn,
                            Message{QStringLiteral("fare_id %1 is not in fare_attributes.txt").arg(FareCsv::shown(r.fareId)),
                                    QStringLiteral("fare_id %1 が fare_attributes.txt にありません").arg(FareCsv::shown(r.fareId))});
        if (!r.routeId.isEmpty() && r.routeId != route)
            continue;
        if (!r.containsId.isEmpty())
            m_contains.push_back({r.originId, r.destinationId, r.containsId, *it});
        else if (!r.originId.isEmpty() && !r.destinationId.isEmpty())
            lowerAt(m_pair, {r.originId, r.destinationId}, *it);
        else if (!r.originId.isEmpty())
            lowerAt(m_from, r.originId, *it);
        else if (!r.destinationId.isEmpty())
            lowerAt(m_to, r.destinationId, *it);
        else
            lower(m_flat, *it);
    }
}

int FareRules::between(const QString &from, const QString &to, const QSet<QString> &passed) const
{
    int fare = m_flat;
    if (const auto it = m_pair.constFind({from, to}); it != m_pair.cend())
        lower(fare, *it);
    if (const auto it = m_from.constFind(from); it != m_from.cend())
        lower(fare, *it);
    if (const auto it = m_to.constFind(to); it != m_to.cend())
        lower(fare, *it);
    for (const Contains &c : m_contains)
        if ((c.from.isEmpty() || c.from == from) && (c.to.isEmpty() || c.to == to) && passed.contains(c.zone))
            lower(fare, c.price);
    return fare;
}
