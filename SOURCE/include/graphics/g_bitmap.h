// Drawing surfaces, pixels, blend rules and the program-wide colour table.
//
// Every picture is composed on 16-bit RGB565 surfaces. Logical coordinates have
// their origin at the bottom-left with y upwards; memory row 0 is the top line,
// so the memory row of logical y is pixels_high_full_screen - 1 - y. Clip
// rectangles are inclusive, and "top" is the largest y.
#pragma once

#include "types.h"

// RGB565: red in bits 15-11, green in 10-5, blue in 4-0.
typedef U16 COLOR;
// One pixel coordinate.
typedef S32 PIXEL;

typedef struct tag_BITMAP {
  U32 *pBuffer;  // pixel memory, 4-byte aligned, read and written as COLOR
  S32 pixels_wide;
  S32 pixels_high;
  // Window clip, honoured by the pixel-wise primitives.
  PIXEL s32ClipLeft;
  PIXEL s32ClipTop;
  PIXEL s32ClipRight;
  PIXEL s32ClipBottom;
  // The whole area the buffer rows describe; its height fixes the row of every y.
  S32 pixels_wide_full_screen;
  S32 pixels_high_full_screen;
  PIXEL s32ClipLeft_full_screen;
  PIXEL s32ClipTop_full_screen;
  PIXEL s32ClipRight_full_screen;
  PIXEL s32ClipBottom_full_screen;
  U32 __u32PixelWidthOfBuffer;   // row stride in pixels (even for allocated surfaces)
  U32 __u32PixelHeightOfBuffer;  // rows in the buffer (even for allocated surfaces)
} BITMAP;

// The screen.
constexpr U32 G_SCREEN_WIDTH = 800;
constexpr U32 G_SCREEN_HEIGHT = 480;

// ---- Channels and blend rules -------------------------------------------------

constexpr U32 G_COLOR_u32Red(COLOR c) { return c >> 11; }
constexpr U32 G_COLOR_u32Green(COLOR c) { return (c >> 5) & 0x3Fu; }
constexpr U32 G_COLOR_u32Blue(COLOR c) { return c & 0x1Fu; }
constexpr COLOR G_COLOR_colorFromChannels(U32 r, U32 g, U32 b) {
  return static_cast<COLOR>(((r & 0x1Fu) << 11) | ((g & 0x3Fu) << 5) | (b & 0x1Fu));
}
// An opaque pixel from 8-bit channels.
constexpr COLOR G_COLOR_colorFromRGB888(U8 r, U8 g, U8 b) { return G_COLOR_colorFromChannels(r >> 3, g >> 2, b >> 3); }

// Background-alpha blend: u8Alpha is the weight of the old pixel out of 256
// (0 writes the new colour unchanged).
constexpr COLOR G_COLOR_colorBlendBackground(COLOR colorNew, COLOR colorOld, U8 u8Alpha) {
  const U32 wNew = 256u - u8Alpha;
  const U32 wOld = u8Alpha;
  return G_COLOR_colorFromChannels((G_COLOR_u32Red(colorNew) * wNew + G_COLOR_u32Red(colorOld) * wOld) >> 8,
                                   (G_COLOR_u32Green(colorNew) * wNew + G_COLOR_u32Green(colorOld) * wOld) >> 8,
                                   (G_COLOR_u32Blue(colorNew) * wNew + G_COLOR_u32Blue(colorOld) * wOld) >> 8);
}

// Source-alpha shift blend: u8Alpha (1-254) is the weight of the new colour; the
// weights add up to 255 and the sum is shifted by 8.
constexpr COLOR G_COLOR_colorBlendSourceShift(COLOR colorNew, COLOR colorOld, U8 u8Alpha) {
  const U32 wNew = u8Alpha;
  const U32 wOld = 255u - u8Alpha;
  return G_COLOR_colorFromChannels((G_COLOR_u32Red(colorNew) * wNew + G_COLOR_u32Red(colorOld) * wOld) >> 8,
                                   (G_COLOR_u32Green(colorNew) * wNew + G_COLOR_u32Green(colorOld) * wOld) >> 8,
                                   (G_COLOR_u32Blue(colorNew) * wNew + G_COLOR_u32Blue(colorOld) * wOld) >> 8);
}

// Source-alpha exact blend: u8Alpha is the weight of the new colour out of 255.
constexpr COLOR G_COLOR_colorBlendSourceExact(COLOR colorNew, COLOR colorOld, U8 u8Alpha) {
  const U32 wNew = u8Alpha;
  const U32 wOld = 255u - u8Alpha;
  return G_COLOR_colorFromChannels((G_COLOR_u32Red(colorNew) * wNew + G_COLOR_u32Red(colorOld) * wOld) / 255u,
                                   (G_COLOR_u32Green(colorNew) * wNew + G_COLOR_u32Green(colorOld) * wOld) / 255u,
                                   (G_COLOR_u32Blue(colorNew) * wNew + G_COLOR_u32Blue(colorOld) * wOld) / 255u);
}

// ---- Surfaces -----------------------------------------------------------------

