// Where lake-chart and own-depth-chart data come from: the automatic choice
// of the lake-chart card at set-up, the chart sources, the base and overlay
// layers of the main chart and the right pane, and the data-set key of the
// images, over a recording stand-in of the lake-chart glue whose cards hold
// what each test says.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chart/u_chart_generic.h"
#include "chart_board.h"
#include "menu/u_menu.h"
#include "navinfo/t_nav_infobox.h"
#include "cmd_id.h"
#include "fcid.h"
#include "graphics/g_bitmap.h"

// ---- The glue, recording -------------------------------------------------------------------

namespace {

struct GLUE {
  bool lake[2] = {false, false};
  std::vector<std::string> calls;
  bool open = false;
  char path[8] = {};
} g_glue;

void Record(const char *what, U32 slot, U32 folder) {
  char text[48];
  std::snprintf(text, sizeof text, "%s %u/%u", what, static_cast<unsigned>(slot), static_cast<unsigned>(folder));
  g_glue.calls.push_back(text);
}

}  // namespace

BOOLEAN U_CHART_GENERIC_bHasLakeChartData(U32 slot, DEPTHLOOM_PATH_TYPE folder) {
  return slot < 2 && folder == DEPTHLOOM_BASE && g_glue.lake[slot] ? TRUE : FALSE;
}
void U_CHART_GENERIC_vChartCardOpen(U32 slot, DEPTHLOOM_PATH_TYPE folder, U32, U32) {
  Record("open", slot, folder);
  g_glue.open = true;
  std::snprintf(g_glue.path, sizeof g_glue.path, "%u", static_cast<unsigned>(slot));
}
void U_CHART_GENERIC_vChartCardOpen_ShoalmapDualMMCPath(U32 slot, DEPTHLOOM_PATH_TYPE folder, U32, U32) {
  Record("path", slot, folder);
}
void U_CHART_GENERIC_vChartCardClose(void) {
  g_glue.calls.push_back("close");
  g_glue.open = false;
}
BOOLEAN U_CHART_GENERIC_bIsChartCardOpen(void) { return FALSE; }
void U_CHART_GENERIC_vGetFolderPathID(U32 folder, char *out) {
  std::snprintf(out, 8, "A%u", static_cast<unsigned>(folder));
}
void U_CHART_GENERIC_vGetDeviceAndFolderPath(const char *path, U32 *slot, U32 *folder) {
  *slot = path[0] == '1' ? 1 : 0;
  *folder = path[0] != '\0' && path[1] == 'A' ? static_cast<U32>(path[2] - '0') : 0;
}
void U_CHART_GENERIC_vGetCurrentPathName(char *out) { std::memcpy(out, g_glue.path, 8); }

// The menu and the navigation notes, recording.
namespace {
struct SELECTOR {
  MENU_TEXT_TABLE name = nullptr;
  FOURCHARID id = 0;
  std::vector<U32> values;
  std::vector<std::string> labels;
} g_selector;
std::vector<std::string> g_notes;
}  // namespace

BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE, MENU_PRIORITY, FOURCHARID id,
                                         U32 n, MENU_TEXT_LIST pList, const U32 *pValues, MENU_USER_LEVEL) {
  g_selector = SELECTOR{pMenuName, id, {}, {}};
  for (U32 i = 0; i < n; ++i) {
    g_selector.values.push_back(pValues[i]);
    g_selector.labels.push_back((*pList[i])[0]);
  }
  return TRUE;
}
void T_NAV_vSetNavUINote(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *, BOOLEAN) {
  g_notes.push_back((*pMessageText)[0]);
}

namespace {

class ChartLake : public ChartBoard {
 protected:
  void SetUp() override {
    ChartBoard::SetUp();
    g_glue = GLUE{};
  }
  static U32 U(const char *id) {
    U32 v = 0xDEAD;
    H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
  }
  static std::vector<std::string> Opens() {
    std::vector<std::string> v;
    for (const std::string &c : g_glue.calls) {
      if (c.rfind("open", 0) == 0 || c == "close") v.push_back(c);
    }
    return v;
  }
  static void React(const char *id, U32 value) {
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = FCID(id[0], id[1], id[2], id[3]);
    m.dbValue.u32Val = value;
    m.bValid = TRUE;
    H_DATABASE_bUpdateValueU32(m.FourCharId, value, P_NORMAL);
    T_CHART_vHandleNewData(&m, FALSE);
  }
};

}  // namespace

