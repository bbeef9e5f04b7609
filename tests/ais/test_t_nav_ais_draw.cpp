// AIS targets on small bitmaps: the symbol class by ship type, the grey and
// red variants, the image and quarter turn by course, the course line and its
// end mark, the closest-approach vectors and the labels; and a sheet of every
// symbol compared with a picture a person has looked at.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "CHARTLIB/nv_math.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "LSVC/l_sema.h"
#include "gfx_assets/g_icondata.h"
#include "nav/t_nav_ais_draw.h"
#include "sema_id.h"
#include "test_surface.h"

namespace {

constexpr S32 W = 160, H = 120;
constexpr POINT CENTRE_PX = {80, 60};
constexpr COLOR BACKGROUND = 0x9E7F;  // light blue, like water

class AisDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    COLOR_vSetStandardPalette();
    G_ICON_vSetIconPalette(gCOLOR_pcolColorTable + COLOR_ICON_PALETTE);
    gr_SetColorPalette(gCOLOR_pcolColorTable + COLOR_RASTER_PALETTE);
    Bind(m_surface, m_gc, m_view);
  }
  void Bind(Surface &s, GR_CONTEXT &gc, AIS_DRAW_VIEW &v) {
    BITMAP *bm = &s.bm;
    gr_InitGC(&gc, PIXELDIM{static_cast<S32>(bm->__u32PixelWidthOfBuffer), bm->pixels_high_full_screen}, bm->pBuffer);
    gr_SetClipArea(&gc, 0, 0, bm->pixels_wide, bm->pixels_high);
    v = AIS_DRAW_VIEW{};
    v.pBitmap = bm;
    v.pGrContext = &gc;
    v.CenterOffset = CENTRE_PX;
    gr_ResetRotationContext(&v.RotContext);
    v.nPixelsPerMMM = (1 << 20) / 10;  // 10 m a pixel
    v.nChartScale = 12;
    v.ptBoatMM = {-100000, -100000};  // far away unless a test moves it
  }
  // A target at the pane's centre.
  static ais_DeviceInfo Target(U8 type, double cog, bool bCog = true) {
    ais_DeviceInfo d{};
    d.aisInfo.validTarget = TRUE;
    d.aisInfo.MMSI = 211000001;
    d.aisInfo.ShipType = type;
    d.aisInfo.Cog = cog;
    d.aisInfo.Sog = 10;
    d.aisInfo.validityFlag[COG_FLAG_INDEX] = bCog ? TRUE : FALSE;
    d.aisInfo.validityFlag[SHIPPOS_FLAG_INDEX] = TRUE;
    return d;
  }
  static void Set(const char *id, S32 v) {
    H_DATABASE_bUpdateEverythingS32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNSIGNED32, nullptr,
                                    DB_TIMEOUT_NEVER);
  }
  static void SetBool(const char *id, bool b) {
    H_DATABASE_bUpdateEverythingBoolean(FCID(id[0], id[1], id[2], id[3]), b ? TRUE : FALSE, P_NORMAL, D_UNSIGNED32,
                                        nullptr, DB_TIMEOUT_NEVER);
  }
  static void SetFloat(const char *id, float f) {
    H_DATABASE_bUpdateEverythingFloat(FCID(id[0], id[1], id[2], id[3]), f, P_NORMAL, D_FLOAT, nullptr,
                                      DB_TIMEOUT_NEVER);
  }
  std::vector<U16> Pixels() const { return BitmapTopDown(m_surface.bm); }
  // The same picture drawn by hand: the icon turned q quarter turns at the corner.
  std::vector<U16> Expected(const ICON *icon, S32 q, POINT corner, bool bCircle = true) {
    Surface s(W, H, BACKGROUND);
    G_ICON_vPutRotated(&s.bm, icon, &corner, static_cast<G_ICON_ROTATION>(q));
    if (bCircle) {
      const POINT c = {CENTRE_PX.x - AIS_circle.nWidth / 2, CENTRE_PX.y - AIS_circle.nHeight / 2};
      GR_CONTEXT gc;
      AIS_DRAW_VIEW v;
      Bind(s, gc, v);
      gr_SetColor(&gc, 0);
      gr_SetAbsPenPos(&gc, CENTRE_PX.x, CENTRE_PX.y);
      gr_DrawAbsLine(&gc, CENTRE_PX.x, CENTRE_PX.y);
      G_ICON_vPut(&s.bm, &AIS_circle, &c);
    }
    return BitmapTopDown(s.bm);
  }
  void Draw(const ais_DeviceInfo &d) {
    m_surface.Fill(BACKGROUND);
    T_NAV_vRenderAisTarget(&d, &m_view, FALSE);
  }

  Surface m_surface{W, H, BACKGROUND};
  GR_CONTEXT m_gc{};
  AIS_DRAW_VIEW m_view{};
};

}  // namespace

