// The power-key menu on a whole screen, compared with expected/power_menu.png:
// the propeller, thrust (selected, at 6.5), deploy, sonar, light and
// background rows above the press-and-hold message.
#include "display_fixture.h"
#include "test_surface.h"

using namespace displaytest;

namespace {

TEST_F(DisplayTest, ThePowerMenuScreen) {
  COLOR_vSetStandardPalette();
  Start();
  SendCommand(CMD_ID_RUN_SYSTEM);
  Set("SQCD", TRUE);
  Set("SSEN", 1);
  Set("CBAK", 7);
  Set("SPAL", 2);
  Set("IPRP", 1);
  H_DATABASE_bUpdateValueFloat(Id("IPPT"), 6.5f, P_NORMAL);
  Set("IPNE", 1);
  Set("IPMS", NG_STOWED);
  Key(KEY_BIT_POWER);
  Key(KEY_BIT_CURSOR, CURSOR_SOUTH);
  ASSERT_EQ(T_DISPLAY_sPowerMenuState().eActiveMenuItem, PwrMnu_Prop_Thrust);
  Surface s(800, 480, 0x2945);
  T_DISPLAY_vDrawLayer(&s.bm, nullptr);
  CheckScreen(s.bm, "display", "power_menu");
}

}  // namespace
