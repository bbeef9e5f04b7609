// The fish symbols probed on a page: the standard view's rows and strict depth
// bounds, ignored fish, the slant, labels on 2-D fish only, the bottom-lock
// view's heights (also below the bottom) and the vertical view's rows.
#include <gtest/gtest.h>

#include <memory>

#include "gfx_assets/g_icon.h"
#include "graphics/g_bmp.h"
#include "history/s_tsu.h"
#include "sonar/s_fishid.h"
#include "sonar_test.h"

namespace {

constexpr COLOR kYellow = 0xFEC0, kGreen = 0x07E0, kOrange = 0xFC80, kInk = 0x001F, kPage = 7;

class FishSymbols : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    S_FISHID_vSetReverseScroll(FALSE);
    static const COLOR palette[16] = {0x0000, 0x424A, 0x8C94, 0xB5B4, 0xFFFF, 0xF800, kOrange, kYellow,
                                      0xFFEA, 0x0360, kGreen, 0x000A, 0x2254, 0x037F, 0x6C9F,  0x8EDF};
    G_ICON_vSetIconPalette(palette);
    gCOLOR_pcolColorTable[128] = 0x4208;
    history_ = std::make_unique<FISH_TARGET_HISTORY>();
    S_FISHID_vInitialiseHistory(history_.get());
    page_ = G_BUFFERS_pCreateFullScreenBitmap();
    G_BMP_vSet(page_, kPage);
  }
  void TearDown() override {
    G_BUFFERS_vFreeFullScreenBitmap(page_);
    SonarTest::TearDown();
  }
  COLOR at(S32 x, S32 y) const { return G_PIXEL_colorGetPhysicalPixel(page_, x, 479 - y); }
  int count(COLOR c, S32 left, S32 right, S32 bottom, S32 top) const {
    int n = 0;
    for (S32 y = bottom; y <= top; ++y)
      for (S32 x = left; x <= right; ++x) n += at(x, y) == c;
    return n;
  }
  // Adds a column holding the fish (simulated, so stored as given).
  void Column(std::initializer_list<FISH_TARGET> fish) {
    FISH_TARGET_LIST l{};
    l.bSimulatedFishList = TRUE;
    for (const FISH_TARGET &f : fish) l.target[l.u8NumberOfTargets++] = f;
    S_FISHID_vAddFishTargetListToHistory(history_.get(), &l);
  }
  static FISH_TARGET Fish(U32 d, BEAM beam = BEAM_200KHZ, BOOLEAN bLabel = FALSE, BOOLEAN bIgnore = FALSE) {
    FISH_TARGET f{};
    f.u32DepthInSamples = d;
    f.beam = beam;
    f.bIdPlusThisFish = bLabel;
    f.bIgnoreThisFish = bIgnore;
    return f;
  }
  void Standard(BOOLEAN bSlanted = FALSE) {
    // Columns 700 (newest) to 300, rows 0 .. 479 for samples 0 .. 960.
    S_FISHID_vDrawStandardFishHistory(page_, history_.get(), 300, 700, 0, 479, 0, 960, U_METRES, kInk, bSlanted);
  }
  std::unique_ptr<FISH_TARGET_HISTORY> history_;
  BITMAP *page_ = nullptr;
};

TEST_F(FishSymbols, StandardViewPlacesEachFishOnItsRow) {
  // 480 samples: y = 480 - 480 x 480 / 960 = 240; small icon 11 x 7 at (700 - 5, 241).
  Column({Fish(480)});
  Column({});
  Column({Fish(0), Fish(960), Fish(240, BEAM_200KHZ, FALSE, TRUE)});
  Standard();
  EXPECT_EQ(at(698, 244), kYellow) << "the newest column's fish is two columns back";
  const int fish = count(kYellow, 690, 706, 236, 252);
  EXPECT_GT(fish, 10);
  EXPECT_EQ(count(kYellow, 0, 799, 0, 479), fish) << "the strict bounds and the ignored fish draw nothing";
  EXPECT_EQ(count(kYellow, 0, 299, 0, 479), 0);
}

