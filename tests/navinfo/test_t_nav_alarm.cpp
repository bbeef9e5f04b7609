// The navigation alarms as the alarm task sees them: each alarm set once when
// its condition starts and cleared once when it ends, the five-tick timing of
// the past-waypoint, arrival and autopilot alarms with the arrival function
// called once, the user's dismissals, the tones, and the AIS alarm that all
// targets share.
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mutex.h"
#include "ais/ais_pool.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo_test.h"

using namespace navinfotest;

namespace {

// What the arrival function was handed, in order.
std::vector<void (*)(void)> g_completions;
void ArrivalFunction(void (*pComplete)(void)) {
  g_completions.push_back(pComplete);
  pComplete();  // a route leg advances at once
}

constexpr U32 OFF = 1, DRIFT = 2, PAST = 4, ARR = 8, KR_ARR = 16, KR_OFF = 32;

struct TICK {
  U32 conditions;
  ALARM_CALLBACK *pfnDismissBefore;  // the user dismisses this alarm before the tick
};

struct CASE {
  const char *name;
  std::vector<TICK> ticks;
  bool bNoArrivalFunction;
  std::vector<std::string> expected;  // "tick:request"
  std::vector<void (*)(void)> completions;
};

class NavAlarms : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    PublishAlarmTask();
    AlarmMails();
    g_completions.clear();
  }
  void TearDown() override { AlarmMails(); }
};

std::vector<std::string> RunTicks(const CASE &c) {
  std::vector<std::string> out;
  // While the autopilot navigates its alarms are updated after the others, every tick.
  bool bKorvel = false;
  for (const TICK &t : c.ticks) bKorvel = bKorvel || (t.conditions & (KR_ARR | KR_OFF)) != 0;
  int n = 0;
  for (const TICK &t : c.ticks) {
    ++n;
    if (t.pfnDismissBefore != nullptr) t.pfnDismissBefore();
    T_NAV_vUpdateAlarms(t.conditions & OFF ? TRUE : FALSE, t.conditions & DRIFT ? TRUE : FALSE,
                        t.conditions & PAST ? TRUE : FALSE, t.conditions & ARR ? TRUE : FALSE,
                        c.bNoArrivalFunction ? nullptr : ArrivalFunction);
    if (bKorvel)
      T_NAV_vUpdateKorvelAlarms(t.conditions & KR_ARR ? TRUE : FALSE, t.conditions & KR_OFF ? TRUE : FALSE);
    for (const ALARM_MAIL &m : AlarmMails()) out.push_back(std::to_string(n) + ":" + m.Short());
  }
  return out;
}

// Each case runs in a fresh process (one test per case), as the state lives
// as long as the program.
const std::vector<CASE> &Cases() {
  static const std::vector<CASE> kCases = {
      {"OffCourseThreeTicks", {{OFF, nullptr}, {OFF, nullptr}, {OFF, nullptr}, {0, nullptr}}, false,
       {"1:+25", "4:-25"}, {}},
      {"OffCourseDismissedThenOnCourse",
       {{OFF, nullptr}, {OFF, T_NAV_vOffCourseAlarmCancelled}, {0, nullptr}, {OFF, nullptr}},
       false,
       {"1:+25", "4:+25"},
       {}},
      {"DriftOneTick", {{DRIFT, nullptr}, {0, nullptr}}, false, {"1:+30", "2:-30"}, {}},
      {"ArrivalForOneTick",
       {{ARR, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr}},
       false,
       {"1:+28", "6:-28"},
       {T_NAV_vArrivalAlarmCancelledComplete}},
      {"PastWaypointAndArrivalTogether",
       {{PAST | ARR, nullptr}, {ARR, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr}},
       false,
       {"1:+27", "6:-27"},
       {T_NAV_vPastWaypointAlarmCancelledComplete}},
      {"ArrivalDismissedAtTickOne",
       {{ARR, nullptr}, {0, T_NAV_vArrivalAlarmCancelled}, {0, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr},
        {0, nullptr}},
       false,
       {"1:+28"},
       {T_NAV_vArrivalAlarmCancelledComplete}},
      // Without an arrival function the alarm still ends, and a later arrival
      // is raised again.
      {"ArrivalEndsWithoutArrivalFunction",
       {{ARR, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr}, {ARR, nullptr}},
       true,
       {"1:+28", "6:-28", "7:+28"},
       {}},
      // The autopilot's alarm is cleared once when its time is up, not every tick.
      {"KorvelNearingEndEightTicks",
       {{KR_ARR, nullptr}, {KR_ARR, nullptr}, {KR_ARR, nullptr}, {KR_ARR, nullptr}, {KR_ARR, nullptr},
        {KR_ARR, nullptr}, {KR_ARR, nullptr}, {KR_ARR, nullptr}},
       false,
       {"1:+29", "6:-29"},
       {}},
      {"KorvelOffCourseDismissedThenEnds",
       {{KR_OFF, nullptr}, {KR_OFF, T_NAV_vKrOffCourseAlarmCancelled}, {0, nullptr}, {KR_OFF, nullptr}},
       false,
       {"1:+26", "4:+26"},
       {}},
      {"KorvelOffCourseEndsBeforeItsTime", {{KR_OFF, nullptr}, {KR_OFF, nullptr}, {0, nullptr}}, false,
       {"1:+26", "3:-26"}, {}},
  };
  return kCases;
}

