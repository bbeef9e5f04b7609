// The depth alarm on a test clock: the mails to the alarm task as the depth
// crosses the set point, the 10-foot and 5-second holds, the acknowledged
// alarm's re-arming, the set point switched off, and the other unit's
// acknowledgements.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "LSVC/l_mbox.h"
#include "accessory/t_gateway.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sonar/s_depthalarm.h"
#include "sonar_test.h"
#include "tone/t_tone.h"

namespace {

U32 s_u32Clock = 0;
U32 s_u32TestNow() { return s_u32Clock; }

constexpr float kFoot = 0.3048f;

class DepthAlarm : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    s_u32Clock = 100000;
    S_DEPTHALARM_vResetForTest(s_u32TestNow);
    U32Item("TALR", M_ALARM);
    Drain(M_ALARM);
  }
  void TearDown() override {
    Drain(M_ALARM);
    S_DEPTHALARM_vResetForTest(nullptr);
    SonarTest::TearDown();
  }
  static std::vector<ALARM_MAIL> Mails() {
    std::vector<ALARM_MAIL> m = AlarmMails();
    for (const ALARM_MAIL &x : m)
      if (x.cmd == CMD_ID_SET_ALARM) {
        EXPECT_TRUE(x.pTone != nullptr && x.pReminder != nullptr);
      }
    return m;
  }
  static void Depth(float d, float setPoint = 10.0f, DEPTH_SOURCE src = DEPTH_SOURCE_LOCAL_DEPTH) {
    S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(src, d, setPoint);
  }
};

TEST_F(DepthAlarm, RisingBottomRaisesTheAlarmWithItsTones) {
  Depth(12.0f);
  EXPECT_TRUE(Mails().empty());
  Depth(9.5f);
  std::vector<ALARM_MAIL> m = Mails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].cmd, CMD_ID_SET_ALARM);
  EXPECT_EQ(m[0].priority, DEPTH_ALARM);
  EXPECT_EQ(m[0].text, "Depth Alarm");
  ASSERT_NE(m[0].pTone, nullptr);
  EXPECT_EQ(m[0].pTone->s32RepeatCount, 2);
  EXPECT_EQ(m[0].pTone->tone[0].ticksToneDuration, 400u);
  EXPECT_FLOAT_EQ(m[0].pTone->tone[0].sFreq.fNormal, 2500.0f);
  // Staying shallow posts nothing more.
  Depth(9.0f);
  EXPECT_TRUE(Mails().empty());
  // The remote source is a separate alarm.
  Depth(5.0f, 10.0f, DEPTH_SOURCE_REMOTE_DEPTH);
  m = Mails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].priority, REMOTE_DEPTH_ALARM);
  EXPECT_EQ(m[0].text, "Remote Depth Alarm");
}

TEST_F(DepthAlarm, TenFeetAndFiveSecondsClearIt) {
  Depth(9.0f);
  Mails();
  // Less than 10 ft beyond, within 5 s: stays.
  s_u32Clock += 4000;
  Depth(10.0f + 9.0f * kFoot);
  EXPECT_TRUE(Mails().empty());
  EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_ACTIVE);
  // After 5 s beyond it clears.
  s_u32Clock += 1001;
  Depth(10.0f + 1.0f * kFoot);
  std::vector<ALARM_MAIL> m = Mails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].cmd, CMD_ID_CLEAR_ALARM);
  EXPECT_EQ(m[0].priority, DEPTH_ALARM);
  // 10 ft and a hair beyond clears at once.
  Depth(9.0f);
  Mails();
  Depth(10.0f + 10.0f * kFoot + 0.01f);
  m = Mails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].cmd, CMD_ID_CLEAR_ALARM);
}

TEST_F(DepthAlarm, AcknowledgedAlarmReArmsOnceDeeper) {
  Depth(9.0f);
  std::vector<ALARM_MAIL> m = Mails();
  ASSERT_EQ(m.size(), 1u);
  ASSERT_NE(m[0].pCancel, nullptr);
  m[0].pCancel();
  EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_MANUALLY_CANCELLED);
  for (float d : {9.0f, 8.0f, 10.0f}) Depth(d);
  EXPECT_TRUE(Mails().empty()) << "silent while shallow";
  Depth(10.1f);
  EXPECT_TRUE(Mails().empty()) << "re-armed without a mail";
  EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_CLEARED);
  Depth(9.9f);
  m = Mails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].cmd, CMD_ID_SET_ALARM);
}

TEST_F(DepthAlarm, SetPointOffAndOtherUnitClear) {
  Depth(9.0f);
  Mails();
  Depth(9.0f, 0.0f);
  std::vector<ALARM_MAIL> m = Mails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].cmd, CMD_ID_CLEAR_ALARM);
  Depth(9.0f, 0.0f);
  EXPECT_TRUE(Mails().empty());

  Depth(9.0f);
  Mails();
  S_DEPTHALARM_vRemotelyCancelledDepthAlarm();
  m = Mails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].cmd, CMD_ID_CLEAR_ALARM);
  EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_MANUALLY_CANCELLED);
  S_DEPTHALARM_vRemotelyCancelledRemoteDepthAlarm();
  m = Mails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].priority, REMOTE_DEPTH_ALARM);
}

TEST_F(DepthAlarm, WithoutTheAlarmTaskTheStateStillChanges) {
  H_DATABASE_vInit();
  Depth(9.0f);
  EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_ACTIVE);
  EXPECT_TRUE(Mails().empty());
}

}  // namespace

namespace {

// The acknowledgement on this unit tells the second unit through the gateway
// task (this unit's alarm, or its alarm on the other unit's depth); one that
// comes from the other unit is not sent back.
TEST_F(DepthAlarm, AcknowledgementsGoToTheGateway) {
  auto gatewayMails = [] {
    std::vector<std::pair<U32, U32>> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_GATEWAY)) {
      auto *m = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
      EXPECT_EQ(m->Header.Cmd, CMD_ID_GATEWAY_DATA);
      EXPECT_EQ(m->datasrc, ID_INVALID);
      EXPECT_NE(m->gwdata, nullptr);
      out.emplace_back(m->datatype, m->gwdata != nullptr ? *static_cast<U8 *>(m->gwdata) : 0u);
      H_MEMORY_vFree(m->gwdata);
      H_MEMORY_vFree(m);
    }
    return out;
  };
  // Without the gateway task nothing is sent, and the alarm is acknowledged all the same.
  Depth(9.0f);
  std::vector<ALARM_MAIL> m = Mails();
  ASSERT_EQ(m.size(), 1u);
  m[0].pCancel();
  EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_MANUALLY_CANCELLED);
  EXPECT_TRUE(gatewayMails().empty());

  U32Item("TX03", M_GATEWAY);
  Depth(11.0f);
  Depth(9.0f);
  Depth(9.0f, 10.0f, DEPTH_SOURCE_REMOTE_DEPTH);
  m = Mails();
  ASSERT_EQ(m.size(), 2u);
  m[0].pCancel();
  m[1].pCancel();
  EXPECT_EQ(gatewayMails(), (std::vector<std::pair<U32, U32>>{{GW_DP_Cancel_Depth_Alarm, 1u},
                                                             {GW_DP_Cancel_Remote_Depth_Alarm, 1u}}));
  EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_REMOTE_DEPTH), DEPTH_ALARM_MANUALLY_CANCELLED);

  S_DEPTHALARM_vRemotelyCancelledDepthAlarm();
  S_DEPTHALARM_vRemotelyCancelledRemoteDepthAlarm();
  EXPECT_TRUE(gatewayMails().empty()) << "nothing goes back";
}

}  // namespace
