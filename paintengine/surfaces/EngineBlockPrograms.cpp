#include "paintengine/surfaces/EngineBlockPrograms.h"

#include "paintengine/graph/EngineGpuResources.h"
#include "paintengine/renderers/EngineShaderTexts.h"
#include "paintengine/surfaces/EngineBlockLayout.h"

#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/ThreadLocalStorage.h"

namespace Zdk::PaintEngine {
namespace {

namespace ST = ShaderTexts;

constexpr std::string_view blockSizeLines[8] = {
    "#define ZDK_SL_BLKSIZE 1u\n",  "#define ZDK_SL_BLKSIZE 2u\n",  "#define ZDK_SL_BLKSIZE 4u\n",
    "#define ZDK_SL_BLKSIZE 8u\n",  "#define ZDK_SL_BLKSIZE 16u\n", "#define ZDK_SL_BLKSIZE 32u\n",
    "#define ZDK_SL_BLKSIZE 64u\n", "#define ZDK_SL_BLKSIZE 128u\n",
};
constexpr std::string_view outOfBoundFetch = "#define ZDK_SL_OUTOFBOUNDFETCH \n";

constexpr std::string_view computeBody = R"(#define ZDK_SL_BLKWPERWG 16u
#define ZDK_SL_PIXWPERWG (16u * ZDK_SL_BLKSIZE)
#if defined(ZDK_SL_R)
#define ZDK_SL_SRCTYPE float
#define ZDK_SL_SRCSWIZZLE r
#elif defined(ZDK_SL_RG)
#define ZDK_SL_SRCTYPE vec2
#define ZDK_SL_SRCSWIZZLE rg
#else
#define ZDK_SL_SRCTYPE vec4
#define ZDK_SL_SRCSWIZZLE rgba
#endif
layout(local_size_x = 128, local_size_y = 8) in;
layout(r32ui) writeonly uniform uimage2D uoutimg;
uniform sampler2D usrcsmp;
#ifdef ZDK_SL_OUTOFBOUNDFETCH
uniform ivec2 uoffs;
uniform ivec2 utexsize;
#endif
shared int sisuniform[16];
shared ZDK_SL_SRCTYPE sblkvalue[16];
shared uint sresultflags;
ZDK_SL_SRCTYPE zdkFetch(ivec2 p)
{
#ifdef ZDK_SL_OUTOFBOUNDFETCH
    p += uoffs;
    if (any(lessThan(p, ivec2(0))) || any(greaterThanEqual(p, utexsize)))
        return ZDK_SL_SRCTYPE(0.0);
#endif
    return texelFetch(usrcsmp, p, 0).ZDK_SL_SRCSWIZZLE;
}
ZDK_SL_SRCTYPE zdkFetchReference(ivec2 p)
{
#ifdef ZDK_SL_OUTOFBOUNDFETCH
    p = max(p + uoffs, ivec2(0));
    if (any(greaterThanEqual(p, utexsize)))
        return ZDK_SL_SRCTYPE(0.0);
#endif
    return texelFetch(usrcsmp, p, 0).ZDK_SL_SRCSWIZZLE;
}
uint getContentFlag(ZDK_SL_SRCTYPE v)
{
    if (v == ZDK_SL_SRCTYPE(0.0))
        return 0u;
    if (v == ZDK_SL_SRCTYPE(1.0))
        return 1u;
    return 2u;
}
void main()
{
    uint lid = gl_LocalInvocationIndex;
    uvec2 group = gl_WorkGroupID.xy;
    if (lid == 0u)
        sresultflags = 0u;
    if (lid < 16u) {
        sisuniform[lid] = 1;
        ivec2 corner = ivec2(int((group.x * ZDK_SL_BLKWPERWG + lid) * ZDK_SL_BLKSIZE), int(group.y * ZDK_SL_BLKSIZE));
        sblkvalue[lid] = zdkFetchReference(corner);
    }
    memoryBarrierShared();
    barrier();
    uint span = ZDK_SL_BLKSIZE / 8u;
    ivec2 start = ivec2(gl_GlobalInvocationID.xy * span);
    uint block = gl_LocalInvocationID.x * 16u / 128u;
    ZDK_SL_SRCTYPE reference = sblkvalue[block];
    int same = 1;
    for (uint y = 0u; y < span; ++y)
        for (uint x = 0u; x < span; ++x)
            if (zdkFetch(start + ivec2(int(x), int(y))) != reference)
                same = 0;
    atomicAnd(sisuniform[block], same);
    memoryBarrierShared();
    barrier();
    if (lid < 16u) {
        uint flag = sisuniform[lid] == 0 ? 3u : getContentFlag(sblkvalue[lid]);
        atomicOr(sresultflags, flag << (2u * lid));
    }
    memoryBarrierShared();
    barrier();
    if (lid == 0u)
        imageStore(uoutimg, ivec2(group), uvec4(sresultflags));
}
)";

constexpr std::string_view firstPassBody = R"(layout(location = 0) out uvec4 ocolor;
uniform sampler2D usrcsmp;
uniform ivec2 uoffs;
uniform ivec2 utexsize;
uniform vec4 uchannelsmsk;
vec4 zdkFetchMasked(ivec2 p)
{
    if (any(lessThan(p, ivec2(0))) || any(greaterThanEqual(p, utexsize)))
        return vec4(0.0);
    return texelFetch(usrcsmp, p, 0) * uchannelsmsk;
}
uint getContentFlag(vec4 v)
{
    if (v == vec4(0.0))
        return 0u;
    if (v == uchannelsmsk)
        return 1u;
    return 2u;
}
void main()
{
    int size = int(ZDK_SL_BLKSIZE);
    ivec2 corner = ivec2(gl_FragCoord.xy) * size + uoffs;
    vec4 reference = zdkFetchMasked(max(corner, ivec2(0)));
    bool same = true;
    for (int y = 0; y < size && same; ++y)
        for (int x = 0; x < size; ++x)
            if (zdkFetchMasked(corner + ivec2(x, y)) != reference)
                same = false;
    ocolor = uvec4(same ? getContentFlag(reference) : 3u);
}
)";

