// The parser: the golden GGA and RMC with their items, priorities and
// time-outs; the position only with a fix; the RMC speed and heading rules;
// the HDG filter; sentences that only keep a port alive.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "database/h_database_position.h"
#include "nmea_test_support.h"

namespace {

class Parse : public NmeaTest {};

const char kGGA[] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
const char kRMC[] = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,140626,003.1,W*62\r\n";

// Sets TZ for one test and puts it back.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char *tz) {
    const char *old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace

TEST_F(Parse, GoldenGgaPublishesPositionFixSatellitesAndHdopWithThePortsPriority) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  Feed(p, kGGA);
  EXPECT_EQ(S32Of("ILAT"), 6094667);
  EXPECT_EQ(S32Of("ILON"), 1282080);
  EXPECT_EQ(U32Of("IPFI"), 1u);
  EXPECT_EQ(U32Of("ISAN"), 8u);
  EXPECT_FLOAT_EQ(FloatOf("IHDP"), 0.9f);
  EXPECT_EQ(p->u32PFI, 1u);
  for (const char *id : {"ILAT", "ILON", "IPFI", "ISAN", "IHDP", "IALT", "IMGV"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(Has(id));
    EXPECT_EQ(TimeoutOf(id), 4u);
    EXPECT_EQ(PriorityOf(id), P_EXTERNAL_GPS);
  }
  EXPECT_TRUE(p->bSentenceReceived);
}

TEST_F(Parse, GoldenRmcGivesUtcTimeWhateverTheZoneSpeedAndHeading) {
  ZoneGuard zone("America/New_York");
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  p->eGPSType = GPS_TYPE_UBLOX;  // speeds as received, not averaged
  Feed(p, kRMC);
  EXPECT_EQ(U32Of("IDTM"), 1781440519u);
  EXPECT_EQ(U32Of("ITME"), 1781440519u);
  EXPECT_NEAR(FloatOf("ISOG"), 11.5236f, 0.0005f);
  EXPECT_FLOAT_EQ(FloatOf("IHDG"), 84.4f);
  EXPECT_EQ(S32Of("ILAT"), 6094667);
  for (const char *id : {"IDTM", "ISOG", "IHDG", "ILAT"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(TimeoutOf(id), 4u);
    EXPECT_EQ(PriorityOf(id), P_EXTERNAL_GPS);
  }
}

TEST_F(Parse, ItemsOfABetterSourceAreNotReplacedByAWorseOne) {
  Feed(Port(ID_EXTERNAL_GPS), kGGA);
  NMEA_PORT_INFO *ais = Port(ID_NMEA2K_GPS);
  char other[] = "GPGGA,123520,4000.000,N,01000.000,E,1,05,1.5,10.0,M,46.9,M,,*00";
  T_NMEA_vParseSentence(other, ais);
  EXPECT_EQ(S32Of("ILAT"), 6094667);
  EXPECT_EQ(U32Of("ISAN"), 8u);
}

TEST_F(Parse, GgaWithoutFixWritesFixZeroButNoPosition) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  Feed(p, Nmea("GPGGA,123519,4807.038,N,01131.000,E,0,00,99.9,,M,,M,,"));
  EXPECT_EQ(U32Of("IPFI"), 0u);
  EXPECT_TRUE(Has("IPFI"));
  EXPECT_FALSE(Has("ILAT"));
  EXPECT_FALSE(Has("ILON"));
  EXPECT_FALSE(Has("IMGV"));
  EXPECT_EQ(p->u32PFI, 0u);
}

TEST_F(Parse, GgaFieldCases) {
  struct Case {
    const char *body;
    bool bLat;
    U32 fix, sats;
  } cases[] = {
      {"GPGGA,1,4807.038,N,01131.000,E,1,,0.9,545.4,M,46.9,M,,", true, 1, 12},    // no count with a fix: 12
      {"GPGGA,1,4807.038,N,01131.000,E,2,00,0.9,545.4,M,46.9,M,,", true, 2, 12},  // zero with a fix: 12
      {"GPGGA,1,4807.038,X,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", false, 0, 0},  // bad hemisphere
      {"GPGGA,1,4807.038,N,01131.000,E,1", false, 0, 0},  // ends in the fix field: position kept back
      {"GPGGA,1,9107.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", false, 0, 0},  // no such latitude
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.body);
    H_DATABASE_vInit();
    NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
    Feed(p, Nmea(c.body));
    EXPECT_EQ(Has("ILAT"), c.bLat);
    EXPECT_EQ(U32Of("IPFI"), c.fix);
    EXPECT_EQ(U32Of("ISAN"), c.sats);
  }
}

