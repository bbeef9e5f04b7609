// The information page's day graph of a tide or current station: the
// predicted height, or the current's speed and direction, from the station's
// midnight to midnight, with the present time of day marked. It is drawn into
// its own 460 x 180 bitmap, computed afresh each time, with the page's lock
// held by the caller.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CHARTLIB/ut_utils.h"
#include "LSVC/l_sema.h"
#include "TIDELIB/tc_tides.h"
#include "chartdata/u_chart_cache.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "info/t_info.h"
#include "menu/u_menu_controls.h"
#include "sema_id.h"
#include "t_nav_info_private.h"

namespace {

// Twenty-five hours at one sample per 15 minutes come to 100 samples, the size of the arrays
// below; a change to the hours or the step must change that size too.
constexpr SLONG SERIES_HOURS = 25;
constexpr U16 SERIES_STEP = 5;  // 5 x 3 minutes
// The plot uses samples 0 to 96: 24 hours x 4 plus the closing midnight. Their 96 gaps of
// PLOT_STEP pixels fill the plot exactly, 96 x 4 = 452 - 68.
constexpr int SERIES_SIZE = 100, SERIES_USED = 97;
constexpr S32 PLOT_LEFT = 68, PLOT_RIGHT = 452, PLOT_STEP = 4;
// Six hours are 24 samples, so the grid lines stand 24 x 4 = 96 pixels apart.
constexpr std::array<S32, 5> GRID_X = {68, 164, 260, 356, 452};
constexpr S32 DAY_SECONDS = 86400;
constexpr double OUT_OF_RANGE = 100.0;
// Compared after conversion, so it is in the user's speed unit and not always in knots.
constexpr double SLACK_SPEED = 0.2;

// Both series are shared by successive draws and rewritten in place by the panel functions, which
// is one reason the caller must hold the page's lock.
std::array<TIDE, SERIES_SIZE> s_Tides;
std::array<CURRENT, SERIES_SIZE> s_Currents;

COLOR colour(U32 index) { return gCOLOR_pcolColorTable[index]; }

// N(v): to the nearest whole number, a half to the even neighbour.
S32 N(double v) { return static_cast<S32>(std::nearbyint(v)); }

S32 nWidth(const char *pc) {
  return static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(pc)));
}
void vText(BITMAP *pBitmap, S32 x, S32 y, const char *pc, U32 index = INFO_COLOR_FOREGROUND) {
  POINT p{x, y};
  G_STRING_vPut(pBitmap, colour(index), &p, std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(pc));
}
void vLine(BITMAP *pBitmap, U32 index, S32 x0, S32 y0, S32 x1, S32 y1) {
  POINT a{x0, y0}, b{x1, y1};
  G_LINE_vDraw(pBitmap, colour(index), &a, &b);
}
// Heights on the bitmap grow upwards: bottom is the smaller y, and the time labels sit at a y
// below it.
void vGrid(BITMAP *pBitmap, S32 bottom, S32 top) {
  vLine(pBitmap, INFO_COLOR_DARK, PLOT_LEFT, bottom, PLOT_RIGHT, bottom);
  vLine(pBitmap, INFO_COLOR_DARK, PLOT_LEFT, top, PLOT_RIGHT, top);
  for (S32 x : GRID_X) vLine(pBitmap, INFO_COLOR_DARK, x, bottom, x, top);
}
// A value label and its unit, ending at the plot's left edge.
void vLabel(BITMAP *pBitmap, S32 y, const char *value, const char *unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%s", value, unit != nullptr ? unit : "");
  vText(pBitmap, PLOT_LEFT - nWidth(text), y, text);
}
void vIntLabel(BITMAP *pBitmap, S32 y, S32 v, const char *unit) {
  char value[16];
  std::snprintf(value, sizeof value, "%1d", static_cast<int>(v));
  vLabel(pBitmap, y, value, unit);
}

