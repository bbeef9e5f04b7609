// Cache control of earlier boards: Linux owns the caches here.
#pragma once

#include "types.h"

void DD_CACHE_vSetNonCacheableArea0(void *pvStart, void *pvEnd);
void DD_CACHE_vResetNonCacheableArea0(void);
void DD_CACHE_vSetNonCacheableArea1(void *pvStart, void *pvEnd);
void DD_CACHE_vResetNonCacheableArea1(void);
void DD_CACHE_vFlush(void);
void DD_CACHE_vEnable(void);
void DD_CACHE_vDisable(void);
