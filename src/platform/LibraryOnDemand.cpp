/*
 * Loads the library at most once, so a failure is final, and ends the program when a function
 * cannot be found.
 */
#include "platform/LibraryOnDemand.h"

#include <QtGlobal>
#include <dlfcn.h>

bool LibraryOnDemand::Load()
{
    std::call_once(m_once, [this] { m_handle = dlopen(m_fileName, RTLD_NOW | RTLD_LOCAL); });
    return m_handle != nullptr;
}

void *LibraryOnDemand::Function(const char *name)
{
    void *f = Load() ? dlsym(m_handle, name) : nullptr;
    if (!f)
        qFatal("%s has no %s", m_fileName, name);
    return f;
}
