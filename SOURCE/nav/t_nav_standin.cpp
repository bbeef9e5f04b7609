// The navigation task while it is not built: no records, no GPS, no
// man-overboard, nothing to go to; it still knows which views are its chart
// cursor views, and formats positions in degrees as the formats show them.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "nav/t_nav.h"
#include "nav/t_nav_data.h"

// No navigation data: nothing is copied, the caches keep what they hold.
void T_NAV_vCopyRoute(U32 /*nIndex*/, ROUTE * /*pRoute*/) {}
void T_NAV_vCopyWaypoint(U32 /*index*/, WAYPOINT * /*pWaypoint*/) {}
void T_NAV_vCopyWakelineHeader(U32 /*nIndex*/, WAKELINE_HEADER * /*pHeader*/) {}
void T_NAV_vCopyWaypointName(U32 /*index*/, char *sName, U32 nLimit) {
  if (sName != nullptr && nLimit > 0) sName[0] = '\0';
}
U8 T_NAV_u8GetWaypointIcon(U32 /*index*/) { return 0; }

BOOLEAN T_NAV_bGPSDetected(void) { return FALSE; }
BOOLEAN T_NAV_bIsMOBInProgress(void) { return FALSE; }
void T_NAV_vGoToWaypointInMenu(void) {}
void T_NAV_vUnRegisterSnapshotPreviewLayer(void) {}

// No waypoint icons yet: every entry is empty.
const ICON *const g_NAV_Icons_Large[NAV_LARGE_ICON_COUNT] = {};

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
BOOLEAN T_NAV_bIsMyChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = s_eView(eView);
  const SPLIT_WINDOW_TYPE s = s_eSplit(eSplit);
  if (s_bIn(v, {28, 26, 105, 106})) return TRUE;
  if (s == SPLIT_RIGHT_WINDOW && s_bIn(v, {35, 104, 38, 33, 25})) return TRUE;
  if (s == SPLIT_LEFT_WINDOW && s_bIn(v, {29, 66, 58})) return TRUE;
  return FALSE;
}

// Degrees as the position formats show them; enough for a unit without the
// navigation module, which brings its own.
void U_NAV_vFormatPosition(DATA_TYPE eType, double dDegrees, char *sValue, NAV_FORMAT_ENUM eFormat, U32 /*nLang*/,
                           INFO_POSITION_SPACING eSpacing) {
  if (sValue == nullptr) return;
  // The text is made in a buffer of its own and handed over within 32 bytes.
  char acText[64] = {};
  const bool bLat = eType == D_POSITION_LAT;
  const char cHemisphere = bLat ? (dDegrees < 0 ? 'S' : 'N') : (dDegrees < 0 ? 'W' : 'E');
  double d = std::fabs(dDegrees);
  if (!std::isfinite(d) || d > 180.0) {
    std::snprintf(sValue, 32, "---");
    return;
  }
  const char *pcSpace = eSpacing == IPS_SPACE ? " " : "";
  const int nWidth = bLat ? 2 : 3;
  int nDeg = static_cast<int>(d);
  switch (eFormat) {
    case F_DD_MM_MMM: {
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
      std::snprintf(acText, sizeof acText, "%c%s%0*.5f\xBA", cHemisphere, pcSpace, nWidth + 6, d);
      break;
  }
  acText[31] = '\0';
  std::memcpy(sValue, acText, std::strlen(acText) + 1);
}

// No navigation data: nothing to export, nothing is imported.
void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void) {}
void T_NAV_DATA_vExportSelectedTracksWaypointsRoutes(void) {}
void T_NAV_DATA_vImportFromMMC(int /*nSlot*/) {}
