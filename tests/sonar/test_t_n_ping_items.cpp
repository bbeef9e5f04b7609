// The ping task's data-store items: the defaults it writes at start (a stored
// value wins) and again on a reset (the default wins), and its reaction to
// each item it follows.
#include <gtest/gtest.h>

#include <vector>

#include "LSVC/l_mbox.h"
#include "Platform/sonar_model.h"
#include "devices/h_coproc.h"
#include "mbox_id.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "sonar_test.h"
#include "t_n_ping_private.h"
#include "view/t_view.h"

namespace {

// Reads exactly p[0] to p[3], so every string passed in needs at least four characters; anything
// after the fourth is ignored.
FOURCHARID Id(const char *p) { return FCID(p[0], p[1], p[2], p[3]); }

// Messages are handed straight to the handler instead of through the task's mailbox, so whatever a
// handler changed can be checked as soon as the call returns.
class PingItems : public SonarTest {
 protected:
  // Builds the message on the stack and calls vHandleNewData with it. The data store itself is not
  // written here, so a later Item() check shows what the handler stored, or what was there before.
  static void NewData(const char *id, U32 v) {
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = FCID(id[0], id[1], id[2], id[3]);
    m.dbValue.u32Val = v;
    m.bValid = TRUE;
    vHandleNewData(&m);
  }
  // The float travels as its bit pattern: written through fVal and read back through u32Val, 0.7f
  // arrives as 0x3F333333, not as the number 0.
  static void NewFloat(const char *id, float f) {
    DB_DATA_TYPE v;
    v.fVal = f;
    NewData(id, v.u32Val);
  }
  // The result of the fetch is not checked, so a caller must test a pointer such as ppcText for
  // null before indexing it.
  static DB_ATTRIBUTES Attributes(const char *id) {
    DB_ATTRIBUTES a{};
    H_DATABASE_bFetch(FCID(id[0], id[1], id[2], id[3]), nullptr, nullptr, &a);
    return a;
  }
  // The ids of the new-data messages waiting for the ping task.
  static std::vector<FOURCHARID> Notices() {
    // Reading empties the mailbox: each waiting message is taken out and freed, whatever its
    // command. A second call in a row would therefore find none of the same notices.
    std::vector<FOURCHARID> ids;
    while (RTXCMSG *p = L_MBOX_Receive(M_PING)) {
      const auto *m = reinterpret_cast<MESSAGE_NEW_DATA *>(p);
      // The command has to match before FourCharId is read, since another kind of message may have
      // a different layout behind its header. The id is copied out before the mail is freed.
      if (m->Header.Cmd == CMD_ID_NEW_DATA) ids.push_back(m->FourCharId);
      H_MEMORY_vDumpMail(p);
    }
    return ids;
  }
};

TEST_F(PingItems, DefaultsAtStartLeaveStoredValuesAndAResetWritesThemAgain) {
  // These four are stored before the registration and differ from the defaults where the two would
  // otherwise look alike: SSTC keeps its 7 here, and the reset further down turns it into 0.
  U32Item("SSTC", 7);
  U32Item("SSW1", 2);
  U32Item("SRPS", 4);
  FloatItem("SSSR", 25.0f);
  vRegisterDatabaseItems(FALSE);
  struct {
    const char *id;
    U32 value;
  } u32s[] = {{"CSFL", 83}, {"CSF2", 200}, {"SSW1", 2},   {"SSW2", 0},   {"SSW3", 0},   {"SSEN", TRUE},
              {"SSTC", 7},  {"SSTP", 0},   {"SUDP", 11},  {"SSF5", 800}, {"SSF4", 455}, {"SSF3", 262},
              {"SRPS", 4},  {"SSPS", 4},   {"SSPA", 360}, {"YMSO", 0},   {"SLFD", 0},   {"TPNG", M_PING}};
  for (const auto &c : u32s) EXPECT_EQ(Item(c.id), c.value) << c.id;
  // The value of SSSF is itself the four-character id of another item, here SSF4.
  EXPECT_EQ(Item("SSSF"), FCID("SSF4"));
  EXPECT_EQ(FloatOf("SSSR"), 25.0f);
  EXPECT_EQ(FloatOf("SASR"), 10.0f);
  for (const char *id : {"SSMD", "YSMD", "CSPD", "CSSD", "CSIR"}) EXPECT_EQ(FloatOf(id), 0.0f) << id;
  EXPECT_EQ(Attributes("SUDP").DataType, D_UNITS);
  EXPECT_EQ(Attributes("TPNG").DataType, D_MAILBOX);
  EXPECT_EQ(Attributes("YMSO").DataType, D_SIGNED32);
  EXPECT_EQ(Attributes("CSPD").DataType, D_DEPTH);
  // An ASSERT, because the next line indexes the pointer and must not run with null.
  ASSERT_NE(Attributes("CSPD").ppcText, nullptr);
  EXPECT_STREQ(Attributes("CSPD").ppcText[0], "Ping Depth");
  EXPECT_STREQ(Attributes("CSSD").ppcText[0], "/Ping Depth Side");
  ASSERT_NE(Attributes("SASR").ppcText, nullptr);
  EXPECT_STREQ(Attributes("SASR").ppcText[0], "360 Range");
  EXPECT_EQ(Attributes("SASR").u32TimeOut, DB_TIMEOUT_NEVER);
  EXPECT_EQ(Item("ISEN"), FALSE) << "no transducer detected";
  // The 4 is the stored SRPS. It reached g_sPing during the registration itself, as the notices
  // are still waiting in the mailbox at this point.
  EXPECT_EQ(g_sPing.u32MaxPingsPerSecond, 4u);
  // The task hears the start values of what it follows.
  const std::vector<FOURCHARID> notices = Notices();
  // Only the presence of these five ids is required; their order, repeats and further notices do
  // not matter.
  for (const char *id : {"SSTC", "SSEN", "SRPS", "SUDP", "SSSR"})
    EXPECT_NE(std::find(notices.begin(), notices.end(), FCID(id[0], id[1], id[2], id[3])), notices.end()) << id;

  // SUDP gets 10, which differs from its default of 11, so a reset that wrote it would show.
  U32Item("SUDP", 10);
  // The integer 5 read as a float is a tiny number of about 7e-45. It is not equal to 0.0f, so the
  // exact comparison after the reset notices if the item was left alone.
  U32Item("CSPD", 5);
  vRegisterDatabaseItems(TRUE);
  EXPECT_EQ(Item("SSTC"), 0u) << "a reset writes the defaults";
  EXPECT_EQ(Item("SSW1"), 0u);
  EXPECT_EQ(Item("SUDP"), 10u) << "only created by the ping task";
  EXPECT_EQ(FloatOf("SSSR"), 25.0f) << "never overwritten by the ping task";
  EXPECT_EQ(Item("SRPS"), 4u) << "read, or written when absent";
  EXPECT_EQ(FloatOf("CSPD"), 0.0f);
  EXPECT_EQ(Item("TPNG"), M_PING);
}

// Two feet are 0.6096 m, so 0.5 is stored as 0, meaning automatic, and 0.7 is kept as it is.
TEST_F(PingItems, TheMaximumDepthBelowTwoFeetIsAutomatic) {
  NewFloat("SSMD", 0.5f);
  EXPECT_EQ(g_sPing.db_MaximumDepthToPing.u32Val, 0u);
  NewFloat("SSMD", 0.7f);
  EXPECT_FLOAT_EQ(g_sPing.db_MaximumDepthToPing.fVal, 0.7f);
  struct {
    float metres;
    UNIT_TYPE units;
    BOOLEAN automatic;
  } cases[] = {{0.6f, U_FEET, TRUE},    {0.61f, U_FEET, FALSE},   {0.7f, U_METRES, TRUE}, {1.0f, U_METRES, FALSE},
               {1.8f, U_FATHOMS, TRUE}, {1.9f, U_FATHOMS, FALSE}, {0.1f, U_KM, FALSE}};
  // The limit depends on the unit. In feet it lies between 0.6 and 0.61 m; in metres between 0.7
  // and 1.0 m; in fathoms between 1.8 and 1.9 m, one fathom being 1.8288 m. In kilometres even 0.1
  // m is not automatic.
  for (const auto &c : cases)
    EXPECT_EQ(T_N_PING_bAutoDepthRange(c.metres, c.units), c.automatic) << c.metres << " m in units " << c.units;
}

TEST_F(PingItems, APlaybackModeChangeTellsTheProcessingTaskAndAsksForASeek) {
  // Sets the mode in force first, so that the message on the next line repeats it and has to be
  // without effect.
  g_u32PlaybackMode = PLAYBACK_MODE_FORWARD;
  NewData("CPSP", PLAYBACK_MODE_FORWARD);
  std::vector<U32> commands;
  TakePings(&commands);
  EXPECT_TRUE(commands.empty()) << "the mode in force";
  NewData("CPSP", PLAYBACK_MODE_REVERSE);
  EXPECT_TRUE(g_bNeedSeekPing.load());
  EXPECT_TRUE(g_sPing.bReverseScroll);
  EXPECT_EQ(g_u32PlaybackMode.load(), static_cast<U32>(PLAYBACK_MODE_REVERSE));
  RTXCMSG *m = L_MBOX_Receive(M_PROCESS);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(reinterpret_cast<GENERIC_MESSAGE *>(m)->Cmd, CMD_ID_NEW_PLAYBACK_STATE);
  EXPECT_EQ(reinterpret_cast<MSG_NEW_PLAYBACK_STATE *>(m)->u32NewPlaybackState,
            static_cast<U32>(PLAYBACK_MODE_REVERSE));
  H_MEMORY_vDumpMail(m);
  // The flag is cleared by hand before each further change, so that the next check sees the effect
  // of that change alone.
  g_bNeedSeekPing = FALSE;
  NewData("CPSP", PLAYBACK_MODE_FORWARD);
  EXPECT_TRUE(g_bNeedSeekPing.load()) << "back to forward";
  g_bNeedSeekPing = FALSE;
  NewData("CPSP", PLAYBACK_MODE_END_FILL);
  EXPECT_FALSE(g_bNeedSeekPing.load()) << "the end fill runs backwards without a seek";
  EXPECT_TRUE(g_sPing.bReverseScroll);
  // Only the message of the first change was taken out above; whatever the later changes posted is
  // thrown away here.
  Drain(M_PROCESS);
}

class PingItemsWithPool : public PingItems {
 protected:
  // This override replaces the base fixture's SetUp, so it has to call it, and does so first. The
  // pool and the coprocessor must be ready before a test's messages can lead to a ping.
  void SetUp() override {
    PingItems::SetUp();
    H_COPROC_vInitialize();
    MakePool();
    U_PING_vSetSystemState(STATE_NORMAL_RUN);
  }
};

TEST_F(PingItemsWithPool, SwitchingTheSonarOffAndOnRestoresTheLocalSources) {
  // The handler mirrors this mask. Switching off then saves the 5 and writes 0 to the item, and
  // switching on writes the 5 back.
  NewData("ELPM", 0x5);
  NewData("SSEN", FALSE);
  EXPECT_EQ(Item("ELPM"), 0u);
  EXPECT_EQ(g_sPing.s32LocalPingMaskSonarOff, 5);
  const U32 pings = SONAR_MODEL_u32Pings();
  NewData("SSEN", TRUE);
  EXPECT_EQ(Item("ELPM"), 5u);
  EXPECT_EQ(SONAR_MODEL_u32Pings(), pings + 1) << "a null ping wakes the loop";
  EXPECT_EQ(FreeDescriptors(), 21);
  // Saved 0, or in the simulation states: nothing restored.
  for (U32 state : {STATE_NORMAL_RUN, STATE_SIMULATION}) {
    U_PING_vSetSystemState(static_cast<SYSTEM_STATE>(state));
    NewData("ELPM", state == STATE_NORMAL_RUN ? 0 : 3);
    NewData("SSEN", FALSE);
    // A marker put in after switching off. A restore would overwrite it with the saved mask, 0 in
    // the first round and 3 in the second, so finding 0x40 proves that nothing was written.
    U32Item("ELPM", 0x40);
    NewData("SSEN", TRUE);
    EXPECT_EQ(Item("ELPM"), 0x40u) << "state " << state;
  }
}

TEST_F(PingItemsWithPool, ANewTransducerChoosesTheSourcesPingedHere) {
  U32Item("ITXD", 1);
  U32Item("CCST", STATE_NORMAL_RUN);
  U32Item("SMAC", 0x0A0B0C);
  // Sources 0 and 2 are made local and carry the same address as SMAC, which is what lets this
  // unit ping them.
  for (U16 s : {0, 2}) {
    U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_LOCAL, s);
    g_au32SonarSourceMAC[s] = 0x0A0B0C;
  }
  NewData("SSTS", 10);
  // Bit n of the mask stands for source n: sources 0 and 2 give 1 + 4 = 5. The matching transducer
  // items count from one, hence YST1 and YST3.
  EXPECT_EQ(Item("ELPM"), 0x5u) << "2-D and side-looking";
  EXPECT_EQ(Item("YST1"), 10u);
  EXPECT_EQ(Item("YST3"), 10u);
  EXPECT_EQ(Item("YST2", 0xAB), 0xABu) << "not this unit's source";
  EXPECT_EQ(g_sPing.db_TransducerSelect.u32Val, 10u);
  // A source chosen from another unit is not pinged here.
  g_au32SonarSourceMAC[2] = 0x112233;
  NewData("SSTS", 10);
  EXPECT_EQ(Item("ELPM"), 0x1u);
  g_u32NetworkPingMask = 0xF;
  NewData("SSTS", 10);
  EXPECT_EQ(Item("ELPM"), 0x0u) << "every source from other units";
  g_u32NetworkPingMask = 0;
  // Without a detected transducer no source gets an element.
  U32Item("ITXD", 0);
  // The message still asks for transducer 10, but with ITXD at 0 the selection becomes 0 and the
  // mask is empty.
  NewData("SSTS", 10);
  EXPECT_EQ(g_sPing.db_TransducerSelect.u32Val, 0u);
  EXPECT_EQ(Item("ELPM"), 0u);
}

