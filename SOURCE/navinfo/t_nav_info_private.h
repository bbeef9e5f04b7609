// The cursor information page's record, shared by the page, its chart part
// and its graph (all under RES_NAV_INFO).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "CHARTLIB/bp_ports.h"
#include "CHARTLIB/xp_text.h"
#include "TIDELIB/tc_tides.h"
#include "LSVC/l_mutex.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bitmap.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_info.h"
#include "types.h"
#include "view/u_view.h"

typedef const char *(*INFO_TEXT)[NUMBER_OF_LANGUAGES];

constexpr MUTEX RES_NAV_INFO = 12;
constexpr U32 NAV_INFO_MAX_LINES = 286;
// A line that fits is kept to this many characters, in a block of this size.
constexpr U32 NAV_INFO_LINE_CHARS = 42;
constexpr U32 NAV_INFO_LINE_BLOCK = 46;
// The text box's usable width and one indent step, in pixels.
constexpr S32 NAV_INFO_LINE_WIDTH = 356;
constexpr S32 NAV_INFO_INDENT_STEP = 20;
// Lines shown without and with a graph.
constexpr U32 NAV_INFO_LINES_SHOWN = 9;
constexpr U32 NAV_INFO_LINES_SHOWN_GRAPH = 5;
constexpr S32 NAV_INFO_GRAPH_WIDTH = 460;
constexpr S32 NAV_INFO_GRAPH_HEIGHT = 180;
constexpr S32 NAV_INFO_PHOTO_WIDTH = 640;
constexpr S32 NAV_INFO_PHOTO_HEIGHT = 480;

typedef struct tag_NAV_INFO {
  BOOLEAN bActive;
  BOOLEAN bRetrievingData;
  std::array<BOOLEAN, NAV_INFO_MAX_LINES> bMallocedLine;
  std::array<const char *, NAV_INFO_MAX_LINES> sLine;
  INFO_TEXT psTitle;
  std::array<U32, NAV_INFO_MAX_LINES> nIndent;
  U32 nCount;
  U32 nTop;
  U32 nLang;
  NAV_FORMAT_ENUM ePosFormat;
  BPTABLE *pBluePagesTable;
  SINT nSiteCode;
  BOOLEAN bGraphPresent;
  BITMAP *pGraphBitmap;
  BOOLEAN bGraphIsTideStation;
  S32 nGraphDate;
  BOOLEAN bPhotoActive;
  BOOLEAN bPhotoPresent;
  char *pPhotoName;
  BITMAP *pPhotoBitmap;
  BOOLEAN bWeatherActive;
  std::array<const ICON *, 3> pForecastIconDay, pForecastIconNight;
  std::array<U8, 3> u8IconDayLineNumber, u8IconNightLineNumber;
} NAV_INFO;

extern NAV_INFO s_Info;
// Backs the graph or the photo; only their headers are allocated.
extern U32 s_aSharedBitmapBuffer[NAV_INFO_PHOTO_WIDTH * NAV_INFO_PHOTO_HEIGHT / 2];

