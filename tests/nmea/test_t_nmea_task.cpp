// The NMEA task's loop as plain functions: its start-up items and claims,
// run system by state, the 20-second release of channel 0, the preferred
// source, the supervision of a port that falls silent, and its requests.
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "nmea/u_uart.h"
#include "nmea_test_support.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_uart_private.h"

namespace {

// No task loop runs here, so the tests play both tasks by hand. Message hands one request straight
// to the NMEA task's handler, Serve then handles what that handler posted to the serial task, and
// each timer tick is a direct call. A claim, release or rate request therefore shows no effect on
// a channel until Serve has run.
class Task : public NmeaTest {
 protected:
  // The mailboxes are reached by global ids and not owned by the fixture, so they are emptied on
  // both sides of each test. A request left behind would otherwise be handled by the next test's
  // Serve.
  void SetUp() override {
    NmeaTest::SetUp();
    Drain(M_NMEA);
    Drain(M_COM1A);
  }
  void TearDown() override {
    Drain(M_NMEA);
    Drain(M_COM1A);
    NmeaTest::TearDown();
  }
  static void Drain(MBOX m) {
    while (RTXCMSG *p = L_MBOX_Receive(m)) H_MEMORY_vDumpMail(p);
  }
  // The serial task's share: the requests waiting in its mailbox, handled
  // as if sent by the NMEA task.
  static void Serve() {
    while (RTXCMSG *p = L_MBOX_Receive(M_COM1A)) {
      // The serial task decides claims, releases and rate changes by the sender's task number, and
      // nothing has stamped it here. 19 is the number the tests expect as taskOwner once the NMEA
      // task holds a channel.
      p->task = 19;
      T_UART_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
    }
  }
  static void PublishSerialTask() {
    // The requests to the serial task are sent only while 'TURT' holds its mailbox. A test that
    // looks at channel ownership must call this before T_NMEA_vInit, because the first claims are
    // posted during the start-up.
    H_DATABASE_bUpdateEverythingU32(FCID("TURT"), M_COM1A, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  }
  static void Message(GENERIC_MESSAGE *m) { T_NMEA_vHandleMessage(m); }
  template <class MSG>
  static MSG *New(CMD_ID cmd) {
    // The memory is zeroed, so fields a test does not set are 0, and it comes from the mail heap
    // because the message is given up to the handler. The cast on the next line requires MSG to
    // begin with its generic header.
    auto *p = static_cast<MSG *>(H_MEMORY_pvCalloc(1, sizeof(MSG)));
    reinterpret_cast<GENERIC_MESSAGE *>(p)->Cmd = cmd;
    return p;
  }
  // Delivers only the notice that a value changed; the database item itself is not written here.
  // The task therefore acts on the value carried in the message.
  static void NewData(FOURCHARID id, U32 value) {
    auto *m = New<MESSAGE_NEW_DATA>(CMD_ID_NEW_DATA);
    m->FourCharId = id;
    m->dbValue.u32Val = value;
    m->bValid = TRUE;
    Message(&m->Header);
  }
};

const std::string kGGA = Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");

}  // namespace

TEST_F(Task, StartUpPublishesTheMailboxSettingsAndPorts) {
  PublishSerialTask();
  T_NMEA_vInit();
  EXPECT_EQ(U32Of("TNME"), static_cast<U32>(M_NMEA));
  EXPECT_EQ(U32Of("SGPP"), static_cast<U32>(ID_AUTO_SELECT));
  EXPECT_EQ(U32Of("GPSC"), 6u);
  EXPECT_TRUE(Has("SCCG"));
  for (U32 source : {4u, 5u, 6u, 8u, 9u, 10u, 11u, 12u}) EXPECT_NE(nmea::pPortOfSource(source), nullptr) << source;
  EXPECT_EQ(nmea::pPortOfSource(7), nullptr);
  EXPECT_EQ(T_NMEA_pInitPortInfo(7), nullptr);
  EXPECT_EQ(T_NMEA_u32GetInternalIPFI(), 0u);
  // The claims: '$' on channel 0, then '!' on 0, 2 and 3.
  uarttask::s_bInitPeriod = FALSE;
  // Until this call the claims made by T_NMEA_vInit are only waiting in the serial task's mailbox,
  // and the conditional lists are not yet filled.
  Serve();
  ASSERT_NE(uarttask::s_sControl[0].pConditionalList, nullptr);
  // A new claim goes to the head of the channel's list, so the order is the reverse of the
  // claiming: '!' came last and stands first, with '$' behind it.
  EXPECT_EQ(uarttask::s_sControl[0].pConditionalList->cTriggerCharacter, '!');
  EXPECT_EQ(uarttask::s_sControl[0].pConditionalList->pNext->cTriggerCharacter, '$');
  EXPECT_EQ(uarttask::s_sControl[2].pConditionalList->semaNotify, SEMA_NMEA_DETECTED);
  EXPECT_EQ(uarttask::s_sControl[1].pConditionalList, nullptr);
}

TEST_F(Task, ChannelClaimedAddsTheReceiveQueues) {
  SEMA *list = T_NMEA_pWaitList();
  // The wait list ends with a 0. Before the claim it holds three semaphores, so index 3 is the
  // terminator; the claim extends the same array in place, and the comparison below covers the new
  // terminator as well.
  EXPECT_EQ(list[3], 0);
  T_NMEA_vChannelClaimed(list);
  const SEMA expected[] = {
      SEMA_MBOX_NMEA, SEMA_NMEA_DETECTED, SEMA_TIMER_NMEA, SEMA_QUEUE_RX0, SEMA_QUEUE_RX2, SEMA_QUEUE_RX3, 0};
  EXPECT_EQ(std::memcmp(list, expected, sizeof expected), 0);
}

TEST_F(Task, RunSystemTakesChannel0AndSwitchesASirfReceiverToNmea) {
  PlainReceiver gps;
  Attach(0, &gps);
  PublishSerialTask();
  T_NMEA_vInit();
  // Throws away the trigger claims of the start-up, so the ownership checked below can only come
  // from the request that run system posts.
  Drain(M_COM1A);
  Message(New<GENERIC_MESSAGE>(CMD_ID_RUN_SYSTEM));
  Serve();
  EXPECT_EQ(uarttask::s_sControl[0].taskOwner, 19);
  EXPECT_FALSE(nmea::s_bIgnoreInput);
  ASSERT_GE(gps.Heard().size(), 2u);
  // The fixed indices check the order: the channel is set to 38400 baud before the SiRF message
  // that switches the receiver to NMEA is written.
  EXPECT_EQ(gps.Heard()[0].text, "RATE 38400");
  EXPECT_EQ(gps.Heard()[1].text, "SIRF 129");
  EXPECT_FALSE(gps.Sentences("$PUBX,41,1,0007,0003,38400,0*").empty());
  // The period is counted in timer ticks: 40 ticks for 20 seconds, which makes a tick 500 ms.
  EXPECT_EQ(nmea::s_s8AcquisitionPeriod, 40);
}

TEST_F(Task, RunSystemByState) {
  struct Case {
    U32 state;
    bool bTakesChannel, bIgnores, bLocksAt4800;
  } cases[] = {
      {STATE_POINT_OF_SALE, false, true, true},
      {STATE_BURN_IN, true, false, true},
      {STATE_SIMULATION, true, true, false},
      {STATE_PC_CONNECT, false, false, false},
  };
  // SetUp has run only once for all the cases, while both tasks keep their state in globals. Each
  // round therefore resets both and sets the base fixture up again before it chooses the state.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.state);
    nmea::vResetState();
    uarttask::vResetState();
    NmeaTest::SetUp();
    SetState(c.state);
    PlainReceiver gps;
    Attach(0, &gps);
    PublishSerialTask();
    T_NMEA_vInit();
    Drain(M_COM1A);
    Message(New<GENERIC_MESSAGE>(CMD_ID_RUN_SYSTEM));
    Serve();
    EXPECT_EQ(uarttask::s_sControl[0].taskOwner == 19, c.bTakesChannel);
    EXPECT_EQ(nmea::s_bIgnoreInput != FALSE, c.bIgnores);
    EXPECT_EQ(nmea::s_aPortStatusArray[3].bLocked != FALSE, c.bLocksAt4800);
    // Burn-in takes the channel but leaves the receiver at 4800 baud: the 4800 command must be
    // there, and neither a 38400 command nor any SiRF message may have been sent.
    if (c.state == STATE_BURN_IN) {
      EXPECT_TRUE(gps.Sentences("$PUBX,41,1,0007,0003,38400").empty());
      EXPECT_FALSE(gps.Sentences("$PUBX,41,1,0007,0003,4800,0*").empty());
      EXPECT_TRUE(gps.Sentences("SIRF").empty());
    }
    Drain(M_NMEA);
  }
}

