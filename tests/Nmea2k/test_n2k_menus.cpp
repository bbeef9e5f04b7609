// The instrument views' menus, read from the messages they send the menu
// task: the data-source check lists and unit selectors, "Select Readouts"
// with its group selectors and item lists, and the view-selection hot menu.
#include <algorithm>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "Nmea2k/nmea2k_data.h"
#include "Nmea2k/readout_menu.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "n2k_test.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "test_surface.h"
#include "texts/text_tables.h"

namespace {

// One entry as the menu task would hold it: where it stands and what it is.
struct Entry {
  MENU_TEXT_TABLE container = nullptr;  // tab or sub-menu (null for a hot menu)
  LAYER_ID view = NO_VIEW_PRIORITY;
  MENU_TEXT_TABLE name = nullptr;
  S32 priority = 0;
  MENU_CONTROL control{};
  CONTROL_PARAMETERS params;
  const ICON *icon = nullptr;
  // Texts are compared in the first language of the table; an entry without a name gives an empty
  // text.
  std::string text() const { return name != nullptr ? (*name)[0] : ""; }
};

// Plays the menu task: Drain replays the messages from the M_MENU mailbox into m_entries, and the
// lookups read that list. The tests thus see the menu as built from messages, not the state inside
// the menu code.
class Menus : public N2kTest {
 protected:
  void SetUp() override {
    N2kTest::SetUp();
    // The menu code sends to the mailbox stored under 'TMNU', so this must be set before anything
    // is registered, or Drain would find nothing.
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    CViewSelectMenu::vResetForTest();
    CReadout::vReleaseForTest();
    GUI_vResetSourceMenusForTest();
    // The resets above may send messages of their own. They are drained first and the lists
    // cleared afterwards, so that each test starts with an empty menu.
    Drain();
    m_entries.clear();
    m_subMenus.clear();
    m_hot = false;
  }
  void TearDown() override {
    Drain();
    CReadout::vReleaseForTest();
    N2kTest::TearDown();
  }
  void Drain() {
    while (RTXCMSG *p = L_MBOX_Receive(M_MENU)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      switch (g->Cmd) {
        case CMD_ID_REGISTER_MENU_ITEM: {
          auto *m = reinterpret_cast<MSG_ADD_MENU_ITEM *>(p);
          Entry e;
          // A tab name wins over a sub-menu name. Withdrawal below picks the container by the same
          // rule, otherwise the entry to remove would not be found.
          e.container = m->pTabName != nullptr ? m->pTabName : m->pSubMenuName;
          e.view = m->view;
          e.name = m->descriptor.pMenuName;
          e.priority = m->descriptor.menuPriority;
          e.control = m->descriptor.control;
          e.params = m->descriptor.parameters;
          e.icon = m->pMenuIcon;
          // Registering a name again in the same container replaces the entry instead of doubling
          // it, and moves it to the end of the list.
          Remove(e.container, e.name);
          m_entries.push_back(e);
          break;
        }
        case CMD_ID_UNREGISTER_MENU_ITEM: {
          auto *m = reinterpret_cast<MSG_REMOVE_MENU *>(p);
          Remove(m->pTabName != nullptr ? m->pTabName : m->pSubMenuName, m->pMenuName);
          break;
        }
        case CMD_ID_REGISTER_SUB_MENU:
          m_subMenus.push_back(reinterpret_cast<MSG_ADD_SUB_MENU *>(p)->pSubMenuName);
          break;
        case CMD_ID_REGISTER_HOT_MENU:
          // Stays set once a hot menu was registered; only SetUp clears it.
          m_hot = true;
          break;
        default:
          break;
      }
      // Each mail is released here, whatever its command, so the cases above copy what they need
      // out of it first.
      H_MEMORY_vDumpMail(p);
    }
  }
  // Compares the addresses of the text tables and not their words, so two tables with equal text
  // remain two entries.
  void Remove(MENU_TEXT_TABLE container, MENU_TEXT_TABLE name) {
    std::erase_if(m_entries, [&](const Entry &e) { return e.container == container && e.name == name; });
  }
  // The entries of a container, in priority order, as texts.
  std::vector<std::string> In(MENU_TEXT_TABLE container) {
    Drain();
    std::vector<const Entry *> v;
    for (const Entry &e : m_entries)
      if (e.container == container) v.push_back(&e);
    // The stable sort keeps entries of equal priority in the order in which they were registered.
    std::stable_sort(v.begin(), v.end(), [](const Entry *a, const Entry *b) { return a->priority < b->priority; });
    std::vector<std::string> out;
    for (const Entry *e : v) out.push_back(e->text());
    return out;
  }
  // Gives the first match, or null. The pointer leads into m_entries, so it holds only until a
  // later Drain adds or removes an entry.
  const Entry *Find(MENU_TEXT_TABLE container, const std::string &text) {
    Drain();
    for (const Entry &e : m_entries)
      if (e.container == container && e.text() == text) return &e;
    return nullptr;
  }
  // A check list's entries with their check marks.
  std::vector<std::pair<std::string, bool>> Checks(MENU_TEXT_TABLE container) {
    Drain();
    std::vector<std::pair<std::string, bool>> out;
    for (const std::string &t : In(container)) {
      // The text was just listed from the same container, so an entry is found. Two entries with
      // equal text would both show the first one's mark.
      const Entry *e = Find(container, t);
      // The mark is asked for through the entry's own callback and context, as they were sent in
      // the message.
      out.emplace_back(t, e->params.checkList.getCheck(e->params.checkList.context) != FALSE);
    }
    return out;
  }

