// The options page "整理券プレビュー" with a ticket plug-in: SetPlgin's
// property lines, remarks, pane size and companies; the plug-in chooser and
// its error; forgetting the plug-in; the plug-in described again when the
// saved options are restored.
#include "FakeDialogs.h"
#include "PluginFixtures.h"
#include "preview/PreviewPane.h"
#include "preview/TicketPlugins.h"
#include "settings/OptionStore.h"
#include "settings/frmOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace PluginFixtures;

namespace {

// Copies the row texts in display order, so one QCOMPARE checks contents, order and count
// together; an empty widget gives an empty list.
QStringList lines(const QListWidget *l)
{
    QStringList texts;
    for (int i = 0; i < l->count(); ++i)
        texts << l->item(i)->text();
    return texts;
}

QStringList items(const QComboBox *c)
{
    QStringList texts;
    for (int i = 0; i < c->count(); ++i)
        texts << c->itemText(i);
    return texts;
}

// The first line of the error message. A cancelled chooser shows it alone; a refused file adds its
// reasons below, each after a newline.
const QString LoadError = QStringLiteral("指定したファイルはプラグインでないか、内容が不正です");

// Declaration order matters here. The dialog takes references to the store and the fake dialogs,
// so both come before it; as the last member it is also destroyed first, while the pane and the
// list used by its connections still exist.
struct Fixture
{
    QTemporaryDir dir;
    OptionStore options;
    FakeDialogs dialogs;
    TicketPlugins plugins;
    PreviewPane pane;
    QComboBox companies;
    frmOption dialog{options, dialogs};

    Fixture()
    {
        // A start size unlike the two-barcodes sample's 250 x 118, so a change of pane size shows,
        // and so does its absence after an unusable plug-in.
        pane.resize(220, 93);
        // The pane and the list take what the dialog gives, as the console does.
        dialog.SetPlugins(&plugins);
        // The size is applied for every plug-in described, the companies only when companySwitch
        // is true. A model that cannot switch thus leaves the list as it found it, empty or not.
        QObject::connect(&dialog, &frmOption::PluginDescribed, [this](QString path, QSize size, bool companySwitch) {
            pane.SetPaneSize(size.width(), size.height());
            if (companySwitch)
                plugins.NR4_SetCorpAddList(path, &companies);
        });
        // Clearing is a signal of its own, apart from the description. That is why the chooser can
        // empty the list even when no plug-in gets described, while SetPlgin and a restore only
        // add to it.
        QObject::connect(&dialog, &frmOption::CompanyListCleared, [this] { companies.clear(); });
        // The plug-in frame takes clicks while the preview is on.
        dialog.chkUseSeiriPrev->setChecked(true);
        // Two marker names that tell the cases apart: still in front of new names means added to,
        // alone means untouched, gone means cleared.
        companies.addItems({QStringLiteral("前の社名A"), QStringLiteral("前の社名B")});
    }

    // Writes into the fixture's temporary folder, so the file lives only as long as the fixture
    // and the path must not be used after it.
    QString plugin(const QString &name, const QJsonObject &o) { return write(dir.path(), name, bytes(o)); }

    // The answer has to be queued before the click, because the click runs the chooser and
    // everything after it before returning. An empty path plays the cancelled chooser.
    void choose(const QString &path)
    {
        dialogs.fileAnswers << path;
        dialog.Command1->click();
    }
};

}

class tst_PluginPage : public QObject
{
    Q_OBJECT
private slots:
    void propertyLines_data();
    void propertyLines();
    void remarksAndPaneSize();
    void chooserAskedForAPlugin();
    void chosenPluginTaken();
    void companySwitchOffLeavesTheListEmpty();
    void cancelledChooser();
    void refusedFileKeepsTheDescription();
    void reasonsOfARefusal_data();
    void reasonsOfARefusal();
    void forgetPlugin();
    void restoredPluginDescribed();
    void restoredUnusablePluginSilent();
};

