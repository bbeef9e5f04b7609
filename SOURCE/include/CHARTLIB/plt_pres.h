// The chart engine's presentation layer: it turns the layers and features of
// one chart map into pixels of a chart image, layer by layer, so that the
// chart task can abandon a stale rendering between layers and, through its
// checkpoint function, inside one. Area and line layers are drawn from the
// symbology tables and, for some object classes, from the feature's
// attributes; point layers go to the point drawer. It draws through the
// raster library into the caller's graphics context and polygon-fill work
// area; it has no thread, task or lock of its own, and keeps no state between
// calls but the two options of the chart-layer settings (creek beds, nature
// of seabed). Every call that reads the chart is made inside the calling
// task's recovery point: a failed read ends the rendering there.
#pragma once

#include <array>

#include "types.h"
#include "CHARTLIB/ch2_chart.h"
#include "GRLIB/grlib.h"

// A colour of the presentation layer: bit 31 set, the low 16 bits an RGB565
// colour used as it is; bit 31 clear, an index into the chart palette (the
// colour table from entry 148 on).
typedef U32 WL_COLOR;
constexpr WL_COLOR WL_DIRECT = 0x80000000u;

// Status words besides CH2_OK (0x80000000).
constexpr ERRORCODE PL_REM_NO_MORE_LAYERS = 0x10008110u;  // the map has no further layer
constexpr ERRORCODE PL_ABANDONED = 0x00008100u;           // the checkpoint function asked to stop
constexpr ERRORCODE PL_ERR_DEPTH_UNITS = 0x00008104u;     // a unit pair that cannot be converted

typedef enum : S32 { BEGIN_PL_DEPTHUNIT = 0, PL_METERS, PL_FEET, PL_FATHOMS, END_PL_DEPTHUNIT } PL_DEPTHUNIT;
typedef enum : S32 { BEGIN_PL_TOGGLE = 0, PL_TOGGLE_OFF, PL_TOGGLE_ON, PL_TOGGLE_AUTO, END_PL_TOGGLE } PL_TOGGLE;
typedef enum : S32 { BEGIN_PL_PRESENTATION = 0, PL_TOGGLE_US, PL_TOGGLE_INT, END_PL_PRESENTATION } PL_PRESENTATION;
typedef enum : S32 {
  BEGIN_PL_DISPLAYMODE = 0,
  PL_DISPMODE_DAY,
  PL_DISPMODE_NIGHT,
  PL_DISPMODE_BRIGHT,
  END_PL_DISPLAYMODE
} PL_DISPLAYMODE;
typedef enum : S32 { BEGIN_PL_CHARTDETAIL = 0, PL_STANDARD, PL_DETAILED, PL_USER, END_PL_CHARTDETAIL } PL_CHARTDETAIL;

// TRUE: the rendering is to be abandoned.
typedef BOOL (*PL_CHECKPOINT_CALLBACK)(void);
// Called with the drawing context and the code before each layer that is drawn.
typedef void (*PL_LAYERCODE_CALLBACK)(void *context, UCHAR code);

constexpr SINT PL_GROUPS = 33;  // chart-detail groups 0 to 32

// The drawing context of one rendering, owned by the caller.
typedef struct tag_PLTK_WINDOWINFO {
  BOOL pltGroupOn[PL_GROUPS];  // the group's objects are drawn in the user's chart detail
  GR_CONTEXT *ptrGC;           // the chart image
  GP_ROTCONTEXT *ptrRotContext;
  POINT *ptrCenterRel;                         // the centre of rotation in chart-view pixels
  POINT *ptrCenterPixel;                       // where that centre lies in the image
  PL_CHECKPOINT_CALLBACK pCheckpointFunction;  // may be null
  PL_LAYERCODE_CALLBACK LayerCodeCallback;     // may be null
  // The map (chart id, map id) whose first unusable feature this rendering
  // has logged: further ones of the same map are skipped without a line.
  SINT iSkipLoggedChartId;
  SINT iSkipLoggedMapId;
} PLTK_WINDOWINFO;

