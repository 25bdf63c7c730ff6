#pragma once
// Dialogs answered by the test: every message box is recorded and answered
// from a queue (default: OK, or No for a yes/no question).
#include "platform/Dialogs.h"

#include <QList>
#include <QString>

class FakeDialogs : public Dialogs
{
public:
    struct Shown
    {
        QString prompt;
        Buttons buttons;
        Icon icon;
        QString title;
    };
    QList<Shown> messages;
    QList<Answer> answers;

    Answer MsgBox(QWidget *, const QString &prompt, Buttons buttons, Icon icon, const QString &title) override
    {
        messages.append({prompt, buttons, icon, title});
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::No : Answer::Ok;
    }
};
