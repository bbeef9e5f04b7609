// The factory test's hardware checks: the keypad machine, the backlight
// steps, card slots, internal storage files, map checksums, the network
// ping and the live values of speed, temperatures, battery and accessories.
#include <cstdio>
#include <cstring>

#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "Platform/dd_sd.h"
#include "database/h_database.h"
#include "fcid.h"
#include "sema_id.h"
#include "t_inlinetest_private.h"

namespace {

struct KEY_ROW {
  U32 u32Mask;
  CURSOR_POSITION direction;  // for the cursor key, else 0
  const char *pcName;
  const char *pcPress;
  const char *pcRelease;
};

// The keypad test's order: a press step and a release step per row.
const KEY_ROW s_aKeys[16] = {
    {KEY_BIT_VIEW, CURSOR_POSITION(0), "View Key--", "Press VIEW Key.", "Release VIEW Key."},
    {KEY_BIT_MENU, CURSOR_POSITION(0), "Menu Key--", "Press MENU Key.", "Release MENU Key."},
    {KEY_BIT_EXIT, CURSOR_POSITION(0), "Exit Key--", "Press EXIT Key.", "Release EXIT Key."},
    {KEY_BIT_SOFT_KEY_1, CURSOR_POSITION(0), "Right Soft Key--", "Press Top Soft Key.", "Release Top Soft Key."},
    {KEY_BIT_SOFT_KEY_2, CURSOR_POSITION(0), "Center Soft Key--", "Press Center Soft Key.",
     "Release Center Soft Key."},
    {KEY_BIT_SOFT_KEY_3, CURSOR_POSITION(0), "Left Soft Key--", "Press Bottom Soft Key.", "Release Bottom Soft Key."},
    {KEY_BIT_POWER, CURSOR_POSITION(0), "Power Key--", "Press POWER Key.", "Release POWER Key."},
    {KEY_BIT_GOTO, CURSOR_POSITION(0), "Goto Key--", "Press GO TO Key.", "Release GO TO Key."},
    {KEY_BIT_MARK, CURSOR_POSITION(0), "Mark Key--", "Press MARK Key.", "Release MARK Key."},
    {KEY_BIT_INFO, CURSOR_POSITION(0), "Info Key--", "Press INFO Key.", "Release INFO To Key."},
    {KEY_BIT_ZOOM_OUT, CURSOR_POSITION(0), "Zoom out Key--", "Press Zoom Out (-) Key.", "Release Zoom Out (-) Key."},
    {KEY_BIT_ZOOM_IN, CURSOR_POSITION(0), "Zoom in Key--", "Press Zoom In (+) Key.", "Release Zoom In (+) Key."},
    {KEY_BIT_CURSOR, CURSOR_NORTH, "Cursor North Key--", "Press Cursor North Key.", "Release Cursor North Key."},
    {KEY_BIT_CURSOR, CURSOR_SOUTH, "Cursor South Key--", "Press Cursor South Key.", "Release Cursor South Key."},
    {KEY_BIT_CURSOR, CURSOR_EAST, "Cursor East Key--", "Press Cursor East Key.", "Release Cursor East Key."},
    {KEY_BIT_CURSOR, CURSOR_WEST, "Cursor West Key--", "Press Cursor West Key.", "Release Cursor West Key."},
};

const KEY_ROW *pFindKey(U32 u32Mask, CURSOR_POSITION direction) {
  for (const KEY_ROW &row : s_aKeys)
    if (row.u32Mask == u32Mask && (u32Mask != KEY_BIT_CURSOR || row.direction == direction)) return &row;
  return nullptr;
}

U32 u32PressStep(const KEY_ROW *pRow) { return static_cast<U32>(pRow - s_aKeys) * 2; }

const U8 s_au8Levels[3] = {3, 6, 10};
U32 s_u32BacklightIndex = 0;

// The rounded display value of a float reading.
U32 u32Rounded(float f) { return static_cast<U32>(f + 0.5f); }

// A float item: PENDING when it holds no value (or, with bNeedValid, is not valid).
bool bReadFloat(FOURCHARID id, bool bNeedValid, float *pf) {
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchFloat(id, pf, &bValid, nullptr)) return false;
  return !bNeedValid || bValid;
}

