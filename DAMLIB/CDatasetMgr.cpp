/*
 * Opens a dataset file, decodes its header and tables into one manager, and loads and releases the
 * tiles they describe. Opening reads no tile data: a tile is loaded later by its index, from a
 * file name built out of the dataset's folder and the name of the tile or its super-tile. The
 * position and rectangle searches supply those indices, going through the super-tiles first when
 * there are some. A non-null tileObjects slot marks a loaded tile, and closing keeps any tile with
 * a stage in use. The manager must be constructed before its first open.
 */
#include "CDatasetMgr.h"

#include <cmath>
#include <cstring>

#include "CDamTile.h"
#include "DamBlock.h"
#include "DamBytes.h"
#include "LSVC/l_path.h"
#include "LString_C.h"
#include "runtime/h_memory.h"

DatasetMgr gDatasetMgr;
// Holds the path of the open dataset: set once an open has fully succeeded, emptied on close.
char gDatasetFileName[kDamPathSize];

using namespace dambytes;

FILE *Dam_OpenFileMode(const char *path, const char *mode) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  // A relative path goes to fopen as it is; an absolute one is mapped first, and a failed mapping
  // counts as a file that cannot be opened.
  if (path[0] != '/') return std::fopen(path, mode);
  char board[1024];
  if (!L_PATH_bBoard(path, board, sizeof board)) return nullptr;
  return std::fopen(board, mode);
}

FILE *Dam_OpenFile(const char *path) { return Dam_OpenFileMode(path, "rb"); }

void DatasetBounds_Decode(const uint8_t *p, DatasetBounds *out) {
  out->word0 = Le32(p);
  out->word1 = Le32(p + 4);
  out->x0 = LeF64(p + 8);
  out->y0 = LeF64(p + 16);
  out->x1 = LeF64(p + 24);
  out->y1 = LeF64(p + 32);
}

// The bounds take bytes 0 to 39 and the last field ends at byte 112, so p must supply
// kDamHeaderSize bytes.
void DatasetHeader_Decode(const uint8_t *p, DatasetHeader *h) {
  DatasetBounds_Decode(p, &h->bounds);
  std::memcpy(h->version, p + 40, 8);
  h->originX = LeF64(p + 48);
  h->originY = LeF64(p + 56);
  h->zMin = LeF32(p + 64);
  h->zMax = LeF32(p + 68);
  h->word72 = Le32(p + 72);
  h->word76 = Le32(p + 76);
  h->resolution = LeF64(p + 80);
  h->tileCount = LeS32(p + 88);
  h->flagsA = Le16(p + 92);
  h->flagsB = Le16(p + 94);
  h->gridA = Le16(p + 96);
  h->gridB = Le16(p + 98);
  h->tileOffset = LeS32(p + 100);
  h->locationOffset = LeS32(p + 104);
  h->superTileOffset = LeS32(p + 108);
}

void TileRecord_Decode(const uint8_t *p, TileRecord *r) {
  // The name may fill all 16 bytes with no terminator, so it must not be used as a C string
  // directly.
  std::memcpy(r->name, p, 16);
  DatasetBounds_Decode(p + 16, &r->bounds);
  r->zMin = LeF32(p + 56);
  r->zMax = LeF32(p + 60);
  r->gridStep = LeF64(p + 64);
  r->gridSize = Le16(p + 72);
  r->stageCount = Le16(p + 74);
  r->dataSize = LeS32(p + 76);
}

void TileLocation_Decode(const uint8_t *p, TileLocation *l) {
  l->word0 = Le16(p);
  l->superTile = Le16(p + 2);
  l->offset = LeS32(p + 4);
}

void SuperTileRecord_Decode(const uint8_t *p, SuperTileRecord *r) {
  DatasetBounds_Decode(p, &r->bounds);
  std::memcpy(r->name, p + 40, 8);
  r->zMin = LeF32(p + 48);
  r->zMax = LeF32(p + 52);
  r->firstTileAdd = Le16(p + 56);
  r->tileCount = Le16(p + 58);
  r->firstTileBase = LeS32(p + 60);
}

int DatasetHeader_VersionAccepted(const char version[8]) {
  // The prefix needs its own test, because a foreign tag such as "ZZZ" would sort above the
  // minimum below. "DNV200b0" passes both tests and "DNV199z9" fails the second.
  if (std::memcmp(version, "DNV", 3) != 0) return 0;
  return std::memcmp(version, "DNV200a0", 8) >= 0 ? 1 : 0;  // memcmp compares unsigned bytes
}

