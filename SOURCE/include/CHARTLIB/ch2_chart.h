// The chart engine's view of a chart cell: the record chain and its contexts,
// the map directory and map headers, the map context's zoom, view and chart
// view, the conversions between Mercator metres and map pixels, and the
// range and grid helpers. Every byte is read through the chart block cache's
// read callbacks, so every call that reads is made inside the calling task's
// recovery point (U_CHART_CACHE_nRecoveryPoint). No locks, no globals: the
// caller owns every context.
#pragma once

#include "types.h"
#include "CHARTLIB/nv_math.h"
#include "chartdata/u_chart_cache.h"

typedef U16 USHORT;
typedef S16 SSHORT;
typedef U32 ULONG;
typedef S32 SLONG;

// Status words of the chart engine (besides NV_OK, 0x80000000, the only
// success). Top four bits 0: a failure the caller passes up; 0x1: a condition
// the caller handles in its flow.
constexpr ERRORCODE CH2_OK = 0x80000000u;
constexpr ERRORCODE CH2_ERR_NO_MAP_DIRECTORY = 0x00008101u;
constexpr ERRORCODE CH2_ERR_SEARCH_CONTEXT = 0x00008104u;
constexpr ERRORCODE CH2_ERR_LATITUDE = 0x00008105u;
constexpr ERRORCODE CH2_ERR_LONGITUDE = 0x00008106u;
constexpr ERRORCODE CH2_ERR_RESOLUTION = 0x0000810Bu;  // zero or negative resolution; a division by zero
constexpr ERRORCODE CH2_ERR_ROUNDING_STEP = 0x0000810Eu;
constexpr ERRORCODE CH2_ERR_NO_MAP = 0x0000810Fu;
constexpr ERRORCODE CH2_ERR_NOT_MAP_HEADER = 0x00008118u;
constexpr ERRORCODE CH2_REM_ZOOM_ABOVE_LIMIT = 0x10008101u;
constexpr ERRORCODE CH2_REM_ZOOM_BELOW_ZERO = 0x10008102u;
constexpr ERRORCODE CH2_REM_BUFFER_FULL = 0x10008103u;
constexpr ERRORCODE CH2_REM_OUTSIDE_MAP = 0x10008104u;
constexpr ERRORCODE CH2_REM_DIRECTORY_FULL = 0x10008105u;
constexpr ERRORCODE CH2_REM_NO_CHART = 0x1000810Du;
constexpr ERRORCODE CH2_REM_DEFAULT_RANGE = 0x1000810Eu;

// The class of a status: its top four bits.
constexpr U32 CH2_CLASS(ERRORCODE status) { return status >> 28; }

constexpr UINT32 CH2_SIGNATURE = 0x081273ABu;  // the long at byte 4 of every chart cell
constexpr S32 CH2_MAX_OVZ = 14;                // one card-grid unit is 2^14 map pixels

// Record types the engine knows.
enum : SINT {
  CH2_REC_LINK = 0,
  CH2_REC_MAP_DIRECTORY = 4,
  CH2_REC_LANGUAGE_DIRECTORY = 5,
  CH2_REC_PORT_DIRECTORY = 6,
  CH2_REC_PHOTO_INDEX = 16,
  CH2_REC_MAP_HEADER = 17,
  CH2_REC_LAYER = 18,
  CH2_REC_BOUNDING_BOX = 19,
  CH2_REC_TEXT_RESOURCES = 48,
};

// The reading-type hint of CHARTCONTEXT2.
enum : SINT {
  CH2_READING_PLAIN = 0,     // signature, directories, headers
  CH2_READING_LAYERS = 2,    // layer records
  CH2_READING_FEATURES = 3,  // feature records, attribute data, pointer lists
  CH2_READING_VECTORS = 4,   // vector data
};

