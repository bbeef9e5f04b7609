// Random shapes under random window clips never write outside the clip.
#include <gtest/gtest.h>

#include <random>

#include "graphics/g_arc.h"
#include "graphics/g_box.h"
#include "graphics/g_circle.h"
#include "graphics/g_line.h"
#include "grid.h"

namespace {

// Draws 3000 random shapes, each on a fresh surface filled with a sentinel colour and given a
// random clip window, then requires the sentinel in every pixel outside that window. A second pass
// reads the raw buffer to cover words that belong to no visible pixel. What is drawn inside the
// window is not checked. The sentinel is neither 0 nor the ink, so a stray write of either shows.
constexpr COLOR kSentinel = 0x5A5A;
constexpr COLOR kInk = 0xFFFF;

}  // namespace

TEST(GClip, RandomShapesStayInsideRandomClips) {
  // The fixed seed repeats the same shapes on each run, so a reported round can be reproduced;
  // adding or reordering coord calls changes all that follow.
  std::mt19937 rng(20240611);
  auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  constexpr S32 W = 37, H = 29;  // odd, so the rounding column and row are watched too
  for (int round = 0; round < 3000; ++round) {
    TestSurface s(W, H, kSentinel);
    BITMAP *b = s.bmp();
    b->s32ClipLeft = coord(0, W - 1);
    // Drawing the right edge from the left one upwards keeps the window at least one pixel wide;
    // the top edge does the same for its height.
    b->s32ClipRight = coord(b->s32ClipLeft, W - 1);
    b->s32ClipBottom = coord(0, H - 1);
    b->s32ClipTop = coord(b->s32ClipBottom, H - 1);
    // The range reaches well past the 37 by 29 surface on all sides, so shapes fall inside, across
    // and wholly outside the window.
    POINT p{coord(-60, 90), coord(-60, 90)}, q{coord(-60, 90), coord(-60, 90)};
    const U32 w = coord(0, 70), h = coord(0, 70), r = coord(0, 20);
    const U8 alpha = static_cast<U8>(coord(0, 255));
    // Taking the shapes in turn gives each of the 14 at least 214 rounds.
    const int shape = round % 14;
    switch (shape) {
      case 0:
        G_LINE_vDraw(b, kInk, &p, &q);
        break;
      case 1:
        G_LINE_vDrawAlpha(b, kInk, &p, &q, alpha);
        break;
      case 2:
        // Sharing one y forces a horizontal line, which random end points would seldom give; case
        // 3 does the same for vertical ones.
        q.y = p.y;
        G_LINE_vDraw(b, kInk, &p, &q);
        break;
      case 3:
        q.x = p.x;
        G_LINE_vDrawAlpha(b, kInk, &p, &q, alpha);
        break;
      case 4:
        G_BOX_vDraw(b, kInk, &p, w, h);
        break;
      case 5:
        G_BOX_vDrawFilled(b, kInk, &p, w, h);
        break;
      case 6:
        G_BOX_vDrawFilledAlpha(b, kInk, &p, w, h, alpha);
        break;
      case 7:
        G_BOX_vDrawRounded(b, kInk, &p, w, h, r);
        break;
      case 8:
        G_BOX_vDrawRoundedFilled(b, kInk, &p, w, h, r);
        break;
      case 9:
        G_BOX_vDrawRoundedFilledAlpha(b, kInk, &p, w, h, r, alpha);
        break;
      case 10:
        G_BOX_vDrawRoundedAlpha(b, kInk, &p, w, h, r, alpha);
        break;
      case 11:
        G_CIRCLE_vDrawWithNoBound(b, kInk, &p, w);
        break;
      case 12:
        G_CIRCLE_vDrawFilled(b, kInk, &p, w);
        break;
      default:
        // The angles are independent, so the start may exceed the end and both may pass a full
        // turn.
        G_ARC_vDraw(b, kInk, &p, r, static_cast<float>(coord(0, 720)), static_cast<float>(coord(0, 720)));
        break;
    }
    for (S32 y = 0; y < H; ++y)
      for (S32 x = 0; x < W; ++x) {
        // All four clip edges are inclusive: a window with left equal to right still owns one
        // column.
        const bool inside = x >= b->s32ClipLeft && x <= b->s32ClipRight && y >= b->s32ClipBottom && y <= b->s32ClipTop;
        if (!inside) {
          ASSERT_EQ(s.At(x, y), kSentinel) << "shape " << shape << " round " << round << " at " << x << "," << y;
        }
      }
    // The rounding column and row and the word after the buffer.
    for (size_t i = 0; i < s.RawCount(); ++i) {
      // A stored row is 38 words, the width 37 rounded up to even, so column 37 is slack. Change
      // the divisor along with W.
      const size_t row = i / 38, col = i % 38;
      if (col >= W || row >= H) {
        ASSERT_EQ(s.Raw(i), kSentinel) << "shape " << shape << " slack " << i;
      }
    }
  }
}
