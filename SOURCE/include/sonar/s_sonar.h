// The sonar engine's calls that other modules make: the speed alarm's keys and
// drawing, the transducer selection bits and the transducer detection.
#pragma once

#include "graphics/g_bitmap.h"
#include "keyboard/u_keyboard.h"
#include "types.h"
#include "view/u_view.h"

// ---- Speed alarm ----------------------------------------------------------------------
BOOLEAN S_SPEEDALARM_bHandleKeys(MSG_KEY_CHANGE *pMsg);
void S_SPEEDALARM_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// ---- Transducer selection ---------------------------------------------------------------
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

// ---- Transducer detection ---------------------------------------------------------------
BOOLEAN S_DETECT_bTransducerConnected(void);

// Entries in the task table: the sonar processing task, the ping task and the recorded-ping
// playback task.
void T_N_PROCESS_vMain(void);
void T_N_PING_vMain(void);
void T_READ_RECORD_PINGDATA_vMain(void);
