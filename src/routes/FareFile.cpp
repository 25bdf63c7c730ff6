#include "routes/FareFile.h"

#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"

namespace FareFile {

QByteArray Read(const QString &path)
{
    try {
        return WholeFile::Read(path, MaxBytes);
    } catch (const RunTimeError &e) {
        // A missing folder means no file for the route as well.
        if (e.number() == RunTimeError::PathNotFound)
            throw RunTimeError(RunTimeError::FileNotFound);
        throw;
    }
}

}
