/*
 * Keeps two values for each language in one group of the additions file: the bare key for on or
 * off, and the key with "Seconds" added for the period. Load starts from the defaults in turns and
 * overwrites only what the file supplies, then repairs the result; Save writes the values as they
 * stand, without a range check.
 */
#include "panel/LanguageChoice.h"

#include "platform/AdditionsFile.h"

#include <QString>
#include <algorithm>

namespace {

const QString Group = QStringLiteral("StopNameLanguages");
// In the order of enum Language, since one index picks both the key and the turn.
const std::array<QString, LanguageChoice::LanguageCount> Keys{QStringLiteral("Kanji"), QStringLiteral("Kana"),
                                                              QStringLiteral("English")};

QString secondsKey(int language)
{
    return Keys[size_t(language)] + QStringLiteral("Seconds");
}

}

LanguageChoice LanguageChoice::Load(const AdditionsFile &additions)
{
    const QVariantHash ini = additions.Values(Group);
    LanguageChoice c;
    for (int i = 0; i < LanguageCount; ++i) {
        Turn &t = c.turns[size_t(i)];
        t.on = ini.value(Keys[size_t(i)], t.on).toBool();
        bool number = false;
        // A missing key gives an invalid QVariant, for which toInt sets number to false, so the
        // default period stays. A stored 0 becomes 1 and a stored 90 becomes 60.
        const int seconds = ini.value(secondsKey(i)).toInt(&number);
        if (number)
            t.seconds = std::clamp(seconds, MinSeconds, MaxSeconds);
    }
    if (std::none_of(c.turns.begin(), c.turns.end(), [](const Turn &t) { return t.on; }))
        c.turns[Kanji].on = true;
    return c;
}

void LanguageChoice::Save(AdditionsFile &additions) const
{
    QList<std::pair<QString, QVariant>> values;
    for (int i = 0; i < LanguageCount; ++i) {
        values.append({Keys[size_t(i)], turns[size_t(i)].on});
        values.append({secondsKey(i), turns[size_t(i)].seconds});
    }
    additions.Write(Group, values);
}
