// The settings file through the whole simulator: what one run saves on
// exit the next run restores at start, byte layout included.
#include "FakeDialogs.h"

#include "operation/DataIo.h"
#include "panel/Form1.h"
#include "app/Simulator.h"
#include "app/frmCtl.h"
#include "controls/ChimeiCtl_MX.h"
#include "controls/M_Degit.h"
#include "platform/Cp932.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// One run of the simulator in a program folder; closing it answers Yes.
struct Run
{
    // dialogs stands before sim because sim is built with it; members are made in this order and
    // destroyed in reverse, so the recorder outlives the simulator.
    FakeDialogs dialogs;
    Simulator sim;
    bool ended = false;

    // The handler and the pause are set before start(), which restores the settings. Whatever the
    // restore has to say is in dialogs.messages once the constructor returns. The handler keeps a
    // pointer to this Run, which therefore must stay where it was built.
    Run(const QString &folder, const QString &name = QStringLiteral("fernoa4")) : sim(folder, name, dialogs)
    {
        sim.SetExitHandler([this] { ended = true; });
        sim.console().SetLampTestPause(5);
        sim.start();
    }

    // The answer is queued first, since close() asks its question before it returns. A failed
    // QVERIFY leaves this function and not the test that called it.
    void closeWithYes()
    {
        dialogs.answers.append(Dialogs::Answer::Yes);
        sim.console().close();
        QVERIFY(ended);
    }
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Walks the file as its layout fixes it, without the program's reader.
class Walker
{
public:
    explicit Walker(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    int16_t i16() { return take<int16_t>(); }
    int32_t i32() { return take<int32_t>(); }
    // A text is a 16-bit byte count followed by that many bytes, so an empty one takes 2. The
    // position moves on by the full count even where mid() finds fewer bytes, which the final
    // comparison of at() with the file size then reveals.
    QByteArray text()
    {
        const uint16_t n = take<uint16_t>();
        const QByteArray t = m_bytes.mid(m_at, n);
        m_at += n;
        return t;
    }
    void skip(int n) { m_at += n; }
    int at() const { return m_at; }

private:
    // Reads little-endian whatever the machine and steps on by the size of T. At least that many
    // bytes have to be left.
    template<typename T> T take()
    {
        const T v = qFromLittleEndian<T>(m_bytes.constData() + m_at);
        m_at += int(sizeof(T));
        return v;
    }
    QByteArray m_bytes;
    int m_at = 0;
};

}

// The runs of a test meet in one settings file in a temporary folder: a Run closed with Yes saves
// it, and a later Run restores it at start. Where two runs follow each other on that file, the
// first sits in a block of its own so that it is gone before the next begins. Some tests patch
// bytes in between, at offsets that hold only while the texts before them keep the lengths assumed
// there.
class tst_SettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void firstRunWrites354Bytes()
    {
        QTemporaryDir dir;
        {
            Run run(dir.path());
            QVERIFY(run.dialogs.messages.isEmpty());
            run.closeWithYes();
        }
        // Every text empty but the ten-character fixed date.
        const QByteArray file = readFile(dir.filePath("fernoa4.in4"));
        // The parts add up as folders and panel 98, sounds 38, preview and date 22, console record
        // 30, 17 colours 68, counter formats 2 + 16 * 6 = 98.
        QCOMPARE(file.size(), 354);
    }

