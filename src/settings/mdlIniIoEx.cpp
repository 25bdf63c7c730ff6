#include "settings/mdlIniIoEx.h"

#include "platform/Dialogs.h"
#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"

#include <QFileInfo>

mdlIniIoEx::mdlIniIoEx(QString programFolder, QString programName, Dialogs &dialogs)
    : m_programFolder(std::move(programFolder)), m_programName(std::move(programName)), m_dialogs(dialogs)
{
}

QString mdlIniIoEx::SettingsPath(QString programFolder, const QString &programName)
{
    if (!programFolder.endsWith(QLatin1Char('/')))
        programFolder += QLatin1Char('/');
    return programFolder + programName + QStringLiteral(".in4");
}

QString mdlIniIoEx::KeptPath() const
{
    return SettingsPath() + QStringLiteral(".bad");
}

void mdlIniIoEx::SaveSettingsFile(SettingsTarget &target)
{
    target.gather(m_records);
    const QString path = SettingsPath();
    try {
        // A file this run could not restore whole still holds settings the
        // run never saw: it is kept beside the new one before that replaces it.
        if (m_keepBeforeSaving) {
            WholeFile::KeepCopy(path, KeptPath(), SettingsRecords::MaxFileBytes());
            // Cleared only after the copy succeeded. If KeepCopy() throws, the replacement is
            // skipped and a later save tries the copy again.
            m_keepBeforeSaving = false;
        }
        WholeFile::Replace(path, m_records.serialize());
    } catch (const RunTimeError &e) {
        m_dialogs.ShowError(nullptr, e);
    }
}

void mdlIniIoEx::LoadSettingsFile(SettingsTarget &target)
{
    const QString path = SettingsPath();
    if (!QFileInfo::exists(path))
        return;  // first run: nothing to restore, no message
    SettingsRecords read;
    try {
        read = SettingsRecords::parse(WholeFile::Read(path, SettingsRecords::MaxFileBytes()));
    } catch (RunTimeError &e) {
        showLoadError(e);
        return;
    }
    m_records = read;
    try {
        target.apply(m_records);
    } catch (RunTimeError &e) {
        showLoadError(e);
    }
}

void mdlIniIoEx::showLoadError(RunTimeError &e)
{
    m_keepBeforeSaving = true;
    // What the file holds is at fault: the message names it.
    if (e.file().isEmpty())
        e.setFile(SettingsPath());
    m_dialogs.ShowError(nullptr, e);
}
