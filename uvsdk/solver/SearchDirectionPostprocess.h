#pragma once
// A step the non-linear map's solvers run on every new search direction;
// a non-zero result ends the solver's iterations at once.

#include <cstddef>
#include <cstdint>
#include <span>

namespace utilities::numopt {

template <typename T>
struct ObjectiveFunctionSample;

template <typename T, std::size_t Alignment = 64>
class SearchDirectionPostprocessBase {
public:
    virtual ~SearchDirectionPostprocessBase() = default;
    // nbUnknowns is twice the chart's vertex count (u and v of each vertex).
    virtual std::int32_t postprocess(std::uint32_t nbUnknowns, const ObjectiveFunctionSample<T>& sample,
                                     std::span<T> direction) = 0;
    // Called when a solver run starts.
    virtual std::int32_t reset() = 0;
};

// What every solver starts with: the direction stays as it is.
template <typename T, std::size_t Alignment = 64>
class SearchDirectionPostprocessNoop final : public SearchDirectionPostprocessBase<T, Alignment> {
public:
    std::int32_t postprocess(std::uint32_t, const ObjectiveFunctionSample<T>&, std::span<T>) override { return 0; }
    std::int32_t reset() override { return 0; }
};

} // namespace utilities::numopt