constexpr std::string_view secondPassBody = R"(layout(location = 0) out uvec4 ocolor;
uniform usampler2D usrcsmp;
uniform int utexw;
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    uint word = 0u;
    for (int i = 0; i < 16; ++i) {
        int x = p.x * 16 + i;
        if (x < utexw)
            word |= (texelFetch(usrcsmp, ivec2(x, p.y), 0).r & 3u) << uint(2 * i);
    }
    ocolor = uvec4(word);
}
)";

constexpr std::string_view packVertexBody = R"(ZDK_OUT(vec3, vtexcoloff, ZDK_LOC_UV0);
uniform usampler2D ulayoutsmp;
uniform ivec4 ubuck0;
uniform vec2 udstinvsize;
void main()
{
    int i = gl_VertexID;
    ivec2 blockPos;
    uint code;
    if (i >= 2) {
        int g = i - 2;
        blockPos = ivec2(g % ubuck0.w, g / ubuck0.w);
        code = texelFetch(ulayoutsmp, blockPos, 0).r;
    } else if (i == 0) {
        blockPos = ivec2(-2, 0);
        code = 0x8000u;
    } else {
        blockPos = ivec2(-1, 0);
        code = 0x10001u;
    }
    float pointSize = (code & 0x8000u) != 0u ? float(ubuck0.z) : 1.0;
    vec2 destination = vec2(float(code & 0xFFu), float((code >> 8) & 0x7Fu));
    vec2 sourcePos = vec2(blockPos * ubuck0.z + ubuck0.xy);
    vtexcoloff = vec3(sourcePos - destination * pointSize, i == 1 ? 1.0 : 0.0);
    gl_PointSize = pointSize;
    float depth = (code == 0u || code == 1u) ? 2.0 : 0.0;
    gl_Position = vec4((destination + 0.5) * pointSize * udstinvsize * 2.0 - 1.0, depth, 1.0);
}
)";

constexpr std::string_view packFragmentBody = R"(ZDK_IN(vec3, vtexcoloff, ZDK_LOC_UV0);
uniform sampler2D usrcsmp;
uniform ivec2 usrcsize;
void main()
{
    ivec2 p = ivec2(floor(vtexcoloff.xy + gl_FragCoord.xy));
    if (all(greaterThanEqual(p, ivec2(0))) && all(lessThan(p, usrcsize)))
        ZDK_FRAGCOLOR = texelFetch(usrcsmp, p, 0);
    else
        ZDK_FRAGCOLOR = vec4(vtexcoloff.z);
}
)";

constexpr std::string_view unpackVertexBody = R"(ZDK_OUT(vec2, vuvi, ZDK_LOC_UV0);
uniform usampler2D ulayoutsmp;
uniform vec4 udstpostr;
uniform int ublksize;
uniform int ugridw;
void main()
{
    int index = gl_VertexID / 6;
    ivec2 blockPos = ivec2(index % ugridw, index / ugridw);
    int corner = abs(gl_VertexID - index * 6 - 2);
    vec2 offset = vec2(float(corner & 1), float((corner >> 1) & 1));
    uint code = texelFetch(ulayoutsmp, blockPos, 0).r;
    vec2 source = vec2(float(code & 0xFFu), float((code >> 8) & 0x7Fu)) + offset;
    vuvi = (code & 0x8000u) != 0u ? source * float(ublksize) : source;
    zdkSetOutPosition(vec4((vec2(blockPos) + offset) * udstpostr.xy + udstpostr.zw, 0.0, 1.0));
}
)";

