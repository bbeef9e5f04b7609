// The read cache turns the decoder's many small reads at absolute offsets into
// block reads of the caller's read callback, and finds where the input ends.
// The bit reader serves packet-header bits with the bit-stuffing rule.
#include <algorithm>
#include <cstring>

#include "jp2_internal.h"

S32 JP2_Read_Data_New(JP2_Read_Data **rd, JP2_Memory *mem, JP2_Callback_Read cb, void *param) {
  *rd = JP2_Alloc_Array<JP2_Read_Data>(mem, 1);
  if (!*rd) return JP2_ERR_MEMORY;
  **rd = JP2_Read_Data{cb, param, 1};
  return JP2_OK;
}

S32 JP2_Read_Data_Array(JP2_Read_Data *rd, U8 *buffer, U32 offset, U32 length) {
  if (!rd || !rd->read_cb || length == 0) return 0;
  S32 n = rd->read_cb(buffer, offset, length, rd->read_param);
  // A callback that claims more than it was asked for is held to the request.
  return std::clamp<S32>(n, 0, static_cast<S32>(std::min<U32>(length, 0x7FFFFFFF)));
}

void JP2_Read_Data_Add_Ref(JP2_Read_Data *rd) { ++rd->refs; }

S32 JP2_Read_Data_Delete(JP2_Read_Data **rd, JP2_Memory *mem) {
  if (!*rd) return JP2_OK;
  if (--(*rd)->refs > 0) {
    *rd = nullptr;
    return JP2_OK;
  }
  return JP2_Memory_Free(mem, rd);
}

S32 JP2_Cache_New(JP2_Cache **cache, JP2_Memory *mem, JP2_Read_Data *rd, S32 style, U32 block_size, void *external) {
  *cache = nullptr;
  // Blocks in an external cache are not supported by this decoder.
  if (style == 2 && !external) return JP2_ERR_INTERNAL;
  if (style == 2) return JP2_ERR_INTERNAL;
  auto *c = JP2_Alloc_Array<JP2_Cache>(mem, 1);
  if (!c) return JP2_ERR_MEMORY;
  c->mem = mem;
  c->rd = rd;
  c->block_size = block_size == 0 ? 1024 : block_size;
  c->style = style;
  *cache = c;
  return JP2_OK;
}

S32 JP2_Cache_Delete(JP2_Cache **cache) {
  JP2_Cache *c = *cache;
  if (!c) return JP2_OK;
  JP2_Memory *mem = c->mem;
  for (U32 i = 0; i < c->slots; ++i) {
    S32 rc = JP2_Memory_Free(mem, &c->blocks[i]);
    if (rc != 0) return rc;
  }
  S32 rc = JP2_Memory_Free(mem, &c->blocks);
  if (rc == 0) rc = JP2_Memory_Free(mem, &c->filled);
  if (rc == 0) rc = JP2_Memory_Free(mem, cache);
  return rc;
}

namespace {
S32 grow_slots(JP2_Cache *c, U32 last_block) {
  if (last_block < c->slots) return JP2_OK;
  U32 want = last_block == 0 ? 1 : (last_block / 32 + 1) * 32;
  auto *blocks = static_cast<U8 **>(JP2_Memory_Realloc(c->mem, c->blocks, S64{c->slots} * sizeof(U8 *),
                                                       S64{want} * sizeof(U8 *)));
  c->blocks = blocks;
  if (!blocks) {
    JP2_Memory_Free(c->mem, &c->filled);
    c->slots = 0;
    return JP2_ERR_MEMORY;
  }
  auto *filled =
      static_cast<U32 *>(JP2_Memory_Realloc(c->mem, c->filled, S64{c->slots} * sizeof(U32), S64{want} * sizeof(U32)));
  c->filled = filled;
  if (!filled) {
    JP2_Memory_Free(c->mem, &c->blocks);
    c->slots = 0;
    return JP2_ERR_MEMORY;
  }
  c->slots = want;
  return JP2_OK;
}

// Fills block b up to need bytes (or to its end); a short callback read marks
// the end of the input.
S32 fill_block(JP2_Cache *c, U32 b, U32 need) {
  if (!c->blocks[b]) {
    c->blocks[b] = static_cast<U8 *>(JP2_Memory_Alloc(c->mem, c->block_size));
    if (!c->blocks[b]) return JP2_ERR_MEMORY;
  }
  U32 have = c->filled[b];
  if (have >= need) return JP2_OK;
  U64 start = U64{b} * c->block_size;
  // Read up to the block's end at once, so that header fields that follow
  // cost no further callback calls.
  U32 ask = c->block_size - have;
  if (start + have + ask > 0x100000000ull) ask = static_cast<U32>(0x100000000ull - start - have);
  S32 n = JP2_Read_Data_Array(c->rd, c->blocks[b] + have, static_cast<U32>(start + have), ask);
  c->filled[b] = have + static_cast<U32>(n);
  U64 end = start + c->filled[b];
  if (end > c->known_size) c->known_size = static_cast<U32>(std::min<U64>(end, 0xFFFFFFFFu));
  if (static_cast<U32>(n) < ask) c->end_found = 1;
  return JP2_OK;
}
}  // namespace

