// Platform set-up and the hardware layer that has little to do on Linux.
#include "devices/h_platform.h"
#include "sema_id.h"

#include <cstdint>

#include "Platform/dd_accpower.h"
#include "Platform/dd_adc.h"
#include "Platform/dd_cache.h"
#include "Platform/dd_isr.h"
#include "Platform/dd_sd.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"

H_PLATFORM_HOOKS g_sPlatformHooks = {};

namespace {
constexpr U32 ADC_INTERRUPT = 0x80000000u;

void vStep(void (*pfn)(void), const char *pcWhat) {
  if (pfn != nullptr)
    pfn();
  else
    log_me("platform set-up: no %s yet", pcWhat);
}
}  // namespace

void H_PLATFORM_vSetup(void) {
  vStep(g_sPlatformHooks.pfnSetIconPalette, "icon palette");
  DD_SD_vInit();
  vStep(g_sPlatformHooks.pfnInitChartCache, "chart block cache");
  vStep(g_sPlatformHooks.pfnSetRasterPalette, "raster palette");
  vStep(g_sPlatformHooks.pfnInstallFonts, "raster fonts");
  vStep(g_sPlatformHooks.pfnInstallPatterns, "chart patterns");
  vStep(g_sPlatformHooks.pfnInitImageToolkit, "imagery toolkit");
}

void H_ACCPOWER_vPowerOn(void) { DD_ACCPOWER_vPowerOn(); }
void H_ACCPOWER_vPowerOff(void) { DD_ACCPOWER_vPowerOff(); }

U16 H_ADC_u16Read(U8 u8Channel) {
  DD_ISR_vEnableInterrupt(ADC_INTERRUPT);
  DD_ADC_vStartConversion(u8Channel);
  // No converter interrupt exists on this platform to signal the semaphore:
  // a bounded wait keeps a caller from hanging for ever.
  L_SEMA_WaitTicks(SEMA_ADC_COMPLETE, 100);
  const U16 value = DD_ADC_u16Read();
  DD_ISR_vDisableInterrupt(ADC_INTERRUPT);
  return value;
}

void H_CACHE_vSetNonCacheableArea(NON_CACHEABLE_AREA area_num, void *pvAddress, U32 u32Size) {
  const uintptr_t last = reinterpret_cast<uintptr_t>(pvAddress) + (u32Size == 0 ? 0 : u32Size - 1);
  void *pvEnd = reinterpret_cast<void *>(last);
  if (area_num == SONAR_AREA)
    DD_CACHE_vSetNonCacheableArea0(pvAddress, pvEnd);
  else if (area_num == ASSIGNABLE_AREA)
    DD_CACHE_vSetNonCacheableArea1(pvAddress, pvEnd);
}

void H_CACHE_vReinstateCacheableArea(NON_CACHEABLE_AREA area_num) {
  if (area_num == SONAR_AREA)
    DD_CACHE_vResetNonCacheableArea0();
  else if (area_num == ASSIGNABLE_AREA)
    DD_CACHE_vResetNonCacheableArea1();
}

void H_CACHE_vFlush(void) { DD_CACHE_vFlush(); }
void H_CACHE_vEnable(BOOLEAN) {}
void H_BDMA1_vSetupSourceAndDestination(void) {}
