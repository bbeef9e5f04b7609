// The link task's logic, driven through its handlers, mailbox and tick with
// the sends captured: handshake and found/lost, setting mirror both ways,
// status answers and events, authentication, screenshots and requests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "alarm/t_alarm.h"
#include "CHARTLIB/nv_math.h"
#include "card/t_mmc_snapshot.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel.h"
#include "korvel/u_krcrypt.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_alarm.h"
#include "sema_id.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"
#include "t_korvel_private.h"
#include "korvel_sent.h"
#include "gfx_assets/g_icondata.h"
#include "menu/u_menu.h"
#include "texts/text_tables.h"
#include "t_korvel_state.h"

std::vector<KORVEL_SENT> g_korvelSent;

namespace {

using SENT = KORVEL_SENT;
std::vector<SENT> &g_sent = g_korvelSent;
int g_nDisconnects = 0;

}  // namespace

// The message layer seen from the link task: every send is encoded and kept.
BOOLEAN U_GMSG_bSendMsgNoReply(MBOX, GMSG_ADDRESS *pDst, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                               void *pData, U64 u64UserToken) {
  SENT s{pDst->uAddr.Socket.u32Address, pDst->uAddr.Socket.u32Port, eMsgId, u64UserToken, {}};
  void *pOut = nullptr;
  int nRemaining = 0, nSize = 0;
  const int n = pDataType->pfSerialize(pData, &pOut, &nRemaining, &nSize, pDataType);
  if (n < 0) return FALSE;
  s.body.assign(static_cast<U8 *>(pOut), static_cast<U8 *>(pOut) + n);
  H_MEMORY_vFree(pOut);
  g_sent.push_back(s);
  return TRUE;
}
BOOLEAN U_GMSG_bDisconnect(MBOX, GMSG_ADDRESS *) {
  ++g_nDisconnects;
  return TRUE;
}

namespace {

constexpr U32 kPilotIp = 0x0200000A;  // 10.0.0.2 in memory order
constexpr U32 kOtherIp = 0x0300000A;

template <typename T>
T decode(const SENT &s, const G_DATA_TYPE &t) {
  void *pv = nullptr;
  int nRemaining = static_cast<int>(s.body.size()), nSize = 0;
  std::vector<U8> b = s.body;
  EXPECT_GE(t.pfDeserialize(&pv, b.data(), &nRemaining, &nSize, &t), 0) << t.pTypeId;
  T v{};
  if (pv != nullptr) {
    v = *static_cast<T *>(pv);
    if constexpr (!std::is_same_v<T, GMSG_KORVEL_CFGLIST>) t.pfDeallocate(pv, TRUE, &t);
  }
  return v;
}
U32 u32Body(const SENT &s) { return decode<U32>(s, DT_UNSIGNED32); }
std::vector<GMSG_KORVEL_DBCONFIG> items(const SENT &s) {
  auto l = decode<GMSG_KORVEL_CFGLIST>(s, DT_KORVEL_CFGLIST);
  auto *p = static_cast<GMSG_KORVEL_DBCONFIG *>(l.daConfigItems.pElements);
  std::vector<GMSG_KORVEL_DBCONFIG> out(p, p + l.daConfigItems.nCount);
  DT_KORVEL_CFGLIST.pfDeallocate(&l, FALSE, &DT_KORVEL_CFGLIST);
  return out;
}
std::vector<GMSG_ID_TYPE> ids() {
  std::vector<GMSG_ID_TYPE> v;
  for (const SENT &s : g_sent) v.push_back(s.id);
  return v;
}
const SENT *last(GMSG_ID_TYPE id) {
  for (auto it = g_sent.rbegin(); it != g_sent.rend(); ++it) {
    if (it->id == id) return &*it;
  }
  return nullptr;
}
FOURCHARID FCID_pc(const char *p) { return FCID(p[0], p[1], p[2], p[3]); }
U32 fetch(const char *id) {
  U32 v = 0xDEADBEEF;
  H_DATABASE_bFetchU32(FCID_pc(id), &v, nullptr, nullptr);
  return v;
}
float fetchFloat(const char *id) {
  float f = -1;
  H_DATABASE_bFetchFloat(FCID_pc(id), &f, nullptr, nullptr);
  return f;
}

using HANDLER = BOOLEAN (*)(MBOX, GMSG_INFO *, void *, void *);

void deliver(HANDLER h, void *pBody, U32 u32Ip = kPilotIp, GMSG_ID_TYPE id = 0) {
  GMSG_HEADER hdr{};
  GMSG_vMakeSocketAddress(&hdr.SrcAddress, u32Ip, 40000);
  hdr.u64Token = 7;
  hdr.u32MsgId = id;
  GMSG_INFO info{};
  info.pMsgHeader = &hdr;
  info.pStructMsg = pBody;
  EXPECT_TRUE(h(M_KORVEL, &info, nullptr, nullptr));
}

GMSG_KORVEL_CMD command(const SENT &s) { return decode<GMSG_KORVEL_CMD>(s, DT_KORVEL_COMMAND); }

void newData(FOURCHARID id, DB_DATA_TYPE v) {
  auto *m = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvMallocNoWait(sizeof(MESSAGE_NEW_DATA)));
  *m = MESSAGE_NEW_DATA{};
  m->Header.Cmd = CMD_ID_NEW_DATA;
  m->FourCharId = id;
  m->dbValue = v;
  m->bValid = TRUE;
  T_KORVEL_vHandleMessage(&m->Header);
}

// The texts of the notes the unit showed since the last look.
std::vector<std::string> notes() { return korvelNotes(); }

void post(CMD_ID cmd) {
  auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  *m = GENERIC_MESSAGE{};
  m->Cmd = cmd;
  T_KORVEL_vHandleMessage(m);
}

// Runs the link task's mail, as its loop does.
void pumpMail() {
  while (RTXCMSG *p = L_MBOX_Receive(M_KORVEL)) T_KORVEL_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
}

class KorvelTask : public ::testing::Test {
 protected:
  void SetUp() override {
    // The link task's state, its menu entries and the mail of earlier tests
    // in this process start afresh, as at the unit's start.
    auto &link = korvel_detail::s_link;
    if (link.pu8Screenshot != nullptr) H_MEMORY_vFree(link.pu8Screenshot);
    link = korvel_detail::LINK_STATE{};
    T_KORVEL_vResetMenuEntries();
    while (RTXCMSG *p = L_MBOX_Receive(M_KORVEL)) {
      auto *m = reinterpret_cast<KORVEL_DATA_MSG *>(p);
      if (m->msg.Cmd == CMD_ID_KORVEL) T_KORVEL_vFreeRequestData(m->eKorvelCmd, m->pMsgData);
      H_MEMORY_vDumpMail(p);
    }
    while (RTXCMSG *p = L_MBOX_Receive(M_MMC)) {
      auto *m = reinterpret_cast<MSG_KORVEL_SCREENSHOT *>(p);
      if (m->header.Cmd == CMD_ID_KORVEL_SCREENSHOT) H_MEMORY_vFree(m->pData);
      H_MEMORY_vDumpMail(p);
    }
    g_nDisconnects = 0;
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_bUpdateValueU32(FCID("IDTM"), 1000, P_NORMAL);
    T_KORVEL_vInit();
    g_sent.clear();
    // A data key, as after the autopilot's first authentication.
    U8 key[16] = {1}, iv[16] = {};
    U_KRCRYPT_vSetDataKey(key);
    U_KRCRYPT_vSetIVector(iv);
  }
  void Register(U32 u32Version) {
    GMSG_KORVEL_REGISTER r{u32Version, 50945};
    deliver(T_KORVEL_bGmsgKorvelRegister, &r);
  }
  void MotorInit(std::vector<GMSG_KORVEL_DBCONFIG> list) {
    GMSG_KORVEL_CFGLIST l{0, static_cast<U32>(list.size()), {static_cast<S32>(list.size()), list.data()}};
    deliver(T_KORVEL_bGmsgStartupMotorInit, &l);
  }
  void Found() {
    Register(0x02020000);
    MotorInit({});
    g_sent.clear();
  }
};

