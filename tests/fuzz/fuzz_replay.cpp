// Drives a libFuzzer entry point without libFuzzer: a fixed-seed run of
// generated inputs (random bytes, bytes of a small alphabet, runs of one byte
// and mixtures), so that every test run repeats the same cases. Arguments:
// the number of inputs (default 20000), then seed files or folders of them,
// which are replayed first (a folder that does not exist holds no seeds).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// An exactly sized copy, so that the sanitizer sees any read past the end.
void s_vRun(const std::vector<uint8_t> &buf) {
  const size_t size = buf.size();
  uint8_t *exact = static_cast<uint8_t *>(std::malloc(size ? size : 1));
  std::copy(buf.begin(), buf.end(), exact);
  LLVMFuzzerTestOneInput(exact, size);
  std::free(exact);
}

void s_vReplayFile(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  s_vRun(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void s_vReplaySeeds(const std::filesystem::path &where) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(where, ec)) {
    s_vReplayFile(where);
    return;
  }
  if (!std::filesystem::is_directory(where, ec)) return;
  std::vector<std::filesystem::path> files;
  for (const auto &e : std::filesystem::directory_iterator(where, ec)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto &f : files) s_vReplayFile(f);
}

}  // namespace

int main(int argc, char **argv) {
  const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
  for (int i = 2; i < argc; ++i) s_vReplaySeeds(argv[i]);
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=\r\n \x80\xff";
  std::mt19937 rng(12345);
  std::vector<uint8_t> buf;
  for (long i = 0; i < runs; ++i) {
    const size_t size = (i % 10 == 0) ? rng() % 4097 : rng() % 64;
    buf.assign(size, 0);
    const unsigned kind = rng() % 4;
    uint8_t run = static_cast<uint8_t>(rng());
    for (size_t k = 0; k < size; ++k) {
      switch (kind) {
        case 0:
          buf[k] = static_cast<uint8_t>(rng());
          break;
        case 1:
          buf[k] = static_cast<uint8_t>(kAlphabet[rng() % (sizeof kAlphabet - 1)]);
          break;
        case 2:
          if (rng() % 16 == 0) run = static_cast<uint8_t>(rng());
          buf[k] = run;
          break;
        default:
          buf[k] = (rng() % 2) ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(kAlphabet[rng() % 10]);
      }
    }
    s_vRun(buf);
  }
  return 0;
}
