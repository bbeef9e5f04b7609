// The weather data task: the driver of the satellite weather receiver at bus
// address 5. It learns from the accessory manager that the receiver came or
// went, reprograms a receiver that runs another software version, polls the
// receiver's status once per second, follows its attention flags, and answers
// every bus reply by the one reply rule (busy answers retried, illegal-address
// and illegal-value answers given up, other failures counted).
#include <algorithm>
#include <cstdio>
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
#include "database/u_convert.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_xmweather_data_private.h"
#include "texts/text_tables.h"
#include "tone/t_tone.h"
#include "view/u_view.h"
#include "weather/t_xmweather.h"

namespace xmweather {

// Steers the driver: vHandleReply discards replies while this is ACCESSORY_NOT_FOUND, and
// vPollTick stops the timer in any state but ACCESSORY_FOUND. The data task is not the sole
// writer, because T_XMWEATHER_DATA_vDrawMessage also moves it on when a message has been shown
// long enough.
ACCESSORY_STATUS s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
// Until CMD_ID_RUN_SYSTEM sets this, a receiver that is found has its version recorded but is
// neither polled nor reprogrammed; vRunSystem then replays the find.
BOOLEAN s_bRunSystemFlag = FALSE;
BOOLEAN s_bPOS_mode = FALSE;
U16 s_u16SoftwareVersion = 0;
U16 s_u16XMCodeVersionx1000 = 0;
void *s_vpDownloadControl = nullptr;
// Failure count shared by the write requests (reset, clear attention, diagnostic mode, clear NVM).
// Whoever starts a new write zeroes it first; the read requests carry their own count in the
// request parameter or in a control block.
int s_nXMWeatherRetry = 0;
int s_nCurrentFetchCityIndex = 0;
// Counted in poll ticks of one second, not in clock time; 0 means no countdown is running.
int s_nDataAgeTimeRemaining = 0;
float s_fAlertRadiusMeters = 0;
// Floor for the alert radius when a new "SWLA" value arrives; vResetState sets it to 60 statute
// miles in internal units.
float s_fMinSearchRadiusMeters = 0;
S32 s_s32PixelsPerMM = 0;
XM_STATUS s_sXMStatus{};
MBOX s_mboxAccTsk = M_ACC_COMM;
BOOLEAN s_bPollTimerRunning = FALSE;
// TRUE while both data-age layers are registered, so that repeated calls to show or hide the
// message register or remove them once.
BOOLEAN s_bDataAgeLayers = FALSE;
// Consecutive busy answers, counted over all requests together; a good reply, any other failure or
// giving up sets it back to 0.
U32 s_u32BusyCount = 0;
// This and the next two hold the values last acted on, so a poll that reports the same state a
// second later does not publish, sound or show it again.
U32 s_u32LastConnection = 0;
U32 s_u32LastAlert = ALERT_NO_ALERT;
U16 s_u16LastDataAge = 0;

void vPauseMs(S32 s32Ms) { L_CLOCK_Sleep(s32Ms); }
// The reply rule waits through this pointer, so the wait can be exchanged without touching the
// rule. It is called without a null check and must always point to a function.
void (*s_pfnPause)(S32 s32Ms) = vPauseMs;

}  // namespace xmweather

using namespace xmweather;

