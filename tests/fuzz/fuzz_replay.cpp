// Drives a libFuzzer entry point without libFuzzer: first the kept inputs
// that once found a fault, then a fixed-seed run of generated inputs (random
// bytes, bytes of a small alphabet, runs of one byte and mixtures), so that
// every test run repeats the same cases. Arguments: the generated inputs to
// replay, then the kept inputs' files. The generated inputs are given as N
// (the first N of the sequence; default 20000) or as FROM:TO (those numbered
// FROM to TO-1 of the same sequence), so that a long replay can be split over
// several tests that together replay every input once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

int nHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A kept input's bytes: pairs of hex digits and "quoted text" (with \r, \n,
// \\ and \" escapes) in any mix; '#' starts a comment to the end of its line.
bool bReadSeed(const char *path, std::vector<uint8_t> *pOut) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  pOut->clear();
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        char b = text[i];
        if (b == '\\' && i + 1 < text.size()) {
          b = text[++i];
          if (b == 'r') b = '\r';
          if (b == 'n') b = '\n';
        }
        pOut->push_back(static_cast<uint8_t>(b));
      }
      if (i >= text.size()) return false;
      ++i;
    } else if (nHex(c) >= 0) {
      if (i + 1 >= text.size() || nHex(text[i + 1]) < 0) return false;
      pOut->push_back(static_cast<uint8_t>(nHex(c) * 16 + nHex(text[i + 1])));
      i += 2;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

// "N" or "FROM:TO" as above; false when it is neither.
bool bReadRange(const char *pcArg, long *pFrom, long *pTo) {
  char *end = nullptr;
  const long first = std::strtol(pcArg, &end, 10);
  if (end == pcArg || first < 0) return false;
  if (*end == '\0') {
    *pFrom = 0;
    *pTo = first;
    return true;
  }
  if (*end != ':') return false;
  const char *pcTo = end + 1;
  const long last = std::strtol(pcTo, &end, 10);
  if (end == pcTo || *end != '\0' || last < first) return false;
  *pFrom = first;
  *pTo = last;
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  long from = 0, runs = 20000;
  if (argc > 1 && !bReadRange(argv[1], &from, &runs)) {
    std::fprintf(stderr, "%s: not a count N or a range FROM:TO of generated inputs\n", argv[1]);
    return 2;
  }
  for (int a = 2; a < argc; ++a) {
    std::vector<uint8_t> seed;
    if (!bReadSeed(argv[a], &seed)) {
      std::fprintf(stderr, "%s: not a readable kept input\n", argv[a]);
      return 2;
    }
    // An exactly sized copy, as below.
    uint8_t *exact = static_cast<uint8_t *>(std::malloc(seed.empty() ? 1 : seed.size()));
    for (size_t k = 0; k < seed.size(); ++k) exact[k] = seed[k];
    LLVMFuzzerTestOneInput(exact, seed.size());
    std::free(exact);
  }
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
    // Inputs before the range are generated all the same: each input's bytes
    // follow from those before it.
    if (i < from) continue;
    // An exactly sized copy, so that the sanitizer sees any read past the end.
    uint8_t *exact = static_cast<uint8_t *>(std::malloc(size ? size : 1));
    for (size_t k = 0; k < size; ++k) exact[k] = buf[k];
    LLVMFuzzerTestOneInput(exact, size);
    std::free(exact);
  }
  return 0;
}
