// The display as the tasks see it: a thin layer over the display driver.
#pragma once

#include "Platform/dd_lcd.h"
#include "graphics/g_bitmap.h"
#include "LSVC/l_svc.h"

void H_DISPLAY_vInitScreen(MBOX mailbox);
U32 *H_DISPLAY_pu32GetDisplayBuffer();
void H_DISPLAY_vFreeDisplayBuffer(U32 *pu32Buffer);
void H_DISPLAY_vDisplayBitmap(BITMAP *pBitmap);
SCREEN_BUFFER *H_DISPLAY_psbGetFrameBufferPointer();
void H_DISPLAY_vScreenDump(SCREEN_BUFFER *psbBuffer);
void H_DISPLAY_vChangeVideoOutMode(VIDEO_MODE eMode);
BOOLEAN H_DISPLAY_bCheckVideoOutPort();
void H_DISPLAY_vPowerDown();
