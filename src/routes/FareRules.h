#pragma once
// The fare between two stops of one route, by a feed's fare rules: a rule
// applies when its route_id, origin_id and destination_id (zones) are empty
// or match, and its contains_id, when given, is a zone the ride passes; the
// lowest price of all that apply is the fare. A rule with only a route_id
// is the route's flat fare; a feed with a single fare and no fare_rules.txt
// has that fare everywhere.
#include "routes/FeedRecords.h"
#include "routes/Message.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

class FareRules
{
public:
    // Throws FeedError for a rule whose fare_id has no attributes.
    FareRules(const std::optional<std::vector<FeedRecords::FareAttribute>> &attributes,
              const std::optional<std::vector<FeedRecords::FareRule>> &rules, const QString &route);

    // The fare from zone from to zone to, passing the zones passed (both
    // ends among them); -1 when no rule applies.
    int between(const QString &from, const QString &to, const QSet<QString> &passed) const;

    // Why the feed may give no fare for the route, should it give none.
    const Message &whyNone() const { return m_whyNone; }

private:
    struct Contains
    {
        QString from, to, zone;
        int price;
    };

    QHash<QPair<QString, QString>, int> m_pair;
    QHash<QString, int> m_from, m_to;
    int m_flat = -1;
    std::vector<Contains> m_contains;
    Message m_whyNone;
};
