// The application's one door to the lake-chart library, which keeps its state
// in globals and takes no locks: the one open data set (a folder of a card),
// its heap, palette and picture, renders into a chart image, the object texts
// near a position, contour following, the lake list and the own-depth-chart
// folders of the cards. Every library call happens under lock 71; re-pointing
// the open instance takes lock 104 (the image conversion's) instead.
#include "chart/u_chart_generic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"
#include "card/t_mmc_snapshot.h"
#include "chart/t_chart.h"
#include "chart/t_chart_data.h"
#include "chart/t_chart_orient.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "database/u_model.h"
#include "lakechart/cl_chart.h"
#include "lakechart/cl_files.h"
#include "lakechart/cl_korvel.h"
#include "lakechart/cl_malloc.h"
#include "lakechart/cl_objects.h"
#include "nav/t_nav_overlay.h"
#include "nav/u_nav.h"
#include "runtime/h_memory.h"
#include "system_state.h"
#include "t_chart_private.h"

namespace {

constexpr MUTEX kLibraryLock = 71;
constexpr MUTEX kImageLock = 104;
constexpr U32 kDone = 0x80000000u;
constexpr U32 kNoPicture = 0x8100u;
constexpr int kInfoBufferLength = 512;
constexpr int kRenderAborted = 13;

struct DepthloomRow {
  const char *pcPathId;
  const char *pcDir;
};

// The folders a card may hold a data set in, by DEPTHLOOM_PATH_TYPE.
constexpr DepthloomRow kFolders[MAX_DEPTHLOOM_DIR] = {
    {"", ""},           {"T0", "AER/"},       {"A0", "DM/"},          {"A1", "DM1/"},     {"A2", "DM2/"},
    {"A3", "DM3/"},     {"S0", "FV/"},        {"S1", "FV1/"},         {"S2", "FV2/"},     {"S3", "FV3/"},
    {"I0", "IMG/"},     {"I1", "IMG1/"},      {"I2", "IMG2/"},        {"I3", "IMG3/"},    {"B0", "BT/"},
    {"B1", "BT1/"},     {"B2", "BT2/"},       {"B3", "BT3/"},         {"U0", "AUX/"},     {"U1", "AUX1/"},
    {"U2", "AUX2/"},    {"U3", "AUX3/"},      {"C0", "Custom/"},      {"C1", "Custom1/"}, {"C2", "Custom2/"},
    {"C3", "Custom3/"}, {"T3", "TOPO/"},      {"N0", "NOAA/"},        {"S4", "SHADED/"},  {"H0", "HIST/"},
    {"W0", "WTHR/"},    {"T4", "TIDE/"},      {"S5", "SMSL/"},        {"U4", "UPDT/"},    {"N1", "NOTMAR/"},
    {"F0", "FRPT/"},    {"R0", "REGS/"},      {"T1", "AER/"},         {"T2", "AER/"},     {"91", "AER1991/"},
    {"92", "AER1992/"}, {"99", "AER1999/"},   {"00", "AER2000/"},     {"01", "AER2001/"}, {"02", "AER2002/"},
    {"03", "AER2003/"}, {"04", "AER2004/"},   {"05", "AER2005/"},     {"06", "AER2006/"}, {"07", "AER2007/"},
    {"08", "AER2008/"}, {"09", "AER2009/"},   {"10", "AER2010/"},     {"11", "AER2011/"}, {"12", "AER2012/"},
    {"13", "AER2013/"}, {"14", "AER2014/"},   {"15", "AER2015/"},     {"16", "AER2016/"}, {"17", "AER2017/"},
    {"18", "AER2018/"}, {"19", "AER2019/"},   {"20", "AER2020/"},
};

bool bSatelliteView(U32 u32Folder) { return u32Folder == DEPTHLOOM_SAT_LAND || u32Folder == DEPTHLOOM_SAT_CONTOUR; }

struct INSTANCE {
  ClInstanceHandle pSHLInstance = nullptr;
  ClBitmap clBitmap{};
  ClPalette *pSHLPalette = nullptr;
  U8 *pucSHLHeap = nullptr;
  U32 nSHLHeapSize = 0;
  ObjectTextEnum *hChartInfoEnum = nullptr;
  char *pcChartInfoBuf = nullptr;
  char *pcChartInfoBufPtr = nullptr;  // the next field of the current text; null: fetch the next text
  int nChartInfoBufLen = 0;
};

struct FOLDER_INFO {
  U32 u32TotalFolders = 0;
  U32 u32FolderArray[MAX_DEPTHLOOM_DIR] = {};
};

U_CHART_GENERIC_CHART_SOURCE_MODE s_ChartInstanceType = CSM_NORMAL;
INSTANCE s_ChartInstance_Shoalmap;
// The picture and the library heap come from the chart task's memory and are
// kept for later opens that fit in them; the chart set-up takes that memory
// back as a whole, so a close forgets them.
U8 *s_pucBitmap = nullptr;
U32 s_nBitmapBytes = 0;
U8 *s_pucHeap = nullptr;
U32 s_nHeapBytes = 0;
char s_ChartPath[8] = {};
FOLDER_INFO s_DepthloomFolders[2];
double s_dScaleAdjustment = 1.0;
char s_acCardNames[2][12] = {};
char s_acInfo1[80] = {}, s_acInfo2[80] = {};
char s_acHiDefCode[3] = {};

std::string sFolderRoot(U32 u32Slot, U32 u32Folder) {
  char root[32];
  std::snprintf(root, sizeof root, "/mnt/mmc%u/", static_cast<unsigned>(u32Slot));
  return L_PATH_Board(root) + (u32Folder < MAX_DEPTHLOOM_DIR ? kFolders[u32Folder].pcDir : "");
}

// "setup.bin" in "Shoalmap/" of the folder opens for reading (through the
// library's file access).
bool bFolderHasDataSet(U32 u32Slot, U32 u32Folder) {
  if (u32Slot > 1 || u32Folder >= MAX_DEPTHLOOM_DIR) return false;
  const std::string path = sFolderRoot(u32Slot, u32Folder) + "Shoalmap/setup.bin";
  FILE *f = db_fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

bool bValidFloat(FOURCHARID id, float *pf) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(id, pf, &bValid, nullptr) && bValid && std::isfinite(*pf);
}

bool bValidU32(FOURCHARID id, U32 *pu) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(id, pu, &bValid, nullptr) && bValid;
}

