// The contour search at the cursor for contour following: the lake-chart
// data sets the chart pane offers, in their order, until one of them that
// supports contour following has a contour there; and the two-colour
// picture of the found contour on the chart.
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "chart/u_chart_generic.h"
#include "lakechart/shm_korvel.h"
#include "t_nav_route_private.h"

namespace {

constexpr int kMaxTrackPoints = 60;
constexpr double kSpacingMetres = 8.0;
// Palette entries (blue, green, red, spare) of the two directions.
constexpr U32 kDirection1 = 82u | 124u << 8 | 255u << 16;
constexpr U32 kDirection2 = 255u | 255u << 8;

// The data-set keys of the last search; the found selection names its own by index.
char s_aacPaths[2][8] = {};

}  // namespace

void *navtask::pFindContourAtCursor(POINT ptCursor, S32 *pnPath) {
  if (pnPath != nullptr) *pnPath = -1;
  std::memset(s_aacPaths, 0, sizeof s_aacPaths);
  const int n = T_CHART_nGetFTCPaths(s_aacPaths);
  POSITION pos{};
  if (nv_MeterToDegr(&ptCursor, &pos) != 0x80000000u) return nullptr;
  for (int i = 0; i < n && i < 2; ++i) {
    T_CHART_vSetKorvelPath(s_aacPaths[i]);
    if (!IsFTCCompatible()) continue;
    void *pSelection = U_CHART_GENERIC_vSHMPilotInit(pos.lat, pos.lon, kMaxTrackPoints, kSpacingMetres, s_achPickText,
                                                     &s_nPickDepthActual, s_anAzimuthFromStart, s_anDeeperFlag,
                                                     s_anUserPicked);
    if (pSelection != nullptr) {
      if (pnPath != nullptr) *pnPath = i;
      return pSelection;
    }
  }
  return nullptr;
}

void navtask::vFreeContourSelection(void *pSelection) { SHMKorvelClear(pSelection); }

void navtask::vShowContourSelection(void *pSelection, S32 nPath) {
  if (nPath >= 0 && nPath < 2) T_CHART_vSetKorvelPath(s_aacPaths[nPath]);
  SHMKorvelEnableSelectionImage(pSelection, kDirection1, kDirection2, 1, 0);
}