bool bOpens(const char *pcPath) {
  if (pcPath == nullptr) return false;
  FILE *f = std::fopen(L_PATH_Board(pcPath).c_str(), "r");
  if (f == nullptr) return false;
  LS_fclose(f);
  return true;
}

}  // namespace

const char *H_INLINETEST_pcKeyPrompt(U32 u32Step) {
  if (u32Step > TESTING_KEY_LAST) return nullptr;
  const KEY_ROW &row = s_aKeys[u32Step / 2];
  return (u32Step & 1) != 0 ? row.pcRelease : row.pcPress;
}

void H_INLINETEST_vResetCurrentKeyTest(U32 *pu32Step) {
  if (*pu32Step > TESTING_KEY_LAST)
    *pu32Step = 0;
  else
    *pu32Step &= ~1u;
}

void H_INLINETEST_vHandleKeypadTest(const MSG_KEY_CHANGE *pKey, U32 *pu32Step, char *pcLast, char *pcPrev) {
  if (pcLast[0] != 0) {
    std::strcpy(pcPrev, pcLast);
    pcLast[0] = 0;
  }
  const bool bDown = pKey->state == KEY_DOWN;
  const char *pcName = nullptr;
  if (pKey->key == KEY_BIT_CURSOR && pKey->cursor == CURSOR_UP) {
    pcName = "Cursor Key--";
    if (*pu32Step == 25 || *pu32Step == 27 || *pu32Step == 29 || *pu32Step == 31) ++*pu32Step;
  } else if (const KEY_ROW *pRow = pFindKey(pKey->key, pKey->cursor)) {
    pcName = pRow->pcName;
    const U32 p = u32PressStep(pRow);
    if (*pu32Step == p) {
      if (bDown) {
        *pu32Step = p + 1;
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      }
    } else if (pKey->key == KEY_BIT_CURSOR) {
      H_INLINETEST_vResetCurrentKeyTest(pu32Step);
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    } else if (*pu32Step == p + 1) {
      if (!bDown) *pu32Step = p + 2;
    } else {
      H_INLINETEST_vResetCurrentKeyTest(pu32Step);
      if (bDown) L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    }
  } else if (pKey->key != KEY_BIT_CURSOR) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  }
  std::snprintf(pcLast, 200, "%s%s", pcName != nullptr ? pcName : "", bDown ? "Pressed" : "Released");
}

void H_INLINETEST_eTestBackLight() {
  H_DATABASE_bUpdateValueU32(FCID("CBAK"), s_au8Levels[s_u32BacklightIndex], P_TESTMODE);
  s_u32BacklightIndex = (s_u32BacklightIndex + 1) % 3;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

TEST_RESULT H_INLINETEST_eTestMMC(U32 u32Slot) {
  if (u32Slot > 1 || !DD_SD_bInitCard(u32Slot)) return PENDING;
  char path[32];
  std::snprintf(path, sizeof path, "/mnt/mmc%u/TEST.TXT", u32Slot);
  return bOpens(path) ? PASS : FAIL;
}

TEST_RESULT H_INLINETEST_eTestMMCCardPresent(U32 u32Slot) {
  return u32Slot <= 1 && DD_SD_bIsCardPresent(u32Slot) ? PENDING : PASS;
}

TEST_RESULT H_INLINETEST_eCheckNand(const char *pcFile1, const char *pcFile2, BOOLEAN bRequireBoth) {
  const bool b1 = bOpens(pcFile1), b2 = bOpens(pcFile2);
  return (bRequireBoth ? (b1 && b2) : (b1 || b2)) ? PASS : FAIL;
}

BOOLEAN H_INLINETEST_bVerifyMapChecksums(const char *pcChecksumFile) {
  BOOLEAN bDone = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("SNMV"), &bDone, nullptr, nullptr) && bDone) return TRUE;
  char command[80];
  std::snprintf(command, sizeof command, "md5sum -c %s", pcChecksumFile);
  if (L_UTILS_nRunCommand(command) != 0) return FALSE;
  H_DATABASE_bUpdateEverythingBoolean(FCID("SNMV"), TRUE, P_TESTMODE, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  L_SEMA_Signal(SEMA_NVRAM_UPDATE);
  return TRUE;
}

