// Random charts written by our writer and read back by the engine: 300
// features of every record type with random classes, zooms, group flags,
// runs, attributes (absent and unknown values among them) and texts in an
// 8-bit and a 16-bit language. Every point is checked against the
// independent run decoder at the scalings -2, 0 and 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "CHARTLIB/ch2_tables.h"
#include "chart_walk.h"
#include "oracle_tool.h"
#include "build_paths.h"

namespace {

using chartgen::Element;
using chartgen::Feature;
using chartgen::GridPoint;
using chartgen::Value;
using RunSpec = chartgen::Run;

// Items outnumber records: a record with elements yields one to four of them, so the count checked
// at the end is a lower bound, 12 types times 300, or 3600.
constexpr int kFeaturesPerType = 300;
// Ids run from 9 to 408. RandomValue draws its 'B' and 'T' values from this range, and the same
// base turns an id back into an index of the expected texts. The texts are written in blocks of
// 20, so kTexts has to stay a multiple of 20 or the last block runs past the range.
constexpr uint16_t kFirstText = 9;
constexpr uint16_t kTexts = 400;
// The position in this list also picks the layer (code 4 * t + 1, so 1, 5, 9 up to 45) and the
// slot in the expected lists.
const uint8_t kTypes[] = {24, 25, 26, 32, 33, 34, 40, 41, 42, 44, 45, 54};
const SINT kScalings[] = {-2, 0, 3};
constexpr UINT32 kOriginX = 3000, kOriginY = 4000;  // the views' origin in grid units

// What one returned feature (or element, or point) should read back as.
struct Expected {
  uint8_t type = 0;
  uint8_t objectClass = 0;
  uint8_t zoom = 0;
  bool group = false;
  Value::Kind kind{};
  chartgen::Attributes attributes;  // the feature's own values
  // Filled in after the whole layer has been drawn, since the masks depend on what the other
  // features of the same class carry.
  std::pair<uint32_t, uint32_t> masks{0, 0};
  // secondRuns is filled for types 25 and 26, whose elements carry two separate run lists.
  std::vector<RunSpec> runs, secondRuns;
  bool point = false;
  int32_t x = 0, y = 0;  // metres
  bool value = false;
  uint16_t valueWord = 0;
  std::vector<std::pair<uint8_t, uint32_t>> relations;
};

class Random {
 public:
  explicit Random(uint32_t seed) : m_engine(seed) {}
  // Both ends are included, and lo must not exceed hi. Each draw moves the one shared engine on,
  // so adding, dropping or reordering a call changes all the data drawn after it.
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }
  bool Chance(int percent) { return Int(0, 99) < percent; }

 private:
  std::mt19937 m_engine;
};

// The object classes that have an attribute list.
std::vector<uint8_t> Classes() {
  std::vector<uint8_t> classes;
  // Code 0 is left out, and a zero first attribute code marks an empty list. RandomFeature indexes
  // into the result, so it must not come back empty.
  for (int c = 1; c < CH2_OBJECT_CLASS_ROWS; ++c) {
    if (sglS57ObjectClassTable[c].usAttributeCode[0] != 0) classes.push_back(static_cast<uint8_t>(c));
  }
  return classes;
}

