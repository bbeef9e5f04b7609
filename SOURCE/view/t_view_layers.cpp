// The layer list of the view task: registration and removal of layers and
// split-view sides, their visibility and split-position settings, and the
// choice of the next view. The list is changed only in the view task's thread,
// always under lock 16; other tasks read it under the same lock.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "runtime/h_memory.h"
#include "system_state.h"
#include "fcid.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "t_view_private.h"

namespace {

LAYER_ITEM *s_playerHeadPointer = nullptr;
bool s_bSelectableViewsLogged = false;

// A view shown only because the one asked for is not in the list is a
// stand-in. Views come and go while the unit starts (the chart views with the
// first position, the sonar views anew once the transducer is settled), so the
// view asked for (by a key, the start-up choice or another task) is kept: the
// stand-in is the first selectable view after its place in the list (the list
// is in layer order), chosen again as views come, and the view asked for comes
// back once it is registered. Otherwise the unit would end on whatever view is
// first in the list. Touched in the view task's thread only.
S32 s_s32WantedView = NO_VIEW_PRIORITY;
// Stand-ins written whose new data has not come back yet, oldest first.
constexpr U32 STAND_INS_PENDING_MAX = 16;
S32 s_as32PendingStandIn[STAND_INS_PENDING_MAX];
U32 s_u32PendingStandIns = 0;

// The view the data store holds now (new data for it may still be on its way).
S32 s_s32ViewNow(void) {
  S32 s32Now = NO_VIEW_PRIORITY;
  return H_DATABASE_bFetchS32(CVEW, &s32Now, nullptr, nullptr) ? s32Now : static_cast<S32>(T_VIEW_eShownView());
}

bool s_bPendingStandIn(S32 s32View) {
  return std::find(s_as32PendingStandIn, s_as32PendingStandIn + s_u32PendingStandIns, s32View) !=
         s_as32PendingStandIn + s_u32PendingStandIns;
}

// A view another task wrote that this task has not taken in yet: its new data
// makes it the view asked for, so it is no stand-in to replace.
bool s_bViewAskedForOnTheWay(S32 s32Now) {
  return s32Now != static_cast<S32>(T_VIEW_eShownView()) && !s_bPendingStandIn(s32Now);
}

// Lock 16 for the lifetime of a scope. The lock nests, so the view task may
// hold it while calling helpers that take it again.
struct ViewListLock : L_MUTEX_HOLD {
  ViewListLock() : L_MUTEX_HOLD(RES_VIEW_LIST) {}
};

bool s_bKnownLayer(S32 layer) { return T_VIEW_bKnownLayer(layer); }

bool s_bKnownWhereUsed(S32 where) { return where == USED_BY_ALL || where == USED_BY_NONE || s_bKnownLayer(where); }

bool s_bRegisteredSide(S32 eSplit) {
  return eSplit == SPLIT_FULL_WINDOW || eSplit == SPLIT_LEFT_WINDOW || eSplit == SPLIT_RIGHT_WINDOW;
}

// Points the predecessor (every side of it) or the head at pTarget.
void s_vLinkAfter(LAYER_ITEM *pPrev, LAYER_ITEM *pTarget) {
  if (pPrev == nullptr) {
    s_playerHeadPointer = pTarget;
    return;
  }
  for (LAYER_ITEM *pSide = pPrev; pSide != nullptr; pSide = pSide->pSplit) pSide->next = pTarget;
}

// A further side of an existing layer (pFirst); FALSE when it is refused.
bool s_bAddSide(LAYER_ITEM *pFirst, LAYER_ITEM *pNew) {
  if (pNew->eSplit == SPLIT_FULL_WINDOW || pNew->fcidSplitControl != pFirst->fcidSplitControl) return false;
  LAYER_ITEM *pLast = pFirst;
  for (LAYER_ITEM *pSide = pFirst; pSide != nullptr; pSide = pSide->pSplit) {
    if (pSide->eSplit == pNew->eSplit || pSide->eSplit == SPLIT_FULL_WINDOW) return false;
    pLast = pSide;
  }
  pNew->next = pLast->next;
  pNew->where_used = pLast->where_used;
  pNew->fcidDisplay = pLast->fcidDisplay;
  pNew->bDefault = pLast->bDefault;
  pNew->bCurrentDisplayMode = pLast->bCurrentDisplayMode;
  pNew->s32SplitPercentage = pLast->s32SplitPercentage;
  pNew->pString = pLast->pString;
  pLast->pSplit = pNew;
  return true;
}

// Visibility, menu entry and split position of a layer new to the list.
void s_vSetUpNewLayer(LAYER_ITEM *pNew) {
  if (pNew->fcidDisplay == 0) {
    pNew->bCurrentDisplayMode = TRUE;
  } else {
    DB_DATA_TYPE value;
    DB_ATTRIBUTES attributes{};
    if (H_DATABASE_bFetch(pNew->fcidDisplay, &value, nullptr, &attributes)) {
      pNew->bCurrentDisplayMode = static_cast<BOOLEAN>(value.u32Val & 0xFFu);
      H_DATABASE_bRegisterForDataWithConditions(pNew->fcidDisplay, M_VIEW, TRUE, FALSE, FALSE);
      pNew->pString = attributes.ppcText;
      if (pNew->pString != nullptr) {
        T_VIEW_vRegisterViewsMenuEntry(pNew->layer, pNew->pString, pNew->fcidDisplay);
        GUI_vSetViewRegisteration(pNew->layer, TRUE);
      } else {
        log_me("!!!Error!!! Try to register menu with null pointer! %s,%u\n", __FILE__, __LINE__);
      }
    } else {
      // Nobody has created the display item: nothing says the layer is wanted.
      pNew->bCurrentDisplayMode = FALSE;
    }
  }
  if (pNew->fcidSplitControl != 0) {
    S32 s32Percent = 0;
    if (H_DATABASE_bFetchS32(pNew->fcidSplitControl, &s32Percent, nullptr, nullptr)) {
      H_DATABASE_bRegisterForDataWithConditions(pNew->fcidSplitControl, M_VIEW, TRUE, FALSE, FALSE);
      pNew->s32SplitPercentage = s32Percent;
    }
  }
}

bool s_bInsertLayer(LAYER_ITEM *pNew) {
  ViewListLock lock;
  LAYER_ITEM *pPrev = nullptr;
  LAYER_ITEM *pItem = s_playerHeadPointer;
  while (pItem != nullptr && pItem->layer < pNew->layer) {
    pPrev = pItem;
    pItem = pItem->next;
  }
  if (pItem != nullptr && pItem->layer == pNew->layer) {
    if (!s_bAddSide(pItem, pNew)) return false;
  } else {
    pNew->next = pItem;
    s_vLinkAfter(pPrev, pNew);
    s_vSetUpNewLayer(pNew);
  }
  if (pNew->eSplit != SPLIT_FULL_WINDOW) T_VIEW_vSetupSplitControls(pNew->layer, pNew->eSplit, pNew->fcidSplitControl);
  return true;
}

bool s_bRemoveLayer(LAYER_ID layer, SPLIT_WINDOW_TYPE eLocation) {
  LAYER_ITEM *pPrev = nullptr;
  LAYER_ITEM *pItem = s_playerHeadPointer;
  while (pItem != nullptr && pItem->layer != layer) {
    pPrev = pItem;
    pItem = pItem->next;
  }
  if (pItem == nullptr) return false;
  LAYER_ITEM *pSidePrev = nullptr;
  LAYER_ITEM *pSide = pItem;
  while (pSide != nullptr && pSide->eSplit != eLocation) {
    pSidePrev = pSide;
    pSide = pSide->pSplit;
  }
  if (pSide == nullptr) return false;

  if (pSidePrev != nullptr) {
    pSidePrev->pSplit = pSide->pSplit;
  } else if (pSide->pSplit != nullptr) {
    s_vLinkAfter(pPrev, pSide->pSplit);  // the second side takes the first one's place
  } else {
    s_vLinkAfter(pPrev, pSide->next);
    if (pSide->fcidDisplay != 0 && pSide->pString != nullptr) {
      T_VIEW_vUnregisterViewsMenuEntry(pSide->pString);
      GUI_vSetViewRegisteration(layer, FALSE);
    }
  }
  if (pSide->eSplit != SPLIT_FULL_WINDOW) T_VIEW_vRemoveSplitControls(layer, pSide->eSplit);
  H_MEMORY_vFree(pSide);
  return true;
}

// A view that has just become selectable (registered, or shown by its
// display item): while a stand-in shows, the view asked for may be there now,
// or a better stand-in.
void s_vStandInReconsidered(const LAYER_ITEM *pItem) {
  if (!T_VIEW_bSelectable(pItem)) return;
  const S32 s32Now = s_s32ViewNow();
  if (s32Now == s_s32WantedView || s_bViewAskedForOnTheWay(s32Now)) return;
  const LAYER_ID eBest = T_VIEW_eStandInView();
  if (eBest == s_s32WantedView) log_me("T_VIEW: view %d is in the list now and shown", static_cast<int>(eBest));
  if (eBest != s32Now) {
    T_VIEW_vViewSwitched();
    T_VIEW_vWriteStandInView(eBest);
  }
}

}  // namespace

