#include "paintdata/resource/ResourceUrlConverter.h"

#include "paintdata/DataObjectBase.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourceErrors.h"
#include "paintdata/resource/ResourceList.h"
#include "paintdata/resource/ResourceLookup.h"
#include "paintdata/resource/ResourceUrlWalk.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "zdkqt/DebugStreams.h"

namespace Zdk {

namespace {

const QString kChannel = QStringLiteral("Data url converter");

} // namespace

std::string ResourceUrlConverter::convert(const std::string& url)
{
    const auto cached = m_cache.find(url);
    if (cached != m_cache.end())
        return cached->second;
    std::string converted = convertUncached(url);
    m_cache.emplace(url, converted);
    return converted;
}

std::string ResourceUrlConverter::convertUncached(const std::string& text)
{
    if (text.empty())
        return text;
    ResourceContext* own = m_dataContext ? m_dataContext->resourceContext() : nullptr;
    const FileUrl url(QString::fromStdString(text), own);
    if (url.isAlias() || isOutsideFileUrl(text))
        return text;

    if (m_archive || m_list) {
        AbstractResource* resource = findResourceByUrl(url, 1);
        if (resource && m_list)
            m_list->add(resource, m_mode == MovedAbsolute || m_mode == MovedRelative ? ResourceList::AddAny
                                                                                      : ResourceList::AddCurrentOfContext);
        if (m_archive) {
            bool copied = false;
            if (!resource) {
                dbgWarning(kChannel) << "Resource" << url.toUrl() << " can't be found, trying to find a similar one";
                resource = ResourcesManager_::instance().findResource(nullptr, url.path(), url.version(),
                                                                      ResourcesManager_::RequireName);
                if (!resource) {
                    if (!copyStoredResource(url, m_archive)) {
                        dbgError(kChannel) << "Can't save version data for resource " << QString::fromStdString(text);
                        throw save_resource_error("fail to save resource version data");
                    }
                    copied = true;
                }
            }
            if (!copied)
                resource->copyToArchive(m_archive);
        }
    }

    const QString ownName = own ? own->fullName() : QString();
    switch (m_mode) {
    case Absolute:
        return url.toStdString();
    case RelativeWhenOwn:
        return url.toStdStringRelativeTo(own);
    case MovedAbsolute:
        return FileUrl(makeResourceUrl(ownName, url.path(), url.version()), nullptr).toStdString();
    case MovedRelative:
        return FileUrl(makeResourceUrl(ownName, url.path(), url.version()), nullptr).toStdStringRelativeTo(own);
    default:
        return {};
    }
}

void ResourceUrlConverter::applyTo(const Object& object)
{
    m_dataContext = object.isNull() ? nullptr : object.context();
    if (object.isValid())
        rewriteResourceUrls(object.rawData(), *this);
}

} // namespace Zdk
