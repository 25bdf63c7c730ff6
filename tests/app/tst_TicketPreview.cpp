// The console's ticket preview in the whole simulator: the nine drawing
// arguments, the three date modes in their text forms (mode 1 kept across
// midnight), the pane blank while the preview is off, the stop name the
// plug-in rewrites, the copy menu, a sample plug-in printing the shown
// stop's ticket into the pane, tickets of every size shown whole by the
// widened console, and a tall one so shown by the real program.
#include "PluginFixtures.h"
#include "ProgramConsole.h"
#include "SimulatorFixture.h"
#include "app/TicketPreview.h"
#include "preview/PreviewPane.h"
#include "preview/TicketDrawing.h"
#include "preview/TicketPlugins.h"
#include "settings/SettingsRecords.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPainter>
#include <QtTest>

namespace {

// The real bridge, with every drawing recorded; it can rewrite the stop
// name as a plug-in may.
struct RecordingPlugins : TicketPlugins
{
    // One drawing's arguments as they came in, held by value, so nothing the plug-in or the
    // rewrite does to them later reaches the record.
    struct Call
    {
        QString path;
        QByteArray stopName, date, time;
        int32_t route;
        int16_t ticketNo, row, company;
    };
    QList<Call> calls;
    QByteArray rewriteStopName;

    // The call is recorded before the real bridge runs, because stop name and date are passed by
    // reference and may come back changed. The rewrite follows the drawing: the picture still
    // shows the old name and only the caller sees the new one. An empty rewriteStopName leaves
    // whatever the bridge returned.
    void NR4_DrawSeiriken(const QString &path, QPaintDevice &dc, QByteArray &stopName, QByteArray &date,
                          const QByteArray &time, int32_t route, int16_t ticketNo, int16_t row, int16_t company) override
    {
        calls.append({path, stopName, date, time, route, ticketNo, row, company});
        TicketPlugins::NR4_DrawSeiriken(path, dc, stopName, date, time, route, ticketNo, row, company);
        if (!rewriteStopName.isEmpty())
            stopName = rewriteStopName;
    }
};

struct Fixture : SimulatorFixture
{
    RecordingPlugins plugins;
    // The preview's clock reads this member at each call, so a test moves time by assigning it
    // between two drawings.
    QDateTime now{QDate(2026, 4, 1), QTime(8, 15, 30)};

    Fixture()
    {
        // The tests work the options dialog's controls, as when it is open.
        optionDialog.MakePages();
        // Console and dialog get the same recorder, and get it before SetPlgin loads the plug-in,
        // so that what the dialog loads is what the console draws with.
        console.SetPlugins(&plugins);
        optionDialog.SetPlugins(&plugins);
        console.Preview().SetClock([this] { return now; });
        // The row's number is appended to the name: the second stop reads "市民病院前2", which lets a
        // test tell from the name which stop was drawn.
        writeRoute(QStringLiteral("12"), Hy3Bytes::numbered(5, QStringLiteral("市民病院前")));
        options.TicketPreviewOn = 1;
        options.TicketPluginFile = PluginFixtures::samplePath(QStringLiteral("two-barcodes"));
        // The options above were written directly, past the dialog's controls, which have to be
        // brought into line before the dialog is used.
        optionDialog.RefreshControls();
        QString path = options.TicketPluginFile;
        QCOMPARE(optionDialog.SetPlgin(path), 2);
    }

