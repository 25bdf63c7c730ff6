#pragma once
// The system's font configuration (a few milliseconds of parsing its files)
// read on a thread of its own while the toolkit connects to the window
// system, instead of at the first text drawn on the way to the first paint.
#include <thread>

class FontSetupAhead
{
public:
    FontSetupAhead();
    // Waits for the reading, if it is still going.
    ~FontSetupAhead();
    void Wait();

    FontSetupAhead(const FontSetupAhead &) = delete;
    FontSetupAhead &operator=(const FontSetupAhead &) = delete;

private:
    std::thread m_reading;
};
