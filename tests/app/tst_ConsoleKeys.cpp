// The console driven from the keyboard in the whole simulator: each key
// does what a click on its control does (the same state afterwards and the
// same cues carried out), from the console or the panel; a key does nothing
// where a click could not reach its control; a focused list or text box
// keeps the keys it needs.
#include "SimulatorFixture.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>

Q_DECLARE_METATYPE(Qt::Key)

namespace {

const QStringList Channels{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S4")};

// A route of five stops set at section 2, the backlight on the button
// given, the sounds of the demo set chosen.
struct KeyFixture : SimulatorFixture
{
    explicit KeyFixture(int backlight = 1)
    {
        options.RouteSetSound = sample(QStringLiteral("routeset.wav"));
        options.ResetSound = sample(QStringLiteral("click.wav"));
        options.StepSoundAlways = sample(QStringLiteral("step.mp3"));
        applyOptions();
        writeRoute(QStringLiteral("1"), Hy3Bytes::numbered(5));
        setRoute(QStringLiteral("1"), QStringLiteral("2"));
        click(console.Option4[size_t(backlight)]);
        for (const QString &c : Channels)
            m_before[c] = sound.Commands(c).size();
    }

    // Everything a console action can change, and the cues carried out since
    // the set-up.
    QStringList state() const
    {
        QStringList s{QStringLiteral("route ") + console.Label2[0]->text(),
                      QStringLiteral("section ") + console.Label2[2]->text(),
                      QStringLiteral("target %1").arg(console.KeypadTarget()),
                      QStringLiteral("position %1").arg(data.FarePosition()),
                      QStringLiteral("cleared %1").arg(console.Check1->isChecked()),
                      QStringLiteral("backlight %1").arg(console.BacklightIndex()),
                      QStringLiteral("late night %1").arg(console.Check2->isChecked()),
                      QStringLiteral("entry panel %1").arg(console.ConsoleEntryPanel()),
                      QStringLiteral("messages %1").arg(dialogs.messages.size())};
        for (int i = 1; i <= 16; ++i)
            s << QStringLiteral("counter %1 %2").arg(i).arg(shown(i));
        for (const QString &c : Channels)
            s << c + QStringLiteral(": ") + sound.Commands(c).mid(m_before.value(c)).join(QStringLiteral(" | "));
        return s;
    }

    QWidget *control(const QString &name)
    {
        if (name.startsWith(QLatin1String("key ")))
            return console.CommandButton1[size_t(name.mid(4).toInt())];
        const QMap<QString, QWidget *> named{
            {QStringLiteral("keypad リセット"), console.Command1[1]},
            {QStringLiteral("データ送り"), console.Command2[1]},
            {QStringLiteral("データ戻し"), console.Command2[0]},
            {QStringLiteral("表示消去"), console.Check1},
            {QStringLiteral("OFF"), console.Option4[0]},
            {QStringLiteral("ON1"), console.Option4[1]},
            {QStringLiteral("ON2"), console.Option4[2]},
            {QStringLiteral("深夜料金"), console.Check2},
            {QStringLiteral("keypad panel"), console.Frame1[1]},
        };
        return named.value(name);
    }

    // What a user's click (a double-click for an entry panel) on it does.
    void clickOn(QWidget *w)
    {
        if (auto *frame = qobject_cast<QFrame *>(w); frame && !qobject_cast<QAbstractButton *>(w)) {
            const QPoint empty(6, 20);
            QVERIFY(!frame->childAt(empty));
            QTest::mouseDClick(frame, Qt::LeftButton, Qt::NoModifier, empty);
        } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        } else {
            QTest::mouseClick(w, Qt::LeftButton);
        }
    }

    QWidget *window(bool panelActive) { return panelActive ? static_cast<QWidget *>(&panel) : &console; }

private:
    QMap<QString, qsizetype> m_before;
};

}

class tst_ConsoleKeys : public QObject
{
    Q_OBJECT

private slots:
    void keyDoesWhatTheClickDoes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<bool>("panelActive");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("backlight");  // at the start

