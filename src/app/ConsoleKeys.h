#pragma once
// Driving the console from the keyboard. Each console action has a key,
// taken while the console or the panel is the active window. A key does what
// a click on its control does and only when a click could: the control is
// enabled and not covered by the other entry panel. Keys that a focused text
// box or list needs (its arrows, the digits typed into a text box) stay with
// it, and so does every key that no action takes.
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class Form1;
class frmCtl;
class QKeyEvent;
class QWidget;

class ConsoleKeys : public QObject
{
    Q_OBJECT
public:
    // Watches the application's key presses from now on and puts each
    // control's key into its tool tip.
    ConsoleKeys(frmCtl &console, Form1 &panel);

    // Key A switches the auto-run, while データ送り could be clicked.
    void BindAutoRun(std::function<void()> toggle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The action of a key press; false when no action takes it now.
    bool Press(const QKeyEvent &key);

    struct Key
    {
        int code;
        bool keypad;  // on the numeric keypad
    };
    struct Binding
    {
        std::vector<Key> keys;
        QString names;                      // as the tool tip shows them
        std::function<QWidget *()> control;  // what a click would reach
        std::function<void()> run;          // what the click runs
    };

    void bind(std::vector<Key> keys, const QString &names, std::function<QWidget *()> control,
              std::function<void()> run);
    void bindButton(std::vector<Key> keys, const QString &names, std::function<QWidget *()> button);
    static bool reachable(QWidget *control);

    frmCtl &m_console;
    Form1 &m_panel;
    std::vector<Binding> m_bindings;
};
