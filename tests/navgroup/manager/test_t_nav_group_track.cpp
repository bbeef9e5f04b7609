// The track and autopilot-track dialogs and the autopilot-track information
// page over the real store: the colour row following the style, the unset
// colour, saves that touch only what changed, the cursor's autopilot track,
// the followed track, a slot beyond the table, and the page's size, rows,
// keys and picture.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "GRLIB/grlib.h"
#include "info_page_fixture.h"
#include "nav/t_nav.h"
#include "nav/t_nav_route.h"
#include "press.h"
#include "t_nav_autopilot_private.h"
#include "t_nav_private.h"
#include "test_surface.h"

namespace {

enum ROW { NAME, VISIBLE, STYLE, COLOR, SAVE };

class TrackDialogs : public ManagerInRoot {
 protected:
  void SetUp() override {
    ManagerInRoot::SetUp();
    navtask::s_tNavWklnData.pWakeline = nullptr;
    T_NAV_vUpdateCursorWakeline(NAV_NO_ITEM);
    // An autopilot was once connected: autopilot tracks are listed.
    H_DATABASE_bUpdateValueBoolean(FCID("SIUF"), TRUE, P_NORMAL);
    // What the unit's start and the navigation task give the raster library:
    // the chart palette, the track-point symbol and the dash pattern.
    gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
    ASSERT_TRUE(navtask::bRegisterOverlayBitmaps());
  }
  void TearDown() override {
    H_DATABASE_bUpdateValueBoolean(FCID("SIUF"), FALSE, P_NORMAL);
    navtask::s_tNavWklnData.pWakeline = nullptr;
    Manager::TearDown();
  }
  static POPUP_EDIT_WINDOW *Dialog() { return reinterpret_cast<POPUP_EDIT_WINDOW *>(s_pPopupWindow); }
  static EDIT_FIELD &Field(ROW r) { return Dialog()->pEditFields[r]; }
  static U8 Value(ROW r) { return static_cast<U8>(Field(r).value_string[0]); }
  // Moves the highlight to the row and steps its value up n times.
  static void Step(ROW r, int n) {
    for (int i = 0; i < 5; ++i) Field(static_cast<ROW>(i)).highlight = -1;
    Field(r).highlight = 1;
    for (int i = 0; i < n; ++i) EXPECT_EQ(Up(), 'g');
    Field(r).highlight = 0;
  }
  static void Save() {
    for (int i = 0; i < 5; ++i) Field(static_cast<ROW>(i)).highlight = -1;
    Field(SAVE).highlight = 0;
    EXPECT_EQ(Right(), 'g');
  }
  void OpenTrack(U16 id) {
    ASSERT_TRUE(T_NAV_GROUP_bEnterDirectory(root, id));
    T_NAV_GROUP_vEditTrack(0);
    ASSERT_NE(s_pPopupWindow, nullptr);
  }
  void OpenWakeline(U16 id) {
    ASSERT_TRUE(T_NAV_GROUP_bEnterDirectory(root, id));
    Click();
    T_NAV_GROUP_vEditWakeline(0);
  }
  static std::string TrackFile(U16 slot) {
    return NAVF_sDataDir() + "/tracks/" + std::to_string(slot);
  }
};

// Style 3 shows "Color"; 4 hides it at once; back to 3 shows its old value.
TEST_F(TrackDialogs, ColorRowFollowsTheTrackStyle) {
  const U16 t = Track("T1", root);
  const U16 slot = T_NAV_GROUP_u16Index(t);
  T_NAV_bSetTrackStyle(slot, 3);
  T_NAV_bSetTrackColor(slot, 7);
  OpenTrack(t);
  EXPECT_EQ(Value(STYLE), 3);
  EXPECT_FALSE(Field(COLOR).bInactive);
  Step(STYLE, 1);
  EXPECT_EQ(Value(STYLE), 4);
  EXPECT_TRUE(Field(COLOR).bInactive);
  Field(STYLE).highlight = 1;
  EXPECT_EQ(Down(), 'g');
  EXPECT_EQ(Value(STYLE), 3);
  EXPECT_FALSE(Field(COLOR).bInactive);
  EXPECT_EQ(Value(COLOR), 7);
}

// A track whose colour was never set shows entry 148 + 16 and steps to 1 or 15.
TEST_F(TrackDialogs, UnsetColourStepsToOneOrFifteen) {
  const U16 t = Track("T2", root);
  const U16 slot = T_NAV_GROUP_u16Index(t);
  H_DATABASE_vDeleteEntry(FCID("SNC1"));
  ASSERT_EQ(T_NAV_nGetTrackColor(slot), 16u);
  T_NAV_bSetTrackStyle(slot, 2);
  for (const auto &c : {std::pair<bool, U8>{true, 1}, {false, 15}}) {
    OpenTrack(t);
    EXPECT_EQ(Value(COLOR), 16);
    EXPECT_EQ(T_NAV_GROUP_cEditWindowStepValue(&Field(COLOR), 16, EDIT_TYPE_COLOR, c.first ? TRUE : FALSE), c.second);
    // Drawn, the unset colour fills the row with colour-table entry 164.
    Surface s(800, 480, 0);
    s_pPopupWindow->pDrawFunc(s_pPopupWindow, &s.bm);
    EXPECT_GT(s.Count(gCOLOR_pcolColorTable[164]), 100u);
    s_pPopupWindow = nullptr;
  }
}

// Only the visibility changed: 'SNTV' changes, the track file is not rewritten.
TEST_F(TrackDialogs, VisibilityAloneLeavesTheTrackFile) {
  const U16 t = Track("T3", root);
  const U16 slot = T_NAV_GROUP_u16Index(t);
  ASSERT_TRUE(T_NAV_bGetTrackVisibility(slot));
  struct stat before{};
  ASSERT_EQ(stat(TrackFile(slot).c_str(), &before), 0) << TrackFile(slot);
  const U32 style = T_NAV_nGetTrackStyle(slot), color = T_NAV_nGetTrackColor(slot);
  OpenTrack(t);
  Step(VISIBLE, 1);
  // Make any rewrite visible in the file's time.
  const timespec old[2] = {{1, 0}, {1, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, TrackFile(slot).c_str(), old, 0), 0);
  Save();
  EXPECT_FALSE(T_NAV_bGetTrackVisibility(slot));
  U32 sntv = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SNTV"), &sntv, nullptr, nullptr));
  EXPECT_EQ((sntv >> slot) & 1u, 0u);
  struct stat after{};
  ASSERT_EQ(stat(TrackFile(slot).c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, 1) << "the track file was rewritten";
  EXPECT_EQ(T_NAV_nGetTrackStyle(slot), style);
  EXPECT_EQ(T_NAV_nGetTrackColor(slot), color);
  // A new name rewrites the file and keeps the row highlighted.
  OpenTrack(t);
  Field(NAME).value_string[0] = 'X';
  Save();
  ASSERT_EQ(stat(TrackFile(slot).c_str(), &after), 0);
  EXPECT_NE(after.st_mtim.tv_sec, 1);
  EXPECT_EQ(std::string(T_NAV_pGetTrackHeader(slot)->sName), "X3");
  EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), t);
}

