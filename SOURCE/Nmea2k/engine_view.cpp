// The engine pages (layers 69 and 70).
#include "Nmea2k/engine_view.h"

#include <cmath>

#include "Nmea2k/engine_bars.h"
#include "Nmea2k/nmea2k_data.h"
#include "gfx_assets/g_icondata.h"
#include "gfx_assets/g_image.h"

// These tables and the text tables below are shared by all pages of a kind, and constructing a
// page fills them anew, which also discards ranges set since.
GAUGEPROPERTY sCBirchEngineViewLayout[N2K_ENGINE_VIEW_ENTRIES];
GAUGEPROPERTY sCBirchOneEngineViewLayout[N2K_ONEENGINE_VIEW_ENTRIES];

namespace {

constexpr U32 kStaticTexts = 32;
constexpr U32 kFirstBarLabel = 10;  // left bar 10..14, right bar 15..19, bottom up
constexpr U32 kDialSlot = 6;

tGAUGE_TEXT sCBirchEngineDynamicTextLayout[N2K_ENGINE_VIEW_ENTRIES];
tGAUGE_TEXT sCBirchOneEngineDynamicTextLayout[N2K_ONEENGINE_VIEW_ENTRIES];
t_TEXT sCBirchEngineStaticTextLayout[kStaticTexts];

// The text layout of both pages; the one-engine page has one large speed in
// the middle of its dial.
void s_vFillTextLayout(tGAUGE_TEXT *pTable, BOOLEAN bTwoEngines) {
  // One line of the table below: font, x, y and justification for the title (t), the unit (u) and
  // the value (d).
  struct Row {
    U32 tf, tx, ty;
    FONT_JUSTFIED tj;
    U32 uf, ux, uy;
    FONT_JUSTFIED uj;
    U32 df, dx, dy;
    FONT_JUSTFIED dj;
  };
  constexpr FONT_JUSTFIED L = LEFT_JUSTFIED, C = CENTER_JUSTFIED, R = RIGHT_JUSTFIED;
  // Rows 0 and 1 have no value font because Draw writes only a title, a unit and the scale labels
  // for the bars. The last row is the second engine's and shares its title and unit place with the
  // row before; only the value moves, from x 330 to 470.
  const Row rows[N2K_ENGINE_VIEW_ENTRIES] = {
      {14, 136, 37, L, 14, 236, 37, R, 0, 0, 0, C},        {14, 580, 37, L, 14, 680, 37, R, 0, 0, 0, C},
      {11, 130, 410, C, 14, 130, 475, C, 32, 130, 450, C}, {16, 264, 379, L, 16, 391, 384, R, 41, 394, 440, R},
      {16, 405, 379, L, 16, 526, 383, R, 41, 529, 440, R}, {11, 670, 410, C, 14, 670, 475, C, 32, 670, 450, C},
      bTwoEngines ? Row{20, 400, 185, C, 20, 400, 305, C, 41, 330, 283, C}
                  : Row{20, 400, 185, C, 20, 400, 305, C, 64, 400, 274, C},
      {20, 400, 185, C, 20, 400, 305, C, 41, 470, 283, C}};
  // The colour is copied at this moment, so the colour table must be filled before a page is made,
  // and a later change to it does not reach these entries.
  const COLOR ink = gCOLOR_pcolColorTable[COLOR_BLACK];
  const U32 n = bTwoEngines ? N2K_ENGINE_VIEW_ENTRIES : N2K_ONEENGINE_VIEW_ENTRIES;
  for (U32 i = 0; i < n; ++i) {
    const Row &r = rows[i];
    tGAUGE_TEXT &e = pTable[i];
    e = tGAUGE_TEXT{};
    e.u32tfont = r.tf, e.u32tx = r.tx, e.u32ty = r.ty, e.tJustified = r.tj;
    e.u32ufont = r.uf, e.u32ux = r.ux, e.u32uy = r.uy, e.uJustified = r.uj;
    e.u32dfont = r.df, e.u32dx = r.dx, e.u32dy = r.dy, e.dJustified = r.dj;
    e.tColor = e.uColor = e.dColor = ink;
  }
  constexpr POINT kLabels[2 * N2K_BAR_LABELS] = {{55, 274},  {66, 222},  {84, 170},  {114, 117}, {155, 65},
                                                 {746, 274}, {734, 222}, {715, 170}, {684, 117}, {640, 65}};
  // Both pages use this one table and write the same contents to it, so it does not matter which
  // was made last. Entries outside 10..19 stay empty.
  for (t_TEXT &t : sCBirchEngineStaticTextLayout) t = t_TEXT{};
  for (U32 i = 0; i < 2 * N2K_BAR_LABELS; ++i) {
    // For example i = 7 is the right bar's third label from the bottom: entry 17 at 715, 170.
    t_TEXT &t = sCBirchEngineStaticTextLayout[kFirstBarLabel + i];
    t = {18, static_cast<U32>(kLabels[i].x), static_cast<U32>(kLabels[i].y), CENTER_JUSTFIED, ink};
  }
}

// Entries 0 and 1 give the bars their ranges only; 2 and 5 are half-circle
// gauges; 6 (and 7) the engine-speed dial, in thousands on the two-engine page.
void s_vFillGaugeLayout(GAUGEPROPERTY *pTable, BOOLEAN bTwoEngines) {
  const U32 n = bTwoEngines ? N2K_ENGINE_VIEW_ENTRIES : N2K_ONEENGINE_VIEW_ENTRIES;
  // Entries 3 and 4 stay all zero, since they are shown as plain text, and 2 and 5 get no range
  // below.
  for (U32 i = 0; i < n; ++i) pTable[i] = GAUGEPROPERTY{};
  constexpr POINT kBar[2] = {{162, 436}, {480, 436}};
  constexpr S32 kBarMax[2] = {40, 16};
  for (U32 i = 0; i < 2; ++i) {
    GAUGEPROPERTY &p = pTable[i];
    p.mark = {344.0f, 220.0f, 16, 4, 16, 0, -1};
    p.text = {20, FALSE};
    p.radius = {kBar[i], 110, 148, 0};
    p.range = {kBarMax[i], kBarMax[i], 0, 0};
    p.moreinfo = {154, 156, 271.0f};
  }
  constexpr POINT kHalf[2] = {{130, 433}, {670, 433}};
  for (U32 i = 0; i < 2; ++i) {
    // Maps the two passes to entries 2 and 5, the left and the right half circle.
    GAUGEPROPERTY &p = pTable[i == 0 ? 2 : 5];
    p.mark = {340.0f, 220.0f, 16, 4, 16, 0, -1};
    p.text = {19, FALSE};
    p.radius = {kHalf[i], 90, 120, 0};
    p.moreinfo = {123, 120, 300.0f};
  }
  // Entry 7 exists only with two engines. Both dials share one centre and differ in their outer
  // radius and additional data.
  for (U32 i = kDialSlot; i < n; ++i) {
    GAUGEPROPERTY &p = pTable[i];
    p.mark = {16.0f, 148.0f, 14, 2, 14, 0, -1};
    p.text = {32, FALSE};
    p.radius = {{400, 320}, 250, i == kDialSlot ? 300u : 302u, 0};
    p.range = {7, 7, 0, 0};
    p.moreinfo = i == kDialSlot ? GAUGEADDITIONINFO{313, 312, 2.2f} : GAUGEADDITIONINFO{0, 0, 1.5f};
  }
}

}  // namespace

