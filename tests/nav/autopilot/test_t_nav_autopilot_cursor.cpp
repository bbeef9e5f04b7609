// The stored autopilot tracks at the cursor: the track found near the
// cursor, its hot menu with and without the autopilot, following it from
// either end, the copy's "WK%04d" name (used numbers skipped, wrapping after
// 9999), moving by a direction and a distance, and the track the autopilot
// follows, which cannot be moved, copied, edited or deleted.
#include <cmath>
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "GRLIB/grlib.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "menu/menu_priority.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "nav_autopilot_support.h"
#include "t_nav_draw.h"
#include "t_nav_twr_private.h"
#include "test_surface.h"
#include "texts/text_tables.h"

namespace {

// These are Mercator metres, in which distances near latitude 45 come out about 1.4 times their
// length on the ground. The stored track starts 200 east and 100 north of the boat, and its ten
// points end nine steps on, at 1113560, 5620325.
const POINT kBoat{1113000, 5620000};
const POINT kStart{1113200, 5620100};
const POINT kStep{40, 25};

class AutopilotCursor : public NavAutopilot {
 protected:
  void SetUp() override {
    NavAutopilot::SetUp();
    Gps(kBoat);
    // Slot 3 is the track nearly every test works on. Tests that add more tracks must use other
    // slots.
    PutStoredTrack(3, "SHORELINE", 10, kStart, kStep);
    SetBool("IPNE", true);
  }
  // The autopilot follows a copy of stored track 3 as a regular track.
  static void FollowStored3() {
    // Name, count and points have to equal the stored track's, because the task recognises a
    // followed track by comparing its contents and not by a slot number. The block belongs to the
    // task once it is sent.
    WAKELINE *p = NewTrack(10, kStart, kStep, "SHORELINE");
    Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_NAV_STARTED, NewStart(p, WAKELINE_TYPE_REGULAR));
  }
  static std::vector<const void *> HotItems() { return CUR_tLast("hot list").texts; }
  // A name may fill its field with no terminating zero, so the length is bounded by the field's
  // size.
  static std::string Name(U32 slot) {
    return std::string(twr::s_Wakeline[slot].tHeader.sName,
                       strnlen(twr::s_Wakeline[slot].tHeader.sName, NAV_WAKELINE_NAME_LEN));
  }
};

TEST_F(AutopilotCursor, TheHotMenuOfTheTrackAtTheCursor) {
  T_NAV_vUpdateCursorWakeline(3);
  EXPECT_EQ(U32Of("ICIT"), 3u);
  CURSOR_CALL hot = CUR_tLast("hot list");
  EXPECT_EQ(hot.p, &NAV_Wakeline);
  EXPECT_EQ(hot.b, FCID("ICIT"));
  EXPECT_EQ(hot.a, static_cast<U32>(MENU_MARK));
  EXPECT_EQ(HotItems(), (std::vector<const void *>{&NAV_Edit, &NAV_Delete, &NAV_Navigate_To_Start, &NAV_Navigate_To_End,
                                                   &NAV_Move, &NAV_Copy}));
  // One character per entry, in the order of the list above; the mark stands at the second,
  // Delete.
  EXPECT_EQ(hot.s, "-c----");

  // IPNE decides whether the two entries for following the track are offered; the other four do
  // not depend on it.
  SetBool("IPNE", false);
  T_NAV_vUpdateCursorWakeline(3);
  EXPECT_EQ(HotItems(), (std::vector<const void *>{&NAV_Edit, &NAV_Delete, &NAV_Move, &NAV_Copy}));

  T_NAV_vUpdateCursorWakeline(NAV_NO_ITEM);
  EXPECT_EQ(CUR_tLast("hot remove").p, &NAV_Wakeline);
  EXPECT_EQ(U32Of("ICIT"), static_cast<U32>(NAV_NO_ITEM));
}

