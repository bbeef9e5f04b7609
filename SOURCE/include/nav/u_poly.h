// Clipping of filled areas (land, depth areas) to a rectangle before the
// raster library fills them, so that its scan-line filler only sees
// coordinates inside its screen box. No state between calls, no locks.
#pragma once

#include "GRLIB/grlib.h"
#include "types.h"

constexpr S32 U_POLY_MAX_RESULT = 128;

typedef struct tag_VERTEX_LIST {
  S32 count;
  POINT point[U_POLY_MAX_RESULT];
} VERTEX_LIST;

// The four stages of the pipeline (left, right, top, bottom), each with its
// boundary and the previous vertex it saw; the bottom stage fills vlResult.
typedef struct tag_POLY_CLIP_CONTEXT {
  VERTEX_LIST vlResult;
  S32 nLeft, nXPrevLeft, nYPrevLeft;
  S32 nRight, nXPrevRight, nYPrevRight;
  S32 nTop, nXPrevTop, nYPrevTop;
  S32 nBottom, nXPrevBottom, nYPrevBottom;
  // Where a full result list goes: into this fill, 128 vertices at a time
  // (null: the list is full and the clip is refused).
  GL_POLYFILL_PTR pFill;
  ERRORCODE eFillStatus;
  BOOLEAN bOverflow;
} POLY_CLIP_CONTEXT;

// Clips the pairs in pzzVertices (y upwards) to the rectangle and writes the
// result over them; the number of result vertices, or 0 (input unchanged)
// when fewer than 2 remain or the result would not fit the caller's count.
SINT U_POLY_nClip(SINT nLeft, SINT nRight, SINT nTop, SINT nBottom, SINT *pzzVertices, SINT izzNoVertices);
// Clips against the fill's screen box and adds the result to the fill.
ERRORCODE U_POLY_eClipSegment(GL_POLYFILL_PTR pzzPolyFill, SINT *pzzVertices, SINT izzNoVertices);
// The top stage (feeding the bottom stage).
void U_POLY_vClipTop(POLY_CLIP_CONTEXT *pContext, S32 nX, S32 nY);
// The last vertex of a ring through the right, top and bottom stages.
void U_POLY_vLastClipRight(POLY_CLIP_CONTEXT *pContext, S32 nX, S32 nY);
