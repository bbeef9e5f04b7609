// The unit's own recording when no autopilot can record: a point each time
// the boat is 10 m from the last one kept, at most 352, the save question,
// and the track saved with its name, length in feet and points hash, or
// discarded; and the commands when the autopilot records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel.h"
#include "korvel/t_korvel_msgs.h"
#include "korvel/u_krcrypt.h"
#include "korvel_sent.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"

namespace {

using korvel_detail::s_link;

// The navigation task's part: the recording's events build its track.
void pumpNav() {
  while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) {
    auto *m = reinterpret_cast<NAV_KORVEL_DATA_MSG *>(p);
    if (m->msg.Cmd == CMD_ID_NAV_KORVEL) T_NAV_KORVEL_vExecuteKorvelCmd(m);
    if (m->pData != nullptr) H_MEMORY_vFree(m->pData);
    H_MEMORY_vDumpMail(p);
  }
}

void boatAt(S32 x, S32 y) {
  H_DATABASE_bUpdateValueS32(FCID("ILAT"), y, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ILON"), x, P_NORMAL);
}

std::vector<GMSG_KORVEL_CMD> commands() {
  std::vector<GMSG_KORVEL_CMD> v;
  for (const KORVEL_SENT &s : g_korvelSent) {
    if (s.id != GMSG_ID_KORVEL_COMMAND) continue;
    std::vector<U8> b = s.body;
    void *pv = nullptr;
    int nRemaining = static_cast<int>(b.size()), nSize = 0;
    EXPECT_GE(DT_KORVEL_COMMAND.pfDeserialize(&pv, b.data(), &nRemaining, &nSize, &DT_KORVEL_COMMAND), 0);
    if (pv == nullptr) continue;
    v.push_back(*static_cast<GMSG_KORVEL_CMD *>(pv));
    DT_KORVEL_COMMAND.pfDeallocate(pv, TRUE, &DT_KORVEL_COMMAND);
  }
  return v;
}

const WAKELINE *savedTrack() {
  for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
    const WAKELINE *w = T_NAV_pGetWakeline(i);
    if (w != nullptr && w->tHeader.nCount != 0) return w;
  }
  return nullptr;
}

class KorvelRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    s_link = korvel_detail::LINK_STATE{};
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    L_MBOX_DefineSema(M_NAV, SEMA_MBOX_NAV);
    pumpNav();
    for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) T_NAV_bDeleteWakeline(i, TRUE);
    H_DATABASE_bUpdateValueU32(FCID("SIID"), 7, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("IDTM"), 123456, P_NORMAL);
    boatAt(0, 0);
    g_korvelSent.clear();
    // A data key, as after the autopilot's first authentication.
    U8 key[16] = {1}, iv[16] = {};
    U_KRCRYPT_vSetDataKey(key);
    U_KRCRYPT_vSetIVector(iv);
  }
  void TearDown() override {
    pumpNav();
    for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) T_NAV_bDeleteWakeline(i, TRUE);
  }
  // One second: the boat moves, the link task ticks, the navigation task runs.
  void second(S32 x, S32 y) {
    boatAt(x, y);
    T_KORVEL_vRecordStep();
    pumpNav();
  }
};

// Standing still adds nothing; 9.9 m a second (7 m east and 7 m north on the
// equator) keeps a point every second second, 19 whole metres each.
TEST_F(KorvelRecord, APointIsKeptEachTenMetres) {
  T_KORVEL_vRecord(1);
  pumpNav();
  EXPECT_TRUE(s_link.s_bFFrecord);
  EXPECT_TRUE(s_link.s_bRecordActive);
  EXPECT_STREQ(std::string(s_link.s_acActiveNameStr, 12).c_str(), "WL0008");
  EXPECT_TRUE(commands().empty());  // no autopilot: nothing is sent
  for (int t = 0; t < 5; ++t) second(0, 0);
  EXPECT_EQ(s_link.s_u32WakelineRecordCount, 1u);
  std::vector<U32> counts;
  for (int t = 1; t <= 10; ++t) {
    second(7 * t, 7 * t);
    counts.push_back(s_link.s_u32WakelineRecordCount);
  }
  EXPECT_EQ(counts, (std::vector<U32>{1, 2, 2, 3, 3, 4, 4, 5, 5, 6}));
  EXPECT_EQ(s_link.s_u32DistTraveled, 95u);
  // Saved: the name with 'SIID' + 1, 'SIID' written, 95 m as 311 feet.
  T_KORVEL_vSaveRecording();
  pumpNav();
  const WAKELINE *w = savedTrack();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->tHeader.nCount, 6u);
  EXPECT_STREQ(std::string(w->tHeader.sName, 12).c_str(), "WL0008");
  EXPECT_EQ(w->tHeader.u32TotalLengthFt, 311u);
  EXPECT_EQ(w->tHeader.u32Style, 1u);
  EXPECT_EQ(w->tHeader.u32Color, 17u);
  EXPECT_EQ(w->tHeader.u32DateTime, 123456u);
  EXPECT_NE(w->tHeader.u64UID, 0u);
  U32 u32Siid = 0;
  H_DATABASE_bFetchU32(FCID("SIID"), &u32Siid, nullptr, nullptr);
  EXPECT_EQ(u32Siid, 8u);
  GMSG_KRVL_U_WAKELINE m{};
  ASSERT_TRUE(T_KORVEL_bWakelineToGmsg(&m, w, TRUE, TRUE));
  EXPECT_EQ(w->tHeader.u32PointsHash,
            T_KORVEL_u32PointsHash(static_cast<const S32 *>(m.daPoints.pElements), 12));
  H_MEMORY_vFree(m.daPoints.pElements);
  EXPECT_FALSE(s_link.s_bFFrecord);
  EXPECT_FALSE(s_link.s_bRecordActive);
}

