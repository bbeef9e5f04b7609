// A snapshot taken at a waypoint: its thumbnail in a frame beside the
// waypoint over the chart, and, on "View Snapshot", the whole picture over
// the screen until the next key.
#include <algorithm>
#include <mutex>

#include "LSVC/l_mutex.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/h_display.h"
#include "nav/t_nav.h"
#include "view/t_view.h"
#include "t_nav_cursor_private.h"
#include "t_nav_draw.h"
#include "t_nav_route_private.h"

using namespace navdraw;

namespace navtask {
NAV_VIEW_INFO s_SnapshotNVI{};
std::atomic<BOOLEAN> s_bSnapshotPreviewImage{FALSE};
}  // namespace navtask

using navtask::s_SnapshotNVI;

namespace {

// The full-screen picture. The view task draws it while a key handler may
// free it: the lock keeps the free from landing inside a copy.
std::mutex s_PreviewLock;
BITMAP *s_pSnapshotPreviewImage = nullptr;

constexpr S32 FRAME_W = 214, FRAME_H = 134;

void vBox(BITMAP *pBitmap, U32 u32Entry, POINT at, U32 w, U32 h) {
  G_BOX_vDrawFilled(pBitmap, colEntry(u32Entry), &at, w, h);
}

// The thumbnail's pixels straight into the buffer, row 0 of the data at the
// lowest line (as the card stores them); nothing outside the bitmap is written.
void vBlitThumbnail(BITMAP *pBitmap, const COLOR *pImage, POINT at) {
  auto *pPixels = reinterpret_cast<COLOR *>(pBitmap->pBuffer);
  const S32 nWide = std::min<S32>(pBitmap->pixels_wide_full_screen, static_cast<S32>(pBitmap->__u32PixelWidthOfBuffer));
  const S32 nHigh = pBitmap->pixels_high_full_screen;
  for (S32 r = 0; r < static_cast<S32>(THUMBNAIL_HEIGHT); ++r) {
    const S32 y = at.y + r;
    if (y < 0 || y >= nHigh) continue;
    COLOR *pRow = pPixels + static_cast<size_t>(nHigh - 1 - y) * pBitmap->__u32PixelWidthOfBuffer;
    for (S32 c = 0; c < static_cast<S32>(THUMBNAIL_WIDTH); ++c) {
      const S32 x = at.x + c;
      if (x >= 0 && x < nWide) pRow[x] = pImage[r * static_cast<S32>(THUMBNAIL_WIDTH) + c];
    }
  }
}

}  // namespace

void T_NAV_vDrawPreviewThumbnail(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  THUMBNAIL_HEADER_TYPE *pPreview = navtask::s_pSnapshotThumbnailPreview;
  if (pPreview == nullptr || pBitmap == nullptr || pPreview->snapshot == nullptr) return;
  POINT p{}, S{};
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const S32 h = Waypointcursor_icon.nWidth / 2;
    p = ptProject(&s_SnapshotNVI, T_NAV_ptRelative(&s_SnapshotNVI, pPreview->snapshot->header.Image_Waypoint.pt),
                  FALSE);
    POINT F{};
    if (U_VIEW_eCurrentView() == CHART_PLUS_FV_VIEW_PRIORITY) {
      F = POINT{p.x + h, p.y - 67};
      S = POINT{p.x + 1 + h, p.y};
    } else {
      // Kept left of the clip edge: the frame never ends beyond it.
      F = POINT{std::min(p.x, pBitmap->s32ClipRight - 107) - 107, p.y - 134 - h};
      S = POINT{p.x, p.y + 1 - h};
    }
    vBox(pBitmap, 128, F, FRAME_W, FRAME_H);
    vBox(pBitmap, 131, POINT{F.x + 1, F.y + 1}, FRAME_W - 2, FRAME_H - 2);
    vBox(pBitmap, 128, POINT{F.x + 6, F.y + 6}, FRAME_W - 12, FRAME_H - 12);
    vBlitThumbnail(pBitmap, pPreview->snapshot->ImageData, POINT{F.x + 7, F.y + 7});
  }
  // The connector from the frame to the waypoint, on this layer's bitmap: the
  // chart pane's own buffer may be gone by now.
  NAV_VIEW_INFO nvi = s_SnapshotNVI;
  T_NAV_vBindGrContext(&nvi, pBitmap);
  vDirectColor(&nvi, colEntry(131));
  vPen(&nvi, BRUSH, 2);
  gr_SetAbsPenPos(&nvi.GrContext, S.x, S.y);
  gr_DrawAbsLine(&nvi.GrContext, p.x, p.y);
}

void T_NAV_vViewSnapshot(void) {
  THUMBNAIL_HEADER_TYPE *pPreview = navtask::s_pSnapshotThumbnailPreview;
  if (pPreview == nullptr || pPreview->bWrongSizeThumbnail) {
    navtask::vClick(false);
    return;
  }
  const LAYER_ID eView = U_VIEW_eCurrentView();
  {
    std::lock_guard<std::mutex> lock(s_PreviewLock);
    if (s_pSnapshotPreviewImage == nullptr) {
      BITMAP *pImage = nullptr;
      const BOOLEAN bSent = T_VIEW_bRequestSnapshotImage(&pImage, pPreview->sName, 0);
      // A picture that nobody will load is not shown as a blank page.
      if (!bSent && pImage != nullptr) {
        H_DISPLAY_vFreeDisplayBuffer(reinterpret_cast<U32 *>(pImage->pBuffer));
        G_BUFFERS_vFreeFullScreenBitmapHeader(pImage);
        pImage = nullptr;
      }
      s_pSnapshotPreviewImage = pImage;
    }
    if (s_pSnapshotPreviewImage == nullptr) {
      navtask::vClick(false);
      return;
    }
  }
  navtask::s_bSnapshotPreviewImage = TRUE;
  U_VIEW_bRegisterLayer(T_NAV_vRenderViewSnapshot, SNAPSHOT_PREVIEW_LAYER, eView, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  navtask::vClick(true);
}

void T_NAV_vRenderViewSnapshot(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(s_PreviewLock);
    if (s_pSnapshotPreviewImage != nullptr) G_BMP_vCopyRegion(s_pSnapshotPreviewImage, pBitmap, 0, 0, 800);
  }
  T_VIEW_vDrawSnapshotPreviewBorder(pBitmap);
}

void T_NAV_vUnRegisterSnapshotPreviewLayer(void) {
  if (!navtask::s_bSnapshotPreviewImage.exchange(FALSE)) return;
  U_VIEW_bUnRegisterLayer(SNAPSHOT_PREVIEW_LAYER);
  std::lock_guard<std::mutex> lock(s_PreviewLock);
  if (s_pSnapshotPreviewImage == nullptr) return;
  H_DISPLAY_vFreeDisplayBuffer(reinterpret_cast<U32 *>(s_pSnapshotPreviewImage->pBuffer));
  G_BUFFERS_vFreeFullScreenBitmapHeader(s_pSnapshotPreviewImage);
  s_pSnapshotPreviewImage = nullptr;
}
