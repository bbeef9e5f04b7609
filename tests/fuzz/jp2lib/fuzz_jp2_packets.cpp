// Packet headers from random bytes: the first bytes choose one or three
// bands, the code-blocks, bit-planes, layers and code-block style, the rest
// are read as the headers of every layer in turn. Odd first bytes instead put
// the bytes as the packet data of a small tiled codestream and walk its
// packets in the progression the input names. Every block allocated must come back.
#include <cstdint>
#include <cstdlib>

#include "jp2_bits.h"
#include "jp2_internal.h"
#include "jp2_streams.h"

namespace {
void headers(const uint8_t *data, size_t size) {
  if (size < 4) return;
  S32 nbands = data[0] & 2 ? 3 : 1;
  U32 w = 1 + (data[1] & 7), h = 1 + (data[1] >> 3 & 7);
  S32 mb = data[2] & 31;
  U8 bypass = data[0] >> 2 & 1, term = data[0] >> 3 & 1, sop = data[0] >> 4 & 1, eph = data[0] >> 5 & 1;
  U32 layers = 1 + (data[3] & 15);
  Reader rd(Bytes(data + 4, data + size));
  PrecinctBands pb(nbands, w, h, mb, bypass, term, layers);
  for (U32 l = 0; l < layers; ++l) {
    if (JP2_Packet_Decode_Header(&pb.prec, pb.mem, nbands, static_cast<S32>(l), term, bypass, sop, eph,
                                 static_cast<S32>(layers), rd.rb) != 0)
      break;
  }
  JP2_Band_Array_Delete(&pb.bands, pb.mem, pb.count);
  if (pb.alloc.live != pb.base) std::abort();
}

void skip_packet(const JP2_Packet_Info *, void *) {}

void walk(const uint8_t *data, size_t size) {
  if (size < 3) return;
  Geometry g{.xsiz = 70, .ysiz = 50, .xosiz = 3, .yosiz = 1, .xtsiz = 40, .ytsiz = 32, .csiz = 2};
  U8 order = data[1] % 5, style = data[2] & 0x3F;
  Bytes main = cod(6 | (data[1] & 1), order, 3, 0, 2, 3, 3, style, 1, {}) + qcd();
  Bytes packets(data + 3, data + size);
  Bytes b = codestream(g, main, {});
  // The first tile-part carries the input as its packet data.
  size_t at = 0;
  while (at + 1 < b.size() && !(b[at] == 0xFF && b[at + 1] == 0x93)) ++at;
  if (at + 1 >= b.size()) return;
  b.insert(b.begin() + static_cast<long>(at + 2), packets.begin(), packets.end());
  U32 psot = static_cast<U32>(((U32{b[at - 6]} << 24 | U32{b[at - 5]} << 16 | U32{b[at - 4]} << 8 | b[at - 3])) +
                              packets.size());
  for (int i = 0; i < 4; ++i) b[at - 6 + static_cast<size_t>(i)] = static_cast<U8>(psot >> (24 - 8 * i));
  Opened o(b, 4 << 20);
  if (!o.h) return;
  for (S32 t = 0; t < o.h->image->tile_count; ++t) JP2_Tile_Read_Packets(o.h, t, skip_packet, nullptr);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1)
    walk(data, size);
  else
    headers(data, size);
  return 0;
}
