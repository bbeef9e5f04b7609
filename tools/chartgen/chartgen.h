// Our chart cell writer: little-endian records of the cell format, for test
// fixtures and the host tool velmar-chartgen. Written from the format's
// description alone, so that the engine's reader is checked against an
// independent writer; it shares only the built-in code tables (attribute
// storage types and class attribute lists) with the engine.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace chartgen {

// Version 2 of the writer's cells: bytes 0-7 are a record of type 63 (a type
// no walk knows) with a 2-byte length, whose body starts with the signature;
// then the chain of records follows. Version 2 adds the chart content: layers,
// features, coordinate runs, attributes, languages with their texts and the
// port directory (BuildChart).
constexpr int kWriterVersion = 2;
constexpr uint32_t kSignature = 0x081273ABu;
constexpr uint32_t kChainEnd = 0xFFFFFFFFu;

constexpr uint8_t kLink = 0;
constexpr uint8_t kMapDirectory = 4;
constexpr uint8_t kLanguageDirectory = 5;
constexpr uint8_t kPortDirectory = 6;
constexpr uint8_t kMapHeader = 17;
constexpr uint8_t kLayer = 18;
constexpr uint8_t kBoundingBox = 19;
constexpr uint8_t kRunData = 20;  // a record no walk knows, holding the coordinate runs
constexpr uint8_t kTextResources = 48;
constexpr uint8_t kPortTable = 21;  // a record no walk knows, holding a port table block

struct MapHeader {
  uint16_t code = 0;
  int16_t type = 0;
  int32_t left = 0, bottom = 0, right = 0, top = 0;  // Mercator metres
  uint16_t title = 0, notes = 0;
  int32_t resolutionX = 0, resolutionY = 0;  // card-grid units
  uint16_t intendedUsage = 0, usageLimitations = 0;
  int32_t rangeUpper = 0, rangeLower = 0;
  uint32_t spatialDataAddress = 0, firstLayerAddress = 0;
};

// The map used by the tests: a 50 by 50 km square off the coast, a grid of
// 50,000 by 50,000 units.
MapHeader FixtureMap();

// The 52-byte body of a map-header record.
std::vector<uint8_t> MapHeaderBody(const MapHeader &map);

struct Record {
  uint8_t type = 0;  // 0 to 63
  std::vector<uint8_t> body;
  bool valid = true;      // header bit 15
  int lengthBytes = 0;    // 1, 2 or 4; 0 = the smallest that holds the length
  uint16_t typeBits = 0;  // header bits 8-14
};

class CellWriter {
 public:
  // Starts the cell with the signature record.
  CellWriter();
  // Appends a record; its address.
  uint32_t Add(const Record &record);
  // Appends a link record to target (kChainEnd ends the chain); its address.
  uint32_t AddLink(uint32_t target, bool valid = true);
  // Appends bytes that are no record (a gap the chain jumps over).
  void AddBytes(const std::vector<uint8_t> &bytes);
  void PatchLong(uint32_t address, uint32_t value);
  uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }
  const std::vector<uint8_t> &Bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

// The address of the body of the record at address (its header and length read back).
uint32_t BodyAddress(const std::vector<uint8_t> &cell, uint32_t address);

// A cell of the given maps: after the signature a deleted map directory, a
// link over a gap, the map headers, the map directory, the end of the chain.
std::vector<uint8_t> BuildCell(const std::vector<MapHeader> &maps);

void PutWord(std::vector<uint8_t> &out, uint16_t v);
void PutLong(std::vector<uint8_t> &out, uint32_t v);

bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes);

// ---------------------------------------------------------------------------
// Attribute values, stored as their attribute's storage type says.

// A display-control entry; a repeated entry is written as the byte 255.
struct DisplayEntry {
  uint8_t flags = 0;  // direction, alignment and justification
  uint16_t sizeAndRotation = 0;
  int8_t dx = 0, dy = 0;
  bool repeat = false;
};

