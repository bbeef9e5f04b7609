// The chart block cache: 472 open chart files, 131,072 blocks of 512 bytes in
// least-recently-used order, per-file hash chains, the hint of the block used
// last, the chart engine's read callbacks and the tasks' recovery points.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "u_chart_cache_private.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_path.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "runtime/u_reset.h"
#include "runtime/u_store.h"

namespace {

using FILE_TABLE = FILE_CONTROL[CHART_FILE_COUNT];
// Mapped at first use, as the blocks are: 8 MB, mostly hash heads.
FILE_CONTROL *s_sFileControl() {
  static FILE_TABLE *const p = U_STORE_pMap<FILE_TABLE>("the chart file table");
  return *p;
}
// Entries below this have been opened since the set-up; their files' records
// are on the heap, so the leak checker scans them.
U32 s_u32FilesUsed = 0;
U_STORE_SCANNED_PART s_UsedFiles;
using BLOCK_STORE = CACHE_BLOCK[CHART_CACHE_BLOCKS];
// Mapped at first use: a process that reads no chart never maps its 72 MB.
CACHE_BLOCK *s_sBlocks() {
  static BLOCK_STORE *const p = U_STORE_pMap<BLOCK_STORE>("the chart block cache");
  return *p;
}
// The free pool: blocks given back (linked through pNewer), then the blocks
// from s_u32NeverUsed on, which no file has had yet. Taking those in order
// keeps the 64 MiB table untouched until it is needed.
CACHE_BLOCK *s_psBlockPool = nullptr;
U32 s_u32NeverUsed = 0;
// The blocks below s_u32NeverUsed hold the cache's links.
U_STORE_SCANNED_PART s_HandedOut;
CACHE_BLOCK *s_psOldest = nullptr;
CACHE_BLOCK *s_psMostRecentlyUsed = nullptr;
LOADED_BLOCK s_sLoadedBlock = {CHART_ID_NONE, 0, nullptr};

// One per task that reads chart data.
CHART_JUMP_BUFFER s_ChartTaskJumpBuffer;
CHART_JUMP_BUFFER s_ChartInfoTaskJumpBuffer;
CHART_JUMP_BUFFER s_NavTaskJumpBuffer;
CHART_JUMP_BUFFER s_ViewTaskJumpBuffer;
CHART_JUMP_BUFFER s_HtmlTaskJumpBuffer;
CHART_JUMP_BUFFER s_Chart3DTaskJumpBuffer;
CHART_JUMP_BUFFER s_MenuTaskJumpBuffer;

struct CacheLock : L_MUTEX_HOLD {
  CacheLock() : L_MUTEX_HOLD(RES_CHART_CACHE) {}
};

// Reads inside the block a thread used last skip lock 20 while nothing in the
// cache has changed since that thread's last locked read: the generation
// counts the changes (odd while one is under way, a sequence lock), and the
// thread keeps the block it read with the generation it saw. The block is
// then still the one used last by any reader, so such a read is the hint hit
// the order needs no change for. Taking lock 20 for each value would cost
// several times the reading itself.
std::atomic<U64> s_u64Generation{0};

struct THREAD_HINT {
  U64 u64Generation;
  U32 u32ChartId;
  U32 u32BlockAddress;
  U32 u32Valid;
  CACHE_BLOCK *pBlock;  // null: none
};
thread_local THREAD_HINT t_sHint = {0, CHART_ID_NONE, 0, 0, nullptr};

// Brackets a change of the blocks, their order, the hint or the file table,
// made under lock 20.
class CacheChange {
 public:
  CacheChange() {
    s_u64Generation.store(s_u64Generation.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
  }
  ~CacheChange() {
    s_u64Generation.store(s_u64Generation.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  }
  CacheChange(const CacheChange &) = delete;
  CacheChange &operator=(const CacheChange &) = delete;
};

// The lock-free read: TRUE when the bytes were copied from the thread's block.
bool bReadWithoutLock(CHARTCONTEXT2 *pContext, UCHAR *pDest, U32 count) {
  const THREAD_HINT &h = t_sHint;
  const U64 generation = s_u64Generation.load(std::memory_order_acquire);
  const U32 offset = pContext->Address & CHART_BLOCK_MASK;
  if (h.pBlock == nullptr || generation != h.u64Generation || static_cast<U32>(pContext->ChartId) != h.u32ChartId ||
      (pContext->Address & ~CHART_BLOCK_MASK) != h.u32BlockAddress || offset >= h.u32Valid ||
      count > h.u32Valid - offset) {
    return false;
  }
  // Somebody holds lock 20 to stop all chart reading: wait for it.
  if (L_MUTEX_GetOwnerTaskID(RES_CHART_CACHE) != 0) return false;
  for (U32 i = 0; i < count; ++i) {
    pDest[i] = std::atomic_ref<UCHAR>(h.pBlock->data[offset + i]).load(std::memory_order_relaxed);
  }
  std::atomic_thread_fence(std::memory_order_acquire);
  if (s_u64Generation.load(std::memory_order_relaxed) != generation) return false;
  pContext->Address += count;
  return true;
}

CHART_JUMP_BUFFER *psBufferOfTask(TASK task) {
  switch (task) {
    case 13:
      return &s_ChartTaskJumpBuffer;
    case 32:
      return &s_ChartInfoTaskJumpBuffer;
    case 16:
      return &s_NavTaskJumpBuffer;
    case 5:
      return &s_ViewTaskJumpBuffer;
    case 40:
      return &s_HtmlTaskJumpBuffer;
    case 39:
      return &s_Chart3DTaskJumpBuffer;
    case 15:
      return &s_MenuTaskJumpBuffer;
    default:
      return nullptr;
  }
}

bool bOpen(U32 id) { return id < CHART_FILE_COUNT && s_sFileControl()[id].device != DEVICE_NONE; }

void vClearHint() { s_sLoadedBlock = {CHART_ID_NONE, 0, nullptr}; }

void vSetHint(CACHE_BLOCK *pBlock) { s_sLoadedBlock = {pBlock->ownerIndex, pBlock->nearestBlock, pBlock}; }

void vUnlinkFromOrder(CACHE_BLOCK *p) {
  if (p->pOlder != nullptr) {
    p->pOlder->pNewer = p->pNewer;
  } else {
    s_psOldest = p->pNewer;
  }
  if (p->pNewer != nullptr) {
    p->pNewer->pOlder = p->pOlder;
  } else {
    s_psMostRecentlyUsed = p->pOlder;
  }
  p->pOlder = p->pNewer = nullptr;
}

void vAppendNewest(CACHE_BLOCK *p) {
  p->pNewer = nullptr;
  p->pOlder = s_psMostRecentlyUsed;
  if (s_psMostRecentlyUsed != nullptr) {
    s_psMostRecentlyUsed->pNewer = p;
  } else {
    s_psOldest = p;
  }
  s_psMostRecentlyUsed = p;
}

CACHE_BLOCK **ppChainHead(U32 id, U32 blockAddress) {
  return &s_sFileControl()[id].pHashEntry[(blockAddress >> 9) & (CHART_HASH_HEADS - 1)];
}

void vUnlinkFromChain(CACHE_BLOCK *p) {
  for (CACHE_BLOCK **pp = ppChainHead(p->ownerIndex, p->nearestBlock); *pp != nullptr; pp = &(*pp)->pNext) {
    if (*pp == p) {
      *pp = p->pNext;
      break;
    }
  }
  p->pNext = nullptr;
}

void vGiveToPool(CACHE_BLOCK *p) {
  p->pOlder = nullptr;
  p->pNewer = s_psBlockPool;
  s_psBlockPool = p;
}

CACHE_BLOCK *psTakeBlock() {
  if (s_psBlockPool != nullptr) {
    CACHE_BLOCK *p = s_psBlockPool;
    s_psBlockPool = p->pNewer;
    p->pNewer = nullptr;
    return p;
  }
  if (s_u32NeverUsed < CHART_CACHE_BLOCKS) {
    CACHE_BLOCK *p = &s_sBlocks()[s_u32NeverUsed++];
    s_HandedOut.vSet(s_sBlocks(), static_cast<size_t>(s_u32NeverUsed) * sizeof(CACHE_BLOCK));
    p->pOlder = p->pNewer = p->pNext = nullptr;
    return p;
  }
  // The pool is empty: the least recently used block of any file goes.
  CACHE_BLOCK *p = s_psOldest;
  vUnlinkFromOrder(p);
  vUnlinkFromChain(p);
  if (s_sLoadedBlock.pCacheBlock == p) vClearHint();
  return p;
}

// The part of a path after its last '/'.
const char *pcBaseName(const char *pcPath) {
  const char *slash = std::strrchr(pcPath, '/');
  return slash != nullptr ? slash + 1 : pcPath;
}

}  // namespace

void U_CHART_CACHE_vInit(void) {
  CacheLock lock;
  CacheChange change;
  for (U32 id = 0; id < CHART_FILE_COUNT; ++id) {
    FILE_CONTROL &fc = s_sFileControl()[id];
    // A second set-up (the tests make one per case) must not leak what the first opened.
    if (fc.device != DEVICE_NONE && fc.u.pFile != nullptr) std::fclose(fc.u.pFile);
    fc.device = DEVICE_NONE;
    fc.u.pFile = nullptr;
  }
  s_u32FilesUsed = 0;
  s_UsedFiles.vSet(nullptr, 0);
  s_psBlockPool = nullptr;
  s_u32NeverUsed = 0;
  s_HandedOut.vSet(nullptr, 0);
  s_psOldest = s_psMostRecentlyUsed = nullptr;
  vClearHint();
}

U32 U_CHART_CACHE_u32OpenChartFile(CHART_DEVICE device, const char *pcPath, CHART_FILETYPE type) {
  if (pcPath == nullptr) return CHART_ID_NONE;
  CacheLock lock;
  U32 id = 0;
  while (id < CHART_FILE_COUNT && s_sFileControl()[id].device != DEVICE_NONE) ++id;
  if (id == CHART_FILE_COUNT) return CHART_ID_NONE;
  FILE_CONTROL &fc = s_sFileControl()[id];
  int unit = 0;
  if (device == DEVICE_MMC) {
    int slot = 0;
    if (std::sscanf(pcPath, "/mnt/mmc%d/", &slot) == 1) unit = slot;
  } else if (device != DEVICE_MOVINAND) {
    return CHART_ID_NONE;
  }
  FILE *pFile = std::fopen(L_PATH_Board(pcPath).c_str(), "rb");
  if (pFile == nullptr) return CHART_ID_NONE;
  struct stat st {};
  if (fstat(fileno(pFile), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(pFile);
    return CHART_ID_NONE;
  }
  fc.device = device;
  fc.unit = unit;
  fc.u.pFile = pFile;
  if (id >= s_u32FilesUsed) {
    s_u32FilesUsed = id + 1;
    s_UsedFiles.vSet(s_sFileControl(), static_cast<size_t>(s_u32FilesUsed) * sizeof(FILE_CONTROL));
  }
  std::fill(std::begin(fc.pHashEntry), std::end(fc.pHashEntry), nullptr);
  fc.eChartFileType = type;
  fc.s32EchartIndex = fc.s32BluePages2Index = fc.s32PanphoIndex = fc.s32PsgIndex = fc.s32ApIndex = -1;
  std::snprintf(fc.cFileName, sizeof fc.cFileName, "%s", pcBaseName(pcPath));
  // Addresses are 32 bits: what lies beyond them cannot be read anyway.
  fc.u32FileSize = static_cast<UINT32>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
  return id;
}

void U_CHART_CACHE_vCloseChartFile(U32 u32ChartId) {
  CacheLock lock;
  if (!bOpen(u32ChartId)) return;
  CacheChange change;
  vClearHint();
  for (CACHE_BLOCK *p = s_psOldest; p != nullptr;) {
    CACHE_BLOCK *pNewer = p->pNewer;
    if (p->ownerIndex == u32ChartId) {
      vUnlinkFromOrder(p);
      vGiveToPool(p);
    }
    p = pNewer;
  }
  FILE_CONTROL &fc = s_sFileControl()[u32ChartId];
  if (fc.u.pFile != nullptr) LS_fclose(fc.u.pFile);
  fc.u.pFile = nullptr;
  fc.device = DEVICE_NONE;
}

void U_CHART_CACHE_vCloseAllChartFiles(void) {
  CacheLock lock;
  for (U32 id = 0; id < CHART_FILE_COUNT; ++id) {
    if (s_sFileControl()[id].device != DEVICE_NONE) U_CHART_CACHE_vCloseChartFile(id);
  }
}

CHART_JUMP_BUFFER *U_CHART_CACHE_pJumpBuffer(void) {
  CHART_JUMP_BUFFER *p = psBufferOfTask(L_TASK_GetID(0));
  if (p == nullptr) {
    ERROR_error(__FILE__, __LINE__, "Unknown task requested jump buffer.");
    U_RESET_vReset();
  }
  return p;
}

BOOLEAN U_CHART_CACHE_bInsideRecoveryPoint(void) {
  const CHART_JUMP_BUFFER *p = psBufferOfTask(L_TASK_GetID(0));
  return (p != nullptr && p->s32Depth > 0) ? TRUE : FALSE;
}

void U_CHART_CACHE_vReadFailed(void) {
  const CHART_JUMP_BUFFER *p = U_CHART_CACHE_pJumpBuffer();
  if (p->s32Depth <= 0) {
    // Nothing would catch the failure: the library's caller broke the protocol.
    ERROR_error(__FILE__, __LINE__, "Chart read failed outside a recovery point.");
    U_RESET_vReset();
  }
  throw CHART_READ_FAILED();
}

UINT32 ch2_GetFileSize(SINT chartId) {
  CacheLock lock;
  const U32 id = static_cast<U32>(chartId);
  return bOpen(id) ? s_sFileControl()[id].u32FileSize : 0;
}

CACHE_BLOCK *U_CHART_CACHE_psFetchBlock(CHARTCONTEXT2 *pContext) {
  const U32 id = static_cast<U32>(pContext->ChartId);
  const U32 blockAddress = pContext->Address & ~CHART_BLOCK_MASK;
  FILE_CONTROL &fc = s_sFileControl()[id];
  // A block at or past the end holds no byte of the file.
  if (blockAddress >= fc.u32FileSize) return nullptr;
  CACHE_BLOCK *p = psTakeBlock();
  p->ownerIndex = id;
  const U32 want = std::min(CHART_BLOCK_BYTES, fc.u32FileSize - blockAddress);
  // One positioned read of the stream's file: the stream's own buffer would
  // read ahead and copy every block twice.
  const ssize_t got = pread(fileno(fc.u.pFile), p->data, want, static_cast<off_t>(blockAddress));
  if (got != static_cast<ssize_t>(want)) {
    vGiveToPool(p);
    return nullptr;
  }
  std::memset(p->data + want, 0, CHART_BLOCK_BYTES - want);
  p->u32Valid = want;
  p->nearestBlock = blockAddress;
  CACHE_BLOCK **ppHead = ppChainHead(id, blockAddress);
  p->pNext = *ppHead;
  *ppHead = p;
  return p;
}

CACHE_BLOCK *U_CHART_CACHE_psLoadBlock(CHARTCONTEXT2 *pContext) {
  const U32 id = static_cast<U32>(pContext->ChartId);
  const U32 blockAddress = pContext->Address & ~CHART_BLOCK_MASK;
  if (s_sLoadedBlock.pCacheBlock != nullptr && s_sLoadedBlock.chartIndex == id &&
      s_sLoadedBlock.nearestBlock == blockAddress) {
    return s_sLoadedBlock.pCacheBlock;
  }
  if (!bOpen(id)) {
    log_me("chart read: chart id %d names no open file", static_cast<int>(pContext->ChartId));
    return nullptr;
  }
  for (CACHE_BLOCK *p = *ppChainHead(id, blockAddress); p != nullptr; p = p->pNext) {
    if (p->nearestBlock == blockAddress) {
      vUnlinkFromOrder(p);
      vAppendNewest(p);
      vSetHint(p);
      return p;
    }
  }
  CACHE_BLOCK *p = U_CHART_CACHE_psFetchBlock(pContext);
  if (p == nullptr) {
    vClearHint();
    log_me("chart read: block %u of chart id %d (%s, %u bytes) cannot be read", static_cast<unsigned>(blockAddress),
           static_cast<int>(id), s_sFileControl()[id].cFileName,
           static_cast<unsigned>(s_sFileControl()[id].u32FileSize));
    return nullptr;
  }
  vAppendNewest(p);
  vSetHint(p);
  return p;
}

BOOLEAN U_CHART_CACHE_bReadBytes(CHARTCONTEXT2 *pContext, UCHAR *pDest, U32 count) {
  if (bReadWithoutLock(pContext, pDest, count)) return TRUE;
  CacheLock lock;
  {
    CacheChange change;
    while (count > 0) {
      CACHE_BLOCK *p = U_CHART_CACHE_psLoadBlock(pContext);
      if (p == nullptr) return FALSE;
      const U32 offset = pContext->Address & CHART_BLOCK_MASK;
      if (offset >= p->u32Valid) {
        log_me("chart read: address %u is at or past the end of chart id %d (%u bytes)",
               static_cast<unsigned>(pContext->Address), static_cast<int>(pContext->ChartId),
               static_cast<unsigned>(s_sFileControl()[p->ownerIndex].u32FileSize));
        return FALSE;
      }
      const U32 piece = std::min(count, p->u32Valid - offset);
      std::memcpy(pDest, p->data + offset, piece);
      pDest += piece;
      count -= piece;
      pContext->Address += piece;
    }
  }
  CACHE_BLOCK *p = s_sLoadedBlock.pCacheBlock;
  t_sHint = {s_u64Generation.load(std::memory_order_relaxed), s_sLoadedBlock.chartIndex, s_sLoadedBlock.nearestBlock,
             p != nullptr ? p->u32Valid : 0, p};
  return TRUE;
}

SINT ch2_ReadByte(CHARTCONTEXT2 *pContext) {
  UCHAR b = 0;
  if (!U_CHART_CACHE_bReadBytes(pContext, &b, 1)) U_CHART_CACHE_vReadFailed();
  return b;
}

SINT ch2_ReadWord(CHARTCONTEXT2 *pContext) {
  UCHAR b[2] = {};
  if (!U_CHART_CACHE_bReadBytes(pContext, b, 2)) U_CHART_CACHE_vReadFailed();
  return b[0] | (b[1] << 8);
}

UINT32 ch2_ReadLong(CHARTCONTEXT2 *pContext) {
  UCHAR b[4] = {};
  if (!U_CHART_CACHE_bReadBytes(pContext, b, 4)) U_CHART_CACHE_vReadFailed();
  return static_cast<UINT32>(b[0]) | (static_cast<UINT32>(b[1]) << 8) | (static_cast<UINT32>(b[2]) << 16) |
         (static_cast<UINT32>(b[3]) << 24);
}

void ch2_ReadBlock(UCHAR *pBuffer, SINT count, CHARTCONTEXT2 *pContext) {
  if (count <= 0) return;
  if (!U_CHART_CACHE_bReadBytes(pContext, pBuffer, static_cast<U32>(count))) U_CHART_CACHE_vReadFailed();
}

const CACHE_BLOCK *U_CHART_CACHE_psFindBlock(U32 u32ChartId, U32 u32BlockAddress) {
  CacheLock lock;
  if (!bOpen(u32ChartId)) return nullptr;
  for (const CACHE_BLOCK *p = *ppChainHead(u32ChartId, u32BlockAddress); p != nullptr; p = p->pNext) {
    if (p->nearestBlock == u32BlockAddress) return p;
  }
  return nullptr;
}

U32 U_CHART_CACHE_u32BlocksInOrder(const CACHE_BLOCK **ppOut, U32 max) {
  CacheLock lock;
  U32 n = 0;
  for (const CACHE_BLOCK *p = s_psOldest; p != nullptr; p = p->pNewer, ++n) {
    if (n < max) ppOut[n] = p;
  }
  return n;
}

U32 U_CHART_CACHE_u32FreeBlocks(void) {
  CacheLock lock;
  U32 n = CHART_CACHE_BLOCKS - s_u32NeverUsed;
  for (const CACHE_BLOCK *p = s_psBlockPool; p != nullptr; p = p->pNewer) ++n;
  return n;
}

const FILE_CONTROL *U_CHART_CACHE_psFileControl(U32 u32ChartId) {
  return u32ChartId < CHART_FILE_COUNT ? &s_sFileControl()[u32ChartId] : nullptr;
}

FILE_CONTROL *U_CHART_CACHE_psChartSetEntry(U32 u32ChartId) {
  return u32ChartId < CHART_FILE_COUNT ? &s_sFileControl()[u32ChartId] : nullptr;
}
