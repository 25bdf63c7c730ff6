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

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QByteArray threeStops()
{
    return Hy3Format::Write(FareTriangle::rows({{"A", 1, {}}, {"B", 2, {170}}, {"C", 3, {190, 170}}}));
}

// A fare data file of stops given as name, ticket number and values.
struct RowGiven
{
    QByteArray name;
    int16_t ticket;
    std::vector<int16_t> values;
};

QByteArray fareFile(const std::vector<RowGiven> &given)
{
    std::vector<Hy3Format::Row> rows;
    for (const RowGiven &g : given) {
        Hy3Format::Row row{g.name, g.ticket, {}, 0};
        std::copy(g.values.begin(), g.values.end(), row.Values.begin());
        rows.push_back(row);
    }
    return Hy3Format::Write(rows);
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

    // A file that is no fare table: the editor tells why in Japanese, where
    // hy3tool dump-table prints the English (both from one message).
    void openRefusesInJapanese_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("japanese");
        QTest::newRow("ticket number -1") << fareFile({{"A", 1, {170}}, {"B", -1, {170}}})
            << QStringLiteral("row 2 \"B\" has ticket number -1; a fare table gives ticket numbers from 1 to 150, or 0 where nobody boards")
            << QStringLiteral("停留所 2 \"B\" の整理券番号が -1 です。整理券番号は 1～150 (乗る人がいない停留所は 0) です");
        QTest::newRow("negative fare") << fareFile({{"A", 1, {170}}, {"B", 2, {-5, 170}}})
            << QStringLiteral("row 2 \"B\", value 1 is -5; a fare table holds fares from 0 to 32767 and -1")
            << QStringLiteral("停留所 2 \"B\" の整理券 1 の値が -5 です。運賃は 0～32767 と -1 です");
        QTest::newRow("no name") << fareFile({{"A", 1, {170}}, {" ", 2, {170, 170}}})
            << QStringLiteral("row 2 has no stop name, which a fare table needs") << QStringLiteral("停留所 2 に名前がありません");
        QTest::newRow("ticket not yet issued") << fareFile({{"A", 1, {170, 0, 5}}, {"B", 2, {170, 170}}})
            << QStringLiteral("row 1 \"A\", value 3 is 5, but ticket 3 is not issued at or before this stop, where a fare table gives 0")
            << QStringLiteral("停留所 1 \"A\" の整理券 3 の値が 5 ですが、整理券 3 はこの停留所までに発行されないので 0 です");
        QTest::newRow("own ticket not the lowest fare") << fareFile({{"A", 1, {150}}, {"B", 2, {170, 170}}})
            << QStringLiteral("row 1 \"A\", value 1 is 150, but under a stop's own ticket number a fare table gives its lowest fare, 170")
            << QStringLiteral("停留所 1 \"A\" の整理券 1 の値が 150 ですが、停留所の自分の整理券番号の値は最低運賃の 170 です");
        QTest::newRow("name not CP932") << fareFile({{"\x81\x7f", 1, {}}})
            << QStringLiteral("the name of row 1 is not valid CP932") << QStringLiteral("停留所 1 の名前が CP932 として読めません");
        std::vector<RowGiven> many(302, {"A", 1, {}});
        QTest::newRow("302 rows") << fareFile(many) << QStringLiteral("row 302; a fare table holds at most 301 stops")
                                  << QStringLiteral("停留所 302 があります。運賃表は 301 停留所までです");
    }

    void openRefusesInJapanese()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, english);
        QFETCH(QString, japanese);
        qsizetype offset = -1;
        try {
            FareTriangle::toCsv(Hy3Format::ReadRows(file, Hy3Format::ReadRowCount(file)));
        } catch (const FareCsv::RowError &e) {
            offset = e.offset();
            QCOMPARE(e.message(), english);
            QCOMPARE(e.japanese(), japanese);
        }
        QVERIFY(offset >= 0);
        Editor e;
        const QString path = e.path(QStringLiteral("5.hy3"));
        WholeFile::Replace(path, file);
        QVERIFY(!e.window.open(path));
        QCOMPARE(e.dialogs.messages.size(), 1);
        QCOMPARE(e.dialogs.messages[0].prompt, QStringLiteral("%1 は運賃表として開けません (バイト位置 %2): %3").arg(path).arg(offset).arg(japanese));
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

// The editor as a spreadsheet user expects it: where the current cell and
// the selection go, what it asks before dropping edits, and the problems.
class tst_RouteEditorAsSpreadsheet : public QObject
{
    Q_OBJECT

    static QList<QModelIndex> selected(Editor &e)
    {
        QList<QModelIndex> cells = e.window.grid().selectionModel()->selectedIndexes();
        std::sort(cells.begin(), cells.end());
        return cells;
    }

