#pragma once
// An image-editor brush file as one container resource: its brushes, each a
// brush preset resource of its own, and an image resource per sampled tip,
// whose pixels are decoded from the file only when needed. The file is read
// once, when the resource initialises; whoever needs a brush's settings
// reads the file again.
#include "paintdata/resource/FromFileResource.h"

#include <QCoreApplication>
#include <QReadWriteLock>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace Zdk {

class ArchiveDevice;
class QvBrush;
class ResourceImage;

namespace QvBrushes {
// The image editor whose brush files these are.
inline constexpr const char* kImageEditorName = "Quiver";
} // namespace QvBrushes

class GnwResource : public FromFileResource<GnwResource>
{
    Q_OBJECT

public:
    // The content the brushes share: the lock of the file and of all its
    // brushes, the brushes kept, the tip images ([0]) and the patterns ([1],
    // which get no image), and the features that leave a brush out.
    struct Content
    {
        QReadWriteLock lock;
        std::vector<Owner<QvBrush>> brushes;
        std::array<std::vector<Owner<ResourceImage>>, 2> images;
        int exclusionMask = 0;
    };

    GnwResource(const QString& name, const QUrl& file, ResourceContext* context, const QByteArray& version,
                int exclusionMask);
    ~GnwResource() override;

    // Brushes with a computed tip left out; an empty owner when the file does
    // not read or keeps no brush.
    static Owner<GnwResource> create(const QString& name, const QUrl& file, ResourceContext* context,
                                     const QByteArray& version);

    static QStringList fileSuffixes();
    static QString fileSuffix();
    static QByteArray fileVersion(ArchiveDevice& device);
    static QString shelfGroupLabel();

    QvBrush* brush(int position) const;
    int brushCount() const;
    // The tip images ([0]) and patterns ([1]) by index in the file; null entries for those without an image.
    ResourceImage* image(int kind, int index) const;
    Content& content() const { return *m_content; }

    std::int64_t memoryUsage() const override { return 0; }
    QReadWriteLock* contentLock() override { return &m_content->lock; }
    void saveTo(const FileUrl& destination, const QString& format) override;
    void copyMetaDataFrom(AbstractResource* other) override;
    Usages supportedUsages() const override { return NO_USAGE; }
    void metaDataChanged(const ResourceMetaData::Key& key) override;
    bool setContext(ResourceContext* context) override;

protected:
    bool doInitialize() override;
    void doLoad() override {}
    void doUnload() override {}

private:
    std::unique_ptr<Content> m_content;
};

// The material graph that turns a tip image into a tool's brush source: null
// in this build, which has no material packages yet.
AbstractResource* brushMakerGraph();
void initializeBrushMaker();
void releaseBrushMaker();
QString brushMakerName();

} // namespace Zdk
