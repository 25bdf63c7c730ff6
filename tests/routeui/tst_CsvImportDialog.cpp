// The CSV import dialog as a user reads it: a file that cannot be read is
// named at its line and column in Japanese, and a table laid out otherwise
// than a fare table is told in the preview's list of problems, at the stop
// and the column of the preview, as the route editor tells it.
#include "routeui/CsvImportDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

QString status(CsvImportDialog &d)
{
    return d.findChild<QLabel *>(QStringLiteral("status"))->text();
}

bool canImport(CsvImportDialog &d)
{
    return d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
}

}

class tst_CsvImportDialog : public QObject
{
    Q_OBJECT

private slots:
    void readErrorInJapanese_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("status");
        QTest::newRow("a quote not closed") << QByteArray("駅前\n\"市役所,170\n") << QStringLiteral("2 行 1 列: 引用符で始まる項目が閉じていません");
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE\x27\x99", 4)
                                << QStringLiteral("1 行 1 列: UTF-16 のテキストです。表は UTF-8 か CP932 の CSV で保存してください");
    }

    void readErrorInJapanese()
    {
        QFETCH(QByteArray, csv);
        CsvImportDialog d(csv);
        QTEST(status(d), "status");
        QVERIFY(!canImport(d));
        QCOMPARE(d.problems().count(), 0);
    }

    void layoutHints_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("first");  // the start of the first problem listed

        QTest::newRow("names down the left side") << QByteArray("駅前\n市役所,180\n中央公園,210,170\n")
            << QStringLiteral("エラー 停留所 2、1から: 停留所名が左端に並んでいます (早見表の形)。\"市役所\" が運賃の行の先頭にあります。");
        QTest::newRow("fares both ways") << QByteArray(",駅前,市役所,中央公園\n駅前,0,180,210\n市役所,180,0,170\n中央公園,210,170,0\n")
            << QStringLiteral("エラー 停留所 2、整理券: 2 行目からどの行も 4 セルあります。上りと下りの両方向の運賃表のようです。");
        QTest::newRow("a note under the table") << QByteArray("駅前\n180,市役所\n210,170,中央公園\n※小児は半額\n")
            << QStringLiteral("エラー 停留所 4、1から: 表の下に \"※小児は半額\" だけがあります。停留所 4 の行ではなく注記のようです。");
        QTest::newRow("1,200 unquoted") << QByteArray("駅前\n180,市役所\n1,200,170,中央公園\n")
            << QStringLiteral("エラー 停留所 3、1から: 1 と 200 は、コンマで分かれた一つの運賃 1,200 のようです。");
        QTest::newRow("a name of two lines, after a title") << QByteArray("運賃表\n駅前\n180,\"市役\n所\"\n")
            << QStringLiteral("エラー 停留所 2、停留所名: 停留所 2 の名前 \"市役\\n所\" に改行があります (2 行のセル)。");
    }

    void layoutHints()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, first);
        CsvImportDialog d(csv);
        QVERIFY(d.problems().count() > 0);
        const QString listed = d.problems().item(0)->text();
        QVERIFY2(listed.startsWith(first), qPrintable(listed));
        QVERIFY2(status(d).contains(QStringLiteral("エラー 1 件")), qPrintable(status(d)));
    }

    // The problems follow the header lines chosen: the stops renumbered.
    void problemsFollowTheHeaderLines()
    {
        CsvImportDialog d(QByteArray("運賃表\n駅前\n180,市役所\n1,200,170,中央公園\n"));
        QCOMPARE(d.headerLines().value(), 1);
        QVERIFY(d.problems().item(0)->text().startsWith(QStringLiteral("エラー 停留所 3、1から: 1 と 200 は")));
        // The title read as stop 1: the stop after it has a line too short.
        d.headerLines().setValue(0);
        QCOMPARE(d.problems().item(0)->text(),
                 QStringLiteral("エラー 停留所 2、1から: 行が 1 列目で終わっていますが、停留所 2 の名前は 停留所 1 からの運賃 の後の 2 列目に入ります"));
    }
};

QTEST_MAIN(tst_CsvImportDialog)
#include "tst_CsvImportDialog.moc"
