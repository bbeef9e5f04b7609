// The point drawer: for every point feature a symbol bitmap and its pivot,
// and often a short text, chosen from the layer, the object class, the
// feature's attributes, the presentation and the view range, then printed at
// the feature's place in the chart image. Spot soundings are printed as
// numbers (SpotSdg); lights, buoys, beacons and topmarks are chosen by groups
// (pl_nav).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "pl_point.h"
#include "LSVC/l_utils.h"

using namespace pl;

namespace {

// The default symbol of each layer number: an image of the point symbols, or
// none.
struct POINT_DRAW_ROW {
  // Zero means that ucImage is not read. The flag is needed because image 0 is a symbol of its
  // own, used by layers 3 and 23.
  S32 s32HasSymbol;
  U8 ucImage;
};

// The two ways to fill a table row: no default symbol, or the given image with the flag set.
constexpr POINT_DRAW_ROW kNo = {0, 0};
constexpr POINT_DRAW_ROW Sym(U8 image) { return {1, image}; }

// Layers 3 anchorage, 4 annotation, 5 buildings, 7 control point, 8 cultural
// feature, 12 fish area, 13 group, 15 land, 16 landmark, 17 magnetic
// anomalies, 18 manoeuvre, 20 military, 21 nature of seabed, 22 navaids, 23
// obstruction, 24 offshore structures, 26 port, 28 relief, 31 rocks, 32
// services, 33 settlement, 34 shore line constructions, 36 tides and
// currents, 37 track routes, 38 transportation, 40 various, 41 vegetation,
// 42 waste area, 43 water lines.
constexpr POINT_DRAW_ROW PointDrawData[kLayerRows] = {
    kNo,     kNo,    kNo,     Sym(0),  Sym(10), Sym(2),  kNo,     Sym(8),  Sym(9),  kNo,     kNo,     kNo,     Sym(16),
    Sym(10), kNo,    Sym(20), Sym(21), Sym(22), Sym(10), kNo,     Sym(18), Sym(37), Sym(17), Sym(0),  Sym(32), kNo,
    Sym(10), kNo,    Sym(10), kNo,     kNo,     Sym(1),  Sym(38), Sym(10), Sym(27), kNo,     Sym(49), Sym(25), Sym(10),
    kNo,     Sym(8), Sym(10), Sym(19), Sym(12), kNo,     kNo,     kNo,     kNo,     kNo,     kNo,     kNo,     kNo,
    kNo,     kNo,    kNo,     kNo,     kNo,     kNo,     kNo,     kNo,     kNo,     kNo,     kNo,     kNo,
};

// Layer codes with rules of their own.
enum : U8 {
  // Each code is four times its layer number, so annotation, layer 4, is 16 and wrecks, layer 44,
  // is 176. plu_GetIndex turns a code into the table row.
  kAnnotation = 16,
  kControlPoint = 28,
  kCulturalFeature = 32,
  kFishArea = 48,
  kLandmark = 64,
  kNatureOfSeabed = 84,
  kNavaids = 88,
  kObstruction = 92,
  kPort = 104,
  kRocks = 124,
  kServices = 128,
  kShoreline = 136,
  kSpotSounding = 140,
  kTrackRoutes = 148,
  kWrecks = 176,
  kPanoramicPhotos = 184,
  kPortServices = 188,
};

// The category of annotation whose own symbols are drawn.
constexpr U32 kSymbolAnnotations = 208;

bool bNight(const PLT_CONSTDBASE *settings) { return settings->DispMode == PL_DISPMODE_NIGHT; }
// Text has to stand out from the background: white at night, black in the other display modes.
WL_COLOR TextColour(const PLT_CONSTDBASE *settings) { return bNight(settings) ? kWhite : kBlack; }

// The sounding units of a layer's unit of measure and of the depth unit shown.
SINT sChartSoundingUnit(UCHAR unit) {
  // A unit that is neither feet nor fathoms counts as metres, here and in sShownSoundingUnit.
  if (unit == CH2_UNIT_FEET) return PL_SDG_FEET;
  if (unit == CH2_UNIT_FATHOMS) return PL_SDG_FATHOMS;
  return PL_SDG_METRES;
}
SINT sShownSoundingUnit(PL_DEPTHUNIT unit) {
  if (unit == PL_FEET) return PL_SDG_FEET;
  if (unit == PL_FATHOMS) return PL_SDG_FATHOMS;
  return PL_SDG_METRES;
}

// One spot sounding at its place, in the colour of the display mode.
void vSounding(PLTK_WINDOWINFO *wl, const PLT_CONSTDBASE *settings, const FEATURECONTEXT2 &feature,
               const LAYERCONTEXT2 *layer, const POINT &at) {
  GR_CONTEXT *gc = wl->ptrGC;
  gr_SetColor(gc, static_cast<S32>(TextColour(settings)));
  gr_SetGMode(gc, GR_MODE_COPY);
  U32 whole = 0, tenths = 0;
  U8 flags = 0;
  // The stored value is in the layer's unit and is converted to the one the user has chosen. The
  // result comes back as whole units, tenths and flags.
  ConvertSpotSoundings(feature.sFeatureRecordInfo.fValue, sChartSoundingUnit(layer->ucUnitOfMeasure),
                       sShownSoundingUnit(settings->DepthUnit), &whole, &tenths, &flags);
  // When the flags say that no tenths are shown, -1 is passed instead of a digit, because 0 is
  // itself a digit.
  PrintSpotSoundings(wl, at.x, at.y, (flags & PL_SDG_DRYING) != 0 ? TRUE : FALSE, whole,
                     (flags & PL_SDG_NO_TENTHS) != 0 ? -1 : static_cast<S32>(tenths));
  // Back to black, so that the white of a night sounding is not left on the context for what is
  // drawn next.
  gr_SetColor(gc, static_cast<S32>(kBlack));
  gr_SetGMode(gc, GR_MODE_COPY);
}

// The display control of an annotation for the chart view's zoom: whether an
// entry was decoded, with its placement code, size code, hide flag and offsets.
struct DISPLAY_CONTROL {
  // Tells real zeros from defaults. While it is false eDrawAnnotation prints no text, and the zero
  // offsets leave the symbol at its anchor.
  bool bDecoded = false;
  SINT iPlacement = 0, iSize = 0, iHide = 0, iDx = 0, iDy = 0;
};

ERRORCODE eDisplayControl(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, DISPLAY_CONTROL *out) {
  ATTRIBUTEINFO2 value{};
  const ERRORCODE status = eAttribute(map, feature, kdspcnt, &value);
  // A status of class 0 is an error and goes up to the caller, as throughout the point rules. A
  // missing attribute or one of another type is no error: out keeps its defaults.
  if (CH2_CLASS(status) == 0) return status;
  if (status != CH2_OK || value.ucAttributeType != CH2_ATTR_DISPLAY_CONTROL) return CH2_OK;
  const CHARTVIEW2 &view = map->sChartView;
  // Entry 0 belongs to the feature's largest zoom level and each level below it moves one entry
  // on: a maximum of 10 at zoom 8 gives entry 2. A negative scaling counts as that many levels
  // back, so -1 gives entry 1; a positive one is ignored. The sum is made in 64 bits so it cannot
  // overflow.
  const S64 entry = S64{feature->sFeatureRecordInfo.cMaxZoomLevel} + std::min<S64>(view.iScaling, 0) - view.iZoomLevel;
  // The count comes from the chart data and is held to 16, so the entry decoded below is from 0 to
  // 15.
  const SINT count = std::clamp(value.uAttributeValue.sDisplayControl.iNoInDisplayControl, 0, 16);
  if (entry < 0 || entry >= count) return CH2_OK;
  // The placement is the four-bit field of the entry's first byte; bit 7
  // hides the text.
  SINT alignment = 0, bit4 = 0, rotation = 0;
  ch2_DecodeAttributeDisplayControl(&value.uAttributeValue.sDisplayControl.sForZoomLevel[entry], &alignment,
                                    &out->iPlacement, &bit4, &out->iHide, &out->iSize, &rotation, &out->iDx, &out->iDy);
  out->bDecoded = true;
  return CH2_OK;
}

// Where the text's baseline starts for a placement code round the anchor.
PIXELPOS TextStart(SINT placement, S32 x, S32 y, S32 w, S32 h, S32 d) {
  // The codes run in threes. Within each three the text starts at x, is centred on x or ends at x.
  // The threes differ in height: 0 to 2 lower the baseline by the font height, 3 to 5 use this
  // middle, 6 to 8 keep y, and 9 to 11 move it by the descender. With height 12, descender 2 and y
  // 100, the middle is 93.
  const S32 middle = y - d - (h - d) / 2;
  switch (placement) {
    case 0:
      return {x, y - h};
    case 1:
      return {x - w / 2, y - h};
    case 2:
      return {x - w, y - h};
    case 3:
      return {x, middle};
    case 4:
      return {x - w / 2, middle};
    case 5:
      return {x - w, middle};
    case 7:
      return {x - w / 2, y};
    case 8:
      return {x - w, y};
    case 9:
      return {x, y - d};
    case 10:
      return {x - w / 2, y - d};
    case 11:
      return {x - w, y - d};
    // Code 6 belongs here, and so does any unknown code: the text starts at the anchor itself.
    default:
      return {x, y};
  }
}

// A symbol bitmap in its zoom with its lower-left corner at (x, y).
ERRORCODE ePrintSymbol(GR_CONTEXT *gc, const GBITMAPID &symbol, S32 x, S32 y) {
  // Zoom and pen position are settings of the context that the print call works from, so both must
  // be set before it.
  gr_SetBitmapZoom(gc, symbol.zx, symbol.zy);
  gr_SetAbsPenPos(gc, x, y);
  return gr_PrintBitmapWithType(gc, symbol.type, symbol.ndx);
}

// An annotation: its symbol beside the name, the name placed by the display
// control of the zoom.
ERRORCODE eDrawAnnotation(PLTK_WINDOWINFO *wl, const PLT_CONSTDBASE *settings, MAPCONTEXT2 *map,
                          FEATURECONTEXT2 *feature, const PL_POINTSYMBOL &symbol, const POINT &at) {
  GR_CONTEXT *gc = wl->ptrGC;
  DISPLAY_CONTROL control;
  ERRORCODE status = eDisplayControl(map, feature, &control);
  if (CH2_CLASS(status) == 0) return status;
  const S32 length = ut_strlen(symbol.acText);
  // The offsets of the display control move the symbol and the name together.
  const S32 x = at.x + control.iDx, y = at.y + control.iDy;
  const U8 image = symbol.sBitmap.ndx;
  if (image != PL_NO_SYMBOL) {
    // The symbol shifts right by 3 pixels for each character of the name. With a pivot of 8 and no
    // text it starts 17 pixels left of x, with four characters only 5.
    status = ePrintSymbol(gc, symbol.sBitmap, x - (symbol.sPivot.px + 9 - 3 * length), y - symbol.sPivot.py);
    if (CH2_CLASS(status) == 0) return status;
  }
  WL_COLOR colour = kBlack;
  // Image 10 and a bare name take the colour of text. Image 40 takes the reverse, white by day and
  // black at night, and the other images leave the name black.
  if (image == PL_NO_SYMBOL || image == 10) colour = TextColour(settings);
  if (image == 40) colour = bNight(settings) ? kBlack : kWhite;
  gr_SetColor(gc, static_cast<S32>(colour));
  // No entry for this zoom means no name, even though the symbol above has been printed. The
  // status then remains that of the symbol.
  if (control.bDecoded && control.iHide == 0 && length > 0) {
    // Size code 1 selects font 2 and every other code font 1. The width is the length times one
    // character width, which holds for a font with equal widths.
    const SINT font = control.iSize == 1 ? 2 : 1;
    PIXELPOS start = TextStart(control.iPlacement, x, y, length * gr_GetFontWidth(font), gr_GetFontHeight(font),
                               gr_GetFontDescender(font));
    status = plr_PrintText(wl, symbol.acText, font, &start);
  }
  // Reached also when the text failed, so the colour is put back before the error is returned.
  gr_SetColor(gc, static_cast<S32>(kBlack));
  return CH2_CLASS(status) == 0 ? status : CH2_OK;
}

// Any other point symbol, and its text at the place.
ERRORCODE eDrawSymbol(PLTK_WINDOWINFO *wl, const PL_POINTSYMBOL &symbol, const POINT &at) {
  GR_CONTEXT *gc = wl->ptrGC;
  if (symbol.sBitmap.ndx != PL_NO_SYMBOL) {
    // Taking the pivot off the place puts the pivot pixel of the bitmap exactly on the feature.
    const ERRORCODE status = ePrintSymbol(gc, symbol.sBitmap, at.x - symbol.sPivot.px, at.y - symbol.sPivot.py);
    if (CH2_CLASS(status) == 0) return status;
  }
  if (symbol.acText[0] != '\0') {
    // The text starts at the place itself, without the pivot, so it is in the same spot whether or
    // not there is a symbol.
    PIXELPOS start{at.x, at.y};
    return plr_PrintText(wl, symbol.acText, 1, &start);
  }
  return CH2_OK;
}

// The choice shared by the chart and the object information.
ERRORCODE eChoose(GR_CONTEXT *gc, DOUBLE rotation, PLT_CONSTDBASE *settings, MAPCONTEXT2 *map,
                  RESOURCECONTEXT2 *resources, FEATURECONTEXT2 *feature, U8 code, BOOL objectInfo, const POINT &at,
                  PL_POINTSYMBOL *out, NAVAID_GROUPDATA *navaids, LIGHT_GROUPDATA *lights, U32 annotationCategory) {
  // The result is first set to no text and no symbol. The rules below rely on this: one that finds
  // nothing to show just returns CH2_OK, and nothing is drawn.
  out->acText[0] = '\0';
  out->sBitmap = {PL_BITMAP_POINT, PL_NO_SYMBOL, 1, 1};
  out->sPivot = {0, 0};
  const POINT_DRAW_ROW &row = PointDrawData[plu_GetIndex(code)];
  // From here on PL_NO_SYMBOL stands for a row without a default, so the rules need not know the
  // table.
  const U8 image = row.s32HasSymbol != 0 ? row.ucImage : PL_NO_SYMBOL;
  const PL_PRESENTATION presentation = settings->PresentationType;
  const UCHAR c = feature->sFeatureRecordInfo.ucS57Type;
  GBITMAPID *symbol = &out->sBitmap;
  PIXELPOS *pivot = &out->sPivot;
  switch (code) {
    case kAnnotation:
      return pl_DrawAnnotation(map, feature, image, symbol, pivot, out->acText, resources, annotationCategory,
                               objectInfo);
    case kControlPoint:
      return pl_DrawControlPoint(map, feature, image, symbol, pivot, presentation, objectInfo);
    case kCulturalFeature:
      // A presentation that is neither of the two leaves the feature without a symbol. The same
      // holds for fish areas and services.
      if (presentation == PL_TOGGLE_US) {
        vPointSymbol(symbol, pivot, 9, objectInfo);
      } else if (presentation == PL_TOGGLE_INT) {
        vPointSymbol(symbol, pivot, c == kPYLONS ? 17 : 9, objectInfo);
      }
      return CH2_OK;
    case kFishArea:
      if (presentation == PL_TOGGLE_US) {
        vPointSymbol(symbol, pivot, 16, objectInfo);
      } else if (presentation == PL_TOGGLE_INT) {
        vPointSymbol(symbol, pivot, c == kMARCUL ? 23 : 16, objectInfo);
      }
      return CH2_OK;
    case kLandmark:
      return pl_DrawLandmark(map, feature, image, symbol, pivot, presentation, objectInfo);
    case kNatureOfSeabed:
      return pl_DrawNatureofSeabed(map, feature, image, symbol, pivot, out->acText, objectInfo);
    case kNavaids:
      return pl_DrawNavaids(map, feature, gc, symbol, pivot, at.x, at.y, rotation, out->acText,
                            settings->LightSectorsOn, presentation, navaids, lights, objectInfo);
    case kObstruction: {
      bool bNear = false;
      // If the view range cannot be read, the obstruction is left without a symbol but is not
      // reported as an error.
      if (!bNearRange(map, objectInfo, &bNear)) return CH2_OK;
      const bool bDark = bNight(settings);
      // The large and the small set number their images separately, so the night image is 9 in one
      // and 8 in the other.
      if (bNear) {
        vSetSymbol(symbol, pivot, PL_BITMAP_WRO, bDark ? 9 : 0);
      } else {
        vSetSymbol(symbol, pivot, PL_BITMAP_SMALL_WRO, bDark ? 8 : 0);
      }
      return CH2_OK;
    }
    case kPort:
      return pl_DrawPorts(map, feature, image, symbol, pivot, presentation, objectInfo);
    case kRocks:
      return pl_DrawRocks(map, feature, image, symbol, pivot, settings->DispMode);
    case kServices: {
      U8 services = PL_NO_SYMBOL;
      if (presentation == PL_TOGGLE_INT) {
        // Image 17 stands for the classes not named below; a feature has one class, so at most one
        // of these tests replaces it.
        services = 17;
        if (c == kCGUSTA) services = 3;
        if (c == kPILBOP) services = 33;
        if (c == kRSCSTA) services = 36;
        if (c == kSISTAT || c == kSISTAW) services = 38;
      } else if (presentation == PL_TOGGLE_US) {
        // The US presentation tells only one class apart and gives image 38 to the rest.
        services = c == kPILBOP ? 33 : 38;
      }
      if (services != PL_NO_SYMBOL) vPointSymbol(symbol, pivot, services, objectInfo);
      return CH2_OK;
    }
    case kShoreline:
      return pl_DrawShoreline(map, feature, image, symbol, pivot, objectInfo);
    case kTrackRoutes:
      return plr_DrawTrackRoute(gc, map, feature, resources, image, symbol, pivot, out->acText);
    case kWrecks:
      return pl_DrawWrecks(map, feature, image, symbol, pivot, settings->DispMode);
    case kPanoramicPhotos:
      return pl_DrawPP(map, feature, image, symbol, pivot, rotation);
    case kPortServices:
      return pl_DrawPortServices(map, feature, image, symbol, pivot);
    default:
      // A layer without a rule of its own shows its table symbol, or nothing if the row has none.
      if (image != PL_NO_SYMBOL) vPointSymbol(symbol, pivot, image, objectInfo);
      return CH2_OK;
  }
}

DOUBLE ChartRotation(const PLTK_WINDOWINFO *wl) {
  // Without a rotation context the chart counts as unturned.
  return wl->ptrRotContext != nullptr ? wl->ptrRotContext->AngleRad : 0.0;
}

// The feature's place in the image.
ERRORCODE ePlace(PLTK_WINDOWINFO *wl, const FEATURECONTEXT2 *feature, POINT *at) {
  // The coordinates are those of the unturned view; the call turns them with the chart into image
  // coordinates.
  POINT view{feature->sFeatureRecordInfo.lxViewCoordinates, feature->sFeatureRecordInfo.lyViewCoordinates};
  return plr_RotatePointOnChartArea(wl, &view, TRUE, at);
}

// One feature of the layer at its place: CH2_OK or an error that leaves it out.
ERRORCODE eDrawFeature(PLTK_WINDOWINFO *wl, PLT_CONSTDBASE *settings, MAPCONTEXT2 *map, RESOURCECONTEXT2 *resources,
                       LAYERCONTEXT2 *layer, FEATURECONTEXT2 *feature, POINT_GROUPS *groups) {
  const U8 code = layer->sLayerInformation.ucLayerCode;
  POINT at{};
  ERRORCODE status = ePlace(wl, feature, &at);
  if (CH2_CLASS(status) == 0) return status;
  // Soundings are numbers and go straight to the printer, as eChoose has no case for them.
  if (code == kSpotSounding) {
    vSounding(wl, settings, *feature, layer, at);
    return CH2_OK;
  }
  // One symbol buffer serves the whole layer. eChoose resets it for each feature, so nothing
  // carries over from the one before.
  PL_POINTSYMBOL &symbol = groups->symbol;
  status = eChoose(wl->ptrGC, ChartRotation(wl), settings, map, resources, feature, code, FALSE, at, &symbol,
                   &groups->navaids, &groups->lights,
                   layer->sLayerInformation.ulAddressOfSpatialDataRecordOrCategoryOfAnnotation);
  if (CH2_CLASS(status) == 0) return status;
  // Annotations go their own way because their name is placed by the display control; other text
  // starts at the feature.
  return code == kAnnotation ? eDrawAnnotation(wl, settings, map, feature, symbol, at) : eDrawSymbol(wl, symbol, at);
}

}  // namespace

