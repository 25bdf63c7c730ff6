// The display models of rows of LED places: each model's layout and labels
// for the twelve numbering schemes, four-digit and three-digit counters,
// pages of tickets on a long route (every issued ticket's fare on some page
// within one cycle, with section and late night), the window of the highest
// tickets, blank places beyond the last ticket, and what Shown reads back
// from the counters as drawn.
#include "PanelOptionsFixture.h"
#include "PictureDifference.h"

#include "controls/ChimeiCtl_MX.h"
#include "controls/M_Degit.h"
#include "controls/PanelLayout.h"
#include "panel/DisplayModel.h"
#include "panel/LcdFace.h"
#include "platform/Faces.h"

#include <QSignalSpy>
#include <QtTest>
#include <map>
#include <set>

namespace {

// The simulator's wiring of the labels to the tickets their places show.
struct Fixture : PanelOptionsFixture
{
    DisplayModel &display = *panel.Display;
    Fixture()
    {
        QObject::connect(&display, &DisplayModel::TicketsMoved, &panel, [this] { model.Renumber(); });
    }
    void use(const QString &name, int keta = 4)
    {
        display.SetLayout(*PanelLayout::named(name, keta));
        apply.SetProp();
    }
};

// Row n of a route whose stop k issues ticket k: ticket i pays a fare
// growing with the distance, 10 yen over 1,000 at the far end.
ShownRow routeRow(int n, int section = 1, bool lateNight = false)
{
    ShownRow r;
    r.row = int16_t(n);
    r.section = section;
    r.lateNight = lateNight;
    r.lastTicket = n;
    for (int i = 1; i <= n; ++i)
        r.values[size_t(i)] = int16_t(200 + 11 * (n - i));
    return r;
}

int fare(int n, int i, bool lateNight)
{
    const int v = 200 + 11 * (n - i);
    return lateNight ? 2 * v : v;
}

// Every page once, from the page shown: ticket -> text drawn.
std::map<int, QString> oneCycle(DisplayModel &display)
{
    std::map<int, QString> seen;
    for (int p = 0; p < display.Pages(); ++p) {
        for (const DisplayModel::Place &place : display.Shown())
            seen[place.ticket] = place.text;
        display.TurnPage();
    }
    return seen;
}

} // namespace

class tst_DisplayModel : public QObject
{
    Q_OBJECT
private slots:
    void layouts_data();
    void layouts();
    void labels_data();
    void labels();
    void digits_data();
    void digits();
    void longRouteEveryTicketWithinOneCycle_data();
    void longRouteEveryTicketWithinOneCycle();
    void pagesTurnByThemselves();
    void windowKeepsTheHighestTickets();
    void beyondTheLastTicketBlank();
    void wholePanelFromTheFirstPage_data();
    void wholePanelFromTheFirstPage();
    void infoDigitOverEveryPage();
    void shownIsReadFromTheCounters();
    void sixteenPlacesAgainAsBefore();
    void unknownModelName();
    void lcdShowsThroughItsFace();
    void lcdCounterDialogAppliesToItsFares();
    void lcdDrawnAtTheWindowsSize_data();
    void lcdDrawnAtTheWindowsSize();
    void lcdPaintsWhatChangedAsTheWhole_data();
    void lcdPaintsWhatChangedAsTheWhole();
    void lcdBacklight_data();
    void lcdBacklight();
};

