// The accessory firmware push: the task with its mailbox and timer, the update
// rows, the card's update files, the search for accessories, the decision
// about each row with the question for an older file, and the announcements
// (see t_eth_updater.h). The serving of the files is in t_eth_updater_serve.cpp.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "card/u_file.h"
#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "keyboard/u_keyboard.h"
#include "korvel/t_korvel.h"
#include "mbox_id.h"
#include "network/slp.h"
#include "network/t_ethernet.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "startup/t_startup.h"
#include "system_state.h"
#include "t_eth_updater_private.h"
#include "t_ethernet_private.h"
#include "texts/text_tables.h"
#include "util/u_crc16.h"

ETH_UPDATER_STATE s_updater;
U32 s_u32ConnectWaitMs = 10000, s_u32ReplyWaitMs = 10000, s_u32AutopilotWaitMs = 3000;

namespace {

constexpr FOURCHARID TEUD = FCID("TEUD");
constexpr FOURCHARID ISLP = FCID("ISLP");
constexpr U32 START_DELAY_MS = 5000;
constexpr U32 SEARCH_AGAIN_MS = 10000;
constexpr U32 POLL_MS = 1000;
constexpr S32 ACCEPT_LOOK_MS = 100;  // how often a free port 50945 is looked at
constexpr U32 HEADER_BYTES = 512;
constexpr U32 CRC_PIECE = 4096;
constexpr char kAuthority[] = "quorvalen";

const ETH_UPDATE_INFO kRows[END_UPDATES] = {
    {NO_UPDATE, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, FALSE, FALSE, 0, 0, 0, nullptr},
    {NMEA2K, 110, "ethhost", "service:ethacc.quorvalen", nullptr, 0, 0, nullptr, FALSE, FALSE, 0, 0, 0,
     UPD_NMEA2K_Gateway},
    {MSS, 337, "msshost", "service:mssacc.quorvalen", nullptr, 0, 0, nullptr, FALSE, FALSE, 0, 0, 0, UPD_Orbvue},
    {KR2R, 347, nullptr, nullptr, nullptr, 0, 0, nullptr, FALSE, FALSE, 0, 0, 0, UPD_Korvel_Remote},
    {KR2C, 346, nullptr, nullptr, nullptr, 0, 0, nullptr, FALSE, FALSE, 0, 0, 0, UPD_Korvel_Controller},
};

void s_vRuntimeSleep(S32 ms) { L_CLOCK_Sleep(ms); }
void (*s_pfnSleep)(S32) = s_vRuntimeSleep;

bool s_bAutopilot(S32 row) { return row == KR2R || row == KR2C; }

const char *s_pcText(const char *const *table) { return T_ETHERNET_pcText(table); }

// "1.234" of 1234.
std::string s_Version(U32 v) {
  char t[16];
  std::snprintf(t, sizeof t, "%1u.%03u", v / 1000, v % 1000);
  return t;
}

// A template with its "{...}" replaced by the name and each "#.###" by the
// next of the versions.
std::string s_Fill(const char *pcTemplate, const char *pcName, std::initializer_list<U32> versions) {
  std::string t = pcTemplate != nullptr ? pcTemplate : "";
  const size_t open = t.find('{'), close = t.find('}', open == std::string::npos ? 0 : open);
  if (open != std::string::npos && close != std::string::npos) t.replace(open, close - open + 1, pcName);
  for (U32 v : versions) {
    const size_t at = t.find("#.###");
    if (at == std::string::npos) break;
    t.replace(at, 5, s_Version(v));
  }
  return t;
}

void s_vKeys(BOOLEAN bHold) { T_ETHERNET_vHoldKeys(M_ETHUPDATE, REGISTER_REFLASH, bHold, &s_updater.keysHeld); }

void s_vClearRows() {
  for (ETH_UPDATE_INFO &row : s_updater.rows) {
    T_ETH_UPDATER_vCloseFile(row);
    row.bQueried = FALSE;
  }
}

// A card came or went in a slot.
void s_vCardChanged(U32 u32Slot, BOOLEAN bPresent) {
  s_vClearRows();
  // A gateway or 360 update waiting for its accessory has lost its file.
  if (s_updater.serving) T_ETH_UPDATER_vStopServing();
  if (!bPresent) return;
  s_pfnSleep(u32Slot == 0 ? 1000 : 2000);  // the card is mounted meanwhile
  for (U32 t = NMEA2K; t < END_UPDATES; ++t) {
    ETH_UPDATE_INFO &row = s_updater.rows[t];
    row.pFile = T_ETH_UPDATER_pfFindUpdateFile(static_cast<ETH_UPDATE_TYPE>(t), static_cast<U8>(u32Slot), &row.fileSize,
                                               &row.updateVersion, &row.crcVal);
    if (row.pFile != nullptr) T_ETH_UPDATER_vCheckClientFileReady(static_cast<ETH_UPDATE_TYPE>(t));
  }
}

// Serving starts: the gateway or 360 module fetches the file once the update
// service is announced; the timer's ticks serve it, mail between attempts.
void s_vStartServing(S32 row, S32 s32Version) {
  ETH_UPDATE_INFO &r = s_updater.rows[row];
  T_ETH_UPDATER_vRegisterService(r.updateName, s32Version, r.fileSize, r.crcVal);
  s_updater.serving = TRUE;
  T_ETH_UPDATER_vTimer(0, 0);
}

// The autopilot link is asked to have the part fetch its software.
void s_vAskAutopilot(S32 row) {
  U_KORVEL_bRequestSwUpdate(s_updater.rows[row].magicNum, ETH_UPDATER_AUTOPILOT_PORT);
  T_ETH_UPDATER_vTimer(POLL_MS, POLL_MS);
}

void s_vHandleKey(const MSG_KEY_CHANGE *k) {
  if (s_updater.state != QUERYING || k->state != KEY_DOWN) return;
  const S32 row = s_updater.registered;
  const bool east = k->key == KEY_BIT_CURSOR && k->cursor == CURSOR_EAST;
  const bool decline = k->key == KEY_BIT_EXIT || (k->key == KEY_BIT_CURSOR && k->cursor == CURSOR_WEST);
  if (east) {
    s_updater.state = UPDATING;
    s_vKeys(FALSE);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    T_ETH_UPDATER_vRedraw();
    if (s_bAutopilot(row)) {
      s_vAskAutopilot(row);
      s_updater.clientWait = row == KR2R ? 3 : 15;
    } else if (row > 0) {
      s_vStartServing(row, static_cast<S32>(ETH_UPDATER_NO_VERSION));  // so that the accessory takes the older file
    }
  } else if (decline) {
    s_updater.state = SEARCHING;
    s_vKeys(FALSE);
    if (row > 0) s_updater.rows[row].bQueried = TRUE;
    s_updater.registered = 0;
    T_ETH_UPDATER_vShowStatus(FALSE);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    T_ETH_UPDATER_vRedraw();
    T_ETH_UPDATER_vLookForClients();
  } else {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  }
}

// ---- Service location ----------------------------------------------------------------

void s_vRegReport(SLPHandle, SLPError errCode, void *pvCookie) {
  log_me("T_ETH_UPDATER_vRegisterService: Register callback %d", static_cast<int>(errCode));
  *static_cast<SLPError *>(pvCookie) = errCode;
}

void s_vDeregReport(SLPHandle, SLPError errCode, void *pvCookie) { *static_cast<SLPError *>(pvCookie) = errCode; }

SLPBoolean s_bIgnore(SLPHandle, const char *, unsigned short, SLPError errCode, void *pvCookie) {
  *static_cast<SLPError *>(pvCookie) = errCode;
  return SLP_TRUE;
}

std::string s_UpdateUrl(const char *pName, S32 s32Version, U32 u32Size, U16 u16Crc) {
  char ip[16] = "";
  T_ETHERNET_vGetIPAddress(ip);
  char url[256];
  std::snprintf(url, sizeof url, "service:%s.%s:%04d:%08u:%08x:%08x://%s,%d", pName != nullptr ? pName : "", kAuthority,
                static_cast<int>(s32Version), u32Size, static_cast<unsigned>(u16Crc), 0x4d425ce7u, ip,
                ETH_UPDATER_ACCESSORY_PORT);
  return url;
}

// Each URL found: a row whose accessory announces "NAME:VVVV:..." is ready with version VVVV.
SLPBoolean T_ETH_UPDATER_bLookForClientsCallback(SLPHandle, const char *pcSrvURL, unsigned short, SLPError errCode,
                                                 void *) {
  if (errCode != SLP_OK || pcSrvURL == nullptr) {
    if (s_updater.registered == 0) T_ETH_UPDATER_vTimer(SEARCH_AGAIN_MS, 0);
    return SLP_FALSE;
  }
  if (s_updater.state != SEARCHING) return SLP_TRUE;
  const std::string url = pcSrvURL;
  for (U32 t = NMEA2K; t <= MSS; ++t) {
    const std::string name = s_updater.rows[t].clientName;
    if (url.compare(0, name.size(), name) != 0) continue;
    const size_t at = name.size();
    if (url.size() < at + 6 || url[at] != ':' || url[at + 5] != ':') break;  // a name without the form
    U32 version = 0;
    bool digits = true;
    for (size_t k = at + 1; k < at + 5; ++k) {
      digits = digits && url[k] >= '0' && url[k] <= '9';
      version = version * 10 + static_cast<U32>(url[k] - '0');
    }
    if (!digits) break;
    s_updater.rows[t].bClientReady = TRUE;
    s_updater.rows[t].clientVersion = version;
    T_ETH_UPDATER_vCheckClientFileReady(static_cast<ETH_UPDATE_TYPE>(t));
  }
  return SLP_TRUE;
}

}  // namespace

