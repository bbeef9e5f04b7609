// The port-services guide: a site's fields of other data one by one and by
// name (every value type with its markers, texts cut to their field), the
// extended service files in batches of 10, and external file names one by
// one, up to the longest name a buffer takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port_tables.h"

namespace {

using chartgen::FieldDescriptor;
using chartgen::FieldTable;
using chartgen::PortService;
using chartgen::PortTable;
using chartgen::Xf2Group;
using port_tables::Site;

// Tests of the port database's queries on guide files, run through the PortFiles fixture: a
// PortTable is built in memory, changed where a case needs it, written and opened by OpenTable,
// then queried by port number. The helpers turn results into strings, so that name, status and
// value are compared in one go. SiteQual has to be set to GENERIC_SITE after loading; Sample does
// it, and a test that opens its own table does it itself. Port numbers start at 1, so port k + 1
// is sites[k].
class BpGuide : public port_tables::PortFiles {
 protected:
  // The sample table unchanged, in language 1, which OpenTable selects and checks.
  std::unique_ptr<BPTABLE> Sample() {
    auto t = OpenTable(chartgen::SamplePortTable());
    t->SiteQual = GENERIC_SITE;
    return t;
  }

  // One field as the walk returned it: its name, status and value as text.
  static std::string Field(const OTHERDATA &d, ERRORCODE status) {
    // AttribValue is read only when the status says that a value came back; with another status
    // the field ends in "-", so nothing left in the value can reach the comparison.
    std::string s = std::string(reinterpret_cast<const char *>(d.AttributeName)) + " " + Hex(status) + " ";
    if (status != BP_REM_MORE && status != BP_OK) return s + "-";
    // The character before the value shows the attribute type, so the expected texts check the
    // type as well as the number: "i40000" and "u40000" would differ.
    switch (d.AttributeType) {
      case ATTRIB_STRING:
        return s + "'" + reinterpret_cast<const char *>(d.AttribValue.String) + "'";
      case ATTRIB_FLOAT:
        return s + "f" + std::to_string(d.AttribValue.Float);
      case ATTRIB_INTEGER:
        return s + "i" + std::to_string(d.AttribValue.SignedInteger);
      case ATTRIB_IDNUMBER:
        return s + "#" + std::to_string(d.AttribValue.UnSignedInteger);
      default:
        return s + "u" + std::to_string(d.AttribValue.UnSignedInteger);
    }
  }

  // Statuses appear in the expected texts as hex digits: 80000000 is BP_OK, 10010010 BP_REM_MORE,
  // 10010014 BP_REM_NO_DATA, 10010017 BP_REM_NO_VALUE and 10010023 BP_REM_NOT_APPLICABLE.
  static std::string Hex(ERRORCODE status) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%x", status);
    return buffer;
  }

  // Every field of a site, walked to its end.
  static std::vector<std::string> Walk(const BPTABLE *t, SINT port, ERRORCODE *pEnd) {
    // Collects the fields and stores the status that ended the walk in *pEnd. The last field still
    // counts as a field, so the end shows only on the call after it: five fields take six calls.
    std::vector<std::string> fields;
    OTHERDATA_CONTEXT context{};
    // The first call passes TRUE to start the walk, later ones FALSE to go on from the place kept
    // in the context, which must therefore outlive the loop body. The limit of 50 keeps a walk
    // that never reports its end from hanging the test.
    for (BOOL first = TRUE; fields.size() < 50; first = FALSE) {
      const ERRORCODE status = bp_GetOtherData(t, port, first, &context);
      // A field without a value or not applicable is still a field of the site, so these two
      // statuses are recorded and the walk goes on; any other status but BP_OK and BP_REM_MORE
      // ends it.
      if (status != BP_REM_MORE && status != BP_OK && status != BP_REM_NO_VALUE && status != BP_REM_NOT_APPLICABLE) {
        *pEnd = status;
        return fields;
      }
      fields.push_back(Field(context.sOtherData, status));
    }
    // Reached only at the limit of 50 fields; *pEnd then keeps what the caller had in it.
    ADD_FAILURE() << "the walk does not end";
    return fields;
  }

