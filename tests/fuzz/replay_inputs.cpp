// A stand-in fuzz target for checking the replay driver itself: prints each
// input it is given as its size and a hash of its bytes, one a line.
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
  std::printf("%zu %016llx\n", size, static_cast<unsigned long long>(hash));
  return 0;
}
