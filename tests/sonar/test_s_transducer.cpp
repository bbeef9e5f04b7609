// The transducer table's answers, and the enable machinery that turns a
// transducer choice into the sonar views and menus (recorded by the fakes of
// the enable functions) and the menu requests of the first connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "sonar/s_transducer.h"
#include "sonar_test.h"
#include "texts/text_tables.h"

namespace {

// Three kinds of behaviour are tested here: plain lookups by transducer number and source,
// questions whose answer depends on database items such as 'SSTS' and 'CSFL', and enable functions
// whose calls gather in EnableCalls(). That list keeps growing from call to call, so a test clears
// it before a step whose calls it wants to see alone. The menu tests at the end use a mailbox of
// their own and count the commands posted to it, which shows what a connection registers and a
// disconnection takes back.
class Transducers : public SonarTest {};

TEST_F(Transducers, BeamsSourcesAndNames) {
  EXPECT_EQ(S_TRANSDUCER_u32GetBeamsSupportedByModel(), 0x1001D07u);
  EXPECT_EQ(S_TRANSDUCER_u32GetBeamsToDisplay(15), 0x1u);
  EXPECT_EQ(S_TRANSDUCER_u32GetBeamsToDisplay(19), 0u);
  EXPECT_EQ(S_TRANSDUCER_u32GetBeamsForTransducer(10), 0xC03u);
  EXPECT_EQ(S_TRANSDUCER_u32GetBeamsForTransducerAndSource(2, SONAR_SOURCE_PV), 0x100u);
  EXPECT_EQ(S_TRANSDUCER_u32GetBeamsForTransducerAndSource(2, SONAR_SOURCE_FV), 0x100u);
  EXPECT_EQ(S_TRANSDUCER_u32GetBeamsForTransducerAndSource(3, SONAR_SOURCE_FV), 0u);
  EXPECT_EQ(S_TRANSDUCER_u32GetBeamsForTransducerAndSource(17, SONAR_SOURCE_PV), 0x300000u);
  EXPECT_EQ(S_TRANSDUCER_u32GetBeamsForTransducerAndSource(16, SONAR_SOURCE_360), 0x1000000u);
  EXPECT_EQ(S_TRANSDUCER_u32GetBeamsForTransducerAndSource(5, TEMP_SOURCE), 0x1405u);
  EXPECT_EQ(S_TRANSDUCER_u32GetSonarSources(16), 0xCu);
  EXPECT_EQ(S_TRANSDUCER_u32GetSonarSources(19), 0u);
  // The low byte of 0x102 is 2, a transducer that has side-looking beams above, so an id cut to a
  // byte would give its sources instead of 0.
  EXPECT_EQ(S_TRANSDUCER_u32GetSonarSources(0x102), 0u) << "not cut to a byte";
  EXPECT_STREQ(S_TRANSDUCER_pasGetTransducerName(10)[0], "Hi-Def Sidescan");
  EXPECT_STREQ(S_TRANSDUCER_pasGetTransducerName(12)[0], "Unknown");
  EXPECT_STREQ(S_TRANSDUCER_pasGetTransducerName(200)[0], "Unknown");
  // A capability is not matched as a superset: 0x7 holds both bits of 0x3, yet it does not find
  // transducer 1 and the answer is 0.
  EXPECT_EQ(S_TRANSDUCER_u8GetTransducerByCapability(0x3), 1);
  EXPECT_EQ(S_TRANSDUCER_u8GetTransducerByCapability(0x7), 0);
  EXPECT_TRUE(S_TRANSDUCER_bIsSupportedTransducer(16));
  EXPECT_TRUE(S_TRANSDUCER_bIsSupportedTransducer(4));
  EXPECT_FALSE(S_TRANSDUCER_bIsSupportedTransducer(3));
}

TEST_F(Transducers, FrequencyTexts) {
  // Source 0 joins two frequencies with a slash, or gives one alone, as for transducer 7. A pair
  // without a text gives a bare "/", as does the unknown transducer 99, while source 4 of
  // transducer 10 gives "NONE".
  struct {
    U32 transducer, source;
    const char *text;
  } cases[] = {{1, 0, "200/83"},   {7, 0, "200"}, {4, 0, "200/50"}, {0, 0, "/"},     {5, 2, "455/262"},
               {10, 2, "455/800"}, {2, 2, "455"}, {2, 1, "455"},    {9, 2, "455"},   {16, 2, "455"},
               {3, 2, "/"},        {15, 1, "/"},  {16, 3, "455"},   {10, 4, "NONE"}, {99, 0, "/"}};
  for (const auto &c : cases)
    EXPECT_STREQ(S_TRANSDUCER_pbyteGetFrequencyString(c.transducer, c.source), c.text)
        << c.transducer << " source " << c.source;
}

TEST_F(Transducers, TheSelectedTransducerAndTheElementBits) {
  // The steps build on one another: an item set here stays for the lines below, so moving one
  // changes the answers expected after it.
  EXPECT_TRUE(S_TRANSDUCER_bIsDefaultTransducer()) << "nothing selected";
  EXPECT_FALSE(S_TRANSDUCER_bIsFlankvue());
  U32Item("SSTS", 10);
  EXPECT_TRUE(S_TRANSDUCER_bIsDefaultTransducer()) << "10 without 'SSTD'";
  EXPECT_TRUE(S_TRANSDUCER_bIsFlankvue());
  U32Item("SSTD", 5);
  EXPECT_FALSE(S_TRANSDUCER_bIsDefaultTransducer());
  U32Item("SSTS", 17);
  EXPECT_TRUE(S_TRANSDUCER_bIsPlumbvue());
  EXPECT_EQ(S_TRANSDUCER_u32LFBeamFrequencyHertz(), 83000u) << "no 'CSFL' yet";
  // 'CSFL' holds kilohertz and the function answers in hertz, so 50 becomes 50000; without the
  // item it falls back to 83000.
  U32Item("CSFL", 50);
  EXPECT_EQ(S_TRANSDUCER_u32LFBeamFrequencyHertz(), 50000u);
  // 0x5 is 0x4 + 0x1: the FV bit is in it and the PV bit is not. For TEMP_SOURCE the mask comes
  // back whole.
  EXPECT_EQ(S_TRANSDUCER_u32GetElementBit(0x5, SONAR_SOURCE_FV), 0x4u);
  EXPECT_EQ(S_TRANSDUCER_u32GetElementBit(0x5, SONAR_SOURCE_PV), 0u);
  EXPECT_EQ(S_TRANSDUCER_u32GetElementBit(0x5, TEMP_SOURCE), 0x5u);
  U32 mask = 0x1;
  // The mask goes from 0x1 to 0x9 with the 360 bit, then to 0x8 without the 2-D bit; GPS_SOURCE
  // has no element bit and changes nothing.
  S_TRANSDUCER_vSetElementBit(&mask, SONAR_SOURCE_360);
  S_TRANSDUCER_vUnsetElementBit(&mask, SONAR_SOURCE_2D);
  S_TRANSDUCER_vSetElementBit(&mask, GPS_SOURCE);
  EXPECT_EQ(mask, 0x8u);
}

// Keeps call order and repeated names. A name stays in the result even if a later call disabled
// it, so this tells what was switched on at some point, not what is on at the end.
std::vector<std::string> Enabled(const std::vector<ENABLE_CALL> &calls) {
  std::vector<std::string> out;
  for (const ENABLE_CALL &c : calls)
    if (c.bEnable) out.push_back(c.name);
  return out;
}

TEST_F(Transducers, TwoDEnableWalksItsRowsInOrder) {
  S_TRANSDUCER_v2DEnable(17);
  // The first 18 names belong to every transducer and come before the nine of 17.
  // vMenu83kHzSensitivity stands twice because two rows name it, which a comparison as a set would
  // hide.
  const std::vector<std::string> expected = {
      "vView2D", "vView2DZoom", "vViewMegaDigits", "vMenuFishAlarm", "vMenuDepthAlarm", "vMenuFishSensitivity",
      "vMenuFishId", "vMenuBottomView", "vMenuSurfaceClutter", "vViewOverlayCombo", "vMenuRTSWindow",
      "vMenuDepthOffset", "vMenu200kHzFrequency", "vMenuLFFrequency", "vMenuZoomWidthWindow", "vMenu2DSonarColors",
      "vMenuColorIntensityBar", "vMenuBottomLockZoom",
      // the rows of transducer 17
      "vViewTwinrayScreen", "vMenuBeam200kHzSelect", "vMenuBeam83kHzSelect", "vMenu83kHzSensitivity", "vSetLFBeam83kHz",
      "vMenuLowerRange1500ft", "vMenuUpperRange1500ft", "vMenuNoiseFilter", "vMenu83kHzSensitivity"};
  EXPECT_EQ(Enabled(EnableCalls()), expected);
  EXPECT_EQ(S_TRANSDUCER_u8CurrentTransducer(0), 17);
  EnableCalls().clear();
  // Transducer 0 is stored as the current one but makes no call at all, not even a disabling one,
  // so the views of 17 are not switched off by this step.
  S_TRANSDUCER_v2DEnable(0);
  EXPECT_TRUE(EnableCalls().empty());
  EXPECT_EQ(S_TRANSDUCER_u8CurrentTransducer(0), 0);
  S_TRANSDUCER_v2DEnable(14);
  EXPECT_EQ(EnableCalls().size(), 18u) << "14 has only the rows of every transducer";
}

TEST_F(Transducers, TheLostRotatingHeadShowsNoImagingViews) {
  S_TRANSDUCER_vImagingEnable(16);
  EXPECT_EQ(Enabled(EnableCalls()),
            (std::vector<std::string>{"vViewPlumbvue", "vViewPlumbvuePlusFV", "vChartPlusPVView", "vViewVerticalScroll",
                                      "vMenuSideScanGrayscaleAdjustAllSideViews", "vMenuSideScanRange",
                                      "vMenuFVReadouts", "vMenuSideScanSettingsCompact"}));
  EXPECT_EQ(EnableCalls().size(), 8u);
  EnableCalls().clear();
  // With the 360 source disconnected the same eight rows make two calls each, 8 x 2 = 16. The
  // FALSE has to come second, since the last call decides whether a view stays.
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, SONAR_SOURCE_360);
  S_TRANSDUCER_vImagingEnable(16);
  ASSERT_EQ(EnableCalls().size(), 16u);
  for (size_t i = 0; i < 16; i += 2) {
    EXPECT_EQ(EnableCalls()[i].name, EnableCalls()[i + 1].name);
    EXPECT_TRUE(EnableCalls()[i].bEnable);
    EXPECT_FALSE(EnableCalls()[i + 1].bEnable) << "right after its TRUE";
  }
  // The head is still recorded as the imaging transducer, although its views were all switched off
  // again.
  EXPECT_EQ(S_TRANSDUCER_u8CurrentTransducer(1), 16);
}

