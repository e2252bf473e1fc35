#pragma once

#include "uvsdk/config/Configurable.h"

#include <cstdint>
#include <ostream>

namespace mesh {
class SourceMesh;
}

namespace mesh::preprocess {

// A per-mesh computation for the caller. Preprocessors are never children of
// another configurable: each is built for one run and destroyed right after.
class Preprocess : public utilities::config::Configurable
{
public:
    Preprocess() : Configurable(nullptr) {}

    // Class name and attributes between "<" and ">".
    virtual std::ostream& print(std::ostream& stream) const = 0;
};

// Fills one weight per halfedge of a source mesh into a caller buffer.
class EdgeWeights : public Preprocess
{
public:
    // 0 on success; otherwise the buffer content is undefined.
    virtual int32_t computeEdgeWeights(const SourceMesh& mesh, float* weights) = 0;
};

inline std::ostream& operator<<(std::ostream& stream, const Preprocess& preprocess)
{
    return preprocess.print(stream);
}

} // namespace mesh::preprocess
