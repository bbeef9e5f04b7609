// The chart-image cache: 24 images of 1024 x 768 pixels over one
// store, a used list in order of recency and an unused list under lock 21,
// taking, finding, judging, returning and forgetting images, showing one in a
// view, and the carve-down allocator that lends the top of the store to the
// chart set at the price of fewer images.
#include <algorithm>
#include <cstring>

#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "chart/u_chart_generic.h"
#include "runtime/u_reset.h"
#include "runtime/u_store.h"
#include "fcid.h"
#include "t_chart_private.h"

// Keeps rendered chart pictures in fixed slots of one store and copies the best match into a view.
// T_CHART_pGetUnusedChartImage takes a free record or recycles the oldest, T_CHART_pGetChartImage
// finds one by its keys and makes it the newest, and T_CHART_bShowChartImage draws it, with
// background strips where it falls short. T_CHART_vCreateChartImages must bind the bitmaps, and
// T_CHART_vInvalidateChartImages or T_CHART_vFreeAll chain the records, before pictures can be
// taken and drawn. When pvCarve reduces the slots in service, the used list is emptied.
S32 s_nBorderPixelsLeft = 0, s_nBorderPixelsRight = 0, s_nBorderPixelsBottom = 0, s_nBorderPixelsTop = 0;

namespace {

constexpr U32 kStoreBytes = CHART_IMAGE_BYTES * CHART_IMAGE_COUNT;  // 37,748,736
constexpr S32 kOverhangLimit = 3584;                                // a partial image overhangs less
constexpr S32 kPreparedRotation = -5;
constexpr S32 kPreparedScale = 7;
constexpr U32 kBackgroundEntry = 100;

using CHART_STORE = U8[kStoreBytes];
// Mapped at first use (page-aligned), so a process that draws no chart never
// maps its 37 MB.
U8 *s_aChartBitmapBuffer() {
  static CHART_STORE *const p = U_STORE_pMap<CHART_STORE>("the chart-image store");
  return *p;
}
CHART_IMAGE s_aChartImage[CHART_IMAGE_COUNT];
BITMAP s_aChartBitmap[CHART_IMAGE_COUNT];
// The unused list is linked through pOlder alone. The used list runs both ways, from s_pNewest
// along pOlder to s_pOldest.
CHART_IMAGE *s_pUnused = nullptr;
CHART_IMAGE *s_pNewest = nullptr;
CHART_IMAGE *s_pOldest = nullptr;
S32 s_nChartImageCount = CHART_IMAGE_COUNT;
size_t s_nMallocOffset = kStoreBytes;  // the carve-down position in the store
// The carved top holds the chart set's tables, pointers among them.
U_STORE_SCANNED_PART s_CarvedPart;

struct ImageLock : L_MUTEX_HOLD {
  ImageLock() : L_MUTEX_HOLD(RES_CHART_IMAGES) {}
};

// Records 0 to count-1 chained into the unused list in index order, the used
// list empty. The caller holds lock 21.
void vChainAllUnused() {
  // Records at or above the count are left out, because their pixels may now lie under carved
  // memory. With a count of 0 both lists end up empty.
  for (S32 i = 0; i < s_nChartImageCount; ++i) {
    s_aChartImage[i].pOlder = i + 1 < s_nChartImageCount ? &s_aChartImage[i + 1] : nullptr;
    s_aChartImage[i].pNewer = nullptr;
  }
  s_pUnused = s_nChartImageCount > 0 ? &s_aChartImage[0] : nullptr;
  s_pNewest = s_pOldest = nullptr;
}

void vAppendNewest(CHART_IMAGE *p) {
  p->pNewer = nullptr;
  p->pOlder = s_pNewest;
  if (s_pNewest != nullptr) s_pNewest->pNewer = p;
  s_pNewest = p;
  if (s_pOldest == nullptr) s_pOldest = p;
}

// p must be in the used list. Its own links are cleared last, because each earlier step still
// reads them.
void vUnlinkUsed(CHART_IMAGE *p) {
  if (p->pOlder != nullptr) p->pOlder->pNewer = p->pNewer;
  if (p->pNewer != nullptr) p->pNewer->pOlder = p->pOlder;
  if (s_pNewest == p) s_pNewest = p->pOlder;
  if (s_pOldest == p) s_pOldest = p->pNewer;
  p->pOlder = p->pNewer = nullptr;
}

// Where the requested centre lies in the image's bitmap.
POINT ptInImage(CHART_IMAGE *p, POINT *pptCenterMM) {
  // The offset from the image's own centre is scaled if a chart card is open, turned by the
  // image's rotation, and counted from the middle of the bitmap. In a 1024 x 768 image an offset
  // of 0 gives (512, 384).
  POINT rel{};
  T_CHART_vConvertMMtoRelPixel(&p->MapContext, pptCenterMM, &rel);
  S32 dx = rel.x - p->ptCenterRel.x, dy = rel.y - p->ptCenterRel.y;
  if (U_CHART_GENERIC_bIsChartCardOpen()) {
    const double adjust = U_CHART_GENERIC_fScaleAdjustment();
    dx = static_cast<S32>(dx * adjust);
    dy = static_cast<S32>(dy * adjust);
  }
  gr_RotatePoint(&p->RotContext, dx, dy, &dx, &dy);
  return POINT{dx + p->pBitmap->pixels_wide / 2, dy + p->pBitmap->pixels_high / 2};
}

bool bKeysMatch(const CHART_IMAGE *p, S32 nChartRotation, S32 nChartScale, BOOLEAN bChartView, BOOLEAN bHasOffset,
                const char *ChartPathString, U8 ChartTransparency, U8 Chart_Type) {
  if (bHasOffset && T_CHART_nAbsRotationDiff(p->nChartRotation, nChartRotation) > 20) return false;
  if (ChartPathString == nullptr || std::strncmp(ChartPathString, p->PathID, sizeof p->PathID) != 0) return false;
  return p->nChartScale == nChartScale && p->bChartView == bChartView &&
         p->DepthloomTransparency == ChartTransparency && p->Chart_Type == Chart_Type;
}

}  // namespace

