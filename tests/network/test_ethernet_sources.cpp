// The network source lists and the source selection, driven call by call
// with the sonar, GPS, temperature and NMEA 2000 neighbours recorded: how
// sources are sorted, matched, replaced, grayed and shown in tabs, what a
// choice writes to the settings and switches, how the saved choices come back
// after a restart, the first-boot choice on a test clock, and the locks the
// callers from other tasks take.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "LSVC/l_mutex.h"
#include "Nmea2k/gui.h"
#include "database/h_database.h"
#include "fcid.h"
#include "net_clock.h"
#include "network/t_ethernet.h"
#include "network/u_ping.h"
#include "nmea/t_nmea.h"
#include "dialog_recorder.h"
#include "t_ethernet_private.h"
#include "test_tasks.h"

namespace {

bool g_transducer = true;
U32 g_sonarSources = 0x1 | 0x4;
bool g_temp[2] = {false, false};
U32 g_externalFix = 1;
std::vector<std::string> g_calls;
U32 g_now = 100000;
U32 Now() { return g_now; }

}  // namespace

BOOLEAN T_STARTUP_bIsSonarTransducerDetected(void) { return g_transducer ? TRUE : FALSE; }
BOOLEAN T_N_PING_vSwitchToLocalSonar(U32 t) {
  g_calls.push_back("local " + std::to_string(t));
  return TRUE;
}
void T_N_PING_vSwitchToNetworkSonar(U32 t, U32 transducer, U32 id) {
  g_calls.push_back("network " + std::to_string(t) + " " + std::to_string(transducer) + " " + std::to_string(id));
}
BOOLEAN T_TEMP_bIsSensorPresent(U8 c) { return c < 2 && g_temp[c] ? TRUE : FALSE; }
U32 T_NMEA_u32GetExternalIPFI(void) { return g_externalFix; }
U32 S_TRANSDUCER_u32GetSonarSources(U32) { return g_sonarSources; }
void NMEA2kSource_vSelectNMEA2kGPS(const char *, BOOLEAN bSave) {
  g_calls.push_back("n2k select " + std::to_string(bSave));
}
void U_NMEA_Adaptor_vRegisterToNMEA2kView(NMEA0183_DEVICE, NMEA0183_DEVICE) { g_calls.push_back("n2k views"); }
void U_NMEA_Adaptor_vUnregisterToNMEA2kView(NMEA0183_DEVICE) { g_calls.push_back("n2k position"); }
void T_ETHBCAST_vAddGPSinfo(const char *, U32 serial, U8 slot) {
  g_calls.push_back("gateway gps " + std::to_string(serial) + " " + std::to_string(slot));
}
void T_ETHBCAST_vSwtichGPS(void) {}
void T_ETHERNET_vRegisterNetworkMenus(BOOLEAN b) { g_calls.push_back("menus " + std::to_string(b)); }

