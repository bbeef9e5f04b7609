// The system status view and the IP address editor while they are not built:
// an empty page, and an editor that is never open and takes no key; its MAC
// text formatter is there already.
#include "graphics/g_box.h"
#include "graphics/g_bitmap.h"
#include "database/h_database.h"
#include "network/t_slp_client.h"
#include "startup/t_startup.h"

void T_STARTUP_vDrawSelfTestView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  POINT origin{0, 0};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[COLOR_BLACK], &origin, static_cast<U32>(pBitmap->pixels_wide),
                    static_cast<U32>(pBitmap->pixels_high));
}

BOOLEAN T_STARTUP_EDIT_bHandleConfKeys(const GENERIC_MESSAGE *) { return FALSE; }
BOOLEAN T_STARTUP_EDIT_bHandleKeys(const GENERIC_MESSAGE *) { return FALSE; }
void T_STARTUP_EDIT_vResetState(void) {}

void T_STARTUP_EDIT_vFormatMACAddress(char *sAddress) {
  U32 mac = 0;
  if (!H_DATABASE_bFetchU32(FCID("SMAC"), &mac, nullptr, nullptr)) mac = 0;
  T_SLP_CLIENT_vFormatMac(mac, sAddress);
}
