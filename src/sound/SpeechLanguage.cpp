/*
 * Classifies a text by its code points, giving up at the first one that rules English out.
 */
#include "sound/SpeechLanguage.h"

#include <QList>

namespace SpeechLanguage {

namespace {

bool isJapanese(char32_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)
           || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

}

bool IsEnglish(const QString &text)
{
    bool latin = false;
    // UCS-4 gives a kanji beyond the basic plane as one code point, not two surrogates.
    for (const char32_t c : text.toUcs4()) {
        if (isJapanese(c))
            return false;
        if (QChar::isLetter(c)) {
            if (QChar::script(c) != QChar::Script_Latin)
                return false;
            latin = true;
        }
    }
    return latin;
}

}