// Hiding the cursor's autopilot track clears 'ICIT'; the saved header is
// written to its flash file.
TEST_F(TrackDialogs, HidingTheCursorsWakelineClearsIt) {
  const U16 k = Wakeline("K1", root);
  const U16 slot = T_NAV_GROUP_u16Index(k);
  T_NAV_vSetWakelineVisibility(slot, TRUE);
  T_NAV_vUpdateCursorWakeline(slot);
  ASSERT_EQ(T_NAV_nCursorWakeline(), slot);
  OpenWakeline(k);
  EXPECT_EQ(Click(), 'g');
  ASSERT_NE(s_pPopupWindow, nullptr);
  EXPECT_EQ(Dialog()->u32Index, k);
  EXPECT_FALSE(Field(COLOR).bInactive);
  Step(STYLE, 1);
  EXPECT_FALSE(Field(COLOR).bInactive) << "the autopilot colour is always offered";
  Step(VISIBLE, 1);
  Step(COLOR, 2);
  Save();
  EXPECT_FALSE(T_NAV_bGetWakelineVisibility(slot));
  EXPECT_EQ(T_NAV_nCursorWakeline(), NAV_NO_ITEM);
  EXPECT_EQ(T_NAV_nGetWakelineColor(slot), Value(COLOR));
  EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), k);
}

