// The value store read by data id: ages, "None", and the user offsets as
// the settings load them and as values are stored.
#include "database/h_database.h"
#include "n2k_test.h"

namespace {

constexpr char kDepth[] = "Depth\nRXN,DST1,Instance 0\n0000000001";
constexpr char kTemp[] = "Temp\nRXN,TMP,Instance 0\n0000000004";

using Store = N2kTest;

// The value is fed once and only the test clock moves. The age limit is inclusive: at 10000 ms the
// value still reads, at 10001 it reads NMEA2K_INVALID_VALUE. The found flag stays true either way,
// so a stale value can be told from a kind that has no source.
TEST_F(Store, AValueOverTenSecondsOldReadsInvalidButFound) {
  Feed(DI_DEPTH, kDepth, 3.0f);
  const struct {
    U32 age;
    bool valid;
  } cases[] = {{0, true}, {10000, true}, {10001, false}, {10500, false}};
  const U32 t0 = s_now;
  for (const auto &c : cases) {
    s_now = t0 + c.age;
    BOOLEAN found = FALSE;
    const U32 v = Read(DI_DEPTH, &found);
    EXPECT_TRUE(found) << c.age;
    EXPECT_EQ(v != NMEA2K_INVALID_VALUE, c.valid) << c.age;
  }
  // No source for the kind at all, and data id 0.
  BOOLEAN found = TRUE;
  // found starts TRUE here, so the FALSE below must have been written by the call.
  EXPECT_EQ(Read(DI_SEA_TEMPERATURE, &found), NMEA2K_INVALID_VALUE);
  EXPECT_FALSE(found);
  DB_DATA_TYPE v;
  // The 5 is a marker: a refused read has to leave the caller's value untouched.
  v.u32Val = 5;
  EXPECT_FALSE(DataMgr_bGetData(DI_NULL, &v, nullptr));
  EXPECT_EQ(v.u32Val, 5u);
}

TEST_F(Store, DepthOffsetAddsToTheFirstDepthItemsOnly) {
  SetFloat("SOD1", 0.5f);
  // Init copies the stored settings into the offset array, so the setting must be written before
  // it.
  ASSERT_TRUE(CDataSource::Init());
  const float *off = GUI_pGetDataOffsetArray();
  for (DATA_ID id : {DI_DEPTH, DI_DEPTH1_MIN, DI_DEPTH1_MAX, DI_DEPTH_BELOW_TRANSDUCER}) EXPECT_EQ(off[id], 0.5f) << id;
  EXPECT_EQ(off[DI_DEPTH2], 0.0f);
  Feed(DI_DEPTH, kDepth, 3.0f);
  // 3.0, 0.5 and their sum are exact in binary, which allows an exact float comparison.
  EXPECT_EQ(Float(Read(DI_DEPTH)), 3.5f);
  Feed(DI_DEPTH_BELOW_TRANSDUCER, kDepth, 2.0f);
  EXPECT_EQ(Float(Read(DI_DEPTH_BELOW_TRANSDUCER)), 2.5f);
}

TEST_F(Store, WaterTemperatureOffsetIsTheLastNonZeroSetting) {
  const struct {
    float sot0, sotp, expected;
  } cases[] = {{2.0f, 0.0f, 2.0f}, {2.0f, -1.5f, -1.5f}, {0.0f, 0.0f, 0.0f}};
  for (const auto &c : cases) {
    SetFloat("SOT0", c.sot0);
    SetFloat("SOTP", c.sotp);
    CDataSource::Init();
    EXPECT_EQ(GUI_pGetDataOffsetArray()[DI_SEA_TEMPERATURE], c.expected) << c.sot0 << " " << c.sotp;
  }
  // The last case left the offset at 0, so 20.0 comes back unchanged; reordering the cases would
  // change this result.
  Feed(DI_SEA_TEMPERATURE, kTemp, 20.0f);
  EXPECT_EQ(Float(Read(DI_SEA_TEMPERATURE)), 20.0f);
}

TEST_F(Store, InitDeclaresMissingSettingsAndChangesFollow) {
  CDataSource::Init();
  // Starts at 1.0 so that the 0.0 checked below can only come from the store.
  float v = 1.0f;
  BOOLEAN valid = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("SOHD"), &v, &valid, nullptr));
  EXPECT_EQ(v, 0.0f);
  EXPECT_TRUE(CDataSource::ApplyOffsetSetting(FCID("SOSW"), 1.5f));
  for (DATA_ID id : {DI_SPEED_THROUGH_WATER, DI_SPEED_THROUGH_WATER_AVERAGE, DI_SPEED_THROUGH_WATER_MAX})
    EXPECT_EQ(GUI_pGetDataOffsetArray()[id], 1.5f);
  // Pitch and roll follow only at the next start.
  EXPECT_FALSE(CDataSource::ApplyOffsetSetting(FCID("SOPR"), 3.0f));
  EXPECT_EQ(GUI_pGetDataOffsetArray()[DI_PITCH], 0.0f);
  // A non-zero setting first, so that the return to 0 is visible.
  SetFloat("SOSW", 2.0f);
  GUI_vSetDataOffsetDefaultVal();
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("SOSW"), &v, &valid, nullptr));
  EXPECT_EQ(v, 0.0f);
}

TEST_F(Store, OffsetItemsAreExactlyTheTwentyThree) {
  U32 n = 0;
  for (U32 id = 0; id < NMEA2K_DATA_ID_COUNT; ++id) n += GUI_bDataAdjustOffset(static_cast<DATA_ID>(id)) ? 1 : 0;
  EXPECT_EQ(n, 23u);
  EXPECT_TRUE(GUI_bDataAdjustOffset(DI_MAXIMUM_TRUE_WIND_SPEED));
  EXPECT_FALSE(GUI_bDataAdjustOffset(DI_ENGINE0_RPM));
}

TEST_F(Store, RecordsKeepTheirFirstTypeAndGoOnReset) {
  DB_DATA_TYPE v;
  v.u32Val = 7;
  ASSERT_TRUE(DataMgr_bSaveData(0x10100, D_UNSIGNED32, &v));
  v.u32Val = 8;
  // Saving again under another type replaces the value, 7 by 8, but the record stays D_UNSIGNED32.
  ASSERT_TRUE(DataMgr_bSaveData(0x10100, D_FLOAT, &v));
  DATA_TYPE type = D_UNKNOWN;
  ASSERT_TRUE(DataMgr_bFetchData(0x10100, &type, &v, nullptr));
  EXPECT_EQ(type, D_UNSIGNED32);
  EXPECT_EQ(v.u32Val, 8u);
  DataMgr_vRemoveAllData();
  EXPECT_FALSE(DataMgr_bFetchData(0x10100, &type, &v, nullptr));
}

}  // namespace
