// Receivers on the line: what an unidentified receiver is sent, how a u-blox
// and a SiRF fake are identified and set up by the port's supervision, the
// sentence rates by view, resets, baud-rate changes and what the first
// detection sets going.
#include <algorithm>

#include "LSVC/l_sema.h"
#include "layer_id.h"
#include "nmea_test_support.h"
#include "sema_id.h"

namespace {

class Receivers : public NmeaTest {
 protected:
  // One supervision tick of the port, then the receiver's answers fed back.
  static void Tick(NMEA_PORT_INFO *p) {
    // The order matters: the fake can only answer what the port has already sent. What the state
    // machine does about an answer therefore shows at the next tick.
    nmea::vHandlePortStateMachine(p);
    Answer(p);
  }
  // Index of the first heard text beginning with prefix, -1 when none.
  static int IndexOf(const FakeReceiver &r, const std::string &prefix) {
    // The index is the place in hearing order, so two indexes can be compared to check a sequence.
    // A missing text gives -1, which sorts before any real index, so an order check also needs
    // proof that the earlier text was heard.
    const auto &h = r.Heard();
    for (size_t i = 0; i < h.size(); ++i)
      if (h[i].text.rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
  static std::vector<std::string> Texts(const FakeReceiver &r) {
    std::vector<std::string> t;
    for (const LINE_EVENT &e : r.Heard()) t.push_back(e.text);
    return t;
  }
  // A wait of zero ticks returns at once and takes the signal if there is one, so a second call
  // succeeds only after a new signal.
  static bool Signalled(SEMA s) { return L_SEMA_WaitTicks(s, 0) == 0; }
};

const std::string kGGA = Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");

}  // namespace

TEST_F(Receivers, UnidentifiedReceiverGetsUbloxRatesThenThePollThenTheSirfHotStart) {
  PlainReceiver gps;
  Attach(0, &gps);
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  // A valid GGA makes the port see a GPS, which lets the next tick begin identification.
  Feed(p, kGGA);
  Tick(p);
  EXPECT_EQ(p->eState, NMEA_STATE_IDENT);
  // The fakes record lines without their line end, so the two closing characters are cut off; the
  // checksum stays in the comparison.
  auto text = [](const std::string &body) {
    const std::string s = Nmea(body);
    return s.substr(0, s.size() - 2);
  };
  const std::vector<std::string> expected = {text("PUBX,40,RMC,0,1,0,0"),
                                             text("PUBX,40,GGA,0,4,0,0"),
                                             text("PUBX,40,GSV,0,0,0,0"),
                                             text("PUBX,40,GSA,0,0,0,0"),
                                             text("PUBX,40,VTG,0,0,0,0"),
                                             text("PUBX,40,GLL,0,0,0,0"),
                                             "UBX 06 01",
                                             "UBX 06 01",
                                             text("PUBX,04"),
                                             text("PSRF101,0,0,0,0,0,0,12,1")};
  EXPECT_EQ(Texts(gps), expected);
  // The waits add up to 280 ms: eight of 10 and two of 100, ten waits for the ten texts above.
  EXPECT_EQ(u32SleptMs, 8u * 10 + 2 * 100);
  // A plain receiver stays legacy and is asked again after 10 ticks.
  for (int i = 0; i < 11; ++i) Tick(p);
  EXPECT_EQ(p->eGPSType, GPS_TYPE_LEGACY);
  const std::vector<std::string> all = Texts(gps);
  // The first poll and one repeat. An exact count also catches a port that polls at each tick.
  EXPECT_EQ(std::count(all.begin(), all.end(), text("PUBX,04")), 2);
}

TEST_F(Receivers, UbloxIsIdentifiedAndSetUpWithTheChartRates) {
  UbloxReceiver gps;
  Attach(0, &gps);
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  Feed(p, kGGA);
  Tick(p);  // identification: the fake answers the poll
  EXPECT_EQ(p->eGPSType, GPS_TYPE_UBLOX);
  // The type is kept in the port and also published in the store.
  EXPECT_EQ(U32Of("GPSE"), static_cast<U32>(GPS_TYPE_UBLOX));
  Tick(p);  // initialisation with a hot start
  EXPECT_EQ(p->eState, NMEA_STATE_ONLINE);
  EXPECT_EQ(p->eSentenceRate, NMEA_SENTENCE_RATE_CHART);
  // A rate of 1 is every position solution, 4 is every fourth and 0 is off.
  EXPECT_EQ(gps.RateOf("RMC"), 1);
  EXPECT_EQ(gps.RateOf("GGA"), 4);
  EXPECT_EQ(gps.RateOf("GSV"), 0);
  EXPECT_EQ(IndexOf(gps, "UBX 06 04"), -1);  // no cold start
  EXPECT_GE(IndexOf(gps, "UBX 06 08"), 0);   // measurement rate
  EXPECT_GE(IndexOf(gps, "UBX 06 16"), 0);   // SBAS
  EXPECT_GE(IndexOf(gps, "UBX 06 02"), 0);   // warnings off
}

TEST_F(Receivers, StatusPageSwitchesUbloxRatesAndBackOnce) {
  UbloxReceiver gps;
  Attach(0, &gps);
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  // Setting the type by hand skips identification, so the fake hears just what the calls below
  // send.
  p->eGPSType = GPS_TYPE_UBLOX;
  T_NMEA_vSetupSentences(p, DIAGNOSTIC_GPS_CARTOGRAPHY);
  EXPECT_EQ(gps.RateOf("RMC"), 4);
  EXPECT_EQ(gps.RateOf("GGA"), 4);
  EXPECT_EQ(gps.RateOf("GSV"), 8);
  EXPECT_EQ(gps.RateOf("GSA"), 8);
  const size_t heard = gps.Heard().size();
  T_NMEA_vSetupSentences(p, DIAGNOSTIC_GPS_CARTOGRAPHY);
  EXPECT_EQ(gps.Heard().size(), heard);  // the same view twice sends nothing
  T_NMEA_vSetupSentences(p, CHART_VIEW_PRIORITY);
  EXPECT_EQ(gps.RateOf("RMC"), 1);
  EXPECT_EQ(gps.RateOf("GSV"), 0);
  // The test layer has a GSV rate of its own, between the chart's 0 and the status page's 8.
  T_NMEA_vSetupSentences(p, IN_LINE_TEST_LAYER);
  EXPECT_EQ(gps.RateOf("GSV"), 4);
}

TEST_F(Receivers, ColdResetOfUbloxSendsTheResetFrameFirst) {
  UbloxReceiver gps;
  Attach(0, &gps);
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  p->eGPSType = GPS_TYPE_UBLOX;
  T_NMEA_vTransmitUBloxInitialization(NMEA_RESET_COLD, p);
  // Index 0 means nothing was sent before the reset. The sentence rates follow it, so the restart
  // cannot undo them.
  EXPECT_EQ(IndexOf(gps, "UBX 06 04"), 0);
  EXPECT_LT(IndexOf(gps, "UBX 06 04"), IndexOf(gps, "$PUBX,40,RMC"));
}

TEST_F(Receivers, SirfIsSwitchedToBinaryForSbasAndBack) {
  SirfReceiver gps;
  Attach(0, &gps);
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  Feed(p, kGGA);
  // The trip runs identification, online, SBAS 1 to 3 and online again, one state for each tick.
  // Each step relies on the answer fed back in the tick before, so no tick can be left out.
  Tick(p);  // identification: the hot start makes it report itself
  EXPECT_EQ(p->eGPSType, GPS_TYPE_NAVMAN);
  EXPECT_EQ(p->pSerialInfo->nNewBaudRate, 38400);
  Tick(p);  // hot start and the SiRF sentence rates: online
  EXPECT_EQ(p->eState, NMEA_STATE_ONLINE);
  EXPECT_GE(IndexOf(gps, "$PSRF103,00,6,00,0"), 0);  // five hertz
  Tick(p);                                           // not yet set up for SBAS: to binary
  EXPECT_EQ(p->eState, NMEA_STATE_NAVMAN_SBAS_1);
  EXPECT_TRUE(gps.bBinary);
  EXPECT_TRUE(p->bBinaryMsgReceived);
  Tick(p);  // the DGPS frame
  EXPECT_EQ(p->eState, NMEA_STATE_NAVMAN_SBAS_2);
  EXPECT_GE(IndexOf(gps, "SIRF 133"), 0);
  Tick(p);  // back to NMEA: the fake sends a GGA
  EXPECT_EQ(p->eState, NMEA_STATE_NAVMAN_SBAS_3);
  EXPECT_FALSE(gps.bBinary);
  Tick(p);
  EXPECT_EQ(p->eState, NMEA_STATE_ONLINE);
  // While this flag was unset, the online state began the binary trip; setting it marks the set-up
  // as done.
  EXPECT_TRUE(p->bConfiguredNavmanSBAS);
}

TEST_F(Receivers, SirfRatesFollowTheFix) {
  SirfReceiver gps;
  Attach(0, &gps);
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  p->eGPSType = GPS_TYPE_NAVMAN;
  p->eSentenceRate = NMEA_SENTENCE_RATE_DIAG;
  // IGSM 1 means no fix and 3 a three-dimensional fix. IPFI stays at 1 throughout, so the change
  // of rates below comes from IGSM alone.
  H_DATABASE_bUpdateEverythingU32(FCID("IGSM"), 1, P_NORMAL, D_UNSIGNED32, nullptr, 4);
  H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 1, P_NORMAL, D_UNSIGNED32, nullptr, 4);
  T_NMEA_vSetupNavmanSentences(p);
  std::vector<std::string> noFix = gps.Sentences("$PSRF103,");
  ASSERT_EQ(noFix.size(), 7u);
  // The fields are message, mode, rate and checksum flag. Cutting at 21 characters leaves out the
  // checksum digits.
  EXPECT_EQ(noFix[0].substr(0, 21), "$PSRF103,04,00,01,01*");
  EXPECT_EQ(noFix[2].substr(0, 21), "$PSRF103,03,00,02,01*");
  H_DATABASE_bUpdateEverythingU32(FCID("IGSM"), 3, P_NORMAL, D_UNSIGNED32, nullptr, 4);
  T_NMEA_vSetupNavmanSentences(p);
  std::vector<std::string> fix = gps.Sentences("$PSRF103,");
  // The fake keeps all it has heard, so the second set is entries 7 to 13.
  ASSERT_EQ(fix.size(), 14u);
  const char *rates[] = {"04,00,05", "00,00,05", "03,00,10", "02,00,10", "05,00,00", "01,00,00", "07,00,05"};
  // Skipping the nine characters of "$PSRF103," leaves message, mode and rate. With a fix, message
  // 04 goes from rate 01 to 05 and message 03 from 02 to 10.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(fix[7 + i].substr(9, 8), rates[i]) << i;
}

// In the point-of-sale and burn-in states a change to 38400 is sent as 4800.
TEST_F(Receivers, BaudChangeByState) {
  struct Case {
    U32 state;
    const char *command;
    U32 target;
  } cases[] = {
      {STATE_NORMAL_RUN, "$PUBX,41,1,0007,0003,38400,0*", 38400},
      {STATE_POINT_OF_SALE, "$PUBX,41,1,0007,0003,4800,0*", 4800},
      {STATE_BURN_IN, "$PUBX,41,1,0007,0003,4800,0*", 4800},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.state);
    // The state is set before the port is built and the command sent, and each case gets a new
    // fake and an emptied rate record, so nothing carries over from the case before.
    SetState(c.state);
    UbloxReceiver gps;
    Attach(0, &gps);
    rates.clear();
    NMEA_PORT_INFO *p = T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
    p->eGPSType = GPS_TYPE_UBLOX;
    T_NMEA_vChangeBaudRate(38400, p);
    const auto commands = gps.Sentences("$PUBX,41,");
    ASSERT_EQ(commands.size(), 3u);
    // Sent at every rate the scan knows, then the channel moves to the target.
    EXPECT_EQ(commands[0].substr(0, std::string(c.command).size()), c.command);
    // The receiver's present rate is unknown, so the same command goes out at 4800, 9600 and
    // 38400; one of them should be readable to it.
    std::vector<U32> at;
    for (const LINE_EVENT &e : gps.Heard())
      if (e.text.rfind("$PUBX,41,", 0) == 0) at.push_back(e.u32RateAtSend);
    EXPECT_EQ(at, (std::vector<U32>{4800, 9600, 38400}));
    ASSERT_FALSE(rates.empty());
    // The channel must end at the rate named in the command, not the one asked for: in the burn-in
    // state a request for 38400 leaves it at 4800.
    EXPECT_EQ(rates.back().second, c.target);
  }
}

