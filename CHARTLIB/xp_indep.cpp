// The language-independent phrases: the class's short description, the
// object's name and attribute values and names of the current language,
// joined by punctuation that every language shares.
#include "xp_private.h"

namespace {

using xp::TEXT;

// D: the class's short description.
void vDescription(TEXT &t, U8 objectClass) { t.Add(xp_ch2_GetS57CodeTextShortDescription(objectClass)); }

// N: nothing without a name; a name that begins with a double quote as it
// stands; any other after a blank, between double quotes.
void vName(TEXT &t, BOOL bName, const char *pcName) {
  if (!bName || pcName == nullptr) return;
  if (pcName[0] == '"') {
    t.Add(pcName);
  } else {
    t.Add(" \"").Add(pcName).Add("\"");
  }
}

// V(a): the value's text.
void vValue(TEXT &t, U8 objectClass, U16 attribute, XP_OBJECT_VALUE value) {
  // Starts empty so that a conversion that writes nothing adds nothing. The attribute and value
  // passed by address are this function's own copies, so the caller's stay as they were.
  char text[XP_TEXT_BYTES] = {0};
  xp_getstring_from_attrib_value(objectClass, &attribute, &value, text);
  t.Add(text);
}

// A(a): the attribute's name.
void vAttributeName(TEXT &t, U16 attribute) {
  // The lookup takes a U8: without this test attribute 256 would wrap to 0 and bring the name of
  // another attribute.
  if (attribute < 256) t.Add(xp_GetExtendS57AttributeEncodingText(static_cast<U8>(attribute)));
}

// C(e) and L(e): the entry's value and unit in the user's depth unit.
ERRORCODE eConverted(XP_OBJ_DESCR *pObject, S32 entry, char (&value)[32], char (&unit)[8]) {
  return xp_ConvertUnits(pObject, entry, value, unit);
}

// A(a) ":" C(e), the unit after a separator: a measured detail.
ERRORCODE eMeasure(TEXT &t, XP_OBJ_DESCR *pObject, U16 attribute, S32 entry, const char *pcBeforeUnit) {
  // For an attribute named N, a value 12.5 and a unit m, the text is "N:12.5m" with an empty
  // pcBeforeUnit and "N:12.5 m" with a blank. The status is handed back after the text is added,
  // so a failed conversion does not cut the phrase short.
  char value[32], unit[8];
  const ERRORCODE status = eConverted(pObject, entry, value, unit);
  vAttributeName(t, attribute);
  t.Add(":").Add(value).Add(pcBeforeUnit).Add(unit);
  return status;
}

}  // namespace

// Builds description, name and a bracket holding category, measured value and water level, in that
// order. Only the measured value can set the status; the two value texts report none.
ERRORCODE xp_lang_idependent_phrase01(U8 objectClass, XP_OBJ_DESCR *pObject, BOOL bName, const char *pcName,
                                      BOOL bCategory, U16 category, XP_OBJECT_VALUE categoryValue, BOOL bValsou,
                                      U16 valsou, S32 valsouEntry, BOOL bWatlev, U16 watlev,
                                      XP_OBJECT_VALUE watlevValue, char *pcOut) {
  char buffer[XP_TEXT_BYTES];
  TEXT t(buffer);
  vDescription(t, objectClass);
  vName(t, bName, pcName);
  t.Add(" (");
  if (bCategory) vValue(t, objectClass, category, categoryValue);
  ERRORCODE status = CH2_OK;
  if (bValsou) {
    t.Add(", ");
    status = eMeasure(t, pObject, valsou, valsouEntry, "");
  }
  if (bWatlev) {
    t.Add(", ");
    vValue(t, objectClass, watlev, watlevValue);
  }
  t.Add(")");
  // The caller's buffer is written only here, once the whole phrase stands in the local one.
  TEXT(pcOut).Add(t.c_str());
  return status;
}

// The same frame as phrase01 with two clearances in the bracket. Here a blank stands between value
// and unit, where phrase01 writes them together.
ERRORCODE xp_lang_idependent_phrase02(U8 objectClass, XP_OBJ_DESCR *pObject, BOOL bName, const char *pcName,
                                      BOOL bVerclr, S32 verclrEntry, U16 verclr, BOOL bHorclr, S32 horclrEntry,
                                      U16 horclr, char *pcOut) {
  char buffer[XP_TEXT_BYTES];
  TEXT t(buffer);
  vDescription(t, objectClass);
  vName(t, bName, pcName);
  t.Add(" (");
  ERRORCODE status = CH2_OK;
  if (bVerclr) status = eMeasure(t, pObject, verclr, verclrEntry, " ");
  if (bHorclr) {
    t.Add(", ");
    status = eMeasure(t, pObject, horclr, horclrEntry, " ");
  }
  t.Add(")");
  TEXT(pcOut).Add(t.c_str());
  return status;
}

