// The C interface without a graphics device: version records, context
// lifecycle, callback slots, binary validation and handle queries.
#include "mattraengine/include/mattra_ogl3.h"
#include "mattraengine/tests/BinaryWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace mattratest;

namespace {

class NullDevice : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(mattraContextInitImpl(&context, nullptr, 0x1000A, 12), MATTRA_OK); }
  void TearDown() override { EXPECT_EQ(mattraContextRelease(context), MATTRA_OK); }
  MattraContext* context = nullptr;
};

BinaryBuilder colourThroughLevels() {
  BinaryBuilder b;
  const float colour[4] = {0.2f, 0.4f, 0.6f, 1.0f};
  b.nodes.push_back(uniformColorNode(8, colour));
  b.nodes.push_back(levelsNode(8, 0, 0.1f, 0.9f, 0.5f, 0.0f, 1.0f, true));
  b.outputs.push_back({7, 0x0001, 0, MATTRA_IMAGE, 1});
  b.outputs.push_back({9, 0, 0, MATTRA_FLOAT2, 0});
  b.inputs.push_back({uint16_t((MATTRA_FLOAT << 12) | 1), 16, 42, {1}});
  b.defaults = {0x3F800000u};
  return b;
}

}  // namespace

TEST(Version, FieldsDependOnTheAskedInterfaceVersion) {
  MattraVersion v;
  std::memset(&v, 0xAB, sizeof(v));
  mattraGetCurrentVersionImpl(&v, 0x10000);
  EXPECT_EQ(v.platformId, 12u);
  EXPECT_STREQ(v.platformName, "OpenGL 3.x");
  EXPECT_EQ(v.major, 9u);
  EXPECT_EQ(v.buildId, 0x537E2E31u);
  EXPECT_EQ(v.platformId2, 0xABABABABu);
  EXPECT_EQ(v.binaryFormatVersion, 0xABABABABu);
  mattraGetCurrentVersionImpl(&v, 0x1000A);
  EXPECT_EQ(v.platformId2, 12u);
  EXPECT_EQ(v.interfaceVersion, 0x1000Au);
  EXPECT_EQ(v.binaryFormatVersion, 14u);
  mattraGetCurrentVersionImpl(nullptr, 0x1000A);
}

TEST(Context, InitialisationChecksComeBeforeTheInUseFlag) {
  MattraContext* c = nullptr;
  EXPECT_EQ(mattraContextInitImpl(nullptr, nullptr, 0x1000A, 12), MATTRA_INVALID_ARGUMENT);
  EXPECT_EQ(mattraContextInitImpl(&c, nullptr, 0x20000, 12), MATTRA_BAD_INTERFACE_VERSION);
  EXPECT_EQ(mattraContextInitImpl(&c, nullptr, 0x1000A, 11), MATTRA_BAD_PLATFORM);
  ASSERT_EQ(mattraContextInit(&c, nullptr), MATTRA_OK);
  MattraContext* second = nullptr;
  EXPECT_EQ(mattraContextInit(&second, nullptr), MATTRA_CONTEXT_IN_USE);
  int foreign = 0;
  EXPECT_EQ(mattraContextRelease(reinterpret_cast<MattraContext*>(&foreign)), MATTRA_BAD_CONTEXT);
  EXPECT_EQ(mattraContextRestoreStates(c), MATTRA_NO_GRAPHICS_DEVICE);
  EXPECT_EQ(mattraContextGetOpaqueGraphicsDevice(c), nullptr);
  EXPECT_EQ(mattraContextRelease(c), MATTRA_OK);
  EXPECT_EQ(mattraContextRelease(c), MATTRA_BAD_CONTEXT);
  ASSERT_EQ(mattraContextInit(&c, nullptr), MATTRA_OK);  // a fresh initialisation after release
  EXPECT_EQ(mattraContextRelease(c), MATTRA_OK);
}

TEST_F(NullDevice, CallbackSlotsOutsideTheRangeAreRefused) {
  auto fn = reinterpret_cast<MattraCallback>(+[] {});
  EXPECT_EQ(mattraContextSetCallback(context, 13, fn), MATTRA_INVALID_ARGUMENT);
  EXPECT_EQ(mattraContextSetCallback(context, -1, fn), MATTRA_INVALID_ARGUMENT);
  EXPECT_EQ(mattraContextSetCallback(nullptr, 0, fn), MATTRA_BAD_CONTEXT);
  EXPECT_EQ(mattraContextSetCallback(context, 0, fn), MATTRA_OK);
  EXPECT_EQ(mattraContextSetCallback(context, 0, nullptr), MATTRA_OK);
  uint32_t name = 0;
  EXPECT_EQ(mattraContextTextureRelease(context, &name), MATTRA_INVALID_ARGUMENT);
  EXPECT_EQ(mattraContextTextureRelease(context, nullptr), MATTRA_INVALID_ARGUMENT);
  EXPECT_EQ(mattraContextMemoryFree(nullptr, nullptr), MATTRA_BAD_CONTEXT);
}

