// The system status view and the IP address editor while they are not built:
// an empty page, and an editor that is never open and takes no key.
#include "graphics/g_box.h"
#include "graphics/g_bitmap.h"
#include "startup/t_startup.h"

void T_STARTUP_vDrawSelfTestView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  POINT origin{0, 0};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[COLOR_BLACK], &origin, static_cast<U32>(pBitmap->pixels_wide),
                    static_cast<U32>(pBitmap->pixels_high));
}

BOOLEAN T_STARTUP_EDIT_bHandleConfKeys(const GENERIC_MESSAGE *) { return FALSE; }
BOOLEAN T_STARTUP_EDIT_bHandleKeys(const GENERIC_MESSAGE *) { return FALSE; }
void T_STARTUP_EDIT_vResetState(void) {}