TEST_F(Transducers, CombinationViewsNeedTheirSources) {
  S_TRANSDUCER_vCompositeEnable(10, 0x1);
  EXPECT_EQ(Enabled(EnableCalls()),
            (std::vector<std::string>{"vMenuSensitivity", "vMenuChartSpeed", "vMenuDepthLines", "vMenuWaterType",
                                      "vMenuSuperUserExtras", "vMenuTemperatureOverlay"}));
  EnableCalls().clear();
  // 0x5 adds the side-looking bit 0x4 to the 2-D bit 0x1: the six rows from before and three
  // combinations make nine.
  S_TRANSDUCER_vCompositeEnable(10, 0x5);
  EXPECT_EQ(Enabled(EnableCalls()).size(), 9u) << "with 2-D and side-looking: the three combinations";
  // The 360 head serving the side images locally: its rows that need the side source go.
  EnableCalls().clear();
  U32Item("YST3", 16);
  S_TRANSDUCER_vCompositeEnable(16, 0xD);
  // A row can be enabled and then disabled, so the map keeps the last call for each name, which
  // Enabled() would not show.
  std::map<std::string, int> last;
  for (const ENABLE_CALL &c : EnableCalls()) last[c.name] = c.bEnable;
  EXPECT_EQ(last["vViewPlumbvuePlusFVPlusSonar"], FALSE);
  EXPECT_EQ(last["vViewSideScan2DCombo"], FALSE);
  EXPECT_EQ(last["vMenuSensitivity"], TRUE);
  EnableCalls().clear();
  // Four calls leave two names: the combination with 2-D needs bit 0x1, which 0x9 has and 0x8
  // lacks, and transducer 10 does not get the views of 16.
  S_TRANSDUCER_vOrbvueEnable(16);
  S_TRANSDUCER_vComposite360Enable(16, 0x9);
  S_TRANSDUCER_vComposite360Enable(16, 0x8);
  S_TRANSDUCER_vOrbvueEnable(10);
  EXPECT_EQ(Enabled(EnableCalls()), (std::vector<std::string>{"vViewPPIDisplay", "vViewPPIDisplay2DCombo"}));
}

