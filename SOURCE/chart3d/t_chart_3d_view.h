// The 3-D view's stack of view states and its geometry inside the 3-D chart
// module (the calls other modules make are in chart3d/t_chart_3d.h).
#pragma once

#include "nav/t_nav_overlay.h"
#include "tsdisplay/tsDisplay.h"
#include "types.h"

// The 3-D task's own view (the stack's base) and its renderer state.
NAV_VIEW_INFO *T_CHART_3D_pBaseView(void);
tsDisplay *T_CHART_3D_pDisplay(void);
// Pushes both renderer matrices and a copy of the top view (at most 3 above
// the base: a 4th is fatal) and returns the copy to change; pop undoes it
// (popping the base is fatal) and returns the new top with its clip values.
NAV_VIEW_INFO *T_CHART_3D_pPush3DView(void);
NAV_VIEW_INFO *T_CHART_3D_pPop3DView(void);
// The view's projection and camera, then its clip values.
void T_CHART_3D_vUpdate3DView(NAV_VIEW_INFO *pNVI);
// The ground the view sees ahead (horizon and bottom distances, the four
// corners' x offsets); recomputed only when the window width or the eye
// offset changed.
void T_CHART_3D_vCalculateClipFactors(NAV_VIEW_INFO *pNVI);
