#include "runtime/h_memory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mem.h"
#include "LSVC/l_utils.h"
#include "runtime/u_reset.h"
#include "runtime/u_store.h"

namespace {

// The header occupies a whole alignment unit so that the pointer after it is
// 16-byte aligned; its map number sits in the last 4 bytes, just before the pointer.
constexpr U32 kHeader = H_MEMORY_ALIGN;

struct PartitionRow {
  U32 usable;
  U32 count;
};
// The unit's table, read for 8-byte pointers. The second row's blocks are
// widened from 168 to 240 usable bytes: the small records it was sized for
// (menu items of 232 bytes and menu messages of 216 among them) grew past 168
// with the pointers and would otherwise crowd the 1 KB row. Measured over the
// 118 whole-unit tests (169 unit runs), the most blocks in use at once were
// 772 of 44 bytes, 2,374 of 240, 67 of 1 KB, 79 of 4 KB, 72 of 8,796 bytes,
// 6 of 16 KB, 10 of 64 KB and 4 of the largest. The second row holds 3,200,
// a third above its peak; the 1 KB row is back at the unit's 80 (13 above
// its peak, and a burst beyond falls to the 4 KB row, 400 blocks spare); the
// others keep the unit's counts.
constexpr PartitionRow kRows[] = {{44, 2700},  {240, 3200}, {1024, 80}, {4096, 500},
                                  {8796, 250}, {16384, 15}, {65536, 10}, {H_MEMORY_LARGEST, 8}};
constexpr int kPartitions = sizeof kRows / sizeof kRows[0];

constexpr U32 blockBytes(U32 usable) {
  return (usable + kHeader + H_MEMORY_ALIGN - 1) / H_MEMORY_ALIGN * H_MEMORY_ALIGN;
}

constexpr size_t areaBytes() {
  size_t total = 0;
  for (const PartitionRow &row : kRows) total += static_cast<size_t>(blockBytes(row.usable)) * row.count;
  return total;
}

using PARTITION_AREA = U8[areaBytes()];
// The blocks' records hold pointers, lent in any order: once the area is
// mapped (at the first request) the leak checker scans all of it. A process
// that never asks for a block neither maps its 13 MB nor has them scanned.
U_STORE_SCANNED_PART s_scannedArea;
MAP_CONFIG s_partitionConfig[kPartitions];
MAP_LIST s_partitions[kPartitions];  // ascending usable size
U32 s_counts[kPartitions];           // blocks of each row of s_partitions
int s_nPartitions = 0;
std::once_flag s_setup;

void setup() {
  std::call_once(s_setup, [] {
    U8 *body = *U_STORE_pMap<PARTITION_AREA>("the memory partitions");
    s_scannedArea.vSet(body, areaBytes());
    for (int i = 0; i < kPartitions; ++i) {
      s_partitionConfig[i] = {body, blockBytes(kRows[i].usable), kRows[i].count};
      body += static_cast<size_t>(s_partitionConfig[i].partition_size) * s_partitionConfig[i].partition_count;
    }
    for (int i = 0; i < kPartitions; ++i) {
      const MAP_CONFIG &cfg = s_partitionConfig[i];
      if (cfg.partition_size == 0 || cfg.partition_count == 0) continue;
      MAP map = L_MEM_Create(cfg.partition_body, cfg.partition_size, cfg.partition_count);
      if (map <= 0) {
        log_me("partition %d not created: %d", i + 1, map);
        continue;
      }
      s_counts[s_nPartitions] = kRows[i].count;
      s_partitions[s_nPartitions++] = {kRows[i].usable, map};
    }
    // Ascending usable size (insertion sort: eight rows at most).
    for (int i = 1; i < s_nPartitions; ++i) {
      MAP_LIST row = s_partitions[i];
      U32 count = s_counts[i];
      int j = i;
      for (; j > 0 && s_partitions[j - 1].partition_size > row.partition_size; --j) {
        s_partitions[j] = s_partitions[j - 1];
        s_counts[j] = s_counts[j - 1];
      }
      s_partitions[j] = row;
      s_counts[j] = count;
    }
  });
}

// Blocks in use in each row of s_partitions and the most ever in use at once:
// the figures the rows are sized by. Atomics rather than the maps' locks, so
// that counting adds no lock to the allocation path; a count may run a block
// ahead or behind while another task is between taking and counting.
struct RowUse {
  std::atomic<U32> inUse{0};
  std::atomic<U32> peak{0};
};
RowUse s_use[kPartitions];

void countTaken(int i) {
  const U32 now = s_use[i].inUse.fetch_add(1, std::memory_order_relaxed) + 1;
  U32 peak = s_use[i].peak.load(std::memory_order_relaxed);
  while (now > peak && !s_use[i].peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

// Index into s_partitions of the smallest fit; -1 when none.
// A waiting request looks at every fitting partition this often, and says so
// in the log once it has waited this long.
constexpr U32 kRetryMs = 5;
constexpr U32 kLongWaitMs = 2000;

int smallestFit(U64 u64Size) {
  setup();
  for (int i = 0; i < s_nPartitions; ++i) {
    if (s_partitions[i].partition_size >= u64Size) return i;
  }
  return -1;
}

int indexOfMap(MAP map) {
  setup();
  for (int i = 0; i < s_nPartitions; ++i) {
    if (s_partitions[i].map == map) return i;
  }
  return -1;
}

void *stamp(void *block, int i) {
  countTaken(i);
  const MAP map = s_partitions[i].map;
  U8 *p = static_cast<U8 *>(block);
  U32 value = static_cast<U32>(map);
  U8 *hdr = p + kHeader - sizeof(P_HDR);
  hdr[0] = static_cast<U8>(value);
  hdr[1] = static_cast<U8>(value >> 8);
  hdr[2] = static_cast<U8>(value >> 16);
  hdr[3] = static_cast<U8>(value >> 24);
  return p + kHeader;
}

MAP mapOf(const void *pvPointer) { return static_cast<const U8 *>(pvPointer)[-static_cast<int>(sizeof(P_HDR))]; }

// How long a request may wait for a block: not at all, for ever, or a limit
// on the unit's clock.
constexpr U32 kNoWait = 0;
constexpr U32 kForever = 0xFFFFFFFFu;

void *allocate(U64 u64Size, U32 u32LimitMs) {
  int first = smallestFit(u64Size);
  if (first < 0 && u32LimitMs != kForever) {
    // Callers that don't wait for ever already handle a refusal, and their
    // sizes often come from files or peers: a damaged length must not stop the unit.
    log_me("memory: no partition holds %llu bytes", static_cast<unsigned long long>(u64Size));
    return nullptr;
  }
  if (first < 0) {
    ERROR_error(__FILE__, __LINE__, "Requesting a partition that is too large");
    U_RESET_vReset();
  }
  const MAP map = s_partitions[first].map;
  const U64 u64StartMs = L_CLOCK_qwGetTimeInMillis();
  for (U32 u32Waited = 0;; u32Waited += kRetryMs) {
    for (int i = first; i < s_nPartitions; ++i) {
      if (void *block = L_MEM_Allocate(s_partitions[i].map)) return stamp(block, i);
    }
    if (u32LimitMs == kNoWait) return nullptr;
    if (u32LimitMs != kForever && L_CLOCK_qwGetTimeInMillis() - u64StartMs >= u32LimitMs) {
      log_me("memory: no block of %u bytes within %u ms", static_cast<unsigned>(u64Size), u32LimitMs);
      return nullptr;
    }
    if (u32Waited == kLongWaitMs) log_me("memory: still waiting for a block of %u bytes", static_cast<unsigned>(u64Size));
    // Waiting on the smallest fit alone would miss a block freed in a larger
    // partition: a burst may have emptied them all, and the smallest fit's
    // blocks may be held by mail that only the waiting task reads.
    if (void *block = L_MEM_AllocateWaitTicks(map, static_cast<S32>(kRetryMs))) return stamp(block, first);
  }
}

}  // namespace

void *H_MEMORY_pvMalloc(U32 u32Size) { return allocate(u32Size, kForever); }

void *H_MEMORY_pvMallocNoWait(U32 u32Size) { return allocate(u32Size, kNoWait); }

void *H_MEMORY_pvMallocWithin(U32 u32Size, U32 u32LimitMs) {
  return allocate(u32Size, u32LimitMs == kForever ? kForever - 1 : u32LimitMs);
}

void *H_MEMORY_pvCalloc(U32 u32NumElements, U32 u32Size) {
  // In 64 bits: a wrapped product would hand out a block smaller than asked for.
  U64 total = static_cast<U64>(u32NumElements) * u32Size;
  void *p = allocate(total, kForever);
  std::memset(p, 0, static_cast<size_t>(total));
  return p;
}

void *H_MEMORY_pvRealloc(void *pvPointer, U32 u32Size) {
  if (pvPointer == nullptr) return H_MEMORY_pvMalloc(u32Size);
  MAP oldMap = mapOf(pvPointer);
  int oldIndex = indexOfMap(oldMap);
  if (oldIndex < 0) {
    log_me("H_MEMORY_pvRealloc: %p is no block of the allocator (map %d)", pvPointer, oldMap);
    return nullptr;
  }
  int fit = smallestFit(u32Size);
  if (fit == oldIndex) return pvPointer;
  void *fresh = allocate(u32Size, kForever);
  U32 newUsable = H_MEMORY_u32PartitionSize(mapOf(fresh));
  std::memcpy(fresh, pvPointer, std::min(s_partitions[oldIndex].partition_size, newUsable));
  H_MEMORY_vFree(pvPointer);
  return fresh;
}

void H_MEMORY_vFree(void *pvPointer) {
  if (pvPointer == nullptr) return;
  MAP map = mapOf(pvPointer);
  S32 result = L_MEM_Free(map, static_cast<U8 *>(pvPointer) - kHeader);
  if (result != 0) {
    log_me("H_MEMORY_vFree: %p is no allocated block (map %d, result %d)", pvPointer, map, result);
    return;
  }
  const int i = indexOfMap(map);
  if (i >= 0) s_use[i].inUse.fetch_sub(1, std::memory_order_relaxed);
}

void H_MEMORY_vDumpMail(void *pMsg) {
  if (pMsg == nullptr) return;
  RTXCMSG *msg = static_cast<RTXCMSG *>(pMsg);
  if (msg->sema != 0) {
    L_MBOX_AckMessage(msg);  // the waiting sender owns the block
  } else {
    H_MEMORY_vFree(pMsg);
  }
}

MAP H_MEMORY_mapFindPart(U32 u32Size) {
  int i = smallestFit(u32Size);
  return i < 0 ? 0 : s_partitions[i].map;
}

U32 H_MEMORY_u32PartitionSize(MAP map) {
  int i = indexOfMap(map);
  return i < 0 ? 0 : s_partitions[i].partition_size;
}

int H_MEMORY_iRowUse(H_MEMORY_ROW_USE *pRows, int iMax) {
  setup();
  int n = std::min(iMax, s_nPartitions);
  for (int i = 0; i < n; ++i) {
    pRows[i] = {s_partitions[i].partition_size, s_counts[i], s_use[i].inUse.load(std::memory_order_relaxed),
                s_use[i].peak.load(std::memory_order_relaxed)};
  }
  return n;
}

void H_MEMORY_vLogPeaks() {
  H_MEMORY_ROW_USE rows[kPartitions];
  const int n = H_MEMORY_iRowUse(rows, kPartitions);
  for (int i = 0; i < n; ++i) {
    log_me("memory: row of %u bytes: at most %u of %u blocks in use, %u now", static_cast<unsigned>(rows[i].usable),
           static_cast<unsigned>(rows[i].peak), static_cast<unsigned>(rows[i].count),
           static_cast<unsigned>(rows[i].inUse));
  }
}

U32 *H_MMU_pu32AllocateNonCachedArea(U32 u32Size) {
  // No cache control here: plain heap memory, kept for the life of the process.
  return static_cast<U32 *>(std::calloc(1, u32Size ? u32Size : 1));
}

void H_MMU_vInit() {}
void H_MMU_vSetMTT() {}
void H_MMU_vDisableAll() {}