class NavAlarmTable : public NavAlarms, public ::testing::WithParamInterface<size_t> {};

TEST_P(NavAlarmTable, RequestsPerTick) {
  const CASE &c = Cases()[GetParam()];
  EXPECT_EQ(RunTicks(c), c.expected) << c.name;
  EXPECT_EQ(g_completions, c.completions) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Edges, NavAlarmTable, ::testing::Range<size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<size_t> &i) { return Cases()[i.param].name; });

TEST_F(NavAlarms, EachAlarmCarriesItsTextTonesAndCancelCallback) {
  T_NAV_vUpdateAlarms(TRUE, TRUE, FALSE, TRUE, ArrivalFunction);
  const std::vector<ALARM_MAIL> m = AlarmMails();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_STREQ(m[0].pcText, "Off Course Alarm");
  EXPECT_EQ(m[0].first, TONE_USE_CUSTOM);
  ASSERT_EQ(m[0].pFirst, &OffCourseTone);
  EXPECT_EQ(m[0].pReminder, &OffCourseReminderTone);
  EXPECT_EQ(m[0].pfnCancel, T_NAV_vOffCourseAlarmCancelled);
  // Two pulses at 2600 Hz (normal pitch): 150 on, 50 off, then 400 on, 150 off.
  EXPECT_EQ(OffCourseTone.u32NumPulses, 2u);
  EXPECT_EQ(OffCourseTone.s32RepeatCount, 1);
  EXPECT_FLOAT_EQ(OffCourseTone.tone[0].sFreq.fNormal, 2600.0f);
  EXPECT_FLOAT_EQ(OffCourseTone.tone[1].sFreq.fNormal, 2600.0f);
  EXPECT_EQ(OffCourseTone.tone[0].ticksToneDuration, 150u);
  EXPECT_EQ(OffCourseTone.tone[0].ticksSpaceDuration, 50u);
  EXPECT_EQ(OffCourseTone.tone[1].ticksToneDuration, 400u);
  EXPECT_EQ(OffCourseTone.tone[1].ticksSpaceDuration, 150u);
  EXPECT_EQ(OffCourseReminderTone.tone[1].ticksSpaceDuration, 1500u);
  EXPECT_STREQ(m[1].pcText, "Drift Alarm");
  EXPECT_EQ(m[1].pFirst, &OffCourseTone);
  EXPECT_STREQ(m[2].pcText, "Arrival Alarm");
  EXPECT_EQ(m[2].first, TONE_GENERAL_ALERT);
  EXPECT_EQ(m[2].pFirst, nullptr);
  EXPECT_EQ(m[2].pReminder, nullptr);

  T_NAV_vSetAlarm(NAV_UI_ALARM, "not a navigation alarm");
  T_NAV_vSetAlarm(DEPTH_ALARM, "nor this");
  EXPECT_TRUE(AlarmMails().empty());
}

TEST_F(NavAlarms, WithoutTheAlarmTaskNothingIsSentButTheStateMoves) {
  H_DATABASE_vInit();  // no 'TALR'
  T_NAV_vUpdateAlarms(TRUE, FALSE, FALSE, FALSE, ArrivalFunction);
  T_NAV_vUpdateKorvelAlarms(TRUE, FALSE);
  EXPECT_TRUE(AlarmMails().empty());
  PublishAlarmTask();
  T_NAV_vUpdateAlarms(TRUE, FALSE, FALSE, FALSE, ArrivalFunction);
  EXPECT_TRUE(AlarmMails().empty()) << "a raised alarm is not repeated";
  T_NAV_vUpdateAlarms(FALSE, FALSE, FALSE, FALSE, ArrivalFunction);
  EXPECT_EQ(ShortMails(), std::vector<std::string>{"-25"});
}

