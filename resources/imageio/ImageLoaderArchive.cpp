#include "resources/imageio/ImageLoaderArchive.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QtEndian>

#include <map>
#include <mutex>

namespace Zdk::ImageLoaderArchive {

namespace {

struct Registry {
    std::mutex mutex;
    std::uint32_t next = 1;
    std::map<std::uint32_t, Loader> loaders;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

std::uint32_t registerLoader(Loader loader)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const std::uint32_t identifier = r.next++;
    r.loaders.emplace(identifier, std::move(loader));
    return identifier;
}

void unregisterLoader(std::uint32_t identifier)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.loaders.erase(identifier);
}

std::variant<Surfaces::Surface, QString> decode(QIODevice& device)
{
    char bytes[4];
    if (device.read(bytes, 4) != 4)
        return QCoreApplication::translate("ResourceImage", "The image stream is truncated");
    const std::uint32_t identifier = qFromLittleEndian<std::uint32_t>(bytes);
    Loader loader;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        const auto it = r.loaders.find(identifier);
        if (it == r.loaders.end())
            return QString();
        loader = it->second;
    }
    return loader();
}

} // namespace Zdk::ImageLoaderArchive