namespace {

constexpr U16 REG_POLL = 32;
constexpr int POLL_REGISTERS = 6;
// Lies inside the polled range: register 35 is the fourth of registers 32 to 37, so a mode written
// here is read back as r[3] in vProcessPoll.
constexpr U16 REG_DEBUG_MODE = 35;
constexpr U16 REG_CLEAR_NVM = 40;
constexpr U16 CLEAR_NVM_VALUE = 0x1373;
constexpr U16 REG_CITIES = 256;
// Length check for the reply to REQUEST_SELECTED_PLACES_DATA: 28 registers make 56 data bytes. It
// has to agree with the count that the city request asks for, or good replies would be counted as
// failures.
constexpr int CITY_PAIR_REGISTERS = 28;
constexpr S32 RETRY_PAUSE_MS = 20;
constexpr S32 POLL_PERIOD_MS = 1000;
constexpr U32 MESSAGE_SHOW_UNITS = 15000;  // 3 s of 200-microsecond units
constexpr U32 TICKS_PER_MS = 5;            // 200-microsecond units

// The attention blocks: bit, first register, count, response code.
struct ATTENTION_BLOCK {
  U16 u16Bit;
  U16 u16Register;
  int nCount;
  XMWEATHER_RESPONSE eCode;
};
// One table serves three users: vProcessPoll picks the reads from the attention bits,
// vAttentionRetry repeats them, and u32RegistersAsked checks the reply length. Bit 0x10, for
// example, reads 9 registers from 112 and expects 18 data bytes. A new row also needs its response
// code in the switches of vHandleReply and vStoreBlock.
constexpr ATTENTION_BLOCK kAttention[] = {
    {0x04, 48, 13, REQUEST_POWER_UP_CFM},     {0x08, 80, 29, REQUEST_ENHANCED_SIGNAL_QUALITY},
    {0x10, 112, 9, REQUEST_SOFTWARE_VERSION}, {0x20, 128, 2, REQUEST_HARDWARE_VERSION},
    {0x40, 144, 4, REQUEST_SOFTWARE_MODULE_VERSION}};

TIMER_INFO *s_pPollTimer = nullptr;

// The 32-bit count wraps after about 9.9 days. Compare two times by unsigned subtraction, as
// vDrawMessage does, and not by which is larger.
U32 u32Now200us() { return static_cast<U32>(L_CLOCK_qwGetTimeInMicros() / 200); }

void vFatal(const char *pcText) {
  ERROR_error(__FILE__, __LINE__, pcText);
  U_RESET_vReset();
}

const char *pcText(const char *const *table) {
  const int n = nCurrentLanguage();
  // A language number outside the tables, negative ones included, falls back to the first
  // language, so the index stays in range.
  return table[n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? n : 0];
}

// Hands the message over to the view task; the caller must not free or use it afterwards.
void vSendToView(GENERIC_MESSAGE *p) { L_MBOX_Send(M_XMWEATHER, &p->msghdr, NORMAL_PRIORITY, 0); }

// ---- Requests -------------------------------------------------------------------

void vRead(XMWEATHER_RESPONSE eCode, U32 u32Param, U16 u16Register, int nCount) {
  // The response code and the parameter come back with the reply as private1 and private2. That is
  // how vHandleReply knows what was asked and, for the poll, attention and city reads, how many
  // tries have been made.
  U_ACCESSORY_vSendReceiveMessage(eCode, u32Param, s_mboxAccTsk, M_XMWEATHER_DATA, u16Register, nCount,
                                  SKYRELAY_ADDRESS);
}

void vWrite(XMWEATHER_RESPONSE eCode, U32 u32Param, U16 u16Register, std::initializer_list<U16> values) {
  U8 *f = U_ACCESSORY_pu8GetTxMessageBuffer(static_cast<int>(values.size()), SKYRELAY_ADDRESS);
  // The register address goes out high byte first: register 256 is sent as 1, 0.
  f[2] = static_cast<U8>(u16Register >> 8);
  f[3] = static_cast<U8>(u16Register & 0xFF);
  int i = 0;
  for (U16 v : values) U_ACCESSORY_vInsertRegister(f, i++, v);
  U_ACCESSORY_vSendTransmitMessage(f, eCode, u32Param, s_mboxAccTsk, M_XMWEATHER_DATA);
}

void vPoll(U32 u32Param) { vRead(REQUEST_MISC_REGISTERS, u32Param, REG_POLL, POLL_REGISTERS); }
// The unused parameter gives these functions the signature of a retry callback, so the same
// function sends the request first and repeats it from the reply rule.
void vReset(U32) { vWrite(RESPONSE_RESETING, 0, REG_RESET, {ACC_RESET_VALUE}); }
// The bits are sent both as the value and as the request parameter, so a retry can write exactly
// the same bits again from private2.
void vClearAttention(U32 u32Bits) { vWrite(RESPONSE_CLEAR_ATTENTION, u32Bits, REG_ATTENTION, {static_cast<U16>(u32Bits)}); }
void vDebugMode(U32 u32Mode) { vWrite(RESPONSE_SET_DIAGNOSTIC_MODE, u32Mode, REG_DEBUG_MODE, {static_cast<U16>(u32Mode)}); }
void vClearNvm(U32) { vWrite(RESPONSE_CLEAR_NVM, 0, REG_CLEAR_NVM, {CLEAR_NVM_VALUE}); }

const ATTENTION_BLOCK *pAttentionBlock(U32 u32Code) {
  for (const ATTENTION_BLOCK &b : kAttention)
    if (b.eCode == u32Code) return &b;
  return nullptr;
}

// The retry of an attention read; which block rides in the response code, so
// one function serves all five.
U32 s_u32AttentionRetryCode = 0;
// The parameter is taken up by the try count, so the block is found through
// s_u32AttentionRetryCode. vHandleReply sets that just before it runs the reply rule, and the
// retry is called from within that same call, so another reply cannot change it in between.
void vAttentionRetry(U32 u32Param) {
  if (const ATTENTION_BLOCK *b = pAttentionBlock(s_u32AttentionRetryCode)) vRead(b->eCode, u32Param, b->u16Register, b->nCount);
}

void vStartPollTimer() {
  // The timer is allocated once and then kept; stopping it does not give it back, so a receiver
  // that comes and goes uses one timer in all. Without a timer there would be no polling, hence
  // the fatal error.
  if (s_pPollTimer == nullptr) {
    s_pPollTimer = L_TIMER_Allocate();
    if (s_pPollTimer == nullptr) vFatal("XMWEATHER_DATA no timers");
  }
  L_TIMER_Start(s_pPollTimer, POLL_PERIOD_MS, POLL_PERIOD_MS, SEMA_TIMER_XMWEATHER_DATA);
  s_bPollTimerRunning = TRUE;
}

void vStopPollTimer() {
  if (s_pPollTimer != nullptr) L_TIMER_Stop(s_pPollTimer);
  s_bPollTimerRunning = FALSE;
}

// ---- Reset and download ------------------------------------------------------------

void vWriteReset() {
  s_nXMWeatherRetry = 0;
  vReset(0);
}

void vRestart() {
  // Set before the accessory manager is asked to reset the unit: replies still on their way are
  // then thrown away by vHandleReply until the receiver is reported found again.
  s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
  s_mboxAccTsk = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
  auto *p = static_cast<MSG_UNIT_RESET *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_RESET)));
  p->header.Cmd = CMD_ID_UNIT_RESET;
  p->unitID = SKYRELAY_ADDRESS;
  L_MBOX_Send(M_ACCESSORY, &p->header.msghdr, NORMAL_PRIORITY, 0);
}

void vRestartAfterReset(const MSG_SEND_2_ACCESSORY *, U32) { vRestart(); }

void vStartDownload() {
  log_me("xmweather: receiver runs version %u, reprogramming", static_cast<unsigned>(s_u16SoftwareVersion));
  s_eAccesoryStatus = ACCESSORY_PROGRAMMING;
  U_VIEW_bRegisterLayer(&T_XMWEATHER_DATA_vDrawMessage, XMWEATHER_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE,
                        nullptr, nullptr, nullptr);
  // The image starts behind a head of XMWEATHER_CODE_HEAD bytes that is not sent. The checksum is
  // taken over the same start and length as the download, and the two must stay in step.
  const U8 *pu8Code = s_u8XMWeather_code + XMWEATHER_CODE_HEAD;
  s_vpDownloadControl = U_ACCESSORY_pvStartCodeDownload(SKYRELAY_ADDRESS, pu8Code, XMWEATHER_CODE_SIZE,
                                                        M_XMWEATHER_DATA,
                                                        U_ACCESSORY_u32CalculateLRC(pu8Code, XMWEATHER_CODE_SIZE),
                                                        RESPONSE_PROGRAMMING, DESTINATION_LITTLE_ENDIAN);
}

void vDownloadStep(MSG_SEND_2_ACCESSORY *pMsg) {
  if (s_vpDownloadControl == nullptr) {  // no download running: a stray reply
    U_ACCESSORY_vFreeMessage(pMsg);
    return;
  }
  switch (U_ACCESSORY_eProcessProgramming(s_vpDownloadControl, pMsg)) {
    case DOWNLOAD_FAIL:
      // Clearing the control ends the download for this task: any further programming reply takes
      // the stray-reply path above.
      s_vpDownloadControl = nullptr;
      vWriteReset();
      s_eAccesoryStatus = ACCESSORY_FATAL_ERROR_REPROGRAMMING;
      break;
    case DOWNLOAD_SUCCESS:
      s_vpDownloadControl = nullptr;
      vWriteReset();
      s_eAccesoryStatus = ACCESSORY_PROGRAMMING_SUCCESSFUL;
      vStartPollTimer();
      break;
    default:
      break;
  }
}

void vResetGivenUp() {
  // Called when the reset write is given up. The state changes only after a successful download;
  // after a failed one, the reprogramming error stays as it is.
  if (s_eAccesoryStatus == ACCESSORY_PROGRAMMING_SUCCESSFUL) s_eAccesoryStatus = ACCESSORY_FATAL_ERROR_RESETING;
}

// ---- Follow-ons -----------------------------------------------------------------------

void vPollReply(const MSG_SEND_2_ACCESSORY *pMsg, U32) {
  U16 r[POLL_REGISTERS];
  for (int i = 0; i < POLL_REGISTERS; ++i) r[i] = U_ACCESSORY_vExtractRegister(pMsg->pu8Receive, i);
  T_XMWEATHER_DATA_vProcessPoll(r);
}

