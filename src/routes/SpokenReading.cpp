#include "routes/SpokenReading.h"

namespace {

// The vowel a katakana ends its sound with; 0 for ン, ッ, ー and others.
char vowelOf(QChar c)
{
    static const struct
    {
        char vowel;
        const char16_t *kana;
    } rows[] = {
        {'a', u"アカガサザタダナハバパマヤラワァャヮヵ"},
        {'i', u"イキギシジチヂニヒビピミリヰィ"},
        {'u', u"ウクグスズツヅヌフブプムユルゥュヴ"},
        {'e', u"エケゲセゼテデネヘベペメレヱェヶ"},
        {'o', u"オコゴソゾトドノホボポモヨロヲォョ"},
    };
    for (const auto &row : rows)
        if (QStringView(row.kana).contains(c))
            return row.vowel;
    return 0;
}

// The vowel a plain vowel kana is; 0 for any other character.
char plainVowel(QChar c)
{
    switch (c.unicode()) {
    case u'ア': return 'a';
    case u'イ': return 'i';
    case u'ウ': return 'u';
    case u'エ': return 'e';
    case u'オ': return 'o';
    default: return 0;
    }
}

}

namespace SpokenReading {

QString Of(const QString &reading)
{
    QString s = reading.normalized(QString::NormalizationForm_KC);
    for (QChar &c : s)
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096)
            c = QChar(c.unicode() + 0x60);
    QString out;
    out.reserve(s.size());
    char before = 0;  // the vowel of the kana before, 0 after a long one
    bool changed = false;
    for (QChar c : s) {
        const char plain = plainVowel(c);
        const bool longVowel = before != 0 && plain != 0 && (plain == before || (plain == 'u' && before == 'o'));
        if (longVowel) {
            out += u'ー';
            before = 0;
            changed = true;
            continue;
        }
        out += c;
        before = vowelOf(c);
    }
    return changed ? out : reading;
}

}