constexpr std::string_view unpackFragmentBody = R"(ZDK_IN(vec2, vuvi, ZDK_LOC_UV0);
uniform sampler2D usrcsmp;
void main() { ZDK_FRAGCOLOR = texelFetch(usrcsmp, ivec2(vuvi), 0); }
)";

std::string_view channelSwitch(NYLpp::PixelFormat format)
{
    const std::uint32_t channels = NYLpp::pixelFormatInfo(format).componentCount;
    return channels == 1 ? ST::r : (channels == 2 ? ST::rg : ST::none);
}

ST::Pieces computeProgram(bool outOfBounds, std::string_view channels, std::int32_t exponent)
{
    return ST::Pieces{ST::computePreamble(), outOfBounds ? outOfBoundFetch : ST::none, channels,
                      blockSizeLines[std::size_t(exponent & 7)], computeBody};
}

} // namespace

EngineBlockGrid blockGridOf(const EngineBlockLayout& layout)
{
    return {layout.originX(), layout.originY(), layout.gridWidth(), layout.gridHeight(), layout.blockSizeExponent()};
}

void analyseBlocks(EngineGpuResources& resources, NYLpp::Texture& output, const NYLpp::Texture& source,
                   std::array<std::int32_t, 2> offset, const EngineBlockGrid& grid, bool useCompute)
{
    NYLpp::ThreadLocalStorage& storage = resources.storage();
    const auto size = source.size();
    const std::int32_t bs = std::int32_t(grid.blockSize());
    if (useCompute) {
        const bool outOfBounds = grid.width % 16 != 0 || offset != std::array<std::int32_t, 2>{0, 0} ||
                                 std::int64_t(grid.width) * bs > std::int64_t(size[0]) ||
                                 std::int64_t(grid.height) * bs > std::int64_t(size[1]);
        const ST::Pieces program = computeProgram(outOfBounds, channelSwitch(source.format()), grid.exponent);
        auto pipeline = storage.createPipeline(NYLpp::ProgramDesc::compute(program.source()));
        NYLpp::ShaderInputsHandle inputs(pipeline);
        inputs->setImage("uoutimg", output, NYLpp::ImageAccess::WriteOnly);
        inputs->setTexture("usrcsmp", source, 0, 0);
        const std::int32_t offs[2] = {-offset[0], -offset[1]};
        const std::int32_t texSize[2] = {std::int32_t(size[0]), std::int32_t(size[1])};
        inputs->uniform("uoffs").setIVec2(offs);
        inputs->uniform("utexsize").setIVec2(texSize);
        storage.dispatchCompute(*inputs, grid.wordsPerRow(), grid.height, 1);
        return;
    }
    // Two fragment passes: a flag per block, then 16 flags per word.
    NYLpp::Texture flags(storage, NYLpp::Texture2DDesc{grid.width, grid.height, 0, 9});
    {
        const ST::Pieces vertex{ST::vertexPreamble(), ST::fullscreenVertex()};
        const ST::Pieces fragment{ST::fragmentHeader(), blockSizeLines[std::size_t(grid.exponent & 7)], firstPassBody};
        auto pipeline = storage.createPipeline({vertex.source(), fragment.source()});
        NYLpp::RenderPass pass(storage, NYLpp::Attachment(flags));
        NYLpp::ShaderInputsHandle inputs(pipeline);
        inputs->setTexture("usrcsmp", source, 0, 0);
        const std::int32_t offs[2] = {-offset[0], -offset[1]};
        const std::int32_t texSize[2] = {std::int32_t(size[0]), std::int32_t(size[1])};
        const std::uint32_t channels = NYLpp::pixelFormatInfo(source.format()).componentCount;
        const float mask[4] = {1.f, channels >= 2 ? 1.f : 0.f, channels >= 3 ? 1.f : 0.f, channels >= 4 ? 1.f : 0.f};
        inputs->uniform("uoffs").setIVec2(offs);
        inputs->uniform("utexsize").setIVec2(texSize);
        inputs->uniform("uchannelsmsk").setVec4(mask);
        NYLpp::Draw::drawFullscreenTriangle(pass, *inputs);
    }
    {
        const ST::Pieces vertex{ST::vertexPreamble(), ST::fullscreenVertex()};
        const ST::Pieces fragment{ST::fragmentHeader(), secondPassBody};
        auto pipeline = storage.createPipeline({vertex.source(), fragment.source()});
        NYLpp::RenderPass pass(storage, NYLpp::Attachment(output));
        NYLpp::ShaderInputsHandle inputs(pipeline);
        inputs->setTexture("usrcsmp", flags, 0, 0);
        inputs->uniform("utexw").setInt(std::int32_t(grid.width));
        NYLpp::Draw::drawFullscreenTriangle(pass, *inputs);
    }
}

