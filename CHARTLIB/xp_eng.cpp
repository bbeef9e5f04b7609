// The English phrase constructors: each builds one phrase of a description
// from the object's attributes and the current language's words. A value
// outside its list (a colour above 13, LITCHR 21 to 24, a shape the list
// lacks ...) would pick a word of another list or none: that piece is left
// out. Every phrase stays within 1,023 characters.
#include <algorithm>
#include <cstring>

#include "CHARTLIB/ut_utils.h"
#include "xp_private.h"

namespace {

using xp::pAttribute;

// Every word is copied through a scratch buffer, at most 50 characters.
constexpr SINT kWordLimit = 50;

enum : S32 {
  kFullStop = 1,
  kLight = 3,
  kPeriodOf = 4,
  kSeconds = 5,
  kRangeOf = 6,
  kMiles = 7,
  kFixedLight = 8,
  kFogSignal = 9,
  kDaymark = 10,
  kTopmark = 11,
  kHaving = 12,
  kWith = 13,
  kAnd = 14,
  kCardinalBuoy = 128,
  kCardinalBeacon = 134,
  kOtherShape = 197,
};

// The colour lists' bases.
enum : S32 {
  kFixedColours = 15,
  kLightColours = 28,
  kBuoyColours = 41,
  kBeaconColours = 54,
  kTopmarkColours = 67,
  kDaymarkColours = 80
};

// The phrase under construction.
class PHRASE {
 public:
  PHRASE() : m_text(m_acWork) {}

  // Word n of the current table (nothing for a number outside it).
  PHRASE &Word(S32 n) {
    if (n < 1 || n > XP_WORDS) return *this;
    char scratch[XP_TEXT_BYTES];
    ut_strncpy(scratch, xp_GetLangString(n), kWordLimit);
    m_text.Add(scratch);
    return *this;
  }
  // Word base + value when the value lies within [low, high].
  PHRASE &Word(S32 base, S32 value, S32 low, S32 high) {
    if (value >= low && value <= high) Word(base + value);
    return *this;
  }
  PHRASE &Blank() {
    m_text.Blank();
    return *this;
  }
  PHRASE &Text(const char *p) {
    m_text.Add(p);
    return *this;
  }

  // The colours of a list with a base, joined by "-"; a blank after them
  // when any was written.
  PHRASE &Colours(const XP_OBJECT_VALUE *pColours, S32 base) {
    if (pColours == nullptr || pColours->ucAttributeType != CH2_ATTR_LIST) return *this;
    const auto &list = pColours->unAttributeValue.sList;
    const SINT n = std::clamp<SINT>(list.iNoInList, 0, XP_LIST_VALUES);
    bool any = false;
    for (SINT i = 0; i < n; ++i) {
      const S32 c = list.ucAttributeListValue[i];
      if (c < 1 || c > 13) continue;
      if (any) Text("-");
      Word(base + c);
      any = true;
    }
    if (any) Blank();
    return *this;
  }

  // A light's characteristic (LITCHR 2 to 20 and 25 to 29).
  PHRASE &Characteristic(S32 hasCharacter, U8 character) {
    if (hasCharacter == 0) return *this;
    if (character >= 2 && character <= 20) Word(92 + character);
    if (character >= 25 && character <= 29) Word(88 + character);
    return *this;
  }

  // A blank and the number, when it is there.
  PHRASE &Number(S32 has, DOUBLE value) {
    if (has == 0) return *this;
    char number[32];
    xp::vNumber(value, "% 3.1f", number, sizeof number);
    return Blank().Text(number);
  }

  // A blank and the object's name for the class in double quotes (as it
  // stands when it begins with one).
  PHRASE &Name(XP_OBJ_DESCR *pObject, U8 objectClass) {
    if (pAttribute(pObject, objectClass, xp::kOBJNAM) == nullptr) return *this;
    char name[XP_TEXT_BYTES];
    xp::bName(pObject, objectClass, name);
    Blank();
    if (name[0] == '"') return Text(name);
    return Text("\"").Text(name).Text("\"");
  }

  void Out(char *pcText) const { xp::TEXT(pcText).Add(m_acWork); }

