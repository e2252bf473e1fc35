#pragma once
// Stand-ins for the document readers and builders of datautils/ until that
// folder lands: the scene facts of a texture set, the channel identifiers
// and the fill layers that imports put at the start of a layer stack.
#include "paintdata/Object.h"

#include <QString>

#include <cstdint>
#include <map>
#include <string_view>
#include <variant>
#include <vector>

namespace Zdk {

class DataContext;

// 0 / empty / null when the handle is no DataMaterial.
std::uint64_t materialSceneUid(const Object& material);
QString materialSceneName(const Object& material);
Object materialFirstStack(const Object& material);

// "basecolor", "opacity", "emissive", "roughness", "metallic", "normal",
// "ambientOcclusion" for those channel bits; empty for others.
std::string_view channelTypeName(std::uint64_t channel);

// A DataSourceBitmap whose bitmap is the resource at `url`.
Object newDataSourceBitmap(DataContext* context, const std::string& url);

struct Rgb {
    float r = 0, g = 0, b = 0;
};
// No contents, a colour per channel bit, or sources to append.
using FillContents = std::variant<std::monostate, std::map<std::uint64_t, Rgb>, std::vector<Object>>;

// A DataLayerColor whose actions hold one DataActionFill covering every
// channel when `mask` is not 0; a colour map adds one uniform source per bit
// of the mask, lowest first. Data errors are logged and the partly built
// layer is returned.
Object newFillLayer(DataContext* context, std::uint64_t mask, const FillContents& contents);

// Puts (mask, mode, opacity 1) first in the layer's "perChannelBlending".
void setPerChannelBlending(const Object& layer, std::uint64_t mask, std::uint32_t mode);

// The actions of a layer ("items" of its "actions"); empty when it has none.
std::vector<Object> layerActions(const Object& layer);

} // namespace Zdk