  // A guide of one data table with the fields and one site per value record.
  static PortTable Guide(std::vector<FieldDescriptor> fields, std::vector<std::vector<uint8_t>> values) {
    // Starts from the sample so that its languages and texts stay available: the field descriptors
    // name their fields by text number, 12 being "Tel." and 13 "VHF channel".
    PortTable t = chartgen::SamplePortTable();
    t.fieldTables[0].fields = std::move(fields);
    t.fieldTables[0].values = std::move(values);
    t.sites.clear();
    // Counts the table's own records, since the parameter has been moved from. Site k refers to
    // value record k through a service of kind 8 with number k, and is queried as port k + 1.
    for (size_t k = 0; k < t.fieldTables[0].values.size(); ++k) {
      t.sites.push_back(Site("S" + std::to_string(k), static_cast<int32_t>(k), 0, chartgen::kQualifierPort,
                             {PortService{8, static_cast<int32_t>(k), {}}}));
    }
    return t;
  }
};

// Walks whole sites. The last field with a value reports BP_OK instead of BP_REM_MORE, as "Berths"
// does for port 1; for port 3 the last field is not applicable and keeps that status, yet the next
// call still returns BP_REM_NO_MORE.
TEST_F(BpGuide, AllFieldsOfASite) {
  auto t = Sample();
  ERRORCODE end = 0;
  EXPECT_EQ(Walk(t.get(), 1, &end), (std::vector<std::string>{
                                        "Tel. 10010010 '+44 1234 567'",
                                        "VHF channel 10010010 u9",
                                        "Kind 10010010 'Marina'",
                                        "Depth 10010010 f3.500000",
                                        "Berths 80000000 u420",
                                    }));
  EXPECT_EQ(end, BP_REM_NO_MORE);
  EXPECT_EQ(Walk(t.get(), 3, &end), (std::vector<std::string>{
                                        "Tel. 10010010 '+33 298 44 1'",
                                        "VHF channel 10010017 -",
                                        "Kind 10010010 'Harbour'",
                                        "Depth 10010010 f2.000000",
                                        "Berths 10010023 -",
                                    }));
  // In another language the names follow it.
  ASSERT_EQ(bp_SetLanguage(t.get(), 3), BP_OK);
  std::vector<std::string> french = Walk(t.get(), 1, &end);
  ASSERT_EQ(french.size(), 5u);
  // Only the name changes with the language; the stored telephone number is the same. \xE9 is a
  // single Latin-1 byte, and the "l" after it is no hex digit, so the escape ends there.
  EXPECT_EQ(french[0], "T\xE9l. 10010010 '+44 1234 567'");
  // A site that does not list the first section, and a guide without any.
  EXPECT_EQ(Walk(t.get(), 2, &end).size(), 0u);
  // The two empty walks end differently: BP_REM_NO_DATA when the guide has fields but the site
  // lists none, BP_REM_NO_MORE when the guide has no field tables at all.
  EXPECT_EQ(end, BP_REM_NO_DATA);
  PortTable none = chartgen::SamplePortTable();
  none.fieldTables.clear();
  auto u = OpenTable(none);
  u->SiteQual = GENERIC_SITE;
  EXPECT_EQ(Walk(u.get(), 1, &end).size(), 0u);
  EXPECT_EQ(end, BP_REM_NO_MORE);
}

