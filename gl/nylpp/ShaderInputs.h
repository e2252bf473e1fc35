#pragma once
// What one draw feeds a shader: bound to a pipeline, it makes the program
// current, holds every texture, image and buffer-texture binding made for
// it and carries the pipeline's render state. Objects are pooled per thread
// storage and counted, so that a draw allocates nothing once the pool is warm.
#include "gl/base/GlBindings.h"
#include "gl/nylpp/PipelineState.h"
#include "gl/nylpp/PixelFormat.h"

#include <boost/container/small_vector.hpp>

#include <memory>
#include <optional>
#include <string_view>

namespace Zdk::NYLpp {

class Buffer;
class Pipeline;
class ShaderInputs;
class Texture;
class ThreadLocalStorage;

// Filter modes: 0 nearest, 1 linear (both base level only), 2 nearest,
// 3 nearest with mip blending, 4 linear, 5 linear with mip blending.
bool isLinearFilterMode(std::int32_t mode);
bool isMipLinearFilterMode(std::int32_t mode);
// Wrap codes: 0 repeat, 1 mirrored repeat, 2 clamp to edge, 3 clamp to
// border, 4 mirror clamp to edge.
std::uint32_t glWrapMode(std::int32_t code);

struct SamplerDesc {
    SamplerDesc() = default;
    SamplerDesc(std::int32_t filterMode, std::int32_t wrapCode);

    std::int32_t minFilter = 0;
    std::int32_t magFilter = 0;
    std::int32_t mipmapMode = 0;
    std::int32_t wrapS = 0, wrapT = 0, wrapR = 0;
    std::int32_t reserved = 0;
    std::int32_t borderColor = 0; // 0 none, 2 opaque black, 4 opaque white
    std::int32_t maxAnisotropy = 1;
    float minLod = 0.f;
    float maxLod = 1000.f;
    float lodBias = 0.f;
};

struct TextureView {
    PixelFormat format = 0;
    std::int32_t viewKind = 1;
    std::int32_t reserved = 0;
    std::int32_t baseLevel = 0;
    std::int32_t levelCount = -1;
    std::int32_t baseLayer = 0;
    std::int32_t layerCount = -1;
};

struct BufferView {
    std::uint64_t offset = 0;
    std::uint64_t size = ~std::uint64_t(0);
    std::int32_t reserved = 0;
    PixelFormat format = 0;
};

enum class ImageAccess : std::int32_t { ReadOnly = 0, WriteOnly = 1, ReadWrite = 2 };

class Uniform {
public:
    Uniform(ShaderInputs* inputs, std::int32_t location) : inputs_(inputs), location_(location) {}
    std::int32_t location() const { return location_; }

    void setInt(std::int32_t v) const;
    void setUInt(std::uint32_t v) const;
    void setFloat(float v) const;
    void setVec2(const float* v) const;
    void setVec3(const float* v) const;
    void setVec4(const float* v) const;
    void setIVec2(const std::int32_t* v) const;
    void setIVec3(const std::int32_t* v) const;
    void setIVec4(const std::int32_t* v) const;
    void setUVec2(const std::uint32_t* v) const;
    void setUVec3(const std::uint32_t* v) const;
    void setUVec4(const std::uint32_t* v) const;
    void setMat3(const float* v) const;
    void setMat4(const float* v) const;
    void setIntArray(const std::int32_t* v, std::int32_t count) const;
    void setFloatArray(const float* v, std::int32_t count) const;
    void setVec2Array(const float* v, std::int32_t count) const;
    void setVec3Array(const float* v, std::int32_t count) const;
    void setVec4Array(const float* v, std::int32_t count) const;
    void setIVec2Array(const std::int32_t* v, std::int32_t count) const;
    void setIVec3Array(const std::int32_t* v, std::int32_t count) const;
    void setIVec4Array(const std::int32_t* v, std::int32_t count) const;
    void setMat3Array(const float* v, std::int32_t count) const;
    void setMat4Array(const float* v, std::int32_t count) const;

private:
    ShaderInputs* inputs_;
    std::int32_t location_;
};

class ShaderInputs {
public:
    explicit ShaderInputs(ThreadLocalStorage& storage);
    ~ShaderInputs();
    ShaderInputs(const ShaderInputs&) = delete;
    ShaderInputs& operator=(const ShaderInputs&) = delete;

