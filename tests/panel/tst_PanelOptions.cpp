// Applying the options to the panel, from the store and from the options
// dialog's "OK", in the simulator as it is put together at start.
#include "PanelOptionsFixture.h"

#include "panel/Form1.h"
#include "app/Simulator.h"
#include "controls/M_Degit.h"
#include "settings/frmOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Fixture = PanelOptionsFixture;

// Reads the palette role a QLabel draws plain text with, so it tells the colour set even while the
// label is hidden or empty.
QColor labelColour(const Form1 &panel, int k)
{
    return panel.lblSeiriNum[size_t(k)]->palette().color(QPalette::WindowText);
}

// Whether a counter's picture holds a pixel of the colour.
bool shows(const M_Degit *d, uint32_t colour)
{
    // QColor::rgb() gives full alpha and the match is exact, so only an opaque pixel of just this
    // colour counts, not a blended edge.
    const QImage image = d->image();
    const QRgb want = Units::toQColor(colour).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == want)
                return true;
    return false;
}

}

// Tests that change options directly use the fixture and call SetProp() themselves. Those about
// start and the dialog run a whole Simulator, so they also check that its own wiring applies the
// options.
class tst_PanelOptions : public QObject
{
    Q_OBJECT
private slots:
    void labelColourByBacklight_data();
    void labelColourByBacklight();
    void labelsHiddenButRenumbered();
    void countersAndClockColoured();
    void startShowsDefaults();
    void digitColourPreviewAtOncePanelAfterOk();
    void okEndsModalDialog();
};

// The three colours differ in every channel, so a label that takes the colour of another backlight
// state cannot pass. State 1, for example, must give TicketNumberColorOn1, (4, 5, 6).
void tst_PanelOptions::labelColourByBacklight_data()
{
    QTest::addColumn<int>("backlight");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("OFF") << 0 << QColor(1, 2, 3);
    QTest::newRow("ON1") << 1 << QColor(4, 5, 6);
    QTest::newRow("ON2") << 2 << QColor(7, 8, 9);
}

void tst_PanelOptions::labelColourByBacklight()
{
    QFETCH(int, backlight);
    QFETCH(QColor, colour);
    Fixture f;
    f.options.TicketNumberColorOff = Units::rgb(1, 2, 3);
    f.options.TicketNumberColorOn1 = Units::rgb(4, 5, 6);
    f.options.TicketNumberColorOn2 = Units::rgb(7, 8, 9);
    // Noted before the options are applied: label 0 belongs to no counter shown and has to keep
    // whatever colour it had.
    const QColor zero = labelColour(f.panel, 0);
    f.backlight = backlight;
    f.apply.SetProp();
    for (int k = 1; k <= 16; ++k)
        QCOMPARE(labelColour(f.panel, k), colour);
    QCOMPARE(labelColour(f.panel, 0), zero);
    // Last of all, the console's backlight handling for the selected button.
    QCOMPARE(f.backlightRuns, QList<int>{backlight});
}

void tst_PanelOptions::labelsHiddenButRenumbered()
{
    Fixture f;
    f.apply.SetProp();
    // A marker that only a fresh numbering can remove. Hiding the labels must not skip their
    // texts: under scheme 1 label 5 has to read 4 although it is not shown.
    f.panel.lblSeiriNum[5]->setText(QStringLiteral("x"));
    f.options.TicketNumberAutoShow = 0;
    f.options.TicketNumberScheme = 1;
    f.apply.SetProp();
    // isHidden() is asked because this panel is never shown; isVisible() would be false for its
    // labels whatever the option says.
    for (int k = 1; k <= 16; ++k)
        QVERIFY(f.panel.lblSeiriNum[size_t(k)]->isHidden());
    QCOMPARE(f.panel.lblSeiriNum[5]->text(), QStringLiteral("４"));
    QVERIFY(f.panel.lblSeiriNum[0]->isHidden());

    f.options.TicketNumberAutoShow = 1;
    f.apply.SetProp();
    for (int k = 1; k <= 16; ++k)
        QVERIFY(!f.panel.lblSeiriNum[size_t(k)]->isHidden());
    QVERIFY(f.panel.lblSeiriNum[0]->isHidden());
}

void tst_PanelOptions::countersAndClockColoured()
{
    Fixture f;
    f.options.DigitBackColor = 0x102030;
    f.options.DigitUnlitColor = 0x405060;
    f.options.DigitLitColor = 0x7080A0;
    f.apply.SetProp();
    // Leaves out counter 0 and adds the clock's digits, which take the same three colours.
    std::vector<M_Degit *> counters(f.panel.Degit.begin() + 1, f.panel.Degit.end());
    counters.insert(counters.end(), f.panel.TimeDegit.begin(), f.panel.TimeDegit.end());
    for (M_Degit *d : counters) {
        QCOMPARE(d->BackColor(), 0x102030u);
        QCOMPARE(d->BaseForeColor(), 0x405060u);
        QCOMPARE(d->DegitForeColor(), 0x7080A0u);
    }
    // The getters only tell that the colours were stored; the pixels tell that the picture was
    // drawn again with them.
    QVERIFY(shows(f.panel.Degit[16], 0x405060));
    QVERIFY(f.panel.Degit[0]->BackColor() != 0x102030u);
}