// The first three bytes of a reply are address, function and byte count, so the register data
// starts at offset 3. The reply rule has already checked that the asked number of registers is
// there.
void vBlockReply(const MSG_SEND_2_ACCESSORY *pMsg, U32 u32Code) { T_XMWEATHER_DATA_vStoreBlock(u32Code, pMsg->pu8Receive + 3); }
void vCityReply(const MSG_SEND_2_ACCESSORY *pMsg, U32) { T_XMWEATHER_DATA_vProcessSelectedPlacesData(pMsg->pu8Receive + 3); }
void vBlockLoaded(const MSG_SEND_2_ACCESSORY *, U32) { T_XMWEATHER_DATA_vRequestTileData(1); }
void vSegmentReply(const MSG_SEND_2_ACCESSORY *pMsg, U32) { T_XMWEATHER_DATA_vProcessBlockData(pMsg->pu8Receive + 3); }
void vPointLoaded(const MSG_SEND_2_ACCESSORY *, U32) {
  // Starting the count at 2 leaves no spare try: the next ordinary failure makes it 3 and the
  // point read is given up. The value survives because the reply rule zeroes the counter before it
  // calls the follow-on, not after.
  s_sReadPointData.u32Retries = 2;
  T_XMWEATHER_DATA_vRequestPointRead(0);
}
void vPointReply(const MSG_SEND_2_ACCESSORY *pMsg, U32) {
  U16 r[4];
  for (int i = 0; i < 4; ++i) r[i] = U_ACCESSORY_vExtractRegister(pMsg->pu8Receive, i);
  T_XMWEATHER_DATA_vProcessPointData(r);
}
void vTileRetry(U32) { T_XMWEATHER_DATA_vRequestTileData(0); }
void vCityRetry(U32 u32Param) { T_XMWEATHER_DATA_vFetchNextCityData(u32Param); }

void vFreeReply(MSG_SEND_2_ACCESSORY *pMsg) {
  U_ACCESSORY_vFreeMessage(pMsg);
}

// ---- New data and the data-age message ----------------------------------------------

void vNewData(const MESSAGE_NEW_DATA *m) {
  if (m->FourCharId == FCID("SWLA")) {
    // A value below the minimum search radius is raised to it, so a setting of 20 miles works as
    // 60. A value equal to the current radius changes nothing.
    if (m->dbValue.fVal != s_fAlertRadiusMeters)
      s_fAlertRadiusMeters = std::max(m->dbValue.fVal, s_fMinSearchRadiusMeters);
  } else if (m->FourCharId == FCID("IWPM")) {
    s_s32PixelsPerMM = static_cast<S32>(m->dbValue.u32Val);
  } else if (m->FourCharId == FCID("ILAT") || m->FourCharId == FCID("ILON")) {
    T_XMWEATHER_DATA_vInitInfoBoxData();
  } else if (m->FourCharId == FCID("CVEW")) {
    const U32 v = m->dbValue.u32Val;
    // Entering one of the two views that show weather brings up the data-age message; any other
    // view takes it down at once.
    T_XMWEATHER_DATA_vShowDataAge(v == XMWEATHER_VIEW_PRIORITY || v == CHART_PLUS_XMWEATHER_VIEW_PRIORITY ? TRUE : FALSE);
  }
}

void vRunSystem() {
  s_bRunSystemFlag = TRUE;
  U32 u32State = 0;
  if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) && u32State == STATE_POINT_OF_SALE)
    s_bPOS_mode = TRUE;
  // The receiver may have been found before the system ran, when vHandleUnitFound held back
  // polling and download. Feeding it the same news again, now with the flag set, starts them. The
  // message must come from the heap because vHandleUnitFound passes it on to the view task.
  if (s_eAccesoryStatus == ACCESSORY_FOUND) {
    auto *p = static_cast<MSG_UNIT_FOUND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
    p->header.Cmd = CMD_ID_UNIT_FOUND;
    p->state = TRUE;
    p->versionSoftware = s_u16SoftwareVersion;
    T_XMWEATHER_DATA_vHandleUnitFound(p);
  }
  s_mboxAccTsk = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
}

}  // namespace

const U8 *s_u8XMWeather_code = s_au8XMWeatherCode;

void xmweather::vResetState(void) {
  s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
  s_bRunSystemFlag = s_bPOS_mode = FALSE;
  s_u16SoftwareVersion = s_u16XMCodeVersionx1000 = 0;
  s_vpDownloadControl = nullptr;
  s_nXMWeatherRetry = s_nCurrentFetchCityIndex = s_nDataAgeTimeRemaining = 0;
  s_fAlertRadiusMeters = 0;
  // Has to be set before any "SWLA" change is handled, since vNewData uses it as the lower limit.
  s_fMinSearchRadiusMeters = static_cast<float>(dConvertToInternal(60.0, D_DISTANCE, U_STAT_MILES));
  s_s32PixelsPerMM = 0;
  s_sXMStatus = XM_STATUS{};
  s_sXMStatus.eAlertStatus = ALERT_NO_ALERT;
  s_mboxAccTsk = M_ACC_COMM;
  s_bPollTimerRunning = s_bDataAgeLayers = FALSE;
  s_u32BusyCount = 0;
  s_u32LastConnection = 0;
  s_u32LastAlert = ALERT_NO_ALERT;
  s_u16LastDataAge = 0;
  s_u8DataResolution = 0;
  s_nCurrentFetchCityIndex = 0;
  for (auto &c : s_aXMWeatherCityInfo) c.fill(0);
  s_sReadPointData = READ_POINT_CONTROL{};
  T_XMWEATHER_DATA_vClearStore();
}

// ---- The reply rule ---------------------------------------------------------------------

U32 T_XMWEATHER_DATA_u32RegistersAsked(U32 u32Response) {
  switch (u32Response) {
    case REQUEST_MISC_REGISTERS: return POLL_REGISTERS;
    case REQUEST_SELECTED_PLACES_DATA: return CITY_PAIR_REGISTERS;
    case REQUEST_READ_WEATHER_DATA_SEGMENT: return 32;
    case REQUEST_READ_POINT_DATA: return 4;
    default: {
      const ATTENTION_BLOCK *b = pAttentionBlock(u32Response);
      return b != nullptr ? static_cast<U32>(b->nCount) : 0;
    }
  }
}