TEST_F(AutopilotCursor, ATrackTheAutopilotFollowsCannotBeMovedCopiedEditedOrDeleted) {
  FollowStored3();
  ASSERT_TRUE(T_NAV_KORVEL_bIsWakelineUnderNavigation(3));
  T_NAV_vUpdateCursorWakeline(3);
  // Move and Copy disappear from the list, while Edit and Delete stay and are refused with a note
  // when chosen. The move and copy menus are still called directly below, since they must refuse
  // by themselves too.
  EXPECT_EQ(HotItems(),
            (std::vector<const void *>{&NAV_Edit, &NAV_Delete, &NAV_Navigate_To_Start, &NAV_Navigate_To_End}));
  Accepted();
  T_NAV_vDeleteCursorWakeline();
  EXPECT_TRUE(Refused());
  EXPECT_EQ(CUR_tLast("note").p, &NAV_Wakeline_In_Use_No_Delete);
  T_NAV_vEditCursorWakeline();
  EXPECT_TRUE(Refused());
  EXPECT_EQ(CUR_tLast("note").p, &NAV_Data_In_Use_No_Edit);
  EXPECT_EQ(AP_nCount("edit track"), 0);
  T_NAV_vShowMoveCursorWakelineMenu();
  EXPECT_TRUE(Refused());
  T_NAV_vShowCopyCursorWakelineMenu();
  EXPECT_TRUE(Refused());
  EXPECT_EQ(AP_nCount("float"), 0);
  // A move whose menu was opened before the autopilot took the track moves nothing.
  navtask::s_u32MoveCopyWklnId = 3;
  // Sets up the state an open move menu leaves behind, so the move is tried without going through
  // the check made on opening. The move has to test again whether the autopilot follows the track.
  navtask::s_tMoveCopyWkln = twr::s_Wakeline[3];
  T_NAV_vMoveCursorWakeline();
  EXPECT_EQ(twr::s_Wakeline[3].tHeader.nCount, 10u);
  EXPECT_EQ(twr::s_Wakeline[3].aTrackPoints[0].x, kStart.x);
  EXPECT_EQ(AP_nCount("ap delete track"), 0);
  EXPECT_EQ(navtask::s_u32MoveCopyWklnId, static_cast<U32>(NAV_NO_ITEM));

  // Any difference makes it another track.
  for (auto change : {+[](WAKELINE &w) { w.aTrackPoints[9].x += 1; }, +[](WAKELINE &w) { w.tHeader.sName[0] = 'X'; },
                      +[](WAKELINE &w) { w.tHeader.nCount = 9; }}) {
    // Each change is made on the stored track itself and undone afterwards, so only one property
    // differs at a time: the last point by a single metre, the first letter of the name, or the
    // count.
    const WAKELINE kept = twr::s_Wakeline[3];
    change(twr::s_Wakeline[3]);
    EXPECT_FALSE(T_NAV_KORVEL_bIsWakelineUnderNavigation(3));
    twr::s_Wakeline[3] = kept;
  }
  // A backtrack is not a stored track being followed.
  Send(NAV_KORVEL_WKLN, NAV_KR_WKLN_NAV_STARTED,
       NewStart(NewTrack(10, kStart, kStep, "SHORELINE"), WAKELINE_TYPE_BACKTRACK));
  EXPECT_FALSE(T_NAV_KORVEL_bIsWakelineUnderNavigation(3));
}

TEST_F(AutopilotCursor, DeletingATrackTellsTheAutopilotAndUnlinksItEverywhere) {
  T_NAV_vUpdateCursorWakeline(3);
  T_NAV_vDeleteCursorWakeline();
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(twr::s_Wakeline[3].tHeader.nCount, 0u);
  // The autopilot is told by name, so the name has to be read before the slot is emptied.
  EXPECT_EQ(AP_tLast("ap delete track").s, "SHORELINE");
  EXPECT_EQ(AP_tLast("group unlink").b, 0x4C03u);
  EXPECT_EQ(U32Of("ICIT"), static_cast<U32>(NAV_NO_ITEM));
  // Nothing left at the cursor to delete or edit.
  T_NAV_vUpdateCursorWakeline(3);
  T_NAV_vDeleteCursorWakeline();
  EXPECT_TRUE(Refused());
  T_NAV_vEditCursorWakeline();
  EXPECT_TRUE(Refused());
}

TEST_F(AutopilotCursor, EditingOpensTheManagersDialog) {
  T_NAV_vUpdateCursorWakeline(3);
  T_NAV_vEditCursorWakeline();
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(AP_tLast("edit track").a, 3u);
}