// The presentation settings of one rendering, filled by the caller.
typedef struct tag_PLT_CONSTDBASE {
  PL_DEPTHUNIT DepthUnit;  // of the safety contour and the depths shown
  U8 ucDepthContour;       // deepest contour drawn, in DepthUnit; 255 = all
  U8 ucSafetyContour;      // in whole DepthUnit; 0 = none
  GP_ROTCONTEXT *pRotateInfo;
  GL_POLYFILL *pPolyFillDescr;  // the area drawer's work area
  PL_TOGGLE LightSectorsOn;
  PL_PRESENTATION PresentationType;
  PL_TOGGLE PortogueseSeabedAreaOn;
  PL_DISPLAYMODE DispMode;
  PL_CHARTDETAIL ChartDetail;  // PL_DETAILED draws every object of a drawn layer
} PLT_CONSTDBASE;

// What pltr_DrawLayer reports.
typedef struct tag_PL_DRAW_FLAGS {
  U8 ucLayerType;        // of the last layer fetched
  BOOL bRequiredRedraw;  // the type changed, or the layers are at their end
  BOOL bDrgAreaFound;    // the area drawer met a dredged area
} PL_DRAW_FLAGS;

// One line style. Line types: 0 solid, 1-15 the dash patterns of the 8 x 8
// table, 254 cross ticks, 255 undulating.
typedef struct tag_LINE_DATA {
  WL_COLOR LineColor;
  U8 LineType;
  U8 PixelSize;
  U8 Mode;
} LINE_DATA;

// One fill; pattern index 99 is a solid fill.
typedef struct tag_AREA_DATA {
  WL_COLOR AreaColor;
  U8 AreaPttrnType;
  U8 AreaPttrnNdx;
} AREA_DATA;

constexpr U8 PL_SOLID = 99;
constexpr U8 PL_LINE_NOT_DRAWN = 8;
constexpr SINT PL_MAX_STYLES = 10;

// The line styles of one line feature, drawn on top of each other in order.
typedef struct tag_LINE_LAYER_DATA {
  U8 NumOfLines;
  LINE_DATA LineData[PL_MAX_STYLES];
} LINE_LAYER_DATA;

// Draw styles of an area feature.
enum : S32 { PL_DRAW_NOTHING = 1, PL_DRAW_FILL_AND_BORDER = 2, PL_DRAW_BORDER = 3, PL_DRAW_FILL = 4 };

// The border styles and the fills of one area feature, drawn in order.
typedef struct tag_AREA_LAYER_DATA {
  S32 DrawStyle;
  U8 NumOfLines;
  LINE_DATA BorderData[PL_MAX_STYLES];
  U8 NumOfAreas;
  AREA_DATA AreaData[PL_MAX_STYLES];
} AREA_LAYER_DATA;

// What the area drawer gives the symbology of each feature.
typedef struct tag_PL_AREA_REQUEST {
  UCHAR ucLayerCode;
  SLONG slLimitLower;  // the depth-area layer's limits, tenths of its unit;
  SLONG slLimitUpper;  // 0x7FFFFFFE and above: not known
  UCHAR ucUnitOfMeasure;
  U8 ucSafetyContour;
  PL_DEPTHUNIT DepthUnit;
  PL_DISPLAYMODE DispMode;
  PL_TOGGLE PortogueseSeabedAreaOn;
  const RESOURCECONTEXT2 *pResources;  // for the texts of INFORM; null: none are read
} PL_AREA_REQUEST;

// What the line drawer gives the symbology of each feature.
typedef struct tag_PL_LINE_REQUEST {
  UCHAR ucLayerCode;
  U8 ucDepthContour;
  PL_DEPTHUNIT DepthUnit;
  PL_DISPLAYMODE DispMode;
} PL_LINE_REQUEST;

// ---------------------------------------------------------------------------
// The layer table and the drawing driver (pl_layer).