TEST_F(Receivers, UnknownReceiverGetsBothBaudCommands) {
  PlainReceiver gps;
  Attach(0, &gps);
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  T_NMEA_vChangeBaudRate(4800, p);
  // With no type known, both command dialects are tried, each at the three scan rates, with the
  // u-blox one first.
  EXPECT_EQ(gps.Sentences("$PUBX,41,1,0007,0003,4800,0*").size(), 3u);
  EXPECT_EQ(gps.Sentences("$PSRF100,1,4800,8,1,0*").size(), 3u);
  EXPECT_LT(IndexOf(gps, "$PUBX,41"), IndexOf(gps, "$PSRF100"));
}

TEST_F(Receivers, FirstDetectionSignalsTheGpsOnceAndLocksTheChannel) {
  // The semaphore is prepared before the port is fed, so the signal found below comes from this
  // detection.
  L_SEMA_SetPending(SEMA_GPS_DETECTED);
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  Feed(p, kGGA);
  EXPECT_TRUE(Signalled(SEMA_GPS_DETECTED));
  EXPECT_TRUE(nmea::s_bExtGPSConnected);
  EXPECT_TRUE(nmea::s_aPortStatusArray[0].bLocked);
  EXPECT_EQ(U32Of("CGPS"), static_cast<U32>(ID_EXTERNAL_GPS));
  EXPECT_EQ(U32Of("GPSE"), static_cast<U32>(GPS_TYPE_LEGACY));
  // The same sentence again finds the GPS already connected and must not signal a second time.
  Feed(p, kGGA);
  EXPECT_FALSE(Signalled(SEMA_GPS_DETECTED));
  EXPECT_EQ(PriorityOf("CGPS"), P_EXTERNAL_GPS);
}

