// The chart overlay's AIS pass: a target handed over with the navigation
// drawers' pane geometry is drawn exactly as the AIS drawer draws it with the
// same geometry of its own, whatever part of the geometry matters (centre,
// reference pixel, scale, rotation, boat, zoom step, radar scale).
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "CHARTLIB/nv_math.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "nav/t_nav_ais_draw.h"
#include "nav/t_nav_overlay.h"
#include "test_surface.h"

namespace {

constexpr S32 W = 200, H = 150;
constexpr COLOR BACKGROUND = 0x9E7F;

class AisView : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    COLOR_vSetStandardPalette();
    G_ICON_vSetIconPalette(gCOLOR_pcolColorTable + COLOR_ICON_PALETTE);
    gr_SetColorPalette(gCOLOR_pcolColorTable + COLOR_RASTER_PALETTE);
    H_DATABASE_bUpdateEverythingS32(FCID("STCL"), 120, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SLBL"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), 4.0f, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER);
  }
};

// A pane of the chart overlay around 0 N 0 E, 5 m a pixel.
NAV_VIEW_INFO BasePane(Surface &s) {
  NAV_VIEW_INFO nvi{};
  T_NAV_vBindGrContext(&nvi, &s.bm);
  const POSITION origin = {0, 0};
  nv_DegrToMeter(&origin, &nvi.ptCenterMM);
  nvi.ptBoatMM = {nvi.ptCenterMM.x - 150, nvi.ptCenterMM.y - 200};
  nvi.fBoatHeading = 30.0f;
  nvi.CenterOffset = {W / 2, H / 2};
  gr_ResetRotationContext(&nvi.RotContext);
  nvi.nChartScale = 12;
  nvi.nPixelsPerMMM = (1 << 20) / 5;
  nvi.fPixelsPerMM = 0.2f;
  return nvi;
}

// A ship 300 m east and 100 m north of the centre, in alarm so that both
// closest-approach vectors are drawn.
ais_DeviceInfo Ship() {
  ais_DeviceInfo d{};
  d.aisInfo.validTarget = TRUE;
  d.aisInfo.MMSI = 211234560;
  d.aisInfo.ShipType = 70;
  d.aisInfo.Longitude = 300 / 111319.49;
  d.aisInfo.Latitude = 100 / 110574.3;
  d.aisInfo.Cog = 250;
  d.aisInfo.Sog = 12;
  d.aisInfo.TCPA = 2;
  d.aisInfo.validityFlag[COG_FLAG_INDEX] = TRUE;
  d.aisInfo.validityFlag[SHIPPOS_FLAG_INDEX] = TRUE;
  d.bAisAlarmActive = TRUE;
  return d;
}

// The drawer's own geometry, field by field from the pane's.
AIS_DRAW_VIEW DrawerView(NAV_VIEW_INFO &nvi) {
  AIS_DRAW_VIEW v{};
  v.pBitmap = nvi.pBitmap;
  v.pGrContext = &nvi.GrContext;
  v.ptBoatMM = nvi.ptBoatMM;
  v.fBoatHeading = nvi.fBoatHeading;
  v.ptCenterMM = nvi.ptCenterMM;
  v.CenterOffset = nvi.CenterOffset;
  v.nChartRotation = nvi.nChartRotation;
  v.RotContext = nvi.RotContext;
  v.nChartScale = nvi.nChartScale;
  v.nPixelsPerMMM = nvi.nPixelsPerMMM;
  v.fPixelsPerMM = nvi.fPixelsPerMM;
  return v;
}

}  // namespace

TEST_F(AisView, TheOverlaysTargetIsTheDrawersTarget) {
  struct Case {
    const char *what;
    BOOLEAN bRadar;
    std::function<void(NAV_VIEW_INFO &)> change;
  } cases[] = {
      {"as it is", FALSE, [](NAV_VIEW_INFO &) {}},
      {"centre moved", FALSE, [](NAV_VIEW_INFO &n) { n.ptCenterMM.x += 200; }},
      {"reference pixel moved", FALSE,
       [](NAV_VIEW_INFO &n) {
         n.CenterOffset = {60, 40};
       }},
      {"larger scale", FALSE, [](NAV_VIEW_INFO &n) { n.nPixelsPerMMM = (1 << 20) / 3; }},
      {"turned to the heading", FALSE,
       [](NAV_VIEW_INFO &n) {
         n.nChartRotation = 40;
         gr_SetRotationAngle(&n.RotContext, 40);
       }},
      {"boat elsewhere", FALSE,
       [](NAV_VIEW_INFO &n) {
         n.ptBoatMM.x += 250;
         n.fBoatHeading = 300.0f;
       }},
      {"zoomed out past the labels", FALSE, [](NAV_VIEW_INFO &n) { n.nChartScale = 18; }},
      {"radar pane", TRUE, [](NAV_VIEW_INFO &n) { n.fPixelsPerMM = 0.3f; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ais_DeviceInfo ship = Ship();
    Surface viaOverlay(W, H, BACKGROUND), direct(W, H, BACKGROUND);
    NAV_VIEW_INFO paneA = BasePane(viaOverlay), paneB = BasePane(direct);
    c.change(paneA);
    c.change(paneB);
    T_NAV_vRenderAIS(&ship, &paneA, c.bRadar);
    AIS_DRAW_VIEW v = DrawerView(paneB);
    T_NAV_vRenderAisTarget(&ship, &v, c.bRadar);
    const std::vector<U16> got = BitmapTopDown(viaOverlay.bm), want = BitmapTopDown(direct.bm);
    size_t drawn = 0;
    for (U16 p : want) drawn += p != BACKGROUND ? 1 : 0;
    EXPECT_GT(drawn, 200u) << "the drawer drew the ship";
    EXPECT_EQ(got, want);
  }
}

// A pane or target that is missing draws nothing and does not fail.
TEST_F(AisView, NothingToDrawWithoutTargetOrPane) {
  Surface s(W, H, BACKGROUND);
  NAV_VIEW_INFO pane = BasePane(s);
  T_NAV_vRenderAIS(nullptr, &pane, FALSE);
  ais_DeviceInfo ship = Ship();
  T_NAV_vRenderAIS(&ship, nullptr, FALSE);
  pane.pBitmap = nullptr;
  T_NAV_vRenderAIS(&ship, &pane, FALSE);
  EXPECT_EQ(s.Count(BACKGROUND), W * H);
}
