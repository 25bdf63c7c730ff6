#pragma once
// Which voice speaks a tape row. A row is English when its text holds at
// least one Latin letter and no Japanese character: no kana, no kanji and
// nothing of the full-width forms or the Japanese punctuation and symbols
// (U+3000..U+30FF, U+3400..U+9FFF, U+F900..U+FAFF, U+FF00..U+FFEF, and the
// kanji beyond the basic plane). Digits, spaces and punctuation may be
// anywhere; a letter of any other script (Greek, Cyrillic) makes the row
// Japanese, as does a text of digits alone. Every other row is Japanese.
#include <QString>

namespace SpeechLanguage {

bool IsEnglish(const QString &text);

}
