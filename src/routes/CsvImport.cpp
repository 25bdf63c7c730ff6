#include "routes/CsvImport.h"

#include <QStringDecoder>
#include <algorithm>

namespace CsvImport {

namespace {

bool isUtf8(const QByteArray &bytes)
{
    // Stateless makes a character cut off at the end count as an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);  // decoded only when taken as text
    return !decoder.hasError();
}

bool blank(const FareCsv::Record &r)
{
    for (const FareCsv::Field &f : r.fields)
        if (!f.text.trimmed().isEmpty())
            return false;
    return true;
}

}

Settings guess(const QByteArray &bytes)
{
    Settings s;
    s.encoding = isUtf8(bytes) ? FareCsv::Encoding::Utf8 : FareCsv::Encoding::Cp932;
    size_t most = 0;
    for (char separator : Separators) {
        try {
            size_t cells = 0;
            for (const FareCsv::Record &r : FareCsv::parse(bytes, separator, s.encoding))
                cells += r.fields.size();
            // A tie keeps the earlier separator, so a table of single cells stays with the comma.
            if (cells > most) {
                most = cells;
                s.separator = separator;
            }
        } catch (const FareCsv::Error &) {
            // Not read with this separator: another one is taken.
        }
    }
    try {
        s.headerLines = int(FareCheck::table(FareCsv::parse(bytes, s.separator, s.encoding)).headerLines.size());
    } catch (const FareCsv::Error &) {
        s.headerLines = 0;
    }
    return s;
}

std::vector<FareCsv::Record> records(const QByteArray &bytes, const Settings &settings)
{
    std::vector<FareCsv::Record> out;
    int skipped = 0;
    for (FareCsv::Record &r : FareCsv::parse(bytes, settings.separator, settings.encoding)) {
        // Tested before the header count, so that a blank line does not use up one of the header
        // lines.
        if (blank(r))
            continue;
        if (skipped < settings.headerLines) {
            ++skipped;
            continue;
        }
        out.push_back(std::move(r));
    }
    return out;
}

FareCheck::Result check(const std::vector<FareCsv::Record> &records)
{
    FareCheck::Result out = FareCheck::table(records, FareCheck::Headers::Chosen);
    for (FareCheck::Problem &p : out.problems) {
        // The record that holds the line: a quoted cell may run over lines.
        const auto after = std::upper_bound(records.begin(), records.end(), p.line,
                                            [](int line, const FareCsv::Record &r) { return line < r.line; });
        p.line = int(after - records.begin());
    }
    return out;
}

}
