#pragma once
// libzip, loaded when a feed is first read from a zip file rather than with
// the program: the functions of its own the feed reader calls are defined
// here and pass each call on to the library's.
namespace ZipLibrary {

// The library's file name, for the message when it is not there.
const char *FileName();
// True when the library is loaded (at the first call).
bool Load();

}
