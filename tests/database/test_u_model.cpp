// Model capability queries against the current model 'SMDL'.
#include "db_test_support.h"
#include "database/u_model.h"

using DatabaseModel = dbtest::StoreTest;

namespace {

// Checks what the capability queries answer for the model in 'SMDL' and the international setting
// in 'SIMT'. A test writes these items, ask() collects the current answers, and expectAnswers()
// compares them with a row of flags. Those rows and the list in ask() are matched to the members
// by position, and all members are BOOLEAN, so a changed order would still compile and compare the
// wrong queries.
struct Answers {
  BOOLEAN domestic, intl1, intl2, intl3, intl4, color, cartography, plumbvue, fishFinder;
  BOOLEAN d160, d240, d320;
};

Answers ask() {
  return {MODEL_bDomesticModel(),       MODEL_bInternationalModel1(), MODEL_bInternationalModel2(),
          MODEL_bInternationalModel3(), MODEL_bInternationalModel4(), MODEL_bIsColor(),
          MODEL_bSupportsCartography(), MODEL_bIsPlumbvue(),          MODEL_bFishFinderSeries(),
          MODEL_bDisplay160x240(),      MODEL_bDisplay240x240(),      MODEL_bDisplay240x320()};
}

void expectAnswers(const Answers &got, const Answers &want, const char *what) {
  EXPECT_EQ(got.domestic, want.domestic) << what;
  EXPECT_EQ(got.intl1, want.intl1) << what;
  EXPECT_EQ(got.intl2, want.intl2) << what;
  EXPECT_EQ(got.intl3, want.intl3) << what;
  EXPECT_EQ(got.intl4, want.intl4) << what;
  EXPECT_EQ(got.color, want.color) << what;
  EXPECT_EQ(got.cartography, want.cartography) << what;
  EXPECT_EQ(got.plumbvue, want.plumbvue) << what;
  EXPECT_EQ(got.fishFinder, want.fishFinder) << what;
  EXPECT_EQ(got.d160, want.d160) << what;
  EXPECT_EQ(got.d240, want.d240) << what;
  EXPECT_EQ(got.d320, want.d320) << what;
}

}  // namespace

TEST_F(DatabaseModel, WithoutModelEveryQueryAnswersFor291) {
  //                 dom intl1 intl2 3 4 color cart plumb ff 160 240 320
  expectAnswers(ask(), {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, "no SMDL, no SIMT");
  H_DATABASE_bUpdateValueU32(FCID("SIMT"), 2, P_NORMAL);
  expectAnswers(ask(), {0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0}, "no SMDL, SIMT 2");
  H_DATABASE_bUpdateValueU32(FCID("SIMT"), 1, P_NORMAL);
  expectAnswers(ask(), {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, "no SMDL, SIMT 1");
  H_DATABASE_bUpdateValueU32(FCID("SIMT"), 3, P_NORMAL);
  // Without a model, 'SIMT' chooses the international variant: missing or 1 gives the first, 2 the
  // second. A 3 gives none of the four, while the colour answer stays.
  expectAnswers(ask(), {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, "no SMDL, SIMT 3");
}

TEST_F(DatabaseModel, Model290IsDomesticColour) {
  H_DATABASE_bUpdateValueU32(FCID("SMDL"), 290, P_NORMAL);
  // On 290 the international setting has no say: both values give the same answers.
  for (U32 u32Simt : {1u, 2u}) {
    H_DATABASE_bUpdateValueU32(FCID("SIMT"), u32Simt, P_NORMAL);
    expectAnswers(ask(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, "290");
  }
}

TEST_F(DatabaseModel, UnknownModelAnswersOnlyDomestic) {
  // 289 and 292 are the direct neighbours of the known models 290 and 291, so a range test in
  // place of an exact match would show up here. Unlike 290, an unknown model is domestic without
  // colour.
  for (U32 u32Model : {1u, 289u, 292u, 513u}) {
    H_DATABASE_bUpdateValueU32(FCID("SMDL"), u32Model, P_NORMAL);
    expectAnswers(ask(), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "unknown model");
    EXPECT_STREQ(MODEL_pcFetchModelText(static_cast<MODEL_TYPE>(u32Model)), "     ");
  }
  // A change of the model counts from the next query.
  H_DATABASE_bUpdateValueU32(FCID("SMDL"), 291, P_NORMAL);
  // The loop left an unknown model, which answers domestic, so a remembered answer would fail
  // here.
  EXPECT_FALSE(MODEL_bDomesticModel());
}

TEST(DatabaseModelTable, TextsRegistrationAndFeatureTest) {
  EXPECT_STREQ(MODEL_pcFetchModelText(static_cast<MODEL_TYPE>(0)), "     ");
  EXPECT_STRNE(MODEL_pcFetchModelText(static_cast<MODEL_TYPE>(290)), "     ");
  EXPECT_STRNE(MODEL_pcFetchModelText(static_cast<MODEL_TYPE>(291)), "     ");
  EXPECT_TRUE(MODEL_bRegisterModel(static_cast<MODEL_TYPE>(290)));
  EXPECT_TRUE(MODEL_bRegisterModel(static_cast<MODEL_TYPE>(291)));
  EXPECT_FALSE(MODEL_bRegisterModel(static_cast<MODEL_TYPE>(292)));
  EXPECT_FALSE(MODEL_bRegisterModel(MODEL_UNKNOWN));
  // Any bit of the mask will do.
  EXPECT_TRUE(MODEL_bTestFeature(static_cast<MODEL_TYPE>(291), 0x1u | 0x2u));
  // 290 has neither of the two bits, while 291 has at least one of them.
  EXPECT_FALSE(MODEL_bTestFeature(static_cast<MODEL_TYPE>(290), 0x1u | 0x2u));
  // -1 marks a model without a table entry and must be tested for before the result is used as an
  // index.
  EXPECT_EQ(MODEL_s32FindModelIndex(static_cast<MODEL_TYPE>(400)), -1);
}
