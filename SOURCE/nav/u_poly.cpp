// Sutherland-Hodgman clipping of a polygon ring to a rectangle: four stages
// (left, right, top, bottom), each passing vertices on to the next, the last
// one building the result. Points on a boundary count as inside.
#include "nav/u_poly.h"

#include <algorithm>
#include <cstring>

#include "LSVC/l_utils.h"

namespace {

enum Stage { LEFT = 0, RIGHT = 1, TOP = 2, BOTTOM = 3 };

struct StageState {
  S32 *pBound, *pPrevX, *pPrevY;
};

StageState StateOf(POLY_CLIP_CONTEXT *ctx, Stage s) {
  switch (s) {
    case LEFT:
      return {&ctx->nLeft, &ctx->nXPrevLeft, &ctx->nYPrevLeft};
    case RIGHT:
      return {&ctx->nRight, &ctx->nXPrevRight, &ctx->nYPrevRight};
    case TOP:
      return {&ctx->nTop, &ctx->nXPrevTop, &ctx->nYPrevTop};
    default:
      return {&ctx->nBottom, &ctx->nXPrevBottom, &ctx->nYPrevBottom};
  }
}

bool Vertical(Stage s) { return s == LEFT || s == RIGHT; }

bool Inside(Stage s, S32 b, POINT p) {
  switch (s) {
    case LEFT:
      return p.x >= b;
    case RIGHT:
      return p.x <= b;
    case TOP:
      return p.y <= b;
    default:
      return p.y >= b;
  }
}

bool OnBoundary(Stage s, S32 b, POINT p) { return (Vertical(s) ? p.x : p.y) == b; }

POINT ClampTo(Stage s, S32 b, POINT p) {
  switch (s) {
    case LEFT:
      p.x = std::max(p.x, b);
      break;
    case RIGHT:
      p.x = std::min(p.x, b);
      break;
    case TOP:
      p.y = std::min(p.y, b);
      break;
    default:
      p.y = std::max(p.y, b);
      break;
  }
  return p;
}

// Where c-p meets the boundary; the two lie strictly on either side of it.
POINT Crossing(Stage s, S32 b, POINT c, POINT p) {
  if (Vertical(s)) return {b, static_cast<S32>(c.y + (S64{b} - c.x) * (S64{p.y} - c.y) / (S64{p.x} - c.x))};
  return {static_cast<S32>(c.x + (S64{b} - c.y) * (S64{p.x} - c.x) / (S64{p.y} - c.y)), b};
}

void Append(POLY_CLIP_CONTEXT *ctx, POINT p) {
  VERTEX_LIST &list = ctx->vlResult;
  if (list.count > 0 && list.point[list.count - 1].x == p.x && list.point[list.count - 1].y == p.y) return;
  if (list.count == U_POLY_MAX_RESULT) {
    if (ctx->pFill == nullptr) {
      ctx->bOverflow = TRUE;
      return;
    }
    // A full list goes to the fill; the next part starts where it ended, so
    // no edge is lost.
    const ERRORCODE e = gr_PolyFillAddVertices(ctx->pFill, list.point, list.count);
    if (ctx->eFillStatus == GR_OK) ctx->eFillStatus = e;
    list.point[0] = list.point[list.count - 1];
    list.count = 1;
  }
  list.point[list.count++] = p;
}

void Pass(POLY_CLIP_CONTEXT *ctx, Stage s, POINT c, bool bLast);

void Emit(POLY_CLIP_CONTEXT *ctx, Stage s, POINT p, bool bLast) {
  if (s == BOTTOM) {
    Append(ctx, p);
  } else {
    Pass(ctx, static_cast<Stage>(s + 1), p, bLast);
  }
}

void Pass(POLY_CLIP_CONTEXT *ctx, Stage s, POINT c, bool bLast) {
  const StageState st = StateOf(ctx, s);
  const S32 b = *st.pBound;
  const POINT p{*st.pPrevX, *st.pPrevY};
  *st.pPrevX = c.x;
  *st.pPrevY = c.y;
  const bool bInC = Inside(s, b, c), bInP = Inside(s, b, p);
  const bool bStrictC = bInC && !OnBoundary(s, b, c), bStrictP = bInP && !OnBoundary(s, b, p);
  const bool bCrossing = (bStrictP && !bInC) || (!bInP && bStrictC);
  if (bLast) {
    // The ring's last vertex always goes on, onto this boundary, so that the
    // ring closes on the clamped first vertex.
    if (bCrossing) Emit(ctx, s, Crossing(s, b, c, p), false);
    Emit(ctx, s, ClampTo(s, b, c), true);
    return;
  }
  if ((bInC && bInP) || OnBoundary(s, b, c)) {
    Emit(ctx, s, c, false);
  } else if (bCrossing) {
    Emit(ctx, s, Crossing(s, b, c, p), false);
    if (bStrictC) Emit(ctx, s, c, false);
  }
}

// Seeds the stages with the first vertex and runs the ring through them.
void ClipRing(POLY_CLIP_CONTEXT *ctx, const SINT *pzzVertices, SINT n) {
  const POINT f{pzzVertices[0], pzzVertices[1]};
  ctx->vlResult.count = 0;
  ctx->nXPrevLeft = f.x;
  ctx->nYPrevLeft = f.y;
  ctx->nXPrevRight = std::max(f.x, ctx->nLeft);
  ctx->nYPrevRight = f.y;
  ctx->nXPrevTop = std::clamp(f.x, ctx->nLeft, std::max(ctx->nLeft, ctx->nRight));
  ctx->nYPrevTop = f.y;
  ctx->nXPrevBottom = ctx->nXPrevTop;
  ctx->nYPrevBottom = std::min(f.y, ctx->nTop);
  Append(ctx, {ctx->nXPrevTop, std::clamp(f.y, std::min(ctx->nBottom, ctx->nTop), ctx->nTop)});
  for (SINT i = 1; i + 1 < n; ++i) Pass(ctx, LEFT, {pzzVertices[2 * i], pzzVertices[2 * i + 1]}, false);
  Pass(ctx, LEFT, {pzzVertices[2 * (n - 1)], pzzVertices[2 * (n - 1) + 1]}, true);
}

void InitContext(POLY_CLIP_CONTEXT *ctx, S32 nLeft, S32 nRight, S32 nTop, S32 nBottom, GL_POLYFILL_PTR pFill) {
  std::memset(ctx, 0, sizeof *ctx);
  ctx->nLeft = nLeft;
  ctx->nRight = nRight;
  ctx->nTop = nTop;
  ctx->nBottom = nBottom;
  ctx->pFill = pFill;
  ctx->eFillStatus = GR_OK;
}

}  // namespace