// Settles one reply and frees it in every case. A good reply runs pfnFollow; a busy or failed one
// is sent again through pfnRetry until its limit is reached; then pfnError runs, if there is one.
// The result is FALSE only when the request was given up, so TRUE can also mean that a retry is
// under way.
BOOLEAN T_XMWEATHER_DATA_bHandleResponse(MSG_SEND_2_ACCESSORY *pMsg, XMW_RETRY *pfnRetry, U32 u32RetryParam,
                                         U32 *pu32Counter, XMW_FOLLOW *pfnFollow, U32 u32FollowParam,
                                         XMW_ERROR *pfnError) {
  const U32 nAsked = T_XMWEATHER_DATA_u32RegistersAsked(pMsg->private1);
  // At least three bytes are needed because the function byte and the byte after it (byte count or
  // exception code) are read below.
  const bool bComplete = pMsg->error == ERROR_NO_ERROR && pMsg->pu8Receive != nullptr && pMsg->u32RxCount >= 3;
  bool bGood = U_ACCESSORY_bTransmitGood(pMsg) && bComplete;
  // A read reply must carry every register asked: a short one would be copied
  // from beyond its data.
  if (bGood && nAsked != 0 && (pMsg->pu8Receive[2] != 2 * nAsked || pMsg->u32RxCount < 3 + 2 * nAsked)) {
    log_me("xmweather: reply %u holds %u bytes for %u registers", static_cast<unsigned>(pMsg->private1),
           static_cast<unsigned>(pMsg->pu8Receive[2]), static_cast<unsigned>(nAsked));
    bGood = false;
  }
  // In an exception reply the function byte carries the exception bit and the third byte holds the
  // exception code instead of a byte count.
  const bool bException = bComplete && (pMsg->pu8Receive[1] & ACC_EXCEPTION_BIT) != 0;
  const U8 u8Exception = bException ? pMsg->pu8Receive[2] : 0;
  if (bGood) {
    s_u32BusyCount = 0;
    *pu32Counter = 0;
    // Runs after the counter is cleared, so that a follow-on can preset the counter for the next
    // request, and before the reply is freed, because it reads the received bytes.
    pfnFollow(pMsg, u32FollowParam);
    vFreeReply(pMsg);
    return TRUE;
  }
  bool bGiveUp = false;
  // Busy is judged by its own limit and leaves the request's failure counter alone: a receiver
  // that is working on something may need far more tries than one that fails.
  if (u8Exception == SLAVE_BUSY) {
    // A receiver stuck busy would hold the task for ever: give up after a while.
    if (++s_u32BusyCount <= XMWEATHER_MAX_BUSY) {
      s_pfnPause(RETRY_PAUSE_MS);
      // Freed before the retry, so everything the retry needs must have been copied out of the
      // message beforehand; the callers pass it by value as u32RetryParam.
      vFreeReply(pMsg);
      pfnRetry(u32RetryParam);
      return TRUE;
    }
    log_me("xmweather: receiver busy %u times, request %u given up", static_cast<unsigned>(XMWEATHER_MAX_BUSY),
           static_cast<unsigned>(pMsg->private1));
    bGiveUp = true;
  } else if (u8Exception == ERROR_ILLEGAL_DATA_ADDRESS || u8Exception == ERROR_ILLEGAL_DATA_VALUE) {
    bGiveUp = true;
  } else if (++*pu32Counter > 2) {
    bGiveUp = true;
  }
  s_u32BusyCount = 0;
  if (!bGiveUp) {
    s_pfnPause(RETRY_PAUSE_MS);
    vFreeReply(pMsg);
    pfnRetry(u32RetryParam);
    return TRUE;
  }
  *pu32Counter = 0;
  vFreeReply(pMsg);
  // The reply is already freed here, which is why the error callback gets no message.
  if (pfnError != nullptr) {
    s_pfnPause(RETRY_PAUSE_MS);
    pfnError();
  }
  return FALSE;
}

void T_XMWEATHER_DATA_vHandleReply(MSG_SEND_2_ACCESSORY *pMsg) {
  // A late reply from a receiver that is gone or being restarted must not store data, trigger
  // requests or be retried.
  if (s_eAccesoryStatus == ACCESSORY_NOT_FOUND) {
    vFreeReply(pMsg);
    return;
  }
  // Working copy of the try count that travelled with the request. The rule raises the copy, and
  // the retry sends p2 + 1. A read first sent with 0 fails as 1, then 2, then 3 and is given up,
  // so it goes out three times.
  U32 u32Own = pMsg->private2;
  U32 u32Shared = static_cast<U32>(s_nXMWeatherRetry);
  const U32 p2 = pMsg->private2;
  switch (pMsg->private1) {
    case RESPONSE_PROGRAMMING:
      vDownloadStep(pMsg);
      return;
    case RESPONSE_RESETING:
      T_XMWEATHER_DATA_bHandleResponse(pMsg, vReset, 0, &u32Shared, vRestartAfterReset, 0, vResetGivenUp);
      break;
    case RESPONSE_CLEAR_ATTENTION:
      T_XMWEATHER_DATA_bHandleResponse(pMsg, vClearAttention, p2, &u32Shared, [](const MSG_SEND_2_ACCESSORY *, U32) {}, 0, nullptr);
      break;
    case RESPONSE_SET_DIAGNOSTIC_MODE:
      T_XMWEATHER_DATA_bHandleResponse(pMsg, vDebugMode, p2, &u32Shared, [](const MSG_SEND_2_ACCESSORY *, U32) {}, 0, nullptr);
      break;
    case RESPONSE_CLEAR_NVM:
      T_XMWEATHER_DATA_bHandleResponse(pMsg, vClearNvm, 0, &u32Shared, [](const MSG_SEND_2_ACCESSORY *, U32) {}, 0, nullptr);
      break;
    case REQUEST_MISC_REGISTERS:
      T_XMWEATHER_DATA_bHandleResponse(pMsg, vPoll, p2 + 1, &u32Own, vPollReply, 0, nullptr);
      return;
    case REQUEST_POWER_UP_CFM:
    case REQUEST_ENHANCED_SIGNAL_QUALITY:
    case REQUEST_SOFTWARE_VERSION:
    case REQUEST_HARDWARE_VERSION:
    case REQUEST_SOFTWARE_MODULE_VERSION:
      s_u32AttentionRetryCode = pMsg->private1;
      T_XMWEATHER_DATA_bHandleResponse(pMsg, vAttentionRetry, p2 + 1, &u32Own, vBlockReply, pMsg->private1, nullptr);
      return;
    case REQUEST_SELECTED_PLACES_DATA:
      T_XMWEATHER_DATA_bHandleResponse(pMsg, vCityRetry, p2 + 1, &u32Own, vCityReply, 0, nullptr);
      return;
    case REQUEST_LOAD_WEATHER_DATA_BLOCK:
      // Tile and point requests count in their control blocks, not in the request parameter, so
      // the load and the read that follows it use the same counter.
      T_XMWEATHER_DATA_bHandleResponse(pMsg, T_XMWEATHER_DATA_vRequestLoadWeatherDataBlock, 0,
                                       &s_sReadBlockControl.u32Retries, vBlockLoaded, 0,
                                       T_XMWEATHER_DATA_vRequestTileFailure);
      return;
    case REQUEST_READ_WEATHER_DATA_SEGMENT:
      T_XMWEATHER_DATA_bHandleResponse(pMsg, vTileRetry, 0, &s_sReadBlockControl.u32Retries, vSegmentReply, 0,
                                       T_XMWEATHER_DATA_vRequestTileFailure);
      return;
    case REQUEST_LOAD_POINT_DATA:
      T_XMWEATHER_DATA_bHandleResponse(pMsg, T_XMWEATHER_DATA_vRequestPointLoad, 0, &s_sReadPointData.u32Retries,
                                       vPointLoaded, 0, T_XMWEATHER_DATA_vRequestPointFailure);
      return;
    case REQUEST_READ_POINT_DATA:
      T_XMWEATHER_DATA_bHandleResponse(pMsg, T_XMWEATHER_DATA_vRequestPointRead, 0, &s_sReadPointData.u32Retries,
                                       vPointReply, 0, T_XMWEATHER_DATA_vRequestPointFailure);
      return;
    default:
      vFreeReply(pMsg);
      return;
  }
  // Reached by the four write requests alone, which break out of the switch. The stored count
  // takes the rule's result and overrides whatever a retry or follow-on may have put there
  // meanwhile.
  s_nXMWeatherRetry = static_cast<int>(u32Shared);
}

