#include "platform/WholeFile.h"

#include "platform/RunTimeError.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kLetterCount = 62;
// A younger temporary may belong to a save still running elsewhere, so it is left alone.
constexpr int kStaleSeconds = 60;
// A dot and six letters follow the name a temporary file is made for.
constexpr int kTemporarySuffix = 7;
// Links followed before a chain counts as a loop, as the system counts them.
constexpr int kMaxLinks = 40;

// The last two letters of a temporary name, from the four before it.
QString checkLetters(QStringView four)
{
    // "ABCD" has the places 0, 1, 2, 3: the sum 6 gives "G", the weighted sum 0 + 2 + 6 + 12 = 20
    // gives "U".
    int sum = 0, weighted = 0;
    for (qsizetype i = 0; i < four.size(); ++i) {
        const int n = int(std::find(kLetters, kLetters + kLetterCount, char(four[i].unicode())) - kLetters);
        sum += n;
        weighted += int(i + 1) * n;
    }
    return QString(QLatin1Char(kLetters[sum % kLetterCount])) + QLatin1Char(kLetters[weighted % kLetterCount]);
}

// What temporary names beside the file named fileName in folder begin
// with: the name itself, or as much of it as leaves room for the suffix
// within the system's limits on a name and on a path.
QString temporaryStem(const QString &folder, const QString &fileName)
{
    const qsizetype folderBytes = QFile::encodeName(folder).size() + 1;
    // With a NAME_MAX of 255 and a short folder path, 248 bytes are left for the stem. PATH_MAX
    // includes the closing zero, hence the 1 taken off.
    const qsizetype room = std::max<qsizetype>(0, std::min<qsizetype>(NAME_MAX, PATH_MAX - 1 - folderBytes) - kTemporarySuffix);
    QString stem = fileName;
    while (QFile::encodeName(stem).size() > room) {
        // The limit is in encoded bytes but the cut is by UTF-16 unit, so the length is measured
        // again after each cut. Half a surrogate pair is not left at the end.
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem;
}

// The search pattern lets through any six characters after the dot, so the check letters protect a
// user's own file: "notes.backup" is kept, because "back" would need "3" where the "u" stands.
bool isOurTemporaryName(const QString &name, const QString &stem)
{
    if (name.size() != stem.size() + kTemporarySuffix || !name.startsWith(stem + QLatin1Char('.')))
        return false;
    const QStringView letters = QStringView(name).right(6);
    for (QChar c : letters)
        if (c.unicode() > 0x7F || !std::isalnum(c.unicode()))
            return false;
    return letters.right(2) == checkLetters(letters.left(4));
}

void removeStaleTemporaries(const QFileInfo &target)
{
    // Must be the stem TemporaryPath uses, or leftovers of a shortened name would not be found.
    const QString stem = temporaryStem(target.absolutePath(), target.fileName());
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kStaleSeconds);
    QDirIterator it(target.absolutePath(), {stem + QStringLiteral(".??????")},
                    QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QFileInfo found = it.nextFileInfo();
        if (isOurTemporaryName(found.fileName(), stem) && found.lastModified() < before)
            QFile::remove(found.filePath());
    }
}

// Owns a file descriptor and closes it on every way out of a scope, a throw included. It cannot be
// copied, as two owners would close the same number twice.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Closes now; false (errno set) when the system reports the close failed.
    bool close()
    {
        // Given up before closing, so the destructor does not close the number again when it may
        // already belong to another file. After EINTR Linux has released the descriptor, so that
        // counts as closed.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 || errno == EINTR;
    }

private:
    int m_fd;
};

[[noreturn]] void fail(int error)
{
    throw RunTimeError::fromSystem(error);
}

// What body returns; a failure in it names path unless it names a file
// already.
template<typename Body>
auto namingFile(const QString &path, Body body)
{
    try {
        return body();
    } catch (RunTimeError &e) {
        if (e.file().isEmpty())
            e.setFile(path);
        throw;
    }
}

// A missing file is 53 when its folder is there, 76 when the folder is not.
[[noreturn]] void failMissing(const QString &path)
{
    throw RunTimeError(QFileInfo(path).absoluteDir().exists() ? RunTimeError::FileNotFound
                                                                : RunTimeError::PathNotFound);
}

void writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // May take fewer bytes than asked; the loop goes on from there.
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        at += n;
        left -= n;
    }
}

// The end of path's chain of links: path itself when it is no link. A
// relative link is read from the folder of the link.
QByteArray endOfLinks(const QByteArray &path)
{
    QByteArray at = path;
    // Forty links are followed and the name they end at is still examined; if that is a link too,
    // the chain fails with ELOOP.
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st {};
        // A name that does not exist is returned as it is, so a link to a missing file leads to
        // that file being created where the link points.
        if (::lstat(at.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(at.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            fail(errno);
        // readlink cuts a long target without an error, so a full buffer cannot be told from a cut
        // one.
        if (n >= target.size())
            fail(ENAMETOOLONG);
        target.truncate(n);
        // "/a/link" pointing to "b/file" becomes "/a/b/file".
        const qsizetype slash = at.lastIndexOf('/');
        if (!target.startsWith('/') && slash >= 0)
            target.prepend(at.left(slash + 1));
        at = target;
    }
    fail(ELOOP);
}

// A rename is a change to the folder, so the folder is synced as well to make it last through a
// power loss. Failure is ignored: the new file is already in place.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}

QString TemporaryPath(const QString &path)
{
    QString letters;
    for (int i = 0; i < 4; ++i)
        letters += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(kLetterCount)]);
    letters += checkLetters(letters);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // For "/name" the slash is at 0; keeping at least one character makes the folder "/" instead
    // of an empty path.
    const QString folder = slash < 0 ? QStringLiteral(".") : path.left(std::max<qsizetype>(slash, 1));
    return path.left(slash + 1) + temporaryStem(QFileInfo(folder).absoluteFilePath(), path.mid(slash + 1))
           + QLatin1Char('.') + letters;
}