TEST_F(KorvelTask, RegisterThenMotorInitFindsTheAutopilotAndPushesTheFirstTimeSet) {
  Register(0x02020000);
  ASSERT_EQ(ids(), (std::vector<GMSG_ID_TYPE>{GMSG_ID_KORVEL_REGISTER_ACK, GMSG_ID_KORVEL_SWUPDATE,
                                              GMSG_ID_KORVEL_SWUPDATE, GMSG_ID_KRVL_MOTOR_INIT}));
  EXPECT_EQ(u32Body(g_sent[0]), 0x0202u);
  EXPECT_EQ(g_sent[0].u64Token, 7u);
  const auto q1 = decode<GMSG_KORVEL_SWUPD>(g_sent[1], DT_KORVEL_SWUPD);
  const auto q2 = decode<GMSG_KORVEL_SWUPD>(g_sent[2], DT_KORVEL_SWUPD);
  EXPECT_EQ(q1.u8FileId, 'R');
  EXPECT_EQ(q2.u8FileId, 'C');
  EXPECT_EQ(q2.u16Version, 0xFFFF);
  EXPECT_EQ(g_sent[3].u32Address, kPilotIp);
  EXPECT_EQ(g_sent[3].u32Port, 50945u);
  EXPECT_FALSE(T_KORVEL_bIsUnitFound());
  MotorInit({{FCID("IIMS"), 3}, {FCID("IIMT"), 3}});
  EXPECT_TRUE(T_KORVEL_bIsUnitFound());
  EXPECT_EQ(fetch("IPUF"), 1u);
  EXPECT_EQ(fetch("IPMS"), 3u);
  EXPECT_EQ(fetch("SIUF"), 1u);
  const SENT *push = last(GMSG_ID_KORVEL_STARTUP_CONFIG);
  ASSERT_NE(push, nullptr);
  const auto list = items(*push);
  const char *order[] = {"SWID", "SIID", "SIAA", "SIOC", "SINC", "SATO", "SLNG", "SDST", "SLTZ",
                         "SUDP", "SUDS", "SUTE", "SUSP", "SIDF", "SITF", "SIAP", "SIBT"};
  ASSERT_EQ(list.size(), 17u);
  for (size_t i = 0; i < 17; ++i) EXPECT_EQ(list[i].tConfigId, FCID_pc(order[i])) << i;
  EXPECT_EQ(list[16].u32ConfigValu, 160934u);  // 528 feet in thousandths of a metre
  // The acknowledgement brings the navigation synchronisation command.
  g_sent.clear();
  U32 u32 = 0;
  deliver(T_KORVEL_bGmsgStartupConfigAck, &u32);
  ASSERT_NE(last(GMSG_ID_KORVEL_COMMAND), nullptr);
  const auto c = command(*last(GMSG_ID_KORVEL_COMMAND));
  EXPECT_EQ(c.u32Command, 36u);
  EXPECT_EQ(c.u32CmdParam1, 1u);
}

// With the automatic upload on, the configuration's acknowledgement starts
// the upload {39} instead of the navigation synchronisation, which then comes
// at the upload's end {40}, also when the autopilot authenticated (which ends
// the start-up) before the acknowledgement or during the upload; an upload
// the user starts later ends without it.
TEST_F(KorvelTask, AnUploadAtStartUpEndsWithTheNavigationSynchronisation) {
  enum AUTH { NONE, BEFORE_ACK, DURING_UPLOAD };
  struct CASE {
    bool bAtStartUp;
    AUTH eAuth;
    bool bSync;
  };
  for (const CASE &c : {CASE{true, NONE, true}, CASE{true, BEFORE_ACK, true}, CASE{true, DURING_UPLOAD, true},
                        CASE{false, NONE, false}}) {
    SCOPED_TRACE(::testing::Message() << c.bAtStartUp << c.eAuth);
    SetUp();
    Register(0x02020000);
    MotorInit({{FCID("IIMS"), 3}, {FCID("IIMT"), 3}});
    KRCRYPT_AUTH a{};
    if (c.eAuth == BEFORE_ACK) deliver(T_KORVEL_bGmsgAuthenticate, &a);
    U32 u32 = 0;
    if (c.bAtStartUp) {
      H_DATABASE_bUpdateValueU32(FCID("SIAU"), 1, P_NORMAL);
      deliver(T_KORVEL_bGmsgStartupConfigAck, &u32);
    } else {
      deliver(T_KORVEL_bGmsgStartupConfigAck, &u32);
      T_KORVEL_vStartAutoUpload();
    }
    ASSERT_NE(last(GMSG_ID_KORVEL_COMMAND), nullptr);
    EXPECT_EQ(command(*last(GMSG_ID_KORVEL_COMMAND)).u32Command, 39u);
    if (c.eAuth == DURING_UPLOAD) deliver(T_KORVEL_bGmsgAuthenticate, &a);
    g_sent.clear();
    GMSG_KORVEL_CMD stop{KR_CMD_STOP_AUTOUPLOAD, 0, 0};
    deliver(T_KORVEL_bGmsgCommand, &stop);
    const SENT *sync = last(GMSG_ID_KORVEL_COMMAND);
    ASSERT_EQ(sync != nullptr, c.bSync);
    if (sync != nullptr) {
      EXPECT_EQ(command(*sync).u32Command, 36u);
      EXPECT_EQ(command(*sync).u32CmdParam1, 1u);
    }
    EXPECT_EQ(korvel_detail::s_link.s_bNavSyncRequested, TRUE);
    EXPECT_EQ(korvel_detail::s_link.s_bStartUp, FALSE);
  }
}

TEST_F(KorvelTask, AnOlderLinkVersionIsFoundAtOnce) {
  Register(0x02010000);
  EXPECT_TRUE(T_KORVEL_bIsUnitFound());
  EXPECT_EQ(last(GMSG_ID_KRVL_MOTOR_INIT), nullptr);
}

TEST_F(KorvelTask, SilenceLosesTheAutopilotOnTheTwentiethTick) {
  L_MBOX_DefineSema(M_ALARM, SEMA_MBOX_ALARM);
  H_DATABASE_bUpdateValueU32(FCID("TALR"), M_ALARM, P_NORMAL);
  notes();
  Found();
  EXPECT_EQ(notes(), std::vector<std::string>{"Korvel Connected"});
  for (int i = 0; i < 10; ++i) T_KORVEL_vTick();
  GMSG_KORVEL_STATUS st{};
  deliver(T_KORVEL_bGmsgStatusReport, &st);
  for (int i = 0; i < 19; ++i) T_KORVEL_vTick();
  EXPECT_TRUE(T_KORVEL_bIsUnitFound());
  T_KORVEL_vTick();
  EXPECT_FALSE(T_KORVEL_bIsUnitFound());
  EXPECT_EQ(fetch("IPUF"), 0u);
  EXPECT_EQ(g_nDisconnects, 1);
  EXPECT_EQ(notes(), std::vector<std::string>{"Korvel Disconnected"});
}

// What the autopilot sets is stored and not sent back to it (the task's own
// mail about the change included); what the user sets on the unit goes to
// it; ids beyond the settings it is handed are refused, by item as by list.
TEST_F(KorvelTask, SettingsFromTheAutopilotAreStoredAndNotSentBack) {
  Found();
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
  pumpMail();
  enum FROM { ITEM, LIST, UNIT };
  struct CASE {
    FROM from;
    const char *id;
    U32 value, stored;
    bool bSent;
  };
  for (const CASE &c : {CASE{ITEM, "SIAA", 7, 7, false}, CASE{LIST, "SINC", 2, 2, false},
                        CASE{ITEM, "CCST", 9, 3, false},
                        CASE{LIST, "IPNE", 0, 1, false}, CASE{UNIT, "SIAA", 9, 9, true},
                        CASE{UNIT, "SINC", 3, 3, true}}) {
    g_sent.clear();
    GMSG_KORVEL_DBCONFIG one{FCID_pc(c.id), c.value};
    if (c.from == ITEM) {
      GMSG_KORVEL_CFGITEM item{4321, one.tConfigId, one.u32ConfigValu};
      deliver(T_KORVEL_bGmsgConfigItem, &item);
    } else if (c.from == LIST) {
      GMSG_KORVEL_CFGLIST l{4321, 1, {1, &one}};
      deliver(T_KORVEL_bGmsgConfigList, &l);
    } else {
      H_DATABASE_bUpdateValueU32(one.tConfigId, c.value, P_NORMAL);
    }
    pumpMail();
    EXPECT_EQ(fetch(c.id), c.stored) << c.id;
    const SENT *s = last(GMSG_ID_KORVEL_CONFIG_ITEM);
    EXPECT_EQ(s != nullptr, c.bSent) << c.id;
    if (s != nullptr) {
      const auto ci = decode<GMSG_KORVEL_CFGITEM>(*s, DT_KORVEL_CFGITEM);
      EXPECT_EQ(ci.tConfigId, one.tConfigId);
      EXPECT_EQ(ci.u32ConfigValu, c.value);
    }
    EXPECT_EQ(last(GMSG_ID_KORVEL_ACK) != nullptr, c.from != UNIT) << c.id;
  }
}

// A reset to defaults forgets an autopilot that is not connected (the next
// one gets the first-time settings), but not a connected one, nor any in the
// point-of-sale state; the settings go back to their defaults either way.
TEST_F(KorvelTask, AResetForgetsOnlyAnAutopilotNotConnected) {
  struct CASE {
    bool bFound;
    U32 u32SystemState;
    U32 u32Siuf;
  };
  for (const CASE &c : {CASE{false, 0, 0}, CASE{false, 6, 1}, CASE{true, 0, 1}, CASE{true, 6, 1}}) {
    if (c.bFound && !T_KORVEL_bIsUnitFound()) Found();
    H_DATABASE_bUpdateValueU32(FCID("SIUF"), 1, P_NORMAL);
    korvel_detail::s_link.s_bPreviouslyFound = TRUE;
    H_DATABASE_bUpdateValueFloat(FCID("SIBT"), 1.0f, P_NORMAL);
    DB_DATA_TYPE v;
    v.u32Val = c.u32SystemState;
    newData(FCID("CCST"), v);
    post(CMD_ID_RESET_POS);
    EXPECT_EQ(fetch("SIUF"), c.u32Siuf) << c.bFound << " " << c.u32SystemState;
    EXPECT_EQ(korvel_detail::s_link.s_bPreviouslyFound, c.u32Siuf) << c.bFound << " " << c.u32SystemState;
    EXPECT_NEAR(dConvertFromInternal(fetchFloat("SIBT"), D_DISTANCE, U_FEET), 528.0, 0.01);
  }
}

