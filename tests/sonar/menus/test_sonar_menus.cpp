// The sonar's menu items per transducer, as the menu task holds them after
// serving its mailbox: the "Sonar", "Alarms" and "Setup" items, the Quickpane
// items of the sonar panes with their depth-range classes, the super-user
// items, the imaging settings, jigging and the remote depth alarm.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "menu/u_menu.h"
#include "mbox_id.h"
#include "menu_fixture.h"
#include "runtime/h_memory.h"
#include "s_panes.h"
#include "sonar/s_sonar.h"
#include "sonar/s_transducer.h"
#include "texts/text_tables.h"

namespace {

using menutest::MenuTest;

// Drives the sonar's transducer code and then reads the menu task's own tables, s_mainMenuTabs and
// s_hotMenus, instead of a drawn menu. A change reaches those tables only when the mailbox is
// served, so a test switches transducers, serves, and then looks items up. The members are public
// because the free function JiggingPanes() calls Find() too.
class SonarMenus : public MenuTest {
 public:
  void SetUp() override {
    MenuTest::SetUp();
    // No transducer yet: what the sonar's groups remember of an earlier test's
    // menu task is let go (this one starts with an empty menu).
    S_TRANSDUCER_vEnable(FALSE);
    // The removals must be handled before the tabs are registered; otherwise items of an earlier
    // test could still be in the tables when this one starts.
    Serve();
    // The tabs other tasks own, registered before the sonar's items arrive.
    U_MENU_bRegisterTab(&Startup_Tab_Alarms, ALARM_TAB_PRIORITY, &AlarmsTab_icon, M_BASIC);
    U_MENU_bRegisterTab(&Startup_Tab_Setup, SETUP_TAB_PRIORITY, &SetupTab_icon, M_BASIC);
    U_MENU_bRegisterTab(&NAV_Tab_Nav, NAV_TAB_PRIORITY, &NavTab_icon, M_BASIC);
    // Served here so that the three tabs exist before a test's first item is sent, and so that
    // ServeCounting() does not count their registrations.
    Serve();
  }

  // The array reference of length 5 accepts only a four-character literal with its terminator, so
  // an id of another length does not compile. The entry is written whole, with a type and no
  // time-out, so it need not exist beforehand.
  static void Set(const char (&id)[5], U32 v, DATA_TYPE type = D_UNKNOWN) {
    H_DATABASE_bUpdateEverythingU32(FCID(id), v, P_NORMAL, type, nullptr, DB_TIMEOUT_NEVER);
  }