// The mask is worked out as for transducer 10, which gives 5, while the YST items keep the
// selected 0. Getting 0xAB back for YST4 shows that it was not written.
TEST_F(PingItemsWithPool, InSimulationNoTransducerTakesTheElementsOfTransducerTen) {
  U32Item("ITXD", 1);
  U32Item("CCST", STATE_SIMULATION);
  NewData("SSTS", 0);
  EXPECT_EQ(Item("ELPM"), 0x5u);
  EXPECT_EQ(Item("YST1"), 0u) << "the transducer as selected";
  EXPECT_EQ(Item("YST3"), 0u);
  EXPECT_EQ(Item("YST4", 0xAB), 0xABu);
}

TEST_F(PingItemsWithPool, TheImagingSettingsFollowTheTransducer) {
  U32Item("ITXD", 1);
  U32Item("CCST", STATE_NORMAL_RUN);
  struct {
    U32 transducer;
    U32 sssvBefore;
    const char *sssfBefore;
    U32 sssv;
    const char *sssf;
  } cases[] = {{10, 1, "SSF3", 1, "SSF4"}, {5, 1, "SSF3", 1, "SSF3"},  {6, 7, "SSF3", 7, "SSF3"},
               {1, 7, "SSF5", 1, "SSF5"},  {1, 4, "SSF5", 4, "SSF5"},  {9, 1, "SSF5", 1, "SSF4"},
               {0, 4, "SSF5", 1, "SSF5"},  {16, 3, "SSF4", 1, "SSF4"}, {17, 3, "SSF5", 3, "SSF5"}};
  // Both settings are written afresh for each row, so no row depends on the one before. Whether a
  // setting survives depends on the transducer: with transducer 1 an SSSV of 7 falls back to 1,
  // but a 4 stays.
  for (const auto &c : cases) {
    U32Item("SSSV", c.sssvBefore);
    U32Item("SSSF", Id(c.sssfBefore));
    NewData("SSTS", c.transducer);
    EXPECT_EQ(Item("SSSV"), c.sssv) << "transducer " << c.transducer;
    EXPECT_EQ(Item("SSSF"), Id(c.sssf)) << "transducer " << c.transducer;
  }
}

