// The chart block cache: the table of open chart files, one cache of 512-byte
// file blocks in least-recently-used order under lock 20, the read callbacks of
// the chart engine and the aerial-photo index, and the recovery point that a
// failed read returns to.
//
// A chart read that cannot be satisfied (a chart id that names no open file, a
// block that cannot be fetched, a byte at or past the end of the file) never
// returns into the library that asked for it: the reader throws
// CHART_READ_FAILED, which unwinds the library's frames (lock 20 is held by a
// scoped lock, so it is free again) up to the calling task's recovery point.
// Every call into a chart, port, tide or photo library that may read is made
// inside U_CHART_CACHE_nRecoveryPoint.
#pragma once

#include <exception>

#include "types.h"

typedef S32 SINT;
typedef U32 UINT32;
typedef U8 UCHAR;
typedef S32 BOOL;

// Lock 20: the file table, the blocks, their order, the free pool and the hint.
constexpr S32 RES_CHART_CACHE = 20;

constexpr U32 CHART_FILE_COUNT = 472;       // open chart files at most; a chart id is an index
constexpr U32 CHART_CACHE_BLOCKS = 131072;  // 64 MiB of file data
constexpr U32 CHART_BLOCK_BYTES = 512;      // a file is read in aligned blocks of this size
constexpr U32 CHART_ID_NONE = 0xFFFFFFFFu;  // a failed open

typedef enum : S32 {
  DEVICE_NONE = 0,      // entry free
  DEVICE_NAND0 = 1,     // not used: an open with it fails
  DEVICE_MMC = 2,       // storage card
  DEVICE_MOVINAND = 3,  // internal storage
} CHART_DEVICE;

typedef enum : S32 {
  CHART_FILETYPE_UNKNOWN = 0,
  CHART_FILETYPE_NV2 = 1,  // chart cells (NV3 files too)
  CHART_FILETYPE_BP2 = 2,  // ports
  CHART_FILETYPE_PSG = 3,  // port services guide
  CHART_FILETYPE_PP = 4,   // panoramic photos
  CHART_FILETYPE_AP = 5,   // aerial photos
} CHART_FILETYPE;

// The read position of the chart engine and the aerial-photo index: which open
// file and which byte in it. ReadingType is the engine's own hint (0 plain, 2
// layer records, 3 feature records, attributes and pointer lists, 4 vector
// data); the readers treat every value alike.
typedef struct tag_CHARTCONTEXT2 {
  SINT ChartId;
  UINT32 Address;
  SINT ReadingType;
} CHARTCONTEXT2;

// Thrown by a chart read that cannot be satisfied; caught by the calling
// task's recovery point and by nothing else.
class CHART_READ_FAILED final : public std::exception {
 public:
  const char *what() const noexcept override { return "chart read failed"; }
};

// One task's recovery point: how many recovery points the task is inside now.
// Only the owning task's thread touches it.
typedef struct tag_CHART_JUMP_BUFFER {
  S32 s32Depth;
} CHART_JUMP_BUFFER;

// Once at platform set-up: every block into the free pool, every entry free,
// no hint.
void U_CHART_CACHE_vInit(void);
// Opens a file (a platform path, "/mnt/mmc0/..." for a card) into the lowest
// free entry: its chart id, or CHART_ID_NONE when no entry is free, the device
// is neither DEVICE_MMC nor DEVICE_MOVINAND, or the file cannot be opened.
U32 U_CHART_CACHE_u32OpenChartFile(CHART_DEVICE device, const char *pcPath, CHART_FILETYPE type);
// Gives the file's blocks back to the pool and closes it; an id that names no
// open file changes nothing.
void U_CHART_CACHE_vCloseChartFile(U32 u32ChartId);
void U_CHART_CACHE_vCloseAllChartFiles(void);
// The calling task's recovery point. The chart task (13), the chart
// information task (32), the navigation task (16), the view task (5), the
// pilot-book viewer (40), the 3-D chart task (39) and the menu task (15) have
// one; any other task asking for one is a fatal error.
CHART_JUMP_BUFFER *U_CHART_CACHE_pJumpBuffer(void);
// The size in bytes of an open chart file, 0 for an id that names none: the
// bound of every walk along a file's record chain.
UINT32 ch2_GetFileSize(SINT chartId);