// The result lies between 0 and 180, whichever way round the angles come: 10 and 350 give -340,
// lifted to 20; 350 and 10 give 340, folded to 20.
S32 T_CHART_nAbsRotationDiff(S32 nRot1, S32 nRot2) {
  S32 d = (nRot1 - nRot2) % 360;
  if (d < 0) d += 360;
  return d > 180 ? 360 - d : d;
}

void T_CHART_vCreateChartImages(void) {
  ImageLock lock;
  // Slots go upwards by index, so a carve from the top of the store costs the highest-numbered
  // images first. The lists are not touched here.
  for (S32 i = 0; i < CHART_IMAGE_COUNT; ++i) {
    G_BUFFERS_pCreateBitmap(
        CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT, &s_aChartBitmap[i],
        reinterpret_cast<const U32 *>(s_aChartBitmapBuffer() + static_cast<size_t>(i) * CHART_IMAGE_BYTES));
    s_aChartImage[i].pBitmap = &s_aChartBitmap[i];
  }
}

CHART_IMAGE *T_CHART_pGetUnusedChartImage(void) {
  ImageLock lock;
  CHART_IMAGE *p = s_pUnused;
  if (p != nullptr) {
    s_pUnused = p->pOlder;
    vAppendNewest(p);
  } else {
    // With nothing unused, the picture used longest ago is given up and its record moves to the
    // newest end. A single record in use is there already.
    p = s_pOldest;
    if (p == nullptr) return nullptr;  // no record left at all
    if (p != s_pNewest) {
      vUnlinkUsed(p);
      vAppendNewest(p);
    }
  }
  p->nChartRotation = kPreparedRotation;
  p->nChartScale = kPreparedScale;
  return p;
}

void T_CHART_vReturnUnusedChartImage(CHART_IMAGE *p) {
  ImageLock lock;
  // With the used list empty there is nothing to take back: vChainAllUnused has already put the
  // records in service on the unused list, and pushing p again would link it twice.
  if (s_pNewest == nullptr || p == nullptr) return;
  vUnlinkUsed(p);
  p->pOlder = s_pUnused;
  p->pNewer = nullptr;
  s_pUnused = p;
}

U32 chart::s_u32ImageGeneration = 0;

void T_CHART_vInvalidateChartImages(void) {
  ImageLock lock;
  ++chart::s_u32ImageGeneration;
  vChainAllUnused();
}

