// The sonar cursor and the view keys: the pixel under the cursor names the
// stored ping it shows (the ring wraps, the zoom and dual-frequency views
// count from their own pane's edge), the depth at its row, the slant range and
// ground point in the side-looking panes; the cursor pad switches the cursor
// on, moves it, clamps it and jumps the dividers; EXIT, a view change or a
// side change end it; the zoom keys step 'SSZL' with their clicks; mailbox 31
// holds the keys its view needs, once each. In the 360 views the cursor pad
// moves and resizes the isolate sector being set or turns the heading offset,
// and INFO and EXIT step the sweep settings. Also the zoom view's band.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "devices/h_ppi_motor.h"
#include "fcid.h"
#include "history/s_tsu.h"
#include "history/t_n_history.h"
#include "history/t_n_history_view.h"
#include "key_message.h"
#include "mbox_id.h"
#include "nav/u_nav.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "sonar/t_n_process.h"
#include "system_state.h"
#include "t_n_history_cursor.h"
#include "t_n_history_imaging.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"

namespace {

struct REG {
  bool on;
  U32 keys;
  BOOLEAN repeat;
  CURSOR_MODE mode;
};

void SetS32(const char *id, S32 v) {
  H_DATABASE_bUpdateEverythingS32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
void SetU32(const char *id, U32 v) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
void SetBool(const char *id, BOOLEAN v) {
  H_DATABASE_bUpdateEverythingBoolean(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_TIMEOUT_NEVER);
}
S32 S32Of(const char *id) {
  S32 v = -99999;
  EXPECT_TRUE(H_DATABASE_bFetchS32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr)) << id;
  return v;
}
U32 U32Of(const char *id) {
  U32 v = 99999;
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr)) << id;
  return v;
}
float FloatOf(const char *id) {
  float v = -9999.0f;
  EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr)) << id;
  return v;
}
bool Has(const char *id) {
  DB_DATA_TYPE v{};
  return H_DATABASE_bFetch(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr) != FALSE;
}

// The clicks played since the last call: 'g' accepted, 'b' refused, 0 none.
char Click() {
  bool good = false, bad = false;
  for (int i = 0; i < 1000 && L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 0) == 0; ++i) good = true;
  for (int i = 0; i < 1000 && L_SEMA_WaitTicks(SEMA_KEYCLICK_BAD, 0) == 0; ++i) bad = true;
  return good && bad ? '2' : good ? 'g' : bad ? 'b' : 0;
}

using testsupport::Key;

constexpr RESOURCE kAccLock[4] = {RES_ACC_83, RES_ACC_200, RES_ACC_455_L, RES_ACC_455_R};

class Cursor : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    g_u32SpeedOfSoundInWater = 1500;
    SetU32("TKBD", M_KEYB);
    s_bCursorActive = FALSE;
    s_bCursorKeysRegistered = s_bZoomKeysRegistered = s_bFvZoomKeysRegistered = s_bPVZoomKeysRegistered = FALSE;
    s_bInfoKeyRegistered = FALSE;
    s_fPixelsPerMM = 0.0f;
    s_PPIDisplayDescriptor.s32CursorOffset = POINT{0, 0};
    s_u32SystemState = 3;
    s_bMSSDeployed = FALSE;
    db_u32SideBeamView = SIDE_BEAM_BOTH;
    s_u32UnZoomedWidth = 320;
    s_beamSelect = 1;
    SonarViewInfo.unitsDepth = U_METRES;
    SonarViewInfo.bBottomLockZoom = FALSE;
    SonarViewInfo.u32ZoomLevel = 0;
    S_TSU_vInitialiseHistories();
    for (BEAM b = 0; b < 4; ++b) T_N_PROCESS_pGetAccumulator(b)->Resource = kAccLock[b];
    // Column c of every store: its bottom at c metres, taken at (c × 10, 1000) m, heading north.
    for (FULL_SCREEN_TSU &S : TSUStore) {
      S.u32NextFreeColumn = 5;
      for (U32 c = 0; c < TSU_COLUMNS; ++c) {
        TSU_STORE_COLUMN &col = S.aTsuStore[c];
        col.fDepthMetres = static_cast<float>(c);
        col.Location = SONAR_PING_LOCATION{TRUE, static_cast<S32>(c * 10), 1000};
        col.HeadingSource = HEADING_SOURCE_GPS;
        col.fHeadingTrueDegrees = 0.0f;
      }
    }
    Registrations();
    Click();
  }
  static void View(S32 v, SPLIT_WINDOW_TYPE side = SPLIT_FULL_WINDOW) {
    SetS32("CVEW", v);
    SetS32("CVAS", side);
    CurrentView = static_cast<LAYER_ID>(v);
    vSetupSonarWindows();
    SONAR_WINDOW &w = SonarViewInfo.Window[0];
    w.fUpperDisplayedMetres = 0.0f;
    w.fLowerDisplayedMetres = 30.0f;
  }
  // What reached the keyboard task since the last call.
  static std::vector<REG> Registrations() {
    std::vector<REG> out;
    while (RTXCMSG *m = L_MBOX_Receive(M_KEYB)) {
      const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(m);
      if (g->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
        const auto *r = reinterpret_cast<const MSG_REGISTER_FOR_KEYS *>(m);
        EXPECT_EQ(r->mailbox, M_HISTORY);
        EXPECT_EQ(r->usage, REGISTER_VIEW);
        EXPECT_EQ(r->state, KEY_DOWN);
        out.push_back({true, r->keys, r->repeat, r->cursor_mode});
      } else if (g->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
        out.push_back({false, reinterpret_cast<const MSG_UNREGISTER_FOR_KEYS *>(m)->keys, FALSE, NOT_CURSOR_KEY});
      }
      H_MEMORY_vDumpMail(m);
    }
    return out;
  }
  static void Press(U32 key, CURSOR_POSITION c = CURSOR_UP, U32 count = 1) {
    MSG_KEY_CHANGE k = Key(key, c, count);
    vHandleKeys(&k);
  }
  static void NewData(const char *id, S32 v) {
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = FCID(id[0], id[1], id[2], id[3]);
    m.dbValue.s32Val = v;
    m.bValid = TRUE;
    SetS32(id, v);
    t_n_history::vHandleNewData(&m);
  }
};