// Uses the caller's header when pBitmap is not NULL, else allocates one. With
// pu32Buffer the caller's buffer is used (and stays the caller's); else one is
// allocated (pBuffer NULL when that fails).
BITMAP *G_BUFFERS_pCreateBitmap(U32 u32Width, U32 u32Height, BITMAP *pBitmap, const U32 *pu32Buffer);
// Frees a buffer this module allocated, then the header.
void G_BUFFERS_vFreeBitmap(BITMAP *pBitmap);
void G_BUFFERS_vFreeFullScreenBitmap(BITMAP *pBitmap);
// A header for the 800 by 480 screen; pBuffer is left for the caller (a display page).
BITMAP *G_BUFFERS_pCreateFullScreenBitmapHeader();
// The same header with its own buffer.
BITMAP *G_BUFFERS_pCreateFullScreenBitmap();
// Frees the header only.
void G_BUFFERS_vFreeFullScreenBitmapHeader(BITMAP *pBitmap);

// ---- Pixels -------------------------------------------------------------------

// At logical (nX, nY), dropped outside the window clip.
void G_PIXEL_vPut(const BITMAP *pDest, const PIXEL nX, const PIXEL nY, const COLOR color);
// The same with the background-alpha blend.
void G_PIXEL_vPutAlpha(const BITMAP *pDest, const PIXEL nX, const PIXEL nY, const COLOR color, U8 u8Alpha);
// At memory column nX of memory row nY: no flip, no clip.
void G_PIXEL_vPutDirect(const BITMAP *pDest, const PIXEL nX, const PIXEL nY, const COLOR color);
COLOR G_PIXEL_colorGetPhysicalPixel(const BITMAP *pSrc, const PIXEL nX, const PIXEL nY);

// ---- Colour table -------------------------------------------------------------

// 256 entries; drawing code names its colours by index. The pointer never changes.
extern COLOR *const gCOLOR_pcolColorTable;

// Entries of the colour table by what they hold. The fixed colours keep their
// colour whatever the palette; the menu and overlay sections follow it.
constexpr U32 COLOR_BLACK = 32;
constexpr U32 COLOR_DARK_GREY = 33;
constexpr U32 COLOR_GREY = 34;
constexpr U32 COLOR_WHITE = 35;
constexpr U32 COLOR_RED = 36;
constexpr U32 MENU_COLOR_FRAME = 64;     // frame, light edge, active row and tab
constexpr U32 MENU_COLOR_ROW = 65;       // rows, inactive tabs
constexpr U32 MENU_COLOR_DARK = 66;      // dark edge, tab outline, more-tab arrows
constexpr U32 MENU_COLOR_OUTLINE = 67;   // row outlines, inner frame, separators
constexpr U32 MENU_COLOR_TEXT = 68;      // active row, active tab, headers
constexpr U32 MENU_COLOR_ROW_TEXT = 69;  // other rows
constexpr U32 MENU_COLOR_CONFIRM = 71;   // face of the confirmation box
constexpr U32 INFO_COLOR_BACKGROUND = 128;
constexpr U32 INFO_COLOR_LIGHT = 129;
constexpr U32 INFO_COLOR_DARK = 130;
constexpr U32 INFO_COLOR_FOREGROUND = 131;
// Where the sections that other modules load begin.
constexpr U32 COLOR_ICON_PALETTE = 80;
constexpr U32 COLOR_RASTER_PALETTE = 148;

// Section bounds are the caller's duty (index + count at most 256).
void COLOR_vSetColorTableSection(U32 u32StartIndex, U32 u32Count, const COLOR *pcolorSource);
void COLOR_vFetchColorTableSection(U32 u32StartIndex, U32 u32Count, COLOR *pcolorDest);
// Element by element upwards.
void COLOR_vCopyColorTableSection(U32 u32SourceIndex, U32 u32DestinationIndex, U32 u32Count);
void COLOR_vSetPOSPalette();
void COLOR_vSetStandardPalette();

typedef struct tag_POS_COLOR_VARIATION {
  U32 u32Index;
  COLOR colorStandard;
  COLOR colorPOS;
} POS_COLOR_VARIATION;

// Colours of recorded autopilot tracks and routes.
typedef enum {
  KRCOLOR_BLACK = 0,
  KRCOLOR_RED,
  KRCOLOR_GREEN,
  KRCOLOR_BROWN,
  KRCOLOR_BLUE,
  KRCOLOR_MAGENTA,
  KRCOLOR_CYAN,
  KRCOLOR_LIGHT_GRAY,
  KRCOLOR_DARK_GRAY,
  KRCOLOR_LIGHT_RED,
  KRCOLOR_LIGHT_GREEN,
  KRCOLOR_YELLOW,
  KRCOLOR_LIGHT_BLUE,
  KRCOLOR_LIGHT_MAGENTA,
  KRCOLOR_LIGHT_CYAN,
  KRCOLOR_WHITE,
  KRCOLOR_ORANGE,
  KRCOLOR_FUSCHIA,
  KRCOLOR_PINK,
  KRCOLOR_LIGHT_YELLOW,
  KRCOLOR_CUSTOM_APHEADING_LINE,
  KRCOLOR_FTC_OPTION1,
  KRCOLOR_FTC_OPTION2,
  KRCOLOR_MAX
} KRCOLOR;

// Entry 0 for any index beyond the table.
COLOR COLOR_vGetKorvelColorDef(U32 u32ColorIndex);