// 20 s after run system without a GPS the task gives channel 0 up at 4800
// baud and stops reading it; a PC-connect line can take it, and a '$' line
// later gives it back.
TEST_F(Task, NoGpsFor20SecondsReleasesChannel0) {
  PublishSerialTask();
  T_NMEA_vInit();
  uarttask::s_bInitPeriod = FALSE;
  Serve();
  Message(New<GENERIC_MESSAGE>(CMD_ID_RUN_SYSTEM));
  Serve();
  // Puts the receive queues into the wait list, as after a real claim. Without this the check at
  // the end that SEMA_QUEUE_RX0 is gone would pass even if the release removed nothing.
  T_NMEA_vChannelClaimed(T_NMEA_pWaitList());
  // 39 ticks are 19.5 seconds, one short of the limit, so the channel must still belong to the
  // task.
  for (int tick = 0; tick < 39; ++tick) T_NMEA_vHandleTimer(T_NMEA_pWaitList());
  Serve();
  EXPECT_EQ(uarttask::s_sControl[0].taskOwner, 19);
  T_NMEA_vHandleTimer(T_NMEA_pWaitList());  // the fortieth tick
  bool bReleased = false;
  // This is Serve written out, because the disconnect request has to be inspected before it is
  // handed to the handler, which takes the message over.
  while (RTXCMSG *p = L_MBOX_Receive(M_COM1A)) {
    auto *m = reinterpret_cast<MSG_DISCONNECT *>(p);
    if (m->Header.Cmd == CMD_ID_DISCONNECT) {
      EXPECT_EQ(m->channel, 0);
      EXPECT_TRUE(m->flag);  // at 4800 baud
      bReleased = true;
    }
    p->task = 19;
    T_UART_vHandleMessage(&m->Header);
  }
  EXPECT_TRUE(bReleased);
  EXPECT_EQ(uarttask::s_sControl[0].taskOwner, 0);
  const SEMA *list = T_NMEA_pWaitList();
  for (int i = 0; list[i] != 0; ++i) EXPECT_NE(list[i], SEMA_QUEUE_RX0);
  // No second release later.
  for (int tick = 0; tick < 10; ++tick) T_NMEA_vHandleTimer(T_NMEA_pWaitList());
  Serve();
  // 39 + 1 + 10 = 50 ticks were given, yet the counter stands at 41. It stops one past the period,
  // so it cannot equal 40 again and trigger a second release.
  EXPECT_EQ(nmea::timerCtr, 41);
}

