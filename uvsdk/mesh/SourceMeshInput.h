#pragma once
// One input mesh as handed to the source scene: a named group of sub-meshes in
// the caller's memory (input records of plessa_sdk.h).

#include "plessa_sdk.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace mesh {

struct SourceMeshInput {
    std::uint32_t nbSubMeshes = 0;
    const plessa_mesh_descriptor* subMeshes = nullptr;
    const char* name = nullptr; // null: the empty name
};

// Caller input the model refuses before reading past it: null arrays with a
// non-zero count, corner indices at or beyond the vertex count, positions that
// are NaN or infinite.
class InvalidInput : public std::invalid_argument {
public:
    enum class Reason { NullArray, IndexOutOfRange, NonFinitePosition };
    InvalidInput(Reason reason, const std::string& what) : std::invalid_argument(what), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Throws InvalidInput when a sub-mesh of `input` is unsafe to read.
void validateInput(const SourceMeshInput& input);

} // namespace mesh
