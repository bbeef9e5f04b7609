// The accessory manager: polls the bus addresses 30 down to 1 through the bus
// task, keeps each address's connection state, hands accessories to the
// drivers published under 'XXNN', passes their attention words on, and shows a
// short note when an accessory connects, disconnects or has no driver.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "accessory/t_acc.h"
#include "database/h_database.h"
#include "devices/h_platform.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_acc_private.h"

namespace {

// The identity block is read in one request. Its reply is 3 leading bytes, 14 registers of 2 bytes
// and the checksum, 32 bytes in all, so IDENTITY_REPLY_BYTES is room with a margin and not an
// exact length. The bus task refuses a reply longer than that room.
constexpr U16 IDENTITY_REGISTERS = 14;
constexpr U32 IDENTITY_REPLY_BYTES = 36;
// An attention reply takes 6 bytes: address, function, byte count, one register of 2 bytes and the
// checksum.
constexpr U32 ATTENTION_REPLY_BYTES = 10;
// The identity reply: unit type, versions, then the name in registers 8 to 13.
constexpr U32 IDENTITY_NAME_OFFSET = 3 + 2 * REG_ASCII_ID_START;

// The notes' texts; {XXXXXX} stands for the accessory's name.
const char *const kNoteOnline[NUMBER_OF_LANGUAGES] = ACC_EN22("Accessory {XXXXXX} Connected");
const char *const kNoteOffline[NUMBER_OF_LANGUAGES] = ACC_EN22("Accessory {XXXXXX} Disconnected");
const char *const kNoteNoDriver[NUMBER_OF_LANGUAGES] =
    ACC_EN22("Accessory {XXXXXX} not supported. Update Unit Software.");
const char *const kAccessoryTest[NUMBER_OF_LANGUAGES] = ACC_EN22("Accessory Test");
const char *const kPlayback[NUMBER_OF_LANGUAGES] = ACC_EN22("Playback");
const char *const kSimulation[NUMBER_OF_LANGUAGES] = ACC_EN22("Simulation");

const SEMA kWaitList[] = {SEMA_MBOX_ACC, SEMA_TIMER_ACC, SEMA_ACC_REPLY, 0};

TIMER_INFO *s_pTimer = nullptr;
BOOLEAN s_bNotesLayer = FALSE;
BOOLEAN s_bDiagnostic = FALSE;
BOOLEAN s_bSavedSvac = FALSE;
U8 s_au8PollBuffer[ACC_POLL_BUFFER];
U8 s_au8ReplyBuffer[ACC_POLL_BUFFER];
// Holds a start time only while s_bNoteShowing is TRUE; it belongs to the note at the head of the
// list.
U32 s_u32NoteShownMs = 0;
// Notes are added by the manager and by the drivers that see accessories
// through the gateway, and taken off in the view task.
std::mutex s_notesLock;
BOOLEAN s_bNoteShowing = FALSE;

// Builds a database key from two letters and a two-digit address: 'X', 'X' and 7 give 'XX07', 30
// gives 'XX30'.
FOURCHARID fcidOf(char c1, char c2, U32 u32Address) {
  return FCID(c1, c2, static_cast<char>('0' + u32Address / 10 % 10), static_cast<char>('0' + u32Address % 10));
}

void vFatal(const char *pcText) {
  ERROR_error(__FILE__, __LINE__, pcText);
  U_RESET_vReset();
}

void vPowerOn(void) {
  H_ACCPOWER_vPowerOn();
  accmgr::s_bPowerOn = TRUE;
}

void vPowerOff(void) {
  H_ACCPOWER_vPowerOff();
  accmgr::s_bPowerOn = FALSE;
}

// Arms the timer for a single expiry. T_ACC_vHandleReply arms it again after address 1 has been
// dealt with, so a slow round of polls delays the next one and never overlaps it.
void vStartCycle(S32 s32Ms) {
  accmgr::s_s32NextCycleMs = s32Ms;
  if (s_pTimer != nullptr) L_TIMER_Start(s_pTimer, s32Ms, 0, SEMA_TIMER_ACC);
}

// Besides stopping the timer this sets its semaphore back to pending, so that an expiry already
// signalled does not wake the task for a cycle nobody wants. The -1 marks that no cycle is due.
void vStopCycles(void) {
  accmgr::s_s32NextCycleMs = -1;
  if (s_pTimer != nullptr) L_TIMER_Stop(s_pTimer);
  L_SEMA_SetPending(SEMA_TIMER_ACC);
}

// The driver published for an address, 0 when none.
MBOX mboxDriver(U32 u32Address) {
  U32 u32Mbox = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(fcidOf('X', 'X', u32Address), &u32Mbox, &bValid, nullptr) || !bValid) return 0;
  return static_cast<MBOX>(u32Mbox);
}

