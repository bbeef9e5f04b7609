// The downrigger view's columns on small bitmaps: their pitch and the sonar
// picture's width, depth to row, where each unit's weight stands, the arrows
// and the grey band of the selected unit and those linked to it, and the
// message layer's way back from a transient state.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "accessory/t_gateway.h"
#include "alarm/t_alarm.h"
#include "database/h_database.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_downrigger_private.h"
#include "test_surface.h"

namespace {

using namespace downrigger;

// The 20 pixels to the left of the first column stand for the sonar picture; the cycle band is
// looked for there, at x = 2.
constexpr U32 X0 = 20;  // first column

// Draws into small memory surfaces and reads single pixels back. The standard palette is loaded
// before each test because the expected colours are looked up in the same table as the drawn ones.
// Rows count upwards from the bottom edge.
class DownriggerView : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    COLOR_vSetStandardPalette();
    vResetState();
  }
  void TearDown() override {
    vResetState();
    while (RTXCMSG *p = L_MBOX_Receive(M_DOWNRIGGER)) H_MEMORY_vFree(p);
  }
  // Units at the given depths (feet), stopped, in no link.
  static void Units(const std::vector<U32> &feet) {
    s_u8NumDownRiggers = static_cast<U8>(feet.size());
    for (size_t i = 0; i < feet.size(); ++i) {
      // The whole record is replaced, so mode, link and the active flag fall back to zero. Depths
      // are in quarter feet: 30 ft is stored as 120.
      s_aDownrigger[i] = DOWNRIGGER_CONTROL{};
      s_aDownrigger[i].u32CurrentDepthFtX4 = feet[i] * 4;
    }
  }
  static COLOR Col(int n) { return gCOLOR_pcolColorTable[n]; }
  static COLOR Palette(int i) { return gCOLOR_pcolColorTable[80 + i]; }
  // Columns x0..x1 of the surface drawn with lower edge 60 ft, upper 0.
  static void Draw(Surface &s, U32 lower = 60, U32 upper = 0) {
    T_DOWNRIGGER_vDrawDownriggerColumns(&s.bm, lower, upper, X0, 0);
  }
  // Left edge of a column, with i counted from 0: at a pitch of 29 the second unit starts at 20 +
  // 29 = 49.
  static S32 ColumnX(U32 i) { return static_cast<S32>(X0 + i * T_DOWNRIGGER_u32ColumnPitch()); }
};

// Six columns take 6 * 29 = 174 of the 800 pixels and start at 626. Two pixels stay free between
// them and the picture, which leaves it 624.
TEST_F(DownriggerView, SixUnitsTakeTheirColumnsAndLeaveThePictureItsWidth) {
  EXPECT_EQ(T_DOWNRIGGER_u32ColumnPitch(), 29u);
  const U32 colStart = 800 - 6 * T_DOWNRIGGER_u32ColumnPitch();
  EXPECT_EQ(800 - colStart, 174u);
  EXPECT_EQ(colStart - 2, 624u) << "the full view's sonar picture";
}

// The depth range is spread over the rows from yOffset up to 479, with the upper depth at the top.
// For 0 to 60 ft, 30 ft gives 480 * 30 / 60 - 1 = 239; with an offset of 40 it gives 40 + 440 * 30
// / 60 - 1 = 259. At the lower depth without an offset the result is -1, which an unsigned row
// holds as 0xFFFFFFFF.
TEST_F(DownriggerView, DepthToRow) {
  const struct {
    U32 lower, upper, yOffset, feet, row;
  } cases[] = {
      {60, 0, 0, 30, 239}, {60, 0, 0, 0, 479},  {60, 0, 0, 60, 0xFFFFFFFFu},  // the lower edge: just below row 0
      {60, 0, 40, 30, 259}, {60, 0, 40, 60, 39}, {100, 20, 0, 20, 479},    {100, 20, 0, 60, 239},
  };
  for (const auto &c : cases)
    EXPECT_EQ(T_DOWNRIGGER_u32DepthToRow(c.lower, c.upper, c.yOffset, c.feet), c.row)
        << c.lower << "/" << c.upper << "/" << c.yOffset << " " << c.feet << " ft";
}

