#pragma once
// The program's command line: --help and --version; the program takes no
// other argument. The toolkit's own options (-platform, -display, ...) are
// taken out by the application object.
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

}
