#include "resources/imageio/SurfaceImporter.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "resources/imageio/ExrFiles.h"
#include "resources/imageio/FreeImageIO.h"
#include "resources/imageio/PngIccProfile.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/surfaces/FreeImageSetup.h"
#include "zdkqt/surfaces/ImageLimits.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>

#include <cstring>
#include <memory>

namespace Zdk {

namespace {

using namespace Surfaces;

QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

using Bitmap = FreeImageBitmap;

// A copy of a three-channel bitmap with an opaque fourth channel.
template <class In, class Out, class Component>
Bitmap widenWithAlpha(FIBITMAP* source, FREE_IMAGE_TYPE type, Component opaque)
{
    const unsigned width = FreeImage_GetWidth(source), height = FreeImage_GetHeight(source);
    Bitmap widened(FreeImage_AllocateT(type, int(width), int(height)));
    if (!widened)
        return {};
    for (unsigned y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const In*>(FreeImage_GetScanLine(source, int(y)));
        auto* out = reinterpret_cast<Out*>(FreeImage_GetScanLine(widened.get(), int(y)));
        for (unsigned x = 0; x < width; ++x) {
            out[x].red = in[x].red;
            out[x].green = in[x].green;
            out[x].blue = in[x].blue;
            out[x].alpha = opaque;
        }
    }
    return widened;
}

struct Mapped {
    Bitmap bitmap;
    PixelFormat format = PF_UNKNOWN;
    AlphaFormat alphaFormat = AF_OPAQUE;
    std::uint32_t flags = 0;
};

// Brings a loaded bitmap to a pixel format; a null bitmap when the library
// could not convert it.
Mapped mapBitmap(Bitmap loaded)
{
    Mapped mapped;
    FIBITMAP* dib = loaded.get();
    switch (FreeImage_GetImageType(dib)) {
    case FIT_BITMAP:
        if (FreeImage_GetColorType(dib) == FIC_MINISBLACK) {
            mapped.format = PF_LUM8;
            mapped.bitmap = FreeImage_GetBPP(dib) == 8 ? std::move(loaded) : Bitmap(FreeImage_ConvertTo8Bits(dib));
        } else {
            mapped.format = PF_BGRA8;
            mapped.bitmap = FreeImage_GetBPP(dib) == 32 ? std::move(loaded) : Bitmap(FreeImage_ConvertTo32Bits(dib));
            if (mapped.bitmap && FreeImage_GetColorType(mapped.bitmap.get()) == FIC_RGBALPHA)
                mapped.alphaFormat = AF_STRAIGHT;
        }
        break;
    case FIT_UINT16: mapped = {std::move(loaded), PF_LUM16}; break;
    case FIT_INT16: mapped = {std::move(loaded), PF_LUM16, AF_OPAQUE, kSigned16BitFlag}; break;
    case FIT_UINT32:
    case FIT_INT32: mapped = {Bitmap(FreeImage_ConvertToType(dib, FIT_FLOAT, TRUE)), PF_LUM32F}; break;
    case FIT_FLOAT: mapped = {std::move(loaded), PF_LUM32F}; break;
    case FIT_RGB16: mapped = {widenWithAlpha<FIRGB16, FIRGBA16>(dib, FIT_RGBA16, WORD(65535)), PF_RGBA16}; break;
    case FIT_RGBA16: mapped = {std::move(loaded), PF_RGBA16, AF_STRAIGHT}; break;
    case FIT_RGBF: mapped = {widenWithAlpha<FIRGBF, FIRGBAF>(dib, FIT_RGBAF, 1.0f), PF_RGBA32F}; break;
    case FIT_RGBAF: mapped = {std::move(loaded), PF_RGBA32F, AF_STRAIGHT}; break;
    default: break;
    }
    return mapped;
}

QString suffixOf(const QUrl& url)
{
    return QFileInfo(url.path(QUrl::FullyDecoded)).suffix();
}

std::vector<FileFormatInfo> readableFormats()
{
    ensureFreeImageInitialised();
    std::vector<FileFormatInfo> entries;
    for (int i = 0; i < FreeImage_GetFIFCount(); ++i) {
        const auto f = FREE_IMAGE_FORMAT(i);
        if (isReadableFreeImageFormat(f))
            entries.push_back({freeImageFormatName(f), QString::fromLatin1(FreeImage_GetFIFDescription(f)),
                               QString::fromLatin1(FreeImage_GetFIFExtensionList(f)).split(QLatin1Char(','))});
    }
    return entries;
}

QString tooLarge()
{
    return tr("The image is larger than %1 pixels").arg(kMaxImagePixels);
}

} // namespace

const std::vector<FileFormatInfo>& SurfaceImporter::formats()
{
    static const std::vector<FileFormatInfo> list = readableFormats();
    return list;
}

int SurfaceImporter::formatCount()
{
    return int(formats().size());
}

bool SurfaceImporter::read(QIODevice* device, SurfaceICC& image, const QString& hint)
{
    ensureFreeImageInitialised();
    error_.clear();
    installFreeImageErrorHandler();
    if (device == nullptr || !device->isReadable()) {
        if (device != nullptr && device->isOpen()) {
            error_ = tr("The given device is opened in a non readable mode");
            return false;
        }
        if (device == nullptr || !device->open(QIODevice::ReadOnly)) {
            error_ = tr("Couldn't open the device in read mode");
            return false;
        }
    }
    FreeImageIO io = freeImageIO();
    const fi_handle handle = freeImageHandle(device);
    FREE_IMAGE_FORMAT f = FreeImage_GetFileTypeFromHandle(&io, handle, 0);
    if (f == FIF_UNKNOWN)
        f = freeImageFormatOfExtension(hint);
    if (f == FIF_UNKNOWN) {
        error_ = tr("Couldn't determine data format");
        return false;
    }
    const QString formatName = freeImageFormatName(f);
    if (!isReadableFreeImageFormat(f)) {
        error_ = tr("The '%1' image format is not supported in read mode").arg(formatName);
        return false;
    }
    if (f == FIF_EXR) {
        // A damaged file is a failed read, not an exception for the caller.
        try {
            image.surface = readEXR(device);
        } catch (const std::exception& error) {
            dbgWarning(QStringLiteral("OpenEXR")).noquote() << QStringLiteral("OpenEXR Error>> %1.").arg(QString::fromUtf8(error.what()));
            image.surface = Surface();
            error_ = tr("Failed to load image with format '%1'").arg(formatName);
        }
        return !image.surface.isEmpty();
    }
    const qint64 start = device->pos();
    std::optional<std::vector<std::uint8_t>> pngProfile;
    if (f == FIF_PNG)
        pngProfile = readPngIccProfile(*device);
    if (FreeImage_FIFSupportsNoPixels(f)) {
        const Bitmap header(FreeImage_LoadFromHandle(f, &io, handle, FIF_LOAD_NOPIXELS));
        if (header && !withinImageLimits(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get()))) {
            error_ = tooLarge();
            return false;
        }
        device->seek(start);
    }
    Bitmap loaded(FreeImage_LoadFromHandle(f, &io, handle, 0));
    if (!loaded || !FreeImage_HasPixels(loaded.get())) {
        error_ = tr("Failed to load image with format '%1'").arg(formatName);
        return false;
    }
    if (!withinImageLimits(FreeImage_GetWidth(loaded.get()), FreeImage_GetHeight(loaded.get()))) {
        error_ = tooLarge();
        return false;
    }
    if (FIICCPROFILE* profile = FreeImage_GetICCProfile(loaded.get());
        profile != nullptr && profile->size > 0 && profile->data != nullptr && !(profile->flags & FIICC_COLOR_IS_CMYK)) {
        const auto* bytes = static_cast<const std::uint8_t*>(profile->data);
        image.icc.assign(bytes, bytes + profile->size);
    } else if (pngProfile) {
        image.icc = std::move(*pngProfile);
    }
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(loaded.get());
    Mapped mapped = mapBitmap(std::move(loaded));
    if (mapped.format == PF_UNKNOWN) {
        error_ = tr("The freeimage type '%1' isn't supported").arg(int(type));
        return false;
    }
    // A conversion that failed is a failed read, not an empty image.
    if (!mapped.bitmap) {
        error_ = tr("Failed to load image with format '%1'").arg(formatName);
        return false;
    }
    FIBITMAP* const dib = mapped.bitmap.release();
    SurfaceLayout layout(FreeImage_GetWidth(dib), FreeImage_GetHeight(dib), mapped.format);
    layout.pitch = FreeImage_GetPitch(dib);
    layout.alphaFormat = mapped.alphaFormat;
    layout.flags = mapped.flags;
    image.surface = Surface(FreeImage_GetBits(dib), layout, [dib] { FreeImage_Unload(dib); });
    // FreeImage keeps the bottom row first.
    image.surface.flipVertically();
    return true;
}

bool SurfaceImporter::read(const QUrl& url, SurfaceICC& image)
{
    AbstractArchive* archive = AbstractArchive::findArchive(url);
    if (archive == nullptr) {
        error_ = tr("No archive found to open a device on %1").arg(url.toString());
        return false;
    }
    ArchiveDevice device(archive, url, QIODevice::ReadOnly);
    if (!device.isOpen()) {
        error_ = tr("Couldn't open a device on %1").arg(url.toString());
        return false;
    }
    const bool read = this->read(device.device(), image, suffixOf(url));
    device.close();
    return read;
}

bool SurfaceImporter::read(QIODevice* device, Surface& surface, const QString& hint)
{
    SurfaceICC image;
    const bool read = this->read(device, image, hint);
    surface = std::move(image.surface);
    return read;
}

} // namespace Zdk
