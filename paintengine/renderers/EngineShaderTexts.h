#pragma once
// The text pieces from which the engine assembles its GLSL programs: the
// three preambles, switch lines ("#define ZDK_SL_<name>"), the tile vertex
// stage that places blocks of a layout, the per-source fetch functions and
// the small full-screen programs. Programs are lists of pieces joined in
// order; an unused switch is a single newline piece. Every piece is a static
// text, so compiled stages are cached by the addresses of their pieces.
#include "gl/base/StageSource.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Zdk::PaintEngine::ShaderTexts {

// Preambles.
std::string_view computePreamble();
std::string_view vertexPreamble();
std::string_view fragmentPreamble();
// The fragment header without the colour output, for programs with outputs of their own.
std::string_view fragmentHeader();

// An absent switch.
inline constexpr std::string_view none = "\n";

// Switch lines of the tile vertex stage and the source fetch.
inline constexpr std::string_view uv[4] = {"#define ZDK_SL_UV0 \n", "#define ZDK_SL_UV1 \n", "#define ZDK_SL_UV2 \n",
                                           "#define ZDK_SL_UV3 \n"};
inline constexpr std::string_view uvDst = "#define ZDK_SL_UVDST \n";
inline constexpr std::string_view vflip = "#define ZDK_SL_VFLIP \n";
inline constexpr std::string_view src[4] = {"#define ZDK_SL_SRC0 1 \n", "#define ZDK_SL_SRC1 1 \n",
                                            "#define ZDK_SL_SRC2 1 \n", "#define ZDK_SL_SRC3 1 \n"};
inline constexpr std::string_view srcPerFrag[4] = {"#define ZDK_SL_SRC0PERFRAG 1 \n", "#define ZDK_SL_SRC1PERFRAG 1 \n",
                                                   "#define ZDK_SL_SRC2PERFRAG 1 \n", "#define ZDK_SL_SRC3PERFRAG 1 \n"};
inline constexpr std::string_view r = "#define ZDK_SL_R \n";
inline constexpr std::string_view rg = "#define ZDK_SL_RG \n";

// The tile vertex stage: six vertices per block, placed through a
// destination layout and mapped into up to four sources.
std::string_view tileVertexBody();
// zdkSLFetchSrc0 to zdkSLFetchSrc3 (zero without the source switch).
std::string_view sourceFetchBody();
// The per-fragment block-layout fetch (zdkSLFetchLayout0 to 3) for programs
// that draw with their own geometry.
std::string_view perFragmentFetchBody();
// main: writes source 0.
std::string_view copySourceMain();
// One triangle over the viewport, vuv0 from 0 to 1.
std::string_view fullscreenVertex();
// The same with vuv0 to vuv3 mapped by uuvtr0 to uuvtr3.
std::string_view fullscreenVertexWithTransforms();
// Fragment mains of the small programs.
std::string_view uniformColorMain(); // ucolor
std::string_view copyMain();         // usrcsmp at vuv0
std::string_view zeroMain();         // vec4(0)
std::string_view premultiplyMain();  // usrcsmp premultiplied by its alpha (ZDK_SL_RG: value-alpha)

// A list of pieces for a program stage.
class Pieces {
public:
    Pieces() = default;
    Pieces(std::initializer_list<std::string_view> pieces) { add(pieces); }
    Pieces& add(std::string_view piece)
    {
        pieces_.push_back(NYLpp::SourcePiece::literal(piece));
        return *this;
    }
    Pieces& add(std::initializer_list<std::string_view> pieces)
    {
        for (std::string_view p : pieces)
            add(p);
        return *this;
    }
    Pieces& addIf(bool on, std::string_view piece) { return add(on ? piece : none); }
    NYLpp::StageSource source() const { return NYLpp::PieceList{pieces_.data(), pieces_.data() + pieces_.size()}; }
    std::string joined() const;

private:
    std::vector<NYLpp::SourcePiece> pieces_;
};

} // namespace Zdk::PaintEngine::ShaderTexts
