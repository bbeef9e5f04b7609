// The display driver: four overlay pages handed out, drawn and shown by panning
// after the vertical blank; TV out; the screen dump; the OpenGL ES set-up.
#pragma once

#include <sys/types.h>

#include "Platform/omapfb.h"
#include "types.h"

// One screen of 800 by 480 RGB565 pixels.
typedef U32 SCREEN_BUFFER[192000];

typedef enum {
  BUFFER_IS_ON_DISPLAY = 1,
  BUFFER_IS_IDLE = 2,
  BUFFER_IS_ALLOCATED = 3,
  BUFFER_IS_WAITING_TO_BE_DISPLAYED = 4,  // not used
} DISPLAY_BUFFER_STATUS;

typedef struct tag_DISPLAY_BUF {
  osal_buf_t buf;
  DISPLAY_BUFFER_STATUS bufferStatus;
} DISPLAY_BUF;

typedef enum {
  M_VIDEO_MODE_LCD = 0,
  M_VIDEO_MODE_NTSC = 1,
  M_VIDEO_MODE_NTSC_J = 2,
  M_VIDEO_MODE_PAL = 3,
  M_VIDEO_MODE_PAL_M = 4,
  M_VIDEO_MODE_PAL_N = 5,
  M_VIDEO_MODE_COUNT = 6,
} VIDEO_MODE;

void DD_LCD_vInit();
U32 *DD_LCD_pu32GetDisplayBuffer();
void DD_LCD_vFreeDisplayBuffer(U32 *pu32Buffer);
U32 *DD_LCD_pu32GetFrameBufferPointer();
void DD_LCD_vDisplayScreen(U32 *pu32ScreenBuffer);
void DD_LCD_vCLS();
void DD_LCD_vScreenDump(U32 *pu32Buffer);
void DD_LCD_vChangeVideoMode(VIDEO_MODE eMode);
BOOLEAN DD_LCD_bCheckVideoOutPort();

// Nothing to do on this board.
void DD_LCD_vSetupPins();
void DD_LCD_vDisplayPowerOff();
void DD_LCD_vDisplayPowerOn();
void DD_LCD_vLCDPowerOff();
void DD_LCD_vLCDPowerOn();
void DD_LCD_vEnable();
void DD_LCD_vDisable();
void DD_LCD_vDisplayOff();
void DD_LCD_vDisplayOn();
void DD_LCD_vSetVCom(float fDutyCycle);

// A page's state (0-3), for the display task's checks and the tests.
DISPLAY_BUFFER_STATUS DD_LCD_eBufferStatus(int nPage);

// Children the display driver started and reaps once they have finished; it
// never reaps a child that other code of the program waits for.
void DD_LCD_vAdoptChild(pid_t pid);

// Memory helpers.
void DD_UTIL_FastMemcpyProxy(void *dest, const void *src, U32 n);
void DD_UTIL_MemcpyProxy(void *dest, const void *src, U32 n, const char *pcFile, int nLine);
void DD_UTIL_MemsetProxy(void *dest, int value, U32 n, const char *pcFile, int nLine);

// Merges two planes through a colour key, 16 pixels per step:
// dst = foreground == key ? background : foreground. Steps continue while n > 0,
// n lowered by 16 each step, so n = 383,999 covers 384,000 pixels.
void Neon_ChromaBlit16(U16 *dst, const U16 *background, const U16 *foreground, S32 n, U16 key);

// OpenGL ES.
void DD_LCD_vInitGraphicsLib();
