#pragma once
// One running program per settings file. The first start serves the
// command channel at a socket named from its settings file's path; a later
// start with the same settings file finds it there, asks it to "raise" its
// windows and ends without touching a file, so no two runs save over each
// other's settings.
#include "remote/CommandChannel.h"

#include <QString>

class OneInstance
{
public:
    // How long a later start waits for the first one's answer: the first
    // may be starting itself, or busy in a dialog's loop.
    static constexpr int AnswerTimeoutMs = 10000;

    // The channel's socket for a settings file: in the given folder (the
    // user's runtime folder), "fernoa4-" and 32 hex digits of the SHA-256 of
    // the file's full path with the links of its folder resolved, so that
    // two ways to one folder meet and a long path fits a socket's name.
    static QString SocketPath(const QString &settingsFile, const QString &runtimeFolder);

    explicit OneInstance(QString socketPath, int answerTimeoutMs = AnswerTimeoutMs);

    enum class Start {
        First,      // this run serves the channel
        Raised,     // another run has the settings file and raised its windows
        Busy,       // another run has the settings file but did not answer
        Unguarded,  // no channel could be served (ErrorString() tells why)
    };
    // Finds the run that has the settings file, or becomes it. A socket
    // that nobody answers on, left by a run that was killed or crashed, is
    // removed and served anew.
    Start Claim();

    QString ErrorString() const { return m_error; }
    // Where this run's commands are set, once it is the first.
    CommandChannel &Channel() { return m_channel; }

private:
    QString m_socketPath;
    int m_answerTimeoutMs;
    QString m_error;
    CommandChannel m_channel;
};
