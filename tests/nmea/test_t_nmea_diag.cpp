// The GPS status page: the label limits, label placement and signal bars as
// tables, satellites collected by azimuth and PRN, card texts, and the whole
// page of a boat with eight satellites compared with its approved picture.
#include <string>
#include <vector>

#include "database/h_database.h"
#include "fcid.h"
#include "nmea_test_support.h"
#include "t_nmea_diag.h"
#include "test_surface.h"

namespace {

// PRN goes in bits 0 to 7, elevation from bit 8, azimuth from bit 15, signal from bit 24 and the
// used flag in bit 31. Nothing is masked, so an elevation or signal above 127 or an azimuth above
// 511 would spill into the next field. Pack(5, 30, 200, 40, true) gives 0xA8641E05.
U32 Pack(U32 prn, U32 elev, U32 azim, U32 snr, bool used) {
  return prn | (elev << 8) | (azim << 15) | (snr << 24) | (used ? 0x80000000u : 0u);
}

// Slots 0 to 19 map to the items ISA1 to ISAK: 0 gives '1', 9 gives 'A', 19 gives 'K'. A larger k
// names no slot.
void Slot(int k, U32 v) {
  static const char kSlots[] = "123456789ABCDEFGHIJK";
  H_DATABASE_bUpdateEverythingU32(FCID('I', 'S', 'A', kSlots[k]), v, P_NORMAL, D_SAT_DATA, nullptr, DB_TIMEOUT_NEVER);
}

// Label angles in the order of the azimuths passed in. The array holds 20 satellites, so longer
// lists do not fit; the cases below list azimuths in ascending order.
std::vector<int> Angles(const std::vector<int> &azimuths) {
  std::vector<SAT_INFO> s(20);
  for (size_t i = 0; i < azimuths.size(); ++i) {
    s[i].nSatNum = static_cast<U8>(i + 1);
    s[i].nAzimuth = static_cast<U16>(azimuths[i]);
  }
  T_NMEA_vPlaceLabels(s.data(), static_cast<int>(azimuths.size()));
  std::vector<int> out;
  for (size_t i = 0; i < azimuths.size(); ++i) out.push_back(s[i].nAngle);
  return out;
}

class StatusPage : public NmeaTest {
 protected:
  void SetUp() override {
    NmeaTest::SetUp();
    // The page tests compare drawn colours with stored pictures, so they need a known palette.
    COLOR_vSetStandardPalette();
  }
};

}  // namespace

TEST_F(StatusPage, LabelLimitsFollowTheLabelGeometry) {
  struct ROW {
    U16 a, upper, lower;
  };
  // The gap to the next label is widest at top and bottom and narrowest at the sides: 33 degrees
  // each way at 0 and 180, 12 at 90. Limits wrap, so the lower limit of 0 is 327, not -33.
  for (const ROW &r : {ROW{0, 33, 327}, ROW{45, 60, 26}, ROW{90, 102, 78}, ROW{135, 154, 120}, ROW{180, 213, 147}}) {
    EXPECT_EQ(T_NMEA_u16UpperLimit(r.a), r.upper) << r.a;
    EXPECT_EQ(T_NMEA_u16LowerLimit(r.a), r.lower) << r.a;
  }
  // Two symmetries carry the five rows round the circle: a half turn shifts a limit by 180, and a
  // left-right mirror swaps upper and lower. Upper(135) = 154 gives Upper(315) = 334, and 360 -
  // 334 = 26 is Lower(45).
  for (U16 a = 0; a < 360; ++a) {
    EXPECT_EQ(T_NMEA_u16UpperLimit(a), (T_NMEA_u16UpperLimit(static_cast<U16>((a + 180) % 360)) + 180) % 360) << a;
    EXPECT_EQ(T_NMEA_u16LowerLimit(a), (360 - T_NMEA_u16UpperLimit(static_cast<U16>((360 - a) % 360))) % 360) << a;
  }
}

TEST_F(StatusPage, LabelsAreSpreadThenMovedTowardsTheirSatellites) {
  struct CASE {
    std::vector<int> azimuths, want;
  };
  // The first four rows stay at the even spread of 360 / n, starting at 0. In the last, the labels
  // crowd around 90: 78 and 102 are the limits of 90 from the table above, and the fifth label
  // ends at 53, below the first, instead of beyond 102.
  const CASE cases[] = {
      {{200}, {0}},
      {{10, 20}, {0, 180}},
      {{10, 20, 30, 40}, {0, 90, 180, 270}},
      {{0, 72, 144, 216, 288}, {0, 72, 144, 216, 288}},
      {{80, 85, 90, 95, 100}, {66, 78, 90, 102, 53}},
  };
  for (const CASE &c : cases) EXPECT_EQ(Angles(c.azimuths), c.want);
}

TEST_F(StatusPage, SatellitesAreCollectedByAzimuthOncePerPrn) {
  Slot(0, Pack(5, 30, 200, 40, true));
  Slot(1, Pack(7, 10, 100, 20, false));
  Slot(2, 0);
  Slot(3, Pack(5, 50, 20, 44, false));  // the same PRN: its values, its first place
  Slot(4, Pack(9, 90, 300, 3, false));
  // ISA5 is slot 4: its word is valid, but without an owner PRN 9 must not be counted.
  H_DATABASE_vRelinquishOwnership(FCID("ISA5"));
  SAT_INFO s[20];
  const int n = T_NMEA_nCollectSatellites(s);
  ASSERT_EQ(n, 2);
  // PRN 7 at azimuth 100 stays ahead of PRN 5, which was placed by its first azimuth of 200 and
  // then took the values of slot 3. After a repeated PRN the list is therefore not strictly sorted
  // by azimuth.
  EXPECT_EQ(s[0].nSatNum, 7);
  EXPECT_EQ(s[1].nSatNum, 5);
  EXPECT_EQ(s[1].nAzimuth, 20);
  EXPECT_EQ(s[1].nElevation, 50);
  EXPECT_FALSE(s[1].bUsed);
}

