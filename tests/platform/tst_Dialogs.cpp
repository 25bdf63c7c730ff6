// The real dialogs, answered from inside their own event loop as a user would.
#include "platform/Dialogs.h"
#include "platform/DigitSettingsDialog.h"
#include "platform/QtJapanese.h"
#include "platform/Units.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Runs answer on the modal dialog of type D once it shows. A dialog of
// another type, or none within two seconds, is closed and fails the test.
template <class D>
void whenShown(std::function<void(D *)> answer, bool *answered)
{
    *answered = false;
    // The timer has to outlive this function, which returns before the dialog is opened; it fires
    // from the event loop that the dialog's blocking call runs.
    auto *timer = new QTimer;
    // The lambda captures by value, so the count sits behind a shared pointer to last from one
    // tick to the next.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *d = qobject_cast<D *>(modal)) {
            // The timer is stopped before the answer runs, or an answer that spins the event loop
            // would be called again. Deletion is deferred because this code runs inside the
            // timer's own signal.
            timer->deleteLater();
            timer->stop();
            *answered = true;
            // Becomes null if the answer leads to the dialog's deletion, so the check below does
            // not touch a dead object.
            QPointer<D> open(d);
            answer(d);
            // A failed check returns early: close the dialog so the test goes on.
            if (open && open->isVisible())
                open->reject();
        } else if (++*tries > 400) {
            // Giving up leaves the flag false, which the caller's check of it reports. Closing a
            // modal widget of the wrong type lets the blocked call return.
            timer->deleteLater();
            timer->stop();
            if (modal)
                modal->close();
        }
    });
    // Ticks of 5 ms, so 400 tries make the two seconds.
    timer->start(5);
}

// Searches all descendants, not just direct children; null if there is no button box.
QDialogButtonBox *buttonsOf(QWidget *w) { return w->findChild<QDialogButtonBox *>(); }

}

// Each test arms whenShown first and then makes the blocking call, since nothing after that call
// runs until the dialog closes. A failed check inside an answer leaves only the lambda, so the
// results are checked again after the call. Call_dlg100, Call_dlg111 and Nr3ChooseColor hand
// results back through reference arguments, which must keep their values when the user cancels.
class tst_Dialogs : public QObject
{
    Q_OBJECT

    Dialogs dialogs;

private slots:
    // Must run before any dialog opens: later tests compare the toolkit's button captions with
    // their Japanese wording.
    void initTestCase() { QVERIFY(installQtJapanese(*QCoreApplication::instance())); }

    void digitSettingsAccepted()
    {
        int16_t zeroMode = 0, shift = 0, fillZero = 0;
        bool answered;
        whenShown<DigitSettingsDialog>([](DigitSettingsDialog *d) {
            // The places are shown; shift up to Keta - 1, zero fill up to Keta.
            bool placesShown = false;
            for (QLabel *l : d->findChildren<QLabel *>())
                placesShown |= l->text() == QStringLiteral("3");
            QVERIFY(placesShown);
            // The boxes are told apart by their order among the children: shift first, zero fill
            // second. The different maxima, 2 and 3 for three places, confirm it.
            const auto spins = d->findChildren<QSpinBox *>();
            QCOMPARE(spins.size(), 2);
            QCOMPARE(spins[0]->maximum(), 2);
            QCOMPARE(spins[1]->maximum(), 3);
            d->findChild<QComboBox *>()->setCurrentIndex(1);
            // A spin box clamps what it is given, so these values arrive unchanged only because
            // they lie within the maxima just checked.
            spins[0]->setValue(1);
            spins[1]->setValue(3);
            buttonsOf(d)->button(QDialogButtonBox::Ok)->click();
        }, &answered);
        // 1 is the answer for OK; the cancel test accepts any other number.
        QCOMPARE(dialogs.Call_dlg100(nullptr, 3, zeroMode, shift, fillZero), 1);
        QVERIFY(answered);
        // Widened to int because QCOMPARE wants both sides of one type.
        QCOMPARE(int(zeroMode), 1);
        QCOMPARE(int(shift), 1);
        QCOMPARE(int(fillZero), 3);
    }

