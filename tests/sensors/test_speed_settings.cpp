// The speed task's settings: the distance and speed units every distance and
// speed on the screen is shown in exist with or without a speed sensor.
#include "db_test_support.h"
#include "database/u_model.h"
#include "fcid.h"
#include "sensors/t_sensors.h"

namespace {

using SpeedSettings = dbtest::StoreTest;

constexpr U32 kDomestic = 290;
constexpr U32 kInternational = 291;
// An int, not a U32, so that -1 can mean "leave the item unset"; the test checks for it before
// casting, and the marker never reaches the store.
constexpr int kNone = -1;

struct Case {
  const char *what;
  U32 model;
  int restoredDistance;  // restored by the settings task before the start, kNone: nothing
  int restoredSpeed;
  // FALSE keeps a restored unit the model offers, and replaces one it does not: a domestic unit
  // holding U_KM goes to U_STAT_MILES. TRUE puts the model's defaults over a valid choice as well.
  BOOLEAN bForce;
  U32 distance;  // 'SUDS' afterwards
  U32 speed;     // 'SUSP' afterwards
};

// Starts from 0xDEAD, so a fetch that leaves the value untouched cannot pass for an expected unit.
U32 u32Held(const char (&id)[5], BOOLEAN *pbValid = nullptr) {
  U32 u = 0xDEAD;
  BOOLEAN bValid = FALSE;
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID(id), &u, &bValid, nullptr)) << id;
  if (pbValid != nullptr) *pbValid = bValid;
  return u;
}

TEST_F(SpeedSettings, UnitsByModelKeepingWhatWasRestored) {
  const Case cases[] = {
      {"fresh international", kInternational, kNone, kNone, FALSE, U_KM, U_KPH},
      {"fresh domestic", kDomestic, kNone, kNone, FALSE, U_STAT_MILES, U_MPH},
      {"restored international", kInternational, U_NAUT_MILES_M, U_KNOTS, FALSE, U_NAUT_MILES_M, U_KNOTS},
      {"restored domestic", kDomestic, U_NAUT_MILES_FT, U_KNOTS, FALSE, U_NAUT_MILES_FT, U_KNOTS},
      {"domestic with units it does not offer", kDomestic, U_KM, U_KPH, FALSE, U_STAT_MILES, U_MPH},
      {"factory defaults replace the user's", kInternational, U_NAUT_MILES_M, U_KNOTS, TRUE, U_KM, U_KPH},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Initialised again for each case, so that units left by the case before do not count as
    // restored ones.
    H_DATABASE_vInit();
    // The model and any restored units have to be in the store before the defaults are set, as the
    // outcome depends on both.
    H_DATABASE_bUpdateValueU32(FCID("SMDL"), c.model, P_NORMAL);
    if (c.restoredDistance != kNone) {
      H_DATABASE_bUpdateValueU32(FCID("SUDS"), static_cast<U32>(c.restoredDistance), P_NORMAL);
    }
    if (c.restoredSpeed != kNone) H_DATABASE_bUpdateValueU32(FCID("SUSP"), static_cast<U32>(c.restoredSpeed), P_NORMAL);
    T_SPEED_vSetDefaultSettings(c.bForce);
    BOOLEAN bValid = FALSE;
    EXPECT_EQ(u32Held("SUDS", &bValid), c.distance);
    EXPECT_TRUE(bValid);
    EXPECT_EQ(u32Held("SUSP", &bValid), c.speed);
    EXPECT_TRUE(bValid);
    EXPECT_EQ(H_DATABASE_CurrentUnits(D_DISTANCE), static_cast<UNIT_TYPE>(c.distance));
    EXPECT_EQ(H_DATABASE_CurrentUnits(D_SPEED), static_cast<UNIT_TYPE>(c.speed));
    // Starts at 7 so that the 0 expected below has to come from the store.
    S32 s32Calibration = 7;
    EXPECT_TRUE(H_DATABASE_bFetchS32(FCID("SCAS"), &s32Calibration, nullptr, nullptr));
    EXPECT_EQ(s32Calibration, 0);
    EXPECT_EQ(u32Held("SFSP"), static_cast<U32>(FALSE));
  }
}

}  // namespace
