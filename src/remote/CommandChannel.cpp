#include "remote/CommandChannel.h"

#include "remote/StateFeed.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Whether the process at the other end of a connected local socket runs as
// this user, by the credentials the kernel keeps for the connection.
bool peerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer
           && peer.uid == ::geteuid();
}

// The socket address of path; false when the path is too long for one.
bool addressOf(const QString &path, sockaddr_un &address)
{
    const QByteArray name = QFile::encodeName(path);
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // Equality is refused too, since the name needs a closing zero byte: Listen hands sun_path to
    // lstat, chmod and unlink as a C string.
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

QString tooLong()
{
    return QStringLiteral("error: line longer than %1 bytes").arg(CommandChannel::MaxLineBytes);
}

QString systemError(const QString &what)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd wait{fd, events, 0};
        // The remaining time is worked out anew in each round, so an interrupted wait does not
        // start over. A hang-up or error on fd also counts as ready, and the caller's next read or
        // send reports it.
        const int n = ::poll(&wait, 1, int(deadline.remainingTime()));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

CommandChannel::Peer::~Peer()
{
    // A connection may close from its own notifier's signal: they go later.
    for (std::unique_ptr<QSocketNotifier> *notifier : {&readable, &writable}) {
        (*notifier)->setEnabled(false);
        // Switched off before the close, because the notifier outlives this object and the kernel
        // may give the same number to the next connection.
        notifier->release()->deleteLater();
    }
    ::close(fd);
}

CommandChannel::CommandChannel(QObject *parent) : QObject(parent) {}

CommandChannel::~CommandChannel()
{
    m_peers.clear();
    m_accepting.reset();
    if (m_listener < 0)
        return;
    ::close(m_listener);
    struct stat now{};
    // Another run may have put its own socket at the name since; only the file this run bound,
    // known by device and inode, is removed.
    if (::lstat(m_socketFile.constData(), &now) == 0 && now.st_dev == m_socketDevice && now.st_ino == m_socketInode)
        ::unlink(m_socketFile.constData());
}

bool CommandChannel::Listen(const QString &path)
{
    sockaddr_un address;
    if (!addressOf(path, address)) {
        m_error = QStringLiteral("the socket's name is too long: ") + path;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        m_error = systemError(QStringLiteral("no socket"));
        return false;
    }
    // A socket file left by a run that ended without removing it is
    // replaced; any other file at the name stays.
    struct stat left{};
    if (::lstat(address.sun_path, &left) == 0 && S_ISSOCK(left.st_mode))
        ::unlink(address.sun_path);
    // chmod comes before listen: until then connections are refused, so none arrives before the
    // file is the owner's alone.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(address.sun_path, S_IRWXU) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        m_error = systemError(path);
        ::close(fd);
        return false;
    }
    struct stat bound{};
    if (::lstat(address.sun_path, &bound) == 0) {
        m_socketDevice = bound.st_dev;
        m_socketInode = bound.st_ino;
    }
    m_socketFile = address.sun_path;
    m_listener = fd;
    m_accepting = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_accepting.get(), &QSocketNotifier::activated, this, &CommandChannel::acceptConnections);
    return true;
}

QString CommandChannel::ErrorString() const
{
    return m_error;
}

void CommandChannel::SetCommand(const QString &word, Command command)
{
    m_commands.insert(word, std::move(command));
}

void CommandChannel::SetWatch(StateFeed &feed)
{
    m_feed = &feed;
    connect(&feed, &QObject::destroyed, this, [this] { m_feed = nullptr; });
    m_commands.insert(QStringLiteral("watch"), [](const QString &) { return QStringLiteral("error: takes no argument"); });
    connect(&feed, &StateFeed::Changed, this, [this](const QString &state) {
        std::vector<int> watching;
        for (const auto &[fd, peer] : m_peers)
            if (peer->watching)
                watching.push_back(fd);
        for (int fd : watching) {
            sendState(fd, state);
            closeIfDone(fd);
        }
    });
}

