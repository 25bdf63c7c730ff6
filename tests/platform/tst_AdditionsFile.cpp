// The additions file: a group written through the file gate reads back,
// through Qt's own reading, as it was set, whatever the text holds; the
// rest of the file stays line for line; links stay links; the file is
// opened once for reading, so a named pipe swapped in cannot hold it; it
// never grows past what it reads.
#include "NamedPipe.h"

#include "platform/AdditionsFile.h"
#include "platform/RunTimeError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A group of one key whose value makes the group size bytes long.
QByteArray paddedGroup(const QByteArray &name, qsizetype size)
{
    const QByteArray head = '[' + name + "]\npad=";
    return head + QByteArray(size - head.size() - 1, 'x') + '\n';
}

}

class tst_AdditionsFile : public QObject
{
    Q_OBJECT

private slots:
    void valuesReadBackAsSet_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("number") << QVariant(130);
        QTest::newRow("negative number") << QVariant(-12);
        QTest::newRow("true") << QVariant(true);
        QTest::newRow("plain path") << QVariant(QStringLiteral("/usr/share/hts-voice/mei_normal.htsvoice"));
        QTest::newRow("empty") << QVariant(QString());
        QTest::newRow("Japanese and blanks") << QVariant(QStringLiteral("/home/運転士/音声 ファイル/声.htsvoice"));
        QTest::newRow("marks of the form") << QVariant(QStringLiteral("a;b,c=d\"e\\f#g[h]"));
        QTest::newRow("blanks at both ends") << QVariant(QStringLiteral("  spaced  "));
        QTest::newRow("leading @") << QVariant(QStringLiteral("@Variant(x)"));
        QTest::newRow("control characters, hex digits after one")
            << QVariant(QStringLiteral("a\tb\nc\rd") + QChar(0x01) + QStringLiteral("Fe") + QChar(0x7F) + QStringLiteral("9"));
    }

    void valuesReadBackAsSet()
    {
        QFETCH(QVariant, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fernoa4.ini"));
        AdditionsFile(path).Write(QStringLiteral("Voice"), {{QStringLiteral("Value"), value}, {QStringLiteral("Next"), 7}});
        const QVariantHash read = AdditionsFile(path).Values(QStringLiteral("Voice"));
        QCOMPARE(read.value(QStringLiteral("Value")).toString(), value.toString());
        QCOMPARE(read.value(QStringLiteral("Next")).toInt(), 7);
        QSettings qt(path, QSettings::IniFormat);
        QCOMPARE(qt.status(), QSettings::NoError);
        QCOMPARE(qt.childGroups(), QStringList{QStringLiteral("Voice")});
    }

    // A group is set in place: its other keys, the other groups, comments
    // and blank lines stay as they were; a missing group is added at the end.
    void restStaysLineForLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fernoa4.ini"));
        QVERIFY(writeAll(path, "; kept by hand\n[Panel]\nZoom=3\nFullScreen=false\nOwn=1\n\n[Other]\nx = \"y, z\"\n"));
        AdditionsFile(path).Write(QStringLiteral("Panel"), {{QStringLiteral("Zoom"), 2}, {QStringLiteral("FullScreen"), true}});
        QCOMPARE(readAll(path), QByteArray("; kept by hand\n[Panel]\nOwn=1\nZoom=2\nFullScreen=true\n\n[Other]\nx = \"y, z\"\n"));
        AdditionsFile(path).Write(QStringLiteral("Voice"), {{QStringLiteral("Speed"), 120}});
        QCOMPARE(readAll(path), QByteArray("; kept by hand\n[Panel]\nOwn=1\nZoom=2\nFullScreen=true\n\n[Other]\nx = \"y, z\"\n"
                                           "\n[Voice]\nSpeed=120\n"));
        QCOMPARE(AdditionsFile(path).Values(QStringLiteral("Other")).value(QStringLiteral("x")).toStringList(),
                 QStringList({QStringLiteral("y, z")}));
    }

    // A chain of two links: the file at its end is replaced, the links stay.
    void linksStayLinks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fernoa4.ini"));
        QVERIFY(writeAll(dir.filePath(QStringLiteral("real.ini")), "[Panel]\nZoom=1\n"));
        QVERIFY(QFile::link(QStringLiteral("real.ini"), dir.filePath(QStringLiteral("middle"))));
        QVERIFY(QFile::link(QStringLiteral("middle"), path));
        AdditionsFile(path).Write(QStringLiteral("Panel"), {{QStringLiteral("Zoom"), 4}});
        QVERIFY(QFileInfo(path).isSymLink());
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("middle"))).isSymLink());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("real.ini"))), QByteArray("[Panel]\nZoom=4\n"));
        QCOMPARE(AdditionsFile(path).Values(QStringLiteral("Panel")).value(QStringLiteral("Zoom")).toInt(), 4);
    }

    // A file its owner made read-only is refused with 70 and kept, also for
    // a user the system lets write anything.
    void readOnlyFileIsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fernoa4.ini"));
        QVERIFY(writeAll(path, "[Panel]\nZoom=1\n"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        try {
            AdditionsFile(path).Write(QStringLiteral("Panel"), {{QStringLiteral("Zoom"), 4}});
            QFAIL("the read-only file was written");
        } catch (const RunTimeError &e) {
            QCOMPARE(e.number(), int(RunTimeError::PermissionDenied));
        }
        QCOMPARE(readAll(path), QByteArray("[Panel]\nZoom=1\n"));
    }

    // The path is a link turned between a file and a named pipe all the
    // while: the file is read as the gate checked it, the pipe never opened.
    void pipeSwappedInIsNeverOpened()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fernoa4.ini"));
        QVERIFY(writeAll(dir.filePath(QStringLiteral("file.ini")), "[Panel]\nZoom=3\n"));
        NamedPipe pipe(dir.filePath(QStringLiteral("pipe.ini")));
        QVERIFY(pipe.made());
        QVERIFY(QFile::link(QStringLiteral("file.ini"), path));
        std::atomic<bool> stop = false;
        std::thread swapper([&] {
            const QByteArray link = QFile::encodeName(path);
            const QByteArray next = QFile::encodeName(dir.filePath(QStringLiteral("next")));
            for (int i = 0; !stop; ++i) {
                ::unlink(next.constData());
                if (::symlink(i % 2 ? "file.ini" : "pipe.ini", next.constData()) == 0)
                    std::rename(next.constData(), link.constData());
            }
        });
        AdditionsFile additions(path);
        int read = 0;
        for (int i = 0; i < 2000; ++i)
            read += additions.Values(QStringLiteral("Panel")).value(QStringLiteral("Zoom")).toInt() == 3;
        stop = true;
        swapper.join();
        QVERIFY(!pipe.wasOpened());
        QVERIFY2(read > 0, "the file was never there when read");
    }

    // The file stays within the bound it is read with: a group not this
    // run's makes way, largest first, and is named; exactly the bound is
    // kept; this run's own groups past it are refused (62), the file as it
    // was; a file past the bound is not read, said once, nor written.
    void fileStaysWithinItsBound_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<qsizetype>("grows");  // by the key written
        QTest::addColumn<QString>("left");     // the groups left out
        QTest::addColumn<bool>("written");
        const QByteArray ours = "[Panel]\nZoom=1\n\n[Voice]\nSpeed=120\n";
        const QByteArray key = "FullScreen=true\n";
        const qsizetype room = AdditionsFile::MaxBytes - ours.size();
        QTest::newRow("just within") << ours + paddedGroup("Other", room - key.size()) << qsizetype(key.size()) << QString() << true;
        QTest::newRow("one byte past: the largest other group goes")
            << ours + paddedGroup("Small", 100) + paddedGroup("Other", room - 100 - key.size() + 1) << qsizetype(key.size())
            << QStringLiteral("Other") << true;
        const QByteArray padding = "pad=" + QByteArray(room - 4 - 5 - 4, 'x') + '\n';
        QTest::newRow("past with only our groups") << ours + padding << qsizetype(key.size()) << QString() << false;
        QTest::newRow("file past the bound") << ours + paddedGroup("Other", room + 1) << qsizetype(0) << QString() << false;
    }
    void fileStaysWithinItsBound()
    {
        QFETCH(QByteArray, before);
        QFETCH(qsizetype, grows);
        QFETCH(QString, left);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fernoa4.ini"));
        QVERIFY(writeAll(path, before));
        AdditionsFile additions(path);
        const bool tooLarge = before.size() > AdditionsFile::MaxBytes;
        if (tooLarge)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(path + QStringLiteral(": larger than 65536 bytes; its settings are not used")));
        QCOMPARE(additions.Values(QStringLiteral("Voice")).value(QStringLiteral("Speed")).toInt(), tooLarge ? 0 : 120);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("not used")));
        QCOMPARE(additions.Values(QStringLiteral("Panel")).value(QStringLiteral("Zoom")).toInt(), tooLarge ? 0 : 1);
        if (!left.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("%1: the groups %2 are left out, to keep the file within 65536 bytes").arg(path, left)));

        try {
            additions.Write(QStringLiteral("Panel"), {{QStringLiteral("FullScreen"), true}});
            QVERIFY(written);
        } catch (const RunTimeError &e) {
            QVERIFY(!written);
            QCOMPARE(e.number(), int(RunTimeError::InputPastEnd));
            QCOMPARE(e.file(), path);
        }
        const QByteArray after = readAll(path);
        QVERIFY(after.size() <= AdditionsFile::MaxBytes || !written);
        if (!written) {
            QCOMPARE(after, before);
            return;
        }
        const qsizetype leftOut = left.isEmpty() ? 0 : before.size() - before.indexOf("[Other]");
        QCOMPARE(after.size(), before.size() + grows - leftOut);
        AdditionsFile again(path);
        QCOMPARE(again.Values(QStringLiteral("Panel")).value(QStringLiteral("FullScreen")).toString(), QStringLiteral("true"));
        QCOMPARE(again.Values(QStringLiteral("Voice")).value(QStringLiteral("Speed")).toInt(), 120);
        QCOMPARE(again.Values(QStringLiteral("Small")).isEmpty(), !before.contains("[Small]"));
        QCOMPARE(again.Values(QStringLiteral("Other")).isEmpty(), !left.isEmpty());
    }
};

QTEST_MAIN(tst_AdditionsFile)
#include "tst_AdditionsFile.moc"
