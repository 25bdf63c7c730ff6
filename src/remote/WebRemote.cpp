#include "remote/WebRemote.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <vector>

struct WebRemote::Request
{
    QByteArray method, path, query, version;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    qsizetype length = 0;                   // of the request as sent
    bool upgrade = false;                   // asks for a WebSocket

    QByteArray header(const char *name) const { return headers.value(QByteArray(name)); }
};

namespace {

enum class Parsed { Whole, Partial, Bad, TooLarge };

// The first request in bytes, whole or not yet.
Parsed parse(const QByteArray &bytes, WebRemote::Request &request, qsizetype maxHeader, qsizetype maxBody);

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    }
    return "Error";
}

// Whether two secrets are the same, in a time that does not tell how much
// of them matches: their digests compared byte by byte, every byte.
bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    const QByteArray x = QCryptographicHash::hash(a, QCryptographicHash::Sha256);
    const QByteArray y = QCryptographicHash::hash(b, QCryptographicHash::Sha256);
    unsigned char differ = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        differ |= static_cast<unsigned char>(x[i] ^ y[i]);
    return differ == 0;
}

// A cookie's value in a Cookie header.
QByteArray cookie(const QByteArray &header, const QByteArray &name)
{
    for (const QByteArray &part : header.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.startsWith(name + '='))
            return p.mid(name.size() + 1);
    }
    return {};
}

