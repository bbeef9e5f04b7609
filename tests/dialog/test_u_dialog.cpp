// Dialog boxes and message blocks, probed on small surfaces with a hand-made
// font (see dialog_test_font.h): word wrap, box width and placement, margins,
// line pitch, text justification, icons, the choice row, and the outlines.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "menu/u_menu_controls.h"
#include "test_surface.h"
#include "dialog_test_font.h"
#include "dialog/u_dialog.h"

namespace {

constexpr COLOR kBack = 0x1111;
constexpr COLOR kFill = 0x07E0;
constexpr COLOR kFrame = 0x001F;
constexpr COLOR kInk = 0xF800;
constexpr COLOR kIconA = 0xFFE0;
constexpr COLOR kIconB = 0x07FF;

// The dialog colours of the colour table, set to colours of their own for the
// probes and put back afterwards.
class DialogTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_[0] = gCOLOR_pcolColorTable[U_DIALOG_COLOR_FILL];
    saved_[1] = gCOLOR_pcolColorTable[U_DIALOG_COLOR_FRAME];
    saved_[2] = gCOLOR_pcolColorTable[U_DIALOG_COLOR_TEXT];
    gCOLOR_pcolColorTable[U_DIALOG_COLOR_FILL] = kFill;
    gCOLOR_pcolColorTable[U_DIALOG_COLOR_FRAME] = kFrame;
    gCOLOR_pcolColorTable[U_DIALOG_COLOR_TEXT] = kInk;
  }
  void TearDown() override {
    gCOLOR_pcolColorTable[U_DIALOG_COLOR_FILL] = saved_[0];
    gCOLOR_pcolColorTable[U_DIALOG_COLOR_FRAME] = saved_[1];
    gCOLOR_pcolColorTable[U_DIALOG_COLOR_TEXT] = saved_[2];
  }
  const FONT_DEF *F() const { return font_.Font(); }

  DialogTestFont font_;
  COLOR saved_[3]{};
};

struct Line {
  int offset, chars, width;
  bool operator==(const Line &o) const { return offset == o.offset && chars == o.chars && width == o.width; }
};
std::ostream &operator<<(std::ostream &os, const Line &l) {
  return os << "{" << l.offset << ", " << l.chars << ", " << l.width << "}";
}

std::vector<Line> Wrap(const char *text, const FONT_DEF *font, U16 limit) {
  LINEOFTEXT lines[U_DIALOG_MAX_LINES];
  const U16 n = U_DIALOG_u16ExtractTextIntoLines(text, lines, font, limit);
  std::vector<Line> out;
  for (U16 i = 0; i < n; ++i)
    out.push_back(
        {static_cast<int>(lines[i].pcStartOfText - text), lines[i].u8NumberOfCharsInLine, lines[i].u16WidthOfLine});
  return out;
}

// Letters 5 pixels, space 3; a line's width is the sum of its pieces less 1.
TEST_F(DialogTest, WrapsByWordsAndDropsSpacesAtBreaks) {
  struct Case {
    const char *text;
    U16 limit;
    std::vector<Line> lines;
  } cases[] = {
      {"aaa bbb ccc", 40, {{0, 7, 32}, {8, 3, 14}}},
      {"aaa bbb ccc", 51, {{0, 11, 50}}},  // exactly the limit still fits
      {"aaa bbb ccc", 50, {{0, 7, 32}, {8, 3, 14}}},
      {"  aaa bbb", 20, {{0, 5, 20}, {6, 3, 14}}},       // leading spaces stay on the first line
      {"aaaaaaaaaa bb", 20, {{0, 10, 49}, {11, 2, 9}}},  // a word wider than the limit stands alone
      {"aa   bb", 12, {{0, 2, 9}, {5, 2, 9}}},           // every space at a break is dropped
      {"aa  ", 10, {{0, 2, 9}}},                         // trailing spaces make no line
      {"", 100, {}},
      {"Wi a", 100, {{0, 4, 18}}},
  };
  for (const Case &c : cases) EXPECT_EQ(Wrap(c.text, F(), c.limit), c.lines) << '"' << c.text << "\" " << c.limit;
}