// The automatic choice of the lake-chart card at set-up, and the chart
// sources that name a card or none.
TEST_F(ChartLake, LakeChartCardOfTheSetup) {
  struct CASE {
    const char *what;
    bool lake0, lake1;
    U32 folders0, folders1;
    bool inserted0, inserted1;
    U32 source;
    const char *base;  // the main base path before the set-up
    std::vector<std::string> opens;
    U32 ccab;  // 0xDEAD: not written
  };
  const CASE cases[] = {
      {"two lake cards", true, true, 0, 0, true, true, 0, "", {"close", "open 0/0"}, 0},
      {"lake and folders: the base path's card", false, true, 2, 0, true, true, 0, "1", {"close", "open 1/0"}, 0xDEAD},
      {"nothing", false, false, 0, 0, true, true, 0, "", {"close", "close"}, 0xDEAD},
      {"built-in source", true, true, 0, 0, true, true, 1, "", {"close", "close"}, 0xDEAD},
      {"card beside a lake card", false, true, 0, 0, true, true, 0, "", {"close", "open 1/0"}, 0xDEAD},
      {"folders only, one card", false, false, 3, 0, true, false, 0, "", {"close", "open 0/0"}, 0},
      {"lake only, one card", false, true, 0, 0, false, true, 0, "", {"close", "open 1/0"}, 1},
      {"left chart source", true, false, 0, 0, true, true, 2, "", {"close", "open 0/0"}, 0},
  };
  for (const CASE &c : cases) {
    H_DATABASE_vInit();
    g_glue = GLUE{};
    g_glue.lake[0] = c.lake0;
    g_glue.lake[1] = c.lake1;
    chart::s_u32DepthloomDevice0TotalFolders = c.folders0;
    chart::s_u32DepthloomDevice1TotalFolders = c.folders1;
    chart::s_bSlotLeftInserted = c.inserted0;
    chart::s_bSlotRightInserted = c.inserted1;
    std::snprintf(chart::sBase_DepthloomPath, 8, "%s", c.base);
    H_DATABASE_bUpdateValueU32(FCID("SCSL"), c.source, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("CCAO"), 5, P_NORMAL);
    Setup();
    EXPECT_EQ(Opens(), c.opens) << c.what;
    EXPECT_EQ(U("CCAB"), c.ccab) << c.what;
    if (std::string(c.what) == "nothing") {
      EXPECT_EQ(U("CCAO"), 0u);
      EXPECT_EQ(U("CARO"), 0u);
    }
    if (std::string(c.what) == "folders only, one card") {
      EXPECT_EQ(U("CACR"), 0u);
      EXPECT_EQ(U("CARB"), 0u);
      EXPECT_STREQ(chart::sBase_DepthloomPathR, "0");
    }
  }
}