// The first label starts at the plot's left edge and the middle three are centred on their grid
// lines. The last ends at 454, so that it does not run on past the plot's right edge.
void vTimeLabels(BITMAP *pBitmap, S32 y, bool b12Hour) {
  static const char *const k12[] = {"12AM", "6AM", "12PM", "6PM", "12AM"};
  static const char *const k24[] = {"0:00", "6:00", "12:00", "18:00", "0:00"};
  const char *const *labels = b12Hour ? k12 : k24;
  vText(pBitmap, GRID_X[0], y, labels[0]);
  for (int i = 1; i < 4; ++i) vText(pBitmap, GRID_X[static_cast<size_t>(i)] - nWidth(labels[i]) / 2, y, labels[i]);
  vText(pBitmap, 454 - nWidth(labels[4]), y, labels[4]);
}

const char *pcUnit(DATA_TYPE t) { return H_DATABASE_pcUnitsString(H_DATABASE_CurrentUnits(t), s_Info.nLang); }

// Goes through the database's internal unit, so a series in a fixed unit comes out in whatever
// unit the user has chosen.
double dFromUnit(double v, DATA_TYPE t, UNIT_TYPE from) {
  return dConvertFromInternal(dConvertToInternal(v, t, from), t, H_DATABASE_CurrentUnits(t));
}

}  // namespace

// Two pixels stand for 450 seconds, the same scale as 4 pixels per 15-minute sample. The sum is
// made in 64 bits so that it cannot overflow, and the double remainder brings a negative time into
// the day: offset -18000 with time 3600 gives -14400, then 72000 (20:00), and x = 2 x 160 + 68 =
// 388.
S32 T_NAV_INFO_nMarkerX(SLONG s32Offset, S32 s32Time) {
  const S64 t = static_cast<S64>(s32Offset) + s32Time;
  const S64 ofDay = ((t % DAY_SECONDS) + DAY_SECONDS) % DAY_SECONDS;
  return static_cast<S32>(2 * (ofDay / 450) + PLOT_LEFT);
}

void T_NAV_INFO_vDrawTidePanel(BITMAP *pBitmap, TIDE *Tides, BOOLEAN b12Hour, S32 x) {
  // Both start beyond the accepted range, so the first sample replaces them.
  double top = -1000.0, bottom = 1000.0;
  std::array<double, SERIES_USED> h{};
  for (int i = 0; i < SERIES_USED; ++i) {
    double v = dFromUnit(Tides[i].Intensity, D_DEPTH, U_METRES);
    // An unusable height is plotted as 0 and takes part in the scale like a real one.
    if (!std::isfinite(v) || v < -OUT_OF_RANGE || v >= OUT_OF_RANGE) v = 0.0;
    // The caller's series now holds the user's unit instead of metres. Passing the same series in
    // again without fetching it anew would convert it twice.
    Tides[i].Intensity = static_cast<FLOAT>(v);
    h[static_cast<size_t>(i)] = v;
    top = std::max(top, v);
    bottom = std::min(bottom, v);
  }
  // The limits are whole numbers that enclose the curve and include 0. Heights from -0.4 to 3.2
  // give N(-0.9) = -1 and N(3.7) = 4.
  const S32 nMax = std::max(N(top + 0.5), 0), nMin = std::min(N(bottom - 0.5), 0);
  const char *unit = pcUnit(D_DEPTH);
  vIntLabel(pBitmap, 17, nMin, unit);
  vIntLabel(pBitmap, 124, nMax, unit);
  vGrid(pBitmap, 17, 137);
  // With a minimum below 0 the line is placed to scale: limits -1 and 4 put it at 17 + 1 x 120 / 5
  // = 41.
  const S32 zero = nMin < 0 ? 17 + (-nMin * 120) / (nMax - nMin) : 77;
  vLine(pBitmap, INFO_COLOR_DARK, PLOT_LEFT, zero, PLOT_RIGHT, zero);
  vTimeLabels(pBitmap, 2, b12Hour);
  // A flat day (every height 0) has no scale: its curve lies on the zero line.
  const auto y = [&](double v) { return nMax > nMin ? 17 + N((v - nMin) * 120 / (nMax - nMin)) : zero; };
  for (int i = 1; i < SERIES_USED; ++i)
    vLine(pBitmap, 106, PLOT_LEFT + PLOT_STEP * (i - 1), y(h[static_cast<size_t>(i - 1)]), PLOT_LEFT + PLOT_STEP * i,
          y(h[static_cast<size_t>(i)]));
  // Drawn last so that it lies over the curve, and one pixel short of the frame at both ends.
  vLine(pBitmap, INFO_COLOR_LIGHT, x, 18, x, 136);
}