// ---- Shared parts ---------------------------------------------------------------------

void T_ETH_UPDATER_vTimer(U32 u32FirstMs, U32 u32PeriodMs) {
  if (s_updater.pTimer != nullptr) L_TIMER_Start(s_updater.pTimer, u32FirstMs, u32PeriodMs, SEMA_TIMER_ETHUPDATE);
}

void T_ETH_UPDATER_vRedraw(void) { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

void T_ETH_UPDATER_vShowStatus(BOOLEAN bShow) {
  if (bShow) {
    U_VIEW_bRegisterLayer(T_ETH_UPDATER_vDrawStatus, CONFIRM_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                          nullptr);
  } else {
    U_VIEW_bUnRegisterLayer(CONFIRM_MENU_LAYER);
  }
  T_ETH_UPDATER_vRedraw();
}

void T_ETH_UPDATER_vCloseFile(ETH_UPDATE_INFO &row) {
  if (row.pFile != nullptr) LS_fclose(row.pFile);
  row.pFile = nullptr;
  row.updateVersion = 0;
  row.fileSize = 0;
  row.crcVal = 0;
}

void T_ETH_UPDATER_vRegisterService(const char *pName, S32 s32Version, U32 u32FileSize, U16 u16crcVal) {
  s_updater.announcedName = pName;
  s_updater.announcedVersion = s32Version;
  s_updater.announcedSize = u32FileSize;
  s_updater.announcedCrc = u16crcVal;
  SLPHandle h = nullptr;
  if (SLPOpen("en", SLP_FALSE, &h) != SLP_OK) return;
  const std::string url = s_UpdateUrl(pName, s32Version, u32FileSize, u16crcVal);
  log_me("T_ETH_UPDATER_vRegisterService: Registering %s", url.c_str());
  SLPError err = SLP_OK;
  if (SLPReg(h, url.c_str(), SLP_LIFETIME_MAXIMUM, "", "", SLP_TRUE, s_vRegReport, &err) == SLP_OK && err == SLP_OK)
    s_updater.serviceAnnounced = TRUE;
  for (const char *type : {"service:ethhost.quorvalen", "service:msshost.quorvalen"}) {
    SLPError found = SLP_OK;
    SLPFindSrvs(h, type, nullptr, nullptr, s_bIgnore, &found);
  }
  SLPClose(h);
}

void T_ETH_UPDATER_vDeregisterService(void) {
  if (!s_updater.serviceAnnounced) return;
  s_updater.serviceAnnounced = FALSE;
  SLPHandle h = nullptr;
  if (SLPOpen("en", SLP_FALSE, &h) != SLP_OK) return;
  const std::string url =
      s_UpdateUrl(s_updater.announcedName, s_updater.announcedVersion, s_updater.announcedSize, s_updater.announcedCrc);
  SLPError err = SLP_OK;
  SLPDereg(h, url.c_str(), s_vDeregReport, &err);
  SLPClose(h);
}

// ---- Rows, files, decisions --------------------------------------------------------------

U32 T_ETH_UPDATER_u32GetClientVersion(const char *pName) {
  if (pName == nullptr) return 0;
  for (U32 t = NMEA2K; t < END_UPDATES; ++t) {
    if (std::strncmp(s_pcText(s_updater.rows[t].pDispName), pName, 30) == 0) return s_updater.rows[t].clientVersion;
  }
  return 0;
}

BOOLEAN T_ETH_UPDATER_bParseHeader(const U8 *pu8Header, U32 u32Length, U32 u32Magic, U32 *pu32Version) {
  static const U8 kVersion[8] = {'@', 'V', '@', 'e', '@', 'r', '@', 0};
  U8 magic[9] = {'X', 'Y', 'Z', 'Z', 'Y'};
  for (int i = 0; i < 4; ++i) magic[5 + i] = static_cast<U8>(u32Magic >> (8 * i));
  if (pu8Header == nullptr || u32Length < sizeof magic) return FALSE;
  bool found = false;
  for (U32 at = 0; at + sizeof magic <= u32Length && !found; ++at) {
    found = std::memcmp(pu8Header + at, magic, sizeof magic) == 0;
  }
  if (!found) return FALSE;
  *pu32Version = ETH_UPDATER_NO_VERSION;
  for (U32 at = 0; at + sizeof kVersion + 4 <= u32Length; ++at) {
    if (std::memcmp(pu8Header + at, kVersion, sizeof kVersion) != 0) continue;
    const U8 *v = pu8Header + at + sizeof kVersion;
    *pu32Version = static_cast<U32>(v[0]) | (static_cast<U32>(v[1]) << 8) | (static_cast<U32>(v[2]) << 16) |
                   (static_cast<U32>(v[3]) << 24);
    break;
  }
  return TRUE;
}

FILE *T_ETH_UPDATER_pfFindUpdateFile(ETH_UPDATE_TYPE type, U8 u8MmcIndex, U32 *pu32FileSize, U32 *pu32Version,
                                     U16 *pu16Checksum) {
  if (type <= NO_UPDATE || type >= END_UPDATES) return nullptr;
  char *root = U_FILE_psCreateDeviceName("mmc", u8MmcIndex);
  if (root == nullptr) return nullptr;
  const std::string dir = L_PATH_Board(root);
  H_MEMORY_vFree(root);
  VELMAR_DIR *pDir = FS_OpenDir(dir.c_str());
  FILE *pFound = nullptr;
  for (VELMAR_DIRENT *e = FS_ReadDir(pDir); e != nullptr && pFound == nullptr; e = FS_ReadDir(pDir)) {
    char name[FS_PATH_MAX];
    U8 attr = 0;
    FS_DirEnt2Name(e, name);
    FS_DirEnt2Attr(e, &attr);
    if (attr == FS_ATTR_DIRECTORY || !U_FILE_bCheckExtension(name, "BIN")) continue;
    FILE *f = std::fopen((dir + name).c_str(), "rb");
    if (f == nullptr) continue;  // unreadable: skipped
    U8 header[HEADER_BYTES];
    U32 version = 0;
    if (std::fread(header, 1, sizeof header, f) != sizeof header ||
        !T_ETH_UPDATER_bParseHeader(header, sizeof header, s_updater.rows[type].magicNum, &version)) {
      LS_fclose(f);
      continue;
    }
    const U32 size = FS_GetFileSize(f);
    std::rewind(f);
    U16 crc = 0;
    bool first = true;
    U8 piece[CRC_PIECE];
    for (size_t n; (n = std::fread(piece, 1, sizeof piece, f)) > 0; first = false) {
      U_CRC16_vCrc16(&crc, piece, static_cast<U16>(n), first ? TRUE : FALSE);
    }
    std::rewind(f);
    *pu32FileSize = size;
    *pu32Version = version;
    *pu16Checksum = crc;
    pFound = f;
  }
  FS_CloseDir(pDir);
  return pFound;
}

void T_ETH_UPDATER_vCheckClientFileReady(ETH_UPDATE_TYPE indx) {
  if (indx <= NO_UPDATE || indx >= END_UPDATES) return;
  ETH_UPDATE_INFO &row = s_updater.rows[indx];
  U32 state = 0;
  if (H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr) && state == STATE_UPDATING_CODE) return;
  const S8 registered = s_updater.registered;
  if (row.pFile == nullptr || row.updateVersion == 0 || (registered != 0 && registered != static_cast<S8>(indx)) ||
      !row.bClientReady || row.bQueried)
    return;
  s_updater.registered = static_cast<S8>(indx);
  if (row.updateVersion > row.clientVersion) {
    s_updater.state = UPDATING;
    T_ETH_UPDATER_vShowStatus(TRUE);
    if (s_bAutopilot(indx)) {
      s_vAskAutopilot(indx);
    } else {
      s_vStartServing(indx, static_cast<S32>(row.updateVersion));
    }
  } else if (row.updateVersion == row.clientVersion) {
    s_updater.registered = 0;
  } else {
    s_updater.state = QUERYING;
    {
      std::lock_guard<std::mutex> g(s_updater.textLock);
      const std::string q =
          s_Fill(s_pcText(Update_Accessory_Query), s_pcText(row.pDispName), {row.clientVersion, row.updateVersion});
      std::snprintf(s_updater.query, sizeof s_updater.query, "%s", q.c_str());
    }
    s_vKeys(TRUE);
    T_ETH_UPDATER_vShowStatus(TRUE);
  }
}

