// Unit conversion: every measured quantity lives in one internal unit per
// data type; display and entry code converts to and from the user's unit.
#pragma once

#include "database/h_database.h"

// A value v in a unit is v * fMultiplier + fOffset in its quantity's internal unit.
typedef struct tag_CONVERT_FACTOR {
  float fMultiplier;
  float fOffset;
} CONVERT_FACTOR;

// Fills the tables; Main calls it once before any task runs.
void U_CONVERT_vInitialiseConversionUtility(void);

double dConvertFromInternal(double dValue, DATA_TYPE DataType, UNIT_TYPE ToUnits);
double dConvertToInternal(double dValue, DATA_TYPE DataType, UNIT_TYPE FromUnits);
double dGenericConvert(double dValue, UNIT_TYPE From, UNIT_TYPE To);