// A cursor over the records of one file.
typedef struct tag_RECORDCONTEXT2 {
  CHARTCONTEXT2 sChartContext;
  USHORT usRecordType;  // the whole header word of the current record
  ULONG ulRecordLength;
  UCHAR ucNoOfBytesForLengthsWithinRecord;  // 1, 2 or 4
  ULONG ulRecordAddress;                    // first body byte
  ULONG ulNextRecordAddress;                // body address plus length
} RECORDCONTEXT2;

typedef struct tag_LIMITS2 {
  SINT iMaxScale;
  SINT iMaxOvz;
} LIMITS2;

// One map of a chart file.
typedef struct tag_MAPHEADER2 {
  SINT iChartDeviceId;  // chart id of the file; -1 when cleared
  SINT iMapId;          // index in the file's map directory; -1 when cleared
  SINT iMaxScale;       // largest zoom power of the map
  USHORT usMapCode;
  SSHORT usMapType;
  SLONG slLeftInMercatorMeters;
  SLONG slBottomInMercatorMeters;
  SLONG slRightInMercatorMeters;
  SLONG slTopInMercatorMeters;
  USHORT usMapTitle;
  USHORT usMapNotes;
  SLONG slResolutionX;  // grid width, held times 2^14 (map pixels)
  SLONG slResolutionY;
  USHORT usIntendedUsage;
  USHORT usUsageLimitations;
  SLONG slRangeUpper;
  SLONG slRangeLower;
  ULONG ulAddressOfSpatialDataRecordForMap;
  ULONG ulAddrOfTheFirstMapLayerRec;
  DOUBLE fMaxField;  // north-south metres of the map's field at the finest power
  DOUBLE fMinField;  // ... and at the coarsest
  LIMITS2 sEnvLim;   // always {6, 14} after a read
} MAPHEADER2;

typedef struct tag_MAPDIRECTORY2 {
  SINT iNumOfMaps;
  SINT iMaxMaps;
  MAPHEADER2 *sMapHeader;  // the caller's array of iMaxMaps headers
} MAPDIRECTORY2;

// First and last file address of a block of port data held in memory; equal
// values: none.
typedef struct tag_BP_ADDRESSBLOCK {
  UINT32 ulEBSA;
  UINT32 ulEBEA;
} BP_ADDRESSBLOCK;

// The caller's description of an opened chart file.
typedef struct tag_CHARTCONFIG2 {
  SINT iChartId;
  BOOL bDeviceIsRemovable;
  UCHAR ucChartSelectFileType;
  BP_ADDRESSBLOCK sAddressBlock;
} CHARTCONFIG2;

typedef struct tag_MAPZOOM2 {
  SINT iScaling;  // zoom power s: a screen pixel is 2^s map pixels
  SLONG slMsize;  // 256 << iMaxOvz
  SLONG slGCSizeX;
  SLONG slGCSizeY;
  DOUBLE fMmPixX;  // Mercator metres per map pixel
  DOUBLE fMmPixY;
  DOUBLE fEle;  // 2^s
  DOUBLE fCve;  // left edge in degrees of longitude
  DOUBLE fCvf;  // fMmPixX in degrees of longitude
  DOUBLE fCvd;  // right edge in degrees of longitude
} MAPZOOM2;

typedef struct tag_MAPVIEW2 {
  POINT sPointScreenOrg;  // map pixel of the view's lower-left corner
  POINT sPointLeftBottom;
  POINT sPointRightTop;
  POINT sPointMiddle;
  POINT sLeftBottomInMM;
  POINT sRightTopInMM;
  DOUBLE fRange;  // metres per screen pixel times 0.00026993904776301513
  POSITION sGridMiddle;
  DOUBLE fGridStep;  // minutes of arc
  DOUBLE fGridKlat;
} MAPVIEW2;

// The view in card-grid units.
typedef struct tag_CHARTVIEW2 {
  SINT iZoomLevel;
  SINT iScaling;
  UINT32 ulViewOrigX;
  UINT32 ulViewOrigY;
  UINT32 ulViewSizeX;
  UINT32 ulViewSizeY;
} CHARTVIEW2;

