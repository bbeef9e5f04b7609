// The texture-link index file: a 28-byte header (level count, entries per
// level, five level offsets) and 32-byte entries (photo name, rectangle).
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int kDamTxlHeaderSize = 28;
constexpr int kDamTxlEntrySize = 32;
constexpr int kDamTxlMaxLevels = 5;

typedef struct DamTxlEntry {
  char name[16];
  int32_t x, y, width, height;
} DamTxlEntry;

typedef struct DamTxlMgr {
  int32_t levels;
  int32_t entries;
  int32_t offsets[kDamTxlMaxLevels];
  FILE *file;
} DamTxlMgr;

extern DamTxlMgr gTxtLinkMgr;

// mode 0 reading, 1 reading and updating. 0 for another mode, a file that
// does not open, a header shorter than 28 bytes or with a level count
// outside 1 to 5 or a negative entry count (the manager then stays closed).
int DamTxl_OpenTxlMgr(DamTxlMgr *m, const char *path, int mode);
void DamTxl_CloseTxlMgr(DamTxlMgr *m);
int DamTxl_GetEntry(DamTxlMgr *m, int level, int tile, DamTxlEntry *out);
int DamTxl_UpdateEntry(DamTxlMgr *m, int level, int tile, const DamTxlEntry *in);
// levels 1 to 5 and entries >= 0, else refused (0).
int DamTxl_CreateIndexFile(const char *path, int levels, int entries);
// Raises the level count to levels (at most 5; more is refused).
int DamTxl_ResizeResolutionCount(const char *path, int levels);

void DamTxlEntry_Decode(const uint8_t *p, DamTxlEntry *out);
void DamTxlEntry_Encode(const DamTxlEntry *in, uint8_t *p);
