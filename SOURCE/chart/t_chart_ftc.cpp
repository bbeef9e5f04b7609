// Which lake-chart data sets contour following uses: the card's own lake
// chart, or the own-depth-chart base and overlay layers the pane shows, in
// the order to try them; and re-pointing the open lake-chart instance at
// one of them. Recorded-depth folders (the depth charts this unit made)
// come first, since they are where the user actually fished.
#include <cstring>

#include "chart/t_chart.h"
#include "chart/u_chart_generic.h"
#include "database/h_database.h"
#include "fcid.h"
#include "lakechart/shm_korvel.h"
#include "layer_id.h"
#include "t_chart_private.h"

using namespace chart;

namespace {

constexpr size_t kKey = 8;
constexpr U32 kImageWidth = 1024, kImageHeight = 768;

bool bRecordedDepth(const char *pcKey) {
  U32 slot = 0, folder = 0;
  U_CHART_GENERIC_vGetDeviceAndFolderPath(pcKey, &slot, &folder);
  return folder >= 2 && folder <= 5;
}

// Empty, "0" or "1": a card's own lake chart.
bool bCardLakeChart(const char *pcKey) {
  return pcKey[0] == '\0' || ((pcKey[0] == '0' || pcKey[0] == '1') && pcKey[1] == '\0');
}

bool bSame(const char *a, const char *b) { return std::strncmp(a, b, kKey) == 0; }

bool bDepthloomFolders() { return s_u32DepthloomDevice0TotalFolders != 0 || s_u32DepthloomDevice1TotalFolders != 0; }

// The right pane's selection applies while the chart-plus-chart view has its right side active.
bool bRightPane() {
  U32 view = 0;
  H_DATABASE_bFetchU32(CVEW, &view, nullptr, nullptr);
  return view == CHART_PLUS_CHART_VIEW_PRIORITY && s_ActiveSide == SPLIT_RIGHT_WINDOW;
}

void vRepoint(const char *pcKey) {
  U32 slot = 0, folder = 0;
  U_CHART_GENERIC_vGetDeviceAndFolderPath(pcKey, &slot, &folder);
  U_CHART_GENERIC_vChartCardOpen_ShoalmapDualMMCPath(slot, static_cast<DEPTHLOOM_PATH_TYPE>(folder), kImageWidth,
                                                     kImageHeight);
}

}  // namespace

int T_CHART_vPrioritizeFTCPaths(char *BaseDepthloomPath, char *OverlayDepthloomPath, char *FirstPath, char *SecondPath,
                                BOOLEAN bRight) {
  std::memcpy(FirstPath, BaseDepthloomPath, kKey);
  std::memcpy(SecondPath, OverlayDepthloomPath, kKey);
  if (bRecordedDepth(BaseDepthloomPath)) return 1;
  const U32 satellite = bRight ? s_u32SatelliteMapOptionR : s_u32SatelliteMapOption;
  bool overlayCounts = false;
  if (satellite == 1 || satellite == 2 || bRecordedDepth(OverlayDepthloomPath)) {
    std::memcpy(FirstPath, OverlayDepthloomPath, kKey);
    std::memcpy(SecondPath, BaseDepthloomPath, kKey);
    overlayCounts = true;
  }
  if (bCardLakeChart(BaseDepthloomPath)) return overlayCounts ? 2 : 1;
  return overlayCounts ? 1 : 0;
}

int T_CHART_nGetFTCPaths(char (*pacPaths)[8]) {
  if (bDepthloomFolders()) {
    const bool right = bRightPane();
    return T_CHART_vPrioritizeFTCPaths(right ? sBase_DepthloomPathR : sBase_DepthloomPath,
                                       right ? sOverlay_DepthloomPathR : sOverlay_DepthloomPath, pacPaths[0],
                                       pacPaths[1], right ? TRUE : FALSE);
  }
  U_CHART_GENERIC_vGetCurrentPathName(pacPaths[0]);
  return 1;
}

void T_CHART_vSetKorvelPath(const char *pcPath) {
  char current[kKey];
  U_CHART_GENERIC_vGetCurrentPathName(current);
  if (!bSame(current, pcPath)) vRepoint(pcPath);
}

BOOLEAN T_CHART_bUpdateFTCPossibilities(char *BaseDepthloomPath, char *OverlayDepthloomPath, char *CurrentPath) {
  const char *chosen = nullptr;
  if (bRecordedDepth(BaseDepthloomPath)) {
    chosen = BaseDepthloomPath;
  } else if (bRecordedDepth(OverlayDepthloomPath)) {
    chosen = OverlayDepthloomPath;
  } else if (bCardLakeChart(BaseDepthloomPath)) {
    chosen = BaseDepthloomPath;
  }
  if (chosen == nullptr) return FALSE;
  if (!bSame(chosen, CurrentPath)) {
    vRepoint(chosen);
    std::memcpy(CurrentPath, chosen, kKey);
  }
  return IsFTCCompatible();
}

BOOLEAN T_CHART_bIsFTCPossible(char *pcCurrentPath) {
  char current[kKey];
  U_CHART_GENERIC_vGetCurrentPathName(current);
  BOOLEAN bPossible;
  if (bDepthloomFolders()) {
    const bool right = bRightPane();
    bPossible = T_CHART_bUpdateFTCPossibilities(right ? sBase_DepthloomPathR : sBase_DepthloomPath,
                                                right ? sOverlay_DepthloomPathR : sOverlay_DepthloomPath, current);
  } else {
    bPossible = IsFTCCompatible();
  }
  std::memcpy(pcCurrentPath, current, kKey);
  return bPossible;
}