QString CommandChannel::Run(const QByteArray &line) const
{
    return line.size() > MaxLineBytes ? tooLong() : answer(line);
}

void CommandChannel::sendState(int fd, const QString &state)
{
    Peer &peer = *m_peers.at(fd);
    if (state == peer.stateSent)
        return;
    peer.stateSent = state;
    peer.unsent += QByteArrayLiteral("state ") + state.toUtf8() + '\n';
    send(fd);
    // Not read for long: let go rather than keep all it was not sent.
    if (peer.unsent.size() > MaxUnsentBytes)
        peer.failed = true;
}

void CommandChannel::acceptConnections()
{
    while (makeRoom(false)) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Out of descriptors: the connection stays queued, and the
            // listener, still readable, would wake this again at once.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                pauseAccepting();
            return;
        }
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        makeRoom(true);
        auto peer = std::make_unique<Peer>();
        peer->fd = fd;
        peer->lastActive = ++m_reads;
        peer->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(peer->readable.get(), &QSocketNotifier::activated, this, [this, fd] { receive(fd); });
        peer->writable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
        peer->writable->setEnabled(false);
        connect(peer->writable.get(), &QSocketNotifier::activated, this, [this, fd] {
            send(fd);
            // Requests held back while the answers waited.
            serve(fd);
            closeIfDone(fd);
        });
        m_peers.emplace(fd, std::move(peer));
        receive(fd);
    }
}

bool CommandChannel::makeRoom(bool evict)
{
    if (m_acceptPaused)
        return false;
    if (m_peers.size() < MaxConnections) {
        m_accepting->setEnabled(true);
        return true;
    }
    // The one idle longest: no command of it running, nothing of it waiting.
    auto idlest = m_peers.end();
    for (auto it = m_peers.begin(); it != m_peers.end(); ++it) {
        const Peer &p = *it->second;
        if (!p.serving && !p.watching && p.unsent.isEmpty() && p.received.isEmpty()
            && (idlest == m_peers.end() || p.lastActive < idlest->second->lastActive))
            idlest = it;
    }
    if (idlest == m_peers.end()) {
        // Taken up again when a connection closes.
        m_accepting->setEnabled(false);
        return false;
    }
    if (evict)
        m_peers.erase(idlest);
    return true;
}

void CommandChannel::pauseAccepting()
{
    m_acceptPaused = true;
    m_accepting->setEnabled(false);
    QTimer::singleShot(AcceptPauseMs, this, [this] {
        m_acceptPaused = false;
        m_accepting->setEnabled(true);
        acceptConnections();
    });
}

void CommandChannel::receive(int fd)
{
    Peer &peer = *m_peers.at(fd);
    peer.lastActive = ++m_reads;
    char buffer[16384];
    while (peer.received.size() < MaxUnreadBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            peer.received.append(buffer, n);
        } else if (n == 0) {
            peer.sendsNoMore = true;
            peer.readable->setEnabled(false);
            break;
        } else if (errno != EINTR) {
            peer.failed = errno != EAGAIN && errno != EWOULDBLOCK;
            break;
        }
    }
    serve(fd);
    updateReading(peer);
    closeIfDone(fd);
}

void CommandChannel::serve(int fd)
{
    // A command that runs a while lets events in; lines that come for this
    // connection meanwhile wait for it, so answers stay in order.
    Peer &peer = *m_peers.at(fd);
    if (peer.serving)
        return;
    if (peer.watching) {
        peer.received.clear();
        return;
    }
    peer.serving = true;
    // Lines are taken while their answers can go out; the rest wait for
    // the peer to read.
    while (!peer.failed && !peer.watching && peer.unsent.size() <= MaxUnsentBytes) {
        const qsizetype newline = peer.received.indexOf('\n');
        if (peer.skipping) {
            if (newline < 0) {
                peer.received.clear();
                break;
            }
            peer.received.remove(0, newline + 1);
            peer.skipping = false;
            continue;
        }
        QString reply;
        if (newline >= 0 && newline <= MaxLineBytes) {
            const QByteArray line = peer.received.left(newline);
            peer.received.remove(0, newline + 1);
            if (m_feed && (line == "watch" || line == "watch\r")) {
                peer.unsent += "ok\n";
                peer.watching = true;
                peer.received.clear();
                sendState(fd, m_feed->State());
                break;
            }
            reply = answer(line);
        } else if (newline > MaxLineBytes || peer.received.size() > MaxLineBytes) {
            reply = tooLong();
            peer.skipping = true;
        } else {
            break;
        }
        queue(fd, reply.toUtf8());
    }
    peer.serving = false;
    updateReading(peer);
}