CHART_IMAGE *T_CHART_pGetChartImage(POINT *pptCenterMM, S32 nChartRotation, S32 nChartScale, POINT *pptCenterRel,
                                    BOOLEAN *pbCovered, BOOLEAN bChartView, BOOLEAN bHasOffset,
                                    const char *ChartPathString, U8 ChartTransparency, U8 Chart_Type) {
  ImageLock lock;
  CHART_IMAGE *pCovering = nullptr, *pPartial = nullptr;
  POINT ptCovering{}, ptPartial{};
  S32 nBestOverhang = kOverhangLimit;
  // The first covering image is kept unless an older one is completely rendered and either more
  // suitable or closer in rotation. Such a one replaces it if it covers too.
  for (CHART_IMAGE *p = s_pNewest; p != nullptr; p = p->pOlder) {
    if (!bKeysMatch(p, nChartRotation, nChartScale, bChartView, bHasOffset, ChartPathString, ChartTransparency,
                    Chart_Type)) {
      continue;
    }
    if (pCovering != nullptr &&
        !(p->bRenderComplete && (p->nSuitability > pCovering->nSuitability ||
                                 T_CHART_nAbsRotationDiff(p->nChartRotation, nChartRotation) <
                                     T_CHART_nAbsRotationDiff(pCovering->nChartRotation, nChartRotation)))) {
      continue;
    }
    const POINT pt = ptInImage(p, pptCenterMM);
    const S32 w = p->pBitmap->pixels_wide, h = p->pBitmap->pixels_high;
    if (pt.x <= 0 || pt.x >= w || pt.y <= 0 || pt.y >= h) continue;
    // Covering means staying further from the edges than the border widths. A centre exactly at a
    // border width makes the image partial, with an overhang of 0 on that side.
    if (pt.x > s_nBorderPixelsLeft && pt.x < w - s_nBorderPixelsRight && pt.y > s_nBorderPixelsBottom &&
        pt.y < h - s_nBorderPixelsTop) {
      pCovering = p;
      ptCovering = pt;
      continue;
    }
    // The pixels missing at the four sides are added up: with a left border of 100, pt.x at 60
    // gives 40. Of two equal partial images the newer stays.
    const S32 overhang = std::max(0, s_nBorderPixelsLeft - pt.x) + std::max(0, s_nBorderPixelsRight + pt.x - w) +
                         std::max(0, s_nBorderPixelsBottom - pt.y) + std::max(0, s_nBorderPixelsTop + pt.y - h);
    if (overhang < nBestOverhang) {
      nBestOverhang = overhang;
      pPartial = p;
      ptPartial = pt;
    }
  }
  CHART_IMAGE *pResult = pCovering != nullptr ? pCovering : pPartial;
  // TRUE also when nothing was found, so the flag has to be read together with the result. FALSE
  // tells of a partial image.
  if (pbCovered != nullptr) *pbCovered = (pCovering != nullptr || pPartial == nullptr) ? TRUE : FALSE;
  if (pResult == nullptr) return nullptr;
  vUnlinkUsed(pResult);
  vAppendNewest(pResult);
  if (pptCenterRel != nullptr) *pptCenterRel = pCovering != nullptr ? ptCovering : ptPartial;
  return pResult;
}

BOOLEAN T_CHART_bIsChartImageSuitableAt(S32 nChartScale, S32 nChartRotation, POINT *pptOffsetCenterMM,
                                        POINT *pptCenterRel, CHART_IMAGE *pChartImage, CHART_IMAGE *pExistingChartImage,
                                        S32 *pnSuitability, BOOLEAN *pbCoveredByView, BOOLEAN bCoveredByImage) {
  const S32 nOverzoom = U_CHART_GENERIC_bIsChartCardOpen() ? 24 : 6;
  const ERRORCODE e = T_CHART_eChooseView(CHART_FILETYPE_NV2, nChartScale, pptOffsetCenterMM, &pChartImage->MapContext,
                                          pptCenterRel, nOverzoom, pnSuitability, pbCoveredByView, TRUE);
  // A failed choice or a view without height gives TRUE even with no existing image, so TRUE alone
  // does not promise a picture to show.
  if (e != CH2_OK) return TRUE;
  const MAPVIEW2 &v = pChartImage->MapContext.sMapView;
  if (v.sLeftBottomInMM.y == v.sRightTopInMM.y) return TRUE;
  if (pExistingChartImage == nullptr) return FALSE;
  // A new view that covers beats an existing image that does not, whatever their suitability.
  // Otherwise the existing one stays if it is within 5 degrees and at least as suitable.
  if (!bCoveredByImage && *pbCoveredByView) return FALSE;
  if (T_CHART_nAbsRotationDiff(pExistingChartImage->nChartRotation, nChartRotation) > 5) return FALSE;
  return pExistingChartImage->nSuitability >= *pnSuitability ? TRUE : FALSE;
}

