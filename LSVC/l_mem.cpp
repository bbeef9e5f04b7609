#include "LSVC/l_mem.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>

#include "LSVC/l_clock.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"

namespace {

struct MAP_INFO {
  MAP_PARAM MapParam{};  // MParamBlockMax 0 = not in use
  std::unique_ptr<BLOCK_CTRL_INFO[]> MapCtrlArray;
  U8 *MapBlockArray = nullptr;
  U32 available = 0;
  U32 firstFree = 0;                // no free block below this index: the search starts here
  std::atomic<bool> bInUse{false};  // set once every field above is in place
  std::mutex MapMutex;
  std::condition_variable MapCond;  // waits measure on the monotonic clock
};

// Never destroyed: task threads may still allocate while the process ends
// (tests return from main with their tasks running).
std::array<MAP_INFO, dnmaps> &s_maps = *new std::array<MAP_INFO, dnmaps>();
std::mutex s_createMutex;  // claims a map slot

MAP_INFO *mapInfo(MAP map) {
  if (map < 1 || map > dnmaps) return nullptr;
  MAP_INFO *info = &s_maps[map - 1];
  // Published once, never changed after: no lock on the allocation path.
  return info->bInUse.load(std::memory_order_acquire) ? info : nullptr;
}

// Takes the lowest free block; caller holds MapMutex.
void *takeBlock(MAP_INFO *info) {
  if (info->available == 0) return nullptr;
  for (U32 i = info->firstFree; i < info->MapParam.MParamBlockMax; ++i) {
    if (info->MapCtrlArray[i].BlockOwner == 0) {
      info->MapCtrlArray[i].BlockOwner = L_TASK_GetID(0);
      --info->available;
      info->firstFree = i + 1;
      return info->MapBlockArray + static_cast<size_t>(i) * info->MapParam.MParamBlockSize;
    }
  }
  return nullptr;
}

// A deadline of the runtime clock as one of the monotonic clock the steady
// clock reads on Linux.
// The steady clock is the monotonic clock; the wake-up for a deadline of unit time.
std::chrono::steady_clock::time_point steadyWake(const struct timespec &deadline) {
  struct timespec ts;
  L_CLOCK_vWakeRaw(&deadline, &ts);
  return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
}

// deadline null: no limit.
void *allocateUntil(MAP map, const struct timespec *deadline) {
  MAP_INFO *info = mapInfo(map);
  if (info == nullptr) return nullptr;
  std::unique_lock<std::mutex> lock(info->MapMutex);
  for (;;) {
    if (void *block = takeBlock(info)) return block;
    if (deadline == nullptr) {
      info->MapCond.wait(lock);
    } else if (info->MapCond.wait_until(lock, steadyWake(*deadline)) == std::cv_status::timeout &&
               L_CLOCK_bPassed(deadline)) {
      return takeBlock(info);
    }
  }
}

}  // namespace

MAP L_MEM_Create(void *body, U32 blockSize, U32 blockCount) {
  if (body == nullptr || blockSize == 0 || blockCount == 0) return -lsMAP_INVALID;
  std::lock_guard<std::mutex> lock(s_createMutex);
  for (int i = 0; i < dnmaps; ++i) {
    MAP_INFO &info = s_maps[i];
    if (info.bInUse.load()) continue;
    info.MapCtrlArray.reset(new (std::nothrow) BLOCK_CTRL_INFO[blockCount]());
    if (!info.MapCtrlArray) return -lsMAP_NO_MEMORY;
    info.MapBlockArray = static_cast<U8 *>(body);
    info.available = blockCount;
    info.firstFree = 0;
    info.MapParam.MParamBlockSize = blockSize;
    info.MapParam.MParamBlockMax = blockCount;
    info.bInUse.store(true, std::memory_order_release);
    return i + 1;
  }
  return -lsMAP_NONE_AVAIL;
}

void *L_MEM_Allocate(MAP map) {
  MAP_INFO *info = mapInfo(map);
  if (info == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(info->MapMutex);
  return takeBlock(info);
}

void *L_MEM_AllocateWait(MAP map) { return allocateUntil(map, nullptr); }

void *L_MEM_AllocateWaitTicks(MAP map, S32 sTicks) {
  struct timespec ts;
  L_CLOCK_PrepTimeoutTicks(&ts, sTicks);
  return allocateUntil(map, &ts);
}

void *L_MEM_AllocateWaitSeconds(MAP map, S32 sSeconds) {
  struct timespec ts;
  L_CLOCK_PrepTimeoutSeconds(&ts, sSeconds);
  return allocateUntil(map, &ts);
}

S32 L_MEM_Free(MAP map, void *block) {
  MAP_INFO *info = mapInfo(map);
  if (info == nullptr) return -lsMAP_INVALID;
  const U32 size = info->MapParam.MParamBlockSize;
  const uintptr_t body = reinterpret_cast<uintptr_t>(info->MapBlockArray);
  const uintptr_t addr = reinterpret_cast<uintptr_t>(block);
  const uintptr_t end = body + static_cast<uintptr_t>(size) * info->MapParam.MParamBlockMax;
  if (addr < body || addr >= end || (addr - body) % size != 0) return -lsMAP_CROSSED;
  const size_t index = (addr - body) / size;
  {
    std::lock_guard<std::mutex> lock(info->MapMutex);
    // A block freed twice would be handed out twice; refuse it like a foreign address.
    if (info->MapCtrlArray[index].BlockOwner == 0) return -lsMAP_CROSSED;
    info->MapCtrlArray[index].BlockOwner = 0;
    ++info->available;
    if (index < info->firstFree) info->firstFree = static_cast<U32>(index);
  }
  info->MapCond.notify_one();
  L_CLOCK_vNoteWake();
  return 0;
}

S32 L_MEM_GetBlockSize(MAP map) {
  MAP_INFO *info = mapInfo(map);
  if (info == nullptr) return -lsMAP_INVALID;
  return static_cast<S32>(info->MapParam.MParamBlockSize);
}

void L_MEM_Debug() {
  int used = 0;
  for (int m = 1; m <= dnmaps; ++m) used += mapInfo(m) != nullptr ? 1 : 0;
  log_me("memory block information (%d static %d dynamic)", nmaps, used);
  for (int m = 1; m <= dnmaps; ++m) {
    MAP_INFO *info = mapInfo(m);
    if (info == nullptr) continue;
    // The lock word: 1 while some thread holds the map (it may be the stuck one).
    bool locked = !info->MapMutex.try_lock();
    if (!locked) info->MapMutex.unlock();
    log_me("  %02d %s: available %u size %u max %u mutex.lock %d", m, get_memory_name(m), info->available,
           info->MapParam.MParamBlockSize, info->MapParam.MParamBlockMax, locked ? 1 : 0);
    for (U32 i = 0; i < info->MapParam.MParamBlockMax; ++i) {
      TASK owner = info->MapCtrlArray[i].BlockOwner;
      if (owner != 0) log_me("    blk #%u owned by task #%d (%s)", i, owner, get_task_name(owner));
    }
  }
}