TEST_F(DialogTest, TextBeyondTwentyLinesIsDropped) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += i == 0 ? "aaaa" : " aaaa";
  const std::vector<Line> lines = Wrap(text.c_str(), F(), 20);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.back(), (Line{19 * 5, 4, 19}));
  EXPECT_EQ(Wrap(nullptr, F(), 20).size(), 0u);
}

// A line's count is 8-bit: a longer run without spaces goes on on the next line,
// and no count or width wraps round.
TEST_F(DialogTest, RunsLongerThanALineCountContinueOnTheNextLine) {
  const std::string run(300, 'a');
  EXPECT_EQ(Wrap(run.c_str(), F(), 65535), (std::vector<Line>{{0, 255, 1274}, {255, 45, 224}}));
  // A line full of characters ends before the next word.
  const std::string full = std::string(250, 'i') + " aaaaaaaaaa";
  EXPECT_EQ(Wrap(full.c_str(), F(), 65535), (std::vector<Line>{{0, 250, 499}, {251, 10, 49}}));
  // Spaces that fill a line's count are dropped at its end.
  const std::string spaces = std::string(255, ' ') + "   aa";
  EXPECT_EQ(Wrap(spaces.c_str(), F(), 65535), (std::vector<Line>{{0, 255, 764}, {258, 2, 9}}));
  const std::string huge(20 * 255 + 7, 'a');
  const std::vector<Line> lines = Wrap(huge.c_str(), F(), 100);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[19], (Line{19 * 255, 255, 1274}));
}

TEST_F(DialogTest, WidestWord) {
  struct Case {
    const char *text;
    U32 width;
  } cases[] = {{"", 0}, {"   ", 0}, {nullptr, 0}, {"aa iii W", 10}, {"  aaaa  ", 20}, {"W W", 9}};
  for (const Case &c : cases)
    EXPECT_EQ(U_DIALOG_u32GetMaxWordLength(c.text, F()), c.width) << (c.text ? c.text : "(null)");
}

// Two lines: "aaaaaaaa bbbbbbbb" (83 pixels) and "ccc" (15) in a box 100 wide on
// a 400 x 200 bitmap: x 150 when centred on the bitmap, height 2 x 10 + 12.
constexpr const char *kTwoLines = "aaaaaaaa bbbbbbbb ccc";

TEST_F(DialogTest, DialogBoxFrameMarginsAndPitch) {
  Surface s(400, 200, kBack);
  U_DIALOG_vDrawDialog(&s.bm, kTwoLines, F(), 0, 100, nullptr, nullptr, JUSTIFICATION_LEFT,
                       JUSTIFICATION_SCREEN_CENTER);
  EXPECT_EQ(s.Bounds(kFrame), (Extent{150, 84, 249, 115}));
  EXPECT_EQ(s.Bounds(kFill), (Extent{152, 86, 247, 113}));
  // Outer outline radius 5, inner one a pixel in, fill from 2 pixels in.
  EXPECT_EQ(s.At(150, 84), kBack);
  EXPECT_EQ(s.At(151, 100), kFrame);
  EXPECT_EQ(s.At(152, 100), kFill);
  // Line 0 on baseline y + 9 + 10, line 1 on y + 9, from the left margin x + 6.
  EXPECT_EQ(s.Bounds(kInk, 101, 110), (Extent{156, 101, 238, 110}));
  EXPECT_EQ(s.Bounds(kInk, 91, 100), (Extent{156, 91, 170, 100}));
  EXPECT_EQ(s.Bounds(kInk), (Extent{156, 91, 238, 110}));
}

