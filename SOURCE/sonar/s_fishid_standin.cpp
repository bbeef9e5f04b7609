// Fish identification and the depth alarms are not built yet: no ping has
// fish, a column's list stays as it is, and no depth raises an alarm.
#include "sonar/s_depthalarm.h"
#include "sonar/s_fishid.h"

void S_FISHID_vScanForFish(FISH_TARGET_LIST *pList, PING_DESCRIPTOR *, U32, U32) {
  if (pList != nullptr) *pList = FISH_TARGET_LIST{};
}
void S_FISHID_vMergeFishTargetLists(FISH_TARGET_LIST *, const FISH_TARGET_LIST *) {}
void S_FISHID_vCopyFishTargetList(FISH_TARGET_LIST *pDestination, const FISH_TARGET_LIST *pSource) {
  if (pDestination != nullptr && pSource != nullptr) *pDestination = *pSource;
}

// No fish history yet: the pictures' columns carry no fish.
void S_FISHID_vAddFishTargetListToHistory(BEAM, const FISH_TARGET_LIST *) {}
void S_FISHID_vAddEmptyFishTargetListToHistory(BEAM) {}
void S_FISHID_vDuplicateFishTargetListInHistory(BEAM) {}
void S_FISHID_vInitialiseHistory(BEAM) {}
void S_FISHID_vSetReverseScroll(BOOLEAN) {}
void S_FISHID_vCheckAlarm(BEAM, U32) {}

void S_DEPTHALARM_vInitDepthAlarms(void) {}
void S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE, float, float) {}
