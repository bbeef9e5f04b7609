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
  // No record, no callback and no length all read as nothing, and the clamp below turns a negative
  // answer into 0, so to callers a failed read looks like the end of the input.
  if (!rd || !rd->read_cb || length == 0) return 0;
  S32 n = rd->read_cb(buffer, offset, length, rd->read_param);
  // A callback that claims more than it was asked for is held to the request.
  return std::clamp<S32>(n, 0, static_cast<S32>(std::min<U32>(length, 0x7FFFFFFF)));
}

void JP2_Read_Data_Add_Ref(JP2_Read_Data *rd) { ++rd->refs; }

namespace {
// Drops one reference to a counted record and frees it with the last one.
template <typename T>
S32 release(T **record, JP2_Memory *mem) {
  if (!*record) return JP2_OK;
  // The holder's pointer is cleared even though the record lives on, so a holder that has given up
  // its reference can't go on using it.
  if (--(*record)->refs > 0) {
    *record = nullptr;
    return JP2_OK;
  }
  return JP2_Memory_Free(mem, record);
}
}  // namespace

S32 JP2_Read_Data_Delete(JP2_Read_Data **rd, JP2_Memory *mem) { return release(rd, mem); }

S32 JP2_Write_Data_New(JP2_Write_Data **wd, JP2_Memory *mem) {
  *wd = JP2_Alloc_Array<JP2_Write_Data>(mem, 1);
  if (!*wd) return JP2_ERR_MEMORY;
  (*wd)->refs = 1;
  return JP2_OK;
}
void JP2_Write_Data_Set_Callback_Function(JP2_Write_Data *wd, JP2_Callback_Write_Bytes cb) { wd->write_cb = cb; }
void JP2_Write_Data_Set_Callback_Parameter(JP2_Write_Data *wd, void *param) { wd->write_param = param; }

// All or nothing: the callback answers 0 for success, and the result is then the full length;
// otherwise it is 0.
U32 JP2_Write_Data_Array(JP2_Write_Data *wd, const U8 *data, U32 offset, U32 length) {
  if (!wd || !wd->write_cb || length == 0) return 0;
  if (wd->write_cb(data, offset, length, wd->write_param) != 0) return 0;
  // The end is summed in 64 bits and capped, so a write reaching 2^32 leaves high at its maximum
  // and doesn't wrap to a small value.
  U64 end = std::min<U64>(U64{offset} + length, 0xFFFFFFFFu);
  wd->high = std::max(wd->high, static_cast<U32>(end));
  return length;
}

void JP2_Write_Data_Add_Ref(JP2_Write_Data *wd) { ++wd->refs; }

S32 JP2_Write_Data_Delete(JP2_Write_Data **wd, JP2_Memory *mem) { return release(wd, mem); }

// Splits the storage behind the read and write callbacks into equal blocks that caches can claim
// and return. It takes its own references to both records, so the caller still has to release its
// own.
S32 JP2_External_Cache_New(JP2_External_Cache **ec, JP2_Memory *mem, JP2_Read_Data *rd, JP2_Write_Data *wd,
                           U32 block_size) {
  *ec = JP2_Alloc_Array<JP2_External_Cache>(mem, 1);
  if (!*ec) return JP2_ERR_MEMORY;
  (*ec)->mem = mem;
  (*ec)->block_size = block_size == 0 ? 1024 : block_size;
  (*ec)->rd = rd;
  (*ec)->wd = wd;
  (*ec)->refs = 1;
  if (rd) JP2_Read_Data_Add_Ref(rd);
  if (wd) JP2_Write_Data_Add_Ref(wd);
  return JP2_OK;
}

void JP2_External_Cache_Add_Ref(JP2_External_Cache *ec) { ++ec->refs; }

