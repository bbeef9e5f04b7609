// Full-colour pictures compiled into the program: 16-bit IMAGE and 32-bit
// (R, G, B, A) IMAGE32, run-length coded, stored bottom row first; drawn upright,
// in part, rotated with bilinear filtering, or limited to a sector of a circle.
//
// IMAGE stream (U16 values): a value other than 0xFFFF is one pixel and the
// row's last colour; 0xFFFF, n repeats the last colour n times (the last colour
// is black at the start of every row). IMAGE32 stream (bytes R, G, B, A): an
// entry with R = 90 and A = 0 repeats the previous entry G + 256 * B times;
// every other entry is one pixel (A = 0 transparent, 255 opaque). Each row
// describes exactly s32Width pixels; a run passing the row's end is cut there.
#pragma once

#include "graphics/g_bitmap.h"

typedef struct tag_IMAGE {
  const void *data;  // the pixel stream
  const void *mask;  // not used by the drawing functions
  S32 s32Width;
  S32 s32Height;
  U32 eCompression;  // not used by the drawing functions
  // Bytes behind data. The stream is never read beyond them: drawing stops where
  // the data end (0 draws nothing).
  U32 u32DataBytes;
} IMAGE;

typedef struct tag_IMAGE32 {
  const void *data;
  const void *mask;
  S32 s32Width;
  S32 s32Height;
  U32 eCompression;
  U32 u32DataBytes;
} IMAGE32;

typedef struct tag_ICON ICON;

// The run marker of IMAGE32 streams.
constexpr U8 G_IMAGE32_RUN_RED = 90;

// Upright drawing, lower-left pixel at pptLowerLeft.
void G_IMAGE_vPut(BITMAP *pDest, const IMAGE *pImage, const POINT *pptLowerLeft);
// Rows 0 .. trunc(fHightPercent * height) - 1 and columns 0 .. trunc(fwidthPercent
// * width) - 1 of the image (fractions limited to 0..1).
void G_IMAGE_PART_vPutNew(BITMAP *pDest, const IMAGE *pImage, const POINT *pptLowerLeft, float fwidthPercent,
                          float fHightPercent);
// The same for plain 16-bit rows (no runs, s32Width COLORs a row).
void G_IMAGE_PART_vPut(BITMAP *pDest, const IMAGE *pImage, const POINT *pptLowerLeft, float fwidthPercent,
                       float fHightPercent);

// Source-alpha shift blend; pixels outside the surface's buffer area are
// dropped (the window clip is not consulted).
void G_IMAGE32_vPut(BITMAP *pDest, const IMAGE32 *pImage32, const POINT *pptLowerLeft);
// The image held in an ICON record; window clip, source-alpha exact blend.
void G_IMAGE32_vPutOld(BITMAP *pDest, const ICON *pImage32, const POINT *pptLowerLeft);
// Part of the image (as G_IMAGE_PART_vPutNew); exact blend; buffer-area clip.
void G_IMAGE32_PART_vPutNew(BITMAP *pDest, const IMAGE32 *pImage32, const POINT *pptLowerLeft, float fwidthPercent,
                            float fHightPercent);
// Single entries only on one side of the line through pptCenter at
// u32RotatedAngle degrees; window clip, exact blend.
void G_IMAGE32_PART_vPut(BITMAP *pDest, const IMAGE32 *pImage32, const POINT *pptLowerLeft, const POINT *pptCenter,
                         U32 u32RotatedAngle);

// A plain IMAGE32 (no runs, width * height entries) turned by dRotateAngle
// radians (counter-clockwise) so that the image point pptRotateCenter lands on
// pptAnchor. Pixels outside the surface's buffer area are dropped.
void G_IMAGE32_vPutRotated(BITMAP *pDest, const IMAGE32 *pImage32, const POINT *pptAnchor, const POINT *pptRotateCenter,
                           double dRotateAngle);
// The same for an image in an ICON record, with exact division and the window clip.
void G_IMAGE32_vPutRotatedOld(BITMAP *pDest, const ICON *pImage32, const POINT *pptAnchor, const POINT *pptRotateCenter,
                              double dRotateAngle);
// A run-coded IMAGE32 at pptLowerLeft, only inside the sector between the two
// angles (degrees) of the circle about archor; angle 0 lies left of the centre,
// direction (+1 or -1) says which way the angles run (-1: 90 lies above).
void G_IMAGE32_vPutCondition(BITMAP *pDest, const IMAGE32 *pImage32, const POINT *pptLowerLeft, U32 u32Radius,
                             float fStartAngle, float fEndAngle, POINT *archor, S32 direction);
