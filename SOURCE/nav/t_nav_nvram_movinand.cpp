// Navigation items on internal flash: one file per table slot, and the ring
// files of the current track. Item writes run under the navigation data lock
// of their callers; the ring files are written by the navigation task only.
#include "nav/t_nav_nvram_movinand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "database/h_database.h"
#include "nav/t_nav_data.h"
#include "nav/u_nav.h"
#include "system_state.h"

// Records go to flash exactly as they lie in memory, which is the file
// layout only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

// ---- Folders ---------------------------------------------------------------------------

struct FOLDER {
  const char *pcName;
  U8 u8Type;     // item type of its files; 0 for the ring files
  U8 u8Version;  // version written
  U32 u32Record;
  // Number of slots and exclusive upper limit of an index. With 0, as for the ring files,
  // vSaveItem and vDeleteItem refuse every index.
  U32 u32Slots;
};

// The values index both s_aFolder and s_abFailureLogged, so the order here and in the table must
// stay the same.
enum FOLDER_ID { F_WPTS, F_ROUTES, F_TRACKS, F_WAKELINES, F_CR_TRACK, F_COUNT };

// The record sizes are those of the structures in memory. If one of them changes size, the next
// scan finds the files already on flash to be of the wrong length and removes them, so such a
// change would lose the stored items.
constexpr FOLDER s_aFolder[F_COUNT] = {
    {"wpts", NAV_FILE_WAYPOINT, NAV_FILE_VERSION, sizeof(WAYPOINT), NAV_WAYPOINT_SLOTS},
    {"routes", NAV_FILE_ROUTE, NAV_FILE_VERSION, sizeof(ROUTE), NAV_ROUTE_SLOTS},
    {"tracks", NAV_FILE_TRACK, NAV_FILE_VERSION, sizeof(TRACK), NAV_TRACK_SLOTS},
    {"wakelines", NAV_FILE_WAKELINE, NAV_FILE_WAKELINE_VERSION, sizeof(WAKELINE), NAV_WAKELINE_SLOTS},
    {"cr_track", 0, 0, 0, 0},
};

constexpr char TMP_SUFFIX[] = ".tmp";

// A failed write is logged once until a write to the folder succeeds again.
std::atomic<bool> s_abFailureLogged[F_COUNT];

// The number of bytes in "track.2".
std::atomic<S32> s_currentTrackOffset{0};

// The one load buffer, under RES_STATIC_TRACK.
TRACK s_sTrack;

constexpr S32 RING = static_cast<S32>(NAV_TRACK_RING);
// A ring file never grows much past 128 KiB; a longer one is read this far.
constexpr size_t RING_FILE_READ_LIMIT = 2 * sizeof(TRACK);

int nFolderOf(const char *pcFolder) {
  if (pcFolder == nullptr) return -1;
  for (int i = 0; i < F_COUNT; ++i) {
    if (std::strcmp(pcFolder, s_aFolder[i].pcName) == 0) return i;
  }
  return -1;
}

// "<data directory>/<folder>[/<name>]"; false when it does not fit.
bool bPath(char (&acPath)[FS_PATH_MAX], int nFolder, const char *pcName = nullptr) {
  const int n = pcName == nullptr ? std::snprintf(acPath, sizeof acPath, "%s/%s", L_UTILS_cpGetPathnamePtr(),
                                                  s_aFolder[nFolder].pcName)
                                  : std::snprintf(acPath, sizeof acPath, "%s/%s/%s", L_UTILS_cpGetPathnamePtr(),
                                                  s_aFolder[nFolder].pcName, pcName);
  // snprintf returns the length the full text would have had, so a result equal to the buffer size
  // already means that the last character was cut. The path is emptied so that a cut one does not
  // name some other file.
  if (n < 0 || static_cast<size_t>(n) >= sizeof acPath) {
    log_me("NVRAM: path too long in %s", s_aFolder[nFolder].pcName);
    acPath[0] = '\0';
    return false;
  }
  return true;
}

bool bItemPath(char (&acPath)[FS_PATH_MAX], int nFolder, U32 index, const char *pcSuffix = "") {
  char acName[32];
  std::snprintf(acName, sizeof acName, "%u%s", index, pcSuffix);
  return bPath(acPath, nFolder, acName);
}

void vFailed(int nFolder, const char *pcWhat, const char *pcPath) {
  // exchange returns the old value, so only the first of several failures is logged, until
  // vSucceeded clears the flag for this folder.
  if (!s_abFailureLogged[nFolder].exchange(true)) {
    log_me("NVRAM: cannot %s %s: %s (further failures in %s are not logged)", pcWhat, pcPath, std::strerror(errno),
           s_aFolder[nFolder].pcName);
  }
}

void vSucceeded(int nFolder) { s_abFailureLogged[nFolder].store(false, std::memory_order_relaxed); }