TEST_F(AutopilotCursor, FollowingFromEitherEndNeedsTheTrackCloseBy) {
  T_NAV_vUpdateCursorWakeline(3);
  T_NAV_vNavigateToCursorWakeline_NavToStart();
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(AP_tLast("ap follow track").a, 3u);
  // The second value is the direction: 1 follows the track towards its start, 0 towards its end.
  EXPECT_EQ(AP_tLast("ap follow track").b, 1u);
  T_NAV_vGoToCursorWakeline_NavToEnd();
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(AP_tLast("ap follow track").b, 0u);
  EXPECT_EQ(CUR_nCount("menus cleared"), 1);

  AP_tWorld().bWakelineClose = false;
  T_NAV_vNavigateToCursorWakeline(TRUE);
  EXPECT_TRUE(Refused());
  EXPECT_EQ(CUR_tLast("note").p, &NAV_Too_Far_For_Autopilot);
  EXPECT_EQ(CUR_tLast("note").a, 3u);
  // Still the two calls from above: a track that is too far away is refused before anything is
  // sent to the autopilot.
  EXPECT_EQ(AP_nCount("ap follow track"), 2);

  T_NAV_vUpdateCursorWakeline(NAV_NO_ITEM);
  T_NAV_vNavigateToCursorWakeline(TRUE);
  EXPECT_TRUE(Refused());
}

TEST_F(AutopilotCursor, ACopyTakesTheFirstFreeNumberFromTheCounter) {
  struct Case {
    const char *name;
    U32 counter;
    std::vector<const char *> used;
    const char *copy;
  };
  // The search begins at the counter's own number and goes up until a name is free. With 1 and 2
  // taken it ends at 3, with 9999 taken it goes on at 1, and a counter of 12000 is out of range
  // and starts from 1 too.
  const Case cases[] = {
      {"the counter's number", 7, {}, "WK0007"},
      {"used numbers skipped", 1, {"WK0001", "WK0002"}, "WK0003"},
      {"after 9999 from 1 again", 9999, {"WK9999"}, "WK0001"},
      {"a counter beyond 9999", 12000, {}, "WK0001"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The used names go into slots from 10 upwards, clear of the original in slot 3.
    for (U32 i = 0; i < c.used.size(); ++i) PutStoredTrack(10 + i, c.used[i], 2, kStart, kStep);
    SetU32("SIID", c.counter);
    T_NAV_vUpdateCursorWakeline(3);
    T_NAV_vShowCopyCursorWakelineMenu();
    EXPECT_TRUE(Accepted());
    SetFloat("IPID", 90.0f);
    SetFloat("IPIO", 100.0f);
    // The copy is made from the preview, so the direction and distance just set must be worked
    // into it first.
    T_NAV_KORVEL_vProcessWakelineOffsetChange();
    T_NAV_vCopyCursorWakeline();
    // The table's size is no valid index and serves as "not found"; the assertion after the loop
    // stops the test before it could be used to read past the table.
    U32 slot = NAV_WAKELINE_SLOTS;
    for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i)
      if (twr::s_Wakeline[i].tHeader.nCount != 0 && Name(i) == c.copy) slot = i;
    ASSERT_LT(slot, NAV_WAKELINE_SLOTS);
    // The counter is left at the number that was used. Adding 10000 and dropping the first digit
    // pads it: 7 becomes 10007, then "0007", the digits of the copy's name.
    EXPECT_EQ(std::string(c.copy).substr(2), std::to_string(10000 + U32Of("SIID")).substr(1));
    // The original stays; the copy lies 100 m east of it, with an identity.
    EXPECT_EQ(Name(3), "SHORELINE");
    EXPECT_EQ(twr::s_Wakeline[3].aTrackPoints[0].x, kStart.x);
    // 100 m on the ground at latitude 45.2 is 100 / 0.705, or about 142 Mercator metres, so the
    // shift in x is larger than the distance entered.
    EXPECT_NEAR(twr::s_Wakeline[slot].aTrackPoints[0].x - kStart.x, 100.0 / std::cos(45.2 * M_PI / 180.0), 30.0);
    EXPECT_NE(twr::s_Wakeline[slot].tHeader.u64UID, 0u);
    EXPECT_EQ(navtask::s_u32MoveCopyWklnId, static_cast<U32>(NAV_NO_ITEM));
    EXPECT_FLOAT_EQ(FloatOf("IPIO"), 3.0f);
    SetUp();
  }
}