void CommandChannel::queue(int fd, const QByteArray &line)
{
    Peer &peer = *m_peers.at(fd);
    peer.unsent += line + '\n';
    send(fd);
}

void CommandChannel::updateReading(Peer &peer)
{
    peer.readable->setEnabled(!peer.sendsNoMore && !peer.failed && peer.unsent.size() <= MaxUnsentBytes
                              && peer.received.size() < MaxUnreadBytes);
}

void CommandChannel::send(int fd)
{
    Peer &peer = *m_peers.at(fd);
    while (!peer.unsent.isEmpty() && !peer.failed) {
        const ssize_t n = ::send(fd, peer.unsent.constData(), size_t(peer.unsent.size()), MSG_NOSIGNAL);
        if (n > 0)
            peer.unsent.remove(0, n);
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        else if (n < 0 && errno != EINTR)
            peer.failed = true;
    }
    peer.writable->setEnabled(!peer.unsent.isEmpty() && !peer.failed);
    updateReading(peer);
}

void CommandChannel::closeIfDone(int fd)
{
    const auto found = m_peers.find(fd);
    if (found == m_peers.end())
        return;
    const Peer &peer = *found->second;
    if (!peer.serving && (peer.failed || (peer.sendsNoMore && peer.unsent.isEmpty()))) {
        m_peers.erase(found);
        // A place for a connection waiting in the queue.
        if (m_accepting && !m_acceptPaused && !m_accepting->isEnabled())
            acceptConnections();
    }
}

QString CommandChannel::answer(const QByteArray &line) const
{
    const QByteArray bytes = line.endsWith('\r') ? line.chopped(1) : line;
    // A byte-order mark (an editor's, a script's) before the request is dropped.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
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

// NoServer means that nothing was sent. NoAnswer means that sending was at least tried, so the
// command may have run, and a caller that repeats the request may run it twice.
CommandChannel::Answer CommandChannel::Ask(const QString &path, const QString &request, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    sockaddr_un address;
    if (!addressOf(path, address))
        return {Reply::NoServer, {}};
    const Descriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (socket.fd < 0)
        return {Reply::NoServer, {}};
    // A server whose queue of connections is full takes this one later.
    while (::connect(socket.fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno != EAGAIN && errno != EINTR)
            return {Reply::NoServer, {}};
        if (deadline.hasExpired())
            return {Reply::NoServer, {}};
        ::poll(nullptr, 0, 10);
    }
    if (!peerIsThisUser(socket.fd))
        return {Reply::NoServer, {}};

    QByteArray unsent = request.toUtf8() + '\n';
    while (!unsent.isEmpty()) {
        const ssize_t n = ::send(socket.fd, unsent.constData(), size_t(unsent.size()), MSG_NOSIGNAL);
        if (n > 0)
            unsent.remove(0, n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(socket.fd, POLLOUT, deadline))
            continue;
        else
            return {Reply::NoAnswer, {}};
    }
    QByteArray received;
    while (!received.contains('\n')) {
        // Checked before each read, so received can pass the limit by at most one read of 4096
        // bytes.
        if (received.size() > MaxAnswerBytes || !waitFor(socket.fd, POLLIN, deadline))
            return {Reply::NoAnswer, {}};
        char buffer[4096];
        const ssize_t n = ::read(socket.fd, buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, n);
        else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return {Reply::NoAnswer, {}};
    }
    return {Reply::Answered, QString::fromUtf8(received.left(received.indexOf('\n')).trimmed())};
}
