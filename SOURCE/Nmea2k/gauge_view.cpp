// The gauge page (layer 68).
#include "Nmea2k/gauge_view.h"

#include "Nmea2k/nmea2k_data.h"
#include "gfx_assets/g_icondata.h"
#include "gfx_assets/g_image.h"

namespace {

// Paints the gauge page in layers: background, dial titles and values, the two card pointers, the
// dial fills, the dial texts, the overlay image, and last the four boxes at the left. Positions
// come from two file-wide tables that each constructor refills, so instances share them; the dial
// table is handed to m_DigitalGauge at construction, the text table to m_DigitalWnd on the first
// Draw. SetSource gives a slot's data id to the dial drawer as well as to the page base, which
// keeps dial and readout on the same item. The background picture is decoded once into a bitmap
// the page owns and is copied from there.
tGAUGE_TEXT sCBirchGaugeViewTextLayout[N2K_GAUGE_VIEW_SLOTS];

// Slots 0 to 3: title at the left, unit and value right-aligned at x 186.
// Slots 4 to 9: title, value and unit centred on their dial.
void s_vFillTextLayout() {
  const COLOR ink = gCOLOR_pcolColorTable[COLOR_BLACK];
  constexpr U32 kRowY[4][3] = {{25, 29, 108}, {142, 146, 230}, {265, 269, 353}, {387, 391, 476}};
  for (U32 i = 0; i < 4; ++i) {
    tGAUGE_TEXT &e = sCBirchGaugeViewTextLayout[i];
    // Clearing the entry first leaves zero in the fields not set below.
    e = tGAUGE_TEXT{};
    e.u32tfont = 20, e.u32tx = 3, e.u32ty = kRowY[i][0], e.tJustified = LEFT_JUSTFIED;
    e.u32ufont = 20, e.u32ux = 186, e.u32uy = kRowY[i][1], e.uJustified = RIGHT_JUSTFIED;
    e.u32dfont = 63, e.u32dx = 186, e.u32dy = kRowY[i][2], e.dJustified = RIGHT_JUSTFIED;
  }
  constexpr U32 kDialX[2] = {344, 641};
  constexpr U32 kDialY[3][3] = {{96, 151, 133}, {255, 310, 292}, {419, 477, 456}};
  for (U32 i = 4; i < N2K_GAUGE_VIEW_SLOTS; ++i) {
    // Two dials to a row: slot 7 gives (7 - 4) % 2 = 1, so x 641, and (7 - 4) / 2 = 1, so the
    // second row, with title at 255, unit at 310 and value at 292.
    const U32 x = kDialX[(i - 4) % 2];
    const U32 *y = kDialY[(i - 4) / 2];
    tGAUGE_TEXT &e = sCBirchGaugeViewTextLayout[i];
    e = tGAUGE_TEXT{};
    e.u32tfont = 14, e.u32tx = x, e.u32ty = y[0], e.tJustified = CENTER_JUSTFIED;
    e.u32ufont = 14, e.u32ux = x, e.u32uy = y[1], e.uJustified = CENTER_JUSTFIED;
    e.u32dfont = 32, e.u32dx = x, e.u32dy = y[2], e.dJustified = CENTER_JUSTFIED;
  }
  for (tGAUGE_TEXT &e : sCBirchGaugeViewTextLayout) e.tColor = e.uColor = e.dColor = ink;
}

void s_vFillGaugeLayout() {
  // Slots 0 to 3 have no dial and keep these zeroes; the loops below fill slots 4 to 9.
  for (U32 i = 0; i < N2K_GAUGE_VIEW_SLOTS; ++i) sCBirchGaugeViewGaugeLayout[i] = GAUGEPROPERTY{};
  constexpr POINT kHalf[4] = {{345, 122}, {642, 122}, {345, 282}, {642, 282}};
  for (U32 i = 0; i < 4; ++i) {
    GAUGEPROPERTY &p = sCBirchGaugeViewGaugeLayout[4 + i];
    p.mark = {340.0f, 220.0f, 16, 4, 16, 0, -1};
    p.text = {19, FALSE};
    p.radius = {kHalf[i], 90, 120, 0};
    p.moreinfo = {123, 120, 300.0f};
  }
  constexpr POINT kCard[2] = {{345, 447}, {642, 447}};
  // Slots 8 and 9 are the cards whose pointer Draw places with DrawFixedPointer; these entries
  // alone carry tick images.
  for (U32 i = 0; i < 2; ++i) {
    GAUGEPROPERTY &p = sCBirchGaugeViewGaugeLayout[8 + i];
    p.mark = {90.0f, 360.0f, 24, 3, 24, 0, -1};
    p.text = {19, TRUE};
    p.radius = {kCard[i], 90, 120, 0};
    p.pointer = {nullptr, &n2k_compass_major_tick_image, &n2k_compass_minor_tick_image, nullptr};
    p.moreinfo = {121, 118, 0.0f};
  }
}

}  // namespace

GAUGEPROPERTY sCBirchGaugeViewGaugeLayout[N2K_GAUGE_VIEW_SLOTS];