TEST_F(PingItemsWithPool, SimulationMakesTheOwnSourcesLocal) {
  // The selection and the unit's address are stored before the state changes, because the switch
  // to simulation derives the local mask from them. ITXD is not set here: the handler writes the
  // 1.
  U32Item("SSTS", 10);
  U32Item("SMAC", 0x0A0B0C);
  NewData("CCST", STATE_SIMULATION);
  EXPECT_EQ(U_PING_eGetSystemState(), STATE_SIMULATION);
  EXPECT_TRUE(g_sPing.bSystemPinging);
  EXPECT_TRUE(g_sPing.bSimulateCoprocessor);
  EXPECT_EQ(Item("ITXD"), 1u);
  EXPECT_EQ(Item("ELPM"), 0x5u);
  EXPECT_EQ(U_PING_eGetNetworkClientState(SONAR_SOURCE_2D), NETWORK_CLIENT_STATE_LOCAL);
  NewData("CCST", STATE_BURN_IN);
  EXPECT_TRUE(g_sPing.bBurnInMode);
  EXPECT_FALSE(g_sPing.bSimulateCoprocessor);
}

TEST_F(PingItems, DeepSaltWaterSearchesTheWholeRange) {
  U_PING_vSetDepthKnownCnt(9);
  NewData("YSWA", WATER_SALT_DEEP);
  EXPECT_TRUE(U_PING_bGetDeepWaterMode());
  EXPECT_EQ(U_PING_u32GetDepthKnownCnt(), 0u);
  // The mode is cleared by hand between the steps, since it would otherwise still be set from the
  // previous one. YSWA stays at deep salt water throughout.
  U_PING_vSetDeepWaterMode(FALSE);
  NewData("SSSV", 4);
  EXPECT_TRUE(U_PING_bGetDeepWaterMode()) << "both down beams";
  EXPECT_EQ(U_PING_beamGetBeamSelected(), 4);
  U_PING_vSetDeepWaterMode(FALSE);
  NewData("SSSV", 1);
  EXPECT_FALSE(U_PING_bGetDeepWaterMode());
  NewData("CVEW", SONAR_TWINRAY_VIEW_PRIORITY);
  EXPECT_TRUE(U_PING_bGetDeepWaterMode()) << "the two beams side by side";
  EXPECT_EQ(U_PING_layeridGetCurrentView(), SONAR_TWINRAY_VIEW_PRIORITY);
}

