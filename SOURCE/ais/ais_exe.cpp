// The AIS library's entry functions and its pool operations.
#include "ais/ais_exe.h"

#include <cmath>
#include <cstring>

#include "AISReader.h"
#include "AIS_Manager.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_utils.h"
#include "navinfo/t_nav_alarm.h"

using ais_manager::AISManager;

namespace {

// Keeps a caller's AISPOOL as an array of targets without gaps, placed by ascending MMSI, and
// feeds it from received sentences. A VDM sentence goes through the shared manager; once the last
// fragment is in, the decoded message updates the slot with the same MMSI or enters through
// ais_InsertTarget, which calls ais_RemoveTarget when the pool is full. NumOfTargets bounds the
// filled slots, while ais_Calculate_CollisionValue stops at the first record whose validTarget is
// clear. A pool has to pass ais_InitStruct first. None of these functions takes a lock itself.
constexpr double DEG_TO_RAD = 0.017453292519444445;

// Moves slot from's target, reception time and alarm flags into slot to; the
// alarm texts stay where they are.
void vMoveSlot(AISPOOL *pool, U32 to, U32 from) {
  ais_DeviceInfo &d = pool->TargetStruct[to];
  const ais_DeviceInfo &s = pool->TargetStruct[from];
  ais_CopyTarget(&d.aisInfo, &s.aisInfo);
  d.ReceiveLastTime = s.ReceiveLastTime;
  d.bAisAlarmActive = s.bAisAlarmActive;
  d.bAisAlarmCleared = s.bAisAlarmCleared;
}

// The two named values are set after the memset, which would wipe them. The zeroing also leaves
// validTarget FALSE.
void vEmptyRecord(aisTargetINFO &info) {
  std::memset(&info, 0, sizeof info);
  info.NavStatus = NAV_STATUS_NOT_DEFINED;
  info.PosAccuracy = LOWER_TEN_METERS;
}

}  // namespace

// ---- Pool --------------------------------------------------------------------------------------

ERRORCODE ais_InitStruct(AISPOOL *pool) {
  if (pool == nullptr) return AIS_ERR_NULL;
  pool->NumOfTargets = 0;
  // Clears unused slots too, because ais_Calculate_CollisionValue walks by validTarget and would
  // run on into leftovers.
  for (ais_DeviceInfo &slot : pool->TargetStruct) {
    vEmptyRecord(slot.aisInfo);
    slot.ReceiveLastTime = 0;
    slot.bAisAlarmActive = FALSE;
    slot.bAisAlarmCleared = FALSE;
  }
  return AIS_OK;
}

// An invalid source passes on only its cleared flag; the other fields of the destination stay as
// they were. Both pointers may name the same record.
ERRORCODE ais_CopyTarget(aisTargetINFO *destination, const aisTargetINFO *source) {
  if (destination == nullptr || source == nullptr) return AIS_ERR_NULL;
  if (!source->validTarget) {
    destination->validTarget = FALSE;
    return AIS_OK;
  }
  if (destination != source) *destination = *source;
  destination->validTarget = TRUE;
  return AIS_OK;
}

ERRORCODE ais_RemoveTarget(AISPOOL *pool, unsigned index) {
  if (pool == nullptr) return AIS_ERR_NULL;
  // An index past the end counts as already removed. This also keeps an empty pool from reaching
  // NumOfTargets - 1, which would wrap.
  if (index >= pool->NumOfTargets) return AIS_OK;
  // Goes front to back, so each slot is read before it is overwritten: removing index 1 of 4
  // copies 2 to 1 and 3 to 2, then clears the flag of slot 3.
  for (U32 i = index; i + 1 < pool->NumOfTargets; ++i) vMoveSlot(pool, i, i + 1);
  pool->TargetStruct[pool->NumOfTargets - 1].aisInfo.validTarget = FALSE;
  --pool->NumOfTargets;
  return AIS_OK;
}

