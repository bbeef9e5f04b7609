// The PC-connect commands: link, identity, settings, the owner's text,
// navigation data by XMODEM and maintenance.
#include <array>
#include <cstdio>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "accessory/u_hex.h"
#include "accessory/u_xmodem.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_version.h"
#include "keyboard/t_keyboard.h"
#include "nav/t_nav_data_link.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "settings/h_nvram.h"
#include "settings/t_nvram.h"
#include "settings/u_shutdown.h"
#include "t_pcc_private.h"

namespace {

constexpr U8 CHANNEL = 0;
constexpr U32 NORMAL_RATE = 38400;
constexpr U32 FAST_RATE = 115200;
// Gives the acknowledgement time to leave at the old rate before the channel changes.
constexpr U32 ACK_BEFORE_SHIFT_MS = 100;
// Four id characters, "0x" and eight digits: 4 + 2 + 8 = 14, the same form T_PCC_vSendItem
// produces.
constexpr U32 ITEM_CHARACTERS = 14;  // "SLNG0x0000000A"
constexpr U32 PERSONAL_BYTES = sizeof(PERSONALIZATION_DATA_BLOCK);
constexpr U32 MAX_WAYPOINTS = 3000;
constexpr U32 MAX_ROUTES = 50;
constexpr U32 MAX_TRACKS = 50;

// The reply follows this order, and ids the database does not hold are skipped.
constexpr std::array<FOURCHARID, 9> fcidToSend = {FCID("SEDB"), FCID("SEDU"), FCID("SEIB"),
                                                  FCID("SEIU"), FCID("SENB"), FCID("SENU"),
                                                  FCID("SETB"), FCID("SMDL"), FCID("SIMT")};

// One possible accessory: its database id, the two digits sent for it and whether the database
// holds it.
typedef struct tag_FOURCHARID_XREF {
  FOURCHARID id;
  char acName[3];
  BOOLEAN bFound;
} FOURCHARID_XREF;

constexpr U32 XREF_ROWS = 30;

// The values are bits: KILL_ALL is 1 + 2, so it satisfies both erase checks in T_PCC_bWipeFlash.
typedef enum tag_WHAT_2_KILL { KILL_NVR = 1, KILL_NAV = 2, KILL_ALL = 3 } WHAT_2_KILL;

// Tasks the shutdown is told to spare, this one among them, because it still has the erasing to
// do. The zero ends the list.
const FOURCHARID kNoKillList[] = {FCID("TPCC"), FCID("TVUE"), FCID("TDSP"), 0};

void vSend(const char *pcText) { T_PCC_vSendString(reinterpret_cast<const U8 *>(pcText)); }
void vRespond(const char *pcText) {
  T_PCC_vSendResponse(reinterpret_cast<const U8 *>(pcText), static_cast<U32>(std::strlen(pcText)));
}

// The id of the argument's first four characters, zero bytes after a shorter one.
FOURCHARID fcidFromText(const U8 *pu8Text) {
  // The first character goes into the lowest byte, matching T_PCC_vSendItem: "SLNG" becomes
  // 0x474E4C53.
  FOURCHARID id = 0;
  for (int i = 0; i < 4 && pu8Text[i] != 0; ++i) id |= static_cast<FOURCHARID>(pu8Text[i]) << (8 * i);
  return id;
}

// Returns 0 when the settings task has no mailbox registered, which callers treat as failure.
MBOX mboxSettingsTask() {
  U32 u32Mailbox = 0;
  return H_DATABASE_bFetchU32(FCID("TNVR"), &u32Mailbox, nullptr, nullptr) ? static_cast<MBOX>(u32Mailbox) : 0;
}

// Asks the settings task for the personal block in the buffer; its answer.
BOOLEAN bExchangePersonal(CMD_ID cmd, U8 *pu8Buffer) {
  const MBOX mbox = mboxSettingsTask();
  if (mbox == 0) return FALSE;
  auto *pMsg = static_cast<MSG_READ_PERSONALIZED *>(H_MEMORY_pvMalloc(sizeof(MSG_READ_PERSONALIZED)));
  std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
  pMsg->msg.Cmd = cmd;
  // The message carries only a pointer, so the settings task works directly in the caller's
  // buffer. That buffer must hold a whole PERSONALIZATION_DATA_BLOCK and stay alive until the wait
  // below ends.
  pMsg->pPersonData = reinterpret_cast<PERSONALIZATION_DATA_BLOCK *>(pu8Buffer);
  BOOLEAN bSuccess = FALSE;
  // The task's answer is read only if the wait itself succeeded; otherwise the result stays FALSE.
  if (L_MBOX_SendWait(mbox, &pMsg->msg.msghdr, NORMAL_PRIORITY, SEMA_PC_CONNECT) == 0) bSuccess = pMsg->bSuccess;
  H_MEMORY_vFree(pMsg);
  return bSuccess;
}

BOOLEAN T_PCC_bReadPersonalizationData(U8 *pu8Buffer) {
  if (!bExchangePersonal(CMD_ID_READ_PERSONALIZED, pu8Buffer)) {
    T_PCC_vSendNak();
    return TRUE;
  }
  // The length is bounded because a completely filled block has no terminating zero.
  T_PCC_vSendResponse(pu8Buffer, static_cast<U32>(strnlen(reinterpret_cast<const char *>(pu8Buffer), PERSONAL_BYTES)));
  return TRUE;
}

BOOLEAN T_PCC_bWritePersonalizationData(U8 *pu8Buffer) {
  // The bytes behind a shorter text's zero are stored too: make them zeros.
  const size_t n = std::strlen(reinterpret_cast<const char *>(pu8Buffer));
  if (n < PERSONAL_BYTES) std::memset(pu8Buffer + n, 0, PERSONAL_BYTES - n);
  if (bExchangePersonal(CMD_ID_WRITE_PERSONALIZED, pu8Buffer))
    T_PCC_vSendAck();
  else
    T_PCC_vSendNak();
  return TRUE;
}

// One download: the store's stream through the XMODEM transmitter. A
// transfer the computer abandons gives the store's lock and buffer back.
void vSendNavigationData(TRANSMIT_BLOCK_FUNCTION pfFill) {
  // The computer must see the acknowledgement before the XMODEM transfer takes over the channel.
  T_PCC_vSendAck();
  auto *pu8Block = static_cast<U8 *>(H_MEMORY_pvMalloc(NAV_DATA_LINK_BLOCK));
  T_NAV_DATA_vFillBufferInit();
  if (!U_XMODEM_bTransmit(CHANNEL, pu8Block, static_cast<S32>(NAV_DATA_LINK_BLOCK), pfFill, nullptr)) {
    log_me("PC connect: navigation data download not completed");
    T_NAV_DATA_vFillBufferAbandon();
  }
  H_MEMORY_vFree(pu8Block);
}

void vSendItemList(char cMatch) {
  MULTI_FETCH_CONTROL_STRUCTURE control{};
  control.cMatch = static_cast<BYTE>(cMatch);
  // Serves twice: it chooses '#' or ',' before an item, and if still set at the end it shows that
  // nothing matched, so a refusal goes out instead of a line end.
  bool bFirst = true;
  while (H_DATABASE_bFetchNextBeginningWith(&control)) {
    vSend(bFirst ? "#" : ",");
    bFirst = false;
    T_PCC_vSendItem(control.id, control.data);
  }
  if (bFirst)
    T_PCC_vSendNak();
  else
    vSend("\r\n");
}

// One item of an 's' list at pu8Item: written and acknowledged, or refused.
void vWriteOneItem(const U8 *pu8Item) {
  const FOURCHARID id = fcidFromText(pu8Item);
  // A 'T' id is a task's mailbox: a value there would misroute its messages.
  if (pu8Item[0] == 'T') {
    log_me("PC connect: write to task mailbox id refused");
    T_PCC_vSendNak();
    return;
  }
  U8 bigEndian[4] = {0, 0, 0, 0};
  // Offset 6 passes the four id characters and the "0x"; the next eight digits fill four bytes,
  // highest first. "0000000A" gives 0, 0, 0, 10 and so the value 10.
  U_HEX_v2Hex(pu8Item + 6, bigEndian, 4);
  const U32 u32Value = (static_cast<U32>(bigEndian[0]) << 24) | (static_cast<U32>(bigEndian[1]) << 16) |
                       (static_cast<U32>(bigEndian[2]) << 8) | bigEndian[3];
  H_DATABASE_bUpdateValueU32(id, u32Value, P_NORMAL);
  T_PCC_vSendAck();
}

}  // namespace

