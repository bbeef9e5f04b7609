// What the alarm task uses of modules that are still moving: the menu client,
// the dialog and menu-control drawing, the tone task, the speed alarm and the
// network message layer. Each is declared here with its own name and types
// only as far as the alarm task needs it; alarm_links.cpp gives weak
// stand-ins, which the real module replaces when it is linked. When a module
// settles, its own header replaces the matching part of this file.
#pragma once

#include "g_bitmap.h"
#include "g_fonts.h"
#include "g_icon.h"
#include "h_database.h"
#include "l_svc.h"
#include "t_alarm.h"
#include "types.h"
#include "u_keyboard.h"
#include "u_view.h"

// ---- Menu client (menu task, 'TMNU') -------------------------------------------

typedef const char *(*MENU_TEXT_TABLE)[NUMBER_OF_LANGUAGES];
typedef const MENU_TEXT_TABLE *MENU_TEXT_LIST;

enum MENU_PRIORITY : S32;
enum tag_MENU_USER_LEVEL : U32;
typedef enum tag_MENU_USER_LEVEL MENU_USER_LEVEL;
constexpr MENU_USER_LEVEL M_BASIC = static_cast<MENU_USER_LEVEL>(1);

typedef void M_ACTION_FUNCTION(void);

typedef struct tag_MENU_LIMITS {
  UNIT_TYPE Units;
  float fMinimum;
  float fMaximum;
  float fIncrement;
} MENU_LIMITS;

// The menu places of the alarm task's entries.
constexpr MENU_PRIORITY MENU_SONAR_GROUP = static_cast<MENU_PRIORITY>(539);
constexpr MENU_PRIORITY MENU_SONAR_GROUP_SHALLOW_WATER2 = static_cast<MENU_PRIORITY>(543);
constexpr MENU_PRIORITY MENU_SONAR_GROUP_DEEP_WATER2 = static_cast<MENU_PRIORITY>(544);
constexpr MENU_PRIORITY MENU_ENVIRONMENT_GROUP = static_cast<MENU_PRIORITY>(553);
constexpr MENU_PRIORITY MENU_ENVIRONMENT_GROUP_ST_HIGH1 = static_cast<MENU_PRIORITY>(562);
constexpr MENU_PRIORITY MENU_ENVIRONMENT_GROUP_ST_HIGH2 = static_cast<MENU_PRIORITY>(563);
constexpr MENU_PRIORITY MENU_ENGINE_GROUP = static_cast<MENU_PRIORITY>(571);
constexpr MENU_PRIORITY MENU_ENGINE_GROUP_TOTAL_FUEL = static_cast<MENU_PRIORITY>(572);
constexpr MENU_PRIORITY MENU_ENGINE_GROUP_CHECK_ENGINE = static_cast<MENU_PRIORITY>(573);
constexpr MENU_PRIORITY MENU_ENGINE_GROUP_OVER_TEMPERATURE = static_cast<MENU_PRIORITY>(574);
constexpr MENU_PRIORITY MENU_ENGINE_GROUP_LOW_OIL_PRESSURE = static_cast<MENU_PRIORITY>(575);
constexpr MENU_PRIORITY MENU_ENGINE_GROUP_LOW_OIL_LEVEL = static_cast<MENU_PRIORITY>(576);
constexpr MENU_PRIORITY MENU_ENGINE_GROUP_LOW_FUEL_PRESSURE = static_cast<MENU_PRIORITY>(577);
constexpr MENU_PRIORITY MENU_ENGINE_GROUP_LOW_SYSTEM_VOLTAGE = static_cast<MENU_PRIORITY>(578);
constexpr MENU_PRIORITY MENU_ENGINE_GROUP_LOW_COOLANT_LEVEL = static_cast<MENU_PRIORITY>(579);
constexpr MENU_PRIORITY MENU_ENGINE_GROUP_WATER_FLOW = static_cast<MENU_PRIORITY>(580);
constexpr MENU_PRIORITY MENU_ENGINE_GROUP_CHARGE_INDICATOR = static_cast<MENU_PRIORITY>(582);
constexpr MENU_PRIORITY MENU_ALARM_TIMER_SETUP = static_cast<MENU_PRIORITY>(596);
constexpr MENU_PRIORITY MENU_ALARM_TIMER_START = static_cast<MENU_PRIORITY>(597);

