// Printing a ticket: fields where the layout puts them, the flags that
// leave fields out, the field texts, and barcodes whose bars are zint's own
// rendering of the data they must carry.
#include "preview/TicketDrawing.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QtTest>
#include <memory>
#include <zint.h>

namespace {

// Each test describes a plug-in in JSON, lets the real reader turn it into a TicketPlugin, and
// then either draws it with print() or asks FieldText or BarcodeData for a single text. Pictures
// are judged by their dark pixels: inked() gives the box around them, and ticketRow() writes a row
// as hashes and dots to be compared with the row zintRow() makes. Width and Height serve both the
// layout and the picture print() makes, so layout coordinates are pixel coordinates.
constexpr int Width = 300, Height = 60;

// A base that tests change a member at a time: everything prints but barcodes, which plugin()
// turns on when the ticket has some. The limits, route 999 and stops 1 to 99, are those the range
// tests step over.
QJsonObject info(int barcodeRouteMode = 1)
{
    return {{"reserved", 0}, {"previewWidth", Width}, {"previewHeight", Height}, {"canPrintDate", 1},
            {"canPrintTime", 1}, {"canPrintRoute", 1}, {"canPrintStop", 1}, {"canPrintBarcode", 0},
            {"barcodeCount", 0}, {"routeMax", 999}, {"barcodeRouteMode", barcodeRouteMode}, {"stopRangeLow", 1},
            {"stopRangeHigh", 99}, {"companySwitch", 0}};
}

// Going through TicketPlugin::read keeps the fixtures to what a real file may hold. The info block
// is taken by value, so the barcode members set here do not reach the caller's copy.
TicketPlugin plugin(QJsonObject info, const QJsonObject &ticket, const QJsonArray &companies = {})
{
    // Flag and count are derived from the ticket, so a fixture cannot contradict itself: one
    // barcode in the list gives barcodeCount 1.
    if (ticket.contains(QLatin1String("barcodes"))) {
        info[QStringLiteral("canPrintBarcode")] = 1;
        info[QStringLiteral("barcodeCount")] = ticket[QStringLiteral("barcodes")].toArray().size();
    }
    const QJsonObject o{{"format", "fernoa-ticket-plugin"}, {"version", 1}, {"info", info},
                        {"companies", companies}, {"ticket", ticket}};
    QStringList why;
    auto p = TicketPlugin::read(QJsonDocument(o).toJson(), &why);
    // qFatal ends the whole run and prints the reader's reasons, so the dereference below is
    // reached only with a plug-in.
    if (!p)
        qFatal("fixture refused: %s", qPrintable(why.join(u'\n')));
    return *p;
}

// All fields are bold and 20 px high. A full-width character takes about 20 px across, so the five
// of the usual stop name want about 100 px.
QJsonObject field(const QString &value, QRect box, const QString &align = QStringLiteral("left"))
{
    return {{"value", value}, {"x", box.x()}, {"y", box.y()}, {"width", box.width()}, {"height", box.height()},
            {"size", 20}, {"bold", true}, {"align", align}};
}

// Route 12, ticket 5 and row 3 differ, so mixing them up shows in the result. The row is the
// stop's number: a "stop" field prints the name, while "stop" in a barcode's content prints this
// number. Company -1 means none chosen.
TicketDrawing::Values values()
{
    return {QStringLiteral("市民病院前"), QStringLiteral("04-01-2026"), QStringLiteral("08:05:09"), 12, 5, 3, -1};
}

QImage print(const TicketPlugin &p, const TicketDrawing::Values &v = values())
{
    QImage image(Width, Height, QImage::Format_RGB32);
    // Red has a grey value of 87, which counts as dark in inked() and ticketRow() alike. A spot
    // the paper does not cover is therefore taken for ink and fails the test.
    image.fill(Qt::red);
    QPainter painter(&image);
    TicketDrawing::Draw(p, painter, v);
    return image;
}

// The box around every pixel darker than the paper.
QRect inked(const QImage &image)
{
    // Starts null, and uniting a null rectangle with a pixel gives that pixel. With no dark pixel
    // it stays empty, which the tests read as nothing printed.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                r |= QRect(x, y, 1, 1);
    return r;
}

// zint's own picture of the data: one row of modules, `module` pixels each.
QString zintRow(int symbology, const QByteArray &data, int module)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> s(ZBarcode_Create(), ZBarcode_Delete);
    s->symbology = symbology;
    // Without the readable text under the bars, the picture holds bars alone.
    s->show_hrt = 0;
    // zint draws a module 2 px wide at scale 1, so 1 px needs 0.5 and 4 px needs 2.
    s->scale = float(module) / 2;
    // Codes below ZINT_ERROR are warnings, and with them the picture is still made.
    if (ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 0) >= ZINT_ERROR)
        qFatal("zint refused the data");
    // The bitmap has three bytes a pixel and is black and white here, so the first byte of each
    // pixel tells bar from gap. Only the top row is read, as the bars are the same all the way
    // down.
    QString row;
    for (int x = 0; x < s->bitmap_width; ++x)
        row += s->bitmap[3 * x] < 128 ? QLatin1Char('#') : QLatin1Char('.');
    return row;
}

