// Fish identification as the processing task calls it: the scan of a ping for
// fish, and the merging and copying of fish lists.
#pragma once

#include "sonar/s_sonar.h"

// The fish of one ping into pList.
void S_FISHID_vScanForFish(FISH_TARGET_LIST *pList, PING_DESCRIPTOR *pPing, U32 u32WaterType, U32 u32Sensitivity);
// The fish of a ping into the column's list.
void S_FISHID_vMergeFishTargetLists(FISH_TARGET_LIST *pColumn, const FISH_TARGET_LIST *pPing);
void S_FISHID_vCopyFishTargetList(FISH_TARGET_LIST *pDestination, const FISH_TARGET_LIST *pSource);

// The fish history of the pictures, one per display beam 0-5: a column's
// fish list added, an empty column, the last column repeated, the history
// emptied, the playback direction, and the fish alarm of a column.
void S_FISHID_vAddFishTargetListToHistory(BEAM Beam, const FISH_TARGET_LIST *pList);
void S_FISHID_vAddEmptyFishTargetListToHistory(BEAM Beam);
void S_FISHID_vDuplicateFishTargetListInHistory(BEAM Beam);
void S_FISHID_vInitialiseHistory(BEAM Beam);
void S_FISHID_vSetReverseScroll(BOOLEAN bReverseScroll);
void S_FISHID_vCheckAlarm(BEAM Beam, U32 u32AlarmSize);