TEST_F(Task, AGpsWithin20SecondsKeepsChannel0) {
  PublishSerialTask();
  T_NMEA_vInit();
  Serve();
  Message(New<GENERIC_MESSAGE>(CMD_ID_RUN_SYSTEM));
  Serve();
  Feed(nmea::pPortOfSource(ID_EXTERNAL_GPS), kGGA);
  // 45 ticks go past the fortieth, where the release would have happened without the sentence fed
  // above.
  for (int tick = 0; tick < 45; ++tick) T_NMEA_vHandleTimer(T_NMEA_pWaitList());
  Serve();
  EXPECT_EQ(uarttask::s_sControl[0].taskOwner, 19);
}

// 'SGPP' naming the NMEA 2000 source gives it priority 3: its position wins
// over the external GPS; back to automatic the table priorities return.
TEST_F(Task, PreferredSourceWinsAndAutomaticRestoresTheTable) {
  T_NMEA_vInit();
  NMEA_PORT_INFO *ext = nmea::pPortOfSource(ID_EXTERNAL_GPS);
  NMEA_PORT_INFO *n2k = nmea::pPortOfSource(ID_NMEA2K_GPS);
  NewData(FCID("SGPP"), ID_NMEA2K_GPS);
  EXPECT_EQ(n2k->GPSWritePriority, P_SELECTED_GPS_OVERRIDE);
  EXPECT_EQ(U32Of("CGPS"), static_cast<U32>(ID_NMEA2K_GPS));
  // A writable array, since the parser takes a plain char pointer. The sentence goes to the parser
  // directly with its port, and its latitude of 40 degrees differs from the 48 degrees of kGGA, so
  // the stored position tells which source won.
  char n2kGga[] = "NMGGA,123519,4000.000,N,01000.000,E,1,00,1.0,10.0,M,0,,*55";
  T_NMEA_vParseSentence(n2kGga, n2k);
  Feed(ext, kGGA);
  EXPECT_NE(S32Of("ILAT"), 6094667);  // the external GPS does not replace it
  NewData(FCID("SGPP"), ID_AUTO_SELECT);
  EXPECT_EQ(n2k->GPSWritePriority, P_NMEA2K_GPS);
  EXPECT_EQ(ext->GPSWritePriority, P_EXTERNAL_GPS);
}

