// Helpers the drawers share: the symbology index of a layer code, preparing
// and resetting the graphics context, polylines of vector buffers, depth-unit
// conversion, the user chart-detail filter, attribute reads and the skipping
// of features that cannot be drawn.
#include <algorithm>
#include <array>

#include "pl_private.h"
#include "LSVC/l_utils.h"

using namespace pl;

namespace {

// Depth conversion factors over 1024, by the unit given (rows) and the chart
// unit (columns: metres, feet, fathoms).
constexpr S64 kDepthFactor[3][3] = {
    {1024, 3359, 560},
    {312, 1024, 170},
    {1871, 6141, 1024},
};

// A chart-detail group, or "always" and "never".
constexpr SINT kAlways = -1;
// Being negative, the markers cannot be mistaken for a group, and they must be dealt with before
// the value is used as an index into pltGroupOn.
constexpr SINT kNever = -2;

bool bIn(U8 code, U8 first, U8 last) { return code >= first && code <= last; }

bool bDanger(UCHAR objectClass) {
  return objectClass == kOBSTRN || objectClass == kMARCUL || objectClass == kUWTROC || objectClass == kWRECKS;
}

// The group that decides a feature of a layer code and class, or
// kNeedsAttribute when an attribute of the feature decides.
constexpr SINT kNeedsAttribute = -3;
// The tests run top down and the layer code wins over the class: a wreck in layer 140 gets group
// 0, and its depth matters only when no code rule above the danger test matches. A new rule has to
// be placed with that order in mind.
SINT sGroupWithoutAttributes(U8 code, UCHAR c) {
  if (code == 9 || code == 10) return c == kADMARE ? 18 : 20;
  if (bIn(code, 12, 14)) return c == kACHARE ? kNeedsAttribute : 13;
  if (code == 16 || bIn(code, 136, 138)) return kAlways;
  if (code == 20 || code == 22) return 11;
  if (code == 25 || code == 26) return c == kCBLSUB ? 20 : 6;
  if (bIn(code, 32, 34)) return c == kPYLONS || c == kBRIDGE ? 6 : 20;
  if (code == 37 || code == 38) return c == kDEPCNT ? kNeedsAttribute : kAlways;
  if (bIn(code, 60, 62)) return c == kCOALNE ? 5 : kAlways;
  if (code == 80 || code == 82) return 17;
  if (bIn(code, 84, 86)) return 19;
  if (bIn(code, 88, 90)) return 7;
  if (bIn(code, 96, 98) || bIn(code, 144, 146)) return 1;
  if (bIn(code, 100, 102)) return 6;
  if (code == 113) return kNever;
  if (code == 117 || code == 118 || code == 157 || code == 158 || code == 168 || code == 170) return 15;
  if (code == 140) return 0;
  if (bIn(code, 148, 150)) {
    if (c == kFAIRWY) return 3;
    if (c == kNAVLNE) return 20;
    if (c == kRCRTCL) return 10;
    return 9;
  }
  if (code == 181 || code == 182) return 3;
  if (code == 173 || code == 174) return c == kRIVERS || c == kCANALS ? 2 : 20;
  if (c == kFLODOC || c == kHULKES || c == kPONTON) return kAlways;
  if (bDanger(c)) return kNeedsAttribute;
  return 20;
}

}  // namespace