TEST_F(Parse, LegacyReceiverGivesPositionErrorFromHdop) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  p->eGPSType = GPS_TYPE_LEGACY;
  Feed(p, kGGA);
  EXPECT_NEAR(FloatOf("IEPE"), 0.9f * 5.3f, 1e-4f);
  EXPECT_NEAR(p->fPositionError, 4.77f, 1e-4f);
}

TEST_F(Parse, RmcWithStatusVWritesNothingButKeepsThePortAlive) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  p->nDataTimeout = 7;
  Feed(p, Nmea("GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,140626,003.1,W"));
  EXPECT_FALSE(Has("ILAT"));
  EXPECT_FALSE(Has("ISOG"));
  EXPECT_FALSE(Has("IDTM"));
  EXPECT_TRUE(p->bSentenceReceived);
  EXPECT_EQ(p->nDataTimeout, 0);
}

TEST_F(Parse, UnknownSentenceTypeKeepsAGpsPortAlive) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  p->nDataTimeout = 9;
  Feed(p, Nmea("GPZZZ,1,2,3"));
  EXPECT_EQ(p->nDataTimeout, 0);
  EXPECT_EQ(U32Of("CGPS"), static_cast<U32>(ID_EXTERNAL_GPS));
  EXPECT_EQ(p->eGPSType, GPS_TYPE_LEGACY);
}

// The heading thresholds of RMC: 0.09 m/s for the external GPS, 0.12 m/s for
// every other source; below them the heading stays where it was.
TEST_F(Parse, RmcHeadingThresholdsBySource) {
  struct Case {
    U32 source;
    double knots;
    bool bUpdates;
  } cases[] = {
      {ID_EXTERNAL_GPS, 0.1 / 0.514444, true},         {ID_NMEA2K_GPS, 0.1 / 0.514444, false},
      {ID_NMEA2K_GPS, 0.13 / 0.514444, true},          {ID_EXTERNAL_GPS, 0.08 / 0.514444, false},
      {ID_GATEWAY_ATTACHED_GPS, 0.2 / 0.514444, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " at " + std::to_string(c.knots));
    H_DATABASE_vInit();
    T_NMEA_vResetParser();
    NMEA_PORT_INFO *p = Port(c.source);
    p->eGPSType = GPS_TYPE_UBLOX;  // no averaging
    H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 10.0f, P_DEFAULT_SETTING, D_HEADING, nullptr, 4);
    char text[120];
    std::snprintf(text, sizeof text, "GPRMC,123519,A,4807.038,N,01131.000,E,%.4f,200.0,140626,,", c.knots);
    T_NMEA_vParseSentence(text, p);
    EXPECT_FLOAT_EQ(FloatOf("IHDG"), c.bUpdates ? 200.0f : 10.0f);
  }
}

