// The track dialogs: the rows each dialog walks through (skipping those that do
// not apply), the value steps and their ends, the random colour of new tracks,
// saving only what changed, EXIT's question, and the saved track's name editing.
#include <string>
#include <vector>

#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_alarm.h"
#include "info_screen.h"
#include "navinfo_test.h"
#include "neighbour_mailboxes.h"
#include "t_nav_edit_private.h"
#include "test_surface.h"
#include "t_chart_private.h"

using namespace navinfotest;

namespace {

const char *kEditTitle[NUMBER_OF_LANGUAGES] = {"Edit Track"};

class TrackEdit : public DialogTest {
 protected:
  static void Set(const char (&id)[5], U32 u) {
    H_DATABASE_bUpdateEverythingU32(FCID(id), u, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  }
  static bool Get(const char (&id)[5], U32 *pu) { return H_DATABASE_bFetchU32(FCID(id), pu, nullptr, nullptr) != FALSE; }
  static void OpenCurrent(BOOLEAN bVisible, U32 style, U32 color = 7) {
    H_DATABASE_bUpdateEverythingBoolean(FCID("SCTV"), bVisible, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    Set("SNCP", style);
    Set("SNCC", color);
    T_NAV_EDIT_vCurrentTrackAppearanceSetup();
  }
  static void OpenDefaults(U32 style, U32 choice, U32 color) {
    Set("SNDV", 0xFFFFFFFFu);
    Set("SNDS", style);
    Set("SNRC", choice);
    Set("SNDC", color);
    T_NAV_EDIT_vTrackDefaultsSetup();
  }
  static TRK_EDIT_STATE State() { return T_NAV_EDIT_sTrackEditView().eState; }
};

// One dialog's walk: the keys from its first row, where they end, and whether
// the last one was refused.
struct Walk {
  const char *what;
  NAV_EDIT_STATE dialog;
  BOOLEAN visible;
  U32 style;
  const char *keys;
  TRK_EDIT_STATE end;
  bool refused;
};

TEST_F(TrackEdit, RowsFollowVisibilityAndStyle) {
  const Walk walks[] = {
      {"hidden: down to Save", NAV_EDIT_CURRENT_TRACK_APPEARANCE, FALSE, 3, "s", TRK_EDIT_SAVE, false},
      {"hidden: up from Save", NAV_EDIT_CURRENT_TRACK_APPEARANCE, FALSE, 3, "sn", TRK_EDIT_VISIBILITY, false},
      {"current: down from Save", NAV_EDIT_CURRENT_TRACK_APPEARANCE, FALSE, 3, "ss", TRK_EDIT_SAVE, true},
      {"current: up from the first row", NAV_EDIT_CURRENT_TRACK_APPEARANCE, TRUE, 3, "n", TRK_EDIT_VISIBILITY, true},
      {"hiding goes on to Save", NAV_EDIT_CURRENT_TRACK_APPEARANCE, TRUE, 3, "ene", TRK_EDIT_SAVE, false},
      {"wide line has colour", NAV_EDIT_CURRENT_TRACK_APPEARANCE, TRUE, 3, "ss", TRK_EDIT_COLOR, false},
      {"breadcrumbs skip colour", NAV_EDIT_CURRENT_TRACK_APPEARANCE, TRUE, 0, "ss", TRK_EDIT_SAVE, false},
      {"breadcrumbs skip colour up", NAV_EDIT_CURRENT_TRACK_APPEARANCE, TRUE, 0, "ssn", TRK_EDIT_STYLE, false},
      {"depth colours skip colour", NAV_EDIT_CURRENT_TRACK_APPEARANCE, TRUE, 4, "see", TRK_EDIT_SAVE, false},
      {"a style of 2 reaches colour", NAV_EDIT_CURRENT_TRACK_APPEARANCE, TRUE, 2, "sssn", TRK_EDIT_COLOR, false},
      {"defaults: up from the first row", NAV_EDIT_TRACK_DEFAULT, TRUE, 1, "n", TRK_EDIT_VISIBILITY, false},
      {"defaults: hidden keeps style", NAV_EDIT_TRACK_DEFAULT, FALSE, 1, "s", TRK_EDIT_STYLE, false},
      {"defaults: down from Save", NAV_EDIT_TRACK_DEFAULT, TRUE, 1, "ssss", TRK_EDIT_SAVE, false},
      {"defaults: colour value right", NAV_EDIT_TRACK_DEFAULT, TRUE, 1, "ssee", TRK_EDIT_SAVE, false},
      {"editor: down from the name", NAV_EDIT_TRACK, TRUE, 1, "s", TRK_EDIT_VISIBILITY, false},
      {"editor: left from visibility", NAV_EDIT_TRACK, TRUE, 1, "sw", TRK_EDIT_NAME, false},
      {"editor: up from Save", NAV_EDIT_TRACK, TRUE, 0, "sssn", TRK_EDIT_STYLE, false},
  };
  for (const Walk &w : walks) {
    if (w.dialog == NAV_EDIT_CURRENT_TRACK_APPEARANCE) {
      OpenCurrent(w.visible, w.style);
    } else if (w.dialog == NAV_EDIT_TRACK_DEFAULT) {
      Set("SNDV", w.visible ? 0xFFFFFFFFu : 0);
      Set("SNDS", w.style);
      T_NAV_EDIT_vTrackDefaultsSetup();
    } else {
      T_NAV_bSetTrackStyle(2, w.style);
      T_NAV_EDIT_vEditTrackSetup(2, nullptr, nullptr, &kEditTitle);
    }
    EXPECT_EQ(T_NAV_EDIT_eState(), w.dialog) << w.what;
    const std::string keys(w.keys);
    PressKeys(keys.substr(0, keys.size() - 1));
    ClearSemas();
    PressKeys(keys.substr(keys.size() - 1));
    EXPECT_EQ(State(), w.end) << w.what;
    EXPECT_EQ(Signalled(SEMA_KEYCLICK_BAD), w.refused) << w.what;
    EXPECT_EQ(Signalled(SEMA_KEYCLICK_GOOD), !w.refused) << w.what;
    T_NAV_EDIT_vResetState();
  }
}

TEST_F(TrackEdit, StepsStopAtTheEndsOfTheirRanges) {
  OpenCurrent(TRUE, 1, 0);
  PressKeys("se");  // the style's value
  ClearSemas();
  PressKeys("n");
  EXPECT_EQ(T_NAV_EDIT_sTrackEditView().u32Style, 0u);
  PressKeys("n");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "no style before breadcrumbs";
  PressKeys("ssss");
  EXPECT_EQ(T_NAV_EDIT_sTrackEditView().u32Style, 4u);
  ClearSemas();
  PressKeys("s");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "no style after colour by depth";
  PressKeys("nnxse");  // back to a wide line, out, down to the colour's value
  ASSERT_EQ(State(), TRK_EDIT_COLOR_VALUE);
  ClearSemas();
  PressKeys("n");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "colour 0 is the first";
  PressKeys(std::string(15, 's'));
  EXPECT_EQ(T_NAV_EDIT_sTrackEditView().u32ActualColor, 15u);
  ClearSemas();
  PressKeys("s");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "colour 15 is the last";
  PressKeys("xx");  // a change asks before closing; No writes nothing
  PressKeys("x");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  U32 u = 0;
  EXPECT_TRUE(Get("SNCP", &u));
  EXPECT_EQ(u, 1u);
}

TEST_F(TrackEdit, DefaultColourStepsIntoAndOutOfTheRandomChoice) {
  for (int round = 0; round < 2; ++round) {
    OpenDefaults(1, 15, 15);
    PressKeys("sses");
    TRK_EDIT_VIEW v = T_NAV_EDIT_sTrackEditView();
    EXPECT_EQ(v.u32ColorSetting, TRK_RANDOM_COLOR_CHOICE);
    EXPECT_TRUE(v.bUseRandomColor);
    EXPECT_LT(v.u32ActualColor, 15u);
    ClearSemas();
    PressKeys("s");
    EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "nothing after random";
    if (round == 0) {
      PressKeys("n");
      v = T_NAV_EDIT_sTrackEditView();
      EXPECT_EQ(v.u32ColorSetting, 15u);
      EXPECT_EQ(v.u32ActualColor, 15u);
      EXPECT_FALSE(v.bUseRandomColor);
      T_NAV_EDIT_vResetState();
      continue;
    }
    // Saved: the choice and the colour drawn at the step.
    PressKeys("ee");
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    U32 choice = 0, color = 99;
    EXPECT_TRUE(Get("SNRC", &choice));
    EXPECT_TRUE(Get("SNDC", &color));
    EXPECT_EQ(choice, 16u);
    EXPECT_EQ(color, v.u32ActualColor);
  }
}

// A setting the dialog must not write is changed behind it after opening:
// it keeps that value through the save.
TEST_F(TrackEdit, SavesWriteOnlyWhatChanged) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("SCTV"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_NAV_EDIT_vCurrentTrackAppearanceSetup();  // style and colour from their defaults
  EXPECT_EQ(T_NAV_EDIT_sTrackEditView().u32Style, 3u);
  EXPECT_EQ(T_NAV_EDIT_sTrackEditView().u32ActualColor, 7u);
  Set("SNCP", 9);
  Set("SNCC", 9);
  PressKeys("enee");  // hide, on to Save, save
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  BOOLEAN b = TRUE;
  EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SCTV"), &b, nullptr, nullptr));
  EXPECT_FALSE(b);
  U32 u = 0;
  EXPECT_TRUE(Get("SNCP", &u) && u == 9) << u;
  EXPECT_TRUE(Get("SNCC", &u) && u == 9) << u;

  OpenDefaults(0, 3, 3);
  Set("SNDV", 5);
  Set("SNRC", 9);
  PressKeys("eees" "e" "se");  // past visibility into the style, 1, on to colour and Save, save
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_TRUE(Get("SNDS", &u) && u == 1) << u;
  EXPECT_TRUE(Get("SNDV", &u) && u == 5) << u;
  EXPECT_TRUE(Get("SNRC", &u) && u == 9) << u;

  OpenDefaults(1, 3, 3);
  Set("SNDS", 9);
  PressKeys("ssesee");  // onto the colour, its choice 4, save
  EXPECT_TRUE(Get("SNRC", &u) && u == 4) << u;
  EXPECT_TRUE(Get("SNDC", &u) && u == 4) << u;
  EXPECT_TRUE(Get("SNDS", &u) && u == 9) << u;
}

// The chart's pictures are drawn again only when the track's look changed: a
// visibility change alone is drawn by the navigation layer.
TEST_F(TrackEdit, OnlyAChangedLookRedrawsTheChart) {
  const struct {
    const char *what;
    BOOLEAN visible;
    const char *keys;
    bool redrawn;
  } cases[] = {
      {"hidden alone", TRUE, "enee", false},
      {"shown alone", FALSE, "enee", false},
      {"a new style", TRUE, "senx" "sse", true},
      {"a new colour", TRUE, "ssenx" "se", true},
  };
  for (const auto &c : cases) {
    OpenCurrent(c.visible, 3);
    chart::s_bInvalidateChartImages = FALSE;
    PressKeys(c.keys);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE) << c.what;
    EXPECT_EQ(chart::s_bInvalidateChartImages.load() != FALSE, c.redrawn) << c.what;
    T_NAV_EDIT_vResetState();
  }
}

TEST_F(TrackEdit, ExitAsksOnlyAfterAChange) {
  OpenCurrent(TRUE, 3);
  PressKeys("x");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE) << "nothing changed: closes";
  OpenCurrent(TRUE, 3);
  PressKeys("ens");  // hide and show again: still a change
  PressKeys("x");
  EXPECT_EQ(State(), TRK_EDIT_VISIBILITY);
  PressKeys("x");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_CURRENT_TRACK_APPEARANCE) << "the question is up";
  PressKeys("e");  // Yes saves
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  BOOLEAN b = FALSE;
  EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SCTV"), &b, nullptr, nullptr));
  EXPECT_TRUE(b);
}