TEST_F(Cursor, ThePixelNamesThePingItShowsAndTheRingWraps) {
  View(49);
  CursorWindow = WINDOW_LOCATION{160, 479, 700, 0};
  const POINT right{700, 240}, older{690, 479};
  vUpdateSonarCursorPosition(&right, FALSE);
  EXPECT_EQ(S32Of("ICPX"), 700);
  EXPECT_EQ(S32Of("ICPY"), 240);
  EXPECT_FLOAT_EQ(FloatOf("ICDP"), 4.0f) << "the write position 5: the newest ping is 4";
  EXPECT_EQ(S32Of("ICLN"), 40);
  EXPECT_EQ(S32Of("ICLT"), 1000);
  EXPECT_TRUE(U32Of("ICLV"));
  EXPECT_NEAR(FloatOf("ICCD"), 30.0f - 30.0f * 240 / 479, 1e-4);
  vUpdateSonarCursorPosition(&older, FALSE);
  EXPECT_FLOAT_EQ(FloatOf("ICDP"), 814.0f) << "ten pixels left of the newest";
  EXPECT_FLOAT_EQ(FloatOf("ICCD"), 0.0f) << "the top row shows the upper range";
  EXPECT_TRUE(Has("ICTD"));
  EXPECT_TRUE(Has("ICND"));
}

TEST_F(Cursor, TheZoomAndDualFrequencyViewsCountFromTheirOwnPanesEdge) {
  View(50);
  CursorWindow = WINDOW_LOCATION{0, 479, 799, 0};
  struct {
    S32 view, x;
    float ping;
  } cases[] = {
      {50, 476, 4.0f},  // 796 - W: the zoom pane's newest column
      {50, 466, 814.0f}, {50, 477, static_cast<float>(5 + 477 - 799 - 1 + 820)},  // 797 - W: the unzoomed pane
      {51, 477, 4.0f},   {51, 478, static_cast<float>(5 + 478 - 799 - 1 + 820)},
  };
  for (const auto &c : cases) {
    View(c.view);
    CursorWindow = WINDOW_LOCATION{0, 479, 799, 0};
    const POINT at{c.x, 100};
    vUpdateSonarCursorPosition(&at, FALSE);
    EXPECT_FLOAT_EQ(FloatOf("ICDP"), c.ping) << c.view << " " << c.x;
  }
  // The zoom pane with the bottom lock: from fUpper above the bottom at the
  // top to fLower below it at the bottom.
  View(50);
  CursorWindow = WINDOW_LOCATION{0, 479, 799, 0};
  SonarViewInfo.bBottomLockZoom = TRUE;
  SonarViewInfo.Window[1].fUpperDisplayedMetres = 10.0f;
  SonarViewInfo.Window[1].fLowerDisplayedMetres = 2.0f;
  for (S32 y : {479, 0}) {
    const POINT at{300, y};
    vUpdateSonarCursorPosition(&at, FALSE);
    EXPECT_FLOAT_EQ(FloatOf("ICCD"), y == 479 ? 10.0f : -2.0f);
  }
  // Without the lock the zoom pane shows its band.
  SonarViewInfo.bBottomLockZoom = FALSE;
  SonarViewInfo.Window[1].fUpperDisplayedMetres = 10.0f;
  SonarViewInfo.Window[1].fLowerDisplayedMetres = 25.0f;
  const POINT bottom{300, 0};
  vUpdateSonarCursorPosition(&bottom, FALSE);
  EXPECT_FLOAT_EQ(FloatOf("ICCD"), 25.0f);
}

TEST_F(Cursor, TheSideLookingPanePublishesSlantRangeAndTheGroundPoint) {
  View(47);
  CursorWindow = WINDOW_LOCATION{0, 479, 640, 0};
  SonarViewInfo.Window[1].fUpperDisplayedMetres = 0.0f;
  SonarViewInfo.Window[1].fLowerDisplayedMetres = 40.0f;
  TSU_STORE_COLUMN &newest = TSUStore[1].aTsuStore[4];
  newest.fDepthMetres = 12.0f;
  newest.Location = SONAR_PING_LOCATION{TRUE, 50000, 1000000};
  // Both sides (and a damaged side setting, shown as both): the middle pixel is the track.
  for (U32 side : {SIDE_BEAM_BOTH, 0u, 7u}) {
    db_u32SideBeamView = side;
    const POINT middle{320, 479};
    vUpdateSonarCursorPosition(&middle, TRUE);
    EXPECT_FLOAT_EQ(FloatOf("ICCD"), 0.0f) << side;
    EXPECT_FLOAT_EQ(FloatOf("ICDP"), 12.0f) << "on the track the ping's bottom";
    EXPECT_EQ(S32Of("ICLN"), 50000);
    const POINT starboard{480, 479};
    vUpdateSonarCursorPosition(&starboard, TRUE);
    EXPECT_FLOAT_EQ(FloatOf("ICCD"), 20.0f);
    EXPECT_FLOAT_EQ(FloatOf("ICDP"), 0.0f);
    // 16 m on the ground, east of a boat heading north.
    const S64 o = static_cast<S64>(std::trunc(16.0 / 1024 * U_NAV_u16ScalingMMPerKm(1000000) + 0.5));
    EXPECT_EQ(S32Of("ICLN"), 50000 + o);
    EXPECT_EQ(S32Of("ICLT"), 1000000);
  }
  // Heading east: starboard is south.
  newest.fHeadingTrueDegrees = 90.0f;
  db_u32SideBeamView = SIDE_BEAM_RIGHT;
  const POINT right{320, 479};  // track at L: 20 m out
  vUpdateSonarCursorPosition(&right, TRUE);
  EXPECT_FLOAT_EQ(FloatOf("ICCD"), 20.0f);
  EXPECT_EQ(S32Of("ICLN"), 50000);
  EXPECT_LT(S32Of("ICLT"), 1000000);
  // Port side: negative slant range, the point west of a northbound boat.
  newest.fHeadingTrueDegrees = 0.0f;
  db_u32SideBeamView = SIDE_BEAM_LEFT;
  const POINT port{320, 479};
  vUpdateSonarCursorPosition(&port, TRUE);
  EXPECT_FLOAT_EQ(FloatOf("ICCD"), 20.0f);
  EXPECT_LT(S32Of("ICLN"), 50000);
  // A bottom deeper than the slant range: the ping's own position.
  newest.fDepthMetres = 30.0f;
  vUpdateSonarCursorPosition(&port, TRUE);
  EXPECT_EQ(S32Of("ICLN"), 50000);
  // A ping without heading publishes its pixel only.
  newest.HeadingSource = HEADING_SOURCE_NO_DATA;
  SetS32("ICLN", 1);
  const POINT other{100, 479};
  vUpdateSonarCursorPosition(&other, TRUE);
  EXPECT_EQ(S32Of("ICPX"), 100);
  EXPECT_EQ(S32Of("ICLN"), 1);
}

