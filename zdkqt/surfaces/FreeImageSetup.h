#pragma once
// FreeImage's process-wide set-up and bitmap ownership, shared by everything
// that calls it.
#include <memory>

struct FIBITMAP;

namespace Zdk {

struct FreeImageUnloader {
    void operator()(FIBITMAP* bitmap) const;
};
// A bitmap unloaded when it goes.
using FreeImageBitmap = std::unique_ptr<FIBITMAP, FreeImageUnloader>;

// Initialises FreeImage with its built-in format plug-ins once per process
// and de-initialises it at exit. Later calls return at once.
void ensureFreeImageInitialised();

} // namespace Zdk