TEST_F(DialogTest, DialogLineSpacingAddsToThePitch) {
  Surface s(400, 200, kBack);
  U_DIALOG_vDrawDialog(&s.bm, kTwoLines, F(), 3, 100, nullptr, nullptr, JUSTIFICATION_LEFT,
                       JUSTIFICATION_SCREEN_CENTER);
  // Pitch 13: height 38, bottom 81, baselines 103 and 90.
  EXPECT_EQ(s.Bounds(kFrame), (Extent{150, 81, 249, 118}));
  EXPECT_EQ(s.Bounds(kInk, 101, 110), (Extent{156, 101, 238, 110}));
  EXPECT_EQ(s.Bounds(kInk, 88, 97), (Extent{156, 88, 170, 97}));
}

TEST_F(DialogTest, DialogTextJustification) {
  struct Case {
    JUSTIFICATION text;
    Extent line0, line1;
  } cases[] = {
      {JUSTIFICATION_RIGHT, {162, 101, 244, 110}, {230, 91, 244, 100}},     // ends at the right margin
      {JUSTIFICATION_CENTER, {159, 101, 241, 110}, {193, 91, 207, 100}},    // (88 - width) / 2 in
      {JUSTIFICATION_NOT_USED, {156, 101, 238, 110}, {156, 91, 170, 100}},  // as LEFT
      {JUSTIFICATION_TOP, {156, 101, 238, 110}, {156, 91, 170, 100}},
  };
  for (const Case &c : cases) {
    Surface s(400, 200, kBack);
    U_DIALOG_vDrawDialog(&s.bm, kTwoLines, F(), 0, 100, nullptr, nullptr, c.text, JUSTIFICATION_SCREEN_CENTER);
    EXPECT_EQ(s.Bounds(kInk, 101, 110), c.line0) << c.text;
    EXPECT_EQ(s.Bounds(kInk, 91, 100), c.line1) << c.text;
  }
}

TEST_F(DialogTest, DialogBoxJustification) {
  struct Case {
    JUSTIFICATION box;
    Extent frame;
  } cases[] = {
      {JUSTIFICATION_SCREEN_CENTER, {150, 84, 249, 115}},
      {JUSTIFICATION_CENTER, {230, 84, 329, 115}},  // 80 right of the bitmap's centre
      {JUSTIFICATION_TOP, {230, 168, 329, 199}},
      {JUSTIFICATION_BOTTOM, {230, 0, 329, 31}},
  };
  for (const Case &c : cases) {
    Surface s(400, 200, kBack);
    U_DIALOG_vDrawDialog(&s.bm, kTwoLines, F(), 0, 100, nullptr, nullptr, JUSTIFICATION_LEFT, c.box);
    EXPECT_EQ(s.Bounds(kFrame), c.frame) << c.box;
    // The text keeps its place in the box.
    const Extent ink = s.Bounds(kInk);
    EXPECT_EQ(ink.left - c.frame.left, 6) << c.box;
    EXPECT_EQ(ink.bottom - c.frame.bottom, 7) << c.box;
  }
}

TEST_F(DialogTest, DialogWidthFollowsTheWidestWord) {
  struct Case {
    S32 bitmapWidth;
    std::string text;
    U16 boxWidth;
    Extent frame, ink;
  } cases[] = {
      // Empty: frame only, 12 high; the width rules still apply.
      {400, "", 100, {150, 94, 249, 105}, {}},
      {400, "", 0, {194, 94, 205, 105}, {}},
      {400, "    ", 0, {194, 89, 205, 110}, {}},  // spaces make a line but no word
      // A word of 150 pixels widens the box to 149 + 12.
      {400, std::string(30, 'a'), 100, {119, 89, 279, 110}, {125, 96, 274, 105}},
      // Wider than the bitmap: the box is the bitmap's width, the word runs past its margin.
      {400, std::string(100, 'a'), 100, {0, 89, 399, 110}, {6, 96, 399, 105}},
  };
  for (const Case &c : cases) {
    Surface s(c.bitmapWidth, 200, kBack);
    U_DIALOG_vDrawDialog(&s.bm, c.text.c_str(), F(), 0, c.boxWidth, nullptr, nullptr, JUSTIFICATION_LEFT,
                         JUSTIFICATION_SCREEN_CENTER);
    EXPECT_EQ(s.Bounds(kFrame), c.frame) << '"' << c.text << '"';
    EXPECT_EQ(s.Bounds(kInk), c.ink) << '"' << c.text << '"';
  }
}

