// The power-key menu: which rows it shows, the row it opens on, how the cursor
// moves between shown rows only and changes the selected row, what it writes,
// and where it draws (coordinate probes).
#include <cmath>
#include <set>

#include "display_fixture.h"
#include "korvel/t_korvel.h"
#include "menu/u_menu.h"
#include "menu/u_menu_controls.h"
#include "sonar/s_sonar.h"
#include "graphics/g_bitmap.h"
#include "test_surface.h"

using namespace displaytest;

namespace {

constexpr SEMA kClickGood = 102, kClickBad = 103, kRedraw = 106;
constexpr MBOX kKorvelMbox = M_KORVEL;
constexpr COLOR kScreen = 0x2945;

using Rows = std::set<POWER_KEY_MENU_ITEMS>;

class PowerMenuTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    L_MBOX_DefineSema(kKorvelMbox, 0);
    COLOR_vSetStandardPalette();
    Start();
    SendCommand(CMD_ID_RUN_SYSTEM);
    Set("SQCD", TRUE);
    Set("SSEN", 1);
    Set("CBAK", 5);
  }
  void TearDown() override {
    while (RTXCMSG *p = L_MBOX_Receive(kKorvelMbox)) H_MEMORY_vDumpMail(p);
    DisplayTest::TearDown();
  }
  // The autopilot's items: propeller rows enabled, locked out, motor state, cruise control.
  void Autopilot(U32 enabled, U32 locked, U32 motor, U32 cruise) {
    Set("IPNE", enabled);
    Set("IPPL", locked);
    Set("IPMS", motor);
    Set("IPCA", cruise);
  }
  // The 360 sonar's row: a bow-mounted transducer, a motor, the 360 element.
  void Sonar360(bool on) {
    Set("YBMT", on ? 1 : 0);
    Set("YMSS", on ? 1 : 0);
    Set("ENPM", on ? 8 | 1 : 1);
  }
  void Open() {
    Key(KEY_BIT_POWER);
    ASSERT_TRUE(T_DISPLAY_sPowerMenuState().bContrastMenuDisplayed);
    KeyRequests();
    LayerRequests();
  }
  static Rows Shown() {
    Rows out;
    for (U32 i = 0; i < PwrMnu_Last_Item; ++i)
      if (T_DISPLAY_bPowerMenuRowShown(static_cast<POWER_KEY_MENU_ITEMS>(i)))
        out.insert(static_cast<POWER_KEY_MENU_ITEMS>(i));
    return out;
  }
  static POWER_KEY_MENU_ITEMS Selected() { return T_DISPLAY_sPowerMenuState().eActiveMenuItem; }
  // A key in the open menu: TRUE when it was accepted (a good click and a redraw).
  bool Press(U32 key, CURSOR_POSITION cursor = CURSOR_UP) {
    for (SEMA s : {kClickGood, kClickBad, kRedraw}) L_SEMA_SetPending(s);
    Key(key, cursor);
    const bool good = Signalled(kClickGood), bad = Signalled(kClickBad);
    EXPECT_NE(good, bad) << "exactly one click for each key";
    if (good) {
      EXPECT_TRUE(Signalled(kRedraw));
    }
    return good;
  }
  static float FetchFloat(const char *id) {
    float f = -1.0f;
    H_DATABASE_bFetchFloat(Id(id), &f, nullptr, nullptr);
    return f;
  }
  // The autopilot commands sent so far (sub-commands).
  static std::vector<U32> KorvelCommands() {
    std::vector<U32> out;
    while (RTXCMSG *p = L_MBOX_Receive(kKorvelMbox)) {
      auto *pMsg = reinterpret_cast<MSG_KORVEL_COMMAND *>(p);
      EXPECT_EQ(pMsg->header.Cmd, CMD_ID_KORVEL);
      out.push_back(pMsg->u32SubCommand);
      H_MEMORY_vDumpMail(p);
    }
    return out;
  }
};

