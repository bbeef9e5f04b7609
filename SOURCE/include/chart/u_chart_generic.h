// The lake-chart card glue as the chart task calls it: whether a card or one
// of its own-depth-chart folders holds a lake-chart data set, opening and
// closing the one open data set, the folders found on a card and the paths
// that name a data set.
#pragma once

#include "types.h"

// The folders of a card that may hold a lake-chart data set; the row index
// of the folder table.
typedef enum : U32 {
  DEPTHLOOM_BASE = 0,  // the card root
  DEPTHLOOM_SAT = 1,
  DEPTHLOOM_SAT_LAND = 37,
  DEPTHLOOM_SAT_CONTOUR = 38,
  MAX_DEPTHLOOM_DIR = 63,
} DEPTHLOOM_PATH_TYPE;

// What the open instance is ('IPCS'): none or a lake-chart data set; the
// other two are never set.
typedef enum : U32 {
  CSM_NORMAL = 0,
  CSM_SHOALMAP = 1,
  CSM_CMAP = 2,
  CSM_TEST = 3,
} U_CHART_GENERIC_CHART_SOURCE_MODE;

BOOLEAN U_CHART_GENERIC_bHasLakeChartData(U32 u32Slot, DEPTHLOOM_PATH_TYPE eFolder);
void U_CHART_GENERIC_vChartCardOpen(U32 u32Slot, DEPTHLOOM_PATH_TYPE eFolder, U32 nMapX, U32 nMapY);
void U_CHART_GENERIC_vChartCardOpen_ShoalmapDualMMCPath(U32 u32Slot, DEPTHLOOM_PATH_TYPE eFolder, U32 nMapX, U32 nMapY);
void U_CHART_GENERIC_vChartCardClose(void);
BOOLEAN U_CHART_GENERIC_bIsChartCardOpen(void);
// The lake card's name (at most 10 characters), "" when it has none; null
// for a slot above 1.
char *U_CHART_GENERIC_pcChartCardName(U32 u32Slot);
// Records the slot's own-depth-chart folders; the count stored.
U32 U_CHART_GENERIC_vScanDepthloomFolders(U32 u32Slot);
void U_CHART_GENERIC_vGetFolderPathID(U32 u32Folder, char *pcOut);
void U_CHART_GENERIC_vGetDeviceAndFolderPath(const char *pcPath, U32 *pu32Slot, U32 *pu32Folder);
// The open data set as text (8 characters): slot digit and folder id.
void U_CHART_GENERIC_vGetCurrentPathName(char *pcOut);
// Makes the lake-chart data set of that card folder (8 characters, as the
// current path name) the open one, unless it already is.
void T_CHART_vSetKorvelPath(const char *pcPath);
// The data sets contour following tries, in order (keys of 8 characters):
// how many (0 to 2). With own-depth-chart folders the pane's base and
// overlay decide; without, the open data set alone.
int T_CHART_nGetFTCPaths(char (*pacPaths)[8]);
// The order behind it: first and second key and how many of them count.
int T_CHART_vPrioritizeFTCPaths(char *BaseDepthloomPath, char *OverlayDepthloomPath, char *FirstPath, char *SecondPath,
                                BOOLEAN bRight);
// Opens the data set contour following would use for that base and overlay
// (CurrentPath keeps the open key) and tells whether it supports it.
BOOLEAN T_CHART_bUpdateFTCPossibilities(char *BaseDepthloomPath, char *OverlayDepthloomPath, char *CurrentPath);
// The same for the current pane; the current key goes to the buffer (8 characters).
BOOLEAN T_CHART_bIsFTCPossible(char *pcCurrentPath);
// Starts contour following at the position on the open lake-chart data set
// (lock 71): the library's selection, null without an instance or contour.
void *U_CHART_GENERIC_vSHMPilotInit(double dLatitude, double dLongitude, int nMaxPoints, double dSpacing,
                                    char *pcPickText, int *pnPickDepth, int *pnAzimuth, int *pnDeeper,
                                    int *pnUserPicked);
// The scale correction of the open lake chart: with a view, the view's scale
// over the library's nearest scale (remembered); without one, the remembered
// correction; 1.0 without an open lake chart.
double U_CHART_GENERIC_fScaleAdjustment(const struct tag_CHART_VIEW_INFO *pNVI = nullptr);
// Whether a folder (row of the folder table) is among the first u32Count
// folders the last scan found on the slot's card; the two satellite views
// never are.
BOOLEAN U_CHART_GENERIC_bIsFolderOnCard(U32 u32Count, U32 u32Slot, U32 u32Folder);
// The point-of-sale demonstration of lake charts ('IPCG'); only in that state.
BOOLEAN U_CHART_GENERIC_bIsPOSMode(void);
// The object texts near a position on the open lake chart, field by field
// (a tab, line end or carriage return ends a field); one enumeration at a time.
BOOLEAN U_CHART_GENERIC_bEnumChartInfoBegin(double dLatitude, double dLongitude);
char *U_CHART_GENERIC_pcEnumChartInfoNext(void);
void U_CHART_GENERIC_pcEnumChartInfoEnd(void);
// The library's abort callback: the chart task's detailed render must stop.
int U_CHART_GENERIC_bAbortCallBack_Shoalmap(void *pInstance, void *pUser);

// The lake list of the open lake-chart data set, by record index; without an
// open data set: 0 records, no record valid, no name or code, 0.0 degrees,
// empty information texts and chart scale 0. The texts stay valid until the
// next call of the same accessor.
U32 U_CHART_GENERIC_nLakeListGetNumberOfRecords(void);
BOOLEAN U_CHART_GENERIC_bLakeListIsRecordValid(U32 nIndex);
const char *U_CHART_GENERIC_pcLakeListGetName(U32 nIndex);
double U_CHART_GENERIC_fLakeListGetLatitude(U32 nIndex);
double U_CHART_GENERIC_fLakeListGetLongitude(U32 nIndex);
BOOLEAN U_CHART_GENERIC_bLakeListIsHiDef(U32 nIndex);
// The list's two-letter code of high-definition surveys.
const char *U_CHART_GENERIC_pcLakeListGetHiDefCode(void);
// The county line and the size line of a lake.
const char *U_CHART_GENERIC_pcLakeListGetInfo1(U32 nIndex);
const char *U_CHART_GENERIC_pcLakeListGetInfo2(U32 nIndex);
// The chart scale index that shows the whole lake on the screen.
double U_CHART_GENERIC_fLakeListGetChartScale(U32 nIndex);

struct tag_CHART_VIEW_INFO;
// Renders the open lake-chart data set into the view's image: 0x80000000, or
// a chart-library status.
U32 U_CHART_GENERIC_eRenderChart(tag_CHART_VIEW_INFO *pNVI);
