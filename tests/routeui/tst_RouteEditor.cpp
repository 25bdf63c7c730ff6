// The route editor window: a file opened and saved whole, a route with
// errors refused, an unsaved edit asked about before closing, a click on a
// problem selecting its cell, and the route set on the console only from
// the fare data folder.
#include "../routes/FeedFixture.h"
#include "FakeDialogs.h"

#include "platform/WholeFile.h"
#include "routes/FeedFiles.h"
#include "routes/FeedImport.h"
#include "routeui/RouteEditor.h"

#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray threeStops()
{
    return Hy3Format::Write(FareTriangle::rows({{"A", 1, {}}, {"B", 2, {170}}, {"C", 3, {190, 170}}}));
}

struct Editor
{
    QTemporaryDir folder;
    FakeDialogs dialogs;
    QStringList routesSet;
    RouteEditor window{dialogs, [this] { return folder.path(); }, [this](const QString &route) {
                           routesSet << route;
                           return true;
                       }};
    QString path(const QString &name) const { return folder.filePath(name); }
};

}

class tst_RouteEditor : public QObject
{
    Q_OBJECT

private slots:
    void openEditSave()
    {
        Editor e;
        WholeFile::Replace(e.path(QStringLiteral("7.hy3")), threeStops());
        QVERIFY(e.window.open(e.path(QStringLiteral("7.hy3"))));
        QCOMPARE(e.window.table().rowCount(), 3);
        QVERIFY(e.window.check().problems.empty());
        QVERIFY(!e.window.isWindowModified());

        e.window.table().setData(e.window.table().index(2, RouteTable::FirstFareColumn), QStringLiteral("210"), Qt::EditRole);
        QVERIFY(e.window.isWindowModified());
        QVERIFY(e.window.save());
        QVERIFY(!e.window.isWindowModified());
        QCOMPARE(WholeFile::Read(e.path(QStringLiteral("7.hy3")), 1 << 20),
                 Hy3Format::Write(FareTriangle::rows({{"A", 1, {}}, {"B", 2, {170}}, {"C", 3, {210, 170}}})));
        QVERIFY(e.dialogs.messages.isEmpty());
    }

    // With an error nothing is written and the user is told why.
    void errorsRefuseTheSave()
    {
        Editor e;
        WholeFile::Replace(e.path(QStringLiteral("7.hy3")), threeStops());
        QVERIFY(e.window.open(e.path(QStringLiteral("7.hy3"))));
        e.window.table().setData(e.window.table().index(2, RouteTable::FirstFareColumn), QStringLiteral("x"), Qt::EditRole);
        QVERIFY(e.window.check().failed());
        QVERIFY(!e.window.save());
        QCOMPARE(e.dialogs.messages.size(), 1);
        QVERIFY(e.dialogs.messages[0].prompt.contains(QStringLiteral("保存できません")));
        QCOMPARE(WholeFile::Read(e.path(QStringLiteral("7.hy3")), 1 << 20), threeStops());
    }

    // Closing with an unsaved edit asks: Cancel keeps the window, Yes saves.
    void closeAsks()
    {
        Editor e;
        WholeFile::Replace(e.path(QStringLiteral("7.hy3")), threeStops());
        QVERIFY(e.window.open(e.path(QStringLiteral("7.hy3"))));
        e.window.show();
        QVERIFY(e.window.close());  // nothing changed: no question
        QVERIFY(e.dialogs.messages.isEmpty());

        e.window.show();
        e.window.table().setData(e.window.table().index(0, RouteTable::NameColumn), QStringLiteral("駅前"), Qt::EditRole);
        e.dialogs.answers = {Dialogs::Answer::Cancel};
        QVERIFY(!e.window.close());
        QVERIFY(e.window.isVisible());
        QCOMPARE(e.dialogs.messages.size(), 1);
        QCOMPARE(e.dialogs.messages[0].buttons, Dialogs::Buttons::YesNoCancel);

        e.dialogs.answers = {Dialogs::Answer::Yes};
        QVERIFY(e.window.close());
        QCOMPARE(RouteTable::fromRows(Hy3Format::ReadRows(WholeFile::Read(e.path(QStringLiteral("7.hy3")), 1 << 20), 3))[0].name,
                 QStringLiteral("駅前"));
    }

