#include "platform/FontSetupAhead.h"

#include <fontconfig/fontconfig.h>

// The library makes its configuration once, safely from any thread: the
// toolkit finds it made, or makes it itself if it comes first.
FontSetupAhead::FontSetupAhead() : m_reading([] { FcInit(); }) {}

FontSetupAhead::~FontSetupAhead()
{
    Wait();
}

void FontSetupAhead::Wait()
{
    if (m_reading.joinable())
        m_reading.join();
}