void tst_PluginPage::propertyLines_data()
{
    // Each row starts from a named sample and lays its changes over it, so a row names just the
    // members that matter to it.
    QTest::addColumn<QString>("sampleName");
    QTest::addColumn<QJsonObject>("changes");  // info member -> value
    QTest::addColumn<QStringList>("expected");
    const QString yes = QStringLiteral("---> 可能"), no = QStringLiteral("---> 不可");
    QTest::newRow("plain: six lines") << "plain" << QJsonObject{}
        << QStringList{"日付の印字 " + yes, "時刻の印字 " + no, "系統番号の印字 " + yes, "停名の印字 " + yes,
                       "バーコード印字 " + no, "社名切り替え:" + no};
    // The print flags count as yes only at exactly 1: both 2 and -1 read as no. The company switch
    // is not held to 1, since -3 is no here but 17 is yes in the last row.
    QTest::newRow("flags other than 1 are no") << "plain"
        << QJsonObject{{"canPrintDate", 2}, {"canPrintTime", -1}, {"canPrintRoute", 0}, {"canPrintStop", 1},
                       {"companySwitch", -3}}
        << QStringList{"日付の印字 " + no, "時刻の印字 " + no, "系統番号の印字 " + no, "停名の印字 " + yes,
                       "バーコード印字 " + no, "社名切り替え:" + no};
    // With canPrintBarcode at 2 the barcode line says no, and the count of 4 is not shown: the
    // four barcode detail lines drop out, 10 - 4 = 6.
    QTest::newRow("barcodes not printed: six lines") << "plain" << QJsonObject{{"canPrintBarcode", 2}, {"barcodeCount", 4}}
        << QStringList{"日付の印字 " + yes, "時刻の印字 " + no, "系統番号の印字 " + yes, "停名の印字 " + yes,
                       "バーコード印字 " + no, "社名切り替え:" + no};
    // The range sign is U+FF5E, the fullwidth tilde. The wave dash U+301C looks much the same but
    // would fail the comparison.
    QTest::newRow("two barcodes: ten lines") << "two-barcodes" << QJsonObject{}
        << QStringList{"日付の印字 " + yes, "時刻の印字 " + yes, "系統番号の印字 " + yes, "停名の印字 " + yes,
                       "バーコード印字 " + yes, "バーコード本数 ---> 2", "バーコード系統方式 ---> 系統番号＋往復フラグ",
                       "設定可能な系統範囲 ---> 1 \uFF5E 999", "停留所認識範囲 ---> 1 \uFF5E 300", "社名切り替え:" + yes};
    // Route mode 1 changes the wording of the numbering line. The lower route limit stays the
    // sample's 1 while the upper becomes 12000, and a stop range may begin at 0.
    QTest::newRow("serial numbering, other ranges") << "two-barcodes"
        << QJsonObject{{"barcodeRouteMode", 1}, {"routeMax", 12000}, {"stopRangeLow", 0}, {"stopRangeHigh", 7},
                       {"companySwitch", 17}}
        << QStringList{"日付の印字 " + yes, "時刻の印字 " + yes, "系統番号の印字 " + yes, "停名の印字 " + yes,
                       "バーコード印字 " + yes, "バーコード本数 ---> 2", "バーコード系統方式 ---> 連番式",
                       "設定可能な系統範囲 ---> 1 \uFF5E 12000", "停留所認識範囲 ---> 0 \uFF5E 7", "社名切り替え:" + yes};
}

void tst_PluginPage::propertyLines()
{
    QFETCH(QString, sampleName);
    QFETCH(QJsonObject, changes);
    QFETCH(QStringList, expected);
    Fixture f;
    QJsonObject o = sample(sampleName);
    // The row's keys are bare member names; canPrintDate, for instance, is changed at
    // info.canPrintDate.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        o = with(o, QStringLiteral("info.") + it.key(), it.value());
    QString path = f.plugin(QStringLiteral("p.4SP"), o);
    // A leftover line that SetPlgin has to remove before it writes its own; if it stayed, the
    // comparison below would find one line too many.
    f.dialog.List1->addItem(QStringLiteral("old line"));
    // SetPlgin answers 2 for a plug-in it has described and 0 for an empty path, as
    // remarksAndPaneSize shows.
    QCOMPARE(f.dialog.SetPlgin(path), 2);
    QCOMPARE(lines(f.dialog.List1), expected);
}

void tst_PluginPage::remarksAndPaneSize()
{
    Fixture f;
    QString path = samplePath(QStringLiteral("two-barcodes"));
    QCOMPARE(f.dialog.SetPlgin(path), 2);
    QCOMPARE(f.dialog.txtPlginComment->toPlainText(), sample(QStringLiteral("two-barcodes"))["remarks"].toString());
    // The size travels through PluginDescribed to the pane, and the image the pane draws has to
    // follow it.
    QCOMPARE(f.pane.size(), QSize(250, 118));
    QCOMPARE(f.pane.Image().size(), QSize(250, 118));
    // SetPlgin adds the companies to what the list holds.
    QCOMPARE(items(&f.companies), QStringList({QStringLiteral("前の社名A"), QStringLiteral("前の社名B"),
                                               QStringLiteral("みなと交通"), QStringLiteral("さくら観光バス")}));
    QString none;
    QCOMPARE(f.dialog.SetPlgin(none), 0);
}