TEST_F(Cursor, ItsPanes) {
  struct {
    S32 view;
    SPLIT_WINDOW_TYPE side;
    bool mine;
  } cases[] = {{39, SPLIT_FULL_WINDOW, true},  {50, SPLIT_FULL_WINDOW, true},   {51, SPLIT_RIGHT_WINDOW, true},
               {33, SPLIT_LEFT_WINDOW, true},  {33, SPLIT_RIGHT_WINDOW, false}, {52, SPLIT_RIGHT_WINDOW, true},
               {52, SPLIT_FULL_WINDOW, false}, {58, SPLIT_RIGHT_WINDOW, true},  {58, SPLIT_LEFT_WINDOW, false},
               {47, SPLIT_FULL_WINDOW, true},  {0, SPLIT_FULL_WINDOW, false},   {53, SPLIT_FULL_WINDOW, false}};
  for (const auto &c : cases)
    EXPECT_EQ(T_N_HISTORY_bIsMyCursorView(static_cast<LAYER_ID>(c.view), c.side) != FALSE, c.mine)
        << c.view << " " << c.side;
  SetU32("YST3", 3);
  EXPECT_FALSE(T_N_HISTORY_bIsMyCursorView(static_cast<LAYER_ID>(47), SPLIT_FULL_WINDOW));
  View(38, SPLIT_LEFT_WINDOW);
  EXPECT_TRUE(T_N_HISTORY_bIsMyCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT));
  EXPECT_TRUE(T_N_HISTORY_bInFlankvueView());
  View(40, SPLIT_LEFT_WINDOW);
  EXPECT_FALSE(T_N_HISTORY_bInFlankvueView());
}

TEST_F(Cursor, TheCursorPadSwitchesItOnMovesItAndJumpsTheDivider) {
  View(50);
  CursorWindow = WINDOW_LOCATION{0, 479, 799, 0};
  Press(KEY_BIT_CURSOR, CURSOR_NORTH, 1);
  EXPECT_TRUE(s_bCursorActive);
  EXPECT_TRUE(U32Of("ICAC"));
  EXPECT_EQ(s_CurrentCursorPosition.x, 480) << "clear of the data boxes, and off the divider at 479";
  EXPECT_EQ(s_CurrentCursorPosition.y, 239);
  EXPECT_EQ(U32Of("IFVZ"), 0u);
  EXPECT_EQ(U32Of("IPVZ"), 0u);
  EXPECT_EQ(Click(), 'g');
  std::vector<REG> r = Registrations();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].on);
  EXPECT_EQ(r[0].keys, KEY_BIT_EXIT);
  EXPECT_EQ(r[0].mode, CURSOR_8);
  // W = 320: the divider is x 477-479.
  struct {
    S32 x;
    CURSOR_POSITION c;
    U32 count;
    S32 to;
  } moves[] = {{475, CURSOR_EAST, 3, 480},
               {482, CURSOR_WEST, 3, 476},
               {470, CURSOR_NORTH_EAST, 5, 475},
               {790, CURSOR_EAST, 50, 799},
               {5, CURSOR_SOUTH_WEST, 500, 0}};
  for (const auto &m : moves) {
    s_CurrentCursorPosition = POINT{m.x, 240};
    Press(KEY_BIT_CURSOR, m.c, m.count);
    EXPECT_EQ(s_CurrentCursorPosition.x, m.to) << m.x << " by " << m.count;
    EXPECT_EQ(S32Of("ICPX"), m.to);
  }
  EXPECT_EQ(s_CurrentCursorPosition.y, 40) << "a step is at most 200 pixels";
  EXPECT_EQ(Click(), 0) << "only the first message of a press clicks";
  s_CurrentCursorPosition = POINT{100, 470};
  Press(KEY_BIT_CURSOR, CURSOR_NORTH, 1);
  EXPECT_EQ(s_CurrentCursorPosition.y, 471);
  Press(KEY_BIT_CURSOR, CURSOR_NORTH, 20);
  EXPECT_EQ(s_CurrentCursorPosition.y, 479) << "clamped to its pane";
  // The dual-frequency view's divider is x 478-480.
  View(51);
  s_CurrentCursorPosition = POINT{476, 240};
  Press(KEY_BIT_CURSOR, CURSOR_EAST, 2);
  EXPECT_EQ(s_CurrentCursorPosition.x, 481);
  Press(KEY_BIT_CURSOR, CURSOR_WEST, 2);
  EXPECT_EQ(s_CurrentCursorPosition.x, 477);
}

// The view task may show a sonar pane a moment before this task has set up
// its windows (VIEW, then a cursor key right after): the pane has no column
// store yet. The cursor then places nothing, and the unit keeps running.
TEST_F(Cursor, APaneWithoutAColumnStoreTakesTheCursorKeysWithoutEffect) {
  struct {
    S32 view;
    SPLIT_WINDOW_TYPE side;
    bool bVertical;
  } const cases[] = {{49, SPLIT_FULL_WINDOW, false}, {50, SPLIT_FULL_WINDOW, false}, {47, SPLIT_FULL_WINDOW, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.view);
    H_DATABASE_vDeleteEntry(FCID("ICPX"));
    s_bCursorActive = FALSE;
    // The windows as a view without sonar leaves them: no beam in window 0.
    View(1);
    ASSERT_EQ(SonarViewInfo.Window[0].Beam, BEAM_NONE);
    if (c.bVertical) {
      // The side-looking cursor reads the down beams' stores: none there yet.
      s_sBeamInfo[0].pTSUStore = s_sBeamInfo[1].pTSUStore = nullptr;
    }
    // The view task shows the sonar pane already.
    SetS32("CVEW", c.view);
    SetS32("CVAS", c.side);
    CursorWindow = WINDOW_LOCATION{160, 479, 799, 0};
    Press(KEY_BIT_CURSOR, CURSOR_NORTH, 1);
    Press(KEY_BIT_CURSOR, CURSOR_SOUTH, 3);
    EXPECT_FALSE(Has("ICPX")) << "no ping under the cursor to publish";
    S_TSU_vInitialiseHistories();
    Press(KEY_BIT_EXIT);
    Registrations();
    Click();
  }
}

TEST_F(Cursor, ThePictureStandsStillWhileTheCursorIsOn) {
  View(49);
  CursorWindow = WINDOW_LOCATION{160, 479, 799, 0};
  Press(KEY_BIT_CURSOR, CURSOR_EAST, 1);
  const U32 before = TSUStore[1].u32NextFreeColumn;
  T_N_HISTORY_vAddColumns(3, 1, 1);
  EXPECT_EQ(TSUStore[1].u32NextFreeColumn, before);
  Press(KEY_BIT_EXIT);
  EXPECT_FALSE(s_bCursorActive);
}

