// The sonar views the transducers in use offer: each enable function
// registers its view's layer (or the two panes of a split view) and the
// view's data-box layer with the view task, or removes them. The enable
// tables of the transducer database call them.
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fcid.h"
#include "history/t_n_history.h"
#include "info/t_info.h"
#include "s_sonar_enables.h"
#include "sonar/s_transducer.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

namespace {

// The data boxes' background alpha: normally, with palette 2, with palette 3.
constexpr U32 ALPHA_2D = 0x008C8C56;

void s_vFull(BOOLEAN bEnable, DRAW_FUNCTION *pfnDraw, LAYER_ID view, FOURCHARID flag, BOOLEAN bDefault, LAYER_ID boxes,
             U32 alpha) {
  if (!bEnable) {
    U_VIEW_bUnRegisterLayer(boxes);
    U_VIEW_bUnRegisterLayer(view);
    return;
  }
  U_VIEW_bRegisterLayer(pfnDraw, view, USED_BY_NONE, 0, flag, bDefault, SONAR_Playback, SONAR_Simulation,
                        SONAR_Simulation);
  U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_SonarView, boxes, view, alpha, 0, TRUE, nullptr, nullptr,
                        nullptr);
}

struct PANE {
  DRAW_FUNCTION *pfnDraw;
  SPLIT_WINDOW_TYPE side;
  VIEW_TEXT_TABLE pos;
};

// A split view: its panes in the order given, then the data boxes; removed
// boxes first, then the panes in the order given for removal.
void s_vSplit(BOOLEAN bEnable, PANE first, PANE second, LAYER_ID view, FOURCHARID flag, FOURCHARID divider,
              LAYER_ID boxes, U32 alpha, SPLIT_WINDOW_TYPE removeFirst) {
  if (!bEnable) {
    U_VIEW_bUnRegisterLayer(boxes);
    U_VIEW_bUnRegisterLayerSplit(view, removeFirst);
    U_VIEW_bUnRegisterLayerSplit(view, removeFirst == SPLIT_LEFT_WINDOW ? SPLIT_RIGHT_WINDOW : SPLIT_LEFT_WINDOW);
    return;
  }
  for (const PANE &p : {first, second})
    U_VIEW_bRegisterLayerSplit(p.pfnDraw, view, USED_BY_NONE, 0, flag, TRUE, SONAR_Playback, SONAR_Simulation,
                               p.pos != nullptr ? p.pos : SONAR_Simulation, p.side, divider);
  U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_SonarView, boxes, view, alpha, 0, TRUE, nullptr, nullptr,
                        nullptr);
}

}  // namespace

void vView2D(BOOLEAN bEnable) {
  s_vFull(bEnable, T_N_HISTORY_vDrawFullScreenSonar, SONAR_VIEW_PRIORITY, FCID("SVSO"), TRUE, INFO_SONAR_VIEW_LAYER,
          ALPHA_2D);
}

void vView2DZoom(BOOLEAN bEnable) {
  s_vFull(bEnable, T_N_HISTORY_vDrawZoomSonar, SONAR_ZOOM_VIEW_PRIORITY, FCID("SVSZ"), TRUE, INFO_SONAR_ZOOM_VIEW_LAYER,
          ALPHA_2D);
}

// Only where the unit drives the transducer's second down frequency.
void vViewTwinrayScreen(BOOLEAN bEnable) {
  if (bEnable) {
    const U32 model = S_TRANSDUCER_u32GetBeamsSupportedByModel();
    U32 t = 0;
    if (!H_DATABASE_bFetchU32(FCID("YST1"), &t, nullptr, nullptr)) t = 0xFFu;
    t &= 0xFFu;
    const U32 row = t < TRANSDUCER_IDS ? S_TRANSDUCER_u32GetBeamsForTransducer(t) : 0;
    if ((model & row & (BEAM_MASK_83_DOWN | BEAM_MASK_50_DOWN | BEAM_MASK_455_DOWN)) == 0) return;
  }
  s_vFull(bEnable, T_N_HISTORY_vDrawTwinrayView, SONAR_TWINRAY_VIEW_PRIORITY, FCID("SVSS"), FALSE,
          INFO_TWINRAY_VIEW_LAYER, 0);
}

