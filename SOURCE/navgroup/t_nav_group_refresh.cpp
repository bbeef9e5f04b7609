// The manager's calls that other tasks make after they changed navigation
// data (the gateway link, network peers, card import, man overboard, delete
// all) and its small queries. Each holds RES_NAV_DATA while it rewrites the
// lists, as the draw function reads them under it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "nav/t_nav_data.h"
#include "navgroup/t_nav_group_data.h"
#include "sema_id.h"
#include "t_nav_group_priv.h"
#include "texts/text_tables.h"

BOOLEAN T_NAV_GROUP_vWindowExist(void) { return s_InputState != STATE_SLEEP ? TRUE : FALSE; }

void T_NAV_GROUP_vSetCurrentHighlight(U16 u16ItemId) { s_u16NewMarkedWpUid = u16ItemId; }

namespace {
// The default group (or route) entered afresh, its path rebuilt.
void vEnterDefault(void) {
  // A route gets no generated path here; for any other kind the path is rebuilt after the
  // directory has been entered.
  const U16 def = T_NAV_GROUP_DATA_nGetDefaultGroup();
  T_NAV_GROUP_bEnterDirectory(def, NAV_NO_ITEM);
  if (T_NAV_GROUP_eKind(def) != GMK_ROUTE) T_NAV_GROUP_vGenerateGroupPath(def);
}

// An id counts as existing only if its kind is group or route and a name can be looked up for it;
// the length is discarded.
bool bDirectoryExists(U16 id) {
  const GROUP_MGR_KIND kind = T_NAV_GROUP_eKind(id);
  U32 len = 0;
  return (kind == GMK_GROUP || kind == GMK_ROUTE) && T_NAV_GROUP_pcName(id, &len) != nullptr;
}
}  // namespace

void T_NAV_GROUP_vRefreshDirectory(void) {
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    if (s_GroupMgrMode == MODE_SEARCH) {
      T_NAV_GROUP_vExitSearch(0);
      std::fill(std::begin(s_u16CurrentGrandParentID), std::end(s_u16CurrentGrandParentID), NAV_NO_ITEM);
    }
    // A sleeping window stays asleep, so a refresh from another task does not make
    // T_NAV_GROUP_vWindowExist report it as open.
    if (s_InputState != STATE_SLEEP) s_InputState = STATE_ITEM_LIST;
    if (!bDirectoryExists(s_u16CurrentGroupID)) {
      vEnterDefault();
      // After the assignment above, any state other than STATE_ITEM_LIST here means STATE_SLEEP.
      if (s_InputState != STATE_ITEM_LIST) s_u16HighlightIndex = NAV_NO_ITEM;
    } else {
      // The highlight is carried over as an item id, because its row may change when the directory
      // is entered again. With 5 items shown, row 4 yields its id, while row 5 or an empty list
      // yields NAV_NO_ITEM.
      const U16 highlighted =
          s_u16HighlightIndex < s_u16ShowItemsCount ? s_u16ShowItemIDs[s_u16HighlightIndex] : NAV_NO_ITEM;
      T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, highlighted);
      if (T_NAV_DATA_vGetMMCLoading() && (s_InputState == STATE_OPTIONS_MENU || s_InputState == STATE_SORTBY_MENU))
        s_u16HighlightIndex = NAV_NO_ITEM;
    }
  }
  // Signalled outside the block, once RES_NAV_DATA is released, so a woken draw need not wait for
  // this task.
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_NAV_GROUP_vRefreshData(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  vEnterDefault();
  const GROUP_HEADER *h = T_NAV_GROUP_pHeader(T_NAV_GROUP_DATA_nGetDefaultGroup());
  // The extra byte and the zero fill keep the copy terminated even when sName fills all
  // NAV_GROUP_NAME_LEN characters; a null header leaves the name empty.
  char acName[NAV_GROUP_NAME_LEN + 1] = "";
  if (h != nullptr) std::memcpy(acName, h->sName, strnlen(h->sName, NAV_GROUP_NAME_LEN));
  std::snprintf(s_strInstructionText, sizeof s_strInstructionText, "%s: %s",
                NAVGRP_Default_Group[nCurrentLanguage()], acName);
  s_u16HighlightIndex = NAV_NO_ITEM;
}

void T_NAV_GROUP_vReturnToBrowseState(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  T_NAV_GROUP_vSwitchToBrowseMode();
  // The selected ids, their parents and grandparents are cleared together with the count, so no
  // stale entry outlives the selection.
  std::fill(std::begin(s_u16SelectedIDs), std::end(s_u16SelectedIDs), NAV_NO_ITEM);
  std::fill(std::begin(s_u16SelectedIDParents), std::end(s_u16SelectedIDParents), NAV_NO_ITEM);
  std::fill(std::begin(s_u16SelectedIDGrandparents), std::end(s_u16SelectedIDGrandparents), NAV_NO_ITEM);
  s_u16SelectedCount = 0;
  s_u16HighlightIndex = 0;
  s_InputState = STATE_ITEM_LIST;
  T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, NAV_NO_ITEM);
}
