// The PC-connect task: listens for a '#' line on serial channel 0, then puts
// the unit into PC-connect mode and answers one-letter commands until the
// computer quits.
#include <array>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "accessory/u_hex.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "devices/h_backlight.h"
#include "dialog/u_dialog.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "keyboard/u_keyboard.h"
#include "mbox_id.h"
#include "nmea/u_uart.h"
#include "pcconnect/t_pcc.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "system_state.h"
#include "serial_lines.h"
#include "t_pcc_private.h"
#include "texts/text_tables.h"

namespace {

constexpr U8 CR = 13;
constexpr U8 LF = 10;
constexpr U8 CHANNEL = 0;
constexpr QUEUE Q_TRANSMIT_UART0 = 1;
constexpr QUEUE Q_RECEIVE_UART0 = 2;
// Every bit but bit 0. Registering and unregistering must use the same mask, or some keys would
// stay routed to this task.
constexpr U32 ALL_KEYS_BUT_POWER = 0xFFFE;
constexpr DISPLAY_BACKLIGHT DISPLAY_BACKLIGHT_LOW = 3;
// Once past the last level the warning's backlight wraps to this one and not to 0, so after the
// first climb it runs from 3 to 9.
constexpr S32 WARNING_LIGHT_FIRST = 3;
constexpr S32 WARNING_LIGHT_LAST = 9;
constexpr U32 BAUD_SHIFT_SETTLE_MS = 2;

void vPutToChannel(U8 u8Byte) { L_QUEUE_PutWait(Q_TRANSMIT_UART0, &u8Byte); }

// The receiver.
RX_STATE s_eState = RX_WAIT_PREFIX;
// Holds a row of s_tLookupCommand, not the letter; it is set when the letter arrives and used when
// the line ends.
U32 s_u32Command = 0;
// The argument buffer is owned here from the command letter until its handler returns. s_pIn
// points at the terminating zero, where the next character goes.
U8 *s_pBuffer = nullptr;
U8 *s_pIn = nullptr;

// Clearing both pointers makes a second call harmless, so it can run whether or not a buffer is
// held.
void vReleaseBuffer() {
  if (s_pBuffer != nullptr) H_MEMORY_vFree(s_pBuffer);
  s_pBuffer = nullptr;
  s_pIn = nullptr;
}

using serial_lines::bIsLineEnd;

// The table row of a command letter, or -1 for an unknown one.
int nFindCommand(U8 c) { return serial_lines::nFindCommand(s_tLookupCommand, c); }

// The letter after '#': the row to run, its argument buffer, or a refusal.
void T_PCC_u8FetchCommand(U8 c) {
  // Letters are looked up as they arrive, so an unknown one is refused at once without waiting for
  // the line's end.
  const int row = nFindCommand(c);
  if (row < 0) {
    T_PCC_vSendNak();
    s_eState = RX_WAIT_PREFIX;
    return;
  }
  s_u32Command = static_cast<U32>(row);
  if (s_tLookupCommand[row].bHasData) {
    vReleaseBuffer();
    s_pBuffer = static_cast<U8 *>(H_MEMORY_pvMalloc(PCC_ARGUMENT_BUFFER));
    // A command with data but no argument thus gets an empty string, whereas commands without data
    // get a null pointer. Handlers depend on that difference.
    s_pBuffer[0] = 0;
    s_pIn = s_pBuffer;
    s_eState = RX_WAIT_DATA;
  } else {
    s_eState = RX_WAIT_CR;
  }
}

BOOLEAN T_PCC_bProcessCommand(U8 *pu8Buffer) { return s_tLookupCommand[s_u32Command].pFunction(pu8Buffer); }

// One argument character; the handler runs at the line's end or when the
// buffer is full, and a full buffer's line is read no further.
BOOLEAN bTakeArgumentCharacter(U8 c) {
  // One byte is kept back for the terminating zero, so at most PCC_ARGUMENT_BUFFER - 1 characters
  // are stored.
  const bool bFull = s_pIn - s_pBuffer >= static_cast<std::ptrdiff_t>(PCC_ARGUMENT_BUFFER - 1);
  if (!bIsLineEnd(c) && !bFull) {
    *s_pIn++ = c;
    *s_pIn = 0;
    return TRUE;
  }
  if (bFull && !bIsLineEnd(c)) log_me("PC connect: argument over %u characters cut", PCC_ARGUMENT_BUFFER - 1);
  // The handler works directly in this buffer, which is released right after it returns, so it
  // must not keep the pointer. Its result is not used: only a command without data can end the
  // mode.
  T_PCC_bProcessCommand(s_pBuffer);
  vReleaseBuffer();
  // If the buffer filled up before the line's end, the rest is skipped, so a '#' inside the
  // surplus does not start a new command.
  s_eState = bIsLineEnd(c) ? RX_WAIT_PREFIX : RX_DISCARD_LINE;
  return TRUE;
}

// A zero ends the wait list, so clearing this slot makes the task stop waking for received
// characters while the mode is off.
void vSetWaitingForReceive(bool bOn) { pcc::s_aWaitList[2] = bOn ? SEMA_QUEUE_RX0 : 0; }

// 'CCST' = 8 while the mode is on; the current one recorded at the first entry.
void T_PCC_bSetStatePCConect(BOOLEAN bOn) {
  if (bOn) {
    // Entering twice must not record STATE_PC_CONNECT over the real earlier state, so only the
    // first entry after an exit fetches it.
    if (pcc::s_bFirstOn) {
      U32 u32State = 0;
      if (H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr)) pcc::s_u32PreviousSystemState = u32State;
      pcc::s_bFirstOn = FALSE;
    }
    H_DATABASE_bUpdateValueU32(CCST, STATE_PC_CONNECT, P_NORMAL);
  } else {
    H_DATABASE_bUpdateValueU32(CCST, pcc::s_u32PreviousSystemState, P_NORMAL);
    pcc::s_bFirstOn = TRUE;
  }
}

