// The catalogue: each item's value in the user's unit with its unit text,
// the dial ranges, the readout-slot masks, and the map's order.
#include <string>

#include "Nmea2k/nmea2k_data.h"
#include "database/h_database.h"
#include "n2k_test.h"
#include "nav/u_nav.h"

namespace {

// Checks how CNMEA2kData turns raw item values into displayed numbers and unit texts. Units reach
// it by two routes: vHandleUnitChanged for temperature, speed and depth types, and database
// settings for headings, pressure, fuel rate and time. The fixture puts the table's units back
// before each test, and Value and Unit wrap the two main queries. The last test covers the
// project's own map container and needs no catalogue.
class Catalogue : public N2kTest {
 protected:
  void SetUp() override {
    N2kTest::SetUp();
    cat = CNMEA2kData::pGetInstance();
    cat->vInitiaze();
    // Back to the units of the table.
    for (const DATA_SOURCE_PROPERTY &row : sNema2KDataProperty) {
      // The singleton is not released between tests, so a unit chosen in one, such as Fahrenheit,
      // could otherwise carry over into the next.
      cat->vHandleUnitChanged(row.DataType, row.UnitType);
    }
  }
  static void U32Setting(const char *id, U32 v) {
    H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_TIMEOUT_NEVER);
  }
  float Value(DATA_ID id, float raw) {
    DB_DATA_TYPE v;
    v.fVal = raw;
    float out = -1.0f;
    EXPECT_TRUE(cat->bGetValue(id, v, &out)) << id;
    return out;
  }
  std::string Unit(DATA_ID id) {
    // The starting text lets a test tell a buffer that was never written from one set to an empty
    // string.
    char text[64] = "untouched";
    cat->bGetUnit(id, text);
    return text;
  }
  CNMEA2kData *cat = nullptr;
};

TEST_F(Catalogue, ValuesAndUnitTextsFollowTheChosenUnits) {
  cat->vHandleUnitChanged(D_TEMPERATURE, U_FAHRENHEIT);
  EXPECT_NEAR(Value(DI_SEA_TEMPERATURE, 20.0f), 68.0f, 1e-4);
  EXPECT_EQ(CNMEA2kData::m_CurrentUnit[DI_SEA_TEMPERATURE], U32{U_FAHRENHEIT});
  S32 lo = 0, hi = 0;
  ASSERT_TRUE(cat->bGetMin(DI_SEA_TEMPERATURE, &lo) && cat->bGetMax(DI_SEA_TEMPERATURE, &hi));
  EXPECT_EQ(lo, 30);
  EXPECT_EQ(hi, 110);
  // The literal is split because F is a hexadecimal digit: "\xBAF" would be read as one escape.
  EXPECT_EQ(Unit(DI_SEA_TEMPERATURE), "\xBA" "F");

  const struct {
    U32 unit;
    float out;
    const char *text;
  } speeds[] = {{U_KNOTS, 53.99568f, "kts"}, {U_MPH, 62.15041f, "mph"}, {U_KPH, 100.0f, "kph"}, {U_METRES, 0.0f, "untouched"}};
  for (const auto &s : speeds) {
    cat->vHandleUnitChanged(D_SPEED, s.unit);
    EXPECT_NEAR(Value(DI_SPEED_THROUGH_WATER, 100.0f), s.out, 1e-3) << s.unit;
    EXPECT_EQ(Unit(DI_SPEED_THROUGH_WATER), s.text);
  }
  EXPECT_NEAR(Value(DI_TANK_FUEL0_LEVEL, 0.42f), 42.0f, 1e-4);
  // Levels are fractions shown as percentages and capped: 0.42 gives 42, while 1.5 gives 100 and
  // not 150.
  EXPECT_EQ(Value(DI_TANK_FUEL0_LEVEL, 1.5f), 100.0f);
}

TEST_F(Catalogue, HeadingsFollowTheNorthReference) {
  const struct {
    U32 suhd;
    float imgv, in, out;
  } cases[] = {{U_DEG_MAGNETIC, 15.0f, 10.0f, 355.0f},
               {U_DEG_MAGNETIC, 400.0f, 10.0f, 10.0f},
               {U_DEG_MAGNETIC, 0.0f, 359.95f, 0.0f},
               {U_DEG_TRUE, 15.0f, 10.0f, 10.0f}};
  for (const auto &c : cases) {
    U32Setting("SUHD", c.suhd);
    SetFloat("IMGV", c.imgv);
    EXPECT_NEAR(Value(DI_HEADING_TRUE, c.in), c.out, 1e-3) << c.suhd << " " << c.imgv;
    EXPECT_EQ(Unit(DI_HEADING_TRUE), c.suhd == U_DEG_MAGNETIC ? "\xBA" "M" : "\xBA" "T");
  }
}

