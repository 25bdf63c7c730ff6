#pragma once
// Every interactive dialog of the program is reached through this one
// interface: the real program shows real Qt dialogs, tests answer them
// without a person by overriding the calls.
#include <QString>

class QWidget;

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    enum class Icon { None, Critical, Question, Exclamation, Information };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    // The application title a message box carries when it names none.
    static QString applicationTitle() { return QStringLiteral("フェルノアVed4"); }

    // A modal message box; returns the button the user pressed.
    virtual Answer MsgBox(QWidget *owner, const QString &prompt, Buttons buttons = Buttons::Ok,
                          Icon icon = Icon::None, const QString &title = applicationTitle());
};
