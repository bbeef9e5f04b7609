// The lost and missing source dialogs: when a source this unit uses cannot be
// found or is lost, a small dialog over every view tells so and offers a way
// out (this unit's own source, the one other source of that kind, the source
// screen, or none). One slot per source tab; shown slots come one after the
// other. Everything under lock 82.
#include <cstdio>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "sema_id.h"
#include "startup/t_startup.h"
#include "t_ethernet_private.h"
#include "texts/text_tables.h"

namespace {

constexpr U32 ALL_ONES = 0xFFFFFFFFu;

typedef struct tag_DIALOG_MSG_TYPE {
  int nIndex;                // the slot and list
  const char *const *psMsg;  // the message
} DIALOG_MSG_TYPE;

const DIALOG_MSG_TYPE s_DialogMessageArray[DIA_TEMP4_SOURCE_LOST + 1] = {
    {-1, nullptr},
    {0, ETH_DIA_2D_Not_Found},
    {1, ETH_DIA_Adv_Not_Found},
    {2, ETH_DIA_Adv_Not_Found},
    {3, ETH_DIA_360_Not_Found},
    {8, ETH_DIA_GPS_Not_Found},
    {4, ETH_DIA_Temp1_Not_Found},
    {5, ETH_DIA_Temp2_Not_Found},
    {6, ETH_DIA_Temp3_Not_Found},
    {7, ETH_DIA_Temp4_Not_Found},
    {0, ETH_DIA_2D_Lost},
    {1, ETH_DIA_Adv_Lost},
    {2, ETH_DIA_Adv_Lost},
    {3, ETH_DIA_360_Lost},
    {8, ETH_DIA_GPS_Lost},
    {4, ETH_DIA_Temp1_Lost},
    {5, ETH_DIA_Temp2_Lost},
    {6, ETH_DIA_Temp3_Lost},
    {7, ETH_DIA_Temp4_Lost},
};

bool s_bValid(DIALOG_TYPE_ENUM e) { return e >= DIA_SONAR_2D_SOURCE_NOT_FOUND && e <= DIA_TEMP4_SOURCE_LOST; }
bool s_bSameUnit(U32 a, U32 b) { return ((a ^ b) & 0xFFFFFFu) == 0; }
bool s_bIsSonar(U32 eType) { return eType <= SONAR_SOURCE_360; }

void s_vCopy(char *out, size_t size, const char *in) { std::snprintf(out, size, "%s", in != nullptr ? in : ""); }

// The other sources a slot could switch to. The slot remembers this unit's
// own (the answer is "local") or the last one counted; several or none leave
// no candidate. Without this unit's id nothing is counted.
int T_ETHERNET_nGetSourceCount(U32 s, bool *pbLocal, const NETSOURCE_ITEM **ppCandidate) {
  *pbLocal = false;
  *ppCandidate = nullptr;
  U32 own = 0;
  if (!T_ETHERNET_bOwnId(&own)) return 0;
  ETH_DIALOG_CTRL &d = s_DialogCtrl[s];
  int count = 0;
  for (const NETSOURCE_ITEM *p = s_sourceLists[s].pHeadItem; p != nullptr; p = p->pNextItem) {
    if (p->bGrayed) continue;
    if (s_bSameUnit(p->id, own)) {
      if (s <= 2 && !T_STARTUP_bIsSonarTransducerDetected()) continue;
      d.u32UniqueID = p->id;
      d.u32Col3Value = p->eCol3Val;
      *pbLocal = true;
      return count;
    }
    ++count;
    d.u32UniqueID = p->id;
    d.u32Col3Value = p->eCol3Val;
    *ppCandidate = p;
  }
  if (count != 1) {
    d.u32UniqueID = ALL_ONES;
    d.u32Col3Value = 0;
    *ppCandidate = nullptr;
  }
  return count;
}

bool s_bAnyShown() { return T_ETHERNET_nGetNextDialog() >= 0; }

// No slot is shown any more: the layer goes, and the keys stay only for an open screen.
void s_vHide() {
  s_ethNetSetupCtrl.eNetDialogState = NET_DIALOG_HIDDEN;
  T_ETHERNET_vUpdateKeyRegistration(s_ethNetSetupCtrl.eEthMenuState != ETH_MENU_NONE ? TRUE : FALSE);
  U_VIEW_bUnRegisterLayer(ETHERNET_CONFIRM_LAYER);
}

}  // namespace

S32 T_ETHERNET_nGetNextDialog(void) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  for (U32 s = 0; s < ETH_SOURCE_TABS; ++s) {
    if (s_DialogCtrl[s].bShown) return static_cast<S32>(s);
  }
  return -1;
}