namespace {

constexpr U32 OWN = 0x0A0B0C;
constexpr FOURCHARID SMAC = FCID("SMAC"), SN2D = FCID("SN2D"), S0NS = FCID("S0NS"), SNFV = FCID("SNFV"),
                     S2NS = FCID("S2NS"), SNGP = FCID("SNGP"), SDNG = FCID("SDNG"), SGPP = FCID("SGPP"),
                     SGPD = FCID("SGPD"), SSFB = FCID("SSFB"), YST1 = FCID("YST1"), YST2 = FCID("YST2"),
                     YST3 = FCID("YST3"), ELPM = FCID("ELPM"), GPSE = FCID("GPSE"), ITXD = FCID("ITXD"),
                     SSTS = FCID("SSTS"), ITMC = FCID("ITMC"), SNT1 = FCID("SNT1"), SNT2 = FCID("SNT2"),
                     SFEF = FCID("SFEF"), SITP = FCID("SITP");

void Set(FOURCHARID id, U32 v) {
  H_DATABASE_bUpdateEverythingU32(id, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
U32 Get(FOURCHARID id) {
  U32 v = 0xABCD;
  H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
  return v;
}

void SetName(const char *name) { T_ETHERNET_vSaveUnitName(name, THIS_UNIT_NAME, P_NORMAL); }

// A list as "name:col3[g][s]" per item (grayed, selected).
std::string List(U32 t) {
  std::string out;
  for (const NETSOURCE_ITEM *p = s_sourceLists[t].pHeadItem; p != nullptr; p = p->pNextItem) {
    if (!out.empty()) out += " ";
    out += std::string(p->sourceName) + ":" + std::to_string(p->eCol3Val) + (p->bGrayed ? "g" : "") +
           (p->bSelected ? "s" : "");
  }
  return out;
}

std::string Shown() {
  std::string out;
  for (U32 t = 0; t < ETH_TABS; ++t) out += s_ethNetSetupCtrl.tabCtrl[t].bActive ? '1' : '0';
  return out;
}

std::vector<std::string> Dialogs() {
  std::vector<std::string> out;
  ETH_DIALOG_CALL c;
  while (T_ETHERNET_bTakeDialogCall(&c)) {
    out.push_back(std::string(c.bShow ? "show " : "dismiss ") + std::to_string(c.eType));
  }
  return out;
}

void Add(const char *name, U32 col3, U32 col4, U32 id, NET_SOURCE_TYPE t, U32 model = 12, BOOLEAN saved = FALSE) {
  T_ETHERNET_vAddNetSource(name, model, col3, col4, id, t, saved);
}

NETSOURCE_ITEM *Item(U32 t, const char *name) {
  for (NETSOURCE_ITEM *p = s_sourceLists[t].pHeadItem; p != nullptr; p = p->pNextItem) {
    if (std::strcmp(p->sourceName, name) == 0) return p;
  }
  return nullptr;
}

class EthernetSources : public testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    NET_vSetClock(Now);
    T_ETHERNET_vResetState();
    U_PING_vResetState();
    Set(SMAC, OWN);
    Set(FCID("SSET"), 1);  // the user named the unit: a reset keeps the name
    SetName("HERE");
    g_calls.clear();
    Dialogs();
    g_transducer = true;
    g_sonarSources = 0x1 | 0x4;
    g_temp[0] = g_temp[1] = false;
  }
  void TearDown() override { NET_vSetClock(nullptr); }
};

TEST_F(EthernetSources, SourcesAreSortedByNameAndAmongEqualNamesByTheLargerColumn) {
  struct STEP {
    const char *name;
    U32 col3, id;
    const char *list;
  } steps[] = {
      {"BOAT", 0, 0x1, "BOAT:0"},
      {"ALPHA", 0, 0x2, "ALPHA:0 BOAT:0"},
      {"CHARLIE", 0, 0x3, "ALPHA:0 BOAT:0 CHARLIE:0"},
      {"BOAT", 1, 0x1000004, "ALPHA:0 BOAT:1 BOAT:0 CHARLIE:0"},
      {"BOAT", 0, 0x5, "ALPHA:0 BOAT:1 BOAT:0 BOAT:0 CHARLIE:0"},
      {"BOAT", 1, 0x1000006, "ALPHA:0 BOAT:1 BOAT:1 BOAT:0 BOAT:0 CHARLIE:0"},
      {"ALPHA", 1, 0x1000002, "ALPHA:1 ALPHA:0 BOAT:1 BOAT:1 BOAT:0 BOAT:0 CHARLIE:0"},
  };
  for (const STEP &s : steps) {
    Add(s.name, s.col3, 0, s.id, TEMP_SOURCE);
    EXPECT_EQ(List(4), s.list) << s.name;
  }
  // The same in every temperature tab, each with its slot in the id's top bits.
  for (U32 t = 4; t < 8; ++t) {
    EXPECT_EQ(List(t), steps[6].list);
    for (const NETSOURCE_ITEM *p = s_sourceLists[t].pHeadItem; p != nullptr; p = p->pNextItem) {
      EXPECT_EQ(p->id >> 30, t - 4);
    }
  }
  EXPECT_EQ(Item(4, "ALPHA")->col3Str, std::string("Aux. Temperature"));
}

TEST_F(EthernetSources, ASourceAddedAgainIsOneItemAndAnotherTransducerReplacesItInPlace) {
  Add("ALPHA", 5, 1, 0x1, SONAR_SOURCE_2D);
  Add("BOAT", 5, 1, 0x2, SONAR_SOURCE_2D);
  Add("BOAT", 5, 1, 0x2, SONAR_SOURCE_2D);
  EXPECT_EQ(List(0), "ALPHA:5 BOAT:5");
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, Item(0, "BOAT"), FALSE));
  Add("BOAT", 7, 1, 0x2, SONAR_SOURCE_2D);  // the unit has another transducer now
  EXPECT_EQ(List(0), "ALPHA:5 BOAT:7s");
  EXPECT_EQ(Get(S0NS), (12u << 24) + (7u << 16) + (1u << 8) + 0);  // saved again with its new details
  // Another name of the same unit replaces it too.
  Add("BRAVO", 7, 1, 0x2, SONAR_SOURCE_2D);
  EXPECT_EQ(List(0), "ALPHA:5 BRAVO:7s");
  EXPECT_EQ(s_sourceLists[0].numMenuItems, 2u);
}