// A port that falls silent online is hot-started twice, then restarted.
TEST_F(Task, SilentOnlinePortIsHotStartedThenRestarted) {
  UbloxReceiver gps;
  Attach(0, &gps);
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  p->eGPSType = GPS_TYPE_UBLOX;
  p->eState = NMEA_STATE_ONLINE;
  int hot = 0;
  // The 40 ticks are only a bound that keeps a failing test from looping forever; normally the
  // loop ends when the port leaves the online state.
  for (int tick = 0; tick < 40 && p->eState == NMEA_STATE_ONLINE; ++tick) {
    // A hot start may show up as NMEA or as UBX configuration messages, and may consist of
    // several. Comparing the total before and after the pass counts it once per tick, however many
    // messages it sent.
    const size_t before = gps.Sentences("$PUBX,40,").size() + gps.Sentences("UBX 06 08").size();
    nmea::vHandlePortStateMachine(p);
    if (gps.Sentences("UBX 06 08").size() + gps.Sentences("$PUBX,40,").size() > before) ++hot;
  }
  EXPECT_EQ(hot, 2);
  EXPECT_EQ(p->eState, NMEA_STATE_OFFLINE);
  EXPECT_EQ(p->eGPSType, GPS_TYPE_DISCONNECTED);
}

TEST_F(Task, AisPortScansWhileSilentAndGoesOnlineOnASentence) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_AIS);
  nmea::vHandlePortStateMachine(p);
  EXPECT_EQ(p->eState, NMEA_STATE_SCAN);
  Feed(p, Nmea("AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0"));
  nmea::vHandlePortStateMachine(p);
  EXPECT_EQ(p->eState, NMEA_STATE_ONLINE);
  EXPECT_TRUE(nmea::s_aPortStatusArray[2].bLocked);
}

TEST_F(Task, RequestsForSourcesWithoutAPortAreIgnoredAndMessagesReleased) {
  T_NMEA_vInit();
  auto *detect = New<GPS_DETECT_MSG>(CMD_ID_NMEA_GPS_DETECT);
  detect->eSourceID = static_cast<GPS_SOURCE_ID>(3);
  Message(&detect->Header);
  auto *reset = New<GPS_RESET_MSG>(CMD_ID_NMEA_GPS_RESET);
  reset->eSourceID = ID_INTERNAL_GPS;
  Message(&reset->Header);
  Message(New<GENERIC_MESSAGE>(CMD_ID_KEY_CHANGE));
  auto *net = New<NMEA_NETWORK_MESSAGE>(CMD_ID_NETWORK_NMEA_MESSAGE);
  // The text is a second allocation beside the message, and both are given up to the handler; the
  // test frees neither.
  net->cpMessage = static_cast<char *>(H_MEMORY_pvMalloc(80));
  std::strcpy(net->cpMessage, "GPHDT,45.0,T*00");
  Message(&net->Header);
  EXPECT_FLOAT_EQ(FloatOf("IHDT"), 45.0f);
  EXPECT_EQ(PriorityOf("IHDT"), P_NETWORK_GPS);
  auto *detect6 = New<GPS_DETECT_MSG>(CMD_ID_NMEA_GPS_DETECT);
  detect6->eSourceID = ID_GATEWAY_ATTACHED_GPS;
  Message(&detect6->Header);
  EXPECT_EQ(U32Of("GPSG"), static_cast<U32>(GPS_TYPE_LEGACY));
}

