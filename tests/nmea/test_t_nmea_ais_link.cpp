// The NMEA task's road into the AIS decoder: the AIS menu set up once, VDM
// sentences heard on two ports assembled apart and merged into the pool, the
// collision values following every accepted sentence and every GPS detection,
// nothing decoded while AIS is off, and the decoding and the recomputing
// waiting for the AIS target lock that the drawers and the navigation tick hold.
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "../ais/support/ais_encoder.h"
#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_mbox.h"
#include "ais/ais_exe.h"
#include "chart/t_chart_info.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "mbox_id.h"
#include "nav/t_nav_ais_draw.h"
#include "runtime/h_memory.h"
#include "nmea_test_support.h"

namespace {

constexpr U32 kNow = 1781440519;
// The own boat at 48 N 11 E.
constexpr double kOwnLat = 48.0, kOwnLon = 11.0;
constexpr float kTenKnots = 5.1444444f;  // metres per second

class AisLink : public NmeaTest {
 protected:
  void SetUp() override {
    NmeaTest::SetUp();
    {
      L_MUTEX_HOLD hold(RES_AIS_TARGETS);
      ais_InitStruct(T_NMEA_pGetAisPool());
    }
    SetBool("SAIS", true);
    H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), kNow, P_NORMAL, D_DATETIME, nullptr, DB_TIMEOUT_NEVER);
  }
  static void SetBool(const char *id, bool b) {
    H_DATABASE_bUpdateEverythingBoolean(FCID(id[0], id[1], id[2], id[3]), b ? TRUE : FALSE, P_NORMAL, D_UNKNOWN,
                                        nullptr, DB_TIMEOUT_NEVER);
  }
  // The own boat at a latitude, heading and speed (m/s).
  static void OwnBoat(double lat, float heading, float speed) {
    const POSITION pos = {lat, kOwnLon};
    POINT pt = {0, 0};
    nv_DegrToMeter(&pos, &pt);
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), pt.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), pt.x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), heading, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), speed, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER);
  }
  static void Send(NMEA_PORT_INFO *p, const std::string &sentence) { Feed(p, "!" + sentence + "\r\n"); }
  // A ship 2 nm north of the own boat, southbound at 10 kn: head-on to a boat going north.
  static std::string HeadOn() {
    AisPosition m;
    m.mmsi = 211000777;
    m.lat = static_cast<int32_t>(std::lround((kOwnLat + 2.0 / 60.0) * 600000.0));
    m.lon = static_cast<int32_t>(std::lround(kOwnLon * 600000.0));
    m.speed = 100;
    m.course = 1800;
    m.heading = 180;
    return AisSentences(AisEncode(m))[0];
  }
  static AISPOOL &Pool() { return *T_NMEA_pGetAisPool(); }
  static const ais_DeviceInfo *Find(U32 mmsi) {
    const S32 i = T_NMEA_s32GetAisIndex(mmsi);
    return i < 0 ? nullptr : &Pool().TargetStruct[i];
  }
};

}  // namespace

// Two receivers send two-part messages with the same channel and sequence
// number at the same time; each port's parts make their own message.
TEST_F(AisLink, FragmentsOfTwoPortsInterleavedMakeTwoTargets) {
  NMEA_PORT_INFO *a = Port(ID_EXTERNAL_AIS);
  NMEA_PORT_INFO *b = Port(ID_EXTERNAL_AIS2);
  AisStatic first;
  first.mmsi = 366123450;
  first.name = "OCEAN TRADER";
  AisStatic second;
  second.mmsi = 244660000;
  second.name = "NOORDERLICHT";
  second.shiptype = 52;
  const std::vector<std::string> fa = AisSentences(AisEncode(first), "3");
  const std::vector<std::string> fb = AisSentences(AisEncode(second), "3");
  ASSERT_EQ(fa.size(), 2u);
  ASSERT_EQ(fb.size(), 2u);
  Send(a, fa[0]);
  Send(b, fb[0]);
  Send(a, fa[1]);
  Send(b, fb[1]);
  L_MUTEX_HOLD hold(RES_AIS_TARGETS);
  ASSERT_EQ(Pool().NumOfTargets, 2u);
  const ais_DeviceInfo *pFirst = Find(366123450);
  const ais_DeviceInfo *pSecond = Find(244660000);
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_STREQ(pFirst->aisInfo.Name, "OCEAN TRADER");
  EXPECT_STREQ(pSecond->aisInfo.Name, "NOORDERLICHT");
  EXPECT_EQ(pSecond->aisInfo.ShipType, 52);
  EXPECT_EQ(static_cast<U32>(pFirst->ReceiveLastTime), kNow);
  EXPECT_TRUE(a->bChannelIsAIS);
}

