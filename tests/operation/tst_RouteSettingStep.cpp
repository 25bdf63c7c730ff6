// The route-setting step on its own: what it takes over and the result it
// returns, with no console and no message box.
#include "app/ConsoleInput.h"
#include "app/Hy3Bytes.h"

#include "operation/DataIo.h"
#include "operation/RouteSetting.h"
#include "platform/RunTimeError.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Hy3Bytes;

class tst_RouteSettingStep : public QObject
{
    Q_OBJECT

private slots:
    void takesTheRoute_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("routeNumber");
        QTest::addColumn<int>("sectionNo");

        QTest::newRow("plain") << QStringLiteral("12") << QStringLiteral("3") << QStringLiteral("12") << 3;
        QTest::newRow("leading zeros") << QStringLiteral("00012") << QStringLiteral("003") << QStringLiteral("12") << 3;
        QTest::newRow("no section") << QStringLiteral("12") << QString() << QStringLiteral("12") << 1;
        QTest::newRow("section 0") << QStringLiteral("12") << QStringLiteral("0") << QStringLiteral("12") << 1;
    }

    void takesTheRoute()
    {
        QFETCH(QString, route);
        QFETCH(QString, section);
        QFETCH(QString, routeNumber);
        QFETCH(int, sectionNo);
        QTemporaryDir folder;
        ConsoleInput::writeRoute(folder.path(), QStringLiteral("12"), numbered(10));
        DataIo data;
        const RouteSetting::Result r = RouteSetting::Take(data, folder.path(), route, section);
        QVERIFY(r.taken());
        QCOMPARE(r.message, QString());
        QCOMPARE(r.errorNumber, 0);
        QCOMPARE(r.routeNumber, routeNumber);
        QCOMPARE(data.RouteText(), route);
        QCOMPARE(int(data.SectionNo()), sectionNo);
        QCOMPARE(int(data.FareRowCount()), 10);
        QCOMPARE(int(data.FarePosition()), sectionNo - 1);
        QCOMPARE(data.FareTable(2).StopName, QStringLiteral("停留所2"));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("errorNumber");

        QByteArray zero;
        put16(zero, 0);
        QTest::newRow("no file") << QByteArray() << false << QStringLiteral("1")
                                 << QStringLiteral("指定した系統のデータがありません...") << int(RunTimeError::FileNotFound);
        QTest::newRow("no rows") << zero << true << QStringLiteral("1")
                                 << QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...") << 0;
        QTest::newRow("section beyond the rows")
            << numbered(10) << true << QStringLiteral("10")
            << QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.") << 0;
        QTest::newRow("fewer rows than announced") << numbered(12, QStringLiteral("新"), 11) << true << QStringLiteral("1")
                                                   << RunTimeError::describe(RunTimeError::InputPastEnd)
                                                   << int(RunTimeError::InputPastEnd);
    }

    void refusals()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, present);
        QFETCH(QString, section);
        QFETCH(QString, message);
        QFETCH(int, errorNumber);
        QTemporaryDir folder;
        ConsoleInput::writeRoute(folder.path(), QStringLiteral("5"), numbered(8, QStringLiteral("旧")));
        if (present)
            ConsoleInput::writeRoute(folder.path(), QStringLiteral("7"), file);
        DataIo data;
        QVERIFY(RouteSetting::Take(data, folder.path(), QStringLiteral("5"), QStringLiteral("2")).taken());

        const RouteSetting::Result r = RouteSetting::Take(data, folder.path(), QStringLiteral("7"), section);
        QVERIFY(!r.taken());
        QCOMPARE(r.message, message);
        QCOMPARE(r.errorNumber, errorNumber);
        // The route taken before stays whole.
        QCOMPARE(data.RouteText(), QStringLiteral("5"));
        QCOMPARE(int(data.SectionNo()), 2);
        QCOMPARE(int(data.FareRowCount()), 8);
        QCOMPARE(int(data.FarePosition()), 1);
        QCOMPARE(data.FareTable(3).StopName, QStringLiteral("旧3"));
    }

    // An empty fare folder reads the bare file name in the current folder.
    void emptyFolderIsTheCurrentFolder()
    {
        QTemporaryDir folder;
        ConsoleInput::writeRoute(folder.path(), QStringLiteral("3"), numbered(4));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        DataIo data;
        const RouteSetting::Result r = RouteSetting::Take(data, QString(), QStringLiteral("3"), QStringLiteral("1"));
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(r.taken());
        QCOMPARE(int(data.FareRowCount()), 4);
    }
};

QTEST_MAIN(tst_RouteSettingStep)
#include "tst_RouteSettingStep.moc"
