#pragma once
// The process-wide registry of data classes by type name: run-time descriptor
// and factory per name, and the names derived from each ancestor.

#include "paintdata/DataType.h"
#include "paintdata/ObjectFactory.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Zdk {

class DataTypeRegistry
{
public:
    struct Entry
    {
        std::unique_ptr<DataType> type;
        std::unique_ptr<Private::ObjectFactory> factory;
    };

    using NameSet = std::set<std::string>;

    DataTypeRegistry();
    DataTypeRegistry(const DataTypeRegistry&) = delete;
    DataTypeRegistry& operator=(const DataTypeRegistry&) = delete;
    ~DataTypeRegistry();

    // The service's lifetime, held by one global pointer: create does nothing
    // when the registry exists; destroy does nothing when it does not.
    static void create();
    static DataTypeRegistry* instance() noexcept;
    static bool exists() noexcept;
    static void destroy() noexcept;

    // Registers T under the name of its description; a second registration changes nothing.
    template<class T>
    void findOrCreateObjectFactory()
    {
        registerType(T::staticTypeDescription(), [] { return std::make_unique<Private::ConcreteObjectFactory<T>>(); });
    }

    // Exact, case-sensitive names; null or empty when the name is not registered.
    const Entry* findEntry(const std::string& typeName) const;
    const DataType* findType(const std::string& typeName) const;
    const Private::ObjectFactory* findFactory(const std::string& typeName) const;
    std::unique_ptr<PaintData::DataContentBase> createInstance(const std::string& typeName) const;

    // Registered names that have typeName among their ancestors (not typeName
    // itself); an empty set is recorded for a name seen for the first time.
    const NameSet& subtypeNames(const std::string& typeName);
    // Those of them whose descriptor is not abstract.
    NameSet instantiableSubtypes(const std::string& typeName);

    const std::map<std::string, Entry>& entries() const { return m_types; }

private:
    friend class DataType;

    template<class MakeFactory>
    void registerType(const TypeDescription* description, MakeFactory makeFactory)
    {
        Entry& entry = m_types[description->name];
        if (!entry.type)
            entry.type = std::make_unique<DataType>(description, 0, *this);
        if (!entry.factory)
            entry.factory = makeFactory();
    }

    // Destroyed after the types map, which is declared after it.
    std::map<std::string, NameSet> m_subtypes;
    std::map<std::string, Entry> m_types;
};

} // namespace Zdk
