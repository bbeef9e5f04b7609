/*
 * Run-length coding of bytes around a marker, the value rarest in the input, which is stored first
 * so that the decoder can read it back. Other bytes in short runs are copied as they are, while a
 * marker in the coded data introduces a count. A count below 3 stands for count + 1 marker bytes,
 * and a count from 3 up is followed by the symbol to repeat, so the two forms cannot be confused.
 */
#include "util/u_rle.h"

#include <climits>

namespace {

constexpr unsigned RLE_MAX_RUN = 32768;  // count 32767 in 15 bits

// A run of more than 3 bytes: marker, count, symbol.
unsigned char *RLE_WriteRep(unsigned char *out, unsigned char marker, unsigned char symbol, unsigned run) {
  const unsigned count = run - 1;
  *out++ = marker;
  // From 128 up the count takes two bytes with the top bit set: a run of 300 has count 299 and is
  // written 0x81 0x2B.
  if (count >= 0x80) {
    *out++ = static_cast<unsigned char>(0x80 | (count >> 8));
    *out++ = static_cast<unsigned char>(count & 0xFF);
  } else {
    *out++ = static_cast<unsigned char>(count);
  }
  *out++ = symbol;
  return out;
}

// A run of at most 3 bytes: copied, marker bytes written as marker, run - 1.
unsigned char *RLE_WriteNonRep(unsigned char *out, unsigned char marker, unsigned char symbol, unsigned run) {
  if (symbol == marker) {
    *out++ = marker;
    *out++ = static_cast<unsigned char>(run - 1);
  } else {
    for (unsigned i = 0; i < run; i++) {
      *out++ = symbol;
    }
  }
  return out;
}

}  // namespace

// The caller must give out room for insize + insize / 256 + 1 bytes: the rarest value occurs at
// most insize / 256 times, and each lone one grows by a byte.
int U_RLE_Compress(const unsigned char *in, unsigned char *out, unsigned insize) {
  if (insize == 0) {
    return 0;
  }
  if (in == nullptr || out == nullptr || insize > INT_MAX / 2) {
    return -1;
  }
  unsigned anCount[256] = {};
  for (unsigned i = 0; i < insize; i++) {
    anCount[in[i]]++;
  }
  unsigned marker = 0;
  for (unsigned v = 1; v < 256; v++) {
    if (anCount[v] < anCount[marker]) {
      marker = v;
    }
  }
  unsigned char *p = out;
  *p++ = static_cast<unsigned char>(marker);
  unsigned i = 0;
  while (i < insize) {
    const unsigned char symbol = in[i];
    unsigned run = 1;
    while (i + run < insize && run < RLE_MAX_RUN && in[i + run] == symbol) {
      run++;
    }
    if (run > 3) {
      p = RLE_WriteRep(p, static_cast<unsigned char>(marker), symbol, run);
    } else {
      p = RLE_WriteNonRep(p, static_cast<unsigned char>(marker), symbol, run);
    }
    i += run;
  }
  return static_cast<int>(p - out);
}

// Returns the number of bytes written, or -1 for a truncated code or a result longer than outsize;
// out may then be partly filled.
int U_RLE_Uncompress(const unsigned char *in, unsigned char *out, unsigned insize, unsigned outsize) {
  if (insize == 0) {
    return 0;
  }
  if (in == nullptr || (out == nullptr && outsize > 0) || outsize > INT_MAX) {
    return -1;
  }
  const unsigned char marker = in[0];
  unsigned i = 1;
  unsigned o = 0;
  while (i < insize) {
    const unsigned char b = in[i++];
    if (b != marker) {
      if (o >= outsize) {
        return -1;
      }
      out[o++] = b;
      continue;
    }
    if (i >= insize) {
      return -1;
    }
    unsigned count = in[i++];
    if (count & 0x80) {
      if (i >= insize) {
        return -1;
      }
      count = ((count & 0x7F) << 8) | in[i++];
    }
    unsigned char symbol = marker;
    if (count >= 3) {
      if (i >= insize) {
        return -1;
      }
      symbol = in[i++];
    }
    // o never passes outsize, so the subtraction cannot wrap.
    if (count + 1 > outsize - o) {
      return -1;
    }
    for (unsigned k = 0; k <= count; k++) {
      out[o++] = symbol;
    }
  }
  return static_cast<int>(o);
}
