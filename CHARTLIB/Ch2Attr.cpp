// Feature attributes: the values a feature's attribute data holds for the
// present positions of its class's attribute list, decoded by their storage
// types, all in turn or one by its code. Every read stays inside the
// feature's attribute data.
#include <algorithm>

#include "ch2_private.h"
#include "CHARTLIB/ch2_tables.h"

using namespace ch2;

namespace {

// Reads within [address, end): a read that would run past the end reads
// nothing and marks the value as not all there.
class ATTRIBUTE_READER {
 public:
  ATTRIBUTE_READER(SINT chartId, UINT32 address, U64 end)
      : m_sChart{chartId, address, CH2_READING_FEATURES}, m_u64End(end) {}

  UINT32 u32Byte() { return bFits(1) ? static_cast<UINT32>(ch2_ReadByte(&m_sChart)) : 0; }
  UINT32 u32Word() { return bFits(2) ? static_cast<UINT32>(ch2_ReadWord(&m_sChart)) : 0; }
  UINT32 u32Long() { return bFits(4) ? ch2_ReadLong(&m_sChart) : 0; }
  void vBytes(UCHAR *pOut, SINT n) {
    if (bFits(static_cast<U64>(n))) ch2_ReadBlock(pOut, n, &m_sChart);
  }
  bool bPast() const { return m_bPast; }
  UINT32 u32Address() const { return m_sChart.Address; }

 private:
  bool bFits(U64 n) {
    if (m_bPast || static_cast<U64>(m_sChart.Address) + n > m_u64End) m_bPast = true;
    return !m_bPast;
  }

