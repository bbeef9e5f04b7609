// Every field the decoder keeps, for messages of every type it reads written
// by the tests' own encoder, equals what an independent decoder (gpsdecode of
// gpsd-clients) reads from the same sentences, scaled by the decoder's rules.
#include <cmath>

#include "ais_encoder.h"
#include "ais_test_support.h"

namespace {

// One raw step is 1/600000 degree, about 1.7e-6, so this tolerance absorbs rounding but not an
// error of a single step.
constexpr double DEG = 1e-9;

bool Bool(const std::string &line, const std::string &key) { return AisJson(line, key) == "true"; }

// The JSON holds raw integers, so the caller gives the speed's unit: 0.1 knot for ships of class A
// and B, 1.0 for aircraft. A value is compared only where the raw number is not a code for missing
// data.
void ExpectMotion(const std::string &j, const aisTargetINFO &t, double knotsPerUnit) {
  const long speed = AisJsonLong(j, "speed");
  EXPECT_EQ(t.validityFlag[SOG_FLAG_INDEX] != 0, speed != 1023);
  if (speed != 1023) {
    EXPECT_DOUBLE_EQ(t.Sog, speed * knotsPerUnit);
  }
  EXPECT_EQ(t.PosAccuracy == LOWER_TEN_METERS, Bool(j, "accuracy"));
  const long course = AisJsonLong(j, "course");
  EXPECT_EQ(t.validityFlag[COG_FLAG_INDEX] != 0, course < 3600);
  if (course < 3600) {
    EXPECT_NEAR(t.Cog, course / 10.0, 1e-12);
  }
  const long lat = AisJsonLong(j, "lat");
  const long lon = AisJsonLong(j, "lon");
  // 91 and 181 degrees in raw units mean not available. One of them is enough to make the whole
  // position invalid.
  if (lat == 54600000 || lon == 108600000) {
    EXPECT_FALSE(t.validityFlag[SHIPPOS_FLAG_INDEX]);
  } else {
    EXPECT_NEAR(t.Latitude, lat / 600000.0, DEG);
    EXPECT_NEAR(t.Longitude, lon / 600000.0, DEG);
    // The limits 90 * 600000 and 180 * 600000 are themselves valid, which the case with the east
    // and north limits relies on.
    EXPECT_EQ(t.validityFlag[SHIPPOS_FLAG_INDEX] != 0, std::abs(lat) <= 54000000 && std::abs(lon) <= 108000000);
  }
  const long second = AisJsonLong(j, "second");
  // 60 to 63 are not seconds but states of the position source, so they must not reach the record
  // as a valid time.
  EXPECT_EQ(t.validityFlag[UTCSEC_FLAG_INDEX] != 0, second < 60);
  if (second < 60) {
    EXPECT_EQ(t.TimeStamp_UTCsec, second);
  }
}

void ExpectHeading(const std::string &j, const aisTargetINFO &t) {
  const long heading = AisJsonLong(j, "heading");
  EXPECT_EQ(t.validityFlag[TRUEHEAD_FLAG_INDEX] != 0, heading < 360);
  if (heading < 360) {
    EXPECT_EQ(t.TrueHeading, static_cast<U32>(heading));
  }
}

void ExpectTurn(const std::string &j, const aisTargetINFO &t) {
  const long turn = AisJsonLong(j, "turn");
  EXPECT_EQ(t.NavStatus, static_cast<enNavStatus>(AisJsonLong(j, "status")));
  EXPECT_EQ(t.validityFlag[ROT_FLAG_INDEX] != 0, turn != -128) << turn;
  // Nothing else is defined for a missing rate. Leaving here also keeps the raw size at 127 or
  // less for the formula below.
  if (turn == -128) return;
  EXPECT_EQ(t.Rot.Right != 0, turn >= 0) << turn;
  // 127 only says "faster than 5 degrees in 30 s", so it is kept as 5.0 and not put through the
  // formula. Otherwise 64 gives (64 / 4.733)^2 = 182.85.
  const double expected = std::abs(turn) == 127 ? 5.0 : std::pow(std::abs(turn) / 4.733, 2);
  EXPECT_NEAR(t.Rot.Value, expected, 1e-9) << turn;
}

void ExpectShape(const std::string &j, const aisTargetINFO &t) {
  const long type = AisJsonLong(j, "shiptype");
  EXPECT_EQ(t.validityFlag[SHIPTYPE_FLAG_INDEX] != 0, type >= 1 && type <= 99);
  if (type >= 1 && type <= 99) {
    EXPECT_EQ(t.ShipType, type);
  }
  EXPECT_EQ(t.ShipDimension.DimBow_A, static_cast<U32>(AisJsonLong(j, "to_bow")));
  EXPECT_EQ(t.ShipDimension.DimStern_B, static_cast<U32>(AisJsonLong(j, "to_stern")));
  EXPECT_EQ(t.ShipDimension.DimPort_C, static_cast<U32>(AisJsonLong(j, "to_port")));
  EXPECT_EQ(t.ShipDimension.DimStarboard_D, static_cast<U32>(AisJsonLong(j, "to_starboard")));
  // Expected without a condition, so this helper suits only messages that carry usable dimensions.
  EXPECT_TRUE(t.validityFlag[SHIPDIM_FLAG_INDEX]);
}

class AisOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so machines without the tool report a
    // skipped test and not a failed one.
    if (!AisHaveGpsdecode()) GTEST_SKIP() << "gpsdecode is not installed (gpsd-clients, scripts/deps)";
  }
  // The target our decoder makes of the sentences, and gpsdecode's line for them.
  const aisTargetINFO *Decode(const std::vector<std::string> &sentences, U32 mmsi, std::string &json) {
    // The same sentences go to both decoders. The checks are EXPECT and not ASSERT because ASSERT
    // needs a function returning void; callers must therefore test the returned pointer. It comes
    // from m_pool, so it has to be used before the pool is replaced.
    const auto lines = AisGpsdecode(sentences);
    // One message gives one line, also when it was sent in two fragments.
    EXPECT_EQ(lines.size(), 1u);
    // back() on an empty vector is undefined, so an empty answer becomes an empty string and the
    // checks below fail in an orderly way.
    json = lines.empty() ? "" : lines.back();
    for (ERRORCODE s : AisFeed(m_pool.pool, sentences)) EXPECT_EQ(s, AIS_OK);
    EXPECT_EQ(AisJsonLong(json, "mmsi"), static_cast<long>(mmsi)) << json;
    const aisTargetINFO *t = m_pool.Find(mmsi);
    EXPECT_NE(t, nullptr);
    return t;
  }
  AisFreshPool m_pool;
};

}  // namespace

