#pragma once
// The stop name in turn in kanji, in kana and in English on the stop-name
// line, as the fare displays of buses show it. Each language chosen for
// which the stop has a name takes the line for its period; a name that
// scrolls keeps it until its end has scrolled off the line once. A stop with a
// name in one language only, or a choice of one language, shows that name
// standing or scrolling as the line always does. English is shown in the
// half-width face: its letters are taken without their accents, typeset
// quotes and dashes as plain ones; its cells side by side, as kana written
// in half-width katakana are.
//
// The names come from the route's names file (StopNames) in the broadcast
// data folder; the kanji is the fare data's own name, handed over with each
// row shown. The ticket preview and the tape keep the kanji.
#include "panel/LanguageChoice.h"
#include "platform/AnsiString.h"
#include "routes/StopNames.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

class ChimeiCtl_MX;

class StopNameLanguages : public QObject
{
    Q_OBJECT
public:
    explicit StopNameLanguages(ChimeiCtl_MX &line, QObject *parent = nullptr);

    // Takes effect at once on the row shown.
    void SetChoice(const LanguageChoice &choice);
    const LanguageChoice &Choice() const { return m_choice; }

    // The route's names, by row; none for an empty table.
    void SetNames(const StopNames::Table &names);
    // The names file of route in folder (its name matched without regard to
    // case, as the broadcast data file's is). Without one there are no
    // names; a broken one gives none either and a note on standard error.
    void LoadNames(const QString &folder, const QString &route);

    // Shows row's name, in kanji first, with the 次は prefix as the line
    // has it set now; the prefix stays for every language of the row.
    void Show(int row, const QList<AnsiCell> &kanji);
    // The row shown again from its first language, with the prefix as the
    // line has it set now; false when no row is shown.
    bool Restart();
    // The line is taken for something else (a caption, the blank line): no
    // language follows any more.
    void Stop();

    // The language on the line now.
    LanguageChoice::Language Shown() const;
    // Row's kana and English names from the names file; empty without.
    QString Kana(int row) const;
    QString English(int row) const;

    // The clock of the periods, in milliseconds; tests drive it and call
    // advance() instead of waiting for the timer.
    using Clock = std::function<int64_t()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void advance();

private:
    struct Names
    {
        QList<AnsiCell> kana, english;
    };
    struct Turn
    {
        LanguageChoice::Language language;
        QList<AnsiCell> cells;
        int periodMs;
    };

    void makeTurns();
    void showTurn(size_t i);
    void scrolledOut();
    int64_t now() const;

    ChimeiCtl_MX &m_line;
    LanguageChoice m_choice;
    QHash<int, Names> m_names;

    // The row shown (0 for none), its kanji and its turns.
    int m_row = 0;
    QList<AnsiCell> m_kanji;
    std::vector<Turn> m_turns;
    size_t m_at = 0;
    int16_t m_prefix = 0;     // the line's TsugiwaMode for the row
    int64_t m_turnEnd = -1;   // ms; -1 while a scroll decides the turn's end
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    Clock m_clock;
};
