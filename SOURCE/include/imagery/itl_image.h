// Pixel images and their copy, scaling, rotation and linear transforms, in
// fixed point. Formats: depth 2 is RGB565 (one COLOR per pixel), depth 3 is
// red, green, blue bytes; there is no conversion from 16 to 24 bits. Methods:
// 0 nearest neighbour, 1 bilinear, 2 plain copy (chosen by the copy itself
// when both rectangles have the same size). Unsupported pairs do nothing.
#pragma once

#include "types.h"

typedef struct _ItlImage {
  unsigned char *data;  // rows from the top, each right after the previous one
  int width;
  int height;
  int depth;  // bytes per pixel
  unsigned int imageSize;
} ItlImage;

typedef struct _ItlRect {
  int left, top, width, height;
} ItlRect;

// Bilinear weights in 32nds, [fy][fx] in eighths of a pixel: top-left,
// top-right, bottom-left, bottom-right.
extern U8 gBiLin[8][8][4];
extern S32 gLT[8][8], gRT[8][8], gLB[8][8], gRB[8][8];

void itlInit(void);
ItlRect *itlSetRect(ItlRect *r, int left, int top, int width, int height);
BOOLEAN itlRectIntersect(const ItlRect *a, const ItlRect *b, ItlRect *out);
BOOLEAN itlAllocateImage(ItlImage *img, int width, int height, int depth, BOOLEAN bClear);
void itlDeallocateImage(ItlImage *img);

// Cuts the two rectangles to their images, each cut carried to the other
// rectangle in proportion; FALSE when nothing is left to copy.
BOOLEAN itlCheckRects(const ItlImage *src, const ItlImage *dst, ItlRect *srcRect, ItlRect *dstRect);
// Null rectangles stand for whole images; the caller's rectangles stay.
void itlCopyImage(const ItlImage *src, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect, int method);
// Turns the destination's grid by angle degrees about (dstCx, dstCy), which
// samples the source about (srcCx, srcCy); pixels without a source stay.
void itlRotateImage(const ItlImage *src, ItlImage *dst, int srcCx, int srcCy, int dstCx, int dstCy, float angle,
                    int method);
void itlTransformImage(const ItlImage *src, ItlImage *dst, int srcCx, int srcCy, int dstCx, int dstCy,
                       const float m[4], int method);
void itlScaleRotateImage(const ItlImage *src, ItlImage *dst, int srcCx, int srcCy, int dstCx, int dstCy,
                         float scaleX, float scaleY, float angle, int method);

// The variants; a copy variant clips the caller's rectangles in place.
#define ITL_COPY_VARIANT(name) void name(const ItlImage *src, ItlImage *dst, ItlRect *srcRect, ItlRect *dstRect)
#define ITL_ROTATE_VARIANT(name) \
  void name(const ItlImage *src, ItlImage *dst, int srcCx, int srcCy, int dstCx, int dstCy, float angle)
#define ITL_TRANSFORM_VARIANT(name) \
  void name(const ItlImage *src, ItlImage *dst, int srcCx, int srcCy, int dstCx, int dstCy, const float m[4])
ITL_COPY_VARIANT(itlCopyImage_16to16Near);
ITL_COPY_VARIANT(itlCopyImage_16to16Linear);
ITL_COPY_VARIANT(itlCopyImage_16to16);
ITL_COPY_VARIANT(itlCopyImage_24to16Near);
ITL_COPY_VARIANT(itlCopyImage_24to16Linear);
ITL_COPY_VARIANT(itlCopyImage_24to16);
ITL_COPY_VARIANT(itlCopyImage_24to24Near);
ITL_COPY_VARIANT(itlCopyImage_24to24Linear);
ITL_COPY_VARIANT(itlCopyImage_24to24);
ITL_ROTATE_VARIANT(itlRotateImage_16to16Near);
ITL_ROTATE_VARIANT(itlRotateImage_16to16Linear);
ITL_ROTATE_VARIANT(itlRotateImage_24to16Near);
ITL_ROTATE_VARIANT(itlRotateImage_24to16Linear);
ITL_ROTATE_VARIANT(itlRotateImage_24to24Near);
ITL_ROTATE_VARIANT(itlRotateImage_24to24Linear);
ITL_TRANSFORM_VARIANT(itlTransformImage_16to16Near);
ITL_TRANSFORM_VARIANT(itlTransformImage_16to16Linear);
ITL_TRANSFORM_VARIANT(itlTransformImage_24to16Near);
ITL_TRANSFORM_VARIANT(itlTransformImage_24to16Linear);
ITL_TRANSFORM_VARIANT(itlTransformImage_24to24Near);
ITL_TRANSFORM_VARIANT(itlTransformImage_24to24Linear);