bool bPointOfSale() {
  U32 u32State = 0;
  return bValidU32(FCID("CCST"), &u32State) && u32State == STATE_POINT_OF_SALE;
}

// Ground metres per Mercator metre at a northing (Mercator metres).
double dGroundPerMercator(S32 nLatMM) {
  const U16 s = U_NAV_u16ScalingMMPerKm(nLatMM);
  return s == 0 ? 0.0 : 1024.0 / s;
}

// The search extent and the metres per pixel of the object texts and of
// contour following, from the chart scale 'ICPM' at a latitude; 20 metres and
// 0 without a usable scale (a scale of 0 would divide by zero).
void vSearchExtent(double dLatitude, double *pdExtent, double *pdSize) {
  *pdExtent = 20.0;
  *pdSize = 0.0;
  S32 s32Ppm = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("ICPM"), &s32Ppm, &bValid, nullptr) || !bValid || s32Ppm <= 0) return;
  POSITION pos{dLatitude, 0.0};
  POINT mm{};
  if (nv_DegrToMeter(&pos, &mm) != kDone) return;
  const double g = dGroundPerMercator(mm.y);
  if (g <= 0.0) return;
  *pdExtent = g * 26214400.0 / s32Ppm;
  *pdSize = g * 1048576.0 / s32Ppm;
}

// A depth setting as the library takes it: quarter metres for a metric data
// set (not on a domestic model), else whole feet; 0 when not set.
int nDepthSetting(FOURCHARID id, bool bMetric) {
  float f = 0.0f;
  if (!bValidFloat(id, &f)) return 0;
  if (bMetric) return static_cast<int>(std::lround(std::clamp(f * 4.0, -1e6, 1e6)));
  return static_cast<int>(std::lround(std::clamp(dGenericConvert(f, U_METRES, U_FEET), -1e6, 1e6)));
}

COLOR colourOf(const ClColor &c) {
  return static_cast<COLOR>((c.ucRed / 8) * 2048 + (c.ucGreen / 4) * 32 + (c.ucBlue >> 3));
}

