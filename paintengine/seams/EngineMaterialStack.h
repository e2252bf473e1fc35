#pragma once
// Stand-in for the engine material stack (subsystem 13, folder
// paintengine/): its data object, the union of its channels' masks and its
// material. The material stack of subsystem 13 replaces it.
#include "paintengine/graph/EngineObjectBase.h"

#include <cstdint>

namespace Zdk::PaintData {
class DataMaterialStack;
}

namespace Zdk::PaintEngine {

class EngineMaterial;

class EngineMaterialStack : public EngineObjectBase {
public:
    // Takes the first owner that is an engine material.
    EngineMaterialStack(EngineObjectBase* owner, PaintData::DataMaterialStack* data);
    // Changes of the stack's own members are consumed here.
    void postToDocument(const EngineMemberRef&) override {}

    const PaintData::DataMaterialStack* stackData() const;
    std::uint64_t channelMask() const;
    EngineMaterial* material() const { return material_; }

private:
    EngineMaterial* material_;
};

} // namespace Zdk::PaintEngine