typedef struct tag_VIDEOMEMORYSIZE2 {
  SINT iWidth;
  SINT iHeight;
} VIDEOMEMORYSIZE2;

// One per image or search, owned by the caller.
typedef struct tag_MAPCONTEXT2 {
  RECORDCONTEXT2 sRecordContext;
  MAPHEADER2 sMapHeader;
  MAPZOOM2 sMapZoom;
  MAPVIEW2 sMapView;
  CHARTVIEW2 sChartView;
  USHORT usNumberOfLayers;
  USHORT usCurrentLayerNumber;
  ULONG ulAddrOfTheNextMapLayerRec;
  ULONG ulLayerOnOffFlags[8];
  SLONG slDepthValuesList[4];
  VIDEOMEMORYSIZE2 sVideoSize;
} MAPCONTEXT2;

// Record contexts (Ch2Utils).
void SetRecordContext(RECORDCONTEXT2 *pRecord, SINT chartId, UINT32 address);
void SetRecordPointer(RECORDCONTEXT2 *pRecord, UINT32 address);
void SetRecordReadingType(RECORDCONTEXT2 *pRecord, SINT readingType);
void MoveRecordPointer(RECORDCONTEXT2 *pRecord, SLONG count);
void ResetRecordPointer(RECORDCONTEXT2 *pRecord);
void NextRecord(RECORDCONTEXT2 *pRecord);
SINT IsEndOfRecord(const RECORDCONTEXT2 *pRecord);
SINT NotEndOfRecord(const RECORDCONTEXT2 *pRecord);
SINT IsRecordValid(const RECORDCONTEXT2 *pRecord);
SINT IsRecordDeleted(const RECORDCONTEXT2 *pRecord);
// Reads a word n and moves past n more bytes; n.
UINT32 SkipBlockWithinRecord(RECORDCONTEXT2 *pRecord);
// Reads the header at the address and leaves the address at the body; the
// record type (header bits 0-5).
SINT GetRecordTypeAndLength(RECORDCONTEXT2 *pRecord);
SINT GetNextRecordTypeAndLength(RECORDCONTEXT2 *pRecord);
// Walks the chain from the address to the first valid record of the type:
// the type, with the context on that record and the address at its body; 0
// when the chain ends, or when it loops or runs longer than the file (logged).
SINT FindRecord(RECORDCONTEXT2 *pRecord, SINT wantedType);
// CH2_OK when the file's signature is there, else CH2_REM_NO_CHART.
ERRORCODE ch2_ChartPresence(SINT chartId);

// Map directory and map headers (Ch2MpDir, Ch2MpHdr).
ERRORCODE ch2_ClearMapDirectory(MAPDIRECTORY2 *pDirectory);
// The number of maps of the file, at most as many as the file has room for.
ERRORCODE ch2_GetMapDirectoryCount(const CHARTCONFIG2 *pConfig, SINT *pCount);
ERRORCODE ch2_LoadMapDirectory(const CHARTCONFIG2 *pConfig, MAPDIRECTORY2 *pDirectory, SINT *pCount);
ERRORCODE ch2_ReadMapHeader(RECORDCONTEXT2 *pRecord, SINT mapIndex, MAPHEADER2 *pHeader);
ERRORCODE ch2_ClearMapHeader(MAPCONTEXT2 *pMap);
ERRORCODE ch2_SetMapHeader(MAPCONTEXT2 *pMap, const MAPHEADER2 *pHeader);
ERRORCODE ch2_GetMapHeader(const MAPCONTEXT2 *pMap, MAPHEADER2 *pHeader);

// Zoom (Ch2MpZom).
ERRORCODE ch2_ClearMapZoom(MAPCONTEXT2 *pMap);
ERRORCODE ch2_SetMapZoom(MAPCONTEXT2 *pMap, const MAPZOOM2 *pZoom);
ERRORCODE ch2_GetMapZoom(const MAPCONTEXT2 *pMap, MAPZOOM2 *pZoom);
ERRORCODE ch2_CalcMapZoom(MAPCONTEXT2 *pMap, SINT power, SINT width, SINT height);
ERRORCODE ch2_SetScreenSize(MAPCONTEXT2 *pMap, SINT width, SINT height);