// ---- Link --------------------------------------------------------------------------

BOOLEAN T_PCC_bSendTest(U8 *pu8Buffer) {
  // A null pointer is the normal case here, since commands without data get no argument buffer.
  // The same check opens several handlers below.
  if (pu8Buffer == nullptr) vRespond("1234567890");
  return TRUE;
}

// The acknowledgement goes out first, at the rate the computer is still using, and the channel
// changes only after the pause.
BOOLEAN T_PCC_bSetNormalBaudRate(U8 *pu8Buffer) {
  if (pu8Buffer != nullptr) return TRUE;
  T_PCC_vSendAck();
  L_CLOCK_Sleep(ACK_BEFORE_SHIFT_MS);
  T_PCC_vShiftBaudrate(NORMAL_RATE);
  return TRUE;
}

// The reverse of the normal-rate command: the channel changes first, so the computer must already
// listen at 115200 to read the acknowledgement.
BOOLEAN T_PCC_bSetFastBaudRate(U8 *pu8Buffer) {
  if (pu8Buffer != nullptr) return TRUE;
  T_PCC_vShiftBaudrate(FAST_RATE);
  T_PCC_vSendAck();
  return TRUE;
}

// FALSE is what makes T_PCC_bHandleRX leave the mode once its queue is empty.
BOOLEAN T_PCC_bQuit(U8 *) {
  T_PCC_vSendAck();
  return FALSE;
}