BOOLEAN H_INLINETEST_bIsDottedAddress(const char *pcAddress) {
  int parts = 0;
  const char *p = pcAddress;
  while (parts < 4) {
    int value = 0, digits = 0;
    while (*p >= '0' && *p <= '9') {
      value = value * 10 + (*p++ - '0');
      if (++digits > 3) return FALSE;
    }
    if (digits == 0 || value > 255) return FALSE;
    ++parts;
    if (parts < 4 && *p++ != '.') return FALSE;
  }
  return *p == 0 ? TRUE : FALSE;
}

TEST_RESULT H_INLINETEST_eEthernetTest(char *pcAddress, size_t size) {
  // The address goes into a shell line: only four dotted decimal bytes do.
  if (!H_INLINETEST_bIsDottedAddress(pcAddress)) {
    log_me("Inline test: refused to ping \"%.40s\": bad address", pcAddress);
    std::snprintf(pcAddress, size, "bad address");
    return FAIL;
  }
  char command[128];
  std::snprintf(command, sizeof command, "ping -c 1 %s > /dev/null", pcAddress);
  const int nStatus = L_UTILS_nRunCommand(command);
  log_me("system \"%s\" result %d %d %s", command, nStatus, errno, std::strerror(errno));
  if (nStatus == 0) return PASS;
  std::snprintf(pcAddress, size, "%d", nStatus);
  return FAIL;
}

TEST_RESULT H_INLINETEST_eAccessoryPort(U32 *) {
  BOOLEAN bOnline = FALSE, bValid = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("AC01"), &bOnline, &bValid, nullptr) || !bValid) return PENDING;
  return bOnline ? PASS : FAIL;
}

TEST_RESULT H_INLINETEST_eTestSpeed(U32 *pu32Display, S16 s16Min, S16 s16Max) {
  float f = 0;
  if (!bReadFloat(FCID("ISTW"), false, &f)) return PENDING;
  *pu32Display = u32Rounded(f);
  return f >= s16Min && f <= s16Max ? PASS : FAIL;
}

static TEST_RESULT eTemperature(FOURCHARID id, bool bNeedValid, U32 *pu32Display, U16 u16Min, U16 u16Max) {
  float f = 0;
  if (!bReadFloat(id, bNeedValid, &f)) return PENDING;
  *pu32Display = u32Rounded(f);
  return f >= u16Min && f <= u16Max ? PASS : FAIL;
}

TEST_RESULT H_INLINETEST_eTestTransducerWaterTemperatue(U32 *pu32Display, U16 u16Min, U16 u16Max) {
  return eTemperature(FCID("ITMT"), false, pu32Display, u16Min, u16Max);
}

TEST_RESULT H_INLINETEST_eTestSpeedWaterTemperatue(U32 *pu32Display, U16 u16Min, U16 u16Max) {
  return eTemperature(FCID("ITMS"), true, pu32Display, u16Min, u16Max);
}

TEST_RESULT H_INLINETEST_eBatteryVoltage(U32 *pu32Display, U32 u32Max, U32 u32Min) {
  float f = 0;
  if (!bReadFloat(FCID("IVLT"), true, &f)) return PENDING;
  *pu32Display = u32Rounded(f);
  return *pu32Display >= u32Min && *pu32Display <= u32Max ? PASS : FAIL;
}
