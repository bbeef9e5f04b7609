// What the view and view-key tasks call in other subsystems: the NMEA 2000
// instrument views, the 3-D chart task, the navigation task, the info palettes
// and the active-side marker icons. Each has a weak default in
// t_view_links.cpp, so the view task runs in a build or a test without those
// subsystems; the real modules replace them at link time. The info palettes'
// default stays because the libraries of other tasks bring the view task into
// their tests without the info library. The menu client is referenced weakly
// (below); the keyboard client is linked.
#pragma once

#include "gfx_assets/g_icon.h"
#include "database/h_database.h"
#include "menu/u_menu.h"
#include "view/u_view.h"

// NMEA 2000 instrument views.
BOOLEAN GUI_bStart(void);
BOOLEAN GUI_bRunStart(void);
void GUI_OnTick(void);
void GUI_vHandleNewData(MESSAGE_NEW_DATA *pMsg);
void GUI_vRegisterGatewayMenus(void);
void GUI_vUnRegisterGatewayMenus(void);
void GUI_vRegisterNMEA2KUnits(void);
void GUI_vUnRegisterNMEA2KUnits(void);
void GUI_vRestoreSlotsDefault(void);
void GUI_vSaveN2KViewsVisibility(void);
void GUI_vSetRedrawStaticPart(void);
void GUI_vSetViewRegisteration(LAYER_ID view, BOOLEAN bRegistered);
BOOLEAN NMEA2kSource_bInit(void);

// The 3-D chart task stops (TRUE) or resumes its display updates and waits until it has.
void T_CHART_3D_vToggleDisplayUpdateFreeze(BOOLEAN bFreeze);
// Removes the navigation task's snapshot preview, when one is shown.
void T_NAV_vUnRegisterSnapshotPreviewLayer(void);
// The alpha of a packed alpha vector in the current info palette.
U8 T_INFO_u8ConvertAlphaVector(U32 u32AlphaVector);

// The markers of the active side of a split view.
extern const ICON active_side_lt_icon;
extern const ICON active_side_rt_icon;

// ---- The registry's menu entries (t_view_menus.cpp) ------------------------------

// The "Views" tab entry of a view: a selector "Hidden"/"Visible" on its display item.
void T_VIEW_vRegisterViewsMenuEntry(LAYER_ID layer, VIEW_TEXT_TABLE pString, FOURCHARID fcidDisplay);
void T_VIEW_vUnregisterViewsMenuEntry(VIEW_TEXT_TABLE pString);
// The hot menu of one side of a split view with its "Active Side" and "Split
// Position" items, and their removal (the hot menu itself stays).
void T_VIEW_vSetupSplitControls(LAYER_ID layer, SPLIT_WINDOW_TYPE eSplit, FOURCHARID fcidSplitControl);
void T_VIEW_vRemoveSplitControls(LAYER_ID layer, SPLIT_WINDOW_TYPE eSplit);

// The menu client (u_menu.h), referenced weakly: the menu library links this
// one, so it is not linked here, and a test or build without it registers
// nothing (the callers check the address). The unit's executable links it.
BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                         MENU_TEXT_LIST pSelectionList, const U32 *pSelectionValues,
                                         MENU_USER_LEVEL userLevel) __attribute__((weak));
BOOLEAN U_MENU_bUnregisterMainMenuItem(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName) __attribute__((weak));
BOOLEAN U_MENU_bRegisterQuickpaneMenu(LAYER_ID view, SPLIT_WINDOW_TYPE splitType) __attribute__((weak));
BOOLEAN U_MENU_bRegisterHotSelectorMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                        const U32 *pSelectionValues, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                        SPLIT_WINDOW_TYPE splitType) __attribute__((weak));
BOOLEAN U_MENU_bRegisterHotSliderMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                      FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                      MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                      MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                      SPLIT_WINDOW_TYPE splitType) __attribute__((weak));
BOOLEAN U_MENU_bUnregisterHotMenuItem(MENU_TEXT_TABLE pMenuName, LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
    __attribute__((weak));

// The split controls' icons; their address is null while the icon set lacks them.
extern const ICON select_active_side __attribute__((weak));
extern const ICON adjust_screen_size __attribute__((weak));

// ---- The view-key task's keys (t_viewkey.cpp) --------------------------------------

// VIEW and EXIT for mailbox 6 (KEY_DOWN, no repeat, no acceleration,
// NOT_CURSOR_KEY, REGISTER_EXCLUSIVE); FALSE while the keyboard task cannot take it.
BOOLEAN T_VIEWKEY_bRegisterKeys(void);