 private:
  char m_acWork[XP_TEXT_BYTES] = {0};
  xp::TEXT m_text;
};

U8 ucClassOf(const XP_OBJ_DESCR *pObject) { return static_cast<U8>(pObject->uiObjCode[0] & 0xFF); }

S32 sEnum(XP_OBJ_DESCR *pObject, U8 objectClass, U16 attribute, bool *pFound) {
  const XP_OBJECT_VALUE *p = pAttribute(pObject, objectClass, attribute);
  *pFound = p != nullptr && p->ucAttributeType == CH2_ATTR_ENUM;
  return *pFound ? p->unAttributeValue.ucEnum : 0;
}

// The light's attributes.
struct LIGHT {
  S32 hasCharacter = 0, hasColour = 0, hasPeriod = 0, hasRange = 0;
  U8 character = 0;
  XP_OBJECT_VALUE colour{};
  DOUBLE period = 0.0, range = 0.0;
  explicit LIGHT(XP_OBJ_DESCR *pObject) {
    xp_get_light_attrib_values(&hasCharacter, &character, &hasColour, &colour, &hasPeriod, &period, &hasRange, &range,
                               pObject);
  }
  const XP_OBJECT_VALUE *Colours() const { return hasColour != 0 ? &colour : nullptr; }
};

void eng00(XP_OBJ_DESCR *pObject, char *pcText) {
  xp::TEXT(pcText).Add(xp_ch2_GetS57CodeTextShortDescription(ucClassOf(pObject)));
}

// Slots 1 and 2: a buoy or a beacon of colours, class, shape and name.
void vMark(XP_OBJ_DESCR *pObject, char *pcText, S32 colourBase, S32 classBase, S32 lowClass, S32 highClass,
           U16 shapeAttribute, S32 shapeBase, S32 shapes) {
  const U8 k = ucClassOf(pObject);
  PHRASE p;
  p.Colours(pAttribute(pObject, k, xp::kCOLOUR), colourBase).Word(classBase, k, lowClass, highClass);
  bool found = false;
  const S32 shape = sEnum(pObject, k, shapeAttribute, &found);
  if (found && shape >= 1 && shape <= shapes) p.Blank().Word(shapeBase + shape);
  p.Name(pObject, k).Out(pcText);
}

void eng01(XP_OBJ_DESCR *pObject, char *pcText) {
  constexpr U16 kBOYSHP = 2;
  vMark(pObject, pcText, kBuoyColours, 117, 11, 16, kBOYSHP, 149, 8);
}

void eng02(XP_OBJ_DESCR *pObject, char *pcText) {
  constexpr U16 kBCNSHP = 1;
  vMark(pObject, pcText, kBeaconColours, 129, 5, 9, kBCNSHP, 157, 7);
}

// Slots 3 to 6: colours, characteristic, "light", then the period and the
// range as asked.
void vLight(XP_OBJ_DESCR *pObject, char *pcText, bool bPeriod, bool bRange) {
  const LIGHT l(pObject);
  PHRASE p;
  p.Colours(l.Colours(), kLightColours).Characteristic(l.hasCharacter, l.character).Blank().Word(kLight);
  if (bPeriod || bRange) p.Blank().Word(kWith);
  if (bPeriod) p.Blank().Word(kPeriodOf).Number(l.hasPeriod, l.period).Blank().Word(kSeconds);
  if (bPeriod && bRange) p.Blank().Word(kAnd);
  if (bRange) p.Blank().Word(kRangeOf).Number(l.hasRange, l.range).Blank().Word(kMiles);
  p.Out(pcText);
}

void eng03(XP_OBJ_DESCR *pObject, char *pcText) { vLight(pObject, pcText, true, true); }
void eng04(XP_OBJ_DESCR *pObject, char *pcText) { vLight(pObject, pcText, true, false); }
void eng05(XP_OBJ_DESCR *pObject, char *pcText) { vLight(pObject, pcText, false, true); }
void eng06(XP_OBJ_DESCR *pObject, char *pcText) { vLight(pObject, pcText, false, false); }

void eng07(XP_OBJ_DESCR *pObject, char *pcText) {
  const LIGHT l(pObject);
  PHRASE p;
  p.Colours(l.Colours(), kFixedColours).Word(kFixedLight).Blank().Word(kWith).Blank().Word(kRangeOf);
  p.Number(l.hasRange, l.range).Blank().Word(kMiles).Out(pcText);
}

void eng08(XP_OBJ_DESCR *pObject, char *pcText) {
  const LIGHT l(pObject);
  PHRASE p;
  p.Colours(l.Colours(), kFixedColours).Word(kFixedLight).Out(pcText);
}

void eng09(XP_OBJ_DESCR *pObject, char *pcText) {
  bool found = false;
  const S32 kind = sEnum(pObject, xp::kFOGSIG, xp::kCATFOG, &found);
  if (!found) return;
  PHRASE p;
  p.Word(117, kind, 1, 10).Blank().Word(kFogSignal).Out(pcText);
}

void eng10(XP_OBJ_DESCR *pObject, char *pcText) {
  PHRASE p;
  p.Colours(pAttribute(pObject, xp::kTOPMAR, xp::kCOLOUR), kTopmarkColours).Word(kTopmark);
  bool found = false;
  const S32 shape = sEnum(pObject, xp::kTOPMAR, xp::kTOPSHP, &found);
  if (found) p.Word(shape == 33 ? kOtherShape : shape >= 1 && shape <= 32 ? 164 + shape : 0);
  p.Word(kFullStop).Out(pcText);
}

void eng11(XP_OBJ_DESCR *pObject, char *pcText) {
  PHRASE p;
  p.Colours(pAttribute(pObject, xp::kDAYMAR, xp::kCOLOUR), kDaymarkColours).Word(kDaymark);
  p.Name(pObject, xp::kDAYMAR).Out(pcText);
}

// Slots 12 and 13: quadrant, the cardinal mark's noun and the name.
void vCardinal(XP_OBJ_DESCR *pObject, char *pcText, U8 objectClass, S32 noun) {
  bool found = false;
  const S32 quadrant = sEnum(pObject, objectClass, xp::kCATCAM, &found);
  PHRASE p;
  if (found) p.Word(138, quadrant, 1, 4);
  p.Blank().Word(noun).Name(pObject, objectClass).Out(pcText);
}

void eng12(XP_OBJ_DESCR *pObject, char *pcText) { vCardinal(pObject, pcText, xp::kBOYCAR, kCardinalBuoy); }
void eng13(XP_OBJ_DESCR *pObject, char *pcText) { vCardinal(pObject, pcText, xp::kBCNCAR, kCardinalBeacon); }

void vWord(char *pcText, S32 n) {
  PHRASE p;
  p.Word(n).Out(pcText);
}

void eng14(XP_OBJ_DESCR *, char *pcText) { vWord(pcText, kHaving); }
void eng15(XP_OBJ_DESCR *, char *pcText) { vWord(pcText, kAnd); }
void eng16(XP_OBJ_DESCR *, char *pcText) { vWord(pcText, kFullStop); }

void eng17(XP_OBJ_DESCR *pObject, char *pcText) {
  const LIGHT l(pObject);
  PHRASE p;
  p.Characteristic(l.hasCharacter, l.character).Blank().Word(kLight).Blank().Word(kWith).Blank().Word(kPeriodOf);
  p.Number(l.hasPeriod, l.period).Blank().Word(kSeconds).Out(pcText);
}

void eng18(XP_OBJ_DESCR *pObject, char *pcText) {
  const LIGHT l(pObject);
  PHRASE p;
  p.Characteristic(l.hasCharacter, l.character).Blank().Word(kLight).Out(pcText);
}

void eng19(XP_OBJ_DESCR *, char *pcText) { vWord(pcText, kFixedLight); }
void eng20(XP_OBJ_DESCR *, char *pcText) { vWord(pcText, kLight); }
void eng21(XP_OBJ_DESCR *, char *pcText) { vWord(pcText, kFogSignal); }

}  // namespace

const XP_PHRASE_CONSTRUCTOR Eng_PhraseConstr[XP_PHRASE_SLOTS] = {eng00, eng01, eng02, eng03, eng04, eng05, eng06, eng07,
                                                                 eng08, eng09, eng10, eng11, eng12, eng13, eng14, eng15,
                                                                 eng16, eng17, eng18, eng19, eng20, eng21};
