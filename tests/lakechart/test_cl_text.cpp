// Fonts of a data set, text drawn into lake images, depth labels and the
// filters that keep labels and names apart.
#include <cstring>
#include <string>
#include <vector>

#include "lake_fixture.h"
#include "lakechart/cl_text.h"

namespace {

// Builds small font files and a font list in the lake's folder, then checks how fonts load, how
// text lands in an image and which labels are refused. FontFile turns a list of glyph sizes into
// the bytes of a font, so the ink of a drawn string can be counted exactly in advance. The fixture
// writes two such fonts before each test and releases the loaded one afterwards. Label settings
// such as DoFilter, DepthOffset and isMetricEncoded are globals, so a test sets those it depends
// on before it draws or filters.
struct GlyphSpec {
  int32_t code, width, height;
};

// A font file of solid glyphs (every pixel ink) but for a transparent middle column.
lakegen::Bytes FontFile(const std::vector<GlyphSpec> &glyphs) {
  // Layout: two 4-byte fields, a 16-byte record per glyph (code, offset, width, height), then the
  // pixels. The two leading fields stay zero until the total size is known.
  lakegen::Bytes b(8, 0);
  const auto put = [&](int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<U8>(static_cast<uint32_t>(v) >> (8 * i)));
  };
  // Offsets count from the start of the file: with two glyphs the first pixels lie at 8 + 2 x 16 =
  // 40.
  int32_t offset = 8 + 16 * static_cast<int32_t>(glyphs.size());
  for (const GlyphSpec &g : glyphs) {
    put(g.code);
    put(offset);
    put(g.width);
    put(g.height);
    offset += g.width * g.height;
  }
  // Pixels follow in the order of the records, as the offsets assume. 0 is ink and 1 is clear, so
  // a glyph 5 wide has column 2 clear and 4 columns of ink.
  for (const GlyphSpec &g : glyphs)
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) b.push_back(x == g.width / 2 ? 1 : 0);
  // The first field holds the bytes that follow it, hence the size less 4; the second holds the
  // number of glyphs.
  const int32_t rest = static_cast<int32_t>(b.size()) - 4, count = static_cast<int32_t>(glyphs.size());
  std::memcpy(b.data(), &rest, 4);
  std::memcpy(b.data() + 4, &count, 4);
  return b;
}

// Size 12 has the digits, a full stop and a fallback glyph under code 1; size 16 has a 7 and no
// fallback, so both ways of treating an unknown character can be tested.
class ClText : public LakeCard {
 protected:
  void SetUp() override {
    LakeCard::SetUp();
    std::filesystem::create_directories(Folder());
    std::vector<GlyphSpec> glyphs = {{1, 4, 6}};
    for (int c = '0'; c <= '9'; ++c) glyphs.push_back({c, 5, 7});
    glyphs.push_back({'.', 2, 7});
    Font("font12.bin", glyphs);
    Font("font16.bin", {{'7', 8, 10}});
    // One line ends in CR LF and the other in LF alone; both must be read.
    WriteText("fonts.txt", "12 ,font12.bin\r\n16 ,font16.bin\n");
    // TearDown destroys text_ even in a test that never loads a font into it, so it has to start
    // out zeroed.
    std::memset(&text_, 0, sizeof text_);
  }
  void TearDown() override {
    TextImagesDestroy(&text_);
    LakeCard::TearDown();
  }
  void Font(const std::string &name, const std::vector<GlyphSpec> &glyphs) {
    ASSERT_TRUE(lakegen::WriteFile(Folder() + name, FontFile(glyphs)));
  }
  TextImages text_;
};

