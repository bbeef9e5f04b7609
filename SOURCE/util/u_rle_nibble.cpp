/*
 * Packs bytes as run-length coded nibbles and unpacks them again. The first nibble of a stream
 * names a marker value; after it other nibbles stand for themselves, while a marker introduces a
 * count and sometimes a value to repeat. Decoding state lives in NIBBLE_RLE_STATE, which must be
 * initialised before U_RLE_NIBBLE_u8GetNext pulls nibbles from it one at a time. Decompressing and
 * verifying are loops over that call.
 */
#include "util/u_rle_nibble.h"

namespace {

// Past the end it yields 0 and latches bOverrun, so a caller may read several nibbles and check
// once. A null pu8End means no bound.
U8 ReadNibble(NIBBLE_RLE_STATE *pState) {
  if (pState->bOverrun || (pState->pu8End != nullptr && pState->pu8Data >= pState->pu8End)) {
    pState->bOverrun = TRUE;
    return 0;
  }
  U8 v;
  if (pState->bHighNibble) {
    v = static_cast<U8>(*pState->pu8Data >> 4);
    pState->bHighNibble = FALSE;
  } else {
    v = static_cast<U8>(*pState->pu8Data & 0x0F);
    pState->pu8Data++;
    pState->bHighNibble = TRUE;
  }
  return v;
}

// Writes nibbles into a buffer of a fixed number of nibbles, high nibble first.
struct NibbleWriter {
  U8 *pu8Out;
  size_t nLimit;  // nibbles that may be written
  size_t nCount = 0;

  bool Put(U8 v) {
    if (nCount >= nLimit) {
      return false;
    }
    U8 &b = pu8Out[nCount / 2];
    if (nCount % 2 == 0) {
      b = static_cast<U8>(v << 4);  // also clears the low nibble of a last half byte
    } else {
      b = static_cast<U8>(b | (v & 0x0F));
    }
    nCount++;
    return true;
  }
};

U8 NibbleAt(const U8 *pu8Long, size_t k) {
  const U8 b = pu8Long[k / 2];
  return static_cast<U8>((k % 2 == 0) ? (b >> 4) : (b & 0x0F));
}

}  // namespace

void U_RLE_NIBBLE_vInit(NIBBLE_RLE_STATE *pState, const U8 *pu8Data) {
  pState->pu8Data = pu8Data;
  // The high nibble of byte 0 is the marker, so data starts at its low nibble.
  pState->bHighNibble = FALSE;
  pState->u8Nibble = 0;
  pState->nRepeat = 0;
  pState->pu8End = nullptr;
  // A missing stream decodes as zeros rather than crashing the drawing task.
  pState->bOverrun = (pu8Data == nullptr) ? TRUE : FALSE;
  pState->u8Marker = (pu8Data == nullptr) ? 0 : static_cast<U8>(pu8Data[0] >> 4);
}

void U_RLE_NIBBLE_vInitBounded(NIBBLE_RLE_STATE *pState, const U8 *pu8Data, size_t nSize) {
  pState->pu8Data = pu8Data;
  pState->bHighNibble = FALSE;
  pState->u8Nibble = 0;
  pState->nRepeat = 0;
  if (pu8Data == nullptr || nSize == 0) {
    pState->u8Marker = 0;
    pState->pu8End = pu8Data;
    pState->bOverrun = TRUE;
    return;
  }
  pState->u8Marker = static_cast<U8>(pu8Data[0] >> 4);
  pState->pu8End = pu8Data + nSize;
  pState->bOverrun = FALSE;
}

U8 U_RLE_NIBBLE_u8GetNext(NIBBLE_RLE_STATE *pState) {
  // A pending run is served before anything is read, so it can span calls and output bytes.
  if (pState->nRepeat > 0) {
    pState->nRepeat--;
    return pState->u8Nibble;
  }
  const U8 n = ReadNibble(pState);
  if (n != pState->u8Marker) {
    return n;
  }
  // The count is the repeats after the first nibble. Below 8 it fits one nibble; otherwise 9 then
  // 3 gives (9 - 8) * 16 + 3 = 19, a run of 20.
  int nCount = ReadNibble(pState);
  if (nCount >= 8) {
    nCount = (nCount - 8) * 16 + ReadNibble(pState);
  }
  // Counts 0 to 2 have no value nibble and mean one to three literal markers.
  if (nCount < 3) {
    pState->u8Nibble = pState->u8Marker;
  } else {
    pState->u8Nibble = ReadNibble(pState);
  }
  pState->nRepeat = nCount;
  return pState->u8Nibble;
}

