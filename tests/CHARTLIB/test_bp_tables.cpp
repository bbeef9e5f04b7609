// The port table block: the three formats and their identification, the
// directory and its required tables, languages and icon sets, and the
// service data the tide and current predictions read (station records handed
// out as bytes, cut at the buffer), common data, a file that went away, and a
// table used again for another file.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "port_tables.h"

namespace {

using chartgen::PortService;
using chartgen::PortTable;
using chartgen::Station;
using port_tables::Format;
using port_tables::Load;
using port_tables::Site;

// Checks how a port table block is found and loaded from three file formats, and how the loaded
// descriptors then serve languages, icon sets, station records and common data. The tests build
// files in memory, sometimes patch single bytes, and open them to get a chart id. Format and
// address go into the BPTABLE through bp_SetBluePagesStatus before bp_ReadBPTableAddr fills it.
// Later calls use the stored addresses together with that chart id, so the file must stay open. An
// address of 0 in a descriptor marks a table that is absent.
class BpTables : public port_tables::PortFiles {};

// Writes the low byte first, over bytes that exist already: the vector does not grow, so at + 1
// must lie inside it.
void Put16(std::vector<uint8_t> &b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Same low-byte-first order for four bytes: 0x081273AC becomes AC 73 12 08.
void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST_F(BpTables, EveryFormatLoadsItsTablesAndIsIdentified) {
  for (Format format : {Format::kPortFile, Format::kChart, Format::kGuide}) {
    SCOPED_TRACE(static_cast<int>(format));
    const PortTable sample = chartgen::SamplePortTable();
    const SINT id = Open(port_tables::FileBytes(sample, format));
    auto t = Load(id, format);
    // The table remembers the chart id, and later calls read the file through it.
    EXPECT_EQ(t->ChartId, id);
    // PORT is the filter after a load, so tests that want every site must set GENERIC_SITE
    // themselves.
    EXPECT_EQ(t->SiteQual, PORT);
    // The site records and the name and position indexes must agree on the number of sites, here
    // 12.
    EXPECT_EQ(t->SiteDataTab.nrecords, 12);
    EXPECT_EQ(t->NameIndTab.nrecords, 12);
    EXPECT_EQ(t->GeoIndTab.nrecords, 12);
    EXPECT_EQ(t->ItemTab.nrecords, 8);
    EXPECT_EQ(t->GroupTab.nrecords, 3);
    EXPECT_EQ(t->LangTab.nrecords, 5);
    EXPECT_EQ(t->IconTab.nrecords, 2);
    EXPECT_EQ(t->TideStationDataTab.nrecords, 2);
    EXPECT_EQ(t->CurrentStationDataTab.nrecords, 1);
    EXPECT_EQ(t->Bp2Xf2DataTab.nrecords, 2);
    EXPECT_EQ(t->ExternalFileNameDataTab.nrecords, 3);
    EXPECT_EQ(t->FieldDescriptiveTab.nrecords, 2);
    EXPECT_EQ(t->TokenTab.BeginOfTabAddr, 0u) << "a language is chosen after the load";
    EXPECT_EQ(bp_ChartPresence(t.get(), id), BP_OK);
    EXPECT_EQ(bp_GetChartFormat(t.get()), port_tables::FormatNumber(format));
  }
}

TEST_F(BpTables, IdentificationAndTheFormat1Header) {
  const std::vector<uint8_t> port = chartgen::BuildPortFile(chartgen::SamplePortTable());
  // Each case overwrites two or four bytes of an otherwise good file. The format 1 base is a
  // four-byte field at 54, so it ends just before 58, which is also the smallest base accepted.
  struct Case {
    const char *what;
    Format format;
    size_t at;
    uint32_t value;
    int bytes;
    ERRORCODE status;
  } cases[] = {
      {"format 1 first mark", Format::kPortFile, 4, 0x9754, 2, BP_REM_NO_CHART},
      {"format 1 second mark", Format::kPortFile, 6, 0x8641, 2, BP_REM_NO_CHART},
      {"format 1 header word 57", Format::kPortFile, 0, 57, 2, BP_REM_FORMAT1_HEADER},
      {"format 1 base 57", Format::kPortFile, 54, 57, 4, BP_REM_FORMAT1_HEADER},
      {"format 1 base 58", Format::kPortFile, 54, 58, 4, BP_OK},
      {"format 2 without the signature", Format::kChart, 4, 0x081273AC, 4, BP_REM_NO_CHART},
      {"format 3 is always identified", Format::kGuide, 0, 0, 2, BP_OK},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = port_tables::FileBytes(chartgen::SamplePortTable(), c.format);
    // The width matters: writing four bytes over the first mark would also change the second,
    // which sits two bytes further on.
    if (c.bytes == 2) {
      Put16(bytes, c.at, static_cast<uint16_t>(c.value));
    } else {
      Put32(bytes, c.at, c.value);
    }
    ERRORCODE status = 0;
    auto t = Load(Open(bytes), c.format, &status, c.format == Format::kChart ? std::optional<UINT32>(0) : std::nullopt);
    EXPECT_EQ(status, c.status);
    if (c.status != BP_OK) {
      // The expected -1 is the chart id that bp_ResetBPTable sets.
      EXPECT_EQ(t->ChartId, -1) << "a refused file leaves the table as it was";
    }
  }
  // An empty file and a file that is not open are not there.
  BPTABLE t;
  // A local BPTABLE starts with undefined contents, so it is reset first, then given its format
  // and address, and only then read.
  bp_ResetBPTable(&t);
  bp_SetBluePagesStatus(&t, BP_FORMAT_GUIDE, 0);
  files.WriteSparse("empty.bin", 0);
  EXPECT_EQ(bp_ReadBPTableAddr(&t, files.OpenExisting("empty.bin")), BP_REM_NO_CHART);
  // No file was opened under id 400; the result is the same remark as for a file of zero bytes.
  EXPECT_EQ(bp_ReadBPTableAddr(&t, 400), BP_REM_NO_CHART);
}

TEST_F(BpTables, TheDirectoryNeedsTablesTwoToTenAndMoreThanEightEntries) {
  // One table is left out per round. Ids 2 to 10 are required and fail the load; without any one
  // of 11 to 17 it succeeds.
  for (uint16_t id = 2; id <= 17; ++id) {
    SCOPED_TRACE(id);
    PortTable table = chartgen::SamplePortTable();
    table.omit = {id};
    ERRORCODE status = 0;
    auto t = Load(Open(chartgen::BuildGuideFile(table)), Format::kGuide, &status);
    EXPECT_EQ(status, id <= 10 ? BP_ERR_DIRECTORY : BP_OK);
  }
  // One language and one icon set: exactly the nine required tables.
  PortTable minimal = port_tables::SmallTable({Site("A", 0, 0)});
  // Removing every optional table leaves nine directory entries, the smallest number that loads.
  minimal.itemToTable.reset();
  minimal.common.reset();
  minimal.tideStations.reset();
  minimal.currentStations.reset();
  minimal.xf2.reset();
  minimal.externalFileNames.reset();
  minimal.fieldTables.clear();
  chartgen::PortTableLayout layout;
  std::vector<uint8_t> bytes = chartgen::BuildGuideFile(minimal, &layout);
  ERRORCODE status = 0;
  Load(Open(bytes), Format::kGuide, &status);
  EXPECT_EQ(status, BP_OK);
  // The first word of the directory is its entry count. Only this word changes from 9 to 8; the
  // entries themselves stay in the file.
  Put16(bytes, layout.directory, 8);
  Load(Open(bytes), Format::kGuide, &status);
  EXPECT_EQ(status, BP_ERR_DIRECTORY) << "8 entries";
  // Without the optional tables their descriptors stay absent.
  auto t = Load(Open(chartgen::BuildGuideFile(minimal)), Format::kGuide);
  // The absent map is then reported by bp_GetItemId as a remark, not read from address 0.
  EXPECT_EQ(t->ItemToTableTab.BeginOfTabAddr, 0u);
  EXPECT_EQ(t->FieldDescriptiveTab.BeginOfTabAddr, 0u);
  SINT item = 0;
  EXPECT_EQ(bp_GetItemId(t.get(), 13, &item), BP_REM_NO_ITEM_MAP);
}

TEST_F(BpTables, DirectoryOrderLeadingHeaderAndRepeatedIds) {
  PortTable table = chartgen::SamplePortTable();
  // Loading must go by the ids in the directory and not by the entries' order, and must find the
  // directory behind 24 leading bytes.
  table.reverseDirectory = true;
  table.leadingHeader = 24;
  chartgen::RawTable common;
  common.id = 12;
  common.recordSize = 8;
  common.records = 1;
  // The body is one 8-byte record and two data bytes. Behind a 12-byte table header the record
  // ends at 20, the offset it carries for AB CD.
  common.body = {9, 0, 2, 0, 20, 0, 0, 0, 0xAB, 0xCD};
  table.extraTables = {common};
  chartgen::PortTableLayout layout;
  const SINT id = Open(chartgen::BuildGuideFile(table, &layout));
  auto t = Load(id, Format::kGuide);
  // The layout holds the addresses the writer really used, so the leading header must be counted
  // in.
  EXPECT_EQ(t->SiteDataTab.BeginOfTabAddr, layout.tables[10]);
  // Listed last to first: the first table of id 12 in the directory is the
  // extra one, and the loader keeps the later, the writer's own.
  EXPECT_EQ(t->CommonDataTab.BeginOfTabAddr, layout.tables[12]);
  UINT32 address = 0;
  // A direct search of the directory stops at the first entry with id 12, the extra table, while
  // the loader lets the later entry win. The two addresses therefore differ.
  EXPECT_EQ(bp_GetTableAddr(t.get(), 12, &address, id), BP_OK);
  EXPECT_NE(address, layout.tables[12]);
  EXPECT_EQ(bp_GetTableAddr(t.get(), 99, &address, id), BP_ERR_NO_TABLE);

  // A word at the start without the signature after it is no leading header.
  std::vector<uint8_t> bytes = chartgen::BuildGuideFile(chartgen::SamplePortTable());
  Put16(bytes, 0, 20);
  ERRORCODE status = 0;
  Load(Open(bytes), Format::kGuide, &status);
  EXPECT_EQ(status, BP_OK);
}

TEST_F(BpTables, AChartTableWithAnAddressBlockStartsAfterTheWordAtZero) {
  // Word 6 at address 0, the signature at 4, the block at 2 + 6 + 8.
  const std::vector<uint8_t> block = chartgen::BuildPortBlock(chartgen::SamplePortTable());
  // Sixteen zero bytes come before the block, and the word and signature are written into them.
  std::vector<uint8_t> bytes(16, 0);
  Put16(bytes, 0, 6);
  Put32(bytes, 4, CH2_SIGNATURE);
  bytes.insert(bytes.end(), block.begin(), block.end());
  BPTABLE t;
  bp_ResetBPTable(&t);
  // A filled address block makes the given address count from behind the leading word and its 6
  // bytes: 2 + 6 + 8 = 16.
  t.sAddressBlock = {100, 200};
  bp_SetBluePagesStatus(&t, BP_FORMAT_CHART, 8);
  EXPECT_EQ(bp_ReadBPTableAddr(&t, Open(bytes)), BP_OK);
  EXPECT_EQ(t.BPDirTab.BeginOfTabAddr, 16u);
  t.sAddressBlock = {0xFFFFFFFF, 0xFFFFFFFF};  // empty: the address itself
  bp_SetBluePagesStatus(&t, BP_FORMAT_CHART, 16);
  // The same file is read again through the id the first load stored. With the address block
  // empty, 16 is used as it stands and reaches the same directory.
  EXPECT_EQ(bp_ReadBPTableAddr(&t, t.ChartId), BP_OK);
  EXPECT_EQ(t.BPDirTab.BeginOfTabAddr, 16u);
}

TEST_F(BpTables, LanguagesAndGraphicModes) {
  auto t = OpenTable(chartgen::SamplePortTable());
  // The order follows the language codes 1 to 5, so language - 1 is the index of the expected
  // word.
  const char *expected[] = {"Fuel", "Carburante", "Carburant", "Kraftstoff", "Combustible"};
  char text[BP_TEXT_BYTES];
  for (SINT language = 1; language <= 5; ++language) {
    ASSERT_EQ(bp_SetLanguage(t.get(), language), BP_OK);
    EXPECT_EQ(bp_GetToken(t.get(), BP_KIND_GROUP, 2, text, sizeof text), BP_OK);
    EXPECT_STREQ(text, expected[language - 1]);
  }
  // An unknown language must not drop the one in use: the next call still finds the text of
  // language 5.
  EXPECT_EQ(bp_SetLanguage(t.get(), 9), BP_REM_NO_LANGUAGE);
  EXPECT_EQ(bp_GetToken(t.get(), BP_KIND_GROUP, 2, text, sizeof text), BP_OK);
  EXPECT_STREQ(text, "Combustible") << "the language before stays";
  for (SINT mode : {0, 1}) {
    ASSERT_EQ(bp_SetGrphMode(t.get(), mode), BP_OK);
    // An icon record is two bytes plus the bitmap: 2 + 16 = 18 in mode 0 and 2 + 32 = 34 in mode
    // 1.
    EXPECT_EQ(t->IconDataTab.recordsize, 2 + (16 << mode));
  }
  EXPECT_EQ(bp_SetGrphMode(t.get(), 7), BP_REM_NO_GRAPHIC_MODE);
  // The refused mode 7 leaves the record size of mode 1 in place, as a refused language leaves the
  // old one.
  EXPECT_EQ(t->IconDataTab.recordsize, 34);

  SLONG list[1 + 5 * (BP_MAX_LANGUAGE_NAME + 2)];
  // Five languages with a limit of 5 give BP_OK. Reaching the limit is no remark here; BP_REM_MORE
  // comes only when entries are left out.
  EXPECT_EQ(bp_GetSupportedLanguage(t.get(), list, 5), BP_OK);
  ASSERT_EQ(list[0], 5);
  std::vector<std::string> names;
  const SLONG *p = list + 1;
  for (SLONG k = 0; k < list[0]; ++k) {
    EXPECT_EQ(*p++, k + 1);
    std::string name;
    while (*p != 0) name += static_cast<char>(*p++);
    // Steps over the zero that ends the name, so that p stands on the next language's code.
    ++p;
    names.push_back(name);
  }
  // The names are single-byte text. The French one is split in two literals because the "a" after
  // \xE7 would otherwise be read as another hex digit.
  EXPECT_EQ(names, (std::vector<std::string>{"English", "Italiano",
                                             "Fran\xE7"
                                             "ais",
                                             "Deutsch", "Espa\xF1ol"}));
  EXPECT_EQ(bp_GetSupportedLanguage(t.get(), list, 2), BP_REM_MORE);
  EXPECT_EQ(list[0], 2);
  EXPECT_EQ(bp_GetSupportedGrphMode(t.get(), list, 5), BP_OK);
  EXPECT_EQ(port_tables::Codes(list), (std::vector<SLONG>{0, 1}));
  // With a limit of 1 the first mode is still delivered, and the remark says that another exists.
  EXPECT_EQ(bp_GetSupportedGrphMode(t.get(), list, 1), BP_REM_MORE);
  EXPECT_EQ(port_tables::Codes(list), (std::vector<SLONG>{0}));
}

TEST_F(BpTables, ServiceEntriesOfASite) {
  auto t = OpenTable(chartgen::SamplePortTable());
  SINT item = 0;
  // The map leads from a table id to a service item: table 13 to item 4, table 14 to item 5.
  EXPECT_EQ(bp_GetItemId(t.get(), 13, &item), BP_OK);
  EXPECT_EQ(item, 4);
  EXPECT_EQ(bp_GetItemId(t.get(), 14, &item), BP_OK);
  EXPECT_EQ(item, 5);
  EXPECT_EQ(bp_GetItemId(t.get(), 99, &item), BP_REM_TABLE_NOT_MAPPED);
  UINT32 address = 0;
  // The same map is used the other way round: item 4 leads to the tide table's address. Item 3 has
  // no table of its own and is an error.
  EXPECT_EQ(bp_GetServiceTableAddr(t.get(), 4, &address), BP_OK);
  EXPECT_EQ(address, t->TideStationDataTab.BeginOfTabAddr);
  EXPECT_EQ(bp_GetServiceTableAddr(t.get(), 3, &address), BP_ERR_NOT_FOUND);

  // The status alone does not tell whether there is data: an item the site does not list gives
  // BP_OK with offset 0. Offset 18 is record 1 of the tides, 12 + 1 * 6, and a filtered site still
  // delivers it.
  struct Case {
    SITE_QUALIFIER filter;
    SINT port;
    SINT item;
    ERRORCODE status;
    UINT32 offset;
  } cases[] = {
      {GENERIC_SITE, 1, 1, BP_REM_NO_DATA, 0},  // listed with offset 0
      {GENERIC_SITE, 1, 4, BP_OK, 0},           // not listed
      {GENERIC_SITE, 5, 4, BP_OK, 18},          // record 1 of the tides
      {GENERIC_SITE, 11, 4, BP_OK, 12},         // record 0
      {TIDE_STATION, 5, 4, BP_OK, 18},          // passes the filter
      {CURRENT_STATION, 5, 4, BP_REM_FILTERED, 18},
      {GENERIC_SITE, 13, 4, BP_ERR_OUTSIDE_TABLE, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.port * 100 + c.item);
    t->SiteQual = c.filter;
    // The 99 shows that the offset is written in every case, also when the site number is out of
    // range.
    UINT32 offset = 99;
    EXPECT_EQ(bp_CheckPortDataService(t.get(), c.port, c.item, &offset), c.status);
    EXPECT_EQ(offset, c.offset);
  }
}

TEST_F(BpTables, ServiceDataOffsetsAreCheckedAgainstTheRecords) {
  auto t = OpenTable(chartgen::SamplePortTable());
  // Two tide records of 6 bytes: offsets 12 and 18 are records, 24 is past;
  // an offset inside a record addresses none.
  struct Case {
    // A valid offset is 12 + 6 * n with n below the record count. 13 and 23 lie inside records,
    // and 11 and 24 just outside them.
    UINT32 offset;
    ERRORCODE status;
  } cases[] = {{11, BP_ERR_OUTSIDE_TABLE},
               {12, BP_OK},
               {18, BP_OK},
               {23, BP_ERR_OUTSIDE_TABLE},
               {13, BP_ERR_OUTSIDE_TABLE},
               {24, BP_ERR_OUTSIDE_TABLE},
               {0, BP_ERR_OUTSIDE_TABLE}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.offset);
    USHORT type = 0, length = 0, refTable = 0;
    UINT32 refOffset = 0;
    EXPECT_EQ(bp_GetPortServiceDataInfo(t.get(), 4, c.offset, &type, &length, &refTable, &refOffset), c.status);
    UC_BUFFER buffer{};
    SINT position = 0;
    // Reading the data must apply the same offset check as reading the description.
    EXPECT_EQ(bp_GetPortServiceData(t.get(), 4, c.offset, &position, &buffer, 100), c.status);
  }
  USHORT type = 0, length = 0, refTable = 0;
  UINT32 refOffset = 0;
  EXPECT_EQ(bp_GetPortServiceDataInfo(t.get(), 4, 18, &type, &length, &refTable, &refOffset), BP_OK);
  EXPECT_EQ(length, 28);
  // This record refers to another one: table 13, offset 12 is the first record of the same tide
  // table.
  EXPECT_EQ(refTable, 13);
  EXPECT_EQ(refOffset, 12u);
  EXPECT_EQ(bp_GetPortServiceDataInfo(t.get(), 4, 12, &type, &length, &refTable, &refOffset), BP_OK);
  // 36 + 6 * 8 = 84 bytes; a reference offset of 0 means that this record refers to no other.
  EXPECT_EQ(length, 36 + 6 * 8);
  EXPECT_EQ(refOffset, 0u);
}

TEST_F(BpTables, StationDataIsHandedOutByteExactAndCutAtTheBuffer) {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(54);
  std::vector<uint8_t> small(300), large(2000), huge(2448);
  for (auto *v : {&small, &large, &huge}) {
    for (uint8_t &b : *v) b = static_cast<uint8_t>(random());
  }
  // Sites A, B and C list item 4 with records 0, 1 and 2, which are the small, large and huge
  // stations set below.
  PortTable table =
      port_tables::SmallTable({Site("A", 0, 0, chartgen::kQualifierTideStation, {PortService{4, 0, {}}}),
                               Site("B", 10, 0, chartgen::kQualifierTideStation, {PortService{4, 1, {}}}),
                               Site("C", 20, 0, chartgen::kQualifierTideStation, {PortService{4, 2, {}}})});
  table.tideStations = std::vector<Station>{{0x40, 0, -1, small}, {0x01, 0, -1, large}, {0x00, 0, -1, huge}};
  auto t = OpenTable(table);
  // Matches the sites' qualifier; with the PORT filter the checks below would return
  // BP_REM_FILTERED.
  t->SiteQual = TIDE_STATION;
  struct Case {
    SINT port;
    const std::vector<uint8_t> *data;
  } cases[] = {{1, &small}, {2, &large}, {3, &huge}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.port);
    UINT32 offset = 0;
    ASSERT_EQ(bp_CheckPortDataService(t.get(), c.port, 4, &offset), BP_OK);
    USHORT type = 0, length = 0, refTable = 0;
    UINT32 refOffset = 0;
    ASSERT_EQ(bp_GetPortServiceDataInfo(t.get(), 4, offset, &type, &length, &refTable, &refOffset), BP_OK);
    ASSERT_EQ(length, c.data->size());
    // As the predictions ask: max is the length the file gives.
    UC_BUFFER &buffer = t->HarmonicInfoTable.UC_Buffer;
    // A known fill makes it visible when the copy runs past the bytes it reports.
    std::memset(buffer.Buff, 0x5A, sizeof buffer.Buff);
    SINT got = -1;
    ASSERT_EQ(bp_GetPortServiceData(t.get(), 4, offset, &got, &buffer, length), BP_OK);
    // This output is the record's full length even when fewer bytes were copied; buffer.Count says
    // how many arrived. A difference between them tells the caller to fetch the rest.
    EXPECT_EQ(got, static_cast<SINT>(c.data->size())) << "the full length";
    const size_t kept = std::min<size_t>(c.data->size(), UC_BUFFER_BYTES);
    ASSERT_EQ(buffer.Count, static_cast<SINT>(kept));
    EXPECT_EQ(std::vector<uint8_t>(buffer.Buff, buffer.Buff + kept),
              std::vector<uint8_t>(c.data->begin(), c.data->begin() + kept));
    // There is a byte behind the copied ones only if the data did not fill the whole buffer.
    if (kept < sizeof buffer.Buff) {
      EXPECT_EQ(buffer.Buff[kept], 0x5A);
    }
    // The rest from a position on, and nothing from the end or beyond.
    for (SINT from : {static_cast<SINT>(kept), 250, static_cast<SINT>(length), static_cast<SINT>(length) + 100}) {
      // The position goes in as the start and comes out as the record's full length, so it must be
      // set again before each call.
      SINT position = from;
      ASSERT_EQ(bp_GetPortServiceDataOffset(t.get(), 4, offset, &position, &buffer, 5000), BP_OK);
      EXPECT_EQ(position, static_cast<SINT>(length));
      // From 250 in the 300-byte record 50 bytes are left; from 300 or 400 there are none, and the
      // call still succeeds with Count 0.
      const SINT rest = from >= length ? 0 : std::min<SINT>(length - from, UC_BUFFER_BYTES);
      ASSERT_EQ(buffer.Count, rest) << from;
      EXPECT_EQ(std::vector<uint8_t>(buffer.Buff, buffer.Buff + rest),
                std::vector<uint8_t>(c.data->begin() + std::min<SINT>(from, length),
                                     c.data->begin() + std::min<SINT>(from, length) + rest));
    }
    SINT position = 0;
    ASSERT_EQ(bp_GetPortServiceDataOffset(t.get(), 4, offset, &position, &buffer, 100), BP_OK);
    // Here max is the smallest of the three limits: the records have at least 300 bytes and 100
    // were asked for.
    EXPECT_EQ(buffer.Count, 100);
    EXPECT_EQ(position, static_cast<SINT>(length));
  }
}

