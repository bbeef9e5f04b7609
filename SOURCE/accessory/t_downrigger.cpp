// The downrigger task: finds the downrigger link at bus address 4 (or the
// one of the second unit), polls its status, writes and verifies each unit's
// configuration, runs the park, stop and activate sequences, passes on the
// water depth, raises the zone alarm, and simulates six downriggers in the
// point-of-sale state.
#include <cmath>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway.h"
#include "accessory/t_gateway_nav.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "u_depth_average.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_downrigger_private.h"
#include "texts/text_tables.h"
#include "tone/t_tone.h"

namespace downrigger {

// Keeps one record per downrigger in s_aDownrigger and brings the records and the link into step
// through sequences of bus requests. Menu actions, remote commands and replies just set marks in
// the records and bits in s_nPendingSequence; the timer tick starts one pending item when no
// sequence is active. From there the replies drive it: T_DOWNRIGGER_vHandleReply finds a route by
// reply code, and its follow-on sends the next request or ends the sequence. s_nActiveSequence
// must return to SEQ_NONE on every way out, or polling stops. RES_DOWNLINK guards larger record
// updates.
ACCESSORY_STATUS s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
BOOLEAN s_bRunSystemFlag, s_bPOS_mode, s_bSimulationStarted, s_bUnitFound, s_bAccessoryUnit, s_bGatewayUnit,
    s_bGwReady;
U16 s_u16SoftwareVersion;
MBOX s_mboxAccTsk = M_ACC_COMM;
void *s_vpDownloadControl;
// The active sequence is a single item, while the pending ones are a set of bits. The retry count
// is shared by the requests, which works because a success or a request given up sets it back to
// 0.
int s_nActiveSequence, s_nPendingSequence, s_nResponseRetryCount;
U8 s_u8NumDownRiggers, s_u8LastNumDwnrggrs, s_u8ActiveSnts, s_u8LastNumSNTs;
SNT_TYPES s_tWhichSNT = SNT_UNKNOWN;
U8 s_u8CurrentDownrigger;
ACC_DEPTH_AVERAGE s_Depth;
// The averaged water depth in quarter feet, the same scale as the depths in the records: 40 means
// 10 feet.
U16 s_u16DrAvgDepth;
float db_fDownriggerAlarm;
BOOLEAN s_bAlarmActive, s_bAlarmCleared;
U32 s_tTimeAlarmTriggered;
// u8TimerCtr counts ticks since the last poll, u8DepthTimeout the ticks since the last depth
// average.
U8 u8TimerCtr, u8DepthTimeout;
S32 s_s32TimerPeriodMs;
BOOLEAN s_bModeBoxEnable = TRUE;
BOOLEAN s_bCtrlDownrigger;
std::array<DOWNRIGGER_CONTROL, DL_MAX_DOWNRIGGERS> s_aDownrigger{};
std::array<SNT_CONTROL, DL_MAX_SNTS> s_aSnTModules{};
// Entry 0 marks the units in no link and entries 1 to 3 the members of those links. Unit i has bit
// 5 - i, so 0x3F means that all six units are unlinked.
std::array<U8, 4> s_aSavedLinks{0x3F, 0, 0, 0};
std::array<DL_LINK_CTRL, 3> s_eLinks{};
std::array<DL_MENU_TAB, 8> s_aMenuTabs{};
U8 s_u8ValidNumLinks = 3;

namespace {
void vSleep(U32 u32Ms) { L_CLOCK_Sleep(static_cast<S32>(u32Ms)); }
// The time is cut to 32 bits and wraps after about 49 days. Intervals must be taken by unsigned
// subtraction, which stays right across the wrap.
U32 u32Now() { return static_cast<U32>(L_CLOCK_qwGetTimeInMillis()); }
}  // namespace
// Waiting and the clock go through pointers so that they can be replaced; vResetState puts the
// real ones back.
void (*s_pfSleepMs)(U32) = vSleep;
U32 (*s_pfNowMs)(void) = u32Now;

// Brings the module back to its start-up state, the set-up screen's variables included. A new
// state variable needs a line here, or its old value outlives the reset.
void vResetState(void) {
  s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
  s_bRunSystemFlag = s_bPOS_mode = s_bSimulationStarted = s_bUnitFound = s_bAccessoryUnit = s_bGatewayUnit =
      s_bGwReady = FALSE;
  s_u16SoftwareVersion = 0;
  s_mboxAccTsk = M_ACC_COMM;
  s_vpDownloadControl = nullptr;
  s_nActiveSequence = s_nPendingSequence = s_nResponseRetryCount = 0;
  s_u8NumDownRiggers = s_u8LastNumDwnrggrs = s_u8ActiveSnts = s_u8LastNumSNTs = 0;
  s_tWhichSNT = SNT_UNKNOWN;
  s_u8CurrentDownrigger = 0;
  s_u8ActiveDownrigger = 0;
  s_bViewKeysRegistered = FALSE;
  s_eOldAccessoryStatus = ACCESSORY_NOT_FOUND;
  s_u32MessageTime = 0;
  s_Depth.vStart(FALSE, 0.0f);
  s_u16DrAvgDepth = 0;
  db_fDownriggerAlarm = 0;
  s_bAlarmActive = s_bAlarmCleared = FALSE;
  s_tTimeAlarmTriggered = 0;
  u8TimerCtr = u8DepthTimeout = 0;
  s_bModeBoxEnable = TRUE;
  s_bCtrlDownrigger = FALSE;
  s_aDownrigger = {};
  s_aSnTModules = {};
  s_aSavedLinks = {0x3F, 0, 0, 0};
  s_eLinks = {};
  s_aMenuTabs = {};
  s_u8ValidNumLinks = 3;
  s_DLMenuCtrl = DL_MENU_CTRL{NO_STATE, 1, 0, 0, 4, 2, FALSE, FALSE, FALSE};
  s_aTabSettings = {};
  s_s32ModeBoxWidth = s_s32SpeedBoxWidth = 0;
  // Both timers are released too; otherwise they would go on signalling a task whose state has
  // just been cleared.
  T_DOWNRIGGER_vReleaseControlTimer();
  T_DOWNRIGGER_vDownriggerTimer(FALSE, 0);
  s_pfSleepMs = vSleep;
  s_pfNowMs = u32Now;
}

}  // namespace downrigger

using namespace downrigger;

// The link's own program; its first 4 bytes are a head that is not sent.
const U8 s_u8downrigger_code[19712] = {};

