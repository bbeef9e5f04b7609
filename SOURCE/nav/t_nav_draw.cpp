// The steps the navigation drawers share.
#include "t_nav_draw.h"

#include <algorithm>
#include <cstring>

#include "system_state.h"

namespace navdraw {

// Gives the drawers data-store reads that fall back to a default, and line, colour and text steps
// on a pane. Positions come in relative to the pane's centre; bRadar picks the scale, fPixelsPerMM
// for radar or nPixelsPerMMM for the chart, and the conversion that goes with it. Pen, colour and
// dash live in pNVI->GrContext and last until changed, so they are set before a line is drawn.
U32 u32Read(FOURCHARID id, U32 u32Default) {
  U32 u = 0;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(id, &u, &bValid, nullptr) && bValid ? u : u32Default;
}
S32 s32Read(FOURCHARID id, S32 s32Default) {
  S32 s = 0;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(id, &s, &bValid, nullptr) && bValid ? s : s32Default;
}
float fRead(FOURCHARID id, float fDefault) {
  float f = 0.0f;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(id, &f, &bValid, nullptr) && bValid ? f : fDefault;
}
// A missing or invalid item reads as false.
bool bRead(FOURCHARID id) {
  BOOLEAN b = FALSE;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchBoolean(id, &b, &bValid, nullptr) && bValid && b;
}
bool bReadValid(FOURCHARID id, float *pf) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(id, pf, &bValid, nullptr) && bValid;
}
bool bReadValid(FOURCHARID id, S32 *ps) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(id, ps, &bValid, nullptr) && bValid;
}
bool bReadValid(FOURCHARID id, U32 *pu) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(id, pu, &bValid, nullptr) && bValid;
}

S32 nBitmapLimitMM(const NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  // Without a bitmap the side is taken as 800 pixels.
  const S64 side =
      pNVI->pBitmap == nullptr ? 800 : std::max<S64>(pNVI->pBitmap->pixels_wide, pNVI->pBitmap->pixels_high);
  if (bRadar) return pNVI->fPixelsPerMM > 0.0f ? static_cast<S32>(static_cast<float>(side) / pNVI->fPixelsPerMM) : 0;
  // The chart scale carries 20 fraction bits: 800 pixels at 1024 give (800 << 20) / 1024 = 819200.
  // The 64-bit side keeps the shift from overflowing, the cap keeps the result in an S32, and a
  // scale of zero or less gives a limit of 0.
  if (pNVI->nPixelsPerMMM <= 0) return 0;
  return static_cast<S32>(std::min<S64>((side << 20) / pNVI->nPixelsPerMMM, 0x7FFFFFFF));
}

