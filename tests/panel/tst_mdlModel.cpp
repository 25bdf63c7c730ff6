// The numbered-ticket labels of the twelve schemes, label 1's face and the
// model defaults.
#include "PanelOptionsFixture.h"

#include "panel/Form1.h"
#include "controls/M_Degit.h"
#include "platform/Faces.h"
#include "settings/frmOption.h"

#include <QCheckBox>
#include <QtTest>

namespace {

using Fixture = PanelOptionsFixture;

}

// Most tests build a Fixture, call the model and read the result from the panel's labels.
// SeirikenNumSet works on what is already there, so several tests call it twice: the first call
// sets a known state and the second shows what is changed and what is left alone.
class tst_mdlModel : public QObject
{
    Q_OBJECT
private slots:
    void schemes_data();
    void schemes();
    void negativeSchemeOnlyResetsFace();
    void schemeOutOfListWritesOnlyPlaceOne();
    void faceSwitchesBack();
    void errorMessageText();
    void modelDefaults();
    void resetCountersBlanks();
};

// From scheme 2 on, an even number counts from 1 at label 2 and an odd one from 2, while label 1
// holds words or nothing. Schemes 0 and 1 number label 1 too, and only they give it the digit
// face.
void tst_mdlModel::schemes_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("zeroPad");
    QTest::addColumn<QString>("l1");
    QTest::addColumn<QString>("l2");
    QTest::addColumn<QString>("l10");
    QTest::addColumn<QString>("l16");
    QTest::addColumn<bool>("digitFace");

    // The spaces inside the first two wordings are part of the text compared.
    const QString ns = QStringLiteral("な し"), mk = QStringLiteral("無 券"), kn = QStringLiteral("券なし"),
                  km = QStringLiteral("券無し");
    QTest::newRow("0") << 0 << 0 << "１" << "２" << "１０" << "１６" << true;
    // Zero fill brings one digit up to two and leaves 10 and 16 as they are.
    QTest::newRow("0 zero fill") << 0 << 1 << "０１" << "０２" << "１０" << "１６" << true;
    QTest::newRow("1") << 1 << 0 << "０" << "１" << "９" << "１５" << true;
    // Scheme 1 is one behind the label's number, so label 10 shows 9 and is filled as well.
    QTest::newRow("1 zero fill") << 1 << 1 << "００" << "０１" << "０９" << "１５" << true;
    QTest::newRow("2") << 2 << 0 << ns << "１" << "９" << "１５" << false;
    QTest::newRow("2 zero fill") << 2 << 1 << ns << "０１" << "０９" << "１５" << false;
    QTest::newRow("3") << 3 << 0 << ns << "２" << "１０" << "１６" << false;
    QTest::newRow("3 zero fill") << 3 << 1 << ns << "０２" << "１０" << "１６" << false;
    QTest::newRow("4") << 4 << 0 << mk << "１" << "９" << "１５" << false;
    QTest::newRow("4 zero fill") << 4 << 1 << mk << "０１" << "０９" << "１５" << false;
    QTest::newRow("5") << 5 << 0 << mk << "２" << "１０" << "１６" << false;
    QTest::newRow("5 zero fill") << 5 << 1 << mk << "０２" << "１０" << "１６" << false;
    QTest::newRow("6") << 6 << 0 << kn << "１" << "９" << "１５" << false;
    QTest::newRow("6 zero fill") << 6 << 1 << kn << "０１" << "０９" << "１５" << false;
    QTest::newRow("7") << 7 << 0 << kn << "２" << "１０" << "１６" << false;
    QTest::newRow("7 zero fill") << 7 << 1 << kn << "０２" << "１０" << "１６" << false;
    QTest::newRow("8") << 8 << 0 << km << "１" << "９" << "１５" << false;
    QTest::newRow("8 zero fill") << 8 << 1 << km << "０１" << "０９" << "１５" << false;
    QTest::newRow("9") << 9 << 0 << km << "２" << "１０" << "１６" << false;
    QTest::newRow("9 zero fill") << 9 << 1 << km << "０２" << "１０" << "１６" << false;
    // An empty label 1 still takes the face used for words, not the digit face.
    QTest::newRow("10") << 10 << 0 << "" << "１" << "９" << "１５" << false;
    QTest::newRow("10 zero fill") << 10 << 1 << "" << "０１" << "０９" << "１５" << false;
    QTest::newRow("11") << 11 << 0 << "" << "２" << "１０" << "１６" << false;
    // The fill is on for any value but 0, a negative one included.
    QTest::newRow("11 zero fill, any nonzero") << 11 << -3 << "" << "０２" << "１０" << "１６" << false;
}

void tst_mdlModel::schemes()
{
    QFETCH(int, scheme);
    QFETCH(int, zeroPad);
    QFETCH(QString, l1);
    QFETCH(QString, l2);
    QFETCH(QString, l10);
    QFETCH(QString, l16);
    QFETCH(bool, digitFace);

    Fixture f;
    // Start from another scheme so nothing is left over by chance.
    f.model.SeirikenNumSet(scheme < 2 ? 7 : 0, zeroPad ? 0 : 1);
    // The call before this one left the other face on label 1 and the opposite zero fill. For
    // scheme 4 with fill that was scheme 0 without: digit face, labels 1 and 2 reading １ and ２.
    f.model.SeirikenNumSet(int16_t(scheme), int16_t(zeroPad));
    QCOMPARE(f.text(1), l1);
    QCOMPARE(f.text(2), l2);
    QCOMPARE(f.text(10), l10);
    QCOMPARE(f.text(16), l16);
    // Each label is one more than the one before it, from label 2 on.
    const int base = f.text(2).right(1).at(0).unicode() - 0xFF10;
    // Only the last character is compared, so the check is the same with and without zero fill. It
    // stops at label 9: counting from 2 at label 2, label 10 reads 10 and its last digit would no
    // longer be one more. 0xFF10 is the full-width zero.
    for (int k = 3; k <= 9; ++k)
        QCOMPARE(f.text(k).right(1).at(0).unicode(), char16_t(0xFF10 + base + k - 2));
    QCOMPARE(f.family(1), digitFace ? Faces::digitLabel() : Faces::pGothic());
    QCOMPARE(f.family(2), Faces::digitLabel());
    // No error message was shown on the way.
    QVERIFY(f.dialogs.messages.isEmpty());
}

