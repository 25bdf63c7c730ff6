#pragma once
// The browser remote of one run: served at start when its settings say so
// (and its token made then, at first use), and set from the dialog
// "リモート操作..." on the panel's menu, which saves and applies them.
#include "remote/WebRemote.h"
#include "remote/WebRemoteSettings.h"

#include <QObject>

class Dialogs;
class Simulator;

class WebRemoteControl : public QObject
{
    Q_OBJECT
public:
    WebRemoteControl(Simulator &simulator, Dialogs &dialogs, WebRemote::Run run, StateFeed &feed);

    // Serves what the settings file says; says on standard error why not
    // when it cannot.
    void Start();
    void ShowDialog();

    WebRemote &Server() { return m_server; }

private:
    // Serves as s says, or closes; the reason when it cannot, else empty.
    QString apply(const WebRemoteSettings &s);
    // Keeps the settings; the file, which holds the token, is then readable
    // by its owner only. Throws RunTimeError when it cannot be written.
    void save();

    Simulator &m_simulator;
    Dialogs &m_dialogs;
    WebRemote m_server;
    WebRemoteSettings m_settings;
};