S32 JP2_External_Cache_Delete(JP2_External_Cache **ec) {
  JP2_External_Cache *e = *ec;
  if (!e) return JP2_OK;
  if (--e->refs > 0) {
    *ec = nullptr;
    return JP2_OK;
  }
  // Taken out first because the record that holds it is itself freed in the last step. Each step
  // runs only if the ones before it succeeded.
  JP2_Memory *mem = e->mem;
  S32 rc = JP2_Read_Data_Delete(&e->rd, mem);
  if (rc == 0) rc = JP2_Write_Data_Delete(&e->wd, mem);
  if (rc == 0) rc = JP2_Memory_Free(mem, &e->in_use);
  if (rc == 0) rc = JP2_Memory_Free(mem, &e->scratch);
  if (rc == 0) rc = JP2_Memory_Free(mem, ec);
  return rc;
}

U32 JP2_External_Cache_Get_Block_Size(const JP2_External_Cache *ec) { return ec->block_size; }

S32 JP2_External_Cache_Alloc_Block(JP2_External_Cache *ec, U32 *index) {
  // No block below free_index is free, so the search can start there.
  U32 i = ec->free_index;
  while (i < ec->flags && ec->in_use[i]) ++i;
  if (i >= ec->flags) {
    if (ec->flags > 0xFFFFFFFFu - 32) return JP2_ERR_MEMORY;
    // Flags grow 32 at a time. A zero flag means free, so the added ones are expected to come back
    // zeroed.
    auto *grown = static_cast<U8 *>(JP2_Memory_Realloc(ec->mem, ec->in_use, ec->flags, S64{ec->flags} + 32));
    ec->in_use = grown;
    if (!grown) {
      ec->flags = 0;
      return JP2_ERR_MEMORY;
    }
    ec->flags += 32;
  }
  ec->in_use[i] = 1;
  *index = i;
  // Moves free_index past taken blocks to keep the rule that nothing below it is free; it may end
  // equal to flags, and then the next call grows the table.
  U32 next = i + 1;
  while (next < ec->flags && ec->in_use[next]) ++next;
  ec->free_index = next;
  return JP2_OK;
}

S32 JP2_External_Cache_Free_Block(JP2_External_Cache *ec, U32 index) {
  if (index >= ec->flags) return JP2_ERR_VALUE;
  ec->in_use[index] = 0;
  // Taking the smaller index keeps the search start valid and makes low blocks be reused first.
  ec->free_index = std::min(ec->free_index, index);
  return JP2_OK;
}

// One scratch block, made on first use and owned by the external cache. Every caller gets the same
// memory, so its contents last only until the next user fills it.
S32 JP2_External_Cache_Get_Memory_Block(JP2_External_Cache *ec, U8 **block) {
  if (!ec->scratch) ec->scratch = static_cast<U8 *>(JP2_Memory_Alloc(ec->mem, ec->block_size));
  *block = ec->scratch;
  return ec->scratch ? JP2_OK : JP2_ERR_MEMORY;
}

namespace {
// Where the bytes of an external block lie, or false when the request leaves the block or 2^32.
bool external_span(const JP2_External_Cache *ec, U32 index, U32 offset, U32 length, U32 *at) {
  if (U64{offset} + length > ec->block_size) return false;
  // Block 3 of 1024 bytes at offset 100 lies at 3172. The sum is 64 bits wide so that the test
  // below sees positions past 2^32; ending exactly there is allowed.
  U64 pos = U64{index} * ec->block_size + offset;
  if (pos + length > 0x100000000ull) return false;
  *at = static_cast<U32>(pos);
  return true;
}
}  // namespace

S32 JP2_External_Cache_Read_From_Block(JP2_External_Cache *ec, U32 index, U32 offset, U32 length, U8 *buffer) {
  U32 at;
  if (!external_span(ec, index, offset, length, &at)) return JP2_ERR_VALUE;
  if (length == 0) return JP2_OK;
  // Unlike JP2_Cache_Read, which reports fewer bytes as success, anything less than the full
  // length is an error here.
  return static_cast<U32>(JP2_Read_Data_Array(ec->rd, buffer, at, length)) == length ? JP2_OK : JP2_ERR_SHORT_READ;
}

S32 JP2_External_Cache_Write_To_Block(JP2_External_Cache *ec, U32 index, U32 offset, U32 length, const U8 *buffer) {
  U32 at;
  if (!external_span(ec, index, offset, length, &at)) return JP2_ERR_VALUE;
  if (length == 0) return JP2_OK;
  // A sink that refuses the bytes would lose input already taken from the caller.
  return JP2_Write_Data_Array(ec->wd, buffer, at, length) == length ? JP2_OK : JP2_ERR_INTERNAL;
}

