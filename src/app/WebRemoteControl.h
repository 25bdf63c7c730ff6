#pragma once
// The browser remote of one run: served at start when its settings say so
// (and its token made then, at first use), and set from the dialog
// "リモート操作..." on the panel's menu, which saves and applies them. Its
// server lives in a module loaded at the first of those (WebRemoteModule).
#include "remote/WebRemoteService.h"
#include "remote/WebRemoteSettings.h"

#include <QObject>
#include <memory>

class Dialogs;
class Simulator;
class StateFeed;

class WebRemoteControl : public QObject
{
    Q_OBJECT
public:
    WebRemoteControl(Simulator &simulator, Dialogs &dialogs, WebRemoteService::Run run, StateFeed &feed);
    ~WebRemoteControl() override;

    // Serves what the settings file says; says on standard error why not
    // when it cannot.
    void Start();
    void ShowDialog();

private:
    // The server, its module loaded at the first call; null when the module
    // cannot be loaded, and then *why tells why.
    WebRemoteService *server(QString *why);
    // Serves as s says, or closes; the reason when it cannot, else empty.
    QString apply(const WebRemoteSettings &s);
    // Keeps the settings; the file, which holds the token, is then readable
    // by its owner only. Throws RunTimeError when it cannot be written.
    void save();

    Simulator &m_simulator;
    Dialogs &m_dialogs;
    WebRemoteService::Run m_run;
    StateFeed &m_feed;
    std::unique_ptr<WebRemoteService> m_server;
    WebRemoteSettings m_settings;
};
