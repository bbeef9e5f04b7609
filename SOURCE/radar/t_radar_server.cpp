// The radar server task. On the radar master it owns the conversation with
// the scanner: the reading table of the scanner's datagrams, the radar state,
// the settings turned into commands, the timers and the playback in
// simulation. Its service to the other units is in t_radar_server_clients.cpp.
#include "radar/t_radar_server.h"

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <cstring>
#include <string>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "network/t_ethernet.h"
#include "network/t_slp_client.h"
#include "radar/t_radar.h"
#include "radar/t_radar_data.h"
#include "radar/u_radar_server.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_radar_server_private.h"

namespace radar_server {

// The whole state of the task sits in this one object, and T_RADAR_SERVER_vInit replaces it with a
// fresh one, so nothing kept here outlives a new init.
SERVER_STATE s;

// Whole seconds from the free-running millisecond timer. The first second would give 0 (999 /
// 1000), which the start-time fields use for "not running", so it is reported as 1.
U32 u32NowSeconds(void) {
  const U32 secs = H_TICK_u32ReadFreeRunningTimerInMilliSeconds() / 1000;
  return secs == 0 ? 1 : secs;  // 0 means "none"
}

}  // namespace radar_server

using radar_server::s;

namespace {

// T_RADAR_SERVER_vSetDefaults picks between these two: the setting priority for a factory reset,
// the default priority at task start.
constexpr U32 PRIO_SETTING = 2;
constexpr U32 PRIO_DEFAULT = 14;

// The timers of the task by their semaphore.
struct TimerSlot {
  // Both the key by which a slot is found and the semaphore the timer signals when it expires.
  SEMA sema;
  const char *pcOutOfTimers;
  // Null while the timer is not running. Start and cancel both decide by this pointer, so it has
  // to be cleared whenever the timer is released.
  TIMER_INFO *p;
};
TimerSlot s_timers[] = {
    {SEMA_TIMER_RADAR_XMIT, "T_RADAR_SERVER TImed Transmission - Out of timers", nullptr},
    {SEMA_TIMER_RADAR_WARMUP, "T_RADAR_SERVER_vStart Timer Warmup Timer- Out of timers", nullptr},
    {SEMA_TIMER_RADAR_HEARTBEAT, "T_RADAR_SERVER_vStartTimer Heartbeat TImer - Out of timers", nullptr},
    {SEMA_TIMER_RADAR_PLAYBACK, "T_RADAR_SERVER_vStart Timer Playback Timer- Out of timers", nullptr},
    {SEMA_TIMER_RADAR_SERVER_HB, "T_RADAR_SERVER_vStart Server network Timer- Out of timers", nullptr},
};

// Returns the slot itself, not a copy, so callers can store the timer pointer in it. A semaphore
// without a slot gives null.
TimerSlot *s_pTimer(SEMA nSema) {
  for (TimerSlot &t : s_timers) {
    if (t.sema == nSema) return &t;
  }
  return nullptr;
}

// Times are in milliseconds. A timer that already runs is left alone and keeps its old period,
// which lets callers ask again without checking: CMD_ID_RUN_SYSTEM does so each time it arrives.
// To change a period, cancel first.
void s_vStartTimer(U32 u32DelayTime, U32 u32RunTime, SEMA nSema) {
  TimerSlot *t = s_pTimer(nSema);
  if (t == nullptr || t->p != nullptr) return;
  t->p = L_TIMER_Start(nullptr, static_cast<S32>(u32DelayTime), static_cast<S32>(u32RunTime), nSema);
  // The task cannot work without its timers, so running out of them is logged and resets the unit.
  if (t->p == nullptr) {
    ERROR_error(__FILE__, __LINE__, t->pcOutOfTimers);
    U_RESET_vReset();
  }
}

// Does nothing for a timer that is not running. Clearing the pointer is what allows s_vStartTimer
// to start it again.
void s_vCancelTimer(SEMA nSema) {
  TimerSlot *t = s_pTimer(nSema);
  if (t == nullptr || t->p == nullptr) return;
  L_TIMER_Release(t->p);
  t->p = nullptr;
}

// The timed transmission timer, one-shot, restarted for each phase.
void s_vSetTimedTransmissionTimer(U32 u32TimeInSecs) {
  // Not checked for null, because this semaphore has its entry in s_timers.
  TimerSlot *t = s_pTimer(SEMA_TIMER_RADAR_XMIT);
  // Must be noted before the start call, which overwrites the pointer; it is needed afterwards to
  // choose the error text.
  const bool first = t->p == nullptr;
  // Handing in the existing timer restarts it with the new length instead of taking another one.
  // Seconds become milliseconds (30 gives 30000), and the run time of 0 makes it fire once.
  t->p = L_TIMER_Start(t->p, static_cast<S32>(u32TimeInSecs * 1000), 0, SEMA_TIMER_RADAR_XMIT);
  if (t->p == nullptr) {
    ERROR_error(__FILE__, __LINE__,
                first ? "T_RADAR_SERVER TImed Transmission - Out of timers"
                      : "T_RADAR_SERVER Timed Transmission - Out of timers");
    U_RESET_vReset();
  }
}

bool s_bNormalRun(void) { return s.u32SystemState == STATE_NORMAL_RUN; }

void s_vWriteU32(FOURCHARID id, U32 v, U32 prio) {
  H_DATABASE_bUpdateEverythingU32(id, v, prio, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
void s_vWriteFloat(FOURCHARID id, float v, U32 prio) {
  H_DATABASE_bUpdateEverythingFloat(id, v, prio, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
}
void s_vWriteBool(FOURCHARID id, BOOLEAN v, U32 prio) {
  H_DATABASE_bUpdateEverythingBoolean(id, v, prio, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
// The fallback is returned both when the fetch fails and when the item exists but is not marked
// valid; whatever the fetch left in v is then ignored.
U32 s_u32Fetch(FOURCHARID id, U32 fallback) {
  U32 v = fallback;
  BOOLEAN valid = FALSE;
  return (H_DATABASE_bFetchU32(id, &v, &valid, nullptr) && valid) ? v : fallback;
}
float s_fFetch(FOURCHARID id, float fallback) {
  float v = fallback;
  BOOLEAN valid = FALSE;
  return (H_DATABASE_bFetchFloat(id, &v, &valid, nullptr) && valid) ? v : fallback;
}

// Keeps a range index inside the gain and sea clutter tables: anything from RADAR_RANGE_COUNT
// upwards becomes the last entry.
U32 s_u32Clamp(U32 idx) { return idx < RADAR_RANGE_COUNT ? idx : RADAR_RANGE_COUNT - 1; }

void s_vWriteTables(U32 prio) {
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) {
    s_vWriteU32(U_RADAR_fcidGainItem(i), s.GainTable.Data[i], prio);
    s_vWriteU32(U_RADAR_fcidSTCItem(i), s.STCTable.Data[i], prio);
  }
}

// A function without parameters, because T_RADAR_SERVER_vSetupForTransmission hands it over as a
// callback.
void s_vSetReady(void) { T_RADAR_SERVER_vSetRadarState(RADAR_STATE_READY); }

// The start time is set just when the tuning really began; a nonzero value is what arms the
// timeout in s_vCheckAutoTune. If the start is refused, the radar goes straight back to ready.
void s_vStartAutoTune(void) {
  if (U_RADAR_SERVER_bAutoTuneStart()) {
    T_RADAR_SERVER_vSetRadarState(RADAR_STATE_AUTO_TUNE);
    s.u32AutoTuneStartTime = radar_server::u32NowSeconds();
  } else {
    T_RADAR_SERVER_vSetRadarState(RADAR_STATE_READY);
  }
}

// Gives up on an automatic tuning after more than 20 seconds: started at 100, it still runs at 120
// and fails at 121. Clearing the start time makes the failure get reported once. It is called from
// the heartbeat timer and from the heartbeat answer.
void s_vCheckAutoTune(void) {
  if (s.u32AutoTuneStartTime != 0 && s.eRadarState == RADAR_STATE_AUTO_TUNE &&
      radar_server::u32NowSeconds() - s.u32AutoTuneStartTime > 20) {
    T_RADAR_SERVER_vSetRadarState(RADAR_STATE_TUNE_FAIL);
    s.u32AutoTuneStartTime = 0;
  }
}

// Uses the sector and heading line values in s, so callers must store a new value before calling.
// The heading line goes out as its complement to 1024: an adjustment of 24 is sent as 1000, and 0
// as 1024.
void s_vSendSector(void) {
  U_RADAR_SERVER_vOnSectorTransmissionOff(s.u32SectorStart, s.u32SectorEnd, 1024 - s.u32HeadingLineAdjustment);
}

// A zeroed message for the local radar data task, taken without waiting: a
// shortage drops one sweep rather than stalling the task.
void *s_pvNewRadarDataMessage(size_t size, CMD_ID eCmd) {
  auto *g = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(size)));
  if (g == nullptr) {
    log_me("radar server: no memory for a message to the radar data task");
    return nullptr;
  }
  // Zeroing has to come before the command is set, or it would wipe it. The caller owns the
  // message until it passes it to s_vPostToRadarData.
  std::memset(static_cast<void *>(g), 0, size);
  g->Cmd = eCmd;
  return g;
}

// Takes over the message in either case: a successful send hands it to the mailbox, a failed one
// frees it here. The caller must not touch it afterwards.
void s_vPostToRadarData(void *pv) {
  auto *g = static_cast<GENERIC_MESSAGE *>(pv);
  if (L_MBOX_Send(M_RADAR_DATA, &g->msghdr, 3, 0) < 0) H_MEMORY_vFree(pv);
}

void s_vSendToRadarDataSector(U32 u32Start, U32 u32End) {
  auto *m = static_cast<MSG_SECTOR_BLANK_DATA *>(
      s_pvNewRadarDataMessage(sizeof(MSG_SECTOR_BLANK_DATA), CMD_ID_SECTOR_BLANK_DATA));
  if (m == nullptr) return;
  m->u32SectorBlankStart = u32Start;
  m->u32SectorBlankEnd = u32End;
  s_vPostToRadarData(m);
}

// ---- The reading table ---------------------------------------------------------------
void s_vPostWarmUp(void) {
  // The state leaves NOT_PRESENT before the commands go out, because the callers that test for
  // NOT_PRESENT would otherwise run this sequence again on the next answer.
  T_RADAR_SERVER_vSetRadarState(RADAR_STATE_STANDBY);
  T_RADAR_SERVER_vSetDefaultValues();
  U_RADAR_SERVER_vPresetValuesRequest();
  T_RADAR_SERVER_vSetupForTransmission();
}

// The range limit is worked out each time, but the tables are reloaded only when the code differs
// from the saved one. The scanner may report the same model again, and the gain and sea clutter
// set per range must survive that.
void s_vParseModelCode(U32 m) {
  const U32 saved = s.u32ModelCode;
  s.u32ModelCode = m;
  s_vWriteU32(radar_id::SRMC, m, PRIO_SETTING);
  s.u32MaxOperationRange = U_RADAR_u32MaxOperationalRange(m);
  if (m == saved) return;
  s.GainTable = *U_RADAR_pGainDefaults(m);
  s.STCTable = *U_RADAR_pSTCDefaults(m);
  s_vWriteTables(PRIO_SETTING);
  // Publishes the new table values of the current range. s.u32Gain and s.u32STC are not changed
  // here; they are set in T_RADAR_SERVER_vHandleNewData, for which the task is registered on both
  // settings.
  const U32 i = s_u32Clamp(s.u32RangeIdx);
  s_vWriteU32(radar_id::CRGN, s.GainTable.Data[i], PRIO_SETTING);
  s_vWriteU32(radar_id::CRSC, s.STCTable.Data[i], PRIO_SETTING);
}

// 0x11 reports transmission on, 0x00 off, and other values are ignored. A tuning requested while
// transmitting waits in one of the two START states until "off" arrives here; without such a
// request, "off" simply means ready.
void s_vParseTransmission(U32 v) {
  if (v == 0x11) {
    T_RADAR_SERVER_vSetRadarState(RADAR_STATE_ACTIVE);
  } else if (v == 0x00) {
    if (s.eRadarState == RADAR_STATE_AUTO_TUNING_START)
      s_vStartAutoTune();
    else if (s.eRadarState == RADAR_STATE_MANUAL_TUNING_START)
      T_RADAR_SERVER_vSetRadarState(RADAR_STATE_MANUAL_TUNE);
    else
      s_vSetReady();
  }
}

void s_vParseStatus(const U8 *p, U32 len) {
  // The bytes up to p[4] are read below; a shorter status is dropped whole.
  if (len < 5) return;
  // Both masks are replaced, not added to, so this also clears bits that s_vSetError had
  // collected.
  s.nSystemErrorMask = p[3];
  s.nImageErrorMask = p[4];
  // The last byte logged is p[66], hence 67. Two-byte values come high byte first, and the mask
  // 0x3FF keeps ten bits: 0x01 and 0x10 give 272.
  if (len >= 67) {
    log_me("radar status: flags %02X tuning %s trigger delay %u heading line %u ranges %u/%u gain %u/%u "
           "FTC %u/%u STC %u/%u IR %u EXP %u orientation %u head line %u tuning %u park %u",
           p[2], (p[5] & 1) ? "manual" : "automatic", p[6], ((p[7] << 8) | p[8]) & 0x3FF, p[14], p[15], p[19],
           p[20], p[22], p[23], p[25], p[26], p[27], p[28], p[29], (p[30] << 8) | p[31], (p[32] << 8) | p[33],
           ((p[65] << 8) | p[66]) & 0x3FF);
  }
  // Bit 0 of the flags triggers the post-warm-up sequence, but just while the scanner still counts
  // as not present, so later status answers do not repeat the setup.
  if ((p[2] & 1) != 0 && s.eRadarState == RADAR_STATE_NOT_PRESENT) s_vPostWarmUp();
}

// What an answer leads to depends on the state: a scanner counted as not present is set up, an
// active one without timed transmission is stopped, and a pending tuning is started or checked for
// its timeout.
void s_vHeartBeatAnswer(void) {
  if (s.eRadarState == RADAR_STATE_NOT_PRESENT) s_vPostWarmUp();
  if (s.eRadarState == RADAR_STATE_ACTIVE) {
    BOOLEAN timed = FALSE, valid = FALSE;
    // With timed transmission on, the active state is left as it is. A failed or invalid fetch
    // counts as "not timed" and falls through to the stop.
    if (H_DATABASE_bFetchBoolean(radar_id::CRXT, &timed, &valid, nullptr) && valid && timed) return;
    s_vSetReady();
    T_RADAR_vToggleStopTransmission();
    return;
  }
  // No automatic tuning is being timed, so a requested one may begin. This is a second way out of
  // the START states, besides the "off" report in s_vParseTransmission.
  if (s.u32AutoTuneStartTime == 0) {
    if (s.eRadarState == RADAR_STATE_AUTO_TUNING_START)
      s_vStartAutoTune();
    else if (s.eRadarState == RADAR_STATE_MANUAL_TUNING_START)
      T_RADAR_SERVER_vSetRadarState(RADAR_STATE_MANUAL_TUNE);
  } else {
    s_vCheckAutoTune();
  }
}

// Each letter adds one bit, so errors add up: 'S' followed by 'T' gives 2 | 4 = 6 in the image
// mask. Upper and lower case differ, as 'S' and 's' are separate errors, and unknown letters
// change nothing.
void s_vSetError(char c) {
  switch (c) {
    case 'A': s.nImageErrorMask |= 1; break;
    case 'S': s.nImageErrorMask |= 2; break;
    case 'T': s.nImageErrorMask |= 4; break;
    case 's': s.nImageErrorMask |= 8; break;
    case 'r': s.nSystemErrorMask |= 1; break;
    case 'R': s.nSystemErrorMask |= 2; break;
    case 'D': s.nSystemErrorMask |= 16; break;
    default: break;
  }
}

void s_vSendToRadarData(const U8 *pData, const RADAR_SWEEP_HEADER &h) {
  auto *m = static_cast<MSG_RADAR_DATA *>(s_pvNewRadarDataMessage(sizeof(MSG_RADAR_DATA), CMD_ID_RADAR_DATA));
  if (m == nullptr) return;
  // Range and gain come from the server's own state, not from the sweep header.
  U_RADAR_vFillRadarDataMessage(m, pData, h, s.u32RangeIdx, s.u32Gain);
  s_vPostToRadarData(m);
}

bool s_bInRadarView(void) {
  return s.eCurrentView == RADAR_VIEW_PRIORITY || s.eCurrentView == RADAR_PLUS_CHART_VIEW_PRIORITY;
}

void s_vSweep(const U8 *p, U32 len) {
  // Stamped before the header is checked, so even an unreadable sweep counts as a sign of life for
  // the 30 second check in the heartbeat timer.
  s.u32RadarLastResponse = radar_server::u32NowSeconds();
  RADAR_SWEEP_HEADER h{};
  if (!U_RADAR_SERVER_bReadSweepHeader(p, len, &h)) return;
  // Sweeps prove that the scanner transmits, so the states below the tuning ones become active,
  // while a tuning in progress keeps its state. This relies on the order of the RADAR_STATE
  // values.
  if (s.eRadarState < RADAR_STATE_AUTO_TUNING_START) T_RADAR_SERVER_vSetRadarState(RADAR_STATE_ACTIVE);
  // Data arriving during automatic tuning disarms its timeout.
  if (s.eRadarState == RADAR_STATE_AUTO_TUNE) s.u32AutoTuneStartTime = 0;
  // Clients get the datagram as received, before the tests below. They are served even when this
  // unit shows another view, and also get repeats.
  if (T_RADAR_SERVER_bActiveClients()) T_RADAR_SERVER_vSendRadarMessageMulticast(p, len);
  if (!s_bInRadarView()) return;
  s.nImageErrorMask = static_cast<int>(h.u32ImageError);
  if (static_cast<S32>(h.u32FirstSweep) == s.s32LastSweep) return;  // a repeat is not drawn twice
  // Stored just for sweeps that go on to the local radar data task, so a sweep seen while another
  // view was shown does not count as drawn.
  s.s32LastSweep = static_cast<S32>(h.u32FirstSweep);
  s_vSendToRadarData(p, h);
}

}  // namespace

// ---- State ------------------------------------------------------------------------------
void T_RADAR_SERVER_vSetRadarState(RADAR_STATE e) {
  // The member changes first, so that code reached from the calls below already sees the new
  // state.
  s.eRadarState = e;
  s_vWriteU32(radar_id::CRSE, e, PRIO_SETTING);
  log_me("radar state %s", U_RADAR_pcStateName(e));
  T_RADAR_SERVER_vSendSettingsAll(radar_id::CRSE, e);
  s_vWriteU32(radar_id::IRDR, e, PRIO_SETTING);
}
RADAR_STATE T_RADAR_SERVER_eRadarState(void) { return s.eRadarState; }

void T_RADAR_SERVER_vSetDefaultValues(void) { U_RADAR_SERVER_vSendDefaultSetup(); }

void T_RADAR_SERVER_vSetupForTransmission(void) {
  // The fields are set by position, so this list must follow the order in RADAR_SCANNER_SETTINGS.
  // The range is limited to what the model can do for this message alone: index 9 with a maximum
  // of 7 is sent as 7, while s.u32RangeIdx stays 9.
  const RADAR_SCANNER_SETTINGS settings{s.u32MainBangSuppression,
                                        s.u32RangeIdx > s.u32MaxOperationRange ? s.u32MaxOperationRange : s.u32RangeIdx,
                                        s.u32IR,
                                        s.u32Gain,
                                        s.u32STC,
                                        s.u32FTC,
                                        s.u32TriggerDelay,
                                        s.u32HeadingLineAdjustment,
                                        s.u32SectorStart,
                                        s.u32SectorEnd};
  U_RADAR_SERVER_vSendTransmissionSetup(&settings, s_vSetReady);
}

// Acts just when the scanner counts as not present; once the sequence has run, further calls do
// nothing until the scanner is lost again.
void T_RADAR_SERVER_vPostWarmUpProcessing(void) {
  if (s.eRadarState == RADAR_STATE_NOT_PRESENT) s_vPostWarmUp();
}

// Sorts a datagram by its first byte: '{' is a sweep, '#' an answer to a command, '$' or '&' a
// report. Lengths are checked before each further byte is used, and anything unknown or too short
// is dropped without a reply.
void T_RADAR_SERVER_vHandleScannerDatagram(const U8 *p, U32 len) {
  if (p == nullptr || len == 0) return;
  if (p[0] == '{') {
    s_vSweep(p, len);
    return;
  }
  if (len < 2) return;
  if (p[0] == '#') {
    // Every '#' answer counts as a sign of life, including codes not handled below. The '$' and
    // '&' reports do not refresh this time.
    s.u32RadarLastResponse = radar_server::u32NowSeconds();
    switch (p[1]) {
      case 0x41:
        // Ends the manual tuning: the state was set to TUNING_DONE when the coarse or fine value
        // was sent, and this answer brings it back to ready.
        if (len >= 3 && p[2] == 0x22 && s.eRadarState == RADAR_STATE_TUNING_DONE) s_vSetReady();
        break;
      case 0x72:
        if (len >= 3) s_vParseModelCode(p[2]);
        break;
      case 0x74:
        if (len >= 3) s_vParseTransmission(p[2]);
        break;
      case 0x9A:
        s_vParseStatus(p, len);
        break;
      case 0x9C: {
        U32 start = 0, end = 0;
        // The current heading line adjustment is needed to decode the angles. The local data task
        // gets the decoded sector, the clients the raw answer; if decoding fails, neither gets
        // anything.
        if (!U_RADAR_SERVER_bDecodeSectorAnswer(p, len, s.u32HeadingLineAdjustment, &start, &end)) break;
        s_vSendToRadarDataSector(start, end);
        T_RADAR_SERVER_vSendRadarMessageMulticast(p, len);
        break;
      }
      case 0xA9:
        // The four address bytes are p[2] to p[5], so at least six bytes are needed.
        if (len >= 6)
          for (int i = 0; i < 4; ++i) s.SensorIP[i] = p[2 + i];
        break;
      case 0xAB:
        s_vHeartBeatAnswer();
        break;
      case 0xFD:
        if (len >= 6)
          for (int i = 0; i < 4; ++i) s.SubnetMask[i] = p[2 + i];
        break;
      default:
        break;
    }
    return;
  }
  if ((p[0] != '$' && p[0] != '&') || len < 3) return;
  // Warm-up report: 0x11 means finished and runs the setup whatever the state is, 0xA5 is ignored,
  // and any other value means that warm-up is still going on.
  if (p[1] == 0x61) {
    if (p[2] == 0x11) {
      U_RADAR_SERVER_vWarmupACK();
      s_vPostWarmUp();
    } else if (p[2] != 0xA5) {
      T_RADAR_SERVER_vSetRadarState(RADAR_STATE_WARMING_UP);
    }
  } else if (p[1] == 0x65) {
    s_vSetError(static_cast<char>(p[2]));
  } else if (p[1] == 0x41 && p[2] == 0x33) {
    // The timeout is disarmed first. The state then passes through TUNING_DONE to ready within
    // this one call, so clients receive both states in that order.
    s.u32AutoTuneStartTime = 0;
    T_RADAR_SERVER_vSetRadarState(RADAR_STATE_TUNING_DONE);
    U_RADAR_SERVER_vAutoTuneDone(p[2]);
    s_vSetReady();
  }
}

BOOLEAN T_RADAR_SERVER_bHandleDataRecieve(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  // An incomplete message is dropped, yet TRUE is returned as for a handled one.
  if (pMsgInfo == nullptr || pMsgInfo->pMsgHeader == nullptr || pMsgInfo->pRawMsg == nullptr) return TRUE;
  T_RADAR_SERVER_vHandleScannerDatagram(static_cast<const U8 *>(pMsgInfo->pRawMsg), pMsgInfo->pMsgHeader->u32MsgSize);
  return TRUE;
}

// ---- Settings -----------------------------------------------------------------------
void T_RADAR_SERVER_vSetDefaults(BOOLEAN bSetFactoryDefaults) {
  const U32 prio = bSetFactoryDefaults ? PRIO_SETTING : PRIO_DEFAULT;
  s_vWriteBool(radar_id::CRXM, FALSE, prio);
  s_vWriteBool(radar_id::CRXT, FALSE, prio);
  const struct {
    FOURCHARID id;
    U32 v;
  } u32Defaults[] = {{radar_id::SRTR, 30}, {radar_id::SRTP, 30}, {radar_id::SRTD, 166}, {radar_id::SRMB, 221},
                     {radar_id::CRGN, 128}, {radar_id::SRHA, 0},  {radar_id::CRAT, 0},   {radar_id::CRMT, 0},
                     {radar_id::SRCT, 0},   {radar_id::SRFT, 0},  {radar_id::SRSB, 0},   {radar_id::SRSE, 0},
                     {radar_id::SRIR, 0},   {radar_id::CRSC, 128}, {radar_id::SRFC, 0},  {radar_id::SRRI, 0},
                     {radar_id::SRMC, 0}};
  for (const auto &d : u32Defaults) s_vWriteU32(d.id, d.v, prio);
  s_vWriteFloat(radar_id::SRPP, 0.0f, prio);
  s_vWriteFloat(radar_id::CRRG, 0.125f, prio);
  // Writes the tables as s holds them at this moment, not the defaults of the scanner model.
  s_vWriteTables(prio);
  s_vWriteU32(radar_id::IRDR, 0, prio);
  // Comes last because it reads the settings back: s then holds what the database really contains
  // after the writes above.
  T_RADAR_SERVER_vResetLocalItems();
}

// Rebuilds the working copy in s from the database, then derives from it the range in miles, the
// gain and sea clutter of that range, the park position and the range limit. The order matters,
// since the derived values use the fields loaded before them.
void T_RADAR_SERVER_vResetLocalItems(void) {
  // The clamp is needed because the index is used directly on both tables further down.
  s.u32RangeIdx = s_u32Clamp(s_u32Fetch(radar_id::SRRI, 0));
  s.u32ModelCode = s_u32Fetch(radar_id::SRMC, 0);
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) {
    // An entry that cannot be fetched keeps the value it already has in s.
    s.GainTable.Data[i] = s_u32Fetch(U_RADAR_fcidGainItem(i), s.GainTable.Data[i]);
    s.STCTable.Data[i] = s_u32Fetch(U_RADAR_fcidSTCItem(i), s.STCTable.Data[i]);
  }
  s.u32TimedTransmissionOn = s_u32Fetch(radar_id::SRTR, 30);
  s.u32TimedTransmissionPause = s_u32Fetch(radar_id::SRTP, 30);
  s.u32TriggerDelay = s_u32Fetch(radar_id::SRTD, 166);
  s.u32MainBangSuppression = s_u32Fetch(radar_id::SRMB, 221);
  s.u32HeadingLineAdjustment = s_u32Fetch(radar_id::SRHA, 0);
  s.u32CoarseTune = s_u32Fetch(radar_id::SRCT, 0);
  s.u32FineTune = s_u32Fetch(radar_id::SRFT, 0);
  s.u32SectorStart = s_u32Fetch(radar_id::SRSB, 0);
  s.u32SectorEnd = s_u32Fetch(radar_id::SRSE, 0);
  s.fParkDegree = s_fFetch(radar_id::SRPP, 0.0f);
  s.u32IR = s_u32Fetch(radar_id::SRIR, 0);
  s.u32FTC = s_u32Fetch(radar_id::SRFC, 0);
  s.fRangeInNM = U_RADAR_fConvertIdxToRange(s.u32RangeIdx);
  s_vWriteFloat(radar_id::CRRG, s.fRangeInNM, PRIO_SETTING);
  s.u32Gain = s.GainTable.Data[s.u32RangeIdx];
  s.u32STC = s.STCTable.Data[s.u32RangeIdx];
  s_vWriteU32(radar_id::CRGN, s.u32Gain, PRIO_SETTING);
  s_vWriteU32(radar_id::CRSC, s.u32STC, PRIO_SETTING);
  s.u32ParkPosition = U_RADAR_SERVER_u32ParkPosition(s.fParkDegree);
  s.u32MaxOperationRange = U_RADAR_u32MaxOperationalRange(s.u32ModelCode);
  s.eRadarState = static_cast<RADAR_STATE>(s_u32Fetch(radar_id::CRSE, RADAR_STATE_NOT_PRESENT));
}

namespace {
// Gain and sea clutter are kept per range: the range's entry of the table and
// its own setting follow the new value, and every client hears of both.
void s_vSetRangeTableEntry(RADAR_DEFAULT_TABLE *pTable, FOURCHARID item, U32 idx, FOURCHARID id, U32 v) {
  // The index must already be within the table, and item must be the setting belonging to the same
  // index; the callers derive both from one clamped value.
  pTable->Data[idx] = v;
  s_vWriteU32(item, v, PRIO_SETTING);
  T_RADAR_SERVER_vSendSettingsAll(id, v);
  T_RADAR_SERVER_vSendSettingsAll(item, v);
}
}  // namespace

// Each case stores the value in s and sends the matching command to the scanner. Cases that end in
// break have the setting passed on to the clients at the bottom; those that return have sent it
// themselves or have nothing to send.
void T_RADAR_SERVER_vHandleNewData(const MESSAGE_NEW_DATA *m) {
  const FOURCHARID id = m->FourCharId;
  const U32 v = m->dbValue.u32Val;
  const U32 idx = s_u32Clamp(s.u32RangeIdx);
  // The view concerns this unit alone: it decides whether sweeps are drawn here, and it is not
  // forwarded to the clients.
  if (id == CVEW) {
    s.eCurrentView = static_cast<LAYER_ID>(v);
    return;
  }
  switch (id) {
    case radar_id::SRHA:
      // Stored before s_vSendSector, which computes with it. The blanked sector is sent relative
      // to the heading line, so it has to go out again after each change.
      s.u32HeadingLineAdjustment = v;
      U_RADAR_SERVER_vOnHeadingLineAdjustment(v);
      s_vSendSector();
      break;
    case radar_id::SRMB:
      s.u32MainBangSuppression = v;
      U_RADAR_SERVER_vOnMainBangSuppression(v);
      break;
    case radar_id::SRSB:
    case radar_id::SRSE:
      // Start and end arrive as two separate messages. The first to come is just remembered; when
      // the second is there, one command with both goes out and the flags are cleared for the next
      // pair. This avoids a sector made of one new and one old edge.
      if (id == radar_id::SRSB) {
        s.u32SectorStart = v;
        s.bSectorStartSet = TRUE;
      } else {
        s.u32SectorEnd = v;
        s.bSectorEndSet = TRUE;
      }
      if (s.bSectorStartSet && s.bSectorEndSet) {
        s_vSendSector();
        s.bSectorStartSet = s.bSectorEndSet = FALSE;
        s_vSendToRadarDataSector(s.u32SectorStart, s.u32SectorEnd);
      }
      break;
    case radar_id::SRFC:
      s.u32FTC = v;
      U_RADAR_SERVER_vOnSetFTC(v);
      break;
    case radar_id::CRSC:
      s.u32STC = v;
      U_RADAR_SERVER_vOnSetSTC(v);
      s_vSetRangeTableEntry(&s.STCTable, U_RADAR_fcidSTCItem(idx), idx, id, v);
      return;
    case radar_id::CRGN:
      s.u32Gain = v;
      U_RADAR_SERVER_vOnSetGain(v);
      s_vSetRangeTableEntry(&s.GainTable, U_RADAR_fcidGainItem(idx), idx, id, v);
      return;
    case radar_id::SRTD:
      s.u32TriggerDelay = v;
      U_RADAR_SERVER_vOnTriggerDelay(v);
      break;
    case radar_id::CRRG: {
      T_RADAR_SERVER_vSendSettingsAll(id, v);
      s.fRangeInNM = m->dbValue.fVal;
      U32 i = U_RADAR_SERVER_u32ConvertRangeToIdx(s.fRangeInNM);
      // Two limits apply: first the maximum of the model, then the table size. With a maximum of
      // 5, a range that converts to index 8 is set as 5.
      if (i > s.u32MaxOperationRange) i = s.u32MaxOperationRange;
      s.u32RangeIdx = s_u32Clamp(i);
      U_RADAR_SERVER_vOnSetOpRange(s.u32RangeIdx);
      s_vWriteU32(radar_id::SRRI, s.u32RangeIdx, PRIO_SETTING);
      T_RADAR_SERVER_vSendSettingsAll(radar_id::SRRI, s.u32RangeIdx);
      // Every range has its own gain and sea clutter, so a change of range brings back the values
      // last used on the new one.
      s_vWriteU32(radar_id::CRGN, s.GainTable.Data[s.u32RangeIdx], PRIO_SETTING);
      s_vWriteU32(radar_id::CRSC, s.STCTable.Data[s.u32RangeIdx], PRIO_SETTING);
      return;
    }
    case radar_id::CRXM:
      if (v == 1) {
        // The scanner gets the complete setup before it is told to transmit.
        T_RADAR_SERVER_vSetupForTransmission();
        if (s_bNormalRun()) {
          U_RADAR_SERVER_vOnStartTransmission();
        } else {
          // Without a real scanner, the playback timer supplies a record every 20 ms, and the
          // state is set here because no scanner will report it.
          s_vStartTimer(20, 20, SEMA_TIMER_RADAR_PLAYBACK);
          T_RADAR_SERVER_vSetRadarState(RADAR_STATE_ACTIVE);
        }
        s.bTransmissionOn = TRUE;
      } else {
        if (s_bNormalRun()) {
          U_RADAR_SERVER_bStopTransmission();
        } else {
          s_vCancelTimer(SEMA_TIMER_RADAR_PLAYBACK);
          s_vSetReady();
        }
        // A manual stop also ends the on phase of a timed transmission.
        s.bTransmissionOn = s.bTimedTransmissionOn = FALSE;
        T_RADAR_vLoadStandbyMessageLayer(FALSE);
      }
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      break;
    case radar_id::SRPP:
      // Values from 360 degrees upwards are stored as 0.
      s.fParkDegree = m->dbValue.fVal >= 360.0f ? 0.0f : m->dbValue.fVal;
      s.u32ParkPosition = U_RADAR_SERVER_u32ParkPosition(m->dbValue.fVal);
      U_RADAR_SERVER_vOnParkPosition(s.u32ParkPosition);
      break;
    case radar_id::SRTP:
      s.u32TimedTransmissionPause = v;
      break;
    case radar_id::SRTR:
      s.u32TimedTransmissionOn = v;
      break;
    case radar_id::SRIR:
      s.u32IR = v;
      U_RADAR_SERVER_vOnSetIR(v);
      break;
    case radar_id::CRAT:
      if (v == 1) {
        // Tuning cannot begin while transmitting. The stop is requested and the START state
        // remembers the wish until the scanner reports "off". In the states up to ready it begins
        // at once, and in the others the request is ignored.
        if (s.eRadarState == RADAR_STATE_ACTIVE) {
          T_RADAR_vToggleStopTransmission();
          T_RADAR_SERVER_vSetRadarState(RADAR_STATE_AUTO_TUNING_START);
        } else if (s.eRadarState <= RADAR_STATE_READY) {
          T_RADAR_SERVER_vSetRadarState(RADAR_STATE_AUTO_TUNING_START);
          s_vStartAutoTune();
        }
      }
      break;
    case radar_id::SRCT:
    case radar_id::SRFT:
      // The value has to go out between the start and the end of manual tuning. TUNING_DONE then
      // waits for the scanner's answer, which returns the state to ready.
      U_RADAR_SERVER_vManualTuneStart();
      if (id == radar_id::SRCT) {
        s.u32CoarseTune = v;
        U_RADAR_SERVER_vOnCoarseTuneSet(v);
      } else {
        s.u32FineTune = v;
        U_RADAR_SERVER_vOnFineTuneSet(v);
      }
      T_RADAR_SERVER_vSetRadarState(RADAR_STATE_TUNING_DONE);
      U_RADAR_SERVER_vOnManualTuneEnd();
      break;
    case radar_id::CRMT:
      if (v == 1) {
        if (s.eRadarState == RADAR_STATE_ACTIVE) {
          T_RADAR_vToggleStopTransmission();
          T_RADAR_SERVER_vSetRadarState(RADAR_STATE_MANUAL_TUNING_START);
        } else {
          T_RADAR_SERVER_vSetRadarState(RADAR_STATE_MANUAL_TUNE);
        }
      }
      break;
    case radar_id::CRXT:
      if (v == 1) {
        T_RADAR_SERVER_vSetupForTransmission();
        // A pause of 0 means there is nothing to alternate with: no timer is started and the
        // transmission simply stays on.
        if (s.u32TimedTransmissionPause != 0) {
          s_vSetTimedTransmissionTimer(s.u32TimedTransmissionOn);
          s.bTimedTransmissionOn = TRUE;
        }
        T_RADAR_vToggleStartTransmission();
      } else {
        // Switching timed transmission off ends the alternation of phases; it does not itself stop
        // a transmission that is running.
        s.bTimedTransmissionOn = FALSE;
        s_vCancelTimer(SEMA_TIMER_RADAR_XMIT);
      }
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      break;
    default:
      return;
  }
  T_RADAR_SERVER_vSendSettingsAll(id, v);
}

// ---- Timers ---------------------------------------------------------------------
void T_RADAR_SERVER_vHandleHeartBeatTimer(void) {
  U_RADAR_SERVER_vSendHeartBeat();
  // Silence of more than 30 seconds counts as a lost scanner. Checked every 10 seconds, a last
  // answer at 100 passes at 130 and fails at 140. A time of 0 means nothing was heard or the loss
  // was already handled.
  if (s.u32RadarLastResponse != 0 && radar_server::u32NowSeconds() - s.u32RadarLastResponse > 30) {
    if (s.bTransmissionOn) {
      T_RADAR_vToggleStopTransmission();
      s_vSetReady();
    }
    T_RADAR_SERVER_vSetRadarState(RADAR_STATE_NOT_PRESENT);
    // Makes the loss get reported once; the next answer or sweep sets the time again.
    s.u32RadarLastResponse = 0;
  }
  s_vCheckAutoTune();
}

namespace {

void s_vHandleWarmupTimer(void) {
  // The timer is started with a repeat time, so it is cancelled here to act just once.
  s_vCancelTimer(SEMA_TIMER_RADAR_WARMUP);
  if (s_bNormalRun()) {
    // The scanner has not reported itself yet, so its status is requested; the answer leads
    // through s_vParseStatus to the post-warm-up setup.
    if (s.eRadarState == RADAR_STATE_NOT_PRESENT) {
      U_RADAR_SERVER_vSendReadStatusMessage();
      U_RADAR_SERVER_vPresetValuesRequest();
    }
  } else {
    // In the other system states there is no scanner to ask, and transmission is started directly.
    T_RADAR_vToggleStartTransmission();
  }
}

void s_vHandleTimedTransmissionTimer(void) {
  // An expiry may still be waiting when the timer has been cancelled; without this test it would
  // start a new phase.
  if (s_pTimer(SEMA_TIMER_RADAR_XMIT)->p == nullptr) return;
  // The flag tells which phase is just ending, so everything below switches to the opposite one.
  const BOOLEAN onPhase = s.bTimedTransmissionOn;
  if (s_bNormalRun()) {
    if (!onPhase) {
      U_RADAR_SERVER_vStartTransmission();
      T_RADAR_vLoadStandbyMessageLayer(FALSE);
    } else {
      U_RADAR_SERVER_bStopTransmission();
      T_RADAR_vLoadStandbyMessageLayer(TRUE);
    }
  }
  // The new phase gets its own length: with 30 on and 10 pause, the end of an on phase sets 10
  // seconds.
  s_vSetTimedTransmissionTimer(onPhase ? s.u32TimedTransmissionPause : s.u32TimedTransmissionOn);
  // The phases alternate outside normal run too, where no command is sent: bTransmissionOn alone
  // then pauses and resumes the playback.
  s.bTransmissionOn = s.bTimedTransmissionOn = onPhase ? FALSE : TRUE;
}

void s_vHandleShutdown(void) {
  U_RADAR_SERVER_bStopTransmission();
  for (SEMA t : {SEMA_TIMER_RADAR_HEARTBEAT, SEMA_TIMER_RADAR_WARMUP, SEMA_TIMER_RADAR_PLAYBACK,
                 SEMA_TIMER_RADAR_XMIT, SEMA_TIMER_RADAR_SERVER_HB})
    s_vCancelTimer(t);
  if (s.pRadarPlaybackFile != nullptr) {
    std::fclose(s.pRadarPlaybackFile);
    // Cleared so that s_vStartSimulatedRadar opens the recording again instead of using a closed
    // file.
    s.pRadarPlaybackFile = nullptr;
  }
}

// Mailbox 61's socket and, once it is up, the TCP service and the client list.
BOOLEAN s_bSetupNetworkInterface(BOOLEAN bIsRadarMaster) {
  if (!bIsRadarMaster) return FALSE;
  // If this fails, bRegistered stays false and T_RADAR_SERVER_bHandleRunSystem tries again on its
  // next call.
  if (!U_GMSG_bRegisterMailboxAll(M_RADAR_SERVER, RES_RADAR_SERVER, SEMA_GMSG_RADAR_SERVER, s_RADAR_SERVER_MsgMapInfo,
                                  RADAR_SCANNER_PORT, TRUE)) {
    log_me("ethernet ready, network interfce not set up");
    return FALSE;
  }
  T_ETHERNET_vGetMulticastIpAddress(RADAR_SOURCE, &s.u32RadarMulticastIpAddress);
  s.bRegistered = TRUE;
  radar_server::vCreateClientList();
  U_GMSG_bRegisterMailboxAll(M_RADAR_SERVER_TCP, RES_RADAR_SERVER_TCP, SEMA_GMSG_RADAR_SERVER_TCP,
                             s_RADAR_SERVER_MsgMapInfo, RADAR_SERVER_TCP_PORT, FALSE);
  // Later changes of the view arrive as new data; this fetch supplies the one that is already
  // showing.
  U32 view = 0;
  if (H_DATABASE_bFetchU32(CVEW, &view, nullptr, nullptr)) s.eCurrentView = static_cast<LAYER_ID>(view);
  return TRUE;
}

}  // namespace

namespace {

// Without a scanner the radar plays the recording in the working directory.
void s_vStartSimulatedRadar(void) {
  T_RADAR_SERVER_vSetRadarState(RADAR_STATE_STANDBY);
  s.bSimulateRadarData = TRUE;
  const std::string name = std::string(L_UTILS_cpGetPathnamePtr()) + "/RadarRecording";
  // A recording that is already open is kept. If there is none, the pointer stays null and
  // T_RADAR_SERVER_vSimulateRadar returns without doing anything.
  if (s.pRadarPlaybackFile == nullptr) s.pRadarPlaybackFile = std::fopen(name.c_str(), "rb");
  T_RADAR_SERVER_vSetRadarState(RADAR_STATE_READY);
  s_vWriteU32(radar_id::SRMC, 6, PRIO_SETTING);
  // After five seconds the warm-up handler starts the transmission, as a real scanner would need
  // its warm-up first.
  s_vStartTimer(5000, 5000, SEMA_TIMER_RADAR_WARMUP);
}

}  // namespace

// Decides whether this unit acts as radar master and returns the result. It runs on
// CMD_ID_RUN_SYSTEM and then every 10 seconds from the server timer, so a network that comes up
// late or a change of master is noticed.
BOOLEAN T_RADAR_SERVER_bHandleRunSystem(void) {
  U32 address = 0;
  BOOLEAN bIsRadarMaster = T_SLP_CLIENT_bIsRadarMaster(&address);
  if (bIsRadarMaster) s.u32RadarMasterIP = address;
  if (!s.bRegistered && T_ETHERNET_bIsAddressReady()) {
    // Without its mailbox on the network the unit cannot serve, so it does not count as master for
    // now.
    if (!s_bSetupNetworkInterface(bIsRadarMaster)) bIsRadarMaster = FALSE;
  }
  if (bIsRadarMaster && s.bRegistered) {
    // Loading the settings and starting the timers happens once per period as master; the flag is
    // set again below when the role is lost.
    if (s.bFirstTime) {
      T_RADAR_SERVER_vResetLocalItems();
      if (s.u32SystemState == STATE_NORMAL_RUN) {
        s_vStartTimer(10000, 10000, SEMA_TIMER_RADAR_HEARTBEAT);
        s_vStartTimer(5000, 5000, SEMA_TIMER_RADAR_WARMUP);
      } else if (s.u32SystemState == STATE_SIMULATION || s.u32SystemState == STATE_POINT_OF_SALE) {
        s_vStartSimulatedRadar();
      }
      s.bFirstTime = FALSE;
    }
    return TRUE;
  }
  // Not master, or not registered yet: the timers that drive the scanner or the playback must not
  // go on running.
  s_vCancelTimer(SEMA_TIMER_RADAR_HEARTBEAT);
  s_vCancelTimer(SEMA_TIMER_RADAR_WARMUP);
  s_vCancelTimer(SEMA_TIMER_RADAR_PLAYBACK);
  s.bFirstTime = TRUE;
  return FALSE;
}

namespace {

// One read of the recording: TRUE with all bytes; at the end the recording
// starts over, a read error stops the transmission.
bool s_bReadPlayback(FILE *f, void *pv, size_t n) {
  if (std::fread(pv, 1, n, f) == n) return true;
  if (std::feof(f)) {
    // Rewinding also clears the end-of-file mark. An incomplete last record is dropped, and the
    // next call starts at the beginning of the recording.
    std::rewind(f);
    return false;
  }
  log_me("T_RADAR_SERVER_vSimulateRadar() read error stop transmission");
  T_RADAR_vToggleStopTransmission();
  // The caller's own copy of the file pointer is dead from here on, so it must return as soon as
  // it gets false.
  std::fclose(f);
  s.pRadarPlaybackFile = nullptr;
  return false;
}

}  // namespace

// Plays one record per timer tick: tag, body, decoding, then the settings, the clients and the
// local radar data task.
void T_RADAR_SERVER_vSimulateRadar(void) {
  FILE *f = s.pRadarPlaybackFile;
  if (f == nullptr || !s.bSimulateRadarData || !s.bTransmissionOn) return;
  char tag[4];
  // A wrong tag uses up just these four bytes; the next tick tries the following four.
  if (!s_bReadPlayback(f, tag, sizeof tag) || std::memcmp(tag, "CRDR", 4) != 0) return;
  // Static, like rec below, to keep the large buffers off the task's stack. The function therefore
  // must not be entered twice at once.
  static U8 body[RADAR_RECORD_BODY];
  if (!s_bReadPlayback(f, body, sizeof body)) return;
  static MSG_RADAR_DATA rec;
  if (!U_RADAR_bDecodeRecordBody(body, RADAR_RECORD_BODY, &rec)) return;
  s_vWriteFloat(radar_id::CRRG, U_RADAR_fConvertIdxToRange(rec.u32RangeIdx), PRIO_SETTING);
  s_vWriteU32(radar_id::CRGN, rec.u32Gain, PRIO_SETTING);
  T_RADAR_SERVER_vSendRadarMessageMulticast(rec.u32Data, rec.u32DataLen);
  auto *m = static_cast<MSG_RADAR_DATA *>(s_pvNewRadarDataMessage(sizeof(MSG_RADAR_DATA), CMD_ID_RADAR_DATA));
  if (m == nullptr) return;
  // Copies from u32Step to the end of the structure, leaving the message header and command in
  // front of it as s_pvNewRadarDataMessage set them. New fields placed before u32Step would not be
  // copied.
  std::memcpy(&m->u32Step, &rec.u32Step, sizeof rec - offsetof(MSG_RADAR_DATA, u32Step));
  // The server's current range and gain replace the recorded ones in the message for the local
  // display.
  m->u32RangeIdx = s.u32RangeIdx;
  m->u32Gain = s.u32Gain;
  s_vPostToRadarData(m);
}

void T_RADAR_SERVER_vHandleSema(SEMA nSema) {
  switch (nSema) {
    case SEMA_TIMER_RADAR_WARMUP:
      s_vHandleWarmupTimer();
      break;
    case SEMA_TIMER_RADAR_HEARTBEAT:
      T_RADAR_SERVER_vHandleHeartBeatTimer();
      break;
    case SEMA_TIMER_RADAR_PLAYBACK:
      if (s.bSimulateRadarData && s.bTransmissionOn) T_RADAR_SERVER_vSimulateRadar();
      break;
    case SEMA_TIMER_RADAR_SERVER_HB:
      // The role is worked out afresh on each tick, so the unit can gain or lose it while running.
      s.bRadarMaster = T_RADAR_SERVER_bHandleRunSystem();
      break;
    case SEMA_TIMER_RADAR_XMIT:
      s_vHandleTimedTransmissionTimer();
      break;
    default:
      break;
  }
}

// Owns the message and releases it once on every path, so handlers must not keep pointers into it.
void T_RADAR_SERVER_vHandleMailbox(MBOX Mailbox, RTXCMSG *pMsg) {
  const GENERIC_MESSAGE *g = reinterpret_cast<const GENERIC_MESSAGE *>(pMsg);
  if (Mailbox == M_RADAR_SERVER_TCP) {
    log_me("radar server TCP: command %d", static_cast<int>(g->Cmd));
    if (g->Cmd == CMD_ID_GMSG_RECEIVE && s.bRadarMaster) {
      U_GMSG_bHandleReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(pMsg));
    } else if (g->Cmd == CMD_ID_GMSG_RECEIVE) {
      // Network data that is not handled still has to be skipped explicitly before the message is
      // released.
      U_GMSG_bSkipReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(pMsg));
    }
    H_MEMORY_vDumpMail(pMsg);
    return;
  }
  if (!s.bRadarMaster) {
    if (g->Cmd == CMD_ID_GMSG_RECEIVE) U_GMSG_bSkipReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(pMsg));
    H_MEMORY_vDumpMail(pMsg);
    return;
  }
  switch (g->Cmd) {
    case CMD_ID_RESET_POS:
      T_RADAR_SERVER_vSetDefaults(TRUE);
      // After a reset to factory values, a real scanner is asked for its presets, while the
      // simulation begins again through its warm-up timer.
      if (s_bNormalRun())
        U_RADAR_SERVER_vPresetValuesRequest();
      else
        s_vStartTimer(5000, 5000, SEMA_TIMER_RADAR_WARMUP);
      break;
    case CMD_ID_SHUTDOWN:
      s_vHandleShutdown();
      break;
    case CMD_ID_NEW_DATA:
      T_RADAR_SERVER_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RUN_SYSTEM: {
      U32 state = 0;
      // Nothing is started until the system state can be read, since it decides between a real
      // scanner and the playback.
      if (H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr)) {
        s.u32SystemState = state;
        s.bRunning = TRUE;
        s.bRadarMaster = T_RADAR_SERVER_bHandleRunSystem();
        s_vStartTimer(10000, 10000, SEMA_TIMER_RADAR_SERVER_HB);
      }
      break;
    }
    case CMD_ID_GMSG_RECEIVE:
      // Scanner data is taken in normal run alone, so live sweeps cannot mix with the recording.
      if (s.bRunning && s_bNormalRun())
        U_GMSG_bHandleReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(pMsg));
      else
        U_GMSG_bSkipReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(pMsg));
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_RADAR_SERVER_vInit(void) {
  s = radar_server::SERVER_STATE{};
  // The update returning true is taken as a sign that the entry already existed, meaning another
  // task claimed the mailbox; that is fatal.
  if (H_DATABASE_bUpdateEverythingU32(radar_id::TRDS, M_RADAR_SERVER, 2, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the RadarServer Task Maibox");
    U_RESET_vReset();
  }
  if (H_DATABASE_bUpdateEverythingU32(radar_id::TRDT, M_RADAR_SERVER_TCP, 2, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the RadarServer TCP Task Maibox");
    U_RESET_vReset();
  }
  // Ties each mailbox to a semaphore, so that the main loop can wait for mail and timers in a
  // single call.
  L_MBOX_DefineSema(M_RADAR_SERVER, SEMA_MBOX_RADAR_SERVER);
  L_MBOX_DefineSema(M_RADAR_SERVER_TCP, SEMA_MBOX_RADAR_SERVER_TCP);
  T_RADAR_SERVER_vSetDefaults(FALSE);
  for (FOURCHARID id : {CVEW, radar_id::CRXM, radar_id::CRXT, radar_id::SRTR, radar_id::SRTP, radar_id::SRTD,
                        radar_id::SRMB, radar_id::CRGN, radar_id::SRHA, radar_id::CRAT, radar_id::CRMT, radar_id::SRCT,
                        radar_id::SRFT, radar_id::SRSB, radar_id::SRSE, radar_id::SRPP, radar_id::SRIR, radar_id::CRSC,
                        radar_id::SRFC, radar_id::CRRG}) {
    // A sector is sent when both its edges have arrived, so these two ask for every update;
    // otherwise an edge that keeps its value might leave the pair incomplete.
    const BOOLEAN everyUpdate = (id == radar_id::SRSB || id == radar_id::SRSE) ? TRUE : FALSE;
    H_DATABASE_bRegisterForDataWithConditions(id, M_RADAR_SERVER, TRUE, FALSE, everyUpdate);
  }
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
}

void T_RADAR_SERVER_vMain(void) {
  T_RADAR_SERVER_vInit();
  // The list ends with 0.
  static const SEMA waitList[] = {SEMA_MBOX_RADAR_SERVER,     SEMA_MBOX_RADAR_SERVER_TCP, SEMA_TIMER_RADAR_WARMUP,
                                  SEMA_TIMER_RADAR_HEARTBEAT, SEMA_TIMER_RADAR_PLAYBACK,  SEMA_TIMER_RADAR_XMIT,
                                  SEMA_TIMER_RADAR_SERVER_HB, 0};
  for (;;) {
    const S32 sema = L_SEMA_WaitMultiple(waitList);
    // One signal may stand for several messages, so the mailbox is emptied before waiting again.
    if (sema == SEMA_MBOX_RADAR_SERVER) {
      while (RTXCMSG *m = L_MBOX_Receive(M_RADAR_SERVER)) T_RADAR_SERVER_vHandleMailbox(M_RADAR_SERVER, m);
    } else if (sema == SEMA_MBOX_RADAR_SERVER_TCP) {
      while (RTXCMSG *m = L_MBOX_Receive(M_RADAR_SERVER_TCP)) T_RADAR_SERVER_vHandleMailbox(M_RADAR_SERVER_TCP, m);
    } else if (s.bRadarMaster || sema == SEMA_TIMER_RADAR_SERVER_HB) {
      // A unit that is not master ignores its timers except the server timer, which is the one
      // that can make it master again.
      T_RADAR_SERVER_vHandleSema(sema);
    }
  }
}

// Copies the selected values into the caller's structure, so later changes of the state do not
// show in it.
void T_RADAR_SERVER_vPeek(RADAR_SERVER_VIEW *v) {
  v->u32RangeIdx = s.u32RangeIdx;
  v->u32MaxOperationRange = s.u32MaxOperationRange;
  v->u32ModelCode = s.u32ModelCode;
  v->u32Gain = s.u32Gain;
  v->u32STC = s.u32STC;
  v->nSystemErrorMask = s.nSystemErrorMask;
  v->nImageErrorMask = s.nImageErrorMask;
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) {
    v->u32GainTable[i] = s.GainTable.Data[i];
    v->u32STCTable[i] = s.STCTable.Data[i];
  }
  for (int i = 0; i < 4; ++i) v->u32SensorIP[i] = s.SensorIP[i];
}

// Puts the task into the running master state without registering mailboxes or reading settings.
// In the simulated states the playback is prepared as well; in normal run no timer is started.
void T_RADAR_SERVER_vTestSetup(U32 u32MulticastAddress, U32 u32SystemState) {
  s.u32RadarMulticastIpAddress = u32MulticastAddress;
  s.u32SystemState = u32SystemState;
  s.bRadarMaster = TRUE;
  s.bRunning = TRUE;
  s.bRegistered = TRUE;
  radar_server::vCreateClientList();
  if (u32SystemState == STATE_SIMULATION || u32SystemState == STATE_POINT_OF_SALE) s_vStartSimulatedRadar();
}
