#pragma once
// Reading the stored document encoding: header with its version check, then
// the value tree as DynamicValues, which the caller's update steps bring to
// the current schema before the tree becomes objects of a new data context.

#include "paintdata/encoding/DynamicValue.h"
#include "paintdata/model/DataContext.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <span>

namespace Zdk {


// Rewrites a decoded tree stored at the given version; true when it changed it.
using DataUpdateCallback = std::function<bool(DynamicValue& tree, std::uint64_t dataVersion)>;

struct DecodedData
{
    // The receiver owns the context; its root is the decoded object.
    std::unique_ptr<DataContext> context;
    bool upgraded = false;
};

// Empty when the document held no object (a primitive, a struct or a null object).
using DecodeResult = std::optional<DecodedData>;

// A whole document from a seekable stream. Refuses a wrong magic ("Invalid
// binary data"), a format version other than 0 ("Don't know how to read this
// version") and a data version above runtimeVersion (DataDecodeTooRecent),
// each with the stream sought to position 0; a malformed value tree with
// "Cannot decode data..."; a tree that does not fit the schema with the
// "[TRANSLATION]" errors. The callback is mandatory: std::bad_function_call without one.
DecodeResult decodeData(std::istream& stream, std::uint32_t runtimeVersion, const DataUpdateCallback& update);

// The header's data version. With keepPosition false the stream is sought to
// position 0 afterwards, else it stays behind the header.
std::uint32_t readDataVersion(std::istream& stream, bool keepPosition);

// One tagged value from the stream's current position; the stream ends up behind it.
void decodeValue(std::istream& stream, DynamicValue& target);

// The same over bytes in memory. decodeValue returns the number of bytes read.
std::size_t decodeValue(std::span<const std::byte> bytes, DynamicValue& target);

struct DecodedTree
{
    std::uint32_t dataVersion = 0;
    DynamicValue tree;
};

// Header checks as decodeData, then the value tree; no update, no translation.
DecodedTree decodeDocumentTree(std::span<const std::byte> document, std::uint32_t runtimeVersion);

} // namespace Zdk
