#pragma once
// The browser remote: an HTTP and WebSocket endpoint, served from the event
// loop, for a phone's page, deck buttons and overlay tools.
//
//   GET  /                    the phone page (and its /phone.js, /phone.css)
//   GET  /?token=TOKEN        the pairing link: a cookie with the token,
//                             then the page without the token in its address
//   GET  /api/state           the state's JSON, as the command "state" has it
//   POST /api/command         one command line as the body (UTF-8, at most
//                             CommandChannel::MaxLineBytes, one trailing line
//                             break dropped): {"ok": true|false, "answer":
//                             the command channel's answer}; "edit", which
//                             names a file, and "watch" are not offered here
//   GET  /api/events          a WebSocket: one text message "state " and the
//                             JSON at once and at every change
//
// Every request carries the token: "Authorization: Bearer TOKEN", or the
// cookie the pairing link set; without it 401. A browser's request from a
// page of another origin (its Origin header) is refused with 403. The
// requests' headers and bodies are bounded, connections capped, and a
// connection that stays idle, or that leaves its answers unread, is closed:
// nothing here waits for a client.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocketServer>

#include "remote/StateFeed.h"

#include <functional>
#include <memory>
#include <unordered_map>

class QTcpSocket;
class QWebSocket;

class WebRemote : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxConnections = 64;
    static constexpr qsizetype MaxHeaderBytes = 8192;
    // One command line and its line break.
    static constexpr qsizetype MaxBodyBytes = 4096 + 2;
    // What a client may leave unread before it is disconnected.
    static constexpr qint64 MaxUnsentBytes = qint64(64) << 10;
    static constexpr int IdleTimeoutMs = 20000;
    // After running out of descriptors the server tries again this soon.
    static constexpr int AcceptRetryMs = 100;
    static constexpr const char *CookieName = "fernoa4_token";

    // run answers one command line as the command channel does.
    using Run = std::function<QString(const QByteArray &line)>;
    // state: the state's JSON; Push() is to be called at each change.
    WebRemote(Run run, std::function<QString()> state, QObject *parent = nullptr);
    // Told the state and its changes by feed.
    WebRemote(Run run, StateFeed &feed, QObject *parent = nullptr)
        : WebRemote(std::move(run), [&feed] { return feed.State(); }, parent)
    {
        connect(&feed, &StateFeed::Changed, this, &WebRemote::Push);
    }
    ~WebRemote() override;

    // The state changed: each WebSocket is sent it unless it has it already.
    void Push(const QString &state);

    // Serves at address and port (0: any free one) with token; stops what
    // was served before. False when it cannot: ErrorString() tells why.
    bool Listen(const QHostAddress &address, quint16 port, const QByteArray &token);
    void Close();
    bool IsListening() const { return m_server.isListening(); }
    quint16 Port() const { return m_server.serverPort(); }
    QString ErrorString() const { return m_error; }
    // Open connections, HTTP and WebSocket.
    int Connections() const { return int(m_http.size() + m_sockets.size()); }

    // One request as read (WebRemote.cpp).
    struct Request;

private:
    struct Http
    {
        QPointer<QTcpSocket> socket;
        std::unique_ptr<QTimer> idle;
        bool serving = false;
    };
    struct Watcher
    {
        QPointer<QWebSocket> socket;
        QString stateSent;
    };

    void acceptConnections();
    void serve(QTcpSocket *socket);
    // The answer to one whole request; false when the connection is to close.
    bool answer(QTcpSocket *socket, const Request &request);
    bool upgrade(QTcpSocket *socket, const Request &request);
    void respond(QTcpSocket *socket, int status, const QByteArray &type, const QByteArray &body,
                 const QByteArray &extraHeaders = {}, bool close = false);
    void takeWebSockets();
    void sendState(Watcher &watcher, const QString &state);
    void drop(QTcpSocket *socket);
    bool authorized(const Request &request) const;
    bool sameOrigin(const Request &request) const;

    Run m_run;
    std::function<QString()> m_state;
    QTcpServer m_server;
    QWebSocketServer m_webSockets;
    QByteArray m_token;
    QString m_error;
    std::unordered_map<QTcpSocket *, Http> m_http;
    std::unordered_map<QWebSocket *, Watcher> m_sockets;
};