// ---- Unit found, poll tick, messages -------------------------------------------------------

void T_XMWEATHER_DATA_vHandleUnitFound(const MSG_UNIT_FOUND *pMsg) {
  // Done for a found and for a lost receiver alike, before anything new is requested, so that
  // transfers begun with the earlier connection do not carry on into this one.
  T_XMWEATHER_DATA_vAbortStore();
  if (pMsg->state) {
    s_eAccesoryStatus = ACCESSORY_FOUND;
    s_u16SoftwareVersion = pMsg->versionSoftware;
    if (s_bRunSystemFlag) {
      s_u16XMCodeVersionx1000 = pMsg->versionSoftware;
      const U16 v = pMsg->versionSoftware;
      // Versions up to 3 and the accepted one are polled as they are; any other version gets the
      // built-in code. During the download the state is ACCESSORY_PROGRAMMING, and polling waits.
      if (v <= 3 || v == XMWEATHER_ACCEPTED_VERSION)
        vStartPollTimer();
      else
        vStartDownload();
    }
    H_DATABASE_bRegisterForDataWithConditions(FCID("ILAT"), M_XMWEATHER_DATA, TRUE, FALSE, FALSE);
    H_DATABASE_bRegisterForDataWithConditions(FCID("ILON"), M_XMWEATHER_DATA, TRUE, FALSE, FALSE);
    // The subscriptions tell only of changes, and the store has just been
    // emptied: a boat whose position was known before the receiver was found
    // (one lying still keeps it) has its tiles planned from it now, or never.
    T_XMWEATHER_DATA_vInitInfoBoxData();
  } else {
    s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
    vStopPollTimer();
    // The position matters to this task only while a receiver is there, so these two subscriptions
    // come and go with it, unlike those made in vInit.
    H_DATABASE_vUnregisterMailbox(FCID("ILAT"), M_XMWEATHER_DATA);
    H_DATABASE_vUnregisterMailbox(FCID("ILON"), M_XMWEATHER_DATA);
  }
  // The message now belongs to the view task, so vHandleMessage returns without dumping it.
  // Nothing may read pMsg after this.
  vSendToView(const_cast<GENERIC_MESSAGE *>(&pMsg->header));
}

void T_XMWEATHER_DATA_vPollTick(void) {
  // Set to 5, the count reaches 0 on the fifth tick, so the message stays up for about five
  // seconds unless it is shown again meanwhile.
  if (s_nDataAgeTimeRemaining != 0 && --s_nDataAgeTimeRemaining == 0 && !s_bPOS_mode) T_XMWEATHER_DATA_vShowDataAge(FALSE);
  // The timer stops itself when the receiver is lost, restarting or being programmed;
  // vHandleUnitFound starts it again.
  if (s_eAccesoryStatus != ACCESSORY_FOUND) {
    vStopPollTimer();
    return;
  }
  // Starting at 2 means that one ordinary failure ends this poll. Retrying has little use when a
  // fresh poll goes out a second later. Busy answers are still retried.
  vPoll(2);
  T_XMWEATHER_DATA_vFetchNextCityData(2);
  T_XMWEATHER_DATA_vCheckStaleTiles();
}

