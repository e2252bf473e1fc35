#include "gl/nylpp/PipelineState.h"

#include "gl/base/GlContextState.h"
#include "gl/base/GlDispatch.h"
#include "gl/base/GlHash.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <array>
#include <utility>

namespace Zdk::NYLpp {

namespace {

float asFloat(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

bool nonZero(float value)
{
    return !(value == 0.f); // NaN counts as non-zero
}

} // namespace

std::uint64_t StateSettingList::hash() const
{
    std::uint64_t h = 0;
    for (const auto& s : span())
        hashCombine(h, s.word());
    return h;
}

std::uint64_t hashStateSettingLists(std::span<const StateSettingList> lists)
{
    std::uint64_t h = 0;
    for (const auto& list : lists)
        hashCombine(h, list.hash());
    return h;
}

std::uint32_t blendFactorFromIndex(std::int32_t index)
{
    static constexpr std::array<std::uint32_t, 19> factors{
        GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,
        GL_ONE_MINUS_DST_ALPHA, GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR, GL_CONSTANT_ALPHA,
        GL_ONE_MINUS_CONSTANT_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE, GL_SRC1_COLOR,
        GL_ONE_MINUS_SRC1_COLOR, GL_SRC1_ALPHA, GL_ONE_MINUS_SRC1_ALPHA,
    };
    return index >= 0 && index < std::int32_t(factors.size()) ? factors[index] : GL_ZERO;
}

std::uint32_t blendEquationFromIndex(std::int32_t index)
{
    static constexpr std::array<std::uint32_t, 5> equations{GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT,
                                                            GL_MIN, GL_MAX};
    return index >= 0 && index < std::int32_t(equations.size()) ? equations[index] : 0;
}

PipelineState::PipelineState()
{
    enables |= GlProgramPointSize;
    depthMask = false;
    depthFunc = GL_LEQUAL;
}

void PipelineState::applySettings(std::span<const StateSetting> settings)
{
    static constexpr std::array<std::uint32_t, 11> topologies{
        GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_LINES_ADJACENCY,
        GL_LINE_STRIP_ADJACENCY, GL_TRIANGLES_ADJACENCY, GL_TRIANGLE_STRIP_ADJACENCY, GL_PATCHES,
    };
    static constexpr std::array<std::uint32_t, 3> polygonModes{GL_FILL, GL_LINE, GL_POINT};
    static constexpr std::array<std::uint32_t, 8> depthFuncs{GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                                             GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    for (const StateSetting& s : settings) {
        const auto v = std::int32_t(s.value);
        switch (StateKey(s.key)) {
        case StateKey::Topology:
            if (v >= 0 && v < std::int32_t(topologies.size()))
                topology = topologies[v];
            break;
        case StateKey::PatchVertices: patchVertices = v; break;
        case StateKey::PolygonMode:
            if (v >= 0 && v < 3)
                polygonMode = polygonModes[v];
            break;
        case StateKey::CullMode:
            if (v == 0) {
                setEnabled(GlCullFace, false);
            } else if (v == 1 || v == 2) {
                setEnabled(GlCullFace, true);
                cullFace = v == 1 ? GL_FRONT : GL_BACK;
            }
            break;
        case StateKey::PolygonOffsetUnits:
            polygonOffsetUnits = asFloat(s.value);
            setEnabled(GlPolygonOffsetFill, nonZero(polygonOffsetFactor) || nonZero(polygonOffsetUnits));
            break;
        case StateKey::PolygonOffsetFactor:
            polygonOffsetFactor = asFloat(s.value);
            setEnabled(GlPolygonOffsetFill, nonZero(polygonOffsetFactor) || nonZero(polygonOffsetUnits));
            break;
        case StateKey::DepthTest: setEnabled(GlDepthTest, v != 0); break;
        case StateKey::DepthWrite: depthMask = v != 0; break;
        case StateKey::DepthFunc:
            if (v >= 0 && v < 8)
                depthFunc = depthFuncs[v];
            break;
        case StateKey::Blend: setEnabled(GlBlend, v != 0); break;
        case StateKey::BlendSrcRgb: blendSrcRgb = blendFactorFromIndex(v); break;
        case StateKey::BlendDstRgb: blendDstRgb = blendFactorFromIndex(v); break;
        case StateKey::BlendEquationRgb: blendEquationRgb = blendEquationFromIndex(v); break;
        case StateKey::BlendSrcAlpha: blendSrcAlpha = blendFactorFromIndex(v); break;
        case StateKey::BlendDstAlpha: blendDstAlpha = blendFactorFromIndex(v); break;
        case StateKey::BlendEquationAlpha: blendEquationAlpha = blendEquationFromIndex(v); break;
        case StateKey::ColorMask: colorMask = s.value; break;
        default: break;
        }
    }
}

void PipelineState::bind(ThreadLocalStorage& storage) const
{
    storage.glState().stateCache().apply(*this);
    const auto& g = gl();
    if (patchVertices != 0)
        g.PatchParameteri(GL_PATCH_VERTICES, patchVertices);
    if (nonZero(polygonOffsetFactor) || nonZero(polygonOffsetUnits))
        g.PolygonOffset(polygonOffsetFactor, polygonOffsetUnits);
    if (polygonMode != storage.polygonMode) {
        g.PolygonMode(GL_FRONT_AND_BACK, polygonMode);
        storage.polygonMode = polygonMode;
    }
}

StateOverride::StateOverride(ThreadLocalStorage& storage, std::span<const StateSetting> settings)
    : storage_(&storage)
    , settings_(settings.begin(), settings.end())
{
}

StateOverride::StateOverride(StateOverride&& other) noexcept
    : storage_(std::exchange(other.storage_, nullptr))
    , settings_(std::move(other.settings_))
{
    other.settings_.clear();
}

StateOverride& StateOverride::operator=(StateOverride&& other) noexcept
{
    storage_ = std::exchange(other.storage_, nullptr);
    settings_ = std::move(other.settings_);
    other.settings_.clear();
    return *this;
}

} // namespace Zdk::NYLpp
