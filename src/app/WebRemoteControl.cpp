#include "app/WebRemoteControl.h"

#include "app/Simulator.h"
#include "panel/Form1.h"
#include "panel/PanelMenu.h"
#include "platform/Dialogs.h"
#include "platform/RunTimeError.h"
#include "remote/StateFeed.h"
#include "remote/WebRemoteDialog.h"
#include "remote/WebRemoteModule.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <cstdio>

WebRemoteControl::WebRemoteControl(Simulator &simulator, Dialogs &dialogs, WebRemoteService::Run run, StateFeed &feed)
    : m_simulator(simulator), m_dialogs(dialogs), m_run(std::move(run)), m_feed(feed)
{
    // At the top, apart from the panel's own entries below it.
    QMenu *menu = simulator.panelMenu().Menu();
    auto *remote = new QAction(QStringLiteral("リモート操作..."), menu);
    QAction *first = menu->actions().value(0);
    menu->insertAction(first, remote);
    menu->insertSeparator(first);
    QObject::connect(remote, &QAction::triggered, this, [this] { ShowDialog(); });
}

WebRemoteControl::~WebRemoteControl() = default;

WebRemoteService *WebRemoteControl::server(QString *why)
{
    if (!m_server) {
        m_server = WebRemoteModule::Create(m_run, [this] { return m_feed.State(); }, why);
        if (m_server)
            connect(&m_feed, &StateFeed::Changed, this, [this](const QString &state) { m_server->StateChanged(state); });
    }
    return m_server.get();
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
        if (m_server)
            m_server->Close();
        return {};
    }
    QString why;
    WebRemoteService *server = this->server(&why);
    if (!server)
        return why;
    if (server->IsListening() && server->Port() == s.port && s.address == m_settings.address && s.token == m_settings.token)
        return {};
    return server->Listen(s.address, s.port, s.token) ? QString() : server->ErrorString();
}

void WebRemoteControl::ShowDialog()
{
    QString unloaded;
    const WebRemoteService *server = this->server(&unloaded);
    if (!server) {
        m_dialogs.MsgBox(&m_simulator.panel(),
                         QStringLiteral("ブラウザーからの操作に使う部品を読み込めないため、リモート操作は使えません。\n") + unloaded,
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return;
    }
    WebRemoteDialog dialog(&m_simulator.panel(), m_settings, server->LanAddresses());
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
