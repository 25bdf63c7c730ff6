#include "routes/StopNames.h"

#include "platform/TextEncoding.h"
#include "routes/FareCsv.h"
#include "routes/FareFile.h"

namespace StopNames {

QString FileName(const QString &route)
{
    return route + QStringLiteral("names.csv");
}

Table Read(const QByteArray &file)
{
    const FareCsv::Encoding encoding = TextEncoding::IsUtf8(file) ? FareCsv::Encoding::Utf8 : FareCsv::Encoding::Cp932;
    Table table;
    QHash<int, int> lineOf;
    for (const FareCsv::Record &r : FareCsv::parse(file, ',', encoding)) {
        if (r.fields.size() != 3)
            throw CsvError(r.line, int(std::min<size_t>(r.fields.size() + 1, 4)),
                           Message{QStringLiteral("%1 fields; a line holds the row number, the kana and the English name").arg(r.fields.size()),
                                   QStringLiteral("項目が %1 個です。1 行は行番号、読み、英語名の 3 項目です").arg(r.fields.size())});
        const std::optional<qlonglong> row = FareCsv::number(r.fields[0].text);
        if (!row || *row < 1 || *row > FareFile::RowCapacity)
            throw CsvError(r.line, 1,
                           Message{QStringLiteral("the row number %1 is no whole number from 1 to %2")
                                       .arg(FareCsv::shown(r.fields[0].text)).arg(FareFile::RowCapacity),
                                   QStringLiteral("行番号 %1 は 1～%2 の整数ではありません").arg(FareCsv::shown(r.fields[0].text)).arg(FareFile::RowCapacity)});
        if (lineOf.contains(int(*row)))
            throw CsvError(r.line, 1, Message{QStringLiteral("row %1 is named on line %2 already").arg(*row).arg(lineOf.value(int(*row))),
                                              QStringLiteral("行番号 %1 は %2 行目にもあります").arg(*row).arg(lineOf.value(int(*row)))});
        lineOf.insert(int(*row), r.line);
        table.insert(int(*row), {r.fields[1].text, r.fields[2].text});
    }
    return table;
}

QByteArray Write(const std::vector<Names> &names)
{
    QString text;
    for (size_t i = 0; i < names.size(); ++i) {
        const Names &n = names[i];
        // Leaves a gap in the numbers: names[1] is still row 2 when names[0] is skipped.
        if (n.kana.isEmpty() && n.english.isEmpty())
            continue;
        text += QString::number(i + 1) + u',' + FareCsv::quote(n.kana) + u',' + FareCsv::quote(n.english) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

}