TEST_F(PingItems, TheMirroredSettings) {
  struct {
    const char *id;
    U32 v;
  } news[] = {{"SSTC", 12}, {"SSTP", 3},   {"SRPS", 4},   {"SUDP", 10},  {"YSPL", 3},       {"SLFD", 40}, {"YJIG", 1},
              {"STVG", 0},  {"ECPM", 0x2}, {"ELPM", 0x1}, {"ENPM", 0x8}, {"YSPS", 0x10005}, {"YMSS", 2},  {"YBMT", 1}};
  // All messages are handled before the first check, so a later message that disturbed an earlier
  // setting would show as well.
  for (const auto &n : news) NewData(n.id, n.v);
  EXPECT_EQ(g_sPing.db_u32TransmitCycles.u32Val, 12u);
  EXPECT_EQ(g_sPing.db_u32TransmitPower.u32Val, 3u);
  EXPECT_EQ(g_sPing.u32MaxPingsPerSecond, 4u);
  EXPECT_EQ(g_sPing.unitsDepth, U_METRES);
  EXPECT_EQ(g_sPing.u32SweepMode, 3u);
  EXPECT_EQ(g_sPing.u32DelayAfterLFBeamMS, 40u);
  EXPECT_TRUE(g_sPing.bJiggingModeOn);
  EXPECT_FALSE(g_sPing.bSelectTvgView);
  EXPECT_EQ(g_sPing.u32ClientPingMask, 2u);
  EXPECT_EQ(g_sPing.u32LocalPingMask, 1u);
  EXPECT_EQ(g_u32NetworkPingMask.load(), 8u);
  // YSPS was sent as 0x10005; only its low 16 bits, 5, are expected in this field.
  EXPECT_EQ(g_sPing.u16PPISectorStepFactor, 5);
  EXPECT_EQ(g_u32MSSState.load(), 2u);
  EXPECT_TRUE(U_PING_bGetMSSDeployState());
  EXPECT_TRUE(g_sPing.bPodIsBowMounted);
  NewData("YBMT", 255);
  EXPECT_TRUE(g_sPing.bPodIsBowMounted) << "255 is no answer";
  // The ECPM message in the loop above may already have set the flag, so it is cleared before the
  // change from 2 to 0 is tried.
  g_sPing.bPingMaskChanged = FALSE;
  NewData("ECPM", 0);
  EXPECT_TRUE(g_sPing.bPingMaskChanged);
  NewData("YMSD", 7);
  EXPECT_EQ(Item("SMDD"), 7u);
}

