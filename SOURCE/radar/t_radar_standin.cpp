// The radar while it is not built. Which view is a radar view does not depend
// on a radar being fitted; there are no readout boxes, and tuning is never
// allowed. Its sub-menus are never registered, so their titles match nothing.
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "fcid.h"
#include "radar/t_radar.h"

namespace {

LAYER_ID s_eView(LAYER_ID eView) { return eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView; }
SPLIT_WINDOW_TYPE s_eSplit(SPLIT_WINDOW_TYPE eSplit) {
  return eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
}

// The full radar view, and the right side of the radar-plus-chart view.
BOOLEAN s_bRadarView(LAYER_ID v, SPLIT_WINDOW_TYPE s) {
  return (v == RADAR_VIEW_PRIORITY || (v == RADAR_PLUS_CHART_VIEW_PRIORITY && s == SPLIT_RIGHT_WINDOW)) ? TRUE : FALSE;
}

}  // namespace

BOOLEAN T_RADAR_bIsMyRadarView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  return s_bRadarView(s_eView(eView), s_eSplit(eSplit));
}
BOOLEAN T_RADAR_bIsMyRadarInfoView(LAYER_ID eView) {
  const LAYER_ID v = s_eView(eView);
  return (v == RADAR_VIEW_PRIORITY ||
          (v == RADAR_PLUS_CHART_VIEW_PRIORITY && U_VIEW_eCurrentSplit() == SPLIT_RIGHT_WINDOW))
             ? TRUE
             : FALSE;
}
BOOLEAN T_RADAR_bIsMyRadarSplitView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  return (s_eView(eView) == RADAR_PLUS_CHART_VIEW_PRIORITY && s_eSplit(eSplit) == SPLIT_RIGHT_WINDOW) ? TRUE : FALSE;
}
S32 T_RADAR_s32CalculateSplitPosition(S32 s32ViewWidth, S32 s32PositionPercent) {
  return (s32ViewWidth - 160) * s32PositionPercent / 100 + 160;
}
// No radar view draws a cursor yet.
void T_RADAR_vUpdateCursorPosition(void) { log_me("radar cursor update (no radar view yet)"); }
// No readout boxes: the column is 0 high.
S32 T_RADAR_vDrawReadoutInfoBox(BITMAP *, S32, S32) { return 0; }
void T_RADAR_vSetReadoutBoxDrawing(void) {}
void T_RADAR_vHandleManualTune(void) {}
BOOLEAN T_RADAR_bHandleTune(void) { return FALSE; }

const char *Installation[NUMBER_OF_LANGUAGES] = {"Installation"};
const char *Trigger_Delays[NUMBER_OF_LANGUAGES] = {"Trigger Delays"};
const char *Manual_Tune[NUMBER_OF_LANGUAGES] = {"Manual Tune"};
const char *Tune[NUMBER_OF_LANGUAGES] = {"Tune"};

// The transmission switches write the items only: there are no menus yet.
void T_RADAR_vToggleStartTransmission(void) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("CRXM"), TRUE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
void T_RADAR_vToggleStopTransmission(void) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("CRXM"), FALSE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(FCID("CRXT"), FALSE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
void T_RADAR_vToggleTimedTransmission(void) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("CRXT"), TRUE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
void T_RADAR_vLoadStandbyMessageLayer(BOOLEAN bShow) { log_me("radar standby banner %s", bShow ? "shown" : "hidden"); }

// The radar task and the client: nothing to run yet, so each ends at once.
void T_RADAR_vMain(void) { L_TASK_Terminate(0); }
void T_RADAR_CLIENT_vMain(void) { L_TASK_Terminate(0); }
