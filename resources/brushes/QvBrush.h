#pragma once
// One brush of an image-editor brush file as a brush preset resource. It
// holds no content of its own: its lock, meta data, file and saving are its
// brush file's, and applying it to a paint tool reads its settings from the
// file again.
#include "paintdata/resource/AbstractResource.h"

namespace Zdk {

class DataEditController;
class GnwResource;
class Object;

class QvBrush : public AbstractResource
{
    Q_OBJECT

public:
    QvBrush(GnwResource* file, int index, const QString& name, const QString& groupPath, int unsupportedFeatures);
    ~QvBrush() override;

    GnwResource* brushFile() const { return m_file; }
    int index() const { return m_index; }
    int unsupportedFeatures() const { return m_features; }
    // The brush's name in its file.
    QString brushName() const { return m_name; }

    // Sets the tool (a DataActionBrushBase with a DataBrush) from the brush's
    // settings in one undo step named "Set qv brush"; on a failure the tool
    // is left as it was and the reason logged.
    void apply(const Object& tool, DataEditController& controller) const;

    std::int64_t memoryUsage() const override { return 0; }
    QReadWriteLock* contentLock() override;
    void saveTo(const FileUrl& destination, const QString& format) override;
    void relocate(const FileUrl& url) override;
    ResourceMetaData* metaDataBlock() const override;
    bool hasOwnMetaData(const ResourceMetaData::Key& key) const override;
    QVariant ownMetaData(const ResourceMetaData::Key& key) const override;
    FileUrl sourceUrl(const FileUrl& overrideUrl) const override;
    ResourceMetaData::Key metaDataKey(const ResourceMetaData::Key& key) const override;
    Usages supportedUsages() const override { return PRESET_BRUSH; }
    AbstractResource* rootResource() override;
    QString kindLabel() const override { return m_name; }

protected:
    void doLoad() override {}
    void doUnload() override {}

private:
    GnwResource* m_file;
    int m_index;
    QString m_shelfSubPath;
    QString m_name;
    int m_features;
};

} // namespace Zdk
