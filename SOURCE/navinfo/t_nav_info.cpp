// The cursor information page: lines of text about what lies at the cursor,
// on layer 291 of every view, with a day's tide or current graph under them.
// One record holds the page under lock 12; the opening menu action, the
// chart-information task's fill, the navigation task's keys and the view
// task's drawing each take it around their change.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "ais/ais_exe.h"
#include "chart/u_chart_generic.h"
#include "database/h_database.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "info/t_info.h"
#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "CHARTLIB/nv_math.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav_twr.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_edit.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_nav_info_private.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

// Collects text lines into one record, draws them with an optional graph or photo, and scrolls or
// closes the page on key presses. T_NAV_INFO_vSetup opens the record, T_NAV_INFO_vFill adds lines
// through T_NAV_INFO_bAddLine, T_NAV_INFO_vRender draws what has arrived so far, and
// T_NAV_INFO_vResetState releases it. The paths share s_Info, whose bActive tells a late step that
// the page has closed. Methods holding the page's lock call others that take it again, so it must
// admit a second take by its own task. RES_AIS_TARGETS and RES_NAV_DATA are taken before it, an
// order to keep.
NAV_INFO s_Info{};
// Two bytes for a photo pixel, counted in 32-bit words. The chart part hands this buffer to the
// graph's bitmap as its pixel store, so there is room for one picture at a time.
U32 s_aSharedBitmapBuffer[NAV_INFO_PHOTO_WIDTH * NAV_INFO_PHOTO_HEIGHT / 2];

namespace {

// The low sixteen bits with 0x0010 clear; vRegister registers the cursor key by a call of its own,
// with different flags.
constexpr U32 KEYS_BUT_CURSOR = 0xFFEF;
constexpr U32 KEYS_RELEASED = 0xFFFE;
constexpr double AIS_SEARCH_NM = 10.0;
constexpr S32 BOX_X = 295, BOX_W = 370;
// Both layouts end at the same edge, 186 + 223 = 282 + 127 = 409, so the first text row at y 385
// suits either; change a y and its height together.
constexpr S32 BOX_Y = 186, BOX_H = 223, BOX_Y_GRAPH = 282, BOX_H_GRAPH = 127;
constexpr S32 DAY_SECONDS = 86400;

// Copies the text first because the font routine wants a terminated string and callers measure
// pieces from the middle of one. The caller vouches for n readable characters; beyond 1099 the
// rest is not measured.
S32 nTextWidth(const char *pc, size_t n) {
  char buf[1100];
  n = std::min(n, sizeof buf - 1);
  std::memcpy(buf, pc, n);
  buf[n] = '\0';
  return static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(buf)));
}

// Stores one line of n characters (n at most 42) in a block of the page's own.
bool bStore(const char *pc, size_t n, S32 nIndent) {
  // Needs the page's lock held by the caller, since the count is tested here and raised further
  // down.
  if (s_Info.nCount >= NAV_INFO_MAX_LINES) return false;
  auto *pBlock = static_cast<char *>(H_MEMORY_pvMalloc(NAV_INFO_LINE_BLOCK));
  if (pBlock == nullptr) {
    log_me("information page: no memory for a line");
    return false;
  }
  n = std::min<size_t>(n, NAV_INFO_LINE_CHARS);
  std::memcpy(pBlock, pc, n);
  pBlock[n] = '\0';
  const U32 i = s_Info.nCount++;
  s_Info.sLine[i] = pBlock;
  // Marks the block as the page's own, so that vFreeLines gives it back.
  s_Info.bMallocedLine[i] = TRUE;
  // Indents are stored unsigned; a negative one would turn into a huge offset when drawn, so it
  // becomes 0.
  s_Info.nIndent[i] = static_cast<U32>(std::max<S32>(nIndent, 0));
  return true;
}

// The longest head of pc (at most n characters) that fits the width: a word
// wider than the whole line is cut there rather than left to make no progress.
size_t nFitting(const char *pc, size_t n, S32 nWidth) {
  size_t k = 0;
  while (k < n && k < NAV_INFO_LINE_CHARS && nTextWidth(pc, k + 1) <= nWidth) ++k;
  // At least one character is returned even when none fits, or the loop in vWrap would not
  // advance.
  return std::max<size_t>(k, 1);
}