void T_ETH_UPDATER_vLookForClients(void) {
  SLPHandle h = nullptr;
  const bool open = SLPOpen("en", SLP_FALSE, &h) == SLP_OK;
  for (U32 t = NMEA2K; t <= MSS && open; ++t) {
    if (!s_updater.rows[t].bQueried) {
      SLPFindSrvs(h, s_updater.rows[t].clientName, nullptr, nullptr, T_ETH_UPDATER_bLookForClientsCallback, nullptr);
    }
  }
  ETH_UPDATE_INFO &remote = s_updater.rows[KR2R];
  const U16 remoteVersion = T_KORVEL_u16GetRemoteSwVersion();
  remote.bClientReady = remoteVersion != 0 ? TRUE : FALSE;
  if (remoteVersion != 0) {
    remote.clientVersion = remoteVersion == 1 ? 0 : remoteVersion;
    T_ETH_UPDATER_vCheckClientFileReady(KR2R);
  }
  ETH_UPDATE_INFO &controller = s_updater.rows[KR2C];
  const U16 controllerVersion = T_KORVEL_u16GetVersion();
  if (controllerVersion != 0 || s_updater.autopilotClient >= 0) {
    controller.bClientReady = TRUE;
    controller.clientVersion = controllerVersion;
    T_ETH_UPDATER_vCheckClientFileReady(KR2C);
  } else {
    controller.bClientReady = FALSE;
  }
  if (open) {
    SLPClose(h);
  } else if (s_updater.registered == 0) {
    T_ETH_UPDATER_vTimer(SEARCH_AGAIN_MS, 0);  // no search this time: the next one later
  }
}