// m_bTwoEngines has to be set before the body runs, because pTextTable and pDialTable choose by
// it. The tables are filled before the gauge is initialised from them, and the slots are loaded
// last, when both are ready.
CN2kEnginePage::CN2kEnginePage(U32 id, const N2K_PAGE_SLOTS &slots, BOOLEAN bTwoEngines)
    : CView(id), CN2kDialPage(id, slots, N2K_ENGINE_USER_SLOTS), m_bTwoEngines(bTwoEngines) {
  m_u32DataWndCnt = N2K_ENGINE_USER_SLOTS;
  s_vFillTextLayout(pTextTable(), bTwoEngines);
  s_vFillGaugeLayout(pDialTable(), bTwoEngines);
  m_DigitalGauge.Initialize(pDialTable(), u32Entries());
  vLoadSlots(FALSE);
}

GAUGEPROPERTY *CN2kEnginePage::pDialTable() const {
  return m_bTwoEngines ? sCBirchEngineViewLayout : sCBirchOneEngineViewLayout;
}

tGAUGE_TEXT *CN2kEnginePage::pTextTable() const {
  return m_bTwoEngines ? sCBirchEngineDynamicTextLayout : sCBirchOneEngineDynamicTextLayout;
}

// The two-engine dial keeps its 0..7 (thousands); the one-engine dial takes
// the engine speed's own range.
BOOLEAN CN2kEnginePage::SetSource(DATA_ID dataid, U32 index) {
  if (index >= u32Entries()) return FALSE;
  if (index < (m_bTwoEngines ? N2K_ENGINE_USER_SLOTS : N2K_ONEENGINE_VIEW_ENTRIES))
    m_DigitalGauge.SetSourceFromCSV(dataid, index);
  // Initialised again for each accepted index, even when the range lookup above was left out. This
  // happens before the base class has accepted the source, so a FALSE from it does not undo the
  // gauge's change.
  m_DigitalGauge.Initialize(pDialTable(), u32Entries());
  // The class is named to call the base version directly and not come back into this override.
  return CN2kPage::SetSource(dataid, index);
}

