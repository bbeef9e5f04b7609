// Area layers: the fills and borders of each feature, from the layer's row of
// the area tables or, for a set of object classes, from the feature's
// attributes (depth areas against the safety contour, restrictions and
// categories, seabed, timber, land regions, vegetation), and the drawing of
// its vectors: a polygon fill pass, then a border pass over the same vectors.
#include <algorithm>
#include <initializer_list>

#include "pl_private.h"
#include "CHARTLIB/ut_utils.h"
#include "nav/u_poly.h"

using namespace pl;

namespace {

// A depth limit at or above this value counts as not known.
constexpr SLONG kUnknownLimit = 0x7FFFFFFE;
// The size of each value array handed to eList. An array parameter is only a pointer, so the
// compiler does not catch a smaller one.
constexpr SINT kListValues = 15;

// Fill pattern families.
enum : U8 { kSmall = 1, kMedium = 3, kLarge = 4, kSymbols = 5 };

// The flag marks the low 16 bits as a colour in 5-6-5 form: 0x001F sets just the five blue bits.
constexpr WL_COLOR Direct(U16 rgb565) { return WL_DIRECT | rgb565; }

// ---------------------------------------------------------------------------
// The checkpoint function as the raster library's fill asks it.

thread_local PL_CHECKPOINT_CALLBACK t_pFillCheckpoint = nullptr;

// The callback has no argument to carry the rendering's own function, so it finds it in a variable
// of the calling thread; drawings on different threads do not see each other's.
BOOLEAN bFillCancelled(void) { return t_pFillCheckpoint != nullptr && t_pFillCheckpoint() != 0 ? 1 : 0; }

// Lends the rendering's checkpoint function to the fill calls of one feature.
class FILL_CHECKPOINT {
 public:
  // The former function is remembered and put back by the destructor, so lending can be nested and
  // ends on each way out of the scope.
  explicit FILL_CHECKPOINT(PL_CHECKPOINT_CALLBACK pfn) : m_pSaved(t_pFillCheckpoint) { t_pFillCheckpoint = pfn; }
  ~FILL_CHECKPOINT() { t_pFillCheckpoint = m_pSaved; }
  FILL_CHECKPOINT(const FILL_CHECKPOINT &) = delete;
  FILL_CHECKPOINT &operator=(const FILL_CHECKPOINT &) = delete;
  // Without a checkpoint function the library gets a null callback instead of one that never
  // cancels.
  GL_CANCEL_CALLBACK Callback() const { return t_pFillCheckpoint != nullptr ? bFillCancelled : nullptr; }

