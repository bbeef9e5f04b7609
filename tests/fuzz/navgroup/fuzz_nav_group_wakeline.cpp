// Autopilot-track headers as damaged flash or the autopilot may leave them
// (any count, closest-point index, name bytes, style and colour) through the
// information page, opened and drawn, and the edit dialog, stepped with the
// cursor keys, drawn and saved under any id. The record sits in any slot of
// the table, the last one included, so a read past its 352 points leaves it.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "GRLIB/grlib.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "fuzz_nav_group_keys.h"
#include "fuzz_nav_group_support.h"
#include "fuzz_nav_support.h"
#include "key_message.h"
#include "keyboard/u_keyboard.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "system_state.h"
#include "t_nav_group_priv.h"
#include "t_nav_private.h"
#include "t_nav_store_cmds_private.h"
#include "t_nav_twr_private.h"

namespace {

void Draw(BITMAP *pScreen) {
  if (s_pPopupWindow != nullptr && s_pPopupWindow->bActive && s_pPopupWindow->pDrawFunc != nullptr)
    s_pPopupWindow->pDrawFunc(s_pPopupWindow, pScreen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FUZZ_vStoreSetup("wakeline-pages");
  // The raster palette and the navigation symbols and dash, as the unit has
  // them, so that the dialog's style row draws its art.
  static const bool s_bRaster = [] {
    gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
    return navtask::bRegisterOverlayBitmaps() != FALSE;
  }();
  (void)s_bRaster;
  H_DATABASE_bUpdateValueBoolean(FCID("SIUF"), TRUE, P_NORMAL);
  FUZZ_vFreshManager();
  FUZZ_READER r{data, size};
  // The controls first, then the header, then as many points as are left.
  const U16 slot = r.Byte() % NAV_WAKELINE_SLOTS;
  const U16 infoSlot = r.Word();
  const U16 editSlot = (r.Byte() & 1) ? slot : r.Word();
  U8 keys[16] = {};
  r.Take(keys, sizeof keys);
  const U16 saveId = r.Word();
  WAKELINE &k = twr::s_Wakeline[slot];
  r.Take(&k.tHeader, sizeof k.tHeader);
  k.tHeader.u32DateTime |= 1;
  if (k.tHeader.nCount == 0) k.tHeader.nCount = 1;
  for (POINT &p : k.aTrackPoints) p = POINT{static_cast<S32>(r.Word()) * 300, static_cast<S32>(r.Word()) * 300};
  const WAKELINE_HEADER header = k.tHeader;
  T_NAV_GROUP_DATA_vInitGroups();
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  const U16 id = U_NAV_TWR_u16WakelineId(slot);
  T_NAV_GROUP_DATA_bAddLink(root, id);
  T_NAV_GROUP_vSetup();
  BITMAP screen = FUZZ_tScreen();

  // The information page from the row, then with the closest point as the
  // autopilot or the flash file left it; and for any slot number.
  T_NAV_GROUP_bEnterDirectory(root, id);
  T_NAV_GROUP_vWakelineInfo(0);
  Draw(&screen);
  k.tHeader.u32ClosestTP = header.u32ClosestTP;
  k.tHeader.u32ClosestDTG = header.u32ClosestDTG;
  k.tHeader.u32ClosestBRG = header.u32ClosestBRG;
  Draw(&screen);
  T_NAV_GROUP_vSelectedWakelineInfo(infoSlot, TRUE);
  Draw(&screen);
  s_pPopupWindow = nullptr;

  // The edit dialog: stepped, drawn and saved through its Save row.
  T_NAV_GROUP_vEditSelectedWakeline_Setup(editSlot, TRUE);
  for (U8 b : keys) {
    static const CURSOR_POSITION cursor[] = {CURSOR_NORTH, CURSOR_SOUTH, CURSOR_EAST, CURSOR_WEST};
    FUZZ_vCursorKey(cursor[b % 4]);
    Draw(&screen);
  }
  // A save under any id, the record as the dialog left it.
  if (s_pPopupWindow != nullptr) {
    auto *w = reinterpret_cast<POPUP_EDIT_WINDOW *>(s_pPopupWindow);
    if (w->pData != nullptr) T_NAV_GROUP_vSaveWakeline(w->pData, saveId);
  }
  T_NAV_GROUP_vResetState();
  return 0;
}