namespace {

// A link that reports a different version, newer or older, gets the built-in program downloaded.
constexpr U16 DL_SOFTWARE_VERSION = 3000;
constexpr U32 DL_IMAGE_HEAD = 4;
constexpr U16 REG_DEPTH = 32;
constexpr U16 REG_ACTIVE_UNITS = 35;
constexpr U16 REG_ALL_UNITS = 50;
// Unit k's block starts at 82 + 32 * k, so unit 0 has 82 to 95 and unit 5 starts at 242. Offset 0
// holds the mode and offset 13 the manual depth.
constexpr U16 REG_UNIT_BLOCK = 82;
constexpr U16 REG_UNIT_STRIDE = 32;
constexpr U16 REG_MANUAL_OFFSET = 13;
constexpr U16 REG_FISH_DATA = 273;
constexpr U16 REG_STATUS = 368;
constexpr U32 BLOCK_REGISTERS = 14;
constexpr U32 REMOTE_CONFIG_REGISTERS = 17;
constexpr U32 RETRY_WAIT_MS = 20;
// Counts the first sending too: a request is sent at most three times, which means two resends.
constexpr int MAX_TRIES = 3;
constexpr U32 TICK_MS = 500;
constexpr U32 SIM_TICK_MS = 250;
constexpr U32 ALARM_HOLD_MS = 5000;
// 20 quarter feet, which is 5 feet. At this clearance or more from the bottom the zone alarm may
// end without waiting for ALARM_HOLD_MS.
constexpr U32 CLEAR_DEPTH_FTX4 = 20;
// The tick counts assume TICK_MS: three ticks without a depth are 1.5 seconds, and four ticks
// between unit-count requests are 2 seconds.
constexpr U8 DEPTH_LOSS_TICKS = 3;
constexpr U8 ACTIVE_UNITS_TICKS = 4;
constexpr U8 REMOTE_ACTIVATE_COUNT = 10;

TIMER_INFO *s_pclkblk = nullptr;

// The reply being handled, for the follow-ons that read it.
const U8 *s_pu8Reply = nullptr;
U32 s_u32ReplyRegisters = 0;

U16 u16Reg(const U8 *r, U32 i) { return U_ACCESSORY_vExtractRegister(r, static_cast<int>(i)); }

// The count limited to the size of s_aDownrigger. Loops and index tests use this instead of the
// raw count.
U8 u8Units() { return s_u8NumDownRiggers > DL_MAX_DOWNRIGGERS ? DL_MAX_DOWNRIGGERS : s_u8NumDownRiggers; }

// A reply with fewer registers than its parse reads is logged and dropped.
bool bShortReply(const char *pWhat, U32 nRegisters, U32 nNeeded) {
  if (nRegisters >= nNeeded) return false;
  log_me("downrigger: %s of %u registers (%u needed) dropped", pWhat, static_cast<unsigned>(nRegisters),
         static_cast<unsigned>(nNeeded));
  return true;
}

// True when requests may go out on this unit's own bus. The simulation sets s_bAccessoryUnit as
// well, which is why it is ruled out separately here.
bool bLocalLink() { return s_bAccessoryUnit && !s_bGatewayUnit && !s_bSimulationStarted; }

// Sequences act on the records alone: the simulation, or a link on the other unit.
bool bRecordsOnly() { return s_bSimulationStarted || (s_bGatewayUnit && !s_bAccessoryUnit); }

// A missing entry is reported as invalid. Callers that pass null for the flag take the number as
// it is.
float fFetch(FOURCHARID id, BOOLEAN *pbValid) {
  float f = 0;
  BOOLEAN b = FALSE;
  if (!H_DATABASE_bFetchFloat(id, &f, &b, nullptr)) b = FALSE;
  if (pbValid != nullptr) *pbValid = b;
  return f;
}

U32 u32Fetch(FOURCHARID id, U32 u32Default) {
  U32 u = u32Default;
  return H_DATABASE_bFetchU32(id, &u, nullptr, nullptr) ? u : u32Default;
}

double dFeet(double dInternalDepth) { return dConvertFromInternal(dInternalDepth, D_DEPTH, U_FEET); }

// Without a local link nothing is sent and no reply will come. A caller that marks a sequence
// active must therefore test bLocalLink itself, or the sequence would never end.
void vRead(U32 u32Code, U16 u16Start, int nRegisters) {
  if (!bLocalLink()) return;
  U_ACCESSORY_vSendReceiveMessage(u32Code, 0, s_mboxAccTsk, M_DOWNRIGGER, u16Start, nRegisters, DOWNRIGGER_ADDRESS);
}

// Writes n consecutive registers in one frame. Bytes 2 and 3 carry the start register with the
// high byte first: register 273, 0x0111, becomes 0x01 and 0x11.
void vWrite(U32 u32Code, U16 u16Start, const U16 *pu16Values, int n) {
  if (!bLocalLink()) return;
  U8 *f = U_ACCESSORY_pu8GetTxMessageBuffer(n, DOWNRIGGER_ADDRESS);
  f[2] = static_cast<U8>(u16Start >> 8);
  f[3] = static_cast<U8>(u16Start & 0xFF);
  for (int i = 0; i < n; ++i) U_ACCESSORY_vInsertRegister(f, i, pu16Values[i]);
  U_ACCESSORY_vSendTransmitMessage(f, u32Code, 0, s_mboxAccTsk, M_DOWNRIGGER);
}

void vWrite1(U32 u32Code, U16 u16Register, U16 u16Value) { vWrite(u32Code, u16Register, &u16Value, 1); }

U16 u16Block(U8 k) { return static_cast<U16>(REG_UNIT_BLOCK + REG_UNIT_STRIDE * k); }

// The payload is copied into a block of its own, so callers may pass a local variable. The message
// and its payload are two allocations, and both go to the receiver.
void vSendGateway(GATEWAY_DATA_IDS eId, const void *pvData, U32 u32Bytes) {
  auto *p = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  p->Header.Cmd = CMD_ID_GATEWAY_DATA;
  p->datatype = eId;
  p->datasrc = static_cast<GPS_SOURCE_ID>(0);
  p->gwdata = H_MEMORY_pvCalloc(1, u32Bytes);
  std::memcpy(p->gwdata, pvData, u32Bytes);
  L_MBOX_Send(M_GATEWAY, &p->Header.msghdr, NORMAL_PRIORITY, 0);
}

// Tells the other unit whether this one has a link of its own.
void vSendOnOffLine() {
  const U8 u8Local = s_bAccessoryUnit ? 1 : 0;
  vSendGateway(GW_DL_Unit_OnOffLine, &u8Local, 1);
}

void vSendCommand(U16 u16Cmd) {
  // One big-endian word; the other unit receives it as register 0 of a frame.
  const U8 a[2] = {static_cast<U8>(u16Cmd >> 8), static_cast<U8>(u16Cmd & 0xFF)};
  vSendGateway(GW_DL_Command, a, 2);
}

// The alarm task's mailbox is looked up at each use. On failure *pMbox is left alone and the
// caller must not send.
bool bAlarmMailbox(MBOX *pMbox) {
  U32 u = 0;
  if (!H_DATABASE_bFetchU32(FCID("TALR"), &u, nullptr, nullptr)) return false;
  *pMbox = static_cast<MBOX>(u);
  return true;
}

// Every record back to "state unknown": the link went or reports no units.
void vRecordsLost() {
  // Walks over all six records and not just the counted ones, because the count may already be 0
  // here. With bCommsPowerLoss set, T_DOWNRIGGER_vParseStatus works the state out anew from the
  // reported modes.
  for (auto &d : s_aDownrigger) {
    d.bDownriggerActive = d.bConfigChanged = d.bSyncPending = FALSE;
    d.bCommsPowerLoss = TRUE;
  }
}

// Setting the kind back to unknown makes T_DOWNRIGGER_vParseFishData decide it again, and offer
// the info box again, when a module returns.
void vModulesLost() {
  s_tWhichSNT = SNT_UNKNOWN;
  H_DATABASE_vDeleteEntry(FCID("BST1"));
  H_DATABASE_vDeleteEntry(FCID("IST1"));
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
}

// Unit k and the units of its link below the count.
template <typename F>
void vWithLinkMates(U8 k, F mark) {
  if (k >= DL_MAX_DOWNRIGGERS) return;
  mark(s_aDownrigger[k]);
  const U8 l = s_aDownrigger[k].u8LinkNo;
  if (l < 1 || l > 3) return;
  for (U8 i = 0; i < u8Units(); ++i)
    if (s_aSavedLinks[l] & (1U << (5 - i))) mark(s_aDownrigger[i]);
}

// The probe's readings become an info box to choose, named by the probe's kind.
void vOfferProbeBox(const char *const *pName) {
  H_DATABASE_bUpdateEverythingU32(FCID("IST1"), 1, P_NORMAL, D_UNKNOWN, pName, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingVoidPointer(FCID("BST1"), reinterpret_cast<void *>(&IBRF_vRenderFishInfoBox1), P_NORMAL,
                                          D_POINTER, pName, DB_TIMEOUT_NEVER);
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
}

void vDepthTooShallow() { s_eAccesoryStatus = ACCESSORY_DEPTH_TOO_SHALLOW; }

}  // namespace

// ---- Timer -------------------------------------------------------------------

void T_DOWNRIGGER_vDownriggerTimer(BOOLEAN bOnOff, U32 u32StartRateMs) {
  if (!bOnOff) {
    s_s32TimerPeriodMs = 0;
    if (s_pclkblk == nullptr) return;
    L_TIMER_Stop(s_pclkblk);
    L_TIMER_Release(s_pclkblk);
    s_pclkblk = nullptr;
    return;
  }
  // The requested period is kept even if no timer can be allocated; then no ticks come.
  s_s32TimerPeriodMs = static_cast<S32>(u32StartRateMs);
  if (s_pclkblk == nullptr) s_pclkblk = L_TIMER_Allocate();
  if (s_pclkblk != nullptr)
    L_TIMER_Start(s_pclkblk, static_cast<S32>(u32StartRateMs), static_cast<S32>(u32StartRateMs),
                  SEMA_TIMER_DOWNRIGGER);
}

// ---- Settings and records ------------------------------------------------------

namespace {

// One row ties together a setting's letter in the database id, its field in the record and its two
// defaults. Storing, loading and copying loop over these rows, so a new setting needs a row and no
// further code there.
struct SettingColumn {
  char c;
  U32 DOWNRIGGER_CONTROL::*field;
  U32 u32Default;
  U32 u32PosDefault;
};

constexpr SettingColumn kSettings[13] = {
    {'M', &DOWNRIGGER_CONTROL::u32Mode, 1, 1},
    {'F', &DOWNRIGGER_CONTROL::u32SpeedDown, 3, 3},
    {'U', &DOWNRIGGER_CONTROL::u32SpeedUp, 3, 3},
    {'C', &DOWNRIGGER_CONTROL::u32CycleTimeSeconds, 20, 10},
    {'W', &DOWNRIGGER_CONTROL::u32Wave, 20, 0},
    {'I', &DOWNRIGGER_CONTROL::u32PosIonCtrlVoltsX10, 7, 7},
    {'R', &DOWNRIGGER_CONTROL::u32Reel, 1600, 1600},
    {'P', &DOWNRIGGER_CONTROL::u32ParkDepth, 0, 0},
    {'O', &DOWNRIGGER_CONTROL::u32Offset, 10, 40},
    {'L', &DOWNRIGGER_CONTROL::u32UpperLimit, 5, 20},
    {'H', &DOWNRIGGER_CONTROL::u32LowerLimit, 6, 80},
    {'D', &DOWNRIGGER_CONTROL::u32ManualDepth, 0, 40},
    {'B', &DOWNRIGGER_CONTROL::u32MaxBottom, 300, 200},
};

// Unit 0 with the letter 'M' gives the id 'SD1M'; the ids count the units from 1.
FOURCHARID idSetting(U8 u8DrNo, char c) {
  return FCID('S', 'D', static_cast<char>('1' + u8DrNo), c);
}

void vWriteU32(FOURCHARID id, U32 v, U32 p) { H_DATABASE_bUpdateEverythingU32(id, v, p, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER); }

// The ids come from d.u8DrNo and not from the record's place in the array.
// T_DOWNRIGGER_vSetDefaults must have numbered the records before the first store.
void vStoreSettings(const DOWNRIGGER_CONTROL &d, U32 p) {
  for (const auto &s : kSettings) vWriteU32(idSetting(d.u8DrNo, s.c), d.*s.field, p);
}

constexpr U8 kDemoLinkNo[DL_MAX_DOWNRIGGERS] = {1, 2, 1, 3, 3, 2};
constexpr U32 kDemoModes[DL_MAX_DOWNRIGGERS] = {DL_MODE_CYCLE, DL_MODE_BOTTOM_TRACK, DL_MODE_CYCLE,
                                                DL_MODE_MANUAL, DL_MODE_MANUAL, DL_MODE_BOTTOM_TRACK};

}  // namespace

// Writes the defaults to the database and then reads them back, so the records hold what the
// database kept at that priority. The behaviour depends on s_bPOS_mode and s_bSimulationStarted,
// which must be set before the call.
void T_DOWNRIGGER_vSetDefaults(BOOLEAN bForceFactoryDefaults) {
  const U32 p = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  // In point-of-sale mode 'SDPS' is left as it stands, since it says whether the views may be
  // shown there.
  if (!s_bPOS_mode) H_DATABASE_bUpdateEverythingU32(FCID("SDPS"), FALSE, p, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  for (U8 n = 0; n < DL_MAX_DOWNRIGGERS; ++n)
    for (const auto &s : kSettings) vWriteU32(idSetting(n, s.c), s_bPOS_mode ? s.u32PosDefault : s.u32Default, p);
  {
    L_MUTEX_HOLD hold(RES_DOWNLINK);
    for (U8 n = 0; n < DL_MAX_DOWNRIGGERS; ++n) {
      DOWNRIGGER_CONTROL &d = s_aDownrigger[n];
      d.u8DrNo = n;
      for (const auto &s : kSettings) d.*s.field = u32Fetch(idSetting(n, s.c), s.u32Default);
      // The wave value goes into a single 16-bit register, so the upper half is dropped here.
      d.u32Wave &= 0xFFFF;
      d.u16CycleTimerCount = 0;
      d.bCycleToLower = TRUE;
      d.u32CurrentDepthFtX4 = 15;
      // Five per cent of the line stays on the reel: a reel of 1600 quarter feet gives a greatest
      // depth of 1520.
      d.u32MaxDepth = d.u32Reel * 95 / 100;
      d.u8LinkNo = 0;
      // A real unit starts as unknown and idle until its first status arrives. A simulated one
      // gets no status, so it starts as known and active.
      d.bCommsPowerLoss = s_bSimulationStarted ? FALSE : TRUE;
      d.bDownriggerActive = s_bSimulationStarted ? TRUE : FALSE;
      if (s_bSimulationStarted) d.u32ReportedMode = d.u32Mode;
    }
    if (!s_bSimulationStarted) {
      s_aSavedLinks = {0x3F, 0, 0, 0};
    } else {
      // The masks must agree with kDemoLinkNo: 0x28 holds units 0 and 2, 0x11 units 1 and 5, 0x06
      // units 3 and 4.
      s_aSavedLinks = {0, 0x28, 0x11, 0x06};
      for (U8 n = 0; n < DL_MAX_DOWNRIGGERS; ++n) {
        s_aDownrigger[n].u8LinkNo = kDemoLinkNo[n];
        s_aDownrigger[n].u32Mode = kDemoModes[n];
        s_aDownrigger[n].u32ReportedMode = kDemoModes[n];
        // The modes differ from the table's default, so they are stored again to keep the database
        // in line with the records.
        vWriteU32(idSetting(n, 'M'), kDemoModes[n], p);
      }
    }
  }
  {
    // The set-up screen starts closed on the first unit's tab.
    L_MUTEX_HOLD hold(RES_DOWNLINK);
    s_u8ActiveDownrigger = 0;
    T_DOWNRIGGER_vResetSetupScreen();
    T_DOWNRIGGER_vUpdateTabs(TRUE);
    T_DOWNRIGGER_vRefreshTempSettings(1);
    T_DOWNRIGGER_vUpdateTabSettings();
  }
  vWriteU32(FCID("SZDR"), 60, p);
  // The alarm distance is 10 feet, converted to the internal unit. In point-of-sale mode it is 0,
  // which T_DOWNRIGGER_vCheckZoneAlarm takes as switched off.
  H_DATABASE_bUpdateEverythingFloat(FCID("SDDA"), s_bPOS_mode ? 0.0f : static_cast<float>(dConvertToInternal(10, D_DEPTH, U_FEET)),
                                    p, D_DEPTH, DR_Zone_Alarm, DB_TIMEOUT_NEVER);
  vWriteU32(FCID("SDME"), TRUE, p);
  // Changes to these ids arrive as CMD_ID_NEW_DATA messages and are handled in vNewData.
  for (FOURCHARID id : {FCID("CVEW"), FCID("CVAS"), FCID("SDME"), FCID("YUDP")})
    H_DATABASE_bRegisterForDataWithConditions(id, M_DOWNRIGGER, TRUE, FALSE, FALSE);
  s_bModeBoxEnable = u32Fetch(FCID("SDME"), TRUE) != 0 ? TRUE : FALSE;
}

// Toggles one unit in the set-up grid and keeps it in at most one link. Joining link 1 marks the
// unit as disabled in the other two; leaving sets it to NOT_IN_LINK in every valid link, so that
// it can join a new one. Just the grid changes here, not s_aSavedLinks.
void T_DOWNRIGGER_vUpdateLinks(U8 curLink, U8 curDownrigger) {
  if (curLink >= 3 || curDownrigger >= DL_MAX_DOWNRIGGERS) return;
  const U8 nLinks = s_u8ValidNumLinks > 3 ? 3 : s_u8ValidNumLinks;
  switch (s_eLinks[curLink].eLinkStatus[curDownrigger]) {
    case IN_LINK:
      for (U8 l = 0; l < nLinks; ++l) s_eLinks[l].eLinkStatus[curDownrigger] = NOT_IN_LINK;
      break;
    case NOT_IN_LINK:
      for (U8 l = 0; l < nLinks; ++l) s_eLinks[l].eLinkStatus[curDownrigger] = l == curLink ? IN_LINK : DISABLED;
      break;
    default:
      // A unit that is elsewhere or absent never toggles.
      log_me("downrigger: unit %u of link %u is not to be toggled", curDownrigger, curLink);
      break;
  }
}

// Stores the record and rebuilds the screens that show it. bSyncRqd marks it for the other unit; a
// configuration that came from there is saved with FALSE, so that it is not marked to go back.
void T_DOWNRIGGER_vSaveDownriggerControl(U8 DrNo, BOOLEAN bSyncRqd) {
  if (DrNo >= DL_MAX_DOWNRIGGERS) return;
  vStoreSettings(s_aDownrigger[DrNo], P_NORMAL);
  T_DOWNRIGGER_vBuildLinkGrid();
  T_DOWNRIGGER_vUpdateTabs(FALSE);
  T_DOWNRIGGER_vUpdateTabSettings();
  s_aDownrigger[DrNo].bSyncPending = bSyncRqd;
}

// Copies the settings but not the running state, such as depth and flags. The greatest depth is
// not in kSettings and needs its own line.
void T_DOWNRIGGER_vCopySettings(DOWNRIGGER_CONTROL *pTo, const DOWNRIGGER_CONTROL *pFrom) {
  for (const auto &s : kSettings) pTo->*s.field = pFrom->*s.field;
  pTo->u32MaxDepth = pFrom->u32MaxDepth;
}

// Takes over a tab's edited values for the units on that tab, stores them and asks for the link
// and the other unit to be updated.
void T_DOWNRIGGER_vSaveSettings(U8 u8TabNo) {
  if (u8TabNo >= s_aMenuTabs.size()) return;
  DL_MENU_TAB &t = s_aMenuTabs[u8TabNo];
  const UNIT_TYPE eUnit = H_DATABASE_CurrentUnits(D_DEPTH);
  // Rounds to whole feet before multiplying, so stored depths are multiples of 4. For example, 3
  // metres are 9.84 feet, which become 10 feet and then 40. Negative input gives 0.
  auto ftx4 = [eUnit](float f) {
    const double ft = dFeet(dConvertToInternal(f, D_DEPTH, eUnit));
    return ft <= 0 ? 0U : static_cast<U32>(ft + 0.5) * 4;
  };
  DOWNRIGGER_CONTROL &e = t.dlTempSettings;
  for (const DL_TAB_DEPTH &k : kTabDepths) e.*k.pu32Record = ftx4(t.*k.pfTab);
  const U8 n = t.u8NumLinks > DL_MAX_DOWNRIGGERS ? DL_MAX_DOWNRIGGERS : t.u8NumLinks;
  {
    L_MUTEX_HOLD hold(RES_DOWNLINK);
    for (int i = n - 1; i >= 0; --i) {
      DOWNRIGGER_CONTROL *d = t.pDownrigger[i];
      if (d == nullptr) continue;
      for (const auto &s : kSettings) d->*s.field = e.*s.field;
      vStoreSettings(*d, P_NORMAL);
      // The two marks serve different receivers: bConfigChanged selects the unit for the update
      // sequence, bSyncPending for the transfer to the other unit.
      d->bSyncPending = d->bConfigChanged = TRUE;
    }
  }
  // Skipped when the link is the other unit's alone: this unit has no bus to write to, and the
  // message below carries the change instead.
  if (!s_bGatewayUnit || s_bAccessoryUnit) s_nPendingSequence |= SEQ_UPDATE;
  if (s_bGwReady) {
    // The message kind says everything; the byte is there because vSendGateway copies a payload.
    const U8 u8Unused = 0;
    vSendGateway(GW_DL_SyncConfig, &u8Unused, 1);
  }
}

// ---- Accessors for the link task --------------------------------------------------

DOWNRIGGER_CONTROL *T_DOWNRIGGER_pGetDownriggerConfig(U8 u8NumDR) {
  // Numbers at or above the current count give null, although the array has a record for them.
  return u8NumDR < u8Units() ? &s_aDownrigger[u8NumDR] : nullptr;
}

// Fills the fields of all six units whatever the count. The table of pointers stands in for an
// index, because the fields have separate names.
void T_DOWNRIGGER_vLoadDownriggerOpData(DR_OPERATIONAL_DATA *p) {
  p->u16NumDRs = s_u8NumDownRiggers;
  p->u16NumSNTs = s_u8ActiveSnts;
  U32 *pairs[DL_MAX_DOWNRIGGERS][2] = {{&p->u16Depth1, &p->u16Mode1}, {&p->u16Depth2, &p->u16Mode2},
                                       {&p->u16Depth3, &p->u16Mode3}, {&p->u16Depth4, &p->u16Mode4},
                                       {&p->u16Depth5, &p->u16Mode5}, {&p->u16Depth6, &p->u16Mode6}};
  for (U32 k = 0; k < DL_MAX_DOWNRIGGERS; ++k) {
    *pairs[k][0] = s_aDownrigger[k].u32CurrentDepthFtX4 & 0xFFFF;
    *pairs[k][1] = s_aDownrigger[k].u32ReportedMode & 0xFFFF;
  }
}

SNT_CONTROL *T_DOWNRIGGER_pGetSNTData(U8 u8NumSNT) { return u8NumSNT < DL_MAX_SNTS ? &s_aSnTModules[u8NumSNT] : nullptr; }

void T_DOWNRIGGER_vSyncConfig2Meshlane(void) {
  // Only marks the records; nothing is sent from here.
  for (auto &d : s_aDownrigger) d.bSyncPending = TRUE;
}

// ---- Replies ---------------------------------------------------------------

U32 T_DOWNRIGGER_u32ReplyRegisters(const U8 *pu8Reply, U32 u32Capacity) {
  if (pu8Reply == nullptr || u32Capacity < 3) return 0;
  U32 n = pu8Reply[2];
  if (3 + n > u32Capacity) n = u32Capacity - 3;
  return n / 2;
}

// Sorts a finished request into three outcomes: success runs the follow-on, a passing failure
// resends, and a lasting one runs the error function. FALSE means given up. The functions are
// called directly in the task, so a follow-on may send the next request before this returns.
BOOLEAN T_DOWNRIGGER_bHandleResponse(MSG_SEND_2_ACCESSORY *pMsg, TX_FUNCTION pfRetry, U32 u32RetryParameter,
                                     int *pnRetries, TX_FUNCTION pfFollowOn, U32 u32FollowOnParameter,
                                     TX_FUNCTION pfErrorFunction, U32 u32ErrorParameter) {
  if (U_ACCESSORY_bTransmitGood(pMsg)) {
    *pnRetries = 0;
    // The count is back at 0 before the follow-on runs, so the request that it sends starts with
    // its full number of tries.
    if (pfFollowOn != nullptr) pfFollowOn(u32FollowOnParameter);
    return TRUE;
  }
  // The transfer itself worked but the answer is a refusal, whose exception code stands in byte 2.
  const bool bException = pMsg->error == ERROR_NO_ERROR && pMsg->pu8Receive != nullptr && pMsg->u32RxCount >= 3;
  const U8 u8Exc = bException ? pMsg->pu8Receive[2] : 0;
  // A refused address or value would be refused again, so these two skip the resends.
  bool bGiveUp = u8Exc == ERROR_ILLEGAL_DATA_ADDRESS || u8Exc == ERROR_ILLEGAL_DATA_VALUE;
  // With three failures in a row the count becomes 1 and 2, which resend, and then 3, which gives
  // up.
  if (!bGiveUp && ++*pnRetries < MAX_TRIES) {
    s_pfSleepMs(RETRY_WAIT_MS);
    if (pfRetry != nullptr) pfRetry(u32RetryParameter);
    return TRUE;
  }
  log_me("downrigger: request %u given up (error %u, exception %u)", static_cast<unsigned>(pMsg->private1),
         static_cast<unsigned>(pMsg->error), static_cast<unsigned>(u8Exc));
  *pnRetries = 0;
  if (pfErrorFunction != nullptr) {
    s_pfSleepMs(RETRY_WAIT_MS);
    pfErrorFunction(u32ErrorParameter);
  }
  return FALSE;
}

// No pending bit is set again, so the command is dropped. Ending the sequence lets the next tick
// go back to polling.
void T_DOWNRIGGER_vHandleSequenceError(U32) { s_nActiveSequence = SEQ_NONE; }

namespace {

// Bringing the link's configuration in line is asked for once (a change in
// the unit count, a save): a step given up would leave it unwritten or
// unverified for good, so the sequence ends and is asked for again, and a
// later tick takes it up once more.
void vRecoveryGivenUp(U32) {
  s_nActiveSequence = SEQ_NONE;
  s_nPendingSequence |= SEQ_RECOVERY;
}
void vUpdateGivenUp(U32) {
  s_nActiveSequence = SEQ_NONE;
  s_nPendingSequence |= SEQ_UPDATE;
}

void vTransmitReset(U32) { vWrite1(RESPONSE_RESETING, REG_RESET, ACC_RESET_VALUE); }
// Leaves other states alone, so that a failed reset after a failed download does not hide the
// earlier error.
void vResetGivenUp(U32) {
  if (s_eAccesoryStatus == ACCESSORY_PROGRAMMING_SUCCESSFUL) s_eAccesoryStatus = ACCESSORY_FATAL_ERROR_RESETING;
}

// Two counts, then a mode and a depth for each unit: 14 registers for six units. The code is
// passed in because the poll and the recovery read the same registers but treat the reply
// differently.
void vRequestStatus(U32 u32Code) { vRead(u32Code, REG_STATUS, 2 + 2 * u8Units()); }
void vUpdateActiveUnits(U32) { vRead(RESPONSE_ACTIVE_UNITS, REG_ACTIVE_UNITS, 3); }
void vReadFishData(U32) { vRead(RESPONSE_SNT_DATA, REG_FISH_DATA, 5); }

void vSaveStatus(U32) { T_DOWNRIGGER_vParseStatus(s_pu8Reply, s_u32ReplyRegisters); }
void vSaveActiveUnits(U32) { T_DOWNRIGGER_vParseActiveUnits(s_pu8Reply, s_u32ReplyRegisters); }
// The module reading is the second half of the status sequence, so the sequence ends here even if
// the reply was too short.
void vSaveFishData(U32) {
  T_DOWNRIGGER_vParseFishData(s_pu8Reply, s_u32ReplyRegisters);
  s_nActiveSequence = SEQ_NONE;
}

S32 s32Depth(U16 u) {
  // Depth registers are signed. 0xFFFC reads as -4, a weight above the surface, and becomes 0
  // instead of 65532.
  const S16 s = static_cast<S16>(u);
  return s > 0 ? s : 0;
}

// Returns DL_MAX_DOWNRIGGERS when no record from that index on is marked. Callers test for it and
// may pass a start beyond the end.
U8 u8FirstMarked(U8 DOWNRIGGER_CONTROL::*flag, U8 from) {
  for (U8 k = from; k < DL_MAX_DOWNRIGGERS; ++k)
    if (s_aDownrigger[k].*flag) return k;
  return DL_MAX_DOWNRIGGERS;
}

// Reads back the current unit's configuration: registers 83 to 95 of its
// block, the manual depth included.
void vReadDownRiggerConfig(U32 u32IncCurrent) {
  if (u32IncCurrent) {
    if (s_u8CurrentDownrigger < DL_MAX_DOWNRIGGERS) s_aDownrigger[s_u8CurrentDownrigger].bReadConfig = FALSE;
    s_u8CurrentDownrigger = u8FirstMarked(&DOWNRIGGER_CONTROL::bReadConfig, s_u8CurrentDownrigger + 1);
  }
  if (s_u8CurrentDownrigger >= u8Units() || !bLocalLink()) {
    s_nActiveSequence = SEQ_NONE;
    return;
  }
  // Starts one register into the block, so the mode is not read and the record keeps its own.
  vRead(RESPONSE_READ_DOWNRIGGER_CONFIG, static_cast<U16>(u16Block(s_u8CurrentDownrigger) + 1), BLOCK_REGISTERS - 1);
}

// Keeps what the unit reported (reply register i is block register i + 1),
// the mode's own values by the record's mode, then stores the record.
void vSaveDownRiggerConfig(U32) {
  const U8 k = s_u8CurrentDownrigger;
  // A short reply skips just the saving. The chain still moves on at the end, or the sequence
  // would hang on this unit.
  if (k < DL_MAX_DOWNRIGGERS && !bShortReply("configuration read", s_u32ReplyRegisters, BLOCK_REGISTERS - 1)) {
    {
      L_MUTEX_HOLD hold(RES_DOWNLINK);
      DOWNRIGGER_CONTROL &d = s_aDownrigger[k];
      // Takes the block register's number and subtracts 1, because the read started at offset 1.
      // The numbers below can thus be compared with those in the verification.
      auto r = [](U32 blockRegister) { return static_cast<U32>(u16Reg(s_pu8Reply, blockRegister - 1)); };
      d.u32SpeedUp = r(1);
      d.u32SpeedDown = r(2);
      d.u32PosIonCtrlVoltsX10 = r(5);
      d.u32Reel = r(6);
      d.u32ParkDepth = r(7);
      d.u32MaxDepth = r(9);
      switch (d.u32Mode) {
        case DL_MODE_CYCLE:
          d.u32CycleTimeSeconds = r(3);
          d.u32UpperLimit = r(10);
          d.u32LowerLimit = r(11);
          break;
        case DL_MODE_BOTTOM_TRACK:
          d.u32Wave = r(4);
          d.u32Offset = r(8);
          d.u32MaxBottom = r(12);
          break;
        case DL_MODE_MANUAL:
          d.u32ManualDepth = r(13);
          break;
        default:
          break;
      }
    }
    // Called once the block above has given up the lock, after the record is complete.
    T_DOWNRIGGER_vSaveDownriggerControl(k, TRUE);
  }
  vReadDownRiggerConfig(1);
}

// Takes the present depths and modes as the starting point and marks all counted units for
// rewriting, so that the link ends up with this unit's settings.
void vSaveRecoveryStatus(U32) {
  const U32 n = u8Units();
  if (bShortReply("recovery status", s_u32ReplyRegisters, 2 + 2 * n)) {
    // Tried again on the next tick: the unit count may not change again to
    // ask for it, and without it no configuration is ever written.
    s_nPendingSequence |= SEQ_RECOVERY;
    s_nActiveSequence = SEQ_NONE;
    return;
  }
  {
    L_MUTEX_HOLD hold(RES_DOWNLINK);
    for (U32 k = 0; k < n; ++k) {
      DOWNRIGGER_CONTROL &d = s_aDownrigger[k];
      // Both depths are set alike, so the jump from an old value does not count as movement.
      d.u32CurrentDepthFtX4 = d.u32PrevDepth = static_cast<U32>(s32Depth(u16Reg(s_pu8Reply, 3 + 2 * k)));
      d.bMoving = FALSE;
    }
    for (U32 k = 0; k < n; ++k) {
      DOWNRIGGER_CONTROL &d = s_aDownrigger[k];
      d.bConfigChanged = d.bSyncPending = TRUE;
      d.u32ReportedMode = u16Reg(s_pu8Reply, 2 + 2 * k);
    }
  }
  // The update is only asked for here; it starts on a later tick, after the read-back has ended
  // the recovery.
  if (bLocalLink()) s_nPendingSequence |= SEQ_UPDATE;
  // Units marked for read-back have their configuration read while the
  // recovery is still the active sequence; none ends it.
  s_u8CurrentDownrigger = u8FirstMarked(&DOWNRIGGER_CONTROL::bReadConfig, 0);
  vReadDownRiggerConfig(0);
}

// ---- Configuration update and verification ----

void vVerifyConfigNextDownrigger(U32 u32IncCurrent);

// Writes the marked units one after the other, one per reply, and then starts the verification.
// The marks stay set while writing, because the verification walks over the same units and is what
// clears them.
void vUpdateNextDownrigger(U32 u32IncCurrent) {
  if (u32IncCurrent) s_u8CurrentDownrigger = u8FirstMarked(&DOWNRIGGER_CONTROL::bConfigChanged, s_u8CurrentDownrigger + 1);
  const U8 k = s_u8CurrentDownrigger;
  if (k < u8Units()) {
    const DOWNRIGGER_CONTROL &d = s_aDownrigger[k];
    const U16 v[BLOCK_REGISTERS] = {
        static_cast<U16>(d.u32Mode),      static_cast<U16>(d.u32SpeedUp),      static_cast<U16>(d.u32SpeedDown),
        static_cast<U16>(d.u32CycleTimeSeconds), static_cast<U16>(d.u32Wave), static_cast<U16>(d.u32PosIonCtrlVoltsX10),
        static_cast<U16>(d.u32Reel),      static_cast<U16>(d.u32ParkDepth),    static_cast<U16>(d.u32Offset),
        static_cast<U16>(d.u32MaxDepth),  static_cast<U16>(d.u32UpperLimit),   static_cast<U16>(d.u32LowerLimit),
        static_cast<U16>(d.u32MaxBottom), static_cast<U16>(d.u32ManualDepth)};
    // An active unit gets its mode and, in manual mode, the manual depth as the 14th register. An
    // idle unit gets 12 registers from offset 1 on: without the mode and the manual depth, saving
    // settings does not set it going.
    if (d.bDownriggerActive)
      vWrite(RESPONSE_UPDATE_SEQ, u16Block(k), v, d.u32Mode == DL_MODE_MANUAL ? 14 : 13);
    else
      vWrite(RESPONSE_UPDATE_SEQ, static_cast<U16>(u16Block(k) + 1), v + 1, 12);
    return;
  }
  s_u8CurrentDownrigger = u8FirstMarked(&DOWNRIGGER_CONTROL::bConfigChanged, 0);
  vVerifyConfigNextDownrigger(0);
}

void vVerifyConfigNextDownrigger(U32 u32IncCurrent) {
  if (u32IncCurrent) s_u8CurrentDownrigger = u8FirstMarked(&DOWNRIGGER_CONTROL::bConfigChanged, s_u8CurrentDownrigger + 1);
  if (s_u8CurrentDownrigger >= u8Units()) {
    s_nActiveSequence = SEQ_NONE;
    return;
  }
  vRead(RESPONSE_VERIFY_CONFIG, u16Block(s_u8CurrentDownrigger), BLOCK_REGISTERS);
}

// Compares what the unit holds with the record and clears the mark only if they agree. Otherwise
// the mark stays and SEQ_UPDATE is asked for again, so a later tick writes the unit once more.
void vValidateDownriggerConfig(U32) {
  const U8 k = s_u8CurrentDownrigger;
  if (k < DL_MAX_DOWNRIGGERS && !bShortReply("verification reply", s_u32ReplyRegisters, BLOCK_REGISTERS)) {
    DOWNRIGGER_CONTROL &d = s_aDownrigger[k];
    auto r = [](U32 i) { return static_cast<U32>(u16Reg(s_pu8Reply, i)); };
    // The registers hold 16 bits but the fields 32. Without the mask a larger field would never
    // match and the update would repeat without end.
    auto lo = [](U32 v) { return v & 0xFFFF; };
    // These values apply in every mode. Values that belong to one mode are compared below just for
    // that mode.
    bool bSame = r(1) == lo(d.u32SpeedUp) && r(2) == lo(d.u32SpeedDown) && r(5) == lo(d.u32PosIonCtrlVoltsX10) &&
                 r(6) == lo(d.u32Reel) && r(7) == lo(d.u32ParkDepth) && r(9) == lo(d.u32MaxDepth);
    if (d.bDownriggerActive) bSame = bSame && r(0) == lo(d.u32Mode);
    switch (d.u32Mode) {
      case DL_MODE_CYCLE:
        bSame = bSame && r(3) == lo(d.u32CycleTimeSeconds) && r(10) == lo(d.u32UpperLimit) && r(11) == lo(d.u32LowerLimit);
        break;
      case DL_MODE_BOTTOM_TRACK:
        bSame = bSame && r(4) == lo(d.u32Wave) && r(8) == lo(d.u32Offset) && r(12) == lo(d.u32MaxBottom);
        break;
      default:
        // The manual depth is not written to an idle unit, so a difference there is no reason to
        // write again.
        if (d.bDownriggerActive) bSame = bSame && r(13) == lo(d.u32ManualDepth);
        break;
    }
    if (bSame)
      d.bConfigChanged = FALSE;
    else
      s_nPendingSequence |= SEQ_UPDATE;
  } else {
    s_nPendingSequence |= SEQ_UPDATE;
  }
  vVerifyConfigNextDownrigger(1);
}

// ---- Mode change, park, stop ----

void vChangeModeNextDownrigger(U32 u32IncCurrent);

// Second step for manual mode, run after the depth was acknowledged. The mode goes last, so the
// unit does not start towards an old manual depth.
void vChangeManualMode(U32) {
  const U8 k = s_u8CurrentDownrigger;
  if (k >= u8Units()) {
    s_nActiveSequence = SEQ_NONE;
    return;
  }
  vWrite1(RESPONSE_MODE_CHANGE3, u16Block(k), static_cast<U16>(s_aDownrigger[k].u32Mode));
}

void vChangeModeNextDownrigger(U32 u32IncCurrent) {
  if (u32IncCurrent) {
    // The record becomes active only after the unit has acknowledged its mode. A request given up
    // leaves the mark and the state as they were.
    if (s_u8CurrentDownrigger < DL_MAX_DOWNRIGGERS) {
      s_aDownrigger[s_u8CurrentDownrigger].bModeChanged = FALSE;
      s_aDownrigger[s_u8CurrentDownrigger].bDownriggerActive = TRUE;
    }
    s_u8CurrentDownrigger = u8FirstMarked(&DOWNRIGGER_CONTROL::bModeChanged, s_u8CurrentDownrigger + 1);
  }
  const U8 k = s_u8CurrentDownrigger;
  if (k >= u8Units()) {
    s_nActiveSequence = SEQ_NONE;
    return;
  }
  const DOWNRIGGER_CONTROL &d = s_aDownrigger[k];
  // Manual mode takes two requests per unit, the depth here and then the mode in
  // vChangeManualMode. The other modes need one.
  if (d.u32Mode == DL_MODE_MANUAL)
    vWrite1(RESPONSE_MODE_CHANGE2, static_cast<U16>(u16Block(k) + REG_MANUAL_OFFSET), static_cast<U16>(d.u32ManualDepth));
  else
    vWrite1(RESPONSE_MODE_CHANGE, u16Block(k), static_cast<U16>(d.u32Mode));
}

// Parks the marked units one by one by writing DL_MODE_OFF. Just the mark is cleared here; the
// record goes inactive when a later status reports the unit as off.
void vParkNextDownrigger(U32 u32IncCurrent) {
  if (u32IncCurrent) {
    if (s_u8CurrentDownrigger < DL_MAX_DOWNRIGGERS) s_aDownrigger[s_u8CurrentDownrigger].bParkPending = FALSE;
    s_u8CurrentDownrigger = u8FirstMarked(&DOWNRIGGER_CONTROL::bParkPending, s_u8CurrentDownrigger + 1);
  }
  if (s_u8CurrentDownrigger >= u8Units()) {
    s_nActiveSequence = SEQ_NONE;
    return;
  }
  vWrite1(RESPONSE_PARK_SEQ, u16Block(s_u8CurrentDownrigger), DL_MODE_OFF);
}

// Second step of a stop: with the present depth already written as manual depth, manual mode makes
// the unit hold where it is.
void vSendStopMode(U32) {
  if (s_u8CurrentDownrigger >= u8Units()) {
    s_nActiveSequence = SEQ_NONE;
    return;
  }
  vWrite1(RESPONSE_STOP_SEQ2, u16Block(s_u8CurrentDownrigger), DL_MODE_MANUAL);
}

void vStopNextDownrigger(U32 u32IncCurrent) {
  if (u32IncCurrent) {
    if (s_u8CurrentDownrigger < DL_MAX_DOWNRIGGERS) s_aDownrigger[s_u8CurrentDownrigger].bStopPending = FALSE;
    s_u8CurrentDownrigger = u8FirstMarked(&DOWNRIGGER_CONTROL::bStopPending, s_u8CurrentDownrigger + 1);
  }
  const U8 k = s_u8CurrentDownrigger;
  if (k >= u8Units()) {
    s_nActiveSequence = SEQ_NONE;
    return;
  }
  // The current depth becomes the target, for instance 120 for a weight at 30 feet. Sending the
  // mode first would let the unit run to its previous manual depth.
  vWrite1(RESPONSE_STOP_SEQ, static_cast<U16>(u16Block(k) + REG_MANUAL_OFFSET),
          static_cast<U16>(s_aDownrigger[k].u32CurrentDepthFtX4));
}

// Also serves as the resend function, in which case the pending bit is already clear. One write of
// 0 to REG_ALL_UNITS parks the units together, while a stop writes 1 to the same register.
void vStartParkAllSequence(U32) {
  s_nPendingSequence &= ~SEQ_PARK_ALL;
  if (bRecordsOnly()) {
    for (U8 k = 0; k < u8Units(); ++k) {
      s_aDownrigger[k].bCommsPowerLoss = s_aDownrigger[k].bDownriggerActive = FALSE;
      s_aDownrigger[k].u32ReportedMode = DL_MODE_OFF;
    }
    s_nActiveSequence = SEQ_NONE;
  } else if (bLocalLink()) {
    vWrite1(RESPONSE_PARKALL_SEQ, REG_ALL_UNITS, 0);
    s_nActiveSequence = SEQ_PARK_ALL;
  }
}

void vEndParkAllSequence(U32) {
  // The units' state is now known to be off, so the loss mark goes. The active flags follow from
  // the next status.
  for (U8 k = 0; k < u8Units(); ++k) s_aDownrigger[k].bCommsPowerLoss = FALSE;
  s_nActiveSequence = SEQ_NONE;
}

void vStartStopAllSequence(U32) {
  s_nPendingSequence &= ~SEQ_STOP_ALL;
  if (bLocalLink()) {
    vWrite1(RESPONSE_STOPALL_SEQ, REG_ALL_UNITS, 1);
    s_nActiveSequence = SEQ_STOP_ALL;
  } else if (bRecordsOnly()) {
    for (U8 k = 0; k < u8Units(); ++k) s_aDownrigger[k].bDownriggerActive = FALSE;
    s_nActiveSequence = SEQ_NONE;
  }
}

void vEndStopAll(U32) {
  for (U8 k = 0; k < u8Units(); ++k) s_aDownrigger[k].bDownriggerActive = FALSE;
  s_nActiveSequence = SEQ_NONE;
}

// The per-unit items applied to the records at once.
void vApplyAtOnce(int bit) {
  L_MUTEX_HOLD hold(RES_DOWNLINK);
  for (U8 k = 0; k < DL_MAX_DOWNRIGGERS; ++k) {
    DOWNRIGGER_CONTROL &d = s_aDownrigger[k];
    if (bit == SEQ_MODE_CHANGE && d.bModeChanged) {
      d.bModeChanged = FALSE;
      d.bDownriggerActive = TRUE;
      d.u32ReportedMode = d.u32Mode;
      // The other unit may go on reporting "off" for a while after the command. The count lets
      // T_DOWNRIGGER_vParseStatus pass over those reports instead of ending the activation at
      // once.
      d.u8RemoteActivatePending = REMOTE_ACTIVATE_COUNT;
    }
    if (bit == SEQ_PARK && d.bParkPending) {
      d.u32ReportedMode = DL_MODE_OFF;
      d.bCommsPowerLoss = d.bDownriggerActive = d.bParkPending = FALSE;
    }
    if (bit == SEQ_STOP && d.bStopPending && k < u8Units()) {
      d.u32ReportedMode = DL_MODE_MANUAL;
      d.bDownriggerActive = FALSE;
    }
  }
}

// The highest pending item starts.
void vStartPending() {
  struct Item {
    int bit;
    U8 DOWNRIGGER_CONTROL::*flag;
    void (*start)(U32);
  };
  static const Item kItems[] = {
      {SEQ_RECOVERY, nullptr, nullptr},
      {SEQ_UPDATE, &DOWNRIGGER_CONTROL::bConfigChanged, vUpdateNextDownrigger},
      {SEQ_MODE_CHANGE, &DOWNRIGGER_CONTROL::bModeChanged, vChangeModeNextDownrigger},
      {SEQ_PARK, &DOWNRIGGER_CONTROL::bParkPending, vParkNextDownrigger},
      {SEQ_PARK_ALL, nullptr, vStartParkAllSequence},
      {SEQ_STOP, &DOWNRIGGER_CONTROL::bStopPending, vStopNextDownrigger},
      {SEQ_STOP_ALL, nullptr, vStartStopAllSequence},
  };
  for (const Item &it : kItems) {
    if ((s_nPendingSequence & it.bit) == 0) continue;
    // Cleared before the start, so that a step that fails can set the bit again without it being
    // lost.
    s_nPendingSequence &= ~it.bit;
    if (it.bit == SEQ_RECOVERY) {
      if (bLocalLink()) {
        s_nActiveSequence = SEQ_RECOVERY;
        vRequestStatus(RESPONSE_RECOVERY_STATUS);
      }
    } else if (it.flag == nullptr) {
      it.start(0);
    } else if (bLocalLink()) {
      s_u8CurrentDownrigger = u8FirstMarked(it.flag, 0);
      // With no unit marked, no sequence is made active and the item is simply used up.
      if (s_u8CurrentDownrigger < DL_MAX_DOWNRIGGERS) {
        s_nActiveSequence = it.bit;
        it.start(0);
      }
    } else if (bRecordsOnly() && it.bit != SEQ_UPDATE) {
      // An update without a local link is dropped here, since the settings are already in the
      // records and there is no bus to write to.
      vApplyAtOnce(it.bit);
    }
    return;
  }
  // Reached when none of the table's bits was set. Leftover bits such as SEQ_STATUS are cleared,
  // or the tick would come here each time instead of polling.
  s_nPendingSequence = 0;
}

}  // namespace

// Used while the unit count is 0. Register 0 holds the units and register 2 the modules; both are
// limited to the size of their arrays.
void T_DOWNRIGGER_vParseActiveUnits(const U8 *pu8Reply, U32 nRegisters) {
  if (bShortReply("active-unit reply", nRegisters, 3)) return;
  bool bChanged = false, bCountChanged = false;
  {
    L_MUTEX_HOLD hold(RES_DOWNLINK);
    const U16 nDr = u16Reg(pu8Reply, 0), nSnt = u16Reg(pu8Reply, 2);
    s_u8NumDownRiggers = static_cast<U8>(nDr > DL_MAX_DOWNRIGGERS ? DL_MAX_DOWNRIGGERS : nDr);
    s_u8ActiveSnts = static_cast<U8>(nSnt > DL_MAX_SNTS ? DL_MAX_SNTS : nSnt);
    // Menus and recovery follow a change of the count, not each reply. The last count is stored at
    // once, so the same change is not acted on twice.
    if (s_u8NumDownRiggers != s_u8LastNumDwnrggrs) {
      s_u8LastNumDwnrggrs = s_u8NumDownRiggers;
      if (s_u8NumDownRiggers == 0) vRecordsLost();
      bChanged = bCountChanged = true;
    }
    if (s_u8ActiveSnts != s_u8LastNumSNTs) {
      s_u8LastNumSNTs = s_u8ActiveSnts;
      if (s_u8ActiveSnts == 0) vModulesLost();
      bChanged = true;
    }
  }
  if (bCountChanged) T_DOWNRIGGER_vSetupMenus();
  if (bChanged && s_u8NumDownRiggers > 0 && bLocalLink()) s_nPendingSequence |= SEQ_RECOVERY;
}

// Takes in a status from the bus or from the other unit: the two counts, then a mode and a depth
// per unit. A changed count skips the per-unit part, because the recovery that follows reads the
// units afresh.
void T_DOWNRIGGER_vParseStatus(const U8 *pu8Reply, U32 nRegisters) {
  // The unit count comes first; its records follow.
  const U16 nDr = nRegisters < 2 ? 0 : u16Reg(pu8Reply, 0);
  const U8 n = static_cast<U8>(nDr > DL_MAX_DOWNRIGGERS ? DL_MAX_DOWNRIGGERS : nDr);
  // Two units need 6 registers. The count is limited first, so that an absurd one cannot ask for
  // more than 14.
  if (bShortReply("status", nRegisters, 2U + 2U * n)) {
    s_nActiveSequence = SEQ_NONE;
    return;
  }
  bool bChanged = false, bCountChanged = false;
  {
    L_MUTEX_HOLD hold(RES_DOWNLINK);
    const U16 nSnt = u16Reg(pu8Reply, 1);
    s_u8NumDownRiggers = n;
    s_u8ActiveSnts = static_cast<U8>(nSnt > DL_MAX_SNTS ? DL_MAX_SNTS : nSnt);
    if (s_u8NumDownRiggers != s_u8LastNumDwnrggrs) {
      if (s_u8NumDownRiggers == 0) vRecordsLost();
      s_u8LastNumDwnrggrs = s_u8NumDownRiggers;
      bChanged = bCountChanged = true;
    }
    if (s_u8ActiveSnts != s_u8LastNumSNTs) {
      s_u8LastNumSNTs = s_u8ActiveSnts;
      if (s_u8ActiveSnts == 0) vModulesLost();
      bChanged = true;
    }
    for (U8 k = 0; !bChanged && k < n; ++k) {
      DOWNRIGGER_CONTROL &d = s_aDownrigger[k];
      const U32 depth = static_cast<U32>(s32Depth(u16Reg(pu8Reply, 3 + 2U * k)));
      d.u32PrevDepth = d.u32CurrentDepthFtX4;
      d.u32CurrentDepthFtX4 = depth;
      d.bMoving = d.u32PrevDepth != depth ? TRUE : FALSE;
      const U32 m = u16Reg(pu8Reply, 2 + 2U * k);
      d.u32ReportedMode = m;
      bool bIgnoreZero = false;
      if (d.u8RemoteActivatePending != 0) {
        --d.u8RemoteActivatePending;
        // From a start of 10, the first nine reports of "off" are passed over and the tenth is
        // believed. Reports of other modes count down as well.
        bIgnoreZero = d.u8RemoteActivatePending != 0;
      }
      if (m == DL_MODE_OFF) {
        if (!bIgnoreZero) {
          d.bDownriggerActive = FALSE;
          d.bCommsPowerLoss = FALSE;
        }
        continue;
      }
      // For a unit whose state is known, the report can only end its activity. Activity begins
      // with an acknowledged mode change, not with a report.
      if (!d.bCommsPowerLoss) {
        // Stopped at the downrigger itself.
        if (m == DL_MODE_MANUAL && d.u32Mode != m && d.u8RemoteActivatePending == 0 && d.bDownriggerActive &&
            !d.bConfigChanged)
          d.bDownriggerActive = FALSE;
        continue;
      }
      // From here on the unit's state was unknown. Manual mode with the weight down is taken as
      // known but idle, while cycling and bottom tracking mean that the unit is really running.
      if (m == DL_MODE_MANUAL && depth != 0) d.bCommsPowerLoss = FALSE;
      if (m == DL_MODE_CYCLE || m == DL_MODE_BOTTOM_TRACK) {
        d.bDownriggerActive = TRUE;
        d.bCommsPowerLoss = FALSE;
      }
      // The unit runs in a mode that the record does not hold, for instance cycling where the
      // record says bottom tracking. It is stopped at its present depth, and the state counts as
      // unknown until a later report settles it.
      if (m != d.u32Mode && d.bDownriggerActive) {
        d.bStopPending = TRUE;
        d.bCommsPowerLoss = TRUE;
        d.bDownriggerActive = FALSE;
        if (bLocalLink()) s_nPendingSequence |= SEQ_STOP;
      }
    }
  }
  if (bCountChanged) T_DOWNRIGGER_vSetupMenus();
  // For a status from the other unit the work ends here. The sequences below need this unit's own
  // bus.
  if (!bLocalLink()) return;
  if (bChanged) {
    s_nActiveSequence = SEQ_NONE;
    if (s_u8NumDownRiggers > 0) s_nPendingSequence |= SEQ_RECOVERY;
  } else if (s_u8ActiveSnts > 0) {
    // The status sequence stays active until vSaveFishData ends it, so nothing else starts in
    // between.
    vReadFishData(0);
  } else {
    s_nActiveSequence = SEQ_NONE;
  }
}

void T_DOWNRIGGER_vParseFishData(const U8 *pu8Reply, U32 nRegisters) {
  if (bShortReply("module reply", nRegisters, 5)) return;
  bool bDecided = false;
  {
    L_MUTEX_HOLD hold(RES_DOWNLINK);
    SNT_CONTROL &m = s_aSnTModules[0];
    m.u16Depth = u16Reg(pu8Reply, 0);
    m.u16Temp = u16Reg(pu8Reply, 1);
    m.u16Speed = u16Reg(pu8Reply, 2);
    const U16 light = u16Reg(pu8Reply, 3);
    // Limited to 99, so the light takes at most two digits.
    m.u16Light = light > 99 ? 99 : light;
    m.u16BatteryVoltage = u16Reg(pu8Reply, 4);
    if (s_tWhichSNT == SNT_UNKNOWN) {
      // The kind is told from the first reading alone and then kept until the modules are lost:
      // hardly any battery voltage together with no light means SNT_PACEWAY.
      s_tWhichSNT = m.u16BatteryVoltage < 2 && m.u16Light == 0 ? SNT_PACEWAY : SNT_CALYRA;
      bDecided = true;
    }
  }
  if (bDecided) {
    vOfferProbeBox(s_tWhichSNT == SNT_PACEWAY ? DR_Paceway_1 : DR_Calyra_1);
  }
}

// Takes over one unit's record from the other unit. The first twelve registers follow the order of
// a unit block; after them come the manual depth at 12 and the greatest bottom depth at 16, while
// a block has those two at 13 and 12.
void T_DOWNRIGGER_vParseRemoteConfig(U8 u8Unit, const U8 *pu8Reply, U32 nRegisters) {
  if (u8Unit >= DL_MAX_DOWNRIGGERS) {
    log_me("downrigger: remote configuration of unit %u dropped", u8Unit);
    return;
  }
  if (bShortReply("remote configuration", nRegisters, REMOTE_CONFIG_REGISTERS)) return;
  {
    L_MUTEX_HOLD hold(RES_DOWNLINK);
    DOWNRIGGER_CONTROL &d = s_aDownrigger[u8Unit];
    U32 *f[13] = {&d.u32Mode,    &d.u32SpeedUp,     &d.u32SpeedDown,   &d.u32CycleTimeSeconds, &d.u32Wave,
                  &d.u32PosIonCtrlVoltsX10, &d.u32Reel, &d.u32ParkDepth, &d.u32Offset,  &d.u32MaxDepth,
                  &d.u32UpperLimit, &d.u32LowerLimit, &d.u32ManualDepth};
    for (U32 i = 0; i < 13; ++i) *f[i] = u16Reg(pu8Reply, i);
    // Two flags share one register: 0x0100 means loss and idle, 0x0001 known and active.
    const U16 state = u16Reg(pu8Reply, 13);
    d.bCommsPowerLoss = (state >> 8) != 0 ? TRUE : FALSE;
    d.bDownriggerActive = (state & 0xFF) != 0 ? TRUE : FALSE;
    const U16 link = u16Reg(pu8Reply, 14);
    // A link number above 3 becomes 0, no link, because it is used as an index into s_aSavedLinks.
    d.u8LinkNo = static_cast<U8>(link <= 3 ? link : 0);
    d.u8TabNo = static_cast<U8>(u16Reg(pu8Reply, 15) & 0xFF);
    d.u32MaxBottom = u16Reg(pu8Reply, 16);
    T_DOWNRIGGER_vSaveDownriggerControl(u8Unit, FALSE);
    // With a local link the received settings must also reach the downrigger, so the unit is
    // marked for the update sequence.
    if (bLocalLink()) d.bConfigChanged = TRUE;
  }
  if (bLocalLink()) s_nPendingSequence |= SEQ_UPDATE;
}

// ---- Commands ---------------------------------------------------------------------

BOOLEAN T_DOWNRIGGER_bVerifyActivationDepth(const DOWNRIGGER_CONTROL *p) {
  U32 depth = p->u32MaxDepth;
  switch (p->u32Mode) {
    case DL_MODE_CYCLE: depth = p->u32LowerLimit; break;
    case DL_MODE_BOTTOM_TRACK: depth = p->u32Offset; break;
    case DL_MODE_MANUAL: depth = p->u32ManualDepth; break;
    default: break;
  }
  return depth < p->u32Reel && depth < p->u32MaxDepth ? TRUE : FALSE;
}

namespace {

// Units in one link are parked together, so a single park command marks the mates too.
void vMarkPark(U8 k) {
  vWithLinkMates(k, [](DOWNRIGGER_CONTROL &d) { d.bParkPending = TRUE; });
  s_nPendingSequence |= SEQ_PARK;
}

// Tests the depth of unit k and then marks it together with its link mates. On failure nothing is
// marked and the status says why.
bool bActivate(U8 k) {
  if (k >= DL_MAX_DOWNRIGGERS || !T_DOWNRIGGER_bVerifyActivationDepth(&s_aDownrigger[k])) {
    vDepthTooShallow();
    return false;
  }
  vWithLinkMates(k, [](DOWNRIGGER_CONTROL &d) { d.bModeChanged = TRUE; });
  s_nPendingSequence |= SEQ_MODE_CHANGE;
  return true;
}

void vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// n counts from 1 as in the menu, while the records count from 0. The command goes to the other
// unit only when this one has no link of its own.
void vParkN(U8 n) {
  vMarkPark(static_cast<U8>(n - 1));
  if (!s_bAccessoryUnit && s_bGwReady) vSendCommand(static_cast<U16>(DL_CMD_PARK_1 + n - 1));
  if (s_bAccessoryUnit) vClick(true);
}

void vActivateN(U8 n) {
  if (!bActivate(static_cast<U8>(n - 1))) {
    vClick(false);
    return;
  }
  // The depth test passes for a record whether or not the unit exists, so the count is tested
  // separately before the good click and the command.
  if (u8Units() >= n) {
    vClick(true);
    if (s_bGwReady) vSendCommand(static_cast<U16>(DL_CMD_ACTIVATE_1 + n - 1));
  } else {
    vClick(false);
  }
}

}  // namespace

void T_DOWNRIGGER_vStopAllMenuCmd(void) {
  s_nPendingSequence |= SEQ_STOP_ALL;
  if (s_bGwReady) vSendCommand(DL_CMD_STOP_ALL);
  vClick(true);
}

void T_DOWNRIGGER_vParkAllMenuCmd(void) {
  s_nPendingSequence |= SEQ_PARK_ALL;
  if (s_bGwReady) vSendCommand(DL_CMD_PARK_ALL);
  vClick(true);
}

// The click is good only if all counted units pass the depth test. With three of four passing, the
// mode change is still asked for, but the status shows the depth as too shallow and the click is
// bad.
void T_DOWNRIGGER_vActivateAllMenuCmd(void) {
  const U8 n = u8Units();
  if (n == 0) {
    vClick(false);
    return;
  }
  U8 nPassed = 0;
  for (U8 k = 0; k < n; ++k)
    if (T_DOWNRIGGER_bVerifyActivationDepth(&s_aDownrigger[k])) ++nPassed;
  if (nPassed > 0) {
    for (U8 k = 0; k < n; ++k) s_aDownrigger[k].bModeChanged = TRUE;
    s_nPendingSequence |= SEQ_MODE_CHANGE;
    if (s_bGwReady) vSendCommand(DL_CMD_ACTIVATE_ALL);
  }
  if (nPassed == n) {
    vClick(true);
  } else {
    vDepthTooShallow();
    vClick(false);
  }
}

void T_DOWNRIGGER_vPark1MenuCmd(void) { vParkN(1); }
void T_DOWNRIGGER_vPark2MenuCmd(void) { vParkN(2); }
void T_DOWNRIGGER_vPark3MenuCmd(void) { vParkN(3); }
void T_DOWNRIGGER_vPark4MenuCmd(void) { vParkN(4); }
void T_DOWNRIGGER_vPark5MenuCmd(void) { vParkN(5); }
void T_DOWNRIGGER_vPark6MenuCmd(void) { vParkN(6); }
void T_DOWNRIGGER_vActivate1MenuCmd(void) { vActivateN(1); }
void T_DOWNRIGGER_vActivate2MenuCmd(void) { vActivateN(2); }
void T_DOWNRIGGER_vActivate3MenuCmd(void) { vActivateN(3); }
void T_DOWNRIGGER_vActivate4MenuCmd(void) { vActivateN(4); }
void T_DOWNRIGGER_vActivate5MenuCmd(void) { vActivateN(5); }
void T_DOWNRIGGER_vActivate6MenuCmd(void) { vActivateN(6); }

// Carries out a command from the other unit by setting the same marks as the menu functions. It
// neither clicks nor sends the command on, so the two units cannot pass one back and forth.
void T_DOWNRIGGER_vRemoteCommand(U16 u16Cmd) {
  if (u16Cmd == DL_CMD_STOP_ALL) {
    s_nPendingSequence |= SEQ_STOP_ALL;
  } else if (u16Cmd == DL_CMD_PARK_ALL) {
    s_nPendingSequence |= SEQ_PARK_ALL;
  } else if (u16Cmd >= DL_CMD_PARK_1 && u16Cmd < DL_CMD_PARK_1 + DL_MAX_DOWNRIGGERS) {
    vMarkPark(static_cast<U8>(u16Cmd - DL_CMD_PARK_1));
  } else if (u16Cmd == DL_CMD_ACTIVATE_ALL) {
    for (U8 k = 0; k < u8Units(); ++k) s_aDownrigger[k].bModeChanged = TRUE;
    s_nPendingSequence |= SEQ_MODE_CHANGE;
  } else if (u16Cmd >= DL_CMD_ACTIVATE_1 && u16Cmd < DL_CMD_ACTIVATE_1 + DL_MAX_DOWNRIGGERS) {
    bActivate(static_cast<U8>(u16Cmd - DL_CMD_ACTIVATE_1));
  } else if (u16Cmd == DL_CMD_CANCEL_ALARM) {
    T_DOWNRIGGER_vPostDownRiggerAlarm(FALSE);
    // Set directly rather than through T_DOWNRIGGER_vAlarmCancelledCallback, which would send the
    // cancellation back to the other unit.
    s_bAlarmCleared = TRUE;
  }
}

// ---- Alarm ------------------------------------------------------------------

// One 400 ms pulse (3,500, 2,500 or 1,500 Hz by the tone service's choice):
// twice 50 ms apart when raised, then once with a long pause as a reminder.
const TONE_BURST DownRiggerAlarmTone = {1, 2, {{{3500.0f, 2500.0f, 1500.0f}, 400, 50}}, 0};
const TONE_BURST DownRiggerAlarmReminderTone = {1, 1, {{{3500.0f, 2500.0f, 1500.0f}, 400, 1500}}, 0};

void T_DOWNRIGGER_vAlarmCancelledCallback(void) {
  // Tells T_DOWNRIGGER_vCheckZoneAlarm that the alarm is already gone, so it need not post a clear
  // when the danger ends.
  s_bAlarmCleared = TRUE;
  // The other unit shows the same alarm: it is cancelled there too.
  if (s_bGwReady) vSendCommand(DL_CMD_CANCEL_ALARM);
}

// Raises or clears the depth alarm by a message to the alarm task. If that task has no mailbox in
// the database, the call does nothing.
void T_DOWNRIGGER_vPostDownRiggerAlarm(BOOLEAN bAlarmState) {
  MBOX mbox = 0;
  if (!bAlarmMailbox(&mbox)) return;
  if (!bAlarmState) {
    auto *p = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_CLEAR_MESSAGE)));
    p->header.Cmd = CMD_ID_CLEAR_ALARM;
    p->Priority = DOWNRIGGER_DEPTH_ALARM;
    L_MBOX_Send(mbox, &p->header.msghdr, NORMAL_PRIORITY, 0);
    return;
  }
  log_me("downrigger: depth alarm raised");
  auto *p = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  p->header.Cmd = CMD_ID_SET_ALARM;
  p->Priority = DOWNRIGGER_DEPTH_ALARM;
  const int nLang = nCurrentLanguage();
  p->pMessageString = DR_Depth_Alarm[nLang >= 0 && nLang < static_cast<int>(NUMBER_OF_LANGUAGES) ? nLang : 0];
  p->InitialToneID = TONE_USE_CUSTOM;
  p->pInitialCustomTone = &DownRiggerAlarmTone;
  p->ReminderToneID = TONE_USE_CUSTOM;
  p->pReminderCustomTone = &DownRiggerAlarmReminderTone;
  // The alarm task calls this function when the alarm is cancelled, which is how s_bAlarmCleared
  // gets set.
  p->pFunctionAlarmCancel = T_DOWNRIGGER_vAlarmCancelledCallback;
  L_MBOX_Send(mbox, &p->header.msghdr, NORMAL_PRIORITY, 0);
}

