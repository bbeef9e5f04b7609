// Cache control of earlier boards: every function returns at once.
#include "Platform/dd_cache.h"

void DD_CACHE_vSetNonCacheableArea0(void *, void *) {}
void DD_CACHE_vResetNonCacheableArea0(void) {}
void DD_CACHE_vSetNonCacheableArea1(void *, void *) {}
void DD_CACHE_vResetNonCacheableArea1(void) {}
void DD_CACHE_vFlush(void) {}
void DD_CACHE_vEnable(void) {}
void DD_CACHE_vDisable(void) {}
