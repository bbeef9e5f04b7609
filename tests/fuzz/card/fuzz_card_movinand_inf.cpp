// Any bytes as a card's "movinand.inf": the parser reads no more than 512 of
// them, and a file it accepts names a method and non-empty trimmed values.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "card/u_movinand.h"
#include "fuzz_scratch.h"
#include "runtime/h_memory.h"

namespace {
std::string s_path;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (s_path.empty()) {
    static const std::string s_dir = FuzzScratchDir("inf");
    s_path = s_dir + "/movinand.inf";
    std::atexit([] { std::filesystem::remove_all(s_dir); });
    setenv("VELMAR_ROOT", "/", 1);
  }
  FILE *f = std::fopen(s_path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  MOVINAND_INF_DATA d{};
  if (U_MOVINAND_bParseMovinandInf(s_path.c_str(), &d)) {
    if (d.eMethod < MOVINAND_METHOD_COPY || d.eMethod > MOVINAND_METHOD_IMAGE) std::abort();
    for (const char *v : {d.pFileName, d.pSignature}) {
      const size_t n = std::strlen(v);
      if (n == 0 || n > 512 || std::isspace(static_cast<unsigned char>(v[0])) ||
          std::isspace(static_cast<unsigned char>(v[n - 1]))) {
        std::abort();
      }
    }
    H_MEMORY_vFree(d.pFileName);
    H_MEMORY_vFree(d.pSignature);
  }
  return 0;
}