TEST(AisSymbols, ClassByShipType) {
  struct Case {
    U32 type;
    AIS_SHIP_CLASS cls;
  } cases[] = {
      {55, AIS_CLASS_LAW},       {35, AIS_CLASS_LAW},       {54, AIS_CLASS_SPECIAL},   {56, AIS_CLASS_SPECIAL},
      {20, AIS_CLASS_SPECIAL},   {53, AIS_CLASS_CARGO},     {45, AIS_CLASS_CARGO},     {89, AIS_CLASS_CARGO},
      {37, AIS_CLASS_PASSENGER}, {30, AIS_CLASS_PASSENGER}, {69, AIS_CLASS_PASSENGER}, {50, AIS_CLASS_TUG},
      {52, AIS_CLASS_TUG},       {31, AIS_CLASS_TOWING},    {36, AIS_CLASS_SAILING},   {0, AIS_CLASS_UNKNOWN},
      {51, AIS_CLASS_UNKNOWN},   {90, AIS_CLASS_UNKNOWN},   {99, AIS_CLASS_UNKNOWN},   {255, AIS_CLASS_UNKNOWN}};
  for (const Case &c : cases) EXPECT_EQ(T_NAV_eAisShipClass(c.type), c.cls) << c.type;
  EXPECT_EQ(T_NAV_ppAisIcons(AIS_CLASS_LAW, AIS_ICON_RED)[3], &law_boat_red30);
  EXPECT_EQ(T_NAV_ppAisIcons(AIS_CLASS_CARGO, AIS_ICON_GREY)[8], &cargo_boat_grey80);
}

TEST_F(AisDraw, GreyAfter660SecondsRedInAlarm) {
  struct Case {
    const char *what;
    bool bClock;
    U32 age;
    bool bAlarm;
    AIS_ICON_VARIANT variant;
  } cases[] = {
      {"659 s", true, 659, false, AIS_ICON_NORMAL},      {"660 s", true, 660, false, AIS_ICON_GREY},
      {"alarm, old", true, 5000, true, AIS_ICON_RED},    {"alarm, fresh", true, 0, true, AIS_ICON_RED},
      {"no clock", false, 5000, false, AIS_ICON_NORMAL},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ais_DeviceInfo d = Target(70, 0);
    d.ReceiveLastTime = 100000;
    d.bAisAlarmActive = c.bAlarm ? TRUE : FALSE;
    if (c.bClock) Set("IDTM", static_cast<S32>(100000 + c.age));
    EXPECT_EQ(T_NAV_vGetAisIcon(&d), T_NAV_ppAisIcons(AIS_CLASS_CARGO, c.variant));
  }
}

// The course rounded to 10 degrees picks one of nine images and a quarter
// turn; the symbol sits centred on the target, the course line's end mark on
// it too while 'STCL' is 0.
TEST_F(AisDraw, ImageAndQuarterTurnByCourse) {
  struct Case {
    double cog;
    int image;
    S32 q;
  } cases[] = {{355, 0, 0}, {4, 0, 0}, {84, 8, 0}, {85, 0, 1}, {95, 1, 1}, {180, 0, 2}, {275, 1, 3}, {354, 8, 3}};
  const ICON *const *images = T_NAV_ppAisIcons(AIS_CLASS_CARGO, AIS_ICON_NORMAL);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cog);
    Draw(Target(70, c.cog));
    const ICON *icon = images[c.image];
    const S32 w = icon->nWidth, h = icon->nHeight, x = CENTRE_PX.x, y = CENTRE_PX.y;
    const POINT corners[4] = {
        {x + 1 - w / 2, y - h / 2}, {x - h / 2, y + w / 2 - 1}, {x + w / 2 - 1, y + h / 2}, {x + h / 2 - 1, y - w / 2}};
    EXPECT_EQ(Pixels(), Expected(icon, c.q, corners[c.q]));
  }
  // Without a course: image 0 upright, one pixel to the left, no line or mark.
  Draw(Target(70, 123, false));
  const ICON *icon = images[0];
  EXPECT_EQ(Pixels(), Expected(icon, 0, {CENTRE_PX.x - 1 - icon->nWidth / 2, CENTRE_PX.y - icon->nHeight / 2}, false));
}

