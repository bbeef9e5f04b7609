// The layer list: registration and removal by message, split-view sides,
// visibility and split-position settings, and bad registrations.
#include "view_fixture.h"

using namespace viewtest;

namespace {

const FOURCHARID kShowA = FCID("SVWA");
const FOURCHARID kShowB = FCID("SVWB");
const FOURCHARID kSplitPos = FCID("SSPL");
const FOURCHARID kOtherSplitPos = FCID("SSPM");
const char *const kChartName[NUMBER_OF_LANGUAGES] = {"Chart/Side", "Chart/Side"};

// A registration handled in place, so that its flag can be read afterwards.
BOOLEAN Handle(const MSG_REGISTER_LAYER &fields) {
  auto *pMsg = static_cast<MSG_REGISTER_LAYER *>(H_MEMORY_pvMalloc(sizeof(MSG_REGISTER_LAYER)));
  *pMsg = fields;
  pMsg->header.Cmd = CMD_ID_REGISTER_LAYER;
  pMsg->header.msghdr.sema = 250;  // "the sender waits": the view task only acknowledges it
  pMsg->flag = 2;
  T_VIEW_vHandleMessage(&pMsg->header);
  const BOOLEAN flag = pMsg->flag;
  H_MEMORY_vFree(pMsg);
  return flag;
}

BOOLEAN HandleRemove(LAYER_ID layer, SPLIT_WINDOW_TYPE side) {
  auto *pMsg = static_cast<MSG_UNREGISTER_LAYER *>(H_MEMORY_pvMalloc(sizeof(MSG_UNREGISTER_LAYER)));
  *pMsg = MSG_UNREGISTER_LAYER{};
  pMsg->header.Cmd = CMD_ID_UNREGISTER_LAYER;
  pMsg->header.msghdr.sema = 250;
  pMsg->layer = layer;
  pMsg->eLocation = side;
  pMsg->flag = 2;
  T_VIEW_vHandleMessage(&pMsg->header);
  const BOOLEAN flag = pMsg->flag;
  H_MEMORY_vFree(pMsg);
  return flag;
}

MSG_REGISTER_LAYER Fields(LAYER_ID layer, SPLIT_WINDOW_TYPE side = SPLIT_FULL_WINDOW, FOURCHARID split = 0,
                          DRAW_FUNCTION *pfn = &FillLayer) {
  MSG_REGISTER_LAYER m{};
  m.layer = layer;
  m.where_used = USED_BY_NONE;
  m.pDrawFunction = pfn;
  m.eLocation = side;
  m.fcidSplitControl = split;
  return m;
}

const LAYER_ITEM *Find(LAYER_ID layer) {
  for (const LAYER_ITEM *p = T_VIEW_pGetLayerList(); p != nullptr; p = p->next)
    if (p->layer == layer) return p;
  return nullptr;
}

}  // namespace

TEST(ViewClient, SendsNothingUntilTheViewTaskHasPublishedItsMailbox) {
  H_DATABASE_vInit();
  EXPECT_FALSE(
      U_VIEW_bRegisterLayer(&FillLayer, CHART_VIEW_PRIORITY, USED_BY_NONE, 0, 0, TRUE, nullptr, nullptr, nullptr));
  EXPECT_FALSE(U_VIEW_bUnRegisterLayer(CHART_VIEW_PRIORITY));
  EXPECT_EQ(L_MBOX_Receive(M_VIEW), nullptr);
  EXPECT_EQ(U_VIEW_eCurrentView(), NO_VIEW_PRIORITY);
  EXPECT_EQ(U_VIEW_eCurrentSplit(), NO_SPLIT_WINDOW);
}

TEST_F(ViewTest, StartPublishesTheMailboxAndTheViewItems) {
  U32 mbox = 0;
  BOOLEAN valid = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("TVUE"), &mbox, &valid, nullptr));
  EXPECT_EQ(mbox, 5u);
  EXPECT_TRUE(valid);
  EXPECT_EQ(U_VIEW_eCurrentView(), NO_VIEW_PRIORITY);
  EXPECT_EQ(U_VIEW_eCurrentSplit(), SPLIT_RIGHT_WINDOW);
  // Another task switching the view is heard by the view task.
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  SetView(CHART_VIEW_PRIORITY);
  EXPECT_EQ(T_VIEW_eShownView(), CHART_VIEW_PRIORITY);
}

