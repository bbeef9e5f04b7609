// The sonar cursor and the view keys share this among the history's modules:
// the cursor pixel, the key registrations that the cursor's end releases, the
// 360 picture's cursor state, and the cursor's own functions.
#pragma once

#include <atomic>

#include "graphics/g_bitmap.h"
#include "history/t_n_history_view.h"
#include "keyboard/u_keyboard.h"
#include "sonar/s_sonar.h"
#include "types.h"

// Lock 101: the 360 picture's cursor waypoint.
constexpr MUTEX RES_MSS_VIEW = 101;

// The sonar cursor's pixel (origin bottom left), read by the view task.
extern POINT s_CurrentCursorPosition;
// What mailbox 31 holds: the cursor pad, the zoom keys for view 50 or a 360
// view, the zoom keys for the side-looking or down-looking zoom window.
extern BOOLEAN s_bCursorKeysRegistered, s_bZoomKeysRegistered, s_bFvZoomKeysRegistered, s_bPVZoomKeysRegistered;
// INFO held for a 360 view.
extern BOOLEAN s_bInfoKeyRegistered;

// The 360 picture's geometry: centre, the empty centre's radius and the
// ring's width, the display samples of a polar row, and the cursor's offset
// from the centre (cursor pixel = centre - offset); the isolate fit's centre
// and offset; the zoom the geometry was computed for; the boat symbol.
typedef struct tag_PPI_DISPLAY_DESCRIPTOR {
  PIXEL CenterX, CenterY;
  PIXEL IsolateCenterX, IsolateCenterY;
  U16 u32CenterRadius, u32Width;
  U16 u32MaxSamples;
  POINT s32CursorOffset;
  POINT s32IsolateCursorOffset;
  S32 u8ZoomLevel;
  BOOLEAN bRotated90;
  const struct tag_ICON *pIcon;
} PPI_DISPLAY_DESCRIPTOR;
extern PPI_DISPLAY_DESCRIPTOR s_PPIDisplayDescriptor;
// The 360 zoom level 0-8; the 360 cursor has not moved since it came on; the
// isolate sector must be fitted again.
extern U8 s_u32PPIZoom;
extern BOOLEAN s_bCursorInitWithNoMove;
extern U8 s_u8IsolateSweepSetuped;
// The 360 picture's scale (0 until it is drawn), locked position and
// heading, compass heading, navigation shown in it, sweep setting and pixel
// marks ([x][y], 2 outside the isolate sector).
extern float s_fPixelsPerMM;
extern BOOLEAN s_bLockedPosValid;
extern POINT s_ptLockedPosition;
extern float s_fLockedHeading, s_fHeadingCompass;
extern BOOLEAN s_bNavInMSS;
extern U32 s_u32SweepingSetting;
extern U8 (*s_pu8BitmapAlphaBlending)[480];
// The waypoint under the 360 cursor (0xFFFF none), under lock 101.
extern U32 s_u32CursorWaypoint;

// The 360 picture's notes: TRUE when a note used the key.
BOOLEAN T_N_HISTORY_CONF_bHandleKeys(MSG_KEY_CHANGE *pMsg);

// The cursor pixel to the ping, depth and position under it, published.
void vUpdateSonarCursorPosition(const POINT *pCurrentCursorPosition, BOOLEAN bVerticalScrolling);
// A cursor position (Mercator metres) published with its degrees, distance and bearing.
void vUpdateCursorNavData(const SONAR_PING_LOCATION *pTargetLocation);

// The unzoomed pane's width of the zoom view as drawn: 'SSZW' kept inside the screen.
U32 T_N_HISTORY_u32UnZoomedWidth(void);