CBirchNMEA2KGaugeView::CBirchNMEA2KGaugeView(U32 id)
    : CView(id), CN2kDialPage(id, kN2kGaugeSlots, N2K_GAUGE_VIEW_SLOTS) {
  m_u32DataWndCnt = N2K_GAUGE_VIEW_SLOTS;
  s_vFillTextLayout();
  s_vFillGaugeLayout();
  // The table must be filled before this call, and the call must come before sources are passed on
  // to m_DigitalGauge.
  m_DigitalGauge.Initialize(sCBirchGaugeViewGaugeLayout, N2K_GAUGE_VIEW_SLOTS);
  // With FALSE, a slot without a usable setting is left as it is and no default goes to the
  // database.
  vLoadSlots(FALSE);
  bNeedDrawStaticPart = TRUE;
}

CBirchNMEA2KGaugeView::~CBirchNMEA2KGaugeView() {
  // Null if no background copy was ever kept.
  if (m_pBackground != nullptr) G_BUFFERS_vFreeBitmap(m_pBackground);
}

// Whole pages whose clip is their whole area take the decoded copy; any other
// target (a clipped or smaller one) the image itself.
void CBirchNMEA2KGaugeView::vPutBackground(BITMAP *pBitmap) {
  const POINT origin = {0, 0};
  // The clip edges are inclusive, so a full clip ends at width - 1 and height - 1. The full-screen
  // sizes must match too, which rules out a bitmap that is a part of a larger one.
  const auto whole = [](const BITMAP *b) {
    return b->pixels_wide == static_cast<S32>(G_SCREEN_WIDTH) && b->pixels_high == static_cast<S32>(G_SCREEN_HEIGHT) &&
           b->pixels_wide_full_screen == b->pixels_wide && b->pixels_high_full_screen == b->pixels_high &&
           b->s32ClipLeft == 0 && b->s32ClipBottom == 0 && b->s32ClipRight == b->pixels_wide - 1 &&
           b->s32ClipTop == b->pixels_high - 1;
  };
  const IMAGE &bg = n2k_gauge_background_image;
  // The picture may reach above the screen (its rows past the top are clipped
  // away in the copy as on the page).
  if (m_pBackground == nullptr && bg.s32Width == static_cast<S32>(G_SCREEN_WIDTH) &&
      bg.s32Height >= static_cast<S32>(G_SCREEN_HEIGHT)) {
    // Made on first need. If creation fails the pointer stays null, the image is drawn directly,
    // and the next call tries again.
    m_pBackground = G_BUFFERS_pCreateBitmap(G_SCREEN_WIDTH, G_SCREEN_HEIGHT, nullptr, nullptr);
    if (m_pBackground != nullptr && whole(m_pBackground)) {
      G_IMAGE_vPut(m_pBackground, &bg, &origin);
    } else if (m_pBackground != nullptr) {
      // A bitmap that fails the test is given back at once, so a non-null m_pBackground means a
      // complete decoded page.
      G_BUFFERS_vFreeBitmap(m_pBackground);
      m_pBackground = nullptr;
    }
  }
  if (m_pBackground != nullptr && whole(pBitmap)) {
    N2K_vCopyPage(m_pBackground, pBitmap);
  } else {
    G_IMAGE_vPut(pBitmap, &bg, &origin);
  }
}

BOOLEAN CBirchNMEA2KGaugeView::SetSource(DATA_ID dataid, U32 index) {
  // Slot 10 and above are refused before either the dial drawer or the page sees them.
  if (index >= N2K_GAUGE_VIEW_SLOTS) return FALSE;
  m_DigitalGauge.SetSourceFromCSV(dataid, index);
  return CN2kPage::SetSource(dataid, index);
}

void CBirchNMEA2KGaugeView::vSetRedrawStaticPart() {
  bNeedDrawStaticPart = TRUE;
  m_DigitalWnd.RecalcTUVFontSizeEnable();
}

void CBirchNMEA2KGaugeView::Draw(BITMAP *pBitmap, int /*x*/, int /*y*/) {
  if (pBitmap == nullptr) return;
  if (!m_DigitalWnd.CreateFlag()) m_DigitalWnd.Initiaze(sCBirchGaugeViewTextLayout, N2K_GAUGE_VIEW_SLOTS, nullptr, 0);
  vPutBackground(pBitmap);
  for (U32 i = 4; i < N2K_GAUGE_VIEW_SLOTS; ++i) {
    vDrawTitleAndUnit(pBitmap, i, FALSE);
    vDrawValue(pBitmap, i);
    if (i >= 8) {
      // The result of bReading is not tested here: the card gets its pointer without a reading
      // too, with f starting from 0.
      float f = 0.0f;
      bReading(i, &f);
      m_DigitalGauge.DrawFixedPointer(pBitmap, i, f);
    }
  }
  for (U32 i = 4; i < 8; ++i) {
    float f = 0.0f;
    // Unlike the card pointer, a fill is left out when there is no reading, so the dial stays
    // empty and does not show 0.
    if (bReading(i, &f)) m_DigitalGauge.DrawDynamicFill(pBitmap, &n2k_gauge_fill_image, i, f);
  }
  // A separate pass after the fills, so that no fill covers the dial texts.
  for (U32 i = 4; i < 8; ++i) m_DigitalGauge.DrawText(pBitmap, i);
  const POINT origin = {0, 0};
  // The overlay goes over the finished dials but under the texts of slots 0 to 3, which are drawn
  // after it.
  G_IMAGE32_vPut(pBitmap, &n2k_gauge_overlay_image, &origin);
  for (U32 i = 0; i < 4; ++i) {
    vDrawTitleAndUnit(pBitmap, i, TRUE);
    vDrawValue(pBitmap, i);
  }
}