// Uses the same two characters as zintRow(), so the strings compare directly and a failure prints
// both patterns. The range asked for must lie inside the image.
QString ticketRow(const QImage &image, int y, int left, int width)
{
    QString row;
    for (int x = left; x < left + width; ++x)
        row += qGray(image.pixel(x, y)) < 128 ? QLatin1Char('#') : QLatin1Char('.');
    return row;
}

}

class tst_TicketDrawing : public QObject
{
    Q_OBJECT
private slots:
    void paperCoversTheTicket();
    void fieldWhereTheLayoutPutsIt_data();
    void fieldWhereTheLayoutPutsIt();
    void longNameCondensedIntoItsBox();
    void flagsLeaveFieldsOut_data();
    void flagsLeaveFieldsOut();
    void fieldTexts_data();
    void fieldTexts();
    void barcodeIsZintsRendering_data();
    void barcodeIsZintsRendering();
    void barcodeData_data();
    void barcodeData();
    void noBarcodeOutsideTheModelsRange();
    void quietZonesArePaper();
    void boldHasMoreInkAtEverySize_data();
    void boldHasMoreInkAtEverySize();
    void longNameCutWhereItsBoxEnds();
};

void tst_TicketDrawing::paperCoversTheTicket()
{
    // The paper is a little off white, so a ticket left plain white fails as well as one with red
    // remaining at an edge.
    const QImage image = print(plugin(info(), {{"paper", "#fffdf4"}}));
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            QCOMPARE(image.pixelColor(x, y), QColor(0xff, 0xfd, 0xf4));
}

void tst_TicketDrawing::fieldWhereTheLayoutPutsIt_data()
{
    QTest::addColumn<QString>("align");
    QTest::addColumn<QRect>("box");
    QTest::newRow("left") << "left" << QRect(20, 10, 120, 40);
    QTest::newRow("center") << "center" << QRect(20, 10, 120, 40);
    QTest::newRow("right") << "right" << QRect(20, 10, 120, 40);
    // Another origin and size, so that a position which ignores the box's own corner cannot pass.
    QTest::newRow("right, lower box") << "right" << QRect(60, 30, 130, 28);
}