TEST_F(EthernetSources, DownLookingSourcesShareTheImagingTabAndNeverReachTabOne) {
  Add("DOWN", 5, 1, 0x1, SONAR_SOURCE_PV);
  Add("SIDE", 7, 1, 0x2, SONAR_SOURCE_FV);
  EXPECT_EQ(List(1), "");
  EXPECT_EQ(List(2), "DOWN:5 SIDE:7");
  EXPECT_EQ(Shown(), "0010000001");
  // Choosing the down-looking one turns the tab down-looking; sources keep coming.
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(2, Item(2, "DOWN"), FALSE));
  EXPECT_EQ(s_ethNetSetupCtrl.tabCtrl[2].typeData, SONAR_SOURCE_PV);
  Add("THIRD", 7, 1, 0x3, SONAR_SOURCE_FV);
  EXPECT_EQ(List(2), "DOWN:5s SIDE:7 THIRD:7");
  T_ETHERNET_vDeleteNetSource(0x1, 5, SONAR_SOURCE_PV);
  EXPECT_EQ(List(2), "DOWN:5gs SIDE:7 THIRD:7");
  T_ETHERNET_vNetsourceConnected(FCID("SNPV"), 0x1);
  EXPECT_EQ(List(2), "DOWN:5s SIDE:7 THIRD:7");
  // A choice by description finds it in that tab too.
  EXPECT_TRUE(T_ETHERNET_bSetNetSource(SONAR_SOURCE_PV, 0, 0x2, 0));
  EXPECT_EQ(List(2), "DOWN:5 SIDE:7s THIRD:7");
}

TEST_F(EthernetSources, AGatewayTextIsTakenOnlyWithItsTwoLineFeedsWithinSixtyFourBytes) {
  struct CASE {
    const char *what;
    std::string text;
    bool added;
  } cases[] = {
      {"two line feeds", "GW\nGPS 17\n1234 DECK", true},
      {"one line feed", "GW\nGPS 17 1234", false},
      {"no zero in 64 bytes", std::string(30, 'A') + "\n" + std::string(10, 'B') + "\n" + std::string(30, 'C'), false},
  };
  U32 added = 0;
  for (const CASE &c : cases) {
    char text[64] = {};
    std::memcpy(text, c.text.data(), c.text.size() < 64 ? c.text.size() : 64);
    Add(text, 1, 3, 0, GPS_SOURCE, NET_MODEL_NMEA2K_GATEWAY);
    U32 n = 0;
    for (const NETSOURCE_ITEM *p = s_sourceLists[8].pHeadItem; p != nullptr; p = p->pNextItem) ++n;
    EXPECT_EQ(n, added + (c.added ? 1 : 0)) << c.what;
    added = n;
  }
  const NETSOURCE_ITEM *p = s_sourceLists[8].pHeadItem;
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->sourceName, "1234 DECK");
  EXPECT_STREQ(p->modelStr, "GPS 17");
  EXPECT_STREQ(p->col3Str, "NMEA2K");
  EXPECT_STREQ(p->col4Str, "Fix");
  EXPECT_EQ(p->id, 0xFF00u);
  EXPECT_EQ(p->eCol4Val, 3u);
  EXPECT_EQ(g_calls, std::vector<std::string>{"gateway gps 1234 3"});
  // The same gateway again is another item, with the next number.
  char text[64] = "GW\nGPS 17\n1234 DECK";
  Add(text, 1, 3, 0, GPS_SOURCE, NET_MODEL_NMEA2K_GATEWAY);
  EXPECT_EQ(s_sourceLists[8].pTailItem->id, 0xFF01u);
  // The texts follow the language; the gateway's stay its own.
  Set(SLNG, 5);
  T_ETHERNET_vUpdateDisplayStrings();
  EXPECT_STREQ(s_sourceLists[8].pHeadItem->col3Str, "NMEA2K");
  EXPECT_STREQ(s_sourceLists[8].pHeadItem->col4Str, "Fix");
}