// ---- Depth, zone alarm, simulation -------------------------------------------------

void T_DOWNRIGGER_vDepthTick(void) {
  float avg = 0.0f;
  if (s_Depth.bFold(&avg)) {
    u8DepthTimeout = 0;
    const double ftx4 = dFeet(avg) * 4;
    // Limited to the 16-bit register. An average of 10 feet is stored as 40, and depths beyond
    // about 16,383 feet stay at 65535.
    s_u16DrAvgDepth = static_cast<U16>(ftx4 <= 0 ? 0 : ftx4 >= 65535 ? 65535 : static_cast<U32>(ftx4));
    vWrite1(RESPONSE_ACKNOWLEDGE, REG_DEPTH, s_u16DrAvgDepth);
    return;
  }
  // The simulation and a remote link are not parked for a missing depth.
  if (bRecordsOnly()) return;
  if (++u8DepthTimeout < DEPTH_LOSS_TICKS) return;
  u8DepthTimeout = 0;
  if (u8Units() == 0) return;
  bool bAny = false;
  for (U8 k = 0; k < u8Units(); ++k) {
    if (s_aDownrigger[k].u32Mode != DL_MODE_BOTTOM_TRACK) continue;
    // Bottom tracking without a bottom depth could drag the weight, so these units come up. Their
    // link mates come with them, whatever their mode.
    vWithLinkMates(k, [](DOWNRIGGER_CONTROL &d) { d.bParkPending = TRUE; });
    bAny = true;
  }
  if (bAny) s_nPendingSequence |= SEQ_PARK;
}

