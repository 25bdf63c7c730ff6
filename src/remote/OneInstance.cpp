#include "remote/OneInstance.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLockFile>

QString OneInstance::SocketPath(const QString &settingsFile, const QString &runtimeFolder)
{
    const QFileInfo file(settingsFile);
    QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = file.absolutePath();
    const QByteArray hash =
        QCryptographicHash::hash((folder + u'/' + file.fileName()).toUtf8(), QCryptographicHash::Sha256).toHex();
    return runtimeFolder + QStringLiteral("/fernoa4-") + QString::fromLatin1(hash.left(32));
}

OneInstance::OneInstance(QString socketPath, int answerTimeoutMs)
    : m_socketPath(std::move(socketPath)), m_answerTimeoutMs(answerTimeoutMs)
{
}

OneInstance::Start OneInstance::Claim()
{
    if (m_socketPath.isEmpty()) {
        m_error = QStringLiteral("no private folder for the command channel's socket");
        return Start::Unguarded;
    }
    // Two starts at the same moment take turns here, so the second finds
    // the first serving. Without the lock (a folder that cannot hold it)
    // the claim goes on unlocked.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    lock.tryLock(m_answerTimeoutMs);

    const CommandChannel::Answer asked = CommandChannel::Ask(m_socketPath, QStringLiteral("raise"), m_answerTimeoutMs);
    switch (asked.reply) {
    case CommandChannel::Reply::Answered:
        if (asked.line == u"ok")
            return Start::Raised;
        m_error = asked.line;
        return Start::Busy;
    case CommandChannel::Reply::NoAnswer:
        m_error = QStringLiteral("no answer");
        return Start::Busy;
    case CommandChannel::Reply::NoServer:
        break;
    }
    if (!m_channel.Listen(m_socketPath)) {
        m_error = m_channel.ErrorString();
        return Start::Unguarded;
    }
    return Start::First;
}
