// Run-length decoding of any stream into buffers of any size: no read past the
// stream, no write past the buffer; compressing and decoding gives the input back.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "util/u_rle.h"
#include "util/u_rle_nibble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) {
    return 0;
  }
  // The first two bytes choose the output size; the rest is the stream, in an
  // exactly sized block.
  const unsigned outSize = data[0] | (static_cast<unsigned>(data[1] & 0x3F) << 8);
  const size_t streamSize = size - 2;
  U8 *stream = static_cast<U8 *>(std::malloc(streamSize ? streamSize : 1));
  std::memcpy(stream, data + 2, streamSize);
  U8 *out = static_cast<U8 *>(std::malloc(outSize ? outSize : 1));

  const int nByte = U_RLE_Uncompress(stream, out, static_cast<unsigned>(streamSize), outSize);
  if (nByte > static_cast<int>(outSize)) {
    std::abort();
  }
  const int nNibble = U_RLE_NIBBLE_vDecompress(out, stream, static_cast<int>(outSize), streamSize);
  if (nNibble != -1 && nNibble != static_cast<int>(outSize)) {
    std::abort();
  }
  U_RLE_NIBBLE_bVerify(out, stream, static_cast<int>(outSize), streamSize);

  // Round trips of the stream bytes as plain data.
  std::vector<U8> packed(streamSize + streamSize / 256 + 2);
  const int nPacked = U_RLE_Compress(stream, packed.data(), static_cast<unsigned>(streamSize));
  std::vector<U8> back(streamSize + 1);
  if (nPacked < 0 ||
      U_RLE_Uncompress(packed.data(), back.data(), static_cast<unsigned>(nPacked), static_cast<unsigned>(streamSize)) !=
          static_cast<int>(streamSize) ||
      std::memcmp(back.data(), stream, streamSize) != 0) {
    std::abort();
  }
  std::vector<U8> nibbles(streamSize + 1);
  const int nNib = U_RLE_NIBBLE_nCompress(stream, nibbles.data(), static_cast<int>(streamSize));
  if (nNib > 0 && streamSize > 0 &&
      (U_RLE_NIBBLE_vDecompress(back.data(), nibbles.data(), static_cast<int>(streamSize), static_cast<size_t>(nNib)) !=
           static_cast<int>(streamSize) ||
       std::memcmp(back.data(), stream, streamSize) != 0)) {
    std::abort();
  }
  std::free(out);
  std::free(stream);
  return 0;
}