void vForgetInstance() {
  INSTANCE &in = s_ChartInstance_Shoalmap;
  H_MEMORY_vFree(in.pcChartInfoBuf);
  in = INSTANCE{};
  s_pucBitmap = nullptr;
  s_nBitmapBytes = 0;
  s_pucHeap = nullptr;
  s_nHeapBytes = 0;
}

void vWriteInstanceType() {
  H_DATABASE_bUpdateEverythingU32(FCID("IPCS"), s_ChartInstanceType, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// Closes the open data set (lock 71 held); TRUE when one was open, whose
// chart images the caller then drops (after letting go of lock 71, as the
// images have their own lock), or a removed card's lake would stay on screen.
bool bCloseLocked() {
  INSTANCE &in = s_ChartInstance_Shoalmap;
  if (s_ChartInstanceType == CSM_NORMAL) return false;
  if (in.hChartInfoEnum != nullptr) ClEndEnumObjectsText(in.hChartInfoEnum);
  ClDestroyInstance(in.pSHLInstance);
  void *pBlock = nullptr;
  ClReleaseHeap(&pBlock);
  vForgetInstance();
  s_ChartInstanceType = CSM_NORMAL;
  s_ChartPath[0] = '\0';
  vWriteInstanceType();
  log_me("chart: lake chart closed ('IPCS' 0)");
  return true;
}

// The library's instance, null without an open data set.
ClInstanceHandle pOpen() {
  return s_ChartInstanceType == CSM_SHOALMAP ? s_ChartInstance_Shoalmap.pSHLInstance : nullptr;
}

// The next field of the text at p: up to a tab or line end; a carriage
// return ends it too. *pp moves past the separator; null when no field is left.
char *pcNextField(char **pp) {
  char *p = *pp;
  while (p != nullptr && (*p == '\t' || *p == '\n' || *p == '\r')) ++p;
  if (p == nullptr || *p == '\0') {
    *pp = nullptr;
    return nullptr;
  }
  char *pField = p;
  while (*p != '\0' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
  if (*p != '\0') *p++ = '\0';
  *pp = p;
  return pField;
}

// The slot's digit and the folder's path id: the key images and re-pointing compare.
void vSetChartPath(U32 u32Slot, U32 u32Folder) {
  std::snprintf(s_ChartPath, sizeof s_ChartPath, "%u%s", static_cast<unsigned>(u32Slot),
                u32Folder < MAX_DEPTHLOOM_DIR ? kFolders[u32Folder].pcPathId : "");
}

// The render picture of nMapX x nMapY pixels, in the kept buffer when it is
// large enough; false (the picture left as it was) when memory is short.
bool bPictureFor(U32 nMapX, U32 nMapY) {
  const U32 nPicture = nMapX * nMapY;
  if (nMapX == 0 || nMapY == 0 || nPicture / nMapX != nMapY) return false;
  if (s_pucBitmap == nullptr || s_nBitmapBytes < nPicture) {
    U8 *pNew = static_cast<U8 *>(T_CHART_pvMalloc(nPicture));
    if (pNew == nullptr) return false;
    s_pucBitmap = pNew;
    s_nBitmapBytes = nPicture;
  }
  s_ChartInstance_Shoalmap.clBitmap = ClBitmap{static_cast<int>(nMapX), static_cast<int>(nMapY), s_pucBitmap};
  return true;
}

// Opens a data set in place of the open one (TRUE when one was open).
bool bOpenLocked(U32 u32Slot, DEPTHLOOM_PATH_TYPE eFolder, U32 nMapX, U32 nMapY) {
  L_MUTEX_HOLD hold(kLibraryLock);
  const bool bWasOpen = bCloseLocked();
  INSTANCE &in = s_ChartInstance_Shoalmap;
  const U32 nPicture = nMapX * nMapY;
  const U32 nHeap = nPicture * 4 + nMapX * 3 * nMapY;
  const bool bPicture = bPictureFor(nMapX, nMapY);
  if (s_pucHeap == nullptr || s_nHeapBytes < nHeap) {
    s_pucHeap = static_cast<U8 *>(T_CHART_pvMalloc(nHeap));
    s_nHeapBytes = nHeap;
  }
  in.pucSHLHeap = s_pucHeap;
  in.nSHLHeapSize = nHeap;
  ClSetHeap(in.pucSHLHeap, in.nSHLHeapSize);
  vSetChartPath(u32Slot, eFolder);
  in.pSHLInstance = u32Slot <= 1 && bPicture ? ClCreateInstance(sFolderRoot(u32Slot, eFolder).c_str()) : nullptr;
  if (in.pSHLInstance == nullptr) {
    void *pBlock = nullptr;
    ClReleaseHeap(&pBlock);
    in.pucSHLHeap = nullptr;
    in.nSHLHeapSize = 0;
    in.pSHLPalette = nullptr;
    log_me("chart: no lake-chart data set in %s", s_ChartPath);
  } else {
    ClGetChartPalette(in.pSHLInstance, &in.pSHLPalette);
    in.hChartInfoEnum = nullptr;
    in.pcChartInfoBufPtr = nullptr;
    in.nChartInfoBufLen = kInfoBufferLength;
    if (in.pcChartInfoBuf == nullptr) in.pcChartInfoBuf = static_cast<char *>(H_MEMORY_pvMalloc(kInfoBufferLength + 1));
    in.pcChartInfoBuf[0] = '\0';
    s_ChartInstanceType = CSM_SHOALMAP;
    log_me("chart: lake chart open in %s", s_ChartPath);
    // A lake chart shows one step closer than the chart it replaces.
    const FOURCHARID zoom =
        T_NAV_bIsMyChartPlusChartLeftView(UNKNOWN_VIEW, static_cast<SPLIT_WINDOW_TYPE>(-3)) ? FCID("SNCL") : FCID("SNCS");
    U32 u32Zoom = 0;
    if (bValidU32(zoom, &u32Zoom) && u32Zoom <= 8) H_DATABASE_bUpdateValueU32(zoom, u32Zoom + 1, P_NORMAL);
  }
  vWriteInstanceType();
  return bWasOpen;
}

}  // namespace

// ---- The instance -------------------------------------------------------------------------------

void U_CHART_GENERIC_vChartCardOpen(U32 u32Slot, DEPTHLOOM_PATH_TYPE eFolder, U32 nMapX, U32 nMapY) {
  if (bOpenLocked(u32Slot, eFolder, nMapX, nMapY)) T_CHART_vInvalidateChartImages();
}

void U_CHART_GENERIC_vChartCardClose(void) {
  bool bWasOpen = false;
  {
    L_MUTEX_HOLD hold(kLibraryLock);
    bWasOpen = bCloseLocked();
  }
  if (bWasOpen) T_CHART_vInvalidateChartImages();
}

BOOLEAN U_CHART_GENERIC_bIsChartCardOpen(void) { return s_ChartInstanceType == CSM_SHOALMAP ? TRUE : FALSE; }

void U_CHART_GENERIC_vChartCardOpen_ShoalmapDualMMCPath(U32 u32Slot, DEPTHLOOM_PATH_TYPE eFolder, U32 nMapX,
                                                        U32 nMapY) {
  L_MUTEX_HOLD hold(kImageLock);
  if (pOpen() == nullptr || u32Slot > 1) return;
  ClCreatePath(pOpen(), sFolderRoot(u32Slot, eFolder).c_str());
  vSetChartPath(u32Slot, eFolder);
  // The picture follows the size asked for while the open heap can hold its
  // render; renders read it under the library lock.
  L_MUTEX_HOLD library(kLibraryLock);
  const U64 nHeap = static_cast<U64>(nMapX) * nMapY * 7;
  if (nHeap > s_ChartInstance_Shoalmap.nSHLHeapSize || !bPictureFor(nMapX, nMapY))
    log_me("chart: a %u x %u lake picture does not fit the open heap; the picture stays", static_cast<unsigned>(nMapX),
           static_cast<unsigned>(nMapY));
}

BOOLEAN U_CHART_GENERIC_bHasLakeChartData(U32 u32Slot, DEPTHLOOM_PATH_TYPE eFolder) {
  L_MUTEX_HOLD hold(kLibraryLock);
  return bFolderHasDataSet(u32Slot, eFolder) ? TRUE : FALSE;
}

// ---- Rendering ----------------------------------------------------------------------------------

int U_CHART_GENERIC_bAbortCallBack_Shoalmap(void * /*pInstance*/, void * /*pUser*/) {
  return T_CHART_bAbortDetailedRender() ? 1 : 0;
}

U32 U_CHART_GENERIC_eRenderChart(tag_CHART_VIEW_INFO *pNVI) {
  L_MUTEX_HOLD hold(kLibraryLock);
  if (pNVI == nullptr || pNVI->pBitmap == nullptr) return kNoPicture;
  if (bPointOfSale()) {
    U32 u32Demo = 0;
    if (bValidU32(FCID("IPCG"), &u32Demo) && u32Demo != 0) {
      U32 u32Mbox = 0;
      if (!bValidU32(FCID("TMMC"), &u32Mbox)) return kNoPicture;
      auto *pMsg = static_cast<MSG_LOAD_SHOALMAP_IMAGE *>(H_MEMORY_pvMalloc(sizeof(MSG_LOAD_SHOALMAP_IMAGE)));
      std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
      pMsg->header.Cmd = CMD_ID_LOAD_SHOALMAP_IMAGE;
      pMsg->pBitmap = pNVI->pBitmap;
      if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), &pMsg->header.msghdr, 3, 0) != 0) H_MEMORY_vFree(pMsg);
      return kDone;
    }
  }
  INSTANCE &in = s_ChartInstance_Shoalmap;
  if (pOpen() == nullptr || in.pSHLPalette == nullptr) return kNoPicture;
  // No scale: nothing sensible to draw (and it would divide by zero).
  if (pNVI->nPixelsPerMMM <= 0) return kNoPicture;
  const double g = dGroundPerMercator(pNVI->ptOffsetCenterMM.y);
  POSITION centre{};
  if (g <= 0.0 || nv_MeterToDegr(&pNVI->ptOffsetCenterMM, &centre) != kDone) return kNoPicture;

  ClRenderChartParams params{};
  params.dblLatitude = centre.lat;
  params.dblLongitude = centre.lon;
  params.dblScale = g * 1048576.0 / pNVI->nPixelsPerMMM;
  U32 u32Orientation = 0;
  const bool bNorthUp = pNVI->nChartRotation == 0 && bValidU32(FCID("SCOR"), &u32Orientation) && u32Orientation == 0;
  params.bIsNorthUp = bNorthUp ? 1 : 0;
  params.iHeadingRotation = bNorthUp ? 0 : pNVI->nChartRotation;
  params.iSeamless = 0;
  params.iHighLightSHLLakes = 0;
  U32 u32Colours = 4;
  if (!bValidU32(FCID("SCDC"), &u32Colours)) u32Colours = 4;
  params.iWantDepthColors = static_cast<int>(u32Colours);
  U32 u32Contours = 1;
  params.iWantContourLines = bValidU32(FCID("SCCL"), &u32Contours) && u32Contours == 0 ? 0 : 1;
  const bool bMetric = IsDepthloomMetric() != 0 && !MODEL_bDomesticModel();
  params.iLakeLevelOffset = nDepthSetting(FCID("SCLO"), bMetric);
  params.iHighlightDepth = nDepthSetting(FCID("SCHD"), bMetric);
  params.iHighlightDepthRange = nDepthSetting(FCID("SCHR"), bMetric);
  params.iSafetyDepth = nDepthSetting(FCID("SCHZ"), bMetric);
  params.bShowSafetyDepths = params.iSafetyDepth != 0 ? 1 : 0;

  const ClError e = ClRenderChart(pOpen(), &params, &in.clBitmap, U_CHART_GENERIC_bAbortCallBack_Shoalmap, nullptr);
  if (e != clError_Success) {
    if (e == kRenderAborted) T_CHART_bCheckpointDetailed();
    return kNoPicture;
  }
  BITMAP *b = pNVI->pBitmap;
  const int w = std::min(in.clBitmap.iWidth, static_cast<int>(b->pixels_wide));
  const int h = std::min(in.clBitmap.iHeight, static_cast<int>(b->pixels_high));
  const ClPalette &pal = *in.pSHLPalette;
  // Both pictures count rows from the bottom; the chart image's memory rows
  // run from its top line.
  for (int y = 0; y < h; ++y) {
    const S32 nRow = b->pixels_high_full_screen - 1 - y;
    if (nRow < 0 || static_cast<U32>(nRow) >= b->__u32PixelHeightOfBuffer) continue;
    COLOR *pRow = reinterpret_cast<COLOR *>(b->pBuffer) + static_cast<size_t>(nRow) * b->__u32PixelWidthOfBuffer;
    const U8 *pIdx = in.clBitmap.pData + static_cast<size_t>(y) * in.clBitmap.iWidth;
    for (int x = 0; x < w; ++x) pRow[x] = colourOf(pal.colors[pIdx[x]]);
  }
  return kDone;
}