namespace {

QByteArray readFile(const QString &path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            failMissing(path);
        fail(errno);
    }
    if (!S_ISREG(st.st_mode))
        throw RunTimeError(RunTimeError::PathFileAccess);
    // What was a file a moment ago may be a named pipe now: the path is
    // taken without opening what it names, checked, and only a regular file
    // is opened for reading, through that very descriptor. Without /proc it
    // is opened without waiting and checked again.
    Descriptor at(::open(name.constData(), O_PATH | O_CLOEXEC));
    if (at.get() < 0) {
        if (errno == ENOENT)
            failMissing(path);
        fail(errno);
    }
    if (::fstat(at.get(), &st) != 0)
        fail(errno);
    if (!S_ISREG(st.st_mode))
        throw RunTimeError(RunTimeError::PathFileAccess);
    const QByteArray opened = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(at.get());
    int readable = ::open(opened.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (readable < 0 && errno == ENOENT)
        readable = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    Descriptor fd(readable);
    if (fd.get() < 0) {
        if (errno == ENOENT)
            failMissing(path);
        fail(errno);
    }
    if (::fstat(fd.get(), &st) != 0)
        fail(errno);
    if (!S_ISREG(st.st_mode))
        throw RunTimeError(RunTimeError::PathFileAccess);
    if (st.st_size > maxBytes)
        throw RunTimeError(RunTimeError::InputPastEnd);
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw RunTimeError(RunTimeError::DeviceIo);
        }
        if (n == 0)
            return bytes;
        if (bytes.size() + n > maxBytes)
            throw RunTimeError(RunTimeError::InputPastEnd);
        bytes.append(buffer, n);
    }
}

QString replaceTarget(const QString &path)
{
    const QByteArray target = endOfLinks(QFile::encodeName(path));
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw RunTimeError(RunTimeError::PathFileAccess);
        // The owner's write bit counts too: a file its owner made read-only
        // stays, also for a user the system lets write anything.
        if (!(st.st_mode & S_IWUSR) || ::access(target.constData(), W_OK) != 0)
            throw RunTimeError(RunTimeError::PermissionDenied);
    } else if (errno != ENOENT) {
        fail(errno);
    }
    return QFile::decodeName(target);
}

void replace(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(QFileInfo(replaceTarget(path)).absoluteFilePath());
    removeStaleTemporaries(target);

    QByteArray temporary;
    int created = -1;
    for (int attempt = 0; created < 0 && attempt < 100; ++attempt) {
        temporary = QFile::encodeName(TemporaryPath(target.filePath()));
        created = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (created < 0 && errno != EEXIST)
            throw RunTimeError(errno == ENOENT ? RunTimeError::PathNotFound : RunTimeError::fromErrno(errno));
    }
    if (created < 0)
        throw RunTimeError(RunTimeError::PathFileAccess);
    Descriptor fd(created);
    try {
        struct stat old {};
        if (::stat(QFile::encodeName(target.filePath()).constData(), &old) == 0 && S_ISREG(old.st_mode))
            ::fchmod(fd.get(), old.st_mode & 07777);
        writeAll(fd.get(), bytes);
        if (::fsync(fd.get()) != 0 && errno != EINVAL)
            fail(errno);
        if (!fd.close())
            fail(errno);
        if (::rename(temporary.constData(), QFile::encodeName(target.filePath()).constData()) != 0)
            fail(errno);
    } catch (...) {
        ::unlink(temporary.constData());
        throw;
    }
    syncFolder(target.absolutePath());
}

void keepCopy(const QString &path, const QString &copyPath, qint64 maxBytes)
{
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(copyPath);
    struct stat st {};
    if (::stat(from.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    if (::unlink(to.constData()) != 0 && errno != ENOENT)
        fail(errno);
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0)
        return;
    Replace(copyPath, Read(path, maxBytes));
}

} // namespace

QByteArray Read(const QString &path, qint64 maxBytes)
{
    return namingFile(path, [&] { return readFile(path, maxBytes); });
}

QString ReplaceTarget(const QString &path)
{
    return namingFile(path, [&] { return replaceTarget(path); });
}

void Replace(const QString &path, const QByteArray &bytes)
{
    namingFile(path, [&] { replace(path, bytes); });
}

void KeepCopy(const QString &path, const QString &copyPath, qint64 maxBytes)
{
    namingFile(copyPath, [&] { keepCopy(path, copyPath, maxBytes); });
}

}
