// The chart engine's built-in code tables: the attribute encoding table
// against the S-57 attribute catalogue, the class attribute lists, the layer
// names, and the English attribute-value texts with their look-up.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CHARTLIB/ch2_chart.h"
#include "CHARTLIB/ch2_tables.h"

namespace {

// The search starts at 1 because code 0 has no text: its pointer is null, and strcmp must not be
// given one. The comparison keeps case, which separates the catalogue's capitals from the format's
// own names.
USHORT Code(const char *acronym) {
  for (USHORT c = 1; c <= CH2_MAX_ATTRIBUTE_CODE; ++c) {
    if (std::strcmp(ch2_GetAttributeCodeTextPointer(c), acronym) == 0) return c;
  }
  // The failure is recorded but does not end the test, so callers go on with code 0, which the
  // tables treat as unknown.
  ADD_FAILURE() << "no attribute " << acronym;
  return 0;
}

// Unlike attribute codes, class rows are searched from 0, as every row has a name, if only "undef
// ". Row 0 is thus a real row, and only the recorded failure tells a missing class from it.
UCHAR Class(const char *acronym) {
  for (SINT c = 0; c < CH2_OBJECT_CLASS_ROWS; ++c) {
    if (std::strcmp(ch2_GetS57CodeTextPointer(static_cast<UCHAR>(c)), acronym) == 0) return static_cast<UCHAR>(c);
  }
  ADD_FAILURE() << "no class " << acronym;
  return 0;
}

// Turns a class's code list into names, so that a mismatch is printed as readable acronyms.
std::vector<std::string> List(UCHAR objectClass) {
  std::vector<std::string> names;
  for (SINT p = 0; p < CH2_ATTRIBUTE_POSITIONS; ++p) {
    const USHORT code = ch2_AttributeAtPositionForS57(objectClass, p);
    // Code 0 ends a list. Without the break the text pointer would be null, and a string cannot be
    // built from that.
    if (code == 0) break;
    names.push_back(ch2_GetAttributeCodeTextPointer(code));
  }
  return names;
}

// Splits at any run of spaces, so the expected lists can be written as one string over several
// source lines.
std::vector<std::string> Words(const std::string &line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The rows of a catalogue file after its heading: comma-separated fields,
// a field in double quotes keeping its commas.
std::vector<std::vector<std::string>> Catalogue(const char *name) {
  std::ifstream in(std::string(VELMAR_S57_CATALOGUE_DIR) + "/" + name);
  // The function returns a value, so this cannot be an ASSERT. If the file is missing the result
  // is empty, and the tests catch that with their own checks.
  EXPECT_TRUE(in.good()) << name << ": is gdal-data installed?";
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    // Starting with one empty field means fields.back() is valid from the first character. A blank
    // line gives a row of one field, so callers must check the size before they index.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char ch : line) {
      // Quotes switch the state and are dropped. With 1,"a,b",c the comma inside is kept and the
      // row has three fields: 1, then a,b and then c.
      if (ch == '"') {
        quoted = !quoted;
      } else if (ch == ',' && !quoted) {
        fields.emplace_back();
      } else if (ch != '\r') {
        // A carriage return is left out, since getline leaves it at the end of a line in files
        // with CRLF endings and it would spoil the last field.
        fields.back() += ch;
      }
    }
    rows.push_back(fields);
  }
  return rows;
}