// Cuts a text wider than the line into segments of whole words (each with
// the blank after it); later segments one indent further in.
void vWrap(const char *pc, S32 nIndent) {
  const size_t total = std::strlen(pc);
  size_t at = 0;
  S32 nSegIndent = nIndent;
  while (at < total && s_Info.nCount < NAV_INFO_MAX_LINES) {
    // The -1 matches the strict "less than" in T_NAV_INFO_bAddLine: a piece as wide as nRoom
    // passes both tests, one pixel more fails both.
    const S32 nRoom = NAV_INFO_LINE_WIDTH - 1 - NAV_INFO_INDENT_STEP * nSegIndent;
    size_t len = 0;
    while (at + len < total) {
      size_t w = 0;
      while (at + len + w < total && pc[at + len + w] != ' ') ++w;
      while (at + len + w < total && pc[at + len + w] == ' ') ++w;  // the blank goes with its word
      // The trailing blank counts towards both limits. With 42 characters allowed, a 40-letter
      // word and its blank make 41; a following "ab" would make 43, so it opens the next segment.
      if (len + w > NAV_INFO_LINE_CHARS || nTextWidth(pc + at, len + w) > nRoom) break;
      len += w;
    }
    // Zero means that the first word alone is too long, so it is split by characters.
    if (len == 0) len = nFitting(pc + at, total - at, nRoom);
    if (!bStore(pc + at, len, nSegIndent)) return;
    at += len;
    // Later segments share one indent, nIndent + 1, and do not step further in.
    // T_NAV_INFO_bPageHolds recognises a wrapped text by exactly this difference, so the two must
    // change together.
    nSegIndent = nIndent + 1;
  }
}

