// The chart part of the cursor information page: the ports and the tide and
// current stations of the chart data near the cursor, with their positions,
// port services and the day's tide or current events, and the first
// station's graph. It runs in the chart-information task and takes the
// page's lock only around each change of the page.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "CHARTLIB/nv_math.h"
#include "CHARTLIB/ut_utils.h"
#include "CHARTLIB/xp_text.h"
#include "LSVC/l_utils.h"
#include "TIDELIB/tc_tides.h"
#include "chart/t_chart.h"
#include "chart/t_chart_data.h"
#include "chartdata/u_chart_cache.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "info/t_info.h"
#include "runtime/h_memory.h"
#include "t_nav_info_private.h"
#include "texts/text_tables.h"

namespace {

// The turn is twice the half width, 2 * 20038300 = 40076600 metres, so adding or taking one turn
// brings an x just past the edge back into the band.
constexpr S32 MERCATOR_HALF_X = 20038300, MERCATOR_TURN_X = 40076600, MERCATOR_MAX_Y = 15433198;
// 5/128 as an exact binary fraction: a range of 1 nm gives about 72 metres.
constexpr double RANGE_TO_RADIUS = 0.0390625;
constexpr double METRES_PER_NM = 1852.0;
// Without a chart view at the point, the radius of a 1 nm range.
constexpr double DEFAULT_RANGE_NM = 1.0;
constexpr SINT NEAREST_PORTS = 5;
constexpr SLONG EVENT_TIME_BASE = 172800;  // keeps an event's time away from 0, which formats as none
constexpr size_t PORT_LINE_CHARS = 88;
constexpr SINT TOKEN_CHARS = 44;
constexpr SINT SERVICES_MAX = 100;
constexpr ERRORCODE STATUS_REFUSED = 0x1000811Fu;
constexpr ERRORCODE BP_NO_TOKEN = 0x10010004u;
constexpr UCHAR CLASS_LAKE = 70, CLASS_LAND = 74, CLASS_COVERAGE = 82, CLASS_SOUNDING = 136, CLASS_ANNOTATION = 201;
// The line search measures its distance in pixels, unlike the point and area searches, which take
// the radius.
constexpr double LINE_SEARCH_PIXELS = 10.0;
constexpr size_t LAND_COMPARE = 44;
constexpr size_t DESCRIPTION_BYTES = 1024;

// Working copies of the chart task's port tables: it filters the shared ones
// while it draws port icons. The graph keeps a copy of its station's table.
BPTABLE s_Table, s_Table2, s_GraphTable;

// True only if the value was both fetched and marked valid, so *p may be used without another
// test.
bool bValidS32(FOURCHARID id, S32 *p) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(id, p, &bValid, nullptr) && bValid;
}

// The chart offset 'SCON'/'SCOT' applied with the given sign, x wrapped round
// the world and y held within the Mercator band.
POINT ptOffsetPoint(POINT pt, int sign) {
  S32 dx = 0, dy = 0;
  if (!H_DATABASE_bFetchS32(FCID("SCON"), &dx, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("SCOT"), &dy, nullptr, nullptr))
    return pt;
  // The sums are made in 64 bits, as two large 32-bit values could overflow before the wrap below.
  S64 x = static_cast<S64>(pt.x) + sign * static_cast<S64>(dx);
  S64 y = static_cast<S64>(pt.y) + sign * static_cast<S64>(dy);
  // Example: 20000000 + 100000 = 20100000 is past the edge and becomes -19976600. A single turn is
  // taken off, which is enough for offsets smaller than one turn.
  if (x > MERCATOR_HALF_X) x -= MERCATOR_TURN_X;
  if (x < -MERCATOR_HALF_X) x += MERCATOR_TURN_X;
  y = std::clamp<S64>(y, -MERCATOR_MAX_Y, MERCATOR_MAX_Y);
  return POINT{static_cast<S32>(x), static_cast<S32>(y)};
}

// The search radius in nautical miles: 5/128 of the chart view's range there.
double dSearchRadius(POINT pt) {
  // Static, like the other large contexts here, so this code must stay within one task.
  static MAPCONTEXT2 s_Map;
  RESOURCECONTEXT2 *pResources = nullptr;
  if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_NV2, &pt, &s_Map, &pResources))
    return DEFAULT_RANGE_NM * RANGE_TO_RADIUS;
  return T_NAV_INFO_dRadiusOfMap(s_Map);
}

bool bDistanceNm(const POINT &from, const POINT &to, double *pd) { return T_NAV_INFO_bDistanceNm(from, to, pd); }

}  // namespace

// The view's width in metres becomes nautical miles and then the radius: 18520 m is 10 nm and
// gives 0.39 nm. A width of 0 counts as a 1 nm range, so the radius does not vanish.
double T_NAV_INFO_dRadiusOfMap(const MAPCONTEXT2 &map) {
  const double range = map.sChartView.ulViewSizeX > 0 ? map.sChartView.ulViewSizeX / METRES_PER_NM : DEFAULT_RANGE_NM;
  return range * RANGE_TO_RADIUS;
}

