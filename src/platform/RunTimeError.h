#pragma once
// A run-time failure reported by number, with the Japanese description the
// message boxes show (53 file not found, 62 past the end of a file, ...).
#include <QString>
#include <stdexcept>

class RunTimeError : public std::runtime_error
{
public:
    explicit RunTimeError(int number, QString description = {});

    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    // The file the failure concerns, when known; the message boxes name it.
    const QString &file() const { return m_file; }
    void setFile(const QString &file) { m_file = file; }
    // The errno of the failed system call, 0 when none failed.
    int systemError() const { return m_systemError; }

    // The failure of a system call by its errno (fromErrno's number).
    static RunTimeError fromSystem(int error);

    // The standard description of an error number.
    static QString describe(int number);

    // The number of a failed system call's errno: 70 no permission or a
    // read-only medium, 61 a full disk, 53 no such file, 76 no such folder
    // on the way, 57 a device error, 75 any other path or file access error
    // (a folder where a file should be, a name too long, ...).
    static int fromErrno(int error);

    enum : int {
        OutOfMemory = 7,
        Overflow = 6,
        SubscriptOutOfRange = 9,
        TypeMismatch = 13,
        OutOfStack = 28,
        InternalError = 51,
        BadFileName = 52,
        FileNotFound = 53,
        BadFileMode = 54,
        DeviceIo = 57,
        DiskFull = 61,
        InputPastEnd = 62,
        DeviceUnavailable = 68,
        PermissionDenied = 70,
        PathFileAccess = 75,
        PathNotFound = 76,
        InvalidPropertyValue = 380,
        InvalidPicture = 481,
    };

private:
    int m_number;
    QString m_description;
    QString m_file;
    int m_systemError = 0;
};
