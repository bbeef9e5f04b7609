// The enable functions of the sonar views and menu groups that the transducer
// enable tables name: TRUE registers the view or the group's items, FALSE
// removes them. The views are in s_sonar_views.cpp (the 360 sweep views in
// s_sweep_menus.cpp), the menu groups in s_menus.cpp and s_hotmenus.cpp.
#pragma once

#include "types.h"

typedef void (*PVFUNC)(BOOLEAN bEnable);

// Views.
void vView2D(BOOLEAN bEnable);
void vView2DZoom(BOOLEAN bEnable);
void vViewMegaDigits(BOOLEAN bEnable);
void vViewOverlayCombo(BOOLEAN bEnable);
void vViewTwinrayScreen(BOOLEAN bEnable);
void vViewPlumbvue(BOOLEAN bEnable);
void vViewPlumbvuePlusFV(BOOLEAN bEnable);
void vChartPlusPVView(BOOLEAN bEnable);
void vViewDaveZara(BOOLEAN bEnable);
void vViewVerticalScroll(BOOLEAN bEnable);
void vViewPlumbvuePlusFVPlusSonar(BOOLEAN bEnable);
void vViewPlumbvuePlus2D(BOOLEAN bEnable);
void vViewSideScan2DCombo(BOOLEAN bEnable);
void vViewPPIDisplay(BOOLEAN bEnable);
void vViewPPIHalfDisplay(BOOLEAN bEnable);  // in no table: never offered
void vViewPPIDisplay2DCombo(BOOLEAN bEnable);

// 2-D menus.
void vMenuFishAlarm(BOOLEAN bEnable);
void vMenuDepthAlarm(BOOLEAN bEnable);
void vMenuFishSensitivity(BOOLEAN bEnable);
void vMenuFishId(BOOLEAN bEnable);
void vMenuBottomView(BOOLEAN bEnable);
void vMenuSurfaceClutter(BOOLEAN bEnable);
void vMenuRTSWindow(BOOLEAN bEnable);
void vMenuDepthOffset(BOOLEAN bEnable);
void vMenu200kHzFrequency(BOOLEAN bEnable);
void vMenuLFFrequency(BOOLEAN bEnable);
void vMenuZoomWidthWindow(BOOLEAN bEnable);
void vMenu2DSonarColors(BOOLEAN bEnable);
void vMenuColorIntensityBar(BOOLEAN bEnable);
void vMenuBottomLockZoom(BOOLEAN bEnable);
void vMenuLowerRange240ft(BOOLEAN bEnable);
void vMenuLowerRange1000ft(BOOLEAN bEnable);
void vMenuLowerRange1500ft(BOOLEAN bEnable);
void vMenuLowerRange3280ft(BOOLEAN bEnable);
void vMenuUpperRange240ft(BOOLEAN bEnable);
void vMenuUpperRange1500ft(BOOLEAN bEnable);
void vMenuUpperRange3280ft(BOOLEAN bEnable);
void vMenuBeam200kHzSelect(BOOLEAN bEnable);
void vMenuBeam83kHzSelect(BOOLEAN bEnable);
void vMenuBeam50kHzSelect(BOOLEAN bEnable);
void vMenu83kHzSensitivity(BOOLEAN bEnable);
void vMenu50kHzSensitivity(BOOLEAN bEnable);
void vSetLFBeam83kHz(BOOLEAN bEnable);
void vSetLFBeam50kHz(BOOLEAN bEnable);
void vMenuNoiseFilter(BOOLEAN bEnable);
void vMenuNoiseFilterMB2(BOOLEAN bEnable);

// Imaging menus.
void vMenu455kHzSensitivity(BOOLEAN bEnable);
void vMenuQuadLayout(BOOLEAN bEnable);
void vMenuSideScanGrayscaleAdjustAllSideViews(BOOLEAN bEnable);
void vMenuSideScanRange(BOOLEAN bEnable);
void vMenuSideView(BOOLEAN bEnable);
void vMenuFVReadouts(BOOLEAN bEnable);
void vMenuSideScanSettingsNormal(BOOLEAN bEnable);
void vMenuSideScanSettingsCompact(BOOLEAN bEnable);
void vMenuSideScanSettingsHiDef(BOOLEAN bEnable);
void vMenuPlumbvueBeamWidth(BOOLEAN bEnable);

// Menus of every transducer.
void vMenuSensitivity(BOOLEAN bEnable);
void vMenuChartSpeed(BOOLEAN bEnable);
void vMenuDepthLines(BOOLEAN bEnable);
void vMenuWaterType(BOOLEAN bEnable);
void vMenuSuperUserExtras(BOOLEAN bEnable);
void vMenuTemperatureOverlay(BOOLEAN bEnable);

// The imaging frequency selector for an imaging transducer (removed for one
// that has no choice).
void vMenuSideScanFrequency(U32 u32TransducerAdv);
