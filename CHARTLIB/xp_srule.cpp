// The single-object rules: the rule of an object class turns the class's
// entries of an object into one fragment, by the current language's phrase
// constructors (buoys, beacons, daymarks, lights, fog signals, topmarks) or
// by the language-independent phrases (every other class).
#include <array>

#include "xp_private.h"

namespace {

using xp::pAttribute;

// A class and the attribute a rule reads of it.
struct CLASS_ATTRIBUTE {
  U8 ucClass;
  U16 usAttribute;
};

// Each row pairs a class with the one attribute its rule reads, here 89 (FUNCTN) for class 19.
// pFind scans from the front, so the rows need no sorting, but a second row for the same class
// would never be reached.
constexpr std::array<CLASS_ATTRIBUTE, 3> kRule21 = {{{19, 89}, {101, 47}, {131, 62}}};
constexpr std::array<CLASS_ATTRIBUTE, 2> kRule25 = {{{94, 39}, {97, 43}}};
constexpr std::array<CLASS_ATTRIBUTE, 2> kRule28 = {{{96, 42}, {159, 70}}};
// These classes are worded by phrase04 through eCategoryAndName, while the classes of kRule32,
// apart from CONVYR, go to phrase05. Moving a row between the two tables therefore changes the
// phrase and not just the grouping.
constexpr std::array<CLASS_ATTRIBUTE, 20> kRule31 = {
    {{4, 8},    {18, 10},  {39, 20},  {43, 21},  {44, 23},  {59, 24},  {62, 29},  {65, 30},  {66, 31},  {67, 32},
     {107, 48}, {108, 49}, {112, 51}, {123, 54}, {124, 55}, {125, 56}, {128, 59}, {129, 60}, {130, 61}, {134, 57}}};
// Rows with 120 read the restriction attribute (RESTRN) in the place of a category. Class 30
// (CONVYR) is found here too, but rule 32 sends it to the phrase that the kRule31 classes use.
constexpr std::array<CLASS_ATTRIBUTE, 32> kRule32 = {
    {{2, 7},     {3, 99},    {22, 12},   {24, 120},  {28, 14},   {29, 15},  {30, 16},  {33, 18},
     {35, 19},   {45, 22},   {52, 120},  {68, 120},  {69, 120},  {77, 37},  {95, 41},  {98, 44},
     {100, 45},  {102, 120}, {106, 120}, {118, 5},   {126, 108}, {127, 58}, {132, 63}, {133, 63},
     {137, 120}, {144, 6},   {148, 120}, {149, 120}, {150, 120}, {155, 67}, {157, 68}, {158, 69}}};
// The second number is the category only. The restriction that rule 33 reads beside it is RESTRN
// for every row and is supplied by xp_process_rule33_Objects.
constexpr std::array<CLASS_ATTRIBUTE, 5> kRule33 = {{{1, 7}, {92, 38}, {93, 40}, {99, 48}, {120, 52}}};
// Rule 34: the value attribute and its unit attribute.
struct VALUE_UNIT {
  U8 ucClass;
  U16 usValue;
  U16 usUnit;
};
// Class 141, for example, takes its value from attribute 82 (DRVAL1) and its unit from 84
// (DUNITS).
constexpr std::array<VALUE_UNIT, 3> kRule34 = {{{42, 138, 84}, {75, 85, 96}, {141, 82, 84}}};

// Gives the first row of the class, or null when the table has none. The pointer leads into a
// constant table, so it stays valid and nobody frees it.
template <size_t N>
const CLASS_ATTRIBUTE *pFind(const std::array<CLASS_ATTRIBUTE, N> &table, U8 objectClass) {
  for (const CLASS_ATTRIBUTE &e : table)
    if (e.ucClass == objectClass) return &e;
  return nullptr;
}

// An attribute as the phrases take it: present or not, its entry and value.
struct FOUND {
  BOOL bPresent = FALSE;
  // An index into the object's unObjValue, to be used only while bPresent is TRUE. Some phrases
  // take this index with the object, others take the value itself, so both are kept.
  S32 iEntry = -1;
  XP_OBJECT_VALUE sValue{};
};

// Searches the object for the attribute under the given class and gathers the result in one FOUND.
// An absent attribute gives bPresent FALSE and a zeroed value, which callers hand on to the
// phrases together with that flag.
FOUND sFind(U8 objectClass, U16 attribute, XP_OBJ_DESCR *pObject) {
  FOUND f;
  S32 found = 0;
  xp_search_attrib_code(objectClass, attribute, pObject, &f.iEntry, &found);
  if (found != 0) {
    f.bPresent = TRUE;
    // Read only after a hit, since the index starts at -1 and would otherwise point before the
    // first entry.
    f.sValue = pObject->unObjValue[f.iEntry];
  }
  return f;
}

// The object's name for a rule of the class.
struct NAME {
  BOOL bPresent = FALSE;
  char acText[XP_TEXT_BYTES] = {0};
  // bName leaves the text empty when the object has no name, so acText can be passed on in either
  // case and bPresent tells the phrase whether to use it.
  NAME(U8 objectClass, XP_OBJ_DESCR *pObject) { bPresent = xp::bName(pObject, objectClass, acText) ? TRUE : FALSE; }
};

// Runs one constructor of the current language's table, which must be set before any rule gets
// here. Constructors return nothing, so the status is CH2_OK whatever they write. The slot is not
// checked: it has to be one of the 22 of the table, 0 to 21.
ERRORCODE eSlot(SINT slot, XP_OBJ_DESCR *pObject, char *pcText) {
  pfPhraseConstr[slot](pObject, pcText);
  return CH2_OK;
}

}  // namespace

