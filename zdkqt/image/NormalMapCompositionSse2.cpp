// The portable build of the normal-map composition: exact single-precision
// square roots and divisions and the library's trigonometry.
#include "zdkqt/image/NormalMapCompositionLoops.h"

#include <algorithm>
#include <cmath>

namespace Zdk::NormalMapKernels {

namespace {

struct ExactArithmetic {
    struct Normal {
        float x = 0.0f;
        float y = 0.0f;
        float z = 1.0f;
    };

    static Normal normalized(Normal n)
    {
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (length == 0.0f)
            return n;
        return {n.x / length, n.y / length, n.z / length};
    }

    class Decoder {
    public:
        explicit Decoder(float flip)
            : flip_(flip)
        {
        }

        Normal decode(const float* pixel) const
        {
            const float r = pixel[0], g = pixel[1], b = pixel[2], a = pixel[3];
            constexpr float blackTolerance = 0.00001f;
            if (a == 0.0f || (std::abs(r) <= blackTolerance && std::abs(g) <= blackTolerance && std::abs(b) <= blackTolerance))
                return {};
            const float half = a * 0.5f;
            Normal n = normalized({r - half, flip_ * (g - half), b - half});
            if (a < 1.0f && n.z < 1.0f) {
                // Partial coverage shrinks the tilt from the flat normal, keeping the azimuth.
                const float tilt = std::acos(std::clamp(n.z, -1.0f, 1.0f)) * a;
                const float sineSquared = 1.0f - n.z * n.z;
                // Straight backwards has no azimuth to keep (and x = y = 0).
                const float lateral = sineSquared > 0.0f ? std::sin(tilt) / std::sqrt(sineSquared) : 0.0f;
                n = {n.x * lateral, n.y * lateral, std::cos(tilt)};
            }
            return n;
        }

    private:
        float flip_;
    };

    static Normal load(const float* pixel) { return {pixel[0], pixel[1], pixel[2]}; }

    static Normal rnm(Normal s, Normal d)
    {
        const Normal t{s.x, s.y, s.z + 1.0f};
        const Normal u{-d.x, -d.y, d.z};
        const float dot = t.x * u.x + t.y * u.y + t.z * u.z;
        return normalized({dot * t.x - t.z * u.x, dot * t.y - t.z * u.y, dot * t.z - t.z * u.z});
    }

    static void encode(Normal n, float flip, float* out)
    {
        out[0] = n.x * 0.5f + 0.5f;
        out[1] = flip * 0.5f * n.y + 0.5f;
        out[2] = n.z * 0.5f + 0.5f;
        out[3] = 1.0f;
    }
};

} // namespace

void composeSse2(const Inputs& inputs, Surfaces::Surface& output)
{
    compose<ExactArithmetic>(inputs, output);
}

} // namespace Zdk::NormalMapKernels
