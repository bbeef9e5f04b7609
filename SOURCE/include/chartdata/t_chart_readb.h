// Read callbacks of the port database and the tide library: file readers that
// forward to the chart block cache, and memory-cursor readers over records the
// port database has copied into memory.
#pragma once

#include "chartdata/u_chart_cache.h"

typedef S32 SLONG;
typedef U32 UINT;
// The chart libraries' 8-byte real.
typedef double FLOAT;

// The read position of the port and tide libraries.
typedef struct tag_CHART_CONTEXT {
  SINT ChartId;
  UINT32 Address;
} CHART_CONTEXT;

// As the ch2_ readers, through a CHARTCONTEXT2 whose advanced address is copied
// back. A read that fails inside a recovery point abandons the work there; a
// task outside any recovery point gets all bits set instead (-1 from the byte
// and word readers).
SINT ch_ReadByte(CHART_CONTEXT *pContext);         // 0 to 255
SINT ch_ReadWord(CHART_CONTEXT *pContext);         // 0 to 65,535
UINT32 ch_GetChUDblWord(CHART_CONTEXT *pContext);  // 32 bits unsigned
SLONG ch_GetChSDblWord(CHART_CONTEXT *pContext);   // the same 32 bits signed
void ch_ReadBlock(CHART_CONTEXT *pContext, UINT count, UCHAR *pBuffer);

// Memory-cursor readers: read little-endian values at *ppCursor and advance it.
// No file, cache or lock is involved.
SINT ch_ReadByteCache(UCHAR **ppCursor);         // -128 to 127
SINT ch_ReadWordCache(UCHAR **ppCursor);         // -32,768 to 32,767
UINT32 ch_GetChUDblWordCache(UCHAR **ppCursor);  // 32 bits unsigned
SLONG ch_GetChSDblWordCache(UCHAR **ppCursor);   // 32 bits signed
FLOAT ch_ReadFloatCache(UCHAR **ppCursor);       // an IEEE single; all-ones NaN when out of the tide range