// The count of pixels of raster colour c (colour-table entry 148 + c).
S32 CountOf(const Surface &s, U32 colourIndex) {
  const COLOR c = gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE + colourIndex];
  S32 n = 0;
  for (U16 p : BitmapTopDown(s.bm)) n += p == c ? 1 : 0;
  return n;
}

TEST_F(AisDraw, CourseLineIsTheRunOfStclCutAtTwiceTheLimit) {
  // 10 kn for 60 s is 308 m, about 31 pixels at 10 m a pixel, east.
  ais_DeviceInfo d = Target(0, 90);
  Set("STCL", 60);
  Draw(d);
  const COLOR line = gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE + 0];
  const auto px = Pixels();
  auto at = [&](S32 x, S32 y) { return px[static_cast<size_t>(H - 1 - y) * W + x]; };
  EXPECT_EQ(at(CENTRE_PX.x + 25, CENTRE_PX.y), line);
  // the end mark, white inside, sits at the line's end
  const S32 end = CENTRE_PX.x + 31;
  EXPECT_NE(at(end, CENTRE_PX.y), BACKGROUND);
  EXPECT_EQ(at(end + 6, CENTRE_PX.y), BACKGROUND);
  // An hour at 10 kn is far beyond 2 L (1,600 pixels): cut, then clipped; it
  // still runs to the bitmap's edge.
  Set("STCL", 3600);
  Draw(d);
  EXPECT_EQ(Pixels()[static_cast<size_t>(H - 1 - CENTRE_PX.y) * W + (W - 1)], line);
}

TEST_F(AisDraw, ClosestApproachVectorsInAlarm) {
  ais_DeviceInfo d = Target(70, 270);
  d.bAisAlarmActive = TRUE;
  d.aisInfo.TCPA = 2;  // 2 min at 10 kn: 617 m, 62 pixels west
  // The boat 40 pixels south of the target, still.
  const POSITION pos = {0, 0};
  nv_DegrToMeter(&pos, &m_view.ptCenterMM);
  m_view.ptBoatMM = {m_view.ptCenterMM.x, m_view.ptCenterMM.y - 400};
  m_view.fBoatHeading = 0;
  SetFloat("ISOG", 0.1f);  // below 0.25 kn: the boat's vector has no length
  Draw(d);
  // The red crosses: one at the end of the target's vector, one on the boat.
  const auto px = Pixels();
  auto at = [&](S32 x, S32 y) { return px[static_cast<size_t>(H - 1 - y) * W + x]; };
  const COLOR red = gCOLOR_pcolColorTable[COLOR_ICON_PALETTE + 5];
  EXPECT_EQ(at(CENTRE_PX.x - 62, CENTRE_PX.y), red);
  EXPECT_EQ(at(CENTRE_PX.x, CENTRE_PX.y - 40), red);
  EXPECT_GT(CountOf(m_surface, 9), 20);
  // Without the alarm neither vector is drawn.
  d.bAisAlarmActive = FALSE;
  Draw(d);
  EXPECT_EQ(CountOf(m_surface, 9), 0);
}

TEST_F(AisDraw, LabelsUpToZoomStep17) {
  SetBool("SLBL", true);
  ais_DeviceInfo d = Target(70, 0);
  const COLOR label = gCOLOR_pcolColorTable[101];
  auto count = [&] {
    S32 n = 0;
    const auto px = Pixels();
    for (S32 y = 0; y < H; ++y)
      for (S32 x = CENTRE_PX.x + 18; x < W; ++x) n += px[static_cast<size_t>(y) * W + x] == label ? 1 : 0;
    return n;
  };
  m_view.nChartScale = 17;
  Draw(d);
  EXPECT_GT(count(), 20);
  m_view.nChartScale = 18;
  Draw(d);
  EXPECT_EQ(count(), 0);
}

TEST_F(AisDraw, TargetsBeyondThePaneOrWithoutAPositionAreSkipped) {
  ais_DeviceInfo d = Target(70, 0);
  d.aisInfo.Longitude = 0.08;  // 8,900 m east: beyond 800 pixels of 10 m
  Draw(d);
  for (U16 p : Pixels()) ASSERT_EQ(p, BACKGROUND);
  // Known only from its static data: not drawn at 0 N 0 E, the pane's centre here.
  d = Target(70, 0);
  d.aisInfo.validityFlag[SHIPPOS_FLAG_INDEX] = FALSE;
  Draw(d);
  for (U16 p : Pixels()) ASSERT_EQ(p, BACKGROUND);
}

