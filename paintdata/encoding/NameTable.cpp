#include "paintdata/encoding/NameTable.h"

#include <boost/bimap.hpp>
#include <boost/bimap/unordered_set_of.hpp>

#include <memory>
#include <stdexcept>

namespace Zdk {

namespace {

// Both directions hashed; a name has one id and an id one name.
class NameTable
{
public:
    NameTable()
    {
        m_names.left.max_load_factor(1.0f);
        m_names.right.max_load_factor(1.0f);
    }

    NameId intern(std::string_view name)
    {
        // Heterogeneous lookup is not offered by the bimap's hashed views.
        m_probe.assign(name);
        const auto found = m_names.left.find(m_probe);
        if (found != m_names.left.end())
            return found->second;
        const NameId id = static_cast<NameId>(m_names.size() + 1);
        m_names.left.insert({m_probe, id});
        return id;
    }

    const std::string& name(NameId id) const
    {
        const auto found = m_names.right.find(id);
        if (found == m_names.right.end())
            throw std::out_of_range("bimap<>: invalid key");
        return found->second;
    }

    std::size_t size() const { return m_names.size(); }

private:
    using Names = boost::bimap<boost::bimaps::unordered_set_of<std::string>, boost::bimaps::unordered_set_of<NameId>>;
    Names m_names;
    std::string m_probe;
};

// Created on the thread's first lookup, deleted with the thread.
NameTable& threadNameTable()
{
    thread_local std::unique_ptr<NameTable> table = std::make_unique<NameTable>();
    return *table;
}

} // namespace

NameId internName(std::string_view name)
{
    return threadNameTable().intern(name);
}

const std::string& nameOfId(NameId id)
{
    return threadNameTable().name(id);
}

std::size_t internedNameCount()
{
    return threadNameTable().size();
}

} // namespace Zdk