// The counterpart of the last two calls in T_NAV_INFO_vResetState: keys and layer are held just
// while the page is open.
void vRegister() {
  U_KEYBOARD_bRegisterKeys(M_NAV, KEYS_BUT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(T_NAV_INFO_vRender, NAV_INFO_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

// Walks the whole array, not just nCount entries, so that no pointer or indent of an earlier page
// survives. A block is freed only if its flag says that the page owns it. Needs the lock held.
void vFreeLines() {
  for (U32 i = 0; i < NAV_INFO_MAX_LINES; ++i) {
    if (s_Info.bMallocedLine[i] && s_Info.sLine[i] != nullptr) H_MEMORY_vFree(const_cast<char *>(s_Info.sLine[i]));
    s_Info.sLine[i] = nullptr;
    s_Info.bMallocedLine[i] = FALSE;
    s_Info.nIndent[i] = 0;
  }
  s_Info.nCount = 0;
  s_Info.nTop = 0;
}

// A copy taken under the lock, for code that formats text without holding it.
U32 nLang() {
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  return s_Info.nLang;
}

// "Label: value" as a line at indent 0; FALSE when refused.
bool bLabelled(INFO_TEXT pLabel, const char *pcValue) {
  // A local buffer is enough because T_NAV_INFO_bAddLine stores a copy. An empty value gives
  // "Label: ", which the vessel part uses as a heading.
  char line[160];
  std::snprintf(line, sizeof line, "%s: %s", T_NAV_INFO_pcText(pLabel, s_Info.nLang), pcValue);
  return T_NAV_INFO_bAddLine(line, FALSE, 0) != FALSE;
}

void vFormatPosition(DATA_TYPE eType, double d, char *out, size_t n) {
  // The formatter gets a buffer of the size it asks for; the caller's smaller one is then filled
  // by a bounded copy.
  char value[U_NAV_POSITION_TEXT_SIZE] = {};
  U_NAV_vFormatPosition(eType, d, value, s_Info.ePosFormat, s_Info.nLang, IPS_SPACE);
  std::snprintf(out, n, "%s", value);
}

// Three nested outlines, each one pixel further in, hence 2 less in width and height every time.
// Contents must start 3 pixels inside the given corner.
void vDrawFrame(BITMAP *pBitmap, S32 x, S32 y, S32 w, S32 h) {
  const COLOR rim = gCOLOR_pcolColorTable[INFO_COLOR_BACKGROUND];
  const COLOR fg = gCOLOR_pcolColorTable[INFO_COLOR_FOREGROUND];
  POINT p{x, y};
  G_BOX_vDrawRounded(pBitmap, rim, &p, static_cast<U32>(w), static_cast<U32>(h), 4);
  p = POINT{x + 1, y + 1};
  G_BOX_vDrawRounded(pBitmap, fg, &p, static_cast<U32>(w - 2), static_cast<U32>(h - 2), 4);
  p = POINT{x + 2, y + 2};
  G_BOX_vDrawRounded(pBitmap, fg, &p, static_cast<U32>(w - 4), static_cast<U32>(h - 4), 2);
}

void vDrawTextPage(BITMAP *pBitmap) {
  T_NAV_vDrawTitleBox(pBitmap, s_Info.psTitle, s_Info.nLang);
  // The flag alone is not enough, because the bitmap may have failed to be created.
  const bool bGraph = s_Info.bGraphPresent && s_Info.pGraphBitmap != nullptr;
  const S32 y = bGraph ? BOX_Y_GRAPH : BOX_Y, h = bGraph ? BOX_H_GRAPH : BOX_H;
  const U32 nShown = bGraph ? NAV_INFO_LINES_SHOWN_GRAPH : NAV_INFO_LINES_SHOWN;
  vDrawFrame(pBitmap, BOX_X, y, BOX_W, h);
  // Fills just inside the three outlines: 3 pixels in on each side, so 6 less in width and height.
  POINT p{BOX_X + 3, y + 3};
  G_BOX_vDrawRoundedFilled(pBitmap, gCOLOR_pcolColorTable[INFO_COLOR_LIGHT], &p, BOX_W - 6, static_cast<U32>(h - 6),
                           2);
  POINT tab{663, y + 1};
  // The two flags tell whether lines remain before and after the visible part, by the same sums
  // that T_NAV_INFO_bHandleKeys uses to allow scrolling.
  T_NAV_vDrawScrollTab(pBitmap, &tab, s_Info.nTop > 0 ? TRUE : FALSE,
                       s_Info.nTop + nShown < s_Info.nCount ? TRUE : FALSE);
  const COLOR fg = gCOLOR_pcolColorTable[INFO_COLOR_FOREGROUND];
  for (U32 i = 0; i < nShown && s_Info.nTop + i < s_Info.nCount; ++i) {
    const U32 k = s_Info.nTop + i;
    // Rows are 24 pixels apart and y falls as i grows: 385, 361, 337.
    const S32 ly = 385 - 24 * static_cast<S32>(i);
    POINT pt{302 + NAV_INFO_INDENT_STEP * static_cast<S32>(s_Info.nIndent[k]), ly};
    if (s_Info.sLine[k] != nullptr)
      G_STRING_vPut(pBitmap, fg, &pt, std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(s_Info.sLine[k]));
    for (U32 d = 0; d < 3 && k != 0; ++d) {
      const ICON *pIcon = nullptr;
      if (s_Info.u8IconDayLineNumber[d] == k) pIcon = s_Info.pForecastIconDay[d];
      if (s_Info.u8IconNightLineNumber[d] == k) pIcon = s_Info.pForecastIconNight[d];
      // The row at y 385 gets no icon; from 361 on they are drawn. An icon line scrolled to the
      // first row therefore shows its text alone.
      if (pIcon == nullptr || ly > 383) continue;
      POINT pi{302 + NAV_INFO_INDENT_STEP * static_cast<S32>(s_Info.nIndent[k]) + 40, ly};
      G_ICON_vPut(pBitmap, pIcon, &pi);
    }
  }
  if (bGraph) {
    POINT at{250, 42}, src{0, 0};
    G_BMP_vPlaceLogicalOnLogical(pBitmap, &at, s_Info.pGraphBitmap, &src, NAV_INFO_GRAPH_WIDTH,
                                 NAV_INFO_GRAPH_HEIGHT);
    // The frame starts 3 pixels outside the bitmap's corner, 247 for 250 and 39 for 42, so its
    // three outlines do not cover the graph.
    vDrawFrame(pBitmap, 247, 39, 466, 186);
  }
}

}  // namespace

// A language out of range, or one without a text, falls back to entry 0; a null table gives an
// empty string. Callers can thus pass the result straight to a "%s".
const char *T_NAV_INFO_pcText(INFO_TEXT pTable, U32 nLang) {
  if (pTable == nullptr) return "";
  const char *p = nLang < NUMBER_OF_LANGUAGES ? (*pTable)[nLang] : nullptr;
  return p != nullptr ? p : (*pTable)[0];
}

// Holds the lock from start to end, so drawing and keys meet either the old page or a fully
// prepared one.
void T_NAV_INFO_vSetup(BOOLEAN bIsPhoto, BOOLEAN bIsChart) {
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  // A page still open gives its lines back before they are forgotten.
  if (s_Info.bActive) T_NAV_INFO_vResetState();
  // Also needed when no page was open, as T_NAV_INFO_vResetState is then not called; it sets the
  // count and scroll position to 0.
  vFreeLines();
  s_Info.bActive = TRUE;
  // The language is fixed on opening, so a page keeps one language even if the setting changes
  // meanwhile. A negative value becomes 0 before the unsigned cast.
  s_Info.nLang = static_cast<U32>(std::max(nCurrentLanguage(), 0));
  U32 u32Format = F_DD_MM_MMM;
  // The default is set again on failure, so that nothing the fetch may have written is used as a
  // format.
  if (!H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr)) u32Format = F_DD_MM_MMM;
  s_Info.ePosFormat = static_cast<NAV_FORMAT_ENUM>(u32Format);
  s_Info.bWeatherActive = bIsChart ? FALSE : TRUE;
  s_Info.bPhotoActive = bIsPhoto;
  s_Info.bGraphPresent = FALSE;
  s_Info.bPhotoPresent = FALSE;
  s_Info.pPhotoName = nullptr;
  s_Info.psTitle = bIsChart ? &PAGE_Chart_Info : &PAGE_Weather_Info;
  // Puts up the waiting notice; T_NAV_INFO_vFill takes it down when the texts are in.
  s_Info.bRetrievingData = TRUE;
  vRegister();
}

// With bMalloced the block passes to this method on every path, refusal included, and the caller
// must not touch it afterwards. FALSE means that the page is closed or full or the text null,
// which callers take as the sign to stop adding. TRUE says that the text was taken up: one that
// fills the page halfway ends there, and the next call is refused.
BOOLEAN T_NAV_INFO_bAddLine(const char *sLine, BOOLEAN bMalloced, S32 nIndent) {
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  const auto vGiveBack = [&] {
    if (bMalloced && sLine != nullptr) H_MEMORY_vFree(const_cast<char *>(sLine));
  };
  if (!s_Info.bActive || s_Info.nCount >= NAV_INFO_MAX_LINES || sLine == nullptr) {
    vGiveBack();
    return FALSE;
  }
  const size_t n = std::strlen(sLine);
  // An empty text skips the measuring and is stored as a blank line, which the guide objects use
  // as a separator.
  if (n == 0 || nTextWidth(sLine, n) + NAV_INFO_INDENT_STEP * nIndent < NAV_INFO_LINE_WIDTH) {
    bStore(sLine, std::min<size_t>(n, NAV_INFO_LINE_CHARS), nIndent);
  } else {
    vWrap(sLine, nIndent);
  }
  // Freed only now, because both branches read from sLine while storing their copies.
  vGiveBack();
  return TRUE;
}

// Adds the position first, then lake chart, waypoint, vessel and chart data. The lock is dropped
// between these steps so that keys and drawing are not held up by the searches; the page may
// therefore close at any point, and later lines are simply refused.
void T_NAV_INFO_vFill(const POINT *pptMM, const POSITION *ppos) {
  if (pptMM == nullptr || ppos == nullptr) return;
  {
    L_MUTEX_HOLD hold(RES_NAV_INFO);
    if (!s_Info.bActive) return;
    char lat[64], lon[64], line[160];
    vFormatPosition(D_POSITION_LAT, ppos->lat, lat, sizeof lat);
    vFormatPosition(D_POSITION_LON, ppos->lon, lon, sizeof lon);
    std::snprintf(line, sizeof line, "%s: %s %s: %s", T_NAV_INFO_pcText(&PAGE_Latitude, s_Info.nLang), lat,
                  T_NAV_INFO_pcText(&PAGE_Longitude, s_Info.nLang), lon);
    if (!T_NAV_INFO_bAddLine(line, FALSE, 0)) {
      s_Info.bRetrievingData = FALSE;
      return;
    }
  }
  T_NAV_INFO_vAddLakeChartTexts(*pptMM);
  BOOLEAN bCursor = FALSE;
  H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr);
  if (bCursor) T_NAV_INFO_vAddCursorWaypoint();
  // An open lake card supplies its own texts, so the vessel search and the chart search are both
  // skipped.
  const bool bLakeCard = U_CHART_GENERIC_bIsChartCardOpen() != FALSE;
  if (bCursor && !bLakeCard) {
    // Kept until the vessel's lines are written, because T_NAV_INFO_vFillVessel reads through the
    // pointer found here.
    L_MUTEX_HOLD ais(RES_AIS_TARGETS);
    ais_DeviceInfo *pTarget = nullptr;
    POINT pt = *pptMM;
    if (T_NAV_bFindNearbyAisTarget(&pt, static_cast<FLOAT>(AIS_SEARCH_NM), &pTarget) && pTarget != nullptr)
      T_NAV_INFO_vFillVessel(pTarget);
  }
  if (!bLakeCard) T_NAV_INFO_vAddChartInfo(*pptMM);
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  // Reached after a refused line in the steps above as well, so the notice does not stay up on a
  // full page.
  s_Info.bRetrievingData = FALSE;
  // What the page shows, for the log: its lines, and its graph's day.
  log_me("information page: %u lines%s", static_cast<unsigned>(s_Info.nCount),
         s_Info.bGraphPresent ? (s_Info.bGraphIsTideStation ? ", tide graph" : ", current graph") : "");
  // The "%*s" with an empty string prints two blanks for a step of indent: indent 2 gives four.
  for (U32 i = 0; i < s_Info.nCount; ++i)
    log_me("information page: %*s%s", static_cast<int>(2 * s_Info.nIndent[i]), "",
           s_Info.sLine[i] != nullptr ? s_Info.sLine[i] : "");
}