// A code is also its row number, which is what allows direct indexing into the table. The test
// pins that down, and then the number of codes of each storage type.
TEST(Ch2Codes, TheEncodingTableHoldsEveryCodeOnceWithItsTypeAndDetails) {
  std::map<char, int> perType;
  for (SINT row = 1; row <= CH2_MAX_ATTRIBUTE_CODE; ++row) {
    EXPECT_EQ(sglS57AttributeEncodingTable[row].usCode, row);
    ++perType[ch2_GetAttributeStorageType(static_cast<USHORT>(row))];
  }
  // The counts add up to 257, the highest code, so a code whose type is changed by mistake alters
  // two of them.
  const std::map<char, int> expected = {{'A', 11}, {'B', 3}, {'D', 1},  {'E', 97}, {'F', 1},  {'G', 2},
                                        {'H', 5},  {'I', 2}, {'J', 25}, {'K', 3},  {'L', 44}, {'M', 4},
                                        {'N', 5},  {'O', 4}, {'P', 14}, {'S', 12}, {'T', 24}};
  EXPECT_EQ(perType, expected);
  // The first and last rows carry code 0, so the real codes lie between two empty rows.
  EXPECT_EQ(sglS57AttributeEncodingTable[0].usCode, 0);
  EXPECT_EQ(sglS57AttributeEncodingTable[CH2_ATTRIBUTE_ROWS - 1].usCode, 0);
  // Besides 0 these are the first code after the last row, one further on and the largest a USHORT
  // can hold. The lookups must turn them down rather than index with them.
  for (USHORT unknown : {0, 258, 300, 65535}) {
    EXPECT_EQ(ch2_GetAttributeStorageType(unknown), 0) << unknown;
    EXPECT_EQ(ch2_GetAttributeCodeTextPointer(unknown), nullptr) << unknown;
    USHORT divisor = 7;
    UCHAR bytes[2] = {7, 7};
    EXPECT_EQ(ch2_GetAttributeDetailsFromAttributeCode(unknown, &divisor, bytes), -1);
  }

  struct Row {
    USHORT code;
    const char *acronym;
    char type;
    UCHAR unit, kind;
    USHORT divisor;
  };
  // The last column has two meanings. For numbers it is the divisor, such as 10 for DRVAL1; for
  // enumerated types it is the entry of the attribute's first text. BCNSHP has 3, so its value 2
  // is entry 3 + 2 - 1 = 4.
  const Row rows[] = {
      {1, "BCNSHP", 'E', 0, 0, 3},      {4, "BURDEP", 'J', 2, 1, 10},     {82, "DRVAL1", 'M', 2, 2, 10},
      {110, "ORIENT", 'J', 5, 0, 100},  {114, "POSACC", 'K', 11, 3, 10},  {125, "SIGFRQ", 'P', 12, 0, 1},
      {143, "VALSOU", 'M', 2, 2, 100},  {151, "WATLEV", 'E', 0, 0, 1708}, {182, "realen", 'F', 0, 0, 1000},
      {191, "uniqid", 'P', 0, 0, 1},    {243, "roalen", 'K', 2, 4, 1000}, {247, "onswid", 'H', 2, 0, 10},
      {257, "catmrk", 'E', 0, 0, 2496}, {164, "dspcnt", 'D', 0, 0, 0},    {109, "OBJNAM", 'T', 0, 0, 0},
  };
  for (const Row &r : rows) {
    EXPECT_STREQ(ch2_GetAttributeCodeTextPointer(r.code), r.acronym);
    // The description is the acronym again, not a longer wording.
    EXPECT_STREQ(ch2_GetAttributeTextDescription(r.code), r.acronym);
    EXPECT_EQ(ch2_GetAttributeStorageType(r.code), r.type) << r.acronym;
    USHORT divisor = 0;
    UCHAR bytes[2] = {0, 0};
    // The details come back in two places: the divisor on its own, then the unit and the kind in
    // the two bytes, in that order. The ASSERT keeps a failed call from being compared as zeros.
    ASSERT_EQ(ch2_GetAttributeDetailsFromAttributeCode(r.code, &divisor, bytes), 0);
    EXPECT_EQ(bytes[0], r.unit) << r.acronym;
    EXPECT_EQ(bytes[1], r.kind) << r.acronym;
    EXPECT_EQ(divisor, r.divisor) << r.acronym;
  }
}