// Style 0 passes reads straight to the callback, style 1 keeps blocks in memory and style 2 keeps
// them in the external cache. The read record is borrowed without a reference, so it has to
// outlive the cache; the external cache is referenced.
S32 JP2_Cache_New(JP2_Cache **cache, JP2_Memory *mem, JP2_Read_Data *rd, S32 style, U32 block_size,
                  JP2_External_Cache *external) {
  *cache = nullptr;
  if (style < 0 || style > 2) return JP2_ERR_VALUE;
  if (style == 2 && !external) return JP2_ERR_INTERNAL;
  auto *c = JP2_Alloc_Array<JP2_Cache>(mem, 1);
  if (!c) return JP2_ERR_MEMORY;
  c->mem = mem;
  c->rd = rd;
  c->block_size = block_size == 0 ? 1024 : block_size;
  c->style = style;
  if (style == 2) {
    // One cache block maps to one external block, so the external size replaces the one passed in.
    c->block_size = JP2_External_Cache_Get_Block_Size(external);
    c->external = external;
    JP2_External_Cache_Add_Ref(external);
  }
  *cache = c;
  return JP2_OK;
}

namespace {
// Releases block b (its memory, or its external block) and forgets its bytes.
S32 drop_block(JP2_Cache *c, U32 b) {
  c->filled[b] = 0;
  if (c->style == 2) {
    // The table stores the external index plus one, which leaves 0 to mean no block. The entry is
    // cleared before the block is freed, so it can't be given back twice.
    U32 e = c->ext_index[b];
    c->ext_index[b] = 0;
    return e ? JP2_External_Cache_Free_Block(c->external, e - 1) : JP2_OK;
  }
  return JP2_Memory_Free(c->mem, &c->blocks[b]);
}

S32 drop_blocks_from(JP2_Cache *c, U32 first) {
  for (U32 b = first; b < c->slots; ++b) {
    S32 rc = drop_block(c, b);
    if (rc != 0) return rc;
  }
  return JP2_OK;
}
}  // namespace

S32 JP2_Cache_Delete(JP2_Cache **cache) {
  JP2_Cache *c = *cache;
  if (!c) return JP2_OK;
  JP2_Memory *mem = c->mem;
  // Blocks go before the tables that list them, and the external cache is released after them
  // because freeing external blocks still needs it.
  S32 rc = drop_blocks_from(c, 0);
  if (rc == 0) rc = JP2_Memory_Free(mem, &c->blocks);
  if (rc == 0) rc = JP2_Memory_Free(mem, &c->ext_index);
  if (rc == 0) rc = JP2_Memory_Free(mem, &c->filled);
  if (rc == 0) rc = JP2_External_Cache_Delete(&c->external);
  if (rc == 0) rc = JP2_Memory_Free(mem, cache);
  return rc;
}

JP2_External_Cache *JP2_Cache_Get_External(const JP2_Cache *c) { return c ? c->external : nullptr; }

