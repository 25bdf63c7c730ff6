// The barcodes of the two-barcode sample plug-in as a reader sees them:
// each ticket printed as the console shows it (black around the pane),
// read back by zbar, carries the data its layout describes.
#include "PluginFixtures.h"
#include "platform/Cp932.h"
#include "preview/TicketPlugins.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class tst_SampleBarcodes : public QObject
{
    Q_OBJECT
private slots:
    void readBack_data();
    void readBack();
};

void tst_SampleBarcodes::readBack_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("ticket");
    QTest::addColumn<int>("company");
    QTest::addColumn<QStringList>("symbols");  // as zbar names them, sorted
    // ITF: the line number and the round-trip flag (4 digits), the stop
    // (3), the ticket (3); Code 128: "T", the ticket (3), the stop (3).
    QTest::newRow("route 12, stop 3") << 12 << 3 << 3 << 0
                                      << QStringList{QStringLiteral("CODE-128:T003003"), QStringLiteral("I2/5:0061003003")};
    QTest::newRow("route 1, first stop") << 1 << 1 << 1 << 1
                                         << QStringList{QStringLiteral("CODE-128:T001001"), QStringLiteral("I2/5:0010001001")};
    QTest::newRow("highest route and stop") << 999 << 300 << 150 << -1
                                            << QStringList{QStringLiteral("CODE-128:T150300"), QStringLiteral("I2/5:5000300150")};
}

void tst_SampleBarcodes::readBack()
{
    QFETCH(int, route);
    QFETCH(int, stop);
    QFETCH(int, ticket);
    QFETCH(int, company);
    QFETCH(QStringList, symbols);
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    QVERIFY2(!zbarimg.isEmpty(), "zbarimg (zbar-tools, packages-test.txt) is not installed");

    TicketPlugins plugins;
    QString path = PluginFixtures::samplePath(QStringLiteral("two-barcodes"));
    PlgInfo info;
    QCOMPARE(plugins.NR4_GetPlgInfo(path, info), 1);
    QImage pane(info.PreviewWidth, info.PreviewHeight, QImage::Format_RGB32);
    pane.fill(Qt::white);
    QByteArray name = Cp932::encode(QStringLiteral("市民病院前")).value(), date("04-01-2026");
    plugins.NR4_DrawSeiriken(path, pane, name, date, "08:15:30", route, int16_t(ticket), int16_t(stop), int16_t(company));

    // Black all around, as the console shows the pane.
    QImage shown(pane.width() + 40, pane.height() + 40, QImage::Format_RGB32);
    shown.fill(Qt::black);
    QPainter(&shown).drawImage(20, 20, pane);
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("ticket.png"));
    QVERIFY(shown.save(picture));

    QProcess zbar;
    zbar.start(zbarimg, {QStringLiteral("--quiet"), picture});
    QVERIFY(zbar.waitForFinished(30000));
    QStringList read = QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    read.sort();
    QCOMPARE(read, symbols);
}

QTEST_MAIN(tst_SampleBarcodes)
#include "tst_SampleBarcodes.moc"