TEST_F(ViewTest, ListIsSortedByLayerAndADuplicateFullLayerIsRefused) {
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Register(MENU0_LAYER, USED_BY_ALL, kBlue);
  Register(NORMAL_VIEW_PRIORITIES, USED_BY_NONE, kGreen);
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kYellow);
  Settle();
  EXPECT_EQ(ListShape(), (std::vector<int>{20, 28, 49, 283}));
  EXPECT_FALSE(Handle(Fields(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, 0, &SmallBoxLayer)));
  EXPECT_EQ(Find(CHART_VIEW_PRIORITY)->pDrawFunction, &FillLayer) << "the first registration stays";
  EXPECT_EQ(ListShape(), (std::vector<int>{20, 28, 49, 283}));
  EXPECT_TRUE(T_VIEW_bIsLayerActive(MENU0_LAYER));
  EXPECT_FALSE(T_VIEW_bIsLayerActive(MENU1_LAYER));
}

TEST_F(ViewTest, SplitSidesShareTheFirstSidesSettingsAndRefuseMismatches) {
  H_DATABASE_bUpdateEverythingBoolean(kShowA, TRUE, P_NORMAL, D_UNKNOWN, kChartName, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateValueS32(kSplitPos, 30, P_NORMAL);
  Register(NORMAL_VIEW_PRIORITIES, USED_BY_NONE, kGreen);
  MSG_REGISTER_LAYER first = Fields(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, kSplitPos);
  first.fcidDisplayFlag = kShowA;
  EXPECT_TRUE(Handle(first));
  MSG_REGISTER_LAYER right = Fields(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, kSplitPos);
  right.fcidDisplayFlag = FCID("XXXX");  // a later side takes the first side's display item
  EXPECT_TRUE(Handle(right));
  Settle();
  EXPECT_EQ(ListShape(), (std::vector<int>{20, 38, -SPLIT_RIGHT_WINDOW}));
  const LAYER_ITEM *left = Find(CHART_PLUS_SIDESCAN_VIEW_PRIORITY);
  ASSERT_NE(left->pSplit, nullptr);
  EXPECT_EQ(left->pSplit->s32SplitPercentage, 30);
  EXPECT_EQ(left->s32SplitPercentage, 30);
  EXPECT_EQ(left->pSplit->next, left->next);

  struct Refused {
    const char *why;
    MSG_REGISTER_LAYER fields;
  } refused[] = {
      {"the right side again", Fields(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, kSplitPos)},
      {"another split-position item", Fields(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, kOtherSplitPos)},
      {"a full window on a split view", Fields(CHART_PLUS_SIDESCAN_VIEW_PRIORITY)},
      {"a side on a full-window layer", Fields(NORMAL_VIEW_PRIORITIES, SPLIT_LEFT_WINDOW)},
  };
  for (const Refused &r : refused) EXPECT_FALSE(Handle(r.fields)) << r.why;
  EXPECT_EQ(ListShape(), (std::vector<int>{20, 38, -SPLIT_RIGHT_WINDOW}));

  // The shared display item hides both sides; the split position moves both.
  H_DATABASE_bUpdateValueBoolean(kShowA, FALSE, P_NORMAL);
  H_DATABASE_bUpdateValueS32(kSplitPos, 70, P_NORMAL);
  Settle();
  EXPECT_FALSE(left->bCurrentDisplayMode);
  EXPECT_FALSE(left->pSplit->bCurrentDisplayMode);
  EXPECT_EQ(left->pSplit->s32SplitPercentage, 70);
  EXPECT_EQ(left->pString, kChartName);
  EXPECT_EQ(left->pSplit->pString, kChartName);
}

TEST_F(ViewTest, RemovingSidesKeepsTheListLinked) {
  Register(NORMAL_VIEW_PRIORITIES, USED_BY_NONE, kGreen);
  RegisterSide(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, kRed, kSplitPos);
  RegisterSide(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, kBlue, kSplitPos);
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kYellow);
  Settle();
  EXPECT_FALSE(HandleRemove(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_FULL_WINDOW)) << "a full removal of a split view";
  EXPECT_FALSE(HandleRemove(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW)) << "not in the list";
  EXPECT_EQ(ListShape(), (std::vector<int>{20, 38, -SPLIT_RIGHT_WINDOW, 49}));

  EXPECT_TRUE(HandleRemove(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_LEFT_WINDOW));
  EXPECT_EQ(ListShape(), (std::vector<int>{20, 38, 49}));
  const LAYER_ITEM *rest = Find(CHART_PLUS_SIDESCAN_VIEW_PRIORITY);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->eSplit, SPLIT_RIGHT_WINDOW);
  EXPECT_EQ(T_VIEW_pGetLayerList()->next, rest) << "reachable from its predecessor";

  EXPECT_TRUE(HandleRemove(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW));
  EXPECT_TRUE(HandleRemove(NORMAL_VIEW_PRIORITIES, SPLIT_FULL_WINDOW));
  EXPECT_EQ(ListShape(), (std::vector<int>{49}));
  // The same layer can come back, through the full registration.
  RegisterSide(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, kBlue, kSplitPos);
  Settle();
  EXPECT_EQ(ListShape(), (std::vector<int>{38, 49}));
}

