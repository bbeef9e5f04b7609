// The lake-chart card glue while it is not built: no card holds lake-chart
// data or own-depth-chart folders, nothing is ever open, the lake list is empty. The point-of-sale
// demonstration flag is kept in 'IPCG' as the chart settings expect.
#include <cstdio>
#include <cstring>

#include "chart/t_chart.h"
#include "chart/u_chart_generic.h"
#include "database/h_database.h"
#include "LSVC/l_utils.h"

BOOLEAN U_CHART_GENERIC_bHasLakeChartData(U32 /*u32Slot*/, DEPTHLOOM_PATH_TYPE /*eFolder*/) { return FALSE; }
void U_CHART_GENERIC_vChartCardOpen(U32 /*u32Slot*/, DEPTHLOOM_PATH_TYPE /*eFolder*/, U32 /*nMapX*/, U32 /*nMapY*/) {}
void U_CHART_GENERIC_vChartCardOpen_ShoalmapDualMMCPath(U32 /*u32Slot*/, DEPTHLOOM_PATH_TYPE /*eFolder*/, U32 /*nMapX*/,
                                                        U32 /*nMapY*/) {}
void U_CHART_GENERIC_vChartCardClose(void) {}
BOOLEAN U_CHART_GENERIC_bIsChartCardOpen(void) { return FALSE; }

char *U_CHART_GENERIC_pcChartCardName(U32 u32Slot) {
  static char s_acNames[2][12];
  return u32Slot < 2 ? s_acNames[u32Slot] : nullptr;
}

U32 U_CHART_GENERIC_vScanDepthloomFolders(U32 /*u32Slot*/) { return 0; }
void U_CHART_GENERIC_vGetFolderPathID(U32 /*u32Folder*/, char *pcOut) { pcOut[0] = '\0'; }

void U_CHART_GENERIC_vGetDeviceAndFolderPath(const char *pcPath, U32 *pu32Slot, U32 *pu32Folder) {
  *pu32Slot = (pcPath != nullptr && pcPath[0] == '1') ? 1 : 0;
  *pu32Folder = DEPTHLOOM_BASE;
}

void U_CHART_GENERIC_vGetCurrentPathName(char *pcOut) { std::memset(pcOut, 0, 8); }
double U_CHART_GENERIC_fScaleAdjustment(void) { return 1.0; }
// Nothing is open, so there is no contour to start from.
void *U_CHART_GENERIC_vSHMPilotInit(double, double, int, double, char *, int *, int *, int *, int *) { return nullptr; }

void U_CHART_GENERIC_vSetPOSMode(BOOLEAN bOn) {
  log_me("chart: lake-chart demonstration %s (no lake-chart glue in this build)", bOn ? "on" : "off");
  H_DATABASE_bUpdateValueU32(FCID("IPCG"), bOn ? 1 : 0, P_NORMAL);
}

// Nothing is open, so the lake list is empty.
U32 U_CHART_GENERIC_nLakeListGetNumberOfRecords(void) { return 0; }
BOOLEAN U_CHART_GENERIC_bLakeListIsRecordValid(U32 /*nIndex*/) { return FALSE; }
const char *U_CHART_GENERIC_pcLakeListGetName(U32 /*nIndex*/) { return nullptr; }
double U_CHART_GENERIC_fLakeListGetLatitude(U32 /*nIndex*/) { return 0.0; }
double U_CHART_GENERIC_fLakeListGetLongitude(U32 /*nIndex*/) { return 0.0; }
BOOLEAN U_CHART_GENERIC_bLakeListIsHiDef(U32 /*nIndex*/) { return FALSE; }
const char *U_CHART_GENERIC_pcLakeListGetHiDefCode(void) { return nullptr; }
const char *U_CHART_GENERIC_pcLakeListGetInfo1(U32 /*nIndex*/) { return ""; }
const char *U_CHART_GENERIC_pcLakeListGetInfo2(U32 /*nIndex*/) { return ""; }
double U_CHART_GENERIC_fLakeListGetChartScale(U32 /*nIndex*/) { return 0.0; }

// Nothing is ever open, so there is nothing to draw.
U32 U_CHART_GENERIC_eRenderChart(tag_CHART_VIEW_INFO * /*pNVI*/) { return 0x80000000u; }