  // A transducer application as the history task makes it: every group off,
  // then the 2-D, imaging and combination rows of the transducers in use.
  static void Apply(U8 u8Transducer2D, U8 u8TransducerImaging = 0) {
    // Enable() only queues messages for the menu task; without the Serve() after it the lookups
    // below would still see the previous transducer's items.
    Enable(u8Transducer2D, u8TransducerImaging);
    Serve();
  }
  // The same without serving the menu task's mailbox.
  static void Enable(U8 u8Transducer2D, U8 u8TransducerImaging = 0) {
    // Both ids are stored before the first group call, so whatever the calls below look up under
    // them is already the new pair. An imaging id of 0 stands for no imaging transducer.
    Set("YST1", u8Transducer2D);
    Set("YST3", u8TransducerImaging);
    S_TRANSDUCER_vEnable(TRUE);
    S_TRANSDUCER_v2DEnable(u8Transducer2D);
    S_TRANSDUCER_vImagingEnable(u8TransducerImaging);
    // The imaging transducer decides the combination rows whenever there is one: Apply(1, 16)
    // gives 16, Apply(10, 10) gives 10, and Apply(1), with imaging 0, falls back to 1.
    const U8 composite = u8TransducerImaging != 0 ? u8TransducerImaging : u8Transducer2D;
    S_TRANSDUCER_vCompositeEnable(composite, S_TRANSDUCER_u32GetSonarSources(composite));
  }
  // Serves the menu task's mailbox as Serve() does; the number of messages served.
  static int ServeCounting() {
    int n = 0;
    // Receiving does not wait: an empty mailbox returns null and ends the loop. Messages that the
    // handler itself posts to this mailbox are served and counted as well.
    while (RTXCMSG *pMsg = L_MBOX_Receive(M_MENU)) {
      ++n;
      {
        // The lock covers only the handling, as the handler changes the menu tables; the inner
        // scope releases it before the message is given back.
        MenuLock lock;
        T_MENU_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(pMsg));
      }
      // The receiver owns the message and must return its mail block, once the handler has
      // finished with it.
      H_MEMORY_vDumpMail(pMsg);
    }
    return n;
  }
  // Every tab and pane with its items as the menu task holds them: what each
  // shows and what it changes, in order.
  static std::vector<std::string> Shown() {
    // Builds one text line per item, so that two states of the menus can be compared as plain
    // vectors. Icons, limits and lists are written as addresses, which makes a snapshot comparable
    // only with others from the same run.
    std::vector<std::string> out;
    // Walks one linked list of items, each line starting with the place it hangs in; an empty list
    // adds nothing.
    auto items = [&out](const std::string &where, const MENU_ITEM *p) {
      for (; p != nullptr; p = p->pNextMenu) {
        std::ostringstream o;
        o << where << " " << (*p->pMenuTitle)[0] << " c" << p->control << " l" << p->activeLevel << " p"
          << p->priority << " i" << p->pMenuIcon;
        // Which member of the parameters is meaningful depends on the control, so only the
        // matching one is read. A control not named below contributes just the common part of the
        // line.
        const CONTROL_PARAMETERS &q = p->parameters;
        if (p->control == M_SELECTION_BOX)
          o << " " << q.selector.FourCharId << " " << q.selector.pSelectionList << " " << q.selector.pSelectionIcons
            << " " << q.selector.pSelectionValueArray << " " << q.selector.numberSelections;
        else if (p->control == M_PROGRESS_BAR)
          o << " " << q.progress.FourCharId << " " << q.progress.pLimits << " " << q.progress.pCtrlTextLeft;
        else if (p->control == M_SLIDER || p->control == M_SLIDER_VARIABLE_STEP)
          o << " " << q.slider.FourCharId << " " << q.slider.pLimits << " " << q.slider.pLevels << " "
            << q.slider.pCtrlTextLeft;
        else if (p->control == M_ACTION || p->control == M_ACTION_HOT)
          o << " " << reinterpret_cast<const void *>(q.action.pt2Function);
        out.push_back(o.str());
      }
    };
    for (const MENU_TAB &t : s_mainMenuTabs) {
      // A slot without a title is unused. A hidden tab is still listed, with a mark, so that a
      // mere change of visibility makes two snapshots differ.
      if (t.pTabTitle == nullptr) continue;
      items(std::string("tab ") + (*t.pTabTitle)[0] + (t.bTabActive ? "" : " (hidden)"), t.pFirstItem);
    }
    std::vector<std::string> panes;
    for (const HOT_MENU &h : s_hotMenus) {
      if (h.view == 0) continue;
      // The size is remembered to notice a pane that added no items: it then gets a line of its
      // own, so an empty pane can be told from one that was never registered.
      const size_t before = out.size();
      items("pane " + std::to_string(h.view) + "/" + std::to_string(h.type), h.pFirstItem);
      if (out.size() == before) out.push_back("pane " + std::to_string(h.view) + "/" + std::to_string(h.type));
    }
    // The panes' slots follow the order they were first named in: sort them.
    std::sort(out.begin(), out.end());
    // The sort covers the item lines as well, so comparing snapshots shows which items exist and
    // their priorities, but not their positions within a list.
    return out;
  }

