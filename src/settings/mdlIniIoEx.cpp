#include "settings/mdlIniIoEx.h"

#include "platform/Dialogs.h"
#include "platform/RunTimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

int fileErrorNumber(QFileDevice::FileError error, const QString &path)
{
    switch (error) {
    case QFileDevice::PermissionsError:
        return RunTimeError::PermissionDenied;
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        return RunTimeError::DiskFull;
    case QFileDevice::ReadError:
        return RunTimeError::DeviceIo;
    default:
        return QFileInfo(path).absoluteDir().exists() ? RunTimeError::PathFileAccess : RunTimeError::PathNotFound;
    }
}

}

mdlIniIoEx::mdlIniIoEx(QString programFolder, QString programName, Dialogs &dialogs)
    : m_programFolder(std::move(programFolder)), m_programName(std::move(programName)), m_dialogs(dialogs)
{
}

QString mdlIniIoEx::SettingsPath() const
{
    QString folder = m_programFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + m_programName + QStringLiteral(".in4");
}

void mdlIniIoEx::showError(int number, const QString &description)
{
    m_dialogs.MsgBox(nullptr,
                     QStringLiteral("エラー Code:%1\r\n内容:%2").arg(number).arg(description),
                     Dialogs::Buttons::Ok);
}

void mdlIniIoEx::SaveSettingsFile(SettingsTarget &target)
{
    target.gather(m_records);
    const QString path = SettingsPath();
    // Written whole to a temporary file and renamed over the old one, so a
    // failed save leaves the previous file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        const int number = fileErrorNumber(file.error(), path);
        showError(number, RunTimeError::describe(number));
        return;
    }
    const QByteArray bytes = m_records.serialize();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const int number = fileErrorNumber(file.error(), path);
        file.cancelWriting();
        showError(number, RunTimeError::describe(number));
    }
}

void mdlIniIoEx::LoadSettingsFile(SettingsTarget &target)
{
    const QString path = SettingsPath();
    QFile file(path);
    if (!QFileInfo::exists(path))
        return;  // first run: nothing to restore, no message
    SettingsRecords read;
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw RunTimeError(fileErrorNumber(file.error(), path));
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw RunTimeError(fileErrorNumber(file.error(), path));
        file.close();
        read = SettingsRecords::parse(bytes);
    } catch (const RunTimeError &e) {
        showError(e.number(), e.description());
        return;
    }
    m_records = read;
    try {
        target.apply(m_records);
    } catch (const RunTimeError &e) {
        showError(e.number(), e.description());
    }
}
