// The object-text engine's object list and tables: features of charts of our
// writer loaded as objects, structures grouped with their equipment, the
// limits of the list, units in the user's depth unit, the word and text
// tables of the languages, the lock around an inspection, and the search and
// sentences end to end on the point scene's card.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CHARTLIB/xp_tables.h"
#include "database/h_database.h"
#include "pl_cells.h"
#include "pl_point_scene.h"
#include "pl_points.h"
#include "xp_objects.h"

namespace {

using chartgen::Attributes;
using chartgen::Feature;
using chartgen::Value;
using xp_objects::A;
using xp_objects::C;
using xp_objects::OBJECT;

// The same number that xp_GetLayerCodeFromS57Code gives for BOYLAT further down. Load puts its
// features in this one layer whatever their class, so wrecks and lights travel in it too.
constexpr UCHAR kPointLayer = 88;

// Position 0, 0 does for these tests because they read the layer in order and do no search by
// place. The group flag is set on a feature when the next one belongs with it, so the last feature
// of a group carries false.
Feature Point(const char *cls, Attributes a = {}, bool group = false) {
  return pl_points::Point(cls, 0, 0, std::move(a), group);
}

// Feeds generated features straight from the layer into the object list, without a position
// search, so a test can fix the exact order in which the engine meets them.
class XpObjects : public testing::Test {
 protected:
  void SetUp() override { list_ = std::make_unique<XP_OBJSLIST_CONTEXT>(); }
  // Language and depth unit belong to the engine, not to the fixture, and would outlive the test.
  // Setting English and metres again keeps a test from depending on the one before it.
  void TearDown() override { xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, PL_METERS); }

  // The features of one point layer loaded one by one; the object count
  // after each.
  std::vector<SINT> Load(const std::vector<Feature> &features) {
    // The cell is a member, not a local of Load, so the chart behind the loaded objects stays
    // alive while the test examines them.
    cell_ = std::make_unique<pl_cells::Cell>(files_, pl_cells::ChartOf({{kPointLayer, 0, 0, 0, features}}));
    xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, PL_METERS);
    // Without the reset a second Load would append to the objects of the first, and the counts
    // would not start from an empty list.
    xp_reset_objectinfo_list(list_.get());
    std::vector<SINT> counts;
    LAYERCONTEXT2 layer{};
    EXPECT_EQ(ch2_GetLayer(&cell_->map, &layer, 1), CH2_OK);
    // ch2_GetFeature fills the feature context inside the list, and that is how
    // xp_load_object_info gets the feature, since it is not passed as an argument. The loop ends
    // at the first result other than CH2_OK.
    while (ch2_GetFeature(&cell_->map, &layer, &list_->sFeatureCtx, 0) == CH2_OK) {
      EXPECT_EQ(xp_load_object_info(&cell_->map, list_.get(), XP_SEARCH_POINTS), CH2_OK);
      // Here iMaxLines counts objects. The field of the same name in XP_OBJ_DESCR, used in
      // Entries, counts the entries of one object.
      counts.push_back(list_->sObjsInfo.iMaxLines);
    }
    return counts;
  }

  // The index is not checked against the object count. The reference points into list_, so its
  // content changes with the next Load.
  XP_OBJ_DESCR &Object(SINT i) { return list_->sObjsInfo.sObjDescr[i]; }

  // "C14 A72 A2 C71 ..." of an object's entries.
  std::string Entries(SINT i) {
    // Gives the entries in stored order, so a test can compare a whole object, or the order of its
    // classes, as one string.
    std::string s;
    const XP_OBJ_DESCR &d = Object(i);
    for (SINT e = 0; e < d.iMaxLines; ++e) {
      // A low nibble of zero in ucObjType marks a class entry; anything else is printed as an
      // attribute. The letter matters because classes and attributes are numbered separately and a
      // bare number would not tell them apart.
      s += (e ? " " : "") + std::string((d.ucObjType[e] & 0x0F) == 0 ? "C" : "A") + std::to_string(d.uiObjCode[e]);
    }
    return s;
  }

  ChartFiles files_;
  std::unique_ptr<pl_cells::Cell> cell_;
  std::unique_ptr<XP_OBJSLIST_CONTEXT> list_;
};

TEST_F(XpObjects, ABuoyWithLightAndTopmarkIsOneObject) {
  const std::vector<SINT> counts =
      Load({Point("BOYLAT", pl_point_scene::Buoy(2, {3}), true), Point("LIGHTS", pl_point_scene::Light({3}, 30), true),
            Point("TOPMAR", pl_point_scene::Topmark(5, {3}))});
  // The object appears in the count once its group is closed: buoy and light carry the group flag
  // and leave the count at 0, and the topmark without it brings the count to 1.
  EXPECT_EQ(counts, (std::vector<SINT>{0, 0, 1}));
  const std::string entries = Entries(0);
  EXPECT_EQ(entries.substr(0, 4), "C14 ");
  EXPECT_NE(entries.find("C71"), std::string::npos);
  EXPECT_NE(entries.find("C143"), std::string::npos);
  // Slaves are stored behind the master in the order they were loaded, so the light (C71) comes
  // before the topmark (C143).
  EXPECT_LT(entries.find("C71"), entries.find("C143"));
  EXPECT_EQ(Object(0).iMaxLines, 9);  // three classes with their colours and a shape or range each
  const XP_MASTER_RELATION_INFO &r = Object(0).sMasterRelationInfo;
  EXPECT_EQ(r.isMaster, 1);
  // The master is not counted among its slaves: three features went in, two are slaves.
  // ucNoOfObjectsInGroup gives 2 for the same group.
  EXPECT_EQ(r.ucNoofSlaves, 2);
  EXPECT_EQ(r.isLightPresent, 1);
  EXPECT_EQ(r.isFogSignalPresent, 0);
  EXPECT_EQ(r.isTopMarkPresent, 1);
  EXPECT_EQ(list_->sObjsInfo.sPointLayerData[0].ucNoOfObjectsInGroup, 2);
  EXPECT_EQ(list_->sObjsInfo.sPointLayerData[0].isValidGroup, 1);
  EXPECT_EQ(xp_objects::Sentence(Object(0)),
            "Red lateral buoy (can, i.e. cylindrical shape) having light. Red topmark; shape: cylinder (can).");
}

