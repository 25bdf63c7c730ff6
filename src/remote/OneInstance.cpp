#include "remote/OneInstance.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <sys/stat.h>

namespace {

// A lock file still unreadable this long after it was made was left half
// made.
constexpr qint64 kUnreadableLockMs = 2000;

// Whether something other than a socket is at path: a file, a folder, a
// link (also one leading nowhere), a pipe. The channel leaves it there.
bool somethingElseAt(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISSOCK(st.st_mode);
}

} // namespace

QString OneInstance::SocketPath(const QString &settingsFile, const QString &runtimeFolder)
{
    const QFileInfo file(settingsFile);
    QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    // The canonical path is empty when the folder does not exist; the unresolved path then still
    // gives a usable name.
    if (folder.isEmpty())
        folder = file.absolutePath();
    const QByteArray hash =
        QCryptographicHash::hash((folder + u'/' + file.fileName()).toUtf8(), QCryptographicHash::Sha256).toHex();
    return runtimeFolder + QStringLiteral("/fernoa4-") + QString::fromLatin1(hash.left(32));
}

OneInstance::OneInstance(QString socketPath, int answerTimeoutMs)
    : m_socketPath(std::move(socketPath)), m_answerTimeoutMs(answerTimeoutMs), m_lock(m_socketPath + QStringLiteral(".lock"))
{
    // Held for the whole run: never taken for stale while its process lives.
    m_lock.setStaleLockTime(0);
}

OneInstance::Start OneInstance::Claim()
{
    if (m_socketPath.isEmpty()) {
        m_error = QStringLiteral("no private folder for the command channel's socket");
        return Start::Unguarded;
    }
    // Two starts at the same moment: the one that gets the lock serves,
    // the other waits for its channel below.
    bool locked = m_lock.tryLock(0);
    bool heldElsewhere = !locked && m_lock.error() == QLockFile::LockFailedError;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const CommandChannel::Answer asked =
            CommandChannel::Ask(m_socketPath, QStringLiteral("raise"), m_answerTimeoutMs);
        if (asked.reply != CommandChannel::Reply::NoServer) {
            if (locked)
                m_lock.unlock();
            if (asked.reply == CommandChannel::Reply::Answered && asked.line == u"ok")
                return Start::Raised;
            m_error = asked.reply == CommandChannel::Reply::Answered ? asked.line : QStringLiteral("no answer");
            return Start::Busy;
        }
        if (!heldElsewhere)
            break;
        // The run holding the lock may be starting: its channel comes soon,
        // unless something that is no socket holds the name.
        if (somethingElseAt(m_socketPath) || waited.elapsed() > m_answerTimeoutMs) {
            m_error = QStringLiteral("another run holds the lock %1 but serves no command channel at %2")
                          .arg(m_lock.fileName(), m_socketPath);
            return Start::Refused;
        }
        QThread::msleep(20);
        // Or it has ended meanwhile; a lock file that never got its
        // holder's number (a run cut off as it made it) is stale.
        if (qint64 pid = 0; !m_lock.getLockInfo(&pid, nullptr, nullptr)
                            && QFileInfo(m_lock.fileName()).lastModified().msecsTo(QDateTime::currentDateTime()) > kUnreadableLockMs)
            m_lock.removeStaleLockFile();
        locked = m_lock.tryLock(0);
        heldElsewhere = !locked && m_lock.error() == QLockFile::LockFailedError;
    }
    if (m_channel.Listen(m_socketPath))
        return Start::First;
    m_error = somethingElseAt(m_socketPath)
                  ? QStringLiteral("%1 is no socket: remove what is there (a file, a link, a folder)").arg(m_socketPath)
                  : m_channel.ErrorString();
    if (locked)
        return Start::Unguarded;
    m_error = QStringLiteral("neither the lock %1 nor the command channel could be set up: %2")
                  .arg(m_lock.fileName(), m_error);
    return Start::Refused;
}