void T_NAV_INFO_vDrawCurrentPanels(BITMAP *pBitmap, CURRENT *Currents, BOOLEAN b12Hour, S32 x) {
  double top = -1000.0;
  float fVar = 0.0f;
  const bool bMagnetic = H_DATABASE_CurrentUnits(D_HEADING) == U_DEG_MAGNETIC;
  // Directions are shifted only when headings are shown magnetic; without a stored value the shift
  // is 0.
  if (!bMagnetic || !H_DATABASE_bFetchFloat(FCID("IMGV"), &fVar, nullptr, nullptr)) fVar = 0.0f;
  std::array<double, SERIES_USED> speed{}, dir{};
  for (int i = 0; i < SERIES_USED; ++i) {
    CURRENT &c = Currents[i];
    double v = dFromUnit(c.Intensity, D_SPEED, U_KNOTS);
    double d = c.Direction;
    // Speed and direction are cleared together, so a bad sample looks like slack water and the
    // direction line below holds its height instead of dropping to 0.
    if (!std::isfinite(v) || !std::isfinite(d) || v < 0 || v >= OUT_OF_RANGE || d < 0 || d >= 360.0) v = d = 0.0;
    c.Intensity = static_cast<FLOAT>(v);
    c.Direction = static_cast<FLOAT>(d);
    speed[static_cast<size_t>(i)] = v;
    dir[static_cast<size_t>(i)] = d;
    top = std::max(top, v);
  }
  // Speeds are not negative here, so the scale starts at 0 and just its top is worked out: 2.3
  // gives N(2.8) = 3.
  const S32 nMax = N(top + 0.5);
  // Speed panel.
  const char *unit = pcUnit(D_SPEED);
  vIntLabel(pBitmap, 82, 0, unit);
  vIntLabel(pBitmap, 129, nMax, unit);
  vGrid(pBitmap, 82, 142);
  // The labels stand between the two panels, which share one time axis.
  vTimeLabels(pBitmap, 67, b12Hour);
  // A still day (every speed 0) has no scale: its curve lies on the panel's floor.
  const auto ys = [&](double v) { return nMax > 0 ? 82 + N(v * 60 / nMax) : 82; };
  for (int i = 1; i < SERIES_USED; ++i)
    vLine(pBitmap, 106, PLOT_LEFT + PLOT_STEP * (i - 1), ys(speed[static_cast<size_t>(i - 1)]),
          PLOT_LEFT + PLOT_STEP * i, ys(speed[static_cast<size_t>(i)]));
  // Direction panel.
  const char *heading = pcUnit(D_HEADING);
  vLabel(pBitmap, 1, "0", heading);
  vLabel(pBitmap, 48, "359", heading);
  vGrid(pBitmap, 1, 61);
  const auto yd = [&](double d) {
    // Adding 360 before the remainder keeps the result from going negative: direction 5 with a
    // shift of 10 shows as 355, at y = 1 + N(59.17) = 60.
    const double shown = bMagnetic ? std::fmod(d + 360.0 - fVar, 360.0) : d;
    return 1 + N(shown * 60 / 360);
  };
  // The first sample has no earlier height to keep, so it is plotted by its direction even at
  // slack water.
  S32 prev = yd(dir[0]);
  for (int i = 1; i < SERIES_USED; ++i) {
    const size_t k = static_cast<size_t>(i);
    // Slack water has no direction: the line keeps its last height.
    const S32 next = speed[k] < SLACK_SPEED && dir[k] == 0.0 ? prev : yd(dir[k]);
    vLine(pBitmap, 106, PLOT_LEFT + PLOT_STEP * (i - 1), prev, PLOT_LEFT + PLOT_STEP * i, next);
    prev = next;
  }
  vLine(pBitmap, INFO_COLOR_LIGHT, x, 83, x, 141);
  vLine(pBitmap, INFO_COLOR_LIGHT, x, 2, x, 60);
}

