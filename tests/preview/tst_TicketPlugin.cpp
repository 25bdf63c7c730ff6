// The ticket plug-in reader: the sample plug-ins read field by field, and
// files that are not usable plug-ins refused, each for its own reason, every
// problem of a file named once with its member.
#include "PluginFixtures.h"
#include "preview/TicketPlugin.h"

#include <QtTest>

using namespace PluginFixtures;

class tst_TicketPlugin : public QObject
{
    Q_OBJECT
private slots:
    void plainSample();
    void barcodeSample();
    void defaultsOfOptionalMembers();
    void refused_data();
    void refused();
    void everyProblemNamed();
    void itemLimits_data();
    void itemLimits();
    void notJsonRefused_data();
    void notJsonRefused();
    void everyCutOfASampleRefused();
    void flagsKeepAnyValue();
    void documentedExampleIsThePlainSample();
};

void tst_TicketPlugin::plainSample()
{
    const auto p = TicketPlugin::read(sampleBytes(QStringLiteral("plain")));
    // QVERIFY leaves the test function when it fails, so the lines below never look into an empty
    // result.
    QVERIFY(p);
    // The members not set below keep the values a new PlgInfo starts with, and the record is then
    // compared as a whole.
    PlgInfo expected;
    expected.PreviewWidth = 220;
    expected.PreviewHeight = 110;
    expected.CanPrintDate = 1;
    expected.CanPrintRoute = 1;
    expected.CanPrintStop = 1;
    QCOMPARE(p->info, expected);
    QVERIFY(p->companies.isEmpty());
    QVERIFY(p->barcodes.empty());
    // The count comes first because a mismatch ends the test here, before fields[3] is reached in
    // a shorter list.
    QCOMPARE(p->fields.size(), size_t(4));
    QCOMPARE(p->fields[0].value, TicketPlugin::Value::Ticket);
    QCOMPARE(p->fields[0].look.box, QRect(8, 24, 90, 62));
    QCOMPARE(p->fields[0].look.align, TicketPlugin::Align::Center);
    QVERIFY(p->fields[0].look.bold);
    QCOMPARE(p->fields[2].look.face, TicketPlugin::Face::Mincho);
    // The Japanese letters inside the format show that text is decoded as UTF-8 and not byte by
    // byte.
    QCOMPARE(p->fields[3].format, QStringLiteral("yyyy年M月d日"));
    QCOMPARE(p->paper, QColor(0xff, 0xfd, 0xf4));
    // Only the beginning is compared, up to and including the first line break, so the rest of the
    // remarks may be reworded without touching this test.
    QVERIFY(p->remarks.startsWith(QStringLiteral("標準型の整理券発行機です。\n")));
}

void tst_TicketPlugin::barcodeSample()
{
    const auto p = TicketPlugin::read(sampleBytes(QStringLiteral("two-barcodes")));
    QVERIFY(p);
    QCOMPARE(p->info.CanPrintBarcode, 1);
    // This number has to agree with the length of the barcode list checked below; the row "barcode
    // count wrong" shows that a file where they differ is refused.
    QCOMPARE(p->info.BarcodeCount, 2);
    QCOMPARE(p->info.BarcodeRouteMode, 2);
    QCOMPARE(p->info.CompanySwitch, 2);
    QCOMPARE(p->companies, QStringList({QStringLiteral("みなと交通"), QStringLiteral("さくら観光バス")}));
    QCOMPARE(p->barcodes.size(), size_t(2));
    QCOMPARE(p->barcodes[0].type, TicketBarcode::Type::Itf);
    QCOMPARE(p->barcodes[1].type, TicketBarcode::Type::Code128);
    // The content of a barcode is a list of parts in order: here part 0 holds literal text and
    // part 1 stands for the ticket number with the digits it takes.
    QCOMPARE(p->barcodes[1].content.size(), size_t(3));
    QCOMPARE(p->barcodes[1].content[0].text, QByteArray("T"));
    QCOMPARE(p->barcodes[1].content[1].kind, TicketPlugin::Part::Kind::Ticket);
    QCOMPARE(p->barcodes[1].content[1].digits, 3);
}

