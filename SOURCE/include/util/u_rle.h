// Byte run-length coding: the first byte is the marker; any other byte stands
// for itself; the marker is followed by a count byte c (with bit 7 set the count
// is (c & 0x7F) * 256 + the next byte); a count of 3 or more is followed by the
// symbol and stands for count + 1 copies of it, a count of 0 to 2 for count + 1
// marker bytes.
#pragma once

#include "types.h"

// Compresses insize bytes; returns the compressed size (0 for empty input). The
// output needs room for insize + insize / 256 + 1 bytes: only single marker
// bytes grow (by one), and the marker is the least frequent byte value.
int U_RLE_Compress(const unsigned char *in, unsigned char *out, unsigned insize);

// Decodes the insize compressed bytes into out, which holds outsize bytes.
// Returns the number of bytes written, or -1 when a code is cut off by the end
// of the input or would write past outsize.
int U_RLE_Uncompress(const unsigned char *in, unsigned char *out, unsigned insize, unsigned outsize);
