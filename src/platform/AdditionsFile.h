#pragma once
// The program's additions file, "<program name>.ini" beside the settings
// file: groups of values of our own in the INI form of QSettings, so the
// settings file's layout stays as it is. Both ways go through the file gate,
// which opens the file once each time: the bytes WholeFile::Read gives (a
// regular file at the end of its links, at most MaxBytes) are read as
// QSettings reads them (IniText), and a group is written by replacing the
// whole file with WholeFile::Replace, everything else in it kept line for
// line. One instance, owned by the
// composition root, is the file's only reader and writer: every subject
// reads and writes its group through it.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <utility>

class AdditionsFile
{
public:
    // 64 KiB: what we keep there takes a few hundred bytes.
    static constexpr qint64 MaxBytes = qint64(64) << 10;

    explicit AdditionsFile(QString path) : m_path(std::move(path)) {}
    AdditionsFile(const AdditionsFile &) = delete;
    AdditionsFile &operator=(const AdditionsFile &) = delete;

    // The values of group; none when there is no file or the gate refuses
    // it (a named pipe, a device, a folder, a file larger than MaxBytes).
    QVariantHash Values(const QString &group) const;

    // Sets the values in group, keeping the rest of the file. Throws
    // RunTimeError and writes nothing when the file cannot be replaced (the
    // causes of WholeFile::Replace) or is larger than MaxBytes (62).
    void Write(const QString &group, const QList<std::pair<QString, QVariant>> &values);

private:
    QString m_path;
};
