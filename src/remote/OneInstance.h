#pragma once
// One running program per settings file. The first start holds a lock
// file beside the socket for as long as it runs and serves the command
// channel at a socket named from its settings file's path; a later start
// with the same settings file finds it there, asks it to "raise" its
// windows and ends without touching a file, so no two runs save over each
// other's settings. The lock keeps that so when the channel cannot be
// served (something that is no socket at its name): a later start is then
// refused, not let run beside the first.
#include "remote/CommandChannel.h"

#include <QLockFile>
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
        Unguarded,  // this run holds the lock, but no channel could be served
                    // (ErrorString() tells why): later starts are refused
        Refused,    // this run may not start (ErrorString() tells why): another
                    // holds the lock but serves no channel, or neither the
                    // lock nor the channel could be set up
    };
    // Finds the run that has the settings file, or becomes it. A socket
    // that nobody answers on and a lock whose process has gone, left by a
    // run that was killed or crashed, are removed and taken anew.
    Start Claim();

    QString ErrorString() const { return m_error; }
    // Where this run's commands are set, once it is the first.
    CommandChannel &Channel() { return m_channel; }

private:
    QString m_socketPath;
    int m_answerTimeoutMs;
    QString m_error;
    QLockFile m_lock;
    CommandChannel m_channel;
};