TEST_F(ViewTest, RemovingTheShownViewMovesToTheFirstVisibleView) {
  H_DATABASE_bUpdateValueBoolean(kShowB, FALSE, P_NORMAL);
  Register(NORMAL_VIEW_PRIORITIES, USED_BY_NONE, kGreen, kShowB);  // hidden
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue);
  Settle();
  SetView(SONAR_VIEW_PRIORITY);
  ASSERT_TRUE(U_VIEW_bUnRegisterLayer(SONAR_VIEW_PRIORITY));
  Settle();
  EXPECT_EQ(CurrentView(), CHART_VIEW_PRIORITY) << "the first visible selectable view";
  EXPECT_TRUE(T_VIEW_bIsLayerActive(NORMAL_VIEW_PRIORITIES)) << "hidden, but in the list";
  ASSERT_TRUE(U_VIEW_bUnRegisterLayer(CHART_VIEW_PRIORITY));
  Settle();
  EXPECT_EQ(CurrentView(), NO_VIEW_PRIORITY) << "only a hidden view is left";
}

// Views come and go while the unit starts: the view asked for that is not in
// the list yet, and a shown view registered anew, come back once registered,
// instead of leaving the unit on whatever view is first in the list.
TEST_F(ViewTest, TheViewAskedForComesBackWhenItIsRegistered) {
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue);
  Settle();
  SetView(CHART_PLUS_SIDESCAN_VIEW_PRIORITY);  // the start-up choice, not registered yet
  EXPECT_EQ(CurrentView(), SONAR_VIEW_PRIORITY) << "a stand-in meanwhile";
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Settle();
  EXPECT_EQ(CurrentView(), SONAR_VIEW_PRIORITY) << "a view asked for by nobody does not take over";
  ASSERT_TRUE(U_VIEW_bUnRegisterLayer(SONAR_VIEW_PRIORITY));
  Settle();
  EXPECT_EQ(CurrentView(), CHART_VIEW_PRIORITY);
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue);  // registered anew
  Settle();
  EXPECT_EQ(CurrentView(), SONAR_VIEW_PRIORITY) << "the stand-in that went away comes back";
  Register(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, USED_BY_NONE, kGreen);
  Settle();
  EXPECT_EQ(CurrentView(), CHART_PLUS_SIDESCAN_VIEW_PRIORITY) << "the view asked for, once it is there";

  // A view chosen afterwards is the one that comes back; a hidden one does not.
  SetView(CHART_VIEW_PRIORITY);
  ASSERT_TRUE(U_VIEW_bUnRegisterLayer(CHART_VIEW_PRIORITY));
  Settle();
  EXPECT_EQ(CurrentView(), CHART_PLUS_SIDESCAN_VIEW_PRIORITY);
  H_DATABASE_bUpdateValueBoolean(kShowA, FALSE, P_NORMAL);
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed, kShowA);
  Settle();
  EXPECT_EQ(CurrentView(), CHART_PLUS_SIDESCAN_VIEW_PRIORITY) << "hidden through its display item";
  ASSERT_TRUE(U_VIEW_bUnRegisterLayer(CHART_VIEW_PRIORITY));
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Settle();
  EXPECT_EQ(CurrentView(), CHART_VIEW_PRIORITY);
}

