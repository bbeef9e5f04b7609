// A loaded tile: its 192-byte header's fields, stages, block index and the
// block slots into the shared cache.
#pragma once

#include <cstdint>
#include <cstdio>

#include "CDamTree.h"
#include "CDatasetMgr.h"

constexpr int kDamTileHeaderSize = 192;
constexpr int kDamStageRecordSize = 28;
constexpr int kDamBlockSlots = 1024;
constexpr int kDamMaxBlocks = 1023;
constexpr int kDamRadii = 24;

enum { kDamStageNotLoaded = 1, kDamStageInUse = 2, kDamStageLoaded = 3 };

typedef struct DamCorner {
  int32_t x, y;
  float z;
} DamCorner;

// The tile header as stored (no caller reads it through DamTile_ReadTileHeader).
typedef struct DamTileHeader {
  DatasetBounds bounds;
  double zMin, zMax;
  DamCorner corners[4];
  uint16_t gridSize;
  uint8_t maxLevel;
  uint8_t normals;
  uint16_t cornerNormals[4];
  uint16_t blocks0, blocks1;
  uint32_t blockIndexOffset;
  uint16_t blockSize;
  uint8_t blockFlags;
  uint8_t stageCount;
  uint32_t stageOffset, auxOffset;
  uint32_t colourOffset, colourLength;
  uint16_t colourSize, colourCodec;
  uint32_t validityOffset, validityLength;
  uint32_t hmapOffset, hmapLength;
  uint16_t hmapSize, hmapCodec;
  float hmapMin, hmapMax;
  uint32_t word176;
  uint32_t shadeOffset, shadeLength;
  uint16_t shadeSize, shadeCodec;
} DamTileHeader;

typedef struct DamStage {
  uint32_t first0, word4, count0;
  uint32_t first1, word16, count1;
  uint32_t word24;
} DamStage;

enum { kDamBlocksFixed = 1, kDamBlocksZlib = 2 };

typedef struct DamTile {
  int32_t index;
  uint16_t gridSize;
  uint16_t maxLevel;
  int32_t normals;
  damFixed x0, y0, x1, y1;
  damFixed spacing;
  damFixed zMin, zMax;
  damFixed cx, cy, cz;
  DamTree *tree0, *tree1;
  DamStage *stages;
  int32_t *stageStates;
  uint16_t stageCount;
  int16_t lastUsedStage;
  int32_t loadedBlockCount;
  int32_t blockDataOffset;
  uint32_t *blockOffsets;
  uint8_t blockFlags;
  uint16_t blockSize;
  uint16_t blockCount;
  int16_t slots[kDamBlockSlots];
  uint8_t *validityMap;
  damFixed radii[kDamRadii];
  uintptr_t texture;
  uint32_t colourOffset, colourLength;
  uint16_t colourSize, colourCodec;
  uint32_t validityOffset, validityLength;
  uint32_t hmapOffset, hmapLength;
  uint16_t hmapSize, hmapCodec;
  float hmapMin, hmapMax;
  uint32_t word176;
  uint32_t shadeOffset, shadeLength;
  uint16_t shadeSize, shadeCodec;
  int32_t everLoaded;  // the radius table is made at the first load
} DamTile;

// The shared normal table: 512 azimuth by 128 polar steps of unit vectors.
extern float DamTile_sNormTable[65536][3];
extern int DamTile_sNormalTableInited;

void DamTileHeader_Decode(const uint8_t *p, DamTileHeader *out);
void DamStage_Decode(const uint8_t *p, DamStage *out);

void DamTile_DamTile(DamTile *t, int index);
void DamTile_Destructor(DamTile *t);
// 0; -2 the file does not open; -11 a header beyond the limits of the format
// (levels, blocks, stages, grid, block size); -22 the file ends inside the
// tile's header, stage table, block index or auxiliary records.
int DamTile_LoadDamData(DamTile *t, const char *path, int32_t start, int32_t factor, const TileFixInfo *fix);
int DamTile_ReadTileHeader(const char *path, int32_t start, DamTileHeader *out);
void DamTile_InitStageInfo(DamTile *t, int count);
void DamTile_ReleaseStageInfo(DamTile *t);
int DoLoadStage(int tileIndex, int stage);
int DamTile_ReleaseStage(DamTile *t, int stage);
int DamTile_LoadAuxiliaryData(DamTile *t, FILE *f, int32_t start, uint32_t auxOffset);
int DamTile_LoadCornerWaterLevel(DamTile *t, FILE *f, long offset);
void DamTile_InitNormalsTable();
// Fills the radius table for the tile's spacing and levels plus factor extra levels.
void DamTile_SetRadii(DamTile *t, int factor);