// A random value of an attribute's storage type; the display control has
// one entry per zoom level of the feature.
Value RandomValue(Random &r, uint16_t code, uint8_t zoom) {
  const char type = sglS57AttributeEncodingTable[code].cStorageType;
  if (type != 'D' && type != 'N' && r.Chance(15)) return r.Chance(50) ? Value::Absent() : Value::Unknown();
  switch (type) {
    case 'A':
    case 'S': {
      std::string s;
      for (int i = r.Int(0, 20); i > 0; --i) s += static_cast<char>(r.Int(32, 126));
      return Value::Text(s);
    }
    case 'L': {
      std::vector<uint8_t> list;
      for (int i = r.Int(0, 6); i > 0; --i) list.push_back(static_cast<uint8_t>(r.Int(1, 253)));
      return Value::Bytes(list);
    }
    case 'B':
    case 'T':
      return Value::Number(static_cast<uint32_t>(r.Int(kFirstText, kFirstText + kTexts - 1)));
    case 'E':
      return Value::Number(static_cast<uint32_t>(r.Int(0, 253)));
    case 'G':
      return Value::Number(static_cast<uint32_t>(r.Int(3, 65535)));
    case 'H':
      // The two halves of the range leave out 0x7FFE and 0x7FFF. Values from 0x8000 up are
      // expected back as large positive numbers, not as negative ones.
      return Value::Number(static_cast<uint32_t>(r.Chance(50) ? r.Int(0, 0x7FFD) : r.Int(0x8000, 0xFFFF)));
    case 'J':
    case 'O':
      return Value::Number(static_cast<uint32_t>(r.Int(0, 0xFFFD)));
    case 'K':
    case 'P':
      // The distribution works on int, so the draw is doubled in unsigned arithmetic to reach the
      // upper half of 32 bits. The largest value is 0xFFFFFFFC, and the values are even.
      return Value::Number(static_cast<uint32_t>(r.Int(0, 0x7FFFFFFE)) * 2u);
    case 'M':
      // A negative number travels as its 32-bit pattern: -5 becomes 4294967291, and CheckAttribute
      // casts it back to int32_t before dividing.
      return Value::Number(static_cast<uint32_t>(r.Int(-2000000000, 2000000000)));
    case 'D': {
      std::vector<chartgen::DisplayEntry> entries;
      // The zoom byte holds the lowest level in its high four bits and the highest in its low
      // four. 0x25 gives 5 - 2 + 1 = 4 entries; a reversed range such as 0x52 gives -2, which is
      // raised to an empty list.
      const int count = std::max((zoom & 15) - (zoom >> 4) + 1, 0);
      for (int i = 0; i < count; ++i) {
        chartgen::DisplayEntry e;
        // The first entry has nothing before it to repeat. A repeating entry still gets random
        // fields of its own, which CheckAttribute ignores in favour of the entry before.
        e.repeat = i > 0 && r.Chance(40);
        e.flags = static_cast<uint8_t>(r.Int(0, 254));
        e.sizeAndRotation = static_cast<uint16_t>(r.Int(0, 65535));
        e.dx = static_cast<int8_t>(r.Int(-128, 127));
        e.dy = static_cast<int8_t>(r.Int(-128, 127));
        entries.push_back(e);
      }
      return Value::Display(entries);
    }
    default:
      ADD_FAILURE() << "no value for type " << type;
      return Value::Number(0);
  }
}

chartgen::Attributes RandomAttributes(Random &r, uint8_t objectClass, uint8_t zoom) {
  chartgen::Attributes a;
  const U16 *list = sglS57ObjectClassTable[objectClass].usAttributeCode;
  for (int p = 0; p < CH2_ATTRIBUTE_POSITIONS && list[p] != 0; ++p) {
    // Display control has no absent marker: a feature of a class that carries
    // it always gives it.
    const bool always = sglS57AttributeEncodingTable[list[p]].cStorageType == 'D';
    // Roughly a third of the possible attributes are given. Those left out matter too: when
    // another feature of the class in the layer has one, this feature must read it back as absent.
    if (always || r.Chance(35)) a[list[p]] = RandomValue(r, list[p], zoom);
  }
  return a;
}

std::vector<RunSpec> RandomRuns(Random &r) {
  std::vector<RunSpec> runs;
  for (int n = r.Int(0, 3); n > 0; --n) {
    RunSpec run;
    run.points.push_back({static_cast<uint16_t>(r.Int(0, 65535)), static_cast<uint16_t>(r.Int(0, 65535))});
    // The largest step is 3000 in a fifth of the runs, 7 in two fifths and 127 in the other two
    // fifths, so that short and long steps both occur. IsAbsoluteStep later tells the oracle which
    // of them are absolute.
    const int reach = r.Chance(20) ? 3000 : r.Chance(50) ? 7 : 127;
    for (int i = r.Int(0, 40); i > 0; --i) {
      const GridPoint last = run.points.back();
      // The sum is formed in int and then clamped, so a run near the border stops there instead of
      // wrapping round: 65530 + 100 becomes 65535. Steps cut short this way can leave equal points
      // in a row.
      run.points.push_back({static_cast<uint16_t>(std::clamp(last.x + r.Int(-reach, reach), 0, 65535)),
                            static_cast<uint16_t>(std::clamp(last.y + r.Int(-reach, reach), 0, 65535))});
    }
    run.hidden = r.Chance(20);
    // The first run has no ring to go on with, so it has to open one; the test for an empty list
    // must come before the push.
    run.newRing = runs.empty() || r.Chance(60);
    runs.push_back(run);
  }
  return runs;
}