    // Moves the console on by one stop; with the preview on, this draws exactly once.
    void step() { click(console.Command2[1]); }
    // With nothing drawn yet the result is empty and a comparison fails plainly, where last() on
    // an empty list would abort the run.
    QByteArray lastDate() const { return plugins.calls.isEmpty() ? QByteArray() : plugins.calls.last().date; }
};

// A plug-in printing a ticket of the given size: a frame 5 px wide along
// its edges, its number in the middle.
QString framedTicket(const QDir &folder, QSize size)
{
    // A 5 px pen reaches 2 px to each side of its line, so a line at 2 covers pixels 0 to 4. For a
    // ticket 16 wide, r is 13 and covers 11 to 15, the last column.
    const int l = 2, r = size.width() - 3, b = size.height() - 3;
    QJsonObject o = PluginFixtures::sample(QStringLiteral("plain"));
    o = PluginFixtures::with(o, QStringLiteral("info.previewWidth"), size.width());
    o = PluginFixtures::with(o, QStringLiteral("info.previewHeight"), size.height());
    QJsonArray lines;
    // Top, right, bottom and left side, each starting at the corner where the one before ended.
    for (const auto &[x1, y1, x2, y2] : {std::array{l, l, r, l}, std::array{r, l, r, b}, std::array{r, b, l, b},
                                          std::array{l, b, l, l}})
        lines.append(QJsonObject{{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}, {"width", 5}});
    // The sample's whole ticket is replaced, so that nothing but the frame and the one field is
    // printed. The field keeps 1 px from each edge and so fits even the 16 px ticket.
    o[QStringLiteral("ticket")] = QJsonObject{
        {"lines", lines},
        {"fields", QJsonArray{QJsonObject{{"value", "ticket"}, {"x", 1}, {"y", 1}, {"width", size.width() - 2},
                                          {"height", size.height() - 2}, {"size", 12}, {"align", "center"}}}}};
    return PluginFixtures::write(folder, QStringLiteral("framed.4SP"), PluginFixtures::bytes(o));
}

// True if no pixel differs from opaque white. Transparent white counts as different, so images
// with alpha are converted to RGB32 first. An image without pixels is blank too: "not blank"
// therefore also proves that there is a picture, while "blank" needs a size check beside it.
bool blank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

}

// Each test builds its own simulator, so recorded calls and settings start afresh. The clipboard
// is shared by the whole process and keeps what an earlier test put there.
class tst_TicketPreview : public QObject
{
    Q_OBJECT
private slots:
    void drawingArguments();
    void companyIndexPassed();
    void dateModes_data();
    void dateModes();
    void keptDateAcrossMidnight();
    void paneBlankWhenTheFunctionIsOff();
    void rewrittenStopNameTakenBack();
    void unchangedStopNameKeepsItsCharacters();
    void copyMenuPutsThePaneOnTheClipboard();
    void otherButtonsShowNoMenu();
    void chosenSamplePrintsTheShownStop();
    void restoredAtStart();
    void wholeTicketInTheWidenedConsole_data();
    void wholeTicketInTheWidenedConsole();
    void tallTicketShownWholeByTheProgram();
};

void tst_TicketPreview::drawingArguments()
{
    Fixture f;
    // The lists' texts are zero-padded; "00012" and "002" must arrive as the numbers 12 and 2
    // below.
    ConsoleInput::setRouteFromLists(f.console, QStringLiteral("00012"), QStringLiteral("002"));
    // Setting a route draws once, not once for the route and again for the stop.
    QCOMPARE(f.plugins.calls.size(), 1);
    const RecordingPlugins::Call c = f.plugins.calls[0];
    QCOMPARE(c.path, PluginFixtures::samplePath(QStringLiteral("two-barcodes")));
    QCOMPARE(c.stopName, Cp932::encode(QStringLiteral("市民病院前2")).value());
    QCOMPARE(c.date, QByteArray("04-01-2026"));
    QCOMPARE(c.time, QByteArray("08:15:30"));
    QCOMPARE(c.route, 12);
    QCOMPARE(c.ticketNo, int16_t(2));
    QCOMPARE(c.row, int16_t(2));
    // -1 is the company list's index while nothing is selected in it.
    QCOMPARE(c.company, int16_t(-1));

    // An afternoon hour with a one-digit minute and second shows the 24-hour form and the zero
    // padding.
    f.now = QDateTime(QDate(2026, 4, 1), QTime(21, 5, 9));
    f.step();
    QCOMPARE(f.plugins.calls.size(), 2);
    QCOMPARE(f.plugins.calls[1].time, QByteArray("21:05:09"));
    QCOMPARE(f.plugins.calls[1].row, int16_t(3));
    QCOMPARE(f.plugins.calls[1].ticketNo, int16_t(3));
}