namespace {

// The slot must hold a tile. The destructor runs before the memory is freed, and clearing the slot
// keeps the count and the table in step.
void destroyTile(DatasetMgr *m, int i) {
  DamTile_Destructor(m->tileObjects[i]);
  H_MEMORY_vFree(m->tileObjects[i]);
  m->tileObjects[i] = nullptr;
  m->loadedTileCount--;
}

// The release rule: a tile with a stage in use is kept.
int releaseRule(DatasetMgr *m, int i) {
  // An empty slot counts as released, so callers may pass an index whose tile is already gone.
  DamTile *t = m->tileObjects[i];
  if (t == nullptr) return 1;
  for (int s = 0; s < t->stageCount; ++s) {
    if (t->stageStates[s] == kDamStageInUse) return 0;
  }
  destroyTile(m, i);
  return 1;
}

// A short read counts as failure, so a true result means all n bytes are in buf.
bool readAt(FILE *f, long offset, uint8_t *buf, size_t n) {
  if (offset < 0 || std::fseek(f, offset, SEEK_SET) != 0) return false;
  return std::fread(buf, 1, n, f) == n;
}

size_t nameLength(const char *name, size_t max) {
  size_t n = 0;
  while (n < max && name[n] != '\0') ++n;
  return n;
}

// Reads the header and tables; the file is the caller's to close.
int readTables(DatasetMgr *m, FILE *f) {
  uint8_t buf[kDamHeaderSize];
  if (!readAt(f, 0, buf, kDamHeaderSize)) return 0;
  DatasetHeader_Decode(buf, &m->header);
  if (!DatasetHeader_VersionAccepted(m->header.version)) return 0;
  const int32_t n = m->header.tileCount;
  // At most 16383 tiles pass, one fewer than the table has rows.
  if (n < 0 || n >= kDamMaxTiles) return 0;
  // Two 16-bit counts: their product can pass what an int holds.
  const int64_t gridProduct = int64_t{m->header.gridA} * m->header.gridB;
  if (gridProduct > kDamMaxSuperTiles) return 0;
  const int32_t supers = static_cast<int32_t>(gridProduct);
  // Tiles a closed dataset could not release are not reachable after this open.
  for (int i = 0; i < kDamMaxTiles; ++i) {
    // This skips the stage check of releaseRule, so tiles that survived the close go here even
    // when in use. Pointers to them must not be kept across an open.
    if (m->tileObjects[i] != nullptr) destroyTile(m, i);
  }
  m->loadedTileCount = 0;
  m->tileCount = n;
  // The fixed-point summaries belong to the former tables; clearing valid makes LoadTile compute
  // them again.
  for (int i = 0; i < n; ++i) m->tileFix[i].valid = 0;
  if (n > 0 && (m->header.tileOffset < 0 || std::fseek(f, m->header.tileOffset, SEEK_SET) != 0)) return 0;
  const size_t dirLength = std::strlen(m->dataPath);
  for (int i = 0; i < n; ++i) {
    uint8_t rec[kDamTileRecordSize];
    if (std::fread(rec, 1, sizeof rec, f) != sizeof rec) return 0;
    TileRecord_Decode(rec, &m->tiles[i]);
    // "%s%s.dam" must fit the 260-byte name buffers.
    if (dirLength + nameLength(m->tiles[i].name, 16) + 4 >= kDamPathSize) return 0;
  }
  if (n > 0) {
    if (m->header.locationOffset < 0 || std::fseek(f, m->header.locationOffset, SEEK_SET) != 0) return 0;
    for (int i = 0; i < n; ++i) {
      uint8_t loc[kDamLocationSize];
      if (std::fread(loc, 1, sizeof loc, f) != sizeof loc) return 0;
      TileLocation_Decode(loc, &m->locations[i]);
    }
  }
  // A count of 0 is legal and means that each tile has a file of its own; the lookups and the file
  // naming branch on it.
  m->superTileCount = supers;
  if (supers > 0 && (m->header.superTileOffset < 0 || std::fseek(f, m->header.superTileOffset, SEEK_SET) != 0))
    return 0;
  for (int j = 0; j < supers; ++j) {
    uint8_t rec[kDamSuperTileSize];
    if (std::fread(rec, 1, sizeof rec, f) != sizeof rec) return 0;
    SuperTileRecord_Decode(rec, &m->superTiles[j]);
    m->superTileFix[j].valid = 0;
    if (dirLength + nameLength(m->superTiles[j].name, 8) + 4 >= kDamPathSize) return 0;
  }
  return 1;
}

// Both edges belong to the box, so a point on a border shared by two tiles lies in both and the
// search order decides.
bool contains(const DatasetBounds &b, double x, double y) { return b.x0 <= x && x <= b.x1 && b.y0 <= y && y <= b.y1; }

// max(r.x0, b.x0) < min(r.x1, b.x1), and the same in y, taken apart into
// plain comparisons (the search runs over up to 16,383 tiles); a rectangle of
// no width (r.x0 >= r.x1) overlaps nothing, which the caller tests once.
bool overlaps(const DatasetBounds &r, const DatasetBounds &b) {
  // Boxes that only touch do not overlap: for 0 to 10 against 10 to 20, the test 10 < 10 fails.
  return r.x0 < b.x1 && b.x0 < r.x1 && b.x0 < b.x1 && r.y0 < b.y1 && b.y0 < r.y1 && b.y0 < b.y1;
}

bool loaded(const DatasetMgr *m, int i) { return i >= 0 && i < kDamMaxTiles && m->tileObjects[i] != nullptr; }

}  // namespace

