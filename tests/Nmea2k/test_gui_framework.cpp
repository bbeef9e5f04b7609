// The instrument framework: pages made at run start with their slots from the
// settings (defaults written back), the page list, visibility mirrored into
// the layers' control items while NMEA 2000 data is present, slot and unit
// changes, and the reset.
#include <string>
#include <vector>

#include "Nmea2k/view_framework.h"
#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "n2k_test.h"

namespace {

std::vector<std::pair<U32, U32>> g_layers;  // (layer, control item) registered
std::vector<U32> g_unregistered;

BOOLEAN RecordRegister(GUI_DRAW_FUNCTION * /*pfn*/, LAYER_ID layer, FOURCHARID fcid, const char *const * /*sim*/,
                       const char *const * /*pos*/) {
  g_layers.emplace_back(layer, fcid);
  return TRUE;
}
BOOLEAN RecordUnregister(LAYER_ID layer) {
  g_unregistered.push_back(layer);
  return TRUE;
}

class Framework : public N2kTest {
 protected:
  void SetUp() override {
    N2kTest::SetUp();
    GUI_vResetFrameworkForTest();
    GUI_vResetTickForTest();
    g_layers.clear();
    g_unregistered.clear();
    GUI_vSetLayerCalls(RecordRegister, RecordUnregister);
    Item("CCST", 3);
    Item("IERD", 1);
    ASSERT_TRUE(GUI_bStart());
  }
  void TearDown() override {
    GUI_vResetFrameworkForTest();
    GUI_vSetLayerCalls(nullptr, nullptr);
    N2kTest::TearDown();
  }
  static void NewData(const char *id, U32 v) {
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = FCID(id[0], id[1], id[2], id[3]);
    m.dbValue.u32Val = v;
    m.bValid = TRUE;
    GUI_vHandleNewData(&m);
  }
  static std::string Mirrors() {
    std::string s;
    for (const char *id : {"IVND", "IVNG", "IVNE", "IVN1"}) s += std::to_string(Get(id));
    return s;
  }
};

TEST_F(Framework, RunStartMakesTheFourPagesAsLayers) {
  ASSERT_TRUE(GUI_bRunStart());
  const std::vector<std::pair<U32, U32>> want = {{NMEA2K_DATA_VIEW, FCID("IVND")},
                                                 {NMEA2K_ENGINE_VIEW, FCID("IVNE")},
                                                 {NMEA2K_GAGUE_VIEW, FCID("IVNG")},
                                                 {NMEA2K_ONEENGINE_VIEW, FCID("IVN1")}};
  EXPECT_EQ(g_layers, want);
  EXPECT_EQ(CViewMgr::GetInstance()->m_cntDisplayView, 4);
  EXPECT_EQ(s_pMEA2KEngineView->m_DataId[6], DI_ENGINE0_RPM);
  EXPECT_EQ(s_pMEA2KEngineView->m_DataId[7], DI_ENGINE1_RPM);
  EXPECT_EQ(s_pMEA2KEngineView->m_u32SourceCnt, 8u);
  EXPECT_EQ(s_pMEA2KOneEngineView->m_DataId[6], DI_ENGINE0_RPM);
  EXPECT_EQ(Get("SNID"), 0u);
  GUI_bStop();
  EXPECT_EQ(CViewMgr::GetInstance()->m_cntDisplayView, 0);
  EXPECT_EQ(g_unregistered.size(), 4u);
}

// A slot setting that is missing, 0 or above 332 shows the slot's default and
// writes it back; a good one is kept.
TEST_F(Framework, SlotSettingsAtRunStart) {
  struct Case {
    const char *setting;
    int stored;  // -1: missing
    CView **page;
    U32 slot;
    U32 shown;
  };
  const Case cases[] = {
      {"SR52", 0, &s_pMEA2KDataView, 0, 8},       {"SR54", 400, &s_pMEA2KDataView, 1, 155},
      {"SR68", -1, &s_pMEA2KDataView, 8, 146},    {"SR56", 43, &s_pMEA2KDataView, 2, 43},
      {"SR02", 333, &s_pMEA2KGaugeView, 0, 8},    {"SR20", 0, &s_pMEA2KGaugeView, 9, 125},
      {"SR04", 332, &s_pMEA2KGaugeView, 1, 332},  {"SR22", 0, &s_pMEA2KEngineView, 0, 47},
      {"SR32", 400, &s_pMEA2KEngineView, 5, 1},   {"SR46", 0, &s_pMEA2KOneEngineView, 4, 95},
      {"SR48", 1, &s_pMEA2KOneEngineView, 5, 1},
  };
  for (const Case &c : cases)
    if (c.stored >= 0) Item(c.setting, static_cast<U32>(c.stored));
  ASSERT_TRUE(GUI_bRunStart());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EQ((*c.page)->m_DataId[c.slot], c.shown);
    EXPECT_EQ(Get(c.setting), c.shown);
  }
}