// The fallback of the other rules: the phrase gets only the class and the object's name. Rules
// that have already read the name call phrase09 themselves instead of coming here, which spares a
// second search.
ERRORCODE xp_single_object_rule36(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  const NAME name(objectClass, pObject);
  return xp_lang_idependent_phrase09(objectClass, name.bPresent, name.acText, pcText);
}

namespace {

// Rules 01 to 03: a colour slot when the class has colours, else rule 36.
ERRORCODE eColouredSlot(SINT slot, U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  // A COLOUR entry with an empty list counts as no colours, so the slot is only asked for when
  // there is at least one colour to write.
  if (xp::bHasColours(pObject, objectClass)) return eSlot(slot, pObject, pcText);
  return xp_single_object_rule36(objectClass, pObject, pcText);
}

// Rules 04 and 05: a cardinal slot when the class has its category.
ERRORCODE eCardinalSlot(SINT slot, U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  // Only the presence of CATCAM is tested here; its value is left to the constructor, which
  // receives the whole object.
  if (pAttribute(pObject, objectClass, xp::kCATCAM) != nullptr) return eSlot(slot, pObject, pcText);
  return xp_single_object_rule36(objectClass, pObject, pcText);
}

}  // namespace

ERRORCODE xp_single_object_rule01(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  return eColouredSlot(1, objectClass, pObject, pcText);
}
ERRORCODE xp_single_object_rule02(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  return eColouredSlot(2, objectClass, pObject, pcText);
}
ERRORCODE xp_single_object_rule03(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  return eColouredSlot(11, objectClass, pObject, pcText);
}
ERRORCODE xp_single_object_rule04(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  return eCardinalSlot(12, objectClass, pObject, pcText);
}
ERRORCODE xp_single_object_rule05(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  return eCardinalSlot(13, objectClass, pObject, pcText);
}

// Picks the light slot from which attributes are present; the period and range numbers themselves
// are not used here, as the constructor gets the object. Example: characteristic 2 with a colour
// and a period but no range passes the first three tests and the colour test, then takes slot 4.
// Without a colour the same light takes slot 17.
ERRORCODE xp_single_object_rule06_15(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  S32 hasCharacter = 0, hasColour = 0, hasPeriod = 0, hasRange = 0;
  U8 character = 0;
  XP_OBJECT_VALUE colour{};
  DOUBLE period = 0.0, range = 0.0;
  xp_get_light_attrib_values(&hasCharacter, &character, &hasColour, &colour, &hasPeriod, &period, &hasRange, &range,
                             pObject);
  // Tells a colour entry without values from a missing entry: the missing one still has slots of
  // its own (17 to 20), the empty one falls back to rule 36.
  const bool emptyColours = hasColour != 0 && colour.unAttributeValue.sList.iNoInList <= 0;
  // Tested before the empty colour list, so a light without a characteristic gets slot 20, the
  // bare light noun, whatever its other attributes are.
  if (hasCharacter == 0) return eSlot(20, pObject, pcText);
  if (emptyColours) return xp_single_object_rule36(objectClass, pObject, pcText);
  // Characteristic 1 takes the fixed-light slots 7, 8 and 19. None of them names a period, so a
  // period on such a light is ignored.
  if (character == 1) {
    // Without colours the range is dropped as well: slot 19 names neither, and the same holds for
    // slots 17 and 18 below.
    if (hasColour == 0) return eSlot(19, pObject, pcText);
    return eSlot(hasRange != 0 ? 7 : 8, pObject, pcText);
  }
  if (hasColour == 0) return eSlot(hasPeriod != 0 ? 17 : 18, pObject, pcText);
  if (hasPeriod != 0) return eSlot(hasRange != 0 ? 3 : 4, pObject, pcText);
  return eSlot(hasRange != 0 ? 5 : 6, pObject, pcText);
}