// ---- Identity and status -----------------------------------------------------------

BOOLEAN T_PCC_bSendModel(U8 *pu8Buffer) {
  if (pu8Buffer != nullptr) return TRUE;
  U32 u32Model = 0;
  if (!H_DATABASE_bFetchU32(FCID("SMDL"), &u32Model, nullptr, nullptr)) {
    T_PCC_vSendNak();
    return TRUE;
  }
  // Eight hexadecimal digits and the terminating zero.
  char acText[9];
  std::snprintf(acText, sizeof acText, "%08X", u32Model);
  vRespond(acText);
  return TRUE;
}

BOOLEAN T_PCC_bSendVersion(U8 *pu8Buffer) {
  if (pu8Buffer != nullptr) return TRUE;
  const VERSION_INFO *p = VERSION_pversion_infoGetCurrentVersion();
  vSend("#Ver.");
  T_PCC_vSendString(p->version);
  vSend(";Dat.");
  T_PCC_vSendString(p->date);
  vSend(";Rev.");
  T_PCC_vSendString(p->rev);
  vSend(";Spd.");
  T_PCC_vSendString(p->speed);
  vSend("\r\n");
  return TRUE;
}

BOOLEAN T_PCC_bSendSerialNum(U8 *) {
  vSend("#");
  bool bFirst = true;
  for (FOURCHARID id : fcidToSend) {
    DB_DATA_TYPE data;
    // A missing id is passed over without a comma, so the list has no empty places.
    if (!H_DATABASE_bFetch(id, &data, nullptr, nullptr)) continue;
    if (!bFirst) vSend(",");
    bFirst = false;
    T_PCC_vSendItem(id, data);
  }
  if (bFirst)
    T_PCC_vSendNak();
  else
    vSend("\r\n");
  return TRUE;
}

BOOLEAN T_PCC_bFetchNavNVRAMVer(U8 *) {
  vRespond("2");
  return TRUE;
}

BOOLEAN T_PCC_bFetchNavVersions(U8 *) {
  vRespond("3,3,3");
  return TRUE;
}

BOOLEAN T_PCC_bGetNavDataSpace(U8 *) {
  U32 u32Tracks = 0;
  S32 nRoutes = 0;
  // Both arrays are sized to the limits reported below. Only the counts reach the reply, not the
  // entries themselves.
  std::array<U16, MAX_TRACKS> tracks{};
  std::array<U16, MAX_ROUTES> routes{};
  T_NAV_vGetTracks(&u32Tracks, tracks.data());
  T_NAV_vGetRoutes(&nRoutes, routes.data());
  char acText[64];
  std::snprintf(acText, sizeof acText, "#W:%d/%u,G:%d/%d,R:%d/%u,T:%u/%u\r\n",
                static_cast<int>(T_NAV_TWR_nGetWaypointCount()), MAX_WAYPOINTS,
                static_cast<int>(T_NAV_TWR_nGetGroupVisibleCount()), static_cast<int>(T_NAV_TWR_nGetGroupTotalCount()),
                static_cast<int>(nRoutes), MAX_ROUTES, u32Tracks, MAX_TRACKS);
  vSend(acText);
  return TRUE;
}

