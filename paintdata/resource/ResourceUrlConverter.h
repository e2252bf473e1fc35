#pragma once
// Rewrites the resource URLs of one data tree in one pass, as the tree moves
// between a project (or preset) and memory: made absolute, made relative to
// the document's resource context, or moved into that context. With an
// archive set it stores every resource the tree uses there; with a resource
// list set it records them in it. Alias URLs and files outside every context
// ("file:" URLs, read where they lie) are left as they are in every mode.

#include "paintdata/Object.h"

#include <map>
#include <string>

namespace Zdk {

class AbstractArchive;
class DataContext;
class ResourceList;

class ResourceUrlConverter
{
public:
    enum Mode {
        Absolute = 0,        // the absolute form
        RelativeWhenOwn = 1, // relative when the URL belongs to the document's context, else absolute
        MovedAbsolute = 2,   // moved into the document's context, absolute
        MovedRelative = 3,   // moved into the document's context, relative (the stored form)
    };

    explicit ResourceUrlConverter(int mode) : m_mode(mode) {}

    int mode() const { return m_mode; }
    void setArchive(AbstractArchive* archive) { m_archive = archive; }
    void setResourceList(ResourceList* list) { m_list = list; }
    void setDataContext(DataContext* context) { m_dataContext = context; }

    // The converted text, from the cache when the text was met before.
    // Throws save_resource_error when a resource used by the tree can neither
    // be found nor copied into the archive.
    std::string convert(const std::string& url);
    // Rewrites every resource URL below the object, in its own data context.
    void applyTo(const Object& object);

private:
    std::string convertUncached(const std::string& text);

    int m_mode;
    AbstractArchive* m_archive = nullptr;
    ResourceList* m_list = nullptr;
    DataContext* m_dataContext = nullptr;
    std::map<std::string, std::string> m_cache;
};

} // namespace Zdk