// Sends one poll for s_u8PollAddress. An online unit is asked for its attention register alone, a
// unit in another state for the whole identity block. The message and both buffers are static and
// shared by all polls, so this may run only when no poll is out; s_u8PollAddress is the guard for
// that.
void vPoll(void) {
  UNIT_STATUS &unit = accmgr::s_aUnit[accmgr::s_u8PollAddress];
  MSG_SEND_2_ACCESSORY &m = accmgr::s_poll;
  const bool bAttention = unit.unitStatus == CONNECT_ONLINE;
  const U16 u16Start = bAttention ? REG_ATTENTION : REG_UNIT_TYPE;
  const U16 u16Count = bAttention ? 1 : IDENTITY_REGISTERS;
  s_au8PollBuffer[0] = accmgr::s_u8PollAddress;
  s_au8PollBuffer[1] = ACC_READ_HOLDING_REGISTERS;
  s_au8PollBuffer[2] = static_cast<U8>(u16Start >> 8);
  s_au8PollBuffer[3] = static_cast<U8>(u16Start & 0xFF);
  // Register numbers and counts travel high byte first: a count of 14 goes out as 0, 14. The bus
  // task adds the checksum itself, hence 6 bytes and no more.
  s_au8PollBuffer[4] = static_cast<U8>(u16Count >> 8);
  s_au8PollBuffer[5] = static_cast<U8>(u16Count & 0xFF);
  m = MSG_SEND_2_ACCESSORY{};
  m.header.Cmd = CMD_ID_SEND_2_ACCESSORY;
  m.pu8Transmit = s_au8PollBuffer;
  m.u32TxCount = 6;
  m.pu8Receive = s_au8ReplyBuffer;
  m.u32RxCount = bAttention ? ATTENTION_REPLY_BYTES : IDENTITY_REPLY_BYTES;
  m.error = ERROR_NO_ERROR;
  m.replyMailbox = M_ACC_REPLY;
  // Records what was asked. The unit's state can change while the poll is out, so the reply is
  // sorted by this field and not by the state found on its return.
  m.private1 = bAttention ? MESSAGE_ATTENTION_POLL : MESSAGE_ONLINE_POLL;
  // Driver requests (priority 3) queued at the bus task go before a poll.
  L_MBOX_Send(U_ACCESSORY_mboxFetchAccessoryTaskMailbox(), &m.header.msghdr, LOW_PRIORITY, 0);
}

// Brings a unit online. The caller must have set unit.mailbox already, and the particulars are
// saved first because both the driver's message and the note copy from them. bNote is FALSE during
// startup, so accessories already plugged in are taken up without a note.
void vFound(UNIT_STATUS &unit, const U8 *pu8Reply, BOOLEAN bNote) {
  unit.u32OfflineCount = 0;
  unit.u32NoDriverCount = 0;
  T_ACC_vSaveUnitParticulars(pu8Reply, &unit);
  unit.unitStatus = CONNECT_ONLINE;
  T_ACC_vSendUnitConnectStatus(&unit, TRUE);
  if (bNote) T_ACC_vAddMessage(MESSAGE_ONLINE, unit.address);
}

// One failed poll; TRUE at the fourth in a row.
bool bFailed(UNIT_STATUS &unit) {
  // Silence breaks a run of answers without a driver, so that count too covers consecutive polls
  // only.
  unit.u32NoDriverCount = 0;
  return ++unit.u32OfflineCount > ACC_FAILURES_OFFLINE;
}