void vViewDaveZara(BOOLEAN bEnable) {
  if (bEnable) log_me("[%d]%s: enabled quad beam view\n", __LINE__, __func__);
  s_vFull(bEnable, T_N_HISTORY_vDrawDownAndSidebeamView, SONAR_SIDEVIEW_AND_DOWN, FCID("SVSB"), TRUE,
          INFO_SIDEVIEW_AND_DOWN_LAYER, 0);
}

void vViewVerticalScroll(BOOLEAN bEnable) {
  s_vFull(bEnable, T_N_HISTORY_vDrawVerticalScrollView, SONAR_SIDEVIEW, FCID("SVSV"), TRUE, INFO_SONAR_SIDE_VIEW_LAYER,
          0);
}

void vViewPlumbvue(BOOLEAN bEnable) {
  s_vFull(bEnable, T_N_HISTORY_vDrawPlumbvue, PLUMBVUE_VIEW_PRIORITY, FCID("SVDO"), TRUE, INFO_PLUMBVUE_VIEW_LAYER,
          ALPHA_2D);
}

void vViewPlumbvuePlusFV(BOOLEAN bEnable) {
  s_vSplit(bEnable, {T_N_HISTORY_vDrawVerticalScrollView, SPLIT_RIGHT_WINDOW, nullptr},
           {T_N_HISTORY_vDrawPlumbvueSplit, SPLIT_LEFT_WINDOW, nullptr}, PLUMBVUE_PLUS_SIDESCAN_VIEW_PRIORITY,
           FCID("SVDS"), FCID("SZDS"), INFO_PLUMBVUE_PLUS_FV_VIEW_LAYER, ALPHA_2D, SPLIT_LEFT_WINDOW);
}

void vViewPPIDisplay2DCombo(BOOLEAN bEnable) {
  s_vSplit(bEnable, {T_N_HISTORY_vDrawPPIDisplay, SPLIT_RIGHT_WINDOW, SONAR_Optional_Accessory},
           {T_N_HISTORY_vDrawSonarSplit, SPLIT_LEFT_WINDOW, nullptr}, SONAR_PPI_PLUS_2D_VIEW_PRIORITY, FCID("SVP2"),
           FCID("SZP2"), INFO_SONAR_PPI_VIEW_2D_LAYER, 0, SPLIT_LEFT_WINDOW);
}

void vViewSideScan2DCombo(BOOLEAN bEnable) {
  s_vSplit(bEnable, {T_N_HISTORY_vDrawVerticalScrollView, SPLIT_RIGHT_WINDOW, nullptr},
           {T_N_HISTORY_vDrawSonarSplit, SPLIT_LEFT_WINDOW, nullptr}, SONAR_SIDESCAN_PLUS_2D_PRIORITY, FCID("SVS2"),
           FCID("SZS2"), INFO_SONAR_SIDE_VIEW_2D_LAYER, ALPHA_2D, SPLIT_LEFT_WINDOW);
}

// The 2-D pane first, and removed last.
void vViewPlumbvuePlus2D(BOOLEAN bEnable) {
  s_vSplit(bEnable, {T_N_HISTORY_vDrawSonarSplit, SPLIT_LEFT_WINDOW, nullptr},
           {T_N_HISTORY_vDrawPlumbvueSplit, SPLIT_RIGHT_WINDOW, nullptr}, PLUMBVUE_PLUS_2D_VIEW_PRIORITY, FCID("SV2D"),
           FCID("SZD2"), INFO_PLUMBVUE_VIEW_2D_LAYER, ALPHA_2D, SPLIT_RIGHT_WINDOW);
}

void vViewPlumbvuePlusFVPlusSonar(BOOLEAN bEnable) {
  s_vSplit(bEnable, {T_N_HISTORY_vDrawVerticalScrollView, SPLIT_RIGHT_WINDOW, nullptr},
           {T_N_HISTORY_vDrawPlumbvueSonarSplit, SPLIT_LEFT_WINDOW, nullptr},
           PLUMBVUE_PLUS_SIDESCAN_PLUS_2D_VIEW_PRIORITY, FCID("SVDZ"), FCID("SZDZ"),
           INFO_PLUMBVUE_PLUS_SIDESCAN_PLUS_2D_VIEW_LAYER, ALPHA_2D, SPLIT_LEFT_WINDOW);
}

// Kept in the enable tables; the chart subsystem registers its own combinations.
void vViewOverlayCombo(BOOLEAN) {}
void vViewMegaDigits(BOOLEAN) {}
void vChartPlusPVView(BOOLEAN) {}