double U_CHART_GENERIC_fScaleAdjustment(const tag_CHART_VIEW_INFO *pNVI) {
  if (pOpen() == nullptr) {
    s_dScaleAdjustment = 1.0;
    return s_dScaleAdjustment;
  }
  if (pNVI == nullptr || pNVI->nPixelsPerMMM <= 0) return s_dScaleAdjustment;
  const double g = dGroundPerMercator(pNVI->ptOffsetCenterMM.y);
  if (g <= 0.0) return s_dScaleAdjustment;
  const double a = g * 1048576.0 / pNVI->nPixelsPerMMM;
  double closest = 0.0;
  {
    L_MUTEX_HOLD hold(kLibraryLock);
    closest = ClAdjustToClosestScale(a);
  }
  if (closest > 0.0 && std::isfinite(closest)) s_dScaleAdjustment = a / closest;
  return s_dScaleAdjustment;
}

// ---- Object texts and contour following ---------------------------------------------------------

BOOLEAN U_CHART_GENERIC_bEnumChartInfoBegin(double dLatitude, double dLongitude) {
  double dExtent = 0.0, dSize = 0.0;
  vSearchExtent(dLatitude, &dExtent, &dSize);
  L_MUTEX_HOLD hold(kLibraryLock);
  INSTANCE &in = s_ChartInstance_Shoalmap;
  if (pOpen() == nullptr) return FALSE;
  if (in.hChartInfoEnum != nullptr) ClEndEnumObjectsText(in.hChartInfoEnum);
  in.hChartInfoEnum = nullptr;
  in.pcChartInfoBufPtr = nullptr;
  return ClBeginEnumObjectsText(pOpen(), dLatitude, dLongitude, dExtent, dSize, &in.hChartInfoEnum) == 1 ? TRUE
                                                                                                          : FALSE;
}