void tst_TicketPreview::companyIndexPassed()
{
    Fixture f;
    QCOMPARE(f.console.Combo1->count(), 2);
    f.setRoute(QStringLiteral("12"), QStringLiteral("1"));
    QCOMPARE(f.plugins.calls.last().company, int16_t(-1));
    // The choice is made after the route was drawn; the step that follows makes the drawing that
    // must carry it.
    f.console.Combo1->setCurrentIndex(1);
    f.step();
    QCOMPARE(f.plugins.calls.last().company, int16_t(1));
    // A plug-in without company switching chosen in the dialog: the list is
    // empty and no company is passed.
    QString path = PluginFixtures::samplePath(QStringLiteral("plain"));
    f.optionDialog.chkUseSeiriPrev->setChecked(true);
    // The answer has to be queued before the click, since the dialog asks for the file while the
    // click is handled.
    f.dialogs.fileAnswers << path;
    f.optionDialog.Command1_Click();
    // Emptying the list also drops the selected index 1, so the next drawing is back at -1.
    QCOMPARE(f.console.Combo1->count(), 0);
    f.step();
    QCOMPARE(f.plugins.calls.last().company, int16_t(-1));
    QCOMPARE(f.plugins.calls.last().path, path);
}

// Modes 0 and 1 expect the same text because the clock stands still here; keptDateAcrossMidnight
// tells them apart. The fixed date lies in another year than the clock, so neither can be mistaken
// for the other.
void tst_TicketPreview::dateModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("0: system date, month-day-year") << int(OptionStore::DateRenewed) << QByteArray("04-01-2026");
    QTest::newRow("1: route-set date, month-day-year") << int(OptionStore::DateKeptFromRouteSet) << QByteArray("04-01-2026");
    QTest::newRow("2: fixed date, year/month/day") << int(OptionStore::DateFixed) << QByteArray("2009/04/01");
}

void tst_TicketPreview::dateModes()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, expected);
    Fixture f;
    // The fixed date is chosen in all three modes, which shows that modes 0 and 1 ignore it.
    f.dialogs.dateAnswers << QDate(2009, 4, 1);
    f.optionDialog.Command7_Click();
    QCOMPARE(f.optionDialog.Label10->text(), QStringLiteral("2009/04/01"));
    f.options.TicketDateMode = mode;
    f.optionDialog.RefreshControls();
    f.setRoute(QStringLiteral("12"), QStringLiteral("1"));
    QCOMPARE(f.lastDate(), expected);
    // The second drawing comes from a step, not a route set: the mode must hold for both.
    f.step();
    QCOMPARE(f.lastDate(), expected);
}

void tst_TicketPreview::keptDateAcrossMidnight()
{
    Fixture f;
    f.options.TicketDateMode = OptionStore::DateKeptFromRouteSet;
    // Ten seconds before midnight; the step below happens twenty seconds later, on the next day.
    f.now = QDateTime(QDate(2026, 3, 31), QTime(23, 59, 50));
    f.setRoute(QStringLiteral("12"), QStringLiteral("1"));
    QCOMPARE(f.lastDate(), QByteArray("03-31-2026"));
    QCOMPARE(f.console.Preview().RouteSetDate(), QStringLiteral("03-31-2026"));

    f.now = QDateTime(QDate(2026, 4, 1), QTime(0, 0, 10));
    f.step();
    QCOMPARE(f.lastDate(), QByteArray("03-31-2026"));
    // Only the date is kept from the route set. The time goes on with the clock.
    QCOMPARE(f.plugins.calls.last().time, QByteArray("00:00:10"));

    // The renewed date follows the clock at once; the kept one comes back
    // as it was, until the next route set.
    f.options.TicketDateMode = OptionStore::DateRenewed;
    f.step();
    QCOMPARE(f.lastDate(), QByteArray("04-01-2026"));
    f.options.TicketDateMode = OptionStore::DateKeptFromRouteSet;
    f.step();
    // The drawing in mode 0 used the new day without overwriting the stored date.
    QCOMPARE(f.lastDate(), QByteArray("03-31-2026"));
    // Setting the same route again is enough to take a new date.
    f.setRoute(QStringLiteral("12"), QStringLiteral("1"));
    QCOMPARE(f.lastDate(), QByteArray("04-01-2026"));

    // Captured in mode 2, the route-set date is the fixed date's text.
    f.options.TicketDateMode = OptionStore::DateFixed;
    f.setRoute(QStringLiteral("12"), QStringLiteral("1"));
    // No fixed date was chosen in this test, so the label's own text is the expected value.
    QCOMPARE(f.console.Preview().RouteSetDate(), f.optionDialog.Label10->text());
}