// The tile slots are cleared without being released, so this is for a fresh manager, not for one
// that holds tiles.
void DatasetMgr_DatasetMgr(DatasetMgr *m) {
  m->open = 0;
  m->tileCount = 0;
  m->loadedTileCount = 0;
  for (DamTile *&t : m->tileObjects) t = nullptr;
  DatasetMgr_InitDatasetInfo(m);
}

void DatasetMgr_Destructor(DatasetMgr *m) { DatasetMgr_CloseDataset(m); }

// The tile table, its count and the tile objects are left alone, because tiles kept by a close may
// still be in use.
void DatasetMgr_InitDatasetInfo(DatasetMgr *m) {
  std::memset(&m->header, 0, sizeof m->header);
  std::memset(m->superTileFix, 0, sizeof m->superTileFix);
  m->superTileCount = 0;
}

int DatasetMgr_OpenDataset(DatasetMgr *m, const char *path) {
  // The old dataset is closed before the new path is checked, so a failed open leaves none open.
  // Closing also empties gDatasetFileName, so that buffer must not be passed as path while a
  // dataset is open.
  if (m->open) DatasetMgr_CloseDataset(m);
  DatasetMgr_InitDatasetInfo(m);
  if (path == nullptr || std::strlen(path) >= kDamPathSize) return 0;
  FILE *f = Dam_OpenFile(path);
  if (f == nullptr) return 0;
  LString whole, folder;
  LString_LString2(&whole, path);
  LString_LString(&folder);
  LString_SplitFilePath(&whole, &folder, nullptr);
  // The folder has to be stored before readTables, which uses its length to check that the tile
  // file names fit.
  std::snprintf(m->dataPath, sizeof m->dataPath, "%s", LString_StrPtr(&folder));
  LString_Destructor(&folder);
  LString_Destructor(&whole);
  const int ok = readTables(m, f);
  std::fclose(f);
  if (!ok) return 0;
  m->open = 1;
  std::snprintf(gDatasetFileName, sizeof gDatasetFileName, "%s", path);
  return 1;
}

void DatasetMgr_CloseDataset(DatasetMgr *m) {
  if (!m->open) return;
  // Tiles with a stage in use stay in their slots after the close, until the next open gets as far
  // as replacing the tables.
  for (int i = 0; i < m->tileCount; ++i) releaseRule(m, i);
  gDatasetFileName[0] = '\0';
  m->open = 0;
}

void DatasetMgr_ReleaseAllTileInfo(DatasetMgr *m) {
  for (int i = 0; i < m->tileCount; ++i) releaseRule(m, i);
}

// The manager is not touched, so this can look into one dataset while another is open; out is
// written only on success.
int DatasetMgr_ReadDatasetBounds(DatasetMgr *, const char *path, DatasetBounds *out) {
  FILE *f = Dam_OpenFile(path);
  if (f == nullptr) return 0;
  uint8_t buf[kDamHeaderSize];
  const bool ok = readAt(f, 0, buf, sizeof buf);
  std::fclose(f);
  if (!ok) return 0;
  DatasetHeader h;
  DatasetHeader_Decode(buf, &h);
  if (!DatasetHeader_VersionAccepted(h.version)) return 0;
  *out = h.bounds;
  return 1;
}