 private:
  PL_CHECKPOINT_CALLBACK m_pSaved;
};

// A fill call's result: the raster library's cancellation is the checkpoint's.
ERRORCODE eFillResult(ERRORCODE status) { return status == GR_CANCELLED ? PL_ABANDONED : status; }

// ---------------------------------------------------------------------------
// Building the symbology.

struct FILL {
  WL_COLOR colour;
  U8 type;
  U8 index;
};

FILL Solid(WL_COLOR colour) { return {colour, kSmall, PL_SOLID}; }

// Fills beyond the tenth are dropped.
void vAppendFill(AREA_LAYER_DATA *out, const FILL &f) {
  if (out->NumOfAreas >= PL_MAX_STYLES) return;
  out->AreaData[out->NumOfAreas++] = {f.colour, f.type, f.index};
}

// Replaces the fills and the borders: the fills given, no border.
void vReplaceFills(AREA_LAYER_DATA *out, std::initializer_list<FILL> fills) {
  // The borders go too, so a rule that wants one must call vSetBorder after this, not before. With
  // an empty list and no border set afterwards, the feature is not drawn.
  out->NumOfLines = 0;
  out->NumOfAreas = 0;
  for (const FILL &f : fills) vAppendFill(out, f);
}

void vSetBorder(AREA_LAYER_DATA *out, WL_COLOR colour, U8 type, U8 width = 1) {
  // There is one border at most: a new one takes the place of the table's instead of being added
  // to it.
  out->NumOfLines = 1;
  out->BorderData[0] = {colour, type, width, GR_MODE_COPY};
}

// The values of a list attribute of the feature: CH2_OK with at least one, a
// status of 0x10000000 or above without, or the reader's error.
ERRORCODE eList(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, USHORT code, U8 values[kListValues], SINT *pCount) {
  ATTRIBUTEINFO2 value{};
  *pCount = 0;
  const ERRORCODE status = eAttribute(map, feature, code, &value);
  if (status != CH2_OK) return status;
  *pCount = sListValues(value, values);
  // An attribute that is there but holds no value is reported as one that is missing, so callers
  // with CH2_OK can read values[0].
  return *pCount > 0 ? CH2_OK : CH2_REM_ATTRIBUTE_NOT_PRESENT;
}

// The first value of an attribute: CH2_OK with it, else as eList.
ERRORCODE eFirst(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, USHORT code, S32 *pValue) {
  // On failure the value is -1, which no attribute byte can equal. That lets the rules compare the
  // value first and pass the status on afterwards.
  U8 values[kListValues];
  SINT n = 0;
  const ERRORCODE status = eList(map, feature, code, values, &n);
  *pValue = status == CH2_OK ? values[0] : -1;
  return status;
}

// Appends, for each value of a list attribute, the symbol fill its table
// names.
struct SYMBOL_ROW {
  U8 value;
  WL_COLOR colour;
  U8 index;
};
template <size_t N>
ERRORCODE eAppendSymbols(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, USHORT code, const SYMBOL_ROW (&rows)[N],
                         AREA_LAYER_DATA *out) {
  U8 values[kListValues];
  SINT n = 0;
  const ERRORCODE status = eList(map, feature, code, values, &n);
  // No test of the status is needed: the count is 0 unless the list was read. Fills are added in
  // the order of the feature's values, not of the table's rows.
  for (SINT i = 0; i < n; ++i) {
    for (const SYMBOL_ROW &row : rows) {
      if (row.value == values[i]) vAppendFill(out, {row.colour, kSymbols, row.index});
    }
  }
  return status;
}

// A restriction list of 1 and 7 adds magenta symbol 3 and then red symbol 5; a value without a
// row, such as 2, adds nothing.
constexpr SYMBOL_ROW kRestrictions[] = {{1, kMagenta, 3}, {3, kMagenta, 6}, {7, kRed, 5}, {11, kMagenta, 4}};
constexpr SYMBOL_ROW kAnchorages[] = {{1, kMagenta, 0}, {4, kMagenta, 7}, {5, kMagenta, 1}, {6, kMagenta, 2}};
constexpr SYMBOL_ROW kMilitary[] = {{3, kMagenta, 11}, {4, kMagenta, 7}, {5, kMagenta, 8}};
// Several values share a symbol, and repeats are not filtered: a list of 4 and 5 adds symbol 9
// twice and uses two of the ten places.
constexpr SYMBOL_ROW kRestrictedAreas[] = {{4, kMagenta, 9},  {5, kMagenta, 9},  {6, kMagenta, 9},  {7, kMagenta, 9},
                                           {22, kMagenta, 9}, {23, kMagenta, 9}, {14, kMagenta, 8}, {9, kMagenta, 7}};

// Whether a status lets the rules go on (anything but a reader's error).
bool bUsable(ERRORCODE status) { return CH2_CLASS(status) != 0; }

// The category key of a land-region or vegetation list: its one value, or the
// first of a pair that counts as its first value; -1 for any other list.
S32 s32Category(const U8 *values, SINT n, std::initializer_list<std::pair<U8, U8>> pairs) {
  // The order within a pair counts: with the pair (2, 12), the list 2, 12 gives 2, but 12, 2 gives
  // -1. Lists of three or more values give -1 whatever they hold.
  if (n == 1) return values[0];
  if (n == 2) {
    for (const auto &p : pairs) {
      if (values[0] == p.first && values[1] == p.second) return p.first;
    }
  }
  return -1;
}

// The text of INFORM, NUL-terminated; empty when it cannot be had.
void vInformText(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, const RESOURCECONTEXT2 *resources, ERRORCODE *pStatus,
                 char (&text)[64]) {
  // Emptied first, so the caller can compare the text after each early return.
  text[0] = '\0';
  ATTRIBUTEINFO2 value{};
  *pStatus = eAttribute(map, feature, kINFORM, &value);
  if (*pStatus != CH2_OK) return;
  if (value.ucAttributeType == CH2_ATTR_STRING) {
    // The text comes either inside the attribute or as the id of a resource text. The inline
    // length is held between 0 and 63, which leaves room for the final NUL.
    const SINT n = std::clamp(value.uAttributeValue.sString.iNoOfCharsInString, 0, static_cast<SINT>(sizeof text) - 1);
    std::copy_n(value.uAttributeValue.sString.cString, n, text);
    text[n] = '\0';
    return;
  }
  if (value.ucAttributeType != CH2_ATTR_TEXT_ID || resources == nullptr) return;
  // The call gets the room without the NUL. The length is held to that again before it is used as
  // an index.
  USHORT length = sizeof text - 1;
  // A text that cannot be read is no timber text: the table symbology stays.
  if (ch2_GetResourceText(value.uAttributeValue.ulResourceId, resources, text, &length) != CH2_OK) length = 0;
  text[std::min<USHORT>(length, sizeof text - 1)] = '\0';
}

// The depth colouring of a depth area against the safety contour.
ERRORCODE eDepthColouring(const PL_AREA_REQUEST *request, AREA_LAYER_DATA *out) {
  // The rules below change the first fill only, so a layer without one has nothing to colour.
  if (out->NumOfAreas == 0) return CH2_OK;
  const SLONG lower = request->slLimitLower, upper = request->slLimitUpper;
  WL_COLOR &colour = out->AreaData[0].AreaColor;
  bool bTable = false;
  // The order of the tests matters: an upper limit below 1 makes the area a drying one even when
  // no safety contour is set or the lower limit is not known.
  if (upper < 1) {
    colour = kLightGreen;  // drying
  } else if (request->ucSafetyContour == 0) {
    bTable = true;
  } else if (lower >= kUnknownLimit) {
    colour = kLightCyan;
  } else {
    // The conversion writes into its argument, so it gets a copy and the request stays good for
    // the layer's next feature.
    S32 safety = request->ucSafetyContour;
    const ERRORCODE status = pl_ConvertDepthValue(&safety, request->ucUnitOfMeasure, request->DepthUnit);
    if (CH2_CLASS(status) == 0) return status;
    safety *= 10;  // tenths, as the limits
    if (safety <= lower) {
      bTable = true;  // the whole area is at least as deep as the safety contour
    } else {
      // With a converted safety depth of 5, so 50 tenths: limits 20 to 50 give pale blue, since
      // the contour falls within the area, while 20 to 40 give light cyan. A lower limit of 0 or
      // an unknown upper limit gives light cyan too.
      colour = upper < kUnknownLimit && lower != 0 && safety <= upper ? kPaleBlue : kLightCyan;
    }
  }
  // A white table colour means no fill at all; other table colours are kept as they are.
  if (bTable && colour == kWhite) {
    out->NumOfAreas = 0;
    if (request->DispMode == PL_DISPMODE_NIGHT) colour = kBlack;
  }
  return CH2_OK;
}

// Adjusts the table symbology by layer code and object class.
ERRORCODE eAdjust(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, const PL_AREA_REQUEST *request, AREA_LAYER_DATA *out) {
  // On entry the output holds the table's fill and border. A class or layer code without a rule
  // leaves them as they are, and a rule either adds to them or replaces them.
  const UCHAR c = feature->sFeatureRecordInfo.ucS57Type;
  switch (request->ucLayerCode) {
    case 10:
      return c == kADMARE ? pl_ProcessFeatureAdmare(map, feature, out) : CH2_OK;
    case 14:
      if (c == kSPLARE) {
        // Changes the table's fill in place, so the restriction symbols that follow are added
        // after it.
        if (out->NumOfAreas > 0) out->AreaData[0] = {kMagenta, kSymbols, 10};
        return pl_ProcessRestrnAttr(map, feature, out);
      }
      return pl_ProcessAnchorageObj(map, feature, out);
    case 34:
      if (c == kBRIDGE) {
        // The fill comes first because replacing it also removes the border that the next line
        // sets.
        vReplaceFills(out, {Solid(LandColour())});
        vSetBorder(out, kBlack, kSolidLine);
        return CH2_OK;
      }
      return c == kBUAARE ? pl_ProcessFeatureBuaare(map, feature, out) : CH2_OK;
    case 38:
      // The depth colouring works on fills only, so this border stays even when it drops the fill.
      if (c == kDRGARE) vSetBorder(out, kBlack, kLongDashes);
      return eDepthColouring(request, out);
    case 50:
      return c == kFSHFAC ? pl_ProcessFeatureFshfac(map, feature, out) : CH2_OK;
    case 58:
      return c == kLAKARE ? pl_ProcessFeatureLakare(map, feature, out) : CH2_OK;
    case 62:
      return c == kLNDRGN ? pl_ProcessFeatureLndrgn(map, feature, out) : CH2_OK;
    case 82:
      return pl_ProcessMilitaryObj(map, feature, out);
    case 86:
      // With the toggle off, a seabed area keeps the table's symbology.
      return c == kSBDARE && request->PortogueseSeabedAreaOn != PL_TOGGLE_OFF
                 ? pl_ProcessFeatureSbdare(map, feature, out)
                 : CH2_OK;
    case 94:
      return c == kOBSTRN ? pl_ProcessFeatureObstrn(map, feature, out, request->pResources) : CH2_OK;
    case 106:
      if (c == kPONTON && out->NumOfAreas > 0) out->AreaData[0].AreaColor = LandColour();
      return CH2_OK;
    case 118:
      return c == kRESARE ? pl_ProcessResareFeature(map, feature, out) : CH2_OK;
    case 150:
      // The table's border goes as well, which leaves the pattern alone.
      if (c == kTSEZNE) vReplaceFills(out, {{kMagenta, kSmall, 5}});
      return CH2_OK;
    case 158:
      if (out->NumOfAreas > 0 && out->AreaData[0].AreaColor == kWhite) out->NumOfAreas = 0;
      return CH2_OK;
    case 162:
      return c == kICEARE ? pl_ProcessFeatureIceare(map, feature, out) : CH2_OK;
    case 166:
      return c == kVEGATN ? pl_ProcessFeatureVegatn(map, feature, out) : CH2_OK;
    case 174:
      if (c == kRAPIDS) vReplaceFills(out, {Solid(Direct(0x001F)), {kBlack, kSymbols, 12}});
      if (c == kRIVERS) return pl_ProcessFeatureRivers(map, feature, out);
      if (c == kDAMCON) {
        vReplaceFills(out, {Solid(kDarkGrey)});
        vSetBorder(out, kBlack, kSolidLine);
      }
      return CH2_OK;
    default:
      return CH2_OK;
  }
}

// ---------------------------------------------------------------------------
// Drawing one feature.

ERRORCODE eFillPass(PLTK_WINDOWINFO *wl, GL_POLYFILL *fill, MAPCONTEXT2 *map, LAYERCONTEXT2 *layer,
                    FEATURECONTEXT2 *feature, const AREA_LAYER_DATA &s) {
  // The calls build on each other: the start, then all the outline's segments, then one processing
  // step, whose result is drawn once for each fill style.
  ERRORCODE status = gr_PolyFillStart(fill, nullptr, 1);
  if (CH2_CLASS(status) == 0) return status;
  status = eEachBuffer(wl, map, layer, feature, true, [&](MAPDATA2 &buffer, bool) {
    // iCount counts coordinates, two to a point, so more than 3 means at least two points, the
    // least that makes a segment. A shorter buffer is passed over with CH2_OK so that the walk
    // goes on. Hidden buffers are taken too, unlike in the border pass.
    return buffer.iCount > 3 ? U_POLY_eClipSegment(fill, buffer.iBuf, buffer.iCount / 2) : CH2_OK;
  });
  if (CH2_CLASS(status) == 0) return status;
  // Lent from here to the end of the function, which covers the processing and each draw; the
  // destructor takes it back on the early returns as well.
  const FILL_CHECKPOINT checkpoint(wl->pCheckpointFunction);
  status = eFillResult(gr_PolyFillProcess(fill, checkpoint.Callback()));
  if (CH2_CLASS(status) == 0) return status;
  GR_CONTEXT *gc = wl->ptrGC;
  for (U8 i = 0; i < s.NumOfAreas; ++i) {
    const AREA_DATA &a = s.AreaData[i];
    plu_PrepareWLForDrawing(gc, GR_MODE_COPY, 1, a.AreaColor, a.AreaPttrnType, a.AreaPttrnNdx);
    status = eFillResult(gr_PolyFillDraw(fill, gc, static_cast<S32>(a.AreaColor), checkpoint.Callback()));
    // The reset comes before the status is tested, so a failed or cancelled draw does not leave
    // its pattern set in the graphics context.
    plu_ResetWL(gc);
    if (CH2_CLASS(status) == 0) return status;
  }
  // Done once for the feature, however many fills were drawn, and not at all when there was none.
  if (s.NumOfAreas > 0) {
    status = gr_PolyFillAddToInverseMask(fill);
    if (CH2_CLASS(status) == 0) return status;
  }
  return CH2_OK;
}

ERRORCODE eBorderPass(PLTK_WINDOWINFO *wl, MAPCONTEXT2 *map, LAYERCONTEXT2 *layer, FEATURECONTEXT2 *feature,
                      const AREA_LAYER_DATA &s, bool bCheckpoint) {
  return eEachBuffer(wl, map, layer, feature, bCheckpoint, [&](MAPDATA2 &buffer, bool bHidden) {
    // Hidden buffers are passed over with CH2_OK, so they get no stroke and do not stop the walk.
    return bHidden ? CH2_OK : eStrokeBuffer(wl->ptrGC, s.BorderData, s.NumOfLines, &buffer);
  });
}

ERRORCODE eDrawFeature(PLTK_WINDOWINFO *wl, PLT_CONSTDBASE *settings, MAPCONTEXT2 *map, LAYERCONTEXT2 *layer,
                       FEATURECONTEXT2 *feature, const AREA_LAYER_DATA &s) {
  const bool bFill = s.DrawStyle == PL_DRAW_FILL || s.DrawStyle == PL_DRAW_FILL_AND_BORDER;
  const bool bBorder = s.DrawStyle == PL_DRAW_BORDER || s.DrawStyle == PL_DRAW_FILL_AND_BORDER;
  // Without a polygon-fill descriptor the fill is left out, and the border is still drawn.
  if (bFill && settings->pPolyFillDescr != nullptr) {
    // The fill goes first so that the border lies on top of it. An error here ends the feature
    // before its border.
    const ERRORCODE status = eFillPass(wl, settings->pPolyFillDescr, map, layer, feature, s);
    if (CH2_CLASS(status) == 0) return status;
  }
  return bBorder ? eBorderPass(wl, map, layer, feature, s, true) : CH2_OK;
}

PL_AREA_REQUEST sRequest(const PLT_CONSTDBASE *settings, const LAYERCONTEXT2 *layer,
                         const RESOURCECONTEXT2 *resources) {
  const MAPLAYER2 &info = layer->sLayerInformation;
  // The values are matched by position, so their order must follow the fields of PL_AREA_REQUEST.
  return {info.ucLayerCode,
          info.slLimitLower,
          info.slLimitUpper,
          layer->ucUnitOfMeasure,
          settings->ucSafetyContour,
          settings->DepthUnit,
          settings->DispMode,
          settings->PortogueseSeabedAreaOn,
          resources};
}

}  // namespace

