#pragma once
// A property a fuzz target checks: a broken one stops the run, which
// libFuzzer reports with the input that broke it.
#include <cstdlib>

inline void check(bool ok)
{
    if (!ok)
        std::abort();
}