BOOLEAN T_NAV_INFO_bDrawGraph(void) {
  BITMAP *pBitmap = s_Info.pGraphBitmap;
  BPTABLE *pTable = s_Info.pBluePagesTable;
  if (pBitmap == nullptr || pTable == nullptr) return FALSE;
  const SLONG offset = pTable->HarmonicInfoTable.LocalTimeOffset;
  UT_DATE date = 0;
  UT_TIME time = 0;
  UT_DATETIME midnight{};
  // The time of day is dropped and the date is turned back into a time at 0 hours, where the
  // series starts.
  if (ut_time2date(s_Info.nGraphDate, &date, &time, offset) != UT_OK || ut_mkdatetime(&midnight, date, 0) != UT_OK)
    return FALSE;
  ERRORCODE e = 0;
  // A nonzero result from the recovery point counts as failure whatever e holds. The bitmap is not
  // touched until the series is in hand, so a failure up to here leaves the earlier picture as it
  // was.
  if (U_CHART_CACHE_nRecoveryPoint([&] {
        e = s_Info.bGraphIsTideStation
                ? tc_GetTidesByPortCode(pTable, s_Info.nSiteCode, midnight, SERIES_HOURS, SERIES_STEP, s_Tides.data())
                : tc_GetCurrentsByPortCode(pTable, s_Info.nSiteCode, midnight, SERIES_HOURS, SERIES_STEP,
                                           s_Currents.data());
      }) != 0 ||
      e != TC_OK)
    return FALSE;
  // The 12-hour clock is used when the setting cannot be read.
  U32 u32Format = F_12HOUR;
  if (!H_DATABASE_bFetchU32(FCID("SITF"), &u32Format, nullptr, nullptr)) u32Format = F_12HOUR;
  const bool b12Hour = u32Format == F_12HOUR;

  G_BMP_vSet(pBitmap, colour(INFO_COLOR_BACKGROUND));
  char name[48] = {};
  bp_GetPortName(pTable, s_Info.nSiteCode, name, 45);
  // Measures ever longer beginnings of the name by ending it for a moment at n. The first one 317
  // pixels or wider loses its last character, so the text from x = 5 stops short of the left arrow
  // at 325.
  for (size_t n = 1; n <= std::strlen(name); ++n) {
    const char keep = name[n];
    name[n] = '\0';
    const bool bTooWide = nWidth(name) >= 317;
    name[n] = keep;
    if (bTooWide) {
      name[n - 1] = '\0';
      break;
    }
  }
  vText(pBitmap, 5, 156, name);
  POINT box{328, 153};
  G_BOX_vDrawRounded(pBitmap, colour(INFO_COLOR_DARK), &box, 111, 25, 2);
  char sDate[64] = {};
  T_INFO_vFormatTime(static_cast<time_t>(static_cast<U32>(s_Info.nGraphDate)), FALSE, TRUE, nullptr, sDate, nullptr);
  vText(pBitmap, 328 + (110 - nWidth(sDate)) / 2, 156, sDate);
  U_MENU_vDrawArrowLeft(pBitmap, POINT{325, 154}, 22, colour(INFO_COLOR_FOREGROUND));
  U_MENU_vDrawArrowRight(pBitmap, POINT{441, 154}, 22, colour(INFO_COLOR_FOREGROUND));
  // Uses the same offset as the midnight above, so the marker and the curve share one time axis.
  const S32 x = T_NAV_INFO_nMarkerX(offset, s_Info.nGraphDate);
  if (s_Info.bGraphIsTideStation)
    T_NAV_INFO_vDrawTidePanel(pBitmap, s_Tides.data(), b12Hour ? TRUE : FALSE, x);
  else
    T_NAV_INFO_vDrawCurrentPanels(pBitmap, s_Currents.data(), b12Hour ? TRUE : FALSE, x);
  return TRUE;
}

void T_NAV_INFO_vRedrawGraph(void) {
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  if (!s_Info.bActive || !s_Info.bGraphPresent) return;
  s_Info.bRetrievingData = TRUE;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  // A failed draw clears the flag, and later calls then return at the test above until the flag is
  // set again elsewhere.
  s_Info.bGraphPresent = T_NAV_INFO_bDrawGraph();
  s_Info.bRetrievingData = FALSE;
}
