#pragma once
// The browser remote as the program sees it: the server and what else needs
// the network library live in a module (fernoa4-webremote) loaded only once
// the remote is used, so a run without it maps no network library. Qt Core
// only here; the module exports one function, WebRemoteFactoryName, of type
// WebRemoteFactory.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class WebRemoteService
{
public:
    // run answers one command line as the command channel does; state is
    // the state's JSON, as the command "state" tells it.
    using Run = std::function<QString(const QByteArray &line)>;
    using State = std::function<QString()>;

    virtual ~WebRemoteService() = default;

    // Serves at the IPv4 address and port with token; stops what was served
    // before. False when it cannot: ErrorString() tells why.
    virtual bool Listen(const QString &address, quint16 port, const QByteArray &token) = 0;
    virtual void Close() = 0;
    virtual bool IsListening() const = 0;
    virtual quint16 Port() const = 0;
    virtual QString ErrorString() const = 0;
    // The state changed: the watchers are sent it.
    virtual void StateChanged(const QString &state) = 0;
    // This machine's IPv4 addresses on its local networks.
    virtual QStringList LanAddresses() const = 0;
};

using WebRemoteFactory = WebRemoteService *(*)(WebRemoteService::Run run, WebRemoteService::State state);
inline constexpr const char *WebRemoteFactoryName = "fernoa4_webremote_create";