    // Bound to the pipeline, with one use; taken from the pipeline's
    // storage's pool when it has one.
    static ShaderInputs* acquire(const std::shared_ptr<Pipeline>& pipeline);
    void addRef() { ++useCount_; }
    void release();
    void setPipeline(const std::shared_ptr<Pipeline>& pipeline);

    Uniform uniform(std::string_view name);
    PipelineState& state() { return state_; }
    const std::shared_ptr<Pipeline>& pipeline() const { return pipeline_; }
    ThreadLocalStorage& storage() const { return *storage_; }
    std::int32_t useCount() const { return useCount_; }

    void setTextureSampled(std::string_view name, const Texture& texture, const TextureView& view, const SamplerDesc& desc);
    void setTexture(std::string_view name, const Texture& texture, std::int32_t filterMode, std::int32_t wrapCode);
    void setBufferTextureView(std::string_view name, const Buffer& buffer, const BufferView& view);
    void setBufferTexture(std::string_view name, const Buffer& buffer, PixelFormat format);
    void setImage(std::string_view name, const Texture& texture, ImageAccess access);
    void setImageView(std::string_view name, const Texture& texture, ImageAccess access, const TextureView& view);

    struct TextureUnitEntry {
        bool bound = false;
        GlTextureBinding binding;
        bool levelRangeSet = false;
        void reset();
        void setLevelRange(std::int32_t base, std::int32_t max);
        TextureUnitEntry() = default;
        TextureUnitEntry(TextureUnitEntry&& other) noexcept;
        TextureUnitEntry& operator=(TextureUnitEntry&& other) noexcept;
        ~TextureUnitEntry() { reset(); }
    };
    struct ImageUnitEntry {
        bool bound = false;
        GlImageBinding binding;
    };
    struct BufferTextureEntry {
        bool owned = false;
        std::uint32_t texture = 0;
        BufferTextureEntry() = default;
        BufferTextureEntry(BufferTextureEntry&& other) noexcept;
        BufferTextureEntry& operator=(BufferTextureEntry&& other) noexcept;
        ~BufferTextureEntry() { drop(); }
        void drop();
    };

private:
    void clearBindings();
    void raiseTextureUnitMark(std::uint32_t unit);

    ThreadLocalStorage* storage_;
    std::shared_ptr<Pipeline> pipeline_;
    std::int32_t useCount_ = 0;
    std::optional<GlProgramScope> programScope_;
    boost::container::small_vector<TextureUnitEntry, 16> textureUnits_;
    boost::container::small_vector<ImageUnitEntry, 4> imageUnits_;
    boost::container::small_vector<BufferTextureEntry, 4> bufferTextures_;
    PipelineState state_;
};

// Releases its shader inputs when it goes out of scope.
class ShaderInputsHandle {
public:
    ShaderInputsHandle() = default;
    explicit ShaderInputsHandle(const std::shared_ptr<Pipeline>& pipeline) : inputs_(ShaderInputs::acquire(pipeline)) {}
    ShaderInputsHandle(ShaderInputsHandle&& other) noexcept : inputs_(std::exchange(other.inputs_, nullptr)) {}
    ShaderInputsHandle& operator=(ShaderInputsHandle&& other) noexcept
    {
        std::swap(inputs_, other.inputs_);
        return *this;
    }
    ~ShaderInputsHandle() { reset(); }
    void reset()
    {
        if (inputs_)
            std::exchange(inputs_, nullptr)->release();
    }
    ShaderInputs* operator->() const { return inputs_; }
    ShaderInputs& operator*() const { return *inputs_; }
    ShaderInputs* get() const { return inputs_; }
    explicit operator bool() const { return inputs_ != nullptr; }

private:
    ShaderInputs* inputs_ = nullptr;
};

} // namespace Zdk::NYLpp
