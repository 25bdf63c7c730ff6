#include "sound/SpeechReadings.h"

#include "platform/RunTimeError.h"
#include "sound/BroadcastData.h"

#include <algorithm>

SpeechReadings::SpeechReadings()
{
    rebuild();
}

const QList<QPair<QString, QString>> &SpeechReadings::BuiltIn()
{
    static const QList<QPair<QString, QString>> table{
        {QStringLiteral("お降り"), QStringLiteral("おおり")},
        {QStringLiteral("停まり"), QStringLiteral("とまり")},
        {QStringLiteral("停まる"), QStringLiteral("とまる")},
        {QStringLiteral("乗り口"), QStringLiteral("のりぐち")},
        {QStringLiteral("乗車口"), QStringLiteral("じょうしゃぐち")},
        {QStringLiteral("降車口"), QStringLiteral("こうしゃぐち")},
        {QStringLiteral("前扉"), QStringLiteral("まえとびら")},
        {QStringLiteral("中扉"), QStringLiteral("なかとびら")},
        {QStringLiteral("後扉"), QStringLiteral("うしろとびら")},
        {QStringLiteral("行きです"), QStringLiteral("ゆきです")},
        {QStringLiteral("行きの"), QStringLiteral("ゆきの")},
        {QStringLiteral("行き、"), QStringLiteral("ゆき、")},
        {QStringLiteral("行き。"), QStringLiteral("ゆき。")},
    };
    return table;
}

void SpeechReadings::LoadUserTable(const QString &folder)
{
    QList<QPair<QString, QString>> entries;
    try {
        for (const QString &line : BroadcastData::Lines(BroadcastData::ReadFile(folder, QStringLiteral("readings.csv")))) {
            const QStringList fields = BroadcastData::Fields(line);
            if (fields.size() >= 2 && !fields.at(0).isEmpty())
                entries.append({fields.at(0), fields.at(1)});
        }
    } catch (const RunTimeError &) {
        // No table that can be read: only the built-in one applies.
    }
    SetUserTable(entries);
}

void SpeechReadings::SetUserTable(const QList<QPair<QString, QString>> &entries)
{
    m_user = entries;
    rebuild();
}

void SpeechReadings::rebuild()
{
    m_entries = m_user;
    for (const auto &entry : BuiltIn()) {
        const bool overridden = std::any_of(m_user.begin(), m_user.end(),
                                            [&entry](const auto &own) { return own.first == entry.first; });
        if (!overridden)
            m_entries.append(entry);
    }
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
}

QString SpeechReadings::Apply(const QString &text) const
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const auto match = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto &entry) {
            return QStringView(text).mid(i).startsWith(entry.first);
        });
        if (match != m_entries.end()) {
            out += match->second;
            i += match->first.size();
            continue;
        }
        const QChar c = text.at(i);
        if (c >= u'０' && c <= u'９')
            out += QChar(u'0' + (c.unicode() - u'０'));
        else
            out += c;
        ++i;
    }
    return out;
}
