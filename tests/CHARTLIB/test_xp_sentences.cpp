// The object-text engine's sentences in English: the phrase constructors'
// phrases, the single-object rules, the master/slave rules and the
// language-independent phrases, as exact strings; values outside their
// lists and names too long for the buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pl_cells.h"
#include "xp_objects.h"

namespace {

using xp_objects::OBJECT;
using xp_objects::Sentence;
using xp_objects::Slot;

// A text attribute stores just one of these ids, and the words come from the cell's resources. The
// ids must therefore match the pairs that SetUp hands to ChartOf.
enum : U32 { kBay = 50, kQuoted, kLong, kConveyor };
// Below 1,023 characters by itself, so the cuts in the last test come from the words put in front
// of it.
const std::string kLongName(1010, 'N');

class XpSentences : public testing::Test {
 protected:
  void SetUp() override {
    cell_ = std::make_unique<pl_cells::Cell>(
        files_,
        pl_cells::ChartOf(
            {}, {{kBay, "Fixture Bay"}, {kQuoted, "\"Old\" Rock"}, {kLong, kLongName}, {kConveyor, "Harbour Line"}}));
    // The engine gets a raw pointer to resources that cell_ owns, so cell_ has to stay alive while
    // sentences are made. The assertion keeps a test body from running on a failed start.
    ASSERT_EQ(xp_Init(XP_ENGLISH, cell_->resources.get(), nullptr, nullptr, PL_METERS), CH2_OK);
  }
  // Runs before the members are destroyed, so the engine is given null resources while the old
  // pointer is still valid. It also puts back metres after the test that changes the unit.
  void TearDown() override { xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, PL_METERS); }

  // Declared before cell_, which is built from it: members are destroyed in reverse order, so the
  // cell goes first.
  ChartFiles files_;
  std::unique_ptr<pl_cells::Cell> cell_;
};

// Builds a light whose missing parts have no entry at all: empty colours add no COLOUR, and a
// negative litchr adds no LITCHR. A COLOUR entry with zero values is a different case, which a
// test gets by chaining List("COLOUR", {}) onto the result. That gives "Light." where a light
// without the entry gives "Flashing light."
OBJECT Light(std::vector<U8> colours, int litchr = -1) {
  OBJECT o;
  o.Class("LIGHTS");
  if (!colours.empty()) o.List("COLOUR", colours);
  if (litchr >= 0) o.Enum("LITCHR", static_cast<U8>(litchr));
  return o;
}

struct Case {
  const char *what;
  OBJECT object;
  std::string sentence;
};

// Takes the cases by value because Sentence needs a description it may modify. EXPECT_EQ lets the
// loop go on after a mismatch, and the label tells which row failed.
void Check(std::vector<Case> cases) {
  for (Case &c : cases) EXPECT_EQ(Sentence(c.object.d), c.sentence) << c.what;
}

