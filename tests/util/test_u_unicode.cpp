// The internal text coding and its UTF-16 conversions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util/u_unicode.h"
#include "util/u_utils.h"

// The program allocator belongs to the runtime; the string copy only needs a block.
void *H_MEMORY_pvMalloc(U32 u32Size) { return std::malloc(u32Size); }
void H_MEMORY_vFree(void *pvPointer) { std::free(pvPointer); }

namespace {

constexpr U32 ENGLISH = 0;
constexpr U32 GERMAN = 5;
constexpr U32 GREEK = 6;
constexpr U32 CROATIAN = 15;
constexpr U32 RUSSIAN = 16;
constexpr U32 TURKISH = 21;

std::vector<UCHAR16> FromVC(const char *text, int nMaxLen, U32 lang) {
  std::vector<UCHAR16> out(static_cast<size_t>(nMaxLen) + 4, 0xEEEE);
  U_UNICODE_vFromVC(out.data(), text, nMaxLen, lang);
  return out;
}

std::string ToVC(std::vector<UCHAR16> units, int nMaxLen, U32 lang) {
  std::vector<char> out(static_cast<size_t>(nMaxLen) + 8, '#');
  U_UNICODE_vToVC(out.data(), units.data(), nMaxLen, lang);
  for (size_t i = static_cast<size_t>(nMaxLen > 0 ? nMaxLen : 0); i < out.size(); i++) {
    EXPECT_EQ(out[i], '#') << "wrote past nMaxLen at " << i;
  }
  return std::string(out.data(), std::strlen(out.data()) < out.size() ? std::strlen(out.data()) : 0);
}

TEST(FontSets, LanguagesAndTheirSets) {
  for (U32 lang = 0; lang < U_UNICODE_NUM_LANGUAGES; lang++) {
    const bool set2 = lang == 15 || lang == 16 || lang == 17;
    EXPECT_EQ(g_eFontSet[lang], set2 ? FONT_SET_2 : FONT_SET_1) << lang;
  }
}

// What the fonts and the text tables rely on.
TEST(FontSets, CodingKeepsItsFixedPoints) {
  for (FONT_SET set : {FONT_SET_1, FONT_SET_2}) {
    for (U32 c = 0x20; c < 0x7F; c++) {
      EXPECT_EQ(U_UNICODE_u16CodeToUnicode(static_cast<U8>(c), set), c);
      EXPECT_EQ(U_UNICODE_u8UnicodeToCode(c, set), c);
    }
    EXPECT_EQ(U_UNICODE_u16CodeToUnicode(0xBA, set), 0x00B0);  // the degree mark
    EXPECT_EQ(U_UNICODE_u8UnicodeToCode(0x00B0, set), 0xBA);
    EXPECT_EQ(U_UNICODE_u16CodeToUnicode(0, set), 0);
    EXPECT_EQ(U_UNICODE_u16CodeToUnicode('\n', set), 0);
    EXPECT_EQ(U_UNICODE_u16CodeToUnicode(0x7F, set), 0);
  }
  // Every code of set 1 above ASCII has a character; each character of the
  // table converts back to the code that shows it.
  for (U32 c = 0x80; c < 0x100; c++) {
    const UCHAR16 u = U_UNICODE_u16CodeToUnicode(static_cast<U8>(c), FONT_SET_1);
    EXPECT_NE(u, 0) << c;
    EXPECT_EQ(U_UNICODE_u8UnicodeToCode(u, FONT_SET_1), c);
  }
  EXPECT_EQ(U_UNICODE_u8UnicodeToCode(0x00DF, FONT_SET_1), 0xDF);  // ß as in ISO 8859-1
  EXPECT_EQ(U_UNICODE_u8UnicodeToCode(0x0416, FONT_SET_2), 0xC6);  // Ж as in Windows-1251
  EXPECT_EQ(U_UNICODE_u8UnicodeToCode(0x0416, FONT_SET_1), 0);
  EXPECT_EQ(U_UNICODE_u8UnicodeToCode(0x0391, FONT_SET_1), 'A');   // Greek capital alpha
  EXPECT_EQ(U_UNICODE_u8UnicodeToCode(0x0110, FONT_SET_2), 0x8F);  // Croatian Đ
  EXPECT_EQ(U_UNICODE_u8UnicodeToCode(0x1F600, FONT_SET_1), 0);
  EXPECT_EQ(U_UNICODE_u8UnicodeToCode('A', FONT_SET_3), 0);
  EXPECT_EQ(U_UNICODE_u16CodeToUnicode('A', FONT_SET_4), 0);
}

// Each language of set 1 gets every letter of a sample of its own alphabet.
TEST(FontSets, EveryLanguageFindsItsLetters) {
  const std::pair<U32, const char *> samples[] = {
      {1, "ÆØÅæøå"},
      {2, "éëï"},
      {3, "ÄÖäö"},
      {4, "ÀÂÇÉÈÊÔàâçéèêëîïôùûü"},
      {5, "ÄÖÜäöüß"},
      {6, "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"},
      {7, "ÁÉÍÓÖŐÚÜŰáéíóöőúüű"},
      {8, "ÀÈÉàèéìòù"},
      {10, "ĄĆĘŁŃÓŚŹŻąćęłńóśźż"},
      {11, "ÁÂÃÀÇÉÊÍÓÔÕÚáâãàçéêíóôõú"},
      {12, "ÁÉÍÑÓÚÜáéíñóúü¿"},
      {13, "ÅÄÖåäö"},
      {14, "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽáčďéěíňóřšťúůýž"},
      {15, "ČĆĐŠŽčćđšž"},
      {16, "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
      {17, "ЩЪЮЯщъюя"},
      {18, "ÄÕÖÜŠŽäõöüšž"},
      {19, "ĀČĒĢĪĶĻŅŠŪŽāčēģīķļņšūž"},
      {20, "ĄČĘĖĮŠŲŪŽąčęėįšųūž"},
      {21, "ÇĞİÖŞÜçğıöşü"},
  };
  for (const auto &[lang, text] : samples) {
    char out[200];
    EXPECT_GT(U_UNICODE_nFromUtf8(out, sizeof out, text, g_eFontSet[lang]), 0) << "language " << lang << ": " << text;
  }
}

TEST(UnicodeFromVC, ConvertsAndMarksBytesWithoutCharacter) {
  // "°C" in both sets; 0x8F is Đ in set 2 and a Latin letter in set 1.
  std::vector<UCHAR16> u = FromVC(
      "\xBA"
      "C",
      10, RUSSIAN);
  EXPECT_EQ(u[0], 0x00B0);
  EXPECT_EQ(u[1], 'C');
  EXPECT_EQ(u[2], 0);
  EXPECT_EQ(FromVC("\x8F", 4, CROATIAN)[0], 0x0110);
  EXPECT_NE(FromVC("\x8F", 4, ENGLISH)[0], 0x0110);

  // A byte no row of set 2 holds (0x80) becomes ".".
  u = FromVC("a\x80z", 10, RUSSIAN);
  EXPECT_EQ(u[1], 0x002E);
  EXPECT_EQ(u[2], 'z');
  // Language 0: a control byte has no row.
  EXPECT_EQ(FromVC("\x01", 4, ENGLISH)[0], 0x002E);
}

TEST(UnicodeFromVC, StaysWithinNMaxLenAndUnterminatedInput) {
  // A 12-byte name without terminator, converted with room for 12 units.
  const char name[12] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'};
  std::vector<UCHAR16> u = FromVC(name, 13, GERMAN);
  EXPECT_EQ(u[11], 'L');
  EXPECT_EQ(u[12], 0);
  EXPECT_EQ(u[13], 0xEEEE);

  u = FromVC("abcdef", 3, GERMAN);
  EXPECT_EQ(u[0], 'a');
  EXPECT_EQ(u[1], 'b');
  EXPECT_EQ(u[2], 0);
  EXPECT_EQ(u[3], 0xEEEE);

  u = FromVC("abc", 0, GERMAN);
  EXPECT_EQ(u[0], 0xEEEE);  // no room, nothing written
}

TEST(UnicodeFromVC, LanguageWithoutColumnGivesEmptyText) {
  EXPECT_EQ(FromVC("abc", 10, 22)[0], 0);
  EXPECT_EQ(FromVC("abc", 10, 1000)[0], 0);
}

TEST(UnicodeToVC, ConvertsDropsAndTerminates) {
  EXPECT_EQ(ToVC({0x00DF, 'a', 0x0131, 0}, 10, TURKISH),
            "\xDF"
            "a"
            "\x9B");  // ß a ı
  EXPECT_EQ(ToVC({0x0416, 0x00B0, 0}, 10, RUSSIAN), "\xC6\xBA");
  // Greek capitals: alpha drawn as A, gamma has a code of its own.
  EXPECT_EQ(ToVC({0x0391, 0x0393, 0}, 10, GREEK), "A\xD0");
  // A snowman has no glyph: dropped.
  EXPECT_EQ(ToVC({'a', 0x2603, 'b', 0}, 10, ENGLISH), "ab");
  // nMaxLen 5: four bytes and the terminator.
  EXPECT_EQ(ToVC({'a', 'b', 'c', 'd', 'e', 'f', 0}, 5, ENGLISH), "abcd");
}

TEST(UnicodeToVC, NothingConvertibleGivesUErrCutToTheBuffer) {
  struct Case {
    std::vector<UCHAR16> units;
    int nMaxLen;
    U32 lang;
    const char *expected;
  };
  const Case cases[] = {
      {{0x2603, 0x0416, 0}, 10, ENGLISH, "U-ERR"},  // no glyph in set 1
      {{0}, 10, ENGLISH, "U-ERR"},                  // empty input
      {{'a', 0}, 10, 22, "U-ERR"},                  // no such language
      {{'a', 0}, 1, ENGLISH, ""},                   // below 2: cut to the one byte
      {{'a', 0}, 3, 99, "U-"},                      // cut, never 6 bytes into 3
      {{'a', 0}, 6, 99, "U-ERR"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ToVC(c.units, c.nMaxLen, c.lang), c.expected) << c.nMaxLen;
  }
  char untouched = '#';
  const UCHAR16 a[] = {'a', 0};
  U_UNICODE_vToVC(&untouched, a, 0, ENGLISH);
  EXPECT_EQ(untouched, '#');
}

TEST(UnicodeToVC, ReadsNoMoreUnitsThanItMayWrite) {
  // 12 units straight from a message, not terminated, each in its own heap block
  // so that AddressSanitizer sees any read beyond them.
  UCHAR16 *units = static_cast<UCHAR16 *>(std::malloc(12 * sizeof(UCHAR16)));
  for (int i = 0; i < 12; i++) {
    units[i] = (i % 2) ? static_cast<UCHAR16>(0x2603) : static_cast<UCHAR16>('a' + i);
  }
  char out[13];
  U_UNICODE_vToVC(out, units, 13, ENGLISH);
  EXPECT_STREQ(out, "acegik");
  std::free(units);
}

// The set-3 and set-4 paths, which no language uses today.
TEST(UnicodeSets, SetsWithoutColumnConvertNothing) {
  char out[8];
  EXPECT_EQ(U_UNICODE_nFromUtf8(out, sizeof out, "abc", FONT_SET_3), -1);
  EXPECT_EQ(U_UNICODE_u8UnicodeToCode('a', FONT_SET_4), 0);
}

TEST(Utf8, ConvertsValidTextAndRefusesTheRest) {
  char out[16];
  EXPECT_EQ(U_UNICODE_nFromUtf8(out, sizeof out, "Fuß 5°", FONT_SET_1), 6);
  EXPECT_STREQ(out, "Fu\xDF 5\xBA");
  EXPECT_EQ(U_UNICODE_nFromUtf8(out, sizeof out, "Глубина", FONT_SET_2), 7);
  EXPECT_EQ(static_cast<U8>(out[0]), 0xC3);

  const char *bad[] = {
      "\xC3",              // cut sequence
      "\xC3(",             // no continuation byte
      "\xC0\xAF",          // overlong "/"
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xFF",              // no lead byte
      "Глубина",           // no Cyrillic in set 1
  };
  for (const char *text : bad) {
    EXPECT_EQ(U_UNICODE_nFromUtf8(out, sizeof out, text, FONT_SET_1), -1) << text;
    EXPECT_STREQ(out, "");
  }
  // Too long for the buffer: refused rather than cut.
  EXPECT_EQ(U_UNICODE_nFromUtf8(out, 4, "abcd", FONT_SET_1), -1);
  EXPECT_EQ(U_UNICODE_nFromUtf8(out, 5, "abcd", FONT_SET_1), 4);
}

TEST(UtilsStrdup, CopiesIntoAnAllocatorBlock) {
  char *copy = U_UTILS_strdup("marker");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "marker");
  H_MEMORY_vFree(copy);
  copy = U_UTILS_strdup("");
  EXPECT_STREQ(copy, "");
  H_MEMORY_vFree(copy);
  EXPECT_EQ(U_UTILS_strdup(nullptr), nullptr);
}

}  // namespace
