// The stop name in turn in kanji, kana and English on the panel's line, on a
// test clock: when each language follows, a scrolling name keeping the line
// for one pass, each language's dots, the line as it always was with the
// turns off or without names, the names file found or refused, and the
// choice kept and made in its dialog.
#include "../app/ShownName.h"
#include "NamedPipe.h"
#include "StripPicture.h"

#include "controls/ChimeiCtl_MX.h"
#include "panel/Form1.h"
#include "panel/LanguageChoice.h"
#include "panel/LanguageDialog.h"
#include "panel/StopNameLanguages.h"
#include "platform/AdditionsFile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using Language = LanguageChoice::Language;
using StripPicture::Cell;

// From each time (ms) on, the language shown.
using Shown = QList<QPair<int, int>>;

// Test data columns carry these types through Qt's metatype system, so addColumn and QFETCH need
// them declared first. The macro specialises a Qt template and so stands outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(LanguageChoice)
Q_DECLARE_METATYPE(Cell)

namespace {

// Each language on or off, with its seconds.
LanguageChoice choice(bool kanji, int kanjiSeconds, bool kana, int kanaSeconds, bool english, int englishSeconds)
{
    // The turns are filled in the order kanji, kana, English, the order in which turns() below
    // indexes its texts by the language shown. The two must stay the same.
    LanguageChoice c;
    c.turns = {{{kanji, kanjiSeconds}, {kana, kanaSeconds}, {english, englishSeconds}}};
    return c;
}

// One round takes 4 + 3 + 3 = 10 s: kanji from 0, kana from 4000 ms, English from 7000 ms, kanji
// again at 10000 ms.
const LanguageChoice AllThree = choice(true, 4, true, 3, true, 3);

// The panel's line (its light orange dots) and its languages on one test
// clock, scrolling 1 px a millisecond after a 1500 ms pause.
struct Clocked
{
    // The one time both clocks read. It is declared first so that it is there before the line and
    // the languages, and outlives them.
    int64_t t = 0;
    ChimeiCtl_MX line{QVariantMap{{QStringLiteral("ForeColor"), 8438015}}, nullptr};
    // Built on the line above it, so it must stay declared after it: members are made in this
    // order and destroyed in reverse.
    StopNameLanguages languages{line};

    Clocked()
    {
        // Both clocks capture this object and read t when they are called, so moving t on moves
        // the line and the languages together.
        line.SetClock([this] { return t; });
        languages.SetClock([this] { return t; });
        line.SetSpeed(200);
        line.SetScrollStartWait(1500);
    }
    // A copy's clocks would still read the t of the object it was copied from, so copying is ruled
    // out.
    Clocked(const Clocked &) = delete;
    Clocked &operator=(const Clocked &) = delete;

    // The clock run on to ms a millisecond at a time, as the timers would.
    void runTo(int64_t ms)
    {
        // Single steps let a change of language be checked to the millisecond. The line scrolls
        // before the languages advance, both at the same t. Time only goes forward: for an ms
        // already reached the loop does nothing, so callers give their times in ascending order.
        while (t < ms) {
            ++t;
            line.advanceScroll();
            languages.advance();
        }
    }
};

}

class tst_StopNameLanguages : public QObject
{
    Q_OBJECT

private slots:
    void turns_data();
    void turns();
    void handOverAtTheLinesSpeed_data();
    void handOverAtTheLinesSpeed();
    void eachLanguagesDots_data();
    void eachLanguagesDots();
    void offIsTheLineAsBefore_data();
    void offIsTheLineAsBefore();
    void captionEndsTheTurns();
    void namesFile_data();
    void namesFile();
    void choiceKept_data();
    void choiceKept();
    void dialog();
};

