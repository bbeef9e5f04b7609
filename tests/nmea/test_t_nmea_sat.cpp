// Satellites: GSA's fix mode and satellites used, GSV's packed slots with
// their range checks and clearing, the arbitration between ports, and the
// fix type from the fix mode and the fix indicator.
#include "nmea_test_support.h"
#include "texts/text_tables.h"

namespace {

// Feeds GSA and GSV sentences to the parser and compares the packed satellite slots it leaves in
// the database, then checks how fix mode and fix indicator combine into a fix type. Slot reads one
// database item and Pack builds the value expected in it. GSA has to come before GSV where used
// satellites matter, because the mark is set while the GSV slots are written.
class Satellites : public NmeaTest {};

// The last character of the item name runs 1 to 9 and then on from A, so slot 0 is ISA1, slot 9 is
// ISAA and slot 19 is ISAK.
U32 Slot(int k) {
  char id[5] = {'I', 'S', 'A', static_cast<char>(k <= 8 ? '1' + k : 'A' + (k - 9)), '\0'};
  return NmeaTest::U32Of(id);
}

// Bits 0-7 hold the PRN, 8-14 the elevation, 15-23 the azimuth, 24-30 the signal level and 31 the
// used mark. Nothing is masked, so an oversized value would spill into its neighbour.
U32 Pack(U32 prn, U32 elev, U32 azim, U32 snr, bool used) {
  return prn | (elev << 8) | (azim << 15) | (snr << 24) | (used ? 0x80000000u : 0u);
}

}  // namespace

TEST_F(Satellites, GsaGivesFixModeAndUsedSatellitesMarkedInGsv) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  Feed(p, Nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"));
  EXPECT_EQ(U32Of("IGSM"), 3u);
  ASSERT_NE(p->pnSatsInUse, nullptr);
  EXPECT_EQ(p->pnSatsInUse[0], 4);
  // An empty GSA field keeps its place as 0, so 24 stays at index 7.
  EXPECT_EQ(p->pnSatsInUse[2], 0);
  EXPECT_EQ(p->pnSatsInUse[7], 24);
  // The search for a used PRN stops at the first empty entry: 09 and 24 come
  // after one and are not marked.
  Feed(p, Nmea("GPGSV,1,1,04,04,40,083,46,05,17,308,41,09,07,344,39,24,77,156,45"));
  EXPECT_EQ(Slot(0), Pack(4, 40, 83, 46, true));
  EXPECT_EQ(Slot(1), Pack(5, 17, 308, 41, true));
  EXPECT_EQ(Slot(2), Pack(9, 7, 344, 39, false));
  EXPECT_EQ(Slot(3), Pack(24, 77, 156, 45, false));
}

TEST_F(Satellites, OutOfRangeValuesGiveAnEmptySlot) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  // Each satellite breaks one limit: level 100, azimuth 360, PRN 100, elevation 91.
  Feed(p, Nmea("GPGSV,1,1,04,04,40,083,100,05,17,360,41,100,07,344,39,06,91,156,45"));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Slot(k), 0u) << k;
  Feed(p, Nmea("GPGSV,1,1,01,07,12,359,"));  // no signal level: 0
  EXPECT_EQ(Slot(0), Pack(7, 12, 359, 0, false));
}