  std::vector<Entry> m_entries;
  std::vector<MENU_TEXT_TABLE> m_subMenus;
  bool m_hot = false;
};

// The second and third lines of a source text make up its menu text: here "RXN,ENGX,Instance 2,
// SN0000000042".
const char kEngineGw[] = "Engine gw\nRXN,ENGX,Instance 2\n0000000042";

// ---- Data sources --------------------------------------------------------------------------

TEST_F(Menus, TheGatewayItemOpensThirteenKindsUnderSources) {
  GUI_vRegisterGatewayMenus();
  const Entry *gw = Find(&Startup_Tab_Accessories, "NMEA2K Gateway");
  ASSERT_NE(gw, nullptr);
  EXPECT_EQ(gw->priority, MENU_GATEWAY);
  // Opening the item calls this function to build the lists; the tests below call it directly to
  // stand for an opening.
  EXPECT_EQ(gw->params.submenu.pt2Function, &GUI_vSetupDataSourceMenus);
  EXPECT_EQ(In(&N2K_Sources),
            (std::vector<std::string>{"Engine 1", "Engine 2", "Tank 1", "Tank 2", "Depth", "Attitude", "Heading",
                                      "Air Temperature", "Water Temperature", "Humidity", "Pressure",
                                      "Speed Through Water", "Wind"}));
  GUI_vUnRegisterGatewayMenus();
  EXPECT_EQ(Find(&Startup_Tab_Accessories, "NMEA2K Gateway"), nullptr);
}

TEST_F(Menus, OneEngineIsCheckedInEngine1AndNothingInEngine2AndKindsWithoutDevicesListNothing) {
  // The only engine found counts as engine 1 although its instance is 2. It is offered for engine
  // 2 as well, but there neither it nor "None" is checked until the user chooses.
  Feed(DI_ENGINE0_RPM, kEngineGw, 2000.0f);
  GUI_vSetupDataSourceMenus();
  using Checked = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ(Checks(&N2K_Src_Engine_1), (Checked{{"RXN,ENGX,Instance 2, SN0000000042", true}, {"None", false}}));
  EXPECT_EQ(Checks(&N2K_Src_Engine_2), (Checked{{"RXN,ENGX,Instance 2, SN0000000042", false}, {"None", false}}));
  // A kind without devices does not even list "None".
  for (MENU_TEXT_TABLE kind : {&N2K_Src_Depth, &N2K_Src_Wind, &N2K_Src_Tank_1, &N2K_Src_Speed})
    EXPECT_TRUE(In(kind).empty()) << (*kind)[0];

  // Checking the checked one keeps it and plays the accepted click; choosing
  // "None" for engine 2 moves nothing in engine 1.
  const Entry *dev = Find(&N2K_Src_Engine_1, "RXN,ENGX,Instance 2, SN0000000042");
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(dev->priority, MENU_DATA_SOURCES_LIST_START);
  // The semaphore is made pending first, so that finding it done afterwards can only come from a
  // click sounded in between.
  L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
  EXPECT_TRUE(dev->params.checkList.setCheck(dev->params.checkList.context));
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_GOOD), -lsSEMA_DONE) << "the accepted click";
  EXPECT_EQ(Checks(&N2K_Src_Engine_1), (Checked{{"RXN,ENGX,Instance 2, SN0000000042", true}, {"None", false}}));
  const Entry *none2 = Find(&N2K_Src_Engine_2, "None");
  ASSERT_NE(none2, nullptr);
  // The context of this "None" belongs to engine 2, which is why engine 1 keeps its device in the
  // check below.
  EXPECT_TRUE(none2->params.checkList.setCheck(none2->params.checkList.context));
  EXPECT_EQ(Checks(&N2K_Src_Engine_2), (Checked{{"RXN,ENGX,Instance 2, SN0000000042", false}, {"None", true}}));
  EXPECT_EQ(Checks(&N2K_Src_Engine_1)[0].second, true);
}

