#include "resources/imageio/SurfaceExporter.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "resources/imageio/ExrFiles.h"
#include "resources/imageio/FreeImageIO.h"
#include "zdkqt/surfaces/FreeImageSetup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>

#include <algorithm>
#include <array>
#include <memory>

namespace Zdk {

namespace {

using namespace Surfaces;

QString tr(const char* text)
{
    return QCoreApplication::translate("SurfaceExporter", text);
}

struct FreeImagePixels {
    FREE_IMAGE_TYPE type;
    unsigned bitsPerPixel;
};

// The FreeImage type of each pixel format the writer hands over.
std::optional<FreeImagePixels> freeImagePixelsOf(PixelFormat format)
{
    switch (format) {
    case PF_LUM8: return FreeImagePixels{FIT_BITMAP, 8};
    case PF_BGR8: return FreeImagePixels{FIT_BITMAP, 24};
    case PF_BGRA8: return FreeImagePixels{FIT_BITMAP, 32};
    case PF_LUM16: return FreeImagePixels{FIT_UINT16, 16};
    case PF_RGB16: return FreeImagePixels{FIT_RGB16, 48};
    case PF_RGBA16: return FreeImagePixels{FIT_RGBA16, 64};
    case PF_LUM32F: return FreeImagePixels{FIT_FLOAT, 32};
    case PF_RGB32F: return FreeImagePixels{FIT_RGBF, 96};
    case PF_RGBA32F: return FreeImagePixels{FIT_RGBAF, 128};
    default: return std::nullopt;
    }
}

bool isOneOf(FREE_IMAGE_FORMAT format, std::initializer_list<FREE_IMAGE_FORMAT> formats)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

int greyBitDepth(FREE_IMAGE_FORMAT f)
{
    if (FreeImage_FIFSupportsExportBPP(f, 8) && !isOneOf(f, {FIF_PBM, FIF_PBMRAW, FIF_PPM, FIF_PPMRAW}))
        return 8;
    if (FreeImage_FIFSupportsExportBPP(f, 4))
        return 4;
    if (FreeImage_FIFSupportsExportBPP(f, 1) && !isOneOf(f, {FIF_PGM, FIF_PGMRAW, FIF_PPM, FIF_PPMRAW}))
        return 1;
    return 0;
}

int colourBitDepth(FREE_IMAGE_FORMAT f)
{
    if (FreeImage_FIFSupportsExportBPP(f, 24) && !isOneOf(f, {FIF_PBM, FIF_PBMRAW, FIF_PGM, FIF_PGMRAW}))
        return 24;
    if (FreeImage_FIFSupportsExportBPP(f, 16))
        return 16;
    return 0;
}

std::vector<PixelFormat> supportedPixelFormatsOf(FREE_IMAGE_FORMAT f)
{
    if (f == FIF_EXR)
        return {PF_LUM16F, PF_LUMALPHA16F, PF_RGB16F, PF_RGBA16F, PF_LUM32F, PF_LUMALPHA32F, PF_RGB32F, PF_RGBA32F};
    std::vector<PixelFormat> formats;
    if (f == FIF_UNKNOWN)
        return formats;
    if (FreeImage_FIFSupportsExportType(f, FIT_BITMAP)) {
        if (greyBitDepth(f) != 0)
            formats.push_back(PF_LUM8);
        if (colourBitDepth(f) != 0)
            formats.push_back(PF_BGR8);
        if (FreeImage_FIFSupportsExportBPP(f, 32) && f != FIF_JPEG)
            formats.push_back(PF_BGRA8);
    }
    const std::pair<FREE_IMAGE_TYPE, PixelFormat> wider[] = {{FIT_UINT16, PF_LUM16}, {FIT_RGB16, PF_RGB16},
                                                             {FIT_RGBA16, PF_RGBA16}, {FIT_FLOAT, PF_LUM32F},
                                                             {FIT_RGBF, PF_RGB32F},   {FIT_RGBAF, PF_RGBA32F}};
    for (const auto& [type, format] : wider) {
        if (FreeImage_FIFSupportsExportType(f, type))
            formats.push_back(format);
    }
    return formats;
}

// Whether candidate a comes before b in the fallback order of `requested`.
bool closerTo(PixelFormat requested, PixelFormat a, PixelFormat b)
{
    const auto prefer = [](bool aMatches, bool bMatches) -> std::optional<bool> {
        if (aMatches != bMatches)
            return aMatches;
        return std::nullopt;
    };
    const std::uint32_t channels = pixelFormatChannelCount(requested), bits = pixelFormatBitsPerComponent(requested);
    const std::uint32_t ca = pixelFormatChannelCount(a), cb = pixelFormatChannelCount(b);
    const std::uint32_t ba = pixelFormatBitsPerComponent(a), bb = pixelFormatBitsPerComponent(b);
    const std::optional<bool> rules[] = {
        prefer(pixelFormatHasAlpha(a) == pixelFormatHasAlpha(requested), pixelFormatHasAlpha(b) == pixelFormatHasAlpha(requested)),
        prefer(pixelFormatIsColor(a) == pixelFormatIsColor(requested), pixelFormatIsColor(b) == pixelFormatIsColor(requested)),
        prefer(pixelFormatIsFloat(a) == pixelFormatIsFloat(requested), pixelFormatIsFloat(b) == pixelFormatIsFloat(requested)),
        ca != cb ? prefer(ca == channels, cb == channels) : std::nullopt,
        ba != bb ? prefer(ba == bits, bb == bits) : std::nullopt,
    };
    for (const std::optional<bool>& rule : rules) {
        if (rule)
            return *rule;
    }
    if (ca != cb && (ca < channels || cb < channels))
        return ca > cb;
    if (ba != bb && (ba < bits || bb < bits))
        return ba > bb;
    if (ca != cb)
        return ca < cb;
    if (ba != bb)
        return ba < bb;
    if (pixelFormatIsBGR(a) != pixelFormatIsBGR(b))
        return pixelFormatIsBGR(a) == pixelFormatIsBGR(requested);
    return false;
}

PixelFormat choosePixelFormat(FREE_IMAGE_FORMAT f, PixelFormat requested)
{
    const std::vector<PixelFormat> supported = supportedPixelFormatsOf(f);
    const auto isSupported = [&](PixelFormat format) {
        return std::find(supported.begin(), supported.end(), format) != supported.end();
    };
    if (supported.empty())
        return PF_UNKNOWN;
    if (isSupported(requested))
        return requested;
    for (const PixelFormat candidate : SurfaceExporter::fallbackPixelFormats(requested)) {
        if (isSupported(candidate))
            return candidate;
    }
    return PF_UNKNOWN;
}

PixelFormat withChannels(PixelFormat format, std::uint32_t channels)
{
    if (format == PF_BGR8 && channels == 4)
        return PF_BGRA8;
    if (format == PF_BGRA8 && channels == 3)
        return PF_BGR8;
    return pixelFormatFromComponents(pixelFormatComponentType(format), channels);
}

using Bitmap = FreeImageBitmap;

// Whether the library can write a small image of the format at all: a build
// may list a writer that always fails (JPEG-XR here), which a save dialog
// must not offer.
bool writerWorks(FREE_IMAGE_FORMAT f)
{
    if (f == FIF_EXR)
        return true; // written through OpenEXR
    const std::vector<PixelFormat> formats = supportedPixelFormatsOf(f);
    const std::optional<FreeImagePixels> pixels = formats.empty() ? std::nullopt : freeImagePixelsOf(formats.front());
    if (!pixels)
        return false;
    const Bitmap probe(FreeImage_AllocateT(pixels->type, 64, 64, int(pixels->bitsPerPixel)));
    FIMEMORY* memory = FreeImage_OpenMemory();
    const bool written = probe && FreeImage_SaveToMemory(f, probe.get(), memory, 0);
    FreeImage_CloseMemory(memory);
    return written;
}

// The writable extension of a URL's path, fully decoded.
QString suffixOf(const QUrl& url)
{
    return QFileInfo(url.path(QUrl::FullyDecoded)).suffix();
}

} // namespace

const std::vector<PixelFormat>& SurfaceExporter::fallbackPixelFormats(PixelFormat requested)
{
    // Every order is built at once, the first time any is asked for, so that
    // concurrent first writes never see a half-built cache.
    static const std::array<std::vector<PixelFormat>, 19> orders = [] {
        std::array<std::vector<PixelFormat>, 19> all;
        for (std::uint32_t r = 0; r <= PF_RGBA32F; ++r) {
            for (std::uint32_t f = PF_LUM8; f <= PF_RGBA32F; ++f) {
                if (f != r)
                    all[r].push_back(PixelFormat(f));
            }
            std::stable_sort(all[r].begin(), all[r].end(),
                             [r](PixelFormat a, PixelFormat b) { return closerTo(PixelFormat(r), a, b); });
        }
        return all;
    }();
    return orders[std::uint32_t(requested) <= PF_RGBA32F ? requested : PF_UNKNOWN];
}

const std::vector<FileFormatInfo>& SurfaceExporter::formats()
{
    static const std::vector<FileFormatInfo> list = [] {
        ensureFreeImageInitialised();
        std::vector<FileFormatInfo> entries;
        QSet<QString> taken;
        for (int i = 0; i < FreeImage_GetFIFCount(); ++i) {
            const auto f = FREE_IMAGE_FORMAT(i);
            if (!FreeImage_FIFSupportsWriting(f) || !isReadableFreeImageFormat(f) || !writerWorks(f))
                continue;
            const QStringList extensions = QString::fromLatin1(FreeImage_GetFIFExtensionList(f)).split(QLatin1Char(','));
            bool allNew = true;
            for (const QString& extension : extensions) {
                if (taken.contains(extension)) {
                    allNew = false;
                    break;
                }
                taken.insert(extension);
            }
            if (allNew)
                entries.push_back({freeImageFormatName(f), QString::fromLatin1(FreeImage_GetFIFDescription(f)), extensions});
        }
        return entries;
    }();
    return list;
}

int SurfaceExporter::formatCount()
{
    return int(formats().size());
}

const FileFormatInfo& SurfaceExporter::format(int index)
{
    return formats().at(std::size_t(index));
}

QStringList SurfaceExporter::extensions()
{
    QStringList all;
    for (const FileFormatInfo& info : formats())
        all += info.extensions;
    return all;
}

QString SurfaceExporter::nameFilter(const FileFormatInfo& info)
{
    return QStringLiteral("%1 (*.%2)").arg(info.name, info.extensions.join(QStringLiteral(" *.")));
}

QString SurfaceExporter::nameFilters()
{
    QStringList filters{tr("All Image Formats (*.%1)").arg(extensions().join(QStringLiteral(" *.")))};
    for (const FileFormatInfo& info : formats())
        filters.append(nameFilter(info));
    return filters.join(QStringLiteral(";;"));
}

QString SurfaceExporter::defaultExtension(const Surface& surface)
{
    if (surface.isEmpty())
        return {};
    return pixelFormatIsFloat(surface.format()) ? QStringLiteral("exr") : QStringLiteral("png");
}

bool SurfaceExporter::supportsAlpha(const QString& extension)
{
    // Asked of the pixel formats the writer gives the format, so that JPEG,
    // whose writer FreeImage lets take 32-bit bitmaps, keeps no alpha here either.
    const std::vector<PixelFormat> formats = supportedPixelFormats(extension);
    return std::any_of(formats.begin(), formats.end(), [](PixelFormat format) { return pixelFormatHasAlpha(format); });
}

std::vector<PixelFormat> SurfaceExporter::supportedPixelFormats(const QString& extension)
{
    ensureFreeImageInitialised();
    const FREE_IMAGE_FORMAT f = freeImageFormatOfExtension(extension);
    if (f == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(f) || !isReadableFreeImageFormat(f))
        return {};
    return supportedPixelFormatsOf(f);
}

PixelFormat SurfaceExporter::pixelFormatFor(const QString& extension, PixelFormat format)
{
    ensureFreeImageInitialised();
    const FREE_IMAGE_FORMAT f = freeImageFormatOfExtension(extension);
    if (f == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(f) || !isReadableFreeImageFormat(f))
        return PF_UNKNOWN;
    return choosePixelFormat(f, format);
}

PixelFormat SurfaceExporter::pixelFormatFor(const QUrl& url, PixelFormat format)
{
    return pixelFormatFor(QFileInfo(url.toLocalFile()).suffix(), format);
}

bool SurfaceExporter::write(QIODevice* device, const SurfaceICC& image, const QString& format)
{
    return writeImage(device, image, format, false);
}

bool SurfaceExporter::write(QIODevice* device, SurfaceICC&& image, const QString& format)
{
    const SurfaceICC taken = std::move(image);
    return writeImage(device, taken, format, bool(taken.surface.deleter));
}

bool SurfaceExporter::write(QIODevice* device, const Surface& surface, const QString& format)
{
    return writeImage(device, SurfaceICC{surface.view(), {}}, format, false);
}

template <class Image>
bool SurfaceExporter::writeUrl(const QUrl& url, Image&& image)
{
    AbstractArchive* archive = AbstractArchive::findArchive(url);
    if (archive == nullptr) {
        error_ = tr("No archive found to open a device on %1").arg(url.toString());
        return false;
    }
    ArchiveDevice device(archive, url, QIODevice::WriteOnly);
    if (!device.isOpen()) {
        error_ = tr("Couldn't open a device on %1").arg(url.toString());
        return false;
    }
    const bool written = write(device.device(), std::forward<Image>(image), suffixOf(url));
    device.close();
    return written;
}

bool SurfaceExporter::write(const QUrl& url, const SurfaceICC& image)
{
    return writeUrl(url, image);
}

bool SurfaceExporter::write(const QUrl& url, SurfaceICC&& image)
{
    return writeUrl(url, std::move(image));
}

bool SurfaceExporter::write(const QUrl& url, const Surface& surface)
{
    return writeUrl(url, surface);
}

bool SurfaceExporter::writeImage(QIODevice* device, const SurfaceICC& image, const QString& format, bool consumable)
{
    ensureFreeImageInitialised();
    error_.clear();
    installFreeImageErrorHandler();
    const Surface& surface = image.surface;
    if (surface.isEmpty()) {
        error_ = tr("The surface is empty");
        return false;
    }
    if (device == nullptr || !device->isWritable()) {
        if (device != nullptr && device->isOpen()) {
            error_ = tr("The given device is opened in a non writable mode");
            return false;
        }
        if (device == nullptr || !device->open(QIODevice::WriteOnly)) {
            error_ = tr("Couldn't open the device in write mode");
            return false;
        }
    }
    const FREE_IMAGE_FORMAT f = freeImageFormatOfExtension(format);
    if (f == FIF_UNKNOWN) {
        error_ = tr("Unknown image format '%1'").arg(format);
        return false;
    }
    if (!FreeImage_FIFSupportsWriting(f) || !isReadableFreeImageFormat(f)) {
        error_ = tr("The '%1' image format is not supported in write mode").arg(freeImageFormatName(f));
        return false;
    }
    const PixelFormat s = surface.format();
    PixelFormat e = choosePixelFormat(f, s);
    if (pixelFormatHasAlpha(e) && surface.isAlphaOpaque())
        e = choosePixelFormat(f, e == PF_BGRA8 ? PF_BGR8 : pixelFormatFromComponents(pixelFormatComponentType(e), 3));
    if (e == PF_UNKNOWN) {
        error_ = tr("Couldn't find a freeimage type supported by the format '%1' in which we can convert the given surface")
                     .arg(format);
        return false;
    }

    if (f == FIF_EXR) {
        Surface converted;
        if (e == s)
            converted = surface.view();
        else
            surface.convertTo(converted, e);
        return writeEXR(device, converted);
    }

    // The first step reaches a format of the right size, the second (in place,
    // never growing a pixel) the format FreeImage takes.
    PixelFormat h = e;
    if (e != s && (consumable || pixelFormatComponentType(s) != pixelFormatComponentType(e))) {
        const std::uint32_t cs = pixelFormatChannelCount(s), ce = pixelFormatChannelCount(e);
        bool orderDecided = false;
        if (cs == 4 && ce == 3)
            h = withChannels(e, 4);
        else if (cs != ce)
            orderDecided = true;
        if (!orderDecided && pixelFormatIsBGR(s) != pixelFormatIsBGR(h)) {
            if (pixelFormatIsBGR(s) && pixelFormatComponentType(s) == pixelFormatComponentType(e))
                h = s;
            else if (pixelFormatIsBGR(h))
                h = pixelFormatFromComponents(PF_LUM8, pixelFormatChannelCount(h));
        }
    }
    Surface rows;
    if (h == s && (consumable || surface.pitch() <= 0)) {
        rows = surface.view();
    } else {
        SurfaceLayout layout = surface.layout;
        layout.format = h;
        layout.pitch = -std::int64_t(pixelFormatBytesPerPixel(h)) * surface.width();
        rows = Surface(layout, surfaceAlignment);
        surface.convertInto(rows);
    }
    if (h != e) {
        SurfaceLayout layout = rows.layout;
        layout.format = e;
        Surface inPlace(rows.data, layout);
        rows.convertInto(inPlace);
        rows = std::move(inPlace);
    }

    const FreeImagePixels pixels = *freeImagePixelsOf(e);
    const bool topDown = rows.pitch() > 0;
    std::uint8_t* bits = topDown ? rows.data : rows.row(rows.height() - 1);
    Bitmap bitmap(FreeImage_ConvertFromRawBitsEx(FALSE, bits, pixels.type, int(rows.width()), int(rows.height()),
                                                 int(std::abs(rows.pitch())), pixels.bitsPerPixel, 0, 0, 0, topDown));
    if (!bitmap)
        throw std::bad_alloc();
    if (pixels.bitsPerPixel == 8) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
        for (int i = 0; palette != nullptr && i < 256; ++i)
            palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    }
    if (pixels.type == FIT_BITMAP) {
        const std::uint32_t channels = pixelFormatChannelCount(e);
        const int wanted = channels == 1 ? greyBitDepth(f) : channels == 3 ? colourBitDepth(f) : 32;
        if (int(FreeImage_GetBPP(bitmap.get())) != wanted) {
            FIBITMAP* lowered = wanted == 1   ? FreeImage_Threshold(bitmap.get(), 128)
                                : wanted == 4 ? FreeImage_ConvertTo4Bits(bitmap.get())
                                : wanted == 16 ? FreeImage_ConvertTo16Bits555(bitmap.get())
                                               : nullptr;
            if (lowered == nullptr)
                throw std::bad_alloc();
            bitmap.reset(lowered);
        }
    }
    if (!image.icc.empty())
        FreeImage_CreateICCProfile(bitmap.get(), const_cast<std::uint8_t*>(image.icc.data()), long(image.icc.size()));
    FreeImageIO io = freeImageIO();
    if (!FreeImage_SaveToHandle(f, bitmap.get(), &io, freeImageHandle(device), f == FIF_JPEG ? 90 : 0)) {
        error_ = tr("Writing the freeimage bitmap to the device in '%1' failed").arg(format);
        return false;
    }
    return true;
}

} // namespace Zdk