// The runs of the layer numbering; 0 is the where-used mark of a view, not a layer.
bool T_VIEW_bKnownLayer(S32 layer) {
  return (layer >= STARTUP_SPLASH_VIEW_PRIORITY && layer <= CRASH_DEBUG) ||
         (layer >= NORMAL_VIEW_PRIORITIES && layer <= VIDEO_OUT_NTC7_COMPOSITE_PRIORITY) ||
         (layer >= ACCESSORY_01_VIEW_PRIORITY && layer <= DEVELOPMENT_VIEW_PRIORITY) ||
         (layer >= DIAGNOSTIC_1 && layer <= MMC_FULL_SCREEN) ||
         (layer >= SONAR_COMBO_LAYER && layer <= MMC_RODUVIDIS_MESSAGE) ||
         (layer >= NAV_DATA_LOAD_MESSAGE_LAYER && layer <= VIRTUAL_DISPLAY_VIEW_LAYER);
}

LAYER_ITEM *T_VIEW_pGetLayerList(void) { return s_playerHeadPointer; }

void T_VIEW_vHandleRegisterLayer(MSG_REGISTER_LAYER *pMsg) {
  pMsg->flag = FALSE;
  if (!s_bKnownLayer(pMsg->layer) || !s_bKnownWhereUsed(pMsg->where_used) || !s_bRegisteredSide(pMsg->eLocation) ||
      pMsg->pDrawFunction == nullptr) {
    log_me("T_VIEW: layer registration dropped (layer %d, used by %d, side %d, draw %s)", static_cast<int>(pMsg->layer),
           static_cast<int>(pMsg->where_used), static_cast<int>(pMsg->eLocation),
           pMsg->pDrawFunction == nullptr ? "none" : "set");
    return;
  }
  auto *pNew = static_cast<LAYER_ITEM *>(H_MEMORY_pvMalloc(sizeof(LAYER_ITEM)));
  *pNew = LAYER_ITEM{};
  pNew->layer = pMsg->layer;
  pNew->where_used = pMsg->where_used;
  pNew->pDrawFunction = pMsg->pDrawFunction;
  pNew->fcidDisplay = pMsg->fcidDisplayFlag;
  pNew->bDefault = pMsg->bDisplay;
  pNew->pPlaybackString = pMsg->pPlaybackString;
  pNew->pSimString = pMsg->pSimString;
  pNew->pPOSString = pMsg->pPOSString;
  pNew->user = pMsg->user;
  pNew->eSplit = pMsg->eLocation;
  pNew->fcidSplitControl = pMsg->fcidSplitControl;
  if (s_bInsertLayer(pNew)) {
    pMsg->flag = TRUE;
    s_vStandInReconsidered(pNew);
  } else {
    H_MEMORY_vFree(pNew);
  }
}