TEST_F(Menus, TheListsAreRebuiltAtEachOpeningAndTheSameDeviceShowsWithoutInstanceInDepth) {
  GUI_vSetupDataSourceMenus();
  EXPECT_TRUE(In(&N2K_Src_Depth).empty());
  // This source text has no instance part, so the menu text is just the name and the serial
  // number.
  Feed(DI_DEPTH, "Sounder\nRXN,DPT\n0000000007", 3.0f);
  GUI_vSetupDataSourceMenus();
  EXPECT_EQ(In(&N2K_Src_Depth), (std::vector<std::string>{"RXN,DPT, SN0000000007", "None"}));
  Feed(DI_DEPTH, "Other\nQQ,DPT2\n12", 4.0f);
  GUI_vSetupDataSourceMenus();
  // Two devices and "None" make three. Had the two items of the opening before stayed, there would
  // be five.
  EXPECT_EQ(In(&N2K_Src_Depth).size(), 3u) << "the earlier items were withdrawn, not doubled";
  EXPECT_EQ(In(&N2K_Src_Depth).back(), "None");
}

TEST_F(Menus, ContextsOutsideTheItemsAreRefused) {
  L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
  // 128 is the lowest context tried here, and 0xFFFFFFFF would become -1 if it were taken as a
  // signed number and pass a check of the upper bound alone.
  for (U32 c : {128u, 500u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(GUI_bUserSelectDataSource(c));
    EXPECT_FALSE(GUI_bIsDataSourceSelected(c));
  }
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD), -lsSEMA_DONE) << "the refused click";
}

TEST_F(Menus, UnitsAreDefaultedByModelAndOfferedOnInternationalModelsOnly) {
  struct Case {
    U32 model;
    U32 pressure, volume;
    bool menus;
  } cases[] = {{290, U_PSI, U_USGALLONS, false}, {291, U_KPA, U_LITRES, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.model);
    // Each model starts from an empty database, because a unit left by the case before would count
    // as chosen and be kept. The mailbox setting is lost with it and is written again.
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    Item("SMDL", c.model);
    GUI_vRegisterNMEA2KUnits();
    EXPECT_EQ(Get("SUPN"), c.pressure);
    EXPECT_EQ(Get("SUFR"), c.volume);
    const Entry *p = Find(&Startup_Tab_Setup, "Units - NMEA2K Pressure");
    const Entry *v = Find(&Startup_Tab_Setup, "Units-Volume");
    // The defaults above are written for both models, but only 291 gets the two selectors.
    EXPECT_EQ(p != nullptr, c.menus);
    EXPECT_EQ(v != nullptr, c.menus);
    if (p != nullptr) {
      EXPECT_EQ(p->params.selector.FourCharId, FCID("SUPN"));
      EXPECT_EQ(p->priority, MENU_UNITS_PRESSURE);
    }
    // A unit already chosen is kept.
    Item("SUPN", U_KPA + U_PSI - c.pressure);
    GUI_vRegisterNMEA2KUnits();
    // U_KPA + U_PSI - c.pressure is the other of the two units: for U_PSI it gives U_KPA, and the
    // reverse. Registering again must not put the model's default back.
    EXPECT_EQ(Get("SUPN"), U_KPA + U_PSI - c.pressure);
    GUI_vUnRegisterNMEA2KUnits();
    EXPECT_EQ(Find(&Startup_Tab_Setup, "Units - NMEA2K Pressure"), nullptr);
  }
}