// Moves a unit that is not online through its states after an identity poll. An exception reply
// also counts as an answer here, since only the exchange's error is looked at.
void vIdentityResult(UNIT_STATUS &unit, const MSG_SEND_2_ACCESSORY &m) {
  const bool bGood = m.error == ERROR_NO_ERROR;
  const U8 *pu8Reply = m.pu8Receive;
  switch (unit.unitStatus) {
    case CONNECT_STARTUP_OFFLINE:
    case CONNECT_STARTUP_ONLINE_NO_DRIVER:
      if (!bGood) {
        if (bFailed(unit)) unit.unitStatus = CONNECT_OFFLINE;
        return;
      }
      // The driver is looked up again at each answer during startup, which gives a driver that
      // publishes its mailbox late the chance to be found before the unit is declared unsupported.
      unit.mailbox = mboxDriver(unit.address);
      if (unit.mailbox != 0) {
        vFound(unit, pu8Reply, FALSE);
        return;
      }
      unit.u32OfflineCount = 0;
      // The first answer without a driver counts as 1 and only changes the state. Three more in a
      // row bring the count to 4, which exceeds the limit of 3, and then the note appears.
      if (unit.unitStatus == CONNECT_STARTUP_OFFLINE) {
        unit.u32NoDriverCount = 1;
        unit.unitStatus = CONNECT_STARTUP_ONLINE_NO_DRIVER;
        return;
      }
      T_ACC_vSaveUnitParticulars(pu8Reply, &unit);
      if (++unit.u32NoDriverCount > ACC_FAILURES_OFFLINE) {
        unit.unitStatus = CONNECT_NO_DRIVER;
        T_ACC_vAddMessage(MESSAGE_NO_DRIVER, unit.address);
      }
      return;
    // No driver is looked for in this state; the poll only watches whether the accessory is still
    // there. Four failures in a row take it offline, and its next answer then goes through the
    // offline case with a fresh lookup.
    case CONNECT_NO_DRIVER:
      if (bGood) {
        unit.u32OfflineCount = 0;
      } else if (bFailed(unit)) {
        unit.unitStatus = CONNECT_OFFLINE;
        T_ACC_vAddMessage(MESSAGE_OFFLINE, unit.address);
      }
      return;
    // After startup there is no waiting period: one good answer decides at once between online and
    // no driver, and either way a note is shown.
    case CONNECT_OFFLINE:
      if (!bGood) return;
      unit.mailbox = mboxDriver(unit.address);
      if (unit.mailbox != 0) {
        vFound(unit, pu8Reply, TRUE);
        return;
      }
      unit.u32OfflineCount = 0;
      T_ACC_vSaveUnitParticulars(pu8Reply, &unit);
      unit.unitStatus = CONNECT_NO_DRIVER;
      T_ACC_vAddMessage(MESSAGE_NO_DRIVER, unit.address);
      return;
    // A gateway accessory ends here: its polls on the bus go on, but their outcome must not change
    // a state that T_ACC_vAddGatewayAccessory sets.
    default:
      return;
  }
}

void vAttentionResult(UNIT_STATUS &unit, const MSG_SEND_2_ACCESSORY &m) {
  // A unit reset or a gateway report may have changed the state while the poll was out; the result
  // then no longer applies.
  if (unit.unitStatus != CONNECT_ONLINE) return;
  if (m.error == ERROR_NO_ERROR) {
    unit.u32OfflineCount = 0;
    // An exception reply answers, but carries no attention word.
    if (!U_ACCESSORY_bTransmitGood(&m)) return;
    const U16 u16Attention = U_ACCESSORY_vExtractRegister(m.pu8Receive, 0);
    // Zero means the accessory wants nothing, so its driver is not woken.
    if (u16Attention == 0 || unit.mailbox == 0) return;
    auto *a = static_cast<MSG_ATTENTION *>(H_MEMORY_pvCalloc(1, sizeof(MSG_ATTENTION)));
    a->header.Cmd = CMD_ID_ATTENTION;
    a->accessory_code = u16Attention;
    L_MBOX_Send(unit.mailbox, &a->header.msghdr, NORMAL_PRIORITY, 0);
    return;
  }
  // Three failed polls in a row are tolerated; the fourth takes the unit offline, tells the driver
  // and shows the note.
  if (++unit.u32OfflineCount <= ACC_FAILURES_OFFLINE) return;
  unit.unitStatus = CONNECT_OFFLINE;
  T_ACC_vSendUnitConnectStatus(&unit, FALSE);
  T_ACC_vAddMessage(MESSAGE_OFFLINE, unit.address);
}