void T_VIEW_vHandleUnregisterLayer(MSG_UNREGISTER_LAYER *pMsg) {
  ViewListLock lock;
  pMsg->flag = s_bRemoveLayer(pMsg->layer, pMsg->eLocation) ? TRUE : FALSE;
  const S32 s32Now = s_s32ViewNow();
  if (pMsg->layer != s32Now) return;
  // The view asked for itself (or one side of it) goes: the next view, as VIEW
  // would choose it; a stand-in that goes is chosen again.
  T_VIEW_vWriteStandInView(s32Now == s_s32WantedView ? T_VIEW_vSetNextBackgroundLayer() : T_VIEW_eStandInView());
}

LAYER_ID T_VIEW_eStandInView(void) {
  ViewListLock lock;
  const LAYER_ITEM *pFirst = nullptr;
  for (const LAYER_ITEM *p = s_playerHeadPointer; p != nullptr; p = p->next) {
    if (!T_VIEW_bSelectable(p)) continue;
    if (p->layer == s_s32WantedView) return p->layer;
    if (pFirst == nullptr) pFirst = p;
    if (p->layer > s_s32WantedView) return p->layer;
  }
  return pFirst != nullptr ? pFirst->layer : NO_VIEW_PRIORITY;
}

void T_VIEW_vWriteStandInView(LAYER_ID eView) {
  // Only a write that changes the item comes back as new data: one that does
  // not is not written, so that every stand-in kept here comes back once.
  S32 s32Now = NO_VIEW_PRIORITY;
  if (H_DATABASE_bFetchS32(CVEW, &s32Now, nullptr, nullptr) && s32Now == eView) return;
  if (s_u32PendingStandIns == STAND_INS_PENDING_MAX) {
    std::memmove(s_as32PendingStandIn, s_as32PendingStandIn + 1, sizeof s_as32PendingStandIn - sizeof(S32));
    --s_u32PendingStandIns;
  }
  s_as32PendingStandIn[s_u32PendingStandIns++] = eView;
  H_DATABASE_bUpdateValueS32(CVEW, eView, P_NORMAL);
}