TEST_F(ClText, FontListsAndFilesAreCheckedBeforeUse) {
  ASSERT_EQ(TextImagesInit(&text_, Folder().c_str(), 12), 0);
  EXPECT_TRUE(TextImagesAreValid(&text_));
  EXPECT_EQ(text_.entries, 2);
  EXPECT_EQ(TextChangeFontSize(&text_, Folder().c_str(), 16), 0);
  EXPECT_EQ(TextChangeFontSize(&text_, Folder().c_str(), 20), clError_FontFileMissing);
  TextImagesDestroy(&text_);
  // Free memory with no font loaded. Every case below must come back to this figure after the
  // destroy, including those whose load fails part of the way.
  const long full = ClFreeMemorySize();
  // A blank line or a missing comma makes the list invalid, a last line without a line end is
  // accepted, and a size not listed differs from a listed file that cannot be read.
  struct Case {
    const char *list;
    int size, result;
  } cases[] = {{"12 ,font12.bin\n\n16 ,font16.bin\n", 12, clError_FontFileInvalid},
               {"12 ,font12.bin", 12, 0},
               {"", 12, clError_FontFileEmpty},
               {"12 font12.bin\n", 12, clError_FontFileInvalid},
               {"12 ,font12.bin\n", 14, clError_FontFileMissing},
               {"12 ,nofile.bin\n", 12, clError_FontFileIo},
               {"12 ,short.bin\n", 12, clError_FontFileIo},
               {"12 ,wild.bin\n", 12, clError_FontFileInvalid},
               {"12 ,many.bin\n", 12, clError_FontFileInvalid}};
  lakegen::Bytes wild = FontFile({{'1', 3, 3}});
  const int32_t far = 5000;
  // Byte 12 is the offset field of the first glyph, 4 bytes into the record that starts at 8; the
  // whole file has 33 bytes.
  std::memcpy(wild.data() + 12, &far, 4);  // a glyph's pixels past the end of the file
  ASSERT_TRUE(lakegen::WriteFile(Folder() + "wild.bin", wild));
  lakegen::Bytes many = FontFile({{'1', 3, 3}});
  // Goes into the glyph count, where a negative number must be refused like one too large for the
  // file.
  const int32_t huge = -7;
  std::memcpy(many.data() + 4, &huge, 4);
  ASSERT_TRUE(lakegen::WriteFile(Folder() + "many.bin", many));
  const lakegen::Bytes whole = FontFile({{'1', 3, 3}, {'2', 3, 3}});
  // The whole file has 8 + 2 x 16 + 2 x 9 = 58 bytes; 30 of them end inside the second glyph's
  // record, while the size field still promises 54 more.
  ASSERT_TRUE(lakegen::WriteFile(Folder() + "short.bin", lakegen::Bytes(whole.begin(), whole.begin() + 30)));
  for (const Case &c : cases) {
    WriteText("fonts.txt", c.list);
    EXPECT_EQ(TextImagesInit(&text_, Folder().c_str(), c.size), c.result) << c.list;
    EXPECT_EQ(TextImagesAreValid(&text_), c.result == 0) << c.list;
    TextImagesDestroy(&text_);
    EXPECT_EQ(ClFreeMemorySize(), full) << c.list;
  }
  std::filesystem::remove(Folder() + "fonts.txt");
  EXPECT_EQ(TextImagesInit(&text_, Folder().c_str(), 12), clError_FontFileIo);
}

// Pixels of the image holding the index.
int Count(const ClImage &image, int index) {
  int n = 0;
  for (int i = 0; i < image.width * image.height; ++i) n += image.pixels[i] == index;
  return n;
}

// Ink is counted by palette index: the background holds 0, the text colour takes the next free
// entry, 1, and a halo colour after it takes 2. Clearing the pixels leaves the palette alone, so
// black is expected at index 1 in every later drawing.
TEST_F(ClText, TextIsDrawnInkOnlyWithItsHaloAndFallbackGlyph) {
  ASSERT_EQ(TextImagesInit(&text_, Folder().c_str(), 12), 0);
  ClImage image;
  ASSERT_EQ(BmCreate(&image, 60, 40, nullptr), 1);
  BmClear(&image, 0);
  image.palette.nColorCount = 1;  // index 0: the grey background
  image.palette.colors[0] = {200, 200, 200};
  TextRender(&text_, &image, "12", 2, 1, 30, 20, 0, 12, 0x000000, 0);
  // Two glyphs of 5 x 7 with one clear column each.
  EXPECT_EQ(Count(image, 1), 2 * 4 * 7);
  // Characters without a glyph of their own take the fallback; without one they are skipped.
  BmClear(&image, 0);
  TextRender(&text_, &image, "\x01\xE9", 2, 0, 10, 20, 0, 12, 0x000000, 0);
  // The fallback is 4 x 6 with one clear column, so 3 x 6 ink pixels, drawn once for its own code
  // and once for the code that has no glyph.
  EXPECT_EQ(Count(image, 1), 2 * 3 * 6);
  ASSERT_EQ(TextChangeFontSize(&text_, Folder().c_str(), 16), 0);
  BmClear(&image, 0);
  TextRender(&text_, &image, "x7", 2, 0, 0, 0, 0, 16, 0x000000, 0);  // from the top left
  EXPECT_EQ(Count(image, 1), 7 * 10);
  // Rows are stored bottom up, so row 39 of the 40 is the top of the picture.
  EXPECT_EQ(image.pixels[39 * 60], 1);  // drawn from x 0: the skipped character did not advance
  // A halo rings the text in its own colour.
  BmClear(&image, 0);
  TextRender(&text_, &image, "7", 1, 1, 30, 20, 0, 16, 0x000000, 0xFFFFFF);
  EXPECT_EQ(Count(image, 1), 7 * 10);
  EXPECT_GT(Count(image, 2), 2 * 10 + 2 * 7);
  // Turned a quarter, as many pixels at least (rotated strokes have no holes).
  BmClear(&image, 0);
  TextRender(&text_, &image, "7", 1, 1, 30, 20, 90, 16, 0x000000, 0);
  EXPECT_GE(Count(image, 1), 7 * 10);
  // Drawing stays inside the image.
  BmClear(&image, 0);
  // Eight glyphs 8 wide need at least 64 pixels, more than the image's 60, and they are turned and
  // placed by a corner. No pixels are counted here.
  TextRender(&text_, &image, "77777777", 8, 1, 2, 1, 33, 16, 0x000000, 0xFFFFFF);
  BmDestroy(&image);
}