// Writing and removing is allowed with the override, or when 'CCST' holds a
// state other than point of sale.
bool bMayWrite(BOOLEAN bOverridePointOfSale) {
  if (bOverridePointOfSale) return true;
  U32 u32State = 0;
  // If the state cannot be read, writing is refused, so without the override nothing is saved
  // before 'CCST' has a value.
  if (!H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr)) return false;
  return u32State != STATE_POINT_OF_SALE;
}

bool bNormalRun(void) {
  U32 u32State = 0;
  return H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) && u32State == STATE_NORMAL_RUN;
}

// Low byte first, whatever the machine: 0x1234 becomes 0x34, 0x12, and u16Get puts it together
// again as 0x34 | 0x12 << 8.
void vPutU16(U8 *p, U16 v) {
  p[0] = static_cast<U8>(v);
  p[1] = static_cast<U8>(v >> 8);
}
void vPutU32(U8 *p, U32 v) {
  vPutU16(p, static_cast<U16>(v));
  vPutU16(p + 2, static_cast<U16>(v >> 16));
}
U16 u16Get(const U8 *p) { return static_cast<U16>(p[0] | (p[1] << 8)); }
U32 u32Get(const U8 *p) { return u16Get(p) | (static_cast<U32>(u16Get(p + 2)) << 16); }

// ---- Item files ------------------------------------------------------------------------

// Writes header and record to "<index>.tmp", flushes it to the medium and
// renames it over "<index>", its folder synced.
void vSaveItem(int nFolder, const void *pRecord, U32 index, BOOLEAN bOverridePointOfSale) {
  const FOLDER &folder = s_aFolder[nFolder];
  if (pRecord == nullptr) return;
  if (index >= folder.u32Slots) {
    log_me("NVRAM: %s index %u refused", folder.pcName, index);
    return;
  }
  if (!bMayWrite(bOverridePointOfSale)) return;
  char acPath[FS_PATH_MAX], acTmp[FS_PATH_MAX];
  if (!bItemPath(acPath, nFolder, index) || !bItemPath(acTmp, nFolder, index, TMP_SUFFIX)) return;
  U8 au8Header[NAV_FILE_HEADER_SIZE];
  vPutU32(au8Header, NAV_FILE_MAGIC);
  au8Header[4] = folder.u8Type;
  au8Header[5] = folder.u8Version;
  vPutU16(au8Header + 6, static_cast<U16>(index));

  FILE *f = std::fopen(acTmp, "wb");
  if (f == nullptr) {
    vFailed(nFolder, "create", acTmp);
    return;
  }
  // The chain stops at the first failure. fflush has to come before fdatasync, which reaches only
  // data that has already left the stdio buffer.
  bool bOk = std::fwrite(au8Header, sizeof au8Header, 1, f) == 1 && std::fwrite(pRecord, folder.u32Record, 1, f) == 1 &&
             std::fflush(f) == 0 && fdatasync(fileno(f)) == 0;
  if (LS_fclose(f) != 0) bOk = false;
  // The rename follows only when the temporary file is complete and flushed, so a power cut leaves
  // either the old item or the new one under the final name, not a half-written mix.
  if (bOk && LS_bReplaceFile(acTmp, acPath)) {
    vSucceeded(nFolder);
    return;
  }
  vFailed(nFolder, "write", acPath);
  unlink(acTmp);
}

