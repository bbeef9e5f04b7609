// The cursor page's texts on the bowl lake: the depth under or nearest the
// position, then one text per point object around it (its name, its longer
// text from the text file, or its type's name from the type list); at a
// coarse grid the most populous lake name alone; and the point and name
// enumerations of the cell-index files our generator writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bowl_lake.h"
#include "lake_fixture.h"
#include "lakechart/cl_files.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_objects.h"

namespace {

// 1/10,000 of the cell from its south-west corner, for metres from the lake's centre (north-east cell).
int16_t Tenth(int metres) { return static_cast<int16_t>(metres * 10000 / bowl::kCell); }

class ClEnum : public BowlCard {
 protected:
  void SetUp() override {
    BowlCard::SetUp();
    using lakegen::PointRecord;
    lakegen::Bytes cell;
    for (const lakegen::Bytes &r : {
             PointRecord(1, 5, 0, Tenth(460), Tenth(10), "Dock"),
             PointRecord(2, 7, 2, Tenth(455), Tenth(-0), ""),
             PointRecord(3, 9, 0, Tenth(445), Tenth(5), ""),
             PointRecord(4, -3, 0, Tenth(450), Tenth(2), "12"),     // a sounding
             PointRecord(5, 5, 0, Tenth(700), Tenth(300), "Far"),  // outside the radius
             PointRecord(6, 9, 1, Tenth(450), Tenth(8), ""),       // flag 1 without a name: kind 4, no text
         })
      cell.insert(cell.end(), r.begin(), r.end());
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "mnpnts.bin", lakegen::CellIndexFile({{3, cell}}, 5)));
    const std::string text = "Brush pile\tplaced 2019";
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "mntext.bin",
                                   lakegen::CellIndexFile({{2, lakegen::Bytes(text.begin(), text.end())}}, 0)));
    WriteText("mnobjlst.txt", "|5,Marina\r|9,Stump\r|12,Rock\r");
    lakegen::Bytes names;
    for (const lakegen::Bytes &r : {lakegen::NameRecord(900, 2, Tenth(100), Tenth(100), "17", "Bowl Lake"),
                                    lakegen::NameRecord(900, 2, Tenth(200), Tenth(100), "18", "Bowl Bay"),
                                    lakegen::NameRecord(40, 2, Tenth(300), Tenth(100), "19", "Pond")})
      names.insert(names.end(), r.begin(), r.end());
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "mnlnames.bin", lakegen::CellIndexFile({{3, names}}, 5)));
    Open();
    WantExtendedText = 1;
  }
  void TearDown() override {
    MaxDepthLayer = 0;
    BowlCard::TearDown();
  }
  static std::vector<std::string> Texts(int dx, int dy, double radius, double resolution, int limit = 63) {
    ObjectTextEnum *e = nullptr;
    std::vector<std::string> out;
    if (!SHMBeginEnumObjectsText(bowl::kCentreX + dx, bowl::kCentreY + dy, radius, resolution, &e)) return {"?"};
    char text[64];
    while (SHMEnumNextObjectText(e, text, limit)) out.emplace_back(text);
    SHMEndEnumObjectsText(e);
    return out;
  }
};

TEST_F(ClEnum, CursorTexts) {
  using V = std::vector<std::string>;
  struct Case {
    const char *what;
    int dx, dy;
    double radius, resolution;
    V want;
  } cases[] = {
      {"in the 10-15 ft band", 450, 0, 30, 2,
       V{"10 to 15 feet ", "Dock", "Brush pile\tplaced 2019", "Stump", "Stump"}},
      {"on the 15-ft ring", 401, 0, 2, 2, V{"15 feet "}},
      {"beside the ring, within the search", 405, 0, 20, 2, V{"15 feet "}},
      {"beyond the shore", 900, 0, 4, 2, V{"-999"}},
      {"a resolution of 0 counts as 1 m/px", 401, 0, 2, 0, V{"15 feet "}},
  };
  for (const Case &c : cases) EXPECT_EQ(Texts(c.dx, c.dy, c.radius, c.resolution), c.want) << c.what;
  // Texts are cut to the limit.
  EXPECT_EQ(Texts(450, 0, 30, 2, 4), (V{"10 t", "Dock", "Brus", "Stum", "Stum"}));
  // At a coarse grid one line: the most populous lake name (the first of equals).
  MaxDepthLayer = 1;
  EXPECT_EQ(Texts(450, 0, 800, 2), V{"Bowl Lake"});
}

TEST_F(ClEnum, PointsAndNamesOfTheCellIndexFiles) {
  struct Case {
    S32 type;
    std::vector<std::string> texts;
    std::vector<S32> kinds;
  } cases[] = {
      {3, {"", ""}, {3, 3}},           // unnamed points, longer text only when asked
      {4, {"Dock", "Far", ""}, {4, 4, 4}},
      {13, {}, {}},                    // no sounding file for the grid
      {12, {"Bowl Lake", "Bowl Bay", "Pond"}, {12, 12, 12}},
  };
  WantExtendedText = 0;
  for (const Case &c : cases) {
    ObjectEnum *e = nullptr;
    const int open = SHMBeginEnumObjects(bowl::kCentreX + 450, bowl::kCentreY + 200, 400, 2, c.type, &e);
    EXPECT_EQ(open, c.type == 13 ? 0 : 1) << c.type;
    if (!open) continue;
    std::vector<std::string> texts;
    std::vector<S32> kinds;
    LakeObject *o = nullptr;
    while (c.type == 12 ? SHMEnumNextName(e, &o) : SHMEnumNextObject(e, &o)) {
      texts.emplace_back(o->text);
      kinds.push_back(o->kind);
      if (c.type == 12) {
        EXPECT_EQ(o->count, 17 + static_cast<S32>(texts.size()) - 1);
      }
      cl_free(o);
    }
    SHMEndEnumObjects(e);
    EXPECT_EQ(texts, c.texts) << c.type;
    EXPECT_EQ(kinds, c.kinds) << c.type;
  }
  // A name below the least population ends its cell.
  MinPopulation = 100;
  ObjectEnum *e = nullptr;
  ASSERT_EQ(SHMBeginEnumObjects(bowl::kCentreX + 450, bowl::kCentreY + 200, 400, 2, 12, &e), 1);
  int n = 0;
  for (LakeObject *o = nullptr; SHMEnumNextName(e, &o); ++n) cl_free(o);
  SHMEndEnumObjects(e);
  EXPECT_EQ(n, 2);
  MinPopulation = 0;

  char name[8];
  EXPECT_EQ(SHMGetObjectNameFromID(9, name, 7), 1);
  EXPECT_STREQ(name, "Stump");
  EXPECT_EQ(SHMGetObjectNameFromID(12, name, 2), 1);
  EXPECT_STREQ(name, "Ro");
  EXPECT_EQ(SHMGetObjectNameFromID(1, name, 7), 0);
  ObjectTextEnum *t = nullptr;
  EXPECT_EQ(ClBeginEnumObjectsText(nullptr, 45, -93, 10, 2, &t), 0) << "no instance";
}

}  // namespace