TEST_F(Cursor, ExitAViewChangeOrASideChangeEndIt) {
  View(50);
  CursorWindow = WINDOW_LOCATION{0, 479, 799, 0};
  for (int how = 0; how < 3; ++how) {
    Press(KEY_BIT_CURSOR, CURSOR_EAST, 1);
    ASSERT_TRUE(s_bCursorActive);
    Registrations();
    Click();
    if (how == 0) {
      Press(KEY_BIT_EXIT);
      EXPECT_EQ(Click(), 'g');
    } else if (how == 1) {
      NewData("CVAS", SPLIT_FULL_WINDOW);
    } else {
      L_MUTEX_HOLD hold(RES_S_INFO);
      NewData("CVEW", 49);
    }
    EXPECT_FALSE(s_bCursorActive) << how;
    EXPECT_FALSE(U32Of("ICAC"));
    bool exitReleased = false;
    for (const REG &g : Registrations()) exitReleased = exitReleased || (!g.on && g.keys == KEY_BIT_EXIT);
    EXPECT_TRUE(exitReleased) << how;
    View(50);
  }
  // An open enhance dialog takes EXIT first: it closes, the cursor stays on.
  Press(KEY_BIT_CURSOR, CURSOR_EAST, 1);
  Registrations();
  Click();
  T_N_HISTORY_vCreateFvEnhanceDialog();
  ASSERT_TRUE(T_N_HISTORY_bEnhanceDialogActive());
  // The dialog's own key registrations, made as a dialog's, are not the view's.
  while (RTXCMSG *m = L_MBOX_Receive(M_KEYB)) H_MEMORY_vDumpMail(m);
  Press(KEY_BIT_EXIT);
  EXPECT_FALSE(T_N_HISTORY_bEnhanceDialogActive());
  EXPECT_TRUE(s_bCursorActive);
  EXPECT_EQ(Click(), 'g');
  Press(KEY_BIT_EXIT);
  EXPECT_FALSE(s_bCursorActive);
  Registrations();
  // Off twice: the second does nothing.
  vMakeCursorInactive();
  EXPECT_TRUE(Registrations().empty());
}

TEST_F(Cursor, TheCursorOnInAnImagingPaneTakesTheZoomKeysUntilItEnds) {
  View(52, SPLIT_RIGHT_WINDOW);
  CursorWindow = WINDOW_LOCATION{400, 479, 799, 0};
  Press(KEY_BIT_CURSOR, CURSOR_EAST, 1);
  std::vector<REG> r = Registrations();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].keys, KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT);
  EXPECT_FALSE(r[1].repeat);
  // The side-looking zoom window's item steps 0-3.
  Click();
  const struct {
    U32 level;
    char click;
  } steps[] = {{1, 'g'}, {2, 'g'}, {3, 'g'}, {3, 'b'}};
  for (const auto &s : steps) {
    Press(KEY_BIT_ZOOM_IN);
    EXPECT_EQ(U32Of("IFVZ"), s.level);
    EXPECT_EQ(Click(), s.click);
  }
  Press(KEY_BIT_EXIT);
  r = Registrations();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].keys, KEY_BIT_EXIT);
  EXPECT_EQ(r[1].keys, KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT);
  EXPECT_FALSE(r[1].on);
}

TEST_F(Cursor, TheZoomKeysStepTheZoomLevelWithTheirClicks) {
  View(50);
  SetU32("SSZL", 0);
  struct {
    U32 key;
    U32 level;
    char click;
  } steps[] = {{KEY_BIT_ZOOM_IN, 1, 'g'},  {KEY_BIT_ZOOM_IN, 2, 'g'},  {KEY_BIT_ZOOM_IN, 3, 'g'},
               {KEY_BIT_ZOOM_IN, 3, 'b'},  {KEY_BIT_ZOOM_OUT, 2, 'g'}, {KEY_BIT_ZOOM_OUT, 1, 'g'},
               {KEY_BIT_ZOOM_OUT, 0, 'g'}, {KEY_BIT_ZOOM_OUT, 0, 'b'}};
  for (const auto &s : steps) {
    Press(s.key);
    EXPECT_EQ(U32Of("SSZL"), s.level);
    EXPECT_EQ(Click(), s.click);
  }
  // With the bottom lock the zoom keys are refused.
  SonarViewInfo.bBottomLockZoom = TRUE;
  Press(KEY_BIT_ZOOM_IN);
  EXPECT_EQ(U32Of("SSZL"), 0u);
  EXPECT_EQ(Click(), 'b');
  // An unreadable level: no effect, no click.
  SonarViewInfo.bBottomLockZoom = FALSE;
  H_DATABASE_vDeleteEntry(FCID("SSZL"));
  Press(KEY_BIT_ZOOM_IN);
  EXPECT_EQ(Click(), 0);
  EXPECT_FALSE(Has("SSZL"));
}

TEST_F(Cursor, TheViewsKeysAreHeldOnceEach) {
  SetS32("CVAS", SPLIT_FULL_WINDOW);
  SetS32("CVEW", 50);
  vCheckKeyRegistration(static_cast<LAYER_ID>(50), UNKNOWN_SPLIT);
  std::vector<REG> r = Registrations();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].keys, KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT);
  EXPECT_EQ(r[0].mode, NOT_CURSOR_KEY);
  EXPECT_EQ(r[1].keys, KEY_BIT_CURSOR);
  EXPECT_TRUE(r[1].repeat);
  EXPECT_EQ(r[1].mode, CURSOR_8);
  vCheckKeyRegistration(UNKNOWN_VIEW, SPLIT_FULL_WINDOW);
  EXPECT_TRUE(Registrations().empty()) << "nothing twice";
  SetS32("CVEW", 49);
  vCheckKeyRegistration(static_cast<LAYER_ID>(49), UNKNOWN_SPLIT);
  r = Registrations();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_FALSE(r[0].on);
  EXPECT_EQ(r[0].keys, KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT);
  // The 360 view: zoom and INFO, once however often the view is checked.
  SetS32("CVEW", 56);
  vCheckKeyRegistration(static_cast<LAYER_ID>(56), UNKNOWN_SPLIT);
  vCheckKeyRegistration(UNKNOWN_VIEW, SPLIT_FULL_WINDOW);
  r = Registrations();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].keys, KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT);
  EXPECT_EQ(r[1].keys, KEY_BIT_INFO);
  // A chart view: everything back.
  SetS32("CVEW", 0);
  vCheckKeyRegistration(static_cast<LAYER_ID>(0), UNKNOWN_SPLIT);
  r = Registrations();
  ASSERT_EQ(r.size(), 3u);
  for (const REG &g : r) EXPECT_FALSE(g.on);
  // Without the keyboard task nothing is held, and the next check asks again.
  H_DATABASE_vDeleteEntry(FCID("TKBD"));
  SetS32("CVEW", 49);
  vCheckKeyRegistration(UNKNOWN_VIEW, UNKNOWN_SPLIT);
  SetU32("TKBD", M_KEYB);
  vCheckKeyRegistration(UNKNOWN_VIEW, UNKNOWN_SPLIT);
  r = Registrations();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].keys, KEY_BIT_CURSOR);
  SetS32("CVEW", 0);
  vCheckKeyRegistration(UNKNOWN_VIEW, UNKNOWN_SPLIT);
  Registrations();
  // The side-looking view with transducer 3 held: no cursor pad.
  SetU32("YST3", 3);
  SetS32("CVEW", 47);
  vCheckKeyRegistration(static_cast<LAYER_ID>(47), UNKNOWN_SPLIT);
  EXPECT_TRUE(Registrations().empty());
}