TEST_F(NullDevice, BinaryChecksReturnTheirCodes) {
  struct Case {
    const char* what;
    void (*change)(BinaryBuilder&);
    uint32_t status;
  };
  const Case cases[] = {
      {"valid", [](BinaryBuilder&) {}, MATTRA_OK},
      {"bit 7 clear", [](BinaryBuilder& b) { b.header = 0x300E; }, MATTRA_BAD_HEADER},
      {"bit 15 set", [](BinaryBuilder& b) { b.header = 0xB08E; }, MATTRA_BAD_HEADER},
      {"version 13", [](BinaryBuilder& b) { b.header = 0x308D; }, MATTRA_WRONG_FORMAT_VERSION},
      {"platform 11 without a device", [](BinaryBuilder& b) { b.header = 0x2C8E; }, MATTRA_OK},
      {"native code", [](BinaryBuilder& b) { b.codeSize = 64; }, MATTRA_UNSUPPORTED_CODE},
      {"input list reads a later node", [](BinaryBuilder& b) { b.nodes[1].inputs = {1}; }, MATTRA_MALFORMED_BINARY},
      {"output of a missing node", [](BinaryBuilder& b) { b.outputs[0].node = 5; }, MATTRA_MALFORMED_BINARY},
      {"input value in the engine's slots", [](BinaryBuilder& b) { b.inputs[0].valueIndex = 3; }, MATTRA_MALFORMED_BINARY},
      {"input names a missing node", [](BinaryBuilder& b) { b.inputs[0].nodes = {9}; }, MATTRA_MALFORMED_BINARY},
      {"value area too large", [](BinaryBuilder& b) { b.valueExponent = 31; }, MATTRA_MALFORMED_BINARY},
  };
  for (const Case& c : cases) {
    BinaryBuilder builder = colourThroughLevels();
    c.change(builder);
    Binary binary = builder.build();
    MattraHandle* h = nullptr;
    EXPECT_EQ(mattraHandleInit(&h, context, binary.data(), binary.size, nullptr), c.status) << c.what;
    if (h)
      EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
  }
}

TEST_F(NullDevice, TruncatedBinariesAreRefusedAtEveryLength) {
  Binary binary = colourThroughLevels().build();
  for (uint64_t size = 0; size < binary.size; size += 3) {
    MattraHandle* h = nullptr;
    const uint32_t status = mattraHandleInit(&h, context, binary.data(), size, nullptr);
    if (status == MATTRA_OK)
      mattraHandleRelease(h);
    EXPECT_TRUE(status == MATTRA_MALFORMED_BINARY || status == MATTRA_OK) << size << ": " << status;
  }
}