TEST_F(FishSymbols, SlantedOlderColumnsSitLower) {
  Column({Fish(480)});
  for (int k = 0; k < 10; ++k) Column({});
  Standard(TRUE);
  // Ten columns back: ten pixels lower.
  EXPECT_EQ(at(690 - 2, 244 - 10), kYellow);
  EXPECT_NE(at(690 - 2, 244), kYellow);
}

TEST_F(FishSymbols, LabelsOnlyOnTwoDFish) {
  Column({Fish(480, BEAM_200KHZ, TRUE), Fish(240, BEAM_IMAGING_1, FALSE)});
  Standard();
  EXPECT_GT(count(kInk, 680, 720, 250, 270), 5) << "a label above the 2-D fish";
  EXPECT_GT(count(kGreen, 690, 710, 360, 370), 0) << "the imaging fish";
  EXPECT_EQ(count(kInk, 680, 720, 370, 395), 0) << "no label above it";
}

TEST_F(FishSymbols, BottomLockHeightsAreSigned) {
  auto store = std::make_unique<FULL_SCREEN_TSU>();
  store->u32NextFreeColumn = 1;
  store->aTsuStore[0].u32SmoothedDepthInSamples = 500;
  // 100 samples above the bottom, and 20 below it, in a 200-sample window.
  Column({Fish(400, BEAM_200KHZ, TRUE)});
  S_FISHID_vDrawBottomLockFishHistory(page_, history_.get(), store.get(), 300, 700, 480, 150, 50, U_METRES, kInk);
  // y = 481 - 480 x (400 - 500 + 150) / 200 = 361.
  EXPECT_EQ(at(698, 364), kYellow);
  const int above = count(kInk, 650, 750, 340, 360);
  EXPECT_GT(above, 5);
  G_BMP_vSet(page_, kPage);
  S_FISHID_vInitialiseHistory(history_.get());
  Column({Fish(520, BEAM_200KHZ, TRUE)});
  S_FISHID_vDrawBottomLockFishHistory(page_, history_.get(), store.get(), 300, 700, 480, 150, 50, U_METRES, kInk);
  // y = 481 - 480 x 170 / 200 = 73; the label of -20 samples is short ("-0.6"),
  // not the wrapped difference of ten digits.
  EXPECT_EQ(at(698, 76), kYellow);
  int left = 800, right = 0;
  for (S32 x = 600; x < 800; ++x)
    if (count(kInk, x, x, 50, 72) > 0) left = std::min(left, x), right = std::max(right, x);
  EXPECT_LT(right - left, 50) << "a short signed label";
  EXPECT_GT(right - left, 10);
}

TEST_F(FishSymbols, VerticalViewRowsAndSpanviewOneMedium) {
  // Rows from 400 (newest) down to 100; depth grows to the right from 200 to 599.
  Column({Fish(100, BEAM_IMAGING_1), Fish(300, BEAM_IMAGING_1)});
  const POINT deep = {599, 100}, shallow = {200, 400};
  S_FISHID_vDrawVerticalFishHistory(history_.get(), page_, &deep, &shallow, 400, U_METRES, FALSE);
  EXPECT_GT(count(kOrange, 480, 499, 390, 410), 0) << "both fish on the newest row";
  // x = 200 + 100 x 400 / 400 - width: the first fish ends at column 299.
  EXPECT_GT(count(kOrange, 288, 299, 390, 410), 0);
  EXPECT_EQ(count(kOrange, 300, 320, 390, 410), 0);
  G_BMP_vSet(page_, kPage);
  S_FISHID_vDrawVerticalFishHistory(history_.get(), page_, &deep, &shallow, 400, U_METRES, TRUE);
  EXPECT_GT(count(kOrange, 280, 299, 390, 410), 0);
  EXPECT_EQ(count(kOrange, 450, 520, 390, 410), 0) << "only the list's first fish with the Spanview head";
}

}  // namespace
