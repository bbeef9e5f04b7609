// The 3-D terrain dataset library's public calls: tile lookup, loading and
// release over the one open dataset, and the shared block cache.
//
// Results: 1 or 0, -1 for an index outside the dataset, negative codes from
// the loaders. Used from the chart task's 3-D view thread only; no call locks.
#pragma once

#include <cstdint>

#include "types.h"

// mode 0: (x, y) in world coordinates; mode 1: dataset coordinates. The index
// of the tile under the point, or -1.
int GetTileByPos(double x, double y, int mode);
// rect = x0, y0, x1, y1 (world in mode 0, dataset in mode 1). The number of
// overlapping tiles listed (at most max), -1 for another mode.
int GetTilesInRect(const double rect[4], int mode, int32_t *list, int max);
int LoadTile(int i);
int ReleaseTile(int i);
int LoadTileStage(int i, int s);
int ReleaseTileStage(int i, int s);
int DiscardAllTileBlocks(int i);
int GetTileBlocks(int i);
int GetTileLoadedBlocks(int i);
int GetTileLoadedStages(int i);
int GetLoadedTiles(int32_t *list, unsigned max);
int GetLoadedBlocks();
void BeginNewRefinement();
int DiscardUnusedBlocks(unsigned n);

// The directory prefix of tile file names (at most 259 characters; a longer
// path is refused and the old one kept).
void GetDataPath(char *dst);
void SetDataPath(const char *path);

typedef int (*DamLoadBlockFn)(int tileIndex, int block);
DamLoadBlockFn SetLoadBlockCallback(DamLoadBlockFn fn);

// The block cache: capacity x blockSize bytes (caller memory, or the program
// allocator's when memory is null); returns the bytes, 0 on failure.
int InitBlockCache(int capacity, int blockSize, void *memory);
void ReleaseBlockCache();

// Height markers: no height under a point (GetZValue) and in a profile.
constexpr int32_t kDamNoHeight = 2147483647;
constexpr int32_t kDamNoProfileHeight = 0x1000000;

// The height under a point, times the vertical exaggeration (both damFixed:
// value x 8) into z, the water depth likewise into z2 (when not null), the
// tile index into tile (when not null). mode 0: world, 1: dataset, 3: scene
// coordinates. -1 for another mode or no tile there (nothing written); 0
// when the tile is not loaded or its mesh has no answer (no height written);
// 1 otherwise.
int GetZValue(double x, double y, int mode, S32 *z, S32 *z2, S32 *tile);
// The heights along the polyline of count world points, resampled to n
// points (first and last kept) unless count equals n; the points go to
// xout, yout when both are given. Heights by mode: 0 floats in metres as
// their bit patterns (no height -99999.0), 1 damFixed, 2 16.16 fixed point
// (no height stays kDamNoProfileHeight in 1 and 2); 0 outside the dataset.
// Loads the tiles it needs and releases those it loaded. 1, or 0 when a work
// buffer cannot be had or the polyline cannot be resampled (fewer than two
// points, a repeated point).
int GetZProfile(const double *xs, const double *ys, int count, int n, int mode, S32 *z, double *xout, double *yout);

// A raster of width x height 32-bit cells of the given kind (4).
typedef struct DamContourRaster {
  int32_t word0;
  int32_t width, height;
  void *data;
  uint8_t kind;
} DamContourRaster;
// Makes the tiles under the world rectangle (x0, y0, x1, y1) available; the
// grid description's second and third words are its width and height. No
// lines are traced. 1, or 0 for a raster that does not match the grid, a
// buffer that cannot be had or a tile that does not load.
int GetContourLines(const double rect[4], const int32_t *grid, int32_t a, int32_t b, int32_t c, int32_t *lines,
                    int capacity, const DamContourRaster *raster);

// Tile images. Kinds: 0 colour texture (3 bytes a pixel), 1 height map and 2
// shading (1 byte a pixel), 3 the height map coloured through
// gHeightColorMap and darkened by the shading (3 bytes a pixel).
enum { kDamTextureColour = 0, kDamTextureHeightMap = 1, kDamTextureShading = 2, kDamTextureComposite = 3 };

// The caller's image: textures are width x width x bytesPerPixel bytes at
// image; validity masks width x height.
typedef struct DamTexture {
  uint32_t id;
  uint32_t width;
  uint32_t height;
  uint8_t *image;
  uint8_t bytesPerPixel;
} DamTexture;

// A texture's size; all 0 when the tile has none of that kind.
typedef struct DamTextureInfo {
  int32_t width, height, bytesPerPixel, present;
} DamTextureInfo;

// 256 RGB triples, the triple of height class c at byte 3 x (255 - c).
extern uint8_t gHeightColorMap[768];