TEST_F(Catalogue, PressureAndVolumeFollowTheirSettings) {
  // One setting drives both kinds of pressure, but each has its own unit: under PSI the barometer
  // shows inches of mercury and the oil pressure PSI.
  U32Setting("SUPN", U_PSI);
  EXPECT_NEAR(Value(DI_BAROMETRIC_PRESSURE, 1013.0f), 29.91389f, 1e-3);
  EXPECT_EQ(Unit(DI_BAROMETRIC_PRESSURE), "In.Hg");
  EXPECT_NEAR(Value(DI_ENGINE0_OIL_PRESSURE, 300.0f), 43.5f, 1e-3);
  EXPECT_EQ(Unit(DI_ENGINE0_OIL_PRESSURE), "PSI");
  U32Setting("SUPN", U_KPA);
  EXPECT_EQ(Value(DI_BAROMETRIC_PRESSURE, 1013.0f), 1013.0f);
  EXPECT_EQ(Unit(DI_BAROMETRIC_PRESSURE), "hPa");
  EXPECT_EQ(Unit(DI_ENGINE0_OIL_PRESSURE), "kpa");
  U32Setting("SUFR", U_USGALLONS);
  EXPECT_NEAR(Value(DI_FUEL_RATE_GAL_PER_HR, 100.0f), 26.4f, 1e-3);
  EXPECT_EQ(Unit(DI_FUEL_RATE_GAL_PER_HR), "Gal/hr");
}

TEST_F(Catalogue, DistancesShortenIntoFeetOrMetres) {
  // No page shows a distance item: the handlers are driven on the altitude's record.
  const struct {
    U32 unit;
    float in, out;
    const char *text;
  } cases[] = {{U_STAT_MILES, 0.2f, 656.1667f, "ft"}, {U_STAT_MILES, 2.0f, 1.242f, "mi"}, {U_KM, 0.5f, 500.0f, "m"},
               {U_KM, 2.0f, 2.0f, "km"}, {U_NAUT_MILES_M, 2.0f, 1.078f, "nm"}, {U_FEET, 2.0f, 0.0f, "ft"}};
  for (const auto &c : cases) {
    cat->vHandleUnitChanged(D_DEPTH, c.unit);
    float v = c.in;
    CNMEA2kData::vHandleDistanceFuncV(cat, DI_ALTITUDE, &v);
    EXPECT_NEAR(v, c.out, 1e-3) << c.unit << " " << c.in;
    char text[16] = "";
    // This handler is not given the distance, yet its text must match the short or long unit just
    // picked, so it has to run after vHandleDistanceFuncV.
    CNMEA2kData::vHandleDistanceFuncU(cat, DI_ALTITUDE, text);
    EXPECT_STREQ(text, c.text) << c.unit << " " << c.in;
  }
}

TEST_F(Catalogue, TimeUnitTexts) {
  // Asked before this test stores a time and a format, the text is the neutral "AM/PM".
  EXPECT_EQ(Unit(DI_CURRENT_LOCAL_TIME), "AM/PM");
  DB_DATA_TYPE raw;
  raw.u32Val = 0;
  float v = 0;
  cat->bGetValue(DI_CURRENT_LOCAL_TIME, raw, &v);
  EXPECT_EQ(CNMEA2kData::m_CurrentUnit[DI_CURRENT_LOCAL_TIME], U32{NUMBER_OF_UNIT_TYPES});
  // The time is in seconds, 18:30 being 66600, and is PM both locally and in UTC. The negative
  // SLTZ below is stored as its U32 bit pattern.
  U32Setting("IDTM", 18 * 3600 + 30 * 60);
  U32Setting("SLTZ", static_cast<U32>(-300));
  U32Setting("SDST", FALSE);
  U32Setting("SITF", F_12HOUR);
  EXPECT_EQ(Unit(DI_CURRENT_LOCAL_TIME), "PM");
  EXPECT_EQ(Unit(DI_UTC_TIME), "PM");
  U32Setting("IDTM", 10 * 3600);
  EXPECT_EQ(Unit(DI_CURRENT_LOCAL_TIME), "AM");
  U32Setting("SITF", F_24HOUR);
  EXPECT_EQ(Unit(DI_CURRENT_LOCAL_TIME), "24 hr");
  EXPECT_EQ(Unit(DI_ENGINE_HOURS), "hr:min");
  U32Setting("SIDF", F_DDMMYY);
  EXPECT_EQ(Unit(DI_CURRENT_LOCAL_DATE), "dd.mm.yy");
  char text[16] = "x";
  // An item without a unit returns false and also empties the buffer, so the "x" must be gone.
  EXPECT_FALSE(cat->bGetUnit(DI_POSITION_1, text));
  EXPECT_STREQ(text, "");
}