void tst_StopNameLanguages::turns_data()
{
    QTest::addColumn<LanguageChoice>("choice");
    QTest::addColumn<bool>("named");  // whether the names file has the row
    QTest::addColumn<QString>("kanji");
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QString>("english");
    QTest::addColumn<Shown>("shown");

    const QString kanji = QStringLiteral("市役所"), kana = QStringLiteral("しやくしょ"), english = QStringLiteral("City Hall");
    QTest::newRow("all three standing") << AllThree << true << kanji << kana << english
                                        << Shown{{0, Language::Kanji}, {3999, Language::Kanji}, {4000, Language::Kana},
                                                                  {6999, Language::Kana}, {7000, Language::English}, {9999, Language::English},
                                                                  {10000, Language::Kanji}, {14000, Language::Kana}};
    QTest::newRow("periods of their own, English not chosen")
        << choice(true, 2, true, 5, false, 3) << true << kanji << kana << english
        << Shown{{0, Language::Kanji}, {1999, Language::Kanji}, {2000, Language::Kana}, {6999, Language::Kana},
                                  {7000, Language::Kanji}};
    QTest::newRow("kanji not chosen") << choice(false, 4, true, 3, true, 3) << true << kanji << kana << english
                                      << Shown{{0, Language::Kana}, {3000, Language::English}, {6000, Language::Kana}};
    QTest::newRow("English alone stands") << choice(false, 4, false, 3, true, 3) << true << kanji << kana << english
                                          << Shown{{0, Language::English}, {30000, Language::English}};
    QTest::newRow("kanji alone, the default") << LanguageChoice() << true << kanji << kana << english
                                              << Shown{{0, Language::Kanji}, {30000, Language::Kanji}};
    QTest::newRow("a stop without English") << AllThree << true << kanji << kana << QString()
                                            << Shown{{0, Language::Kanji}, {4000, Language::Kana}, {7000, Language::Kanji}};
    QTest::newRow("a row the file lacks") << AllThree << false << kanji << kana << english
                                          << Shown{{0, Language::Kanji}, {30000, Language::Kanji}};
    QTest::newRow("only English chosen, a row the file lacks: the kanji")
        << choice(false, 4, false, 3, true, 3) << false << kanji << kana << english
        << Shown{{0, Language::Kanji}, {30000, Language::Kanji}};
    // 26 letters, 13 cells, a 507 px strip: 1500 ms still, then 507 ms to
    // carry its end past the line's left edge.
    QTest::newRow("a scrolling English name keeps the line until it has left it")
        << AllThree << true << kanji << kana << QStringLiteral("Shinjuku Station West Exit")
        << Shown{{0, Language::Kanji}, {4000, Language::Kana}, {7000, Language::English}, {9006, Language::English},
                                  {9007, Language::Kanji}, {13007, Language::Kana}};
    // Ten cells, 390 px: the name has left the line 1500 + 390 ms after it is set.
    QTest::newRow("a scrolling kanji name keeps the line until it has left it")
        << AllThree << true << QStringLiteral("東京駅八重洲口南口前") << kana << english
        << Shown{{0, Language::Kanji}, {1889, Language::Kanji}, {1890, Language::Kana}, {4890, Language::English},
                                  {7890, Language::Kanji}};
}

// A scrolling name's pass takes the place of its seconds, even when it is shorter: the English
// name set at 7000 ms gives way at 7000 + 1500 + 897 = 9397 ms, not at 10000, and the ten-cell
// kanji name at 2280 ms, not at 4000.
void tst_StopNameLanguages::turns()
{
    QFETCH(LanguageChoice, choice);
    QFETCH(bool, named);
    QFETCH(QString, kanji);
    QFETCH(QString, kana);
    QFETCH(QString, english);
    QFETCH(Shown, shown);
    Clocked c;
    // The choice and the names are in place before the row is shown, so the first language is
    // already picked from both at 0 ms.
    c.languages.SetChoice(choice);
    c.languages.SetNames({{named ? 5 : 4, {kana, english}}});
    c.languages.Show(5, SplitAnsiCells(kanji));
    const QString texts[] = {kanji, kana, english};
    for (const auto &[ms, language] : shown) {
        // The same line is carried from one expected time to the next, so a turn gone wrong early
        // also shifts the later ones.
        c.runTo(ms);
        // The language reported and the dots drawn are checked apart: either could be right while
        // the other is wrong. The last argument of showsName is true for English alone, whose
        // letters are half-width.
        QCOMPARE(int(c.languages.Shown()), language);
        QVERIFY2(showsName(c.line, texts[language], language == int(Language::English)), qPrintable(QStringLiteral("at %1 ms").arg(ms)));
    }
}