TEST_F(PingItems, TheSonarCanBeShownWhen) {
  struct {
    const char *what;
    BOOLEAN playback, network;
    NETWORK_CLIENT_STATE s0, s2;
    U32 itxd;
    BOOLEAN ssen, isen;
  } cases[] = {
      {"playback", TRUE, FALSE, NETWORK_CLIENT_STATE_INIT, NETWORK_CLIENT_STATE_INIT, 0, FALSE, TRUE},
      {"a peer's sonar", FALSE, TRUE, NETWORK_CLIENT_STATE_CONNECTED, NETWORK_CLIENT_STATE_INIT, 0, FALSE, TRUE},
      {"a peer's but no network", FALSE, FALSE, NETWORK_CLIENT_STATE_CONNECTED, NETWORK_CLIENT_STATE_INIT, 0, TRUE,
       FALSE},
      {"own 2-D", FALSE, FALSE, NETWORK_CLIENT_STATE_LOCAL, NETWORK_CLIENT_STATE_INIT, 1, TRUE, TRUE},
      {"own side-looking", FALSE, FALSE, NETWORK_CLIENT_STATE_INIT, NETWORK_CLIENT_STATE_LOCAL, 1, TRUE, TRUE},
      {"own but off", FALSE, FALSE, NETWORK_CLIENT_STATE_LOCAL, NETWORK_CLIENT_STATE_INIT, 1, FALSE, FALSE},
      {"no transducer", FALSE, FALSE, NETWORK_CLIENT_STATE_LOCAL, NETWORK_CLIENT_STATE_INIT, 0xFFFFFFFF, TRUE, FALSE},
  };
  // Each row sets every input again. SSEN counts for the unit's own sonar, while playback and a
  // connected peer show the sonar even with SSEN off. The last row has ITXD at 0xFFFFFFFF, which
  // is not zero and still means no transducer.
  for (const auto &c : cases) {
    U_PING_vSetPlayback(c.playback);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SFEF"), c.network, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    U_PING_vSetNetworkClientState(c.s0, SONAR_SOURCE_2D);
    U_PING_vSetNetworkClientState(c.s2, SONAR_SOURCE_FV);
    U32Item("ITXD", c.itxd);
    U32Item("SSEN", c.ssen);
    T_N_PING_vSetSonarViewEnable();
    EXPECT_EQ(Item("ISEN"), c.isen) << c.what;
  }
}

}  // namespace
