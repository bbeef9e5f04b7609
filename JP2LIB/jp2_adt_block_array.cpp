// What the packet headers have said about each code-block of one band of one
// precinct: passes and bytes per layer, segment lengths, LBlock, positions.
#include <algorithm>
#include <new>

#include "jp2_internal.h"

U32 JP2_Block_Array_Max_Passes(S32 mb, U32 roi_shift) {
  S64 planes = S64{mb} + roi_shift;
  if (planes < 1) planes = 1;
  return static_cast<U32>(std::min<S64>(3 * planes - 2, 255));
}

S32 JP2_Block_Array_New(JP2_Block_Array **out, JP2_Memory *mem, const JP2_Tile_Component *tc, JP2_Band *band,
                        U32 layers, U32 width, U32 height) {
  *out = nullptr;
  JP2_Block_Array head{};
  JP2_Block_Array *a = &head;
  a->band = band;
  a->width = width;
  a->height = height;
  a->layers = layers;
  a->count = band->across * band->down;
  // Segments a code-block can need: one per pass when each pass is
  // terminated, about two per three passes with the bypass, else one. The
  // rows are sized from the most passes the band allows, and never smaller
  // than the customary 60 and 40 slots.
  a->max_passes = JP2_Block_Array_Max_Passes(band->mb, tc->roi_shift);
  if (tc->term_all)
    a->slots = std::max<U32>(60, a->max_passes);
  else if (tc->bypass)
    a->slots = std::max<U32>(40, a->max_passes);
  else
    a->slots = 1;
  // One block for the record and every per-block array: the words first, then the bytes.
  S64 n = a->count;
  S64 words = n * a->slots + 2 * n * layers;
  constexpr S64 HEAD = (sizeof(JP2_Block_Array) + 7) / 8 * 8;
  S64 bytes = HEAD + 4 * words + 2 * n + n * layers;
  U8 *whole = bytes > 0x7FFFFFF0 ? nullptr : JP2_Alloc_Array<U8>(mem, bytes);
  if (!whole) return JP2_ERR_MEMORY;
  a = new (whole) JP2_Block_Array(head);
  U8 *block = whole + HEAD;
  a->segments = reinterpret_cast<S32 *>(block);
  a->code_length = a->segments + n * a->slots;
  a->code_position = a->code_length + n * layers;
  a->lblock = block + 4 * words;
  a->passes_read = a->lblock + n;
  a->code_passes = a->passes_read + n;
  JP2_Block_Array_Reset(a);
  *out = a;
  return JP2_OK;
}

S32 JP2_Block_Array_Delete(JP2_Block_Array **array, JP2_Memory *mem) {
  // The record starts the one block that holds every array.
  return JP2_Memory_Free(mem, array);
}

S32 JP2_Block_Array_Reset(JP2_Block_Array *a) {
  std::fill(a->lblock, a->lblock + a->count, U8{3});
  std::fill(a->passes_read, a->passes_read + a->count, U8{0});
  std::fill(a->segments, a->segments + a->count * a->slots, 0);
  std::fill(a->code_passes, a->code_passes + a->count * a->layers, U8{0});
  std::fill(a->code_length, a->code_length + a->count * a->layers, 0);
  std::fill(a->code_position, a->code_position + a->count * a->layers, 0);
  return JP2_OK;
}

S32 JP2_Block_Array_Get_Position(const JP2_Block_Array *a, U32 n, U32 *left, U32 *top, U32 *width, U32 *height) {
  const JP2_Band *b = a->band;
  U32 c = n % b->across, r = n / b->across;
  auto clamp = [](U64 v, U32 lo, U32 hi) { return static_cast<U32>(std::min<U64>(std::max<U64>(v, lo), hi)); };
  U32 l = clamp(U64{b->gx} + U64{c} * a->width, b->x0, b->x1);
  U32 rt = clamp(U64{b->gx} + U64{c + 1} * a->width, b->x0, b->x1);
  U32 t = clamp(U64{b->gy} + U64{r} * a->height, b->y0, b->y1);
  U32 bt = clamp(U64{b->gy} + U64{r + 1} * a->height, b->y0, b->y1);
  *left = l;
  *top = t;
  *width = rt - l;
  *height = bt - t;
  return JP2_OK;
}