// Writes a depth range with one unit at its end: 5 and 10 in metres, without a units attribute,
// become "(5-10 m)" after the description and name.
ERRORCODE xp_lang_idependent_phrase03(U8 objectClass, XP_OBJ_DESCR *pObject, BOOL bName, const char *pcName,
                                      BOOL bDrval1, S32 drval1Entry, BOOL bDrval2, S32 drval2Entry, BOOL bDunits,
                                      U16 dunits, XP_OBJECT_VALUE dunitsValue, char *pcOut) {
  char buffer[XP_TEXT_BYTES];
  TEXT t(buffer);
  vDescription(t, objectClass);
  vName(t, bName, pcName);
  t.Add(" (");
  char value[32] = "", unit[8] = "", label[8] = "";
  // Converted even when bDrval1 is not set, because the unit it yields closes the phrase in every
  // case. The second conversion writes its unit to a separate buffer, so the label remains that of
  // the first entry.
  ERRORCODE status = eConverted(pObject, drval1Entry, value, label);
  if (bDrval1) t.Add(value);
  if (bDrval2) {
    status = eConverted(pObject, drval2Entry, value, unit);
    t.Add("-").Add(value);
  }
  if (bDunits) {
    t.Add(" ");
    vValue(t, objectClass, dunits, dunitsValue);
  }
  t.Add(" ").Add(label).Add(")");
  TEXT(pcOut).Add(t.c_str());
  return status;
}

// Has no class description: the attribute's value text takes its place before the name, and
// objectClass serves only to look that value up.
ERRORCODE xp_lang_idependent_phrase04(U8 objectClass, BOOL bName, const char *pcName, BOOL bValue, U16 attribute,
                                      XP_OBJECT_VALUE value, char *pcOut) {
  char buffer[XP_TEXT_BYTES];
  TEXT t(buffer);
  if (bValue) vValue(t, objectClass, attribute, value);
  vName(t, bName, pcName);
  TEXT(pcOut).Add(t.c_str());
  return CH2_OK;
}

ERRORCODE xp_lang_idependent_phrase05(U8 objectClass, BOOL bName, const char *pcName, BOOL bValue, U16 attribute,
                                      XP_OBJECT_VALUE value, char *pcOut) {
  char buffer[XP_TEXT_BYTES];
  TEXT t(buffer);
  vDescription(t, objectClass);
  vName(t, bName, pcName);
  // The brackets belong to the value and go with it, so an object without one ends after its name.
  if (bValue) {
    t.Add(" (");
    vValue(t, objectClass, attribute, value);
    t.Add(")");
  }
  TEXT(pcOut).Add(t.c_str());
  return CH2_OK;
}

ERRORCODE xp_lang_idependent_phrase06(U8 objectClass, BOOL bName, const char *pcName, BOOL bRestriction,
                                      U16 restriction, XP_OBJECT_VALUE restrictionValue, BOOL bCategory, U16 category,
                                      XP_OBJECT_VALUE categoryValue, char *pcOut) {
  char buffer[XP_TEXT_BYTES];
  TEXT t(buffer);
  vDescription(t, objectClass);
  vName(t, bName, pcName);
  t.Add(" (");
  if (bRestriction) vValue(t, objectClass, restriction, restrictionValue);
  if (bCategory) {
    // The comma goes only between two values: restriction a with category b gives "(a, b)",
    // category b alone gives "(b)".
    if (bRestriction) t.Add(", ");
    vValue(t, objectClass, category, categoryValue);
  }
  t.Add(")");
  TEXT(pcOut).Add(t.c_str());
  return CH2_OK;
}

