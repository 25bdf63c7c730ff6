// hy3tool: fare data files (.hy3) to and from CSV; `hy3tool --help` lists
// the commands. A file that cannot be read gives one message on standard
// error naming the file and the line and column (the byte offset in a .hy3),
// exit status 1 and no output file; a write that fails leaves no output. A
// fare table is checked whole: every problem is listed, each on its line.
#include "routes/FareCheck.h"
#include "routes/FareCsv.h"
#include "routes/FareRows.h"
#include "routes/FareTriangle.h"
#include "routes/FeedError.h"
#include "routes/FeedFiles.h"
#include "routes/FeedImport.h"
#include "routes/FeedRoutes.h"

#include "platform/Cp932.h"
#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "routes/FareFile.h"
#include "routes/Hy3Format.h"

#include <QFile>
#include <QFileInfo>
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
    "  hy3tool dump-table [--excel] FILE.hy3  print a fare data file as a triangular fare table\n"
    "  hy3tool build ROWS.csv OUT.hy3         build a fare data file from rows: name, ticket number, 150 values\n"
    "  hy3tool dump FILE.hy3                  print a fare data file's rows, one stop a line\n"
    "  hy3tool gtfs-list FEED                 list a route feed's routes and their stop patterns (FEED: .zip or folder)\n"
    "  hy3tool gtfs-import FEED ROUTE_ID NUMBER OUTDIR [--pattern P | --trip TRIP_ID]  write a feed's route as route NUMBER into OUTDIR\n"
    "  hy3tool --help                         print this list; COMMAND --help prints that command's use\n"
    "  hy3tool --version                      print hy3tool's version\n"
    "CSV is read as UTF-8 or CP932 with commas between cells, and printed as UTF-8 with LF line ends;\n"
    "dump-table --excel prints CP932 with CR LF, as a spreadsheet on a Japanese system opens it.\n"
    "build-table lists every problem of the table (errors, and warnings that do not stop it) and skips\n"
    "header lines: before the first stop, a line the table cannot hold (more cells than a name and a\n"
    "ticket number), and a line followed by another line with no number in it (a title, column labels).\n"
    "Exit status: 0 done, 1 a file could not be read or written or a table has errors, 2 a wrong command line.\n"
    "The guide, /usr/share/doc/fernoa4/docs/making-a-route.md once installed (docs/making-a-route.md in the\n"
    "source), tells more.\n";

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

// The bytes written through the file gate: a temporary file beside the end
// of path's links, synced and renamed over it only when every write and the
// sync succeeded, so a failure leaves the previous file, or none. A device, a
// pipe, a folder or a loop of links at path is refused, and the links stay.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    try {
        WholeFile::Replace(path, bytes);
    } catch (const RunTimeError &e) {
        const QString why = e.systemError() ? QString::fromLocal8Bit(std::strerror(e.systemError()))
                            : e.number() == RunTimeError::PathFileAccess ? QStringLiteral("not a regular file")
                                                                         : e.description();
        fail(path, {}, QStringLiteral("cannot write: ") + why);
    }
}

