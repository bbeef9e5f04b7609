// The Ethernet task's state shared by its own parts (the task, the source
// lists, the source selection, the screens and dialogs) and read by tests.
// Everything here is guarded by lock 82 (RES_NET_DIALOG).
#pragma once

#include "graphics/g_bitmap.h"
#include "network/t_ethernet.h"

constexpr U32 ETH_TABS = 10;        // tabs 0 to 8 carry sources, 9 is the status tab
constexpr U32 ETH_SOURCE_TABS = 9;  // and the dialog slots, one per source tab
constexpr S8 ETH_STATUS_TAB = 9;
constexpr U32 ETH_NO_SOURCE = 0xFFFFFFFFu;  // a setting that names no source

typedef enum tag_ETH_MENU_STATE : U32 {
  ETH_MENU_NONE = 0,
  UNIT_EDIT_NONE = 1,
  UNIT_EDIT_NAME = 2,
  UNIT_EDIT_SAVE = 3,
  TAB_SELECT = 4,
  NET_SOURCE_SELECT = 5,
} ETH_MENU_STATE;

typedef enum tag_NET_DIALOG_STATE : U32 {
  NET_DIALOG_HIDDEN = 0,
  NET_DIALOG_SHOWN = 1,
} NET_DIALOG_STATE;

// One tab of the source screen.
typedef struct tag_ETH_TAB_MENU_CTRL {
  FOURCHARID fcid;  // the setting with the unique id of the chosen source
  FOURCHARID info;  // the setting with its info word
  ETH_SAVED_NAME_PREFIX namePrefix;
  NET_SOURCE_TYPE typeData;  // tab 2 follows the imaging type chosen
  U32 u32SelectedValue;      // unique id of the chosen source, all ones for none
  NETSOURCE_ITEM *pSavedItem;
  BOOLEAN bActive;  // the tab is shown
} ETH_TAB_MENU_CTRL;

typedef struct tag_ETH_NET_SETUP_MENU_CTRL {
  ETH_MENU_STATE eEthMenuState;
  NET_DIALOG_STATE eNetDialogState;
  S8 activeTab;
  S8 numTempTabs;  // temperature tabs in use, 0 to 4 ('ITMC')
  BOOLEAN bDataChanged;
  BOOLEAN bConfirm;
  NETSOURCE_ITEM *pActiveItem;
  ETH_TAB_MENU_CTRL tabCtrl[ETH_TABS];
  BOOLEAN bKeysRegistered;
} ETH_NET_SETUP_MENU_CTRL;

extern ETH_NET_SETUP_MENU_CTRL s_ethNetSetupCtrl;

// The list of one tab.
typedef struct NetSourceMenu {
  U32 numMenuItems;  // items ever inserted
  NETSOURCE_ITEM *pHeadItem;
  NETSOURCE_ITEM *pTailItem;
} NETSOURCE_MENU;

extern NETSOURCE_MENU s_sourceLists[ETH_TABS];

// The dialog of one source tab (shown by the dialog module).
typedef struct ethDialogCtrl {
  char sText1[128];
  char sText2[128];
  U32 u32UniqueID;   // the candidate source, all ones for none or several
  U32 u32Col3Value;  // its eCol3Val
  BOOLEAN bShown;
  BOOLEAN bConfirmed;
} ETH_DIALOG_CTRL;

extern ETH_DIALOG_CTRL s_DialogCtrl[ETH_SOURCE_TABS];
// The slot's dialog was shown without any other source to offer.
extern BOOLEAN s_bNoSourceActive[ETH_SOURCE_TABS];

typedef enum tag_ETH_ITEM_MATCH : U32 {
  ETH_DUPLICATE = 0,
  ETH_REPLACEMENT = 1,
  ETH_DIFFERENT = 2,
} ETH_ITEM_MATCH;

// ---- The lists' helpers -------------------------------------------------------------------

// Down-looking imaging counts as side-looking imaging (their shared tab).
NET_SOURCE_TYPE T_ETHERNET_eMergedType(U32 eType);
// The tab whose list holds sources of that type (both imaging types: tab 2);
// ETH_TABS for a type no tab lists.
U8 T_ETHERNET_u8TabOfType(U32 eType);
// TRUE when tab t takes sources of the merged type m.
BOOLEAN T_ETHERNET_bTabTakesType(U32 t, NET_SOURCE_TYPE m);
ETH_ITEM_MATCH T_ETHERNET_eMatchRecords(const NETSOURCE_ITEM *pNew, const NETSOURCE_ITEM *pListed);
// Items of the kind's list, at most 4.
U8 T_ETHERNET_u8GetSourceNumber(NET_SOURCE_TYPE eType);
// Splits a gateway's 64-byte source text: the model part between the first
// and the second line feed, the name after the second (12 characters each),
// and the serial number at the start of the name part. FALSE (logged) when a
// line feed or the terminating zero within the 64 bytes is missing.
BOOLEAN T_ETHERNET_bDivideSourceInfo(const char *pcSourceInfo, char acModel[NETSOURCE_NAME_CHARS + 1],
                                     char acName[NETSOURCE_NAME_CHARS + 1], U32 *pu32Serial);
