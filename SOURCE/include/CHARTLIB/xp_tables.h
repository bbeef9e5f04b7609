// The object-text engine's word and code tables, made at build time from the
// UTF-8 catalogue of the chart engine's table sources: per language the
// phrase words, the attribute names and the system texts (ISO 8859-1 bytes;
// a row a language lacks holds the English text), the code table from text
// numbers to system-text rows, the attribute encoding table with the first
// text number of each enumerated or list attribute, the attribute-name row
// of each attribute code, the unit labels and the point layer of each class.
// Rows and text numbers are as the engine counts them: a table's row n is
// its entry n - 1.
#pragma once

#include "types.h"

constexpr S32 XP_WORDS = 198;
constexpr S32 XP_ATTRIBUTE_NAMES = 228;
constexpr S32 XP_SYSTEM_TEXTS = 1512;
constexpr S32 XP_SYSTEM_TEXT_CODES = 1686;
constexpr S32 XP_ATTRIBUTE_ROWS = 261;  // row 0 blank, codes 1 to 226, rows 227 to 260 empty
constexpr S32 XP_UNIT_LABELS = 13;

// One row of the engine's attribute encoding table; row i is attribute code i.
typedef struct tag_XP_ATTRIBUTEROW {
  char acAcronym[8];  // NUL-padded
  U16 usCode;
  char cStorageType;  // 'A' to 'T'
  U8 aucUnused[3];    // the unit and measure kind of the chart's table; not read
  U16 usFirstText;    // 'E' and 'L': the text number of value 1; 0: no value texts
} XP_ATTRIBUTEROW;
static_assert(sizeof(XP_ATTRIBUTEROW) == 16, "an encoding-table row is 16 bytes");

extern const char *const xp_EnglishTable[XP_WORDS];
extern const char *const xp_FrenchTable[XP_WORDS];
extern const char *const xp_SpanishTable[XP_WORDS];
extern const char *const xp_GermanTable[XP_WORDS];
extern const char *const xp_ItalianTable[XP_WORDS];

extern const char *const xp_EnglishAttributeTable[XP_ATTRIBUTE_NAMES];
extern const char *const xp_FrenchAttributeTable[XP_ATTRIBUTE_NAMES];
extern const char *const xp_SpanishAttributeTable[XP_ATTRIBUTE_NAMES];
extern const char *const xp_GermanAttributeTable[XP_ATTRIBUTE_NAMES];
extern const char *const xp_ItalianAttributeTable[XP_ATTRIBUTE_NAMES];

extern const char *const xp_EnglishSystemTextResourcesTable[XP_SYSTEM_TEXTS];
extern const char *const xp_FrenchSystemTextResourcesTable[XP_SYSTEM_TEXTS];
extern const char *const xp_SpanishSystemTextResourcesTable[XP_SYSTEM_TEXTS];
extern const char *const xp_GermanSystemTextResourcesTable[XP_SYSTEM_TEXTS];
extern const char *const xp_ItalianSystemTextResourcesTable[XP_SYSTEM_TEXTS];

// Text number to system-text row (1-based); 0 where a value has no text.
extern const S32 xp_SystemTextResourcesLL[XP_SYSTEM_TEXT_CODES];
extern const XP_ATTRIBUTEROW xp_sglAttributeEncodingTable[XP_ATTRIBUTE_ROWS];
// The attribute-name row of each attribute code (row 1, the empty name, for
// codes without one).
extern const U32 LLextendS57AttributeEncodingTextTable[XP_ATTRIBUTE_ROWS];
// By unit of measure: "", "'", "m", "ft", "fms", the degree sign ...
extern const char sPlUnitLabel[XP_UNIT_LABELS][8];
// The point-layer code of each object class, 255 for none.
extern const U8 xp_PointLayerCodes[256];