TEST_F(KorvelTask, SettingsTravelBothWaysWithoutEcho) {
  Found();
  DB_DATA_TYPE v;
  v.fVal = 0.5f;
  newData(FCID("SIBT"), v);
  ASSERT_NE(last(GMSG_ID_KORVEL_CONFIG_ITEM), nullptr);
  EXPECT_EQ(decode<GMSG_KORVEL_CFGITEM>(*last(GMSG_ID_KORVEL_CONFIG_ITEM), DT_KORVEL_CFGITEM).u32ConfigValu, 500u);
  struct CASE {
    const char *id;
    float f;
    U32 u;
    U32 cmd, param;
  };
  for (const CASE &c : {CASE{"IPPT", 37.3f, 0, 41, 75}, CASE{"IPRP", 0, 0x101, 24, 1}}) {
    g_sent.clear();
    DB_DATA_TYPE d;
    if (c.f != 0) {
      d.fVal = c.f;
    } else {
      d.u32Val = c.u;
    }
    newData(FCID_pc(c.id), d);
    ASSERT_NE(last(GMSG_ID_KORVEL_COMMAND), nullptr) << c.id;
    const auto cmd = command(*last(GMSG_ID_KORVEL_COMMAND));
    EXPECT_EQ(cmd.u32Command, c.cmd);
    EXPECT_EQ(cmd.u32CmdParam1, c.param);
  }
  // From the autopilot: stored, not sent back; ids outside the settings it
  // is handed are refused.
  g_sent.clear();
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
  GMSG_KORVEL_DBCONFIG list[] = {{FCID("SIBT"), 500}, {FCID("SIAA"), 7}, {FCID("CCST"), 9}, {FCID("TIP2"), 1}};
  GMSG_KORVEL_CFGLIST l{1234, 4, {4, list}};
  deliver(T_KORVEL_bGmsgConfigList, &l);
  EXPECT_FLOAT_EQ(fetchFloat("SIBT"), 0.5f);
  EXPECT_EQ(fetch("SIAA"), 7u);
  EXPECT_EQ(fetch("CCST"), 3u);
  EXPECT_EQ(fetch("TIP2"), static_cast<U32>(M_KORVEL));
  EXPECT_EQ(fetch("SICT"), 1234u);
  EXPECT_EQ(ids(), std::vector<GMSG_ID_TYPE>{GMSG_ID_KORVEL_ACK});
  // Declaring more items than the list holds reads only what it holds.
  GMSG_KORVEL_CFGLIST lying{1, 1000, {1, list}};
  deliver(T_KORVEL_bGmsgConfigList, &lying);
}

TEST_F(KorvelTask, StatusReportAnswerWord) {
  struct CASE {
    bool bDepth;
    double dFeet;
    bool bTemp;
    double dF;
    U32 answer;
  };
  Found();
  for (const CASE &c : {CASE{false, 0, false, 0, 0x807F0FFF}, CASE{true, 25.4, true, 68.6, 0x80450019},
                        CASE{true, 5000, false, 0, 0x807F0FFE}, CASE{false, 0, true, 50, 0x80320FFF},
                        CASE{true, 4094.4, true, 200, 0x807E0FFE}}) {
    H_DATABASE_vDeleteEntry(FCID("IDEP"));
    H_DATABASE_vDeleteEntry(FCID("ITMP"));
    if (c.bDepth) {
      H_DATABASE_bUpdateValueFloat(FCID("IDEP"), static_cast<float>(dConvertToInternal(c.dFeet, D_DEPTH, U_FEET)),
                                   P_NORMAL);
    }
    if (c.bTemp) {
      H_DATABASE_bUpdateValueFloat(
          FCID("ITMP"), static_cast<float>(dConvertToInternal(c.dF, D_TEMPERATURE, U_FAHRENHEIT)), P_NORMAL);
    }
    g_sent.clear();
    GMSG_KORVEL_STATUS st{0, 0, 0, 1, 9, 90};
    deliver(T_KORVEL_bGmsgStatusReport, &st);
    ASSERT_EQ(ids(), std::vector<GMSG_ID_TYPE>{GMSG_ID_KORVEL_STATUS_ACK});
    EXPECT_EQ(u32Body(g_sent[0]), c.answer) << c.dFeet << " ft " << c.dF << " F";
  }
  EXPECT_EQ(fetch("IPRP"), 1u);
  EXPECT_FLOAT_EQ(fetchFloat("IPPT"), 4.5f);
  EXPECT_EQ(last(GMSG_ID_KORVEL_COMMAND), nullptr) << "mirrored values do not go back";
}

TEST_F(KorvelTask, AStrangerGetsTheNeutralAnswers) {
  GMSG_KORVEL_STATUS st{};
  deliver(T_KORVEL_bGmsgStatusReport, &st);
  GMSG_KORVEL_CFGLIST none{};
  deliver(T_KORVEL_bGmsgExtStatus, &none);
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(u32Body(g_sent[0]), 0u);
  const auto l = items(g_sent[1]);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].tConfigId, KR_EXT_PRESENT);
  EXPECT_EQ(l[0].u32ConfigValu, 0u);
}

TEST_F(KorvelTask, EventsDriveTheModeItems) {
  Found();
  EXPECT_EQ(fetch("IPNE"), 1u);
  struct CASE {
    U32 word;
    const char *id;
    U32 value;
  };
  for (const CASE &c : {CASE{0x00170005, "IPAH", 5}, CASE{0x00170005, "IPAO", 4}, CASE{0x00180000, "IPMD", 0},
                        CASE{0x0004FFFD, "IPMD", 3}, CASE{0x0004FFFD, "IPNO", 1}, CASE{0x001A0001, "IPCA", 1},
                        CASE{0x00230005, "IPMS", 5}, CASE{0x001B0000, "IPMD", 0}, CASE{0x001B0000, "IPCA", 0}}) {
    U32 w = c.word;
    g_sent.clear();
    deliver(T_KORVEL_bGmsgStatusChange, &w);
    EXPECT_EQ(fetch(c.id), c.value) << std::hex << c.word << " " << c.id;
  }
  for (U32 w : {0x001D0000u, 0x001E0000u}) {
    g_sent.clear();
    deliver(T_KORVEL_bGmsgStatusChange, &w);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].id, w == 0x001D0000u ? GMSG_ID_KORVEL_START_UPLOAD_ACK : GMSG_ID_KORVEL_ACK);
  }
  // A propeller lock-out withdraws the permission and tells the autopilot.
  g_sent.clear();
  U32 lock = 0x00210001;
  deliver(T_KORVEL_bGmsgStatusChange, &lock);
  EXPECT_EQ(fetch("IPNE"), 0u);
  EXPECT_EQ(fetch("IPPL"), 1u);
  const SENT *item = last(GMSG_ID_KORVEL_CONFIG_ITEM);
  ASSERT_NE(item, nullptr);
  const auto ci = decode<GMSG_KORVEL_CFGITEM>(*item, DT_KORVEL_CFGITEM);
  EXPECT_EQ(ci.tConfigId, FCID("IPNE"));
  EXPECT_EQ(ci.u32ConfigValu, 0u);
  // Without permission the heading autopilot is taken as off.
  U32 ap = 0x00170005;
  deliver(T_KORVEL_bGmsgStatusChange, &ap);
  EXPECT_EQ(fetch("IPAH"), 0u);
  EXPECT_EQ(T_KORVEL_u32MenuEntries() & KR_ENTRY_CANCEL_AUTOPILOT, 0u);
}

// Holding at the last saved position keeps that waypoint's id as the
// event's parameter.
TEST_F(KorvelTask, HoldingAtTheLastSavedPositionKeepsItsWaypoint) {
  Found();
  korvel_detail::s_link.s_u16LastSavedWaypt = 42;
  for (U32 w : {0x000C0000u, 0x0004FFFDu}) deliver(T_KORVEL_bGmsgStatusChange, &w);
  EXPECT_EQ(korvel_detail::s_link.s_u16StatusParam, 42u);
  EXPECT_EQ(fetch("IPMD"), 3u);
  EXPECT_EQ(korvel_detail::s_link.s_bRouteActive, FALSE);
}

