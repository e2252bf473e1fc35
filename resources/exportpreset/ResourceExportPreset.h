#pragma once
// An export preset as a resource: one binary data document in a "wmxp" file
// (or an archive entry), decoded once when the resource initialises and kept
// in a data context of its own. Readers work on deep copies; the version is
// named after the document's structural hash, so that presets with equal
// content share it and the meta data stored under it.
#include "paintdata/Object.h"
#include "paintdata/resource/FromFileResource.h"

#include <QReadWriteLock>
#include <QStringList>

#include <atomic>
#include <memory>

namespace Zdk {

class DataContext;

class ResourceExportPreset : public FromFileResource<ResourceExportPreset>
{
    Q_OBJECT

public:
    // A preset stored at the URL; read when it initialises.
    ResourceExportPreset(const QString& name, const QUrl& url, ResourceContext* context, const QByteArray& version);
    // A preset in memory holding a deep copy of the data.
    ResourceExportPreset(const QString& name, const Object& data, ResourceContext* context);
    ~ResourceExportPreset() override;

    // Constructs and initialises; an empty owner when the file does not decode.
    static Owner<ResourceExportPreset> create(const QString& name, const QUrl& url, ResourceContext* context,
                                              const QByteArray& version);

    static QStringList fileSuffixes();
    // "<structural hash>.wmxp" for a document; empty for none.
    static QByteArray versionOf(const Object& document);

    // The caller holds the resource locked for reading (cloneData) or writing (setData).
    std::unique_ptr<DataContext> cloneData() const;
    void setData(const Object& data);
    // The file was of an older data version and not saved since.
    bool isUpgraded() const { return m_upgraded.load(); }

    std::int64_t memoryUsage() const override { return 40; }
    QReadWriteLock* contentLock() override { return &m_lock; }
    void saveTo(const FileUrl& destination, const QString& format) override;
    void relocate(const FileUrl& url) override;
    bool hasOwnMetaData(const ResourceMetaData::Key& key) const override;
    QVariant ownMetaData(const ResourceMetaData::Key& key) const override;
    Usages supportedUsages() const override { return PRESET_EXPORT; }

protected:
    bool doInitialize() override;
    void doLoad() override {}
    void doUnload() override {}

private:
    void storeDocument(const Object& document);

    QReadWriteLock m_lock;
    std::unique_ptr<DataContext> m_data;
    std::atomic<bool> m_upgraded{false};
};

} // namespace Zdk