// ---- Readouts -------------------------------------------------------------------------------

class Readouts : public Menus {
 protected:
  void SetUp() override {
    Menus::SetUp();
    CNMEA2kData::pGetInstance()->vInitiaze();  // the catalogue with its view masks
  }
  // Acts as a change of view: the current view is stored first, since the update reads it to
  // decide which selectors to offer, then the old item lists are withdrawn and the selectors are
  // sent anew.
  void OnView(LAYER_ID view) {
    H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), view, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    GUI_unRegisterALLReadoutSubMenuItems(0);
    GUI_vUpdateReadoutMenuItems();
    Drain();
  }
};

TEST_F(Readouts, EachPageOffersOneSelectorPerSlotWithTheEightGroups) {
  struct Case {
    LAYER_ID view;
    U32 slots;
    const char *firstSetting;
  } cases[] = {{NMEA2K_GAGUE_VIEW, 10, "SR01"},
               {NMEA2K_ENGINE_VIEW, 6, "SR21"},
               {NMEA2K_ONEENGINE_VIEW, 6, "SR37"},
               {NMEA2K_DATA_VIEW, 9, "SR51"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.view);
    OnView(c.view);
    ASSERT_NE(Find(&Startup_Tab_Setup, "Select Readouts"), nullptr);
    const std::vector<std::string> slots = In(&INFO_Select_Readouts);
    ASSERT_EQ(slots.size(), c.slots);
    EXPECT_EQ(slots.front(), "Readout 1");
    EXPECT_EQ(slots.back(), "Readout " + std::to_string(c.slots));
    const Entry *first = Find(&INFO_Select_Readouts, "Readout 1");
    // FCID takes four single characters, so the setting's name is handed over letter by letter.
    EXPECT_EQ(first->params.selector.FourCharId, FCID(c.firstSetting[0], c.firstSetting[1], c.firstSetting[2], c.firstSetting[3]));
    ASSERT_EQ(first->params.selector.numberSelections, 8u);
    EXPECT_EQ(first->params.selector.pSelectionList[0], &N2K_Grp_System);
    EXPECT_EQ(first->params.selector.pSelectionList[7], &N2K_Grp_Wind);
  }
  // Another view: the page's selectors are withdrawn for the info task's.
  OnView(CHART_VIEW_PRIORITY);
  EXPECT_TRUE(In(&INFO_Select_Readouts).empty());
  EXPECT_EQ(Find(&Startup_Tab_Setup, "Select Readouts"), nullptr);
}

