// The chart information task driven message by message in its own thread:
// the nearest searches over two port tables of our port-table writer, the
// INFO key's choice between the "Port Info" menu and the information page,
// the port-info menu's actions, and the chart offset wrapping the search
// point. The information pages, the menus, the notes and the cursor are
// recording stand-ins of this file.
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "nav/t_nav_twr.h"
#include "LSVC/l_sema.h"
#include "call_log.h"
#include "CHARTLIB/bp_ports.h"
#include "chart/t_chart_data.h"
#include "chart/t_chart_info.h"
#include "chart_board.h"
#include "harbour.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "nav/t_nav_cursor.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_info.h"
#include "navinfo/t_nav_infobox.h"
#include "neighbour_mailboxes.h"
#include "porttable.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_chart_info_private.h"
#include "texts/text_tables.h"

namespace {

struct CALL {
  CALL(std::string w = "", POINT point = {}, S32 s32A = 0, S32 s32B = 0, const void *pv = nullptr)
      : what(std::move(w)), pt(point), a(s32A), b(s32B), p(pv) {}
  std::string what;
  POINT pt;
  S32 a, b;
  const void *p;
  std::vector<const void *> items;
};
testsupport::CallLog<CALL> s_log;

// What the stand-in information pages find.
struct WORLD {
  bool bPort = false;
  POINT ptPort{};
  bool bPilotBook = false;
  bool bPortPhoto = false;
  bool bPointPhoto = false;
  bool bAisTarget = false;
} s_world;
ais_DeviceInfo s_target;

}  // namespace

// ---- Recording stand-ins ----------------------------------------------------------------------

BOOLEAN T_NAV_INFO_bGetPortAtCursor(const POINT *pptMM, POINT *pptPortMM, S32 *) {
  s_log.Add({"port at", *pptMM});
  if (!s_world.bPort) return FALSE;
  if (pptPortMM != nullptr) *pptPortMM = s_world.ptPort;
  return TRUE;
}
BOOLEAN T_NAV_INFO_bPortHasPilotBookEntry(const POINT *pptPortMM, char *, U32, char *, U32, S32 *) {
  s_log.Add({"pilot book entry", *pptPortMM});
  return s_world.bPilotBook ? TRUE : FALSE;
}
BOOLEAN T_NAV_INFO_bSearchForPhoto(const POINT *pptMM, MAPCONTEXT2 *, FEATURECONTEXT2 *, RESOURCECONTEXT2 *,
                                   BOOLEAN bIsPortPos) {
  s_log.Add({"photo search", *pptMM, bIsPortPos});
  return (bIsPortPos ? s_world.bPortPhoto : s_world.bPointPhoto) ? TRUE : FALSE;
}
void T_NAV_INFO_vSetup(BOOLEAN bPhoto, BOOLEAN bChart) { s_log.Add({"setup", {}, bPhoto, bChart}); }
void T_NAV_INFO_vFill(const POINT *pptMM, const POSITION *) { s_log.Add({"fill", *pptMM}); }
void T_NAV_INFO_vOpenPanoramicPhoto(const POINT *pptMM, const POSITION *, BOOLEAN bIsPortPos) {
  s_log.Add({"open photo", *pptMM, bIsPortPos});
}
void T_NAV_INFO_vOpenPilotBook(const POINT *pptMM, const POSITION *) { s_log.Add({"open pilot book", *pptMM}); }
void T_NAV_INFO_vRedrawGraph(void) { s_log.Add({"redraw graph"}); }
void T_NAV_INFO_vReset(U32 u32Priority) { s_log.Add({"reset", {}, static_cast<S32>(u32Priority)}); }
void T_NAV_vCursorToAisPoint(ais_DeviceInfo *p) { s_log.Add({"cursor to ais", {}, 0, 0, p}); }
BOOLEAN T_NAV_bFindNearbyAisTarget(const POINT *pPosition, FLOAT fMaxDistNM, ais_DeviceInfo **ppAisInfo) {
  s_log.Add({"find ais", *pPosition, static_cast<S32>(fMaxDistNM), L_MUTEX_GetOwnerTaskID(RES_AIS_TARGETS)});
  if (!s_world.bAisTarget) return FALSE;
  *ppAisInfo = &s_target;
  return TRUE;
}
void T_NAV_vSetNavUINote(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *, BOOLEAN) {
  s_log.Add({"note", {}, 0, 0, pMessageText});
}
void T_NAV_vSetNavUIError(const char *(*pMessageText)[NUMBER_OF_LANGUAGES]) {
  s_log.Add({"error", {}, 0, 0, pMessageText});
}
void T_NAV_vMakeCursorActive(void) { s_log.Add({"cursor active"}); }
void T_NAV_vUpdateCursorDistAndBearing(POINT *pptBoatMM, POINT *pptCursorMM) {
  s_log.Add({"cursor distance", *pptCursorMM, pptBoatMM->x, pptBoatMM->y});
}
void U_MENU_ActivateInfoMenu(MENU_TEXT_TABLE pInfoMenuName, const MENU_TEXT_TABLE *pActiveMenus, U8 n) {
  CALL c{"info menu"};
  c.p = pInfoMenuName;
  for (U8 i = 0; i < n; ++i) c.items.push_back(pActiveMenus[i]);
  s_log.Add(c);
}
BOOLEAN U_MENU_bRegisterInfoMenu(MENU_TEXT_TABLE pMenuTitle) {
  CALL c{"register info menu"};
  c.p = pMenuTitle;
  s_log.Add(c);
  return TRUE;
}
BOOLEAN U_MENU_bRegisterInfoActionMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pInfoMenuName,
                                       MENU_PRIORITY menuPriority, M_ACTION_FUNCTION *, BOOLEAN, MENU_USER_LEVEL) {
  CALL c{"register action", {}, static_cast<S32>(menuPriority)};
  c.p = pInfoMenuName;
  c.items = {pMenuName};
  s_log.Add(c);
  return TRUE;
}

