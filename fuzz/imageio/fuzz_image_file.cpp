// Arbitrary bytes as an image file, read the way resource images are decoded:
// SurfaceICC::load picks the reader from the format name and falls back on
// the texture cache reader and on detection from the content.
#include "resources/imageio/SurfaceICC.h"
#include "zdkqt/surfaces/ImageLimits.h"

#include <QBuffer>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// The readers' developer diagnostics would drown the fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString hints[] = {QStringLiteral("png"), QStringLiteral("exr"), QStringLiteral("tif"),
                                    QStringLiteral("jpg"), QStringLiteral("bmp"), QStringLiteral("image"),
                                    QStringLiteral("tga"), QStringLiteral("hdr")};
    if (size < 1)
        return 0;
    QBuffer device;
    device.setData(reinterpret_cast<const char*>(data + 1), int(size - 1));
    device.open(QIODevice::ReadOnly);
    Zdk::SurfaceICC image;
    QString error;
    if (image.load(&device, hints[data[0] % 8], &error)) {
        const Zdk::Surfaces::Surface& surface = image.surface;
        if (surface.isEmpty() || !Zdk::Surfaces::withinImageLimits(surface.width(), surface.height()))
            __builtin_trap();
        // Touch the first and last pixel byte: both must be readable.
        volatile std::uint8_t first = surface.row(0)[0];
        volatile std::uint8_t last = surface.row(surface.height() - 1)[surface.rowBytes() - 1];
        (void)first;
        (void)last;
    }
    return 0;
}
