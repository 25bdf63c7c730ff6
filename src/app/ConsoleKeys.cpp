#include "app/ConsoleKeys.h"

#include "panel/Form1.h"
#include "app/frmCtl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

// Whether the focused widget needs this key for itself.
bool focusNeeds(const QWidget *focus, int key)
{
    if (!focus)
        return false;
    // Text entry keeps every key, function keys included.
    if (qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus)
        || qobject_cast<const QTextEdit *>(focus) || qobject_cast<const QPlainTextEdit *>(focus))
        return true;
    switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
        // Lists, sliders and combo boxes keep just these navigation keys. With a digit list
        // focused, PageDown turns the list, while F8 or a digit still drives the console.
        return qobject_cast<const QAbstractItemView *>(focus) || qobject_cast<const QAbstractSlider *>(focus)
               || qobject_cast<const QComboBox *>(focus);
    default:
        return false;
    }
}

}

ConsoleKeys::ConsoleKeys(frmCtl &console, Form1 &panel) : m_console(console), m_panel(panel)
{
    frmCtl &c = m_console;
    for (int k = 0; k <= 9; ++k) {
        const QString digit = QString::number(k);
        bindButton({{Qt::Key_0 + k, false}, {Qt::Key_0 + k, true}}, digit + QStringLiteral(" / テンキー ") + digit,
                   [&c, k] { return c.CommandButton1[size_t(k)]; });
    }
    bindButton({{Qt::Key_R, false}, {Qt::Key_Slash, true}}, QStringLiteral("R / テンキー /"),
               [&c] { return c.CommandButton1[size_t(KeypadKey::Route)]; });
    bindButton({{Qt::Key_S, false}, {Qt::Key_Asterisk, true}}, QStringLiteral("S / テンキー *"),
               [&c] { return c.CommandButton1[size_t(KeypadKey::Section)]; });
    // The "リセット" of the entry panel in front: the panel double-clicked
    // last went behind the other.
    bindButton({{Qt::Key_Return, false}, {Qt::Key_Enter, true}}, QStringLiteral("Enter"),
               [&c] { return c.Command1[size_t(1 - c.ConsoleEntryPanel())]; });
    for (QPushButton *b : c.Command1)
        b->setToolTip(QStringLiteral("キー: Enter"));
    bindButton({{Qt::Key_PageDown, false}, {Qt::Key_Plus, true}}, QStringLiteral("PageDown / テンキー +"),
               [&c] { return c.Command2[1]; });
    bindButton({{Qt::Key_PageUp, false}, {Qt::Key_Minus, true}}, QStringLiteral("PageUp / テンキー -"),
               [&c] { return c.Command2[0]; });
    bindButton({{Qt::Key_Delete, false}, {Qt::Key_Delete, true}}, QStringLiteral("Delete"),
               [&c] { return c.Check1; });
    bindButton({{Qt::Key_F5, false}}, QStringLiteral("F5"), [&c] { return c.cmdTapeBack; });
    bindButton({{Qt::Key_F6, false}}, QStringLiteral("F6"), [&c] { return c.cmdTapeNext; });
    bindButton({{Qt::Key_F7, false}}, QStringLiteral("F7"), [&c] { return c.cmdTapeStop; });
    for (int i = 0; i < 3; ++i)
        bindButton({{Qt::Key_F2 + i, false}}, QStringLiteral("F%1").arg(2 + i), [&c, i] { return c.Option4[size_t(i)]; });
    bindButton({{Qt::Key_N, false}}, QStringLiteral("N"), [&c] { return c.Check2; });
    // The entry panel in front goes behind the other, as its double-click does.
    bind({{Qt::Key_F8, false}}, QStringLiteral("F8"), [&c] { return c.Frame1[size_t(1 - c.ConsoleEntryPanel())]; },
         [&c] { c.Frame1_DblClick(1 - c.ConsoleEntryPanel()); });
    for (QFrame *f : c.Frame1)
        f->setToolTip(QStringLiteral("ダブルクリックで切替 (キー: F8)"));

    qApp->installEventFilter(this);
}

// The action is the given function, not a click; Command2[1] only decides whether the key works
// now.
void ConsoleKeys::BindAutoRun(std::function<void()> toggle)
{
    frmCtl &c = m_console;
    bind({{Qt::Key_A, false}}, QStringLiteral("A"), [&c] { return c.Command2[1]; }, std::move(toggle));
}

void ConsoleKeys::bind(std::vector<Key> keys, const QString &names, std::function<QWidget *()> control,
                       std::function<void()> run)
{
    m_bindings.push_back({std::move(keys), names, std::move(control), std::move(run)});
}

// The control must be a QAbstractButton, as the cast is unchecked. click() also toggles checkable
// buttons and emits their signals, just as the mouse would.
void ConsoleKeys::bindButton(std::vector<Key> keys, const QString &names, std::function<QWidget *()> button)
{
    button()->setToolTip(QStringLiteral("キー: ") + names);
    bind(std::move(keys), names, button, [button] { static_cast<QAbstractButton *>(button())->click(); });
}

bool ConsoleKeys::reachable(QWidget *control)
{
    // isEnabled() is also false when a parent is disabled, so the controls of a disabled entry
    // panel are refused here.
    if (!control->isVisible() || !control->isEnabled())
        return false;
    // Covered by the other entry panel, a click cannot reach it either.
    QWidget *window = control->window();
    // A covered widget still counts as visible, so the topmost widget at the control's centre is
    // looked up. It must be the control or one of its children.
    QWidget *hit = window->childAt(control->mapTo(window, control->rect().center()));
    return hit == control || control->isAncestorOf(hit);
}

bool ConsoleKeys::Press(const QKeyEvent &key)
{
    // Shift is let through; combinations with the other modifiers stay free for shortcuts.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const bool keypad = key.modifiers() & Qt::KeypadModifier;
    for (const Binding &b : m_bindings) {
        for (const Key &k : b.keys) {
            if (k.code != key.key() || k.keypad != keypad)
                continue;
            QWidget *control = b.control();
            // The search ends at the first matching binding. False lets the key go on to the
            // focused widget as if it were unbound.
            if (!reachable(control))
                return false;
            b.run();
            return true;
        }
    }
    return false;
}

bool ConsoleKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Qt delivers a key press to the native window object before the widget; skipping non-widgets
    // avoids acting twice and makes the cast below valid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const QWidget *window = static_cast<QWidget *>(watched)->window();
    // Dialogs and other windows keep their keys.
    if (window != &m_console && window != &m_panel)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Holding a key down acts once.
    if (key->isAutoRepeat() || focusNeeds(QApplication::focusWidget(), key->key()))
        return false;
    return Press(*key);
}