// The name to look up is matched in language 1, while the name handed back is in the language in
// use: with language 2 set, "Berths" is found and returned as "Posti", and asking for "Canale VHF"
// finds nothing. A value found by name reports BP_OK even when more fields follow it.
TEST_F(BpGuide, FieldsByName) {
  auto t = Sample();
  ASSERT_EQ(bp_SetLanguage(t.get(), 2), BP_OK);
  struct Case {
    SINT port;
    const char *name;
    ERRORCODE status;
    std::string field;
  } cases[] = {
      {1, "Tel.", BP_OK, "Tel. 80000000 '+44 1234 567'"},  // 12 bytes stored
      {1, "Berths", BP_OK, "Posti 80000000 u420"},
      {1, "Kind", BP_OK, "Tipo 80000000 'Marina'"},
      {3, "VHF channel", BP_REM_NO_VALUE, "Canale VHF 10010017 -"},
      {3, "Berths", BP_REM_NOT_APPLICABLE, "Posti 10010023 -"},
      {1, "tel.", BP_REM_NO_DATA, " 10010014 -"},        // names are matched byte for byte
      {1, "Canale VHF", BP_REM_NO_DATA, " 10010014 -"},  // in language 1
      {2, "Tel.", BP_REM_NO_DATA, " 10010014 -"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh and zeroed for each case, so that a lookup without a match shows an empty name and not
    // the one found by the case before.
    OTHERDATA data{};
    const ERRORCODE status = bp_GetOtherDataByName(t.get(), c.port, c.name, &data);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(Field(data, status), c.field);
  }
  char text[40];
  // The lookups had to match in language 1 while language 2 was set; reading an item text
  // afterwards shows that language 2 is still selected.
  EXPECT_EQ(bp_GetToken(t.get(), BP_KIND_ITEM, 1, text, sizeof text), BP_OK);
  EXPECT_STREQ(text, "Gasolio") << "the language in use stays";
  // Without language 1 no field has a name to match.
  PortTable noEnglish = chartgen::SamplePortTable();
  noEnglish.languages.erase(noEnglish.languages.begin());
  // Loaded without OpenTable, because that helper expects language 1 to be selectable and this
  // table has lost it.
  auto u = port_tables::Load(Open(chartgen::BuildGuideFile(noEnglish)), port_tables::Format::kGuide);
  ASSERT_EQ(bp_SetLanguage(u.get(), 2), BP_OK);
  u->SiteQual = GENERIC_SITE;
  OTHERDATA data{};
  EXPECT_EQ(bp_GetOtherDataByName(u.get(), 1, "Tel.", &data), BP_REM_NO_LANGUAGE);
}

TEST_F(BpGuide, EveryValueTypeAndItsMarkers) {
  // Both helpers write the low byte first, the byte order of numbers in the value records.
  auto word = [](uint16_t v) { return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; };
  auto dword = [](uint32_t v) {
    return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                                static_cast<uint8_t>(v >> 24)};
  };
  // A descriptor starts with the type, the format and the text number of the name; enums add their
  // list of texts, counted from 1, so value 1 with {15, 16} gives text 15, "Marina". In a scaled
  // format the low digit gives the width and the rest the divisor: 0x21 is a 16-bit value over 32,
  // so 64 reads as 2.0, and 0x61 divides by 96, so 0xFFFF reads as 682.65625 and not as a missing
  // value. Formats 3 and 4 have their markers at 0x7FFF and 0x7FFFFFFF, the unscaled unsigned ones
  // at all bits set.
  struct Case {
    const char *what;
    FieldDescriptor field;
    std::vector<uint8_t> value;
    std::string expected;
  } cases[] = {
      {"enum 1", {0, 0, 12, 0, {15, 16}}, {1}, "Tel. 80000000 'Marina'"},
      {"enum 2", {0, 0, 12, 0, {15, 16}}, {2}, "Tel. 80000000 'Harbour'"},
      {"enum 0", {0, 0, 12, 0, {15, 16}}, {0}, "Tel. 10009 -"},
      {"enum above its count", {0, 0, 12, 0, {15, 16}}, {3}, "Tel. 10009 -"},
      {"text number", {1, 1, 12, 0, {}}, word(17), "Tel. 80000000 'Depth'"},
      {"text number, none", {1, 1, 12, 0, {}}, word(0xFFFF), "Tel. 10010017 -"},
      {"text number, n/a", {1, 1, 12, 0, {}}, word(0xFFFE), "Tel. 10010023 -"},
      {"stored text", {1, 6, 12, 0, {}}, {3, 'a', 'b', 'c'}, "Tel. 80000000 'abc'"},
      {"16-bit", {2, 1, 12, 0, {}}, word(65533), "Tel. 80000000 u65533"},
      {"16-bit none", {2, 1, 12, 0, {}}, word(0xFFFF), "Tel. 10010017 -"},
      {"16-bit n/a", {2, 1, 12, 0, {}}, word(0xFFFE), "Tel. 10010023 -"},
      {"32-bit", {2, 2, 12, 0, {}}, dword(4000000000u), "Tel. 80000000 u4000000000"},
      {"32-bit none", {2, 2, 12, 0, {}}, dword(0xFFFFFFFFu), "Tel. 10010017 -"},
      {"word", {2, 3, 12, 0, {}}, word(40000), "Tel. 80000000 i40000"},
      {"word none", {2, 3, 12, 0, {}}, word(0x7FFF), "Tel. 10010017 -"},
      {"word n/a", {2, 3, 12, 0, {}}, word(0x7FFE), "Tel. 10010023 -"},
      {"signed", {2, 4, 12, 0, {}}, dword(static_cast<uint32_t>(-12)), "Tel. 80000000 i-12"},
      {"signed none", {2, 4, 12, 0, {}}, dword(0x7FFFFFFF), "Tel. 10010017 -"},
      {"scaled by 32", {2, 0x21, 12, 0, {}}, word(64), "Tel. 80000000 f2.000000"},
      {"scaled by 64", {2, 0x42, 12, 0, {}}, dword(96), "Tel. 80000000 f1.500000"},
      {"scaled by 96, no marker", {2, 0x61, 12, 0, {}}, word(0xFFFF), "Tel. 80000000 f682.656250"},
      {"id", {4, 1, 12, 0, {}}, word(77), "Tel. 80000000 #77"},
      {"id none", {4, 2, 12, 0, {}}, dword(0xFFFFFFFF), "Tel. 10010017 -"},
      {"id n/a", {4, 1, 12, 0, {}}, word(0xFFFE), "Tel. 10010023 -"},
      {"type 3", {3, 1, 12, 0, {}}, word(1), "Tel. 10025 -"},
      {"type 2 format 5", {2, 5, 12, 0, {}}, word(1), "Tel. 10025 -"},
      {"a list", {2, 0x81, 12, 0, {}}, {1, 2, 0}, "Tel. 10025 -"},
  };
  std::vector<std::vector<uint8_t>> values;
  std::vector<FieldDescriptor> fields;
  // Each case a site of its own: the one field first, then a 16-bit value
  // the walk reaches after it.
  for (const Case &c : cases) {
    // The bytes 5, 0 after the case's value are the second field, a 16-bit 5. It reads correctly
    // only if the walk steps over exactly the size of the first value, for example four bytes for
    // the stored text {3, 'a', 'b', 'c'}.
    std::vector<uint8_t> v = c.value;
    v.push_back(5);
    v.push_back(0);
    values.push_back(v);
  }
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].what);
    // The table holds the values of all cases but the descriptor of case k alone, so only site k +
    // 1 may be read: the other records need not fit this descriptor.
    PortTable table = Guide({cases[k].field, {2, 1, 13, 0, {}}}, values);
    auto t = OpenTable(table);
    t->SiteQual = GENERIC_SITE;
    OTHERDATA_CONTEXT context{};
    ERRORCODE status = bp_GetOtherData(t.get(), static_cast<SINT>(k + 1), TRUE, &context);
    // The first field never ends the walk: seen alone, a value reads as BP_OK.
    EXPECT_EQ(Field(context.sOtherData, status == BP_REM_MORE ? BP_OK : status), cases[k].expected);
    if (status == BP_ERR_VALUE_FORMAT) {
      // The walk stops at a field it cannot read.
      EXPECT_EQ(bp_GetOtherData(t.get(), static_cast<SINT>(k + 1), FALSE, &context), BP_ERR_VALUE_FORMAT);
      continue;
    }
    status = bp_GetOtherData(t.get(), static_cast<SINT>(k + 1), FALSE, &context);
    // The second field is the last one, hence BP_OK. It must be reached also after a missing value
    // or an enum number out of range, since the size of those values is still known.
    EXPECT_EQ(Field(context.sOtherData, status), "VHF channel 80000000 u5");
  }
}

