#pragma once
// Paths the settings file can store. Its texts are CP932, so a path holding
// a character without a CP932 form would come back with '?' in its place
// and name another file: such a path is refused where it is typed or chosen,
// with a message that names the character.
#include <QString>
#include <QValidator>

class PathValidator : public QValidator
{
public:
    using QValidator::QValidator;

    // Invalid when the text holds a character CP932 cannot hold.
    State validate(QString &input, int &pos) const override;
    // The character that made the text validated last Invalid; empty when
    // it was Acceptable.
    const QString &Refused() const { return m_refused; }

    // The message that refuses a path for character ("é").
    static QString Message(const QString &character);

private:
    mutable QString m_refused;
};
