// Range tables, model limits and defaults, and the messages between radar units.
#include <gtest/gtest.h>

#include <cstring>

#include "network/datatype.h"
#include "radar/u_radar.h"
#include "runtime/h_memory.h"

// Checks the radar's shared tables and its setting-change message against fixed values. The first
// tests walk the range table in both directions and look up range limits, gain and STC defaults by
// model number. The later ones take the message through two paths, the plain serialize functions
// and the DT_RADAR_SETTING_CHANGE descriptor, and expect the same fields back. Each path hands out
// memory that the caller must release in that path's own way.
TEST(RadarRanges, IndexAndRangeAgreeBothWays) {
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) {
    EXPECT_EQ(U_RADAR_SERVER_u32ConvertRangeToIdx(U_RADAR_fConvertIdxToRange(i)), i);
    // The metres the scanner gets are the miles times 1,852, rounded down.
    EXPECT_EQ(s_aOpRangeValues[i], static_cast<U32>(static_cast<double>(s_RadarRangeInNMTable[i]) * 1852.0));
  }
  // The lookup wants an exact table value: 5.0 lies between two ranges and 0.1249 just under the
  // first, yet neither goes to a neighbour. They give 17, one past the last index 16, so a caller
  // must check the result before indexing with it.
  struct {
    float nm;
    U32 idx;
  } const cases[] = {{0.125f, 0}, {48.0f, 16}, {36.0f, 15}, {5.0f, 17}, {0.0f, 17}, {0.1249f, 17}};
  for (const auto &c : cases) EXPECT_EQ(U_RADAR_SERVER_u32ConvertRangeToIdx(c.nm), c.idx) << c.nm;
  EXPECT_EQ(s_aOpRangeValues[0], 231u);
  EXPECT_EQ(s_aOpRangeValues[16], 88896u);
  EXPECT_EQ(U_RADAR_fConvertIdxToRange(99), 48.0f);  // out of the table: the largest, never beyond it
}

TEST(RadarRanges, ModelLimitsAndDefaultTables) {
  // Model 14 stops one range short of model 10, while 6, 0 and 9 share the limit 13 and gain 128.
  struct {
    U32 model, maxIdx, gain0;
  } const cases[] = {{10, 16, 200}, {14, 15, 128}, {6, 13, 128}, {0, 13, 128}, {9, 13, 128}};
  for (const auto &c : cases) {
    EXPECT_EQ(U_RADAR_u32MaxOperationalRange(c.model), c.maxIdx) << c.model;
    EXPECT_EQ(U_RADAR_pGainDefaults(c.model)->Data[0], c.gain0) << c.model;
    EXPECT_EQ(U_RADAR_pSTCDefaults(c.model)->Data[0], 170u) << c.model;
  }
  const U32 stc[] = {170, 170, 160, 155, 155, 170, 170, 170, 175, 175, 175, 175, 175, 175, 175, 175, 175};
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) {
    EXPECT_EQ(s_STCTableDefaults_MDS9.Data[i], stc[i]);
    EXPECT_EQ(s_STCTableDefaults_MDS10.Data[i], stc[i]);
    EXPECT_EQ(s_GainTableDefaults_MDS9.Data[i], 128u);
    EXPECT_EQ(s_GainTableDefaults_MDS10.Data[i], 200u);
  }
}

TEST(RadarItems, PerRangeItemIds) {
  EXPECT_EQ(U_RADAR_fcidGainItem(0), FCID("SG00"));
  EXPECT_EQ(U_RADAR_fcidGainItem(16), FCID("SG16"));
  EXPECT_EQ(U_RADAR_fcidSTCItem(7), FCID("SS07"));
  EXPECT_EQ(GMSG_ID_RADAR_SETTING_CHANGE, 0xF0042u);
  EXPECT_EQ(GMSG_ID_RADAR_REQUEST_DATA, 0xF0043u);
}

TEST(RadarMessages, SettingChangeCarriesTheFloatBits) {
  RADAR_SETTING_CHANGE m{CMD_ID_RADAR_SETTING_CHANGE, FCID("CRRG"), U_RADAR_u32FloatBits(36.0f), TRUE};
  EXPECT_EQ(m.dbValue, 0x42100000u);  // IEEE 754 single 36.0
  void *wire = nullptr;
  U32 len = 0;
  U_RADAR_vSerializeSettingMessage(&m, &wire, &len);
  ASSERT_EQ(len, 16u);
  const U8 *p = static_cast<const U8 *>(wire);
  // Four 32-bit fields, low byte first: 133 is the command, the id's letters lie in reading order,
  // and 0x42100000 becomes 00 00 10 42.
  const U8 expect[16] = {133, 0, 0, 0, 'C', 'R', 'R', 'G', 0x00, 0x00, 0x10, 0x42, 1, 0, 0, 0};
  EXPECT_EQ(std::memcmp(p, expect, 16), 0);
  RADAR_SETTING_CHANGE back{};
  U_RADAR_vDeSerializeSettingMessage(&back, wire);
  EXPECT_EQ(back.Cmd, CMD_ID_RADAR_SETTING_CHANGE);
  EXPECT_EQ(back.FourCharId, FCID("CRRG"));
  EXPECT_EQ(U_RADAR_fFromBits(back.dbValue), 36.0f);
  EXPECT_EQ(back.bValid, TRUE);
  H_MEMORY_vFree(wire);
}

TEST(RadarMessages, DescriptorsRoundTrip) {
  RADAR_SETTING_CHANGE m{CMD_ID_RADAR_SETTING_CHANGE, FCID("SRMC"), 10, TRUE};
  U8 buf[64] = {};
  void *out = buf;
  int remaining = sizeof buf, size = 0;
  const int n = DT_RADAR_SETTING_CHANGE.pfSerialize(&m, &out, &remaining, &size, &DT_RADAR_SETTING_CHANGE);
  ASSERT_GT(n, 0);
  EXPECT_EQ(n, DT_RADAR_SETTING_CHANGE.pfLength(&m, &DT_RADAR_SETTING_CHANGE));
  // The descriptor supplies the struct through this null pointer, so it is released with
  // pfDeallocate and not with H_MEMORY_vFree.
  void *pStruct = nullptr;
  remaining = n;
  ASSERT_GE(DT_RADAR_SETTING_CHANGE.pfDeserialize(&pStruct, buf, &remaining, &size, &DT_RADAR_SETTING_CHANGE), 0);
  const auto *back = static_cast<const RADAR_SETTING_CHANGE *>(pStruct);
  EXPECT_EQ(back->FourCharId, FCID("SRMC"));
  EXPECT_EQ(back->dbValue, 10u);
  EXPECT_EQ(back->Cmd, CMD_ID_RADAR_SETTING_CHANGE);
  EXPECT_EQ(back->bValid, TRUE);
  DT_RADAR_SETTING_CHANGE.pfDeallocate(pStruct, TRUE, &DT_RADAR_SETTING_CHANGE);
}