// ---- The task ---------------------------------------------------------------------------

void T_ETH_UPDATER_vInit(void) {
  if (H_DATABASE_bUpdateEverythingU32(TEUD, M_ETHUPDATE, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Ethernet Updater Task Mailbox");
    U_RESET_vReset();
  }
  s_updater.pTimer = L_TIMER_Allocate();
  if (s_updater.pTimer == nullptr) {
    ERROR_error(__FILE__, __LINE__, "NO TIMER");
    U_RESET_vReset();
  }
  T_ETH_UPDATER_vTimer(START_DELAY_MS, 0);
  for (FOURCHARID id : {ISLP, FCID("CSD0"), FCID("CSD1")})
    H_DATABASE_bRegisterForDataWithConditions(id, M_ETHUPDATE, TRUE, FALSE, FALSE);
  for (U32 t = 0; t < END_UPDATES; ++t) s_updater.rows[t] = kRows[t];
  s_updater.registered = 0;
  s_updater.state = SEARCHING;
}

void T_ETH_UPDATER_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_NEW_DATA: {
      const auto *m = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
      if (m->FourCharId == FCID("CSD0") || m->FourCharId == FCID("CSD1")) {
        s_vCardChanged(m->FourCharId == FCID("CSD0") ? 0 : 1, (m->bValid && (m->dbValue.u32Val & 0xFF) != 0) ? TRUE : FALSE);
      }
      break;
    }
    case CMD_ID_RESET_POS:
      s_vClearRows();
      if (s_updater.serving) T_ETH_UPDATER_vStopServing();
      break;
    case CMD_ID_KEY_CHANGE:
      s_vHandleKey(reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg));
      break;
    case CMD_ID_SHUTDOWN:
      // Nothing is left waiting on a socket or holding a file.
      if (s_updater.serving) T_ETH_UPDATER_vStopServing();
      if (s_updater.autopilotClient >= 0) T_ETH_UPDATER_vCloseAutopilot();
      s_vClearRows();
      if (s_updater.pTimer != nullptr) L_TIMER_Stop(s_updater.pTimer);
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_ETH_UPDATER_vMain(void) {
  T_ETH_UPDATER_vInit();
  T_ETH_UPDATER_vRun();
}