// Clears the context (every group off, no callbacks) and keeps the pointers.
ERRORCODE pltr_InitWL(PLTK_WINDOWINFO *wl, GR_CONTEXT *gc, GP_ROTCONTEXT *rot, POINT *centerRel, POINT *centerPixel);
// Chooses the drawn groups and layers: null lists or PL_DETAILED switch every
// layer and group on (and creek beds on, seabed texts off); otherwise the
// groups of groupLists (byte lists ended by 0xFF) and the layer codes of
// layerLists (byte lists ended by 0), each array ended by a null list. A group
// byte above 32 is ignored and logged.
void plt_SetLayerOnOff(PLTK_WINDOWINFO *wl, MAPCONTEXT2 *map, PL_CHARTDETAIL detail, U8 **groupLists, U8 **layerLists);
// Draws the first (first TRUE) or the next layer of the map: CH2_OK when a
// layer was handled and more may follow, PL_REM_NO_MORE_LAYERS at the end,
// PL_ABANDONED when the checkpoint asked, or an error below 0x10000000.
ERRORCODE pltr_DrawLayer(PLTK_WINDOWINFO *wl, MAPCONTEXT2 *map, RESOURCECONTEXT2 *resources, PLT_CONSTDBASE *settings,
                         BOOL first, PL_DRAW_FLAGS *flags);
// Registers the ten symbol bitmap sets and the five pattern tables with the
// raster library; the first refusal is returned and nothing after it is
// registered.
ERRORCODE plt_InstallPatternsAndBitmaps(void);
void pl_CreekBedsOn(BOOL on);
void pl_NatureOfSeabedOn(BOOL on);
BOOL pl_AreCreekBedsOn(void);
// The fill colour of the layer's area row (colour 15 for a layer without one).
WL_COLOR plt_GetAreaLayerColor(U8 code);

// ---------------------------------------------------------------------------
// Helpers shared by the drawers (pl_Util, pl_Rot).

SINT plu_GetIndex(U8 code);  // the layer number, 0 to 63
GR_CONTEXT *plur_GetChartAreaGC(PLTK_WINDOWINFO *wl);
// Mode, pen (width 1) or brush, pixel size, colour; the pattern is on unless
// the index is 99 or type and index are both 0.
ERRORCODE plu_PrepareWLForDrawing(GR_CONTEXT *gc, U8 mode, U8 width, WL_COLOR colour, U8 patternType, U8 patternIndex);
ERRORCODE plu_ResetWL(GR_CONTEXT *gc);
// buffer[0] values follow (x0, y0, x1, y1 ...; at most CH2_MAPDATA_VALUES):
// the polyline through them.
ERRORCODE plur_DrawLineBuffer(GR_CONTEXT *gc, S32 *buffer);
// A whole depth given in unit, into the chart unit (2 metres, 3 feet, 4
// fathoms), in place; PL_ERR_DEPTH_UNITS for a pair outside the table.
ERRORCODE pl_ConvertDepthValue(S32 *value, U8 chartUnit, PL_DEPTHUNIT unit);
// Chart-view pixels onto the image: shifted from the centre of rotation to its
// place, and turned about it when rotate is TRUE and the angle is at least a
// whole degree.
ERRORCODE plr_RotateVectorialData(PLTK_WINDOWINFO *wl, GP_ROTCONTEXT *rot, POINT *points, S32 count, BOOL rotate);
ERRORCODE plr_RotatePointOnChartArea(PLTK_WINDOWINFO *wl, POINT *in, BOOL rotate, POINT *out);
// The user chart-detail filter: *draw tells whether the object is drawn.
ERRORCODE pl_ProcessUserChartDetail(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 code, PL_CHARTDETAIL detail,
                                    PLTK_WINDOWINFO *wl, BOOL *draw);

// ---------------------------------------------------------------------------
// Area and line symbolisation (pl_Area, pl_Line).

// Every feature of the area layer: CH2_OK at its end, PL_ABANDONED, or the
// feature walk's error. resources serves the INFORM texts of the timber rule.
ERRORCODE pltr_DrawAreaLayer(PLTK_WINDOWINFO *wl, PLT_CONSTDBASE *settings, MAPCONTEXT2 *map, LAYERCONTEXT2 *layer,
                             BOOL *drgAreaFound, const RESOURCECONTEXT2 *resources = nullptr);
