// The navigation settings' defaults: the table of each model class at start,
// restored settings kept at start and replaced on a reset, the offset speed,
// the simulator's start in point of sale, and the clean state a reset leaves
// (no man-overboard, grid or target, chart keys zero, tracking on again).
#include <ctime>

#include "LSVC/l_timer.h"
#include "menu/menu_priority.h"
#include "nav_task_support.h"
#include "texts/text_tables.h"

namespace {

// The tests fill the data store with settings, run T_NAV_vSetDefaultSettings with FALSE for a
// start or TRUE for a reset, and read the result back from the store, from navtask's state and
// from the recorded calls. The fixture adds the two readers this needs: an item's attributes, and
// a count of recorded calls for one object.
class NavSettings : public NavTask {
 protected:
  // The fetch is made for its attributes alone. The value goes into a scratch variable and the
  // result is dropped, so a missing item is not reported here. The id must have four characters,
  // since each is indexed.
  static DB_ATTRIBUTES Attributes(const char *id) {
    DB_ATTRIBUTES a{};
    U32 u = 0;
    H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &u, nullptr, &a);
    return a;
  }
  // Matches by address, not by text: p has to be the very table that was handed to the recorded
  // call.
  static int Calls(const char *what, const void *p) {
    int n = 0;
    for (const TASK_CALL &c : NAVT_vecCalls(what)) n += c.p == p ? 1 : 0;
    return n;
  }
};

TEST_F(NavSettings, DistancesByModelClass) {
  struct Case {
    U32 model;
    float off, arrival, spacing, depthRange;
  };
  // The second row is round in feet: 300, 150, 16 and 50 times 0.3048 give 91.44, 45.72, 4.8768
  // and 15.24.
  for (const Case &c : {Case{291, 100.0f, 50.0f, 5.0f, 20.0f}, Case{290, 91.44f, 45.72f, 4.8768f, 15.24f}}) {
    // A start keeps settings it finds, so without an empty store the second model would be checked
    // against the first one's distances.
    H_DATABASE_vInit();
    SetU32("SMDL", c.model);
    T_NAV_vSetDefaultSettings(FALSE);
    EXPECT_NEAR(FloatOf("SNAO"), c.off, 1e-4) << c.model;
    EXPECT_NEAR(FloatOf("SNAA"), c.arrival, 1e-4) << c.model;
    EXPECT_NEAR(FloatOf("SNTD"), c.spacing, 1e-4) << c.model;
    EXPECT_NEAR(FloatOf("SNTN"), c.depthRange, 1e-4) << c.model;
    EXPECT_EQ(FloatOf("SNCR"), 0.0f);
    EXPECT_EQ(Attributes("SNAO").DataType, D_DISTANCE);
    EXPECT_EQ(Attributes("SNTN").DataType, D_DEPTH);
  }
}

