// Version 0 to 1: presets and libraries get exactly the members of their
// type, with defaults for the missing ones; embedded paint data is untouched.
#include "paintdata/serializer/DataToolsLibrarySteps.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

DynamicValue memberDefaults(const Members& members)
{
    DynamicValue node;
    node.makeNode();
    for (const auto& [name, value] : members)
        node.member(name) = value;
    return node;
}

} // namespace

const DynamicValue& toolsLibrarySchema()
{
    static const DynamicValue schema = [] {
        DynamicValue types;
        types.makeNode();
        types.member("DataToolPreset") = memberDefaults({{"name", emptyString()},
                                                    {"preset", emptyValue()},
                                                    {"preset_dataversion", bits32(0)},
                                                    {"preview", emptyString()},
                                                    {"type", bits32(0)},
                                                    {"uid", DynamicValue(std::uint64_t(0))}});
        types.member("DataToolsLibrary") = memberDefaults({{"presets", emptyArray()}, {"uid", DynamicValue(std::uint64_t(0))}});
        return types;
    }();
    return schema;
}

template<>
void DataToolsLibraryStep<0>::update(DynamicValue& root, DataSerializerUserData*)
{
    UpgradeRules().when(triggerIsDict, ActionConformToSchema(&toolsLibrarySchema())).apply(root);
}

} // namespace Zdk
