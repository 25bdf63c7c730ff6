#include "panel/StopNameLanguages.h"

#include "controls/ChimeiCtl_MX.h"
#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "sound/BroadcastData.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// Typeset quotes and dashes as the half-width face has them.
QChar asciiPunctuation(QChar c)
{
    switch (c.unicode()) {
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: return u'\'';
    case 0x201C: case 0x201D: case 0x201E: case 0x2033: return u'"';
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: return u'-';
    default: return c;
    }
}

// The half-width face has ASCII only: a letter with accents, or a
// full-width one, is taken as its plain ASCII letter, typeset quotes and
// dashes as plain ones; other characters stay.
QString halfWidth(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        c = asciiPunctuation(c);
        if (c.unicode() < 0x80 || c.isSurrogate()) {
            out += c;
            continue;
        }
        const QString d = QString(c).normalized(QString::NormalizationForm_KD);
        if (d.front().unicode() >= 0x80) {
            out += c;
            continue;
        }
        for (QChar part : d)
            if (part.unicode() < 0x80)
                out += part;
    }
    return out;
}

void note(const QString &path, const QString &what)
{
    qWarning("%s: %s: %s; the stop names are shown in kanji alone", qPrintable(QCoreApplication::applicationName()),
             qPrintable(path), qPrintable(what));
}

}

StopNameLanguages::StopNameLanguages(ChimeiCtl_MX &line, QObject *parent) : QObject(parent), m_line(line)
{
    m_elapsed.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &StopNameLanguages::advance);
    connect(&m_line, &ChimeiCtl_MX::ScrolledOut, this, &StopNameLanguages::scrolledOut);
}

void StopNameLanguages::SetChoice(const LanguageChoice &choice)
{
    m_choice = choice;
    if (m_row > 0) {
        makeTurns();
        showTurn(0);
    }
}

void StopNameLanguages::SetNames(const StopNames::Table &names)
{
    // The turns hold copies of the cells, so a row already on the line keeps its old names until
    // the next Show or SetChoice.
    m_names.clear();
    for (auto it = names.begin(); it != names.end(); ++it)
        m_names.insert(it.key(), {SplitAnsiCells(it->kana), SplitAnsiCells(halfWidth(it->english))});
}

void StopNameLanguages::LoadNames(const QString &folder, const QString &route)
{
    const QString path = BroadcastData::FindFile(folder, StopNames::FileName(route));
    StopNames::Table names;
    if (!path.isEmpty()) {
        try {
            names = StopNames::Read(WholeFile::Read(path, StopNames::MaxFileBytes));
        } catch (const RunTimeError &e) {
            note(path, e.description());
        } catch (const CsvError &e) {
            note(path, QStringLiteral("line %1, field %2: %3").arg(e.line()).arg(e.column()).arg(e.message()));
        }
    }
    // Also reached with an empty table when the file is missing or broken, so the previous route's
    // names do not linger.
    SetNames(names);
}

void StopNameLanguages::Show(int row, const QList<AnsiCell> &kanji)
{
    m_row = row;
    m_kanji = kanji;
    m_prefix = m_line.TsugiwaMode();
    makeTurns();
    showTurn(0);
}

bool StopNameLanguages::Restart()
{
    if (m_row == 0)
        return false;
    m_prefix = m_line.TsugiwaMode();
    showTurn(0);
    return true;
}

void StopNameLanguages::Stop()
{
    m_row = 0;
    m_turns.clear();
    m_timer.stop();
    m_turnEnd = -1;
}

LanguageChoice::Language StopNameLanguages::Shown() const
{
    return m_turns.empty() ? LanguageChoice::Kanji : m_turns[m_at].language;
}

namespace {

QString joined(const QList<AnsiCell> &cells)
{
    QString text;
    for (const AnsiCell &c : cells)
        text += c.text;
    return text;
}

}

QString StopNameLanguages::Kana(int row) const
{
    return joined(m_names.value(row).kana);
}

QString StopNameLanguages::English(int row) const
{
    return joined(m_names.value(row).english);
}

void StopNameLanguages::makeTurns()
{
    m_turns.clear();
    // A row without an entry gives empty lists, which leaves the kanji alone.
    const Names names = m_names.value(m_row);
    const std::array<const QList<AnsiCell> *, LanguageChoice::LanguageCount> cells{&m_kanji, &names.kana, &names.english};
    for (int i = 0; i < LanguageChoice::LanguageCount; ++i) {
        const LanguageChoice::Turn &t = m_choice.turns[size_t(i)];
        if (t.on && !cells[size_t(i)]->isEmpty())
            m_turns.push_back({LanguageChoice::Language(i), *cells[size_t(i)], t.seconds * 1000});
    }
    // Nothing chosen that the stop has a name in: its kanji.
    if (m_turns.empty())
        m_turns.push_back({LanguageChoice::Kanji, m_kanji, 0});
}

void StopNameLanguages::showTurn(size_t i)
{
    m_at = i;
    m_timer.stop();
    m_turnEnd = -1;
    const int16_t mode = m_line.TsugiwaMode();
    if (mode != m_prefix)
        m_line.SetTsugiwaMode(m_prefix);
    // English words, and kana in half-width katakana, stay together: the
    // spread layout would part their letter pairs.
    const QList<AnsiCell> &cells = m_turns[i].cells;
    const bool halfWidthOnly = std::all_of(cells.begin(), cells.end(), [](const AnsiCell &c) { return c.code < 0x100; });
    m_line.SetChimeiCells(cells, m_turns[i].language == LanguageChoice::English ||
                                     (m_turns[i].language == LanguageChoice::Kana && halfWidthOnly));
    if (mode != m_prefix)
        m_line.SetTsugiwaMode(mode);
    // A scrolling name keeps the line until its end has left it once.
    if (m_turns.size() < 2 || m_line.isScrolling())
        return;
    m_turnEnd = now() + m_turns[i].periodMs;
    m_timer.start(m_turns[i].periodMs);
}

void StopNameLanguages::advance()
{
    if (m_row == 0 || m_turnEnd < 0)
        return;
    // The timer and the clock can disagree: if the clock has 10 ms still to go, the timer is
    // started again for those 10 ms.
    const int64_t t = now();
    if (t < m_turnEnd) {
        m_timer.start(int(m_turnEnd - t));
        return;
    }
    showTurn((m_at + 1) % m_turns.size());
}

void StopNameLanguages::scrolledOut()
{
    if (m_row == 0 || m_turns.size() < 2 || m_turnEnd >= 0)
        return;
    showTurn((m_at + 1) % m_turns.size());
}

int64_t StopNameLanguages::now() const
{
    return m_clock ? m_clock() : m_elapsed.elapsed();
}
