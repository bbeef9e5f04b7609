// Object descriptions for the object-text engine's tests: built entry by
// entry as the loader keeps them, and their sentences.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CHARTLIB/xp_text.h"
#include "chartgen.h"

namespace xp_objects {

inline U16 A(const char *acronym) { return chartgen::AttributeCode(acronym); }
inline U8 C(const char *acronym) { return chartgen::ClassCode(acronym); }

// An object description, entry by entry.
class OBJECT {
 public:
  OBJECT() { std::memset(&d, 0, sizeof d); }
  OBJECT &Class(const char *cls) { return Add(0, C(cls), 0, XP_ATTRIB_VALUE{}); }
  OBJECT &ClassCode(U8 code) { return Add(0, code, 0, XP_ATTRIB_VALUE{}); }
  OBJECT &Enum(const char *attribute, U8 value) {
    XP_ATTRIB_VALUE v{};
    v.ucEnum = value;
    return Add(1, A(attribute), CH2_ATTR_ENUM, v);
  }
  OBJECT &List(const char *attribute, std::vector<U8> values) {
    XP_ATTRIB_VALUE v{};
    v.sList.iNoInList = static_cast<SINT>(values.size());
    for (size_t i = 0; i < values.size() && i < XP_LIST_VALUES; ++i) v.sList.ucAttributeListValue[i] = values[i];
    return Add(1, A(attribute), CH2_ATTR_LIST, v);
  }
  OBJECT &Real(const char *attribute, DOUBLE value, U8 unit = 0) {
    XP_ATTRIB_VALUE v{};
    v.fFloat = value;
    return Add(static_cast<UCHAR>(1 + 16 * unit), A(attribute), CH2_ATTR_REAL, v);
  }
  OBJECT &Text(const char *attribute, U32 id) {
    XP_ATTRIB_VALUE v{};
    v.ulUnsignedInteger = id;
    return Add(1, A(attribute), CH2_ATTR_TEXT_ID, v);
  }
  OBJECT &String(const char *attribute, const std::string &s) {
    XP_ATTRIB_VALUE v{};
    v.sString.iNoOfCharsInString = static_cast<SINT>(s.size());
    std::memcpy(v.sString.cString, s.data(), std::min<size_t>(s.size(), XP_LIST_VALUES));
    return Add(1, A(attribute), CH2_ATTR_STRING, v);
  }
  // A master with its slaves' flags (light, fog signal, topmark).
  OBJECT &Master(U8 slaves, bool light, bool fog, bool topmark) {
    d.sMasterRelationInfo = {1, slaves, static_cast<UCHAR>(light), static_cast<UCHAR>(fog),
                             static_cast<UCHAR>(topmark)};
    return *this;
  }

  XP_OBJ_DESCR d;

 private:
  OBJECT &Add(UCHAR kind, U16 code, UCHAR type, XP_ATTRIB_VALUE value) {
    const SINT i = d.iMaxLines++;
    d.ucObjType[i] = kind;
    d.uiObjCode[i] = code;
    d.unObjValue[i].ucAttributeType = type;
    d.unObjValue[i].unAttributeValue = value;
    return *this;
  }
};

// The ISO 8859-1 bytes of a UTF-8 text of Latin-1 letters (the tests write
// their expected texts in UTF-8).
inline std::string Latin1(const std::string &utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    EXPECT_TRUE((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) << "not a Latin-1 letter in " << utf8;
    out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
  }
  return out;
}

// The object's sentence.
inline std::string Sentence(XP_OBJ_DESCR &object) {
  char text[XP_TEXT_BYTES];
  std::memset(text, 'x', sizeof text);
  BOOL abbreviated = TRUE;
  EXPECT_EQ(xp_GetNaturalLanguageString(&object, text, &abbreviated), CH2_OK);
  EXPECT_EQ(abbreviated, FALSE);
  EXPECT_LT(strnlen(text, sizeof text), sizeof text);
  return text;
}

// The phrase of a constructor slot of the current language.
inline std::string Slot(int slot, XP_OBJ_DESCR &object, const std::string &before = "") {
  char text[XP_TEXT_BYTES] = {0};
  std::strncpy(text, before.c_str(), sizeof text - 1);
  pfPhraseConstr[slot](&object, text);
  return text;
}

}  // namespace xp_objects
