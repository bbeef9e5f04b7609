// The settings files in the data directory: one 32-bit slot per setting id,
// a bitmap of the slots that hold a value, and two fixed binary blocks.
// Only the settings task calls this module while the other tasks run; it has
// no lock of its own.
#pragma once

#include "database/h_database.h"
#include "types.h"

// Printable form of an id for log lines (unprintable bytes as '?').
struct NVR_ID_TEXT {
  char s[5];
  explicit NVR_ID_TEXT(FOURCHARID id) {
    for (int i = 0; i < 4; ++i) {
      const char c = static_cast<char>((id >> (8 * i)) & 0xFF);
      s[i] = (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    s[4] = '\0';
  }
};

// The files, by index.
enum NVRAM_FILENAMES_ED : U32 {
  nfSONAR_DATA = 0,     // "sonar.dat"
  nfPERSONAL_DATA = 1,  // "personal.dat"
  nfFCID_STATBIT = 2,   // "nvr_statbit.dat"
  nfFCID_ENTRIES = 3,   // "nvr_entries.dat"
  nfCOUNT = 4
};

// One setting: its id and its 32-bit value.
typedef struct tag_NVR_ENTRY {
  FOURCHARID id;
  DB_DATA_TYPE data;
} NVR_ENTRY;

// Opaque blocks of their owners, stored whole as little-endian 16-bit words.
typedef struct tag_SONAR_DATA_BLOCK {
  U16 data[254];
} SONAR_DATA_BLOCK;
typedef struct tag_PERSONALIZATION_DATA_BLOCK {
  U16 data[126];
} PERSONALIZATION_DATA_BLOCK;

constexpr U32 NVR_SONAR_DATA_BYTES = 508;
constexpr U32 NVR_PERSONAL_DATA_BYTES = 252;

// A unit-header row: the id and whether the settings task subscribed to it.
typedef struct tag_UNIT_HEADER_CONTROL {
  const FOURCHARID id;
  BOOLEAN bRegistered;
} UNIT_HEADER_CONTROL;

enum NVR_STATE : U32 { STATE_ACTIVE = 1, STATE_HARDWARE_FAILURE = 2, STATE_VIRGIN = 3 };

// Slots: 'S' ids with three base-36 digits take 0..46,655; the special ids follow.
constexpr U32 NVR_S_SLOTS = 36 * 36 * 36;       // 46,656
constexpr U32 NVR_SLOT_NVER = NVR_S_SLOTS;      // 46,656
constexpr U32 NVR_SLOT_CREV = NVR_S_SLOTS + 1;  // 46,657
constexpr U32 NVR_SLOT_FFST = NVR_S_SLOTS + 2;  // 46,658
constexpr U32 NVR_SLOT_COUNT = NVR_S_SLOTS + 3;
constexpr U32 NVR_NO_SLOT = 0xFFFFFFFFu;  // an id that has no slot
constexpr U32 NVR_STATBIT_WORDS = 1459;   // 1,458 for 'S' slots, 1 for the special ids
constexpr U32 NVR_STATBIT_BYTES = NVR_STATBIT_WORDS * 4;
constexpr FOURCHARID NVR_NO_ID = 0xFFFFFFFFu;

// The unit header: 14 ids, then end markers up to 20 rows.
constexpr U32 NVR_HEADER_ROWS = 20;
constexpr FOURCHARID NVR_HEADER_END = 0xFFFFFFF0u;

// The two guard words every caller of the erase passes.
constexpr U32 NVR_SCRATCH_CODE_1 = 0x5C4A7C11u;
constexpr U32 NVR_SCRATCH_CODE_2 = 0xE7A5ED0Bu;

// Creates the data directory and the temporary directory; VIRGIN when no
// slot bitmap exists yet (or it is empty).
NVR_STATE H_NVRAM_eInit();

// Stores one setting (value first, then its bitmap bit). FALSE when the id
// has no slot or either write fails.
BOOLEAN H_NVRAM_bWriteFCID(NVR_ENTRY *pentry);
// The value of a slot whose bit is set; the id is not touched.
BOOLEAN H_NVRAM_bGetItemByNumber(U32 u32Number, NVR_ENTRY *pentry);
// The value of pentry->id. An id without a slot: FALSE, entry untouched. A
// slotted id without a readable value: FALSE, id and data 0xFFFFFFFF.
BOOLEAN H_NVRAM_bGetItemByID(NVR_ENTRY *pentry);
// Header row u32ItemNumber (0..19) read by id; FALSE past the list.
BOOLEAN H_NVRAM_bReadUnitHeaderEntry(U32 u32ItemNumber, NVR_ENTRY *pentry);
// Walks of the stored 'S' settings and of the special ids: index 0 restarts,
// any other index continues; FALSE when no further readable setting is left.
// Only one walk may run at a time.
BOOLEAN H_NVRAM_bReadSEntry(U32 index, NVR_ENTRY *pentry);
BOOLEAN H_NVRAM_bReadFEntry(U32 index, NVR_ENTRY *pentry);
// Copies a stored setting into the data store with priority 2.
void H_NVRAM_vVersionChangeFindAndSave(FOURCHARID fcid);
// Removes all four files; nothing happens unless both guard words are right.
BOOLEAN H_NVRAM_bScratchNVR(U32 u32Code1, U32 u32Code2);

BOOLEAN H_NVRAM_bReadSonarData(SONAR_DATA_BLOCK *pBlock);
BOOLEAN H_NVRAM_bWriteSonarData(SONAR_DATA_BLOCK *pBlock);
BOOLEAN H_NVRAM_bReadPersonalizationData(PERSONALIZATION_DATA_BLOCK *pBlock);
BOOLEAN H_NVRAM_bWritePersonalizationData(PERSONALIZATION_DATA_BLOCK *pBlock);
// A whole block file: exactly u32Size bytes, written to a new file that then
// replaces the old one, so a power loss leaves either the old or the new block.
BOOLEAN H_NVRAM_bReadBlock(U32 u32Index, U8 *pData, U32 u32Size);
BOOLEAN H_NVRAM_bWriteBlock(U32 u32Index, U8 *pData, U32 u32Size);

// Forces both settings files to storage.
void H_NVRAM_vFlashWriteBack();

// Slot of an id (NVR_NO_SLOT when it has none) and the id of a slot
// (0xFFFFFFFF above the special ids).
U32 H_NVRAM_u32XlatID(FOURCHARID id);
FOURCHARID H_NVRAM_fcidXlatNumber(U32 u32Number);

// The unit header rows (NVR_HEADER_ROWS of them).
UNIT_HEADER_CONTROL *H_NVRAM_pGetUnitHeader();

// Closes the settings files and forgets the loaded bitmap, as at process
// start (a fresh start of the settings task in the same process).
void H_NVRAM_vCloseFiles();

// Opens both settings files for reading and writing (and loads the bitmap);
// FALSE when either cannot be opened.
BOOLEAN H_NVRAM_bOpenSettingsFiles();

// Closes the value file and the bitmap and renames them aside, both with the
// same suffix ".unreadable", or ".unreadable.2" up to ".unreadable.99" when
// an earlier pair is kept already; a missing file is no fault. The suffix
// used is copied to pcSuffix. FALSE (both files where they were) when no
// suffix is free or a rename fails.
BOOLEAN H_NVRAM_bSetSettingsFilesAside(char *pcSuffix, U32 u32SuffixSize);

// Takes an exclusive lock on the data directory (made first when missing),
// held until the process ends, so that two units never share their settings
// files. FALSE when another process holds it; a directory that cannot be
// opened at all is left to the settings task to report.
BOOLEAN H_NVRAM_bLockDataDirectory();