TEST_F(XpObjects, ASecondLightIsNotStoredAndSpoilsTheGroup) {
  // Four features in one group, two of them lights. The topmark after the surplus light is still
  // taken, which is why the slave count below is 2 and not 1.
  Load({Point("BOYLAT", pl_point_scene::Buoy(2, {3}), true), Point("LIGHTS", pl_point_scene::Light({3}, 30), true),
        Point("LIGHTS", pl_point_scene::Light({4}, 30), true), Point("TOPMAR", pl_point_scene::Topmark(5, {3}))});
  EXPECT_EQ(list_->sObjsInfo.iMaxLines, 1);
  // The group is marked invalid, yet its object stays in the list with the slaves that were
  // accepted.
  EXPECT_EQ(list_->sObjsInfo.sPointLayerData[0].isValidGroup, 0);
  EXPECT_EQ(list_->sObjsInfo.sPointLayerData[0].ucNoOfObjectsInGroup, 2);
  EXPECT_EQ(Object(0).sMasterRelationInfo.ucNoofSlaves, 2);
  const std::string entries = Entries(0);
  // Equal first and last positions mean that C71 does not occur twice.
  EXPECT_EQ(entries.find("C71"), entries.rfind("C71"));
}

TEST_F(XpObjects, AGroupEndsAtAFeatureThatIsNoSlave) {
  const std::vector<SINT> counts = Load({Point("BOYLAT", pl_point_scene::Buoy(2, {3}), true),
                                         Point("WRECKS", {{A("CATWRK"), Value::Number(2)}}), Point("LIGHTS")});
  // The buoy's flag leaves its group open, so the count is 0. The wreck cannot join, so it closes
  // the group and is stored as well, which adds two objects in one call. The light then stands
  // alone as the third.
  EXPECT_EQ(counts, (std::vector<SINT>{0, 2, 3}));
  // The buoy announced a group but got no equipment, so it is kept as an object with no slaves.
  EXPECT_EQ(Object(0).sMasterRelationInfo.ucNoofSlaves, 0);
  EXPECT_EQ(Entries(1), "C159 A70");
  EXPECT_EQ(Entries(2), "C71");
  // A light that arrives outside a group forms an object of its own but is not a master.
  EXPECT_EQ(Object(2).sMasterRelationInfo.isMaster, 0);
}

TEST_F(XpObjects, MarkersAndTheOtherSystemOfMarksAreLeftOut) {
  // Three single buoys, so three objects. The first and third are left with their class alone, the
  // second with one attribute. 254 is the number that the enumeration lookup answers with "Data
  // not available", so it counts as a marker and not as a category.
  Load({Point("BOYLAT", {{A("MARSYS"), Value::Number(11)}, {A("BOYSHP"), Value::Absent()}}),
        Point("BOYLAT", {{A("MARSYS"), Value::Number(1)}, {A("BOYSHP"), Value::Unknown()}}),
        Point("BOYLAT", {{A("CATLAM"), Value::Number(254)}})});
  EXPECT_EQ(Entries(0), "C14");
  EXPECT_EQ(Entries(1), "C14 A103");
  EXPECT_EQ(Entries(2), "C14");
}

TEST_F(XpObjects, TheHundredAndFirstObjectIsNotLoaded) {
  std::vector<Feature> features;
  for (uint32_t i = 0; i < 101; ++i) {
    // The last feature has another class than the hundred before it, so if it overwrote the last
    // slot, the entries at index 99 would show it.
    features.push_back(i == 100 ? Point("BOYSAW") : Point("WRECKS", {{A("CATWRK"), Value::Number(1 + i % 5)}}));
  }
  const std::vector<SINT> counts = Load(features);
  // Load expects CH2_OK from each call, so a feature that finds the list full is dropped without
  // an error code; the count just stays at the limit.
  EXPECT_EQ(counts.back(), XP_MAX_OBJECTS);
  EXPECT_EQ(Entries(99), "C159 A70");
  // Entry 0 is the class and entry 1 its CATWRK. For the hundredth feature i is 99, so the value
  // is 1 + 99 % 5 = 5.
  EXPECT_EQ(Object(99).unObjValue[1].unAttributeValue.ucEnum, 5);
}