// The polling rule on the system state.
void vApplySystemState(U32 u32State) {
  // Only a change between polling and not polling acts, so repeated reports of the same state
  // neither restart the startup cycles nor switch the power again.
  if (u32State != STATE_PC_CONNECT && !accmgr::s_bPolling) {
    accmgr::s_bPolling = TRUE;
    accmgr::s_u32StartupCycles = ACC_STARTUP_CYCLES;
    vStartCycle(ACC_FAST_CYCLE_MS);
    vPowerOn();
  } else if (u32State == STATE_PC_CONNECT && accmgr::s_bPolling) {
    // A poll still out is left to finish. T_ACC_vHandleReply judges its result, then sees
    // s_bPolling FALSE and sends no further one.
    accmgr::s_bPolling = FALSE;
    vStopCycles();
    vPowerOff();
  }
}

U32 u32SystemState(void) {
  U32 u32State = 0;
  H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
  return u32State;
}

void vRunSystem(void) {
  if (accmgr::s_bShutdown) return;
  const U32 u32State = u32SystemState();
  if (u32State == STATE_DIAGNOSTIC) {
    s_bDiagnostic = TRUE;
    // The old value must be read before TRUE is written over it, as vShutdown puts it back.
    H_DATABASE_bFetchBoolean(FCID("SVAC"), &s_bSavedSvac, nullptr, nullptr);
    H_DATABASE_bUpdateValueBoolean(FCID("SVAC"), TRUE, P_NORMAL);
  }
  T_ACC_vFindAllSupportedAccessories();
  H_DATABASE_bRegisterForDataWithConditions(FCID("CCST"), M_ACCESSORY, TRUE, FALSE, FALSE);
  // The current state is applied directly, so polling can start without waiting for the first
  // change of 'CCST'.
  vApplySystemState(u32State);
}

void vShutdown(void) {
  vStopCycles();
  accmgr::s_bPolling = FALSE;
  if (s_bDiagnostic) H_DATABASE_bUpdateValueBoolean(FCID("SVAC"), s_bSavedSvac, P_NORMAL);
  vPowerOff();
  // From here on run requests and new data are ignored and a late poll reply is dropped, so
  // nothing turns polling or power on again.
  accmgr::s_bShutdown = TRUE;
}

void vNewData(const MESSAGE_NEW_DATA *m) {
  if (accmgr::s_bShutdown) return;
  if (m->FourCharId == FCID("CCST") && m->bValid) vApplySystemState(m->dbValue.u32Val);
  if (m->FourCharId == FCID("SLNG")) T_ACC_vSortAccessoryList();
}

// Marks the unit offline so that its next good identity answer runs through vFound again: the
// driver gets a new connect message and the user a note. Address 0 and addresses beyond the table
// are refused.
void vUnitReset(const MSG_UNIT_RESET *m) {
  if (m->unitID == 0 || m->unitID >= ACC_NUM_ADDRESSES) return;
  T_ACC_vAddMessage(MESSAGE_OFFLINE, m->unitID);
  accmgr::s_aUnit[m->unitID].unitStatus = CONNECT_OFFLINE;
}

}  // namespace

namespace accmgr {
// Indexed by bus address; entry 0 is never polled.
UNIT_STATUS s_aUnit[ACC_NUM_ADDRESSES];
BOOLEAN s_bPolling = FALSE;
BOOLEAN s_bShutdown = FALSE;
U32 s_u32StartupCycles = 0;
// The address whose poll is out, 0 when none is.
U8 s_u8PollAddress = 0;
S32 s_s32NextCycleMs = -1;
BOOLEAN s_bPowerOn = FALSE;
// Oldest note first; the head is the one on screen.
DISPLAY_MESSAGE *s_pNotes = nullptr;
MSG_SEND_2_ACCESSORY s_poll;

void vResetState(void) {
  for (U32 i = 0; i < ACC_NUM_ADDRESSES; ++i) {
    s_aUnit[i] = UNIT_STATUS{};
    s_aUnit[i].address = i;
    s_aUnit[i].unitStatus = CONNECT_STARTUP_OFFLINE;
  }
  s_bPolling = FALSE;
  s_bShutdown = FALSE;
  s_u32StartupCycles = 0;
  s_u8PollAddress = 0;
  s_s32NextCycleMs = -1;
  s_bPowerOn = FALSE;
  while (s_pNotes != nullptr) {
    DISPLAY_MESSAGE *p = s_pNotes;
    s_pNotes = p->next;
    H_MEMORY_vFree(p);
  }
  s_poll = MSG_SEND_2_ACCESSORY{};
  if (s_pTimer != nullptr) L_TIMER_Release(s_pTimer);
  s_pTimer = nullptr;
  s_bNotesLayer = FALSE;
  s_bDiagnostic = FALSE;
  s_bSavedSvac = FALSE;
  s_bNoteShowing = FALSE;
  vFreeSupported();
}
}  // namespace accmgr