TEST_F(EthernetSources, ModelsAboveSeventyAreUnknownAndColumnsFollowTheType) {
  Add("U1", 5, 0, 0x1, SONAR_SOURCE_2D, 71);
  Add("U2", 5, 0, 0x2, SONAR_SOURCE_2D, 300);
  Add("U3", 5, 0, 0x3, SONAR_SOURCE_2D, 24);
  EXPECT_STREQ(Item(0, "U1")->modelStr, "Unknown");
  EXPECT_EQ(Item(0, "U1")->eModel, 71u);
  EXPECT_STREQ(Item(0, "U2")->modelStr, "Unknown");
  EXPECT_STREQ(Item(0, "U3")->modelStr, "360 Sonar Module");
  EXPECT_STREQ(Item(0, "U1")->col4Str, "None");
  Add("G1", 1, GPS_FIXTYPE_3D, 0x1000004, GPS_SOURCE);
  Add("G2", 0, GPS_FIXTYPE_FIX, 0x5, GPS_SOURCE);
  EXPECT_STREQ(Item(8, "G1")->col3Str, "Int.");
  EXPECT_STREQ(Item(8, "G1")->col4Str, "3D Fix");
  EXPECT_STREQ(Item(8, "G2")->col3Str, "Ext.");
  EXPECT_STREQ(Item(8, "G2")->col4Str, "Fix");
  // A changed fix is a changed source: it replaces the item.
  Add("G2", 0, GPS_FIXTYPE_NONE, 0x5, GPS_SOURCE);
  EXPECT_STREQ(Item(8, "G2")->col4Str, "No Fix");
  EXPECT_EQ(List(8), "G1:1 G2:0");
}

TEST_F(EthernetSources, TabsFollowTheirListsAndAHiddenActiveTabGivesWayToStatus) {
  EXPECT_EQ(Shown(), "0000000001");
  Add("G", 0, 5, 0x5, GPS_SOURCE);
  Add("T", 0, 0, 0x6, TEMP_SOURCE);
  EXPECT_EQ(Shown(), "0000100011");
  EXPECT_EQ(Get(ITMC), 1u);
  s_ethNetSetupCtrl.activeTab = 8;
  T_ETHERNET_vUpdateNetworkSourceTabs(TEMP_SOURCE);
  EXPECT_EQ(s_ethNetSetupCtrl.activeTab, 8);
  s_ethNetSetupCtrl.activeTab = 6;  // "Temp.3", with one temperature source
  T_ETHERNET_vUpdateNetworkSourceTabs(TEMP_SOURCE);
  EXPECT_EQ(s_ethNetSetupCtrl.activeTab, ETH_STATUS_TAB);
  for (U32 id : {0x7u, 0x8u, 0x9u, 0xAu}) Add("T", 0, 0, id, TEMP_SOURCE);
  EXPECT_EQ(Shown(), "0000111111");
  EXPECT_EQ(Get(ITMC), 4u);  // never more than four
}

