// BA-style tidal streams: an hourly table of directions and spring and neap
// rates from six hours before to six hours after high water at a standard
// port, blended by the position in the spring-neap cycle.
#pragma once

#include "TC_BA.h"

typedef struct tag_ba_current_entry {
  double byte;        // not used by the predictions
  double direction;   // degrees
  double spring;      // rate at spring tides (knots)
  double word;        // not used by the predictions
  double neap;        // rate at neap tides (knots)
} ba_current_entry;

typedef struct tag_ba_current_record {
  BPTABLE *table;
  double offset;  // the header's word, as given
  ba_current_entry hours[13];  // hours -6 .. +6
} ba_current_record;

constexpr SINT TC_BA_CURRENT_BYTES = 8 + 13 * 13;
constexpr ERRORCODE TC_ERR_BA_OFFSETS = 0x1001001Fu;    // two event hours coincide
constexpr ERRORCODE TC_ERR_BA_CONSTANT = 0x10010021u;   // the spring rates are all equal

// Loads the hourly table, then its standard port as a BA tide primary
// station into `tide`.
ERRORCODE tc_BACurrentDataLoad(ba_tide_record *tide, ba_current_record *rec, SINT item, UINT32 recordAddress,
                               USHORT referenceItem, UINT32 referenceAddress, USHORT *pLength, USHORT *pType);

// One entry: the hour's direction and blended rate, its hour in Type.
void tc_BADayCurrent(const ba_current_record *rec, SINT hour, SINT phase, SINT ignored, double ratio, CURRENT *out);
ERRORCODE tc_FindBACurrentOffsets(const ba_current_record *rec, SINT phase, double ratio, SINT *p, SINT *q, SINT *r,
                                  SINT *s);
// Replaces the entry's hour by its event kind (0 to 3, or 6).
void tc_BACurrentType(CURRENT *entry, CURRENT *previous, SINT p, SINT q, SINT r, SINT s);
ERRORCODE tc_CheckBACurrent(const ba_current_record *rec);

// Directions in degrees between two hourly values, along the shorter arc.
double tc_BADirectionBetween(double from, double to, double f);

ERRORCODE tc_BACurrent(ba_tide_record *tide, ba_current_record *rec, UT_DATE date, UT_TIME time, CURRENT *out);
ERRORCODE tc_BACurrents(ba_tide_record *tide, ba_current_record *rec, UT_DATE date, UT_TIME time, SLONG hours,
                        U16 step, CURRENT *out);
ERRORCODE tc_BADailyCurrents(ba_tide_record *tide, ba_current_record *rec, UT_DATE date, DAILY_CURRENTS *out);