ERRORCODE plr_PrintText(PLTK_WINDOWINFO *wl, const char *text, SINT font, PIXELPOS *at) {
  GR_CONTEXT *gc = wl->ptrGC;
  // Position and font must be set before the string is printed, and the first error ends the call.
  // Statuses that are not errors are returned as plain CH2_OK.
  ERRORCODE status = gr_SetAbsPenPos(gc, at->px, at->py);
  if (CH2_CLASS(status) == 0) return status;
  status = gr_SetFontType(gc, font);
  if (CH2_CLASS(status) == 0) return status;
  status = gr_PrintString(gc, text);
  return CH2_CLASS(status) == 0 ? status : CH2_OK;
}

// Chooses the symbol and text like the drawing path but leaves the printing to the caller. The
// place is worked out first because the navaid rule takes it together with the rotation.
ERRORCODE plr_ProcessPointLayer(PLTK_WINDOWINFO *wl, PLT_CONSTDBASE *settings, MAPCONTEXT2 *map,
                                RESOURCECONTEXT2 *resources, FEATURECONTEXT2 *feature, U8 code, BOOL objectInfo,
                                PL_POINTSYMBOL *out, NAVAID_GROUPDATA *navaids, LIGHT_GROUPDATA *lights,
                                U32 annotationCategory) {
  POINT at{};
  const ERRORCODE status = ePlace(wl, feature, &at);
  if (CH2_CLASS(status) == 0) return status;
  return eChoose(wl->ptrGC, ChartRotation(wl), settings, map, resources, feature, code, objectInfo, at, out, navaids,
                 lights, annotationCategory);
}

