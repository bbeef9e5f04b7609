// A card's data-set files from outside: one of setup.bin, the grid file,
// lakelist.txt, VCParm.txt and an image file of our generator's sample card
// replaced by the input or overwritten by it in place; then the card opened
// as the chart task opens it, its lake list walked, a small render made and
// the image file's tiles found and decoded. Nothing resets the unit, and
// closing gives every heap byte back.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lakechart/cl_chart.h"
#include "lakechart/cl_files.h"
#include "fuzz_lake_input.h"
#include "fuzz_scratch.h"
#include "lakegen.h"

namespace {

struct Card {
  Card() {
    if (!lakegen::Write(root, lakegen::Sample())) std::abort();
    heap.assign((4u << 20) / 8, 0);
    if (ClSetHeap(heap.data(), 4u << 20) != 1) std::abort();
    full = ClFreeMemorySize();
  }
  FuzzScratch scratch{"lake-files"};  // removed with the struct at the end of the run
  const std::string &root = scratch.path;
  std::vector<uint64_t> heap;
  long full;
};

const char *const kFiles[] = {"setup.bin", "mngrddef.bin", "lakelist.txt", "VCParm.txt", "mn12A.bin"};

// The tiles of an image file through its index, each decoded.
void WalkTiles(const std::string &path) {
  FILE *f = db_fopen2(path.c_str(), "rb");
  if (f == nullptr) return;
  IMAGEHEADER h;
  if (ReadImageHeader(f, &h)) {
    const size_t capacity = 54 + 1024 + static_cast<size_t>(h.tileWidth) * static_cast<size_t>(h.tileHeight);
    U8 *bmp = static_cast<U8 *>(cl_malloc(capacity));
    for (S32 cell = 0; cell < 16 && bmp != nullptr; ++cell) {
      S32 offset, length, next;
      if (!FindTileRecord(f, h, cell, &offset, &length, &next)) continue;
      if (offset < 0 || offset + length > h.end) std::abort();
      U8 *data = length > 0 ? static_cast<U8 *>(cl_malloc(static_cast<size_t>(length))) : nullptr;
      if (data == nullptr) continue;
      db_fseek(f, offset, SEEK_SET);
      const size_t got = db_fread(data, 3, static_cast<size_t>(length), f);
      if (DecodeTile(data, got, bmp, capacity) > static_cast<long>(capacity)) std::abort();
      cl_free(data);
    }
    if (bmp != nullptr) cl_free(bmp);
  }
  db_fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Card card;
  if (size < 2) return 0;
  const int which = data[0] % 5;
  const std::string path = card.root + "Shoalmap/" + kFiles[which];
  static const std::array<lakegen::Bytes, 5> originals = [] {
    const lakegen::DataSet sample = lakegen::Sample();
    const std::string lakes = lakegen::LakeList(sample.lakes);
    // The finest grid's image file, small tiles so that the input reaches its index.
    std::map<int32_t, lakegen::Tile> tiles;
    for (int32_t cell : {0, 1, 2, 5, 9, 10, 11}) tiles[cell].pixels.assign(16 * 16, static_cast<uint8_t>(cell));
    return std::array<lakegen::Bytes, 5>{lakegen::SetupBin(sample.setup),
                                         lakegen::GridFile(sample.grids, sample.markers),
                                         lakegen::Bytes(lakes.begin(), lakes.end()), lakegen::Bytes(),
                                         lakegen::ImageFile(tiles, 16, 16, 2, 2)};
  }();
  const lakegen::Bytes &original = originals[static_cast<size_t>(which)];
  const lakegen::Bytes bytes = FuzzedFile(original, data, size);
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
    if (which == 4) WalkTiles(path);
    ClDestroyInstance(h);
  }
  if (ClFreeMemorySize() != card.full) std::abort();
  // The next input starts from the sample card again.
  if (!original.empty() && !lakegen::WriteFile(path, original)) std::abort();
  if (original.empty()) unlink(path.c_str());
  return 0;
}