// The page's files, from the program's resources.
QByteArray pageFile(const QString &name)
{
    QFile file(QStringLiteral(":/remote/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Parsed parse(const QByteArray &bytes, WebRemote::Request &request, qsizetype maxHeader, qsizetype maxBody)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return bytes.size() > maxHeader ? Parsed::TooLarge : Parsed::Partial;
    if (end + 4 > maxHeader)
        return Parsed::TooLarge;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    if (first.size() != 3 || !first[2].startsWith("HTTP/1."))
        return Parsed::Bad;
    request.method = first[0];
    request.version = first[2];
    const qsizetype question = first[1].indexOf('?');
    request.path = question < 0 ? first[1] : first[1].left(question);
    request.query = question < 0 ? QByteArray() : first[1].mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return Parsed::Bad;
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (request.headers.contains(name) && name != "cookie")
            return Parsed::Bad;  // two lengths, two hosts, two tokens: no guessing which
        request.headers.insert(name, line.mid(colon + 1).trimmed());
    }
    if (request.headers.contains("transfer-encoding"))
        return Parsed::Bad;
    qsizetype length = 0;
    if (const QByteArray given = request.header("content-length"); !given.isNull()) {
        bool number = false;
        length = given.toLongLong(&number);
        if (!number || length < 0 || !std::all_of(given.begin(), given.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return Parsed::Bad;
        if (length > maxBody)
            return Parsed::TooLarge;
    }
    if (bytes.size() < end + 4 + length)
        return Parsed::Partial;
    request.body = bytes.mid(end + 4, length);
    request.length = end + 4 + length;
    request.upgrade = request.header("upgrade").toLower() == "websocket";
    return Parsed::Whole;
}

} // namespace

WebRemote::WebRemote(Run run, std::function<QString()> state, QObject *parent)
    : QObject(parent),
      m_run(std::move(run)),
      m_state(std::move(state)),
      m_webSockets(QStringLiteral("fernoa4"), QWebSocketServer::NonSecureMode)
{
    connect(&m_server, &QTcpServer::newConnection, this, &WebRemote::acceptConnections);
    // Out of descriptors, the server stops accepting: it tries again soon,
    // and the connections waiting meanwhile are taken then.
    connect(&m_server, &QTcpServer::acceptError, this, [this] {
        m_server.pauseAccepting();
        QTimer::singleShot(AcceptRetryMs, this, [this] {
            if (m_server.isListening())
                m_server.resumeAccepting();
        });
    });
    m_webSockets.setHandshakeTimeout(IdleTimeoutMs);
    connect(&m_webSockets, &QWebSocketServer::newConnection, this, &WebRemote::takeWebSockets);
}

void WebRemote::Push(const QString &state)
{
    std::vector<QWebSocket *> watching;
    for (const auto &[socket, watcher] : m_sockets)
        watching.push_back(socket);
    for (QWebSocket *socket : watching)
        if (const auto found = m_sockets.find(socket); found != m_sockets.end())
            sendState(found->second, state);
}

WebRemote::~WebRemote()
{
    Close();
}

bool WebRemote::Listen(const QHostAddress &address, quint16 port, const QByteArray &token)
{
    Close();
    m_token = token;
    if (token.isEmpty()) {
        m_error = QStringLiteral("no token");
        return false;
    }
    if (!m_server.listen(address, port)) {
        m_error = address.toString() + u':' + QString::number(port) + QStringLiteral(": ") + m_server.errorString();
        return false;
    }
    m_error.clear();
    return true;
}

void WebRemote::Close()
{
    m_server.close();
    for (auto &[socket, http] : m_http) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_http.clear();
    for (auto &[socket, watcher] : m_sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_sockets.clear();
}

void WebRemote::acceptConnections()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        if (Connections() >= MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Qt reads no more from the system than a request may hold, and the
        // system keeps little of what a client leaves unread.
        socket->setReadBufferSize(MaxHeaderBytes + MaxBodyBytes);
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, int(MaxUnsentBytes));
        Http &http = m_http[socket];
        http.socket = socket;
        http.idle = std::make_unique<QTimer>();
        http.idle->setSingleShot(true);
        http.idle->start(IdleTimeoutMs);
        connect(http.idle.get(), &QTimer::timeout, this, [this, socket] { drop(socket); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
        serve(socket);
    }
}

void WebRemote::drop(QTcpSocket *socket)
{
    const auto found = m_http.find(socket);
    if (found == m_http.end())
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    // While its command runs the connection's record stays: serve() ends it.
    if (!found->second.serving)
        m_http.erase(found);
    else
        found->second.socket.clear();
}

void WebRemote::serve(QTcpSocket *socket)
{
    auto found = m_http.find(socket);
    if (found == m_http.end() || found->second.serving)
        return;
    found->second.serving = true;
    for (;;) {
        // A client that does not read its answers is sent nothing more.
        if (socket->bytesToWrite() > MaxUnsentBytes) {
            found->second.serving = false;
            drop(socket);
            return;
        }
        Request request;
        const Parsed parsed = parse(socket->peek(socket->bytesAvailable()), request, MaxHeaderBytes, MaxBodyBytes);
        if (parsed == Parsed::Partial)
            break;
        bool goOn = false;
        if (parsed == Parsed::Bad) {
            respond(socket, 400, "text/plain", "bad request\n", {}, true);
        } else if (parsed == Parsed::TooLarge) {
            respond(socket, socket->peek(MaxHeaderBytes).contains("\r\n\r\n") ? 413 : 431, "text/plain", "too large\n", {}, true);
        } else if (request.upgrade) {
            if (upgrade(socket, request))
                return;  // the WebSocket server has it now
        } else {
            socket->read(request.length);
            found->second.idle->start(IdleTimeoutMs);
            goOn = answer(socket, request);
        }
        // A command may have let events in: the connection may be gone.
        found = m_http.find(socket);
        if (found == m_http.end())
            return;
        if (!found->second.socket) {
            m_http.erase(found);
            return;
        }
        if (!goOn) {
            socket->disconnectFromHost();
            break;
        }
    }
    found->second.serving = false;
}

bool WebRemote::authorized(const Request &request) const
{
    const QByteArray authorization = request.header("authorization");
    if (authorization.startsWith("Bearer "))
        return sameSecret(authorization.mid(7).trimmed(), m_token);
    const QByteArray given = cookie(request.header("cookie"), CookieName);
    return !given.isEmpty() && sameSecret(given, m_token);
}

bool WebRemote::sameOrigin(const Request &request) const
{
    // Tools that are not browsers send no Origin; a browser always does.
    const QByteArray origin = request.header("origin");
    if (origin.isNull())
        return true;
    const QByteArray port = QByteArray::number(m_server.serverPort());
    QList<QByteArray> hosts{m_server.serverAddress().toString().toLatin1() + ':' + port};
    if (m_server.serverAddress().isLoopback())
        hosts.append("localhost:" + port);
    const QByteArray host = request.header("host");
    return hosts.contains(host) && origin == "http://" + host;
}

bool WebRemote::answer(QTcpSocket *socket, const Request &request)
{
    const bool close = request.header("connection").toLower() == "close" || request.version == "HTTP/1.0";
    const QByteArray json = "application/json";
    if (!sameOrigin(request)) {
        respond(socket, 403, "text/plain", "another origin\n", {}, true);
        return false;
    }
    // The pairing link: its token kept in a cookie, and out of the address.
    if (request.method == "GET" && request.path == "/" && !request.query.isEmpty()) {
        const QByteArray token = QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(QStringLiteral("token")).toLatin1();
        if (token.isEmpty() || !sameSecret(token, m_token)) {
            respond(socket, 401, "text/plain", "unauthorized\n", "WWW-Authenticate: Bearer\r\n", close);
            return !close;
        }
        respond(socket, 303, "text/plain", {},
                "Location: /\r\nSet-Cookie: " + QByteArray(CookieName) + '=' + m_token
                    + "; Path=/; Max-Age=31536000; HttpOnly; SameSite=Strict\r\n",
                close);
        return !close;
    }
    if (!authorized(request)) {
        respond(socket, 401, "text/plain", "unauthorized\n", "WWW-Authenticate: Bearer\r\n", close);
        return !close;
    }
    struct PageFile
    {
        const char *path, *file, *type;
    };
    for (const PageFile &f : {PageFile{"/", "phone.html", "text/html; charset=utf-8"},
                              PageFile{"/phone.js", "phone.js", "text/javascript; charset=utf-8"},
                              PageFile{"/phone.css", "phone.css", "text/css; charset=utf-8"}}) {
        if (request.path != f.path)
            continue;
        if (request.method != "GET")
            respond(socket, 405, "text/plain", "GET only\n", "Allow: GET\r\n", close);
        else
            respond(socket, 200, f.type, pageFile(QString::fromLatin1(f.file)), {}, close);
        return !close;
    }
    if (request.path == "/api/state") {
        if (request.method != "GET")
            respond(socket, 405, "text/plain", "GET only\n", "Allow: GET\r\n", close);
        else
            respond(socket, 200, json, m_state().toUtf8(), {}, close);
        return !close;
    }
    if (request.path == "/api/command") {
        if (request.method != "POST") {
            respond(socket, 405, "text/plain", "POST only\n", "Allow: POST\r\n", close);
            return !close;
        }
        QByteArray line = request.body;
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        // A file's path has no place here; the state's changes come as events.
        QString answered;
        if (const QByteArray word = line.split(' ').constFirst(); word == "edit" || word == "watch")
            answered = QStringLiteral("error: not offered here: ") + QString::fromLatin1(word);
        else
            answered = m_run(line);
        // The command may have let events in meanwhile: the client may be gone.
        const auto found = m_http.find(socket);
        if (found == m_http.end() || !found->second.socket)
            return false;
        const bool ok = answered == u"ok" || answered.startsWith(QStringLiteral("ok "));
        respond(socket, 200, json,
                QJsonDocument(QJsonObject{{QStringLiteral("ok"), ok}, {QStringLiteral("answer"), answered}}).toJson(QJsonDocument::Compact),
                {}, close);
        return !close;
    }
    if (request.path == "/api/events") {
        respond(socket, 400, "text/plain", "a WebSocket only\n", {}, close);
        return !close;
    }
    respond(socket, 404, "text/plain", "not found\n", {}, close);
    return !close;
}

bool WebRemote::upgrade(QTcpSocket *socket, const Request &request)
{
    if (request.path != "/api/events" || request.method != "GET") {
        respond(socket, 404, "text/plain", "not found\n", {}, true);
        return false;
    }
    if (!sameOrigin(request)) {
        respond(socket, 403, "text/plain", "another origin\n", {}, true);
        return false;
    }
    if (!authorized(request)) {
        respond(socket, 401, "text/plain", "unauthorized\n", "WWW-Authenticate: Bearer\r\n", true);
        return false;
    }
    // The handshake is still unread: the WebSocket server reads it.
    const auto found = m_http.find(socket);
    socket->disconnect(this);
    socket->setReadBufferSize(0);
    m_http.erase(found);
    m_webSockets.handleConnection(socket);
    emit socket->readyRead();
    return true;
}

void WebRemote::takeWebSockets()
{
    while (QWebSocket *socket = m_webSockets.nextPendingConnection()) {
        if (Connections() >= MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // It is sent to, never asked: what it sends stays small.
        socket->setMaxAllowedIncomingFrameSize(1024);
        socket->setMaxAllowedIncomingMessageSize(1024);
        Watcher &watcher = m_sockets[socket];
        watcher.socket = socket;
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            if (m_sockets.erase(socket) > 0)
                socket->deleteLater();
        });
        sendState(watcher, m_state());
    }
}

void WebRemote::sendState(Watcher &watcher, const QString &state)
{
    if (state == watcher.stateSent)
        return;
    QWebSocket *socket = watcher.socket;
    // Not read for long: let go rather than keep all it was not sent.
    if (!socket || socket->bytesToWrite() > MaxUnsentBytes) {
        m_sockets.erase(socket);
        if (socket) {
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
        return;
    }
    watcher.stateSent = state;
    socket->sendTextMessage(QStringLiteral("state ") + state);
}

void WebRemote::respond(QTcpSocket *socket, int status, const QByteArray &type, const QByteArray &body,
                        const QByteArray &extraHeaders, bool close)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    head += "Content-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\n"
            "X-Frame-Options: DENY\r\n"
            "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
            "img-src 'self'; frame-ancestors 'none'\r\n";
    head += extraHeaders;
    if (close)
        head += "Connection: close\r\n";
    socket->write(head + "\r\n" + body);
}