TEST_F(PowerMenuTest, RowsAndTheRowItOpensOnFollowTheAutopilotAndTheSonar) {
  const struct {
    const char *what;
    U32 enabled, locked, motor, cruise;
    bool b360;
    Rows rows;
    POWER_KEY_MENU_ITEMS first;
  } cases[] = {
      {"no autopilot",
       0,
       0,
       NG_UNKNOWN,
       0,
       false,
       {PwrMnu_Sonar_Control, PwrMnu_Backlight_Adj, PwrMnu_Contrast_Adj},
       PwrMnu_Sonar_Control},
      {"no autopilot, 360 sonar",
       0,
       0,
       NG_UNKNOWN,
       0,
       true,
       {PwrMnu_Sonar_Control, PwrMnu_Backlight_Adj, PwrMnu_Contrast_Adj, PwrMnu_BowMounted_Adj},
       PwrMnu_Sonar_Control},
      {"propeller, motor stowed",
       1,
       0,
       NG_STOWED,
       0,
       false,
       {PwrMnu_Prop_Control, PwrMnu_Prop_Thrust, PwrMnu_Motor_Deploy, PwrMnu_Sonar_Control, PwrMnu_Backlight_Adj,
        PwrMnu_Contrast_Adj},
       PwrMnu_Prop_Control},
      {"cruise control hides the thrust",
       1,
       0,
       NG_DEPLOYED,
       1,
       false,
       {PwrMnu_Prop_Control, PwrMnu_Motor_Stow, PwrMnu_Sonar_Control, PwrMnu_Backlight_Adj, PwrMnu_Contrast_Adj},
       PwrMnu_Prop_Control},
      {"locked out, paused",
       1,
       1,
       NG_PAUSED,
       0,
       false,
       {PwrMnu_Motor_Stow, PwrMnu_Motor_Deploy, PwrMnu_Sonar_Control, PwrMnu_Backlight_Adj, PwrMnu_Contrast_Adj},
       PwrMnu_Motor_Stow},
      {"disabled, deploying",
       0,
       0,
       NG_DEPLOYING,
       0,
       false,
       {PwrMnu_Motor_Pause, PwrMnu_Sonar_Control, PwrMnu_Backlight_Adj, PwrMnu_Contrast_Adj},
       PwrMnu_Motor_Pause},
      {"motor state 6 shows no motor row",
       0,
       0,
       6,
       0,
       false,
       {PwrMnu_Sonar_Control, PwrMnu_Backlight_Adj, PwrMnu_Contrast_Adj},
       PwrMnu_Sonar_Control},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Autopilot(c.enabled, c.locked, c.motor, c.cruise);
    Sonar360(c.b360);
    Open();
    EXPECT_EQ(Shown(), c.rows);
    EXPECT_EQ(Selected(), c.first);
    Press(KEY_BIT_EXIT);
  }
}

TEST_F(PowerMenuTest, UpAndDownVisitTheShownRowsOnlyAndGoRound) {
  // Thrust (cruise control on) and the 360 row are hidden; stow and deploy shown.
  Autopilot(1, 0, NG_PAUSED, 1);
  Sonar360(false);
  Open();
  const std::vector<POWER_KEY_MENU_ITEMS> order = {PwrMnu_Prop_Control,  PwrMnu_Motor_Stow,    PwrMnu_Motor_Deploy,
                                                   PwrMnu_Sonar_Control, PwrMnu_Backlight_Adj, PwrMnu_Contrast_Adj};
  ASSERT_EQ(Selected(), order[0]);
  for (size_t i = 1; i <= order.size(); ++i) {
    ASSERT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_SOUTH));
    EXPECT_EQ(Selected(), order[i % order.size()]) << "down, step " << i;
  }
  for (size_t i = order.size(); i-- > 0;) {
    ASSERT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_NORTH));
    EXPECT_EQ(Selected(), order[i]) << "up, to position " << i;
  }
  // Diagonals and other keys are refused and move nothing.
  EXPECT_FALSE(Press(KEY_BIT_CURSOR, CURSOR_NORTH_EAST));
  EXPECT_FALSE(Press(KEY_BIT_ZOOM_IN));
  EXPECT_EQ(Selected(), order[0]);
}

