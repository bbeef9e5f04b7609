// Line layers: the line styles of each feature, from the layer's row of the
// line table or, for some object classes, from the feature's attributes
// (depth contours against the contour limit, recommended tracks, rivers,
// roads), and the drawing of its vectors with them.
#include <cmath>

#include "pl_private.h"

using namespace pl;

namespace {

// Line layers drawn in white at night.
constexpr UCHAR kNightWhiteLayers[] = {37, 61, 85, 93, 97, 101, 137, 157, 161};

bool bNight(const PL_LINE_REQUEST *request) { return request->DispMode == PL_DISPMODE_NIGHT; }

void vOne(LINE_LAYER_DATA *out, WL_COLOR colour, U8 type, U8 width = 1) {
  out->NumOfLines = 1;
  out->LineData[0] = {colour, type, width, GR_MODE_COPY};
}

// Appends at the current count, so NumOfLines must already be set; the road code clears it to 0
// first. Styles are stroked in the order they are added, a later one lying on top.
void vAdd(LINE_LAYER_DATA *out, WL_COLOR colour, U8 width) {
  out->LineData[out->NumOfLines++] = {colour, kSolidLine, width, GR_MODE_COPY};
}

// The styles of the layer's row of the line table.
void vLayerRow(const PL_LINE_REQUEST *request, LINE_LAYER_DATA *out) {
  // Four neighbouring layer codes share a row, but the night test below compares the full code: 37
  // turns white, while 38 uses the same row 9 and keeps its table colour.
  const LINE_DRAW_ROW &row = LineDrawData[plu_GetIndex(request->ucLayerCode)];
  if (row.ucLineType == PL_LINE_NOT_DRAWN) return;
  WL_COLOR colour = row.colour;
  if (bNight(request)) {
    for (UCHAR code : kNightWhiteLayers) {
      if (code == request->ucLayerCode) colour = kWhite;
    }
  }
  vOne(out, colour, row.ucLineType, static_cast<U8>(row.s32Width));
}

}  // namespace

// The line type goes in as the pattern index with pattern type 0, so a type of 0 or PL_SOLID gives
// an unpatterned line.
ERRORCODE plr_PrepareWLForDrawingLines(const LINE_DATA *style, GR_CONTEXT *gc) {
  return plu_PrepareWLForDrawing(gc, style->Mode, style->PixelSize, style->LineColor, 0, style->LineType);
}

ERRORCODE pl_ProcessDepthData(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, const PL_LINE_REQUEST *request,
                              LINE_LAYER_DATA *out) {
  out->NumOfLines = 0;
  ATTRIBUTEINFO2 value{};
  const ERRORCODE status = eAttribute(map, feature, kVALDCO, &value);
  if (CH2_CLASS(status) == 0) return status;
  // A contour without a readable value is not drawn.
  if (status != CH2_OK || value.ucAttributeType != CH2_ATTR_REAL) return CH2_OK;
  if (request->ucDepthContour != 255) {
    S32 limit = request->ucDepthContour;
    // The limit is brought into the contour's own unit, not the other way round. With 30 feet on a
    // chart in metres it becomes 30 * 312 / 1024 = 9; a contour of 9.4 rounds to 9 and is drawn,
    // one of 9.6 rounds to 10 and is left out.
    const ERRORCODE converted = pl_ConvertDepthValue(&limit, value.ucUnitOfMeasure, request->DepthUnit);
    if (CH2_CLASS(converted) == 0) return converted;
    if (std::llround(value.uAttributeValue.fFloat) > limit) return CH2_OK;
  }
  vOne(out, bNight(request) ? kWhite : kDarkGrey, kSolidLine);
  return CH2_OK;
}

ERRORCODE pl_ProcessRecTracks(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, const PL_LINE_REQUEST *request,
                              LINE_LAYER_DATA *out) {
  ATTRIBUTEINFO2 value{};
  const ERRORCODE status = eAttribute(map, feature, kCATTRK, &value);
  if (CH2_CLASS(status) == 0) return status;
  // Based on a system of fixed marks: solid; a track without the category counts as not.
  const bool bFixedMarks = status == CH2_OK && s32FirstValue(value) == 1;
  vOne(out, bNight(request) ? kWhite : kBlack, bFixedMarks ? kSolidLine : 1);
  return CH2_OK;
}

