// Our port table writer: the table block of a port database (sites with
// their names, positions, icons, ranges and services; the service catalogue
// with its texts in several languages and its icons in several graphic modes;
// common data; tide and current station records; the guide's field data,
// extended service files and external file names), as an older port file
// (format 1), inside a chart cell (format 2, through the cell's port
// directory) or as a port-services guide (format 3). Written from the format's
// description alone, so that the engine's reader is checked against an
// independent writer.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace chartgen {

// Qualifier codes of a site's flags (bits 5-11).
enum : uint8_t {
  kQualifierPort = 0,
  kQualifierPointOfInterest = 1,
  kQualifierTown = 2,
  kQualifierLakePond = 9,
  kQualifierTideStation = 17,
  kQualifierCurrentStation = 25,
  kQualifierHut = 33,
  kQualifierStartingPoint = 41,
  kQualifierResort = 49,
  kQualifierPark = 57,
};

// Table ids of the directory.
enum : uint16_t {
  kTabLanguages = 2,
  kTabTexts = 3,
  kTabIconModes = 4,
  kTabIcons = 5,
  kTabGroups = 6,
  kTabItems = 7,
  kTabGeoIndex = 8,
  kTabNameIndex = 9,
  kTabSites = 10,
  kTabItemToTable = 11,
  kTabCommonData = 12,
  kTabTideStations = 13,
  kTabCurrentStations = 14,
  kTabXf2 = 15,
  kTabExternalFileNames = 16,
  kTabFieldDescriptions = 17,
};

// A service entry of a site: the item and the record of the site's data in
// the item's table (its table through the item-to-table map).
struct PortService {
  uint16_t item = 0;
  int32_t record = -1;                // 0-based record; -1: data offset 0
  std::optional<uint32_t> rawOffset;  // the data offset as it stands
};

struct PortSite {
  std::string name;
  int32_t x = 0, y = 0;  // Mercator metres
  uint8_t qualifier = kQualifierPort;
  uint8_t range = 0;  // flags bits 0-4
  int16_t iconDx = 0, iconDy = 0;
  int mainPort = 0;  // 1-based site number of its main port, 0: none
  std::vector<PortService> services;
};

// A service item or group: icon code, token (text) code, parent group.
struct CatalogueEntry {
  uint16_t icon = 0, token = 0, parent = 0;
};

// A language of the texts: text k is texts[k - 1].
struct PortLanguage {
  uint16_t code = 1;
  std::string name;
  std::vector<std::string> texts;
};

// An icon set: icon code k is icons[k - 1] (its id and dataBytes of data).
struct IconMode {
  uint16_t mode = 0;
  uint16_t dataBytes = 0;
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> icons;
};

struct CommonEntry {
  uint16_t id = 0;
  std::vector<uint8_t> data;
};

// A record of a station table: the type word and the data block, whose
// reference names a record (0-based, -1: none) of the table with refTableId.
struct Station {
  uint16_t type = 0;
  uint16_t refTableId = 0;
  int32_t refRecord = -1;
  std::vector<uint8_t> data;
};

// A field of the guide's other data: for type 0 the enumeration's texts.
struct FieldDescriptor {
  uint8_t type = 0, format = 0;
  uint16_t nameText = 0;
  uint8_t count = 0;
  std::vector<uint16_t> enumTexts;
};

// A data table of the guide's other data (id 256 or more): the field list and
// per record the values of one site, in field order.
struct FieldTable {
  uint16_t id = 256;
  std::vector<FieldDescriptor> fields;
  std::vector<std::vector<uint8_t>> values;
};

// A group of extended service files of one S-57 class: (file name record
// number, unique id) per file.
struct Xf2Group {
  uint16_t s57 = 0;
  std::vector<std::pair<uint16_t, uint32_t>> files;
};

// A table written as it stands: its id, record size, records and any bytes
// after them.
struct RawTable {
  uint16_t id = 0;
  uint16_t recordSize = 0;
  uint16_t records = 0;
  std::vector<uint8_t> body;
};

struct PortTable {
  std::vector<PortSite> sites;
  std::vector<CatalogueEntry> groups, items;
  std::vector<PortLanguage> languages;
  std::vector<IconMode> iconModes;
  std::optional<std::vector<std::pair<uint16_t, uint16_t>>> itemToTable;  // (table id, item)
  std::optional<std::vector<CommonEntry>> common;
  std::optional<std::vector<Station>> tideStations, currentStations;
  std::vector<FieldTable> fieldTables;
  std::optional<std::vector<std::vector<Xf2Group>>> xf2;  // per record: a site's groups
  std::optional<std::vector<std::string>> externalFileNames;
  std::vector<RawTable> extraTables;  // appended to the directory
  std::vector<uint16_t> omit;         // ids left out of the directory
  bool reverseDirectory = false;      // the directory lists the tables last to first
  uint16_t leadingHeader = 0;         // format 3: a header of this length, marked by the signature
};

// Where the writer put things, relative to the block's start.
struct PortTableLayout {
  std::map<uint16_t, uint32_t> tables;   // id: table start
  uint32_t directory = 0;                // the directory's count word
  std::vector<uint32_t> siteRecords;     // per site (in site order)
  std::vector<uint32_t> portData;        // per site
  std::vector<uint32_t> nameRecords;     // per name index position
  std::vector<uint32_t> geoRecords;      // per geographic index position
  std::vector<int> nameOrder;            // site (0-based) per name index position
  std::vector<int> geoOrder;             // site per geographic index position
  std::vector<uint32_t> languageTables;  // per language: its text table
  std::vector<uint32_t> iconTables;      // per graphic mode
};

// The name order of the index: folded ASCII letters compared as signed
// bytes, names equal but for case in site order.
bool NameBefore(const std::string &a, const std::string &b);

// The table block, offsets relative to its first byte.
std::vector<uint8_t> BuildPortBlock(const PortTable &table, PortTableLayout *layout = nullptr);
// An older port file: its 58-byte header, then the block.
std::vector<uint8_t> BuildPortFile(const PortTable &table, PortTableLayout *layout = nullptr);
// A port-services guide file (".PSG"): the block at address 0.
std::vector<uint8_t> BuildGuideFile(const PortTable &table, PortTableLayout *layout = nullptr);

// The sample of the host tool and the fuzz targets: sites of every qualifier
// with main and secondary ports, a catalogue in five languages and two icon
// sets, common data, tide and current stations, guide fields, extended
// service files and external file names.
PortTable SamplePortTable();

}  // namespace chartgen