// From the hot menu the dialog is alone over a view; its save closes it and
// puts the manager back to sleep.
TEST_F(TrackDialogs, WakelineDialogAloneOverAView) {
  const U16 k = Wakeline("K4", root);
  T_NAV_GROUP_vExitMainWindow();
  Click();
  T_NAV_GROUP_vEditSelectedWakeline_Setup(T_NAV_GROUP_u16Index(k), FALSE);
  EXPECT_EQ(Click(), 'g');
  ASSERT_NE(s_pPopupWindow, nullptr);
  EXPECT_EQ(s_GroupMgrMode, MODE_WAKELINE_SETTINGS);
  EXPECT_EQ(s_u16CurrentGroupID, NAV_NO_ITEM);
  Field(NAME).value_string[0] = 'Q';
  Save();
  EXPECT_EQ(std::string(T_NAV_pGetWakelineHeader(T_NAV_GROUP_u16Index(k))->sName), "Q4");
  EXPECT_EQ(s_InputState, STATE_SLEEP);
}

// The followed autopilot track is refused with the note; another opens.
TEST_F(TrackDialogs, FollowedWakelineCannotBeEdited) {
  const U16 k = Wakeline("K2", root);
  navtask::s_tNavWklnData.pWakeline = T_NAV_pGetWakeline(T_NAV_GROUP_u16Index(k));
  navtask::s_tNavWklnData.eWklnType = WAKELINE_TYPE_REGULAR;
  s_pPopupWindow = nullptr;
  OpenWakeline(k);
  EXPECT_EQ(Click(), 'b');
  EXPECT_EQ(s_pPopupWindow, nullptr);
  navtask::s_tNavWklnData.pWakeline = nullptr;
  OpenWakeline(k);
  EXPECT_EQ(Click(), 'g');
  EXPECT_NE(s_pPopupWindow, nullptr);
}

// A slot of 50 or more has no id: saving writes nothing and does not crash.
TEST_F(TrackDialogs, WakelineSlotBeyondTheTableSavesNothing) {
  const U16 k = Wakeline("K3", root);
  T_NAV_GROUP_vEditSelectedWakeline_Setup(NAV_WAKELINE_SLOTS, TRUE);
  ASSERT_NE(s_pPopupWindow, nullptr);
  EXPECT_EQ(Dialog()->u32Index, NAV_NO_ITEM);
  WAKELINE_INFO rec{};
  std::memcpy(rec.WakelineHeader.sName, "ZZ", 2);
  for (U16 id : {U16(0x4C00 | 50), U16(0x4C00 | 63), NAV_NO_ITEM}) T_NAV_GROUP_vSaveWakeline(&rec, id);
  EXPECT_EQ(std::string(T_NAV_pGetWakelineHeader(T_NAV_GROUP_u16Index(k))->sName), "K3");
  for (const char *slot : {"50", "63"})
    EXPECT_FALSE(std::filesystem::exists(NAVF_sDataDir() + "/wakelines/" + slot)) << slot;
}