// At the line's own speed, 25 px a second after its 1.5 s pause, a
// scrolling name hands the line over within a frame of its end leaving the
// line's left edge, not after the strip's run-out of another 390 px.
void tst_StopNameLanguages::handOverAtTheLinesSpeed_data()
{
    QTest::addColumn<QString>("kanji");
    QTest::addColumn<int>("outMs");  // when its end leaves the line
    QTest::newRow("ten cells, 390 px") << QStringLiteral("東京駅八重洲口南口前") << 1500 + 390 * 40;
    QTest::newRow("sixteen cells, 624 px") << QStringLiteral("東京駅八重洲口南口前東京駅八重洲") << 1500 + 624 * 40;
}

void tst_StopNameLanguages::handOverAtTheLinesSpeed()
{
    QFETCH(QString, kanji);
    QFETCH(int, outMs);
    Clocked c;
    c.line.SetSpeed(5);
    QCOMPARE(c.line.ScrollStartWait(), 1500);
    c.languages.SetChoice(AllThree);
    c.languages.SetNames({{1, {QStringLiteral("しやくしょ"), QStringLiteral("City Hall")}}});
    c.languages.Show(1, SplitAnsiCells(kanji));
    QVERIFY(c.line.isScrolling());
    c.runTo(outMs - 100);
    QCOMPARE(int(c.languages.Shown()), int(Language::Kanji));
    QVERIFY(c.line.stripLeft() + c.line.stripWidth() > 0);
    c.runTo(outMs + 20);
    QCOMPARE(int(c.languages.Shown()), int(Language::Kana));
    QVERIFY(showsName(c.line, QStringLiteral("しやくしょ")));
}