namespace {
// The table pointer is overwritten even when the reallocation fails, which is why grow_slots has
// to clean up afterwards.
template <typename T>
bool grow_table(JP2_Memory *mem, T **table, U32 old_slots, U32 want) {
  *table = static_cast<T *>(JP2_Memory_Realloc(mem, *table, S64{old_slots} * sizeof(T), S64{want} * sizeof(T)));
  return *table != nullptr;
}

S32 grow_slots(JP2_Cache *c, U32 last_block) {
  if (last_block < c->slots) return JP2_OK;
  // Small inputs get a single slot; beyond that the tables grow in steps of 32, so block 40 gives
  // 64 slots.
  U32 want = last_block == 0 ? 1 : (last_block / 32 + 1) * 32;
  bool ok = c->style == 2 ? grow_table(c->mem, &c->ext_index, c->slots, want)
                          : grow_table(c->mem, &c->blocks, c->slots, want);
  // The filled counts must cover the same slots as the block table, so slots is raised only after
  // both have grown.
  if (ok) ok = grow_table(c->mem, &c->filled, c->slots, want);
  if (!ok) {
    // The blocks already held are lost with their table: release what is left of them.
    for (U32 b = 0; c->style == 2 && c->ext_index && b < c->slots; ++b)
      if (c->ext_index[b]) JP2_External_Cache_Free_Block(c->external, c->ext_index[b] - 1);
    for (U32 b = 0; c->blocks && b < c->slots; ++b) JP2_Memory_Free(c->mem, &c->blocks[b]);
    JP2_Memory_Free(c->mem, &c->blocks);
    JP2_Memory_Free(c->mem, &c->ext_index);
    JP2_Memory_Free(c->mem, &c->filled);
    // With no slots and null tables, later loops over the slots find nothing to touch.
    c->slots = 0;
    return JP2_ERR_MEMORY;
  }
  c->slots = want;
  return JP2_OK;
}

// Makes sure block b has its storage.
S32 ensure_block(JP2_Cache *c, U32 b) {
  if (c->style == 2) {
    if (c->ext_index[b]) return JP2_OK;
    U32 e;
    S32 rc = JP2_External_Cache_Alloc_Block(c->external, &e);
    if (rc != 0) return rc;
    c->ext_index[b] = e + 1;
    return JP2_OK;
  }
  if (!c->blocks[b]) {
    c->blocks[b] = static_cast<U8 *>(JP2_Memory_Alloc(c->mem, c->block_size));
    if (!c->blocks[b]) return JP2_ERR_MEMORY;
  }
  return JP2_OK;
}

// The block must have its storage already, from ensure_block: for style 2 an index of 0 would
// become a huge one after the subtraction.
S32 put_bytes(JP2_Cache *c, U32 b, U32 in, const U8 *data, U32 n) {
  if (c->style == 2) return JP2_External_Cache_Write_To_Block(c->external, c->ext_index[b] - 1, in, n, data);
  std::memcpy(c->blocks[b] + in, data, n);
  return JP2_OK;
}

S32 get_bytes(JP2_Cache *c, U32 b, U32 in, U8 *out, U32 n) {
  if (c->style == 2) return JP2_External_Cache_Read_From_Block(c->external, c->ext_index[b] - 1, in, n, out);
  std::memcpy(out, c->blocks[b] + in, n);
  return JP2_OK;
}

// Fills block b up to need bytes (or to its end); a short callback read marks
// the end of the input.
S32 fill_block(JP2_Cache *c, U32 b, U32 need) {
  S32 rc = ensure_block(c, b);
  if (rc != 0) return rc;
  // Counts the bytes held without a gap from the block's start, so new data is always appended
  // right after them.
  U32 have = c->filled[b];
  if (have >= need) return JP2_OK;
  U64 start = U64{b} * c->block_size;
  // Read up to the block's end at once, so that header fields that follow
  // cost no further callback calls.
  U32 ask = c->block_size - have;
  // Matters when the block size doesn't divide 2^32: with blocks of 1000 the last starts at
  // 4294967000 and may ask for 296 bytes at most.
  if (start + have + ask > 0x100000000ull) ask = static_cast<U32>(0x100000000ull - start - have);
  U8 *dest;
  if (c->style == 2) {
    // External storage can't be read into directly, so the bytes pass through the scratch block
    // and are then written out.
    rc = JP2_External_Cache_Get_Memory_Block(c->external, &dest);
    if (rc != 0) return rc;
  } else {
    dest = c->blocks[b] + have;
  }
  U32 n = static_cast<U32>(JP2_Read_Data_Array(c->rd, dest, static_cast<U32>(start + have), ask));
  if (c->style == 2 && n > 0) {
    rc = put_bytes(c, b, have, dest, n);
    if (rc != 0) return rc;
  }
  // Raised only once the bytes are stored, so after a failed write the same range is read again.
  c->filled[b] = have + n;
  U64 end = start + c->filled[b];
  if (end > c->known_size) c->known_size = static_cast<U32>(std::min<U64>(end, 0xFFFFFFFFu));
  // From here on reads at or beyond known_size answer with nothing and no longer reach the
  // callback.
  if (n < ask) c->end_found = 1;
  return JP2_OK;
}
}  // namespace

