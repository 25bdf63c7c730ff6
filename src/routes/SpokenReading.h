#pragma once
// A stop's reading as the voice's readings table is to hold it. The voice's
// dictionary cuts a reading written in hiragana into words of its own and
// says a long vowel written with う or a repeated vowel as two (中央町 as
// ちゅ・う・お・う); written in katakana with ー for each long vowel, the
// reading is said as a bus's announcer says it (チューオーチョー).
#include <QString>

namespace SpokenReading {

// The reading in full-width katakana, a long vowel (ou, uu and a vowel said
// twice: おう, ゆう, おお, いい) as the vowel and ー; other characters stay.
// A vowel after a long one stays (おおうち: オーウチ). A reading without a
// long vowel stays as given: the dictionary says it as well as its
// katakana, and keeps the vowels it whispers (しやくしょ).
QString Of(const QString &reading);

}