// Writes *pd only when it returns TRUE. The course is worked out first because the distance call
// needs it.
BOOLEAN T_NAV_INFO_bDistanceNm(const POINT &from, const POINT &to, double *pd) {
  POSITION a{}, b{};
  if (nv_MeterToDegr(&from, &a) != NV_OK || nv_MeterToDegr(&to, &b) != NV_OK) return FALSE;
  DOUBLE course = 0.0, d = 0.0;
  const ERRORCODE e = nv_RouteAngle(&from, &to, &course);
  // Two equal points have no course, yet that is a good answer here: the distance is 0, and a port
  // right under the cursor is still listed.
  if (e == NV_REM_SAME_POINT) {
    *pd = 0.0;
    return TRUE;
  }
  if (e != NV_OK || nv_CalcDistance(&a, &b, course, &d) != NV_OK) return FALSE;
  *pd = d;
  return TRUE;
}

// Clears the whole context first, so that no position or result of an earlier search carries over.
// Class 0 is passed for the general object search and CLASS_PSG for the guide's. The unit of the
// distance is the caller's matter: pixels for lines, nautical miles otherwise.
void T_NAV_INFO_vSetCriteria(SEARCHCONTEXT2 *pSearch, UCHAR u8Class, POINT pt, double dMaxDistance) {
  *pSearch = SEARCHCONTEXT2{};
  SEARCHCRITERIA2 &c = pSearch->sCriteria;
  c.ucS57Type = u8Class;
  c.ulUNIQID = 0;
  c.usVALFLAG = 2;
  c.lLatitudeCoordinates = pt.y;
  c.lLongitudeCoordinates = pt.x;
  c.fMaxDistance = dMaxDistance;
}

namespace {

// A snapshot that lets long loops stop early. The page may close right after it, so
// T_NAV_INFO_bAddLine tests again under its own lock.
bool bOpen() {
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  return s_Info.bActive != FALSE;
}

}  // namespace

// Finds a text even if it was wrapped, by matching successive lines against successive parts of
// it. "PORT: Alpha Harbour" stored as "PORT: Alpha " and "Harbour" moves at from 0 to 12 to 19,
// its full length. This relies on wrapping keeping the blanks.
BOOLEAN T_NAV_INFO_bPageHolds(const char *pc, BOOLEAN bAnyIndent) {
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  const size_t n = std::strlen(pc);
  for (U32 i = 0; i < s_Info.nCount; ++i) {
    size_t at = 0;
    for (U32 k = i; k < s_Info.nCount && at < n; ++k) {
      const char *line = s_Info.sLine[k] != nullptr ? s_Info.sLine[k] : "";
      const size_t m = std::strlen(line);
      // A line longer than what is left of the text fails too, since the comparison meets the
      // text's terminator. An empty line ends the match, so a text is not found across a
      // separator.
      if (m == 0 || std::strncmp(pc + at, line, m) != 0) break;
      // Continuation lines sit one indent deeper than their first line; without this test,
      // separate entries that happen to join up would count as one. The guide objects switch it
      // off, as their lines share indent 0.
      if (k > i && !bAnyIndent && s_Info.nIndent[k] != s_Info.nIndent[i] + 1) break;
      at += m;
    }
    if (at == n) return TRUE;
  }
  return FALSE;
}

