#pragma once
// The few characters of the viewport's UV tile labels, rendered once into a
// single-channel texture with the texture-space cell of each character.
#include "zdkqt/surfaces/Surface.h"

#include <Eigen/Core>
#include <absl/container/flat_hash_map.h>

class QFont;

namespace Zdk {

struct GlyphAtlas {
    // PF_LUM8, square: glyph coverage, white on 0.
    Surfaces::Surface image;
    // (umin, vmin, umax, vmax) with the origin at the image's bottom-left
    // corner, v pointing up.
    absl::flat_hash_map<char, Eigen::Vector4f> cells;

    bool isEmpty() const { return image.isEmpty(); }
};

// The characters every atlas holds, in the order they are laid out.
inline constexpr char glyphAtlasCharacters[] = "0123456789K*()";

// The font at 96 points in the first power-of-two square from 64 to 4096 that
// holds every character; empty when none does.
GlyphAtlas buildGlyphAtlas(const QFont& font);
// Empty when the characters do not fit into width x height pixels.
GlyphAtlas renderGlyphAtlas(const QFont& font, int width, int height);

} // namespace Zdk