// The category is looked up under FOGSIG rather than under the class passed in. Slot 21, taken
// without a category, writes a fixed word and does not read the object.
ERRORCODE xp_single_object_rule16_17(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  (void)objectClass;
  return eSlot(pAttribute(pObject, xp::kFOGSIG, xp::kCATFOG) != nullptr ? 9 : 21, pObject, pcText);
}

// Slot 10 needs both the shape and at least one colour. With only one of them the object is
// described by rule 36, and the one it has is not mentioned.
ERRORCODE xp_single_object_rule18(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  if (pAttribute(pObject, objectClass, xp::kTOPSHP) != nullptr && xp::bHasColours(pObject, objectClass)) {
    return eSlot(10, pObject, pcText);
  }
  return xp_single_object_rule36(objectClass, pObject, pcText);
}

// The category decides the phrase. With it, phrase10 takes category, name and function; without
// it, phrase05 takes the function as its value. If both are missing, phrase05 is still called,
// with its value flag FALSE, where the other rules would turn to phrase09.
ERRORCODE xp_single_object_rule19_20(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  constexpr U16 kCATLMK = 36;
  const NAME name(objectClass, pObject);
  const FOUND function = sFind(objectClass, xp::kFUNCTN, pObject);
  const FOUND category = sFind(objectClass, kCATLMK, pObject);
  if (category.bPresent) {
    return xp_lang_idependent_phrase10(objectClass, TRUE, kCATLMK, category.sValue, name.bPresent, name.acText,
                                       function.bPresent, xp::kFUNCTN, function.sValue, pcText);
  }
  return xp_lang_idependent_phrase05(objectClass, name.bPresent, name.acText, function.bPresent, xp::kFUNCTN,
                                     function.sValue, pcText);
}

// The category is required: without it only the class and name reach the phrase.
ERRORCODE xp_single_object_rule21_22(U8 objectClass, U16 category, XP_OBJ_DESCR *pObject, char *pcText) {
  const NAME name(objectClass, pObject);
  const FOUND c = sFind(objectClass, category, pObject);
  if (!c.bPresent) return xp_lang_idependent_phrase09(objectClass, name.bPresent, name.acText, pcText);
  return xp_lang_idependent_phrase05(objectClass, name.bPresent, name.acText, TRUE, category, c.sValue, pcText);
}

namespace {

// Rules 23_24 and 29: the clearances.
ERRORCODE eClearances(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  const NAME name(objectClass, pObject);
  const FOUND vertical = sFind(objectClass, xp::kVERCLR, pObject);
  const FOUND horizontal = sFind(objectClass, xp::kHORCLR, pObject);
  // The vertical clearance is the required one. An object with only a horizontal clearance is
  // described by class and name, and the horizontal value is not passed on.
  if (!vertical.bPresent) return xp_lang_idependent_phrase09(objectClass, name.bPresent, name.acText, pcText);
  // Clearances go as entry numbers with the object, not as copied values. A missing horizontal
  // clearance is marked by its flag, which phrase02 has to test before using the entry.
  return xp_lang_idependent_phrase02(objectClass, pObject, name.bPresent, name.acText, TRUE, vertical.iEntry,
                                     xp::kVERCLR, horizontal.bPresent, horizontal.iEntry, xp::kHORCLR, pcText);
}

// Rules 25_26 and 31: the category's text and the name.
ERRORCODE eCategoryAndName(U8 objectClass, U16 category, XP_OBJ_DESCR *pObject, char *pcText) {
  const NAME name(objectClass, pObject);
  const FOUND c = sFind(objectClass, category, pObject);
  // Same test as in rule 21_22; the two differ only in the phrase used when the category is
  // present, phrase04 here and phrase05 there.
  if (!c.bPresent) return xp_lang_idependent_phrase09(objectClass, name.bPresent, name.acText, pcText);
  return xp_lang_idependent_phrase04(objectClass, name.bPresent, name.acText, TRUE, category, c.sValue, pcText);
}

}  // namespace

