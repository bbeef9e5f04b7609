// The object descriptions drawn in the unit's bitmap fonts: every letter
// above 0x7F in the word, attribute-name, system-text and unit-label tables of
// each language has a glyph in the standard fonts of the display language
// that chooses it (the information page writes in the larger one). A letter
// without one would show as a filled box; the test lists each such letter
// with the rows that hold it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CHARTLIB/xp_tables.h"
#include "CHARTLIB/xp_text.h"
#include "gfx_assets/g_fonts.h"
#include "util/u_unicode.h"

namespace {

struct LANGUAGE {
  const char *name;
  U32 display;  // the display language ('SLNG') that selects it
  const char *const *ppWords, *const *ppAttributeNames, *const *ppSystemTexts;
};

const LANGUAGE kLanguages[] = {
    {"English", 0, xp_EnglishTable, xp_EnglishAttributeTable, xp_EnglishSystemTextResourcesTable},
    {"French", 4, xp_FrenchTable, xp_FrenchAttributeTable, xp_FrenchSystemTextResourcesTable},
    {"Spanish", 12, xp_SpanishTable, xp_SpanishAttributeTable, xp_SpanishSystemTextResourcesTable},
    {"German", 5, xp_GermanTable, xp_GermanAttributeTable, xp_GermanSystemTextResourcesTable},
    {"Italian", 8, xp_ItalianTable, xp_ItalianAttributeTable, xp_ItalianSystemTextResourcesTable},
};

// Each text of a language's tables with the place it stands.
std::vector<std::pair<std::string, const char *>> Texts(const LANGUAGE &l) {
  std::vector<std::pair<std::string, const char *>> texts;
  for (S32 n = 1; n <= XP_WORDS; ++n) texts.emplace_back("word " + std::to_string(n), l.ppWords[n - 1]);
  for (S32 n = 1; n <= XP_ATTRIBUTE_NAMES; ++n)
    texts.emplace_back("attribute name " + std::to_string(n), l.ppAttributeNames[n - 1]);
  for (S32 n = 1; n <= XP_SYSTEM_TEXTS; ++n)
    texts.emplace_back("system text " + std::to_string(n), l.ppSystemTexts[n - 1]);
  for (S32 n = 0; n < XP_UNIT_LABELS; ++n) texts.emplace_back("unit label " + std::to_string(n), sPlUnitLabel[n]);
  return texts;
}

std::string Character(U8 byte) {
  char s[40];
  std::snprintf(s, sizeof s, "byte 0x%02X (U+%04X)", byte, byte);
  return s;
}

TEST(XpFonts, EveryLetterOfTheDescriptionsHasAGlyphInTheStandardFonts) {
  std::map<std::string, std::set<std::string>> missing;  // "language font character" -> rows
  // The letters whose byte in the unit's own coding is not their ISO 8859-1
  // byte: the page converts them before it draws them.
  std::set<std::string> converted;
  for (const LANGUAGE &l : kLanguages) {
    ASSERT_EQ(xp_TextLanguageOfDisplayLanguage(l.display), static_cast<U32>(&l - kLanguages));
    U_FONTS_vSelectFontSet(l.display);
    const FONT_SET set = g_eFontSet[l.display];
    const std::vector<std::pair<const char *, const FONT_DEF *>> fonts = {{"16x17", std_16x17_font_def_ptr},
                                                                          {"11x14", std_11x14_font_def_ptr}};
    for (const auto &[place, text] : Texts(l)) {
      for (const char *p = text; *p != 0; ++p) {
        const auto byte = static_cast<U8>(*p);
        if (byte < 0x80) continue;
        const U8 code = U_UNICODE_u8UnicodeToCode(byte, set);
        if (code != byte) converted.insert(Character(byte));
        for (const auto &[name, font] : fonts) {
          if (code == 0 || font->ppCharDesc[code] == nullptr)
            missing[std::string(l.name) + " " + name + " " + Character(byte)].insert(place);
        }
      }
    }
  }
  U_FONTS_vSelectFontSet(0);
  std::string listing;
  for (const auto &[what, places] : missing) {
    listing += what + ":";
    for (const std::string &place : places) listing += " " + place + ",";
    listing += "\n";
  }
  EXPECT_TRUE(missing.empty()) << "letters without a glyph:\n" << listing;
  // Only the degree sign of the unit labels: ISO 8859-1 0xB0, the unit's 0xBA.
  EXPECT_EQ(converted, std::set<std::string>{Character(0xB0)});
  EXPECT_EQ(U_UNICODE_u8UnicodeToCode(0xB0, FONT_SET_1), 0xBA);
}

}  // namespace