TEST_F(AutopilotCursor, TheMoveAndCopyMenus) {
  T_NAV_vUpdateCursorWakeline(3);
  T_NAV_vShowMoveCursorWakelineMenu();
  EXPECT_EQ(AP_tLast("float").p, &NAV_Move_Wakeline);
  EXPECT_EQ(AP_tLast("float").d, 1.0);  // an exit callback resets the preview
  const auto sliders = AP_vecCalls("float slider");
  ASSERT_EQ(sliders.size(), 2u);
  EXPECT_EQ(sliders[0].p, &NAV_Direction);
  EXPECT_EQ(sliders[0].a, FCID("IPID"));
  EXPECT_EQ(sliders[0].d, -180.0);
  EXPECT_EQ(sliders[0].e, 180.0);
  EXPECT_EQ(sliders[0].f, 5.0);
  EXPECT_EQ(sliders[1].p, &NAV_Distance);
  EXPECT_EQ(sliders[1].a, FCID("IPIO"));
  EXPECT_EQ(sliders[1].b, static_cast<U32>(U_FEET));
  EXPECT_EQ(sliders[1].e, 300.0);
  EXPECT_EQ(AP_tLast("float action").p, &NAV_Move_Wakeline);
  EXPECT_EQ(AP_tLast("float shown").p, &NAV_Move_Wakeline);
  EXPECT_EQ(navtask::s_u32MoveCopyWklnId, 3u);
  // The preview: the track with an empty name.
  EXPECT_EQ(navtask::s_tMoveCopyWkln.tHeader.nCount, 10u);
  // The preview carries no name, so a move has to take the name from the stored track before that
  // is deleted.
  EXPECT_EQ(navtask::s_tMoveCopyWkln.tHeader.sName[0], '\0');
  EXPECT_FLOAT_EQ(FloatOf("IPID"), 0.0f);
  EXPECT_FLOAT_EQ(FloatOf("IPIO"), 3.0f);
  // Leaving the menu forgets the preview.
  T_NAV_vResetMoveCopyWakeline();
  EXPECT_EQ(navtask::s_u32MoveCopyWklnId, static_cast<U32>(NAV_NO_ITEM));
  EXPECT_EQ(navtask::s_tMoveCopyWkln.tHeader.nCount, 0u);
}

TEST_F(AutopilotCursor, AMovedTrackKeepsItsNameAtItsNewPlace) {
  T_NAV_vUpdateCursorWakeline(3);
  T_NAV_vShowMoveCursorWakelineMenu();
  // West by 30 m, through the data-store reaction.
  SetFloat("IPID", -90.0f);
  SetFloat("IPIO", 30.0f);
  // Setting the store values alone moves nothing here; this message makes the task recompute the
  // preview from direction and distance.
  NewData("IPIO", 30.0f);
  T_NAV_vMoveCursorWakeline();
  EXPECT_EQ(AP_tLast("ap delete track").s, "SHORELINE");
  // The moved track may land in any slot, so the whole table is searched. Counting the used slots
  // also catches an original left behind, which would make n 2.
  U32 slot = NAV_WAKELINE_SLOTS, n = 0;
  for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
    if (twr::s_Wakeline[i].tHeader.nCount == 0) continue;
    ++n;
    slot = i;
  }
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(Name(slot), "SHORELINE");
  for (U32 i = 0; i < 10; ++i) {
    // 30 m on the ground is about 42.6 Mercator metres, westwards and so negative. The cast keeps
    // the sum signed, so that the difference can come out below zero.
    EXPECT_NEAR(twr::s_Wakeline[slot].aTrackPoints[i].x - (kStart.x + static_cast<S32>(i) * kStep.x),
                -30.0 / std::cos(45.2 * M_PI / 180.0), 10.0);
    EXPECT_NEAR(twr::s_Wakeline[slot].aTrackPoints[i].y, kStart.y + static_cast<S32>(i) * kStep.y, 2.0);
  }
  EXPECT_LT(twr::s_Wakeline[slot].tHeader.ptLowerLeft.x, kStart.x);
}