// Keys are registered to this task while the mode is on, and pressing one only produces the
// bad-key click.
void T_PCC_vHandleKeys() { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }

void T_PCC_bHandleRunSystem() {
  U32 u32State = 0;
  // A unit that comes up already in PC-connect state enters the mode without a '#' line. The state
  // then recorded as previous is PC-connect too, which T_PCC_bHandleRX takes as a reason not to
  // leave.
  if (H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr) && u32State == STATE_PC_CONNECT) {
    T_PCC_vSetPCConnectMode();
    vSetWaitingForReceive(true);
  }
}

void vHandleMailbox() {
  // One wake-up drains the whole mailbox, and each message is freed here whether or not its
  // command is known.
  while (RTXCMSG *p = L_MBOX_Receive(M_PCCOM)) {
    switch (reinterpret_cast<GENERIC_MESSAGE *>(p)->Cmd) {
      case CMD_ID_KEY_CHANGE:
        T_PCC_vHandleKeys();
        break;
      case CMD_ID_RUN_SYSTEM:
        T_PCC_bHandleRunSystem();
        break;
      default:
        break;
    }
    H_MEMORY_vDumpMail(p);
  }
}

void vDrawBlock(BITMAP *pBitmap, const char *pcText, S32 y) {
  POINT anchor{0, y};
  U_DIALOG_u32DrawMessageBlock(pBitmap, pcText, std_11x14_font_def_ptr, 0, JUSTIFICATION_CENTER, JUSTIFICATION_TOP,
                               &anchor, static_cast<U32>(pBitmap->pixels_wide), gCOLOR_pcolColorTable[32],
                               gCOLOR_pcolColorTable[35]);
}

}  // namespace

