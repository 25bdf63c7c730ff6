#pragma once
// A shared library that most runs never need, loaded on its first use
// instead of with the program: the program calls functions of its own
// names, which look the library's up at their first call.
#include <mutex>

class LibraryOnDemand
{
public:
    constexpr explicit LibraryOnDemand(const char *fileName) : m_fileName(fileName) {}

    // Loads the library on the first call from any thread; false when it
    // cannot be loaded.
    bool Load();

    // The library's function of that name. Called only once Load() has said
    // the library is there, so a missing one is of another version.
    void *Function(const char *name);

    const char *FileName() const { return m_fileName; }

private:
    const char *m_fileName;
    std::once_flag m_once;
    void *m_handle = nullptr;
};

// real: the library's function of the name the caller stands in for,
// looked up at its first call.
#define LIBRARY_FUNCTION(library, name) \
    static auto *const real = reinterpret_cast<decltype(&name)>((library).Function(#name))