char *U_CHART_GENERIC_pcEnumChartInfoNext(void) {
  L_MUTEX_HOLD hold(kLibraryLock);
  INSTANCE &in = s_ChartInstance_Shoalmap;
  if (pOpen() == nullptr || in.hChartInfoEnum == nullptr || in.pcChartInfoBuf == nullptr) return nullptr;
  if (char *pField = pcNextField(&in.pcChartInfoBufPtr)) return pField;
  const int n = in.nChartInfoBufLen - 1;
  if (ClEnumNextObjectText(in.hChartInfoEnum, in.pcChartInfoBuf, n) == 0) return nullptr;
  in.pcChartInfoBuf[n] = '\0';
  in.pcChartInfoBufPtr = in.pcChartInfoBuf;
  return pcNextField(&in.pcChartInfoBufPtr);
}

void U_CHART_GENERIC_pcEnumChartInfoEnd(void) {
  L_MUTEX_HOLD hold(kLibraryLock);
  INSTANCE &in = s_ChartInstance_Shoalmap;
  if (in.hChartInfoEnum != nullptr) ClEndEnumObjectsText(in.hChartInfoEnum);
  in.hChartInfoEnum = nullptr;
  in.pcChartInfoBufPtr = nullptr;
}

void *U_CHART_GENERIC_vSHMPilotInit(double dLatitude, double dLongitude, int nMaxPoints, double dSpacing,
                                    char *pcPickText, int *pnPickDepth, int *pnAzimuth, int *pnDeeper,
                                    int *pnUserPicked) {
  double dExtent = 0.0, dSize = 0.0;
  vSearchExtent(dLatitude, &dExtent, &dSize);
  L_MUTEX_HOLD hold(kLibraryLock);
  if (pOpen() == nullptr) return nullptr;
  return ClSHMPilotInit(pOpen(), dLatitude, dLongitude, dExtent, nMaxPoints, dSpacing, pcPickText, pnPickDepth,
                        pnAzimuth, pnDeeper, pnUserPicked);
}

