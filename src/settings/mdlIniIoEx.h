#pragma once
// The settings file beside the executable: written once at exit, read once
// as the last step of start-up. The records pass through here; what they
// are gathered from and applied to is the composition root's.
#include "settings/SettingsRecords.h"

#include <QString>

class Dialogs;
class RunTimeError;

// Gathers the live values into the records and applies read records to the
// windows, in their fixed orders. apply() throws RunTimeError when a
// control refuses a value; the steps before it stay applied.
class SettingsTarget
{
public:
    virtual ~SettingsTarget() = default;
    virtual void gather(SettingsRecords &records) = 0;
    virtual void apply(const SettingsRecords &records) = 0;
};

class mdlIniIoEx
{
public:
    mdlIniIoEx(QString programFolder, QString programName, Dialogs &dialogs);

    // The program folder, then the program name and ".in4".
    QString SettingsPath() const { return SettingsPath(m_programFolder, m_programName); }
    static QString SettingsPath(QString programFolder, const QString &programName);
    // Where a settings file that could not be restored whole is kept before
    // the first save replaces it: the settings path and ".bad".
    QString KeptPath() const;

    // Writes the file whole, or leaves the previous one untouched and shows
    // the error.
    void SaveSettingsFile(SettingsTarget &target);
    // Reads and applies the file. Only a regular file no larger than the
    // layout allows is read; anything else is refused with a message.
    void LoadSettingsFile(SettingsTarget &target);

    // The records between load and save; the custom colours are used by the
    // colour chooser for the whole run.
    SettingsRecords &records() { return m_records; }

private:
    // A file that could not be restored whole: shown, and kept before the next save.
    void showLoadError(RunTimeError &e);
    QString m_programFolder;
    QString m_programName;
    Dialogs &m_dialogs;
    SettingsRecords m_records;
    bool m_keepBeforeSaving = false;
};
