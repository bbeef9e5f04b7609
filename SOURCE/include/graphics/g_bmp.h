// Whole-surface fills and block copies between surfaces.
#pragma once

#include "graphics/g_bitmap.h"

// Every pixel of the buffer (stride by buffer rows), ignoring the clip.
void G_BMP_vSet(const BITMAP *pDest, const COLOR color);
// u32Length pixels per row for the source's rows, starting at the linear pixel
// offsets pixSource / pixDestination and stepping by each side's stride. Rows
// that would fall outside either buffer are left out.
void G_BMP_vCopyRegion(BITMAP *pbitmapSource, BITMAP *pbitmapDestination, PIXEL pixSource, PIXEL pixDestination,
                       U32 u32Length);
// The u32Width by u32Height rectangle at logical lower-left pLogicalSrc of the
// source to logical lower-left pLogicalDest of the destination.
void G_BMP_vPlaceLogicalOnLogical(const BITMAP *pDestBitmap, const POINT *pLogicalDest, const BITMAP *pSrcBitmap,
                                  const POINT *pLogicalSrc, U32 u32Width, U32 u32Height);
// A block given in memory coordinates of the source (pSrc = column and row of its
// top-left pixel) to logical coordinates of the destination, through the
// destination clip; pixels equal to colorTransparency are skipped
// (G_BMP_NO_TRANSPARENCY copies every pixel).
constexpr COLOR G_BMP_NO_TRANSPARENCY = 0xFFFE;
void G_BMP_vCopyPhysicalToLogical(const BITMAP *pDestBitmap, const POINT *pLogicalDest, const BITMAP *pSrcBitmap,
                                  const POINT *pSrc, U32 u32Width, U32 u32Height, const COLOR colorTransparency);