// ---- The lake list ------------------------------------------------------------------------------

U32 U_CHART_GENERIC_nLakeListGetNumberOfRecords(void) {
  L_MUTEX_HOLD hold(kLibraryLock);
  if (pOpen() == nullptr) return 0;
  return static_cast<U32>(std::max(ClLakeListGetNumberOfRecords(pOpen()), 0));
}

BOOLEAN U_CHART_GENERIC_bLakeListIsRecordValid(U32 nIndex) {
  L_MUTEX_HOLD hold(kLibraryLock);
  return pOpen() != nullptr && ClLakeListIsRecordValid(pOpen(), static_cast<int>(nIndex)) ? TRUE : FALSE;
}

const char *U_CHART_GENERIC_pcLakeListGetName(U32 nIndex) {
  L_MUTEX_HOLD hold(kLibraryLock);
  return pOpen() != nullptr ? ClLakeListGetLakeName(pOpen(), static_cast<int>(nIndex)) : nullptr;
}

double U_CHART_GENERIC_fLakeListGetLatitude(U32 nIndex) {
  L_MUTEX_HOLD hold(kLibraryLock);
  return pOpen() != nullptr ? ClLakeListGetLatitude(pOpen(), static_cast<int>(nIndex)) : 0.0;
}

double U_CHART_GENERIC_fLakeListGetLongitude(U32 nIndex) {
  L_MUTEX_HOLD hold(kLibraryLock);
  return pOpen() != nullptr ? ClLakeListGetLongitude(pOpen(), static_cast<int>(nIndex)) : 0.0;
}

