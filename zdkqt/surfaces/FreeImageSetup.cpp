#include "zdkqt/surfaces/FreeImageSetup.h"

#include <FreeImage.h>

#include <cstdlib>

namespace Zdk {

void FreeImageUnloader::operator()(FIBITMAP* bitmap) const
{
    FreeImage_Unload(bitmap);
}

void ensureFreeImageInitialised()
{
    static const bool initialised = [] {
        FreeImage_Initialise(FALSE);
        std::atexit([] { FreeImage_DeInitialise(); });
        return true;
    }();
    (void)initialised;
}

} // namespace Zdk