TEST_F(BpGuide, StoredTextsAreCutToTheirField) {
  // A stored text begins with its length byte, here 200, more than the result's text field can
  // hold.
  std::vector<uint8_t> value = {200};
  for (int i = 0; i < 200; ++i) value.push_back(static_cast<uint8_t>('A' + i % 26));
  auto t = OpenTable(Guide({{1, 0, 12, 0, {}}}, {value}));
  t->SiteQual = GENERIC_SITE;
  OTHERDATA data{};
  EXPECT_EQ(bp_GetOtherDataByName(t.get(), 1, "Tel.", &data), BP_OK);
  const std::string got(reinterpret_cast<const char *>(data.AttribValue.String));
  EXPECT_EQ(got.size(), static_cast<size_t>(BP_TEXT_BYTES - 1));
  // Skips the length byte and takes BP_TEXT_BYTES - 1 letters, leaving one byte of the field for
  // the terminating zero. The cut is not an error: the status stays BP_OK.
  EXPECT_EQ(got, std::string(value.begin() + 1, value.begin() + BP_TEXT_BYTES));
  // A value that runs past the site's values.
  auto u = OpenTable(Guide({{1, 0, 12, 0, {}}}, {{20, 'a', 'b'}}));
  u->SiteQual = GENERIC_SITE;
  EXPECT_EQ(bp_GetOtherDataByName(u.get(), 1, "Tel.", &data), BP_ERR_OVERRUN);
}