// Codes 1 to 151 must all be in the catalogue and the ones from 152 on must not, so the border
// between the two groups is tested from both sides.
TEST(Ch2Codes, TheS57CodesCarryTheCataloguesAcronyms) {
  std::set<std::string> catalogue;
  for (const auto &row : Catalogue("s57attributes.csv")) {
    if (row.size() > 2) catalogue.insert(row[2]);
  }
  // Guards against a catalogue that was not read: with an empty set, the second loop would find no
  // clash and pass for nothing.
  ASSERT_GT(catalogue.size(), 150u);
  for (USHORT code = 1; code <= 151; ++code) {
    EXPECT_TRUE(catalogue.count(ch2_GetAttributeCodeTextPointer(code))) << code;
  }
  // The chart format's own attributes are written in lower case, apart from
  // the catalogue.
  for (USHORT code = 152; code <= CH2_MAX_ATTRIBUTE_CODE; ++code) {
    const char *acronym = ch2_GetAttributeCodeTextPointer(code);
    EXPECT_FALSE(catalogue.count(acronym)) << acronym;
    // The cast is needed because islower is undefined for negative values, which a plain char may
    // have.
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(acronym[0]))) << acronym;
  }
}

// The order in these lists is part of the format, since a position in the list is also the number
// of a presence bit. Inserting or moving a code would make the bits of existing charts point to
// other attributes.
TEST(Ch2Codes, TheFixedClassListsStandAsTheChartFormatCarriesThem) {
  const std::map<std::string, std::string> fixed = {
      {"DEPARE", "uniqid DRVAL1 DRVAL2 DUNITS QUASOU SOUACC VERDAT INFORM sourid atrb1 atrb2"},
      {"DEPCNT", "uniqid VALDCO VERDAT DUNITS INFORM sourid atrb1 atrb2"},
      {"SOUNDG", "uniqid DUNITS EXPSOU OBJNAM QUASOU SOUACC STATUS TECSOU VERDAT INFORM sourid atrb1 atrb2"},
      {"LIGHTS",
       "uniqid CATLIT COLOUR DATEND DATSTA EXCLIT HEIGHT HUNITS LITCHR LITVIS MARSYS MLTYLT OBJNAM ORIENT SECTR1 "
       "SECTR2 SIGGRP SIGPER SIGSEQ STATUS VALNMR VERACC VERDAT INFORM abrchr sourid atrb1 atrb2"},
      {"BOYLAT",
       "uniqid BOYSHP CATLAM COLOUR COLPAT CONRAD DATEND DATSTA HUNITS MARSYS NATCON OBJNAM PEREND PERSTA STATUS "
       "VERACC VERLEN INFORM abrchr sourid atrb1 atrb2"},
      {"WRECKS",
       "uniqid CATWRK CONRAD CONVIS DUNITS EXPSOU HEIGHT HUNITS OBJNAM QUASOU SOUACC STATUS TECSOU VALSOU VERACC "
       "VERDAT WATLEV INFORM sourid atrb1 atrb2"},
      {"annota", "uniqid OBJNAM INFORM dspcnt sourid subcat atrb1 atrb2"},
      {"panpho", "uniqid OBJNAM INFORM ORIENT RADIUS sourid imgfil flpath ELEVAT HUNITS atrb1 atrb2"},
  };
  // The row numbers are fixed as well, so both steps are compared: from the name to the row, and
  // from the row to its list.
  const std::map<std::string, int> rows = {{"DEPARE", 41}, {"DEPCNT", 42},  {"SOUNDG", 136}, {"LIGHTS", 71},
                                           {"BOYLAT", 14}, {"WRECKS", 159}, {"annota", 201}, {"panpho", 215}};
  for (const auto &[name, list] : fixed) {
    EXPECT_EQ(Class(name.c_str()), rows.at(name));
    EXPECT_EQ(List(static_cast<UCHAR>(rows.at(name))), Words(list)) << name;
  }
  // Row 41 is DEPARE, with eleven codes at positions 0 to 10. Position 11 is therefore its end,
  // while 64 and -1 lie outside and must give 0 as well. The reverse look-up uses -1 for not
  // found, because 0 is the position of uniqid.
  EXPECT_EQ(ch2_PositionOfAttributeInList(41, Code("DRVAL2")), 2);
  EXPECT_EQ(ch2_PositionOfAttributeInList(41, Code("VALSOU")), -1);
  EXPECT_EQ(ch2_AttributeAtPositionForS57(41, 0), Code("uniqid"));
  EXPECT_EQ(ch2_AttributeAtPositionForS57(41, 11), 0);  // the end of the list
  EXPECT_EQ(ch2_AttributeAtPositionForS57(41, 64), 0);
  EXPECT_EQ(ch2_AttributeAtPositionForS57(41, -1), 0);
}