TEST_F(Cursor, TheThreeSixtyCursorReadsBearingAndDistanceAndNeedsAScaleForItsPosition) {
  View(56);
  s_bMSSDeployed = TRUE;
  s_PPIDisplayDescriptor = PPI_DISPLAY_DESCRIPTOR{400, 240, 400, 240, 10, 200, 211, {0, 0}, {0, 0}, 0, FALSE, nullptr};
  SonarViewInfo.Window[4].fLowerDisplayedMetres = 100.0f;
  SetBool("SNIM", TRUE);
  SetS32("ILAT", 1000000);
  SetS32("ILON", 2000000);
  SetU32("PPIZ", 0);
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDC"), 0.0f, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  s_fPixelsPerMM = 0.0f;
  Press(KEY_BIT_CURSOR, CURSOR_NORTH, 1);
  EXPECT_TRUE(s_bCursorActive);
  EXPECT_EQ(S32Of("ICPX"), 400);
  EXPECT_EQ(S32Of("ICPY"), 240);
  EXPECT_EQ(Click(), 'g');
  EXPECT_FALSE(Has("ICLV")) << "no picture scale yet: no position";
  struct {
    CURSOR_POSITION c;
    float bearing;
  } ways[] = {{CURSOR_NORTH, 0.0f},
              {CURSOR_EAST, 90.0f},
              {CURSOR_SOUTH, 180.0f},
              {CURSOR_WEST, 270.0f},
              {CURSOR_NORTH_WEST, 315.0f}};
  for (const auto &w : ways) {
    // From the centre five steps of 5: 25 px out, beyond twice the centre radius.
    Press(KEY_BIT_EXIT);
    Press(KEY_BIT_CURSOR, CURSOR_UP, 1);
    for (int i = 0; i < 5; ++i) Press(KEY_BIT_CURSOR, w.c, 5);
    EXPECT_FLOAT_EQ(FloatOf("ICMB"), w.bearing) << w.c;
  }
  // Within twice the centre radius: 0 and 0; beyond it the depth of the ring's part.
  Press(KEY_BIT_EXIT);
  Press(KEY_BIT_CURSOR, CURSOR_UP, 1);
  for (int i = 0; i < 4; ++i) Press(KEY_BIT_CURSOR, CURSOR_EAST, 5);
  EXPECT_FLOAT_EQ(FloatOf("ICMB"), 0.0f);
  EXPECT_FLOAT_EQ(FloatOf("ICMD"), 0.0f);
  Press(KEY_BIT_CURSOR, CURSOR_EAST, 5);
  EXPECT_NEAR(FloatOf("ICMD"), (25 - 10) * 100.0f / 200, 1e-4);
  EXPECT_FALSE(Has("ICLV"));
  // With a scale: 2 px a metre, the cursor 25 px east of the boat heading north.
  s_fPixelsPerMM = 2.0f;
  Press(KEY_BIT_CURSOR, CURSOR_EAST, 0);
  EXPECT_TRUE(U32Of("ICLV"));
  EXPECT_EQ(S32Of("ICLN"), 2000000 - static_cast<S32>(std::trunc(-25 / 2.0 + 0.5)));
  EXPECT_EQ(S32Of("ICLT"), 1000000);
  // Pushed beyond the rim: on the circle of radius 210, refused.
  Click();
  for (int i = 0; i < 50; ++i) Press(KEY_BIT_CURSOR, CURSOR_EAST, 5);
  EXPECT_EQ(s_PPIDisplayDescriptor.s32CursorOffset.x, -210);
  EXPECT_EQ(Click(), 'b');
  // Not deployed: refused.
  Press(KEY_BIT_EXIT);
  s_bMSSDeployed = FALSE;
  Click();
  Press(KEY_BIT_CURSOR, CURSOR_EAST, 1);
  EXPECT_FALSE(s_bCursorActive);
  EXPECT_EQ(Click(), 'b');
}

// ---- The 360 sweep settings' keys -------------------------------------------------------------

// A deployed head over the 360 view, full sweep, no heading offset.
void SweepReady() {
  for (const char *id : {"MHLE", "YSPL", "YASS", "PPIZ", "SSPO"}) SetU32(id, 0);
  for (const char *id : {"YQSS", "YQSR", "YQSO", "YISS", "YISR", "YISO", "YMHL", "SMHL"}) SetS32(id, 0);
  s_MSSObject.SweepStatus = FULL_SWEEP;
  s_MSSObject.bIsLastSweepFull = 1;
  s_MSSObject.s32SweepStart = s_MSSObject.s32SweepRange = -1;
  s_MSSObject.s32SweepStartSaved = -1;
  s_MSSObject.s32SweepRangeSaved = 0;
  s_u32SweepingSetting = SWEEP_SETTING_OFF;
  s_u32360HeadingOffsetEnabled = 0;
  s_s32HeadingOffsetDegrees = 0;
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  s_bMSSRetracting = FALSE;
  s_bMSSDataLocked = FALSE;
  s_PPIDisplayDescriptor = PPI_DISPLAY_DESCRIPTOR{400, 240, 400, 240, 10, 200, 211, {0, 0}, {0, 0}, 0, FALSE, nullptr};
}