ERRORCODE pltr_DrawLineLayer(PLTK_WINDOWINFO *wl, PLT_CONSTDBASE *settings, MAPCONTEXT2 *map, LAYERCONTEXT2 *layer);
// A second pass that draws only the borders of the dredged areas.
ERRORCODE pltr_DrawDrgArea(PLTK_WINDOWINFO *wl, MAPCONTEXT2 *map, PLT_CONSTDBASE *settings, BOOL first, BOOL *redraw);

ERRORCODE pl_ProcessAreaData(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, const PL_AREA_REQUEST *request,
                             AREA_LAYER_DATA *out);
ERRORCODE pl_ProcessFeatureAdmare(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out);
ERRORCODE pl_ProcessRestrnAttr(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out);
ERRORCODE pl_ProcessFeatureFshfac(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out);
ERRORCODE pl_ProcessFeatureSbdare(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out);
ERRORCODE pl_ProcessFeatureBuaare(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out);
ERRORCODE pl_ProcessFeatureLakare(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out);
ERRORCODE pl_ProcessFeatureLndrgn(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out);
ERRORCODE pl_ProcessFeatureIceare(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out);
ERRORCODE pl_ProcessFeatureVegatn(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out);
ERRORCODE pl_ProcessFeatureRivers(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out);
// The timber rule; the INFORM text is read through resources (null: not read).
ERRORCODE pl_ProcessFeatureObstrn(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out,
                                  const RESOURCECONTEXT2 *resources = nullptr);
ERRORCODE pl_ProcessResareFeature(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out);
ERRORCODE pl_ProcessAnchorageObj(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out);
ERRORCODE pl_ProcessMilitaryObj(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, AREA_LAYER_DATA *out);

ERRORCODE pl_ProcessLineData(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, const PL_LINE_REQUEST *request,
                             LINE_LAYER_DATA *out);
ERRORCODE pl_ProcessDepthData(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, const PL_LINE_REQUEST *request,
                              LINE_LAYER_DATA *out);
ERRORCODE pl_ProcessRecTracks(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, const PL_LINE_REQUEST *request,
                              LINE_LAYER_DATA *out);
ERRORCODE pl_ProcessRoadgData(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, LINE_LAYER_DATA *out);
ERRORCODE pl_ProcessRiversData(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, LINE_LAYER_DATA *out);
ERRORCODE plr_PrepareWLForDrawingLines(const LINE_DATA *style, GR_CONTEXT *gc);

// ---------------------------------------------------------------------------
// The point drawer (symbols, soundings, lights and navaids).

// A symbol bitmap: the set id, the image index (255: no symbol) and the zoom
// factors (always 1).
typedef struct tag_GBITMAPID {
  U8 type;
  U8 ndx;
  U8 zx;
  U8 zy;
} GBITMAPID;
constexpr U8 PL_NO_SYMBOL = 255;

constexpr SINT PL_TEXT_BYTES = 1024;  // a point symbol's text and its terminator

// What the symbol choice of one point feature yields.
typedef struct tag_PL_POINTSYMBOL {
  GBITMAPID sBitmap;
  char acText[PL_TEXT_BYTES];  // empty when the first byte is 0
  PIXELPOS sPivot;             // the image pixel placed on the feature (from the lower left, y up)
} PL_POINTSYMBOL;

// A list attribute keeps at most this many values.
constexpr SINT PL_LIST_VALUES = 15;
// A light or navaid group holds at most this many of each.
constexpr SINT PL_GROUP_MEMBERS = 30;

// One light: its COLOUR, CATLIT and LITVIS lists (255 = no value) and its
// nominal range (0 when absent).
typedef struct tag_LIGHT_DATA {
  ULONG ulColour[PL_LIST_VALUES];
  ULONG ulCatlit[PL_LIST_VALUES];
  ULONG ulLitvis[PL_LIST_VALUES];
  DOUBLE fValnmr;
} LIGHT_DATA;

