// The 3-D view layer's draw function, run by the view task: it never renders,
// it copies the frame the 3-D chart task last published (lock 42). Without
// 3-D data under the view it shows the bird's-eye view instead, and while no
// frame fits the window it shows the waiting picture.
#include <algorithm>
#include <atomic>
#include <vector>

#include "LSVC/l_mutex.h"
#include "chart/t_chart_highway.h"
#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_box.h"
#include "t_chart_3d_frame.h"
#include "texts/text_tables.h"

namespace {

// Copies the last published 3-D picture into the view task's bitmap, or draws one of two
// substitutes. Publishing replaces view and pixels together under RES_3D_FRAME and drawing copies
// them out under the same lock, so a mix of two frames cannot appear. The data flag is atomic and
// is read before that lock is taken, to choose between the highway view and the 3-D branch.
constexpr S32 kScreenWidth = 800, kScreenHeight = 480;
constexpr U32 kWaitingColour = 6, kWaitingTextColour = 7;
constexpr U32 kPriority = 2;

std::atomic<bool> s_b3DDataAvailable{false};
// The published frame (lock 42): its view and its picture, rows of 800.
NAV_VIEW_INFO s_ActiveNVI{};
// All 384,000 pixels are allocated at the start, and publishing copies into them without resizing.
std::vector<COLOR> s_aActiveFront(static_cast<size_t>(kScreenWidth) * kScreenHeight);
BOOLEAN s_bActiveBufferValid = FALSE;

const char *pcInLanguage(const char *const *pTable) {
  const int n = nCurrentLanguage();
  // A language out of range or a missing translation falls back to the table's first text, which
  // therefore has to exist.
  const char *pc = n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? pTable[n] : nullptr;
  return pc != nullptr ? pc : pTable[0];
}

}  // namespace

void T_CHART_3D_vChartLoading(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  // Both edges belong to the window, hence the + 1: clips 0 to 799 make 800. Top minus bottom,
  // because y grows upwards.
  const S32 nWidth = w.s32ClipRight - w.s32ClipLeft + 1, nHeight = w.s32ClipTop - w.s32ClipBottom + 1;
  if (nWidth <= 0 || nHeight <= 0) return;
  // Background and text share one custom colour entry, so each colour is set just before its own
  // drawing. Setting both beforehand would paint them alike.
  T_CHART_vSetPlatinumHighwayViewCustomColor(kWaitingColour);
  POINT at{w.s32ClipLeft, w.s32ClipBottom};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[CHART_HIGHWAY_CUSTOM_COLOR_ENTRY], &at, static_cast<U32>(nWidth),
                    static_cast<U32>(nHeight));
  S32 nScale = 0;
  BOOLEAN bValid = FALSE;
  // Without a valid chart scale the text's centre cannot be worked out, so only the filled
  // background is shown.
  if (!H_DATABASE_bFetchS32(FCID("SNBS"), &nScale, &bValid, nullptr) || !bValid) return;
  NAV_VIEW_INFO nvi{};
  nvi.nChartScale = nScale;
  T_CHART_vCalculateHighwayParameters(&nvi, w.s32ClipLeft, w.s32ClipRight, psWindowSpec->currentLayer);
  const FONT_DEF *pFont = std_16x17_font_def_ptr != nullptr ? std_16x17_font_def_ptr : &velmar_16x17_font_def;
  const BYTE *pcText = reinterpret_cast<const BYTE *>(pcInLanguage(CHART_Loading_Charts));
  T_CHART_vSetPlatinumHighwayViewCustomColor(kWaitingTextColour);
  const S32 nTextWidth = static_cast<S32>(G_STRING_u32GetWidth(pFont, pcText));
  const S32 nTextHeight = static_cast<S32>(G_FONTS_u32GetHeight(pFont));
  // The text is centred on the view's own centre offset across and on the window's height upwards:
  // 480 high with text 16 high puts it 232 above the bottom.
  POINT text{nvi.CenterOffset.x - nTextWidth / 2, w.s32ClipBottom + (nHeight - nTextHeight) / 2};
  G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[CHART_HIGHWAY_CUSTOM_COLOR_ENTRY], &text, pFont, pcText);
}