// The saved view is asked for at start-up while its display item still hides
// it (a page waiting for its data): a stand-in shows meanwhile, and the view
// itself once the item shows it. Another page turned on leaves the stand-in
// alone, and so does the page itself once a view was chosen since.
TEST_F(ViewTest, TheViewAskedForComesBackWhenItsDisplayItemShowsIt) {
  H_DATABASE_bUpdateValueBoolean(kShowA, FALSE, P_NORMAL);
  H_DATABASE_bUpdateValueBoolean(kShowB, FALSE, P_NORMAL);
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue);
  Register(NMEA2K_DATA_VIEW, USED_BY_NONE, kRed, kShowA);
  Register(NMEA2K_GAGUE_VIEW, USED_BY_NONE, kGreen, kShowB);
  Settle();
  SetView(NMEA2K_DATA_VIEW);
  EXPECT_EQ(CurrentView(), SONAR_VIEW_PRIORITY) << "a stand-in meanwhile";
  H_DATABASE_bUpdateValueBoolean(kShowB, TRUE, P_NORMAL);
  Settle();
  EXPECT_EQ(CurrentView(), SONAR_VIEW_PRIORITY) << "another page turned on";
  H_DATABASE_bUpdateValueBoolean(kShowA, TRUE, P_NORMAL);
  Settle();
  EXPECT_EQ(CurrentView(), NMEA2K_DATA_VIEW) << "shown once its item turns it on";

  SetView(SONAR_VIEW_PRIORITY);
  H_DATABASE_bUpdateValueBoolean(kShowA, FALSE, P_NORMAL);
  Settle();
  H_DATABASE_bUpdateValueBoolean(kShowA, TRUE, P_NORMAL);
  Settle();
  EXPECT_EQ(CurrentView(), SONAR_VIEW_PRIORITY) << "the view chosen since stays";
}

// A task that registers its view and asks for it at once: the view task may
// take the registration while the data store already holds the new view and
// its new data is still on the way. That view is asked for, not a stand-in to
// be corrected back to the old one.
TEST_F(ViewTest, AViewRegisteredAndAskedForAtOnceIsShown) {
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue);
  Settle();
  SetView(SONAR_VIEW_PRIORITY);
  Register(PC_CONNECT_VIEW, USED_BY_NONE, kRed);
  H_DATABASE_bUpdateValueS32(FCID("CVEW"), PC_CONNECT_VIEW, P_NORMAL);
  Settle();
  EXPECT_EQ(CurrentView(), PC_CONNECT_VIEW);
  EXPECT_EQ(T_VIEW_eShownView(), PC_CONNECT_VIEW);
}

// While the view asked for is missing, the stand-in is the first view after
// its place in the list, whatever the order in which the views come.
TEST_F(ViewTest, TheStandInIsTheFirstViewAfterTheOneAskedFor) {
  SetView(CHART_PLUS_SIDESCAN_VIEW_PRIORITY);  // nothing registered yet
  Register(CHART_PLUS_CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Settle();
  EXPECT_EQ(CurrentView(), CHART_PLUS_CHART_VIEW_PRIORITY) << "the only view";
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue);
  Settle();
  EXPECT_EQ(CurrentView(), SONAR_VIEW_PRIORITY);
  Register(PLUMBVUE_VIEW_PRIORITY, USED_BY_NONE, kGreen);
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed);
  Settle();
  EXPECT_EQ(CurrentView(), PLUMBVUE_VIEW_PRIORITY) << "the first view after the one asked for";
}

TEST_F(ViewTest, VisibilityComesFromTheDisplayItemAndFollowsItForTheLowerLayerOnly) {
  H_DATABASE_bUpdateValueBoolean(kShowA, TRUE, P_NORMAL);
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed, kShowA);
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue, kShowA);
  Register(RADAR_VIEW_PRIORITY, USED_BY_NONE, kGreen, FCID("SNON"));  // an item nobody created
  Settle();
  EXPECT_TRUE(Find(CHART_VIEW_PRIORITY)->bCurrentDisplayMode);
  EXPECT_FALSE(Find(RADAR_VIEW_PRIORITY)->bCurrentDisplayMode) << "no display item: hidden";
  H_DATABASE_bUpdateValueBoolean(kShowA, FALSE, P_NORMAL);
  Settle();
  EXPECT_FALSE(Find(CHART_VIEW_PRIORITY)->bCurrentDisplayMode);
  EXPECT_TRUE(Find(SONAR_VIEW_PRIORITY)->bCurrentDisplayMode) << "only the first layer with the item follows it";
}

