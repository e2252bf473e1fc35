#include "paintdata/DataTypeRegistry.h"

#include "paintdata/Object.h"

#include <utility>

namespace Zdk {

namespace {

DataTypeRegistry* globalRegistry = nullptr;

} // namespace

DataTypeRegistry::DataTypeRegistry()
{
    registerObjectMetaType();
}

DataTypeRegistry::~DataTypeRegistry()
{
    // The types map goes first (member order), each entry deleting its
    // descriptor, then its factory.
}

void DataTypeRegistry::create()
{
    if (!globalRegistry)
        globalRegistry = new DataTypeRegistry();
}

DataTypeRegistry* DataTypeRegistry::instance() noexcept
{
    return globalRegistry;
}

bool DataTypeRegistry::exists() noexcept
{
    return globalRegistry != nullptr;
}

void DataTypeRegistry::destroy() noexcept
{
    delete std::exchange(globalRegistry, nullptr);
}

const DataTypeRegistry::Entry* DataTypeRegistry::findEntry(const std::string& typeName) const
{
    const auto it = m_types.find(typeName);
    return it == m_types.end() ? nullptr : &it->second;
}

const DataType* DataTypeRegistry::findType(const std::string& typeName) const
{
    const Entry* entry = findEntry(typeName);
    return entry ? entry->type.get() : nullptr;
}

const Private::ObjectFactory* DataTypeRegistry::findFactory(const std::string& typeName) const
{
    const Entry* entry = findEntry(typeName);
    return entry ? entry->factory.get() : nullptr;
}

std::unique_ptr<PaintData::DataContentBase> DataTypeRegistry::createInstance(const std::string& typeName) const
{
    const Private::ObjectFactory* factory = findFactory(typeName);
    return factory ? factory->create() : nullptr;
}

const DataTypeRegistry::NameSet& DataTypeRegistry::subtypeNames(const std::string& typeName)
{
    return m_subtypes[typeName];
}

DataTypeRegistry::NameSet DataTypeRegistry::instantiableSubtypes(const std::string& typeName)
{
    NameSet result;
    for (const std::string& name : subtypeNames(typeName)) {
        const DataType* type = findType(name);
        if (type && !type->isAbstract())
            result.insert(name);
    }
    return result;
}

} // namespace Zdk
