// The object-text engine over descriptions the input makes: objects whose
// entries take every class and attribute code and every value 0 to 255 in
// every value type (list counts and string lengths beyond what an object
// holds included), masters with any equipment, in every language and depth
// unit, described through the sentence, every phrase constructor and the
// detailed listing into buffers of exactly 1,024 bytes; and a mutated chart
// of navaid groups and other points loaded into the object list through the
// chart block cache and described likewise. Nothing may be read outside a
// table or written past a buffer, and no phrase constructor of any language
// may ask for a word number outside its table.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CHARTLIB/xp_tables.h"
#include "CHARTLIB/xp_text.h"
#include "chart_cell_fuzz.h"
#include "xp_phrase.h"

namespace {

// The input as a stream of bytes (zeros beyond its end).
class BYTES {
 public:
  BYTES(const uint8_t *data, size_t size) : m_p(data), m_n(size) {}
  uint8_t Next() { return m_i < m_n ? m_p[m_i++] : 0; }
  bool More() const { return m_i < m_n; }

 private:
  const uint8_t *m_p;
  size_t m_n, m_i = 0;
};

// Describes an object through every way out, each into a buffer of exactly
// its size on the heap.
void vDescribe(XP_OBJ_DESCR *pObject) {
  auto text = std::make_unique<char[]>(XP_TEXT_BYTES);
  BOOL abbreviated = FALSE;
  text[0] = 0;
  const ERRORCODE status = xp_GetNaturalLanguageString(pObject, text.get(), &abbreviated);
  if (status != CH2_OK || strnlen(text.get(), XP_TEXT_BYTES) >= XP_TEXT_BYTES) std::abort();
  for (int slot = 0; slot < XP_PHRASE_SLOTS; ++slot) {
    auto phrase = std::make_unique<char[]>(XP_TEXT_BYTES);
    phrase[0] = 0;
    pfPhraseConstr[slot](pObject, phrase.get());
    if (strnlen(phrase.get(), XP_TEXT_BYTES) >= XP_TEXT_BYTES) std::abort();
  }
  if (xp::WordsAskedOutsideTable().load() != 0) std::abort();
  for (S32 entry = -1; entry <= pObject->iMaxLines; ++entry) {
    auto line = std::make_unique<char[]>(80);
    xp_GetDetailedLanguageStrings(pObject, entry, line.get(), 80);
    auto value = std::make_unique<char[]>(32);
    auto unit = std::make_unique<char[]>(8);
    xp_ConvertUnits(pObject, entry, value.get(), unit.get());
  }
}

// An object of the input's entries.
void vDescriptions(BYTES &in) {
  xp_Init(in.Next() % 7, nullptr, nullptr, nullptr, static_cast<PL_DEPTHUNIT>(in.Next() % 5));
  auto object = std::make_unique<XP_OBJ_DESCR>();
  std::memset(object.get(), 0, sizeof *object);
  const uint8_t relation = in.Next();
  object->sMasterRelationInfo = {static_cast<UCHAR>(relation & 1), static_cast<UCHAR>((relation >> 1) & 3),
                                 static_cast<UCHAR>((relation >> 3) & 1), static_cast<UCHAR>((relation >> 4) & 1),
                                 static_cast<UCHAR>((relation >> 5) & 1)};
  object->iMaxLines = 0;
  while (in.More() && object->iMaxLines < XP_MAX_ENTRIES) {
    const SINT i = object->iMaxLines++;
    const uint8_t head = in.Next();
    const U16 code = static_cast<U16>(in.Next() | ((head & 0x80) << 1));  // codes 0 to 511
    const uint8_t v = in.Next();
    object->ucObjType[i] = static_cast<UCHAR>((head & 0x70) | ((head & 0x0F) % 4));
    object->uiObjCode[i] = code;
    XP_OBJECT_VALUE &value = object->unObjValue[i];
    value.ucAttributeType = static_cast<UCHAR>((head & 0x0F) % 10);
    XP_ATTRIB_VALUE &u = value.unAttributeValue;
    std::memset(&u, v, sizeof u);
    switch (value.ucAttributeType) {
      case CH2_ATTR_LIST:
        u.sList.iNoInList = v;  // beyond the 15 an object holds
        for (UCHAR &c : u.sList.ucAttributeListValue) c = in.Next();
        break;
      case CH2_ATTR_STRING:
        u.sString.iNoOfCharsInString = v;
        for (char &c : u.sString.cString) c = static_cast<char>(in.Next());
        break;
      case CH2_ATTR_REAL:
        u.fFloat = (v & 1) != 0 ? v / 7.0 : (v & 2) != 0 ? -1e12 * v : v;
        break;
      case CH2_ATTR_SIGNED:
        u.slSignedInteger = static_cast<SLONG>(static_cast<U32>(v) * 16777259u);
        break;
      case CH2_ATTR_TEXT_ID:
        u.ulUnsignedInteger = v % 12;
        break;
      default:
        break;
    }
  }
  vDescribe(object.get());
}

// The storage type an attribute's letter gives.
UCHAR ucTypeOf(char letter) {
  switch (letter) {
    case 'E':
      return CH2_ATTR_ENUM;
    case 'L':
      return CH2_ATTR_LIST;
    case 'H':
    case 'J':
    case 'K':
    case 'M':
      return CH2_ATTR_REAL;
    case 'I':
    case 'N':
      return CH2_ATTR_SIGNED;
    case 'O':
    case 'P':
      return CH2_ATTR_UNSIGNED;
    case 'A':
    case 'S':
      return CH2_ATTR_STRING;
    case 'B':
    case 'T':
      return CH2_ATTR_TEXT_ID;
    default:
      return CH2_ATTR_WORD;
  }
}

// In one language: every attribute code with every value 0 to 255 in the
// type its storage letter gives, under classes that go round all 256.
void vSweepAttributes(U32 language) {
  xp_Init(language, nullptr, nullptr, nullptr, PL_FATHOMS);
  auto object = std::make_unique<XP_OBJ_DESCR>();
  auto text = std::make_unique<char[]>(XP_TEXT_BYTES);
  for (U16 code = 0; code < XP_ATTRIBUTE_ROWS; ++code) {
    const UCHAR type = ucTypeOf(xp_sglAttributeEncodingTable[code].cStorageType);
    for (int v = 0; v < 256; ++v) {
      std::memset(object.get(), 0, sizeof *object);
      object->iMaxLines = 2;
      object->uiObjCode[0] = static_cast<U16>((code + v) % 256);
      object->ucObjType[1] = static_cast<UCHAR>(1 + 16 * (v % 13));
      object->uiObjCode[1] = code;
      object->unObjValue[1].ucAttributeType = type;
      std::memset(&object->unObjValue[1].unAttributeValue, v, sizeof(XP_ATTRIB_VALUE));
      if (type == CH2_ATTR_REAL) object->unObjValue[1].unAttributeValue.fFloat = v / 3.0;
      BOOL abbreviated = FALSE;
      xp_GetNaturalLanguageString(object.get(), text.get(), &abbreviated);
    }
  }
  if (xp::WordsAskedOutsideTable().load() != 0) std::abort();
}

// In one language: the phrase constructors of the classes [from, to) with
// each attribute they read at every value, lists of 15 colours of every
// value included.
void vSweepPhrases(U32 language, int from, int to) {
  xp_Init(language, nullptr, nullptr, nullptr, PL_FATHOMS);
  auto object = std::make_unique<XP_OBJ_DESCR>();
  auto text = std::make_unique<char[]>(XP_TEXT_BYTES);
  const U16 read[] = {1, 2, 11, 26, 72, 101, 128, 135, 142};
  for (int cls = from; cls < to; ++cls) {
    for (U16 attribute : read) {
      const UCHAR type = ucTypeOf(xp_sglAttributeEncodingTable[attribute].cStorageType);
      for (int v = 0; v < 256; v += cls < 20 || cls == 40 || cls == 56 || cls == 71 || cls == 143 ? 1 : 51) {
        std::memset(object.get(), 0, sizeof *object);
        object->iMaxLines = 4;
        object->uiObjCode[0] = static_cast<U16>(cls);
        object->uiObjCode[1] = attribute;
        object->ucObjType[1] = 1;
        object->unObjValue[1].ucAttributeType = type;
        std::memset(&object->unObjValue[1].unAttributeValue, v, sizeof(XP_ATTRIB_VALUE));
        if (type == CH2_ATTR_REAL) object->unObjValue[1].unAttributeValue.fFloat = v * 1.5;
        // The light, fog signal or topmark the slots look for, after it.
        object->uiObjCode[2] = static_cast<U16>(cls == 71 ? 143 : 71);
        object->uiObjCode[3] = attribute;
        object->ucObjType[3] = 1;
        object->unObjValue[3] = object->unObjValue[1];
        for (int slot = 0; slot < XP_PHRASE_SLOTS; ++slot) {
          text[0] = 0;
          pfPhraseConstr[slot](object.get(), text.get());
          if (strnlen(text.get(), XP_TEXT_BYTES) >= XP_TEXT_BYTES) std::abort();
        }
      }
    }
  }
  if (xp::WordsAskedOutsideTable().load() != 0) std::abort();
}

// The base chart: navaid groups of every master with their equipment
// (doubled equipment included), and single points of other rules.
const std::vector<uint8_t> &ObjectCell() {
  static const std::vector<uint8_t> cell = [] {
    using chartgen::Value;
    const auto a = [](const char *acronym) { return chartgen::AttributeCode(acronym); };
    const chartgen::MapHeader m = chartgen::FixtureMap();
    const auto point = [&](const char *cls, chartgen::Attributes attributes, bool bGroup = false) {
      chartgen::Feature f;
      f.type = 40;
      f.objectClass = chartgen::ClassCode(cls);
      f.attributes = std::move(attributes);
      f.group = bGroup;
      f.x = m.left + 25000;
      f.y = m.bottom + 25000;
      return f;
    };
    const chartgen::Attributes light = {{a("COLOUR"), Value::Bytes({1, 3, 4})},
                                        {a("LITCHR"), Value::Number(2)},
                                        {a("SIGPER"), Value::Number(250)},
                                        {a("VALNMR"), Value::Number(25)}};
    chartgen::Layer navaids;
    navaids.code = 88;
    for (const chartgen::Feature &f : {
             point("BOYLAT",
                   {{a("COLOUR"), Value::Bytes({3, 4, 3})},
                    {a("BOYSHP"), Value::Number(2)},
                    {a("OBJNAM"), Value::Number(9)},
                    {a("MARSYS"), Value::Number(11)}},
                   true),
             point("LIGHTS", light, true),
             point("FOGSIG", {{a("CATFOG"), Value::Number(3)}}, true),
             point("TOPMAR", {{a("COLOUR"), Value::Bytes({3})}, {a("TOPSHP"), Value::Number(5)}}),
             point("BCNCAR", {{a("CATCAM"), Value::Number(2)}, {a("BCNSHP"), Value::Number(3)}}, true),
             point("LIGHTS", light, true),
             point("LIGHTS", light, true),
             point("poiwrk", {}),
             point("LITVES", {{a("OBJNAM"), Value::Number(10)}}, true),
             point("FOGSIG", {}),
             point(
                 "WRECKS",
                 {{a("CATWRK"), Value::Number(2)}, {a("VALSOU"), Value::Number(450)}, {a("WATLEV"), Value::Number(3)}}),
             point("UWTROC", {{a("WATLEV"), Value::Number(4)}}),
             point("LNDMRK", {{a("CATLMK"), Value::Bytes({17, 3})}, {a("FUNCTN"), Value::Bytes({20})}}),
             point("psgiio", {{a("telnum"), Value::Text("0123")}, {a("zipcde"), Value::Text("HX4")}}),
         }) {
      navaids.features.emplace_back(std::in_place_index<0>, f);
    }
    chartgen::Map map;
    map.header = m;
    map.layers.emplace_back(std::in_place_index<0>, navaids);
    chartgen::Chart chart;
    chart.maps.push_back(map);
    chartgen::Language english{"EN", false, {}};
    english.records.push_back({9, 10, {{9, chartgen::Text8("Bay")}, {10, chartgen::Text8("\"Ch\" 9")}}});
    chart.languages = {english};
    return chartgen::BuildChart(chart);
  }();
  return cell;
}

// The mutated chart's points loaded into the list and described.
void vLoaded(const uint8_t *data, size_t size) {
  static XP_OBJSLIST_CONTEXT *pList = new XP_OBJSLIST_CONTEXT();
  chart_fuzz::TheRunner().Run(chart_fuzz::Mutated(data, size, ObjectCell()), [&](SINT chartId) {
    RESOURCECONTEXT2 resources{};
    resources.iChartDeviceId = chartId;
    SINT n = 0;
    const bool texts = ch2_LoadLanguageDirectory(chartId, &resources, &n) == CH2_OK &&
                       ch2_SetLanguage("EN", &resources) == CH2_OK && ch2_LoadTextResourceTable(&resources) == CH2_OK;
    XP_INSPECTION hold;
    xp_Init(size % 5, texts ? &resources : nullptr, nullptr, nullptr, PL_FEET);
    xp_reset_objectinfo_list(pList);
    chart_fuzz::EachFeature(chartId, 14, 0, [&](MAPCONTEXT2 *map, LAYERCONTEXT2 *, FEATURECONTEXT2 *feature) {
      pList->sFeatureCtx = *feature;
      xp_load_object_info(map, pList, XP_SEARCH_POINTS);
    });
    const SINT objects = pList->sObjsInfo.iMaxLines;
    if (objects < 0 || objects > XP_MAX_OBJECTS) std::abort();
    for (SINT i = 0; i < objects; ++i) {
      const XP_OBJ_DESCR &d = pList->sObjsInfo.sObjDescr[i];
      if (d.iMaxLines < 0 || d.iMaxLines > XP_MAX_ENTRIES) std::abort();
      vDescribe(&pList->sObjsInfo.sObjDescr[i]);
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The sweep a slice at a time over the first inputs of the process: in
  // each language its attribute table, then the phrases of one class a
  // slice. No one input takes long, so a short run ends near its time.
  static int slice = 0;
  constexpr int kSteps = 1 + 256, kSlices = (XP_ITALIAN - XP_ENGLISH + 1) * kSteps;
  if (slice < kSlices) {
    const U32 language = XP_ENGLISH + static_cast<U32>(slice / kSteps);
    const int step = slice % kSteps;
    if (step == 0) {
      vSweepAttributes(language);
    } else {
      vSweepPhrases(language, step - 1, step);
    }
    ++slice;
  }
  BYTES in(data, size);
  vDescriptions(in);
  vLoaded(data, size);
  return 0;
}
