#pragma once
// Process-wide GL start-up: loads the entry points once, with the first
// context current, and records the GL and GLSL versions and the transfer
// limits that the rest of the renderer reads.
#include <cstdint>

namespace Zdk {

class Logger;

// Loads the GL entry points (now or earlier) and reports whether they are
// there. Failures are logged and retried by the next call.
bool initGlew();

// The logger through which the GL layers report; its owner installs the
// callback (the application routes it to its log manager).
Logger& glLogger();

namespace NYLpp {

std::uint32_t glVersion();   // e.g. 450; 110 before start-up
std::uint32_t glslVersion(); // e.g. 450 or 150; 0 before start-up
bool hasGl43();
std::int32_t maxTextureImageUnits();
// GL_PACK_ALIGNMENT: read-back rows are padded to it.
std::int32_t transferAlignment();
// GL_UNPACK_ALIGNMENT: uploaded rows are repacked to it.
std::int32_t uploadAlignment();
bool hasBindlessTextures();

// Rounds a row size up to an alignment.
inline std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment)
{
    return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}

} // namespace NYLpp

} // namespace Zdk