struct Value {
  enum class Kind { kNumber, kBytes, kDisplay, kAbsent, kUnknown };
  Kind kind = Kind::kNumber;
  uint32_t number = 0;         // the stored number (before any divisor)
  std::vector<uint8_t> bytes;  // a string or a list
  std::vector<DisplayEntry> display;

  static Value Number(uint32_t n);
  static Value Bytes(std::vector<uint8_t> bytes);
  static Value Text(const std::string &s);
  static Value Display(std::vector<DisplayEntry> entries);
  static Value Absent();
  static Value Unknown();
  bool operator==(const Value &) const = default;
};

// By attribute code.
using Attributes = std::map<uint16_t, Value>;

// The code of an attribute or of an object class by its acronym; throws when
// the tables have none.
uint16_t AttributeCode(const std::string &acronym);
uint8_t ClassCode(const std::string &acronym);

// The presence masks of a class for a set of attribute codes (mask 1 bit 31
// is position 0 of the class's list); throws for a code the list lacks.
std::pair<uint32_t, uint32_t> PresenceMasks(uint8_t objectClass, const Attributes &attributes);

// The attribute data of one feature of a class under the layer's masks:
// every present position in list order, an attribute the feature lacks at
// its absent marker. Throws for a storage type without a marker where one is
// needed, and for the unsupported types 'C', 'F', 'Q' and 'R'.
std::vector<uint8_t> EncodeAttributes(uint8_t objectClass, std::pair<uint32_t, uint32_t> masks,
                                      const Attributes &attributes);

// ---------------------------------------------------------------------------
// Coordinate runs in card-grid units.

struct GridPoint {
  uint16_t x = 0, y = 0;
  bool operator==(const GridPoint &) const = default;
};

struct Run {
  Run() = default;
  Run(std::vector<GridPoint> p, bool bHidden = false, bool bNewRing = true)
      : points(std::move(p)), hidden(bHidden), newRing(bNewRing) {}
  std::vector<GridPoint> points;            // the start point first
  bool hidden = false;                      // pointer bit 30
  bool newRing = true;                      // pointer bit 31
  std::optional<std::vector<uint8_t>> raw;  // the run's bytes as they stand, instead of the points
};

// The bytes of one step with the shortest code: 1 to 3 bytes of deltas, or 5
// for an absolute point (which the step's target is then written as).
std::vector<uint8_t> EncodeStep(int dx, int dy, GridPoint target);
// True when a step is written as an absolute point.
bool IsAbsoluteStep(int dx, int dy);
// A run: its start point, a code per step, the end byte 0.
std::vector<uint8_t> EncodeRun(const std::vector<GridPoint> &points);

// ---------------------------------------------------------------------------
// Layers and features.

