// Texture-link files from the input: opened, every level's entries read
// for tiles in and beyond the table, a copy raised and written to; nothing
// is read or written outside the file's own bytes and the five offsets.
#include <cstring>

#include "DAMLIB/damlib.h"
#include "DamTxtLink.h"
#include "dam_fuzz.h"

using damfuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const std::string path = damfuzz::WriteFile("links.D2T", data + 1, size - 1);
  if (OpenTextureLinkFile(path.c_str())) {
    Require(gTxtLinkMgr.levels >= 1 && gTxtLinkMgr.levels <= kDamTxlMaxLevels && gTxtLinkMgr.entries >= 0);
    for (int level = 0; level <= 6; ++level) {
      for (int tile : {-1, 0, 1, 7, gTxtLinkMgr.entries - 1, gTxtLinkMgr.entries, 0x7FFFFFFF}) {
        char name[17];
        std::memset(name, 'x', sizeof name);
        int32_t x, y, w, h;
        if (GetTextureLink(tile, level, name, &x, &y, &w, &h)) {
          Require(level >= 1 && level <= gTxtLinkMgr.levels && name[16] == '\0');
        }
      }
    }
  } else {
    Require(gTxtLinkMgr.file == nullptr && gTxtLinkMgr.levels == 0);
  }
  CloseTextureLinkFile();
  // Raising and updating a copy (levels from the first byte, 0 to 7).
  const int levels = data[0] & 7;
  if (DamTxl_ResizeResolutionCount(path.c_str(), levels)) Require(levels <= kDamTxlMaxLevels);
  DamTxlMgr m{};
  if (DamTxl_OpenTxlMgr(&m, path.c_str(), 1)) {
    DamTxlEntry e{};
    std::memcpy(e.name, "FUZZ", 4);
    for (int level = 1; level <= m.levels; ++level) DamTxl_UpdateEntry(&m, level, data[0] >> 3, &e);
    DamTxl_CloseTxlMgr(&m);
  }
  return 0;
}
