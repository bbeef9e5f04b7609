// The MQ arithmetic decoder: its record, the context slots and the start of
// each codeword segment inside the code-block's buffer.
#include "jp2_adt_mq_decoder.h"

#include <algorithm>

namespace {
// Initial state of each context slot.
constexpr U8 AC_Init_I[JP2_MQ_SLOTS] = {3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 46};

// Puts back the bytes the previous terminator covered, moves to the next
// segment and covers the two bytes after its end with 0xFF 0xFF, so that
// reading past the end feeds one-bits without leaving the buffer.
void segment_setup(JP2_MQ_Decoder *d, const S32 **cursor, S32 *left) {
  S32 length = std::max<S32>(**cursor, 0);
  S32 before = *left;
  *left = before - length;
  d->seg_end[0] = d->saved[0];
  d->seg_end[1] = d->saved[1];
  U8 *start = d->seg_end;
  d->bp = start;
  d->seg_end = start + std::max<S32>(std::min(length, before), 0);
  d->saved[0] = d->seg_end[0];
  d->saved[1] = d->seg_end[1];
  d->seg_end[0] = d->seg_end[1] = 0xFF;
  start[-1] = 0;
  ++*cursor;
}

void initdec(JP2_MQ_Decoder *d, bool complemented) {
  U8 b0 = d->bp[0];
  d->c = U32{static_cast<U8>(complemented ? b0 ^ 0xFF : b0)} << 16;
  d->ct = 8;
  ++d->bp;
  JP2_MQ_Byte_In(d);
  d->c <<= 7;
  d->ct -= 7;
  d->a = 0x80000000u;
}

void start_raw(JP2_MQ_Decoder *d) { d->ct = 8; }
}  // namespace

S32 JP2_MQ_Decoder_New(JP2_MQ_Decoder **out, JP2_Memory *mem, const JP2_MQ_State table[47][2], U8 *buffer) {
  *out = nullptr;
  auto *d = JP2_Alloc_Array<JP2_MQ_Decoder>(mem, 1);
  if (!d) return JP2_ERR_MEMORY;
  d->contexts = JP2_Alloc_Array<const JP2_MQ_State *>(mem, JP2_MQ_SLOTS);
  if (!d->contexts) {
    JP2_Memory_Free(mem, &d);
    return JP2_ERR_MEMORY;
  }
  JP2_MQ_Decoder_Reset_States(d, table);
  d->bp = d->seg_end = buffer + 1;
  d->saved[0] = d->seg_end[0];
  d->saved[1] = d->seg_end[1];
  *out = d;
  return JP2_OK;
}

S32 JP2_MQ_Decoder_Delete(JP2_MQ_Decoder **dec, JP2_Memory *mem) {
  if (!*dec) return JP2_OK;
  S32 rc = JP2_Memory_Free(mem, &(*dec)->contexts);
  if (rc != 0) return rc;
  return JP2_Memory_Free(mem, dec);
}

S32 JP2_MQ_Decoder_Reset_States(JP2_MQ_Decoder *dec, const JP2_MQ_State table[47][2]) {
  for (S32 k = 0; k < JP2_MQ_SLOTS; ++k) dec->contexts[k] = &table[AC_Init_I[k]][0];
  return JP2_OK;
}

S32 JP2_MQ_Decoder_Init_J(JP2_MQ_Decoder *dec, const S32 **cursor, S32 *left) {
  segment_setup(dec, cursor, left);
  initdec(dec, true);
  return JP2_OK;
}

S32 JP2_MQ_Decoder_Init_C(JP2_MQ_Decoder *dec, const S32 **cursor, S32 *left) {
  segment_setup(dec, cursor, left);
  initdec(dec, false);
  return JP2_OK;
}

S32 JP2_MQ_Decoder_Prepare_Bypass(JP2_MQ_Decoder *dec, const S32 **cursor, S32 pass, S32 *left) {
  if (pass == 0) {
    JP2_MQ_Decoder_Init_J(dec, cursor, left);
    return 0;
  }
  if (pass < 10) return 0;
  if ((pass - 10) % 3 == 0) {  // significance propagation: a new raw segment
    segment_setup(dec, cursor, left);
    start_raw(dec);
    return 1;
  }
  if ((pass - 9) % 3 == 0) {  // cleanup: arithmetic again
    JP2_MQ_Decoder_Init_J(dec, cursor, left);
    return 0;
  }
  return 1;  // refinement goes on in the raw segment
}

S32 JP2_MQ_Decoder_Prepare_All_Term_Bypass(JP2_MQ_Decoder *dec, const S32 **cursor, S32 pass, S32 *left) {
  if (pass < 10 || (pass - 9) % 3 == 0) {
    JP2_MQ_Decoder_Init_J(dec, cursor, left);
    return 0;
  }
  segment_setup(dec, cursor, left);
  start_raw(dec);
  return 1;
}
