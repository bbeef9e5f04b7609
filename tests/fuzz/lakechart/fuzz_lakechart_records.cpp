// Lake-chart object records and depth pixels from a card: the input is an
// LZO1X record decompressed into a buffer of a size it chooses, and a tile's
// palette and pixels whose depth texts are read. Nothing is read or written
// out of bounds and every depth text ends inside its buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lakechart/cl_image.h"
#include "lakechart/cl_objects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3) return 0;
  const size_t capacity = static_cast<size_t>(data[0]) * 16 + data[1];
  std::vector<U8> out(capacity == 0 ? 1 : capacity);
  const size_t produced = DecompressBinaryRecord(out.data(), capacity, data + 2, size - 2);
  if (produced > capacity) std::abort();

  // The same bytes as a 4 x 4 tile: pixels first, then palette entries.
  static std::vector<uint64_t> storage(sizeof(ImageTile) / 8 + 1);
  auto *tile = reinterpret_cast<ImageTile *>(storage.data());
  U8 pixels[16] = {};
  std::memcpy(pixels, data, size < 16 ? size : 16);
  std::memset(tile->palette, 0, sizeof tile->palette);
  if (size > 16) std::memcpy(tile->palette, data + 16, size - 16 < sizeof tile->palette ? size - 16 : sizeof tile->palette);
  tile->width = 4;
  tile->height = 4;
  tile->pixels = pixels;
  minsym = static_cast<S16>(data[2] * 256 - 32768 + 0x80 * 256);
  maxsym = static_cast<S16>(minsym + data[1] % 8);
  for (int i = 0; i < 8; ++i) {
    SymDep[i][0] = static_cast<S16>(data[(i + 3) % size] * 257);
    SymDep[i][1] = static_cast<S16>(data[(i + 5) % size] * 129);
  }
  DepthOffset = static_cast<S8>(data[0]);
  Dbug = data[1] & 1;
  for (int row = -1; row <= 4; ++row) {
    for (int column = -1; column <= 4; ++column) {
      char text[kDepthTextBytes];
      std::memset(text, 'x', sizeof text);
      text[kDepthTextBytes - 1] = '\0';
      U8 entry[4];
      const int kind = GetTileElevAtPoint(column, row, tile, entry, text);
      if (kind < 0 || kind > 2 || std::memchr(text, '\0', sizeof text) == nullptr) std::abort();
    }
  }
  return 0;
}