    static QStringList problems(Editor &e)
    {
        QStringList out;
        for (const FareCheck::Problem &p : e.window.check().problems)
            out << QStringLiteral("%1:%2 %3").arg(p.line).arg(p.column).arg(p.message());
        return out;
    }

private slots:
    // After an insert only the new stop's name is selected: Delete clears
    // nothing else.
    void insertSelectsTheNewStop()
    {
        Editor e;
        WholeFile::Replace(e.path(QStringLiteral("7.hy3")), threeStops());
        QVERIFY(e.window.open(e.path(QStringLiteral("7.hy3"))));
        QCOMPARE(selected(e), QList<QModelIndex>{e.window.table().index(0, RouteTable::NameColumn)});
        e.window.grid().goTo(1, RouteTable::NameColumn);
        QAction *found = nullptr;
        for (QAction *a : e.window.findChildren<QAction *>())
            if (a->text().startsWith(QStringLiteral("停留所を挿入")))
                found = a;
        QVERIFY(found);
        found->trigger();
        QCOMPARE(e.window.grid().currentIndex(), e.window.table().index(2, RouteTable::NameColumn));
        QCOMPARE(selected(e), QList<QModelIndex>{e.window.table().index(2, RouteTable::NameColumn)});
        for (QAction *a : e.window.findChildren<QAction *>())
            if (a->text() == QStringLiteral("消去"))
                a->trigger();
        QCOMPARE(e.window.table().stops()[0].name, QStringLiteral("A"));
        QCOMPARE(e.window.table().stops()[1].name, QStringLiteral("B"));
    }

    // Removing a stop and undoing a move keep the current cell where it was.
    void cursorStaysAfterRemoveAndUndo()
    {
        Editor e;
        WholeFile::Replace(e.path(QStringLiteral("7.hy3")), threeStops());
        QVERIFY(e.window.open(e.path(QStringLiteral("7.hy3"))));
        e.window.grid().goTo(2, RouteTable::FirstFareColumn + 1);
        e.window.table().moveStop(0, 1);
        e.window.table().undoStack().undo();
        QCOMPARE(e.window.grid().currentIndex(), e.window.table().index(2, RouteTable::FirstFareColumn + 1));
        e.window.table().removeStop(1);
        QCOMPARE(e.window.grid().currentIndex(), e.window.table().index(1, RouteTable::FirstFareColumn));
    }