TEST_F(EthernetSources, AGrayedChosenSourceSeenAgainIsAvailableChosenAndItsDialogDismissed) {
  Add("BOAT", 5, 1, 0x2, SONAR_SOURCE_2D);
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, Item(0, "BOAT"), FALSE));
  T_ETHERNET_vDeleteNetSource(0x2, 5, SONAR_SOURCE_2D);
  EXPECT_EQ(List(0), "BOAT:5gs");
  s_DialogCtrl[0].bShown = s_DialogCtrl[0].bConfirmed = TRUE;
  Add("BOAT", 5, 1, 0x2, SONAR_SOURCE_2D);
  EXPECT_EQ(List(0), "BOAT:5s");
  EXPECT_FALSE(s_DialogCtrl[0].bShown);
  EXPECT_FALSE(s_DialogCtrl[0].bConfirmed);
  // A dialog that had no source to offer comes back once one is listed.
  s_bNoSourceActive[0] = TRUE;
  Add("CAT", 5, 1, 0x3, SONAR_SOURCE_2D);
  EXPECT_EQ(Dialogs(), std::vector<std::string>{"show 1"});
  EXPECT_FALSE(s_bNoSourceActive[0]);
  // A lost unit is grayed wherever it is listed.
  T_ETHERNET_vFaultedEthernetSource(0, 0x3);
  EXPECT_EQ(List(0), "BOAT:5s CAT:5g");
}

TEST_F(EthernetSources, AGatewayLostOrBackGraysItAndMovesThePositionWhenItIsChosen) {
  char text[64] = "GW\nGPS 17\n55 DECK";
  Add(text, 1, 2, 0, GPS_SOURCE, NET_MODEL_NMEA2K_GATEWAY);
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(8, s_sourceLists[8].pHeadItem, FALSE));
  g_calls.clear();
  T_ETHERNET_vHandleNMEA2kNetSourceStatus(TRUE, 255);  // as before: nothing
  EXPECT_TRUE(g_calls.empty());
  T_ETHERNET_vHandleNMEA2kNetSourceStatus(FALSE, 2);
  EXPECT_EQ(List(8), "55 DECK:255gs");
  EXPECT_EQ(g_calls, std::vector<std::string>{"n2k views"});
  T_ETHERNET_vHandleNMEA2kNetSourceStatus(TRUE, 255);
  EXPECT_EQ(List(8), "55 DECK:255s");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"n2k views", "n2k position"}));
}

// ---- Choosing and saving ----

TEST_F(EthernetSources, GivingUpTheChosen2DSourceWritesAllOnesAndClearsItsPingBit) {
  struct CASE {
    U32 id;
    FOURCHARID mask;
  } cases[] = {{OWN, ELPM}, {0x2, ENPM}};
  for (const CASE &c : cases) {
    T_ETHERNET_vResetState();
    Add("BOATNAME1234", 5, 1, c.id, SONAR_SOURCE_2D);
    ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, s_sourceLists[0].pHeadItem, FALSE));
    EXPECT_EQ(Get(SN2D), c.id);
    EXPECT_EQ(Get(S0NS), (12u << 24) + (5u << 16) + (1u << 8) + SONAR_SOURCE_2D);
    EXPECT_EQ(Get(YST1), 5u);
    // The name in three settings, the first character in the most significant byte.
    const char *expected = c.id == OWN ? "HERE" : "BOATNAME1234";
    char packed[12] = {};
    std::memcpy(packed, expected, std::strlen(expected));
    const FOURCHARID names[3] = {FCID("SEN0"), FCID("SEN1"), FCID("SEN2")};
    for (int i = 0; i < 3; ++i) {
      const U32 w = (static_cast<U32>(static_cast<U8>(packed[4 * i])) << 24) |
                    (static_cast<U32>(static_cast<U8>(packed[4 * i + 1])) << 16) |
                    (static_cast<U32>(static_cast<U8>(packed[4 * i + 2])) << 8) | static_cast<U8>(packed[4 * i + 3]);
      EXPECT_EQ(Get(names[i]), w) << i;
    }
    Set(ELPM, 0x3);
    Set(ENPM, 0x3);
    ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, s_sourceLists[0].pHeadItem, TRUE));
    EXPECT_EQ(Get(SN2D), 0xFFFFFFFFu);
    EXPECT_EQ(Get(S0NS), 0xFFFFFFFFu);
    EXPECT_EQ(Get(YST1), 0u);
    EXPECT_EQ(Get(c.mask), 0x2u);
    EXPECT_EQ(Get(c.mask == ELPM ? ENPM : ELPM), 0x3u);
    EXPECT_EQ(s_ethNetSetupCtrl.tabCtrl[0].pSavedItem, nullptr);
  }
  // An empty list has nothing to choose.
  NETSOURCE_ITEM none{};
  EXPECT_FALSE(T_ETHERNET_bSelectNetSource(3, &none, TRUE));
}

