#pragma once
// The family of parameterizers: objects built over one chart that compute a
// UV pair per chart vertex when run. The UV array interleaves u and v per
// vertex in the chart's vertex order; a run returns 0 on success and -1 on
// failure and never writes the chart itself (the caller scales the result
// and stores it, see ChartRun.h).
//
// T is the scalar (float or double), Alignment the UV array's alignment (64)
// and K a family tag (0, 2, 3 or 4) that no operation reads.

#include "uvsdk/config/Configurable.h"
#include "uvsdk/param/AlignedArray.h"

#include <cstddef>
#include <cstdint>

namespace mesh {
class Mesh;
}

namespace parameterize {

// Handed to every run; no run of the library reports through it.
class Callback {
public:
    virtual ~Callback() = default;
    virtual void notify(float progress) = 0;
};

class NoopCallback final : public Callback {
public:
    static NoopCallback& instance();
    void notify(float) override {}
};

template <typename T, std::size_t Alignment, int K>
class Parameterizer : public virtual utilities::config::Configurable {
public:
    using Scalar = T;
    using UVArray = utilities::stdhelpers::memory::Array<T, Alignment>;

    explicit Parameterizer(mesh::Mesh* chart) : chart_(chart) {}

    mesh::Mesh* mesh() const { return chart_; }

    virtual std::int32_t run(T targetArea, UVArray& uvs, Callback& callback) = 0;
    virtual std::int32_t firstConstant() const = 0;
    virtual std::int32_t secondConstant() const = 0;

    // The same operations under the names the per-method code uses.
    std::int32_t parameterize(T targetArea, UVArray& uvs, Callback& callback) { return run(targetArea, uvs, callback); }
    std::int32_t classCodeA() const { return firstConstant(); }
    std::int32_t classCodeB() const { return secondConstant(); }

private:
    mesh::Mesh* chart_;
};

// Accepts a chart whose vertices all carry finite UVs already.
template <typename T, std::size_t Alignment, int K>
class NoParameterizer final : public Parameterizer<T, Alignment, K> {
public:
    using typename Parameterizer<T, Alignment, K>::UVArray;
    explicit NoParameterizer(mesh::Mesh* chart) : Parameterizer<T, Alignment, K>(chart) {}
    std::int32_t run(T targetArea, UVArray& uvs, Callback& callback) override;
    std::int32_t firstConstant() const override { return 0; }
    std::int32_t secondConstant() const override { return 0; }
};

// Copies the UVs imported with the input mesh onto the chart's vertices when
// every corner has a finite pair and the corners at each vertex agree. The
// result is in the chart's vertices; the UV array is neither read nor written.
template <typename T, std::size_t Alignment, int K>
class ParameterizerFromAssetUVs final : public Parameterizer<T, Alignment, K> {
public:
    using typename Parameterizer<T, Alignment, K>::UVArray;
    explicit ParameterizerFromAssetUVs(mesh::Mesh* chart) : Parameterizer<T, Alignment, K>(chart) {}
    std::int32_t run(T targetArea, UVArray& uvs, Callback& callback) override;
    std::int32_t firstConstant() const override { return 0; }
    std::int32_t secondConstant() const override { return 0; }
};

} // namespace parameterize

// Every member of the family exists for both scalars and the four tags.
#define PLESSA_FOR_EACH_PARAMETERIZER_INSTANCE(MACRO) \
    MACRO(float, 0) MACRO(float, 2) MACRO(float, 3) MACRO(float, 4) \
    MACRO(double, 0) MACRO(double, 2) MACRO(double, 3) MACRO(double, 4)
