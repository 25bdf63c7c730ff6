#pragma once
// zint, loaded when a ticket first carries a barcode rather than with the
// program: the functions of its own the barcode encoder calls are defined
// here and pass each call on to the library's.
namespace ZintLibrary {

// True when the library is loaded (at the first call).
bool Load();

}
