#pragma once
// What ./test sets up before it runs the suites (the voice, the package)
// and names in FERNOA_SET_UP: a suite that needs one of them fails there
// instead of skipping, so a broken set-up cannot pass unseen.
#include <QTest>

inline bool setUpByTest(const char *what)
{
    return qEnvironmentVariable("FERNOA_SET_UP").split(u' ', Qt::SkipEmptyParts).contains(QLatin1String(what));
}

#define SKIP_UNLESS_SET_UP(what, reason)                         \
    do {                                                         \
        if (setUpByTest(what))                                   \
            QFAIL("the " what " is set up by ./test, yet this would skip: " reason); \
        QSKIP(reason);                                           \
    } while (false)
