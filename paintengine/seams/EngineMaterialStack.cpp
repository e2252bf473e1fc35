#include "paintengine/seams/EngineMaterialStack.h"

#include "paintengine/seams/EngineMaterial.h"

#include "paintdata/DataDocuments.h"

namespace Zdk::PaintEngine {

EngineMaterialStack::EngineMaterialStack(EngineObjectBase* owner, PaintData::DataMaterialStack* data)
    : EngineObjectBase(owner, data), material_(nullptr)
{
    for (EngineObjectBase* o = owner; o && !material_; o = o->owner())
        material_ = dynamic_cast<EngineMaterial*>(o);
}

const PaintData::DataMaterialStack* EngineMaterialStack::stackData() const
{
    return static_cast<const PaintData::DataMaterialStack*>(data());
}

std::uint64_t EngineMaterialStack::channelMask() const
{
    std::uint64_t mask = 0;
    if (const auto* stack = stackData()) {
        for (const auto& channel : stack->channels)
            mask |= std::uint64_t(channel.type);
    }
    return mask;
}

} // namespace Zdk::PaintEngine
