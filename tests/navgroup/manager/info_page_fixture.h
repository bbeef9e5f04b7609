// The manager set up and showing the root group, with what its information
// pages (a route's, an autopilot track's) share: opened on an item of the
// root, their place and size, their pictures' settings; and the manager's
// screen held against an expected picture.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "manager_fixture.h"
#include "test_surface.h"

class ManagerInRoot : public Manager {
 protected:
  void SetUp() override {
    Manager::SetUp();
    T_NAV_GROUP_vSetup();
    T_NAV_GROUP_bEnterGroup(root, NAV_NO_ITEM);
  }
  // The page the root's item opens with open, its keys taken by handler.
  void ShowInfo(U16 item, void (*open)(U32), BOOLEAN (*handler)(POPUP_WINDOW *, struct tag_MSG_KEY_CHANGE *)) {
    ASSERT_TRUE(T_NAV_GROUP_bEnterDirectory(root, item));
    open(0);
    ASSERT_NE(s_pPopupWindow, nullptr);
    ASSERT_EQ(s_pPopupWindow->pKeyHandleFunc, handler);
  }
  // 384 x (5h + 270) at x 288, centred; 380 high at y 50 with a 22-pixel font.
  static void ExpectInfoPagePlace() {
    const S32 h = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
    EXPECT_EQ(s_pPopupWindow->nWidth, 384);
    EXPECT_EQ(s_pPopupWindow->nHeight, 5 * h + 270);
    EXPECT_EQ(s_pPopupWindow->ptAnchor.x, 288);
    EXPECT_EQ(s_pPopupWindow->ptAnchor.y, (480 - (5 * h + 270)) / 2);
    if (h == 22) {
      EXPECT_EQ(s_pPopupWindow->nHeight, 380);
      EXPECT_EQ(s_pPopupWindow->ptAnchor.y, 50);
    }
  }
  // The pictures' settings: a 24-hour clock, month/day/year, UTC,
  // kilometres and true bearings.
  static void PictureSettings() {
    ASSERT_EQ(T_NAV_GROUP_u32FontHeight(), 22u) << "the layout is that of a 22-pixel font";
    SetS32("SITF", 4);
    SetS32("SIDF", 0);
    SetUnits(U_KM);
    H_DATABASE_bUpdateEverythingU32(FCID("SUHD"), U_DEG_TRUE, P_NORMAL, D_UNITS, nullptr, DB_TIMEOUT_NEVER);
  }
  // The manager's whole screen held against its expected picture.
  static void CheckPicture(const std::string &name) {
    Surface s(800, 480, gCOLOR_pcolColorTable[32]);
    WINDOW_SPECIFICATION ws{};
    ws.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
    T_NAV_GROUP_vRender(&s.bm, &ws);
    CheckScreen(s.bm, "navgroup", name);
  }
};