// The two halves of the byte are drawn together, so the lowest level may lie above the highest.
// Such features are still expected back from the walk.
uint8_t RandomZoom(Random &r) { return static_cast<uint8_t>(r.Int(0, 255)); }

// One record of a type, and what the walk should return for it.
Feature RandomFeature(Random &r, uint8_t type, const std::vector<uint8_t> &classes, std::vector<Expected> *pOut) {
  const auto pick = [&] { return classes[static_cast<size_t>(r.Int(0, static_cast<int>(classes.size()) - 1))]; };
  Feature f;
  f.type = type;
  f.group = r.Chance(30);
  f.objectClass = pick();
  f.zoom = type == 54 ? 0x0F : RandomZoom(r);  // a relation holds at every zoom level
  if (r.Chance(20)) f.lengthBytes = 4;
  f.grid = {static_cast<uint16_t>(r.Int(0, 65535)), static_cast<uint16_t>(r.Int(0, 65535)),
            static_cast<uint16_t>(r.Int(0, 65535)), static_cast<uint16_t>(r.Int(0, 65535))};
  // An element's point lies at this corner plus its own offset: up to 20000 plus up to 30000 stays
  // within the same 50000 metres that the single points below are drawn from.
  f.metres = {-142000 + r.Int(0, 20000), 6507000 + r.Int(0, 20000), static_cast<uint16_t>(r.Int(0, 65535)),
              static_cast<uint16_t>(r.Int(0, 65535))};
  f.x = -142000 + r.Int(0, 50000);
  f.y = 6507000 + r.Int(0, 50000);
  f.valueWord = static_cast<uint16_t>(r.Int(0, 65535));
  const bool elements = type == 25 || type == 26 || type == 33 || type == 34 || type == 41 || type == 42 || type == 45;
  const bool zoomPerElement = type == 25 || type == 33;
  // Type 45 is the mixed case: it has elements, but its attributes belong to the feature and are
  // shared by all of them. The other element types draw attributes for each element.
  if (!elements || type == 45) f.attributes = RandomAttributes(r, f.objectClass, f.zoom);
  if (type == 24 || type == 32) f.runs = RandomRuns(r);
  if (type == 54) {
    for (int i = r.Int(0, 140); i > 0; --i)
      f.relations.push_back({static_cast<uint8_t>(r.Int(0, 255)), static_cast<uint32_t>(r.Int(0, 0x7FFFFFFF))});
  }
  Expected e;
  e.type = type;
  e.objectClass = f.objectClass;
  e.zoom = f.zoom;
  e.group = f.group;
  if (!elements) {
    e.attributes = f.attributes;
    e.runs = f.runs;
    e.point = type == 40 || type == 44;
    e.x = f.x;
    e.y = f.y;
    e.value = type == 44;
    e.valueWord = f.valueWord;
    e.relations = f.relations;
    // A record without elements reads back as one item. The order of the pushes here is the order
    // in which the walk is compared, so each record must add its items as it is made.
    pOut->push_back(e);
    return f;
  }
  for (int n = r.Int(1, 4); n > 0; --n) {
    Element el;
    el.zoom = RandomZoom(r);
    el.objectClass = pick();
    // Type 41 gives each element its own class, and types 25 and 33 their own zoom; otherwise the
    // feature's holds. The attributes must be drawn from these effective values, because the class
    // decides which are possible and the zoom decides how many display entries there are.
    const uint8_t cls = type == 41 ? el.objectClass : f.objectClass;
    const uint8_t zoom = zoomPerElement ? el.zoom : f.zoom;
    if (type != 45) el.attributes = RandomAttributes(r, cls, zoom);
    if (type == 25 || type == 26 || type == 33 || type == 34) el.runs = RandomRuns(r);
    if (type == 25 || type == 26) el.secondRuns = RandomRuns(r);
    el.dx = static_cast<uint16_t>(r.Int(0, 30000));  // the points stay on the map's grid
    el.dy = static_cast<uint16_t>(r.Int(0, 30000));
    el.valueWord = static_cast<uint16_t>(r.Int(0, 65535));
    f.elements.push_back(el);
    Expected x = e;
    x.objectClass = cls;
    x.zoom = zoom;
    x.attributes = type == 45 ? f.attributes : el.attributes;
    x.runs = el.runs;
    x.secondRuns = el.secondRuns;
    x.point = type == 41 || type == 42 || type == 45;
    // Adding in unsigned arithmetic keeps the negative corner well defined: -142000 is 4294825296,
    // plus 30000 is 4294855296, which is -112000 as a signed number.
    x.x = static_cast<int32_t>(static_cast<uint32_t>(f.metres.x) + el.dx);
    x.y = static_cast<int32_t>(static_cast<uint32_t>(f.metres.y) + el.dy);
    x.value = type == 45;
    x.valueWord = el.valueWord;
    pOut->push_back(x);
  }
  return f;
}