// The third argument of Real is a unit code, kept in the upper four bits of the entry's kind byte:
// unit 7 gives 1 + 16 * 7 = 113. The characteristic decides whether there is more than the bare
// noun, since a colour alone still gives "Light." Unlisted values drop out one by one, so {14, 3,
// 0} leaves just red.
TEST_F(XpSentences, Lights) {
  Check({
      {"three colours, flashing", Light({1, 3, 1}, 2), "White-red-white flashing light."},
      {"fixed with range", Light({3}, 1).Real("VALNMR", 12, 7), "Red fixed light with a range of 12 miles."},
      {"fixed with a broken range", Light({3}, 1).Real("VALNMR", 2.5, 7), "Red fixed light with a range of 2.5 miles."},
      {"period and range", Light({1, 3}, 2).Real("SIGPER", 5, 10).Real("VALNMR", 10, 7),
       "White-red flashing light with a period of 5 seconds and a range of 10 miles."},
      {"period only", Light({1, 3}, 2).Real("SIGPER", 5, 10), "White-red flashing light with a period of 5 seconds."},
      {"range only", Light({4}, 4).Real("VALNMR", 3, 7), "Green quick-flashing light with a range of 3 miles."},
      {"no colour, period", Light({}, 8).Real("SIGPER", 4, 10), "Occulting light with a period of 4 seconds."},
      {"no colour", Light({}, 2), "Flashing light."},
      {"fixed, no colour", Light({}, 1), "Fixed light."},
      {"fixed, colour, no range", Light({6}, 1), "Yellow fixed light."},
      {"no characteristic", Light({1}), "Light."},
      {"LITCHR 25", Light({1}, 25), "White quick-flashing plus long flashing light."},
      {"LITCHR 20", Light({1}, 20), "White group alternating light."},
      {"LITCHR 29", Light({1}, 29), "White fixed and alternating flashing light."},
      {"an empty colour list", Light({}, 2).List("COLOUR", {}), "Light."},
      // Values outside their lists are left out.
      {"LITCHR 22", Light({1}, 22), "White light."},
      {"LITCHR 30", Light({}, 30), "Light."},
      {"colour 14 and 0", Light({14, 3, 0}, 2), "Red flashing light."},
      {"colours all outside", Light({200}, 1), "Fixed light."},
  });
}

// A shape, quadrant or signal kind outside its list vanishes together with its parentheses or
// article, and the rest of the sentence stands. A name gets quotes unless it already begins with
// one, as kQuoted does.
TEST_F(XpSentences, BuoysBeaconsMarksAndFogSignals) {
  Check({
      {"green buoy", OBJECT().Class("BOYLAT").List("COLOUR", {4}), "Green lateral buoy."},
      {"red can with a name", OBJECT().Class("BOYLAT").List("COLOUR", {3}).Enum("BOYSHP", 2).Text("OBJNAM", kBay),
       "Red lateral buoy (can, i.e. cylindrical shape) \"Fixture Bay\"."},
      {"a name in quotes already", OBJECT().Class("BOYSAW").List("COLOUR", {3, 1}).Text("OBJNAM", kQuoted),
       "Red-white safe water buoy \"Old\" Rock."},
      {"no colour", OBJECT().Class("BOYLAT").Enum("BOYSHP", 2), "Lateral buoy."},
      {"empty colours", OBJECT().Class("BOYLAT").List("COLOUR", {}).Text("OBJNAM", kBay),
       "Lateral buoy \"Fixture Bay\"."},
      {"a shape outside the list", OBJECT().Class("BOYSPP").List("COLOUR", {6}).Enum("BOYSHP", 9),
       "Yellow special purpose buoy."},
      {"a beacon", OBJECT().Class("BCNLAT").List("COLOUR", {4}).Enum("BCNSHP", 3),
       "Green lateral beacon (shape: tower)."},
      {"a beacon's shape outside", OBJECT().Class("BCNSPP").List("COLOUR", {6}).Enum("BCNSHP", 8),
       "Yellow special purpose beacon."},
      {"a topmark ends with its own stop", OBJECT().Class("TOPMAR").List("COLOUR", {2}).Enum("TOPSHP", 1),
       "Black topmark; shape: cone, point up.."},
      {"a topmark of other shape", OBJECT().Class("TOPMAR").List("COLOUR", {2}).Enum("TOPSHP", 33),
       "Black topmarkOther Info.."},
      {"a topmark without shape", OBJECT().Class("TOPMAR").List("COLOUR", {2}), "Topmark."},
      {"a daymark", OBJECT().Class("DAYMAR").List("COLOUR", {3, 4}).Text("OBJNAM", kBay),
       "Red-green daymark \"Fixture Bay\"."},
      {"north cardinal buoy", OBJECT().Class("BOYCAR").Enum("CATCAM", 1), "North cardinal buoy."},
      {"west cardinal beacon", OBJECT().Class("BCNCAR").Enum("CATCAM", 4).Text("OBJNAM", kBay),
       "West cardinal beacon \"Fixture Bay\"."},
      {"cardinal quadrant outside", OBJECT().Class("BOYCAR").Enum("CATCAM", 7), "Cardinal buoy."},
      {"a siren", OBJECT().Class("FOGSIG").Enum("CATFOG", 3), "A siren as fog signal."},
      {"an explosive", OBJECT().Class("FOGSIG").Enum("CATFOG", 1), "An explosive fog signal."},
      {"no kind", OBJECT().Class("FOGSIG"), "Fog signal."},
      {"a kind outside", OBJECT().Class("FOGSIG").Enum("CATFOG", 11), "Fog signal."},
  });
}