// ---------------------------------------------------------------------------
// The per-class rules.

ERRORCODE pl_ProcessFeatureAdmare(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out) {
  S32 v = -1;
  const ERRORCODE status = eFirst(map, feature, kJRSDTN, &v);
  if (v == 2) {  // national
    // The table's fill is dropped, so a national area shows its tick-line border and nothing else.
    vReplaceFills(out, {});
    vSetBorder(out, kBlack, kTickLine);
  }
  return status;
}

ERRORCODE pl_ProcessRestrnAttr(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out) {
  return eAppendSymbols(map, feature, kRESTRN, kRestrictions, out);
}

ERRORCODE pl_ProcessAnchorageObj(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out) {
  // The restriction symbols come before the category symbols, and so have first claim on the ten
  // places. A feature without restrictions gives a remark, not an error, and the categories are
  // still read.
  const ERRORCODE status = pl_ProcessRestrnAttr(map, feature, out);
  if (!bUsable(status)) return status;
  return eAppendSymbols(map, feature, kCATACH, kAnchorages, out);
}

ERRORCODE pl_ProcessMilitaryObj(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out) {
  // Drops the table's fill but not its border, so the area is filled with symbols alone. If no
  // value has a row, only the border is left.
  out->NumOfAreas = 0;
  const ERRORCODE status = pl_ProcessRestrnAttr(map, feature, out);
  if (!bUsable(status)) return status;
  return eAppendSymbols(map, feature, kCATMPA, kMilitary, out);
}

