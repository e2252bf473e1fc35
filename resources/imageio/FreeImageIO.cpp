#include "resources/imageio/FreeImageIO.h"

#include "zdkqt/DebugStreams.h"

#include <QIODevice>

#include <cstdio>

namespace Zdk {

namespace {

QIODevice* deviceOf(fi_handle handle)
{
    return static_cast<QIODevice*>(handle);
}

unsigned DLL_CALLCONV readProc(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    if (size == 0)
        return 0;
    const qint64 bytes = deviceOf(handle)->read(static_cast<char*>(buffer), qint64(size) * count);
    return bytes <= 0 ? 0 : unsigned(bytes / size);
}

unsigned DLL_CALLCONV writeProc(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    if (size == 0)
        return 0;
    const qint64 bytes = deviceOf(handle)->write(static_cast<const char*>(buffer), qint64(size) * count);
    return bytes <= 0 ? 0 : unsigned(bytes / size);
}

int DLL_CALLCONV seekProc(fi_handle handle, long offset, int origin)
{
    QIODevice* device = deviceOf(handle);
    qint64 position = offset;
    if (origin == SEEK_CUR)
        position += device->pos();
    else if (origin == SEEK_END)
        position += device->size();
    if (position < 0)
        return 1;
    // Writers may seek past the end to fill a gap later, as files allow;
    // devices that cannot (in-memory buffers) get the gap as zeros now.
    if (position > device->size() && device->isWritable() && device->seek(device->size())) {
        const QByteArray gap(int(position - device->size()), '\0');
        if (device->write(gap) != gap.size())
            return 1;
    }
    return device->seek(position) ? 0 : 1;
}

long DLL_CALLCONV tellProc(fi_handle handle)
{
    return long(deviceOf(handle)->pos());
}

void DLL_CALLCONV messageHandler(FREE_IMAGE_FORMAT format, const char* message)
{
    dbgWarning(QStringLiteral("Freeimage")).noquote()
        << QStringLiteral("Freeimage Error>> %1. (format: %2)").arg(QString::fromUtf8(message), freeImageFormatName(format));
}

} // namespace

FreeImageIO freeImageIO()
{
    FreeImageIO io;
    io.read_proc = &readProc;
    io.write_proc = &writeProc;
    io.seek_proc = &seekProc;
    io.tell_proc = &tellProc;
    return io;
}

void installFreeImageErrorHandler()
{
    FreeImage_SetOutputMessage(&messageHandler);
}

bool isReadableFreeImageFormat(FREE_IMAGE_FORMAT f)
{
    switch (f) {
    case FIF_BMP:
    case FIF_JPEG:
    case FIF_PNG:
    case FIF_TARGA:
    case FIF_TIFF:
    case FIF_PSD:
    case FIF_HDR:
    case FIF_EXR:
    case FIF_PFM:
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PGM:
    case FIF_PGMRAW:
    case FIF_PPM:
    case FIF_PPMRAW:
    case FIF_WEBP:
    case FIF_J2K:
    case FIF_JP2:
    case FIF_GIF: return FreeImage_FIFSupportsReading(f);
    default: return false;
    }
}

FREE_IMAGE_FORMAT freeImageFormatOfExtension(const QString& extension)
{
    if (extension.isEmpty())
        return FIF_UNKNOWN;
    return FreeImage_GetFIFFromFilename(QStringLiteral("file.%1").arg(extension).toUtf8().constData());
}

QString freeImageFormatName(FREE_IMAGE_FORMAT format)
{
    const char* name = FreeImage_GetFormatFromFIF(format);
    return name ? QString::fromLatin1(name) : QString();
}

} // namespace Zdk
