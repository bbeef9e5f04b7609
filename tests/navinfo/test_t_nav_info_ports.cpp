// The information page's ports and stations over port tables of our writer
// on a card: two chart slots holding the same port give its lines once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "navinfo/t_nav_alarm.h"
#include "navinfo_test.h"
#include "port_tables.h"
#include "t_chart_private.h"
#include "t_nav_info_private.h"

namespace {

using chart::g_pBluePagesTable;
using chart::g_pBluePagesTable2;
using navinfotest::DialogTest;

// Each test loads generated guide files as port tables, puts them in the chart slots, has the page
// filled from a task and then reads its lines back. The slots hold raw pointers to tables the test
// body owns, so TearDown nulls both slot arrays before it resets the page.
class NavInfoPorts : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    T_NAV_INFO_vSetup(FALSE, TRUE);
    Drain();
  }
  void TearDown() override {
    for (S32 j = 0; j < 2; ++j) g_pBluePagesTable[j] = g_pBluePagesTable2[j] = nullptr;
    T_NAV_INFO_vReset(0);
    DialogTest::TearDown();
  }
  // The counter gives every call its own file name (ports1.psg, ports2.psg), so the same bytes
  // loaded twice make two separate tables. The caller owns the result.
  std::unique_ptr<BPTABLE> Table(const std::vector<uint8_t> &bytes) {
    const SINT id = files_.Open("ports" + std::to_string(++count_) + ".psg", bytes);
    auto t = port_tables::Load(id, port_tables::Format::kGuide);
    EXPECT_EQ(bp_SetLanguage(t.get(), 1), BP_OK);
    return t;
  }
  // A null line becomes an empty string, which keeps each index equal to the page's line number.
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (U32 i = 0; i < s_Info.nCount; ++i) out.emplace_back(s_Info.sLine[i] != nullptr ? s_Info.sLine[i] : "");
    return out;
  }
  ChartFiles files_;
  int count_ = 0;
};

}  // namespace

TEST_F(NavInfoPorts, APortInTwoChartSlotsIsListedOnce) {
  constexpr int32_t x = -7800000, y = 5300000;
  const std::vector<uint8_t> bytes = chartgen::BuildGuideFile(port_tables::SmallTable(
      {port_tables::Site("Carrow Harbour", x, y), port_tables::Site("Far Harbour", x + 500000, y)}));
  auto first = Table(bytes), second = Table(bytes);
  g_pBluePagesTable[0] = first.get();
  g_pBluePagesTable[1] = second.get();
  RunInTask([&] { T_NAV_INFO_vAddChartInfo(POINT{x, y}); });
  const std::vector<std::string> lines = Lines();
  // Fatal, because the checks below index the first three lines.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "PORT: Carrow Harbour");
  EXPECT_EQ(lines[1].rfind("Latitude: ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("Longitude: ", 0), 0u) << lines[2];
  int named = 0;
  for (const std::string &l : lines) named += l.find("Harbour") != std::string::npos ? 1 : 0;
  EXPECT_EQ(named, 1) << "the far port lies outside the radius, the near one is listed once";
}