POINT ptProject(const NAV_VIEW_INFO *pNVI, POINT ptRel, BOOLEAN bRadar) {
  if (bRadar)
    U_NAV_vConvertMMToRadarPixel(&ptRel, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->fPixelsPerMM);
  else
    U_NAV_vConvertMMToPixel(&ptRel, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
  return ptRel;
}

S32 nMetresToPixels(const NAV_VIEW_INFO *pNVI, S32 nMetres, BOOLEAN bRadar) {
  // The length is laid along the x axis from a zero origin, so the converted x is the length in
  // pixels.
  POINT pt{nMetres, 0};
  const POINT origin{0, 0};
  if (bRadar)
    U_NAV_vConvertMMToRadarPixelNoRotation(&pt, &origin, pNVI->fPixelsPerMM);
  else
    U_NAV_vConvertMMToPixelNoRotation(&pt, &origin, pNVI->nPixelsPerMMM);
  return pt.x;
}

void vPen(NAV_VIEW_INFO *pNVI, DRAWING_TOOL eTool, SINT nSize) {
  gr_SetDrawingTool(&pNVI->GrContext, eTool);
  gr_SetPixelSize(&pNVI->GrContext, nSize);
}
void vRasterColor(NAV_VIEW_INFO *pNVI, S32 nColor) { gr_SetColor(&pNVI->GrContext, nColor); }
// Stores the COLOR in the context itself, where vRasterColor passes its number through
// gr_SetColor.
void vDirectColor(NAV_VIEW_INFO *pNVI, COLOR color) { pNVI->GrContext.colour = color; }
// Switching on also rewinds the pattern, so each dashed run starts at the same point of it;
// switching off leaves the pattern type set.
void vDash(NAV_VIEW_INFO *pNVI, bool bOn) {
  if (bOn) {
    gr_SetPatternType(&pNVI->GrContext, 49);
    gr_SetPatternIndex(&pNVI->GrContext, 0);
    gr_ResetPattern(&pNVI->GrContext);
  }
  gr_SetPatternStatus(&pNVI->GrContext, bOn ? 1 : 0);
}

namespace {
// Whether the segment meets the square [-L, L] (parametric clipping).
bool bMeetsSquare(POINT a, POINT b, S32 nLimit) {
  // t runs from 0 at a to 1 at b, and each axis narrows the stretch inside the square. With limit
  // 9, (0,20) to (20,0) is inside in x for t up to 0.45 but in y only from 0.55, so it misses the
  // corner.
  double t0 = 0.0, t1 = 1.0;
  const double p[2] = {static_cast<double>(a.x), static_cast<double>(a.y)};
  const double d[2] = {static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y};
  for (int axis = 0; axis < 2; ++axis) {
    // A segment parallel to this axis' borders would divide by zero; it is either inside them for
    // its whole length or out.
    if (d[axis] == 0.0) {
      if (p[axis] < -nLimit || p[axis] > nLimit) return false;
      continue;
    }
    double ta = (-nLimit - p[axis]) / d[axis], tb = (nLimit - p[axis]) / d[axis];
    // A segment running toward smaller values meets the upper border first.
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}
}  // namespace

void vClippedLine(NAV_VIEW_INFO *pNVI, POINT a, POINT b, S32 nLimit, BOOLEAN bRadar) {
  // The box clip flattens a segment that misses the square onto its border;
  // such a segment is left out instead.
  if (!bMeetsSquare(a, b, nLimit)) return;
  U_NAV_vClipLineToBox(&a, &b, -nLimit, nLimit);
  // Both ends are tested again after clipping, so no point beyond the limit reaches the
  // projection.
  if (!bWithin(a, nLimit) || !bWithin(b, nLimit)) return;
  const POINT pa = ptProject(pNVI, a, bRadar), pb = ptProject(pNVI, b, bRadar);
  gr_SetAbsPenPos(&pNVI->GrContext, pa.x, pa.y);
  gr_DrawAbsLine(&pNVI->GrContext, pb.x, pb.y);
}

// The mask keeps the index inside 256 entries: 300 reads entry 44.
COLOR colEntry(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry & 0xFF]; }

void vText(BITMAP *pBitmap, COLOR color, POINT at, const FONT_DEF *pFont, const char *pText) {
  if (pBitmap == nullptr || pFont == nullptr || pText == nullptr || pText[0] == '\0') return;
  G_STRING_vPut(pBitmap, color, &at, pFont, reinterpret_cast<const BYTE *>(pText));
}
U32 u32TextWidth(const FONT_DEF *pFont, const char *pText) {
  return G_STRING_u32GetWidth(pFont, reinterpret_cast<const BYTE *>(pText));
}
// The field may fill its whole width without a terminator, hence strnlen. pOut needs room for nMax
// + 1 characters; "HARBOUR" with nMax 5 gives "HARBO".
void vCopyName(char *pOut, const char *pField, size_t nField, size_t nMax) {
  const size_t n = std::min(nMax, strnlen(pField, nField));
  std::memcpy(pOut, pField, n);
  pOut[n] = '\0';
}

// Colours outside these three pairs pass through unchanged.
U32 u32TrackColor(U32 u32Color, U32 nPalette) {
  if (u32Color == 15 && nPalette == 1) return 0;
  if ((u32Color == 12 && nPalette == 2) || (u32Color == 0 && nPalette == 3)) return 15;
  return u32Color;
}

// A missing IPCG reads as false and so leaves the mode off.
bool bPOSMode(void) { return u32Read(FCID("CCST"), 0) == STATE_POINT_OF_SALE && bRead(FCID("IPCG")); }

}  // namespace navdraw

#include "history/t_n_history.h"
#include "view/u_view.h"

U32 navdraw::u32RadarNameEntry(void) {
  // A missing SMSC reads as 0 and gives entry 35.
  return T_N_HISTORY_bIsSweepingView(U_VIEW_eCurrentView()) && u32Read(FCID("SMSC"), 0) == 2 ? 101 : 35;
}
