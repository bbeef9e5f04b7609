// The display's hardware layer: each call goes straight to the driver.
#include "graphics/h_display.h"

// Passes display calls on to the LCD driver and keeps no state of its own.
void H_DISPLAY_vInitScreen(MBOX /*mailbox*/) {
  DD_LCD_vInit();
  DD_LCD_vDisplayPowerOn();
}

U32 *H_DISPLAY_pu32GetDisplayBuffer() { return DD_LCD_pu32GetDisplayBuffer(); }

void H_DISPLAY_vFreeDisplayBuffer(U32 *pu32Buffer) { DD_LCD_vFreeDisplayBuffer(pu32Buffer); }

void H_DISPLAY_vDisplayBitmap(BITMAP *pBitmap) { DD_LCD_vDisplayScreen(pBitmap->pBuffer); }

// The driver's U32 frame buffer is only viewed as a SCREEN_BUFFER; no pixels are copied.
SCREEN_BUFFER *H_DISPLAY_psbGetFrameBufferPointer() {
  return reinterpret_cast<SCREEN_BUFFER *>(DD_LCD_pu32GetFrameBufferPointer());
}

void H_DISPLAY_vScreenDump(SCREEN_BUFFER *psbBuffer) { DD_LCD_vScreenDump(*psbBuffer); }

void H_DISPLAY_vChangeVideoOutMode(VIDEO_MODE eMode) { DD_LCD_vChangeVideoMode(eMode); }

BOOLEAN H_DISPLAY_bCheckVideoOutPort() { return DD_LCD_bCheckVideoOutPort(); }

// The picture is cleared before the display goes off; the panel's own power goes last.
void H_DISPLAY_vPowerDown() {
  DD_LCD_vCLS();
  DD_LCD_vDisplayOff();
  DD_LCD_vDisplayPowerOff();
  DD_LCD_vLCDPowerOff();
}
