#include "remote/CommandChannel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A line at its longest with its "\n"; readLine() stops one byte short of
// the size it is given.
constexpr qint64 LineReadSize = CommandChannel::MaxLineBytes + 2;

// Whether the process at the other end of a connected local socket runs as
// this user, by the credentials the kernel keeps for the connection.
bool peerIsThisUser(qintptr descriptor)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer
           && peer.uid == ::geteuid();
}

} // namespace

CommandChannel::CommandChannel(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CommandChannel::acceptConnections);
}

CommandChannel::~CommandChannel() = default;

bool CommandChannel::Listen(const QString &path)
{
    return m_server->listen(path);
}

QString CommandChannel::ErrorString() const
{
    return m_server->errorString();
}

void CommandChannel::SetCommand(const QString &word, Command command)
{
    m_commands.insert(word, std::move(command));
}

void CommandChannel::acceptConnections()
{
    while (QLocalSocket *peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!peerIsThisUser(peer->socketDescriptor())) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { serve(peer); });
        serve(peer);
    }
}

void CommandChannel::serve(QLocalSocket *peer)
{
    while (peer->canReadLine()) {
        const QByteArray line = peer->readLine(LineReadSize);
        if (!line.endsWith('\n')) {
            peer->abort();
            return;
        }
        peer->write(answer(QString::fromUtf8(line.chopped(1))).toUtf8() + '\n');
    }
    if (peer->bytesAvailable() > MaxLineBytes)
        peer->abort();
}

QString CommandChannel::answer(const QString &request) const
{
    const QString word = request.section(u' ', 0, 0);
    const auto command = m_commands.constFind(word);
    if (command == m_commands.cend())
        return QStringLiteral("error unknown command: ") + word;
    return (*command)(request.section(u' ', 1));
}

CommandChannel::Answer CommandChannel::Ask(const QString &path, const QString &request, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(deadline.remainingTime())) || !peerIsThisUser(socket.socketDescriptor()))
        return {Reply::NoServer, {}};
    socket.write(request.toUtf8() + '\n');
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > MaxLineBytes || deadline.hasExpired()
            || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return {Reply::NoAnswer, {}};
    }
    return {Reply::Answered, QString::fromUtf8(socket.readLine(LineReadSize).trimmed())};
}