void T_ACC_vSaveUnitParticulars(const U8 *pu8Reply, UNIT_STATUS *pStatus) {
  // Only a whole identity reply carries them; an exception reply leaves the
  // last ones known.
  if (pu8Reply[1] != ACC_READ_HOLDING_REGISTERS || pu8Reply[2] != 2 * IDENTITY_REGISTERS) return;
  pStatus->unittype = U_ACCESSORY_vExtractRegister(pu8Reply, REG_UNIT_TYPE);
  pStatus->versionHardware = U_ACCESSORY_vExtractRegister(pu8Reply, REG_HARDWARE_VERSION);
  pStatus->versionSoftware = U_ACCESSORY_vExtractRegister(pu8Reply, REG_SOFTWARE_VERSION);
  // The name is copied at its fixed length without a closing zero, so readers must bound it by
  // ASCII_ID_LENGTH.
  std::memcpy(pStatus->nameASCII, pu8Reply + IDENTITY_NAME_OFFSET, ASCII_ID_LENGTH);
}

// Tells the driver, if the unit has one, then publishes the state under 'ACNN', 'AC07' for address
// 7. The database entry is written even without a driver.
void T_ACC_vSendUnitConnectStatus(UNIT_STATUS *pStatus, BOOLEAN bState) {
  if (pStatus->mailbox != 0) {
    auto *m = static_cast<MSG_UNIT_FOUND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
    m->header.Cmd = CMD_ID_UNIT_FOUND;
    m->state = bState;
    m->unittype = pStatus->unittype;
    m->versionHardware = pStatus->versionHardware;
    m->versionSoftware = pStatus->versionSoftware;
    L_MBOX_Send(pStatus->mailbox, &m->header.msghdr, NORMAL_PRIORITY, 0);
  }
  H_DATABASE_bUpdateEverythingBoolean(fcidOf('A', 'C', pStatus->address), bState, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_TIMEOUT_NEVER);
}