TEST_F(DialogTest, TrailingSpacesGiveTheSameBox) {
  Surface plain(400, 200, kBack), spaced(400, 200, kBack);
  U_DIALOG_vDrawDialog(&plain.bm, kTwoLines, F(), 0, 60, nullptr, nullptr, JUSTIFICATION_LEFT,
                       JUSTIFICATION_SCREEN_CENTER);
  U_DIALOG_vDrawDialog(&spaced.bm, (std::string(kTwoLines) + "     ").c_str(), F(), 0, 60, nullptr, nullptr,
                       JUSTIFICATION_LEFT, JUSTIFICATION_SCREEN_CENTER);
  EXPECT_EQ(plain.buffer, spaced.buffer);
}

// A centred line wider than the bitmap would start left of it: it starts at 0.
// 'X' inks only its first column, so the start shows.
TEST_F(DialogTest, CentredLineLeftOfTheBitmapStartsAtZero) {
  Surface s(40, 40, kBack);
  const std::string word = "X" + std::string(19, 'a');  // 100 pixels
  U_DIALOG_vDrawDialog(&s.bm, word.c_str(), F(), 0, 0, nullptr, nullptr, JUSTIFICATION_CENTER,
                       JUSTIFICATION_SCREEN_CENTER);
  // Box 40 x 22 at (0, 9); baseline 18.
  EXPECT_EQ(s.Bounds(kFrame), (Extent{0, 9, 39, 30}));
  EXPECT_EQ(s.At(0, 20), kInk);
  EXPECT_EQ(s.At(1, 20), kFrame);  // the inner outline
  EXPECT_EQ(s.At(2, 20), kFill);
  EXPECT_EQ(s.At(4, 20), kFill);
  EXPECT_EQ(s.At(5, 20), kInk);
}

// Solid icons of palette colours of their own: 8 x 6 on the left, 10 x 4 on the right.
class DialogIconTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    palette_[1] = kIconA;
    palette_[2] = kIconB;
    G_ICON_vSetIconPalette(palette_);
  }
  void TearDown() override {
    G_ICON_vSetIconPalette(nullptr);
    DialogTest::TearDown();
  }
  static ICON Solid(std::vector<U8> &nibbles, S32 w, S32 h, U8 index) {
    nibbles.assign(static_cast<size_t>(w * h + 1) / 2, static_cast<U8>(index << 4 | index));
    return ICON{nibbles.data(), nullptr, w, h, ICON_UNPADDED_BUFFERS, static_cast<U32>(nibbles.size()), 0};
  }
  COLOR palette_[16]{};
  std::vector<U8> a_, b_;
};

TEST_F(DialogIconTest, IconsNarrowTheTextAndSitMidHeight) {
  const ICON left = Solid(a_, 8, 6, 1), right = Solid(b_, 10, 4, 2);
  Surface s(400, 200, kBack);
  U_DIALOG_vDrawDialog(&s.bm, kTwoLines, F(), 0, 100, &left, &right, JUSTIFICATION_LEFT, JUSTIFICATION_SCREEN_CENTER);
  // Text between x + 8 + 12 = 170 and x + 100 - 10 - 12 = 228 (58 wide):
  // "aaaaaaaa" and "bbbbbbbb ccc" (exactly 58).
  EXPECT_EQ(s.Bounds(kFrame), (Extent{150, 84, 249, 115}));
  EXPECT_EQ(s.Bounds(kIconA), (Extent{156, 97, 163, 102}));  // (x + 6, y + 16 - 3)
  EXPECT_EQ(s.Bounds(kIconB), (Extent{234, 98, 243, 101}));  // (x + 100 - 10 - 6, y + 16 - 2)
  EXPECT_EQ(s.Bounds(kInk, 101, 110), (Extent{170, 101, 209, 110}));
  EXPECT_EQ(s.Bounds(kInk, 91, 100), (Extent{170, 91, 227, 100}));

  Surface r(400, 200, kBack);
  U_DIALOG_vDrawDialog(&r.bm, kTwoLines, F(), 0, 100, &left, &right, JUSTIFICATION_RIGHT, JUSTIFICATION_SCREEN_CENTER);
  EXPECT_EQ(r.Bounds(kInk, 91, 100), (Extent{171, 91, 228, 100}));
  EXPECT_EQ(r.Bounds(kInk, 101, 110), (Extent{189, 101, 228, 110}));
}

