#pragma once
// The stages of loading a resource image for the image cache: reading the
// file's bytes, decoding them to fit a wanted size, and making a smaller copy
// of an image already decoded. Each works only on its inputs; failures of the
// first two are reported in the log and travel on as missing data.
#include "paintdata/resource/FileUrl.h"
#include "resources/imageio/SurfaceICC.h"
#include "zdkqt/SharedAlignedBuffer.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

namespace Zdk {

// The raw bytes of one image file; `bytes` is absent when the file could not
// be read (an empty file gives present, empty bytes).
struct ImageContent {
    std::optional<SharedAlignedBuffer> bytes;
    QUrl url;       // resolved, absolute
    QString suffix; // the format hint, without the dot
};

// Reads the whole file behind the URL through the archive that holds it (or
// from disk for a local file outside any archive). A file that cannot be read
// logs "Failed to load image content from file '...'" at ERROR on the channel
// "ResourceImage". Blocking; callable on any thread.
ImageContent loadImageContent(const FileUrl& url);

struct DecodedImage {
    std::shared_ptr<SurfaceICC> image; // never null; without pixels when nothing was decoded
    Surfaces::SurfaceSize fullSize;    // the size in the file; 0 x 0 when nothing was decoded
};

// Decodes the bytes and shrinks the result to fit into the wanted size when it
// is larger (all ones: no limit). Bytes that no reader takes log "Failed
// decode image '...': <reason>" at ERROR on the channel "ResourceImage".
DecodedImage decodeImageContent(Surfaces::SurfaceSize wanted, ImageContent content);

// A new image: the source's pixels fitted into the wanted size, with a copy of
// its profile. The source is only read.
std::shared_ptr<SurfaceICC> rescaleImage(const std::shared_ptr<const SurfaceICC>& source, Surfaces::SurfaceSize wanted);

} // namespace Zdk
