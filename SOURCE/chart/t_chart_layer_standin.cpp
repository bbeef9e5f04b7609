// The chart layers while they are not built: the layer-group items are
// subscribed so that the chart task reacts to them, but a change selects no
// layers and there is no custom layer menu.
#include "chart/t_chart.h"
#include "chart/t_chart_layer.h"
#include "database/h_database.h"
#include "fcid.h"

FOURCHARID T_CHART_LAYER_fcidLayerGroup(U32 n) {
  return FCID('J', 'L', static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10));
}

void T_CHART_LAYER_vRegisterForDatabaseItems(MBOX mailbox) {
  for (U32 n = 0; n < CHART_LAYER_GROUPS; ++n) {
    H_DATABASE_bRegisterForDataWithConditions(T_CHART_LAYER_fcidLayerGroup(n), mailbox, TRUE, FALSE, FALSE);
  }
}

void T_CHART_LAYER_vProcessLayerChange(FOURCHARID /*id*/, U8 /*u8Value*/) {}
void T_CHART_LAYER_vSetupCustomChartLayerMenu(BOOLEAN /*bCustom*/) {}
void T_CHART_LAYER_vSetupDatabaseItems(BOOLEAN /*bForce*/) {}
