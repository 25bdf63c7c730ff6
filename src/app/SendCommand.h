#pragma once
// fernoa4 --send COMMAND [ARGS]...: one request to the running program's
// command channel, the text of its answer printed on standard output
// without the channel's "ok " (so that `fernoa4 --send state | jq .`
// works), an error on standard error. Needs no window system.
#include <QString>
#include <QStringList>

namespace SendCommand {

// How long the answer may take: a route set holds it for its lamp test,
// a step for a waited cue.
constexpr int AnswerTimeoutMs = 30000;

// Sends the words joined by spaces to the channel at socketPath and prints
// the answer: the status 0 for "ok..." (its text after "ok " on standard
// output, nothing for "ok"), 2 for "error: ..." (the line on standard
// error); 1, with a message on standard error, when no program serves the
// channel or it does not answer in time.
int Send(const QStringList &words, const QString &socketPath, int timeoutMs = AnswerTimeoutMs);

}
