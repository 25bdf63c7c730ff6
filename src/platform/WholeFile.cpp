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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kLetterCount = 62;
constexpr int kStaleSeconds = 60;

// The last two letters of a temporary name, from the four before it.
QString checkLetters(QStringView four)
{
    int sum = 0, weighted = 0;
    for (qsizetype i = 0; i < four.size(); ++i) {
        const int n = int(std::find(kLetters, kLetters + kLetterCount, char(four[i].unicode())) - kLetters);
        sum += n;
        weighted += int(i + 1) * n;
    }
    return QString(QLatin1Char(kLetters[sum % kLetterCount])) + QLatin1Char(kLetters[weighted % kLetterCount]);
}

bool isOurTemporaryName(const QString &name, const QString &fileName)
{
    if (name.size() != fileName.size() + 7 || !name.startsWith(fileName + QLatin1Char('.')))
        return false;
    const QStringView letters = QStringView(name).right(6);
    for (QChar c : letters)
        if (c.unicode() > 0x7F || !std::isalnum(c.unicode()))
            return false;
    return letters.right(2) == checkLetters(letters.left(4));
}

void removeStaleTemporaries(const QFileInfo &target)
{
    const QString fileName = target.fileName();
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kStaleSeconds);
    QDirIterator it(target.absolutePath(), {fileName + QStringLiteral(".??????")},
                    QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QFileInfo found = it.nextFileInfo();
        if (isOurTemporaryName(found.fileName(), fileName) && found.lastModified() < before)
            QFile::remove(found.filePath());
    }
}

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
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 || errno == EINTR;
    }

private:
    int m_fd;
};

[[noreturn]] void fail(int error)
{
    throw RunTimeError(RunTimeError::fromErrno(error));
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

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}

QByteArray Read(const QString &path, qint64 maxBytes)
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
    // Opened without waiting and checked again: what was a file a moment ago
    // may be a named pipe now.
    Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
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

QString TemporaryPath(const QString &path)
{
    QString letters;
    for (int i = 0; i < 4; ++i)
        letters += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(kLetterCount)]);
    letters += checkLetters(letters);
    return path + QLatin1Char('.') + letters;
}

void Replace(const QString &path, const QByteArray &bytes)
{
    const QFileInfo link(path);
    const QFileInfo target(link.isSymLink() && link.exists() ? link.symLinkTarget() : link.absoluteFilePath());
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

void KeepCopy(const QString &path, const QString &copyPath, qint64 maxBytes)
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

}