BOOLEAN T_PCC_bSendAccessories(U8 *) {
  std::array<FOURCHARID_XREF, XREF_ROWS> xref{};
  for (U32 i = 0; i < XREF_ROWS; ++i) {
    // Index 0 becomes "01" and index 29 becomes "30", so the ids run from XX01 to XX30.
    std::snprintf(xref[i].acName, sizeof xref[i].acName, "%02u", i + 1);
    xref[i].id = FCID('X', 'X', xref[i].acName[0], xref[i].acName[1]);
  }
  MULTI_FETCH_CONTROL_STRUCTURE control{};
  control.cMatch = 'X';
  // Matches are only marked here and sent afterwards, so the reply follows table order whatever
  // order the database returns. Ids beginning with 'X' that are not in the table are ignored.
  while (H_DATABASE_bFetchNextBeginningWith(&control))
    for (auto &row : xref)
      if (row.id == control.id) row.bFound = TRUE;
  bool bFirst = true;
  for (const auto &row : xref) {
    if (!row.bFound) continue;
    vSend(bFirst ? "#" : ",");
    bFirst = false;
    vSend(row.acName);
  }
  if (bFirst)
    T_PCC_vSendNak();
  else
    vSend("\r\n");
  return TRUE;
}

// ---- Settings ----------------------------------------------------------------------

BOOLEAN T_PCC_bSendSItems(U8 *pu8Buffer) {
  // No argument asks for every item beginning with 'S'; otherwise the first four characters name a
  // single item of any kind.
  if (pu8Buffer == nullptr || pu8Buffer[0] == 0) {
    vSendItemList('S');
    return TRUE;
  }
  const FOURCHARID id = fcidFromText(pu8Buffer);
  DB_DATA_TYPE data;
  if (!H_DATABASE_bFetch(id, &data, nullptr, nullptr)) {
    T_PCC_vSendNak();
    return TRUE;
  }
  vSend("#");
  T_PCC_vSendItem(id, data);
  vSend("\r\n");
  return TRUE;
}

BOOLEAN T_PCC_bWriteSettings(U8 *pu8Buffer) {
  if (pu8Buffer == nullptr) return TRUE;
  const size_t length = std::strlen(reinterpret_cast<const char *>(pu8Buffer));
  // An empty argument or a bare four-character id holds no value to write, so it is answered as a
  // read.
  if (length == 0 || length == 4) return T_PCC_bSendSItems(pu8Buffer);
  size_t position = 0;
  while (position < length) {
    // A remainder too short for a full item is refused and ends the loop. Items before it remain
    // written, each with its own acknowledgement.
    if (length - position < ITEM_CHARACTERS) {
      log_me("PC connect: settings item of %u characters refused", static_cast<unsigned>(length - position));
      T_PCC_vSendNak();
      break;
    }
    vWriteOneItem(pu8Buffer + position);
    position += ITEM_CHARACTERS;
    // The comma is optional. Two items joined by one take 29 characters, so the position goes 0,
    // 15, 29. At the end this reads the terminating zero, which is still inside the buffer.
    if (pu8Buffer[position] == ',') ++position;
  }
  // Signalled once for the whole list and also after a refusal, since earlier items may have
  // changed.
  L_SEMA_Signal(SEMA_NVRAM_UPDATE);
  return TRUE;
}

BOOLEAN T_PCC_bPersonalize(U8 *pu8Buffer) {
  if (pu8Buffer == nullptr) return TRUE;
  // An empty argument reads the owner's text back into this same buffer; anything else is stored
  // as the new text.
  return pu8Buffer[0] == 0 ? T_PCC_bReadPersonalizationData(pu8Buffer) : T_PCC_bWritePersonalizationData(pu8Buffer);
}

// ---- Navigation data ---------------------------------------------------------------

