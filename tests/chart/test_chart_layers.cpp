// The chart layers: the preset sets and the custom rows turned into the two
// lists the chart engine takes, 'SLAY' and its 'JLnn' mirrors, the drawing
// options of rows 16 and 17, when the custom set applies, and the declutter.
#include <vector>

#include "CHARTLIB/plt_pres.h"
#include "LSVC/l_sema.h"
#include "chart/t_chart_layer.h"
#include "chart_board.h"
#include "fcid.h"
#include "sema_id.h"

namespace {

class ChartLayers : public ChartBoard {
 protected:
  struct LISTS {
    std::vector<U8> groups, layers;
  };
  static LISTS Lists() {
    LISTS l;
    for (const U8 *p = T_CHART_LAYERS_pu8GetGroupListPointer()[0]; *p != 0xFF; ++p) l.groups.push_back(*p);
    for (const U8 *p = T_CHART_LAYERS_pu8GetLayerListPointer()[0]; *p != 0; ++p) l.layers.push_back(*p);
    return l;
  }
  static U32 Slay() {
    U32 v = 0;
    H_DATABASE_bFetchU32(FCID("SLAY"), &v, nullptr, nullptr);
    return v;
  }
  static BOOLEAN Row(U32 n) {
    BOOLEAN b = 2;
    H_DATABASE_bFetchBoolean(T_CHART_LAYER_fcidLayerGroup(n), &b, nullptr, nullptr);
    return b;
  }
};

}  // namespace

// The group numbers of each preset set, in the tables' order.
TEST_F(ChartLayers, PresetSets) {
  struct CASE {
    LAYER_TOKENS set;
    std::vector<U8> groups;
    size_t codes;
  };
  const CASE cases[] = {
      {GRP_WEATHER, {5, 11, 27}, 11},
      {GRP_UNDERWATER, {29, 26, 28, 4, 2, 13, 14, 17, 7, 6, 3, 10, 9, 5, 1, 15, 20}, 108},
      {GRP_NAVIGATION, {13, 14, 17, 7, 6, 3, 10, 9, 5, 1, 15, 20}, 78},
      {GRP_BASIC, {5, 1, 15, 20}, 37},
      {GRP_NOT_INITIALIZED, {5, 1, 15, 20}, 37},
  };
  for (const CASE &c : cases) {
    T_CHART_LAYERS_vSetupLayers(c.set);
    EXPECT_EQ(Lists().groups, c.groups) << c.set;
    EXPECT_EQ(Lists().layers.size(), c.codes) << c.set;
  }
  T_CHART_LAYERS_vSetupChartDeclutterLayer();
  EXPECT_EQ(Lists().groups, std::vector<U8>({5}));
  EXPECT_EQ(Lists().layers, std::vector<U8>({60, 61, 62, 16, 58}));
}

// With every custom row on: 30 lists and 131 codes; with 'SLAY' missing the
// custom set holds every row, nature of seabed too.
TEST_F(ChartLayers, CustomRowsAll) {
  T_CHART_LAYERS_vSetupLayers(GRP_CUSTOM);
  EXPECT_EQ(Lists().groups.size(), 30u);
  EXPECT_EQ(Lists().layers.size(), 131u);
  EXPECT_EQ(Lists().groups.back(), 19);  // row 27: nature of seabed
  H_DATABASE_bUpdateValueU32(FCID("SLAY"), 0xFFFFFFFFu, P_NORMAL);
  T_CHART_LAYER_vProcessLayerChange(FCID("JL00"), TRUE);  // marks the lists for a rebuild
  T_CHART_LAYERS_vSetupLayers(GRP_CUSTOM);
  EXPECT_EQ(Lists().groups.size(), 30u);
  EXPECT_EQ(Lists().layers.size(), 131u);
}

