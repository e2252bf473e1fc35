#pragma once
// The resource behind every preset that stores a tree of paint data. It owns
// the preset's data context, reads it from the preset's own archive (an HDF5
// file, or a folder of a project) with the variant-preserving rules of
// PresetDataCache, gives the preset a resource context named by its uuid so
// that the resources embedded in the archive resolve inside it, and saves
// and moves it.

#include "paintdata/archive/ArchiveAccessMode.h"
#include "paintdata/preset/DataPresetInterface.h"
#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/FileUrl.h"
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourceList.h"

#include <atomic>
#include <memory>

namespace Zdk {

class DataContext;

class DataPreset : public AbstractResource, public virtual DataPresetInterface
{
    Q_OBJECT

public:
    // Builds the root of a new preset in the data context it is given.
    using Creator = std::function<Object(DataContext& context)>;

    // A new preset, in memory until it is saved.
    DataPreset(const QString& name, const Creator& creator, ResourceContext* parent);
    // A preset stored in the archive at `url`.
    DataPreset(const QString& name, const QUrl& url, ResourceContext* parent, const QByteArray& version);
    ~DataPreset() override;

    // The version of a preset whose version is computed from its data when it initialises.
    static QByteArray versionMarker();
    static QByteArray newUuid();
    // The preset's version text: the digest of its stored "preset.bin", else of its encoded data.
    static QByteArray toBytes(AbstractArchive* archive, const Object& root,
                              const std::function<void(std::ostream&, const Object&)>& encode,
                              const char* extension, const char* contentMember);
    // Hash of the content member's data in stored form, object identifiers left out; 0 on error.
    static std::uint64_t hashContent(const Object& object, const char* contentMember);

    // Null while the resource is not loaded.
    Object rootData() const;
    QUrl storageUrl() const;
    bool wasUpgraded() const;
    ResourceContext* presetContext() const;
    const std::vector<Owner<AbstractResource>>& embeddedResources() const;

    // A copy of the content in `target`; null when not loaded or on error.
    Object instantiate(DataContext* target);
    void setContent(const Object& content);
    void saveToUrl(const QList<QRegularExpression>& keys, const QUrl& url);
    void saveToUrl(const QUrl& url) { saveToUrl({}, url); }

    QReadWriteLock* contentLock() override;
    std::int64_t memoryUsage() const override;
    void fileFormat(QString& suffix, QString& format) const override;
    ResourceMetaData* metaDataBlock() const override;
    FileUrl sourceUrl(const FileUrl& overrideUrl) const override;
    bool isSourceWritable() const override;
    bool openStorage(const FileUrl& destination) override;
    void closeStorage(const FileUrl& destination) override;
    void saveTo(const FileUrl& destination, const QString& format) override;
    void relocate(const FileUrl& url) override;
    void saveChildrenMetaData(const QList<QRegularExpression>& keys) override;

protected:
    virtual void prepareInstance(const Object& instance) = 0;
    virtual void initializeFromRoot(const Object& root) = 0;

    bool doInitialize() override;
    void doLoad() override;
    void doUnload() override;

private:
    struct Private;
    PresetCodec codec() const;
    Object contentOf(const Object& root) const;
    void createEmbeddedResources(const ResourceList& toc, bool asChildren);
    void fillKindMetaData(const Object& root);

    std::unique_ptr<Private> d;
};

// The archive of the preset at `url`: a folder of the HDF5 file (or other
// archive) that holds it, else an HDF5 file of its own; null when it does
// not open or register.
std::unique_ptr<AbstractArchive> openPresetArchive(const QUrl& url, ArchiveAccessMode mode);

} // namespace Zdk