void T_VIEW_vNoteViewWritten(S32 s32View) {
  if (s_u32PendingStandIns > 0 && s32View == s_as32PendingStandIn[0]) {
    --s_u32PendingStandIns;
    std::memmove(s_as32PendingStandIn, s_as32PendingStandIn + 1, s_u32PendingStandIns * sizeof(S32));
    return;
  }
  s_s32WantedView = s32View;
}

LAYER_ITEM *T_VIEW_pLayerLocateBackgroundLayer(LAYER_ID layer) {
  for (LAYER_ITEM *pItem = s_playerHeadPointer; pItem != nullptr; pItem = pItem->next) {
    if (pItem->layer == layer) return pItem->bCurrentDisplayMode ? pItem : nullptr;
  }
  return nullptr;
}

LAYER_ID T_VIEW_vSetNextBackgroundLayer(void) {
  ViewListLock lock;
  // From the view last asked for, as EXIT steps back from it: keys that come
  // faster than this task takes in each new view (a busy unit) each step on
  // instead of all stepping from the view still shown.
  if (const LAYER_ITEM *pNow = T_VIEW_pLayerLocateBackgroundLayer(static_cast<LAYER_ID>(s_s32ViewNow()))) {
    for (const LAYER_ITEM *pItem = pNow->next; pItem != nullptr; pItem = pItem->next) {
      if (T_VIEW_bSelectable(pItem)) return pItem->layer;
    }
  }
  for (const LAYER_ITEM *pItem = s_playerHeadPointer; pItem != nullptr; pItem = pItem->next) {
    if (T_VIEW_bSelectable(pItem)) return pItem->layer;
  }
  return NO_VIEW_PRIORITY;
}

BOOLEAN T_VIEW_bHandleLayerSettingData(FOURCHARID id, DB_DATA_TYPE dbValue) {
  if (id == 0) return FALSE;
  for (LAYER_ITEM *pItem = s_playerHeadPointer; pItem != nullptr; pItem = pItem->next) {
    if (pItem->fcidDisplay == id) {
      for (LAYER_ITEM *pSide = pItem; pSide != nullptr; pSide = pSide->pSplit)
        pSide->bCurrentDisplayMode = static_cast<BOOLEAN>(dbValue.u32Val & 0xFFu);
      // A saved view hidden at start-up (a page waiting for its data) is
      // shown once its item turns it on; any other view turned on leaves the
      // stand-in the user may be looking at.
      if (pItem->layer == s_s32WantedView) s_vStandInReconsidered(pItem);
      return TRUE;
    }
    if (pItem->fcidSplitControl == id) {
      for (LAYER_ITEM *pSide = pItem; pSide != nullptr; pSide = pSide->pSplit)
        pSide->s32SplitPercentage = dbValue.s32Val;
      return TRUE;
    }
  }
  return FALSE;
}