// Map view and chart view (Ch2MpViw).
ERRORCODE ch2_ClearMapView(MAPCONTEXT2 *pMap);
ERRORCODE ch2_SetMapView(MAPCONTEXT2 *pMap, const MAPVIEW2 *pView);
ERRORCODE ch2_GetMapView(const MAPCONTEXT2 *pMap, MAPVIEW2 *pView);
ERRORCODE ch2_CalcMapView(MAPCONTEXT2 *pMap, const POINT *pCentre, SINT border, BOOL *pbInside);
ERRORCODE ch2_ClearChartView(MAPCONTEXT2 *pMap);
ERRORCODE ch2_CalcChartView(MAPCONTEXT2 *pMap);
ERRORCODE ch2_IsPointInsideView(const MAPCONTEXT2 *pMap, const POINT *pPoint, SINT margin, BOOL *pbInside);
ERRORCODE ch2_IsSegmentOutsideView(const MAPCONTEXT2 *pMap, const POINT *pA, const POINT *pB, SINT margin,
                                   BOOL *pbOutside);
ERRORCODE ch2_ViewIntersection(const MAPCONTEXT2 *pMap, DOUBLE slope, DOUBLE intercept, POINT *pFirst, POINT *pSecond);

// Conversions (Ch2Conv).
ERRORCODE ch2_MeterToPixel(const MAPCONTEXT2 *pMap, const POINT *pMeters, POINT *pPixel);
ERRORCODE ch2_PixelToMeter(const MAPCONTEXT2 *pMap, const POINT *pPixel, POINT *pMeters);
ERRORCODE ch2_RelativePixels(const MAPCONTEXT2 *pMap, const POINT *pMapPixel, POINT *pScreenPixel);
ERRORCODE ch2_AbsolutePixels(const MAPCONTEXT2 *pMap, const POINT *pScreenPixel, POINT *pMapPixel);
ERRORCODE ch2_GeographicToPixel(const MAPCONTEXT2 *pMap, const GEOGRAPHIC *pGeographic, POINT *pPixel);
ERRORCODE ch2_DegrToPixel(const MAPCONTEXT2 *pMap, const POSITION *pDegrees, POINT *pPixel);
ERRORCODE ch2_PixelToGeographic(const MAPCONTEXT2 *pMap, GEOGRAPHIC *pGeographic, const POINT *pPixel);
ERRORCODE ch2_PixelToDegr(const MAPCONTEXT2 *pMap, const POINT *pPixel, POSITION *pDegrees);

// Fields, scales and ratios (Ch2Calc).
ERRORCODE ch2_CalcField(SLONG lowerY, SLONG upperY, SINT d, SINT e, DOUBLE *pField);
ERRORCODE ch2_CalcScale(const MAPCONTEXT2 *pMap, DOUBLE metresPerPixel, SINT *pPower);
ERRORCODE ch2_CalcRatio(DOUBLE value, SLONG divisor, DOUBLE *pRatio);

// Ranges and grid steps (Ch2Range, ctk2rang).
DOUBLE ch2_RoundGridStep(DOUBLE range);
ERRORCODE ch2_LinearDistance(const MAPCONTEXT2 *pMap, const POINT *pA, const POINT *pB, BOOL bMetres,
                             DOUBLE *pDistance);
ERRORCODE ch2_RoundRange(DOUBLE value, DOUBLE *pRounded);
ERRORCODE ch2_RoundToMileFrac(DOUBLE value, DOUBLE step, DOUBLE *pRounded);
ERRORCODE ch2_AutoRange(SLONG x1, SLONG y1, SLONG x2, SLONG y2, DOUBLE defaultRange, SINT width, DOUBLE *pRange);
ERRORCODE ctk2r_GetViewRange(const MAPCONTEXT2 *pMap, DOUBLE *pRange);