ERRORCODE plr_GetPointData(PLT_CONSTDBASE *settings, MAPCONTEXT2 *map, RESOURCECONTEXT2 *resources,
                           FEATURECONTEXT2 *feature, U8 code, PL_POINTSYMBOL *out, NAVAID_GROUPDATA *navaids,
                           LIGHT_GROUPDATA *lights, U32 annotationCategory) {
  std::memset(out, 0, sizeof *out);
  // There is no window here, so the view coordinates are used without turning. The null context
  // below means that a rule which touches the context must test it first, as plr_DrawTrackRoute
  // does.
  const POINT at{feature->sFeatureRecordInfo.lxViewCoordinates, feature->sFeatureRecordInfo.lyViewCoordinates};
  // Nothing is drawn: the light sectors of a navaid group have no image here.
  return eChoose(nullptr, 0.0, settings, map, resources, feature, code, TRUE, at, out, navaids, lights,
                 annotationCategory);
}

// Runs through the layer's features one by one: fetch, filter by the user's detail setting, then
// draw. An error while filtering or drawing costs only that feature, while an error in fetching
// ends the layer.
ERRORCODE pltr_DrawPointLayer(PLTK_WINDOWINFO *wl, PLT_CONSTDBASE *settings, MAPCONTEXT2 *map,
                              RESOURCECONTEXT2 *resources, LAYERCONTEXT2 *layer) {
  GR_CONTEXT *gc = wl->ptrGC;
  const U8 code = layer->sLayerInformation.ucLayerCode;
  // These layers print text, so the pen starts in the text colour.
  if (code == kSpotSounding || code == kAnnotation || code == kNatureOfSeabed) {
    gr_SetColor(gc, static_cast<S32>(TextColour(settings)));
  }
  gr_SetGMode(gc, GR_MODE_COPY);
  gr_SetTranspAttr(gc, 1, kGrey);
  // Kept outside the loop because a navaid group spans several features, whose data has to add up
  // until the group ends.
  POINT_GROUPS groups;
  pl_ClearLightGroupData(&groups.lights);
  pl_ClearNavaidGroupData(&groups.navaids);
  const SINT flags = sFeatureFlags(map);
  FEATURECONTEXT2 feature{};
  for (S32 count = 1;; ++count) {
    const ERRORCODE fetched = ch2_GetFeature(map, layer, &feature, flags);
    if (CH2_CLASS(fetched) == 0) return fetched;
    // A status that is neither an error nor CH2_OK means that no further feature came, which is
    // the normal end.
    if (fetched != CH2_OK) return CH2_OK;
    BOOL draw = TRUE;
    ERRORCODE status = CH2_OK;
    // Detailed shows everything but soundings whose group is off; the other settings ask
    // pl_ProcessUserChartDetail about each feature.
    if (settings->ChartDetail != PL_DETAILED) {
      status = pl_ProcessUserChartDetail(map, &feature, code, settings->ChartDetail, wl, &draw);
    } else if (code == kSpotSounding) {
      // Soundings follow their group even in the detailed chart.
      draw = wl->pltGroupOn[0];
    }
    // A feature that is filtered out keeps a good status, so it is passed over without being
    // reported to vSkipFeature.
    if (CH2_CLASS(status) != 0 && draw) status = eDrawFeature(wl, settings, map, resources, layer, &feature, &groups);
    if (CH2_CLASS(status) == 0) {
      vSkipFeature(wl, map, code, &feature, status);
      // A navaid that ends its group ends it even when it cannot be drawn.
      if (code == kNavaids && feature.sFeatureRecordInfo.bGroupFlag == 0) {
        // Otherwise what this group has gathered would still be there when the next one begins.
        pl_ClearLightGroupData(&groups.lights);
        pl_ClearNavaidGroupData(&groups.navaids);
      }
    }
    // Counting from 1 puts the first test after a full batch of features, not before the first
    // one. What has been drawn so far stays in the image.
    if (count % kCheckpointFeatures == 0 && bAbandon(wl)) return PL_ABANDONED;
  }
}