void tst_TicketDrawing::fieldWhereTheLayoutPutsIt()
{
    QFETCH(QString, align);
    QFETCH(QRect, box);
    const QJsonObject ticket{{"fields", QJsonArray{field(QStringLiteral("ticket"), box, align)}}};
    const QRect ink = inked(print(plugin(info(), ticket)));
    QVERIFY(!ink.isEmpty());
    QVERIFY2(box.contains(ink), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    // "5" at 20 px: narrower than its box, centred vertically.
    QVERIFY(ink.width() < box.width() / 2);
    // The 3 px here and below leave room for the blank margin a glyph carries and for rounding.
    QVERIFY(qAbs(ink.center().y() - box.center().y()) <= 3);
    if (align == QLatin1String("left"))
        QVERIFY(ink.left() - box.left() <= 3);
    else if (align == QLatin1String("right"))
        QVERIFY(box.right() - ink.right() <= 3);
    else
        QVERIFY(qAbs(ink.center().x() - box.center().x()) <= 3);
}

void tst_TicketDrawing::longNameCondensedIntoItsBox()
{
    const QRect box(10, 10, 60, 30);
    const QJsonObject ticket{{"fields", QJsonArray{field(QStringLiteral("stop"), box)}}};
    TicketDrawing::Values v = values();
    // Eleven characters of 20 px want 220 px and the box has 60, so they are condensed to about
    // 0.27, just above the limit of a quarter. The whole name still fits.
    v.stopName = QStringLiteral("県立総合運動公園北口前");
    const QRect ink = inked(print(plugin(info(), ticket), v));
    QVERIFY(box.contains(ink));
    // More than 48 of the 60 px must be used, so a name shrunk too far or cut short fails.
    QVERIFY(ink.width() > box.width() * 8 / 10);
}

void tst_TicketDrawing::flagsLeaveFieldsOut_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("setting");
    QTest::addColumn<bool>("printed");
    for (const auto &[flag, value] : {std::pair{"canPrintDate", "date"}, std::pair{"canPrintTime", "time"},
                                      std::pair{"canPrintRoute", "route"}, std::pair{"canPrintStop", "stop"}}) {
        // Only exactly 1 prints. The values 2 and -1 catch a flag that is read as true when it is
        // not zero.
        for (int setting : {1, 0, 2, -1})
            QTest::addRow("%s %d", flag, setting) << flag << value << setting << (setting == 1);
    }
}

void tst_TicketDrawing::flagsLeaveFieldsOut()
{
    QFETCH(QString, flag);
    QFETCH(QString, value);
    QFETCH(int, setting);
    QFETCH(bool, printed);
    QJsonObject i = info();
    i[flag] = setting;
    // The box is wide enough for the longest of the four texts, so a blank picture can only come
    // from the flag.
    const QJsonObject ticket{{"fields", QJsonArray{field(value, QRect(5, 5, 190, 50))}}};
    QCOMPARE(!inked(print(plugin(i, ticket))).isEmpty(), printed);
}

void tst_TicketDrawing::fieldTexts_data()
{
    QTest::addColumn<QJsonObject>("extra");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("company");
    QTest::addColumn<QString>("expected");
    const QString mdy = QStringLiteral("04-01-2026"), ymd = QStringLiteral("2026/04/01");
    QTest::newRow("date from m-d-y") << QJsonObject{{"format", "yyyy年M月d日"}} << "date" << mdy << -1 << "2026年4月1日";
    QTest::newRow("date from y/m/d") << QJsonObject{{"format", "yyyy年M月d日"}} << "date" << ymd << -1 << "2026年4月1日";
    QTest::newRow("date default") << QJsonObject{} << "date" << mdy << -1 << "2026/04/01";
    QTest::newRow("date short") << QJsonObject{{"format", "yy.MM.dd"}} << "date" << ymd << -1 << "26.04.01";
    // A date in neither order is printed as it came, so the ticket does not lose it.
    QTest::newRow("date unreadable as given") << QJsonObject{} << "date" << "明日" << -1 << "明日";
    QTest::newRow("time default") << QJsonObject{} << "time" << mdy << -1 << "08:05";
    QTest::newRow("time long") << QJsonObject{{"format", "H時m分s秒"}} << "time" << mdy << -1 << "8時5分9秒";
    QTest::newRow("route") << QJsonObject{{"prefix", "系統 "}} << "route" << mdy << -1 << "系統 12";
    QTest::newRow("route zero filled") << QJsonObject{{"digits", 4}} << "route" << mdy << -1 << "0012";
    QTest::newRow("ticket with suffix") << QJsonObject{{"suffix", "番"}} << "ticket" << mdy << -1 << "5番";
    // The row is 3, padded with zeros to two digits.
    QTest::newRow("row") << QJsonObject{{"digits", 2}} << "row" << mdy << -1 << "03";
    QTest::newRow("stop") << QJsonObject{{"suffix", " 乗車"}} << "stop" << mdy << -1 << "市民病院前 乗車";
    // Companies count from 0, so 1 picks the second name. Both -1 and 5, which lies past the list
    // of two, fall back to the first.
    QTest::newRow("company none chosen") << QJsonObject{} << "company" << mdy << -1 << "みなと交通";
    QTest::newRow("company 1") << QJsonObject{} << "company" << mdy << 1 << "さくら観光バス";
    QTest::newRow("company past the list") << QJsonObject{} << "company" << mdy << 5 << "みなと交通";
}