int U_RLE_NIBBLE_vDecompress(U8 *pu8Long, const U8 *pu8Short, int nLength, size_t nShortSize) {
  if (nLength <= 0) {
    return 0;
  }
  if (pu8Long == nullptr) {
    return -1;
  }
  NIBBLE_RLE_STATE state;
  U_RLE_NIBBLE_vInitBounded(&state, pu8Short, nShortSize);
  for (int i = 0; i < nLength; i++) {
    const U8 hi = U_RLE_NIBBLE_u8GetNext(&state);
    const U8 lo = U_RLE_NIBBLE_u8GetNext(&state);
    // Bytes decoded before the overrun stay in pu8Long.
    if (state.bOverrun) {
      return -1;
    }
    pu8Long[i] = static_cast<U8>((hi << 4) | lo);
  }
  return nLength;
}

BOOLEAN U_RLE_NIBBLE_bVerify(const U8 *pu8Long, const U8 *pu8Short, int nLength, size_t nShortSize) {
  if (nLength <= 0) {
    return TRUE;
  }
  if (pu8Long == nullptr) {
    return FALSE;
  }
  NIBBLE_RLE_STATE state;
  U_RLE_NIBBLE_vInitBounded(&state, pu8Short, nShortSize);
  for (int i = 0; i < nLength; i++) {
    const U8 hi = U_RLE_NIBBLE_u8GetNext(&state);
    const U8 lo = U_RLE_NIBBLE_u8GetNext(&state);
    if (state.bOverrun || pu8Long[i] != static_cast<U8>((hi << 4) | lo)) {
      return FALSE;
    }
  }
  return TRUE;
}

// Returns the bytes written, or -1 when the result does not fit the limit. Three zero bytes are
// six 0 nibbles: the marker is 1, the output nibbles are 1, 1, 5, 0, and the result is 2 bytes,
// 0x11 0x50.
int U_RLE_NIBBLE_nCompress(const U8 *pu8Long, U8 *pu8Short, int nLength) {
  if (pu8Short == nullptr || nLength < 0 || (nLength > 0 && pu8Long == nullptr)) {
    return -1;
  }
  const size_t nNibbles = static_cast<size_t>(nLength) * 2;

  // The marker is the least frequent nibble value, the lowest on a tie.
  size_t anCount[16] = {};
  for (size_t k = 0; k < nNibbles; k++) {
    anCount[NibbleAt(pu8Long, k)]++;
  }
  U8 marker = 0;
  for (U8 v = 1; v < 16; v++) {
    if (anCount[v] < anCount[marker]) {
      marker = v;
    }
  }
  if (nLength == 0) {
    pu8Short[0] = static_cast<U8>(marker << 4);
    return 1;
  }

  // The output must stay shorter than the input, which also keeps it in the
  // caller's buffer of nLength bytes.
  NibbleWriter out{pu8Short, nNibbles - 1};
  if (!out.Put(marker)) {
    return -1;
  }
  size_t k = 0;
  while (k < nNibbles) {
    const U8 v = NibbleAt(pu8Long, k);
    size_t run = 1;
    // 128 is the longest run the two-nibble count can hold: 127 is written as 15, 15.
    while (k + run < nNibbles && run < 128 && NibbleAt(pu8Long, k + run) == v) {
      run++;
    }
    bool ok = true;
    // A coded run costs at least three nibbles, so shorter runs are written out, except for the
    // marker, which must be escaped even when single.
    if (run >= 4) {
      const U8 count = static_cast<U8>(run - 1);
      ok = out.Put(marker);
      if (run <= 8) {
        ok = ok && out.Put(count);
      } else {
        ok = ok && out.Put(static_cast<U8>(8 + (count >> 4))) && out.Put(static_cast<U8>(count & 0x0F));
      }
      ok = ok && out.Put(v);
    } else if (v == marker) {
      ok = out.Put(marker) && out.Put(static_cast<U8>(run - 1));
    } else {
      for (size_t r = 0; r < run && ok; r++) {
        ok = out.Put(v);
      }
    }
    if (!ok) {
      return -1;
    }
    k += run;
  }
  return static_cast<int>((out.nCount + 1) / 2);
}
