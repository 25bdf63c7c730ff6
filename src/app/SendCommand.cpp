#include "app/SendCommand.h"

#include "remote/CommandChannel.h"

#include <QCoreApplication>
#include <cstdio>

namespace SendCommand {

namespace {

int failed(const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(why));
    return 1;
}

// The answer's text on standard output without its "ok " (nothing for a
// bare "ok"); anything else, an "error: ..." answer, on standard error.
int answered(const QString &line)
{
    if (line == u"ok")
        return 0;
    if (line.startsWith(QStringLiteral("ok "))) {
        std::printf("%s\n", line.mid(3).toUtf8().constData());
        std::fflush(stdout);
        return 0;
    }
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    return 2;
}

} // namespace

int Send(const QStringList &words, const QString &socketPath, int timeoutMs)
{
    const QString request = words.join(u' ');
    // A line break would end the request early and start another.
    if (request.contains(u'\n'))
        return answered(QStringLiteral("error: the request holds a control character"));
    // Local refusals go through answered, so they end with 2 like the program's own.
    if (request.trimmed().isEmpty())
        return answered(QStringLiteral("error: no command"));
    const CommandChannel::Answer answer = CommandChannel::Ask(socketPath, request, timeoutMs);
    switch (answer.reply) {
    case CommandChannel::Reply::Answered:
        return answered(answer.line);
    case CommandChannel::Reply::NoServer:
        return failed(QStringLiteral("no program runs with these settings"));
    case CommandChannel::Reply::NoAnswer:
        break;
    }
    return failed(QStringLiteral("the running program does not answer"));
}

}
