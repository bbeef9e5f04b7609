// The barometer accessory's driver, its reckoning part: the pressure history
// read from the accessory at bus address 1, the five trend points, the
// sea-level pressure 'IBAR', the pressure-change alarms and the trend and
// weather symbols, and the requests and replies on the bus.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "accessory/t_acc.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_model.h"
#include "accessory/t_gateway.h"
#include "info/u_info.h"
#include "system_state.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "t_acc_private.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_barometer_private.h"
#include "texts/text_tables.h"
#include "tone/t_tone.h"

namespace barometer {

// Turns the pressure registers of a barometer into a history, five trend points, a sea-level
// pressure, alarms and symbols. Values come from the accessory on the local bus, from the gateway
// link, or from a built-in table in point-of-sale mode. A local unit is first asked for its
// status; that reply requests the history and starts the timer, whose expiries then request
// samples. Replies change the shared arrays under RES_BAROMETER, and T_BAROMETER_vUpdateDatabase
// publishes from the trend points, so these must be loaded before it runs. One task loop handles
// both messages and timer signals.
std::array<S32, BAROMETER_HISTORY> s_aTrendHistoryArray{};
std::array<float, BAROMETER_TREND_POINTS> s_aCurrentTrendArray{};
BAROMETER_TREND s_eTrend = TREND_RISING;
BAROMETER_WEATHER s_eWeather = WEATHER_SUN;
BOOLEAN s_bRisingAlarm = FALSE;
BOOLEAN s_bFallingAlarm = FALSE;
U32 s_u32BadHistory = 0;
// Failures in a row over all requests together; any good reply sets it back to 0.
U32 s_u32FailedReplies = 0;
U8 s_u8SelfTest = 0;
BOOLEAN s_bRunSystem = FALSE;
BOOLEAN s_bFoundBeforeRun = FALSE;
BOOLEAN sb_accessoryUnit = FALSE;
// The delay the sample timer was last started with, -1 while it is stopped.
S32 s_s32FirstSampleMs = -1;
BOOLEAN s_bFirstValue = TRUE;
BOOLEAN s_bPointOfSale = FALSE;
BOOLEAN s_bViewRegistered = FALSE;
BOOLEAN sb_gatewayUnit = FALSE;
BOOLEAN sb_gwReady = FALSE;
// Whether the link has heard of the accessory since it last became ready; keeps vNewData from
// telling it twice.
BOOLEAN s_bLinkTold = FALSE;
U32 s_u32PosIndex = 0;
MBOX s_mboxAccComm = M_ACC_COMM;
MBOX s_mboxReply = M_BAROMETER;

void vResetState(void) {
  s_aTrendHistoryArray.fill(0);
  s_aCurrentTrendArray.fill(0);
  s_eTrend = TREND_RISING;
  s_eWeather = WEATHER_SUN;
  s_bRisingAlarm = s_bFallingAlarm = FALSE;
  s_u32BadHistory = s_u32FailedReplies = 0;
  s_u8SelfTest = 0;
  s_bRunSystem = s_bFoundBeforeRun = sb_accessoryUnit = FALSE;
  s_s32FirstSampleMs = -1;
  s_bFirstValue = TRUE;
  s_bPointOfSale = s_bViewRegistered = FALSE;
  sb_gatewayUnit = sb_gwReady = s_bLinkTold = FALSE;
  s_u32PosIndex = 0;
  s_aGraphBarLen.fill(0);
  s_graph_y_Midpoint = 0;
  s_dataOffset = 0;
}

}  // namespace barometer

