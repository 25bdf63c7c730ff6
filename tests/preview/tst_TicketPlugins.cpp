// The plug-in bridge: a plug-in read once while its file stays the same and
// again when it changes, unusable paths answered with 0 and no drawing, the
// remarks and companies handed over, and the nine drawing arguments
// reaching the ticket.
#include "PluginFixtures.h"
#include "platform/Cp932.h"
#include "preview/TicketDrawing.h"
#include "preview/TicketPlugins.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace PluginFixtures;

namespace {

// Checks that TicketPlugins remembers what it read from a plug-in file and passes it on through
// its NR4_ calls. Each test calls the bridge with a path, to a sample or to a file written into a
// shared temporary folder, and looks at the returned record, the filled widgets, the pixels or the
// count in reads(). File times are set by hand, so that a change can be told by time or by size
// alone without waiting for the clock. Tests that write files use names of their own and so do not
// disturb each other.
void setModified(const QString &path, const QDateTime &when)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

QImage blank(int w = 250, int h = 118)
{
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage has undefined pixels; whole images are compared below, so they must start out
    // equal.
    image.fill(Qt::white);
    return image;
}

}

class tst_TicketPlugins : public QObject
{
    Q_OBJECT
private slots:
    void readOnceWhileTheFileStays();
    void readAgainWhenTheFileChanges();
    void unusablePaths_data();
    void unusablePaths();
    void refusedFileUsableOnceMended();
    void remarksAndCompanies();
    void drawingArgumentsReachTheTicket();

private:
    // Lives as long as the test object and removes its files with it, so rows made in a data
    // function still find theirs when the test runs.
    QTemporaryDir m_dir;
};

void tst_TicketPlugins::readOnceWhileTheFileStays()
{
    QString path = write(m_dir.path(), QStringLiteral("once.4SP"), sampleBytes(QStringLiteral("two-barcodes")));
    TicketPlugins plugins;
    QImage image = blank();
    // Both calls go through the same stored plug-in: a hundred calls must lead to one read.
    for (int i = 0; i < 50; ++i) {
        PlgInfo info;
        QCOMPARE(plugins.NR4_GetPlgInfo(path, info), 1);
        QByteArray stop("A"), date("04-01-2026");
        plugins.NR4_DrawSeiriken(path, image, stop, date, "08:00:00", 12, 3, 3, -1);
    }
    QCOMPARE(plugins.reads(), 1);
}

void tst_TicketPlugins::readAgainWhenTheFileChanges()
{
    // An hour back, so that the time set here and the one a second later both differ from the time
    // a fresh write leaves.
    const QDateTime then = QDateTime::currentDateTime().addSecs(-3600);
    QString path = write(m_dir.path(), QStringLiteral("changes.4SP"), sampleBytes(QStringLiteral("plain")));
    setModified(path, then);
    TicketPlugins plugins;
    PlgInfo info;
    QCOMPARE(plugins.NR4_GetPlgInfo(path, info), 1);
    QCOMPARE(info.PreviewWidth, 220);

    // Same size, later time.
    QByteArray wider = sampleBytes(QStringLiteral("plain"));
    // 220 and 221 have the same number of digits, so the file size stays equal and only the time
    // gives the change away.
    wider.replace("\"previewWidth\": 220", "\"previewWidth\": 221");
    write(m_dir.path(), QStringLiteral("changes.4SP"), wider);
    // Has to follow the write, which sets the time to now.
    setModified(path, then.addSecs(1));
    QCOMPARE(plugins.NR4_GetPlgInfo(path, info), 1);
    QCOMPARE(info.PreviewWidth, 221);
    QCOMPARE(plugins.reads(), 2);

    // Same time, another size.
    wider.replace("\"previewWidth\": 221", "\"previewWidth\": 230");
    // 230 is again as long as 221; the added line break makes the file one byte longer without
    // changing its JSON.
    write(m_dir.path(), QStringLiteral("changes.4SP"), wider + "\n");
    setModified(path, then.addSecs(1));
    QCOMPARE(plugins.NR4_GetPlgInfo(path, info), 1);
    QCOMPARE(info.PreviewWidth, 230);
    QCOMPARE(plugins.reads(), 3);
}

void tst_TicketPlugins::unusablePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << QString();
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("none.4SP"));
    QTest::newRow("a folder") << m_dir.path();
    // The file is written while the table is built, so it exists before the first row runs.
    QTest::newRow("not a plug-in") << write(m_dir.path(), QStringLiteral("text.4SP"), "整理券");
    // White space before JSON is allowed, so this would be a usable plug-in if it were not for its
    // size.
    QTest::newRow("too large") << write(m_dir.path(), QStringLiteral("large.4SP"),
                                        QByteArray(TicketPlugin::MaxFileSize + 10, ' ')
                                            + sampleBytes(QStringLiteral("plain")));
}

