// Station loading: a station's service record is read from the port
// database into the port table's raw buffer, checked against its layout and
// turned into the integer and fixed forms the predictions use.
#pragma once

#include "TC_comm.h"
#include "TIDELIB/tc_tides.h"

// A subordinate tide station: time and height corrections at high and low
// water applied to its reference station.
typedef struct tag_secondary_tide_station {
  const harmonic_station *reference;
  S32 hw_time;  // seconds
  S16 hw_offset;  // millimetres
  fixed hw_ratio;
  S32 lw_time;
  S16 lw_offset;
  fixed lw_ratio;
  S32 zone_offset;
  S32 local_shift;
} secondary_tide_station;

// Indexes of the six secondary values as loaded (doubles, the not-given
// marker kept): time differences in minutes, ratios, offsets in millimetres.
enum : int {
  TC_SEC_HW_TIME = 0,
  TC_SEC_LW_TIME = 1,
  TC_SEC_HW_RATIO = 2,
  TC_SEC_LW_RATIO = 3,
  TC_SEC_HW_OFFSET = 4,
  TC_SEC_LW_OFFSET = 5,
};

typedef struct tag_noaa_tide_record {
  BPTABLE *table;
  S32 reference_zone;  // seconds
  S32 own_zone;        // the reference's for a primary station
  S32 local_difference;  // LocalTimeOffset - own_zone
  double datum;  // millimetres
  double secondary[6];
  double levels[4];
  harmonic_station primary;
  secondary_tide_station secondary_station;
} noaa_tide_record;

// The layout of a NOAA tide primary record.
constexpr SINT TC_NOAA_TIDE_HEADER = 36;  // header, four levels, datum
constexpr SINT TC_NOAA_SECONDARY_BYTES = 28;  // header and six reals

// A NOAA-style current station: speeds in thousandths of a knot (stored x 100
// with the hydraulic flag, whose speeds are square-root rules), directions in
// arc-minutes (21,600 to the circle).
typedef struct tag_primary_current {
  harmonic_station station;
  U16 flood_direction;
  U16 ebb_direction;
  U32 hydraulic;
} primary_current;

// A rotary station: two harmonic series give the current's two components;
// its direction is the vector's angle plus the offset (arc-minutes).
typedef struct tag_primary_rotary {
  const primary_current *first;
  const primary_current *second;
  U16 direction_offset;  // the flood direction, or 0 for type words with bits 2-3 = 8
  U16 flood_direction;
  U16 ebb_direction;
} primary_rotary;

// A subordinate current station: time offsets (seconds) of maximum flood,
// maximum ebb and the slacks, and speed corrections that blend from ebb to
// flood as the tide ones blend from low to high water (hw = flood).
typedef struct tag_secondary_current {
  const primary_current *reference;
  S32 flood_time;        // maximum flood
  S32 slack_flood_time;  // slack before flood
  S32 ebb_time;          // maximum ebb
  S32 slack_ebb_time;    // slack before ebb
  secondary_tide_station speeds;
  U16 flood_direction;
  U16 ebb_direction;
  S32 zone_offset;
  S32 local_shift;
} secondary_current;

// Indexes of the six subordinate current values as loaded (seconds, ratios).
enum : int {
  TC_CUR_SLACK_FLOOD = 0,
  TC_CUR_SLACK_EBB = 1,
  TC_CUR_FLOOD_TIME = 2,
  TC_CUR_EBB_TIME = 3,
  TC_CUR_FLOOD_RATIO = 4,
  TC_CUR_EBB_RATIO = 5,
};

typedef struct tag_noaa_current_record {
  BPTABLE *table;
  S32 reference_zone;  // seconds
  S32 own_zone;
  S32 local_difference;  // LocalTimeOffset - own_zone
  double datum_a, datum_b;  // stored units
  double flood_degrees, ebb_degrees;
  primary_current a;  // a reversing station, or a rotary one's first axis
  primary_current b;  // a rotary station's second axis
  primary_rotary rotary;
  double secondary[6];  // the subordinate values, the not-given marker kept
  double secondary_flood_degrees, secondary_ebb_degrees;
  secondary_current sub;
} noaa_current_record;

// The layouts of a NOAA current primary record: header, directions and datum.
constexpr SINT TC_NOAA_CURRENT_HEADER = 44;
constexpr SINT TC_NOAA_ROTARY_HEADER = 48;
constexpr SINT TC_NOAA_CURRENT_SECONDARY_BYTES = 28;  // header, four times, two ratios
constexpr SINT TC_NOAA_CURRENT_SECONDARY_FULL = 64;   // with the two directions

// Reads a station record into the raw buffer; it must hold and have given at
// least `needed` bytes.
ERRORCODE tc_ReadStationRecord(BPTABLE *table, SINT item, UINT32 address, SINT needed);
BOOLEAN IsNaF(double value);
BOOLEAN IsNaN(UCHAR **ppCursor, double *pValue);
fixed tc_ToFixed(double x);
double tc_ToFLOAT(fixed f);

void tc_InitGlobalsStruct(noaa_tide_record *rec, SINT unused, BPTABLE *table);
ERRORCODE tc_NOAATideDataLoad(noaa_tide_record *rec, SINT item, UINT32 recordAddress, UINT32 referenceAddress,
                              USHORT *pLength, USHORT *pType);
void tc_InitGlobalsStruct(noaa_current_record *rec, SINT unused, BPTABLE *table);
ERRORCODE tc_NOAACurrentDataLoad(noaa_current_record *rec, SINT item, UINT32 recordAddress, USHORT referenceItem,
                                 UINT32 referenceAddress, USHORT *pLength, USHORT *pType);
ERRORCODE tc_SecondaryCurrentDataLoad(noaa_current_record *rec, SINT item, UINT32 recordAddress);
ERRORCODE tc_GetGlobalCommonConstituents(BPTABLE *table);
// A current station's reference: the item id of its service code and its
// service entry's type word and record length.
ERRORCODE tc_ReferenceEntry(BPTABLE *table, USHORT referenceItem, UINT32 referenceAddress, SINT *item, USHORT *type,
                            USHORT *length);