TEST_F(AisOracle, ClassAPositionReportsAgreeFieldByField) {
  struct Case {
    const char *what;
    AisPosition m;
  };
  std::vector<Case> cases;
  // As no case changes the MMSI, all of them report the same ship. The types 1, 2 and 3 are mixed
  // in because they share one layout.
  auto add = [&cases](const char *what, auto change) {
    AisPosition m;
    change(m);
    cases.push_back({what, m});
  };
  add("33 30 S, 70 15 W", [](AisPosition &m) { m.lat = -20100000, m.lon = -42150000; });
  add("speed 1022, turn right 64", [](AisPosition &m) { m.type = 2, m.speed = 1022, m.turn = 64; });
  add("speed 1023, course 3600", [](AisPosition &m) { m.type = 3, m.speed = 1023, m.course = 3600; });
  add("heading 511, time 60", [](AisPosition &m) { m.heading = 511, m.second = 60; });
  add("time 63, status 15", [](AisPosition &m) { m.second = 63, m.status = 15; });
  add("turn left 64", [](AisPosition &m) { m.turn = -64; });
  add("turn left 1", [](AisPosition &m) { m.turn = -1; });
  add("turn 0", [](AisPosition &m) { m.turn = 0, m.status = 7; });
  add("turn right fast", [](AisPosition &m) { m.turn = 127; });
  add("turn left fast", [](AisPosition &m) { m.turn = -127; });
  add("turn not available", [](AisPosition &m) { m.turn = -128; });
  add("position not available", [](AisPosition &m) { m.lat = 54600000, m.lon = 108600000; });
  add("east and north limits", [](AisPosition &m) { m.lat = 54000000, m.lon = 108000000, m.heading = 359; });
  // One raw step south of the equator and one step short of 180 W. An error in extending the sign
  // of the 27 and 28 bit fields would show here.
  add("date line west", [](AisPosition &m) { m.lat = -1, m.lon = -107999999, m.course = 3599; });
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string j;
    const aisTargetINFO *t = Decode(AisSentences(AisEncode(c.m)), c.m.mmsi, j);
    // Decode has already recorded the failure, so the loop goes on with the next case instead of
    // following a null pointer.
    if (t == nullptr) continue;
    EXPECT_EQ(AisJsonLong(j, "type"), c.m.type);
    EXPECT_EQ(t->LastMsg, c.m.type);
    ExpectTurn(j, *t);
    ExpectMotion(j, *t, 0.1);
    ExpectHeading(j, *t);
    // A fresh pool keeps one case's values from passing for the next one's, since the MMSI is the
    // same. t must not be used after this.
    m_pool = AisFreshPool();
  }
}

