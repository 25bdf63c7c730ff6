// The INI reader of the additions file reads every group as QSettings reads
// the same bytes: files written by hand, by QSettings or by this program,
// and lines made at random from the marks that matter.
#include "platform/IniText.h"

#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What QSettings reads of group (the keys before any group for an empty
// one), with the typed values the reader leaves out made invalid.
QVariantHash readByQt(const QString &path, const QString &group)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(group);
    QVariantHash values;
    const auto untyped = [](const QVariant &v) {
        const int type = v.typeId();
        return type == QMetaType::QString || type == QMetaType::QByteArray ? v : QVariant();
    };
    for (const QString &key : ini.childKeys()) {
        const QVariant v = ini.value(key);
        if (v.typeId() == QMetaType::QStringList) {
            values.insert(key, v);
        } else if (v.typeId() == QMetaType::QVariantList) {
            QVariantList items;
            for (const QVariant &item : v.toList())
                items.append(untyped(item));
            values.insert(key, items);
        } else {
            values.insert(key, untyped(v));
        }
    }
    return values;
}

QStringList groupsOf(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    return QStringList{QString()} + ini.childGroups();
}

// Both readers agree on every group of bytes (and on one not there).
bool sameAsQt(const QByteArray &bytes, QString *difference)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fernoa4.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    for (const QString &group : groupsOf(path) + QStringList{QStringLiteral("Absent")}) {
        const QVariantHash qt = readByQt(path, group);
        const QVariantHash ours = IniText::GroupValues(bytes, group);
        if (qt != ours) {
            QDebug(difference).nospace() << "group " << group << ": QSettings " << qt << ", ours " << ours;
            return false;
        }
    }
    return true;
}

// Marks a random file is made of: the ones that change how a line reads.
QByteArray pick(QRandomGenerator &random, const std::initializer_list<const char *> &choices)
{
    return QByteArray(*(choices.begin() + random.bounded(int(choices.size()))));
}

QByteArray randomName(QRandomGenerator &random)
{
    QByteArray name;
    for (int i = 0, n = random.bounded(1, 4); i < n; ++i)
        name += pick(random, {"a", "Zoom", " ", "%20", "%U65E5", "%4", "%zz", "日本", "General", "%General", "_", "-", ".", "\\", "/", "\""});
    return name;
}

QByteArray randomValue(QRandomGenerator &random)
{
    QByteArray value;
    for (int i = 0, n = random.bounded(0, 10); i < n; ++i)
        value += pick(random, {"a", "7", " ", "\t", "\"", ",", ";", "\\", "\\n", "\\x4", "\\x4f", "\\101", "\\q", "\\\n", "\\\r\n",
                               "\n", "@", "@@", "@Size(1 2)", "@String(s)", "@ByteArray(b)", "=", "#", "[x]", "音声", "\xff"});
    return value;
}

QByteArray randomFile(QRandomGenerator &random)
{
    QByteArray file = random.bounded(8) == 0 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (int i = 0, n = random.bounded(1, 12); i < n; ++i) {
        switch (random.bounded(6)) {
        case 0: file += '[' + randomName(random) + pick(random, {"]", "] x", ""}); break;
        case 1: file += pick(random, {"; comment", "", "  ", "noequals"}); break;
        default: file += pick(random, {"", " "}) + randomName(random) + pick(random, {"=", " = ", "\t="}) + randomValue(random); break;
        }
        file += pick(random, {"\n", "\r\n", "\r"});
    }
    return file;
}

} // namespace

class tst_IniText : public QObject
{
    Q_OBJECT

private slots:
    void readsAsQtReads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("as this program writes") << QByteArray("[Panel]\nZoom=2\nFullScreen=true\n\n[Voice]\nVoiceFile=\"/home/運転士/音声 ファイル/声.htsvoice\"\nSpeed=130\n");
        QTest::newRow("keys with blanks, escaped keys") << QByteArray("[G]\n  a b = x y  \nc%20d=2\n%U65E5%U672C=3\n");
        QTest::newRow("Japanese values and groups") << QByteArray("[日本語]\n名前=東京駅前\n[%U65E5]\nk=値\n");
        QTest::newRow("comments and stray lines") << QByteArray("; comment\n# hash\nnoequals\n[G]\n;x=1\ny=2 ; after\n#z=3\n");
        QTest::newRow("quotes, commas, escapes") << QByteArray("[G]\ne=\"quoted, comma\" , tail\nf=a,b\ng=\\n\\t\\x41\\101z\nh=\"a;b\"\nt= \"x\" y \"z\"\nu=\\\"\nv=x\\q\nw=\\x4g\\x\n");
        QTest::newRow("continued lines") << QByteArray("[G]\nh=\"a\\\n b\"\ni=line1\\\n  line2\nj=\"across\nlines\"\nk=1\n");
        QTest::newRow("marked values") << QByteArray("[G]\nk=@@at\nl=@Size(1 2)\nm=@Invalid()\nn=@String(s)\no=@ByteArray(abc)\np=@Foo(1)\nq=a,@@b\nr=a,@Size(1 2)\n");
        QTest::newRow("General groups") << QByteArray("top=1\n[General]\ngen=2\n[%General]\nx=9\n[ H ] tail\nk=1\n");
        QTest::newRow("a key set twice, empty ones") << QByteArray("[G]\nn=first\nn=second\n=novalue\nq=  \nr=\"\"\n");
        QTest::newRow("line ends of every kind, a byte-order mark") << QByteArray("\xEF\xBB\xBF[G2]\r\nw=cr\r\n[G3]\rz=1\r[G4]\n\rx=2");
        QTest::newRow("keys of a slash alone") << QByteArray("/=\rQ=\t/=\t\\");
        QTest::newRow("two byte-order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF==");
        QTest::newRow("not UTF-8 in a key") << QByteArray("\xC9\xC6=\xED");
        QTest::newRow("a byte-order mark in a value") << QByteArray("\x01=   \xEF\xBB\xBF\nk=a\xEF\xBB\xBF");
        QTest::newRow("a byte-order mark after a blank") << QByteArray("\t\xEF\xBB\xBF=");
        QTest::newRow("a group after a byte-order mark and a blank") << QByteArray("\xEF\xBB\xBF\t[G]\nk=1\n");
        QTest::newRow("a key after a byte-order mark and a blank") << QByteArray("\xEF\xBB\xBF\tk=1\n");
        QTest::newRow("not UTF-8") << QByteArray("[G]\nk=\xff\xfe\nl=\xe6\x97\n");
    }

    void readsAsQtReads()
    {
        QFETCH(QByteArray, bytes);
        QString difference;
        QVERIFY2(sameAsQt(bytes, &difference), qPrintable(difference));
    }

    void randomFilesReadAsQtReads()
    {
        QRandomGenerator random(20270105);
        for (int i = 0; i < 3000; ++i) {
            const QByteArray bytes = randomFile(random);
            QString difference;
            QVERIFY2(sameAsQt(bytes, &difference), qPrintable(difference + QStringLiteral("\nin ") + QString::fromLatin1(bytes.toPercentEncoding(" =[];,\"@"))));
        }
    }
};

QTEST_GUILESS_MAIN(tst_IniText)
#include "tst_IniText.moc"
