#pragma once
// The GLSL 330 prelude shared by the compiled-in passes (attribute
// locations 0-12 and the binding macros), the full-screen triangle vertex
// shader and the shadow-mask fragment shader.
#include "gl/base/StageSource.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Zdk::KxRenderer {

// Prelude plus the vertex helpers; prelude plus the colour output ocolor0.
std::string_view vertexPreamble();
std::string_view fragmentPreamble();
// Complete texts.
std::string_view fullscreenVertexShader();
std::string_view shadowMaskFragmentShader();

// A fragment stage made of the fragment preamble and a body.
struct FragmentPieces {
    std::array<NYLpp::SourcePiece, 2> pieces;
    NYLpp::StageSource source() const { return NYLpp::PieceList{pieces.data(), pieces.data() + pieces.size()}; }
};
FragmentPieces fragmentWithPreamble(NYLpp::SourcePiece body);

// Every program text the library carries, for validation: a name, the
// shader stage ("vert", "frag", "comp") and the complete text.
struct ShippedShader {
    std::string name;
    std::string stage;
    std::string text;
};
std::vector<ShippedShader> shippedShaders();

} // namespace Zdk::KxRenderer