TEST_F(Satellites, LastMessageOfASetClearsTheSlotsAfterIt) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  // Message 5 fills slots 16 to 19, as (5 - 1) x 4 = 16.
  Feed(p, Nmea("GPGSV,5,5,20,20,10,100,30,21,10,100,30,22,10,100,30,23,10,100,30"));
  EXPECT_NE(Slot(19), 0u);
  Feed(p, Nmea("GPGSV,3,1,12,01,10,100,30,02,10,100,30,03,10,100,30,04,10,100,30"));
  Feed(p, Nmea("GPGSV,3,2,12,05,10,100,30,06,10,100,30,07,10,100,30,08,10,100,30"));
  // Old slots survive until the last message of the set; message 3 of 3 then clears from slot 3 x
  // 4 = 12.
  EXPECT_NE(Slot(19), 0u);
  Feed(p, Nmea("GPGSV,3,3,12,09,10,100,30,10,10,100,30,11,10,100,30,12,10,100,30"));
  EXPECT_EQ(Slot(11), Pack(12, 10, 100, 30, false));
  for (int k = 12; k < 20; ++k) EXPECT_EQ(Slot(k), 0u) << k;
  EXPECT_EQ(PriorityOf("ISAK"), P_EXTERNAL_GPS);
  EXPECT_EQ(TimeoutOf("ISA1"), 4u);
}

TEST_F(Satellites, SixthMessageIsCountedButNotStored) {
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  Feed(p, Nmea("GPGSV,6,6,24,30,10,100,30"));
  EXPECT_EQ(Slot(0), 0u);
  EXPECT_FALSE(Has("ISAK"));  // 6 x 4 = 24 is past the last slot: nothing to clear
  // Message number 0 has no slot either and is not stored.
  Feed(p, Nmea("GPGSV,6,0,24,30,10,100,30"));
  EXPECT_FALSE(Has("ISA1"));
}

TEST_F(Satellites, AWorsePortWaitsWhileABetterOneSentLately) {
  NMEA_PORT_INFO *ext = Port(ID_EXTERNAL_GPS);
  NMEA_PORT_INFO *n2k = Port(ID_NMEA2K_GPS);
  char better[] = "GPGSV,1,1,01,04,40,083,46";
  T_NMEA_vParseSentence(better, ext);
  char worse[] = "GPGSV,1,1,01,09,10,100,30";
  T_NMEA_vParseSentence(worse, n2k);
  // The slot still holds PRN 4, so the second port's PRN 9 was not taken.
  EXPECT_EQ(Slot(0), Pack(4, 40, 83, 46, false));
}

TEST_F(Satellites, FixTypeFromModeAndIndicator) {
  struct Case {
    int mode, fix;  // -1: not written
    GPSFixType e;
    const char *const *text;
  } cases[] = {
      {3, 1, GPS_FIXTYPE_3D, NMEA_3D_Fix},
      {2, 1, GPS_FIXTYPE_2D, NMEA_2D_Fix},
      {3, 2, GPS_FIXTYPE_ENHANCED, NMEA_Enhanced_Fix},
      {1, 1, GPS_FIXTYPE_NONE, Unknown},
      {3, 0, GPS_FIXTYPE_NONE, NMEA_No_Fix},
      {-1, 1, GPS_FIXTYPE_NONE, NMEA_No_Fix},
      {3, -1, GPS_FIXTYPE_NONE, NMEA_No_Fix},
      {5, 1, GPS_FIXTYPE_UNKNOWN, Unknown},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.fix));
    // Starts from an empty database, so that an item marked -1 is really absent and not left from
    // the previous case.
    H_DATABASE_vInit();
    if (c.mode >= 0) H_DATABASE_bUpdateEverythingU32(FCID("IGSM"), c.mode, P_NORMAL, D_UNSIGNED32, nullptr, 4);
    if (c.fix >= 0) H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), c.fix, P_NORMAL, D_UNSIGNED32, nullptr, 4);
    EXPECT_EQ(T_NMEA_pFixTypeEnum(), c.e);
    // Compares table addresses, not text. Mode 1 and indicator 0 both give GPS_FIXTYPE_NONE, yet
    // their texts differ: Unknown and NMEA_No_Fix.
    EXPECT_EQ(T_NMEA_pFixType(), c.text);
  }
  EXPECT_EQ(T_NMEA_pFixTypeFromEnum(GPS_FIXTYPE_FIX), NMEA_Fix);
  EXPECT_EQ(T_NMEA_pFixTypeFromEnum(9), Unknown);
}
