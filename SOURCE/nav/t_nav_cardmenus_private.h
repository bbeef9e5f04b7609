// The layer lists of the chart card menus, built from a card device's folder
// mask.
#pragma once

#include "menu/u_menu.h"
#include "types.h"

namespace navtask {

constexpr U32 CHART_LAYER_LIST_MAX = 63;
typedef struct tag_CHART_LAYER_LIST {
  MENU_TEXT_TABLE apTexts[CHART_LAYER_LIST_MAX];
  U32 au32Values[CHART_LAYER_LIST_MAX];
  U32 u32Count;
} CHART_LAYER_LIST;

// "Base Layer": every folder on the device with its row plus one, the two
// satellite views after the first entry when the satellite folder is there.
void vBuildBaseLayerList(U32 u32Mask, U32 u32Device, CHART_LAYER_LIST *pList);
// "Overlay": "Off" 0, then every folder but "Default" with its row.
void vBuildOverlayLayerList(U32 u32Mask, U32 u32Device, CHART_LAYER_LIST *pList);
// The lists last registered for a device (0 or 1).
const CHART_LAYER_LIST *pBaseLayerList(U32 u32Device);
const CHART_LAYER_LIST *pOverlayLayerList(U32 u32Device);

}  // namespace navtask