void tst_PluginPage::chooserAskedForAPlugin()
{
    Fixture f;
    f.choose(samplePath(QStringLiteral("plain")));
    QCOMPARE(f.dialogs.fileCalls.size(), 1);
    const FakeDialogs::FileCall &call = f.dialogs.fileCalls[0];
    QCOMPARE(call.flags, 0);
    // The filter is a flat list of pairs, the text shown and then its pattern.
    QCOMPARE(call.filter, QStringList({QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")}));
    QCOMPARE(call.initialName, QString());
    QCOMPARE(call.title, QStringLiteral("プラグインの選択"));
}

void tst_PluginPage::chosenPluginTaken()
{
    Fixture f;
    const QString path = samplePath(QStringLiteral("two-barcodes"));
    f.choose(path);
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.dialog.txtSeiriPlgDir->text(), path);
    // The path must reach both the box and the store; a box that alone changed would lose the
    // choice when the options are saved.
    QCOMPARE(f.options.TicketPluginFile, path);
    QCOMPARE(f.dialog.List1->count(), 10);
    // The chooser empties the list before the plug-in adds its names.
    QCOMPARE(items(&f.companies), QStringList({QStringLiteral("みなと交通"), QStringLiteral("さくら観光バス")}));
}

void tst_PluginPage::companySwitchOffLeavesTheListEmpty()
{
    Fixture f;
    // Companies named, but the model cannot switch them.
    QString path = f.plugin(QStringLiteral("fixed.4SP"),
                            with(sample(QStringLiteral("two-barcodes")), QStringLiteral("info.companySwitch"), 0));
    f.choose(path);
    QVERIFY(f.dialogs.messages.isEmpty());
    // The chooser has removed the two old names and the plug-in may not add its own, so nothing is
    // left to select and the index is -1.
    QCOMPARE(f.companies.count(), 0);
    QCOMPARE(f.companies.currentIndex(), -1);
    // The barcodes are still printed, so all ten lines are there and the company line is the last,
    // at index 9.
    QCOMPARE(f.dialog.List1->item(9)->text(), QStringLiteral("社名切り替え:---> 不可"));
}

void tst_PluginPage::cancelledChooser()
{
    Fixture f;
    const QString old = samplePath(QStringLiteral("plain"));
    f.choose(old);
    // The plain sample cannot switch companies, so after the first choice the list is empty and
    // this typed name is its only entry.
    f.companies.addItem(QStringLiteral("手入力の社名"));
    f.choose(QString());
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].prompt, LoadError);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("プラグインロードエラー"));
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Critical);
    QCOMPARE(f.dialogs.messages[0].buttons, Dialogs::Buttons::Ok);
    // Cancelling is handled as a failed load: the typed name is gone and the error appears, but
    // the earlier path stays in the box and the store.
    QCOMPARE(f.companies.count(), 0);
    QCOMPARE(f.dialog.txtSeiriPlgDir->text(), old);
    QCOMPARE(f.options.TicketPluginFile, old);
}

void tst_PluginPage::refusedFileKeepsTheDescription()
{
    Fixture f;
    const QString old = samplePath(QStringLiteral("two-barcodes"));
    f.choose(old);
    // Taken before the second choice, to compare with what the page shows after the refusal.
    const QStringList described = lines(f.dialog.List1);
    const QString remarks = f.dialog.txtPlginComment->toPlainText();
    const QString broken = f.plugin(QStringLiteral("broken.4SP"),
                                    with(sample(QStringLiteral("plain")), QStringLiteral("info.previewWidth"), 9999));
    f.choose(broken);
    QCOMPARE(f.dialogs.messages.size(), 1);
    // The message as it is, the reader's reason on the line after it.
    QCOMPARE(f.dialogs.messages[0].prompt, LoadError + QStringLiteral("\ninfo.previewWidth is out of range"));
    QCOMPARE(lines(f.dialog.List1), described);
    QCOMPARE(f.dialog.txtPlginComment->toPlainText(), remarks);
    QCOMPARE(f.pane.size(), QSize(250, 118));
    QCOMPARE(f.dialog.txtSeiriPlgDir->text(), old);
    // The one thing a refusal does change: the list is emptied before the file is judged, so the
    // earlier plug-in's companies are gone although its description stays.
    QCOMPARE(f.companies.count(), 0);
}

