// Languages and text resources: the language directory, choosing a
// language, the index of text records and the look-up with its fall-back,
// 8- and 16-bit texts, records that loop, and the port directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_walk.h"

namespace {

using chartgen::Chart;
using chartgen::Language;
using chartgen::Text16;
using chartgen::Text8;
using chartgen::TextRecord;

class Ch2Texts : public testing::Test {
 protected:
  ChartFiles files;
  chartgen::ChartLayout layout;

  SINT Open(const Chart &chart, std::vector<uint8_t> *pBytes = nullptr) {
    std::vector<uint8_t> bytes = chartgen::BuildChart(chart, &layout);
    if (pBytes != nullptr) *pBytes = bytes;
    return files.Open("texts" + std::to_string(++count_) + ".nv2", bytes);
  }

  SINT OpenBytes(const std::vector<uint8_t> &bytes) {
    return files.Open("texts" + std::to_string(++count_) + ".nv2", bytes);
  }

  // A resource context on the chart with the language selected and indexed.
  static RESOURCECONTEXT2 Resources(SINT id, const char *code, bool bIndex = true) {
    RESOURCECONTEXT2 r{};
    r.iChartDeviceId = id;
    SINT count = -1;
    EXPECT_EQ(ch2_LoadLanguageDirectory(id, &r, &count), CH2_OK);
    EXPECT_EQ(count, r.sLanguageDirectory.iNumOfLanguages);
    EXPECT_EQ(ch2_SetLanguage(code, &r), CH2_OK) << code;
    if (bIndex) {
      EXPECT_EQ(ch2_LoadTextResourceTable(&r), CH2_OK);
    }
    return r;
  }

  // The text of an id, or the status when there is none.
  static std::string Text(const RESOURCECONTEXT2 &r, ULONG id, USHORT size = 200, ERRORCODE *pStatus = nullptr) {
    char buffer[300];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    USHORT length = size;
    const ERRORCODE status = ch2_GetResourceText(id, &r, buffer, &length);
    if (pStatus != nullptr) *pStatus = status;
    if (status != CH2_OK) return "status " + std::to_string(status);
    return std::string(buffer, length) + (buffer[length] == '#' ? "" : "<overrun>");
  }

  static Chart TwoLanguages() {
    Chart chart;
    Language ll{"LL", false, {}};
    ll.records = {{9, 12, {{9, Text8("nove")}, {10, Text8("dieci")}, {12, Text8("dodici")}}},
                  {20, 30, {{20, Text8("venti")}, {30, Text8("trenta")}}}};
    Language en{"EN", false, {}};
    en.records = {{9, 11, {{9, Text8("nine")}, {11, Text8("eleven")}}}, {13, 13, {{13, Text8("thirteen")}}}};
    chart.languages = {ll, en};
    return chart;
  }