void tst_TicketDrawing::fieldTexts()
{
    QFETCH(QJsonObject, extra);
    QFETCH(QString, value);
    QFETCH(QString, date);
    QFETCH(int, company);
    QFETCH(QString, expected);
    QJsonObject f = field(value, QRect(0, 0, 100, 30));
    // Adds the row's members to the base field, or replaces those of the same name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        f[it.key()] = it.value();
    const TicketPlugin p = plugin(info(), {{"fields", QJsonArray{f}}}, QJsonArray{"みなと交通", "さくら観光バス"});
    TicketDrawing::Values v = values();
    v.date = date;
    v.company = int16_t(company);
    QCOMPARE(TicketDrawing::FieldText(p, p.fields[0], v), expected);
}

void tst_TicketDrawing::barcodeIsZintsRendering_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("symbology");
    QTest::addColumn<int>("width");
    // The nine digits get a leading zero to make pairs. Ten digits of 9 modules with 9 for start
    // and stop make 99 modules, so 200 px hold modules of 2 px and 120 px modules of 1 px.
    QTest::newRow("itf, 2 px modules") << "itf" << BARCODE_C25INTER << 200;
    QTest::newRow("itf, 1 px modules") << "itf" << BARCODE_C25INTER << 120;
    QTest::newRow("code39") << "code39" << BARCODE_CODE39 << 196;
    QTest::newRow("code128, 2 px modules") << "code128" << BARCODE_CODE128 << 190;
    QTest::newRow("code128, 1 px modules") << "code128" << BARCODE_CODE128 << 120;
}

void tst_TicketDrawing::barcodeIsZintsRendering()
{
    QFETCH(QString, type);
    QFETCH(int, symbology);
    QFETCH(int, width);
    const QJsonArray content{QJsonObject{{"value", "route"}, {"digits", 3}}, QJsonObject{{"value", "stop"}, {"digits", 3}},
                             QJsonObject{{"value", "ticket"}, {"digits", 3}}};
    const QRect box(40, 20, width, 30);
    const QJsonObject barcode{{"type", type}, {"x", box.x()}, {"y", box.y()}, {"width", box.width()},
                              {"height", box.height()}, {"content", content}};
    const QImage image = print(plugin(info(), {{"barcodes", QJsonArray{barcode}}}));

    // Route 12, stop (row) 3, ticket 5.
    const int module = width / int(zintRow(symbology, "012003005", 1).size());
    // At 1 px a module the length of zint's row is the module count. The division rounds down, so
    // the bars stay within the box; 0 would mean the box is too narrow for the data.
    QVERIFY(module >= 1);
    const QString expected = zintRow(symbology, "012003005", module);
    // The spare pixels are split between both sides: 198 px of bars in a box of 200 at x 40 start
    // at 41.
    const int left = box.x() + (box.width() - int(expected.size())) / 2;
    // The first and last rows of the box are read as well, so the bars must fill its full height.
    for (int y : {box.top(), box.center().y(), box.bottom()})
        QCOMPARE(ticketRow(image, y, left, int(expected.size())), expected);
    // Nothing beside or above the bars.
    QCOMPARE(ticketRow(image, box.center().y(), 0, left), QString(left, QLatin1Char('.')));
    // The rows just outside the box, 19 and 50, must be blank across the whole ticket.
    QCOMPARE(ticketRow(image, box.top() - 1, 0, Width), QString(Width, QLatin1Char('.')));
    QCOMPARE(ticketRow(image, box.bottom() + 1, 0, Width), QString(Width, QLatin1Char('.')));
}

