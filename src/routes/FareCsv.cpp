#include "routes/FareCsv.h"

#include "platform/Cp932.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <limits>

namespace FareCsv {

RowError::RowError(qsizetype offset, const Message &message)
    : std::runtime_error(message.english.toStdString()), m_offset(offset), m_message(message)
{
}

namespace {

// Fields as bytes. Commas, quotes and line ends are ASCII bytes, which
// never occur inside a UTF-8 or CP932 character, so the fields are split
// before the text is decoded.
struct RawField
{
    QByteArray bytes;
    // Can lie below the record's line when an earlier quoted field holds a line break.
    int line = 0;
};

struct RawRecord
{
    int line = 0;
    std::vector<RawField> fields;
};

// Reading starts at byte i, which lets the caller step over a byte-order mark. The fields get
// their own copies of the bytes, as they may be decoded twice.
std::vector<RawRecord> split(const QByteArray &b, qsizetype i, char separator)
{
    std::vector<RawRecord> records;
    CsvReader reader(b, i, separator);
    while (reader.next()) {
        RawRecord record{reader.line(), {}};
        record.fields.reserve(size_t(reader.size()));
        for (qsizetype f = 0; f < reader.size(); ++f)
            record.fields.push_back({reader.field(f).toByteArray(), reader.fieldLine(f)});
        records.push_back(std::move(record));
    }
    return records;
}

bool isAscii(const QByteArray &bytes)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass as ASCII without the
    // cast.
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

std::optional<QString> fromUtf8(const QByteArray &bytes)
{
    // A byte-order mark inside the text stays a character (U+FEFF).
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The decoder runs as its result is converted to QString, so hasError() means something only
    // after this line. Stateless makes a character cut off at the end an error too.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

struct Decoded
{
    std::vector<Record> records;
    // Both are 0-based, and -1 when every field was read.
    int failedRecord = -1, failedField = -1;  // the first field the encoding cannot read
};

// Stops at the first field that decode refuses. The records gathered so far stay in the result,
// but they are the whole text only while failedRecord is -1.
template<typename Decode>
Decoded decodeAll(const std::vector<RawRecord> &raw, Decode decode)
{
    Decoded out;
    out.records.reserve(raw.size());
    for (size_t r = 0; r < raw.size(); ++r) {
        Record record{raw[r].line, {}};
        record.fields.reserve(raw[r].fields.size());
        for (size_t f = 0; f < raw[r].fields.size(); ++f) {
            const RawField &field = raw[r].fields[f];
            std::optional<QString> text = isAscii(field.bytes) ? QString::fromLatin1(field.bytes) : decode(field.bytes);
            if (!text) {
                out.failedRecord = int(r);
                out.failedField = int(f);
                return out;
            }
            record.fields.push_back({*text, field.line});
        }
        out.records.push_back(std::move(record));
    }
    return out;
}

// Hexadecimal with at least four digits: a line feed gives 000A, U+1F600 gives 1F600.
QString codePoint(char32_t c)
{
    return QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

[[noreturn]] void failAt(const std::vector<RawRecord> &raw, const Decoded &d, const Message &what)
{
    throw Error(raw[size_t(d.failedRecord)].fields[size_t(d.failedField)].line, d.failedField + 1, what);
}

}

std::vector<Record> parse(const QByteArray &bytes, char separator, Encoding encoding)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        throw Error(1, 1, Message{QStringLiteral("UTF-16 text; save the table as CSV in UTF-8 or CP932"), QStringLiteral("UTF-16 のテキストです。表は UTF-8 か CP932 の CSV で保存してください")});
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const std::vector<RawRecord> raw = split(bytes, bom ? 3 : 0, separator);

    if (encoding == Encoding::Cp932) {
        Decoded cp932 = decodeAll(raw, [](const QByteArray &b) { return Cp932::decode(b); });
        if (cp932.failedRecord >= 0)
            failAt(raw, cp932, Message{QStringLiteral("not valid CP932"), QStringLiteral("CP932 として読めません")});
        return std::move(cp932.records);
    }
    Decoded utf8 = decodeAll(raw, fromUtf8);
    if (utf8.failedRecord < 0)
        return std::move(utf8.records);
    if (encoding == Encoding::Utf8)
        failAt(raw, utf8, Message{QStringLiteral("not valid UTF-8"), QStringLiteral("UTF-8 として読めません")});
    if (bom)
        failAt(raw, utf8, Message{QStringLiteral("not valid UTF-8, though the file starts with a UTF-8 byte-order mark"), QStringLiteral("UTF-8 の BOM で始まるファイルですが、UTF-8 として読めません")});
    Decoded cp932 = decodeAll(raw, [](const QByteArray &b) { return Cp932::decode(b); });
    if (cp932.failedRecord < 0)
        return std::move(cp932.records);
    // Report where the encoding that reads further stops.
    const auto at = [](const Decoded &d) { return std::pair(d.failedRecord, d.failedField); };
    if (at(utf8) > at(cp932))
        failAt(raw, utf8, Message{QStringLiteral("not valid UTF-8, though the text before it is"), QStringLiteral("ここから UTF-8 として読めません (前までは UTF-8 です)")});
    if (at(cp932) > at(utf8))
        failAt(raw, cp932, Message{QStringLiteral("not valid CP932, though the text before it is"), QStringLiteral("ここから CP932 として読めません (前までは CP932 です)")});
    failAt(raw, utf8, Message{QStringLiteral("text that is neither UTF-8 nor CP932"), QStringLiteral("UTF-8 でも CP932 でもない文字があります")});
}

QString quote(const QString &field)
{
    const bool needs = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')
                       || (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!needs)
        return field;
    QString q = field;
    // Inner quotes are doubled before the outer ones are added, or those would be doubled as well:
    // A"B becomes "A""B".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString shown(const QString &text)
{
    constexpr int Longest = 40;
    QString out = QStringLiteral("\"");
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Counts characters of the text, not of the output: a surrogate pair or an escape is one.
        // Exactly 40 characters pass whole; the dots come only when a 41st is reached.
        if (count++ == Longest) {
            out += QStringLiteral("...");
            break;
        }
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (c) {
        case U'"': out += QStringLiteral("\\\""); continue;
        case U'\\': out += QStringLiteral("\\\\"); continue;
        case U'\n': out += QStringLiteral("\\n"); continue;
        case U'\r': out += QStringLiteral("\\r"); continue;
        case U'\t': out += QStringLiteral("\\t"); continue;
        default: break;
        }
        // Control and format characters (escape sequences, direction
        // overrides, byte-order marks) and lone surrogates are shown by code.
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Other_Surrogate
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            out += QStringLiteral("\\u{%1}").arg(codePoint(c));
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out + u'"';
}

std::optional<qlonglong> number(const QString &text)
{
    // Plain digits, as nearly every cell holds them, read at once.
    if (const qsizetype size = text.size(); size > 0 && size <= 18) {
        const bool minus = text[0] == u'-';
        qlonglong v = 0;
        qsizetype i = minus ? 1 : 0;
        for (; i < size && text[i] >= u'0' && text[i] <= u'9'; ++i)
            v = 10 * v + (text[i].unicode() - u'0');
        if (i == size && size > (minus ? 1 : 0))
            return minus ? -v : v;
    }
    static const QRegularExpression whole(QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d+)$"));
    QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    t.replace(QChar(0x2212), u'-');  // the minus sign of a typeset table
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    t.remove(u',');
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

QByteArray stopName(const Field &field, int column)
{
    const std::optional<QByteArray> name = Cp932::encode(field.text);
    if (!name) {
        for (qsizetype i = 0; i < field.text.size(); ++i) {
            const qsizetype n = field.text[i].isHighSurrogate() && i + 1 < field.text.size() ? 2 : 1;
            const QString one = field.text.mid(i, n);
            if (!Cp932::encode(one))
                throw Error(field.line, column,
                            Message{QStringLiteral("the name %1 has a character that CP932 cannot hold: %2 (U+%3)")
                                        .arg(shown(field.text), shown(one), codePoint(one.toUcs4().value(0))),
                                    QStringLiteral("停留所名 %1 に CP932 で書けない文字があります: %2 (U+%3)")
                                        .arg(shown(field.text), shown(one), codePoint(one.toUcs4().value(0)))});
            i += n - 1;
        }
        throw Error(field.line, column, Message{QStringLiteral("the name %1 cannot be written in CP932").arg(shown(field.text)),
                                                QStringLiteral("停留所名 %1 は CP932 で書けません").arg(shown(field.text))});
    }
    if (name->size() > std::numeric_limits<uint16_t>::max())
        throw Error(field.line, column, Message{QStringLiteral("the name is %1 bytes long in CP932; a name holds at most 65535").arg(name->size()),
                                                QStringLiteral("停留所名が CP932 で %1 バイトあります。65535 バイトまでです").arg(name->size())});
    return *name;
}

QString stopName(const Hy3Format::Row &row, size_t number)
{
    const std::optional<QString> name = Cp932::decode(row.StopName);
    if (!name)
        throw RowError(row.Offset + 2, Message{QStringLiteral("the name of row %1 is not valid CP932").arg(number),
                                               QStringLiteral("停留所 %1 の名前が CP932 として読めません").arg(number)});
    return *name;
}

}