// Runs fn inside the calling task's recovery point: 0 when fn ran to its end,
// 1 when a chart read inside it failed (its work abandoned where it stood,
// lock 20 free). Recovery points nest; the innermost one catches.
template <typename FN>
int U_CHART_CACHE_nRecoveryPoint(FN &&fn) {
  CHART_JUMP_BUFFER *pBuffer = U_CHART_CACHE_pJumpBuffer();
  struct Inside {
    CHART_JUMP_BUFFER *p;
    explicit Inside(CHART_JUMP_BUFFER *pb) : p(pb) { ++p->s32Depth; }
    ~Inside() { --p->s32Depth; }
    Inside(const Inside &) = delete;
    Inside &operator=(const Inside &) = delete;
  } inside(pBuffer);
  try {
    fn();
  } catch (const CHART_READ_FAILED &) {
    return 1;
  }
  return 0;
}

// Read callbacks of the chart engine and the aerial-photo index: little-endian
// values at ChartId/Address, each advancing Address by the bytes read.
SINT ch2_ReadByte(CHARTCONTEXT2 *pContext);                               // 0 to 255
SINT ch2_ReadWord(CHARTCONTEXT2 *pContext);                               // 0 to 65,535
UINT32 ch2_ReadLong(CHARTCONTEXT2 *pContext);                             // 32 bits, byte 0 lowest
void ch2_ReadBlock(UCHAR *pBuffer, SINT count, CHARTCONTEXT2 *pContext);  // count bytes (none for count <= 0)

// ---------------------------------------------------------------------------
// Chart sets: the open files of one chart (a chart cell with its port,
// port-services, panoramic-photo and aerial-photo files, named alike on one
// card) know each other's chart ids. The queries take no lock: they read
// fields that do not change while the file is open.

// Groups the open files, from id 0 up to the first free entry: each card file
// whose name has a '.' takes, per type, the last open card file whose name
// before its first '.' is the same (letters compared without regard to case);
// a file of the internal storage or without a '.' is its own chart cell. TRUE
// when any open file is not a chart cell (a chart set with ports or photos).
BOOLEAN U_CHART_CACHE_bSetupPlatinumCharts(void);
// The type of an open file (CHART_FILETYPE_UNKNOWN for an id that names none).
CHART_FILETYPE U_CHART_CACHE_eGetChartFileType(S32 s32ChartId);
// The card slot of an open file (0 for the internal storage and for an id
// that names none).
S32 U_CHART_CACHE_s32GetChartDevice(S32 s32ChartId);
// The chart id of a sibling of the given type, -1 when there is none.
S32 U_CHART_CACHE_s32GetNV2ChartId(S32 s32ChartId);
S32 U_CHART_CACHE_s32GetBP2ChartId(S32 s32ChartId);
S32 U_CHART_CACHE_s32GetPSGChartId(S32 s32ChartId);
S32 U_CHART_CACHE_s32GetPPChartId(S32 s32ChartId);
S32 U_CHART_CACHE_s32GetAPChartId(S32 s32ChartId);
// Copies the file's name without its folders (at most 255 bytes with the
// terminator; an empty text for an id that names none); TRUE.
BOOLEAN U_CHART_CACHE_bGetChartFilename(S32 s32ChartId, char *pcBuffer);
// The path of an aerial photo of the chart file's card: the card's root,
// "RODUVIDI/CHARTS/TOPDOWN/" and the photo name, allocated with
// H_MEMORY_pvMalloc (the caller frees it); null for an id that names none.
char *U_CHART_CACHE_pComposeAerialPhotoName(S32 s32ChartId, const char *pcPhotoName);
// The aerial-photo index's callback: TRUE when the photo file exists (it can
// be opened for reading).
BOOL ap_CheckFile(SINT iChartId, const char *pcRelativePath);