void tst_PluginPage::reasonsOfARefusal_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");  // after the message
    QJsonObject many = sample(QStringLiteral("plain"));
    // Ten unknown members against a limit of eight reasons: extra0 to extra7 are listed, and the
    // closing line counts the remaining 10 - 8 = 2.
    for (int i = 0; i < 10; ++i)
        many = with(many, QStringLiteral("ticket.extra%1").arg(i), 1);
    QStringList manyLines;
    for (int i = 0; i < 8; ++i)
        manyLines << QStringLiteral("ticket: unknown member \"extra%1\"").arg(i);
    manyLines << QStringLiteral("… and 2 more (fernoa4 --check-plugin FILE lists them all)");
    QTest::newRow("unknown member") << bytes(with(sample(QStringLiteral("plain")), QStringLiteral("ticket.fields[0].shadow"), true))
                                    << QStringList{QStringLiteral("ticket.fields[0]: unknown member \"shadow\"")};
    // The change to texts is made first, yet the reason for lines is expected first: reasons do
    // not follow the order in which the changes were made.
    QTest::newRow("two problems") << bytes(with(with(sample(QStringLiteral("plain")), QStringLiteral("ticket.texts[1].size"), 300),
                                                QStringLiteral("ticket.lines[2].color"), QStringLiteral("red")))
                                  << QStringList{QStringLiteral("ticket.lines[2].color is not a colour #rrggbb"),
                                                 QStringLiteral("ticket.texts[1].size is out of range")};
    QTest::newRow("ten problems, eight shown") << bytes(many) << manyLines;
    // The length is given because the bytes contain a zero; without it the array would end after 7
    // of the 10 bytes and lose the two that make it invalid UTF-8.
    QTest::newRow("not a plug-in at all") << QByteArray("GIF89a\x01\x00\xf7\xff", 10) << QStringList{QStringLiteral("the file is not UTF-8 text")};
}

void tst_PluginPage::reasonsOfARefusal()
{
    QFETCH(QByteArray, file);
    // This local hides the helper function of the same name for the rest of the test.
    QFETCH(QStringList, lines);
    Fixture f;
    f.choose(write(f.dir.path(), QStringLiteral("refused.4SP"), file));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].prompt, (QStringList{LoadError} + lines).join(u'\n'));
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("プラグインロードエラー"));
}

void tst_PluginPage::forgetPlugin()
{
    Fixture f;
    f.choose(samplePath(QStringLiteral("two-barcodes")));
    f.dialog.Command11->click();
    QCOMPARE(f.dialog.txtSeiriPlgDir->text(), QString());
    QCOMPARE(f.options.TicketPluginFile, QString());
    QCOMPARE(f.dialog.List1->count(), 0);
    QCOMPARE(f.dialog.txtPlginComment->toPlainText(), QString());
    // Forgetting clears the path, the property lines and the remarks, but not what the plug-in
    // gave to others: its two companies and its pane size remain.
    QCOMPARE(f.companies.count(), 2);
    QCOMPARE(f.pane.size(), QSize(250, 118));
}

void tst_PluginPage::restoredPluginDescribed()
{
    Fixture f;
    OptionStore saved;
    saved.TicketPreviewOn = 1;
    saved.TicketPluginFile = samplePath(QStringLiteral("two-barcodes"));
    // A separate store is restored into the dialog, as with saved options, so the description
    // comes from the restore and not from any click.
    f.dialog.SetOptionInfo(saved, [] {});
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.dialog.List1->count(), 10);
    QVERIFY(!f.dialog.txtPlginComment->toPlainText().isEmpty());
    QCOMPARE(f.pane.size(), QSize(250, 118));
    // Restoring adds the companies to whatever the list holds.
    QCOMPARE(f.companies.count(), 4);
    QCOMPARE(f.dialog.txtSeiriPlgDir->text(), saved.TicketPluginFile);
}

void tst_PluginPage::restoredUnusablePluginSilent()
{
    Fixture f;
    OptionStore saved;
    saved.TicketPreviewOn = 1;
    // A file that exists and is JSON but has the wrong format, so the reader itself has to turn it
    // down.
    saved.TicketPluginFile = f.plugin(QStringLiteral("broken.4SP"), QJsonObject{{"format", "other"}});
    f.dialog.SetOptionInfo(saved, [] {});
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.dialog.List1->count(), 0);
    QCOMPARE(f.pane.size(), QSize(220, 93));
    QCOMPARE(f.companies.count(), 2);
    // The unusable path is still shown, so the user can see which file was saved, while list, pane
    // and companies stay as they were.
    QCOMPARE(f.dialog.txtSeiriPlgDir->text(), saved.TicketPluginFile);
}

QTEST_MAIN(tst_PluginPage)
#include "tst_PluginPage.moc"
