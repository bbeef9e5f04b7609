// The object-text engine's phrases in French, Spanish, German and Italian:
// each slot of each language as exact strings (ISO 8859-1 bytes), the words
// that change with their noun, values outside their lists and names too long
// for the buffers in every language, whole sentences, the display languages'
// engine languages, and the checks of the word tables.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CHARTLIB/xp_tables.h"
#include "pl_cells.h"
#include "temp_dir.h"
#include "xp_objects.h"
#include "xp_phrase.h"
#include "build_paths.h"

namespace {

using xp_objects::Latin1;
using xp_objects::OBJECT;
using xp_objects::Sentence;
using xp_objects::Slot;

// Checks the phrase constructors of the text engine language by language, comparing their output
// byte for byte with fixed strings. Small builders assemble objects from classes and attributes; a
// test selects a language, runs a numbered phrase slot or the whole sentence over an object, and
// compares the result with text converted from UTF-8 to ISO 8859-1. The selected language and its
// resources are global engine state, so a language must be set before a phrase is asked for. The
// later tests compare the word tables themselves, sweep the constructors over wide ranges of
// values, and run the script that generates the tables.
enum : U32 { kBay = 50, kLong };
// At 1010 characters the name alone is below the 1023 that a full phrase holds, so it is the words
// in front of it that push a phrase over the limit.
const std::string kLongName(1010, 'N');

// The names label failure messages. A number without a case here reads as English.
const char *Name(U32 language) {
  switch (language) {
    case XP_FRENCH:
      return "French";
    case XP_SPANISH:
      return "Spanish";
    case XP_GERMAN:
      return "German";
    case XP_ITALIAN:
      return "Italian";
    default:
      return "English";
  }
}

// Gives the tests a cell with two texts that objects can name by number, and watches the engine's
// count of words asked for outside its table. Tests that use an object name must select their
// language through Language(), which hands the cell's resources to the engine.
class XpLanguages : public testing::Test {
 protected:
  void SetUp() override {
    cell_ =
        std::make_unique<pl_cells::Cell>(files_, pl_cells::ChartOf({}, {{kBay, "Fixture Bay"}, {kLong, kLongName}}));
    // The counter is global and would otherwise carry requests made by an earlier test into the
    // check at the end of this one.
    xp::WordsAskedOutsideTable() = 0;
  }
  void TearDown() override {
    EXPECT_EQ(xp::WordsAskedOutsideTable().load(), 0u);
    // The engine was given a plain pointer into the cell. Setting it back to English without
    // resources happens here, before the members are destroyed, so that it keeps no pointer to a
    // cell that is gone.
    xp_Init(XP_ENGLISH, nullptr, nullptr, nullptr, PL_METERS);
  }
  // The assertion returns from this helper alone: after a failure the calling test runs on, with
  // the failure recorded.
  void Language(U32 language) {
    ASSERT_EQ(xp_Init(language, cell_->resources.get(), nullptr, nullptr, PL_METERS), CH2_OK);
  }

