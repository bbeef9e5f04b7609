// Path strings and the fixed-point conversion.
#include <gtest/gtest.h>

#include "DamFixed.h"
#include "LString_C.h"

namespace {

// Checks the conversion between floats and eighths, and the C-style string functions used on
// paths: splitting, extensions, searching, comparing and copying. The string tests hold each
// LString in an Owned, which pairs construction with destruction, and compare its text as a
// std::string.
TEST(DamFixed, ConvertsFloatsToEighthsRoundingHalvesUp) {
  const struct {
    float f;
    damFixed v;
  } cases[] = {{1.0f, 8}, {0.5f, 4}, {0.0f, 0}, {-0.2f, -1}, {1385.6406f, 11085}, {-10.9f, -87}, {0.11f, 1}};
  // The values fit cutting to sixteenths first and then rounding a half up: -0.2 x 16 = -3.2
  // becomes -3, which is -1.5 eighths and rounds up to -1, not -2.
  for (const auto &c : cases) EXPECT_EQ(DamFixed_FromFloat(c.f), c.v) << c.f;
  EXPECT_FLOAT_EQ(DamFixed_ToFloat(16), 2.0f);
  EXPECT_EQ(DamFixed_ToFloat(0), 0.0f);
  // A corrupt file's height saturates instead of overflowing.
  EXPECT_GT(DamFixed_FromFloat(1e30f), 0);
  EXPECT_LT(DamFixed_FromDouble(-1e300), 0);
}

struct Owned {
  LString s;
  explicit Owned(const char *t) { LString_LString2(&s, t); }
  Owned() { LString_LString(&s); }
  ~Owned() { LString_Destructor(&s); }
  // A null text gets a visible marker, so it cannot pass for an empty string.
  std::string str() const { return s.text ? s.text : "<null>"; }
};

TEST(DamLString, SplitsPathsIntoFolderAndName) {
  const struct {
    const char *path, *folder, *name;
  } cases[] = {{"/mnt/mmc0/set.D3D", "/mnt/mmc0/", "set.D3D"}, {"set.D3D", "", "set.D3D"}, {"dir/", "dir/", ""}};
  for (const auto &c : cases) {
    Owned path(c.path), folder, name;
    LString_SplitFilePath(&path.s, &folder.s, &name.s);
    EXPECT_EQ(folder.str(), c.folder) << c.path;
    EXPECT_EQ(name.str(), c.name) << c.path;
  }
  Owned empty(""), name("kept");
  // An empty path returns before writing its outputs, so name keeps its old text.
  LString_SplitFilePath(&empty.s, nullptr, &name.s);
  EXPECT_EQ(name.str(), "kept");
}

TEST(DamLString, ExtensionsAndSearches) {
  const struct {
    const char *name, *extension;
  } cases[] = {{"a.tar.gz", "gz"}, {"name.", ""}, {"name", ""}, {"x.dam", "dam"}};
  for (const auto &c : cases) {
    Owned s(c.name), d("old");
    LString_GetExtension(&s.s, &d.s);
    EXPECT_EQ(d.str(), c.extension) << c.name;
  }
  Owned p("a/b/c");
  // The result is one past the last match (index 3 here), which leaves 0 free for "not found".
  EXPECT_EQ(LString_OffsetCharEnd(&p.s, '/'), 4u);
  EXPECT_EQ(LString_OffsetCharEnd(&p.s, 'z'), 0u);
  Owned none;
  EXPECT_EQ(LString_OffsetCharEnd(&none.s, '/'), 0u);
  EXPECT_EQ(LString_Length(&none.s), 0u);
  EXPECT_EQ(LString_IsEqualString(&p.s, "A/B/C"), 1);
  EXPECT_EQ(LString_IsEqualString(&none.s, "a"), 0);
}

TEST(DamLString, CopyCharsClampsAndReusesTheDestination) {
  Owned s("abc"), d("xy");
  char *before = d.s.text;
  // Positions count from 1, so 2 starts at 'b'; the count 99 is cut to the two characters left.
  LString_CopyChars(&s.s, 2, 99, &d.s);
  EXPECT_EQ(d.str(), "bc");
  EXPECT_EQ(d.s.text, before);  // same length: reused
  LString_CopyChars(&s.s, 0, 1, &d.s);
  EXPECT_EQ(d.str(), "a");  // position 0 reads from the first character, never before it
  LString_Set(&d.s, "new");
  EXPECT_EQ(d.str(), "new");
  LString_SetNullStr(&d.s);
  EXPECT_EQ(d.str(), "");
}

}  // namespace