namespace {

bool bPageHolds(const char *pc) { return T_NAV_INFO_bPageHolds(pc) != FALSE; }

// The prefix is part of the text tested for duplicates, so a port and a tide station of the same
// name both get an entry.
const char *pcPrefix(SITE_QUALIFIER q) {
  switch (q) {
    case PORT:
      return "PORT: ";
    case POINT_OF_INTEREST:
      return "POINT OF INTEREST: ";
    case LAKE_POND:
      return "LAKE OR POND: ";
    case TOWN:
      return "TOWN: ";
    case TIDE_STATION:
      return "TIDE STATION: ";
    case CURRENT_STATION:
      return "CURRENT STATION: ";
    default:
      return "";
  }
}

UNIT_TYPE eUnits(DATA_TYPE t) { return H_DATABASE_CurrentUnits(t); }
U32 nLang() {
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  return s_Info.nLang;
}

// The event's time of day as the user's clock shows it.
void vEventTime(UT_TIMEOFS hhmmss, SLONG offset, char *out) {
  const SLONG secs = hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
  T_INFO_vFormatTime(static_cast<time_t>(secs + EVENT_TIME_BASE - offset), FALSE, TRUE, out, nullptr, nullptr);
}

// FALSE means that the page refused a line. A station whose tides cannot be computed returns true,
// so the search goes on with the next one.
bool bAddTideEvents(BPTABLE *pTable, SINT code, UT_DATE date, SLONG offset) {
  DAILY_TIDES day{};
  if (tc_DailyTidesByPortCode(pTable, code, date, &day) != TC_OK) return true;
  for (const TIDE &t : day.Tide) {
    // Unused entries may lie between used ones, hence the skip instead of an end to the loop.
    if (t.Type == TC_NO_TIDE) continue;
    char line[160];
    T_NAV_INFO_vTideEventText(&t, offset, nLang(), line, sizeof line);
    if (!T_NAV_INFO_bAddLine(line, FALSE, 1)) return false;
  }
  return true;
}

// The direction as shown: magnetic when the user's headings are, by 'IMGV'.
double dShownDirection(double d) {
  float fVar = 0.0f;
  if (eUnits(D_HEADING) == U_DEG_MAGNETIC && H_DATABASE_bFetchFloat(FCID("IMGV"), &fVar, nullptr, nullptr))
    d = std::fmod(d + 360.0 - fVar, 360.0);
  return d;
}

// Follows the tide version in its return values, but writes two lines for an event: its name at
// indent 1 and its time, speed and direction at indent 2.
bool bAddCurrentEvents(BPTABLE *pTable, SINT code, UT_DATE date, SLONG offset) {
  DAILY_CURRENTS day{};
  if (tc_DailyCurrentsByPortCode(pTable, code, date, &day) != TC_OK) return true;
  for (const CURRENT &c : day.Curr) {
    if (c.Type == TC_NO_CURRENT) continue;
    char head[40], line[200];
    T_NAV_INFO_vCurrentEventText(&c, offset, nLang(), head, sizeof head, line, sizeof line);
    if (!T_NAV_INFO_bAddLine(head, FALSE, 1) || !T_NAV_INFO_bAddLine(line, FALSE, 2)) return false;
  }
  return true;
}

// The station's day and, for the first station met, its graph.
bool bAddStation(BPTABLE *pTable, SINT code, bool bTide) {
  S32 tz = 0, dst = 0;
  // The zone is in minutes: -300 with summer time gives -18000 + 3600 = -14400 seconds. If either
  // setting is missing, the table keeps its own offset. This must come before the events and the
  // copy for the graph, which both use it.
  if (bValidS32(FCID("SLTZ"), &tz) && bValidS32(FCID("SDST"), &dst))
    tc_SetLocalTimeOffset(pTable, static_cast<UT_TIMEOFS>(tz * 60 + (dst != 0 ? 3600 : 0)));
  const SLONG offset = pTable->HarmonicInfoTable.LocalTimeOffset;
  U32 now = 0;
  BOOLEAN bNow = FALSE;
  // Without a known time there is no day to show; the station keeps its name and position, and the
  // search continues.
  if (!H_DATABASE_bFetchU32(FCID("IDTM"), &now, &bNow, nullptr) || !bNow) return true;
  UT_DATE date = 0;
  UT_TIME time = 0;
  // The offset makes this the station's local day, which near midnight differs from the UTC day.
  if (ut_time2date(static_cast<SLONG>(now), &date, &time, offset) == UT_OK) {
    if (!(bTide ? bAddTideEvents(pTable, code, date, offset) : bAddCurrentEvents(pTable, code, date, offset)))
      return false;
  }
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  // The lock was free while the events were computed, so the state is tested afresh. An existing
  // graph stays, which gives it to the first station that could be drawn.
  if (!s_Info.bActive || s_Info.bPhotoPresent || s_Info.bGraphPresent) return true;
  // The page keeps a pointer to this copy for redrawing on later key presses, long after the
  // working table has been overwritten by the next slot.
  s_GraphTable = *pTable;
  s_Info.nGraphDate = static_cast<S32>(now);
  s_Info.bGraphIsTideStation = bTide ? TRUE : FALSE;
  s_Info.pBluePagesTable = &s_GraphTable;
  s_Info.nSiteCode = code;
  // A bitmap left from a failed drawing is used again instead of creating a second one on the same
  // pixels.
  if (s_Info.pGraphBitmap == nullptr)
    s_Info.pGraphBitmap =
        G_BUFFERS_pCreateBitmap(NAV_INFO_GRAPH_WIDTH, NAV_INFO_GRAPH_HEIGHT, nullptr, s_aSharedBitmapBuffer);
  s_Info.bGraphPresent = s_Info.pGraphBitmap != nullptr ? T_NAV_INFO_bDrawGraph() : FALSE;
  return true;
}

// The slot's ports and stations within the radius, nearest first. FALSE when
// the page refused a line.
bool bAddPorts(BPTABLE *pTable, BPTABLE *pTable2, POINT pt, double radius) {
  WALKINFOTABLE walk{};
  if (bp_SetSiteFilters(pTable, GENERIC_SITE, ALL_SITES, &walk) != BP_OK) return true;
  // The first element is the number found and the codes follow from index 1, hence the extra
  // place.
  SLONG list[NEAREST_PORTS + 1] = {};
  if (bp_GetClosestPortCodes(pTable, pt.x, pt.y, list, NEAREST_PORTS) != BP_OK) return true;
  const SLONG n = std::clamp<SLONG>(list[0], 0, NEAREST_PORTS);
  for (SLONG k = 1; k <= n && bOpen(); ++k) {
    const SINT code = static_cast<SINT>(list[k]);
    POINT ptPort{};
    double d = 0.0;
    // The list runs from near to far, so the first port beyond the radius ends the loop. A port
    // whose place cannot be worked out ends it as well.
    if (bp_GetPortCoord(pTable, code, &ptPort) != BP_OK || !bDistanceNm(pt, ptPort, &d) || d > radius) break;
    SITE_QUALIFIER q = VOID_QUALIFIER;
    bp_GetSiteQualifier(pTable, code, &q);
    char name[PORT_LINE_CHARS + 1] = {};
    bp_GetPortName(pTable, code, name, sizeof name);
    char line[PORT_LINE_CHARS + 1];
    std::snprintf(line, sizeof line, "%s%s", pcPrefix(q), name);
    // Several chart slots can hold the same port. If its heading is there, its position, services
    // and events are skipped with it.
    if (bPageHolds(line)) continue;
    if (!T_NAV_INFO_bAddLine(line, FALSE, 0)) return false;
    POSITION pos{};
    // The distance used the chart's coordinates; the position shown has the user's offset taken
    // out again.
    const POINT shown = ptOffsetPoint(ptPort, -1);
    nv_MeterToDegr(&shown, &pos);
    const struct {
      INFO_TEXT label;
      DATA_TYPE type;
      double d;
    } coords[] = {{&PAGE_Latitude, D_POSITION_LAT, pos.lat}, {&PAGE_Longitude, D_POSITION_LON, pos.lon}};
    for (const auto &c : coords) {
      char value[U_NAV_POSITION_TEXT_SIZE] = {}, text[160];
      U32 lang = 0;
      NAV_FORMAT_ENUM format = F_DD_MM_MMM;
      {
        // Copies both settings so that the formatting runs without the lock.
        L_MUTEX_HOLD hold(RES_NAV_INFO);
        lang = s_Info.nLang;
        format = s_Info.ePosFormat;
      }
      U_NAV_vFormatPosition(c.type, c.d, value, format, lang, IPS_SPACE);
      std::snprintf(text, sizeof text, "%s: %s", T_NAV_INFO_pcText(c.label, lang), value);
      if (!T_NAV_INFO_bAddLine(text, FALSE, 1)) return false;
    }
    // Other kinds of site end with their name and position.
    if (q == PORT) {
      if (T_NAV_INFO_eGetPortServices(pTable, pTable2, code) == STATUS_REFUSED) return false;
    } else if (q == TIDE_STATION || q == CURRENT_STATION) {
      if (!bAddStation(pTable, code, q == TIDE_STATION)) return false;
    }
  }
  return true;
}

// The objects of one kind near the point into the list, then into lines.
// FALSE when the page refused a line or closed.
bool bAddObjects(MAPCONTEXT2 *pMap, S32 kind, POINT pt, double radius, std::string *pLand) {
  static XP_OBJSLIST_CONTEXT s_List;
  xp_reset_objectinfo_list(&s_List);
  T_NAV_INFO_vSetCriteria(&s_List.sSearchCtx, 0, pt, kind == XP_SEARCH_LINES ? LINE_SEARCH_PIXELS : radius);
  // first is 1 for the opening call and 0 afterwards, which makes the library continue its search.
  // The step also runs after a "continue", so a skipped object does not start the search over.
  for (SINT first = 1; bOpen(); first = 0) {
    const ERRORCODE e =
        kind == XP_SEARCH_POINTS  ? ch2_FindPoint(pMap, 0, &s_List.sFeatureCtx, &s_List.sSearchCtx, first, 0, 1)
        : kind == XP_SEARCH_AREAS ? ch2_FindArea(pMap, 0, &s_List.sFeatureCtx, &s_List.sSearchCtx, first, 0, 1, 0)
                                  : ch2_FindLine(pMap, 0, &s_List.sFeatureCtx, &s_List.sSearchCtx, first, 0, 1, 0);
    if (e != CH2_OK) break;
    const UCHAR cls = s_List.sFeatureCtx.sFeatureRecordInfo.ucS57Type;
    // Passed over before they enter the list, so they do not use up its limited places.
    if (kind == XP_SEARCH_POINTS && (cls == CLASS_ANNOTATION || cls == CLASS_SOUNDING)) continue;
    if (kind == XP_SEARCH_AREAS && cls == CLASS_COVERAGE) continue;
    xp_load_object_info(pMap, &s_List, kind);
  }
  return T_NAV_INFO_bConvertObjects(&s_List, pLand);
}

}  // namespace

