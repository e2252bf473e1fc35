// Settings-map entries come from project files: whatever the bytes, loading
// must either refuse them or give a map that writes and loads again.
#include "zdkqt/SettingsMap.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(quietMessages), true);
    (void)quiet;

    QBuffer input;
    input.setData(reinterpret_cast<const char*>(data), int(size));
    input.open(QIODevice::ReadOnly);
    Zdk::SettingsMap map;
    if (!map.load(input))
        return 0;

    QBuffer output;
    output.open(QIODevice::WriteOnly);
    if (!Zdk::writeSettingsMap(map, output))
        std::abort();
    output.close();
    output.open(QIODevice::ReadOnly);
    Zdk::SettingsMap again;
    if (!again.load(output) || again.allKeys() != map.allKeys())
        std::abort();
    return 0;
}