void T_ETH_UPDATER_vRun(void) {
  static const SEMA s_aWaitList[] = {SEMA_MBOX_ETH_UPDATER, SEMA_TIMER_ETHUPDATE, 0};
  for (;;) {
    // While port 50945 is open and free, the wait is cut short to look for a
    // part waiting there: it is taken within moments, not at the next tick
    // (10 s while searching).
    const S32 fired = T_ETH_UPDATER_bWatchAutopilotPort() ? L_SEMA_WaitMultipleTicks(s_aWaitList, ACCEPT_LOOK_MS)
                                                          : L_SEMA_WaitMultiple(s_aWaitList);
    if (fired == SEMA_MBOX_ETH_UPDATER) {
      while (RTXCMSG *p = L_MBOX_Receive(M_ETHUPDATE))
        T_ETH_UPDATER_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
    } else if (fired == SEMA_TIMER_ETHUPDATE) {
      T_ETH_UPDATER_vHandleTimer();
    }
    T_ETH_UPDATER_vTakeWaitingAutopilot();
  }
}

// ---- The status layer ------------------------------------------------------------------

void T_ETH_UPDATER_vDrawStatus(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  const ETH_UPDATE_STATE state = s_updater.state;
  const S8 row = s_updater.registered;
  if (state == SEARCHING) return;
  if (state == QUERYING) {
    std::lock_guard<std::mutex> g(s_updater.textLock);
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    const U16 width = static_cast<U16>(std::max<S32>(pBitmap->pixels_wide - 348, 100));
    U16 n = U_DIALOG_u16ExtractTextIntoLines(s_updater.query, lines, std_16x17_font_def_ptr, width);
    if (n > ETH_UPDATER_QUERY_LINES) n = ETH_UPDATER_QUERY_LINES;
    T_STARTUP_EDIT_vDrawConfirmBox(pBitmap, lines, n, static_cast<U32>(nCurrentLanguage()));
    return;
  }
  std::string text;
  if (state == UPDATING) {
    const char *name = (row > 0 && row < static_cast<S8>(END_UPDATES)) ? s_pcText(s_updater.rows[row].pDispName) : "";
    text = s_Fill(s_pcText(Updating_Accessory), name, {});
  } else {
    text = s_pcText(state == FINISHED_UPDATING ? Update_Finished : Software_Download_Failed);
  }
  U_DIALOG_vDrawDialog(pBitmap, text.c_str(), std_11x14_font_def_ptr, 2, 533, nullptr, nullptr, JUSTIFICATION_CENTER,
                       JUSTIFICATION_SCREEN_CENTER);
}

