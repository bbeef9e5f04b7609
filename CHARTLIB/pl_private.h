// Shared by the presentation layer's modules: the symbology tables, the
// installed pattern and bitmap tables, and the helpers of the drawers.
#pragma once

#include "CHARTLIB/plt_pres.h"

namespace pl {

// ---------------------------------------------------------------------------
// Symbology tables, one row per layer number.

constexpr SINT kLayerRows = 64;

struct AREA_DRAW_ROW {
  S32 s32DrawStyle;  // PL_DRAW_...; PL_DRAW_NOTHING: the layer is not drawn as areas
  S32 s32BorderRow;  // row of kBorderData, or -1
  S32 s32FillRow;    // row of kAreaData, or -1
};

struct BORDER_ROW {
  WL_COLOR colour;
  U8 ucLineType;
  U8 ucWidth;
};

struct LINE_DRAW_ROW {
  WL_COLOR colour;
  U8 ucLineType;  // PL_LINE_NOT_DRAWN: the layer is not drawn as lines
  S32 s32Width;
};

extern const AREA_DRAW_ROW AreaDrawData[kLayerRows];
extern const BORDER_ROW BorderData[20];
extern const AREA_DATA AreaData[17];
extern const LINE_DRAW_ROW LineDrawData[kLayerRows];

// The fill colour of the Land layer's row: piers, pontoons and bridges.
WL_COLOR LandColour();

// Palette colours the rules name.
enum : WL_COLOR {
  kBlack = 0,
  kLightGreen = 2,
  kPaleYellow = 3,
  kNavy = 4,
  kLightCyan = 6,
  kGrey = 7,
  kDarkGrey = 8,
  kRed = 9,
  kGreen = 10,
  kYellow = 11,
  kBlue = 12,
  kMagenta = 13,
  kPaleBlue = 14,
  kWhite = 15,
};

// ---------------------------------------------------------------------------
// Pattern tables: 1 bit per pixel, rows top first, each row padded to whole
// bytes; within a byte the raster library reads the leftmost pixel from bit 0.

constexpr SINT kDashBytes = 8, kDashCount = 16;
constexpr SINT k16Bytes = 32, k16Count = 12;
constexpr SINT k64Bytes = 512, k64Count = 3;
constexpr SINT k104Bytes = 1352, k104Count = 3;
constexpr SINT k105Bytes = 1470, k105Count = 34;

}  // namespace pl

extern const U8 PL_Pattern_Table8x8[pl::kDashCount * pl::kDashBytes];
// Drawn in assets/patterns and made into tables at build time.
extern const U8 PL_Pattern_Table16x16[pl::k16Count * pl::k16Bytes];
extern const U8 PL_Pattern_Table64x64[pl::k64Count * pl::k64Bytes];
extern const U8 PL_Pattern_Table104x104[pl::k104Count * pl::k104Bytes];
extern const U8 PL_Pattern_Table105x105[pl::k105Count * pl::k105Bytes];