TEST_F(Cursor, TheCursorPadMovesAndResizesTheIsolateSectorBeingSet) {
  View(56);
  SweepReady();
  T_N_HISTORY_vSetIsolateSweepArea();  // the menu action: EXIT and INFO held for the setting
  ASSERT_EQ(s_u32SweepingSetting, static_cast<U32>(ISOLATE_SWEEP_SETTING));
  Click();
  std::vector<REG> r = Registrations();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].keys, KEY_BIT_EXIT);
  EXPECT_EQ(r[1].keys, KEY_BIT_INFO);
  struct {
    S32 start, range;
    CURSOR_POSITION c;
    U32 count;
    S32 toStart, toRange;
  } keys[] = {
      {500, 50, CURSOR_NORTH, 5, 500, 44},         // narrowed to the least, start kept
      {500, 795, CURSOR_SOUTH, 2, 500, 798},       // widened to the most, start kept
      {500, 795, CURSOR_SOUTH, 1, 501, 797},       // about its middle
      {500, 444, CURSOR_NORTH, 3, 497, 438},       //
      {500, 444, CURSOR_EAST, 10, 510, 444},       // turned
      {5, 444, CURSOR_WEST, 10, 1595, 444},        // through step 0
      {1595, 444, CURSOR_NORTH_EAST, 10, 5, 444},  // a diagonal only turns it
      {500, 444, CURSOR_SOUTH_WEST, 10, 490, 444}, {500, 444, CURSOR_EAST, 500, 580, 444},  // a step is at most 80
      {500, 700, CURSOR_SOUTH, 500, 500, 798},
  };
  for (const auto &k : keys) {
    s_MSSObject.s32SweepStart = k.start;
    s_MSSObject.s32SweepRange = k.range;
    Press(KEY_BIT_CURSOR, k.c, k.count);
    EXPECT_EQ(s_MSSObject.s32SweepStart, k.toStart) << k.start << "/" << k.range << " dir " << k.c << " x" << k.count;
    EXPECT_EQ(s_MSSObject.s32SweepRange, k.toRange) << k.start << "/" << k.range << " dir " << k.c << " x" << k.count;
  }
  EXPECT_EQ(Click(), 0) << "the sector moves without a click";
  EXPECT_FALSE(s_bCursorActive) << "the 360 cursor stays off";
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(ISOLATE_SWEEP_SETTING));
  // INFO confirms it: the head is told, the setting's EXIT and INFO are given back once.
  s_MSSObject.s32SweepStart = 700;
  s_MSSObject.s32SweepRange = 300;
  Press(KEY_BIT_INFO);
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(ISOLATE_SWEEP_ON));
  EXPECT_EQ(S32Of("YISS"), 700);
  EXPECT_EQ(S32Of("YISR"), 300);
  EXPECT_EQ(S32Of("YISO"), 1);
  EXPECT_EQ(U32Of("YSPL"), static_cast<U32>(SWEEP_IN_AREA));
  EXPECT_EQ(Click(), 0);
  r = Registrations();
  ASSERT_EQ(r.size(), 2u);
  for (const REG &g : r) EXPECT_FALSE(g.on);
  EXPECT_EQ(r[0].keys | r[1].keys, KEY_BIT_EXIT | KEY_BIT_INFO);
  T_N_HISTORY_vSweepingSettingWord(4);  // the setting word's notification
  EXPECT_TRUE(s_bResumeFullRegistered);
  // Set again and moved, EXIT goes back to the confirmed sector without a click.
  T_N_HISTORY_vSetIsolateSweepArea();
  EXPECT_EQ(s_MSSObject.s32SweepStart, 700);
  Registrations();
  Click();
  Press(KEY_BIT_CURSOR, CURSOR_EAST, 40);
  EXPECT_EQ(s_MSSObject.s32SweepStart, 740);
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(ISOLATE_SWEEP_ON));
  EXPECT_EQ(s_MSSObject.s32SweepStart, 700);
  EXPECT_EQ(s_MSSObject.s32SweepRange, 300);
  EXPECT_EQ(Click(), 0);
  r = Registrations();
  ASSERT_EQ(r.size(), 2u);
  for (const REG &g : r) EXPECT_FALSE(g.on);
  // A second EXIT is the cursor's again; "Resume Full Sweep" takes its item away.
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(Click(), 'g');
  EXPECT_TRUE(Registrations().empty()) << "nothing of the sweep's is given back twice";
  T_N_HISTORY_vResumeFullSweep();
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(SWEEP_SETTING_OFF));
  EXPECT_FALSE(s_bResumeFullRegistered);
  // A first sector left with EXIT: back to the full sweep.
  T_N_HISTORY_vSetIsolateSweepArea();
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(SWEEP_SETTING_OFF));
  EXPECT_EQ(s_MSSObject.s32SweepStart, -1);
}

TEST_F(Cursor, TheSimulatedHeadSweepsTheSectorBeingSet) {
  View(57, SPLIT_RIGHT_WINDOW);
  SweepReady();
  s_u32SystemState = STATE_SIMULATION;
  H_PPI_MOTOR_vReturnFullSweep();
  T_N_HISTORY_vSetIsolateSweepArea();
  SetS32("YMHL", 10);  // 44 steps of heading offset
  s_MSSObject.s32SweepStart = 400;
  s_MSSObject.s32SweepRange = 100;
  Press(KEY_BIT_CURSOR, CURSOR_WEST, 50);
  EXPECT_EQ(s_MSSObject.s32SweepStart, 350);
  // The head, in head steps (display + 44), sweeps from the new start inwards
  // (counter-clockwise) and turns back at the sector's far edge.
  BOOLEAN cw = TRUE;
  EXPECT_EQ(H_PPI_MOTOR_s32Step(1, &cw), 393);
  EXPECT_FALSE(cw);
  for (int i = 0; i < 99; ++i) H_PPI_MOTOR_s32Step(1, &cw);
  EXPECT_FALSE(cw);
  H_PPI_MOTOR_s32Step(1, &cw);
  EXPECT_TRUE(cw) << "turned back at 394 - 100";
  // A saved sector whose head steps pass step 0 (1580 + 44): the head sweeps
  // from step 24 inwards through step 0, not back at once.
  T_N_HISTORY_vResumeFullSweep();
  s_MSSObject.s32SweepStartSaved = 1580;
  s_MSSObject.s32SweepRangeSaved = 100;
  T_N_HISTORY_vSetIsolateSweepArea();
  for (S32 to : {23, 22, 21}) {
    EXPECT_EQ(H_PPI_MOTOR_s32Step(1, &cw), to);
    EXPECT_FALSE(cw) << to;
  }
}