TEST_F(EthernetSources, AnotherUnitsImagingSourceSwitchesThatTypeToTheNetwork) {
  Add("SIDE", 7, 1, 0x2, SONAR_SOURCE_FV);
  Add("DOWN", 9, 1, 0x3, SONAR_SOURCE_PV);
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(2, Item(2, "SIDE"), FALSE));
  EXPECT_EQ(Get(YST3), 7u);
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(2, Item(2, "DOWN"), FALSE));
  EXPECT_EQ(Get(YST2), 9u);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"network 2 7 2", "network 1 9 3"}));
  EXPECT_EQ(Get(SNFV), 0x3u);  // the tab's own setting, with the type in the info word
  EXPECT_EQ(Get(S2NS) & 0xFF, static_cast<U32>(SONAR_SOURCE_PV));
  // The chosen source's name is saved under the tab's prefix.
  char name[13];
  T_ETHERNET_vGetUnitName(name, SONAR_SOURCE_NAME_FV);
  EXPECT_STREQ(name, "DOWN");
}

TEST_F(EthernetSources, ThisUnitsOwn2DSourceWithoutATransducerIsChosenButNotPinged) {
  g_transducer = false;
  Add("HERE", 5, 5, OWN, SONAR_SOURCE_2D);
  EXPECT_EQ(List(0), "HERE:5g");  // grayed: this unit has no transducer
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, s_sourceLists[0].pHeadItem, FALSE));
  EXPECT_EQ(Get(SN2D), OWN);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(Get(YST1), 0u);  // grayed
  g_transducer = true;
  T_ETHERNET_vResetState();
  Add("HERE", 5, 5, OWN, SONAR_SOURCE_2D);
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, s_sourceLists[0].pHeadItem, FALSE));
  EXPECT_EQ(g_calls, std::vector<std::string>{"local 0"});
}

TEST_F(EthernetSources, GatewayAndUnitGPSChoicesWriteTheirOwnSettings) {
  Set(SNGP, 0x77);
  char text[64] = "GW\nGPS 17\n55 DECK";
  Add(text, 1, 2, 0, GPS_SOURCE, NET_MODEL_NMEA2K_GATEWAY);
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(8, s_sourceLists[8].pHeadItem, FALSE));
  char saved[64];
  for (int i = 0; i < 16; ++i) {
    const char n[5] = {'S', 'N', 'N', "0123456789ABCDFG"[i], 0};
    const U32 w = Get(FCID(n));
    std::memcpy(saved + 4 * i, &w, 4);
  }
  EXPECT_EQ(std::memcmp(saved, text, 64), 0);
  EXPECT_EQ(Get(SGPD), 1u);
  EXPECT_EQ(Get(SGPP), static_cast<U32>(ID_NMEA2K_GPS));
  EXPECT_EQ(Get(SNGP), 0x77u);
  EXPECT_EQ(Get(SDNG), 0xFF000000u + (2u << 8) + 8);
  Set(GPSE, 1);
  T_ETHERNET_vSetupLocalGPSSources();
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(8, Item(8, "HERE"), FALSE));
  EXPECT_EQ(Get(SNGP), OWN);
  EXPECT_EQ(Get(SGPD), 0u);
  EXPECT_EQ(Get(SGPP), static_cast<U32>(ID_EXTERNAL_GPS));
  // This unit's own receiver shows the fix type of its indicator.
  EXPECT_STREQ(Item(8, "HERE")->col4Str, "Fix");
  Add("OTHER", 0, GPS_FIXTYPE_FIX, 0x5, GPS_SOURCE);
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(8, Item(8, "OTHER"), FALSE));
  EXPECT_EQ(Get(SGPP), static_cast<U32>(ID_NETWORK_GPS));
  // The gateway saved as chosen, seen again after a restart, is chosen again.
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(8, s_sourceLists[8].pHeadItem, FALSE));
  T_ETHERNET_vResetState();
  Add(text, 1, 2, 0, GPS_SOURCE, NET_MODEL_NMEA2K_GATEWAY);
  EXPECT_EQ(List(8), "55 DECK:255s");
}

