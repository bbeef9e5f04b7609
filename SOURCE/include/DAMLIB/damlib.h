// The 3-D terrain dataset library's public calls: tile lookup, loading and
// release over the one open dataset, and the shared block cache.
//
// Results: 1 or 0, -1 for an index outside the dataset, negative codes from
// the loaders. Used from the chart task's 3-D view thread only; no call locks.
#pragma once

#include <cstdint>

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