// ---------------------------------------------------------------------------
// Helpers of the point rules.

namespace pl {

PIXELPOS PivotOf(U8 set, U8 image, BOOL objectInfo) {
  const auto at = [image](const auto &table) {
    // An image number past the end of its table gets pivot (0, 0) instead of a read beyond the
    // table.
    const PL_PIVOT p = image < table.size() ? table[image] : PL_PIVOT{0, 0};
    return PIXELPOS{p.x, p.y};
  };
  switch (set) {
    case PL_BITMAP_NAVAIDS:
      return at(Pivot_Table_Navaids);
    case PL_BITMAP_POINT:
      // The point symbols have two pivot tables, one for the chart and one for the object
      // information. The other sets use the same pivots for both.
      return objectInfo ? at(Pivot_Table_Point_ObjInfo) : at(Pivot_Table_Point_PLTK);
    case PL_BITMAP_SMALL_WRO:
      return at(Pivot_Table_SmallWRO);
    case PL_BITMAP_LIGHTS:
      return at(Pivot_Table_Lights);
    case PL_BITMAP_WRO:
      return at(Pivot_Table_WRO);
    case PL_BITMAP_TRACK_ROUTE:
      return at(Pivot_Table_TrackRoute);
    case PL_BITMAP_SM_NAVAIDS:
      return at(Pivot_Table_SMNavaids);
    case PL_BITMAP_SMALL_LIGHTS:
      return at(Pivot_Table_Small_Lights);
    case PL_BITMAP_PANORAMIC:
      return at(Pivot_Table_Panoromic);
    case PL_BITMAP_PSGII:
      return at(Pivot_Table_PSGII);
    default:
      return {0, 0};
  }
}

// Sets bitmap and pivot in one step so they always belong to the same image; the zoom is 1 in both
// directions.
void vSetSymbol(GBITMAPID *symbol, PIXELPOS *pivot, U8 set, U8 image, BOOL objectInfo) {
  *symbol = {set, image, 1, 1};
  *pivot = PivotOf(set, image, objectInfo);
}

bool bNearRange(const MAPCONTEXT2 *map, BOOL objectInfo, bool *pbNear) {
  // The object information has no view range to ask for. It keeps 1.5, which is above the limit of
  // 0.5, and so gets the small symbols.
  DOUBLE range = 1.5;
  if (!objectInfo && CH2_CLASS(ctk2r_GetViewRange(map, &range)) == 0) return false;
  *pbNear = range <= 0.5;
  return true;
}

ERRORCODE eResourceText(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, USHORT code, const RESOURCECONTEXT2 *resources,
                        char *text) {
  // Emptied first, so that text is a valid string on every path, errors included.
  text[0] = '\0';
  ATTRIBUTEINFO2 value{};
  const ERRORCODE status = eAttribute(map, feature, code, &value);
  if (CH2_CLASS(status) == 0) return status;
  // Without resources, or with an attribute that is no text reference, the text stays empty and
  // the feature can still be drawn.
  if (status != CH2_OK || value.ucAttributeType != CH2_ATTR_TEXT_ID || resources == nullptr) return CH2_OK;
  // Going in, the length is the room in the buffer less the closing zero; coming out, it tells
  // where the text ends.
  USHORT length = PL_TEXT_BYTES - 1;
  // A text that cannot be read is no text.
  if (ch2_GetResourceText(value.uAttributeValue.ulResourceId, resources, text, &length) != CH2_OK) length = 0;
  // The limit keeps the closing zero inside the buffer even if the length returned is larger than
  // the room.
  text[std::min<USHORT>(length, PL_TEXT_BYTES - 1)] = '\0';
  return CH2_OK;
}

// Leaves -1 in value when the attribute is missing, with CH2_OK, so callers can tell a missing
// value from an error and let it fall through to their default image.
ERRORCODE eFirstValue(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, USHORT code, S32 *value) {
  *value = -1;
  ATTRIBUTEINFO2 read{};
  const ERRORCODE status = eAttribute(map, feature, code, &read);
  if (CH2_CLASS(status) == 0) return status;
  if (status == CH2_OK) *value = s32FirstValue(read);
  return CH2_OK;
}

}  // namespace pl