// Compares the clearance under each active weight with the set distance, raises the alarm once,
// and ends it only when the danger has clearly passed.
void T_DOWNRIGGER_vCheckZoneAlarm(void) {
  if (db_fDownriggerAlarm <= 0 || u8Units() == 0) {
    MBOX mbox = 0;
    // If the alarm mailbox is not there, the alarm stays noted as active and clearing it is tried
    // again on the next tick.
    if (s_bAlarmActive && bAlarmMailbox(&mbox)) {
      T_DOWNRIGGER_vPostDownRiggerAlarm(FALSE);
      s_bAlarmActive = FALSE;
    }
    return;
  }
  const S32 setPoint = static_cast<S32>(dFeet(db_fDownriggerAlarm) * 4);
  bool bAlarm = false, bInsideClear = false;
  for (U8 k = 0; k < u8Units(); ++k) {
    const DOWNRIGGER_CONTROL &d = s_aDownrigger[k];
    if (!d.bDownriggerActive) continue;
    // Signed: a weight at or below the averaged bottom has no clearance left.
    const S32 clearance = static_cast<S32>(s_u16DrAvgDepth) - static_cast<S32>(d.u32CurrentDepthFtX4 & 0xFFFF);
    // With a set distance of 10 feet, 40, a bottom at 400 and a weight at 365, the clearance is 35
    // and the alarm is raised.
    if (setPoint >= clearance) bAlarm = true;
    if (clearance < static_cast<S32>(CLEAR_DEPTH_FTX4)) bInsideClear = true;
  }
  const U32 now = s_pfNowMs();
  if (bAlarm) {
    // Renewed on each tick in danger, so the hold time runs from the last such tick and not from
    // the first.
    s_tTimeAlarmTriggered = now;
    if (!s_bAlarmActive) {
      s_bAlarmActive = TRUE;
      s_bAlarmCleared = FALSE;
      T_DOWNRIGGER_vPostDownRiggerAlarm(TRUE);
    }
    return;
  }
  // The hold matters for small distances. With 3 feet, 12, a clearance of 15 no longer alarms but
  // is under 20, so the alarm waits until more than 5 seconds have passed. At a clearance of 20 it
  // ends at once. This keeps a swinging weight from ringing again and again.
  if (s_bAlarmActive && (now - s_tTimeAlarmTriggered > ALARM_HOLD_MS || !bInsideClear)) {
    s_bAlarmActive = FALSE;
    if (s_bAlarmCleared)
      s_bAlarmCleared = FALSE;
    else
      T_DOWNRIGGER_vPostDownRiggerAlarm(FALSE);
  }
}