void tst_TicketPlugin::defaultsOfOptionalMembers()
{
    QJsonObject o = sample(QStringLiteral("plain"));
    // The whole first text is replaced by one without face, align, bold and color. Its box of 10
    // by 10 at the corner lies inside the 220 by 110 ticket, so nothing else can make the reader
    // refuse it.
    o = with(o, QStringLiteral("ticket.texts[0]"),
             QJsonObject{{"text", "x"}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}, {"size", 8}});
    // Assigning an undefined value to a member of a QJsonObject removes the member, which is how a
    // file that leaves it out is made.
    o = with(o, QStringLiteral("ticket.paper"), QJsonValue(QJsonValue::Undefined));
    o = with(o, QStringLiteral("remarks"), QJsonValue(QJsonValue::Undefined));
    const auto p = TicketPlugin::read(bytes(o));
    QVERIFY(p);
    const TicketPlugin::Look &l = p->texts[0].look;
    QCOMPARE(l.face, TicketPlugin::Face::Gothic);
    QCOMPARE(l.align, TicketPlugin::Align::Left);
    QCOMPARE(l.bold, false);
    QCOMPARE(l.color, QColor(Qt::black));
    // The sample itself has the paper colour #fffdf4, so white can only come from the default.
    QCOMPARE(p->paper, QColor(Qt::white));
    QCOMPARE(p->remarks, QString());
}