// ---------------------------------------------------------------------------
// The rules of the layers.

ERRORCODE pl_DrawControlPoint(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 /*defaultImage*/, GBITMAPID *symbol,
                              PIXELPOS *pivot, PL_PRESENTATION presentation, BOOL objectInfo) {
  S32 category = -1;
  const ERRORCODE status = eFirstValue(map, feature, kCATCTR, &category);
  // A missing category returns CH2_OK here, and the control point stays without a symbol in every
  // presentation.
  if (CH2_CLASS(status) == 0 || category < 0) return status;
  U8 image = PL_NO_SYMBOL;
  if (presentation == PL_TOGGLE_US) {
    image = 8;
  } else if (presentation == PL_TOGGLE_INT) {
    if (feature->sFeatureRecordInfo.ucS57Type != kCTRPNT) {
      image = 8;
    } else {
      // Indexed by category, with entry 0 only as filler: category 3 gives image 17. The test on
      // the next line keeps other categories from reading outside the table.
      constexpr U8 kByCategory[] = {PL_NO_SYMBOL, 45, 31, 17, 1};
      image = category >= 1 && category <= 4 ? kByCategory[category] : PL_NO_SYMBOL;
    }
  }
  if (image != PL_NO_SYMBOL) vPointSymbol(symbol, pivot, image, objectInfo);
  return CH2_OK;
}