// The texture-link index file beside the dataset: for each tile and level
// (1 to 5) the photo that covers it and the tile's rectangle in it.
int OpenTextureLinkFile(const char *path);
void CloseTextureLinkFile();
// 1 with the name (at most 16 characters, name[16] = 0; empty when the tile
// has no link) and the rectangle; 0 when no file is open or the entry
// cannot be read.
int GetTextureLink(int tile, int level, char name[17], int32_t *x, int32_t *y, int32_t *width, int32_t *height);

// Lifecycle: the block cache of blockCount (at most 32,766) blocks of
// blockSize bytes in cacheMemory (the allocator's when null) and the load
// buffer (adopted when given, else allocated). 1, or 0 with nothing held.
int InitDamLib(int loadBufferSize, void *loadBuffer, int blockCount, int blockSize, void *cacheMemory);
void ShutDownDamLib();
extern int32_t gDamLibInitialized;
int OpenDataset(const char *path);
void CloseDataset();
int DatasetIsOpen();
// A dataset file's world bounds x0, y0, x1, y1 without opening it.
int ReadDatasetExtents(const char *path, double out[4]);

// The open dataset's header (zeros when none is open).
int GetDatasetFormatInfo(int type);
void GetDatasetExtents(double out[4]);
void GetDatasetOrigin(double *x, double *y);
void GetDatasetMinMaxZ(double *lo, double *hi);
double GetDatasetResolution();
int GetDatasetTileNum();
int GetTileNum();

// Conversions in place between world, dataset and scene (W3D) coordinates.
void WorldToDataset(double *x, double *y);
void DatasetToWorld(double *x, double *y);
void DatasetToW3D(double *x, double *y);
void W3DToDataset(double *x, double *y);
void WorldToW3D(double *x, double *y);
void W3DToWorld(double *x, double *y);

// Per-tile queries by index (see each for invalid and not loaded tiles).
int GetTileStatus(int i);
int GetTileName(int i, char *dst);      // dst: 17 bytes
int GetTileFileName(int i, char *dst);  // dst: 260 bytes
int GetTileExtents(int i, double out[4]);
int GetTileExtents_Fix(int i, int32_t out[4]);
int GetTileMinMaxZ(int i, double *lo, double *hi);
int GetTileMinMaxZ_Fix(int i, int32_t *lo, int32_t *hi);
int GetTileGridSize(int i);
double GetTileGridStep(int i);
int GetTileDataSize(int i);
int GetTileStageNum(int i);
int32_t GetTileTexture(int i);
int SetTileTexture(int i, int32_t v);
int TileHasInvalidPoints(int i);
int GetValidityMap(int i, DamTexture *out);
int ReadTexture(int i, int kind, DamTexture *out);
int GetTextureInfo(int i, int kind, DamTextureInfo *out);
int GetHMapMinMax(int i, float *lowest, float *highest);
int RefineTileMesh_Fix(int i, int32_t *vertices, int32_t *water, int32_t *texture, uint32_t capacity);
int RefineTileStrip_Fix(int i, int32_t *vertices, int32_t *water, int32_t *texture, uint32_t capacity,
                        int32_t *indices, uint32_t indexCapacity, int32_t *indexCount);
int RefineTileMesh(int i, float *vertices, float *normals, float *water, float *texture, uint32_t capacity);
int RefineTileStrip(int i, float *vertices, float *normals, float *water, float *texture, uint32_t capacity,
                    int32_t *indices, uint32_t indexCapacity, int32_t *indexCount);
int TileIsInViewFrustum(int i, float d);
int GetTilesInViewFrustum(float d, int32_t *list, int max);

// Camera and display settings.
void SetCameraPos(float x, float y, float z);
void SetCameraPos_Fix(int32_t x, int32_t y, int32_t z);
void GetCameraPos(float *x, float *y, float *z);
void GetCameraPos_Fix(int32_t *x, int32_t *y, int32_t *z);
void SetCameraViewDirection(float x, float y, float z);
void GetCameraViewDirection(float *x, float *y, float *z);
void SetScreenError(float px);
float GetScreenError();
// Not above 0.1: 1.0.
void SetVerticalExageration(float e);
float GetVerticalExageration();
// Angles in degrees (each above 0 and below 170, else nothing changes) and
// the screen width in pixels.
void SetFieldOfViewParams(float hfov, float vfov, int width);
void SetLightDir(float x, float y, float z);

// The height colour map.
int SetHeightMapBits(const U8 *map);
int LoadHeightMap(const char *path);
// n bands between the n + 1 levels (levels[0] < 0 < levels[n], n <= 256)
// with n colour triples; 1, or 0 with the map unchanged.
int SetHeightMap(int n, const float *levels, const U8 *colours);