TEST_F(AisOracle, StaticAndVoyageDataInTwoFragmentsAgrees) {
  AisStatic m;
  const auto sentences = AisSentences(AisEncode(m), "3");
  // A type 5 message is too long for one sentence, so this also tests that the fragments are
  // joined. Both must be fed, in order, before the target exists.
  ASSERT_EQ(sentences.size(), 2u);
  std::string j;
  const aisTargetINFO *t = Decode(sentences, m.mmsi, j);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->IMO, static_cast<U32>(AisJsonLong(j, "imo")));
  EXPECT_STREQ(t->CallSign, AisJson(j, "callsign").c_str());
  EXPECT_STREQ(t->Name, AisJson(j, "shipname").c_str());
  EXPECT_STREQ(t->Destination, AisJson(j, "destination").c_str());
  EXPECT_DOUBLE_EQ(t->Draught, AisJsonLong(j, "draught") * 0.1);
  ExpectShape(j, *t);
  // "MM-DDTHH:MMZ"
  const std::string eta = AisJson(j, "eta");
  // The fixed length is asserted first because substr throws when it starts beyond the end. The
  // digits stand at offsets 0, 3, 6 and 9.
  ASSERT_EQ(eta.size(), 12u) << eta;
  const U32 month = std::stoul(eta.substr(0, 2)), day = std::stoul(eta.substr(3, 2));
  const U32 hour = std::stoul(eta.substr(6, 2)), minute = std::stoul(eta.substr(9, 2));
  // "06-15T14:30Z" becomes Date 150600 and Time 143000. The last two digits of each stay zero.
  EXPECT_EQ(t->Eta.Date, day * 10000 + month * 100);
  EXPECT_EQ(t->Eta.Time, hour * 10000 + minute * 100);
  for (enValFlagIndex f :
       {NAME_FLAG_INDEX, CALLSIGN_FLAG_INDEX, DEST_FLAG_INDEX, IMO_FLAG_INDEX, ETA_FLAG_INDEX, DRAUGHT_FLAG_INDEX})
    EXPECT_TRUE(t->validityFlag[f]) << f;
}

