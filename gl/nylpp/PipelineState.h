#pragma once
// Render-state settings of pipelines and draws: numbered keys with a value,
// applied in order to a full state record (the base layer's render state
// plus topology, patch size, polygon offset and polygon mode), and issued
// through the context's state cache.
#include "gl/base/GlStateCache.h"

#include <boost/container/small_vector.hpp>

#include <bit>
#include <cstdint>
#include <span>

namespace Zdk::NYLpp {

class ThreadLocalStorage;

enum class StateKey : std::int32_t {
    Topology = 0,
    PatchVertices = 1,
    PolygonMode = 3,
    CullMode = 4,
    PolygonOffsetUnits = 6,
    PolygonOffsetFactor = 8,
    DepthTest = 11,
    DepthWrite = 12,
    DepthFunc = 13,
    Blend = 38,
    BlendSrcRgb = 39,
    BlendDstRgb = 40,
    BlendEquationRgb = 41,
    BlendSrcAlpha = 42,
    BlendDstAlpha = 43,
    BlendEquationAlpha = 44,
    ColorMask = 45,
};

struct StateSetting {
    std::int32_t key = 0;
    std::uint32_t value = 0; // an i32, or an f32's bits for the polygon-offset keys

    static constexpr StateSetting of(StateKey key, std::int32_t value) { return {std::int32_t(key), std::uint32_t(value)}; }
    static constexpr StateSetting ofFloat(StateKey key, float value)
    {
        return {std::int32_t(key), std::bit_cast<std::uint32_t>(value)};
    }
    // Key in the low 32 bits, value bits in the high ones.
    std::uint64_t word() const { return std::uint32_t(key) | (std::uint64_t(value) << 32); }
};

struct StateSettingList {
    std::uint32_t count = 0;
    const StateSetting* settings = nullptr;

    std::uint64_t hash() const;
    std::span<const StateSetting> span() const { return {settings, count}; }
};

std::uint64_t hashStateSettingLists(std::span<const StateSettingList> lists);
std::uint32_t blendFactorFromIndex(std::int32_t index);
std::uint32_t blendEquationFromIndex(std::int32_t index);

struct PipelineState : GlRenderState {
    PipelineState();

    std::uint32_t topology = GL_TRIANGLES;
    std::int32_t patchVertices = 0;
    float polygonOffsetFactor = 0.f;
    float polygonOffsetUnits = 0.f;
    std::uint32_t polygonMode = GL_FILL;

    void applySettings(std::span<const StateSetting> settings);
    void bind(ThreadLocalStorage& storage) const;
};

using SettingVector = boost::container::small_vector<StateSetting, 8>;

// Settings a draw adds on top of its pipeline's; absent without a storage.
class StateOverride {
public:
    StateOverride() = default;
    StateOverride(ThreadLocalStorage& storage, std::span<const StateSetting> settings);
    StateOverride(StateOverride&& other) noexcept;
    StateOverride& operator=(StateOverride&& other) noexcept;

    ThreadLocalStorage* storage() const { return storage_; }
    std::span<const StateSetting> settings() const { return {settings_.data(), settings_.size()}; }

private:
    ThreadLocalStorage* storage_ = nullptr;
    SettingVector settings_;
};

} // namespace Zdk::NYLpp
