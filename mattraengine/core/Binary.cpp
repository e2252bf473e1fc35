#include "mattraengine/core/Binary.h"

#include "mattraengine/core/Processor.h"
#include "mattraengine/include/mattra_ogl3.h"

namespace mattra {
namespace {

// The value area exponent is bounded so that a binary cannot ask the engine for
// an area larger than 4 MiB per copy.
constexpr uint32_t kMaxValueExponent = 20;
// Node input counts share 13 bits of a node's flags.
constexpr uint32_t kMaxNodeInputs = 0x1FFF;

class Cursor {
public:
  Cursor(uint64_t size) : size_(size) {}
  // Reserves n bytes at the cursor; false when they pass the block's end.
  bool take(uint64_t n, uint64_t& at) {
    if (n > size_ || pos_ > size_ - n)
      return false;
    at = pos_;
    pos_ += n;
    return true;
  }
  uint64_t position() const { return pos_; }

private:
  uint64_t size_;
  uint64_t pos_ = 0;
};

bool fits(uint64_t offset, uint64_t bytes, uint64_t size) { return bytes <= size && offset <= size - bytes; }

Descriptor readDescriptor(const uint8_t* p) {
  Descriptor d;
  d.architecture = p[0];
  d.isaLevel = p[1];
  d.codeFormat = readLe<uint16_t>(p + 2);
  d.defaultsSize = readLe<uint32_t>(p + 4);
  d.defaultsOffset = readLe<uint32_t>(p + 8);
  d.codeSize = readLe<uint32_t>(p + 12);
  d.codeOffset = readLe<uint32_t>(p + 16);
  d.dataSize = readLe<uint32_t>(p + 20);
  d.dataOffset = readLe<uint32_t>(p + 24);
  d.codeWord = readLe<uint32_t>(p + 28);
  d.resourceTableOffset = readLe<uint32_t>(p + 32);
  d.resourceAreaOffset = readLe<uint32_t>(p + 36);
  d.inputListTotal = readLe<uint32_t>(p + 40);
  return d;
}

}  // namespace

uint32_t valueWordCount(uint32_t valueType) {
  switch (valueType) {
  case MATTRA_FLOAT:
  case MATTRA_INTEGER:
    return 1;
  case MATTRA_FLOAT2:
  case MATTRA_INTEGER2:
  case MATTRA_IMAGE:
  case MATTRA_STRING:
  case MATTRA_FONT:
    return 2;
  case MATTRA_FLOAT3:
  case MATTRA_INTEGER3:
    return 3;
  case MATTRA_FLOAT4:
  case MATTRA_INTEGER4:
    return 4;
  default:
    return 0;
  }
}

OutputEntry BinaryView::output(uint32_t i) const {
  const uint8_t* p = outputs + 12 * uint64_t(i);
  return OutputEntry{readLe<uint32_t>(p), readLe<uint16_t>(p + 4), p[6], p[7], readLe<uint32_t>(p + 8)};
}

ParseResult parseBinary(const uint8_t* data, uint64_t size, bool checkTarget) {
  ParseResult result{MATTRA_MALFORMED_BINARY, {}};
  BinaryView& v = result.view;
  v.base = data;
  v.size = size;
  if (size < 4)
    return result;
  v.header = readLe<uint16_t>(data);
  if ((v.header & 0x8080u) != 0x80u) {
    result.status = MATTRA_BAD_HEADER;
    return result;
  }
  if (BinaryView::formatVersion(v.header) != MATTRA_BINARY_FORMAT_VERSION) {
    result.status = MATTRA_WRONG_FORMAT_VERSION;
    return result;
  }

  Cursor cursor(size);
  uint64_t at = 0;
  cursor.take(2, at);
  cursor.take(2, at);
  v.outputCount = readLe<uint16_t>(data + at);
  if (!cursor.take(12 * uint64_t(v.outputCount), at))
    return result;
  v.outputs = data + at;
  if (!cursor.take(4, at))
    return result;
  v.nodeCount = readLe<uint32_t>(data + at);
  if (!cursor.take(4 * uint64_t(v.nodeCount), at))
    return result;
  v.nodeOffsets = data + at;
  if (!cursor.take(44, at))
    return result;
  v.descriptor = readDescriptor(data + at);
  const Descriptor& d = v.descriptor;

  if (checkTarget) {
    if (BinaryView::platformId(v.header) != MATTRA_PLATFORM_ID) {
      result.status = MATTRA_WRONG_PLATFORM;
      return result;
    }
    if (d.architecture != 1) {
      result.status = MATTRA_WRONG_ARCHITECTURE;
      return result;
    }
    const uint32_t needed = d.isaLevel == 1 ? FeatureSse41 : FeatureSse2;
    if (d.codeFormat != 3 || (processorFeatures() & needed) == 0) {
      result.status = MATTRA_UNSUPPORTED_CODE;
      return result;
    }
  }
  // Native code inside a binary is never run: only binaries without a code
  // section are accepted.
  if (d.codeSize != 0) {
    result.status = MATTRA_UNSUPPORTED_CODE;
    return result;
  }

  if (!cursor.take(4 * uint64_t(d.inputListTotal), at))
    return result;
  v.inputLists = data + at;
  if (!cursor.take(4 * uint64_t(v.nodeCount), at))
    return result;
  v.inputListLengths = data + at;
  if (!cursor.take(4, at))
    return result;
  v.valueExponent = data[at];
  v.inputCount = readLe<uint16_t>(data + at + 2);
  if (v.valueExponent > kMaxValueExponent)
    return result;
  v.inputRecords = data + cursor.position();

  // Nodes: records inside the block, input lists inside E, inputs computed
  // before the nodes that read them.
  uint64_t running = 0;
  for (uint32_t i = 0; i < v.nodeCount; ++i) {
    if (!fits(v.nodeOffset(i), 8, size))
      return result;
    const uint32_t length = v.inputListLength(i) & 0x7FFFFFFFu;
    if (length > kMaxNodeInputs || running + length > d.inputListTotal)
      return result;
    for (uint32_t k = 0; k < length; ++k)
      if (v.inputListEntry(static_cast<uint32_t>(running + k)) >= i)
        return result;
    running += length;
  }
  for (uint32_t i = 0; i < v.outputCount; ++i) {
    const OutputEntry e = v.output(i);
    if (e.node >= v.nodeCount || e.valueType > MATTRA_INTEGER4)
      return result;
    if (i > 0 && v.output(i - 1).id > e.id)
      return result;
  }
  const uint64_t areaBytes = v.valueAreaBytes();
  if (!fits(d.defaultsOffset, d.defaultsSize, size) || d.defaultsSize > areaBytes - 64)
    return result;
  if (!fits(d.dataOffset, d.dataSize, size))
    return result;
  if (!walkInputRecords(v, nullptr))
    return result;
  result.status = MATTRA_OK;
  return result;
}

bool walkInputRecords(const BinaryView& v, uint32_t* recordOffsets) {
  uint64_t position = static_cast<uint64_t>(v.inputRecords - v.base);
  const uint64_t areaSlots = v.valueAreaBytes() / 4;
  for (uint32_t i = 0; i < v.inputCount; ++i) {
    if (!fits(position, 8, v.size))
      return false;
    InputRecord r{readLe<uint16_t>(v.base + position), readLe<uint16_t>(v.base + position + 2),
                  readLe<uint32_t>(v.base + position + 4)};
    const uint32_t words = valueWordCount(r.valueType());
    if (words == 0 || uint64_t(r.valueIndex) + words > areaSlots || r.valueIndex < 16)
      return false;
    const uint64_t nodes = r.everyNode() ? 0 : r.nodeCount();
    if (!fits(position, 8 + 4 * nodes, v.size))
      return false;
    for (uint64_t k = 0; k < nodes; ++k)
      if (readLe<uint32_t>(v.base + position + 8 + 4 * k) >= v.nodeCount)
        return false;
    if (recordOffsets)
      recordOffsets[i] = static_cast<uint32_t>(position);
    position += 8 + 4 * nodes;
  }
  return true;
}

int64_t findOutputIndex(const BinaryView& v, uint32_t id) {
  int64_t low = 0, high = int64_t(v.outputCount) - 1;
  while (low <= high) {
    const int64_t mid = (low + high) / 2;
    const uint32_t midId = readLe<uint32_t>(v.outputs + 12 * mid);
    if (midId == id)
      return mid;
    if (midId < id)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return -1;
}

}  // namespace mattra
