#include "sound/SpeechReadings.h"

#include "platform/RouteFolders.h"
#include "platform/RunTimeError.h"
#include "sound/BroadcastData.h"

#include <algorithm>

SpeechReadings::SpeechReadings()
{
    rebuild();
}

const QList<QPair<QString, QString>> &SpeechReadings::BuiltIn()
{
    static const QList<QPair<QString, QString>> table = [] {
        // Readings are written so that the dictionary takes them apart as
        // meant: a kana reading could run into the particle after it (かたは
        // is read カタハ), so such readings are in katakana.
        QList<QPair<QString, QString>> t{
            {QStringLiteral("お降り"), QStringLiteral("おおり")},
            {QStringLiteral("停まり"), QStringLiteral("とまり")},
            {QStringLiteral("停まる"), QStringLiteral("とまる")},
            {QStringLiteral("乗り口"), QStringLiteral("のりぐち")},
            {QStringLiteral("乗車口"), QStringLiteral("じょうしゃぐち")},
            {QStringLiteral("降車口"), QStringLiteral("こうしゃぐち")},
            {QStringLiteral("前扉"), QStringLiteral("まえとびら")},
            {QStringLiteral("中扉"), QStringLiteral("なかとびら")},
            {QStringLiteral("後扉"), QStringLiteral("うしろとびら")},
            {QStringLiteral("前乗り"), QStringLiteral("マエノリ")},
            {QStringLiteral("中乗り"), QStringLiteral("ナカノリ")},
            {QStringLiteral("後乗り"), QStringLiteral("ウシロノリ")},
            {QStringLiteral("前降り"), QStringLiteral("マエオリ")},
            {QStringLiteral("後降り"), QStringLiteral("ウシロオリ")},
            {QStringLiteral("行先"), QStringLiteral("ユキサキ")},
            {QStringLiteral("行き先"), QStringLiteral("ユキサキ")},
            // The postal mark is not spoken; the number after it is.
            {QStringLiteral("〒"), QString()},
        };
        // 方 of a person (お降りの方, and 方々) is かた in these phrases.
        const struct { const char16_t *text, *reading; } people[] = {
            {u"お降りの", u"おおりの"}, {u"乗り換えの", u"乗り換えの"}, {u"不自由な", u"不自由な"},
            {u"ご利用の", u"ご利用の"}, {u"お急ぎの", u"お急ぎの"}, {u"お持ちの", u"お持ちの"},
            {u"お立ちの", u"お立ちの"}, {u"お連れの", u"お連れの"},
        };
        for (const auto &p : people) {
            const QString text = QString::fromUtf16(p.text), reading = QString::fromUtf16(p.reading);
            t.append({text + QStringLiteral("方"), reading + QStringLiteral("カタ")});
            t.append({text + QStringLiteral("方々"), reading + QStringLiteral("カタガタ")});
        }
        // 行 of a destination (〇〇行き, 〇〇行) is ゆき before what follows
        // a destination; words ending in 行 keep their own reading.
        for (const char16_t *after : {u"です", u"で", u"の", u"は", u"に", u"、", u"。", u"バス"}) {
            const QString tail = QString::fromUtf16(after);
            t.append({QStringLiteral("行") + tail, QStringLiteral("ゆき") + tail});
            t.append({QStringLiteral("行き") + tail, QStringLiteral("ゆき") + tail});
        }
        for (const char16_t *word : {u"急行", u"直行", u"運行", u"通行", u"徐行", u"夜行", u"銀行", u"旅行", u"飛行",
                                     u"発行", u"進行", u"代行"})
            t.append({QString::fromUtf16(word), QString::fromUtf16(word)});
        return t;
    }();
    return table;
}

void SpeechReadings::LoadUserTable(const QString &folder)
{
    // The user's table before the installed demo's: the first entry of a
    // text is the one that applies.
    QList<QPair<QString, QString>> entries;
    for (const QString &place : RouteFolders::BroadcastSearch(folder)) {
        try {
            const QString path = BroadcastData::FindFileOnlyIn(place, QStringLiteral("readings.csv"));
            for (const QString &line : BroadcastData::Lines(BroadcastData::ReadFound(path))) {
                const QStringList fields = BroadcastData::Fields(line);
                if (fields.size() >= 2 && !fields.at(0).isEmpty())
                    entries.append({fields.at(0), fields.at(1)});
            }
        } catch (const RunTimeError &) {
            // No table that can be read there: the others and the built-in one apply.
        }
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
    const auto longestFirst = [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); };
    m_entries = m_user;
    std::stable_sort(m_entries.begin(), m_entries.end(), longestFirst);
    QList<QPair<QString, QString>> builtIn = BuiltIn();
    std::stable_sort(builtIn.begin(), builtIn.end(), longestFirst);
    m_entries += builtIn;
}

namespace {

// 1 to 20 for ① to ⑳, else 0.
int circledNumber(QChar c)
{
    return c >= u'①' && c <= u'⑳' ? c.unicode() - u'①' + 1 : 0;
}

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
        if (c >= u'０' && c <= u'９') {
            out += QChar(u'0' + (c.unicode() - u'０'));
        } else if (const int n = circledNumber(c)) {
            // A pause keeps it apart from a number beside it (①② is not 12).
            if (!out.isEmpty() && out.back().isDigit())
                out += u'、';
            out += QString::number(n);
            if (i + 1 < text.size() && (text.at(i + 1).isDigit() || circledNumber(text.at(i + 1))))
                out += u'、';
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}
