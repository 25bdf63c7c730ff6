#pragma once
// The support library's bridge to ticket plug-ins (*.4SP): the plug-in's
// description, its remarks, its company names and the drawing of one
// numbered ticket. Texts of the ticket cross as code page 932 bytes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QPaintDevice;
class QPlainTextEdit;

// The plug-in information record: fourteen 32-bit integers. For the flags
// exactly 1 means yes; CompanySwitch means yes from 1 upward.
struct PlgInfo
{
    int32_t Reserved = 0;
    int32_t PreviewWidth = 0;
    int32_t PreviewHeight = 0;
    int32_t CanPrintDate = 0;
    int32_t CanPrintTime = 0;
    int32_t CanPrintRoute = 0;
    int32_t CanPrintStop = 0;
    int32_t CanPrintBarcode = 0;
    int32_t BarcodeCount = 0;
    int32_t RouteMax = 0;
    int32_t BarcodeRouteMode = 0;  // 1 serial numbering, else route number plus a round-trip flag
    int32_t StopRangeLow = 0;
    int32_t StopRangeHigh = 0;
    int32_t CompanySwitch = 0;

    bool operator==(const PlgInfo &) const = default;
};
static_assert(sizeof(PlgInfo) == 56);

class PluginBridge
{
public:
    virtual ~PluginBridge() = default;

    // Nonzero when the file is a usable plug-in; the record is then filled.
    virtual int32_t NR4_GetPlgInfo(QString &path, PlgInfo &info) = 0;

    // Writes the plug-in's remarks into the box.
    virtual void NR4_SetPlgComment(QString &path, QPlainTextEdit *box) = 0;

    // Why the file at path is no usable plug-in, each problem found as a
    // line of text; empty when it is one.
    virtual QStringList Problems(const QString &path) = 0;

    // Adds the plug-in's company names to the list.
    virtual void NR4_SetCorpAddList(QString &path, QComboBox *list) = 0;

    // Draws the ticket of one stop into dc. stopName and date are buffers
    // the drawing may rewrite; date is mm-dd-yyyy or yyyy/mm/dd, time
    // hh:mm:ss; company counts from 0, -1 for none.
    virtual void NR4_DrawSeiriken(const QString &path, QPaintDevice &dc, QByteArray &stopName, QByteArray &date,
                                  const QByteArray &time, int32_t route, int16_t ticketNo, int16_t row,
                                  int16_t company) = 0;
};