namespace {

// Both ends belong to the range.
bool bIn(S32 v, S32 first, S32 last) { return v >= first && v <= last; }

// The landmark image by class and categories (the international presentation).
U8 LandmarkImage(UCHAR c, S32 functn, S32 catlmk, S32 catpra, S32 catsil, bool *pbCairn) {
  *pbCairn = false;
  const bool bChurch = functn == 20 || functn == 21;
  const bool bRadio = bIn(functn, 29, 31);
  switch (c) {
    case kBUISGL:
      // The function of the building decides here, not its category. A missing function is -1,
      // matches no test and ends at image 2.
      if (bChurch) return 4;
      if (bIn(functn, 22, 25)) return 42;
      if (functn == 26 || functn == 27) return 28;
      if (functn == 35) return 43;
      return 2;
    case kFORSTC:
      return 15;
    case kLNDMRK:
      switch (catlmk) {
        case 1:
          *pbCairn = true;
          // Number 152 counts in the navaids set, not among the point symbols, and the flag tells
          // pl_DrawLandmark so.
          return 152;
        case 2:
          return 7;
        case 3:
          return 5;
        case 4:
          return 11;
        case 5:
          return 14;
        case 6:
          return 13;
        case 7:
          // The same category has two images, and the function picks one: 29 for functions 29 to
          // 31, otherwise 30.
          return bRadio ? 29 : 30;
        case 9:
        case 10:
        case 12:
        case 13:
          return 25;
        case 15:
          return bChurch ? 4 : 21;
        case 17:
          // The church test comes first. Function 20 gives image 4, function 30 gives 46, and any
          // other value 47.
          if (bChurch) return 4;
          return bRadio ? 46 : 47;
        case 18:
          return 51;
        case 19:
          return 50;
        case 20:
          if (bChurch) return 4;
          return functn == 26 || functn == 27 ? 28 : 21;
        // Also taken when the category is missing, since -1 matches no case.
        default:
          return 21;
      }
    case kPRDARE:
      if (catpra == 1 || catpra == 2) return 24;
      if (catpra == 5) return 13;
      if (catpra == 8) return 43;
      if (catpra == 9) return 50;
      return 41;
    case kSILTNK:
      if (catsil == 3) return 47;
      if (catsil == 4) return 48;
      if (catsil == 2) return 44;
      // Image 43 covers category 1, a missing category and any unknown one.
      return 43;
    default:
      return 21;
  }
}

}  // namespace

ERRORCODE pl_DrawLandmark(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 /*defaultImage*/, GBITMAPID *symbol,
                          PIXELPOS *pivot, PL_PRESENTATION presentation, BOOL objectInfo) {
  // All four attributes are read before the choice, although a class uses at most two. An error in
  // any of them leaves the landmark out, even in the US presentation, which then shows image 21
  // whatever the values.
  S32 functn = -1, catlmk = -1, catpra = -1, catsil = -1;
  for (const auto &[code, value] :
       {std::pair<USHORT, S32 *>{kFUNCTN, &functn}, {kCATLMK, &catlmk}, {kCATPRA, &catpra}, {kCATSIL, &catsil}}) {
    const ERRORCODE status = eFirstValue(map, feature, code, value);
    if (CH2_CLASS(status) == 0) return status;
  }
  if (presentation == PL_TOGGLE_US) {
    vPointSymbol(symbol, pivot, 21, objectInfo);
  } else if (presentation == PL_TOGGLE_INT) {
    bool bCairn = false;
    const U8 image = LandmarkImage(feature->sFeatureRecordInfo.ucS57Type, functn, catlmk, catpra, catsil, &bCairn);
    if (bCairn) {
      // A cairn is the navaids' cairn, standing on its foot.
      *symbol = {PL_BITMAP_NAVAIDS, image, 1, 1};
      *pivot = {8, 19};
    } else {
      vPointSymbol(symbol, pivot, image, objectInfo);
    }
  }
  return CH2_OK;
}

ERRORCODE pl_DrawNatureofSeabed(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 /*defaultImage*/, GBITMAPID *symbol,
                                PIXELPOS *pivot, char *text, BOOL objectInfo) {
  ATTRIBUTEINFO2 value{};
  const ERRORCODE status = eAttribute(map, feature, kNATSUR, &value);
  if (CH2_CLASS(status) == 0) return status;
  const UCHAR c = feature->sFeatureRecordInfo.ucS57Type;
  // Without the attribute only class kWEDKLP has something to show, its fixed text; any other
  // class is left blank.
  if (status != CH2_OK) {
    if (c == kWEDKLP) ut_strcpy(text, "Wd");
    return CH2_OK;
  }
  // Areas of other classes show a symbol instead of letters, whatever the value read.
  if (c != kSBDARE) {
    vPointSymbol(symbol, pivot, 37, objectInfo);
    return CH2_OK;
  }
  // Only the first value of a list counts, so a seabed listed as 4 and then 1 prints just "S".
  switch (s32FirstValue(value)) {
    case 1:
      ut_strcpy(text, "M");
      break;
    case 2:
      ut_strcpy(text, "Cy");
      break;
    case 3:
      ut_strcpy(text, "Si");
      break;
    case 4:
      ut_strcpy(text, "S");
      break;
    case 5:
      ut_strcpy(text, "St");
      break;
    case 6:
      ut_strcpy(text, "G");
      break;
    case 7:
      ut_strcpy(text, "P");
      break;
    case 8:
      ut_strcpy(text, "Cb");
      break;
    // Three values share one abbreviation.
    case 9:
    case 11:
    case 18:
      ut_strcpy(text, "R");
      break;
    case 14:
      ut_strcpy(text, "Co");
      break;
    case 17:
      ut_strcpy(text, "Sh");
      break;
    // An unlisted value leaves the text empty, and since no symbol is set either, nothing appears.
    default:
      break;
  }
  return CH2_OK;
}

namespace {

// A navaid symbol of the large or the small set by the view range.
void vNavaidSymbol(const MAPCONTEXT2 *map, GBITMAPID *symbol, PIXELPOS *pivot, U8 nearImage, U8 farImage) {
  // The caller gives both image numbers because the two sets are numbered differently. If the
  // range cannot be read the symbol stays unset and the feature is not drawn.
  bool bNear = false;
  if (!bNearRange(map, FALSE, &bNear)) return;
  if (bNear) {
    vSetSymbol(symbol, pivot, PL_BITMAP_NAVAIDS, nearImage);
  } else {
    vSetSymbol(symbol, pivot, PL_BITMAP_SM_NAVAIDS, farImage);
  }
}

}  // namespace