// Base and overlay layers of the main chart on a card with own-depth-chart
// folders: their paths, and the image key they make; overlay 0 clears the
// overlay path, so that the key is the base path alone.
TEST_F(ChartLake, BaseAndOverlayLayersMakeTheImageKey) {
  chart::s_u32DepthloomDevice0TotalFolders = 4;
  chart::s_bChartsAvailable = TRUE;
  H_DATABASE_bUpdateValueU32(FCID("CALT"), 40, P_NORMAL);
  React("CCAB", 3);
  EXPECT_STREQ(chart::sBase_DepthloomPath, "0A2");
  EXPECT_EQ(chart::s_u32BaseLayeridx, 3u);
  EXPECT_EQ(chart::s_u8DepthloomUserDataAlpha, 40 * 255 / 100);
  React("CCAO", 2);
  EXPECT_STREQ(chart::sOverlay_DepthloomPath, "0A1");
  EXPECT_EQ(chart::s_u32OverlayLayeridx, 2u);

  // An image keyed by the blend and one by the base alone, each of its own colour.
  s_nBorderPixelsLeft = s_nBorderPixelsRight = 400;
  s_nBorderPixelsBottom = s_nBorderPixelsTop = 240;
  auto render = [](const char *key, U8 transparency, COLOR colour) {
    CHART_IMAGE *p = T_CHART_pGetUnusedChartImage();
    std::memset(static_cast<void *>(&p->MapContext), 0, sizeof p->MapContext);
    p->MapContext.sMapHeader.slRightInMercatorMeters = p->MapContext.sMapHeader.slTopInMercatorMeters = 1 << 24;
    p->MapContext.sMapHeader.slResolutionX = p->MapContext.sMapHeader.slResolutionY = 1 << 24;
    p->ptCenterRel = POINT{5000, 5000};
    gr_ResetRotationContext(&p->RotContext);
    p->nChartRotation = 0;
    p->nChartScale = 12;
    p->bChartView = TRUE;
    std::memset(p->PathID, 0, 8);
    std::memcpy(p->PathID, key, std::min<size_t>(std::strlen(key), 7));
    p->DepthloomTransparency = transparency;
    p->Chart_Type = 0;
    COLOR *px = reinterpret_cast<COLOR *>(p->pBitmap->pBuffer);
    std::fill(px, px + CHART_IMAGE_WIDTH * CHART_IMAGE_HEIGHT, colour);
  };
  static U32 pixels[800 * 480 / 2];
  BITMAP screen{};
  G_BUFFERS_pCreateBitmap(800, 480, &screen, pixels);
  CHART_IMAGE_VIEW view{};
  view.pBitmap = &screen;
  view.ptOffsetCenterMM = POINT{5000, 5000};
  view.CenterOffset = POINT{400, 240};
  view.nChartScale = 12;
  view.nWindowWidth = 800;
  view.nWindowHeight = 480;
  auto shown = [&]() -> COLOR {
    if (!T_CHART_bShowChartImage(&view, 0, 0, nullptr, nullptr, nullptr, TRUE, FALSE, 0)) return 0;
    return reinterpret_cast<const COLOR *>(pixels)[240 * 800 + 400];
  };
  T_CHART_vInvalidateChartImages();
  render("0A20A1O", 102, 0x1111);
  render("0A2", 0, 0x2222);
  EXPECT_EQ(shown(), 0x1111) << "the blend of base and overlay";

  React("CCAO", 0);
  EXPECT_EQ(std::string(chart::sOverlay_DepthloomPath, 8), std::string(8, '\0'));
  render("0A20A1O", 102, 0x1111);
  render("0A2", 0, 0x2222);
  EXPECT_EQ(shown(), 0x2222) << "the base alone";
}

// The satellite base layers take the satellite folder and show it whole.
TEST_F(ChartLake, SatelliteBaseLayers) {
  chart::s_u32DepthloomDevice0TotalFolders = 2;
  React("CCAB", DEPTHLOOM_SAT_CONTOUR);
  EXPECT_EQ(chart::s_u32SatelliteMapOption, 2u);
  EXPECT_EQ(chart::s_u32OverlayLayeridx, 1u);
  EXPECT_EQ(chart::s_u8DepthloomUserDataAlpha, 255);
  EXPECT_STREQ(chart::sBase_DepthloomPath, "0A1");
  React("CCAB", DEPTHLOOM_SAT);
  EXPECT_EQ(chart::s_u32SatelliteMapOption, 0u);
  EXPECT_EQ(chart::s_u8DepthloomUserDataAlpha, 255);
}