// Each class has its own leading attribute here: a wreck without CATWRK loses its sounding, and a
// bridge without VERCLR loses its horizontal clearance. Whole numbers print bare and others with
// two decimals, so 10 gives "10" and 2.5 gives "2.50". ClassCode bypasses the acronym lookup to
// reach codes 0 and 230.
TEST_F(XpSentences, OtherClassesByTheLanguageIndependentPhrases) {
  Check({
      {"depth range", OBJECT().Class("DEPARE").Real("DRVAL1", 5, 2).Real("DRVAL2", 10, 2).Enum("DUNITS", 1),
       "Depth area (5-10 metres m)."},
      {"depth range without units", OBJECT().Class("DEPARE").Real("DRVAL1", 2.5, 2), "Depth area (2.50 m)."},
      {"no depth", OBJECT().Class("DEPARE").Text("OBJNAM", kBay), "Depth area \"Fixture Bay\"."},
      {"a conveyor", OBJECT().Class("CONVYR").List("CATCON", {2}).Text("OBJNAM", kConveyor),
       "Belt conveyor \"Harbour Line\"."},
      {"a wreck without category", OBJECT().Class("WRECKS").Real("VALSOU", 4, 2), "Wreck."},
      {"a dangerous wreck", OBJECT().Class("WRECKS").Enum("CATWRK", 2).Real("VALSOU", 4.5, 2).Enum("WATLEV", 3),
       "Wreck (dangerous wreck, Value of sounding:4.50m, always under water/submerged)."},
      {"a landmark", OBJECT().Class("LNDMRK").List("CATLMK", {17}).List("FUNCTN", {20}).Text("OBJNAM", kBay),
       "Tower \"Fixture Bay\" (church)."},
      {"a landmark without category", OBJECT().Class("LNDMRK").List("FUNCTN", {20}), "Landmark (church)."},
      {"a bridge", OBJECT().Class("BRIDGE").Real("VERCLR", 12.5, 2).Real("HORCLR", 30, 2),
       "Bridge (Vertical clearance:12.50 m, Horizontal clearance:30 m)."},
      {"a bridge without clearance", OBJECT().Class("BRIDGE").Real("HORCLR", 30, 2), "Bridge."},
      {"rocks", OBJECT().Class("UWTROC").Enum("WATLEV", 2), "Rocks."},
      {"rocks awash", OBJECT().Class("UWTROC").Enum("WATLEV", 5), "Rocks (awash)."},
      {"a meta object", OBJECT().Class("M_ACCY"), "."},
      {"class 0", OBJECT().ClassCode(0), "Invalid feature."},
      {"a class beyond the tables", OBJECT().ClassCode(230), "Unknown code."},
      {"a port-services item", OBJECT().Class("psgiio").String("telnum", "0123 456").String("zipcde", "HX4 5QB"),
       "0123 456 - HX4 5QB."},
  });
}