// Every class in its three variants at four courses, as a person has seen them.
TEST_F(AisDraw, SheetOfSymbols) {
  Surface sheet(8 * 40, 12 * 38, 0x9E7F);
  GR_CONTEXT gc;
  AIS_DRAW_VIEW v;
  Bind(sheet, gc, v);
  for (U32 cls = 0; cls < AIS_CLASS_COUNT; ++cls) {
    for (U32 variant = 0; variant < 3; ++variant) {
      const ICON *const *images =
          T_NAV_ppAisIcons(static_cast<AIS_SHIP_CLASS>(cls), static_cast<AIS_ICON_VARIANT>(variant));
      for (U32 k = 0; k < 4; ++k) {
        // normal at the top, then red, then grey; courses 0, 20, 40 and 60 downwards
        const POINT corner = {static_cast<S32>(cls * 40 + 3), static_cast<S32>(((2 - variant) * 4 + 3 - k) * 38 + 2)};
        G_ICON_vPut(&sheet.bm, images[k * 2], &corner);
      }
    }
  }
  CheckScreen(sheet.bm, "ais", "ais_symbols");
}

// A pane with a cargo ship under way (course line, label), a grey tug not
// heard for 15 minutes, a sailing yacht without a course, and a passenger ship
// in alarm with both closest-approach vectors, as a person has seen it.
TEST_F(AisDraw, SceneOfTargets) {
  Surface pane(320, 200, BACKGROUND);
  GR_CONTEXT gc;
  AIS_DRAW_VIEW v;
  Bind(pane, gc, v);
  v.CenterOffset = {160, 100};
  const POSITION origin = {0, 0};
  nv_DegrToMeter(&origin, &v.ptCenterMM);
  v.ptBoatMM = {v.ptCenterMM.x - 300, v.ptCenterMM.y - 600};
  v.fBoatHeading = 45;
  Set("STCL", 120);
  Set("IDTM", 10000);
  SetBool("SLBL", true);
  SetFloat("ISOG", 6.0f);
  auto at = [](ais_DeviceInfo d, double dxM, double dyM) {
    d.aisInfo.Longitude = dxM / 111319.49;
    d.aisInfo.Latitude = dyM / 110574.3;
    d.ReceiveLastTime = 9990;
    return d;
  };
  ais_DeviceInfo cargo = at(Target(70, 60), -1000, 500);
  cargo.aisInfo.MMSI = 211234560;
  ais_DeviceInfo tug = at(Target(52, 200), 300, 700);
  tug.ReceiveLastTime = 10000 - 900;
  tug.aisInfo.MMSI = 244660000;
  ais_DeviceInfo yacht = at(Target(36, 0, false), -1300, -750);
  yacht.aisInfo.MMSI = 366123450;
  ais_DeviceInfo ferry = at(Target(60, 250), 400, -150);
  ferry.aisInfo.MMSI = 477553000;
  ferry.aisInfo.TCPA = 3;
  ferry.bAisAlarmActive = TRUE;
  for (const ais_DeviceInfo *d : {&cargo, &tug, &yacht, &ferry}) T_NAV_vRenderAisTarget(d, &v, FALSE);
  CheckScreen(pane.bm, "ais", "ais_scene");
}

// The radar pane's pass draws the pool's targets only while 'SAIS' is on.
TEST_F(AisDraw, RadarPassFollowsTheSetting) {
  ais_InitStruct(T_NMEA_pGetAisPool());
  aisTargetINFO t = Target(70, 0).aisInfo;
  ais_InsertTarget(T_NMEA_pGetAisPool(), &t, 0);
  m_view.fPixelsPerMM = 0.1f;
  m_surface.Fill(BACKGROUND);
  T_NAV_vDrawRadarAisOverlay(&m_view);
  for (U16 p : Pixels()) ASSERT_EQ(p, BACKGROUND);
  SetBool("SAIS", true);
  T_NAV_vDrawRadarAisOverlay(&m_view);
  EXPECT_NE(Pixels()[static_cast<size_t>(H - 1 - CENTRE_PX.y) * W + CENTRE_PX.x + 3], BACKGROUND);
  ais_InitStruct(T_NMEA_pGetAisPool());
}

// "Target List" clicks good only when the list opens (it cannot yet);
// "CPA Limits" always does.
TEST_F(AisDraw, MenuActionsClick) {
  L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
  L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
  T_NAV_vAisTargetList();
  EXPECT_EQ(L_SEMA_Signal(SEMA_KEYCLICK_BAD), -3);  // already signalled
  EXPECT_EQ(L_SEMA_Signal(SEMA_KEYCLICK_GOOD), 0);
  L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
  T_NAV_vAisCPALimit();
  EXPECT_EQ(L_SEMA_Signal(SEMA_KEYCLICK_GOOD), -3);
  L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
  L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
}