namespace {

bool operator==(const POINT &a, const POINT &b) { return a.x == b.x && a.y == b.y; }

class ChartInfo : public ChartBoard {
 protected:
  void SetUp() override {
    ChartBoard::SetUp();
    s_log.Clear();
    s_world = WORLD{};
    H_DATABASE_bUpdateEverythingU32(FCID("TCIN"), M_CHART_INFO, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    Clear();
  }
  static void Clear() {
    for (SEMA s : {SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD}) L_SEMA_SetPending(s);
  }
  void TearDown() override {
    testsupport::Drain(M_CHART_INFO);
    ChartBoard::TearDown();
  }

  // A port table of the sites given (name, offset from the harbour's centre, qualifier).
  struct SITE {
    const char *name;
    int32_t dx, dy;
    uint8_t qualifier;
  };
  static std::vector<uint8_t> CellWithSites(const std::vector<SITE> &sites) {
    chartgen::PortTable ports = chartgen::SamplePortTable();
    ports.sites.clear();
    for (const SITE &s : sites) {
      chartgen::PortSite site;
      site.name = s.name;
      site.x = harbour::CentreX() + s.dx;
      site.y = harbour::CentreY() + s.dy;
      site.qualifier = s.qualifier;
      ports.sites.push_back(site);
    }
    chartgen::Chart c = harbour::Chart();
    c.portDirectory = std::vector<uint32_t>{};
    c.portTables = {chartgen::BuildPortBlock(ports)};
    return chartgen::BuildChart(c);
  }
  // Two cells on the card in slot 0 (the first gets the lower chart id), set up.
  void TwoTables(const std::vector<SITE> &first, const std::vector<SITE> &second) {
    Insert(0);
    Write(ChartFolder(0) + "/A.NV2", CellWithSites(first));
    Write(ChartFolder(0) + "/B.NV2", CellWithSites(second));
    Setup();
  }
  static void Boat(int32_t dx, int32_t dy) {
    H_DATABASE_bUpdateValueS32(FCID("ILAT"), harbour::CentreY() + dy, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("ILON"), harbour::CentreX() + dx, P_NORMAL);
  }
  static POINT Harbour(int32_t dx, int32_t dy) { return POINT{harbour::CentreX() + dx, harbour::CentreY() + dy}; }

  // Runs body in the chart information task's thread, then every message the
  // task sent itself, and reports the clicks signalled.
  struct CLICKS {
    bool good, bad;
  };
  static CLICKS InTask(const std::function<void()> &body) {
    EXPECT_EQ(TEST_s32StartTask(32,
                                [&] {
                                  body();
                                  while (RTXCMSG *p = L_MBOX_Receive(M_CHART_INFO)) {
                                    T_CHART_INFO_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
                                    H_MEMORY_vDumpMail(p);
                                  }
                                }),
              0);
    EXPECT_TRUE(TEST_bWaitTaskEnded(32));
    return CLICKS{testsupport::Signalled(SEMA_KEYCLICK_GOOD), testsupport::Signalled(SEMA_KEYCLICK_BAD)};
  }
  static CLICKS Menu(INFO_MENU_SELECTION e) {
    return InTask([e] {
      MSG_CHART_INFO_MENU m{};
      m.header.Cmd = CMD_ID_CHART_INFO_MENU;
      m.selection = e;
      T_CHART_INFO_vHandleMessage(&m.header);
    });
  }
  static CLICKS PortMenu(PORT_INFO_MENU_SELECTION e) {
    return InTask([e] {
      MSG_PORT_INFO_MENU m{};
      m.header.Cmd = CMD_ID_PORT_INFO_MENU;
      m.selection = e;
      T_CHART_INFO_vHandleMessage(&m.header);
    });
  }
  static std::vector<std::string> Kinds() {
    std::vector<std::string> out;
    for (const CALL &c : s_log.All()) out.push_back(c.what);
    return out;
  }
  static float Float(const char (&id)[5]) {
    float f = NAN;
    H_DATABASE_bFetchFloat(FCID(id), &f, nullptr, nullptr);
    return f;
  }
  static S32 S32Of(const char (&id)[5]) {
    S32 v = 0;
    H_DATABASE_bFetchS32(FCID(id), &v, nullptr, nullptr);
    return v;
  }
};

using chartgen::kQualifierCurrentStation;
using chartgen::kQualifierPort;
using chartgen::kQualifierTideStation;

// The nearest port over both tables: the cursor goes onto it, its degrees
// are written, and the INFO key's decision runs for it (a port without pilot
// book or photo: the information page).
TEST_F(ChartInfo, NearestPortOverTwoTables) {
  TwoTables({{"Far", 4000, 0, kQualifierPort}, {"Tide", 100, 0, kQualifierTideStation}},
            {{"Near", 0, -1500, kQualifierPort}});
  Boat(0, 0);
  H_DATABASE_bUpdateValueFloat(FCID("IHDG"), 45.0f, P_NORMAL);
  const CLICKS clicks = Menu(INFO_MENU_NEAREST_PORT);
  EXPECT_TRUE(clicks.good);
  EXPECT_FALSE(clicks.bad);
  const POINT near = Harbour(0, -1500);
  EXPECT_EQ(S32Of("ICLT"), near.y);
  EXPECT_EQ(S32Of("ICLN"), near.x);
  POSITION deg{};
  nv_MeterToDegr(&near, &deg);
  EXPECT_NEAR(Float("ICTD"), deg.lat, 1e-5);
  EXPECT_NEAR(Float("ICND"), deg.lon, 1e-5);
  EXPECT_FLOAT_EQ(Float("ICHD"), 45.0f);
  EXPECT_EQ(s_log.Count("cursor active"), 1);
  EXPECT_TRUE(s_log.Last("cursor distance").pt == near);
  EXPECT_TRUE(s_log.Last("port at").pt == near);
  EXPECT_TRUE(s_log.Last("fill").pt == near);
  EXPECT_EQ(s_log.Count("note"), 0);
}

// Stations at the same distance in both tables: the one of the lower chart id.
TEST_F(ChartInfo, TieGoesToTheLowerChart) {
  TwoTables({{"West", -2000, 0, kQualifierTideStation}}, {{"East", 2000, 0, kQualifierTideStation}});
  std::map<std::string, SINT> ids;
  for (S32 j = 0; j < static_cast<S32>(CHART_FILE_COUNT); ++j) {
    const BPTABLE *pTable = T_CHART_pBluePagesTable(j);
    char name[256] = "";
    if (pTable != nullptr && U_CHART_CACHE_bGetChartFilename(pTable->ChartId, name)) {
      ids[std::filesystem::path(name).filename().string()] = pTable->ChartId;
    }
  }
  ASSERT_EQ(ids.size(), 2u);
  Boat(0, 0);
  Menu(INFO_MENU_NEAREST_TIDE);
  EXPECT_EQ(S32Of("ICLN"), Harbour(ids["A.NV2"] < ids["B.NV2"] ? -2000 : 2000, 0).x);
}

// The boat right on the station: found, at distance 0.
TEST_F(ChartInfo, BoatOnTheStation) {
  TwoTables({{"Far", 900, 0, kQualifierPort}}, {{"Here", 0, 0, kQualifierPort}});
  Boat(0, 0);
  EXPECT_FALSE(Menu(INFO_MENU_NEAREST_PORT).bad);
  EXPECT_EQ(S32Of("ICLN"), Harbour(0, 0).x);
}

// Tide and current stations: the page is prepared without photo and filled
// for the station; ports and other kinds are not taken.
TEST_F(ChartInfo, NearestTideAndCurrentStations) {
  TwoTables({{"Port", 10, 0, kQualifierPort}, {"Tide", 3000, 0, kQualifierTideStation}},
            {{"Current", 0, 2500, kQualifierCurrentStation}});
  Boat(0, 0);
  Menu(INFO_MENU_NEAREST_TIDE);
  EXPECT_EQ(Kinds().front(), "setup");
  EXPECT_EQ(s_log.Of("setup")[0].a, FALSE);
  EXPECT_TRUE(s_log.Last("fill").pt == Harbour(3000, 0));
  EXPECT_EQ(s_log.Count("port at"), 0);
  s_log.Clear();
  Menu(INFO_MENU_NEAREST_CURRENT);
  EXPECT_TRUE(s_log.Last("fill").pt == Harbour(0, 2500));
}

// Without a station, a fix or AIS: the selection's note (or the fix error)
// and the refused click.
TEST_F(ChartInfo, NothingFoundGivesTheNoteAndTheRefusedClick) {
  TwoTables({{"Port", 10, 0, kQualifierPort}}, {{"Port 2", 20, 0, kQualifierPort}});
  struct CASE {
    INFO_MENU_SELECTION e;
    const void *note;
  } cases[] = {{INFO_MENU_NEAREST_TIDE, &CHART_INFO_No_Tide_Station},
               {INFO_MENU_NEAREST_CURRENT, &CHART_INFO_No_Current_Station},
               {INFO_MENU_NEAREST_VESSEL, &CHART_INFO_No_Target_Vessel}};
  Boat(0, 0);
  H_DATABASE_bUpdateValueBoolean(FCID("SAIS"), FALSE, P_NORMAL);
  for (const CASE &c : cases) {
    s_log.Clear();
    for (SEMA s : {SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD}) L_SEMA_SetPending(s);
    const CLICKS clicks = Menu(c.e);
    EXPECT_TRUE(clicks.good) << c.e;
    EXPECT_TRUE(clicks.bad) << c.e;
    EXPECT_EQ(s_log.Last("note").p, c.note) << c.e;
    EXPECT_EQ(s_log.Last("reset").a, 14) << c.e;
    EXPECT_EQ(s_log.Count("fill"), 0) << c.e;
  }
  // No fix.
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  s_log.Clear();
  for (SEMA s : {SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD}) L_SEMA_SetPending(s);
  const CLICKS clicks = Menu(INFO_MENU_NEAREST_PORT);
  EXPECT_FALSE(clicks.good);
  EXPECT_TRUE(clicks.bad);
  EXPECT_EQ(s_log.Last("error").p, static_cast<const void *>(&NAV_GPS_Fix_Required));
  EXPECT_EQ(s_log.Count("note"), 0);
}

// The nearest AIS target with no distance limit, searched under the AIS
// lock from the boat plus the chart offset; the cursor goes onto it.
TEST_F(ChartInfo, NearestTargetVessel) {
  Boat(0, 0);
  H_DATABASE_bUpdateValueS32(FCID("SCON"), 30, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("SCOT"), 40, P_NORMAL);
  H_DATABASE_bUpdateValueBoolean(FCID("SAIS"), TRUE, P_NORMAL);
  s_world.bAisTarget = true;
  const CLICKS clicks = Menu(INFO_MENU_NEAREST_VESSEL);
  EXPECT_TRUE(clicks.good);
  EXPECT_FALSE(clicks.bad);
  const CALL find = s_log.Last("find ais");
  EXPECT_TRUE(find.pt == Harbour(30, 40));
  EXPECT_EQ(find.a, 0);   // no distance limit
  EXPECT_EQ(find.b, 32);  // under the AIS lock, held by this task
  EXPECT_EQ(s_log.Last("cursor to ais").p, static_cast<const void *>(&s_target));
  EXPECT_EQ(s_log.Count("note"), 0);
  // No target: the note.
  s_world.bAisTarget = false;
  s_log.Clear();
  Clear();
  EXPECT_TRUE(Menu(INFO_MENU_NEAREST_VESSEL).bad);
  EXPECT_EQ(s_log.Last("note").p, static_cast<const void *>(&CHART_INFO_No_Target_Vessel));
}

// No port table at all: the port note.
TEST_F(ChartInfo, NoPortTable) {
  Boat(0, 0);
  const CLICKS clicks = Menu(INFO_MENU_NEAREST_PORT);
  EXPECT_TRUE(clicks.bad);
  EXPECT_EQ(s_log.Last("note").p, static_cast<const void *>(&CHART_INFO_No_Port));
}

// The chart offset moves the search point: the boat plus the offset finds the
// station, and the cursor goes to the station less the offset.
TEST_F(ChartInfo, ChartOffsetMovesTheSearch) {
  TwoTables({{"A", 3000, 0, kQualifierTideStation}}, {{"B", -2000, 0, kQualifierTideStation}});
  Boat(0, 0);
  H_DATABASE_bUpdateValueS32(FCID("SCON"), 2500, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("SCOT"), 100, P_NORMAL);
  Menu(INFO_MENU_NEAREST_TIDE);
  EXPECT_EQ(S32Of("ICLN"), Harbour(500, 0).x);
  EXPECT_EQ(S32Of("ICLT"), Harbour(0, -100).y);
  EXPECT_EQ(s_log.Last("cursor distance").a, Harbour(0, 0).x);
}

// The INFO key's point with the chart offset: x past the east limit wraps to
// the west, y beyond the limit is held (table of cases).
TEST_F(ChartInfo, OffsetWrapsTheInfoKeyPoint) {
  struct CASE {
    POINT cursor, offset, expected;
  } cases[] = {
      {{20030000, 0}, {20000, 0}, {20050000 - 40076600, 0}},
      {{-20030000, 5}, {-20000, 0}, {-20050000 + 40076600, 5}},
      {{100, 15433000}, {0, 1000}, {100, 15433198}},
      {{100, -15433000}, {0, -1000}, {100, -15433198}},
      {{7, 8}, {1, 2}, {8, 10}},
  };
  for (const CASE &c : cases) {
    s_log.Clear();
    H_DATABASE_bUpdateValueS32(FCID("SCON"), c.offset.x, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("SCOT"), c.offset.y, P_NORMAL);
    InTask([&] {
      const POSITION pos{1.0, 2.0};
      T_CHART_INFO_vHandlePortInfoMenu(&c.cursor, &pos);
    });
    EXPECT_TRUE(s_log.Of("port at").at(0).pt == c.expected) << c.expected.x << "," << c.expected.y;
    // Neither port nor photo: the page for the cursor as given.
    EXPECT_TRUE(s_log.Last("fill").pt == c.cursor);
  }
  // Only one offset item: no offset at all.
  H_DATABASE_vDeleteEntry(FCID("SCOT"));
  s_log.Clear();
  InTask([] {
    const POINT pt{7, 8};
    const POSITION pos{1.0, 2.0};
    T_CHART_INFO_vHandlePortInfoMenu(&pt, &pos);
  });
  EXPECT_TRUE(s_log.Of("port at").at(0).pt == (POINT{7, 8}));
}

// The INFO key: a port with a pilot book or a photo opens "Port Info" with
// its entries; a port with neither, or a point with nothing, the page; a
// point with a photo the photo page.
TEST_F(ChartInfo, InfoKeyChoosesMenuOrPage) {
  const POINT cursor{1000, 2000}, port{1010, 1990};
  struct CASE {
    bool bPort, bPilot, bPortPhoto, bPointPhoto;
    std::vector<const void *> items;  // empty: no menu
    S32 setupPhoto;                   // -1: no page
    const char *request;
  } cases[] = {
      {true,
       true,
       true,
       false,
       {&CHART_INFO_Port_Information, &CHART_INFO_Pilot_Book, &CHART_INFO_Panoramic_Photo},
       -1,
       nullptr},
      {true, false, true, false, {&CHART_INFO_Port_Information, &CHART_INFO_Panoramic_Photo}, -1, nullptr},
      {true, true, false, false, {&CHART_INFO_Port_Information, &CHART_INFO_Pilot_Book}, -1, nullptr},
      {true, false, false, true, {}, FALSE, "fill"},
      {false, false, false, true, {}, TRUE, "open photo"},
      {false, false, false, false, {}, FALSE, "fill"},
  };
  for (const CASE &c : cases) {
    s_log.Clear();
    s_world = WORLD{c.bPort, port, c.bPilot, c.bPortPhoto, c.bPointPhoto};
    InTask([&] {
      const POSITION pos{1.0, 2.0};
      T_CHART_INFO_vHandlePortInfoMenu(&cursor, &pos);
    });
    const int row = static_cast<int>(&c - cases);
    if (!c.items.empty()) {
      const CALL menu = s_log.Last("info menu");
      EXPECT_EQ(menu.p, static_cast<const void *>(&CHART_INFO_Port_Info)) << row;
      EXPECT_EQ(menu.items, c.items) << row;
      EXPECT_TRUE(s_log.Last("pilot book entry").pt == port) << row;
      EXPECT_EQ(s_log.Count("setup"), 0) << row;
      continue;
    }
    EXPECT_EQ(s_log.Count("info menu"), 0) << row;
    ASSERT_EQ(s_log.Count("setup"), 1) << row;
    EXPECT_EQ(s_log.Last("setup").a, c.setupPhoto) << row;
    ASSERT_EQ(s_log.Count(c.request), 1) << row;
    EXPECT_TRUE(s_log.Last(c.request).pt == cursor) << row;
  }
}

// The "Port Info" actions work on the cursor: the page for the cursor, the
// pilot book and the photo of the port there; nothing without a cursor.
TEST_F(ChartInfo, PortInfoActions) {
  const POINT port{1010, 1990};
  s_world = WORLD{true, port, true, true, false};
  H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), 2000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), 1000, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateValueFloat(FCID("ICTD"), 0.5f, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("ICND"), 0.25f, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("SCON"), 10, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("SCOT"), 20, P_NORMAL);

