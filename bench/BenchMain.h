#pragma once
// The main of a benchmark program that needs widgets: offscreen unless a
// platform is set, on one screen of the given size when one is given, silent
// audio, then every registered benchmark.
#include <QApplication>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

inline int runWidgetBenchmarks(int argc, char **argv, QSize screen = QSize())
{
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QByteArray platform("offscreen");
        if (screen.isValid()) {
            const QString config = dir.filePath(QStringLiteral("screens.json"));
            QFile file(config);
            if (!file.open(QIODevice::WriteOnly))
                return 1;
            file.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2, )"
                                      R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                           .arg(screen.width())
                           .arg(screen.height())
                           .toUtf8());
            file.close();
            platform += ":configfile=" + config.toUtf8();
        }
        qputenv("QT_QPA_PLATFORM", platform);
    }
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