// Adds an object's text by its class: the first land text is remembered and shown, a lake then
// takes over that line, and others are added unless the page already holds them. FALSE makes the
// callers stop.
BOOLEAN T_NAV_INFO_bAddObjectText(UCHAR u8Class, const char *pcText, std::string *pLand) {
  if (pcText == nullptr || pcText[0] == '\0') return TRUE;
  if (u8Class == CLASS_LAND && pLand->empty()) {
    *pLand = pcText;
    return T_NAV_INFO_bAddLine(pcText, FALSE, 0);
  }
  if (u8Class == CLASS_LAKE && !pLand->empty()) {
    // The lake lies inside the land: its text takes the land's line.
    L_MUTEX_HOLD hold(RES_NAV_INFO);
    for (U32 i = 0; i < s_Info.nCount && s_Info.bActive; ++i) {
      // A stored line has at most 42 characters, so comparing 44 takes in its terminator: the line
      // must equal the land text, not merely begin like it.
      if (s_Info.sLine[i] == nullptr || std::strncmp(s_Info.sLine[i], pLand->c_str(), LAND_COMPARE) != 0) continue;
      // The new block is obtained before the old one is freed, so the land's line stays intact if
      // memory runs out.
      auto *pBlock = static_cast<char *>(H_MEMORY_pvMalloc(NAV_INFO_LINE_BLOCK));
      if (pBlock == nullptr) return FALSE;
      // Cut to one line instead of wrapped, because the text takes over a single place and the
      // lines after it do not move.
      std::snprintf(pBlock, NAV_INFO_LINE_BLOCK, "%.*s", static_cast<int>(NAV_INFO_LINE_CHARS), pcText);
      if (s_Info.bMallocedLine[i]) H_MEMORY_vFree(const_cast<char *>(s_Info.sLine[i]));
      s_Info.sLine[i] = pBlock;
      s_Info.bMallocedLine[i] = TRUE;
      return TRUE;
    }
    return FALSE;
  }
  if (T_NAV_INFO_bPageHolds(pcText)) return TRUE;
  return T_NAV_INFO_bAddLine(pcText, FALSE, 0);
}