ERRORCODE pl_ProcessResareFeature(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out) {
  // Here the table's fill stays and the symbols are added after it, so they are drawn over it.
  const ERRORCODE status = pl_ProcessRestrnAttr(map, feature, out);
  if (!bUsable(status)) return status;
  return eAppendSymbols(map, feature, kCATREA, kRestrictedAreas, out);
}

ERRORCODE pl_ProcessFeatureFshfac(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out) {
  S32 v = -1;
  const ERRORCODE status = eFirst(map, feature, kCATFIF, &v);
  if (v == 2) {  // fish trap
    // An exact match on the first value is needed: later values in the list are not looked at.
    vReplaceFills(out, {{kBlack, kMedium, 0}});
    vSetBorder(out, kBlack, kLongDashes);
  }
  return status;
}

ERRORCODE pl_ProcessFeatureSbdare(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out) {
  S32 v = -1;
  const ERRORCODE status = eFirst(map, feature, kNATSUR, &v);
  // Without a readable value the table's symbology stays, even when both switches are off.
  if (status != CH2_OK) return status;
  const bool bCreekBeds = pl_AreCreekBedsOn() != 0, bSeabed = bNatureOfSeabedOn() != 0;
  const bool bGravel = v == 6 || v == 98;
  // Red is left for gravel alone: each other way through the tests below sets a colour of its own
  // or returns.
  WL_COLOR c = kRed;
  if (bGravel) {
    // Gravel beds are the creek beds: drawn while those are on.
    if (!bCreekBeds) {
      // Takes away the fill and the border, so the bed disappears. The last branch below clears
      // only the fill count and so keeps the border.
      vReplaceFills(out, {});
      return status;
    }
  } else if (!bSeabed) {
    vReplaceFills(out, {});
    return status;
  } else if (v == 9) {
    c = Direct(0x8400);  // rock
  } else if (v == 1) {
    c = kGreen;  // mud
  } else if (v == 4) {
    c = kYellow;  // sand
  } else {
    out->NumOfAreas = 0;  // the table's border alone
    return status;
  }
  // Three patterns drawn one after another over the same area; only the middle one tells the kind
  // of bed.
  vReplaceFills(out, {{kYellow, kSmall, 9}, {c, kSmall, 10}, {kWhite, kSmall, 11}});
  return status;
}