    void everythingComesBack()
    {
        QTemporaryDir dir;
        const QString japaneseFolder = dir.filePath(QStringLiteral("運賃データ"));
        QPoint consoleAt, panelAt;
        {
            Run run(dir.path());
            OptionStore &o = run.sim.options();
            o.FareDataFolder = japaneseFolder;
            o.BroadcastDataFolder = QStringLiteral("/放送");
            o.TicketNumberScheme = 5;
            o.TicketNumberZeroPad = 1;
            o.TicketNumberColorOn2 = 0x123456;
            o.PanelAssignMode = OptionStore::PanelAssignEach;
            o.PanelOn1ImageSource = OptionStore::ImageUser;
            o.PanelOn1ImageFile = QStringLiteral("/夜景.bmp");
            o.DigitLitColor = 0x00FF00;
            o.InfoDigitStopOrderOn = 1;
            o.InfoDigitStopOrderSlot = 15;
            o.InfoDigitColumnIndex = 149;
            o.StopNameFontMode = 3;
            o.NextStopMode = 2;
            o.NextStopFontMode = 1;
            o.NextStopBold = 1;
            o.StepSoundPlayMode = OptionStore::PlayWaited;
            o.StepSoundColumn = 42;
            o.StepSound2 = QStringLiteral("/音/二.wav");
            o.PreBroadcastSoundSource = OptionStore::SoundByData;
            o.TicketDateMode = OptionStore::DateFixed;
            o.TicketFixedDate = QStringLiteral("2030/01/31");
            // The values above went straight into the store, past the dialog, so its controls are
            // brought into line before the exit.
            run.sim.optionDialog().RefreshControls();
            // The last of the 17 custom colours; a table saved one entry short would lose it.
            run.sim.optionDialog().CustomColors()[16] = 0xABCDEF;

            frmCtl &c = run.sim.console();
            c.HScroll1[0]->setValue(2000);
            c.HScroll1[1]->setValue(3000);
            c.Check2->setChecked(true);
            c.Check4->setChecked(true);
            // Swaps the entry panel from the keypad to the lists, which makes ConsoleEntryPanel()
            // 1 for the next run to restore.
            c.Frame1_DblClick(1);
            c.move(c.pos() - QPoint(40, 30));
            run.sim.panel().move(17, 23);
            consoleAt = c.pos();
            panelAt = run.sim.panel().pos();
            for (int i = 1; i <= 16; ++i) {
                run.sim.panel().Degit[size_t(i)]->SetShift(1);
                run.sim.panel().Degit[size_t(i)]->SetFillZero(2);
                run.sim.panel().Degit[size_t(i)]->SetZeroMode(3);
            }
            run.closeWithYes();
            QVERIFY(run.dialogs.messages.size() == 1);  // only the close question
        }

        Run next(dir.path());
        QVERIFY(next.dialogs.messages.isEmpty());
        // The options dialog, its pages made as when it is first shown,
        // shows what the file held.
        QVERIFY(!next.sim.optionDialog().PagesMade());
        next.sim.optionDialog().MakePages();
        const OptionStore &o = next.sim.options();
        QCOMPARE(o.FareDataFolder, japaneseFolder);
        QCOMPARE(next.sim.optionDialog().Text2[0]->text(), japaneseFolder);
        QCOMPARE(o.TicketNumberScheme, 5);
        QCOMPARE(next.sim.optionDialog().Combo2->currentIndex(), 5);
        QCOMPARE(o.TicketNumberColorOn2, 0x123456u);
        QCOMPARE(o.PanelAssignMode, int(OptionStore::PanelAssignEach));
        QCOMPARE(o.PanelOn1ImageFile, QStringLiteral("/夜景.bmp"));
        QCOMPARE(o.DigitLitColor, 0x00FF00u);
        QCOMPARE(o.InfoDigitStopOrderSlot, 15);
        QVERIFY(next.sim.optionDialog().Combo4[0]->isEnabled());
        QCOMPARE(o.InfoDigitColumnIndex, 149);
        QCOMPARE(o.StopNameFontMode, 3);
        QCOMPARE(o.NextStopMode, 2);
        QCOMPARE(next.sim.panel().ChimeiCtl->TsugiwaMode(), 2);
        QCOMPARE(next.sim.panel().ChimeiCtl->TsugiwaFontMode(), 1);
        QCOMPARE(o.StepSoundPlayMode, int(OptionStore::PlayWaited));
        QCOMPARE(o.StepSoundColumn, 42);
        QCOMPARE(o.StepSound2, QStringLiteral("/音/二.wav"));
        QCOMPARE(o.PreBroadcastSoundSource, int(OptionStore::SoundByData));
        QCOMPARE(o.TicketDateMode, int(OptionStore::DateFixed));
        QCOMPARE(o.TicketFixedDate, QStringLiteral("2030/01/31"));
        QCOMPARE(next.sim.optionDialog().CustomColors()[16], 0xABCDEFu);

        frmCtl &c = next.sim.console();
        QCOMPARE(c.HScroll1[0]->value(), 2000);
        QCOMPARE(c.HScroll1[1]->value(), 3000);
        QCOMPARE(c.Label1[0]->text(), QStringLiteral("2000"));
        // The saved values have to reach the sign as well as the scroll bars: 2000 as its speed
        // and 3000 as its wait before scrolling.
        QCOMPARE(next.sim.panel().ChimeiCtl->Speed(), 2000);
        QCOMPARE(next.sim.panel().ChimeiCtl->ScrollStartWait(), 3000);
        QVERIFY(c.Check2->isChecked());
        QVERIFY(c.Check4->isChecked());
        QCOMPARE(c.Check4->text(), QStringLiteral("<<"));
        QCOMPARE(c.width(), 594);
        QCOMPARE(c.ConsoleEntryPanel(), 1);
        const QPoint inside = c.Frame1[0]->geometry().topLeft() + QPoint(5, 120);
        QCOMPARE(c.childAt(inside), c.Frame1[0]);
        QCOMPARE(c.pos(), consoleAt);
        QCOMPARE(next.sim.panel().pos(), panelAt);

        // The counters keep their formats and are blank until a route is set.
        for (int i = 1; i <= 16; ++i) {
            const M_Degit *d = next.sim.panel().Degit[size_t(i)];
            QCOMPARE(d->Shift(), 1);
            QCOMPARE(d->FillZero(), 2);
            QCOMPARE(d->ZeroMode(), 3);
            QCOMPARE(d->Value().toString(), QStringLiteral(" "));
            QCOMPARE(d->DegitForeColor(), 0x00FF00u);
        }
        QCOMPARE(next.sim.panel().lblSeiriNum[1]->text(), QStringLiteral("無 券"));
    }