BOOLEAN T_CHART_bShowChartImage(CHART_IMAGE_VIEW *pView, S32 nClipLeft, S32 nClipBottom, BOOLEAN *pbOverzoom,
                                BOOLEAN *pbCovered, BOOLEAN *pbComplete, BOOLEAN bChartView, BOOLEAN bHasOffset,
                                U32 nLeftPane) {
  using namespace chart;
  if (!s_bChartsAvailable) return FALSE;
  char key[8] = {};
  U8 transparency = 0;
  U_CHART_GENERIC_vGetCurrentPathName(key);
  if (s_u32DepthloomDevice0TotalFolders != 0 || s_u32DepthloomDevice1TotalFolders != 0) {
    LAYER_ID eView = NO_VIEW_PRIORITY;
    U32 u32View = 0;
    if (H_DATABASE_bFetchU32(CVEW, &u32View, nullptr, nullptr)) eView = static_cast<LAYER_ID>(u32View);
    // The R set of path, overlay and alpha needs both conditions. If 'CVEW' cannot be fetched,
    // eView stays NO_VIEW_PRIORITY and the other set is used.
    const bool bRight = eView == CHART_PLUS_CHART_VIEW_PRIORITY && nLeftPane == 0;
    const U32 overlay = bRight ? s_u32OverlayLayeridxR : s_u32OverlayLayeridx;
    const U8 alpha = bRight ? s_u8DepthloomUserDataAlphaR : s_u8DepthloomUserDataAlpha;
    const char *base = bRight ? sBase_DepthloomPathR : sBase_DepthloomPath;
    const char *over = bRight ? sOverlay_DepthloomPathR : sOverlay_DepthloomPath;
    std::memset(key, 0, sizeof key);
    if (overlay != 0 && alpha != 0) {
      // Both paths are short ids ("1A0"); the key keeps their first 7 characters.
      char whole[20];
      // "1A0" with overlay "1B0" gives 1A01B0O, exactly seven characters. The eighth byte of the
      // key stays 0 as its terminator.
      std::snprintf(whole, sizeof whole, "%.8s%.8sO", base, over);
      std::memcpy(key, whole, std::min<size_t>(std::strlen(whole), sizeof key - 1));
      transparency = alpha;
    } else {
      std::memcpy(key, base, std::min<size_t>(strnlen(base, 8), sizeof key - 1));
    }
  }
  BOOLEAN bCovered = FALSE;
  CHART_IMAGE *p =
      T_CHART_pGetChartImage(&pView->ptOffsetCenterMM, pView->nChartRotation, pView->nChartScale, &pView->ptCenterRel,
                             &bCovered, bChartView, bHasOffset, key, transparency, static_cast<U8>(nLeftPane));
  if (pbCovered != nullptr) *pbCovered = bCovered;
  if (p == nullptr) return FALSE;
  pView->nChartRotation = p->nChartRotation;
  pView->RotContext = p->RotContext;
  pView->nPixelsPerMMM = p->nPixelsPerMMM;

  // The image pixel that falls on the window's lower left corner. With nClipLeft 0, a centre at
  // 512 and a centre offset of 400, sx is 112.
  S32 sx = nClipLeft + pView->ptCenterRel.x - pView->CenterOffset.x;
  S32 sy = nClipBottom + pView->ptCenterRel.y - pView->CenterOffset.y;
  S32 dx = nClipLeft, dy = nClipBottom, w = pView->nWindowWidth, h = pView->nWindowHeight;
  const S32 iw = p->pBitmap->pixels_wide, ih = p->pBitmap->pixels_high;
  const COLOR background = gCOLOR_pcolColorTable[kBackgroundEntry];
  auto fill = [&](S32 x, S32 y, S32 fw, S32 fh) {
    if (fw <= 0 || fh <= 0) return;
    POINT at{x, y};
    G_BOX_vDrawFilled(pView->pBitmap, background, &at, static_cast<U32>(fw), static_cast<U32>(fh));
  };
  // An sx of -30 with w 800 fills 30 columns and leaves 770 to copy from image column 0. If the
  // window misses the image altogether, w ends at 0 or below and nothing is copied.
  if (sx < 0) {  // left strip
    fill(dx, dy, std::min(-sx, w), h);
    dx -= sx;
    w += sx;
    sx = 0;
  }
  if (sx + w > iw) {  // right strip
    const S32 cut = std::min(sx + w - iw, w);
    fill(dx + w - cut, dy, cut, h);
    w -= cut;
  }
  if (sy < 0) {  // bottom strip
    fill(dx, dy, w, std::min(-sy, h));
    dy -= sy;
    h += sy;
    sy = 0;
  }
  if (sy + h > ih) {  // top strip
    const S32 cut = std::min(sy + h - ih, h);
    fill(dx, dy + h - cut, w, cut);
    h -= cut;
  }
  if (w > 0 && h > 0) {
    POINT dest{dx, dy}, src{sx, sy};
    G_BMP_vPlaceLogicalOnLogical(pView->pBitmap, &dest, p->pBitmap, &src, static_cast<U32>(w), static_cast<U32>(h));
  }
  if (pbOverzoom != nullptr) *pbOverzoom = p->MapContext.sChartView.iScaling < 0 ? TRUE : FALSE;
  if (pbComplete != nullptr) *pbComplete = p->bRenderComplete;
  return TRUE;
}