NYLpp::Texture packBlocks(EngineGpuResources& resources, const NYLpp::Texture& source,
                          std::array<std::int32_t, 2> offset, const EngineBlockLayout& layout)
{
    NYLpp::ThreadLocalStorage& storage = resources.storage();
    const auto atlasSize = layout.atlasPixelSize();
    NYLpp::Texture atlas(storage, NYLpp::Texture2DDesc{atlasSize[0], atlasSize[1], 0, source.format()});
    const ST::Pieces vertex{ST::vertexPreamble(), packVertexBody};
    const ST::Pieces fragment{ST::fragmentPreamble(), packFragmentBody};
    static constexpr NYLpp::StateSetting points[] = {NYLpp::StateSetting::of(NYLpp::StateKey::Topology, 0)};
    auto pipeline = storage.createPipeline({vertex.source(), fragment.source()}, {NYLpp::StateSettingList{1, points}});
    NYLpp::RenderPass pass(storage, NYLpp::Attachment(atlas));
    NYLpp::ShaderInputsHandle inputs(pipeline);
    const auto size = source.size();
    const std::int32_t bucket[4] = {-offset[0], -offset[1], layout.blockSize(), std::int32_t(layout.gridWidth())};
    const std::int32_t sourceSize[2] = {std::int32_t(size[0]), std::int32_t(size[1])};
    const float inverse[2] = {1.f / float(atlasSize[0]), 1.f / float(atlasSize[1])};
    inputs->uniform("ubuck0").setIVec4(bucket);
    inputs->uniform("usrcsize").setIVec2(sourceSize);
    inputs->uniform("udstinvsize").setVec2(inverse);
    inputs->setTexture("ulayoutsmp", layout.layoutTexture, 0, 0);
    inputs->setTexture("usrcsmp", source, 0, 0);
    NYLpp::Draw::drawArrays(pass, *inputs, &resources.emptyVertexInput, nullptr,
                            layout.gridWidth() * layout.gridHeight() + 2);
    return atlas;
}

void unpackBlocks(EngineGpuResources& resources, NYLpp::RenderPass& pass, const NYLpp::Texture& atlas,
                  const NYLpp::Texture& layoutTexture, const EngineBlockGrid& grid, const EngineRect& target)
{
    NYLpp::ThreadLocalStorage& storage = resources.storage();
    const ST::Pieces vertex{ST::vertexPreamble(), unpackVertexBody};
    const ST::Pieces fragment{ST::fragmentPreamble(), unpackFragmentBody};
    auto pipeline = storage.createPipeline({vertex.source(), fragment.source()});
    NYLpp::ShaderInputsHandle inputs(pipeline);
    const float w = float(target.width()), h = float(target.height());
    const float b = float(grid.blockSize());
    const float postr[4] = {2.f * b / w, 2.f * b / h, -(2.f * float(target.x0) + w) / w, -(2.f * float(target.y0) + h) / h};
    inputs->uniform("udstpostr").setVec4(postr);
    inputs->uniform("ublksize").setInt(std::int32_t(grid.blockSize()));
    inputs->uniform("ugridw").setInt(std::int32_t(grid.width));
    inputs->setTexture("ulayoutsmp", layoutTexture, 0, 0);
    inputs->setTexture("usrcsmp", atlas, 0, 0);
    NYLpp::Draw::drawArrays(pass, *inputs, &resources.emptyVertexInput, nullptr, 6 * grid.width * grid.height);
}

std::vector<EngineShaderText> blockProgramTexts()
{
    std::vector<EngineShaderText> texts;
    for (bool outOfBounds : {false, true}) {
        for (std::string_view channels : {ST::r, ST::rg, ST::none})
            texts.push_back({"block analysis (compute)", "comp", computeProgram(outOfBounds, channels, 5).joined()});
    }
    texts.push_back({"block analysis, first pass", "frag",
                     ST::Pieces{ST::fragmentHeader(), blockSizeLines[4], firstPassBody}.joined()});
    texts.push_back({"block analysis, second pass", "frag", ST::Pieces{ST::fragmentHeader(), secondPassBody}.joined()});
    texts.push_back({"full-screen vertex", "vert", ST::Pieces{ST::vertexPreamble(), ST::fullscreenVertex()}.joined()});
    texts.push_back({"block pack vertex", "vert", ST::Pieces{ST::vertexPreamble(), packVertexBody}.joined()});
    texts.push_back({"block pack fragment", "frag", ST::Pieces{ST::fragmentPreamble(), packFragmentBody}.joined()});
    texts.push_back({"block unpack vertex", "vert", ST::Pieces{ST::vertexPreamble(), unpackVertexBody}.joined()});
    texts.push_back({"block unpack fragment", "frag", ST::Pieces{ST::fragmentPreamble(), unpackFragmentBody}.joined()});
    return texts;
}

} // namespace Zdk::PaintEngine
