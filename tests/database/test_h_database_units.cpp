// Data type formats, unit texts, the user's units and the current language.
#include <cstring>

#include "db_test_support.h"
#include "database/h_database_text.h"

using dbtest::g_tNow;
using DatabaseUnits = dbtest::StoreTest;

// Checks how data types map to value formats, how a unit and a language select a text, and how the
// user's unit and language settings are read from the store. The format and text tests ask their
// lookup functions directly and use plain TEST. The DatabaseUnits tests first write four-character
// items such as 'SUSP' or 'SLNG' and then compare what the readers make of them. g_tNow is the
// clock that ages stored values, so a test that depends on age writes, advances the clock and
// reads, in that order.
TEST(DatabaseDataType, FormatsOfEveryDataType) {
  const struct {
    DATA_TYPE type;
    DATA_FORMAT format;
  } cases[] = {
      {D_UNKNOWN, DF_UNSIGNED32},
      {D_UNITS, DF_ENUMERATED},
      {D_POINTER, DF_VOID_POINTER},
      {D_TEMPERATURE, DF_FLOAT},
      {D_SPEED, DF_FLOAT},
      {D_DISTANCE, DF_FLOAT},
      {D_HEADING, DF_FLOAT},
      {D_DEPTH, DF_FLOAT},
      {D_DATETIME, DF_UNSIGNED32},
      {D_TIME, DF_UNSIGNED32},
      {D_LONG_TIME, DF_UNSIGNED32},
      {D_PRESSURE, DF_FLOAT},
      {D_VOLUME, DF_FLOAT},
      {D_PH, DF_FLOAT},
      {D_CONCENTRATION, DF_FLOAT},
      {D_VOLTAGE, DF_FLOAT},
      {D_CURRENT, DF_FLOAT},
      {D_MAILBOX, DF_UNSIGNED32},
      {D_POSITION, DF_ERROR},
      {D_POSITION_LAT, DF_FLOAT},
      {D_POSITION_LON, DF_FLOAT},
      {D_POSITION_LAT_MM, DF_SIGNED32},
      {D_POSITION_LON_MM, DF_SIGNED32},
      {D_FCID, DF_UNSIGNED32},
      {D_PERCENT, DF_SIGNED32},
      {D_SAT_DATA, DF_UNSIGNED32},
      {D_WAYPOINT, DF_ERROR},
      {D_ALTITUDE, DF_FLOAT},
      {D_FLOAT, DF_FLOAT},
      {D_SIGNED32, DF_SIGNED32},
      {D_UNSIGNED32, DF_UNSIGNED32},
      {D_FIXED_POINT, DF_ERROR},
      {D_ELEVATION_ANGLE, DF_SIGNED32},
      {D_TEMPERATURE_OFFSET, DF_FLOAT},
  };
  // A data type added to the enumeration without a row here stops the build. The table has 34
  // rows, so 34 is the first value past the enumeration, which the next test uses.
  static_assert(sizeof(cases) / sizeof(cases[0]) == NUMBER_OF_DATA_TYPES);
  for (const auto &c : cases) {
    EXPECT_EQ(H_DATABASE_DataType(c.type), c.format) << "data type " << c.type;
  }
}

TEST(DatabaseDataType, ValueFromOutsideTheTypesIsNoFormatAndNoReset) {
  // Such a value may come from a settings file: the unit keeps running.
  EXPECT_EQ(H_DATABASE_DataType(static_cast<DATA_TYPE>(34)), DF_ERROR);
  // All bits set would be -1 in a signed comparison and would pass a check for "less than 34", so
  // this value needs the range check to hold at both ends.
  EXPECT_EQ(H_DATABASE_DataType(static_cast<DATA_TYPE>(0xFFFFFFFF)), DF_ERROR);
}