void tst_PanelOptions::startShowsDefaults()
{
    QTemporaryDir folder;
    FakeDialogs dialogs;
    Simulator sim(folder.path(), QStringLiteral("fernoa4"), dialogs);
    sim.start();
    QVERIFY(sim.optionDialog().isHidden());
    for (int k = 1; k <= 16; ++k) {
        QLabel *l = sim.panel().lblSeiriNum[size_t(k)];
        QVERIFY(l->isVisible());
        QCOMPARE(l->text(), mdlModel::numberText(k, false));
        QCOMPARE(labelColour(sim.panel(), k), QColor(0, 128, 0));
        QCOMPARE(sim.panel().Degit[size_t(k)]->DegitForeColor(), 0x72D2F8u);
        QCOMPARE(sim.panel().Degit[size_t(k)]->displayText(), QString());
    }
    // The dialog has not been opened, so its pages are made here before a control on them is read.
    // The tests below get at the controls by opening the dialog.
    sim.optionDialog().MakePages();
    QVERIFY(sim.optionDialog().Check1->isChecked());
    QCOMPARE(sim.options().TicketNumberColorOn2, 0x00C000u);
    QVERIFY(dialogs.messages.isEmpty());
}

void tst_PanelOptions::digitColourPreviewAtOncePanelAfterOk()
{
    QTemporaryDir folder;
    FakeDialogs dialogs;
    Simulator sim(folder.path(), QStringLiteral("fernoa4"), dialogs);
    sim.start();
    frmOption &dialog = sim.optionDialog();
    dialog.show();
    dialog.Option1[2]->click();

    // Answers are used in order: the first goes to the digit colour button, Command8[2], the
    // second to the label colour button, Command5[0]. Swapping the clicks would swap the colours.
    dialogs.colourAnswers = {{0x0000FF, std::nullopt}, {Units::rgb(200, 0, 0), std::nullopt}};
    dialog.Command8[2]->click();
    // The colour dialog must open on the colour now in use, the default lit colour.
    QCOMPARE(dialogs.colourCalls, QList<uint32_t>{0x72D2F8});
    QCOMPARE(dialog.M_Degit1->DegitForeColor(), 0x0000FFu);
    QVERIFY(shows(dialog.M_Degit1, 0x0000FF));
    M_Degit *fare = sim.panel().Degit[1];
    QCOMPARE(fare->DegitForeColor(), 0x72D2F8u);

    // Label colours too wait for "OK".
    dialog.Command5[0]->click();
    QCOMPARE(labelColour(sim.panel(), 1), QColor(0, 128, 0));

    // "OK" hides the dialog and applies both choices together, to the counters, the clock and the
    // labels. Label 16 turning (200, 0, 0) shows that Command5[0] sets the colour for the
    // backlight state in force after start.
    dialog.Command4->click();
    QVERIFY(dialog.isHidden());
    QCOMPARE(fare->DegitForeColor(), 0x0000FFu);
    QCOMPARE(sim.panel().Degit[16]->DegitForeColor(), 0x0000FFu);
    QCOMPARE(sim.panel().TimeDegit[1]->DegitForeColor(), 0x0000FFu);
    QCOMPARE(labelColour(sim.panel(), 16), QColor(200, 0, 0));
}

void tst_PanelOptions::okEndsModalDialog()
{
    QTemporaryDir folder;
    FakeDialogs dialogs;
    Simulator sim(folder.path(), QStringLiteral("fernoa4"), dialogs);
    sim.start();
    frmOption &dialog = sim.optionDialog();
    bool closedByEscape = true;
    // exec() does not return until the dialog closes, so the clicks are queued first and run
    // inside its event loop. Without the click on Command4 at the end the test would hang.
    QTimer::singleShot(0, &dialog, [&] {
        // Escape is no cancel: the dialog stays open.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // Starts as true and is cleared only if the dialog is still visible after the key.
        closedByEscape = !dialog.isVisible();
        dialog.Option1[1]->click();
        dialog.Combo2->setCurrentIndex(5);
        dialog.Command4->click();
    });
    dialog.exec();
    QVERIFY(!closedByEscape);
    QVERIFY(dialog.isHidden());
    // The choice made in the dialog has reached the panel by the time exec() returns: label 1 has
    // the words for no ticket, while label 2 keeps its number.
    QCOMPARE(sim.panel().lblSeiriNum[1]->text(), QStringLiteral("無 券"));
    QCOMPARE(sim.panel().lblSeiriNum[2]->text(), QStringLiteral("２"));

    // The dialog keeps its page for the next opening.
    QTimer::singleShot(0, &dialog, [&] { dialog.Command4->click(); });
    // This time no page is chosen, so page 1 can only be left from the click on Option1[1] in the
    // first opening.
    dialog.exec();
    QCOMPARE(dialog.currentPage(), 1);
}

QTEST_MAIN(tst_PanelOptions)
#include "tst_PanelOptions.moc"
