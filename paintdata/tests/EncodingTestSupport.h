#pragma once
// A suite-wide global type registry (the document decoder looks types up
// there) and helpers to turn streams into byte vectors and back.

#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataRegistration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace Zdk::PaintData::Testing {

class GlobalRegistryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        DataTypeRegistry::create();
        registerPaintDataClasses(*DataTypeRegistry::instance());
    }
    static void TearDownTestSuite() { DataTypeRegistry::destroy(); }
    static DataTypeRegistry& registry() { return *DataTypeRegistry::instance(); }
};

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

inline std::string textOf(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

inline std::span<const std::byte> spanOf(const std::string& text)
{
    return std::as_bytes(std::span(text.data(), text.size()));
}

// Little-endian pieces for hand-built documents.
inline void put32(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void putString(Bytes& out, const std::string& text)
{
    put32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

inline Bytes header(std::uint32_t version)
{
    Bytes out{0xdd, 0x2f, 0x7c, 0x1b, 0, 0, 0, 0};
    put32(out, version);
    return out;
}

} // namespace Zdk::PaintData::Testing
