// The chart overlay's AIS pass hands each target to the AIS drawer with the
// part of the pane's geometry that the drawer reads.
#include "nav/t_nav_ais_draw.h"
#include "nav/t_nav_overlay.h"

void T_NAV_vRenderAIS(struct tag_ais_DeviceInfo *pAisInfo, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  if (pAisInfo == nullptr || pNVI == nullptr) return;
  AIS_DRAW_VIEW view{};
  view.pBitmap = pNVI->pBitmap;
  view.pGrContext = &pNVI->GrContext;
  view.ptBoatMM = pNVI->ptBoatMM;
  view.fBoatHeading = pNVI->fBoatHeading;
  view.ptCenterMM = pNVI->ptCenterMM;
  view.CenterOffset = pNVI->CenterOffset;
  view.nChartRotation = pNVI->nChartRotation;
  view.RotContext = pNVI->RotContext;
  view.nChartScale = pNVI->nChartScale;
  view.nPixelsPerMMM = pNVI->nPixelsPerMMM;
  view.fPixelsPerMM = pNVI->fPixelsPerMM;
  T_NAV_vRenderAisTarget(pAisInfo, &view, bRadar);
}