// Lists that are not fixed follow one pattern: uniqid, the catalogue's attributes in order,
// possibly some added by rules, then the four codes in tail.
TEST(Ch2Codes, EveryOtherClassListIsBuiltFromTheCatalogueAndTheRules) {
  std::map<std::string, std::vector<std::string>> catalogue;  // class: Attribute_A
  for (const auto &row : Catalogue("s57objectclasses.csv")) {
    // The attribute list is the fourth field, so shorter rows cannot be used.
    if (row.size() < 4) continue;
    std::vector<std::string> attributes;
    std::istringstream in(row[3]);
    for (std::string a; std::getline(in, a, ';');) {
      // Two semicolons in a row would give an empty name, which matches no attribute.
      if (!a.empty()) attributes.push_back(a);
    }
    catalogue[row[2]] = attributes;
  }
  const std::set<std::string> fixed = {"DEPARE", "DEPCNT", "SOUNDG", "LIGHTS", "BOYLAT", "WRECKS", "annota", "panpho"};
  const std::vector<std::string> tail = {"INFORM", "sourid", "atrb1", "atrb2"};
  for (SINT c = 0; c < CH2_OBJECT_CLASS_ROWS; ++c) {
    const std::string name = ch2_GetS57CodeTextPointer(static_cast<UCHAR>(c));
    const std::vector<std::string> list = List(static_cast<UCHAR>(c));
    // Rows 1 to 159 and 200 to 217 are in use. Row 0 and the gaps must be marked as undefined and
    // have no list, so a stray class code finds no attributes.
    const bool used = (c >= 1 && c <= 159) || (c >= 200 && c <= 217);
    if (!used) {
      EXPECT_EQ(name, "undef ") << c;
      EXPECT_TRUE(list.empty()) << c;
      continue;
    }
    EXPECT_EQ(name.size(), 6u) << c;
    if (fixed.count(name)) continue;
    // Five is uniqid plus the four codes of the tail. It must be an ASSERT, because the check of
    // the tail steps back four places from the end.
    ASSERT_GE(list.size(), 5u) << name;
    EXPECT_EQ(list.front(), "uniqid") << name;
    EXPECT_EQ(std::vector<std::string>(list.end() - 4, list.end()), tail) << name;
    // A set drops duplicates, so equal sizes mean that each code stands once. A repeated code
    // would have two presence bits but only one position in the look-up.
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size()) << name << " repeats a code";
    // Only the rows up to 159 are compared with the catalogue; the classes from 200 on are not
    // looked up there.
    if (c <= 159) {
      ASSERT_TRUE(catalogue.count(name)) << name;
      // The catalogue's attributes that the encoding table knows follow uniqid
      // in the catalogue's order.
      size_t at = 1;
      // Moves through both lists together. An attribute without a code is skipped without
      // advancing in the class list, so the known ones must follow each other with no gap.
      // Whatever comes between them and the tail is not compared here.
      for (const std::string &a : catalogue[name]) {
        bool known = false;
        for (USHORT code = 1; code <= CH2_MAX_ATTRIBUTE_CODE; ++code)
          known |= a == ch2_GetAttributeCodeTextPointer(code);
        if (!known) continue;
        ASSERT_LT(at, list.size()) << name;
        EXPECT_EQ(list[at++], a) << name;
      }
    }
  }
  // Attributes that a rule reads join the list: the category of a landmark,
  // the road class of a road edge, the address of a port-services item.
  const std::vector<std::string> roaedg = List(Class("roaedg"));
  // Here the whole list is compared, so the place of the added codes is fixed too, ahead of the
  // tail.
  EXPECT_EQ(roaedg, Words("uniqid OBJNAM catroa INFORM sourid atrb1 atrb2"));
  const std::vector<std::string> psgiio = List(Class("psgiio"));
  EXPECT_EQ(psgiio, Words("uniqid OBJNAM catser telnum strnam citynm stanam county NATION zipcde catsub frenum faxnum "
                          "e_mail websit INFORM sourid atrb1 atrb2"));
  // These checks only ask whether a code is present; where it stands in the list is left open.
  EXPECT_NE(ch2_PositionOfAttributeInList(Class("LNDMRK"), Code("CATLMK")), -1);
  EXPECT_NE(ch2_PositionOfAttributeInList(Class("OBSTRN"), Code("VALSOU")), -1);
  EXPECT_NE(ch2_PositionOfAttributeInList(Class("M_QUAL"), Code("CATZOC")), -1);
  EXPECT_EQ(ch2_PositionOfAttributeInList(Class("M_QUAL"), Code("OBJNAM")), -1);  // meta objects have no name
}