TEST_F(Framework, SlotChangesReachTheirPageOnly) {
  ASSERT_TRUE(GUI_bRunStart());
  struct Case {
    const char *setting;
    CView **page;
    U32 slot;
    U32 shown;
  };
  // 'SR36' is the two-engine page's, beyond its user slots: slot 7 keeps its rpm.
  for (const Case &c : {Case{"SR20", &s_pMEA2KGaugeView, 9, 200}, Case{"SR36", &s_pMEA2KEngineView, 7, 43},
                        Case{"SR38", &s_pMEA2KOneEngineView, 0, 200}, Case{"SR68", &s_pMEA2KDataView, 8, 200}}) {
    SCOPED_TRACE(c.setting);
    Item(c.setting, 200);
    NewData(c.setting, 200);
    EXPECT_EQ((*c.page)->m_DataId[c.slot], c.shown);
  }
  // A change of 'SR70' does nothing.
  const U32 data0 = s_pMEA2KDataView->m_DataId[0];
  Item("SR70", 5);
  NewData("SR70", 5);
  EXPECT_EQ(s_pMEA2KDataView->m_DataId[0], data0);
}

TEST_F(Framework, SetSourceRefusesBadSlotsAndIds) {
  CView v(67);
  struct Case {
    U32 id, slot;
    BOOLEAN ok;
  };
  for (const Case &c : {Case{0, 0, FALSE}, Case{333, 0, FALSE}, Case{5, 16, FALSE}, Case{1, 15, TRUE},
                        Case{332, 3, TRUE}}) {
    EXPECT_EQ(v.SetSource(static_cast<DATA_ID>(c.id), c.slot), c.ok) << c.id << " " << c.slot;
  }
  EXPECT_EQ(v.m_u32SourceCnt, 16u);
  EXPECT_EQ(v.m_DataId[3], 332u);
  EXPECT_EQ(v.GetData(3).u32Val, NMEA2K_INVALID_VALUE);
}

TEST_F(Framework, TheManagerHoldsSixtyPages) {
  CViewMgr *m = CViewMgr::GetInstance();
  std::vector<CView> views(61);
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(m->AddDisplayView(&views[static_cast<size_t>(i)]));
  EXPECT_FALSE(m->AddDisplayView(&views[60]));
  EXPECT_TRUE(m->RemoveDisplayView(&views[10]));
  EXPECT_EQ(m->m_cntDisplayView, 59);
  EXPECT_EQ(m->m_DisplayViewList[10], &views[11]);
  EXPECT_EQ(m->m_DisplayViewList[59], nullptr);
  EXPECT_FALSE(m->RemoveDisplayView(&views[10]));
  while (m->m_cntDisplayView > 0) m->RemoveDisplayView(m->m_DisplayViewList[0]);
  EXPECT_FALSE(m->RemoveDisplayView(&views[0]));
}

// 'SNID' 0 hides the four pages; 1 restores what the user had set.
TEST_F(Framework, PresenceHidesAndRestoresThePages) {
  ASSERT_TRUE(GUI_bRunStart());
  NewData("SNID", 1);  // first data: missing visibility settings are created
  EXPECT_EQ(Get("SVND"), 1u);
  EXPECT_EQ(Get("SVNG"), 1u);
  EXPECT_EQ(Get("SVNE"), 0u);
  EXPECT_EQ(Get("SVN1"), 1u);
  NewData("SVND", 0);  // the user hides the data page while data is present
  EXPECT_EQ(Get("IVND"), 0u);
  NewData("SVNE", 1);
  Item("SVND", 0);
  Item("SVNE", 1);
  NewData("SNID", 0);
  EXPECT_EQ(Mirrors(), "0000");
  NewData("SVNG", 1);  // while hidden the mirror is left alone
  EXPECT_EQ(Get("IVNG"), 0u);
  NewData("SNID", 1);
  EXPECT_EQ(Mirrors(), "0111");
}

