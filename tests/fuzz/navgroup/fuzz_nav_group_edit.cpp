// Key sequences through the "Edit Waypoint" dialog: every field's value must
// stay within its length and terminated whatever the keys, every position
// format must be handled, and the dialog must draw after every key.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "fuzz_nav_support.h"
#include "keyboard/u_keyboard.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_conf.h"
#include "system_state.h"
#include "t_nav_group_priv.h"
#include "t_nav_twr_private.h"

namespace {

std::vector<U32> &Pixels() {
  static std::vector<U32> v(800 * 480 / 2);
  return v;
}

void vCheck(const POPUP_EDIT_WINDOW &w) {
  for (const EDIT_FIELD *f = w.pEditFields; f->name != nullptr; ++f) {
    if (f->type != EDIT_TYPE_CHAR) continue;
    if (strnlen(f->value_string, f->string_len + 1u) > f->string_len) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::filesystem::path s_dir = FUZZ_MakeDataDir("wpedit");
  (void)s_dir;
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_POINT_OF_SALE, 2, D_UNSIGNED32, nullptr, 0xFFFFFFFFu);
  twr::vResetAll();
  T_NAV_GROUP_vResetState();
  T_NAV_CONF_vReset(0);
  FUZZ_READER r{data, size};
  H_DATABASE_bUpdateEverythingU32(FCID("SIPF"), r.Byte() % 9, 2, D_UNSIGNED32, nullptr, 0xFFFFFFFFu);
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_GROUP_DATA_vInitGroups();
  WAYPOINT w{};
  w.u8Status = r.Byte() & 1 ? 3 : WAYPOINT_STATUS_WAYPOINT;
  w.u8Icon = r.Byte() % NAV_ICON_COUNT;
  w.u32DateTime = 1000;
  w.pt = POINT{static_cast<S32>(r.Long() % 40000000) - 20000000, static_cast<S32>(r.Long() % 30000000) - 15000000};
  r.Take(w.sName, sizeof w.sName);
  const U16 id = T_NAV_nAddWaypoint(&w, FALSE);
  if (id == NAV_NO_ITEM) return 0;
  T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), id);
  if (!T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(id)) return 0;
  const auto *win = reinterpret_cast<POPUP_EDIT_WINDOW *>(s_pPopupWindow);
  BITMAP screen{};
  G_BUFFERS_pCreateBitmap(800, 480, &screen, Pixels().data());
  static const U32 kKeys[] = {KEY_BIT_CURSOR, KEY_BIT_CURSOR, KEY_BIT_CURSOR, KEY_BIT_CURSOR, KEY_BIT_EXIT, KEY_BIT_MARK};
  while (r.n > 0 && s_pPopupWindow != nullptr && s_pPopupWindow->bActive) {
    const U8 b = r.Byte();
    MSG_KEY_CHANGE k{};
    k.key = kKeys[b % 6];
    k.state = KEY_DOWN;
    k.cursor = static_cast<CURSOR_POSITION>(1 + (b >> 4) % 8);
    T_NAV_GROUP_bHandleKeys(&k);
    vCheck(*win);
    T_NAV_GROUP_vEditWindowDraw(s_pPopupWindow, &screen);
    // An open question is answered at once, either way.
    if (k.key == KEY_BIT_EXIT && win->parent.bActive) (b & 1 ? T_NAV_GROUP_vNavConfYes : T_NAV_GROUP_vNavConfNo)();
  }
  T_NAV_CONF_vReset(0);
  return 0;
}