// A structure is one flat list of entries. Every Class call opens a new object, the attributes
// after it belong to that object, and the master comes first. Master then records how many slaves
// follow and which kinds are among them.
TEST_F(XpSentences, StructuresWithTheirEquipment) {
  OBJECT buoy;
  buoy.Class("BOYLAT").List("COLOUR", {3}).Enum("BOYSHP", 2);
  OBJECT alone = buoy;
  // Marked as a master with zero slaves, which must read exactly like the plain object below.
  alone.Master(0, false, false, false);
  OBJECT single = buoy;
  OBJECT beacon;
  // CATFOG has to follow the FOGSIG entry, or it would belong to the beacon.
  beacon.Class("BCNLAT").List("COLOUR", {4}).Class("FOGSIG").Enum("CATFOG", 3).Master(1, false, true, false);
  OBJECT vessel;
  // The fog signal has no CATFOG here, so the sentence names it without a kind. The topmark gets a
  // sentence of its own instead of joining the "having" list.
  vessel.Class("LITVES")
      .Class("LIGHTS")
      .List("COLOUR", {1})
      .Enum("LITCHR", 1)
      .Class("FOGSIG")
      .Class("TOPMAR")
      .List("COLOUR", {2})
      .Enum("TOPSHP", 3)
      .Master(3, true, true, true);
  OBJECT lit = buoy;
  // COLOUR now occurs three times, once for each object, so the expected text shows whether each
  // phrase reads its own.
  lit.Class("LIGHTS").List("COLOUR", {3}).Enum("LITCHR", 2).Class("TOPMAR").List("COLOUR", {3}).Enum("TOPSHP", 5);
  lit.Master(2, true, false, true);
  OBJECT other = buoy;
  // Two slaves but only the light flag: the second one is of a kind that has no flag, and the
  // light is then left out as well.
  other.Class("LIGHTS").Class("poiwrk").Master(2, true, false, false);
  OBJECT topmarkOnly = buoy;
  topmarkOnly.Class("TOPMAR").List("COLOUR", {3}).Enum("TOPSHP", 5).Master(1, false, false, true);
  Check({
      {"no equipment", alone, Sentence(single.d)},
      {"a beacon having its fog signal", beacon, "Green lateral beacon having a siren as fog signal."},
      {"a light vessel", vessel, "Light vessel having white fixed light and fog signal. Black topmark; shape: sphere."},
      {"light and topmark", lit,
       "Red lateral buoy (can, i.e. cylindrical shape) having red flashing light. Red topmark; shape: cylinder "
       "(can)."},
      {"topmark only", topmarkOnly,
       "Red lateral buoy (can, i.e. cylindrical shape). Red topmark; shape: cylinder (can)."},
      // Equipment no rule covers: the structure's own sentence.
      {"a light beside other equipment", other, "Red lateral buoy (can, i.e. cylindrical shape)."},
  });
  // The first row compares two results of the engine, which could be wrong in the same way. This
  // one pins the actual words.
  EXPECT_EQ(Sentence(alone.d), "Red lateral buoy (can, i.e. cylindrical shape).");
}

TEST_F(XpSentences, SlotsReplaceTheirBufferButTheFogSignalWithoutKind) {
  OBJECT fog;
  fog.Class("FOGSIG");
  // Slot fills the buffer with the given text before calling the constructor, so an untouched
  // buffer can be told from an overwritten one.
  EXPECT_EQ(Slot(9, fog.d, "kept as it was"), "kept as it was");
  // The slots from here to 21 give fixed words whatever the object is: a fog signal still yields
  // "fixed light".
  EXPECT_EQ(Slot(14, fog.d, "some text"), "having");
  EXPECT_EQ(Slot(15, fog.d, "some text"), "and");
  EXPECT_EQ(Slot(16, fog.d, "some text"), ".");
  EXPECT_EQ(Slot(19, fog.d, "x"), "fixed light");
  EXPECT_EQ(Slot(20, fog.d, "x"), "light");
  EXPECT_EQ(Slot(21, fog.d, "x"), "fog signal");
  EXPECT_EQ(Slot(0, fog.d, "x"), "Fog signal");
}

