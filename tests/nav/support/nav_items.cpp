/*
 * Brings the data store, the data directory and the navigation tables to a known start and gives
 * tests short access to data-store items. Setters and readers turn the name into an id through one
 * helper. Waypoints are put straight into the table, so no save, file or notice results from them.
 */
#include "nav_items.h"

#include <cstring>
#include <filesystem>

#include "database/u_convert.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav_data_dir.h"
#include "t_nav_private.h"

#include "t_nav_twr_private.h"

namespace {
// Four characters are read without a length check, so a name must have at least that many.
FOURCHARID Id(const char *id) { return FCID(id[0], id[1], id[2], id[3]); }
}  // namespace

void NavItems::FreshStore() {
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  // The directory has to be emptied before the flash files are set up below, so that nothing from
  // an earlier test is found.
  std::filesystem::remove_all(NAVF_sDataDir());
  std::filesystem::create_directories(NAVF_sDataDir());
  SetState(STATE_NORMAL_RUN);
  twr::vResetAll();
  T_NAV_NVRAM_vInit();
  navtask::vResetState();
  T_NAV_vSetDefaultSettings(FALSE);
}

void NavItems::SetState(SYSTEM_STATE eState) {
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), eState, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
}

void NavItems::SetU32(const char *id, U32 u) { H_DATABASE_bUpdateValueU32(Id(id), u, P_NORMAL); }
void NavItems::SetS32(const char *id, S32 s) { H_DATABASE_bUpdateValueS32(Id(id), s, P_NORMAL); }
void NavItems::SetFloat(const char *id, float f) { H_DATABASE_bUpdateValueFloat(Id(id), f, P_NORMAL); }
void NavItems::SetBool(const char *id, bool b) { H_DATABASE_bUpdateValueBoolean(Id(id), b ? TRUE : FALSE, P_NORMAL); }
bool NavItems::Has(const char *id) {
  U32 u = 0;
  return H_DATABASE_bFetchU32(Id(id), &u, nullptr, nullptr) != FALSE;
}
U32 NavItems::U32Of(const char *id) {
  // An unlikely start value, because a failed EXPECT doesn't stop the test and this is then what
  // gets returned.
  U32 u = 0xBADBADu;
  EXPECT_TRUE(H_DATABASE_bFetchU32(Id(id), &u, nullptr, nullptr)) << id;
  return u;
}
S32 NavItems::S32Of(const char *id) { return static_cast<S32>(U32Of(id)); }
float NavItems::FloatOf(const char *id) {
  float f = -12345.0f;
  EXPECT_TRUE(H_DATABASE_bFetchFloat(Id(id), &f, nullptr, nullptr)) << id;
  return f;
}
bool NavItems::BoolOf(const char *id) { return U32Of(id) != 0; }

U16 NavItems::PutWaypoint(U32 slot, POINT pt, const char *name, U8 u8Status, U8 u8Icon) {
  WAYPOINT &w = twr::s_Waypoint[0][slot];
  w = WAYPOINT{};
  w.u8Status = u8Status;
  w.u8Icon = u8Icon;
  w.u32DateTime = 1000;
  w.pt = pt;
  // A name that fills the field gets no terminator; a shorter one is padded by the zeroed
  // structure.
  std::memcpy(w.sName, name, strnlen(name, sizeof w.sName));
  // The maximum is one past the highest slot and is only ever raised: slot 5 makes it 6.
  if (twr::s_nMaxUsedWaypointIndex[0] < static_cast<S32>(slot) + 1) {
    twr::s_nMaxUsedWaypointIndex[0] = static_cast<S32>(slot) + 1;
  }
  return U_NAV_TWR_u16WaypointId(0, slot);
}
