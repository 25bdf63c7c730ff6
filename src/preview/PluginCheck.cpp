/*
 * Reads a plug-in file whole, lets TicketPlugin::read list its problems, and turns that list into
 * printed lines and an exit status.
 */
#include "preview/PluginCheck.h"

#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "preview/TicketPlugin.h"

#include <cstdio>

namespace PluginCheck {

QStringList Problems(const QString &path)
{
    QByteArray bytes;
    try {
        bytes = WholeFile::Read(path, TicketPlugin::MaxFileSize);
    } catch (const RunTimeError &e) {
        // Read reports a file over MaxFileSize with this number, whose own description would not
        // tell the user about the size.
        if (e.number() == RunTimeError::InputPastEnd)
            return {QStringLiteral("the file is too large")};
        return {QStringLiteral("the file cannot be read: error %1, %2").arg(e.number()).arg(e.description())};
    }
    QStringList problems;
    TicketPlugin::read(bytes, &problems);
    return problems;
}

int CommandLine(int argc, char *argv[])
{
    // The count is of the arguments after --check-plugin, so argv[0] is the file and not the
    // program's name.
    if (argc != 1) {
        std::fputs("usage: fernoa4 --check-plugin FILE.4SP\n", stderr);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[0]);
    const QStringList problems = Problems(path);
    for (const QString &problem : problems)
        std::printf("%s: %s\n", path.toLocal8Bit().constData(), problem.toLocal8Bit().constData());
    if (problems.isEmpty())
        std::printf("%s: usable plug-in\n", path.toLocal8Bit().constData());
    return problems.isEmpty() ? 0 : 1;
}

}
