// The host tool velmar-chartinfo on a card of the writer's sample chart: the
// objects near a position with their sentences, and its answers to a wrong
// command line or a card without charts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "chartgen.h"
#include "build_paths.h"

namespace {

// Runs the built tool as a child process and judges it by its exit status and printed text. Before
// each test the fixture makes a new temporary card directory with one generated chart, and removes
// it afterwards. A test puts the card path, a position, a radius and perhaps a language number on
// a shell command line, then searches the captured output for the pieces it expects. Positions are
// worked out from the generated chart's own map corner, so they move with that map.
struct RUN {
  int status = -1;
  std::string out;
};

// Standard error is folded into the captured text, so error messages can be searched like normal
// output. The status stays -1 when the pipe cannot be opened or the tool ends by a signal, which
// no expected exit status equals.
RUN RunTool(const std::string &arguments) {
  RUN r;
  const std::string command = std::string(build_paths::ChartInfoExe()) + " " + arguments + " 2>&1";
  FILE *p = popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  // Closing waits for the tool to end, so it comes after the output has been read to its end. The
  // result is a wait status, from which the exit code still has to be extracted.
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class XpChartInfo : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X letters, so this must be a writable array and not
    // a pointer to a literal.
    char dir[] = "/tmp/velmar-chartinfo-test-XXXXXX";
    card_ = mkdtemp(dir);
    std::filesystem::create_directories(card_ + "/RODUVIDI/CHARTS");
    ASSERT_TRUE(
        chartgen::WriteFile(card_ + "/RODUVIDI/CHARTS/SAMPLE.NV2", chartgen::BuildChart(chartgen::SampleChart())));
  }
  void TearDown() override { std::filesystem::remove_all(card_); }

  // The degrees of a place in the sample's map (Mercator metres from its
  // lower left corner).
  static std::string Position(int dx, int dy) {
    const chartgen::MapHeader m = chartgen::FixtureMap();
    const POINT metres{m.left + dx, m.bottom + dy};
    POSITION p{};
    EXPECT_EQ(nv_MeterToDegr(&metres, &p), NV_OK);
    char text[64];
    // Latitude goes first, as the tool's command line takes it. Six decimals keep the place to
    // about 0.1 m of latitude, fine enough for the radius of 0.1 used below.
    std::snprintf(text, sizeof text, "%.6f %.6f", p.lat, p.lon);
    return text;
  }

  std::string card_;
};

TEST_F(XpChartInfo, ListsTheObjectsNearAPositionWithTheirSentences) {
  const RUN r = RunTool(card_ + " " + Position(25000, 25000) + " 3");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("SAMPLE.NV2 map 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("point BOYLAT (Lateral buoy)"), std::string::npos) << r.out;
  // The leading blanks and the closing line feed are part of the search, so the sentence must fill
  // its output line with nothing added after the full stop.
  EXPECT_NE(r.out.find("    Red lateral buoy (can, i.e. cylindrical shape) \"Red One\" having red flashing light with "
                       "a period of 4 seconds and a range of 3 miles.\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("area LNDARE"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("point MORFAC"), std::string::npos) << r.out;
  // A small radius keeps the buoy at the position and leaves the mooring out.
  const RUN near = RunTool(card_ + " " + Position(25000, 25000) + " 0.1");
  EXPECT_NE(near.out.find("point BOYLAT"), std::string::npos) << near.out;
  EXPECT_EQ(near.out.find("MORFAC"), std::string::npos) << near.out;
}

// The tool prints the sentences as UTF-8.
TEST_F(XpChartInfo, TheSentencesInTheLanguageAsked) {
  struct Case {
    const char *language;
    const char *utf8;
  };
  for (const Case &c : std::vector<Case>{
           {"1",
            "Bouée latérale (forme: cylindrique) rouge \"Red One\" ayant un feu à éclats rouge avec une période de "
            "4 secondes et une portée de 3 milles."},
           {"2",
            "Boya lateral (forma: cilíndrica) roja \"Red One\" habiente una luz de destellos roja con periodo de 4 "
            "segundos y alcance de 3 millas."},
           {"3",
            "Rote Lateralboje (Form: zylindrisch) \"Red One\" mit rotem Blitzfeuer alle 4 Sekunden sichtbar auf 3 "
            "Meilen."},
           {"4",
            "Boa laterale (forma cilindrica) rossa \"Red One\" con luce lampeggiante rossa di periodo 4 secondi e "
            "portata 3 miglia."},
       }) {
    const RUN r = RunTool(card_ + " " + Position(25000, 25000) + " 3 " + c.language);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("    " + std::string(c.utf8) + "\n"), std::string::npos) << c.language << r.out;
  }
}

TEST_F(XpChartInfo, AWrongCommandLineOrACardWithoutCharts) {
  // Status 2 stands for a command line that cannot be used: here the longitude and radius are
  // absent, then the latitude is not a number, then the radius is negative.
  EXPECT_EQ(RunTool(card_ + " 50.6").status, 2);
  EXPECT_EQ(RunTool(card_ + " north 1 2").status, 2);
  EXPECT_EQ(RunTool(card_ + " 50 1 -2").status, 2);
  const RUN none = RunTool("/tmp " + Position(25000, 25000) + " 1");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("has no RODUVIDI/CHARTS"), std::string::npos) << none.out;
  // A position off every map is a valid question with an empty answer, so the status is 0 and only
  // the text tells it apart.
  const RUN outside = RunTool(card_ + " 10 10 1");
  EXPECT_EQ(outside.status, 0);
  EXPECT_NE(outside.out.find("no map of the card holds the position"), std::string::npos) << outside.out;
}

}  // namespace