TEST(DatabaseUnitText, EnglishTextsOfEveryUnit) {
  // The position in this list is the numeric value of the unit, so the entries must stay in
  // enumeration order: "kts" is unit 5 and "kpa" unit 36. The texts after the byte 0xBA are
  // separate literals because a hex escape takes in every hex digit that follows; "\xBAC" would be
  // read as one oversized character, not as 0xBA and 'C'.
  const char *const expected[NUMBER_OF_UNIT_TYPES] = {"",
                                                      "",
                                                      "sm",
                                                      "",
                                                      "km",
                                                      "kts",
                                                      "mph",
                                                      "kph",
                                                      "",
                                                      "",
                                                      "m",
                                                      "ft",
                                                      "fthm",
                                                      "seconds",
                                                      "",
                                                      "In.Hg",
                                                      "mmHg",
                                                      "mb",
                                                      "hPa",
                                                      "U.S. Gallons",
                                                      "UK Gallons",
                                                      "Liters",
                                                      "",
                                                      "",
                                                      "",
                                                      "V",
                                                      "",
                                                      "",
                                                      "\xBA"
                                                      "C",
                                                      "\xBA"
                                                      "F",
                                                      "\xBA"
                                                      "t",
                                                      "\xBA"
                                                      "m",
                                                      "nm",
                                                      "nm",
                                                      "\xBA",
                                                      "PSI",
                                                      "kpa"};
  for (U32 u32Unit = 0; u32Unit < NUMBER_OF_UNIT_TYPES; ++u32Unit) {
    EXPECT_STREQ(H_DATABASE_pcUnitsString(static_cast<UNIT_TYPE>(u32Unit), 0), expected[u32Unit]) << "unit " << u32Unit;
  }
}

TEST(DatabaseUnitText, OtherLanguages) {
  EXPECT_STREQ(H_DATABASE_pcUnitsString(U_KNOTS, 1), "knob");
  // The texts hold one byte for each character: 0xDF is the sharp s in Latin-1, not a UTF-8
  // sequence. Re-encoding the tables would break this comparison.
  EXPECT_STREQ(H_DATABASE_pcUnitsString(U_FEET, 5), "Fu\xDF");
  EXPECT_STREQ(H_DATABASE_pcUnitsString(U_FATHOMS, 12), "brazas");
  EXPECT_STREQ(H_DATABASE_pcUnitsString(U_NAUT_MILES, 5), "");
  // A language without a word of its own shows the English one.
  EXPECT_STREQ(H_DATABASE_pcUnitsString(U_KNOTS, 21), "kts");
  // A language beyond the list is answered in English rather than read past the table.
  EXPECT_STREQ(H_DATABASE_pcUnitsString(U_KNOTS, 22), "kts");
}

// Covers a unit of the enumeration that has no text and two values outside it. In each case the
// caller gets an empty string, not a null pointer, so it can print the result unchecked.
TEST(DatabaseUnitText, UnitWithoutTextShowsEmptyTextAndNoReset) {
  EXPECT_STREQ(H_DATABASE_pcUnitsString(U_MINUTES, 0), "");
  EXPECT_STREQ(H_DATABASE_pcUnitsString(static_cast<UNIT_TYPE>(37), 3), "");
  // With the top bit set the value is negative if taken as signed and far past the table if taken
  // as unsigned, so neither reading may reach the lookup.
  EXPECT_STREQ(H_DATABASE_pcUnitsString(static_cast<UNIT_TYPE>(0x80000000u), 0), "");
}

