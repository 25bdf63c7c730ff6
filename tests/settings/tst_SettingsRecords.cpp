/*
 * Pins the byte layout of the settings records: little-endian fields of fixed size, with CP932
 * texts behind 16-bit lengths, so an offset depends on the texts before it. Two builders supply
 * the data, one with known offsets and one with distinct values in its fields. The tests serialize
 * these records, then read, cut or patch the bytes and hand them to parse, which returns records
 * or throws RunTimeError 62. They share no state and can run in any order.
 */
#include "EveryOptionSet.h"
#include "platform/Cp932.h"
#include "platform/RunTimeError.h"
#include "settings/SettingsRecords.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

class tst_SettingsRecords : public QObject
{
    Q_OBJECT

    static SettingsRecords defaults()
    {
        SettingsRecords r;
        // A set date of ten bytes; the expected total of 354 includes them, so a date of another
        // length would move everything from record 7 on.
        r.options.TicketFixedDate = QStringLiteral("2026/12/20");
        return r;
    }

    // Every field with a value of its own, texts with Japanese characters.
    static SettingsRecords everyFieldSet()
    {
        SettingsRecords r;
        r.options = everyOptionSet();
        r.console = {1, 2000, 3000, 1, 1, -1500, 12345};
        r.panel = {30, -45};
        // Entry 1 becomes 0x010101 and entry 2 0x020202, so entries read in the wrong order show
        // up.
        for (size_t i = 0; i < r.customColors.size(); ++i)
            r.customColors[i] = uint32_t(0x10101 * i);
        // The three remainders repeat together only after 60 entries, so all sixteen formats
        // differ; entry 7, for example, is {1, 3, 2}.
        for (size_t i = 0; i < r.digitFormats.size(); ++i)
            r.digitFormats[i] = {int16_t(i % 3), int16_t(i % 4), int16_t(i % 5)};
        return r;
    }

    // Reads at any offset, aligned or not, but without a bounds check: the caller must keep offset
    // + 2 within the array.
    static int16_t i16At(const QByteArray &b, int offset) { return qFromLittleEndian<int16_t>(b.constData() + offset); }
    static int32_t i32At(const QByteArray &b, int offset) { return qFromLittleEndian<int32_t>(b.constData() + offset); }

private slots:
    void emptyTextsMake354Bytes()
    {
        const QByteArray b = defaults().serialize();
        QCOMPARE(b.size(), 354);
        // Record 1: two empty texts; record 2 starts at 4.
        QCOMPARE(i16At(b, 0), 0);
        QCOMPARE(i16At(b, 4), 1);                // TicketNumberAutoShow
        QCOMPARE(i32At(b, 4 + 2), 0x008000);     // colour off
        QCOMPARE(i32At(b, 4 + 10), 0x00C000);    // colour on2
        // Option buttons are stored as one 16-bit flag each, -1 for the selected one and 0 for the
        // others, while a check such as TicketNumberAutoShow is stored as 1.
        QCOMPARE(i16At(b, 4 + 18), -1);          // automatic assignment selected
        QCOMPARE(i16At(b, 4 + 20), 0);
        QCOMPARE(i16At(b, 4 + 22), -1);          // OFF built-in
        // Record 3 at 44.
        QCOMPARE(i32At(b, 44), 0x808080);
        QCOMPARE(i32At(b, 44 + 8), 0x72D2F8);
        // Record 4 at 76: font mode -1.
        QCOMPARE(i16At(b, 76 + 8), -1);
        QCOMPARE(i32At(b, 76 + 14), 0x00FFFF);
        // Record 5 at 98: step play mode not waited selected.
        QCOMPARE(i16At(b, 98 + 8), 0);
        QCOMPARE(i16At(b, 98 + 10), -1);
        // Record 6 at 136: the fixed date is the only text.
        QCOMPARE(i16At(b, 136 + 10), 10);
        QCOMPARE(b.mid(136 + 12, 10), QByteArray("2026/12/20"));
        // Record 7 at 158: scroll speed 1.
        QCOMPARE(i32At(b, 158 + 2), 1);
        // Count at 354 - 98, then the sixteen formats.
        QCOMPARE(i16At(b, 256), 16);
    }

    void roundTripKeepsEveryField()
    {
        const SettingsRecords r = everyFieldSet();
        const QByteArray b = r.serialize();
        const SettingsRecords back = SettingsRecords::parse(b);
        QCOMPARE(back.options == r.options, true);
        QCOMPARE(back.console == r.console, true);
        QCOMPARE(back.panel == r.panel, true);
        QCOMPARE(back.customColors == r.customColors, true);
        QCOMPARE(back.digitFormats == r.digitFormats, true);
        // Writing the parsed records again must give the same bytes, so nothing shifts or is
        // rounded on the way through.
        QCOMPARE(back.serialize(), b);
    }

    void textLengthIsCp932Bytes()
    {
        SettingsRecords r = defaults();
        r.options.FareDataFolder = QStringLiteral("運賃データ");
        const QByteArray b = r.serialize();
        // Five characters of two bytes each: the length counts encoded bytes, not characters, and
        // the file grows by the same ten, 354 + 10 = 364.
        QCOMPARE(i16At(b, 0), 10);
        QCOMPARE(b.mid(2, 10), *Cp932::encode(QStringLiteral("運賃データ")));
        QCOMPARE(b.size(), 364);
    }

    void countIsIgnoredOnRead()
    {
        QByteArray b = everyFieldSet().serialize();
        const int countAt = int(b.size()) - 96 - 2;
        QCOMPARE(i16At(b, countAt), 16);
        // Changes just the low byte; the high byte of 16 is already 0, so the stored count becomes
        // 3. It is kept as read, yet all sixteen formats are still taken.
        b[countAt] = 3;
        const SettingsRecords back = SettingsRecords::parse(b);
        QCOMPARE(back.count, 3);
        QCOMPARE(back.digitFormats == everyFieldSet().digitFormats, true);
    }

    void shortFileIsRefusedAtEveryLength()
    {
        const QByteArray b = everyFieldSet().serialize();
        // Cuts the file at every length from 0 to one byte short, so the end falls inside numbers
        // and inside texts as well as between records.
        for (int n = 0; n < b.size(); ++n) {
            try {
                SettingsRecords::parse(b.left(n));
                QFAIL(qPrintable(QStringLiteral("a file of %1 bytes was accepted").arg(n)));
            } catch (const RunTimeError &e) {
                QCOMPARE(e.number(), 62);
            }
        }
    }

    void randomBytesNeverReadPastTheEnd()
    {
        // A fixed seed gives the same 200 inputs in each run, so a failure can be repeated.
        // Lengths run from 1 to 1999; parsing may succeed or throw 62, nothing else.
        QRandomGenerator rng(4711);
        for (int round = 0; round < 200; ++round) {
            QByteArray b(int(rng.bounded(1, 2000)), Qt::Uninitialized);
            for (char &c : b)
                c = char(rng.bounded(256));
            try {
                SettingsRecords::parse(b);
            } catch (const RunTimeError &e) {
                QCOMPARE(e.number(), 62);
            }
        }
    }

    void groupReadsLastSelectedButton()
    {
        QByteArray b = defaults().serialize();
        // Both assignment flags set: the later button, as when set in turn.
        b[4 + 20] = char(0xFF);
        b[4 + 21] = char(0xFF);
        QCOMPARE(SettingsRecords::parse(b).options.PanelAssignMode, int(OptionStore::PanelAssignEach));
    }
};

QTEST_MAIN(tst_SettingsRecords)
#include "tst_SettingsRecords.moc"
