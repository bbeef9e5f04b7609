// Client functions of the view task: any task registers and removes its layers
// through these, and reads the current view and split side.
#include "view/u_view.h"
#include "fcid.h"

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"

namespace {

// Turns calls from any task into messages for the view task, whose mailbox is looked up in the
// data store on each call. Nothing is changed here directly, so TRUE means that the message was
// accepted, not that the layer is already registered or gone. FALSE means that there is no mailbox
// yet or that it refused the message, and the caller may try again.
const FOURCHARID TVUE = FCID("TVUE");

// The view task's mailbox, or 0 while it has not published a valid one.
MBOX s_mboxViewTask() {
  U32 u32Mbox = 0;
  BOOLEAN bValid = FALSE;
  // A missing item and an invalid one both give 0, which callers treat as no mailbox.
  if (!H_DATABASE_bFetchU32(TVUE, &u32Mbox, &bValid, nullptr) || !bValid) return 0;
  return static_cast<MBOX>(u32Mbox);
}

// Sends a filled message; the view task owns and releases it. A mailbox that
// refuses the message leaves it ours to free.
BOOLEAN s_bSend(MBOX mbox, GENERIC_MESSAGE *pMsg) {
  if (L_MBOX_Send(mbox, &pMsg->msghdr, NORMAL_PRIORITY, 0) != 0) {
    H_MEMORY_vFree(pMsg);
    return FALSE;
  }
  return TRUE;
}

BOOLEAN s_bRegister(DRAW_FUNCTION *pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed, U32 u32User,
                    FOURCHARID fcidControl, BOOLEAN bDefaultState, VIEW_TEXT_TABLE pPlaybackString,
                    VIEW_TEXT_TABLE pSimString, VIEW_TEXT_TABLE pPOSString, SPLIT_WINDOW_TYPE eLocation,
                    FOURCHARID fcidSplitControl) {
  const MBOX mbox = s_mboxViewTask();
  // Tested before the allocation, so this early return has nothing to free.
  if (mbox == 0) return FALSE;
  // Assigning an empty message clears whatever the lines below do not set.
  auto *pMsg = static_cast<MSG_REGISTER_LAYER *>(H_MEMORY_pvMalloc(sizeof(MSG_REGISTER_LAYER)));
  *pMsg = MSG_REGISTER_LAYER{};
  pMsg->header.Cmd = CMD_ID_REGISTER_LAYER;
  pMsg->layer = layer;
  pMsg->where_used = layerWhereUsed;
  pMsg->pDrawFunction = pfnDraw;
  pMsg->fcidDisplayFlag = fcidControl;
  pMsg->bDisplay = bDefaultState;
  pMsg->user = u32User;
  pMsg->pPlaybackString = pPlaybackString;
  pMsg->pSimString = pSimString;
  pMsg->pPOSString = pPOSString;
  pMsg->eLocation = eLocation;
  pMsg->fcidSplitControl = fcidSplitControl;
  pMsg->flag = FALSE;
  return s_bSend(mbox, &pMsg->header);
}

}  // namespace

// A full-window layer is a split layer with SPLIT_FULL_WINDOW and no split control item.
BOOLEAN U_VIEW_bRegisterLayer(DRAW_FUNCTION *pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed, U32 u32User,
                              FOURCHARID fcidControl, BOOLEAN bDefaultState, VIEW_TEXT_TABLE pPlaybackString,
                              VIEW_TEXT_TABLE pSimString, VIEW_TEXT_TABLE pPOSString) {
  return s_bRegister(pfnDraw, layer, layerWhereUsed, u32User, fcidControl, bDefaultState, pPlaybackString, pSimString,
                     pPOSString, SPLIT_FULL_WINDOW, 0);
}

// A view made of two sides needs one call for each side, with the same layer and a different
// eLocation.
BOOLEAN U_VIEW_bRegisterLayerSplit(DRAW_FUNCTION *pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed, U32 u32User,
                                   FOURCHARID fcidControl, BOOLEAN bDefaultState, VIEW_TEXT_TABLE pPlaybackString,
                                   VIEW_TEXT_TABLE pSimString, VIEW_TEXT_TABLE pPOSString, SPLIT_WINDOW_TYPE eLocation,
                                   FOURCHARID fcidSplitControl) {
  return s_bRegister(pfnDraw, layer, layerWhereUsed, u32User, fcidControl, bDefaultState, pPlaybackString, pSimString,
                     pPOSString, eLocation, fcidSplitControl);
}

// The message names one layer and one location, so each side of a split view has to be removed by
// its own call.
BOOLEAN U_VIEW_bUnRegisterLayerSplit(LAYER_ID layer, SPLIT_WINDOW_TYPE eLocation) {
  const MBOX mbox = s_mboxViewTask();
  if (mbox == 0) return FALSE;
  auto *pMsg = static_cast<MSG_UNREGISTER_LAYER *>(H_MEMORY_pvMalloc(sizeof(MSG_UNREGISTER_LAYER)));
  *pMsg = MSG_UNREGISTER_LAYER{};
  pMsg->header.Cmd = CMD_ID_UNREGISTER_LAYER;
  pMsg->layer = layer;
  pMsg->eLocation = eLocation;
  pMsg->flag = FALSE;
  return s_bSend(mbox, &pMsg->header);
}

BOOLEAN U_VIEW_bUnRegisterLayer(LAYER_ID layer) { return U_VIEW_bUnRegisterLayerSplit(layer, SPLIT_FULL_WINDOW); }

// Validity is not asked for: a CVEW item that exists but is marked invalid still returns its
// stored value. NO_VIEW_PRIORITY is returned only when the fetch fails.
LAYER_ID U_VIEW_eCurrentView(void) {
  S32 s32View = 0;
  if (!H_DATABASE_bFetchS32(CVEW, &s32View, nullptr, nullptr)) return NO_VIEW_PRIORITY;
  return static_cast<LAYER_ID>(s32View);
}

// Works like U_VIEW_eCurrentView, with NO_SPLIT_WINDOW as the answer when CVAS cannot be fetched.
SPLIT_WINDOW_TYPE U_VIEW_eCurrentSplit(void) {
  S32 s32Split = 0;
  if (!H_DATABASE_bFetchS32(CVAS, &s32Split, nullptr, nullptr)) return NO_SPLIT_WINDOW;
  return static_cast<SPLIT_WINDOW_TYPE>(s32Split);
}