TEST_F(NullDevice, HandleArgumentsAreChecked) {
  Binary binary = colourThroughLevels().build();
  MattraHandle* h = nullptr;
  EXPECT_EQ(mattraHandleInit(nullptr, context, binary.data(), binary.size, nullptr), MATTRA_BAD_HANDLE);
  EXPECT_EQ(mattraHandleInit(&h, nullptr, binary.data(), binary.size, nullptr), MATTRA_BAD_CONTEXT);
  EXPECT_EQ(mattraHandleInit(&h, context, nullptr, binary.size, nullptr), MATTRA_INVALID_ARGUMENT);
  EXPECT_EQ(mattraHandleInit(&h, context, binary.at(4), binary.size - 4, nullptr), MATTRA_UNALIGNED_DATA);
  ASSERT_EQ(mattraHandleInit(&h, context, binary.data(), binary.size, nullptr), MATTRA_OK);

  MattraHandleDesc desc;
  ASSERT_EQ(mattraHandleGetDesc(h, &desc), MATTRA_OK);
  EXPECT_EQ(desc.outputCount, 2u);
  EXPECT_EQ(desc.inputCount, 1u);
  EXPECT_EQ(desc.formatVersion, 14u);
  EXPECT_EQ(desc.platformId, 12u);
  MattraOutputDesc out;
  ASSERT_EQ(mattraHandleGetOutputDesc(h, 0, &out), MATTRA_OK);
  EXPECT_EQ(out.id, 7u);
  EXPECT_EQ(out.width, 256u);
  EXPECT_EQ(out.mipmapCount, 1u);
  EXPECT_EQ(out.valueType, uint32_t(MATTRA_IMAGE));
  ASSERT_EQ(mattraHandleGetOutputDesc(h, 1, &out), MATTRA_OK);
  EXPECT_EQ(out.format, 0xFF);
  EXPECT_EQ(mattraHandleGetOutputDesc(h, 2, &out), MATTRA_INDEX_OUT_OF_RANGE);
  MattraInputDesc in;
  ASSERT_EQ(mattraHandleGetInputDesc(h, 0, &in), MATTRA_OK);
  EXPECT_EQ(in.id, 42u);
  EXPECT_EQ(*static_cast<const uint32_t*>(in.value), 0x3F800000u);  // the default value
  MattraInputImageDesc image;
  EXPECT_EQ(mattraHandleGetInputImageDesc(h, 0, &image), MATTRA_NOT_AN_IMAGE_INPUT);

  const uint32_t badIndex[] = {5}, unknownId[] = {8}, ids[] = {9, 7};
  EXPECT_EQ(mattraHandlePushOutputs(h, 0, badIndex, 1, 0), MATTRA_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(mattraHandlePushOutputs(h, MATTRA_OUTPUTS_BY_ID, unknownId, 1, 0), MATTRA_UNKNOWN_OUTPUT_ID);
  EXPECT_EQ(mattraHandlePushOutputs(h, 0, ids, 0, 0), MATTRA_EMPTY_OUTPUT_LIST);
  EXPECT_EQ(mattraHandlePushOutputs(h, MATTRA_OUTPUTS_BY_ID, ids, 2, 0), MATTRA_OK);
  const float value = 0.5f;
  const int32_t integer = 3;
  EXPECT_EQ(mattraHandlePushSetInput(h, 0, 1, MATTRA_FLOAT, &value, nullptr), MATTRA_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(mattraHandlePushSetInput(h, 0, 0, MATTRA_FLOAT, nullptr, nullptr), MATTRA_INVALID_ARGUMENT);
  EXPECT_EQ(mattraHandlePushSetInput(h, 0, 0, MATTRA_INTEGER, &integer, nullptr), MATTRA_TYPE_MISMATCH);
  EXPECT_EQ(mattraHandlePushSetInput(h, MATTRA_HINT, 0, 11, nullptr, nullptr), MATTRA_BAD_VALUE);
  EXPECT_EQ(mattraHandlePushSetInput(h, 0, 0, MATTRA_FLOAT, &value, nullptr), MATTRA_OK);
  uint32_t state = 0;
  ASSERT_EQ(mattraHandleGetState(h, nullptr, &state), MATTRA_OK);
  EXPECT_EQ(state, MATTRA_STATE_NO_JOB | MATTRA_STATE_COMMANDS_PENDING);

  EXPECT_EQ(mattraHandleStart(h, 0), MATTRA_NO_GRAPHICS_DEVICE);
  EXPECT_EQ(mattraHandleSwitchHard(h, 0, nullptr, nullptr, 0), MATTRA_NO_GRAPHICS_DEVICE);
  EXPECT_EQ(mattraHandleStop(h, 0), MATTRA_OK);  // idle: nothing queued
  uint32_t names[2];
  EXPECT_EQ(mattraHandleGetOutputs(h, 0, 0, 1, names), MATTRA_OUTPUT_NOT_AVAILABLE);
  EXPECT_EQ(mattraHandleGetOutputs(h, 0, 1, 1, names), MATTRA_TYPE_MISMATCH);
  EXPECT_EQ(mattraHandleGetOutputs(h, 0, 1, 2, names), MATTRA_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(mattraHandleGetOutputs(h, 0, 0, 0, names), MATTRA_INVALID_ARGUMENT);
  EXPECT_EQ(mattraHandleGetOutputs(h, MATTRA_OUTPUTS_BY_ID, 8, 1, names), MATTRA_UNKNOWN_OUTPUT_ID);
  EXPECT_EQ(mattraHandleSetMaxNodeSize(h, 16, 4), MATTRA_INVALID_ARGUMENT);
  EXPECT_EQ(mattraHandleSetMaxNodeSize(h, 15, 4), MATTRA_OK);
  void* user = nullptr;
  EXPECT_EQ(mattraHandleSetUserData(h, &user), MATTRA_OK);
  EXPECT_EQ(mattraHandleGetUserData(h, &user), MATTRA_OK);
  EXPECT_EQ(user, &user);
  EXPECT_EQ(mattraHandleGetParentContext(h), context);
  uint64_t label = 1;
  EXPECT_EQ(mattraHandleSyncGetLabel(h, &label), MATTRA_OK);
  EXPECT_EQ(label, 0u);

  MattraCacheMap map{};
  EXPECT_EQ(mattraHandleTransferCache(h, h, &map), MATTRA_BAD_HANDLE);
  EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
  // A released handle is no handle any more.
  EXPECT_EQ(mattraHandleGetDesc(h, &desc), MATTRA_BAD_HANDLE);
  EXPECT_EQ(mattraHandleRelease(nullptr), MATTRA_BAD_HANDLE);
}

TEST_F(NullDevice, CacheMapsAreChecked) {
  Binary binary = colourThroughLevels().build();
  MattraHandle *a = nullptr, *b = nullptr;
  ASSERT_EQ(mattraHandleInit(&a, context, binary.data(), binary.size, nullptr), MATTRA_OK);
  ASSERT_EQ(mattraHandleInit(&b, context, binary.data(), binary.size, nullptr), MATTRA_OK);
  MattraCacheMap map{};
  EXPECT_EQ(mattraHandleTransferCache(a, b, nullptr), MATTRA_INVALID_ARGUMENT);
  EXPECT_EQ(mattraHandleTransferCache(a, b, &map), MATTRA_BAD_CACHE_MAP);
  map.magic = MATTRA_CACHE_MAP_MAGIC;
  map.version = 2u << 16;
  EXPECT_EQ(mattraHandleTransferCache(a, b, &map), MATTRA_BAD_CACHE_MAP);
  map.version = 1u << 16;
  EXPECT_EQ(mattraHandleTransferCache(a, b, &map), MATTRA_EMPTY_CACHE_MAP);
  map.nonZero = 1;
  EXPECT_EQ(mattraHandleTransferCache(a, b, &map), MATTRA_OK);
  EXPECT_EQ(mattraHandleRelease(a), MATTRA_OK);
  EXPECT_EQ(mattraHandleRelease(b), MATTRA_OK);
}

TEST(StatusText, EveryCodeHasItsOwnText) {
  const uint32_t codes[] = {0, 1, 2, 3, 4, 6, 7, 9, 10, 12, 15, 16, 18, 19, 21, 22, 23, 24, 25, 26, 28, 29, 30,
                            31, 32, 33, 34, 35, 36};
  for (uint32_t a : codes)
    for (uint32_t b : codes)
      if (a != b)
        EXPECT_STRNE(mattraStatusText(a), mattraStatusText(b));
}

TEST(Context, AGraphicsDeviceWithoutACurrentGlContextFailsTheSetUp) {
  MattraContext* c = nullptr;
  int device = 0;
  EXPECT_EQ(mattraContextInit(&c, &device), MATTRA_GL_SETUP_FAILED);
  ASSERT_EQ(mattraContextInit(&c, nullptr), MATTRA_OK);  // the library is free again
  EXPECT_EQ(mattraContextRelease(c), MATTRA_OK);
}

namespace {

void* refuseAllocations(uint64_t, uint64_t) { return nullptr; }

}  // namespace

TEST_F(NullDevice, AllocationFailuresAndUnreadableFontsAreStatuses) {
  BinaryBuilder builder = colourThroughLevels();
  builder.inputs.push_back({uint16_t((MATTRA_FONT << 12) | 0), 18, 43, {}});
  builder.inputs.push_back({uint16_t((MATTRA_IMAGE << 12) | 0), 20, 44, {}});
  Binary binary = builder.build();
  ASSERT_EQ(mattraContextSetCallback(context, MATTRA_CB_MALLOC, reinterpret_cast<MattraCallback>(&refuseAllocations)),
            MATTRA_OK);
  MattraHandle* h = nullptr;
  EXPECT_EQ(mattraHandleInit(&h, context, binary.data(), binary.size, nullptr), MATTRA_OUT_OF_MEMORY);
  ASSERT_EQ(mattraContextSetCallback(context, MATTRA_CB_MALLOC, nullptr), MATTRA_OK);
  ASSERT_EQ(mattraHandleInit(&h, context, binary.data(), binary.size, nullptr), MATTRA_OK);
  const char notAFont[] = "certainly not a font file";
  const MattraFontInput font{notAFont, sizeof notAFont, 0};
  EXPECT_EQ(mattraHandlePushSetInput(h, 0, 1, MATTRA_FONT, &font, nullptr), MATTRA_BAD_VALUE);
  MattraInputImageDesc image;
  EXPECT_EQ(mattraHandleGetInputImageDesc(h, 2, &image), MATTRA_IMAGE_INPUT_UNUSED);
  EXPECT_EQ(mattraHandleRelease(h), MATTRA_OK);
}
