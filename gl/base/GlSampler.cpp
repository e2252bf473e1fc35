#include "gl/base/GlSampler.h"

#include "gl/base/GlDispatch.h"
#include "gl/base/GlHash.h"

#include <cmath>

namespace Zdk {

GlSamplerState GlSamplerState::fromParams(const GlSamplerParam* first, const GlSamplerParam* last)
{
    GlSamplerState s;
    for (const GlSamplerParam* p = first; p && p != last && p->pname != 0; ++p) {
        switch (p->pname) {
        case GL_TEXTURE_MIN_FILTER: s.minFilter = std::uint32_t(p->intValue); break;
        case GL_TEXTURE_MAG_FILTER: s.magFilter = std::uint32_t(p->intValue); break;
        case GL_TEXTURE_WRAP_S: s.wrapS = std::uint32_t(p->intValue); break;
        case GL_TEXTURE_WRAP_T: s.wrapT = std::uint32_t(p->intValue); break;
        case GL_TEXTURE_WRAP_R: s.wrapR = std::uint32_t(p->intValue); break;
        case GL_TEXTURE_MAX_ANISOTROPY_EXT: s.maxAnisotropy = float(p->intValue); break;
        case GL_TEXTURE_MIN_LOD: s.minLod = p->floatValues[0]; break;
        case GL_TEXTURE_MAX_LOD: s.maxLod = p->floatValues[0]; break;
        case GL_TEXTURE_LOD_BIAS: s.lodBias = p->floatValues[0]; break;
        case GL_TEXTURE_BORDER_COLOR: s.borderColor = p->floatValues; break;
        default: break;
        }
    }
    if (s.magFilter == 0) {
        switch (s.minFilter) {
        case GL_NEAREST:
        case GL_NEAREST_MIPMAP_NEAREST:
        case GL_NEAREST_MIPMAP_LINEAR: s.magFilter = GL_NEAREST; break;
        case GL_LINEAR:
        case GL_LINEAR_MIPMAP_NEAREST:
        case GL_LINEAR_MIPMAP_LINEAR: s.magFilter = GL_LINEAR; break;
        default: break;
        }
    }
    if (s.wrapT == 0)
        s.wrapT = s.wrapS;
    return s;
}

bool GlSamplerState::samplesBorderColor() const
{
    const bool clamps = wrapS == GL_CLAMP_TO_BORDER || wrapT == GL_CLAMP_TO_BORDER || wrapR == GL_CLAMP_TO_BORDER;
    if (!clamps)
        return false;
    for (const float c : borderColor)
        if (std::abs(c) > 1e-5f)
            return true;
    return false;
}

std::uint64_t GlSamplerState::hash() const
{
    std::uint64_t h = minFilter;
    hashCombine(h, magFilter);
    hashCombine(h, floatHashWord(maxAnisotropy));
    hashCombine(h, floatHashWord(minLod));
    hashCombine(h, floatHashWord(maxLod));
    hashCombine(h, floatHashWord(lodBias));
    hashCombine(h, wrapS);
    hashCombine(h, wrapT);
    hashCombine(h, wrapR);
    hashCombine(h, samplesBorderColor() ? 1 : 0);
    return h;
}

void applySamplerState(std::uint32_t sampler, const GlSamplerState& s)
{
    const auto& g = gl();
    if (s.minFilter != GL_NEAREST_MIPMAP_LINEAR)
        g.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(s.minFilter));
    if (s.magFilter != GL_LINEAR)
        g.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(s.magFilter));
    if (g.anisotropicFiltering && s.maxAnisotropy > 1.0f)
        g.SamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, s.maxAnisotropy);
    if (s.minLod > -1000.0f)
        g.SamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, s.minLod);
    if (s.maxLod < 1000.0f)
        g.SamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, s.maxLod);
    if (s.lodBias != 0.0f)
        g.SamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, s.lodBias);
    if (s.wrapS != GL_REPEAT)
        g.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(s.wrapS));
    if (s.wrapT != GL_REPEAT)
        g.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(s.wrapT));
    if (s.wrapR != GL_REPEAT)
        g.SamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(s.wrapR));
    if (s.samplesBorderColor())
        g.SamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, s.borderColor.data());
}

GlSampler::GlSampler(const GlSamplerState& s)
    : state(s)
{
    gl().GenSamplers(1, &id);
    applySamplerState(id, state);
}

void GlSampler::setBorderColor(const std::array<float, 4>& color)
{
    for (std::size_t i = 0; i < 4; ++i) {
        if (!(color[i] == state.borderColor[i])) {
            state.borderColor = color;
            gl().SamplerParameterfv(id, GL_TEXTURE_BORDER_COLOR, color.data());
            return;
        }
    }
}

GlSamplerCache::~GlSamplerCache()
{
    for (auto& [hash, sampler] : samplers_)
        if (sampler->id != 0)
            gl().DeleteSamplers(1, &sampler->id);
}

GlSampler& GlSamplerCache::acquire(const GlSamplerState& state)
{
    const std::uint64_t h = state.hash();
    auto [begin, end] = samplers_.equal_range(h);
    for (auto it = begin; it != end; ++it) {
        GlSampler& sampler = *it->second;
        if (sampler.isBorderInUse())
            continue;
        if (state.samplesBorderColor())
            sampler.setBorderColor(state.borderColor);
        return sampler;
    }
    auto inserted = samplers_.emplace(h, std::make_unique<GlSampler>(state));
    return *inserted->second;
}

} // namespace Zdk
