// Platform set-up at program start, and the thin hardware layer for power,
// converters and caches (mostly empty on this Linux platform).
#pragma once

#include "types.h"

// Prepares the shared graphics and chart resources once, before any task runs.
void H_PLATFORM_vSetup(void);

// The set-up steps that belong to the graphics, raster and chart libraries.
// Each is called when set; they are filled in as those libraries land.
typedef struct {
  void (*pfnSetIconPalette)(void);    // icon palette = colour table from entry 80
  void (*pfnInitChartCache)(void);    // chart block cache
  void (*pfnSetRasterPalette)(void);  // raster palette = colour table from entry 148
  void (*pfnInstallFonts)(void);      // built-in 6x9, 6x11, 9x15 fonts into raster slots 0, 1, 2
  void (*pfnInstallPatterns)(void);   // chart presentation fill patterns and bitmaps
  void (*pfnInitImageToolkit)(void);  // imagery toolkit
} H_PLATFORM_HOOKS;

extern H_PLATFORM_HOOKS g_sPlatformHooks;

enum NON_CACHEABLE_AREA : U32 { SONAR_AREA = 1, ASSIGNABLE_AREA = 2 };

void H_ACCPOWER_vPowerOn(void);
void H_ACCPOWER_vPowerOff(void);
U16 H_ADC_u16Read(U8 u8Channel);
void H_CACHE_vSetNonCacheableArea(NON_CACHEABLE_AREA area_num, void *pvAddress, U32 u32Size);
void H_CACHE_vReinstateCacheableArea(NON_CACHEABLE_AREA area_num);
void H_CACHE_vFlush(void);
void H_CACHE_vEnable(BOOLEAN bState);
void H_BDMA1_vSetupSourceAndDestination(void);
