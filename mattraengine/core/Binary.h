// The compiled material binary: a read-only view of its tables, built after
// every offset, count and size has been checked against the block.
#pragma once

#include <cstdint>
#include <cstring>

namespace mattra {

template <class T>
inline T readLe(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}

struct OutputEntry {
  uint32_t id;
  uint16_t formatWord;  // bits 0-3 mip count, 4-11 public pixel format
  uint8_t flags;        // bit 7: size not fixed
  uint8_t valueType;
  uint32_t node;
};

struct InputRecord {
  uint16_t word;  // bits 12-15 value type, 0-11 node count (0xFFF every node)
  uint16_t valueIndex;
  uint32_t id;
  uint32_t nodeCount() const { return word & 0xFFFu; }
  uint32_t valueType() const { return word >> 12; }
  bool everyNode() const { return nodeCount() == 0xFFFu; }
};

struct Descriptor {
  uint8_t architecture;
  uint8_t isaLevel;
  uint16_t codeFormat;
  uint32_t defaultsSize, defaultsOffset;
  uint32_t codeSize, codeOffset;
  uint32_t dataSize, dataOffset;
  uint32_t codeWord;
  uint32_t resourceTableOffset, resourceAreaOffset;
  uint32_t inputListTotal;  // E
};

struct BinaryView {
  const uint8_t* base = nullptr;
  uint64_t size = 0;
  uint16_t header = 0;
  uint32_t outputCount = 0;
  const uint8_t* outputs = nullptr;  // 12-byte entries
  uint32_t nodeCount = 0;
  const uint8_t* nodeOffsets = nullptr;
  Descriptor descriptor{};
  const uint8_t* inputLists = nullptr;        // E words
  const uint8_t* inputListLengths = nullptr;  // N words
  uint32_t valueExponent = 0;                 // t
  uint32_t inputCount = 0;
  const uint8_t* inputRecords = nullptr;

  static uint32_t formatVersion(uint16_t header) { return (header & 0x7Fu) | ((header >> 1) & 0x180u); }
  static uint32_t platformId(uint16_t header) { return header >> 10; }
  uint64_t valueAreaBytes() const { return (uint64_t(4) << valueExponent) + 256; }

  OutputEntry output(uint32_t i) const;
  uint32_t nodeOffset(uint32_t i) const { return readLe<uint32_t>(nodeOffsets + 4 * uint64_t(i)); }
  uint32_t inputListLength(uint32_t i) const { return readLe<uint32_t>(inputListLengths + 4 * uint64_t(i)); }
  uint32_t inputListEntry(uint32_t e) const { return readLe<uint32_t>(inputLists + 4 * uint64_t(e)); }
  const uint8_t* nodeRecord(uint32_t i) const { return base + nodeOffset(i); }
  // Bytes of the block from a node record's start to the block's end.
  uint64_t nodeRecordSpan(uint32_t i) const { return size - nodeOffset(i); }
};

// Outcome of the structural walk; the status codes are those of the C interface.
struct ParseResult {
  uint32_t status;
  BinaryView view;
};

// Header checks (2, 4), then the platform and code checks (3, 32, 33) when
// checkTarget is set, then the structure (35). Input record offsets are
// written to recordOffsets when given (inputCount entries).
ParseResult parseBinary(const uint8_t* data, uint64_t size, bool checkTarget);
bool walkInputRecords(const BinaryView& view, uint32_t* recordOffsets);

// Binary search of the output table by id; returns the index or -1.
int64_t findOutputIndex(const BinaryView& view, uint32_t id);

uint32_t valueWordCount(uint32_t valueType);

}  // namespace mattra