TEST_F(Receivers, BaudScanWalksTheTableAndStopsWhenLocked) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_AIS);
  NMEA_SERIAL_INFO *s = p->pSerialInfo;
  T_NMEA_vHandleScanBaudRate(s, 3, 3);
  EXPECT_EQ(s->nBaudRate, 38400);
  // Each rate lasts three calls: the first leaves the counter at 2, the next two use it up, and
  // the fourth moves on from 38400 to 9600.
  EXPECT_EQ(s->u8BaudShiftCounter, 2);
  T_NMEA_vHandleScanBaudRate(s, 3, 3);
  T_NMEA_vHandleScanBaudRate(s, 3, 3);
  EXPECT_EQ(s->nBaudRate, 38400);
  T_NMEA_vHandleScanBaudRate(s, 3, 3);
  EXPECT_EQ(s->nBaudRate, 9600);
  nmea::s_aPortStatusArray[2].bLocked = TRUE;
  // Ten calls would be enough for several changes, so an unmoved rate shows that the lock holds
  // the scan.
  for (int i = 0; i < 10; ++i) T_NMEA_vHandleScanBaudRate(s, 3, 3);
  EXPECT_EQ(s->nBaudRate, 9600);
  // Unlocked again, so that the PC connection state alone has to stop the scan.
  nmea::s_aPortStatusArray[2].bLocked = FALSE;
  SetState(STATE_PC_CONNECT);
  for (int i = 0; i < 10; ++i) T_NMEA_vHandleScanBaudRate(s, 3, 3);
  EXPECT_EQ(s->nBaudRate, 9600);
}
