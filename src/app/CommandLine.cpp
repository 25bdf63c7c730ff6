#include "app/CommandLine.h"

#include "app/ProgramVersion.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace CommandLine {

namespace {

void describe(QCommandLineParser &parser)
{
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion));
    parser.setApplicationDescription(QStringLiteral(
        "フェルノアVed4: a route bus's fare display and its driver's console.\n"
        "The settings are kept beside the program; an installed program keeps them in\n"
        "$XDG_CONFIG_HOME/fernoa4/ (by default ~/.config/fernoa4/)."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Answered before the parser runs (main); named here for --help.
    parser.addOption({QStringLiteral("check-plugin"),
                      QStringLiteral("Lists every problem of the ticket plug-in FILE and exits: 0 usable, 1 refused."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("edit"),
                      QStringLiteral("Opens the route file FILE (.hy3) in the route editor; a new route when there is none. "
                                     "When the program runs already with the same settings, opens it there."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("send"),
                      QStringLiteral("Passes COMMAND and its ARGS to the program that runs with the same settings and prints "
                                     "the text of its answer (an error on standard error); exits 0 for \"ok\", 2 for \"error: ...\", "
                                     "1 when none runs or it does not answer. Must come first; every word after it belongs "
                                     "to the command."),
                      QStringLiteral("COMMAND [ARGS]...")});
}

// Converted by hand because Answer parses before there is an application to ask for its arguments.
QStringList arguments(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

// Returns the exit code, so a caller can report and leave in one statement.
int refused(const QString &what)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(what));
    return 1;
}

// Whether a command line may hold the toolkit's own options, which the
// application takes out of it: one given with a single dash ("-platform
// offscreen", "-display :1"), or one of its names given with two.
bool mayHoldToolkitOptions(const QStringList &args, const QStringList &unknown)
{
    static const QStringList toolkit{
        QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),     QStringLiteral("qwindowgeometry"),    QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"), QStringLiteral("title"),            QStringLiteral("qwindowicon"),
        QStringLiteral("icon"),       QStringLiteral("reverse"),            QStringLiteral("session"),
        QStringLiteral("display"),    QStringLiteral("name"),               QStringLiteral("style"),
        QStringLiteral("stylesheet"), QStringLiteral("widgetcount"),        QStringLiteral("qmljsdebugger"),
        QStringLiteral("nograb"),     QStringLiteral("dograb"),             QStringLiteral("visual"),
        QStringLiteral("ncols"),      QStringLiteral("cmap"),               QStringLiteral("im"),
        QStringLiteral("inputstyle"), QStringLiteral("sync"),               QStringLiteral("testability"),
    };
    for (const QString &a : args.mid(1))
        if (a.size() > 1 && a.startsWith(u'-') && !a.startsWith(QStringLiteral("--")))
            return true;
    for (const QString &name : unknown)
        if (toolkit.contains(name))
            return true;
    return false;
}

} // namespace

std::optional<int> Answer(int argc, char *argv[])
{
    QCommandLineParser parser;
    describe(parser);
    const QStringList args = arguments(argc, argv);
    const bool parsed = parser.parse(args);
    // A line the parser refuses may hold the toolkit's options: Refuse
    // judges it once they are taken out. One that cannot is refused here,
    // before any window system is needed.
    if (!mayHoldToolkitOptions(args, parser.unknownOptionNames())) {
        const QString refusal = !parsed ? parser.errorText()
                                : !parser.positionalArguments().isEmpty()
                                    ? QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst())
                                    : QString();
        if (!refusal.isEmpty()) {
            QCoreApplication app(argc, argv);
            return refused(refusal);
        }
    }
    if (!parsed || !(parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"))))
        return std::nullopt;
    // The help names the program as it was called.
    QCoreApplication app(argc, argv);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    parser.showHelp(0);
}

std::optional<int> Refuse(const QCoreApplication &app)
{
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(app.arguments()))
        return refused(parser.errorText());
    // --help-all also lists the toolkit's options.
    if (parser.isSet(QStringLiteral("help-all")) || parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version")))
        parser.process(app);
    // No option leaves a free word behind, so any such word is an error; only the first is named.
    if (!parser.positionalArguments().isEmpty())
        return refused(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    return std::nullopt;
}

QString RouteToEdit(const QCoreApplication &app)
{
    QCommandLineParser parser;
    describe(parser);
    // The result is not looked at, so Refuse should have passed the line first. Without --edit the
    // value is empty.
    parser.parse(app.arguments());
    return parser.value(QStringLiteral("edit"));
}

}
