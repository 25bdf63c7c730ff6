// The display update, the data steps and the display clear, driven through
// the console's widgets.
#include "ConsoleFixture.h"

#include <QCheckBox>
#include <QGroupBox>

using namespace Hy3Bytes;

namespace {

// 20 rows; row r: Values(k) = 100 r + k, except a few marked values in row 1.
QByteArray route()
{
    QByteArray b;
    put16(b, 20);
    for (int r = 1; r <= 20; ++r)
        b += row(name(QStringLiteral("停") + QString::number(r)), 40 + r, [r](int k) {
            if (r == 1 && k == 2) return 230;
            if (r == 1 && k == 3) return -1;
            if (r == 1 && k == 4) return 20000;
            if (r == 1 && k == 5) return -20000;
            return 100 * r + k;
        });
    return b;
}

}

class tst_FareDisplay : public QObject
{
    Q_OBJECT

private slots:
    void faresFromTheSection_data()
    {
        QTest::addColumn<int>("section");
        QTest::newRow("1") << 1;
        QTest::newRow("5") << 5;
        QTest::newRow("16") << 16;
        QTest::newRow("17") << 17;
    }

    void faresFromTheSection()
    {
        QFETCH(int, section);
        ConsoleFixture f;
        f.writeRoute(QStringLiteral("1"), numbered(20));
        f.setRoute(QStringLiteral("1"), QString::number(section));
        QCOMPARE(f.data.FarePosition(), int16_t(section - 1));
        for (int i = 1; i <= 16; ++i)
            QCOMPARE(f.value(i), QVariant(i < section ? 0 : 100 * section + i));
    }

    void lateNight()
    {
        ConsoleFixture f;
        f.writeRoute(QStringLiteral("1"), route());
        f.console.Check2->setChecked(true);
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(f.value(1), QVariant(202));
        QCOMPARE(f.value(2), QVariant(460));
        QCOMPARE(f.value(3), QVariant(-1));
        // Doubles beyond 16 bits show cut to the counter's three places, and
        // the counters after them are still written.
        QCOMPARE(f.value(4), QVariant(40000));
        QCOMPARE(f.shown(4), QStringLiteral("000"));
        QCOMPARE(f.value(5), QVariant(-40000));
        QCOMPARE(f.shown(5), QStringLiteral("000"));
        QCOMPARE(f.value(6), QVariant(212));
        QCOMPARE(f.value(16), QVariant(232));

        // Switching it off shows at the next update.
        f.console.Check2->setChecked(false);
        QCOMPARE(f.value(2), QVariant(460));
        f.click(f.console.Command2[1]);
        f.click(f.console.Command2[0]);
        QCOMPARE(f.value(2), QVariant(230));
    }