// The external GPS (not u-blox): a repeated position at 0.05 m/s is a boat
// standing still (speed 0, the previous course), and speeds are averaged
// over the last ten RMC, reaching the store on every second one.
TEST_F(Parse, ExternalGpsRepeatedPositionAtACrawlIsStandingStill) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  char first[] = "GPRMC,123519,A,4807.038,N,01131.000,E,5.0,090.0,140626,,";
  T_NMEA_vParseSentence(first, p);
  char second[] = "GPRMC,123520,A,4807.038,N,01131.000,E,0.0972,270.0,140626,,";  // 0.05 m/s
  T_NMEA_vParseSentence(second, p);
  // Two samples: 5 kn and 0, averaged over the two taken; the second write is the even index.
  EXPECT_NEAR(FloatOf("ISOG"), 5.0f * 0.514444f / 2.0f, 1e-3f);
  EXPECT_FLOAT_EQ(FloatOf("IHDG"), 90.0f);  // course of the previous RMC held
}

TEST_F(Parse, AveragedSpeedReachesTheStoreOnEverySecondRmcOfTheCurrentSource) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  H_DATABASE_bUpdateEverythingU32(FCID("CGPS"), ID_EXTERNAL_GPS, P_NORMAL, D_UNSIGNED32, nullptr, 4);
  std::vector<float> seen;
  for (int i = 0; i < 4; ++i) {
    char text[120];
    std::snprintf(text, sizeof text, "GPRMC,12352%d,A,48%02d.000,N,01131.000,E,10.0,090.0,140626,,", i, i);
    H_DATABASE_vDeleteEntry(FCID("ISOG"));
    T_NMEA_vParseSentence(text, p);
    seen.push_back(Has("ISOG") ? FloatOf("ISOG") : -1.0f);
  }
  EXPECT_FLOAT_EQ(seen[0], -1.0f);  // index 1 after the first: odd, not written
  EXPECT_NEAR(seen[1], 10.0f * 0.514444f, 1e-3f);
  EXPECT_FLOAT_EQ(seen[2], -1.0f);
  EXPECT_NEAR(seen[3], 10.0f * 0.514444f, 1e-3f);
}

TEST_F(Parse, MovingAverageCountsOnlyTheSamplesTaken) {
  float samples[10] = {};
  float r = 0.0f;
  T_NMEA_vCalulateMovingAvgSOGAndCOG(5.0f, 10, 0, samples, &r);
  EXPECT_FLOAT_EQ(r, 5.0f);
  T_NMEA_vCalulateMovingAvgSOGAndCOG(2.0f, 10, 1, samples, &r);
  EXPECT_FLOAT_EQ(r, 3.5f);
  for (U32 i = 2; i < 10; ++i) T_NMEA_vCalulateMovingAvgSOGAndCOG(2.0f, 10, i, samples, &r);
  EXPECT_FLOAT_EQ(r, 2.3f);  // the full window: one 5 and nine 2
  T_NMEA_vCalulateMovingAvgSOGAndCOG(2.0f, 10, 10, samples, &r);
  EXPECT_FLOAT_EQ(r, 2.0f);  // the 5 has left it
}

// HDG: a deviation letter other than E or W writes the magnetic heading but
// no compass heading; a good one goes through the five-sample filter, written
// on every second sentence.
TEST_F(Parse, HdgDeviationLetterAndFilter) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  Feed(p, Nmea("HCHDG,101.0,1.0,X,2.0,E"));
  EXPECT_FLOAT_EQ(FloatOf("IHDM"), 101.0f);
  EXPECT_FALSE(Has("IHDC"));

  Feed(p, Nmea("HCHDG,100.0,1.0,E,2.0,W"));  // first accepted: 98 written
  EXPECT_FLOAT_EQ(FloatOf("IHDC"), 98.0f);
  const float headings[] = {102.0f, 104.0f, 106.0f, 108.0f, 110.0f, 130.0f};
  for (float h : headings) {
    char text[64];
    std::snprintf(text, sizeof text, "HCHDG,%.1f,1.0,E,2.0,W", h);
    Feed(p, Nmea(text));
  }
  // The first five pass through; then the mean of the last five (108, 128,
  // 102, 104, 106) is written on the seventh sentence.
  EXPECT_NEAR(FloatOf("IHDC"), 109.6f, 1e-3f);
}