void tst_TicketDrawing::barcodeData_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("route");
    QTest::addColumn<QByteArray>("expected");
    // In mode 1 the route goes in as it is, padded to four digits. The dashes are text parts that
    // keep route, stop and ticket apart in the result.
    QTest::newRow("serial") << 1 << 12 << QByteArray("0012-003-005");
    QTest::newRow("serial, one digit") << 1 << 7 << QByteArray("0007-003-005");
    // In round-trip mode the route becomes a line number followed by a direction digit. Odd 13
    // gives (13 + 1) / 2 = 7 and 0, so 70; even 12 gives 12 / 2 = 6 and 1, so 61. Mode 0 counts
    // the same way: route 1 gives 10.
    QTest::newRow("round trip, outbound") << 2 << 13 << QByteArray("0070-003-005");
    QTest::newRow("round trip, return") << 2 << 12 << QByteArray("0061-003-005");
    QTest::newRow("round trip, mode 0") << 0 << 1 << QByteArray("0010-003-005");
    // A route outside 1 to routeMax gives no data at all, so no barcode with a wrong number can be
    // printed.
    QTest::newRow("route 0") << 1 << 0 << QByteArray();
    QTest::newRow("route beyond routeMax") << 1 << 1000 << QByteArray();
}

void tst_TicketDrawing::barcodeData()
{
    QFETCH(int, mode);
    QFETCH(int, route);
    QFETCH(QByteArray, expected);
    const QJsonArray content{QJsonObject{{"value", "route"}, {"digits", 4}}, QJsonObject{{"value", "text"}, {"text", "-"}},
                             QJsonObject{{"value", "stop"}, {"digits", 3}}, QJsonObject{{"value", "text"}, {"text", "-"}},
                             QJsonObject{{"value", "ticket"}, {"digits", 3}}};
    const QJsonObject barcode{{"type", "code128"}, {"x", 40}, {"y", 0}, {"width", 200}, {"height", 20}, {"content", content}};
    const TicketPlugin p = plugin(info(mode), {{"barcodes", QJsonArray{barcode}}});
    TicketDrawing::Values v = values();
    v.route = route;
    QCOMPARE(TicketDrawing::BarcodeData(p, p.barcodes[0], v), expected);
}

void tst_TicketDrawing::noBarcodeOutsideTheModelsRange()
{
    const QJsonArray content{QJsonObject{{"value", "stop"}, {"digits", 3}}};
    const QJsonObject barcode{{"type", "itf"}, {"x", 50}, {"y", 0}, {"width", 200}, {"height", 20}, {"content", content}};
    const TicketPlugin p = plugin(info(), {{"barcodes", QJsonArray{barcode}}});
    TicketDrawing::Values v = values();
    v.row = 99;
    // The limit itself still prints. This also proves that the layout shows a barcode, without
    // which the two blank results below would mean nothing.
    QVERIFY(!inked(print(p, v)).isEmpty());
    v.row = 100;  // beyond stopRangeHigh
    QVERIFY(inked(print(p, v)).isEmpty());
    v.row = 0;  // below stopRangeLow
    QVERIFY(inked(print(p, v)).isEmpty());
}

void tst_TicketDrawing::quietZonesArePaper()
{
    // Lines of the layout crossing the barcode's box and the quiet zones
    // beside its bars: the bars are zint's, the quiet zones paper.
    const QJsonArray content{QJsonObject{{"value", "stop"}, {"digits", 4}}};
    const QRect box(60, 20, 180, 30);
    const QJsonObject barcode{{"type", "itf"}, {"x", box.x()}, {"y", box.y()}, {"width", box.width()},
                              {"height", box.height()}, {"content", content}};
    // The lines run the full width at the three heights read below, so each crosses both the bars
    // and the paper beside them.
    QJsonArray lines;
    for (int y : {box.top(), box.center().y(), box.bottom()})
        lines.append(QJsonObject{{"x1", 0}, {"y1", y}, {"x2", Width}, {"y2", y}});
    const QImage image = print(plugin(info(), {{"paper", "#fffdf4"}, {"lines", lines}, {"barcodes", QJsonArray{barcode}}}));
    // 45 modules of 4 px are 180 px, exactly the box's width. The bars start at the box's left
    // edge, 60, and both quiet zones lie wholly outside the box.
    const QString bars = zintRow(BARCODE_C25INTER, "0003", 4);  // 45 modules of 4 px
    const int left = box.x() + (box.width() - int(bars.size())) / 2;
    // Ten modules of 4 px on each side: columns 20 to 59 and 240 to 279.
    const int quiet = 10 * 4;
    for (int y : {box.top(), box.center().y(), box.bottom()}) {
        QCOMPARE(ticketRow(image, y, left - quiet, quiet), QString(quiet, QLatin1Char('.')));
        QCOMPARE(ticketRow(image, y, left, int(bars.size())), bars);
        QCOMPARE(ticketRow(image, y, left + int(bars.size()), quiet), QString(quiet, QLatin1Char('.')));
        // A dot stands for any light colour, so the pixel beside the bars is also compared with
        // the paper's exact colour.
        QCOMPARE(image.pixelColor(left - 1, y), QColor(0xff, 0xfd, 0xf4));
        // The lines go on beyond the quiet zones.
        QCOMPARE(ticketRow(image, y, left - quiet - 4, 4), QStringLiteral("####"));
        QCOMPARE(ticketRow(image, y, left + int(bars.size()) + quiet, 4), QStringLiteral("####"));
    }
}