// The menu task's requests, by command, with the tab registrations' names.
struct MenuRequests {
  // A command that never came reads as 0 through operator[], which the tests use when they expect
  // no request.
  std::map<U32, int> count;
  std::vector<U32> transducerValues;
};

class TransducerMenus : public SonarTest {
 protected:
  static constexpr MBOX kMenuMbox = M_MENU;
  void SetUp() override {
    SonarTest::SetUp();
    // 'TMNU' holds the mailbox to which the menu requests go; it must be set before vEnable()
    // runs, or Requests() would find nothing here.
    U32Item("TMNU", kMenuMbox, D_MAILBOX);
  }
  // Empties the mailbox, so each call counts only the requests made since the one before. Cmd is
  // read before the message is given back, as the memory may not be touched afterwards.
  MenuRequests Requests() {
    MenuRequests r;
    while (RTXCMSG *p = L_MBOX_Receive(kMenuMbox)) {
      ++r.count[reinterpret_cast<GENERIC_MESSAGE *>(p)->Cmd];
      H_MEMORY_vDumpMail(p);
    }
    return r;
  }
};

TEST_F(TransducerMenus, TheFirstConnectionRegistersTheTabTheSelectorAndThePaneMenusOnce) {
  S_TRANSDUCER_vEnable(TRUE);
  MenuRequests r = Requests();
  EXPECT_EQ(r.count[CMD_ID_REGISTER_MENU_TAB], 1);
  EXPECT_EQ(r.count[CMD_ID_REGISTER_MENU_ITEM], 1) << "the connected-transducer selector";
  EXPECT_EQ(r.count[CMD_ID_REGISTER_HOT_MENU], 22);
  EXPECT_EQ(EnableCalls().front(), (ENABLE_CALL{"vMenuSideScanFrequency 10", TRUE}));
  // Every row disabled, table by table: 21 + 1 + 1 + 98 + 49.
  EXPECT_EQ(EnableCalls().size(), 1u + 21 + 1 + 1 + 98 + 49);
  EXPECT_TRUE(
      std::all_of(EnableCalls().begin() + 1, EnableCalls().end(), [](const ENABLE_CALL &c) { return !c.bEnable; }));
  EXPECT_EQ(EnableCalls()[1].name, "vViewPlumbvuePlusFVPlusSonar");
  // Makes the current 2-D transducer 10, so that the 0 expected after vEnable(FALSE) shows a reset
  // and not just the starting value.
  S_TRANSDUCER_v2DEnable(10);
  S_TRANSDUCER_vEnable(TRUE);
  r = Requests();
  EXPECT_EQ(r.count[CMD_ID_REGISTER_MENU_TAB], 0) << "already registered";
  S_TRANSDUCER_vEnable(FALSE);
  r = Requests();
  EXPECT_EQ(r.count[CMD_ID_UNREGISTER_MENU_TAB], 1);
  EXPECT_EQ(S_TRANSDUCER_u8CurrentTransducer(0), 0);
  S_TRANSDUCER_vEnable(TRUE);
  EXPECT_EQ(Requests().count[CMD_ID_REGISTER_MENU_TAB], 1) << "again after a disconnection";
}

TEST_F(TransducerMenus, TheImagingFrequencyMenuFollowsTheImagingTransducer) {
  // The 0 in 'YST2' is passed over and the 5 in 'YST3' chosen, where the test above, which sets
  // neither, got 10.
  U32Item("YST2", 0);
  U32Item("YST3", 5);
  S_TRANSDUCER_vEnable(TRUE);
  EXPECT_EQ(EnableCalls().front().name, "vMenuSideScanFrequency 5");
}

}  // namespace