void tst_DisplayModel::lcdShowsThroughItsFace()
{
    Fixture f;
    f.use(QStringLiteral("lcd"));
    LcdFace *lcd = f.panel.Lcd();
    QVERIFY(lcd);
    QCOMPARE(lcd->geometry(), f.panel.rect());
    QVERIFY(f.panel.ChimeiCtl->isHidden());
    for (int p = 1; p <= 30; ++p) {
        QVERIFY(f.panel.Degit[size_t(p)]->isHidden());
        QVERIFY(f.panel.lblSeiriNum[size_t(p)]->isHidden());
    }
    ShownRow r = routeRow(45);
    r.route = QStringLiteral("4");
    r.destination = QStringLiteral("車庫");
    f.display.ShowRow(r);
    QCOMPARE(f.display.Pages(), 2);
    QCOMPARE(lcd->Cells().size(), 30);
    QCOMPARE(lcd->Cells().first().ticket, 1);
    QCOMPARE(lcd->Cells().first().fare, QString::number(fare(45, 1, false)));
    f.display.TurnPage();
    // Page 2: tickets 31 to 45, the rest blank.
    QCOMPARE(lcd->Cells().at(0).ticket, 31);
    QCOMPARE(lcd->Cells().at(14).ticket, 45);
    QCOMPARE(lcd->Cells().at(15).ticket, 0);
    QCOMPARE(f.display.Shown().size(), 15);
    QCOMPARE(f.display.Shown().last().ticket, 45);
    // Back to LEDs: the face goes, the places show again, the window cut
    // to its rounded outline again.
    f.panel.SetRoundRegion();
    QVERIFY(f.panel.mask().isEmpty());
    f.use(QStringLiteral("led20"));
    QVERIFY(!f.panel.Lcd());
    QVERIFY(!f.panel.mask().isEmpty());
    QVERIFY(!f.panel.mask().contains(QPoint(0, 0)));
    QVERIFY(f.panel.mask().contains(QPoint(400, 100)));
    QVERIFY(!f.panel.ChimeiCtl->isHidden());
    QVERIFY(!f.panel.Degit[1]->isHidden());
}

void tst_DisplayModel::lcdCounterDialogAppliesToItsFares()
{
    // A double-click on a cell opens the counters' dialog; zero shown as 0
    // from then on, on the LCD's face too.
    Fixture f;
    f.use(QStringLiteral("lcd"));
    ShownRow r = routeRow(8);
    r.values[3] = 0;
    f.display.ShowRow(r);
    QCOMPARE(f.panel.Lcd()->Cells().at(2).fare, QString());
    f.panel.SetCounterDialog([](QWidget *, int16_t, int16_t &zeroMode, int16_t &, int16_t &) {
        zeroMode = 1;
        return 1;
    });
    emit f.panel.Lcd()->CellDoubleClicked(3);
    QCOMPARE(f.panel.Lcd()->Cells().at(2).fare, QStringLiteral("0"));
    QCOMPARE(f.panel.Degit[30]->ZeroMode(), int16_t(1));
}

void tst_DisplayModel::lcdDrawnAtTheWindowsSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280 x 720") << QSize(1280, 720);
    QTest::newRow("3840 x 2160") << QSize(3840, 2160);
}

void tst_DisplayModel::lcdDrawnAtTheWindowsSize()
{
    QFETCH(QSize, size);
    // The fare of the first cell drawn in its own colour at the window's
    // size: its digits as tall as a fifth of the cell's height or more,
    // at least 20 pixels at 1280 x 720, and growing with the window.
    Fixture f;
    f.use(QStringLiteral("lcd"));
    f.display.ShowRow(routeRow(20));
    f.panel.setFixedSize(size);
    f.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
    LcdFace &lcd = *f.panel.Lcd();
    QCOMPARE(lcd.size(), size);
    const QImage shown = lcd.grab().toImage();
    QCOMPARE(shown.size(), size);
    // The first cell: the grid's top-left tenth.
    const QRect cell(int(size.width() * 0.02), int(size.height() * 0.42), int(size.width() * 0.096),
                     int(size.height() * 0.52 / 3));
    int top = INT_MAX, bottom = -1;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (shown.pixelColor(x, y) == QColor(255, 250, 225)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    QVERIFY(bottom > 0);
    const int height = bottom - top + 1;
    QVERIFY2(height >= cell.height() / 5, qPrintable(QString::number(height)));
    QVERIFY(height >= 20 * size.width() / 1280);
}

void tst_DisplayModel::layouts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("places");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSize>("size");
    QTest::newRow("led16") << "led16" << 3 << 16 << 2 << 8 << QSize(522, 237);
    QTest::newRow("led20") << "led20" << 4 << 20 << 2 << 10 << QSize(813, 237);
    QTest::newRow("led20, three digits") << "led20" << 3 << 20 << 2 << 10 << QSize(643, 237);
    QTest::newRow("led30") << "led30" << 4 << 30 << 3 << 10 << QSize(813, 286);
    QTest::newRow("led40") << "led40" << 4 << 40 << 4 << 10 << QSize(813, 335);
    QTest::newRow("led50") << "led50" << 4 << 50 << 5 << 10 << QSize(813, 384);
    QTest::newRow("led50, three digits") << "led50" << 3 << 50 << 5 << 10 << QSize(643, 384);
}