void tst_TicketPlugin::refused_data()
{
    QTest::addColumn<QString>("sampleName");
    QTest::addColumn<QString>("path");
    // The type of a column must match exactly what a row streams into it, so numbers, flags and
    // lists are wrapped in QJsonValue below; a bare 3 would be an int and stop the test.
    QTest::addColumn<QJsonValue>("value");
    // A fragment of the expected message, enough to tell the cause without fixing the full wording
    // in each row.
    QTest::addColumn<QString>("reason");
    // As the value of a row this takes the member out instead of changing it.
    const QJsonValue none(QJsonValue::Undefined);
    const QString plain = QStringLiteral("plain"), bars = QStringLiteral("two-barcodes");

    QTest::newRow("another format") << plain << "format" << QJsonValue("ticket") << "format";
    QTest::newRow("no format") << plain << "format" << none << "format is missing";
    QTest::newRow("version 2") << plain << "version" << QJsonValue(2) << "version is out of range";
    QTest::newRow("no info") << plain << "info" << none << "info is missing";
    QTest::newRow("info no record") << plain << "info" << QJsonValue(3) << "info is not an object";
    QTest::newRow("reserved missing") << plain << "info.reserved" << none << "info.reserved is missing";
    QTest::newRow("companySwitch missing") << plain << "info.companySwitch" << none << "info.companySwitch is missing";
    QTest::newRow("width as text") << plain << "info.previewWidth" << QJsonValue("220") << "not a whole number";
    QTest::newRow("flag fractional") << plain << "info.canPrintDate" << QJsonValue(0.5) << "not a whole number";
    QTest::newRow("flag as bool") << plain << "info.canPrintDate" << QJsonValue(true) << "not a whole number";
    // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would become 0 and pass as a
    // flag, so the range has to be checked on the number as the file gives it.
    QTest::newRow("flag beyond 32 bits") << plain << "info.canPrintDate" << QJsonValue(4294967296.0) << "out of range";
    QTest::newRow("width 0") << plain << "info.previewWidth" << QJsonValue(0) << "info.previewWidth is out of range";
    QTest::newRow("height 5000") << plain << "info.previewHeight" << QJsonValue(5000) << "out of range";
    QTest::newRow("unknown member") << plain << "ticket.colour" << QJsonValue("#000000") << "unknown member";
    QTest::newRow("misspelt look") << plain << "ticket.fields[0].colour" << QJsonValue("#000000") << "unknown member";
    QTest::newRow("no ticket") << plain << "ticket" << none << "ticket is missing";
    QTest::newRow("lines no list") << plain << "ticket.lines" << QJsonValue(1) << "not a list";
    // This field starts at x 8, so a width of 300 puts its right edge at 308 on a ticket 220 wide.
    QTest::newRow("field beyond right") << plain << "ticket.fields[0].width" << QJsonValue(300) << "out of range";
    // The ticket is 110 high and its rows count from 0 to 109, so a box starting at 110 lies
    // wholly below it.
    QTest::newRow("field below bottom") << plain << "ticket.fields[0].y" << QJsonValue(110) << "out of range";
    QTest::newRow("negative x") << plain << "ticket.texts[0].x" << QJsonValue(-1) << "out of range";
    QTest::newRow("line beyond ticket") << plain << "ticket.lines[0].x2" << QJsonValue(221) << "out of range";
    QTest::newRow("line too thick") << plain << "ticket.lines[0].width" << QJsonValue(51) << "out of range";
    QTest::newRow("field without box") << plain << "ticket.fields[1].height" << none << "missing";
    QTest::newRow("font too small") << plain << "ticket.fields[0].size" << QJsonValue(5) << "out of range";
    QTest::newRow("unknown face") << plain << "ticket.fields[0].face" << QJsonValue("courier") << "not one of";
    QTest::newRow("unknown value") << plain << "ticket.fields[0].value" << QJsonValue("fare") << "not one of";
    QTest::newRow("bold as number") << plain << "ticket.fields[0].bold" << QJsonValue(1) << "not true or false";
    QTest::newRow("colour name") << plain << "ticket.fields[0].color" << QJsonValue("black") << "not a colour";
    QTest::newRow("colour short") << plain << "ticket.fields[0].color" << QJsonValue("#12345") << "not a colour";
    // Seven characters with a leading # have the right shape, so a check of the length alone would
    // let the g through.
    QTest::newRow("colour not hex") << plain << "ticket.paper" << QJsonValue("#12345g") << "not a colour";
    QTest::newRow("empty fixed text") << plain << "ticket.texts[0].text" << QJsonValue("") << "length";
    QTest::newRow("digits on a stop") << plain << "ticket.fields[2].digits" << QJsonValue(3) << "number fields only";
    // Field 0 shows the ticket number, as plainSample() checks, and a format has no meaning for
    // it.
    QTest::newRow("format on a ticket no") << plain << "ticket.fields[0].format" << QJsonValue("yy") << "date and time";
    QTest::newRow("company name no text") << plain << "companies" << QJsonValue(QJsonArray{1}) << "companies[0]";
    // Each member is valid by itself here: the sample keeps a companySwitch of 2, and only
    // together with an empty list is that a problem.
    QTest::newRow("switch without companies") << bars << "companies" << QJsonValue(QJsonArray{}) << "no companies";
    QTest::newRow("barcode count wrong") << bars << "info.barcodeCount" << QJsonValue(3) << "barcodeCount";
    QTest::newRow("route max 0") << bars << "info.routeMax" << QJsonValue(0) << "routeMax";
    QTest::newRow("stop range upside down") << bars << "info.stopRangeLow" << QJsonValue(400) << "stop range";
    QTest::newRow("barcode type") << bars << "ticket.barcodes[0].type" << QJsonValue("qr") << "not itf, code39";
    QTest::newRow("barcode no content") << bars << "ticket.barcodes[0].content" << QJsonValue(QJsonArray{})
                                        << "content is missing or empty";
    QTest::newRow("barcode too narrow") << bars << "ticket.barcodes[0].width" << QJsonValue(60) << "does not fit";
    QTest::newRow("barcode outside") << bars << "ticket.barcodes[1].y" << QJsonValue(110) << "out of range";
    // ITF encodes digits only, so letters are refused for this barcode although a text part as
    // such is allowed in others.
    QTest::newRow("itf carries letters") << bars << "ticket.barcodes[0].content[0]"
                                         << QJsonValue(QJsonObject{{"value", "text"}, {"text", "AB"}})
                                         << "cannot be carried";
    QTest::newRow("text not ascii") << bars << "ticket.barcodes[1].content[0].text" << QJsonValue("券")
                                    << "printable ASCII";
    QTest::newRow("number without digits") << bars << "ticket.barcodes[1].content[1].digits" << none << "missing";
    QTest::newRow("round-trip route of 1 digit") << bars << "ticket.barcodes[0].content[0].digits" << QJsonValue(1)
                                                 << "out of range";
    QTest::newRow("digits on text") << bars << "ticket.barcodes[1].content[0].digits" << QJsonValue(2)
                                    << "numbers only";
    // ITF and Code 128 need ten light modules on either side of the bars.
    QTest::newRow("quiet zone beyond the left") << bars << "ticket.barcodes[0].x" << QJsonValue(10)
                                                << "ticket.barcodes[0]: its quiet zones of 10 and 10 modules (2 px a "
                                                   "module) leave the ticket on the left";
    // Ten modules of 2 px ask for 20 px of free paper on either side. The whole message is given,
    // so that the row also pins the barcode, the module size and the side, which a short fragment
    // would leave open.
    QTest::newRow("quiet zone beyond the right") << bars << "ticket.barcodes[1].x" << QJsonValue(60)
                                                 << "ticket.barcodes[1]: its quiet zones of 10 and 10 modules (2 px "
                                                    "a module) leave the ticket on the right";
}

