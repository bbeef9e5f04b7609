// The aerial-photo index of a chart card: a record chain like a chart
// cell's, with its own signature, listing the top-down photos of the card's
// "TOPDOWN" folder with their extents, sizes and the zoom levels they suit,
// grouped under boxes. The walks answer up to 10 photos at a time.
#pragma once

#include "CHARTLIB/ch2_chart.h"
#include "types.h"

constexpr U32 AP_SIGNATURE = 0x1103EF70u;
constexpr ERRORCODE AP_REM_NO_CHART = 0x10040001u;
constexpr ERRORCODE AP_REM_MORE_PHOTOS = 0x1004000Du;  // 10 answered: call again without restart
constexpr ERRORCODE AP_REM_NO_PHOTO = 0x1004000Eu;     // end of the index, nothing selected
constexpr ERRORCODE AP_ERR_FORMAT = 0x00040001u;       // a record out of place
constexpr S32 AP_MAX_PHOTOS = 10;

typedef struct tag_AP_LATLONG {
  S32 ilongitude;  // Mercator metres
  S32 ilatitude;
} AP_LATLONG;

typedef struct tag_AP_VIEW_CORNERS {
  AP_LATLONG sLowerLeft;
  AP_LATLONG sUpperRight;
} AP_VIEW_CORNERS;

typedef struct tag_AP_TOPDOWN_INFO {
  UCHAR ucFilePath[256];  // relative to the photo folder
  AP_VIEW_CORNERS sAreaCovered;
  U32 usXResolution;
  U32 usYResolution;
  U32 usLowerRange;
  U32 usUpperRange;
} AP_TOPDOWN_INFO;

typedef struct tag_AP_TOPDOWN_INFO_PHOTOS {
  AP_TOPDOWN_INFO sAp_TopDown_Info[AP_MAX_PHOTOS];
  U16 iNoOfPhotos;
} AP_TOPDOWN_INFO_PHOTOS;

// The paging state of a walk, owned by the caller.
typedef struct tag_AP_SECTIONCONTEXT {
  U32 usNextEntryAddress;
  U16 usNextEntryIndex;
} AP_SECTIONCONTEXT;

// CH2_OK when the file carries the photo-index signature, else AP_REM_NO_CHART.
ERRORCODE ap_ChartPresence(SINT iChartId);
SINT ap_CheckBoundingBoxesInMeters(SLONG x1, SLONG y1, SLONG x2, SLONG y2, SLONG left, SLONG bottom, SLONG right,
                                   SLONG top);
// The zoom level of a view range: floor(3.5 + log2(range)).
S32 ap_ZoomLevelOfRange(double dRange);

// Up to 10 photos that touch the view, suit its range and exist on the card.
ERRORCODE ap_GetBestTopdownPhotosInfoInViewInDevice(SINT iChartId, const CHARTCONFIG2 *pConfig, BOOL bRestart,
                                                    USHORT usUnused, double dRange, SLONG x1, SLONG y1, SLONG x2,
                                                    SLONG y2, AP_SECTIONCONTEXT *pSection,
                                                    AP_TOPDOWN_INFO_PHOTOS *pPhotos);
// The same without the test that the file exists.
ERRORCODE ap_GetBestTopdownPhotosInfoInView(SINT iChartId, const CHARTCONFIG2 *pConfig, BOOL bRestart, USHORT usUnused,
                                            double dRange, SLONG x1, SLONG y1, SLONG x2, SLONG y2,
                                            AP_SECTIONCONTEXT *pSection, AP_TOPDOWN_INFO_PHOTOS *pPhotos);
// Photos that touch the view and exist, whatever their ranges.
ERRORCODE ap_GetTopdownPhotosInfoInViewInDevice(SINT iChartId, const CHARTCONFIG2 *pConfig, BOOL bRestart,
                                                USHORT usUnused, double dRange, SLONG x1, SLONG y1, SLONG x2, SLONG y2,
                                                AP_SECTIONCONTEXT *pSection, AP_TOPDOWN_INFO_PHOTOS *pPhotos);
// Photos that touch the view.
ERRORCODE ap_GetTopdownPhotosInfoInView(SINT iChartId, const CHARTCONFIG2 *pConfig, BOOL bRestart, USHORT usUnused,
                                        double dRange, SLONG x1, SLONG y1, SLONG x2, SLONG y2,
                                        AP_SECTIONCONTEXT *pSection, AP_TOPDOWN_INFO_PHOTOS *pPhotos);