  // Tabs are identified by the address of their text table, not by the text. Null means that no
  // slot holds the tab; a hidden tab is found like a visible one.
  static const MENU_TAB *Tab(MENU_TEXT_TABLE pName) {
    for (const MENU_TAB &t : s_mainMenuTabs)
      if (t.pTabTitle == pName) return &t;
    return nullptr;
  }
  // Both the view and the split must match, since the same view has a separate Quickpane for each
  // side it can be shown on.
  static const HOT_MENU *Hot(LAYER_ID view, SPLIT_WINDOW_TYPE side) {
    for (const HOT_MENU &h : s_hotMenus)
      if (h.view == view && h.type == side) return &h;
    return nullptr;
  }
  // Compares title addresses and returns the first match. A null list is allowed and gives null,
  // so a tab or pane without items needs no special case.
  static const MENU_ITEM *Find(const MENU_ITEM *p, MENU_TEXT_TABLE pName) {
    for (; p != nullptr; p = p->pNextMenu)
      if (p->pMenuTitle == pName) return p;
    return nullptr;
  }
  // Null means either that the tab is missing or that it lacks the item. A test for absence that
  // cares which one it is must check Tab() as well.
  static const MENU_ITEM *InTab(MENU_TEXT_TABLE pTab, MENU_TEXT_TABLE pName) {
    const MENU_TAB *t = Tab(pTab);
    return t == nullptr ? nullptr : Find(t->pFirstItem, pName);
  }
  static const MENU_ITEM *OnPane(LAYER_ID view, SPLIT_WINDOW_TYPE side, MENU_TEXT_TABLE pName) {
    const HOT_MENU *h = Hot(view, side);
    return h == nullptr ? nullptr : Find(h->pFirstItem, pName);
  }
  // Reads the selector parameters without looking at the control, so it is meant for selection
  // boxes only. A missing item gives an empty vector, which fails a comparison with expected
  // choices instead of crashing.
  static std::vector<std::string> Choices(const MENU_ITEM *p) {
    std::vector<std::string> out;
    if (p == nullptr || p->parameters.selector.pSelectionList == nullptr) return out;
    for (U32 i = 0; i < p->parameters.selector.numberSelections; ++i)
      out.push_back((*p->parameters.selector.pSelectionList[i])[0]);
    return out;
  }
  // The limits row of one unit of a slider.
  static MENU_LIMITS Row(const MENU_ITEM *p, UNIT_TYPE unit) {
    // The limits table has no length; a row with U_NONE ends it and is returned if the unit is not
    // listed before it. The item must be a slider and must not be null.
    for (const MENU_LIMITS *r = p->parameters.slider.pLimits;; ++r)
      if (r->Units == unit || r->Units == U_NONE) return *r;
  }
};

TEST_F(SonarMenus, TheTwinrayTransducerGetsItsTabItemsAndTheMiddleRangeClass) {
  Apply(1);
  ASSERT_NE(Tab(&SONAR_Tab_Sonar), nullptr);
  EXPECT_EQ(Choices(InTab(&SONAR_Tab_Sonar, &SONAR_Beam_Select)),
            (std::vector<std::string>{"200/83kHz", "200kHz", "83kHz"}));
  EXPECT_EQ(Choices(InTab(&SONAR_Tab_Sonar, &SMENU_Sonar_Colors)),
            (std::vector<std::string>{"Gray", "Green", "Inverse", "Original Palette", "Palette 1", "Palette 2",
                                      "Palette 3"}));
  for (MENU_TEXT_TABLE p :
       {&SMENU_Noise_Filter, &SONAR_Color_Bar, &SMENU_Zoom_Width, &SMENU_RTS_Window, &SONAR_Bottom_View, &SONAR_Finscan,
        &SMENU_Temperature_Graph, &SONAR_Water_Type, &SONAR_Depth_Lines, &SMENU_Surface_Clutter, &SMENU_Pingflux,
        &SONAR_Finscan_Sensitivity, &SMENU_83kHz_Sensitivity, &SMENU_Max_Depth, &SONAR_Connected_Transducer})
    EXPECT_NE(InTab(&SONAR_Tab_Sonar, p), nullptr) << (*p)[0];
  // The counterpart of the list above: items that belong to other transducers or to the super-user
  // must not appear for this one.
  for (MENU_TEXT_TABLE p : {&SONAR_50kHz_Sensitivity, &SMENU_455kHz_Sensitivity, &SMENU_LF_Adj, &SMENU_Transmit_Power,
                            &SONAR_FV_Range_Lines, &SMENU_PV_Colors})
    EXPECT_EQ(InTab(&SONAR_Tab_Sonar, p), nullptr) << (*p)[0];
  // The same title can be bound to different settings: here the filter changes YSNF, while
  // transducer 11 in a later test gets YSNU. Checking the title alone would miss that.
  EXPECT_EQ(InTab(&SONAR_Tab_Sonar, &SMENU_Noise_Filter)->parameters.selector.FourCharId, FCID("YSNF"));
  const MENU_ITEM *alarm = InTab(&Startup_Tab_Alarms, &SONAR_Depth_Alarm);
  ASSERT_NE(alarm, nullptr);
  EXPECT_EQ(alarm->parameters.slider.pCtrlTextLeft, &SMENU_Off);
  EXPECT_EQ(Row(alarm, U_METRES).fMaximum, 30.0f);
  const MENU_ITEM *fish = InTab(&Startup_Tab_Alarms, &SMENU_Finscan_Alarm);
  ASSERT_NE(fish, nullptr);
  EXPECT_EQ(fish->parameters.selector.pSelectionIcons[1], &LRMSfish_icon);
  EXPECT_NE(InTab(&Startup_Tab_Setup, &SONAR_Depth_Offset), nullptr);
  // Limits are given separately for each unit and are not conversions of one another: 1500 ft is
  // about 457 m, yet the range in metres ends at 500.
  EXPECT_EQ(Row(InTab(&SONAR_Tab_Sonar, &SMENU_Max_Depth), U_FEET).fMaximum, 1500.0f);
  EXPECT_EQ(S_TRANSDUCER_fMaximumDepthRangeMetres(), 500.0f);
  // No imaging transducer: no imaging items.
  EXPECT_EQ(OnPane(SONAR_SIDEVIEW, SPLIT_FULL_WINDOW, &SMENU_FV_Side), nullptr);
}