// The expected rows come from the same scale of 0 to 60 ft: 50 ft is 480 * 10 / 60 - 1 = 79 and 5
// ft is 439. An active icon starts 19 rows below its depth, a stopped one the full 39.
TEST_F(DownriggerView, WeightsStandAtTheirDepths) {
  const struct {
    const char *what;
    bool active;
    U32 feet;
    S32 iconBottom;  // the lower edge of the 39-row icon
  } cases[] = {
      // Not selected: an active weight is centred on its row, a stopped one hangs below it.
      {"active at 30 ft: centred on row 239", true, 30, 239 - 19},
      {"stopped at 30 ft: hangs below row 239", false, 30, 239 - 39},
      {"active at 50 ft", true, 50, 79 - 19},
      {"active at 5 ft", true, 5, 439 - 19},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The weight under test is unit 2, while unit 1 is selected and takes the grey band. The right
    // arrow still falls into unit 2's column, so the search below starts at row 30.
    Units({10, c.feet});
    s_aDownrigger[1].bDownriggerActive = c.active ? 1 : 0;
    s_u8ActiveDownrigger = 0;
    Surface s(220, 480, 0);
    Draw(s);
    // The body's colour in unit 2's column above the arrows' feet: the
    // weight's body lies inside its outline, 20 wide and 28 high.
    const COLOR body = Palette(c.active ? 0xA : 0x3);
    // The bounds start inside out, so the first matching pixel sets all four. If the colour is not
    // found they stay that way and the comparison fails.
    Extent e{1000, 1000, -1, -1};
    for (S32 y = 30; y < 480; ++y)
      for (S32 x = ColumnX(1); x < ColumnX(2); ++x)
        if (s.At(x, y) == body) {
          e.left = std::min(e.left, x), e.right = std::max(e.right, x);
          e.bottom = std::min(e.bottom, y), e.top = std::max(e.top, y);
        }
    EXPECT_EQ(e, (Extent{ColumnX(1) + 3, c.iconBottom + 1, ColumnX(1) + 22, c.iconBottom + 28}));
  }
}

