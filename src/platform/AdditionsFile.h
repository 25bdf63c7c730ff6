#pragma once
// The program's additions file, "<program name>.ini" beside the settings
// file: groups of values of our own in the INI form of QSettings, so the
// settings file's layout stays as it is. Both ways go through the file gate,
// which opens the file once each time: the bytes WholeFile::Read gives (a
// regular file at the end of its links, at most MaxBytes) are read as
// QSettings reads them (IniText), and a group is written by replacing the
// whole file with WholeFile::Replace, everything else in it kept line for
// line while the file stays within MaxBytes. One instance, owned by the
// composition root, is the file's only reader and writer: every subject
// reads and writes its group through it.
#include <QList>
#include <QSet>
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
    // it (a named pipe, a device, a folder, a file larger than MaxBytes),
    // which is said once on standard error.
    QVariantHash Values(const QString &group) const;

    // Sets the values in group, keeping the rest of the file. Where that
    // would make the file larger than MaxBytes, groups that this run has
    // neither read nor written are left out, the largest first, and said on
    // standard error. Throws RunTimeError and writes nothing when the file
    // cannot be replaced (the causes of WholeFile::Replace) or is larger
    // than MaxBytes, before or even so (62).
    void Write(const QString &group, const QList<std::pair<QString, QVariant>> &values);

private:
    QString m_path;
    // The groups of this run's subjects: those read or written.
    mutable QSet<QString> m_groups;
    mutable bool m_saidIgnored = false;
};