  CHARTCONTEXT2 m_sChart;
  U64 m_u64End;
  bool m_bPast = false;
};

U64 u64EndOfAttributes(const FEATURECONTEXT2 *pFeature) {
  return static_cast<U64>(pFeature->ulAddressOfStartOfAttributes) + pFeature->usLengthOfAttributeData;
}

bool bPresent(const FEATURECONTEXT2 *pFeature, SINT position) {
  const ATTRIBUTESPRESENT2 &m = pFeature->sAttributesPresentMask;
  return position < 32 ? ((m.ulAttributeBitMask1 >> (31 - position)) & 1) != 0
                       : ((m.ulAttributeBitMask2 >> (63 - position)) & 1) != 0;
}

// The status of a value at one of its storage type's two markers.
ERRORCODE eMarker(UINT32 value, UINT32 absent, UINT32 unknown) {
  if (value == absent) return CH2_REM_VALUE_ABSENT;
  if (value == unknown) return CH2_REM_VALUE_UNKNOWN;
  return CH2_OK;
}

// A count byte and that many bytes (strings and lists).
ERRORCODE eCounted(ATTRIBUTE_READER &in, SINT *pCount, UCHAR *pBytes) {
  const UINT32 n = in.u32Byte();
  *pCount = static_cast<SINT>(n);
  const ERRORCODE status = eMarker(n, 255, 254);
  if (status == CH2_OK) in.vBytes(pBytes, static_cast<SINT>(n));
  return status;
}

// Display control: one entry per zoom level of the feature, a later entry of
// the byte 255 repeating the one before. A feature whose low zoom lies above
// its high one has none.
void vDisplayControl(ATTRIBUTE_READER &in, const FEATURECONTEXT2 *pFeature, ATTRIBUTEINFO2 *pOut) {
  const FEATUREINFO2 &info = pFeature->sFeatureRecordInfo;
  const SINT count = std::clamp(info.cMaxZoomLevel - info.cMinZoomLevel + 1, 0, 16);
  auto &control = pOut->uAttributeValue.sDisplayControl;
  control.iNoInDisplayControl = count;
  for (SINT i = 0; i < count; ++i) {
    ATTRIBUTEDSPCNT2 &entry = control.sForZoomLevel[i];
    const UINT32 first = in.u32Byte();
    if (i > 0 && first == 255) {
      entry = control.sForZoomLevel[i - 1];
      continue;
    }
    entry.ucDirectionAlignmentAndJustification = static_cast<UCHAR>(first);
    entry.iSymbolSizeAndRotation = static_cast<USHORT>(in.u32Word());
    entry.cOffsetX = static_cast<S8>(in.u32Byte());
    entry.cOffsetY = static_cast<S8>(in.u32Byte());
  }
}

// The storage types of one number: its width, its two markers (when it has
// them) and what it decodes to.
struct NUMBER_TYPE {
  char cType;
  UCHAR ucResult;
  UINT32 u32Bytes;
  bool bMarkers;
  UINT32 u32Absent, u32Unknown;
  bool bSigned;
};
constexpr NUMBER_TYPE kNumberTypes[] = {
    {'B', CH2_ATTR_TEXT_ID, 2, true, 1, 2, false},
    {'T', CH2_ATTR_TEXT_ID, 2, true, 1, 2, false},
    {'G', CH2_ATTR_WORD, 2, true, 1, 2, false},
    {'E', CH2_ATTR_ENUM, 1, true, 255, 254, false},
    {'H', CH2_ATTR_REAL, 2, true, 0x7FFF, 0x7FFE, false},
    {'J', CH2_ATTR_REAL, 2, true, 0xFFFF, 0xFFFE, false},
    {'K', CH2_ATTR_REAL, 4, true, 0xFFFFFFFFu, 0xFFFFFFFEu, false},
    {'M', CH2_ATTR_REAL, 4, true, 0x7FFFFFFF, 0x7FFFFFFE, true},
    {'I', CH2_ATTR_SIGNED, 4, true, 0x7FFFFFFF, 0x7FFFFFFE, true},
    {'N', CH2_ATTR_SIGNED, 2, false, 0, 0, false},
    {'O', CH2_ATTR_UNSIGNED, 2, true, 0xFFFF, 0xFFFE, false},
    {'P', CH2_ATTR_UNSIGNED, 4, true, 0xFFFFFFFFu, 0xFFFFFFFEu, false},
};

// A number: the raw value into its field, divided where the type takes the
// table's divisor; a marker stays raw.
ERRORCODE eNumber(ATTRIBUTE_READER &in, const NUMBER_TYPE &t, UINT32 divisor, ATTRIBUTEINFO2 *pOut) {
  const UINT32 raw = t.u32Bytes == 1 ? in.u32Byte() : t.u32Bytes == 2 ? in.u32Word() : in.u32Long();
  const ERRORCODE status = t.bMarkers ? eMarker(raw, t.u32Absent, t.u32Unknown) : CH2_OK;
  const UINT32 d = status == CH2_OK && divisor > 1 ? divisor : 1;
  auto &v = pOut->uAttributeValue;
  pOut->ucAttributeType = t.ucResult;
  switch (t.ucResult) {
    case CH2_ATTR_ENUM:
      v.ucEnum = static_cast<UCHAR>(raw);
      break;
    case CH2_ATTR_TEXT_ID:
      v.ulResourceId = raw;
      break;
    case CH2_ATTR_WORD:
      v.ulUnsignedInteger = raw;
      break;
    case CH2_ATTR_REAL:
      v.fFloat = (t.bSigned ? static_cast<DOUBLE>(static_cast<SLONG>(raw)) : static_cast<DOUBLE>(raw)) / d;
      break;
    case CH2_ATTR_SIGNED:
      v.slSignedInteger = t.bSigned ? static_cast<SLONG>(raw) / static_cast<SLONG>(d) : static_cast<SLONG>(raw / d);
      break;
    default:
      v.ulUnsignedInteger = raw / d;
      break;
  }
  return status;
}

// Decodes the value of attribute code at the reader's position.
ERRORCODE eDecode(ATTRIBUTE_READER &in, USHORT code, const FEATURECONTEXT2 *pFeature, ATTRIBUTEINFO2 *pOut) {
  pOut->usAttributeCode = code;
  pOut->ucAttributeType = CH2_ATTR_NONE;
  if (code == 0) return CH2_ERR_ATTRIBUTE_TYPE;
  USHORT divisor = 0;
  UCHAR details[2] = {0, 0};
  if (ch2_GetAttributeDetailsFromAttributeCode(code, &divisor, details) != 0) return CH2_ERR_ATTRIBUTE_CODE;
  // Depths of a feet or fathoms layer carry the layer's unit.
  pOut->ucUnitOfMeasure = details[0] == CH2_UNIT_METRES && pFeature->ucUnitOfMeasure != CH2_UNIT_NONE
                              ? pFeature->ucUnitOfMeasure
                              : details[0];
  const char type = ch2_GetAttributeStorageType(code);
  auto &v = pOut->uAttributeValue;
  ERRORCODE status = CH2_OK;
  if (type == 'A' || type == 'S') {
    pOut->ucAttributeType = CH2_ATTR_STRING;
    status = eCounted(in, &v.sString.iNoOfCharsInString, reinterpret_cast<UCHAR *>(v.sString.cString));
  } else if (type == 'L') {
    pOut->ucAttributeType = CH2_ATTR_LIST;
    status = eCounted(in, &v.sList.iNoInList, v.sList.ucAttributeListValue);
  } else if (type == 'D') {
    pOut->ucAttributeType = CH2_ATTR_DISPLAY_CONTROL;
    vDisplayControl(in, pFeature, pOut);
  } else {
    const NUMBER_TYPE *pNumber = nullptr;
    for (const NUMBER_TYPE &t : kNumberTypes) {
      if (t.cType == type) pNumber = &t;
    }
    // 'C', 'F', 'Q', 'R' and letters the engine does not know.
    if (pNumber == nullptr) return CH2_ERR_ATTRIBUTE_TYPE;
    status = eNumber(in, *pNumber, divisor, pOut);
  }
  return in.bPast() ? CH2_ERR_ATTRIBUTE_MISSING : status;
}

}  // namespace