// The table's text in the language, English when it has none.
const char *T_NAV_INFO_pcText(INFO_TEXT pTable, U32 nLang);
// Lake-chart texts are cut to this many characters.
constexpr size_t NAV_INFO_LAKE_TEXT_CHARS = 43;
// The fill's lines of the open lake chart's texts at the cursor, and of the
// cursor's waypoint (name, depth, creation, temporary).
void T_NAV_INFO_vAddLakeChartTexts(POINT ptMM);
void T_NAV_INFO_vAddCursorWaypoint(void);
// The search radius (nautical miles) of a chart view: 5/128 of its range.
double T_NAV_INFO_dRadiusOfMap(const MAPCONTEXT2 &map);
// The distance in nautical miles between two Mercator points.
BOOLEAN T_NAV_INFO_bDistanceNm(const POINT &from, const POINT &to, double *pd);
// Search criteria of a chart search: the class (0 any), any id, the point.
void T_NAV_INFO_vSetCriteria(SEARCHCONTEXT2 *pSearch, UCHAR u8Class, POINT pt, double dMaxDistance);
// Loads into the photo page the first readable photo of the folder (an
// absolute platform path ending in '/') whose name begins with the stem,
// compared without regard to case; TRUE when one was loaded.
BOOLEAN T_NAV_INFO_bLoadPhoto(const char *pcFolder, const char *pcStem);
// The point, area and line objects of the map near the point onto the page
// (the caller holds the object-text engine, set up); FALSE when the page
// refused a line or closed.
BOOLEAN T_NAV_INFO_bAddChartObjects(MAPCONTEXT2 *pMap, POINT pt, double dRadius);
// The chart part of the fill: objects, ports and stations near the point.
void T_NAV_INFO_vAddChartInfo(POINT ptMM);
// Draws the graph of the page's station for the day of nGraphDate (the
// caller holds RES_NAV_INFO); TRUE when drawn.
BOOLEAN T_NAV_INFO_bDrawGraph(void);
// Closes the page; the caller holds RES_NAV_INFO.
void T_NAV_INFO_vResetState(void);
// Appends a line (see the page's source); FALSE when closed or full.
BOOLEAN T_NAV_INFO_bAddLine(const char *sLine, BOOLEAN bMalloced, S32 nIndent);
// Adds the lines of one AIS target.
void T_NAV_INFO_vFillVessel(ais_DeviceInfo *pAisInfo);
// Draw function of the page's layer.
void T_NAV_INFO_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The graph's parts below its title: the present-time marker's x for a
// time and the station's offset; the tide panel of 97 heights (metres) and
// the current's speed and direction panels of 97 values (knots, degrees),
// each value converted to the user's unit in place.
S32 T_NAV_INFO_nMarkerX(SLONG s32Offset, S32 s32Time);
void T_NAV_INFO_vDrawTidePanel(BITMAP *pBitmap, TIDE *Tides, BOOLEAN b12Hour, S32 x);
void T_NAV_INFO_vDrawCurrentPanels(BITMAP *pBitmap, CURRENT *Currents, BOOLEAN b12Hour, S32 x);
// TRUE when the page holds the text as one line or as a line with its
// wrapped continuation lines; with bAnyIndent as a run of lines at any indent.
BOOLEAN T_NAV_INFO_bPageHolds(const char *pc, BOOLEAN bAnyIndent = FALSE);
// The lines of a port-services-guide object.
typedef enum : U8 {
  PSG_LINE_CATSER = 0,
  PSG_LINE_CATSUB = 1,
  PSG_LINE_OBJNAM = 2,
  PSG_LINE_STRNAM = 3,
  PSG_LINE_CITY_STATE_ZIP = 4,
  PSG_LINE_NATION = 5,
  PSG_LINE_TELNUM = 6,
  PSG_LINE_FRENUM = 7,
  PSG_LINE_FAXNUM = 8,
  PSG_LINE_E_MAIL = 9,
  PSG_LINE_WEBSIT = 10,
  PSG_LINE_COUNT = 11,
} PSG_LINE_TYPE;
// How one attribute of a guide object goes onto its line.
typedef struct tag_PSG_INFO_FORMAT {
  char sPrefix[20];
  U16 u16Attribute;
  const char *sListSep;
  const char *sPostfix;
  PSG_LINE_TYPE eLineType;
} PSG_INFO_FORMAT;
// Reads one attribute of the object; FALSE when the object has none.
using PSG_ATTRIBUTE_READER = std::function<bool(U16 u16Code, ATTRIBUTEINFO2 *pOut)>;
// The guide object's present lines in line order ('&' written "and").
std::vector<std::string> T_NAV_INFO_vPsgLines(const PSG_ATTRIBUTE_READER &read, const RESOURCECONTEXT2 *pResources);
// A guide object's lines onto the page after an empty line, unless the page
// holds them already; FALSE when the page refused a line.
BOOLEAN T_NAV_INFO_bAddPsgObject(const std::vector<std::string> &lines);
// A tide event's line, and a current event's two lines (its name, then its
// time, speed and direction), in the user's units.
void T_NAV_INFO_vTideEventText(const TIDE *pTide, SLONG s32Offset, U32 u32Lang, char *pcLine, size_t size);
void T_NAV_INFO_vCurrentEventText(const CURRENT *pCurrent, SLONG s32Offset, U32 u32Lang, char *pcHead,
                                  size_t headSize, char *pcLine, size_t lineSize);
// One chart object's description onto the page: the first land area's
// line, a lake's text in place of that land line, any other text unless the
// page holds it. FALSE when the page refused it (or held no land line for
// the lake).
BOOLEAN T_NAV_INFO_bAddObjectText(UCHAR u8Class, const char *pcText, std::string *pLand);
// The list's objects in turn; FALSE when the conversion ended early.
BOOLEAN T_NAV_INFO_bConvertObjects(XP_OBJSLIST_CONTEXT *pObjectListContext, std::string *pLand);
void T_NAV_INFO_vConvertObjectList(XP_OBJSLIST_CONTEXT *pObjectListContext);
