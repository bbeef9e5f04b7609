// Weak defaults of the neighbours of the info task (see info_links.h). Each
// answers as the idle subsystem would: no navigation, no autopilot, no radar
// readouts, no sonar zoom windows.
#include "info_links.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// Supplies linker fallbacks for the navigation, autopilot, radar and sonar history calls. Many
// return a constant; the rest format a coordinate, compute the radar split, read a setting, or
// decide from view and split whether a cursor or readout belongs to the chart, the radar or the
// sonar. The view tests first replace the UNKNOWN placeholders with the current view or split
// through s_eView and s_eSplit, then compare against fixed lists. No state is kept here, so the
// functions can be called in any order.
#define INFO_WEAK __attribute__((weak))

// Degrees as the position formats show them; enough for a unit without the
// navigation module, which brings its own.
INFO_WEAK void U_NAV_vFormatPosition(DATA_TYPE eType, double dDegrees, char *sValue, NAV_FORMAT_ENUM eFormat,
                                     U32 /*nLang*/, INFO_POSITION_SPACING eSpacing) {
  if (sValue == nullptr) return;
  // The text is made in a buffer of its own and handed over within 32 bytes.
  char acText[64] = {};
  const bool bLat = eType == D_POSITION_LAT;
  const char cHemisphere = bLat ? (dDegrees < 0 ? 'S' : 'N') : (dDegrees < 0 ? 'W' : 'E');
  double d = std::fabs(dDegrees);
  // Tested before the cast to int below, which is undefined for NaN or infinity. The sign is
  // already gone, so one limit covers both directions; it is 180 for latitudes too.
  if (!std::isfinite(d) || d > 180.0) {
    std::snprintf(sValue, 32, "---");
    return;
  }
  const char *pcSpace = eSpacing == IPS_SPACE ? " " : "";
  // Latitudes get two degree digits and longitudes three, zero padded: 5 becomes "05" or "005".
  const int nWidth = bLat ? 2 : 3;
  int nDeg = static_cast<int>(d);
  switch (eFormat) {
    case F_DD_MM_MMM: {
      // The whole remainder is rounded in thousandths of a minute before it is split, so the
      // minutes cannot print as 60.000. For 12.999999 the remainder gives 59999.94, rounds to
      // 60000 and carries, which shows 13 degrees 00.000.
      long lThousandths = std::lround((d - nDeg) * 60000.0);
      if (lThousandths >= 60000) {
        lThousandths -= 60000;
        ++nDeg;
      }
      std::snprintf(acText, sizeof acText, "%c%s%0*d\xBA%02ld.%03ld'", cHemisphere, pcSpace, nWidth, nDeg,
                    lThousandths / 1000, lThousandths % 1000);
      break;
    }
    case F_DD_MM_SS: {
      // Same carry as above, in seconds: 45.99999 gives 3599.96, rounds to 3600 and shows as 46
      // degrees 00'00".
      long lSeconds = std::lround((d - nDeg) * 3600.0);
      if (lSeconds >= 3600) {
        lSeconds -= 3600;
        ++nDeg;
      }
      std::snprintf(acText, sizeof acText, "%c%s%0*d\xBA%02ld'%02ld\"", cHemisphere, pcSpace, nWidth, nDeg,
                    lSeconds / 60, lSeconds % 60);
      break;
    }
    default:
      // The width counts the point and five decimals beside the degree digits: 2 + 6 = 8 for a
      // latitude, so 5.5 prints as "05.50000".
      std::snprintf(acText, sizeof acText, "%c%s%0*.5f\xBA", cHemisphere, pcSpace, nWidth + 6, d);
      break;
  }
  acText[31] = '\0';
  std::memcpy(sValue, acText, std::strlen(acText) + 1);
}

// A limit of 0 leaves no room even for the terminator, so the buffer is then left untouched.
INFO_WEAK void T_NAV_vCopyWaypointName(U32 /*index*/, char *sName, U32 nLimit) {
  if (sName != nullptr && nLimit > 0) sName[0] = '\0';
}
INFO_WEAK U8 T_NAV_u8GetWaypointIcon(U32 /*index*/) { return 0; }
INFO_WEAK void T_NAV_INFOBOX_vGetKorvelActiveStr(char *pacStr, U8 * /*pu8WayPtIcon*/, BOOLEAN /*bFinal*/) {
  if (pacStr != nullptr) pacStr[0] = '\0';
}
INFO_WEAK BOOLEAN T_NAV_bIsMOBInProgress(void) { return FALSE; }

namespace {

LAYER_ID s_eView(LAYER_ID eView) { return eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView; }
SPLIT_WINDOW_TYPE s_eSplit(SPLIT_WINDOW_TYPE eSplit) {
  return eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
}
bool s_bIn(LAYER_ID e, std::initializer_list<int> views) {
  for (int v : views)
    if (e == v) return true;
  return false;
}

}  // namespace