namespace pcc {

// Every reply byte passes through this pointer, so output can be redirected in one place.
void (*s_pfPutByte)(U8 u8Byte) = vPutToChannel;
BOOLEAN s_bShowWarningWindow = FALSE;
BOOLEAN s_bFirstOn = TRUE;
U32 s_u32PreviousSystemState = 0;
S32 s_nLightIndex = 0;
SEMA s_aWaitList[4] = {SEMA_MBOX_PCC, SEMA_PC_CONNECT, 0, 0};

// Returns the receiver and the mode's variables to their starting values, but leaves s_pfPutByte
// as it is.
void vResetState() {
  vReleaseBuffer();
  s_eState = RX_WAIT_PREFIX;
  s_u32Command = 0;
  s_bShowWarningWindow = FALSE;
  s_bFirstOn = TRUE;
  s_u32PreviousSystemState = 0;
  s_nLightIndex = 0;
  s_aWaitList[2] = 0;
}

RX_STATE eRxState() { return s_eState; }

}  // namespace pcc

// Letters are case-sensitive: 'G' and 'g' are different commands. The flag decides whether the
// handler gets an argument buffer or null, so it must match what the handler expects.
const PC_COMMAND_ENTRY s_tLookupCommand[PCC_COMMAND_COUNT] = {
    {T_PCC_bSendAccessories, 'A', FALSE},   {T_PCC_bStartReFlash, 'B', FALSE},
    {T_PCC_bFetchNavNVRAMVer, 'C', FALSE},  {T_PCC_bGetGPSData, 'G', FALSE},
    {T_PCC_bGetNavDataSpace, 'I', FALSE},   {T_PCC_bSendModel, 'M', FALSE},
    {T_PCC_bPersonalize, 'P', TRUE},        {T_PCC_bQuit, 'Q', FALSE},
    {T_PCC_bSendSItems, 'R', TRUE},         {T_PCC_bSendSerialNum, 'S', FALSE},
    {T_PCC_bSendTest, 'T', FALSE},          {T_PCC_bSendVersion, 'V', FALSE},
    {T_PCC_bWipeFlash, 'W', TRUE},          {T_PCC_bSetFastBaudRate, 'b', FALSE},
    {T_PCC_bFetchNavVersions, 'c', FALSE},  {T_PCC_bStartReFlash, 'd', FALSE},
    {T_PCC_bSendGPSData, 'g', TRUE},        {T_PCC_bSetNormalBaudRate, 'n', FALSE},
    {T_PCC_bWriteSettings, 's', TRUE},      {T_PCC_bGetExGPSData, 'E', FALSE},
    {T_PCC_bSendExGPSData, 'e', TRUE},
};

// ---- Replies ---------------------------------------------------------------------

void T_PCC_vSendString(const U8 *pu8Text) {
  while (*pu8Text != 0) pcc::s_pfPutByte(*pu8Text++);
}

void T_PCC_vSendAck() { T_PCC_vSendString(reinterpret_cast<const U8 *>("#ACK\n\r")); }
void T_PCC_vSendNak() { T_PCC_vSendString(reinterpret_cast<const U8 *>("#NAK\n\r")); }

// Sends exactly u32Count bytes, zeros included, unlike T_PCC_vSendString, which stops at the first
// zero.
void T_PCC_vSendResponse(const U8 *pu8Buffer, U32 u32Count) {
  pcc::s_pfPutByte('#');
  for (U32 i = 0; i < u32Count; ++i) pcc::s_pfPutByte(pu8Buffer[i]);
  pcc::s_pfPutByte(CR);
  pcc::s_pfPutByte(LF);
}

// The id goes out lowest byte first, then "0x" and eight digits: SLNG with the value 10 becomes
// "SLNG0x0000000A". Those 14 characters leave zeros in the 20-byte array, which end the string.
void T_PCC_vSendItem(FOURCHARID fcid, DB_DATA_TYPE data) {
  std::array<U8, 20> text{};
  for (int i = 0; i < 4; ++i) text[i] = static_cast<U8>(fcid >> (8 * i));
  text[4] = '0';
  text[5] = 'x';
  const U32 v = data.u32Val;
  // The highest byte comes first so that the digits read as an ordinary number, whatever the
  // processor's byte order.
  const U8 bigEndian[4] = {static_cast<U8>(v >> 24), static_cast<U8>(v >> 16), static_cast<U8>(v >> 8),
                           static_cast<U8>(v)};
  U_HEX_v2ASCII(bigEndian, &text[6], 4);
  T_PCC_vSendString(text.data());
}

