#include "platform/RunTimeError.h"

#include <cerrno>

RunTimeError::RunTimeError(int number, QString description)
    : std::runtime_error("run-time error " + std::to_string(number)),
      m_number(number),
      m_description(description.isEmpty() ? describe(number) : std::move(description))
{
}

RunTimeError RunTimeError::fromSystem(int error)
{
    RunTimeError e(fromErrno(error));
    e.m_systemError = error;
    return e;
}

QString RunTimeError::describe(int number)
{
    switch (number) {
    case Overflow: return QStringLiteral("オーバーフローしました。");
    case OutOfMemory: return QStringLiteral("メモリが不足しています。");
    case SubscriptOutOfRange: return QStringLiteral("インデックスが有効範囲にありません。");
    case TypeMismatch: return QStringLiteral("型が一致しません。");
    case OutOfStack: return QStringLiteral("スタック領域が不足しています。");
    case InternalError: return QStringLiteral("内部エラーです。");
    case BadFileName: return QStringLiteral("ファイル名または番号が不正です。");
    case FileNotFound: return QStringLiteral("ファイルが見つかりません。");
    case BadFileMode: return QStringLiteral("ファイル モードが不正です。");
    case DeviceIo: return QStringLiteral("デバイス I/O エラーです。");
    case DiskFull: return QStringLiteral("ディスクの空き容量が不足しています。");
    case InputPastEnd: return QStringLiteral("ファイルにこれ以上データがありません。");
    case DeviceUnavailable: return QStringLiteral("デバイスが準備されていません。");
    case PermissionDenied: return QStringLiteral("書き込みできません。");
    case PathFileAccess: return QStringLiteral("パス名が無効です。");
    case PathNotFound: return QStringLiteral("パスが見つかりません。");
    case InvalidPropertyValue: return QStringLiteral("プロパティの値が不正です。");
    case InvalidPicture: return QStringLiteral("ピクチャが不正です。");
    // Any number without a text of its own ends here, so description() is not left empty.
    default: return QStringLiteral("アプリケーション定義またはオブジェクト定義のエラーです。");
    }
}

int RunTimeError::fromErrno(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return PermissionDenied;
    case ENOSPC:
    case EDQUOT:
        return DiskFull;
    // ENOENT alone does not tell a missing file from a missing folder on the way; this takes it
    // for the file, and a caller that needs the difference has to check the folder.
    case ENOENT:
        return FileNotFound;
    case ENOTDIR:
        return PathNotFound;
    case EIO:
        return DeviceIo;
    default:
        return PathFileAccess;
    }
}
