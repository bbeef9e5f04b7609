// How this unit may take part in sharing when it meets the link: which
// set-up menu a first start offers, and which sync menu a participant whose
// data changed while it was away is offered.
#include "t_gateway_nav_task.h"

GATEWAY_MENU_MODE T_GATEWAY_NAV_eCalcSetupMenuMode(const GATEWAY_MENU_COUNTS *c) {
  const bool bRoomForLinkWpts = c->WA != 0 && c->WA >= c->LWF;
  const bool bRoomForLinkRtes = c->RA != 0 && c->RA >= c->LRF;
  const bool bCanReceive = bRoomForLinkWpts && bRoomForLinkRtes;
  // The link's room is weighed only where this unit could take the link's
  // items in return.
  const bool bLinkRoomWpts = !bRoomForLinkWpts || c->LWE >= c->WS;
  const bool bLinkRoomRtes = !bRoomForLinkRtes || c->LRE >= c->RS;
  const bool bCanSend = bLinkRoomWpts && bLinkRoomRtes;
  const bool bUnitHasData = c->WS != 0 || c->RS != 0;
  const bool bLinkHasData = c->LWF != 0 || c->LRF != 0;
  if (!bCanReceive && bCanSend && bUnitHasData) return GATEWAY_SEND_ONCE;
  if (bCanReceive && !bCanSend && bLinkHasData) return GATEWAY_RECV_ONCE;
  return GATEWAY_FULLY_PARTICIPATE;
}

GATEWAY_MENU_MODE T_GATEWAY_NAV_eCalcSyncMenuMode(const GATEWAY_MENU_COUNTS *c) {
  if (c->UUR > c->LRE)
    return c->UUW <= c->LWE && c->LUW > c->WA ? GATEWAY_FULLY_PARTICIPATE : GATEWAY_MESHLANE_KEEP;
  if (c->LUR > c->RA) return c->UUW <= c->LWE ? GATEWAY_UNIT_KEEP : GATEWAY_FULLY_PARTICIPATE;
  if (c->UUW > c->LWE) return GATEWAY_MESHLANE_KEEP;
  if (c->LUW > c->WA) return GATEWAY_UNIT_KEEP;
  return GATEWAY_FULLY_PARTICIPATE;
}
