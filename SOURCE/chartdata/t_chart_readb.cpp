// The port database's and the tide library's readers: file reads forwarded to
// the chart block cache, and readers over records already in memory.
#include "chartdata/t_chart_readb.h"

#include <cmath>
#include <cstring>

#include "u_chart_cache_private.h"

namespace {

// n bytes at the context's address through the cache. A failure inside a
// recovery point abandons the work there; outside one the caller answers
// with all bits set.
bool bRead(CHART_CONTEXT *pContext, UCHAR *pDest, U32 n) {
  CHARTCONTEXT2 context = {pContext->ChartId, pContext->Address, 0};
  const BOOLEAN ok = U_CHART_CACHE_bReadBytes(&context, pDest, n);
  pContext->Address = context.Address;
  if (ok) return true;
  if (U_CHART_CACHE_bInsideRecoveryPoint()) U_CHART_CACHE_vReadFailed();
  return false;
}

UINT32 u32Little(const UCHAR *b) {
  return static_cast<UINT32>(b[0]) | (static_cast<UINT32>(b[1]) << 8) | (static_cast<UINT32>(b[2]) << 16) |
         (static_cast<UINT32>(b[3]) << 24);
}

}  // namespace

SINT ch_ReadByte(CHART_CONTEXT *pContext) {
  UCHAR b = 0;
  return bRead(pContext, &b, 1) ? b : -1;
}

SINT ch_ReadWord(CHART_CONTEXT *pContext) {
  UCHAR b[2];
  return bRead(pContext, b, 2) ? (b[0] | (b[1] << 8)) : -1;
}

UINT32 ch_GetChUDblWord(CHART_CONTEXT *pContext) {
  UCHAR b[4];
  return bRead(pContext, b, 4) ? u32Little(b) : 0xFFFFFFFFu;
}

SLONG ch_GetChSDblWord(CHART_CONTEXT *pContext) { return static_cast<SLONG>(ch_GetChUDblWord(pContext)); }

void ch_ReadBlock(CHART_CONTEXT *pContext, UINT count, UCHAR *pBuffer) {
  if (count == 0) return;
  bRead(pContext, pBuffer, count);
}

SINT ch_ReadByteCache(UCHAR **ppCursor) {
  const S8 value = static_cast<S8>((*ppCursor)[0]);
  *ppCursor += 1;
  return value;
}

SINT ch_ReadWordCache(UCHAR **ppCursor) {
  const UCHAR *b = *ppCursor;
  *ppCursor += 2;
  return static_cast<S16>(static_cast<U16>(b[0] | (b[1] << 8)));
}

UINT32 ch_GetChUDblWordCache(UCHAR **ppCursor) {
  const UINT32 value = u32Little(*ppCursor);
  *ppCursor += 4;
  return value;
}

SLONG ch_GetChSDblWordCache(UCHAR **ppCursor) { return static_cast<SLONG>(ch_GetChUDblWordCache(ppCursor)); }

FLOAT ch_ReadFloatCache(UCHAR **ppCursor) {
  const UCHAR *b = *ppCursor;
  *ppCursor += 4;
  const int exponent = (b[3] & 0x7F) * 2 + (b[2] >> 7);
  if (exponent == 0) return 0.0;  // zero and the subnormals
  if (std::abs(exponent - 127) >= 32) {
    // Out of the tide data's range, infinities and NaNs: the "not given" mark.
    const U64 allOnes = ~U64{0};
    FLOAT nan;
    std::memcpy(&nan, &allOnes, sizeof nan);
    return nan;
  }
  const U32 mantissa = (static_cast<U32>(b[2] & 0x7F) << 16) | (static_cast<U32>(b[1]) << 8) | b[0];
  const FLOAT value = std::ldexp(1.0 + mantissa * 0x1p-23, exponent - 127);
  return (b[3] & 0x80) != 0 ? -value : value;
}