// The right pane: its card, its base layer, and the lake-chart data set a pane
// of the chart-plus-chart view opens.
TEST_F(ChartLake, RightPaneAndSplitSides) {
  chart::s_bSlotLeftInserted = chart::s_bSlotRightInserted = TRUE;
  H_DATABASE_bUpdateValueU32(CVEW, CHART_PLUS_CHART_VIEW_PRIORITY, P_NORMAL);
  React("CVAS", SPLIT_LEFT_WINDOW);
  EXPECT_EQ(g_glue.calls.back(), "path 0/0");
  React("CACR", 0);
  React("CVAS", SPLIT_RIGHT_WINDOW);
  EXPECT_EQ(g_glue.calls.back(), "path 0/0");
  React("CACR", 1);
  React("CVAS", SPLIT_RIGHT_WINDOW);
  EXPECT_EQ(g_glue.calls.back(), "path 1/0");
  EXPECT_EQ(chart::s_ActiveSide, SPLIT_RIGHT_WINDOW);

  // With folders the right card's base layer follows the card chosen.
  chart::s_u32DepthloomDevice1TotalFolders = 2;
  React("CACR", 1);
  EXPECT_EQ(U("CARB"), 1u);
}

// A depth-chart layer or split side that opens another data set ends a
// rendering in progress, which must not go on drawing from the data set
// replaced under it.
TEST_F(ChartLake, ReopeningADataSetEndsTheRenderingInProgress) {
  chart::s_bSlotLeftInserted = chart::s_bSlotRightInserted = TRUE;
  H_DATABASE_bUpdateValueU32(CVEW, CHART_PLUS_CHART_VIEW_PRIORITY, P_NORMAL);
  for (const char *id : {"CCAB", "CARB", "CCAO", "CARO", "CVAS"}) {
    chart::s_bAbortDetailedRender = FALSE;
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = FCID(id[0], id[1], id[2], id[3]);
    m.dbValue.u32Val = 2;
    m.bValid = TRUE;
    T_CHART_vHandleNewData(&m, TRUE);
    EXPECT_TRUE(chart::s_bAbortDetailedRender) << id;
  }
}

// The chart-source selector offers what the cards hold, in order; a stored
// source whose card is gone goes back to automatic with a note.
TEST_F(ChartLake, ChartSourceSelector) {
  struct CASE {
    const char *cards[2];  // the cell on each card, null: no card
    bool bathyveil;
    U32 stored;
    std::vector<std::string> labels;
    std::vector<U32> values;
    bool note;
  };
  const CASE cases[] = {
      {{nullptr, nullptr}, false, 4, {"Auto"}, {0}, true},
      {{"A.NV2", nullptr}, false, 2, {"Auto", "Gridum", "Left Chart Card"}, {0, 1, 2}, false},
      {{"A.NV2", "B.NV3"},
       true,
       5,
       {"Auto", "Bathyveil", "Left Chart Card", "Right Chart Card", "Right FishN'Chip Card"},
       {0, 1, 2, 4, 5},
       false},
      {{nullptr, "B.NV2"}, false, 3, {"Auto", "Gridum", "Right Chart Card"}, {0, 1, 4}, true},
  };
  for (const CASE &c : cases) {
    for (int slot = 0; slot < 2; ++slot) {
      Remove(slot);
      std::filesystem::remove_all(Card(slot));
      if (c.cards[slot] != nullptr) {
        Insert(slot);
        WriteCell(slot, c.cards[slot]);
        if (slot == 1 && std::string(c.cards[1]) == "B.NV3") WriteCell(slot, "C.NV2");
      }
    }
    U_CHART_CACHE_vCloseAllChartFiles();
    T_CHART_vFreeAll();
    Scan();
    chart::s_bBathyveil = c.bathyveil ? TRUE : FALSE;
    H_DATABASE_bUpdateValueU32(FCID("SCSL"), c.stored, P_NORMAL);
    g_notes.clear();
    T_CHART_vRegisterChartSelectMenuItem();
    EXPECT_EQ(g_selector.id, FCID("SCSL"));
    EXPECT_EQ(g_selector.labels, c.labels) << c.stored;
    EXPECT_EQ(g_selector.values, c.values) << c.stored;
    EXPECT_EQ(g_notes.size(), c.note ? 1u : 0u) << c.stored;
    if (c.note) {
      EXPECT_EQ(g_notes[0], "Selected Chart Card not found. Switching to Auto Chart Select.");
      EXPECT_EQ(U("SCSL"), 0u);
    }
  }
}