TEST_F(KorvelTask, OnlyTheRegisteredAutopilotAuthenticatesOrTakesTheLink) {
  Found();
  KRCRYPT_AUTH a{};
  deliver(T_KORVEL_bGmsgAuthenticate, &a, kOtherIp);
  EXPECT_TRUE(g_sent.empty());
  deliver(T_KORVEL_bGmsgAuthenticate, &a, kPilotIp);
  ASSERT_EQ(ids(), std::vector<GMSG_ID_TYPE>{GMSG_ID_KORVEL_AUTH});
  EXPECT_EQ(g_sent[0].body.size(), 48u);
  g_sent.clear();
  GMSG_KORVEL_REGISTER r{0x02020000, 1};
  deliver(T_KORVEL_bGmsgKorvelRegister, &r, kOtherIp);
  EXPECT_TRUE(g_sent.empty());
  EXPECT_TRUE(T_KORVEL_bIsUnitFound());
  EXPECT_EQ(korvel_detail::s_link.s_sKorvelAddress.uAddr.Socket.u32Address, kPilotIp);
  // Once the first is lost, another may take the link.
  for (int i = 0; i < 20; ++i) T_KORVEL_vTick();
  deliver(T_KORVEL_bGmsgKorvelRegister, &r, kOtherIp);
  EXPECT_EQ(korvel_detail::s_link.s_sKorvelAddress.uAddr.Socket.u32Address, kOtherIp);
}

TEST_F(KorvelTask, ScreenshotsArriveWholeOrNotAtAll) {
  auto send = [](U32 sub, U32 off, std::vector<U8> data) {
    GMSG_KORVEL_SCREENSHOT s{sub, off, {static_cast<S32>(data.size()), data.empty() ? nullptr : data.data()}};
    deliver(T_KORVEL_bGmsgScreenshot, &s);
  };
  std::vector<U8> image(1000);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<U8>(i * 7);
  struct CASE {
    bool bGap;
    bool bArrives;
  };
  for (const CASE &c : {CASE{false, true}, CASE{true, false}}) {
    send(0, 1000, {});
    for (U32 off = 0; off < 1000; off += 300) {
      if (c.bGap && off == 300) continue;
      const U32 n = std::min<U32>(300, 1000 - off);
      send(1, off, std::vector<U8>(image.begin() + off, image.begin() + off + n));
    }
    send(2, 0, {});
    RTXCMSG *p = L_MBOX_Receive(M_MMC);
    EXPECT_EQ(p != nullptr, c.bArrives);
    if (p != nullptr) {
      auto *m = reinterpret_cast<MSG_KORVEL_SCREENSHOT *>(p);
      EXPECT_EQ(m->header.Cmd, CMD_ID_KORVEL_SCREENSHOT);
      ASSERT_EQ(m->u32Length, 1000u);
      EXPECT_EQ(std::memcmp(m->pData, image.data(), 1000), 0);
      H_MEMORY_vFree(m->pData);
      H_MEMORY_vDumpMail(p);
    }
  }
  // Lengths near the top of 32 bits cannot wrap past the buffer, and a
  // length within the limit but beyond the largest memory block would stop
  // the unit in the allocator: both are refused.
  for (U32 u32Length : {0xFFFFF000u, 2u * 1024u * 1024u}) {
    send(0, u32Length, {});
    send(1, 0, std::vector<U8>(5000, 1));
    send(2, 0, {});
    EXPECT_EQ(L_MBOX_Receive(M_MMC), nullptr) << u32Length;
  }
}

TEST_F(KorvelTask, RequestsGoOutOnlyWhileFound) {
  auto post = [](KORVEL_CMD c, U32 item = 0, U32 flags = 0) {
    auto *m = static_cast<KORVEL_DATA_MSG *>(H_MEMORY_pvMallocNoWait(sizeof(KORVEL_DATA_MSG)));
    *m = KORVEL_DATA_MSG{};
    m->msg.Cmd = CMD_ID_KORVEL;
    m->eKorvelCmd = c;
    m->u32ItemIndex = item;
    m->u32flags = flags;
    m->pMsgData = H_MEMORY_pvMallocNoWait(16);  // freed by the task whatever it does
    T_KORVEL_vHandleMessage(&m->msg);
  };
  post(KR_CMD_STOW_MOTOR);
  EXPECT_TRUE(g_sent.empty());
  Found();
  post(KR_CMD_STOW_MOTOR);
  post(KR_CMD_SEND_CMD_ONEPARAM, KR_CMD_CLR_ROUTE_CONFIRM, 0x80000);
  post(KR_CMD_QUERY_SW, 0, 3);
  ASSERT_EQ(ids(), (std::vector<GMSG_ID_TYPE>{GMSG_ID_KORVEL_COMMAND, GMSG_ID_KORVEL_COMMAND,
                                              GMSG_ID_KORVEL_SWUPDATE, GMSG_ID_KORVEL_SWUPDATE}));
  EXPECT_EQ(command(g_sent[0]).u32Command, 56u);
  EXPECT_EQ(command(g_sent[1]).u32Command, 45u);
  EXPECT_EQ(command(g_sent[1]).u32CmdParam1, 0x80000u);
  EXPECT_EQ(decode<GMSG_KORVEL_SWUPD>(g_sent[2], DT_KORVEL_SWUPD).u8FileId, 'R') << "the remote's first";
  EXPECT_EQ(decode<GMSG_KORVEL_SWUPD>(g_sent[3], DT_KORVEL_SWUPD).u8FileId, 'C');
}

// The navigation task's contour label becomes the active name at once (no
// mail to the link task) and, while the autopilot is found, goes to it as 12
// UTF-16 units.
TEST_F(KorvelTask, TheContourLabelBecomesTheActiveNameAndGoesToTheAutopilot) {
  struct CASE {
    const char *label;
    bool bFound;
    const char *kept;
  };
  for (const CASE &c : {CASE{"NO PILOT", false, "NO PILOT"}, CASE{"12 FT CONTOUR 1", true, "12 FT CONTOU"},
                        CASE{"DEPTH 8", true, "DEPTH 8"}, CASE{"", true, ""}}) {
    if (c.bFound && !T_KORVEL_bIsUnitFound()) Found();
    g_sent.clear();
    U_KORVEL_vUpdateContourStr(c.label);
    EXPECT_EQ(L_MBOX_Receive(M_KORVEL), nullptr) << c.label;
    char ac[13];
    T_KORVEL_vGetActiveStr(ac);
    EXPECT_STREQ(ac, c.kept);
    if (!c.bFound) {
      EXPECT_TRUE(g_sent.empty()) << c.label;
      continue;
    }
    ASSERT_EQ(ids(), std::vector<GMSG_ID_TYPE>{GMSG_ID_KRVL_U_NAME_CHANGE}) << c.label;
    const auto m = decode<GMSG_KRVL_U_NAME_CHANGE>(g_sent[0], DT_KRVL_U_NAME_CHANGE);
    EXPECT_EQ(g_sent[0].u32Address, kPilotIp);
    EXPECT_EQ(m.u32commFlags, 0u);
    EXPECT_EQ(m.u32Command, static_cast<U32>(KR_CMD_UPDATE_WAKELINE_NAME));
    const size_t n = std::strlen(c.kept);
    for (size_t i = 0; i < 12; ++i) {
      EXPECT_EQ(m.uName[i], i < n ? static_cast<U16>(c.kept[i]) : 0u) << c.label << " unit " << i;
    }
  }
}

}  // namespace

namespace {

TEST_F(KorvelTask, AWaypointDeletedOnTheUnitTravelsInLinkUnits) {
  Found();
  WAYPOINT w{};
  std::strcpy(w.sName, "DOCK");
  w.u8Status = 0x2A;
  w.u8Icon = 5;
  POSITION pos{45.5, -93.25};
  ASSERT_EQ(nv_DegrToMeter(&pos, &w.pt), NV_OK);
  U_KORVEL_vDeleteWaypoint(&w);
  RTXCMSG *p = L_MBOX_Receive(M_KORVEL);
  ASSERT_NE(p, nullptr);
  T_KORVEL_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
  const SENT *s = last(GMSG_ID_KRVL_U_DELETE_WAYPOINT);
  ASSERT_NE(s, nullptr);
  const auto m = decode<GMSG_KRVL_U_WAYPOINT>(*s, DT_KRVL_U_WAYPOINT);
  EXPECT_EQ(m.uName[0], 'D');
  EXPECT_EQ(m.uName[4], 0);
  EXPECT_EQ(m.u8status, 0x2A);
  EXPECT_NEAR(m.s32coordY, 273000000, 60);  // within 0.00001 degree of the metre grid
  EXPECT_NEAR(m.s32coordX, -559500000, 60);
}

}  // namespace