void tst_DisplayModel::layouts()
{
    QFETCH(QString, name);
    QFETCH(int, keta);
    QFETCH(int, places);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QSize, size);

    Fixture f;
    f.use(name, keta);
    QCOMPARE(f.display.Name(), name);
    QCOMPARE(f.display.Places(), places);
    QCOMPARE(int(f.panel.Degit.size()), places + 1);
    QCOMPARE(int(f.panel.lblSeiriNum.size()), places + 1);
    QCOMPARE(f.panel.size(), size);
    QCOMPARE(f.panel.Picture().size(), size);
    const QRect window(QPoint(), size);
    std::set<int> rowTops, columnLefts;
    for (int p = 1; p <= places; ++p) {
        const M_Degit *d = f.panel.Degit[size_t(p)];
        const QLabel *l = f.panel.lblSeiriNum[size_t(p)];
        QCOMPARE(d->Keta(), int16_t(name == QLatin1String("led16") ? 3 : keta));
        QVERIFY(window.contains(d->geometry()));
        QVERIFY(window.contains(l->geometry()));
        // Each label just above its counter, over its middle.
        QVERIFY(l->geometry().bottom() < d->geometry().top());
        QVERIFY(d->geometry().top() - l->geometry().bottom() <= 4);
        QVERIFY(qAbs(l->geometry().center().x() - d->geometry().center().x()) <= 4);
        for (int q = 1; q < p; ++q)
            QVERIFY(!f.panel.Degit[size_t(q)]->geometry().intersects(d->geometry()));
        rowTops.insert(d->geometry().top());
        columnLefts.insert(d->geometry().left());
    }
    QCOMPARE(int(rowTops.size()), rows);
    QCOMPARE(int(columnLefts.size()), columns);
    // The stop-name line across the top, above the first labels, in whole
    // cells, at least the sixteen places' eight.
    const QRect line = f.panel.ChimeiCtl->geometry();
    QVERIFY(window.contains(line));
    QVERIFY(line.bottom() < f.panel.lblSeiriNum[1]->geometry().top());
    QCOMPARE(line.width() % 39, 0);
    QVERIFY(line.width() >= 312);
    QVERIFY(line.width() >= size.width() / 2);
}

void tst_DisplayModel::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("last");

    const QString ns = QStringLiteral("な し"), mk = QStringLiteral("無 券"), kn = QStringLiteral("券なし"),
                  km = QStringLiteral("券無し");
    // The first place's rule, then numbers up to the places.
    const QList<std::tuple<int, QString, QString, int>> schemes{
        {0, "１", "２", 0}, {1, "０", "１", 1}, {2, ns, "１", 1},  {3, ns, "２", 0},  {4, mk, "１", 1},  {5, mk, "２", 0},
        {6, kn, "１", 1},  {7, kn, "２", 0},  {8, km, "１", 1},  {9, km, "２", 0}, {10, "", "１", 1}, {11, "", "２", 0}};
    for (const QString &name : PanelLayout::names()) {
        const int places = PanelLayout::named(name, 4)->places;
        for (const auto &[scheme, first, second, offset] : schemes)
            QTest::addRow("%s scheme %d", qPrintable(name), scheme)
                << name << scheme << first << second << mdlModel::numberText(places - offset, false);
    }
}