void T_NAV_INFO_vAddLakeChartTexts(POINT ptMM) {
  // The lake chart is drawn shifted by the user's chart offset.
  S32 dx = 0, dy = 0;
  BOOLEAN bX = FALSE, bY = FALSE;
  // Both offsets must be present and valid, or the point stays as it is; half a shift would
  // describe a wrong spot.
  if (H_DATABASE_bFetchS32(FCID("SCON"), &dx, &bX, nullptr) && bX &&
      H_DATABASE_bFetchS32(FCID("SCOT"), &dy, &bY, nullptr) && bY)
    ptMM = POINT{static_cast<S32>(static_cast<S64>(ptMM.x) + dx), static_cast<S32>(static_cast<S64>(ptMM.y) + dy)};
  POSITION pos{};
  if (nv_MeterToDegr(&ptMM, &pos) != NV_OK) return;
  if (!U_CHART_GENERIC_bEnumChartInfoBegin(pos.lat, pos.lon)) return;
  for (const char *pc = U_CHART_GENERIC_pcEnumChartInfoNext(); pc != nullptr;
       pc = U_CHART_GENERIC_pcEnumChartInfoNext()) {
    char line[NAV_INFO_LAKE_TEXT_CHARS + 1];
    std::snprintf(line, sizeof line, "%s", pc);
    // Leaves the loop rather than the method, since an enumeration that has begun must still be
    // ended below.
    if (!T_NAV_INFO_bAddLine(line, FALSE, 0)) break;
  }
  U_CHART_GENERIC_pcEnumChartInfoEnd();
}

