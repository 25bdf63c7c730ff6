// hy3tool: fare data files (.hy3) to and from CSV; `hy3tool --help` lists
// the commands. A file that cannot be read gives one message on standard
// error naming the file and the line and column (the byte offset in a .hy3),
// exit status 1 and no output file; a write that fails leaves no output.
#include "routes/FareCsv.h"
#include "routes/FareRows.h"
#include "routes/FareTriangle.h"
#include "routes/FeedError.h"
#include "routes/FeedFiles.h"
#include "routes/FeedImport.h"
#include "routes/FeedRoutes.h"

#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "routes/FareFile.h"
#include "routes/Hy3Format.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char Help[] =
    "hy3tool: fare data files (.hy3) of the fare display, to and from CSV\n"
    "  hy3tool build-table TABLE.csv OUT.hy3  build a fare data file from a triangular fare table (運賃表)\n"
    "  hy3tool dump-table FILE.hy3            print a fare data file as a triangular fare table\n"
    "  hy3tool build ROWS.csv OUT.hy3         build a fare data file from rows: name, ticket number, 150 values\n"
    "  hy3tool dump FILE.hy3                  print a fare data file's rows, one stop a line\n"
    "  hy3tool gtfs-list FEED                 list a route feed's routes and their stop patterns (FEED: .zip or folder)\n"
    "  hy3tool gtfs-import FEED ROUTE_ID NUMBER OUTDIR [--pattern P | --trip TRIP_ID]  write a feed's route as route NUMBER into OUTDIR\n"
    "  hy3tool --help                         print this list\n"
    "CSV is read as UTF-8 or CP932 and printed as UTF-8; docs/making-a-route.md tells more.\n";

struct Failure
{
    QString text;
    int status = 1;
};

[[noreturn]] void fail(const QString &file, const QString &where, const QString &what)
{
    throw Failure{file + (where.isEmpty() ? QString() : QStringLiteral(": ") + where) + QStringLiteral(": ") + what};
}

// The largest CSV worth reading: every stop name of a full fare file, quoted
// with its quotes doubled, beside 150 seven-character values a row.
constexpr qint64 MaxCsvBytes = 4 * FareFile::MaxBytes;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A regular file of at most maxBytes, read whole through the file gate. A
// named pipe, a device or a folder is never opened: reading one could wait
// or run on for ever.
QByteArray readWhole(const QString &path, qint64 maxBytes)
{
    try {
        return WholeFile::Read(path, maxBytes);
    } catch (const RunTimeError &e) {
        switch (e.number()) {
        case RunTimeError::FileNotFound:
        case RunTimeError::PathNotFound:
            fail(path, {}, QStringLiteral("cannot open: no such file"));
        case RunTimeError::PermissionDenied:
            fail(path, {}, QStringLiteral("cannot open: permission denied"));
        case RunTimeError::PathFileAccess:
            fail(path, {}, QStringLiteral("cannot read: not a regular file"));
        case RunTimeError::InputPastEnd:
            fail(path, {}, QStringLiteral("cannot read: %1 bytes, more than any such file can hold (%2)")
                               .arg(QFileInfo(path).size())
                               .arg(maxBytes));
        default:
            fail(path, {}, QStringLiteral("cannot read: input/output error"));
        }
    }
}

// The bytes written whole to a temporary file beside path, synced and renamed
// over path only when every write and the sync succeeded: a failure leaves
// the previous file, or none, and no temporary file.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    // The rename would put a regular file in place of a device or a pipe.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        fail(path, {}, QStringLiteral("cannot write: not a regular file"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(path, {}, QStringLiteral("cannot write: ") + file.errorString());
    if (file.write(bytes) != bytes.size() || ::fsync(file.handle()) != 0) {
        const QString why = systemError();
        file.cancelWriting();
        fail(path, {}, QStringLiteral("cannot write: ") + why);
    }
    if (!file.commit())
        fail(path, {}, QStringLiteral("cannot write: ") + file.errorString());
}

// The text written whole to standard output. When that is a regular file and
// a write or the sync fails, the file is cut back to where the output began.
void printWhole(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    struct stat st {};
    const bool regular = ::fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode);
    const off_t start = !regular ? 0 : (::fcntl(STDOUT_FILENO, F_GETFL) & O_APPEND) ? st.st_size : ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
    const QString where = QStringLiteral("standard output");
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    if (done < bytes.size() || (regular && ::fsync(STDOUT_FILENO) != 0)) {
        const QString why = systemError();
        if (regular && start >= 0 && ::ftruncate(STDOUT_FILENO, start) != 0)
            fail(where, {}, QStringLiteral("cannot write: %1; the partial output is left: %2").arg(why, systemError()));
        fail(where, {}, QStringLiteral("cannot write: ") + why);
    }
    if (::close(STDOUT_FILENO) != 0)
        fail(where, {}, QStringLiteral("cannot write: ") + systemError());
}

QString lineAndColumn(const FareCsv::Error &e)
{
    return QStringLiteral("line %1, column %2").arg(e.line()).arg(e.column());
}

QString byteAt(qsizetype offset)
{
    return QStringLiteral("byte offset %1").arg(offset);
}