TEST_F(Cursor, TheCursorPadTurnsTheHeadingOffsetWithinThirtyDegrees) {
  View(56);
  SweepReady();
  s_u32SystemState = STATE_SIMULATION;
  H_PPI_MOTOR_vReturnFullSweep();
  SetS32("YMHL", 5);
  s_s32HeadingOffsetDegrees = 5;  // as the stored offset's notification sets it
  T_N_HISTORY_vSetHeadingOffsetStartArea();
  ASSERT_EQ(s_u32360HeadingOffsetEnabled, 1u);
  Click();
  Registrations();
  struct {
    CURSOR_POSITION c;
    U32 count;
    S32 to;
  } keys[] = {{CURSOR_EAST, 10, 15},
              {CURSOR_NORTH_EAST, 80, 30},
              {CURSOR_WEST, 200, -30},
              {CURSOR_NORTH, 5, -30},
              {CURSOR_SOUTH_EAST, 12, -18}};
  for (const auto &k : keys) {
    s_bMSSDataLocked = FALSE;
    Press(KEY_BIT_CURSOR, k.c, k.count);
    EXPECT_EQ(s_s32HeadingOffsetDegrees, k.to) << k.c << " x" << k.count;
    EXPECT_TRUE(s_bMSSDataLocked) << "the picture is rebuilt";
  }
  EXPECT_EQ(Click(), 0);
  EXPECT_FALSE(s_bCursorActive);
  EXPECT_EQ(S32Of("YMHL"), 5) << "not stored before INFO";
  // The simulated head still turns full circles (there is no sector to sweep).
  BOOLEAN cw = FALSE;
  for (int i = 0; i < 20; ++i) {
    H_PPI_MOTOR_s32Step(10, &cw);
    EXPECT_TRUE(cw) << i;
  }
  // INFO stores it and the mode stays; EXIT drops a later turn for the stored angle.
  Press(KEY_BIT_INFO);
  EXPECT_EQ(S32Of("YMHL"), -18);
  EXPECT_EQ(S32Of("SMHL"), -18);
  EXPECT_FALSE(s_bMSSDataLocked);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(s_u32360HeadingOffsetEnabled, 1u);
  Press(KEY_BIT_CURSOR, CURSOR_EAST, 4);
  EXPECT_EQ(s_s32HeadingOffsetDegrees, -14);
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(s_s32HeadingOffsetDegrees, -18);
  EXPECT_EQ(s_u32360HeadingOffsetEnabled, 0u);
  EXPECT_EQ(U32Of("MHLE"), 0u);
  EXPECT_EQ(S32Of("YQSS"), -1);
  EXPECT_EQ(S32Of("YQSR"), -1);
  EXPECT_EQ(Click(), 0);
  std::vector<REG> r = Registrations();
  ASSERT_EQ(r.size(), 2u);
  for (const REG &g : r) EXPECT_FALSE(g.on);
  EXPECT_EQ(r[0].keys | r[1].keys, KEY_BIT_EXIT | KEY_BIT_INFO);
  // The cursor pad is the 360 cursor's again.
  Press(KEY_BIT_CURSOR, CURSOR_EAST, 1);
  EXPECT_TRUE(s_bCursorActive);
  EXPECT_EQ(Click(), 'g');
}

TEST_F(Cursor, AnOpenSweepDialogClosesBeforeTheHeadingOffsetModeIsLeft) {
  View(56);
  SweepReady();
  T_N_HISTORY_vSetHeadingOffsetStartArea();
  T_N_HISTORY_vCreateSweepEnhanceDialog();
  ASSERT_TRUE(T_N_HISTORY_bSweepEnhanceDialogActive());
  Click();
  Press(KEY_BIT_EXIT);
  EXPECT_FALSE(T_N_HISTORY_bSweepEnhanceDialogActive());
  EXPECT_EQ(s_u32360HeadingOffsetEnabled, 1u);
  EXPECT_EQ(Click(), 'g');
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(s_u32360HeadingOffsetEnabled, 0u);
  EXPECT_EQ(Click(), 0);
}

TEST_F(Cursor, InfoAndExitStepTheQuickSweepWithoutAClick) {
  View(56);
  SweepReady();
  s_s32PPISector = 500;
  Press(KEY_BIT_INFO);
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(QUICK_SWEEP_SETTING));
  EXPECT_EQ(S32Of("YQSS"), 500);
  EXPECT_EQ(Click(), 0);
  std::vector<REG> r = Registrations();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].on);
  EXPECT_EQ(r[0].keys, KEY_BIT_EXIT);
  EXPECT_FALSE(r[0].repeat);
  EXPECT_EQ(r[0].mode, NOT_CURSOR_KEY);
  // While the head opens it the cursor pad is refused; 44 steps are too few,
  // and the head is told its status all the same.
  Press(KEY_BIT_CURSOR, CURSOR_EAST, 1);
  EXPECT_EQ(Click(), 'b');
  s_MSSObject.s32SweepRange = 44;
  SetU32("YSPL", 99);
  Press(KEY_BIT_INFO);
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(QUICK_SWEEP_SETTING));
  EXPECT_EQ(Click(), 'b');
  EXPECT_EQ(U32Of("YSPL"), static_cast<U32>(FULL_SWEEP));
  // EXIT leaves it: the head back to the full sweep, EXIT given back.
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(SWEEP_SETTING_OFF));
  EXPECT_EQ(S32Of("YQSS"), -1);
  EXPECT_EQ(S32Of("YQSO"), 0);
  EXPECT_EQ(s_MSSObject.s32SweepStart, -1600);
  EXPECT_EQ(Click(), 0);
  r = Registrations();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_FALSE(r[0].on);
  // A retracting head takes no INFO.
  s_bMSSRetracting = TRUE;
  Press(KEY_BIT_INFO);
  EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(SWEEP_SETTING_OFF));
  EXPECT_EQ(Click(), 'b');
}

