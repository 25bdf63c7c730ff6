// The route editor's grid: edits and their undo, stops inserted, removed and
// moved with the fare triangle following, blocks copied and pasted as a
// spreadsheet gives them, and problems pointing at their cells.
#include "routeui/RouteTable.h"

#include <QTest>

namespace {

using Stops = std::vector<RouteTable::Stop>;

// Stops A, B, C, D; the fare between stops i < j is "ij" (1-based), so
// every cell tells which two stops it lies between.
Stops fourStops()
{
    Stops s;
    for (int j = 1; j <= 4; ++j) {
        RouteTable::Stop stop{QString(QChar(u'A' + j - 1)), QString::number(j), {}};
        for (int i = 1; i < j; ++i)
            stop.fares << QStringLiteral("%1%2").arg(i).arg(j);
        s.push_back(stop);
    }
    return s;
}

// Each stop as "name ticket: fares".
QStringList shown(const RouteTable &t)
{
    QStringList out;
    for (const RouteTable::Stop &s : t.stops())
        out << s.name + u' ' + s.ticket + QStringLiteral(": ") + s.fares.join(u',');
    return out;
}

}

class tst_RouteTable : public QObject
{
    Q_OBJECT

private slots:
    void editAndUndo()
    {
        RouteTable t;
        t.reset(fourStops());
        QVERIFY(t.undoStack().isClean());
        QVERIFY(t.setData(t.index(2, RouteTable::FirstFareColumn + 1), QStringLiteral("170"), Qt::EditRole));
        QVERIFY(t.setData(t.index(0, RouteTable::NameColumn), QStringLiteral("駅前"), Qt::EditRole));
        QCOMPARE(shown(t).mid(0, 3), (QStringList{QStringLiteral("駅前 1: "), QStringLiteral("B 2: 12"), QStringLiteral("C 3: 13,170")}));
        QVERIFY(!t.undoStack().isClean());
        t.undoStack().undo();
        t.undoStack().undo();
        QCOMPARE(t.stops(), fourStops());
        QVERIFY(t.undoStack().isClean());
        t.undoStack().redo();
        QCOMPARE(t.data(t.index(2, RouteTable::FirstFareColumn + 1), Qt::DisplayRole).toString(), QStringLiteral("170"));

        // The diagonal and the cells right of it take nothing.
        QVERIFY(!t.setData(t.index(1, RouteTable::FirstFareColumn + 1), QStringLiteral("9"), Qt::EditRole));
        QVERIFY(!t.setData(t.index(1, RouteTable::FirstFareColumn + 2), QStringLiteral("9"), Qt::EditRole));
        QVERIFY(!(t.flags(t.index(1, RouteTable::FirstFareColumn + 1)) & Qt::ItemIsEditable));
        QCOMPARE(t.undoStack().count(), 2);
    }