// Reaching the end of the input is not an error: the result is JP2_OK and got is less than length,
// so callers that need every byte must compare the two.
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
  // Clipping before the tables grow keeps a long request near the end from making slots for blocks
  // that can't exist.
  if (c->end_found) end = std::min<U64>(end, c->known_size);
  S32 rc = grow_slots(c, static_cast<U32>((end - 1) / c->block_size));
  if (rc != 0) return rc;
  U64 pos = offset;
  while (pos < end) {
    U32 b = static_cast<U32>(pos / c->block_size);
    // With blocks of 1024, offset 1000 and length 100, the first round takes 24 bytes from block 0
    // at 1000 and the second takes 76 from block 1 at 0.
    U32 in = static_cast<U32>(pos - U64{b} * c->block_size);
    U32 take = static_cast<U32>(std::min<U64>(c->block_size - in, end - pos));
    // A block that ends short of full leaves a hole; the callback answers for it.
    rc = fill_block(c, b, in + take);
    if (rc != 0) return rc;
    U32 avail = c->filled[b] > in ? std::min(take, c->filled[b] - in) : 0;
    rc = get_bytes(c, b, in, buffer + (pos - offset), avail);
    if (rc != 0) return rc;
    *got += avail;
    pos += avail;
    // Stops at the first gap, so the bytes counted in got are contiguous from offset.
    if (avail < take) break;
  }
  return JP2_OK;
}

// Stores bytes over the cached input, filling from the callback whatever comes before them in
// their blocks. Style 0 has no blocks to hold them and is refused.
S32 JP2_Cache_Write(JP2_Cache *c, U32 offset, U32 length, U32 *written, const U8 *data) {
  *written = 0;
  if (c->style == 0) return JP2_ERR_INTERNAL;
  U64 end = std::min<U64>(U64{offset} + length, 0x100000000ull);
  if (end <= offset) return JP2_OK;
  S32 rc = grow_slots(c, static_cast<U32>((end - 1) / c->block_size));
  if (rc != 0) return rc;
  // Written bytes beyond the known input leave no hole: the blocks between
  // hold the input where it exists and zeros after its end.
  U64 pos = std::min<U64>(offset, c->known_size);
  while (pos < end) {
    U32 b = static_cast<U32>(pos / c->block_size);
    U64 base = U64{b} * c->block_size;
    U32 stop = static_cast<U32>(std::min<U64>(c->block_size, end - base));
    // The first byte of this block that the write supplies; what lies before it must come from the
    // input or be zeros. With 500 bytes known and 10 written at 3000, blocks 0 and 1 of 1024 are
    // only filled, and block 2 has in = 952 and stop = 962.
    U32 in = static_cast<U32>(std::max<U64>(offset, base) - base);
    // The write starts beyond this block, so all of it is filler and the copy below is skipped.
    if (offset >= base + c->block_size) in = c->block_size;
    rc = fill_block(c, b, in);
    if (rc != 0) return rc;
    if (c->filled[b] < in) {
      U8 zeros[256] = {};
      for (U32 at = c->filled[b]; at < in;) {
        U32 n = std::min<U32>(sizeof zeros, in - at);
        rc = put_bytes(c, b, at, zeros, n);
        if (rc != 0) return rc;
        at += n;
      }
      c->filled[b] = in;
    }
    if (stop > in) {
      rc = put_bytes(c, b, in, data + (base + in - offset), stop - in);
      if (rc != 0) return rc;
      // The larger value is kept because a write into the middle of a block must not forget the
      // bytes after it.
      c->filled[b] = std::max(c->filled[b], stop);
      *written += stop - in;
    }
    pos = base + stop;
  }
  c->known_size = std::max(c->known_size, static_cast<U32>(std::min<U64>(end, 0xFFFFFFFFu)));
  return JP2_OK;
}