TEST_F(Catalogue, MasksRangesAndMissingItems) {
  U32 shift = 0;
  EXPECT_TRUE(cat->bGetViewShift(69, &shift));
  EXPECT_EQ(shift, 10u);
  EXPECT_FALSE(cat->bGetViewShift(5, &shift));
  U64 awa = 0, depth = 0;
  ASSERT_TRUE(cat->bGetViewMaskValue(DI_APPARENT_WIND_ANGLE, &awa));
  ASSERT_TRUE(cat->bGetViewMaskValue(DI_DEPTH, &depth));
  // Tests one readout slot as one bit of the 64-bit mask.
  const auto gauge = [](U64 mask, U32 slot) { return ((mask >> slot) & 1) != 0; };  // gauge view shift 0
  for (U32 s : {0u, 1u, 2u, 3u, 8u, 9u}) EXPECT_TRUE(gauge(awa, s)) << s;
  for (U32 s : {4u, 5u, 6u, 7u}) EXPECT_FALSE(gauge(awa, s)) << s;
  for (U32 s : {13u, 14u, 19u, 20u}) EXPECT_TRUE(gauge(awa, s)) << s;  // engine slots 3 and 4
  for (U32 s = 22; s <= 30; ++s) EXPECT_TRUE(gauge(awa, s)) << s;
  EXPECT_TRUE(gauge(depth, 3));
  EXPECT_FALSE(gauge(depth, 8));
  EXPECT_FALSE(gauge(depth, 9));
  S32 lo = -1, hi = -1;
  EXPECT_TRUE(bGetRange(DI_TRUE_WIND_SPEED, U_KNOTS, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 60);
  EXPECT_FALSE(bGetRange(DI_DEPTH, U_FEET, &lo, &hi));
  // A failed lookup leaves the outputs alone: 60 is still the wind speed's upper limit from the
  // call above.
  EXPECT_EQ(hi, 60);
  DB_DATA_TYPE v;
  // A raw value with all bits set counts as no value, even for an item the catalogue has.
  v.u32Val = 0xFFFFFFFFu;
  EXPECT_FALSE(cat->bGetValue(DI_SEA_TEMPERATURE, &v));
  v.fVal = 1.0f;
  // Here the value is good, but the catalogue has no such item.
  EXPECT_FALSE(cat->bGetValue(DI_CROSS_TRACK_ERROR, &v));
  char name[32];
  EXPECT_TRUE(cat->bGetName(DI_DEPTH, name));
  EXPECT_STREQ(name, "NMEA2K Depth");
}

TEST(CMap, IteratesInInsertionOrder) {
  map<unsigned int, int *> m;
  int a = 1, b = 2, c = 3;
  m[200] = &a;
  m[5] = &b;
  m[100] = &c;
  EXPECT_EQ(m[7], nullptr);  // added, null
  std::vector<unsigned int> keys;
  // next() takes no argument, so the map itself holds the position; nested loops over one map
  // would disturb each other.
  for (auto *n = m.begin(); n != m.end(); n = m.next()) keys.push_back(n->first);
  EXPECT_EQ(keys, (std::vector<unsigned int>{200, 5, 100, 7}));
  // Removes a middle and the last entry. The rest must stay linked so that 9 can still be
  // appended, giving 200, 100, 9.
  m.erase(5);
  m.erase(7);
  keys.clear();
  for (auto *n = m.begin(); n != m.end(); n = m.next()) keys.push_back(n->first);
  EXPECT_EQ(keys, (std::vector<unsigned int>{200, 100}));
  m[9] = &a;
  EXPECT_EQ(m.size(), 3u);
  EXPECT_EQ(m.find(400), nullptr);
  m.clear();
  EXPECT_TRUE(m.empty());
}

}  // namespace
