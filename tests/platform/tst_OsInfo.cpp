// The OS name this machine reports.
#include "platform/OsInfo.h"

#include <QTest>

// Checks that GetOsInfo gives a name that is not empty, is not one fixed Windows name and repeats
// on a second call.
class tst_OsInfo : public QObject
{
    Q_OBJECT

private slots:
    void namesThisSystem()
    {
        const QString name = GetOsInfo();
        QVERIFY(!name.isEmpty());
        QVERIFY(name != QStringLiteral("Windows Vista"));
        QCOMPARE(GetOsInfo(), name);
    }
};

QTEST_MAIN(tst_OsInfo)
#include "tst_OsInfo.moc"
