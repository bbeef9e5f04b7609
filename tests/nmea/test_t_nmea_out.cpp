// The unit's NMEA 0183 output on channel 0: the golden sentences of a known
// boat, the empty forms, the gates and the phases, the edge cases as one
// table, and every sentence's checksum checked by a routine of this test.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "database/u_convert.h"
#include "nav/t_nav_twr.h"
#include "nmea_test_support.h"
#include "texts/text_tables.h"

namespace {

// An independent reading of a sentence: '$', body, '*', two upper-case hex
// digits of the XOR of the body; returns the body or "" when it does not check.
std::string CheckedBody(const std::string &s) {
  // The shortest text that gets past this is "$*00". Its body is empty, so it still reads as a
  // failure to the callers.
  if (s.size() < 4 || s[0] != '$') return "";
  const size_t star = s.rfind('*');
  // Exactly two characters must follow the last star, so the text has to come without its line
  // end.
  if (star == std::string::npos || star + 3 != s.size()) return "";
  unsigned sum = 0;
  // The XOR leaves out the '$' and the star.
  for (size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(s[i]);
  unsigned given = 0;
  for (size_t i = star + 1; i < star + 3; ++i) {
    // The digits are read by hand so that lower-case ones are refused. "47" becomes 4 * 16 + 7 =
    // 71.
    const char c = s[i];
    if (c >= '0' && c <= '9')
      given = given * 16 + static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F')
      given = given * 16 + static_cast<unsigned>(c - 'A' + 10);
    else
      return "";
  }
  return given == sum ? s.substr(1, star - 1) : "";
}

void SetU32(const char *id, U32 v, DATA_TYPE t = D_UNSIGNED32) {
  // The four letters of the name make up the key. The value never times out, so it lasts through
  // any number of passes.
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, t, nullptr, DB_TIMEOUT_NEVER);
}
void SetS32(const char *id, S32 v, DATA_TYPE t = D_SIGNED32) {
  H_DATABASE_bUpdateEverythingS32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, t, nullptr, DB_TIMEOUT_NEVER);
}
void SetF(const char *id, float v, DATA_TYPE t = D_FLOAT) {
  H_DATABASE_bUpdateEverythingFloat(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, t, nullptr, DB_TIMEOUT_NEVER);
}
void SetB(const char *id, BOOLEAN b) {
  H_DATABASE_bUpdateEverythingBoolean(FCID(id[0], id[1], id[2], id[3]), b, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_TIMEOUT_NEVER);
}
// Gives up an item that was set before, so that the output finds it without a valid value.
void Invalidate(const char *id) { H_DATABASE_vRelinquishOwnership(FCID(id[0], id[1], id[2], id[3])); }
// The store holds internal units, so a depth or temperature given in metres or degrees Celsius is
// converted before it is set.
float In(double v, DATA_TYPE t, UNIT_TYPE u) { return static_cast<float>(dConvertToInternal(v, t, u)); }