void tst_DisplayModel::labels()
{
    QFETCH(QString, name);
    QFETCH(int, scheme);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, last);

    Fixture f;
    f.use(name);
    f.model.SeirikenNumSet(int16_t(scheme), 0);
    const int places = f.display.Places();
    QCOMPARE(f.text(1), first);
    QCOMPARE(f.text(2), second);
    QCOMPARE(f.text(places), last);
    QCOMPARE(f.family(1), scheme < 2 ? Faces::digitLabel() : Faces::pGothic());
    QCOMPARE(f.family(places), Faces::digitLabel());
}

void tst_DisplayModel::digits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("lateNight");
    QTest::addColumn<QString>("shown");
    QTest::newRow("four digits 1,250") << "led20" << 4 << 1250 << false << "1250";
    QTest::newRow("four digits 9,999") << "led30" << 4 << 9999 << false << "9999";
    QTest::newRow("four digits, late night") << "led40" << 4 << 1250 << true << "2500";
    QTest::newRow("four digits, late night past 9,999") << "led40" << 4 << 9999 << true << "9998";
    QTest::newRow("four digits, -1") << "led50" << 4 << -1 << true << "-1";
    QTest::newRow("three digits: the last three") << "led20" << 3 << 1250 << false << "250";
    QTest::newRow("sixteen places: the last three") << "led16" << 4 << 1250 << false << "250";
}

void tst_DisplayModel::digits()
{
    QFETCH(QString, name);
    QFETCH(int, keta);
    QFETCH(int, value);
    QFETCH(bool, lateNight);
    QFETCH(QString, shown);

    Fixture f;
    f.use(name, keta);
    ShownRow r = routeRow(3, 1, lateNight);
    r.values[2] = int16_t(value);
    f.display.ShowRow(r);
    QCOMPARE(f.panel.Degit[2]->displayText().trimmed(), shown);
}

void tst_DisplayModel::longRouteEveryTicketWithinOneCycle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("section");
    QTest::addColumn<bool>("lateNight");
    for (const QString &name : PanelLayout::names()) {
        QTest::addRow("%s", qPrintable(name)) << name << 1 << false;
        QTest::addRow("%s, section 5, late night", qPrintable(name)) << name << 5 << true;
    }
}

void tst_DisplayModel::longRouteEveryTicketWithinOneCycle()
{
    QFETCH(QString, name);
    QFETCH(int, section);
    QFETCH(bool, lateNight);

    // A 74-stop route, the last stops: every issued ticket's fare on some
    // page within one cycle of its pages; the tickets before the section
    // keep the route set's 0, blank.
    Fixture f;
    f.use(name);
    f.display.ShowAll(0);
    for (int n = 70; n <= 74; ++n) {
        f.display.ShowRow(routeRow(n, section, lateNight));
        const int places = f.display.Places();
        QCOMPARE(f.display.Pages(), (n + places - 1) / places);
        const std::map<int, QString> seen = oneCycle(f.display);
        for (int t = 1; t <= n; ++t) {
            if (t < section) {
                QVERIFY2(!seen.count(t), qPrintable(QStringLiteral("ticket %1 at stop %2").arg(t).arg(n)));
                continue;
            }
            const int v = fare(n, t, lateNight);
            const QString expected = QString::number(v).right(f.display.Keta());
            QVERIFY2(seen.count(t), qPrintable(QStringLiteral("ticket %1 missing at stop %2").arg(t).arg(n)));
            QCOMPARE(seen.at(t), expected);
        }
        QVERIFY(seen.empty() || seen.rbegin()->first <= n);
    }
}

