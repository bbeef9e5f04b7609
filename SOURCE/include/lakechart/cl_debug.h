// What the library counts while it works, for the debug overlay a render
// draws when the debug flag is on: opens, seeks and reads of the file layer
// (per read site and per file slot), the converter's calls, tiles and
// aborts, and the time each took. Counting is an integer increment; times
// come from the unit's millisecond clock, read only while the debug flag is
// on (otherwise every time is 0).
#pragma once

#include "types.h"

constexpr int kReadSites = 36;
constexpr int kReadSlots = 32;

struct ClIoCounters {
  U32 opens, maxOpenTime;
  U32 seeks, maxSeekTime;  // real seeks of the files
  U32 reads, requestedBytes, readTime;
  U32 bytesFromFiles;  // bytes actually read from files
  U32 noTileReads;     // sub-files opened for a tile they did not hold
  U32 siteReads[kReadSites], siteTimes[kReadSites];
  U32 slotBytes[kReadSlots], slotTimes[kReadSlots];
};
extern ClIoCounters ClIo;

struct ClRenderCounters {
  // Cleared by every render.
  U32 converterTime, tilesDrawn, tileTime, postTime, decompressTime;
  S32 gridInUse;  // id of the grid the last pass drew, -1 before any
  // Kept from the library's start: contour following runs between renders
  // (and renders for itself), so its sums are its own.
  U32 converterCalls, converterAborts, postAborts;
  U32 contourTimes[7];  // by ClContourTime
};
enum ClContourTime { kPickTime, kTraceTime, kOffsetTime, kDepthTime, kPaintTime };
extern ClRenderCounters ClRender;

// Set when a data set is opened, cleared by the first render's finishing.
extern S32 FirstRenderAfterOpen;

// The millisecond tick while the debug flag is on, else 0.
U32 GetClockTicks(void);
// Adds the time from its making to its end to a sum.
class ClTimed {
 public:
  explicit ClTimed(U32 &sum) : sum_(sum), start_(GetClockTicks()) {}
  ~ClTimed() { sum_ += GetClockTicks() - start_; }
  ClTimed(const ClTimed &) = delete;
  ClTimed &operator=(const ClTimed &) = delete;

 private:
  U32 &sum_;
  U32 start_;
};
// Clears what a render counts anew (the file layer's counters and the render times).
void ClearTimingCounters(void);
// The name of a file slot of the read cache ("" for a slot not in use).
const char *ReadSlotName(int slot);
// Up to n file slots in use, longest read time first; their count.
int SlowestReadSlots(int *slots, int n);