// Reads a site's files through repeated calls that return at most 10 entries: TRUE starts again,
// FALSE goes on from the place kept in info. A class number selects the first group of that class,
// and 0 takes all groups in stored order.
TEST_F(BpGuide, ExtendedServiceFilesInBatchesOfTen) {
  PortTable table = chartgen::SamplePortTable();
  Xf2Group twelve{215, {}}, five{215, {}}, eight{90, {}};
  // A file entry is the number of its name record, from 1, and its unique id. The names repeat 1,
  // 2, 3, so entry 1 uses record 2, "PILOT/PORTB.HTM"; the ids start at 1000, 2000 and 3000 to
  // show which group an entry came from.
  for (uint16_t k = 0; k < 12; ++k) twelve.files.push_back({static_cast<uint16_t>(1 + k % 3), 1000u + k});
  for (uint16_t k = 0; k < 5; ++k) five.files.push_back({2, 2000u + k});
  for (uint16_t k = 0; k < 8; ++k) eight.files.push_back({3, 3000u + k});
  (*table.xf2)[1] = {eight, twelve, five};
  auto t = OpenTable(table);
  t->SiteQual = GENERIC_SITE;
  auto ids = [](const SERVICEDATA_INFO &info) {
    std::vector<UINT32> v;
    for (UINT32 k = 0; k < info.ServiceData.uNoOfEntites; ++k) v.push_back(info.ServiceData.XF2Data[k].UniqueID);
    return v;
  };
  SERVICEDATA_INFO info{};
  // One class: 12 in its first group, 10 and then 2; its second group is
  // not reached.
  EXPECT_EQ(bp_GetXF2ServiceData(t.get(), 3, 215, TRUE, &info), BP_REM_MORE);
  ASSERT_EQ(info.ServiceData.uNoOfEntites, 10u);
  EXPECT_EQ(ids(info)[9], 1009u);
  EXPECT_STREQ(reinterpret_cast<char *>(info.ServiceData.XF2Data[1].FileName), "PILOT/PORTB.HTM");
  EXPECT_EQ(info.ServiceData.XF2Data[1].S57Code, 215);
  EXPECT_EQ(bp_GetXF2ServiceData(t.get(), 3, 215, FALSE, &info), BP_OK);
  EXPECT_EQ(ids(info), (std::vector<UINT32>{1010, 1011}));
  EXPECT_EQ(bp_GetXF2ServiceData(t.get(), 3, 215, FALSE, &info), BP_REM_NO_MORE);
  // A call past the end also clears the count, so the entries of the batch before are not taken
  // for new ones.
  EXPECT_EQ(info.ServiceData.uNoOfEntites, 0u);
  // Every class: 25 files, group after group.
  EXPECT_EQ(bp_GetXF2ServiceData(t.get(), 3, 0, TRUE, &info), BP_REM_MORE);
  // A batch may cross groups: the 8 files of class 90 are followed by the first 2 of the next
  // group. The second batch takes that group's other 10, and the last one the remaining 5.
  EXPECT_EQ(ids(info), (std::vector<UINT32>{3000, 3001, 3002, 3003, 3004, 3005, 3006, 3007, 1000, 1001}));
  EXPECT_EQ(info.ServiceData.XF2Data[0].S57Code, 90);
  EXPECT_EQ(bp_GetXF2ServiceData(t.get(), 3, 0, FALSE, &info), BP_REM_MORE);
  EXPECT_EQ(ids(info).front(), 1002u);
  EXPECT_EQ(bp_GetXF2ServiceData(t.get(), 3, 0, FALSE, &info), BP_OK);
  EXPECT_EQ(ids(info), (std::vector<UINT32>{2000, 2001, 2002, 2003, 2004}));
  // The sample's first site: two classes.
  EXPECT_EQ(bp_GetXF2ServiceData(t.get(), 1, 0, TRUE, &info), BP_OK);
  EXPECT_EQ(ids(info), (std::vector<UINT32>{5001, 5002, 5003, 6001}));
  EXPECT_EQ(bp_GetXF2ServiceData(t.get(), 1, 88, TRUE, &info), BP_OK);
  EXPECT_EQ(ids(info), (std::vector<UINT32>{6001}));
  // Nothing to return has two statuses: port 1 has files but none of class 7, while port 2 has
  // none even when asked for every class.
  EXPECT_EQ(bp_GetXF2ServiceData(t.get(), 1, 7, TRUE, &info), BP_REM_NO_DATA);
  EXPECT_EQ(bp_GetXF2ServiceData(t.get(), 2, 0, TRUE, &info), BP_REM_NO_VALUE);
  // A file name record outside its table.
  (*table.xf2)[0] = {{215, {{4, 1}}}};
  auto u = OpenTable(table);
  u->SiteQual = GENERIC_SITE;
  EXPECT_EQ(bp_GetXF2ServiceData(u.get(), 1, 215, TRUE, &info), BP_ERR_OUTSIDE_TABLE);
}

