#pragma once
// Per-context caches of compiled shaders (keyed by the 64-bit hash of their
// source) and linked programs (keyed by their stage shaders), plus the
// context's sampler cache. A stage that failed to compile, or a program that
// failed to link, is remembered as failed: asking again costs a lookup and
// gives no program, never a program missing one of its stages.
#include "gl/base/GlProgram.h"
#include "gl/base/GlSampler.h"
#include "gl/base/StageSource.h"

#include <array>
#include <memory>
#include <span>
#include <unordered_map>

namespace Zdk {

struct ProgramKey {
    std::array<std::uint32_t, 5> shaders{};
    bool operator==(const ProgramKey&) const = default;
};

struct ProgramKeyHash {
    std::size_t operator()(const ProgramKey& key) const;
};

using StageSources = std::array<NYLpp::StageSource, 5>;

class GlResourceCache {
public:
    GlResourceCache();
    ~GlResourceCache();
    GlResourceCache(const GlResourceCache&) = delete;
    GlResourceCache& operator=(const GlResourceCache&) = delete;

    // The shader of a source, 0 when it failed to compile. With `errors`, a
    // failure sets code 1 and fills the stage's log and is not remembered,
    // so that the next request with a record reports it again.
    std::uint32_t shader(std::uint32_t type, const NYLpp::StageSource& source, GlProgramErrors* errors);

    // The program of five stage sources (stage order), or null when a stage
    // with text failed to compile or the link failed.
    GlProgram* program(const StageSources& sources, const GlAttribBinding* attribs,
                       std::span<const GlOutputBinding> outputs = {});
    // The same, reporting failures in `errors`; failed programs are not cached.
    GlProgram* programWithErrors(const StageSources& sources, const GlAttribBinding* attribs,
                                 std::span<const GlOutputBinding> outputs, GlProgramErrors& errors);
    GlProgram* computeProgram(const NYLpp::StageSource& source, GlProgramErrors* errors = nullptr);
    GlProgram* vertexFragmentProgram(const NYLpp::StageSource& vertex, const NYLpp::StageSource& fragment,
                                     const GlAttribBinding* attribs = nullptr,
                                     std::span<const GlOutputBinding> outputs = {});

    GlSamplerCache& samplers() { return *samplers_; }
    std::size_t shaderCount() const { return shaders_.size(); }
    std::size_t programCount() const { return programs_.size(); }

private:
    std::unique_ptr<GlSamplerCache> samplers_;
    std::unordered_map<std::uint64_t, std::uint32_t> shaders_;
    std::unordered_map<ProgramKey, std::unique_ptr<GlProgram>, ProgramKeyHash> programs_;
};

} // namespace Zdk
