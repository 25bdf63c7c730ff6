#pragma once
// Loads the browser remote's module on first need, from one fixed place
// beside the program: the build folder holds it next to the executable, the
// installed program in its own library folder. No search path of the
// environment is consulted.
#include "remote/WebRemoteService.h"

#include <memory>

namespace WebRemoteModule {

// The module's file: beside the executable when there, else the installed
// library folder's.
QString Path();

// A new server of the module, loading it at the first call; null when it
// cannot be loaded, and then *why tells why.
std::unique_ptr<WebRemoteService> Create(WebRemoteService::Run run, WebRemoteService::State state, QString *why);

}