// Paints from back to front: background, bar fills and plain values, half circles, dial, overlay,
// lamps, then the bars' texts. Moving a step changes what covers what; bar texts drawn before the
// overlay would lie under it.
void CN2kEnginePage::Draw(BITMAP *pBitmap, int /*x*/, int /*y*/) {
  if (pBitmap == nullptr) return;
  if (!m_DigitalWnd.CreateFlag())
    m_DigitalWnd.Initiaze(pTextTable(), u32Entries(), sCBirchEngineStaticTextLayout, kStaticTexts);
  if (!m_DigitalGauge.CreateFlag()) m_DigitalGauge.Initialize(pDialTable(), u32Entries());
  const POINT origin = {0, 0};
  G_IMAGE_vPut(pBitmap, &n2k_engine_background_image, &origin);
  GAUGEPROPERTY *dial = pDialTable();
  for (U32 i = 0; i < N2K_ENGINE_USER_SLOTS; ++i) {
    // The bars' titles and units go on after the overlay.
    if (i >= 2) {
      vDrawTitleAndUnit(pBitmap, i, i == 3 || i == 4);
      vDrawValue(pBitmap, i);
      continue;
    }
    // The bar's fill up to its reading; none without a range.
    float f = 0.0f, fraction = 0.0f;
    const IMAGE32 *bar = i == 0 ? &n2k_engine_left_bar_image : &n2k_engine_right_bar_image;
    const POINT at = {i == 0 ? 4 : 585, 198};
    // The test runs left to right, so the fraction is worked out only from a valid reading.
    // Without a reading or a range the bar is left as the background shows it.
    if (bReading(i, &f) && GUI_bBarHeightFraction(dial[i], f, &fraction))
      G_IMAGE32_PART_vPutNew(pBitmap, bar, &at, 1.0f, fraction);
  }
  for (U32 i : {2u, 5u}) {
    float f = 0.0f;
    // Only the fill depends on a reading; the gauge's text is drawn either way, so a silent sensor
    // still leaves the scale visible.
    if (bReading(i, &f)) m_DigitalGauge.DrawDynamicFill(pBitmap, &n2k_engine_half_fill_image, i, f);
    m_DigitalGauge.DrawText(pBitmap, i);
  }
  vDrawDial(pBitmap);
  G_IMAGE32_vPut(pBitmap, m_bTwoEngines ? &n2k_engine_overlay_image : &n2k_oneengine_overlay_image, &origin);
  // Only the value 1 lights a lamp.
  const POINT checkEngine = m_bTwoEngines ? POINT{353, 254} : POINT{493, 222};
  if (GetData1(DI_CHECK_ENGINE).u32Val == 1) G_IMAGE32_vPut(pBitmap, &n2k_engine_lamp_image, &checkEngine);
  const POINT overTemperature = {414, 254};
  if (m_bTwoEngines && GetData1(DI_ENGINE_OVER_TEMPERATORE).u32Val == 1)
    G_IMAGE32_vPut(pBitmap, &n2k_engine_lamp_image, &overTemperature);
  for (U32 i = 0; i < 2; ++i) {
    vDrawTitleAndUnit(pBitmap, i, FALSE);
    char labels[N2K_BAR_LABELS][N2K_BAR_LABEL_BYTES];
    GUI_vBarLabels(m_DataId[i], dial[i], labels);
    // The index must match the static layout: the right bar (i = 1) with k = 2 gives 10 + 5 + 2 =
    // 17.
    for (U32 k = 0; k < N2K_BAR_LABELS; ++k)
      m_DigitalWnd.DrawText(pBitmap, labels[k], kFirstBarLabel + i * N2K_BAR_LABELS + k);
  }
}

