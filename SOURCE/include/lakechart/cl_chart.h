// The lake-chart library's interface: one instance per open data set, taken
// from the library heap (ClSetHeap first), its palette, renders into the
// caller's bitmap, pixel positions of points, and the card's lake list.
// The caller holds its lake-chart lock around every call.
#pragma once

#include "lakechart/cl_geo.h"
#include "lakechart/cl_malloc.h"
#include "types.h"

typedef void *ClInstanceHandle;
typedef int CL_BOOL;
typedef int ClError;

enum {
  clError_Success = 0,
  clError_InvalidLatLon = 1,
  clError_ChartMemAlloc = 2,
  clError_ChartDbAccess = 3,
  clError_ChartFileIo = 4,
  clError_IconMemAlloc = 5,
  clError_TextMemAlloc = 6,
  clError_FontFileIo = 7,
  clError_FontFileMissing = 8,
  clError_FontFileEmpty = 9,
  clError_FontFileInvalid = 10,
  clError_FileIo = 11,
  clError_MemAlloc = 12,
  clError_ChartRenderAbort = 13,
};

struct ClColor {
  U8 ucRed, ucGreen, ucBlue;
};

struct ClPalette {
  int nColorCount;
  ClColor colors[256];
};

// iWidth x iHeight palette indexes, the first row at the bottom. The caller owns the pixels.
struct ClBitmap {
  int iWidth;
  int iHeight;
  U8 *pData;
};

struct ClRenderChartParams {
  double dblLatitude;
  double dblLongitude;
  double dblScale;  // metres per pixel; replaced by the grid metres per pixel used
  CL_BOOL bIsNorthUp;
  int iHeadingRotation;
  int iLakeLevelOffset;
  int iHighLightSHLLakes;
  int iSeamless;
  int iWantDepthColors;
  int iWantContourLines;
  int iHighlightDepth;
  int iHighlightDepthRange;
  CL_BOOL bShowSafetyDepths;
  int iSafetyDepth;
};

// Nonzero abandons the render; called between tiles and drawn items.
typedef int (*ClAbortCallback)(ClInstanceHandle instance, void *user);

// The square working image and its palette.
struct ClImage {
  int width;
  int height;
  U8 *pixels;
  ClPalette palette;
};

struct ClLake {
  char *name;
  char *county;
  double latitude;
  double longitude;
  S32 widthMetres;
  S32 heightMetres;
  S32 acres;
  S32 hiDef;
};

struct ClInstance {
  char path[128];  // card root and "Shoalmap/"
  ClImage image;
  S32 origin[2];
  S32 zone;  // 0: no data set open
  S32 imageValid;
  double imageScale;
  ClRenderChartParams last;
  S32 lakeListValid;
  S32 lakeCount;
  char *lakeText;
  ClLake *lakes;
};

ClInstanceHandle ClCreateInstance(const char *root);
// Re-targets the instance; when the new folder cannot be opened the record
// stays the caller's, closed, and answers as an instance without a data set.
void ClCreatePath(ClInstanceHandle instance, const char *root);
void ClDestroyInstance(ClInstanceHandle instance);
ClError ClGetChartPalette(ClInstanceHandle instance, ClPalette **palette);
ClError ClRenderChart(ClInstanceHandle instance, ClRenderChartParams *params, ClBitmap *target,
                      ClAbortCallback abort, void *user);
int ClCalcPixelCoord(ClInstanceHandle instance, const ClRenderChartParams *params, const ClBitmap *target,
                     double lat, double lon, int *x, int *y);
int GeoToBitmapCoord(double lat, double lon, int zone, int *easting, int *northing);
double ClAdjustToClosestScale(double metresPerPixel);
int ClChartCardName(const char *root, char *buffer, int length);

int ClLakeListGetNumberOfRecords(ClInstanceHandle instance);
int ClLakeListIsRecordValid(ClInstanceHandle instance, int index);
const char *ClLakeListGetLakeName(ClInstanceHandle instance, int index);
const char *ClLakeListGetCountyName(ClInstanceHandle instance, int index);
double ClLakeListGetLatitude(ClInstanceHandle instance, int index);
double ClLakeListGetLongitude(ClInstanceHandle instance, int index);
double ClLakeListGetWidthInMeters(ClInstanceHandle instance, int index);
double ClLakeListGetHeightInMeters(ClInstanceHandle instance, int index);
double ClLakeListGetAcres(ClInstanceHandle instance, int index);
int ClLakeListIsHiDef(ClInstanceHandle instance, int index);
const char *ClLakeListGetHiDefCode(void);
const char *ClLakeListGetType(ClInstanceHandle instance, int index);
// Loads lakelist.txt of the instance folder: 1, or 0 when it is missing or does not fit.
int ClLakeListLoad(ClInstance *instance);
int IsDepthloomMetric(void);

// The working image's side for a target: its diagonal, in fixed point.
int ClWorkingSide(int width, int height);

// The converter and the finishing of a render (their own modules).
// With a window (y from the top) only the working image's pixels inside it are drawn.
struct ClRect;
int ShoalmapToVellacorImage(ClImage *image, S32 cx, S32 cy, double scale, const ClRenderChartParams &params,
                            int rotation, ClAbortCallback abort, ClInstanceHandle instance, void *user,
                            int *dataError, const ClRect *window = nullptr);
void BmRotateCopy(const ClImage &image, ClBitmap *target, int rotation);
int SHMPostRotationProcessing(ClInstance *instance, ClBitmap *target, ClPalette *palette, S32 cx, S32 cy,
                              double scale, const ClRenderChartParams &params, int rotation, ClAbortCallback abort,
                              void *user, int errors[2]);