    void japaneseTextCountsCp932Bytes()
    {
        QTemporaryDir dir;
        {
            Run run(dir.path());
            run.sim.options().FareDataFolder = QStringLiteral("運賃");
            run.closeWithYes();
        }
        const QByteArray file = readFile(dir.filePath("fernoa4.in4"));
        // The first text in the file is the fare folder. Its two characters take two bytes each in
        // CP932, so the count is 4, not 2, and the file grows from 354 to 358.
        QCOMPARE(qFromLittleEndian<uint16_t>(file.constData()), 4);
        QCOMPARE(file.mid(2, 4), *Cp932::encode(QStringLiteral("運賃")));
        QCOMPARE(file.size(), 358);
    }

    void brokenFileStartsWithDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Zero bytes read as empty texts and zero numbers, so the first 98 bytes pass and the file
        // ends 2 bytes into the sound settings.
        QTest::newRow("truncated") << QByteArray(100, '\0');
        // The bytes come from a formula, so a failure can be repeated. The first two are 13 and
        // 151, which as a text length give 13 + 151 * 256 = 38669, far beyond the 600 bytes.
        QByteArray random(600, Qt::Uninitialized);
        for (int i = 0; i < random.size(); ++i)
            random[i] = char((i * 7919 + 13) % 251);
        QTest::newRow("random bytes") << random;
    }

    void brokenFileStartsWithDefaults()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QFile f(dir.filePath("fernoa4.in4"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        Run run(dir.path());
        QCOMPARE(run.dialogs.messages.size(), 1);
        QVERIFY(run.dialogs.messages[0].prompt.startsWith(QStringLiteral("エラー Code:")));
        QVERIFY(run.dialogs.messages[0].prompt.contains(QStringLiteral("\r\n内容:")));
        QCOMPARE(run.sim.options() == OptionStore{[&] {
                     OptionStore d;
                     // TicketFixedDate is copied from the running store, which leaves it out of
                     // the comparison; the other fields have to equal a fresh OptionStore's.
                     d.TicketFixedDate = run.sim.options().TicketFixedDate;
                     return d;
                 }()},
                 true);
        // The run is still open here: starting with a broken file must leave it untouched.
        QCOMPARE(readFile(dir.filePath("fernoa4.in4")), bytes);
    }

    void scrollValueOutOfRangeStopsTheRestore()
    {
        QTemporaryDir dir;
        QPoint consoleAt;
        {
            Run run(dir.path());
            run.sim.panel().move(200, 100);
            run.sim.console().move(300, 300);
            consoleAt = run.sim.console().pos();
            run.closeWithYes();
        }
        // ScrollSpeed sits at offset 2 of the console record, 98 + 38 + 22
        // bytes into a file of empty texts.
        QByteArray file = readFile(dir.filePath("fernoa4.in4"));
        QCOMPARE(file.size(), 354);
        // 2000 is accepted in everythingComesBack(), so 2001 is just out of range. The file keeps
        // its length and is otherwise as saved, which makes this the one value to refuse.
        qToLittleEndian<int32_t>(2001, file.data() + 158 + 2);
        QFile f(dir.filePath("fernoa4.in4"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();

        Run run(dir.path());
        QCOMPARE(run.dialogs.messages.size(), 1);
        QVERIFY(run.dialogs.messages[0].prompt.startsWith(QStringLiteral("エラー Code:380")));
        // The console's place lies behind the speed in the file and is restored all the same. So
        // the refusal comes when the values are applied, after the file has been read, and what
        // was applied by then stays.
        QCOMPARE(run.sim.console().pos(), consoleAt);          // step 1 kept
        QCOMPARE(run.sim.panel().pos(), QPoint(0, 0));          // the panel's place is not restored
        QCOMPARE(run.sim.console().HScroll1[0]->value(), 1);
    }

    // A ticket-number scheme out of range stops the restore; the exit then
    // writes the later fields as defaults, so the user's file is kept as
    // .bad first, whole, and the run after that starts from the new file.
    void refusedValueKeepsTheUsersFile()
    {
        QTemporaryDir dir;
        {
            Run run(dir.path());
            // In CP932 this text takes 10 bytes, so the file is 364 long. It comes after the
            // scheme and does not shift the offset patched below.
            run.sim.options().StepSound2 = QStringLiteral("/音/二.wav");
            run.sim.console().HScroll1[0]->setValue(2000);
            run.closeWithYes();
        }
        // The scheme sits at offset 14 of the panel record, after the two
        // empty folder texts.
        QByteArray file = readFile(dir.filePath("fernoa4.in4"));
        qToLittleEndian<int16_t>(99, file.data() + 4 + 14);
        {
            QFile f(dir.filePath("fernoa4.in4"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }

        {
            Run run(dir.path());
            QCOMPARE(run.dialogs.messages.size(), 1);
            QVERIFY(run.dialogs.messages[0].prompt.startsWith(QStringLiteral("エラー Code:380\r\n")));
            QVERIFY(run.sim.options().StepSound2.isEmpty());
            run.closeWithYes();
            QCOMPARE(run.dialogs.messages.size(), 2);  // and the close question
        }
        QCOMPARE(readFile(dir.filePath("fernoa4.in4.bad")), file);
        const QByteArray written = readFile(dir.filePath("fernoa4.in4"));
        QVERIFY(written != file);
        // Back to the size with empty texts: the 10 bytes of StepSound2 are gone from the new file
        // and survive in the .bad one.
        QCOMPARE(written.size(), 354);

        // The new file is accepted without a message, and this start must not touch the .bad copy.
        Run next(dir.path());
        QVERIFY(next.dialogs.messages.isEmpty());
        QCOMPARE(readFile(dir.filePath("fernoa4.in4.bad")), file);
    }

    void windowOffEveryScreenComesBack()
    {
        QTemporaryDir dir;
        {
            Run run(dir.path());
            run.sim.panel().move(-5000, -5000);
            run.sim.console().move(90000, 90000);
            run.closeWithYes();
        }
        Run run(dir.path());
        QCOMPARE(run.sim.panel().pos(), QPoint(0, 0));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The console is checked with its frame, so no border may stick out of the primary
        // screen's usable area, while the panel simply goes to the top-left corner.
        QVERIFY(screen.contains(run.sim.console().frameGeometry()));
    }

    // The settings file takes its name from the program name, so fare2 looks for another file than
    // fernoa4.in4 and neither reads nor changes the old one. Scheme 3 differs from the default 0
    // and would show if it were read.
    void renamedProgramStartsWithDefaults()
    {
        QTemporaryDir dir;
        {
            Run run(dir.path());
            run.sim.options().TicketNumberScheme = 3;
            run.closeWithYes();
        }
        const QByteArray old = readFile(dir.filePath("fernoa4.in4"));
        Run renamed(dir.path(), QStringLiteral("fare2"));
        QCOMPARE(renamed.sim.options().TicketNumberScheme, 0);
        QVERIFY(renamed.dialogs.messages.isEmpty());
        QCOMPARE(readFile(dir.filePath("fernoa4.in4")), old);
    }

    // The whole simulator: a demo route set and stepped, closed with Yes,
    // and the file it wrote read field by field.
    void endToEnd()
    {
        QTemporaryDir dir;
        const QString routes = dir.filePath(QStringLiteral("routes"));
        QVERIFY(QDir().mkpath(routes));
        // FERNOA_BINARY_DIR has to name the folder that holds the built demo route 1.hy3; without
        // it the copy fails and the message prints the path tried.
        const QString built = qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/1.hy3");
        QVERIFY2(QFile::copy(built, routes + QStringLiteral("/1.hy3")), qPrintable(built));

        Run run(dir.path());
        run.sim.options().FareDataFolder = routes;
        frmCtl &c = run.sim.console();
        // Key 10 picks the route, key 11 the section, and the digit after each is 1. Command1[1]
        // then sets the route from the keypad, and each click returns after its handler has run.
        QTest::mouseClick(c.CommandButton1[10], Qt::LeftButton);
        QTest::mouseClick(c.CommandButton1[1], Qt::LeftButton);
        QTest::mouseClick(c.CommandButton1[11], Qt::LeftButton);
        QTest::mouseClick(c.CommandButton1[1], Qt::LeftButton);
        QTest::mouseClick(c.Command1[1], Qt::LeftButton);
        QVERIFY(run.dialogs.messages.isEmpty());
        QCOMPARE(run.sim.data().FareRowCount(), 12);
        QTest::mouseClick(c.Command2[1], Qt::LeftButton);
        QTest::mouseClick(c.Command2[1], Qt::LeftButton);
        QCOMPARE(run.sim.data().FarePosition(), 2);
        c.HScroll1[0]->setValue(120);
        // One counter alone gets another zero mode, so the loop at the end can tell that the
        // formats are stored by counter.
        run.sim.panel().Degit[4]->SetZeroMode(1);
        const QPoint consoleAt = c.pos();
        run.closeWithYes();

        Walker w(readFile(dir.filePath("fernoa4.in4")));
        QCOMPARE(w.text(), *Cp932::encode(routes));
        QCOMPARE(w.text(), QByteArray());
        QCOMPARE(w.i16(), 1);            // TicketNumberAutoShow
        QCOMPARE(w.i32(), 0x008000);     // colours OFF, ON1, ON2
        QCOMPARE(w.i32(), 0x00C000);
        QCOMPARE(w.i32(), 0x00C000);
        QCOMPARE(w.i16(), 0);            // scheme
        QCOMPARE(w.i16(), 0);            // zero pad
        // A choice is stored as one 16-bit flag for each possibility, -1 for the chosen one and 0
        // for the rest.
        for (int flag : {-1, 0, -1, 0, -1, 0, -1, 0})
            QCOMPARE(w.i16(), flag);     // automatic, and built-in for each
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w.text(), QByteArray());
        QCOMPARE(w.i32(), 0x808080);
        QCOMPARE(w.i32(), 0x969696);
        QCOMPARE(w.i32(), 0x72D2F8);
        w.skip(20);                      // information digits, all off
        QCOMPARE(w.i32(), 0x808080);     // stop-name background, foreground
        QCOMPARE(w.i32(), 0x00FFFF);
        QCOMPARE(w.i16(), -1);           // font mode, nothing chosen
        QCOMPARE(w.i16(), 0);
        QCOMPARE(w.i16(), -1);           // 次は mode
        QCOMPARE(w.i32(), 0x00FFFF);
        QCOMPARE(w.i16(), -1);
        QCOMPARE(w.i16(), 0);
        QCOMPARE(w.text(), QByteArray());  // route-set and reset sounds
        QCOMPARE(w.text(), QByteArray());
        for (int flag : {-1, 0, 0, -1})
            QCOMPARE(w.i16(), flag);     // step sound always, not waited
        QCOMPARE(w.text(), QByteArray());
        QCOMPARE(w.i16(), 0);            // column
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w.text(), QByteArray());
        for (int flag : {-1, 0, -1, 0})
            QCOMPARE(w.i16(), flag);     // pre-broadcast always, waited
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w.text(), QByteArray());
        QCOMPARE(w.i16(), 0);            // preview off
        QCOMPARE(w.text(), QByteArray());
        for (int flag : {-1, 0, 0})
            QCOMPARE(w.i16(), flag);
        QCOMPARE(w.text(), run.sim.options().TicketFixedDate.toLatin1());
        QCOMPARE(w.i16(), 0);            // entry panel
        QCOMPARE(w.i32(), 120);          // scroll speed
        QCOMPARE(w.i32(), 0);            // interval
        QCOMPARE(w.i16(), 0);            // late night
        QCOMPARE(w.i16(), 0);            // preview pane
        // Window places are stored as 15 units to the pixel, so x = 40 is written as 600.
        QCOMPARE(w.i32(), consoleAt.x() * 15);
        QCOMPARE(w.i32(), consoleAt.y() * 15);
        QCOMPARE(w.i32(), 0);            // panel at the top-left
        QCOMPARE(w.i32(), 0);
        for (int i = 0; i < 17; ++i)
            QCOMPARE(w.i32(), 0);        // custom colours
        // The number of counters comes before their formats, three 16-bit values for each in the
        // order shift, zero mode, zero fill.
        QCOMPARE(w.i16(), 16);
        for (int i = 1; i <= 16; ++i) {
            QCOMPARE(w.i16(), 0);                 // shift
            QCOMPARE(w.i16(), i == 4 ? 1 : 0);    // zero mode
            QCOMPARE(w.i16(), 0);                 // zero fill
        }
        // The walk has to end exactly at the last byte: a field too many, too few or of another
        // width would leave the two apart.
        QCOMPARE(w.at(), int(readFile(dir.filePath("fernoa4.in4")).size()));
    }
};

QTEST_MAIN(tst_SettingsFile)
#include "tst_SettingsFile.moc"