// Many waypoints at once: every record goes to its "<index>.tmp" first, the
// medium is synced once, then each is renamed over its file and the folder is
// synced once, so that a batch costs two syncs rather than two per file. A
// cut-off batch leaves every old file (the scan removes the temporary ones)
// or, for the renames already made, the new one.
void vSaveWaypointBatch(const WAYPOINT *pTable, const U16 *pu16Slots, U32 u32Count, BOOLEAN bOverridePointOfSale) {
  const FOLDER &folder = s_aFolder[F_WPTS];
  if (pTable == nullptr || pu16Slots == nullptr || u32Count == 0 || !bMayWrite(bOverridePointOfSale)) return;
  char acDir[FS_PATH_MAX];
  if (!bPath(acDir, F_WPTS)) return;
  // One descriptor of the folder serves openat, renameat, syncfs and fsync, so the names below are
  // relative to it and need no full path.
  const int dirFd = open(acDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    vFailed(F_WPTS, "open", acDir);
    return;
  }
  std::vector<U16> written;
  written.reserve(u32Count);
  char acName[32], acTmp[32];
  // Holds a whole file, header and record, so that each item takes a single write. Magic, type and
  // version are filled in once; only the index in bytes 6 and 7 and the record change from slot to
  // slot.
  U8 au8File[NAV_FILE_HEADER_SIZE + sizeof(WAYPOINT)];
  vPutU32(au8File, NAV_FILE_MAGIC);
  au8File[4] = folder.u8Type;
  au8File[5] = folder.u8Version;
  for (U32 i = 0; i < u32Count; ++i) {
    const U16 index = pu16Slots[i];
    if (index >= folder.u32Slots) {
      log_me("NVRAM: %s index %u refused", folder.pcName, index);
      continue;
    }
    std::snprintf(acTmp, sizeof acTmp, "%u%s", index, TMP_SUFFIX);
    vPutU16(au8File + 6, index);
    // pTable is the whole waypoint table, indexed by slot number and not by position in pu16Slots.
    // The slots must be distinct, as a repeated one would have no temporary file left for its
    // second rename.
    std::memcpy(au8File + NAV_FILE_HEADER_SIZE, &pTable[index], sizeof(WAYPOINT));
    const int fd = openat(dirFd, acTmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A short write counts as a failure, and so does a failing close, so only complete files get
    // into the list to be renamed.
    bool bOk = fd >= 0 && write(fd, au8File, sizeof au8File) == static_cast<ssize_t>(sizeof au8File);
    if (fd >= 0 && close(fd) != 0) bOk = false;
    if (bOk) {
      written.push_back(index);
    } else {
      vFailed(F_WPTS, "write", acTmp);
      unlinkat(dirFd, acTmp, 0);
    }
  }
  // No file is renamed before this sync: a rename that reached flash ahead of its data could leave
  // an empty or partial item. If the sync fails, the loop below only removes the temporary files.
  const bool bSynced = written.empty() || syncfs(dirFd) == 0;
  if (!bSynced) vFailed(F_WPTS, "sync", acDir);
  // A refused slot or a failed write keeps this false: with 3 slots asked for and 2 written,
  // failure logging for the folder is not switched on again.
  bool bAll = bSynced && written.size() == u32Count;
  for (const U16 index : written) {
    std::snprintf(acTmp, sizeof acTmp, "%u%s", index, TMP_SUFFIX);
    std::snprintf(acName, sizeof acName, "%u", index);
    if (bSynced && renameat(dirFd, acTmp, dirFd, acName) == 0) continue;
    if (bSynced) vFailed(F_WPTS, "rename", acTmp);
    bAll = false;
    unlinkat(dirFd, acTmp, 0);
  }
  // Makes the new names themselves durable; until then a power cut may bring the old files back.
  if (fsync(dirFd) != 0) {
    vFailed(F_WPTS, "sync", acDir);
    bAll = false;
  }
  close(dirFd);
  if (bAll) vSucceeded(F_WPTS);
}

void vDeleteItem(int nFolder, U32 index, BOOLEAN bOverridePointOfSale) {
  if (index >= s_aFolder[nFolder].u32Slots || !bMayWrite(bOverridePointOfSale)) return;
  char acPath[FS_PATH_MAX];
  if (!bItemPath(acPath, nFolder, index)) return;
  if (unlink(acPath) != 0 && errno != ENOENT) vFailed(nFolder, "remove", acPath);
  LS_sync();
}

bool bEndsWith(const char *pcName, const char *pcSuffix) {
  const size_t n = std::strlen(pcName), m = std::strlen(pcSuffix);
  return n >= m && std::strcmp(pcName + n - m, pcSuffix) == 0;
}

void vRemoveBad(const char *pcPath, const char *pcWhy) {
  log_me("NVRAM: %s removed: %s", pcPath, pcWhy);
  unlink(pcPath);
  LS_sync();
}

// One file of a folder's scan.
void vScanFile(int nFolder, const char *pcPath, U8 *pu8Table, S32 *pnBound) {
  const FOLDER &folder = s_aFolder[nFolder];
  FILE *f = std::fopen(pcPath, "rb");
  if (f == nullptr) return;
  U8 au8Header[NAV_FILE_HEADER_SIZE];
  const size_t nHeader = std::fread(au8Header, 1, sizeof au8Header, f);
  // A file too short for a header, or without the magic number, is deleted and not just skipped,
  // so nothing else should be stored in these folders.
  if (nHeader < sizeof au8Header || u32Get(au8Header) != NAV_FILE_MAGIC) {
    std::fclose(f);
    vRemoveBad(pcPath, "no navigation item header");
    return;
  }
  if (au8Header[4] != folder.u8Type) {
    // Another kind of file: left alone.
    std::fclose(f);
    return;
  }
  const U32 u32Size = FS_GetFileSize(f);
  if (u32Size != NAV_FILE_HEADER_SIZE + folder.u32Record) {
    std::fclose(f);
    char acWhy[64];
    std::snprintf(acWhy, sizeof acWhy, "%u bytes instead of %u", u32Size, NAV_FILE_HEADER_SIZE + folder.u32Record);
    vRemoveBad(pcPath, acWhy);
    return;
  }
  // The slot comes from the header, not from the file name, so a file under another name still
  // loads into the slot it was saved for.
  const U16 index = u16Get(au8Header + 6);
  if (index >= folder.u32Slots) {
    std::fclose(f);
    char acWhy[48];
    std::snprintf(acWhy, sizeof acWhy, "index %u out of range", index);
    vRemoveBad(pcPath, acWhy);
    return;
  }
  // A saved track keeps only its header in memory.
  const U32 u32Read = folder.u8Type == NAV_FILE_TRACK ? sizeof(TRACK_HEADER) : folder.u32Record;
  // For tracks the table is an array of TRACK_HEADER, so the distance between slots is the header
  // size, and the points stay on flash until T_NAV_NVRAM_pLoadTrack fetches them.
  const U32 u32Stride = folder.u8Type == NAV_FILE_TRACK ? sizeof(TRACK_HEADER) : folder.u32Record;
  // Read into a buffer of its own first, so that a short read leaves the table slot untouched.
  std::vector<U8> record(u32Read);
  const bool bRead = std::fread(record.data(), 1, u32Read, f) == u32Read;
  std::fclose(f);
  if (!bRead) return;
  std::memcpy(pu8Table + static_cast<size_t>(index) * u32Stride, record.data(), u32Read);
  // The bound is one past the highest slot in use: with a bound of 5, a file for slot 7 raises it
  // to 8 and one for slot 2 leaves it alone. It is only ever raised here, so the caller has to
  // give it a start value.
  if ((folder.u8Type == NAV_FILE_WAYPOINT || folder.u8Type == NAV_FILE_WAKELINE) && pnBound != nullptr &&
      *pnBound < index + 1) {
    *pnBound = index + 1;
  }
  if (folder.u8Type == NAV_FILE_WAYPOINT) {
    T_NAV_DATA_vFixBadHoldfixIcon(index, au8Header[5],
                                  reinterpret_cast<WAYPOINT *>(pu8Table + static_cast<size_t>(index) * u32Stride));
  }
}

// Every entry of the folder that is not a folder itself.
template <class F>
void vForEachFile(int nFolder, F f) {
  char acDir[FS_PATH_MAX];
  if (!bPath(acDir, nFolder)) return;
  VELMAR_DIR *pDir = FS_OpenDir(acDir);
  while (VELMAR_DIRENT *pEnt = FS_ReadDir(pDir)) {
    if (pEnt->attr != FS_ATTR_DIRECTORY) f(reinterpret_cast<const char *>(pEnt->full_name));
  }
  FS_CloseDir(pDir);
}

// ---- The ring files ----------------------------------------------------------------------

bool bRingPath(char (&acPath)[FS_PATH_MAX], int n) { return bPath(acPath, F_CR_TRACK, n == 1 ? "track.1" : "track.2"); }

void vPutTriple(U8 *p, S16 x, S16 y, U16 depth) {
  vPutU16(p, static_cast<U16>(x));
  vPutU16(p + 2, static_cast<U16>(y));
  vPutU16(p + 4, depth);
}

TRACK_DELTA_DEPTH_TRIPLE tGetTriple(const U8 *p) {
  return TRACK_DELTA_DEPTH_TRIPLE{static_cast<S16>(u16Get(p)), static_cast<S16>(u16Get(p + 2)), u16Get(p + 4)};
}

// "track.2" becomes "track.1" (the rename replaces the older file at once).
void vRollOver(void) {
  // A missing "track.2" is not an error. The offset goes to 0, which makes the next append begin
  // the new file with a start point.
  char acOne[FS_PATH_MAX], acTwo[FS_PATH_MAX];
  if (!bRingPath(acOne, 1) || !bRingPath(acTwo, 2)) return;
  if (std::rename(acTwo, acOne) != 0 && errno != ENOENT) vFailed(F_CR_TRACK, "rename", acTwo);
  s_currentTrackOffset = 0;
}

// The point that ring entry s leads to: ptLast with every later step up to
// the newest entry taken away, marker pairs passed over.
POINT tPointOfEntry(const TRACK &t, S32 s, U16 nLastDeltaIndex) {
  POINT pt = t.sHeader.ptLast;
  if (nLastDeltaIndex == 0xFFFF) return pt;
  const S32 nLast = nLastDeltaIndex % RING;
  // Number of entries from s forward to the newest one, across the wrap: with s = RING - 1 and
  // nLast = 1 the inner remainder is 2 - RING, and adding RING gives 2, for entries 0 and 1. If s
  // is the newest entry, the span is 0 and nothing is taken from ptLast.
  const S32 nSpan = ((nLast - s) % RING + RING) % RING;
  S64 sumX = 0, sumY = 0;
  for (S32 k = 1; k <= nSpan; ++k) {
    const S32 e = (s + k) % RING;
    // A marker pair holds marks, not movement, so both of its entries are passed over: ++k skips
    // one and the loop's own increment the other. The step behind the pair is still summed.
    // Testing k < nSpan first makes sure that the second mark lies within the span.
    if (k < nSpan && U_NAV_bTrackDeltaIsGapPoint(&t, static_cast<U32>(e))) {
      ++k;
      continue;
    }
    sumX += t.aDelta[e].x;
    sumY += t.aDelta[e].y;
  }
  return POINT{U_NAV_TWR_nFrameX(static_cast<S64>(pt.x) - sumX), U_NAV_TWR_nClampY(static_cast<S64>(pt.y) - sumY)};
}

// Adds in 64 bits, so that the sum cannot overflow before x is wrapped and y clamped.
POINT tStep(POINT pt, const TRACK_DELTA_DEPTH_TRIPLE &e) {
  return POINT{U_NAV_TWR_nWrapX(static_cast<S64>(pt.x) + e.x), U_NAV_TWR_nClampY(static_cast<S64>(pt.y) + e.y)};
}

bool bIsMark(const TRACK_DELTA_DEPTH_TRIPLE &e, S16 s16Mark) { return e.x == s16Mark && e.y == s16Mark; }

}  // namespace

