#pragma once
// The resource that holds one 3D scene: the meshes, materials and cameras of
// a mesh file, or of the project's own stored copy of its scene
// ("paint/scene.assbin"). The rest of the system reads the loaded scene
// through scene() while it holds the resource's lock.
#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/FileUrl.h"
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourceErrors.h"
#include "zdkqt/helperprocess/HelperProcess.h"

#include <QFileInfo>
#include <QReadWriteLock>
#include <QUrl>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

struct aiScene;

namespace Zdk {

// Material name (UTF-8) to the 64-bit uid it carries: handed from a scene to
// the one that replaces it, so that materials keep their uid by name.
using MaterialUidTable = std::unordered_map<std::string, std::uint64_t>;

class ResourceScene : public AbstractResource {
    Q_OBJECT
public:
    enum ImportMode : int {
        // Full post-processing; the scene is moved and scaled into -1..1 and
        // the transform is recorded in the meta data.
        Normalize = 0,
        // Only tangent space.
        Raw = 1,
        // Full post-processing with the recorded transform applied instead.
        ApplyPreNormalization = 2,
        // As 2, and the new scene must overlap the previous one and match its scale.
        ReplaceKeepingStrokes = 3,
        // The project's stored scene, read back as written.
        Cache = 4,
    };
    enum ImportFlag : int {
        NoTangentSpace = 0x1,
        UvTileStep = 0x2,
        NoUdimSplitStep = 0x4,
        DropTextureCoords = 0x8,
        DropTangents = 0x10,
    };

    static inline const QByteArray kVersion = QByteArrayLiteral("Not Versioned");

    ResourceScene(const QString& name, const QUrl& fileUrl, ResourceContext* context);
    ~ResourceScene() override;

    // Used by the next load.
    void setImportSettings(int mode, int flags, const MaterialUidTable& options);
    int importMode() const;
    int importFlags() const;
    MaterialUidTable importOptions() const;

    // The mesh file, or the stored scene, with the resource's context.
    FileUrl fileUrl() const;

    // Callers hold the resource's lock for these.
    const aiScene* scene() const;
    std::array<float, 3> boundingBoxCenter() const;
    float boundingBoxRadius() const;
    // Whether the load had to give materials new uids: the stored copy then
    // differs from the scene in memory.
    bool isModified() const;
    // Whether the scene imported; `message` (when given) gets the reason it did not.
    bool loadResult(QString* message) const;
    // Ends a load in progress, and every later one, with an error: for a
    // scene whose project is going away. Called from any thread.
    void cancelLoad();

    // Writes the scene in assimp's binary form to `destination` with the meta
    // data a reopened project needs; throws save_resource_error. The caller
    // holds the resource's lock.
    void writeScene(const FileUrl& destination);
    // The scene now lives at `url`; throws relocate_resource_error when no
    // file is there. The scene in memory stays.
    void relocate(const FileUrl& url) override;

    // Runs inside every import of a mesh file (not of a stored scene), on the
    // loading thread, before the materials get their uids: the automatic
    // unwrap gives texture coordinates to meshes that have none.
    using PostImportStep = std::function<void(aiScene& scene)>;
    static void setPostImportStep(PostImportStep step);

    // The limits of the helper process that reads every scene from then on;
    // without, they grow with the file read.
    static void setReadLimits(std::optional<HelperLimits> limits);

    static QStringList supportedExtensions();
    static bool isSupportedFile(const QFileInfo& file);
    static QString filesDescription();

    QReadWriteLock* contentLock() override;
    std::int64_t memoryUsage() const override;
    FileUrl sourceUrl(const FileUrl& overrideUrl) const override;
    ResourceMetaData* metaDataBlock() const override;
    Usages supportedUsages() const override { return NO_USAGE; }
    bool openStorage(const FileUrl& destination) override;
    void saveTo(const FileUrl& destination, const QString& format) override;

protected:
    void doLoad() override;
    void doUnload() override;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Zdk
