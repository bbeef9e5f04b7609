/*
 * Turns a tile's file header into a tile record with two triangle trees, loads its blocks by stage
 * and answers height queries. DamTile_DamTile has to run first, as it zeroes the record and
 * creates the trees. DamTile_LoadDamData then checks the header, fills the record and reads the
 * stage table and block index. DoLoadStage depends on that stage table and loads the two block
 * runs it names for a stage. Queries ask one tree and turn to the other when the first has no
 * answer. The loaders report failure as negative codes, the queries as 0.
 */
#include "CDamTile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "DamBlock.h"
#include "DamBytes.h"
#include "runtime/h_memory.h"

using namespace dambytes;

float DamTile_sNormTable[65536][3];
int DamTile_sNormalTableInited;

namespace {

constexpr uint32_t kMaxAuxRecords = 4096;

bool readAt(FILE *f, long offset, uint8_t *buf, size_t n) {
  if (offset < 0 || std::fseek(f, offset, SEEK_SET) != 0) return false;
  return std::fread(buf, 1, n, f) == n;
}

int32_t saturate(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Truncate, then one more when a fraction remained (the radius table's rounding).
int32_t roundUp(double v) {
  // The comparison is negated so that a NaN takes this exit too instead of reaching the cast,
  // which is undefined for it.
  if (!(v < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483647.0) return std::numeric_limits<int32_t>::min();
  int32_t t = static_cast<int32_t>(v);
  // The cast drops the fraction toward zero first, so 2.25 becomes 3, -2.5 becomes -1 and a whole
  // number stays as it is.
  if (v != static_cast<double>(t) && t < std::numeric_limits<int32_t>::max()) t += 1;
  return t;
}

// -11 when the header goes beyond what the tile record and the cache can hold.
int checkLimits(const DamTileHeader &h, int32_t factor) {
  const int blocks = h.blocks0 + h.blocks1;
  // DamTile_SetRadii starts filling at maxLevel + factor, so the sum has to stay within the limit
  // as well as maxLevel itself.
  if (h.maxLevel > kDamMaxLevel || factor < 0 || h.maxLevel + factor > kDamMaxLevel) return -11;
  // A gridSize of at least 2 keeps the divisor gridSize - 1 in DamTile_LoadDamData above zero.
  if (h.gridSize < 2 || h.stageCount > kDamMaxStages || blocks > kDamMaxBlocks) return -11;
  if (blocks > 0 && (h.blockSize == 0 || h.blockSize > gBlockCache.blockSize)) return -11;
  return 0;
}

void setRoot(DamTree *tree, const DamTileHeader &h, int apex, int left, int right) {
  DamNode &root = tree->nodes[1];
  const DamCorner *c = h.corners;
  root.apex = {c[apex].x, c[apex].y};
  root.left = {c[left].x, c[left].y};
  root.right = {c[right].x, c[right].y};
  root.apexZ = DamFixed_FromFloat(c[apex].z);
  root.leftZ = DamFixed_FromFloat(c[left].z);
  root.rightZ = DamFixed_FromFloat(c[right].z);
  tree->rootNormals[0] = h.cornerNormals[apex];
  tree->rootNormals[1] = h.cornerNormals[left];
  tree->rootNormals[2] = h.cornerNormals[right];
  root.midWater = root.apexWater = root.leftWater = root.rightWater = 0;
  tree->levels = h.maxLevel;
}

void storeWater(DamTile *t, const uint8_t *p) {
  // Each file value is halved, 100 to 50. Corners 1 and 3 go to both trees with left and right
  // swapped, matching the setRoot calls in DamTile_LoadDamData.
  const int32_t w0 = LeS32(p) >> 1, w1 = LeS32(p + 4) >> 1, w2 = LeS32(p + 8) >> 1, w3 = LeS32(p + 12) >> 1;
  DamNode &a = t->tree0->nodes[1];
  a.apexWater = w0;
  a.leftWater = w1;
  a.rightWater = w3;
  DamNode &b = t->tree1->nodes[1];
  b.apexWater = w2;
  b.leftWater = w3;
  b.rightWater = w1;
}

int readStagesAndIndex(DamTile *t, FILE *f, int32_t start, const DamTileHeader &h) {
  if (h.stageOffset != 0) {
    if (std::fseek(f, static_cast<long>(start) + h.stageOffset, SEEK_SET) != 0) return -22;
    for (int s = 0; s < t->stageCount; ++s) {
      uint8_t rec[kDamStageRecordSize];
      if (std::fread(rec, 1, sizeof rec, f) != sizeof rec) return -22;
      DamStage_Decode(rec, &t->stages[s]);
    }
  }
  t->blockDataOffset = static_cast<int32_t>(h.blockIndexOffset);
  if (std::fseek(f, static_cast<long>(start) + h.blockIndexOffset, SEEK_SET) != 0) return -22;
  // With the flag set, four bytes at the index position hold the data offset itself. Otherwise a
  // table follows with one entry more than there are blocks, so 3 blocks read 16 bytes.
  if (h.blockFlags & kDamBlocksFixed) {
    uint8_t v[4];
    if (std::fread(v, 1, 4, f) != 4) return -22;
    t->blockDataOffset = LeS32(v);
  } else {
    if (t->blockOffsets == nullptr) {
      t->blockOffsets = static_cast<uint32_t *>(H_MEMORY_pvMalloc(sizeof(uint32_t) * kDamBlockSlots));
      std::memset(t->blockOffsets, 0, sizeof(uint32_t) * kDamBlockSlots);
    }
    uint8_t v[4 * kDamBlockSlots];
    // blockCount + 1 must not exceed kDamBlockSlots, the size of both v and blockOffsets.
    // checkLimits has already held the count to kDamMaxBlocks.
    const size_t n = 4u * (t->blockCount + 1u);
    if (std::fread(v, 1, n, f) != n) return -22;
    for (int i = 0; i <= t->blockCount; ++i) t->blockOffsets[i] = Le32(v + 4 * i);
  }
  return 0;
}

}  // namespace

// The last field ends at byte 192, so p must supply at least that many. Reading by explicit offset
// keeps struct padding out of the file format.
void DamTileHeader_Decode(const uint8_t *p, DamTileHeader *h) {
  DatasetBounds_Decode(p, &h->bounds);
  h->zMin = LeF64(p + 40);
  h->zMax = LeF64(p + 48);
  for (int c = 0; c < 4; ++c) {
    h->corners[c].x = LeS32(p + 56 + 12 * c);
    h->corners[c].y = LeS32(p + 60 + 12 * c);
    h->corners[c].z = LeF32(p + 64 + 12 * c);
    h->cornerNormals[c] = Le16(p + 108 + 2 * c);
  }
  h->gridSize = Le16(p + 104);
  h->maxLevel = p[106];
  h->normals = p[107];
  h->blocks0 = Le16(p + 116);
  h->blocks1 = Le16(p + 118);
  h->blockIndexOffset = Le32(p + 120);
  h->blockSize = Le16(p + 124);
  h->blockFlags = p[126];
  h->stageCount = p[127];
  h->stageOffset = Le32(p + 128);
  h->auxOffset = Le32(p + 132);
  h->colourOffset = Le32(p + 136);
  h->colourLength = Le32(p + 140);
  h->colourSize = Le16(p + 144);
  h->colourCodec = Le16(p + 146);
  h->validityOffset = Le32(p + 148);
  h->validityLength = Le32(p + 152);
  h->hmapOffset = Le32(p + 156);
  h->hmapLength = Le32(p + 160);
  h->hmapSize = Le16(p + 164);
  h->hmapCodec = Le16(p + 166);
  h->hmapMin = LeF32(p + 168);
  h->hmapMax = LeF32(p + 172);
  h->word176 = Le32(p + 176);
  h->shadeOffset = Le32(p + 180);
  h->shadeLength = Le32(p + 184);
  h->shadeSize = Le16(p + 188);
  h->shadeCodec = Le16(p + 190);
}

void DamStage_Decode(const uint8_t *p, DamStage *s) {
  s->first0 = Le32(p);
  s->word4 = Le32(p + 4);
  s->count0 = Le32(p + 8);
  s->first1 = Le32(p + 12);
  s->word16 = Le32(p + 16);
  s->count1 = Le32(p + 20);
  s->word24 = Le32(p + 24);
}

// In entry a * 128 + p the top nine bits turn around the vertical axis and the low seven tilt away
// from it. Entry 16448 has a = 128 and p = 64, a quarter turn and 45 degrees, giving about (0,
// 0.707, 0.707). The tilt ends at p = 127, just short of horizontal.
void DamTile_InitNormalsTable() {
  const float step = 0.012271847f;  // a 512th of a turn, in single precision
  float cosines[512], sines[512];
  for (int i = 0; i < 512; ++i) {
    cosines[i] = std::cos(static_cast<float>(i) * step);
    sines[i] = std::sin(static_cast<float>(i) * step);
  }
  for (int a = 0; a < 512; ++a) {
    for (int p = 0; p < 128; ++p) {
      float *n = DamTile_sNormTable[a * 128 + p];
      n[0] = cosines[a] * sines[p];
      n[1] = sines[a] * sines[p];
      n[2] = cosines[p];
    }
  }
  DamTile_sNormalTableInited = 1;
}

// Meant for fresh memory, because the memset overwrites pointers without freeing them. The nulls
// it leaves are what the release functions and the blockOffsets allocation test for.
void DamTile_DamTile(DamTile *t, int index) {
  std::memset(t, 0, sizeof *t);
  t->index = index;
  t->lastUsedStage = -1;
  // -1 marks a block as not cached; a zero left by the memset would make loadRun skip it as
  // already loaded.
  for (int16_t &s : t->slots) s = -1;
  t->spacing = 8;
  if (!DamTile_sNormalTableInited) DamTile_InitNormalsTable();
  t->tree0 = static_cast<DamTree *>(H_MEMORY_pvMalloc(sizeof(DamTree)));
  t->tree1 = static_cast<DamTree *>(H_MEMORY_pvMalloc(sizeof(DamTree)));
  DamTree_DamTree(t->tree0, t, 0);
  DamTree_DamTree(t->tree1, t, 1);
}

// Fills from the finest level down to index 1. Each radius is the next finer one plus a step that
// grows by about the square root of 2, rounded up. If the spacing converts to 1.0, factor is 0 and
// maxLevel is 3, levels 3, 2 and 1 get 6, 14 and 26.
void DamTile_SetRadii(DamTile *t, int factor) {
  const float s = DamFixed_ToFloat(t->spacing);
  double r = static_cast<double>(s * 0.70710677f);
  for (int i = 0; i < factor; ++i) r *= 0.7071067932881648;
  const int levels = t->maxLevel + factor;
  if (levels < 0 || levels >= kDamRadii) return;
  t->radii[levels] = roundUp(8.0 * r);
  for (int k = levels - 1; k >= 1; --k) {
    r *= 1.4142135381698608;
    t->radii[k] = roundUp(static_cast<double>(t->radii[k + 1]) + 8.0 * r);
  }
}

// Writes to out only on success. The limits are not checked here, so the values may lie beyond
// what a tile record can hold.
int DamTile_ReadTileHeader(const char *path, int32_t start, DamTileHeader *out) {
  FILE *f = Dam_OpenFile(path);
  if (f == nullptr) return -2;
  uint8_t buf[kDamTileHeaderSize];
  const bool ok = readAt(f, start, buf, sizeof buf);
  std::fclose(f);
  if (!ok) return -22;
  DamTileHeader_Decode(buf, out);
  return 0;
}

int DamTile_LoadDamData(DamTile *t, const char *path, int32_t start, int32_t factor, const TileFixInfo *fix) {
  FILE *f = Dam_OpenFile(path);
  if (f == nullptr) return -2;
  uint8_t buf[kDamTileHeaderSize];
  if (!readAt(f, start, buf, sizeof buf)) {
    std::fclose(f);
    return -22;
  }
  DamTileHeader h;
  DamTileHeader_Decode(buf, &h);
  // The tile is untouched up to here, so a refused header leaves its previous state. A failure
  // further down returns with the new header's values already stored.
  if (const int refused = checkLimits(h, factor)) {
    std::fclose(f);
    return refused;
  }
  t->gridSize = h.gridSize;
  t->x0 = fix->x0;
  t->y0 = fix->y0;
  t->x1 = fix->x1;
  t->y1 = fix->y1;
  t->zMin = DamFixed_FromDouble(h.zMin);
  t->zMax = DamFixed_FromDouble(h.zMax);
  t->cx = static_cast<int32_t>((static_cast<int64_t>(t->x1) + t->x0) >> 1);
  t->cy = static_cast<int32_t>((static_cast<int64_t>(t->y1) + t->y0) >> 1);
  t->cz = static_cast<int32_t>((static_cast<int64_t>(t->zMax) + t->zMin) >> 1);
  // The result is a multiple of 8. A width of 8200 with gridSize 33 gives 8200 >> 3 = 1025, 1025 /
  // 32 = 32 and 32 * 8 = 256.
  const int32_t spacing = saturate(((static_cast<int64_t>(t->x1) - t->x0) >> 3) / (h.gridSize - 1) * 8);
  if (!t->everLoaded || h.maxLevel != t->maxLevel || spacing != t->spacing) {
    t->spacing = spacing;
    t->maxLevel = h.maxLevel;
    DamTile_SetRadii(t, factor);
    t->everLoaded = 1;
  }
  // The two trees share the diagonal between corners 1 and 3. This has to precede the auxiliary
  // data, as setRoot clears the water heights which that data fills in.
  setRoot(t->tree0, h, 0, 1, 3);
  setRoot(t->tree1, h, 2, 3, 1);
  t->normals = h.normals != 0;
  t->blockSize = h.blockSize;
  t->blockFlags = h.blockFlags;
  t->tree0->blockCount = h.blocks0;
  t->tree0->firstBlock = 0;
  t->tree1->blockCount = h.blocks1;
  // Blocks are numbered through both trees, tree0 first: with blocks0 = 5, tree1 starts at block
  // 5.
  t->tree1->firstBlock = h.blocks0;
  t->blockCount = static_cast<uint16_t>(h.blocks0 + h.blocks1);
  t->colourOffset = h.colourOffset;
  t->colourLength = h.colourLength;
  t->colourSize = h.colourSize;
  t->colourCodec = h.colourCodec;
  t->validityOffset = h.validityOffset;
  t->validityLength = h.validityLength;
  t->hmapOffset = h.hmapOffset;
  t->hmapLength = h.hmapLength;
  t->hmapSize = h.hmapSize;
  t->hmapCodec = h.hmapCodec;
  t->hmapMin = h.hmapMin;
  t->hmapMax = h.hmapMax;
  t->word176 = h.word176;
  t->shadeOffset = h.shadeOffset;
  t->shadeLength = h.shadeLength;
  t->shadeSize = h.shadeSize;
  t->shadeCodec = h.shadeCodec;
  // Has to come before readStagesAndIndex, which decodes into t->stages. An unchanged count keeps
  // the arrays and their states.
  if (h.stageCount != t->stageCount) DamTile_InitStageInfo(t, h.stageCount);
  int result = readStagesAndIndex(t, f, start, h);
  if (result == 0 && h.auxOffset != 0) result = DamTile_LoadAuxiliaryData(t, f, start, h.auxOffset);
  std::fclose(f);
  return result;
}

// Earlier arrays are freed first, so a tile can be set up again. A count of 0 leaves both arrays
// null.
void DamTile_InitStageInfo(DamTile *t, int count) {
  DamTile_ReleaseStageInfo(t);
  t->stageCount = static_cast<uint16_t>(count);
  if (count <= 0) return;
  t->stages = static_cast<DamStage *>(H_MEMORY_pvMalloc(sizeof(DamStage) * count));
  std::memset(t->stages, 0, sizeof(DamStage) * count);
  t->stageStates = static_cast<int32_t *>(H_MEMORY_pvMalloc(sizeof(int32_t) * count));
  for (int s = 0; s < count; ++s) t->stageStates[s] = kDamStageNotLoaded;
}

void DamTile_ReleaseStageInfo(DamTile *t) {
  if (t->stages != nullptr) H_MEMORY_vFree(t->stages);
  if (t->stageStates != nullptr) H_MEMORY_vFree(t->stageStates);
  t->stages = nullptr;
  t->stageStates = nullptr;
  t->stageCount = 0;
}

int DamTile_LoadAuxiliaryData(DamTile *t, FILE *f, int32_t start, uint32_t auxOffset) {
  uint8_t v[4];
  if (!readAt(f, static_cast<long>(start) + auxOffset, v, 4)) return -22;
  const uint32_t count = Le32(v);
  if (count > kMaxAuxRecords) return -11;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t rec[12];
    if (std::fread(rec, 1, sizeof rec, f) != sizeof rec) return -22;
    // Records of other kinds are passed over. For kind 1 the second word is an offset from the
    // tile's start.
    if (Le32(rec) != 1) continue;
    if (DamTile_LoadCornerWaterLevel(t, f, static_cast<long>(start) + Le32(rec + 4)) != 0) return -22;
  }
  return 0;
}

int DamTile_LoadCornerWaterLevel(DamTile *t, FILE *f, long offset) {
  uint8_t w[16];
  if (!readAt(f, offset, w, sizeof w)) return -22;
  storeWater(t, w);
  return 0;
}

namespace {

// Loads the blocks of one tree's run that are not in the cache yet.
int loadRun(DamTile *t, uint32_t first, uint32_t count) {
  // The 64-bit counter keeps first + count from wrapping: a first of 0xFFFFFFFF with count 2 fails
  // the range check at once instead of passing as an empty run.
  for (uint64_t b = first; b < static_cast<uint64_t>(first) + count; ++b) {
    if (b >= t->blockCount) return -14;
    if (t->slots[b] != -1) continue;
    const int result = DamTile_LoadBlock(t, static_cast<int>(b));
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace

int DoLoadStage(int tileIndex, int stage) {
  if (tileIndex < 0 || tileIndex >= kDamMaxTiles) return -6;
  DamTile *t = gDatasetMgr.tileObjects[tileIndex];
  if (t == nullptr) return -6;
  if (stage < 0 || stage >= t->stageCount) return -14;
  // The callback is global, so it is swapped for this load and put back after success and failure
  // alike. A return added in between would leave DoLoadBlock installed.
  const DamLoadBlockFn previous = DamTile_sLoadBlockCallback;
  DamTile_sLoadBlockCallback = DoLoadBlock;
  const DamStage &s = t->stages[stage];
  int result = loadRun(t, s.first0, s.count0);
  if (result == 0) result = loadRun(t, s.first1, s.count1);
  DamTile_sLoadBlockCallback = previous;
  return result;
}

// Works from the last stage down to the requested one and stops at a stage in use. With 5 stages
// and a request for 2, if 4 is loaded and 3 in use, 4 is released and 2 stays loaded. The result
// is still 1: it says that something was released, not that the requested stage was.
int DamTile_ReleaseStage(DamTile *t, int stage) {
  if (stage < 0 || stage >= t->stageCount || t->stageStates[stage] != kDamStageLoaded) return 0;
  int released = 0;
  for (int k = t->stageCount - 1; k >= stage; --k) {
    if (t->stageStates[k] == kDamStageInUse) break;
    if (t->stageStates[k] != kDamStageLoaded) continue;
    DamTree_ReleaseStage(t->tree0, k);
    DamTree_ReleaseStage(t->tree1, k);
    t->stageStates[k] = kDamStageNotLoaded;
    released = 1;
  }
  return released;
}

// Gives up what the record holds but not the record itself, which stays with the caller.
void DamTile_Destructor(DamTile *t) {
  if (t->tree0 != nullptr) {
    DamTree_Destructor(t->tree0);
    H_MEMORY_vFree(t->tree0);
  }
  if (t->tree1 != nullptr) {
    DamTree_Destructor(t->tree1);
    H_MEMORY_vFree(t->tree1);
  }
  t->tree0 = t->tree1 = nullptr;
  DamTile_ReleaseStageInfo(t);
  if (t->blockOffsets != nullptr) H_MEMORY_vFree(t->blockOffsets);
  t->blockOffsets = nullptr;
  DamTile_DiscardAllBlocks(t);
  if (t->validityMap != nullptr) H_MEMORY_vFree(t->validityMap);
  t->validityMap = nullptr;
}

namespace {

// Dataset or tile-relative damFixed to grid eighths.
int32_t toGrid(const DamTile *t, int64_t v) { return saturate(t->spacing > 0 ? v * 8 / t->spacing : v); }

}  // namespace

int DamTile_GetMeshValue(DamTile *t, int32_t x, int32_t y, int kind, int32_t *height, int32_t *water,
                         float normal[3]) {
  int32_t gx = x, gy = y;
  if (kind == kDamDatasetFixed) {
    // The difference is taken in 64 bits, then scaled to eighths of a grid step: with spacing 256,
    // an offset of 640 becomes 640 * 8 / 256 = 20, or 2.5 steps.
    gx = toGrid(t, static_cast<int64_t>(x) - t->x0);
    gy = toGrid(t, static_cast<int64_t>(y) - t->y0);
  } else if (kind == kDamTileFixed) {
    gx = toGrid(t, x);
    gy = toGrid(t, y);
  } else if (kind != kDamGridEighths) {
    return 0;
  }
  return DamTree_GetMeshValue(t->tree0, gx, gy, height, water, normal, nullptr) ||
         DamTree_GetMeshValue(t->tree1, gx, gy, height, water, normal, nullptr);
}

// Takes x and y in grid eighths without converting them. out receives the three corners in whole
// grid steps (0 to 5), the edge vectors from each corner to the next (6 to 11), then the minimum
// and maximum x and y (12 to 15). It stays unwritten when neither tree has a face there.
int DamTile_GetFace2D(DamTile *t, int32_t x, int32_t y, float out[16]) {
  int32_t tri[9];
  if (!DamTree_GetMeshValue(t->tree0, x, y, nullptr, nullptr, nullptr, tri) &&
      !DamTree_GetMeshValue(t->tree1, x, y, nullptr, nullptr, nullptr, tri))
    return 0;
  float v[6];
  for (int k = 0; k < 3; ++k) {
    v[2 * k] = static_cast<float>(tri[3 * k]) / 8.0f;
    v[2 * k + 1] = static_cast<float>(tri[3 * k + 1]) / 8.0f;
  }
  for (int k = 0; k < 6; ++k) out[k] = v[k];
  for (int k = 0; k < 3; ++k) {
    const int next = (k + 1) % 3;
    out[6 + 2 * k] = v[2 * next] - v[2 * k];
    out[7 + 2 * k] = v[2 * next + 1] - v[2 * k + 1];
  }
  out[12] = std::min({v[0], v[2], v[4]});
  out[13] = std::min({v[1], v[3], v[5]});
  out[14] = std::max({v[0], v[2], v[4]});
  out[15] = std::max({v[1], v[3], v[5]});
  return 1;
}

// index is both input and output: the run starts there and ends at the first point neither tree
// answers, or at count. A caller can therefore tell how far the heights are filled and resume from
// that point.
void DamTile_GetZProfile(DamTile *t, const float *xs, const float *ys, int count, int32_t *heights, int32_t *index) {
  DamTree *tree = t->tree0;
  int i = *index;
  for (; i < count; ++i) {
    const int32_t gx = toGrid(t, static_cast<int64_t>(DamFixed_FromFloat(xs[i])) - t->x0);
    const int32_t gy = toGrid(t, static_cast<int64_t>(DamFixed_FromFloat(ys[i])) - t->y0);
    if (DamTree_GetMeshValue(tree, gx, gy, &heights[i], nullptr, nullptr, nullptr)) continue;
    // The run goes on with the tree that answered.
    tree = tree == t->tree0 ? t->tree1 : t->tree0;
    if (!DamTree_GetMeshValue(tree, gx, gy, &heights[i], nullptr, nullptr, nullptr)) break;
  }
  *index = i;
}