void tst_StopNameLanguages::eachLanguagesDots_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("kana");
    QTest::addColumn<int>("prefixAtShow");   // the line's TsugiwaMode as the row is shown
    QTest::addColumn<int>("prefixAfter");    // and as it is set after
    QTest::addColumn<int>("language");
    QTest::addColumn<QList<Cell>>("cells");

    constexpr uint32_t Dots = 8438015, Prefix = 7977471;
    // Three cells from 39, 97 apart; five from 20, 58 apart.
    QTest::newRow("kanji") << QStringLiteral("City Hall") << QStringLiteral("しやくしょ") << 0 << 0 << int(Language::Kanji)
                           << QList<Cell>{{39, QStringLiteral("市"), {}, Dots}, {136, QStringLiteral("役"), {}, Dots},
                                          {233, QStringLiteral("所"), {}, Dots}};
    QTest::newRow("kana") << QStringLiteral("City Hall") << QStringLiteral("しやくしょ") << 0 << 0 << int(Language::Kana)
                          << QList<Cell>{{20, QStringLiteral("し"), {}, Dots}, {78, QStringLiteral("や"), {}, Dots},
                                         {136, QStringLiteral("く"), {}, Dots}, {194, QStringLiteral("し"), {}, Dots},
                                         {252, QStringLiteral("ょ"), {}, Dots}};
    // Two half-width letters a cell, the cells side by side and centred:
    // spread, a word's letter pairs would stand apart.
    QTest::newRow("English in the half-width face")
        << QStringLiteral("City Hall") << QStringLiteral("しやくしょ") << 0 << 0 << int(Language::English)
        << QList<Cell>{{58, QStringLiteral("Ci"), {}, Dots}, {97, QStringLiteral("ty"), {}, Dots}, {136, QStringLiteral(" H"), {}, Dots},
                       {175, QStringLiteral("al"), {}, Dots}, {214, QStringLiteral("l"), {}, Dots}};
    QTest::newRow("English without accents, full-width letters half-width")
        << QStringLiteral("Ōmiyａ") << QStringLiteral("しやくしょ") << 0 << 0 << int(Language::English)
        << QList<Cell>{{97, QStringLiteral("Om"), {}, Dots}, {136, QStringLiteral("iy"), {}, Dots}, {175, QStringLiteral("a"), {}, Dots}};
    // Typeset quotes and dashes as the half-width face has them, not as
    // full-width cells or '?'.
    QTest::newRow("English with a typeset apostrophe and dash")
        << QStringLiteral("O’Hare–West") << QStringLiteral("しやくしょ") << 0 << 0 << int(Language::English)
        << QList<Cell>{{39, QStringLiteral("O'"), {}, Dots}, {78, QStringLiteral("Ha"), {}, Dots}, {117, QStringLiteral("re"), {}, Dots},
                       {156, QStringLiteral("-W"), {}, Dots}, {195, QStringLiteral("es"), {}, Dots}, {234, QStringLiteral("t"), {}, Dots}};
    QTest::newRow("English with typeset quotes")
        << QStringLiteral("“Hi”") << QStringLiteral("しやくしょ") << 0 << 0 << int(Language::English)
        << QList<Cell>{{117, QStringLiteral("\"H"), {}, Dots}, {156, QStringLiteral("i\""), {}, Dots}};
    // ゔ, which CP932 lacks, as ヴ, spread as kana are.
    QTest::newRow("kana with ゔ") << QStringLiteral("City Hall") << QStringLiteral("ゔぃら") << 0 << 0 << int(Language::Kana)
                                 << QList<Cell>{{39, QStringLiteral("ヴ"), {}, Dots}, {136, QStringLiteral("ぃ"), {}, Dots},
                                                {233, QStringLiteral("ら"), {}, Dots}};
    // Half-width katakana two a cell, side by side as English is.
    QTest::newRow("kana in half-width katakana") << QStringLiteral("City Hall") << QStringLiteral("ｼﾔｸｼｮ") << 0 << 0
                                                 << int(Language::Kana)
                                                 << QList<Cell>{{97, QStringLiteral("ｼﾔ"), {}, Dots}, {136, QStringLiteral("ｸｼ"), {}, Dots},
                                                                {175, QStringLiteral("ｮ"), {}, Dots}};
    // 次は in the first two cells, は small; five cells side by side in the
    // six after it.
    QTest::newRow("English after 次は") << QStringLiteral("City Hall") << QStringLiteral("しやくしょ") << 1 << 1 << int(Language::English)
                                       << QList<Cell>{{0, QStringLiteral("次"), {}, Prefix}, {39, QStringLiteral("は"), {}, Prefix, false, 11, 4},
                                                      {97, QStringLiteral("Ci"), {}, Dots}, {136, QStringLiteral("ty"), {}, Dots},
                                                      {175, QStringLiteral(" H"), {}, Dots}, {214, QStringLiteral("al"), {}, Dots},
                                                      {253, QStringLiteral("l"), {}, Dots}};
    // The first stop shows no 次は in any language, though the line's mode
    // is set back after it.
    QTest::newRow("kana of the first stop, 次は set after it")
        << QStringLiteral("City Hall") << QStringLiteral("しやくしょ") << 0 << 2 << int(Language::Kana)
        << QList<Cell>{{20, QStringLiteral("し"), {}, Dots}, {78, QStringLiteral("や"), {}, Dots}, {136, QStringLiteral("く"), {}, Dots},
                       {194, QStringLiteral("し"), {}, Dots}, {252, QStringLiteral("ょ"), {}, Dots}};
}

void tst_StopNameLanguages::eachLanguagesDots()
{
    QFETCH(QString, english);
    QFETCH(QString, kana);
    QFETCH(int, prefixAtShow);
    QFETCH(int, prefixAfter);
    QFETCH(int, language);
    QFETCH(QList<Cell>, cells);
    Clocked c;
    c.languages.SetChoice(choice(true, 1, true, 1, true, 1));
    c.languages.SetNames({{1, {kana, english}}});
    c.line.SetTsugiwaMode(int16_t(prefixAtShow));
    c.languages.Show(1, SplitAnsiCells(QStringLiteral("市役所")));
    c.line.SetTsugiwaMode(int16_t(prefixAfter));
    c.runTo(1000 * language);
    QCOMPARE(int(c.languages.Shown()), language);
    COMPARE_STRIP(c.line.strip(), StripPicture::expectedStrip(ChimeiCtl_MX::LineWidth, 8421504, cells));
    QCOMPARE(int(c.line.TsugiwaMode()), prefixAfter);
}