TEST_F(Parse, HdgFilterAcrossNorthStaysNearNorth) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  const float headings[] = {356.0f, 358.0f, 359.0f, 1.0f, 3.0f, 5.0f, 7.0f};
  for (float h : headings) {
    char text[64];
    std::snprintf(text, sizeof text, "HCHDG,%.1f,0.0,E,0.0,E", h);
    Feed(p, Nmea(text));
  }
  const float f = FloatOf("IHDC");
  EXPECT_TRUE(f < 10.0f || f > 350.0f) << f;
}

TEST_F(Parse, HeadingRateOfTurnAndReceiverSentences) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  Feed(p, Nmea("HEHDT,123.4,T"));
  Feed(p, Nmea("HCHDM,120.5,M"));
  Feed(p, Nmea("TIROT,-3.5,A"));
  EXPECT_FLOAT_EQ(FloatOf("IHDT"), 123.4f);
  EXPECT_FLOAT_EQ(FloatOf("IHDM"), 120.5f);
  EXPECT_FLOAT_EQ(FloatOf("IROT"), -3.5f);
  H_DATABASE_vInit();
  Feed(p, Nmea("TIROT,-3.5,V"));
  EXPECT_FALSE(Has("IROT"));

  Feed(p, Nmea("PUBX,00,1,2,3"));
  EXPECT_EQ(p->eGPSType, GPS_TYPE_UBLOX);
  Feed(p, Nmea("PSRFEPE,1,A,2,12.5,3"));
  EXPECT_EQ(p->eGPSType, GPS_TYPE_NAVMAN);
  EXPECT_EQ(p->pSerialInfo->nNewBaudRate, 38400);
  EXPECT_FLOAT_EQ(FloatOf("IEPE"), 12.5f);
}

TEST_F(Parse, PlaybackParsesNothingAndSimulationOnlyAis) {
  NMEA_PORT_INFO *p = Port(ID_NETWORK_GPS);
  SetState(STATE_PLAYBACK);
  char a[] = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
  T_NMEA_vParseSentence(a, p);
  EXPECT_FALSE(p->bSentenceReceived);
  SetState(STATE_SIMULATION);
  char b[] = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
  T_NMEA_vParseSentence(b, p);
  EXPECT_TRUE(p->bSentenceReceived);
  EXPECT_FALSE(Has("ILAT"));
}

TEST_F(Parse, AisSentencesMarkThePortAndStopGpsParsingThere) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_AIS);
  Feed(p, Nmea("AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0"));
  EXPECT_TRUE(p->bChannelIsAIS);
  Feed(p, kGGA);
  EXPECT_FALSE(Has("ILAT"));
}