// ---- For tests -----------------------------------------------------------------------------

const ETH_UPDATE_INFO *T_ETH_UPDATER_psRow(ETH_UPDATE_TYPE type) {
  return type < END_UPDATES ? &s_updater.rows[type] : nullptr;
}
S8 T_ETH_UPDATER_s8Registered(void) { return s_updater.registered; }
ETH_UPDATE_STATE T_ETH_UPDATER_eState(void) { return s_updater.state; }

void T_ETH_UPDATER_vSetWaits(U32 u32ConnectMs, U32 u32ReplyMs, U32 u32AutopilotMs) {
  s_u32ConnectWaitMs = u32ConnectMs;
  s_u32ReplyWaitMs = u32ReplyMs;
  s_u32AutopilotWaitMs = u32AutopilotMs;
}

void T_ETH_UPDATER_vSetSleep(void (*pfnSleepMs)(S32)) {
  s_pfnSleep = pfnSleepMs != nullptr ? pfnSleepMs : s_vRuntimeSleep;
}

void T_ETH_UPDATER_vResetState(void) {
  if (s_updater.serving) T_ETH_UPDATER_vStopServing();
  if (s_updater.autopilotClient >= 0) T_ETH_UPDATER_vCloseAutopilot();
  if (s_updater.autopilotListen >= 0) close(s_updater.autopilotListen);
  s_updater.autopilotListen = -1;
  s_vClearRows();
  if (s_updater.pTimer != nullptr) L_TIMER_Release(s_updater.pTimer);
  s_updater.pTimer = nullptr;
  for (U32 t = 0; t < END_UPDATES; ++t) s_updater.rows[t] = kRows[t];
  s_updater.registered = 0;
  s_updater.state = SEARCHING;
  s_updater.announcedVersion = 0;
  s_updater.serviceAnnounced = FALSE;
  s_updater.serving = FALSE;
  s_updater.autopilotRegistered = FALSE;
  s_updater.clientWait = 0;
  s_updater.protocol = 0;
  s_updater.keysHeld = FALSE;
  s_u32ConnectWaitMs = 10000;
  s_u32ReplyWaitMs = 10000;
  s_u32AutopilotWaitMs = 3000;
}