BOOLEAN U_CHART_GENERIC_bLakeListIsHiDef(U32 nIndex) {
  L_MUTEX_HOLD hold(kLibraryLock);
  return pOpen() != nullptr && ClLakeListIsHiDef(pOpen(), static_cast<int>(nIndex)) ? TRUE : FALSE;
}

const char *U_CHART_GENERIC_pcLakeListGetHiDefCode(void) {
  L_MUTEX_HOLD hold(kLibraryLock);
  if (pOpen() == nullptr) return nullptr;
  const char *pc = ClLakeListGetHiDefCode();
  std::memset(s_acHiDefCode, 0, sizeof s_acHiDefCode);
  if (pc != nullptr) std::strncpy(s_acHiDefCode, pc, 2);
  return s_acHiDefCode;
}

const char *U_CHART_GENERIC_pcLakeListGetInfo1(U32 nIndex) {
  L_MUTEX_HOLD hold(kLibraryLock);
  s_acInfo1[0] = '\0';
  if (pOpen() == nullptr) return s_acInfo1;
  const char *pcCounty = ClLakeListGetCountyName(pOpen(), static_cast<int>(nIndex));
  if (pcCounty == nullptr || pcCounty[0] == '\0') return s_acInfo1;
  if (ClLakeListGetAcres(pOpen(), static_cast<int>(nIndex)) > 0.0)
    std::snprintf(s_acInfo1, sizeof s_acInfo1, "%s County", pcCounty);
  else
    std::snprintf(s_acInfo1, sizeof s_acInfo1, "%s", pcCounty);
  return s_acInfo1;
}

const char *U_CHART_GENERIC_pcLakeListGetInfo2(U32 nIndex) {
  L_MUTEX_HOLD hold(kLibraryLock);
  s_acInfo2[0] = '\0';
  if (pOpen() == nullptr) return s_acInfo2;
  const int i = static_cast<int>(nIndex);
  const double dAcres = ClLakeListGetAcres(pOpen(), i);
  if (!(dAcres > 0.0)) return s_acInfo2;
  const char *pcType = ClLakeListIsHiDef(pOpen(), i) ? ClLakeListGetType(pOpen(), i) : nullptr;
  if (pcType != nullptr && pcType[0] != '\0')
    std::snprintf(s_acInfo2, sizeof s_acInfo2, "%s, %.0f Acres", pcType, dAcres);
  else
    std::snprintf(s_acInfo2, sizeof s_acInfo2, "%.0f Acres", dAcres);
  return s_acInfo2;
}

