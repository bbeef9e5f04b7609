// What the wireless remote's data boxes show of the remote itself: its
// battery gauge in the top-right corner, ten segments of ten per cent.
#include "graphics/g_box.h"
#include "t_btremote_keys.h"
#include "t_btremote_private.h"

namespace {

constexpr COLOR kGrey = 0xAD55, kGreen = 0x07E0, kRed = 0xF800;
constexpr U32 SEGMENTS = 10;

}  // namespace

void T_BTREMOTE_vDrawBatteryLife(BITMAP *pBitmap) {
  const U32 b = btremote::s_u32BatteryStatus;
  if (b == 0) return;  // unknown: no gauge
  POINT pt{764, 429};
  G_BOX_vDrawFilled(pBitmap, kGrey, &pt, 2, 51);
  G_BOX_vDrawFilled(pBitmap, kGrey, &pt, 36, 2);
  // The heartbeat carries a byte: a charge above 100 % is a full gauge, never
  // one drawn past its frame.
  U32 n = (b + 9) / 10;
  if (n > SEGMENTS) n = SEGMENTS;
  POINT fill{766, 431};
  G_BOX_vDrawFilled(pBitmap, n > 2 ? kGreen : kRed, &fill, 34, 5 * n - 1);
}