void tst_TicketPlugin::refused()
{
    QFETCH(QString, sampleName);
    QFETCH(QString, path);
    QFETCH(QJsonValue, value);
    QFETCH(QString, reason);
    // The unchanged sample must read first; otherwise the refusal below could come from a broken
    // sample and not from the changed member.
    QVERIFY(TicketPlugin::read(bytes(sample(sampleName))));
    QStringList why;
    QVERIFY(!TicketPlugin::read(bytes(with(sample(sampleName), path, value)), &why));
    // One wrong member, one problem: nothing that follows from it.
    QCOMPARE(why.size(), 1);
    // The full message is printed on failure, since the fragment alone would not show what the
    // reader said instead.
    QVERIFY2(why[0].contains(reason), qPrintable(why[0]));
}

void tst_TicketPlugin::everyProblemNamed()
{
    // Independent faults, each reported once, in the order of the file.
    QJsonObject o = sample(QStringLiteral("two-barcodes"));
    o = with(o, QStringLiteral("info.previewHeight"), 0);
    o = with(o, QStringLiteral("remarks"), 7);
    o = with(o, QStringLiteral("ticket.lines[1].color"), QStringLiteral("grey"));
    o = with(o, QStringLiteral("ticket.fields[0].shadow"), true);
    o = with(o, QStringLiteral("ticket.fields[3].face"), QStringLiteral("courier"));
    o = with(o, QStringLiteral("ticket.fields[4].x"), -5);
    o = with(o, QStringLiteral("ticket.barcodes[0].content[1].text"), QStringLiteral("A"));
    // At x 0 the box is still inside the ticket, so the quiet zone is the one thing left to
    // report, unlike the negative x of the field above.
    o = with(o, QStringLiteral("ticket.barcodes[1].x"), 0);
    QStringList problems;
    QVERIFY(!TicketPlugin::read(bytes(o), &problems));
    // Eight faults give exactly eight messages. A height of 0 would put every box outside the
    // ticket, but those follow-on problems must not be listed, while the true faults inside the
    // ticket still are.
    QCOMPARE(problems, QStringList({
        QStringLiteral("info.previewHeight is out of range"),
        QStringLiteral("plug-in.remarks is not a string"),
        QStringLiteral("ticket.lines[1].color is not a colour #rrggbb"),
        QStringLiteral("ticket.fields[0]: unknown member \"shadow\""),
        QStringLiteral("ticket.fields[3].face is not one of its words"),
        QStringLiteral("ticket.fields[4].x is out of range"),
        QStringLiteral("ticket.barcodes[0].content[1].text belongs to text parts only"),
        QStringLiteral("ticket.barcodes[1]: its quiet zones of 10 and 10 modules (2 px a module) leave the ticket on the left"),
    }));
}

void tst_TicketPlugin::itemLimits_data()
{
    QTest::addColumn<QString>("sampleName");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("accepted");
    const QString plain = QStringLiteral("plain"), bars = QStringLiteral("two-barcodes");
    QTest::newRow("64 lines") << plain << "ticket.lines" << 64 << true;
    QTest::newRow("65 lines") << plain << "ticket.lines" << 65 << false;
    QTest::newRow("64 texts") << plain << "ticket.texts" << 64 << true;
    QTest::newRow("65 texts") << plain << "ticket.texts" << 65 << false;
    QTest::newRow("32 companies") << bars << "companies" << 32 << true;
    QTest::newRow("33 companies") << bars << "companies" << 33 << false;
}

// A list at its bound is read whole; one item more is refused with the
// list named.
void tst_TicketPlugin::itemLimits()
{
    QFETCH(QString, sampleName);
    QFETCH(QString, path);
    QFETCH(int, count);
    QFETCH(bool, accepted);
    const QJsonObject o = sample(sampleName);
    const QStringList steps = path.split(u'.');
    const QJsonArray given = steps.size() == 1 ? o.value(path).toArray() : o.value(steps[0]).toObject().value(steps[1]).toArray();
    QVERIFY(!given.isEmpty());
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(path == QLatin1String("companies") ? QJsonValue(QStringLiteral("会社%1").arg(i + 1)) : given[i % given.size()]);
    QStringList why;
    const std::optional<TicketPlugin> read = TicketPlugin::read(bytes(with(o, path, items)), &why);
    QCOMPARE(bool(read), accepted);
    if (accepted)
        return;
    QCOMPARE(why.size(), 1);
    QVERIFY2(why[0].endsWith(path + QStringLiteral(" has too many items")), qPrintable(why[0]));
}