TEST_F(AutopilotCursor, TheTrackNearTheCursor) {
  Scale(1 << 20);                                      // a pixel a metre: 10 m around the cursor
  twr::s_Wakeline[3].tHeader.u32DisplayedOnChart = 1;  // the chart drew it
  // The cursor is put 2 m east and 3 m north of the track's first point, about 3.6 pixels away and
  // well within the search box.
  SetS32("ICLT", kStart.y + 3);
  SetS32("ICLN", kStart.x + 2);
  SetU32("ICIT", NAV_NO_ITEM);
  EXPECT_EQ(T_NAV_nNearByCursorWakeline(), 3);
  SetS32("ICLN", kStart.x - 5000);
  EXPECT_EQ(T_NAV_nNearByCursorWakeline(), NAV_NO_ITEM);
  // The track already at the cursor stays.
  SetU32("ICIT", 3);
  // The cursor is still 5 km to the west, where the search has just found nothing, so the 3 comes
  // from ICIT and not from a new search.
  EXPECT_EQ(T_NAV_nNearByCursorWakeline(), 3);
  // None in the bird's-eye view.
  CUR_tWorld().eView = BIRDS_EYE_VIEW_PRIORITY;
  EXPECT_EQ(T_NAV_nNearByCursorWakeline(), NAV_NO_ITEM);
}

}  // namespace

namespace {

// The name label of the cursor's track on a small pane: the start icon, the
// box of colour-table entry 100 one pixel wider than the name and 19 high,
// the name in entry 101, or in the radar's name colour on a radar pane.
TEST_F(AutopilotCursor, TheCursorTracksNameLabel) {
  // Drawn pixels are counted as those that differ from this colour, so it must not be one the
  // label or the icon uses.
  constexpr COLOR kBackground = 0xB6DF;
  gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
  G_ICON_vSetIconPalette(&gCOLOR_pcolColorTable[COLOR_ICON_PALETTE]);
  auto pane = [&](Surface &s) {
    NAV_VIEW_INFO n{};
    T_NAV_vBindGrContext(&n, &s.bm);
    // Centring the view on the track's first point puts the start icon at the pane's offset of 40,
    // 50, with room to its right for the name.
    n.ptCenterMM = n.ptBoatMM = kStart;
    n.CenterOffset = POINT{40, 50};
    n.nPixelsPerMMM = 1 << 20;
    n.nChartScale = 12;
    n.nWindowWidth = s.bm.pixels_wide;
    n.nWindowHeight = s.bm.pixels_high;
    gr_ResetRotationContext(&n.RotContext);
    return n;
  };
  const COLOR box = navdraw::colEntry(100), text = navdraw::colEntry(101), radar = navdraw::colEntry(35);
  const U32 w = navdraw::u32TextWidth(std_16x17_font_def_ptr, "SHORELINE");

  Surface none(240, 100, kBackground);
  NAV_VIEW_INFO n0 = pane(none);
  T_NAV_vRenderCurosrWakeline(&n0, FALSE);
  EXPECT_EQ(none.Count(kBackground), 240 * 100) << "no track at the cursor, nothing drawn";

  SetU32("ICIT", 3);
  Surface chart(240, 100, kBackground);
  NAV_VIEW_INFO n1 = pane(chart);
  T_NAV_vRenderCurosrWakeline(&n1, FALSE);
  const int nBox = chart.Count(box), nText = chart.Count(text);
  EXPECT_GT(nText, 20);
  // Box and text pixels together must fill the rectangle exactly: w + 1 columns by 19 rows. Icon
  // pixels in either colour, or covering part of the box, would upset the sum.
  EXPECT_EQ(nBox + nText, static_cast<int>((w + 1) * 19)) << "the box holds the name and nothing else";
  const int nIcon = 240 * 100 - chart.Count(kBackground) - nBox - nText;
  EXPECT_GT(nIcon, 20) << "the start icon";

  Surface onRadar(240, 100, kBackground);
  NAV_VIEW_INFO n2 = pane(onRadar);
  n2.fPixelsPerMM = 1.0f;
  T_NAV_vRenderCurosrWakeline(&n2, TRUE);
  EXPECT_EQ(onRadar.Count(text), 0);
  // The name's pixels change colour; the icon's stay.
  EXPECT_EQ(onRadar.Count(radar) - chart.Count(radar), nText);
}

}  // namespace
