/* mattra_ogl3: the OpenGL 3 material engine.
 *
 * A host loads the library, creates the single engine context, builds handles on
 * compiled material binaries, queues outputs and input values, and takes the
 * computed outputs back as GL textures or numbers. Every function returns a
 * 32-bit status code (0 on success) unless stated otherwise; no function throws.
 * Records are little-endian with the fixed offsets noted beside their fields. */
#ifndef MATTRA_OGL3_H
#define MATTRA_OGL3_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define MATTRA_API __attribute__((visibility("default")))
#else
#define MATTRA_API
#endif

typedef struct MattraContext_ MattraContext;
typedef struct MattraHandle_ MattraHandle;

/* Status codes: one meaning each, everywhere. mattraStatusText names them. */
enum MattraStatus {
  MATTRA_OK = 0,
  MATTRA_INDEX_OUT_OF_RANGE = 1,
  MATTRA_BAD_HEADER = 2,
  MATTRA_WRONG_PLATFORM = 3,
  MATTRA_WRONG_FORMAT_VERSION = 4,
  MATTRA_UNALIGNED_DATA = 6,
  MATTRA_BAD_CONTEXT = 7,
  MATTRA_BAD_HANDLE = 9,
  MATTRA_HANDLE_COMPUTING = 10,
  MATTRA_TYPE_MISMATCH = 12,
  MATTRA_CONTEXT_IN_USE = 15,
  MATTRA_INVALID_ARGUMENT = 16,
  MATTRA_OUTPUT_NOT_AVAILABLE = 18,
  MATTRA_GL_SETUP_FAILED = 19,
  MATTRA_ALREADY_WAITING = 21,
  MATTRA_EMPTY_OUTPUT_LIST = 22,
  MATTRA_UNKNOWN_OUTPUT_ID = 23,
  MATTRA_NO_GRAPHICS_DEVICE = 24,
  MATTRA_NOT_AN_IMAGE_INPUT = 25,
  MATTRA_IMAGE_INPUT_UNUSED = 26,
  MATTRA_BAD_CACHE_MAP = 28,
  MATTRA_EMPTY_CACHE_MAP = 29,
  MATTRA_BAD_INTERFACE_VERSION = 30,
  MATTRA_BAD_PLATFORM = 31,
  MATTRA_WRONG_ARCHITECTURE = 32,
  MATTRA_UNSUPPORTED_CODE = 33,
  MATTRA_BAD_VALUE = 34,
  /* The binary's tables do not fit inside the block it was given in. */
  MATTRA_MALFORMED_BINARY = 35,
  /* An allocation of the engine failed. */
  MATTRA_OUT_OF_MEMORY = 36
};

/* Value types of inputs and outputs. */
enum MattraValueType {
  MATTRA_FLOAT = 0,
  MATTRA_FLOAT2 = 1,
  MATTRA_FLOAT3 = 2,
  MATTRA_FLOAT4 = 3,
  MATTRA_INTEGER = 4,
  MATTRA_IMAGE = 5,
  MATTRA_STRING = 6,
  MATTRA_FONT = 7,
  MATTRA_INTEGER2 = 8,
  MATTRA_INTEGER3 = 9,
  MATTRA_INTEGER4 = 10
};

/* Public pixel format byte: 0x0C set = one channel, clear = RGBA; depth part
 * 0x00 8-bit, 0x10 16-bit, 0x50 half float, 0x40 float. */
typedef uint8_t MattraPixelFormat;

#define MATTRA_PLATFORM_ID 12
#define MATTRA_INTERFACE_VERSION 0x1000A
#define MATTRA_BINARY_FORMAT_VERSION 14

typedef struct MattraVersion {
  uint32_t platformId;          /* 0 */
  uint32_t reserved0;           /* 4 */
  const char* platformName;     /* 8 */
  uint32_t major;               /* 16 */
  uint32_t minor;               /* 20 */
  uint32_t patch;               /* 24 */
  uint32_t reserved1;           /* 28 */
  const char* label;            /* 32 */
  const char* buildDate;        /* 40 */
  uint32_t buildId;             /* 48 */
  uint32_t platformId2;         /* 52 */
  uint32_t interfaceVersion;    /* 56 */
  uint32_t binaryFormatVersion; /* 60 */
} MattraVersion;

typedef struct MattraHardResources {
  uint8_t graphicsState;     /* 0: 1 holds the computation */
  uint8_t reserved0[3];      /* 1 */
  uint8_t coreState[32];     /* 4: 1 excludes the core from the workers */
  uint8_t reserved1[36];     /* 36 */
  uint64_t hostMemoryBudget; /* 72: bytes, 0 unlimited */
  uint64_t videoMemoryBudget; /* 80: bytes, 0 unlimited */
  uint8_t reserved2[24];     /* 88 */
} MattraHardResources;

