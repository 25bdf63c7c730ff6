#include "app/WebRemoteControl.h"

#include "app/Simulator.h"
#include "panel/Form1.h"
#include "panel/PanelMenu.h"
#include "platform/Dialogs.h"
#include "platform/RunTimeError.h"
#include "remote/WebRemoteDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QNetworkInterface>
#include <cstdio>

namespace {

// This machine's addresses on its local networks.
QStringList lanAddresses()
{
    QStringList addresses;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal())
            addresses.append(a.toString());
    return addresses;
}

}

WebRemoteControl::WebRemoteControl(Simulator &simulator, Dialogs &dialogs, WebRemote::Run run, StateFeed &feed)
    : m_simulator(simulator), m_dialogs(dialogs), m_server(std::move(run), feed)
{
    // At the top, apart from the panel's own entries below it.
    QMenu *menu = simulator.panelMenu().Menu();
    auto *remote = new QAction(QStringLiteral("リモート操作..."), menu);
    QAction *first = menu->actions().value(0);
    menu->insertAction(first, remote);
    menu->insertSeparator(first);
    QObject::connect(remote, &QAction::triggered, this, [this] { ShowDialog(); });
}

void WebRemoteControl::Start()
{
    m_settings = WebRemoteSettings::Load(m_simulator.additions());
    if (!m_settings.enabled)
        return;
    if (m_settings.token.isEmpty()) {
        m_settings.token = WebRemoteSettings::NewToken();
        try {
            save();
        } catch (const RunTimeError &e) {
            std::fprintf(stderr, "%s: the browser remote's token is not kept: %s\n",
                         qPrintable(QCoreApplication::applicationName()), qPrintable(e.description()));
        }
    }
    if (const QString why = apply(m_settings); !why.isEmpty())
        std::fprintf(stderr, "%s: the browser remote is not served: %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(why));
}

void WebRemoteControl::save()
{
    m_settings.Save(m_simulator.additions());
    QFile::setPermissions(m_simulator.programFolder() + u'/' + m_simulator.programName() + QStringLiteral(".ini"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString WebRemoteControl::apply(const WebRemoteSettings &s)
{
    if (!s.enabled) {
        m_server.Close();
        return {};
    }
    if (m_server.IsListening() && m_server.Port() == s.port && QHostAddress(s.address) == QHostAddress(m_settings.address)
        && s.token == m_settings.token)
        return {};
    return m_server.Listen(QHostAddress(s.address), s.port, s.token) ? QString() : m_server.ErrorString();
}

void WebRemoteControl::ShowDialog()
{
    WebRemoteDialog dialog(&m_simulator.panel(), m_settings, lanAddresses());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const WebRemoteSettings chosen = dialog.Settings();
    const QString why = apply(chosen);
    m_settings = chosen;
    try {
        save();
    } catch (const RunTimeError &e) {
        // The choice still applies to this run.
        m_dialogs.ShowError(&m_simulator.panel(), e);
    }
    if (!why.isEmpty())
        m_dialogs.MsgBox(&m_simulator.panel(), QStringLiteral("ブラウザーからの操作を受け付けられません。\n") + why,
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}