// The band covers the selected unit and the units linked to it, and the arrows stand outside that
// run. An arrow is missing where the run touches the first or last column: with units 2 and 3
// linked and unit 2 selected, there is no column left for a right arrow.
TEST_F(DownriggerView, ArrowsAndTheGreyBandOfTheSelectedUnit) {
  const struct {
    const char *what;
    U8 selected;
    std::vector<U8> links;
    bool left, right;
    std::string band;  // one mark per column: grey band or not
  } cases[] = {
      {"the first column draws no left arrow", 0, {0, 0, 0}, false, true, "#.."},
      {"a middle column has both", 1, {0, 0, 0}, true, true, ".#."},
      {"the last column draws no right arrow", 2, {0, 0, 0}, true, false, "..#"},
      {"linked units share the band", 0, {1, 1, 0}, false, true, "##."},
      {"a link running to the last column: no right arrow", 1, {0, 2, 2}, true, false, ".##"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Units({10, 20, 30});
    for (size_t i = 0; i < c.links.size(); ++i) s_aDownrigger[i].u8LinkNo = c.links[i];
    s_u8ActiveDownrigger = c.selected;
    Surface s(220, 480, 0);
    Draw(s);
    std::string band;
    for (U32 i = 0; i < 3; ++i) band += s.At(ColumnX(i) + 1, 470) == Col(233) ? '#' : '.';
    EXPECT_EQ(band, c.band);
    // The arrows stand on the band's foot, beside the selected run.
    const S32 xSel = ColumnX(c.selected);
    bool bLeft = false, bRight = false;
    // Stopped weights have the same colour as the arrows. At 10 to 30 ft they stand well above row
    // 30, so in these lowest rows the colour can only come from an arrow.
    for (S32 y = 0; y < 30; ++y)
      for (S32 x = 0; x < 220; ++x) {
        if (s.At(x, y) != Palette(0x3)) continue;
        if (x < xSel) bLeft = true;
        if (x > xSel + 27) bRight = true;
      }
    EXPECT_EQ(bLeft, c.left);
    EXPECT_EQ(bRight, c.right);
  }
}

// The upper edge is 5 ft, so the range is negative for a lower edge of 0 and zero for 5. Neither
// can be turned into rows, and the surface must keep all its pixels at 0.
TEST_F(DownriggerView, APictureWithoutARangeSkipsTheColumns) {
  Units({10, 20});
  Surface s(220, 480, 0);
  for (U32 lower : {0u, 5u}) {
    Draw(s, lower, 5);
    EXPECT_EQ(s.Count(0), 220 * 480) << lower;
  }
}

// The time is passed in as ticks, so no clock is needed. The first call, at 1000, starts the
// count; at 16000 the status still stands and at 16001 it falls back. ACCESSORY_PROGRAMMING is no
// transient state: it stays, and so does its layer.
TEST_F(DownriggerView, TransientMessagesFallBackAfterThreeSeconds) {
  const struct {
    ACCESSORY_STATUS status;
    ACCESSORY_STATUS after;
    bool timer;  // the task is asked to start its poll timer
  } cases[] = {{ACCESSORY_FATAL_ERROR_REPROGRAMMING, ACCESSORY_FOUND, false},
               {ACCESSORY_PROGRAMMING_SUCCESSFUL, ACCESSORY_READY, true},
               {ACCESSORY_DEPTH_TOO_SHALLOW, ACCESSORY_READY, false},
               {ACCESSORY_PROGRAMMING, ACCESSORY_PROGRAMMING, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    // The time at which a message came up is kept in module state, so each case has to start from
    // a reset.
    vResetState();
    s_eAccesoryStatus = c.status;
    EXPECT_TRUE(T_DOWNRIGGER_bMessageStep(1000));
    EXPECT_TRUE(T_DOWNRIGGER_bMessageStep(1000 + 15000));
    EXPECT_EQ(s_eAccesoryStatus, c.status) << "shown for 15,000 ticks";
    // The step that changes the status still returns TRUE, and the layer is dropped by the call
    // after it.
    EXPECT_TRUE(T_DOWNRIGGER_bMessageStep(1000 + 15001));
    EXPECT_EQ(s_eAccesoryStatus, c.after);
    EXPECT_EQ(s_eOldAccessoryStatus, c.after == c.status ? c.status : c.after);
    RTXCMSG *p = L_MBOX_Receive(M_DOWNRIGGER);
    EXPECT_EQ(p != nullptr, c.timer);
    if (p != nullptr) {
      EXPECT_EQ(reinterpret_cast<GENERIC_MESSAGE *>(p)->Cmd, CMD_ID_DL_START_POLL_TIMER);
      H_MEMORY_vFree(p);
    }
    // At its next drawing the layer goes.
    EXPECT_EQ(T_DOWNRIGGER_bMessageStep(1000 + 15002), c.after == ACCESSORY_PROGRAMMING ? TRUE : FALSE);
  }
}

// This message does not wait for a time-out: one tick later, with another view shown and a unit
// found, the step returns FALSE and the status is already ACCESSORY_READY.
TEST_F(DownriggerView, NoUnitMessageGoesWhenAnotherViewIsShown) {
  s_eAccesoryStatus = ACCESSORY_NO_DOWNRIGGERS_FOUND;
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), DOWNRIGGER_VIEW_PRIORITY, P_NORMAL);
  EXPECT_TRUE(T_DOWNRIGGER_bMessageStep(0));
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), 1, P_NORMAL);
  s_bUnitFound = TRUE;
  EXPECT_FALSE(T_DOWNRIGGER_bMessageStep(1));
  EXPECT_EQ(s_eAccesoryStatus, ACCESSORY_READY);
}

