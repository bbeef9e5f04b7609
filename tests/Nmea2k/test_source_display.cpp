// What the data-source check lists show of a recorded source text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Nmea2k/gui.h"

namespace {

std::string Shown(const std::string &source, U32 bytes = 0) {
  char text[GUI_SOURCE_DISPLAY_BYTES + 8];
  std::memset(text, 'x', sizeof text);
  GUI_vSourceDisplayText(source.data(), bytes != 0 ? bytes : static_cast<U32>(source.size() + 1), text);
  EXPECT_EQ(text[GUI_SOURCE_DISPLAY_BYTES], 'x') << "written beyond the text";
  return text;
}

TEST(SourceDisplayText, ByTheLinesOfTheSourceText) {
  struct Case {
    const char *source, *shown;
  } cases[] = {
      {"Engine gw\nRXN,ENGX,Instance 2\n0000000042", "RXN,ENGX,Instance 2, SN0000000042"},
      {"Depth gw\nRXN,DST\n0000000042", "RXN,DST, SN0000000042"},
      {"None", "None"},
      {"Depth gw\nRXN,DST", "RXN,DST"},      // no serial number
      {"Depth gw", ""},                      // a name alone
      {"Depth gw\n\n7", ", SN7"},            // empty model line
      {"A\nB\nC\nD", "B, SN\x43\nD"},        // only the second line feed is marked
  };
  for (const Case &c : cases) EXPECT_EQ(Shown(c.source), c.shown) << c.source;
}

TEST(SourceDisplayText, IsCutTo63CharactersAndStopsAtTheSourcesEnd) {
  const std::string longModel = "Dev\n" + std::string(70, 'M') + "\n123";
  EXPECT_EQ(Shown(longModel), std::string(63, 'M'));
  // Without a NUL the text ends where its bytes do.
  const char unterminated[12] = {'D', '\n', 'R', 'X', 'N', '\n', '9', '9', '9', '9', '9', '9'};
  char text[GUI_SOURCE_DISPLAY_BYTES];
  GUI_vSourceDisplayText(unterminated, 8, text);
  EXPECT_STREQ(text, "RXN, SN99");
}

}  // namespace
