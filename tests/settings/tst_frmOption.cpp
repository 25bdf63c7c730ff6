// The options dialog: its lists, the store behind its controls, the enable
// rules, the page switch, the choosers and the folder opener.
#include "EveryOptionSet.h"
#include "FakeDialogs.h"
#include "controls/M_Degit.h"
#include "platform/RunTimeError.h"
#include "settings/OptionStore.h"
#include "settings/PathValidator.h"
#include "settings/frmOption.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Entry texts in index order, so comparing them also pins which index stands for which text.
QStringList items(const QComboBox *c)
{
    QStringList texts;
    for (int i = 0; i < c->count(); ++i)
        texts << c->itemText(i);
    return texts;
}

// The texts "1" to the given number, so index i shows i + 1; a last number of 0 gives an empty
// list.
QStringList numbers(int last)
{
    QStringList texts;
    for (int i = 1; i <= last; ++i)
        texts << QString::number(i);
    return texts;
}

// The dialog keeps references to the store and the fake dialogs, so they are declared first and
// outlive it.
struct Fixture
{
    OptionStore options;
    FakeDialogs dialogs;
    frmOption dialog{options, dialogs};
};

// The dialog as the program makes it: its pages made when first shown.
struct PagesLaterFixture
{
    OptionStore options;
    FakeDialogs dialogs;
    // Same store and fake dialogs as above; until the pages are made, the page controls must not
    // be used.
    frmOption dialog{options, dialogs, nullptr, frmOption::Pages::MadeWhenShown};
};

// What every control of the dialog shows, in the order they were made.
QStringList controlStates(const frmOption &d)
{
    QStringList states;
    // The search goes through the whole tree of children, so two dialogs give equal lists only if
    // they made the same controls in the same order.
    for (const QWidget *w : d.findChildren<QWidget *>()) {
        QString state = QString::fromLatin1(w->metaObject()->className());
        state += w->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off");
        // isHidden tells a frame that was itself hidden from one whose page or dialog is merely
        // not up; isVisible would be false for both.
        if (w->isHidden())
            state += QStringLiteral(" hidden");
        // The first matching class decides what is added. Widgets of other classes, such as the
        // digit preview, give just class and state, and button colours are not recorded, so a
        // difference in those needs a check of its own.
        if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            state += u' ' + b->text() + (b->isChecked() ? QStringLiteral(" checked") : QString());
        else if (const auto *c = qobject_cast<const QComboBox *>(w))
            state += QStringLiteral(" %1 of %2").arg(c->currentIndex()).arg(c->count());
        else if (const auto *e = qobject_cast<const QLineEdit *>(w))
            state += u' ' + e->text();
        else if (const auto *l = qobject_cast<const QLabel *>(w))
            state += u' ' + l->text();
        else if (const auto *g = qobject_cast<const QGroupBox *>(w))
            state += u' ' + g->title();
        else if (const auto *list = qobject_cast<const QListWidget *>(w))
            state += QStringLiteral(" %1 lines").arg(list->count());
        else if (const auto *box = qobject_cast<const QPlainTextEdit *>(w))
            state += u' ' + box->toPlainText();
        states << state;
    }
    return states;
}

// A check box and the controls that are enabled exactly while it is checked
// (and shown, for the preview frames).
struct Rule
{
    // The base class of check boxes and radio buttons, because Option3(1) is a radio button.
    QAbstractButton *box;
    QList<QWidget *> dependents;
    bool alsoShown;
};

// Turns a row name into its box and dependents. Check3(4) appears twice: as a dependent of
// Check3(0) and as a box that switches nothing. An unknown name gives a null box, which
// enableRules checks before using it.
Rule rule(frmOption &d, const QString &name)
{
    if (name == "Check1") return {d.Check1, {d.Frame3}, false};
    if (name == "Check3(0)") return {d.Check3[0], {d.Combo4[0], d.Check3[4]}, false};
    if (name == "Check3(1)") return {d.Check3[1], {d.Combo4[1]}, false};
    if (name == "Check3(2)") return {d.Check3[2], {d.Combo4[2]}, false};
    if (name == "Check3(3)") return {d.Check3[3], {d.Combo4[3], d.Combo4[4]}, false};
    if (name == "Check3(4)") return {d.Check3[4], {}, false};
    if (name == "chkUseSeiriPrev") return {d.chkUseSeiriPrev, {d.fraPlugin, d.fraDate}, true};
    if (name == "Option3(1)")
        return {d.Option3[1], {d.fraPanelImage[0], d.fraPanelImage[1], d.fraPanelImage[2]}, true};
    return {nullptr, {}, false};
}

// Every control some rule switches, to see that a click touches only its own.
QList<QWidget *> allDependents(frmOption &d)
{
    // Must hold every dependent named in rule(); one left out here would not be watched while
    // another box is clicked.
    return {d.Frame3, d.Combo4[0], d.Combo4[1], d.Combo4[2], d.Combo4[3], d.Combo4[4], d.Check3[4],
            d.fraPlugin, d.fraDate, d.fraPanelImage[0], d.fraPanelImage[1], d.fraPanelImage[2]};
}

}

// A URL handler is called through its object and the name of a slot, so this has to be a QObject
// with a slot that takes a QUrl.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// Each test makes its own dialog and store, so options never carry over. The URL handler and the
// clipboard belong to the whole process, so a test that sets the handler takes it off again.
class tst_frmOption : public QObject
{
    Q_OBJECT
private slots:
    void loadFillsLists();
    void schemeListTexts();
    void nameListTexts();
    void designStateAtStart();
    void enableRules_data();
    void enableRules();
    void restoredValuesRunTheRules();
    void controlsWriteStore_data();
    void controlsWriteStore();
    void groupsRestoreFromStore();
    void pageButtons();
    void folderChooser();
    void soundChooser();
    void panelImageChooser();
    void colourChooserKeepsCustomColours();
    void digitColourRefreshesPreview();
    void dateChooser();
    void openFolder();
    void forgetPlugin();
    void unstorablePathRefused_data();
    void unstorablePathRefused();
    void damagedPathCanBeMended();
    void noCancel();
    void pagesMadeWhenShownStartFromTheSameOptions();
    void pagesMadeWhenShownShowRestoredOptions();
    void restoreBeforePagesAreMade_data();
    void restoreBeforePagesAreMade();
};

