// Platform set-up: the library steps run in their order around the card
// watcher; the hardware stubs answer at once.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "board_root.h"
#include "Platform/dd_adc.h"
#include "Platform/dd_sd.h"
#include "devices/h_platform.h"

namespace {

std::string s_order;

// The card watcher must be watching before its board root may go away.
bool WatcherStarted() {
  for (int i = 0; i < 5000 && !DD_SD_bWatching(); ++i) usleep(1000);
  return DD_SD_bWatching();
}

TEST(PlatformSetup, RunsTheLibraryStepsInOrderAndStartsTheCardWatcher) {
  BoardRoot board;
  std::filesystem::create_directories(board("mnt"));
  board.Write("mnt/mmc0/stale", "");  // a directory left where a mount point belongs: not a mount
  g_sPlatformHooks = {[] { s_order += "icon "; },  [] { s_order += "cache "; },    [] { s_order += "palette "; },
                      [] { s_order += "fonts "; }, [] { s_order += "patterns "; }, [] { s_order += "imagery"; }};
  H_PLATFORM_vSetup();
  EXPECT_EQ(s_order, "icon cache palette fonts patterns imagery");
  EXPECT_TRUE(WatcherStarted());
  EXPECT_EQ(DD_SD_eReadCardType(0), NO_CARD_PRESENT);
  EXPECT_STREQ(s_sSDStatus[1].cDeviceName, "mmc2");
  EXPECT_TRUE(std::filesystem::exists(board("mnt/mmc0/stale")));
}

TEST(PlatformSetup, MissingLibraryStepsAreSkipped) {
  BoardRoot board;
  g_sPlatformHooks = {};
  H_PLATFORM_vSetup();
  EXPECT_FALSE(DD_SD_bIsHardwareWriteEnabled(0));
  EXPECT_TRUE(WatcherStarted());
}

TEST(PlatformStubs, ConverterReadWithoutAConverterReturnsInsteadOfHanging) {
  EXPECT_EQ(H_ADC_u16Read(3), 0);
  U8 area[64];
  H_CACHE_vSetNonCacheableArea(SONAR_AREA, area, sizeof area);
  H_CACHE_vSetNonCacheableArea(static_cast<NON_CACHEABLE_AREA>(7), nullptr, 0);
  H_CACHE_vReinstateCacheableArea(ASSIGNABLE_AREA);
  H_CACHE_vFlush();
  H_ACCPOWER_vPowerOn();
  H_ACCPOWER_vPowerOff();
}

}  // namespace
