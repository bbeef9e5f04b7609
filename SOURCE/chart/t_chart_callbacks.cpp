// The layer-code callbacks of a detailed rendering, chained so that each
// does its work at its depth of the layer order: aerial photos under the
// chart symbols, the fill of areas no chart feature covered, the grid over
// the area fills, and the moment the image becomes presentable. After a
// complete image the port and station icons are added.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "CHARTLIB/ap_photos.h"
#include "CHARTLIB/bp_ports.h"
#include "CHARTLIB/nv_math.h"
#include "CHARTLIB/plt_pres.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fcid.h"
#include "imagery/iit_toolkit.h"
#include "nav/u_nav.h"
#include "runtime/h_memory.h"
#include "runtime/u_store.h"
#include "sema_id.h"
#include "t_chart_private.h"

using namespace chart;

namespace chart {
// Photos are read through this pointer, so another function with the same signature can stand in
// for iitReadImage. bDrawPhoto calls it with RES_IMAGERY held.
iitError (*s_pfnReadPhotoRegion)(const char *, ItlImage *, const ItlRect *, const ItlRect *) = iitReadImage;
// One batch of search results. Each search call in bDrawAerialPhotos is given this same storage,
// so a batch has to be drawn before the next one is asked for.
AP_TOPDOWN_INFO_PHOTOS s_ApTopDownInfo;
}  // namespace chart