void tst_TicketPreview::paneBlankWhenTheFunctionIsOff()
{
    Fixture f;
    f.setRoute(QStringLiteral("12"), QStringLiteral("1"));
    // The pane must hold a picture first, or finding it blank later would prove nothing.
    QVERIFY(!blank(f.console.picSeirikenPrev->Image()));
    f.optionDialog.chkUseSeiriPrev->setChecked(false);
    QCOMPARE(f.options.TicketPreviewOn, 0);
    f.step();
    // Still the one call from the route set: with the preview off, the step does not reach the
    // plug-in.
    QCOMPARE(f.plugins.calls.size(), 1);
    QCOMPARE(f.console.picSeirikenPrev->Image().size(), QSize(250, 118));
    QVERIFY(blank(f.console.picSeirikenPrev->Image()));
    // The image is what the pane holds, the grab what it paints; both must be cleared. The
    // conversion gives the grab opaque pixels, as blank() expects.
    QVERIFY(blank(f.console.picSeirikenPrev->grab().toImage().convertToFormat(QImage::Format_RGB32)));
}

void tst_TicketPreview::rewrittenStopNameTakenBack()
{
    Fixture f;
    // Set before the route, since the route set itself makes the drawing that rewrites stop 2.
    f.plugins.rewriteStopName = Cp932::encode(QStringLiteral("病院前")).value();
    f.setRoute(QStringLiteral("12"), QStringLiteral("2"));
    QCOMPARE(f.data.FareTable(2).StopName, QStringLiteral("病院前"));
    // The neighbouring row shows that only the drawn stop's name is replaced.
    QCOMPARE(f.data.FareTable(3).StopName, QStringLiteral("市民病院前3"));
}

void tst_TicketPreview::unchangedStopNameKeepsItsCharacters()
{
    Fixture f;
    f.setRoute(QStringLiteral("12"), QStringLiteral("2"));
    // A name with a character that has no CP932 form, as a test writes it.
    const QString name = QStringLiteral("港\U0001F68F前");
    // Column 1 of the fare row is the stop name. It is written once the route is loaded, with stop
    // 2 shown, so that the step to stop 3 draws it.
    f.data.SetFareCell(3, 1, name);
    f.step();
    // The two bytes are 港 in CP932, and the bus stop sign becomes "?". Decoding these bytes into
    // the table would lose the sign, so a name that comes back unchanged must not be written.
    QVERIFY(f.plugins.calls.last().stopName.startsWith("\x8d\x60?"));
    QCOMPARE(f.data.FareTable(3).StopName, name);
}

void tst_TicketPreview::copyMenuPutsThePaneOnTheClipboard()
{
    Fixture f;
    f.setRoute(QStringLiteral("12"), QStringLiteral("1"));
    PreviewPane *pane = f.console.picSeirikenPrev;
    // Text put there beforehand must be gone after the copy, which shows that the clipboard was
    // replaced and not merely read.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(pane, Qt::RightButton, {}, QPoint(30, 20));
    QTRY_VERIFY(f.console.MnuHide->isVisible());
    QCOMPARE(f.console.MnuHide->actions().size(), 1);
    QAction *copy = f.console.MnuHide->actions()[0];
    QCOMPARE(copy->text(), QStringLiteral("コピー(&C)"));
    copy->trigger();
    // Triggering the action from code does not close the menu, as a user's click would.
    f.console.MnuHide->hide();
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QCOMPARE(copied.size(), QSize(250, 118));
    // Images of different formats do not compare equal, so the clipboard's is brought to the
    // pane's RGB32.
    QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), pane->Image());
    QCOMPARE(pane->grab().toImage().convertToFormat(QImage::Format_RGB32), pane->Image());
}

