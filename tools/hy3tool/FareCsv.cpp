/*
 * Turns CSV bytes into records of string fields and writes single fields back in a form that parse
 * reads as the same text. Reading has two passes: the bytes are decoded and checked first, then
 * one index walks the text while a line counter follows it. The first fault in either pass throws
 * Error with its line, so a caller gets all the records or none.
 */
#include "FareCsv.h"

#include <QStringDecoder>

namespace FareCsv {

Error::Error(int line, const QString &message)
    : std::runtime_error(message.toStdString()), m_line(line), m_message(message)
{
}

namespace {

// The text of the bytes, refused at the first line that is not UTF-8.
QString decodeUtf8(const QByteArray &bytes)
{
    // Decoding line by line gives the error its line number. The cut is sound because a line feed
    // byte never occurs inside a multi-byte UTF-8 character, and a stateless decoder reports a
    // character cut short at the line's end.
    QString text;
    int line = 1;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text += decoder.decode(QByteArrayView(bytes).sliced(start, end - start));
        if (decoder.hasError())
            throw Error(line, QStringLiteral("not valid UTF-8"));
        start = end;
        ++line;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

}

std::vector<Record> parse(const QByteArray &utf8)
{
    const QString text = decodeUtf8(utf8);
    std::vector<Record> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    auto atLineEnd = [&](qsizetype at) { return at >= n || text[at] == u'\n' || text[at] == u'\r'; };
    // CR LF, a lone CR and a lone LF each count as one line end.
    auto skipLineEnd = [&]() {
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
        ++line;
    };
    while (i < n) {
        if (atLineEnd(i)) {
            skipLineEnd();
            continue;
        }
        Record record;
        record.line = line;
        for (;;) {
            QString field;
            if (i < n && text[i] == u'"') {
                // The counter moves on with line breaks inside the field, so the opening line is
                // kept for the error.
                const int quoteLine = line;
                ++i;
                for (;;) {
                    if (i >= n)
                        throw Error(quoteLine, QStringLiteral("quoted field %1 is not closed").arg(record.fields.size() + 1));
                    if (text[i] == u'"') {
                        // A doubled quote stands for one: "a""b" yields a"b, and the quote after b
                        // closes the field.
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == u'\n')
                        ++line;
                    field += text[i++];
                }
                if (i < n && text[i] != u',' && !atLineEnd(i))
                    throw Error(line, QStringLiteral("text after the closing quote of field %1").arg(record.fields.size() + 1));
            } else {
                while (i < n && text[i] != u',' && !atLineEnd(i)) {
                    if (text[i] == u'"')
                        throw Error(line, QStringLiteral("quote inside unquoted field %1").arg(record.fields.size() + 1));
                    field += text[i++];
                }
            }
            record.fields.append(field);
            // A comma promises another field, so "a," yields two, the second empty, even at the
            // end of the text.
            if (i < n && text[i] == u',') {
                ++i;
                continue;
            }
            break;
        }
        records.push_back(std::move(record));
        skipLineEnd();
    }
    return records;
}

QString quote(const QString &field)
{
    const bool needs = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')
                       || (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!needs)
        return field;
    QString q = field;
    // Inner quotes are doubled before the outer pair is added: 5" becomes "5""".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

}