void U_POLY_vClipTop(POLY_CLIP_CONTEXT *pContext, S32 nX, S32 nY) { Pass(pContext, TOP, {nX, nY}, false); }

void U_POLY_vLastClipRight(POLY_CLIP_CONTEXT *pContext, S32 nX, S32 nY) { Pass(pContext, RIGHT, {nX, nY}, true); }

SINT U_POLY_nClip(SINT nLeft, SINT nRight, SINT nTop, SINT nBottom, SINT *pzzVertices, SINT izzNoVertices) {
  if (pzzVertices == nullptr || izzNoVertices < 2) return 0;
  POLY_CLIP_CONTEXT ctx;
  InitContext(&ctx, nLeft, nRight, nTop, nBottom, nullptr);
  ClipRing(&ctx, pzzVertices, izzNoVertices);
  const S32 n = ctx.vlResult.count;
  if (ctx.bOverflow || n > izzNoVertices) {
    // The caller's array has room for its own vertices only.
    log_me("polygon clip: a ring of %d vertices clips to more than fit, left unclipped", izzNoVertices);
    return 0;
  }
  if (n < 2) return 0;
  for (S32 i = 0; i < n; ++i) {
    pzzVertices[2 * i] = ctx.vlResult.point[i].x;
    pzzVertices[2 * i + 1] = ctx.vlResult.point[i].y;
  }
  return n;
}

ERRORCODE U_POLY_eClipSegment(GL_POLYFILL_PTR pzzPolyFill, SINT *pzzVertices, SINT izzNoVertices) {
  if (pzzPolyFill == nullptr || pzzVertices == nullptr || izzNoVertices < 2) return GR_OK;
  const GL_BOUNDINGBOX &box = pzzPolyFill->polyctx.scrbox;
  POLY_CLIP_CONTEXT ctx;
  // The fill leaves out a span's right end and an edge's last row (y = 0 is
  // the mask's bottom row), so an area running off the screen is cut one past
  // those sides; cut on the last pixel it would never cover them.
  InitContext(&ctx, box.xmin, box.xmax + 1, box.ymax, box.ymin - 1, pzzPolyFill);
  ClipRing(&ctx, pzzVertices, izzNoVertices);
  if (ctx.vlResult.count < 2) return ctx.eFillStatus;
  const ERRORCODE e = gr_PolyFillAddVertices(pzzPolyFill, ctx.vlResult.point, ctx.vlResult.count);
  return ctx.eFillStatus != GR_OK ? ctx.eFillStatus : e;
}
