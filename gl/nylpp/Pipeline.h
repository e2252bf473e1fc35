#pragma once
// A pipeline is the GL abstraction's unit of drawing: a linked program with
// the render-state settings that go with it. The thread storage creates
// pipelines from program descriptions (compiled stages are cached by
// source); a pipeline whose program failed to build is not valid and draws
// nothing. Name tables of its samplers, images and uniforms are built on
// first use.
#include "gl/base/StageSource.h"
#include "gl/nylpp/PipelineState.h"

#include <boost/container/flat_map.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Zdk {
class GlProgram;
}

namespace Zdk::NYLpp {

class ThreadLocalStorage;

// Stage bits.
enum DPQShaderStageType : std::uint32_t {
    StageVertex = 1,
    StageHull = 2,
    StageDomain = 4,
    StageGeometry = 8,
    StagePixel = 16,
    StageCompute = 32,
};

struct ProgramStage {
    std::uint32_t stage = 0;
    StageSource source;
};

struct ProgramDesc {
    std::vector<ProgramStage> stages;

    ProgramDesc() = default;
    ProgramDesc(StageSource vertex, StageSource fragment)
        : stages{{StageVertex, vertex}, {StagePixel, fragment}}
    {
    }
    static ProgramDesc compute(StageSource source)
    {
        ProgramDesc desc;
        desc.stages.push_back({StageCompute, source});
        return desc;
    }
};

struct BindingInfo {
    std::int32_t kind = 0; // 1 texture sampler, 3 image, 4 buffer-texture sampler
    std::int32_t unit = 0;
    std::int32_t location = -1;
};

struct UniformInfo {
    std::int32_t baseType = 2; // 0 bool, 1 integer, 2 float
    std::int32_t sizeX = 1;
    std::int32_t sizeY = 1;
    std::int32_t arraySize = 0;
    std::int32_t location = -1;
};

class Pipeline {
public:
    Pipeline(ThreadLocalStorage& storage, GlProgram* program, std::initializer_list<StateSettingList> lists);
    Pipeline(ThreadLocalStorage& storage, GlProgram* program, std::span<const StateSettingList> lists);
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    bool isValid() const { return program_ != nullptr; }
    GlProgram* program() const { return program_; }
    ThreadLocalStorage& storage() const { return *storage_; }
    std::span<const StateSetting> settings() const { return {settings_.data(), settings_.size()}; }

    const boost::container::flat_map<std::string, BindingInfo>& bindingTable();
    const boost::container::flat_map<std::string, UniformInfo>& uniformTable();

private:
    ThreadLocalStorage* storage_;
    boost::container::flat_map<std::string, BindingInfo> bindingInfos_;
    boost::container::flat_map<std::string, UniformInfo> uniformInfos_;
    GlProgram* program_;
    SettingVector settings_;
};

UniformInfo uniformShape(std::uint32_t glType);

} // namespace Zdk::NYLpp