// The choice row: f = 10, row 15, arrows of size 9 anchored f/3 = 3 up.
TEST_F(DialogTest, ConfirmDialogChoiceRow) {
  struct Case {
    BOOLEAN no, yes;
    Extent row;
  } cases[] = {
      {TRUE, FALSE, {156, 79, 172, 88}},  // arrow tip x + 10 - 4, "no" from x + 13
      {FALSE, TRUE, {222, 79, 244, 88}},  // "yes" ends 13 before the right edge, arrow tip x + 90 + 4
      {TRUE, TRUE, {156, 79, 244, 88}},
  };
  for (const Case &c : cases) {
    Surface s(400, 200, kBack);
    U_DIALOG_vDrawDialogWithConfirm(&s.bm, kTwoLines, F(), 0, 100, "no", "yes", JUSTIFICATION_LEFT,
                                    JUSTIFICATION_SCREEN_CENTER, c.no, c.yes);
    // Box 47 high at y 76; the text rises by the row.
    EXPECT_EQ(s.Bounds(kFrame), (Extent{150, 76, 249, 122}));
    EXPECT_EQ(s.Bounds(kInk, 108, 117), (Extent{156, 108, 238, 117}));
    EXPECT_EQ(s.Bounds(kInk, 98, 107), (Extent{156, 98, 170, 107}));
    EXPECT_EQ(s.Bounds(kInk, 77, 90), c.row);
    if (c.no) {
      // Base column at x + f from y + 3 up 9 rows; tip one pixel.
      EXPECT_EQ(s.At(160, 79), kInk);
      EXPECT_EQ(s.At(160, 87), kInk);
      EXPECT_EQ(s.At(160, 88), kFill);
      EXPECT_EQ(s.At(156, 83), kInk);
      EXPECT_EQ(s.At(156, 82), kFill);
      EXPECT_EQ(s.Bounds(kInk, 77, 90).left, 156);
    }
    if (c.yes) {
      EXPECT_EQ(s.At(240, 79), kInk);
      EXPECT_EQ(s.At(240, 87), kInk);
      EXPECT_EQ(s.At(244, 83), kInk);
      EXPECT_EQ(s.At(244, 84), kFill);
      EXPECT_EQ(s.At(221, 83), kFill);
    }
  }
}

TEST_F(DialogTest, ConfirmDialogWithoutChoicesIsThePlainDialog) {
  for (JUSTIFICATION box : {JUSTIFICATION_CENTER, JUSTIFICATION_TOP, JUSTIFICATION_BOTTOM}) {
    Surface plain(400, 200, kBack), confirm(400, 200, kBack);
    U_DIALOG_vDrawDialog(&plain.bm, kTwoLines, F(), 2, 100, nullptr, nullptr, JUSTIFICATION_CENTER, box);
    U_DIALOG_vDrawDialogWithConfirm(&confirm.bm, kTwoLines, F(), 2, 100, "no", "yes", JUSTIFICATION_CENTER, box, FALSE,
                                    FALSE);
    EXPECT_EQ(plain.buffer, confirm.buffer) << box;
  }
}

constexpr COLOR kBlock = 0x8410;
constexpr COLOR kBlockInk = 0xFFFF;
constexpr COLOR kOutline = 0xF81F;

// "aaaaaaaa bbbbbbbb" in a block 60 wide: two lines of 39 pixels, pitch
// 10 + 4, height 30.
constexpr const char *kBlockText = "aaaaaaaa bbbbbbbb";