TEST_F(PowerMenuTest, TheSelectionLeavesARowThatDisappears) {
  Autopilot(1, 0, NG_DEPLOYED, 0);
  Sonar360(true);
  Open();
  // On the 360 row, the transducer goes: the selection moves up to the last shown row.
  while (Selected() != PwrMnu_BowMounted_Adj) ASSERT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_NORTH));
  L_SEMA_SetPending(kRedraw);
  Set("YBMT", 0);
  EXPECT_EQ(Shown().count(PwrMnu_BowMounted_Adj), 0u);
  EXPECT_EQ(Selected(), PwrMnu_Contrast_Adj);
  EXPECT_TRUE(Signalled(kRedraw)) << "the rows are redrawn when they change";
  // On the thrust row, cruise control comes on: the next shown row below.
  while (Selected() != PwrMnu_Prop_Thrust) ASSERT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_SOUTH));
  Set("IPCA", 1);
  EXPECT_EQ(Selected(), PwrMnu_Motor_Stow);
  // The propeller rows go away with no motor row left: the sonar row.
  ASSERT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_NORTH));
  ASSERT_EQ(Selected(), PwrMnu_Prop_Control);
  Set("IPMS", NG_UNKNOWN);
  Set("IPPL", 1);
  EXPECT_EQ(Selected(), PwrMnu_Sonar_Control);
  EXPECT_EQ(Shown(), (Rows{PwrMnu_Sonar_Control, PwrMnu_Backlight_Adj, PwrMnu_Contrast_Adj}));
}

TEST_F(PowerMenuTest, SelectorsStepThroughTheirChoicesAndWriteThem) {
  Autopilot(1, 0, NG_UNKNOWN, 1);
  Sonar360(true);
  Set("IPRP", 0);
  Set("SPAL", 1);
  Set("MBMS", 0);
  Open();
  const struct {
    POWER_KEY_MENU_ITEMS row;
    const char *id;
    std::vector<U32> values;  // the choices' values, first to last
  } cases[] = {
      {PwrMnu_Prop_Control, "IPRP", {0, 1}},
      {PwrMnu_Sonar_Control, "SSEN", {0, 1}},
      {PwrMnu_Contrast_Adj, "SPAL", {1, 2, 3}},
      {PwrMnu_BowMounted_Adj, "MBMS", {0, 1}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    while (Selected() != c.row) ASSERT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_SOUTH));
    while (Press(KEY_BIT_CURSOR, CURSOR_WEST)) {
    }
    EXPECT_EQ(Fetch(c.id), c.values.front()) << "left stops at the first choice";
    for (size_t i = 1; i < c.values.size(); ++i) {
      ASSERT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_EAST));
      EXPECT_EQ(Fetch(c.id), c.values[i]);
    }
    EXPECT_FALSE(Press(KEY_BIT_CURSOR, CURSOR_EAST)) << "right at the last choice is refused";
    EXPECT_EQ(Fetch(c.id), c.values.back());
  }
  // A value changed elsewhere is where the next step starts from.
  while (Selected() != PwrMnu_Contrast_Adj) ASSERT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_NORTH));
  Set("SPAL", 1);
  ASSERT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_EAST));
  EXPECT_EQ(Fetch("SPAL"), 2u);
}

TEST_F(PowerMenuTest, TheThrustStepsOnItsGridWithinItsLimits) {
  Autopilot(1, 0, NG_UNKNOWN, 0);
  Open();
  ASSERT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_SOUTH));
  ASSERT_EQ(Selected(), PwrMnu_Prop_Thrust);
  const struct {
    float from;
    CURSOR_POSITION dir;
    float to;
  } cases[] = {
      {9.75f, CURSOR_EAST, 10.0f}, {0.5f, CURSOR_WEST, 0.0f},   {10.0f, CURSOR_EAST, 10.0f},
      {0.0f, CURSOR_WEST, 0.0f},   {3.2f, CURSOR_EAST, 3.5f},   {0.25f, CURSOR_EAST, 0.5f},
      {0.75f, CURSOR_EAST, 1.5f},  {12.0f, CURSOR_WEST, 10.0f}, {4.0f, CURSOR_WEST, 3.5f},
      {12.0f, CURSOR_EAST, 10.0f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << (c.dir == CURSOR_EAST ? " right" : " left"));
    H_DATABASE_bUpdateValueFloat(Id("IPPT"), c.from, P_NORMAL);
    Settle();
    EXPECT_TRUE(Press(KEY_BIT_CURSOR, c.dir)) << "the thrust is always written";
    EXPECT_FLOAT_EQ(FetchFloat("IPPT"), c.to);
  }
}