  // Declared before the cell that is built from it. Members are destroyed in reverse order, so the
  // cell goes first.
  ChartFiles files_;
  std::unique_ptr<pl_cells::Cell> cell_;
};

// A negative argument or an empty colour list leaves the attribute out of the object altogether,
// which differs from giving it the value 0. Light({1}, 1, -1, 10) is thus a white fixed light with
// a range and no period.
OBJECT Light(std::vector<U8> colours, int litchr = -1, double period = -1, double range = -1) {
  OBJECT o;
  o.Class("LIGHTS");
  if (!colours.empty()) o.List("COLOUR", colours);
  if (litchr >= 0) o.Enum("LITCHR", static_cast<U8>(litchr));
  if (period >= 0) o.Real("SIGPER", period, 10);
  if (range >= 0) o.Real("VALNMR", range, 7);
  return o;
}
// The shape attribute is passed by name because it differs with the class: BOYSHP for buoys,
// BCNSHP for beacons, TOPSHP for topmarks. Without a name the shape value is ignored.
OBJECT Mark(const char *cls, std::vector<U8> colours, const char *shapeAttribute = nullptr, U8 shape = 0) {
  OBJECT o;
  o.Class(cls);
  if (!colours.empty()) o.List("COLOUR", colours);
  if (shapeAttribute != nullptr) o.Enum(shapeAttribute, shape);
  return o;
}
// Fog(-1) builds a signal without a kind, the one case below in which slot 9 leaves its buffer
// alone.
OBJECT Fog(int catfog) {
  OBJECT o;
  o.Class("FOGSIG");
  if (catfog >= 0) o.Enum("CATFOG", static_cast<U8>(catfog));
  return o;
}
// In the expected phrases quadrant 1 reads as north and 3 as south; 5 lies outside the list.
OBJECT Cardinal(const char *cls, U8 quadrant) { return OBJECT().Class(cls).Enum("CATCAM", quadrant); }

struct SlotCase {
  U32 language;
  int slot;
  OBJECT object;
  std::string utf8;  // the phrase, in UTF-8 for reading; compared as ISO 8859-1
};

// Each case sets the language anew, so the order of the cases does not matter. It does so without
// resources, replacing those the fixture's cell supplied, and therefore suits only objects without
// a name; named ones go through Language().
void CheckSlots(std::vector<SlotCase> cases) {
  for (SlotCase &c : cases) {
    xp_Init(c.language, nullptr, nullptr, nullptr, PL_METERS);
    EXPECT_EQ(Slot(c.slot, c.object.d), Latin1(c.utf8)) << Name(c.language) << " slot " << c.slot;
  }
}

TEST_F(XpLanguages, TheFrenchAndSpanishEdgesAsBytes) {
  Language(XP_FRENCH);
  OBJECT caution = Mark("BOYISD", {2, 3, 2});
  // The literal is split after the accented byte because a hexadecimal escape takes in every
  // hexadecimal digit that follows: the "e" of "bouée" would become part of it. Where the next
  // letter is no such digit, as the "n" in "precauci\xF3n", no split is needed.
  EXPECT_EQ(Slot(1, caution.d),
            "bou\xE9"
            "e de prudence noire-rouge-noire");
  OBJECT fog = Fog(1);
  EXPECT_EQ(Slot(9, fog.d), "un signal de brume explosif");
  // White after "feu" and "Voyant", "blanche" after "bouée", "balise" and "marque".
  OBJECT fixed = Light({1}, 1), flashing = Light({1}, 2), topmark = Mark("TOPMAR", {1});
  OBJECT buoy = Mark("BOYLAT", {1}), beacon = Mark("BCNLAT", {1}), daymark = Mark("DAYMAR", {1});
  EXPECT_EQ(Slot(8, fixed.d), "un feu fixe blanc");
  EXPECT_EQ(Slot(6, flashing.d),
            "un feu \xE0 \xE9"
            "clats blanc");
  EXPECT_EQ(Slot(10, topmark.d), "Voyant blanc.");
  EXPECT_EQ(Slot(1, buoy.d),
            "bou\xE9"
            "e lat\xE9rale blanche");
  EXPECT_EQ(Slot(2, beacon.d), "balise lat\xE9rale blanche");
  EXPECT_EQ(Slot(11, daymark.d), "marque de jour blanche");

  Language(XP_SPANISH);
  // Colours 2, 3, 2 come out as three words: a repeated colour is kept, in the order of the list.
  EXPECT_EQ(Slot(1, caution.d), "boya de precauci\xF3n negra-roja-negra");
  OBJECT pink = Mark("TOPMAR", {13});
  EXPECT_EQ(Slot(10, pink.d), "marca de tope rosa.");
  EXPECT_EQ(Slot(9, fog.d),
            "tipo de se\xF1"
            "al de niebla explosivo");

  // Every light phrase of both begins with the article and a blank.
  OBJECT flashingRange = Light({1, 3}, 2, 5, 10), fixedRange = Light({1}, 1, -1, 10);
  for (U32 language : {XP_FRENCH, XP_SPANISH}) {
    Language(language);
    const bool french = language == XP_FRENCH;
    const std::string light = french ? "un feu" : "una luz", fixed = french ? "un feu fixe" : "una luz fija";
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // phrase starts with these words.
    for (int slot : {3, 4, 5, 6, 17, 18, 20}) EXPECT_EQ(Slot(slot, flashingRange.d).rfind(light, 0), 0u) << slot;
    for (int slot : {7, 8, 19}) EXPECT_EQ(Slot(slot, fixedRange.d).rfind(fixed, 0), 0u) << slot;
  }
}

TEST_F(XpLanguages, TheGermanAndItalianEdgesAsBytes) {
  Language(XP_GERMAN);
  OBJECT none;
  // German joins the first and the second piece of equipment with the same word, where French has
  // "ayant" and then "et". The "x" is text already in the buffer and must be gone afterwards.
  EXPECT_EQ(Slot(14, none.d, "x"), "mit");
  EXPECT_EQ(Slot(15, none.d, "x"), "mit");
  OBJECT flashing = Light({}, 2);
  EXPECT_EQ(Slot(18, flashing.d), "Blitzfeuer");
  OBJECT fog = Fog(1);
  EXPECT_EQ(Slot(9, fog.d), "einem Knall als Nebelsignal");
  // Orange is "orange" in every list but the topmark's.
  OBJECT fixed = Light({11}, 1), light = Light({11}, 2), buoy = Mark("BOYLAT", {11}), beacon = Mark("BCNLAT", {11});
  OBJECT topmark = Mark("TOPMAR", {11}), daymark = Mark("DAYMAR", {11});
  EXPECT_EQ(Slot(8, fixed.d), "orange Festfeuer");
  EXPECT_EQ(Slot(6, light.d), "orange Blitzfeuer");
  EXPECT_EQ(Slot(1, buoy.d), "orange Lateralboje");
  EXPECT_EQ(Slot(2, beacon.d), "orange Lateralbake");
  EXPECT_EQ(Slot(10, topmark.d), "oranges Toppzeichen.");
  EXPECT_EQ(Slot(11, daymark.d), "orange Seezeichen");
  // Shape 3 is a bracketed compound of its own in German, "(Turmform)", while the buoy shape in
  // the next test follows the label "Form:".
  OBJECT green = Mark("BCNLAT", {4}, "BCNSHP", 3);
  EXPECT_EQ(Slot(2, green.d), "gr\xFCne Lateralbake (Turmform)");

  Language(XP_ITALIAN);
  OBJECT white = Light({1}, 1), whiteTopmark = Mark("TOPMAR", {1});
  EXPECT_EQ(Slot(8, white.d), "luce fissa bianca");
  EXPECT_EQ(Slot(10, whiteTopmark.d), "Miraglio bianco.");
  // With a range but no period Italian writes "di portata"; after a period the same range is
  // joined as "e portata", as the full phrase of slot 3 shows.
  OBJECT green3 = Light({4}, 1, -1, 3);
  EXPECT_EQ(Slot(7, green3.d), "luce fissa verde di portata 3 miglia");
  // Amber: "ambra" after the light, buoy and beacon nouns, "ambrata" after
  // the topmark and the daymark.
  OBJECT amberFixed = Light({9}, 1), amberLight = Light({9}, 2), amberBuoy = Mark("BOYLAT", {9});
  OBJECT amberBeacon = Mark("BCNLAT", {9}), amberTopmark = Mark("TOPMAR", {9}), amberDaymark = Mark("DAYMAR", {9});
  EXPECT_EQ(Slot(8, amberFixed.d), "luce fissa ambra");
  EXPECT_EQ(Slot(6, amberLight.d), "luce lampeggiante ambra");
  EXPECT_EQ(Slot(1, amberBuoy.d), "boa laterale ambra");
  EXPECT_EQ(Slot(2, amberBeacon.d), "meda laterale ambra");
  EXPECT_EQ(Slot(10, amberTopmark.d), "Miraglio ambrata.");
  EXPECT_EQ(Slot(11, amberDaymark.d), "segnalamento diurno ambrata");
}

// The German cases leave out slots 14, 15 and 18, which the byte test above covers. Slot 0 stands
// under French alone and still expects "Lateral buoy": the class name stays English there.
TEST_F(XpLanguages, EverySlotOfEachLanguage) {
  const OBJECT redCan = Mark("BOYLAT", {3}, "BOYSHP", 2), greenTower = Mark("BCNLAT", {4}, "BCNSHP", 3);
  // The lights differ by what they lack, and that picks the slot: slot 3 tells colour,
  // characteristic, period and range, slot 4 goes without the range, slot 5 without the period and
  // slot 6 without both. Slots 7 and 8 are the fixed light with and without a range.
  const OBJECT full = Light({1, 3}, 2, 5, 10), period = Light({1, 3}, 2, 5), range = Light({1}, 2, -1, 10);
  const OBJECT flashing = Light({1, 3}, 2), fixedRange = Light({1}, 1, -1, 10), fixed = Light({1}, 1);
  const OBJECT siren = Fog(3), topmark = Mark("TOPMAR", {2}, "TOPSHP", 1), daymark = Mark("DAYMAR", {3});
  // The empty object goes to slots 14 to 16 and 19 to 21, whose text needs no attribute.
  const OBJECT north = Cardinal("BOYCAR", 1), northBeacon = Cardinal("BCNCAR", 1), none;
  // Without colours these lights suit slots 17 and 18, which tell the characteristic with and
  // without a period.
  const OBJECT occulting = Light({}, 8, 4), plain = Light({}, 2), redRange = Light({3}, 2, -1, 10);
  const OBJECT whitePeriod = Light({1}, 2, 5, 10), whiteP = Light({1}, 2, 5), plainPeriod = Light({}, 2, 5);
  // Expected phrases are written in UTF-8 and converted before the comparison, so "é" counts as
  // one byte. Colours 1 and 3 appear as one hyphenated word, "blanc-rouge", and each language puts
  // them on its own side of the noun.
  CheckSlots({
      {XP_FRENCH, 0, redCan, "Lateral buoy"},
      {XP_FRENCH, 1, redCan, "bouée latérale (forme: cylindrique) rouge"},
      {XP_FRENCH, 2, greenTower, "balise latérale (forme: tourelle) verte"},
      {XP_FRENCH, 3, full, "un feu à éclats blanc-rouge avec une période de 5 secondes et une portée de 10 milles"},
      {XP_FRENCH, 4, period, "un feu à éclats blanc-rouge avec une période de 5 secondes"},
      {XP_FRENCH, 5, range, "un feu à éclats blanc avec une portée de 10 milles"},
      {XP_FRENCH, 6, flashing, "un feu à éclats blanc-rouge"},
      {XP_FRENCH, 7, fixedRange, "un feu fixe blanc avec une portée de 10 milles"},
      {XP_FRENCH, 8, fixed, "un feu fixe blanc"},
      {XP_FRENCH, 9, siren, "un signal de brume à sirène"},
      {XP_FRENCH, 10, topmark, "Voyant noir; forme: cône, pointe en haut."},
      {XP_FRENCH, 11, daymark, "marque de jour rouge"},
      {XP_FRENCH, 12, north, "bouée cardinale Nord"},
      {XP_FRENCH, 13, northBeacon, "balise cardinale Nord"},
      {XP_FRENCH, 14, none, "ayant"},
      {XP_FRENCH, 15, none, "et"},
      {XP_FRENCH, 16, none, "."},
      {XP_FRENCH, 17, occulting, "un feu à occultations avec une période de 4 secondes"},
      {XP_FRENCH, 18, plain, "un feu à éclats"},
      {XP_FRENCH, 19, none, "un feu fixe"},
      {XP_FRENCH, 20, none, "un feu"},
      {XP_FRENCH, 21, none, "un signal de brume"},

      {XP_SPANISH, 1, redCan, "boya lateral (forma: cilíndrica) roja"},
      {XP_SPANISH, 2, greenTower, "baliza lateral (forma: torre) verde"},
      {XP_SPANISH, 3, full, "una luz de destellos blanca-roja con periodo de 5 segundos y alcance de 10 millas"},
      {XP_SPANISH, 4, period, "una luz de destellos blanca-roja con periodo de 5 segundos"},
      {XP_SPANISH, 5, range, "una luz de destellos blanca con alcance de 10 millas"},
      {XP_SPANISH, 6, flashing, "una luz de destellos blanca-roja"},
      {XP_SPANISH, 7, fixedRange, "una luz fija blanca con alcance de 10 millas"},
      {XP_SPANISH, 8, fixed, "una luz fija blanca"},
      {XP_SPANISH, 9, siren, "tipo de señal de niebla de sirena"},
      {XP_SPANISH, 10, topmark, "marca de tope negra; forma: cono con punta hacia arriba."},
      {XP_SPANISH, 11, daymark, "marca de día roja"},
      {XP_SPANISH, 12, north, "boya cardinal norte"},
      {XP_SPANISH, 13, northBeacon, "baliza cardinal norte"},
      {XP_SPANISH, 14, none, "habiente"},
      {XP_SPANISH, 15, none, "y"},
      {XP_SPANISH, 16, none, "."},
      {XP_SPANISH, 17, occulting, "una luz de ocultación con periodo de 4 segundos"},
      {XP_SPANISH, 18, plain, "una luz de destellos"},
      {XP_SPANISH, 19, none, "una luz fija"},
      {XP_SPANISH, 20, none, "una luz"},
      {XP_SPANISH, 21, none, "tipo de señal de niebla"},

      {XP_GERMAN, 1, redCan, "rote Lateralboje (Form: zylindrisch)"},
      {XP_GERMAN, 2, greenTower, "grüne Lateralbake (Turmform)"},
      {XP_GERMAN, 3, whitePeriod, "weissem Blitzfeuer alle 5 Sekunden sichtbar auf 10 Meilen"},
      {XP_GERMAN, 4, whiteP, "weissem Blitzfeuer alle 5 Sekunden"},
      {XP_GERMAN, 5, redRange, "rotem Blitzfeuer sichtbar auf 10 Meilen"},
      {XP_GERMAN, 6, flashing, "weissem-rotem Blitzfeuer"},
      {XP_GERMAN, 7, fixedRange, "weisses Festfeuer sichtbar auf 10 Meilen"},
      {XP_GERMAN, 8, fixed, "weisses Festfeuer"},
      {XP_GERMAN, 9, siren, "einer Sirene als Nebelsignal"},
      {XP_GERMAN, 10, topmark, "schwarzes Toppzeichen;Spitzform: Spitze nach oben."},
      {XP_GERMAN, 11, daymark, "rote Seezeichen"},
      {XP_GERMAN, 12, north, "Nord KardinalBoje"},
      {XP_GERMAN, 13, northBeacon, "Nord Kardinalbake"},
      {XP_GERMAN, 16, none, "."},
      {XP_GERMAN, 17, plainPeriod, "Blitzfeuer alle 5 Sekunden"},
      {XP_GERMAN, 19, none, "Festfeuer"},
      {XP_GERMAN, 20, none, "Feuer"},
      {XP_GERMAN, 21, none, "Nebelsignal"},

      {XP_ITALIAN, 1, redCan, "boa laterale (forma cilindrica) rossa"},
      {XP_ITALIAN, 2, greenTower, "meda laterale (con forma a dromo) verde"},
      {XP_ITALIAN, 3, full, "luce lampeggiante bianca-rossa di periodo 5 secondi e portata 10 miglia"},
      {XP_ITALIAN, 4, period, "luce lampeggiante bianca-rossa di periodo 5 secondi"},
      {XP_ITALIAN, 5, range, "luce lampeggiante bianca di portata 10 miglia"},
      {XP_ITALIAN, 6, flashing, "luce lampeggiante bianca-rossa"},
      {XP_ITALIAN, 7, fixedRange, "luce fissa bianca di portata 10 miglia"},
      {XP_ITALIAN, 8, fixed, "luce fissa bianca"},
      {XP_ITALIAN, 9, siren, "segnale da nebbia a sirena"},
      {XP_ITALIAN, 10, topmark, "Miraglio nero; forma: cono con punta verso l'alto."},
      {XP_ITALIAN, 11, daymark, "segnalamento diurno rosso"},
      {XP_ITALIAN, 12, north, "boa cardinale nord"},
      {XP_ITALIAN, 13, northBeacon, "meda cardinale nord"},
      {XP_ITALIAN, 14, none, "con"},
      {XP_ITALIAN, 15, none, "e"},
      {XP_ITALIAN, 16, none, "."},
      {XP_ITALIAN, 17, occulting, "luce intermittente di periodo 4 secondi"},
      {XP_ITALIAN, 18, plain, "luce lampeggiante"},
      {XP_ITALIAN, 19, none, "luce fissa"},
      {XP_ITALIAN, 20, none, "luce"},
      {XP_ITALIAN, 21, none, "segnale da nebbia"},
  });
}

TEST_F(XpLanguages, NamesLightsWithoutCharacteristicAndCharacteristicsAboveTwenty) {
  OBJECT named = Mark("BOYSAW", {3, 1}, "BOYSHP", 3);
  named.Text("OBJNAM", kBay);
  OBJECT daymark = Mark("DAYMAR", {4});
  daymark.Text("OBJNAM", kBay);
  OBJECT cardinal = Cardinal("BCNCAR", 3);
  cardinal.Text("OBJNAM", kBay);
  // Characteristic 25 is spoken as two words with a joining "and": "Funkelfeuer und Blinkfeuer" in
  // German. The period 2.5 keeps its fraction in the phrase, while whole periods such as 4 are
  // printed without a decimal point.
  OBJECT quick = Light({1}, 25), group = Light({3}, 20, 2.5);
  struct Case {
    U32 language;
    int slot;
    // A reference, because one object serves several languages; the objects above outlive the list
    // of cases.
    OBJECT &object;
    const char *utf8;
  };
  for (const Case &c : std::vector<Case>{
           {XP_FRENCH, 1, named, "bouée d'eaux saines (forme: sphérique) rouge-blanche \"Fixture Bay\""},
           {XP_SPANISH, 11, daymark, "marca de día verde \"Fixture Bay\""},
           {XP_GERMAN, 13, cardinal, "Süd Kardinalbake \"Fixture Bay\""},
           {XP_ITALIAN, 1, named, "boa di acque sicure (forma sferica) rossa-bianca \"Fixture Bay\""},
           {XP_SPANISH, 6, quick, "una luz centelleante y con destellos largos blanca"},
           {XP_GERMAN, 18, quick, "Funkelfeuer und Blinkfeuer"},
           {XP_ITALIAN, 4, group, "luce alternata a gruppi rossa di periodo 2.5 secondi"},
       }) {
    // Selected with the cell's resources, since the number kBay has to be turned into "Fixture
    // Bay".
    Language(c.language);
    EXPECT_EQ(Slot(c.slot, c.object.d), Latin1(c.utf8)) << Name(c.language) << " slot " << c.slot;
  }
}

TEST_F(XpLanguages, SlotsReplaceTheirBufferButTheFogSignalWithoutKindInEveryLanguage) {
  OBJECT fog = Fog(-1);
  for (U32 language : {XP_FRENCH, XP_SPANISH, XP_GERMAN, XP_ITALIAN}) {
    Language(language);
    // The third argument is what the buffer holds before the call. Without CATFOG the constructor
    // of slot 9 writes nothing, so a caller that reuses a buffer still finds the earlier text in
    // it.
    EXPECT_EQ(Slot(9, fog.d, "kept as it was"), "kept as it was") << Name(language);
    for (int slot : {0, 14, 15, 16, 19, 20, 21}) {
      const std::string alone = Slot(slot, fog.d);
      EXPECT_FALSE(alone.empty()) << Name(language) << " slot " << slot;
      // Running the slot once more over a filled buffer must give the same phrase; a constructor
      // that appended would return "some text" in front of it.
      EXPECT_EQ(Slot(slot, fog.d, "some text"), alone) << Name(language) << " slot " << slot;
    }
  }
}

// Values outside their lists would pick words of other lists or none: the
// piece is left out in every language, and a German light whose
// characteristic is left out keeps its noun.
TEST_F(XpLanguages, ValuesOutsideTheirListsAreLeftOutInEveryLanguage) {
  struct Case {
    const char *what;
    int slot;
    OBJECT object;
    // Four texts in the order of the languages array below; the index is shared, so the two orders
    // must stay the same.
    std::vector<const char *> utf8;  // French, Spanish, German, Italian
  };
  // Several cases sit at the edge of a list. Of the colours 14, 3 and 0 only 3 is spoken, giving
  // plain red. Topmark shape 34 is dropped with its separator, but 33 is still in the list and
  // yields "Other Info." directly after the noun. Dropping one piece leaves the others: LITCHR 30
  // loses its word and the period of 4 seconds remains.
  const std::vector<Case> cases = {
      {"colours 14 and 0",
       6,
       Light({14, 3, 0}, 2),
       {"un feu à éclats rouge", "una luz de destellos roja", "rotem Blitzfeuer", "luce lampeggiante rossa"}},
      {"LITCHR 22", 6, Light({1}, 22), {"un feu blanc", "una luz blanca", "weissem Feuer", "luce bianca"}},
      {"no LITCHR", 18, Light({}), {"un feu", "una luz", "Feuer", "luce"}},
      {"LITCHR 30 with a period",
       17,
       Light({}, 30, 4),
       {"un feu avec une période de 4 secondes", "una luz con periodo de 4 segundos", "Feuer alle 4 Sekunden",
        "luce di periodo 4 secondi"}},
      {"CATFOG 11", 9, Fog(11), {"un signal de brume", "tipo de señal de niebla", "Nebelsignal", "segnale da nebbia"}},
      {"BOYSHP 9",
       1,
       Mark("BOYSPP", {6}, "BOYSHP", 9),
       {"bouée spéciale jaune", "boya especial amarilla", "gelbe Sonderbojen", "boa di uso speciale gialla"}},
      {"BCNSHP 8",
       2,
       Mark("BCNSPP", {6}, "BCNSHP", 8),
       {"balise spéciale jaune", "baliza especial amarilla", "gelbe Sonderbake", "meda ad uso speciale gialla"}},
      {"a class outside the buoys",
       1,
       Mark("WRECKS", {3}, "BOYSHP", 2),
       {"(forme: cylindrique) rouge", "(forma: cilíndrica) roja", "rote (Form: zylindrisch)",
        "(forma cilindrica) rossa"}},
      {"TOPSHP 34",
       10,
       Mark("TOPMAR", {2}, "TOPSHP", 34),
       {"Voyant noir.", "marca de tope negra.", "schwarzes Toppzeichen.", "Miraglio nero."}},
      {"TOPSHP 33",
       10,
       Mark("TOPMAR", {}, "TOPSHP", 33),
       {"VoyantOther Info.", "marca de topeOther Info.", "ToppzeichenOther Info.", "MiraglioOther Info."}},
      {"CATCAM 5", 12, Cardinal("BOYCAR", 5), {"bouée cardinale", "boya cardinal", "KardinalBoje", "boa cardinale"}},
      {"colours all outside",
       11,
       Mark("DAYMAR", {200}),
       {"marque de jour", "marca de día", "Seezeichen", "segnalamento diurno"}},
  };
  const U32 languages[] = {XP_FRENCH, XP_SPANISH, XP_GERMAN, XP_ITALIAN};
  for (const Case &c : cases) {
    for (size_t i = 0; i < 4; ++i) {
      Language(languages[i]);
      // The cases are constant, so each language works on a copy of its own and starts from the
      // same object.
      OBJECT o = c.object;
      EXPECT_EQ(Slot(c.slot, o.d), Latin1(c.utf8[i])) << c.what << " in " << Name(languages[i]);
    }
  }
}

TEST_F(XpLanguages, LongNamesAfterFifteenColoursAreCutAt1023CharactersInEveryLanguage) {
  // Fifteen colours are as many as a list keeps, which makes the text before the name as long as
  // the colours can make it.
  OBJECT buoy = Mark("BOYSPP", {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, "BOYSHP", 2);
  buoy.Text("OBJNAM", kLong);
  OBJECT group = buoy;
  // Class() opens a further object and the attributes after it belong to that one, so the light
  // and the topmark join the copied buoy as its equipment.
  group.Class("LIGHTS").List("COLOUR", {1, 3, 4, 1, 3, 4, 1, 3, 4, 1, 3, 4, 1, 3, 4}).Enum("LITCHR", 2);
  group.Class("TOPMAR").List("COLOUR", {2}).Enum("TOPSHP", 2).Master(2, true, false, true);
  OBJECT daymark = Mark("DAYMAR", {13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13});
  daymark.Text("OBJNAM", kLong);
  for (U32 language : {XP_FRENCH, XP_SPANISH, XP_GERMAN, XP_ITALIAN}) {
    Language(language);
    const std::string phrase = Slot(1, buoy.d);
    // A name of 1010 characters leaves 13 for everything before it, and "gelbe Sonderbojen" alone
    // would take 17. The cut therefore falls inside the name: the last character is an N and the
    // closing quotation mark is lost.
    EXPECT_EQ(phrase.size(), 1023u) << Name(language);
    EXPECT_EQ(phrase.back(), 'N') << Name(language);
    EXPECT_EQ(Sentence(buoy.d).size(), 1023u) << Name(language);
    // The buoy's own phrase already fills the text, so the light and the topmark that follow must
    // not make the sentence any longer.
    EXPECT_EQ(Sentence(group.d).size(), 1023u) << Name(language);
    EXPECT_EQ(Slot(11, daymark.d).size(), 1023u) << Name(language);
  }
}

// Whole sentences: the rules put the phrases together, capitalised, with the
// language's joining words and full stops.
TEST_F(XpLanguages, SentencesOfAStructureWithItsEquipment) {
  OBJECT lit;
  // One structure with a light and a topmark; each Class() call starts the next object of the
  // group.
  lit.Class("BOYLAT").List("COLOUR", {3}).Enum("BOYSHP", 2).Text("OBJNAM", kBay);
  lit.Class("LIGHTS").List("COLOUR", {3}).Enum("LITCHR", 2).Real("SIGPER", 4, 10).Real("VALNMR", 3, 7);
  lit.Class("TOPMAR").List("COLOUR", {3}).Enum("TOPSHP", 5).Master(2, true, false, true);
  OBJECT beacon;
  beacon.Class("BCNLAT").List("COLOUR", {4}).Class("LIGHTS").List("COLOUR", {4}).Enum("LITCHR", 1);
  // The last two flags differ from those of the buoy above as the equipment does: this beacon has
  // a fog signal and no topmark, the buoy a topmark and no fog signal.
  beacon.Class("FOGSIG").Enum("CATFOG", 3).Master(2, true, true, false);
  struct Case {
    U32 language;
    OBJECT &object;
    const char *utf8;
  };
  // The first piece of equipment follows the joining word of slot 14 and the second that of slot
  // 15, as in "ayant un feu fixe vert et un signal de brume". A topmark is not joined: it begins a
  // sentence of its own after the full stop.
  for (const Case &c : std::vector<Case>{
           {XP_FRENCH, lit,
            "Bouée latérale (forme: cylindrique) rouge \"Fixture Bay\" ayant un feu à éclats rouge avec une période de "
            "4 secondes et une portée de 3 milles. Voyant rouge; forme: cylindrique."},
           {XP_SPANISH, lit,
            "Boya lateral (forma: cilíndrica) roja \"Fixture Bay\" habiente una luz de destellos roja con periodo de 4 "
            "segundos y alcance de 3 millas. Marca de tope roja; forma: cilíndrica."},
           {XP_GERMAN, lit,
            "Rote Lateralboje (Form: zylindrisch) \"Fixture Bay\" mit rotem Blitzfeuer alle 4 Sekunden sichtbar auf 3 "
            "Meilen. Rotes Toppzeichen;Zylinderform."},
           {XP_ITALIAN, lit,
            "Boa laterale (forma cilindrica) rossa \"Fixture Bay\" con luce lampeggiante rossa di periodo 4 secondi e "
            "portata 3 miglia. Miraglio rosso; forma: cilindrica."},
           {XP_FRENCH, beacon, "Balise latérale verte ayant un feu fixe vert et un signal de brume à sirène."},
           {XP_SPANISH, beacon,
            "Baliza lateral verde habiente una luz fija verde y tipo de señal de niebla de sirena."},
           {XP_GERMAN, beacon, "Grüne Lateralbake mit grünes Festfeuer mit einer Sirene als Nebelsignal."},
           {XP_ITALIAN, beacon, "Meda laterale verde con luce fissa verde e segnale da nebbia a sirena."},
       }) {
    Language(c.language);
    EXPECT_EQ(Sentence(c.object.d), Latin1(c.utf8)) << Name(c.language);
  }
}

// Display and engine languages are numbered differently: Spanish is display language 12 but engine
// language XP_SPANISH. Display languages without an engine language of their own fall back to 0,
// English. Danish gives 5, a number past the five languages whose tables are compared below.
TEST(XpDisplayLanguages, TheEngineLanguageOfEachDisplayLanguage) {
  // English, Danish, Dutch, Finnish, French, German, Greek, Hungarian,
  // Italian, Norwegian, Polish, Portuguese, Spanish, Swedish, Czech,
  // Croatian, Russian, Bulgarian, Estonian, Latvian, Lithuanian, Turkish.
  const std::vector<U32> expected = {0, 5,          6, 8, XP_FRENCH, XP_GERMAN, 10, 0, XP_ITALIAN, 7, 0,
                                     0, XP_SPANISH, 9, 0, 0,         0,         0,  0, 0,          0, 0};
  for (U32 display = 0; display < expected.size(); ++display)
    EXPECT_EQ(xp_TextLanguageOfDisplayLanguage(display), expected[display]) << display;
  // The list holds 22 entries, 0 to 21, so 22 is the first number past it; the largest 32-bit
  // value shows that no wrap-around brings a number back into the list.
  for (U32 display : {22u, 255u, 0xFFFFFFFFu}) EXPECT_EQ(xp_TextLanguageOfDisplayLanguage(display), 0u) << display;
}

// The word tables of the five languages side by side.
struct TABLES {
  // Word, attribute-name and system-text numbers start at 1, so number n is found at index n - 1.
  const char *const *ppWords, *const *ppAttributeNames, *const *ppSystemTexts;
};
// Indexed by the engine's language number, so the rows must stay in the order English, French,
// Spanish, German, Italian.
const TABLES kTables[] = {
    {xp_EnglishTable, xp_EnglishAttributeTable, xp_EnglishSystemTextResourcesTable},
    {xp_FrenchTable, xp_FrenchAttributeTable, xp_FrenchSystemTextResourcesTable},
    {xp_SpanishTable, xp_SpanishAttributeTable, xp_SpanishSystemTextResourcesTable},
    {xp_GermanTable, xp_GermanAttributeTable, xp_GermanSystemTextResourcesTable},
    {xp_ItalianTable, xp_ItalianAttributeTable, xp_ItalianSystemTextResourcesTable},
};

TEST(XpWordTables, EachLanguageHas198WordsWithTextWhereEnglishHasOne) {
  // The numbers of the words that must read exactly as in English in every language; a translation
  // put in one of these places fails the test.
  const std::vector<S32> unread = {2, 143, 144, 145, 146, 147, 148, 149, 198};
  for (U32 language = XP_FRENCH; language <= XP_ITALIAN; ++language) {
    const TABLES &t = kTables[language];
    xp_Init(language, nullptr, nullptr, nullptr, PL_METERS);
    for (S32 n = 1; n <= XP_WORDS; ++n) {
      ASSERT_NE(t.ppWords[n - 1], nullptr) << Name(language) << " word " << n;
      // This compares pointers, not letters: the engine must hand out the entry of the table
      // itself, which also proves that the chosen language's table is in use.
      EXPECT_EQ(xp_GetLangString(n), t.ppWords[n - 1]);
      const size_t english = std::strlen(xp_EnglishTable[n - 1]), own = std::strlen(t.ppWords[n - 1]);
      // The table build further down enforces the same limit of 49 bytes. In ISO 8859-1 a letter
      // is one byte, so an accent does not shorten the room for a word.
      EXPECT_LE(own, 49u) << Name(language) << " word " << n;
      // The demand runs one way: where English has text the other language needs some too, but an
      // entry that is empty in English may be filled or empty.
      if (english > 0) {
        EXPECT_GT(own, 0u) << Name(language) << " word " << n;
      }
      if (std::find(unread.begin(), unread.end(), n) != unread.end()) {
        EXPECT_STREQ(t.ppWords[n - 1], xp_EnglishTable[n - 1]) << Name(language) << " word " << n;
      }
    }
    // One past the last word gives an empty string, not a null pointer, so a phrase can use the
    // result without a check.
    EXPECT_STREQ(xp_GetLangString(XP_WORDS + 1), "");
    for (S32 n = 1; n <= XP_ATTRIBUTE_NAMES; ++n) {
      if (xp_EnglishAttributeTable[n - 1][0] != 0) {
        EXPECT_NE(t.ppAttributeNames[n - 1][0], 0) << n;
      }
    }
    for (S32 n = 1; n <= XP_SYSTEM_TEXTS; ++n) {
      if (xp_EnglishSystemTextResourcesTable[n - 1][0] != 0) {
        EXPECT_NE(t.ppSystemTexts[n - 1][0], 0) << n;
      }
    }
  }
  // The words that agree with their noun differ where the noun does.
  EXPECT_STRNE(xp_FrenchTable[15], xp_FrenchTable[41]);    // "blanc", "blanche"
  // The index is one less than the word number: 25 and 77 are words 26 and 78. Several lists hold
  // the same colour because its ending follows the noun, and German orange differs only in the
  // topmark's list.
  EXPECT_STRNE(xp_GermanTable[25], xp_GermanTable[77]);    // "orange", "oranges"
  EXPECT_STRNE(xp_ItalianTable[23], xp_ItalianTable[75]);  // "ambra", "ambrata"
  EXPECT_STREQ(xp_SpanishTable[15], xp_SpanishTable[80]);  // "blanca" in every list
}

// Every constructor of every language over objects whose every attribute it
// reads takes every value 0 to 255, under every class: no word number is
// asked for outside the table (the fixture's end checks), and every phrase
// ends within its buffer.
TEST_F(XpLanguages, NoConstructorAsksForAWordOutsideTheTable) {
  // Builds one structure with a light, a fog signal, a topmark and a daymark, with v in all of its
  // attributes. Each slot then finds the object it reads, whatever the class of the structure
  // itself.
  const auto object = [](U8 objectClass, U8 v) {
    OBJECT o;
    const std::vector<U8> colours(XP_LIST_VALUES, v);
    o.ClassCode(objectClass).List("COLOUR", colours).Enum("BOYSHP", v).Enum("BCNSHP", v).Enum("CATCAM", v);
    o.Text("OBJNAM", v);
    // The count is overwritten after the list has been filled, so with v = 200 it claims 200
    // colours. A constructor that trusted it would read past the stored values.
    o.d.unObjValue[1].unAttributeValue.sList.iNoInList = v;  // a count beyond the 15 kept
    // The numbers grow with v as well: at 255 the period is 382.5 and the range about 36.4, so the
    // printed lengths vary too.
    o.Class("LIGHTS").List("COLOUR", colours).Enum("LITCHR", v).Real("SIGPER", v * 1.5, 10).Real("VALNMR", v / 7.0, 7);
    o.Class("FOGSIG").Enum("CATFOG", v).Class("TOPMAR").List("COLOUR", colours).Enum("TOPSHP", v);
    o.Class("DAYMAR").List("COLOUR", colours).Text("OBJNAM", v);
    return o;
  };
  // All 256 values under all 256 classes would be 65536 objects for a language. These 15 classes
  // take every value, and the values below take every class: 3840 + 2048 = 5888 objects, each run
  // through every slot.
  const std::vector<U8> classes = {5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 40, 56, 71, 143};
  // Chosen at the edges: 13 is the last colour and 14 the first outside, 33 is the last topmark
  // shape, and kLong as a name number finds the text of 1010 characters.
  const std::vector<U8> values = {0, 1, 7, 13, 14, 33, kLong, 255};
  for (U32 language = XP_ENGLISH; language <= XP_ITALIAN; ++language) {
    Language(language);
    // The assertion inside needs a function without a result. On failure it ends this one object,
    // and the sweep goes on with the next.
    const auto describe = [&](U8 objectClass, U8 v) {
      OBJECT o = object(objectClass, v);
      for (int slot = 0; slot < XP_PHRASE_SLOTS; ++slot) {
        char text[XP_TEXT_BYTES];
        // Cleared so that a constructor that writes nothing leaves an empty text, and leftovers of
        // an earlier slot are not taken for its output.
        std::memset(text, 0, sizeof text);
        pfPhraseConstr[slot](&o.d, text);
        // strnlen returns the full size when no zero byte lies within the buffer, so "less than"
        // means that the text is terminated inside it.
        ASSERT_LT(strnlen(text, sizeof text), sizeof text) << Name(language) << " slot " << slot;
      }
    };
    for (U8 objectClass : classes)
      for (int v = 0; v < 256; ++v) describe(objectClass, static_cast<U8>(v));
    for (int objectClass = 0; objectClass < 256; ++objectClass)
      for (U8 v : values) describe(static_cast<U8>(objectClass), v);
    // Checked after each language so that the message names the one at fault; the fixture's check
    // would tell only that some request went wrong. The counter is not reset in between, so a
    // failure shows again for the languages after it.
    EXPECT_EQ(xp::WordsAskedOutsideTable().load(), 0u) << Name(language);
  }
}

// The table build runs over a copy of the catalogue: a character outside
// ISO 8859-1 or a word a language lacks fails it with the place named, and
// no table is written.
TEST(XpWordTables, TheTableBuildRefusesWhatTheTablesCannotHold) {
  namespace fs = std::filesystem;
  const std::string dir = testsupport::MakeProcessTempDir("xptables");
  ASSERT_FALSE(dir.empty());
  // Replaces the first occurrence of one piece of the word list in a fresh copy of the tables,
  // runs the script over it and returns its exit status, or -1 if it did not exit normally. What
  // the script prints goes to pOut.
  const auto build = [&](const std::string &from, const std::string &to, std::string *pOut) {
    // The copy of the previous run still holds its change; without removing it the faults would
    // pile up and a later run could fail for an earlier reason.
    fs::remove_all(dir + "/tables");
    fs::copy(build_paths::Source("CHARTLIB/tables"), dir + "/tables");
    const std::string words = dir + "/tables/xp_words.txt";
    std::ifstream in(words, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t at = text.find(from);
    // If the catalogue no longer holds the text, the script would run over an unchanged copy; this
    // failure names the cause.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the script opens the file.
    std::ofstream(words, std::ios::binary) << text;
    // Removed before each run so that the file's presence afterwards tells about this run and not
    // about an earlier success.
    fs::remove(dir + "/out.cpp");
    const std::string command =
        std::string("python3 ") + build_paths::Source("tools/ch2tables/xptables.py") + " --tables " + dir + "/tables --out " + dir + "/out.cpp 2>&1";
    FILE *p = popen(command.c_str(), "r");
    char buffer[1024];
    size_t n = 0;
    pOut->clear();
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) pOut->append(buffer, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  // Replacing a text by itself leaves the catalogue as it is. This run shows that the script
  // accepts it, so the failures below come from the changes made.
  EXPECT_EQ(build("= fr \"feu\"\n", "= fr \"feu\"\n", &out), 0) << out;
  EXPECT_TRUE(fs::exists(dir + "/out.cpp"));
  EXPECT_EQ(build("= fr \"feu\"\n", "= fr \"c\u0153ur\"\n", &out), 1) << out;  // the ligature oe
  EXPECT_NE(out.find("xp_words.txt:"), std::string::npos) << out;
  EXPECT_NE(out.find("(U+0153), a character outside ISO 8859-1"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir + "/out.cpp"));
  // Taking the whole Italian line away leaves word 3 without a text in that language, and the
  // message has to give the word's number.
  EXPECT_EQ(build("= it \"luce\"\n", "", &out), 1) << out;
  EXPECT_NE(out.find("word 3 has no text in it"), std::string::npos) << out;
  // Fifty letters are one more than the 49 bytes a word may have, the smallest excess the build
  // must refuse.
  EXPECT_EQ(build("= de \"Sekunden\"\n", "= de \"" + std::string(50, 'S') + "\"\n", &out), 1) << out;
  EXPECT_NE(out.find("word 5 in de is longer than 49 bytes"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir + "/out.cpp"));
}

}  // namespace