// Goes through the collected objects in the order found. The text buffer is static, so each text
// has to be stored before the next object is described; T_NAV_INFO_bAddObjectText does so. FALSE
// also reports a page that closed on the way.
BOOLEAN T_NAV_INFO_bConvertObjects(XP_OBJSLIST_CONTEXT *pObjectListContext, std::string *pLand) {
  static char s_acText[DESCRIPTION_BYTES];
  const SINT n = std::clamp<SINT>(pObjectListContext->sObjsInfo.iMaxLines, 0, XP_MAX_OBJECTS);
  for (SINT i = 0; i < n && bOpen(); ++i) {
    XP_OBJ_DESCR &d = pObjectListContext->sObjsInfo.sObjDescr[i];
    BOOL bAbbr = FALSE;
    s_acText[0] = '\0';
    // An object without a description is left out and the rest still follow.
    if (xp_GetNaturalLanguageString(&d, s_acText, &bAbbr) != CH2_OK) continue;
    s_acText[DESCRIPTION_BYTES - 1] = '\0';
    if (!T_NAV_INFO_bAddObjectText(static_cast<UCHAR>(d.uiObjCode[0]), s_acText, pLand)) return FALSE;
  }
  return bOpen() ? TRUE : FALSE;
}

// Starts with an empty land text, so a lake in this list cannot replace a line written for another
// list.
void T_NAV_INFO_vConvertObjectList(XP_OBJSLIST_CONTEXT *pObjectListContext) {
  std::string land;
  T_NAV_INFO_bConvertObjects(pObjectListContext, &land);
}

void T_NAV_INFO_vTideEventText(const TIDE *pTide, SLONG s32Offset, U32 u32Lang, char *pcLine, size_t size) {
  static const char *const kTexts[] = {"High Tide: ",  "Low Tide: ",    "Up Tide: ",
                                       "Down Tide: ",  "Rising Tide: ", "Falling Tide: "};
  const UNIT_TYPE depth = eUnits(D_DEPTH);
  char time[64] = {};
  vEventTime(pTide->Time, s32Offset, time);
  // The library gives metres; the height goes through the internal unit into the user's depth
  // unit.
  const double h = dConvertFromInternal(dConvertToInternal(pTide->Intensity, D_DEPTH, U_METRES), D_DEPTH, depth);
  // The type is tested against the table's length first, so an unfamiliar one reads "Unknown: ".
  // The table's order must follow the type numbers.
  std::snprintf(pcLine, size, "%s%s %3.2f%s", pTide->Type < 6 ? kTexts[pTide->Type] : "Unknown: ", time, h,
                H_DATABASE_pcUnitsString(depth, u32Lang));
}