// The same set twice builds once; a 'JLnn' change rebuilds; a declutter
// leaves the lists to be rebuilt by the next set, whatever it is.
TEST_F(ChartLayers, RebuildOnlyWhenNeeded) {
  T_CHART_LAYERS_vSetupLayers(GRP_BASIC);
  T_CHART_LAYERS_pu8GetGroupListPointer()[0][0] = 99;  // a mark the next build would overwrite
  T_CHART_LAYERS_vSetupLayers(GRP_BASIC);
  EXPECT_EQ(Lists().groups.front(), 99);
  T_CHART_LAYER_vProcessLayerChange(FCID("JL04"), FALSE);
  T_CHART_LAYERS_vSetupLayers(GRP_BASIC);
  EXPECT_EQ(Lists().groups, std::vector<U8>({5, 1, 15, 20}));
  T_CHART_LAYERS_vSetupChartDeclutterLayer();
  T_CHART_LAYERS_vSetupLayers(GRP_BASIC);
  EXPECT_EQ(Lists().groups, std::vector<U8>({5, 1, 15, 20}));
}

// The data-store set-up writes the default and mirrors it; a layer change
// starts from the default when 'SLAY' is missing; rows 16 and 17 switch the
// drawing options though they have no lists.
TEST_F(ChartLayers, SlayAndItsRows) {
  T_CHART_LAYER_vProcessLayerChange(FCID("JL03"), FALSE);
  EXPECT_EQ(Slay(), CHART_LAYER_DEFAULT & ~(1u << 3));
  H_DATABASE_bUpdateValueU32(FCID("SLAY"), 5, P_NORMAL);
  T_CHART_LAYER_vSetupDatabaseItems(FALSE);
  EXPECT_EQ(Slay(), 5u);
  EXPECT_EQ(Row(0), TRUE);
  EXPECT_EQ(Row(1), FALSE);
  EXPECT_EQ(Row(2), TRUE);
  T_CHART_LAYER_vSetupDatabaseItems(TRUE);
  EXPECT_EQ(Slay(), 0xFFFDFFFFu);
  for (U32 n = 0; n < CHART_LAYER_GROUPS; ++n) EXPECT_EQ(Row(n), n == 17 ? FALSE : TRUE) << n;
  T_CHART_LAYER_vProcessLayerChange(FCID("JL16"), FALSE);
  EXPECT_FALSE(pl_AreCreekBedsOn());
  EXPECT_EQ(Slay(), 0xFFFDFFFFu & ~(1u << 16));
  T_CHART_LAYER_vProcessLayerChange(FCID("JL16"), TRUE);
  EXPECT_TRUE(pl_AreCreekBedsOn());
  T_CHART_LAYER_vProcessLayerChange(FCID("XX00"), FALSE);  // no row: nothing
  EXPECT_EQ(Slay(), 0xFFFDFFFFu);
}

// The custom set applies unless the source's card holds a lake chart; with
// source 4 and no card in slot 1 it applies.
TEST_F(ChartLayers, CustomNeeded) {
  for (U32 source : {0u, 1u, 2u, 3u, 4u, 5u, 9u}) {
    H_DATABASE_bUpdateValueU32(FCID("SCSL"), source, P_NORMAL);
    EXPECT_TRUE(T_CHART_LAYER_bIsCustomNeeded()) << source;
  }
}

// A declutter clicks and marks the images stale once; a second request only
// clicks; a zoom ends it at once.
TEST_F(ChartLayers, Declutter) {
  L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
  T_CHART_vChartDeclutter();
  EXPECT_TRUE(chart::s_bChartDeclutterEnable.load());
  EXPECT_TRUE(chart::s_bInvalidateChartImages.exchange(FALSE));
  EXPECT_EQ(L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 0), 0);
  T_CHART_vChartDeclutter();
  EXPECT_FALSE(chart::s_bInvalidateChartImages.load());
  EXPECT_EQ(L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 0), 0);
  T_CHART_vChartDeclutterHandleZoom();
  EXPECT_FALSE(chart::s_bChartDeclutterEnable.load());
}