S32 JP2_Cache_Read(JP2_Cache *c, U32 offset, U32 length, U32 *got, U8 *buffer) {
  *got = 0;
  if (length == 0) return JP2_OK;
  // offset + length past 2^32 is clipped to the end of the addressable input.
  U64 end = std::min<U64>(U64{offset} + length, 0x100000000ull);
  length = static_cast<U32>(end - offset);
  if (length == 0) return JP2_OK;
  if (c->style == 0) {
    *got = static_cast<U32>(JP2_Read_Data_Array(c->rd, buffer, offset, length));
    return JP2_OK;
  }
  if (c->end_found && offset >= c->known_size) return JP2_OK;
  if (!c->end_found && offset > c->known_size) {
    // Far beyond what was seen: ask the callback before any slot is made, so
    // that a forged offset never grows the tables.
    U8 probe;
    if (JP2_Read_Data_Array(c->rd, &probe, offset, 1) != 1) return JP2_OK;
  }
  if (c->end_found) end = std::min<U64>(end, c->known_size);
  S32 rc = grow_slots(c, static_cast<U32>((end - 1) / c->block_size));
  if (rc != 0) return rc;
  U64 pos = offset;
  while (pos < end) {
    U32 b = static_cast<U32>(pos / c->block_size);
    U32 in = static_cast<U32>(pos - U64{b} * c->block_size);
    U32 take = static_cast<U32>(std::min<U64>(c->block_size - in, end - pos));
    // A block that ends short of full leaves a hole; the callback answers for it.
    rc = fill_block(c, b, in + take);
    if (rc != 0) return rc;
    U32 avail = c->filled[b] > in ? std::min(take, c->filled[b] - in) : 0;
    std::memcpy(buffer + (pos - offset), c->blocks[b] + in, avail);
    *got += avail;
    pos += avail;
    if (avail < take) break;
  }
  return JP2_OK;
}

S32 JP2_Cache_Read_UChar(JP2_Cache *c, U32 offset, U8 *value) {
  U32 got = 0;
  S32 rc = JP2_Cache_Read(c, offset, 1, &got, value);
  if (rc != 0) return rc;
  return got == 1 ? JP2_OK : JP2_ERR_SHORT_READ;
}

namespace {
// A big-endian field of n bytes; fewer bytes than needed give -2.
S32 read_be(JP2_Cache *c, U32 offset, U32 n, U32 *value) {
  U8 b[4];
  U32 got = 0;
  S32 rc = JP2_Cache_Read(c, offset, n, &got, b);
  if (rc != 0) return rc;
  if (got != n) return JP2_ERR_SHORT_READ;
  *value = 0;
  for (U32 i = 0; i < n; ++i) *value = *value << 8 | b[i];
  return JP2_OK;
}
}  // namespace

S32 JP2_Cache_Read_UShort(JP2_Cache *c, U32 offset, U16 *value) {
  U32 v = 0;
  S32 rc = read_be(c, offset, 2, &v);
  if (rc == 0) *value = static_cast<U16>(v);
  return rc;
}

S32 JP2_Cache_Read_ULong(JP2_Cache *c, U32 offset, U32 *value) { return read_be(c, offset, 4, value); }

