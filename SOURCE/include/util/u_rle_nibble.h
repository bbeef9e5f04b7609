// Nibble run-length coding of 4-bit data (palette indices of icons).
//
// The stream is read nibble by nibble, the high nibble of each byte first. Its
// first nibble is the marker M. Any other nibble stands for itself. M starts a
// run code: a count nibble c (when c >= 8 the count is (c - 8) * 16 + the next
// nibble); a count of 3 or more is followed by a value nibble v and stands for
// count + 1 copies of v; a count of 0 to 2 stands for count + 1 copies of M.
#pragma once

#include <cstddef>

#include "types.h"

typedef struct tag_NIBBLE_RLE_STATE {
  const U8 *pu8Data;    // current byte
  BOOLEAN bHighNibble;  // the next nibble read is the high one
  U8 u8Marker;
  U8 u8Nibble;       // the value being repeated
  int nRepeat;       // copies still to deliver
  const U8 *pu8End;  // one past the last byte of the stream; NULL: unbounded
  BOOLEAN bOverrun;  // the stream ended inside a code (every further nibble is 0)
} NIBBLE_RLE_STATE;

// Starts the streaming decoder on compiled-in data, whose codes are trusted to
// end in time (the icon tables).
void U_RLE_NIBBLE_vInit(NIBBLE_RLE_STATE *pState, const U8 *pu8Data);

// Starts the streaming decoder on a stream of nSize bytes: it never reads past
// them; reading on at the end sets bOverrun and delivers 0.
void U_RLE_NIBBLE_vInitBounded(NIBBLE_RLE_STATE *pState, const U8 *pu8Data, size_t nSize);

// The next uncompressed nibble.
U8 U_RLE_NIBBLE_u8GetNext(NIBBLE_RLE_STATE *pState);

// Decodes nLength bytes (two nibbles each, high first) from the nShortSize bytes
// of pu8Short into pu8Long. Returns the number of bytes written (nLength; 0 for
// a length of 0 or less), or -1 when the stream ends before nLength bytes.
int U_RLE_NIBBLE_vDecompress(U8 *pu8Long, const U8 *pu8Short, int nLength, size_t nShortSize);

// TRUE when the nShortSize bytes of pu8Short decode to the nLength bytes of
// pu8Long (a length of 0 or less is TRUE).
BOOLEAN U_RLE_NIBBLE_bVerify(const U8 *pu8Long, const U8 *pu8Short, int nLength, size_t nShortSize);

// Compresses nLength bytes into pu8Short, which must hold nLength bytes (one for
// a length of 0). Returns the compressed size in bytes, or -1 when the stream
// would become as long as the input.
int U_RLE_NIBBLE_nCompress(const U8 *pu8Long, U8 *pu8Short, int nLength);
