// Weak defaults of the neighbours of the view task (see t_view_links.h).
#include "t_view_links.h"

#define VIEW_WEAK __attribute__((weak))

VIEW_WEAK BOOLEAN GUI_bStart(void) { return TRUE; }
VIEW_WEAK BOOLEAN GUI_bRunStart(void) { return TRUE; }
VIEW_WEAK void GUI_OnTick(void) {}
VIEW_WEAK void GUI_vHandleNewData(MESSAGE_NEW_DATA * /*pMsg*/) {}
VIEW_WEAK void GUI_vRegisterGatewayMenus(void) {}
VIEW_WEAK void GUI_vUnRegisterGatewayMenus(void) {}
VIEW_WEAK void GUI_vRegisterNMEA2KUnits(void) {}
VIEW_WEAK void GUI_vUnRegisterNMEA2KUnits(void) {}
VIEW_WEAK void GUI_vRestoreSlotsDefault(void) {}
VIEW_WEAK void GUI_vSaveN2KViewsVisibility(void) {}
VIEW_WEAK void GUI_vSetRedrawStaticPart(void) {}
VIEW_WEAK void GUI_vSetViewRegisteration(LAYER_ID /*view*/, BOOLEAN /*bRegistered*/) {}
VIEW_WEAK BOOLEAN NMEA2kSource_bInit(void) { return TRUE; }

VIEW_WEAK void T_CHART_3D_vToggleDisplayUpdateFreeze(BOOLEAN /*bFreeze*/) {}
VIEW_WEAK void T_NAV_vUnRegisterSnapshotPreviewLayer(void) {}
// Without the info task the first palette's alpha (byte 0) applies. The info
// task's own function replaces this one in the unit.
VIEW_WEAK U8 T_INFO_u8ConvertAlphaVector(U32 u32AlphaVector) { return static_cast<U8>(u32AlphaVector & 0xFFu); }

namespace {

// 12 by 12 arrow heads in icon palette white (4) on transparent (15), rows from the top.
constexpr U8 kTransparent = 15;
// clang-format off
constexpr U8 kArrowLeft[72] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xF4, 0x4F,
    0xFF, 0xFF, 0xFF, 0xF4, 0x44, 0x4F,
    0xFF, 0xFF, 0xF4, 0x44, 0x44, 0x4F,
    0xFF, 0xF4, 0x44, 0x44, 0x44, 0x4F,
    0xF4, 0x44, 0x44, 0x44, 0x44, 0x4F,
    0x44, 0x44, 0x44, 0x44, 0x44, 0x4F,
    0x44, 0x44, 0x44, 0x44, 0x44, 0x4F,
    0xF4, 0x44, 0x44, 0x44, 0x44, 0x4F,
    0xFF, 0xF4, 0x44, 0x44, 0x44, 0x4F,
    0xFF, 0xFF, 0xF4, 0x44, 0x44, 0x4F,
    0xFF, 0xFF, 0xFF, 0xF4, 0x44, 0x4F,
    0xFF, 0xFF, 0xFF, 0xFF, 0xF4, 0x4F,
};
constexpr U8 kArrowRight[72] = {
    0xF4, 0x4F, 0xFF, 0xFF, 0xFF, 0xFF,
    0xF4, 0x44, 0x4F, 0xFF, 0xFF, 0xFF,
    0xF4, 0x44, 0x44, 0x4F, 0xFF, 0xFF,
    0xF4, 0x44, 0x44, 0x44, 0x4F, 0xFF,
    0xF4, 0x44, 0x44, 0x44, 0x44, 0x4F,
    0xF4, 0x44, 0x44, 0x44, 0x44, 0x44,
    0xF4, 0x44, 0x44, 0x44, 0x44, 0x44,
    0xF4, 0x44, 0x44, 0x44, 0x44, 0x4F,
    0xF4, 0x44, 0x44, 0x44, 0x4F, 0xFF,
    0xF4, 0x44, 0x44, 0x4F, 0xFF, 0xFF,
    0xF4, 0x44, 0x4F, 0xFF, 0xFF, 0xFF,
    0xF4, 0x4F, 0xFF, 0xFF, 0xFF, 0xFF,
};
// clang-format on

}  // namespace

// The left pane's marker points at the divider on its right, the right pane's at the divider on its left.
VIEW_WEAK extern const ICON active_side_lt_icon = {kArrowRight, &kTransparent, 12, 12, ICON_TRANSPARENT_COLOR,
                                                   sizeof kArrowRight, 1};
VIEW_WEAK extern const ICON active_side_rt_icon = {kArrowLeft, &kTransparent, 12, 12, ICON_TRANSPARENT_COLOR,
                                                   sizeof kArrowLeft, 1};