// ---- Contour-following data sets ---------------------------------------------------------------

TEST_F(ChartLake, ContourFollowingDataSetsInTheOrderToTry) {
  // Keys as the recording glue reads them: "<slot>A<folder>"; folders 2 to 5 are recorded depths.
  struct CASE {
    const char *base, *overlay;
    U32 satellite;
    BOOLEAN right;
    int count;
    const char *first, *second;
  } cases[] = {
      {"0A3", "0A4", 1, FALSE, 1, "0A3", "0A4"},  // a recorded-depth base comes alone
      {"0", "0A7", 1, FALSE, 2, "0A7", "0"},      // the satellite overlay first
      {"0", "0A7", 0, FALSE, 1, "0", "0A7"},      // a plain overlay does not count
      {"0A7", "0A8", 0, FALSE, 0, "0A7", "0A8"},  // a folder that is no lake chart: nothing
      {"0A7", "1A2", 0, FALSE, 1, "1A2", "0A7"},  // a recorded-depth overlay first
      {"1", "", 2, TRUE, 2, "", "1"},             // the right pane's satellite option
  };
  for (const CASE &c : cases) {
    chart::s_u32SatelliteMapOption = c.right ? 0 : c.satellite;
    chart::s_u32SatelliteMapOptionR = c.right ? c.satellite : 0;
    char base[8] = {}, overlay[8] = {}, first[8] = {}, second[8] = {};
    std::strncpy(base, c.base, 7);
    std::strncpy(overlay, c.overlay, 7);
    EXPECT_EQ(T_CHART_vPrioritizeFTCPaths(base, overlay, first, second, c.right), c.count) << c.base << " " << c.overlay;
    EXPECT_STREQ(first, c.first) << c.base << " " << c.overlay;
    EXPECT_STREQ(second, c.second) << c.base << " " << c.overlay;
  }
  chart::s_u32SatelliteMapOption = chart::s_u32SatelliteMapOptionR = 0;

  // Without own-depth-chart folders the open data set is the only one.
  std::strcpy(g_glue.path, "1");
  char paths[2][8] = {};
  EXPECT_EQ(T_CHART_nGetFTCPaths(paths), 1);
  EXPECT_STREQ(paths[0], "1");
  // With them, the main pane's layers decide.
  chart::s_u32DepthloomDevice0TotalFolders = 3;
  std::strcpy(chart::sBase_DepthloomPath, "0A2");
  EXPECT_EQ(T_CHART_nGetFTCPaths(paths), 1);
  EXPECT_STREQ(paths[0], "0A2");
  chart::s_u32DepthloomDevice0TotalFolders = 0;
  chart::sBase_DepthloomPath[0] = '\0';
}

TEST_F(ChartLake, ContourFollowingRepointsOnlyToAnotherDataSet) {
  std::strcpy(g_glue.path, "0");
  T_CHART_vSetKorvelPath("0");
  EXPECT_TRUE(g_glue.calls.empty()) << "the data set asked for is already open";
  T_CHART_vSetKorvelPath("1A3");
  EXPECT_EQ(g_glue.calls, std::vector<std::string>{"path 1/3"});

  // The possibility check opens the chosen data set once and keeps its key.
  g_glue.calls.clear();
  char base[8] = "0A7", overlay[8] = "0A4", current[8] = "0";
  EXPECT_FALSE(T_CHART_bUpdateFTCPossibilities(base, overlay, current)) << "the test card has no marker";
  EXPECT_STREQ(current, "0A4");
  EXPECT_FALSE(T_CHART_bUpdateFTCPossibilities(base, overlay, current));
  EXPECT_EQ(g_glue.calls, std::vector<std::string>{"path 0/4"});
  char none[8] = "0A7", plain[8] = "0A8";
  EXPECT_FALSE(T_CHART_bUpdateFTCPossibilities(none, plain, current));
  EXPECT_STREQ(current, "0A4");
}
