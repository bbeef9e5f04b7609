// Program entry: the command line, then the start-up of every task.
#include <signal.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "graphics/g_bitmap.h"
#include "chartdata/u_chart_cache.h"
#include "chart3d/t_chart_3d.h"
#include "gfx_assets/g_icon.h"
#include "GRLIB/grlib.h"
#include "CHARTLIB/plt_pres.h"
#include "database/h_database.h"
#include "settings/h_nvram.h"
#include "devices/h_platform.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_config.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_options.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "database/u_convert.h"
#include "demo/t_keyboard_pos.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "settings/u_shutdown.h"

void Main();
[[noreturn]] void bail_out(const char *format, ...) __attribute__((format(printf, 1, 2)));

namespace {

struct MboxSema {
  MBOX mbox;
  SEMA sema;
};

// Each mailbox is bound to the semaphore its owner waits on (SEMA_MBOX_...).
constexpr MboxSema kMailboxSemaphores[] = {
    {2, 34},   {3, 36},   {4, 35},   {5, 55},   {6, 56},   {10, 40},  {7, 25},   {11, 51},  {9, 50},   {31, 37},
    {8, 47},   {15, 41},  {12, 38},  {13, 31},  {16, 43},  {14, 45},  {17, 52},  {18, 54},  {19, 44},  {20, 26},
    {21, 46},  {22, 28},  {24, 53},  {25, 27},  {26, 39},  {23, 23},  {27, 24},  {29, 42},  {30, 48},  {32, 30},
    {33, 57},  {34, 58},  {35, 59},  {36, 60},  {37, 62},  {38, 61},  {39, 29},  {40, 32},  {41, 33},  {42, 142},
    {44, 144}, {45, 147}, {46, 177}, {53, 202}, {54, 204}, {57, 216}, {58, 218}, {66, 252}, {47, 187}, {48, 188},
    {49, 194}, {55, 207}, {59, 221}, {60, 222}, {61, 223}, {63, 224}, {64, 235}, {62, 246}, {69, 263}, {71, 276},
};
static_assert(sizeof kMailboxSemaphores / sizeof kMailboxSemaphores[0] == 60);

// Started after the start-up task has initialised (it starts 4, 5, 6, 14, 8 and 15 itself).
constexpr TASK kLaterTasks[] = {26, 43, 47, 54, 51, 52, 53, 55, 56, 68, 18, 10, 23, 27, 22,
                                37, 41, 42, 9,  28, 13, 39, 40, 16, 32, 19, 20, 25, 21, 24,
                                31, 12, 60, 67, 11, 30, 45, 46, 57, 58, 59, 61, 62, 63, 69};
static_assert(sizeof kLaterTasks / sizeof kLaterTasks[0] == 45);

constexpr TASK kStartupTask = 17;

}  // namespace

void bail_out(const char *format, ...) {
  char text[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  L_UTILS_vLogText(text, TRUE);  // shown even with "no_log": the user must see why
  lm_exit(__FILE__, __LINE__, 1);
}

namespace {

// The graphics libraries' steps of the platform set-up. The devices layer
// below them knows these only as hooks, so the program fills them in here.
FONT s_aRasterFonts[3];  // live for the whole run: the raster library keeps pointers to them

void vSetIconPalette(void) { G_ICON_vSetIconPalette(&gCOLOR_pcolColorTable[COLOR_ICON_PALETTE]); }
void vSetRasterPalette(void) { gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]); }
void vInstallRasterFonts(void) {
  static S32 (*const s_apfnInit[3])(FONT *) = {fnt_INIT_Roduvidis06x09, fnt_INIT_Roduvidis06x11,
                                               fnt_INIT_Roduvidis09x15};
  for (FONTINDEX slot = 0; slot < 3; ++slot) {
    s_apfnInit[slot](&s_aRasterFonts[slot]);
    if (gr_AddFont(&s_aRasterFonts[slot], slot) != GR_OK) {
      log_me("platform set-up: raster font %d refused", static_cast<int>(slot));
    }
  }
}

// The chart's symbol bitmaps and fill patterns, registered with the raster
// library before any chart is drawn.
void vInstallChartPatterns(void) {
  const ERRORCODE status = plt_InstallPatternsAndBitmaps();
  if (status != CH2_OK) log_me("platform set-up: chart patterns refused (0x%X)", static_cast<unsigned>(status));
}

// A stop by signal: every task is told to shut down, the settings task last
// with its final save (the keyboard task's power-down does the same).
void vStopBySignal(void) {
  U_SHUTDOWN_vShutdown(nullptr);
  H_MEMORY_vLogPeaks();
}

}  // namespace

void Main() {
  g_sPlatformHooks.pfnSetIconPalette = vSetIconPalette;
  g_sPlatformHooks.pfnInitChartCache = U_CHART_CACHE_vInit;
  g_sPlatformHooks.pfnSetRasterPalette = vSetRasterPalette;
  g_sPlatformHooks.pfnInstallFonts = vInstallRasterFonts;
  g_sPlatformHooks.pfnInstallPatterns = vInstallChartPatterns;
  g_sPlatformHooks.pfnInitImageToolkit = T_CHART_3D_vInitImageToolkit;
  H_DATABASE_vInit();
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  H_PLATFORM_vSetup();
  H_TICK_vSetup(1000);
  for (const MboxSema &pair : kMailboxSemaphores) L_MBOX_DefineSema(pair.mbox, pair.sema);
  U_CONVERT_vInitialiseConversionUtility();
  LS_sync_vInit();

  T_KEYBOARD_vPOSRegister();  // before the keyboard task runs
  L_TASK_Start(2);
  L_TASK_Start(kStartupTask);
  if (task_disabled[kStartupTask - 1]) {
    // Nobody would ever set the flag: carry on instead of hanging.
    log_me("start-up task disabled, not waiting for it");
  } else {
    while (!bStartupTaskInitialized.load()) L_CLOCK_SleepNanos(1000);
  }
  for (TASK task : kLaterTasks) L_TASK_Start(task);
  for (;;) L_CLOCK_Sleep(3600 * 1000);
}

int main(int argc, char *argv[]) {
  L_UTILS_vSetResetHook(U_RESET_vReset);
  signal(SIGPIPE, SIG_IGN);
  log_me("%s start", model_string);
  if (L_CLOCK_u32Speedup() != 1) log_me("the unit's clock runs %u times faster than real time", L_CLOCK_u32Speedup());
  const char *format = nullptr;
  const char *word = nullptr;
  if (!L_OPTIONS_bParse(argc, argv, &format, &word)) bail_out(format, word);
  // Before any device or file is touched: a second unit on the same settings
  // files would overwrite the first one's and take its keys.
  if (!H_NVRAM_bLockDataDirectory()) {
    bail_out("another unit already runs on the data directory %s", L_UTILS_cpGetPathnamePtr());
  }
  L_UTILS_vSetStopFunction(vStopBySignal);
  Main();
  log_me("main exited");
  return 0;
}