TEST_F(XpObjects, AnObjectStopsAtAHundredEntries) {
  // A structure with 60 pieces of other equipment, each with two attributes.
  std::vector<Feature> features = {Point("BOYLAT", pl_point_scene::Buoy(2, {3}), true)};
  for (int i = 0; i < 60; ++i) {
    // Flagged up to i = 58, so the sixtieth piece closes the group. With a class and two
    // attributes each, the pieces alone offer 60 * 3 = 180 entries, well above the limit.
    features.push_back(Point("poiwrk", {{A("uniqid"), Value::Number(7)}, {A("sourid"), Value::Number(100)}}, i < 59));
  }
  features.push_back(Point("WRECKS"));
  const std::vector<SINT> counts = Load(features);
  EXPECT_EQ(counts.back(), 2);
  // Entries beyond the limit are dropped, but the slave count goes on: it reaches 60 although not
  // all of the pieces have entries. Don't use ucNoofSlaves to work out how many entries there are.
  EXPECT_EQ(Object(0).iMaxLines, XP_MAX_ENTRIES);
  EXPECT_EQ(Object(0).sMasterRelationInfo.ucNoofSlaves, 60);
  // The wreck after the overfull object is loaded normally, so the limit on entries holds per
  // object and does not stop the list.
  EXPECT_EQ(Entries(1), "C159");
  // Its text still fits the buffer.
  EXPECT_FALSE(xp_objects::Sentence(Object(0)).empty());
}

// Builds one object by hand through both entry points. xp_store_attributes takes the value in the
// attribute; xp_load_attributes also takes the result code of reading it and turns a remark into
// an absent or unknown entry.
TEST(XpHelpers, AttributesAsStoredAndAsLoaded) {
  xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, PL_METERS);
  OBJECT o;
  o.Class("BOYLAT");
  ATTRIBUTEINFO2 a{};
  a.usAttributeCode = A("OBJNAM");
  a.ucAttributeType = CH2_ATTR_TEXT_ID;
  a.uAttributeValue.ulResourceId = 77;
  EXPECT_EQ(xp_store_attributes(&o.d, &a), TRUE);
  a.usAttributeCode = A("CATLAM");
  a.ucAttributeType = CH2_ATTR_ENUM;
  // The value field still holds 77 from the object name. The entries checked below hold 1 and 2
  // instead, so for these remarks the stored number follows from the result code and not from the
  // attribute.
  EXPECT_EQ(xp_load_attributes(&o.d, &a, CH2_REM_VALUE_ABSENT), TRUE);
  EXPECT_EQ(xp_load_attributes(&o.d, &a, CH2_REM_VALUE_UNKNOWN), TRUE);
  a.ucAttributeType = CH2_ATTR_DISPLAY_CONTROL;
  // FALSE means that no entry was added, so the string stored next takes index 4.
  EXPECT_EQ(xp_store_attributes(&o.d, &a), FALSE);  // not kept
  a.usAttributeCode = A("OBJNAM");
  a.ucAttributeType = CH2_ATTR_STRING;
  a.uAttributeValue.sString.iNoOfCharsInString = 40;
  std::memset(a.uAttributeValue.sString.cString, 'n', 40);
  EXPECT_EQ(xp_store_attributes(&o.d, &a), TRUE);
  // Entry 0 is the class, 1 the name as a text id, 2 and 3 the category as absent and unknown, 4
  // the name as a string. The same attribute may be stored more than once.
  ASSERT_EQ(o.d.iMaxLines, 5);
  EXPECT_EQ(o.d.unObjValue[1].unAttributeValue.ulUnsignedInteger, 77u);
  EXPECT_EQ(o.d.ucObjType[2], XP_ENTRY_ABSENT);
  // 1 and 2 are also the ids for which xp_ch2_GetResourceText has built-in texts: "Data not
  // available", cut short in its test, and "Unknown".
  EXPECT_EQ(o.d.unObjValue[2].unAttributeValue.ulUnsignedInteger, 1u);
  EXPECT_EQ(o.d.ucObjType[3], XP_ENTRY_UNKNOWN);
  EXPECT_EQ(o.d.unObjValue[3].unAttributeValue.ulUnsignedInteger, 2u);
  // A string keeps its whole length and its first 15 characters.
  EXPECT_EQ(o.d.unObjValue[4].unAttributeValue.sString.iNoOfCharsInString, 40);
  char line[80];
  xp_GetDetailedLanguageStrings(&o.d, 4, line, sizeof line);
  // An attribute line is indented by three spaces and has a label; the class line below has
  // neither. Only the 15 stored characters are printed, although the stored length says 40.
  EXPECT_STREQ(line, "   Object name: nnnnnnnnnnnnnnn");
  xp_GetDetailedLanguageStrings(&o.d, 0, line, sizeof line);
  EXPECT_STREQ(line, "Lateral buoy");
  xp_GetDetailedLanguageStrings(&o.d, 2, line, sizeof line);
  EXPECT_STREQ(line, "   Category of lateral mark: Data not available");
  // A full object keeps nothing more.
  while (o.d.iMaxLines < XP_MAX_ENTRIES) xp_store_attributes(&o.d, &a);
  // The loop above has filled the object with copies of the string, one entry per call. From here
  // on the call answers FALSE and leaves the count alone.
  EXPECT_EQ(xp_store_attributes(&o.d, &a), FALSE);
  EXPECT_EQ(o.d.iMaxLines, XP_MAX_ENTRIES);
}

