// The text-table pipeline: 22 languages per table, English where a language has
// no text of its own, each text in its language's font set, one object per table.
#include <gtest/gtest.h>

#include <cstring>

#include "test_texts.h"
#include "util/u_unicode.h"

namespace {

TEST(TextTables, LanguagesFallBackToEnglishAndUseTheirFontSet) {
  EXPECT_STREQ(Txt_Hello[0], "Hello");
  EXPECT_STREQ(Txt_Hello[5], "Hallo");  // German
  EXPECT_STREQ(Txt_Hello[1], "Hello");  // Danish has none of its own
  char expected[32];
  ASSERT_GT(U_UNICODE_nFromUtf8(expected, sizeof expected, "Привет", FONT_SET_2), 0);
  EXPECT_STREQ(Txt_Hello[16], expected);  // Russian, in the Cyrillic set's coding
  ASSERT_GT(U_UNICODE_nFromUtf8(expected, sizeof expected, "Čačak", FONT_SET_2), 0);
  EXPECT_STREQ(Txt_Hello[15], expected);  // Croatian
  EXPECT_STREQ(Txt_Hello[17], "Hello");   // Bulgarian falls back to the English text
}

TEST(TextTables, EscapesAndTheDegreeSign) {
  EXPECT_STREQ(Txt_Degrees[0],
               "25\xBA"
               "C | \nnext");
}

TEST(TextTables, EqualTextsAreDistinctTables) {
  EXPECT_NE(static_cast<const void *>(&Txt_Same_A), static_cast<const void *>(&Txt_Same_B));
  EXPECT_STREQ(Txt_Same_A[3], Txt_Same_B[3]);
  const char *(*title)[22] = &Txt_Same_A;
  EXPECT_EQ(title, &Txt_Same_A);
}

}  // namespace