TEST_F(DownriggerView, TheCycleBandIsShownWhileItIsMovedFromTheView) {
  H_DATABASE_bUpdateValueU32(FCID("YUDP"), U_FEET, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), DOWNRIGGER_VIEW_PRIORITY, P_NORMAL);
  Units({30});
  DOWNRIGGER_CONTROL &d = s_aDownrigger[0];
  d.bDownriggerActive = TRUE;
  d.u32Mode = DL_MODE_CYCLE;
  // Ties the unit to tab 1, whose limits the band is drawn from. On the scale of 0 to 60 ft, 50 ft
  // is row 480 * 10 / 60 - 1 = 79 and 10 ft is row 399, so row 300 lies inside the band and row 60
  // below it.
  d.u8TabNo = 1;
  s_aMenuTabs[1].fUpperLimit = 10;
  s_aMenuTabs[1].fLowerLimit = 50;
  for (DL_EDIT_STATE e : {NO_STATE, CTRL_DOWNRIGGER}) {
    s_DLMenuCtrl.eState = e;
    Surface s(220, 480);
    Draw(s);
    // Between the limits (rows 79 and 399), clear of the markers.
    EXPECT_EQ(s.At(2, 300) != 0, e == CTRL_DOWNRIGGER) << e;
    EXPECT_EQ(s.At(2, 60), 0) << "below the lower limit";
  }
}

TEST_F(DownriggerView, ProbeValuesDropTheirTenthsFromTenOrWhenAskedTo) {
  const struct {
    float value;
    BOOLEAN noTenths, wholeFromTen;
    const char *text;
  } cases[] = {
      {9.94f, FALSE, TRUE, "9.9"}, {9.95f, FALSE, TRUE, "10"}, {12.34f, FALSE, FALSE, "12.3"},
      {12.34f, TRUE, FALSE, "12"}, {9.94f, TRUE, TRUE, "10"},  {0.0f, TRUE, FALSE, "0"},
  };
  for (const auto &c : cases) {
    char text[16];
    T_DOWNRIGGER_vFormatProbeValue(c.value, c.noTenths, c.wholeFromTen, text);
    EXPECT_STREQ(text, c.text) << c.value << " " << c.noTenths << c.wholeFromTen;
  }
}

// Runs through both values of 'SIS1', which moves the box from x = 0 to 159, and both of 'ICAC',
// where an active cursor hides it. The box is measured from the word "Cycle" in its font, so the
// two sample points follow the font's size.
TEST_F(DownriggerView, TheModeBoxNamesTheSelectedUnitsModeUnlessACursorIsActive) {
  Units({20, 30});
  s_u8ActiveDownrigger = 1;
  s_aDownrigger[1].bDownriggerActive = TRUE;
  s_aDownrigger[1].u32Mode = DL_MODE_CYCLE;
  const S32 h = static_cast<S32>(G_STRING_u32GetHeight(std_11x14_font_def_ptr));
  const S32 w = static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>("Cycle")));
  for (U32 sis1 : {0u, 1u}) {
    H_DATABASE_bUpdateValueU32(FCID("SIS1"), sis1, P_NORMAL);
    for (U32 cursor : {0u, 1u}) {
      H_DATABASE_bUpdateValueU32(FCID("ICAC"), cursor, P_NORMAL);
      Surface s(800, 480, Col(128));
      T_DOWNRIGGER_vDrawDownriggerInfoLayer(&s.bm, nullptr);
      const S32 x0 = sis1 ? 159 : 0, y0 = 473 - h;
      // The box's dark edge under it and at its right.
      EXPECT_EQ(s.At(x0 + 1, y0 + 2) == Col(235), cursor == 0) << sis1 << cursor;
      EXPECT_EQ(s.At(x0 + w + 4, y0 + h) == Col(235), cursor == 0) << sis1 << cursor;
    }
  }
}

// The probe's box on a plain background: a Calyra probe with tenths, and a
// Paceway probe without them ('SFMT' 3).
TEST_F(DownriggerView, ProbeBoxPictures) {
  H_DATABASE_bUpdateValueU32(FCID("YUDP"), U_FEET, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SUSP"), U_KPH, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SUTE"), U_CELSIUS, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("IST1"), 1, P_NORMAL);
  // The five values all differ, so two fields drawn in each other's place would change the
  // picture.
  s_aSnTModules[0] = SNT_CONTROL{452, 1234, 56, 37, 97};
  const struct {
    SNT_TYPES kind;
    U32 format;
    const char *name;
  } cases[] = {{SNT_CALYRA, 0, "downrigger_probe_calyra"}, {SNT_PACEWAY, 3, "downrigger_probe_paceway"}};
  for (const auto &c : cases) {
    s_tWhichSNT = c.kind;
    H_DATABASE_bUpdateValueU32(FCID("SFMT"), c.format, P_NORMAL);
    Surface s(176, 114, Col(233));
    POINT at{10, 10};
    IBRF_vRenderFishInfoBox1(&s.bm, &at, static_cast<VIB_DIRECTION>(0), 0);
    CheckScreen(s.bm, "accessory", c.name);
  }
}

}  // namespace