TEST_F(ClText, LabelsTurnToReadUprightAndDepthsAreWritten) {
  // Tenths of a degree plus a rotation in whole degrees: 1000 and 100 make 200, which reads upside
  // down, so half a turn is added and 380 stays unwrapped. 3604 wraps to 0 and -450 to 315, while
  // a label at 0 tenths ignores the rotation of 50.
  struct Turn {
    int tenths, rotation, degrees;
  } turns[] = {{0, 50, 0}, {1000, 100, 380}, {450, 0, 45}, {3604, 0, 0}, {3595, 0, 360}, {-450, 0, 315},
               {1800, 0, 360}, {2695, 0, 450}};
  for (const Turn &t : turns) EXPECT_EQ(LabelDegrees(t.tenths, t.rotation), t.degrees) << t.tenths;
  // Metric depths count quarters, so 10 is 2.5, written without trailing zeros; otherwise the
  // number is written as it is.
  struct Depth {
    int metric, depth;
    const char *text;
  } depths[] = {{1, 10, "2.5"}, {1, 9, "2.25"}, {1, 8, "2"}, {1, 7, "1.75"}, {0, 10, "10"}};
  for (const Depth &d : depths) {
    isMetricEncoded = d.metric;
    char text[16];
    DepthLabelText(d.depth, text, sizeof text);
    EXPECT_STREQ(text, d.text);
  }
  // The flag is a global, so it is put back for the tests that follow.
  isMetricEncoded = 0;
}

TEST_F(ClText, DepthLabelsLandAtTheirWorldPositions) {
  ClRenderState st;
  std::memset(&st, 0, sizeof st);
  ClInstance instance{};
  std::snprintf(instance.path, sizeof instance.path, "%s", Folder().c_str());
  st.instance = &instance;
  ASSERT_EQ(TextImagesInit(&st.text, Folder().c_str(), 12), 0);
  ASSERT_EQ(BmCreate(&st.out, 80, 60, nullptr), 1);
  st.out.palette.nColorCount = 1;
  st.out.palette.colors[0] = {200, 200, 200};
  st.cx = 500000;
  st.cy = 4000000;
  MetersPerPixel = 4.0;
  // All cases draw at the same spot, so the filter is off to keep one label from shutting out the
  // next.
  DoFilter = 0;
  DepthOffset = 0;
  ShowHazardAreas = 0;
  // The offset is added before the depth is judged: 3 with -3 comes to 0 and is left out like a
  // plain 0, while 4 with -2 is still drawn.
  struct Case {
    const char *chars;
    int offset;
    bool drawn;
  } cases[] = {{"20", 0, true}, {"0", 0, false}, {"3", -3, false}, {"12345678", 0, false}, {"4", -2, true}};
  for (const Case &c : cases) {
    BmClear(&st.out, 0);
    DepthOffset = c.offset;
    // 40 m east and 20 m north of the centre: 10 pixels right, 5 up.
    DisplayTextChar(&st, c.chars, static_cast<int>(std::strlen(c.chars)), st.cx + 40, st.cy + 20, 0, 12, 1);
    // The mean position of the ink stands for the label's place. Pixels whose colour has any red
    // are passed over, so a white halo would not count.
    int ink = 0, sumX = 0, sumY = 0;
    for (int r = 0; r < 60; ++r)
      for (int x = 0; x < 80; ++x)
        if (st.out.pixels[r * 80 + x] != 0 && st.out.palette.colors[st.out.pixels[r * 80 + x]].ucRed == 0) {
          ++ink;
          sumX += x;
          // Turns the bottom-up row into a distance from the top: the centre is at 30, and 5
          // pixels up gives 25.
          sumY += 59 - r;
        }
    EXPECT_EQ(ink > 0, c.drawn) << c.chars;
    if (ink > 0) {
      EXPECT_NEAR(sumX / ink, 50, 2) << c.chars;
      EXPECT_NEAR(sumY / ink, 25, 2) << c.chars;
    }
  }
  DepthOffset = 0;
  DoFilter = 1;
  // The failure is looked for in the render state's error list, as the call's result is not used.
  VCDisplayTextChar(&st, "7", 1, st.cx, st.cy, 0, 20, 0, 0);  // no font of size 20
  EXPECT_EQ(st.errors[0], clError_FontFileMissing);
  BmDestroy(&st.out);
  TextImagesDestroy(&st.text);
}