ERRORCODE xp_single_object_rule23_24(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  return eClearances(objectClass, pObject, pcText);
}

ERRORCODE xp_single_object_rule25_26(U8 objectClass, U16 category, XP_OBJ_DESCR *pObject, char *pcText) {
  return eCategoryAndName(objectClass, category, pObject, pcText);
}

ERRORCODE xp_single_object_rule27(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  return xp_single_object_rule36(objectClass, pObject, pcText);
}

// The sounding and the water level only add to a category: without one, both are dropped. The
// sounding is passed as an entry number, the water level as a value.
ERRORCODE xp_single_object_rule28(U8 objectClass, U16 category, U16 valsou, U16 watlev, XP_OBJ_DESCR *pObject,
                                  char *pcText) {
  const NAME name(objectClass, pObject);
  const FOUND c = sFind(objectClass, category, pObject);
  const FOUND sounding = sFind(objectClass, valsou, pObject);
  const FOUND level = sFind(objectClass, watlev, pObject);
  if (!c.bPresent) return xp_lang_idependent_phrase09(objectClass, name.bPresent, name.acText, pcText);
  return xp_lang_idependent_phrase01(objectClass, pObject, name.bPresent, name.acText, TRUE, category, c.sValue,
                                     sounding.bPresent, valsou, sounding.iEntry, level.bPresent, watlev, level.sValue,
                                     pcText);
}

ERRORCODE xp_single_object_rule29(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  return eClearances(objectClass, pObject, pcText);
}

// DRVAL1 is required and DRVAL2 optional, so an object with only DRVAL2 gets the class-and-name
// phrase. The unit goes along with its own flag, and phrase03 is left to deal with a missing one.
ERRORCODE xp_single_object_rule30(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  const FOUND shallow = sFind(objectClass, xp::kDRVAL1, pObject);
  const FOUND deep = sFind(objectClass, xp::kDRVAL2, pObject);
  const NAME name(objectClass, pObject);
  const FOUND units = sFind(objectClass, xp::kDUNITS, pObject);
  if (!shallow.bPresent) return xp_lang_idependent_phrase09(objectClass, name.bPresent, name.acText, pcText);
  return xp_lang_idependent_phrase03(objectClass, pObject, name.bPresent, name.acText, TRUE, shallow.iEntry,
                                     deep.bPresent, deep.iEntry, units.bPresent, xp::kDUNITS, units.sValue, pcText);
}

ERRORCODE xp_single_object_rule31(U8 objectClass, U16 category, XP_OBJ_DESCR *pObject, char *pcText) {
  return eCategoryAndName(objectClass, category, pObject, pcText);
}

ERRORCODE xp_single_object_rule32(U8 objectClass, U16 category, XP_OBJ_DESCR *pObject, char *pcText) {
  // CONVYR shares the kRule32 table but is worded like the kRule31 classes, with phrase04 instead
  // of phrase05.
  if (objectClass == xp::kCONVYR) return eCategoryAndName(objectClass, category, pObject, pcText);
  return xp_single_object_rule21_22(objectClass, category, pObject, pcText);
}

// Either attribute is enough for phrase06, unlike the rules with one required attribute. Only when
// both are missing does the description shrink to class and name.
ERRORCODE xp_single_object_rule33(U8 objectClass, U16 restriction, U16 category, XP_OBJ_DESCR *pObject, char *pcText) {
  const FOUND r = sFind(objectClass, restriction, pObject);
  const FOUND c = sFind(objectClass, category, pObject);
  const NAME name(objectClass, pObject);
  if (!r.bPresent && !c.bPresent) return xp_lang_idependent_phrase09(objectClass, name.bPresent, name.acText, pcText);
  return xp_lang_idependent_phrase06(objectClass, name.bPresent, name.acText, r.bPresent, restriction, r.sValue,
                                     c.bPresent, category, c.sValue, pcText);
}