// Two engines: fill and pointer in thousands on 0..7 with the whole speed
// written under each; one engine: its speed as it is.
void CN2kEnginePage::vDrawDial(BITMAP *pBitmap) {
  const U32 last = m_bTwoEngines ? kDialSlot + 1 : kDialSlot;
  for (U32 i = kDialSlot; i <= last; ++i) {
    float r = 0.0f;
    // Without a reading this engine gets dashes and neither fill nor pointer, and the loop goes on
    // so that the other engine is still shown.
    if (!bReading(i, &r)) {
      m_DigitalWnd.DrawValue(pBitmap, "---", i);
      continue;
    }
    const IMAGE32 *fill = !m_bTwoEngines ? &n2k_oneengine_dial_fill_image
                          : i == kDialSlot ? &n2k_engine_dial1_fill_image
                                           : &n2k_engine_dial2_fill_image;
    const IMAGE32 *ptr = !m_bTwoEngines ? &n2k_oneengine_pointer_image
                         : i == kDialSlot ? &n2k_engine_pointer1_image
                                          : &n2k_engine_pointer2_image;
    const S32 radius = !m_bTwoEngines ? 10 : i == kDialSlot ? 179 : 101;
    // On the two-engine page a speed of 3500 puts the pointer at 3.5 while the number written is
    // 3500, because the text below uses r and not this value. That text is held to 0..1e9 before
    // the cast: -5 is written as 0, and so is a NaN, since fmax returns its other argument.
    const float scaled = m_bTwoEngines ? r * 0.001f : r;
    m_DigitalGauge.DrawDynamicFill(pBitmap, fill, i, scaled);
    m_DigitalGauge.DrawOnlyFloatPointer(pBitmap, ptr, radius, i, scaled);
    // A wild reading must not overflow the whole number.
    m_DigitalWnd.DrawValue(pBitmap, static_cast<U32>(std::fmin(std::fmax(r, 0.0f), 1.0e9f)), i);
  }
}

// CView is a virtual base, so the most derived class constructs it; the CView(id) in
// CN2kEnginePage is passed over here and the id must be given again.
CBirchNMEA2KEngineView::CBirchNMEA2KEngineView(U32 id) : CView(id), CN2kEnginePage(id, kN2kEngineSlots, TRUE) {}

// The flag must agree with the slot set: FALSE selects the one-engine tables, images and dial
// scaling throughout the base class.
CBirchNMEA2KOneEngineView::CBirchNMEA2KOneEngineView(U32 id)
    : CView(id), CN2kEnginePage(id, kN2kOneEngineSlots, FALSE) {}
