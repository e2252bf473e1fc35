#include "gl/base/GlResourceCache.h"

#include "gl/base/GlDispatch.h"
#include "gl/base/GlHash.h"

#include <string>

namespace Zdk {

std::size_t ProgramKeyHash::operator()(const ProgramKey& key) const
{
    std::uint64_t h = 0;
    for (const auto name : key.shaders)
        hashCombine(h, name);
    return h;
}

GlResourceCache::GlResourceCache()
    : samplers_(std::make_unique<GlSamplerCache>())
{
}

GlResourceCache::~GlResourceCache()
{
    for (const auto& [hash, name] : shaders_)
        if (name != 0)
            gl().DeleteShader(name);
    programs_.clear();
    shaders_.clear();
    samplers_.reset();
}

std::uint32_t GlResourceCache::shader(std::uint32_t type, const NYLpp::StageSource& source, GlProgramErrors* errors)
{
    const std::uint64_t h = source.hash();
    if (auto it = shaders_.find(h); it != shaders_.end() && (it->second != 0 || !errors))
        return it->second;
    std::string scratch;
    const auto [text, length] = source.text(scratch);
    std::string* log = nullptr;
    if (errors)
        log = type == GL_VERTEX_SHADER ? &errors->vertexLog : &errors->otherLog;
    const std::uint32_t name = compileGlShader(type, std::string_view(text ? text : "", length), log);
    if (name == 0 && errors)
        errors->code = 1;
    shaders_[h] = name;
    return name;
}

GlProgram* GlResourceCache::program(const StageSources& sources, const GlAttribBinding* attribs,
                                    std::span<const GlOutputBinding> outputs)
{
    ProgramKey key;
    for (std::int32_t i = 0; i < 5; ++i) {
        if (!sources[i].hasText())
            continue;
        key.shaders[i] = shader(shaderStageType(i), sources[i], nullptr);
        if (key.shaders[i] == 0)
            return nullptr;
    }
    if (auto it = programs_.find(key); it != programs_.end())
        return it->second->isLinked() ? it->second.get() : nullptr;
    auto program = std::make_unique<GlProgram>(samplers_.get());
    auto* result = program.get();
    programs_.emplace(key, std::move(program));
    return result->link(key.shaders, attribs, outputs, nullptr) ? result : nullptr;
}

GlProgram* GlResourceCache::programWithErrors(const StageSources& sources, const GlAttribBinding* attribs,
                                              std::span<const GlOutputBinding> outputs, GlProgramErrors& errors)
{
    ProgramKey key;
    for (std::int32_t i = 0; i < 5; ++i)
        if (sources[i].hasText())
            key.shaders[i] = shader(shaderStageType(i), sources[i], &errors);
    if (errors.code != 0)
        return nullptr;
    if (auto it = programs_.find(key); it != programs_.end()) {
        if (it->second->isLinked())
            return it->second.get();
        programs_.erase(it); // failed earlier without a record: link again to get the log
    }
    auto program = std::make_unique<GlProgram>(samplers_.get());
    if (!program->link(key.shaders, attribs, outputs, &errors))
        return nullptr;
    auto* result = program.get();
    programs_.emplace(key, std::move(program));
    return result;
}

GlProgram* GlResourceCache::computeProgram(const NYLpp::StageSource& source, GlProgramErrors* errors)
{
    ProgramKey key;
    key.shaders[0] = shader(GL_COMPUTE_SHADER, source, errors);
    if (key.shaders[0] == 0)
        return nullptr;
    if (auto it = programs_.find(key); it != programs_.end())
        return it->second->isLinked() ? it->second.get() : nullptr;
    auto program = std::make_unique<GlProgram>(samplers_.get());
    auto* result = program.get();
    const bool linked = program->linkSingle(key.shaders[0], errors);
    programs_.emplace(key, std::move(program));
    return linked ? result : nullptr;
}

GlProgram* GlResourceCache::vertexFragmentProgram(const NYLpp::StageSource& vertex, const NYLpp::StageSource& fragment,
                                                  const GlAttribBinding* attribs,
                                                  std::span<const GlOutputBinding> outputs)
{
    return program({vertex, {}, {}, {}, fragment}, attribs, outputs);
}

} // namespace Zdk
