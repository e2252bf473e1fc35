#include "resources/brushes/GnwResource.h"

#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveLog.h"
#include "paintdata/resource/ResourceVersion.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/brushes/GnwTipImages.h"
#include "resources/brushes/QvBrush.h"
#include "resources/brushes/QvBrushFeatures.h"
#include "resources/brushes/gnw/GnwFile.h"
#include "resources/image/ResourceImage.h"
#include "zdkqt/QIODeviceStream.h"

namespace Zdk {

namespace {

const QString kChannel = QStringLiteral("Gnw Resource");

} // namespace

GnwResource::GnwResource(const QString& name, const QUrl& file, ResourceContext* context, const QByteArray& version,
                         int exclusionMask)
    : FromFileResource<GnwResource>(name, version, file), m_content(std::make_unique<Content>())
{
    m_content->exclusionMask = exclusionMask;
    setContext(context);
}

GnwResource::~GnwResource()
{
    // The children go first, each through its owner: patterns, tips, then brushes.
    m_content->images[1].clear();
    m_content->images[0].clear();
    m_content->brushes.clear();
}

Owner<GnwResource> GnwResource::create(const QString& name, const QUrl& file, ResourceContext* context,
                                       const QByteArray& version)
{
    auto* resource = new GnwResource(name, file, context, version, QvBrushes::ProceduralBrushTip);
    if (!resource->initialize()) {
        delete resource;
        return {};
    }
    return Owner<GnwResource>(resource);
}

QStringList GnwResource::fileSuffixes()
{
    return {fileSuffix()};
}

QString GnwResource::fileSuffix()
{
    return QStringLiteral("gnw");
}

QByteArray GnwResource::fileVersion(ArchiveDevice& device)
{
    return computeVersion(device);
}

QString GnwResource::shelfGroupLabel()
{
    return tr("%1 Brushes").arg(QString::fromLatin1(QvBrushes::kImageEditorName));
}

QvBrush* GnwResource::brush(int position) const
{
    if (position < 0 || position >= brushCount())
        return nullptr;
    return m_content->brushes[std::size_t(position)].get();
}

int GnwResource::brushCount() const
{
    return int(m_content->brushes.size());
}

ResourceImage* GnwResource::image(int kind, int index) const
{
    if (kind < 0 || kind > 1 || index < 0 || std::size_t(index) >= m_content->images[std::size_t(kind)].size())
        return nullptr;
    return m_content->images[std::size_t(kind)][std::size_t(index)].get();
}

bool GnwResource::doInitialize()
{
    const FileUrl url = fileUrl();
    ArchiveDevice device(url.archive(), url.resolvedUrl(), QIODevice::ReadOnly);
    if (!device.isOpen())
        return false;
    std::optional<Gnw::GnwFile> file;
    {
        Stream::QIODeviceStream stream{Stream::details::QIODevice_Device(device.device())};
        file = Gnw::readGnwFile(stream, Gnw::SkipPixelData | Gnw::ReadGroups);
    }
    device.close();
    if (!file)
        return false;
    m_content->images[0].resize(file->sampleCount());
    m_content->images[1].resize(file->patternCount());
    for (std::size_t i = 0; i < file->presetCount(); ++i) {
        const int features = QvBrushes::unsupportedFeatures(*file, i);
        if (features & m_content->exclusionMask)
            continue;
        auto* brush = new QvBrush(this, int(i), QString::fromStdString(file->presetName(i)),
                                  QString::fromStdString(file->presetGroupPath(i)), features);
        brush->initialize();
        m_content->brushes.emplace_back(brush);
        brush->setParent(this);
    }
    for (std::size_t j = 0; j < file->sampleCount(); ++j)
        createTipImage(*m_content, this, 0, int(j));
    return !m_content->brushes.empty();
}

void GnwResource::saveTo(const FileUrl& destination, const QString&)
{
    const FileUrl source = fileUrl();
    const auto copied = copyEntry(source, destination);
    if (!copied) {
        archiveLogError(kChannel, tr("Failed to save gnw file '%1' to '%2'")
                                      .arg(source.resolvedUrl().toString(), destination.resolvedUrl().toString()));
        throw save_resource_error(copied.error().message());
    }
}

void GnwResource::copyMetaDataFrom(AbstractResource* other)
{
    if (!other || metaData(MetaDataKeys::RelativeShelfPath).isValid())
        return;
    const QString path = other->metaData(MetaDataKeys::RelativeShelfPath).toString();
    if (!path.isEmpty())
        setMetaData(MetaDataKeys::RelativeShelfPath, path);
}

void GnwResource::metaDataChanged(const ResourceMetaData::Key& key)
{
    if (key.name == MetaDataKeys::RelativeShelfPath.name) {
        for (const Owner<QvBrush>& brush : m_content->brushes)
            ResourcesManager_::instance().notifyMetaDataUpdated(brush.get(), key);
    }
    AbstractResource::metaDataChanged(key);
}

bool GnwResource::setContext(ResourceContext* context)
{
    for (const Owner<QvBrush>& brush : m_content->brushes)
        brush->attachToContext(context);
    for (const auto& images : m_content->images) {
        for (const Owner<ResourceImage>& image : images) {
            if (image)
                image->attachToContext(context);
        }
    }
    return AbstractResource::setContext(context);
}

// ---- the brush-maker material

namespace {

struct BrushMaker
{
    ResourceContext* context = nullptr;
    AbstractResource* graph = nullptr;
};

std::unique_ptr<BrushMaker>& brushMaker()
{
    static std::unique_ptr<BrushMaker> holder;
    return holder;
}

} // namespace

QString brushMakerName()
{
    return QStringLiteral("brush_maker_%1").arg(QString::fromLatin1(QvBrushes::kImageEditorName).toLower());
}

void initializeBrushMaker()
{
    std::unique_ptr<BrushMaker>& holder = brushMaker();
    if (holder)
        return;
    holder = std::make_unique<BrushMaker>();
    holder->context = ResourcesManager_::instance().createContext(QStringLiteral("qv_brushes_context"), nullptr, 0, nullptr);
    // The brush-maker material is a package of the material format, which this
    // build does not read yet: the holder keeps no package and no graph.
    archiveLogWarning(kChannel, QStringLiteral("The brush-maker material %1 is not available in this build: brush tips "
                                             "are not turned into tool sources")
                                  .arg(brushMakerName()));
}

void releaseBrushMaker()
{
    std::unique_ptr<BrushMaker> holder = std::move(brushMaker());
    if (holder)
        ResourcesManager_::instance().destroyContext(holder->context);
}

AbstractResource* brushMakerGraph()
{
    const std::unique_ptr<BrushMaker>& holder = brushMaker();
    return holder ? holder->graph : nullptr;
}

} // namespace Zdk
