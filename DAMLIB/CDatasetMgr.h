// The dataset manager: one open dataset file's header and tables, the tile
// data file names and the loaded tile objects.
#pragma once

#include <cstdint>
#include <cstdio>

#include "DAMLIB/damlib.h"
#include "DamFixed.h"

struct DamTile;

constexpr int kDamMaxTiles = 16384;     // table rows; a dataset holds at most 16,383 tiles
constexpr int kDamMaxSuperTiles = 4096;
constexpr int kDamPathSize = 260;
constexpr int kDamHeaderSize = 112;
constexpr int kDamTileRecordSize = 80;
constexpr int kDamLocationSize = 8;
constexpr int kDamSuperTileSize = 64;
constexpr int kDamBoundsSize = 40;

typedef struct DatasetBounds {
  uint32_t word0, word1;
  double x0, y0, x1, y1;
} DatasetBounds;

typedef struct DatasetHeader {
  DatasetBounds bounds;
  char version[8];
  double originX, originY;
  float zMin, zMax;
  uint32_t word72, word76;
  double resolution;
  int32_t tileCount;
  uint16_t flagsA, flagsB;
  uint16_t gridA, gridB;
  int32_t tileOffset, locationOffset, superTileOffset;
} DatasetHeader;

typedef struct TileRecord {
  char name[16];
  DatasetBounds bounds;
  float zMin, zMax;
  double gridStep;
  uint16_t gridSize, stageCount;
  int32_t dataSize;
} TileRecord;

typedef struct TileLocation {
  uint16_t word0;
  uint16_t superTile;
  int32_t offset;
} TileLocation;

typedef struct SuperTileRecord {
  DatasetBounds bounds;
  char name[8];
  float zMin, zMax;
  uint16_t firstTileAdd, tileCount;
  int32_t firstTileBase;
} SuperTileRecord;

typedef struct TileFixInfo {
  damFixed x0, y0, x1, y1, zMin, zMax;
  uint8_t valid;
} TileFixInfo;

typedef struct DatasetMgr {
  int32_t open;
  char dataPath[kDamPathSize];
  int32_t tileCount;
  TileRecord tiles[kDamMaxTiles];
  TileFixInfo tileFix[kDamMaxTiles];
  DamTile *tileObjects[kDamMaxTiles];
  int32_t loadedTileCount;
  DatasetHeader header;
  TileLocation locations[kDamMaxTiles];
  SuperTileRecord superTiles[kDamMaxSuperTiles];
  TileFixInfo superTileFix[kDamMaxSuperTiles];
  int32_t superTileCount;
} DatasetMgr;

extern DatasetMgr gDatasetMgr;
extern char gDatasetFileName[kDamPathSize];

// Decoders of the file's records (the whole record's bytes are the caller's to supply).
void DatasetBounds_Decode(const uint8_t *p, DatasetBounds *out);
void DatasetHeader_Decode(const uint8_t *p, DatasetHeader *out);
void TileRecord_Decode(const uint8_t *p, TileRecord *out);
void TileLocation_Decode(const uint8_t *p, TileLocation *out);
void SuperTileRecord_Decode(const uint8_t *p, SuperTileRecord *out);
// The dataset version test: "DNV" and not below "DNV200a0".
int DatasetHeader_VersionAccepted(const char version[8]);

void DatasetMgr_DatasetMgr(DatasetMgr *m);
void DatasetMgr_Destructor(DatasetMgr *m);
int DatasetMgr_OpenDataset(DatasetMgr *m, const char *path);
void DatasetMgr_CloseDataset(DatasetMgr *m);
int DatasetMgr_ReadDatasetBounds(DatasetMgr *m, const char *path, DatasetBounds *out);
void DatasetMgr_InitDatasetInfo(DatasetMgr *m);
void DatasetMgr_InitTileInfoFix(DatasetMgr *m, int i);
void DatasetMgr_InitSupertileInfoFix(DatasetMgr *m, int j);
// The tiles of super-tile j, clipped to the tile table: [first, end).
void DatasetMgr_SuperTileRange(const DatasetMgr *m, int j, int64_t *first, int64_t *end);
// name must hold kDamPathSize bytes; it is left empty when the tile has no file.
void DatasetMgr_GetTileFileInfo(DatasetMgr *m, int i, char *name, int32_t *offset);
int DatasetMgr_GetTileSuperTileId(DatasetMgr *m, int i);
void DatasetMgr_ReleaseAllTileInfo(DatasetMgr *m);

// Lookup, loading and release.
int DatasetMgr_FindTileByPos(DatasetMgr *m, const double pt[2]);
int DatasetMgr_GetTilesInRect(DatasetMgr *m, const DatasetBounds *rect, int mode, int32_t *list, int max);
int DatasetMgr_LoadTile(DatasetMgr *m, int i);
int DatasetMgr_ReleaseTile(DatasetMgr *m, int i);
int DatasetMgr_LoadTileStage(DatasetMgr *m, int i, int s);
int DatasetMgr_ReleaseTileStage(DatasetMgr *m, int i, int s);
void DatasetMgr_DiscardAllTileBlocks(DatasetMgr *m, int i);
int DatasetMgr_GetTileBlocks(DatasetMgr *m, int i);
int DatasetMgr_GetTileLoadedBlocks(DatasetMgr *m, int i);
int DatasetMgr_GetTileLoadedStages(DatasetMgr *m, int i);
int DatasetMgr_GetTileLastUsedStage(DatasetMgr *m, int i);
uint32_t DatasetMgr_GetTileLoadedSize(DatasetMgr *m, int i);

// Heights (damFixed) of n points in dataset coordinates, loading the tiles
// they lie in and releasing those it loaded (at most 64 held at once): 0
// outside the dataset or between tiles, kDamNoProfileHeight where the mesh
// answers nothing. A tile that does not load ends the run early.
void DatasetMgr_GetZProfile(DatasetMgr *m, const float *xs, const float *ys, int n, int32_t *z);
// Makes the tiles overlapping the rectangle (dataset coordinates, up to 16)
// available and releases those it loaded: 0, or -11 when a load failed.
int DatasetMgr_GetContourLines(DatasetMgr *m, const double rect[4]);

// A file of the card, opened through the board root for absolute paths.
FILE *Dam_OpenFile(const char *path);
// The same with an fopen mode ("rb+" to write in place).
FILE *Dam_OpenFileMode(const char *path, const char *mode);
