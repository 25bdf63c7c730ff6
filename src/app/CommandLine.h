#pragma once
// The program's command line: --help, --version and --edit FILE; the
// program takes no other argument. (--check-plugin and --send are taken
// before, in main, and only named in the help.) The toolkit's own options (-platform, -display, ...) are
// taken out by the application object.
#include <QString>
#include <optional>

class QCoreApplication;

namespace CommandLine {

// Prints the help or the version when asked for them, before the
// application object is made, so that they need no window system: the
// status to end with, or nullopt when the program is to run.
std::optional<int> Answer(int argc, char *argv[]);

// Once the application object took its options: the status to end with
// after a message on standard error when an argument is refused, else
// nullopt.
std::optional<int> Refuse(const QCoreApplication &app);

// The file of --edit FILE (opened in the route editor), or empty.
QString RouteToEdit(const QCoreApplication &app);

}
