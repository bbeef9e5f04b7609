// The chart engine's view of a chart cell: the record chain and its contexts,
// the map directory and map headers, the map context's zoom, view and chart
// view, the conversions between Mercator metres and map pixels, the range
// and grid helpers, the layers and features of a map with their coordinate
// runs and attributes, the languages and texts of the cell, its port
// directory, and the built-in code tables. Every byte is read through the
// chart block cache's read callbacks, so every call that reads is made inside
// the calling task's recovery point (U_CHART_CACHE_nRecoveryPoint). No locks,
// no globals: the caller owns every context.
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
constexpr ERRORCODE CH2_ERR_NO_LAYER = 0x00008119u;      // a feature asked for before a layer was set
constexpr ERRORCODE CH2_ERR_NOT_RELATION = 0x0000811Au;  // relation data of a feature not of type 54
constexpr ERRORCODE CH2_ERR_NO_LANGUAGE_DIRECTORY = 0x0000811Cu;
constexpr ERRORCODE CH2_ERR_ATTRIBUTE_TYPE = 0x0000811Du;      // code 0, or a storage type not supported
constexpr ERRORCODE CH2_ERR_ATTRIBUTE_CODE = 0x0000811Eu;      // a code the tables do not know
constexpr ERRORCODE CH2_ERR_ATTRIBUTE_MISSING = 0x0000811Fu;   // flagged present but not in the attribute data
constexpr ERRORCODE CH2_ERR_ATTRIBUTE_POSITION = 0x00008120u;  // a present position without a code
constexpr ERRORCODE CH2_ERR_LANGUAGE_INDEX = 0x00008126u;
constexpr ERRORCODE CH2_REM_ZOOM_ABOVE_LIMIT = 0x10008101u;
constexpr ERRORCODE CH2_REM_ZOOM_BELOW_ZERO = 0x10008102u;
constexpr ERRORCODE CH2_REM_BUFFER_FULL = 0x10008103u;
constexpr ERRORCODE CH2_REM_OUTSIDE_MAP = 0x10008104u;
constexpr ERRORCODE CH2_REM_DIRECTORY_FULL = 0x10008105u;
constexpr ERRORCODE CH2_REM_NO_CHART = 0x1000810Du;
constexpr ERRORCODE CH2_REM_DEFAULT_RANGE = 0x1000810Eu;
constexpr ERRORCODE CH2_REM_NO_MORE_LAYERS = 0x10008110u;
constexpr ERRORCODE CH2_REM_NO_MORE_FEATURES = 0x10008111u;
constexpr ERRORCODE CH2_REM_RING_GOES_ON = 0x10008112u;  // the next run continues the current ring
constexpr ERRORCODE CH2_REM_NO_LANGUAGE = 0x10008113u;
constexpr ERRORCODE CH2_REM_NO_TEXT = 0x10008114u;
constexpr ERRORCODE CH2_REM_TEXT_ID_LOW = 0x10008115u;
constexpr ERRORCODE CH2_REM_NO_ATTRIBUTES = 0x10008116u;
constexpr ERRORCODE CH2_REM_ATTRIBUTE_NOT_PRESENT = 0x10008117u;
constexpr ERRORCODE CH2_REM_NO_MORE_ATTRIBUTES = 0x10008118u;
constexpr ERRORCODE CH2_REM_VALUE_ABSENT = 0x10008119u;
constexpr ERRORCODE CH2_REM_VALUE_UNKNOWN = 0x1000811Au;
constexpr ERRORCODE CH2_REM_NO_PORT_DIRECTORY = 0x10008126u;
constexpr ERRORCODE CH2_REM_NO_MORE_PORT_TABLES = 0x10008127u;
constexpr ERRORCODE CH2_REM_TEXT_INDEX_FULL = 0x10008128u;
constexpr ERRORCODE CH2_REM_ID_NOT_FOUND = 0x1000812Bu;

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