// Each selector carries its slot's picture: the page in small (246 x 151)
// with that slot lit in amber and framed in orange; the two engine pages share
// theirs.
TEST_F(Readouts, EachSlotSelectorShowsItsSlotsPicture) {
  constexpr COLOR kFrame = 0xE300;  // the orange frame, RGB565
  struct Case {
    LAYER_ID view;
    U32 slots;
    const ICON *const *pictures;
  } cases[] = {{NMEA2K_GAGUE_VIEW, 10, aNMEA2KReadoutsGaugeIcons},
               {NMEA2K_ENGINE_VIEW, 6, aNMEA2KReadoutsEngineIcons},
               {NMEA2K_ONEENGINE_VIEW, 6, aNMEA2KReadoutsEngineIcons},
               {NMEA2K_DATA_VIEW, 9, aNMEA2KReadoutsDataIcons}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.view);
    OnView(c.view);
    // Holds the pixels of the page's earlier slots. It starts empty for each view, since the two
    // engine pages use the same pictures and would otherwise fail against each other.
    std::vector<std::vector<U16>> seen;
    for (U32 j = 0; j < c.slots; ++j) {
      const Entry *e = Find(&INFO_Select_Readouts, "Readout " + std::to_string(j + 1));
      ASSERT_NE(e, nullptr);
      ASSERT_EQ(e->icon, c.pictures[j]);
      EXPECT_EQ(G_ICON_u32GetWidth(e->icon), 246u);
      EXPECT_EQ(G_ICON_u32GetHeight(e->icon), 151u);
      // The surface has exactly the picture's size, so the pixels read back are the whole picture
      // and nothing else.
      Surface surface(246, 151);
      POINT origin{0, 0};
      G_ICON_vPut(&surface.bm, e->icon, &origin);
      const std::vector<U16> px = BitmapTopDown(surface.bm);
      // Counts only pixels of exactly the frame colour and asks for more than 60, without fixing
      // where the frame lies.
      EXPECT_GT(std::count(px.begin(), px.end(), kFrame), 60) << "the slot's frame";
      EXPECT_EQ(std::find(seen.begin(), seen.end(), px), seen.end()) << "a picture of its own";
      seen.push_back(px);
    }
  }
}

TEST_F(Readouts, ASlotListsOnlyTheItemsTheCatalogueAllowsThere) {
  OnView(NMEA2K_GAGUE_VIEW);
  CNMEA2kData *pData = CNMEA2kData::pGetInstance();
  U32 shift = 0;
  ASSERT_TRUE(pData->bGetViewShift(NMEA2K_GAGUE_VIEW, &shift));
  // The first, a middle and the last of the gauge page's ten slots.
  for (U32 slot : {0u, 4u, 9u}) {
    SCOPED_TRACE(slot);
    GUI_vRegisterReadoutSubMenuItems(slot);
    Drain();
    for (const READITEMINFO &r : ReadItemInfoArray) {
      U64 mask = 0;
      // Each view has its own run of bits in the mask, starting at shift, with one bit for each
      // slot: slot 4 is bit shift + 4. An item for which the catalogue has no mask is not allowed.
      const bool allowed = pData->bGetViewMaskValue(r.Dataid, &mask) && ((mask >> (shift + slot)) & 1u) != 0;
      // Works both ways: an allowed item must be listed, and one that is not allowed must be
      // absent, even if the slot before had listed it.
      EXPECT_EQ(Find(r.pSubMenuName, (*r.pSubMenuItemName)[0]) != nullptr, allowed) << r.Dataid;
    }
  }
  GUI_vRegisterReadoutSubMenuItems(0);
  EXPECT_EQ(In(&N2K_Grp_Depth), std::vector<std::string>{"NMEA2K Depth"}) << "the depth slot offers depth";
  // A group none of whose items the slot allows shows an empty list.
  bool windAllowed = false;
  for (const READITEMINFO &r : ReadItemInfoArray) {
    U64 mask = 0;
    // The bit at shift itself belongs to slot 0, the slot registered below. The expected result
    // comes from the catalogue, so the test holds whether or not wind is allowed there.
    if (r.pSubMenuName == &N2K_Grp_Wind && pData->bGetViewMaskValue(r.Dataid, &mask) && ((mask >> shift) & 1u))
      windAllowed = true;
  }
  GUI_vRegisterReadoutSubMenuItems(0);
  EXPECT_EQ(In(&N2K_Grp_Wind).empty(), !windAllowed);
}