TEST(XpUnits, ConvertedToTheUsersDepthUnit) {
  struct Case {
    DOUBLE value;
    U8 unit;
    PL_DEPTHUNIT depthUnit;
    const char *text, *label;
  };
  // Values in units 2, 3 and 4 are converted as metres, feet and fathoms: 6 in unit 4 is 6 * 6 =
  // 36 ft, 3 in unit 3 is 3 / 6 = 0.50 fms. Units 7 and 10 keep their value and own label whatever
  // the depth unit. Whole results have no decimals, others have two. A depth unit outside the
  // known ones gives "0" with an empty label, still with CH2_OK.
  const std::vector<Case> cases = {
      {6, 4, PL_FEET, "36", "ft"},       {10, 2, PL_FEET, "32.81", "ft"},    {0, 3, PL_METERS, "0", "m"},
      {10, 2, PL_METERS, "10", "m"},     {10, 2, PL_FATHOMS, "5.47", "fms"}, {6, 4, PL_METERS, "10.97", "m"},
      {3, 3, PL_FATHOMS, "0.50", "fms"}, {12.5, 7, PL_FEET, "12.50", "NM"},  {10, 2, PL_DEPTHUNIT(0), "0", ""},
      {10, 2, PL_DEPTHUNIT(9), "0", ""}, {4, 10, PL_METERS, "4", "s"},
  };
  for (const Case &c : cases) {
    // xp_ConvertUnits has no parameter for the target unit; it uses the one last given to xp_Init,
    // so this must run before each conversion.
    xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, c.depthUnit);
    OBJECT o;
    o.Class("DEPARE").Real("DRVAL1", c.value, c.unit);
    char text[32], label[8];
    EXPECT_EQ(xp_ConvertUnits(&o.d, 1, text, label), CH2_OK);
    EXPECT_STREQ(text, c.text) << c.value << " unit " << int(c.unit) << " in " << int(c.depthUnit);
    EXPECT_STREQ(label, c.label) << c.value << " unit " << int(c.unit) << " in " << int(c.depthUnit);
  }
  xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, PL_METERS);
}

TEST(XpTables, RowsOfTheLanguagesAsStored) {
  xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, PL_METERS);
  // An attribute number without a text gives an empty string and not a null pointer; EXPECT_STREQ
  // would fail on null.
  EXPECT_STREQ(xp_GetLangAttributeString(1), "");
  EXPECT_STREQ(xp_GetLangAttributeString(228), "");
  EXPECT_STREQ(xp_GetLangAttributeString(2), "Beacon shape");
  // This function counts one lower than xp_GetLangAttributeString: its code 1 is row 2 there. Its
  // texts run up to code 226, and 0, 227 and 255 give the empty string.
  EXPECT_STREQ(xp_GetExtendS57AttributeEncodingText(1), "Beacon shape");
  EXPECT_STREQ(xp_GetExtendS57AttributeEncodingText(226), "State Name");
  for (U8 code : {U8(0), U8(227), U8(255)}) EXPECT_STREQ(xp_GetExtendS57AttributeEncodingText(code), "") << int(code);
  EXPECT_STREQ(xp_GetLangSystemTextResourcesString(1490), "*");
  EXPECT_STREQ(xp_GetLangSystemTextResourcesString(1408), "Rocks");
  EXPECT_STREQ(xp_GetLangString(1), ".");
  EXPECT_STREQ(xp_GetLangString(198), "Vertical Soundings");
  // The words are numbered from 1 to 198. Numbers on either side, a negative one included, are
  // caught and give the empty string.
  for (S32 outside : {0, 199, -1}) EXPECT_STREQ(xp_GetLangString(outside), "") << outside;
  EXPECT_STREQ(xp_GetLangSystemTextResourcesString(1513), "");
  // A row tests one of two tables: a systemText other than 0 selects the system texts, and 0
  // selects the attribute names.
  struct Row {
    U32 language;
    S32 systemText;
    S32 attribute;
    const char *text;
  };
  // Accented letters are single ISO 8859-1 bytes.
  const std::vector<Row> rows = {
      {XP_FRENCH, 1, 0,
       "ERREUR DANS LE TEXTE (FRAN\xC7"
       "AIS)"},
      {XP_SPANISH, 4, 0, "Palo, m\xE1stil, percha, poste"},
      {XP_GERMAN, 1476, 0, "UNBEKANNT"},
      {XP_ITALIAN, 1504, 0, "Domenica"},
      {XP_FRENCH, 0, 3,
       "Formes des bou\xE9"
       "es"},
      {XP_GERMAN, 0, 37, "Art der Landmarkierung"},
      {XP_ITALIAN, 0, 141, "Valore della declinazione magnetica"},
      {XP_SPANISH, 0, 141, "Valor de la declinaci\xF3n magn\xE9tica"},
      {XP_FRENCH, 2, 0, "Data not available"},  // no French text given: the English one
      {7, 1504, 0, "Sunday"},                   // any other number is English
  };
  for (const Row &r : rows) {
    // The getters take no language; they read from the tables of the language last set, so each
    // row needs its own xp_Init.
    xp_Init(r.language, nullptr, nullptr, nullptr, PL_METERS);
    EXPECT_STREQ(
        r.systemText != 0 ? xp_GetLangSystemTextResourcesString(r.systemText) : xp_GetLangAttributeString(r.attribute),
        r.text)
        << r.language << " " << r.systemText << " " << r.attribute;
  }
  xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, PL_METERS);
}

