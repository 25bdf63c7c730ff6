#pragma once
// The main() of a test whose windows go to an X server of its own (see
// PrivateXServer), for what only a window on X does: the X server showing
// pictures itself, exposure. The test takes its pictures back from the
// server (QScreen::grabWindow), not from the toolkit.
#include "PrivateXServer.h"

#include <QApplication>
#include <QTest>

#define FERNOA_TEST_ON_PRIVATE_X(TestObject, screenSize, serverArguments) \
    int main(int argc, char **argv) \
    { \
        PrivateXServer x(screenSize, serverArguments); \
        if (!x.ready()) { \
            qWarning("no X server could be started"); \
            return 1; \
        } \
        qputenv("DISPLAY", x.display().toLocal8Bit()); \
        qputenv("QT_QPA_PLATFORM", "xcb"); \
        QApplication app(argc, argv); \
        TestObject test; \
        return QTest::qExec(&test, argc, argv); \
    }