  EXPECT_TRUE(PortMenu(PORT_INFO_MENU_INFO).good);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"setup", "fill"}));
  EXPECT_TRUE(s_log.Last("fill").pt == (POINT{1000, 2000}));

  s_log.Clear();
  PortMenu(PORT_INFO_MENU_PILOT_BOOK);
  EXPECT_TRUE(s_log.Last("port at").pt == (POINT{1010, 2020}));
  EXPECT_TRUE(s_log.Last("open pilot book").pt == port);

  s_log.Clear();
  PortMenu(PORT_INFO_MENU_PANORAMIC_PHOTO);
  EXPECT_EQ(s_log.Last("setup").a, TRUE);
  EXPECT_TRUE(s_log.Last("open photo").pt == port);
  EXPECT_EQ(s_log.Last("open photo").a, TRUE);

  H_DATABASE_vDeleteEntry(FCID("ICLN"));
  s_log.Clear();
  for (SEMA s : {SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD}) L_SEMA_SetPending(s);
  EXPECT_FALSE(PortMenu(PORT_INFO_MENU_PILOT_BOOK).good);
  EXPECT_TRUE(s_log.All().empty());
}

// Run system registers "Chart Info" with three actions and "Port Info" with
// its three; the vessel action joins "Chart Info" on its own call.
TEST_F(ChartInfo, RunSystemRegistersTheMenus) {
  InTask([] {
    GENERIC_MESSAGE m{};
    m.Cmd = CMD_ID_RUN_SYSTEM;
    T_CHART_INFO_vHandleMessage(&m);
    T_CHART_INFO_vAddNearestTargetVessel();
  });
  const auto menus = s_log.Of("register info menu");
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0].p, static_cast<const void *>(&NAV_Chart_Info));
  EXPECT_EQ(menus[1].p, static_cast<const void *>(&CHART_INFO_Port_Info));
  std::vector<S32> priorities;
  for (const CALL &c : s_log.Of("register action")) priorities.push_back(c.a);
  EXPECT_EQ(priorities, (std::vector<S32>{665, 666, 667, 669, 670, 671, 668}));
  EXPECT_EQ(s_log.Last("register action").p, static_cast<const void *>(&NAV_Chart_Info));
}

}  // namespace