// A pass over the enable tables (every group off, then the groups of the
// transducers in use on) sends the menu task only what changed: once holding
// the sonar-picture lock it sent every item of every pane twice, some six
// hundred messages at once, a burst the 1 KB mail blocks could not hold.
TEST_F(SonarMenus, AnEnablePassSendsOnlyWhatChanged) {
  struct {
    U8 t2D, tImaging;
  } const cases[] = {{1, 0}, {10, 10}, {17, 0}, {2, 16}, {4, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.t2D) + "/" + std::to_string(c.tImaging));
    // Each case starts from no transducer, with the removals already served, so that the first
    // count covers everything the case's transducers bring.
    S_TRANSDUCER_vEnable(FALSE);
    Serve();
    // Enable() and not Apply(), because Apply() would serve the messages itself and leave
    // ServeCounting() nothing to count.
    Enable(c.t2D, c.tImaging);
    const int first = ServeCounting();
    const std::vector<std::string> shown = Shown();
    Enable(c.t2D, c.tImaging);
    const int again = ServeCounting();
    EXPECT_EQ(again, 0) << "the same transducers again change nothing";
    EXPECT_EQ(Shown(), shown);
    // Transducer 3 is applied without an imaging one, so a case such as 10/10 loses its imaging
    // items here and has to get them back below.
    Enable(3);
    const int other = ServeCounting();
    Enable(c.t2D, c.tImaging);
    const int back = ServeCounting();
    EXPECT_EQ(Shown(), shown) << "back from another transducer, the menus are as they were";
    EXPECT_LT(back, first) << "only what transducer 3 lacked comes back";
    // The allowance of 24 is 1 tab, 22 panes and 1 imaging frequency. With 100 lines shown, for
    // example, up to 124 messages would pass.
    EXPECT_LE(first, static_cast<int>(shown.size()) + 24)
        << "one message per item shown, besides the first connection's tab, 22 panes and imaging frequency";
    std::cout << "transducers " << int(c.t2D) << "/" << int(c.tImaging) << ": first " << first << ", again "
              << again << ", to transducer 3 " << other << ", back " << back << " messages\n";
  }
}

TEST_F(SonarMenus, TheSonarPanesCarryTheirQuickpaneItems) {
  Apply(1);
  for (const VIEW_AND_SPLIT &p : All2DViews) {
    const std::string where = std::to_string(p.eView) + "/" + std::to_string(p.eSplit);
    EXPECT_NE(OnPane(p.eView, p.eSplit, &SONAR_Sensitivity), nullptr) << where;
    EXPECT_NE(OnPane(p.eView, p.eSplit, &SMENU_Lower_Range), nullptr) << where;
    // Comparing two conditions checks both directions at once: the chart speed is missing on the
    // flasher and present on every other 2-D view. The next line does the same for the upper range
    // and the zoom view.
    EXPECT_EQ(OnPane(p.eView, p.eSplit, &SONAR_Chart_Speed) == nullptr, p.eView == SONAR_FLASHER_PRIORITY) << where;
    EXPECT_EQ(OnPane(p.eView, p.eSplit, &SMENU_Upper_Range) == nullptr, p.eView == SONAR_ZOOM_VIEW_PRIORITY) << where;
  }
  const MENU_ITEM *lower = OnPane(SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, &SMENU_Lower_Range);
  EXPECT_EQ(lower->control, M_SLIDER_VARIABLE_STEP);
  EXPECT_EQ(lower->parameters.slider.pCtrlTextLeft, &SMENU_Auto);
  EXPECT_EQ(lower->parameters.slider.FourCharId, FCID("YSLD"));
  EXPECT_EQ(lower->pMenuIcon, &LDepRange_icon);
  EXPECT_NE(OnPane(SONAR_ZOOM_VIEW_PRIORITY, SPLIT_FULL_WINDOW, &SONAR_Bottom_Lock), nullptr);
  EXPECT_EQ(OnPane(SONAR_SIDEVIEW_AND_DOWN, SPLIT_FULL_WINDOW, &SMENU_Quad_Layout), nullptr) << "transducer 2 only";
  const MENU_ITEM *speed = OnPane(SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, &SONAR_Chart_Speed);
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->control, M_PROGRESS_BAR);
  EXPECT_EQ(speed->parameters.progress.FourCharId, FCID("SSSP"));
}