namespace {

using namespace barometer;

// Registers 14 and 15 are read together, so in a status reply the sample time is register 0 and
// the status register 1.
constexpr U16 REG_SAMPLE_TIME = 14;
constexpr U16 REG_STATUS = 15;
constexpr U16 REG_NEWEST_SAMPLE = 16;
constexpr int HISTORY_REGISTERS = 24;
constexpr U16 TRENDING_ON = 0x0082, TRENDING_OFF = 0x0002;
constexpr U8 STATUS_BATTERY_LOW = 0x40;
constexpr U16 STATUS_TRENDING = 0x80;
constexpr float SCALE_HEIGHT_M = 8500.0f;
// A trend point at or below this counts as not recorded and ends the trend.
constexpr float LOWEST_TREND_MBAR = 800.0f;
constexpr U32 TREND_STEPS = 4;
constexpr S32 HISTORY_REREAD_MS = 1000;
constexpr U32 HISTORY_REREADS = 4;

// The alarm holds the text's pointer: the tables live for the whole run.
const char *pcText(const char *const *table) {
  const int n = nCurrentLanguage();
  return table[n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? n : 0];
}

// A missing setting reads as 0, which in the pressure formula means no offset and no altitude
// correction.
float fSetting(FOURCHARID id) {
  float f = 0;
  H_DATABASE_bFetchFloat(id, &f, nullptr, nullptr);
  return f;
}

// The default holds only when the item cannot be fetched; a stored 0 is FALSE even if the default
// is TRUE.
BOOLEAN bSetting(FOURCHARID id, BOOLEAN bDefault) {
  U32 u = bDefault;
  return H_DATABASE_bFetchU32(id, &u, nullptr, nullptr) ? (u != 0 ? TRUE : FALSE) : bDefault;
}

// Leaves *pMbox untouched on failure; the callers then send nothing.
bool bAlarmMailbox(MBOX *pMbox) {
  U32 u = 0;
  if (!H_DATABASE_bFetchU32(FCID("TALR"), &u, nullptr, nullptr)) return false;
  *pMbox = static_cast<MBOX>(u);
  return true;
}

// One message to the link task; it frees the payload.
void vSendGateway(GATEWAY_DATA_IDS eId, const void *pvData, U32 u32Bytes) {
  auto *p = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  p->Header.Cmd = CMD_ID_GATEWAY_DATA;
  p->datatype = eId;
  // The data are copied, so callers may pass the address of a local variable.
  p->gwdata = H_MEMORY_pvCalloc(1, u32Bytes);
  std::memcpy(p->gwdata, pvData, u32Bytes);
  L_MBOX_Send(M_GATEWAY, &p->Header.msghdr, NORMAL_PRIORITY, 0);
}

// The local accessory's data go to the link only while it is the one shown.
bool bLocalShown() { return sb_accessoryUnit && !sb_gatewayUnit; }

// History entries from entry 'first' on, as host-order 32-bit values.
void vSendHistory(GATEWAY_DATA_IDS eId, U32 first) {
  if (!bLocalShown()) return;
  std::array<S32, BAROMETER_HISTORY> h;
  {
    // The history is copied under the mutex, and the message is allocated and sent after its
    // release.
    L_MUTEX_HOLD hold(RES_BAROMETER);
    h = s_aTrendHistoryArray;
  }
  // With 26 entries, first 0 sends 104 bytes and first 1 sends 100.
  vSendGateway(eId, h.data() + first, static_cast<U32>((BAROMETER_HISTORY - first) * sizeof(S32)));
}

void vSendPresence() {
  const U8 u8Present = sb_accessoryUnit ? 1 : 0;
  vSendGateway(GW_BP_Unit_OnOffLine, &u8Present, 1);
  s_bLinkTold = TRUE;
}

// The local accessory's presence to a ready link; a link not ready yet is
// told when it becomes ready.
void vTellLink() {
  U32 u = FALSE;
  // A missing 'NLUF' item counts as a link that is not ready.
  sb_gwReady = H_DATABASE_bFetchU32(FCID("NLUF"), &u, nullptr, nullptr) && u != 0 ? TRUE : FALSE;
  if (!sb_gwReady) {
    // The registration brings later changes of 'NLUF' to vNewData, which then reports the
    // presence.
    H_DATABASE_bRegisterForDataWithConditions(FCID("NLUF"), M_BAROMETER, TRUE, FALSE, FALSE);
    return;
  }
  vSendPresence();
}

void T_BAROMETER_vSetBarometerAlarm(ALARM_PRIORITY eAlarm, const char *pcText, TONE_SEQUENCE eTone) {
  MBOX mbox = 0;
  // Without an alarm mailbox the alarm is dropped, not kept for later.
  if (!bAlarmMailbox(&mbox)) return;
  log_me("barometer: alarm %d raised: %s", static_cast<int>(eAlarm), pcText);
  auto *p = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  p->header.Cmd = CMD_ID_SET_ALARM;
  p->Priority = eAlarm;
  p->pMessageString = pcText;
  p->InitialToneID = eTone;
  L_MBOX_Send(mbox, &p->header.msghdr, NORMAL_PRIORITY, 0);
}

void vClearAlarm(ALARM_PRIORITY eAlarm) {
  MBOX mbox = 0;
  if (!bAlarmMailbox(&mbox)) return;
  auto *p = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_CLEAR_MESSAGE)));
  p->header.Cmd = CMD_ID_CLEAR_ALARM;
  p->Priority = eAlarm;
  L_MBOX_Send(mbox, &p->header.msghdr, NORMAL_PRIORITY, 0);
}

// The history registers of a 24-register reply into entries 1 to 24.
void vStoreHistory(const U8 *pu8Reply) {
  // Entries 0 and 25 are not touched; each caller sets what it needs there. The caller holds
  // RES_BAROMETER.
  for (int i = 0; i < HISTORY_REGISTERS; ++i)
    s_aTrendHistoryArray[1 + i] = U_ACCESSORY_vExtractRegister(pu8Reply, i);
}

constexpr U32 SAMPLE_UNIT_MS = 16000;
constexpr S32 SAMPLE_MARGIN_MS = 20000;
constexpr S32 SAMPLE_PERIOD_MS = 300000;
TIMER_INFO *s_pTimer = nullptr;

// Restarts a running timer with a new first delay; after that it expires every five minutes. The
// timer is allocated once and kept until vStopSampleTimer.
void vStartSampleTimer(S32 s32FirstMs) {
  s_s32FirstSampleMs = s32FirstMs;
  if (s_pTimer == nullptr) s_pTimer = L_TIMER_Allocate();
  if (s_pTimer != nullptr) L_TIMER_Start(s_pTimer, s32FirstMs, SAMPLE_PERIOD_MS, SEMA_TIMER_BAROMETER);
}