TEST_F(XpSentences, LanguageIndependentPhrasesAlone) {
  OBJECT o;
  o.Class("BUISGL").List("FUNCTN", {20});
  // Phrase 05 without a value: no parentheses.
  EXPECT_EQ(Sentence(OBJECT().Class("BUISGL").Text("OBJNAM", kBay).d), "Single building \"Fixture Bay\".");
  EXPECT_EQ(Sentence(o.d), "Single building (church).");
  // Phrase 06 with only a category.
  EXPECT_EQ(Sentence(OBJECT().Class("RESARE").List("CATREA", {7}).d), "Restricted area (seal sanctuary).");
  // Both lists share one pair of parentheses, and the comma appears only when both are present.
  EXPECT_EQ(Sentence(OBJECT().Class("RESARE").List("RESTRN", {1}).List("CATREA", {7}).d),
            "Restricted area (anchoring prohibited, seal sanctuary).");
  // Phrase 09 with a name that begins with a double quote.
  EXPECT_EQ(Sentence(OBJECT().Class("BUAARE").Text("OBJNAM", kQuoted).d), "Built-up area\"Old\" Rock.");
}

TEST_F(XpSentences, DepthsInTheUsersUnit) {
  // The depth is stored once, in metres. 10 / 0.3048 gives 32.81 feet and 10 / 1.8288 gives 5.47
  // fathoms.
  OBJECT contour;
  contour.Class("DEPCNT").Real("VALDCO", 10, 2);
  struct Unit {
    PL_DEPTHUNIT unit;
    const char *sentence;
  };
  for (const Unit &u : std::vector<Unit>{{PL_METERS, "Depth contour (10 m)."},
                                         {PL_FEET, "Depth contour (32.81 ft)."},
                                         {PL_FATHOMS, "Depth contour (5.47 fms)."}}) {
    // The unit is an argument of xp_Init, so each change means initialising again with the same
    // resources.
    ASSERT_EQ(xp_Init(XP_ENGLISH, cell_->resources.get(), nullptr, nullptr, u.unit), CH2_OK);
    EXPECT_EQ(Sentence(contour.d), u.sentence);
  }
}

TEST_F(XpSentences, LongNamesAfterFifteenColoursAreCutAt1023Characters) {
  OBJECT buoy;
  // Fifteen times "violet" with fourteen hyphens makes 104 characters, so with the 1,010 of the
  // name the phrase must overflow.
  buoy.Class("BOYSPP")
      .List("COLOUR", {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10})
      .Enum("BOYSHP", 2)
      .Text("OBJNAM", kLong);
  const std::string phrase = Slot(1, buoy.d);
  EXPECT_EQ(phrase.size(), 1023u);
  EXPECT_EQ(phrase.substr(0, 22), "violet-violet-violet-v");
  // The cut falls inside the name, so the closing quote is lost.
  EXPECT_EQ(phrase.back(), 'N');
  const std::string sentence = Sentence(buoy.d);
  // The full sentence has the same limit as the phrase, which leaves no room for the final stop.
  EXPECT_EQ(sentence.size(), 1023u);
  // A master's text with its long parts likewise.
  OBJECT group = buoy;
  group.Class("LIGHTS").List("COLOUR", {1, 3, 4, 1, 3, 4, 1, 3, 4, 1, 3, 4, 1, 3, 4}).Enum("LITCHR", 2);
  group.Class("TOPMAR").List("COLOUR", {2}).Enum("TOPSHP", 2).Master(2, true, false, true);
  EXPECT_EQ(Sentence(group.d).size(), 1023u);
  // A generic description keeps 1,020 characters and its closing quote.
  const std::string generic = Sentence(OBJECT().Class("BUAARE").Text("OBJNAM", kLong).d);
  // "Built-up area" with a space and a quote is 15 characters, and the name brings it to 1,025. It
  // is cut to 1,020, then the quote and the stop make 1,022.
  EXPECT_EQ(generic.size(), 1022u);
  EXPECT_EQ(generic.substr(generic.size() - 2), "\".");
}

}  // namespace
