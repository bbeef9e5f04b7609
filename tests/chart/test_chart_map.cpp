// The choice of the map for a view: candidates above and below the scale,
// maps that cover the view and maps that only contain its centre, chart
// sources, removable cards, and a card with a harbour map and an overview
// around the simulator's start.
#include "chart_board.h"

namespace {

using chartgen::MapHeader;

constexpr double kLat = 34.325, kLon = -83.9583333;

class ChartMap : public ChartBoard {
 protected:
  void SetUp() override {
    ChartBoard::SetUp();
    s_nBorderPixelsLeft = s_nBorderPixelsRight = 400;
    s_nBorderPixelsBottom = s_nBorderPixelsTop = 240;
  }
  struct CHOICE {
    ERRORCODE status = 0;
    S32 suitability = 0;
    BOOLEAN covered = FALSE;
    U16 mapCode = 0;
    SINT chartId = -1;
  };
  static CHOICE Choose(S32 scale, POINT centre) {
    CHOICE c;
    MAPCONTEXT2 map{};
    T_CHART_vInitializeMapContext(&map, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
    POINT rel{};
    InChartTask([&] {
      U_CHART_CACHE_nRecoveryPoint([&] {
        c.status =
            T_CHART_eChooseView(CHART_FILETYPE_NV2, scale, &centre, &map, &rel, 6, &c.suitability, &c.covered, TRUE);
      });
    });
    c.mapCode = map.sMapHeader.usMapCode;
    c.chartId = map.sMapHeader.iChartDeviceId;
    return c;
  }
};

}  // namespace

// The harbour map (native 12) and an overview of about 400 km (native 15) on a card,
// around the simulator's start.
TEST_F(ChartMap, HarbourAndOverviewAroundTheSimulatorStart) {
  Insert(0);
  // The overview reaches 190 km of Mercator metres each way.
  WriteCell(0, "LAKES.NV2",
            {MapAround(kLat, kLon, 15000, 1), MapAround(kLat, kLon, 190000 * std::cos(kLat * M_PI / 180.0), 2)});
  Setup();
  ASSERT_EQ(T_CHART_nBestChartScale(0, 0), 12);
  ASSERT_EQ(T_CHART_nBestChartScale(0, 1), 15);
  const POINT start = Mercator(kLat, kLon);
  struct CASE {
    S32 scale;
    U16 map;
    S32 suitability;
  };
  for (const CASE &c : {CASE{12, 1, 0}, CASE{16, 2, -1}, CASE{10, 1, -52}, CASE{15, 2, 0}}) {
    const CHOICE got = Choose(c.scale, start);
    EXPECT_EQ(got.status, CH2_OK) << c.scale;
    EXPECT_EQ(got.mapCode, c.map) << c.scale;
    EXPECT_EQ(got.suitability, c.suitability) << c.scale;
    EXPECT_TRUE(got.covered) << c.scale;
  }
  EXPECT_EQ(Choose(12, Mercator(10.0, 20.0)).status, CHART_NO_MAP);
}

// The same harbour map built in: an exact match is 25 worse than on a card.
TEST_F(ChartMap, BuiltInMapIsLessSuitable) {
  WriteBuiltIn("world.nv2", chartgen::BuildCell({MapAround(kLat, kLon, 15000, 1)}));
  Setup();
  const CHOICE got = Choose(12, Mercator(kLat, kLon));
  EXPECT_EQ(got.status, CH2_OK);
  EXPECT_EQ(got.suitability, -25);
}

// Edge cases of the choice, each on a chart set of its own.
TEST_F(ChartMap, EdgeCases) {
  const POINT start = Mercator(kLat, kLon);
  // A map whose edge lies 100 m east of the centre contains it but does not
  // cover the view: used only without a covering map, not covered, s - 125.
  MapHeader edge = MapAround(kLat, kLon, 15000, 3);
  edge.right = start.x + 100;
  Insert(0);
  WriteCell(0, "EDGE.NV2", {edge});
  Setup();
  CHOICE got = Choose(12, start);
  EXPECT_EQ(got.mapCode, 3);
  EXPECT_FALSE(got.covered);
  EXPECT_EQ(got.suitability, T_CHART_nBestChartScale(0, 0) - 125);
  WriteCell(0, "FULL.NV2", {MapAround(kLat, kLon, 15000, 4)});
  Setup();
  got = Choose(12, start);
  EXPECT_EQ(got.mapCode, 4);
  EXPECT_TRUE(got.covered);

  // No chart files at all.
  std::filesystem::remove_all(ChartFolder(0));
  Setup();
  EXPECT_EQ(Choose(12, start).status, CHART_NO_MAP);
}

// Chart source 0 never takes a Fish'N Chip file; source 4 takes only files of
// the top slot; a card map is never displaced by a built-in one.
TEST_F(ChartMap, ChartSourcesAndRemovableCards) {
  Insert(0);
  Insert(1);
  WriteCell(0, "FISH.NV3", {MapAround(kLat, kLon, 15000, 5)});
  WriteCell(1, "TOP.NV2", {MapAround(kLat, kLon, 15000, 6)});
  WriteBuiltIn("world.nv2", chartgen::BuildCell({MapAround(kLat, kLon, 15000, 7)}));
  Setup();
  const POINT start = Mercator(kLat, kLon);
  struct CASE {
    U32 source;
    U16 map;
  };
  for (const CASE &c : {CASE{CHART_SELECT_AUTO, 6}, CASE{CHART_SELECT_TOPCHART, 6},
                        CASE{CHART_SELECT_BOTTOMFISHNCHIP, 5}, CASE{CHART_SELECT_INTERNAL, 7}}) {
    H_DATABASE_bUpdateValueU32(FCID("SCSL"), c.source, P_NORMAL);
    EXPECT_EQ(Choose(12, start).mapCode, c.map) << c.source;
  }
}

// The position test, across the 180-degree meridian too.
TEST_F(ChartMap, InsideMap) {
  MAPHEADER2 h{};
  h.slBottomInMercatorMeters = -1000;
  h.slTopInMercatorMeters = 1000;
  struct CASE {
    S32 left, right, x, y;
    bool inside;
  };
  for (const CASE &c : {CASE{-500, 500, 0, 0, true}, CASE{-500, 500, 501, 0, false}, CASE{-500, 500, 0, 1001, false},
                        CASE{20000000, -20000000, 20030000, 0, true}, CASE{20000000, -20000000, -20030000, 0, true},
                        CASE{20000000, -20000000, 0, 0, false}}) {
    h.slLeftInMercatorMeters = c.left;
    h.slRightInMercatorMeters = c.right;
    const POINT p{c.x, c.y};
    EXPECT_EQ(T_CHART_bIsInsideMap(&h, &p) != FALSE, c.inside) << c.left << " " << c.x;
  }
}

// A point converted to the view's relative pixels and back lands within a
// pixel of where it was.
TEST_F(ChartMap, ConversionsRoundTrip) {
  Insert(0);
  WriteCell(0, "H.NV2", {MapAround(kLat, kLon, 15000, 1)});
  Setup();
  const POINT start = Mercator(kLat, kLon);
  MAPCONTEXT2 map{};
  T_CHART_vInitializeMapContext(&map, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
  POINT rel{};
  ERRORCODE e = 0;
  InChartTask([&] {
    U_CHART_CACHE_nRecoveryPoint([&] {
      e = T_CHART_eChooseView(CHART_FILETYPE_NV2, 12, const_cast<POINT *>(&start), &map, &rel, 6, nullptr, nullptr,
                              TRUE);
    });
  });
  ASSERT_EQ(e, CH2_OK);
  POINT back = rel;
  T_CHART_vConvertRelPixelToMM(&map, &back);
  EXPECT_NEAR(back.x, start.x, 2);
  EXPECT_NEAR(back.y, start.y, 2);
}

// Whether a new rendering is worth it: not when no map serves the view, but
// when there is no image yet, when the existing image does not cover a view
// the chosen map covers, or is turned more than 5 degrees away; otherwise
// only when the chosen map is more suitable than the existing image's.
TEST_F(ChartMap, IsARenderingWorthIt) {
  Insert(0);
  WriteCell(0, "H.NV2", {MapAround(kLat, kLon, 15000, 1)});
  Setup();
  T_CHART_vInvalidateChartImages();
  CHART_IMAGE existing{};
  struct CASE {
    const char *what;
    bool outside;
    bool withExisting;
    BOOLEAN existingCovers;
    S32 existingRotation, existingSuitability;
    bool suitable;
  };
  for (const CASE &c : {CASE{"no map serves the view", true, true, TRUE, 0, -100, true},
                        CASE{"no image yet", false, false, TRUE, 0, 0, false},
                        CASE{"the image does not cover", false, true, FALSE, 0, 100, false},
                        CASE{"turned 6 degrees", false, true, TRUE, 6, 100, false},
                        CASE{"turned 5 degrees, as suitable", false, true, TRUE, 5, 0, true},
                        CASE{"less suitable", false, true, TRUE, 0, -1, false}}) {
    existing.nChartRotation = c.existingRotation;
    existing.nSuitability = c.existingSuitability;
    POINT centre = c.outside ? Mercator(10.0, 20.0) : Mercator(kLat, kLon), rel{};
    S32 suitability = 0;
    BOOLEAN covered = FALSE, result = 2;
    CHART_IMAGE *pNew = T_CHART_pGetUnusedChartImage();
    T_CHART_vInitializeMapContext(&pNew->MapContext, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
    InChartTask([&] {
      U_CHART_CACHE_nRecoveryPoint([&] {
        result = T_CHART_bIsChartImageSuitableAt(12, 0, &centre, &rel, pNew, c.withExisting ? &existing : nullptr,
                                                 &suitability, &covered, c.existingCovers);
      });
    });
    EXPECT_EQ(result != FALSE, c.suitable) << c.what;
    if (!c.outside) {
      EXPECT_EQ(suitability, 0) << c.what;
      EXPECT_TRUE(covered) << c.what;
    }
    T_CHART_vReturnUnusedChartImage(pNew);
  }
}

// The map context other tasks ask for: at the main chart's scale, with the
// text resources of the chosen chart file (at scale 25 the harbour map only
// contains the view's centre); none at scale 7 or without a scale.
TEST_F(ChartMap, CurrentMapContextForOtherTasks) {
  Insert(0);
  WriteCell(0, "H.NV2", {MapAround(kLat, kLon, 15000, 1)});
  Setup();
  POINT start = Mercator(kLat, kLon);
  struct CASE {
    S32 scale;  // -1: no scale item
    bool found;
  };
  for (const CASE &c : {CASE{-1, false}, CASE{7, false}, CASE{12, true}, CASE{25, true}}) {
    H_DATABASE_vInit();
    if (c.scale >= 0) H_DATABASE_bUpdateValueU32(FCID("SNCS"), static_cast<U32>(c.scale), P_NORMAL);
    MAPCONTEXT2 map{};
    RESOURCECONTEXT2 *pResources = nullptr;
    BOOLEAN b = 2;
    InChartTask([&] {
      U_CHART_CACHE_nRecoveryPoint(
          [&] { b = T_CHART_bGetCurrentMapContext(CHART_FILETYPE_NV2, &start, &map, &pResources); });
    });
    EXPECT_EQ(b != FALSE, c.found) << c.scale;
    if (c.found) {
      EXPECT_EQ(map.sMapHeader.usMapCode, 1);
      ASSERT_NE(pResources, nullptr);
      EXPECT_EQ(pResources->iChartDeviceId, map.sMapHeader.iChartDeviceId);
    }
  }
}
