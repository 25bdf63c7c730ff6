#pragma once
// fernoa4 --send COMMAND [ARGS]...: one request to the running program's
// command channel, its answer printed on standard output. Needs no window
// system.
#include <QString>
#include <QStringList>

namespace SendCommand {

// How long the answer may take: a route set holds it for its lamp test,
// a step for a waited cue.
constexpr int AnswerTimeoutMs = 30000;

// Sends the words joined by spaces to the channel at socketPath and prints
// the answer: the status 0 for "ok...", 2 for "error: ..."; 1, with a
// message on standard error, when no program serves the channel or it
// does not answer in time.
int Send(const QStringList &words, const QString &socketPath, int timeoutMs = AnswerTimeoutMs);

}