TEST_F(DialogTest, MessageBlockPlacement) {
  struct Case {
    JUSTIFICATION box;
    Extent block;
  } cases[] = {
      {JUSTIFICATION_TOP, {20, 71, 79, 100}},  // the anchor is the top row
      {JUSTIFICATION_BOTTOM, {20, 100, 79, 129}},
      {JUSTIFICATION_CENTER, {20, 85, 79, 114}},
  };
  for (const Case &c : cases) {
    Surface s(300, 200, kBack);
    POINT anchor{20, 100};
    EXPECT_EQ(U_DIALOG_u32DrawMessageBlock(&s.bm, kBlockText, F(), 4, JUSTIFICATION_LEFT, c.box, &anchor, 60, kBlock,
                                           kBlockInk),
              30u);
    // No frame: the background fills the whole block; line 0 on bottom + 7 + 14.
    EXPECT_EQ(s.Bounds(kBlock), c.block) << c.box;
    const S32 b = c.block.bottom;
    EXPECT_EQ(s.Bounds(kBlockInk, b + 19, b + 28), (Extent{20, b + 19, 59, b + 28})) << c.box;
    EXPECT_EQ(s.Bounds(kBlockInk, b + 5, b + 14), (Extent{20, b + 5, 59, b + 14})) << c.box;
    EXPECT_EQ(s.Bounds(kBlockInk), (Extent{20, b + 5, 59, b + 28})) << c.box;
  }
}

TEST_F(DialogTest, MessageBlockTextJustification) {
  struct Case {
    JUSTIFICATION text;
    S32 start;
  } cases[] = {
      {JUSTIFICATION_LEFT, 20},     {JUSTIFICATION_CENTER, 30},  // 20 + (60 - 39) / 2
      {JUSTIFICATION_RIGHT, 41},                                 // 20 + 60 - 39
      {JUSTIFICATION_NOT_USED, 20}, {JUSTIFICATION_BOTTOM, 20},
  };
  for (const Case &c : cases) {
    Surface s(300, 200, kBack);
    POINT anchor{20, 100};
    U_DIALOG_u32DrawMessageBlock(&s.bm, kBlockText, F(), 4, c.text, JUSTIFICATION_TOP, &anchor, 60, kBlock, kBlockInk);
    EXPECT_EQ(s.Bounds(kBlockInk).left, c.start) << c.text;
    EXPECT_EQ(s.Bounds(kBlockInk).right, c.start + 39) << c.text;
  }
}

TEST_F(DialogTest, EmptyMessageBlockIsTwoRowsHigh) {
  Surface s(100, 50, kBack);
  POINT anchor{5, 20};
  EXPECT_EQ(U_DIALOG_u32DrawMessageBlock(&s.bm, "", F(), 4, JUSTIFICATION_LEFT, JUSTIFICATION_TOP, &anchor, 30, kBlock,
                                         kBlockInk),
            2u);
  EXPECT_EQ(s.Bounds(kBlock), (Extent{5, 19, 34, 20}));
  EXPECT_EQ(U_DIALOG_u32DrawMessageBlock(&s.bm, nullptr, F(), 4, JUSTIFICATION_LEFT, JUSTIFICATION_TOP, &anchor, 30,
                                         kBlock, kBlockInk),
            2u);
}

