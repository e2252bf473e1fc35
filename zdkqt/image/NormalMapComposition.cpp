#include "zdkqt/image/NormalMapComposition.h"

#include "zdkqt/DebugStreams.h"
#include "zdkqt/image/NormalMapCompositionKernels.h"

#include <algorithm>
#include <initializer_list>

namespace Zdk {

using namespace Surfaces;

namespace NormalMapKernels {

namespace {

bool hasPixels(const Surface& surface)
{
    return !surface.isEmpty() && surface.width() > 0 && surface.height() > 0;
}

// Float pixels are read in place when they are aligned for float access;
// other formats and odd pitches go through a packed copy.
Surface asFloatPixels(const Surface& input, Surface& storage)
{
    if (!hasPixels(input))
        return {};
    const bool aligned = reinterpret_cast<std::uintptr_t>(input.data) % alignof(float) == 0
        && input.pitch() % static_cast<std::int64_t>(alignof(float)) == 0;
    if (input.format() == PF_RGBA32F && aligned)
        return input.view();
    input.convertTo(storage, PF_RGBA32F);
    return storage.view();
}

bool useSse41(Build build)
{
    switch (build) {
    case Build::Sse2: return false;
    case Build::Sse41: return true;
    case Build::Automatic: break;
    }
    return __builtin_cpu_supports("sse4.1");
}

} // namespace

Surface combineNormalMapsWith(Build build, const Surface& base, const Surface& heightNormals, const Surface& detail,
                              bool flipBase, bool flipOutput)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    for (const Surface* input : {&base, &heightNormals, &detail}) {
        if (hasPixels(*input)) {
            width = std::max(width, input->width());
            height = std::max(height, input->height());
        }
    }
    if (width == 0)
        return {};
    // Every loop reads all present inputs at the output's coordinates, so a
    // smaller input would be read past its last row or column.
    for (const Surface* input : {&base, &heightNormals, &detail}) {
        if (hasPixels(*input) && (input->width() != width || input->height() != height)) {
            dbgWarning(QStringLiteral("NormalMaps")) << "Normal maps of different sizes cannot be combined";
            return {};
        }
    }
    for (const Surface* input : {&base, &heightNormals, &detail}) {
        if (hasPixels(*input) && input->format() == PF_UNKNOWN)
            return {};
    }

    Surface baseStorage, heightStorage, detailStorage;
    Inputs inputs;
    inputs.base = asFloatPixels(base, baseStorage);
    inputs.heightNormals = asFloatPixels(heightNormals, heightStorage);
    inputs.detail = asFloatPixels(detail, detailStorage);
    inputs.baseFlip = flipBase ? -1.0f : 1.0f;
    inputs.outputFlip = flipOutput ? -1.0f : 1.0f;

    Surface output(SurfaceLayout(width, height, PF_RGBA32F), surfaceAlignment);
    if (useSse41(build))
        composeSse41(inputs, output);
    else
        composeSse2(inputs, output);
    return output;
}

} // namespace NormalMapKernels

Surface combineNormalMaps(const Surface& base, const Surface& heightNormals, const Surface& detail, bool flipBase,
                          bool flipOutput)
{
    return NormalMapKernels::combineNormalMapsWith(NormalMapKernels::Build::Automatic, base, heightNormals, detail,
                                                   flipBase, flipOutput);
}

} // namespace Zdk
