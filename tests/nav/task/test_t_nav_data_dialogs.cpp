// The dialog shown while navigation data is exported to a card.
#include <gtest/gtest.h>

#include "nav/t_nav_data_records.h"
#include "test_surface.h"

namespace {

TEST(NavDataDialogs, SavingToTheCardScreen) {
  Surface s(800, 480, 0x2945);
  T_NAV_DATA_vDrawSavingMessage(&s.bm, nullptr);
  CheckScreen(s.bm, "nav", "nav_data_saving");
}

}  // namespace
