// The wireless remote's keys: which remote view the unit shows, the key maps
// the user chooses per view, and what a press, a release or a held key does.
#pragma once

#include "LSVC/l_svc.h"
#include "database/h_database.h"
#include "graphics/g_bitmap.h"
#include "menu/u_menu.h"
#include "nmea/t_nmea_remote.h"
#include "types.h"
#include "view/u_view.h"

typedef enum : S32 {
  REMOTE_VIEW_INVALID = -1,
  REMOTE_VIEW_SONAR_2D = 0,
  REMOTE_VIEW_SONAR_PV = 1,
  REMOTE_VIEW_SONAR_FV = 2,
  REMOTE_VIEW_SONAR_360 = 3,
  REMOTE_VIEW_CHART_NAV = 4,
  REMOTE_VIEW_CHART_VQX = 5,
  REMOTE_VIEW_RADAR = 6,
  REMOTE_VIEW_COUNT = 7,
} REMOTE_KEY_VIEW;

typedef enum : U32 {
  VISUAL_CONF_NONE = 0,
  VISUAL_CONF_MENU = 1,
  VISUAL_CONF_MESSAGEBOX = 2,
} VISUAL_CONFIRMATION_TYPE;

typedef enum : U32 {
  MENU_CHOICES_NONE = 0,
  MENU_CHOICES_BOOLEAN = 1,
  MENU_CHOICES_360DEPLOY = 2,
  MENU_CHOICES_CHART_PLATINUM = 3,
  MENU_CHOICES_360RANGE = 4,
  MENU_CHOICES_CONTRAST = 5,
  MENU_CHOICES_SHARPNESS = 6,
  MENU_CHOICES_CONTOUR = 7,
  MENU_CHOICES_NOISEFILTER = 8,
  MENU_CHOICES_WPT_PROXIMITY_FLAG = 9,
  MENU_CHOICES_FVSIDE = 10,
  MENU_CHOICES_PVCOLOR = 11,
  MENU_CHOICES_PVFREQ = 12,
  MENU_CHOICES_CHART_SPEED = 13,
  MENU_CHOICES_360DISPLAY = 14,
} MENU_CHOICES;

// One option a remote key can act on.
typedef struct tag_REMOTE_KEY_ACTION {
  BOOLEAN bAction;
  void (*pfn)(void);
  FOURCHARID fcid;  // the setting the option changes; 0: none
  VISUAL_CONFIRMATION_TYPE eConf;
  // Name of the option's single-centred menu, also the confirmation's title:
  // the owner's own text table where another subsystem owns the menu.
  MENU_TEXT_TABLE pString;
  MENU_TEXT_TABLE pLocationMenuString;  // the tab or sub-menu the setting lives in; null: a hot menu
  MENU_CHOICES u32AddMenuIndex;
} REMOTE_KEY_ACTION;

// One check box of the key-map menus.
typedef struct tag_REMOTE_MENU_MAP {
  U32 u32MenuPosition;
  FOURCHARID fcid;
  BOOLEAN bIsSelected;
} REMOTE_MENU_MAP;

constexpr U32 BT_MENU_COUNT = 108;
// Key-map settings: 'SK01' and 'SKv2' to 'SKv4' for view digits 1 to 7.
constexpr U32 BT_KEYMAP_SETTINGS = 22;