TEST_F(ViewTest, ResetToDefaultsWritesTheViewsDisplayItemsBackUnlessInlineTest) {
  H_DATABASE_bUpdateValueBoolean(kShowA, FALSE, P_NORMAL);
  H_DATABASE_bUpdateValueBoolean(kShowB, FALSE, P_NORMAL);
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed, kShowA);  // default TRUE
  Register(MENU0_LAYER, USED_BY_ALL, kRed, kShowB);           // an overlay: not reset
  Settle();
  auto reset = [] {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    *pMsg = GENERIC_MESSAGE{};
    pMsg->Cmd = CMD_ID_RESET_POS;
    T_VIEW_vHandleMessage(pMsg);
  };
  BOOLEAN shown = FALSE;
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 9, P_NORMAL);
  reset();
  ASSERT_TRUE(H_DATABASE_bFetchBoolean(kShowA, &shown, nullptr, nullptr));
  EXPECT_FALSE(shown) << "inline test";
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
  reset();
  ASSERT_TRUE(H_DATABASE_bFetchBoolean(kShowA, &shown, nullptr, nullptr));
  EXPECT_TRUE(shown);
  ASSERT_TRUE(H_DATABASE_bFetchBoolean(kShowB, &shown, nullptr, nullptr));
  EXPECT_FALSE(shown);
  Settle();
  EXPECT_TRUE(Find(CHART_VIEW_PRIORITY)->bCurrentDisplayMode);
}

TEST_F(ViewTest, BadRegistrationsAreDroppedAndNothingIsLeftBehind) {
  struct Bad {
    const char *why;
    MSG_REGISTER_LAYER fields;
  } bad[] = {
      {"layer beyond the numbering", Fields(static_cast<LAYER_ID>(500))},
      {"layer in a gap of the numbering", Fields(static_cast<LAYER_ID>(90))},
      {"the where-used mark as a layer", Fields(USED_BY_NONE)},
      {"a negative layer", Fields(USED_BY_ALL)},
      {"no draw function", Fields(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, 0, nullptr)},
      {"the quick menu's side", Fields(CHART_VIEW_PRIORITY, SPLIT_QUICK_WINDOW)},
      {"no side", Fields(CHART_VIEW_PRIORITY, NO_SPLIT_WINDOW)},
  };
  for (const Bad &b : bad) EXPECT_FALSE(Handle(b.fields)) << b.why;
  MSG_REGISTER_LAYER where = Fields(MENU0_LAYER);
  where.where_used = static_cast<LAYER_ID>(12345);
  EXPECT_FALSE(Handle(where)) << "overlay of no view";
  EXPECT_EQ(T_VIEW_pGetLayerList(), nullptr);
  // The task goes on as before.
  EXPECT_TRUE(Handle(Fields(CHART_VIEW_PRIORITY)));
  EXPECT_EQ(ListShape(), (std::vector<int>{28}));
}

TEST_F(ViewTest, FindsAViewByItsUpperCaseMenuNameAndShowsIt) {
  static const char *const kSonarName[NUMBER_OF_LANGUAGES] = {"Sonar"};
  H_DATABASE_bUpdateEverythingBoolean(kShowA, FALSE, P_NORMAL, D_UNKNOWN, kSonarName, DB_TIMEOUT_NEVER);
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kRed, kShowB);  // a display item without a name
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue, kShowA);
  Settle();
  EXPECT_EQ(T_VIEW_GetSelectableView("Sonar"), UNKNOWN_VIEW) << "only the upper-case name matches";
  EXPECT_EQ(T_VIEW_GetSelectableView(nullptr), UNKNOWN_VIEW);
  EXPECT_EQ(T_VIEW_GetSelectableView("SONAR"), SONAR_VIEW_PRIORITY);
  BOOLEAN shown = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetchBoolean(kShowA, &shown, nullptr, nullptr));
  EXPECT_TRUE(shown);
}
