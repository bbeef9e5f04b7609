// The unit profile "profile.txt" on a card's root: its record, its text and
// the profile step of the slot poll.
#pragma once

#include <cstddef>

#include "database/u_version.h"
#include "types.h"

constexpr int MMC_PROFILE_IDS = 12;
constexpr int MMC_PROFILE_LINES = 4;
constexpr int MMC_PROFILE_LINE_CHARS = 20;
constexpr size_t MMC_PROFILE_MAX_BYTES = 512;

typedef struct tag_MMC_PROFILE_DATA {
  int numVerNumX1000;  // the profile format's version x 1000; the unit writes 1000
  VERSION_INFO sVersionInfo;
  U32 u32IdVals[MMC_PROFILE_IDS];  // in the order of the profile ids
  char PersonalizationData[MMC_PROFILE_LINES][MMC_PROFILE_LINE_CHARS + 1];
} MMC_PROFILE_DATA;

// 'SEDB', 'SEDU', 'SEIB', 'SEIU', 'SENB', 'SENU', 'SETB', 'SMDL', 'SIMT', 'WVER', 'RVER', 'TVER'.
extern const FOURCHARID g_aMmcProfileIds[MMC_PROFILE_IDS];

// The text of profile.txt for a record, NUL-terminated in pcText (at least 512
// bytes); its length.
size_t T_MMC_nFormatProfile(const MMC_PROFILE_DATA *pProfile, char *pcText, size_t size);
// Parses the text of a profile.txt (not NUL-terminated, nBytes long); TRUE with
// *pProfile filled when it is a whole profile.
BOOLEAN T_MMC_bParseProfile(const char *pcText, size_t nBytes, MMC_PROFILE_DATA *pProfile);

// Fills the record from the unit (its settings and personalisation).
BOOLEAN T_MMC_bFillProfileStruct(MMC_PROFILE_DATA *psProfileData);
// Writes profile.txt at the slot's root from the task's record.
BOOLEAN T_MMC_bWriteProfileFile(int numDeviceID);
// TRUE when each line equals the task's record's line in its first 20 characters.
BOOLEAN T_MMC_bComparePersonalizationData(char cPData[MMC_PROFILE_LINES][MMC_PROFILE_LINE_CHARS + 1]);
// Sends the four lines to the settings task and waits for it.
void T_MMC_vUpdatePersonalizationData(char cPData[MMC_PROFILE_LINES][MMC_PROFILE_LINE_CHARS + 1]);
// The profile step for a slot just mounted (not a chart card, system state allowed).
void T_MMC_vProfileStep(int nSlot);
// The task's record (tests).
const MMC_PROFILE_DATA *T_MMC_pGetProfileRecord(void);