// Coordinate kinds of the tile's point query.
enum { kDamDatasetFixed = 1, kDamTileFixed = 2, kDamGridEighths = 3 };
// The height (damFixed), water depth and normal under (x, y) of the given
// kind from the first tree holding the point, then the second; 1 found, 0
// not. Any out argument may be null.
int DamTile_GetMeshValue(DamTile *t, int32_t x, int32_t y, int kind, int32_t *height, int32_t *water,
                         float normal[3]);
// The finest face under (x, y) in grid eighths: the corners in grid units,
// the edge vectors and the bounding box (16 floats); 1, or 0 when neither
// tree holds the point.
int DamTile_GetFace2D(DamTile *t, int32_t x, int32_t y, float out[16]);
// Heights (damFixed) of points *index, *index + 1, ... (dataset units, as
// floats) while the tile's trees answer them; *index becomes the first point
// not answered, or count.
void DamTile_GetZProfile(DamTile *t, const float *xs, const float *ys, int count, int32_t *heights, int32_t *index);

// The normal-index work buffer of the float mesh forms (entries), grown on
// demand and freed at shut-down.
extern uint16_t *DamTile_sNormIdxBuffer;
extern uint32_t DamTile_sNormIdxBufferSize;
// Grows the buffer to count entries when smaller; 1 when a buffer exists after.
int DamTile_ResizeNormIdxBuffer(uint32_t count);
void DamTile_ReleaseNormIdxBuffer();

// The refinement's error scale for the camera: E x D / S (E x D when S is 0).
int32_t DamTile_ErrorScale();
// Both trees refined for the camera into the caller's arrays, converted for
// the renderer: vertices (3 x int32 damFixed in the dataset frame, heights
// exaggerated), water depths (int32 damFixed) and texture coordinates (2 x
// int32, 16.16 of the tile's width) when their arrays are given. The
// vertices written (new vertices in the strip forms).
int DamTile_RefineTileMesh_Fix(DamTile *t, int32_t *vertices, int32_t *water, int32_t *texture, uint32_t capacity);
int DamTile_RefineTileStrip_Fix(DamTile *t, int32_t *vertices, int32_t *water, int32_t *texture, uint32_t capacity,
                                int32_t *indices, uint32_t indexCapacity, int32_t *indexCount);
// Float forms: vertices 3 x float (metres), normals 3 x float, water depths
// float, texture coordinates 2 x float of the tile's width.
int DamTile_RefineTileMesh(DamTile *t, float *vertices, float *normals, float *water, float *texture,
                           uint32_t capacity);
int DamTile_RefineTileStrip(DamTile *t, float *vertices, float *normals, float *water, float *texture,
                            uint32_t capacity, int32_t *indices, uint32_t indexCapacity, int32_t *indexCount);
void DamTile_ReleaseTreeData(DamTile *t);
// Rectangle (damFixed, dataset frame) query: writes nothing (0).
int DamTile_GetTileMesh_Fix(DamTile *t, const int32_t rect[4], int32_t a, int32_t b, int count);

struct DamTexture;
struct DamTextureInfo;
// Tile images and the validity map (one bit a grid cell, most significant
// first, 1 valid). Texture reads decode anew into the caller's buffer
// through the load buffer; 1 or 0.
int DamTile_GetTextureInfo(DamTile *t, int kind, DamTextureInfo *info);
int DamTile_ReadTexture(DamTile *t, int kind, DamTexture *image);
int DamTile_ReadRGBTexture(DamTile *t, DamTexture *image);
int DamTile_ReadHeightMap(DamTile *t, DamTexture *image);
int DamTile_ReadShading(DamTile *t, DamTexture *image);
int DamTile_ReadCompositeTexture(DamTile *t, DamTexture *image);
int DamTile_GetHMapMinMax(DamTile *t, float *lowest, float *highest);
// 0 loaded, already there or none; -23 compressed length above 32,768; -2
// the tile file does not open (or ends early); -11 inflating fails.
int DamTile_LoadValidityMap(DamTile *t);
int DamTile_GetValidityMap(DamTile *t, DamTexture *image);
int DamTile_IsValidPoint(DamTile *t, int x, int y);
void DamTile_ReleaseValidityMap(DamTile *t);
constexpr uint32_t kDamValidityMapMax = 32768;