void T_XMWEATHER_DATA_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  // Ownership decides how a case ends: return when the message has been freed or passed on, break
  // when it is still ours and must be dumped below. Mixing them up would free a message twice or
  // leak it.
  switch (pMsg->Cmd) {
    case CMD_ID_SEND_2_ACCESSORY:
      T_XMWEATHER_DATA_vHandleReply(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(pMsg));
      return;
    case CMD_ID_UNIT_FOUND:
      T_XMWEATHER_DATA_vHandleUnitFound(reinterpret_cast<const MSG_UNIT_FOUND *>(pMsg));
      return;  // passed on to the view task
    case CMD_ID_XMWEATHER_INFO_RESPONSE:
      vSendToView(pMsg);
      return;
    case CMD_ID_SHUTDOWN:
      vStopPollTimer();
      break;
    case CMD_ID_NEW_DATA:
      vNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RUN_SYSTEM:
      vRunSystem();
      break;
    case CMD_ID_XMWEATHER_OVERLAY_NEW_DATA_REQUEST: {
      const auto *r = reinterpret_cast<const MSG_XMWEATHER_OVERLAY_NEW_DATA_REQUEST *>(pMsg);
      // The count comes from the sender, so it is limited to the size of the tile arrays before it
      // is used as an index bound.
      const U32 n = std::min<U32>(r->u8NumberOfTiles, XMWEATHER_MAX_SCREEN_TILES);
      for (U32 i = 0; i < n; ++i)
        T_XMWEATHER_DATA_vProcessOverlayTileData(r->ptULMM[i], r->ptLRMM[i], &r->s32PixelsPerMM, r->au8TileIdx[i],
                                                 r->eSelection, r->u8Resolution, XMWEATHER_LOOP_FRAMES, r->u32DataIdx);
      break;
    }
    case CMD_ID_XMWEATHER_OVERLAY_DATA_REQUEST: {
      const auto *r = reinterpret_cast<const MSG_XMWEATHER_OVERLAY_DATA_REQUEST *>(pMsg);
      // A request sent before this task has heard of the weather chart's
      // scale carries its own: it is served rather than lost for good.
      if ((s_s32PixelsPerMM == 0 && r->s32PixelsPerMM <= 0) || r->u8NumberOfTiles == 0) break;
      {
        const bool bLoop = r->u32DataSource < XMWEATHER_LOOP_FRAMES;
        // Tiles already held are sent to the weather task first, so it can draw them without
        // waiting for the receiver; the loop after this one then deals with the tiles asked for. A
        // data source below XMWEATHER_LOOP_FRAMES means one frame of the loop.
        for (U32 i = 0; i <= 8; ++i) {
          DATA_TILE *t = bLoop ? &s_aLoopData[r->u32DataSource][i] : &s_aXMWeatherData[i];
          bool bSend = false;
          {
            // The lock covers just the look at the two flags and is released before the
            // notification is sent.
            L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
            bSend = t->u8Resolution != 0 && t->bValid;
          }
          if (bSend) T_XMWEATHER_DATA_vNotifyWeatherTaskOfNewDataBlock(t);
        }
      }
      const U32 n = std::min<U32>(r->u8NumberOfTiles, XMWEATHER_MAX_SCREEN_TILES);
      for (U32 i = 0; i < n; ++i)
        T_XMWEATHER_DATA_vProcessOverlayTileData(r->ptULMM[i], r->ptLRMM[i], &r->s32PixelsPerMM, r->aTileIdx[i],
                                                 r->eSelection, r->u8Resolution, r->u32DataSource, XMWEATHER_ALL_TILES);
      break;
    }
    case CMD_ID_XMWEATHER_DIAGNOSTIC_DEBUG:
      s_nXMWeatherRetry = 0;
      vDebugMode(reinterpret_cast<const MSG_XMWEATHER_DEBUG *>(pMsg)->bDebugMode ? 1 : 0);
      break;
    case CMD_ID_XMWEATHER_DIAGNOSTIC_CLEAR_NVM:
      s_nXMWeatherRetry = 0;
      vClearNvm(0);
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

// ---- Status: poll reply, attention blocks, alarms, data age -----------------------------

namespace {

// Folds the receiver's many connection states into the few messages the display knows. Bad
// location and undetected MID count as loading, and a state not listed here gives no message.
XMWEATHER_XMALERT_MSG_TYPE eConnectionAlert(U32 u32Status) {
  switch (u32Status) {
    case CONNECTION_STATUS_LOADING:
    case CONNECTION_STATUS_EXTRACTION_IN_PROGRESS:
    case CONNECTION_STATUS_MID_UNDETECTED:
    case CONNECTION_STATUS_BAD_LOCATION:
      return XMALERT_LOADING;
    case CONNECTION_STATUS_NO_SIGNAL: return XMALERT_SIGNAL;
    case CONNECTION_STATUS_HARDWARE_ERROR: return XMALERT_CHECK_ANTENNA;
    case CONNECTION_STATUS_SERVICE_OFF_AIR:
    case CONNECTION_STATUS_SERVICE_UNAVAILABLE:
    case CONNECTION_STATUS_TYPE_UNAVAILABLE:
      return XMALERT_CH_UNAVAILABLE;
    case CONNECTION_STATUS_ACTIVATION_REQUIRED:
    case CONNECTION_STATUS_AUTHORIZATION_REQUIRED:
      return XMALERT_CH_UNAUTHORIZED;
    default: return XMALERT_NONE;
  }
}

void vRaiseAlarm(U32 u32Alert) {
  ALARM_PRIORITY ePriority;
  const char *const *table;
  switch (u32Alert) {
    case ALERT_CHECK_ANTENNA: ePriority = SKYRELAY_ALARM_CHECK_ANTENNA; table = XMWeather_Check_Antenna; break;
    case ALERT_HARDWARE_FAILURE: ePriority = SKYRELAY_ALARM_HARDWARE_FAILURE; table = XMWeather_Hardware_Error; break;
    case ALERT_NVN_CLEAR_SUCCESS: ePriority = SKYRELAY_ALARM_NVN_CLEAR_SUCCESS; table = XMWeather_NVM_Clear_Success; break;
    case ALERT_NVN_CLEAR_FAILURE: ePriority = SKYRELAY_ALARM_NVN_CLEAR_FAILURE; table = XMWeather_NVM_CLEAR_Fail; break;
    // A change to a code without an alarm, such as back to no alert, ends here without a log line
    // or a sound.
    default: return;
  }
  log_me("xmweather: receiver alert %u", static_cast<unsigned>(u32Alert));
  auto *p = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  p->header.Cmd = CMD_ID_SET_ALARM;
  p->Priority = ePriority;
  // The text is chosen in the language in use when the alarm is raised.
  p->pMessageString = pcText(table);
  p->InitialToneID = TONE_GENERAL_ALERT;
  L_MBOX_Send(M_ALARM, &p->header.msghdr, NORMAL_PRIORITY, 0);
}

// Register k of a block into bytes 2k and 2k + 1 of its record.
void vCopyRegisters(U8 *pu8Record, const U8 *pu8Data, int nRegisters) { std::memcpy(pu8Record, pu8Data, 2U * nRegisters); }

}  // namespace

void T_XMWEATHER_DATA_vProcessPoll(const U16 *r) {
  {
    // The lock lasts for this block alone, so readers see the six values of one poll together,
    // while the requests, database update and alarm below run without it.
    L_MUTEX_HOLD hold(RES_XMWEATHER_STATUS);
    s_sXMStatus.u32ConnectionStatusTimestamp = u32Now200us();
    s_sXMStatus.eConnectionStatus = static_cast<CONNECTION_STATUS>(r[1]);
    s_sXMStatus.u16SignalStrength = r[2];
    s_sXMStatus.u8DiaDebugEnableCfm = static_cast<U8>(r[3] & 0xFF);
    s_sXMStatus.eAlertStatus = static_cast<ALERT_MESSAGES>(r[4]);
    s_sXMStatus.u16DataAgeInMinutes = r[5];
  }
  if (r[0] & 1) {
    // Each flagged block is read with a try count of 0, so it gets three tries, unlike the poll
    // itself.
    for (const ATTENTION_BLOCK &b : kAttention)
      if (r[0] & b.u16Bit) vRead(b.eCode, 0, b.u16Register, b.nCount);
    s_nXMWeatherRetry = 0;
    // Writes back the flags as read, after the reads have been queued. The shared count is zeroed
    // first because this is a new write.
    vClearAttention(r[0]);
  }
  if (r[1] != s_u32LastConnection) {
    s_u32LastConnection = r[1];
    H_DATABASE_bUpdateEverythingU32(FCID("SXMA"), eConnectionAlert(r[1]), P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_TIMEOUT_NEVER);
  }
  // The alarm sounds when the code changes. The same code sounds again only after another value
  // has been reported in between.
  if (r[4] != s_u32LastAlert) {
    s_u32LastAlert = r[4];
    vRaiseAlarm(r[4]);
  }
  if (r[5] != s_u16LastDataAge) {
    s_u16LastDataAge = r[5];
    // Shows the message at 15, 30, 45 minutes and so on. An age of 30 is reported by many polls in
    // a row, and the comparison above lets only the first of them through.
    if (r[5] != 0 && r[5] % 15 == 0) T_XMWEATHER_DATA_vShowDataAge(TRUE);
  }
}

void T_XMWEATHER_DATA_vStoreBlock(U32 u32Response, const U8 *d) {
  L_MUTEX_HOLD hold(RES_XMWEATHER_STATUS);
  XM_STATUS &s = s_sXMStatus;
  switch (u32Response) {
    case REQUEST_POWER_UP_CFM: vCopyRegisters(reinterpret_cast<U8 *>(&s.sPwrUpCfm), d, 13); break;
    case REQUEST_ENHANCED_SIGNAL_QUALITY: {
      s.u32EnhSigQualTimestamp = u32Now200us();
      // The 58 data bytes become a 2-byte age and a 55-byte record: 10 bytes, then one, then 44.
      // The record therefore holds one byte for register 86, and everything behind it moves up by
      // one, so a single straight copy would misplace the rest.
      s.u16EnhSigQualAge = static_cast<U16>((d[0] << 8) | d[1]);
      U8 *q = reinterpret_cast<U8 *>(&s.sEnhSigQual);
      std::memcpy(q, d + 2, 10);        // registers 81-85
      q[10] = d[12];                    // register 86: its low byte is padding
      std::memcpy(q + 11, d + 14, 44);  // registers 87-108
      break;
    }
    case REQUEST_SOFTWARE_VERSION: vCopyRegisters(reinterpret_cast<U8 *>(&s.sDiaSWVersionCfm), d, 9); break;
    case REQUEST_HARDWARE_VERSION: vCopyRegisters(reinterpret_cast<U8 *>(&s.sDiaHWVersionCfm), d, 2); break;
    case REQUEST_SOFTWARE_MODULE_VERSION: vCopyRegisters(reinterpret_cast<U8 *>(&s.sDiaSWModuleCfm), d, 4); break;
    default: break;
  }
}

void T_XMWEATHER_DATA_vShowDataAge(BOOLEAN bShow) {
  // In point-of-sale mode the message is never put up, and a countdown is cancelled so that the
  // tick has nothing left to do.
  if (s_bPOS_mode) {
    s_nDataAgeTimeRemaining = 0;
    return;
  }
  if (bShow) {
    // Showing it again while it is up just restarts the countdown; the layers are registered on
    // the first call only.
    s_nDataAgeTimeRemaining = 5;
    if (!s_bDataAgeLayers) {
      s_bDataAgeLayers = TRUE;
      U_VIEW_bRegisterLayer(&T_XMWEATHER_DATA_vDrawDataAge, XMWEATHER_DATA_MESSAGE_LAYER, XMWEATHER_VIEW_PRIORITY, 0,
                            0, TRUE, nullptr, nullptr, nullptr);
      // The same drawing function is registered on two layers, one for the weather view and one
      // for the chart view with weather beside it.
      U_VIEW_bRegisterLayer(&T_XMWEATHER_DATA_vDrawDataAge, XMWEATHER_DATA_SPLIT_MESSAGE_LAYER,
                            CHART_PLUS_XMWEATHER_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
    }
    return;
  }
  s_nDataAgeTimeRemaining = 0;
  if (s_bDataAgeLayers) {
    s_bDataAgeLayers = FALSE;
    U_VIEW_bUnRegisterLayer(XMWEATHER_DATA_MESSAGE_LAYER);
    U_VIEW_bUnRegisterLayer(XMWEATHER_DATA_SPLIT_MESSAGE_LAYER);
  }
}

void T_XMWEATHER_DATA_vDrawDataAge(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const U16 age = s_sXMStatus.u16DataAgeInMinutes;
  // The layers may be up with fresh data, since merely entering a weather view registers them;
  // then nothing is drawn.
  if (age < 15) return;
  char text[80];
  std::snprintf(text, sizeof text, "Weather data is more than %d minutes old", static_cast<int>(age));
  U_DIALOG_vDrawDialog(pBitmap, text, std_16x17_font_def_ptr, 0, 750, nullptr, nullptr, JUSTIFICATION_CENTER,
                       JUSTIFICATION_CENTER);
}

void T_XMWEATHER_DATA_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  // Kept between calls to measure how long the current state has been on screen. The time starts
  // at the first drawing that sees the new state, not at the change itself.
  static U32 s_u32Seen = 0, s_u32Since = 0;
  const U32 status = s_eAccesoryStatus;
  const U32 now = u32Now200us();
  if (status != s_u32Seen) {
    s_u32Seen = status;
    s_u32Since = now;
  }
  // Unsigned subtraction stays right across the wrap of the clock: from 4294967000 to 15000 gives
  // 15296 units, just over three seconds.
  const bool bLong = now - s_u32Since > MESSAGE_SHOW_UNITS;
  const char *const *table = nullptr;
  switch (status) {
    case ACCESSORY_PROGRAMMING: table = Reprogramming_XMSkyrelay; break;
    case ACCESSORY_FATAL_ERROR_REPROGRAMMING:
      table = Reprogramming_XMSkyrelay_Failure;
      if (bLong) s_eAccesoryStatus = ACCESSORY_FOUND;
      break;
    case ACCESSORY_PROGRAMMING_SUCCESSFUL:
    case ACCESSORY_FATAL_ERROR_RESETING:
      table = Reprogramming_XMSkyrelay_Success;
      if (bLong) {
        s_eAccesoryStatus = ACCESSORY_READY;
        vRestart();
      }
      break;
    default:
      // The layer removes itself once the state is no longer one of those with a message, so no
      // other code needs to take it down.
      U_VIEW_bUnRegisterLayer(XMWEATHER_MESSAGE_LAYER);
      return;
  }
  // Keeps the width at 0 or more on a narrow bitmap; a negative value would become a huge one in
  // the cast to U16 below.
  const S32 w = std::max<S32>(pBitmap->pixels_wide - 190, 0);
  U_DIALOG_vDrawDialog(pBitmap, pcText(table), std_16x17_font_def_ptr, 0, static_cast<U16>(w), nullptr, nullptr,
                       JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

// ---- Status readers ----------------------------------------------------------------------

CONNECTION_STATUS T_XMWEATHER_DATA_eFetchConnectionStatus(void) { return s_sXMStatus.eConnectionStatus; }
U16 T_XMWEATHER_u16FetchSoftwareVersionx1000(void) { return s_u16XMCodeVersionx1000; }

// Runs the body with the status locked and readable as s. The body is a single macro argument, so
// a comma outside parentheses splits it, even within braces; that is why the readers below declare
// and assign with separate statements.
#define XMW_READ(body)                              \
  do {                                              \
    L_MUTEX_HOLD hold(RES_XMWEATHER_STATUS);        \
    const XM_STATUS &s = s_sXMStatus;               \
    body;                                           \
  } while (0)

namespace {
// Joins two bytes of a record into one value, high byte first: 0x01 and 0x2C give 300.
U16 u16Word(U8 msb, U8 lsb) { return static_cast<U16>((msb << 8) | lsb); }
}  // namespace

void T_XMWEATHER_DATA_vReadXMStatus_SignalStrength(U16 *p) { XMW_READ(*p = s.u16SignalStrength); }
void T_XMWEATHER_DATA_vReadXMStatus_DebugMode(U8 *p) { XMW_READ(*p = s.u8DiaDebugEnableCfm); }
void T_XMWEATHER_DATA_vReadXMStatus_HWVersion(U8 *p) { XMW_READ(*p = s.sDiaHWVersionCfm.hardware_specific); }
void T_XMWEATHER_DATA_vReadXMStatus_HWid(char *pc) {
  // Copies exactly eight characters and adds no terminator; the caller provides the room and ends
  // the string.
  XMW_READ(for (int i = 0; i < 8; ++i) pc[i] = static_cast<char>(s.sPwrUpCfm.hwid[i]));
}
void T_XMWEATHER_DATA_vReadXMStatus_SWModVersion(U8 a[4]) {
  XMW_READ(const auto &m = s.sDiaSWModuleCfm; a[0] = m.swmodule_version; a[1] = m.swmodule_month;
           a[2] = m.swmodule_day; a[3] = m.swmodule_year);
}
void T_XMWEATHER_DATA_vReadXMStatus_CBMStk(U8 a[4]) {
  XMW_READ(const auto &v = s.sDiaSWVersionCfm; a[0] = v.cbmstack_version; a[1] = v.cbmstack_month;
           a[2] = v.cbmstack_day; a[3] = v.cbmstack_year);
}
void T_XMWEATHER_DATA_vReadXMStatus_XMStk(U8 a[4]) {
  XMW_READ(const auto &v = s.sDiaSWVersionCfm; a[0] = v.xmstack_version; a[1] = v.xmstack_month;
           a[2] = v.xmstack_day; a[3] = v.xmstack_year);
}
void T_XMWEATHER_DATA_vReadXMStatus_SDEC(U8 a[4]) {
  XMW_READ(const auto &v = s.sDiaSWVersionCfm; a[0] = v.DSP_version; a[1] = v.DSP_month; a[2] = v.DSP_day;
           a[3] = v.DSP_year);
}
void T_XMWEATHER_DATA_vReadXMStatus_AUD(U8 *p) { XMW_READ(*p = s.sEnhSigQual.audio_dec_status); }
void T_XMWEATHER_DATA_vReadXMStatus_Sync(U8 *p) { XMW_READ(*p = s.sEnhSigQual.sync_status); }
void T_XMWEATHER_DATA_vReadXMStatus_AGC(U8 a[2]) { XMW_READ(a[0] = s.sEnhSigQual.agc_1; a[1] = s.sEnhSigQual.agc_2); }
void T_XMWEATHER_DATA_vReadXMStatus_NCO(U8 u8Sat, U16 a[2]) {
  XMW_READ(const auto &q = s.sEnhSigQual; switch (u8Sat) {
    case 1: a[0] = u16Word(q.sat1_nco_status_1_msb, q.sat1_nco_status_1_lsb);
            a[1] = u16Word(q.sat1_nco_status_2_msb, q.sat1_nco_status_2_lsb); break;
    case 2: a[0] = u16Word(q.sat2_nco_status_1_msb, q.sat2_nco_status_1_lsb);
            a[1] = u16Word(q.sat2_nco_status_2_msb, q.sat2_nco_status_2_lsb); break;
    case 3: a[0] = u16Word(q.mcm_nco_status_1_msb, q.mcm_nco_status_1_lsb);
            a[1] = u16Word(q.mcm_nco_status_2_msb, q.mcm_nco_status_2_lsb); break;
    // Any other number leaves the caller's array as it was, so it should hold defined values
    // before the call.
    default: break;
  });
}
void T_XMWEATHER_DATA_vReadXMStatus_RSErrors(U16 a[3]) {
  XMW_READ(const auto &q = s.sEnhSigQual; a[0] = u16Word(q.rs_word_avg_msb, q.rs_word_avg_lsb);
           a[1] = u16Word(q.rs_sat_symbol_avg_msb, q.rs_sat_symbol_avg_lsb);
           a[2] = u16Word(q.rs_ter_symbol_avg_msb, q.rs_ter_symbol_avg_lsb));
}
void T_XMWEATHER_DATA_vReadXMStatus_BER(U16 a[3]) {
  XMW_READ(const auto &q = s.sEnhSigQual; a[0] = u16Word(q.sat1_ber_msb, q.sat1_ber_lsb);
           a[1] = u16Word(q.sat2_ber_msb, q.sat2_ber_lsb); a[2] = u16Word(q.terr_ber_msb, q.terr_ber_lsb));
}
void T_XMWEATHER_DATA_vReadXMStatus_CNValues(U8 u8Sat, U8 a[2]) {
  XMW_READ(const auto &q = s.sEnhSigQual; if (u8Sat == 1) { a[0] = q.sat1_cn_1; a[1] = q.sat2_cn_1; } else if (u8Sat == 2) {
    a[0] = q.sat1_cn_2;
    a[1] = q.sat2_cn_2;
  });
}
void T_XMWEATHER_DATA_vReadXMStatus_LockStatus(U8 a[6]) {
  XMW_READ(const auto &q = s.sEnhSigQual; a[0] = q.sat1_qpsk_status_1; a[1] = q.sat1_tdm_status_1;
           a[2] = q.sat2_qpsk_status_1; a[3] = q.sat2_tdm_status_1; a[4] = q.terr_mcm_status_1;
           a[5] = q.terr_tdm_status_1);
}
void T_XMWEATHER_DATA_vReadXMStatus_TunerStatus(U8 a[3]) {
  XMW_READ(const auto &q = s.sEnhSigQual; a[0] = q.tuner_lock_status; a[1] = q.sat_terr_ant_status;
           a[2] = q.tuner_status);
}

// ---- The task ---------------------------------------------------------------------------------

void T_XMWEATHER_DATA_vInit(void) {
  // A true result is taken to mean that the mailbox entry already existed, so a second data task
  // stops here, before it can touch the shared state.
  if (H_DATABASE_bUpdateEverythingU32(FCID("TWDA"), M_XMWEATHER_DATA, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the XMWeather Data Task Maibox");
  xmweather::vResetState();
  float f = 0;
  // Must follow vResetState, which sets the radius to 0. The subscriptions below report later
  // changes.
  if (H_DATABASE_bFetchFloat(FCID("SWLA"), &f, nullptr, nullptr)) s_fAlertRadiusMeters = f;
  for (FOURCHARID id : {FCID("SWLA"), FCID("IWPM"), FCID("CVEW")})
    H_DATABASE_bRegisterForDataWithConditions(id, M_XMWEATHER_DATA, TRUE, FALSE, FALSE);
  const U32 w[5] = {16, 16, 16, 16, 16}, h[5] = {16, 16, 16, 16, 16};
  T_XMWEATHER_DATA_vSetIconFootprints(w, h);
}

void T_XMWEATHER_DATA_vMain(void) {
  T_XMWEATHER_DATA_vInit();
  // The list is passed without a length, so the closing 0 marks its end.
  const SEMA waits[] = {SEMA_MBOX_XMWEATHER_DATA, SEMA_TIMER_XMWEATHER_DATA, 0};
  for (;;) {
    switch (L_SEMA_WaitMultiple(waits)) {
      case SEMA_MBOX_XMWEATHER_DATA:
        // Empties the mailbox on each wake-up, so messages that arrived together are all handled.
        // vHandleMessage takes over each one, and the loop must not touch it afterwards.
        while (RTXCMSG *p = L_MBOX_Receive(M_XMWEATHER_DATA))
          T_XMWEATHER_DATA_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
        break;
      case SEMA_TIMER_XMWEATHER_DATA:
        T_XMWEATHER_DATA_vPollTick();
        break;
      default:
        break;
    }
  }
}