// ---- AIS --------------------------------------------------------------------------------

class AisAlarm : public NavAlarms {
 protected:
  void SetUp() override {
    NavAlarms::SetUp();
    L_MUTEX_HOLD hold(RES_AIS_TARGETS);
    ais_InitStruct(T_NMEA_pGetAisPool());
    for (U32 mmsi : {244999001u, 244999002u, 244999003u}) {
      aisTargetINFO info{};
      info.validTarget = TRUE;
      info.MMSI = mmsi;
      info.validityFlag[MMSI_FLAG_INDEX] = TRUE;
      ais_InsertTarget(T_NMEA_pGetAisPool(), &info, 100);
    }
  }
  static ais_DeviceInfo *Target(S32 i) {
    ais_DeviceInfo *p = nullptr;
    EXPECT_TRUE(T_NMEA_bScanAisPoints(i, &p));
    return p;
  }
  static void Update(S32 i, bool bAlarm) {
    L_MUTEX_HOLD hold(RES_AIS_TARGETS);
    T_NAV_vUpdateAisAlarm(bAlarm ? TRUE : FALSE, Target(i));
  }
};

TEST_F(AisAlarm, TextNamesTheTargetAndIsTheModulesOwnCopy) {
  Update(0, true);
  const std::vector<ALARM_MAIL> m = AlarmMails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].Short(), "+46");
  ASSERT_NE(m[0].pcText, nullptr);
  EXPECT_STREQ(m[0].pcText, "AIS Alarm for <244999001>");
  EXPECT_EQ(std::strlen(m[0].pcText), 25u);
  EXPECT_EQ(m[0].first, TONE_GENERAL_ALERT);
  EXPECT_EQ(m[0].pfnCancel, T_NAV_vAisAlarmCancelled);
  EXPECT_STREQ(Target(0)->sAlarmString, "AIS Alarm for <244999001>");
  // The pool moves its records when a target leaves: the text shown stays.
  const auto *pPool = reinterpret_cast<const char *>(T_NMEA_pGetAisPool());
  EXPECT_FALSE(m[0].pcText >= pPool && m[0].pcText < pPool + sizeof(AISPOOL));
  {
    L_MUTEX_HOLD hold(RES_AIS_TARGETS);
    ais_RemoveTarget(T_NMEA_pGetAisPool(), 0);
  }
  EXPECT_STREQ(m[0].pcText, "AIS Alarm for <244999001>");
  Update(0, true);  // steady: nothing more
  Update(0, true);
  EXPECT_EQ(ShortMails(), std::vector<std::string>{"+46 AIS Alarm for <244999002>"});
}

TEST_F(AisAlarm, OneTargetLeavingKeepsTheAlarmOfAnotherStillInAlarm) {
  Update(0, true);
  Update(1, true);
  // The alarm task replaces the first target's alarm: its cancel callback is
  // no dismissal.
  T_NAV_vAisAlarmCancelled();
  EXPECT_EQ(ShortMails(), (std::vector<std::string>{"+46 AIS Alarm for <244999001>", "+46 AIS Alarm for <244999002>"}));
  Update(1, false);
  EXPECT_EQ(ShortMails(), std::vector<std::string>{"+46 AIS Alarm for <244999001>"});
  Update(0, false);
  EXPECT_EQ(ShortMails(), std::vector<std::string>{"-46"});
}

TEST_F(AisAlarm, DismissedAlarmIsNotClearedWhenItsTargetsLeave) {
  Update(0, true);
  Update(2, true);
  T_NAV_vAisAlarmCancelled();  // replaced by the second
  AlarmMails();
  T_NAV_vAisAlarmCancelled();  // the user dismisses it
  EXPECT_TRUE(Target(0)->bAisAlarmCleared && Target(2)->bAisAlarmCleared);
  EXPECT_FALSE(Target(1)->bAisAlarmCleared);
  Update(0, false);
  Update(2, false);
  EXPECT_TRUE(AlarmMails().empty());
  // A new alarm of the target is raised again.
  Update(2, true);
  EXPECT_EQ(ShortMails(), std::vector<std::string>{"+46 AIS Alarm for <244999003>"});
}

}  // namespace
