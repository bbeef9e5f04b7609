// A card's data-set files from outside: one of setup.bin, the grid file,
// lakelist.txt and VCParm.txt of our generator's sample card replaced by the
// input or overwritten by it in place, then the card opened as the chart
// task opens it, its lake list walked and a small render made. Nothing
// resets the unit, and closing gives every heap byte back.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lakechart/cl_chart.h"
#include "lakegen.h"

namespace {

struct Card {
  Card() {
    char dir[] = "/tmp/lakefuzzXXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    root = std::string(dir) + "/";
    if (!lakegen::Write(root, lakegen::Sample())) std::abort();
    heap.assign((4u << 20) / 8, 0);
    if (ClSetHeap(heap.data(), 4u << 20) != 1) std::abort();
    full = ClFreeMemorySize();
  }
  std::string root;
  std::vector<uint64_t> heap;
  long full;
};

const char *const kFiles[] = {"setup.bin", "mngrddef.bin", "lakelist.txt", "VCParm.txt"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Card card;
  if (size < 2) return 0;
  const std::string path = card.root + "Shoalmap/" + kFiles[data[0] % 4];
  static const std::array<lakegen::Bytes, 4> originals = [] {
    const lakegen::DataSet sample = lakegen::Sample();
    const std::string lakes = lakegen::LakeList(sample.lakes);
    return std::array<lakegen::Bytes, 4>{lakegen::SetupBin(sample.setup),
                                         lakegen::GridFile(sample.grids, sample.markers),
                                         lakegen::Bytes(lakes.begin(), lakes.end()), lakegen::Bytes()};
  }();
  const lakegen::Bytes &original = originals[data[0] % 4];
  lakegen::Bytes bytes;
  if (data[1] & 1) {
    bytes.assign(data + 2, data + size);
  } else {
    // The input written over the original from an offset it gives.
    bytes = original;
    const size_t at = original.empty() ? 0 : data[1] % original.size();
    for (size_t i = 2; i < size; ++i) {
      if (at + i - 2 >= bytes.size()) bytes.push_back(data[i]);
      else bytes[at + i - 2] = data[i];
    }
  }
  if (!lakegen::WriteFile(path, bytes)) std::abort();
  ClInstanceHandle h = ClCreateInstance(card.root.c_str());
  if (h != nullptr) {
    const int n = ClLakeListGetNumberOfRecords(h);
    for (int i = 0; i <= n; ++i) {
      const char *name = ClLakeListGetLakeName(h, i);
      if ((name == nullptr) != (i == n)) std::abort();
      (void)ClLakeListGetType(h, i);
      (void)ClLakeListGetLatitude(h, i);
    }
    std::vector<U8> pixels(40 * 24);
    ClBitmap target{40, 24, pixels.data()};
    ClRenderChartParams p{};
    p.dblLatitude = 45.0;
    p.dblLongitude = -93.0;
    p.dblScale = 2.0;
    (void)ClRenderChart(h, &p, &target, nullptr, nullptr);
    ClDestroyInstance(h);
  }
  if (ClFreeMemorySize() != card.full) std::abort();
  // The next input starts from the sample card again.
  if (!original.empty() && !lakegen::WriteFile(path, original)) std::abort();
  if (original.empty()) unlink(path.c_str());
  return 0;
}
