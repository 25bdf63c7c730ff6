// The console's backlight buttons: panel picture and ticket-number colour.
#include "ConsoleFixture.h"

#include "preview/BuiltInPanel.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

namespace {

// A plain one-colour picture of 40 by 30. It is far smaller than the built-in panel of 522 by 237,
// so the two can't be mistaken for each other in a comparison.
QImage solid(const QColor &c)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Reads the colour back from the palette of label k, the place where a colour change has to arrive
// to be seen on the panel.
QColor labelColour(const Form1 &panel, int k)
{
    return panel.lblSeiriNum[size_t(k)]->palette().color(QPalette::WindowText);
}

}

class tst_Backlight : public QObject
{
    Q_OBJECT

private slots:
    // Each setting n must bring its own picture and its own ticket-number colour, with no message
    // shown.
    void automaticShowsBuiltInPictures()
    {
        ConsoleFixture f;
        // The built-in pictures are replaced by three that differ from each other, so a wrong
        // index shows up in the comparison.
        f.panel.imgRes = {solid(Qt::red), solid(Qt::green), solid(Qt::blue)};
        f.options.TicketNumberColorOff = Units::rgb(1, 1, 1);
        f.options.TicketNumberColorOn1 = Units::rgb(2, 2, 2);
        f.options.TicketNumberColorOn2 = Units::rgb(3, 3, 3);
        // OFF comes last because it is the button checked at start; after 2 its click is a real
        // change. The colours follow n + 1: setting 2 must give (3, 3, 3).
        for (int n : {1, 2, 0}) {
            f.click(f.console.Option4[size_t(n)]);
            QCOMPARE(f.console.BacklightIndex(), n);
            QCOMPARE(f.panel.Picture(), f.panel.imgRes[size_t(n)]);
            QCOMPARE(labelColour(f.panel, 16), QColor(n + 1, n + 1, n + 1));
        }
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // With each setting choosing its own source, a picture file named for setting 1 must not spill
    // over to OFF.
    void userPictureReadFromFile()
    {
        ConsoleFixture f;
        // The file name lies outside ASCII, so the path must reach the loader without loss.
        const QString path = f.folder.filePath(QStringLiteral("夜.bmp"));
        QVERIFY(solid(QColor(10, 20, 30)).save(path, "BMP"));
        f.options.PanelAssignMode = OptionStore::PanelAssignEach;
        f.options.PanelOn1ImageSource = OptionStore::ImageUser;
        f.options.PanelOn1ImageFile = path;
        f.console.Option4_Click(1);
        // BMP keeps colours exactly, so the pixel can be compared without tolerance.
        QCOMPARE(f.panel.Picture().pixel(5, 5), qRgb(10, 20, 30));
        // Built-in for OFF, as its own choice says.
        f.console.Option4_Click(0);
        QCOMPARE(f.panel.Picture(), f.panel.imgRes[0]);
    }

    // A picture file that does not exist is passed over silently. The colour must still change, so
    // it can't depend on the picture having loaded.
    void missingUserPictureKeepsPictureChangesColour()
    {
        ConsoleFixture f;
        f.options.PanelAssignMode = OptionStore::PanelAssignEach;
        f.options.PanelOn1ImageSource = OptionStore::ImageUser;
        f.options.PanelOn1ImageFile = f.folder.filePath(QStringLiteral("none.bmp"));
        f.options.TicketNumberColorOn1 = Units::rgb(200, 0, 0);
        // A QImage copy shares its pixels until one side is written to, so this keeps the old
        // picture whatever the panel shows next.
        const QImage before = f.panel.Picture();
        f.console.Option4_Click(1);
        QCOMPARE(f.panel.Picture(), before);
        QCOMPARE(labelColour(f.panel, 1), QColor(200, 0, 0));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Unlike a missing file, one that exists but can't be decoded is reported. The old picture
    // stays and the colour changes all the same.
    void invalidPictureShowsError481()
    {
        ConsoleFixture f;
        const QString path = f.folder.filePath(QStringLiteral("text.bmp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a picture\n");
        // Closing writes the buffered text out, so the loader meets the full content and not an
        // empty file.
        file.close();
        f.options.PanelAssignMode = OptionStore::PanelAssignEach;
        f.options.PanelOn2ImageSource = OptionStore::ImageUser;
        f.options.PanelOn2ImageFile = path;
        f.options.TicketNumberColorOn2 = Units::rgb(0, 0, 250);
        const QImage before = f.panel.Picture();
        f.console.Option4_Click(2);
        // The count is checked first: a failed comparison leaves the test, so messages[0] is not
        // read from an empty list.
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].prompt,
                 QStringLiteral("エラーです。\r\n\r\nエラーコード：481\u3000指定した画像の内容が不正です。この部分では扱えません。"));
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("エラー"));
        QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(f.panel.Picture(), before);
        QCOMPARE(labelColour(f.panel, 1), QColor(0, 0, 250));
    }

