#include "routes/FeedFiles.h"

#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "routes/FeedError.h"
#include "routes/ZipLibrary.h"

#include <QFileInfo>
#include <zip.h>

struct FeedFiles::Zip
{
    zip_t *archive = nullptr;
    // Discarding closes the archive without writing anything back.
    ~Zip() { zip_discard(archive); }
};

namespace {

Message readFailure(const RunTimeError &e, qint64 most)
{
    switch (e.number()) {
    case RunTimeError::FileNotFound:
    case RunTimeError::PathNotFound: return {QStringLiteral("no such file"), QStringLiteral("ファイルがありません")};
    case RunTimeError::PermissionDenied:
        return {QStringLiteral("cannot open: permission denied"), QStringLiteral("開けません: アクセスが許可されていません")};
    case RunTimeError::PathFileAccess: return {QStringLiteral("not a regular file"), QStringLiteral("通常のファイルではありません")};
    case RunTimeError::InputPastEnd:
        return {QStringLiteral("larger than a feed file may be (%1 bytes)").arg(most),
                QStringLiteral("データのファイルとして大きすぎます (%1 バイトまで)").arg(most)};
    default: return {QStringLiteral("cannot read: input/output error"), QStringLiteral("読み込めません: 入出力エラー")};
    }
}

Message tooLarge(qint64 most)
{
    return {QStringLiteral("unpacks to more than a feed file may hold (%1 bytes); refused unread").arg(most),
            QStringLiteral("展開すると大きすぎます (%1 バイトまで)。読み込みませんでした").arg(most)};
}

Message cannotUnpack(const QString &why)
{
    return {QStringLiteral("the zip's entry cannot be unpacked (%1)").arg(why),
            QStringLiteral("zip の中のファイルを展開できません (%1)").arg(why)};
}

}

FeedFiles::FeedFiles(const QString &path, qint64 mostFileBytes) : m_path(path), m_mostFileBytes(mostFileBytes)
{
    if (QFileInfo(path).isDir())
        return;
    try {
        m_zipBytes = WholeFile::Read(path, MostZipBytes);
    } catch (const RunTimeError &e) {
        throw FeedError(path, 0, 0, readFailure(e, MostZipBytes));
    }
    if (!ZipLibrary::Load())
        throw FeedError(path, 0, 0,
                        {QStringLiteral("zip files cannot be read: %1 is not installed").arg(QString::fromLatin1(ZipLibrary::FileName())),
                         QStringLiteral("zip ファイルを読めません: %1 がインストールされていません").arg(QString::fromLatin1(ZipLibrary::FileName()))});
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(m_zipBytes.constData(), zip_uint64_t(m_zipBytes.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        throw FeedError(path, 0, 0, {QStringLiteral("neither a feed folder nor a zip file"), QStringLiteral("データのフォルダーでも zip ファイルでもありません")});
    }
    m_zip = std::make_unique<Zip>();
    m_zip->archive = archive;
}

// Defined here because unique_ptr can delete a Zip only where the type is complete.
FeedFiles::~FeedFiles() = default;

// The entry named name, at the top or in one folder (a feed zipped with its
// folder); -1 when there is none.
qint64 FeedFiles::zipIndex(const QString &name) const
{
    const QByteArray wanted = name.toUtf8();
    const zip_int64_t count = zip_get_num_entries(m_zip->archive, 0);
    qint64 found = -1;
    for (zip_int64_t i = 0; i < count; ++i) {
        const QByteArray entry(zip_get_name(m_zip->archive, zip_uint64_t(i), ZIP_FL_ENC_RAW));
        const qsizetype slash = entry.lastIndexOf('/');
        // Without a slash, mid(0) is the whole entry. feed/stops.txt matches stops.txt;
        // a/b/stops.txt has two slashes and is passed over.
        if (entry.mid(slash + 1) != wanted || entry.count('/') > 1)
            continue;
        // An entry at the top wins at once. The first one in a folder is only remembered, as one
        // at the top may still follow.
        if (slash < 0)
            return i;
        if (found < 0)
            found = i;
    }
    return found;
}

bool FeedFiles::has(const QString &name) const
{
    if (m_zip)
        return zipIndex(name) >= 0;
    return QFileInfo(m_path + u'/' + name).exists();
}

QByteArray FeedFiles::read(const QString &name) const
{
    if (!m_zip) {
        try {
            return WholeFile::Read(m_path + u'/' + name, m_mostFileBytes);
        } catch (const RunTimeError &e) {
            throw FeedError(name, 0, 0, readFailure(e, m_mostFileBytes));
        }
    }
    const qint64 index = zipIndex(name);
    if (index < 0)
        throw FeedError(name, 0, 0, {QStringLiteral("no such file in the feed"), QStringLiteral("データの中にこのファイルがありません")});
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip->archive, zip_uint64_t(index), 0, &stat) != 0)
        throw FeedError(name, 0, 0, {QStringLiteral("the zip's entry cannot be read"), QStringLiteral("zip の中のファイルを読めません")});
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(m_mostFileBytes))
        throw FeedError(name, 0, 0, tooLarge(m_mostFileBytes));
    zip_file_t *file = zip_fopen_index(m_zip->archive, zip_uint64_t(index), 0);
    if (!file)
        throw FeedError(name, 0, 0, cannotUnpack(QString::fromUtf8(zip_strerror(m_zip->archive))));
    // Never more than the bound and one byte, whatever the entry claims.
    QByteArray bytes;
    bytes.resize(qsizetype((stat.valid & ZIP_STAT_SIZE) ? stat.size : 0) + 1);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(qMin<qint64>(qint64(bytes.size()) * 2, m_mostFileBytes + 1));
        const zip_int64_t n = zip_fread(file, bytes.data() + done, zip_uint64_t(bytes.size() - done));
        if (n < 0) {
            const QString why = QString::fromUtf8(zip_file_strerror(file));
            zip_fclose(file);
            throw FeedError(name, 0, 0, cannotUnpack(why));
        }
        if (n == 0)
            break;
        done += qsizetype(n);
        if (done > m_mostFileBytes) {
            zip_fclose(file);
            throw FeedError(name, 0, 0, tooLarge(m_mostFileBytes));
        }
    }
    zip_fclose(file);
    bytes.truncate(done);
    return bytes;
}