// ---- The connection --------------------------------------------------------------

void T_PCC_vSetPCConnectMode() {
  // This has to come first: the priority of the view write below depends on the previous state it
  // records.
  T_PCC_bSetStatePCConect(TRUE);
  U_KEYBOARD_bRegisterKeys(M_PCCOM, ALL_KEYS_BUT_POWER, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_PC_CONNECT);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SVPC"), TRUE, P_NORMAL, D_UNKNOWN, PC_Connect, DB_TIMEOUT_NEVER);
  H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT_LOW);
  U_VIEW_bRegisterLayer(T_PCC_vDrawScreen, PC_CONNECT_VIEW, USED_BY_NONE, 0, FCID("SVPC"), TRUE, nullptr, nullptr,
                        nullptr);
  // A unit started in PC-connect state keeps this view against normal writes.
  H_DATABASE_bUpdateValueU32(CVEW, PC_CONNECT_VIEW,
                             pcc::s_u32PreviousSystemState == STATE_PC_CONNECT ? P_TESTMODE : P_NORMAL);
  U32 u32Group = 0;
  // The group is given a value only if it has none, so an existing choice survives the connection.
  if (!H_DATABASE_bFetchU32(FCID("CGRP"), &u32Group, nullptr, nullptr))
    H_DATABASE_bUpdateValueU32(FCID("CGRP"), 0, P_NORMAL);
  pcc::s_bShowWarningWindow = FALSE;
  L_SEMA_Signal(SEMA_CLEAR_ALARMS);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Undoes the entry: the earlier state returns, view and keys are given up, the channel is released
// and the receive queue leaves the wait list.
BOOLEAN T_PCC_bExitPCConnectMode() {
  T_PCC_bSetStatePCConect(FALSE);
  H_DATABASE_bUpdateValueBoolean(FCID("SVPC"), FALSE, P_NORMAL);
  U_VIEW_bUnRegisterLayer(PC_CONNECT_VIEW);
  U_KEYBOARD_bUnregisterKeys(M_PCCOM, ALL_KEYS_BUT_POWER);
  U_UART_bReleaseChannel(CHANNEL, FALSE);
  L_SEMA_Signal(SEMA_CLEAR_ALARMS);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  vSetWaitingForReceive(false);
  return TRUE;
}

BOOLEAN T_PCC_bHandleRX() {
  BOOLEAN more = TRUE;
  U16 element = 0;
  // Zero from L_QUEUE_Get means a character was taken. The receiver's state outlives the call, so
  // a line may arrive over several wake-ups.
  while (L_QUEUE_Get(Q_RECEIVE_UART0, &element) == 0) {
    const U8 c = static_cast<U8>(element & 0xFF);
    switch (s_eState) {
      case RX_WAIT_PREFIX:
        if (c == '#') s_eState = RX_WAIT_COMMAND;
        break;
      case RX_WAIT_COMMAND:
        T_PCC_u8FetchCommand(c);
        break;
      case RX_WAIT_DATA:
        more = bTakeArgumentCharacter(c);
        break;
      case RX_WAIT_CR:
        // Anything but a line end after the letter drops the command without a reply: "#T"
        // followed by 'x' runs nothing.
        if (bIsLineEnd(c)) more = T_PCC_bProcessCommand(nullptr);
        s_eState = RX_WAIT_PREFIX;
        break;
      case RX_DISCARD_LINE:
        if (bIsLineEnd(c)) s_eState = RX_WAIT_PREFIX;
        break;
      default:
        s_eState = RX_WAIT_PREFIX;
        break;
    }
  }
  // The mode is left only after the queue is empty, and not at all if the unit was started in
  // PC-connect state.
  if (!more && pcc::s_u32PreviousSystemState != STATE_PC_CONNECT) T_PCC_bExitPCConnectMode();
  return more;
}