TEST_F(Cursor, InfoInTheIsolateSectorStartsAQuickSweepFromTheSweptPart) {
  View(58, SPLIT_RIGHT_WINDOW);
  struct {
    const char *what;
    BOOLEAN clockwise;
    S32 start, range, line;
    bool taken;
    S32 displayStart, rangeInIsolate, leftEdge;
    U32 word;  // 'YASS'
  } cases[] = {
      {"clockwise, 100 swept", TRUE, 600, 400, 300, true, 300, 100, -1600, 5},
      {"clockwise across step 0", TRUE, 100, 400, 1590, true, 1590, 290, -1600, 5},
      {"clockwise, 40 swept", TRUE, 600, 400, 240, false, 0, 0, 0, 4},
      {"counter-clockwise, 100 swept", FALSE, 600, 400, 500, true, 600, 100, 500, 105005},
      {"counter-clockwise across step 0", FALSE, 100, 400, 1500, true, 100, 200, 1500, 115005},
      {"counter-clockwise, 40 swept", FALSE, 600, 400, 560, false, 0, 0, 0, 4},
  };
  for (const auto &c : cases) {
    SweepReady();
    s_MSSObject.s32SweepStart = s_MSSObject.s32SweepStartSaved = c.start;
    s_MSSObject.s32SweepRange = s_MSSObject.s32SweepRangeSaved = c.range;
    s_MSSObject.SweepStatus = SWEEP_IN_AREA;
    T_N_HISTORY_vSetSweepingSetting(ISOLATE_SWEEP_ON);
    s_bClockwise = c.clockwise;
    s_s32PPISector = c.line;
    SetS32("YQSO", 7);
    Registrations();
    Click();
    Press(KEY_BIT_INFO);
    EXPECT_EQ(U32Of("YASS"), c.word) << c.what;
    EXPECT_EQ(U32Of("YSPL"), static_cast<U32>(SWEEP_IN_AREA)) << c.what;
    if (!c.taken) {
      EXPECT_EQ(Click(), 'b') << c.what;
      EXPECT_TRUE(Registrations().empty()) << c.what;
      continue;
    }
    EXPECT_EQ(Click(), 0) << c.what;
    EXPECT_EQ(s_MSSObject.s32SweepDisplayStart, c.displayStart) << c.what;
    EXPECT_EQ(s_MSSObject.s32QuickSweepRangeInIsolate, c.rangeInIsolate) << c.what;
    EXPECT_EQ(s_s32QuickSweepLeftEdge, c.leftEdge) << c.what;
    EXPECT_EQ(S32Of("YQSS"), c.displayStart) << c.what;
    EXPECT_EQ(S32Of("YQSR"), c.rangeInIsolate) << c.what;
    EXPECT_EQ(S32Of("YQSO"), 7) << c.what << ": the head is not told the quick sweep is on, so EXIT stays held";
    std::vector<REG> r = Registrations();
    ASSERT_EQ(r.size(), 1u) << c.what;
    EXPECT_TRUE(r[0].on);
    EXPECT_EQ(r[0].keys, KEY_BIT_EXIT);
    // EXIT: back to the isolate sector, told to the head, without a click.
    Press(KEY_BIT_EXIT);
    EXPECT_EQ(s_u32SweepingSetting, static_cast<U32>(ISOLATE_SWEEP_ON)) << c.what;
    EXPECT_EQ(s_MSSObject.s32QuickSweepRangeInIsolate, 0) << c.what;
    EXPECT_EQ(S32Of("YQSS"), c.start) << c.what;
    EXPECT_EQ(S32Of("YQSR"), c.range) << c.what;
    EXPECT_FALSE(s_bQuickSweepLeftEdgeSet) << c.what;
    EXPECT_EQ(Click(), 0) << c.what;
    r = Registrations();
    ASSERT_EQ(r.size(), 1u) << c.what;
    EXPECT_FALSE(r[0].on);
  }
}

// ---- The zoom view's band --------------------------------------------------------------------

TEST_F(Cursor, TheBandFollowsTheBottom) {
  View(50);
  SONAR_WINDOW &Z = SonarViewInfo.Window[1];
  struct {
    float depth;
    U32 upper, lower;
    bool retrigger;
  } steps[] = {
      {20.0f, 10, 25, true},   // band 0-15: p 1.33, the bottom to 65 %: 10.25 m
      {20.0f, 10, 25, false},  // p 0.65: stays
      {12.0f, 0, 15, true},    // p 0.12: 12 - 0.85 × 15 < 0, to the surface
      {2.0f, 0, 15, false},    // still at the surface
      {-1.0f, 0, 15, false},   // no depth: frozen
  };
  for (const auto &s : steps) {
    Z.bTriggerTotalScreenUpdate = FALSE;
    s_fCurrentDepth = s.depth;
    vSetupZoomRange(FALSE);
    EXPECT_EQ(Z.u32UpperDigits, s.upper) << s.depth;
    EXPECT_EQ(Z.u32LowerDigits, s.lower) << s.depth;
    EXPECT_EQ(Z.bTriggerTotalScreenUpdate != FALSE, s.retrigger) << s.depth;
  }
  EXPECT_FLOAT_EQ(Z.fLowerDisplayedMetres, 15.0f);
  EXPECT_EQ(Z.u32LowerSample, u32CalculateSamples(15, U_METRES));
  // A forced call republishes the unchanged band.
  s_fCurrentDepth = 2.0f;
  vSetupZoomRange(TRUE);
  EXPECT_TRUE(Z.bTriggerTotalScreenUpdate);
  // 4x over 0-30 m: a 7.5 m band, rounded to 8 display metres.
  SonarViewInfo.u32ZoomLevel = 1;
  s_fCurrentDepth = 20.0f;
  vSetupZoomRange(FALSE);
  EXPECT_EQ(Z.u32LowerDigits - Z.u32UpperDigits, 8u);
  // A damaged level is taken as the deepest; a depth that is no number changes nothing.
  SonarViewInfo.u32ZoomLevel = 77;
  s_fCurrentDepth = NAN;
  vSetupZoomRange(TRUE);
  EXPECT_EQ(Z.u32LowerDigits - Z.u32UpperDigits, 8u);
}

TEST_F(Cursor, TheBottomLockBandIsAFifthBelowTheBottom) {
  View(50);
  SONAR_WINDOW &Z = SonarViewInfo.Window[1];
  SonarViewInfo.bBottomLockZoom = TRUE;
  SonarViewInfo.fBottomRange = 10.0f;
  s_fCurrentDepth = 20.0f;
  vSetupZoomRange(TRUE);
  EXPECT_EQ(Z.u32UpperDigits, 10u);
  EXPECT_EQ(Z.u32LowerDigits, 0u);
  EXPECT_EQ(Z.u32UpperSample, u32CalculateSamples(10, U_METRES));
  EXPECT_EQ(Z.u32LowerSample, Z.u32UpperSample / 5);
  EXPECT_FLOAT_EQ(Z.fUpperDisplayedMetres, 10.0f);
  EXPECT_FLOAT_EQ(Z.fLowerDisplayedMetres, 2.0f);
  Z.bTriggerTotalScreenUpdate = FALSE;
  vSetupZoomRange(FALSE);
  EXPECT_FALSE(Z.bTriggerTotalScreenUpdate) << "unchanged";
}

}  // namespace