    // A stop inserted, removed or moved: every fare stays between the same
    // two stops, the new stop's cells are empty, and undo gives the route back.
    void stopsChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("insert at 1") << "insert 1"
                                     << QStringList{QStringLiteral("A 1: "), QStringLiteral(" 5: "), QStringLiteral("B 2: 12,"), QStringLiteral("C 3: 13,,23"),
                                                    QStringLiteral("D 4: 14,,24,34")};
        QTest::newRow("insert at the end") << "insert 4"
                                           << QStringList{QStringLiteral("A 1: "), QStringLiteral("B 2: 12"), QStringLiteral("C 3: 13,23"),
                                                          QStringLiteral("D 4: 14,24,34"), QStringLiteral(" 5: ,,,")};
        QTest::newRow("remove 1") << "remove 1"
                                  << QStringList{QStringLiteral("A 1: "), QStringLiteral("C 3: 13"), QStringLiteral("D 4: 14,34")};
        QTest::newRow("move 3 up") << "move 2 1"
                                   << QStringList{QStringLiteral("A 1: "), QStringLiteral("C 3: 13"), QStringLiteral("B 2: 12,23"),
                                                  QStringLiteral("D 4: 14,34,24")};
        QTest::newRow("move 1 to the end") << "move 0 3"
                                           << QStringList{QStringLiteral("B 2: "), QStringLiteral("C 3: 23"), QStringLiteral("D 4: 24,34"),
                                                          QStringLiteral("A 1: 12,13,14")};
    }

    void stopsChange()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        RouteTable t;
        t.reset(fourStops());
        const QStringList words = change.split(u' ');
        if (words[0] == QLatin1String("insert"))
            t.insertStop(words[1].toInt());
        else if (words[0] == QLatin1String("remove"))
            t.removeStop(words[1].toInt());
        else
            t.moveStop(words[1].toInt(), words[2].toInt());
        QCOMPARE(shown(t), expected);
        QCOMPARE(t.columnCount(), RouteTable::FirstFareColumn + int(expected.size()));
        t.undoStack().undo();
        QCOMPARE(t.stops(), fourStops());
    }

    // A block from a spreadsheet goes in from the current cell as one undo
    // step; what falls on the diagonal or right of it is left out.
    void pasteBlock()
    {
        RouteTable t;
        t.reset(fourStops());
        t.paste(1, RouteTable::FirstFareColumn, QStringLiteral("170\tx\r\n180\t190\ty\r\n200\t210\t220\r\n"));
        QCOMPARE(shown(t), (QStringList{QStringLiteral("A 1: "), QStringLiteral("B 2: 170"), QStringLiteral("C 3: 180,190"),
                                        QStringLiteral("D 4: 200,210,220")}));
        QCOMPARE(t.undoStack().count(), 1);
        t.undoStack().undo();
        QCOMPARE(t.stops(), fourStops());

        // Names and ticket numbers too.
        t.paste(2, RouteTable::NameColumn, QStringLiteral("市役所\t7\n"));
        QCOMPARE(shown(t)[2], QStringLiteral("市役所 7: 13,23"));
    }

    void copyBlock()
    {
        RouteTable t;
        t.reset(fourStops());
        QCOMPARE(t.copy(1, RouteTable::NameColumn, 3, RouteTable::FirstFareColumn + 1), QStringLiteral("B\t2\t12\t\nC\t3\t13\t23\nD\t4\t14\t24\n"));
        // Pasted back elsewhere it gives the same cells.
        RouteTable u;
        u.reset(fourStops());
        u.paste(1, RouteTable::NameColumn, t.copy(1, RouteTable::NameColumn, 3, RouteTable::FirstFareColumn + 2));
        QCOMPARE(u.stops(), fourStops());
        QCOMPARE(u.undoStack().count(), 0);  // nothing changed, no step
    }

    // The checker reads the grid; its problems point at the cells.
    void problemsPointAtCells()
    {
        RouteTable t;
        Stops s = fourStops();
        s[0].name.clear();
        s[2].fares[1] = QStringLiteral("x");
        s[3].ticket = QStringLiteral("-1");
        t.reset(s);
        const FareCheck::Result r = FareCheck::table(t.records(), FareCheck::Headers::None);
        QStringList cells;
        for (const FareCheck::Problem &p : r.problems) {
            QVERIFY(p.error);
            const QModelIndex at = t.cellOf(p);
            cells << QStringLiteral("%1,%2").arg(at.row()).arg(at.column());
        }
        QCOMPARE(cells, (QStringList{QStringLiteral("0,0"), QStringLiteral("2,3"), QStringLiteral("3,1")}));
    }

    // A fare data file's rows open as the stops that build them again.
    void fromRows()
    {
        const Stops in{{QStringLiteral("駅前"), QStringLiteral("1"), {}},
                       {QStringLiteral("本町"), QStringLiteral("1"), {QStringLiteral("170")}},
                       {QStringLiteral("市役所"), QStringLiteral("2"), {QStringLiteral("190"), QStringLiteral("190")}}};
        RouteTable t;
        t.reset(in);
        const FareCheck::Result r = FareCheck::table(t.records(), FareCheck::Headers::None);
        QVERIFY(!r.failed());
        QCOMPARE(RouteTable::fromRows(FareTriangle::rows(r.stops)), in);
    }
};

QTEST_GUILESS_MAIN(tst_RouteTable)
#include "tst_RouteTable.moc"