void T_CHART_3D_vDrawPlatinum(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  // No 3-D data is a different case from no fitting frame: here the highway view is drawn and
  // 'IBP3' goes FALSE, while the waiting picture further down still sets it TRUE.
  if (!s_b3DDataAvailable) {
    T_CHART_vDrawHighwayView(pBitmap, psWindowSpec);
    H_DATABASE_bUpdateValueBoolean(FCID("IBP3"), FALSE, kPriority);
    return;
  }
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  const S32 nWidth = w.s32ClipRight - w.s32ClipLeft + 1;
  bool bCopied = false;
  {
    // The inner block ends the lock before the waiting picture and the database write, so the
    // publishing task is not held up by them.
    L_MUTEX_HOLD lock(RES_3D_FRAME);
    // The frame is copied unscaled, so its width must equal the window's: a frame 400 wide is not
    // used in a window of 800. The other tests keep each row inside the bitmap.
    if (s_bActiveBufferValid && s_ActiveNVI.nWindowWidth == nWidth && nWidth > 0 && w.s32ClipLeft >= 0 &&
        w.s32ClipLeft + nWidth <= pBitmap->pixels_wide) {
      // The frame's rows count down from the top as the bitmap's memory does.
      auto *pDst = reinterpret_cast<COLOR *>(pBitmap->pBuffer);
      const S32 nRows = std::min(kScreenHeight, pBitmap->pixels_high);
      for (S32 r = 0; r < nRows; ++r) {
        // The picture starts at column 0 of its own rows and is shifted by the left clip only in
        // the bitmap. Row 2 with a left clip of 400 is read from pixel 1,600 and written at two
        // buffer widths plus 400.
        std::copy_n(s_aActiveFront.begin() + static_cast<size_t>(r) * kScreenWidth, nWidth,
                    pDst + static_cast<size_t>(r) * pBitmap->__u32PixelWidthOfBuffer + w.s32ClipLeft);
      }
      bCopied = true;
    }
  }
  if (!bCopied) T_CHART_3D_vChartLoading(pBitmap, psWindowSpec);
  H_DATABASE_bUpdateValueBoolean(FCID("IBP3"), TRUE, kPriority);
}

BOOLEAN T_CHART_3D_bGetCopyOfActiveNVI(NAV_VIEW_INFO *pNVI) {
  L_MUTEX_HOLD lock(RES_3D_FRAME);
  // The view is copied out even when no frame is valid, so the caller must go by the return value.
  if (pNVI != nullptr) *pNVI = s_ActiveNVI;
  return s_bActiveBufferValid;
}

void T_CHART_3D_vPublishFrame(const NAV_VIEW_INFO *pNVI, const COLOR *pu16Front) {
  if (pNVI == nullptr || pu16Front == nullptr) return;
  L_MUTEX_HOLD lock(RES_3D_FRAME);
  s_ActiveNVI = *pNVI;
  // The copy length is fixed by the store, so pu16Front must hold a full 800 x 480 picture even
  // for a narrower window.
  std::copy_n(pu16Front, s_aActiveFront.size(), s_aActiveFront.begin());
  s_bActiveBufferValid = TRUE;
}

void T_CHART_3D_vInvalidateFrame(void) {
  L_MUTEX_HOLD lock(RES_3D_FRAME);
  // Only the mark is dropped; the old view and pixels stay until the next publish overwrites them.
  s_bActiveBufferValid = FALSE;
}

void T_CHART_3D_vSet3DDataAvailable(BOOLEAN bAvailable) { s_b3DDataAvailable = bAvailable != FALSE; }