TEST_F(NavSettings, EverySettingOfTheTableAtStart) {
  T_NAV_vSetDefaultSettings(FALSE);
  struct Case {
    const char *id;
    U32 value;
  };
  // Values are compared as raw 32-bit words, so negative settings appear in two's complement:
  // 0xFFFFFED4 is -300 and 0xFFFFFFFF is -1.
  const Case cases[] = {
      {"SUHD", 30},         {"SCOR", 0},  {"SNTI", 1},  {"SNWP", 0},          {"SNWD", 1},          {"SSCW", 266},
      {"SSDW", 266},        {"SDTM", 0},  {"SCCP", 1},  {"SPVO", 1},          {"ITWP", 0xFFFF},     {"IGWP", 0xFFFF},
      {"SNCM", 0},          {"SNUP", 0},  {"SVOS", 0},  {"SAZM", 0},          {"SARS", 0},          {"SDST", 0},
      {"SLTZ", 0xFFFFFED4}, {"SIDF", 0},  {"SITF", 3},  {"SIPF", 6},          {"SNBS", 18},         {"SNCS", 17},
      {"SNCL", 17},         {"SNCW", 17}, {"INCN", 16}, {"SNTV", 0xFFFFFFFF}, {"SNV2", 0xFFFFFFFF}, {"SNS1", 0},
      {"SNS8", 0},          {"SNC1", 0},  {"SNC8", 0},  {"SNRC", 0},          {"SNDC", 0},          {"SNDS", 0},
      {"SNDV", 0xFFFFFFFF}, {"SNCC", 7},  {"SNCP", 3},  {"IPEN", 0},          {"IPPB", 0},          {"SPOT", 60},
      {"SPVT", 1},          {"SPCO", 0},  {"SP3E", 1},  {"SP3O", 1},          {"SP23", 0},          {"SPNI", 0},
      {"SPRG", 0},          {"SPRB", 0},  {"SVNA", 1},  {"SVHI", 1},          {"SVCH", 0},          {"SZCH", 50},
      {"SVCB", 1},          {"SZCB", 50}, {"SVCC", 1},  {"SZCC", 50},         {"SVCO", 1},          {"SZCO", 40},
      {"SVCQ", 1},          {"SZCD", 40}, {"SVCS", 1},  {"SZCS", 50},         {"CTRE", 1},
  };
  // EXPECT rather than ASSERT lets the loop run on, so one run names every setting that differs.
  for (const Case &c : cases) EXPECT_EQ(U32Of(c.id), c.value) << c.id;
  EXPECT_EQ(FloatOf("CNDA"), 0.0f);
  EXPECT_EQ(FloatOf("SNGA"), 0.0f);
  // Neighbouring floats at this size lie about 2.4e-7 apart, so a tolerance of 1e-7 accepts only
  // this exact float.
  EXPECT_NEAR(FloatOf("SNOS"), 2.2352045f, 1e-7);
  EXPECT_EQ(Attributes("SNOS").DataType, D_SPEED);
  EXPECT_EQ(Attributes("SNTI").DataType, D_TIME);
  EXPECT_EQ(Attributes("SUHD").DataType, D_UNITS);
  EXPECT_EQ(Attributes("SNLT").DataType, D_POSITION_LAT_MM);
  // The view items carry their view's name; the chart/sonar split its own.
  EXPECT_EQ(Attributes("SVNA").ppcText, NAV_Chart_View);
  EXPECT_EQ(Attributes("SVCO").ppcText, NAV_Chart_Sonar_Combo_View);
  EXPECT_EQ(Attributes("SZCO").ppcText, NAV_Chart_2D_Combo_View);
  // Only a reset writes the mark's icon and the waypoint-settings flag.
  EXPECT_FALSE(Has("SWDI"));
  EXPECT_FALSE(Has("STOS"));
}

TEST_F(NavSettings, StartKeepsRestoredSettingsAndAResetReplacesThem) {
  SetFloat("SNAO", 250.0f);  // restored by the settings task
  // A start on an empty store gives 'INCN' 16 and 'IPEN' 0, so 5 and true would be lost if a reset
  // wrote these items.
  SetS32("INCN", 5);
  SetBool("IPEN", true);
  // Differs from the default 0, as 250 differs from 100 above; otherwise a kept setting could not
  // be told from a rewritten one.
  SetU32("SVOS", 1);
  T_NAV_vSetDefaultSettings(FALSE);
  EXPECT_EQ(FloatOf("SNAO"), 250.0f);
  EXPECT_EQ(U32Of("SVOS"), 1u);
  T_NAV_vSetDefaultSettings(TRUE);
  EXPECT_EQ(FloatOf("SNAO"), 100.0f);
  EXPECT_EQ(U32Of("SVOS"), 0u);
  EXPECT_EQ(U32Of("SWDI"), 0u);
  EXPECT_FALSE(BoolOf("STOS"));
  // These three keep what their owners wrote.
  EXPECT_EQ(S32Of("INCN"), 5);
  EXPECT_TRUE(BoolOf("IPEN"));
}

TEST_F(NavSettings, OffsetSpeedKeepsAValidValueAndReplacesAnExpiredOne) {
  // Only a value is written here, no type, so the D_SPEED found below must come from the start
  // itself.
  H_DATABASE_bUpdateValueFloat(FCID("SNOS"), 10.0f, P_NORMAL);
  T_NAV_vSetDefaultSettings(FALSE);
  EXPECT_EQ(FloatOf("SNOS"), 10.0f);
  EXPECT_EQ(Attributes("SNOS").DataType, D_SPEED) << "the rewrite gives it its type";

  H_DATABASE_vInit();
  // The entry gets a lifetime of 5, and the store's clock is then put 60 seconds ahead, so the
  // value has expired without any waiting.
  H_DATABASE_bUpdateEverythingFloat(FCID("SNOS"), 10.0f, P_NORMAL, D_SPEED, nullptr, 5);
  H_DATABASE_vSetClock([] { return time(nullptr) + 60; });
  T_NAV_vSetDefaultSettings(FALSE);
  // The clock hook is taken out before the read, so neither the check below nor a later test runs
  // on the shifted time.
  H_DATABASE_vSetClock(nullptr);
  EXPECT_NEAR(FloatOf("SNOS"), 2.2352045f, 1e-7);
}

