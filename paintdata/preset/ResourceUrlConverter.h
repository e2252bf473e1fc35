#pragma once
// Rewriting resource URLs in data is the resource system's walk; the presets
// only call through this seam, so it stands alone.

#include "paintdata/Object.h"

#include <functional>

namespace Zdk {

class AbstractArchive;
class ResourceList;

// Rewrites the resource URLs found in a data tree, in one of four directions;
// with an archive set it stores the referenced resources' data there, with a
// table of contents set it lists them in it. The walk over the data is the
// resource system's: it installs it with setImplementation; without one the
// data carry no resource URLs as far as the presets can tell.
class ResourceUrlConverter
{
public:
    enum Direction {
        ToMemory = 0,          // absolute URLs in the object's resource context
        ToAbsoluteInContext = 1,
        ToAbsolute = 2,        // absolute URLs rebuilt from each resource's context, name and version
        ToRelative = 3,        // relative to the object's resource context (stored form)
    };
    using Implementation = std::function<void(const ResourceUrlConverter& converter, const Object& object)>;

    explicit ResourceUrlConverter(Direction direction) : m_direction(direction) {}

    Direction direction() const { return m_direction; }
    void setArchive(AbstractArchive* archive) { m_archive = archive; }
    AbstractArchive* archive() const { return m_archive; }
    void setToc(ResourceList* toc) { m_toc = toc; }
    ResourceList* toc() const { return m_toc; }

    void apply(const Object& object) const;

    static void setImplementation(Implementation implementation);

private:
    Direction m_direction;
    AbstractArchive* m_archive = nullptr;
    ResourceList* m_toc = nullptr;
};

} // namespace Zdk
