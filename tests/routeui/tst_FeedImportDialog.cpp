// The feed import dialog: the route number offered is one no route of the
// folders has; a number that has files asks, naming them, before they are
// replaced, and No leaves them. An installed program imports into the
// user's folder.
#include "../routes/FeedFixture.h"

#include "platform/RouteFolders.h"
#include "routeui/FeedImportDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers the next message box with button, noting its text.
void answerNextBox(QMessageBox::StandardButton button, QString &text)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button, &text] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            box->button(button)->click();
            poll->deleteLater();
        }
    });
    poll->start(20);
}

struct Dialog
{
    QTemporaryDir dir;
    QString fares = dir.filePath(QStringLiteral("fares")), broadcast = dir.filePath(QStringLiteral("broadcast"));
    std::unique_ptr<FeedImportDialog> dialog;

    explicit Dialog(const FeedFixture::Files &feed)
    {
        QDir().mkpath(fares);
        QDir().mkpath(broadcast);
        FeedFixture::writeFolder(dir.filePath(QStringLiteral("feed")), feed);
    }
    void open()
    {
        dialog = std::make_unique<FeedImportDialog>(nullptr, fares, broadcast);
        dialog->OpenFeed(dir.filePath(QStringLiteral("feed")));
    }
    QSpinBox &number() { return *dialog->findChild<QSpinBox *>(QStringLiteral("number")); }
    QPushButton &import() { return *dialog->findChild<QPushButton *>(QStringLiteral("import")); }
};

}

class tst_FeedImportDialog : public QObject
{
    Q_OBJECT

private slots:
    void overwriteAsks()
    {
        Dialog d(FeedFixture::twoRoutes());
        QVERIFY(FeedFixture::writeFile(d.fares + QStringLiteral("/1.hy3"), "demo route 1"));
        QVERIFY(FeedFixture::writeFile(d.broadcast + QStringLiteral("/1tp.csv"), "demo tape 1"));
        QVERIFY(FeedFixture::writeFile(d.broadcast + QStringLiteral("/2names.csv"), "names of 2"));
        d.open();
        QCOMPARE(d.number().value(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(d.import().isEnabled(), 10000);

        d.number().setValue(1);
        QString asked;
        answerNextBox(QMessageBox::No, asked);
        d.import().click();
        QVERIFY2(asked.contains(QStringLiteral("系統 1 のファイルがすでにあります")), qPrintable(asked));
        QVERIFY(asked.contains(QStringLiteral("1.hy3")));
        QVERIFY(asked.contains(QStringLiteral("1tp.csv")));
        QVERIFY(!asked.contains(QStringLiteral("1names.csv")));
        QCOMPARE(readAll(d.fares + QStringLiteral("/1.hy3")), QByteArray("demo route 1"));
        QCOMPARE(readAll(d.broadcast + QStringLiteral("/1tp.csv")), QByteArray("demo tape 1"));
        QVERIFY(!QFileInfo::exists(d.broadcast + QStringLiteral("/1names.csv")));

        answerNextBox(QMessageBox::Yes, asked);
        d.import().click();
        QCOMPARE(readAll(d.fares + QStringLiteral("/1.hy3")).left(2), QByteArray("\x05\x00", 2));
        QVERIFY(QFileInfo::exists(d.broadcast + QStringLiteral("/1names.csv")));
    }

    // A free number is imported without a question.
    void freeNumberAsksNothing()
    {
        Dialog d(FeedFixture::twoRoutes());
        d.open();
        QCOMPARE(d.number().value(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(d.import().isEnabled(), 10000);
        d.import().click();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(QFileInfo::exists(d.fares + QStringLiteral("/1.hy3")));
    }

    // A feed that cannot be read is named at its file, line and column, and
    // what is wrong with it said, in Japanese.
    void brokenFeedSaidInJapanese()
    {
        FeedFixture::Files feed = FeedFixture::twoRoutes();
        feed[QStringLiteral("stop_times.txt")].replace("T2,09:10:00,09:10:00,S3,3,", "T2,09:10:00,09:10:00,S3,3x,");
        Dialog d(feed);
        d.open();
        QLabel &status = *d.dialog->findChild<QLabel *>(QStringLiteral("status"));
        QTRY_COMPARE_WITH_TIMEOUT(status.text(), QStringLiteral("読めません: stop_times.txt 9 行 5 列: \"3x\" は整数ではありません"), 10000);
        QVERIFY(!d.import().isEnabled());
    }

    // A feed without fares says so once, in Japanese, before the import.
    void noFaresSaidBeforeImport()
    {
        FeedFixture::Files feed = FeedFixture::twoRoutes();
        feed.remove(QStringLiteral("fare_attributes.txt"));
        Dialog d(feed);
        d.open();
        QTRY_VERIFY_WITH_TIMEOUT(d.import().isEnabled(), 10000);
        const QString status = d.dialog->findChild<QLabel *>(QStringLiteral("status"))->text();
        QVERIFY2(status.contains(QStringLiteral("このデータにはこの路線の運賃がありません")), qPrintable(status));
        const QString warnings = d.dialog->findChild<QPlainTextEdit *>()->toPlainText();
        QCOMPARE(warnings.count(u'\n'), 0);
        QVERIFY(warnings.contains(QStringLiteral("運賃はすべて 0 になります")));
    }

    // Installed, with the demo's folders named (an older first run's
    // settings): the number offered hides no demo route, and the route goes
    // to the user's folder, made for the user alone; the demo is untouched.
    void installedImportGoesToTheUsersFolder()
    {
        Dialog d(FeedFixture::twoRoutes());
        const QString user = d.dir.filePath(QStringLiteral("home/.local/share/fernoa4/routes"));
        RouteFolders::SetInstalled({user, d.fares, d.broadcast});
        const auto uninstall = qScopeGuard([] { RouteFolders::SetInstalled({}); });
        QVERIFY(FeedFixture::writeFile(d.fares + QStringLiteral("/1.hy3"), "demo route 1"));
        d.open();
        QCOMPARE(d.number().value(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(d.import().isEnabled(), 10000);
        d.import().click();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        for (const char *file : {"2.hy3", "2tp.csv", "2names.csv", "readings.csv"})
            QVERIFY2(QFileInfo::exists(user + u'/' + QLatin1String(file)), file);
        QCOMPARE(QFile::permissions(user) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(QDir(d.fares).entryList(QDir::Files), QStringList{QStringLiteral("1.hy3")});
        QCOMPARE(QDir(d.broadcast).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(tst_FeedImportDialog)
#include "tst_FeedImportDialog.moc"
