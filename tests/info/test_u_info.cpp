// The info-box client: an id goes into the first empty data box from the
// desired one on, wrapping round; five requests at most for the whole run.
#include <gtest/gtest.h>

#include "database/h_database.h"
#include "info/u_info.h"

namespace {

class InfoBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    U_INFO_vResetRequests();
  }
  void TearDown() override { U_INFO_vResetRequests(); }
  // Boxes 1..5 with their contents; 0 empty.
  static void Boxes(std::initializer_list<U32> values) {
    int n = 1;
    for (U32 v : values) H_DATABASE_bUpdateValueU32(FCID('S', 'I', 'S', static_cast<char>('0' + n++)), v, P_NORMAL);
  }
  static std::vector<U32> Read() {
    std::vector<U32> out;
    for (int n = 1; n <= 5; ++n) {
      U32 v = 0xFFFF;
      H_DATABASE_bFetchU32(FCID('S', 'I', 'S', static_cast<char>('0' + n)), &v, nullptr, nullptr);
      out.push_back(v);
    }
    return out;
  }
};

constexpr U32 A = FCID("IWTP");
constexpr U32 X = FCID("IDPT");

TEST_F(InfoBoxes, PlacementByTheDesiredBox) {
  struct CASE {
    std::vector<U32> before;
    U32 desired;
    BOOLEAN result;
    std::vector<U32> after;
  };
  const CASE cases[] = {
      {{X, X, 0, X, 0}, 4, TRUE, {X, X, 0, X, A}},   // after the desired box
      {{0, X, X, X, X}, 3, TRUE, {A, X, X, X, X}},   // wrapping round to box 1
      {{X, X, A, X, X}, 1, TRUE, {X, X, A, X, X}},   // already shown: unchanged
      {{X, X, X, X, X}, 2, FALSE, {X, X, X, X, X}},  // no empty box
      {{0, 0, 0, 0, 0}, 6, FALSE, {0, 0, 0, 0, 0}},  // no such box
      {{0, 0, 0, 0, 0}, 0, FALSE, {0, 0, 0, 0, 0}},  // box 0 is no box
  };
  for (const CASE &c : cases) {
    H_DATABASE_vInit();
    U_INFO_vResetRequests();
    Boxes({c.before[0], c.before[1], c.before[2], c.before[3], c.before[4]});
    EXPECT_EQ(U_INFO_bDisplayInInfoBox(A, c.desired), c.result) << c.desired;
    EXPECT_EQ(Read(), c.after) << c.desired;
  }
}

TEST_F(InfoBoxes, MissingItemsAreNeitherEmptyNorHolding) {
  H_DATABASE_bUpdateValueU32(FCID("SIS3"), 0, P_NORMAL);
  EXPECT_TRUE(U_INFO_bDisplayInInfoBox(A, 1));
  EXPECT_EQ(Read(), (std::vector<U32>{0xFFFF, 0xFFFF, A, 0xFFFF, 0xFFFF}));
}

TEST_F(InfoBoxes, SixthRequestIsRefusedEvenWithFreeBoxes) {
  Boxes({0, 0, 0, 0, 0});
  for (U32 i = 0; i < 5; ++i) U_INFO_bDisplayInInfoBox(FCID('I', 'X', 'X', static_cast<char>('0' + i)), 9);
  EXPECT_FALSE(U_INFO_bDisplayInInfoBox(A, 1));
  EXPECT_EQ(Read(), (std::vector<U32>{0, 0, 0, 0, 0}));
}

TEST_F(InfoBoxes, ReinitialisingPlacesTheRecordedRequestsAgain) {
  Boxes({X, 0, 0, 0, 0});
  EXPECT_TRUE(U_INFO_bDisplayInInfoBox(A, 2));
  EXPECT_FALSE(U_INFO_bDisplayInInfoBox(X, 7));
  Boxes({0, 0, 0, 0, 0});
  U_INFO_vReinitializeInfoBoxes();
  EXPECT_EQ(Read(), (std::vector<U32>{0, A, 0, 0, 0}));
}

}  // namespace