// The value is required, the unit optional: a unit without a value is not passed on.
ERRORCODE xp_single_object_rule34(U8 objectClass, U16 valueAttribute, U16 unitAttribute, XP_OBJ_DESCR *pObject,
                                  char *pcText) {
  const FOUND value = sFind(objectClass, valueAttribute, pObject);
  const FOUND units = sFind(objectClass, unitAttribute, pObject);
  const NAME name(objectClass, pObject);
  if (!value.bPresent) return xp_lang_idependent_phrase09(objectClass, name.bPresent, name.acText, pcText);
  return xp_lang_idependent_phrase07(objectClass, pObject, name.bPresent, name.acText, TRUE, value.iEntry,
                                     units.bPresent, unitAttribute, units.sValue, pcText);
}

// The phrase depends on neither class nor object, so all classes sent here, 81 to 90, get the same
// text in a given language.
ERRORCODE xp_single_object_rule35(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  (void)objectClass;
  (void)pObject;
  return xp_lang_idependent_phrase08(pcText);
}

ERRORCODE xp_single_object_rule37(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  return xp_lang_idependent_phrase11(objectClass, pObject, pcText);
}

// Joins the name and the address parts that are present into one line. The name goes in as it
// stands, while each part is first worded by phrase12 in its own buffer and then appended. TEXT
// cuts the whole at 1,023 characters, so pcText must be a full 1,024-byte buffer. With no part
// present the status is CH2_OK.
ERRORCODE xp_single_object_rule38(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  xp::TEXT text(pcText);
  ERRORCODE status = CH2_OK;
  const NAME name(objectClass, pObject);
  if (name.bPresent) text.Add(name.acText).Add(" ");
  const struct {
    U16 usAttribute;
    const char *pcAfter;
  } parts[] = {{xp::kTELNUM, " - "}, {xp::kSTRNAM, " "}, {xp::kCITYNM, " "}, {xp::kSTANAM, " "},
               {xp::kCOUNTY, " "},   {xp::kNATION, " "}, {xp::kZIPCDE, ""}};
  // The order of the array is the order in the text, not that of the attribute codes: STANAM (226)
  // comes before COUNTY (225). A separator belongs to the part before it and is written only with
  // that part, so a missing telephone number leaves no dash behind.
  for (const auto &part : parts) {
    const FOUND f = sFind(objectClass, part.usAttribute, pObject);
    if (!f.bPresent) continue;
    char value[XP_TEXT_BYTES];
    status = xp_lang_idependent_phrase12(objectClass, TRUE, part.usAttribute, f.sValue, value);
    text.Add(value).Add(part.pcAfter);
  }
  return status;
}

// Like the other table-driven functions below, this returns CH2_OK and leaves pcText untouched for
// a class outside its table. A caller that does not come through xp_IdentifyTextStringRule, which
// clears the text first, must not take CH2_OK as proof that something was written.
ERRORCODE xp_process_rule21_22_Objects(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  const CLASS_ATTRIBUTE *p = pFind(kRule21, objectClass);
  return p != nullptr ? xp_single_object_rule21_22(objectClass, p->usAttribute, pObject, pcText) : CH2_OK;
}
ERRORCODE xp_process_rule25_26_Objects(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  const CLASS_ATTRIBUTE *p = pFind(kRule25, objectClass);
  return p != nullptr ? xp_single_object_rule25_26(objectClass, p->usAttribute, pObject, pcText) : CH2_OK;
}
ERRORCODE xp_process_rule28_Objects(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  const CLASS_ATTRIBUTE *p = pFind(kRule28, objectClass);
  // The table holds only the category; the sounding and water-level attributes are the same for
  // both classes and are added here.
  return p != nullptr ? xp_single_object_rule28(objectClass, p->usAttribute, xp::kVALSOU, xp::kWATLEV, pObject, pcText)
                      : CH2_OK;
}
ERRORCODE xp_process_rule31_Objects(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  const CLASS_ATTRIBUTE *p = pFind(kRule31, objectClass);
  return p != nullptr ? xp_single_object_rule31(objectClass, p->usAttribute, pObject, pcText) : CH2_OK;
}
ERRORCODE xp_process_rule32_Objects(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  const CLASS_ATTRIBUTE *p = pFind(kRule32, objectClass);
  return p != nullptr ? xp_single_object_rule32(objectClass, p->usAttribute, pObject, pcText) : CH2_OK;
}
ERRORCODE xp_process_rule33_Objects(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  const CLASS_ATTRIBUTE *p = pFind(kRule33, objectClass);
  return p != nullptr ? xp_single_object_rule33(objectClass, xp::kRESTRN, p->usAttribute, pObject, pcText) : CH2_OK;
}
ERRORCODE xp_process_rule34_Objects(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  for (const VALUE_UNIT &e : kRule34) {
    if (e.ucClass == objectClass) return xp_single_object_rule34(objectClass, e.usValue, e.usUnit, pObject, pcText);
  }
  return CH2_OK;
}