void T_CHART_vCopyBitmap(BITMAP *pBitmapDestination, BITMAP *pBitmapSource, WINDOW_SPECIFICATION *psWindowSpec) {
  const S32 left = psWindowSpec->drawWindow.s32ClipLeft, right = psWindowSpec->drawWindow.s32ClipRight;
  // A full-width clip allows one copy of the whole buffer, with both sizes rounded up to even: 799
  // x 479 copies 800 x 480 pixels. The size comes from the destination alone, so the source must
  // have the same layout.
  if (left == 0 && right == pBitmapDestination->pixels_wide - 1) {
    const size_t w = static_cast<size_t>((pBitmapDestination->pixels_wide + 1) & ~1);
    const size_t h = static_cast<size_t>((pBitmapDestination->pixels_high + 1) & ~1);
    std::memcpy(pBitmapDestination->pBuffer, pBitmapSource->pBuffer, w * h * sizeof(COLOR));
    return;
  }
  G_BMP_vCopyRegion(pBitmapSource, pBitmapDestination, left, left, static_cast<U32>(right - left + 1));
}

S32 T_CHART_nChartImageCount(void) { return s_nChartImageCount; }
// The bound is the full number of records and not the number in service, so a record whose pixels
// were carved away can still be returned.
CHART_IMAGE *T_CHART_pChartImage(S32 i) { return i >= 0 && i < CHART_IMAGE_COUNT ? &s_aChartImage[i] : nullptr; }

// ---- The carve-down allocator -----------------------------------------------------------------

namespace {

// Moves the position down by nBytes (rounded up to 16) when that leaves at
// least nKeep whole images below it; null otherwise.
void *pvCarve(U32 nBytes, S32 nKeep) {
  const size_t rounded = (static_cast<size_t>(nBytes) + 15) & ~static_cast<size_t>(15);
  const size_t below = s_nMallocOffset;
  // A request that would take the position to 0 is refused even with nKeep 0. Nothing has changed
  // yet, so a refusal costs no image.
  if (rounded >= below || (below - rounded) < static_cast<size_t>(nKeep) * CHART_IMAGE_BYTES) return nullptr;
  s_nMallocOffset -= rounded;
  U8 *const p = s_aChartBitmapBuffer() + s_nMallocOffset;
  s_CarvedPart.vSet(p, kStoreBytes - s_nMallocOffset);
  // A first carve of 1,048,576 bytes leaves 36,700,160, which is 23 whole images. Later carves
  // that leave the same count keep the cached images; losing another slot forgets them all.
  const S32 fit = static_cast<S32>((below - rounded) / CHART_IMAGE_BYTES);
  if (fit < s_nChartImageCount) {
    ImageLock lock;
    s_nChartImageCount = fit;
    vChainAllUnused();
  }
  return p;
}

}  // namespace

void *T_CHART_pvMalloc(U32 nBytes) {
  void *p = pvCarve(nBytes, 0);
  if (p == nullptr) {
    ERROR_error(__FILE__, __LINE__, "T_CHART_pvMalloc failed.");
    U_RESET_vReset();
  }
  return p;
}

void *chart::pvTryMalloc(U32 nBytes) { return pvCarve(nBytes, 1); }

void *T_CHART_vpAlloc(void) { return s_aChartBitmapBuffer(); }

// Carved blocks are not freed one by one. The whole top goes back at once, so pointers from
// earlier carves must no longer be used.
void T_CHART_vFreeAll(void) {
  ImageLock lock;
  s_nChartImageCount = CHART_IMAGE_COUNT;
  s_nMallocOffset = kStoreBytes;
  s_CarvedPart.vSet(nullptr, 0);
  // Every record takes part again, so every one must be in a list.
  vChainAllUnused();
}

// Raises flags and nothing more; the images stay in their lists until other code acts on them.
void T_CHART_vReRenderAll(void) {
  using namespace chart;
  s_stateMain.bInvalidateSavedBitmap = TRUE;
  s_stateLeft.bInvalidateSavedBitmap = TRUE;
  s_stateXMWeather.bInvalidateSavedBitmap = TRUE;
  s_bInvalidateChartImages = TRUE;
}