TEST_F(TrackEdit, NameEditorLeavesAtItsLastPositionAndKeepsSpaces) {
  T_NAV_EDIT_vEditTrackSetup(4, nullptr, nullptr, &kEditTitle);
  PressKeys("e" "n");  // into the name: its first character steps on
  EXPECT_EQ(T_NAV_EDIT_sTrackEditView().bDirty, TRUE);
  PressKeys(std::string(18, 'e'));
  TRK_EDIT_VIEW v = T_NAV_EDIT_sTrackEditView();
  EXPECT_EQ(v.eState, TRK_EDIT_NAME_VALUE);
  EXPECT_EQ(v.nPosition, 18u);
  EXPECT_EQ(std::string(v.sName).size(), 19u);
  PressKeys("w");  // the trailing space under the cursor goes
  EXPECT_EQ(std::string(T_NAV_EDIT_sTrackEditView().sName).size(), 18u);
  PressKeys("ee");
  EXPECT_EQ(State(), TRK_EDIT_VISIBILITY) << "right from the last position";
  PressKeys("sww" "e" "x");  // back into the name, out with EXIT
  v = T_NAV_EDIT_sTrackEditView();
  EXPECT_EQ(v.eState, TRK_EDIT_NAME);
  EXPECT_EQ(v.sName[1], ' ') << "trailing spaces stay";
}

