// The built-in code tables: the names of the layer codes, the object class
// acronyms, the attribute encoding table with its storage types and details,
// the class attribute lists, and the English texts of attribute values.
#include <array>

#include "ch2_private.h"
#include "CHARTLIB/ch2_tables.h"

namespace {

struct LAYER_NAME {
  UCHAR ucFirst;
  UCHAR ucLast;
  const char *pcName;
};

// The named layer codes; a pair of codes that are not neighbours is two rows.
constexpr LAYER_NAME kLayerNames[] = {
    {0, 0, "ILLEGAL Point"},
    {1, 1, "ILLEGAL Line"},
    {2, 2, "ILLEGAL Area"},
    {3, 3, "ILLEGAL Other"},
    {6, 6, "Address Area"},
    {9, 10, "Admin Area"},
    {12, 14, "Anchorage Area"},
    {16, 16, "Annotation"},
    {20, 20, "Buildings"},
    {22, 22, "Buildings"},
    {25, 26, "Cables"},
    {28, 28, "Control Point"},
    {32, 34, "Cultural Feature"},
    {37, 38, "Depth"},
    {42, 42, "ENCtrf"},
    {45, 46, "Ferry Way"},
    {48, 50, "Fish Area"},
    {55, 55, "Group"},
    {58, 58, "Lake"},
    {60, 62, "Land"},
    {64, 66, "Landmark"},
    {68, 70, "Magnetic Anomalies"},
    {75, 75, "Manoeuvre"},
    {78, 78, "Metadata"},
    {80, 80, "Military areas"},
    {82, 82, "Military areas"},
    {84, 86, "Nature of seabed"},
    {88, 90, "Navaids"},
    {92, 94, "Obstruction"},
    {96, 98, "Offshore struct."},
    {100, 102, "Pipeline"},
    {104, 106, "Port"},
    {109, 109, "Railway"},
    {112, 113, "Relief"},
    {117, 118, "Restricted Area"},
    {121, 121, "Road"},
    {124, 124, "Rocks"},
    {128, 128, "Services"},
    {130, 130, "Services"},
    {132, 132, "Settlement"},
    {136, 138, "Shore line construction"},
    {140, 140, "Spot Sounding"},
    {144, 146, "Tides and Current"},
    {148, 150, "Track Routes"},
    {152, 152, "Transportation"},
    {158, 158, "Unsurveyed Areas"},
    {160, 162, "Various"},
    {164, 166, "Vegetation"},
    {168, 168, "Waste Area"},
    {170, 170, "Waste Area"},
    {172, 174, "Water Lines"},
    {176, 176, "Wrecks"},
    {178, 178, "Wrecks"},
    {182, 182, "Swept Area"},
};

constexpr std::array<const char *, 256> LayerTable() {
  std::array<const char *, 256> table{};
  for (const char *&name : table) name = "";
  for (const LAYER_NAME &row : kLayerNames) {
    for (SINT code = row.ucFirst; code <= row.ucLast; ++code) table[static_cast<size_t>(code)] = row.pcName;
  }
  return table;
}

constexpr UINT32 kTextDataNotAvailable = 1;
constexpr UINT32 kTextUnknown = 2;

// The encoding-table row of a code, or null: the codes equal their rows.
const S57ATTRIBUTEROW2 *pAttributeRow(USHORT code) {
  if (code < 1 || code > CH2_MAX_ATTRIBUTE_CODE) return nullptr;
  return &sglS57AttributeEncodingTable[code];
}

}  // namespace

// The name of every layer code (an empty string for a code without one).
constexpr std::array<const char *, 256> sglS57LayerTable = LayerTable();

char ch2_GetAttributeStorageType(USHORT code) {
  const S57ATTRIBUTEROW2 *pRow = pAttributeRow(code);
  return pRow == nullptr ? 0 : pRow->cStorageType;
}

SINT ch2_GetAttributeDetailsFromAttributeCode(USHORT code, USHORT *pDivisor, UCHAR pBytes[2]) {
  const S57ATTRIBUTEROW2 *pRow = pAttributeRow(code);
  if (pRow == nullptr) return -1;
  *pDivisor = pRow->usDivisorOrTextBase;
  pBytes[0] = pRow->ucUnitOfMeasure;
  pBytes[1] = pRow->ucMeasureKind;
  return 0;
}

SINT ch2_PositionOfAttributeInList(UCHAR objectClass, USHORT code) {
  const U16 *pCodes = sglS57ObjectClassTable[objectClass].usAttributeCode;
  for (SINT p = 0; p < CH2_ATTRIBUTE_POSITIONS && pCodes[p] != 0; ++p) {
    if (pCodes[p] == code) return p;
  }
  return -1;
}

USHORT ch2_AttributeAtPositionForS57(UCHAR objectClass, SINT position) {
  if (position < 0 || position >= CH2_ATTRIBUTE_POSITIONS) return 0;
  return sglS57ObjectClassTable[objectClass].usAttributeCode[position];
}

const char *ch2_GetLayerTextDescription(UCHAR code) { return sglS57LayerTable[code]; }

const char *ch2_GetS57CodeTextPointer(UCHAR objectClass) { return sglS57ObjectClassTable[objectClass].acAcronym; }

const char *ch2_GetAttributeCodeTextPointer(USHORT code) {
  const S57ATTRIBUTEROW2 *pRow = pAttributeRow(code);
  return pRow == nullptr ? nullptr : pRow->acAcronym;
}

const char *ch2_GetAttributeTextDescription(USHORT code) { return ch2_GetAttributeCodeTextPointer(code); }

const char *ch2_GetAttributeEnumText(USHORT code, ULONG value) {
  const S57ATTRIBUTEROW2 *pRow = pAttributeRow(code);
  if (pRow == nullptr || (pRow->cStorageType != 'E' && pRow->cStorageType != 'L')) return nullptr;
  const UINT32 base = pRow->usDivisorOrTextBase;
  if (base == 0 || value == 0) return nullptr;
  if (value == 254) return cglSystemTextResourcesEnglish[kTextDataNotAvailable];
  if (value > 254) return cglSystemTextResourcesEnglish[kTextUnknown];
  // A value beyond its block reads the next block's text, as the table is
  // laid out; every base plus 253 stays inside the table.
  return cglSystemTextResourcesEnglish[base + value - 1];
}
