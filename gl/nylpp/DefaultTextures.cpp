#include "gl/nylpp/DefaultTextures.h"

#include "gl/nylpp/ThreadLocalComponents.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zdk::NYLpp {

namespace {

template <class T>
Texture filled(ThreadLocalStorage& storage, const Texture2DDesc& desc, const std::array<T, 4>& value)
{
    const std::size_t count = std::size_t(desc.width) * desc.height;
    return Texture(storage, desc, [value, count, desc](std::uint8_t* destination, std::uint64_t pitch) {
        // Rows of these small textures are a multiple of any alignment, but
        // the pitch is honoured anyway.
        const std::size_t perRow = desc.width;
        for (std::size_t i = 0; i < count; ++i)
            std::memcpy(destination + (i / perRow) * pitch + (i % perRow) * sizeof(value), value.data(), sizeof(value));
    });
}

struct DefaultTextures {
    std::array<Texture, 7> slots;
};

} // namespace

Texture createFilledTexture8(ThreadLocalStorage& s, const Texture2DDesc& d, std::array<std::uint8_t, 4> v)
{
    return filled(s, d, v);
}

Texture createFilledTexture16(ThreadLocalStorage& s, const Texture2DDesc& d, std::array<std::uint16_t, 4> v)
{
    return filled(s, d, v);
}

Texture createFilledTexture32F(ThreadLocalStorage& s, const Texture2DDesc& d, std::array<float, 4> v)
{
    return filled(s, d, v);
}

Texture createColorTexture(ThreadLocalStorage& storage, const std::array<float, 4>& color,
                           std::optional<std::uint8_t> type)
{
    Texture2DDesc desc{16, 16, 0, 0};
    const auto [lo, hi] = std::minmax_element(color.begin(), color.end());
    if (*lo < 0.f || *hi > 1.f || (type && *type == 2)) {
        desc.format = FormatRGBA32F;
        return createFilledTexture32F(storage, desc, color);
    }
    const auto component = ComponentType(type.value_or(0));
    const bool whole = std::all_of(color.begin(), color.end(), [](float c) { return float(std::uint32_t(c)) == c; });
    if (whole) {
        desc.format = pixelFormatFromLayout({component, 1, 4});
        std::array<std::uint8_t, 4> v;
        for (int i = 0; i < 4; ++i)
            v[i] = std::uint8_t(color[i] * 255.f + 0.5f);
        if (component == ComponentType::UInt || component == ComponentType::SInt)
            for (int i = 0; i < 4; ++i)
                v[i] = std::uint8_t(color[i]); // integer textures store the integers
        return createFilledTexture8(storage, desc, v);
    }
    desc.format = pixelFormatFromLayout({component, 2, 4});
    std::array<std::uint16_t, 4> v;
    for (int i = 0; i < 4; ++i)
        v[i] = std::uint16_t(color[i] * 65535.f + 0.5f);
    return createFilledTexture16(storage, desc, v);
}

const Texture& defaultTexture(DefaultTextureKind kind)
{
    static const Texture none;
    const auto index = std::int32_t(kind);
    if (index < 0 || index > 6)
        return none;
    auto& textures = ThreadLocalComponents::get<DefaultTextures>().slots;
    ScopedContext scope;
    Texture& slot = textures[std::size_t(index)];
    if (!slot.isEmpty())
        return slot;
    ThreadLocalStorage& storage = scope.storage();
    switch (kind) {
    case DefaultTextureKind::FlatNormal: slot = createColorTexture(storage, {0.5f, 0.5f, 1.f, 1.f}); break;
    case DefaultTextureKind::White: slot = createColorTexture(storage, {1.f, 1.f, 1.f, 1.f}); break;
    case DefaultTextureKind::Black: slot = createColorTexture(storage, {0.f, 0.f, 0.f, 1.f}); break;
    case DefaultTextureKind::Transparent: slot = createColorTexture(storage, {0.f, 0.f, 0.f, 0.f}); break;
    case DefaultTextureKind::Grey: slot = createColorTexture(storage, {0.5f, 0.5f, 0.5f, 1.f}); break;
    case DefaultTextureKind::LodReference: slot = Texture(storage, Texture2DDesc{1024, 1024, 1, FormatR8}); break;
    case DefaultTextureKind::ZeroUInt: slot = createColorTexture(storage, {0.f, 0.f, 0.f, 0.f}, 4); break;
    }
    return slot;
}

} // namespace Zdk::NYLpp
