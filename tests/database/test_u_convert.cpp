// Unit conversion over the factor table.
#include <gtest/gtest.h>

#include <cmath>

#include "database/u_convert.h"

namespace {

// Checks conversion between the user's units and the internal unit of each data type, such as m/s
// for speed, metres for depth and hPa for pressure. dConvertToInternal and dConvertFromInternal
// are the two directions and dGenericConvert goes from unit to unit without a data type. The
// fixture initialises the conversion utility before each test, ahead of any conversion.
class DatabaseConvert : public ::testing::Test {
 protected:
  void SetUp() override { U_CONVERT_vInitialiseConversionUtility(); }
};

}  // namespace

TEST_F(DatabaseConvert, KnownValues) {
  const struct {
    const char *what;
    double got, want, tolerance;
  } cases[] = {
      {"10 kn to m/s", dConvertToInternal(10, D_SPEED, U_KNOTS), 5.144456, 1e-6},
      {"100 F to C", dConvertToInternal(100, D_TEMPERATURE, U_FAHRENHEIT), 37.77778, 1e-5},
      {"0 C to F", dConvertFromInternal(0, D_TEMPERATURE, U_FAHRENHEIT), 32.0, 1e-4},
      {"1 m to fathoms", dConvertFromInternal(1, D_DEPTH, U_FATHOMS), 1 / 1.8288037, 1e-6},
      {"1 m to fathoms, printed", dConvertFromInternal(1, D_DEPTH, U_FATHOMS), 0.5468, 1e-4},
      {"1 nm to m", dConvertToInternal(1, D_DISTANCE, U_NAUT_MILES), 1852, 1e-9},
      {"1013 hPa to in Hg", dConvertFromInternal(1013, D_PRESSURE, U_INCHESHG), 29.9139, 1e-3},
      {"1 US gal to m3", dConvertToInternal(1, D_VOLUME, U_USGALLONS), 0.0037854118, 1e-9},
      {"1 UK gal to litres", dGenericConvert(1, U_UKGALLONS, U_LITRES), 4.546092, 1e-5},
      {"30 psi to kpa", dGenericConvert(30, U_PSI, U_KPA), 206.84271, 1e-3},
      {"feet to fathoms", dGenericConvert(6, U_FEET, U_FATHOMS), 1.0, 1e-5},
      {"same unit", dConvertFromInternal(12.5, D_SPEED, U_MPS), 12.5, 0},
  };
  for (const auto &c : cases) {
    // The tolerance of 0 in the last row demands the identical number, so converting to the same
    // unit may not add even a rounding error.
    EXPECT_NEAR(c.got, c.want, c.tolerance) << c.what;
  }
}

TEST_F(DatabaseConvert, TemperatureOffsetScalesWithoutTheZeroPoint) {
  // +1 F is +0.56 C, and back.
  EXPECT_NEAR(dConvertToInternal(1, D_TEMPERATURE_OFFSET, U_FAHRENHEIT), 0.5555556, 1e-6);
  // An offset is only scaled: 1 F gives 1 * 5 / 9 = 0.5556 C. An absolute temperature also moves
  // the zero point: (1 - 32) * 5 / 9 = -17.2222.
  EXPECT_NEAR(dConvertFromInternal(0.5555556, D_TEMPERATURE_OFFSET, U_FAHRENHEIT), 1.0, 1e-6);
  EXPECT_NEAR(dConvertFromInternal(-2, D_TEMPERATURE_OFFSET, U_CELSIUS), -2.0, 1e-9);
  // An absolute temperature keeps its zero point.
  EXPECT_NEAR(dConvertToInternal(1, D_TEMPERATURE, U_FAHRENHEIT), -17.2222, 1e-4);
}

TEST_F(DatabaseConvert, UnitWithoutFactorsLeavesTheValueUnchanged) {
  for (UNIT_TYPE unit : {U_LATLON, U_INCH, U_SECONDS, U_MINUTES, U_PPMO2, U_MOLPERM3, U_DEG_MAGNETIC}) {
    // One unit without factors is enough to leave the value alone, on either side of the
    // conversion. Exact comparison works because 7.5 has an exact binary form.
    EXPECT_EQ(dGenericConvert(7.5, unit, unit), 7.5) << unit;
    EXPECT_EQ(dGenericConvert(7.5, U_METRES, unit), 7.5) << unit;
    EXPECT_EQ(dGenericConvert(7.5, unit, U_METRES), 7.5) << unit;
    EXPECT_EQ(dConvertFromInternal(7.5, D_DISTANCE, unit), 7.5) << unit;
    // A missing factor used as a divisor would give infinity or NaN, which this check catches.
    EXPECT_TRUE(std::isfinite(dConvertToInternal(7.5, D_SPEED, unit))) << unit;
  }
}

TEST_F(DatabaseConvert, ValuesOutsideTheEnumerationsLeaveTheValueUnchanged) {
  // 37 and 34 are the first values past the units and the data types; they must be caught before
  // they index a table.
  EXPECT_EQ(dGenericConvert(3, static_cast<UNIT_TYPE>(37), U_METRES), 3);
  EXPECT_EQ(dConvertFromInternal(3, D_DEPTH, static_cast<UNIT_TYPE>(1000)), 3);
  EXPECT_EQ(dConvertToInternal(3, static_cast<DATA_TYPE>(34), U_FEET), 3);
}

TEST_F(DatabaseConvert, EveryUnitRoundTrips) {
  const DATA_TYPE types[] = {D_SPEED, D_DISTANCE, D_DEPTH, D_TEMPERATURE, D_PRESSURE, D_VOLUME};
  for (DATA_TYPE type : types) {
    for (U32 u32Unit = 0; u32Unit < NUMBER_OF_UNIT_TYPES; ++u32Unit) {
      const UNIT_TYPE unit = static_cast<UNIT_TYPE>(u32Unit);
      // The inner call leaves the internal unit and the outer one returns to it: 42 C becomes
      // 107.6 F and then 42 again. Units that do not suit the type are included, so those too must
      // be treated alike in both directions.
      const double dBack = dConvertToInternal(dConvertFromInternal(42.0, type, unit), type, unit);
      EXPECT_NEAR(dBack, 42.0, 1e-9) << "type " << type << " unit " << unit;
    }
  }
}