// Codes next to a named one are tested too, such as 81 beside 82 and 169 beside 170, so a table
// shifted by one row is noticed.
TEST(Ch2Codes, LayerCodesHaveTheirNames) {
  struct Case {
    UCHAR code;
    const char *name;
  };
  const Case cases[] = {{0, "ILLEGAL Point"},
                        {3, "ILLEGAL Other"},
                        {4, ""},
                        {9, "Admin Area"},
                        {10, "Admin Area"},
                        {11, ""},
                        {21, ""},
                        {22, "Buildings"},
                        {38, "Depth"},
                        {36, ""},
                        {81, ""},
                        {82, "Military areas"},
                        {129, ""},
                        {130, "Services"},
                        {140, "Spot Sounding"},
                        {169, ""},
                        {170, "Waste Area"},
                        {177, ""},
                        {178, "Wrecks"},
                        {182, "Swept Area"},
                        {183, ""},
                        {255, ""},
                        {136, "Shore line construction"}};
  // The cast makes the message print a number, as a UCHAR would come out as a character.
  for (const Case &c : cases) EXPECT_STREQ(ch2_GetLayerTextDescription(c.code), c.name) << int(c.code);
}

// Fixes the size of the table, its first and last entries, and some texts with quotes, comment
// signs or accented letters, which are easily damaged when the table is edited.
TEST(Ch2Codes, TheValueTextTableHasItsEntriesAndItsTellingTexts) {
  EXPECT_EQ(sizeof(cglSystemTextResourcesEnglish) / sizeof(cglSystemTextResourcesEnglish[0]), 2857u);
  EXPECT_STREQ(cglSystemTextResourcesEnglish[0], "ERROR TEXT (ENGLISH)");
  EXPECT_STREQ(cglSystemTextResourcesEnglish[1554], "None");
  EXPECT_STREQ(cglSystemTextResourcesEnglish[2856], "UNKNOWN S57 CODE");
  const char *astro = ch2_GetAttributeEnumText(Code("HORDAT"), 13);
  ASSERT_NE(astro, nullptr);
  // The inner quotes belong to the text: 12 characters for the words, 3 for the quoted E and 4 for
  // the digits make 19.
  EXPECT_EQ(std::strlen(astro), 19u);
  EXPECT_STREQ(astro, "Astro beacon\"E\"1945");
  EXPECT_STREQ(ch2_GetAttributeEnumText(Code("HORDAT"), 28), "Cape*/, ");
  EXPECT_STREQ(ch2_GetAttributeEnumText(Code("CATLIT"), 16), "Moir\xE9 effect");  // ISO 8859-1

  struct Case {
    const char *attribute;
    ULONG value;
    const char *text;  // null: no text
  };
  // Value v reads entry base + v - 1. BCNSHP starts at 3, so value 8 lands on entry 10, which
  // already belongs to the next block; the look-up does not know where a block ends. The values 0,
  // 254, 255 and 1000 are answered without that sum. BUISHP 1, 4 and 14 have no text because their
  // entries are null.
  const Case cases[] = {
      {"BCNSHP", 2, "Withy"},
      {"BCNSHP", 0, nullptr},
      {"BCNSHP", 254, "Data not available"},
      {"BCNSHP", 255, "Unknown"},
      {"BCNSHP", 1000, "Unknown"},
      {"BCNSHP", 8, "Conical (nun, ogival)"},  // past its block: the next block's first text
      {"BUISHP", 5, "High-rise building"},
      {"BUISHP", 1, nullptr},
      {"BUISHP", 4, nullptr},
      {"BUISHP", 14, nullptr},
      {"PRODCT", 140, "None"},
      {"catser", 67, "Fairgrounds "},
      {"fertyp", 1, "Ferry operated by ship or hovercraft "},
      {"catmrk", 3, "Intermediate point"},
      {"COLOUR", 3, "Red"},
      {"OBJNAM", 1, nullptr},  // a text attribute has no value texts
      {"VALSOU", 1, nullptr},
  };
  for (const Case &c : cases) {
    const char *text = ch2_GetAttributeEnumText(Code(c.attribute), c.value);
    // A null expectation is handled first, so a missing text and a wrong one are reported
    // differently.
    if (c.text == nullptr) {
      EXPECT_EQ(text, nullptr) << c.attribute << " " << c.value;
    } else {
      ASSERT_NE(text, nullptr) << c.attribute << " " << c.value;
      EXPECT_STREQ(text, c.text) << c.attribute << " " << c.value;
    }
  }
  for (ULONG v = 1; v <= 20; ++v) {
    // This compares addresses, not letters: both attributes must lead to the same entry, which
    // means that they share one block of texts.
    EXPECT_EQ(ch2_GetAttributeEnumText(Code("rdunit"), v), ch2_GetAttributeEnumText(Code("rounit"), v));
    EXPECT_EQ(ch2_GetAttributeEnumText(Code("onslng"), v), ch2_GetAttributeEnumText(Code("onslg4"), v));
  }
}

