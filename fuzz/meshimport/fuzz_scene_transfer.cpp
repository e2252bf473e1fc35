// The scene a helper process hands back, as the program reads it: whatever
// the bytes, a scene is refused or read whole, and a scene read can be handed
// over again and read back.
#include "meshimport/SceneTransfer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QUrl url(QStringLiteral("memory:/fuzz/scene.obj"));
    QString error;
    const std::unique_ptr<Zdk::ImportedScene> scene =
        Zdk::decodeScene(reinterpret_cast<const char*>(data), size, url, error);
    if (!scene)
        return 0;
    std::vector<char> again(Zdk::encodedSceneSize(*scene));
    Zdk::encodeScene(*scene, again.data());
    if (!Zdk::decodeScene(again.data(), again.size(), url, error))
        std::abort();
    return 0;
}
