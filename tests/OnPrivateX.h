#pragma once
// The main() of a test whose windows go to an X server of its own (see
// PrivateXServer), for what only a window on X does: the X server showing
// pictures itself, exposure. The test takes its pictures back from the
// server (QScreen::grabWindow), not from the toolkit. With a scale factor,
// the toolkit scales its windows so (QT_SCALE_FACTOR).
#include "PrivateXServer.h"

#include <QApplication>
#include <QTest>

template<typename TestObject>
int runOnPrivateX(int argc, char **argv, QSize screenSize, const QStringList &serverArguments, const char *scaleFactor = nullptr)
{
    PrivateXServer x(screenSize, serverArguments);
    if (!x.ready()) {
        qWarning("no X server could be started");
        return 1;
    }
    qputenv("DISPLAY", x.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (scaleFactor)
        qputenv("QT_SCALE_FACTOR", scaleFactor);
    QApplication app(argc, argv);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

#define FERNOA_TEST_ON_PRIVATE_X(TestObject, screenSize, serverArguments) \
    int main(int argc, char **argv) { return runOnPrivateX<TestObject>(argc, argv, screenSize, serverArguments); }

#define FERNOA_TEST_ON_PRIVATE_X_SCALED(TestObject, screenSize, serverArguments, scaleFactor) \
    int main(int argc, char **argv) { return runOnPrivateX<TestObject>(argc, argv, screenSize, serverArguments, scaleFactor); }