struct GridBox {
  uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct MetreBox {
  int32_t x = 0, y = 0;  // lower left, Mercator metres
  uint16_t dx = 0, dy = 0;
};

// An element of an area or line record, or a point of a multi-point record.
struct Element {
  uint8_t zoom = 0x0F;      // types 25 and 33
  uint8_t objectClass = 0;  // type 41
  Attributes attributes;
  std::optional<std::vector<uint8_t>> rawAttributes;  // written as they stand, masks untouched
  std::vector<Run> runs;
  std::vector<Run> secondRuns;  // types 25 and 26
  uint16_t valueWord = 0;       // type 45
  uint16_t dx = 0, dy = 0;      // types 41, 42 and 45
};

struct Feature {
  uint8_t type = 24;
  bool valid = true;
  bool group = false;   // header bit 14
  int lengthBytes = 0;  // 1, 2 or 4; 0 = the smallest that holds the record
  uint8_t objectClass = 0;
  uint8_t zoom = 0x0F;  // high nibble the lowest zoom level, low nibble the highest
  GridBox grid;         // types 24 to 34
  MetreBox metres;      // types 41, 42 and 45
  Attributes attributes;
  std::optional<std::vector<uint8_t>> rawAttributes;
  std::vector<Run> runs;   // types 24 and 32
  int32_t x = 0, y = 0;    // types 40 and 44, Mercator metres
  uint16_t valueWord = 0;  // type 44
  std::vector<Element> elements;
  std::vector<std::pair<uint8_t, uint32_t>> relations;  // type 54
};

// A bounding box of a feature sequence: the grid form (words) or the metre
// form (longs); the walk jumps over the next `skip` items when the view does
// not touch it.
struct FeatureBox {
  bool metreForm = false;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  size_t skip = 0;
};

using FeatureItem = std::variant<Feature, FeatureBox, Record>;

struct Layer {
  uint8_t code = 0;
  uint16_t description = 0;
  uint32_t spatialOrCategory = 0;
  int32_t lower = 0, upper = 0;  // tenths
  uint8_t unitBits = 0;          // header bits 8-10: 0 metres, 1 feet, 2 fathoms
  uint8_t recordType = kLayer;
  std::vector<FeatureItem> features;
  // OR'ed into the masks computed from the features' attributes.
  std::map<uint8_t, std::pair<uint32_t, uint32_t>> extraMasks;
};

// A bounding box of a layer sequence (Mercator metres).
struct LayerBox {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  size_t skip = 0;
};

using LayerItem = std::variant<Layer, LayerBox, Record>;

struct Map {
  MapHeader header;
  std::vector<LayerItem> layers;
};

// ---------------------------------------------------------------------------
// Languages and text resources.

struct TextRecord {
  uint16_t minId = 0, maxId = 0;
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> entries;  // ascending ids
};

struct Language {
  std::string code;      // two letters
  bool unicode = false;  // 16-bit texts
  std::vector<TextRecord> records;
};

std::vector<uint8_t> Text8(const std::string &s);
std::vector<uint8_t> Text16(const std::u16string &s);  // little-endian units

struct Chart {
  std::vector<Map> maps;
  std::vector<Language> languages;
  std::optional<std::vector<uint32_t>> portDirectory;
  // Port table blocks (BuildPortBlock), each in a record of its own whose
  // body address the port directory lists after the addresses above.
  std::vector<std::vector<uint8_t>> portTables;
};

// Addresses of a built chart, for tests that edit it afterwards.
struct ChartLayout {
  std::vector<uint32_t> mapHeaders;
  std::vector<std::vector<uint32_t>> featureRecords;  // per map, every feature item in order
  std::vector<uint32_t> languageDirectory;            // the directory record, when there is one
  std::vector<std::vector<uint32_t>> textRecords;     // per language
};

// A whole chart cell: after the signature the language and port directories,
// the map headers and the map directory, then per map a record of its runs,
// its feature sequences and its layer sequence, then each language's text
// records; every end marker links on to the next record, so that a search
// along the chain passes through.
std::vector<uint8_t> BuildChart(const Chart &chart, ChartLayout *layout = nullptr);

// The chart of the host tool and the fuzz targets: the fixture map with a
// layer of every kind of feature and texts in an 8-bit and a 16-bit language.
Chart SampleChart();

}  // namespace chartgen

namespace chartgen {

// ---------------------------------------------------------------------------
// Aerial-photo indexes: the record chain with the photo-index signature, an
// index header, a record giving the first photo's address, then photos and
// group boxes (each box holds its photos and gives the address after them).

constexpr uint32_t kPhotoSignature = 0x1103EF70u;

struct Photo {
  int32_t left = 0, bottom = 0, right = 0, top = 0;  // Mercator metres
  int32_t resolutionX = 0, resolutionY = 0;          // pixels
  int32_t rangeLower = 0, rangeUpper = 0;            // zoom levels
  std::string path;                                  // relative to the TOPDOWN folder
  uint8_t blocks = 0;                                // 16-byte blocks passed over
};

struct PhotoGroup {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::vector<Photo> photos;
};

// Loose photos first, then the groups.
std::vector<uint8_t> BuildPhotoIndex(const std::vector<Photo> &loose, const std::vector<PhotoGroup> &groups = {});

}  // namespace chartgen