TEST_F(SonarMenus, RangeClassesFollowTheTwoDTransducer) {
  // An upperFeet of 0 marks a class that must have no upper range item. In the other rows the
  // upper range ends 10 ft before the lower one, as with 1500 and 1490.
  struct {
    U8 transducer;
    float lowerFeet, upperFeet, lowerMetres, maximum;
  } cases[] = {{8, 3280, 3270, 1000, 1000}, {1, 1500, 1490, 500, 500}, {11, 240, 230, 75, 75}, {7, 1000, 0, 330, 330}};
  for (const auto &c : cases) {
    // Nothing is switched off between the cases, so each one also checks that the new class
    // replaces the limits of the class before it.
    Apply(c.transducer);
    const MENU_ITEM *lower = OnPane(SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, &SMENU_Lower_Range);
    ASSERT_NE(lower, nullptr) << int(c.transducer);
    EXPECT_EQ(Row(lower, U_FEET).fMinimum, 1.0f);
    EXPECT_EQ(Row(lower, U_FEET).fMaximum, c.lowerFeet) << int(c.transducer);
    EXPECT_EQ(Row(lower, U_METRES).fMaximum, c.lowerMetres) << int(c.transducer);
    const MENU_ITEM *upper = OnPane(SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, &SMENU_Upper_Range);
    if (c.upperFeet == 0) {
      EXPECT_EQ(upper, nullptr) << "the single-beam class has no upper range";
    } else {
      ASSERT_NE(upper, nullptr) << int(c.transducer);
      EXPECT_EQ(Row(upper, U_FEET).fMaximum, c.upperFeet) << int(c.transducer);
      EXPECT_EQ(upper->activeLevel, M_ADVANCED);
    }
    EXPECT_EQ(S_TRANSDUCER_fMaximumDepthRangeMetres(), c.maximum) << int(c.transducer);
  }
  // A transducer without range items: none left on any pane, 100 m.
  Apply(3);
  for (const VIEW_AND_SPLIT &p : All2DViews) {
    EXPECT_EQ(OnPane(p.eView, p.eSplit, &SMENU_Lower_Range), nullptr);
    EXPECT_EQ(OnPane(p.eView, p.eSplit, &SMENU_Upper_Range), nullptr);
  }
  EXPECT_EQ(InTab(&SONAR_Tab_Sonar, &SMENU_Max_Depth), nullptr);
  EXPECT_EQ(S_TRANSDUCER_fMaximumDepthRangeMetres(), 100.0f);
  // Sensitivity is still on the pane, which shows that only the range items went and not the whole
  // Quickpane.
  EXPECT_NE(OnPane(SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, &SONAR_Sensitivity), nullptr);
}

TEST_F(SonarMenus, BeamSelectionAndNoiseFilterByTransducer) {
  Apply(17);
  EXPECT_EQ(Choices(InTab(&SONAR_Tab_Sonar, &SONAR_Beam_Select)),
            (std::vector<std::string>{"200/83kHz", "200kHz", "83kHz"}))
      << "the three-choice row replaces the two-choice one";
  Apply(15);
  EXPECT_EQ(InTab(&SONAR_Tab_Sonar, &SONAR_Beam_Select), nullptr) << "no 455-kHz down beam on this unit";
  Apply(8);
  EXPECT_EQ(Choices(InTab(&SONAR_Tab_Sonar, &SONAR_Beam_Select)),
            (std::vector<std::string>{"200/50kHz", "200kHz", "50kHz"}));
  EXPECT_NE(InTab(&SONAR_Tab_Sonar, &SONAR_50kHz_Sensitivity), nullptr);
  // With null for every output the fetch only tells whether the entry exists; the value is read
  // separately below.
  EXPECT_EQ(H_DATABASE_bFetchU32(FCID("CSFL"), nullptr, nullptr, nullptr), TRUE);
  U32 lf = 0;
  H_DATABASE_bFetchU32(FCID("CSFL"), &lf, nullptr, nullptr);
  EXPECT_EQ(lf, 50u);
  Apply(11);
  EXPECT_EQ(InTab(&SONAR_Tab_Sonar, &SMENU_Noise_Filter)->parameters.selector.FourCharId, FCID("YSNU"));
  // lf still holds 50 from the fetch above, so a fetch that left it untouched would fail the check
  // for 83.
  H_DATABASE_bFetchU32(FCID("CSFL"), &lf, nullptr, nullptr);
  EXPECT_EQ(lf, 83u);
}

