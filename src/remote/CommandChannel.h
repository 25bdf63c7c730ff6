#pragma once
// The program's command channel: a local socket that only this user can
// reach, speaking lines.
//
//   A client sends one request a line and reads one answer a line, in
//   order; one connection may carry any number of requests.
//   request: a command word, then a space and its arguments if it has any,
//            in UTF-8, ended by "\n" (a "\r" before it is dropped), at most
//            MaxLineBytes before the "\n"
//   answer:  "ok", or "ok " and a text, when the command was done;
//            "error: " and what went wrong, when it was not
//   commands: "raise" brings the program's windows to the front: "ok"
//   "watch" (once a state is fed, SetWatch): "ok", then "state " and the
//            state's JSON at once and again each time it changes, until the
//            client closes; what the client sends after it is not read. A
//            client that lets MaxUnsentBytes of lines pile up unread is
//            disconnected.
//   Any other word is answered "error: unknown command: <word>". A longer
//   line, one that is not UTF-8 or one that holds control characters is
//   answered "error: ..." without being run; the rest of a longer line is
//   skipped up to its "\n", and the connection goes on.
//
// A command that runs a while (the lamp test) lets other connections be
// answered meanwhile; the next request of its own connection waits for it.
//
// The socket file is readable and writable by its owner only, and a peer
// that runs as another user is disconnected at once, on both sides.
//
// Limits: at most MaxConnections at once (a new one then takes the place
// of the one idle longest; while every one runs a command, new ones wait
// in the socket's queue); a connection is not read from while more than
// MaxUnsentBytes of its answers wait to be sent, or MaxUnreadBytes of its
// requests wait to be served; out of descriptors, the channel stops
// accepting for a moment instead of trying again at once. A byte-order
// mark before a request is dropped.
//
// It is the system's own local socket, served from the event loop: the
// program links no network library for it.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <sys/types.h>
#include <unordered_map>

class QSocketNotifier;
class StateFeed;

class CommandChannel : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype MaxLineBytes = 4096;
    // The longest answer Ask() takes; an answer may repeat its request.
    static constexpr qsizetype MaxAnswerBytes = 4 * MaxLineBytes;
    static constexpr size_t MaxConnections = 64;
    // What a client may leave unread: past it, a client is not read from
    // (answers) or is disconnected (a watching one).
    static constexpr qsizetype MaxUnsentBytes = 64 * 1024;
    static constexpr qsizetype MaxUnreadBytes = 64 * 1024;
    // How long accepting pauses when the process is out of descriptors.
    static constexpr int AcceptPauseMs = 200;

    // What a command does with its arguments; returns the answer line
    // without its "\n".
    using Command = std::function<QString(const QString &arguments)>;

    explicit CommandChannel(QObject *parent = nullptr);
    ~CommandChannel() override;

    // Serves the socket at path, replacing a socket file left there. False
    // when it cannot; ErrorString() tells why. The socket file goes with the
    // channel, unless another has taken its name meanwhile.
    bool Listen(const QString &path);
    QString ErrorString() const;

    void SetCommand(const QString &word, Command command);
    // Serves "watch" with the state of feed.
    void SetWatch(StateFeed &feed);

    // The answer to one request line (without its "\n") as a client of the
    // socket gets it, for another way in to the same commands.
    QString Run(const QByteArray &line) const;

    enum class Reply {
        Answered,  // line holds the answer
        NoServer,  // nobody serves the path (or another user does)
        NoAnswer,  // a server took the request but gave no answer in time
    };
    struct Answer
    {
        Reply reply;
        QString line;
    };
    // Sends one request to the channel at path and waits up to timeoutMs
    // for its answer.
    static Answer Ask(const QString &path, const QString &request, int timeoutMs);

private:
    // One connection: what came and is not yet answered, what is answered
    // and not yet sent.
    struct Peer
    {
        int fd = -1;
        std::unique_ptr<QSocketNotifier> readable, writable;
        QByteArray received, unsent;
        bool serving = false;   // a command of this connection is running
        bool skipping = false;  // the rest of an over-long line is thrown away
        bool sendsNoMore = false;  // the other end has sent all it will
        bool failed = false;       // the connection broke
        bool watching = false;     // is sent the state as it changes
        QString stateSent;         // the state it was sent last
        quint64 lastActive = 0;    // the channel's count of reads at its last one
        ~Peer();
    };

    void acceptConnections();
    // Whether there is room for one more connection, or the one idle
    // longest can give way; with evict, closes that one then.
    bool makeRoom(bool evict);
    void pauseAccepting();
    void receive(int fd);
    void serve(int fd);
    // Queues a line (an answer, or a line the channel pushes) for the peer
    // and sends what the socket takes now; the one way lines go out.
    void queue(int fd, const QByteArray &line);
    void send(int fd);
    // Sends a watching connection the state when it is not the one it has.
    void sendState(int fd, const QString &state);
    // Reads from the peer only while its answers and requests waiting stay
    // within their bounds.
    void updateReading(Peer &peer);
    // Closes the connection once it has broken, or once the other end has
    // sent all and has its answers; not while a command of it runs.
    void closeIfDone(int fd);
    // The answer to one line as received, without its "\n".
    QString answer(const QByteArray &line) const;

    int m_listener = -1;
    QByteArray m_socketFile;
    dev_t m_socketDevice = 0;
    ino_t m_socketInode = 0;
    std::unique_ptr<QSocketNotifier> m_accepting;
    bool m_acceptPaused = false;  // out of descriptors a moment ago
    quint64 m_reads = 0;
    QString m_error;
    QHash<QString, Command> m_commands;
    StateFeed *m_feed = nullptr;
    std::unordered_map<int, std::unique_ptr<Peer>> m_peers;
};