void T_NAV_INFO_vAddCursorWaypoint(void) {
  U32 u32Id = NAV_NO_ITEM;
  BOOLEAN bValid = FALSE;
  // The range is tested before the id is cut to 16 bits, where 65537 would become waypoint 1.
  if (!H_DATABASE_bFetchU32(FCID("ICWP"), &u32Id, &bValid, nullptr) || !bValid || u32Id >= NAV_NO_ITEM) return;
  // Held to the end, as the waypoint is read through its pointer down to the last line.
  L_MUTEX_HOLD data(RES_NAV_DATA);
  const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(static_cast<U16>(u32Id));
  if (pWaypoint == nullptr) return;
  const U32 lang = nLang();
  char name[NAV_WAYPOINT_NAME_LEN + 1] = {};
  std::memcpy(name, pWaypoint->sName, NAV_WAYPOINT_NAME_LEN);  // the name need not end in NUL
  if (!bLabelled(&PAGE_Waypoint, name)) return;
  char line[160];
  // A depth of 0 counts as not recorded and gets no line. Others are in hundredths: 250 is
  // formatted as 2.5.
  if (pWaypoint->u16Depth != 0) {
    const UNIT_TYPE eDepth = H_DATABASE_CurrentUnits(D_DEPTH);
    char value[64] = {};
    T_INFO_vFormatDepth(pWaypoint->u16Depth * 0.01, eDepth, value, FALSE);
    std::snprintf(line, sizeof line, "%s: %s%s", T_NAV_INFO_pcText(&PAGE_Depth, lang), value,
                  H_DATABASE_pcUnitsString(eDepth, lang));
    if (!T_NAV_INFO_bAddLine(line, FALSE, 1)) return;
  }
  char date[64] = {}, time[64] = {};
  T_INFO_vFormatTime(static_cast<time_t>(pWaypoint->u32DateTime), FALSE, TRUE, time, date, nullptr);
  std::snprintf(line, sizeof line, "%s: %s %s", T_NAV_INFO_pcText(&PAGE_Created, lang), date, time);
  if (!T_NAV_INFO_bAddLine(line, FALSE, 1)) return;
  if (pWaypoint->u8Status == WAYPOINT_STATUS_TEMPORARY)
    T_NAV_INFO_bAddLine(T_NAV_INFO_pcText(&PAGE_Temporary, lang), FALSE, 1);
}