namespace {

constexpr S32 kRotW = 1280, kRotH = 1280;
constexpr U32 kRotatedFillEntry = 151;
constexpr U8 kLandLayer = 62;
constexpr U8 kDryingLayer = 38;
constexpr U8 kCoastLayer = 61;
constexpr U32 kUnfilledColour = 15;
constexpr BMAPTABLENDX kPortIcon = 21;  // the marina's anchor tile

// Holds the photos in the layout of the finished image. It is static and keeps the previous
// rendering's pixels, so bDrawAerialPhotos overwrites it before it draws into it.
alignas(16) COLOR s_aPhotoFinalBuffer[CHART_IMAGE_WIDTH * CHART_IMAGE_HEIGHT];
constexpr size_t kRotPixels = static_cast<size_t>(kRotW) * kRotH;
using PHOTO_ROTATE_BUFFER = COLOR[kRotPixels];

// Pixels only, filled before each rotated draw: its 3 MB are mapped at the
// first one (page-aligned, zeroed).
COLOR *pPhotoRotateBuffer() {
  // The static is initialised on the first call alone; later calls return the same pointer.
  // Unrotated views never get here and so never map the buffer.
  static COLOR *const p = *U_STORE_pMap<PHOTO_ROTATE_BUFFER>("the photo rotation buffer");
  return p;
}

// Tests the two low bits: 62 and 38 both leave 2 and count as area layers, while 61 leaves 1. That
// is why the last callback has to name kCoastLayer separately.
bool bAreaLayer(UCHAR code) { return (code & 3) == 2; }

// Installs the next callback before calling it with the same code. The order matters: the next one
// may hand over again or clear the pointer during that call, and a later assignment here would
// undo it. One layer code can thus run through several links of the chain.
void vHandOver(void *pWin, UCHAR code, PL_LAYERCODE_CALLBACK next) {
  auto *wl = static_cast<PLTK_WINDOWINFO *>(pWin);
  wl->LayerCodeCallback = next;
  if (next != nullptr) next(pWin, code);
}

COLOR *pImageRow(S32 row) {
  BITMAP *b = s_pNVI->pBitmap;
  // Rows are spaced by the buffer's own width, which need not equal pixels_wide.
  return reinterpret_cast<COLOR *>(b->pBuffer) + static_cast<size_t>(row) * b->__u32PixelWidthOfBuffer;
}

// Blends the final buffer under the chart: alpha is the chart's share.
void vBlendPhotos(U32 u32Spot) {
  // Turns percent into 0 to 255, rounding down: 50 gives 127, and 100 or more gives 255. A
  // negative setting arrives as a huge unsigned number and is also cut to 100.
  const U32 a = std::min<U32>(u32Spot, 100) * 255 / 100;
  BITMAP *b = s_pNVI->pBitmap;
  const S32 w = std::min(b->pixels_wide, CHART_IMAGE_WIDTH), h = std::min(b->pixels_high, CHART_IMAGE_HEIGHT);
  for (S32 row = 0; row < h; ++row) {
    COLOR *chart = pImageRow(row);
    const COLOR *photo = s_aPhotoFinalBuffer + static_cast<size_t>(row) * CHART_IMAGE_WIDTH;
    for (S32 x = 0; x < w; ++x) {
      chart[x] = a == 0 ? photo[x] : T_CHART_u16MixPixel(chart[x], photo[x], a);
    }
  }
}

// One photo of a batch into the work buffer: the part inside the search
// area, placed about the view's centre. Photos without a size are skipped
// and the destination is clipped to the buffer.
bool bDrawPhoto(const AP_TOPDOWN_INFO &p, const S32 area[4], bool bRotated, S32 nPhotoChartId) {
  // Kept in 64 bits because the extents are later multiplied by pixel counts, which could overflow
  // 32 bits.
  const S64 pl = p.sAreaCovered.sLowerLeft.ilongitude, pb = p.sAreaCovered.sLowerLeft.ilatitude;
  const S64 pr = p.sAreaCovered.sUpperRight.ilongitude, pt = p.sAreaCovered.sUpperRight.ilatitude;
  const S64 pw = pr - pl, ph = pt - pb;
  if (pw <= 0 || ph <= 0 || p.usXResolution == 0 || p.usYResolution == 0) {
    log_me("chart: photo %.40s has no size, skipped", reinterpret_cast<const char *>(p.ucFilePath));
    return false;
  }
  // The overlap of photo and search area. Photos that merely touch the area are rejected by the
  // next test.
  const S64 l = std::max<S64>(pl, area[0]), b = std::max<S64>(pb, area[1]);
  const S64 r = std::min<S64>(pr, area[2]), t = std::min<S64>(pt, area[3]);
  if (l >= r || b >= t) return false;
  // A rotated view is first drawn north-up about the middle of the larger square buffer; the whole
  // buffer is turned afterwards, so the conversions below leave rotation out.
  const POINT origin = bRotated ? POINT{kRotW / 2, kRotH / 2} : s_pNVI->CenterOffset;
  const S32 bufW = bRotated ? kRotW : CHART_IMAGE_WIDTH, bufH = bRotated ? kRotH : CHART_IMAGE_HEIGHT;
  POINT lb{T_CHART_nWrapX(l - s_pNVI->ptOffsetCenterMM.x), static_cast<S32>(b - s_pNVI->ptOffsetCenterMM.y)};
  POINT rt{T_CHART_nWrapX(r - s_pNVI->ptOffsetCenterMM.x), static_cast<S32>(t - s_pNVI->ptOffsetCenterMM.y)};
  U_NAV_vConvertMMToPixelNoRotation(&lb, &origin, s_pNVI->nPixelsPerMMM);
  U_NAV_vConvertMMToPixelNoRotation(&rt, &origin, s_pNVI->nPixelsPerMMM);
  // Maps the overlap to photo pixels. Rows count down from the photo's top edge, hence pt - t. For
  // a photo 1000 pixels wide over 2000 metres, an overlap starting 500 metres in begins at pixel
  // 250.
  const ItlRect src{static_cast<int>(p.usXResolution * (l - pl) / pw), static_cast<int>(p.usYResolution * (pt - t) / ph),
                    static_cast<int>(p.usXResolution * (r - l) / pw), static_cast<int>(p.usYResolution * (t - b) / ph)};
  // Converted y grows upward while buffer rows grow downward. With a height of 1280, rt.y 1000 and
  // lb.y 700 give top row 280 and height 300.
  const ItlRect dst{lb.x, bufH - rt.y, rt.x - lb.x, rt.y - lb.y};
  if (dst.width <= 0 || dst.height <= 0 || src.width <= 0 || src.height <= 0) return false;
  // Clip to the buffer, the source shrinking in proportion.
  const S64 x0 = std::max(0, dst.left), y0 = std::max(0, dst.top);
  const S64 x1 = std::min<S64>(bufW, S64{dst.left} + dst.width), y1 = std::min<S64>(bufH, S64{dst.top} + dst.height);
  if (x0 >= x1 || y0 >= y1) return false;
  // With dst.left -100, width 400 and a source 200 wide, the source start moves by 100 * 200 / 400
  // = 50 pixels. The minimum of 1 keeps a strongly enlarged photo from ending with an empty
  // source.
  const ItlRect srcClipped{static_cast<int>(src.left + (x0 - dst.left) * src.width / dst.width),
                           static_cast<int>(src.top + (y0 - dst.top) * src.height / dst.height),
                           std::max<int>(1, static_cast<int>((x1 - x0) * src.width / dst.width)),
                           std::max<int>(1, static_cast<int>((y1 - y0) * src.height / dst.height))};
  const ItlRect dstClipped{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                           static_cast<int>(y1 - y0)};
  ItlImage image{reinterpret_cast<unsigned char *>(bRotated ? pPhotoRotateBuffer() : s_aPhotoFinalBuffer), bufW, bufH,
                 2, static_cast<unsigned int>(bufW * bufH * 2)};
  // The composed name belongs to this function and is freed once the read is over, whether or not
  // the read succeeded.
  char *pcName = U_CHART_CACHE_pComposeAerialPhotoName(nPhotoChartId, reinterpret_cast<const char *>(p.ucFilePath));
  if (pcName == nullptr) return false;
  S32 status = 0;
  {
    L_MUTEX_HOLD lock(RES_IMAGERY);
    status = s_pfnReadPhotoRegion(pcName, &image, &srcClipped, &dstClipped);
  }
  H_MEMORY_vFree(pcName);
  return status == 0;
}

// The photo search and drawing: TRUE when a photo was found and drawn into
// the work buffer (the imagery toolkit may refuse every one).
bool bDrawAerialPhotos(S32 nPhotoChartId) {
  U32 u32Orientation = 0;
  // The result is not tested: u32Orientation starts at 0, which selects the unrotated path.
  H_DATABASE_bFetchU32(FCID("SCOR"), &u32Orientation, nullptr, nullptr);
  const bool bRotated = u32Orientation != 0;
  const MAPVIEW2 &v = s_pChartImage->MapContext.sMapView;
  S32 area[4] = {v.sLeftBottomInMM.x, v.sLeftBottomInMM.y, v.sRightTopInMM.x, v.sRightTopInMM.y};
  if (!bRotated) {
    // Starts from a copy of the chart, so pixels that no photo covers are later blended with
    // themselves and keep their colour.
    for (S32 row = 0; row < CHART_IMAGE_HEIGHT && row < s_pNVI->pBitmap->pixels_high; ++row) {
      std::memcpy(s_aPhotoFinalBuffer + static_cast<size_t>(row) * CHART_IMAGE_WIDTH, pImageRow(row),
                  sizeof(COLOR) * std::min(CHART_IMAGE_WIDTH, s_pNVI->pBitmap->pixels_wide));
    }
  } else {
    POINT middle{};
    nv_MiddleMMPosition(&v.sLeftBottomInMM, &v.sRightTopInMM, &middle);
    const double dx = static_cast<double>(v.sRightTopInMM.x) - v.sLeftBottomInMM.x;
    const double dy = static_cast<double>(v.sRightTopInMM.y) - v.sLeftBottomInMM.y;
    // Half the view's diagonal, so the square searched around the middle covers the view at any
    // angle. A view of 6000 by 8000 metres has a diagonal of 10000 and gets a half side of 5000.
    const S32 half = static_cast<S32>((std::sqrt(dx * dx + dy * dy) + 1) / 2);
    area[0] = T_CHART_nWrapX(static_cast<S64>(middle.x) - half);
    area[1] = middle.y - half;
    area[2] = T_CHART_nWrapX(static_cast<S64>(middle.x) + half);
    area[3] = middle.y + half;
    // Both buffers get the same fill, so places without a photo and corners the rotation leaves
    // untouched show one colour and no remains of an earlier image.
    std::fill_n(pPhotoRotateBuffer(), kRotPixels, gCOLOR_pcolColorTable[kRotatedFillEntry]);
    std::fill(std::begin(s_aPhotoFinalBuffer), std::end(s_aPhotoFinalBuffer), gCOLOR_pcolColorTable[kRotatedFillEntry]);
  }
  // Factors on the view's range, tried from the exact one outward. The first that yields a photo
  // ends the search.
  static constexpr double kRetry[] = {1.0, 0.5, 2.0, 0.25, 4.0, 0.125, 8.0};
  bool bFound = false, bDrawn = false;
  for (double factor : kRetry) {
    AP_SECTIONCONTEXT section{};
    // TRUE starts a new search for this factor; the later calls pass FALSE with the same section
    // context to fetch the following batch.
    BOOL bRestart = TRUE;
    for (;;) {
      const ERRORCODE e = ap_GetBestTopdownPhotosInfoInViewInDevice(
          nPhotoChartId, nullptr, bRestart, 0, static_cast<double>(v.fRange) * factor, area[0], area[1], area[2],
          area[3], &section, &s_ApTopDownInfo);
      bRestart = FALSE;
      if (e != CH2_OK && e != AP_REM_NO_PHOTO && e != AP_REM_MORE_PHOTOS) break;
      for (U16 i = 0; i < s_ApTopDownInfo.iNoOfPhotos && i < AP_MAX_PHOTOS; ++i) {
        if (bDrawPhoto(s_ApTopDownInfo.sAp_TopDown_Info[i], area, bRotated, nPhotoChartId)) bDrawn = true;
        // Set even when the photo could not be drawn: finding one settles the range factor, while
        // the return value depends on bDrawn.
        bFound = true;
      }
      if (e != AP_REM_MORE_PHOTOS) break;
    }
    if (bFound) break;
  }
  if (!bDrawn) return false;
  if (bRotated) {
    const ItlImage from{reinterpret_cast<unsigned char *>(pPhotoRotateBuffer()), kRotW, kRotH, 2,
                        static_cast<unsigned int>(sizeof(PHOTO_ROTATE_BUFFER))};
    ItlImage to{reinterpret_cast<unsigned char *>(s_aPhotoFinalBuffer), CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT, 2,
                static_cast<unsigned int>(sizeof(s_aPhotoFinalBuffer))};
    L_MUTEX_HOLD lock(RES_IMAGERY);
    // Turns the square about its own centre onto the centre of the final image, under the same
    // lock as the photo reads.
    itlRotateImage(&from, &to, kRotW / 2, kRotH / 2, CHART_IMAGE_WIDTH / 2, CHART_IMAGE_HEIGHT / 2,
                   static_cast<float>(s_pNVI->nChartRotation), 0);
  }
  return true;
}

// A station's tile: a blue square with a white wave (tide) or arrow (current).
void vStationTile(GR_CONTEXT *gc, S32 x, S32 y, bool bCurrent) {
  gr_SetColor(gc, static_cast<S32>(WL_DIRECT | 0x2B5Bu));
  gr_DrawRectangle(gc, x, y, 20, 20);
  gr_SetColor(gc, static_cast<S32>(WL_DIRECT | 0xFFFFu));
  if (bCurrent) {
    // The shaft is two pixels thick, on rows y + 9 and y + 10, and each half of the head starts
    // from one of them, which keeps the arrow symmetrical.
    gr_SmartDrawLine(gc, TRUE, x + 4, y + 10, x + 15, y + 10);
    gr_SmartDrawLine(gc, TRUE, x + 4, y + 9, x + 15, y + 9);
    gr_SmartDrawLine(gc, TRUE, x + 15, y + 10, x + 11, y + 14);
    gr_SmartDrawLine(gc, TRUE, x + 15, y + 9, x + 11, y + 5);
    return;
  }
  for (S32 k = 0; k < 2; ++k) {
    const S32 yy = y + 7 + 6 * k;
    gr_SmartDrawLine(gc, TRUE, x + 3, yy, x + 6, yy + 2);
    gr_SmartDrawLine(gc, TRUE, x + 6, yy + 2, x + 10, yy);
    gr_SmartDrawLine(gc, TRUE, x + 10, yy, x + 13, yy + 2);
    gr_SmartDrawLine(gc, TRUE, x + 13, yy + 2, x + 16, yy);
  }
}

}  // namespace