ERRORCODE pl_DrawPorts(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 /*defaultImage*/, GBITMAPID *symbol,
                       PIXELPOS *pivot, PL_PRESENTATION presentation, BOOL objectInfo) {
  S32 catmor = -1, boyshp = -1, colour = -1;
  for (const auto &[code, value] :
       {std::pair<USHORT, S32 *>{kCATMOR, &catmor}, {kBOYSHP, &boyshp}, {kCOLOUR, &colour}}) {
    const ERRORCODE status = eFirstValue(map, feature, code, value);
    if (CH2_CLASS(status) == 0) return status;
  }
  const bool bMooring = feature->sFeatureRecordInfo.ucS57Type == kMORFAC;
  // The US presentation looks only at the class, not at the three attributes read above.
  if (presentation == PL_TOGGLE_US) {
    vPointSymbol(symbol, pivot, bMooring ? 26 : 10, objectInfo);
    return CH2_OK;
  }
  if (presentation != PL_TOGGLE_INT) return CH2_OK;
  if (!bMooring) {
    vPointSymbol(symbol, pivot, 10, objectInfo);
    return CH2_OK;
  }
  // The black buoy of shape 7. It also serves for mooring facilities of other categories and for
  // an unknown shape or colour.
  U8 nearImage = 138, farImage = 134;
  if (catmor == 7) {
    // Mooring buoys by shape and colour: black, red, green, yellow, grey, brown.
    struct BLOCK {
      // One buoy shape with its images in the large and the small set. Both arrays follow the
      // order of kColours.
      S32 shape;
      U8 near[6];
      U8 far[6];
    };
    static constexpr BLOCK kBlocks[] = {
        {6, {34, 31, 32, 33, 36, 35}, {30, 27, 28, 29, 32, 31}},
        {7, {138, 135, 136, 137, 140, 139}, {134, 131, 132, 133, 136, 135}},
        {2, {57, 54, 55, 56, 59, 58}, {53, 50, 51, 52, 55, 54}},
    };
    // The position of the colour in this list is the index into near and far. Shape 6 with colour
    // 3 is at position 1 and gives images 31 and 27.
    constexpr S32 kColours[] = {2, 3, 4, 6, 7, 8};
    const S32 *k = std::find(std::begin(kColours), std::end(kColours), colour);
    for (const BLOCK &b : kBlocks) {
      // Testing for the end of the list keeps an unknown colour from indexing past the arrays; the
      // default images then remain.
      if (b.shape == boyshp && k != std::end(kColours)) {
        nearImage = b.near[k - kColours];
        farImage = b.far[k - kColours];
      }
    }
  }
  vNavaidSymbol(map, symbol, pivot, nearImage, farImage);
  return CH2_OK;
}

ERRORCODE pl_DrawRocks(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 /*defaultImage*/, GBITMAPID *symbol,
                       PIXELPOS *pivot, PL_DISPLAYMODE mode) {
  S32 watlev = -1;
  const ERRORCODE status = eFirstValue(map, feature, kWATLEV, &watlev);
  if (CH2_CLASS(status) == 0) return status;
  const bool bNight = mode == PL_DISPMODE_NIGHT;
  // Used for a missing or unlisted water level. In each pair of this rule the far image is one
  // less than the near one, because the small set is numbered one lower here.
  U8 nearImage = 2, farImage = 1;
  if (watlev == 4) {
    nearImage = 4, farImage = 3;
  } else if (watlev == 5) {
    // Levels 5 and 3 have images of their own for the night; the others look the same in all
    // display modes.
    nearImage = bNight ? 11 : 5, farImage = bNight ? 10 : 4;
  } else if (watlev == 3) {
    nearImage = bNight ? 10 : 3, farImage = bNight ? 9 : 2;
  }
  bool bNear = false;
  // The pair is settled before the range is known, and only then is one of the two sets chosen.
  if (!bNearRange(map, FALSE, &bNear)) return CH2_OK;
  vSetSymbol(symbol, pivot, bNear ? PL_BITMAP_WRO : PL_BITMAP_SMALL_WRO, bNear ? nearImage : farImage);
  return CH2_OK;
}

ERRORCODE pl_DrawWrecks(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 /*defaultImage*/, GBITMAPID *symbol,
                        PIXELPOS *pivot, PL_DISPLAYMODE mode) {
  const UCHAR c = feature->sFeatureRecordInfo.ucS57Type;
  // This class keeps one image of the large set at every range, with a pivot given here and not
  // taken from the table.
  if (c == kpoiwrk) {
    *symbol = {PL_BITMAP_WRO, 6, 1, 1};
    *pivot = {9, 14};
    return CH2_OK;
  }
  if (c != kWRECKS) return CH2_OK;
  S32 catwrk = -1;
  const ERRORCODE status = eFirstValue(map, feature, kCATWRK, &catwrk);
  if (CH2_CLASS(status) == 0) return status;
  const bool bNight = mode == PL_DISPMODE_NIGHT;
  // The general wreck. Category 2 has separate night images, while category 5 has one for all
  // modes.
  U8 nearImage = 6, farImage = 5;
  if (catwrk == 2) {
    nearImage = bNight ? 12 : 7, farImage = bNight ? 11 : 6;
  } else if (catwrk == 5) {
    nearImage = 8, farImage = 7;
  }
  bool bNear = false;
  if (!bNearRange(map, FALSE, &bNear)) return CH2_OK;
  vSetSymbol(symbol, pivot, bNear ? PL_BITMAP_WRO : PL_BITMAP_SMALL_WRO, bNear ? nearImage : farImage);
  return CH2_OK;
}

ERRORCODE pl_DrawShoreline(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 /*defaultImage*/, GBITMAPID *symbol,
                           PIXELPOS *pivot, BOOL objectInfo) {
  if (feature->sFeatureRecordInfo.ucS57Type != kSLCONS) {
    vPointSymbol(symbol, pivot, 27, objectInfo);
    return CH2_OK;
  }
  S32 catslc = -1;
  const ERRORCODE status = eFirstValue(map, feature, kCATSLC, &catslc);
  if (CH2_CLASS(status) == 0) return status;
  // Of the constructions of class kSLCONS only category 12 gets a point symbol; the others are
  // left blank without an error.
  if (catslc == 12) vPointSymbol(symbol, pivot, 34, objectInfo);
  return CH2_OK;
}

