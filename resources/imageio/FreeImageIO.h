#pragma once
// FreeImage over Qt devices: the I/O table, the message handler that routes
// the library's messages to the developer log, and format look-ups.
#include <FreeImage.h>

#include <QString>

class QIODevice;

namespace Zdk {

// Callbacks with stdio semantics over a QIODevice passed as the handle.
FreeImageIO freeImageIO();
inline fi_handle freeImageHandle(QIODevice* device)
{
    return static_cast<fi_handle>(device);
}

// Installs the process-wide handler: "Freeimage Error>> ..." on the developer
// warning stream of the channel "Freeimage".
void installFreeImageErrorHandler();

// The formats the program reads, and so writes: those textures come in.
// FreeImage's other readers (icons, camera raw, old paint programs' files)
// are left out: they are of no use here, and fuzzing found them writing past
// their buffers.
bool isReadableFreeImageFormat(FREE_IMAGE_FORMAT format);

// The format FreeImage gives the file name "file.<extension>" (case-blind);
// FIF_UNKNOWN when it knows none. FreeImage must be initialised.
FREE_IMAGE_FORMAT freeImageFormatOfExtension(const QString& extension);
QString freeImageFormatName(FREE_IMAGE_FORMAT format);

} // namespace Zdk