void tst_DisplayModel::pagesTurnByThemselves()
{
    Fixture f;
    f.use(QStringLiteral("led20"));
    f.display.SetPageSeconds(1);
    QSignalSpy pages(&f.display, &DisplayModel::PageChanged);
    f.display.ShowRow(routeRow(45));
    QCOMPARE(f.display.Pages(), 3);
    QCOMPARE(f.display.Page(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(f.display.Page(), 2, 2500);
    QCOMPARE(f.display.TicketAt(1), 21);
    QCOMPARE(f.text(1), QStringLiteral("２１"));
    QCOMPARE(pages.last(), (QList<QVariant>{2, 3}));

    // One page: no turning.
    f.display.ShowRow(routeRow(12));
    QCOMPARE(f.display.Pages(), 1);
    QCOMPARE(f.display.Page(), 1);
    QTest::qWait(1300);
    QCOMPARE(f.display.Page(), 1);
    QCOMPARE(f.display.TicketAt(1), 1);
}

void tst_DisplayModel::windowKeepsTheHighestTickets()
{
    Fixture f;
    f.use(QStringLiteral("led40"));
    f.display.SetPaging(DisplayModel::Paging::Window);
    f.display.ShowRow(routeRow(45));
    QCOMPARE(f.display.Pages(), 1);
    QCOMPARE(f.display.TicketAt(1), 6);
    QCOMPARE(f.display.Shown().first().ticket, 6);
    QCOMPARE(f.display.Shown().last().ticket, 45);
    QCOMPARE(f.text(40), QStringLiteral("４５"));
    f.display.TurnPage();
    QCOMPARE(f.display.TicketAt(1), 6);
}

void tst_DisplayModel::beyondTheLastTicketBlank()
{
    Fixture f;
    f.use(QStringLiteral("led40"));
    // Zero shown as 0: a blank place is blank by the model, not by its value.
    for (int p = 1; p <= 40; ++p)
        f.panel.Degit[size_t(p)]->SetZeroMode(1);
    f.display.ShowRow(routeRow(45));
    f.display.TurnPage();
    QCOMPARE(f.display.Page(), 2);
    QCOMPARE(f.display.Shown().size(), 5);
    // Blank: only the unlit pattern, as a counter reset blank draws it.
    const M_Degit &last = *f.panel.Degit[40];
    M_Degit unlit(QVariantMap{{QStringLiteral("Keta"), 4}, {QStringLiteral("DegitSize"), 1}}, nullptr);
    unlit.resize(last.size());
    unlit.SetBackColor(last.BackColor());
    unlit.SetBaseForeColor(last.BaseForeColor());
    unlit.SetDegitForeColor(last.DegitForeColor());
    unlit.ResetDegit(false);
    for (int p = 6; p <= 40; ++p) {
        QCOMPARE(f.panel.Degit[size_t(p)]->image(), unlit.image());
        QCOMPARE(f.text(p), QString());
    }
    QVERIFY(f.panel.Degit[5]->image() != unlit.image());
    QCOMPARE(f.text(5), QStringLiteral("４５"));
    // On the larger models the places beyond the last ticket stay blank
    // even when the tickets fit.
    f.display.ShowRow(routeRow(12));
    QCOMPARE(f.display.Shown().size(), 12);
    QCOMPARE(f.text(13), QString());
    QCOMPARE(f.text(12), QStringLiteral("１２"));
}

void tst_DisplayModel::wholePanelFromTheFirstPage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("lit");
    QTest::newRow("led16 lamp test") << "led16" << true;
    QTest::newRow("led16 cleared") << "led16" << false;
    QTest::newRow("led40 lamp test") << "led40" << true;
    QTest::newRow("led40 cleared") << "led40" << false;
}

void tst_DisplayModel::wholePanelFromTheFirstPage()
{
    // Lit for the lamp test or cleared on a later page, every place has
    // the label of its ticket on the first page, not the later page's.
    QFETCH(QString, name);
    QFETCH(bool, lit);
    Fixture f;
    f.use(name);
    f.model.SeirikenNumSet(0, 0);
    const int places = f.display.Places();
    f.display.ShowRow(routeRow(places + 2));
    f.display.TurnPage();
    QCOMPARE(f.text(1), mdlModel::numberText(places + 1, false));
    QCOMPARE(f.text(3), QString());
    QSignalSpy pages(&f.display, &DisplayModel::PageChanged);
    f.display.Light(lit);
    for (int p = 1; p <= places; ++p)
        QCOMPARE(f.text(p), mdlModel::numberText(p, false));
    QCOMPARE(f.display.Page(), 1);
    QCOMPARE(f.display.Pages(), 1);
    QCOMPARE(pages.size(), 1);
    // The row shown again starts from the first page.
    f.display.ShowRow(routeRow(places + 2));
    QCOMPARE(f.display.Page(), 1);
    QCOMPARE(f.display.Pages(), 2);
    QCOMPARE(f.text(1), QStringLiteral("１"));
}

void tst_DisplayModel::infoDigitOverEveryPage()
{
    Fixture f;
    f.use(QStringLiteral("led20"));
    ShownRow r = routeRow(30);
    r.infoDigits = {{2, 7}, {2, 30}};
    f.display.ShowRow(r);
    QCOMPARE(f.panel.Degit[3]->displayText().trimmed(), QStringLiteral("30"));
    f.display.TurnPage();
    QCOMPARE(f.panel.Degit[3]->displayText().trimmed(), QStringLiteral("30"));
    QCOMPARE(f.panel.Degit[4]->displayText().trimmed(), QString::number(fare(30, 24, false)));
}

void tst_DisplayModel::shownIsReadFromTheCounters()
{
    // A fare of 0 is blank with ZeroMode 0 and 0 with ZeroMode 1: Shown
    // follows the counter's drawing, not the value handed in.
    Fixture f;
    f.use(QStringLiteral("led30"));
    ShownRow r = routeRow(8);
    r.values[3] = 0;
    f.display.ShowRow(r);
    auto tickets = [&f] {
        QList<int> t;
        for (const DisplayModel::Place &p : f.display.Shown())
            t.append(p.ticket);
        return t;
    };
    QCOMPARE(tickets(), (QList<int>{1, 2, 4, 5, 6, 7, 8}));
    std::array<DigitFormat, 16> formats{};
    formats.fill({0, 1, 0});
    f.display.SetFormats(formats);
    f.display.ShowRow(r);
    QCOMPARE(tickets(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(f.display.Shown().at(2).text, QStringLiteral("0"));
    // Shifted one place, the counter draws the fare's first digits.
    formats.fill({1, 0, 0});
    f.display.SetFormats(formats);
    f.display.ShowRow(r);
    QCOMPARE(f.display.Shown().first().text, QString::number(fare(8, 1, false)).left(3));
    // Cleared: nothing.
    f.display.Light(false);
    QVERIFY(f.display.Shown().isEmpty());
}

void tst_DisplayModel::sixteenPlacesAgainAsBefore()
{
    // Sixteen places built again after another model draw what a panel that
    // never changed draws.
    Fixture fresh;
    Fixture changed;
    changed.use(QStringLiteral("led50"));
    changed.use(QStringLiteral("led16"));
    for (Fixture *f : {&fresh, &changed}) {
        f->apply.SetProp();
        f->display.ShowAll(0);
        f->display.ShowRow(routeRow(9, 2));
    }
    QCOMPARE(changed.panel.size(), fresh.panel.size());
    QCOMPARE(changed.panel.grab().toImage(), fresh.panel.grab().toImage());
}

void tst_DisplayModel::unknownModelName()
{
    QVERIFY(!PanelLayout::named(QStringLiteral("led17"), 4));
    QVERIFY(!PanelLayout::named(QString(), 4));
    QCOMPARE(PanelLayout::named(QStringLiteral("led16"), 4)->keta, 3);
}


void tst_DisplayModel::lcdPaintsWhatChangedAsTheWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("change");
    for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
        const QString at = QStringLiteral(" at %1").arg(size.width());
        QTest::newRow(qPrintable(QStringLiteral("a step") + at)) << size << 0;
        QTest::newRow(qPrintable(QStringLiteral("a page turn") + at)) << size << 1;
        QTest::newRow(qPrintable(QStringLiteral("fewer tickets") + at)) << size << 2;
        QTest::newRow(qPrintable(QStringLiteral("another name, no ruby") + at)) << size << 3;
        QTest::newRow(qPrintable(QStringLiteral("the backlight") + at)) << size << 4;
    }
}

void tst_DisplayModel::lcdPaintsWhatChangedAsTheWhole()
{
    QFETCH(QSize, size);
    QFETCH(int, change);
    // The face drawn whole, then a change and only the parts it marked
    // drawn again over it: the picture the face draws whole after the
    // change, pixel for pixel.
    Fixture f;
    f.use(QStringLiteral("lcd"));
    f.panel.setFixedSize(size);
    f.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
    LcdFace &lcd = *f.panel.Lcd();
    QCOMPARE(lcd.size(), size);
    lcd.SetClock([] { return QStringLiteral("12:34"); });
    lcd.SetStopName(QStringLiteral("市役所前"), true, QStringLiteral("しやくしょまえ"));
    f.display.ShowRow(routeRow(45));
    QImage drawn(size, QImage::Format_RGB32);
    lcd.render(&drawn);
    QVERIFY(lcd.Changed().isEmpty());

    switch (change) {
    case 0:
        lcd.SetStopName(QStringLiteral("青葉"), true, QStringLiteral("あおば"));
        f.display.ShowRow(routeRow(46));
        break;
    case 1: f.display.TurnPage(); break;
    case 2: f.display.ShowRow(routeRow(18)); break;
    case 3: lcd.SetStopName(QStringLiteral("山の上車庫前の広場"), false, QString()); break;
    case 4: f.display.SetBacklight(1); break;
    }
    const QRegion changed = lcd.Changed();
    QVERIFY(!changed.isEmpty());
    lcd.render(&drawn, changed.boundingRect().topLeft(), changed, QWidget::RenderFlags());
    QImage whole(size, QImage::Format_RGB32);
    lcd.render(&whole);
    const QString difference = ::difference(drawn, whole);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // A step draws again less than half the face.
    if (change == 0) {
        qint64 area = 0;
        for (const QRect &r : changed)
            area += qint64(r.width()) * r.height();
        QVERIFY2(area < qint64(size.width()) * size.height() / 2, qPrintable(QString::number(area)));
    }
}

void tst_DisplayModel::lcdBacklight_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("beforeChoosing");
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<QColor>("band");
    QTest::addColumn<int>("brightest");
    // OFF: a screen lit by the room only, its content barely seen; ON1
    // dimmer than ON2, the screen's own colours.
    QTest::newRow("OFF") << 0 << false << QColor(1, 2, 4) << QColor(3, 8, 18) << 31;
    QTest::newRow("ON1") << 1 << false << QColor(6, 10, 24) << QColor(20, 49, 105) << 179;
    QTest::newRow("ON2") << 2 << false << QColor(8, 14, 34) << QColor(28, 70, 150) << 255;
    QTest::newRow("OFF before the LCD is chosen") << 0 << true << QColor(1, 2, 4) << QColor(3, 8, 18) << 31;
}

void tst_DisplayModel::lcdBacklight()
{
    QFETCH(int, level);
    QFETCH(bool, beforeChoosing);
    QFETCH(QColor, ground);
    QFETCH(QColor, band);
    QFETCH(int, brightest);
    Fixture f;
    if (beforeChoosing)
        f.display.SetBacklight(level);
    f.use(QStringLiteral("lcd"));
    if (!beforeChoosing)
        f.display.SetBacklight(level);
    const QSize size(1280, 720);
    f.panel.setFixedSize(size);
    f.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
    f.display.ShowRow(routeRow(20));
    QImage shown(size, QImage::Format_RGB32);
    f.panel.Lcd()->render(&shown);
    // The ground beside the next stop; the first cell's band at its left.
    QCOMPARE(shown.pixelColor(8, int(size.height() * 0.25)), ground);
    QCOMPARE(shown.pixelColor(int(size.width() * 0.03), int(size.height() * 0.43)), band);
    // The brightest pixel of the face: its fares' and names' white.
    int most = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            most = std::max({most, c.red(), c.green(), c.blue()});
        }
    QCOMPARE(most, brightest);
}

QTEST_MAIN(tst_DisplayModel)
#include "tst_DisplayModel.moc"