// The views whose cursor the chart handles.
INFO_WEAK BOOLEAN T_NAV_bIsMyChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = s_eView(eView);
  const SPLIT_WINDOW_TYPE s = s_eSplit(eSplit);
  // These four views belong to the chart whichever half is current; the two lists after them count
  // for one half only. The halves complement T_N_HISTORY_bIsMyCursorView: in 33, 35 and 38 the
  // chart has the right half and the sonar the left, in 58 the other way round.
  if (s_bIn(v, {28, 26, 105, 106})) return TRUE;
  if (s == SPLIT_RIGHT_WINDOW && s_bIn(v, {35, 104, 38, 33, 25})) return TRUE;
  if (s == SPLIT_LEFT_WINDOW && s_bIn(v, {29, 66, 58})) return TRUE;
  return FALSE;
}

INFO_WEAK BOOLEAN T_KORVEL_bIsHoldfixActive(void) { return FALSE; }
INFO_WEAK BOOLEAN T_KORVEL_bIsNavigationPaused(void) { return FALSE; }
INFO_WEAK U16 T_KORVEL_u16GetHoldfixIndex(void) { return 0xFFFF; }
INFO_WEAK void T_KORVEL_vGetActiveStr(char *pacDestStr) {
  if (pacDestStr != nullptr) pacDestStr[0] = '\0';
}
INFO_WEAK BOOLEAN U_NAV_KORVEL_bIsKorvelNavigationEnabled(void) {
  BOOLEAN bValue = FALSE;
  // A setting that cannot be fetched counts as disabled.
  if (!H_DATABASE_bFetchBoolean(FCID("IPNE"), &bValue, nullptr, nullptr)) return FALSE;
  return bValue != 0 ? TRUE : FALSE;
}

INFO_WEAK BOOLEAN T_RADAR_bIsMyRadarInfoView(LAYER_ID eView) {
  const LAYER_ID v = s_eView(eView);
  // In the combined view the half comes from the current split even when the caller names a view
  // explicitly.
  return (v == RADAR_VIEW_PRIORITY ||
          (v == RADAR_PLUS_CHART_VIEW_PRIORITY && U_VIEW_eCurrentSplit() == SPLIT_RIGHT_WINDOW))
             ? TRUE
             : FALSE;
}
INFO_WEAK BOOLEAN T_RADAR_bIsMyRadarSplitView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  return (s_eView(eView) == RADAR_PLUS_CHART_VIEW_PRIORITY && s_eSplit(eSplit) == SPLIT_RIGHT_WINDOW) ? TRUE : FALSE;
}
INFO_WEAK S32 T_RADAR_s32CalculateSplitPosition(S32 s32ViewWidth, S32 s32PositionPercent) {
  // Maps 0 to 100 percent onto 160 up to the full width: 640 wide at 50 percent gives 480 * 50 /
  // 100 + 160 = 400. Multiplying before dividing keeps the integer precision.
  return (s32ViewWidth - 160) * s32PositionPercent / 100 + 160;
}
// No radar: no readout boxes, so the column is 0 high.
INFO_WEAK S32 T_RADAR_vDrawReadoutInfoBox(BITMAP * /*pBitmap*/, S32 /*x*/, S32 /*y*/) { return 0; }
INFO_WEAK void T_RADAR_vSetReadoutBoxDrawing(void) {}

// The sonar views whose cursor the sonar history handles.
INFO_WEAK BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = s_eView(eView);
  const SPLIT_WINDOW_TYPE s = s_eSplit(eSplit);
  if (s_bIn(v, {39, 40, 41, 42, 48, 49, 50, 51, 56, 57})) return TRUE;
  if (v == 52 && (s == SPLIT_LEFT_WINDOW || s == SPLIT_RIGHT_WINDOW)) return TRUE;
  if (v == 58 && s == SPLIT_RIGHT_WINDOW) return TRUE;
  if (s == SPLIT_LEFT_WINDOW && s_bIn(v, {33, 35, 38, 60})) return TRUE;
  if (v == 47) {
    U32 u32Mode = 0;
    // View 47 belongs to the sonar unless YST3 can be read and is 3; a failed fetch therefore
    // answers TRUE.
    return (H_DATABASE_bFetchU32(FCID("YST3"), &u32Mode, nullptr, nullptr) && u32Mode == 3) ? FALSE : TRUE;
  }
  return FALSE;
}
INFO_WEAK BOOLEAN T_N_HISTORY_bDrawFvZoomWindow(BITMAP * /*pBitmap*/, WINDOW_SPECIFICATION * /*psWindowSpec*/,
                                                U32 *pZoomFactor, S32 *pTopOffset) {
  // The outputs are cleared although the answer is FALSE, so a caller that uses them anyway does
  // not read uninitialised values.
  if (pZoomFactor != nullptr) *pZoomFactor = 0;
  if (pTopOffset != nullptr) *pTopOffset = 0;
  return FALSE;
}
INFO_WEAK BOOLEAN T_N_HISTORY_bDrawPvZoomWindow(BITMAP * /*pBitmap*/, WINDOW_SPECIFICATION * /*psWindowSpec*/,
                                                U32 *pZoomFactor, S32 *pTopOffset) {
  if (pZoomFactor != nullptr) *pZoomFactor = 0;
  if (pTopOffset != nullptr) *pTopOffset = 0;
  return FALSE;
}
INFO_WEAK BOOLEAN T_N_HISTORY_bMSSCursorOffset(POINT * /*pPoint*/) { return FALSE; }
INFO_WEAK BOOLEAN T_N_HISTORY_bCursoredWaypointInMSS(void) { return FALSE; }