    void digitSettingsCancelled()
    {
        // Values other than zero, so that a cancelled dialog which reset them would be noticed.
        int16_t zeroMode = 2, shift = 1, fillZero = 2;
        bool answered;
        whenShown<DigitSettingsDialog>([](DigitSettingsDialog *d) {
            // Shows the values it was given; edits are dropped on cancel.
            QCOMPARE(d->findChild<QComboBox *>()->currentIndex(), 2);
            QCOMPARE(d->findChildren<QSpinBox *>()[0]->value(), 1);
            // A change is made before cancelling; without it the test could not tell dropped edits
            // from none.
            d->findChild<QComboBox *>()->setCurrentIndex(3);
            buttonsOf(d)->button(QDialogButtonBox::Cancel)->click();
        }, &answered);
        QVERIFY(dialogs.Call_dlg100(nullptr, 4, zeroMode, shift, fillZero) != 1);
        QVERIFY(answered);
        QCOMPARE(int(zeroMode), 2);
        QCOMPARE(int(shift), 1);
        QCOMPARE(int(fillZero), 2);
    }

    void dateOpensHighlightingItsDay_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::newRow("a Wednesday") << QDate(2009, 4, 1);
        // With Sunday first, 1 March 2026 opens its row and 2 March takes the second column. A
        // highlight reckoned from another first day of the week would sit on a different cell.
        QTest::newRow("a Sunday") << QDate(2026, 3, 1);
        QTest::newRow("a Monday") << QDate(2026, 3, 2);
        QTest::newRow("the last of a year") << QDate(2025, 12, 31);
    }

    void dateOpensHighlightingItsDay()
    {
        // The cell the user sees highlighted is the day the dialog holds.
        QFETCH(QDate, date);
        QDate held = date;
        bool answered;
        whenShown<QDialog>([date](QDialog *d) {
            auto *calendar = d->findChild<QCalendarWidget *>();
            QCOMPARE(calendar->selectedDate(), date);
            // The calendar draws its days in an item view with a selection of its own. That
            // selection is what the user sees, so it is checked apart from selectedDate.
            auto *days = calendar->findChild<QAbstractItemView *>();
            const QModelIndexList highlighted = days->selectionModel()->selectedIndexes();
            QCOMPARE(highlighted.size(), 1);
            // A day cell's data is the number shown in it, 1 for 1 April 2009.
            QCOMPARE(highlighted[0].data().toInt(), date.day());
            // Weeks begin on Sunday, as Japanese calendars show them.
            QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
            d->reject();
        }, &answered);
        QVERIFY(!dialogs.Call_dlg111(nullptr, held));
        QVERIFY(answered);
        QCOMPARE(held, date);
    }

    void dateChosen()
    {
        QDate date(2009, 4, 1);
        bool answered;
        whenShown<QDialog>([](QDialog *d) {
            auto *calendar = d->findChild<QCalendarWidget *>();
            QCOMPARE(calendar->selectedDate(), QDate(2009, 4, 1));
            calendar->setSelectedDate(QDate(2010, 5, 6));
            buttonsOf(d)->button(QDialogButtonBox::Ok)->click();
        }, &answered);
        QVERIFY(dialogs.Call_dlg111(nullptr, date));
        QVERIFY(answered);
        QCOMPARE(date, QDate(2010, 5, 6));

        // The second round starts from the date the first one stored; a new day is picked and then
        // rejected, so 6 May 2010 has to remain.
        whenShown<QDialog>([](QDialog *d) {
            d->findChild<QCalendarWidget *>()->setSelectedDate(QDate(2011, 1, 1));
            d->reject();
        }, &answered);
        QVERIFY(!dialogs.Call_dlg111(nullptr, date));
        QCOMPARE(date, QDate(2010, 5, 6));
    }

    void fileChooser()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chime.wav"));
        QFile f(path);
        // Opening for writing creates the file, so the path chosen below names something that
        // exists.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The list alternates caption and pattern. A caption that already carries its pattern is
        // shown as it is; Pictures has none, so *.bmp;*.gif is added to it in brackets with a
        // blank for the semicolon.
        const QStringList filter{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav"),
                                 QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3"),
                                 QStringLiteral("Pictures"), QStringLiteral("*.bmp;*.gif")};
        bool answered;
        whenShown<QFileDialog>([path](QFileDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("サウンドの選択"));
            QCOMPARE(d->nameFilters(), (QStringList{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("MP3サウンド(*.mp3)"),
                                                    QStringLiteral("Pictures (*.bmp *.gif)")}));
            // The toolkit's own captions are Japanese.
            QCOMPARE(buttonsOf(d)->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
            d->selectFile(path);
            // QFileDialog makes accept protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(d, "accept");
        }, &answered);
        QCOMPARE(dialogs.Nr3FileDlg(nullptr, 0, filter, QString(), QStringLiteral("サウンドの選択")), path);
        QVERIFY(answered);

        // Cancelling is reported as an empty path.
        whenShown<QFileDialog>([](QFileDialog *d) { d->reject(); }, &answered);
        QCOMPARE(dialogs.Nr3FileDlg(nullptr, 0, filter, QString(), QStringLiteral("サウンドの選択")), QString());
        QVERIFY(answered);
    }

    void folderChooser()
    {
        bool answered;
        whenShown<QFileDialog>([](QFileDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("フォルダーを選択してください"));
            QCOMPARE(d->fileMode(), QFileDialog::Directory);
            d->reject();
        }, &answered);
        QCOMPARE(dialogs.Nr3FolderDlg(nullptr, QStringLiteral("フォルダーを選択してください")), QString());
        QVERIFY(answered);
    }

    void colourChooser()
    {
        Dialogs::CustomColours custom;
        // Every entry gets a colour of its own, such as 5, 10, 15 for entry 5, so that a shifted
        // or swapped one shows.
        for (size_t i = 0; i < custom.size(); ++i)
            custom[i] = Units::rgb(int(i), 2 * int(i), 3 * int(i));
        uint32_t colour = Units::rgb(255, 192, 128);
        bool answered;
        // The array is captured by copy, so the answer compares with the colours as they were
        // before the call.
        whenShown<QColorDialog>([custom](QColorDialog *d) {
            QCOMPARE(d->currentColor(), QColor(255, 192, 128));
            // Qt keeps the custom colours in static storage shared by all its colour dialogs, so
            // the call has to load the caller's set before showing one.
            for (int i = 0; i < QColorDialog::customCount(); ++i)
                QCOMPARE(Units::fromQColor(QColorDialog::customColor(i)), custom[size_t(i)]);
            QColorDialog::setCustomColor(2, QColor(9, 9, 9));  // the user edits a custom colour
            d->setCurrentColor(QColor(1, 2, 3));
            d->accept();
        }, &answered);
        // QColorDialog holds 16 custom colours, indices 0 to 15. Entry 16 has no place there and
        // must come back as it went in, while the edited entry 2 comes back changed.
        const uint32_t lastEntry = custom[16];
        QVERIFY(dialogs.Nr3ChooseColor(nullptr, colour, custom));
        QVERIFY(answered);
        QCOMPARE(colour, Units::rgb(1, 2, 3));
        QCOMPARE(custom[2], Units::rgb(9, 9, 9));
        QCOMPARE(custom[16], lastEntry);

        whenShown<QColorDialog>([](QColorDialog *d) {
            d->setCurrentColor(QColor(7, 7, 7));
            d->reject();
        }, &answered);
        QVERIFY(!dialogs.Nr3ChooseColor(nullptr, colour, custom));
        QCOMPARE(colour, Units::rgb(1, 2, 3));
    }

    void messageBox()
    {
        bool answered;
        whenShown<QMessageBox>([](QMessageBox *b) {
            QCOMPARE(b->windowTitle(), QStringLiteral("フェルノアVed4"));
            // The text is passed with CR LF and shown with LF alone.
            QCOMPARE(b->text(), QStringLiteral("一行目\n二行目"));
            QCOMPARE(b->button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
            b->button(QMessageBox::No)->click();
        }, &answered);
        QCOMPARE(dialogs.MsgBox(nullptr, QStringLiteral("一行目\r\n二行目"), Dialogs::Buttons::YesNo, Dialogs::Icon::Question),
                 Dialogs::Answer::No);
        QVERIFY(answered);
    }

    void versionBox()
    {
        bool answered;
        whenShown<QMessageBox>([](QMessageBox *b) {
            QCOMPARE(b->windowTitle(), QStringLiteral("フェルノアVed4"));
            // The line end at the close of the text is kept, turned into a single LF like the
            // others.
            QCOMPARE(b->text(), QStringLiteral("機種：fernoa4\nバージョン：4.0.0\n"));
            b->button(QMessageBox::Ok)->click();
        }, &answered);
        dialogs.Call_dlg110(nullptr, 1, QStringLiteral("機種：fernoa4\r\nバージョン：4.0.0\r\n"));
        QVERIFY(answered);
    }
};

QTEST_MAIN(tst_Dialogs)
#include "tst_Dialogs.moc"