TEST_F(DialogTest, OutlinedBlockStandsTwoPixelsOutside) {
  struct Case {
    JUSTIFICATION box;
    POINT anchor;
    Extent outline, block;
  } cases[] = {
      {JUSTIFICATION_TOP, {20, 100}, {18, 69, 81, 102}, {20, 71, 79, 100}},
      {JUSTIFICATION_BOTTOM, {20, 100}, {18, 98, 81, 131}, {20, 100, 79, 129}},
      {JUSTIFICATION_CENTER, {20, 100}, {18, 83, 81, 116}, {20, 85, 79, 114}},
      // At the bitmap's bottom-left corner the outline stays inside the clip.
      {JUSTIFICATION_BOTTOM, {0, 0}, {0, 0, 63, 33}, {0, 0, 59, 29}},
  };
  for (const Case &c : cases) {
    Surface s(300, 200, kBack);
    POINT anchor = c.anchor;
    U_DIALOG_vDrawMessageBlockOutlined(&s.bm, kBlockText, F(), 4, JUSTIFICATION_LEFT, c.box, &anchor, 60, kBlock,
                                       kBlockInk, kOutline);
    EXPECT_EQ(s.Bounds(kOutline), c.outline) << c.box;
    // Two outlines: the outer one and one a pixel further in.
    const S32 mid = (c.outline.bottom + c.outline.top) / 2;
    EXPECT_EQ(s.At(c.outline.left, mid), kOutline) << c.box;
    EXPECT_EQ(s.At(c.outline.left + 1, mid), kOutline) << c.box;
    EXPECT_EQ(s.At(c.outline.left + 2, c.block.bottom + 4), kBlock) << c.box;
    if (c.anchor.x != 0) {
      EXPECT_EQ(s.Bounds(kBlock), c.block) << c.box;
    }
  }
}

TEST_F(DialogTest, OutlineIsNoWiderThanTheBitmap) {
  Surface s(100, 60, kBack);
  POINT anchor{0, 30};
  U_DIALOG_vDrawMessageBlockOutlined(&s.bm, "aa", F(), 0, JUSTIFICATION_LEFT, JUSTIFICATION_CENTER, &anchor, 100,
                                     kBlock, kBlockInk, kOutline);
  // Height 12, outline 100 x 16 from (0, 22).
  EXPECT_EQ(s.Bounds(kOutline), (Extent{0, 22, 99, 37}));
}

// Lines longer than 119 characters are drawn whole, and runs without spaces
// longer than a line's count never overrun the line copy.
TEST_F(DialogTest, LongLinesAreDrawnWhole) {
  std::string text = "ii";
  for (int i = 1; i < 50; ++i) text += " ii";  // 149 characters, 346 pixels
  Surface s(800, 80, kBack);
  POINT anchor{0, 59};
  U_DIALOG_u32DrawMessageBlock(&s.bm, text.c_str(), F(), 0, JUSTIFICATION_LEFT, JUSTIFICATION_TOP, &anchor, 800, kBlock,
                               kBlockInk);
  EXPECT_EQ(s.Bounds(kBlockInk), (Extent{0, 53, 346, 62}));

  Surface t(800, 80, kBack);
  const std::string run(300, 'i');
  EXPECT_EQ(U_DIALOG_u32DrawMessageBlock(&t.bm, run.c_str(), F(), 0, JUSTIFICATION_LEFT, JUSTIFICATION_TOP, &anchor,
                                         800, kBlock, kBlockInk),
            22u);
  EXPECT_EQ(t.Bounds(kBlockInk, 53, 62), (Extent{0, 53, 509, 62}));  // 255 characters
  EXPECT_EQ(t.Bounds(kBlockInk, 43, 52), (Extent{0, 43, 89, 52}));   // the other 45

  Surface d(800, 480, kBack);
  const std::string word(1000, 'a');
  U_DIALOG_vDrawDialog(&d.bm, word.c_str(), F(), 0, 200, nullptr, nullptr, JUSTIFICATION_CENTER,
                       JUSTIFICATION_SCREEN_CENTER);
  U_DIALOG_vDrawDialogWithConfirm(&d.bm, word.c_str(), F(), 0, 200, word.c_str(), word.c_str(), JUSTIFICATION_RIGHT,
                                  JUSTIFICATION_TOP, TRUE, TRUE);
  EXPECT_EQ(d.Bounds(kFrame).Width(), 800);
}