BOOLEAN T_PCC_bSendExGPSData(U8 *) {
  // Differs from T_PCC_bSendGPSData only in the fill function, which decides what the stream
  // contains.
  vSendNavigationData(T_NAV_DATA_u32FillBufferSegment);
  return TRUE;
}

BOOLEAN T_PCC_bSendGPSData(U8 *) {
  vSendNavigationData(T_NAV_DATA_u32FillNoGroupBufferSegment);
  return TRUE;
}

// The upload replaces the unit's data only when the transfer ended normally;
// a cancelled or empty one keeps what the unit had.
BOOLEAN T_PCC_bGetExGPSData(U8 *) {
  auto *pu8Block = static_cast<U8 *>(H_MEMORY_pvMalloc(NAV_DATA_LINK_BLOCK));
  S32 s32Size = static_cast<S32>(NAV_DATA_LINK_BLOCK);
  T_PCC_vSendAck();
  // The save buffer is prepared before the first block can arrive and freed on both outcomes,
  // after the commit if there is one.
  T_NAV_DATA_vSaveBufferInit();
  if (U_XMODEM_bReceive(CHANNEL, pu8Block, &s32Size, T_NAV_DATA_vSaveBufferSegment, nullptr))
    T_NAV_DATA_vSaveBufferCommit();
  else
    log_me("PC connect: navigation data upload not completed, the unit keeps its data");
  T_NAV_DATA_vSaveBufferFree();
  H_MEMORY_vFree(pu8Block);
  return TRUE;
}

BOOLEAN T_PCC_bGetGPSData(U8 *) {
  pcc::s_bShowWarningWindow = TRUE;
  T_PCC_vSendNak();
  // FALSE is passed up as it is for the quit command, so the refusal also asks to leave the mode.
  return FALSE;
}

// ---- Maintenance -------------------------------------------------------------------

BOOLEAN T_PCC_bWipeFlash(U8 *pu8Buffer) {
  if (pu8Buffer == nullptr) return TRUE;
  const char *pcArg = reinterpret_cast<const char *>(pu8Buffer);
  WHAT_2_KILL eKill;
  if (std::strcmp(pcArg, "ALL") == 0)
    eKill = KILL_ALL;
  else if (std::strcmp(pcArg, "NVR") == 0)
    eKill = KILL_NVR;
  else if (std::strcmp(pcArg, "NAV") == 0)
    eKill = KILL_NAV;
  else
    return TRUE;
  log_me("PC connect: erasing %s and restarting", pcArg);
  // The other tasks are shut down before anything is erased, so they do not go on using or
  // rewriting the stores meanwhile.
  U_SHUTDOWN_vShutdown(kNoKillList);
  if (eKill & KILL_NVR) H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE_1, NVR_SCRATCH_CODE_2);
  if (eKill & KILL_NAV) {
    // Initialised again straight after the erase, so an empty store is in place before the
    // restart.
    T_NAV_NVRAM_vErase();
    T_NAV_NVRAM_vInit();
  }
  // Nothing is returned because the reset ends the program, and the computer gets no
  // acknowledgement.
  U_RESET_vReset();
}

BOOLEAN T_PCC_bStartReFlash(U8 *pu8Buffer) {
  if (pu8Buffer != nullptr) return TRUE;
  H_DATABASE_bUpdateValueBoolean(FCID("SSRD"), TRUE, P_NORMAL);
  T_KEYBOARD_vRestoreFactoryDefaults();
  U32 u32Mailbox = 0;
  if (H_DATABASE_bFetchU32(FCID("TKBD"), &u32Mailbox, nullptr, nullptr)) {
    auto *pMsg = static_cast<MSG_INITIATE_SHUTDOWN *>(H_MEMORY_pvMalloc(sizeof(MSG_INITIATE_SHUTDOWN)));
    std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
    pMsg->header.Cmd = CMD_ID_INITIATE_SHUTDOWN;
    // Together with bPowerOff set to FALSE this asks for a restart, not for the unit to be
    // switched off.
    pMsg->bReset = TRUE;
    pMsg->bPowerOff = FALSE;
    // Sent without waiting, so the receiver owns the message, and this handler returns while the
    // shutdown is still to come.
    L_MBOX_Send(static_cast<MBOX>(u32Mailbox), &pMsg->header.msghdr, NORMAL_PRIORITY, 0);
  }
  return TRUE;
}