void T_ETHERNET_vShowDialog(DIALOG_TYPE_ENUM eDialogType, U32 u32FaultedMacAddress) {
  if (!s_bValid(eDialogType)) return;
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  const U32 s = static_cast<U32>(s_DialogMessageArray[eDialogType].nIndex);
  ETH_DIALOG_CTRL &d = s_DialogCtrl[s];
  s_vCopy(d.sText1, sizeof d.sText1, T_ETHERNET_pcText(s_DialogMessageArray[eDialogType].psMsg));
  if (u32FaultedMacAddress != ALL_ONES) T_ETHERNET_vFaultedEthernetSource(static_cast<U8>(s), u32FaultedMacAddress);
  bool local = false;
  const NETSOURCE_ITEM *candidate = nullptr;
  const int count = T_ETHERNET_nGetSourceCount(s, &local, &candidate);
  if (local) {
    s_vCopy(d.sText2, sizeof d.sText2, T_ETHERNET_pcText(ETH_Switch_To_Local));
  } else if (count == 1 && candidate != nullptr) {
    const char *q = T_ETHERNET_pcText(ETH_Switch_To);
    const char *hash = std::strchr(q, '#');
    if (hash == nullptr) {
      s_vCopy(d.sText2, sizeof d.sText2, q);
    } else {
      std::snprintf(d.sText2, sizeof d.sText2, "%.*s%s%s", static_cast<int>(hash - q), q, candidate->sourceName,
                    hash + 1);
    }
  } else if (count > 1) {
    s_vCopy(d.sText2, sizeof d.sText2, T_ETHERNET_pcText(ETH_Switch_To_Different));
  } else {
    s_vCopy(d.sText2, sizeof d.sText2, T_ETHERNET_pcText(ETH_Turn_Off));
    s_bNoSourceActive[s] = TRUE;
  }
  if (!d.bConfirmed) d.bShown = TRUE;
  if (d.bShown && s_ethNetSetupCtrl.eNetDialogState != NET_DIALOG_SHOWN) {
    s_ethNetSetupCtrl.eNetDialogState = NET_DIALOG_SHOWN;
    T_ETHERNET_vUpdateKeyRegistration(TRUE);
    U_VIEW_bRegisterLayer(T_ETHERNET_vDrawDialogMenu, ETHERNET_CONFIRM_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                          nullptr);
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_ETHERNET_vDismissDialogByMessage(DIALOG_TYPE_ENUM eDialogEnumLost) {
  if (!s_bValid(eDialogEnumLost)) return;
  T_ETHERNET_vClearDialogFlags(static_cast<U32>(s_DialogMessageArray[eDialogEnumLost].nIndex));
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_ETHERNET_vHandleNetworkDialog(BOOLEAN bResp) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  bool openScreen = false;
  const S32 s = T_ETHERNET_nGetNextDialog();
  if (s >= 0) {
    ETH_DIALOG_CTRL &d = s_DialogCtrl[s];
    // Answered before the choice is made: a source chosen now clears the
    // slot again, so that its loss is told as well.
    d.bConfirmed = TRUE;
    d.bShown = FALSE;
    if (bResp) {
      NETSOURCE_ITEM *pChoice = nullptr;
      if (d.u32UniqueID == ALL_ONES) {
        for (NETSOURCE_ITEM *p = s_sourceLists[s].pHeadItem; p != nullptr && pChoice == nullptr; p = p->pNextItem) {
          if (!p->bGrayed) pChoice = p;
        }
        openScreen = pChoice != nullptr;
      } else {
        for (NETSOURCE_ITEM *p = s_sourceLists[s].pHeadItem; p != nullptr && pChoice == nullptr; p = p->pNextItem) {
          if (s_bSameUnit(p->id, d.u32UniqueID) && (s_bIsSonar(p->eType) || p->eCol3Val == d.u32Col3Value)) pChoice = p;
        }
        openScreen = pChoice == nullptr;
      }
      if (pChoice != nullptr) T_ETHERNET_bSelectNetSource(s, pChoice, FALSE);
    }
  }
  if (!s_bAnyShown()) s_vHide();
  if (openScreen) T_ETHERNET_vNetworkSourceSetup();
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_ETHERNET_vHandleDialogKey(const MSG_KEY_CHANGE *pMsg) {
  if (pMsg->key == KEY_BIT_EXIT ||
      (pMsg->key == KEY_BIT_CURSOR && (pMsg->cursor == CURSOR_EAST || pMsg->cursor == CURSOR_WEST))) {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    T_ETHERNET_vHandleNetworkDialog(pMsg->key == KEY_BIT_CURSOR && pMsg->cursor == CURSOR_EAST ? TRUE : FALSE);
  } else if (pMsg->key == KEY_BIT_INFO && s_ethNetSetupCtrl.eEthMenuState == NET_SOURCE_SELECT) {
    T_ETHERNET_vHandleSourceScreenKey(pMsg);
  } else {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  }
}

void T_ETHERNET_vDrawDialogMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  const S32 s = T_ETHERNET_nGetNextDialog();
  if (s_ethNetSetupCtrl.eNetDialogState != NET_DIALOG_SHOWN || s < 0) {
    s_vHide();  // the dialog closes itself (a source came back)
    return;
  }
  T_ETHERNET_vDrawQuestionBox(pBitmap, s_DialogCtrl[s].sText1, s_DialogCtrl[s].sText2, FALSE);
}