TEST_F(BpTables, CommonData) {
  auto t = OpenTable(chartgen::SamplePortTable());
  UC_BUFFER buffer{};
  EXPECT_EQ(bp_GetCommonData(t.get(), 0, &buffer, 100), BP_OK);
  EXPECT_EQ(buffer.Count, 12);
  EXPECT_EQ(buffer.Buff[0], 0xD0);
  EXPECT_EQ(buffer.Buff[8], 37);
  // A smaller max cuts the 12 bytes of item 0 to 5 without any remark.
  EXPECT_EQ(bp_GetCommonData(t.get(), 0, &buffer, 5), BP_OK);
  EXPECT_EQ(buffer.Count, 5);
  // Item 3 has three bytes. Starting at position 1 leaves two, and starting at 4, past the end,
  // gives none but still BP_OK.
  EXPECT_EQ(bp_GetnCommonData(t.get(), 3, 1, 10, &buffer), BP_OK);
  EXPECT_EQ(buffer.Count, 2);
  EXPECT_EQ(buffer.Buff[0], 2);
  EXPECT_EQ(bp_GetnCommonData(t.get(), 3, 4, 10, &buffer), BP_OK);
  EXPECT_EQ(buffer.Count, 0);
  EXPECT_EQ(bp_GetCommonData(t.get(), 7, &buffer, 10), BP_ERR_NOT_FOUND);

  PortTable table = chartgen::SamplePortTable();
  // Without the common table but with the item map, the item is simply not found. With the map
  // gone too, the answer is the remark about the map.
  table.common.reset();
  auto without = OpenTable(table);
  EXPECT_EQ(bp_GetCommonData(without.get(), 0, &buffer, 10), BP_ERR_NOT_FOUND);
  table.itemToTable.reset();
  auto neither = OpenTable(table);
  EXPECT_EQ(bp_GetCommonData(neither.get(), 0, &buffer, 10), BP_REM_NO_ITEM_MAP);
}