ERRORCODE ais_InsertTarget(AISPOOL *pool, aisTargetINFO *info, unsigned long time) {
  if (pool == nullptr || info == nullptr) return AIS_ERR_NULL;
  if (pool->NumOfTargets >= AIS_POOL_SIZE) {
    // A full pool makes room by giving up the target heard longest ago.
    U32 oldest = 0;
    U32 age = 0;
    for (U32 i = 0; i < pool->NumOfTargets; ++i) {
      const U32 a =
          H_TICK_u32ElapsedTime(static_cast<U32>(pool->TargetStruct[i].ReceiveLastTime), static_cast<U32>(time));
      // The first slot seeds the search; of equally old targets the lowest index is given up.
      if (i == 0 || a > age) {
        oldest = i;
        age = a;
      }
    }
    // Read before the removal, which shifts the next target into this slot.
    const U32 mmsi = pool->TargetStruct[oldest].aisInfo.MMSI;
    log_me("AIS: the pool is full, target %u (silent for %u s) gives way to %u", mmsi, age, info->MMSI);
    ais_RemoveTarget(pool, oldest);
    T_NAV_vDeleteTargetListIndex(mmsi, static_cast<S32>(oldest));
  }
  // Finds the first MMSI not below the new one: with 211, 305 and 400 stored, 310 goes to index 2
  // and 400 moves to index 3.
  U32 at = 0;
  while (at < pool->NumOfTargets && pool->TargetStruct[at].aisInfo.MMSI < info->MMSI) ++at;
  // Runs from the top down so that no slot is overwritten before it has been copied. The eviction
  // above ensures that slot NumOfTargets exists.
  for (U32 i = pool->NumOfTargets; i > at; --i) vMoveSlot(pool, i, i - 1);
  ais_DeviceInfo &slot = pool->TargetStruct[at];
  ais_CopyTarget(&slot.aisInfo, info);
  slot.ReceiveLastTime = static_cast<UT_TIMEOFS>(time);
  // After the shift this slot still holds its former occupant's flags; a new target starts without
  // an alarm.
  slot.bAisAlarmActive = FALSE;
  slot.bAisAlarmCleared = FALSE;
  ++pool->NumOfTargets;
  return AIS_OK;
}

ERRORCODE ais_CopyData(const AISPOOL *source, AISPOOL *destination) {
  if (source == nullptr || destination == nullptr) return AIS_ERR_NULL;
  if (source != destination) std::memcpy(destination, source, sizeof *destination);
  return AIS_OK;
}

// Empties the entire pool; the other arguments are ignored.
ERRORCODE ais_ResetABM(AISPOOL *pool, unsigned *, unsigned *, char *) { return ais_InitStruct(pool); }

// A target for which a step fails keeps its former CPA and TCPA and the loop goes on, so the
// result is the status of the last call made, not a summary.
ERRORCODE ais_Calculate_CollisionValue(double heading, double speed, POSITION boat, AISPOOL *pool) {
  if (pool == nullptr) return AIS_ERR_NULL;
  ERRORCODE status = AIS_OK;
  if (!pool->TargetStruct[0].aisInfo.validTarget) return status;
  for (U32 i = 0; i < AIS_POOL_SIZE && pool->TargetStruct[i].aisInfo.validTarget; ++i) {
    aisTargetINFO &t = pool->TargetStruct[i].aisInfo;
    // Folds the angle into one turn: Cog 10 and heading 90 give -260, which becomes 100.
    double a = std::fmod(t.Cog - 180.0 - heading, 360.0);
    if (a < 0) a += 360.0;
    double relSpeed = 0, relAngle = 0, relDirection = 0;
    status = nv_CalcAppWind(a, t.Sog, heading, speed, &relSpeed, &relAngle, &relDirection);
    // A status whose top four bits are zero counts as a failed step.
    if ((status >> 28) == 0) continue;
    const POSITION target = {t.Latitude, t.Longitude};
    double bearing = 0;
    status = nv_GeoRouteAngle(&boat, &target, &bearing);
    if ((status >> 28) == 0) continue;
    double distance = 0;
    status = nv_CalcDistance(&boat, &target, bearing, &distance);
    if ((status >> 28) == 0) continue;
    const double theta = std::fabs(relDirection - bearing) * DEG_TO_RAD;
    // A negative product means that the target is drawing away, so the closest moment is now.
    if (std::cos(theta) * distance < 0) {
      t.CPA = distance;
      t.TCPA = 0;
    } else {
      t.CPA = std::fabs(std::sin(theta) * distance);
      // Distance 2, relative speed 10 and theta 60 degrees give CPA 1.73 and TCPA 2 * 0.5 / 10 *
      // 60 = 6 minutes. Below 0.1 the division is avoided.
      t.TCPA = relSpeed < 0.1 ? 0 : std::cos(theta) * distance / relSpeed * 60.0;
    }
  }
  return status;
}

// ---- Sentences ---------------------------------------------------------------------------------