// The names are three, eight and ten cells long, so that standing and scrolling lines are both
// compared. The turns are idle for one of two reasons: kanji alone is chosen, or no names were
// given.
void tst_StopNameLanguages::offIsTheLineAsBefore_data()
{
    QTest::addColumn<LanguageChoice>("choice");
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("kanji");
    QTest::addColumn<int>("prefix");

    for (const QString &name : {QStringLiteral("市役所"), QStringLiteral("本町三丁目西口前"), QStringLiteral("東京駅八重洲口南口前")}) {
        QTest::addRow("kanji alone, with names: %s", qPrintable(name)) << LanguageChoice() << true << name << 0;
        QTest::addRow("all chosen, no names: %s", qPrintable(name)) << AllThree << false << name << 0;
        QTest::addRow("kanji alone, 次は: %s", qPrintable(name)) << LanguageChoice() << true << name << 2;
    }
}

// Two lines are given the same name on one clock, one through the languages and one directly, and
// must agree in position, scrolling state and dots.
void tst_StopNameLanguages::offIsTheLineAsBefore()
{
    QFETCH(LanguageChoice, choice);
    QFETCH(bool, named);
    QFETCH(QString, kanji);
    QFETCH(int, prefix);
    Clocked c;
    c.languages.SetChoice(choice);
    if (named)
        c.languages.SetNames({{3, {QStringLiteral("しやくしょ"), QStringLiteral("City Hall")}}});
    // The line as it is given a row's name without the turns, on the same clock.
    ChimeiCtl_MX before(QVariantMap{{QStringLiteral("ForeColor"), 8438015}}, nullptr);
    // The colour, speed and pause repeat those set in Clocked. If one changes there without
    // changing here, the lines part for a reason that has nothing to do with the languages.
    before.SetClock([&c] { return c.t; });
    before.SetSpeed(200);
    before.SetScrollStartWait(1500);
    // The mode is set on both lines before either gets its name.
    for (ChimeiCtl_MX *line : {&c.line, &before})
        line->SetTsugiwaMode(int16_t(prefix));
    c.languages.Show(3, SplitAnsiCells(kanji));
    before.SetChimeiCells(SplitAnsiCells(kanji));
    // 12000 ms is more than five times the 2280 ms pass of the ten-cell name, so starting over is
    // compared too. The first line advances each millisecond and the second once in 100, so they
    // agree only if the position comes from the clock and not from the number of calls.
    for (int ms = 0; ms <= 12000; ms += 100) {
        c.runTo(ms);
        before.advanceScroll();
        QCOMPARE(c.line.stripLeft(), before.stripLeft());
        QCOMPARE(c.line.isScrolling(), before.isScrolling());
        // The whole strip is compared only at 0, 3000, 6000, 9000 and 12000 ms; the position is
        // compared at every step.
        if (ms % 3000 == 0)
            COMPARE_STRIP(c.line.strip(), before.strip());
    }
}

void tst_StopNameLanguages::captionEndsTheTurns()
{
    // Declared before the panel, since the panel's line and names hold clocks that refer to it.
    int64_t t = 0;
    Form1 panel;
    panel.ChimeiCtl->SetClock([&t] { return t; });
    panel.StopNames->SetClock([&t] { return t; });
    // The same stepping as Clocked::runTo, on the line and the names that belong to the panel.
    const auto runTo = [&](int64_t ms) {
        while (t < ms) {
            ++t;
            panel.ChimeiCtl->advanceScroll();
            panel.StopNames->advance();
        }
    };
    // Kanji and kana change each second, so the kana is due at 1000 ms. English is off and the
    // stop has none.
    panel.StopNames->SetChoice(choice(true, 1, true, 1, false, 1));
    panel.StopNames->SetNames({{2, {QStringLiteral("しやくしょ"), QString()}}});
    panel.StopNames->Show(2, SplitAnsiCells(QStringLiteral("市役所")));
    runTo(1000);
    QVERIFY(showsName(*panel.ChimeiCtl, QStringLiteral("しやくしょ")));

    // The options closed: the row again from its kanji, its turns going on.
    panel.RedrawStopName(QStringLiteral("市役所"));
    // The redraw comes at 1000 ms, in the middle of a round, and starts the round afresh: the
    // kanji now and the kana a full second later, at 2000 ms.
    QVERIFY(showsName(*panel.ChimeiCtl, QStringLiteral("市役所")));
    runTo(2000);
    QVERIFY(showsName(*panel.ChimeiCtl, QStringLiteral("しやくしょ")));

    // A caption, and the blank line, keep the line.
    panel.ShowCaption(QStringLiteral("系統設定"));
    // Three seconds on, turns of one second would have replaced the caption several times over.
    runTo(5000);
    QVERIFY(showsName(*panel.ChimeiCtl, QStringLiteral("系統設定")));
    // The turns are started again first, so that clearing the line has something to stop.
    panel.StopNames->Show(2, SplitAnsiCells(QStringLiteral("市役所")));
    panel.ClearStopName();
    runTo(8000);
    // The blank strip to compare with comes from a new control that has this line's properties and
    // was never given a name.
    QVERIFY(panel.ChimeiCtl->strip() == ChimeiCtl_MX(panel.ChimeiCtl->WriteProperties(), nullptr).strip());
}

