// The browser remote's settings in fernoa4.ini: off, 127.0.0.1 and 50080
// unless the file says otherwise, values that are not what they should be
// taken as the defaults; the token made from the random source, kept as
// written; the dialog's choices, the network only when chosen; the pairing
// link's QR code read back by a real reader.
#include "platform/AdditionsFile.h"
#include "remote/WebRemoteDialog.h"
#include "remote/WebRemoteSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class tst_WebRemoteSettings : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void writtenAndReadBack();
    void tokensAreRandom();
    void dialogChoosesTheNetworkOnlyWhenAsked();
    void qrCodeReadsAsThePairingLink();
};

void tst_WebRemoteSettings::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("token");
    const QByteArray token = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_AbCd";
    QTest::newRow("no file") << QByteArray() << false << QStringLiteral("127.0.0.1") << 50080 << QByteArray();
    QTest::newRow("other groups") << QByteArray("[PanelZoom]\nZoom=2\n") << false << QStringLiteral("127.0.0.1") << 50080 << QByteArray();
    QTest::newRow("all given") << "[WebRemote]\nEnabled=true\nAddress=192.168.1.20\nPort=8080\nToken=" + token + "\n" << true
                               << QStringLiteral("192.168.1.20") << 8080 << token;
    QTest::newRow("every address") << QByteArray("[WebRemote]\nEnabled=true\nAddress=0.0.0.0\n") << true << QStringLiteral("127.0.0.1")
                                   << 50080 << QByteArray();
    // Written short or in hexadecimal: kept in the usual form.
    QTest::newRow("short address") << QByteArray("[WebRemote]\nAddress=10.1.2\n") << false << QStringLiteral("10.1.0.2")
                                   << 50080 << QByteArray();
    QTest::newRow("hexadecimal address") << QByteArray("[WebRemote]\nAddress=0xc0.168.1.0x14\n") << false
                                         << QStringLiteral("192.168.1.20") << 50080 << QByteArray();
    QTest::newRow("part too large") << QByteArray("[WebRemote]\nAddress=192.168.1.256\n") << false << QStringLiteral("127.0.0.1")
                                    << 50080 << QByteArray();
    QTest::newRow("broadcast") << QByteArray("[WebRemote]\nAddress=255.255.255.255\n") << false << QStringLiteral("127.0.0.1")
                               << 50080 << QByteArray();
    QTest::newRow("a name") << QByteArray("[WebRemote]\nAddress=example.org\n") << false << QStringLiteral("127.0.0.1") << 50080
                            << QByteArray();
    QTest::newRow("port too large") << QByteArray("[WebRemote]\nPort=70000\n") << false << QStringLiteral("127.0.0.1") << 50080
                                    << QByteArray();
    QTest::newRow("enabled is not true") << QByteArray("[WebRemote]\nEnabled=yes\n") << false << QStringLiteral("127.0.0.1")
                                         << 50080 << QByteArray();
    QTest::newRow("token too short") << QByteArray("[WebRemote]\nToken=abc\n") << false << QStringLiteral("127.0.0.1") << 50080
                                     << QByteArray();
    QTest::newRow("token with a cookie's marks") << "[WebRemote]\nToken=\"" + token + ";x=1\"\n" << false
                                                 << QStringLiteral("127.0.0.1") << 50080 << QByteArray();
}

void tst_WebRemoteSettings::read()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, enabled);
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QByteArray, token);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fernoa4.ini"));
    if (!file.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    const AdditionsFile additions(path);
    const WebRemoteSettings s = WebRemoteSettings::Load(additions);
    QCOMPARE(s.enabled, enabled);
    QCOMPARE(s.address, address);
    QCOMPARE(int(s.port), port);
    QCOMPARE(s.token, token);
}

void tst_WebRemoteSettings::writtenAndReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fernoa4.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[PanelZoom]\nZoom=2\n");
    f.close();
    AdditionsFile additions(path);
    WebRemoteSettings s;
    s.enabled = true;
    s.address = QStringLiteral("10.0.0.5");
    s.port = 50123;
    s.token = WebRemoteSettings::NewToken();
    s.Save(additions);
    const WebRemoteSettings back = WebRemoteSettings::Load(additions);
    QCOMPARE(back.enabled, true);
    QCOMPARE(back.address, s.address);
    QCOMPARE(back.port, s.port);
    QCOMPARE(back.token, s.token);
    QCOMPARE(additions.Values(QStringLiteral("PanelZoom")).value(QStringLiteral("Zoom")).toInt(), 2);
    QCOMPARE(s.PairingLink(), QStringLiteral("http://10.0.0.5:50123/?token=") + QString::fromLatin1(s.token));
}

void tst_WebRemoteSettings::tokensAreRandom()
{
    QSet<QByteArray> tokens;
    for (int i = 0; i < 100; ++i) {
        const QByteArray t = WebRemoteSettings::NewToken();
        QCOMPARE(t.size(), 43);  // 256 bits
        QVERIFY(QByteArray::fromBase64(t, QByteArray::Base64UrlEncoding).size() == 32);
        tokens.insert(t);
    }
    QCOMPARE(tokens.size(), 100);
}

void tst_WebRemoteSettings::dialogChoosesTheNetworkOnlyWhenAsked()
{
    WebRemoteSettings was;
    WebRemoteDialog dialog(nullptr, was, {QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.5")});
    WebRemoteSettings s = dialog.Settings();
    QCOMPARE(s.enabled, false);
    QCOMPARE(s.address, QStringLiteral("127.0.0.1"));
    QCOMPARE(s.token.size(), 43);  // made at first use
    dialog.findChildren<QCheckBox *>().first()->setChecked(true);
    QCOMPARE(dialog.Settings().address, QStringLiteral("127.0.0.1"));
    const QList<QRadioButton *> choices = dialog.findChildren<QRadioButton *>();
    QCOMPARE(choices.size(), 2);
    choices[1]->setChecked(true);
    dialog.findChild<QComboBox *>()->setCurrentIndex(1);
    s = dialog.Settings();
    QCOMPARE(s.enabled, true);
    QCOMPARE(s.address, QStringLiteral("10.0.0.5"));

    // Without an address on a network there is nothing to choose.
    WebRemoteDialog alone(nullptr, was, {});
    QVERIFY(!alone.findChildren<QRadioButton *>().at(1)->isEnabled());
}

void tst_WebRemoteSettings::qrCodeReadsAsThePairingLink()
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    QVERIFY2(!zbarimg.isEmpty(), "zbarimg (zbar-tools, packages-test.txt) is not installed");
    WebRemoteSettings s;
    s.address = QStringLiteral("192.168.1.20");
    s.token = WebRemoteSettings::NewToken();
    const QImage code = WebRemoteDialog::QrCode(s.PairingLink().toUtf8(), 4);
    QVERIFY(!code.isNull());
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("code.png"));
    QVERIFY(code.save(picture));
    QProcess zbar;
    zbar.start(zbarimg, {QStringLiteral("--quiet"), picture});
    QVERIFY(zbar.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), QStringLiteral("QR-Code:") + s.PairingLink());
}

QTEST_MAIN(tst_WebRemoteSettings)
#include "tst_WebRemoteSettings.moc"