double ValueWord(uint16_t w) {
  // The low 14 bits are a signed number and the top two choose its scale. 0x0005 is 5 * 0.1 = 0.5,
  // 0x8005 is 5 * 10 = 50, and 0x7FFE has the low bits 0x3FFE, so -2 * 1 = -2.
  int v = w & 0x3FFF;
  if (v >= 0x2000) v -= 0x4000;
  const double scale[] = {0.1, 1, 10, 100};
  return v * scale[w >> 14];
}

// The value an attribute should decode to, checked against what was read.
void CheckAttribute(const ATTRIBUTEINFO2 &got, ERRORCODE status, uint16_t code, const Value &v,
                    const std::string &where) {
  const S57ATTRIBUTEROW2 &row = sglS57AttributeEncodingTable[code];
  // The code must be set even for absent and unknown values. A failed ASSERT leaves this helper
  // but not the test, which goes on with the next attribute.
  ASSERT_EQ(got.usAttributeCode, code) << where;
  if (v.kind == Value::Kind::kAbsent || v.kind == Value::Kind::kUnknown) {
    EXPECT_EQ(status, v.kind == Value::Kind::kAbsent ? CH2_REM_VALUE_ABSENT : CH2_REM_VALUE_UNKNOWN) << where;
    return;
  }
  ASSERT_EQ(status, CH2_OK) << where;
  // The table field serves as divisor or as text base, depending on the storage type. 0 and 1 both
  // mean no scaling here, which also rules out a division by zero; the text types compare the
  // plain id.
  const double divisor = row.usDivisorOrTextBase > 1 ? row.usDivisorOrTextBase : 1;
  const auto &u = got.uAttributeValue;
  switch (row.cStorageType) {
    case 'A':
    case 'S':
      EXPECT_EQ(std::vector<uint8_t>(u.sString.cString, u.sString.cString + u.sString.iNoOfCharsInString), v.bytes)
          << where;
      break;
    case 'L':
      EXPECT_EQ(std::vector<uint8_t>(u.sList.ucAttributeListValue, u.sList.ucAttributeListValue + u.sList.iNoInList),
                v.bytes)
          << where;
      break;
    case 'B':
    case 'T':
      EXPECT_EQ(u.ulResourceId, v.number) << where;
      break;
    case 'E':
      EXPECT_EQ(u.ucEnum, v.number) << where;
      break;
    case 'G':
    case 'O':
    case 'P':
      // Integer types drop the fraction after dividing: 25 with a divisor of 10 is expected as 2.
      EXPECT_EQ(u.ulUnsignedInteger, static_cast<ULONG>(v.number / divisor)) << where;
      break;
    case 'H':
    case 'J':
    case 'K':
      EXPECT_DOUBLE_EQ(u.fFloat, v.number / divisor) << where;
      break;
    case 'M':
      EXPECT_DOUBLE_EQ(u.fFloat, static_cast<int32_t>(v.number) / divisor) << where;
      break;
    case 'D': {
      // An ASSERT, because the loop below indexes the decoded levels by the expected count.
      ASSERT_EQ(u.sDisplayControl.iNoInDisplayControl, static_cast<SINT>(v.display.size())) << where;
      chartgen::DisplayEntry last;
      for (size_t i = 0; i < v.display.size(); ++i) {
        // last holds the resolved entry, not the raw one, so a chain of repeats carries the same
        // values on: A, repeat, repeat is checked as A, A, A.
        const chartgen::DisplayEntry e = v.display[i].repeat ? last : v.display[i];
        const ATTRIBUTEDSPCNT2 &g = u.sDisplayControl.sForZoomLevel[i];
        EXPECT_EQ(g.ucDirectionAlignmentAndJustification, e.flags) << where;
        EXPECT_EQ(g.iSymbolSizeAndRotation, e.sizeAndRotation) << where;
        EXPECT_EQ(g.cOffsetX, e.dx) << where;
        EXPECT_EQ(g.cOffsetY, e.dy) << where;
        last = e;
      }
      break;
    }
    default:
      ADD_FAILURE() << where << ": type " << row.cStorageType;
  }
}