TEST_F(EthernetSources, BothTemperatureSensorsGoToTheFirstTwoTemperatureTabs) {
  g_temp[0] = g_temp[1] = true;
  T_ETHERNET_vSetupLocalTempSources();
  EXPECT_EQ(List(4), "HERE:1 HERE:0s");
  EXPECT_EQ(Get(SNT1), OWN);
  EXPECT_EQ(Get(SNT2), (OWN | 0x1000000u) | (1u << 30));
  EXPECT_EQ(List(5), "HERE:1s HERE:0");
  EXPECT_EQ(Get(ITMC), 2u);
}

// ---- Defaults, restart and the first choice ----

// The Ethernet task's defaults on a unit that has found a network.
void Defaults(BOOLEAN bForce) {
  Set(SITP, 1);
  Set(SFEF, 1);
  T_ETHERNET_vSetDefaults(bForce);
}

TEST_F(EthernetSources, AfterAResetTheOwnGPSIsChosenAtOnceAndAnotherUnits2DTwoSecondsAfterItIsListed) {
  Set(GPSE, 1);
  Set(SSFB, 29);
  Defaults(TRUE);
  g_calls.clear();
  EXPECT_EQ(List(8), "HERE:0s");
  EXPECT_EQ(Get(SNGP), OWN);
  EXPECT_EQ(Get(SSFB), 29u & ~0x10u);
  Add("ZULU", 5, 1, 0x7, SONAR_SOURCE_2D);
  EXPECT_EQ(Get(SSFB), 29u & ~0x10u & ~0x1u);
  T_ETHERNET_vCheckSources();  // the Ethernet task's timer starts
  g_now += 1000;
  Add("ALPHA", 5, 1, 0x8, SONAR_SOURCE_2D);  // listed before the choice: it is the first
  T_ETHERNET_vCheckSources();
  EXPECT_EQ(List(0), "ALPHA:5 ZULU:5");
  g_now += 999;
  T_ETHERNET_vCheckSources();
  EXPECT_EQ(List(0), "ALPHA:5 ZULU:5");
  g_now += 1;
  T_ETHERNET_vCheckSources();
  EXPECT_EQ(List(0), "ALPHA:5s ZULU:5");
  EXPECT_EQ(Get(SN2D), 0x8u);
  EXPECT_EQ(g_calls, std::vector<std::string>{"network 0 5 8"});
  // Once only: another 2-D source later is listed, not chosen.
  Add("BRAVO", 5, 1, 0x9, SONAR_SOURCE_2D);
  g_now += 5000;
  T_ETHERNET_vCheckSources();
  EXPECT_EQ(List(0), "ALPHA:5s BRAVO:5 ZULU:5");
  T_ETHERNET_vStopSourceCheck();
}