ERRORCODE pl_ProcessFeatureBuaare(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out) {
  S32 v = -1;
  const ERRORCODE status = eFirst(map, feature, kCATBUA, &v);
  // Other categories of built-up area keep the table's fill and border.
  if (v == 11) vReplaceFills(out, {Solid(kGreen)});
  return status;
}

ERRORCODE pl_ProcessFeatureLakare(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out) {
  S32 v = -1;
  const ERRORCODE status = eFirst(map, feature, kSTATUS, &v);
  if (v == 5) vReplaceFills(out, {Solid(Direct(0x001F)), {kWhite, kSymbols, 12}});  // intermittent
  return status;
}

ERRORCODE pl_ProcessFeatureRivers(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out) {
  // Rivers follow the lake rule as it stands: status 5 gives the same two fills, and other values
  // keep the table's symbology.
  return pl_ProcessFeatureLakare(map, feature, out);
}

ERRORCODE pl_ProcessFeatureIceare(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out) {
  S32 v = -1;
  const ERRORCODE status = eFirst(map, feature, kCATICE, &v);
  if (v == 5) vReplaceFills(out, {Solid(kWhite), {Direct(0x155F), kLarge, 1}});  // glacier
  return status;
}

ERRORCODE pl_ProcessFeatureLndrgn(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out) {
  U8 values[kListValues];
  SINT n = 0;
  const ERRORCODE status = eList(map, feature, kCATLND, values, &n);
  // A feature without the attribute keeps what the table gave it.
  if (status != CH2_OK) return status;
  // The list 2, 12 is drawn as 2, and a single 12 has the same case. A list such as 2, 8 matches
  // no case and keeps the table's symbology.
  switch (s32Category(values, n, {{2, 12}})) {
    case 2:  // marsh
    case 12:
      vReplaceFills(out, {Solid(Direct(0x07FF)), {Direct(0x8430), kSymbols, 13}, {Direct(0x001F), kSymbols, 14}});
      return status;
    case 8:  // paddy field
      vReplaceFills(out, {Solid(Direct(0x07FF)),
                          {Direct(0x8400), kSymbols, 15},
                          {Direct(0x8410), kSymbols, 16},
                          {Direct(0x001F), kSymbols, 17}});
      return status;
    case 9: {  // agricultural land, by what grows on it
      U8 crops[kListValues];
      SINT m = 0;
      // The second list has its own status, so land without a crop attribute still returns the
      // first one. Only a reader's error ends the rule here.
      const ERRORCODE cropStatus = eList(map, feature, kCATVEG, crops, &m);
      if (!bUsable(cropStatus)) return cropStatus;
      // No pairs are given, so the crop must be the list's only value. A missing or longer list
      // gives -1 and leaves the table's symbology.
      const S32 crop = s32Category(crops, m, {});
      if (crop == 74) {  // vineyard
        vReplaceFills(out, {Solid(Direct(0xD7EE)),
                            {Direct(0x0C66), kSymbols, 21},
                            {Direct(0xEFE6), kSymbols, 22},
                            {Direct(0x8400), kSymbols, 23}});
      } else if (crop == 75) {  // unpopulated
        vReplaceFills(out, {Solid(Direct(0xEFB8)), {Direct(0x8198), kSymbols, 24}, {Direct(0xAD02), kSymbols, 25}});
      }
      return status;
    }
    case 11:  // parkland: a wide green edge
      vReplaceFills(out, {});
      // The fills were emptied just above, so this border, 5 wide instead of the usual 1, is all
      // that is drawn.
      vSetBorder(out, Direct(0x2380), kSolidLine, 5);
      return status;
    case 18:  // cave
      vReplaceFills(out, {Solid(Direct(0xC618)), {kBlack, kSymbols, 19}, {kWhite, kSymbols, 20}});
      return status;
    case 20:  // barren ground
      vReplaceFills(out, {Solid(Direct(0xDEE0)), {Direct(0x8400), kSymbols, 18}});
      return status;
    case 21:  // beach
      vReplaceFills(out, {Solid(kWhite), {Direct(0xCE79), kLarge, 2}});
      return status;
    default:
      return status;
  }
}