// The comparison is of addresses, not of contents: two units whose words happen to be equal must
// still have separate tables, so that a change to one cannot alter the other.
TEST(DatabaseUnitText, EveryTableIsItsOwnObject) {
  const char *const *tables[] = {UNIT_TEXT::NoText,
                                 UNIT_TEXT::sm,
                                 UNIT_TEXT::km,
                                 UNIT_TEXT::kts_LC,
                                 UNIT_TEXT::mph_LC,
                                 UNIT_TEXT::kph_LC,
                                 UNIT_TEXT::m,
                                 UNIT_TEXT::ft,
                                 UNIT_TEXT::fthm,
                                 UNIT_TEXT::seconds,
                                 UNIT_TEXT::InHg,
                                 UNIT_TEXT::mmHg,
                                 UNIT_TEXT::mb,
                                 UNIT_TEXT::hPa,
                                 UNIT_TEXT::Volume_Gallons,
                                 UNIT_TEXT::Volume_UK_Gallons,
                                 UNIT_TEXT::Volume_Liters,
                                 UNIT_TEXT::V,
                                 UNIT_TEXT::Degrees_C,
                                 UNIT_TEXT::Degrees_F,
                                 UNIT_TEXT::Degrees_T,
                                 UNIT_TEXT::Degrees_M,
                                 UNIT_TEXT::nm,
                                 UNIT_TEXT::Degrees,
                                 UNIT_TEXT::PSI,
                                 UNIT_TEXT::Mid_kpa};
  for (size_t i = 0; i < std::size(tables); ++i) {
    // Starting at i + 1 compares each pair once and never a table with itself; the 26 tables give
    // 325 pairs.
    for (size_t j = i + 1; j < std::size(tables); ++j) {
      EXPECT_NE(tables[i], tables[j]) << i << " and " << j;
    }
    for (U32 u32Lang = 0; u32Lang < NUMBER_OF_LANGUAGES; ++u32Lang) {
      // A language without a text needs an empty string in its slot, because a null entry would be
      // handed on to code that expects a string.
      EXPECT_NE(tables[i][u32Lang], nullptr) << i << " language " << u32Lang;
    }
  }
}

TEST_F(DatabaseUnits, CurrentUnitsComeFromTheirSettings) {
  // Temperature and temperature offset share 'SUTE', so one setting serves both. Depth is the odd
  // one out, with an item that starts with 'Y' where the others start with 'S'.
  const struct {
    DATA_TYPE type;
    const char *setting;
  } cases[] = {{D_TEMPERATURE, "SUTE"}, {D_TEMPERATURE_OFFSET, "SUTE"},
               {D_SPEED, "SUSP"},       {D_DISTANCE, "SUDS"},
               {D_HEADING, "SUHD"},     {D_DEPTH, "YUDP"},
               {D_PRESSURE, "SUPR"},    {D_ALTITUDE, "SUAT"}};
  for (const auto &c : cases) {
    EXPECT_EQ(H_DATABASE_CurrentUnits(c.type), U_NONE) << c.setting << " holds no value";
  }
  U32 u32Unit = U_MPS;
  for (const auto &c : cases) {
    // The increment comes before the write, so the first row stores U_MPS + 1. 'SUTE' is in two
    // rows and is written twice, ending with U_MPS + 2. The final 5 is the validity, which the
    // clock step after this loop leaves far behind.
    H_DATABASE_bUpdateEverythingU32(FCID(c.setting[0], c.setting[1], c.setting[2], c.setting[3]), ++u32Unit, P_NORMAL,
                                    D_UNITS, nullptr, 5);
  }
  g_tNow += 100;  // validity is not considered
  u32Unit = U_MPS;
  for (const auto &c : cases) {
    const FOURCHARID id = FCID(c.setting[0], c.setting[1], c.setting[2], c.setting[3]);
    U32 u32Held = 0;
    // The expected unit is taken from the store and not counted again, because the second write to
    // 'SUTE' replaced the value of the first row. The fetch has to succeed although the item is
    // past its validity; otherwise there would be nothing to compare.
    ASSERT_TRUE(H_DATABASE_bFetchU32(id, &u32Held, nullptr, nullptr));
    EXPECT_EQ(H_DATABASE_CurrentUnits(c.type), static_cast<UNIT_TYPE>(u32Held)) << c.setting;
  }
  // Neither of these types has a unit setting behind it, so the answer is U_NONE whatever the
  // store holds.
  EXPECT_EQ(H_DATABASE_CurrentUnits(D_VOLUME), U_NONE);
  EXPECT_EQ(H_DATABASE_CurrentUnits(D_UNKNOWN), U_NONE);
  // An 'S' item named like the depth unit is not read.
  H_DATABASE_bUpdateValueU32(FCID("SUDP"), U_FATHOMS, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("YUDP"), U_FEET, P_NORMAL);
  // The two items hold different units on purpose: reading 'SUDP' by mistake would give U_FATHOMS
  // here.
  EXPECT_EQ(H_DATABASE_CurrentUnits(D_DEPTH), U_FEET);
}