// A unit that starts without NMEA 2000 data hides the pages; when data comes
// the pages whose visibility was never set get their default setting, so that
// "Views" shows them as visible.
TEST_F(Framework, PagesNeverSetGetTheirSettingWhenDataFirstComes) {
  ASSERT_TRUE(GUI_bRunStart());
  NewData("SNID", 0);
  NewData("SNID", 1);
  EXPECT_EQ(Get("SVND"), 1u);
  EXPECT_EQ(Get("SVNG"), 1u);
  EXPECT_EQ(Get("SVN1"), 1u);
  EXPECT_EQ(Get("SVNE"), 0u);
  EXPECT_EQ(Mirrors(), "1101");
}

// The selectors and the offset menu come with data and go with it, once each,
// through the calls the menu side handed over.
std::vector<std::string> g_menuCalls;
void RecordSelectors(BOOLEAN b) { g_menuCalls.push_back(b ? "+views" : "-views"); }
void RecordOffsetMenu(BOOLEAN b, BOOLEAN bConnected) {
  g_menuCalls.push_back(std::string(b ? "+offset" : "-offset") + (bConnected ? " n2k" : " local"));
}

TEST_F(Framework, PresenceRegistersAndRemovesTheMenus) {
  const GUI_MENU_CALLS calls = {RecordSelectors, RecordOffsetMenu};
  GUI_vSetMenuCalls(&calls);
  g_menuCalls.clear();
  ASSERT_TRUE(GUI_bRunStart());
  NewData("SNID", 0);
  NewData("SNID", 1);
  NewData("SNID", 1);
  NewData("SNID", 0);
  GUI_vSetMenuCalls(nullptr);
  NewData("SNID", 1);  // without the calls nothing is reached
  EXPECT_EQ(g_menuCalls,
            (std::vector<std::string>{"-views", "-offset n2k", "+views", "+offset n2k", "-views", "-offset n2k"}));
}

TEST_F(Framework, SimulationKeepsThePagesWithoutData) {
  Item("CCST", 4);
  ASSERT_TRUE(GUI_bRunStart());
  Item("IVND", 1);
  NewData("SNID", 0);
  EXPECT_EQ(Get("IVND"), 1u);
  NewData("SVNG", 0);  // simulation mirrors at once
  EXPECT_EQ(Get("IVNG"), 0u);
}

TEST_F(Framework, ResetWritesTheDefaults) {
  ASSERT_TRUE(GUI_bRunStart());
  Item("SR52", 200);
  Item("SR20", 200);
  Item("SNID", 1);
  Feed(DI_DEPTH, "Depth\nRXN,DST,Instance 0\n1", 3.0f);
  GUI_vRestoreSlotsDefault();
  EXPECT_EQ(Get("SR52"), 8u);
  EXPECT_EQ(Get("SR20"), 125u);
  EXPECT_EQ(Read(DI_DEPTH), NMEA2K_INVALID_VALUE);
  EXPECT_EQ(Mirrors(), "1100");
  EXPECT_EQ(Get("SVNE"), 0u);
  EXPECT_NE(Get("SUPN"), 99u);
  Item("SNID", 0);
  GUI_vRestoreSlotsDefault();
  EXPECT_EQ(Mirrors(), "0000");
}

// The view task hears of the units, slots, offsets, presence and visibility
// items it follows; 'SUFR' and 'SNID' also when written unchanged.
TEST_F(Framework, StartFollowsTheViewItems) {
  struct Case {
    const char *id;
    int writes;  // the same value written this often
    int heard;
  };
  const Case cases[] = {{"SUTE", 1, 1}, {"SR02", 1, 1}, {"SR94", 1, 1}, {"SR95", 1, 0}, {"SOSW", 1, 1},
                        {"IVNE", 1, 1}, {"SUCP", 1, 0}, {"SUPN", 2, 1}, {"SUFR", 2, 2}, {"SNID", 2, 2}};
  auto drain = [] {
    int n = 0;
    while (RTXCMSG *p = L_MBOX_Receive(M_VIEW)) {
      n += reinterpret_cast<GENERIC_MESSAGE *>(p)->Cmd == CMD_ID_NEW_DATA ? 1 : 0;
      H_MEMORY_vDumpMail(p);
    }
    return n;
  };
  drain();
  for (const Case &c : cases) {
    for (int i = 0; i < c.writes; ++i) Item(c.id, 7);
    EXPECT_EQ(drain(), c.heard) << c.id;
  }
}

}  // namespace
