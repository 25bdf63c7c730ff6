// show_ticket PLUGIN.4SP OUT.png [SCALE]: prints one ticket of the plug-in
// (route 12, stop 3 "市民病院前", ticket 3, company 0, 2026/04/01 08:15:30)
// into a picture, enlarged SCALE times (1 when not given), for looking at.
#include "platform/Cp932.h"
#include "preview/TicketPlugins.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: show_ticket PLUGIN.4SP OUT.png [SCALE]\n");
        return 2;
    }
    TicketPlugins plugins;
    QString path = args[1];
    PlgInfo info;
    if (!plugins.NR4_GetPlgInfo(path, info)) {
        std::fprintf(stderr, "%s: not a usable plug-in\n", qPrintable(path));
        return 1;
    }
    QImage ticket(info.PreviewWidth, info.PreviewHeight, QImage::Format_RGB32);
    ticket.fill(Qt::white);
    QByteArray stop = Cp932::encodeLossy(QStringLiteral("市民病院前"));
    QByteArray date = "04-01-2026";
    plugins.NR4_DrawSeiriken(path, ticket, stop, date, "08:15:30", 12, 3, 3, 0);
    const int scale = args.size() > 3 ? std::max(1, args[3].toInt()) : 1;
    return ticket.scaled(ticket.size() * scale).save(args[2]) ? 0 : 1;
}