// The end of the chain. It waits for the first code that is neither an area layer nor the coast,
// then announces the image.
void T_CHART_vLayerCodeCallbackHidden(void *pChartWinInfo, UCHAR ucLayerCode) {
  if (bAreaLayer(ucLayerCode) || ucLayerCode == kCoastLayer) return;
  {
    L_MUTEX_HOLD lock(RES_CHART_IMAGES);
    // The scale is stored before the flags and the signal, so a task woken by them finds the scale
    // that belongs to this image.
    s_pChartImage->nChartScale = s_pNVI->nChartScale;
  }
  if (s_pChartImage->bChartView) {
    s_stateMain.bBitmapUpdateAvailable = TRUE;
    s_stateLeft.bBitmapUpdateAvailable = TRUE;
  } else {
    s_stateXMWeather.bBitmapUpdateAvailable = TRUE;
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  // Ends the chain, so the announcement is made once per rendering; the remaining layers are drawn
  // without a callback.
  static_cast<PLTK_WINDOWINFO *>(pChartWinInfo)->LayerCodeCallback = nullptr;
}

void T_CHART_vLayerCodeCallbackLatLonLines(void *pChartWinInfo, UCHAR ucLayerCode) {
  // Lines drawn while area layers are still coming could be covered by their fills.
  if (bAreaLayer(ucLayerCode)) return;
  BOOLEAN bGrid = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("SCLG"), &bGrid, nullptr, nullptr) && bGrid)
    T_CHART_vRenderLatLonLines(s_pNVI, TRUE);
  vHandOver(pChartWinInfo, ucLayerCode, T_CHART_vLayerCodeCallbackHidden);
}

