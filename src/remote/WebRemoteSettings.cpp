#include "remote/WebRemoteSettings.h"

#include "platform/AdditionsFile.h"

#include <QRandomGenerator>

#include <optional>

namespace {

const QString Group = QStringLiteral("WebRemote");

// A token as NewToken makes them: what a cookie and a link carry unquoted.
bool tokenLike(const QByteArray &token)
{
    return token.size() >= 16 && token.size() <= 128 && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
           });
}

// An IPv4 address written as the network library reads one (one to four
// numbers, the last filling the bits left; 0x hexadecimal, a leading 0
// octal), without loading that library.
std::optional<quint32> ipv4(const QString &text)
{
    const QList<QByteArray> parts = text.simplified().toLatin1().split('.');
    if (parts.size() > 4)
        return std::nullopt;
    quint32 address = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray &part = parts[i];
        const bool digits = !part.isEmpty() && std::all_of(part.begin(), part.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x' || c == 'X';
        });
        bool ok = false;
        const qulonglong n = digits ? part.toULongLong(&ok, 0) : 0;
        const int bits = i + 1 < parts.size() ? 8 : 8 * int(4 - i);
        if (!ok || n >> bits != 0)
            return std::nullopt;
        address = i + 1 < parts.size() ? address << 8 | quint32(n) : quint32((quint64(address) << bits) | n);
    }
    return address;
}

QString dotted(quint32 a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xff).arg((a >> 8) & 0xff).arg(a & 0xff);
}

}

WebRemoteSettings WebRemoteSettings::Load(const AdditionsFile &file)
{
    const QVariantHash values = file.Values(Group);
    WebRemoteSettings s;
    s.enabled = values.value(QStringLiteral("Enabled")).toString() == u"true";
    // One address of this machine: never every one at once.
    if (const std::optional<quint32> address = ipv4(values.value(QStringLiteral("Address")).toString());
        address && *address != 0 && *address != 0xffffffff)
        s.address = dotted(*address);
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