ERRORCODE ch2::eDecodeAttribute(SINT chartId, UINT32 address, U64 end, USHORT code, const FEATURECONTEXT2 *pFeature,
                                ATTRIBUTEINFO2 *pOut, UINT32 *pNext) {
  ATTRIBUTE_READER in(chartId, address, end);
  const ERRORCODE status = eDecode(in, code, pFeature, pOut);
  // A value that runs past the data leaves nothing further to read.
  *pNext = in.bPast() ? static_cast<UINT32>(std::min<U64>(end, 0xFFFFFFFFu)) : in.u32Address();
  return status;
}

ERRORCODE ch2_GetAttribute(const SINT *pChartId, FEATURECONTEXT2 *pFeature, ATTRIBUTEINFO2 *pOut, BOOL bRestart) {
  if (bRestart) {
    pFeature->ulAddressOfNextAttribute = pFeature->ulAddressOfStartOfAttributes;
    pFeature->slCurrentAttributePosition = -1;
  }
  SINT p = std::max<SLONG>(pFeature->slCurrentAttributePosition + 1, 0);
  while (p < CH2_ATTRIBUTE_POSITIONS && !bPresent(pFeature, p)) ++p;
  if (p >= CH2_ATTRIBUTE_POSITIONS) return CH2_REM_NO_MORE_ATTRIBUTES;
  pFeature->slCurrentAttributePosition = p;
  const USHORT code = ch2_AttributeAtPositionForS57(pFeature->sFeatureRecordInfo.ucS57Type, p);
  if (code == 0) return CH2_ERR_ATTRIBUTE_POSITION;
  UINT32 next = 0;
  const ERRORCODE status = eDecodeAttribute(*pChartId, pFeature->ulAddressOfNextAttribute, u64EndOfAttributes(pFeature),
                                            code, pFeature, pOut, &next);
  pFeature->ulAddressOfNextAttribute = next;
  return status;
}

ERRORCODE ch2_GetSpecificAttribute(const SINT *pChartId, const FEATURECONTEXT2 *pFeature, ATTRIBUTEINFO2 *pOut,
                                   USHORT code) {
  if (pFeature->usLengthOfAttributeData == 0) return CH2_REM_NO_ATTRIBUTES;
  const UCHAR objectClass = pFeature->sFeatureRecordInfo.ucS57Type;
  const SINT wanted = ch2_PositionOfAttributeInList(objectClass, code);
  if (wanted < 0 || !bPresent(pFeature, wanted)) return CH2_REM_ATTRIBUTE_NOT_PRESENT;
  const U64 end = u64EndOfAttributes(pFeature);
  UINT32 address = pFeature->ulAddressOfStartOfAttributes;
  ATTRIBUTEINFO2 passed{};
  for (SINT p = 0; p < CH2_ATTRIBUTE_POSITIONS; ++p) {
    const USHORT at = ch2_AttributeAtPositionForS57(objectClass, p);
    if (at == 0 || !bPresent(pFeature, p)) continue;
    if (at == code) return eDecodeAttribute(*pChartId, address, end, code, pFeature, pOut, &address);
    // An attribute before the wanted one is passed over by reading it.
    const ERRORCODE status = eDecodeAttribute(*pChartId, address, end, at, pFeature, &passed, &address);
    if (CH2_CLASS(status) == 0) return status;
  }
  return CH2_ERR_ATTRIBUTE_MISSING;
}

ERRORCODE ch2_DecodeAttributeDisplayControl(const ATTRIBUTEDSPCNT2 *pEntry, SINT *pJustification, SINT *pDirection,
                                            SINT *pBit4, SINT *pBit7, SINT *pSize, SINT *pRotation, SINT *pOffsetX,
                                            SINT *pOffsetY) {
  const UINT32 b = pEntry->ucDirectionAlignmentAndJustification;
  const UINT32 w = pEntry->iSymbolSizeAndRotation;
  *pJustification = static_cast<SINT>((b >> 5) & 3);
  *pDirection = static_cast<SINT>(b & 15);
  *pBit4 = static_cast<SINT>((b >> 4) & 1);
  *pBit7 = static_cast<SINT>((b >> 7) & 1);
  *pSize = static_cast<SINT>((w >> 9) & 31);
  *pRotation = static_cast<SINT>(w & 0x1FF);
  *pOffsetX = pEntry->cOffsetX;
  *pOffsetY = pEntry->cOffsetY;
  return CH2_OK;
}
