#pragma once
// The installed faces that stand in for the design faces of the windows,
// the panel's dots and the ticket: the one place their names are written.
#include <QString>

namespace Faces {

// "ＭＳ ゴシック", the fixed-pitch Gothic.
inline QString gothic() { return QStringLiteral("IPAGothic"); }

// "ＭＳ 明朝", the Mincho.
inline QString mincho() { return QStringLiteral("IPAMincho"); }

// "ソルヴィク数字平体", the numeral face of the numbered-ticket labels: a
// plain sans-serif with full-width digits of one width, drawn bold, which
// matches the counters' upright segments.
inline QString digitLabel() { return gothic(); }

// "ＭＳ Ｐゴシック", the proportional Gothic of words and dialog texts.
inline QString pGothic() { return QStringLiteral("IPAPGothic"); }

}