namespace {

using namespace downrigger;

class DownriggerKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    vResetState();
  }
  void TearDown() override { vResetState(); }
};

// The counts lie on both sides of each change: the step is 1 up to 9, 5 from 10 to 49 and 10 from
// 50 on.
TEST_F(DownriggerKeys, CursorStepsGrowWithTheRepeatCount) {
  const U32 counts[] = {1, 9, 10, 49, 50, 200};
  const U32 steps[] = {1, 1, 5, 5, 10, 10};
  for (size_t i = 0; i < std::size(counts); ++i) EXPECT_EQ(T_DOWNRIGGER_u32CursorStep(counts[i]), steps[i]) << counts[i];
}

// A link counts as one stop, entered at its first unit. With units 1 and 2 linked, right from unit
// 1 skips unit 2 and gives 3, and left from unit 3 gives 1, not 2. If no other stop exists the
// move returns FALSE and the selection stays.
TEST_F(DownriggerKeys, RightAndLeftSelectUnitsALinkThroughItsFirst) {
  const struct {
    const char *what;
    U8 units;
    std::vector<U8> links;
    U8 from;
    bool right;
    U8 to;  // == from: refused
  } cases[] = {
      {"right from the last wraps to unit 1", 6, {0, 0, 0, 0, 0, 0}, 5, true, 0},
      {"units 1 and 2 linked: right from unit 6 gives 1", 6, {1, 1, 0, 0, 0, 0}, 5, true, 0},
      {"units 1 and 2 linked: right from unit 1 gives 3", 6, {1, 1, 0, 0, 0, 0}, 0, true, 2},
      {"left from unit 3 over a link gives its first unit", 6, {1, 1, 0, 0, 0, 0}, 2, false, 0},
      {"left from unit 1 wraps to 6", 6, {0, 0, 0, 0, 0, 0}, 0, false, 5},
      {"one unit: refused", 1, {0}, 0, true, 0},
      {"every unit in one link: refused", 3, {2, 2, 2}, 0, true, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    s_u8NumDownRiggers = c.units;
    // State is not reset between cases, so each one sets the link number of every unit it counts.
    for (size_t i = 0; i < c.links.size(); ++i) s_aDownrigger[i].u8LinkNo = c.links[i];
    s_u8ActiveDownrigger = c.from;
    EXPECT_EQ(T_DOWNRIGGER_bMoveSelection(c.right ? TRUE : FALSE), c.to != c.from ? TRUE : FALSE);
    EXPECT_EQ(s_u8ActiveDownrigger, c.to);
  }
}

// Zooming in lowers the scale and stops at 8. Zooming out from 23 gives 24 and 25, and the last
// two of the four presses change nothing. In the other view a zoom in leaves 25 where it would
// otherwise give 24.
TEST_F(DownriggerKeys, ZoomKeysStepTheSplitViewsChartScale) {
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, P_NORMAL);
  const auto Key = [](U32 key) {
    MSG_KEY_CHANGE m{};
    m.key = key;
    m.state = KEY_DOWN;
    m.count = 1;
    T_DOWNRIGGER_vHandleKeys(&m);
  };
  const auto Scale = [] {
    S32 s = 0;
    H_DATABASE_bFetchS32(FCID("SNCS"), &s, nullptr, nullptr);
    return s;
  };
  H_DATABASE_bUpdateValueS32(FCID("SNCS"), 9, P_NORMAL);
  Key(KEY_BIT_ZOOM_IN);
  EXPECT_EQ(Scale(), 8);
  Key(KEY_BIT_ZOOM_IN);
  EXPECT_EQ(Scale(), 8) << "refused below 9";
  H_DATABASE_bUpdateValueS32(FCID("SNCS"), 23, P_NORMAL);
  for (int i = 0; i < 4; ++i) Key(KEY_BIT_ZOOM_OUT);
  EXPECT_EQ(Scale(), 25) << "stops at 25";
  // Not on the split view: nothing changes.
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), DOWNRIGGER_VIEW_PRIORITY, P_NORMAL);
  Key(KEY_BIT_ZOOM_IN);
  EXPECT_EQ(Scale(), 25);
}

}  // namespace