// The column texts of an item in the current language.
void T_ETHERNET_vSetColumnStrings(NETSOURCE_ITEM *pItem);
// A setting of a tab that names a source (valid and not all ones).
BOOLEAN T_ETHERNET_bSavedSetting(FOURCHARID id, U32 *pu32Value);
// The settings writes of the source parts: priority 2, never expiring.
void T_ETHERNET_vWriteSetting(FOURCHARID id, U32 u32Value);
// This unit's id ('SMAC' & 0xFFFFFF); FALSE when 'SMAC' is not valid.
BOOLEAN T_ETHERNET_bOwnId(U32 *pu32Id);

// ---- The dialogs' flags -------------------------------------------------------------------

// A chosen source (or its return) clears the slot's shown and confirmed flags.
void T_ETHERNET_vClearDialogFlags(U32 u32Tab);
// A new source of the slot's kind: the dialog that offered no other source is
// raised again (its "not found" type) and the mark cleared.
void T_ETHERNET_vRenewNoSourceDialog(U32 u32Tab);
// The slot's "not found" dialog type.
DIALOG_TYPE_ENUM T_ETHERNET_eNotFoundDialog(U32 u32Tab);

// ---- The network screens ---------------------------------------------------------------

// The status tab's lines (tabs 0 and 2 to 8) and how many are shown at once.
constexpr U8 ETH_STATUS_LINES = 8;
constexpr U8 ETH_STATUS_SHOWN = 6;
extern U8 s_u8StatusTopItem;  // first line shown
extern U8 s_u8StatusTotalItems;
extern BOOLEAN s_bScroll;  // the status frame with the "more" tab was drawn

// The unit-name editor.
typedef struct ETH_UNIT_NAME_MENU_CTRL {
  S32 nPosition;  // 0 to 11, the character being edited
  U32 nIndex;
  char sName[NETSOURCE_NAME_CHARS + 1];
  char sSavedName[NETSOURCE_NAME_CHARS + 1];
  U32 nLang;  // the language whose name alphabet is used
  BOOLEAN bNameChanged;
  BOOLEAN bConfirm;  // "Save Changes?" is shown
} ETH_UNIT_NAME_MENU_CTRL;
extern ETH_UNIT_NAME_MENU_CTRL s_UnitNameMenuCtrl;

// Colour-table entries of the network screens' roles.
constexpr U32 ETH_COL_BACKGROUND = 64;
constexpr U32 ETH_COL_CONTENT = 65;
constexpr U32 ETH_COL_SHADED = 72;
constexpr U32 ETH_COL_FRAME = 67;
constexpr U32 ETH_COL_TEXT = 68;
constexpr U32 ETH_COL_DISABLED = 46;
constexpr U32 ETH_COL_DIALOG = 71;

// Every key but the cursor on its press, and the cursor with repeat and
// acceleration, for a mailbox (bHold TRUE) or given back (FALSE); *pbHeld
// tells whether they are held, so that neither happens twice.
void T_ETHERNET_vHoldKeys(MBOX mbox, KEY_USAGE usage, BOOLEAN bHold, BOOLEAN *pbHeld);
// Takes (TRUE) or gives back (FALSE) every key for the screens and dialogs.
void T_ETHERNET_vUpdateKeyRegistration(BOOLEAN bWanted);
// The keys of the source screen, the unit-name editor and the source dialogs.
void T_ETHERNET_vHandleSourceScreenKey(const MSG_KEY_CHANGE *pMsg);
void T_ETHERNET_vHandleUnitNameKey(const MSG_KEY_CHANGE *pMsg);
void T_ETHERNET_vHandleDialogKey(const MSG_KEY_CHANGE *pMsg);
// The tab after (before) the active one among those shown.
void T_ETHERNET_vNextTab(void);
void T_ETHERNET_vPrevTab(void);
// The first slot whose dialog is shown, -1 when none.
S32 T_ETHERNET_nGetNextDialog(void);
// The saved unit name given to this unit's own sources.
void T_ETHERNET_vPropagateUnitName(void);
// The texts of a 22-language table in the current language.
const char *T_ETHERNET_pcText(const char *const *ppcTable);
// The "Confirm: Save Changes?" box of the unit-name editor and the source
// dialogs: a line of text and the question, "No" and "Yes" below.
void T_ETHERNET_vDrawQuestionBox(BITMAP *pBitmap, const char *pcFirst, const char *pcSecond, BOOLEAN bConfirmHeading);

// ---- The task's state read by the source parts ------------------------------------------

// A network has been found on this unit at least once.
BOOLEAN T_ETHERNET_bLinkFound(void);
// 'ELPM' as the task last saw it.
U32 T_ETHERNET_u32LocalPingMask(void);
// Forget the lists, tabs and dialog flags, and the selection's first-boot
// and default state, as at process start.
void T_ETHERNET_vResetSourceState(void);
void T_ETHERNET_vResetSelectionState(void);
