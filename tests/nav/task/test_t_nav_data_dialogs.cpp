// The notices of work on the whole navigation store: exporting to and
// loading from a card, the busy notice and the format notice.
#include <gtest/gtest.h>

#include "nav/t_nav.h"
#include "nav/t_nav_data_records.h"
#include "test_surface.h"

namespace {

TEST(NavDataDialogs, SavingToTheCardScreen) {
  Surface s(800, 480, 0x2945);
  T_NAV_DATA_vDrawSavingMessage(&s.bm, nullptr);
  CheckScreen(s.bm, "nav", "nav_data_saving");
}

TEST(NavDataDialogs, LoadingFromTheCardScreen) {
  Surface s(800, 480, 0x2945);
  T_NAV_DATA_vDrawLoadingMessage(&s.bm, nullptr);
  CheckScreen(s.bm, "nav", "nav_data_loading");
}

TEST(NavDataDialogs, BusyAndFormatNoticeScreens) {
  Surface busy(800, 480, 0x2945);
  T_NAV_vBusyNoticeDisplay(&busy.bm, nullptr);
  CheckScreen(busy.bm, "nav", "nav_busy_notice");
  Surface format(800, 480, 0x2945);
  T_NAV_vBusyFormatNoticeDisplay(&format.bm, nullptr);
  CheckScreen(format.bm, "nav", "nav_format_notice");
}

}  // namespace