        QTest::newRow("1") << int(Qt::Key_1) << false << false << "key 1" << 1;
        QTest::newRow("keypad 1") << int(Qt::Key_1) << true << false << "key 1" << 1;
        QTest::newRow("keypad 0") << int(Qt::Key_0) << true << false << "key 0" << 1;
        QTest::newRow("9 on the panel") << int(Qt::Key_9) << false << true << "key 9" << 1;
        QTest::newRow("R: 系統") << int(Qt::Key_R) << false << false << "key 10" << 1;
        QTest::newRow("keypad /: 系統") << int(Qt::Key_Slash) << true << false << "key 10" << 1;
        QTest::newRow("S: 区間") << int(Qt::Key_S) << false << false << "key 11" << 1;
        QTest::newRow("keypad *: 区間") << int(Qt::Key_Asterisk) << true << true << "key 11" << 1;
        QTest::newRow("Enter: リセット") << int(Qt::Key_Return) << false << false << "keypad リセット" << 1;
        QTest::newRow("keypad Enter: リセット") << int(Qt::Key_Enter) << true << true << "keypad リセット" << 1;
        QTest::newRow("PageDown: データ送り") << int(Qt::Key_PageDown) << false << false << "データ送り" << 1;
        QTest::newRow("keypad +: データ送り") << int(Qt::Key_Plus) << true << true << "データ送り" << 1;
        QTest::newRow("PageUp: データ戻し") << int(Qt::Key_PageUp) << false << true << "データ戻し" << 1;
        QTest::newRow("keypad -: データ戻し") << int(Qt::Key_Minus) << true << false << "データ戻し" << 1;
        QTest::newRow("Delete: 表示消去") << int(Qt::Key_Delete) << false << false << "表示消去" << 1;
        QTest::newRow("F2: OFF") << int(Qt::Key_F2) << false << false << "OFF" << 1;
        QTest::newRow("F3: ON1") << int(Qt::Key_F3) << false << true << "ON1" << 2;
        QTest::newRow("F4: ON2") << int(Qt::Key_F4) << false << false << "ON2" << 1;
        QTest::newRow("N: 深夜料金") << int(Qt::Key_N) << false << false << "深夜料金" << 1;
        QTest::newRow("F8: entry panels swapped") << int(Qt::Key_F8) << false << true << "keypad panel" << 1;
    }

    void keyDoesWhatTheClickDoes()
    {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(bool, panelActive);
        QFETCH(QString, control);
        QFETCH(int, backlight);
        KeyFixture clicked(backlight);
        const QStringList before = clicked.state();
        QWidget *target = clicked.control(control);
        QVERIFY(target);
        clicked.clickOn(target);
        KeyFixture pressed(backlight);
        QTest::keyClick(pressed.window(panelActive), Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(pressed.state(), clicked.state());
        // Every row is an action that changes something or sounds a cue.
        QVERIFY(clicked.state() != before);
        // The key is in the control's tool tip.
        QVERIFY2(target->toolTip().contains(QStringLiteral("キー:")), qPrintable(target->toolTip()));
    }

    // A held key presses once; a key with Ctrl or Alt is not the console's.
    void repeatsAndModifiedKeysDoNothing_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::newRow("Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
        QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier) << false;
        QTest::newRow("auto-repeat") << Qt::KeyboardModifiers(Qt::NoModifier) << true;
    }

    void repeatsAndModifiedKeysDoNothing()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, autoRepeat);
        KeyFixture f;
        const QStringList before = f.state();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(&f.console, &press);
        QCOMPARE(f.state(), before);
    }

    // While the display is cleared the entry panels and the steps are
    // disabled: their keys and clicks (a double-click for an entry panel) do
    // nothing, not even a cue; the release key works.
    void keysOfDisabledControlsDoNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("control");
        QTest::newRow("digit") << int(Qt::Key_3) << "key 3";
        QTest::newRow("系統") << int(Qt::Key_R) << "key 10";
        QTest::newRow("リセット") << int(Qt::Key_Return) << "keypad リセット";
        QTest::newRow("データ送り") << int(Qt::Key_PageDown) << "データ送り";
        QTest::newRow("データ戻し") << int(Qt::Key_PageUp) << "データ戻し";
        QTest::newRow("深夜料金") << int(Qt::Key_N) << "深夜料金";
        QTest::newRow("entry panel swap") << int(Qt::Key_F8) << "keypad panel";
    }

    void keysOfDisabledControlsDoNothing()
    {
        QFETCH(int, key);
        QFETCH(QString, control);
        KeyFixture f;
        QTest::keyClick(&f.console, Qt::Key_Delete);
        QVERIFY(f.console.Check1->isChecked());
        const QStringList before = f.state();
        QTest::keyClick(&f.console, Qt::Key(key));
        QCOMPARE(f.state(), before);
        QWidget *target = f.control(control);
        QVERIFY(target);
        QVERIFY(!target->isEnabled());
        f.clickOn(target);
        QCOMPARE(f.state(), before);
        QTest::keyClick(&f.console, Qt::Key_Delete);
        QVERIFY(!f.console.Check1->isChecked());
    }

    // The keypad behind the digit lists cannot be clicked, so its keys do
    // nothing; Enter then runs the lists' "リセット", here with no digit chosen.
    void keypadBehindTheListsTakesNoKeys()
    {
        KeyFixture f;
        QTest::keyClick(&f.console, Qt::Key_F8);
        QCOMPARE(f.console.ConsoleEntryPanel(), int16_t(1));
        const QStringList before = f.state();
        QTest::keyClick(&f.console, Qt::Key_7);
        QTest::keyClick(&f.console, Qt::Key_S);
        QCOMPARE(f.state(), before);
        QTest::keyClick(&f.console, Qt::Key_Return);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages.last().prompt, QStringLiteral("指定した系統のデータがありません..."));
    }

    void tapeKeysPressTheTapeButtons_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button");
        QTest::newRow("F5: 戻し") << int(Qt::Key_F5) << "戻し";
        QTest::newRow("F6: 送り") << int(Qt::Key_F6) << "送り";
        QTest::newRow("F7: ■") << int(Qt::Key_F7) << "■";
    }

    // Disabled without a speech engine: the key does nothing; once the tape
    // can be used it clicks its button.
    void tapeKeysPressTheTapeButtons()
    {
        QFETCH(int, key);
        QFETCH(QString, button);
        KeyFixture f;
        QPushButton *b = nullptr;
        for (QPushButton *t : {f.console.cmdTapeBack, f.console.cmdTapeNext, f.console.cmdTapeStop})
            if (t->text() == button)
                b = t;
        QVERIFY(b);
        QVERIFY(b->toolTip().contains(QStringLiteral("キー:")));
        QSignalSpy clicks(b, &QPushButton::clicked);
        QTest::keyClick(&f.console, Qt::Key(key));
        QCOMPARE(clicks.size(), 0);
        f.console.grpM_Tape->setEnabled(true);
        b->setEnabled(true);
        QTest::keyClick(&f.panel, Qt::Key(key));
        QCOMPARE(clicks.size(), 1);
    }

    // A focused digit list keeps its arrows and page keys: they move its
    // choice and step nothing; Enter is still the lists' "リセット".
    void focusedDigitListKeepsItsKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("row");
        QTest::newRow("down") << int(Qt::Key_Down) << 4;
        QTest::newRow("up") << int(Qt::Key_Up) << 2;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 4;
        QTest::newRow("end") << int(Qt::Key_End) << 9;
        QTest::newRow("home") << int(Qt::Key_Home) << 0;
    }

    void focusedDigitListKeepsItsKeys()
    {
        QFETCH(int, key);
        QFETCH(int, row);
        KeyFixture f;
        QTest::keyClick(&f.console, Qt::Key_F8);
        QListWidget *list = f.console.List2[4];
        list->setCurrentRow(3);
        f.console.activateWindow();
        list->setFocus();
        QCOMPARE(QApplication::focusWidget(), list);
        const int16_t position = f.data.FarePosition();
        QTest::keyClick(list, Qt::Key(key));
        QCOMPARE(list->currentRow(), row);
        QCOMPARE(f.data.FarePosition(), position);
    }

    // Digits and letters typed into a text box are the box's.
    void focusedTextBoxKeepsItsKeys()
    {
        KeyFixture f;
        auto *box = new QLineEdit(&f.console);
        box->show();
        f.console.activateWindow();
        box->setFocus();
        const QStringList before = f.state();
        QTest::keyClicks(box, QStringLiteral("12rs"));
        QTest::keyClick(box, Qt::Key_PageDown);
        QCOMPARE(box->text(), QStringLiteral("12rs"));
        QCOMPARE(f.state(), before);
    }
};

QTEST_MAIN(tst_ConsoleKeys)
#include "tst_ConsoleKeys.moc"