namespace {

void summarise(const DatasetBounds &b, float zMin, float zMax, TileFixInfo *x) {
  x->x0 = DamFixed_FromDouble(b.x0);
  x->y0 = DamFixed_FromDouble(b.y0);
  x->x1 = DamFixed_FromDouble(b.x1);
  x->y1 = DamFixed_FromDouble(b.y1);
  x->zMin = DamFixed_FromFloat(zMin);
  x->zMax = DamFixed_FromFloat(zMax);
  x->valid = 1;
}

}  // namespace

// The tiles of super-tile j, clipped to the tile table: [first, end).
void DatasetMgr_SuperTileRange(const DatasetMgr *m, int j, int64_t *first, int64_t *end) {
  // With base 100, add 20, count 50 and a table of 150 tiles, the range 120 to 170 is clipped to
  // [120, 150). The sums are 64-bit because a base near the 32-bit limit would overflow. The end
  // can come out below the start, which callers' loops treat as empty.
  const SuperTileRecord &s = m->superTiles[j];
  int64_t f = static_cast<int64_t>(s.firstTileBase) + s.firstTileAdd;
  int64_t e = f + s.tileCount;
  if (f < 0) f = 0;
  if (e > m->tileCount) e = m->tileCount;
  *first = f;
  *end = e;
}

void DatasetMgr_InitTileInfoFix(DatasetMgr *m, int i) {
  summarise(m->tiles[i].bounds, m->tiles[i].zMin, m->tiles[i].zMax, &m->tileFix[i]);
}

void DatasetMgr_InitSupertileInfoFix(DatasetMgr *m, int j) {
  summarise(m->superTiles[j].bounds, m->superTiles[j].zMin, m->superTiles[j].zMax, &m->superTileFix[j]);
}

void DatasetMgr_GetTileFileInfo(DatasetMgr *m, int i, char *name, int32_t *offset) {
  // Name and offset are cleared first, so each early return reports a tile without a file.
  name[0] = '\0';
  *offset = 0;
  if (i < 0 || i >= kDamMaxTiles) return;
  int written;
  // Without super-tiles the data starts at offset 0 of the tile's own .dam file; otherwise several
  // tiles can share a super-tile's .tdm file and the location table gives the offset.
  if (m->superTileCount == 0) {
    char stem[17];
    std::memcpy(stem, m->tiles[i].name, 16);
    stem[16] = '\0';
    written = std::snprintf(name, kDamPathSize, "%s%s.dam", m->dataPath, stem);
  } else {
    const TileLocation &l = m->locations[i];
    // The super-tile number comes straight from the file, so it is checked before it is used as an
    // index.
    if (l.superTile >= m->superTileCount) return;
    char stem[9];
    std::memcpy(stem, m->superTiles[l.superTile].name, 8);
    stem[8] = '\0';
    written = std::snprintf(name, kDamPathSize, "%s%s.tdm", m->dataPath, stem);
    *offset = l.offset;
  }
  if (written < 0 || written >= kDamPathSize) name[0] = '\0';  // a name cut short names another file
}

int DatasetMgr_GetTileSuperTileId(DatasetMgr *m, int i) {
  if (m->superTileCount == 0) return -1;
  return m->locations[i].superTile;
}

int DatasetMgr_FindTileByPos(DatasetMgr *m, const double pt[2]) {
  // The point is relative to the dataset origin, as the tile bounds are, while the header bounds
  // are compared with the origin added.
  if (!contains(m->header.bounds, pt[0] + m->header.originX, pt[1] + m->header.originY)) return -1;
  if (m->superTileCount == 0) {
    for (int i = 0; i < m->tileCount; ++i) {
      if (contains(m->tiles[i].bounds, pt[0], pt[1])) return i;
    }
    return -1;
  }
  for (int j = 0; j < m->superTileCount; ++j) {
    // A super-tile that contains the point may have no tile there, so the search goes on with the
    // next one instead of stopping.
    if (m->superTiles[j].tileCount == 0 || !contains(m->superTiles[j].bounds, pt[0], pt[1])) continue;
    int64_t first, end;
    DatasetMgr_SuperTileRange(m, j, &first, &end);
    for (int64_t i = first; i < end; ++i) {
      if (contains(m->tiles[i].bounds, pt[0], pt[1])) return static_cast<int>(i);
    }
  }
  return -1;
}