 private:
  int count_ = 0;
};

TEST_F(Ch2Texts, LanguagesAreChosenByTheirTwoLetters) {
  const SINT id = Open(TwoLanguages());
  RESOURCECONTEXT2 r = Resources(id, "LL");
  EXPECT_EQ(r.sLanguageDirectory.iNumOfLanguages, 2);
  EXPECT_EQ(r.usCurrentlySelectedLanguage, 0);
  EXPECT_EQ(ch2_SetLanguage("EN", &r), CH2_OK);
  EXPECT_EQ(r.usCurrentlySelectedLanguage, 1);
  EXPECT_EQ(ch2_SetLanguage("DE", &r), CH2_REM_NO_LANGUAGE);
  EXPECT_EQ(ch2_SetLanguage("EL", &r), CH2_REM_NO_LANGUAGE);  // both letters count
  EXPECT_EQ(r.usCurrentlySelectedLanguage, 1);
  char code[2] = {0, 0};
  EXPECT_EQ(ch2_GetLanguage(code, &r), CH2_OK);
  EXPECT_EQ(std::string(code, 2), "EN");
  r.usCurrentlySelectedLanguage = 7;
  EXPECT_EQ(ch2_GetLanguage(code, &r), CH2_ERR_LANGUAGE_INDEX);
  EXPECT_EQ(ch2_LoadTextResourceTable(&r), CH2_ERR_LANGUAGE_INDEX);

  // A chart without a language directory leaves the context as it was.
  Chart none;
  none.maps.push_back({chartgen::FixtureMap(), {}});
  const SINT bare = Open(none);
  SINT count = 5;
  EXPECT_EQ(ch2_LoadLanguageDirectory(bare, &r, &count), CH2_ERR_NO_LANGUAGE_DIRECTORY);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(r.sLanguageDirectory.iNumOfLanguages, 2);
  // A file that is no chart.
  const SINT junk = OpenBytes(std::vector<uint8_t>(64, 0x11));
  EXPECT_EQ(ch2_LoadLanguageDirectory(junk, &r, &count), CH2_REM_NO_CHART);
}

TEST_F(Ch2Texts, ADirectoryOfMoreThanTenLanguagesKeepsTen) {
  Chart chart;
  for (int i = 0; i < 12; ++i) {
    Language l{std::string(1, static_cast<char>('A' + i)) + "X", false, {}};
    l.records = {{9, 9, {{9, Text8(std::string("language ") + static_cast<char>('A' + i))}}}};
    chart.languages.push_back(l);
  }
  const SINT id = Open(chart);
  RESOURCECONTEXT2 r{};
  r.iChartDeviceId = id;
  SINT count = 0;
  EXPECT_EQ(ch2_LoadLanguageDirectory(id, &r, &count), CH2_OK);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(r.sLanguageDirectory.iNumOfLanguages, 10);
  EXPECT_EQ(ch2_SetLanguage("JX", &r), CH2_OK);
  EXPECT_EQ(ch2_SetLanguage("KX", &r), CH2_REM_NO_LANGUAGE);
  ASSERT_EQ(ch2_SetLanguage("JX", &r), CH2_OK);
  ASSERT_EQ(ch2_LoadTextResourceTable(&r), CH2_OK);
  EXPECT_EQ(Text(r, 9), "language J");
}

TEST_F(Ch2Texts, TextsAreFoundThroughTheIndexOrInTheFirstLanguage) {
  const SINT id = Open(TwoLanguages());
  const RESOURCECONTEXT2 ll = Resources(id, "LL");
  EXPECT_EQ(ll.sTextResourceTable.iNumOfEntries, 2);
  EXPECT_EQ(ll.sTextResourceTable.usMinId[1], 20);
  EXPECT_EQ(ll.sTextResourceTable.usMaxId[1], 30);
  EXPECT_EQ(Text(ll, 9), "nove");
  EXPECT_EQ(Text(ll, 12), "dodici");
  EXPECT_EQ(Text(ll, 30), "trenta");
  ERRORCODE status = 0;
  EXPECT_EQ(Text(ll, 11, 200, &status), "status " + std::to_string(CH2_REM_NO_TEXT));  // a gap in a record
  EXPECT_EQ(Text(ll, 15, 200, &status), "status " + std::to_string(CH2_REM_NO_TEXT));  // between records
  EXPECT_EQ(Text(ll, 31, 200, &status), "status " + std::to_string(CH2_REM_NO_TEXT));  // above the index
  // The first language is the fall-back of the others, not the reverse.
  const RESOURCECONTEXT2 en = Resources(id, "EN");
  EXPECT_EQ(Text(en, 9), "nine");
  EXPECT_EQ(Text(en, 10), "dieci");
  EXPECT_EQ(Text(en, 13), "thirteen");
  EXPECT_EQ(Text(en, 20), "venti");  // above the index: walked, then the first language
  EXPECT_EQ(Text(ll, 13, 200, &status), "status " + std::to_string(CH2_REM_NO_TEXT));
  // Without an index the records are walked.
  const RESOURCECONTEXT2 walked = Resources(id, "EN", false);
  EXPECT_EQ(Text(walked, 11), "eleven");
  EXPECT_EQ(Text(walked, 12), "dodici");
  // Ids 0 to 8 are never looked up.
  char buffer[4] = {'x', 'x', 'x', 'x'};
  USHORT length = 4;
  EXPECT_EQ(ch2_GetResourceText(8, &en, buffer, &length), CH2_REM_TEXT_ID_LOW);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(length, 0);
}

TEST_F(Ch2Texts, TheCallersBufferBoundsTheCopyIn8And16BitLanguages) {
  Chart chart;
  Language en{"EN", false, {}};
  en.records = {{9, 10, {{9, Text8("0123456789")}, {10, Text8("")}}}};
  Language de{"DE", true, {}};
  de.records = {{9, 9, {{9, Text16(u"\u00C4bc")}}}};  // 6 bytes
  chart.languages = {en, de};
  const SINT id = Open(chart);
  const RESOURCECONTEXT2 r8 = Resources(id, "EN");
  EXPECT_EQ(Text(r8, 9, 4), "0123");
  EXPECT_EQ(Text(r8, 9, 10), "0123456789");
  EXPECT_EQ(Text(r8, 9, 0), "");
  EXPECT_EQ(Text(r8, 10), "");
  const RESOURCECONTEXT2 r16 = Resources(id, "DE");
  EXPECT_EQ(Text(r16, 9, 4), std::string("\xC4\0b\0", 4));
  EXPECT_EQ(Text(r16, 9, 200), std::string("\xC4\0b\0c\0", 6));
  // An odd buffer: whole units only, and the length says what was stored.
  EXPECT_EQ(Text(r16, 9, 5), std::string("\xC4\0b\0", 4));
  EXPECT_EQ(Text(r16, 9, 1), "");
}

TEST_F(Ch2Texts, FiveThousandRecordsAreIndexedAndTheNextOneIsStillFound) {
  for (int records : {5000, 5001}) {
    Chart chart;
    Language en{"EN", false, {}};
    for (int i = 0; i < records; ++i) {
      const uint16_t text = static_cast<uint16_t>(9 + 2 * i);
      en.records.push_back({text, text, {{text, Text8("t" + std::to_string(text))}}});
    }
    chart.languages = {en};
    const SINT id = Open(chart);
    RESOURCECONTEXT2 r{};
    r.iChartDeviceId = id;
    ASSERT_EQ(ch2_LoadLanguageDirectory(id, &r, nullptr), CH2_OK);
    ASSERT_EQ(ch2_SetLanguage("EN", &r), CH2_OK);
    EXPECT_EQ(ch2_LoadTextResourceTable(&r), records == 5000 ? CH2_OK : CH2_REM_TEXT_INDEX_FULL);
    EXPECT_EQ(r.sTextResourceTable.iNumOfEntries, 5000);
    EXPECT_EQ(Text(r, 9), "t9");
    EXPECT_EQ(Text(r, 9 + 2 * 4999), "t" + std::to_string(9 + 2 * 4999));
    EXPECT_EQ(Text(r, 10).substr(0, 6), "status");
    if (records == 5001) {
      EXPECT_EQ(Text(r, 9 + 2 * 5000), "t" + std::to_string(9 + 2 * 5000));
    }
  }
}

TEST_F(Ch2Texts, TextsBeyondALanguagesRecordsAreNotTakenFromTheNext) {
  // Two languages, the first's records end before the second's begin: an id
  // above the first's index must not be found among the second's records.
  Chart chart;
  Language en{"EN", false, {{9, 9, {{9, Text8("nine")}}}}};
  Language fr{"FR", false, {{9, 9, {{9, Text8("neuf")}}}, {50, 50, {{50, Text8("cinquante")}}}}};
  chart.languages = {en, fr};
  const SINT id = Open(chart);
  const RESOURCECONTEXT2 r = Resources(id, "EN");
  EXPECT_EQ(Text(r, 50).substr(0, 6), "status");
  EXPECT_EQ(Text(Resources(id, "FR"), 50), "cinquante");
}

TEST_F(Ch2Texts, TextRecordsThatLoopOrRunOnAreBounded) {
  std::vector<uint8_t> bytes;
  Chart chart;
  chart.languages = {{"EN", false, {{9, 200, {{9, Text8("nine")}, {10, Text8("ten")}}}}}};
  Open(chart, &bytes);
  // The index's record promises ids up to 200 but ends at 10: a scan for 50
  // reads on and stops at the first larger id or the end of the file.
  const SINT id = OpenBytes(bytes);
  const RESOURCECONTEXT2 r = Resources(id, "EN");
  EXPECT_EQ(Text(r, 10), "ten");
  EXPECT_EQ(Text(r, 50).substr(0, 6), "status");
  EXPECT_EQ(Text(r, 199).substr(0, 6), "status");
  // A text record whose length wraps the address space round to itself.
  std::vector<uint8_t> looping = bytes;
  const uint32_t record = static_cast<uint32_t>(looping.size());
  const std::vector<uint8_t> raw = {0xB0, 0x80, 0xFA, 0xFF, 0xFF, 0xFF, 100, 0, 101, 0};
  looping.insert(looping.end(), raw.begin(), raw.end());
  const uint32_t entry = chartgen::BodyAddress(looping, layout.languageDirectory.at(0)) + 3;
  for (int i = 0; i < 4; ++i) looping[entry + i] = static_cast<uint8_t>(record >> (8 * i));
  const SINT loop = OpenBytes(looping);
  RESOURCECONTEXT2 lr{};
  lr.iChartDeviceId = loop;
  ASSERT_EQ(ch2_LoadLanguageDirectory(loop, &lr, nullptr), CH2_OK);
  ASSERT_EQ(ch2_SetLanguage("EN", &lr), CH2_OK);
  EXPECT_EQ(Text(lr, 50).substr(0, 6), "status");  // walked without an index
  EXPECT_EQ(ch2_LoadTextResourceTable(&lr), CH2_OK);
  EXPECT_GE(lr.sTextResourceTable.iNumOfEntries, 1);
  EXPECT_LT(lr.sTextResourceTable.iNumOfEntries, 10);
  EXPECT_EQ(Text(lr, 102).substr(0, 6), "status");
}

TEST_F(Ch2Texts, ThePortDirectoryGivesItsAddressesInTurn) {
  Chart chart;
  chart.maps.push_back({chartgen::FixtureMap(), {}});
  chart.portDirectory = std::vector<uint32_t>{0x1234, 0xABCDEF};
  const SINT id = Open(chart);
  BLUEPAGESCONTEXT2 ports{};
  ASSERT_EQ(ch2_LoadBluePagesDirectory(id, &ports), CH2_OK);
  EXPECT_EQ(ports.iChartId, id);
  EXPECT_EQ(ports.ulEndAddress - ports.ulBeginAddress, 8u);
  EXPECT_EQ(ports.ulNextAddress, 0xFFFFFFFFu);
  ULONG address = 0;
  EXPECT_EQ(ch2_GetBluePagesAddress(&ports, &address, TRUE), CH2_OK);
  EXPECT_EQ(address, 0x1234u);
  EXPECT_EQ(ch2_GetBluePagesAddress(&ports, &address, FALSE), CH2_OK);
  EXPECT_EQ(address, 0xABCDEFu);
  EXPECT_EQ(ch2_GetBluePagesAddress(&ports, &address, FALSE), CH2_REM_NO_MORE_PORT_TABLES);
  EXPECT_EQ(address, 0xFFFFFFFFu);
  EXPECT_EQ(ch2_GetBluePagesAddress(&ports, &address, TRUE), CH2_OK);  // again from the first
  EXPECT_EQ(address, 0x1234u);
  // Not restarted after loading: nothing is read from before the directory.
  ASSERT_EQ(ch2_LoadBluePagesDirectory(id, &ports), CH2_OK);
  EXPECT_EQ(ch2_GetBluePagesAddress(&ports, &address, FALSE), CH2_REM_NO_MORE_PORT_TABLES);

  // No port directory: the context is marked empty.
  chart.portDirectory.reset();
  const SINT bare = Open(chart);
  EXPECT_EQ(ch2_LoadBluePagesDirectory(bare, &ports), CH2_REM_NO_PORT_DIRECTORY);
  EXPECT_EQ(ports.iChartId, -1);
  EXPECT_EQ(ports.ulBeginAddress, 0xFFFFFFFFu);
  EXPECT_EQ(ch2_GetBluePagesAddress(&ports, &address, TRUE), CH2_REM_NO_PORT_DIRECTORY);
  // An empty directory.
  chart.portDirectory = std::vector<uint32_t>{};
  const SINT empty = Open(chart);
  ASSERT_EQ(ch2_LoadBluePagesDirectory(empty, &ports), CH2_OK);
  EXPECT_EQ(ch2_GetBluePagesAddress(&ports, &address, TRUE), CH2_REM_NO_MORE_PORT_TABLES);
}

}  // namespace