void tst_TicketPreview::otherButtonsShowNoMenu()
{
    Fixture f;
    QTest::mouseClick(f.console.picSeirikenPrev, Qt::LeftButton, {}, QPoint(30, 20));
    QTest::mouseClick(f.console.picSeirikenPrev, Qt::MiddleButton, {}, QPoint(30, 20));
    // Gives a menu that was only queued the chance to appear before its absence is checked.
    QCoreApplication::processEvents();
    QVERIFY(!f.console.MnuHide->isVisible());
}

void tst_TicketPreview::chosenSamplePrintsTheShownStop()
{
    // The simulator's own bridge, the plug-in chosen in the dialog.
    SimulatorFixture f;
    const QDateTime now(QDate(2026, 4, 1), QTime(8, 15, 30));
    f.console.Preview().SetClock([now] { return now; });
    f.writeRoute(QStringLiteral("12"), Hy3Bytes::numbered(5, QStringLiteral("市民病院前")));
    f.optionDialog.MakePages();
    f.optionDialog.chkUseSeiriPrev->setChecked(true);
    const QString path = PluginFixtures::samplePath(QStringLiteral("two-barcodes"));
    f.dialogs.fileAnswers << path;
    f.optionDialog.Command1->click();
    QCOMPARE(f.optionDialog.txtSeiriPlgDir->text(), path);
    // Company 1 is selected before the route is set; it is the last value in the expected drawing
    // below.
    f.console.Combo1->setCurrentIndex(1);
    f.click(f.console.Check4);
    f.setRoute(QStringLiteral("12"), QStringLiteral("3"));

    // The expected picture is drawn by the same plug-in on a white image of the pane's size and
    // format, with the values the console should pass: route 12, ticket number 3, row 3, company
    // 1.
    QImage expected(250, 118, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter p(&expected);
    TicketDrawing::Draw(*f.sim.plugins().plugin(path), p,
                        {QStringLiteral("市民病院前3"), QStringLiteral("04-01-2026"), QStringLiteral("08:15:30"), 12, 3, 3, 1});
    p.end();
    QCOMPARE(f.console.picSeirikenPrev->Image(), expected);
    // Choosing the plug-in, drawing with it and fetching it above cost one reading of its file;
    // the next drawing must not add another.
    QCOMPARE(f.sim.plugins().reads(), 1);
    f.click(f.console.Command2[1]);
    QCOMPARE(f.sim.plugins().reads(), 1);
    // The next stop's ticket differs, so the click did draw and the unchanged count is not due to
    // an idle console.
    QVERIFY(f.console.picSeirikenPrev->Image() != expected);
    QVERIFY(f.console.picSeirikenPrev->geometry().right() < f.console.width());
}

void tst_TicketPreview::restoredAtStart()
{
    SettingsRecords saved;
    saved.options.TicketPreviewOn = 1;
    saved.options.TicketPluginFile = PluginFixtures::samplePath(QStringLiteral("two-barcodes"));
    saved.console.PreviewPaneOpen = 1;
    SimulatorFixture f(5, saved.serialize());
    // A plug-in restored from the settings loads without a word to the user.
    QVERIFY(f.dialogs.messages.isEmpty());
    // The options dialog lists the plug-in's properties once it is opened.
    QVERIFY(!f.optionDialog.PagesMade());
    f.optionDialog.show();
    QCOMPARE(f.optionDialog.List1->count(), 10);
    f.optionDialog.hide();
    QCOMPARE(f.console.picSeirikenPrev->size(), QSize(250, 118));
    QCOMPARE(f.console.Combo1->count(), 2);
    // The companies are listed again, but none is selected after a start.
    QCOMPARE(f.console.Combo1->currentIndex(), -1);
    QVERIFY(f.console.Check4->isChecked());
    f.writeRoute(QStringLiteral("12"), Hy3Bytes::numbered(5));
    f.setRoute(QStringLiteral("12"), QStringLiteral("1"));
    QVERIFY(!blank(f.console.picSeirikenPrev->Image()));
}

// The first three sizes fit into 600 x 400 and are shown unscaled. 700 x 100 is too large in width
// alone, 1000 x 1000 in both directions.
void tst_TicketPreview::wholeTicketInTheWidenedConsole_data()
{
    QTest::addColumn<QSize>("ticket");
    QTest::newRow("the smallest") << QSize(16, 16);
    QTest::newRow("the sample's") << QSize(250, 118);
    QTest::newRow("tall") << QSize(240, 300);
    QTest::newRow("wide") << QSize(700, 100);
    QTest::newRow("the largest") << QSize(1000, 1000);
}

void tst_TicketPreview::wholeTicketInTheWidenedConsole()
{
    QFETCH(QSize, ticket);
    Fixture f;
    // Taken before the pane is opened, to compare with the size after it is closed again at the
    // end.
    const QSize narrow = f.console.size();
    f.console.show();
    // The pane is opened before the plug-in is chosen, so the console has to adapt to the ticket's
    // size while already widened.
    f.click(f.console.Check4);
    f.dialogs.fileAnswers << framedTicket(f.folder.path(), ticket);
    f.optionDialog.Command1_Click();
    QVERIFY(f.dialogs.messages.isEmpty());
    f.setRoute(QStringLiteral("12"), QStringLiteral("1"));

    PreviewPane *pane = f.console.picSeirikenPrev;
    const QRect screen = f.console.screen()->availableGeometry();
    QVERIFY(f.console.rect().contains(pane->geometry()));
    QVERIFY(screen.contains(f.console.frameGeometry()));
    // The company list below the ticket, never over it.
    QVERIFY(f.console.Combo1->geometry().top() > pane->geometry().bottom());
    QVERIFY(f.console.rect().contains(f.console.Combo1->geometry()));
    QCOMPARE(pane->Image().size(), ticket);
    if (ticket.width() <= 600 && ticket.height() <= 400) {
        QCOMPARE(pane->size(), ticket);
    } else {
        // Scaled down whole, its proportions kept.
        QVERIFY(pane->width() < ticket.width());
        // Compares the proportions by cross-multiplying, without a division. At 700 x 100 one
        // pixel of rounding in the height shifts the difference by 700 and one in the width by
        // 100, together the 800 allowed.
        QVERIFY(qAbs(pane->width() * ticket.height() - pane->height() * ticket.width()) <= ticket.width() + ticket.height());
    }
    // All four edges of the frame show.
    const QImage seen = f.console.grab(pane->geometry()).toImage();
    // The middle of each edge, on the outermost pixel; for the 16 px ticket these are (8,0),
    // (15,8), (8,15) and (0,8). Anything darker than mid-grey passes, as scaling down may blend
    // the frame with the white beside it.
    for (const QPoint at : {QPoint(seen.width() / 2, 0), QPoint(seen.width() - 1, seen.height() / 2),
                            QPoint(seen.width() / 2, seen.height() - 1), QPoint(0, seen.height() / 2)})
        QVERIFY2(qGray(seen.pixel(at)) < 128, qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));

    // "コピー(&C)" copies the ticket at its own size.
    f.console.MnuHide->actions()[0]->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), pane->Image());

    f.click(f.console.Check4);
    QCOMPARE(f.console.size(), narrow);
}