void tst_mdlModel::negativeSchemeOnlyResetsFace()
{
    Fixture f;
    // Scheme 4 leaves words in the other face on label 1 and filled numbers on the rest, so both
    // the reset of the face and the texts left alone can be seen.
    f.model.SeirikenNumSet(4, 1);
    QCOMPARE(f.family(1), Faces::pGothic());
    f.model.SeirikenNumSet(-1, 0);
    QCOMPARE(f.family(1), Faces::digitLabel());
    QCOMPARE(f.text(1), QStringLiteral("無 券"));
    QCOMPARE(f.text(2), QStringLiteral("０１"));
    QCOMPARE(f.text(16), QStringLiteral("１５"));
}

void tst_mdlModel::schemeOutOfListWritesOnlyPlaceOne()
{
    Fixture f;
    // Scheme 0 first fills the labels, so that the emptied label 1 stands out from labels 2 to 16,
    // which keep their numbers.
    f.model.SeirikenNumSet(0, 0);
    f.model.SeirikenNumSet(12, 0);
    QCOMPARE(f.family(1), Faces::pGothic());
    QCOMPARE(f.text(1), QString());
    QCOMPARE(f.text(2), QStringLiteral("２"));
    QCOMPARE(f.text(16), QStringLiteral("１６"));
}

void tst_mdlModel::faceSwitchesBack()
{
    Fixture f;
    f.model.SeirikenNumSet(4, 0);
    QCOMPARE(f.family(1), Faces::pGothic());
    f.model.SeirikenNumSet(0, 0);
    QCOMPARE(f.family(1), Faces::digitLabel());
    QCOMPARE(f.text(1), QStringLiteral("１"));
    // The face exists here: no silent fallback to another family.
    QCOMPARE(QFontInfo(f.panel.lblSeiriNum[1]->font()).family(), Faces::digitLabel());
    // font() gives the family asked for and QFontInfo the one found, which is why the family is
    // checked both ways above. The weight has to survive the change of face too.
    QVERIFY(f.panel.lblSeiriNum[1]->font().bold());
}

void tst_mdlModel::errorMessageText()
{
    // The number and the description go into a fixed text with CR LF line ends. The function is
    // static, so no panel is needed.
    QCOMPARE(mdlModel::seirikenNumSetError(7, QStringLiteral("メモリが不足しています。")),
             QStringLiteral("エラーです！\r\n\r\nコード：7\r\n\r\n内容：メモリが不足しています。\r\n\r\n"
                            "モジュール：IniIO-SeirikenNumSet( )"));
}

void tst_mdlModel::modelDefaults()
{
    Fixture f;
    // The options start away from their defaults, so that a default which is not written shows up
    // as a failure.
    f.options.TicketNumberAutoShow = 0;
    f.options.TicketNumberColorOff = 0x123456;
    f.options.TicketNumberColorOn2 = 0xC0FFC0;
    // Brings the changed options into the dialog. Check1 is then off, and finding it on later
    // shows that the defaults reached the dialog and not only the options.
    f.dialog.RefreshControls();
    QVERIFY(!f.dialog.Check1->isChecked());
    // A small picture unlike the others, so that finding imgRes[0]'s picture here afterwards means
    // it was replaced.
    f.panel.imgRes[1] = QImage(4, 4, QImage::Format_RGB32);

    f.model.ApplyModelDefaults();
    QCOMPARE(f.options.TicketNumberAutoShow, 1);
    QCOMPARE(f.options.TicketNumberColorOff, 0x008000u);
    QCOMPARE(f.options.TicketNumberColorOn1, 0x00C000u);
    QCOMPARE(f.options.TicketNumberColorOn2, 0x00C000u);
    QVERIFY(f.dialog.Check1->isChecked());
    QVERIFY(f.dialog.Frame3->isEnabled());
    // QImage compares by content, so these hold whether the pictures are shared or copied.
    QCOMPARE(f.panel.imgRes[1], f.panel.imgRes[0]);
    QCOMPARE(f.panel.imgRes[2], f.panel.imgRes[0]);
    QCOMPARE(f.panel.Picture(), f.panel.imgRes[0]);
    // The options were applied: labels shown, numbered and coloured for OFF.
    for (int k = 1; k <= 16; ++k) {
        // The labels were not to be shown automatically before the defaults were applied, so this
        // also shows that the new options were carried out on the panel.
        QVERIFY(!f.panel.lblSeiriNum[size_t(k)]->isHidden());
        QCOMPARE(f.panel.lblSeiriNum[size_t(k)]->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    }
    QCOMPARE(f.text(16), QStringLiteral("１６"));
}

void tst_mdlModel::resetCountersBlanks()
{
    Fixture f;
    // Each counter first shows a value, so an empty one afterwards is the reset's doing.
    for (int k = 1; k <= 16; ++k)
        f.panel.Degit[size_t(k)]->SetValue(120);
    f.model.ResetCounters();
    // Reset means blank, not a zero on the counter.
    for (int k = 1; k <= 16; ++k)
        QCOMPARE(f.panel.Degit[size_t(k)]->displayText(), QString());
}

QTEST_MAIN(tst_mdlModel)
#include "tst_mdlModel.moc"
