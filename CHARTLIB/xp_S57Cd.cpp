// The object-text engine's code tables: system texts by text number, the
// value texts of enumerated and list attributes, class descriptions,
// attribute names, unit labels, point layers, and the master and slave
// classes of a structure with its equipment.
#include <algorithm>
#include <array>

#include "xp_private.h"

namespace {

constexpr std::array<U8, 22> kMasters = {12, 13, 14, 16,  15,  11, 6,  7,  9,  8,  5,
                                         40, 76, 19, 101, 131, 17, 94, 97, 72, 73, 159};
// Equipment classes that can belong to a master; the master/slave rules write a fragment for each
// of them.
constexpr std::array<U8, 4> kSlaves = {xp::kFOGSIG, xp::kLIGHTS, xp::kTOPMAR, xp::kPOIWRK};
// The text of a class that has no description.
constexpr S32 kUnknownCode = 1375;
// These, like kUnknownCode, are rows of the language's text table, not text numbers: they skip the
// lookup in xp_SystemTextResourcesLL.
constexpr S32 kDataNotAvailable = 2, kUnknown = 3;

}  // namespace

// Turns a text number into a row of the current language's table. Rows count from 1, so a smaller
// entry means the number has no text and gives nullptr.
const char *xp_ch2_GetResourceTextSystem(S32 number) {
  if (number < 0 || number >= XP_SYSTEM_TEXT_CODES) return nullptr;
  const S32 row = xp_SystemTextResourcesLL[number];
  if (row < 1) return nullptr;
  return xp_GetLangSystemTextResourcesString(row);
}

const char *xp_ch2_GetAttributeEnumText(U16 attribute, U8 value) {
  const XP_ATTRIBUTEROW *pRow = nullptr;
  for (S32 i = 0; i < XP_ATTRIBUTE_ROWS - 1 && pRow == nullptr; ++i) {
    if (xp_sglAttributeEncodingTable[i].usCode == attribute) pRow = &xp_sglAttributeEncodingTable[i];
  }
  if (pRow == nullptr || pRow->usFirstText == 0 || (pRow->cStorageType != 'L' && pRow->cStorageType != 'E')) {
    return nullptr;
  }
  // 254 and 255 are tested before the row arithmetic, which would otherwise take them for ordinary
  // values far past the attribute's own texts.
  if (value == 254) return xp_GetLangSystemTextResourcesString(kDataNotAvailable);
  if (value == 255) return xp_GetLangSystemTextResourcesString(kUnknown);
  if (value == 0) return nullptr;
  // Values count from 1: with usFirstText 500, value 3 asks for text number 502.
  return xp_ch2_GetResourceTextSystem(pRow->usFirstText + value - 1);
}

namespace {

const char *pcDescription(U8 objectClass, S32 second) {
  // Each class takes two consecutive numbers, the short text first: class 12 has 1356 and 1357.
  // From class 200 the other base applies, so 200 starts at 1652.
  const S32 number = (objectClass < 200 ? 1332 : 1252) + 2 * objectClass + second;
  const char *p = xp_ch2_GetResourceTextSystem(number);
  return p != nullptr ? p : xp_GetLangSystemTextResourcesString(kUnknownCode);
}

}  // namespace

const char *xp_ch2_GetS57CodeTextShortDescription(U8 objectClass) { return pcDescription(objectClass, 0); }

const char *xp_ch2_GetS57CodeTextDetailedDescription(U8 objectClass) { return pcDescription(objectClass, 1); }

const char *xp_GetExtendS57AttributeEncodingText(U8 attribute) {
  return xp_GetLangAttributeString(static_cast<S32>(LLextendS57AttributeEncodingTextTable[attribute]));
}

// A unit outside the table gives an empty string, not nullptr, so the result can be printed
// unchecked.
const char *xp_GetsPlUnitLabel(S32 unit) { return unit >= 0 && unit < XP_UNIT_LABELS ? sPlUnitLabel[unit] : ""; }

UCHAR xp_GetLayerCodeFromS57Code(UCHAR objectClass) { return xp_PointLayerCodes[objectClass]; }

S32 xp_SearchMasterObjectInList(U8 objectClass) {
  // The list is not in numeric order, so the search has to be linear.
  return std::find(kMasters.begin(), kMasters.end(), objectClass) != kMasters.end() ? 1 : 0;
}

S32 xp_SearchSlaveObjectInList(U8 objectClass) {
  return std::find(kSlaves.begin(), kSlaves.end(), objectClass) != kSlaves.end() ? 1 : 0;
}
