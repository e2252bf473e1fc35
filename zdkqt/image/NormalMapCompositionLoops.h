#pragma once
// The composition loops shared by the SSE2 and SSE4.1 builds. Each build
// includes this header under its own instruction set and instantiates the
// loops with its own arithmetic; it holds templates only, so that no code
// compiled for SSE4.1 can be shared with callers elsewhere.
#include "zdkqt/image/NormalMapCompositionKernels.h"

namespace Zdk::NormalMapKernels {

enum Presence : unsigned { HasBase = 1, HasHeight = 2, HasDetail = 4 };

// One loop per combination of present inputs, so that no pixel tests which
// inputs exist. Arithmetic: Build::Decoder, Build::load, Build::rnm, Build::encode.
template <class Arithmetic, unsigned Present>
void composeLoop(const Inputs& inputs, Surfaces::Surface& output)
{
    typename Arithmetic::Decoder baseDecoder(inputs.baseFlip);
    typename Arithmetic::Decoder detailDecoder(1.0f);
    for (std::uint32_t y = 0; y < output.height(); ++y) {
        const float* base = nullptr;
        const float* height = nullptr;
        const float* detail = nullptr;
        if constexpr ((Present & HasBase) != 0)
            base = reinterpret_cast<const float*>(inputs.base.row(y));
        if constexpr ((Present & HasHeight) != 0)
            height = reinterpret_cast<const float*>(inputs.heightNormals.row(y));
        if constexpr ((Present & HasDetail) != 0)
            detail = reinterpret_cast<const float*>(inputs.detail.row(y));
        float* out = reinterpret_cast<float*>(output.row(y));
        for (std::uint32_t x = 0; x < output.width(); ++x) {
            typename Arithmetic::Normal normal;
            if constexpr ((Present & HasBase) != 0) {
                normal = baseDecoder.decode(base + 4 * x);
                if constexpr ((Present & HasHeight) != 0)
                    normal = Arithmetic::rnm(normal, Arithmetic::load(height + 4 * x));
                if constexpr ((Present & HasDetail) != 0)
                    normal = Arithmetic::rnm(normal, detailDecoder.decode(detail + 4 * x));
            } else if constexpr ((Present & HasHeight) != 0) {
                normal = Arithmetic::load(height + 4 * x);
                if constexpr ((Present & HasDetail) != 0)
                    normal = Arithmetic::rnm(normal, detailDecoder.decode(detail + 4 * x));
            } else {
                normal = detailDecoder.decode(detail + 4 * x);
            }
            Arithmetic::encode(normal, inputs.outputFlip, out + 4 * x);
        }
    }
}

template <class Arithmetic>
void compose(const Inputs& inputs, Surfaces::Surface& output)
{
    const unsigned present = (inputs.base.isEmpty() ? 0u : HasBase) | (inputs.heightNormals.isEmpty() ? 0u : HasHeight)
        | (inputs.detail.isEmpty() ? 0u : HasDetail);
    switch (present) {
    case HasBase | HasHeight | HasDetail: composeLoop<Arithmetic, HasBase | HasHeight | HasDetail>(inputs, output); break;
    case HasBase | HasHeight: composeLoop<Arithmetic, HasBase | HasHeight>(inputs, output); break;
    case HasBase | HasDetail: composeLoop<Arithmetic, HasBase | HasDetail>(inputs, output); break;
    case HasBase: composeLoop<Arithmetic, HasBase>(inputs, output); break;
    case HasHeight | HasDetail: composeLoop<Arithmetic, HasHeight | HasDetail>(inputs, output); break;
    case HasHeight: composeLoop<Arithmetic, HasHeight>(inputs, output); break;
    case HasDetail: composeLoop<Arithmetic, HasDetail>(inputs, output); break;
    default: break;
    }
}

} // namespace Zdk::NormalMapKernels
