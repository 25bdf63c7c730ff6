#pragma once
// Conversions between Unicode text and code page 932 (Shift-JIS) bytes, the
// encoding of the data files, the settings texts and the byte-wise helpers.
#include <QByteArray>
#include <QString>
#include <optional>

namespace Cp932 {

// The CP932 bytes of a text; std::nullopt when a character has no CP932 form.
std::optional<QByteArray> encode(const QString &text);

// The text of CP932 bytes; std::nullopt when the bytes are not valid CP932.
std::optional<QString> decode(const QByteArray &bytes);

// The first character of text (a whole code point) that has no CP932 form;
// empty when every one has.
QString firstUnencodable(const QString &text);

// The text with each character that CP932 lacks replaced by a close one it
// holds, where there is one: en dash as '-', ゔ as ヴ, ō as o. The others stay.
QString nearForms(const QString &text);

// Lenient forms for display: a character CP932 lacks takes its close form
// (nearForms), and '?' without one; unknown bytes become U+FFFD.
QByteArray encodeLossy(const QString &text);
QString decodeLossy(const QByteArray &bytes);

}
