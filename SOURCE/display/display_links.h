// What the display task calls in other modules: the menu client, the drawing
// of the menu controls, the sonar's transducer selection and the autopilot
// commands. The sonar and autopilot functions, whose modules are not in every
// build yet, have weak stand-ins in display_links.cpp that the real ones
// replace at link time.
#pragma once

#include "display/t_display.h"
#include "menu/u_menu.h"
#include "view/u_view.h"

// ---- The menu client -----------------------------------------------------------------------
// Referenced weakly: a build or test without the menu module skips the entry.
BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                         MENU_TEXT_LIST pSelectionList, const U32 *pSelectionValues,
                                         MENU_USER_LEVEL userLevel) __attribute__((weak));

// ---- The menu controls (the menu module's control drawing, velmar_menu) ----------------------
// Value controls: the anchor is the lower-left corner of the control's box.
void U_MENU_vDrawControlSelectionBox(BITMAP *pBitmap, POINT anchor, U8 u8CurSel, M_SELECTION_BOX_PARAMETERS *parameters,
                                     U32 u32selectorWidth, U32 u32selectorHeight, COLOR backgroundColor);
void U_MENU_vDrawControlSlider(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE dbValue, M_SLIDER_PARAMETERS *parameters,
                               DATA_FORMAT dataFormat, U32 u32sliderWidth, U32 u32sliderHeight);
void U_MENU_vDrawControlProgressBar(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE dbValue,
                                    M_PROGRESS_BAR_PARAMETERS *parameters, DATA_FORMAT dataFormat, U32 u32barWidth,
                                    U32 u32barHeight);
// A filled right-pointing triangle, its vertical base from the anchor upwards.
void U_MENU_vDrawArrowRight(BITMAP *pBitmap, POINT anchor, U32 arrowHeight, COLOR color);

// ---- The sonar's transducer selection -----------------------------------------------------------
typedef enum tag_NET_SOURCE_TYPE : U32 {
  SONAR_SOURCE_2D = 0,
  SONAR_SOURCE_PV = 1,
  SONAR_SOURCE_FV = 2,
  SONAR_SOURCE_360 = 3,
  TEMP_SOURCE = 4,
  GPS_SOURCE = 5,
  STATUS_SOURCE = 6,
  RADAR_SOURCE = 7,
  INVALID_SOURCE = 8,
} NET_SOURCE_TYPE;
// The selection's bit for a sonar source (2-D 1, PV 2, FV 4, 360 8; 0 when
// clear); any other source gives the selection back unchanged.
U32 S_TRANSDUCER_u32GetElementBit(U32 u32SonarElementSelection, NET_SOURCE_TYPE eNetSourceType);

// ---- The trolling-motor autopilot ------------------------------------------------------------
// Each posts one autopilot command (CMD_ID_KORVEL, sub-command 56 stow, 57
// deploy, 58 pause) to the autopilot link's mailbox with priority 3; nothing is
// sent when no memory is free.
constexpr U32 KORVEL_SUBCMD_STOW = 56;
constexpr U32 KORVEL_SUBCMD_DEPLOY = 57;
constexpr U32 KORVEL_SUBCMD_PAUSE = 58;
typedef struct tag_MSG_KORVEL_COMMAND {
  GENERIC_MESSAGE header;
  U32 u32SubCommand;
  U32 au32Parameters[4];
} MSG_KORVEL_COMMAND;
void U_KORVEL_vStowMotor(void);
void U_KORVEL_vDeployMotor(void);
void U_KORVEL_vPauseMotor(void);
