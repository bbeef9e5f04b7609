// The lake-chart library's file layer: plain opens with their counters, and
// the read cache that serves repeat reads of the same file, position and
// length from memory (the converter and the contour tracer read the same
// index blocks and tiles again and again across renders).
#include <algorithm>
#include <cctype>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "lakechart/cl_debug.h"
#include "lakechart/cl_files.h"
#include "lakechart/cl_malloc.h"
#include "lakechart/cl_objects.h"

// db_fopen2 gives a file a slot under its shortened name, and CurrentOpenFile then tells db_fseek,
// db_ftell and db_fread which slot to use, whatever FILE they are handed; cached files are
// therefore used one at a time, from open to db_fclose. Seeks move only the slot's stored
// position, and BufferedRead seeks the real file when the wanted bytes are not in memory. With no
// cache, slot -1 sends these calls to the file itself.
S32 READ_BUFFER_SIZE = 1048576;
S32 CurrentOpenFile = -1;
ClIoCounters ClIo;
ClRenderCounters ClRender = {0, 0, 0, 0, 0, -1, 0, 0, 0, {}};
S32 FirstRenderAfterOpen = 0;

// Yields 0 unless Dbug is set, so outside debugging the measured times stay 0 while the counts
// still grow.
U32 GetClockTicks(void) { return Dbug ? H_TICK_u32ReadFreeRunningTimerInMilliSeconds() : 0; }

void ClearTimingCounters(void) {
  ClIo = ClIoCounters{};
  ClRender.converterTime = ClRender.tilesDrawn = ClRender.tileTime = ClRender.postTime = 0;
  ClRender.decompressTime = 0;
}

namespace {

constexpr int kSlots = kReadSlots;
constexpr int kSlotName = 9;
constexpr int kEntries = 1024;

// One remembered read. A hit needs the same slot, position and requested length; got may be
// smaller than length at the end of a file, and slot -1 marks an entry that no file can match any
// more.
struct Entry {
  S32 slot, position, length, got, offset;
};
static_assert(sizeof(Entry) * kEntries == 20480, "the index is 20,480 bytes");

char OpenedFiles[kSlots][kSlotName + 1];
// Where the slot's next read starts, kept apart from the FILE's own position; -1 records a failed
// open.
S32 FilePos[kSlots];
S32 FileLength[kSlots];
int nSlots = 0;

Entry *Index = nullptr;
U8 *ReadBuffer = nullptr;
S32 ReadBufferLength = 0;
int nInBuffer = 0;
bool cacheDue = true;  // allocate at the next cached open

U32 requestedBytes = 0, repeatBytes = 0, bytesFromFiles = 0;

// A real seek of a file, counted with the longest time one took.
int CountedSeek(FILE *f, long offset, int whence) {
  const U32 t0 = GetClockTicks();
  const int result = std::fseek(f, offset, whence);
  ++ClIo.seeks;
  ClIo.maxSeekTime = std::max(ClIo.maxSeekTime, GetClockTicks() - t0);
  return result;
}

// Takes what follows the last slash, drops the extension, lowers the case and keeps nine
// characters: "maps/CtextA.bin" becomes "ctexta". Names equal after this share one slot and its
// cached reads, whatever their folders.
void SlotName(const char *path, char *name) {
  const char *base = path;
  for (const char *p = path; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  size_t len = std::strlen(base);
  const char *dot = std::strrchr(base, '.');
  if (dot != nullptr) len = static_cast<size_t>(dot - base);
  if (len > kSlotName) len = kSlotName;
  for (size_t i = 0; i < len; ++i) name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(base[i])));
  name[len] = '\0';
}

// Reads straight from the file at the slot's position (no cache, or a read
// longer than the cache's buffer).
int DirectRead(FILE *f, int slot, size_t length, void *buffer) {
  if (slot >= 0 && CountedSeek(f, FilePos[slot], SEEK_SET) != 0) return 0;
  const size_t got = std::fread(buffer, 1, length, f);
  if (slot >= 0) FilePos[slot] += static_cast<S32>(got);
  bytesFromFiles += static_cast<U32>(got);
  ClIo.bytesFromFiles += static_cast<U32>(got);
  return static_cast<int>(got);
}

void FreeCache() {
  if (Index != nullptr) cl_free(Index);
  if (ReadBuffer != nullptr) cl_free(ReadBuffer);
  Index = nullptr;
  ReadBuffer = nullptr;
  ReadBufferLength = 0;
  nInBuffer = 0;
}

}  // namespace