ERRORCODE ais_DecodeVDM(AISPOOL *pool, U32 *pu32FragmentCount, U32 *pu32FragmentNumber, char *sentence, U32 *pTime,
                        U32 u32Port) {
  if (pool == nullptr || pu32FragmentCount == nullptr || pu32FragmentNumber == nullptr || sentence == nullptr ||
      pTime == nullptr)
    return AIS_ERR_NULL;
  ais_manager::aisDataVDM data;
  // The fragment count and number are written only when the first four fields are sound.
  unsigned count = *pu32FragmentCount;
  // Both locals start from the caller's values, so a sentence given up early hands them back
  // unchanged.
  unsigned number = *pu32FragmentNumber;
  ERRORCODE status = ais_manager::AIS_rSharedManager().ais_DecodeSentence(sentence, count, number, data, u32Port);
  *pu32FragmentCount = count;
  *pu32FragmentNumber = number;
  AISMessage *message = data.message;
  // An earlier fragment of a longer message ends here with its status; the pool is touched only at
  // the last one.
  if (status != AIS_OK || message == nullptr || data.fragmentCount != data.fragmentNumber) {
    AIS_vDestroyMessage(message);
    return status;
  }
  aisTargetINFO info;
  std::memset(&info, 0, sizeof info);
  status = AISManager::DecodeData(message, info);
  info.validTarget = status == AIS_OK ? TRUE : FALSE;
  bool bFound = false;
  for (U32 i = 0; i < pool->NumOfTargets; ++i) {
    ais_DeviceInfo &slot = pool->TargetStruct[i];
    if (slot.aisInfo.validityFlag[MMSI_FLAG_INDEX] && slot.aisInfo.MMSI == info.MMSI) {
      AISManager::UpdateData(static_cast<int>(message->messageType), static_cast<int>(message->partNumber), info,
                             slot.aisInfo);
      slot.ReceiveLastTime = static_cast<UT_TIMEOFS>(*pTime);
      bFound = true;
      break;
    }
  }
  if (!bFound) status = ais_InsertTarget(pool, &info, *pTime);
  // The message belongs to this function, and UpdateData reads its type and part number, so it is
  // released only now.
  AIS_vDestroyMessage(message);
  return status;
}

namespace {

// The binary-message sentences are split and checked; nothing of theirs enters the pool.
template <class DATA>
ERRORCODE eSplitOnly(AISPOOL *pool, U32 *pu32FragmentCount, U32 *pu32FragmentNumber, char *sentence) {
  if (pool == nullptr || pu32FragmentCount == nullptr || pu32FragmentNumber == nullptr) return AIS_ERR_NULL;
  DATA data;
  unsigned count = 0;
  unsigned number = 0;
  // A manager of its own keeps these sentences apart from the shared one that serves VDM.
  AISManager manager;
  return manager.ais_DecodeSentence(sentence, count, number, data);
}

}  // namespace

ERRORCODE ais_DecodeABM(AISPOOL *pool, U32 *pu32FragmentCount, U32 *pu32FragmentNumber, char *sentence, U32 *) {
  return eSplitOnly<ais_manager::aisDataABM>(pool, pu32FragmentCount, pu32FragmentNumber, sentence);
}

ERRORCODE ais_DecodeBBM(AISPOOL *pool, U32 *pu32FragmentCount, U32 *pu32FragmentNumber, char *sentence, U32 *) {
  return eSplitOnly<ais_manager::aisDataBBM>(pool, pu32FragmentCount, pu32FragmentNumber, sentence);
}

// May change the sentence in place: after a checksum mismatch it tries '<' for each '?' in the
// payload and checks again. The text stays changed even if that check fails too. The code pointer
// is optional.
ERRORCODE ais_MsgCheck(char *sentence, ais_manager::enCode_ais *code) {
  ais_manager::enCode_ais local = ais_manager::AIS_NO_CODE;
  ERRORCODE status = AISManager::ais_MsgCheck(sentence, local);
  if (code != nullptr) *code = local;
  if (status != AIS_REM_CHECKSUM) return status;
  char *payload = nullptr;
  const ERRORCODE found = AISManager::ais_GetEncaplsulatedString(sentence, payload);
  if (found != AIS_OK) return found;
  // Some receivers write '<' as '?': the checksum tells which they meant.
  int replaced = 0;
  // The recheck reads sentence, so this relies on payload pointing into it. The comma ends the
  // payload field.
  for (char *p = payload; *p != 0 && *p != ',' && *p != '\n'; ++p) {
    if (*p == '?') {
      *p = '<';
      ++replaced;
    }
  }
  if (replaced == 0) return AIS_REM_CHECKSUM;
  status = AISManager::ais_MsgCheck(sentence, local);
  if (code != nullptr) *code = local;
  return (status == AIS_OK || status == AIS_REM_NO_CHECKSUM) ? AIS_OK : status;
}
