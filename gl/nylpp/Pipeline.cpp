#include "gl/nylpp/Pipeline.h"

#include "gl/base/GlProgram.h"

namespace Zdk::NYLpp {

Pipeline::Pipeline(ThreadLocalStorage& storage, GlProgram* program, std::initializer_list<StateSettingList> lists)
    : Pipeline(storage, program, std::span<const StateSettingList>(lists.begin(), lists.size()))
{
}

Pipeline::Pipeline(ThreadLocalStorage& storage, GlProgram* program, std::span<const StateSettingList> lists)
    : storage_(&storage)
    , program_(program)
{
    for (const auto& list : lists)
        settings_.insert(settings_.end(), list.settings, list.settings + list.count);
}

const boost::container::flat_map<std::string, BindingInfo>& Pipeline::bindingTable()
{
    if (!program_ || !bindingInfos_.empty())
        return bindingInfos_;
    bindingInfos_.reserve(program_->imageUniforms().size() + program_->samplerUniforms().size());
    for (const auto& u : program_->samplerUniforms()) {
        const bool buffer = u.type == GL_SAMPLER_BUFFER || u.type == GL_INT_SAMPLER_BUFFER
                            || u.type == GL_UNSIGNED_INT_SAMPLER_BUFFER;
        bindingInfos_.emplace(u.name, BindingInfo{buffer ? 4 : 1, u.unit, u.location});
    }
    for (const auto& u : program_->imageUniforms())
        bindingInfos_.emplace(u.name, BindingInfo{3, u.unit, u.location});
    return bindingInfos_;
}

UniformInfo uniformShape(std::uint32_t type)
{
    switch (type) {
    case GL_BOOL: return {0, 1, 1};
    case GL_BOOL_VEC2: return {0, 2, 1};
    case GL_BOOL_VEC3: return {0, 3, 1};
    case GL_BOOL_VEC4: return {0, 4, 1};
    case GL_INT: case GL_UNSIGNED_INT: return {1, 1, 1};
    case GL_INT_VEC2: case GL_UNSIGNED_INT_VEC2: return {1, 2, 1};
    case GL_INT_VEC3: case GL_UNSIGNED_INT_VEC3: return {1, 3, 1};
    case GL_INT_VEC4: case GL_UNSIGNED_INT_VEC4: return {1, 4, 1};
    case GL_FLOAT_VEC2: return {2, 2, 1};
    case GL_FLOAT_VEC3: return {2, 3, 1};
    case GL_FLOAT_VEC4: return {2, 4, 1};
    case GL_FLOAT_MAT2: return {2, 2, 2};
    case GL_FLOAT_MAT3: return {2, 3, 3};
    case GL_FLOAT_MAT4: return {2, 4, 4};
    case GL_FLOAT_MAT2x3: return {2, 2, 3};
    case GL_FLOAT_MAT2x4: return {2, 2, 4};
    case GL_FLOAT_MAT3x2: return {2, 3, 2};
    case GL_FLOAT_MAT3x4: return {2, 3, 4};
    case GL_FLOAT_MAT4x2: return {2, 4, 2};
    case GL_FLOAT_MAT4x3: return {2, 4, 3};
    default: return {2, 1, 1};
    }
}

const boost::container::flat_map<std::string, UniformInfo>& Pipeline::uniformTable()
{
    if (!program_ || !uniformInfos_.empty())
        return uniformInfos_;
    uniformInfos_.reserve(program_->uniforms().size());
    for (const auto& u : program_->uniforms()) {
        UniformInfo info = uniformShape(u.type);
        info.arraySize = u.size;
        info.location = u.location;
        // The program already keys arrays by their bare name.
        uniformInfos_.emplace(u.name, info);
    }
    return uniformInfos_;
}

} // namespace Zdk::NYLpp