// Fields without a valid flag appear as "---", so the list keeps its shape from vessel to vessel.
// The page's lock is held throughout, which keeps the lines together; the caller must hold the
// target list's lock.
void T_NAV_INFO_vFillVessel(ais_DeviceInfo *pAisInfo) {
  if (pAisInfo == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  if (!s_Info.bActive) return;
  s_Info.psTitle = &PAGE_Target_Info;
  const aisTargetINFO &t = pAisInfo->aisInfo;
  const auto valid = [&t](enValFlagIndex i) { return t.validityFlag[i] != FALSE; };
  char v[128];
  // The result may point into v, which the next use overwrites. That works because bLabelled
  // copies the text before v is filled again.
  const auto value = [&v](bool bValid, const char *fmt, auto x) -> const char * {
    if (!bValid) return "---";
    std::snprintf(v, sizeof v, fmt, x);
    return v;
  };
  const U32 lang = s_Info.nLang;
  if (!bLabelled(&PAGE_Target_Info, "")) return;
  if (!bLabelled(&PAGE_Name, valid(NAME_FLAG_INDEX) && t.Name[0] != '\0' ? t.Name : "---")) return;
  char type[64] = "---";
  if (valid(SHIPTYPE_FLAG_INDEX)) T_NMEA_vGetShipTypeStr(t.ShipType, lang, type);
  if (!bLabelled(&PAGE_Ship_Type, type)) return;
  if (!valid(SHIPDIM_FLAG_INDEX)) {
    if (!bLabelled(&PAGE_Ship_Dimension, "---")) return;
  } else {
    if (!bLabelled(&PAGE_Ship_Dimension, "")) return;
    const struct {
      INFO_TEXT label;
      U32 value;
    } dims[] = {{&PAGE_Bow, t.ShipDimension.DimBow_A},
                {&PAGE_Stern, t.ShipDimension.DimStern_B},
                {&PAGE_Dimension_Port, t.ShipDimension.DimPort_C},
                {&PAGE_Starboard, t.ShipDimension.DimStarboard_D}};
    for (const auto &d : dims) {
      // The leading blank sets these lines in under their heading while they stay at indent 0.
      std::snprintf(v, sizeof v, " %s %d", T_NAV_INFO_pcText(d.label, lang), static_cast<int>(d.value));
      if (!T_NAV_INFO_bAddLine(v, FALSE, 0)) return;
    }
  }
  if (!bLabelled(&PAGE_Speed, value(valid(SOG_FLAG_INDEX), "%f", t.Sog))) return;
  if (!bLabelled(&PAGE_Course, value(valid(COG_FLAG_INDEX), "%f", t.Cog))) return;
  if (!bLabelled(&PAGE_Position, "")) return;
  const struct {
    INFO_TEXT label;
    DATA_TYPE type;
    double d;
  } coords[] = {{&PAGE_Latitude, D_POSITION_LAT, t.Latitude}, {&PAGE_Longitude, D_POSITION_LON, t.Longitude}};
  for (const auto &c : coords) {
    char pos[64] = "---";
    if (valid(SHIPPOS_FLAG_INDEX)) vFormatPosition(c.type, c.d, pos, sizeof pos);
    std::snprintf(v, sizeof v, " %s: %s", T_NAV_INFO_pcText(c.label, lang), pos);
    if (!T_NAV_INFO_bAddLine(v, FALSE, 0)) return;
  }
  if (!bLabelled(&PAGE_MMSI, value(valid(MMSI_FLAG_INDEX), "%ld", static_cast<long>(t.MMSI)))) return;
  if (!bLabelled(&PAGE_Position_Accuracy,
                 !valid(POSACC_FLAG_INDEX) ? "---"
                 : t.PosAccuracy == GREATER_TEN_METERS
                     ? T_NAV_INFO_pcText(&PAGE_Greater_Ten_Meters, lang)
                     : T_NAV_INFO_pcText(&PAGE_Lower_Ten_Meters, lang)))
    return;
  char rot[64] = "---";
  // The two escapes are the UTF-8 bytes of the degree-like sign; the blank after them also ends
  // the hex escape.
  if (valid(ROT_FLAG_INDEX))
    std::snprintf(rot, sizeof rot, t.Rot.Right ? "%6.2f\xC2\xBA Right" : "%6.2f\xC2\xBA Left", t.Rot.Value);
  if (!bLabelled(&PAGE_Rotation, rot)) return;
  if (!bLabelled(&PAGE_Heading_True, value(valid(TRUEHEAD_FLAG_INDEX), "%d", static_cast<int>(t.TrueHeading))))
    return;
  static INFO_TEXT const kStatus[] = {&PAGE_Under_Way_Using_Engine, &PAGE_At_Anchor,  &PAGE_Not_Under_Command,
                                      &PAGE_Restricted_Man,         &PAGE_Constrained_By_Draught,
                                      &PAGE_Moored,                 &PAGE_Aground,    &PAGE_Engaged_In_Fishing};
  // The cast makes a negative status large, so one comparison guards both ends of kStatus, whose
  // order must follow the status values.
  const bool bStatus = valid(NAVSTATUS_FLAG_INDEX) && static_cast<U32>(t.NavStatus) < 8;
  if (!bLabelled(&PAGE_Navigation_Status, bStatus ? T_NAV_INFO_pcText(kStatus[t.NavStatus], lang) : "---")) return;
  std::snprintf(v, sizeof v, "%f", t.TCPA);
  if (!bLabelled(&PAGE_TCPA, v)) return;
  if (!bLabelled(&PAGE_IMO, value(valid(IMO_FLAG_INDEX), "%ld", static_cast<long>(t.IMO)))) return;
  const char *pcReg = valid(MMSI_FLAG_INDEX) ? GetRegInfoFromMMSI(static_cast<long>(t.MMSI)) : nullptr;
  if (!bLabelled(&PAGE_Registration, pcReg != nullptr ? pcReg : "---")) return;
  if (!bLabelled(&PAGE_Call_Sign, valid(CALLSIGN_FLAG_INDEX) ? t.CallSign : "---")) return;
  if (!bLabelled(&PAGE_Destination, valid(DEST_FLAG_INDEX) ? t.Destination : "---")) return;
  if (!bLabelled(&PAGE_Draught, value(valid(DRAUGHT_FLAG_INDEX), "%f", t.Draught))) return;
  if (!bLabelled(&PAGE_Last_Message, value(valid(LASTMSG_FLAG_INDEX), "%d", static_cast<int>(t.LastMsg)))) return;
  char stamp[64] = "---";
  if (valid(UTCSEC_FLAG_INDEX)) {
    // The reception cut to its minute, plus the target's own second.
    const time_t at = static_cast<time_t>(static_cast<U32>(pAisInfo->ReceiveLastTime) / 60 * 60 +
                                          std::min<U32>(t.TimeStamp_UTCsec, 59));
    T_INFO_vFormatTime(at, TRUE, TRUE, stamp, nullptr, nullptr);
  }
  bLabelled(&PAGE_Time_Stamp, stamp);
}

// Returns at once if the page closed after the view began its round. The waiting notice comes last
// so that it lies over text or photo.
void T_NAV_INFO_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  if (!s_Info.bActive) return;
  if (!s_Info.bPhotoActive) {
    vDrawTextPage(pBitmap);
  } else if (s_Info.bPhotoPresent && s_Info.pPhotoBitmap != nullptr) {
    POINT at{160, 0};
    POINT src{0, 0};
    G_BMP_vPlaceLogicalOnLogical(pBitmap, &at, s_Info.pPhotoBitmap, &src, NAV_INFO_PHOTO_WIDTH,
                                 NAV_INFO_PHOTO_HEIGHT);
    const COLOR rim = gCOLOR_pcolColorTable[INFO_COLOR_BACKGROUND];
    const COLOR fg = gCOLOR_pcolColorTable[INFO_COLOR_FOREGROUND];
    POINT p{160, 0};
    G_BOX_vDraw(pBitmap, rim, &p, 640, 480);
    p = POINT{161, 1};
    G_BOX_vDraw(pBitmap, fg, &p, 638, 478);
    p = POINT{162, 2};
    G_BOX_vDraw(pBitmap, fg, &p, 636, 476);
  }
  if (s_Info.bRetrievingData) {
    const char *pc = T_NAV_INFO_pcText(&PAGE_Retrieving_Data, s_Info.nLang);
    // 28 pixels of margin in total, capped at 533: a 100-pixel text gets a 128-pixel box.
    const S32 w = std::min<S32>(nTextWidth(pc, std::strlen(pc)) + 28, 533);
    U_DIALOG_vDrawDialog(pBitmap, pc, std_16x17_font_def_ptr, 2, static_cast<U16>(w), nullptr, nullptr,
                         static_cast<JUSTIFICATION>(3), static_cast<JUSTIFICATION>(3));
  }
}

