// A loaded compiled material and its computation: everything lives in one
// allocation laid out at creation, so that computing never allocates for
// bookkeeping.
#pragma once

#include "mattraengine/core/Binary.h"
#include "mattraengine/core/Semaphore.h"
#include "mattraengine/include/mattra_ogl3.h"
#include "mattraengine/text/FontCache.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <pthread.h>

struct MattraContext_;

namespace mattra {

struct RenderJob;

enum NodeFlag : uint16_t {
  NodeInputCountMask = 0x1FFF,
  NodeInUse = 0x2000,
  NodeHostHeld = 0x4000,
};

struct NodeSlot {
  void* result;  // TextureRef, or HostHeldResult while NodeHostHeld is set
  uint32_t numeric[4];
  uint32_t* dependents;
  uint32_t inputListStart;  // index of the node's first entry in the input lists
  uint16_t dependentsCount;
  uint16_t flags;
  int32_t overrideIndex;
  uint64_t recomputeCost;
  uint16_t sizeClass;
  uint16_t evictionMark;

  uint32_t inputCount() const { return flags & NodeInputCountMask; }
};

struct OutputSlot {
  MattraTextureOutput texture;
  uint32_t numeric[4];
  uint8_t state;  // 0 none, 1 computed and not taken, 2 taken
};

// What the node decoders read and write: the material's data block, its value
// area and the size limits of this handle.
struct CodeContext {
  const uint8_t* dataBlock;
  uint32_t dataSize;
  uint32_t codeWord;
  uint32_t* valueArea;
  uint64_t valueAreaBytes;
  uint32_t seed;
  float result[16];
  uint8_t maxLog2Width;
  uint8_t maxLog2Height;
};

enum CommandType : uint32_t {
  CommandPushOutputs = 0,
  CommandSetInput = 1,
  CommandFlush = 2,
  CommandStop = 3,
  CommandSwitchHard = 4,
  CommandSyncLabel = 5,
};

struct HandleCommand {
  uint32_t type;
  union {
    struct {
      uint32_t flags;
      const uint32_t* hostList;
      uint64_t count;
      uint64_t userData;
      void* jobMemory;  // the copied list, also the memory of the future job
    } push;
    struct {
      uint32_t flags;
      uint32_t input;
      uint32_t value[4];
      uint64_t wordCount;
      uint64_t user;
    } set;
    struct {
      uint32_t mode;
    } stop;
    struct {
      uint32_t mode;
      MattraHardResources now;
      MattraHardResources later;
      uint32_t delay;
      uint64_t stamp;
    } hard;
    struct {
      uint64_t label;
    } sync;
  };
  HandleCommand* next;
  uint32_t fromRing;
};

constexpr uint32_t kCommandRingSize = 32;

struct CommandList {
  HandleCommand* head = nullptr;
  HandleCommand* tail = nullptr;
  HandleCommand ring[kCommandRingSize];
  uint32_t cursor = 0;
  uint32_t ringInUse = 0;
};

enum RunFlag : uint32_t {
  RunRunning = 0x01,
  RunOwnThread = 0x02,
  RunHeld = 0x04,
  RunPersistent = 0x08,
  RunWaitingForCommands = 0x10,
  RunEvicting = 0x20,
};

enum WaitReason : uint32_t {
  WaitNone = 0,
  WaitSwitch = 1,
  WaitDelayedSwitch = 2,
  WaitStop = 3,
};

struct BudgetRecord {
  uint64_t budget[2];  // 0 host memory, 1 video memory
  uint64_t use[2];
};

struct Handle {
  void* user = nullptr;
  MattraContext_* context = nullptr;
  BinaryView view;
  CodeContext committed{};
  CodeContext working{};
  CodeContext* workerContexts = nullptr;
  uint32_t* inputRecordOffsets = nullptr;
  NodeSlot* nodes = nullptr;
  uint32_t nodeCount = 0;
  uint32_t prunableCount = 0;
  OutputSlot* outputs = nullptr;
  uint32_t outputCount = 0;
  std::mutex resultMutex;
  void** inputUser = nullptr;
  RenderJob* jobs = nullptr;
  FontCache fonts;

  uint32_t runFlags = 0;
  CommandList commands;
  std::mutex commandMutex;
  pthread_t thread{};
  bool hasThread = false;
  LockedSemaphore acknowledge;
  uint32_t waitReason = WaitNone;
  LockedSemaphore wake;
  std::atomic<uint64_t> syncLabel{0};

  BudgetRecord budget{};
  MattraHardResources initial{};
  float delaySeconds = 0;
  uint64_t switchStamp = 0;
  MattraHardResources delayed{};
  bool delayedWaits = false;
  bool resourcesApplied = true;
  MattraHardResources current{};
  bool hintValuesCopied = false;

  NodeSlot** evictionScratch = nullptr;
  uint32_t* workStack = nullptr;  // N entries for the marking walks
  Handle* next = nullptr;
  Handle** previousLink = nullptr;

  InputRecord inputRecord(uint32_t i) const {
    const uint8_t* p = view.base + inputRecordOffsets[i];
    return InputRecord{readLe<uint16_t>(p), readLe<uint16_t>(p + 2), readLe<uint32_t>(p + 4)};
  }
  uint32_t inputRecordNode(uint32_t i, uint32_t k) const {
    return readLe<uint32_t>(view.base + inputRecordOffsets[i] + 8 + 4 * uint64_t(k));
  }
  uint32_t nodeInput(uint32_t node, uint32_t k) const {
    return view.inputListEntry(nodes[node].inputListStart + k);
  }
};

Handle* toHandle(MattraHandle* handle);
MattraHandle* toPublic(Handle* handle);

uint32_t createHandle(MattraContext_* context, const uint8_t* data, uint64_t size,
                      const MattraHardResources* resources, Handle** out);
void destroyHandle(Handle* handle);

}  // namespace mattra