// Builds the two lines of an event: the name into pcHead; the time and, for a running current,
// speed and direction into pcLine. Slack water with intensity 0 shows its time alone.
void T_NAV_INFO_vCurrentEventText(const CURRENT *pCurrent, SLONG s32Offset, U32 u32Lang, char *pcHead,
                                  size_t headSize, char *pcLine, size_t lineSize) {
  static const char *const kTexts[] = {"Max Flood:",        "Max Ebb:",      "Slack Before Flood:",
                                       "Slack Before Ebb:", "Flood Current:", "Ebb Current:",
                                       "Indirect Current:", "Slack:"};
  std::snprintf(pcHead, headSize, "%.30s", pCurrent->Type < 8 ? kTexts[pCurrent->Type] : "Unknown");
  const UNIT_TYPE speed = eUnits(D_SPEED), heading = eUnits(D_HEADING);
  char line[200] = {}, time[64] = {};
  vEventTime(pCurrent->Time, s32Offset, time);
  size_t n = static_cast<size_t>(std::snprintf(line, sizeof line, "%s", time));
  if (pCurrent->Intensity > 0) {
    const double v = dConvertFromInternal(dConvertToInternal(pCurrent->Intensity, D_SPEED, U_KNOTS), D_SPEED, speed);
    n += static_cast<size_t>(
        std::snprintf(line + n, sizeof line - n, " %3.2f%s", v, H_DATABASE_pcUnitsString(speed, u32Lang)));
    // A negative direction means that none is known. The test of n matters because snprintf
    // returns the length it wanted, which can exceed the buffer.
    if (pCurrent->Direction >= 0 && n < sizeof line)
      std::snprintf(line + n, sizeof line - n, " %03.0f%s", dShownDirection(pCurrent->Direction),
                    H_DATABASE_pcUnitsString(heading, u32Lang));
  }
  line[43] = '\0';  // at most 43 characters
  std::snprintf(pcLine, lineSize, "%s", line);
}

// The second table supplies the telephone number, the first the services. STATUS_REFUSED is
// returned just when the page takes no more lines; a failed lookup still gives BP_OK, so the
// caller moves on to the next port.
ERRORCODE T_NAV_INFO_eGetPortServices(BPTABLE *pBluePagesTable, BPTABLE *pBluePagesTable2, SINT nPortCode) {
  if (pBluePagesTable2 != nullptr && nPortCode >= 0) {
    static OTHERDATA s_Other;
    if (bp_GetOtherDataByName(pBluePagesTable2, nPortCode, "Tel.", &s_Other) == BP_OK) {
      char line[BP_TEXT_BYTES + 8];
      if (s_Other.AttributeType == ATTRIB_STRING) {
        // The precision bounds the read, so the string need not end in a terminator.
        std::snprintf(line, sizeof line, "TEL: %.*s", static_cast<int>(BP_TEXT_BYTES),
                      reinterpret_cast<const char *>(s_Other.AttribValue.String));
      } else {
        std::snprintf(line, sizeof line, "TEL: %ld", static_cast<long>(s_Other.AttribValue.SignedInteger));
      }
      if (!T_NAV_INFO_bAddLine(line, FALSE, 1)) return STATUS_REFUSED;
    }
  }
  static PORTSERV s_Nodes[SERVICES_MAX];
  if (pBluePagesTable == nullptr || bp_GetPortBPServices(pBluePagesTable, nPortCode, s_Nodes, SERVICES_MAX) != BP_OK)
    return BP_OK;
  // Pair lists: the count, then (kind, number) pairs.
  static SLONG s_Principal[1 + 2 * SERVICES_MAX], s_Sub[1 + 2 * SERVICES_MAX];
  if (bp_GetPortPrincipalServices(s_Nodes, s_Principal, SERVICES_MAX) != BP_OK) return BP_OK;
  const SLONG n = std::clamp<SLONG>(s_Principal[0], 0, SERVICES_MAX);
  for (SLONG i = 0; i < n; ++i) {
    // Pair i lies at 1 + 2i and 2 + 2i: the first at 1 and 2, the second at 3 and 4.
    const SINT kind = static_cast<SINT>(s_Principal[1 + 2 * i]), number = static_cast<SINT>(s_Principal[2 + 2 * i]);
    char token[TOKEN_CHARS + 1] = {};
    const ERRORCODE e = bp_GetToken(pBluePagesTable, kind, number, token, sizeof token);
    // A service without a name is dropped together with its sub-services. After other errors its
    // own line is missing, but the sub-services are still listed.
    if (e == BP_NO_TOKEN) continue;
    if (e == BP_OK && !T_NAV_INFO_bAddLine(token, FALSE, 1)) return STATUS_REFUSED;
    if (bp_GetPortSubServices(s_Nodes, kind, number, s_Sub, SERVICES_MAX) != BP_OK) continue;
    const SLONG m = std::clamp<SLONG>(s_Sub[0], 0, SERVICES_MAX);
    for (SLONG j = 0; j < m; ++j) {
      char sub[TOKEN_CHARS + 1] = {};
      if (bp_GetToken(pBluePagesTable, static_cast<SINT>(s_Sub[1 + 2 * j]), static_cast<SINT>(s_Sub[2 + 2 * j]), sub,
                      sizeof sub) != BP_OK)
        continue;
      if (!T_NAV_INFO_bAddLine(sub, FALSE, 2)) return STATUS_REFUSED;
    }
  }
  return BP_OK;
}

