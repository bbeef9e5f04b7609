// The chart + pilot-book view follows 'IPPB': both halves registered (the
// chart on the left, the pilot-book pages on the right, offered by 'SVCH' and
// split by 'SZCH') while a pilot book is there, both taken away after it. The
// view task is a recording stand-in of this file.
#include <gtest/gtest.h>

#include <vector>

#include "chart/t_chart.h"
#include "chart/t_html.h"
#include "nav/t_nav.h"
#include "nav_task_support.h"
#include "view/u_view.h"

namespace {

struct SPLIT_CALL {
  bool bRegister;
  DRAW_FUNCTION *pfnDraw;
  LAYER_ID layer;
  SPLIT_WINDOW_TYPE side;
  FOURCHARID control, split;
};
std::vector<SPLIT_CALL> s_calls;

}  // namespace

BOOLEAN U_VIEW_bRegisterLayerSplit(DRAW_FUNCTION *pfnDraw, LAYER_ID layer, LAYER_ID, U32, FOURCHARID fcidControl,
                                   BOOLEAN, VIEW_TEXT_TABLE, VIEW_TEXT_TABLE, VIEW_TEXT_TABLE,
                                   SPLIT_WINDOW_TYPE eLocation, FOURCHARID fcidSplitControl) {
  s_calls.push_back({true, pfnDraw, layer, eLocation, fcidControl, fcidSplitControl});
  return TRUE;
}
BOOLEAN U_VIEW_bUnRegisterLayerSplit(LAYER_ID layer, SPLIT_WINDOW_TYPE eLocation) {
  s_calls.push_back({false, nullptr, layer, eLocation, 0, 0});
  return TRUE;
}

namespace {

void React(U32 value) {
  MESSAGE_NEW_DATA m{};
  m.FourCharId = FCID("IPPB");
  m.dbValue.u32Val = value;
  m.bValid = TRUE;
  T_NAV_vHandleNewData(&m);
}

TEST_F(NavTask, PilotBookViewFollowsIPPB) {
  s_calls.clear();
  React(TRUE);
  ASSERT_EQ(s_calls.size(), 2u);
  for (const SPLIT_CALL &c : s_calls) {
    EXPECT_TRUE(c.bRegister);
    EXPECT_EQ(c.layer, CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY);
    EXPECT_EQ(c.control, FCID("SVCH"));
    EXPECT_EQ(c.split, FCID("SZCH"));
  }
  EXPECT_EQ(s_calls[0].side, SPLIT_LEFT_WINDOW);
  EXPECT_EQ(s_calls[0].pfnDraw, &T_CHART_vDrawChartView);
  EXPECT_EQ(s_calls[1].side, SPLIT_RIGHT_WINDOW);
  EXPECT_EQ(s_calls[1].pfnDraw, &T_HTML_vDrawHtmlView);
  s_calls.clear();
  React(FALSE);
  ASSERT_EQ(s_calls.size(), 2u);
  for (const SPLIT_CALL &c : s_calls) {
    EXPECT_FALSE(c.bRegister);
    EXPECT_EQ(c.layer, CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY);
  }
}

}  // namespace
