#include "resources/exportpreset/ResourceExportPreset.h"

#include "paintdata/DataException.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveLog.h"
#include "paintdata/encoding/DataValue.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/HashVisitor.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/exportpreset/DataExportPresetSerializer.h"
#include "resources/exportpreset/ExportPresetData.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/QIODeviceStream.h"

#include <QRegExp>

namespace Zdk {

namespace {

const QString kChannel = QStringLiteral("ResourceExportPreset");

} // namespace

ResourceExportPreset::ResourceExportPreset(const QString& name, const QUrl& url, ResourceContext* context,
                                           const QByteArray& version)
    : FromFileResource<ResourceExportPreset>(name, version, url), m_data(std::make_unique<DataContext>())
{
    // Decoding builds the preset's classes by name.
    registerExportDataTypes();
    setContext(context);
}

ResourceExportPreset::ResourceExportPreset(const QString& name, const Object& data, ResourceContext* context)
    : FromFileResource<ResourceExportPreset>(name, QByteArray(), QUrl()), m_data(std::make_unique<DataContext>())
{
    registerExportDataTypes();
    setContext(context);
    setData(data);
}

ResourceExportPreset::~ResourceExportPreset() = default;

Owner<ResourceExportPreset> ResourceExportPreset::create(const QString& name, const QUrl& url, ResourceContext* context,
                                                         const QByteArray& version)
{
    auto* preset = new ResourceExportPreset(name, url, context, version);
    if (!preset->initialize()) {
        delete preset;
        return {};
    }
    return Owner<ResourceExportPreset>(preset);
}

QStringList ResourceExportPreset::fileSuffixes()
{
    return {QStringLiteral("wmxp")};
}

QByteArray ResourceExportPreset::versionOf(const Object& document)
{
    if (!document.isValid())
        return {};
    const std::uint64_t hash = hashObject(document, {QStringLiteral("*/uid")}, QRegExp::Wildcard);
    return QByteArray::number(qulonglong(hash)) + '.' + QByteArrayLiteral("wmxp");
}

std::unique_ptr<DataContext> ResourceExportPreset::cloneData() const
{
    return m_data->root().cloneToNewContext(0);
}

void ResourceExportPreset::setData(const Object& data)
{
    storeDocument(data.isValid() ? data.clone(m_data.get(), 0) : Object());
}

void ResourceExportPreset::storeDocument(const Object& document)
{
    m_data->setRoot(document);
    const QByteArray named = versionOf(document);
    if (named == version())
        return;
    setVersion(named);
    ResourcesManager_::instance().notifyResourceUpdated(this);
}

bool ResourceExportPreset::doInitialize()
{
    const FileUrl url = fileUrl();
    if (!url.resolves())
        return m_data->root().isValid();
    const QString where = url.resolvedUrl().toString();
    ArchiveDevice device(url.archive(), url.resolvedUrl(), QIODevice::ReadOnly);
    if (!device.isOpen()) {
        archiveLogError(kChannel, tr("Invalid export preset.\n%1").arg(where));
        return false;
    }
    try {
        Stream::QIODeviceStream stream{Stream::details::QIODevice_Device(device.device())};
        DecodeResult decoded = DataExportPresetSerializer::instance().binaryDecode(stream);
        if (decoded)
            m_upgraded.exchange(decoded->upgraded);
        if (!decoded || !decoded->context || !decoded->context->root().isValid()) {
            archiveLogError(kChannel, tr("Cannot decode export preset.\n%1").arg(where));
            return false;
        }
        storeDocument(decoded->context->root().clone(m_data.get(), 0));
        return true;
    } catch (const DataException& error) {
        archiveLogError(kChannel,
                        tr("Failed to load export preset '%1' [%2]").arg(name(), QString::fromUtf8(error.what())));
        dbgError(kChannel) << __FILE__ << __LINE__ << error.what();
        return false;
    }
}

void ResourceExportPreset::saveTo(const FileUrl& destination, const QString&)
{
    ArchiveDevice device(destination.archive(), destination.resolvedUrl(), QIODevice::WriteOnly);
    if (!device.isOpen()) {
        archiveLogError(kChannel, tr("Failed to save export preset.\n%1").arg(destination.resolvedUrl().toString()));
        throw save_resource_error("fail to save export preset");
    }
    {
        Stream::QIODeviceStream stream{Stream::details::QIODevice_Device(device.device())};
        DataExportPresetSerializer::instance().binaryEncode(stream, DataValue(m_data->root()));
        stream.flush();
    }
    device.close();
}

void ResourceExportPreset::relocate(const FileUrl& url)
{
    FromFileResource<ResourceExportPreset>::relocate(url);
    m_upgraded.store(false);
}

bool ResourceExportPreset::hasOwnMetaData(const ResourceMetaData::Key& key) const
{
    return key.name == MetaDataKeys::Usage.name;
}

QVariant ResourceExportPreset::ownMetaData(const ResourceMetaData::Key& key) const
{
    if (key.name == MetaDataKeys::Usage.name)
        return int(supportedUsages());
    return {};
}

} // namespace Zdk
