#pragma once
// The system's own assimp material keys (texture type 0, index 0).
namespace Zdk::MaterialKeys {

// 8-byte buffer: the material's unsigned 64-bit id in the machine's byte order.
inline constexpr const char* kUid = "$mat.uid";
// Integer; 0 marks a material that is not UV-tile compatible.
inline constexpr const char* kUvTileCompatible = "$mat.uvtilecompatible";

} // namespace Zdk::MaterialKeys
