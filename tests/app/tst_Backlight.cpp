// The console's backlight buttons: panel picture and ticket-number colour.
#include "ConsoleFixture.h"

#include "preview/BuiltInPanel.h"

#include <QFile>

namespace {

QImage solid(const QColor &c)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

QColor labelColour(const Form1 &panel, int k)
{
    return panel.lblSeiriNum[size_t(k)]->palette().color(QPalette::WindowText);
}

}

class tst_Backlight : public QObject
{
    Q_OBJECT

private slots:
    void automaticShowsBuiltInPictures()
    {
        ConsoleFixture f;
        f.panel.imgRes = {solid(Qt::red), solid(Qt::green), solid(Qt::blue)};
        f.options.TicketNumberColorOff = Units::rgb(1, 1, 1);
        f.options.TicketNumberColorOn1 = Units::rgb(2, 2, 2);
        f.options.TicketNumberColorOn2 = Units::rgb(3, 3, 3);
        for (int n : {1, 2, 0}) {
            f.click(f.console.Option4[size_t(n)]);
            QCOMPARE(f.console.BacklightIndex(), n);
            QCOMPARE(f.panel.Picture(), f.panel.imgRes[size_t(n)]);
            QCOMPARE(labelColour(f.panel, 16), QColor(n + 1, n + 1, n + 1));
        }
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void userPictureReadFromFile()
    {
        ConsoleFixture f;
        const QString path = f.folder.filePath(QStringLiteral("夜.bmp"));
        QVERIFY(solid(QColor(10, 20, 30)).save(path, "BMP"));
        f.options.PanelAssignMode = OptionStore::PanelAssignEach;
        f.options.PanelOn1ImageSource = OptionStore::ImageUser;
        f.options.PanelOn1ImageFile = path;
        f.console.Option4_Click(1);
        QCOMPARE(f.panel.Picture().pixel(5, 5), qRgb(10, 20, 30));
        // Built-in for OFF, as its own choice says.
        f.console.Option4_Click(0);
        QCOMPARE(f.panel.Picture(), f.panel.imgRes[0]);
    }

    void missingUserPictureKeepsPictureChangesColour()
    {
        ConsoleFixture f;
        f.options.PanelAssignMode = OptionStore::PanelAssignEach;
        f.options.PanelOn1ImageSource = OptionStore::ImageUser;
        f.options.PanelOn1ImageFile = f.folder.filePath(QStringLiteral("none.bmp"));
        f.options.TicketNumberColorOn1 = Units::rgb(200, 0, 0);
        const QImage before = f.panel.Picture();
        f.console.Option4_Click(1);
        QCOMPARE(f.panel.Picture(), before);
        QCOMPARE(labelColour(f.panel, 1), QColor(200, 0, 0));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void invalidPictureShowsError481()
    {
        ConsoleFixture f;
        const QString path = f.folder.filePath(QStringLiteral("text.bmp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a picture\n");
        file.close();
        f.options.PanelAssignMode = OptionStore::PanelAssignEach;
        f.options.PanelOn2ImageSource = OptionStore::ImageUser;
        f.options.PanelOn2ImageFile = path;
        f.options.TicketNumberColorOn2 = Units::rgb(0, 0, 250);
        const QImage before = f.panel.Picture();
        f.console.Option4_Click(2);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].prompt,
                 QStringLiteral("エラーです。\r\n\r\nエラーコード：481\u3000指定した画像の内容が不正です。この部分では扱えません。"));
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("エラー"));
        QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(f.panel.Picture(), before);
        QCOMPARE(labelColour(f.panel, 1), QColor(0, 0, 250));
    }

    void builtInPictureIsThePanelSize()
    {
        const QImage p = BuiltInPanel::picture();
        QCOMPARE(p.size(), QSize(522, 237));
        // A white face inside a grey border, the counter places grey.
        QCOMPARE(QColor(p.pixel(20, 60)), QColor(Qt::white));
        QCOMPARE(QColor(p.pixel(53 + 1, 138 + 1)), QColor(128, 128, 128));
    }
};

QTEST_MAIN(tst_Backlight)
#include "tst_Backlight.moc"
