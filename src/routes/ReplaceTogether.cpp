#include "routes/ReplaceTogether.h"

#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ReplaceTogether {

namespace {

// A kept copy is a second link; where the disk has none, a copy of at most
// this many bytes.
constexpr qint64 MostKeptBytes = qint64(256) << 20;

struct Step
{
    const Change *change;
    QString target;  // the end of the path's links
    QString kept;    // the file as it was, or empty when there was none
    bool done = false;
};

void putBack(std::vector<Step> &steps)
{
    for (Step &s : steps) {
        const QByteArray target = QFile::encodeName(s.target), kept = QFile::encodeName(s.kept);
        if (s.kept.isEmpty()) {
            if (s.done)
                std::remove(target.constData());
        } else if (!s.done) {
            std::remove(kept.constData());
        } else {
            std::rename(kept.constData(), target.constData());
        }
    }
}
}

void Apply(const std::vector<Change> &changes)
{
    std::vector<Step> steps;
    for (const Change &c : changes) {
        if (!c.bytes && !QFileInfo(c.path).isFile())
            continue;  // nothing to remove
        try {
            steps.push_back({&c, WholeFile::ReplaceTarget(c.path), {}});
        } catch (const RunTimeError &e) {
            throw Failure{c.path, e.description()};
        }
    }
    for (Step &s : steps) {
        if (!QFileInfo(s.target).isFile())
            continue;
        try {
            s.kept = WholeFile::TemporaryPath(s.target);
            WholeFile::KeepCopy(s.target, s.kept, MostKeptBytes);
        } catch (const RunTimeError &e) {
            putBack(steps);
            throw Failure{s.change->path, e.description()};
        }
    }
    for (Step &s : steps) {
        try {
            if (s.change->bytes)
                WholeFile::Replace(s.target, *s.change->bytes);
            else if (!s.kept.isEmpty() && std::remove(QFile::encodeName(s.target).constData()) != 0)
                throw RunTimeError(RunTimeError::fromErrno(errno));
            s.done = true;
        } catch (const RunTimeError &e) {
            putBack(steps);
            throw Failure{s.change->path, e.description()};
        }
    }
    for (const Step &s : steps)
        if (!s.kept.isEmpty())
            std::remove(QFile::encodeName(s.kept).constData());
}

}