// The key-map setting ids in the order of the selection table's groups.
FOURCHARID T_BTREMOTE_fcidKeyMap(U32 u32Index);
// Writes 0 to every key-map setting with that priority.
void T_BTREMOTE_vWriteKeyMapDefaults(U32 u32Priority);
void T_BTREMOTE_vLoadSettings(void);
BOOLEAN T_BTREMOTE_bSelect(U32 u32Context);
BOOLEAN T_BTREMOTE_bIsSelected(U32 u32Context);
// Stores a key-map value in the per-view key definitions; a value outside its
// table becomes option 0. FALSE for an id that is no key-map setting.
BOOLEAN T_BTREMOTE_bSetSelected(FOURCHARID fcid, U32 u32Value);
REMOTE_KEY_VIEW T_BTREMOTE_eActiveView(void);
BOOLEAN T_BTREMOTE_bIsUsingShoalmap(void);
// A key event of the remote (key as the dongle numbers it).
void T_BTREMOTE_vHandleKeyEvent(U32 u32DongleKey, REMOTE_KEY_STATE eState, U32 u32Timestamp);
void T_BTREMOTE_vHandleButtonTimer(void);
void T_BTREMOTE_vKeyPlusMinus(REMOTE_KEY_STATE eKeyState);
void T_BTREMOTE_vKeyMenu(REMOTE_KEY_VIEW eView, U32 u32Option);
void T_BTREMOTE_vKeyMark(U32 u32Option);
void T_BTREMOTE_vClearVisualConfirmation(void);
// Registers (and with bDisplayMenu shows) the single-centred menu of an
// option whose owner offers none; nothing for the other options.
void T_BTREMOTE_vAddUnhandledMenu(const REMOTE_KEY_ACTION *pAction, BOOLEAN bDisplayMenu, BOOLEAN bLoopValues);
void T_BTREMOTE_vPowerOff(void);
// The "Wireless Remote" menu tree in the "Accessories" tab: TRUE registers
// it once, FALSE removes it.
void T_BTREMOTE_vSetupAccessoryMenu(BOOLEAN bEnable);
void T_BTREMOTE_vSyncNewRemote(void);
// The dongle reports a paired remote: the pairing is over.
void T_BTREMOTE_vPairingDone(void);
// A key of the unit, delivered while the remote task holds the keys.
void T_BTREMOTE_vHandleKeys(const GENERIC_MESSAGE *pMsg);
void T_BTREMOTE_vSubscribeMenuItems(void);
// A new-data message for the items the menus follow ('YMSS', 'SIUF', 'IPEN'
// and the card slots); TRUE when it named one.
BOOLEAN T_BTREMOTE_bMenusNewData(const MESSAGE_NEW_DATA *pMsg);
// The remote's battery gauge of the data boxes, from the last heartbeat.
void T_BTREMOTE_vDrawBatteryLife(BITMAP *pBitmap);
// The message box of a changed setting (layer 263), titled by the option.
void T_BTREMOTE_vShowMessageBox(MENU_TEXT_TABLE pTitle);
void T_BTREMOTE_vCloseMessageBox(void);
void T_BTREMOTE_vRenderMessageBox(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The pairing message, on layer 263 while a new remote is paired.
void T_BTREMOTE_vRenderSyncMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// Shows (registers layer 262) or hides the data boxes.
void T_BTREMOTE_vDisplayDataBoxes(BOOLEAN bDisplayOn);
// The data boxes' layer (262).
void T_BTREMOTE_vDrawRemoteInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// Subscriptions of the remote's mailbox to the items the keys follow.
void T_BTREMOTE_vSubscribeKeyItems(void);
// A new-data message: TRUE when it named an item the keys follow.
BOOLEAN T_BTREMOTE_bKeysNewData(const MESSAGE_NEW_DATA *pMsg);

namespace btremote::keys {

constexpr S32 KEY_NONE = -2;
constexpr S32 KEY_WAITING_FOR_RELEASE = -1;

extern S32 s_eKey;
extern S32 s_eLastKey;
extern U32 s_u32KeyPressTimestamp;
extern BOOLEAN s_bLastKeyPressAndHold;
extern LAYER_ID s_eCurrentView;
extern U32 s_u32ChartSelect;
extern U32 s_u32ViewKeyDefs[REMOTE_VIEW_COUNT][14];
extern REMOTE_MENU_MAP s_RemoteMenuMap[BT_MENU_COUNT];
extern MENU_TEXT_TABLE s_pMenuString;
extern BOOLEAN s_bMenuActive;
extern MENU_TEXT_TABLE s_pMessageBoxString;
extern BOOLEAN s_bMessageBox;
extern BOOLEAN s_bDataBarDisplayOn;
extern U32 s_u32DataBarPage;
extern BOOLEAN s_bRadarTransmit, s_bRadarTimedTransmit;
extern BOOLEAN s_bDataFlashOn;  // flips at every drawing of the data boxes

// The split side of the current view, and whether a card slot holds a lake
// chart; tests set their own.
extern SPLIT_WINDOW_TYPE (*g_pfnCurrentSplit)(void);
extern BOOLEAN (*g_pfnSlotHasLakeChart)(U32 u32Slot);
// How many confirmations were opened since the reset (tests).
extern U32 s_u32ConfirmationsOpened;

// The action row of a view's plus/minus (bMenu FALSE) or menu table; null
// for an invalid view. The option is bounded to the table.
const REMOTE_KEY_ACTION *pAction(REMOTE_KEY_VIEW eView, BOOLEAN bMenu, U32 u32Option);
const REMOTE_KEY_ACTION *pMarkAction(U32 u32Option);
// How many options a view's plus/minus or menu table holds; the held MARK's.
U32 u32Options(REMOTE_KEY_VIEW eView, BOOLEAN bMenu);
U32 u32MarkOptions(void);
// The selection-table entry of a key-map setting's first option.
U32 u32GroupFirst(FOURCHARID fcid);
// Takes the unit's keys for the remote task, or gives them back.
void vKeyRegister(BOOLEAN bRegister);
// Hides the data boxes if they are shown.
void vClearDataBar(void);
void vResetState(void);

}  // namespace btremote::keys

namespace btremote::menus {

extern BOOLEAN s_bDongleConnectedMenuSetup;
extern BOOLEAN s_bSyncMessage;
extern U32 s_u32SonarHeadState;
extern BOOLEAN s_bAutopilotSeen, s_bAerialCard, s_bLakeChartMenus;
void vResetState(void);

}  // namespace btremote::menus