FILE *db_fopen(const char *path, const char *mode) {
  const U32 t0 = GetClockTicks();
  FILE *f = std::fopen(path, mode);
  ++ClIo.opens;
  ClIo.maxOpenTime = std::max(ClIo.maxOpenTime, GetClockTicks() - t0);
  return f;
}

FILE *db_fopen2(const char *path, const char *mode) {
  if (cacheDue) {
    cacheDue = false;
    requestedBytes = repeatBytes = bytesFromFiles = 0;
    nSlots = 0;
    if (READ_BUFFER_SIZE > 0) {
      Index = static_cast<Entry *>(cl_malloc(sizeof(Entry) * kEntries));
      ReadBuffer = static_cast<U8 *>(cl_malloc(static_cast<size_t>(READ_BUFFER_SIZE)));
      if (Index == nullptr || ReadBuffer == nullptr) {
        log_me("lake chart: no room for a read cache of %d bytes, reading files directly",
               static_cast<int>(READ_BUFFER_SIZE));
        FreeCache();
        READ_BUFFER_SIZE = 0;
      }
    }
  }
  if (READ_BUFFER_SIZE <= 0 || Index == nullptr) {
    CurrentOpenFile = -1;
    return db_fopen(path, mode);
  }
  char name[kSlotName + 1];
  SlotName(path, name);
  int slot = -1;
  for (int i = 0; i < nSlots; ++i)
    if (std::strcmp(OpenedFiles[i], name) == 0) slot = i;
  if (slot >= 0) {
    // An earlier failure is remembered, so asking again for an absent file costs no disk access
    // until the slots are forgotten.
    if (FilePos[slot] == -1) {
      CurrentOpenFile = -1;
      return nullptr;
    }
  } else {
    if (nSlots == kSlots) nSlots = 0;  // forget every slot
    slot = nSlots++;
    // Entries left by this slot number's former file must stop matching, or the new file would be
    // served the old one's bytes.
    for (int i = 0; i < nInBuffer; ++i)
      if (Index[i].slot == slot) Index[i].slot = -1;
    std::memcpy(OpenedFiles[slot], name, sizeof name);
  }
  FILE *f = db_fopen(path, mode);
  const long size = f != nullptr ? cl_FileSize(f) : -1;
  if (size < 0) {
    if (f != nullptr) std::fclose(f);
    FilePos[slot] = -1;
    CurrentOpenFile = -1;
    return nullptr;
  }
  // A reopened file starts at 0 again but keeps its cached reads, so its contents must not change
  // while they are held.
  FilePos[slot] = 0;
  FileLength[slot] = static_cast<S32>(size);
  CurrentOpenFile = slot;
  return f;
}

int db_fclose(FILE *f) {
  CurrentOpenFile = -1;
  return LS_fclose(f);
}

size_t db_fread(void *buffer, int site, size_t length, FILE *f) {
  requestedBytes += static_cast<U32>(length);
  ++ClIo.reads;
  ClIo.requestedBytes += static_cast<U32>(length);
  if (length == 0 || f == nullptr) return 0;
  const int slot = CurrentOpenFile;
  const U32 t0 = GetClockTicks();
  const int got = BufferedRead(f, slot, length, buffer);
  const U32 took = GetClockTicks() - t0;
  ClIo.readTime += took;
  if (site >= 0 && site < kReadSites) {
    ++ClIo.siteReads[site];
    ClIo.siteTimes[site] += took;
  }
  // A read that filled the cache leaves its file in slot 0.
  const int now = CurrentOpenFile;
  if (now >= 0 && now < kSlots) {
    ClIo.slotBytes[now] += static_cast<U32>(got > 0 ? got : 0);
    ClIo.slotTimes[now] += took;
  }
  return got > 0 ? static_cast<size_t>(got) : 0;
}

// Success means at least one byte came, not that the length was filled. Uncached reads use the
// FILE's own position and touch neither counters nor slot.
int db_fread2(void *buffer, int site, size_t length, FILE *f, int cached) {
  if (cached != 0) return db_fread(buffer, site, length, f) > 0;
  return f != nullptr && length > 0 && std::fread(buffer, 1, length, f) > 0;
}

// For a slot this only stores the target: with a length of 5000, SEEK_END and -100 give 4900. The
// range is not checked here; a position outside the file yields no bytes at the next read.
// SEEK_CUR is refused with -1.
int db_fseek(FILE *f, long offset, int whence) {
  const int slot = CurrentOpenFile;
  if (slot < 0) return CountedSeek(f, offset, whence);
  if (whence == SEEK_SET) {
    FilePos[slot] = static_cast<S32>(offset);
  } else if (whence == SEEK_END) {
    FilePos[slot] = static_cast<S32>(FileLength[slot] + offset);
  } else {
    return -1;
  }
  return 0;
}

