// The pieces of the phrase constructors: each phrase of a description built
// from the object's attributes and the current language's words, in the
// order of the language's grammar. A value outside its list (a colour above
// 13, LITCHR 21 to 24, a shape the list lacks ...) would pick a word of
// another list or none: that piece is left out. Every phrase stays within
// 1,023 characters.
#include <algorithm>

#include "CHARTLIB/ut_utils.h"
#include "xp_phrase.h"

namespace {

using xp::GRAMMAR;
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
  kCardinalBuoy = 128,
  kCardinalBeacon = 134,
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

// The phrase under construction. A blank asked for is written only between
// two pieces that are both written, so a piece left out leaves no doubled,
// leading or trailing blank.
class PHRASE {
 public:
  PHRASE() : m_text(m_acWork) {}

  // Word n of the current table.
  PHRASE &Word(S32 n) {
    if (n < 1 || n > XP_WORDS) {
      ++xp::WordsAskedOutsideTable();
      return *this;
    }
    char scratch[XP_TEXT_BYTES];
    ut_strncpy(scratch, xp_GetLangString(n), kWordLimit);
    return Text(scratch);
  }
  // Word base + value when the value lies within [low, high].
  PHRASE &Word(S32 base, S32 value, S32 low, S32 high) {
    if (value >= low && value <= high) Word(base + value);
    return *this;
  }
  // A word the language may go without (0).
  PHRASE &Optional(S32 n) { return n != 0 ? Word(n) : *this; }
  PHRASE &Blank() {
    m_bBlank = true;
    return *this;
  }
  // The next piece follows without a blank.
  PHRASE &NoBlank() {
    m_bBlank = false;
    return *this;
  }
  PHRASE &Text(const char *p) {
    if (p[0] == 0) return *this;
    if (m_bBlank) m_text.Blank();
    m_bBlank = false;
    m_text.Add(p);
    return *this;
  }

  // The colours of a list with a base, joined by "-".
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
    return *this;
  }

