#pragma once
// The browser remote's settings, group "WebRemote" of the additions file:
// Enabled (false: no port is open), Address (127.0.0.1 unless the user
// chose an address of the local network), Port (50080) and Token, made at
// first use from the system's random source and kept there. The token is
// the user's own secret: it is shown in the remote's dialog and written to
// no other place.
#include <QByteArray>
#include <QString>

class AdditionsFile;

struct WebRemoteSettings
{
    static constexpr quint16 DefaultPort = 50080;
    static QString DefaultAddress() { return QStringLiteral("127.0.0.1"); }

    bool enabled = false;
    QString address = DefaultAddress();
    quint16 port = DefaultPort;
    QByteArray token;

    // What the file holds; the defaults for what it lacks or holds wrongly.
    static WebRemoteSettings Load(const AdditionsFile &file);
    // Throws RunTimeError when the file cannot be written.
    void Save(AdditionsFile &file) const;

    // 32 bytes of the system's random source, base64url without padding.
    static QByteArray NewToken();
    // The phone page's address with the token, the pairing link.
    QString PairingLink() const;
};