    // Enter moves down, Tab right and on to the next row's name.
    void enterAndTab()
    {
        Editor e;
        WholeFile::Replace(e.path(QStringLiteral("7.hy3")), threeStops());
        QVERIFY(e.window.open(e.path(QStringLiteral("7.hy3"))));
        e.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e.window));
        RouteGrid &grid = e.window.grid();
        grid.setFocus();
        grid.goTo(1, RouteTable::FirstFareColumn);
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(grid.currentIndex(), e.window.table().index(2, RouteTable::FirstFareColumn));
        QTest::keyClick(&grid, Qt::Key_Tab);
        QCOMPARE(grid.currentIndex(), e.window.table().index(2, RouteTable::FirstFareColumn + 1));
        grid.goTo(1, RouteTable::FirstFareColumn);
        QTest::keyClick(&grid, Qt::Key_Tab);
        QCOMPARE(grid.currentIndex(), e.window.table().index(2, RouteTable::NameColumn));
        // Typed into a cell, Enter keeps it and goes down.
        grid.goTo(1, RouteTable::NameColumn);
        QTest::keyClicks(&grid, QStringLiteral("X"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(grid.currentIndex(), e.window.table().index(2, RouteTable::NameColumn));
        QCOMPARE(e.window.table().stops()[1].name, QStringLiteral("X"));
    }

    // --edit and "edit PATH" with unsaved edits of another file ask first;
    // Cancel keeps the edits and the file.
    void editAsksBeforeDroppingEdits()
    {
        Editor e;
        WholeFile::Replace(e.path(QStringLiteral("7.hy3")), threeStops());
        WholeFile::Replace(e.path(QStringLiteral("8.hy3")), threeStops());
        QVERIFY(e.window.edit(e.path(QStringLiteral("7.hy3"))));
        e.window.table().setData(e.window.table().index(0, RouteTable::NameColumn), QStringLiteral("駅前"), Qt::EditRole);
        QVERIFY(e.window.edit(e.path(QStringLiteral("7.hy3"))));  // the same file: its edits stay
        QVERIFY(e.dialogs.messages.isEmpty());
        e.dialogs.answers = {Dialogs::Answer::Cancel};
        QVERIFY(!e.window.edit(e.path(QStringLiteral("8.hy3"))));
        QCOMPARE(e.dialogs.messages.size(), 1);
        QCOMPARE(e.window.table().stops()[0].name, QStringLiteral("駅前"));
        QVERIFY(e.window.windowTitle().contains(QStringLiteral("7.hy3")));
        e.dialogs.answers = {Dialogs::Answer::No};
        QVERIFY(e.window.edit(e.path(QStringLiteral("8.hy3"))));
        QCOMPARE(e.window.table().stops()[0].name, QStringLiteral("A"));
        QCOMPARE(WholeFile::Read(e.path(QStringLiteral("7.hy3")), 1 << 20), threeStops());
    }

    // A block longer than the route asks to add the stops it needs.
    void pasteBeyondTheLastStop_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("yes: stops added") << int(Dialogs::Answer::Yes) << QStringList{"A", "B", "P", "Q", "R"};
        QTest::newRow("no: what fits") << int(Dialogs::Answer::No) << QStringList{"A", "B", "P"};
        QTest::newRow("cancel: nothing") << int(Dialogs::Answer::Cancel) << QStringList{"A", "B", "C"};
    }

    void pasteBeyondTheLastStop()
    {
        QFETCH(int, answer);
        Editor e;
        WholeFile::Replace(e.path(QStringLiteral("7.hy3")), threeStops());
        QVERIFY(e.window.open(e.path(QStringLiteral("7.hy3"))));
        QApplication::clipboard()->setText(QStringLiteral("P\nQ\nR\n"));
        e.window.grid().goTo(2, RouteTable::NameColumn);
        e.dialogs.answers = {Dialogs::Answer(answer)};
        for (QAction *a : e.window.findChildren<QAction *>())
            if (a->text().startsWith(QStringLiteral("貼り付け")))
                a->trigger();
        QCOMPARE(e.dialogs.messages.size(), 1);
        QVERIFY(e.dialogs.messages[0].prompt.contains(QStringLiteral("2 つ追加")));
        QStringList names;
        for (const RouteTable::Stop &s : e.window.table().stops())
            names << s.name;
        QTEST(names, "names");
        // One undo step gives the route back.
        e.window.table().undoStack().undo();
        QCOMPARE(e.window.table().rowCount(), 3);
        QCOMPARE(e.window.table().stops()[2].name, QStringLiteral("C"));
    }

    // The problems of the grid are its own: a cleared row is one empty
    // stop, the new route names no "stops 1 to 0", an inserted stop warns
    // of no ticket as never issued, and the faulty cell is marked.
    void problemsOfTheGrid()
    {
        Editor e;
        QCOMPARE(problems(e), (QStringList{QStringLiteral("1:1 stop 1 has no name: column 1 of its line holds the stop's name"),
                                           QStringLiteral("2:1 an empty cell: the fare from stop 1 to stop 2 is taken as 0"),
                                           QStringLiteral("2:2 stop 2 has no name: column 2 of its line, after the fare from stop 1, holds the stop's name")}));
        WholeFile::Replace(e.path(QStringLiteral("7.hy3")), Hy3Format::Write(FareTriangle::rows(
                                                              {{"A", 1, {}}, {"B", 2, {170}}, {"C", 3, {190, 170}}, {"D", 4, {210, 190, 170}}})));
        QVERIFY(e.window.open(e.path(QStringLiteral("7.hy3"))));
        RouteTable &t = e.window.table();
        t.undoStack().beginMacro(QStringLiteral("clear"));
        for (int c = 0; c < RouteTable::FirstFareColumn + 1; ++c)
            t.setData(t.index(1, c), QString(), Qt::EditRole);
        t.undoStack().endMacro();
        QCOMPARE(problems(e), (QStringList{QStringLiteral("2:2 stop 2 is empty: give its name, or remove the stop")}));
        t.undoStack().undo();
        t.insertStop(1);
        QVERIFY2(!problems(e).join(u'\n').contains(QStringLiteral("never issued")), qPrintable(problems(e).join(u'\n')));
        t.undoStack().undo();
        t.setData(t.index(2, RouteTable::FirstFareColumn), QStringLiteral("210円"), Qt::EditRole);
        QCOMPARE(t.data(t.index(2, RouteTable::FirstFareColumn), Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 200, 200));
        QVERIFY(t.data(t.index(2, RouteTable::FirstFareColumn), Qt::ToolTipRole).toString().contains(QStringLiteral("停留所 3、1から")));
        QCOMPARE(t.data(t.index(1, RouteTable::FirstFareColumn), Qt::BackgroundRole), QVariant());
    }

    // A table imported from a CSV is a new route: Ctrl+S does not write it
    // over the file that was open.
    void importedTableHasNoPath()
    {
        Editor e;
        WholeFile::Replace(e.path(QStringLiteral("7.hy3")), threeStops());
        QVERIFY(e.window.open(e.path(QStringLiteral("7.hy3"))));
        WholeFile::Replace(e.path(QStringLiteral("t.csv")), "X\n170,Y\n");
        QTimer::singleShot(0, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->accept();
        });
        e.window.importCsv(e.path(QStringLiteral("t.csv")));
        QCOMPARE(e.window.table().stops()[0].name, QStringLiteral("X"));
        QVERIFY(!e.window.windowTitle().contains(QStringLiteral("7.hy3")));
        QCOMPARE(WholeFile::Read(e.path(QStringLiteral("7.hy3")), 1 << 20), threeStops());
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_RouteEditor editor;
    tst_RouteEditorAsSpreadsheet spreadsheet;
    return QTest::qExec(&editor, argc, argv) | QTest::qExec(&spreadsheet, argc, argv);
}
#include "tst_RouteEditor.moc"
