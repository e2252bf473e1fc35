// Baseline JPEG decoding (Huffman, 8-bit, grey or 4:4:4 / 4:2:0 colour) into
// engine images, with an optional grey stream for alpha.
#pragma once

#include "mattraengine/gl/GlBackend.h"

#include <cstdint>

struct MattraContext_;

namespace mattra {

struct JpegFrame {
  uint32_t width, height, components;
};

// The first baseline frame header of the stream, when there is one.
bool findJpegFrame(const uint8_t* stream, uint64_t length, JpegFrame& frame);

// Decodes into pixels of 2^log2Width columns: four bytes (blue, green, red,
// alpha) per pixel for colour, or two bytes (sample x 257) for grey; with
// alphaStream set, a grey stream's samples go to byte 3 of four-byte pixels.
// Returns false when the stream holds no decodable frame. Never reads or
// writes outside the stream or the pixels.
bool decodeJpeg(const uint8_t* stream, uint64_t length, uint8_t* pixels, uint32_t log2Width, uint32_t log2Height,
                uint32_t bytesPerPixel, bool alphaStream);

// Embedded data: a colour stream length, an alpha stream length when withAlpha,
// then the streams. Returns a texture of the output's size and format, or null.
TextureRef* loadJpegImage(GlBackend& backend, MattraContext_* context, const uint8_t* data, uint64_t available,
                          bool withAlpha, const ImageDesc& output);

}  // namespace mattra