BOOLEAN U_MENU_bRegisterMainActionMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY menuPriority,
                                       M_ACTION_FUNCTION *p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainSubMenuWithIcon(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                            const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                            MENU_TEXT_LIST pSumMenuChoices, MENU_TEXT_LIST pSumMenuNames,
                                            const ICON *const *pSubMenuIcons, U32 u32numSubMenus,
                                            MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                            const ICON *pMenuIcon, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                            U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                            const U32 *pSelectionValues, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuSliderMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName,
                                          const ICON *pMenuIcon, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                          const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pControlTextLeft,
                                          MENU_TEXT_TABLE pControlTextRight, MENU_TEXT_TABLE pValueSuffix,
                                          MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bUnregisterMainMenuItem(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName);
BOOLEAN U_MENU_bUnregisterSubMenuItem(MENU_TEXT_TABLE pSubMenuName, MENU_TEXT_TABLE pSubMenuItemName);
void U_MENU_vClearMenus(void);

// Menu-control drawing: a solid arrow head of the given height, its top at anchor.
void U_MENU_vDrawArrowRight(BITMAP *pBitmap, POINT anchor, U32 arrowHeight, COLOR color);
void U_MENU_vDrawArrowLeft(BITMAP *pBitmap, POINT anchor, U32 arrowHeight, COLOR color);

// ---- Dialog drawing --------------------------------------------------------------

enum tag_JUSTIFICATION : U32;
typedef enum tag_JUSTIFICATION JUSTIFICATION;
constexpr JUSTIFICATION JUSTIFICATION_CENTER = static_cast<JUSTIFICATION>(3);

void U_DIALOG_vDrawDialog(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont, U16 u16PixelsBetweenLines,
                          U16 u16BoxWidth, const ICON *pLeftHandIcon, const ICON *pRightHandIcon,
                          JUSTIFICATION TextJustification, JUSTIFICATION BoxJustification);
void U_DIALOG_vDrawDialogWithConfirm(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont,
                                     U16 u16PixelsBetweenLines, U16 u16BoxWidth, const char *pLeftString,
                                     const char *pRightString, JUSTIFICATION TextJustification,
                                     JUSTIFICATION BoxJustification, BOOLEAN NoOption, BOOLEAN YesOption);

// ---- Tone task ('TTON') ------------------------------------------------------------

constexpr TONE_SEQUENCE TONE_USE_CUSTOM = static_cast<TONE_SEQUENCE>(0);
constexpr TONE_SEQUENCE TONE_ALARM_ALERT = static_cast<TONE_SEQUENCE>(9);

// Command 49 to the tone task, which frees it.
typedef struct tag_MSG_PLAY_TONE {
  GENERIC_MESSAGE header;
  U32 u32Priority;
  TONE_SEQUENCE StandardToneID;
  const TONE_BURST *pCustomTone;
  BOOLEAN bAlarmTone;
} MSG_PLAY_TONE;

// Play time in ms of a standard tone 1..9, or of the burst for TONE_USE_CUSTOM.
U32 T_TONE_u32CalculateToneLength(TONE_SEQUENCE tone_sequence, const TONE_BURST *ptone_burst);

// ---- Speed alarm (sonar engine) --------------------------------------------------------

BOOLEAN S_SPEEDALARM_bHandleKeys(MSG_KEY_CHANGE *pMsg);
void S_SPEEDALARM_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// ---- Network message layer -------------------------------------------------------------

struct __tag_G_DATA_TYPE;
typedef struct __tag_G_DATA_TYPE G_DATA_TYPE;
typedef U32 GMSG_ID_TYPE;

typedef struct tag_GSOCKET_ADDRESS {
  U32 u32Address;  // IPv4, network byte order as it lies in memory
  U32 u32Port;     // host order
  U32 u32Unused1;
  U32 u32Unused2;
} GSOCKET_ADDRESS;

typedef union tag_GMSG_ADDRESS_U {
  GSOCKET_ADDRESS Socket;
  char Queue[16];
} GMSG_ADDRESS_U;

typedef struct tag_GMSG_ADDRESS {
  U32 MsgAddressType;  // 0 = socket address
  GMSG_ADDRESS_U uAddr;
} GMSG_ADDRESS;

struct tag_GMSG_HEADER;

typedef struct tag_GMSG_INFO {
  struct tag_GMSG_HEADER *pMsgHeader;
  const G_DATA_TYPE *pDataType;
  void *pRawMsg;
  void *pStructMsg;  // the decoded body of a received message
  const G_DATA_TYPE *pRequestDataType;
  void *pRequestMsg;
  BOOLEAN bReceived;
  BOOLEAN bReply;
  U32 u32UdpLength;
  U32 u32TimeoutInMs;
} GMSG_INFO;

typedef BOOLEAN (*GMSG_HANDLER_FP)(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);

typedef struct tag_GMSG_MAP_INFO {
  GMSG_ID_TYPE MsgIdType;  // 0 ends a map
  GMSG_HANDLER_FP pfHandler;
  const G_DATA_TYPE *pDataType;
  void *pvParam1;
  void *pvParam2;
} GMSG_MAP_INFO;

// Command 117: a received message for a network mailbox.
typedef struct tag_MSG_GMSG_RECEIVE {
  GENERIC_MESSAGE header;
  MBOX Mailbox;
  GMSG_INFO MsgInfo;
} MSG_GMSG_RECEIVE;

// Command 119: a connection of a network mailbox to a peer has ended.
typedef struct tag_MSG_GMSG_DISCONNECT {
  GENERIC_MESSAGE header;
  MBOX Mailbox;
  GMSG_ADDRESS Address;
} MSG_GMSG_DISCONNECT;

// Command 123 to mailbox 20, sent by the alarm-peer client (u_alarm.h).
typedef struct tag_ALARM_NETWORK_PEER_ADD_MSG {
  GENERIC_MESSAGE header;
  BOOLEAN bAdd;              // TRUE add, FALSE remove
  GMSG_ADDRESS gmsgAddress;  // the peer; the alarm task sets its port to 50752
} ALARM_NETWORK_PEER_ADD_MSG;

// The body of GMSG_ID_ALARM_RECEIVE_DATA: two unsigned 32-bit members.
// Weak: its address is null while the network layer is not linked.
extern const G_DATA_TYPE DT_NETWORK_ALARM_MESSAGE __attribute__((weak));

BOOLEAN T_ETHERNET_bIsAddressReady(void);
BOOLEAN U_GMSG_bRegisterMailbox(MBOX Mailbox, RESOURCE ResLock, SEMA Sema, const GMSG_MAP_INFO *pMsgMapInfo,
                                U16 u16Port);
BOOLEAN U_GMSG_bHandleReceive(MSG_GMSG_RECEIVE *pMsgReceive);
BOOLEAN U_GMSG_bSendMsgNoReply(MBOX Mailbox, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                               const G_DATA_TYPE *pDataType, void *pData, U64 u64UserToken);

// A set of up to 20 peer addresses, each with a user value.
void *U_NETWORKDEST_pvNew(void);
BOOLEAN U_NETWORKDEST_bRegisterNetworkDestination(void *set, GMSG_ADDRESS *pAddress, BOOLEAN bRegister,
                                                  U32 u32UserData);
GMSG_ADDRESS *U_NETWORKDEST_gapNext(void *set, U32 *pIndex, U32 *pu32UserData);