TEST(XpTables, EnumerationTextsAndBuiltInTexts) {
  xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, PL_METERS);
  EXPECT_STREQ(xp_ch2_GetAttributeEnumText(A("BCNSHP"), 1), "Stake, pole, perch, post");
  EXPECT_STREQ(xp_ch2_GetAttributeEnumText(A("WATLEV"), 5), "Awash");
  EXPECT_STREQ(xp_ch2_GetAttributeEnumText(A("BCNSHP"), 254), "Data not available");
  EXPECT_STREQ(xp_ch2_GetAttributeEnumText(A("BCNSHP"), 255), "Unknown");
  // Unlike the name and word getters, this one returns a null pointer when there is no text, so
  // callers have to test for it before use.
  EXPECT_EQ(xp_ch2_GetAttributeEnumText(A("BCNSHP"), 0), nullptr);
  EXPECT_EQ(xp_ch2_GetAttributeEnumText(A("VALSOU"), 1), nullptr);  // not enumerated
  EXPECT_EQ(xp_ch2_GetAttributeEnumText(999, 1), nullptr);
  EXPECT_STREQ(xp_ch2_GetS57CodeTextShortDescription(C("BOYLAT")), "Lateral buoy");
  EXPECT_STREQ(xp_ch2_GetS57CodeTextDetailedDescription(C("psgiio")), "Port Service Guide");
  // Every value of every attribute: a text of the table or none.
  for (U16 code = 0; code < 300; ++code) {
    for (int value = 0; value < 256; ++value) {
      const char *p = xp_ch2_GetAttributeEnumText(code, static_cast<U8>(value));
      if (p != nullptr) {
        EXPECT_LT(std::strlen(p), 200u);
      }
    }
  }
  char out[16];
  // length goes in as the room for characters and comes back as the number written, without the
  // terminator: 10 becomes 7 for "Unknown". It has to be set again before the next call.
  U16 length = 10;
  EXPECT_EQ(xp_ch2_GetResourceText(2, nullptr, out, &length), CH2_REM_TEXT_ID_LOW);
  EXPECT_STREQ(out, "Unknown");
  EXPECT_EQ(length, 7);
  length = 4;
  EXPECT_EQ(xp_ch2_GetResourceText(1, nullptr, out, &length), CH2_REM_TEXT_ID_LOW);
  // With room for 4 characters the text is cut to its first four and still terminated, and the
  // result code is the same as for a text that fits.
  EXPECT_STREQ(out, "Data");
  EXPECT_EQ(length, 4);
  length = 10;
  EXPECT_EQ(xp_ch2_GetResourceText(900, nullptr, out, &length), CH2_REM_NO_TEXT);
  EXPECT_EQ(xp_SearchMasterObjectInList(C("LITVES")), 1);
  // A light can be equipment but not the head of a group, which agrees with the lone light above
  // having isMaster 0.
  EXPECT_EQ(xp_SearchMasterObjectInList(C("LIGHTS")), 0);
  EXPECT_EQ(xp_SearchSlaveObjectInList(C("poiwrk")), 1);
  EXPECT_EQ(xp_GetLayerCodeFromS57Code(C("BOYLAT")), 88);
  EXPECT_EQ(xp_GetLayerCodeFromS57Code(C("DEPARE")), 255);
}

TEST(XpHelpers, AttributeSearchAndLines) {
  OBJECT o;
  o.Class("WRECKS").Enum("CATWRK", 2).Class("LIGHTS").Enum("LITCHR", 2).Class("TOPMAR");
  struct Case {
    const char *cls, *attribute;
    S32 index, found;
  };
  // The entries are 0 WRECKS, 1 CATWRK, 2 LIGHTS, 3 LITCHR, 4 TOPMAR. A hit gives the attribute's
  // index. A miss gives the last entry of the class, 3 for LIGHTS, or the last entry of the
  // object, 4, if the class is not there. The index alone therefore doesn't tell a hit from a
  // miss; check found first.
  for (const Case &c : std::vector<Case>{{"WRECKS", "CATWRK", 1, 1},
                                         {"LIGHTS", "LITCHR", 3, 1},
                                         {"LIGHTS", "COLOUR", 3, 0},
                                         {"TOPMAR", "COLOUR", 4, 0},
                                         {"BOYLAT", "COLOUR", 4, 0}}) {
    // -9 is no expected result, so a search that left either output unwritten would fail the
    // comparison.
    S32 index = -9, found = -9;
    xp_search_attrib_code(C(c.cls), A(c.attribute), &o.d, &index, &found);
    EXPECT_EQ(index, c.index) << c.cls << " " << c.attribute;
    EXPECT_EQ(found, c.found) << c.cls << " " << c.attribute;
  }
  // CATWRK shares its number with the class LIGHTS: it starts no class.
  OBJECT wreck;
  wreck.Class("WRECKS").Enum("CATWRK", 2).Enum("WATLEV", 3).Class("LIGHTS").Enum("LITCHR", 2);
  S32 index = 0, found = 0;
  xp_search_attrib_code(C("LIGHTS"), A("LITCHR"), &wreck.d, &index, &found);
  EXPECT_EQ(found, 1);
  // WRECKS is entry 0, CATWRK 1, WATLEV 2, LIGHTS 3, so LITCHR is 4.
  EXPECT_EQ(index, 4);
  OBJECT empty;
  xp_search_attrib_code(C("LIGHTS"), A("LITCHR"), &empty.d, &index, &found);
  // An object without entries has no last entry to point to, so the index is -1 and must not be
  // used to read one.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(found, 0);

  // Holds 19 characters and the terminator; the cases below are measured against that.
  char line[20];
  xp_FormatLineString("Name", "value", 2, line, sizeof line);
  // Indent 2 puts three spaces before the label, and a null label leaves out the colon as well.
  EXPECT_STREQ(line, "   Name: value");
  xp_FormatLineString(nullptr, "value", 0, line, sizeof line);
  EXPECT_STREQ(line, "value");
  xp_FormatLineString("A long label", "value", 2, line, sizeof line);
  // Three spaces, 12 characters of label and ": " take 17 of the 19 places, so two characters of
  // the value remain.
  EXPECT_STREQ(line, "   A long label: va");
  xp_FormatLineString("L", "a value far too long", 0, line, sizeof line);
  // This line comes out empty instead of cut. The value alone has 20 characters, one more than the
  // buffer can hold beside its terminator.
  EXPECT_STREQ(line, "");
  char text[8] = "abc";
  // Both helpers change the text in place. This one raises the first letter and leaves the rest as
  // it is.
  xp_FormatTextString(text);
  EXPECT_STREQ(text, "Abc");
  xp_MakeStringLowerCase(text);
  EXPECT_STREQ(text, "abc");
}

