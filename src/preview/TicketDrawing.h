#pragma once
// Prints one numbered ticket of a plug-in: the paper, the lines, the fixed
// texts, the fields and the barcodes with their quiet zones, in this order.
#include "preview/TicketPlugin.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class QPainter;

namespace TicketDrawing {

// What one ticket carries: the drawing arguments, texts decoded.
struct Values
{
    QString stopName;
    QString date;  // mm-dd-yyyy or yyyy/mm/dd
    QString time;  // hh:mm:ss
    int32_t route = 0;
    int16_t ticketNo = 0;
    int16_t row = 0;
    int16_t company = -1;
};

void Draw(const TicketPlugin &plugin, QPainter &p, const Values &v);

// The text a field prints.
QString FieldText(const TicketPlugin &plugin, const TicketPlugin::Field &f, const Values &v);

// The data a barcode carries; empty when the model cannot encode this stop
// (the route beyond RouteMax, the stop outside the stop range).
QByteArray BarcodeData(const TicketPlugin &plugin, const TicketPlugin::Barcode &b, const Values &v);

}
