// The presentation layer's driver: the drawing context of a rendering, the
// choice of the drawn layers and detail groups, and the layer loop that hands
// each drawn layer to the point, line or area drawer.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "pl_private.h"
#include "LSVC/l_utils.h"

using namespace pl;

namespace {

// The chart-layer settings' options; set from the chart task only.
BOOL s_bcreekBedsOn = TRUE;
BOOL s_bnatureOfSeaBedOn = FALSE;

// These are layer IDs, compared with the result of ch2_GetLayerIDFromLayerCode, and not the layer
// codes that the layer lists hold. pltr_DrawLayer passes over both layers even when they are
// switched on.
constexpr UCHAR kGroupLayers = 52;
constexpr UCHAR kMetadataLayers = 76;
// The two kinds of list end differently: 0 is a usable group number, so a group list ends with
// 0xFF, while a layer list ends with 0 and so can't name layer code 0.
constexpr U8 kEndOfGroupList = 0xFF;
constexpr U8 kEndOfLayerList = 0;

enum : UCHAR { kPointLayer = 0, kLineLayer = 1, kAreaLayer = 2 };

}  // namespace

BOOL pl::bNatureOfSeabedOn() { return s_bnatureOfSeaBedOn; }

void pl_CreekBedsOn(BOOL on) { s_bcreekBedsOn = on; }
void pl_NatureOfSeabedOn(BOOL on) { s_bnatureOfSeaBedOn = on; }
BOOL pl_AreCreekBedsOn(void) { return s_bcreekBedsOn; }

WL_COLOR plt_GetAreaLayerColor(U8 code) {
  // A negative fill row marks a layer without an area colour. It must not reach AreaData as an
  // index, so white is returned instead.
  const S32 row = AreaDrawData[plu_GetIndex(code)].s32FillRow;
  return row >= 0 ? AreaData[row].AreaColor : kWhite;
}

ERRORCODE pltr_InitWL(PLTK_WINDOWINFO *wl, GR_CONTEXT *gc, GP_ROTCONTEXT *rot, POINT *centerRel, POINT *centerPixel) {
  // Clearing comes first, since it would wipe the fields set below. It also leaves the groups in
  // pltGroupOn off until plt_SetLayerOnOff fills them. The four pointers are kept as given, so
  // what they point at must stay alive while the context is used.
  std::memset(wl, 0, sizeof *wl);
  wl->ptrGC = gc;
  wl->ptrRotContext = rot;
  wl->ptrCenterRel = centerRel;
  wl->ptrCenterPixel = centerPixel;
  wl->iSkipLoggedChartId = -1;
  wl->iSkipLoggedMapId = -1;
  return CH2_OK;
}

void plt_SetLayerOnOff(PLTK_WINDOWINFO *wl, MAPCONTEXT2 *map, PL_CHARTDETAIL detail, U8 **groupLists, U8 **layerLists) {
  // One missing list is enough to fall back to the full chart. This path also resets the creek-bed
  // and seabed options, which are shared by all contexts; the path with lists leaves them alone.
  if (groupLists == nullptr || detail == PL_DETAILED || layerLists == nullptr) {
    pl_CreekBedsOn(TRUE);
    pl_NatureOfSeabedOn(FALSE);
    std::fill(std::begin(wl->pltGroupOn), std::end(wl->pltGroupOn), TRUE);
    ch2_SetAllLayersOn(map);
    return;
  }
  std::fill(std::begin(wl->pltGroupOn), std::end(wl->pltGroupOn), FALSE);
  SINT ignored = 0;
  U8 firstIgnored = 0;
  for (U8 **list = groupLists; *list != nullptr; ++list) {
    for (const U8 *v = *list; *v != kEndOfGroupList; ++v) {
      // A group the context has no room for is no group.
      if (*v >= PL_GROUPS) {
        if (ignored++ == 0) firstIgnored = *v;
        continue;
      }
      wl->pltGroupOn[*v] = TRUE;
    }
  }
  if (ignored > 0) {
    log_me("chart layers: %d chart-detail group number(s) above %d ignored, the first %u", static_cast<int>(ignored),
           static_cast<int>(PL_GROUPS - 1), static_cast<unsigned>(firstIgnored));
  }
  // Layers start from all off, so that just those named in the lists end up on. A failure here or
  // below ends the call without a status, with the groups already set.
  if (CH2_CLASS(ch2_SetAllLayersOff(map)) == 0) return;
  for (U8 **list = layerLists; *list != nullptr; ++list) {
    for (const U8 *code = *list; *code != kEndOfLayerList; ++code) {
      if (CH2_CLASS(ch2_SetLayerOn(map, *code)) == 0) return;
    }
  }
}

ERRORCODE pltr_DrawLayer(PLTK_WINDOWINFO *wl, MAPCONTEXT2 *map, RESOURCECONTEXT2 *resources, PLT_CONSTDBASE *settings,
                         BOOL first, PL_DRAW_FLAGS *flags) {
  flags->bRequiredRedraw = FALSE;
  LAYERCONTEXT2 layer{};
  const ERRORCODE fetched = ch2_GetLayer(map, &layer, first ? 1 : 0);
  if (CH2_CLASS(fetched) == 0) return fetched;
  // Not an error, yet not CH2_OK: the layers have run out. The redraw flag is raised here as well,
  // so the last run of layers of one type is flagged like the earlier ones.
  if (fetched != CH2_OK) {
    flags->bRequiredRedraw = TRUE;
    return PL_REM_NO_MORE_LAYERS;
  }
  const UCHAR code = layer.sLayerInformation.ucLayerCode;
  const UCHAR id = ch2_GetLayerIDFromLayerCode(code);
  const UCHAR type = ch2_GetLayerTypeFromLayerCode(code);
  if (id == kGroupLayers || id == kMetadataLayers || !ch2_IsLayerOn(map, code)) {
    flags->ucLayerType = type;
    return CH2_OK;
  }
  if (wl->LayerCodeCallback != nullptr) wl->LayerCodeCallback(wl, code);
  if (type != flags->ucLayerType) {
    flags->ucLayerType = type;
    flags->bRequiredRedraw = TRUE;
  }
  switch (type) {
    case kPointLayer:
      return pltr_DrawPointLayer(wl, settings, map, resources, &layer);
    case kLineLayer:
      return pltr_DrawLineLayer(wl, settings, map, &layer);
    case kAreaLayer:
      return pltr_DrawAreaLayer(wl, settings, map, &layer, &flags->bDrgAreaFound, resources);
    default:
      return CH2_OK;
  }
}