typedef struct MattraHandleDesc {
  uint32_t outputCount;   /* 0 */
  uint32_t inputCount;    /* 4 */
  uint16_t formatVersion; /* 8 */
  uint8_t platformId;     /* 10 */
  uint8_t reserved;       /* 11: left as it was */
} MattraHandleDesc;

typedef struct MattraOutputDesc {
  uint32_t id;          /* 0 */
  uint32_t width;       /* 4 */
  uint32_t height;      /* 8 */
  uint8_t format;       /* 12 */
  uint8_t mipmapCount;  /* 13 */
  uint8_t reserved[2];  /* 14 */
  uint32_t resultState; /* 16: 0 not computed, 1 computed, 2 taken */
  uint32_t valueType;   /* 20: interface version 0x10008 and later */
} MattraOutputDesc;

typedef struct MattraInputDesc {
  uint32_t id;        /* 0 */
  uint32_t valueType; /* 4 */
  const void* value;  /* 8: the current value inside the handle */
} MattraInputDesc;

typedef struct MattraInputImageDesc {
  uint8_t reserved0[16]; /* 0 */
  uint32_t width;        /* 16 */
  uint32_t height;       /* 20 */
  uint8_t format;        /* 24 */
  uint8_t levelCount;    /* 25 */
  uint8_t reserved1[2];  /* 26 */
} MattraInputImageDesc;

typedef struct MattraTextureOutput {
  uint32_t textureName;    /* 0 */
  uint16_t width;          /* 4 */
  uint16_t height;         /* 6 */
  uint32_t internalFormat; /* 8 */
  uint8_t mipmapCount;     /* 12 */
  uint8_t reserved[3];     /* 13 */
} MattraTextureOutput;

typedef struct MattraFontInput {
  const void* data;    /* 0 */
  uint32_t byteLength; /* 8 */
  uint32_t faceIndex;  /* 12 */
} MattraFontInput;

typedef struct MattraCacheMap {
  uint32_t magic;          /* 0: "PAMC" */
  uint32_t version;        /* 4: major in the high 16 bits */
  uint32_t nonZero;        /* 8 */
  uint32_t reserved;       /* 12 */
  uint32_t nodePairCount;  /* 16 */
  uint32_t valuePairCount; /* 20 */
  uint32_t invalidationCount; /* 24 */
  uint32_t checkBytes;     /* 28 */
  uint32_t setBytes;       /* 32 */
  /* 36: node pairs, value pairs, invalidations, check section, set section */
} MattraCacheMap;

#define MATTRA_CACHE_MAP_MAGIC 0x434D4150u

/* Host callback slots. */
enum MattraCallbackSlot {
  MATTRA_CB_PROGRESS = 0,
  MATTRA_CB_UNUSED1 = 1,
  MATTRA_CB_OUTPUT_COMPUTED = 2,
  MATTRA_CB_BUDGET_EXCEEDED = 3,
  MATTRA_CB_JOB_ENDED = 4,
  MATTRA_CB_MALLOC = 5,
  MATTRA_CB_FREE = 6,
  MATTRA_CB_UNUSED7 = 7,
  MATTRA_CB_UNUSED8 = 8,
  MATTRA_CB_IMAGE_INPUT_BEGIN = 9,
  MATTRA_CB_IMAGE_INPUT_END = 10,
  MATTRA_CB_CACHE_EVICT = 11,
  MATTRA_CB_NODE_RENDER = 12,
  MATTRA_CB_COUNT = 13
};

typedef void (*MattraCallback)(void);
typedef void (*MattraProgressFn)(MattraHandle*, uint32_t done, uint32_t total);
typedef void (*MattraOutputComputedFn)(MattraHandle*, uint32_t outputIndex, uint64_t userData);
typedef void (*MattraBudgetExceededFn)(MattraHandle*, uint32_t kind);
typedef void (*MattraJobEndedFn)(MattraHandle*, uint64_t userData);
typedef void* (*MattraMallocFn)(uint64_t size, uint64_t alignment);
typedef void (*MattraFreeFn)(void*);
typedef void (*MattraImageInputBeginFn)(MattraHandle*, void* inputUser, uint32_t inputIndex,
                                        void** image, void* imageDesc);
typedef void (*MattraImageInputEndFn)(MattraHandle*, void* inputUser, uint32_t inputIndex,
                                      void* image);
typedef void (*MattraCacheEvictFn)(MattraHandle*, uint32_t operation, uint32_t node, void* data,
                                   uint64_t size);
typedef void (*MattraNodeRenderFn)(MattraHandle*, uint64_t userData, uint32_t after,
                                   uint32_t node);