TEST(XpLock, AnInspectionSeesOneLanguageWhileAnotherTaskSetsItUp) {
  xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, PL_METERS);
  std::atomic<bool> stop{false};
  // Keeps switching language and unit until told to stop. The upper bound of 20000 rounds lets the
  // thread end by itself as well.
  std::thread chartTask([&] {
    for (int i = 0; i < 20000 && !stop.load(); ++i)
      xp_Init(i % 2 == 0 ? XP_FRENCH : XP_ENGLISH, nullptr, nullptr, nullptr, PL_FEET);
  });
  for (int inspection = 0; inspection < 200; ++inspection) {
    // While hold lives, an xp_Init from the other thread has to wait, but the one two lines down,
    // on the thread that holds it, must go through. The test therefore needs a lock that its
    // holder can enter again.
    XP_INSPECTION hold;
    const U32 language = inspection % 2 == 0 ? XP_ENGLISH : XP_FRENCH;
    xp_Init(language, nullptr, nullptr, nullptr, PL_METERS);
    // xp_getstring_from_attrib_value gives the text in lower case, for use inside a sentence,
    // while the enumeration lookup gives "Stake, pole, perch, post".
    const std::string expected = language == XP_FRENCH ? "pieu, poteau, perche" : "stake, pole, perch, post";
    // Twenty reads under one hold give the other thread time to break in. If it could, the text
    // would change between the English and the French one partway through.
    for (int k = 0; k < 20; ++k) {
      XP_OBJECT_VALUE v{};
      v.ucAttributeType = CH2_ATTR_ENUM;
      v.unAttributeValue.ucEnum = 1;
      U16 attribute = A("BCNSHP");
      char out[XP_TEXT_BYTES] = {0};
      xp_getstring_from_attrib_value(C("BCNSPP"), &attribute, &v, out);
      ASSERT_EQ(out, expected);
    }
  }
  stop = true;
  // Joining before the last xp_Init matters: a thread still running could set French and feet
  // again after it and leave them for the next test.
  chartTask.join();
  xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, PL_METERS);
}

// The point scene's card: the search at a buoy's place and the sentences of
// what it finds.
class XpScene : public testing::Test {
 protected:
  void SetUp() override {
    // The resources and the map context are both made from the id of the opened chart, so this has
    // to come first.
    id_ = files_.Open("points.nv2", chartgen::BuildChart(pl_point_scene::Scene()));
    resources_ = pl_cells::English(id_);
    map_ = chart_walk::MapContext(id_);
    pl_points::SetPower(&map_, pl_points::kNearPower);
    list_ = std::make_unique<XP_OBJSLIST_CONTEXT>();
  }
  // Also hands the engine null in place of the resources that Inspect passed, before the fixture's
  // members are destroyed.
  void TearDown() override { xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, PL_METERS); }

  // The points nearest a place of the scene (or the areas that hold it),
  // loaded; their sentences in the language.
  std::vector<std::string> Inspect(double x, double y, SINT results, U32 language = XP_ENGLISH,
                                   S32 kind = XP_SEARCH_POINTS) {
    // Held until the function returns, so that language, search, loading and sentences belong to
    // one inspection. The sentences are copied into strings and remain usable after the lock is
    // released.
    XP_INSPECTION hold;
    xp_Init(language, resources_.get(), nullptr, nullptr, PL_METERS);
    xp_reset_objectinfo_list(list_.get());
    const auto [mx, my] = pl_points::Metres(pl_point_scene::Map(), x, y);
    SEARCHCONTEXT2 &search = list_->sSearchCtx;
    // Clears what an earlier Inspect left in the search context before the new position goes in.
    search = SEARCHCONTEXT2{};
    search.sCriteria.lLongitudeCoordinates = mx;
    search.sCriteria.lLatitudeCoordinates = my;
    for (SINT i = 0; i < results; ++i) {
      // 1 starts a new search and 0 asks for the next result of the running one, which continues
      // from the state in search. The same search context must therefore serve the whole loop.
      const SINT first = i == 0 ? 1 : 0;
      const ERRORCODE found = kind == XP_SEARCH_AREAS
                                  ? ch2_FindArea(&map_, 0, &list_->sFeatureCtx, &search, first, 0, 1, 0)
                                  : ch2_FindPoint(&map_, 0, &list_->sFeatureCtx, &search, first, 0, 1);
      // Running out of results is not a failure; the objects loaded so far are described.
      if (found != CH2_OK) break;
      EXPECT_EQ(xp_load_object_info(&map_, list_.get(), kind), CH2_OK);
    }
    std::vector<std::string> sentences;
    // There can be fewer sentences than results, because a structure and its equipment are several
    // results but one object.
    for (SINT i = 0; i < list_->sObjsInfo.iMaxLines; ++i)
      sentences.push_back(xp_objects::Sentence(list_->sObjsInfo.sObjDescr[i]));
    return sentences;
  }

  ChartFiles files_;
  SINT id_ = -1;
  std::unique_ptr<RESOURCECONTEXT2> resources_;
  MAPCONTEXT2 map_{};
  std::unique_ptr<XP_OBJSLIST_CONTEXT> list_;
};