TEST_F(BpGuide, ExternalFileNamesOneByOne) {
  PortTable table = chartgen::SamplePortTable();
  // The sample has three names, so these become the fourth and fifth. 126 characters is the
  // longest name accepted, and 127 is one too many.
  table.externalFileNames->push_back(std::string(126, 'n'));
  table.externalFileNames->push_back(std::string(127, 'x'));
  // The number in a service of kind 7 counts from 0, whereas bp_GetExtFileName counts from 1:
  // service number 3 here and name 4 below are the same name. The two sites are ports 4 and 6.
  table.sites[3].services = {{7, 3, {}}};
  table.sites[5].services = {{7, 4, {}}};
  auto t = OpenTable(table);
  t->SiteQual = GENERIC_SITE;
  EXTERNALFILENAME_INFO info{};
  auto name = [&] { return std::string(reinterpret_cast<char *>(info.ExtFileName)); };
  EXPECT_EQ(bp_GetExternFileName(t.get(), 1, TRUE, &info), BP_OK);
  EXPECT_EQ(name(), "PILOT/PORTA.HTM");
  EXPECT_EQ(bp_GetExternFileName(t.get(), 3, TRUE, &info), BP_REM_MORE);
  EXPECT_EQ(name(), "PHOTO/P0003.JPG");
  EXPECT_EQ(bp_GetExternFileName(t.get(), 3, FALSE, &info), BP_OK);
  EXPECT_EQ(name(), "PILOT/PORTB.HTM");
  EXPECT_EQ(bp_GetExternFileName(t.get(), 3, FALSE, &info), BP_REM_NO_MORE);
  EXPECT_EQ(bp_GetExternFileName(t.get(), 2, TRUE, &info), BP_REM_NO_SERVICES);
  // A site without such a service also empties the name, so the one from the previous call does
  // not remain.
  EXPECT_EQ(name(), "");
  EXPECT_EQ(bp_GetExternFileName(t.get(), 4, TRUE, &info), BP_OK);
  EXPECT_EQ(name(), std::string(126, 'n'));
  EXPECT_EQ(bp_GetExternFileName(t.get(), 6, TRUE, &info), BP_ERR_NAME_TOO_LONG);
  UCHAR buffer[BP_TEXT_BYTES];
  EXPECT_EQ(bp_GetExtFileName(t.get(), 4, buffer, FALSE), BP_OK);
  EXPECT_EQ(bp_GetExtFileName(t.get(), 5, buffer, FALSE), BP_ERR_NAME_TOO_LONG);
  // The buffer was not initialised, so the zero in its last byte was written by the calls above.
  EXPECT_EQ(buffer[BP_TEXT_BYTES - 1], 0);
  EXPECT_EQ(bp_GetExtFileName(t.get(), 6, buffer, FALSE), BP_ERR_OUTSIDE_TABLE);
  EXPECT_EQ(bp_GetExtFileName(t.get(), 0, buffer, FALSE), BP_ERR_OUTSIDE_TABLE);
  // With TRUE as the last argument the number is not held to the table's five names: 12 succeeds,
  // and 13 and 32 fail with BP_ERR_OVERRUN, not BP_ERR_OUTSIDE_TABLE.
  EXPECT_EQ(bp_GetExtFileName(t.get(), 12, buffer, TRUE), BP_OK);
  EXPECT_EQ(bp_GetExtFileName(t.get(), 13, buffer, TRUE), BP_ERR_OVERRUN);
  EXPECT_EQ(bp_GetExtFileName(t.get(), 32, buffer, TRUE), BP_ERR_OVERRUN);
}

// The cases pin the results that callers get, which are not mathematical powers: 0 whenever x is
// 0, even with n = 0; 1 for another x with n = 0; and otherwise n itself, so x = 3 and n = 5 give
// 5.
TEST_F(BpGuide, PowerHelper) {
  struct Case {
    SINT x, n, result;
  } cases[] = {{0, 0, 0}, {0, 5, 0}, {3, 0, 1}, {3, 5, 5}, {-2, 4, 4}};
  for (const Case &c : cases) EXPECT_EQ(bp_Power(c.x, c.n), c.result) << c.x << " " << c.n;
}

}  // namespace