U32 JP2_Cache_Get_Size(const JP2_Cache *c) { return c ? c->known_size : 0; }
S32 JP2_Cache_Get_Style(const JP2_Cache *c) { return c ? c->style : 1; }

S32 JP2_Cache_Read_Bounded(JP2_Cache *c, U32 offset, U32 length, U8 **block, U32 *cap, U32 *got) {
  *got = 0;
  constexpr U32 CHUNK = 65536;
  while (*got < length) {
    U32 ask = std::min(CHUNK, length - *got);
    if (*got + ask > *cap) {
      U32 want = std::max<U32>(*got + ask, *cap * 2 > *cap ? *cap * 2 : *got + ask);
      want = std::min(want, length);
      void *grown = JP2_Memory_Alloc(c->mem, want);
      if (!grown) return JP2_ERR_MEMORY;
      if (*block) std::memcpy(grown, *block, *got);
      JP2_Memory_Free(c->mem, block);
      *block = static_cast<U8 *>(grown);
      *cap = want;
    }
    U32 n = 0;
    S32 rc = JP2_Cache_Read(c, offset + *got, ask, &n, *block + *got);
    if (rc != 0) return rc;
    *got += n;
    if (n < ask || U64{offset} + *got >= 0x100000000ull) break;
  }
  return JP2_OK;
}

S32 JP2_Read_Bits_New(JP2_Read_Bits **rb, JP2_Memory *mem, JP2_Cache *cache) {
  *rb = JP2_Alloc_Array<JP2_Read_Bits>(mem, 1);
  if (!*rb) return JP2_ERR_MEMORY;
  (*rb)->cache = cache;
  (*rb)->bits_left = 7;
  return JP2_OK;
}

S32 JP2_Read_Bits_Delete(JP2_Read_Bits **rb, JP2_Memory *mem) { return JP2_Memory_Free(mem, rb); }

S32 JP2_Read_Bits_Set_Position(JP2_Read_Bits *rb, U32 offset) {
  rb->offset = offset;
  rb->bits_left = 7;
  rb->stuffed = 0;
  return JP2_Cache_Read_UChar(rb->cache, offset, &rb->byte) == 0 ? JP2_OK : JP2_ERR_HEADER_DATA;
}

U32 JP2_Read_Bits_Get_Position(const JP2_Read_Bits *rb) { return rb->offset; }

U8 JP2_Read_Bits_Get_Next_Bit(JP2_Read_Bits *rb) {
  U8 bit = static_cast<U8>((rb->byte >> rb->bits_left) & 1);
  if (rb->bits_left > 0) {
    --rb->bits_left;
    return bit;
  }
  // The least significant bit: load the next byte first.
  U8 next = 0;
  if (JP2_Cache_Read_UChar(rb->cache, rb->offset + 1, &next) != 0) return 255;
  bool stuffed = rb->byte == 0xFF;
  if (stuffed && (next & 0x80)) return 255;
  ++rb->offset;
  rb->byte = next;
  rb->bits_left = stuffed ? 6 : 7;
  rb->stuffed = stuffed ? 1 : 0;
  return bit;
}

S32 JP2_Read_Bits_Byte_Align(JP2_Read_Bits *rb) {
  // At the start of a byte nothing moves (after 0xFF the start is bit 6).
  if (rb->bits_left == (rb->stuffed ? 6 : 7)) return JP2_OK;
  return JP2_Read_Bits_Set_Position(rb, rb->offset + 1);
}

namespace {
S32 skip_marker(JP2_Read_Bits *rb, U8 code, U32 size) {
  U8 next = 0;
  if (rb->byte != 0xFF || JP2_Cache_Read_UChar(rb->cache, rb->offset + 1, &next) != 0 || next != code) return JP2_OK;
  return JP2_Read_Bits_Set_Position(rb, rb->offset + size);
}
}  // namespace

S32 JP2_Read_Bits_Skip_Optional_SOP_Marker(JP2_Read_Bits *rb) { return skip_marker(rb, 0x91, 6); }
S32 JP2_Read_Bits_Skip_EPH_Marker(JP2_Read_Bits *rb) { return skip_marker(rb, 0x92, 2); }
