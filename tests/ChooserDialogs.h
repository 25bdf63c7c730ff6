#pragma once
// Message boxes as FakeDialogs, and the support library's choosers answered
// from what the test sets: each call is recorded with what it was given.
#include "FakeDialogs.h"

#include <QDate>
#include <functional>
#include <QList>
#include <QStringList>

class ChooserDialogs : public FakeDialogs
{
public:
    struct FileCall
    {
        int32_t flags;
        QStringList filter;
        QString initialName;
        QString title;
    };
    QList<FileCall> fileCalls;
    QString fileAnswer;  // empty: cancelled

    QStringList folderPrompts;
    QString folderAnswer;

    QList<uint32_t> colourStarts;
    bool colourChosen = false;
    uint32_t colourAnswer = 0;
    // Applied to the custom table by every colour chooser call.
    std::function<void(CustomColours &)> editCustom;

    QList<QDate> dateStarts;
    bool dateChosen = false;
    QDate dateAnswer;

    QString Nr3FileDlg(QWidget *, int32_t flags, const QStringList &filter, const QString &initialName,
                       const QString &title) override
    {
        fileCalls.append({flags, filter, initialName, title});
        return fileAnswer;
    }

    QString Nr3FolderDlg(QWidget *, const QString &prompt) override
    {
        folderPrompts.append(prompt);
        return folderAnswer;
    }

    bool Nr3ChooseColor(QWidget *, uint32_t &colour, CustomColours &custom) override
    {
        colourStarts.append(colour);
        if (editCustom)
            editCustom(custom);
        if (colourChosen)
            colour = colourAnswer;
        return colourChosen;
    }

    bool Call_dlg111(QWidget *, QDate &date) override
    {
        dateStarts.append(date);
        if (dateChosen)
            date = dateAnswer;
        return dateChosen;
    }
};