ERRORCODE xp_lang_idependent_phrase07(U8 objectClass, XP_OBJ_DESCR *pObject, BOOL bName, const char *pcName,
                                      BOOL bValue, S32 valueEntry, BOOL bUnits, U16 units, XP_OBJECT_VALUE unitsValue,
                                      char *pcOut) {
  char buffer[XP_TEXT_BYTES];
  TEXT t(buffer);
  vDescription(t, objectClass);
  vName(t, bName, pcName);
  t.Add(" (");
  char value[32], unit[8];
  // The conversion does not depend on bValue, since the unit is written at the end of the bracket
  // whether or not the value is.
  const ERRORCODE status = eConverted(pObject, valueEntry, value, unit);
  if (bValue) t.Add(value);
  if (bUnits) {
    t.Add(" ");
    vValue(t, objectClass, units, unitsValue);
  }
  t.Add(" ").Add(unit).Add(")");
  TEXT(pcOut).Add(t.c_str());
  return status;
}

// Stands for objects that get no text: the result is an empty, terminated string and a success
// status, so pcOut needs room for at least one byte.
ERRORCODE xp_lang_idependent_phrase08(char *pcOut) {
  pcOut[0] = 0;
  return CH2_OK;
}

ERRORCODE xp_lang_idependent_phrase09(U8 objectClass, BOOL bName, const char *pcName, char *pcOut) {
  // Caps the text before the closing quote, so that a long name is cut instead of pushing that
  // quote out. After a 20-character description, the blank and opening quote make 22, which leaves
  // 998 characters for the name.
  constexpr size_t kLimit = 1020;
  char buffer[XP_TEXT_BYTES];
  TEXT t(buffer);
  vDescription(t, objectClass);
  if (bName && pcName != nullptr) {
    if (pcName[0] == '"') {
      t.AddN(pcName, kLimit > t.Size() ? kLimit - t.Size() : 0);
    } else {
      t.Add(" \"");
      // The size is read again after the opening quote. The comparison guards the subtraction,
      // which in size_t would wrap to a huge count once the text is past the limit.
      t.AddN(pcName, kLimit > t.Size() ? kLimit - t.Size() : 0);
      t.Add("\"");
    }
  }
  TEXT(pcOut).Add(t.c_str());
  return CH2_OK;
}

// The category's value text stands where other phrases have the class description, followed by the
// name and, in brackets, the function.
ERRORCODE xp_lang_idependent_phrase10(U8 objectClass, BOOL bCategory, U16 category, XP_OBJECT_VALUE categoryValue,
                                      BOOL bName, const char *pcName, BOOL bFunction, U16 function,
                                      XP_OBJECT_VALUE functionValue, char *pcOut) {
  char buffer[XP_TEXT_BYTES];
  TEXT t(buffer);
  if (bCategory) vValue(t, objectClass, category, categoryValue);
  vName(t, bName, pcName);
  if (bFunction) {
    t.Add(" (");
    vValue(t, objectClass, function, functionValue);
    t.Add(")");
  }
  TEXT(pcOut).Add(t.c_str());
  return CH2_OK;
}

ERRORCODE xp_lang_idependent_phrase11(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcOut) {
  constexpr S32 kRocks = 1408;
  constexpr U8 kUnderWater = 3, kAwash = 5;
  (void)objectClass;
  char buffer[XP_TEXT_BYTES];
  TEXT t(buffer);
  // kRocks is a row of the language's table, used directly and not as a text number.
  t.Add(xp_GetLangSystemTextResourcesString(kRocks));
  const XP_OBJECT_VALUE *p = xp::pAttribute(pObject, xp::kUWTROC, xp::kWATLEV);
  // The type is checked before ucEnum is read, because the value is held according to
  // ucAttributeType. Water levels 3, 4 and 5 are added in brackets; any other, or none, leaves the
  // rocks text alone.
  if (p != nullptr && p->ucAttributeType == CH2_ATTR_ENUM && p->unAttributeValue.ucEnum >= kUnderWater &&
      p->unAttributeValue.ucEnum <= kAwash) {
    t.Add(" (");
    vValue(t, xp::kUWTROC, xp::kWATLEV, *p);
    t.Add(")");
  }
  TEXT(pcOut).Add(t.c_str());
  return CH2_OK;
}

// Writes the bare value text, without description, name or brackets; without a value the result is
// empty.
ERRORCODE xp_lang_idependent_phrase12(U8 objectClass, BOOL bValue, U16 attribute, XP_OBJECT_VALUE value, char *pcOut) {
  char buffer[XP_TEXT_BYTES];
  TEXT t(buffer);
  if (bValue) vValue(t, objectClass, attribute, value);
  TEXT(pcOut).Add(t.c_str());
  return CH2_OK;
}
