#pragma once
// The check of a ticket plug-in file: every problem that keeps it from being
// used, and their report on the command line (fernoa4 --check-plugin FILE).
#include <QString>
#include <QStringList>

namespace PluginCheck {

// Every problem of the file at path, each naming the member it is about
// ("ticket.fields[0]: unknown member \"shadow\""), or the file's own when it
// cannot be read; empty when it is a usable plug-in.
QStringList Problems(const QString &path);

// The arguments after --check-plugin: one file. Prints its problems one a
// line ("FILE: problem"), or "FILE: usable plug-in", on standard output and
// returns the exit status: 0 usable, 1 refused, 2 not one file named.
int CommandLine(int argc, char *argv[]);

}