void tst_TicketPlugins::unusablePaths()
{
    QFETCH(QString, path);
    TicketPlugins plugins;
    PlgInfo info;
    // A value that is neither the default of a fresh record nor one from a file shows whether a
    // failed call leaves the record alone.
    info.PreviewWidth = 77;
    const QString given = path;
    QCOMPARE(plugins.NR4_GetPlgInfo(path, info), 0);
    QCOMPARE(path, given);
    QCOMPARE(info.PreviewWidth, 77);

    QPlainTextEdit box(QStringLiteral("before"));
    plugins.NR4_SetPlgComment(path, &box);
    QCOMPARE(box.toPlainText(), QStringLiteral("before"));
    QComboBox list;
    plugins.NR4_SetCorpAddList(path, &list);
    QCOMPARE(list.count(), 0);

    QImage image = blank();
    QByteArray stop("A"), date("04-01-2026");
    plugins.NR4_DrawSeiriken(path, image, stop, date, "08:00:00", 1, 1, 1, -1);
    // Compared with a fresh image, so even a single drawn pixel would fail the test.
    QCOMPARE(image, blank());
}

void tst_TicketPlugins::refusedFileUsableOnceMended()
{
    QString path = write(m_dir.path(), QStringLiteral("mended.4SP"), "{");
    // The time is set back so that the mended file differs in time as well as in size.
    setModified(path, QDateTime::currentDateTime().addSecs(-60));
    TicketPlugins plugins;
    PlgInfo info;
    QCOMPARE(plugins.NR4_GetPlgInfo(path, info), 0);
    write(m_dir.path(), QStringLiteral("mended.4SP"), sampleBytes(QStringLiteral("plain")));
    // A refusal is not kept for good: the same object reads the path again once the file has
    // changed.
    QCOMPARE(plugins.NR4_GetPlgInfo(path, info), 1);
}

void tst_TicketPlugins::remarksAndCompanies()
{
    QString path = samplePath(QStringLiteral("two-barcodes"));
    TicketPlugins plugins;
    QPlainTextEdit box(QStringLiteral("old remarks"));
    plugins.NR4_SetPlgComment(path, &box);
    QVERIFY(box.toPlainText().startsWith(QStringLiteral("バーコード付き整理券発行機です。\n上段のITF")));
    QComboBox list;
    // The first item added to an empty QComboBox becomes the current one, and that choice must
    // survive the names added after it.
    list.addItem(QStringLiteral("already there"));
    plugins.NR4_SetCorpAddList(path, &list);
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.itemText(0), QStringLiteral("already there"));
    QCOMPARE(list.itemText(1), QStringLiteral("みなと交通"));
    QCOMPARE(list.itemText(2), QStringLiteral("さくら観光バス"));
    QCOMPARE(list.currentIndex(), 0);

    // Names added to an empty list leave none selected.
    QComboBox empty;
    plugins.NR4_SetCorpAddList(path, &empty);
    QCOMPARE(empty.count(), 2);
    // Qt would select the first name by itself, so -1 means that the bridge undoes this.
    QCOMPARE(empty.currentIndex(), -1);
}

void tst_TicketPlugins::drawingArgumentsReachTheTicket()
{
    QString path = samplePath(QStringLiteral("two-barcodes"));
    TicketPlugins plugins;
    const QString name = QStringLiteral("市民病院前");
    // The bridge gets the stop as CP932 bytes and the date as year/month/day, while the direct
    // drawing below gets a QString and 04-01-2026. Equal images thus prove both conversions.
    QByteArray stop = Cp932::encode(name).value(), date("2026/04/01");
    QImage viaBridge = blank();
    plugins.NR4_DrawSeiriken(path, viaBridge, stop, date, "08:15:30", 12, 7, 3, 1);
    QCOMPARE(stop, Cp932::encode(name).value());

    QImage direct = blank();
    QPainter p(&direct);
    TicketDrawing::Draw(*plugins.plugin(path), p, {name, QStringLiteral("04-01-2026"), QStringLiteral("08:15:30"), 12, 7, 3, 1});
    // Painting must be finished before the image is compared.
    p.end();
    QCOMPARE(viaBridge, direct);

    // Every argument shows: another ticket number, row, company, time or
    // route gives another ticket.
    const std::array<std::tuple<int32_t, int16_t, int16_t, int16_t, QByteArray>, 5> others{{
        {12, 8, 3, 1, "08:15:30"}, {12, 7, 4, 1, "08:15:30"}, {12, 7, 3, 0, "08:15:30"},
        {12, 7, 3, 1, "09:15:30"}, {13, 7, 3, 1, "08:15:30"}}};
    // The base call is route 12, ticket 7, row 3, company 1 at 08:15:30, and each tuple differs
    // from it in one place. An argument that was dropped or swapped on the way would leave an
    // image equal to the first.
    for (const auto &[route, ticket, row, company, time] : others) {
        QImage other = blank();
        plugins.NR4_DrawSeiriken(path, other, stop, date, time, route, ticket, row, company);
        QVERIFY(other != viaBridge);
    }
}

// The tests create widgets, which need the QApplication this macro sets up.
QTEST_MAIN(tst_TicketPlugins)
#include "tst_TicketPlugins.moc"