// The hidden current track's dialog is two rows high; the shown one with its
// style and colour samples, and the defaults' random colour as strips, are
// compared whole.
TEST_F(TrackEdit, DialogsAsDrawn) {
  OpenCurrent(FALSE, 3);
  {
    infotest::Screen s;
    T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
    EXPECT_EQ(s.Drawn(0, 0, 799, 313), 0) << "nothing below the two rows";
    EXPECT_GT(s.Drawn(289, 314, 670, 413), 0);
  }
  OpenCurrent(TRUE, 3, 2);
  PressKeys("sse");  // the colour's value being changed
  {
    infotest::Screen s;
    T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
    ::CheckScreen(*s.pBitmap, "navinfo", "track_current");
  }
  OpenDefaults(1, 15, 15);
  PressKeys("sses" "w" "n");  // random, back on the colour row, up to the style
  {
    infotest::Screen s;
    T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
    ::CheckScreen(*s.pBitmap, "navinfo", "track_defaults");
  }
  H_DATABASE_bUpdateEverythingU32(FCID("SIDF"), F_MMDDYY, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SITF"), F_12HOUR, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_NAV_pGetTrackHeader(5)->u32DateTime = 1700000000u;
  T_NAV_pGetTrackHeader(5)->u16Count = 1234;
  T_NAV_EDIT_vEditTrackSetup(5, nullptr, nullptr, &kEditTitle);
  T_NAV_pGetTrackHeader(5)->u16Count = 0;
  PressKeys("e" "nnn" "e" "s");  // a name being edited, its second character
  {
    infotest::Screen s;
    T_NAV_EDIT_vRender(s.pBitmap, &s.spec);
    ::CheckScreen(*s.pBitmap, "navinfo", "track_editor");
  }
}

}  // namespace