// ---- Item files ----------------------------------------------------------------------------

void T_NAV_NVRAM_vSaveWaypoint(const WAYPOINT *pWaypoint, U16 index, BOOLEAN bOverridePointOfSale) {
  vSaveItem(F_WPTS, pWaypoint, index, bOverridePointOfSale);
}
void T_NAV_NVRAM_vSaveWaypoints(const WAYPOINT *pTable, const U16 *pu16Slots, U32 u32Count,
                                BOOLEAN bOverridePointOfSale) {
  vSaveWaypointBatch(pTable, pu16Slots, u32Count, bOverridePointOfSale);
}
void T_NAV_NVRAM_vSaveRoute(const ROUTE *pRoute, U16 index, BOOLEAN bOverridePointOfSale) {
  vSaveItem(F_ROUTES, pRoute, index, bOverridePointOfSale);
}
void T_NAV_NVRAM_vSaveTrack(const TRACK *pTrack, U16 index, BOOLEAN bOverridePointOfSale) {
  // The whole track goes to flash, although the folder scan brings back only its header.
  vSaveItem(F_TRACKS, pTrack, index, bOverridePointOfSale);
}
void T_NAV_NVRAM_vSaveWakeline(const WAKELINE *pWakeline, U16 index, BOOLEAN bOverridePointOfSale) {
  vSaveItem(F_WAKELINES, pWakeline, index, bOverridePointOfSale);
}
void T_NAV_NVRAM_vDeleteWaypoint(U16 index, BOOLEAN bOverridePointOfSale) {
  vDeleteItem(F_WPTS, index, bOverridePointOfSale);
}
void T_NAV_NVRAM_vDeleteRoute(U16 index, BOOLEAN bOverridePointOfSale) {
  vDeleteItem(F_ROUTES, index, bOverridePointOfSale);
}
void T_NAV_NVRAM_vDeleteTrack(U16 index, BOOLEAN bOverridePointOfSale) {
  vDeleteItem(F_TRACKS, index, bOverridePointOfSale);
}
void T_NAV_NVRAM_vDeleteWakeline(U16 index, BOOLEAN bOverridePointOfSale) {
  vDeleteItem(F_WAKELINES, index, bOverridePointOfSale);
}

