// What the group tree and its maintenance share: the kinds of links, the walk
// guards and the module state. Everything here is guarded by RES_NAV_DATA.
#pragma once

#include <bitset>

#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group_data.h"
#include "types.h"

namespace grp {

// ---- Links -------------------------------------------------------------------------------

enum LINK_KIND { LINK_NONE, LINK_WAYPOINT, LINK_GROUP, LINK_ROUTE, LINK_OWN_TRACK, LINK_OTHER_TRACK, LINK_WAKELINE };

constexpr S32 SEPARATOR_SLOT = NAV_WAYPOINT_SLOTS - 1;

// The own unit id (bits 6 to 10).
U16 u16UnitID(void);

// The slot of a group id (0xCFFF: 2999), or -1.
inline S32 nGroupSlot(U16 id) {
  if (id == NAV_ROOT_SEPARATOR_ID) return SEPARATOR_SLOT;
  if ((id & 0xC000) != 0xC000 || (id & 0x3000) != 0 || (id & 0xFFF) >= NAV_WAYPOINT_SLOTS) return -1;
  return id & 0xFFF;
}

// What a link names, with this unit's id for saved tracks.
inline LINK_KIND eKind(U16 id) {
  if (id == NAV_NO_ITEM) return LINK_NONE;
  if (id < 0x4000) return (id & 0xFFF) < NAV_WAYPOINT_SLOTS ? LINK_WAYPOINT : LINK_NONE;
  if ((id & 0xC000) == 0xC000) return nGroupSlot(id) >= 0 ? LINK_GROUP : LINK_NONE;
  if ((id & 0xCE00) == 0x4C00) return (id & 0x1FF) < NAV_WAKELINE_SLOTS ? LINK_WAKELINE : LINK_NONE;
  if ((id & 0xC800) == 0x8800) return (id & 0x7FF) < NAV_ROUTE_SLOTS ? LINK_ROUTE : LINK_NONE;
  if ((id & 0xC800) == 0x8000) {
    if ((id & 0x3F) >= NAV_TRACK_SLOTS) return LINK_NONE;
    return (id & 0x17C0) == u16UnitID() ? LINK_OWN_TRACK : LINK_OTHER_TRACK;
  }
  return LINK_NONE;
}

// Slot i of the own waypoint table (0 to 2999), and the waypoint a
// waypoint link names in any data space.
extern WAYPOINT *const s_pOwnTable;
inline WAYPOINT *pOwnSlot(U32 u32Slot) { return s_pOwnTable + u32Slot; }
inline WAYPOINT *pLinkedWaypoint(U16 id) { return (id & 0x3000) == 0 ? pOwnSlot(id & 0xFFF) : T_NAV_pGetWaypoint(id); }
inline U32 u32RouteIndex(U16 id) { return id & 0x7FFu; }
inline U32 u32TrackIndex(U16 id) { return id & 0x3Fu; }
inline U32 u32WakelineIndex(U16 id) { return id & 0x3Fu; }
inline bool bIsGroupLink(U16 id) { return eKind(id) == LINK_GROUP; }

// The header or body a group id names in the own tables or a space; null
// unless the slot holds that status.
GROUP_HEADER *pHeader(NAV_DATA_SPACE *pData, U16 id);
GROUP_BODY *pBody(NAV_DATA_SPACE *pData, U16 id);
// Writes a changed header or body back (own tables: its file too).
void vWrite(NAV_DATA_SPACE *pData, U16 id, const void *pSlot);
// A linked group's parent becomes the target (the root keeps none).
void vSetParent(NAV_DATA_SPACE *pData, U16 u16Link, U16 u16Target);
// A body with twelve empty places.
GROUP_BODY tEmptyBody(bool bLocked, U16 u16Next);

// ---- Walk guards ---------------------------------------------------------------------------

// Slots entered by one walk: each body once (a chain that comes back is cut),
// each group once.
class SLOT_SET {
 public:
  void vClear() { m_bits.reset(); }
  // False when the slot was in the set already.
  bool bInsert(S32 slot) {
    if (slot < 0 || slot >= static_cast<S32>(NAV_WAYPOINT_SLOTS) || m_bits.test(static_cast<size_t>(slot)))
      return false;
    m_bits.set(static_cast<size_t>(slot));
    return true;
  }
  bool bHas(S32 slot) const {
    return slot >= 0 && slot < static_cast<S32>(NAV_WAYPOINT_SLOTS) && m_bits.test(static_cast<size_t>(slot));
  }

 private:
  std::bitset<NAV_WAYPOINT_SLOTS> m_bits;
};

// Bodies visited by the current add, remove or collection walk.
extern SLOT_SET s_Bodies;
// Groups entered by the current collection.
extern SLOT_SET s_Headers;
// Starts a walk's body list with its first body.
void vStartBodies(U16 u16FirstBody);

// ---- State ---------------------------------------------------------------------------------

extern U16 s_IdRootGroup;
extern U16 s_DefaultGroupID;

// The "Home" name in the current language, padded to 12 characters.
void vRootName(char (&acName)[NAV_GROUP_NAME_LEN]);
// A header's name is the root name (12 characters compared).
bool bIsRootName(const char *sName);

}  // namespace grp