void tst_frmOption::loadFillsLists()
{
    Fixture f;
    // The first four lists choose among sixteen digit slots; the fifth, like Combo1, chooses a
    // column and goes to 150.
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(items(f.dialog.Combo4[size_t(k)]), numbers(16));
        QCOMPARE(f.dialog.Combo4[size_t(k)]->currentIndex(), 0);
    }
    QCOMPARE(items(f.dialog.Combo4[4]), numbers(150));
    QCOMPARE(items(f.dialog.Combo1), numbers(150));
    QCOMPARE(f.dialog.Combo1->currentIndex(), 0);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    QCOMPARE(f.dialog.Label10->text(), today);
    // Building the dialog writes to the store too: the date on the label has to be the date the
    // options hold, even if nobody ever opens the chooser.
    QCOMPARE(f.options.TicketFixedDate, today);
    QCOMPARE(f.dialog.M_Degit1->Value(), QVariant(QStringLiteral("123")));
    QCOMPARE(f.dialog.M_Degit1->DegitSize(), int16_t(0));
    QVERIFY(!f.dialog.M_Degit1->UserSet());
}

void tst_frmOption::schemeListTexts()
{
    Fixture f;
    // The position in this list is the value stored as TicketNumberScheme, 0 to 11, so moving an
    // entry would change what saved options mean.
    const QStringList expected{
        QStringLiteral("1,2,3... 16 （既定の表示）"), QStringLiteral("0,1,2... 15"),
        QStringLiteral("「なし」、1,2... 15"),        QStringLiteral("「なし」、2,3... 16"),
        QStringLiteral("「無券」、1,2... 15"),        QStringLiteral("「無券」、2,3... 16"),
        QStringLiteral("「券なし」、1,2... 15"),      QStringLiteral("「券なし」、2,3... 16"),
        QStringLiteral("「券無し」、1,2... 15"),      QStringLiteral("「券無し」、2,3... 16"),
        QStringLiteral("(無地)、1,2... 15"),          QStringLiteral("(無地)、2,3... 16"),
    };
    QCOMPARE(items(f.dialog.Combo2), expected);
    QCOMPARE(f.dialog.Combo2->currentIndex(), 0);
    QCOMPARE(f.options.TicketNumberScheme, 0);
}

