#pragma once
// Dialogs answered by the test: every call is recorded with its arguments and
// answered from a queue of answers. With the queue empty a message box gets
// OK (No for a yes/no question) and every chooser is cancelled.
#include "platform/Dialogs.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class FakeDialogs : public Dialogs
{
public:
    // Runs inside every dialog call, while the dialog would be open (to look
    // at the windows then, e.g. whether the console is disabled).
    std::function<void()> whileOpen;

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
        open();
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::No : Answer::Ok;
    }

    // Digit settings: the values given, and the values and result to return.
    struct DigitSettings
    {
        int16_t keta;
        int16_t zeroMode, shift, fillZero;
    };
    struct DigitAnswer
    {
        int32_t result;
        int16_t zeroMode, shift, fillZero;
    };
    QList<DigitSettings> digitCalls;
    QList<DigitAnswer> digitAnswers;  // none left: cancelled, values unchanged

    int32_t Call_dlg100(QWidget *, int16_t keta, int16_t &zeroMode, int16_t &shift, int16_t &fillZero) override
    {
        digitCalls.append({keta, zeroMode, shift, fillZero});
        open();
        if (digitAnswers.isEmpty())
            return 0;
        const DigitAnswer a = digitAnswers.takeFirst();
        zeroMode = a.zeroMode;
        shift = a.shift;
        fillZero = a.fillZero;
        return a.result;
    }

    QStringList versionTexts;

    void Call_dlg110(QWidget *, int32_t, const QString &text) override
    {
        versionTexts.append(text);
        open();
    }

    QList<QDate> dateCalls;
    QList<std::optional<QDate>> dateAnswers;  // std::nullopt: cancelled

    bool Call_dlg111(QWidget *, QDate &date) override
    {
        dateCalls.append(date);
        open();
        const std::optional<QDate> a = dateAnswers.isEmpty() ? std::nullopt : dateAnswers.takeFirst();
        if (a)
            date = *a;
        return a.has_value();
    }

    struct FileCall
    {
        int32_t flags;
        QStringList filter;
        QString initialName;
        QString title;
    };
    QList<FileCall> fileCalls;
    QStringList fileAnswers;  // "" : cancelled

    QString Nr3FileDlg(QWidget *, int32_t flags, const QStringList &filter, const QString &initialName,
                       const QString &title) override
    {
        fileCalls.append({flags, filter, initialName, title});
        open();
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }

    QStringList folderPrompts;
    QStringList folderAnswers;  // "" : cancelled

    QString Nr3FolderDlg(QWidget *, const QString &prompt) override
    {
        folderPrompts.append(prompt);
        open();
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }

    struct ColourAnswer
    {
        std::optional<uint32_t> colour;         // std::nullopt: cancelled
        std::optional<CustomColours> custom;    // the table as the user left it
    };
    QList<uint32_t> colourCalls;          // the starting colours
    QList<CustomColours> customOffered;  // the custom table each call was given
    QList<ColourAnswer> colourAnswers;

    bool Nr3ChooseColor(QWidget *, uint32_t &colour, CustomColours &custom) override
    {
        colourCalls.append(colour);
        customOffered.append(custom);
        open();
        const ColourAnswer a = colourAnswers.isEmpty() ? ColourAnswer{} : colourAnswers.takeFirst();
        if (a.custom)
            custom = *a.custom;
        if (a.colour)
            colour = *a.colour;
        return a.colour.has_value();
    }

private:
    void open()
    {
        if (whileOpen)
            whileOpen();
    }
};