void T_CHART_vLayerCodeCallbackFillUnfilledAreas(void *pChartWinInfo, UCHAR ucLayerCode) {
  // Waits on codes 62 and 38 alone, not on all area layers; the first other code triggers the
  // fill.
  if (ucLayerCode == kLandLayer || ucLayerCode == kDryingLayer) return;
  gr_PolyFillDrawInverseMask(&s_PolyFill_Chart, &s_pNVI->GrContext, static_cast<S32>(kUnfilledColour), nullptr);
  // The mask has served its purpose here, and the fill context must not keep pointing to it.
  s_PolyFill_Chart.inversefillmask = nullptr;
  vHandOver(pChartWinInfo, ucLayerCode, T_CHART_vLayerCodeCallbackLatLonLines);
}

void T_CHART_vLayerCodeCallbackDrawAerialPhotos(void *pChartWinInfo, UCHAR ucLayerCode) {
  const bool bLand = s_eOverlayStyle == PLATINUM_OVERLAY_LAND;
  // In the land style the photos go in at the first code other than 62; otherwise they wait until
  // the area layers are past.
  if (bLand ? ucLayerCode == kLandLayer : bAreaLayer(ucLayerCode)) return;
  const S32 nPhotoChartId = U_CHART_CACHE_s32GetAPChartId(s_pChartImage->MapContext.sMapHeader.iChartDeviceId);
  if (nPhotoChartId >= 0 && ap_ChartPresence(nPhotoChartId) == CH2_OK && bDrawAerialPhotos(nPhotoChartId)) {
    vBlendPhotos(static_cast<U32>(s_nPhotoTransparency));
  }
  // The chain goes on whether or not photos were drawn. The land style passes through the fill of
  // uncovered areas; the other styles go straight to the grid.
  vHandOver(pChartWinInfo, ucLayerCode,
            bLand ? T_CHART_vLayerCodeCallbackFillUnfilledAreas : T_CHART_vLayerCodeCallbackLatLonLines);
}