double U_CHART_GENERIC_fLakeListGetChartScale(U32 nIndex) {
  L_MUTEX_HOLD hold(kLibraryLock);
  if (pOpen() == nullptr) return 0.0;
  const int i = static_cast<int>(nIndex);
  const double w = ClLakeListGetWidthInMeters(pOpen(), i), h = ClLakeListGetHeightInMeters(pOpen(), i);
  const double span = std::clamp(std::max(w / 800.0, h / 480.0) * 565.6, 1.0, 2.0e9);
  return std::clamp(U_NAV_nIntLog2(static_cast<S32>(span)) + 4, 8, 31);
}

// ---- Cards and folders --------------------------------------------------------------------------

char *U_CHART_GENERIC_pcChartCardName(U32 u32Slot) {
  if (u32Slot > 1) return nullptr;
  L_MUTEX_HOLD hold(kLibraryLock);
  char *pcName = s_acCardNames[u32Slot];
  pcName[0] = '\0';
  if (!bFolderHasDataSet(u32Slot, DEPTHLOOM_BASE)) return pcName;
  char acName[11] = {};
  if (ClChartCardName(sFolderRoot(u32Slot, DEPTHLOOM_BASE).c_str(), acName, sizeof acName) == 1) {
    acName[10] = '\0';
    std::snprintf(pcName, sizeof s_acCardNames[0], "%.10s", acName);
  }
  return pcName;
}

U32 U_CHART_GENERIC_vScanDepthloomFolders(U32 u32Slot) {
  if (u32Slot > 1) return 0;
  L_MUTEX_HOLD hold(kLibraryLock);
  FOLDER_INFO &f = s_DepthloomFolders[u32Slot];
  U32 n = 0;
  for (U32 i = 0; i < MAX_DEPTHLOOM_DIR; ++i)
    if (!bSatelliteView(i) && bFolderHasDataSet(u32Slot, i)) f.u32FolderArray[n++] = i;
  // One folder alone is the plain card: nothing to choose between.
  f.u32TotalFolders = n == 1 ? 0 : n;
  return f.u32TotalFolders;
}

BOOLEAN U_CHART_GENERIC_bIsFolderOnCard(U32 u32Count, U32 u32Slot, U32 u32Folder) {
  if (bSatelliteView(u32Folder) || u32Count == 0 || u32Slot > 1) return FALSE;
  const FOLDER_INFO &f = s_DepthloomFolders[u32Slot];
  const U32 n = std::min<U32>(u32Count, MAX_DEPTHLOOM_DIR);
  return std::find(f.u32FolderArray, f.u32FolderArray + n, u32Folder) != f.u32FolderArray + n ? TRUE : FALSE;
}

void U_CHART_GENERIC_vGetFolderPathID(U32 u32Folder, char *pcOut) {
  std::strcpy(pcOut, u32Folder < MAX_DEPTHLOOM_DIR ? kFolders[u32Folder].pcPathId : "");
}

void U_CHART_GENERIC_vGetDeviceAndFolderPath(const char *pcPath, U32 *pu32Slot, U32 *pu32Folder) {
  if (pcPath == nullptr || pcPath[0] == '\0') {
    *pu32Slot = s_ChartPath[0] == '1' ? 1 : 0;
    *pu32Folder = DEPTHLOOM_BASE;
    return;
  }
  *pu32Slot = pcPath[0] == '1' ? 1 : 0;
  if (pcPath[1] == '\0') {
    *pu32Folder = DEPTHLOOM_BASE;
    return;
  }
  for (U32 i = 0; i < MAX_DEPTHLOOM_DIR; ++i) {
    if (std::strcmp(pcPath + 1, kFolders[i].pcPathId) == 0) {
      *pu32Folder = i;
      return;
    }
  }
}

void U_CHART_GENERIC_vGetCurrentPathName(char *pcOut) { std::memcpy(pcOut, s_ChartPath, sizeof s_ChartPath); }

// ---- Point of sale ------------------------------------------------------------------------------

void U_CHART_GENERIC_vSetPOSMode(BOOLEAN bOn) {
  H_DATABASE_bUpdateEverythingU32(FCID("IPCG"), bOn && bPointOfSale() ? 1 : 0, P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_TIMEOUT_NEVER);
}

BOOLEAN U_CHART_GENERIC_bIsPOSMode(void) {
  U32 u32Demo = 0;
  return bPointOfSale() && bValidU32(FCID("IPCG"), &u32Demo) && u32Demo != 0 ? TRUE : FALSE;
}
