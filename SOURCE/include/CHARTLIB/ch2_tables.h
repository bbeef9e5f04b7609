// The chart engine's built-in code tables, made at build time from the
// engine's table sources and the S-57 object catalogue: the attribute
// encoding table, the class attribute lists and the English attribute-value
// texts. The chart engine reads them; our chart cell writer encodes
// attribute blocks with the same tables.
#pragma once

#include "types.h"

// One row of the attribute encoding table; row i describes attribute code i.
typedef struct tag_S57ATTRIBUTEROW2 {
  char acAcronym[8];  // NUL-padded
  U16 usCode;         // equal to the row index
  char cStorageType;  // 'A' to 'T'
  U8 ucUnitOfMeasure;
  U8 ucMeasureKind;
  U8 ucReserved;
  U16 usDivisorOrTextBase;  // 'E' and 'L': the first value text; numeric types: the divisor
} S57ATTRIBUTEROW2;
static_assert(sizeof(S57ATTRIBUTEROW2) == 16, "an encoding-table row is 16 bytes");

// One row of the class attribute lists; row c is object class c.
typedef struct tag_S57OBJECTCLASSROW2 {
  // Bytes 0-5 the acronym ("undef " for a class that the chart format does
  // not use), bytes 6-11 zero: it reads as a C string.
  char acAcronym[12];
  U16 usAttributeCode[64];  // position 0 first, ended by a code 0
} S57OBJECTCLASSROW2;
static_assert(sizeof(S57OBJECTCLASSROW2) == 140, "a class row is 140 bytes");

constexpr S32 CH2_ATTRIBUTE_ROWS = 259;  // row 0 blank, codes 1 to 257, an end row
constexpr S32 CH2_MAX_ATTRIBUTE_CODE = 257;
constexpr S32 CH2_OBJECT_CLASS_ROWS = 256;
constexpr S32 CH2_ATTRIBUTE_POSITIONS = 64;
constexpr S32 CH2_ENGLISH_TEXTS = 2857;

extern const S57ATTRIBUTEROW2 sglS57AttributeEncodingTable[CH2_ATTRIBUTE_ROWS];
extern const S57OBJECTCLASSROW2 sglS57ObjectClassTable[CH2_OBJECT_CLASS_ROWS];
// ISO 8859-1 texts; a null entry is a value without a text.
extern const char *const cglSystemTextResourcesEnglish[CH2_ENGLISH_TEXTS];
