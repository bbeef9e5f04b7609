// The packet-header bit format written: most significant bit first, and a
// byte after 0xFF carries only seven bits (its top bit a stuffed 0).
#include "jp2_internal.h"

namespace {
// Completes the current byte and starts the next, cleared when it exists.
void finish_byte(JP2_Buffer *b, bool clear) {
  ++b->done;
  ++b->current;
  b->bit = 7;
  if (clear && b->done < b->capacity) *b->current = 0;
}
}  // namespace

JP2_Buffer *JP2_Buffer_Init(JP2_Buffer *b, U8 *area, U32 capacity, U8 mode) {
  b->mode = mode;
  b->done = 0;
  b->capacity = capacity;
  b->bit = 7;
  b->current = area;
  b->start = area;
  if (mode == 0 && capacity > 0) *area = 0;
  return b;
}

S32 JP2_Buffer_Put_Bit(JP2_Buffer *b, U32 bit) {
  for (;;) {
    if (b->done >= b->capacity) return -3;
    if (bit) *b->current = static_cast<U8>(*b->current | (1u << b->bit));
    if (b->bit > 0) {
      --b->bit;
      return JP2_OK;
    }
    bool ff = *b->current == 0xFF;
    finish_byte(b, true);
    if (!ff) return JP2_OK;
    bit = 0;  // the stuffed bit
  }
}

S32 JP2_Buffer_Copy_Bits(JP2_Buffer *b, U32 value, S32 n) {
  S32 rc = JP2_OK;
  for (S32 i = n - 1; i >= 0; --i) rc = JP2_Buffer_Put_Bit(b, (value >> i) & 1);
  return rc;
}

S32 JP2_Buffer_Next_Byte(JP2_Buffer *b) {
  if (b->bit == 7) return JP2_OK;
  if (b->done >= b->capacity) return JP2_ERR_CODESTREAM;
  finish_byte(b, b->mode == 0);
  return JP2_OK;
}