TEST_F(SonarMenus, TheHiDefImagingTransducerAddsItsImagingItems) {
  Apply(10, 10);
  // The first argument sets the 2-D groups and the second the imaging groups; transducer 10 serves
  // as both here, so its items are expected in the "Sonar" tab and on two kinds of imaging pane.
  EXPECT_EQ(Choices(InTab(&SONAR_Tab_Sonar, &SMENU_Imaging_Frequency)), (std::vector<std::string>{"455kHz", "800kHz"}));
  for (MENU_TEXT_TABLE p : {&SONAR_FV_Range_Lines, &SMENU_PV_Colors, &SONAR_Plumbvue_Beam_Width, &SONAR_FV_Readouts})
    EXPECT_NE(InTab(&SONAR_Tab_Sonar, p), nullptr) << (*p)[0];
  for (const VIEW_AND_SPLIT &p : AllSideViews) {
    for (MENU_TEXT_TABLE t : {&SMENU_FV_Side, &SONAR_FV_Range, &SMENU_FV_Sensitivity, &SMENU_FV_Enhance,
                              &SMENU_FV_Colors, &SONAR_Chart_Speed})
      EXPECT_NE(OnPane(p.eView, p.eSplit, t), nullptr) << (*t)[0] << " on " << p.eView;
  }
  EXPECT_EQ(Choices(OnPane(SONAR_SIDEVIEW, SPLIT_FULL_WINDOW, &SMENU_FV_Side)),
            (std::vector<std::string>{"Left", "Both", "Right"}));
  EXPECT_EQ(OnPane(SONAR_SIDEVIEW, SPLIT_FULL_WINDOW, &SONAR_FV_Range)->parameters.slider.pCtrlTextLeft, &SMENU_Auto);
  for (MENU_TEXT_TABLE t : {&SMENU_PV_Enhance, &SMENU_Down_Sensitivity, &SMENU_PV_Colors, &SMENU_Lower_Range})
    EXPECT_NE(OnPane(PLUMBVUE_VIEW_PRIORITY, SPLIT_FULL_WINDOW, t), nullptr) << (*t)[0];
  EXPECT_EQ(OnPane(SONAR_SIDEVIEW, SPLIT_FULL_WINDOW, &SMENU_FV_Enhance)->control, M_ACTION);
  // No GPS: no "FV Navigation".
  EXPECT_EQ(InTab(&NAV_Tab_Nav, &SONAR_FV_Navigation), nullptr);
  // Back to a 2-D transducer alone: the imaging items go.
  Apply(1);
  EXPECT_EQ(OnPane(SONAR_SIDEVIEW, SPLIT_FULL_WINDOW, &SMENU_FV_Side), nullptr);
  EXPECT_EQ(InTab(&SONAR_Tab_Sonar, &SMENU_PV_Colors), nullptr);
}

TEST_F(SonarMenus, TheRotatingHeadsSideRangeHasNoAutomaticEnd) {
  Apply(1, 16);
  const MENU_ITEM *range = OnPane(SONAR_SIDEVIEW, SPLIT_FULL_WINDOW, &SONAR_FV_Range);
  ASSERT_NE(range, nullptr);
  // Null means that no word stands at the slider's left end. With transducer 10 as the imaging one
  // the same slider has SMENU_Auto there, as the test above checks.
  EXPECT_EQ(range->parameters.slider.pCtrlTextLeft, nullptr);
}