void tst_TicketDrawing::boldHasMoreInkAtEverySize_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("size");
    for (const char *face : {"gothic", "pgothic", "mincho"})
        for (int size : {12, 40, 63, 64, 80, 150})
            QTest::addRow("%s %d px", face, size) << face << size;
}

void tst_TicketDrawing::boldHasMoreInkAtEverySize()
{
    QFETCH(QString, face);
    QFETCH(int, size);
    // The IPA faces have no bold of their own.
    auto ink = [&](bool bold) {
        QJsonObject text{{"text", "整理券"}, {"x", 0}, {"y", 0}, {"width", Width}, {"height", Height},
                         {"size", size}, {"face", face}, {"bold", bold}};
        QJsonObject i = info();
        // The ticket grows with the letters, 300 px high for a size of 150, and the text's box
        // with it, so large glyphs are not cut. As print() has a fixed height, this test draws for
        // itself.
        i[QStringLiteral("previewHeight")] = std::max(Height, size * 2);
        text[QStringLiteral("height")] = i[QStringLiteral("previewHeight")];
        const TicketPlugin p = plugin(i, {{"texts", QJsonArray{text}}});
        QImage image(Width, i[QStringLiteral("previewHeight")].toInt(), QImage::Format_RGB32);
        QPainter painter(&image);
        TicketDrawing::Draw(p, painter, values());
        painter.end();
        // Adds up darkness, black counting 255 and white 0, so the grey edges of smoothed letters
        // weigh in by their share.
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += 255 - qGray(image.pixel(x, y));
        return sum;
    };
    const qint64 plain = ink(false), bold = ink(true);
    // Were the plain text missing, any bold ink at all would pass the comparison below, which asks
    // for more than 1.3 times the plain ink.
    QVERIFY(plain > 0);
    // The toolkit's own emboldening gives about 1.6 times the ink.
    QVERIFY2(bold > plain * 13 / 10, qPrintable(QStringLiteral("plain %1, bold %2").arg(plain).arg(bold)));
}

void tst_TicketDrawing::longNameCutWhereItsBoxEnds()
{
    // Condensed to a quarter at most: a name of 32,000 characters prints
    // what its first characters print, its box filled to the end.
    const QRect box(10, 10, 98, 30);
    const QJsonObject ticket{{"fields", QJsonArray{field(QStringLiteral("stop"), box)}}};
    const TicketPlugin p = plugin(info(), ticket);
    TicketDrawing::Values v = values();
    // Eleven characters 2910 times make 32,010.
    v.stopName = QStringLiteral("県立総合運動公園北口前").repeated(2910);
    const QImage longName = print(p, v);
    // Condensed to a quarter, a character takes 5 px, so the box of 98 px shows 19 whole ones and
    // part of the next. Thirty would take 150 px, and whatever follows cannot change the picture.
    v.stopName = v.stopName.left(30);  // 600 px at 20 px a character, more than four boxes
    QCOMPARE(longName, print(p, v));
    const QRect ink = inked(longName);
    QVERIFY(box.contains(ink));
    // The name must be cut within a character: stopping after the 19 whole ones would end at
    // column 104, short of the 106 asked for here.
    QVERIFY(ink.right() >= box.right() - 1);
}

// Drawing text needs the fonts of a GUI application, which this main sets up.
QTEST_MAIN(tst_TicketDrawing)
#include "tst_TicketDrawing.moc"
