// The MQ arithmetic decoder of the code-block passes: registers, segment
// start-up and the inline decision and raw-bit reads.
#pragma once

#include "jp2_internal.h"

// Context slots: run-length, significance 1 to 9, sign 10 to 14, refinement
// 15 to 17, uniform.
constexpr S32 JP2_MQ_SLOTS = 19;
constexpr S32 JP2_MQ_RUN = 0;
constexpr S32 JP2_MQ_UNIFORM = 18;

struct JP2_MQ_Decoder {
  U32 a;
  U32 c;   // complemented code register
  S32 ct;  // bits before the next byte in; raw: bits left of the current byte
  U8 *bp;
  U8 *seg_end;  // where the current segment's terminator lies
  U8 saved[2];  // the code-buffer bytes the terminator covers
  const JP2_MQ_State **contexts;
};

S32 JP2_MQ_Decoder_New(JP2_MQ_Decoder **out, JP2_Memory *mem, const JP2_MQ_State table[47][2], U8 *buffer);
S32 JP2_MQ_Decoder_Delete(JP2_MQ_Decoder **dec, JP2_Memory *mem);
S32 JP2_MQ_Decoder_Reset_States(JP2_MQ_Decoder *dec, const JP2_MQ_State table[47][2]);
// The segment cursor walks the code-block's segment length row; bytes left
// may go negative when the lengths claim more than was gathered.
S32 JP2_MQ_Decoder_Init_J(JP2_MQ_Decoder *dec, const S32 **cursor, S32 *left);
S32 JP2_MQ_Decoder_Init_C(JP2_MQ_Decoder *dec, const S32 **cursor, S32 *left);
S32 JP2_MQ_Decoder_Prepare_Bypass(JP2_MQ_Decoder *dec, const S32 **cursor, S32 pass, S32 *left);
S32 JP2_MQ_Decoder_Prepare_All_Term_Bypass(JP2_MQ_Decoder *dec, const S32 **cursor, S32 pass, S32 *left);

inline void JP2_MQ_Byte_In(JP2_MQ_Decoder *d) {
  if (d->bp[-1] != 0xFF) {
    d->c += 0xFF00u - (U32{d->bp[0]} << 8);
    ++d->bp;
    d->ct = 8;
  } else if (d->bp[0] < 0x90) {
    d->c += 0xFE00u - (U32{d->bp[0]} << 9);
    ++d->bp;
    d->ct = 7;
  } else {
    d->ct = 8;  // a marker or the terminator: one-bits from here on
  }
}

inline void JP2_MQ_Renormalise(JP2_MQ_Decoder *d) {
  do {
    if (d->ct == 0) JP2_MQ_Byte_In(d);
    d->a <<= 1;
    d->c <<= 1;
    --d->ct;
  } while (!(d->a & 0x80000000u));
}

inline S32 JP2_MQ_Decode(JP2_MQ_Decoder *d, S32 slot) {
  const JP2_MQ_State *s = d->contexts[slot];
  S32 bit;
  d->a -= s->qe;
  if (d->c >= d->a) {
    d->c -= d->a;
    if (d->a < s->qe) {
      bit = s->mps;
      d->contexts[slot] = s->nmps;
    } else {
      bit = 1 - s->mps;
      d->contexts[slot] = s->nlps;
    }
    d->a = s->qe;
    JP2_MQ_Renormalise(d);
  } else if (d->a & 0x80000000u) {
    bit = s->mps;
  } else {
    if (d->a < s->qe) {
      bit = 1 - s->mps;
      d->contexts[slot] = s->nlps;
    } else {
      bit = s->mps;
      d->contexts[slot] = s->nmps;
    }
    JP2_MQ_Renormalise(d);
  }
  return bit;
}

inline S32 JP2_MQ_Raw_Bit(JP2_MQ_Decoder *d) {
  if (d->ct == 0) {
    d->ct = 8;
    if (d->bp[0] != 0xFF) {
      ++d->bp;
    } else if (d->bp[1] <= 0x8F) {
      ++d->bp;
      d->ct = 7;  // the stuffed zero bit
    }
  }
  --d->ct;
  return d->bp[0] >> d->ct & 1;
}