namespace pl {

bool bAbandon(PLTK_WINDOWINFO *wl) { return wl->pCheckpointFunction != nullptr && wl->pCheckpointFunction() != 0; }

// Only the last chart and map logged are remembered, in the window info, so repeated failures on
// one map give one message; failures on maps A, A, B, A give three.
void vSkipFeature(PLTK_WINDOWINFO *wl, const MAPCONTEXT2 *map, UCHAR code, const FEATURECONTEXT2 *feature,
                  ERRORCODE status) {
  const SINT chartId = map->sMapHeader.iChartDeviceId;
  const SINT mapId = map->sMapHeader.iMapId;
  if (wl->iSkipLoggedChartId == chartId && wl->iSkipLoggedMapId == mapId) return;
  wl->iSkipLoggedChartId = chartId;
  wl->iSkipLoggedMapId = mapId;
  log_me(
      "chart id %d map %d: a feature of class %u in layer %u cannot be drawn (status 0x%X); it and any "
      "further such feature of the map are left out",
      static_cast<int>(chartId), static_cast<int>(mapId), static_cast<unsigned>(feature->sFeatureRecordInfo.ucS57Type),
      static_cast<unsigned>(code), static_cast<unsigned>(status));
}

// The zoom filter joins in once the scaling reaches the map's iMaxOvz: with a limit of 4, scaling
// 3 filters by view only, scaling 4 by view and zoom.
SINT sFeatureFlags(const MAPCONTEXT2 *map) {
  return map->sMapZoom.iScaling < map->sMapHeader.sEnvLim.iMaxOvz ? CH2_FILTER_VIEW : CH2_FILTER_VIEW | CH2_FILTER_ZOOM;
}

// Strokes the whole polyline once per style, so later styles cover earlier ones. The context is
// reset before the status is tested, so a failed stroke leaves no mode, width or pattern behind
// for the next drawer.
ERRORCODE eStrokeBuffer(GR_CONTEXT *gc, const LINE_DATA *styles, SINT count, const MAPDATA2 *buffer) {
  // The polyline as the line drawer takes it: the count, then the values.
  std::array<S32, CH2_MAPDATA_VALUES + 1> line;
  // The count is of coordinates, not points: three points make 6. The clamp keeps the copy within
  // the local array.
  line[0] = std::clamp(buffer->iCount, 0, CH2_MAPDATA_VALUES);
  std::copy_n(buffer->iBuf, line[0], line.begin() + 1);
  for (SINT i = 0; i < count; ++i) {
    plr_PrepareWLForDrawingLines(&styles[i], gc);
    const ERRORCODE status = plur_DrawLineBuffer(gc, line.data());
    plu_ResetWL(gc);
    if (CH2_CLASS(status) == 0) return status;
  }
  return CH2_OK;
}

ERRORCODE eAttribute(const MAPCONTEXT2 *map, const FEATURECONTEXT2 *feature, USHORT code, ATTRIBUTEINFO2 *out) {
  return ch2_GetSpecificAttribute(&map->sMapHeader.iChartDeviceId, feature, out, code);
}

// An empty list or another attribute type gives -1, which equals none of the category codes the
// callers compare with.
S32 s32FirstValue(const ATTRIBUTEINFO2 &value) {
  if (value.ucAttributeType == CH2_ATTR_ENUM) return value.uAttributeValue.ucEnum;
  if (value.ucAttributeType == CH2_ATTR_LIST && value.uAttributeValue.sList.iNoInList > 0) {
    return value.uAttributeValue.sList.ucAttributeListValue[0];
  }
  return -1;
}

// Returns how many entries of out were filled, at most 15. The rest are left untouched, so a
// caller must not read beyond that number.
SINT sListValues(const ATTRIBUTEINFO2 &value, U8 out[15]) {
  if (value.ucAttributeType == CH2_ATTR_ENUM) {
    out[0] = value.uAttributeValue.ucEnum;
    return 1;
  }
  if (value.ucAttributeType != CH2_ATTR_LIST) return 0;
  const SINT n = std::clamp(value.uAttributeValue.sList.iNoInList, 0, 15);
  std::copy_n(value.uAttributeValue.sList.ucAttributeListValue, n, out);
  return n;
}

}  // namespace pl

SINT plu_GetIndex(U8 code) { return code >> 2; }

GR_CONTEXT *plur_GetChartAreaGC(PLTK_WINDOWINFO *wl) { return wl->ptrGC; }

ERRORCODE plu_PrepareWLForDrawing(GR_CONTEXT *gc, U8 mode, U8 width, WL_COLOR colour, U8 patternType, U8 patternIndex) {
  gr_SetGMode(gc, mode);
  gr_SetDrawingTool(gc, width == 1 ? STD_PEN : BRUSH);
  gr_SetPixelSize(gc, width);
  gr_SetColor(gc, static_cast<S32>(colour));
  gr_SetPatternStatus(gc, patternIndex != PL_SOLID && !(patternType == 0 && patternIndex == 0));
  gr_SetPatternType(gc, patternType);
  gr_SetPatternIndex(gc, patternIndex);
  return CH2_OK;
}

// Restores mode, tool, width and pattern status only; colour, pattern type and pattern index stay
// as the last preparation set them.
ERRORCODE plu_ResetWL(GR_CONTEXT *gc) {
  gr_SetGMode(gc, GR_MODE_COPY);
  gr_SetDrawingTool(gc, STD_PEN);
  gr_SetPixelSize(gc, 1);
  gr_SetPatternStatus(gc, FALSE);
  return CH2_OK;
}

