#pragma once
// The painting the paint-data benchmarks measure: 100 layers holding 10,000
// strokes of 100 points.
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataClasses.h"

#include <cstdint>
#include <memory>

namespace Zdk::PaintData::Bench {

constexpr int layerCount = 100;
constexpr int strokeCount = 10'000;
constexpr int pointCount = 100;

template<class T>
std::unique_ptr<T> create(DataTypeRegistry& registry)
{
    return std::unique_ptr<T>(static_cast<T*>(registry.createInstance(T::staticTypeDescription()->name).release()));
}

// `registry` must know the paint-data classes.
inline std::unique_ptr<DataDocument> buildDocument(DataTypeRegistry& registry)
{
    auto document = create<DataDocument>(registry);
    auto& material = document->materials.push_back(create<DataMaterial>(registry));
    material.resolutionLog2 = {11, 11};
    auto& stack = material.stacks.push_back(create<DataMaterialStack>(registry));
    stack.stack.reset(create<DataStackLayers>(registry));
    std::uint64_t uid = 1;
    for (int l = 0; l < layerCount; ++l) {
        auto& layer = static_cast<DataLayerColor&>(stack.stack->items.push_back(create<DataLayerColor>(registry)));
        layer.uid = uid++;
        layer.enabled = true;
        layer.actions.reset(create<DataStackActions>(registry));
        auto& paint =
            static_cast<DataActionPaint&>(layer.actions->items.push_back(create<DataActionPaint>(registry)));
        paint.uid = uid++;
        paint.strokes.reserve(strokeCount / layerCount);
        for (int s = 0; s < strokeCount / layerCount; ++s) {
            auto& stroke = paint.strokes.push_back(create<DataStroke>(registry));
            stroke.uid = uid++;
            stroke.points.reserve(pointCount);
            for (int p = 0; p < pointCount; ++p) {
                auto& key = stroke.points.emplace_back();
                key.position = {float(p), float(s)};
                key.time = float(p) / 60.0f;
            }
        }
    }
    return document;
}

} // namespace Zdk::PaintData::Bench