// One light's sector in degrees (bearings from seaward; -1.0 = none).
typedef struct tag_SECTOR_DATA {
  DOUBLE fSectr1;
  DOUBLE fSectr2;
  BOOL bIsSectorPresent;
} SECTOR_DATA;

typedef struct tag_LIGHT_GROUPDATA {
  LIGHT_DATA sLightData[PL_GROUP_MEMBERS];
  SECTOR_DATA sSectorData[PL_GROUP_MEMBERS];
  SINT iIndex;    // the last used entry, -1 when empty
  SINT iDropped;  // lights beyond the group's room, left out
} LIGHT_GROUPDATA;

// One buoy, beacon, topmark or other aid: its COLOUR list and the first value
// of each other attribute (255 = absent).
typedef struct tag_NAVAID_DATA {
  ULONG ulColour[PL_LIST_VALUES];
  ULONG ulCatras;
  ULONG ulTopshp;
  ULONG ulMarsys;
  ULONG ulBoyshp;
  ULONG ulBcnshp;
  ULONG ulCatcam;
  SINT iNoInList;  // COLOUR values kept
} NAVAID_DATA;

typedef struct tag_NAVAID_GROUPDATA {
  UCHAR ucObjtype[PL_GROUP_MEMBERS];  // object classes, 255 = empty entry
  NAVAID_DATA sNavaidData[PL_GROUP_MEMBERS];
  BOOL bIsFloating;
  SINT iIndex;    // the last used entry, -1 when empty
  SINT iDropped;  // navaids beyond the group's room, left out
} NAVAID_GROUPDATA;

// Every feature of the point layer: CH2_OK at its end, PL_ABANDONED, or the
// feature walk's error. A feature whose attributes cannot be read is left out
// with one log line per map. resources serves names and texts (null: none).
ERRORCODE pltr_DrawPointLayer(PLTK_WINDOWINFO *wl, PLT_CONSTDBASE *settings, MAPCONTEXT2 *map,
                              RESOURCECONTEXT2 *resources, LAYERCONTEXT2 *layer);
// The symbol choice of one feature of a point layer of the code. objectInfo
// chooses the pivots of the object-information page instead of the chart's;
// the choice travels with the call, so that choices in several threads do not
// disturb each other. The navaid and light groups collect the members of one
// position (see pl_DrawNavaids); annotationCategory is the layer's category of
// annotation.
ERRORCODE plr_ProcessPointLayer(PLTK_WINDOWINFO *wl, PLT_CONSTDBASE *settings, MAPCONTEXT2 *map,
                                RESOURCECONTEXT2 *resources, FEATURECONTEXT2 *feature, U8 code, BOOL objectInfo,
                                PL_POINTSYMBOL *out, NAVAID_GROUPDATA *navaids, LIGHT_GROUPDATA *lights,
                                U32 annotationCategory);
// The same choice for object information, on the feature's unturned place,
// with the out record cleared first and the object-information pivots.
ERRORCODE plr_GetPointData(PLT_CONSTDBASE *settings, MAPCONTEXT2 *map, RESOURCECONTEXT2 *resources,
                           FEATURECONTEXT2 *feature, U8 code, PL_POINTSYMBOL *out, NAVAID_GROUPDATA *navaids,
                           LIGHT_GROUPDATA *lights, U32 annotationCategory);
// Prints the text with the font (0 the 6 x 9, 1 the 6 x 11, 2 the 9 x 15 chart
// font) with the pen at the point (y up): CH2_OK or the first error.
ERRORCODE plr_PrintText(PLTK_WINDOWINFO *wl, const char *text, SINT font, PIXELPOS *at);

// The per-layer symbol rules. Each gets the layer's default image of the
// point symbols (255 when the layer has none) and fills the symbol and its
// pivot; an error of the attribute reader is returned unchanged.
ERRORCODE pl_DrawAnnotation(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 defaultImage, GBITMAPID *symbol,
                            PIXELPOS *pivot, char *text, const RESOURCECONTEXT2 *resources, U32 annotationCategory,
                            BOOL objectInfo);