namespace {

// Quarter feet per simulation tick. Speed 3 gives 5, which at four ticks a second is 5 feet per
// second. A speed outside 1 to 5 gets 6.
U32 u32Step(U32 speed) {
  static const U32 kSteps[] = {6, 1, 3, 5, 8, 10};
  return speed >= 1 && speed <= 5 ? kSteps[speed] : 6;
}

// Compares the remaining way with the step first, so the weight lands on the target: from 38
// towards 40 with a step of 5 it stops at 40. This also keeps the unsigned subtraction from going
// below zero.
void vMoveToward(DOWNRIGGER_CONTROL &d, U32 target) {
  const U32 step = u32Step(d.u32SpeedDown);
  U32 &c = d.u32CurrentDepthFtX4;
  if (c < target)
    c = target - c < step ? target : c + step;
  else if (c > target)
    c = c - target < step ? target : c - step;
}

}  // namespace

// Moves each simulated weight by one step and derives the probe's readings from unit 0. The
// targets come from the tabs' values times 4, so they follow the set-up screen.
void T_DOWNRIGGER_vSimulationStep(void) {
  {
    L_MUTEX_HOLD hold(RES_DOWNLINK);
    for (U8 k = 0; k < u8Units(); ++k) {
      DOWNRIGGER_CONTROL &d = s_aDownrigger[k];
      // A tab number beyond the array falls back to tab 0.
      const DL_MENU_TAB &t = s_aMenuTabs[d.u8TabNo < s_aMenuTabs.size() ? d.u8TabNo : 0];
      auto x4 = [](float f) { return f <= 0 ? 0U : static_cast<U32>(f * 4); };
      if (!d.bDownriggerActive) {
        // A parked unit rises to the surface. A stopped one reports manual mode and stays where it
        // is.
        if (d.u32ReportedMode == DL_MODE_OFF && d.u32CurrentDepthFtX4 > 0) vMoveToward(d, 0);
        continue;
      }
      switch (d.u32Mode) {
        case DL_MODE_CYCLE: {
          ++d.u16CycleTimerCount;
          vMoveToward(d, d.bCycleToLower ? x4(t.fLowerLimit) : x4(t.fUpperLimit));
          if (d.u16CycleTimerCount >= 4 * d.u32CycleTimeSeconds && d.u32CurrentDepthFtX4 <= x4(t.fUpperLimit) + 0) {
            d.bCycleToLower = d.bCycleToLower ? FALSE : TRUE;
            d.u16CycleTimerCount = 0;
          }
          break;
        }
        case DL_MODE_BOTTOM_TRACK: {
          // With the bottom at 400 and an offset of 10 feet the target is 360; a greatest bottom
          // depth of 50 feet limits it to 200. In water shallower than the offset the target is
          // the surface.
          const S32 above = static_cast<S32>(s_u16DrAvgDepth) - static_cast<S32>(x4(t.fOffset));
          const U32 a = above > 0 ? static_cast<U32>(above) : 0;
          const U32 mb = x4(t.fMaxBottom);
          vMoveToward(d, a < mb ? a : mb);
          break;
        }
        case DL_MODE_MANUAL:
          // While s_bCtrlDownrigger is set the manual target is left alone, so it does not pull
          // the weight back.
          if (!s_bCtrlDownrigger) vMoveToward(d, x4(t.fManualDepth));
          break;
        default:
          break;
      }
    }
    if (u8Units() > 0) {
      const DOWNRIGGER_CONTROL &d0 = s_aDownrigger[0];
      SNT_CONTROL &m = s_aSnTModules[0];
      const float ft = static_cast<float>(d0.u32CurrentDepthFtX4) / 4;
      // The probe's depth is in tenths of a foot: 40 quarter feet become 100.
      m.u16Depth = static_cast<U16>(d0.u32CurrentDepthFtX4 * 10 / 4);
      // The water gets 0.2 degrees colder per foot, and the result is stored in hundredths: 20
      // degrees at 10 feet become 1800.
      const float temp = (fFetch(FCID("ITMP"), nullptr) - 0.05f * ft * 4) * 100;
      m.u16Temp = static_cast<U16>(temp > 0 ? temp : 0);
      const float kmh = static_cast<float>(dConvertFromInternal(fFetch(FCID("ISPD"), nullptr), D_SPEED, U_KPH)) * 10;
      m.u16Speed = static_cast<U16>(kmh > 0 ? kmh : 0);
      float v = fFetch(FCID("IVLT"), nullptr) - 3.5f;
      while (v >= 10) v -= 0.5f;
      m.u16BatteryVoltage = static_cast<U16>(v > 0 ? v * 10 : 0);
      // The light falls evenly from 100 at the surface to 0 at the reel's full length: a depth of
      // 400 on a reel of 1600 leaves 75. An empty reel is handled first, to avoid dividing by
      // zero.
      const U32 light = d0.u32Reel == 0 ? 100 : d0.u32CurrentDepthFtX4 * 100 / d0.u32Reel;
      m.u16Light = static_cast<U16>(light >= 100 ? 0 : 100 - light);
    }
  }
}

