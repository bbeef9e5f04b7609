/*
 * Edits a group's chain of bodies, each of which holds links and the id of the next body. Filling
 * walks the chain to strike out links already present, then uses its empty places and finally
 * appends new bodies; removal clears one place and can unhook the body this empties. Walks over
 * the own tree share s_Bodies as their visited set, so it is cleared before each one and walks
 * using it must not be nested. The request's ids are held only around an allocation, so that they
 * can be rewritten if waypoints move.
 */
#include "t_nav_group_walk.h"

#include <algorithm>
#include <bitset>
#include <iterator>

namespace grp {

namespace {

// Borrowed from the caller of WALK_vHoldPending, whose array has to stay alive until the hold is
// ended with nullptr.
U16 *s_pu16Pending = nullptr;
U32 s_u32Pending = 0;

bool bIsSeparatorBody(U16 id) { return nGroupSlot(id) == SEPARATOR_SLOT; }

}  // namespace

bool WALK_bUniqueBody(NAV_DATA_SPACE *pData, U16 u16BodyId, SLOT_SET &visited) {
  if (u16BodyId == NAV_NO_ITEM) return true;
  const S32 slot = nGroupSlot(u16BodyId);
  if (slot < 0) return false;
  if (pBody(pData, u16BodyId) == nullptr) {
    // A copy without its separator body still passes here, unrecorded; the walk then finds no body
    // for 0xCFFF and ends there without cutting the chain.
    return pData != nullptr && u16BodyId == NAV_ROOT_SEPARATOR_ID && T_NAV_pGetGroupSlotEX(pData, u16BodyId) == nullptr;
  }
  return visited.bInsert(slot);
}

void WALK_vHoldPending(U16 *pu16Ids, U32 u32Count) {
  s_pu16Pending = pu16Ids;
  s_u32Pending = pu16Ids == nullptr ? 0 : u32Count;
}

void WALK_vFollowPending(U16 u16OldId, U16 u16NewId) {
  for (U32 i = 0; i < s_u32Pending; ++i) {
    if (s_pu16Pending[i] == u16OldId) s_pu16Pending[i] = u16NewId;
  }
}

// A false answer can leave the request partly done: links already put into empty places or earlier
// new bodies stay there.
bool WALK_bFillChain(U16 u16Target, GROUP_HEADER *pGroup, U16 u16Start, bool bRootShared, bool bNoSharedBody,
                     U16 *pu16Ids, U32 u32Count) {
  static std::bitset<0x10000> s_present;
  s_present.reset();
  U16 u16FirstEmpty = NAV_NO_ITEM;
  s_Bodies.vClear();
  const U16 u16Last = WALK_nChain(nullptr, u16Start, false, s_Bodies, [&](U16 id, GROUP_BODY &b) {
    for (U16 link : b.u16Item) {
      if (link != NAV_NO_ITEM) {
        s_present.set(link);
      } else if (u16FirstEmpty == NAV_NO_ITEM) {
        u16FirstEmpty = id;
      }
    }
    return false;
  });
  U32 u32Left = 0;
  for (U32 i = 0; i < u32Count; ++i) {
    if (pu16Ids[i] != NAV_NO_ITEM && s_present.test(pu16Ids[i])) pu16Ids[i] = NAV_NO_ITEM;
    if (pu16Ids[i] != NAV_NO_ITEM) ++u32Left;
  }
  if (u32Left == 0) return true;

  U32 next = 0;  // the next id of the request to place
  auto takeId = [&]() {
    while (next < u32Count && pu16Ids[next] == NAV_NO_ITEM) ++next;
    return next < u32Count ? pu16Ids[next++] : NAV_NO_ITEM;
  };
  if (u16FirstEmpty != NAV_NO_ITEM) {
    // The first walk recorded these bodies, so without clearing the set this one would be refused
    // at its first body.
    s_Bodies.vClear();
    WALK_nChain(nullptr, u16FirstEmpty, false, s_Bodies, [&](U16 id, GROUP_BODY &b) {
      bool bChanged = false;
      for (U16 &link : b.u16Item) {
        if (link != NAV_NO_ITEM || u32Left == 0) continue;
        link = takeId();
        --u32Left;
        bChanged = true;
        vSetParent(nullptr, link, u16Target);
      }
      if (bChanged) vWrite(nullptr, id, &b);
      return u32Left == 0;
    });
  }
  if (u32Left == 0) return true;

  // New bodies at the end of the chain.
  GROUP_BODY *pPrevious = nullptr;
  bool bLocked;
  if (u16Start == NAV_NO_ITEM) {
    bLocked = !bNoSharedBody && pGroup->bWpNotShared;
  } else {
    pPrevious = pBody(nullptr, u16Last);
    if (pPrevious == nullptr) return false;
    // The walk also stops at a body that names itself; appending there would overwrite a next
    // index that is not a chain end.
    if (pPrevious->u16NextIndex != NAV_NO_ITEM && pPrevious->u16NextIndex != NAV_ROOT_SEPARATOR_ID) return false;
    bLocked = bIsSeparatorBody(u16Last) || pPrevious->bWpNotShared;
  }
  U16 u16Previous = u16Last;
  // In the root, a shared chain A -> 0xCFFF grows to A -> N -> 0xCFFF, which keeps the bodies
  // behind the separator reachable.
  const U16 u16End = bRootShared && !bLocked ? NAV_ROOT_SEPARATOR_ID : NAV_NO_ITEM;
  while (u32Left > 0) {
    WALK_vHoldPending(pu16Ids, u32Count);
    const U16 u16New = bLocked ? T_NAV_nAllocGroupSlot(TRUE) : T_NAV_nAllocGroupSlot(FALSE);
    WALK_vHoldPending(nullptr, 0);
    if (u16New == NAV_NO_ITEM) return false;
    GROUP_BODY body = tEmptyBody(bLocked, u16End);
    for (U16 &link : body.u16Item) {
      if (u32Left == 0) break;
      link = takeId();
      --u32Left;
      vSetParent(nullptr, link, u16Target);
    }
    // The new body is stored before its predecessor or the group header names it, so neither
    // points to an unfilled slot.
    T_NAV_bSetGroupSlot(u16New, reinterpret_cast<const GROUP_SLOT *>(&body));
    if (pPrevious == nullptr) {
      pGroup->u16FirstBodyIndex = u16New;
      vWrite(nullptr, u16Target, pGroup);
    } else {
      pPrevious->u16NextIndex = u16New;
      vWrite(nullptr, u16Previous, pPrevious);
    }
    pPrevious = pBody(nullptr, u16New);
    u16Previous = u16New;
  }
  return true;
}

bool WALK_bRemoveFromChain(NAV_DATA_SPACE *pData, U16 u16Target, GROUP_HEADER *pGroup, U16 u16Start, U16 u16Link,
                           bool bDeadGroup, bool bStopAtSeparator) {
  SLOT_SET local;
  SLOT_SET &visited = pData == nullptr ? s_Bodies : local;
  visited.vClear();
  if (u16Start == NAV_NO_ITEM || !visited.bInsert(nGroupSlot(u16Start))) return false;
  U16 u16Previous = NAV_NO_ITEM;
  U16 id = u16Start;
  for (;;) {
    GROUP_BODY *b = pBody(pData, id);
    if (b == nullptr) return false;
    U16 *pFound = std::find(std::begin(b->u16Item), std::end(b->u16Item), u16Link);
    if (pFound != std::end(b->u16Item)) {
      *pFound = NAV_NO_ITEM;
      if (!bDeadGroup) {
        const bool bEmpty =
            std::all_of(std::begin(b->u16Item), std::end(b->u16Item), [](U16 link) { return link == NAV_NO_ITEM; });
        // With A -> B -> 0xFFFF and B emptied, A takes 0xFFFF as its next and B is freed. With B
        // -> 0xCFFF, B is kept and written empty.
        if (bEmpty && !bIsSeparatorBody(id) && b->u16NextIndex != NAV_ROOT_SEPARATOR_ID) {
          if (u16Previous == NAV_NO_ITEM) {
            pGroup->u16FirstBodyIndex = b->u16NextIndex;
            vWrite(pData, u16Target, pGroup);
          } else {
            GROUP_BODY *pPrevious = pBody(pData, u16Previous);
            pPrevious->u16NextIndex = b->u16NextIndex;
            vWrite(pData, u16Previous, pPrevious);
          }
          // Freed last, once the header or previous body no longer leads to this slot.
          T_NAV_vFreeGroupSlotEX(pData, id);
        } else {
          vWrite(pData, id, b);
        }
        return true;
      }
    }
    const U16 next = b->u16NextIndex;
    if (next == NAV_NO_ITEM || (next == NAV_ROOT_SEPARATOR_ID && bStopAtSeparator)) return false;
    if (nGroupSlot(next) == nGroupSlot(id)) return false;
    if (!WALK_bUniqueBody(pData, next, visited)) {
      b->u16NextIndex = NAV_NO_ITEM;
      return false;
    }
    u16Previous = id;
    id = next;
  }
}

}  // namespace grp