ERRORCODE T_CHART_eRenderBluePageInfo(CHART_VIEW_INFO *pNVI) {
  // Also protects the division below from a zero or negative nPixelsPerMMM.
  if (pNVI->nChartScale > 18 || pNVI->nPixelsPerMMM <= 0) return CH2_OK;
  const int failed = U_CHART_CACHE_nRecoveryPoint([&] {
    // Keeps offset times nPixelsPerMMM below 2^30, so it fits 32 bits in the pixel conversion. At
    // 1000 pixels per unit the limit is 1073741 metres.
    const S64 limit = (S64{1} << 30) / pNVI->nPixelsPerMMM;
    for (S32 j = 0; j < s_nNumCharts && j < CHART_LIST_ENTRIES; ++j) {
      BPTABLE *pTable = g_pBluePagesTable[j];
      WALKINFOTABLE walk{};
      if (pTable == nullptr || CH2_CLASS(bp_SetSiteFilters(pTable, GENERIC_SITE, ALL_SITES, &walk)) == 0) continue;
      SINT nSites = 0;
      if (CH2_CLASS(bp_GetPortsNumber(pTable, &nSites)) == 0) continue;
      for (SINT code = 1; code <= nSites; ++code) {
        SITE_QUALIFIER q{};
        if (CH2_CLASS(bp_GetSiteQualifier(pTable, code, &q)) == 0) continue;
        S32 offset = 10;
        if (q == 1) {
          // Ports stop at scale 15, while qualifiers 5 and 6 are drawn up to scale 18.
          if (pNVI->nChartScale >= 16) continue;
          offset = 13;
        } else if (q != 5 && q != 6) {
          continue;
        }
        POINT pos{};
        if (CH2_CLASS(bp_GetPortCoord(pTable, code, &pos)) == 0) continue;
        POINT d{T_CHART_nWrapX(static_cast<S64>(pos.x) - pNVI->ptOffsetCenterMM.x), pos.y - pNVI->ptOffsetCenterMM.y};
        if (d.x <= -limit || d.x >= limit || d.y <= -limit || d.y >= limit) continue;
        U_NAV_vConvertMMToPixel(&d, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
        GR_CONTEXT *gc = &pNVI->GrContext;
        if (q == 1) {
          // The port: the anchor tile of the port-service icons, centred 13 pixels below right.
          gr_SetAbsPenPos(gc, d.x - offset, d.y - offset);
          gr_PrintBitmapWithType(gc, PL_BITMAP_PSGII, kPortIcon);
        } else {
          // The offset of 10 is half the 20-pixel tile, which centres it on the station. Qualifier
          // 6 gets the arrow, 5 the wave.
          vStationTile(gc, d.x - offset, d.y - offset, q == 6);
        }
      }
    }
  });
  // Icons drawn before a failure stay in the image; only the return code tells of it.
  return failed != 0 ? 0x8100 : CH2_OK;
}