// Each sentence is taken for what it is, whatever port it came on: AIS
// sentences on the GPS port leave its positions the boat's; every AIS
// receiver's port that hears AIS is marked, and its positions are never the
// boat's (before its first AIS sentence they rank below every GPS).
TEST_F(Parse, AisSentencesAnywhereLeaveTheBoatsPositionToTheGpsPorts) {
  const std::string vdm = Nmea("AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0");
  const std::string elsewhere = Nmea("GPGGA,123520,4000.000,N,01000.000,E,1,05,1.5,10.0,M,46.9,M,,");
  const std::string farther = Nmea("GPRMC,123520,A,3000.000,N,00500.000,E,001.0,010.0,140626,003.1,W");
  constexpr U32 GPS = ID_EXTERNAL_GPS, AIS = ID_EXTERNAL_AIS, AIS2 = ID_EXTERNAL_AIS2, NET = ID_NETWORK_GPS;
  struct STEP {
    U32 source;
    std::string bytes;
  };
  struct ROW {
    const char *what;
    std::vector<STEP> steps;
    std::vector<U32> marked;  // the ports marked as carrying AIS
  } rows[] = {
      {"a VDM on the GPS port", {{GPS, vdm}, {GPS, kGGA}}, {}},
      {"the bare !AIVDO on the GPS port", {{GPS, "!AIVDO\r\n"}, {GPS, kGGA}}, {}},
      {"VDO, BBM and ABM between the GPS port's positions",
       {{GPS, kGGA}, {GPS, Nmea("AIVDO,1,1,,,13aEOK?P00PD2wVMdLDRhgvL289?,0")}, {GPS, Nmea("AIBBM,1,1,0,1,8,A,0")},
        {GPS, Nmea("AIABM,1,1,0,1,1,8,A,0")}, {GPS, kGGA}},
       {}},
      {"AIS shared by another unit on the network port", {{NET, vdm}, {NET, kGGA}}, {}},
      {"two AIS ports, each with AIS and positions of its own",
       {{AIS, vdm}, {AIS2, vdm}, {GPS, kGGA}, {AIS, elsewhere}, {AIS2, farther}, {AIS2, elsewhere}},
       {AIS, AIS2}},
      {"the second AIS port heard first", {{AIS2, vdm}, {AIS, vdm}, {GPS, kGGA}, {AIS, farther}}, {AIS, AIS2}},
      {"an AIS port's position before its first AIS sentence",
       {{GPS, kGGA}, {AIS2, elsewhere}, {AIS2, farther}, {AIS2, vdm}, {AIS2, elsewhere}},
       {AIS2}},
  };
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.what);
    TearDown();
    SetUp();
    H_DATABASE_bUpdateEverythingBoolean(FCID("SAIS"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    for (const STEP &s : row.steps) {
      NMEA_PORT_INFO *p = Port(s.source);
      if (p->pRxParseInfo != nullptr) {
        Feed(p, s.bytes);
        continue;
      }
      // The network port gets its sentences whole, without '$' and line end.
      std::string text = s.bytes.substr(1, s.bytes.find('\r') - 1);
      T_NMEA_vParseSentence(text.data(), p);
    }
    EXPECT_EQ(S32Of("ILAT"), 6094667);
    EXPECT_EQ(S32Of("ILON"), 1282080);
    for (U32 source : {GPS, AIS, AIS2, NET}) {
      const bool bMarked = std::find(row.marked.begin(), row.marked.end(), source) != row.marked.end();
      EXPECT_EQ(Port(source)->bChannelIsAIS != FALSE, bMarked) << "source " << source;
    }
  }
}

// The navigation tick reads the position while fixes come in: it gets one
// fix's latitude and longitude, never one's latitude with the last one's
// longitude (a position the boat never had on its track).
TEST_F(Parse, AFixIsNeverReadWithTheLastFixsLongitude) {
  POSITION fixes[2] = {{48.1173, 11.5167}, {48.2173, 11.6167}};
  POINT pts[2] = {};
  for (int i = 0; i < 2; ++i) ASSERT_EQ(nv_DegrToMeter(&fixes[i], &pts[i]), 0x80000000u);
  // The writer goes on until the reader has had its share of reads, so a
  // loaded machine that runs one thread at a time still interleaves them.
  constexpr int kMinFixes = 4000, kMaxFixes = 2000000, kWantedReads = 500;
  std::atomic<bool> bDone{false};
  std::atomic<int> nReads{0};
  std::thread gps([&] {
    for (int i = 0; i < kMaxFixes && (i < kMinFixes || nReads < kWantedReads); ++i)
      T_NMEA_bUpdateLatLon(&fixes[i % 2], 0, P_EXTERNAL_GPS);
    bDone = true;
  });
  int reads = 0, torn = 0;
  while (!bDone) {
    S32 s32Lat = 0, s32Lon = 0;
    if (!H_DATABASE_bFetchPosition(&s32Lat, &s32Lon, nullptr)) continue;
    nReads = ++reads;
    const bool bOne = (s32Lat == pts[0].y && s32Lon == pts[0].x) || (s32Lat == pts[1].y && s32Lon == pts[1].x);
    torn += bOne ? 0 : 1;
  }
  gps.join();
  EXPECT_GT(reads, 0);
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}