namespace {

// What the navigation task is told of the autopilot's track, contour and
// recording as the events arrive.
TEST_F(KorvelTask, EventsReachTheNavigationTask) {
  L_MBOX_DefineSema(M_NAV, SEMA_MBOX_NAV);
  while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) H_MEMORY_vDumpMail(p);
  Found();
  struct CASE {
    U32 word;
    int cmd, sub;  // 0, 0: nothing
    BOOLEAN bToStart;
    U16 nIndex;
  };
  for (const CASE &c : {CASE{0x00080000, 0, 0, FALSE, 0}, CASE{0x000A0003, 2, 1, TRUE, 3},
                        CASE{0x000A0004, 2, 1, FALSE, 4}, CASE{0x00090000, 2, 2, FALSE, 0},
                        CASE{0x00110000, 0, 0, FALSE, 0}, CASE{0x00140000, 1, 11, FALSE, 0},
                        CASE{0x00150001, 0, 0, FALSE, 0}, CASE{0x00150000, 2, 5, FALSE, 0},
                        CASE{0x00150001, 0, 0, FALSE, 0}, CASE{0x001B0000, 2, 5, FALSE, 0}}) {
    U32 w = c.word;
    deliver(T_KORVEL_bGmsgStatusChange, &w);
    auto *m = reinterpret_cast<NAV_KORVEL_DATA_MSG *>(L_MBOX_Receive(M_NAV));
    if (c.cmd == 0) {
      EXPECT_EQ(m, nullptr) << std::hex << c.word;
    } else {
      ASSERT_NE(m, nullptr) << std::hex << c.word;
      EXPECT_EQ(m->eKrCmd, c.cmd) << std::hex << c.word;
      EXPECT_EQ(m->eKrSubCmd, c.sub) << std::hex << c.word;
      if (c.sub == 1 && c.cmd == 2) {
        const auto *s = static_cast<const WKLN_NAV_START_MSG *>(m->pData);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->bToStart, c.bToStart) << std::hex << c.word;
        EXPECT_EQ(s->nClosestTP, c.nIndex);
      }
    }
    if (m != nullptr) {
      if (m->pData != nullptr) H_MEMORY_vFree(m->pData);
      H_MEMORY_vDumpMail(&m->msg.msghdr);
    }
    EXPECT_EQ(L_MBOX_Receive(M_NAV), nullptr) << std::hex << c.word;
  }
}

void drain(MBOX m) {
  while (RTXCMSG *p = L_MBOX_Receive(m)) {
    auto *pNav = reinterpret_cast<NAV_KORVEL_DATA_MSG *>(p);
    if (m == M_NAV && pNav->pData != nullptr) H_MEMORY_vFree(pNav->pData);
    H_MEMORY_vDumpMail(p);
  }
}
// The alarm priorities withdrawn since the last look.
std::vector<ALARM_PRIORITY> clearedAlarms() {
  std::vector<ALARM_PRIORITY> v;
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) {
    const auto *m = reinterpret_cast<const ALARM_CLEAR_MESSAGE *>(p);
    if (m->header.Cmd == CMD_ID_CLEAR_ALARM) v.push_back(m->Priority);
    H_MEMORY_vDumpMail(p);
  }
  return v;
}

class KorvelEvents : public KorvelTask {
 protected:
  void SetUp() override {
    KorvelTask::SetUp();
    L_MBOX_DefineSema(M_NAV, SEMA_MBOX_NAV);
    L_MBOX_DefineSema(M_ALARM, SEMA_MBOX_ALARM);
    H_DATABASE_bUpdateValueU32(FCID("TALR"), M_ALARM, P_NORMAL);
    // Every write of the unit's navigation in progress is seen: a go-to ends
    // the unit's navigation and starts its own.
    L_MBOX_DefineSema(M_GMSG_TEST, SEMA_MBOX_GMSG_TEST);
    H_DATABASE_bRegisterForDataWithConditions(FCID("INIP"), M_GMSG_TEST, TRUE, FALSE, TRUE);
    Found();
    T_KORVEL_vResetMenuEntries();
  }
  void TearDown() override {
    drain(M_NAV);
    drain(M_ALARM);
    drain(M_GMSG_TEST);
  }
  // The unit's navigation in progress went to none.
  static bool bNavigationEnded() {
    bool b = false;
    while (RTXCMSG *p = L_MBOX_Receive(M_GMSG_TEST)) {
      const auto *m = reinterpret_cast<const MESSAGE_NEW_DATA *>(p);
      b = b || (m->Header.Cmd == CMD_ID_NEW_DATA && m->FourCharId == FCID("INIP") && m->dbValue.u32Val == 0);
      H_MEMORY_vDumpMail(p);
    }
    return b;
  }
  // The unit shows a navigation and the autopilot's two alarms are up when
  // the event arrives; whether the navigation ended and the alarms went.
  void Event(U32 w, bool *pbStopped, bool *pbAlarmsCleared) {
    H_DATABASE_bUpdateValueU32(FCID("INIP"), 1, P_NORMAL);
    T_NAV_vUpdateKorvelAlarms(TRUE, TRUE);
    drain(M_ALARM);
    drain(M_GMSG_TEST);
    deliver(T_KORVEL_bGmsgStatusChange, &w);
    drain(M_NAV);
    *pbStopped = bNavigationEnded();
    const auto v = clearedAlarms();
    *pbAlarmsCleared = v == std::vector<ALARM_PRIORITY>{NAV_KR_ARRIVAL_ALARM, NAV_KR_OFFCOURSE_ALARM};
    EXPECT_TRUE(v.empty() || *pbAlarmsCleared) << std::hex << w;
  }
};

// As the autopilot's modes start and end, the unit stops what it navigates
// itself, takes down the autopilot's alarms and shows the entries that fit.
TEST_F(KorvelEvents, ModesStopTheUnitsNavigationClearAlarmsAndShowTheirEntries) {
  constexpr U32 C = KR_ENTRY_CANCEL_NAV, R = KR_ENTRY_REVERSE_NAV, SQ = KR_ENTRY_STOP_RECORD_QP, REC = KR_ENTRY_RECORD,
                SREC = KR_ENTRY_STOP_RECORD, AP = KR_ENTRY_AUTOPILOT, CAP = KR_ENTRY_CANCEL_AUTOPILOT,
                RN = KR_ENTRY_RESUME_NAV, HN = KR_ENTRY_HOLDFIX_NOW;
  struct CASE {
    U32 word;
    bool bStopped, bAlarmsCleared;
    U32 entries;
  };
  const CASE cases[] = {
      {0x00010005, false, false, C},           // go to a waypoint
      {0x00010006, true, true, C},             // another, while navigating
      {0x0004FFFD, true, true, C},             // hold position
      {0x001F0001, false, false, C | RN},      // hold offers to resume
      {0x00060000, true, true, HN | REC},      // hold cancelled: its entries go, holding is offered again
      {0x00070000, false, false, HN | C | R},  // follow a track
      {0x00090000, true, true, HN | REC},      // track cancelled
      {0x000C0000, false, false, HN | C},      // follow a route
      {0x000C0000, true, true, HN | C},        // from its start while navigating
      {0x000C0002, false, false, HN | C},      // from a later point: the unit keeps it
      {0x0004FFFD, false, true, C},            // hold: the route keeps running on the unit
      {0x00060000, true, true, HN | REC},
      {0x000C0000, false, false, HN | C},
      {0x00100000, true, true, HN | REC},          // route cancelled
      {0x00110000, false, false, HN | C | R},      // the autopilot's own contour
      {0x00140000, true, true, HN | REC},          // contour cancelled
      {0x00150001, false, false, HN | SQ | SREC},  // recording
      {0x00150000, false, false, HN | REC},        // recording ended
      {0x00170005, false, false, HN | REC | CAP},  // heading autopilot on
      {0x00170000, false, false, HN | REC | AP},   // and off
      {0x00010005, false, false, HN | C | AP},
      {0x00170005, true, true, HN | REC | CAP},          // heading autopilot ends the go-to
      {0x00180000, true, true, HN | SQ | SREC | CAP},    // autopilot and recording
      {0x001A0001, false, false, HN | SQ | SREC | CAP},  // cruise control: nothing
  };
  for (const CASE &c : cases) {
    bool bStopped = false, bCleared = false;
    Event(c.word, &bStopped, &bCleared);
    EXPECT_EQ(bStopped, c.bStopped) << std::hex << c.word;
    EXPECT_EQ(bCleared, c.bAlarmsCleared) << std::hex << c.word;
    EXPECT_EQ(T_KORVEL_u32MenuEntries(), c.entries) << std::hex << c.word;
  }
}

// A withdrawn permission and a lost autopilot end the navigation on the unit
// too; only the lost one takes the record entries away.
TEST_F(KorvelEvents, EverythingEndsWithThePermissionOrTheAutopilot) {
  for (U32 w : {0x00200000u, 0x001B0000u}) {
    bool bStopped = false, bCleared = false;
    Event(0x00010005, &bStopped, &bCleared);
    Event(w, &bStopped, &bCleared);
    EXPECT_TRUE(bStopped) << std::hex << w;
    EXPECT_TRUE(bCleared) << std::hex << w;
    EXPECT_EQ(T_KORVEL_u32MenuEntries() & (KR_ENTRY_RECORD | KR_ENTRY_STOP_RECORD),
              w == 0x00200000u ? KR_ENTRY_RECORD : 0u)
        << std::hex << w;
  }
  // Without a navigation of its own the unit keeps what it shows.
  bool bStopped = true, bCleared = true;
  Event(0x00200000, &bStopped, &bCleared);
  EXPECT_FALSE(bStopped);
  EXPECT_FALSE(bCleared);
}

