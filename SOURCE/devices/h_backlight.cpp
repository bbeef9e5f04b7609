// The display backlight (see h_backlight.h).
#include "devices/h_backlight.h"
#include "fcid.h"

#include <cstdio>

#include "database/h_database.h"
#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"

namespace {
constexpr const char *BRIGHTNESS_FILE =
    "/sys/devices/platform/omapdss/generic-bl/backlight/omap3evm-bklight/brightness";

constexpr BACKLIGHT_LEVELS s_nBacklightLevels[11] = {{54, 54}, {53, 53}, {52, 52}, {51, 51}, {50, 50}, {45, 45},
                                                     {40, 40}, {30, 30}, {20, 20}, {10, 10}, {0, 0}};
constexpr BACKLIGHT_LEVELS s_nBacklightLevelsNew[11] = {{62, 62}, {61, 61}, {60, 60}, {58, 58}, {56, 56}, {53, 53},
                                                        {48, 48}, {40, 40}, {30, 30}, {15, 15}, {0, 0}};
constexpr BACKLIGHT_LEVELS s_nBacklightLevelsNewDimmer[11] = {
    {62, 62}, {61, 61}, {60, 60}, {59, 59}, {57, 57}, {55, 55}, {53, 53}, {50, 50}, {46, 46}, {41, 41}, {34, 34}};

BOOLEAN s_bNewDisplayPanel = FALSE;
BOOLEAN s_bNewDimmerDisplayPanel = FALSE;
DISPLAY_BACKLIGHT s_BacklightLevelSaved = 0;

// The unit text of 'CBAK' ("Light" in every language until the text catalogue has it).
const char *const s_Light[NUMBER_OF_LANGUAGES] = {
    "Light", "Light", "Light", "Light", "Light", "Light", "Light", "Light", "Light", "Light", "Light",
    "Light", "Light", "Light", "Light", "Light", "Light", "Light", "Light", "Light", "Light", "Light"};

}  // namespace

void H_BACKLIGHT_vProcessRevisionBits(U32 RevisionBits) {
  // One panel is fitted: choosing one clears the others, so a revision change
  // never leaves a stale panel flag (the dimmer table would win over it).
  s_bNewDisplayPanel = (RevisionBits & 0x4) ? TRUE : FALSE;
  s_bNewDimmerDisplayPanel = (!(RevisionBits & 0x4) && (RevisionBits & 0x8)) ? TRUE : FALSE;
}

void H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT intensityIndex) {
  if (intensityIndex < 0 || intensityIndex > BACKLIGHT_MAX_LEVEL) {
    log_me("backlight level %d refused", static_cast<int>(intensityIndex));
    return;
  }
  const BACKLIGHT_LEVELS &pair = s_bNewDimmerDisplayPanel ? s_nBacklightLevelsNewDimmer[intensityIndex]
                                 : s_bNewDisplayPanel     ? s_nBacklightLevelsNew[intensityIndex]
                                                          : s_nBacklightLevels[intensityIndex];
  FILE *f = std::fopen(L_PATH_Board(BRIGHTNESS_FILE).c_str(), "w");
  if (f == nullptr) return;  // no backlight control: skipped
  std::fprintf(f, "%d %d", pair.analog, pair.digital);
  std::fclose(f);
}

void H_BACKLIGHT_vSetup(MBOX mailbox) {
  H_DATABASE_bRegisterForDataWithConditions(CREV, mailbox, TRUE, FALSE, FALSE);
  U32 revision = 0;
  BOOLEAN valid = FALSE;
  if (!H_DATABASE_bFetchU32(CREV, &revision, &valid, nullptr) || !valid) revision = 0;
  H_BACKLIGHT_vProcessRevisionBits(revision);

  H_DATABASE_bUpdateEverythingU32(CBAK, BACKLIGHT_MAX_LEVEL, P_NORMAL, D_UNKNOWN, s_Light, DB_TIMEOUT_NEVER);
  H_DATABASE_bRegisterForDataWithConditions(CBAK, mailbox, TRUE, FALSE, FALSE);
  S32 level = BACKLIGHT_MAX_LEVEL;
  valid = FALSE;
  if (!H_DATABASE_bFetchS32(CBAK, &level, &valid, nullptr) || !valid) level = BACKLIGHT_MAX_LEVEL;
  H_BACKLIGHT_vChangeIntensity(level);
}

BOOLEAN H_BACKLIGHT_bChange(S32 s32Amount) {
  S32 level = 0;
  BOOLEAN valid = FALSE;
  if (!H_DATABASE_bFetchS32(CBAK, &level, &valid, nullptr) || !valid || s32Amount == 0) return FALSE;
  S32 next;
  if (s32Amount > 0) {
    if (level > 9) return FALSE;
    next = (s32Amount > BACKLIGHT_MAX_LEVEL - level) ? BACKLIGHT_MAX_LEVEL : level + s32Amount;
  } else {
    if (level <= 0) return FALSE;
    next = (s32Amount < -level) ? 0 : level + s32Amount;
  }
  H_DATABASE_bUpdateValueS32(CBAK, next, P_NORMAL);
  return TRUE;
}

void H_BACKLIGHT_vSave(void) {
  S32 level = 0;
  BOOLEAN valid = FALSE;
  if (H_DATABASE_bFetchS32(CBAK, &level, &valid, nullptr) && valid) s_BacklightLevelSaved = level;
}

void H_BACKLIGHT_vRestore(void) { H_DATABASE_bUpdateValueS32(CBAK, s_BacklightLevelSaved, P_NORMAL); }