TEST_F(PowerMenuTest, TheLightChangesAndStaysWhenTheMenuCloses) {
  Open();
  while (Selected() != PwrMnu_Backlight_Adj) ASSERT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_SOUTH));
  Set("CBAK", 10);
  EXPECT_FALSE(Press(KEY_BIT_CURSOR, CURSOR_EAST)) << "already at the brightest";
  EXPECT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_WEST));
  EXPECT_EQ(Fetch("CBAK"), 9u);
  EXPECT_TRUE(T_DISPLAY_sPowerMenuState().bBacklightChanged) << "dimming is a change too";
  EXPECT_TRUE(Press(KEY_BIT_POWER));
  EXPECT_FALSE(T_DISPLAY_sPowerMenuState().bContrastMenuDisplayed);
  EXPECT_EQ(Fetch("CBAK"), 9u) << "the chosen level is kept";
  // Browsing only: the level saved at opening comes back.
  Open();
  Set("CBAK", 2);
  EXPECT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_SOUTH));
  EXPECT_TRUE(Press(KEY_BIT_POWER));
  EXPECT_EQ(Fetch("CBAK"), 9u);
}

TEST_F(PowerMenuTest, MotorRowsSendTheirCommandOnRightOnly) {
  Autopilot(0, 0, NG_PAUSED, 0);
  Open();
  ASSERT_EQ(Selected(), PwrMnu_Motor_Stow);
  EXPECT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_EAST));
  EXPECT_FALSE(Press(KEY_BIT_CURSOR, CURSOR_WEST));
  ASSERT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_SOUTH));
  ASSERT_EQ(Selected(), PwrMnu_Motor_Deploy);
  EXPECT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_EAST));
  EXPECT_FALSE(Press(KEY_BIT_CURSOR, CURSOR_WEST));
  // The motor starts deploying: the pause row replaces both.
  Set("IPMS", NG_DEPLOYING);
  EXPECT_EQ(Selected(), PwrMnu_Motor_Pause);
  EXPECT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_EAST));
  EXPECT_EQ(KorvelCommands(), (std::vector<U32>{KORVEL_SUBCMD_STOW, KORVEL_SUBCMD_DEPLOY, KORVEL_SUBCMD_PAUSE}));
}

TEST_F(PowerMenuTest, OnOffValuesOutOfRangeAreRepairedAndTheItemsFollowedOnlyWhileOpen) {
  Autopilot(1, 0, NG_UNKNOWN, 0);
  Set("IPRP", 5);
  Set("SSEN", 7);
  Open();
  EXPECT_EQ(Fetch("IPRP"), 0u);
  EXPECT_EQ(Fetch("SSEN"), 1u);
  // Closed, the menu no longer hears about its items.
  Press(KEY_BIT_EXIT);
  L_SEMA_SetPending(kRedraw);
  Set("SSEN", 0);
  EXPECT_FALSE(Signalled(kRedraw));
}

// ---- Drawing probes -----------------------------------------------------------------------------------

using PowerMenuDrawTest = PowerMenuTest;