ERRORCODE pl_DrawControlPoint(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 defaultImage, GBITMAPID *symbol,
                              PIXELPOS *pivot, PL_PRESENTATION presentation, BOOL objectInfo);
ERRORCODE pl_DrawLandmark(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 defaultImage, GBITMAPID *symbol,
                          PIXELPOS *pivot, PL_PRESENTATION presentation, BOOL objectInfo);
ERRORCODE pl_DrawNatureofSeabed(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 defaultImage, GBITMAPID *symbol,
                                PIXELPOS *pivot, char *text, BOOL objectInfo);
ERRORCODE pl_DrawPorts(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 defaultImage, GBITMAPID *symbol, PIXELPOS *pivot,
                       PL_PRESENTATION presentation, BOOL objectInfo);
ERRORCODE pl_DrawRocks(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 defaultImage, GBITMAPID *symbol, PIXELPOS *pivot,
                       PL_DISPLAYMODE mode);
ERRORCODE pl_DrawShoreline(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 defaultImage, GBITMAPID *symbol,
                           PIXELPOS *pivot, BOOL objectInfo);
ERRORCODE plr_DrawTrackRoute(GR_CONTEXT *gc, MAPCONTEXT2 *map, FEATURECONTEXT2 *feature,
                             const RESOURCECONTEXT2 *resources, U8 defaultImage, GBITMAPID *symbol, PIXELPOS *pivot,
                             char *text);
ERRORCODE pl_DrawWrecks(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 defaultImage, GBITMAPID *symbol, PIXELPOS *pivot,
                        PL_DISPLAYMODE mode);
// rotation: the chart's, in radians.
ERRORCODE pl_DrawPP(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 defaultImage, GBITMAPID *symbol, PIXELPOS *pivot,
                    DOUBLE rotation);
ERRORCODE pl_DrawPortServices(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, U8 defaultImage, GBITMAPID *symbol,
                              PIXELPOS *pivot);

// ---------------------------------------------------------------------------
// Spot soundings (SpotSdg). Unit codes: 0 metres, 1 feet, 2 fathoms.

enum : SINT { PL_SDG_METRES = 0, PL_SDG_FEET = 1, PL_SDG_FATHOMS = 2 };
// Sounding flags.
constexpr U8 PL_SDG_NO_TENTHS = 1;
constexpr U8 PL_SDG_DRYING = 2;

// One sounding in whole units of toUnit, a tenths digit and flags; CH2_OK.
ERRORCODE ConvertSpotSoundings(DOUBLE value, SINT fromUnit, SINT toUnit, U32 *whole, U32 *tenths, U8 *flags);
// Prints it centred on (x, y): the whole number in font 1, the tenths digit
// (-1: none) in font 0 just after it and 2 pixels lower, an underscore under
// a drying height. Stops at the first failing graphics call.
void PrintSpotSoundings(PLTK_WINDOWINFO *wl, SINT x, SINT y, BOOL drying, U32 whole, S32 tenths);

// ---------------------------------------------------------------------------
// Lights, navaids and light sectors (pl_nav).

// Adds the feature at (x, y) (its place in the image) to the groups and
// chooses its symbol; when the group is complete (the feature's group flag
// clear) draws the light sectors round (x, y) and clears both groups.
// rotation is the chart's in radians; text stays untouched. A member beyond a
// group's room is left out (no symbol, one log line per group) and the group
// goes on. Without a graphics context no sector is drawn. CH2_OK or an error
// of the attribute reader.
ERRORCODE pl_DrawNavaids(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, GR_CONTEXT *gc, GBITMAPID *symbol, PIXELPOS *pivot,
                         SINT x, SINT y, DOUBLE rotation, char *text, PL_TOGGLE lightSectors,
                         PL_PRESENTATION presentation, NAVAID_GROUPDATA *navaids, LIGHT_GROUPDATA *lights,
                         BOOL objectInfo);