TEST_F(DatabaseUnits, DamagedUnitSettingReadsAsNoUnit) {
  // The store accepts any 32-bit number, so the range check has to be made on reading. Without it
  // 4000 would be passed on as a UNIT_TYPE and could index far past the unit tables.
  H_DATABASE_bUpdateValueU32(FCID("SUSP"), 4000, P_NORMAL);
  EXPECT_EQ(H_DATABASE_CurrentUnits(D_SPEED), U_NONE);
}

TEST_F(DatabaseUnits, CurrentLanguageIsAValidSettingWithinTheLanguages) {
  EXPECT_EQ(nCurrentLanguage(), 0) << "no setting";
  // 21 is the highest language accepted, and the item is given a validity of 10 that the later
  // steps rely on.
  H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), 21, P_NORMAL, D_UNKNOWN, nullptr, 10);
  EXPECT_EQ(nCurrentLanguage(), 21);
  H_DATABASE_bUpdateValueU32(FCID("SLNG"), 22, P_NORMAL);
  EXPECT_EQ(nCurrentLanguage(), 0) << "beyond the languages";
  H_DATABASE_bUpdateValueU32(FCID("SLNG"), 5, P_NORMAL);
  // The plain update before this gives no validity of its own, so the 10 set with the first write
  // still applies. The clock has not moved since then, and an age of exactly 10 already counts as
  // expired. Language 5 is within range, so expiry alone explains the fallback to 0. The unit
  // settings differ here: they are read regardless of age.
  g_tNow += 10;
  EXPECT_EQ(nCurrentLanguage(), 0) << "expired";
}

TEST_F(DatabaseUnits, CheckForValidUnitsOnDomesticModelOnly) {
  const UNIT_TYPE valid[] = {U_FEET, U_FATHOMS};
  struct Case {
    U32 model;     // 0: no 'SMDL'
    int setting;   // -1: no value
    U32 expected;  // the setting afterwards, 0 when still without value
  } cases[] = {
      {290, U_METRES, U_FEET},   {290, U_FATHOMS, U_FATHOMS}, {290, -1, U_FEET},
      {291, U_METRES, U_METRES}, {0, U_METRES, U_METRES},     {291, -1, 0},
  };
  for (const Case &c : cases) {
    // Starting each case from a fresh store keeps the model and the depth unit of the previous row
    // from leaking into rows that leave them out.
    H_DATABASE_vInit();
    if (c.model != 0) H_DATABASE_bUpdateValueU32(FCID("SMDL"), c.model, P_NORMAL);
    if (c.setting >= 0) H_DATABASE_bUpdateValueU32(FCID("YUDP"), static_cast<U32>(c.setting), P_DEFAULT_SETTING);
    // On model 290 a unit outside the list is replaced by the fallback: metres become feet,
    // fathoms stay, and a missing setting is created as feet. On 291, or with no model stored,
    // nothing is touched: metres stay and a missing setting stays missing. The 2 is the length of
    // the list and has to follow any change to it.
    H_DATABASE_vCheckForValidUnits(FCID("YUDP"), valid, 2, U_FEET);
    U32 u32Held = 0;
    const BOOLEAN bHeld = H_DATABASE_bFetchU32(FCID("YUDP"), &u32Held, nullptr, nullptr);
    EXPECT_EQ(bHeld ? u32Held : 0u, c.expected) << "model " << c.model << " setting " << c.setting;
  }
}
