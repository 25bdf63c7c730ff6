#include "remote/CommandChannel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStringDecoder>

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
        m_peers.insert(peer, {});
        connect(peer, &QObject::destroyed, this, [this, peer] { m_peers.remove(peer); });
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { serve(peer); });
        serve(peer);
    }
}

void CommandChannel::serve(QLocalSocket *peer)
{
    // A command that runs a while lets events in; lines that come for this
    // connection meanwhile wait for it, so answers stay in order.
    if (m_peers[peer].serving)
        return;
    m_peers[peer].serving = true;
    const QPointer<QLocalSocket> alive(peer);
    for (;;) {
        if (m_peers[peer].skipping) {
            const QByteArray part = peer->readLine(LineReadSize);
            if (part.isEmpty())
                break;
            m_peers[peer].skipping = !part.endsWith('\n');
            continue;
        }
        QByteArray line;
        if (peer->canReadLine())
            line = peer->readLine(LineReadSize);
        else if (peer->bytesAvailable() > MaxLineBytes)
            line = peer->read(LineReadSize - 1);
        else
            break;
        QString reply;
        if (line.endsWith('\n')) {
            reply = answer(line.chopped(1));
            if (!alive)
                return;
        } else {
            reply = QStringLiteral("error: line longer than %1 bytes").arg(MaxLineBytes);
            m_peers[peer].skipping = true;
        }
        peer->write(reply.toUtf8() + '\n');
    }
    m_peers[peer].serving = false;
}

QString CommandChannel::answer(const QByteArray &line) const
{
    const QByteArray bytes = line.endsWith('\r') ? line.chopped(1) : line;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString request = decoder(bytes);
    if (decoder.hasError())
        return QStringLiteral("error: the request is not UTF-8 text");
    for (QChar c : request)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("error: the request holds a control character");
    const QString word = request.section(u' ', 0, 0);
    if (word.isEmpty())
        return QStringLiteral("error: no command");
    const auto command = m_commands.constFind(word);
    if (command == m_commands.cend())
        return QStringLiteral("error: unknown command: ") + word;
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
        if (socket.bytesAvailable() > MaxAnswerBytes || deadline.hasExpired()
            || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return {Reply::NoAnswer, {}};
    }
    return {Reply::Answered, QString::fromUtf8(socket.readLine(MaxAnswerBytes + 2).trimmed())};
}