// The symbol of one light carried by an object of class carrier (0: none),
// as a GBITMAPID's four bytes in memory order (pl_BitmapIdFromU32).
U32 pl_ProcessLightBitmaps(MAPCONTEXT2 *map, U8 carrier, LIGHT_DATA *light, PIXELPOS *pivot,
                           PL_PRESENTATION presentation, BOOL objectInfo);
// The symbol of one navaid of the class, the same way.
U32 pl_ProcessNavaidBitmaps(MAPCONTEXT2 *map, U8 objectClass, NAVAID_DATA *navaid, PIXELPOS *pivot,
                            PL_PRESENTATION presentation);
ERRORCODE pl_DrawLightGroup(MAPCONTEXT2 *map, U8 carrier, LIGHT_DATA *light, GBITMAPID *symbol, PIXELPOS *pivot,
                            PL_PRESENTATION presentation, BOOL objectInfo);
ERRORCODE pl_DrawNavaidGroup(MAPCONTEXT2 *map, U8 objectClass, NAVAID_DATA *navaid, GBITMAPID *symbol, PIXELPOS *pivot,
                             PL_PRESENTATION presentation);
void pl_ClearLightGroupData(LIGHT_GROUPDATA *lights);
void pl_ClearNavaidGroupData(NAVAID_GROUPDATA *navaids);
// A line of the length from (x, y) + offset in the direction angle (radians,
// counter-clockwise from east, y up), with the pen in the colour; dashed with
// dash pattern dashPattern. CH2_OK.
ERRORCODE plr_DrawOrientedBeam(GR_CONTEXT *gc, SINT x, SINT y, WL_COLOR colour, U32 length, U32 offset, DOUBLE *angle,
                               BOOL dashed, U8 dashPattern);

// A bitmap id as the U32 of its four bytes in memory order, and back.
constexpr U32 pl_BitmapIdToU32(GBITMAPID id) {
  return U32{id.type} | (U32{id.ndx} << 8) | (U32{id.zx} << 16) | (U32{id.zy} << 24);
}
constexpr GBITMAPID pl_BitmapIdFromU32(U32 v) {
  return GBITMAPID{static_cast<U8>(v), static_cast<U8>(v >> 8), static_cast<U8>(v >> 16), static_cast<U8>(v >> 24)};
}

// ---------------------------------------------------------------------------
// The installed symbol bitmaps and fill patterns.

// Bitmap set ids.
enum : S32 {
  PL_BITMAP_NAVAIDS = 53,
  PL_BITMAP_POINT = 55,
  PL_BITMAP_SMALL_WRO = 56,
  PL_BITMAP_LIGHTS = 57,
  PL_BITMAP_WRO = 58,
  PL_BITMAP_TRACK_ROUTE = 59,
  PL_BITMAP_SM_NAVAIDS = 60,
  PL_BITMAP_SMALL_LIGHTS = 64,
  PL_BITMAP_PANORAMIC = 65,
  PL_BITMAP_PSGII = 66,
};

// A pivot: the image pixel (from its lower-left corner, y upwards) that is
// placed on the object's position.
typedef struct tag_PL_PIVOT {
  S32 x;
  S32 y;
} PL_PIVOT;

extern const std::array<PL_PIVOT, 179> Pivot_Table_Navaids;
extern const std::array<PL_PIVOT, 54> Pivot_Table_Point_PLTK;
extern const std::array<PL_PIVOT, 54> Pivot_Table_Point_ObjInfo;
extern const std::array<PL_PIVOT, 12> Pivot_Table_SmallWRO;
extern const std::array<PL_PIVOT, 14> Pivot_Table_Lights;
extern const std::array<PL_PIVOT, 13> Pivot_Table_WRO;
extern const std::array<PL_PIVOT, 26> Pivot_Table_TrackRoute;
extern const std::array<PL_PIVOT, 156> Pivot_Table_SMNavaids;
extern const std::array<PL_PIVOT, 25> Pivot_Table_Small_Lights;
extern const std::array<PL_PIVOT, 16> Pivot_Table_Panoromic;
extern const std::array<PL_PIVOT, 29> Pivot_Table_PSGII;