class Ch2RoundTrip : public testing::Test {
 protected:
  ChartFiles files;
};

TEST_F(Ch2RoundTrip, RandomFeaturesOfEveryRecordTypeReadBackEqual) {
  Random r(5151);
  const std::vector<uint8_t> classes = Classes();
  chartgen::Chart chart;
  chartgen::Map map;
  map.header = chartgen::FixtureMap();
  // One metre a grid unit over the whole 16-bit grid.
  map.header.resolutionX = 65535;
  map.header.resolutionY = 65535;
  map.header.right = map.header.left + 65535;
  map.header.top = map.header.bottom + 65535;
  std::vector<std::vector<Expected>> expected;
  for (size_t t = 0; t < std::size(kTypes); ++t) {
    chartgen::Layer layer;
    layer.code = static_cast<uint8_t>(4 * t + 1);
    expected.emplace_back();
    for (int i = 0; i < kFeaturesPerType; ++i) {
      layer.features.emplace_back(std::in_place_type<Feature>, RandomFeature(r, kTypes[t], classes, &expected.back()));
    }
    // The layer's masks: every attribute any feature of a class carries.
    std::map<uint8_t, chartgen::Attributes> union_;
    for (const Expected &e : expected.back()) {
      for (const auto &[code, v] : e.attributes) union_[e.objectClass][code] = v;
    }
    // This needs a second pass, as the union is complete only after the layer's last item. It is
    // kept per layer, so the same class may have different masks in another layer.
    for (Expected &e : expected.back()) e.masks = chartgen::PresenceMasks(e.objectClass, union_[e.objectClass]);
    map.layers.push_back(layer);
  }
  chart.maps.push_back(map);
  // Texts of every id, in English (8-bit) and German (16-bit).
  std::vector<std::string> english, german;
  chartgen::Language en{"EN", false, {}}, de{"DE", true, {}};
  // Each record covers 20 consecutive ids, from id to id + 19, which makes 20 records a language.
  for (uint16_t id = kFirstText; id < kFirstText + kTexts; id += 20) {
    chartgen::TextRecord e8{id, static_cast<uint16_t>(id + 19), {}}, e16{id, static_cast<uint16_t>(id + 19), {}};
    for (uint16_t k = id; k < id + 20; ++k) {
      std::string s;
      std::u16string s16;
      for (int i = r.Int(0, 40); i > 0; --i) {
        s += static_cast<char>(r.Int(32, 126));
        // The 16-bit units are drawn freely, unpaired surrogates included, so the text must come
        // back as raw units without any conversion.
        s16 += static_cast<char16_t>(r.Int(32, 0xFFFF));
      }
      english.push_back(s);
      // The expected German text is kept as bytes, two to a unit, because the length read back is
      // compared in bytes. The copy is made before the temporary from Text16 goes away.
      german.push_back(std::string(reinterpret_cast<const char *>(chartgen::Text16(s16).data()), 2 * s16.size()));
      e8.entries.push_back({k, chartgen::Text8(s)});
      e16.entries.push_back({k, chartgen::Text16(s16)});
    }
    en.records.push_back(e8);
    de.records.push_back(e16);
  }
  chart.languages = {en, de};
  const SINT id = files.Open("roundtrip.nv2", chartgen::BuildChart(chart));

  RESOURCECONTEXT2 texts[2] = {};
  // Each language keeps a context of its own, so a text id can be read in both without switching.
  // The directory is loaded first, then the language chosen, then its table loaded.
  for (int l = 0; l < 2; ++l) {
    texts[l].iChartDeviceId = id;
    ASSERT_EQ(ch2_LoadLanguageDirectory(id, &texts[l], nullptr), CH2_OK);
    ASSERT_EQ(ch2_SetLanguage(l == 0 ? "EN" : "DE", &texts[l]), CH2_OK);
    ASSERT_EQ(ch2_LoadTextResourceTable(&texts[l]), CH2_OK);
  }

  MAPCONTEXT2 context = chart_walk::MapContext(id);
  std::map<SINT, std::vector<std::vector<POINT>>> decoded;  // per scaling: runs and points in walk order
  // Each line added here goes with one entry of decoded at the same scaling. The oracle's answers
  // are matched by that position, so the two must grow in step.
  std::map<SINT, std::string> oracleInput;
  size_t items = 0;
  for (SINT s : kScalings) {
    context.sMapZoom.iScaling = CH2_MAX_OVZ + s;
    context.sMapView.sPointScreenOrg = chart_walk::GridPixel(static_cast<SINT>(kOriginX), static_cast<SINT>(kOriginY));
    context.sChartView.iScaling = s;
    context.sChartView.ulViewOrigX = kOriginX;
    context.sChartView.ulViewOrigY = kOriginY;
    LAYERCONTEXT2 layer{};
    for (size_t t = 0; t < std::size(kTypes); ++t) {
      // The first call of each scaling passes 1 to begin the layer walk again; the later ones go
      // on to the next layer in the order written.
      ASSERT_EQ(ch2_GetLayer(&context, &layer, t == 0 ? 1 : 0), CH2_OK);
      const std::vector<Expected> &want = expected[t];
      FEATURECONTEXT2 feature{};
      for (size_t i = 0; i < want.size(); ++i) {
        const Expected &e = want[i];
        const std::string where = "type " + std::to_string(e.type) + " item " + std::to_string(i);
        ASSERT_EQ(ch2_GetFeature(&context, &layer, &feature, 0), CH2_OK) << where;
        const FEATUREINFO2 &info = feature.sFeatureRecordInfo;
        ASSERT_EQ(feature.usRecordTypeOfFeature, e.type) << where;
        EXPECT_EQ(info.ucS57Type, e.objectClass) << where;
        EXPECT_EQ(info.cMinZoomLevel, e.zoom >> 4) << where;
        EXPECT_EQ(info.cMaxZoomLevel, e.zoom & 15) << where;
        EXPECT_EQ(info.bGroupFlag, e.group ? 1 : 0) << where;
        if (e.value) {
          EXPECT_DOUBLE_EQ(info.fValue, ValueWord(e.valueWord)) << where;
        }
        // The points: the oracle's input, one run or one point a line.
        const auto line = [&](const std::vector<GridPoint> &points) {
          // A line holds the scaling, the origin and then x, y and a flag for each point. The
          // scaling and origin must be those set in the context above, or the oracle decodes for
          // another view. The first point has no step before it, so its flag is 0.
          std::string input = std::to_string(s) + " " + std::to_string(kOriginX) + " " + std::to_string(kOriginY);
          for (size_t k = 0; k < points.size(); ++k) {
            const bool absolute =
                k > 0 && chartgen::IsAbsoluteStep(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y);
            input += " " + std::to_string(points[k].x) + " " + std::to_string(points[k].y) + (absolute ? " 1" : " 0");
          }
          oracleInput[s] += input + "\n";
        };
        if (e.point) {
          EXPECT_EQ(info.lLongitudeCoordinates, e.x) << where;
          EXPECT_EQ(info.lLatitudeCoordinates, e.y) << where;
          // A point is a run of one point: its grid position is its metres from the map's corner.
          line({{static_cast<uint16_t>(e.x - map.header.left), static_cast<uint16_t>(e.y - map.header.bottom)}});
          decoded[s].push_back({{info.lxViewCoordinates, info.lyViewCoordinates}});
        }
        for (bool second : {false, true}) {
          const std::vector<RunSpec> &runs = second ? e.secondRuns : e.runs;
          if (second && e.type != 25 && e.type != 26) continue;
          if (e.point || e.type == 54) {
            // Points and relations have no runs.
            layer.usCurrentState = LAYERSTATE_RETRIVED_FEATURE2;
            EXPECT_TRUE(chart_walk::ReadRuns(&context, &layer, &feature, second).buffers.at(0).empty()) << where;
            continue;
          }
          // Reading the first list may move the layer's state on, so it is set back before each
          // read and both lists start from the same state.
          layer.usCurrentState = LAYERSTATE_RETRIVED_FEATURE2;
          const chart_walk::Polylines p = chart_walk::ReadRuns(&context, &layer, &feature, second);
          // Join the buffers of each run; check the statuses of rings and hidden runs.
          size_t run = 0;
          bool continued = false;
          for (size_t b = 0; b < p.buffers.size(); ++b) {
            // An empty buffer starts no run and leaves continued as it was.
            if (p.buffers[b].empty()) continue;
            if (!continued) {
              ASSERT_LT(run, runs.size()) << where;
              decoded[s].emplace_back();
              line(runs[run].points);
              EXPECT_EQ(p.hidden[b], runs[run].hidden ? 1 : 0) << where;
              ++run;
            }
            auto &last = decoded[s].back();
            // When a run overflows a buffer, the next buffer opens with the last point of the one
            // before; that point is skipped so that it does not count twice.
            last.insert(last.end(), p.buffers[b].begin() + (continued ? 1 : 0), p.buffers[b].end());
            continued = p.statuses[b] == CH2_REM_BUFFER_FULL;
            // run has already moved on, so runs[run] is the following run: the status that ends
            // one run tells whether the next opens a new ring. The last run has no successor, and
            // its status is not checked.
            if (!continued && run < runs.size()) {
              EXPECT_EQ(p.statuses[b], runs[run].newRing ? CH2_OK : CH2_REM_RING_GOES_ON) << where;
            }
          }
          EXPECT_EQ(run, runs.size()) << where;
        }
        // Attributes, texts and relations do not depend on the view, so they are checked at one
        // scaling. Scaling 0 must therefore stay in kScalings, or nothing is counted in items.
        if (s != 0) continue;
        ++items;
        // Attributes, in list order: the feature's own values, or absent
        // where another feature of the class carries one.
        std::vector<std::pair<uint16_t, Value>> want;
        const U16 *list = sglS57ObjectClassTable[e.objectClass].usAttributeCode;
        for (int pos = 0; pos < CH2_ATTRIBUTE_POSITIONS && list[pos] != 0; ++pos) {
          // Position 0 is the top bit of the first mask and position 31 its lowest; position 32 is
          // the top bit of the second mask and 63 its lowest.
          const bool present = pos < 32 ? (e.masks.first >> (31 - pos)) & 1 : (e.masks.second >> (63 - pos)) & 1;
          if (!present) continue;
          const auto it = e.attributes.find(list[pos]);
          want.push_back({list[pos], it == e.attributes.end() ? Value::Absent() : it->second});
        }
        // The loop runs one call past the last expected attribute, so that a surplus attribute or
        // a missing end status is noticed.
        for (size_t k = 0; k <= want.size(); ++k) {
          ATTRIBUTEINFO2 got{};
          const ERRORCODE status = ch2_GetAttribute(&id, &feature, &got, k == 0);
          if (k == want.size()) {
            EXPECT_EQ(status, CH2_REM_NO_MORE_ATTRIBUTES) << where;
            break;
          }
          CheckAttribute(got, status, want[k].first, want[k].second, where + " attribute " + std::to_string(k));
          // The same by its code.
          ATTRIBUTEINFO2 byCode{};
          // This lookup falls in the middle of the walk and uses the same feature context, so it
          // must not disturb which attribute the next step of the walk returns.
          const ERRORCODE specific = ch2_GetSpecificAttribute(&id, &feature, &byCode, want[k].first);
          CheckAttribute(byCode, specific, want[k].first, want[k].second, where + " by code");
          // Text ids read their texts in both languages.
          const char st = sglS57AttributeEncodingTable[want[k].first].cStorageType;
          if ((st == 'T' || st == 'B') && status == CH2_OK) {
            for (int l = 0; l < 2; ++l) {
              // The longest text has 40 characters, 80 bytes in the 16-bit language, so it fits.
              // length goes in as the buffer's size and comes back as the number of bytes read.
              char buffer[200];
              USHORT length = sizeof buffer;
              ASSERT_EQ(ch2_GetResourceText(got.uAttributeValue.ulResourceId, &texts[l], buffer, &length), CH2_OK);
              const std::string &text = (l == 0 ? english : german)[got.uAttributeValue.ulResourceId - kFirstText];
              EXPECT_EQ(std::string(buffer, length), text) << where;
            }
          }
        }
        if (e.type == 54) {
          RELATIONDATA2 rel{};
          std::vector<std::pair<uint8_t, uint32_t>> all;
          for (BOOL restart = TRUE;; restart = FALSE) {
            const ERRORCODE status = ch2_GetRelationData(id, &feature, &rel, restart);
            // The entries are taken before the status is looked at, since the last, partly filled
            // table comes with a status other than buffer full.
            for (SINT k = 0; k < rel.iNumOfEntries; ++k) all.push_back({rel.sEntry[k].ucByte, rel.sEntry[k].ulLong});
            if (status != CH2_REM_BUFFER_FULL) break;
          }
          EXPECT_EQ(all, e.relations) << where;
        }
      }
      EXPECT_EQ(ch2_GetFeature(&context, &layer, &feature, 0), CH2_REM_NO_MORE_FEATURES);
    }
    EXPECT_EQ(ch2_GetLayer(&context, &layer, 0), CH2_REM_NO_MORE_LAYERS);
  }
  EXPECT_GE(items, std::size(kTypes) * kFeaturesPerType);

  // Every point at every scaling as the oracle decodes it.
  for (SINT s : kScalings) {
    std::vector<std::vector<POINT>> want(decoded[s].size());
    for (const auto &row : RunOracleTool(std::string("python3 ") + build_paths::Source("tests/CHARTLIB/run_oracle.py"), oracleInput[s])) {
      ASSERT_EQ(row.size(), 3u);
      // Each oracle row gives the input line's position and one decoded x and y. at() throws if a
      // position lies outside the runs that were read.
      want.at(static_cast<size_t>(row[0])).push_back({static_cast<SINT>(row[1]), static_cast<SINT>(row[2])});
    }
    size_t mismatches = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      bool same = want[i].size() == decoded[s][i].size();
      for (size_t k = 0; same && k < want[i].size(); ++k) {
        same = want[i][k].x == decoded[s][i][k].x && want[i][k].y == decoded[s][i][k].y;
      }
      // The first four differing runs of a scaling are reported one by one; the rest only add to
      // the total checked below.
      if (!same && ++mismatches < 5) ADD_FAILURE() << "scaling " << s << ": run " << i << " decodes otherwise";
    }
    EXPECT_EQ(mismatches, 0u) << "scaling " << s << " of " << want.size() << " runs";
  }
}

}  // namespace