TEST_F(EthernetSources, SavedChoicesComeBackGrayedAndTurnAvailableWhenSeen) {
  Set(ITXD, 1);
  Set(SSEN, 1);
  Set(SSTS, 5);
  Defaults(TRUE);
  EXPECT_EQ(List(0), "HERE:5");
  Add("BOAT", 5, 1, 0x2, SONAR_SOURCE_2D);
  Add("SIDE", 9, 1, 0x3, SONAR_SOURCE_PV);
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, Item(0, "BOAT"), FALSE));
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(2, Item(2, "SIDE"), FALSE));
  EXPECT_EQ(Get(SN2D), 0x2u);
  // Restart: the lists are gone, the settings stay.
  T_ETHERNET_vResetState();
  Defaults(FALSE);
  EXPECT_EQ(List(0), "BOAT:5gs HERE:5");
  EXPECT_EQ(List(2), "HERE:5 SIDE:9gs");  // a down-looking choice too
  EXPECT_EQ(s_ethNetSetupCtrl.tabCtrl[2].typeData, SONAR_SOURCE_PV);
  Add("BOAT", 5, 1, 0x2, SONAR_SOURCE_2D);
  EXPECT_EQ(List(0), "BOAT:5s HERE:5");
  // Given up: all ones.
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, Item(0, "BOAT"), TRUE));
  EXPECT_EQ(Get(SN2D), 0xFFFFFFFFu);
  EXPECT_EQ(Get(S0NS), 0xFFFFFFFFu);
  // A forced reset forgets every choice; the names stay.
  Defaults(TRUE);
  EXPECT_EQ(Get(SNFV), 0xFFFFFFFFu);
  char name[13];
  T_ETHERNET_vGetUnitName(name, SONAR_SOURCE_NAME_FV);
  EXPECT_STREQ(name, "SIDE");
  // A saved choice whose type does not fit its tab is not restored.
  Set(SN2D, 0x2);
  Set(S0NS, (12u << 24) + (5u << 16) + (1u << 8) + GPS_SOURCE);
  T_ETHERNET_vResetState();
  Defaults(FALSE);
  EXPECT_EQ(List(0), "HERE:5");
}

TEST_F(EthernetSources, RestoringLocalSonarGivesTheMaskOfTheSavedOwnChoice) {
  Set(ITXD, 1);
  Set(SSEN, 1);
  Set(SSTS, 5);
  Defaults(TRUE);
  U32 mask = 0xABCD;
  g_transducer = false;
  T_ETHERNET_vRestoreSavedSonarSource(&mask);
  EXPECT_EQ(mask, 0u);  // nothing saved and no transducer
  g_transducer = true;
  ASSERT_TRUE(T_ETHERNET_bSelectNetSource(0, Item(0, "HERE"), FALSE));
  g_calls.clear();
  T_ETHERNET_vRestoreSavedSonarSource(&mask);
  EXPECT_EQ(mask, 0x5u);  // the saved own 2-D, and the imaging type with nothing saved
  EXPECT_EQ(g_calls, (std::vector<std::string>{"local 0", "local 2"}));
}

// Another task holds lock 82 for the whole test of a call: the call waits
// for it, and finishes once it is released.
void ExpectWaitsForTheLock(const std::function<void()> &call) {
  std::atomic<bool> held{false}, release{false}, done{false};
  std::thread holder([&] {
    L_MUTEX_LockWait(RES_NET_DIALOG);
    held = true;
    while (!release) std::this_thread::yield();
    L_MUTEX_Unlock(RES_NET_DIALOG);
  });
  while (!held) std::this_thread::yield();
  std::thread caller([&] {
    call();
    done = true;
  });
  for (int i = 0; i < 50 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(done) << "the call did not wait for lock 82";
  release = true;
  EXPECT_TRUE(TEST_bWaitUntil([&] { return done.load(); }));
  caller.join();
  holder.join();
}

TEST_F(EthernetSources, CallsOfOtherTasksTakeTheListsLock) {
  Add("BOAT", 5, 1, 0x2, SONAR_SOURCE_2D);
  T_ETHERNET_vDeleteNetSource(0x2, 5, SONAR_SOURCE_2D);
  ExpectWaitsForTheLock([] { T_ETHERNET_vNetsourceConnected(SN2D, 0x2); });
  EXPECT_EQ(List(0), "BOAT:5");
  ExpectWaitsForTheLock([] {
    U32 mask = 0;
    T_ETHERNET_vRestoreSavedSonarSource(&mask);
  });
}

}  // namespace