ERRORCODE plur_DrawLineBuffer(GR_CONTEXT *gc, S32 *buffer) {
  const S32 n = std::clamp(buffer[0], 0, CH2_MAPDATA_VALUES);
  const S32 *p = buffer + 1;
  // Six values make two segments (k = 0 and 2), fewer than four draw nothing, and an odd value at
  // the end is ignored.
  for (S32 k = 0; k + 3 < n; k += 2) {
    gr_SetAbsPenPos(gc, p[k], p[k + 1]);
    const ERRORCODE status = gr_DrawAbsLine(gc, p[k + 2], p[k + 3]);
    if (CH2_CLASS(status) == 0) return status;
  }
  gr_SetPatternStatus(gc, FALSE);
  return CH2_OK;
}

// Converts in place from unit to chartUnit. An unknown unit is refused before it can index the
// factor table, and the value is then left unchanged.
ERRORCODE pl_ConvertDepthValue(S32 *value, U8 chartUnit, PL_DEPTHUNIT unit) {
  if (chartUnit < CH2_UNIT_METRES || chartUnit > CH2_UNIT_FATHOMS || unit < PL_METERS || unit > PL_FATHOMS) {
    return PL_ERR_DEPTH_UNITS;
  }
  // The product is formed in 64 bits so that a large depth cannot overflow, and the division drops
  // the fraction: 10 fathoms on a chart in metres give 10 * 1871 / 1024 = 18.
  const S64 scaled = static_cast<S64>(*value) * kDepthFactor[unit - PL_METERS][chartUnit - CH2_UNIT_METRES] / 1024;
  *value = static_cast<S32>(std::clamp<S64>(scaled, INT32_MIN, INT32_MAX));
  return CH2_OK;
}

// The answer in draw counts only when the status is not a failure: it starts as TRUE and stays so
// when an attribute read fails.
ERRORCODE pl_ProcessUserChartDetail(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 code, PL_CHARTDETAIL detail,
                                    PLTK_WINDOWINFO *wl, BOOL *draw) {
  *draw = TRUE;
  if (detail == PL_DETAILED) return CH2_OK;
  const UCHAR c = feature->sFeatureRecordInfo.ucS57Type;
  SINT group = sGroupWithoutAttributes(code, c);
  // Only anchorages, contours and the danger classes get here. Another class given kNeedsAttribute
  // would fall into the last branch and be judged by kVALSOU.
  if (group == kNeedsAttribute) {
    ATTRIBUTEINFO2 value{};
    if (c == kACHARE) {
      // An anchorage where anchoring is prohibited has a group of its own.
      const ERRORCODE status = eAttribute(map, feature, kRESTRN, &value);
      if (CH2_CLASS(status) == 0) return status;
      U8 list[15];
      const SINT n = status == CH2_OK ? sListValues(value, list) : 0;
      // A 1 anywhere in the list is enough: 7 and 1 together give group 14, while an empty or
      // absent list gives 13.
      group = std::find(list, list + n, 1) != list + n ? 14 : 13;
    } else if (c == kDEPCNT) {
      // A contour whose value cannot be read is not drawn, whatever the reason.
      const ERRORCODE status = eAttribute(map, feature, kVALDCO, &value);
      if (status != CH2_OK || value.ucAttributeType != CH2_ATTR_REAL) {
        group = kNever;
      } else {
        group = value.uAttributeValue.fFloat == 0.0 ? 4 : kAlways;
      }
    } else {
      // A danger without a known depth counts as a shallow one.
      const ERRORCODE status = eAttribute(map, feature, kVALSOU, &value);
      if (CH2_CLASS(status) == 0) return status;
      // The comparison is strict: a depth of 50.0 still falls in group 1, 50.1 in group 20.
      const bool bDeep =
          status == CH2_OK && value.ucAttributeType == CH2_ATTR_REAL && value.uAttributeValue.fFloat > 50.0;
      group = bDeep ? 20 : 1;
    }
  }
  if (group == kAlways) {
    *draw = TRUE;
  } else if (group == kNever) {
    *draw = FALSE;
  } else {
    *draw = wl->pltGroupOn[group];
  }
  return CH2_OK;
}