  // A light's characteristic (LITCHR 2 to 20 and 25 to 29): whether one
  // was written.
  bool Characteristic(S32 hasCharacter, U8 character) {
    if (hasCharacter == 0) return false;
    Word(92, character, 2, 20);
    Word(88, character, 25, 29);
    return (character >= 2 && character <= 20) || (character >= 25 && character <= 29);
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

  // A noun and its qualifier in the grammar's order, a blank between them.
  template <typename QUALIFIER, typename NOUN>
  PHRASE &Qualified(const GRAMMAR &g, QUALIFIER qualifier, NOUN noun) {
    if (g.bNounFirst) {
      noun(*this);
      Blank();
      qualifier(*this);
    } else {
      qualifier(*this);
      Blank();
      noun(*this);
    }
    return *this;
  }

  void Out(char *pcText) const { xp::TEXT(pcText).Add(m_acWork); }

 private:
  char m_acWork[XP_TEXT_BYTES] = {0};
  xp::TEXT m_text;
  bool m_bBlank = false;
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

// A buoy or a beacon: its colours, class word, shape and name.
struct MARK {
  S32 colourBase, classBase, lowClass, highClass;
  U16 shapeAttribute;
  S32 shapeBase, shapes;
};

void vMark(const GRAMMAR &g, const MARK &m, XP_OBJ_DESCR *pObject, char *pcText) {
  const U8 k = ucClassOf(pObject);
  bool found = false;
  const S32 shape = sEnum(pObject, k, m.shapeAttribute, &found);
  PHRASE p;
  p.Qualified(
      g, [&](PHRASE &q) { q.Colours(pAttribute(pObject, k, xp::kCOLOUR), m.colourBase); },
      [&](PHRASE &q) {
        q.Word(m.classBase, k, m.lowClass, m.highClass);
        if (found) q.Blank().Word(m.shapeBase, shape, 1, m.shapes);
      });
  p.Name(pObject, k).Out(pcText);
}

// A cardinal mark: its quadrant, noun and name.
void vCardinal(const GRAMMAR &g, U8 objectClass, S32 noun, XP_OBJ_DESCR *pObject, char *pcText) {
  bool found = false;
  const S32 quadrant = sEnum(pObject, objectClass, xp::kCATCAM, &found);
  PHRASE p;
  p.Qualified(
      g,
      [&](PHRASE &q) {
        if (found) q.Word(138, quadrant, 1, 4);
      },
      [&](PHRASE &q) { q.Word(noun); });
  p.Name(pObject, objectClass).Out(pcText);
}

}  // namespace

std::atomic<U32> &xp::WordsAskedOutsideTable() {
  static std::atomic<U32> count{0};
  return count;
}

void xp::vClassDescription(XP_OBJ_DESCR *pObject, char *pcText) {
  xp::TEXT(pcText).Add(xp_ch2_GetS57CodeTextShortDescription(ucClassOf(pObject)));
}

void xp::vBuoy(const GRAMMAR &g, XP_OBJ_DESCR *pObject, char *pcText) {
  constexpr U16 kBOYSHP = 2;
  vMark(g, {kBuoyColours, 117, 11, 16, kBOYSHP, 149, 8}, pObject, pcText);
}

void xp::vBeacon(const GRAMMAR &g, XP_OBJ_DESCR *pObject, char *pcText) {
  constexpr U16 kBCNSHP = 1;
  vMark(g, {kBeaconColours, 129, 5, 9, kBCNSHP, 157, 7}, pObject, pcText);
}

// The light noun (or the fixed-light noun) with its article and
// characteristic and its colours in the grammar's order, then the period
// and the range with the grammar's joining words. Where a characteristic
// is itself the light's noun and none is written, the light noun stands.
void xp::vLight(const GRAMMAR &g, LIGHT_PHRASE what, XP_OBJ_DESCR *pObject, char *pcText) {
  const LIGHT l(pObject);
  PHRASE p;
  p.Qualified(
      g,
      [&](PHRASE &q) { q.Colours(what.bColours ? l.Colours() : nullptr, what.bFixed ? kFixedColours : kLightColours); },
      [&](PHRASE &q) {
        if (what.bFixed) {
          q.Optional(g.article).Blank().Word(kFixedLight);
        } else if (g.bNounFirst) {
          q.Optional(g.article).Blank().Word(kLight);
          if (what.bCharacteristic) q.Blank().Characteristic(l.hasCharacter, l.character);
        } else {
          const bool written = what.bCharacteristic && q.Characteristic(l.hasCharacter, l.character);
          if (g.bLightNoun || !written) q.Blank().Word(kLight);
        }
      });
  if (what.bPeriod || what.bRange) p.Blank().Optional(g.with);
  if (what.bPeriod) p.Blank().Word(kPeriodOf).Number(l.hasPeriod, l.period).Blank().Word(kSeconds);
  if (what.bPeriod && what.bRange) p.Blank().Optional(g.join);
  if (what.bRange) p.Blank().Word(kRangeOf).Number(l.hasRange, l.range).Blank().Word(kMiles);
  p.Out(pcText);
}

void xp::vFogSignal(const GRAMMAR &g, XP_OBJ_DESCR *pObject, char *pcText) {
  bool found = false;
  const S32 kind = sEnum(pObject, xp::kFOGSIG, xp::kCATFOG, &found);
  if (!found) return;
  PHRASE p;
  p.Qualified(
      g, [&](PHRASE &q) { q.Word(117, kind, 1, 10); }, [](PHRASE &q) { q.Word(kFogSignal); });
  p.Out(pcText);
}

// The topmark's shape word brings its own separator: no blank before it.
void xp::vTopmark(const GRAMMAR &g, XP_OBJ_DESCR *pObject, char *pcText) {
  PHRASE p;
  p.Qualified(
      g, [&](PHRASE &q) { q.Colours(pAttribute(pObject, xp::kTOPMAR, xp::kCOLOUR), kTopmarkColours); },
      [](PHRASE &q) { q.Word(kTopmark); });
  bool found = false;
  const S32 shape = sEnum(pObject, xp::kTOPMAR, xp::kTOPSHP, &found);
  p.NoBlank();
  if (found) p.Word(164, shape, 1, 33);  // 33, any other shape: "Other Info"
  p.NoBlank().Word(kFullStop).Out(pcText);
}

void xp::vDaymark(const GRAMMAR &g, XP_OBJ_DESCR *pObject, char *pcText) {
  PHRASE p;
  p.Qualified(
      g, [&](PHRASE &q) { q.Colours(pAttribute(pObject, xp::kDAYMAR, xp::kCOLOUR), kDaymarkColours); },
      [](PHRASE &q) { q.Word(kDaymark); });
  p.Name(pObject, xp::kDAYMAR).Out(pcText);
}

void xp::vCardinalBuoy(const GRAMMAR &g, XP_OBJ_DESCR *pObject, char *pcText) {
  vCardinal(g, xp::kBOYCAR, kCardinalBuoy, pObject, pcText);
}

void xp::vCardinalBeacon(const GRAMMAR &g, XP_OBJ_DESCR *pObject, char *pcText) {
  vCardinal(g, xp::kBCNCAR, kCardinalBeacon, pObject, pcText);
}

void xp::vWord(S32 word, char *pcText) {
  PHRASE p;
  p.Word(word).Out(pcText);
}
