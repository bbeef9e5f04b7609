// Any bytes as the simulator's two replay files: the first byte says how many
// 4-byte index entries follow (some offsets steered into the data file), the
// rest is the data file. Several calls walk the stream; every filled
// descriptor holds a beam of the transducer and no more samples than its
// buffer, which is exactly as long as the largest record allows.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LSVC/l_path.h"
#include "database/h_database.h"
#include "fuzz_scratch.h"
#include "s_synthsim.h"

namespace {

std::string s_root;

void s_vWrite(const std::string &name, const uint8_t *p, size_t n) {
  FILE *f = std::fopen((s_root + "/usr/velmar/SONARSIM/" + name).c_str(), "wb");
  if (f == nullptr) std::abort();
  if (n > 0 && std::fwrite(p, 1, n, f) != n) std::abort();
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::vector<U8> raw(SONAR_MAX_SAMPLES);
  if (s_root.empty()) {
    s_root = FuzzScratchDir("sonar-replay");
    std::filesystem::create_directories(s_root + "/usr/velmar/SONARSIM");
    std::atexit([] {
      S_SYNTHSIM_vClose();
      std::error_code ec;
      std::filesystem::remove_all(s_root, ec);
    });
    setenv("VELMAR_ROOT", s_root.c_str(), 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
  }
  if (size == 0) return 0;
  const size_t entries = data[0] % 16;
  const size_t indexBytes = std::min(size - 1, entries * 4);
  std::vector<uint8_t> index(data + 1, data + 1 + indexBytes);
  const uint8_t *file = data + 1 + indexBytes;
  const size_t fileBytes = size - 1 - indexBytes;
  // Entries with a clear top bit point into the data file, so that records
  // are reached rather than mostly skipped as lying beyond it.
  for (size_t i = 0; i + 4 <= index.size() && fileBytes > 0; i += 4) {
    if (index[i] & 0x80) continue;
    const uint32_t off = ((index[i + 1] << 16) | (index[i + 2] << 8) | index[i + 3]) % fileBytes;
    index[i] = 0;
    index[i + 1] = static_cast<uint8_t>(off >> 16);
    index[i + 2] = static_cast<uint8_t>(off >> 8);
    index[i + 3] = static_cast<uint8_t>(off);
  }
  S_SYNTHSIM_vClose();
  s_vWrite("HDFV.IDX", index.data(), index.size());
  s_vWrite("HDFV.SON", file, fileBytes);
  for (int call = 0; call < 6; ++call) {
    PING_DESCRIPTOR d{};
    d.Beam = BEAM_NONE;
    d.pu8RawSonarData = raw.data();
    S_SYNTHSIM_fSynthesizeReturn(&d);
    if (d.Beam != BEAM_NONE && d.Beam > BEAM_IMAGING_2) std::abort();
    if (d.u32NumberOfSamples > SONAR_MAX_SAMPLES) std::abort();
    if (d.Beam != BEAM_NONE && d.u32NumberOfSamples + 23 > fileBytes) std::abort();
  }
  return 0;
}