// Only shrinks: a size at or above known_size changes nothing. Setting end_found keeps the bytes
// cut off from being fetched again by later reads.
S32 JP2_Cache_Resize(JP2_Cache *c, U32 size) {
  if (size >= c->known_size) return JP2_OK;
  c->known_size = size;
  c->end_found = 1;
  if (c->style == 0) return JP2_OK;
  // Rounds up to whole blocks: 2500 bytes in blocks of 1024 keep 3, and the last one's count is
  // cut to 452. Size 0 keeps none.
  U32 keep = static_cast<U32>((U64{size} + c->block_size - 1) / c->block_size);
  if (keep > 0 && keep <= c->slots) {
    U32 last = keep - 1;
    c->filled[last] = std::min(c->filled[last], size - last * c->block_size);
  }
  return drop_blocks_from(c, keep);
}

// Forgets the end of the input as well, so later reads ask the callback afresh. The slot tables
// stay allocated for reuse.
S32 JP2_Cache_Empty(JP2_Cache *c) {
  c->known_size = 0;
  c->end_found = 0;
  return c->style == 0 ? JP2_OK : drop_blocks_from(c, 0);
}

S32 JP2_Cache_Read_UChar(JP2_Cache *c, U32 offset, U8 *value) {
  U32 got = 0;
  S32 rc = JP2_Cache_Read(c, offset, 1, &got, value);
  if (rc != 0) return rc;
  // JP2_Cache_Read reports a missing byte as success with got = 0, so it is turned into an error
  // here.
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
  // The first byte ends up highest: 0x01 then 0x02 gives 0x0102, which is 258.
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

// The highest position seen so far, which is the input's real size only once its end has been
// found.
U32 JP2_Cache_Get_Size(const JP2_Cache *c) { return c ? c->known_size : 0; }
S32 JP2_Cache_Get_Style(const JP2_Cache *c) { return c ? c->style : 1; }

// Reads into a buffer that grows with the data actually received, so a large length taken from the
// input costs little memory when few bytes follow. The caller owns the block and its cap and may
// pass them in again. Fewer bytes than asked for give JP2_OK with a smaller got.
S32 JP2_Cache_Read_Bounded(JP2_Cache *c, U32 offset, U32 length, U8 **block, U32 *cap, U32 *got) {
  *got = 0;
  constexpr U32 CHUNK = 65536;
  while (*got < length) {
    U32 ask = std::min(CHUNK, length - *got);
    if (*got + ask > *cap) {
      // Doubles the capacity, but never past length: for 200000 bytes it goes from 65536 to 131072
      // to 200000. If doubling would wrap, just the needed size is taken.
      U32 want = std::max<U32>(*got + ask, *cap * 2 > *cap ? *cap * 2 : *got + ask);
      want = std::min(want, length);
      void *grown = JP2_Memory_Alloc(c->mem, want);
      if (!grown) return JP2_ERR_MEMORY;
      // The old block is freed only after its bytes are copied, and a failed allocation above
      // leaves it with the caller unchanged.
      if (*block) std::memcpy(grown, *block, *got);
      JP2_Memory_Free(c->mem, block);
      *block = static_cast<U8 *>(grown);
      *cap = want;
    }
    U32 n = 0;
    S32 rc = JP2_Cache_Read(c, offset + *got, ask, &n, *block + *got);
    if (rc != 0) return rc;
    *got += n;
    // A short read ends the loop, and so does reaching 2^32, where offset plus got would wrap back
    // to the start.
    if (n < ask || U64{offset} + *got >= 0x100000000ull) break;
  }
  return JP2_OK;
}

// The cache is borrowed, not owned. No byte is loaded yet, so a position has to be set before bits
// are taken.
S32 JP2_Read_Bits_New(JP2_Read_Bits **rb, JP2_Memory *mem, JP2_Cache *cache) {
  *rb = JP2_Alloc_Array<JP2_Read_Bits>(mem, 1);
  if (!*rb) return JP2_ERR_MEMORY;
  (*rb)->cache = cache;
  (*rb)->bits_left = 7;
  return JP2_OK;
}

S32 JP2_Read_Bits_Delete(JP2_Read_Bits **rb, JP2_Memory *mem) { return JP2_Memory_Free(mem, rb); }

void JP2_Read_Bits_Set_Cache(JP2_Read_Bits *rb, JP2_Cache *cache) {
  rb->cache = cache;
  // The window still holds bytes of the previous cache, and emptying it forces a refill. The
  // current byte isn't reloaded until a position is set.
  rb->window_count = 0;
}

namespace {
// The byte at pos from the window, refilled there when it does not hold it;
// false when the cache has no byte there.
bool window_byte(JP2_Read_Bits *rb, U32 pos, U8 *value) {
  U32 at = pos - rb->window_start;
  // The subtraction wraps when pos lies before the window, so that case is tested on its own.
  if (pos < rb->window_start || at >= rb->window_count) {
    JP2_Cache *c = rb->cache;
    U32 want = JP2_BITS_WINDOW;
    // Stops the window at the end of the cache block, so one refill never pulls in a second block:
    // at position 1000 with blocks of 1024 it asks for at most 24 bytes.
    if (c->style != 0) want = std::min(want, c->block_size - pos % c->block_size);
    U32 got = 0;
    // Cleared before the read, so a failed one can't leave old bytes that look valid.
    rb->window_count = 0;
    if (JP2_Cache_Read(c, pos, want, &got, rb->window) != 0 || got == 0) return false;
    rb->window_start = pos;
    rb->window_count = got;
    at = 0;
  }
  *value = rb->window[at];
  return true;
}
}  // namespace

S32 JP2_Read_Bits_Set_Position(JP2_Read_Bits *rb, U32 offset) {
  rb->offset = offset;
  // The number of the next bit to take, counted down from the top one. A new position starts with
  // a full byte, whatever byte came before it.
  rb->bits_left = 7;
  rb->stuffed = 0;
  rb->failed = 0;
  return window_byte(rb, offset, &rb->byte) ? JP2_OK : JP2_ERR_HEADER_DATA;
}

U32 JP2_Read_Bits_Get_Position(const JP2_Read_Bits *rb) { return rb->offset; }

// Meant for the last bit of a byte: returns bit 0 and loads the byte after it. After 0xFF the next
// byte carries a stuffed zero on top, so reading goes on at bit 6, and a set top bit there means a
// marker and not data. That case or a missing byte sets failed and gives 255, with the position
// unmoved.
U8 JP2_Read_Bits_Next_Byte_Bit(JP2_Read_Bits *rb) {
  U8 bit = static_cast<U8>(rb->byte & 1);
  U8 next = 0;
  bool stuffed = rb->byte == 0xFF;
  if (!window_byte(rb, rb->offset + 1, &next) || (stuffed && (next & 0x80))) {
    rb->failed = 1;
    return 255;
  }
  ++rb->offset;
  rb->byte = next;
  rb->bits_left = stuffed ? 6 : 7;
  rb->stuffed = stuffed ? 1 : 0;
  return bit;
}

S32 JP2_Read_Bits_Byte_Align(JP2_Read_Bits *rb) {
  // At the start of a byte nothing moves (after 0xFF the start is bit 6).
  if (rb->bits_left == (rb->stuffed ? 6 : 7)) return JP2_OK;
  // The unread bits of a partly used byte are padding and are dropped.
  return JP2_Read_Bits_Set_Position(rb, rb->offset + 1);
}

namespace {
S32 skip_marker(JP2_Read_Bits *rb, U8 code, U32 size) {
  U8 next = 0;
  // The marker is optional: if the two bytes don't match, nothing moves and the result is still
  // JP2_OK. The second byte is only looked at through the window.
  if (rb->byte != 0xFF || !window_byte(rb, rb->offset + 1, &next) || next != code) return JP2_OK;
  return JP2_Read_Bits_Set_Position(rb, rb->offset + size);
}
}  // namespace

// The size counts the whole segment: SOP has its two code bytes, a two-byte length and a two-byte
// packet number, while EPH is just the two code bytes.
S32 JP2_Read_Bits_Skip_Optional_SOP_Marker(JP2_Read_Bits *rb) { return skip_marker(rb, 0x91, 6); }
S32 JP2_Read_Bits_Skip_EPH_Marker(JP2_Read_Bits *rb) { return skip_marker(rb, 0x92, 2); }