void T_NAV_NVRAM_vDeleteAllWaypoints(BOOLEAN bOverridePointOfSale) {
  if (!bMayWrite(bOverridePointOfSale)) return;
  vForEachFile(F_WPTS, [](const char *pcPath) {
    if (unlink(pcPath) != 0 && errno != ENOENT) vFailed(F_WPTS, "remove", pcPath);
  });
  sync();
}

void T_NAV_NVRAM_vScanData(void *pTable, const char *pcFolder, S32 *pnBound) {
  const int nFolder = nFolderOf(pcFolder);
  // The ring folder holds no files per slot; T_NAV_NVRAM_vScanCurrentTrack reads it instead.
  if (nFolder < 0 || nFolder == F_CR_TRACK) {
    log_me("NVRAM: no item folder \"%s\"", pcFolder != nullptr ? pcFolder : "");
    return;
  }
  if (pTable == nullptr) return;
  vForEachFile(nFolder, [&](const char *pcPath) {
    if (bEndsWith(pcPath, TMP_SUFFIX)) {
      // A save that was cut off before its rename: the item's file is intact.
      vRemoveBad(pcPath, "unfinished save");
    } else {
      vScanFile(nFolder, pcPath, static_cast<U8 *>(pTable), pnBound);
    }
  });
}

