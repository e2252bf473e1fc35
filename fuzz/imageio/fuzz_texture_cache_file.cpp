// Arbitrary bytes as a texture cache file: the reader must refuse what does
// not hold together and never allocate more than the bytes can fill.
#include "resources/imageio/SurfaceICC.h"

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
    QBuffer device;
    device.setData(reinterpret_cast<const char*>(data), int(size));
    device.open(QIODevice::ReadOnly);
    Zdk::SurfaceICC image;
    QString error;
    if (image.loadTextureCache(&device, &error)) {
        // Every pixel byte was read from the input, or made by LZ4 from it.
        if (image.surface.isEmpty() || image.surface.byteSize() > std::uint64_t(size) * 256 + 64)
            __builtin_trap();
        volatile std::uint8_t last = image.surface.row(image.surface.height() - 1)[image.surface.rowBytes() - 1];
        (void)last;
    } else if (!image.surface.isEmpty()) {
        __builtin_trap(); // a failed read leaves no pixels behind
    }
    return 0;
}
