#include "paintdata/PaintDataClasses.h"

#include "paintdata/DataClassDefinition.h"

namespace Zdk::PaintData {

ZDK_DATA_STRUCT_DEFINE(DataBlending, DataContentBase, ZDK_DataBlending_MEMBERS)

} // namespace Zdk::PaintData

namespace Zdk::PaintData {

namespace {

constexpr DataChannelTypeInfo channelTypeTable[] = {
    {DataChannelType_BaseColor, "DataChannelType_BaseColor", "Base color", "color"},
    {DataChannelType_Height, "DataChannelType_Height", "Height", "height"},
    {DataChannelType_Specular, "DataChannelType_Specular", "Specular", "spe" "c"},
    {DataChannelType_SpecularEdgeColor, "DataChannelType_SpecularEdgeColor", "Specular edge color", "edge"},
    {DataChannelType_Opacity, "DataChannelType_Opacity", "Opacity", "op"},
    {DataChannelType_Emissive, "DataChannelType_Emissive", "Emissive", "emiss"},
    {DataChannelType_Displacement, "DataChannelType_Displacement", "Displacement", "displ"},
    {DataChannelType_Glossiness, "DataChannelType_Glossiness", "Glossiness", "gloss"},
    {DataChannelType_Roughness, "DataChannelType_Roughness", "Roughness", "rough"},
    {DataChannelType_Anisotropylevel, "DataChannelType_Anisotropylevel", "Anisotropy level", "a lvl"},
    {DataChannelType_Anisotropyangle, "DataChannelType_Anisotropyangle", "Anisotropy angle", "a angl"},
    {DataChannelType_Transmissive, "DataChannelType_Transmissive", "Transmissive", "trans"},
    {DataChannelType_Reflection, "DataChannelType_Reflection", "Reflection", "refl"},
    {DataChannelType_Ior, "DataChannelType_Ior", "Ior", "ior"},
    {DataChannelType_Metallic, "DataChannelType_Metallic", "Metallic", "metal"},
    {DataChannelType_Normal, "DataChannelType_Normal", "Normal", "nrm"},
    {DataChannelType_AO, "DataChannelType_AO", "Ambient occlusion", "ao"},
    {DataChannelType_Diffuse, "DataChannelType_Diffuse", "Diffuse", "diff"},
    {DataChannelType_Specularlevel, "DataChannelType_Specularlevel", "Specular level", "s lvl"},
    {DataChannelType_BlendingMask, "DataChannelType_BlendingMask", "Blending mask", "mask"},
    {DataChannelType_Translucency, "DataChannelType_Translucency", "Translucency", "trsl"},
    {DataChannelType_Scattering, "DataChannelType_Scattering", "Scattering", "scatt"},
    {DataChannelType_ScatteringColor, "DataChannelType_ScatteringColor", "Scattering color", "sct col"},
    {DataChannelType_SheenOpacity, "DataChannelType_SheenOpacity", "Sheen opacity", "s op"},
    {DataChannelType_SheenRoughness, "DataChannelType_SheenRoughness", "Sheen roughness", "s rough"},
    {DataChannelType_SheenColor, "DataChannelType_SheenColor", "Sheen color", "s color"},
    {DataChannelType_CoatOpacity, "DataChannelType_CoatOpacity", "Coat opacity", "c op"},
    {DataChannelType_CoatColor, "DataChannelType_CoatColor", "Coat color", "c color"},
    {DataChannelType_CoatRoughness, "DataChannelType_CoatRoughness", "Coat roughness", "c rough"},
    {DataChannelType_CoatSpecularLevel, "DataChannelType_CoatSpecularLevel", "Coat specular level", "c spe" "c"},
    {DataChannelType_CoatNormal, "DataChannelType_CoatNormal", "Coat normal", "c nrm"},
    {DataChannelType_User0, "DataChannelType_User0", "User0", "user0"},
    {DataChannelType_User1, "DataChannelType_User1", "User1", "user1"},
    {DataChannelType_User2, "DataChannelType_User2", "User2", "user2"},
    {DataChannelType_User3, "DataChannelType_User3", "User3", "user3"},
    {DataChannelType_User4, "DataChannelType_User4", "User4", "user4"},
    {DataChannelType_User5, "DataChannelType_User5", "User5", "user5"},
    {DataChannelType_User6, "DataChannelType_User6", "User6", "user6"},
    {DataChannelType_User7, "DataChannelType_User7", "User7", "user7"},
    {DataChannelType_User8, "DataChannelType_User8", "User8", "user8"},
    {DataChannelType_User9, "DataChannelType_User9", "User9", "user9"},
    {DataChannelType_User10, "DataChannelType_User10", "User10", "user10"},
    {DataChannelType_User11, "DataChannelType_User11", "User11", "user11"},
    {DataChannelType_User12, "DataChannelType_User12", "User12", "user12"},
    {DataChannelType_User13, "DataChannelType_User13", "User13", "user13"},
    {DataChannelType_User14, "DataChannelType_User14", "User14", "user14"},
    {DataChannelType_User15, "DataChannelType_User15", "User15", "user15"},
};
static_assert(std::size(channelTypeTable) == 47);

struct BlendingModeTexts
{
    std::string_view key;
    std::string_view label;
    std::string_view shortLabel;
};

constexpr BlendingModeTexts blendingModeTable[DataBlendingModeCount] = {
    {"disable", "Disable", "Disa"},
    {"replace", "Replace", "Repl"},
    {"normal", "Normal", "Norm"},
    {"darken", "Darken (Min)", "Drk"},
    {"multiply", "Multiply", "Mul"},
    {"colorburn", "Color burn", "Cbrn"},
    {"linearburn", "Linear burn", "Lbrn"},
    {"lighten", "Lighten (Max)", "Lgt"},
    {"screen", "Screen", "Scrn"},
    {"colordodge", "Color dodge", "Cdge"},
    {"lineardodge", "Linear dodge (Add)", "Ldge"},
    {"overlay", "Overlay", "Ovrl"},
    {"softlight", "Soft light", "Slgt"},
    {"hardlight", "Hard light", "Hlgt"},
    {"vividlight", "Vivid light", "Vlgt"},
    {"linearlight", "Linear light", "Llgt"},
    {"pinlight", "Pin light", "Plgt"},
    {"difference", "Difference", "Diff"},
    {"exclusion", "Exclusion", "Excl"},
    {"tint", "Tint", "Tint"},
    {"saturation", "Saturation", "Strt"},
    {"color", "Color", "Col"},
    {"value", "Value", "Val"},
    {"divide", "Divide", "Div"},
    {"inversedivide", "Inverse divide", "Idiv"},
    {"passthrough", "Passthrough", "Pthr"},
    {"normalcombine", "Normal map combine", "NMcb"},
    {"normaldetail", "Normal map detail", "NMdt"},
    {"normalinversedetail", "Normal map inverse detail", "NMid"},
    {"subtract", "Subtract", "Sub"},
    {"inversesubtract", "Inverse Subtract", "Isub"},
    {"signedaddition", "Signed addition (AddSub)", "Sadd"},
};
static_assert(std::size(DataBlendingMode_names) == DataBlendingModeCount);

const BlendingModeTexts* blendingModeTexts(std::uint32_t mode)
{
    return mode < DataBlendingModeCount ? &blendingModeTable[mode] : nullptr;
}

} // namespace

std::span<const DataChannelTypeInfo> dataChannelTypes()
{
    return channelTypeTable;
}

std::string_view channelTypeLabel(std::uint64_t type, bool shortLabel)
{
    if (type == DataChannelMask_All || type == ~std::uint64_t(0))
        return shortLabel ? "all" : "All";
    for (const DataChannelTypeInfo& info : channelTypeTable) {
        if (info.type == type)
            return shortLabel ? info.shortLabel : info.label;
    }
    return {};
}

std::string_view blendingModeKey(std::uint32_t mode)
{
    const auto* texts = blendingModeTexts(mode);
    return texts ? texts->key : std::string_view{};
}

std::string_view blendingModeLabel(std::uint32_t mode)
{
    const auto* texts = blendingModeTexts(mode);
    return texts ? texts->label : std::string_view{};
}

std::string_view blendingModeShortLabel(std::uint32_t mode)
{
    const auto* texts = blendingModeTexts(mode);
    return texts ? texts->shortLabel : std::string_view{};
}

std::optional<DataBlendingMode> blendingModeFromKey(std::string_view key)
{
    for (std::uint32_t mode = 0; mode < DataBlendingModeCount; ++mode) {
        if (blendingModeTable[mode].key == key)
            return static_cast<DataBlendingMode>(mode);
    }
    return std::nullopt;
}

} // namespace Zdk::PaintData