int DatasetMgr_GetTilesInRect(DatasetMgr *m, const DatasetBounds *rect, int mode, int32_t *list, int max) {
  // Works on a copy, so the caller's rectangle keeps its coordinates. Mode 0 takes coordinates
  // that include the origin, mode 1 coordinates relative to it. The result is cut off at max
  // without any sign that more tiles overlap.
  DatasetBounds r = *rect;
  if (mode == 0) {
    // The search has always used the single-precision origin here.
    const double ox = static_cast<float>(m->header.originX), oy = static_cast<float>(m->header.originY);
    // An origin of 500000.03 becomes 500000.03125 as a float, so this shift can differ slightly
    // from the double arithmetic in FindTileByPos.
    r.x0 -= ox;
    r.x1 -= ox;
    r.y0 -= oy;
    r.y1 -= oy;
  } else if (mode != 1) {
    return -1;
  }
  int count = 0;
  // Written as a negated test so that a NaN edge is turned away together with an empty or inverted
  // rectangle.
  if (!(r.x0 < r.x1 && r.y0 < r.y1)) return 0;
  if (m->superTileCount == 0) {
    for (int i = 0; i < m->tileCount && count < max; ++i) {
      if (overlaps(r, m->tiles[i].bounds)) list[count++] = i;
    }
    return count;
  }
  for (int j = 0; j < m->superTileCount && count < max; ++j) {
    if (m->superTiles[j].tileCount == 0 || !overlaps(r, m->superTiles[j].bounds)) continue;
    int64_t first, end;
    DatasetMgr_SuperTileRange(m, j, &first, &end);
    for (int64_t i = first; i < end && count < max; ++i) {
      if (overlaps(r, m->tiles[i].bounds)) list[count++] = static_cast<int32_t>(i);
    }
  }
  return count;
}

int DatasetMgr_LoadTile(DatasetMgr *m, int i) {
  // The index is not checked here; callers must pass one from the tile table.
  if (m->tileObjects[i] != nullptr) return 1;
  DamTile *t = static_cast<DamTile *>(H_MEMORY_pvMalloc(sizeof(DamTile)));
  DamTile_DamTile(t, i);
  char name[kDamPathSize];
  int32_t offset;
  DatasetMgr_GetTileFileInfo(m, i, name, &offset);
  // Halves away from zero; a ratio no tile can have (no resolution, NaN) is
  // given a factor the tile loader refuses.
  const double ratio = m->tiles[i].gridStep / m->header.resolution;
  int32_t factor = -1;
  // The range is tested before the cast, since converting a NaN or an oversized double to an
  // integer is undefined. A step of 30 over a resolution of 10 gives 3.5 before the cast and so a
  // factor of 3.
  if (std::isfinite(ratio) && std::fabs(ratio) < 1000.0) {
    factor = static_cast<int32_t>(ratio > 0 ? ratio + 0.5 : ratio - 0.5);
  }
  if (!m->tileFix[i].valid) DatasetMgr_InitTileInfoFix(m, i);
  // The loader returns 0 for success, the reverse of this function. The tile enters its slot only
  // after that, so a failed load leaves nothing to be found there.
  if (DamTile_LoadDamData(t, name, offset, factor, &m->tileFix[i]) != 0) {
    DamTile_Destructor(t);
    H_MEMORY_vFree(t);
    return 0;
  }
  m->tileObjects[i] = t;
  m->loadedTileCount++;
  return 1;
}

// Returns 1 when the tile is gone, or was never loaded, and 0 when a stage in use keeps it.
int DatasetMgr_ReleaseTile(DatasetMgr *m, int i) { return releaseRule(m, i); }

int DatasetMgr_LoadTileStage(DatasetMgr *m, int i, int s) {
  DamTile *t = m->tileObjects[i];
  if (t == nullptr || s < 0 || s >= t->stageCount) return 0;
  if (t->stageStates[s] == kDamStageLoaded) return 1;
  // The tile must already be loaded, as the stage loader is given only the indices; it too returns
  // 0 for success.
  if (DoLoadStage(i, s) != 0) return 0;
  // Every block of the stage is in the cache: the stage counts as loaded.
  t->stageStates[s] = kDamStageLoaded;
  return 1;
}

int DatasetMgr_ReleaseTileStage(DatasetMgr *m, int i, int s) {
  if (m->tileObjects[i] == nullptr) return 0;
  return DamTile_ReleaseStage(m->tileObjects[i], s);
}

void DatasetMgr_DiscardAllTileBlocks(DatasetMgr *m, int i) {
  if (m->tileObjects[i] != nullptr) DamTile_DiscardAllBlocks(m->tileObjects[i]);
}

int DatasetMgr_GetTileBlocks(DatasetMgr *m, int i) { return loaded(m, i) ? m->tileObjects[i]->blockCount : 0; }