namespace pl {

// ---------------------------------------------------------------------------
// Helpers of the drawers.

// The state of the nature-of-seabed option.
BOOL bNatureOfSeabedOn();

// The checkpoint function's answer (FALSE without one).
bool bAbandon(PLTK_WINDOWINFO *wl);

// A feature whose attributes or geometry cannot be used is skipped; the first
// one of each map is logged in the rendering.
void vSkipFeature(PLTK_WINDOWINFO *wl, const MAPCONTEXT2 *map, UCHAR code, const FEATURECONTEXT2 *feature,
                  ERRORCODE status);

// The flags of the feature walk: the view filter, and the zoom filter too
// from the over-zoom limit on.
SINT sFeatureFlags(const MAPCONTEXT2 *map);

// Places a buffer of vectors on the image in place: count points as pairs.
ERRORCODE ePlaceBuffer(PLTK_WINDOWINFO *wl, S32 *pairs, S32 count);

// Line types the rules name: solid, the dash patterns 1-15, and the styles of
// the raster library.
enum : U8 {
  kSolidLine = 0,
  kDottedLine = 2,
  kShortDashes = 3,
  kLongDashes = 4,
  kTickLine = GR_PATTERN_TICK_LINE,
  kWavyLine = GR_PATTERN_WAVY_LINE,
};

// The checkpoint function is asked after every this many vector buffers.
constexpr S32 kCheckpointBuffers = 64;

// Reads the current feature's vectors from its first buffer, places each
// buffer on the image and hands it to fn(buffer, hidden); asks the checkpoint
// every 64 buffers when bCheckpoint. CH2_OK, PL_ABANDONED or the first error.
template <typename FN>
ERRORCODE eEachBuffer(PLTK_WINDOWINFO *wl, MAPCONTEXT2 *map, LAYERCONTEXT2 *layer, FEATURECONTEXT2 *feature,
                      bool bCheckpoint, FN &&fn) {
  layer->usCurrentState = LAYERSTATE_RETRIVED_FEATURE2;
  VECTORCONTEXT2 vector{};
  MAPDATA2 buffer{};
  for (S32 buffers = 1;; ++buffers) {
    const ERRORCODE read = ch2_GetVector(map, layer, feature, &vector, &buffer);
    if (CH2_CLASS(read) == 0) return read;
    if (buffer.iCount > 0) {
      ERRORCODE status = ePlaceBuffer(wl, buffer.iBuf, buffer.iCount / 2);
      if (CH2_CLASS(status) == 0) return status;
      status = fn(buffer, vector.bIsHiddenLine != 0);
      if (CH2_CLASS(status) == 0) return status;
    }
    if (bCheckpoint && buffers % kCheckpointBuffers == 0 && bAbandon(wl)) return PL_ABANDONED;
    if (read == CH2_OK && layer->usCurrentState == LAYERSTATE_ENDOF_RECORD2) return CH2_OK;
  }
}

// Draws a buffer once for every line style, leaving the context reset.
ERRORCODE eStrokeBuffer(GR_CONTEXT *gc, const LINE_DATA *styles, SINT count, const MAPDATA2 *buffer);

// Reads one attribute of the feature: CH2_OK with a value to use, a status
// of 0x10000000 or above when the feature has none (absent, unknown or not
// present), or the reader's error.
ERRORCODE eAttribute(const MAPCONTEXT2 *map, const FEATURECONTEXT2 *feature, USHORT code, ATTRIBUTEINFO2 *out);
// The first value of an enumerated or list attribute, or -1 when it has none.
S32 s32FirstValue(const ATTRIBUTEINFO2 &value);
// The values of a list attribute (an enumerated one as a list of one), at
// most the first 15.
SINT sListValues(const ATTRIBUTEINFO2 &value, U8 out[15]);

// Object classes the rules name (the codes of the chart format's class table).
enum : UCHAR {
  kACHARE = 1,
  kACHBRT = 2,
  kADMARE = 3,
  kBRIDGE = 17,
  kBUAARE = 18,
  kCANALS = 22,
  kCBLOHD = 25,
  kCBLSUB = 26,
  kCOALNE = 29,
  kCONVYR = 30,
  kDAMCON = 39,
  kDEPARE = 41,
  kDEPCNT = 42,
  kDRGARE = 46,
  kFAIRWY = 52,
  kFLODOC = 54,
  kFSHFAC = 59,
  kHULKES = 66,
  kICEARE = 67,
  kLAKARE = 70,
  kLNDRGN = 77,
  kMARCUL = 92,
  kNAVLNE = 95,
  kOBSTRN = 96,
  kPIPOHD = 103,
  kPONTON = 105,
  kPYLONS = 108,
  kRAPIDS = 114,
  kRCRTCL = 115,
  kRECTRC = 119,
  kRESARE = 120,
  kRIVERS = 122,
  kSBDARE = 126,
  kSLCONS = 131,
  kSPLARE = 137,
  kTSEZNE = 146,
  kUWTROC = 154,
  kVEGATN = 155,
  kWRECKS = 159,
  kroaedg = 208,
};

// Attributes the rules read (the codes of the attribute encoding table).
enum : USHORT {
  kCATACH = 7,
  kCATBUA = 10,
  kCATFIF = 24,
  kCATICE = 32,
  kCATLND = 37,
  kCATMPA = 40,
  kCATOBS = 42,
  kCATREA = 52,
  kCATTRK = 65,
  kCATVEG = 67,
  kINFORM = 98,
  kJRSDTN = 99,
  kNATSUR = 108,
  kRESTRN = 120,
  kSTATUS = 131,
  kVALDCO = 138,
  kVALSOU = 143,
  kcatroa = 158,
};

}  // namespace pl
