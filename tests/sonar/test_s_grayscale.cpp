// Grey-scale tables over a colour table whose entry i is the colour i, so
// that a table's colours name the entries it chose: the clips of each case,
// the 2-D and Edgeglow scales, the side-looking scales and the colouring of a
// column with gain and bottom black.
#include <gtest/gtest.h>

#include <vector>

#include "fcid.h"
#include "sonar/s_grayscale.h"
#include "sonar_test.h"
#include "system_state.h"

namespace {

class Grayscale : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    for (U32 i = 0; i < 256; ++i) {
      saved_[i] = gCOLOR_pcolColorTable[i];
      gCOLOR_pcolColorTable[i] = static_cast<COLOR>(i);
    }
  }
  void TearDown() override {
    for (U32 i = 0; i < 256; ++i) gCOLOR_pcolColorTable[i] = saved_[i];
    SonarTest::TearDown();
  }
  COLOR saved_[256];
};

TEST_F(Grayscale, ClipsOfEachCase) {
  struct {
    U32 transducer;
    BOOLEAN fullGain;
    U8 s;
    U8 L, U;
  } cases[] = {
      {0, TRUE, 10, 43, 123},                             // -20 + 1200/19, 1200/19 + 60
      {0, FALSE, 10, 63, 143},                            // offsets 0 and 80
      {15, TRUE, 10, 32, 112},                            // divisor 16: -20 + 840/16, 840/16 + 60
      {11, TRUE, 10, 18, 112}, {11, FALSE, 10, 18, 112},  // 36 and 24, offsets 0 and 100
      {0, TRUE, 20, 0, 60},                               // k = 0: the lower clip floors at 0
  };
  for (const auto &c : cases) {
    U32Item("SSTS", c.transducer);
    H_DATABASE_bUpdateEverythingBoolean(FCID("YTVG"), c.fullGain, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    U8 L = 0, U = 0;
    S_GRAYSCALE_vClips(c.s, &L, &U);
    EXPECT_EQ(L, c.L) << c.transducer << " " << int(c.fullGain);
    EXPECT_EQ(U, c.U) << c.transducer << " " << int(c.fullGain);
  }
  // In playback the recording's transducer counts.
  U32Item("CCST", STATE_PLAYBACK);
  U32Item("CPTS", 11);
  U8 L = 0, U = 0;
  S_GRAYSCALE_vClips(10, &L, &U);
  EXPECT_EQ(L, 18);
}

TEST_F(Grayscale, TwoDAndEdgeglowScales) {
  U32Item("SSTS", 0);
  GRAYSCALE_TABLE t{};
  S_GRAYSCALE_vRecalulateGrayScaleTable(&t, 10, 10, 10, POST_PROCESS_NONE, 0, 0);
  EXPECT_EQ(t.acColor[43], 0);
  EXPECT_EQ(t.acColor[44], 1);
  EXPECT_EQ(t.acColor[123], 31);
  EXPECT_EQ(t.acColor[124], 31);
  EXPECT_EQ(t.acColor[83], 1 + 30 * 40 / 80);
  S_GRAYSCALE_vRecalulateGrayScaleTable(&t, 10, 10, 10, POST_PROCESS_EDGEGLOW, 200, 0);
  EXPECT_EQ(t.ePostProcessMode, POST_PROCESS_EDGEGLOW);
  // M = 43 + 80 / 4 = 63: 15 shades up to it, 16 above.
  EXPECT_EQ(t.acColor[44], 1);
  EXPECT_EQ(t.acColor[63], 15);
  EXPECT_EQ(t.acColor[64], 15);
  EXPECT_EQ(t.acColor[123], 31);
  for (int v = 124; v < 200; ++v) EXPECT_EQ(t.acColor[v], 31) << v;
  for (int v = 200; v < 256; ++v) EXPECT_EQ(t.acColor[v], 35) << v;
  S_GRAYSCALE_vRecalulateGrayScaleTableDirect(&t, POST_PROCESS_BOTTOM_BLACK, 10, 40, 0);
  EXPECT_EQ(t.acColor[10], 0);
  EXPECT_EQ(t.acColor[40], 31);
  EXPECT_EQ(t.acColor[25], 16);
}

TEST_F(Grayscale, SideLookingClipsAndScales) {
  EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityLE(FCID("SSF4"), 20), 0);
  EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityUE(FCID("SSF4"), 20), 160);
  EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityLE(FCID("SSF5"), 1), 38);
  EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityUE(FCID("SSF5"), 10), 118);
  EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityLE(FCID("SSF4"), 5), 60);
  // A step beyond 20 (a damaged setting) is taken as 20.
  EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityUE(FCID("SSF4"), 200), 160);
  EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityLE(FCID("SSF5"), 21), 0);

  GRAYSCALE_TABLE t{};
  U32Item("YSSF", FCID("SSF4"));
  S_GRAYSCALE_vRecalulateGrayScaleTable(&t, 10, 10, 9, POST_PROCESS_SIDESCAN, 0, 0);
  const U8 L = 40, U = 228;  // step 10 at 455 kHz
  EXPECT_EQ(t.acColor[0], 231);
  EXPECT_EQ(t.acColor[L], 231);
  EXPECT_EQ(t.acColor[U], 200);
  EXPECT_EQ(t.acColor[255], 200);
  EXPECT_EQ(t.acColor[L + 1], 201 + 31 * (U - L - 1) / (U - L));
  // Every curve stays within the 32 levels and never gets weaker with a stronger sample.
  for (U8 g : {5, 10, 15}) {
    for (U8 c : {3, 9, 15}) {
      COLOR s[256];
      S_GRAYSCALE_vCreateSideScanTable(s, 32, L, U, g, c);
      for (int v = 0; v < 256; ++v) {
        EXPECT_GE(s[v], 200) << int(g) << " " << int(c) << " " << v;
        EXPECT_LE(s[v], 231) << int(g) << " " << int(c) << " " << v;
        if (v > 0) {
          EXPECT_LE(s[v], s[v - 1]) << int(g) << " " << int(c) << " " << v;
        }
      }
    }
  }
}

TEST_F(Grayscale, CategorizeWithGainAndBottomBlack) {
  GRAYSCALE_TABLE t{};
  for (int v = 0; v < 256; ++v) t.acColor[v] = static_cast<COLOR>(1000 + v);
  t.ePostProcessMode = POST_PROCESS_NONE;
  const U8 in[4] = {0, 5, 250, 100};
  COLOR out[4];
  S_GRAYSCALE_vCategorize(in, out, 4, &t, 0, 10);
  EXPECT_EQ(out[0], 1000) << "zero stays background";
  EXPECT_EQ(out[2], 1255);
  EXPECT_EQ(out[3], 1110);
  S_GRAYSCALE_vCategorize(in, out, 4, &t, 0, -10);
  EXPECT_EQ(out[1], 1000);
  t.ePostProcessMode = POST_PROCESS_BOTTOM_BLACK;
  S_GRAYSCALE_vCategorize(in, out, 4, &t, 2, 0);
  EXPECT_EQ(out[1], 1005);
  EXPECT_EQ(out[2], 32);
  EXPECT_EQ(out[3], 32);
  for (U32 bottom : {0u, 4u, 9u}) {
    S_GRAYSCALE_vCategorize(in, out, 4, &t, bottom, 0);
    EXPECT_EQ(out[3], 1100) << bottom;
  }
}

}  // namespace