namespace {

constexpr UCHAR CLASS_PSG = 214;
constexpr UCHAR LAYER_PSG = 188;
constexpr USHORT RESOURCE_TEXT_CHARS = 256;

// Rows with the same line type are joined in table order, so moving a row changes the wording
// within its line. The order of the lines themselves comes from the line types.
constexpr PSG_INFO_FORMAT s_PsgInfoFormat[13] = {
    {"-", 204, "", "-", PSG_LINE_CATSER},
    {"--", 205, ", ", "--", PSG_LINE_CATSUB},
    {"", 109, "", "", PSG_LINE_OBJNAM},
    {"", 223, "", "", PSG_LINE_STRNAM},
    {"", 224, "", ", ", PSG_LINE_CITY_STATE_ZIP},
    {"", 226, "", " ", PSG_LINE_CITY_STATE_ZIP},
    {"", 202, "", "", PSG_LINE_CITY_STATE_ZIP},
    {"", 106, "", "", PSG_LINE_NATION},
    {"tel: ", 221, "", "", PSG_LINE_TELNUM},
    {"toll-free: ", 212, "", "", PSG_LINE_FRENUM},
    {"fax: ", 211, "", "", PSG_LINE_FAXNUM},
    {"email: ", 210, "", "", PSG_LINE_E_MAIL},
    {"http://", 222, "", "", PSG_LINE_WEBSIT},
};

// A value as the page shows it: every '&' written "and".
std::string sAnd(const char *pc, size_t n) {
  std::string out;
  for (size_t i = 0; i < n && pc[i] != '\0'; ++i) {
    if (pc[i] == '&')
      out += "and";
    else
      out += pc[i];
  }
  return out;
}

std::string sEnumText(U16 code, ULONG value) {
  const char *pc = ch2_GetAttributeEnumText(code, value);
  return pc != nullptr ? sAnd(pc, std::strlen(pc)) : std::string();
}

// The attribute's value as text by its kind; an attribute of another kind has none.
std::string sPsgValue(const ATTRIBUTEINFO2 &a, const PSG_INFO_FORMAT &row, const RESOURCECONTEXT2 *pResources) {
  const auto &v = a.uAttributeValue;
  switch (a.ucAttributeType) {
    case CH2_ATTR_ENUM:
      return sEnumText(row.u16Attribute, v.ucEnum);
    case CH2_ATTR_LIST: {
      std::string out;
      // The stored count is held to the array's size before it drives the loop.
      const SINT n = std::clamp<SINT>(v.sList.iNoInList, 0, static_cast<SINT>(sizeof v.sList.ucAttributeListValue));
      for (SINT i = 0; i < n; ++i) {
        const std::string text = sEnumText(row.u16Attribute, v.sList.ucAttributeListValue[i]);
        // Values without a text are skipped before the separator is added, so a gap in the middle
        // gives "A, C" and not "A, , C".
        if (text.empty()) continue;
        if (!out.empty()) out += row.sListSep;
        out += text;
      }
      return out;
    }
    case CH2_ATTR_STRING:
      return sAnd(v.sString.cString,
                  static_cast<size_t>(std::clamp<SINT>(v.sString.iNoOfCharsInString, 0, sizeof v.sString.cString)));
    case CH2_ATTR_TEXT_ID: {
      char text[RESOURCE_TEXT_CHARS] = {};
      // Goes in as the room available and comes back as the length, which is bounded once more
      // below.
      USHORT length = sizeof text;
      if (pResources == nullptr || ch2_GetResourceText(v.ulResourceId, pResources, text, &length) != CH2_OK)
        return std::string();
      return sAnd(text, std::min<size_t>(length, sizeof text));
    }
    default:
      return std::string();
  }
}

// The guide objects near the point; FALSE when the page refused a line.
bool bAddPsgObjects(POINT pt, double radius) {
  static MAPCONTEXT2 s_Map;
  static FEATURECONTEXT2 s_Feature;
  static SEARCHCONTEXT2 s_Search;
  RESOURCECONTEXT2 *pResources = nullptr;
  POINT at = pt;
  if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_PSG, &at, &s_Map, &pResources)) return true;
  T_NAV_INFO_vSetCriteria(&s_Search, CLASS_PSG, pt, radius);
  // The reader needs no capture because s_Map and s_Feature are static. It reads whichever object
  // the last search call left in s_Feature, so an object's lines must be built before the next one
  // is searched.
  const PSG_ATTRIBUTE_READER read = [](U16 code, ATTRIBUTEINFO2 *pOut) {
    return ch2_GetSpecificAttribute(&s_Map.sMapHeader.iChartDeviceId, &s_Feature, pOut, code) == CH2_OK;
  };
  for (SINT first = 1; bOpen(); first = 0) {
    if (ch2_FindPoint(&s_Map, LAYER_PSG, &s_Feature, &s_Search, first, 0, 1) != CH2_OK) break;
    if (!T_NAV_INFO_bAddPsgObject(T_NAV_INFO_vPsgLines(read, pResources))) return false;
  }
  return true;
}

}  // namespace

