#pragma once
// An X server of the test's own (Xvfb), on a display number picked at random
// and taken only when free: an X server asked to find a free number itself
// tries the numbers in use too, and can take the socket of another test's
// server from under it while doing so.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSize>
#include <QString>
#include <QStringList>

class PrivateXServer
{
public:
    // More arguments for the server, such as "-extension NAME" to run it
    // without an extension.
    explicit PrivateXServer(QSize screen = QSize(1280, 800), const QStringList &more = {})
    {
        const QString geometry = QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height());
        for (int attempt = 0; attempt < 20 && m_display.isEmpty(); ++attempt) {
            const QString display = QStringLiteral(":%1").arg(QRandomGenerator::global()->bounded(300, 30000));
            // No reset when the last client leaves: a server resetting after
            // the check below refuses the next client for a while.
            const QStringList arguments = QStringList{display, QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                      QStringLiteral("0"), geometry, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                      QStringLiteral("-noreset")}
                                          + more;
            m_xvfb.start(QStringLiteral("Xvfb"), arguments);
            // Xvfb names the display on its output once it accepts connections.
            QByteArray number;
            while (!number.contains('\n') && m_xvfb.waitForReadyRead(10000))
                number += m_xvfb.readAllStandardOutput();
            // Taken once a client is served there too.
            if (QStringLiteral(":") + QString::fromLatin1(number.trimmed()) == display && serves(display))
                m_display = display;
            else if (m_xvfb.state() != QProcess::NotRunning) {
                m_xvfb.kill();
                m_xvfb.waitForFinished();
            }
        }
    }

    ~PrivateXServer()
    {
        if (m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.terminate();
            m_xvfb.waitForFinished();
        }
    }

    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    bool ready() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }

    // The environment of this process with DISPLAY set to the server.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        return env;
    }

private:
    static bool serves(const QString &display)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QProcess m_xvfb;
    QString m_display;
};
