// The manager's frame on the 800 x 480 screen with the build's 11x14 font:
// the bars, the list box, ten rows a page, the scroll thumb of 25 members
// (24 waypoints and a group),
// the highlighted first row and the instruction line, checked pixel by pixel
// and as a whole picture.
#include <gtest/gtest.h>

#include "manager_fixture.h"
#include "test_surface.h"

namespace {

COLOR Table(U32 n) { return gCOLOR_pcolColorTable[n]; }

TEST_F(Manager, FrameOfTwentyFiveMembers) {
  ASSERT_EQ(T_NAV_GROUP_u32FontHeight(), 22u) << "the layout below is that of a 22-pixel font";
  for (int i = 0; i < 24; ++i) {
    char name[12];
    std::snprintf(name, sizeof name, "MARK %02d", i);
    Wpt(name, 3000 * i, 6000000 + 500 * (i % 5), root, static_cast<U8>(i % 8), 1700000000);
  }
  Group("FISHING", root, 1700000000);
  // 24-hour clock, month/day/year, UTC.
  SetS32("SITF", 4);
  SetS32("SIDF", 0);
  T_NAV_GROUP_vSetup();
  Surface s(800, 480, Table(32));
  WINDOW_SPECIFICATION ws{};
  ws.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
  T_NAV_GROUP_vRender(&s.bm, &ws);

  EXPECT_EQ(s_u16MaxShowItems, 10);
  EXPECT_EQ(Table(65), 0xD6DF);
  // Title, upper and lower selection bars: their lower edges.
  for (S32 y : {449, 418, 387}) EXPECT_EQ(s.At(300, y), Table(130)) << y;
  // The list box in its frame fill.
  EXPECT_EQ(s.At(163, 34 + 100), Table(130));
  EXPECT_EQ(s.At(163 + 314, 34 + 100), Table(130));
  EXPECT_EQ(s.At(300, 34), Table(130));
  EXPECT_EQ(s.At(300, 34 + 349), Table(130));
  EXPECT_EQ(s.At(162, 134), Table(65));
  // Row 0 (highlighted, boxed in black on white) at base 347; rows every 31 pixels.
  EXPECT_EQ(s.At(230, 347), Table(32));
  EXPECT_EQ(s.At(229, 350), Table(35));
  EXPECT_EQ(s.At(230, 316), Table(65));
  EXPECT_EQ(s_PtItemListRightClickMenu.y, 347);
  // The thumb: 10 of 25 rows, 110 pixels high from y 247 on the track.
  EXPECT_EQ(s.At(179, 247), Table(35));
  EXPECT_EQ(s.At(179, 247 + 109), Table(35));
  EXPECT_EQ(s.At(179, 246), Table(130));
  EXPECT_EQ(s.At(179, 247 + 110), Table(130));
  EXPECT_STREQ(s_strInstructionText, "Default Group: Home");
  CheckScreen(s.bm, "navgroup", "manager_frame");
}

}  // namespace
