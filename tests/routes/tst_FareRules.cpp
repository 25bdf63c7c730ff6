// Fares by a feed's fare rules: each kind of rule applies where it should
// and nowhere else, and where several apply the lowest price is the fare.
#include "routes/FareRules.h"
#include "routes/FeedError.h"

#include <QTest>

using FeedRecords::FareAttribute;
using FeedRecords::FareRule;

class tst_FareRules : public QObject
{
    Q_OBJECT

private slots:
    void between_data()
    {
        QTest::addColumn<bool>("hasRules");
        QTest::addColumn<QStringList>("rules");  // fare_id, route_id, origin_id, destination_id, contains_id
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("passed");
        QTest::addColumn<int>("fare");

        const QStringList ride{QStringLiteral("Z1"), QStringLiteral("Z2"), QStringLiteral("Z3")};
        const auto row = [&](const char *name, const QStringList &rules, const char *from, const char *to, int fare) {
            QTest::newRow(name) << true << rules << QString::fromLatin1(from) << QString::fromLatin1(to) << ride << fare;
        };
        row("origin and destination", {"F300,R1,Z1,Z3,"}, "Z1", "Z3", 300);
        row("origin and destination, other destination", {"F300,R1,Z1,Z3,"}, "Z1", "Z2", -1);
        row("origin only", {"F250,R1,Z1,,"}, "Z1", "Z3", 250);
        row("origin only, other origin", {"F250,R1,Z1,,"}, "Z2", "Z3", -1);
        row("destination only", {"F250,R1,,Z3,"}, "Z1", "Z3", 250);
        row("destination only, other destination", {"F250,R1,,Z3,"}, "Z1", "Z2", -1);
        row("contains_id passed", {"F200,R1,,,Z2"}, "Z1", "Z3", 200);
        row("contains_id with origin and destination", {"F200,R1,Z1,Z3,Z2"}, "Z1", "Z3", 200);
        row("contains_id of another origin", {"F200,R1,Z2,Z3,Z2"}, "Z1", "Z3", -1);
        row("route only: a flat fare", {"F250,R1,,,"}, "Z2", "Z3", 250);
        row("no route_id: every route", {"F250,,Z1,Z3,"}, "Z1", "Z3", 250);
        row("another route's rule", {"F250,R2,,,", "F300,R2,Z1,Z3,"}, "Z1", "Z3", -1);
        row("the lowest of every kind that applies", {"F200,R1,Z1,Z3,", "F250,R1,Z1,,", "F300,R1,,Z3,", "F300,R1,,,"}, "Z1", "Z3", 200);
        row("the lowest of two for one pair", {"F250,R1,Z1,Z3,", "F300,R1,Z1,Z3,"}, "Z1", "Z3", 250);
        row("a contains_id rule lower than the pair's", {"F300,R1,Z1,Z3,", "F200,R1,,,Z2"}, "Z1", "Z3", 200);
        QTest::newRow("contains_id not passed") << true << QStringList{"F200,R1,,,Z2"} << QStringLiteral("Z1") << QStringLiteral("Z3")
                                                << QStringList{QStringLiteral("Z1"), QStringLiteral("Z3")} << -1;
        QTest::newRow("no fare_rules.txt, one fare") << false << QStringList() << QStringLiteral("Z1") << QStringLiteral("Z3") << ride << 200;
    }

    void between()
    {
        QFETCH(bool, hasRules);
        QFETCH(QStringList, rules);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, passed);
        std::vector<FareAttribute> attributes{{QStringLiteral("F200"), 200}, {QStringLiteral("F250"), 250}, {QStringLiteral("F300"), 300}};
        std::vector<FareRule> records;
        for (const QString &r : rules) {
            const QStringList f = r.split(u',');
            records.push_back({f[0], f[1], f[2], f[3], f[4], 2, 1});
        }
        if (!hasRules)
            attributes.resize(1);
        const FareRules fares(attributes, hasRules ? std::optional(records) : std::nullopt, QStringLiteral("R1"));
        QTEST(fares.between(from, to, QSet<QString>(passed.begin(), passed.end())), "fare");
    }

    void fareWithoutAttributes()
    {
        try {
            FareRules({{{QStringLiteral("F200"), 200}}}, {{{QStringLiteral("F999"), QStringLiteral("R1"), {}, {}, {}, 7, 1}}}, QStringLiteral("R1"));
            QFAIL("taken");
        } catch (const FeedError &e) {
            QCOMPARE(e.text(), QStringLiteral("fare_rules.txt: line 7, column 1: fare_id \"F999\" is not in fare_attributes.txt"));
        }
    }
};

QTEST_GUILESS_MAIN(tst_FareRules)
#include "tst_FareRules.moc"