// Since a look-up may run past its own block, what matters is that even the largest value stays
// within the table, whichever attribute it is for.
TEST(Ch2Codes, EveryValueOfEveryEnumeratedAttributeStaysInsideTheTable) {
  SINT highest = 0, attributes = 0;
  for (USHORT code = 1; code <= CH2_MAX_ATTRIBUTE_CODE; ++code) {
    const char type = ch2_GetAttributeStorageType(code);
    // For the other types the same column holds a divisor or nothing, so it cannot be used as an
    // entry number.
    if (type != 'E' && type != 'L') continue;
    ++attributes;
    const SINT base = sglS57AttributeEncodingTable[code].usDivisorOrTextBase;
    ASSERT_GE(base, 3) << code;
    // The loop stops at 253 because 254 and 255 have texts of their own and are not added to the
    // base.
    for (ULONG v = 1; v <= 253; ++v) {
      const SINT entry = base + static_cast<SINT>(v) - 1;
      // An ASSERT, because the entry is used as an index two lines below.
      ASSERT_LT(entry, CH2_ENGLISH_TEXTS) << code << " " << v;
      highest = std::max(highest, entry);
      EXPECT_EQ(ch2_GetAttributeEnumText(code, v), cglSystemTextResourcesEnglish[entry]);
    }
  }
  // 97 attributes of type E and 44 of type L, as counted in the first test.
  EXPECT_EQ(attributes, 141);
  // The highest entry comes from catmrk, whose base is 2496: 2496 + 253 - 1 = 2748. A new block
  // placed after it, or a larger base, changes this number and has to stay below
  // CH2_ENGLISH_TEXTS.
  EXPECT_EQ(highest, 2748);
}

}  // namespace