// The style row shows the chart's art for each style across the middle of its
// value box: 3 x 3 track-point symbols every 13 pixels, a dashed, a thin or a
// 2-pixel line from 5 pixels in to 5 pixels in, or the depth-colouring text.
TEST_F(TrackDialogs, StyleRowShowsEachStyle) {
  const U16 t = Track("S1", root), k = Wakeline("S2", root);
  const S32 fh = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  const struct {
    bool bTrack;
    U8 style;
    const char *what;
  } cases[] = {{true, 0, "symbols"}, {true, 1, "dashed"},   {true, 2, "thin"},
               {true, 3, "wide"},    {true, 4, "by depth"}, {false, 0, "thin"},
               {false, 1, "wide"}};
  for (const auto &c : cases) {
    if (c.bTrack) {
      OpenTrack(t);
    } else {
      OpenWakeline(k);
      ASSERT_EQ(Click(), 'g');
    }
    *Field(STYLE).value_string = static_cast<char>(c.style);
    const POPUP_WINDOW &w = *s_pPopupWindow;
    Surface s(800, 480, 0);
    w.pDrawFunc(s_pPopupWindow, &s.bm);
    // Row 3's value box: 21 % in, 12 pixels short of the right edge.
    const S32 xv = w.ptAnchor.x + w.nWidth * 21 / 100, bw = w.nWidth * 79 / 100 - 12;
    const S32 yr = w.ptAnchor.y + w.nHeight - fh - 6 - (fh + 15) * 3, mid = yr + (fh + 6) / 2;
    const auto ink = gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE];
    const S32 len = bw - 10;
    // The ink inside the box (its outline and fill left out), and on the middle row.
    U32 inside = 0, onMid = 0;
    S32 first = 9999, last = -1;
    for (S32 y = yr + 2; y < yr + fh + 4; ++y)
      for (S32 x = xv + 2; x < xv + bw - 2; ++x)
        if (s.At(x, y) == ink) {
          ++inside;
          if (y == mid) ++onMid, first = std::min(first, x), last = std::max(last, x);
        }
    SCOPED_TRACE(c.what);
    const bool bWide = c.style == (c.bTrack ? 3 : 1);
    if (c.bTrack && c.style == 4) {
      // Text, no line.
      EXPECT_GT(inside, 100u);
      EXPECT_LT(onMid, static_cast<U32>(len / 4));
    } else if (c.bTrack && c.style == 0) {
      EXPECT_EQ(inside, 9u * static_cast<U32>(len / 13 + 1));
      EXPECT_EQ(first, xv + 5);
    } else if (c.bTrack && c.style == 1) {
      // Dashes of four on and four off, anchored to the screen.
      EXPECT_NEAR(first, xv + 5, 8);
      EXPECT_NEAR(last, xv + bw - 5, 8);
      EXPECT_NEAR(onMid, len / 2, 4);
      EXPECT_EQ(inside, onMid);
    } else {
      // The brush widens the line's ends and sides by its size.
      EXPECT_NEAR(first, xv + 5, bWide ? 1 : 0);
      EXPECT_NEAR(last, xv + bw - 5, 1);
      EXPECT_NEAR(onMid, len, bWide ? 2 : 1);
      if (bWide) {
        EXPECT_GE(inside, 2 * onMid);
      } else {
        EXPECT_EQ(inside, onMid);
      }
    }
    s_pPopupWindow = nullptr;
  }
}

// The dialogs as the user sees them over the manager.
TEST_F(TrackDialogs, PicturesOfTheDialogs) {
  ASSERT_EQ(T_NAV_GROUP_u32FontHeight(), 22u) << "the layout is that of a 22-pixel font";
  const U16 t = Track("SHORELINE", root), k = Wakeline("BAY RUN", root);
  const U16 slot = T_NAV_GROUP_u16Index(t);
  const struct {
    U8 style, color;
    const char *name;
  } tracks[] = {{1, 5, "track_dialog_dashed"}, {0, 5, "track_dialog_symbols"}};
  for (const auto &c : tracks) {
    T_NAV_bSetTrackStyle(slot, c.style);
    T_NAV_bSetTrackColor(slot, c.color);
    OpenTrack(t);
    Field(NAME).highlight = -1;
    Field(STYLE).highlight = 0;
    CheckPicture(c.name);
    EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
  }
  const U16 kslot = T_NAV_GROUP_u16Index(k);
  T_NAV_bSetWakelineStyle(kslot, 1);
  T_NAV_bSetWakelineColor(kslot, 9);
  OpenWakeline(k);
  ASSERT_EQ(Click(), 'g');
  Field(NAME).highlight = -1;
  Field(COLOR).highlight = 1;
  CheckPicture("wakeline_dialog");
}

// ---- The information page ----------------------------------------------------------------------

class WakelineInfo : public TrackDialogs {
 protected:
  // An autopilot track of the points, its header fields set after the closest-point refresh.
  U16 Track3(const char *name) {
    const U16 k = Wakeline(name, root);
    WAKELINE *p = T_NAV_pGetWakeline(T_NAV_GROUP_u16Index(k));
    p->tHeader.nCount = 3;
    for (U32 i = 0; i < 3; ++i) {
      const POSITION pos{57.70 + 0.01 * i, 11.80 - 0.02 * i};
      nv_DegrToMeter(&pos, &p->aTrackPoints[i]);
    }
    return k;
  }
  void Show(U16 k) { ShowInfo(k, T_NAV_GROUP_vWakelineInfo, T_NAV_GROUP_vWakelineInfoHandleKeys); }
};