ERRORCODE pl_ProcessFeatureVegatn(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out) {
  U8 values[kListValues];
  SINT n = 0;
  const ERRORCODE status = eList(map, feature, kCATVEG, values, &n);
  if (status != CH2_OK) return status;
  // Each pair counts as its first value: 4, 20 as 4 and 1, 2 as 1. The same values in reverse
  // order match nothing and keep the table's symbology.
  switch (s32Category(values, n, {{4, 20}, {5, 15}, {7, 21}, {1, 2}})) {
    case 1:  // grass, paddy field
    case 2:
      vReplaceFills(out, {Solid(Direct(0xA7EE))});
      return status;
    case 12:  // moss
      vReplaceFills(out, {Solid(Direct(0x2380))});
      return status;
    case 4:  // deciduous wood and trees
    case 6:
    // Reached only when 20 is the list's single value, since the pair with 4 comes out as 4. The
    // same goes for 2, 15 and 21 in their cases.
    case 20:
      vReplaceFills(out, {Solid(Direct(0xD7EE)), {Direct(0x4E80), kSymbols, 26}, {Direct(0x8400), kSymbols, 27}});
      return status;
    case 5:  // coniferous wood and trees
    case 14:
    case 15:
      vReplaceFills(out, {Solid(Direct(0x65C0)), {Direct(0x0400), kSymbols, 28}, {Direct(0x8400), kSymbols, 29}});
      return status;
    case 7:  // mangroves
    case 21:
      vReplaceFills(out, {Solid(kWhite), {Direct(0x6DC8), kLarge, 0}});
      return status;
    case 10:  // mixed crops
      vReplaceFills(out, {Solid(Direct(0xEF70)), {Direct(0x7C10), kSymbols, 30}, {Direct(0xEC70), kSymbols, 31}});
      return status;
    case 11:  // reed
      vReplaceFills(out, {Solid(Direct(0x07FF)), {Direct(0x8400), kSymbols, 32}, {Direct(0x001F), kSymbols, 33}});
      return status;
    default:
      return status;
  }
}

