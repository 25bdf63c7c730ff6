#pragma once
// The installed faces that stand in for the design faces of the windows.
#include <QString>

namespace Faces {

// "ソルヴィク数字平体", the numeral face of the numbered-ticket labels: a
// plain sans-serif with full-width digits of one width, drawn bold, which
// matches the counters' upright segments.
inline QString digitLabel() { return QStringLiteral("IPAGothic"); }

// "ＭＳ Ｐゴシック", the proportional Gothic of words and dialog texts.
inline QString pGothic() { return QStringLiteral("IPAPGothic"); }

}