void tst_TicketPreview::tallTicketShownWholeByTheProgram()
{
    // A 240 x 300 ticket with its two barcodes near the bottom, printed by
    // the real program: the console grows to show it whole, the company
    // list below it, and the barcodes read from the screen.
    QTemporaryDir dir;
    QJsonObject o = PluginFixtures::sample(QStringLiteral("two-barcodes"));
    // Each entry changes one value of the sample, addressed by its path. The lower barcode starts
    // at 260 and is 36 high, so it ends at 296, just inside the 300. Date and time are switched
    // off because the two simulators draw at different moments and their pictures are compared
    // pixel by pixel.
    for (const auto &[path, value] : std::initializer_list<std::pair<const char *, QJsonValue>>{
             {"info.previewWidth", 240}, {"info.previewHeight", 300}, {"info.canPrintDate", 0}, {"info.canPrintTime", 0},
             {"ticket.lines[0].x2", 235}, {"ticket.fields[0].width", 232}, {"ticket.fields[2].width", 156},
             {"ticket.fields[3].width", 156}, {"ticket.fields[5].width", 76}, {"ticket.barcodes[0].x", 21}, {"ticket.barcodes[0].y", 220},
             {"ticket.barcodes[1].x", 30}, {"ticket.barcodes[1].y", 260}, {"ticket.barcodes[1].height", 36}})
        o = PluginFixtures::with(o, QString::fromLatin1(path), value);
    SettingsRecords saved;
    saved.options.TicketPreviewOn = 1;
    saved.options.TicketPluginFile = PluginFixtures::write(dir.path(), QStringLiteral("tall.4SP"), PluginFixtures::bytes(o));
    saved.console.PreviewPaneOpen = 1;
    saved.console.ConsoleTop = 15 * 250;  // below the panel
    const QByteArray settings = saved.serialize();

    // The same settings in the simulator built here: where its controls
    // are, and the pane it prints.
    SimulatorFixture sim(5, settings);
    const QString binaries = qEnvironmentVariable("FERNOA_BINARY_DIR");
    // The fare file has to be in the folder before the route is set from it.
    QVERIFY(QFile::copy(binaries + QStringLiteral("/1.hy3"), QDir(sim.fareFolder()).filePath(QStringLiteral("1.hy3"))));
    sim.setRoute(QStringLiteral("1"), QStringLiteral("1"));
    // On to the second stop; the program gets the same route and the same click below, so both
    // print the same ticket.
    sim.click(sim.console.Command2[1]);
    const frmCtl &c = sim.console;
    const QImage expected = c.picSeirikenPrev->Image();
    QCOMPARE(c.picSeirikenPrev->size(), QSize(240, 300));

    ProgramUnderX x;
    QVERIFY(x.ready());
    QFile file(x.settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(settings) == settings.size());
    // Closing writes out what is still buffered; the program must find the complete settings when
    // it starts.
    file.close();
    QVERIFY(x.start({QStringLiteral("1.hy3")}));
    // The clicks are aimed by the controls of the console built here, which lie in the same places
    // because both started from the same settings.
    QVERIFY(ProgramConsole::setRoute(x, c, QStringLiteral("1"), QStringLiteral("1")));
    ProgramConsole::click(x, c, c.Command2[1]);
    const QRect pane = c.picSeirikenPrev->geometry();
    QVERIFY(c.Combo1->geometry().top() > pane.bottom());
    // Counts the pane's pixels that differ from the expected picture, ignoring the alpha byte. A
    // grab of another size gives -1, which is never taken for a match and keeps the loop from
    // reading outside the image.
    const auto differing = [&](const QImage &shown) {
        if (shown.size() != c.size())
            return -1;
        int n = 0;
        for (int y = 0; y < pane.height(); ++y)
            for (int x = 0; x < pane.width(); ++x)
                n += (shown.pixel(pane.x() + x, pane.y() + y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
        return n;
    };
    // The window is grabbed until the pane matches or ten seconds are over, so the result is
    // checked once more below.
    const QImage shown = x.grabUntil(ProgramConsole::Console, [&](const QImage &s) { return differing(s) == 0; }, 10000);
    QCOMPARE(shown.size(), c.size());
    QCOMPARE(differing(shown), 0);

    // Demo route 1, its second stop: route 1 is line 1 outbound.
    const QString picture = dir.filePath(QStringLiteral("console.png"));
    QVERIFY(shown.save(picture));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), picture});
    QVERIFY(zbar.waitForFinished(30000));
    QStringList read = QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The reader's order of the two codes is not relied on; sorted, "CODE-128" comes before
    // "I2/5".
    read.sort();
    // The barcodes carry the ticket number in three digits: 7 would be read as 007.
    const QString ticket = QString::number(sim.data.FareTable(2).TicketNo).rightJustified(3, u'0');
    // Interleaved 2 of 5 encodes digits in pairs; the seven fixed digits and the three of the
    // ticket number make an even ten.
    QCOMPARE(read, QStringList({QStringLiteral("CODE-128:T") + ticket + QStringLiteral("002"),
                                QStringLiteral("I2/5:0010002") + ticket}));
}

// The test class is declared in a .cpp file, so its moc output is included after it; without that
// the class's meta-object would be missing when linking.
QTEST_MAIN(tst_TicketPreview)
#include "tst_TicketPreview.moc"
