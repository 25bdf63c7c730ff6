// The module fernoa4-webremote: the browser remote's server and this
// machine's network addresses, behind the program's WebRemoteService.
#include "remote/WebRemote.h"
#include "remote/WebRemoteService.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace {

class WebRemoteServer final : public WebRemoteService
{
public:
    WebRemoteServer(Run run, State state) : m_server(std::move(run), std::move(state)) {}

    bool Listen(const QString &address, quint16 port, const QByteArray &token) override
    {
        return m_server.Listen(QHostAddress(address), port, token);
    }
    void Close() override { m_server.Close(); }
    bool IsListening() const override { return m_server.IsListening(); }
    quint16 Port() const override { return m_server.Port(); }
    QString ErrorString() const override { return m_server.ErrorString(); }
    void StateChanged(const QString &state) override { m_server.Push(state); }

    QStringList LanAddresses() const override
    {
        QStringList addresses;
        for (const QHostAddress &a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal())
                addresses.append(a.toString());
        return addresses;
    }

private:
    WebRemote m_server;
};

}

extern "C" __attribute__((visibility("default"))) WebRemoteService *fernoa4_webremote_create(WebRemoteService::Run run,
                                                                                           WebRemoteService::State state)
{
    static_assert(std::is_same_v<decltype(&fernoa4_webremote_create), WebRemoteFactory>);
    return new WebRemoteServer(std::move(run), std::move(state));
}