ERRORCODE pl_ProcessFeatureObstrn(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out,
                                  const RESOURCECONTEXT2 *resources) {
  S32 v = -1;
  ERRORCODE status = eFirst(map, feature, kCATOBS, &v);
  // Other categories keep the table's symbology, and their text is not read.
  if (v != 6) return status;  // foul area
  char text[64];
  // The status of the text takes the place of the category's, so a reader's error in INFORM makes
  // the caller skip the feature. A missing text gives a remark and leaves the table's symbology.
  vInformText(map, feature, resources, &status, text);
  U8 index = 0;
  // The whole text must match in one of the two spellings; extra words around it leave the table's
  // symbology.
  if (ut_strcmp(text, "SUBMERGED TIMBER") == 0 || ut_strcmp(text, "submerged timber") == 0) {
    index = 2;
  } else if (ut_strcmp(text, "FLOODED TIMBER") == 0 || ut_strcmp(text, "flooded timber") == 0) {
    index = 1;
  } else {
    return status;
  }
  vReplaceFills(out, {{kBlack, kMedium, index}});
  vSetBorder(out, kBlack, kDottedLine);
  return status;
}

ERRORCODE pl_ProcessAreaData(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, const PL_AREA_REQUEST *request,
                             AREA_LAYER_DATA *out) {
  *out = {};
  const AREA_DRAW_ROW &row = AreaDrawData[plu_GetIndex(request->ucLayerCode)];
  // A negative row number means that the layer has no border in the table, and likewise for the
  // fill below.
  if (row.s32BorderRow >= 0) {
    const BORDER_ROW &b = BorderData[row.s32BorderRow];
    vSetBorder(out, b.colour, b.ucLineType, b.ucWidth);
  }
  if (row.s32FillRow >= 0) {
    const AREA_DATA &a = AreaData[row.s32FillRow];
    vAppendFill(out, {a.AreaColor, a.AreaPttrnType, a.AreaPttrnNdx});
  }
  out->DrawStyle = row.s32DrawStyle;
  const ERRORCODE status = eAdjust(map, feature, request, out);
  // On an error the output may be partly changed, so callers must not draw from it.
  if (!bUsable(status)) return status;
  const bool bBorders = out->NumOfLines > 0, bFills = out->NumOfAreas > 0;
  // Worked out anew because the rules may have added or removed parts. If the depth rule drops a
  // white fill and the border stays, the style becomes border only.
  out->DrawStyle = bBorders && bFills ? PL_DRAW_FILL_AND_BORDER
                   : bBorders         ? PL_DRAW_BORDER
                   : bFills           ? PL_DRAW_FILL
                                      : PL_DRAW_NOTHING;
  // Only the border changes at night, and only when it is black; fills keep the colours the rules
  // gave them.
  if (request->DispMode == PL_DISPMODE_NIGHT && bBorders && out->BorderData[0].LineColor == kBlack) {
    out->BorderData[0].LineColor = kWhite;
  }
  // A remark such as a missing attribute ends here, so a caller sees either CH2_OK or a reader's
  // error.
  return CH2_OK;
}

// ---------------------------------------------------------------------------
// The area drawer.

