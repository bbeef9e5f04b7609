// AIS targets on the chart and radar panes: a ship symbol by ship type, turned
// to the course over ground in 10-degree steps, grey when not heard for 660 s,
// red while its collision alarm is active; the course line ahead of it, the
// closest-approach vectors of target and boat during an alarm and the MMSI
// label; the radar pane's pass over the pool; the two AIS menu actions. The
// drawers run in the view task's thread with RES_AIS_TARGETS held.
#pragma once

#include "GRLIB/grlib.h"
#include "ais/ais_pool.h"
#include "gfx_assets/g_icon.h"
#include "graphics/g_bitmap.h"
#include "types.h"

// The geometry of the pane a target is drawn on: the fields of the navigation
// drawers' view record that the AIS drawer reads. Positions are Mercator
// metres; nPixelsPerMMM is pixels per metre times 2^20 (chart panes),
// fPixelsPerMM pixels per metre (radar panes).
typedef struct tag_AIS_DRAW_VIEW {
  BITMAP *pBitmap;
  GR_CONTEXT *pGrContext;  // raster context bound to pBitmap
  POINT ptBoatMM;
  float fBoatHeading;
  POINT ptCenterMM;    // the position shown at CenterOffset
  POINT CenterOffset;  // the reference pixel
  S32 nChartRotation;
  GP_ROTCONTEXT RotContext;
  S32 nChartScale;  // zoom step
  S32 nPixelsPerMMM;
  float fPixelsPerMM;
} AIS_DRAW_VIEW;

// Symbol classes by AIS ship and cargo type.
typedef enum tag_AIS_SHIP_CLASS : U32 {
  AIS_CLASS_SPECIAL = 0,    // dredgers, divers, reserved, antipollution, spare, medical
  AIS_CLASS_CARGO = 1,      // high-speed craft, port tenders, cargo, tankers
  AIS_CLASS_PASSENGER = 2,  // fishing, passenger
  AIS_CLASS_TUG = 3,        // pilot vessels, tugs
  AIS_CLASS_LAW = 4,        // military, law enforcement
  AIS_CLASS_TOWING = 5,
  AIS_CLASS_SAILING = 6,
  AIS_CLASS_UNKNOWN = 7,
  AIS_CLASS_COUNT = 8
} AIS_SHIP_CLASS;

typedef enum tag_AIS_ICON_VARIANT : U32 { AIS_ICON_NORMAL = 0, AIS_ICON_RED = 1, AIS_ICON_GREY = 2 } AIS_ICON_VARIANT;

// A target not heard for this long (seconds of 'IDTM') is drawn grey.
constexpr U32 AIS_GREY_AFTER_S = 660;

AIS_SHIP_CLASS T_NAV_eAisShipClass(U32 u32ShipType);
// The nine images (courses 0 to 80 degrees) of a class and variant.
const ICON *const *T_NAV_ppAisIcons(AIS_SHIP_CLASS eClass, AIS_ICON_VARIANT eVariant);
// A target's variant: red in alarm, grey when silent for AIS_GREY_AFTER_S by a
// valid 'IDTM', else normal.
AIS_ICON_VARIANT T_NAV_eAisIconVariant(const ais_DeviceInfo *pAisInfo);
// The images of a target in its variant.
const ICON *const *T_NAV_vGetAisIcon(const ais_DeviceInfo *pAisInfo);
// Draws one target; the caller holds RES_AIS_TARGETS.
void T_NAV_vRenderAisTarget(const ais_DeviceInfo *pAisInfo, AIS_DRAW_VIEW *pView, BOOLEAN bRadar);
// Every target of the pool on a radar pane, while 'SAIS' is on; takes RES_AIS_TARGETS.
void T_NAV_vDrawRadarAisOverlay(AIS_DRAW_VIEW *pView);
// The AIS menu's actions "Target List" and "CPA Limits".
void T_NAV_vAisTargetList(void);
void T_NAV_vAisCPALimit(void);