// Gathers the attributes into one string for a line type. An attribute that cannot be read adds
// nothing, not even its prefix, and a line type with no attribute read is left out of the result.
std::vector<std::string> T_NAV_INFO_vPsgLines(const PSG_ATTRIBUTE_READER &read, const RESOURCECONTEXT2 *pResources) {
  std::array<std::string, PSG_LINE_COUNT> line;
  std::array<bool, PSG_LINE_COUNT> present{};
  for (const PSG_INFO_FORMAT &row : s_PsgInfoFormat) {
    static ATTRIBUTEINFO2 s_Attribute;
    // Cleared for every row, as the static record would otherwise carry the last attribute's value
    // along.
    s_Attribute = ATTRIBUTEINFO2{};
    if (!read(row.u16Attribute, &s_Attribute)) continue;
    line[row.eLineType] += row.sPrefix + sPsgValue(s_Attribute, row, pResources) + row.sPostfix;
    present[row.eLineType] = true;
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < line.size(); ++i)
    if (present[i]) out.push_back(line[i]);
  return out;
}

// Joins the lines to test whether the whole object is already there, in which case nothing is
// added. Otherwise a blank line sets it apart from what precedes it.
BOOLEAN T_NAV_INFO_bAddPsgObject(const std::vector<std::string> &lines) {
  if (lines.empty()) return TRUE;
  std::string joined;
  for (const std::string &l : lines) joined += l;
  if (T_NAV_INFO_bPageHolds(joined.c_str(), TRUE)) return TRUE;
  if (!T_NAV_INFO_bAddLine("", FALSE, 0)) return FALSE;
  for (const std::string &l : lines)
    if (!T_NAV_INFO_bAddLine(l.c_str(), FALSE, 0)) return FALSE;
  return TRUE;
}

// One land text serves the three searches. Points come first, then areas, then lines, which also
// sets the order on the page.
BOOLEAN T_NAV_INFO_bAddChartObjects(MAPCONTEXT2 *pMap, POINT pt, double dRadius) {
  std::string land;
  for (S32 kind : {XP_SEARCH_POINTS, XP_SEARCH_AREAS, XP_SEARCH_LINES})
    if (!bAddObjects(pMap, kind, pt, dRadius, &land)) return FALSE;
  return TRUE;
}

// Describes the surroundings in three steps: chart objects, then ports and stations from each
// chart slot, then guide objects. The work runs inside the cache's recovery call, so a "return" in
// the block leaves just the block. A refused line ends the remaining steps.
void T_NAV_INFO_vAddChartInfo(POINT ptMM) {
  const POINT pt = ptOffsetPoint(ptMM, +1);
  U_CHART_CACHE_nRecoveryPoint([&] {
    const double radius = dSearchRadius(pt);
    // The chart objects near the point, described by the object-text rules.
    static MAPCONTEXT2 s_Map;
    RESOURCECONTEXT2 *pResources = nullptr;
    POINT at = pt;
    if (T_CHART_bGetCurrentMapContext(CHART_FILETYPE_NV2, &at, &s_Map, &pResources)) {
      XP_INSPECTION inspection;
      U32 u32Lang = 0;
      {
        L_MUTEX_HOLD hold(RES_NAV_INFO);
        u32Lang = s_Info.nLang;
      }
      const UNIT_TYPE depth = eUnits(D_DEPTH);
      // The guide's and the photo file's texts, for objects that name them.
      RESOURCECONTEXT2 *pGuide = nullptr, *pPhoto = nullptr;
      if (T_CHART_bChartsAreLoaded()) {
        const SINT id = s_Map.sMapHeader.iChartDeviceId;
        T_CHART_bGetResourceContext(&pGuide, U_CHART_CACHE_s32GetPSGChartId(id));
        T_CHART_bGetResourceContext(&pPhoto, U_CHART_CACHE_s32GetPPChartId(id));
      }
      // Must come before the objects are described, as it sets the language, the text sources and
      // the depth unit for them. Units other than feet and fathoms become metres.
      xp_Init(xp_TextLanguageOfDisplayLanguage(u32Lang), pResources, pGuide, pPhoto,
              depth == U_FEET ? PL_FEET : depth == U_FATHOMS ? PL_FATHOMS : PL_METERS);
      if (!T_NAV_INFO_bAddChartObjects(&s_Map, pt, radius)) return;
    }
    for (S32 j = 0; j < static_cast<S32>(CHART_FILE_COUNT) && bOpen(); ++j) {
      const BPTABLE *pShared = T_CHART_pBluePagesTable(j);
      if (pShared == nullptr) continue;
      // Copied afresh for each slot, because the port search sets filters in the table it is
      // given.
      s_Table = *pShared;
      const BPTABLE *pShared2 = T_CHART_pBluePagesTable2(j);
      if (pShared2 != nullptr) s_Table2 = *pShared2;
      // Passes null if this slot has no second table; s_Table2 may still hold the one of an
      // earlier slot.
      if (!bAddPorts(&s_Table, pShared2 != nullptr ? &s_Table2 : nullptr, pt, radius)) return;
    }
    bAddPsgObjects(pt, radius);
  });
}