void T_VIEW_vResetLayerDisplayDefaults(void) {
  U32 u32State = 0;
  if (H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr) && u32State == STATE_INLINE_TEST) return;
  for (const LAYER_ITEM *pItem = s_playerHeadPointer; pItem != nullptr; pItem = pItem->next) {
    if (pItem->fcidDisplay != 0 && pItem->where_used == USED_BY_NONE)
      H_DATABASE_bUpdateValueBoolean(pItem->fcidDisplay, pItem->bDefault, P_NORMAL);
  }
}

void T_VIEW_vFreeLayerList(void) {
  ViewListLock lock;
  LAYER_ITEM *pItem = s_playerHeadPointer;
  s_playerHeadPointer = nullptr;
  while (pItem != nullptr) {
    LAYER_ITEM *pNext = pItem->next;
    for (LAYER_ITEM *pSide = pItem; pSide != nullptr;) {
      LAYER_ITEM *pNextSide = pSide->pSplit;
      H_MEMORY_vFree(pSide);
      pSide = pNextSide;
    }
    pItem = pNext;
  }
  s_bSelectableViewsLogged = false;
  s_s32WantedView = NO_VIEW_PRIORITY;
  s_u32PendingStandIns = 0;
}

BOOLEAN T_VIEW_bIsLayerActive(LAYER_ID TargeLayer) {
  ViewListLock lock;
  for (const LAYER_ITEM *pItem = s_playerHeadPointer; pItem != nullptr; pItem = pItem->next) {
    if (pItem->layer == TargeLayer) return TRUE;
  }
  return FALSE;
}

LAYER_ID T_VIEW_GetSelectableView(const char *selectableView) {
  if (selectableView == nullptr) return UNKNOWN_VIEW;
  ViewListLock lock;
  const int nLang = nCurrentLanguage();
  const bool bLangOk = nLang >= 0 && nLang < static_cast<int>(NUMBER_OF_LANGUAGES);
  if (!s_bSelectableViewsLogged) {
    s_bSelectableViewsLogged = true;
    for (const LAYER_ITEM *pItem = s_playerHeadPointer; pItem != nullptr; pItem = pItem->next) {
      if (pItem->fcidDisplay == 0) continue;
      if (pItem->pString != nullptr && bLangOk && pItem->pString[nLang] != nullptr)
        log_me("T_VIEW: view %d \"%s\"", static_cast<int>(pItem->layer), pItem->pString[nLang]);
      else
        log_me("T_VIEW: view %d has no menu name", static_cast<int>(pItem->layer));
    }
  }
  for (const LAYER_ITEM *pItem = s_playerHeadPointer; pItem != nullptr; pItem = pItem->next) {
    if (pItem->fcidDisplay == 0) continue;
    if (pItem->pString == nullptr || !bLangOk || pItem->pString[nLang] == nullptr) {
      log_me("T_VIEW: view %d skipped, no menu name", static_cast<int>(pItem->layer));
      continue;
    }
    char name[40];
    std::strncpy(name, pItem->pString[nLang], sizeof name - 1);
    name[sizeof name - 1] = '\0';
    for (char *pc = name; *pc != '\0'; ++pc) *pc = static_cast<char>(std::toupper(static_cast<unsigned char>(*pc)));
    if (std::strcmp(name, selectableView) == 0) {
      H_DATABASE_bUpdateValueBoolean(pItem->fcidDisplay, TRUE, P_NORMAL);
      return pItem->layer;
    }
  }
  return UNKNOWN_VIEW;
}

void T_VIEW_vSetSpcifiedBackgroundLayer(LAYER_ID layerindex) {
  ViewListLock lock;
  LAYER_ID eView = NO_VIEW_PRIORITY;
  for (const LAYER_ITEM *pItem = s_playerHeadPointer; pItem != nullptr; pItem = pItem->next) {
    if (pItem->layer == layerindex && T_VIEW_bSelectable(pItem)) eView = layerindex;
  }
  H_DATABASE_bUpdateValueS32(CVEW, eView, P_NORMAL);
}