// ---- Link found and lost, the tick --------------------------------------------------

void T_DOWNRIGGER_vUnitFound(BOOLEAN bOnOffLine) {
  s_bUnitFound = bOnOffLine;
  if (bOnOffLine) {
    BOOLEAN bValid = FALSE;
    const float f = fFetch(FCID("IDEP"), &bValid);
    // The average is started with the present depth before the task asks for updates of it.
    s_Depth.vStart(bValid, f);
    H_DATABASE_bRegisterForDataWithConditions(FCID("IDEP"), M_DOWNRIGGER, FALSE, TRUE, TRUE);
    // In the shop the views need the links' own permission.
    BOOLEAN bPosControl = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("SDPS"), &bPosControl, nullptr, nullptr)) bPosControl = FALSE;
    if (!s_bPOS_mode || bPosControl) T_DOWNRIGGER_vRegisterViews();
    // Must come before the defaults, which would otherwise mark the records as known and active.
    s_bSimulationStarted = FALSE;
    T_DOWNRIGGER_vSetDefaults(s_bPOS_mode);
    T_DOWNRIGGER_vSetupMenus();
    T_DOWNRIGGER_vRegisterZoneAlarmSlider();
    db_fDownriggerAlarm = fFetch(FCID("SDDA"), nullptr);
    T_DOWNRIGGER_vSetupAccessoryMenu(TRUE);
    return;
  }
  s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
  T_DOWNRIGGER_vDownriggerTimer(FALSE, 0);
  {
    L_MUTEX_HOLD hold(RES_DOWNLINK);
    // The last counts are cleared too, so the first count after a return differs from them and
    // starts a recovery.
    s_u8NumDownRiggers = s_u8LastNumDwnrggrs = s_u8ActiveSnts = s_u8LastNumSNTs = 0;
    vRecordsLost();
  }
  // A request still out is released unread: its sequence ends here, so that
  // polling starts again when the link returns.
  s_nActiveSequence = SEQ_NONE;
  s_nResponseRetryCount = 0;
  T_DOWNRIGGER_vSetupAccessoryMenu(FALSE);
}

