// Recording fakes of the source dialogs, for tests of the parts that raise
// and dismiss them (the source lists, the service-location client): each
// call is kept, in order, and taken by T_ETHERNET_bTakeDialogCall. Include in
// one source file of a test executable; its definitions win over the real
// dialog module's.
#pragma once

#include <mutex>
#include <vector>

#include "network/t_ethernet.h"

typedef struct tag_ETH_DIALOG_CALL {
  BOOLEAN bShow;  // TRUE raise, FALSE dismiss
  DIALOG_TYPE_ENUM eType;
  U32 u32Mac;
} ETH_DIALOG_CALL;

namespace dialogrecorder {
inline std::mutex g_lock;
inline std::vector<ETH_DIALOG_CALL> g_calls;
inline void Record(BOOLEAN bShow, DIALOG_TYPE_ENUM e, U32 mac) {
  if (e < DIA_SONAR_2D_SOURCE_NOT_FOUND || e > DIA_TEMP4_SOURCE_LOST) return;
  std::lock_guard<std::mutex> g(g_lock);
  g_calls.push_back(ETH_DIALOG_CALL{bShow, e, mac});
}
}  // namespace dialogrecorder

void T_ETHERNET_vShowDialog(DIALOG_TYPE_ENUM eDialogType, U32 u32FaultedMacAddress) {
  dialogrecorder::Record(TRUE, eDialogType, u32FaultedMacAddress);
}
void T_ETHERNET_vDismissDialogByMessage(DIALOG_TYPE_ENUM eDialogEnumLost) {
  dialogrecorder::Record(FALSE, eDialogEnumLost, 0xFFFFFFFFu);
}

// The oldest call not yet taken; FALSE when none is left.
inline BOOLEAN T_ETHERNET_bTakeDialogCall(ETH_DIALOG_CALL *pCall) {
  std::lock_guard<std::mutex> g(dialogrecorder::g_lock);
  if (dialogrecorder::g_calls.empty()) return FALSE;
  *pCall = dialogrecorder::g_calls.front();
  dialogrecorder::g_calls.erase(dialogrecorder::g_calls.begin());
  return TRUE;
}
