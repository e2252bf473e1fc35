#pragma once
// The assimp I/O system over the archive layer: every name assimp opens is a
// URL, and the file behind it is an entry of whichever registered archive
// holds that URL (a folder on disk, a project file, the compiled-in resources).
#include <assimp/IOSystem.hpp>

#include <QIODevice>
#include <QUrl>

#include <memory>

namespace Zdk {

class ZdkAssimpIOSystem : public Assimp::IOSystem {
public:
    ZdkAssimpIOSystem() = default;
    ~ZdkAssimpIOSystem() override;

    bool Exists(const char* name) const override;
    char getOsSeparator() const override;
    Assimp::IOStream* Open(const char* name, const char* mode = "rb") override;
    void Close(Assimp::IOStream* stream) override;
    // Byte for byte: URLs that differ only in case may name different entries.
    bool ComparePaths(const char* one, const char* second) const override;

    // Limits every later Exists and Open to URLs strictly below `folder` (a
    // mesh's own folder, on disk or in an archive): a mesh file names its
    // material libraries, buffers and parts itself, and such a name must not
    // reach files beside it. Refusals are logged. An empty URL lifts the limit.
    void confineTo(const QUrl& folder);
    const QUrl& confinement() const { return confinement_; }

    // Whether `url` may be read under the confinement (logs a refusal).
    bool isAllowed(const QUrl& url) const;

private:
    QUrl confinement_;
};

// The system is created on assimp's heap; release it into
// Importer::SetIOHandler or Exporter::SetIOHandler, which take ownership.
std::unique_ptr<ZdkAssimpIOSystem> makeAssimpIOSystem();

// A name as assimp hands it: UTF-8 text parsed as a URL in tolerant mode.
QUrl urlFromAssimpName(const char* name);

// 'r' reads, 'w' writes, 't' is text; every other character is ignored.
QIODevice::OpenMode openModeFromAssimpMode(const char* mode);

} // namespace Zdk
