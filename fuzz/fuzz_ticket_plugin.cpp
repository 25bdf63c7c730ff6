// Any bytes given to the ticket plug-in reader are either refused or read
// as a plug-in whose whole layout, barcodes with their quiet zones, lies
// inside its ticket, and that plug-in prints a ticket without fault.
#include "FuzzCheck.h"

#include "preview/TicketDrawing.h"
#include "preview/TicketPlugin.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto p = TicketPlugin::read(bytes);
    if (!p)
        return 0;
    const QRect ticket(0, 0, p->info.PreviewWidth, p->info.PreviewHeight);
    check(ticket.width() >= 16 && ticket.width() <= 1000 && ticket.height() >= 16 && ticket.height() <= 1000);
    for (const auto &t : p->texts)
        check(ticket.contains(t.look.box));
    for (const auto &f : p->fields)
        check(ticket.contains(f.look.box));
    for (const auto &b : p->barcodes)
        check(ticket.contains(b.box));
    for (const auto &l : p->lines)
        check(QRect(0, 0, ticket.width() + 1, ticket.height() + 1).contains(l.from) && QRect(0, 0, ticket.width() + 1, ticket.height() + 1).contains(l.to));
    if (p->info.CanPrintBarcode == 1)
        check(p->info.BarcodeCount == int(p->barcodes.size()));

    const TicketDrawing::Values v{QStringLiteral("市民病院前"), QStringLiteral("04-01-2026"),
                                  QStringLiteral("08:15:30"), 12, 3, 3, 0};
    // Every barcode printed has its quiet zones inside the ticket.
    for (const auto &b : p->barcodes)
        if (const auto symbol = TicketBarcode::encode(b.type, TicketDrawing::BarcodeData(*p, b, v)))
            check(ticket.contains(TicketBarcode::place(*symbol, b.box).withQuietZones));

    QImage image(ticket.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    TicketDrawing::Draw(*p, painter, v);
    return 0;
}
