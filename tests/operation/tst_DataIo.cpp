// The fare table and the reader of .hy3 files: the byte layout, the refusals
// and the state they leave.
#include "DeviceNode.h"
#include "app/Hy3Bytes.h"
#include "NamedPipe.h"

#include "operation/DataIo.h"
#include "routes/Hy3Format.h"
#include "platform/RunTimeError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Hy3Bytes;

class tst_DataIo : public QObject
{
    Q_OBJECT

private:
    static std::vector<Hy3Format::Row> read(const QByteArray &file)
    {
        return Hy3Format::ReadRows(file, Hy3Format::ReadRowCount(file));
    }

private slots:
    void layoutOfTheExample()
    {
        // 駅前 is 89 77 91 4F; a value -1 is FF FF.
        QByteArray file = QByteArray::fromHex("0100" "0400" "8977914F" "0700");
        for (int k = 1; k <= 150; ++k)
            put16(file, k == 2 ? -1 : k);
        const auto rows = read(file);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].StopName, QByteArray::fromHex("8977914F"));
        QCOMPARE(rows[0].TicketNo, int16_t(7));
        QCOMPARE(rows[0].Values[0], int16_t(1));
        QCOMPARE(rows[0].Values[1], int16_t(-1));
        QCOMPARE(rows[0].Values[149], int16_t(150));

        DataIo data;
        data.LoadFareRows(rows);
        QCOMPARE(data.FareTable(1).StopName, QStringLiteral("駅前"));
        QCOMPARE(data.FareTable(1).Values[2], int16_t(-1));
        QCOMPARE(data.FareTable(1).Values[150], int16_t(150));
    }

    void readsTheAnnouncedRows_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("lastName");

        QTest::newRow("extra bytes after the last row") << numbered(3) + QByteArray("\x05\x00garbage", 9) << 3 << QStringLiteral("停留所3");
        QTest::newRow("a whole extra row") << numbered(2, QStringLiteral("停留所"), 3) << 2 << QStringLiteral("停留所2");
        QByteArray empty;
        put16(empty, 1);
        empty += row(QByteArray(), 1, [](int) { return 0; });
        QTest::newRow("empty name") << empty << 1 << QString();
        QTest::newRow("301 rows") << numbered(301) << 301 << QStringLiteral("停留所301");
        QTest::newRow("empty file") << QByteArray() << 0 << QString();
    }

    void readsTheAnnouncedRows()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, rows);
        QFETCH(QString, lastName);
        const auto read = tst_DataIo::read(file);
        QCOMPARE(int(read.size()), rows);
        if (rows == 0)
            return;
        DataIo data;
        data.LoadFareRows(read);
        QCOMPARE(data.FareTable(rows).StopName, lastName);
        QCOMPARE(data.FareTable(rows).TicketNo, int16_t(rows));
        if (rows < DataIo::RowCapacity)
            QCOMPARE(data.FareTable(rows + 1).StopName, QString());
    }

    void refusesTruncatedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<qsizetype>("offset");

        QTest::newRow("one byte") << QByteArray("\x02", 1) << 0 << qsizetype(0);
        // Two rows named 停留所1, 停留所2: 7 name bytes, 311 bytes a row.
        const QByteArray two = numbered(2);
        const qsizetype second = 2 + 311;
        QCOMPARE(two.size(), 2 + 2 * 311);
        QTest::newRow("second row missing") << two.left(second) << 2 << second;
        QTest::newRow("length cut") << two.left(3) << 1 << qsizetype(2);
        QTest::newRow("name cut") << two.left(2 + 2 + 4) << 1 << qsizetype(4);
        QTest::newRow("ticket cut") << two.left(2 + 2 + 7 + 1) << 1 << qsizetype(11);
        QTest::newRow("last value cut") << two.left(two.size() - 1) << 2 << second + 2 + 7 + 2;
        QByteArray longName;
        put16(longName, 1);
        put16(longName, 0xFFFF);
        longName += QByteArray(400, 'A');
        QTest::newRow("name longer than the file") << longName << 1 << qsizetype(4);
    }

    void refusesTruncatedFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, row);
        QFETCH(qsizetype, offset);
        try {
            read(file);
            QFAIL("a truncated file was read");
        } catch (const Hy3Format::TruncatedError &e) {
            QCOMPARE(e.number(), int(RunTimeError::InputPastEnd));
            QCOMPARE(e.description(), RunTimeError::describe(RunTimeError::InputPastEnd));
            QCOMPARE(e.row(), row);
            QCOMPARE(e.offset(), offset);
        }
    }

    void refusesMoreRowsThanTheTableHolds()
    {
        DataIo data;
        data.LoadFareRows(read(numbered(30, QStringLiteral("前"))));
        try {
            data.LoadFareRows(read(numbered(302)));
            QFAIL("302 rows were taken");
        } catch (const RunTimeError &e) {
            QCOMPARE(e.number(), int(RunTimeError::SubscriptOutOfRange));
        }
        // The previous table stays whole.
        QCOMPARE(data.FareTable(1).StopName, QStringLiteral("前1"));
        QCOMPARE(data.FareTable(30).StopName, QStringLiteral("前30"));
        QCOMPARE(data.FareTable(31).StopName, QString());
    }

    void shorterRouteClearsTheRest()
    {
        DataIo data;
        data.LoadFareRows(read(numbered(30)));
        data.LoadFareRows(read(numbered(5, QStringLiteral("新"))));
        QCOMPARE(data.FareTable(5).StopName, QStringLiteral("新5"));
        for (int r = 6; r <= 30; ++r) {
            QCOMPARE(data.FareTable(r).StopName, QString());
            QCOMPARE(data.FareTable(r).TicketNo, int16_t(0));
            QCOMPARE(data.FareTable(r).Values[1], int16_t(0));
            QCOMPARE(data.FareTable(r).Values[150], int16_t(0));
        }
    }

    void setFareCell_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("error");

        QTest::newRow("name") << 1 << 1 << QVariant(QStringLiteral("市役所")) << 0;
        QTest::newRow("name from a number") << 301 << 1 << QVariant(12) << 0;
        QTest::newRow("ticket from text") << 2 << 2 << QVariant(QStringLiteral("17")) << 0;
        QTest::newRow("first value") << 3 << 3 << QVariant(-1) << 0;
        QTest::newRow("last value") << 301 << 152 << QVariant(32767) << 0;
        QTest::newRow("row 0") << 0 << 3 << QVariant(1) << int(RunTimeError::SubscriptOutOfRange);
        QTest::newRow("row 302") << 302 << 3 << QVariant(1) << int(RunTimeError::SubscriptOutOfRange);
        QTest::newRow("column 153") << 1 << 153 << QVariant(1) << int(RunTimeError::SubscriptOutOfRange);
        QTest::newRow("column 0") << 1 << 0 << QVariant(1) << int(RunTimeError::SubscriptOutOfRange);
        QTest::newRow("beyond 16 bits") << 1 << 5 << QVariant(32768) << int(RunTimeError::Overflow);
        QTest::newRow("not a number") << 1 << 2 << QVariant(QStringLiteral("abc")) << int(RunTimeError::TypeMismatch);
    }

    void setFareCell()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(int, error);
        DataIo data;
        try {
            data.SetFareCell(row, column, value);
            QCOMPARE(error, 0);
        } catch (const RunTimeError &e) {
            QCOMPARE(e.number(), error);
            return;
        }
        const DataIo::FareRow &r = data.FareTable(row);
        if (column == 1)
            QCOMPARE(r.StopName, value.toString());
        else if (column == 2)
            QCOMPARE(int(r.TicketNo), value.toInt());
        else
            QCOMPARE(int(r.Values[size_t(column - 2)]), value.toInt());
    }

    void clearFareTable()
    {
        DataIo data;
        data.SetFareCell(1, 1, QStringLiteral("x"));
        data.SetFareCell(301, 2, 9);
        data.SetFareCell(150, 152, 5);
        data.ClearFareTable();
        QCOMPARE(data.FareTable(1).StopName, QString());
        QCOMPARE(data.FareTable(301).TicketNo, int16_t(0));
        QCOMPARE(data.FareTable(150).Values[150], int16_t(0));
    }

    void readFareFile()
    {
        QTemporaryDir dir;
        try {
            FareFile::Read(dir.filePath(QStringLiteral("9.hy3")));
            QFAIL("a missing file was read");
        } catch (const RunTimeError &e) {
            QCOMPARE(e.number(), int(RunTimeError::FileNotFound));
        }
        QFile f(dir.filePath(QStringLiteral("9.hy3")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(numbered(2));
        f.close();
        QCOMPARE(FareFile::Read(f.fileName()), numbered(2));
    }

    // Only a regular file is read: a link to a device or a named pipe is
    // refused at once as a path that is no file (75), never opened.
    void readFareFileRefusesOddFiles()
    {
        QTemporaryDir dir;
        const QString node = dir.filePath(QStringLiteral("node"));
        QVERIFY(MakeDeviceNode(node));
        const QString zero = dir.filePath(QStringLiteral("1.hy3"));
        QVERIFY(QFile::link(node, zero));
        const QString folder = dir.filePath(QStringLiteral("2.hy3"));
        QVERIFY(QDir().mkdir(folder));
        NamedPipe pipe(dir.filePath(QStringLiteral("3.hy3")));
        QVERIFY(pipe.made());
        for (const QString &path : {zero, folder, dir.filePath(QStringLiteral("3.hy3"))}) {
            try {
                FareFile::Read(path);
                QFAIL(qPrintable(path + QStringLiteral(" was read")));
            } catch (const RunTimeError &e) {
                QCOMPARE(e.number(), int(RunTimeError::PathFileAccess));
            }
        }
        QVERIFY(!pipe.wasOpened());
    }

    // The largest file the layout allows is 301 rows of 65535-byte names;
    // a larger one is refused as a broken file (62), whatever it begins with.
    void readFareFileIsBoundByTheLayout()
    {
        QCOMPARE(FareFile::MaxBytes, qint64(2 + 301 * (304 + 65535)));
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("1.hy3")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(numbered(2));
        QVERIFY(f.resize(FareFile::MaxBytes));
        f.close();
        QCOMPARE(FareFile::Read(f.fileName()).size(), FareFile::MaxBytes);
        QVERIFY(f.resize(FareFile::MaxBytes + 1));
        try {
            FareFile::Read(f.fileName());
            QFAIL("a file larger than the layout allows was read");
        } catch (const RunTimeError &e) {
            QCOMPARE(e.number(), int(RunTimeError::InputPastEnd));
            QCOMPARE(e.description(), RunTimeError::describe(RunTimeError::InputPastEnd));
        }
    }

    void writerMatchesTheReader()
    {
        const QByteArray file = numbered(4) + QByteArray("tail");
        const auto rows = read(file);
        QCOMPARE(Hy3Format::Write(rows), numbered(4));
    }
};

QTEST_GUILESS_MAIN(tst_DataIo)
#include "tst_DataIo.moc"
