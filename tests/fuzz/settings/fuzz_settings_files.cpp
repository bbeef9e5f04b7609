// Any pair of settings files, loaded by the settings task's start: the start
// ends, publishes the task's mailbox, loads no more settings than the unit
// can have, and keeps files whose layout version it could not read aside,
// byte for byte.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "fuzz_scratch.h"
#include "settings/t_nvram.h"

namespace {

constexpr size_t kStatbitBytes = 5836;
constexpr size_t kNverSlot = 46656;
std::string s_dir;

void vPut(const char *pcName, const std::vector<uint8_t> &bytes) {
  std::ofstream out(s_dir + "/" + pcName, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void vPutU32(std::vector<uint8_t> &v, size_t off, uint32_t x) {
  if (v.size() < off + 4) v.resize(off + 4, 0);
  for (int i = 0; i < 4; ++i) v[off + i] = static_cast<uint8_t>(x >> (8 * i));
}

std::vector<uint8_t> vGet(const char *pcName) {
  std::ifstream in(s_dir + "/" + pcName, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void vSetUp() {
  static const std::string s_root = FuzzScratchDir("settings");
  std::atexit([] { std::filesystem::remove_all(s_root); });
  s_dir = s_root + "/data";
  setenv("VELMAR_ROOT", s_root.c_str(), 1);
  setenv("VELMAR_CWD", s_dir.c_str(), 1);
  if (mkdir(s_dir.c_str(), 0755) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool s_bReady = (vSetUp(), true);
  (void)s_bReady;
  if (size == 0) return 0;
  // The first byte: how much of the rest is the bitmap, whether the bitmap is
  // repeated to its full length, and which layout version the values hold.
  const uint8_t control = data[0];
  ++data;
  --size;
  const size_t bitmapBytes = size * (control >> 4) / 15;
  std::vector<uint8_t> statbit(data, data + bitmapBytes);
  std::vector<uint8_t> entries(data + bitmapBytes, data + size);
  if ((control & 4) && !statbit.empty()) {
    while (statbit.size() < kStatbitBytes) statbit.push_back(statbit[statbit.size() % bitmapBytes]);
  }
  if (control & 3) {
    vPutU32(entries, 4 * kNverSlot, (control & 3) == 1 ? 0xFFFFFFF8u : 0x12345678u);
    if (statbit.size() < kStatbitBytes) statbit.resize(kStatbitBytes, 0);
    statbit[4 * (kNverSlot / 32)] |= 1;
  }
  vPut("nvr_statbit.dat", statbit);
  vPut("nvr_entries.dat", entries);

  T_NVRAM_vResetState();
  H_DATABASE_vInit();
  T_NVRAM_vStart();
  U32 u32Mbox = 0;
  if (!H_DATABASE_bFetchU32(FCID("TNVR"), &u32Mbox, nullptr, nullptr) || u32Mbox != M_NVRAM) std::abort();
  U32 n = 0;
  MULTI_FETCH_CONTROL_STRUCTURE ctl{};
  ctl.cMatch = 'S';
  while (H_DATABASE_bFetchNextBeginningWith(&ctl)) ++n;
  if (n > 1024 + 20) std::abort();
  // Without a readable version (and not empty, which is a first start) the
  // files are kept aside byte for byte, whatever is saved afterwards.
  if ((control & 3) == 0 && !statbit.empty()) {
    T_NVRAM_vHandleDataSave();
    if (vGet("nvr_statbit.dat.unreadable") != statbit || vGet("nvr_entries.dat.unreadable") != entries) std::abort();
  }
  T_NVRAM_vResetState();
  // The next input starts without the pair kept aside.
  for (const char *pcName : {"nvr_statbit.dat.unreadable", "nvr_entries.dat.unreadable"})
    unlink((s_dir + "/" + pcName).c_str());
  return 0;
}