namespace {

using namespace downrigger;

class DownriggerAlarm : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    vResetState();
    // Enters the alarm mailbox under 'TALR', so that a posted alarm arrives where the test can
    // take it out.
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  }
  void TearDown() override {
    vResetState();
    for (MBOX b : {M_ALARM, M_GATEWAY}) {
      while (RTXCMSG *p = L_MBOX_Receive(b)) {
        // A gateway message points to a payload allocated apart from it. The payload goes first,
        // since its address is lost once the message is freed.
        if (b == M_GATEWAY) H_MEMORY_vFree(reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p)->gwdata);
        H_MEMORY_vFree(p);
      }
    }
  }
};

TEST_F(DownriggerAlarm, PostedWithItsTwoTonesAndCancelledOnBothUnits) {
  T_DOWNRIGGER_vPostDownRiggerAlarm(TRUE);
  RTXCMSG *p = L_MBOX_Receive(M_ALARM);
  ASSERT_NE(p, nullptr);
  const auto *s = reinterpret_cast<const ALARM_SET_MESSAGE *>(p);
  EXPECT_EQ(s->Priority, DOWNRIGGER_DEPTH_ALARM);
  EXPECT_STREQ(s->pMessageString, "Downrigger Depth Alarm");
  EXPECT_EQ(s->InitialToneID, TONE_USE_CUSTOM);
  EXPECT_EQ(s->ReminderToneID, TONE_USE_CUSTOM);
  EXPECT_EQ(s->pFunctionAlarmCancel, &T_DOWNRIGGER_vAlarmCancelledCallback);
  // Both tones use the same pulse and differ in repeats and pause: the first alarm plays with a
  // repeat count of 2 and a space of 50 ticks, the reminder with 1 and 1500.
  const struct {
    const TONE_BURST *tone;
    S32 repeats;
    TICKS space;
  } tones[] = {{s->pInitialCustomTone, 2, 50}, {s->pReminderCustomTone, 1, 1500}};
  for (const auto &t : tones) {
    ASSERT_NE(t.tone, nullptr);
    EXPECT_EQ(t.tone->u32NumPulses, 1u);
    EXPECT_EQ(t.tone->s32RepeatCount, t.repeats);
    EXPECT_EQ(t.tone->tone[0].sFreq.fHigh, 3500.0f);
    EXPECT_EQ(t.tone->tone[0].sFreq.fNormal, 2500.0f);
    EXPECT_EQ(t.tone->tone[0].sFreq.fLow, 1500.0f);
    EXPECT_EQ(t.tone->tone[0].ticksToneDuration, 400u);
    EXPECT_EQ(t.tone->tone[0].ticksSpaceDuration, t.space);
    EXPECT_EQ(t.tone->ticksSpaceBetweenBurstDuration, 0u);
  }
  H_MEMORY_vFree(p);

  // Cancelled without the link: only here.
  T_DOWNRIGGER_vAlarmCancelledCallback();
  EXPECT_TRUE(s_bAlarmCleared);
  EXPECT_EQ(L_MBOX_Receive(M_GATEWAY), nullptr);
  // With the link ready the other unit is told.
  s_bAlarmCleared = FALSE;
  s_bGwReady = TRUE;
  T_DOWNRIGGER_vAlarmCancelledCallback();
  EXPECT_TRUE(s_bAlarmCleared);
  RTXCMSG *g = L_MBOX_Receive(M_GATEWAY);
  ASSERT_NE(g, nullptr);
  auto *m = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(g);
  EXPECT_EQ(m->datatype, GW_DL_Command);
  const U8 *payload = static_cast<const U8 *>(m->gwdata);
  // The command number is sent with its high byte first, so it is put together from the bytes and
  // does not depend on the byte order of the machine.
  EXPECT_EQ(payload[0] << 8 | payload[1], DL_CMD_CANCEL_ALARM);
  H_MEMORY_vFree(m->gwdata);
  H_MEMORY_vFree(g);
}

}  // namespace