// Only a contour this unit drew is extended, one extension at a time; its
// offset slider shows while it runs.
TEST_F(KorvelEvents, TheUnitsOwnContourIsExtendedOnceAtATime) {
  auto extensions = [](U32 w) {
    deliver(T_KORVEL_bGmsgStatusChange, &w);
    int n = 0;
    while (RTXCMSG *p = L_MBOX_Receive(M_NAV)) {
      const auto *m = reinterpret_cast<const NAV_KORVEL_DATA_MSG *>(p);
      n += m->eKrCmd == NAV_KORVEL_FTC && m->eKrSubCmd == NAV_KR_FTC_EXTEND;
      H_MEMORY_vDumpMail(p);
    }
    return n;
  };
  EXPECT_EQ(extensions(0x00110000), 0);
  EXPECT_EQ(T_KORVEL_u32MenuEntries() & KR_ENTRY_CONTOUR_OFFSET, 0u);
  EXPECT_EQ(extensions(0x00120000), 0);  // the autopilot's own contour
  EXPECT_EQ(extensions(0x00140000), 0);
  korvel_detail::s_link.s_bFTCinitiator = TRUE;
  EXPECT_EQ(extensions(0x00110000), 0);
  EXPECT_NE(T_KORVEL_u32MenuEntries() & KR_ENTRY_CONTOUR_OFFSET, 0u);
  EXPECT_EQ(extensions(0x00120000), 1);
  EXPECT_EQ(extensions(0x00120000), 0);  // one is under way
  // The end of the contour ends its extension and its entries.
  EXPECT_EQ(extensions(0x00140000), 0);
  EXPECT_EQ(T_KORVEL_u32MenuEntries() & (KR_ENTRY_CONTOUR_OFFSET | KR_ENTRY_CANCEL_NAV), 0u);
  EXPECT_EQ(extensions(0x00120000), 0);
}

// The autopilot's progress reaches the unit: the points it records, the
// legs of a followed contour and how far off it the boat is, and its
// turning round on a followed track.
TEST_F(KorvelEvents, OperationStatusReachesTheUnit) {
  auto op = [](U32 cmd, double lat, double lon, U32 target, U32 d2, U32 brgTenths) {
    GMSG_KORVEL_OPSTATUS o{};
    o.u32Command = cmd;
    o.s32Lat = T_KORVEL_s32DegreesToLink(lat);
    o.s32Lon = T_KORVEL_s32DegreesToLink(lon);
    o.bNewTarget = target;
    o.u32Distance2 = d2;
    o.u32Bearing = brgTenths;
    deliver(T_KORVEL_bGmsgOpStatus, &o);
  };
  auto event = [](U32 w) {
    deliver(T_KORVEL_bGmsgStatusChange, &w);
    drain(M_NAV);
  };
  // The next navigation-task event: its command, sub-command and, for a
  // point, the point.
  struct NAV_EVENT {
    int cmd = -1, sub = -1;
    POINT pt{};
    U16 nIndex = 0;
  };
  auto next = []() {
    NAV_EVENT e;
    auto *m = reinterpret_cast<NAV_KORVEL_DATA_MSG *>(L_MBOX_Receive(M_NAV));
    if (m == nullptr) return e;
    e.cmd = m->eKrCmd;
    e.sub = m->eKrSubCmd;
    if (e.sub == NAV_KR_WKLN_REC_ADD_POINT) e.pt = *static_cast<POINT *>(m->pData);
    if (e.sub == NAV_KR_WKLN_NAV_REVERSED) e.nIndex = static_cast<WKLN_NAV_START_MSG *>(m->pData)->nClosestTP;
    if (m->pData != nullptr) H_MEMORY_vFree(m->pData);
    H_MEMORY_vDumpMail(&m->msg.msghdr);
    return e;
  };

  event(0x00150001);
  op(14, 45.5, -93.25, 0, 37, 0);
  POINT pt{};
  ASSERT_TRUE(T_KORVEL_bConvertLL2MM(&pt, T_KORVEL_s32DegreesToLink(45.5), T_KORVEL_s32DegreesToLink(-93.25)));
  NAV_EVENT e = next();
  EXPECT_EQ(e.cmd, NAV_KORVEL_WKLN);
  EXPECT_EQ(e.sub, NAV_KR_WKLN_REC_ADD_POINT);
  EXPECT_EQ(e.pt.x, pt.x);
  EXPECT_EQ(e.pt.y, pt.y);
  EXPECT_EQ(korvel_detail::s_link.s_u32PercentStored, 37u);
  event(0x00150000);

  // A contour leg due east; the boat at its start heading north is off it by
  // the whole leg, 0.01 degree of longitude at 45 degrees north (786 m).
  event(0x00110000);
  op(3, 45.0, -93.01, 1, 0, 900);
  op(3, 45.0, -93.0, 2, 0, 900);
  EXPECT_NEAR(dConvertFromInternal(fetchFloat("ITRK"), D_HEADING, U_NONE), 90.0, 0.5);
  op(3, 45.0, -93.01, 0, 0, 0);
  EXPECT_NEAR(dConvertFromInternal(fetchFloat("IXTE"), D_DISTANCE, U_METRES), 786.0, 5.0);
  event(0x00140000);

  // A followed track turned round by the autopilot: 100 ft to go towards
  // point 4, now towards the track's start.
  event(0x00080000);
  op(11, 45.0, -93.0, 4, 1000, 2700);
  EXPECT_EQ(fetch("IPMD"), static_cast<U32>(KORVEL_WAKELINE_REV_MODE));
  EXPECT_NEAR(dConvertFromInternal(fetchFloat("IDTG"), D_DISTANCE, U_FEET), 100.0, 0.01);
  e = next();
  EXPECT_EQ(e.cmd, NAV_KORVEL_WKLN);
  EXPECT_EQ(e.sub, NAV_KR_WKLN_NAV_REVERSED);
  EXPECT_EQ(e.nIndex, 4);
}

// A new target ends the leg: the former target becomes the leg's origin and
// the target index the one reported; the same target again moves only the
// boat's point.
TEST_F(KorvelEvents, ANewTargetStartsTheNextLeg) {
  auto op = [](double lat, U32 target) {
    GMSG_KORVEL_OPSTATUS o{};
    o.u32Command = KR_CMD_UPDATE_PLAYBACK;
    o.s32Lat = T_KORVEL_s32DegreesToLink(lat);
    o.s32Lon = T_KORVEL_s32DegreesToLink(-93.0);
    o.bNewTarget = target;
    deliver(T_KORVEL_bGmsgOpStatus, &o);
    drain(M_NAV);
  };
  auto mm = [](double lat) {
    POINT pt{};
    EXPECT_TRUE(T_KORVEL_bConvertLL2MM(&pt, T_KORVEL_s32DegreesToLink(lat), T_KORVEL_s32DegreesToLink(-93.0)));
    return pt;
  };
  U32 w = 0x00080000;
  deliver(T_KORVEL_bGmsgStatusChange, &w);
  drain(M_NAV);
  struct CASE {
    double lat;
    U32 target;
    double origin, targetLat;
    U32 index;
  };
  for (const CASE &c : {CASE{45.0, 6, 0, 45.0, 6}, CASE{45.1, 7, 45.0, 45.1, 7}, CASE{45.05, 0, 45.0, 45.1, 7}}) {
    op(c.lat, c.target);
    POINT origin{}, target{};
    T_KORVEL_vGetWakelineOriginPt(&origin);
    T_KORVEL_vGetWakelineTargetPt(&target);
    EXPECT_EQ(T_KORVEL_vGetWakelineTargetIndex(), c.index) << c.lat;
    if (c.origin != 0) {
      EXPECT_EQ(origin.y, mm(c.origin).y) << c.lat;
    }
    EXPECT_EQ(target.y, mm(c.targetLat).y) << c.lat;
  }
}

// A followed track's end point is the end the autopilot heads for; turning
// round twice comes back to the first mode and end.
TEST_F(KorvelEvents, TheEndPointFollowsTheTracksDirection) {
  auto &link = korvel_detail::s_link;
  link.s_tWakelineFirstPt = POINT{1, 2};
  link.s_tWakelineLastPt = POINT{3, 4};
  struct CASE {
    U32 word, mode;
    POINT end;
  };
  for (const CASE &c : {CASE{0x00080000, KORVEL_WAKELINE_FWD_MODE, {3, 4}},
                        CASE{0x000A0000, KORVEL_WAKELINE_REV_MODE, {1, 2}},
                        CASE{0x000A0000, KORVEL_WAKELINE_FWD_MODE, {3, 4}},
                        CASE{0x00070000, KORVEL_WAKELINE_REV_MODE, {1, 2}}}) {
    U32 w = c.word;
    deliver(T_KORVEL_bGmsgStatusChange, &w);
    drain(M_NAV);
    EXPECT_EQ(fetch("IPMD"), c.mode) << std::hex << c.word;
    POINT end{};
    T_KORVEL_vGetWakelineEndPt(&end);
    EXPECT_EQ(end.x, c.end.x) << std::hex << c.word;
    EXPECT_EQ(end.y, c.end.y) << std::hex << c.word;
  }
}

}  // namespace

