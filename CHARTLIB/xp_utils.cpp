// Helpers of the object-text rules and phrases: the bounded text, the search
// of an attribute among a class's entries, units converted to the user's
// depth unit, attribute values as text, a light's attributes, and the case
// and line formatting of descriptions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CHARTLIB/ut_utils.h"
#include "xp_private.h"

namespace {

constexpr S32 kDataNotAvailable = 2;
// An entry carries its unit in the high four bits of its kind, as xp_store_attributes packs it.
// xp_ConvertUnits converts between these three alone.
constexpr U8 kUnitMetres = 2, kUnitFeet = 3, kUnitFathoms = 4;
constexpr double kMetresToFeet = 3.2808399200439453, kMetresToFathoms = 0.5470200181007385;
// The factors are rounded one by one, so there and back is not exact: 6 feet give 1.00002 fathoms,
// which is no whole number to xp::vNumber and goes through its format.
constexpr double kFeetToMetres = 0.30480000376701355, kFeetToFathoms = 0.16666999459266663;
constexpr double kFathomsToMetres = 1.8287999629974365, kFathomsToFeet = 6.0;

// A negative iMaxLines counts as no entries and one above XP_MAX_ENTRIES as a full object, so
// loops bounded by this stay within the arrays.
S32 sEntries(const XP_OBJ_DESCR *pObject) { return std::clamp<S32>(pObject->iMaxLines, 0, XP_MAX_ENTRIES); }

// The mask strips the unit: a real value in unit 3 is stored as XP_ENTRY_ATTRIBUTE + 48 and must
// still compare equal to XP_ENTRY_ATTRIBUTE.
UCHAR ucKind(const XP_OBJ_DESCR *pObject, S32 entry) { return pObject->ucObjType[entry] & 0x0F; }

// The class's own entry, or -1.
S32 sClassEntry(const XP_OBJ_DESCR *pObject, U16 objectClass) {
  // The first match wins, so of two entries of one class in a group only the earlier is found.
  for (S32 i = 0; i < sEntries(pObject); ++i) {
    if (ucKind(pObject, i) == XP_ENTRY_CLASS && pObject->uiObjCode[i] == objectClass) return i;
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------

xp::TEXT::TEXT(char *pBuffer, bool bClear) : m_pcBuffer(pBuffer), m_uSize(0) {
  if (bClear) {
    m_pcBuffer[0] = 0;
  } else {
    // Without clearing, new text goes after what the buffer already holds. The terminator may land
    // at index kMaxText, so the buffer needs kMaxText + 1 bytes.
    m_uSize = strnlen(m_pcBuffer, kMaxText);
    m_pcBuffer[m_uSize] = 0;
  }
}

xp::TEXT &xp::TEXT::AddN(const char *pcText, size_t count) {
  if (pcText == nullptr) return *this;
  // Text that does not fit is cut without notice. m_uSize stays at or below kMaxText, so the
  // subtraction cannot wrap, and the source needs no terminator within count bytes.
  const size_t n = std::min(strnlen(pcText, count), kMaxText - m_uSize);
  // Unlike memcpy, memmove allows a source that lies in this same buffer.
  std::memmove(m_pcBuffer + m_uSize, pcText, n);
  m_uSize += n;
  m_pcBuffer[m_uSize] = 0;
  return *this;
}

xp::TEXT &xp::TEXT::Add(const char *pcText) { return AddN(pcText, kMaxText); }

xp::TEXT &xp::TEXT::AddChar(char c) {
  const char s[2] = {c, 0};
  return AddN(s, 1);
}

xp::TEXT &xp::TEXT::Blank() {
  // Empty text gets no leading blank and a trailing one is not doubled, so callers may ask for a
  // separator before each part.
  if (m_uSize > 0 && m_pcBuffer[m_uSize - 1] != ' ') AddChar(' ');
  return *this;
}

// ---------------------------------------------------------------------------

void xp_search_attrib_code(U16 objectClass, U16 attribute, XP_OBJ_DESCR *pObject, S32 *pIndex, S32 *pFound) {
  *pFound = 0;
  // When nothing is found *pIndex still tells how far the search came: -1 for an empty object, the
  // last entry when the class is missing, otherwise the last entry of the class. Callers must test
  // *pFound before using the index as a match.
  const S32 m = sEntries(pObject);
  if (m <= 0) {
    *pIndex = -1;
    return;
  }
  // Only a class entry starts a class's attributes: an attribute whose code
  // equals the class number (CATWRK and LIGHTS are both 71) is none.
  const S32 start = sClassEntry(pObject, objectClass);
  if (start < 0) {
    *pIndex = m - 1;
    return;
  }
  S32 last = start;
  // A class owns the entries up to the next class entry. In a group this keeps the colour of a
  // light from being taken for that of the structure before it.
  for (S32 i = start + 1; i < m && ucKind(pObject, i) != XP_ENTRY_CLASS; ++i) {
    last = i;
    if (pObject->uiObjCode[i] == attribute) {
      *pFound = 1;
      *pIndex = i;
      return;
    }
  }
  *pIndex = last;
}

const XP_OBJECT_VALUE *xp::pAttribute(XP_OBJ_DESCR *pObject, U8 objectClass, U16 attribute) {
  S32 index = -1, found = 0;
  xp_search_attrib_code(objectClass, attribute, pObject, &index, &found);
  // The pointer leads into the object's own array, so it holds only as long as the object is not
  // reset or refilled.
  return found != 0 ? &pObject->unObjValue[index] : nullptr;
}

bool xp::bHasColours(XP_OBJ_DESCR *pObject, U8 objectClass) {
  const XP_OBJECT_VALUE *p = pAttribute(pObject, objectClass, kCOLOUR);
  return p != nullptr && p->ucAttributeType == CH2_ATTR_LIST && p->unAttributeValue.sList.iNoInList > 0;
}

// True means that the attribute exists, not that there is a name: a value of another type returns
// true with pcName empty.
bool xp::bName(XP_OBJ_DESCR *pObject, U8 objectClass, char *pcName) {
  pcName[0] = 0;
  const XP_OBJECT_VALUE *p = pAttribute(pObject, objectClass, kOBJNAM);
  if (p == nullptr) return false;
  // The name keeps its case: it is the chart's own.
  if (p->ucAttributeType == CH2_ATTR_TEXT_ID) {
    xp_GetResourceText(objectClass, p->unAttributeValue.ulUnsignedInteger, pcName);
  } else if (p->ucAttributeType == CH2_ATTR_STRING) {
    const auto &s = p->unAttributeValue.sString;
    // xp_store_attributes keeps a character count of up to 256 but copies XP_LIST_VALUES bytes, so
    // the count is cut to the bytes that are there.
    TEXT(pcName).AddN(s.cString, static_cast<size_t>(std::clamp<SINT>(s.iNoOfCharsInString, 0, XP_LIST_VALUES)));
  }
  return true;
}

void xp::vNumber(DOUBLE value, const char *pcFormat, char *pcOut, size_t size) {
  pcOut[0] = 0;
  if (size < 32) return;
  // Whole numbers lose their decimals: 12.0 becomes "12", while 12.5 goes through pcFormat. The
  // limit keeps the cast within 32 bits; larger whole values take the format too.
  if (value - std::trunc(value) == 0.0 && std::fabs(value) < 2147483647.0) {
    ut_itoa(static_cast<SLONG>(value), pcOut, 10);
  } else {
    ut_sprintf(pcOut, pcFormat, value);
  }
}

DOUBLE xp_ConvertMetertoFeet(DOUBLE value) { return value * kMetresToFeet; }
DOUBLE xp_ConvertMetertoFathoms(DOUBLE value) { return value * kMetresToFathoms; }
DOUBLE xp_ConvertFeetToMeter(DOUBLE value) { return value * kFeetToMetres; }
DOUBLE xp_ConvertFeetToFathoms(DOUBLE value) { return value * kFeetToFathoms; }
DOUBLE xp_ConvertFathomsToMeters(DOUBLE value) { return value * kFathomsToMetres; }
DOUBLE xp_ConvertFathomsToFeet(DOUBLE value) { return value * kFathomsToFeet; }

// The value text buffer holds at least 32 bytes, the unit text 8.
ERRORCODE xp_ConvertUnits(XP_OBJ_DESCR *pObject, S32 entry, char *pcValue, char *pcUnit) {
  double value = 0.0;
  U8 unit = 0;
  // An entry out of range leaves value and unit at 0; an entry that is not a real number gives 0
  // as its value but keeps its unit.
  if (entry >= 0 && entry < sEntries(pObject)) {
    if (pObject->unObjValue[entry].ucAttributeType == CH2_ATTR_REAL)
      value = pObject->unObjValue[entry].unAttributeValue.fFloat;
    unit = pObject->ucObjType[entry] >> 4;
  }
  const char *pcLabel = xp_GetsPlUnitLabel(unit);
  // Any other unit passes through with its stored value and its own label, whatever the user's
  // depth unit is.
  if (unit == kUnitMetres || unit == kUnitFeet || unit == kUnitFathoms) {
    switch (xp::State().eDepthUnit) {
      case PL_METERS:
        // With metres chosen, 10 fathoms become 10 x 1.8288 = 18.288, and "18.29" is shown.
        value = unit == kUnitFeet      ? xp_ConvertFeetToMeter(value)
                : unit == kUnitFathoms ? xp_ConvertFathomsToMeters(value)
                                       : value;
        pcLabel = xp_GetsPlUnitLabel(kUnitMetres);
        break;
      case PL_FEET:
        value = unit == kUnitMetres    ? xp_ConvertMetertoFeet(value)
                : unit == kUnitFathoms ? xp_ConvertFathomsToFeet(value)
                                       : value;
        pcLabel = xp_GetsPlUnitLabel(kUnitFeet);
        break;
      case PL_FATHOMS:
        value = unit == kUnitMetres ? xp_ConvertMetertoFathoms(value)
                : unit == kUnitFeet ? xp_ConvertFeetToFathoms(value)
                                    : value;
        pcLabel = xp_GetsPlUnitLabel(kUnitFathoms);
        break;
      default:
        // A setting outside the three shows 0 without a label rather than a number in a doubtful
        // unit.
        value = 0.0;
        pcLabel = "";
        break;
    }
  }
  std::snprintf(pcUnit, 8, "%s", pcLabel);
  xp::vNumber(value, "% 4.2f", pcValue, 32);
  return CH2_OK;
}

void xp_getstring_from_attrib_value(U8 objectClass, U16 *pAttribute, XP_OBJECT_VALUE *pValue, char *pcOut) {
  const XP_ATTRIB_VALUE &v = pValue->unAttributeValue;
  char number[32];
  switch (pValue->ucAttributeType) {
    case CH2_ATTR_ENUM:
    case CH2_ATTR_LIST: {
      // Only the first value of a list becomes text; an empty list is looked up as value 0.
      const U8 value = pValue->ucAttributeType == CH2_ATTR_ENUM ? v.ucEnum
                       : v.sList.iNoInList > 0                  ? v.sList.ucAttributeListValue[0]
                                                                : 0;
      const char *p = xp_ch2_GetAttributeEnumText(*pAttribute, value);
      xp::TEXT(pcOut).Add(p != nullptr ? p : xp_GetLangSystemTextResourcesString(kDataNotAvailable));
      break;
    }
    case CH2_ATTR_REAL:
      xp::vNumber(v.fFloat, "% 4.2f", number, sizeof number);
      xp::TEXT(pcOut).Add(number);
      break;
    case CH2_ATTR_SIGNED:
      std::snprintf(number, sizeof number, "%d", static_cast<int>(v.slSignedInteger));
      xp::TEXT(pcOut).Add(number);
      break;
    case CH2_ATTR_UNSIGNED:
      std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(v.ulUnsignedInteger));
      xp::TEXT(pcOut).Add(number);
      break;
    case CH2_ATTR_STRING:
      xp::TEXT(pcOut).AddN(v.sString.cString,
                           static_cast<size_t>(std::clamp<SINT>(v.sString.iNoOfCharsInString, 0, XP_LIST_VALUES)));
      break;
    case CH2_ATTR_TEXT_ID:
      xp_GetResourceText(objectClass, v.ulUnsignedInteger, pcOut);
      break;
    default:
      // pcOut is left as it came, so the caller must have initialised it.
      return;
  }
  // Only the first letter is lowered, as xp_MakeStringLowerCase does no more.
  if (objectClass != xp::kPSGIIO) xp_MakeStringLowerCase(pcOut);
}

void xp_get_light_attrib_values(S32 *pHasCharacter, U8 *pCharacter, S32 *pHasColour, XP_OBJECT_VALUE *pColour,
                                S32 *pHasPeriod, DOUBLE *pPeriod, S32 *pHasRange, DOUBLE *pRange,
                                XP_OBJ_DESCR *pObject) {
  *pHasCharacter = *pHasColour = *pHasPeriod = *pHasRange = 0;
  // Each value is written only when its flag becomes 1; otherwise the caller's variable keeps what
  // it had. An attribute of an unexpected type counts as missing.
  const XP_OBJECT_VALUE *p = xp::pAttribute(pObject, xp::kLIGHTS, xp::kLITCHR);
  if (p != nullptr && p->ucAttributeType == CH2_ATTR_ENUM) {
    *pHasCharacter = 1;
    *pCharacter = p->unAttributeValue.ucEnum;
  }
  p = xp::pAttribute(pObject, xp::kLIGHTS, xp::kCOLOUR);
  // An empty colour list still sets the flag here, whereas xp::bHasColours asks for at least one
  // colour.
  if (p != nullptr && p->ucAttributeType == CH2_ATTR_LIST) {
    *pHasColour = 1;
    *pColour = *p;
  }
  p = xp::pAttribute(pObject, xp::kLIGHTS, xp::kSIGPER);
  if (p != nullptr && p->ucAttributeType == CH2_ATTR_REAL) {
    *pHasPeriod = 1;
    *pPeriod = p->unAttributeValue.fFloat;
  }
  p = xp::pAttribute(pObject, xp::kLIGHTS, xp::kVALNMR);
  if (p != nullptr && p->ucAttributeType == CH2_ATTR_REAL) {
    *pHasRange = 1;
    *pRange = p->unAttributeValue.fFloat;
  }
}

ERRORCODE xp_FormatTextString(char *pcText) {
  // Only the first character changes, and only within a to z; an empty string fails the range test
  // and stays empty.
  if (pcText[0] >= 'a' && pcText[0] <= 'z') pcText[0] = static_cast<char>(pcText[0] - 'a' + 'A');
  return CH2_OK;
}

ERRORCODE xp_MakeStringLowerCase(char *pcText) {
  // Despite the name, the rest of the string keeps its case, so abbreviations further on survive.
  if (pcText[0] >= 'A' && pcText[0] <= 'Z') pcText[0] = static_cast<char>(pcText[0] - 'A' + 'a');
  return CH2_OK;
}

void xp_FormatLineString(const char *pcLabel, const char *pcValue, U32 indent, char *pcOut, S32 size) {
  if (size <= 0) return;
  pcOut[0] = 0;
  const size_t limit = static_cast<size_t>(size) - 1;
  // The 3 stands for the blank before the label and the ": " after it. With size 20 and indent 2 a
  // value of 14 characters passes (19) and one of 15 leaves the line empty. The label is not
  // counted, so a long one takes room from the value.
  if (static_cast<U64>(indent) + std::strlen(pcValue) + 3 >= static_cast<U64>(size)) return;
  size_t n = 0;
  // Copying stops at the terminator, at count or at the limit, and the output is terminated after
  // each piece.
  const auto put = [&](const char *p, size_t count) {
    for (size_t i = 0; i < count && p[i] != 0 && n < limit; ++i) pcOut[n++] = p[i];
    pcOut[n] = 0;
  };
  for (U32 i = 0; i < indent && n < limit; ++i) put(" ", 1);
  // Indent 2, label "Depth" and value "12 m" give three blanks and then "Depth: 12 m"; a null
  // label drops its blank and the colon as well.
  if (pcLabel != nullptr) {
    put(" ", 1);
    put(pcLabel, limit);
    put(": ", 2);
  }
  put(pcValue, limit);
}

void xp_GetDetailedLanguageStrings(XP_OBJ_DESCR *pObject, S32 entry, char *pcOut, S32 size) {
  if (size <= 0) return;
  pcOut[0] = 0;
  if (entry < 0 || entry >= sEntries(pObject)) return;
  const U16 code = pObject->uiObjCode[entry];
  if (ucKind(pObject, entry) == XP_ENTRY_CLASS) {
    xp_FormatLineString(nullptr, xp_ch2_GetS57CodeTextShortDescription(static_cast<U8>(code)), 0, pcOut, size);
    return;
  }
  char value[XP_TEXT_BYTES] = {0};
  xp::TEXT text(value);
  const char *pcMissing = xp_GetLangSystemTextResourcesString(kDataNotAvailable);
  // A code beyond the table gets type 0, which matches no letter below and ends in the text for
  // missing data.
  const char type = code < XP_ATTRIBUTE_ROWS ? xp_sglAttributeEncodingTable[code].cStorageType : 0;
  const XP_OBJECT_VALUE &v = pObject->unObjValue[entry];
  // The class whose attribute this is: the nearest class entry before it.
  U8 owner = 0;
  for (S32 i = entry; i >= 0; --i) {
    if (ucKind(pObject, i) == XP_ENTRY_CLASS) {
      owner = static_cast<U8>(pObject->uiObjCode[i]);
      break;
    }
  }
  // Markers for absent or unknown values hold 1 or 2 instead of a real value, so they must be
  // caught before the storage type is looked at.
  if (ucKind(pObject, entry) != XP_ENTRY_ATTRIBUTE) {
    text.Add(pcMissing);
  } else if (type == 'G') {
    text.Add(xp_GetLangSystemTextResourcesString(3));
  } else if (type == 'H' || type == 'J' || type == 'K' || type == 'M') {
    // These are the smallest sizes xp_ConvertUnits accepts.
    char number[32], unit[8];
    xp_ConvertUnits(pObject, entry, number, unit);
    text.Add(number).AddChar(' ').Add(unit);
  } else if (type == 'A' || type == 'S' || type == 'B' || type == 'T' || type == 'I' || type == 'N' || type == 'O' ||
             type == 'P' || type == 'L' || type == 'E') {
    U16 attribute = code;
    // The callee takes pointers to non-const, so it works on copies and the object stays as it is.
    XP_OBJECT_VALUE copy = v;
    // This writes to value directly, and text still believes it is empty: anything added to text
    // afterwards would overwrite the result.
    xp_getstring_from_attrib_value(owner, &attribute, &copy, value);
  } else {
    text.Add(pcMissing);
  }
  // The name lookup takes eight bits, so a higher code gets an empty name instead of that of
  // another attribute.
  const char *pcName = code < 256 ? xp_GetExtendS57AttributeEncodingText(static_cast<U8>(code)) : "";
  xp_FormatLineString(pcName, value, 2, pcOut, size);
}