// FALSE leaves the key to others: no page open, or a key that means nothing here. TRUE says that
// it was used, even if the answer was the refusing click.
BOOLEAN T_NAV_INFO_bHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr) return FALSE;
  {
    L_MUTEX_HOLD hold(RES_NAV_INFO);
    if (!s_Info.bActive) return FALSE;
    // A held key repeats with a growing count; clicking for the first press alone avoids a rattle
    // while scrolling.
    const auto vClickFirst = [pMsg] {
      if (pMsg->count <= 1) L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    };
    const U32 nShown = s_Info.bGraphPresent ? NAV_INFO_LINES_SHOWN_GRAPH : NAV_INFO_LINES_SHOWN;
    if (pMsg->key == KEY_BIT_INFO || pMsg->key == KEY_BIT_EXIT) {
      T_NAV_INFO_vResetState();
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    } else if (pMsg->key != KEY_BIT_CURSOR) {
      return FALSE;
    } else if (pMsg->cursor == CURSOR_NORTH) {
      if (s_Info.nTop > 0) {
        --s_Info.nTop;
        vClickFirst();
      } else {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      }
    } else if (pMsg->cursor == CURSOR_SOUTH) {
      // With 12 lines and 9 shown, nTop stops at 3, because 3 + 9 is no longer below 12.
      if (s_Info.nTop + nShown < s_Info.nCount) {
        ++s_Info.nTop;
        vClickFirst();
      } else {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      }
    } else if (pMsg->cursor == CURSOR_EAST || pMsg->cursor == CURSOR_WEST) {
      if (s_Info.bGraphPresent) {
        vClickFirst();
        s_Info.bRetrievingData = TRUE;
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
        s_Info.nGraphDate += pMsg->cursor == CURSOR_EAST ? DAY_SECONDS : -DAY_SECONDS;
        // If the new day cannot be drawn, the flag drops, the page returns to its tall text box,
        // and further east or west presses are refused.
        s_Info.bGraphPresent = T_NAV_INFO_bDrawGraph();
        s_Info.bRetrievingData = FALSE;
      } else {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      }
    } else {
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    }
  }
  // Signalled after the lock is released, so the view task need not wait for it.
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return TRUE;
}