/* Flags */
#define MATTRA_OUTPUTS_BY_ID 0x2u
#define MATTRA_HINT 0x800u
#define MATTRA_KEEP_LIST 0x1000u
#define MATTRA_GET_NUMERIC 0x10u
#define MATTRA_START_ASYNC 0x1u
#define MATTRA_START_PERSISTENT 0x2u

/* State bits of mattraHandleGetState */
#define MATTRA_STATE_RUNNING 0x01u
#define MATTRA_STATE_OWN_THREAD 0x02u
#define MATTRA_STATE_PERSISTENT 0x04u
#define MATTRA_STATE_NO_JOB 0x08u
#define MATTRA_STATE_HELD 0x10u
#define MATTRA_STATE_COMMANDS_PENDING 0x20u

MATTRA_API void mattraGetCurrentVersion(MattraVersion* version);
MATTRA_API void mattraGetCurrentVersionImpl(MattraVersion* version, uint32_t askedInterfaceVersion);

MATTRA_API uint32_t mattraContextInit(MattraContext** context, void* graphicsDevice);
MATTRA_API uint32_t mattraContextInitImpl(MattraContext** context, void* graphicsDevice,
                                          uint32_t interfaceVersion, int32_t platformId);
MATTRA_API uint32_t mattraContextSetCallback(MattraContext* context, int32_t slot, MattraCallback fn);
MATTRA_API uint32_t mattraContextMemoryFree(MattraContext* context, void* memory);
MATTRA_API uint32_t mattraContextTextureRelease(MattraContext* context, uint32_t* textureName);
MATTRA_API uint32_t mattraContextRestoreStates(MattraContext* context);
MATTRA_API void* mattraContextGetOpaqueGraphicsDevice(MattraContext* context);
MATTRA_API void mattraContextJoinChildrenThread(MattraContext* context);
MATTRA_API uint32_t mattraContextRelease(MattraContext* context);

MATTRA_API uint32_t mattraHandleInit(MattraHandle** handle, MattraContext* context, const void* binary,
                                     uint64_t byteSize, const MattraHardResources* resources);
MATTRA_API uint32_t mattraHandlePushOutputs(MattraHandle* handle, uint32_t flags, const uint32_t* list,
                                            uint32_t count, uint64_t userData);
MATTRA_API uint32_t mattraHandlePushSetInput(MattraHandle* handle, uint32_t flags, uint32_t inputIndex,
                                             uint32_t valueType, const void* value, void* user);
MATTRA_API uint32_t mattraHandleStart(MattraHandle* handle, uint32_t flags);
MATTRA_API uint32_t mattraHandleFlush(MattraHandle* handle);
MATTRA_API uint32_t mattraHandleStop(MattraHandle* handle, uint32_t mode);
MATTRA_API uint32_t mattraHandleSyncSetLabel(MattraHandle* handle, uint64_t label);
MATTRA_API uint32_t mattraHandleSyncGetLabel(MattraHandle* handle, uint64_t* label);
MATTRA_API uint32_t mattraHandleSwitchHard(MattraHandle* handle, uint32_t mode,
                                           const MattraHardResources* now,
                                           const MattraHardResources* later, uint32_t delayMicroseconds);
MATTRA_API uint32_t mattraHandleGetState(MattraHandle* handle, uint64_t* jobUserData, uint32_t* state);
MATTRA_API uint32_t mattraHandleGetOutputs(MattraHandle* handle, uint32_t flags, uint32_t firstOrId,
                                           uint32_t count, void* results);
MATTRA_API uint32_t mattraHandleGetDesc(MattraHandle* handle, MattraHandleDesc* desc);
MATTRA_API uint32_t mattraHandleGetOutputDesc(MattraHandle* handle, uint32_t index, MattraOutputDesc* desc);
MATTRA_API uint32_t mattraHandleGetInputDesc(MattraHandle* handle, uint32_t index, MattraInputDesc* desc);
MATTRA_API uint32_t mattraHandleGetInputImageDesc(MattraHandle* handle, uint32_t index,
                                                  MattraInputImageDesc* desc);
MATTRA_API uint32_t mattraHandleTransferCache(MattraHandle* destination, MattraHandle* source,
                                              const MattraCacheMap* map);
MATTRA_API uint32_t mattraHandleSetMaxNodeSize(MattraHandle* handle, uint32_t maxLog2Width,
                                               uint32_t maxLog2Height);
MATTRA_API uint32_t mattraHandleSetUserData(MattraHandle* handle, void* user);
MATTRA_API uint32_t mattraHandleGetUserData(MattraHandle* handle, void** user);
MATTRA_API MattraContext* mattraHandleGetParentContext(MattraHandle* handle);
MATTRA_API uint32_t mattraHandleRelease(MattraHandle* handle);

/* Not part of the host's table: a short English text for a status code. */
MATTRA_API const char* mattraStatusText(uint32_t status);

#ifdef __cplusplus
}
#endif

#endif