    // A BMP with fewer pixel bytes than its headers announce is refused as a
    // picture that cannot be loaded, however little is missing; the same
    // pictures whole are shown.
    void cutPictureShowsError481_data()
    {
        QTest::addColumn<QImage>("picture");
        // A positive cut is the number of bytes taken off the end and 0 leaves the file whole. The
        // negative values are marks: -1 keeps the headers only, -2 keeps half of the pixel bytes.
        QTest::addColumn<int>("cut");
        QImage rgb = solid(QColor(10, 20, 30));
        QImage palette = rgb.convertToFormat(QImage::Format_Indexed8);
        QImage alpha(33, 17, QImage::Format_ARGB32);
        // The fill is opaque, so pixel() gives the same value whether or not the alpha channel
        // survives the trip through the file.
        alpha.fill(QColor(1, 2, 3));
        for (const auto &[name, picture] : {std::pair{"24-bit", rgb}, {"8-bit palette", palette}, {"32-bit", alpha}}) {
            QTest::addRow("%s whole", name) << picture << 0;
            QTest::addRow("%s without its last byte", name) << picture << 1;
            QTest::addRow("%s cut to half", name) << picture << -2;
        }
        QTest::newRow("headers only") << rgb << -1;
    }

    // Writes the picture to memory, shortens the bytes there and lets the console load the result
    // from disk.
    void cutPictureShowsError481()
    {
        QFETCH(QImage, picture);
        QFETCH(int, cut);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(picture.save(&buffer, "BMP"));
        // A BMP header holds the offset of its pixel data as a little-endian 32-bit number at byte
        // 10. The cuts count from there, because a palette makes the headers longer. For the
        // 24-bit picture a row is 40 * 3 = 120 bytes, 3600 in all, so the half cut keeps 1800.
        const qsizetype pixelsAt = qFromLittleEndian<quint32>(bytes.constData() + 10);
        if (cut > 0)
            bytes.chop(cut);
        else if (cut == -1)
            bytes.truncate(pixelsAt);
        else if (cut == -2)
            bytes.truncate(pixelsAt + (bytes.size() - pixelsAt) / 2);

        ConsoleFixture f;
        const QString path = f.folder.filePath(QStringLiteral("cut.bmp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        f.options.PanelAssignMode = OptionStore::PanelAssignEach;
        f.options.PanelOn1ImageSource = OptionStore::ImageUser;
        f.options.PanelOn1ImageFile = path;
        const QImage before = f.panel.Picture();
        f.console.Option4_Click(1);
        // The whole pictures show that it is the cut, and not the format, that gets the others
        // refused.
        if (cut == 0) {
            QVERIFY(f.dialogs.messages.isEmpty());
            QCOMPARE(f.panel.Picture().size(), picture.size());
            QCOMPARE(f.panel.Picture().pixel(picture.width() - 1, picture.height() - 1),
                     picture.pixel(picture.width() - 1, picture.height() - 1));
            return;
        }
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].prompt,
                 QStringLiteral("エラーです。\r\n\r\nエラーコード：481\u3000指定した画像の内容が不正です。この部分では扱えません。"));
        QCOMPARE(f.panel.Picture(), before);
    }

    void builtInPictureIsThePanelSize()
    {
        const QImage p = BuiltInPanel::picture();
        QCOMPARE(p.size(), QSize(522, 237));
        // A white face inside a grey border, the counter places grey.
        QCOMPARE(QColor(p.pixel(20, 60)), QColor(Qt::white));
        // One pixel in from the corner at (53, 138), so that the point lies inside the grey place.
        QCOMPARE(QColor(p.pixel(53 + 1, 138 + 1)), QColor(128, 128, 128));
    }
};

QTEST_MAIN(tst_Backlight)
#include "tst_Backlight.moc"
