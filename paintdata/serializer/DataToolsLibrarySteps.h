#pragma once
// The steps of the tool-preset chain. Most versions changed nothing that a
// stored document shows, so a step does nothing unless its own source unit
// defines its update (the specialisations declared below).

#include "paintdata/serializer/DataToolsLibrarySerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

#include <boost/preprocessor/repetition/repeat.hpp>

namespace Zdk {

template<std::uint32_t N>
class DataToolsLibraryStep final : public PaintDataUpgrade::PaintDataUpgradeStep<N>
{
    static_assert(N < ZDK_TOOL_PRESET_STEP_COUNT);

public:
    void update(DynamicValue& root, DataSerializerUserData* userData) override;
};

template<std::uint32_t N>
void DataToolsLibraryStep<N>::update(DynamicValue&, DataSerializerUserData*)
{
}

// The steps that change documents, each defined in DataToolsLibrarySerializer_N.cpp.
template<> void DataToolsLibraryStep<0>::update(DynamicValue&, DataSerializerUserData*);
template<> void DataToolsLibraryStep<1>::update(DynamicValue&, DataSerializerUserData*);
template<> void DataToolsLibraryStep<2>::update(DynamicValue&, DataSerializerUserData*);
template<> void DataToolsLibraryStep<3>::update(DynamicValue&, DataSerializerUserData*);
template<> void DataToolsLibraryStep<8>::update(DynamicValue&, DataSerializerUserData*);

#define ZDK_TOOL_PRESET_STEP_NAME(z, n, unused) using _DataToolsLibrarySerializer_##n = DataToolsLibraryStep<n>;
BOOST_PP_REPEAT(ZDK_TOOL_PRESET_STEP_COUNT, ZDK_TOOL_PRESET_STEP_NAME, ~)
#undef ZDK_TOOL_PRESET_STEP_NAME

// The member sets and defaults to which step 0 conforms tool presets and
// tool libraries; built on first use.
const DynamicValue& toolsLibrarySchema();

} // namespace Zdk