// The caller must hold the page's lock. A second call does nothing, as bActive is already FALSE.
void T_NAV_INFO_vResetState(void) {
  if (!s_Info.bActive) return;
  s_Info.bActive = FALSE;
  vFreeLines();
  if (s_Info.pGraphBitmap != nullptr) H_MEMORY_vFree(s_Info.pGraphBitmap);
  if (s_Info.pPhotoBitmap != nullptr) H_MEMORY_vFree(s_Info.pPhotoBitmap);
  if (s_Info.pPhotoName != nullptr) H_MEMORY_vFree(s_Info.pPhotoName);
  // Cleared after freeing, since the next page tests these pointers before it creates or frees.
  s_Info.pGraphBitmap = nullptr;
  s_Info.pPhotoBitmap = nullptr;
  s_Info.pPhotoName = nullptr;
  s_Info.bGraphPresent = FALSE;
  s_Info.bPhotoActive = FALSE;
  s_Info.bPhotoPresent = FALSE;
  s_Info.bWeatherActive = FALSE;
  s_Info.bRetrievingData = FALSE;
  s_Info.pForecastIconDay.fill(nullptr);
  s_Info.pForecastIconNight.fill(nullptr);
  s_Info.u8IconDayLineNumber.fill(0);
  s_Info.u8IconNightLineNumber.fill(0);
  U_KEYBOARD_bUnregisterKeys(M_NAV, KEYS_RELEASED);
  U_VIEW_bUnRegisterLayer(NAV_INFO_LAYER);
}

// The entry for callers that do not hold the lock; the priority is not used.
void T_NAV_INFO_vReset(U32 /*u32Priority*/) {
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  T_NAV_INFO_vResetState();
}
