// The chart's orientation (north, heading or course up), the vessel offset
// that moves the boat back from the window centre, and the scale of auto
// zoom by the boat's speed.
#pragma once

#include "GRLIB/grlib.h"
#include "graphics/g_bitmap.h"
#include "types.h"

// What the chart side knows of one chart view being drawn or rendered: the
// fields of the navigation overlays' view record that the chart code reads.
typedef struct tag_CHART_VIEW_INFO {
  BITMAP *pBitmap;
  GR_CONTEXT GrContext;
  POINT ptBoatMM;
  float fBoatHeading;
  POINT ptCenterMM;
  POINT CenterOffset;  // the image pixel of the view's centre
  POINT ptOffsetCenterMM;
  POINT ptCenterRel;
  float fHeading;
  S32 nChartRotation;
  GP_ROTCONTEXT RotContext;
  S32 nChartScale;
  S32 nPixelsPerMMM;  // 20 fraction bits
  BOOLEAN bCursorActive;
  S32 nWindowWidth;  // the chart window on the screen
  S32 nWindowHeight;
} CHART_VIEW_INFO;

// Chart rotation in whole degrees.
S32 T_CHART_s32GetChartOrientationAngle(BOOLEAN bCursorActive);
// 0 below 6 mph, 1 up to 20, 2 up to 49, 3 above.
S32 T_CHART_s32GetSpeedRange(float fSpeedOverGroundMPH);
// The speed has settled in a neighbouring range: apply the auto-zoom scale.
BOOLEAN T_CHART_bCrossSpeedRange(void);
// The chart scale of the current speed (0: none).
S32 T_CHART_s32GetAutoZoomScale(void);
BOOLEAN T_CHART_bGetVesselOffsetAngle(BOOLEAN bCourseUp, float fBoatHeading, BOOLEAN bLeftPane,
                                      float *fVesselOffsetAngle);
void T_CHART_vUpdateVesselOffset(float fXOffset, float fYOffset, BOOLEAN bLeftPane);
BOOLEAN T_CHART_bGetVesselOffsetMMDistance(CHART_VIEW_INFO *pNVI, S32 nPixelsPerMMM, float *fOffsetMMX,
                                           float *fOffsetMMY, BOOLEAN bLeftPane);