// At 352 points the next second ends the recording by itself; the saved
// track holds all 352.
TEST_F(KorvelRecord, TheRecordingEndsAtThreeHundredFiftyTwoPoints) {
  T_KORVEL_vRecord(1);
  pumpNav();
  for (S32 t = 1; t <= 351; ++t) second(12 * t, 0);
  EXPECT_EQ(s_link.s_u32WakelineRecordCount, 352u);
  EXPECT_TRUE(s_link.s_bRecordActive);
  second(12 * 352, 0);
  EXPECT_FALSE(s_link.s_bRecordActive);
  EXPECT_EQ(s_link.s_u32WakelineRecordCount, 352u);
  second(12 * 353, 0);  // no more points
  EXPECT_EQ(s_link.s_u32WakelineRecordCount, 352u);
  EXPECT_TRUE(commands().empty());
  const U32 u32Metres = s_link.s_u32DistTraveled;
  EXPECT_GE(u32Metres, 351u * 10u);
  T_KORVEL_vSaveRecording();
  pumpNav();
  const WAKELINE *w = savedTrack();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->tHeader.nCount, 352u);
  EXPECT_EQ(w->tHeader.u32TotalLengthFt, T_KORVEL_u32MetresToFeet(u32Metres));
}

// Discarding keeps nothing and leaves 'SIID', so the next recording has the
// same name.
TEST_F(KorvelRecord, DiscardingKeepsTheNextName) {
  for (int i = 0; i < 2; ++i) {
    T_KORVEL_vRecord(1);
    pumpNav();
    EXPECT_STREQ(std::string(s_link.s_acActiveNameStr, 12).c_str(), "WL0008");
    second(20, 0);
    T_KORVEL_vRecord(0);
    T_KORVEL_vDiscardRecording();
    pumpNav();
    EXPECT_EQ(savedTrack(), nullptr);
    EXPECT_FALSE(s_link.s_bFFrecord);
  }
}

// When the autopilot records, the unit sends the commands: start 13, stop 15
// with the question, save {28, 1, 0} or discard {28, 0, 0}.
TEST_F(KorvelRecord, TheAutopilotsRecordingIsCommanded) {
  s_link.s_bUnitFound = s_link.s_bNavEnabled = TRUE;
  T_KORVEL_vRecord(1);
  EXPECT_FALSE(s_link.s_bFFrecord);
  s_link.s_bRecordActive = TRUE;
  T_KORVEL_vRecord(0);
  T_KORVEL_vSaveRecording();
  T_KORVEL_vRecord(0);
  T_KORVEL_vDiscardRecording();
  const auto c = commands();
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0].u32Command, 13u);
  EXPECT_EQ(c[1].u32Command, 15u);
  EXPECT_EQ(c[2].u32Command, 28u);
  EXPECT_EQ(c[2].u32CmdParam1, 1u);
  EXPECT_EQ(c[2].u32CmdParam2, 0u);
  EXPECT_EQ(c[3].u32Command, 15u);
  EXPECT_EQ(c[4].u32Command, 28u);
  EXPECT_EQ(c[4].u32CmdParam1, 0u);
  // In a command lock-out the unit records by itself.
  s_link.s_bRecordActive = FALSE;
  s_link.s_bInCmdLockout = TRUE;
  g_korvelSent.clear();
  T_KORVEL_vRecord(1);
  EXPECT_TRUE(s_link.s_bFFrecord);
  EXPECT_TRUE(commands().empty());
  T_KORVEL_vDiscardRecording();
}

TEST_F(KorvelRecord, MetresBecomeWholeFeet) {
  struct CASE {
    U32 m, ft;
  };
  for (const CASE c : {CASE{0, 0}, CASE{1, 3}, CASE{95, 311}, CASE{1000, 3280}, CASE{4212, 13818}}) {
    EXPECT_EQ(T_KORVEL_u32MetresToFeet(c.m), c.ft) << c.m;
  }
}

// The autopilot announces its own recording: the name (11 characters kept)
// becomes the active name and the navigation task starts drawing; the answer
// is 1 with or without navigation.
TEST_F(KorvelRecord, TheAutopilotsRecordingIsAnnounced) {
  GMSG_KRVL_U_WAKELINE_HDR h{};
  const char *name = "TROLL LINE 12";
  for (int i = 0; i < 12; ++i) h.uName[i] = static_cast<U16>(name[i]);
  h.s32Lat = T_KORVEL_s32DegreesToLink(45.0);
  h.s32Lon = T_KORVEL_s32DegreesToLink(-93.0);
  for (BOOLEAN bEnabled : {FALSE, TRUE}) {
    s_link.s_bNavEnabled = bEnabled;
    g_korvelSent.clear();
    korvelDeliver(T_KORVEL_bGmsgRecordWakeline, &h, 7);
    ASSERT_EQ(g_korvelSent.size(), 1u);
    EXPECT_EQ(g_korvelSent[0].id, GMSG_ID_KORVEL_ACK);
    EXPECT_EQ(s_link.s_bRecordActive, bEnabled);
  }
  EXPECT_STREQ(s_link.s_acActiveNameStr, "TROLL LINE ");
  RTXCMSG *p = L_MBOX_Receive(M_NAV);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<NAV_KORVEL_DATA_MSG *>(p)->eKrSubCmd, NAV_KR_WKLN_REC_STARTED);
  H_MEMORY_vFree(reinterpret_cast<NAV_KORVEL_DATA_MSG *>(p)->pData);
  H_MEMORY_vDumpMail(p);
}

}  // namespace