void tst_StopNameLanguages::namesFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("pipe");
    QTest::addColumn<QString>("note");  // on standard error; none when empty
    QTest::addColumn<bool>("named");

    // Row 2, its kana and its English, in UTF-8.
    const QByteArray good = QStringLiteral("2,しやくしょ,City Hall\r\n").toUtf8();
    // Route 12 is asked for while the file's name is in capitals, so on a case-sensitive file
    // system it is found only by a search that ignores case.
    QTest::newRow("found whatever the case of its name") << QStringLiteral("12NAMES.CSV") << good << false << QString() << true;
    // A route without a names file is ordinary: no warning is expected, just the kanji.
    QTest::newRow("none") << QString() << QByteArray() << false << QString() << false;
    // The first two bytes of the field make a whole character. The third opens another, and the
    // comma after it cannot be its second byte, so the text is valid neither as UTF-8 nor as
    // CP932.
    QTest::newRow("bad encoding") << QStringLiteral("12names.csv") << QByteArray("2,\x82\xB5\x82,City Hall\r\n") << false
                                  << QStringLiteral("12names.csv: line 1, field 2: not valid CP932") << false;
    // The empty kana field still counts: 2, nothing, City and Hall make four.
    QTest::newRow("an extra field") << QStringLiteral("12names.csv") << QByteArray("2,,City,Hall\r\n") << false
                                    << QStringLiteral("12names.csv: line 1, field 4: 4 fields") << false;
    // One byte over the limit. Only the start of the note is given here; the pattern in namesFile
    // allows any wording between it and the ending.
    QTest::newRow("larger than a names file") << QStringLiteral("12names.csv") << QByteArray(StopNames::MaxFileBytes + 1, ' ') << false
                                              << QStringLiteral("12names.csv: ") << false;
    // Opening a pipe for reading can block until someone writes to it, so it has to be recognised
    // without being opened.
    QTest::newRow("a named pipe") << QStringLiteral("12names.csv") << QByteArray() << true << QString() << false;
}

void tst_StopNameLanguages::namesFile()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, file);
    QFETCH(bool, pipe);
    QFETCH(QString, note);
    QFETCH(bool, named);
    QTemporaryDir dir;
    // False as well when fewer bytes were written than given, so a cut-off file is not taken for
    // the one under test.
    const auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    // Route 1's names first: none of them stays for route 12.
    QVERIFY(write(QStringLiteral("1names.csv"), QStringLiteral("2,いちばん,First\r\n").toUtf8()));
    // Filled for the pipe row alone. It is declared after the directory, so it goes before the
    // directory that holds it.
    std::optional<NamedPipe> fifo;
    if (pipe) {
        fifo.emplace(dir.filePath(fileName));
        QVERIFY(fifo->made());
    } else if (!fileName.isEmpty()) {
        QVERIFY(write(fileName, file));
    }
    Clocked c;
    // With kana alone chosen, the first language shown already tells whether the names were
    // loaded: kana if they were, kanji if not. The clock need not run.
    c.languages.SetChoice(choice(false, 1, true, 1, false, 1));
    c.languages.LoadNames(dir.path(), QStringLiteral("1"));
    // The expected warning has to be announced before the call that gives it, and the test fails
    // if it does not come. The note is escaped because the dot in the file name would match any
    // character.
    if (!note.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(note) + QStringLiteral(".*the stop names are shown in kanji alone$")));
    c.languages.LoadNames(dir.path(), QStringLiteral("12"));
    // Route 1's file has a row 2 as well, so names left over from it would show いちばん here instead
    // of the kanji.
    c.languages.Show(2, SplitAnsiCells(QStringLiteral("市役所")));
    QCOMPARE(c.languages.Shown(), named ? Language::Kana : Language::Kanji);
    QVERIFY(showsName(c.line, named ? QStringLiteral("しやくしょ") : QStringLiteral("市役所")));
    if (fifo)
        QVERIFY(!fifo->wasOpened());
}