void tst_TicketPlugin::notJsonRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "not JSON";
    // A list is well-formed JSON, so it gets past the parser and is refused for its shape; the
    // bare number in the next row is already refused as not JSON.
    QTest::newRow("a list") << QByteArray("[1, 2]") << "plug-in is not an object";
    QTest::newRow("a number") << QByteArray("42") << "not JSON";
    // The byte 0x90 can only continue a UTF-8 sequence, never start one, so the text is refused
    // for its encoding before its JSON matters.
    QTest::newRow("Shift-JIS text") << QByteArray("{\"remarks\": \"\x90\xae\x97\x9d\x8c\x94\"}") << "not UTF-8";
    // The length is given because the bytes contain NULs, at which a QByteArray made from a plain
    // C string would end.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "not UTF-8";
    QTest::newRow("a script") << QByteArray("#!/bin/sh\nrm -rf /\n") << "not JSON";
    // One byte over the limit is the smallest size refused. Spaces alone are not JSON either, so
    // the reason shows that the size is looked at first.
    QTest::newRow("too large") << QByteArray(TicketPlugin::MaxFileSize + 1, ' ') << "too large";
    // The brackets balance, so it is the depth alone that is refused.
    QTest::newRow("deep nesting") << (QByteArray(5000, '[') + QByteArray(5000, ']')) << "not JSON";
}

void tst_TicketPlugin::notJsonRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    QStringList why;
    QVERIFY(!TicketPlugin::read(file, &why));
    QCOMPARE(why.size(), 1);
    QVERIFY2(why[0].contains(reason), qPrintable(why[0]));
}

void tst_TicketPlugin::everyCutOfASampleRefused()
{
    const QByteArray whole = sampleBytes(QStringLiteral("two-barcodes"));
    // Cuts stop short of the outermost closing brace. A cut behind it would lose only trailing
    // white space and leave a complete plug-in that reads.
    const qsizetype end = whole.lastIndexOf('}');
    // Starts with the empty file at n = 0. Some cuts fall inside a Japanese character and leave
    // half a UTF-8 sequence, others fall between two JSON tokens; both must be refused.
    for (qsizetype n = 0; n < end; ++n)
        QVERIFY2(!TicketPlugin::read(whole.left(n)), qPrintable(QString::number(n)));
}

void tst_TicketPlugin::flagsKeepAnyValue()
{
    // Only 1 means yes, but the record holds what the file says.
    const auto p = TicketPlugin::read(bytes(with(sample(QStringLiteral("plain")), QStringLiteral("info.canPrintTime"),
                                                 QJsonValue(-7))));
    QVERIFY(p);
    // The value is neither clamped nor turned into 0 or 1. Only numbers beyond 32 bits are refused
    // for a flag, as the rows of refused_data() show.
    QCOMPARE(p->info.CanPrintTime, -7);
}

void tst_TicketPlugin::documentedExampleIsThePlainSample()
{
    QFile doc(qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/docs/ticket-plugins.md"));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QByteArray text = doc.readAll();
    // The first json block of the document is the one compared, so another one placed before it
    // would break this test.
    const qsizetype start = text.indexOf("```json\n");
    QVERIFY(start >= 0);
    // The search starts behind the opening fence, whose "```json\n" is 8 characters long; from
    // start itself it would find that fence again.
    const qsizetype end = text.indexOf("```", start + 8);
    // With start at 100 and end at 300 this takes 192 bytes from 108 on, which is the text between
    // the fences and neither of them.
    const QByteArray example = text.mid(start + 8, end - start - 8);
    QVERIFY(TicketPlugin::read(example));
    // Parsed objects are compared, so indentation and the order of members may differ between the
    // document and the sample.
    QCOMPARE(QJsonDocument::fromJson(example).object(), sample(QStringLiteral("plain")));
}

// No GUI application is needed: QColor and QRect are plain values.
QTEST_GUILESS_MAIN(tst_TicketPlugin)
#include "tst_TicketPlugin.moc"