void tst_frmOption::nameListTexts()
{
    Fixture f;
    // Here too the index is what is stored. The lengths 5, 3 and 4 set the highest values a
    // restore accepts: 4, 2 and 3.
    QCOMPARE(items(f.dialog.Combo3),
             (QStringList{QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                          QStringLiteral("漢字はゴシック、それ以外は明朝"),
                          QStringLiteral("漢字は明朝、それ以外はゴシック"),
                          QStringLiteral("英数字はゴシック、それ以外は明朝")}));
    QCOMPARE(items(f.dialog.Combo6),
             (QStringList{QStringLiteral("「次は」表示なし"), QStringLiteral("「次は」を表示（「は」が小さい）"),
                          QStringLiteral("「次は」を表示（同じ大きさ）")}));
    QCOMPARE(items(f.dialog.Combo5),
             (QStringList{QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
                          QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体")}));
    // These lists start with nothing selected, and the store holds -1 to match, while the
    // numbering list starts at its first entry.
    for (QComboBox *c : {f.dialog.Combo3, f.dialog.Combo5, f.dialog.Combo6})
        QCOMPARE(c->currentIndex(), -1);
    QCOMPARE(f.options.StopNameFontMode, -1);
    QCOMPARE(f.options.NextStopMode, -1);
    QCOMPARE(f.options.NextStopFontMode, -1);
}

void tst_frmOption::designStateAtStart()
{
    Fixture f;
    QCOMPARE(f.dialog.windowTitle(), QStringLiteral("オプション"));
    // Without a close button or minimize and maximize buttons, the window leaves by its own
    // button, as noCancel checks.
    QVERIFY(!(f.dialog.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(f.dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(f.dialog.size(), QSize(638, 374));
    QVERIFY(f.dialog.Option1[0]->isChecked());
    QCOMPARE(f.dialog.currentPage(), 0);
    QVERIFY(f.dialog.Option5[1]->isChecked());
    // The sound pages open on the second one, unlike the main pages, which open on the first.
    QCOMPARE(f.dialog.currentSoundPage(), 1);
    // The gap is U+3000, the ideographic space; an ordinary space would fail the comparison.
    QCOMPARE(f.dialog.Option1[0]->text(), QStringLiteral("運賃データと\u3000放送用データ"));
    QCOMPARE(f.dialog.Option1[5]->text(), QStringLiteral("\u3000\u3000整理券\u3000\u3000\u3000プレビュー"));
    QCOMPARE(f.dialog.Frame1[4]->title(), QStringLiteral("サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"));
    QVERIFY(f.dialog.Check1->isChecked());
    // Option3 holds four independent pairs, not one group of eight: 0 with 1 for the assignment, 7
    // with 6 for the off picture, 3 with 2 and 4 with 5 for the two on pictures. One button of
    // each pair is checked.
    QVERIFY(f.dialog.Option3[0]->isChecked());
    QVERIFY(f.dialog.Option3[7]->isChecked());
    QVERIFY(f.dialog.Option3[3]->isChecked());
    QVERIFY(f.dialog.Option3[4]->isChecked());
    // Option2 is two pairs as well, 0 with 1 for the step sound and 2 with 3 for the one before a
    // broadcast, so two buttons are checked at once.
    QVERIFY(f.dialog.Option2[0]->isChecked());
    QVERIFY(f.dialog.Option2[2]->isChecked());
    QVERIFY(f.dialog.Option6[1]->isChecked());
    QVERIFY(f.dialog.Option7[0]->isChecked());
    QVERIFY(f.dialog.Option4[0]->isChecked());
    // The array has a gap at index 2, so any loop over the sound boxes has to skip it or test for
    // null.
    QVERIFY(f.dialog.txtSelectSound[2] == nullptr);
    QVERIFY(f.dialog.txtPlginComment->isReadOnly());
}

void tst_frmOption::enableRules_data()
{
    QTest::addColumn<QString>("box");
    // The row name is also the data: rule() turns it into the box, and enableRules picks the page
    // from it.
    for (const char *name : {"Check1", "Check3(0)", "Check3(1)", "Check3(2)", "Check3(3)", "Check3(4)",
                             "chkUseSeiriPrev", "Option3(1)"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_frmOption::enableRules()
{
    QFETCH(QString, box);
    Fixture f;
    // Mouse clicks are sent to real positions in the window, so the dialog has to be on screen.
    f.dialog.show();
    const Rule r = rule(f.dialog, box);
    QVERIFY(r.box);
    if (box == "Check3(4)")
        f.dialog.Check3[0]->click();  // so that it can be clicked

    // A failed QCOMPARE leaves only this lambda, so the test runs on after it is marked as failed.
    auto check = [&](bool on) {
        QCOMPARE(r.box->isChecked(), on);
        for (QWidget *w : r.dependents) {
            QCOMPARE(w->isEnabled(), on);
            if (r.alsoShown)
                QCOMPARE(w->isHidden(), !on);
        }
    };
    // Read instead of assumed, since the boxes differ: Check1 starts checked and Check3(0) does
    // not.
    const bool start = r.box->isChecked();
    check(start);
    // Taken after the extra click for Check3(4), so what that click enabled counts as the normal
    // state and not as a change.
    QMap<QWidget *, bool> others;
    for (QWidget *w : allDependents(f.dialog))
        if (!r.dependents.contains(w))
            others.insert(w, w->isEnabled());

    // The box must be on the page in front to take a click: page 1 holds Check1 and Option3(1),
    // page 5 the preview box, page 2 the Check3 boxes.
    f.dialog.Option1[box == "Check1" || box == "Option3(1)" ? 1 : box == "chkUseSeiriPrev" ? 5 : 2]->click();
    // Aims 6 pixels from the left edge, at the indicator. The middle of a wide box can lie beyond
    // its text, where a click does nothing.
    QTest::mouseClick(r.box, Qt::LeftButton, {}, QPoint(6, r.box->height() / 2));
    check(!start);
    // A checked radio button cannot be unchecked by clicking it again; only choosing its partner
    // turns it off.
    if (box == "Option3(1)")
        f.dialog.Option3[0]->click();
    else
        QTest::mouseClick(r.box, Qt::LeftButton, {}, QPoint(6, r.box->height() / 2));
    check(start);
    // With the box back where it began, the controls of the other rules must be as they were
    // before the first click.
    for (auto it = others.cbegin(); it != others.cend(); ++it)
        QCOMPARE(it.key()->isEnabled(), it.value());
}

void tst_frmOption::restoredValuesRunTheRules()
{
    Fixture f;
    f.options.TicketNumberAutoShow = 0;
    f.options.InfoDigitStopOrderOn = 1;
    f.options.InfoDigitColumnOn = 1;
    f.options.InfoDigitColumnIndex = 149;
    f.options.PanelAssignMode = OptionStore::PanelAssignEach;
    f.options.TicketPreviewOn = 1;
    // No button is clicked in this test: showing the stored values has to enable and show the
    // dependents by itself, or restored options would leave their controls unusable.
    f.dialog.RefreshControls();
    QVERIFY(!f.dialog.Frame3->isEnabled());
    QVERIFY(f.dialog.Combo4[0]->isEnabled());
    QVERIFY(f.dialog.Check3[4]->isEnabled());
    // Its own option was not set, so it stays off between two neighbours that are on; the rules
    // work per box and not for the whole row.
    QVERIFY(!f.dialog.Combo4[1]->isEnabled());
    QVERIFY(f.dialog.Combo4[3]->isEnabled());
    QVERIFY(f.dialog.Combo4[4]->isEnabled());
    // The store counts columns from 0 and the list from 1, so index 149 shows as 150, the last
    // entry.
    QCOMPARE(f.dialog.Combo4[4]->currentText(), QStringLiteral("150"));
    for (QGroupBox *frame : f.dialog.fraPanelImage)
        QVERIFY(!frame->isHidden() && frame->isEnabled());
    QVERIFY(!f.dialog.fraPlugin->isHidden() && f.dialog.fraDate->isEnabled());

    // And back.
    f.options = OptionStore();
    f.dialog.RefreshControls();
    QVERIFY(f.dialog.Frame3->isEnabled());
    QVERIFY(!f.dialog.Combo4[0]->isEnabled());
    QVERIFY(!f.dialog.Check3[4]->isEnabled());
    QVERIFY(f.dialog.fraPanelImage[1]->isHidden());
    QVERIFY(f.dialog.fraDate->isHidden());
    QCOMPARE(f.dialog.Combo3->currentIndex(), -1);
}

void tst_frmOption::controlsWriteStore_data()
{
    // Each name needs a branch of its own in controlsWriteStore; one without a branch ends in
    // QFAIL there, so a misspelt row cannot pass unnoticed.
    QTest::addColumn<QString>("control");
    for (const char *name : {"Text2(1)", "txtSelectPanel(2)", "txtSelectSound(10)", "txtSeiriPlgDir", "Check2",
                             "Check5", "Combo3", "Combo4(4)", "Option3(6)", "Option3(2)", "Option3(5)",
                             "Option2(1)", "Option2(3)", "Option6(0)", "Option7(1)", "Option4(2)"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Most branches check a second option beside the one expected to change, to catch a control wired
// to its neighbour's option.
void tst_frmOption::controlsWriteStore()
{
    QFETCH(QString, control);
    Fixture f;
    frmOption &d = f.dialog;
    OptionStore &o = f.options;
    // The per-mode picture frames and the preview frames take clicks only
    // while they are enabled.
    d.Option3[1]->click();
    d.chkUseSeiriPrev->click();
    // Japanese characters that CP932 can encode, so the path check lets them through.
    const QString path = QStringLiteral("/音/ファイル.wav");
    if (control == "Text2(1)") {
        d.Text2[1]->setText(path);
        QCOMPARE(o.BroadcastDataFolder, path);
        QCOMPARE(o.FareDataFolder, QString());
    } else if (control == "txtSelectPanel(2)") {
        d.txtSelectPanel[2]->setText(path);
        QCOMPARE(o.PanelOn2ImageFile, path);
        QCOMPARE(o.PanelOn1ImageFile, QString());
    } else if (control == "txtSelectSound(10)") {
        d.txtSelectSound[10]->setText(path);
        QCOMPARE(o.StepSound3, path);
        QCOMPARE(o.PreBroadcastSound3, QString());
    } else if (control == "txtSeiriPlgDir") {
        // Typed key by key, where the other boxes are given their text at once; both ways have to
        // reach the store.
        QTest::keyClicks(d.txtSeiriPlgDir, QStringLiteral("a.4SP"));
        QCOMPARE(o.TicketPluginFile, QStringLiteral("a.4SP"));
    } else if (control == "Check2") {
        d.Check2->click();
        QCOMPARE(o.TicketNumberZeroPad, 1);
    } else if (control == "Check5") {
        d.Check5->click();
        QCOMPARE(o.NextStopBold, 1);
        QCOMPARE(o.StopNameBold, 0);
    } else if (control == "Combo3") {
        d.Combo3->setCurrentIndex(3);
        QCOMPARE(o.StopNameFontMode, 3);
        QCOMPARE(o.NextStopFontMode, -1);
    } else if (control == "Combo4(4)") {
        // The last entry, index 149. The slot of the same rule belongs to Combo4(3) and must stay
        // 0.
        d.Combo4[4]->setCurrentIndex(149);
        QCOMPARE(o.InfoDigitColumnIndex, 149);
        QCOMPARE(o.InfoDigitColumnSlot, 0);
    } else if (control == "Option3(6)") {
        // The even and odd indexes do not tell which source a button means: the user's picture is
        // 6, 2 and 5 for off, on1 and on2.
        d.Option3[6]->click();
        QCOMPARE(o.PanelOffImageSource, int(OptionStore::ImageUser));
        QCOMPARE(o.PanelOn1ImageSource, int(OptionStore::ImageBuiltIn));
    } else if (control == "Option3(2)") {
        d.Option3[2]->click();
        QCOMPARE(o.PanelOn1ImageSource, int(OptionStore::ImageUser));
        QCOMPARE(o.PanelOn2ImageSource, int(OptionStore::ImageBuiltIn));
    } else if (control == "Option3(5)") {
        d.Option3[5]->click();
        QCOMPARE(o.PanelOn2ImageSource, int(OptionStore::ImageUser));
        QCOMPARE(o.PanelOffImageSource, int(OptionStore::ImageBuiltIn));
        // Going back to the partner must write the store as well, not only leaving it.
        d.Option3[4]->click();
        QCOMPARE(o.PanelOn2ImageSource, int(OptionStore::ImageBuiltIn));
    } else if (control == "Option2(1)") {
        d.Option2[1]->click();
        QCOMPARE(o.StepSoundSource, int(OptionStore::SoundByData));
        QCOMPARE(o.PreBroadcastSoundSource, int(OptionStore::SoundAlways));
    } else if (control == "Option2(3)") {
        d.Option2[3]->click();
        QCOMPARE(o.PreBroadcastSoundSource, int(OptionStore::SoundByData));
        QCOMPARE(o.StepSoundSource, int(OptionStore::SoundAlways));
    } else if (control == "Option6(0)") {
        // The groups start in opposite states, step sound not waited and pre-broadcast waited.
        // After the click both read waited, which means the first moved and the second stayed; the
        // Option7 branch is the mirror image.
        d.Option6[0]->click();
        QCOMPARE(o.StepSoundPlayMode, int(OptionStore::PlayWaited));
        QCOMPARE(o.PreBroadcastPlayMode, int(OptionStore::PlayWaited));
    } else if (control == "Option7(1)") {
        d.Option7[1]->click();
        QCOMPARE(o.PreBroadcastPlayMode, int(OptionStore::PlayNotWaited));
        QCOMPARE(o.StepSoundPlayMode, int(OptionStore::PlayNotWaited));
    } else if (control == "Option4(2)") {
        d.Option4[2]->click();
        QCOMPARE(o.TicketDateMode, int(OptionStore::DateFixed));
    } else {
        QFAIL("unknown control");
    }
}

void tst_frmOption::groupsRestoreFromStore()
{
    Fixture f;
    f.options.PanelOn1ImageSource = OptionStore::ImageUser;
    f.options.StepSoundSource = OptionStore::SoundByData;
    f.options.TicketDateMode = OptionStore::DateKeptFromRouteSet;
    f.options.DigitLitColor = 0x0000FF;
    f.options.TicketFixedDate = QStringLiteral("2009/04/01");
    // Stored from 0 and shown from 1, so 7 appears as "8" below.
    f.options.StepSoundColumn = 7;
    f.dialog.RefreshControls();
    QVERIFY(f.dialog.Option3[2]->isChecked() && !f.dialog.Option3[3]->isChecked());
    // The off picture was not changed in the store, so its pair still shows the built-in one while
    // its neighbour has moved.
    QVERIFY(f.dialog.Option3[7]->isChecked());
    QVERIFY(f.dialog.Option2[1]->isChecked() && !f.dialog.Option2[0]->isChecked());
    QVERIFY(f.dialog.Option4[1]->isChecked());
    QCOMPARE(f.dialog.Label10->text(), QStringLiteral("2009/04/01"));
    QCOMPARE(f.dialog.Combo1->currentText(), QStringLiteral("8"));
    // The lit colour has to reach the sample display too, not just the store, or the page would
    // show the old colour until the next change.
    QCOMPARE(f.dialog.M_Degit1->DegitForeColor(), 0x0000FFu);

    // A value no control can show is not kept: the store says what is shown.
    f.options.TicketDateMode = 7;
    f.options.TicketNumberScheme = 40;
    // The index stays at -1, so the list reports no change; the store has to be corrected without
    // relying on that signal.
    f.options.StopNameFontMode = 9;  // its list shows nothing already
    f.options.StopNameBold = 2;
    f.dialog.RefreshControls();
    QCOMPARE(f.options.TicketDateMode, int(OptionStore::DateKeptFromRouteSet));
    QCOMPARE(f.options.TicketNumberScheme, -1);
    QCOMPARE(f.options.StopNameFontMode, -1);
    QCOMPARE(f.options.StopNameBold, 1);
}

void tst_frmOption::pageButtons()
{
    Fixture f;
    f.dialog.show();
    // Visits all six pages once, out of order, so that each click has to change the page; page 0,
    // shown at the start, comes after others.
    for (int i : {3, 5, 1, 0, 4, 2}) {
        QTest::mouseClick(f.dialog.Option1[size_t(i)], Qt::LeftButton);
        QCOMPARE(f.dialog.currentPage(), i);
        for (int j = 0; j < 6; ++j)
            QCOMPARE(f.dialog.Option1[size_t(j)]->isChecked(), j == i);
    }
    // The buttons for the two sound pages are on page 4, so it is brought up first. They form a
    // group of their own: choosing one unchecks the other.
    f.dialog.Option1[4]->click();
    f.dialog.Option5[0]->click();
    QCOMPARE(f.dialog.currentSoundPage(), 0);
    QVERIFY(!f.dialog.Option5[1]->isChecked());
    f.dialog.Option5[1]->click();
    QCOMPARE(f.dialog.currentSoundPage(), 1);
}

void tst_frmOption::folderChooser()
{
    Fixture f;
    // The empty second answer is a cancelled chooser, which must not wipe out the folder chosen
    // before it.
    f.dialogs.folderAnswers = {QStringLiteral("/データ/運賃"), QString()};
    f.dialog.Command3[0]->click();
    QCOMPARE(f.dialogs.folderPrompts, QStringList{QStringLiteral("フォルダーを選択してください")});
    QCOMPARE(f.dialog.Text2[0]->text(), QStringLiteral("/データ/運賃"));
    QCOMPARE(f.options.FareDataFolder, QStringLiteral("/データ/運賃"));
    QCOMPARE(f.options.BroadcastDataFolder, QString());

    f.dialog.Command3[0]->click();
    QCOMPARE(f.options.FareDataFolder, QStringLiteral("/データ/運賃"));
}

void tst_frmOption::soundChooser()
{
    Fixture f;
    f.dialogs.fileAnswers = {QStringLiteral("/音/chime.wav")};
    f.dialog.cmdSelectSound[9]->click();
    QCOMPARE(f.dialogs.fileCalls.size(), 1);
    const FakeDialogs::FileCall &call = f.dialogs.fileCalls[0];
    QCOMPARE(call.flags, 0);
    // Pairs of text and pattern again, with wave files first.
    QCOMPARE(call.filter, (QStringList{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav"),
                                       QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3"),
                                       QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")}));
    QCOMPARE(call.initialName, QString());
    QCOMPARE(call.title, QStringLiteral("サウンドの選択"));
    QCOMPARE(f.options.StepSound2, QStringLiteral("/音/chime.wav"));

    // Every box has its own chooser; the one without index 2 too.
    for (int n : {0, 1, 3, 4, 5, 6, 7, 8, 10}) {
        f.dialogs.fileAnswers = {QStringLiteral("/s%1.mid").arg(n)};
        f.dialog.cmdSelectSound[size_t(n)]->click();
        QCOMPARE(f.dialog.txtSelectSound[size_t(n)]->text(), QStringLiteral("/s%1.mid").arg(n));
    }
    QCOMPARE(f.options.RouteSetSound, QStringLiteral("/s0.mid"));
    QCOMPARE(f.options.PreBroadcastSoundAlways, QStringLiteral("/s3.mid"));
    QCOMPARE(f.options.StepSoundAlways, QStringLiteral("/s7.mid"));

    // Box 10 took the last queued answer, so this chooser gets none and has to leave the path
    // alone.
    f.dialog.cmdSelectSound[9]->click();
    QCOMPARE(f.options.StepSound2, QStringLiteral("/音/chime.wav"));
}

void tst_frmOption::panelImageChooser()
{
    Fixture f;
    // The picture frames are disabled until this mode is chosen, and click() on a disabled button
    // does nothing, so no chooser would open.
    f.dialog.Option3[1]->click();
    f.dialogs.fileAnswers = {QStringLiteral("/絵/on1.gif")};
    f.dialog.Command6[1]->click();
    QCOMPARE(f.dialogs.fileCalls.size(), 1);
    QCOMPARE(f.dialogs.fileCalls[0].filter,
             (QStringList{QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp"), QStringLiteral("GIF画像(*.gif)"),
                          QStringLiteral("*.gif"), QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")}));
    QCOMPARE(f.dialogs.fileCalls[0].title, QStringLiteral("パネル画像の選択"));
    QCOMPARE(f.options.PanelOn1ImageFile, QStringLiteral("/絵/on1.gif"));
    f.dialog.Command6[1]->click();
    QCOMPARE(f.options.PanelOn1ImageFile, QStringLiteral("/絵/on1.gif"));
}

void tst_frmOption::colourChooserKeepsCustomColours()
{
    Fixture f;
    // Each call leaves the custom table one higher in its last entry.
    auto table = [](uint32_t last) {
        Dialogs::CustomColours t{};
        t[16] = last;
        return t;
    };
    // Each answer pairs a colour with the custom table the chooser leaves. The first has no
    // colour: a cancelled chooser changes no option, yet its custom colours are still kept.
    f.dialogs.colourAnswers = {{std::nullopt, table(1)}, {0x123456, table(2)}, {0x654321, table(3)},
                               {0x654321, table(4)}};
    f.dialog.Command5[2]->click();
    QCOMPARE(f.options.TicketNumberColorOn2, 0x00C000u);
    f.dialog.Command9[1]->click();
    f.dialog.Command9[2]->click();
    f.dialog.Command8[0]->click();

    // Each chooser starts at its own button's colour ...
    QCOMPARE(f.dialogs.colourCalls, (QList<uint32_t>{0x00C000, 0x00FFFF, 0x00FFFF, 0x808080}));
    QCOMPARE(f.options.StopNameForeColor, 0x123456u);
    QCOMPARE(f.options.NextStopColor, 0x654321u);
    QCOMPARE(f.options.StopNameBackColor, 0x808080u);
    QCOMPARE(f.options.DigitBackColor, 0x654321u);
    // ... and every one is offered the custom colours the last one left.
    QList<uint32_t> seen;
    for (const Dialogs::CustomColours &t : f.dialogs.customOffered)
        seen << t[16];
    // The first chooser is offered the untouched table, 0, and each later one what its forerunner
    // left; the fourth one's 4 is what the dialog holds at the end.
    QCOMPARE(seen, (QList<uint32_t>{0, 1, 2, 3}));
    QCOMPARE(f.dialog.CustomColors()[16], 4u);
    // The stored colour has red in its low byte, so 0x123456 is red 56, green 34, blue 12, and the
    // style sheet needs the order turned round.
    QVERIFY(f.dialog.Command9[1]->styleSheet().contains(QStringLiteral("#563412")));
}

void tst_frmOption::digitColourRefreshesPreview()
{
    Fixture f;
    f.dialogs.colourAnswers = {{Units::rgb(0, 0, 255), std::nullopt}, {Units::rgb(255, 0, 0), std::nullopt}};
    f.dialog.Command8[0]->click();
    QCOMPARE(f.dialog.M_Degit1->BackColor(), Units::rgb(0, 0, 255));
    // Reads a drawn pixel, since a property could change without the picture being drawn again.
    QCOMPARE(f.dialog.M_Degit1->image().pixelColor(0, 0), QColor(0, 0, 255));
    f.dialog.Command8[1]->click();
    QCOMPARE(f.dialog.M_Degit1->BaseForeColor(), Units::rgb(255, 0, 0));
    // The second colour button changes the base colour only; the lit colour keeps its default.
    QCOMPARE(f.dialog.M_Degit1->DegitForeColor(), 0x72D2F8u);
}

void tst_frmOption::dateChooser()
{
    Fixture f;
    f.options.TicketFixedDate = QStringLiteral("2010/12/31");
    // The date frame is enabled only while the preview is on; otherwise the click below would do
    // nothing.
    f.options.TicketPreviewOn = 1;
    f.dialog.RefreshControls();
    // One date and then a cancelled chooser, which has to leave the label and the option as the
    // first answer set them.
    f.dialogs.dateAnswers = {QDate(2009, 4, 1), std::nullopt};
    f.dialog.Command7->click();
    // The chooser starts from the stored date, so the text yyyy/MM/dd has to be turned back into a
    // date, not replaced by today's.
    QCOMPARE(f.dialogs.dateCalls, QList<QDate>{QDate(2010, 12, 31)});
    QCOMPARE(f.dialog.Label10->text(), QStringLiteral("2009/04/01"));
    QCOMPARE(f.options.TicketFixedDate, QStringLiteral("2009/04/01"));

    f.dialog.Command7->click();
    QCOMPARE(f.options.TicketFixedDate, QStringLiteral("2009/04/01"));
}

void tst_frmOption::openFolder()
{
    Fixture f;
    UrlRecorder recorder;
    // Sends file URLs to the recorder instead of the desktop, so the test opens no window and can
    // see what was asked for.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("run.sh")));
    // Creates the file and leaves it empty: the path must exist, so that it is turned down for not
    // being a folder.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // An empty path, a missing folder and a file: all three must be passed over silently, without
    // a message. The file matters most, because opening it could run it.
    for (const QString &path : {QString(), folder.filePath(QStringLiteral("無い")), file.fileName()}) {
        f.dialog.Text2[1]->setText(path);
        f.dialog.Command10[1]->click();
    }
    QVERIFY(recorder.opened.isEmpty());
    QVERIFY(f.dialogs.messages.isEmpty());

    f.dialog.Text2[1]->setText(folder.path());
    f.dialog.Command10[1]->click();
    // The path goes out as a file URL; the second folder button then adds another entry for the
    // same folder.
    QCOMPARE(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
    f.dialog.Text2[0]->setText(folder.path());
    f.dialog.Command10[0]->click();
    QCOMPARE(recorder.opened.size(), 2);
    // The handler is set for the whole process and points to a local object, so it is removed
    // before that object goes.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void tst_frmOption::forgetPlugin()
{
    Fixture f;
    // Enables the plug-in frame, without which the click on Command11 has no effect.
    f.dialog.chkUseSeiriPrev->click();
    f.dialog.txtSeiriPlgDir->setText(QStringLiteral("/p/a.4SP"));
    // The lines and remarks are put in by hand, so forgetting is checked without a plug-in file or
    // a loader.
    f.dialog.List1->addItem(QStringLiteral("日付の印字 ---> 可能"));
    f.dialog.txtPlginComment->setPlainText(QStringLiteral("特記"));
    f.dialog.Command11->click();
    QCOMPARE(f.options.TicketPluginFile, QString());
    QCOMPARE(f.dialog.List1->count(), 0);
    QCOMPARE(f.dialog.txtPlginComment->toPlainText(), QString());
}

// A path chosen, typed or pasted with a character the settings file cannot
// store is refused with a message naming the character; the box and the
// option keep what they held.
void tst_frmOption::unstorablePathRefused_data()
{
    // The first column picks the way in, the last the single character the message must name.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("refused");
    QTest::newRow("folder chooser") << "folder" << QStringLiteral("/データ/Café") << QStringLiteral("é");
    // This character takes two UTF-16 units. Both must reach the message together; half of it
    // would not be readable.
    QTest::newRow("sound chooser, a character beyond 16 bits") << "sound" << QStringLiteral("/音/𠮷野家.wav")
                                                               << QStringLiteral("𠮷");
    QTest::newRow("panel picture chooser") << "picture" << QStringLiteral("/絵/Ünter.bmp") << QStringLiteral("Ü");
    QTest::newRow("plug-in chooser") << "plugin" << QStringLiteral("/p/naïve.4SP") << QStringLiteral("ï");
    QTest::newRow("typed") << "typed" << QStringLiteral("é") << QStringLiteral("é");
    // CP932 has the plain Greek letters but not the accented one, so the first two letters pass
    // and the third is the one reported.
    QTest::newRow("pasted") << "pasted" << QStringLiteral("/Ωμέγα/x.wav") << QStringLiteral("έ");
}

void tst_frmOption::unstorablePathRefused()
{
    QFETCH(QString, how);
    QFETCH(QString, path);
    QFETCH(QString, refused);
    Fixture f;
    // Opens the picture frames and then the plug-in frame, so the buttons of every row can be
    // clicked.
    f.dialog.Option3[1]->click();
    f.dialog.chkUseSeiriPrev->click();
    // Queued for both kinds of chooser; each row uses one at most, and the typed and pasted rows
    // use neither.
    f.dialogs.folderAnswers = {path};
    f.dialogs.fileAnswers = {path};
    // Box and option are set as a pair, so the checks after the input are the same for every way
    // in. In the last branch falls the typed row.
    QLineEdit *box = nullptr;
    QString *option = nullptr;
    if (how == "folder") {
        box = f.dialog.Text2[1];
        option = &f.options.BroadcastDataFolder;
    } else if (how == "sound" || how == "pasted") {
        box = f.dialog.txtSelectSound[4];
        option = &f.options.PreBroadcastSound1;
    } else if (how == "picture") {
        box = f.dialog.txtSelectPanel[0];
        option = &f.options.PanelOffImageFile;
    } else if (how == "plugin") {
        box = f.dialog.txtSeiriPlgDir;
        option = &f.options.TicketPluginFile;
    } else {
        box = f.dialog.Text2[0];
        option = &f.options.FareDataFolder;
    }
    // Text the file can store, so a refusal that emptied the box would differ from one that keeps
    // it.
    box->setText(QStringLiteral("/Caf"));

    if (how == "folder")
        f.dialog.Command3[1]->click();
    else if (how == "sound")
        f.dialog.cmdSelectSound[4]->click();
    else if (how == "picture")
        f.dialog.Command6[0]->click();
    else if (how == "plugin")
        f.dialog.Command1->click();
    else if (how == "typed") {
        box->setFocus();
        // The cursor goes to the end without selecting, so the key would append and not replace
        // the text.
        box->end(false);
        // The text is sent along with an unknown key code, because the character has no key of its
        // own that could be named here.
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, path, Qt::NoModifier);
    } else {
        QGuiApplication::clipboard()->setText(path);
        box->paste();
    }

    QCOMPARE(box->text(), QStringLiteral("/Caf"));
    QCOMPARE(*option, QStringLiteral("/Caf"));
    // Exactly one message: setting the box back must not start the check, and the message, a
    // second time.
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].prompt, PathValidator::Message(refused));
    QVERIFY(f.dialogs.messages[0].prompt.contains(u'「' + refused + u'」'));
    QCOMPARE(f.dialogs.messages[0].title, Dialogs::applicationTitle());

    // What the file can store is taken as before.
    QTest::keyClicks(box, "e");
    QCOMPARE(*option, QStringLiteral("/Cafe"));
    QCOMPARE(f.dialogs.messages.size(), 1);
}

// A path that came with a character the file cannot store (a damaged
// settings file's text reads back with U+FFFD) takes edits without a
// message at every key, so it can be mended.
void tst_frmOption::damagedPathCanBeMended()
{
    Fixture f;
    QLineEdit *box = f.dialog.Text2[0];
    // Put in through the store and a refresh, as a restore would do, and not typed; typing the
    // character would be refused.
    f.options.FareDataFolder = QStringLiteral("/Caf\uFFFD");
    f.dialog.RefreshControls();
    QCOMPARE(box->text(), QStringLiteral("/Caf\uFFFD"));
    box->setFocus();
    box->end(false);
    // While the bad character is being removed, and in the edit after it, the box has to accept
    // the keys. A check that refused every edit here would lock the user in with the damaged path.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, "e");
    QCOMPARE(box->text(), QStringLiteral("/Cafe"));
    QCOMPARE(f.options.FareDataFolder, QStringLiteral("/Cafe"));
    QVERIFY(f.dialogs.messages.isEmpty());
}

void tst_frmOption::noCancel()
{
    Fixture f;
    f.dialog.show();
    // Escape normally rejects a dialog and close() normally hides it. Options take effect as they
    // are changed, so neither may dismiss the window without applying them.
    QTest::keyClick(&f.dialog, Qt::Key_Escape);
    QVERIFY(f.dialog.isVisible());
    f.dialog.close();
    QVERIFY(f.dialog.isVisible());
    bool applied = false;
    // The callback notes whether the dialog is still up when it runs, which pins the order that
    // the flag is checked for below.
    f.dialog.SetApplyOptions([&] { applied = f.dialog.isVisible(); });
    f.dialog.Command4->click();
    QVERIFY(applied);  // applied first, then hidden
    QVERIFY(f.dialog.isHidden());
}

void tst_frmOption::pagesMadeWhenShownStartFromTheSameOptions()
{
    Fixture now;
    PagesLaterFixture later;
    QVERIFY(!later.dialog.PagesMade());
    // Without its lists the dialog must still put in the store what filling them would have
    // written, such as today's date, or saving before the page is shown would give other options.
    QCOMPARE(later.options, now.options);
    QCOMPARE(later.dialog.Lengths(), now.dialog.Lengths());
    later.dialog.MakePages();
    QCOMPARE(later.options, now.options);
    // Pages made later have to match in order, texts and enabled states, not only in the values
    // they store.
    QCOMPARE(controlStates(later.dialog), controlStates(now.dialog));
}

void tst_frmOption::pagesMadeWhenShownShowRestoredOptions()
{
    Fixture now;
    PagesLaterFixture later;
    int backlightRuns = 0;
    now.dialog.SetOptionInfo(everyOptionSet(), [] {});
    // The callback has to run exactly once even though no page exists; what it does for the rest
    // of the program cannot wait until the dialog is opened.
    later.dialog.SetOptionInfo(everyOptionSet(), [&] { ++backlightRuns; });
    QCOMPARE(backlightRuns, 1);
    QVERIFY(!later.dialog.PagesMade());
    QCOMPARE(later.options, now.options);

    // Showing the dialog is what makes the pages here; no call to MakePages is needed.
    later.dialog.show();
    QVERIFY(later.dialog.PagesMade());
    // Making the pages fills lists and sets design values, and none of that may overwrite the
    // restored options.
    QCOMPARE(later.options, now.options);
    QCOMPARE(later.dialog.Combo2->currentIndex(), 11);
    QCOMPARE(later.dialog.Label10->text(), QStringLiteral("2027/01/02"));
    QCOMPARE(controlStates(later.dialog), controlStates(now.dialog));
}

void tst_frmOption::restoreBeforePagesAreMade_data()
{
    // A pointer to member lets one test body handle different options: the row names the field and
    // the test writes and reads it through that pointer.
    QTest::addColumn<int OptionStore::*>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("taken");
    // Twelve schemes give the indexes 0 to 11, and -1 means none chosen; 12 and -2 are the nearest
    // values outside.
    QTest::newRow("last numbering scheme") << &OptionStore::TicketNumberScheme << 11 << true;
    QTest::newRow("past the numbering schemes") << &OptionStore::TicketNumberScheme << 12 << false;
    QTest::newRow("no numbering scheme") << &OptionStore::TicketNumberScheme << -1 << true;
    QTest::newRow("before the numbering schemes") << &OptionStore::TicketNumberScheme << -2 << false;
    // Sixteen slots end at index 15 and 150 columns at 149. These limits have to hold before the
    // lists exist, so they cannot be read from a filled list.
    QTest::newRow("last digit slot") << &OptionStore::InfoDigitRouteSlot << 15 << true;
    QTest::newRow("past the digit slots") << &OptionStore::InfoDigitRouteSlot << 16 << false;
    QTest::newRow("last column") << &OptionStore::InfoDigitColumnIndex << 149 << true;
    QTest::newRow("past the columns") << &OptionStore::InfoDigitColumnIndex << 150 << false;
    QTest::newRow("past the sound columns") << &OptionStore::StepSoundColumn << 150 << false;
    QTest::newRow("last name font") << &OptionStore::StopNameFontMode << 4 << true;
    QTest::newRow("past the name fonts") << &OptionStore::StopNameFontMode << 5 << false;
    QTest::newRow("past the 次は modes") << &OptionStore::NextStopMode << 3 << false;
    QTest::newRow("last 次は font") << &OptionStore::NextStopFontMode << 3 << true;
    QTest::newRow("past the 次は fonts") << &OptionStore::NextStopFontMode << 4 << false;
    // A restore refuses a check of 2, whereas RefreshControls turns it into 1, as
    // groupsRestoreFromStore shows.
    QTest::newRow("a check of 2") << &OptionStore::TicketPreviewOn << 2 << false;
}

void tst_frmOption::restoreBeforePagesAreMade()
{
    QFETCH(int OptionStore::*, field);
    QFETCH(int, value);
    QFETCH(bool, taken);
    OptionStore saved = everyOptionSet();
    // All the other options are valid, so whether the restore goes through depends on this field
    // alone.
    saved.*field = value;
    // A value the lists cannot take stops the restore where it stands,
    // whether the pages are made or not.
    Fixture now;
    PagesLaterFixture later;
    for (frmOption *d : {&now.dialog, &later.dialog}) {
        bool refused = false;
        try {
            d->SetOptionInfo(saved, [] {});
        } catch (const RunTimeError &e) {
            // Another error number leaves refused false, so a row that expects a refusal then
            // fails.
            refused = e.number() == RunTimeError::InvalidPropertyValue;
        }
        QCOMPARE(refused, !taken);
    }
    // After a refusal both stores are only partly restored, and they must have stopped at the same
    // option: equal contents pin the order in which options are taken.
    QCOMPARE(later.options, now.options);
    QCOMPARE(later.options.*field == value, taken);
    later.dialog.MakePages();
    // Pages made after a refused restore have to show the same half-restored state as a dialog
    // that had its pages from the start.
    QCOMPARE(controlStates(later.dialog), controlStates(now.dialog));
}

// Makes the application object before any test runs; widgets cannot be created without one.
QTEST_MAIN(tst_frmOption)
#include "tst_frmOption.moc"