namespace {

// Registers for 'NLUF' as well, so that a link to the other unit that comes up later is noticed in
// vNewData.
void vTellGateway() {
  s_bGwReady = u32Fetch(FCID("NLUF"), FALSE) != 0 ? TRUE : FALSE;
  H_DATABASE_bRegisterForDataWithConditions(FCID("NLUF"), M_DOWNRIGGER, TRUE, FALSE, FALSE);
  if (s_bGwReady) vSendOnOffLine();
}

}  // namespace

// Handles this unit's own link appearing or going. Before the system runs, only its presence and
// version are kept; vRunSystem then calls this again with the same values.
void T_DOWNRIGGER_vHandleUnitFound(const MSG_UNIT_FOUND *pMsg) {
  if (!pMsg->state) {
    s_bAccessoryUnit = FALSE;
    T_DOWNRIGGER_vUnitFound(FALSE);
    vTellGateway();
    return;
  }
  s_eAccesoryStatus = ACCESSORY_FOUND;
  s_bAccessoryUnit = TRUE;
  s_u16SoftwareVersion = pMsg->versionSoftware;
  if (s_bRunSystemFlag) {
    s_bUnitFound = TRUE;
    T_DOWNRIGGER_vUnitFound(TRUE);
    if (s_u16SoftwareVersion == DL_SOFTWARE_VERSION) {
      s_eAccesoryStatus = ACCESSORY_READY;
      T_DOWNRIGGER_vDownriggerTimer(TRUE, TICK_MS);
    } else {
      log_me("downrigger: link reports version %u, downloading its program", s_u16SoftwareVersion);
      s_eAccesoryStatus = ACCESSORY_PROGRAMMING;
      // Polling stops during the download, so no status request gets between the parts of the
      // program.
      T_DOWNRIGGER_vDownriggerTimer(FALSE, 0);
      // Address, length and checksum are all taken after the 4-byte head, so they describe exactly
      // the 19,708 bytes sent.
      const U8 *img = s_u8downrigger_code + DL_IMAGE_HEAD;
      const U32 len = sizeof s_u8downrigger_code - DL_IMAGE_HEAD;
      s_vpDownloadControl = U_ACCESSORY_pvStartCodeDownload(DOWNRIGGER_ADDRESS, img, len, M_DOWNRIGGER,
                                                            U_ACCESSORY_u32CalculateLRC(img, len), RESPONSE_PROGRAMMING,
                                                            DESTINATION_LITTLE_ENDIAN);
    }
  }
  vTellGateway();
}

// The order matters. The depth comes first, as the simulation and the alarm use it, and both of
// these run even while a sequence is busy. Bus work follows, at most one item per tick: the unit
// count while there are none, then pending items, then the status.
void T_DOWNRIGGER_vHandleTimer(void) {
  T_DOWNRIGGER_vDepthTick();
  ++u8TimerCtr;
  if (s_bSimulationStarted) T_DOWNRIGGER_vSimulationStep();
  if (s_Depth.bValid) T_DOWNRIGGER_vCheckZoneAlarm();
  // One sequence at a time: starting a second would change s_u8CurrentDownrigger under the first.
  // A running transfer to the other unit also holds the bus work back.
  if (s_nActiveSequence != SEQ_NONE || T_GATEWAY_NAV_bIsSyncInProgress()) return;
  if (u8Units() == 0) {
    if (u8TimerCtr >= ACTIVE_UNITS_TICKS) {
      vUpdateActiveUnits(0);
      u8TimerCtr = 0;
    }
    return;
  }
  if (s_nPendingSequence != 0) {
    vStartPending();
    return;
  }
  if (u8TimerCtr == 0) return;
  vRequestStatus(RESPONSE_DL_STATUS);
  s_nPendingSequence &= ~SEQ_STATUS;
  // Setting this after sending is no race, because the reply comes to this same task's mailbox.
  // Without a local link nothing was sent, so no sequence may be marked.
  if (bLocalLink()) s_nActiveSequence = SEQ_STATUS;
  u8TimerCtr = 0;
}

namespace {

// What each reply code resends, runs next and runs on giving up.
struct ReplyRoute {
  U32 code;
  TX_FUNCTION retry;
  bool bRetryWithCode;
  TX_FUNCTION followOn;
  U32 u32FollowOn;
  TX_FUNCTION error;
};

// The follow-on's argument carries the chain: 1 goes on to the next unit, 0 stays with the current
// one. The active-unit request has no error function because it runs outside a sequence, so there
// is none to end. A code without a row gives null.
const ReplyRoute *pRoute(U32 code) {
  static const TX_FUNCTION kEnd = T_DOWNRIGGER_vHandleSequenceError;
  static const ReplyRoute kRoutes[] = {
      {RESPONSE_RESETING, vTransmitReset, false, nullptr, 0, vResetGivenUp},
      {RESPONSE_ACTIVE_UNITS, vUpdateActiveUnits, false, vSaveActiveUnits, 0, nullptr},
      {RESPONSE_RECOVERY_STATUS, vRequestStatus, true, vSaveRecoveryStatus, 0, vRecoveryGivenUp},
      {RESPONSE_READ_DOWNRIGGER_CONFIG, vReadDownRiggerConfig, false, vSaveDownRiggerConfig, 0, kEnd},
      {RESPONSE_MODE_CHANGE, vChangeModeNextDownrigger, false, vChangeModeNextDownrigger, 1, kEnd},
      {RESPONSE_MODE_CHANGE2, vChangeModeNextDownrigger, false, vChangeManualMode, 0, kEnd},
      {RESPONSE_MODE_CHANGE3, vChangeManualMode, false, vChangeModeNextDownrigger, 1, kEnd},
      {RESPONSE_PARK_SEQ, vParkNextDownrigger, false, vParkNextDownrigger, 1, kEnd},
      {RESPONSE_PARKALL_SEQ, vStartParkAllSequence, false, vEndParkAllSequence, 0, kEnd},
      {RESPONSE_STOP_SEQ, vStopNextDownrigger, false, vSendStopMode, 0, kEnd},
      {RESPONSE_STOP_SEQ2, vSendStopMode, false, vStopNextDownrigger, 1, kEnd},
      {RESPONSE_STOPALL_SEQ, vStartStopAllSequence, false, vEndStopAll, 0, kEnd},
      {RESPONSE_DL_STATUS, vRequestStatus, true, vSaveStatus, 0, kEnd},
      {RESPONSE_SNT_DATA, vReadFishData, false, vSaveFishData, 0, kEnd},
      {RESPONSE_UPDATE_SEQ, vUpdateNextDownrigger, false, vUpdateNextDownrigger, 1, vUpdateGivenUp},
      {RESPONSE_VERIFY_CONFIG, vVerifyConfigNextDownrigger, false, vValidateDownriggerConfig, 0, vUpdateGivenUp},
  };
  for (const ReplyRoute &r : kRoutes)
    if (r.code == code) return &r;
  return nullptr;
}

}  // namespace

