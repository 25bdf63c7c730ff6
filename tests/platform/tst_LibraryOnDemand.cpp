// A library loaded on its first use: one that is there loads once and gives
// its functions, one that is not says so every time it is asked.
#include "platform/LibraryOnDemand.h"

#include <QtTest>
#include <zlib.h>

class tst_LibraryOnDemand : public QObject
{
    Q_OBJECT
private slots:
    void presentLibraryGivesItsFunctions();
    void missingLibraryIsNotLoaded();
};

void tst_LibraryOnDemand::presentLibraryGivesItsFunctions()
{
    LibraryOnDemand zlib("libz.so.1");
    QVERIFY(zlib.Load());
    QVERIFY(zlib.Load());
    const auto version = reinterpret_cast<decltype(&zlibVersion)>(zlib.Function("zlibVersion"));
    QVERIFY(version);
    QCOMPARE(QByteArray(version()), QByteArray(zlibVersion()));
}

void tst_LibraryOnDemand::missingLibraryIsNotLoaded()
{
    LibraryOnDemand none("libfernoa-none-such.so.0");
    QVERIFY(!none.Load());
    QVERIFY(!none.Load());
    QCOMPARE(none.FileName(), "libfernoa-none-such.so.0");
}

QTEST_MAIN(tst_LibraryOnDemand)
#include "tst_LibraryOnDemand.moc"
