// Port tables of our writer for the port database's tests: written in one of
// the three formats, opened as chart files and loaded into a BPTABLE, with
// the helpers that turn the engine's code lists into vectors.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CHARTLIB/bp_ports.h"
#include "chart_files.h"
#include "chartgen.h"
#include "porttable.h"

namespace port_tables {

enum class Format { kPortFile, kChart, kGuide };

// The bytes of a file of the format holding the table: for a chart cell the
// fixture map with the table in a record of its own.
inline std::vector<uint8_t> FileBytes(const chartgen::PortTable &table, Format format,
                                      chartgen::PortTableLayout *layout = nullptr) {
  switch (format) {
    case Format::kPortFile:
      return chartgen::BuildPortFile(table, layout);
    case Format::kGuide:
      return chartgen::BuildGuideFile(table, layout);
    case Format::kChart:
    default: {
      chartgen::Chart chart;
      chart.maps.push_back({chartgen::FixtureMap(), {}});
      chart.portTables.push_back(chartgen::BuildPortBlock(table, layout));
      return chartgen::BuildChart(chart);
    }
  }
}

inline UCHAR FormatNumber(Format format) {
  return format == Format::kPortFile ? BP_FORMAT_PORT_FILE
         : format == Format::kChart  ? BP_FORMAT_CHART
                                     : BP_FORMAT_GUIDE;
}

// The address of a chart file's first port table, through its port directory.
inline UINT32 PortTableAddress(SINT chartId) {
  BLUEPAGESCONTEXT2 directory{};
  EXPECT_EQ(ch2_LoadBluePagesDirectory(chartId, &directory), CH2_OK);
  ULONG address = 0;
  EXPECT_EQ(ch2_GetBluePagesAddress(&directory, &address, TRUE), CH2_OK);
  return address;
}

// A table reset, given the file's format and table address, and loaded; the
// load's status in *pStatus (expected to succeed when none is asked for).
// A chart cell's table is found through its port directory unless an
// address is given.
inline std::unique_ptr<BPTABLE> Load(SINT chartId, Format format, ERRORCODE *pStatus = nullptr,
                                     std::optional<UINT32> given = std::nullopt) {
  auto table = std::make_unique<BPTABLE>();
  bp_ResetBPTable(table.get());
  const UINT32 address = given ? *given : format == Format::kChart ? PortTableAddress(chartId) : 0;
  bp_SetBluePagesStatus(table.get(), FormatNumber(format), address);
  const ERRORCODE status = bp_ReadBPTableAddr(table.get(), chartId);
  if (pStatus != nullptr) {
    *pStatus = status;
  } else {
    EXPECT_EQ(status, BP_OK);
  }
  return table;
}

// The codes of a code list.
inline std::vector<SLONG> Codes(const SLONG *pList) { return std::vector<SLONG>(pList + 1, pList + 1 + pList[0]); }

// The (kind, number) pairs of a pair list.
inline std::vector<std::pair<SLONG, SLONG>> Pairs(const SLONG *pList) {
  std::vector<std::pair<SLONG, SLONG>> pairs;
  for (SLONG k = 0; k < pList[0]; ++k) pairs.emplace_back(pList[1 + 2 * k], pList[2 + 2 * k]);
  return pairs;
}

// A service tree as text: "(kind number children...)" for every node below
// the root, siblings in list order.
inline std::string TreeText(const PORTSERV *pFirst) {
  std::string s;
  for (const PORTSERV *p = pFirst; p != nullptr; p = p->Brothers) {
    s += "(" + std::to_string(p->ServType) + " " + std::to_string(p->ServCode);
    if (p->Children != nullptr) s += " " + TreeText(p->Children);
    s += ")";
  }
  return s;
}

// A small table: one language, one icon set, the catalogue of the sample,
// and the given sites.
inline chartgen::PortTable SmallTable(std::vector<chartgen::PortSite> sites) {
  chartgen::PortTable t = chartgen::SamplePortTable();
  t.languages.resize(1);
  t.iconModes.resize(1);
  t.sites = std::move(sites);
  return t;
}

inline chartgen::PortSite Site(const std::string &name, int32_t x, int32_t y,
                               uint8_t qualifier = chartgen::kQualifierPort,
                               std::vector<chartgen::PortService> services = {}) {
  chartgen::PortSite s;
  s.name = name;
  s.x = x;
  s.y = y;
  s.qualifier = qualifier;
  s.services = std::move(services);
  return s;
}

// A fixture: a board with a card, files written and opened, tables loaded.
class PortFiles : public testing::Test {
 protected:
  ChartFiles files;

  SINT Open(const std::vector<uint8_t> &bytes) {
    return files.Open("ports" + std::to_string(++count_) + ".bin", bytes);
  }

  std::unique_ptr<BPTABLE> OpenTable(const chartgen::PortTable &table, Format format = Format::kGuide,
                                     chartgen::PortTableLayout *layout = nullptr) {
    const SINT id = Open(FileBytes(table, format, layout));
    auto t = Load(id, format);
    EXPECT_EQ(bp_SetLanguage(t.get(), 1), BP_OK);
    return t;
  }

 private:
  int count_ = 0;
};

}  // namespace port_tables