ERRORCODE plr_DrawTrackRoute(GR_CONTEXT *gc, MAPCONTEXT2 *map, FEATURECONTEXT2 *feature,
                             const RESOURCECONTEXT2 *resources, U8 /*defaultImage*/, GBITMAPID *symbol, PIXELPOS *pivot,
                             char *text) {
  // The context is null when plr_GetPointData asks for the symbol without drawing.
  if (gc != nullptr) gr_SetColor(gc, static_cast<S32>(kBlack));
  // Read before the class is tested, so the text is there for both kinds of feature below.
  ERRORCODE status = eResourceText(map, feature, kCOMCHA, resources, text);
  if (CH2_CLASS(status) == 0) return status;
  if (feature->sFeatureRecordInfo.ucS57Type != kRDOCAL) {
    vSetSymbol(symbol, pivot, PL_BITMAP_TRACK_ROUTE, 25);
    return CH2_OK;
  }
  S32 trafic = -1;
  status = eFirstValue(map, feature, kTRAFIC, &trafic);
  if (CH2_CLASS(status) == 0) return status;
  ATTRIBUTEINFO2 value{};
  status = eAttribute(map, feature, kORIENT, &value);
  if (CH2_CLASS(status) == 0) return status;
  // A missing orientation, or one that is not a real number, counts as 0, which is north.
  const DOUBLE orient = status == CH2_OK && value.ucAttributeType == CH2_ATTR_REAL ? value.uAttributeValue.fFloat : 0.0;
  U8 image = 0;
  if (trafic == 3 || trafic == 4) {
    // Keeps the step from 0 to 15, and being a negated test it turns NaN away too. The feature
    // then shows its text without a symbol.
    if (!(orient >= 0.0 && orient < 360.0)) return CH2_OK;
    const S32 step = static_cast<S32>(orient / 22.5);  // 0 to 15
    // Value 3 has 16 directions in images 1 to 16. Value 4 has only 8, in images 17 to 24, because
    // opposite directions look alike: orientations 200 and 20 are steps 8 and 0 and both give 17.
    image = trafic == 3 ? static_cast<U8>(1 + step) : static_cast<U8>(17 + step % 8);
  }
  vSetSymbol(symbol, pivot, PL_BITMAP_TRACK_ROUTE, image);
  return CH2_OK;
}

ERRORCODE pl_DrawPP(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 /*defaultImage*/, GBITMAPID *symbol, PIXELPOS *pivot,
                    DOUBLE rotation) {
  if (feature->sFeatureRecordInfo.ucS57Type != kpanpho) return CH2_OK;
  ATTRIBUTEINFO2 value{};
  const ERRORCODE status = eAttribute(map, feature, kORIENT, &value);
  if (CH2_CLASS(status) == 0) return status;
  // Remains the choice when the feature has no usable orientation or the rotation is not finite.
  U8 image = 0;
  if (status == CH2_OK && value.ucAttributeType == CH2_ATTR_REAL && std::isfinite(rotation)) {
    // Radians to whole degrees. The clamp keeps the value within what the integer type can hold,
    // and the finite test above keeps NaN away from the cast.
    const S64 r = static_cast<S64>(std::clamp(rotation * 57.29577951308, -1e9, 1e9));
    DOUBLE e = value.uAttributeValue.fFloat;
    if (r > 180) e += 360.0;
    // The image is turned against the chart's rotation: orientation 45 on a chart turned by 270
    // becomes 405 less 270, which is 135.
    e -= static_cast<DOUBLE>(r);
    if (e < 0.0) e = 360.0 - std::fabs(e);
    // Into [0, 360) whatever the orientation; 16 directions of 22.5 degrees,
    // each centred on its own (the one of north from 348.75 to 11.25).
    e = std::fmod(std::fmod(e, 360.0) + 360.0, 360.0);
    // Adding half a sector centres each direction: 135 gives 6. For 350 the sum is 361.25, which
    // falls in sector 16, and the mask brings it back to 0.
    image = static_cast<U8>(static_cast<S64>((e + 11.25) * 0.044444444444444446) & 15);
  }
  vSetSymbol(symbol, pivot, PL_BITMAP_PANORAMIC, image);
  return CH2_OK;
}

ERRORCODE pl_DrawPortServices(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 /*defaultImage*/, GBITMAPID *symbol,
                              PIXELPOS *pivot) {
  if (feature->sFeatureRecordInfo.ucS57Type != kpsgiio) return CH2_OK;
  S32 catser = -1;
  const ERRORCODE status = eFirstValue(map, feature, kcatser, &catser);
  if (CH2_CLASS(status) == 0) return status;
  // The image of each service category 1 to 53.
  static constexpr U8 kImages[54] = {
      PL_NO_SYMBOL, 14, 14, 1,  27, 27, 26, 22, 8,  8,  8,  8,  21, 8,  0, 17, 17, 17, 22, 25,
      25,           11, 1,  24, 24, 10, 1,  3,  3,  3,  3,  16, 5,  18, 4, 4,  2,  6,  6,  7,
      23,           23, 13, 12, 1,  15, 15, 15, 19, 28, 20, 9,  20, 8,
  };
  // Entry 0 is filler and the table ends at 53, so the test both guards the index and leaves an
  // unknown category without a symbol.
  if (catser >= 1 && catser <= 53) vSetSymbol(symbol, pivot, PL_BITMAP_PSGII, kImages[catser]);
  return CH2_OK;
}

ERRORCODE pl_DrawAnnotation(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 /*defaultImage*/, GBITMAPID *symbol,
                            PIXELPOS *pivot, char *text, const RESOURCECONTEXT2 *resources, U32 annotationCategory,
                            BOOL objectInfo) {
  // The name is read before class and category are tested, so an annotation without a symbol still
  // has its text.
  ERRORCODE status = eResourceText(map, feature, kOBJNAM, resources, text);
  if (CH2_CLASS(status) == 0) return status;
  S32 subcat = -1;
  ATTRIBUTEINFO2 value{};
  status = eAttribute(map, feature, ksubcat, &value);
  if (CH2_CLASS(status) == 0) return status;
  const bool bSubcat = status == CH2_OK;
  if (bSubcat) subcat = s32FirstValue(value);
  // Annotations of other classes get image 10 whatever their category or subcategory.
  if (feature->sFeatureRecordInfo.ucS57Type != kannota) {
    vPointSymbol(symbol, pivot, 10, objectInfo);
    return CH2_OK;
  }
  // Outside this one category the annotation is a name alone, printed in the colour of text.
  if (annotationCategory != kSymbolAnnotations) return CH2_OK;
  U8 image = PL_NO_SYMBOL;
  // eDrawAnnotation knows image 40 by its number and prints the name on it in reversed colours, so
  // the two places have to agree.
  if (subcat == 1) image = 40;
  if (subcat == 2) image = 39;
  if (subcat == 3) image = 35;
  if (subcat == 5) image = 6;
  // Subcategory 4, an unlisted one or none at all leaves the name without a symbol.
  if (image != PL_NO_SYMBOL) vPointSymbol(symbol, pivot, image, objectInfo);
  return CH2_OK;
}