namespace {

// The menus as the menu task would hold them after the link's postings: a
// hot entry per view and side, any other per tab or submenu.
class KorvelMenus : public KorvelTask {
 protected:
  using KEY = std::tuple<MENU_TEXT_TABLE, MENU_TEXT_TABLE, MENU_TEXT_TABLE, int, int>;
  std::map<KEY, MSG_ADD_MENU_ITEM> items;

  void SetUp() override {
    KorvelTask::SetUp();
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    drain(M_MENU);
  }
  void TearDown() override {
    drain(M_MENU);
    drain(M_NAV);
    drain(M_ALARM);
  }
  static KEY key(MENU_TEXT_TABLE name, MENU_TEXT_TABLE tab, MENU_TEXT_TABLE sub, LAYER_ID view,
                 SPLIT_WINDOW_TYPE split) {
    if (tab != nullptr || sub != nullptr) return {name, tab, sub, 0, 0};
    return {name, nullptr, nullptr, static_cast<int>(view), static_cast<int>(split)};
  }
  void Pump() {
    while (RTXCMSG *p = L_MBOX_Receive(M_MENU)) {
      const auto *h = reinterpret_cast<const GENERIC_MESSAGE *>(p);
      if (h->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        const auto *m = reinterpret_cast<const MSG_ADD_MENU_ITEM *>(p);
        items[key(m->descriptor.pMenuName, m->pTabName, m->pSubMenuName, m->view, m->splitType)] = *m;
      } else if (h->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
        const auto *m = reinterpret_cast<const MSG_REMOVE_MENU *>(p);
        items.erase(key(m->pMenuName, m->pTabName, m->pSubMenuName, m->view, m->splitType));
      }
      H_MEMORY_vDumpMail(p);
    }
  }
  // The views and sides an entry stands on, in order of the menu's key.
  std::vector<std::pair<int, int>> Where(MENU_TEXT_TABLE name) {
    Pump();
    std::vector<std::pair<int, int>> v;
    for (const auto &[k, m] : items) {
      if (std::get<0>(k) == name) v.emplace_back(std::get<3>(k), std::get<4>(k));
    }
    return v;
  }
  bool In(MENU_TEXT_TABLE name, MENU_TEXT_TABLE tab, MENU_TEXT_TABLE sub = nullptr) {
    Pump();
    return items.count({name, tab, sub, 0, 0}) != 0;
  }
  const MSG_ADD_MENU_ITEM *Item(MENU_TEXT_TABLE name) {
    Pump();
    for (const auto &[k, m] : items) {
      if (std::get<0>(k) == name) return &m;
    }
    return nullptr;
  }
  // The commands sent to the autopilot since the last look.
  std::vector<std::array<U32, 3>> Commands() {
    std::vector<std::array<U32, 3>> v;
    for (const SENT &s : g_sent) {
      if (s.id != GMSG_ID_KORVEL_COMMAND) continue;
      const GMSG_KORVEL_CMD c = command(s);
      v.push_back({c.u32Command, c.u32CmdParam1, c.u32CmdParam2});
    }
    g_sent.clear();
    return v;
  }
};

// The 15 chart sides, in the order of the views' own numbers (the model's
// key order).
const std::vector<std::pair<int, int>> kChartSides = [] {
  std::vector<std::pair<int, int>> v = {
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
      {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
      {CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
      {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
      {CHART_PLUS_PLUMBVUE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
      {CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
      {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
      {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
      {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
      {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
      {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
      {CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
      {CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
      {RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
      {SONAR_PPI_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
  };
  std::sort(v.begin(), v.end());
  return v;
}();

// Found and allowed: the submenu with every setting, the start entries on the
// 15 chart sides, the record entry; the unit's own alarm sliders and its
// continuous-navigation switch give way.
TEST_F(KorvelMenus, AFoundAutopilotBringsItsSubmenuAndStartEntries) {
  Found();
  EXPECT_TRUE(In(&KORVEL_Korvel, &Startup_Tab_Accessories));
  for (MENU_TEXT_TABLE t : {&KORVEL_Korvel_Navigation, &KORVEL_Auto_upload_Data, &KORVEL_Pre_Arrival_Alarm,
                            &KORVEL_Off_Course_Alarm, &KORVEL_AutoPilot_Mode, &KORVEL_Prop_Auto_On,
                            &KORVEL_AutoPilot_Heading_Line, &KORVEL_Arrival_Mode, &KORVEL_BackTrack_Distance}) {
    EXPECT_TRUE(In(t, nullptr, &KORVEL_Korvel)) << (*t)[0];
  }
  EXPECT_FALSE(In(&NAV_Continuous_Navigation_Mode, &NAV_Tab_Nav));
  EXPECT_FALSE(In(&NAV_Arrival_Alarm, &Startup_Tab_Alarms));
  EXPECT_TRUE(In(&KORVEL_Record_Wakeline, &Startup_Tab_Accessories));
  struct HOT {
    MENU_TEXT_TABLE t;
    MENU_PRIORITY p;
  };
  for (const HOT &h : {HOT{&KORVEL_Holdfix_At_Vessel, MENU_KRQUICKPANE_HOLDFIX},
                       HOT{&KORVEL_BackTrack, MENU_KRQUICKPANE_BACKTRACK},
                       HOT{&KORVEL_AutoPilot, MENU_KRQUICKPANE_AUTOPILOT},
                       HOT{&KORVEL_Mark_Holdfix, MENU_KRQUICKPANE_MARK_HOLDFIX}}) {
    EXPECT_EQ(Where(h.t), kChartSides) << (*h.t)[0];
    const MSG_ADD_MENU_ITEM *m = Item(h.t);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->descriptor.menuPriority, h.p) << (*h.t)[0];
    EXPECT_EQ(m->descriptor.menuUserLevel, M_BASIC);
    EXPECT_FALSE(m->descriptor.parameters.action.confirm);
    EXPECT_EQ(m->pMenuIcon, nullptr);
  }
  // The activity entries wait for their events.
  for (MENU_TEXT_TABLE t : {&KORVEL_Cancel_Korvel_Navigation, &KORVEL_Holdfix_At_Cursor, &KORVEL_Save_Holdfix,
                            &KORVEL_Resume_Navigation, &KORVEL_Cancel_AutoPilot, &KORVEL_Contour_Offset}) {
    EXPECT_TRUE(Where(t).empty()) << (*t)[0];
  }
}

// A lock-out withdraws the permission: 'IPNE' 0 sent with its time, the
// settings and start entries go, the unit's own switch and sliders return.
// Regained, the unit's own go-to ends at once so that only the autopilot
// navigates.
TEST_F(KorvelMenus, LockOutAndRegainedPermission) {
  Found();
  Pump();
  H_DATABASE_bUpdateValueU32(FCID("IDTM"), 5000, P_NORMAL);
  T_KORVEL_vSetCmdLockout(TRUE);
  EXPECT_EQ(fetch("IPNE"), 0u);
  EXPECT_EQ(fetch("SNNE"), 1u);
  const SENT *s = last(GMSG_ID_KORVEL_CONFIG_ITEM);
  ASSERT_NE(s, nullptr);
  const auto item = decode<GMSG_KORVEL_CFGITEM>(*s, DT_KORVEL_CFGITEM);
  EXPECT_EQ(item.u32TimeStamp, 5000u);
  EXPECT_EQ(item.tConfigId, FCID("IPNE"));
  EXPECT_EQ(item.u32ConfigValu, 0u);
  EXPECT_EQ(fetch("SICT"), 5000u);
  EXPECT_TRUE(In(&NAV_Continuous_Navigation_Mode, &NAV_Tab_Nav));
  EXPECT_TRUE(In(&NAV_Arrival_Alarm, &Startup_Tab_Alarms));
  for (MENU_TEXT_TABLE t : {&KORVEL_Pre_Arrival_Alarm, &KORVEL_Off_Course_Alarm, &KORVEL_AutoPilot_Mode,
                            &KORVEL_Prop_Auto_On, &KORVEL_AutoPilot_Heading_Line, &KORVEL_Arrival_Mode,
                            &KORVEL_BackTrack_Distance}) {
    EXPECT_FALSE(In(t, nullptr, &KORVEL_Korvel)) << (*t)[0];
  }
  EXPECT_TRUE(In(&KORVEL_Korvel_Navigation, nullptr, &KORVEL_Korvel));
  for (MENU_TEXT_TABLE t : {&KORVEL_Holdfix_At_Vessel, &KORVEL_BackTrack, &KORVEL_AutoPilot}) {
    EXPECT_TRUE(Where(t).empty()) << (*t)[0];
  }
  // The autopilot was found before: marking a Holdfix stays on offer.
  EXPECT_EQ(Where(&KORVEL_Mark_Holdfix), kChartSides);

  g_sent.clear();
  korvel_detail::s_link.s_bStartUp = FALSE;  // the registration is over
  H_DATABASE_bUpdateValueU32(FCID("INIP"), 1, P_NORMAL);
  T_KORVEL_vSetCmdLockout(FALSE);
  EXPECT_EQ(fetch("IPNE"), 1u);
  EXPECT_EQ(fetch("SNNE"), 0u);
  EXPECT_EQ(fetch("INIP"), 0u) << "the unit's own navigation ends";
  s = last(GMSG_ID_KORVEL_CONFIG_ITEM);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(decode<GMSG_KORVEL_CFGITEM>(*s, DT_KORVEL_CFGITEM).u32ConfigValu, 1u);
  EXPECT_FALSE(In(&NAV_Continuous_Navigation_Mode, &NAV_Tab_Nav));
  EXPECT_EQ(Where(&KORVEL_Holdfix_At_Vessel), kChartSides);
}

// During a registration the configuration goes out whole: the regained
// permission sends no item of its own.
TEST_F(KorvelMenus, PermissionRegainedDuringRegistrationSendsNoItem) {
  Found();
  T_KORVEL_vSetCmdLockout(TRUE);
  g_sent.clear();
  korvel_detail::s_link.s_bStartUp = TRUE;
  T_KORVEL_vSetCmdLockout(FALSE);
  EXPECT_EQ(fetch("IPNE"), 1u);
  EXPECT_EQ(last(GMSG_ID_KORVEL_CONFIG_ITEM), nullptr);
}

// A rebuild with an autopilot never found removes the record entry and
// "Mark Holdfix"; the submenu is not offered.
TEST_F(KorvelMenus, ANeverFoundAutopilotOffersNothing) {
  T_KORVEL_vRegister_Record_Menu(FALSE, TRUE);
  T_KORVEL_vRegister_MarkHoldfix_Quickpane(FALSE);
  T_KORVEL_vSetupDynamicMenuItems();
  EXPECT_FALSE(In(&KORVEL_Record_Wakeline, &Startup_Tab_Accessories));
  EXPECT_TRUE(Where(&KORVEL_Mark_Holdfix).empty());
  EXPECT_FALSE(In(&KORVEL_Korvel, &Startup_Tab_Accessories));
  EXPECT_TRUE(In(&NAV_Continuous_Navigation_Mode, &NAV_Tab_Nav));
}

// "AutoPilot" steers the cursor's bearing, truncated, when the cursor is out
// and its bearing known, and then puts the cursor away.
TEST_F(KorvelMenus, AutoPilotSteersTheCursorBearing) {
  Found();
  struct CASE {
    BOOLEAN bCursor;
    bool bBearing;
    std::array<U32, 3> cmd;
  };
  // The bearing unknown first: it has never been written.
  for (const CASE &c : {CASE{TRUE, false, {20, 0, 0}}, CASE{TRUE, true, {21, 123, 0}}, CASE{FALSE, true, {20, 0, 0}}}) {
    H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), c.bCursor, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    if (c.bBearing) {
      H_DATABASE_bUpdateEverythingFloat(FCID("ICBH"), 123.7f, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
    }
    g_sent.clear();
    T_KORVEL_vStartAutoPilot();
    EXPECT_EQ(Commands(), (std::vector<std::array<U32, 3>>{c.cmd})) << int(c.bCursor) << c.bBearing;
  }
}

// The cancel entry stands on every view with its icon and asks first; it
// stops a hold with 18 and anything else with 12. The remote's Holdfix key
// toggles between 16 and 18.
TEST_F(KorvelMenus, CancelAndTheRemotesHoldfixKeyFollowTheHold) {
  Found();
  T_KORVEL_vRegister_Cancel_Nav(TRUE);
  EXPECT_EQ(Where(&KORVEL_Cancel_Korvel_Navigation),
            (std::vector<std::pair<int, int>>{{USED_BY_ALL, SPLIT_FULL_WINDOW}}));
  const MSG_ADD_MENU_ITEM *m = Item(&KORVEL_Cancel_Korvel_Navigation);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->pMenuIcon, &CancelNav_icon);
  EXPECT_TRUE(m->descriptor.parameters.action.confirm);
  EXPECT_EQ(m->descriptor.menuPriority, MENU_CANCEL_NAV);
  g_sent.clear();
  for (BOOLEAN bHold : {FALSE, TRUE}) {
    korvel_detail::s_link.s_bHoldfixActive = bHold;
    T_KORVEL_vCancelNavigation();
    T_KORVEL_vBluetoothRemoteHoldfix();
  }
  EXPECT_EQ(Commands(), (std::vector<std::array<U32, 3>>{{12, 0, 0}, {16, 0, 0}, {18, 0, 0}, {18, 0, 0}}));
  // The other actions send their one command each.
  T_KORVEL_vStartHoldfix();
  T_KORVEL_vCancelAutoPilot();
  T_KORVEL_vResumeNavigation();
  T_KORVEL_vReverseNavigation();
  EXPECT_EQ(Commands(), (std::vector<std::array<U32, 3>>{{16, 0, 0}, {22, 0, 0}, {34, 0, 0}, {11, 0, 0}}));
}

// The heading autopilot's entries swap view by view; the contour's offset
// slider is offered only for a contour this unit started.
TEST_F(KorvelMenus, AutopilotAndContourEntries) {
  Found();
  T_KORVEL_vRegister_AutoPilot_Quickpane(FALSE, TRUE);
  EXPECT_TRUE(Where(&KORVEL_AutoPilot).empty());
  EXPECT_EQ(Where(&KORVEL_Cancel_AutoPilot), kChartSides);
  EXPECT_EQ(Where(&KORVEL_AutoPilot_Adjust), kChartSides);
  T_KORVEL_vRegister_AutoPilot_Quickpane(FALSE, FALSE);
  EXPECT_EQ(Where(&KORVEL_AutoPilot), kChartSides);
  EXPECT_TRUE(Where(&KORVEL_Cancel_AutoPilot).empty());
  for (BOOLEAN bMine : {FALSE, TRUE}) {
    korvel_detail::s_link.s_bFTCinitiator = bMine;
    T_KORVEL_vRegister_FTContour_Quickpane(FALSE, TRUE);
    EXPECT_EQ(Where(&KORVEL_Contour_Offset).size(), bMine ? 15u : 0u);
    EXPECT_EQ(Where(&KORVEL_Reverse_Navigation), kChartSides);
    EXPECT_EQ(Where(&KORVEL_Cancel_Korvel_Navigation).size(), 1u);
    T_KORVEL_vRegister_FTContour_Quickpane(TRUE, FALSE);
    EXPECT_TRUE(Where(&KORVEL_Contour_Offset).empty());
    EXPECT_TRUE(Where(&KORVEL_Reverse_Navigation).empty());
    EXPECT_TRUE(Where(&KORVEL_Cancel_Korvel_Navigation).empty());
  }
  const MSG_ADD_MENU_ITEM *m = nullptr;
  korvel_detail::s_link.s_bFTCinitiator = TRUE;
  T_KORVEL_vRegister_FTContour_Quickpane(FALSE, TRUE);
  m = Item(&KORVEL_Contour_Offset);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->pMenuIcon, &ContourOffset_icon);
  EXPECT_EQ(m->descriptor.control, M_SLIDER_IMMEDIATE);
  EXPECT_EQ(m->descriptor.menuPriority, MENU_KRQUICKPANE_OFFSET_FTC);
}

// The record entry works without an autopilot: the unit records by itself;
// a stop of a go-to without an autopilot is dropped.
TEST_F(KorvelMenus, RecordingStartsWithoutAnAutopilot) {
  auto *stop = static_cast<KORVEL_DATA_MSG *>(H_MEMORY_pvMallocNoWait(sizeof(KORVEL_DATA_MSG)));
  *stop = KORVEL_DATA_MSG{};
  stop->msg.Cmd = CMD_ID_KORVEL;
  stop->eKorvelCmd = KR_CMD_STOP_GOTO;
  T_KORVEL_vHandleMessage(&stop->msg);
  EXPECT_TRUE(g_sent.empty());
  auto *m = static_cast<KORVEL_DATA_MSG *>(H_MEMORY_pvMallocNoWait(sizeof(KORVEL_DATA_MSG)));
  *m = KORVEL_DATA_MSG{};
  m->msg.Cmd = CMD_ID_KORVEL;
  m->eKorvelCmd = KR_CMD_START_RECORD;
  m->u32flags = 1;
  T_KORVEL_vHandleMessage(&m->msg);
  EXPECT_TRUE(korvel_detail::s_link.s_bFFrecord);
  EXPECT_TRUE(korvel_detail::s_link.s_bRecordActive);
  EXPECT_TRUE(g_sent.empty());
  // The menu's stop entry asks whether to keep it, with the accepted click.
  korvelClick();
  T_KORVEL_vStopRecord();
  EXPECT_EQ(korvelClick(), 'g');
  EXPECT_EQ(korvel_detail::s_link.s_eRecordConfirmation, static_cast<U32>(POSTREC_JUST_CONFIRM));
}

}  // namespace
