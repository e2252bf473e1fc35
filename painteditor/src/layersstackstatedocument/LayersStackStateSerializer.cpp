#include "painteditor/src/layersstackstatedocument/LayersStackStateSerializer.h"

#include "paintdata/encoding/DataUpdaterRegistration.h"
#include "paintdata/encoding/DynamicValue.h"

namespace Zdk {

LayersStackStateSerializer& LayersStackStateSerializer::instance()
{
    static LayersStackStateSerializer serializer;
    return serializer;
}

namespace {

template<class Change>
void forEachState(DynamicValue& tree, Change change)
{
    if (!tree.isDictionary() || !tree.contains("states"))
        return;
    DynamicValue& states = tree.at("states");
    if (!states.isArray())
        return;
    for (std::size_t i = 0; i < states.size(); ++i) {
        DynamicValue& state = states.element(i);
        if (state.isDictionary())
            change(state);
    }
}

class _LayersStackStateSerializer_0 final : public IDataUpdater
{
public:
    std::uint32_t sourceVersion() const override { return 0; }
    void update(DynamicValue& tree, DataSerializerUserData*) override
    {
        forEachState(tree, [](DynamicValue& state) { state.member("editionTargetUid") = Primitive(std::uint64_t(0)); });
    }
};

class _LayersStackStateSerializer_1 final : public IDataUpdater
{
public:
    std::uint32_t sourceVersion() const override { return 1; }
    void update(DynamicValue& tree, DataSerializerUserData*) override
    {
        forEachState(tree, [](DynamicValue& state) {
            const DynamicValue materialUid = state.contains("materialUid") ? state.at("materialUid") : DynamicValue();
            state.member("stackUid") = materialUid;
            state.remove("materialUid");
        });
    }
};

} // namespace

// Step 0 first: the chain looks steps up by version, the order only keeps the list tidy.
ZDK_REGISTER_DATA_UPDATER(LayersStackStateSerializer, _LayersStackStateSerializer_0)
ZDK_REGISTER_DATA_UPDATER(LayersStackStateSerializer, _LayersStackStateSerializer_1)

} // namespace Zdk
