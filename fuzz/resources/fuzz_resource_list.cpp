// A project file's table of embedded resources ("resources.toc") may have been
// written by another tool or damaged on disk: arbitrary bytes as that table.
#include "paintdata/resource/ResourceList.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    Zdk::ResourceList list(nullptr);
    list.load(&device);

    // What was read writes back and reads again the same.
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    list.save(&out);
    out.close();
    out.open(QIODevice::ReadOnly);
    Zdk::ResourceList again(nullptr);
    again.load(&out);
    if (again.entries() != list.entries())
        __builtin_trap();
    return 0;
}