// Owns pMsg from here on and releases it on the normal path. The follow-ons run inside this call,
// while the reply's bytes still exist.
void T_DOWNRIGGER_vHandleReply(MSG_SEND_2_ACCESSORY *pMsg) {
  const U32 code = pMsg->private1;
  if (code == RESPONSE_PROGRAMMING && s_vpDownloadControl != nullptr) {
    const E_STATUS e = U_ACCESSORY_eProcessProgramming(s_vpDownloadControl, pMsg);
    if (e != DOWNLOAD_RUNNING) {
      s_vpDownloadControl = nullptr;
      // The link is reset after a failed download as well as after a good one. The status keeps
      // the two apart.
      vTransmitReset(0);
      s_eAccesoryStatus = e == DOWNLOAD_SUCCESS ? ACCESSORY_PROGRAMMING_SUCCESSFUL : ACCESSORY_FATAL_ERROR_REPROGRAMMING;
    }
    // The message was handed to U_ACCESSORY_eProcessProgramming, so it is not freed here.
    return;
  }
  // A late reply from a link that has gone is freed unread. Following it up would start a sequence
  // with nothing at the other end.
  if (s_eAccesoryStatus != ACCESSORY_NOT_FOUND) {
    s_pu8Reply = pMsg->pu8Receive;
    s_u32ReplyRegisters = T_DOWNRIGGER_u32ReplyRegisters(pMsg->pu8Receive, pMsg->u32RxCount);
    const ReplyRoute *r = pRoute(code);
    if (code == RESPONSE_SEQ_ACKNOWLEDGE) {
      s_nActiveSequence = SEQ_NONE;
    } else if (r != nullptr) {
      T_DOWNRIGGER_bHandleResponse(pMsg, r->retry, r->bRetryWithCode ? code : 0, &s_nResponseRetryCount, r->followOn,
                                   r->u32FollowOn, r->error, 0);
    } else {  // acknowledgements of the depth, the attention word, settings
      T_DOWNRIGGER_bHandleResponse(pMsg, nullptr, 0, &s_nResponseRetryCount, nullptr, 0, nullptr, 0);
    }
    s_pu8Reply = nullptr;
    s_u32ReplyRegisters = 0;
  }
  U_ACCESSORY_vFreeMessage(pMsg);
}

// ---- The remote link ------------------------------------------------------------------

namespace {

// Asked from the link task's thread; the work, the timer included, is done
// in the downrigger task.
constexpr U32 GW_DL_REMOTE_FOUND = GW_DL_Unit_OnOffLine;

// Ignored while this unit has its own link, and also when the state is repeated, so that a second
// notice does not load the settings again.
void vRemoteFound(BOOLEAN bOnOffLine) {
  if (s_bAccessoryUnit || bOnOffLine == s_bGatewayUnit) return;
  s_bUnitFound = bOnOffLine;
  s_bGwReady = TRUE;
  // Set before T_DOWNRIGGER_vUnitFound, so that what it calls already sees the link as the other
  // unit's.
  s_bGatewayUnit = bOnOffLine;
  T_DOWNRIGGER_vUnitFound(bOnOffLine);
  T_ACC_vAddGatewayAccessory(bOnOffLine, "TrolvaneLink", DOWNRIGGER_ADDRESS);
  if (bOnOffLine) {
    // Set afterwards, since it is the last word on the status: a remote link needs no version
    // check or download.
    s_eAccesoryStatus = ACCESSORY_READY;
    T_DOWNRIGGER_vDownriggerTimer(TRUE, TICK_MS);
  } else {
    T_DOWNRIGGER_vDownriggerTimer(FALSE, 0);
  }
}

}  // namespace

// Posts a message instead of starting the timer, so that s_pclkblk is touched by the downrigger
// task alone.
void T_DOWNRIGGER_vAskTimer(void) {
  auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  p->Cmd = CMD_ID_DL_START_POLL_TIMER;
  L_MBOX_Send(M_DOWNRIGGER, &p->msghdr, NORMAL_PRIORITY, 0);
}

void T_DOWNRIGGER_vGatewayUnitFound(BOOLEAN bOnOffLine) {
  U8 u8State = bOnOffLine ? 1 : 0;
  auto *p = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  p->Header.Cmd = CMD_ID_GATEWAY_DATA;
  p->datatype = static_cast<GATEWAY_DATA_IDS>(GW_DL_REMOTE_FOUND);
  p->gwdata = H_MEMORY_pvCalloc(1, 1);
  std::memcpy(p->gwdata, &u8State, 1);
  L_MBOX_Send(M_DOWNRIGGER, &p->Header.msghdr, NORMAL_PRIORITY, 0);
}

// Sorts data from the other unit into the same parse functions that serve the bus replies. The
// payload stays the caller's, who frees it.
void T_DOWNRIGGER_vHandleGatewayData(U32 u32Type, const U8 *pu8Payload) {
  if (pu8Payload == nullptr) return;
  if (u32Type == GW_DL_REMOTE_FOUND) {
    vRemoteFound(pu8Payload[0] != 0 ? TRUE : FALSE);
    return;
  }
  // The other kinds carry a reply frame: its byte count says how many
  // registers it holds.
  const U32 nRegs = pu8Payload[2] / 2U;
  // Relies on the six configuration ids following one another; the distance from the first is the
  // unit's index.
  if (u32Type >= GW_DL_Unit1Config && u32Type <= GW_DL_Unit6Config) {
    T_DOWNRIGGER_vParseRemoteConfig(static_cast<U8>(u32Type - GW_DL_Unit1Config), pu8Payload, nRegs);
  } else if (u32Type == GW_DL_Command) {
    if (nRegs >= 1) T_DOWNRIGGER_vRemoteCommand(u16Reg(pu8Payload, 0));
  } else if (u32Type == GW_DL_OpData) {
    T_DOWNRIGGER_vParseStatus(pu8Payload, nRegs);
  } else if (u32Type == GW_DL_Calyra) {
    T_DOWNRIGGER_vParseFishData(pu8Payload, nRegs);
  }
}

// ---- The task -----------------------------------------------------------------------

namespace {

// The list ends with 0.
const SEMA kWaitList[] = {SEMA_MBOX_DOWNRIGGER, SEMA_TIMEOUT_DR, SEMA_TIMER_DOWNRIGGER, 0};

void vFatal(const char *pcText) {
  ERROR_error(__FILE__, __LINE__, pcText);
  U_RESET_vReset();
}

// Sets up six units and one module without hardware. The last counts are set equal to the counts,
// so no change is seen, and the kind is fixed beforehand, so no probe reading has to decide it.
void vStartSimulation() {
  {
    L_MUTEX_HOLD hold(RES_DOWNLINK);
    s_u8NumDownRiggers = s_u8LastNumDwnrggrs = DL_MAX_DOWNRIGGERS;
    s_u8ActiveSnts = s_u8LastNumSNTs = 1;
    s_tWhichSNT = SNT_CALYRA;
  }
  // Must come before T_DOWNRIGGER_vSetDefaults, which picks the demo values, modes and links by
  // these flags.
  s_bSimulationStarted = s_bPOS_mode = TRUE;
  s_eAccesoryStatus = ACCESSORY_FOUND;
  s_bUnitFound = s_bAccessoryUnit = TRUE;
  T_DOWNRIGGER_vSetDefaults(TRUE);
  for (auto &d : s_aDownrigger) d.u32MaxDepth = d.u32Reel * 95 / 100;
  BOOLEAN bValid = FALSE;
  const float f = fFetch(FCID("IDEP"), &bValid);
  s_Depth.vStart(bValid, f);
  H_DATABASE_bRegisterForDataWithConditions(FCID("IDEP"), M_DOWNRIGGER, FALSE, TRUE, TRUE);
  H_DATABASE_bUpdateEverythingU32(FCID("SVDR"), TRUE, P_NORMAL, D_UNKNOWN, DR_Downrigger_View, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SVDC"), TRUE, P_NORMAL, D_UNKNOWN, DR_Chart_Downrigger_View, DB_TIMEOUT_NEVER);
  vOfferProbeBox(DR_Calyra_1);
  T_DOWNRIGGER_vRegisterViews();
  db_fDownriggerAlarm = fFetch(FCID("SDDA"), nullptr);
  T_DOWNRIGGER_vSetupMenus();
  T_DOWNRIGGER_vSetupAccessoryMenu(TRUE);
  T_DOWNRIGGER_vRegisterZoneAlarmSlider();
  T_DOWNRIGGER_vDownriggerTimer(TRUE, SIM_TICK_MS);
}

// Decides between the simulation and real operation. A link found earlier was only noted, so its
// notice is played again here with the stored version.
void vRunSystem() {
  s_bRunSystemFlag = TRUE;
  if (u32Fetch(FCID("CCST"), 0) == STATE_POINT_OF_SALE) {
    vStartSimulation();
  } else {
    s_bPOS_mode = FALSE;
    if (s_bAccessoryUnit) {
      MSG_UNIT_FOUND m{};
      m.state = TRUE;
      m.versionSoftware = s_u16SoftwareVersion;
      T_DOWNRIGGER_vHandleUnitFound(&m);
    }
  }
  s_mboxAccTsk = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
}

void vNewData(const MESSAGE_NEW_DATA *m) {
  switch (m->FourCharId) {
    case FCID("SDDA"):
      db_fDownriggerAlarm = m->dbValue.fVal;
      break;
    case FCID("SDME"):
      s_bModeBoxEnable = m->dbValue.u32Val != 0 ? TRUE : FALSE;
      break;
    case FCID("NLUF"): {
      const BOOLEAN bReady = m->bValid && m->dbValue.u32Val != 0 ? TRUE : FALSE;
      // Sent only on the change to ready, so repeated notices do not flood the link to the other
      // unit.
      if (bReady && !s_bGwReady) vSendOnOffLine();
      s_bGwReady = bReady;
      break;
    }
    // Samples are only collected here; T_DOWNRIGGER_vDepthTick turns them into an average.
    case FCID("IDEP"):
      s_Depth.vAdd(m->bValid, m->dbValue.fVal);
      break;
    case FCID("CCST"):
      s_bPOS_mode = m->dbValue.u32Val == STATE_POINT_OF_SALE ? TRUE : FALSE;
      break;
    case FCID("CVEW"):
    case FCID("CVAS"):
      T_DOWNRIGGER_vRegisterViewKeys();
      break;
    case FCID("YUDP"):
      T_DOWNRIGGER_vDepthUnitChanged();
      break;
    default:
      break;
  }
}

}  // namespace

// Takes over pMsg and releases it once its kind has been dealt with.
void T_DOWNRIGGER_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  if (pMsg->Cmd == CMD_ID_DL_START_POLL_TIMER) {
    T_DOWNRIGGER_vDownriggerTimer(TRUE, TICK_MS);
    H_MEMORY_vDumpMail(pMsg);
    return;
  }
  switch (pMsg->Cmd) {
    case CMD_ID_SEND_2_ACCESSORY:
      T_DOWNRIGGER_vHandleReply(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(pMsg));
      // Returns without the release below, because T_DOWNRIGGER_vHandleReply has its own way of
      // freeing the message.
      return;
    case CMD_ID_GATEWAY_DATA: {
      auto *g = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(pMsg);
      T_DOWNRIGGER_vHandleGatewayData(g->datatype, static_cast<const U8 *>(g->gwdata));
      // The payload is a separate allocation and has to go before the message that points to it.
      H_MEMORY_vFree(g->gwdata);
      g->gwdata = nullptr;
      break;
    }
    case CMD_ID_NEW_DATA:
      vNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RESET_POS:
      // The flag comes first, since the defaults differ in point-of-sale mode.
      s_bPOS_mode = TRUE;
      T_DOWNRIGGER_vSetDefaults(TRUE);
      break;
    case CMD_ID_RUN_SYSTEM:
      vRunSystem();
      break;
    case CMD_ID_UNIT_FOUND:
      T_DOWNRIGGER_vHandleUnitFound(reinterpret_cast<const MSG_UNIT_FOUND *>(pMsg));
      break;
    case CMD_ID_ATTENTION:
      vWrite1(RESPONSE_ACKNOWLEDGE, REG_ATTENTION, 0);
      break;
    case CMD_ID_KEY_CHANGE:
      T_DOWNRIGGER_vHandleKeys(reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg));
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_DOWNRIGGER_vInit(void) {
  // A TRUE result is taken to mean that the entry existed already. Two tasks on one address cannot
  // work, so the system is reset.
  if (H_DATABASE_bUpdateEverythingU32(FCID("TX04"), M_DOWNRIGGER, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the Downrigger Task Maibox");
  if (H_DATABASE_bUpdateEverythingU32(FCID("XX04"), M_DOWNRIGGER, P_NORMAL, D_MAILBOX, DR_TrolvaneLink, DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the Downrigger Accessory");
  for (FOURCHARID id : {FCID("CCST"), FCID("SPAL"), FCID("SDDA")})
    H_DATABASE_bRegisterForDataWithConditions(id, M_DOWNRIGGER, TRUE, FALSE, FALSE);
  H_DATABASE_bUpdateEverythingU32(FCID("SDPS"), FALSE, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void T_DOWNRIGGER_vMain(void) {
  // The state is reset before the registrations, so that no message can meet values that are not
  // set up.
  downrigger::vResetState();
  T_DOWNRIGGER_vInit();
  for (;;) {
    switch (L_SEMA_WaitMultiple(kWaitList)) {
      case SEMA_MBOX_DOWNRIGGER:
        // Empties the mailbox on each signal, so several messages behind one signal are handled
        // together.
        while (RTXCMSG *p = L_MBOX_Receive(M_DOWNRIGGER))
          T_DOWNRIGGER_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
        break;
      case SEMA_TIMER_DOWNRIGGER:
        T_DOWNRIGGER_vHandleTimer();
        break;
      case SEMA_TIMEOUT_DR:
        T_DOWNRIGGER_vControlTimeout();
        break;
      default:
        break;
    }
  }
}
