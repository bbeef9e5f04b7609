// The render functions of the navigation boxes that draw themselves, the
// values of the box items the navigation task publishes.
#pragma once

#include "graphics/g_bitmap.h"
#include "info/t_info.h"
#include "types.h"

// The boxes the navigation task publishes ('BTSP' 'BCTD' 'BTIM' 'BTMO' 'BPOS'),
// each drawn with its lower left corner at ppt (the direction is not used).
void IBRF_vRenderTimeToGoOverSpeedInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection,
                                                        U32 nLang);
void IBRF_vRenderTimeDateInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void IBRF_vRenderTimeOnlyInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void IBRF_vRenderPositionInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