void T_NAV_NVRAM_vScan(TRACK_HEADER *pTrackHeader, WAYPOINT *pWaypoint, S32 *pnWaypointBound, ROUTE *pRoute) {
  T_NAV_NVRAM_vScanData(pWaypoint, "wpts", pnWaypointBound);
  T_NAV_NVRAM_vScanData(pRoute, "routes", nullptr);
  T_NAV_NVRAM_vScanData(pTrackHeader, "tracks", nullptr);
}

void T_NAV_NVRAM_vScanWakeline(WAKELINE *pWakeline, S32 *pnBound) {
  T_NAV_NVRAM_vScanData(pWakeline, "wakelines", pnBound);
}

// Returns with RES_STATIC_TRACK held in every case, failure included, and never returns null. Each
// call therefore needs a T_NAV_NVRAM_vReleaseTrack, after which the pointer must no longer be
// used, as the next load overwrites the same buffer.
TRACK *T_NAV_NVRAM_pLoadTrack(S32 index) {
  L_MUTEX_LockWait(RES_STATIC_TRACK);
  bool bLoaded = false;
  char acPath[FS_PATH_MAX];
  if (index >= 0 && index < static_cast<S32>(NAV_TRACK_SLOTS) && bItemPath(acPath, F_TRACKS, static_cast<U32>(index))) {
    if (FILE *f = std::fopen(acPath, "rb")) {
      U8 au8Header[NAV_FILE_HEADER_SIZE];
      bLoaded = std::fread(au8Header, 1, sizeof au8Header, f) == sizeof au8Header &&
                u32Get(au8Header) == NAV_FILE_MAGIC && au8Header[4] == NAV_FILE_TRACK &&
                std::fread(&s_sTrack, 1, sizeof s_sTrack, f) == sizeof s_sTrack;
      std::fclose(f);
      if (!bLoaded) {
        log_me("NVRAM: track file %s cannot be read whole: an empty track", acPath);
      } else if (s_sTrack.sHeader.u16Count > NAV_TRACK_POINTS_MAX || s_sTrack.sHeader.u16FirstDelta >= NAV_TRACK_RING) {
        // Walked as it is, such a ring would go round more than once.
        log_me("NVRAM: track file %s holds %u points from entry %u: an empty track", acPath, s_sTrack.sHeader.u16Count,
               s_sTrack.sHeader.u16FirstDelta);
        bLoaded = false;
      }
    }
  }
  // Only the count is cleared on failure; other header fields and points may be left over from an
  // earlier track, so callers have to go by u16Count before they read them.
  if (!bLoaded) s_sTrack.sHeader.u16Count = 0;
  return &s_sTrack;
}

void T_NAV_NVRAM_vReleaseTrack(void) { L_MUTEX_Unlock(RES_STATIC_TRACK); }

void T_NAV_NVRAM_vInit(void) {
  const char *pcData = L_UTILS_cpGetPathnamePtr();
  if (FS_GetFileAttributes(pcData) != FS_ATTR_DIRECTORY && mkdir(pcData, 0777) != 0 && errno != EEXIST) {
    log_me("NVRAM: cannot create %s: %s", pcData, std::strerror(errno));
  }
  // Creates whatever folder is missing, the ring folder included. The saves open their files
  // without making folders, so this must have run before them, and again after T_NAV_NVRAM_vErase.
  for (int i = 0; i < F_COUNT; ++i) {
    char acDir[FS_PATH_MAX];
    if (!bPath(acDir, i)) continue;
    if (VELMAR_DIR *pDir = FS_OpenDir(acDir)) {
      FS_CloseDir(pDir);
      continue;
    }
    if (mkdir(acDir, 0777) != 0 && errno != EEXIST) log_me("NVRAM: cannot create %s: %s", acDir, std::strerror(errno));
  }
}

void T_NAV_NVRAM_vRemoveDir(const char *pcFolder) {
  const int nFolder = nFolderOf(pcFolder);
  char acDir[FS_PATH_MAX];
  if (nFolder < 0 || !bPath(acDir, nFolder)) {
    log_me("NVRAM: no navigation folder \"%s\"", pcFolder != nullptr ? pcFolder : "");
    return;
  }
  VELMAR_DIR *pDir = FS_OpenDir(acDir);
  while (VELMAR_DIRENT *pEnt = FS_ReadDir(pDir)) {
    const char *pcPath = reinterpret_cast<const char *>(pEnt->full_name);
    // rmdir takes only an empty folder, so a subfolder with content is logged and stays, and
    // removing the folder itself then fails too.
    if ((pEnt->attr == FS_ATTR_DIRECTORY ? rmdir(pcPath) : unlink(pcPath)) != 0) {
      log_me("NVRAM: cannot remove %s: %s", pcPath, std::strerror(errno));
    }
  }
  FS_CloseDir(pDir);
  if (rmdir(acDir) != 0 && errno != ENOENT) log_me("NVRAM: cannot remove %s: %s", acDir, std::strerror(errno));
  if (nFolder == F_CR_TRACK) s_currentTrackOffset = 0;
  sync();
}