void vStopSampleTimer() {
  s_s32FirstSampleMs = -1;
  // Stopping is allowed when no timer was ever started, as when a barometer seen through the link
  // goes away.
  if (s_pTimer == nullptr) return;
  L_TIMER_Stop(s_pTimer);
  L_TIMER_Release(s_pTimer);
  s_pTimer = nullptr;
}

// History entries 1 to 25 cleared; in the accessory too (each register
// written 0, then the history read back) when it is on this unit's bus.
void vClearHistory(bool bAccessory) {
  {
    L_MUTEX_HOLD hold(RES_BAROMETER);
    // Entry 0, the newest pressure, is kept.
    for (U32 i = 1; i < BAROMETER_HISTORY; ++i) s_aTrendHistoryArray[i] = 0;
  }
  if (!bAccessory) return;
  for (U16 r = REG_NEWEST_SAMPLE + 1; r < REG_NEWEST_SAMPLE + HISTORY_REGISTERS; ++r)
    T_BAROMETER_vSendRequest(BAR_WRITE_REGISTER, r, 0);
  // The reply to this read reloads the history and the trend points through vHistoryReply.
  T_BAROMETER_vSendRequest(BAR_READ_HISTORY);
}

// Sets a newly found accessory going: self-test, history, trending switch, sample timer, then the
// link.
void vStatusReply(const U8 *pu8Reply) {
  const U16 status = U_ACCESSORY_vExtractRegister(pu8Reply, 1);
  // The self-test flags are the high byte: a status of 0x4000 gives 0x40, the low-battery flag.
  T_BAROMETER_vCheckBarometerAlarms(static_cast<U8>(status >> 8));
  if (status & STATUS_TRENDING) {
    T_BAROMETER_vSendRequest(BAR_READ_HISTORY);
  } else {
    // Nothing recorded yet: the history starts empty, here and in the accessory.
    vClearHistory(true);
  }
  T_BAROMETER_vSendRequest(BAR_WRITE_REGISTER, REG_STATUS, bSetting(FCID("SBTS"), TRUE) ? TRENDING_ON : TRENDING_OFF);
  // The register counts in units of 16 seconds, and the margin makes the read fall after the
  // sample is due. A value of 5 gives 80000 + 20000 = 100000 ms.
  vStartSampleTimer(static_cast<S32>(U_ACCESSORY_vExtractRegister(pu8Reply, 0) * SAMPLE_UNIT_MS) + SAMPLE_MARGIN_MS);
  // While the barometer of the link is the one shown, the link is not told about the local one.
  if (!sb_gatewayUnit) {
    vSendGateway(GW_BP_SelfTest_Data, &s_u8SelfTest, 1);
    vTellLink();
  }
}

void vSampleReply(const U8 *pu8Reply) {
  {
    L_MUTEX_HOLD hold(RES_BAROMETER);
    bool bSame = true;
    // The accessory returns its whole history each time. If all 24 registers match, there is no
    // new sample, and going on would shift the trend points for nothing.
    for (int i = 0; i < HISTORY_REGISTERS && bSame; ++i)
      bSame = s_aTrendHistoryArray[1 + i] == static_cast<S32>(U_ACCESSORY_vExtractRegister(pu8Reply, i));
    if (bSame) return;
    s_dataOffset ^= 1U;
    // The oldest entry has to move to 25 before vStoreHistory overwrites entry 24.
    s_aTrendHistoryArray[25] = s_aTrendHistoryArray[24];
    vStoreHistory(pu8Reply);
    // Entry 0 must be set first, because T_BAROMETER_vTrendNextSample takes the new point from it.
    s_aTrendHistoryArray[0] = s_aTrendHistoryArray[1];
    // This call takes RES_BAROMETER again while it is held here, so the mutex must allow nested
    // holds by one task.
    T_BAROMETER_vTrendNextSample();
  }
  // Called after the mutex is released, since it works on its own copy and goes on to the database
  // and the alarm task.
  T_BAROMETER_vUpdateDatabase();
  vSendHistory(GW_BP_Sample_Data, 0);
}

void vHistoryReply(const U8 *pu8Reply) {
  {
    L_MUTEX_HOLD hold(RES_BAROMETER);
    vStoreHistory(pu8Reply);
    s_aTrendHistoryArray[0] = s_aTrendHistoryArray[1];
    // The graph is centred on the newest pressure each time a whole history is loaded.
    s_graph_y_Midpoint = s_aTrendHistoryArray[1];
    s_dataOffset = 0;
    T_BAROMETER_vLoadCurrentTrend();
    // Only the newest entry is tested. Up to four low histories in a row are read again; the fifth
    // is accepted, with entry 0 set to the limit.
    if (s_aTrendHistoryArray[1] >= BAROMETER_LOW_HISTORY) {
      s_u32BadHistory = 0;
    } else if (++s_u32BadHistory <= HISTORY_REREADS) {
      // An accessory that has just woken may report nonsense: ask again.
      L_CLOCK_Sleep(HISTORY_REREAD_MS);
      T_BAROMETER_vSendRequest(BAR_READ_HISTORY);
      // Nothing is published from a doubtful history; the reply to the new request comes back
      // through this function.
      return;
    } else {
      s_u32BadHistory = 0;
      s_aTrendHistoryArray[0] = BAROMETER_LOW_HISTORY;
    }
  }
  T_BAROMETER_vUpdateDatabase();
  vSendHistory(GW_BP_Trend_Data, 1);
}