ERRORCODE pltr_DrawAreaLayer(PLTK_WINDOWINFO *wl, PLT_CONSTDBASE *settings, MAPCONTEXT2 *map, LAYERCONTEXT2 *layer,
                             BOOL *drgAreaFound, const RESOURCECONTEXT2 *resources) {
  const UCHAR code = layer->sLayerInformation.ucLayerCode;
  // The table decides this for the whole layer, before any rule is asked. *drgAreaFound is not
  // written on this way out and keeps the caller's value.
  if (AreaDrawData[plu_GetIndex(code)].s32DrawStyle == PL_DRAW_NOTHING) return CH2_OK;
  *drgAreaFound = FALSE;
  // Built once, since nothing in it depends on the single feature.
  const PL_AREA_REQUEST request = sRequest(settings, layer, resources);
  const SINT flags = sFeatureFlags(map);
  FEATURECONTEXT2 feature{};
  for (;;) {
    const ERRORCODE fetched = ch2_GetFeature(map, layer, &feature, flags);
    if (CH2_CLASS(fetched) == 0) return fetched;
    // A remark instead of CH2_OK means that the layer has no more features, which is the normal
    // end.
    if (fetched != CH2_OK) return CH2_OK;
    BOOL draw = TRUE;
    ERRORCODE status = pl_ProcessUserChartDetail(map, &feature, code, settings->ChartDetail, wl, &draw);
    AREA_LAYER_DATA s{};
    // Skipped when the chart detail hides the feature, so no attributes are read for something
    // that will not be drawn.
    if (bUsable(status) && draw) status = pl_ProcessAreaData(map, &feature, &request, &s);
    // An error costs this one feature and not the layer: it is handed to vSkipFeature and the loop
    // goes on.
    if (!bUsable(status)) {
      vSkipFeature(wl, map, code, &feature, status);
      continue;
    }
    if (!draw) continue;
    if (feature.sFeatureRecordInfo.ucS57Type == kDRGARE) {
      // Dredged areas are filled only; their borders have a pass of their own.
      *drgAreaFound = TRUE;
      if (s.DrawStyle == PL_DRAW_BORDER) continue;
      // The border is taken off here and drawn later by pltr_DrawDrgArea, for which *drgAreaFound
      // is the sign.
      s.NumOfLines = 0;
      s.DrawStyle = s.NumOfAreas > 0 ? PL_DRAW_FILL : PL_DRAW_NOTHING;
    }
    if (s.DrawStyle == PL_DRAW_NOTHING) continue;
    status = eDrawFeature(wl, settings, map, layer, &feature, s);
    // Tested before the error check, so a cancelled drawing ends the layer and is not treated as a
    // feature that failed.
    if (status == PL_ABANDONED) return status;
    if (!bUsable(status)) vSkipFeature(wl, map, code, &feature, status);
    // Asked after each feature that got as far as drawing, even if it failed. Features passed over
    // earlier do not reach this test.
    if (bAbandon(wl)) return PL_ABANDONED;
  }
}

ERRORCODE pltr_DrawDrgArea(PLTK_WINDOWINFO *wl, MAPCONTEXT2 *map, PLT_CONSTDBASE *settings, BOOL first, BOOL *redraw) {
  LAYERCONTEXT2 layer{};
  // One layer is handled per call. The caller passes first once and then repeats the call until it
  // gets PL_REM_NO_MORE_LAYERS, which comes with *redraw set.
  const ERRORCODE fetched = ch2_GetLayer(map, &layer, first ? 1 : 0);
  if (!bUsable(fetched)) return fetched;
  if (fetched != CH2_OK) {
    *redraw = TRUE;
    return PL_REM_NO_MORE_LAYERS;
  }
  const UCHAR code = layer.sLayerInformation.ucLayerCode;
  // A layer of another type counts as done with CH2_OK, so the caller's loop moves on to the next
  // one.
  if (ch2_GetLayerTypeFromLayerCode(code) != 2) return CH2_OK;
  // No resources are needed: only the obstruction rule reads them, and just dredged areas are
  // drawn here.
  const PL_AREA_REQUEST request = sRequest(settings, &layer, nullptr);
  const SINT flags = sFeatureFlags(map);
  FEATURECONTEXT2 feature{};
  for (;;) {
    const ERRORCODE status = ch2_GetFeature(map, &layer, &feature, flags);
    if (!bUsable(status)) return status;
    if (status != CH2_OK) return CH2_OK;
    if (feature.sFeatureRecordInfo.ucS57Type != kDRGARE) continue;
    AREA_LAYER_DATA s{};
    ERRORCODE drawn = pl_ProcessAreaData(map, &feature, &request, &s);
    // Only the border is drawn, whatever the draw style says, as the fill belongs to
    // pltr_DrawAreaLayer. The last argument turns the checkpoint off for this pass.
    if (bUsable(drawn) && s.NumOfLines > 0) drawn = eBorderPass(wl, map, &layer, &feature, s, false);
    // A feature that fails is skipped, and the borders of the others are still drawn.
    if (!bUsable(drawn)) vSkipFeature(wl, map, code, &feature, drawn);
  }
}