TEST_F(Readouts, ChoosingAnItemWritesTheSlotAndItsGroupFollows) {
  OnView(NMEA2K_GAGUE_VIEW);
  // The last ID, 999, is in no group and falls back to "System".
  const struct {
    U32 id;
    const char *group;
  } cases[] = {{129, "Vessel"}, {8, "Depth"}, {43, "Engine 2"}, {167, "Wind"}, {999, "System"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    // The pass before left the item list marked as open, so the mark is cleared before the next
    // choice.
    GUI_vResetReadoutSubMenuStatus();
    CReadout::pGetInstance()->SetDataSlot(2);
    EXPECT_TRUE(CReadout::bSelectReadoutDataSource(c.id));
    // Slot n of the gauge page keeps its group in setting 2n + 1 and its item in 2n + 2, so slot 2
    // uses 'SR05' and 'SR06'.
    EXPECT_EQ(Get("SR06"), c.id);
    EXPECT_TRUE(CReadout::bIsReadoutDataSourceSelected(c.id));
    EXPECT_FALSE(CReadout::bIsReadoutDataSourceSelected(c.id + 1));
    // Brings the stored group into line with the item just chosen; the name fetched below is taken
    // from that group.
    CReadout::pGetInstance()->vCorrectSelectorMenuItem(NMEA2K_GAGUE_VIEW);
    // Starts as null, so that a call which sets no name can be told from one that does.
    const char *(*pName)[NUMBER_OF_LANGUAGES] = nullptr;
    GUI_pGetCurrentItemName(2, &pName);
    ASSERT_NE(pName, nullptr);
    EXPECT_STREQ((*pName)[0], c.group);
    EXPECT_TRUE(GUI_vGetReadoutSubMenuStatus()) << "the item list is open";
  }
  // A stored group outside the eight leaves the name alone.
  Item("SR05", 8);
  const char *(*pName)[NUMBER_OF_LANGUAGES] = nullptr;
  // Groups are numbered 0 to 7, so the 8 stored above is the first value without a name.
  GUI_pGetCurrentItemName(2, &pName);
  EXPECT_EQ(pName, nullptr);
}

TEST_F(Readouts, WhileAnItemListIsOpenItIsNotRebuilt) {
  OnView(NMEA2K_GAGUE_VIEW);
  GUI_vRegisterReadoutSubMenuItems(0);
  // The comma operator drains the mailbox first and then takes the count, so messages already sent
  // are included.
  const size_t before = (Drain(), m_entries.size());
  const char *(*pName)[NUMBER_OF_LANGUAGES] = nullptr;
  // Fetching the name of a slot's current item marks its list as open, and the next registration
  // is then skipped.
  GUI_pGetCurrentItemName(0, &pName);
  GUI_vRegisterReadoutSubMenuItems(1);
  // The mailbox is read directly, because a withdrawal followed by the same registration would
  // leave the count unchanged.
  EXPECT_EQ(L_MBOX_Receive(M_MENU), nullptr) << "nothing sent";
  EXPECT_EQ(m_entries.size(), before);
  GUI_vResetReadoutSubMenuStatus();
  EXPECT_FALSE(GUI_vGetReadoutSubMenuStatus());
}

// ---- View selection -----------------------------------------------------------------------

class ViewSelect : public Menus {
 protected:
  // Writes the setting as a boolean, where Item writes a plain number.
  static void Bool(const char *id, bool b) {
    H_DATABASE_bUpdateEverythingBoolean(FCID(id[0], id[1], id[2], id[3]), b ? TRUE : FALSE, P_NORMAL, D_UNKNOWN,
                                        nullptr, DB_TIMEOUT_NEVER);
  }
  // Asks for the menu anew as the keyboard does, withdrawal first and registration second, and
  // returns the groups then on offer.
  std::vector<std::string> Open() {
    GUI_vUnRegisterSelectViewMenu();
    GUI_vRegisterSelectViewMenu();
    return Hot();
  }
  // The hot menu's groups.
  std::vector<std::string> Hot() {
    // Hot menu entries have neither tab nor sub-menu, so they are filed under the null container.
    Drain();
    std::vector<std::string> out;
    for (const std::string &t : In(nullptr)) out.push_back(t);
    return out;
  }
};

TEST_F(ViewSelect, OnlyRegisteredAndEnabledViewsAreOfferedByGroup) {
  // A view needs two things to be offered: it must be registered as a layer here and be enabled by
  // its setting below. 'SVRD' is enabled without a radar layer, so no radar group appears.
  for (LAYER_ID l : {SONAR_VIEW_PRIORITY, SONAR_ZOOM_VIEW_PRIORITY, CHART_VIEW_PRIORITY, DIAGNOSTIC_SELF_TEST})
    GUI_vSetViewRegisteration(l, TRUE);
  for (const char *id : {"SVSO", "SVSZ", "SVNA", "SVST", "SVRD"}) Bool(id, true);
  EXPECT_EQ(Open(), (std::vector<std::string>{"Sonar", "Chart", "System"})) << "no radar view is a layer";
  EXPECT_TRUE(m_hot);
  EXPECT_EQ(In(&N2K_VGrp_Sonar), (std::vector<std::string>{"Sonar View", "Sonar Zoom View"}));
  EXPECT_EQ(In(&N2K_VGrp_Chart), (std::vector<std::string>{"Chart View"}));

  Bool("SVSO", false);
  EXPECT_EQ(Open(), (std::vector<std::string>{"Sonar", "Chart", "System"}));
  EXPECT_EQ(In(&N2K_VGrp_Sonar), (std::vector<std::string>{"Sonar Zoom View"}));
  Bool("SVSZ", false);
  EXPECT_EQ(Open(), (std::vector<std::string>{"Chart", "System"})) << "no sonar view enabled: no Sonar group";
  // The chart setting is still on; losing the layer alone takes the view and its group away.
  GUI_vSetViewRegisteration(CHART_VIEW_PRIORITY, FALSE);
  EXPECT_EQ(Open(), (std::vector<std::string>{"System"}));
}

// The keyboard opens the menu right after asking for it: an unchanged menu is
// left as the menu task holds it, so that the opening never meets it half
// withdrawn.
TEST_F(ViewSelect, AnUnchangedMenuIsLeftAsItIsAtTheNextOpening) {
  GUI_vSetViewRegisteration(SONAR_VIEW_PRIORITY, TRUE);
  Bool("SVSO", true);
  EXPECT_EQ(Open(), (std::vector<std::string>{"Sonar"}));
  GUI_vUnRegisterSelectViewMenu();
  GUI_vRegisterSelectViewMenu();
  // Reading the mailbox directly shows that not even a withdrawal was sent.
  EXPECT_EQ(L_MBOX_Receive(M_MENU), nullptr) << "nothing sent";
  GUI_vSetViewRegisteration(SONAR_VIEW_PRIORITY, FALSE);
  // Brings the menu up to date without an opening: the last sonar view is gone, so the group and
  // its item are both withdrawn.
  GUI_vSyncSelectViewMenu();
  EXPECT_EQ(Hot(), std::vector<std::string>{});
  EXPECT_TRUE(In(&N2K_VGrp_Sonar).empty());
}

TEST_F(ViewSelect, DataIsOfferedOnlyWithNmea2000Data) {
  Bool("IVNG", true);
  Bool("IVND", true);
  // Both pages are enabled, yet with 'SNID' at 0 the group is left out; the same settings offer it
  // once 'SNID' is 1.
  Item("SNID", 0);
  EXPECT_EQ(Open(), std::vector<std::string>{});
  Item("SNID", 1);
  EXPECT_EQ(Open(), (std::vector<std::string>{"Data"}));
  EXPECT_EQ(In(&N2K_VGrp_Data), (std::vector<std::string>{"NMEA2K Data Box", "NMEA2K Gauge View"}));
  // With data present but both pages switched off, the group has nothing to show and is dropped.
  Bool("IVND", false);
  Bool("IVNG", false);
  EXPECT_EQ(Open(), std::vector<std::string>{});
}

TEST_F(ViewSelect, ChoosingAViewThatIsNoLayerOnlySoundsTheBadClick) {
  Item("SNID", 1);
  // The data page is enabled but was not registered as a layer in this test. The menu still offers
  // it, so the missing layer is noticed only when it is chosen.
  Bool("IVND", true);
  Open();
  const Entry *e = Find(&N2K_VGrp_Data, "NMEA2K Data Box");
  ASSERT_NE(e, nullptr);
  L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
  // Calls the function carried in the menu message, just as choosing the entry would.
  e->params.action.pt2Function();
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD), -lsSEMA_DONE);
  EXPECT_EQ(L_MBOX_Receive(M_VIEW), nullptr) << "no view change sent";
}

}  // namespace
