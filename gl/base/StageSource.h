#pragma once
// Shader stage source text handed over without joining it first: one piece,
// a list of C strings or a list of pieces. A static piece (a literal, or a
// text held by a long-lived cache) is identified by its address, so looking
// up an already compiled stage never reads its text.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace Zdk::NYLpp {

struct SourcePiece {
    const char* text = nullptr;
    std::uint32_t length = 0;
    bool isStatic = true;

    std::uint64_t hash() const;

    // A literal: static, identified by its address.
    static constexpr SourcePiece literal(std::string_view text)
    {
        return {text.data(), std::uint32_t(text.size()), true};
    }
    // A text that may change or move: identified by its characters.
    static SourcePiece transient(std::string_view text) { return {text.data(), std::uint32_t(text.size()), false}; }
};

struct CStringList {
    const char* const* begin = nullptr;
    const char* const* end = nullptr;
};

struct PieceList {
    const SourcePiece* begin = nullptr;
    const SourcePiece* end = nullptr;
};

class StageSource {
public:
    // The empty source of an absent stage.
    StageSource() = default;
    StageSource(SourcePiece piece) : value_(piece) {}
    StageSource(CStringList list) : value_(list) {}
    StageSource(PieceList list) : value_(list) {}

    // The whole text as one run; joined into `scratch` only when it is in
    // several parts.
    std::pair<const char*, std::uint32_t> text(std::string& scratch) const;
    std::uint64_t hash() const;
    bool hasText() const;

private:
    std::variant<SourcePiece, CStringList, PieceList> value_{SourcePiece{}};
};

} // namespace Zdk::NYLpp