void T_ACC_vAddMessage(T_ACC_MESSAGES kind, U32 u32Address) {
  const char *const *table = kind == MESSAGE_ONLINE    ? kNoteOnline
                             : kind == MESSAGE_OFFLINE ? kNoteOffline
                             : kind == MESSAGE_NO_DRIVER ? kNoteNoDriver
                                                         : nullptr;
  if (table == nullptr || u32Address >= ACC_NUM_ADDRESSES) return;
  {
    // Each note stays 7 s on screen; a link that comes and goes faster than
    // that must not queue notes without end and empty the unit's memory.
    std::lock_guard<std::mutex> guard(s_notesLock);
    U32 u32Queued = 0;
    for (const DISPLAY_MESSAGE *p = accmgr::s_pNotes; p != nullptr; p = p->next) ++u32Queued;
    if (u32Queued >= ACC_NOTES_QUEUED_MAX) {
      log_me("accessory: %u notes wait to be shown; the note for address %u is dropped",
             static_cast<unsigned>(u32Queued), static_cast<unsigned>(u32Address));
      return;
    }
  }
  // The layer is registered with the first note. The flag keeps the result, so a failed
  // registration is tried again with the next note.
  if (!s_bNotesLayer) {
    s_bNotesLayer = U_VIEW_bRegisterLayer(T_ACC_vDisplayMessage, ACCESSORY_COMM_NOTE_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                          nullptr, nullptr, nullptr);
  }
  const int nLanguage = nCurrentLanguage();
  const char *pcTemplate = table[nLanguage >= 0 && nLanguage < static_cast<int>(NUMBER_OF_LANGUAGES) ? nLanguage : 0];
  char acName[ASCII_ID_LENGTH + 1] = {};
  // The buffer is zeroed and one byte longer than the name, which gives the text its end even when
  // the name fills its field.
  std::memcpy(acName, accmgr::s_aUnit[u32Address].nameASCII, ASCII_ID_LENGTH);
  const char *pcOpen = std::strchr(pcTemplate, '{');
  const char *pcClose = pcOpen != nullptr ? std::strchr(pcOpen, '}') : nullptr;
  auto *note = static_cast<DISPLAY_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(DISPLAY_MESSAGE)));
  if (pcOpen == nullptr || pcClose == nullptr) {
    std::snprintf(note->string, sizeof note->string, "%s", pcTemplate);
  } else {
    // Joins the text before '{', the name and the text after '}': with the name ABC the note reads
    // 'Accessory ABC Connected'. A text lacking the braces is used unchanged above.
    std::snprintf(note->string, sizeof note->string, "%.*s%s%s", static_cast<int>(pcOpen - pcTemplate), pcTemplate,
                  acName, pcClose + 1);
  }
  {
    std::lock_guard<std::mutex> guard(s_notesLock);
    // Walking the links rather than the notes lets an empty list and a filled one be appended to
    // in the same way.
    DISPLAY_MESSAGE **pp = &accmgr::s_pNotes;
    while (*pp != nullptr) pp = &(*pp)->next;
    *pp = note;
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_ACC_vDisplayMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  DISPLAY_MESSAGE *note = nullptr;
  {
    std::lock_guard<std::mutex> guard(s_notesLock);
    note = accmgr::s_pNotes;
    if (note == nullptr) return;
    const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    // The time runs from the first drawing, not from queueing, so a note that waited behind others
    // still gets its full time. At exactly 7000 ms it is still drawn; beyond that it is removed,
    // and the next note starts its own time at the next call.
    if (!s_bNoteShowing) {
      s_bNoteShowing = TRUE;
      s_u32NoteShownMs = u32Now;
    } else if (H_TICK_u32ElapsedTime(s_u32NoteShownMs, u32Now) > ACC_NOTE_SHOWN_MS) {
      accmgr::s_pNotes = note->next;
      s_bNoteShowing = FALSE;
      H_MEMORY_vFree(note);
      return;
    }
  }
  // Only this task takes notes off, so the head stays while it is drawn.
  const S32 s32Width = pBitmap->pixels_wide - 190;
  // The width is held at 1 or more because a negative one would wrap in the cast: a bitmap 100
  // wide gives -90, which as U16 would be 65446.
  U_DIALOG_vDrawDialog(pBitmap, note->string, std_16x17_font_def_ptr, 4, static_cast<U16>(s32Width > 0 ? s32Width : 1),
                       nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

// Lets a driver report an accessory reached through the gateway. Going offline returns the unit to
// CONNECT_OFFLINE, where bus polls count again.
void T_ACC_vAddGatewayAccessory(BOOLEAN bOnline, const char *pcName, U32 u32Address) {
  if (u32Address == 0 || u32Address >= ACC_NUM_ADDRESSES) return;
  UNIT_STATUS &unit = accmgr::s_aUnit[u32Address];
  if (bOnline) {
    unit.unitStatus = CONNECT_GATEWAY;
    std::memset(unit.nameASCII, 0, sizeof unit.nameASCII);
    // strncpy leaves no closing zero when the name fills the field, which suits the fixed-length
    // reads. The name must be in place before T_ACC_vAddMessage copies it.
    if (pcName != nullptr) std::strncpy(unit.nameASCII, pcName, sizeof unit.nameASCII);
    T_ACC_vAddMessage(MESSAGE_ONLINE, u32Address);
  } else {
    unit.unitStatus = CONNECT_OFFLINE;
    T_ACC_vAddMessage(MESSAGE_OFFLINE, u32Address);
  }
}

// Starts a round at the highest address. An expiry while a poll is still out is ignored, as a
// second poll would overwrite the message and buffers in use; the running round arms the timer
// again when it ends.
void T_ACC_vHandleTimer(void) {
  if (!accmgr::s_bPolling || accmgr::s_u8PollAddress != 0) return;
  accmgr::s_u8PollAddress = ACC_FIRST_POLLED;
  vPoll();
}

// Drives the round: each reply is judged and triggers the poll of the next lower address, and
// after address 1 the timer takes over.
void T_ACC_vHandleReply(GENERIC_MESSAGE *pMsg) {
  if (pMsg->Cmd != CMD_ID_SEND_2_ACCESSORY) {
    H_MEMORY_vDumpMail(pMsg);
    return;
  }
  // The poll message is the manager's own: it is never released.
  auto &m = *reinterpret_cast<MSG_SEND_2_ACCESSORY *>(pMsg);
  const U8 u8Address = accmgr::s_u8PollAddress;
  // Cleared before the early return, so that a dropped reply still leaves the manager free to
  // poll.
  accmgr::s_u8PollAddress = 0;
  if (accmgr::s_bShutdown || u8Address == 0 || &m != &accmgr::s_poll) return;
  UNIT_STATUS &unit = accmgr::s_aUnit[u8Address];
  if (m.private1 == MESSAGE_ONLINE_POLL) {
    vIdentityResult(unit, m);
  } else if (m.private1 == MESSAGE_ATTENTION_POLL) {
    vAttentionResult(unit, m);
  }
  if (!accmgr::s_bPolling) return;
  if (u8Address > 1) {
    accmgr::s_u8PollAddress = static_cast<U8>(u8Address - 1);
    vPoll();
    return;
  }
  // The first rounds after polling starts follow one another quickly, so that accessories present
  // at startup are settled soon; after that the slow pace applies.
  if (accmgr::s_u32StartupCycles > 0) {
    --accmgr::s_u32StartupCycles;
    vStartCycle(ACC_FAST_CYCLE_MS);
  } else {
    vStartCycle(ACC_SLOW_CYCLE_MS);
  }
}

// Every message is released here after its handler returns, so a handler must not keep a pointer
// into it.
void T_ACC_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      vShutdown();
      break;
    case CMD_ID_NEW_DATA:
      vNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RUN_SYSTEM:
      vRunSystem();
      break;
    case CMD_ID_RESET_POS:
      T_ACC_vBuildSupportedList();
      T_ACC_vFindAllSupportedAccessories();
      break;
    case CMD_ID_UNIT_RESET:
      vUnitReset(reinterpret_cast<const MSG_UNIT_RESET *>(pMsg));
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_ACC_vInit(void) {
  // A nonzero result means the mailbox could not be published.
  if (H_DATABASE_bUpdateEverythingU32(FCID("TAUX"), M_ACCESSORY, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the Accessory Communications Task Maibox");
  s_pTimer = L_TIMER_Allocate();
  if (s_pTimer == nullptr) vFatal("NO TIMER");
  // Power comes on here, but polling waits for the run request and its system state.
  vPowerOn();
  L_MBOX_DefineSema(M_ACC_REPLY, SEMA_ACC_REPLY);
  DB_DATA_TYPE svac;
  svac.u32Val = FALSE;
  const DB_ATTRIBUTES attributes = {D_UNKNOWN, kAccessoryTest, DB_TIMEOUT_NEVER};
  H_DATABASE_vReadOrSetDefault(FCID("SVAC"), &svac, P_NORMAL, &attributes);
  U_VIEW_bRegisterLayer(T_ACC_vDrawInventoryView, DIAGNOSTIC_ACCESSORY_CATALOG, USED_BY_NONE, 0, FCID("SVAC"), FALSE,
                        kPlayback, kSimulation, kSimulation);
  T_ACC_vBuildSupportedList();
  H_DATABASE_bRegisterForDataWithConditions(FCID("SLNG"), M_ACCESSORY, TRUE, FALSE, FALSE);
}

void T_ACC_vMain(void) {
  // The reset releases any earlier timer and clears its pointer, so it must come before
  // T_ACC_vInit allocates one.
  accmgr::vResetState();
  T_ACC_vInit();
  for (;;) {
    // One signal may stand for several messages, so both mailbox cases empty their mailbox before
    // waiting again.
    switch (L_SEMA_WaitMultiple(kWaitList)) {
      case SEMA_MBOX_ACC:
        while (RTXCMSG *p = L_MBOX_Receive(M_ACCESSORY)) T_ACC_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
        break;
      case SEMA_TIMER_ACC:
        T_ACC_vHandleTimer();
        break;
      case SEMA_ACC_REPLY:
        while (RTXCMSG *p = L_MBOX_Receive(M_ACC_REPLY)) T_ACC_vHandleReply(reinterpret_cast<GENERIC_MESSAGE *>(p));
        break;
      default:
        break;
    }
  }
}
