// Exported navigation files as a card may hold them: any bytes read record
// after record as the card import reads them (often behind a sound header of
// each type, so that bodies are converted), and the same bytes as one record
// of the PC link brought to the current layout. Every record returned must be
// within its table and layout.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "nav/t_nav_data_records.h"
#include "runtime/h_memory.h"

namespace {

void Check(const NAV_DATA_STRUCTURE_HEADER &h, const void *p) {
  if (T_NAV_DATA_bRecordInRange(&h, static_cast<const U8 *>(p)) == FALSE) std::abort();
  if (h.u8Type == NAV_FILE_TRACK && h.u8Version != NAV_FILE_VERSION) std::abort();
}

void ReadFile(std::vector<uint8_t> &file) {
  if (file.empty()) return;
  FILE *f = fmemopen(file.data(), file.size(), "rb");
  if (f == nullptr) std::abort();
  NAV_DATA_STRUCTURE_HEADER h;
  while (std::fread(&h, 1, sizeof h, f) == sizeof h) {
    void *p = T_NAV_DATA_pvReadItem(f, &h);
    if (p == nullptr) break;
    Check(h, p);
    H_MEMORY_vFree(p);
  }
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  ReadFile(file);
  // The same bytes behind a sound header of the type and version the first
  // byte picks, cut or padded to that record's length.
  if (size > 0) {
    static const struct {
      U8 type, version;
      U32 length;
    } kinds[] = {{1, 2, 8048}, {1, 3, 131080}, {2, 3, 36}, {2, 2, 36}, {3, 3, 136}, {4, 1, 3080}};
    const auto &k = kinds[data[0] % 6];
    std::vector<uint8_t> rec(k.length, 0);
    std::memcpy(rec.data() + 8, data + 1, std::min<size_t>(size - 1, k.length - 8));
    const U16 size16 = k.length > 0xFFFF ? 0 : static_cast<U16>(k.length);
    const U16 index = size > 2 ? static_cast<U16>(data[1] % 64) : 0;
    const uint8_t head[8] = {k.type,
                             k.version,
                             static_cast<uint8_t>(size16 >> 8),
                             static_cast<uint8_t>(size16),
                             static_cast<uint8_t>(index >> 8),
                             static_cast<uint8_t>(index),
                             0,
                             0};
    std::memcpy(rec.data(), head, 8);
    ReadFile(rec);
  }
  // One record of the PC link, in host order, of any length.
  std::vector<uint8_t> dest(sizeof(TRACK), 0);
  NAV_DATA_STRUCTURE_HEADER h{};
  if (T_NAV_DATA_nConvertRecord(&h, dest.data(), data, static_cast<S32>(size)) >= 0) Check(h, dest.data());
  return 0;
}
