/*
 * Refuses text that CP932 cannot encode and words the message naming the character, its code
 * padded to four digits: é gives U+00E9.
 */
#include "settings/PathValidator.h"

#include "platform/Cp932.h"

QValidator::State PathValidator::validate(QString &input, int &) const
{
    m_refused = Cp932::firstUnencodable(input);
    return m_refused.isEmpty() ? Acceptable : Invalid;
}

QString PathValidator::Message(const QString &character)
{
    const char32_t code = character.toUcs4().value(0);
    return QStringLiteral("設定ファイルに保存できない文字「%1」(U+%2)が含まれています")
        .arg(character, QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
}