// The text written whole to standard output. When that is a regular file and
// a write or the sync fails, the file is cut back to where the output began.
void printWhole(const QByteArray &bytes)
{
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

// A .hy3 file printed as CSV by toCsv; as CP932 with CR LF for spreadsheets
// when excel is set.
template<typename ToCsv>
int dump(const QString &path, ToCsv toCsv, bool excel = false)
{
    const std::vector<Hy3Format::Row> rows = readHy3(path);
    QString text;
    try {
        text = toCsv(rows);
    } catch (const FareCsv::RowError &e) {
        fail(path, byteAt(e.offset()), e.message());
    }
    if (!excel) {
        printWhole(text.toUtf8());
        return 0;
    }
    text.replace(u'\n', QStringLiteral("\r\n"));
    // The names were read from CP932, so every character has its CP932 form.
    printWhole(Cp932::encodeLossy(text));
    return 0;
}

// Writing the output over the input would lose the input: refused when both
// names lead to the same file (device and inode), by links too.
void refuseSameFile(const QString &in, const QString &out)
{
    struct stat a {}, b {};
    if (::stat(QFile::encodeName(in).constData(), &a) == 0 && ::stat(QFile::encodeName(out).constData(), &b) == 0
        && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        fail(out, {}, QStringLiteral("cannot write: it is the input file %1; name another file for the output").arg(FareCsv::shown(in)));
}

// A .hy3 file built from a CSV file of rows; every field at fault is
// printed, and the file is written only when there is none.
int buildRows(const QString &in, const QString &out)
{
    refuseSameFile(in, out);
    FareRows::Result rows;
    try {
        rows = FareRows::fromCsv(FareCsv::parse(readWhole(in, MaxCsvBytes)));
    } catch (const FareCsv::Error &e) {
        fail(in, lineAndColumn(e), e.message());
    }
    QString report;
    for (const FareCsv::Error &e : rows.errors)
        report += QStringLiteral("hy3tool: %1: %2: %3\n").arg(in, lineAndColumn(e), e.message());
    std::fputs(report.toUtf8().constData(), stderr);
    if (!rows.errors.empty())
        return 1;
    writeWhole(out, Hy3Format::Write(rows.rows));
    return 0;
}

// A .hy3 file built from a fare table; every problem is printed, and the file
// is written only when none of them is an error.
int buildTable(const QString &in, const QString &out)
{
    refuseSameFile(in, out);
    FareCheck::Result check;
    try {
        check = FareCheck::table(FareCsv::parse(readWhole(in, MaxCsvBytes)));
    } catch (const FareCsv::Error &e) {
        fail(in, lineAndColumn(e), e.message());
    }
    QString report;
    for (int line : check.headerLines)
        report += QStringLiteral("hy3tool: %1: line %2: skipped as a header line\n").arg(in).arg(line);
    for (const FareCheck::Problem &p : check.problems)
        report += QStringLiteral("hy3tool: %1: line %2, column %3: %4%5\n")
                      .arg(in).arg(p.line).arg(p.column).arg(p.error ? QString() : QStringLiteral("warning: "), p.message());
    std::fputs(report.toUtf8().constData(), stderr);
    if (check.failed())
        return 1;
    writeWhole(out, Hy3Format::Write(FareTriangle::rows(check.stops)));
    return 0;
}

int gtfsList(const QStringList &args)
{
    try {
        const FeedFiles files(args[0]);
        printWhole(FeedRoutes::Listing(FeedRoutes::Read(files)).toUtf8());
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
        for (const Message &warning : import.warnings)
            std::fprintf(stderr, "hy3tool: warning: %s\n", warning.english.toUtf8().constData());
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
    const char *about;
    const char *option;  // a flag the command takes, or nullptr
    int (*run)(const QStringList &args, bool option);
};

const Command Commands[] = {
    {"build-table", 2, "hy3tool build-table TABLE.csv OUT.hy3",
     "Builds a fare data file from a triangular fare table (運賃表): line j holds the fares from stops 1 to j-1\n"
     "to stop j, stop j's name, then its ticket number when it is not j. Every problem is listed; header\n"
     "lines before the first stop (a title, column labels) are skipped. OUT.hy3 may not be TABLE.csv.\n",
     nullptr, [](const QStringList &a, bool) { return buildTable(a[0], a[1]); }},
    {"dump-table", 1, "hy3tool dump-table [--excel] FILE.hy3",
     "Prints a fare data file as a triangular fare table, as UTF-8 with LF line ends;\n"
     "--excel prints CP932 with CR LF, which a spreadsheet on a Japanese system opens as it is.\n",
     "--excel", [](const QStringList &a, bool excel) { return dump(a[0], FareTriangle::toCsv, excel); }},
    {"build", 2, "hy3tool build ROWS.csv OUT.hy3",
     "Builds a fare data file from rows, one stop a line: name, ticket number, 150 values. OUT.hy3 may not be ROWS.csv.\n",
     nullptr, [](const QStringList &a, bool) { return buildRows(a[0], a[1]); }},
    {"dump", 1, "hy3tool dump FILE.hy3", "Prints a fare data file's rows, one stop a line: name, ticket number, 150 values.\n",
     nullptr, [](const QStringList &a, bool) { return dump(a[0], FareRows::toCsv); }},
    {"gtfs-list", 1, "hy3tool gtfs-list FEED",
     "Lists each route of a GTFS-JP feed (a .zip or an unpacked folder) with its distinct stop patterns:\n"
     "pattern number, number of trips, first and last stop, stop count.\n",
     nullptr, [](const QStringList &a, bool) { return gtfsList(a); }},
    {"gtfs-import", -1, "hy3tool gtfs-import FEED ROUTE_ID NUMBER OUTDIR [--pattern P | --trip TRIP_ID]",
     "Writes a feed's route as route NUMBER into OUTDIR: NUMBER.hy3, the tape NUMBERtp.csv, readings.csv,\n"
     "NUMBERnames.csv and the trip's running times NUMBERtimes.csv, for the pattern with the most trips unless\n"
     "one is chosen; warnings go to standard error.\n",
     nullptr, [](const QStringList &a, bool) { return gtfsImport(a); }},
};

int run(QStringList args)
{
    if (args.isEmpty()) {
        std::fputs(Help, stderr);
        return 2;
    }
    if (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        printWhole(QByteArray(Help));
        return 0;
    }
    if (args[0] == QLatin1String("--version") && args.size() == 1) {
        printWhole(QByteArray("hy3tool " FERNOA_VERSION "\n"));
        return 0;
    }
    const QString name = args.takeFirst();
    for (const Command &command : Commands) {
        if (name != QLatin1String(command.name))
            continue;
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            printWhole(QByteArray("usage: ") + command.usage + '\n' + command.about);
            return 0;
        }
        const bool option = command.option && args.removeAll(QLatin1String(command.option)) > 0;
        if (command.arguments >= 0 && args.size() != command.arguments)
            throw Failure{QStringLiteral("usage: ") + QString::fromUtf8(command.usage), 2};
        return command.run(args, option);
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