// The collision values are those of the boat's state when the sentence
// arrives, and again when a GPS is detected; with AIS off nothing enters.
TEST_F(AisLink, CollisionValuesFollowEachSentenceAndEachGpsDetection) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_AIS);
  OwnBoat(kOwnLat, 0.0f, kTenKnots);
  Send(p, HeadOn());
  {
    L_MUTEX_HOLD hold(RES_AIS_TARGETS);
    const ais_DeviceInfo *t = Find(211000777);
    ASSERT_NE(t, nullptr);
    // 2 nm closed at 20 kn: 6 minutes, meeting on the way.
    EXPECT_NEAR(t->aisInfo.TCPA, 6.0, 0.2);
    EXPECT_LT(t->aisInfo.CPA, 0.02);
  }
  // The boat now 1 nm north of the ship, which moves away southwards.
  OwnBoat(kOwnLat + 3.0 / 60.0, 0.0f, kTenKnots);
  T_NMEA_vGPSDetected(Port(ID_EXTERNAL_GPS));
  {
    L_MUTEX_HOLD hold(RES_AIS_TARGETS);
    const ais_DeviceInfo *t = Find(211000777);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->aisInfo.TCPA, 0.0);
    EXPECT_NEAR(t->aisInfo.CPA, 1.0, 0.02);
  }
  // AIS off: the next ship is not decoded, the pool keeps what it has.
  SetBool("SAIS", false);
  AisPosition other;
  other.mmsi = 477553000;
  Send(p, AisSentences(AisEncode(other))[0]);
  L_MUTEX_HOLD hold(RES_AIS_TARGETS);
  EXPECT_EQ(Pool().NumOfTargets, 1u);
  EXPECT_EQ(T_NMEA_s32GetAisIndex(477553000), -1);
}

// While another task holds the AIS target lock, a sentence is not merged and
// no collision value is written; both happen once the lock is given back.
// (A hand-over that skipped the lock finishes within the bounded wait.)
TEST_F(AisLink, DecodingAndRecomputingWaitForTheAisTargetLock) {
  OwnBoat(kOwnLat, 0.0f, kTenKnots);
  ASSERT_EQ(L_MUTEX_LockWait(RES_AIS_TARGETS), 0);
  std::atomic<bool> bDone{false};
  const std::string sentence = HeadOn();
  std::thread decoder([&] {
    T_NMEA_vAisDecodeAndRecompute(sentence.c_str(), kNow, ID_EXTERNAL_AIS);
    bDone = true;
  });
  for (int i = 0; i < 100 && !bDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(bDone);
  EXPECT_EQ(Pool().NumOfTargets, 0u);
  L_MUTEX_Unlock(RES_AIS_TARGETS);
  decoder.join();
  ASSERT_EQ(Pool().NumOfTargets, 1u);

  ASSERT_EQ(L_MUTEX_LockWait(RES_AIS_TARGETS), 0);
  aisTargetINFO &t = Pool().TargetStruct[0].aisInfo;
  t.TCPA = -1.0;
  t.CPA = -1.0;
  bDone = false;
  std::thread recompute([&] {
    T_NMEA_vAisRecompute();
    bDone = true;
  });
  for (int i = 0; i < 100 && !bDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(bDone);
  EXPECT_EQ(t.TCPA, -1.0);
  L_MUTEX_Unlock(RES_AIS_TARGETS);
  recompute.join();
  EXPECT_NEAR(t.TCPA, 6.0, 0.2);
  EXPECT_GE(t.CPA, 0.0);
}

// The first AIS sentence, decoded or not, registers the AIS menu: the
// sub-menu and its five items, the two actions calling the drawer's actions,
// and "Nearest Target Vessel" of "Chart Info"; later sentences register nothing.
TEST_F(AisLink, TheFirstAisSentenceSetsUpTheAisMenuOnce) {
  H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  SetBool("SAIS", false);
  struct ITEM {
    MENU_PRIORITY priority;
    M_ACTION_FUNCTION *pfn;
  };
  auto items = [] {
    std::vector<ITEM> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_MENU)) {
      const auto *m = reinterpret_cast<const MSG_ADD_MENU_ITEM *>(p);
      if (m->header.Cmd == CMD_ID_REGISTER_MENU_ITEM)
        out.push_back({m->descriptor.menuPriority,
                       m->descriptor.control == M_ACTION ? m->descriptor.parameters.action.pt2Function : nullptr});
      H_MEMORY_vDumpMail(p);
    }
    return out;
  };
  Send(Port(ID_EXTERNAL_AIS), HeadOn());
  const std::vector<ITEM> got = items();
  const std::vector<ITEM> want = {{MENU_AIS, nullptr},
                                  {MENU_AIS_TRACK_OPTION, nullptr},
                                  {MENU_AIS_CPA_LIMIT, T_NAV_vAisCPALimit},
                                  {MENU_AIS_TARGET_LIST, T_NAV_vAisTargetList},
                                  {MENU_AIS_COURSE_LINE, nullptr},
                                  {MENU_AIS_LABEL_OPTION, nullptr},
                                  {MENU_NEAREST_VESSEL, T_CHART_INFO_vChartInfoNearestTargetVessel}};
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].priority, want[i].priority) << i;
    EXPECT_EQ(got[i].pfn, want[i].pfn) << i;
  }
  Send(Port(ID_EXTERNAL_AIS2), HeadOn());
  EXPECT_TRUE(items().empty());
}