// Sends a class to its rule in three steps: the number ranges, the single classes of the switch,
// then the tables. No class is claimed by two of these, so their order does not affect the result;
// a class added to a table has no effect if a range or the switch already takes it.
ERRORCODE xp_IdentifyTextStringRule(U8 c, XP_OBJ_DESCR *pObject, char *pcText) {
  // The text is replaced, not appended to. Clearing it first means a rule that writes nothing
  // leaves an empty string instead of the previous text.
  pcText[0] = 0;
  // The neighbours of these ranges are deliberately outside them: class 11 (BOYCAR) and class 5
  // (BCNCAR) need the cardinal rules and are taken by the switch.
  if (c >= 12 && c <= 16) return xp_single_object_rule01(c, pObject, pcText);
  if (c >= 6 && c <= 9) return xp_single_object_rule02(c, pObject, pcText);
  if (c >= 81 && c <= 90) return xp_single_object_rule35(c, pObject, pcText);
  switch (c) {
    case 40:
      return xp_single_object_rule03(c, pObject, pcText);
    case 11:
      return xp_single_object_rule04(c, pObject, pcText);
    case 5:
      return xp_single_object_rule05(c, pObject, pcText);
    case 71:
      return xp_single_object_rule06_15(c, pObject, pcText);
    case 56:
      return xp_single_object_rule16_17(c, pObject, pcText);
    case 143:
      return xp_single_object_rule18(c, pObject, pcText);
    case 76:
      return xp_single_object_rule19_20(c, pObject, pcText);
    case 17:
      return xp_single_object_rule23_24(c, pObject, pcText);
    case 72:
    case 73:
      return xp_single_object_rule27(c, pObject, pcText);
    case 25:
    case 103:
      return xp_single_object_rule29(c, pObject, pcText);
    case 26:
    case 41:
    case 46:
    case 104:
      return xp_single_object_rule30(c, pObject, pcText);
    case 154:
      return xp_single_object_rule37(c, pObject, pcText);
    case 214:
      return xp_single_object_rule38(c, pObject, pcText);
    default:
      break;
  }
  // Each process function searches its table again, so the row found here serves only as a yes or
  // no.
  if (pFind(kRule21, c) != nullptr) return xp_process_rule21_22_Objects(c, pObject, pcText);
  if (pFind(kRule25, c) != nullptr) return xp_process_rule25_26_Objects(c, pObject, pcText);
  if (pFind(kRule28, c) != nullptr) return xp_process_rule28_Objects(c, pObject, pcText);
  if (pFind(kRule31, c) != nullptr) return xp_process_rule31_Objects(c, pObject, pcText);
  if (pFind(kRule32, c) != nullptr) return xp_process_rule32_Objects(c, pObject, pcText);
  if (pFind(kRule33, c) != nullptr) return xp_process_rule33_Objects(c, pObject, pcText);
  for (const VALUE_UNIT &e : kRule34) {
    if (e.ucClass == c) return xp_process_rule34_Objects(c, pObject, pcText);
  }
  // Classes named nowhere above, such as 213 (POIWRK) and 215 (PANPHO), are described by class and
  // name alone.
  return xp_single_object_rule36(c, pObject, pcText);
}

// The engine's internal name for the dispatcher, with the same contract: pcText is overwritten and
// the status of the chosen rule is handed back.
ERRORCODE xp::eRule(U8 objectClass, XP_OBJ_DESCR *pObject, char *pcText) {
  return xp_IdentifyTextStringRule(objectClass, pObject, pcText);
}