int DatasetMgr_GetTileLoadedBlocks(DatasetMgr *m, int i) {
  return loaded(m, i) ? m->tileObjects[i]->loadedBlockCount : 0;
}

int DatasetMgr_GetTileLoadedStages(DatasetMgr *m, int i) {
  if (!loaded(m, i) || m->tiles[i].stageCount == 0) return -1;
  const DamTile *t = m->tileObjects[i];
  if (t->stageCount == 0 || t->stageStates[0] != kDamStageLoaded) return -1;
  // Counts the unbroken run from stage 0: if stages 0, 1 and 3 are loaded, the answer is 1. A
  // stage marked in use ends the run as well.
  int last = 0;
  while (last + 1 < t->stageCount && t->stageStates[last + 1] == kDamStageLoaded) ++last;
  return last;
}

int DatasetMgr_GetTileLastUsedStage(DatasetMgr *m, int i) { return loaded(m, i) ? m->tileObjects[i]->lastUsedStage : -1; }

uint32_t DatasetMgr_GetTileLoadedSize(DatasetMgr *m, int i) {
  if (!loaded(m, i)) return 0;
  const DamTile *t = m->tileObjects[i];
  uint32_t size = 0;
  // Adds up the stage buffers of both trees for stages marked loaded; a stage in use is not
  // counted. The second limit keeps s inside the trees' stage arrays.
  for (int s = 0; s < t->stageCount && s < kDamMaxStages; ++s) {
    if (t->stageStates[s] == kDamStageLoaded) size += t->tree0->stageSize[s] + t->tree1->stageSize[s];
  }
  return size;
}

namespace {

constexpr int kProfileOwnTiles = 64;
constexpr int kContourTiles = 16;

}  // namespace

// The tiles loaded by this call are noted in own, oldest first, so that tiles which were there
// before the call stay loaded.
void DatasetMgr_GetZProfile(DatasetMgr *m, const float *xs, const float *ys, int n, int32_t *z) {
  int32_t own[kProfileOwnTiles];
  int ownCount = 0;
  int k = 0;
  while (k < n) {
    const double pt[2] = {xs[k], ys[k]};
    const int i = DatasetMgr_FindTileByPos(m, pt);
    if (i < 0) {
      z[k++] = 0;
      continue;
    }
    if (m->tileObjects[i] == nullptr) {
      // The remaining heights are left unwritten, but the loop at the end still releases the tiles
      // loaded so far.
      if (!DatasetMgr_LoadTile(m, i)) break;
      // The 65th tile loaded here pushes out the oldest. That one cannot be the current tile,
      // whose slot was empty a moment ago.
      if (ownCount == kProfileOwnTiles) {
        releaseRule(m, own[0]);
        std::memmove(own, own + 1, sizeof own[0] * (kProfileOwnTiles - 1));
        --ownCount;
      }
      own[ownCount++] = i;
    }
    // The tile call moves next past the points it has answered, so one call can cover a whole run
    // of points.
    int32_t next = k;
    DamTile_GetZProfile(m->tileObjects[i], xs, ys, n, z, &next);
    // A point the tile's trees do not answer (a block that cannot be had)
    // would be asked for again and again: it has no height, and the walk goes on.
    if (next == k) {
      z[k++] = kDamNoProfileHeight;
    } else {
      k = next;
    }
  }
  for (int j = 0; j < ownCount; ++j) releaseRule(m, own[j]);
}

int DatasetMgr_GetContourLines(DatasetMgr *m, const double rect[4]) {
  // The rectangle is given as x0, y0, x1, y1; the two leading words are not used by the search.
  const DatasetBounds r = {0, 0, rect[0], rect[1], rect[2], rect[3]};
  int32_t list[kContourTiles];
  const int count = DatasetMgr_GetTilesInRect(m, &r, 1, list, kContourTiles);
  if (count <= 0) return 0;
  // Only the tiles loaded here are released: the others belong to the view.
  bool loadedHere[kContourTiles] = {};
  int result = 0;
  for (int j = 0; j < count; ++j) {
    if (m->tileObjects[list[j]] != nullptr) continue;
    if (!DatasetMgr_LoadTile(m, list[j])) {
      // The first failure ends the loading, yet the release loop below still runs for the tiles
      // loaded before it.
      result = -11;
      break;
    }
    loadedHere[j] = true;
  }
  for (int j = 0; j < count; ++j) {
    if (loadedHere[j]) releaseRule(m, list[j]);
  }
  return result;
}
