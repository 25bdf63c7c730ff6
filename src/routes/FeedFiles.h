#pragma once
// The files of a route feed, from a .zip or an unpacked folder. Each file is
// read whole into memory, never unpacked to the disk, and refused when its
// unpacked size passes the bound (a zip whose entries unpack to gigabytes is
// refused before they are unpacked). Only the feed's own file names given by
// the caller are looked up; no name from the feed is used as a path.
#include <QByteArray>
#include <QString>
#include <memory>

class FeedFiles
{
public:
    // A city feed's stop_times.txt is tens of megabytes.
    static constexpr qint64 MostFileBytes = 256 * 1024 * 1024;
    static constexpr qint64 MostZipBytes = 256 * 1024 * 1024;

    // Opens the feed at path (a folder, else a zip); throws FeedError naming
    // the path when it is neither.
    explicit FeedFiles(const QString &path, qint64 mostFileBytes = MostFileBytes);
    ~FeedFiles();
    FeedFiles(const FeedFiles &) = delete;
    FeedFiles &operator=(const FeedFiles &) = delete;

    bool has(const QString &name) const;

    // The file's bytes; throws FeedError when it is missing (with
    // "required"), larger than the bound or cannot be read.
    QByteArray read(const QString &name) const;

    const QString &path() const { return m_path; }

private:
    struct Zip;
    qint64 zipIndex(const QString &name) const;

    QString m_path;
    qint64 m_mostFileBytes;
    QByteArray m_zipBytes;
    std::unique_ptr<Zip> m_zip;
};
