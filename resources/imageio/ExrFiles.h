#pragma once
// EXR images over Qt devices through OpenEXR (scanline files, the library's
// global thread pool), so they can live in any archive entry.
#include "zdkqt/surfaces/Surface.h"

class QIODevice;

namespace Zdk {

// The image at the device's position as a half or float surface of 1, 2 or
// 4 channels; empty when its channels cannot be imported or it is larger than
// the image limits (the reason goes to the developer log). OpenEXR's own
// exceptions (not an EXR file, truncated data) pass to the caller.
Surfaces::Surface readEXR(QIODevice* device);

// A half or float surface as a PIZ-compressed scanline file; false, with the
// reason in the developer log, when OpenEXR failed.
bool writeEXR(QIODevice* device, const Surfaces::Surface& surface);

} // namespace Zdk
