#include "platform/OsInfo.h"

#include <QSysInfo>

QString GetOsInfo()
{
    // On Linux this is PRETTY_NAME of /etc/os-release, e.g. "Debian GNU/Linux 12 (bookworm)".
    return QSysInfo::prettyProductName();
}