class Output : public NmeaTest {
 protected:
  void SetUp() override {
    NmeaTest::SetUp();
    Attach(0, &line);
  }
  // The items of the issue's boat.
  static void Boat() {
    // Without this switch no sentence goes out at all.
    SetB("SNOE", TRUE);
    // The position is stored as Mercator metres: these two come out as 4807.0381,N and
    // 01131.0000,E.
    SetS32("ILAT", 6094667, D_POSITION_LAT_MM);
    SetS32("ILON", 1282080, D_POSITION_LON_MM);
    SetU32("IPFI", 1);
    SetU32("ISAN", 8);
    SetF("IHDP", 0.9f);
    // 14 June 2026, 12:35:19 UTC, which the sentences show as 140626 and 123519.
    SetU32("IDTM", 1781440519u, D_DATETIME);
    SetF("IHDG", 84.4f, D_HEADING);
    // In m/s: 22.4 knots in RMC and VTG, 41.5 km/h in VTG.
    SetF("ISPD", 11.5236f, D_SPEED);
    // West is negative. The magnetic course is the true one less the variation: 84.4 + 3.1 = 87.5.
    SetF("IMGV", -3.1f);
    // Minutes from UTC. Summer time adds an hour: -300 + 60 = -240, sent as -04,00.
    SetS32("SLTZ", -300);
    SetB("SDST", TRUE);
  }
  // A route under way with its values zero and no waypoints.
  static void Nav() {
    SetU32("INIP", 1);
    // 0xFFFF stands for no waypoint.
    SetU32("IOWP", 0xFFFF);
    SetU32("IDWP", 0xFFFF);
    for (const char *id : {"ITRK", "IXTE", "IBRG", "IDTG", "IDCV"}) SetF(id, 0.0f);
    SetB("IACE", FALSE);
    SetB("IPPD", FALSE);
  }
  // An empty store with the task's setting defaults, output phase 0.
  static void Fresh() {
    // The store is emptied first, as doing it later would wipe out the defaults. The phase is set
    // back so that each case starts at the same point of the cycle.
    H_DATABASE_vInit();
    T_NMEA_vSetDefaultSettings(FALSE);
    nmea::vResetOutput();
  }
  // The sentences of n passes, each checked; a bad checksum fails the test.
  std::vector<std::string> Passes(int n) {
    // The line keeps all it ever heard, so only what was added after this point belongs to these
    // passes.
    const size_t from = line.Heard().size();
    for (int i = 0; i < n; ++i) T_NMEA_vHandleTransmit();
    std::vector<std::string> out;
    for (size_t i = from; i < line.Heard().size(); ++i) {
      const std::string &s = line.Heard()[i].text;
      EXPECT_NE(CheckedBody(s), "") << s;
      out.push_back(s);
    }
    return out;
  }
  // The field list of the first sentence of a type in the next four passes.
  std::vector<std::string> Fields(const std::string &type) {
    // The rarest sentences go out once in four passes, so four are enough to meet any type that is
    // switched on.
    for (const std::string &s : Passes(4)) {
      if (s.compare(1, 5, "IN" + type) != 0) continue;
      std::vector<std::string> f;
      const std::string body = CheckedBody(s);
      size_t start = 0;
      for (;;) {
        const size_t comma = body.find(',', start);
        // Field 0 is the sentence name, so the numbers used in the tests count from 1 after it. At
        // the last field comma is npos and substr takes all that is left, also when that is empty.
        f.push_back(body.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      return f;
    }
    // An empty list means the type was not sent. Callers check the size before they index.
    return {};
  }
  static bool Contains(const std::vector<std::string> &v, const std::string &s) {
    for (const std::string &x : v)
      if (x == s) return true;
    return false;
  }
  PlainReceiver line;
};

}  // namespace

TEST_F(Output, TheBoatGoesOutAsTheGoldenSentences) {
  Boat();
  const std::vector<std::string> got = Passes(4);
  for (const char *golden :
       {"$INGLL,4807.0381,N,01131.0000,E,123519,A*34", "$INZDA,123519,14,06,2026,-04,00*79",
        "$INRMC,123519,A,4807.0381,N,01131.0000,E,22.4,84.4,140626,3.1,W*73", "$INVTG,84.4,T,87.5,M,22.4,N,41.5,K*58",
        "$INGGA,123519,4807.0381,N,01131.0000,E,1,08,0.9,,M,,,,*20", "$INDPT,,*47", "$INMTW,,*49"})
    EXPECT_TRUE(Contains(got, golden)) << golden;
  // Without a heading sensor the heading fields are empty, the sentences whole.
  EXPECT_TRUE(Contains(got, "$INHDT,,T*0B"));
}

TEST_F(Output, WithoutDataEverySentenceHasItsEmptyForm) {
  SetB("SNOE", TRUE);
  // The route has to be under way for APB, RMB and BWR to be sent, even in their empty forms.
  SetU32("INIP", 1);
  const std::vector<std::string> got = Passes(4);
  for (const char *empty :
       {"$INDPT,,*47", "$INHDT,,T*0B", "$INHDG,,,V,,V*60", "$INRMC,,V,,,,,,,,,*21", "$INAPB,A,V,,,,V,V,,,,,,,*43",
        "$INRMB,V,,,,,,,,,,,,V*76", "$INGLL,,,,,,V*16", "$INVTG,,T,,M,,N,,K*5E", "$INGGA,,,,,,0,,,,,,,,*76",
        "$INZDA,,,,,,*58", "$INBWR,,,,,,,,,,,,*40", "$INMTW,,*49"})
    EXPECT_TRUE(Contains(got, empty)) << empty;
}

TEST_F(Output, PhasesGiveEachSentenceItsRateAndAdvanceWhenOutputIsOff) {
  Boat();
  SetU32("INIP", 1);
  std::map<std::string, int> count;
  // Characters 3 to 5 are the type, after "$IN". Eight passes are two full cycles, so the counts
  // are 8, 4 and 2.
  for (const std::string &s : Passes(8)) ++count[s.substr(3, 3)];
  for (const char *each : {"DPT", "HDG", "HDT"}) EXPECT_EQ(count[each], 8) << each;
  for (const char *every2 : {"APB", "BWR", "MTW", "RMB", "RMC"}) EXPECT_EQ(count[every2], 4) << every2;
  for (const char *every4 : {"GLL", "VTG", "GGA", "ZDA"}) EXPECT_EQ(count[every4], 2) << every4;
  // The phase runs on while nothing is sent, and output resumes where it is.
  SetB("SNOE", FALSE);
  EXPECT_TRUE(Passes(3).empty());
  // Eight passes brought the phase round to 0, and three silent ones take it to 3. RMC is due in
  // that phase, so a single pass is enough below.
  EXPECT_EQ(nmea::s_nOutputPhase(), 3);
  SetB("SNOE", TRUE);
  const std::vector<std::string> got = Passes(1);
  EXPECT_TRUE(Contains(got, "$INRMC,123519,A,4807.0381,N,01131.0000,E,22.4,84.4,140626,3.1,W*73"));
}

TEST_F(Output, GatesSwitchTheirGroups) {
  Boat();
  Nav();
  SetB("SNGE", FALSE);
  SetB("SNNE", FALSE);
  std::map<std::string, int> count;
  for (const std::string &s : Passes(4)) ++count[s.substr(3, 3)];
  // With both groups off only depth and water temperature are left; the heading sentences go too.
  EXPECT_EQ(count.size(), 2u);
  EXPECT_EQ(count["DPT"], 4);
  EXPECT_EQ(count["MTW"], 2);
  // Navigation alone still needs and gets the fix and the time.
  SetB("SNNE", TRUE);
  const std::vector<std::string> bwr = Fields("BWR");
  ASSERT_EQ(bwr.size(), 13u);
  // The GPS group is still off here, yet the time has to be filled in.
  EXPECT_EQ(bwr[1], "123519");
}

TEST_F(Output, NoFixSendsTheEmptyGpsFormsEvenWithACompass) {
  Boat();
  SetU32("IPFI", 0);
  // True and magnetic heading are there, but without a fix HDG and HDT must still be empty.
  SetF("IHDC", 90.0f, D_HEADING);
  SetF("IHDM", 93.0f, D_HEADING);
  const std::vector<std::string> got = Passes(4);
  for (const char *empty : {"$INHDG,,,V,,V*60", "$INHDT,,T*0B", "$INGLL,,,,,,V*16", "$INVTG,,T,,M,,N,,K*5E",
                            "$INGGA,,,,,,0,,,,,,,,*76", "$INZDA,,,,,,*58", "$INRMC,,V,,,,,,,,,*21"})
    EXPECT_TRUE(Contains(got, empty)) << empty;
}

TEST_F(Output, EdgeCases) {
  // The rows get the length of a mile as an argument, since a lambda that captured it could not be
  // stored as a plain function pointer.
  const double kNm = dConvertToInternal(1.0, D_DISTANCE, U_NAUT_MILES);
  struct CASE {
    const char *what;
    void (*set)(double nm);
    const char *type;
    size_t field;
    const char *want;
  };
  // Many rows come in pairs that show where two sentences differ. A cross-track error of 12.5 nm
  // stays whole in APB but is cut to 9.990 in RMB, and 1234 nm stays whole in BWR but becomes
  // 999.900 in RMB. A positive error gives L, a negative one R. Differential age and station are
  // sent only together, so losing one empties both.
  const CASE cases[] = {
      {"APB keeps a 12.5 nm error", [](double nm) { SetF("IXTE", static_cast<float>(12.5 * nm)); }, "APB", 3, "12.500"},
      {"APB error to the left", [](double nm) { SetF("IXTE", static_cast<float>(12.5 * nm)); }, "APB", 4, "L"},
      {"RMB limits it to 9.99", [](double nm) { SetF("IXTE", static_cast<float>(12.5 * nm)); }, "RMB", 2, "9.990"},
      {"RMB error to the right", [](double nm) { SetF("IXTE", static_cast<float>(-0.5 * nm)); }, "RMB", 3, "R"},
      {"RMB limits 1234 nm", [](double nm) { SetF("IDTG", static_cast<float>(1234 * nm)); }, "RMB", 10, "999.900"},
      {"BWR keeps 1234 nm", [](double nm) { SetF("IDTG", static_cast<float>(1234 * nm)); }, "BWR", 10, "1234.000"},
      {"RMB arrived on the circle", [](double) { SetB("IACE", TRUE); }, "RMB", 13, "A"},
      {"RMB arrived past the perpendicular", [](double) { SetB("IPPD", TRUE); }, "RMB", 13, "A"},
      {"APB circle", [](double) { SetB("IACE", TRUE); }, "APB", 6, "A"},
      {"APB perpendicular apart", [](double) { SetB("IACE", TRUE); }, "APB", 7, "V"},
      {"ZDA 330 minutes", [](double) { SetS32("SLTZ", 330), SetB("SDST", FALSE); }, "ZDA", 5, "05"},
      {"ZDA 330 minutes, minutes", [](double) { SetS32("SLTZ", 330), SetB("SDST", FALSE); }, "ZDA", 6, "30"},
      {"ZDA -60", [](double) { SetS32("SLTZ", -60), SetB("SDST", FALSE); }, "ZDA", 5, "-01"},
      {"ZDA -60, minutes", [](double) { SetS32("SLTZ", -60), SetB("SDST", FALSE); }, "ZDA", 6, "00"},
      {"GGA differential age", [](double) { SetU32("IPFI", 2), SetF("IDGA", 4.2f), SetU32("IDGS", 17); }, "GGA", 13,
       "4.2"},
      {"GGA differential station", [](double) { SetU32("IPFI", 2), SetF("IDGA", 4.2f), SetU32("IDGS", 17); }, "GGA", 14,
       "0017"},
      {"GGA station without age",
       [](double) { SetU32("IPFI", 2), SetF("IDGA", 4.2f), SetU32("IDGS", 17), Invalidate("IDGA"); }, "GGA", 14, ""},
      {"GGA age without station",
       [](double) { SetU32("IPFI", 2), SetF("IDGA", 4.2f), SetU32("IDGS", 17), Invalidate("IDGS"); }, "GGA", 13, ""},
      {"GGA HDOP beyond its field", [](double) { SetF("IHDP", 123.4f); }, "GGA", 8, ""},
      {"VTG west variation", [](double) { SetF("IMGV", -3.5f), SetF("IHDG", 2.0f, D_HEADING); }, "VTG", 3, "5.5"},
      {"RMC east variation", [](double) { SetF("IMGV", 2.0f); }, "RMC", 11, "E"},
      {"HDG without a deviation letter yet", [](double) { SetF("IHDM", 93.0f, D_HEADING); }, "HDG", 3, ""},
      {"DPT depth below the keel",
       [](double) {
         // The offset is taken off the depth: 10.0 - 0.5 = 9.5 metres.
         SetF("IDEP", In(10.0, D_DEPTH, U_METRES), D_DEPTH), SetF("YDPO", In(0.5, D_DEPTH, U_METRES), D_DEPTH);
       },
       "DPT", 1, "9.5"},
      {"MTW water", [](double) { SetF("ITMP", In(14.3, D_TEMPERATURE, U_CELSIUS), D_TEMPERATURE); }, "MTW", 1, "14.3"},
  };
  for (const CASE &c : cases) {
    Fresh();
    Boat();
    Nav();
    // The row's own change comes last, because Boat and Nav would overwrite it.
    c.set(kNm);
    const std::vector<std::string> f = Fields(c.type);
    // Stops before a missing field is read, also when the sentence was not sent and the list is
    // empty.
    ASSERT_GT(f.size(), c.field) << c.what;
    EXPECT_EQ(f[c.field], c.want) << c.what;
  }
}

TEST_F(Output, PositionTextsCarryMinutesIntoTheDegree) {
  struct CASE {
    double lat, lon;
    const char *want;
  };
  // 48.1173 degrees is 48 degrees and 0.1173 * 60 = 7.038 minutes. For 29.9999999 the minutes are
  // 59.999994, which four decimals would round to 60.0000, so they must carry and give 3000.0000.
  const CASE cases[] = {
      {48.1173, 11.5167, "4807.0380,N,01131.0020,E,"},       {-48.1173, -11.5167, "4807.0380,S,01131.0020,W,"},
      {29.9999999, 14.9999999, "3000.0000,N,01500.0000,E,"}, {0.0, 0.0, "0000.0000,N,00000.0000,E,"},
      {-89.99, 179.99, "8959.4000,S,17959.4000,E,"},
  };
  for (const CASE &c : cases) {
    char text[NMEA_POSITION_TEXT];
    T_NMEA_vPrintPosition(POSITION{c.lat, c.lon}, text);
    EXPECT_STREQ(text, c.want);
  }
  // The store's Mercator points of the faulty readings.
  struct ITEMS {
    S32 lat, lon;
    const char *want;
  };
  // Each row puts one coordinate on the edge of a whole degree, 30 north or 15 east, and keeps the
  // boat's usual value for the other.
  for (const ITEMS &i : {ITEMS{3482242, 1282080, "3000.0000,N"}, ITEMS{6094667, 1669858, "01500.0000,E"}}) {
    Fresh();
    Boat();
    SetS32("ILAT", i.lat, D_POSITION_LAT_MM);
    SetS32("ILON", i.lon, D_POSITION_LON_MM);
    // One pass is enough, as Fresh has set the phase to 0, in which GLL goes out. If it did not,
    // found would stay false and the row fail.
    const std::vector<std::string> got = Passes(1);
    bool found = false;
    for (const std::string &s : got)
      if (s.rfind("$INGLL,", 0) == 0) found = s.find(i.want) != std::string::npos;
    EXPECT_TRUE(found) << i.want;
  }
}

TEST_F(Output, ChecksumTrailerIsAddedAfterTheStar) {
  // The buffers are larger than their texts because the trailer is written in place. The XOR of
  // INDPT is 0x47, as the two commas cancel each other.
  char a[32] = "$INDPT,,*";
  T_NMEA_vAppendChecksum(a);
  EXPECT_STREQ(a, "$INDPT,,*47\r\n");
  // Nothing stands between '$' and the star, so the sum is 0 and is still written with two digits.
  char b[16] = "$*";
  T_NMEA_vAppendChecksum(b);
  EXPECT_STREQ(b, "$*00\r\n");
  // Without a '$' the text must stay as it is, with no checksum and no line end.
  char c[16] = "no start*";
  T_NMEA_vAppendChecksum(c);
  EXPECT_STREQ(c, "no start*");
}

TEST_F(Output, WaypointNamesAreCutToElevenCharacters) {
  WAYPOINT w{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  // The point takes the longitude first, then the latitude.
  w.pt = {1282080, 6094667};
  std::memcpy(w.sName, "TWELVE_CHARS", 12);
  const U16 id = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
  // 0xFFFF would mean that it was not added, and the sentences would then show no name.
  ASSERT_NE(id, 0xFFFF);
  Boat();
  Nav();
  // This has to follow Nav, which sets both waypoints to none.
  SetU32("IOWP", id);
  SetU32("IDWP", id);
  const std::vector<std::string> apb = Fields("APB");
  ASSERT_EQ(apb.size(), 15u);
  EXPECT_EQ(apb[10], "TWELVE_CHAR");
  const std::vector<std::string> rmb = Fields("RMB");
  ASSERT_EQ(rmb.size(), 14u);
  EXPECT_EQ(rmb[4], "TWELVE_CHAR");
  // Origin and destination are the same waypoint here, so both name fields are cut alike.
  EXPECT_EQ(rmb[5], "TWELVE_CHAR");
  EXPECT_EQ(rmb[6] + "," + rmb[7] + "," + rmb[8] + "," + rmb[9] + ",", "4807.0381,N,01131.0000,E,");
  const std::vector<std::string> bwr = Fields("BWR");
  ASSERT_EQ(bwr.size(), 13u);
  EXPECT_EQ(bwr[12], "TWELVE_CHAR");
}

// The GPS status page's display item carries its name, which the "Views" menu
// entry of the page is made from.
TEST_F(Output, TheGpsStatusPagesDisplayItemHasItsName) {
  // The item is not set by the test: it must come from the task's default settings.
  Fresh();
  DB_DATA_TYPE v{};
  DB_ATTRIBUTES a{};
  ASSERT_TRUE(H_DATABASE_bFetch(FCID("SVGD"), &v, nullptr, &a));
  EXPECT_EQ(v.u32Val & 0xFFu, 0u);
  // The pointers are compared, so the item must carry the text table itself and not a copy of its
  // words.
  EXPECT_EQ(a.ppcText, NMEA_GPS_Diagnostic_View);
}