TEST_F(StatusPage, SignalBarsAndCardTexts) {
  // The rows fit two units of width for each full four of signal, up to 24: 47 / 4 is 11 steps, so
  // 22.
  for (auto [snr, w] : std::vector<std::pair<U8, U32>>{{3, 0}, {4, 2}, {47, 22}, {48, 24}, {99, 24}})
    EXPECT_EQ(T_NMEA_u32SignalBarWidth(snr), w) << int(snr);
  struct CARD {
    U32 free, total;
    const char *want;
  };
  // Sizes come in KB and the total picks the unit for both numbers: 1024 still reads KB, 2048
  // reads MB. Decimals shrink as the value grows: 1000000 / 1048576 gives 0.95, 2000000 gives 1.9,
  // 50 MB has none.
  for (const CARD &c : {CARD{1000000, 2000000, "0.95/1.9GB"}, CARD{51200, 102400, "50/100MB"},
                        CARD{512, 1024, "512/1024KB"}, CARD{1536, 2048, "1.5/2.0MB"}, CARD{0, 0, "0/0KB"}}) {
    char text[20];
    T_NMEA_vFormatMMCCardInfo(c.free, c.total, text);
    EXPECT_STREQ(text, c.want);
  }
  for (auto [source, want] : std::vector<std::pair<U32, std::string>>{{4, "Ethernet GPS"},
                                                                      {5, "Meshlane GPS"},
                                                                      {6, "External GPS"},
                                                                      {11, "External GPS"},
                                                                      {7, "Internal GPS"},
                                                                      {8, "Remote External GPS"},
                                                                      {9, "Remote Internal GPS"},
                                                                      {10, "NMEA2K GPS"},
                                                                      {13, "Auto"},
                                                                      {0, "Auto"}})
    EXPECT_EQ(T_NMEA_pGetGPSSourceText(source)[0], want);
}

TEST_F(StatusPage, ABoatWithEightSatellites) {
  auto f = [](const char *id, float v, DATA_TYPE t) {
    H_DATABASE_bUpdateEverythingFloat(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, t, nullptr, DB_TIMEOUT_NEVER);
  };
  auto u = [](const char *id, U32 v) {
    H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNSIGNED32, nullptr,
                                    DB_TIMEOUT_NEVER);
  };
  u("SITF", 4);
  u("SIDF", 1);
  H_DATABASE_bUpdateEverythingS32(FCID("SLTZ"), -300, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
  u("SDST", 1);
  u("SUDS", U_NAUT_MILES);
  u("SUSP", U_KNOTS);
  u("SUHD", U_DEG_TRUE);
  u("YUDP", U_FEET);
  u("IDTM", 1781440519u);
  f("ILTD", 48.1173f, D_POSITION_LAT);
  f("ILND", 11.5167f, D_POSITION_LON);
  u("CGPS", ID_EXTERNAL_GPS);
  u("IGSM", 3);
  u("IPFI", 1);
  f("IHDP", 0.9f, D_FLOAT);
  f("IEPE", 4.5f, D_DISTANCE);
  f("IALT", 545.4f, D_DEPTH);
  // Speed is stored in metres per second: 11.5236 is 22.4 knots.
  f("ISPD", 11.5236f, D_SPEED);
  f("IHDG", 84.4f, D_HEADING);
  f("IMGV", -3.1f, D_UNKNOWN);
  // Columns are PRN, elevation, azimuth, signal and used; five of the eight are used.
  const U32 sats[8][5] = {{2, 62, 40, 45, 1}, {5, 35, 95, 38, 1},   {9, 12, 150, 22, 0},  {12, 48, 210, 41, 1},
                          {15, 5, 260, 9, 0}, {21, 77, 300, 47, 1}, {25, 25, 330, 33, 1}, {29, 40, 355, 28, 0}};
  for (int k = 0; k < 8; ++k) Slot(k, Pack(sats[k][0], sats[k][1], sats[k][2], sats[k][3], sats[k][4] != 0));
  Surface s(800, 480, 0);
  T_NMEA_vDrawDiagnosticView(&s.bm, nullptr);
  CheckScreen(s.bm, "nmea", "gps_status");
}

TEST_F(StatusPage, TwelveHourTimeAMagneticCourseWithoutVariationAndACard) {
  H_DATABASE_bUpdateEverythingU32(FCID("SITF"), 3, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SIDF"), 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  // This is 13:05:09 UTC, past noon, so twelve-hour and twenty-four-hour texts differ.
  H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1781442309u, P_NORMAL, D_DATETIME, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SUHD"), U_DEG_MAGNETIC, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 84.4f, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  // Static, because the store is handed a bare pointer and the name must outlive this test body.
  static const char kName[] = "Lakes North";
  H_DATABASE_bUpdateEverythingBoolean(FCID("CSD1"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingVoidPointer(FCID("CCH1"), const_cast<char *>(kName), P_NORMAL, D_POINTER, nullptr,
                                          DB_TIMEOUT_NEVER);
  Surface s(800, 480, 0);
  T_NMEA_vDrawDiagnosticView(&s.bm, nullptr);
  CheckScreen(s.bm, "nmea", "gps_status_12h");
}