TEST_F(AisOracle, ClassBReportsAgree) {
  AisClassB b18;
  std::string j;
  const aisTargetINFO *t = Decode(AisSentences(AisEncode(b18)), b18.mmsi, j);
  ASSERT_NE(t, nullptr);
  // A fixed number besides the comparison, so that the speed does not rest on the scale passed to
  // ExpectMotion alone.
  EXPECT_DOUBLE_EQ(t->Sog, 40.0);
  ExpectMotion(j, *t, 0.1);
  ExpectHeading(j, *t);

  // This ends the life of the record t pointed to; t is set anew by the next Decode.
  m_pool = AisFreshPool();
  AisClassB b19;
  // Type 19 carries a name, ship type and dimensions besides the motion, so the shape is checked
  // here and not for type 18. The latitude is 5 degrees south, and heading 511 means not
  // available.
  b19.type = 19;
  b19.mmsi = 244660000;
  b19.lat = -3000000;
  b19.heading = 511;
  t = Decode(AisSentences(AisEncode(b19)), b19.mmsi, j);
  ASSERT_NE(t, nullptr);
  ExpectMotion(j, *t, 0.1);
  ExpectHeading(j, *t);
  ExpectShape(j, *t);
  EXPECT_STREQ(t->Name, AisJson(j, "shipname").c_str());
}

TEST_F(AisOracle, StaticDataReportPartsAAndBAgree) {
  AisStaticB a;
  AisStaticB b;
  // Part B keeps the default MMSI of part A, and the pool is not renewed between them. Both parts
  // must therefore meet in one target, the second adding to the first.
  b.part = 1;
  std::string ja, jb;
  const aisTargetINFO *t = Decode(AisSentences(AisEncode(a)), a.mmsi, ja);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->Name, AisJson(ja, "shipname").c_str());
  t = Decode(AisSentences(AisEncode(b)), b.mmsi, jb);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(AisJson(jb, "part"), "B");
  EXPECT_STREQ(t->Name, "LADY ANNE");  // part A's name stays
  EXPECT_STREQ(t->CallSign, AisJson(jb, "callsign").c_str());
  ExpectShape(jb, *t);
}

TEST_F(AisOracle, AircraftReportAgreesInWholeKnots) {
  for (int speed : {120, 1022, 1023}) {
    AisAircraft m;
    m.speed = speed;
    // 4095 means no altitude. It is paired with the missing speed, so one pass covers both codes
    // and the other two cover valid values.
    m.alt = speed == 1023 ? 4095 : 300;
    std::string j;
    const aisTargetINFO *t = Decode(AisSentences(AisEncode(m)), m.mmsi, j);
    ASSERT_NE(t, nullptr);
    ExpectMotion(j, *t, 1.0);
    const long alt = AisJsonLong(j, "alt");
    EXPECT_EQ(t->validityFlag[ALTITUDE_FLAG_INDEX] != 0, alt != 4095);
    if (alt != 4095) {
      EXPECT_EQ(t->Altitude, static_cast<U32>(alt));
    }
    m_pool = AisFreshPool();
  }
}

TEST_F(AisOracle, AidToNavigationIsReadThereAndMakesNoTargetHere) {
  AisBitWriter w;
  // Written field by field: 219 bits in this row and 53 in the next make 272, the length of a type
  // 21 report without a name extension.
  w.Put(6, 21).Put(2, 0).Put(30, 992351234).Put(5, 1).Text(20, "BUOY").Put(1, 0).Put(28, 0).Put(27, 0);
  w.Put(30, 0).Put(4, 1).Put(6, 10).Put(1, 0).Put(8, 0).Put(1, 0).Put(1, 0).Put(1, 0).Put(1, 0);
  const auto sentences = AisSentences(w);
  const auto lines = AisGpsdecode(sentences);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(AisJsonLong(lines[0], "type"), 21);
  // An unread type is passed over without an error code. Only the empty pool shows that it was
  // ignored.
  for (ERRORCODE s : AisFeed(m_pool.pool, sentences)) EXPECT_EQ(s, AIS_OK);
  EXPECT_EQ(m_pool.pool.NumOfTargets, 0u);
}

// A plain TEST, outside the fixture, so it runs without gpsdecode too. The country follows from
// the first three digits of the MMSI: 211, 366 and 477.
TEST(AisCountries, MidsOfGermanyUsaAndHongkong) {
  EXPECT_STREQ(GetRegInfoFromMMSI(211234560), "Germany");
  EXPECT_STREQ(GetRegInfoFromMMSI(366123450), "USA");
  EXPECT_STREQ(GetRegInfoFromMMSI(477553000), "Hongkong");
}