TEST_F(BpTables, AFileThatWentAwayIsReportedByEveryOperation) {
  const SINT id = Open(chartgen::BuildGuideFile(chartgen::SamplePortTable()));
  auto t = Load(id, Format::kGuide);
  // The file is closed without telling the table, which still holds its addresses and a chart id
  // that no longer leads to a file.
  U_CHART_CACHE_vCloseChartFile(static_cast<U32>(id));
  SLONG list[60];
  char name[40];
  POINT at{};
  SINT item = 0;
  UINT32 offset = 0;
  // Each call must notice the closed file by itself and return the same remark, whether it sets a
  // choice, reads a record or searches.
  EXPECT_EQ(bp_SetLanguage(t.get(), 1), BP_REM_NO_CHART);
  EXPECT_EQ(bp_GetItemId(t.get(), 13, &item), BP_REM_NO_CHART);
  EXPECT_EQ(bp_CheckPortDataService(t.get(), 1, 4, &offset), BP_REM_NO_CHART);
  EXPECT_EQ(bp_GetPortName(t.get(), 1, name, sizeof name), BP_REM_NO_CHART);
  EXPECT_EQ(bp_GetPortCoord(t.get(), 1, &at), BP_REM_NO_CHART);
  EXPECT_EQ(bp_GetClosestPortCodes(t.get(), 0, 0, list, 5), BP_REM_NO_CHART);
  EXPECT_EQ(bp_SetSiteFilters(t.get(), GENERIC_SITE, ALL_SITES, nullptr), BP_REM_NO_CHART);
  EXPECT_EQ(bp_GetSiteCodesByNameIdx(t.get(), 0, list, 4), BP_REM_NO_CHART);
}

