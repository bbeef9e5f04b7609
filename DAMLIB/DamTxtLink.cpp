// The texture-link index file: which photo, and which rectangle of it,
// covers each tile at each of up to five resolution levels. One file is
// kept open in the library's link manager.
#include "DamTxtLink.h"

#include <cstring>

#include "DAMLIB/damlib.h"
#include "CDatasetMgr.h"
#include "DamBytes.h"

using dambytes::LeS32;

DamTxlMgr gTxtLinkMgr = {0, 0, {0, 0, 0, 0, 0}, nullptr};

namespace {

void put32(uint8_t *p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

void encodeHeader(const DamTxlMgr &m, uint8_t *p) {
  put32(p, m.levels);
  put32(p + 4, m.entries);
  for (int k = 0; k < kDamTxlMaxLevels; ++k) put32(p + 8 + 4 * k, m.offsets[k]);
}

// 28 + (k - 1) x E x 32 for level k, in 64 bits so a large entry count
// is caught rather than wrapped.
int64_t levelOffset(int k, int entries) {
  return kDamTxlHeaderSize + static_cast<int64_t>(k - 1) * entries * kDamTxlEntrySize;
}

bool fitsOffset(int64_t v) { return v >= 0 && v <= 0x7FFFFFFF; }

// The entry's file position, or -1 when it lies outside what a long reaches.
long entryAt(const DamTxlMgr *m, int level, int tile) {
  if (m->file == nullptr || level < 1 || level > m->levels || tile < 0) return -1;
  const int64_t at = static_cast<int64_t>(m->offsets[level - 1]) + static_cast<int64_t>(tile) * kDamTxlEntrySize;
  return m->offsets[level - 1] < 0 || !fitsOffset(at) ? -1 : static_cast<long>(at);
}

}  // namespace

void DamTxlEntry_Decode(const uint8_t *p, DamTxlEntry *out) {
  std::memcpy(out->name, p, sizeof out->name);
  out->x = LeS32(p + 16);
  out->y = LeS32(p + 20);
  out->width = LeS32(p + 24);
  out->height = LeS32(p + 28);
}

void DamTxlEntry_Encode(const DamTxlEntry *in, uint8_t *p) {
  std::memcpy(p, in->name, sizeof in->name);
  put32(p + 16, in->x);
  put32(p + 20, in->y);
  put32(p + 24, in->width);
  put32(p + 28, in->height);
}

int DamTxl_OpenTxlMgr(DamTxlMgr *m, const char *path, int mode) {
  m->levels = 0;
  DamTxl_CloseTxlMgr(m);
  if ((mode != 0 && mode != 1) || path == nullptr) return 0;
  // A platform path, under the board root as the dataset files are.
  FILE *f = Dam_OpenFileMode(path, mode == 0 ? "rb" : "rb+");
  if (f == nullptr) return 0;
  uint8_t h[kDamTxlHeaderSize];
  // A short or impossible header would index past the five offsets.
  if (std::fread(h, 1, sizeof h, f) != sizeof h || LeS32(h) < 1 || LeS32(h) > kDamTxlMaxLevels || LeS32(h + 4) < 0) {
    std::fclose(f);
    return 0;
  }
  m->levels = LeS32(h);
  m->entries = LeS32(h + 4);
  for (int k = 0; k < kDamTxlMaxLevels; ++k) m->offsets[k] = LeS32(h + 8 + 4 * k);
  m->file = f;
  return 1;
}

void DamTxl_CloseTxlMgr(DamTxlMgr *m) {
  if (m->file != nullptr) std::fclose(m->file);
  m->file = nullptr;
}

int DamTxl_GetEntry(DamTxlMgr *m, int level, int tile, DamTxlEntry *out) {
  const long at = entryAt(m, level, tile);
  uint8_t e[kDamTxlEntrySize];
  if (at < 0 || std::fseek(m->file, at, SEEK_SET) != 0 || std::fread(e, 1, sizeof e, m->file) != sizeof e) return 0;
  DamTxlEntry_Decode(e, out);
  return 1;
}

int DamTxl_UpdateEntry(DamTxlMgr *m, int level, int tile, const DamTxlEntry *in) {
  const long at = entryAt(m, level, tile);
  uint8_t e[kDamTxlEntrySize];
  DamTxlEntry_Encode(in, e);
  if (at < 0 || std::fseek(m->file, at, SEEK_SET) != 0 || std::fwrite(e, 1, sizeof e, m->file) != sizeof e) return 0;
  return std::fflush(m->file) == 0 ? 1 : 0;
}

int DamTxl_CreateIndexFile(const char *path, int levels, int entries) {
  if (path == nullptr || levels < 1 || levels > kDamTxlMaxLevels || entries < 0 ||
      !fitsOffset(levelOffset(levels + 1, entries)))
    return 0;
  FILE *f = std::fopen(path, "wb");
  if (f == nullptr) return 0;
  DamTxlMgr m{levels, entries, {0, 0, 0, 0, 0}, nullptr};
  for (int k = 1; k <= levels; ++k) m.offsets[k - 1] = static_cast<int32_t>(levelOffset(k, entries));
  uint8_t h[kDamTxlHeaderSize];
  encodeHeader(m, h);
  bool ok = std::fwrite(h, 1, sizeof h, f) == sizeof h;
  static const uint8_t kZero[kDamTxlEntrySize] = {};
  for (int64_t i = 0; ok && i < static_cast<int64_t>(levels) * entries; ++i)
    ok = std::fwrite(kZero, 1, sizeof kZero, f) == sizeof kZero;
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}

int DamTxl_ResizeResolutionCount(const char *path, int levels) {
  if (path == nullptr || levels > kDamTxlMaxLevels) return 0;
  DamTxlMgr m{0, 0, {0, 0, 0, 0, 0}, nullptr};
  if (!DamTxl_OpenTxlMgr(&m, path, 1)) return 0;
  int result = 1;
  if (m.levels < levels) {
    const int64_t end = levelOffset(levels + 1, m.entries);
    if (!fitsOffset(end) || std::fseek(m.file, static_cast<long>(end), SEEK_SET) != 0) {
      result = 0;
    } else {
      for (int k = m.levels + 1; k <= levels; ++k) m.offsets[k - 1] = static_cast<int32_t>(levelOffset(k, m.entries));
      m.levels = levels;
      uint8_t h[kDamTxlHeaderSize];
      encodeHeader(m, h);
      result = std::fseek(m.file, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, m.file) == sizeof h ? 1 : 0;
    }
  }
  DamTxl_CloseTxlMgr(&m);
  return result;
}

int OpenTextureLinkFile(const char *path) { return DamTxl_OpenTxlMgr(&gTxtLinkMgr, path, 0); }

void CloseTextureLinkFile() { DamTxl_CloseTxlMgr(&gTxtLinkMgr); }

int GetTextureLink(int tile, int level, char name[17], int32_t *x, int32_t *y, int32_t *width, int32_t *height) {
  DamTxlEntry e;
  if (!DamTxl_GetEntry(&gTxtLinkMgr, level, tile, &e)) return 0;
  std::memcpy(name, e.name, 16);
  name[16] = '\0';
  *x = e.x, *y = e.y, *width = e.width, *height = e.height;
  return 1;
}