TEST_F(XpScene, TheRedGreenRedBuoyComesFirstWithItsLight) {
  // Results are single features, so six leave room for the buoy, its light and at least one more
  // object after them.
  const std::vector<std::string> sentences = Inspect(215, 60, 6);
  ASSERT_GE(sentences.size(), 2u);
  EXPECT_EQ(sentences[0], "Red-green-red lateral buoy (shape: spherical) having light.");
  // The list keeps its content after Inspect returns, so the object behind the sentence can still
  // be examined until the next call resets it.
  const XP_OBJ_DESCR &buoy = list_->sObjsInfo.sObjDescr[0];
  EXPECT_EQ(buoy.uiObjCode[0], C("BOYLAT"));
  EXPECT_EQ(buoy.sMasterRelationInfo.ucNoofSlaves, 1);
  EXPECT_EQ(buoy.sMasterRelationInfo.isLightPresent, 1);
}

TEST_F(XpScene, TheRedCanComesFirstWithItsTopmarkAndLight) {
  const std::vector<std::string> sentences = Inspect(pl_point_scene::kRedCanX, pl_point_scene::kRedCanY, 6);
  ASSERT_GE(sentences.size(), 2u);
  EXPECT_EQ(sentences[0],
            "Red lateral buoy (can, i.e. cylindrical shape) having light. Red topmark; shape: cylinder (can).");
  const XP_OBJ_DESCR &buoy = list_->sObjsInfo.sObjDescr[0];
  EXPECT_EQ(buoy.sMasterRelationInfo.ucNoofSlaves, 2);
  EXPECT_EQ(buoy.sMasterRelationInfo.isLightPresent, 1);
  EXPECT_EQ(buoy.sMasterRelationInfo.isTopMarkPresent, 1);
  EXPECT_EQ(list_->sObjsInfo.sPointLayerData[0].isValidGroup, 1);
}

TEST_F(XpScene, TheWestCardinalAndARockAndAWreck) {
  // Two results cover the buoy and its topmark, which become one sentence. at() throws when
  // nothing was found, so an empty result fails the test instead of being read out of bounds.
  EXPECT_EQ(Inspect(pl_point_scene::kWestCardinalX, pl_point_scene::kWestCardinalY, 2).at(0),
            "West cardinal buoy. Black topmark; shape:two cones, point to point.");
  EXPECT_EQ(Inspect(-60, -120, 1).at(0), "Rocks (awash).");
  EXPECT_EQ(Inspect(650, 170, 1).at(0), "Wreck (dangerous wreck).");
}

// The places of the card's objects and what they are in each language. The
// lights of the scene have no characteristic, so they are plain lights; the
// classes that no phrase builds take the system texts, which these languages
// have only for a few rows.
struct GOLDEN {
  const char *what;
  double x, y;
  S32 kind;
  // Indexed directly by the engine's language number, from XP_ENGLISH to XP_ITALIAN, so the order
  // is fixed and each row needs all five texts.
  std::vector<const char *> utf8;  // English, French, Spanish, German, Italian
};