std::vector<Hy3Format::Row> readHy3(const QString &path)
{
    const QByteArray file = readWhole(path, FareFile::MaxBytes);
    try {
        const int16_t count = Hy3Format::ReadRowCount(file);
        if (count < 0)
            fail(path, byteAt(0), QStringLiteral("row count %1 is negative").arg(count));
        return Hy3Format::ReadRows(file, count);
    } catch (const Hy3Format::TruncatedError &e) {
        const QString what = e.row() == 0 ? QStringLiteral("file ends inside the row count")
                                          : QStringLiteral("file ends inside row %1").arg(e.row());
        fail(path, byteAt(e.offset()), what + QStringLiteral(" (%1 bytes needed, %2 left)").arg(e.needed()).arg(e.left()));
    }
}

// A .hy3 file printed as CSV by toCsv.
template<typename ToCsv>
int dump(const QString &path, ToCsv toCsv)
{
    const std::vector<Hy3Format::Row> rows = readHy3(path);
    QString text;
    try {
        text = toCsv(rows);
    } catch (const FareCsv::RowError &e) {
        fail(path, byteAt(e.offset()), e.message());
    }
    printWhole(text);
    return 0;
}

// A .hy3 file built from a CSV file by fromCsv.
template<typename FromCsv>
int build(const QString &in, const QString &out, FromCsv fromCsv)
{
    std::vector<Hy3Format::Row> rows;
    try {
        rows = fromCsv(FareCsv::parse(readWhole(in, MaxCsvBytes)));
    } catch (const FareCsv::Error &e) {
        fail(in, lineAndColumn(e), e.message());
    }
    writeWhole(out, Hy3Format::Write(rows));
    return 0;
}

std::vector<Hy3Format::Row> tableRows(const std::vector<FareCsv::Record> &records)
{
    std::vector<Hy3Format::Row> rows = FareTriangle::fromCsv(records);
    if (rows.empty())
        throw FareCsv::Error(1, 1, QStringLiteral("the table has no stops"));
    return rows;
}

int gtfsList(const QStringList &args)
{
    try {
        const FeedFiles files(args[0]);
        printWhole(FeedRoutes::Listing(FeedRoutes::Read(files)));
    } catch (const FeedError &e) {
        throw Failure{e.text()};
    }
    return 0;
}

// gtfs-import FEED ROUTE_ID NUMBER OUTDIR [--pattern P | --trip TRIP_ID];
// the warnings go to standard error.
int gtfsImport(const QStringList &args)
{
    const QString usage = QStringLiteral("usage: hy3tool gtfs-import FEED ROUTE_ID NUMBER OUTDIR [--pattern P | --trip TRIP_ID]");
    if (args.size() != 4 && args.size() != 6)
        throw Failure{usage, 2};
    FeedImport::Choice choice{args[1], 0, {}};
    bool ok = false;
    const int number = args[2].toInt(&ok);
    if (!ok || number < 0 || number > FeedImport::MostRouteNumber)
        throw Failure{QStringLiteral("the route number %1 is not a whole number from 0 to %2").arg(FareCsv::shown(args[2])).arg(FeedImport::MostRouteNumber), 2};
    if (args.size() == 6) {
        if (args[4] == QLatin1String("--pattern")) {
            choice.pattern = args[5].toInt(&ok);
            if (!ok || choice.pattern < 1)
                throw Failure{QStringLiteral("the pattern %1 is not a pattern number from 1").arg(FareCsv::shown(args[5])), 2};
        } else if (args[4] == QLatin1String("--trip")) {
            choice.trip = args[5];
        } else {
            throw Failure{usage, 2};
        }
    }
    try {
        const FeedFiles files(args[0]);
        const FeedImport::Import import = FeedImport::Read(files, choice);
        FeedImport::Write(import, number, args[3], args[3]);
        for (const QString &warning : import.warnings)
            std::fprintf(stderr, "hy3tool: warning: %s\n", warning.toUtf8().constData());
    } catch (const FeedError &e) {
        throw Failure{e.text()};
    }
    return 0;
}

struct Command
{
    const char *name;
    int arguments;
    const char *usage;
    int (*run)(const QStringList &args);
};

const Command Commands[] = {
    {"build-table", 2, "hy3tool build-table TABLE.csv OUT.hy3",
     [](const QStringList &a) { return build(a[0], a[1], tableRows); }},
    {"dump-table", 1, "hy3tool dump-table FILE.hy3", [](const QStringList &a) { return dump(a[0], FareTriangle::toCsv); }},
    {"build", 2, "hy3tool build ROWS.csv OUT.hy3", [](const QStringList &a) { return build(a[0], a[1], FareRows::fromCsv); }},
    {"dump", 1, "hy3tool dump FILE.hy3", [](const QStringList &a) { return dump(a[0], FareRows::toCsv); }},
    {"gtfs-list", 1, "hy3tool gtfs-list FEED", gtfsList},
    {"gtfs-import", -1, nullptr, gtfsImport},
};

int run(QStringList args)
{
    if (args.isEmpty()) {
        std::fputs(Help, stderr);
        return 2;
    }
    if (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        printWhole(QString::fromUtf8(Help));
        return 0;
    }
    const QString name = args.takeFirst();
    for (const Command &command : Commands) {
        if (name != QLatin1String(command.name))
            continue;
        if (command.arguments >= 0 && args.size() != command.arguments)
            throw Failure{QStringLiteral("usage: ") + QString::fromUtf8(command.usage), 2};
        return command.run(args);
    }
    throw Failure{QStringLiteral("unknown command %1; hy3tool --help lists the commands").arg(FareCsv::shown(name)), 2};
}

}

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QFile::decodeName(argv[i]));
    try {
        return run(args);
    } catch (const Failure &f) {
        std::fprintf(stderr, "hy3tool: %s\n", f.text.toUtf8().constData());
        return f.status;
    }
}