TEST_F(NavSettings, SimulatorStartSurvivesAResetOnlyInPointOfSale) {
  struct Case {
    SYSTEM_STATE state;
    S32 lat;
  };
  // 1234 is no model's default, so finding it after the reset proves that the start was kept. The
  // other two states must return to 6532084.
  for (const Case &c :
       {Case{STATE_POINT_OF_SALE, 1234}, Case{STATE_SIMULATION, 6532084}, Case{STATE_NORMAL_RUN, 6532084}}) {
    H_DATABASE_vInit();
    SetState(c.state);
    SetS32("SNLT", 1234);
    T_NAV_vSetDefaultSettings(TRUE);
    EXPECT_EQ(S32Of("SNLT"), c.lat) << c.state;
  }
}

TEST_F(NavSettings, AResetLeavesNoManOverboardGridTargetOrNavigationEnd) {
  // Static because the callback is a plain function pointer: its lambda cannot capture a local.
  static int s_nCompleted = 0;
  navtask::s_pEndNavigationComplete = [] { ++s_nCompleted; };
  // Man overboard, grid, target, cross-track and key items are all set to something other than
  // their clean value, so that the reset has something to undo.
  navtask::s_u16MOBWaypoint = 7;
  SetU32("IGWP", 3);
  SetU32("ITWP", 4);
  SetFloat("OSXS", 5.0f);
  SetS32("KZMC", 9);
  // The reset starts this timer, so it has to exist beforehand. The test owns it, and stops and
  // releases it at the end.
  navtask::s_clkAutoZoom = L_TIMER_Allocate();
  T_NAV_vSetDefaultSettings(TRUE);
  EXPECT_EQ(s_nCompleted, 0) << "the end of navigation calls nothing back";
  EXPECT_EQ(navtask::s_pEndNavigationComplete, nullptr);
  EXPECT_FALSE(T_NAV_bIsMOBInProgress());
  EXPECT_EQ(U32Of("IGWP"), 0xFFFFu);
  EXPECT_EQ(U32Of("ITWP"), 0xFFFFu);
  EXPECT_EQ(FloatOf("OSXS"), 0.0f);
  EXPECT_EQ(S32Of("KZMC"), 0);
  EXPECT_EQ(Calls("hot remove", &NAV_Remove_Grid), 16);
  EXPECT_EQ(Calls("hot remove", &NAV_Remove_Target), 16);
  // A lower bound, because some of the time has already run off when the timer is read.
  EXPECT_GT(L_TIMER_GetRemaining(navtask::s_clkAutoZoom), 4000);
  EXPECT_EQ(U32Of("SNWS"), 0u) << "the dialogs' sort order";
  L_TIMER_Stop(navtask::s_clkAutoZoom);
  L_TIMER_Release(navtask::s_clkAutoZoom);
}

TEST_F(NavSettings, AResetTurnsTrackingOnAgain) {
  T_NAV_vSetDefaultSettings(TRUE);
  // With tracking already on, the reset must not rebuild the menu or sound the key click.
  EXPECT_EQ(NAVT_nCount("main list"), 0) << "tracking was on: only 'CTRE'";
  EXPECT_TRUE(BoolOf("CTRE"));
  EXPECT_FALSE(Signalled(SEMA_KEYCLICK_GOOD));

  // The flag and its item are switched off together, so that they agree as the reset finds them.
  navtask::s_bTrackEnable = FALSE;
  SetBool("CTRE", false);
  // Drops what the first reset recorded, so the counts below belong to the second one alone.
  NAVT_vClearCalls();
  T_NAV_vSetDefaultSettings(TRUE);
  EXPECT_TRUE(navtask::s_bTrackEnable);
  EXPECT_TRUE(BoolOf("CTRE"));
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  ASSERT_EQ(NAVT_nCount("main list"), 1);
  EXPECT_EQ(NAVT_tLast("main list").b, 4u) << "Save, Clear, Appearance, Stop Tracking";
  EXPECT_EQ(NAVT_tLast("main list").a, static_cast<U32>(MENU_CURRENT_TRACK));
  EXPECT_EQ(Calls("main remove", &NAV_Current_Track), 1);
  EXPECT_EQ(Calls("hot action", &NAV_Clear_Current_Track), 16);
  EXPECT_EQ(Calls("hot action", &NAV_Save_Current_Track), 16);
}

}  // namespace
