// Walks along a group's chain of bodies, guarded against chains that come
// back on themselves, and the chain edits built on them: filling places with
// many links and taking one link out.
#pragma once

#include "t_nav_group_data_private.h"

namespace grp {

// The body is a body (slot 2999 of a copy may be missing for 0xCFFF) not yet
// in the set; records it.
bool WALK_bUniqueBody(NAV_DATA_SPACE *pData, U16 u16BodyId, SLOT_SET &visited);

// Calls f(id, body) for every body from u16First until f answers true, the
// chain ends (0xFFFF, or 0xCFFF unless bThroughSeparator), a body names
// itself, or the next body is refused: then the loop is cut in memory (the
// body's next set to 0xFFFF, not written). Returns the last body walked.
template <class F>
U16 WALK_nChain(NAV_DATA_SPACE *pData, U16 u16First, bool bThroughSeparator, SLOT_SET &visited, F &&f) {
  if (u16First == NAV_NO_ITEM || !visited.bInsert(nGroupSlot(u16First))) return NAV_NO_ITEM;
  U16 id = u16First;
  U16 u16Last = NAV_NO_ITEM;
  for (;;) {
    GROUP_BODY *b = pBody(pData, id);
    if (b == nullptr) break;
    u16Last = id;
    if (f(id, *b)) break;
    const U16 next = b->u16NextIndex;
    if (next == NAV_NO_ITEM || (next == NAV_ROOT_SEPARATOR_ID && !bThroughSeparator)) break;
    if (nGroupSlot(next) == nGroupSlot(id)) break;
    if (!WALK_bUniqueBody(pData, next, visited)) {
      b->u16NextIndex = NAV_NO_ITEM;
      break;
    }
    id = next;
  }
  return u16Last;
}

// Ids that an allocation may move (a compaction of the waypoint table): they
// follow their waypoints while held.
void WALK_vHoldPending(U16 *pu16Ids, U32 u32Count);
void WALK_vFollowPending(U16 u16OldId, U16 u16NewId);

// Several links into one chain of the own tree: links already there are
// overwritten with 0xFFFF in the ids, the others fill empty places from the
// first one on and then new bodies.
bool WALK_bFillChain(U16 u16Target, GROUP_HEADER *pGroup, U16 u16Start, bool bRootShared, bool bNoSharedBody,
                     U16 *pu16Ids, U32 u32Count);

// Takes the first occurrence of a link out of a chain; an emptied body leaves
// the chain unless it is the separator body or the last shared body of the
// root. With bDeadGroup every occurrence is cleared in memory and the answer
// is false.
bool WALK_bRemoveFromChain(NAV_DATA_SPACE *pData, U16 u16Target, GROUP_HEADER *pGroup, U16 u16Start, U16 u16Link,
                           bool bDeadGroup, bool bStopAtSeparator);

}  // namespace grp