// Feature records.
enum : SINT {
  CH2_FEAT_LINE_OR_AREA = 24,     // grid box, class, zoom, attributes, run list
  CH2_FEAT_AREA_ELEMENTS = 25,    // elements with zoom, attributes, run list and a second run list
  CH2_FEAT_AREA_ELEMENTS_Z = 26,  // as 25, one zoom for the record
  CH2_FEAT_LINE_OR_AREA_B = 32,   // read as 24
  CH2_FEAT_ELEMENTS = 33,         // elements with zoom, attributes, run list
  CH2_FEAT_ELEMENTS_Z = 34,       // as 33, one zoom for the record
  CH2_FEAT_POINT = 40,            // class, zoom, attributes, x, y
  CH2_FEAT_POINTS_CLASSES = 41,   // metre box, zoom; points with class and attributes
  CH2_FEAT_POINTS = 42,           // metre box, class, zoom; points with attributes
  CH2_FEAT_VALUE_POINT = 44,      // as 40 with a value word
  CH2_FEAT_VALUE_POINTS = 45,     // metre box, class, zoom, attributes; points with a value word
  CH2_FEAT_RELATION = 54,         // class, attributes, relation data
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

// A walk along records that may go on over several calls (the layers of a
// map, the features of a layer): no longer than the file has bytes, and ended
// at the first address met twice in a loop (Brent's cycle test).
typedef struct tag_CH2_WALKGUARD2 {
  U64 u64Limit;  // the file size plus one
  U64 u64Steps;
  U64 u64Power;
  UINT32 ulSaved;
  BOOL bSaved;
} CH2_WALKGUARD2;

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
  CH2_WALKGUARD2 sLayerWalkGuard;  // the engine's: bounds the layer walk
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

// ---------------------------------------------------------------------------
// Layers and features (Ch2Layer, Ch2Featu).

// The attribute-presence masks of one object class in a layer: mask 1 bit 31
// is position 0 of the class's attribute list, bit 0 position 31; mask 2 bit
// 31 position 32, bit 0 position 63.
typedef struct tag_ATTRIBUTESPRESENT2 {
  ULONG ulAttributeBitMask1;
  ULONG ulAttributeBitMask2;
} ATTRIBUTESPRESENT2;

typedef struct tag_MAPLAYER2 {
  UCHAR ucLayerCode;
  USHORT usLayerDescription;
  SLONG slLimitLower;  // tenths
  SLONG slLimitUpper;
  DOUBLE dLimitLower;  // the limits times 0.1
  DOUBLE dLimitUpper;
  ULONG ulAddressOfFirstFeatureRecord;
  ULONG ulAddressOfSpatialDataRecordOrCategoryOfAnnotation;
  ATTRIBUTESPRESENT2 sAttributesPresentMask[256];  // by object class
} MAPLAYER2;

// Where a layer, feature and vector walk stands.
typedef enum : S32 {
  LAYERSTATE_NONESPECIFIED2 = 0,     // no layer yet
  LAYERSTATE_LAYERSPECIFIED2 = 1,    // a layer was set
  LAYERSTATE_RETRIVED_FEATURE2 = 2,  // a feature was returned; its runs may be read
  LAYERSTATE_ENDOF_RECORD2 = 3,      // every run of the feature read
  LAYERSTATE_ENDOF_LAYER2 = 4,       // end of the feature sequence
  LAYERSTATE_BUFFER_FULL2 = 5,       // a run did not fit the output buffer
  LAYERSTATE_BUFFER_RETURNED2 = 6,   // a run is complete, more runs follow
} PROCESSSTATE2;

// Units of measure of a layer.
constexpr UCHAR CH2_UNIT_NONE = 0;
constexpr UCHAR CH2_UNIT_METRES = 2;
constexpr UCHAR CH2_UNIT_FEET = 3;
constexpr UCHAR CH2_UNIT_FATHOMS = 4;

// One per walk, owned by the caller.
typedef struct tag_LAYERCONTEXT2 {
  UCHAR ucUnitOfMeasure;
  USHORT iLayerNumber;              // the caller's; the engine leaves it alone
  USHORT iCurrentDepthLayerNumber;  // 1, 2, 3 ... for consecutive depth-area layers, else 0
  MAPLAYER2 sLayerInformation;
  ULONG ulAddressOfNextFeature;
  PROCESSSTATE2 usCurrentState;
  CH2_WALKGUARD2 sFeatureWalkGuard;  // the engine's: bounds the feature walk
} LAYERCONTEXT2;

typedef struct tag_FEATUREINFO2 {
  S8 cMinZoomLevel;             // the zoom byte's high nibble
  S8 cMaxZoomLevel;             // its low nibble
  UCHAR ucS57Type;              // object class
  SLONG lLatitudeCoordinates;   // y of a point, Mercator metres
  SLONG lLongitudeCoordinates;  // x
  SLONG lxViewCoordinates;      // the point in screen pixels
  SLONG lyViewCoordinates;
  DOUBLE fValue;  // the value word's value
  BOOL bGroupFlag;
} FEATUREINFO2;

typedef struct tag_FEATURECONTEXT2 {
  FEATUREINFO2 sFeatureRecordInfo;
  USHORT usRecordTypeOfFeature;
  ULONG ulVectorOrRelationDataAddress;  // the run list, or the relation data
  USHORT usLengthOfRelationData;
  BOOL bIsFeatureRecord;  // 1: the next call starts at a new record; 0: goes on inside this one
  BOOL bCheckWithinView;  // 1: the points of this multi-point record are tested against the view
  USHORT usLengthOfAttributeData;
  ULONG ulAddressOfStartOfAttributes;
  ULONG ulAddressOfNextAttribute;
  SLONG slCurrentAttributePosition;
  ATTRIBUTESPRESENT2 sAttributesPresentMask;  // the layer's masks for this feature's class
  UCHAR ucUnitOfMeasure;                      // the layer's unit
  SLONG slLowerLeftLonInMercatorMeters;       // lower left of the current metre box
  SLONG slLowerLeftLatInMercatorMeters;
  SLONG iLowerLeftLonInPixels;  // the current box: screen pixels (grid box) or metres (metre box)
  SLONG iLowerLeftLatInPixels;
  SLONG iUpperRightLonInPixels;
  SLONG iUpperRightLatInPixels;
} FEATURECONTEXT2;

// Flags of ch2_GetFeature.
enum : SINT {
  CH2_FILTER_VIEW = 1,  // boxes and points against the view
  CH2_FILTER_ZOOM = 2,  // the chart view's zoom level within the feature's range
};

// Relation data: entries of a byte and a long.
constexpr SINT CH2_RELATION_ENTRIES = 128;
typedef struct tag_RELATIONENTRY2 {
  UCHAR ucByte;
  ULONG ulLong;
} RELATIONENTRY2;
typedef struct tag_RELATIONDATA2 {
  SINT iNumOfEntries;    // filled by the last call
  ULONG ulReadPosition;  // where the next call goes on
  RELATIONENTRY2 sEntry[CH2_RELATION_ENTRIES];
} RELATIONDATA2;

ERRORCODE ch2_SetAllLayersOn(MAPCONTEXT2 *pMap);
ERRORCODE ch2_SetAllLayersOff(MAPCONTEXT2 *pMap);
ERRORCODE ch2_SetLayerOn(MAPCONTEXT2 *pMap, UCHAR code);
ERRORCODE ch2_SetLayerOff(MAPCONTEXT2 *pMap, UCHAR code);
SINT ch2_IsLayerOn(const MAPCONTEXT2 *pMap, UCHAR code);  // 1 or 0
ERRORCODE ch2_CopyLayerOnOffFlags(MAPCONTEXT2 *pDestination, const MAPCONTEXT2 *pSource);
UCHAR ch2_GetLayerTypeFromLayerCode(UCHAR code);  // 0 point, 1 line, 2 area, 3 other
UCHAR ch2_GetLayerIDFromLayerCode(UCHAR code);
// Counts the map's consecutive layer records and keeps the lower limits of
// the last four different depth-area layers.
ERRORCODE ch2_CountLayers(MAPCONTEXT2 *pMap);
// Index 1: the map's first layer; any other index: the next layer.
ERRORCODE ch2_GetLayer(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, SINT index);

// The next feature of the layer that passes the filters (CH2_FILTER_...).
ERRORCODE ch2_GetFeature(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature, SINT flags);
ERRORCODE ch_ResetFeatureContext(FEATURECONTEXT2 *pFeature);
// Restart 1 begins at the feature's relation data, 0 goes on; 0x10008103
// when the buffer is full and more entries follow.
ERRORCODE ch2_GetRelationData(SINT chartId, const FEATURECONTEXT2 *pFeature, RELATIONDATA2 *pOut, BOOL bRestart);

// The filters: 2 wholly accepted, 1 partly, 0 rejected.
SINT ch2_NoFilter(const MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature);
SINT ch2_WithinZoomRange(const MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature);
SINT ch2_CheckBoundBoxInPixels(const MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature);
SINT ch2_CheckBoundBoxInMeters(const MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature);
SINT ch2_PointWithinView(const MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature);
SINT ch2_PointWithoutFilter(const MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature);
// Outcode of a point against a rectangle: 0 inside (edges included), 1 above,
// 2 below, 4 right, 8 left, combined.
SINT ch2_CheckPointAgainstRect(SLONG x, SLONG y, SLONG left, SLONG bottom, SLONG right, SLONG top);
// The same in Mercator metres, in all-around form when left lies east of right.
SINT ch2_CheckPointAgainstRectInMeter(SLONG x, SLONG y, SLONG left, SLONG bottom, SLONG right, SLONG top);

// ---------------------------------------------------------------------------
// Nearest-object search (Ch2Srch).

// What a new search looks for, set by the caller.
typedef struct tag_SEARCHCRITERIA2 {
  UCHAR ucS57Type;                // object class; 0 any
  ULONG ulUNIQID;                 // the uniqid attribute; 0 any
  USHORT usVALFLAG;               // 0 rejects records 44 and 45, 1 records 40 to 42, other values none
  SLONG lLatitudeCoordinates;     // the search position, Mercator y
  SLONG lLongitudeCoordinates;    // ... and x
  DOUBLE fMaxDistance;            // points (nautical miles) and lines (pixels) farther are not kept; 0 keeps all
} SEARCHCRITERIA2;

constexpr SINT CH2_SEARCH_RESULTS = 10;  // results of one pass

// One search, owned by the caller and kept between its calls.
typedef struct tag_SEARCHCONTEXT2 {
  UCHAR ucValidString[6];  // "VALID" once a search has begun
  SEARCHCRITERIA2 sCriteria;
  FEATURECONTEXT2 sNearestTable[CH2_SEARCH_RESULTS];  // the pass's results, nearest first
  DOUBLE fDistanceTable[CH2_SEARCH_RESULTS];
  DOUBLE fMaxDist;     // the largest distance of the previous pass
  SINT iNearestCount;  // results in the table
  SINT iNearestIdx;    // the next one to hand out
  SINT iSameDistNum;   // results handed out in earlier passes
  SINT iSameDistIdx;   // results of earlier passes met again in this one
} SEARCHCONTEXT2;

// Searches for several object ids at once (ch2_FindPointByMultipeIDsInArea):
// the area and the ids in, one result slot per feature found out.
constexpr SINT CH2_ID_SEARCH_RESULTS = 10;
typedef struct tag_SEARCHIDRESULT2 {
  ULONG ulId;
  MAPHEADER2 sMapHeader;  // the map the feature was found in
  FEATURECONTEXT2 sFeature;
} SEARCHIDRESULT2;
typedef struct tag_SEARCHIDTABLE2 {
  SLONG slX1, slY1, slX2, slY2;  // the area, Mercator metres
  SINT iNumOfIds;
  const ULONG *pulIds;
  SINT iNumOfResults;
  SEARCHIDRESULT2 sResult[CH2_ID_SEARCH_RESULTS];
} SEARCHIDTABLE2;

// The nearest point features, one per call: newSearch 1 for the first call,
// 0 for the later ones; filter 1 walks with the view and zoom filters;
// allLayers non-zero searches every layer, 0 only those switched on; a layer
// code other than 0 only layers of that code. CH2_OK with the result copied
// into *pOut, CH2_REM_NO_MORE_FEATURES when none is left,
// CH2_ERR_SEARCH_CONTEXT for a later call on a context never begun.
ERRORCODE ch2_FindPoint(MAPCONTEXT2 *pMap, UCHAR layerCode, FEATURECONTEXT2 *pOut, SEARCHCONTEXT2 *pSearch,
                        SINT newSearch, SINT filter, SINT allLayers);
// The nearest line features (mode 0: those whose box holds the position,
// measured to their points and segments; other modes: every line, measured
// to its points), in screen pixels.
ERRORCODE ch2_FindLine(MAPCONTEXT2 *pMap, UCHAR layerCode, FEATURECONTEXT2 *pOut, SEARCHCONTEXT2 *pSearch,
                       SINT newSearch, SINT filter, SINT allLayers, SINT mode);
// The area features containing the position (mode other than 1), or, mode
// 1, the nearest one by its box.
ERRORCODE ch2_FindArea(MAPCONTEXT2 *pMap, UCHAR layerCode, FEATURECONTEXT2 *pOut, SEARCHCONTEXT2 *pSearch,
                       SINT newSearch, SINT filter, SINT allLayers, SINT mode);
// The feature whose uniqid attribute is the id, in any map of the chart in
// the directory: CH2_OK with the map and feature contexts on it, or
// CH2_REM_ID_NOT_FOUND.
ERRORCODE ch2_FindPointByID(SINT chartId, const MAPDIRECTORY2 *pDirectory, ULONG id, MAPCONTEXT2 *pMap,
                            FEATURECONTEXT2 *pOut);
// The same over the maps that overlap the area, for features in it.
ERRORCODE ch2_FindPointByIDInArea(SINT chartId, SLONG x1, SLONG y1, SLONG x2, SLONG y2,
                                  const MAPDIRECTORY2 *pDirectory, ULONG id, MAPCONTEXT2 *pMap,
                                  FEATURECONTEXT2 *pOut);
// Every feature in the area whose id is one of the table's, into its result
// slots: CH2_OK when one was found, else CH2_REM_ID_NOT_FOUND.
ERRORCODE ch2_FindPointByMultipeIDsInArea(SINT chartId, const MAPDIRECTORY2 *pDirectory, MAPCONTEXT2 *pMap,
                                          SEARCHIDTABLE2 *pTable);
// A box against a rectangle in Mercator metres: 2 both corners inside, 1 not
// both beyond one side (or a box across the 180th meridian), else 0.
SINT ch2_CheckBoundingBoxesInMeters(SLONG x1, SLONG y1, SLONG x2, SLONG y2, SLONG left, SLONG bottom, SLONG right,
                                    SLONG top);

// ---------------------------------------------------------------------------
// Coordinate runs (Ch2Vect).

typedef struct tag_VECTORCONTEXT2 {
  SINT iAbsoluteX;  // last point, screen pixels
  SINT iAbsoluteY;
  SINT iRemdX;  // grid remainders below one screen pixel
  SINT iRemdY;
  UINT32 uiCurrentMemoryLocation;  // where an interrupted run goes on
  ULONG ulAddressOfNextCOORDS;     // the next run pointer
  ULONG ulNumberOfPointerInTheCOORDS;
  ULONG ulCOORDSPointerCounter;  // runs done
  ULONG ulCurrentAddressOfSpatialData;
  BOOL bIsHiddenLine;
} VECTORCONTEXT2;

constexpr SINT CH2_MAPDATA_VALUES = 128;  // 64 points
typedef struct tag_MAPDATA2 {
  SINT iCount;  // integers used: twice the points
  SINT iBuf[CH2_MAPDATA_VALUES];
} MAPDATA2;

// The next buffer of the current feature's runs: 0x80000000 (a ring ends; in
// state 3 the feature's runs are all read), 0x10008103 (buffer full, call
// again), 0x10008112 (the next run continues the ring).
ERRORCODE ch2_GetVector(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature, VECTORCONTEXT2 *pVector,
                        MAPDATA2 *pOut);
// The same over the second run list of an area element (types 25 and 26).
ERRORCODE ch2_GetVectorForBridge(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature,
                                 VECTORCONTEXT2 *pVector, MAPDATA2 *pOut);
ERRORCODE ch2_InterpretCOORDData(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, VECTORCONTEXT2 *pVector, MAPDATA2 *pOut);
// A count sized like the current record's length field.
ULONG ch2_ReadNumberOfLineSegments(MAPCONTEXT2 *pMap);
ERRORCODE ch2_ScaleVector(CHARTCONTEXT2 *pChart, const CHARTVIEW2 *pView, VECTORCONTEXT2 *pVector, MAPDATA2 *pOut);
ERRORCODE ch2_OverzoomVector(CHARTCONTEXT2 *pChart, const CHARTVIEW2 *pView, VECTORCONTEXT2 *pVector, MAPDATA2 *pOut);

// ---------------------------------------------------------------------------
// Feature attributes (Ch2Attr).

// A display-control entry (storage type 'D').
typedef struct tag_ATTRIBUTEDSPCNT2 {
  UCHAR ucDirectionAlignmentAndJustification;
  USHORT iSymbolSizeAndRotation;
  S8 cOffsetX;
  S8 cOffsetY;
} ATTRIBUTEDSPCNT2;

// Result types of a decoded attribute.
enum : UCHAR {
  CH2_ATTR_NONE = 0,
  CH2_ATTR_ENUM = 1,
  CH2_ATTR_LIST = 2,
  CH2_ATTR_WORD = 3,
  CH2_ATTR_REAL = 4,
  CH2_ATTR_SIGNED = 5,
  CH2_ATTR_UNSIGNED = 6,
  CH2_ATTR_STRING = 7,
  CH2_ATTR_TEXT_ID = 8,
  CH2_ATTR_DISPLAY_CONTROL = 9,
};

typedef struct tag_ATTRIBUTEINFO2 {
  USHORT usAttributeCode;
  UCHAR ucAttributeType;  // CH2_ATTR_...
  union {
    SLONG slSignedInteger;
    ULONG ulUnsignedInteger;
    DOUBLE fFloat;
    ULONG ulResourceId;
    UCHAR ucEnum;
    struct {
      SINT iNoOfCharsInString;
      char cString[256];  // no terminator
    } sString;
    struct {
      SINT iNoInList;
      UCHAR ucAttributeListValue[256];
    } sList;
    struct {
      SINT iNoInDisplayControl;
      ATTRIBUTEDSPCNT2 sForZoomLevel[16];
    } sDisplayControl;
  } uAttributeValue;
  UCHAR ucUnitOfMeasure;
} ATTRIBUTEINFO2;

// The next present attribute of the feature (restart 1: the first).
ERRORCODE ch2_GetAttribute(const SINT *pChartId, FEATURECONTEXT2 *pFeature, ATTRIBUTEINFO2 *pOut, BOOL bRestart);
// The attribute with that code; the walk of ch2_GetAttribute is left alone.
ERRORCODE ch2_GetSpecificAttribute(const SINT *pChartId, const FEATURECONTEXT2 *pFeature, ATTRIBUTEINFO2 *pOut,
                                   USHORT code);
// Splits an entry into justification (bits 5-6), direction (bits 0-3), bit 4,
// bit 7, size (bits 9-13 of the word), rotation (bits 0-8), x and y offsets.
ERRORCODE ch2_DecodeAttributeDisplayControl(const ATTRIBUTEDSPCNT2 *pEntry, SINT *pJustification, SINT *pDirection,
                                            SINT *pBit4, SINT *pBit7, SINT *pSize, SINT *pRotation, SINT *pOffsetX,
                                            SINT *pOffsetY);

// ---------------------------------------------------------------------------
// Code tables (Ch2S57Cd).

char ch2_GetAttributeStorageType(USHORT code);  // 'A' to 'T', 0 for an unknown code
// 0, or -1 for an unknown code; pBytes gets the unit and the measure kind.
SINT ch2_GetAttributeDetailsFromAttributeCode(USHORT code, USHORT *pDivisor, UCHAR pBytes[2]);
SINT ch2_PositionOfAttributeInList(UCHAR objectClass, USHORT code);      // 0 to 63, -1 when absent
USHORT ch2_AttributeAtPositionForS57(UCHAR objectClass, SINT position);  // 0 outside 0..63
const char *ch2_GetLayerTextDescription(UCHAR code);
const char *ch2_GetS57CodeTextPointer(UCHAR objectClass);
const char *ch2_GetAttributeCodeTextPointer(USHORT code);  // null for an unknown code
const char *ch2_GetAttributeTextDescription(USHORT code);
// The English text of a value of an 'E' or 'L' attribute, or null.
const char *ch2_GetAttributeEnumText(USHORT code, ULONG value);

// ---------------------------------------------------------------------------
// Languages and text resources (Ch2RsTxt), the port directory (Ch2BPDir).

constexpr SINT CH2_MAX_LANGUAGES = 10;
constexpr SINT CH2_MAX_TEXT_RECORDS = 5000;

typedef struct tag_LANGUAGEDIRECTORYITEM2 {
  char cLanguage[2];
  UCHAR ucUnicodeIndicator;  // 1: the texts are 16-bit units
  ULONG ulAddressOfTheResourceTable;
} LANGUAGEDIRECTORYITEM2;

typedef struct tag_LANGUAGEDIRECTORY2 {
  SINT iNumOfLanguages;
  LANGUAGEDIRECTORYITEM2 sLanglist[CH2_MAX_LANGUAGES];
} LANGUAGEDIRECTORY2;

// The index of one language's text-resource records.
typedef struct tag_RESOURCETABLE2 {
  SINT iNumOfEntries;
  ULONG ulAddressOfFirstRecordOutsideTable;
  ULONG ulStartAddress[CH2_MAX_TEXT_RECORDS];  // the record's first text entry
  USHORT usMinId[CH2_MAX_TEXT_RECORDS];
  USHORT usMaxId[CH2_MAX_TEXT_RECORDS];
} RESOURCETABLE2;

typedef struct tag_RESOURCECONTEXT2 {
  SINT iChartDeviceId;  // set by the caller
  USHORT usCurrentlySelectedLanguage;
  LANGUAGEDIRECTORY2 sLanguageDirectory;
  RESOURCETABLE2 sTextResourceTable;
} RESOURCECONTEXT2;

// The port directory of a chart file.
typedef struct tag_BLUEPAGESCONTEXT2 {
  SINT iChartId;         // -1: none
  ULONG ulBeginAddress;  // the body's first byte
  ULONG ulEndAddress;    // the byte after it
  ULONG ulNextAddress;   // the next long to read
} BLUEPAGESCONTEXT2;

ERRORCODE ch2_LoadLanguageDirectory(SINT chartId, RESOURCECONTEXT2 *pResources, SINT *pCount);
ERRORCODE ch2_SetLanguage(const char *pcCode, RESOURCECONTEXT2 *pResources);
ERRORCODE ch2_GetLanguage(char *pcCode, const RESOURCECONTEXT2 *pResources);
ERRORCODE ch2_LoadTextResourceTable(RESOURCECONTEXT2 *pResources);
// *pLength: the buffer's size in, the bytes stored out; no terminator.
ERRORCODE ch2_GetResourceText(ULONG id, const RESOURCECONTEXT2 *pResources, char *pcBuffer, USHORT *pLength);
ERRORCODE ch2_LoadBluePagesDirectory(SINT chartId, BLUEPAGESCONTEXT2 *pDirectory);
ERRORCODE ch2_GetBluePagesAddress(BLUEPAGESCONTEXT2 *pDirectory, ULONG *pAddress, BOOL bRestart);