ERRORCODE pl_ProcessRoadgData(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, LINE_LAYER_DATA *out) {
  ATTRIBUTEINFO2 value{};
  const ERRORCODE status = eAttribute(map, feature, kcatroa, &value);
  if (CH2_CLASS(status) == 0) return status;
  // -1 matches no category below, so a road without a readable category keeps the plain black
  // line, one pixel wide.
  const S32 r = status == CH2_OK ? s32FirstValue(value) : -1;
  // A wide casing and a narrower centre line.
  struct ROAD {
    WL_COLOR casing;
    U8 casingWidth;
    WL_COLOR centre;
    U8 centreWidth;  // 0: none
  };
  ROAD road = {kBlack, 1, kBlack, 0};
  if (r == 1) road = {kNavy, 4, kWhite, 2};
  if (r == 2) road = {kRed, 3, kYellow, 2};
  if (r == 3 || r == 4) road = {kBlack, 2, kRed, 1};
  if (r == 5 || r == 6) road = {kBlack, 2, kWhite, 1};
  out->NumOfLines = 0;
  // Zoomed out, the casing alone, two pixels wide.
  if (map->sChartView.iZoomLevel > 9) {
    vAdd(out, road.casing, 2);
    return CH2_OK;
  }
  // The casing must come before the centre, which covers its middle. Category 1 gives navy 4 wide
  // with white 2 wide on top, leaving about a pixel of navy on either side.
  vAdd(out, road.casing, road.casingWidth);
  if (road.centreWidth != 0) vAdd(out, road.centre, road.centreWidth);
  return CH2_OK;
}

// The count is cleared before the read because a river with any other status returns CH2_OK with
// no style, which means undrawn, not failed.
ERRORCODE pl_ProcessRiversData(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, LINE_LAYER_DATA *out) {
  out->NumOfLines = 0;
  ATTRIBUTEINFO2 value{};
  const ERRORCODE status = eAttribute(map, feature, kSTATUS, &value);
  if (CH2_CLASS(status) == 0) return status;
  // Only an intermittent river is drawn as a line.
  if (status == CH2_OK && s32FirstValue(value) == 5) vOne(out, kBlue, kLongDashes);
  return CH2_OK;
}

// The object class decides first; the layer's table row serves only classes without a case here.
// When the returned status is a failure, the styles must not be used.
ERRORCODE pl_ProcessLineData(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, const PL_LINE_REQUEST *request,
                             LINE_LAYER_DATA *out) {
  out->NumOfLines = 0;
  switch (feature->sFeatureRecordInfo.ucS57Type) {
    case kCBLOHD:
    case kCONVYR:
      vOne(out, kRed, kSolidLine);
      return CH2_OK;
    case kCBLSUB:
      vOne(out, kRed, kWavyLine);
      return CH2_OK;
    case kDEPARE:
    case kDEPCNT:
      return pl_ProcessDepthData(map, feature, request, out);
    case kNAVLNE:
      vOne(out, kBlack, kShortDashes);
      return CH2_OK;
    case kPIPOHD:
      vOne(out, bNight(request) ? kWhite : kBlack, kSolidLine);
      return CH2_OK;
    case kPONTON:
    case kSLCONS:
      vOne(out, LandColour(), kSolidLine);
      return CH2_OK;
    case kRECTRC:
      return pl_ProcessRecTracks(map, feature, request, out);
    case kRIVERS:
      return pl_ProcessRiversData(map, feature, out);
    case kroaedg:
      return pl_ProcessRoadgData(map, feature, out);
    default:
      vLayerRow(request, out);
      return CH2_OK;
  }
}

// Takes features one by one: picks the styles, applies the detail filter, strokes the vectors. A
// failure within a feature skips just that feature, while a failing fetch or a request to abandon
// ends the layer.
ERRORCODE pltr_DrawLineLayer(PLTK_WINDOWINFO *wl, PLT_CONSTDBASE *settings, MAPCONTEXT2 *map, LAYERCONTEXT2 *layer) {
  const UCHAR code = layer->sLayerInformation.ucLayerCode;
  const PL_LINE_REQUEST request = {code, settings->ucDepthContour, settings->DepthUnit, settings->DispMode};
  const SINT flags = sFeatureFlags(map);
  FEATURECONTEXT2 feature{};
  for (;;) {
    const ERRORCODE fetched = ch2_GetFeature(map, layer, &feature, flags);
    if (CH2_CLASS(fetched) == 0) return fetched;
    if (fetched != CH2_OK) return CH2_OK;
    LINE_LAYER_DATA styles{};
    ERRORCODE status = pl_ProcessLineData(map, &feature, &request, &styles);
    BOOL draw = TRUE;
    // The filter runs only after the styles were found, so that its status cannot overwrite an
    // earlier failure, which must still reach the skip below.
    if (CH2_CLASS(status) != 0 && settings->ChartDetail != PL_DETAILED) {
      status = pl_ProcessUserChartDetail(map, &feature, code, settings->ChartDetail, wl, &draw);
    }
    if (CH2_CLASS(status) == 0) {
      vSkipFeature(wl, map, code, &feature, status);
      continue;
    }
    if (!draw || styles.NumOfLines == 0) continue;
    status = eEachBuffer(wl, map, layer, &feature, true, [&](MAPDATA2 &buffer, bool) {
      return eStrokeBuffer(wl->ptrGC, styles.LineData, styles.NumOfLines, &buffer);
    });
    // Tested before the failure class so that an abandoned drawing goes back to the caller and is
    // not logged as a feature that cannot be drawn.
    if (status == PL_ABANDONED) return status;
    if (CH2_CLASS(status) == 0) vSkipFeature(wl, map, code, &feature, status);
    if (bAbandon(wl)) return PL_ABANDONED;
  }
}
