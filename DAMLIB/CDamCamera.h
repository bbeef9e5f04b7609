// The terrain library's one camera in fixed point: position, view direction,
// field of view and the four side planes of the view frustum, with the tests
// of boxes, tiles and super-tiles of the open dataset against them.
#pragma once

#include <cstdint>

#include "DamFixed.h"

typedef struct DamCamera {
  damFixed pos[3];      // dataset frame
  damFixed tilePos[3];  // relative to the tile being refined
  int32_t viewDir[3];   // unit vector x 64
  int32_t halfFovH, halfFovV;  // angle table indices (512 per turn)
  int32_t planes[4][3];        // outward normals, about 16 long
  damFixed vertExag;
  damFixed screenError;
  damFixed projDist;
  float lightDir[3];
  float spareFactor;
  int32_t sceneScale;  // x 256
} DamCamera;

extern DamCamera gDamCamera;

void DamCamera_DamCamera(DamCamera *c);
void DamCamera_SetViewDirection(DamCamera *c, float dx, float dy, float dz);
void DamCamera_SetLightDir(DamCamera *c, float x, float y, float z);
// 1 visible, 0 not. maxDist is damFixed; 0 or less: no distance limit.
int DamCamera_BoxIsInViewFrustum(DamCamera *c, const damFixed centre[3], int32_t hx, int32_t hy, int32_t h,
                                 damFixed maxDist);
// An index outside the open dataset is not visible.
int DamCamera_TileIsInViewFrustum(DamCamera *c, int32_t i, damFixed maxDist);
int DamCamera_SuperTileIsInViewFrustum(DamCamera *c, int32_t j, damFixed maxDist);
// The visible tiles in index order (by super-tile when the dataset has
// them), at most max; the number written.
int DamCamera_GetTilesInViewFrustum(DamCamera *c, int32_t maxDist, int32_t *list, int max);