    void problemSelectsItsCell()
    {
        Editor e;
        WholeFile::Replace(e.path(QStringLiteral("7.hy3")), threeStops());
        QVERIFY(e.window.open(e.path(QStringLiteral("7.hy3"))));
        e.window.table().setData(e.window.table().index(2, RouteTable::FirstFareColumn + 1), QStringLiteral("1200"), Qt::EditRole);
        QCOMPARE(e.window.problems().count(), 1);
        QVERIFY(e.window.problems().item(0)->text().contains(QStringLiteral("1200")));
        e.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e.window));
        const QRect row = e.window.problems().visualItemRect(e.window.problems().item(0));
        QTest::mouseClick(e.window.problems().viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(e.window.grid().currentIndex(), e.window.table().index(2, RouteTable::FirstFareColumn + 1));
    }

    // この路線を設定: only a file N.hy3 of the fare data folder is set; an
    // unsaved edit is saved first.
    void setOnConsole()
    {
        Editor e;
        WholeFile::Replace(e.path(QStringLiteral("route.hy3")), threeStops());
        QVERIFY(e.window.open(e.path(QStringLiteral("route.hy3"))));
        e.window.setOnConsole();
        QCOMPARE(e.routesSet, QStringList());
        QCOMPARE(e.dialogs.messages.size(), 1);
        QVERIFY(e.dialogs.messages[0].prompt.contains(QStringLiteral("系統番号.hy3")));

        e.window.edit(e.path(QStringLiteral("12.hy3")));  // no such file: a new route to be saved there
        QCOMPARE(e.window.table().rowCount(), 2);
        e.window.table().paste(0, RouteTable::NameColumn, QStringLiteral("駅前\t1\n本町\t2\t170\n"));
        e.window.setOnConsole();
        QCOMPARE(e.routesSet, QStringList{QStringLiteral("12")});
        QVERIFY(QFileInfo(e.path(QStringLiteral("12.hy3"))).isFile());
        QVERIFY(!e.window.isWindowModified());
    }

    // A route imported from a feed, with stops where nobody boards (the last
    // among them), opens without a problem, shows those stops as such and
    // saves as the same bytes.
    void importedRouteRoundTrips()
    {
        Editor e;
        QVERIFY(FeedFixture::writeFolder(e.path(QStringLiteral("feed")), FeedFixture::twoRoutes()));
        const FeedImport::Import import = FeedImport::Read(FeedFiles(e.path(QStringLiteral("feed"))), {QStringLiteral("R1"), 0, {}});
        FeedImport::Write(import, 12, e.folder.path(), e.folder.path());
        const QByteArray imported = WholeFile::Read(e.path(QStringLiteral("12.hy3")), 1 << 20);
        QVERIFY(e.window.open(e.path(QStringLiteral("12.hy3"))));
        QVERIFY(e.dialogs.messages.isEmpty());
        QVERIFY(!e.window.check().failed());
        RouteTable &t = e.window.table();
        QCOMPARE(t.rowCount(), 5);
        QVERIFY(t.nobodyBoards(2));
        QVERIFY(t.nobodyBoards(4));
        QVERIFY(!t.nobodyBoards(3));
        QCOMPARE(t.data(t.index(4, RouteTable::TicketColumn), Qt::DisplayRole).toString(), QStringLiteral("0 (乗車なし)"));
        QCOMPARE(t.data(t.index(4, RouteTable::TicketColumn), Qt::EditRole).toString(), QStringLiteral("0"));
        QVERIFY(QFile::remove(e.path(QStringLiteral("12.hy3"))));
        QVERIFY(e.window.save());
        QCOMPARE(WholeFile::Read(e.path(QStringLiteral("12.hy3")), 1 << 20), imported);
    }
};

QTEST_MAIN(tst_RouteEditor)
#include "tst_RouteEditor.moc"
