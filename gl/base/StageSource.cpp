#include "gl/base/StageSource.h"

#include "gl/base/GlHash.h"

#include <cstring>

namespace Zdk::NYLpp {

namespace {

void hashBytes(std::uint64_t& h, const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        hashCombine(h, std::uint64_t(std::int64_t(static_cast<signed char>(text[i]))));
}

} // namespace

std::uint64_t SourcePiece::hash() const
{
    if (isStatic)
        return reinterpret_cast<std::uint64_t>(text);
    std::uint64_t h = 0;
    hashBytes(h, text, length);
    return h;
}

std::pair<const char*, std::uint32_t> StageSource::text(std::string& scratch) const
{
    if (const auto* piece = std::get_if<SourcePiece>(&value_))
        return {piece->text, piece->length};
    if (const auto* list = std::get_if<CStringList>(&value_)) {
        if (list->end - list->begin == 1)
            return {*list->begin, std::uint32_t(std::strlen(*list->begin))};
        std::size_t total = 0;
        for (auto it = list->begin; it != list->end; ++it)
            total += std::strlen(*it);
        scratch.clear();
        scratch.reserve(total);
        for (auto it = list->begin; it != list->end; ++it)
            scratch.append(*it);
        return {scratch.data(), std::uint32_t(scratch.size())};
    }
    const auto& list = std::get<PieceList>(value_);
    if (list.end - list.begin == 1)
        return {list.begin->text, list.begin->length};
    std::size_t total = 0;
    for (auto it = list.begin; it != list.end; ++it)
        total += it->length;
    scratch.clear();
    scratch.reserve(total);
    for (auto it = list.begin; it != list.end; ++it)
        scratch.append(it->text, it->length);
    return {scratch.data(), std::uint32_t(scratch.size())};
}

std::uint64_t StageSource::hash() const
{
    if (const auto* piece = std::get_if<SourcePiece>(&value_))
        return piece->hash();
    std::uint64_t h = 0;
    if (const auto* list = std::get_if<CStringList>(&value_)) {
        for (auto it = list->begin; it != list->end; ++it)
            hashBytes(h, *it, std::strlen(*it));
        return h;
    }
    const auto& list = std::get<PieceList>(value_);
    for (auto it = list.begin; it != list.end; ++it)
        hashCombine(h, it->hash());
    return h;
}

bool StageSource::hasText() const
{
    if (const auto* piece = std::get_if<SourcePiece>(&value_))
        return piece->length != 0;
    if (const auto* list = std::get_if<CStringList>(&value_))
        return list->begin != list->end;
    const auto& list = std::get<PieceList>(value_);
    return list.begin != list.end;
}

} // namespace Zdk::NYLpp