TEST_F(PowerMenuDrawTest, TheFrameHangsFromTheTopCentredRightOfMiddleAboveTheMessage) {
  Open();  // three rows: sonar (selected), light, background
  Surface s(800, 480, kScreen);
  T_DISPLAY_vDrawLayer(&s.bm, nullptr);
  const COLOR c64 = gCOLOR_pcolColorTable[64], c65 = gCOLOR_pcolColorTable[65], c67 = gCOLOR_pcolColorTable[67];
  const S32 R = 3 * 62, y = 480 - 18 - R;
  // The frame: from y to 6 pixels below the top, centred on (800 - 16) / 2 + 80 + 5.
  const S32 mid = y + R / 2;
  const Extent across = s.Bounds(c64, mid, mid);  // the frame's 1-pixel outer ring at both ends
  ASSERT_FALSE(across.Empty());
  const S32 w = across.Width() - 10;
  EXPECT_GE(w, 224);
  EXPECT_EQ(across.left, (800 - 16 - w) / 2 + 80);
  const S32 cx = across.left + across.Width() / 2;
  EXPECT_EQ(s.At(cx, y), c64);
  EXPECT_EQ(s.At(cx, y - 1), kScreen);
  EXPECT_EQ(s.At(cx, 480 - 7), c64);
  EXPECT_EQ(s.At(cx, 480 - 6), kScreen);
  EXPECT_EQ(s.At(across.left + 1, mid), c67) << "the inner frame";
  // Rows, from the top: sonar (selected, colour 64) at y + 8 + 124, light at
  // y + 7 + 62, background at y + 7; each 62 high and w wide from x + 5.
  const S32 rx = across.left + 5, probeX = rx + w - 3;
  EXPECT_EQ(s.At(probeX, y + 8 + 124 + 30), c64);
  EXPECT_EQ(s.At(probeX, y + 7 + 62 + 30), c65);
  EXPECT_EQ(s.At(probeX, y + 7 + 30), c65);
  EXPECT_EQ(s.At(rx - 1, y + 7 + 30), c67) << "rows start 5 pixels inside the frame";
  EXPECT_EQ(s.At(rx + 1, y + 7), gCOLOR_pcolColorTable[66]) << "the dark line under an unselected row";
  // The message block across the bottom of the screen.
  EXPECT_EQ(s.At(0, 0), c64);
  EXPECT_EQ(s.At(799, 0), c64);
}

TEST_F(PowerMenuDrawTest, AnUnreadableRowLeavesItsSpaceAndANarrowScreenStartsAt80) {
  // Propeller (its 'IPRP' never written), sonar, light, background.
  Autopilot(1, 0, NG_UNKNOWN, 1);
  Open();
  ASSERT_EQ(Shown(), (Rows{PwrMnu_Prop_Control, PwrMnu_Sonar_Control, PwrMnu_Backlight_Adj, PwrMnu_Contrast_Adj}));
  Surface s(800, 480, kScreen);
  T_DISPLAY_vDrawLayer(&s.bm, nullptr);
  const S32 y = 480 - 18 - 4 * 62;
  const Extent across = s.Bounds(gCOLOR_pcolColorTable[64], y + 62, y + 62);
  const S32 probeX = across.left + 5 + (across.Width() - 10) - 3;
  EXPECT_EQ(s.At(probeX, y + 8 + 3 * 62 + 30), gCOLOR_pcolColorTable[67]) << "the empty row shows the frame";
  EXPECT_EQ(s.At(probeX, y + 8 + 2 * 62 + 30), gCOLOR_pcolColorTable[65]) << "the sonar row below it is drawn";

  // A bitmap narrower than the menu: the frame starts at x 80, its rows at 85
  // run W - 16 wide, off the right edge.
  Surface narrow(200, 480, kScreen);
  T_DISPLAY_vDrawLayer(&narrow.bm, nullptr);
  const S32 rowY = y + 7 + 20;  // inside the lowest row
  EXPECT_EQ(narrow.At(79, rowY), kScreen);
  EXPECT_EQ(narrow.At(80, rowY), gCOLOR_pcolColorTable[64]);
  EXPECT_EQ(narrow.At(84, rowY), gCOLOR_pcolColorTable[67]);
  EXPECT_EQ(narrow.At(85, rowY), gCOLOR_pcolColorTable[65]);
  EXPECT_EQ(narrow.At(199, rowY), gCOLOR_pcolColorTable[65]);
}

}  // namespace