void T_NAV_NVRAM_vErase(void) {
  for (const FOLDER &folder : s_aFolder) T_NAV_NVRAM_vRemoveDir(folder.pcName);
}

// ---- The current-track ring files ----------------------------------------------------------

void T_NAV_NVRAM_vAddCurrentTrackPoint(const TRACK *pTrack, U16 nDeltaIndex, U16 nLastDeltaIndex, BOOLEAN bGapPoint) {
  if (pTrack == nullptr) return;
  char acTwo[FS_PATH_MAX];
  if (!bRingPath(acTwo, 2)) return;
  // Checked before the append, so the file may pass the limit by one point's bytes before the next
  // call rolls it over.
  if (s_currentTrackOffset > NAV_RING_FILE_LIMIT) vRollOver();
  // A "track.2" that was never replayed (the offset is 0 but the file is not
  // empty) is not continued: a start point in its middle would break it.
  struct stat st {};
  if (s_currentTrackOffset == 0 && stat(acTwo, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) vRollOver();

  FILE *f = std::fopen(acTwo, "ab");
  if (f == nullptr) {
    vFailed(F_CR_TRACK, "open", acTwo);
    return;
  }
  const TRACK &t = *pTrack;
  U8 au8[NAV_RING_START_SIZE + 3 * NAV_RING_TRIPLE_SIZE];
  size_t n = 0;
  const S32 nIndex = nDeltaIndex % RING;
  if (s_currentTrackOffset == 0) {
    // At a gap, nIndex is the first of the two marks, so the start point belongs to the step
    // behind them at nIndex + 2; the remainder covers a pair that lies at the end of the ring.
    const S32 s = U_NAV_bTrackDeltaIsGapPoint(&t, static_cast<U32>(nIndex)) ? (nIndex + 2) % RING : nIndex;
    const POINT pt = tPointOfEntry(t, s, nLastDeltaIndex);
    const U16 d = t.aDelta[s].u16Depth;
    vPutU32(au8, static_cast<U32>(pt.x));
    vPutU32(au8 + 4, static_cast<U32>(pt.y));
    vPutU16(au8 + 8, d);
    n = NAV_RING_START_SIZE;
    // The start point has no flag of its own, so a break there is recorded as a marker pair
    // followed by a step of (1, 1), which T_NAV_NVRAM_vScanCurrentTrackFile recognises and does
    // not add as movement. The offsets 6 and 12 rest on six bytes per triple.
    if (bGapPoint) {
      vPutTriple(au8 + n, TRACK_GAP_MARK_1, TRACK_GAP_MARK_1, d);
      vPutTriple(au8 + n + 6, TRACK_GAP_MARK_2, TRACK_GAP_MARK_2, d);
      vPutTriple(au8 + n + 12, 1, 1, d);
      n += 3 * NAV_RING_TRIPLE_SIZE;
    }
  } else {
    // A gap takes three ring entries, the two marks and the step behind them; an ordinary point
    // takes one. They are gathered in one buffer so that a failed append can be cut back as a
    // whole.
    for (S32 k = 0; k < (bGapPoint ? 3 : 1); ++k) {
      const TRACK_DELTA_DEPTH_TRIPLE &e = t.aDelta[(nIndex + k) % RING];
      vPutTriple(au8 + n, e.x, e.y, e.u16Depth);
      n += NAV_RING_TRIPLE_SIZE;
    }
  }
  const S32 nBefore = s_currentTrackOffset;
  if (std::fwrite(au8, 1, n, f) == n && std::fflush(f) == 0) {
    // The offset moves on only after a complete write. fflush hands the bytes to the system but
    // does not force them to the medium, so a power cut may still cost the latest points.
    s_currentTrackOffset = nBefore + static_cast<S32>(n);
    vSucceeded(F_CR_TRACK);
  } else {
    // Keep the file in step: no part of this point stays.
    vFailed(F_CR_TRACK, "append to", acTwo);
    if (ftruncate(fileno(f), nBefore) != 0) log_me("NVRAM: cannot cut %s back: %s", acTwo, std::strerror(errno));
  }
  LS_fclose(f);
}

S32 T_NAV_NVRAM_vScanCurrentTrackFile(TRACK *pTrack, const char *pcPath) {
  if (pTrack == nullptr || pcPath == nullptr) return 0;
  FILE *f = std::fopen(pcPath, "rb");
  if (f == nullptr) return 0;
  // One byte more than the limit, so that a longer file can be told from one of exactly that
  // length.
  std::vector<U8> bytes(RING_FILE_READ_LIMIT + 1);
  const size_t nFile = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  if (nFile > RING_FILE_READ_LIMIT)
    log_me("NVRAM: %s is longer than %zu bytes: the rest is not read", pcPath, RING_FILE_READ_LIMIT);
  const size_t nBytes = std::min(nFile, RING_FILE_READ_LIMIT);
  if (nBytes < NAV_RING_START_SIZE) {
    if (nBytes > 0) log_me("NVRAM: %s holds no whole start point (%zu bytes)", pcPath, nBytes);
    return 0;
  }
  // Whole triples only: 15 bytes after the start point give 2 triples and 3 bytes left over, which
  // the return value does not count.
  const size_t nTriples = (nBytes - NAV_RING_START_SIZE) / NAV_RING_TRIPLE_SIZE;
  auto triple = [&bytes](size_t i) {
    return tGetTriple(bytes.data() + NAV_RING_START_SIZE + i * NAV_RING_TRIPLE_SIZE);
  };
  const POINT ptStart{static_cast<S32>(u32Get(bytes.data())), static_cast<S32>(u32Get(bytes.data() + 4))};
  const U16 u16StartDepth = u16Get(bytes.data() + 8);

  bool bStartAdded = false;
  size_t i = 0;
  while (i < nTriples) {
    TRACK_DELTA_DEPTH_TRIPLE step = triple(i);
    bool bGap = false;
    size_t nUsed = 1;
    if (bIsMark(step, TRACK_GAP_MARK_1) && i + 1 < nTriples && bIsMark(triple(i + 1), TRACK_GAP_MARK_2)) {
      if (i + 2 >= nTriples) break;  // a marker pair without its step: cut off
      step = triple(i + 2);
      bGap = true;
      nUsed = 3;
    }
    if (!bStartAdded) {
      bStartAdded = true;
      // Only the first entry can turn the start point into a break. A pair with the step (1, 1) is
      // the writer's form for that and is used up here; with another step the start is an ordinary
      // point and the gap belongs to the step, which is added below.
      const bool bStartIsBreak = bGap && step.x == 1 && step.y == 1;
      U_NAV_vAddTrackPoint(pTrack, ptStart, u16StartDepth, bStartIsBreak ? TRUE : FALSE);
      if (bStartIsBreak) {
        i += nUsed;
        continue;
      }
    }
    // Each position builds on ptLast as the previous add left it, so the entries must be replayed
    // in file order.
    U_NAV_vAddTrackPoint(pTrack, tStep(pTrack->sHeader.ptLast, step), step.u16Depth, bGap ? TRUE : FALSE);
    i += nUsed;
  }
  if (!bStartAdded) U_NAV_vAddTrackPoint(pTrack, ptStart, u16StartDepth, FALSE);
  // i counts only the triples used, so a marker pair without its step is left out and the caller
  // cuts it off.
  const size_t nRead = NAV_RING_START_SIZE + i * NAV_RING_TRIPLE_SIZE;
  if (nRead != nFile) log_me("NVRAM: %s ends after %zu whole bytes of %zu", pcPath, nRead, nFile);
  return static_cast<S32>(nRead);
}

void T_NAV_NVRAM_vScanCurrentTrack(TRACK *pTrack) {
  if (pTrack == nullptr || !bNormalRun()) return;
  char acOne[FS_PATH_MAX], acTwo[FS_PATH_MAX];
  if (!bRingPath(acOne, 1) || !bRingPath(acTwo, 2)) return;
  U_NAV_vClearTrack(&pTrack->sHeader);
  // "track.1" is the older part and must be replayed first, or the points would come out of order.
  // Its length is not kept, because only "track.2" is appended to.
  T_NAV_NVRAM_vScanCurrentTrackFile(pTrack, acOne);
  const S32 nRead = T_NAV_NVRAM_vScanCurrentTrackFile(pTrack, acTwo);
  struct stat st {};
  if (stat(acTwo, &st) == 0 && st.st_size != nRead) {
    // Appending goes on after the last whole entry.
    if (truncate(acTwo, nRead) != 0) log_me("NVRAM: cannot cut %s back: %s", acTwo, std::strerror(errno));
  }
  // An offset equal to the file's length lets T_NAV_NVRAM_vAddCurrentTrackPoint go on in this
  // file; left at 0, it would roll a filled "track.2" over first.
  s_currentTrackOffset = nRead;
}

void T_NAV_NVRAM_vEraseCurrentTrack(void) {
  if (!bNormalRun()) return;
  char acOne[FS_PATH_MAX], acTwo[FS_PATH_MAX];
  if (!bRingPath(acOne, 1) || !bRingPath(acTwo, 2)) return;
  unlink(acOne);
  unlink(acTwo);
  LS_sync();
  // With both files gone the next point must open a new "track.2" with a start point, which an
  // offset of 0 brings about.
  s_currentTrackOffset = 0;
}