TEST_F(Task, ClientRequestsArriveInTheTasksMailbox) {
  EXPECT_TRUE(T_NMEA_vConfigureGPS(DIAGNOSTIC_GPS_CARTOGRAPHY));
  EXPECT_TRUE(T_NMEA_vResetGPS(NMEA_RESET_COLD, ID_EXTERNAL_GPS));
  EXPECT_TRUE(T_NMEA_vGPSDetectedByID(ID_REMOTE_EXTERNAL_GPS));
  // Mail is received in the order it was sent: rate, reset, then the detection notice. The test
  // dumps the first two itself because no handler sees them, and TearDown drains the third.
  auto *rate = reinterpret_cast<GPS_RATE_MSG *>(L_MBOX_Receive(M_NMEA));
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(rate->Header.Cmd, CMD_ID_NMEA_GPS_RATE);
  EXPECT_EQ(rate->eView, DIAGNOSTIC_GPS_CARTOGRAPHY);
  H_MEMORY_vDumpMail(rate);
  auto *reset = reinterpret_cast<GPS_RESET_MSG *>(L_MBOX_Receive(M_NMEA));
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->eNMEAReset, NMEA_RESET_COLD);
  H_MEMORY_vDumpMail(reset);
}

// NMEA output on with the external GPS on channel 0: the receiver moves to
// 4800 baud with the diagnostic sentence set; off: back to 38400, the port
// noted at the chart set (so the reconfiguration that follows finds nothing
// to change).
TEST_F(Task, NmeaOutputMovesTheGpsOnChannel0To4800AndBack) {
  UbloxReceiver gps;
  Attach(0, &gps);
  T_NMEA_vInit();
  NMEA_PORT_INFO *p = nmea::pPortOfSource(ID_EXTERNAL_GPS);
  p->eGPSType = GPS_TYPE_UBLOX;
  Drain(M_NMEA);
  // The mailbox is read again after each message, so a request posted while the notice is being
  // handled is handled in the same call.
  auto handleMailbox = [] {
    while (RTXCMSG *m = L_MBOX_Receive(M_NMEA)) Message(reinterpret_cast<GENERIC_MESSAGE *>(m));
  };
  H_DATABASE_bUpdateValueBoolean(FCID("SNOE"), TRUE, P_NORMAL);
  handleMailbox();  // the store's notice, then the reconfiguration it asks for
  EXPECT_TRUE(nmea::s_sbNmeaOutOn);
  EXPECT_EQ(rates.back().second, 4800u);
  EXPECT_FALSE(gps.Sentences("$PUBX,41,1,0007,0003,4800,0*").empty());
  EXPECT_EQ(gps.RateOf("GSV"), 8);

  H_DATABASE_bUpdateValueBoolean(FCID("SNOE"), FALSE, P_NORMAL);
  handleMailbox();
  EXPECT_FALSE(nmea::s_sbNmeaOutOn);
  EXPECT_EQ(rates.back().second, 38400u);
  EXPECT_EQ(p->eSentenceRate, NMEA_SENTENCE_RATE_CHART);
  EXPECT_FALSE(gps.Sentences("$PUBX,41,1,0007,0003,38400,0*").empty());
  // Nothing reconfigures the sentences after the move back.
  const auto &h = gps.Heard();
  size_t last = 0;
  for (size_t i = 0; i < h.size(); ++i)
    if (h[i].text == "RATE 38400") last = i;
  // Searching backwards from position 0 tests whether the text starts with the prefix. If no "RATE
  // 38400" were found, last would stay 0 and the whole log would be checked, which is stricter.
  for (size_t i = last; i < h.size(); ++i) EXPECT_NE(h[i].text.rfind("$PUBX,40,", 0), 0u) << h[i].text;
}