// 384 x (5h + 270) at x 288, centred; only EXIT closes it.
TEST_F(WakelineInfo, PlaceSizeAndKeys) {
  Show(Track3("I1"));
  ExpectInfoPagePlace();
  for (char c : {Up(), Down(), Left(), Right(), Press(KEY_BIT_MARK)}) EXPECT_EQ(c, 'b');
  EXPECT_NE(s_pPopupWindow, nullptr);
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
  EXPECT_EQ(s_pPopupWindow, nullptr);
  EXPECT_EQ(s_InputState, STATE_ITEM_LIST);
}

// Closest-point indexes at or beyond the count or the table leave the row
// empty; an empty slot draws nothing.
TEST_F(WakelineInfo, ClosestPointOnlyWithinTheTrack) {
  const U16 k = Track3("I2");
  WAKELINE *p = T_NAV_pGetWakeline(T_NAV_GROUP_u16Index(k));
  Show(k);
  // The body of the page (between the footer and the title), row by row.
  const S32 h = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  const S32 by = s_pPopupWindow->ptAnchor.y + 3 * h + 18, bh = s_pPopupWindow->nHeight - 5 * h - 30;
  auto body = [&](U32 count, U32 closest) {
    p->tHeader.nCount = count;
    p->tHeader.u32ClosestTP = closest;
    Surface s(800, 480, 0);
    s_pPopupWindow->pDrawFunc(s_pPopupWindow, &s.bm);
    // '#' where the body's fill shows: the texts are the rest.
    std::vector<std::string> rows;
    for (S32 y = by; y < by + bh; ++y) rows.push_back(s.Row(y, 288, 288 + 383, gCOLOR_pcolColorTable[129]));
    return rows;
  };
  const auto firstOnly = body(3, 3);
  EXPECT_NE(body(3, 2), firstOnly);
  const struct {
    U32 count, closest;
  } cases[] = {{3, 0xFFFFFFFFu}, {0xFFFFFFFFu, 352}, {0xFFFFFFFFu, 400}, {400, 352}};
  for (const auto &c : cases) EXPECT_EQ(body(c.count, c.closest), firstOnly) << c.count << " " << c.closest;
  p->tHeader.nCount = 0;
  Surface empty(800, 480, 0);
  s_pPopupWindow->pDrawFunc(s_pPopupWindow, &empty.bm);
  EXPECT_EQ(empty.Count(0), 800u * 480u);
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
}

// Alone over a view: the manager's keys and layer, the lone-dialog mode, and
// EXIT puts the manager back to sleep.
TEST_F(WakelineInfo, OpenedAloneOverAView) {
  T_NAV_GROUP_vExitMainWindow();
  const U16 k = Track3("I3");
  Click();
  T_NAV_GROUP_vSelectedWakelineInfo(T_NAV_GROUP_u16Index(k), FALSE);
  EXPECT_EQ(Click(), 'g');
  ASSERT_NE(s_pPopupWindow, nullptr);
  EXPECT_EQ(s_GroupMgrMode, MODE_WAKELINE_SETTINGS);
  EXPECT_EQ(s_u16CurrentGroupID, NAV_NO_ITEM);
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
  EXPECT_EQ(s_pPopupWindow, nullptr);
  EXPECT_EQ(s_InputState, STATE_SLEEP);
}

// Three points off a coast, the second closest: the title with the name, the
// first and the closest position, bearing in degrees true, distance and
// length in kilometres, the footer with time, count and length.
TEST_F(WakelineInfo, PictureOfAPage) {
  ASSERT_NO_FATAL_FAILURE(PictureSettings());
  const U16 k = Track3("SHORE");
  Show(k);
  WAKELINE_HEADER &hd = T_NAV_pGetWakeline(T_NAV_GROUP_u16Index(k))->tHeader;
  hd.u32DateTime = 1700000000;
  hd.u32ClosestTP = 1;
  hd.u32ClosestBRG = 45;
  hd.u32ClosestDTG = 1250;
  hd.u32TotalLengthFt = 9843;
  CheckPicture("wakeline_info");
}

}  // namespace
