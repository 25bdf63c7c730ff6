#pragma once
// A ticket plug-in (*.4SP): a UTF-8 JSON document that describes one ticket
// printer model — its information record, remarks and company names, and
// the ticket's layout in pixels. It is data only: nothing in it runs, names
// a program or a file. docs/ticket-plugins.md describes the format.
#include "platform/PluginBridge.h"
#include "preview/TicketBarcode.h"

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct TicketPlugin
{
    // Files larger than this are refused before they are read.
    static constexpr qsizetype MaxFileSize = 256 * 1024;

    enum class Face { Gothic, PGothic, Mincho };
    enum class Align { Left, Center, Right };

    struct Line
    {
        QPoint from, to;
        int width = 1;
        QColor color;
    };

    // How a text is printed: one line in a box, vertically centred,
    // condensed to the box's width when it is wider.
    struct Look
    {
        QRect box;
        Face face = Face::Gothic;
        int size = 12;  // pixels
        bool bold = false;
        Align align = Align::Left;
        QColor color;
    };

    struct Text
    {
        Look look;
        QString text;
    };

    // What a field prints: the drawing arguments.
    enum class Value { Date, Time, Route, Stop, Ticket, Row, Company };

    struct Field
    {
        Look look;
        Value value = Value::Ticket;
        QString format;  // date and time: yyyy yy MM M dd d, HH H mm m ss s
        int digits = 0;  // numbers: zero-filled to this width, 0 none
        QString prefix, suffix;
    };

    // One piece of what a barcode encodes.
    struct Part
    {
        enum class Kind { Route, Stop, Ticket, Text } kind = Kind::Text;
        int digits = 0;   // numbers: exactly this many digits
        QByteArray text;  // Kind::Text
    };

    struct Barcode
    {
        QRect box;
        TicketBarcode::Type type = TicketBarcode::Type::Code128;
        std::vector<Part> content;
        QColor color;
    };

    PlgInfo info;
    QString remarks;
    QStringList companies;
    QColor paper;
    std::vector<Line> lines;
    std::vector<Text> texts;
    std::vector<Field> fields;
    std::vector<Barcode> barcodes;

    // The plug-in the bytes describe; nothing when they are not one. Then
    // problems, when given, gets every problem found, each naming the member
    // it is about ("ticket.fields[0]: unknown member \"shadow\"").
    static std::optional<TicketPlugin> read(const QByteArray &bytes, QStringList *problems = nullptr);
};