const std::vector<GOLDEN> &Goldens() {
  using namespace pl_point_scene;
  // Built once, on the first call. The red can has to stay first, because the display language
  // test takes Goldens()[0]. The texts are compared byte for byte after conversion to Latin-1,
  // spacing and capitals included.
  static const std::vector<GOLDEN> goldens = {
      {"the red can with its topmark and light",
       kRedCanX,
       kRedCanY,
       XP_SEARCH_POINTS,
       {"Red lateral buoy (can, i.e. cylindrical shape) having light. Red topmark; shape: cylinder (can).",
        "Bouée latérale (forme: cylindrique) rouge ayant un feu. Voyant rouge; forme: cylindrique.",
        "Boya lateral (forma: cilíndrica) roja habiente una luz. Marca de tope roja; forma: cilíndrica.",
        "Rote Lateralboje (Form: zylindrisch) mit Feuer. Rotes Toppzeichen;Zylinderform.",
        "Boa laterale (forma cilindrica) rossa con luce. Miraglio rosso; forma: cilindrica."}},
      {"the green cone with its topmark and light",
       kGreenConeX,
       kGreenConeY,
       XP_SEARCH_POINTS,
       {"Green lateral buoy (nun, i.e.conical shape) having light. Green topmark; shape: cone, point up.",
        "Bouée latérale (forme: conique) verte ayant un feu. Voyant vert; forme: cône, pointe en haut.",
        "Boya lateral (forma: cónica) verde habiente una luz. Marca de tope verde; forma: cono con punta hacia "
        "arriba.",
        "Grüne Lateralboje (Form: konisch) mit Feuer. Grünes Toppzeichen;Spitzform: Spitze nach oben.",
        "Boa laterale (forma conica) verde con luce. Miraglio verde; forma: cono con punta verso l'alto."}},
      {"the red-green-red buoy with its light",
       215,
       60,
       XP_SEARCH_POINTS,
       {"Red-green-red lateral buoy (shape: spherical) having light.",
        "Bouée latérale (forme: sphérique) rouge-verte-rouge ayant un feu.",
        "Boya lateral (forma: esférica) roja-verde-roja habiente una luz.",
        "Rote-grüne-rote Lateralboje (Rundform) mit Feuer.",
        "Boa laterale (forma sferica) rossa-verde-rossa con luce."}},
      {"the sector light's tower with its fog signal",
       kSectorLightX,
       kSectorLightY,
       XP_SEARCH_POINTS,
       {"Special purpose or general beacon having light and fog signal.",
        "Special purpose or general beacon ayant un feu et un signal de brume.",
        "Special purpose or general beacon habiente una luz y tipo de señal de niebla.",
        "Special purpose or general beacon mit Feuer mit Nebelsignal.",
        "Special purpose or general beacon con luce e segnale da nebbia."}},
      {"the west cardinal with its topmark",
       kWestCardinalX,
       kWestCardinalY,
       XP_SEARCH_POINTS,
       {"West cardinal buoy. Black topmark; shape:two cones, point to point.",
        "Bouée cardinale Ouest. Voyant noir; forme: deux cônes, pointe contre pointe.",
        "Boya cardinal oeste. Marca de tope negra; forma: dos conos, punta contra punta.",
        "West KardinalBoje. Schwarzes Toppzeichen;mit zwei Spitzen: Spitze zu Spitze.",
        "Boa cardinale ovest. Miraglio nero; forma: dueconi, punta contro punta."}},
      {"the lateral beacon with its light",
       -105,
       -60,
       XP_SEARCH_POINTS,
       {"Green lateral beacon having light.", "Balise latérale verte ayant un feu.",
        "Baliza lateral verde habiente una luz.", "Grüne Lateralbake mit Feuer.", "Meda laterale verde con luce."}},
      {"a wreck",
       650,
       170,
       XP_SEARCH_POINTS,
       {"Wreck (dangerous wreck).", "Wreck (dangerous wreck).", "Wreck (dangerous wreck).", "Wreck (dangerous wreck).",
        "Wreck (dangerous wreck)."}},
      {"the depth area of the shoal",
       pl_scene::kShoalX,
       pl_scene::kShoalY,
       XP_SEARCH_AREAS,
       {"Depth area.", "Depth area.", "Depth area.", "Depth area.", "Depth area."}},
  };
  return goldens;
}

TEST_F(XpScene, TheCardsObjectsInEveryLanguage) {
  for (U32 language = XP_ENGLISH; language <= XP_ITALIAN; ++language) {
    for (const GOLDEN &g : Goldens()) {
      // Asks for up to six results but compares the first sentence alone, so what else lies near
      // the place doesn't affect the outcome.
      const std::vector<std::string> sentences = Inspect(g.x, g.y, 6, language, g.kind);
      ASSERT_FALSE(sentences.empty()) << g.what;
      // The source holds UTF-8 and the engine's texts are ISO 8859-1, so the expected text is
      // converted first; otherwise each accented letter would differ.
      EXPECT_EQ(sentences[0], xp_objects::Latin1(g.utf8[language])) << g.what << " in language " << language;
    }
  }
}

// The information page takes the display language ('SLNG') into the engine
// before each inspection: the next description after a change is in the new
// language, with nothing started again.
TEST_F(XpScene, ChangingTheDisplayLanguageChangesTheNextDescription) {
  // The language is written to and read back from the database below, so it has to be set up
  // before the first step.
  H_DATABASE_vInit();
  const GOLDEN &can = Goldens()[0];
  // display is the number stored under 'SLNG', language the engine's own. The two are numbered
  // differently: Spanish, for example, is 12 as a display language.
  struct Step {
    U32 display;
    U32 language;
  };
  // French, Spanish, German, Italian, English, Danish (described in English), French again.
  for (const Step &step : std::vector<Step>{{4, XP_FRENCH},
                                            {12, XP_SPANISH},
                                            {5, XP_GERMAN},
                                            {8, XP_ITALIAN},
                                            {0, XP_ENGLISH},
                                            {1, XP_ENGLISH},
                                            {4, XP_FRENCH}}) {
    H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), step.display, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    // The engine's language is derived from the stored setting and not from step.language, which
    // serves just to pick the expected text. A wrong mapping therefore shows up as a sentence in
    // the wrong language.
    const U32 language = xp_TextLanguageOfDisplayLanguage(static_cast<U32>(nCurrentLanguage()));
    const std::vector<std::string> sentences = Inspect(can.x, can.y, 6, language);
    ASSERT_FALSE(sentences.empty());
    EXPECT_EQ(sentences[0], xp_objects::Latin1(can.utf8[step.language])) << "display language " << step.display;
  }
}

}  // namespace