TEST_F(SonarMenus, ImagingFrequencyChoicesByTransducer) {
  Apply(1);
  // Called directly, without a new application, so only the imaging frequency item can change
  // while transducer 1 stays in use.
  vMenuSideScanFrequency(5);
  Serve();
  EXPECT_EQ(Choices(InTab(&SONAR_Tab_Sonar, &SMENU_Imaging_Frequency)), (std::vector<std::string>{"455kHz", "262kHz"}));
  vMenuSideScanFrequency(16);
  Serve();
  EXPECT_EQ(InTab(&SONAR_Tab_Sonar, &SMENU_Imaging_Frequency), nullptr);
  // Two calls are queued before a single Serve(): neither 17 nor 200, an id far outside those used
  // elsewhere here, may bring the item back.
  vMenuSideScanFrequency(17);
  vMenuSideScanFrequency(200);
  Serve();
  EXPECT_EQ(InTab(&SONAR_Tab_Sonar, &SMENU_Imaging_Frequency), nullptr);
}

TEST_F(SonarMenus, SuperUserItemsComeAndGoWithTheNextApplication) {
  Apply(1);
  // Setting the flag sends the menu nothing by itself. The Serve() below makes sure of that: the
  // item is absent because it was not sent, not because its message is still waiting.
  H_DATABASE_bUpdateEverythingBoolean(FCID("SMSU"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Serve();
  EXPECT_EQ(InTab(&SONAR_Tab_Sonar, &SMENU_Transmit_Power), nullptr) << "not before the next application";
  Apply(1);
  for (MENU_TEXT_TABLE p : {&SMENU_Transmit_Power, &SMENU_Transmit_Cycles, &SONAR_Edgeglow_Level, &SMENU_50kHz_Cutoff,
                            &SMENU_83kHz_Cutoff, &SMENU_200kHz_Cutoff, &SMENU_455kHz_Cutoff, &SMENU_Bandwidth_50_83,
                            &SMENU_Bandwidth_200, &SMENU_Bandwidth_FV, &SMENU_LF_Adj, &SMENU_200kHz_Adj})
    EXPECT_NE(InTab(&SONAR_Tab_Sonar, p), nullptr) << (*p)[0];
  EXPECT_EQ(InTab(&SONAR_Tab_Sonar, &SMENU_Transmit_Cycles)->parameters.slider.pCtrlTextLeft, &SMENU_Auto);
  H_DATABASE_bUpdateValueBoolean(FCID("SMSU"), FALSE, P_NORMAL);
  // Two applications run before the checks, so this test does not tell whether one would be enough
  // to remove the items.
  Apply(1);
  Apply(1);
  EXPECT_EQ(InTab(&SONAR_Tab_Sonar, &SMENU_Transmit_Power), nullptr);
  EXPECT_EQ(InTab(&SONAR_Tab_Sonar, &SMENU_455kHz_Cutoff), nullptr);
  EXPECT_NE(InTab(&SONAR_Tab_Sonar, &SMENU_LF_Adj), nullptr) << "stays until the flag is set again";
  EXPECT_NE(InTab(&SONAR_Tab_Sonar, &SMENU_200kHz_Adj), nullptr);
}

TEST_F(SonarMenus, SuperUserSideImagingSettingsLiveInTheSideViewTab) {
  // The flag is set before the first application, so a single Apply() already brings the
  // super-user items.
  H_DATABASE_bUpdateEverythingBoolean(FCID("SMSU"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Apply(10, 10);
  ASSERT_NE(Tab(&SMENU_Tab_Side_View), nullptr);
  for (MENU_TEXT_TABLE p : {&SONAR_TVG_Adjust, &SMENU_800kHz_Adj, &SMENU_462kHz_Adj})
    EXPECT_NE(InTab(&SMENU_Tab_Side_View, p), nullptr) << (*p)[0];
  EXPECT_EQ(InTab(&SMENU_Tab_Side_View, &SMENU_262kHz_Adj), nullptr);
  Apply(1);
  EXPECT_EQ(Tab(&SMENU_Tab_Side_View), nullptr) << "removed with its items";
}

TEST_F(SonarMenus, TheAlarmItemsGoWhenTheTransducerIsDisconnected) {
  Apply(1);
  // Without this check the test would pass just as well if the alarm had never been registered.
  ASSERT_NE(InTab(&Startup_Tab_Alarms, &SONAR_Depth_Alarm), nullptr);
  S_TRANSDUCER_vEnable(FALSE);
  Serve();
  EXPECT_EQ(InTab(&Startup_Tab_Alarms, &SONAR_Depth_Alarm), nullptr);
  EXPECT_EQ(InTab(&Startup_Tab_Alarms, &SMENU_Finscan_Alarm), nullptr);
  EXPECT_EQ(InTab(&Startup_Tab_Setup, &SONAR_Depth_Offset), nullptr);
  EXPECT_EQ(Tab(&SONAR_Tab_Sonar), nullptr);
}

// Counts the Quickpanes in use that carry the jigging item; a slot with view 0 is free and is
// skipped.
int JiggingPanes() {
  int n = 0;
  for (const HOT_MENU &h : s_hotMenus)
    if (h.view != 0 && SonarMenus::Find(h.pFirstItem, &SMENU_Jigging_Mode) != nullptr) ++n;
  return n;
}

TEST_F(SonarMenus, JiggingFollowsThePairOfTransducers) {
  Apply(2, 16);
  vMenuJigging(2, 16);
  Serve();
  EXPECT_EQ(JiggingPanes(), 12);
  vMenuJigging(2, 16);
  // The mailbox is read directly and not served: a repeated call with the same pair must not even
  // queue a message, which a look at the panes could not show.
  EXPECT_EQ(L_MBOX_Receive(M_MENU), nullptr) << "registered once";
  // Side-looking imaging still pinged here: jigging stays as it was.
  Set("YJIG", 1, D_UNKNOWN);
  // ELPM is a set of bits. With the FV bit in it, the call below takes the items away but must
  // leave YJIG at 1.
  Set("ELPM", SONAR_ELEMENT_2D | SONAR_ELEMENT_FV);
  vMenuJigging(1, 9);
  Serve();
  EXPECT_EQ(JiggingPanes(), 0);
  // Starts as FALSE so that the check for TRUE fails if the fetch does not deliver a value. Before
  // the second fetch it holds TRUE, which protects the check for FALSE in the same way.
  BOOLEAN jig = FALSE;
  H_DATABASE_bFetchBoolean(FCID("YJIG"), &jig, nullptr, nullptr);
  EXPECT_TRUE(jig);
  // Not pinged here and nobody on the network: jigging is turned off.
  vMenuJigging(10, 5);
  // Only the 2-D bit is left now, which is the difference from the first removal: this time YJIG
  // must become FALSE along with the items.
  Set("ELPM", SONAR_ELEMENT_2D);
  vMenuJigging(9, 0);
  Serve();
  EXPECT_EQ(JiggingPanes(), 0);
  H_DATABASE_bFetchBoolean(FCID("YJIG"), &jig, nullptr, nullptr);
  EXPECT_FALSE(jig);
}

TEST_F(SonarMenus, AJiggingItemTheMenuTaskNeverGotIsOfferedAgain) {
  Apply(2, 16);
  // TMNU is the entry under which the menu task's mailbox is published; without it a sender finds
  // no mailbox number.
  H_DATABASE_vDeleteEntry(FCID("TMNU"));
  vMenuJigging(2, 16);  // nowhere to send it
  H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  // The same pair again. After a delivered registration this call would send nothing, so the 12
  // panes show that the failed attempt was not remembered as done.
  vMenuJigging(2, 16);
  Serve();
  EXPECT_EQ(JiggingPanes(), 12);
}

TEST_F(SonarMenus, ARemoteDepthSensorBringsItsAlarmAndDataBox) {
  // No transducer is applied in this test: the remote sensor's alarm must appear although the unit
  // has no sonar items of its own.
  S_TRANSDUCER_vRemoteDepthSensorFound(TRUE);
  Serve();
  const MENU_ITEM *remote = InTab(&Startup_Tab_Alarms, &SONAR_Remote_Depth_Alarm);
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(remote->parameters.slider.FourCharId, FCID("CRDA"));
  EXPECT_EQ(remote->parameters.slider.pCtrlTextLeft, &SMENU_Off);
  U32 box = 0;
  DB_ATTRIBUTES attributes{};
  // The entry must exist before its value means anything, hence the ASSERT. Its value is itself a
  // four-character id, IDER, and not a number to show.
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("BDER"), &box, nullptr, &attributes));
  EXPECT_EQ(box, FCID("IDER"));
  S_TRANSDUCER_vRemoteDepthSensorFound(FALSE);
  Serve();
  EXPECT_EQ(InTab(&Startup_Tab_Alarms, &SONAR_Remote_Depth_Alarm), nullptr);
  // The entry has to be gone altogether, not just set to 0, so it is the fetch's result that is
  // checked and not the value in box.
  EXPECT_FALSE(H_DATABASE_bFetchU32(FCID("BDER"), &box, nullptr, nullptr));
}

}  // namespace