// The rows give the settings file as text and the choice expected from it, including what becomes
// of missing and unusable values.
void tst_StopNameLanguages::choiceKept_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<LanguageChoice>("loaded");

    QTest::newRow("no file: kanji alone") << QByteArray() << LanguageChoice();
    QTest::newRow("as written") << QByteArray("[StopNameLanguages]\nKanji=true\nKanjiSeconds=5\nKana=false\nKanaSeconds=2\n"
                                              "English=true\nEnglishSeconds=7\n")
                                << choice(true, 5, false, 2, true, 7);
    // 0 is raised to 1 and 999 lowered to 60, while a word in place of a number gives the default
    // of 4. The Kanji key is missing and counts as on.
    QTest::newRow("seconds out of range or no number")
        << QByteArray("[StopNameLanguages]\nKana=true\nKanaSeconds=0\nEnglish=true\nEnglishSeconds=999\nKanjiSeconds=soon\n")
        << choice(true, 4, true, 1, true, 60);
    // A choice with no language would leave nothing to show, so it loads as the default.
    QTest::newRow("none on: kanji") << QByteArray("[StopNameLanguages]\nKanji=false\nKana=false\nEnglish=false\n") << LanguageChoice();
}

void tst_StopNameLanguages::choiceKept()
{
    QFETCH(QByteArray, ini);
    QFETCH(LanguageChoice, loaded);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fernoa4.ini"));
    // For the row without a file, nothing is written and the settings are opened on a path that
    // does not exist.
    if (!ini.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(ini) == ini.size());
    }
    AdditionsFile additions(path);
    QCOMPARE(LanguageChoice::Load(additions), loaded);
    // Kept as chosen, whatever was there.
    const LanguageChoice chosen = choice(false, 9, true, 8, true, 12);
    chosen.Save(additions);
    // A second AdditionsFile is opened on the path, so the choice is read back through a new
    // object and not from the one it was saved with.
    QCOMPARE(LanguageChoice::Load(AdditionsFile(path)), chosen);
}

void tst_StopNameLanguages::dialog()
{
    LanguageDialog d(nullptr, choice(true, 4, false, 3, true, 6));
    // Untouched, the dialog gives back what it was given, including the 3 s of the kana that is
    // off.
    QCOMPARE(d.Choice(), choice(true, 4, false, 3, true, 6));
    QVERIFY(!d.spnSeconds[Language::Kana]->isEnabled());
    QPushButton *ok = d.buttons->button(QDialogButtonBox::Ok);
    // Kanji and English were on and kana off, so these two clicks leave no language chosen.
    d.chkLanguage[Language::Kanji]->click();
    d.chkLanguage[Language::English]->click();
    QVERIFY(!ok->isEnabled());  // no language at all
    d.chkLanguage[Language::Kana]->click();
    d.spnSeconds[Language::Kana]->setValue(10);
    QVERIFY(ok->isEnabled());
    // A language switched off keeps its seconds: the kanji its 4 and English its 6, ready for when
    // it is switched on again.
    QCOMPARE(d.Choice(), choice(false, 4, true, 10, false, 6));
}

// Makes the application object that the widgets need, then runs each private slot, once for every
// row of the _data function of the same name where there is one.
QTEST_MAIN(tst_StopNameLanguages)
#include "tst_StopNameLanguages.moc"