long db_ftell(FILE *f) { return CurrentOpenFile >= 0 ? FilePos[CurrentOpenFile] : std::ftell(f); }

int BufferedRead(FILE *f, int slot, size_t length, void *buffer) {
  // Slot -2 reads nothing: it returns the percentage of requested bytes served from memory, 300 of
  // 1200 giving 25, and restarts both sums.
  if (slot == -2) {
    const int percent = requestedBytes > 0 ? static_cast<int>(U64{repeatBytes} * 100 / requestedBytes) : 0;
    repeatBytes = requestedBytes = 0;
    return percent;
  }
  // A read as long as the whole buffer would not fit even after clearing, so it goes straight to
  // the file.
  if (slot < 0 || slot >= nSlots || Index == nullptr || READ_BUFFER_SIZE <= 0 ||
      length >= static_cast<size_t>(READ_BUFFER_SIZE))
    return DirectRead(f, slot < nSlots ? slot : -1, length, buffer);
  if (FilePos[slot] < 0) return 0;
  const S32 n = static_cast<S32>(length);
  for (int i = 0; i < nInBuffer; ++i) {
    const Entry &e = Index[i];
    if (e.slot == slot && e.position == FilePos[slot] && e.length == n) {
      std::memcpy(buffer, ReadBuffer + e.offset, static_cast<size_t>(e.got));
      FilePos[slot] += e.got;
      repeatBytes += static_cast<U32>(n);
      return e.got;
    }
  }
  // With 1,000,000 bytes held, a read of 60,000 would pass 1,048,576: everything cached is dropped
  // and the current file moves to slot 0, so the local slot must follow.
  if (nInBuffer >= kEntries || ReadBufferLength + n >= READ_BUFFER_SIZE) {
    ClearReadBuffer(0, slot);
    slot = 0;
  }
  Entry &e = Index[nInBuffer];
  e = {slot, FilePos[slot], n, 0, ReadBufferLength};
  // nInBuffer has not grown yet, so a failed seek leaves no live entry behind.
  if (CountedSeek(f, FilePos[slot], SEEK_SET) != 0) return 0;
  const size_t got = std::fread(ReadBuffer + ReadBufferLength, 1, length, f);
  // Counted even when nothing was read, so a repeat at the end of the file is answered from memory
  // with 0.
  ++nInBuffer;
  if (got > 0) {
    e.got = static_cast<S32>(got);
    std::memcpy(buffer, ReadBuffer + ReadBufferLength, got);
    ReadBufferLength += e.got;
    FilePos[slot] += e.got;
    bytesFromFiles += static_cast<U32>(got);
    ClIo.bytesFromFiles += static_cast<U32>(got);
  }
  return static_cast<int>(got);
}

// Forgets the cached reads in each case. A nonzero release also frees the memory, and the next
// db_fopen2 allocates anew; a slot out of range forgets the files as well; a valid slot survives
// alone, renumbered 0.
void ClearReadBuffer(int release, int slot) {
  nInBuffer = 0;
  ReadBufferLength = 0;
  if (release != 0) {
    FreeCache();
    cacheDue = true;
    nSlots = 0;
    CurrentOpenFile = -1;
    return;
  }
  if (slot < 0 || slot >= nSlots) {
    nSlots = 0;
    CurrentOpenFile = -1;
    return;
  }
  if (slot != 0) {
    std::memcpy(OpenedFiles[0], OpenedFiles[slot], sizeof OpenedFiles[0]);
    FilePos[0] = FilePos[slot];
    FileLength[0] = FileLength[slot];
  }
  nSlots = 1;
  CurrentOpenFile = 0;
}

void InitReadBuffer(int release) {
  if (release != 0) ClearReadBuffer(1, -1);
}

U32 ReadCacheBytesFromFiles(void) { return bytesFromFiles; }
U32 ReadCacheRepeatBytes(void) { return repeatBytes; }

const char *ReadSlotName(int slot) { return slot >= 0 && slot < nSlots ? OpenedFiles[slot] : ""; }

// Ties keep their slot order. The caller's array needs room for the smaller of n and the slots in
// use, which is the count returned.
int SlowestReadSlots(int *slots, int n) {
  int order[kSlots];
  for (int i = 0; i < nSlots; ++i) order[i] = i;
  std::stable_sort(order, order + nSlots, [](int a, int b) { return ClIo.slotTimes[a] > ClIo.slotTimes[b]; });
  const int count = std::min(n, nSlots);
  std::copy(order, order + count, slots);
  return count;
}