// The two filters answer the opposite way round: FilterNearbyText returns 1 for a label to leave
// out, RoomForNameOnScreen returns 1 for a name that has room.
TEST_F(ClText, NearbyLabelsAndOverlappingNamesAreRefused) {
  const S32 bounds[4] = {0, 0, 10000, 10000};
  std::memcpy(VCImageBounds, bounds, sizeof bounds);
  SameDepthFilter = 300;
  DiffDepthFilter = 48;
  DoFilter = 1;
  nTextInImage = 0;
  EXPECT_EQ(FilterNearbyText(20, 1000, 1000), 0);
  EXPECT_EQ(FilterNearbyText(20, 1200, 1000), 1);   // same depth, 200 apart
  EXPECT_EQ(FilterNearbyText(25, 1060, 1000), 0);   // other depth, 60 apart
  EXPECT_EQ(FilterNearbyText(30, 1040, 1000), 1);   // 20 from the 25
  EXPECT_EQ(FilterNearbyText(20, 20000, 1000), 1);  // outside the image
  // Refused labels are not remembered, so of the five calls the 20 and the 25 remain.
  EXPECT_EQ(nTextInImage, 2);
  DoFilter = 0;
  EXPECT_EQ(FilterNearbyText(20, 1000, 1000), 0);
  DoFilter = 1;

  EXPECT_EQ(NamesOnScreenFor(932, 932), 347);
  std::vector<ClNameOnScreen> names(3);
  // The list is borrowed from the local vector, so the global pointer must be cleared before the
  // test ends.
  NamesOnScreenBuffer = names.data();
  nNamesOnScreen = 0;
  MaxNamesOnScreen = 3;
  MinDistBetweenShields = 100;
  const S32 a[4] = {0, 0, 50, 20}, overlapping[4] = {40, 10, 90, 30}, near[4] = {120, 0, 170, 20},
            far[4] = {400, 0, 450, 20}, farther[4] = {800, 0, 850, 20}, last[4] = {2000, 0, 2050, 20};
  EXPECT_EQ(RoomForNameOnScreen("Long Lake", 9, 4, 1, 0, nullptr, 0, a), 1);
  // The result is 0 even though the name is entered: it overwrites the weaker entry, and the count
  // does not grow.
  EXPECT_EQ(RoomForNameOnScreen("Mud Lake", 8, 4, 5, 0, nullptr, 0, overlapping), 0);
  EXPECT_STREQ(names[0].text, "Mud Lake");  // the higher priority took the place
  EXPECT_EQ(names[0].box[0], 40);
  EXPECT_EQ(RoomForNameOnScreen("Mud Lake", 8, 4, 5, 0, nullptr, 0, near), 0);  // the same name too close
  EXPECT_EQ(RoomForNameOnScreen("Mud Lake", 8, 5, 5, 0, nullptr, 0, near), 1);  // another kind
  EXPECT_EQ(RoomForNameOnScreen("Fish Lake", 9, 4, 1, 0, nullptr, 0, far), 1);
  EXPECT_EQ(RoomForNameOnScreen("Bass Lake", 9, 4, 1, 0, nullptr, 0, farther), 0);  // the list is full
  EXPECT_EQ(RoomForNameOnScreen(std::string(200, 'x').c_str(), 200, 4, 9, 0, nullptr, 0, last), 0);
  EXPECT_EQ(nNamesOnScreen, 3);
  // The vector is about to go; a pointer left here would dangle.
  NamesOnScreenBuffer = nullptr;
  nNamesOnScreen = 0;
}

}  // namespace
