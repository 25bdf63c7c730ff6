#include "remote/WebRemoteSettings.h"

#include "platform/AdditionsFile.h"

#include <QHostAddress>
#include <QRandomGenerator>

namespace {

const QString Group = QStringLiteral("WebRemote");

// A token as NewToken makes them: what a cookie and a link carry unquoted.
bool tokenLike(const QByteArray &token)
{
    return token.size() >= 16 && token.size() <= 128 && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
           });
}

}

WebRemoteSettings WebRemoteSettings::Load(const AdditionsFile &file)
{
    const QVariantHash values = file.Values(Group);
    WebRemoteSettings s;
    s.enabled = values.value(QStringLiteral("Enabled")).toString() == u"true";
    const QHostAddress address(values.value(QStringLiteral("Address")).toString());
    // One address of this machine: never every one at once.
    if (!address.isNull() && address.protocol() == QAbstractSocket::IPv4Protocol && address != QHostAddress::AnyIPv4
        && address != QHostAddress::Broadcast)
        s.address = address.toString();
    bool number = false;
    const int port = values.value(QStringLiteral("Port")).toString().toInt(&number);
    if (number && port > 0 && port < 65536)
        s.port = quint16(port);
    const QByteArray token = values.value(QStringLiteral("Token")).toString().toLatin1();
    if (tokenLike(token))
        s.token = token;
    return s;
}

void WebRemoteSettings::Save(AdditionsFile &file) const
{
    file.Write(Group, {{QStringLiteral("Enabled"), enabled ? QStringLiteral("true") : QStringLiteral("false")},
                       {QStringLiteral("Address"), address},
                       {QStringLiteral("Port"), QString::number(port)},
                       {QStringLiteral("Token"), QString::fromLatin1(token)}});
}

QByteArray WebRemoteSettings::NewToken()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString WebRemoteSettings::PairingLink() const
{
    return QStringLiteral("http://%1:%2/?token=%3").arg(address).arg(port).arg(QString::fromLatin1(token));
}