TEST_F(BpTables, ATableUsedAgainForAnotherFileKeepsNothingOfTheLast) {
  auto t = OpenTable(chartgen::SamplePortTable());
  // The first file must really have this table, or the zero checks after the second load would
  // prove nothing.
  ASSERT_NE(t->Bp2Xf2DataTab.BeginOfTabAddr, 0u);
  PortTable plain = chartgen::SamplePortTable();
  plain.xf2.reset();
  plain.externalFileNames.reset();
  plain.fieldTables.clear();
  const SINT other = Open(chartgen::BuildGuideFile(plain));
  // Loaded again without a reset, and reset and loaded.
  for (bool reset : {false, true}) {
    if (reset) bp_ResetBPTable(t.get());
    // The format has to be set again in both rounds, since a reset puts it back to
    // BP_FORMAT_CHART.
    bp_SetBluePagesStatus(t.get(), BP_FORMAT_GUIDE, 0);
    ASSERT_EQ(bp_ReadBPTableAddr(t.get(), other), BP_OK);
    // In the first round nothing was reset, so the load itself must clear the descriptors of
    // tables the new file lacks.
    EXPECT_EQ(t->Bp2Xf2DataTab.BeginOfTabAddr, 0u);
    EXPECT_EQ(t->ExternalFileNameDataTab.BeginOfTabAddr, 0u);
    EXPECT_EQ(t->FieldDescriptiveTab.BeginOfTabAddr, 0u);
    SERVICEDATA_INFO info{};
    // A stale address would let this call read the new file at a place meant for the old one;
    // instead the table counts as absent.
    EXPECT_EQ(bp_GetXF2ServiceData(t.get(), 1, 0, TRUE, &info), BP_ERR_NO_TABLE);
  }
  BPTABLE fresh;
  // Filling the structure with 0x5A first proves that the values checked below are written by the
  // reset and were not zero by chance.
  std::memset(&fresh, 0x5A, sizeof fresh);
  bp_ResetBPTable(&fresh);
  EXPECT_EQ(fresh.ChartId, -1);
  EXPECT_EQ(fresh.SiteType, ALL_SITES);
  EXPECT_EQ(fresh.ucChartFormat, BP_FORMAT_CHART);
  EXPECT_EQ(fresh.TideStationDataTab.BeginOfTabAddr, 0u);
  EXPECT_EQ(fresh.FieldDescriptiveTab.BeginOfTabAddr, 0u);
}

}  // namespace
