// hy3tool: fare data files (.hy3) to and from UTF-8 CSV.
//   hy3tool dump FILE.hy3         rows to standard output
//   hy3tool build IN.csv OUT.hy3  a fare data file from such a CSV
// A file that cannot be read gives one message on standard error naming the
// file and the line or byte offset, exit status 1 and no output file.
#include "FareCsv.h"

#include "app/Hy3Format.h"
#include "platform/Cp932.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

constexpr int FieldCount = 2 + Hy3Format::ValueCount;

struct Failure
{
    QString text;
};

[[noreturn]] void fail(const QString &file, const QString &where, const QString &what)
{
    throw Failure{file + (where.isEmpty() ? QString() : QStringLiteral(": ") + where) + QStringLiteral(": ") + what};
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, {}, QStringLiteral("cannot open: ") + file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(path, {}, QStringLiteral("cannot read: ") + file.errorString());
    return bytes;
}

QString byteAt(qsizetype offset)
{
    return QStringLiteral("byte offset %1").arg(offset);
}

int dump(const QString &path)
{
    const QByteArray file = readWhole(path);
    std::vector<Hy3Format::Row> rows;
    try {
        const int16_t count = Hy3Format::ReadRowCount(file);
        if (count < 0)
            fail(path, byteAt(0), QStringLiteral("row count %1 is negative").arg(count));
        rows = Hy3Format::ReadRows(file, count);
    } catch (const Hy3Format::TruncatedError &e) {
        const QString what = e.row() == 0 ? QStringLiteral("file ends inside the row count")
                                          : QStringLiteral("file ends inside row %1").arg(e.row());
        fail(path, byteAt(e.offset()),
             what + QStringLiteral(" (%1 bytes needed, %2 left)").arg(e.needed()).arg(e.left()));
    }
    QString out;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Hy3Format::Row &row = rows[r];
        const std::optional<QString> name = Cp932::decode(row.StopName);
        if (!name)
            fail(path, byteAt(row.Offset + 2), QStringLiteral("the name of row %1 is not valid CP932").arg(r + 1));
        out += FareCsv::quote(*name) + u',' + QString::number(row.TicketNo);
        for (int16_t v : row.Values)
            out += u',' + QString::number(v);
        out += u'\n';
    }
    const QByteArray utf8 = out.toUtf8();
    if (std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout) != size_t(utf8.size()) || std::fflush(stdout) != 0)
        fail(QStringLiteral("standard output"), {}, QStringLiteral("cannot write"));
    return 0;
}

int16_t number(const QString &path, const FareCsv::Record &record, int field)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*([+-]?\\d+)\\s*$"));
    const QString &text = record.fields[field];
    const auto m = whole.match(text);
    bool ok = false;
    const qlonglong v = m.hasMatch() ? m.captured(1).toLongLong(&ok) : 0;
    if (!ok || v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        fail(path, QStringLiteral("line %1").arg(record.line),
             QStringLiteral("field %1 \"%2\" is not a whole number from -32768 to 32767").arg(field + 1).arg(text));
    return int16_t(v);
}

int build(const QString &in, const QString &out)
{
    std::vector<FareCsv::Record> records;
    try {
        records = FareCsv::parse(readWhole(in));
    } catch (const FareCsv::Error &e) {
        fail(in, QStringLiteral("line %1").arg(e.line()), e.message());
    }
    if (records.size() > size_t(std::numeric_limits<int16_t>::max()))
        fail(in, {}, QStringLiteral("%1 rows; a fare data file holds at most 32767").arg(records.size()));

    std::vector<Hy3Format::Row> rows;
    rows.reserve(records.size());
    for (const FareCsv::Record &record : records) {
        const QString where = QStringLiteral("line %1").arg(record.line);
        if (record.fields.size() != FieldCount)
            fail(in, where, QStringLiteral("%1 fields, %2 expected (name, ticket number, 150 values)")
                                .arg(record.fields.size()).arg(FieldCount));
        Hy3Format::Row row;
        const std::optional<QByteArray> name = Cp932::encode(record.fields[0]);
        if (!name)
            fail(in, where, QStringLiteral("the name \"%1\" has a character that CP932 cannot hold").arg(record.fields[0]));
        if (name->size() > std::numeric_limits<uint16_t>::max())
            fail(in, where, QStringLiteral("the name is longer than 65535 bytes"));
        row.StopName = *name;
        row.TicketNo = number(in, record, 1);
        for (int k = 0; k < Hy3Format::ValueCount; ++k)
            row.Values[size_t(k)] = number(in, record, 2 + k);
        rows.push_back(std::move(row));
    }

    // Written whole to a temporary file and renamed: never a partial file.
    QSaveFile file(out);
    const QByteArray bytes = Hy3Format::Write(rows);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(out, {}, QStringLiteral("cannot write: ") + file.errorString());
    return 0;
}

int usage()
{
    std::fputs("usage: hy3tool dump FILE.hy3\n"
               "       hy3tool build IN.csv OUT.hy3\n", stderr);
    return 2;
}

}

int main(int argc, char *argv[])
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list.append(QString::fromUtf8(argv[i]));
        return list;
    }();
    try {
        if (args.size() == 2 && args[0] == QLatin1String("dump"))
            return dump(args[1]);
        if (args.size() == 3 && args[0] == QLatin1String("build"))
            return build(args[1], args[2]);
        return usage();
    } catch (const Failure &f) {
        std::fprintf(stderr, "hy3tool: %s\n", f.text.toUtf8().constData());
        return 1;
    }
}
