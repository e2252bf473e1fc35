#pragma once
// Sampling parameters live in GL sampler objects shared per context: a
// parameter list becomes a complete state, the state a hash, and the cache
// hands out one sampler per state (a second one only while a border colour
// is in use by another binding).
#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Zdk {

struct GlSamplerParam {
    std::uint32_t pname = 0; // 0 ends a list
    std::int32_t intValue = 0;
    std::array<float, 4> floatValues{};
};

struct GlSamplerState {
    std::uint32_t minFilter = GL_NEAREST;
    std::uint32_t magFilter = 0;
    float maxAnisotropy = 1.0f;
    float minLod = -1000.0f;
    float maxLod = 1000.0f;
    float lodBias = 0.0f;
    std::uint32_t wrapS = GL_REPEAT;
    std::uint32_t wrapT = 0;
    std::uint32_t wrapR = GL_REPEAT;
    std::array<float, 4> borderColor{};

    // A list ends at `last` or at the first entry whose pname is 0.
    static GlSamplerState fromParams(const GlSamplerParam* first, const GlSamplerParam* last);
    std::uint64_t hash() const;
    bool samplesBorderColor() const;
};

void applySamplerState(std::uint32_t sampler, const GlSamplerState& state);

class GlSampler {
public:
    explicit GlSampler(const GlSamplerState& state);
    GlSampler(const GlSampler&) = delete;
    GlSampler& operator=(const GlSampler&) = delete;

    bool isBorderInUse() const { return useCount != 0 && state.samplesBorderColor(); }
    void setBorderColor(const std::array<float, 4>& color);

    std::uint32_t id = 0;
    GlSamplerState state;
    std::uint32_t useCount = 0;
};

class GlSamplerCache {
public:
    GlSamplerCache() = default;
    ~GlSamplerCache();
    GlSamplerCache(const GlSamplerCache&) = delete;
    GlSamplerCache& operator=(const GlSamplerCache&) = delete;

    GlSampler& acquire(const GlSamplerState& state);
    std::size_t size() const { return samplers_.size(); }

private:
    std::unordered_multimap<std::uint64_t, std::unique_ptr<GlSampler>> samplers_;
};

} // namespace Zdk