// The arrows the choice row draws (the menu controls'): an even size is
// drawn one less, as lines of 9, 7, 5, 3 and 1 pixels.
TEST_F(DialogTest, ChoiceArrowsShrinkByOnePixelAtBothEnds) {
  Surface s(8, 11, 0);
  U_MENU_vDrawArrowRight(&s.bm, POINT{1, 1}, 10, kInk);
  EXPECT_EQ(s.Grid(kInk),
            (std::vector<std::string>{"........", ".#......", ".##.....", ".###....", ".####...", ".#####..",
                                      ".####...", ".###....", ".##.....", ".#......", "........"}));
  Surface l(8, 11, 0);
  U_MENU_vDrawArrowLeft(&l.bm, POINT{6, 1}, 10, kInk);
  EXPECT_EQ(l.Grid(kInk),
            (std::vector<std::string>{"........", "......#.", ".....##.", "....###.", "...####.", "..#####.",
                                      "...####.", "....###.", ".....##.", "......#.", "........"}));
}

TEST_F(DialogTest, MissingBitmapFontOrAnchorDrawsNothing) {
  Surface s(50, 50, kBack);
  POINT anchor{0, 0};
  U_DIALOG_vDrawDialog(nullptr, "a", F(), 0, 20, nullptr, nullptr, JUSTIFICATION_LEFT, JUSTIFICATION_CENTER);
  U_DIALOG_vDrawDialog(&s.bm, "a", nullptr, 0, 20, nullptr, nullptr, JUSTIFICATION_LEFT, JUSTIFICATION_CENTER);
  U_DIALOG_vDrawDialogWithConfirm(&s.bm, "a", nullptr, 0, 20, "n", "y", JUSTIFICATION_LEFT, JUSTIFICATION_CENTER, TRUE,
                                  TRUE);
  EXPECT_EQ(U_DIALOG_u32DrawMessageBlock(&s.bm, "a", F(), 0, JUSTIFICATION_LEFT, JUSTIFICATION_TOP, nullptr, 20, kBlock,
                                         kBlockInk),
            0u);
  U_DIALOG_vDrawMessageBlockOutlined(&s.bm, "a", nullptr, 0, JUSTIFICATION_LEFT, JUSTIFICATION_TOP, &anchor, 20, kBlock,
                                     kBlockInk, kOutline);
  EXPECT_TRUE(s.Bounds(kBack) == (Extent{0, 0, 49, 49}));
  EXPECT_TRUE(s.Bounds(kFrame).Empty());
  EXPECT_TRUE(s.Bounds(kBlock).Empty());
}

class DialogDeathTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    char dir[] = "/tmp/velmar-dialog-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    setenv("VELMAR_CWD", dir, 1);
  }
};

TEST_F(DialogDeathTest, InvalidBoxJustificationResetsTheUnit) {
  Surface s(100, 100, kBack);
  POINT anchor{10, 50};
  for (JUSTIFICATION box : {JUSTIFICATION_NOT_USED, JUSTIFICATION_LEFT, JUSTIFICATION_RIGHT}) {
    EXPECT_EXIT(U_DIALOG_vDrawDialog(&s.bm, "a", F(), 0, 20, nullptr, nullptr, JUSTIFICATION_LEFT, box),
                testing::ExitedWithCode(10), "");
    EXPECT_EXIT(U_DIALOG_vDrawDialogWithConfirm(&s.bm, "a", F(), 0, 20, "n", "y", JUSTIFICATION_LEFT, box, TRUE, TRUE),
                testing::ExitedWithCode(10), "");
  }
  // A block has no whole-screen centring.
  for (JUSTIFICATION box : {JUSTIFICATION_SCREEN_CENTER, JUSTIFICATION_NOT_USED, JUSTIFICATION_RIGHT}) {
    EXPECT_EXIT(
        U_DIALOG_u32DrawMessageBlock(&s.bm, "a", F(), 0, JUSTIFICATION_LEFT, box, &anchor, 20, kBlock, kBlockInk),
        testing::ExitedWithCode(10), "");
    EXPECT_EXIT(U_DIALOG_vDrawMessageBlockOutlined(&s.bm, "a", F(), 0, JUSTIFICATION_LEFT, box, &anchor, 20, kBlock,
                                                   kBlockInk, kOutline),
                testing::ExitedWithCode(10), "");
  }
}

}  // namespace
