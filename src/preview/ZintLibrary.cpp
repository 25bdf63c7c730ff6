/*
 * Defines zint's own functions with C linkage, so that calls to them land here and go on to the
 * library opened on demand; the definitions have to keep the signatures that zint.h declares.
 */
#include "preview/ZintLibrary.h"

#include "platform/LibraryOnDemand.h"

#include <zint.h>

namespace {

LibraryOnDemand library("libzint.so.2.11");

}

bool ZintLibrary::Load()
{
    return library.Load();
}

extern "C" {

zint_symbol *ZBarcode_Create(void)
{
    LIBRARY_FUNCTION(library, ZBarcode_Create);
    return real();
}

void ZBarcode_Delete(zint_symbol *symbol)
{
    LIBRARY_FUNCTION(library, ZBarcode_Delete);
    real(symbol);
}

int ZBarcode_Encode(zint_symbol *symbol, const unsigned char *source, int length)
{
    LIBRARY_FUNCTION(library, ZBarcode_Encode);
    return real(symbol, source, length);
}

int ZBarcode_Buffer(zint_symbol *symbol, int rotateAngle)
{
    LIBRARY_FUNCTION(library, ZBarcode_Buffer);
    return real(symbol, rotateAngle);
}

}