// The first pressure: the info box becomes available, and is offered once per
// unit (at every start in point-of-sale mode).
void vFirstValue() {
  // The database item carries the address of the drawing function, which is how the info box finds
  // it.
  H_DATABASE_bUpdateEverythingVoidPointer(FCID("BBAR"), reinterpret_cast<void *>(&IBRF_vRenderBarometerInfoBox),
                                          P_NORMAL, D_POINTER, BARO_Skyvane, DB_TIMEOUT_NEVER);
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
  // 'SF01' is set only when the box was really shown, so a refused offer is made again at the next
  // start.
  if ((s_bPointOfSale || !bSetting(FCID("SF01"), FALSE)) && U_INFO_bDisplayInInfoBox(FCID("BBAR"), 1))
    H_DATABASE_bUpdateEverythingU32(FCID("SF01"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

}  // namespace

// Rebuilds the trend points from the history, with averages standing for the times between
// samples. Entries 10251 and 10250 give 1025.1, then 20501 / 20 = 1025.05, then 1025.0.
void T_BAROMETER_vLoadCurrentTrend(void) {
  L_MUTEX_HOLD hold(RES_BAROMETER);
  const auto &h = s_aTrendHistoryArray;
  s_aCurrentTrendArray = {h[1] / 10.0f, (h[1] + h[2]) / 20.0f, h[2] / 10.0f, (h[2] + h[3]) / 20.0f,
                          (h[3] + h[4]) / 20.0f};
}

void T_BAROMETER_vTrendNextSample(void) {
  L_MUTEX_HOLD hold(RES_BAROMETER);
  // Runs from the oldest point down so that no value is overwritten before it has been moved.
  for (U32 i = BAROMETER_TREND_POINTS - 1; i > 0; --i) s_aCurrentTrendArray[i] = s_aCurrentTrendArray[i - 1];
  s_aCurrentTrendArray[0] = s_aTrendHistoryArray[0] / 10.0f;
}

// Publishes the pressure and derives alarms, trend and weather from the trend points. It can be
// called again after a settings change, as it does not alter the points.
void T_BAROMETER_vUpdateDatabase(void) {
  std::array<float, BAROMETER_TREND_POINTS> t;
  {
    L_MUTEX_HOLD hold(RES_BAROMETER);
    t = s_aCurrentTrendArray;
  }
  // Raises the measured pressure to sea level: 1000 mbar at 85 m is multiplied by exp(0.01) and
  // gives about 1010.05. The user's offset is added afterwards.
  const float fPressure = fSetting(FCID("SBPO")) + t[0] * std::exp(fSetting(FCID("SBAO")) / SCALE_HEIGHT_M);
  H_DATABASE_bUpdateEverythingFloat(FCID("IBAR"), fPressure, P_NORMAL, D_PRESSURE, nullptr, DB_TIMEOUT_NEVER);

  const float fAlarmStep = fSetting(FCID("SBPA"));
  float fSum = 0;
  U32 nSteps = 0;
  bool bAlarm = false;
  // Stops at the first point without data. With 10250 followed by an empty entry, the average is
  // 512.5, which is below 800, so a half-filled average ends the trend too.
  while (nSteps < TREND_STEPS && t[nSteps + 1] > LOWEST_TREND_MBAR) {
    // Newer minus older, so a positive step means rising pressure.
    const float fStep = t[nSteps] - t[nSteps + 1];
    fSum += fStep;
    // A setting of 0 turns the alarm off. With a setting of 1.0, a step of 2.5 raises it and one
    // of 2.0 does not.
    if (fAlarmStep > 0 && std::fabs(fStep) > 2 * fAlarmStep) bAlarm = true;
    ++nSteps;
  }
  // With no usable step the average is 0, which avoids a division by zero and reads as steady.
  const float fAverage = nSteps == 0 ? 0 : fSum / static_cast<float>(nSteps);
  if (bAlarm) {
    // The alarm's direction comes from the average, not from the step that triggered it. The flag
    // keeps an active alarm from being sent again at each sample.
    BOOLEAN &bActive = fAverage > 0 ? s_bRisingAlarm : s_bFallingAlarm;
    if (!bActive) {
      bActive = TRUE;
      T_BAROMETER_vSetBarometerAlarm(fAverage > 0 ? ATMOSPHERIC_PRESSURE_RISING_ALARM : ATMOSPHERIC_PRESSURE_FALLING_ALARM,
                                     fAverage > 0 ? pcText(BARO_Pressure_Increasing) : pcText(BARO_Pressure_Decreasing), TONE_GENERAL_ALERT);
    }
  } else {
    // Both directions are cleared once no step is over the limit; until then a raised alarm stays.
    if (s_bRisingAlarm) vClearAlarm(ATMOSPHERIC_PRESSURE_RISING_ALARM);
    if (s_bFallingAlarm) vClearAlarm(ATMOSPHERIC_PRESSURE_FALLING_ALARM);
    s_bRisingAlarm = s_bFallingAlarm = FALSE;
  }
  // 'IBAR' has already been written at this point, so the info box has a pressure when it is
  // offered.
  if (s_bFirstValue) {
    s_bFirstValue = FALSE;
    vFirstValue();
  }
  // The average change per step decides, and exactly 1.0 or -1.0 still counts as steady.
  s_eTrend = fAverage > 1.0f ? TREND_RISING : fAverage < -1.0f ? TREND_FALLING : TREND_STEADY;
  // The tests run in order, so a total fall of more than 5 mbar means rain at any pressure.
  // Otherwise the sea-level pressure decides: 1012 gives sun and clouds.
  s_eWeather = fSum < -5.0f         ? WEATHER_RAIN
               : fPressure < 1002.0f ? WEATHER_RAIN
               : fPressure < 1009.0f ? WEATHER_CLOUDS
               : fPressure < 1016.0f ? WEATHER_SUN_CLOUDS
                                     : WEATHER_SUN;
}

void T_BAROMETER_vSendRequest(BAROMETER_REQUEST eTag, U16 u16Register, U16 u16Value) {
  switch (eTag) {
    case BAR_READ_STATUS:
      U_ACCESSORY_vSendReceiveMessage(eTag, 2, s_mboxAccComm, s_mboxReply, REG_SAMPLE_TIME, 2, BAROMETER_ADDRESS);
      break;
    case BAR_READ_SAMPLE:
    case BAR_READ_HISTORY:
      // Both tags send the same read; the tag only decides whether vSampleReply or vHistoryReply
      // gets the answer.
      U_ACCESSORY_vSendReceiveMessage(eTag, 25, s_mboxAccComm, s_mboxReply, REG_NEWEST_SAMPLE, HISTORY_REGISTERS,
                                      BAROMETER_ADDRESS);
      break;
    default: {
      // The register and its value ride in the second tag, so that a failed
      // write can be built again: its buffer then holds the failed reply.
      U8 *f = U_ACCESSORY_pu8GetTxMessageBuffer(1, BAROMETER_ADDRESS);
      // The register number goes into the frame high byte first.
      f[2] = static_cast<U8>(u16Register >> 8);
      f[3] = static_cast<U8>(u16Register & 0xFF);
      U_ACCESSORY_vInsertRegister(f, 0, u16Value);
      // Register 15 with value 0x0082 makes the tag 0x000F0082, which T_BAROMETER_vHandleReply
      // takes apart again.
      U_ACCESSORY_vSendTransmitMessage(f, BAR_WRITE_REGISTER, (static_cast<U32>(u16Register) << 16) | u16Value,
                                       s_mboxAccComm, s_mboxReply);
    }
  }
}

// Sends a good reply to the handler for its tag and repeats a failed request. Once the failures in
// a row reach BAROMETER_FAILED_RESENDS, further failed requests are dropped until a good reply
// comes.
void T_BAROMETER_vHandleReply(MSG_SEND_2_ACCESSORY *pMsg) {
  const BAROMETER_REQUEST eTag = static_cast<BAROMETER_REQUEST>(pMsg->private1);
  const U32 u32Tag2 = pMsg->private2;
  if (U_ACCESSORY_bTransmitGood(pMsg)) {
    s_u32FailedReplies = 0;
    if (eTag == BAR_READ_STATUS) vStatusReply(pMsg->pu8Receive);
    if (eTag == BAR_READ_SAMPLE) vSampleReply(pMsg->pu8Receive);
    if (eTag == BAR_READ_HISTORY) vHistoryReply(pMsg->pu8Receive);
  } else if (s_u32FailedReplies < BAROMETER_FAILED_RESENDS) {
    ++s_u32FailedReplies;
    // Only the known tags are sent again. For reads the two unpacked halves are passed along but
    // not used.
    if (eTag >= BAR_WRITE_REGISTER && eTag <= BAR_READ_HISTORY)
      T_BAROMETER_vSendRequest(eTag, static_cast<U16>(u32Tag2 >> 16), static_cast<U16>(u32Tag2 & 0xFFFF));
  }
  // The message is released here whether it succeeded or not, so callers must not touch it
  // afterwards.
  U_ACCESSORY_vFreeMessage(pMsg);
}

// ---- The task ---------------------------------------------------------------

namespace {

// The zero ends the list.
const SEMA kWaitList[] = {SEMA_MBOX_BAR, SEMA_TIMER_BAROMETER, 0};

void vFatal(const char *pcText) {
  ERROR_error(__FILE__, __LINE__, pcText);
  U_RESET_vReset();
}

void vDefault(FOURCHARID id, U32 u32Value, DATA_TYPE eType, const char *const *ppcText, BOOLEAN bForce) {
  DB_DATA_TYPE v;
  v.u32Val = u32Value;
  // Forcing overwrites what the user has set; without it, the value is only offered as a default.
  if (bForce) {
    H_DATABASE_bUpdateEverythingU32(id, u32Value, P_NORMAL, eType, ppcText, DB_TIMEOUT_NEVER);
    return;
  }
  const DB_ATTRIBUTES a = {eType, ppcText, DB_TIMEOUT_NEVER};
  H_DATABASE_vReadOrSetDefault(id, &v, P_NORMAL, &a);
}

void vNewData(const MESSAGE_NEW_DATA *m) {
  // The switch is sent only to an accessory on the local bus; otherwise it just stays in the
  // database until a status reply applies it.
  if (m->FourCharId == FCID("SBTS") && sb_accessoryUnit)
    T_BAROMETER_vSendRequest(BAR_WRITE_REGISTER, REG_STATUS, m->dbValue.u32Val ? TRENDING_ON : TRENDING_OFF);
  // Altitude and offset enter the published pressure, so it is worked out again from the trend
  // points at hand.
  if (m->FourCharId == FCID("SBAO") || m->FourCharId == FCID("SBPO")) T_BAROMETER_vUpdateDatabase();
  if (m->FourCharId == FCID("NLUF")) {
    const BOOLEAN bReady = m->bValid && m->dbValue.u32Val != 0 ? TRUE : FALSE;
    if (bReady && !s_bLinkTold) vSendPresence();
    if (!bReady) s_bLinkTold = FALSE;  // a link that comes back is told again
    sb_gwReady = bReady;
  }
  if (m->FourCharId == FCID("SPAL")) T_BAROMETER_vLoadPalette(static_cast<S32>(m->dbValue.u32Val));
}

}  // namespace

// With bDefaults TRUE every setting is overwritten, as on CMD_ID_RESET_POS; with FALSE, as when a
// unit is found, stored settings are left alone.
void T_BAROMETER_vSetupSettings(BOOLEAN bDefaults) {
  const BOOLEAN bDomestic = MODEL_bDomesticModel();
  vDefault(FCID("SUPR"), bDomestic ? 15 : 16, D_UNKNOWN, nullptr, bDefaults);
  vDefault(FCID("SUAT"), bDomestic ? 11 : 10, D_UNKNOWN, nullptr, bDefaults);
  vDefault(FCID("SBVA"), TRUE, D_UNKNOWN, nullptr, bDefaults);
  vDefault(FCID("SBTS"), TRUE, D_UNKNOWN, nullptr, bDefaults);
  vDefault(FCID("SBAO"), 0, D_ALTITUDE, nullptr, bDefaults);  // 0.0f has all bits 0
  vDefault(FCID("SBPA"), 0, D_PRESSURE, nullptr, bDefaults);
  vDefault(FCID("SBPO"), 0, D_PRESSURE, nullptr, bDefaults);
  vDefault(FCID("SF01"), FALSE, D_UNKNOWN, nullptr, bDefaults);
  vDefault(FCID("SVWS"), TRUE, D_UNKNOWN, BARO_Skyvane_View, bDefaults);
}

// Serves both the local accessory and the one seen through the link.
void T_BAROMETER_vUnitFound(BOOLEAN bState) {
  if (bState) {
    s_u32BadHistory = 0;
    T_BAROMETER_vSetupSettings(FALSE);
    if (!s_bViewRegistered) {
      // The view and its menus stay when the barometer goes.
      s_bViewRegistered = TRUE;
      T_BAROMETER_vRegisterView(FALSE);
    }
    return;
  }
  vStopSampleTimer();
  // The last pressure stays a moment, then expires.
  float f = 0;
  // If no pressure was ever published there is nothing to let expire.
  if (H_DATABASE_bFetchFloat(FCID("IBAR"), &f, nullptr, nullptr))
    H_DATABASE_bUpdateEverythingFloat(FCID("IBAR"), f, P_NORMAL, D_PRESSURE, nullptr, 1);
}

void T_BAROMETER_vClearHistory(void) { vClearHistory(sb_accessoryUnit); }

void T_BAROMETER_vClearHistorySel(void) {
  // A barometer seen only through the link cannot be written to from here, so the request to clear
  // goes to the link instead.
  if (sb_gatewayUnit && !sb_accessoryUnit) {
    const U16 u16One = 1;
    vSendGateway(GW_BP_Clear_History, &u16One, sizeof u16One);
  }
  if (sb_accessoryUnit) T_BAROMETER_vClearHistory();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// ---- The barometer seen through the link --------------------------------------------

void T_BAROMETER_vCheckBarometerAlarms(U8 u8SelfTest) {
  // Kept because T_BAROMETER_vSyncConfig2Meshlane sends it on later.
  s_u8SelfTest = u8SelfTest;
  if ((u8SelfTest & STATUS_BATTERY_LOW) && bSetting(FCID("SBVA"), TRUE))
    T_BAROMETER_vSetBarometerAlarm(BAROMETER_BATTERY_LOW_ALARM, pcText(BARO_Battery_Low), TONE_USE_CUSTOM);
}

void T_BAROMETER_vGatewayUnitFound(BOOLEAN bOnline) {
  // The local accessory takes precedence over the link, and a repeated state is ignored so that
  // the unit is not set up twice.
  if (sb_accessoryUnit || bOnline == sb_gatewayUnit) return;
  sb_gatewayUnit = bOnline;
  T_BAROMETER_vUnitFound(bOnline);
  T_ACC_vAddGatewayAccessory(bOnline, "SKYVANE", BAROMETER_ADDRESS);
}

// Expects BAROMETER_HISTORY values including entry 0. Only the history and the graph offset
// change; the trend points and the database do not.
void T_BAROMETER_vLoadSampleData(const U16 *pu16Registers) {
  L_MUTEX_HOLD hold(RES_BAROMETER);
  s_dataOffset ^= 1U;
  for (U32 i = 0; i < BAROMETER_HISTORY; ++i) s_aTrendHistoryArray[i] = pu16Registers[i];
}

void T_BAROMETER_vLoadTrendData(const U16 *pu16Registers) {
  L_MUTEX_HOLD hold(RES_BAROMETER);
  // Takes 24 values into entries 1 to 24, laid out as in vHistoryReply, and leaves entry 25 as it
  // was.
  for (int i = 0; i < HISTORY_REGISTERS; ++i) s_aTrendHistoryArray[1 + i] = pu16Registers[i];
  s_aTrendHistoryArray[0] = s_aTrendHistoryArray[1];
  s_graph_y_Midpoint = s_aTrendHistoryArray[1];
  s_dataOffset = 0;
}

void T_BAROMETER_vSyncConfig2Meshlane(void) {
  if (!bLocalShown()) return;
  U32 uPressure = 0, uAltitude = 0;
  H_DATABASE_bFetchU32(FCID("SUPR"), &uPressure, nullptr, nullptr);
  H_DATABASE_bFetchU32(FCID("SUAT"), &uAltitude, nullptr, nullptr);
  // Eleven words in a fixed order: two units, three floats of two words each, two switches and the
  // self-test.
  U16 words[11] = {static_cast<U16>(uPressure), static_cast<U16>(uAltitude)};
  U32 n = 2;
  for (FOURCHARID id : {FCID("SBAO"), FCID("SBPO"), FCID("SBPA")}) {
    const float f = fSetting(id);
    U32 bits = 0;
    // Copies the float's bits unchanged; 1.0 is 0x3F800000 and goes out as 0x3F80, then 0x0000.
    std::memcpy(&bits, &f, sizeof bits);
    words[n++] = static_cast<U16>(bits >> 16);
    words[n++] = static_cast<U16>(bits & 0xFFFF);
  }
  words[n++] = bSetting(FCID("SBVA"), TRUE);
  words[n++] = bSetting(FCID("SBTS"), TRUE);
  words[n] = s_u8SelfTest;
  U8 payload[sizeof words];
  for (U32 i = 0; i < 11; ++i) {
    // Written byte by byte, high byte first, so the payload does not depend on the processor's
    // byte order.
    payload[2 * i] = static_cast<U8>(words[i] >> 8);
    payload[2 * i + 1] = static_cast<U8>(words[i] & 0xFF);
  }
  vSendGateway(GW_BP_Configuration, payload, sizeof payload);
}

void T_BAROMETER_vSyncTrend2Meshlane(void) { vSendHistory(GW_BP_Trend_Data, 1); }

// ---- Point-of-sale mode: a built-in day of pressure ----------------------------------

namespace {

// Tenths of a mbar, newest first, as in the history: 10251 is 1025.1 mbar.
constexpr S32 kPosSamples[HISTORY_REGISTERS] = {10251, 10250, 10253, 10251, 10242, 10235, 10228, 10217,
                                                10206, 10195, 10185, 10186, 10189, 10192, 10194, 10201,
                                                10210, 10222, 10231, 10242, 10254, 10263, 10252, 10250};

void vPointOfSale() {
  s_bPointOfSale = TRUE;
  vStopSampleTimer();
  H_DATABASE_bUpdateEverythingU32(FCID("SVWS"), TRUE, P_NORMAL, D_UNKNOWN, BARO_Skyvane_View, DB_TIMEOUT_NEVER);
  T_BAROMETER_vSetupSettings(FALSE);
  // Set by hand because this path does not go through T_BAROMETER_vUnitFound, which would
  // otherwise register the view a second time.
  s_bViewRegistered = TRUE;
  T_BAROMETER_vRegisterView(TRUE);
  {
    L_MUTEX_HOLD hold(RES_BAROMETER);
    for (int i = 0; i < HISTORY_REGISTERS; ++i) s_aTrendHistoryArray[1 + i] = kPosSamples[i];
    s_aTrendHistoryArray[0] = s_aTrendHistoryArray[1];
    s_aTrendHistoryArray[25] = s_aTrendHistoryArray[24];  // one more of the same: the table has 24
    s_graph_y_Midpoint = s_aTrendHistoryArray[1];
    s_dataOffset = 0;
    T_BAROMETER_vLoadCurrentTrend();
  }
  T_BAROMETER_vUpdateDatabase();
  // From 0 the first expiry wraps to entry 23, and the next ones go on to 22, 21 and so on.
  s_u32PosIndex = 0;
  vStartSampleTimer(SAMPLE_PERIOD_MS);
}

// Each expiry steps backwards through the table, as if the day ran again.
void vPointOfSaleSample() {
  {
    L_MUTEX_HOLD hold(RES_BAROMETER);
    s_u32PosIndex = s_u32PosIndex == 0 ? HISTORY_REGISTERS - 1 : s_u32PosIndex - 1;
    // Moves from the oldest entry down, making room at entry 0 before the new sample is written
    // there.
    for (U32 i = BAROMETER_HISTORY - 1; i > 0; --i) s_aTrendHistoryArray[i] = s_aTrendHistoryArray[i - 1];
    s_aTrendHistoryArray[0] = kPosSamples[s_u32PosIndex];
    s_dataOffset ^= 1U;
    T_BAROMETER_vTrendNextSample();
  }
  T_BAROMETER_vUpdateDatabase();
}

// The local accessory found (also when found before run system) or lost.
void vAccessory(BOOLEAN bState) {
  log_me("barometer: accessory %s", bState ? "found" : "lost");
  T_BAROMETER_vUnitFound(bState);
  if (bState) {
    // The link hears of a found unit only after the status reply, while a lost one is reported at
    // once.
    T_BAROMETER_vSendRequest(BAR_READ_STATUS);
  } else {
    vTellLink();
  }
}

}  // namespace

void T_BAROMETER_vHandleTimer(void) {
  if (s_bPointOfSale)
    vPointOfSaleSample();
  else
    T_BAROMETER_vSendRequest(BAR_READ_SAMPLE);
}

void T_BAROMETER_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SEND_2_ACCESSORY:
      // T_BAROMETER_vHandleReply frees this message itself, so the return skips the release at the
      // end.
      T_BAROMETER_vHandleReply(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(pMsg));
      return;
    case CMD_ID_NEW_DATA:
      vNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RESET_POS:
      T_BAROMETER_vSetupSettings(TRUE);
      break;
    case CMD_ID_RUN_SYSTEM: {
      // An accessory reported before this command was only noted, and is set up now. Point-of-sale
      // mode ignores it.
      s_bRunSystem = TRUE;
      U32 u32State = 0;
      H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
      if (u32State == STATE_POINT_OF_SALE)
        vPointOfSale();
      else if (s_bFoundBeforeRun)
        vAccessory(TRUE);
      break;
    }
    case CMD_ID_UNIT_FOUND: {
      const BOOLEAN bState = reinterpret_cast<const MSG_UNIT_FOUND *>(pMsg)->state;
      if (s_bPointOfSale) break;  // the built-in history stands in for any accessory
      // Set before vAccessory runs, because the presence sent to the link is read from this flag.
      sb_accessoryUnit = bState;
      if (!s_bRunSystem)
        s_bFoundBeforeRun = bState;
      else
        vAccessory(bState);
      break;
    }
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_BAROMETER_vInit(void) {
  // A TRUE result is taken to mean that the item existed already, so a second owner of the mailbox
  // entry stops the unit with a reset.
  if (H_DATABASE_bUpdateEverythingU32(FCID("TX01"), M_BAROMETER, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the Barometer Task Maibox");
  if (H_DATABASE_bUpdateEverythingU32(FCID("XX01"), M_BAROMETER, P_NORMAL, D_MAILBOX, BARO_Skyvane, DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the Barometer Accessory");
  // Waits for the alarm task's mailbox to be registered, since alarms raised before that would be
  // dropped.
  U32 u = 0;
  while (!H_DATABASE_bFetchU32(FCID("TALR"), &u, nullptr, nullptr)) L_CLOCK_Sleep(1);
  // Changes to these items arrive as CMD_ID_NEW_DATA and are handled in vNewData.
  for (FOURCHARID id : {FCID("SPAL"), FCID("SBTS"), FCID("SBAO"), FCID("SBPO")})
    H_DATABASE_bRegisterForDataWithConditions(id, M_BAROMETER, TRUE, FALSE, FALSE);
}

void T_BAROMETER_vMain(void) {
  // Must come before T_BAROMETER_vInit, so that the first message meets a known state.
  barometer::vResetState();
  T_BAROMETER_vInit();
  for (;;) {
    switch (L_SEMA_WaitMultiple(kWaitList)) {
      case SEMA_MBOX_BAR:
        // Empties the mailbox on each signal, as several messages may be waiting behind one.
        while (RTXCMSG *p = L_MBOX_Receive(M_BAROMETER))
          T_BAROMETER_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
        break;
      case SEMA_TIMER_BAROMETER:
        T_BAROMETER_vHandleTimer();
        break;
      default:
        break;
    }
  }
}
