// Screen capture and the capture review view: the card task's reports and the
// review state.
#include <atomic>

#include "view/t_view.h"

namespace {

std::atomic<U32> s_eSRViewState{SR_VIEW_INIT};
std::atomic<U32> s_eLatestThumbNailType{0};
std::atomic<bool> s_bOkToCapture{true};
std::atomic<bool> s_bAllDeleted{false};
std::atomic<bool> s_bInitialThumbNailSearch{true};

}  // namespace

void T_VIEW_vSnapshotSaveComplete(void) {
  s_eLatestThumbNailType = 1;
  s_bOkToCapture = true;
}
void T_VIEW_vRecordingSaveComplete(void) {
  s_eLatestThumbNailType = 2;
  s_bOkToCapture = true;
}
void T_VIEW_vDeleteComplete(void) { s_bAllDeleted = true; }
void T_VIEW_vDeleteAllComplete(void) {
  s_bAllDeleted = true;
  s_bInitialThumbNailSearch = true;
}
void T_VIEW_vSetSRViewState(SR_VIEW_STATE eNewViewState) { s_eSRViewState = eNewViewState; }
SR_VIEW_STATE T_VIEW_eGetSRViewState(void) { return static_cast<SR_VIEW_STATE>(s_eSRViewState.load()); }