    void informationDigits_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("routeEntry");  // "lists" or "keypad"
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("stop order hides the fare") << "order" << "keypad" << 3 << 3 << QVariant(3);
        QTest::newRow("stop order from zero") << "orderFromZero" << "keypad" << 1 << 3 << QVariant(0);
        QTest::newRow("ticket number") << "ticket" << "keypad" << 2 << 3 << QVariant(42);
        QTest::newRow("route from the keypad") << "route" << "keypad" << 2 << 3 << QVariant(QStringLiteral("12"));
        QTest::newRow("route from the lists") << "route" << "lists" << 2 << 3 << QVariant(QStringLiteral("00012"));
        QTest::newRow("data column") << "column" << "keypad" << 2 << 3 << QVariant(210);
        QTest::newRow("data column never doubled") << "columnLateNight" << "keypad" << 2 << 3 << QVariant(210);
        QTest::newRow("data column wins over stop order") << "orderAndColumn" << "keypad" << 2 << 3 << QVariant(210);
        QTest::newRow("below the section") << "ticketFirst" << "keypad" << 2 << 1 << QVariant(42);
    }

    void informationDigits()
    {
        QFETCH(QString, setting);
        QFETCH(QString, routeEntry);
        QFETCH(int, row);
        QFETCH(int, counter);
        QFETCH(QVariant, expected);
        ConsoleFixture f;
        OptionStore &o = f.options;
        if (setting.startsWith(QLatin1String("order"))) {
            o.InfoDigitStopOrderOn = 1;
            o.InfoDigitStopOrderSlot = 2;
            o.InfoDigitStopOrderFromZero = setting == QLatin1String("orderFromZero");
        }
        if (setting.startsWith(QLatin1String("ticket"))) {
            o.InfoDigitTicketNumberOn = 1;
            o.InfoDigitTicketNumberSlot = counter - 1;
        }
        if (setting == QLatin1String("route")) {
            o.InfoDigitRouteOn = 1;
            o.InfoDigitRouteSlot = 2;
        }
        if (setting.contains(QLatin1String("olumn"))) {
            o.InfoDigitColumnOn = 1;
            o.InfoDigitColumnSlot = 2;
            o.InfoDigitColumnIndex = 9;  // Values(10)
            f.console.Check2->setChecked(setting == QLatin1String("columnLateNight"));
        }
        f.writeRoute(QStringLiteral("12"), route());
        if (routeEntry == QLatin1String("lists"))
            f.setRouteFromLists(QStringLiteral("00012"), QStringLiteral("00") + QString::number(row));
        else
            f.setRoute(QStringLiteral("12"), QString::number(row));
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.value(counter), expected);
        // The other counters keep their fares.
        QCOMPARE(f.value(16), QVariant(f.console.Check2->isChecked() ? 2 * (100 * row + 16) : 100 * row + 16));
    }

    void stepBounds()
    {
        ConsoleFixture f;
        f.writeRoute(QStringLiteral("1"), route());
        f.setRoute(QStringLiteral("1"), QStringLiteral("5"));
        for (int i = 0; i < 4; ++i)
            f.click(f.console.Command2[0]);
        QCOMPARE(f.data.FarePosition(), int16_t(0));
        QCOMPARE(f.value(6), QVariant(106));
        // Counters below the section keep 0.
        QCOMPARE(f.value(4), QVariant(0));

        // At the first row "データ戻し" does nothing at all, not even a redraw.
        f.panel.Degit[8]->SetValue(999);
        f.click(f.console.Command2[0]);
        QCOMPARE(f.data.FarePosition(), int16_t(0));
        QCOMPARE(f.value(8), QVariant(999));

        for (int i = 0; i < 19; ++i)
            f.click(f.console.Command2[1]);
        QCOMPARE(f.data.FarePosition(), int16_t(19));
        QCOMPARE(f.value(8), QVariant(2008));
        f.panel.Degit[8]->SetValue(999);
        f.click(f.console.Command2[1]);
        QCOMPARE(f.data.FarePosition(), int16_t(19));
        QCOMPARE(f.value(8), QVariant(999));
    }

    void displayClear()
    {
        ConsoleFixture f;
        f.writeRoute(QStringLiteral("1"), route());
        f.setRoute(QStringLiteral("1"), QStringLiteral("5"));
        f.click(f.console.Command2[1]);
        QCOMPARE(f.data.FarePosition(), int16_t(5));

        f.click(f.console.Check1);
        QVERIFY(f.console.Check1->isChecked());
        for (int i = 1; i <= 16; ++i)
            QCOMPARE(f.shown(i), QString());
        for (QWidget *w : std::initializer_list<QWidget *>{f.console.Frame1[0], f.console.Frame1[1], f.console.Command2[0],
                                                           f.console.Command2[1], f.console.grpM_Tape, f.console.Frame6})
            QVERIFY(!w->isEnabled());

        // Nothing on the locked controls reacts.
        f.click(f.console.Command2[1]);
        f.click(f.console.Command2[0]);
        QCOMPARE(f.data.FarePosition(), int16_t(5));
        f.click(f.console.CommandButton1[10]);
        f.click(f.console.CommandButton1[3]);
        QCOMPARE(f.console.Label2[0]->text(), QStringLiteral("1"));
        f.click(f.console.Command1[1]);
        QCOMPARE(f.shown(10), QString());
        QTest::mouseClick(f.console.Check2, Qt::LeftButton);
        QVERIFY(!f.console.Check2->isChecked());
        QVERIFY(f.dialogs.messages.isEmpty());

        f.click(f.console.Check1);
        QVERIFY(!f.console.Check1->isChecked());
        // The current row again; below the section stays blank.
        QCOMPARE(f.value(5), QVariant(605));
        QCOMPARE(f.value(16), QVariant(616));
        QCOMPARE(f.shown(4), QString());
        QCOMPARE(f.shown(1), QString());
        for (QWidget *w : std::initializer_list<QWidget *>{f.console.Frame1[0], f.console.Frame1[1], f.console.Command2[0],
                                                           f.console.Command2[1], f.console.Frame6})
            QVERIFY(w->isEnabled());
        // Without a speech engine the tape stays locked.
        QVERIFY(!f.console.grpM_Tape->isEnabled());
        f.click(f.console.Command2[1]);
        QCOMPARE(f.data.FarePosition(), int16_t(6));
    }
};

QTEST_MAIN(tst_FareDisplay)
#include "tst_FareDisplay.moc"