void T_PCC_vShiftBaudrate(U32 u32Rate) {
  U32 u32Mailbox = 0;
  BOOLEAN bValid = FALSE;
  // Without a valid mailbox for the serial task the rate silently stays as it was.
  if (!H_DATABASE_bFetchU32(FCID("TURT"), &u32Mailbox, &bValid, nullptr) || !bValid) return;
  auto *pMsg = static_cast<MSG_CHANGE_BAUD_RATE *>(H_MEMORY_pvMalloc(sizeof(MSG_CHANGE_BAUD_RATE)));
  std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
  pMsg->Header.Cmd = CMD_ID_CHANGE_BAUD_RATE;
  pMsg->baud_rate = u32Rate;
  pMsg->uart = CHANNEL;
  L_MBOX_SendWait(static_cast<MBOX>(u32Mailbox), &pMsg->Header.msghdr, NORMAL_PRIORITY, SEMA_PC_CONNECT);
  // L_MBOX_SendWait returns after the receiver has finished with the message, so it still belongs
  // to this function and is freed here.
  H_MEMORY_vFree(pMsg);
  L_CLOCK_Sleep(BAUD_SHIFT_SETTLE_MS);
}

void T_PCC_vDrawScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const int lang = nCurrentLanguage();
  G_BMP_vSet(pBitmap, gCOLOR_pcolColorTable[35]);
  vDrawBlock(pBitmap, PC_Connect[lang], pBitmap->s32ClipTop);
  if (pcc::s_bShowWarningWindow) {
    // Every redraw moves the light one level. Starting at 0, the levels run 0 to 9, then 3 to 9
    // again and again.
    if (pcc::s_nLightIndex > WARNING_LIGHT_LAST) pcc::s_nLightIndex = WARNING_LIGHT_FIRST;
    H_BACKLIGHT_vChangeIntensity(pcc::s_nLightIndex++);
    vDrawBlock(pBitmap, PC_Connect_Warning[lang], (pBitmap->s32ClipTop + pBitmap->s32ClipBottom) / 2);
  }
}

void T_PCC_vRestoreFactoryDefaults() {
  H_DATABASE_bUpdateEverythingBoolean(FCID("SDBV"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  MULTI_FETCH_CONTROL_STRUCTURE control{};
  control.cMatch = 'T';
  // Ids beginning with 'T' hold task mailboxes, so this walk reaches each registered task except
  // the keyboard's.
  while (H_DATABASE_bFetchNextBeginningWith(&control)) {
    const MBOX mbox = static_cast<MBOX>(control.data.u32Val);
    if (mbox == M_KEYB) continue;
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
    pMsg->Cmd = CMD_ID_RESET_POS;
    // Sent without waiting, so the message now belongs to the receiver and must not be freed here.
    L_MBOX_Send(mbox, &pMsg->msghdr, NORMAL_PRIORITY, 0);
  }
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// ---- The task ----------------------------------------------------------------------

void T_PCC_vInit() {
  pcc::s_bShowWarningWindow = FALSE;
  // A true result means the id already existed. Two tasks cannot share it, so the unit restarts.
  if (H_DATABASE_bUpdateEverythingU32(FCID("TPCC"), M_PCCOM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the PC Connect Task Maibox");
    U_RESET_vReset();
  }
  U_UART_bRegisterForChannel(CHANNEL, '#', SEMA_PC_CONNECT);
}

void T_PCC_vHandleSemaphore(SEMA sema) {
  switch (sema) {
    case SEMA_MBOX_PCC:
      vHandleMailbox();
      break;
    case SEMA_PC_CONNECT:
      // The receive queue joins the wait list here, since the task does not listen to it outside
      // the mode.
      vSetWaitingForReceive(true);
      T_PCC_vSetPCConnectMode();
      break;
    case SEMA_QUEUE_RX0:
      T_PCC_bHandleRX();
      break;
    default:
      break;
  }
}

void T_PCC_vMain() {
  T_PCC_vInit();
  for (;;) T_PCC_vHandleSemaphore(L_SEMA_WaitMultiple(pcc::s_aWaitList));
}
