// Software update from a card: a file for this model with another version is
// confirmed twice by the user, then its path is handed to the parent process
// and the program ends with 20 plus the slot.
#include "t_mmc_update.h"
#include "fcid.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>

#include "card/t_mmc.h"
#include "card/u_file.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_version.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "keyboard/t_keyboard.h"
#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "mbox_id.h"
#include "menu/u_menu_controls.h"
#include "navinfo/t_nav_alarm.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "settings/u_shutdown.h"
#include "system_state.h"
#include "t_mmc_task.h"
#include "texts/text_tables.h"

namespace {

// Scans a card's root for .BIN files, reads each one's trailer and, when it names this model and
// another version, puts two questions to the user. While a question is up, the card task stays in
// T_MMC_vReflashWait, where key messages move s_eReflashState; Confirmed loops on that state until
// it leaves the waiting value. The draw functions read the same state, plus the question text
// under s_textLock, so text and state are set before a redraw is signalled. After two
// confirmations HandOver writes the path file before it changes any setting, and it does not
// return.
const FOURCHARID SSRD = FCID("SSRD");
const FOURCHARID CMMC = FCID("CMMC");

constexpr U32 kQuestionKeys = 0xFBFE;  // every key but POWER
constexpr U32 kAllKeys = 0xFFFF;
constexpr char kHandOver[] = "/tmp/up_fname.txt";
constexpr size_t kQuestionChars = 300;

// The models an update file may name.
typedef struct tag_LINUX_MODEL_NAME {
  U32 u32Model;
  const char *pcName;
} LINUX_MODEL_NAME;
// A unit whose model number has no row here takes no update at all, not even a file marked "all",
// because UpdateVersion needs the name first.
constexpr LINUX_MODEL_NAME sLinuxModelNames[] = {
    {290, "DU290"},
    {291, "DU291"},
};

// Written by the card task, read by the view task's draw functions.
std::atomic<U32> s_eReflashState{REFLASH_ABORT};
// Gates T_MMC_vDrawConfirmMessage: set once text and state are ready, cleared before the layer is
// unregistered.
std::atomic<bool> s_bQuestionShown{false};
// Guards s_cQuestion, which one thread rewrites while another copies it out. It is not recursive,
// so SetQuestion and T_MMC_vGetQuestion must not be called with it held.
std::mutex s_textLock;
char s_cQuestion[kQuestionChars + 1] = "";

void SetQuestion(const std::string &text) {
  std::lock_guard<std::mutex> g(s_textLock);
  std::snprintf(s_cQuestion, sizeof s_cQuestion, "%s", text.c_str());
}

// The text with each "#.###" replaced, in order, by a version as "%1d.%03d".
std::string WithVersions(const char *pcText, std::initializer_list<int> versions) {
  std::string out = pcText;
  for (int v : versions) {
    // A replaced placeholder holds digits and no longer matches, so the search from the start
    // finds the next one: 2150 gives "2.150", then 2005 gives "2.005". Surplus versions are
    // ignored and surplus placeholders stay in the text.
    const size_t at = out.find("#.###");
    if (at == std::string::npos) break;
    char number[24];
    std::snprintf(number, sizeof number, "%1d.%03d", v / 1000, v % 1000);
    out.replace(at, 5, number);
  }
  return out;
}

int RunningVersion() {
  const VERSION_INFO *v = VERSION_pversion_infoGetCurrentVersion();
  // The length is bounded by the field size, so a version that fills the field without a
  // terminator is still read correctly.
  const char *text = reinterpret_cast<const char *>(v->version);
  return T_MMC_nVersionX1000(text, strnlen(text, sizeof v->version));
}

const char *ModelName(U32 u32Model) {
  for (const auto &row : sLinuxModelNames) {
    if (row.u32Model == u32Model) return row.pcName;
  }
  return nullptr;
}

// The card version of an update file meant for this unit, or 0.
int UpdateVersion(const char *pcPath) {
  FILE *f = std::fopen(L_PATH_Board(pcPath).c_str(), "rb");
  if (f == nullptr) return 0;
  char trailer[MMC_TRAILER_BYTES];
  // The size is cast to long before the minus sign, since negating an unsigned size_t would wrap.
  // A file shorter than the trailer makes the seek fail and so counts as no update.
  const bool read = std::fseek(f, -static_cast<long>(sizeof trailer), SEEK_END) == 0 &&
                    std::fread(trailer, 1, sizeof trailer, f) == sizeof trailer;
  std::fclose(f);
  U32 u32Model = 0;
  BOOLEAN bValid = FALSE;
  if (!read || !H_DATABASE_bFetchU32(SMDL, &u32Model, &bValid, nullptr) || !bValid) return 0;
  const char *pcName = ModelName(u32Model);
  char model[MMC_TRAILER_VALUE_CHARS + 1], version[MMC_TRAILER_VALUE_CHARS + 1];
  if (pcName == nullptr || !bGetUpdateString(trailer, "model", model)) return 0;
  if (std::strcmp(model, pcName) != 0 && std::strcmp(model, "all") != 0) return 0;
  if (!bGetUpdateString(trailer, "version", version)) return 0;
  long n = 0;
  // The trailer's version is already in thousandths: "2150" means 2.150 and compares directly with
  // RunningVersion. Reading stops at the first non-digit, so a value without leading digits gives
  // 0, "not for this unit". The bound on n keeps the result at 999999999 or less, which fits an
  // int.
  for (const char *p = version; *p >= '0' && *p <= '9' && n < 100000000; ++p) n = n * 10 + (*p - '0');
  return static_cast<int>(n);
}

void RegisterKeys(U32 u32Keys) {
  U_KEYBOARD_bRegisterKeys(M_MMC, u32Keys, KEY_DOWN, FALSE, FALSE, CURSOR_4, REGISTER_REFLASH);
}

void Redraw() { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

// Store s_eReflashState before calling this: the progress screen chooses its content by that state
// and draws nothing in states other than REFLASH_STARTING and REFLASH_MMC_READ_FAILURE.
void ShowFullScreen() {
  H_DATABASE_bUpdateEverythingBoolean(CMMC, TRUE, P_HIGHEST, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  U_VIEW_bRegisterLayer(T_MMC_vDrawReflashProgressScreen, MMC_FULL_SCREEN, USED_BY_NONE, 0, CMMC, TRUE, nullptr,
                        nullptr, nullptr);
  H_DATABASE_bUpdateValueU32(CVEW, MMC_FULL_SCREEN, P_HIGHEST);
}

// The parent process reads the update's path from here. Written whole or not
// at all: stale file removed, temporary file synced and renamed (its folder
// synced), read back.
bool WriteHandOver(const char *pcUpdatePath) {
  const std::string path = L_PATH_Board(kHandOver);
  const std::string temporary = path + ".tmp";
  // The old file goes first, so that a failure further down cannot leave an earlier update's path
  // for the parent process to find.
  std::remove(path.c_str());
  FILE *f = std::fopen(temporary.c_str(), "w");
  if (f == nullptr) {
    log_me("hand-over file %s: %s\n", temporary.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = std::fprintf(f, "%s", pcUpdatePath) == static_cast<int>(std::strlen(pcUpdatePath));
  if (!ok) log_me("fprintf failed: %s\n", std::strerror(errno));
  if (ok && std::fflush(f) != 0) {
    log_me("fflush failed: %s\n", std::strerror(errno));
    ok = false;
  }
  // The data must be on the disk before the rename; otherwise a power cut could leave the final
  // name on an incomplete file.
  if (ok && fsync(fileno(f)) != 0) {
    log_me("fsync failed: %s\n", std::strerror(errno));
    ok = false;
  }
  // Runs even after an earlier failure so the handle is released, and its result counts because
  // closing can still report a write error.
  if (std::fclose(f) != 0) {
    log_me("fclose failed: %s\n", std::strerror(errno));
    ok = false;
  }
  if (ok && !LS_bReplaceFile(temporary.c_str(), path.c_str())) {
    log_me("rename of the hand-over file failed: %s\n", std::strerror(errno));
    ok = false;
  }
  if (!ok) {
    std::remove(temporary.c_str());
    return false;
  }
  char back[FS_PATH_MAX + 1] = "";
  if (FILE *r = std::fopen(path.c_str(), "r"); r != nullptr) {
    // Reads at most FS_PATH_MAX bytes into a buffer one larger, leaving room for the terminator.
    // If the file cannot be opened, back stays empty and the comparison below rejects it.
    back[std::fread(back, 1, FS_PATH_MAX, r)] = '\0';
    std::fclose(r);
  }
  if (std::strcmp(back, pcUpdatePath) != 0) {
    log_me("hand-over file reads back \"%s\"\n", back);
    std::remove(path.c_str());
    return false;
  }
  return true;
}

// The hand-over could not be written: nothing of the unit was changed; say so
// and restart.
[[noreturn]] void ReadFailure() {
  s_eReflashState.store(REFLASH_MMC_READ_FAILURE);
  ShowFullScreen();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  Redraw();
  // Keeps the failure screen up for five slot-poll pauses, nominally five seconds, before the
  // reset.
  for (int i = 0; i < 5; ++i) T_MMC_vPause();
  U_RESET_vReset();
}

[[noreturn]] void HandOver(int numID, const char *pcUpdatePath, int nCardVersion) {
  // Must stay the first step: on failure the unit restarts with its settings untouched, whereas
  // the steps after it restore factory defaults and shut the program down.
  if (!WriteHandOver(pcUpdatePath)) ReadFailure();
  H_DATABASE_bUpdateEverythingBoolean(SSRD, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_KEYBOARD_vRestoreFactoryDefaults();
  s_eReflashState.store(REFLASH_STARTING);
  SetQuestion(WithVersions(T_MMC_pcText(MMC_Updating), {nCardVersion}));
  RegisterKeys(kAllKeys);  // no key reaches another task any more
  ShowFullScreen();
  Redraw();
  sched_yield();
  Redraw();
  T_MMC_vPause();
  static const FOURCHARID kKeep[] = {FCID("TMMC"), FCID("TVUE"), FCID("TDSP"), 0};
  U_SHUTDOWN_vShutdown(kKeep);
  // The exit code tells the parent which slot holds the file: 20 for slot 0, 21 for slot 1.
  lm_exit(__FILE__, __LINE__, 20 + numID);
}

// The two questions; TRUE when the user confirmed both.
bool Confirmed(int nRunning, int nCard) {
  U32 u32State = STATE_NORMAL_RUN;
  H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr);
  H_DATABASE_bUpdateValueU32(CCST, STATE_UPDATING_CODE, P_NORMAL);
  // Keys pressed from here on wait in the mailbox. They are handled only in T_MMC_vReflashWait, by
  // which time the first waiting state has been stored.
  RegisterKeys(kQuestionKeys);
  SetQuestion(WithVersions(T_MMC_pcText(MMC_Replace_Question), {nRunning, nCard}));
  U_VIEW_bRegisterLayer(T_MMC_vDrawConfirmMessage, MMC_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  s_eReflashState.store(REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE);
  s_bQuestionShown.store(true);
  Redraw();
  sched_yield();
  while (s_eReflashState.load() == REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE) T_MMC_vReflashWait();
  if (s_eReflashState.load() != REFLASH_ABORT) {
    // Equal versions never get here, as the caller handles them. With 2150 running, a card version
    // of 2100 gets the older text with both numbers, while 2200 gets the newer text with the
    // card's number only.
    SetQuestion(nCard < nRunning ? WithVersions(T_MMC_pcText(MMC_Abort_Older), {nRunning, nCard})
                                 : WithVersions(T_MMC_pcText(MMC_Abort_Newer), {nCard}));
    Redraw();
    while (s_eReflashState.load() == REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE) T_MMC_vReflashWait();
  }
  H_DATABASE_bUpdateValueU32(CCST, T_MMC_eLastSystemState(), P_NORMAL);
  // Cleared before the layer goes, so a draw call that still arrives returns without painting the
  // old question.
  s_bQuestionShown.store(false);
  U_VIEW_bUnRegisterLayer(MMC_MESSAGE_LAYER);
  U_KEYBOARD_bUnregisterKeys(M_MMC, kQuestionKeys);
  if (s_eReflashState.load() == REFLASH_PROCEED) return true;
  // Reached on refusal, on EXIT and on shutdown: the system state read on entry is put back,
  // replacing the one written above.
  H_DATABASE_bUpdateValueU32(CCST, u32State, P_NORMAL);
  return false;
}

// Right is "yes" and left is "no" in both questions, but the second asks whether to abort.
// Confirming therefore takes right, then left; pressing right twice aborts. EXIT aborts at either
// question, and other keys only sound the bad click and leave the question up.
void HandleKey(const MSG_KEY_CHANGE *pKey) {
  const REFLASH_STATUS eState = static_cast<REFLASH_STATUS>(s_eReflashState.load());
  const bool first = eState == REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE;
  REFLASH_STATUS eNext;
  if (pKey->key == KEY_BIT_EXIT) {
    eNext = REFLASH_ABORT;
  } else if (pKey->key == KEY_BIT_CURSOR && pKey->cursor == CURSOR_EAST) {
    eNext = first ? REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE : REFLASH_ABORT;
  } else if (pKey->key == KEY_BIT_CURSOR && pKey->cursor == CURSOR_WEST) {
    eNext = first ? REFLASH_ABORT : REFLASH_PROCEED;
  } else {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  s_eReflashState.store(eNext);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

}  // namespace

// Converts "whole.fraction" to thousandths, reading at most nLength characters and stopping at the
// first that does not fit. The fraction is cut or padded to three digits: "2.15" gives 2150, "2.5"
// gives 2500, "3.1234" gives 3123 and "2" gives 2000.
int T_MMC_nVersionX1000(const char *pcText, size_t nLength) {
  long whole = 0, frac = 0;
  size_t i = 0;
  while (i < nLength && pcText[i] >= '0' && pcText[i] <= '9' && whole < 1000000)
    whole = whole * 10 + (pcText[i++] - '0');
  int digits = 0;
  if (i < nLength && pcText[i] == '.') {
    for (++i; i < nLength && pcText[i] >= '0' && pcText[i] <= '9' && digits < 3; ++i, ++digits) {
      frac = frac * 10 + (pcText[i] - '0');
    }
  }
  for (; digits < 3; ++digits) frac *= 10;
  return static_cast<int>(whole * 1000 + frac);
}

// pBuffer must hold MMC_TRAILER_BYTES bytes of consecutive NUL-terminated "name=value" strings,
// ended by an empty one or by the buffer's end. outPtr needs MMC_TRAILER_VALUE_CHARS + 1 bytes and
// is left untouched on FALSE. In "model=DU290", "version=2150", a search for "version" skips 11
// characters plus the terminator and matches at offset 12.
BOOLEAN bGetUpdateString(const char *pBuffer, const char *strnamePtr, char *outPtr) {
  const size_t nName = std::strlen(strnamePtr);
  size_t at = 0;
  while (at < MMC_TRAILER_BYTES && pBuffer[at] != '\0') {
    const size_t len = strnlen(pBuffer + at, MMC_TRAILER_BYTES - at);
    const char *s = pBuffer + at;
    // The '=' must follow the name directly, so a longer name with the same beginning does not
    // match. The length test keeps s[nName] inside this string.
    if (len > nName && std::strncmp(s, strnamePtr, nName) == 0 && s[nName] == '=') {
      size_t i = nName + 1;
      while (i < len && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      size_t n = 0;
      while (i + n < len && n < MMC_TRAILER_VALUE_CHARS && !std::isspace(static_cast<unsigned char>(s[i + n]))) ++n;
      // An entry with a blank value is passed over, and the search goes on to later strings.
      if (n > 0) {
        std::memcpy(outPtr, s + i, n);
        outPtr[n] = '\0';
        return TRUE;
      }
    }
    at += len + 1;
  }
  return FALSE;
}

// A refused file does not end the scan; the next .BIN file may raise its own questions. root and
// each path are allocated strings that this function frees.
void T_MMC_vUpdateFlash(int numID) {
  char *root = U_FILE_psCreateDeviceName("mmc", static_cast<U32>(numID));
  if (root == nullptr) return;
  VELMAR_DIR *pDir = FS_OpenDir(L_PATH_Board(root).c_str());
  while (pDir != nullptr) {
    VELMAR_DIRENT *pEnt = FS_ReadDir(pDir);
    if (pEnt == nullptr) break;
    char name[FS_PATH_MAX];
    FS_DirEnt2Name(pEnt, name);
    if (!U_FILE_bCheckExtension(name, "BIN")) continue;
    char *path = U_FILE_psComposeFileName(root, name);
    if (path == nullptr) continue;
    const int nCard = UpdateVersion(path);
    const int nRunning = RunningVersion();
    if (nCard == 0) {
      H_MEMORY_vFree(path);
      continue;
    }
    if (nCard == nRunning) {
      T_NAV_ALARM_vSetNavUIRawNote(WithVersions(T_MMC_pcText(MMC_Same_Version), {nRunning, nCard}).c_str());
    } else if (Confirmed(nRunning, nCard)) {
      // HandOver never returns, so the directory and root are released here. path stays allocated
      // because HandOver still needs it.
      FS_CloseDir(pDir);
      H_MEMORY_vFree(root);
      HandOver(numID, path, nCard);
    }
    H_MEMORY_vFree(path);
  }
  if (pDir != nullptr) FS_CloseDir(pDir);
  H_MEMORY_vFree(root);
}

// Stands in for the card task's normal message handling while a question is up: each message is
// released, and commands not listed here are dropped. A wake-up need not bring an answer, so
// callers loop on the state.
void T_MMC_vReflashWait(void) {
  L_SEMA_Wait(SEMA_MBOX_MMC);
  while (RTXCMSG *p = L_MBOX_Receive(M_MMC)) {
    auto *pMsg = reinterpret_cast<GENERIC_MESSAGE *>(p);
    switch (pMsg->Cmd) {
      case CMD_ID_KEY_CHANGE:
        HandleKey(reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg));
        break;
      case CMD_ID_SHUTDOWN:
        // Aborting also ends the waiting loop in Confirmed, so a shutdown does not hang on an
        // unanswered question.
        s_eReflashState.store(REFLASH_ABORT);
        T_MMC_vStopPolls();
        break;
      case CMD_ID_SCREEN_DUMP:
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);  // no snapshot of the questions
        break;
      default:
        break;
    }
    H_MEMORY_vDumpMail(pMsg);
  }
}

void T_MMC_vDrawConfirmMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (!s_bQuestionShown.load()) return;
  char question[kQuestionChars + 1];
  {
    std::lock_guard<std::mutex> g(s_textLock);
    // Copying lets the lock go before the slow drawing, and the line table then refers to text
    // that cannot change during the draw.
    std::memcpy(question, s_cQuestion, sizeof question);
  }
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  const S32 screenW = pBitmap->pixels_wide, screenH = pBitmap->pixels_high;
  LINEOFTEXT lines[U_DIALOG_MAX_LINES];
  const U16 nLines = U_DIALOG_u16ExtractTextIntoLines(question, lines, pFont, static_cast<U16>(screenW - 348));
  const COLOR background =
      gCOLOR_pcolColorTable[s_eReflashState.load() == REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE ? 0x24 : 0x47];
  const COLOR frame = gCOLOR_pcolColorTable[0x43], text = gCOLOR_pcolColorTable[0x44];
  const char *pcConfirm = T_MMC_pcText(MMC_Confirm);
  const S32 confirmW = static_cast<S32>(G_STRING_u32GetWidth(pFont, reinterpret_cast<const BYTE *>(pcConfirm)));
  const S32 iconW = static_cast<S32>(G_ICON_u32GetWidth(&confirm_icon));
  S32 widest = 0;
  for (U16 i = 0; i < nLines; ++i) widest = std::max<S32>(widest, lines[i].u16WidthOfLine);
  // The text gets 10 pixels on each side. The other width fits the centred title with the icon 6
  // pixels to its left, leaving 2 pixels to the box edge.
  const S32 w = std::max(widest + 20, 2 * iconW + confirmW + 16);
  const S32 h = 24 * nLines + 78;
  const S32 left = (screenW - w) / 2, bottom = (screenH - h) / 2, top = bottom + h;
  POINT p{left, bottom};
  G_BOX_vDrawRounded(pBitmap, frame, &p, static_cast<U32>(w), static_cast<U32>(h), 5);
  p = {left + 1, bottom + 1};
  G_BOX_vDrawRounded(pBitmap, frame, &p, static_cast<U32>(w - 2), static_cast<U32>(h - 2), 3);
  p = {left + 2, bottom + 2};
  G_BOX_vDrawRoundedFilled(pBitmap, background, &p, static_cast<U32>(w - 4), static_cast<U32>(h - 4), 3);
  POINT a{left, top - 36}, b{left + w - 1, top - 36};
  G_LINE_vDraw(pBitmap, frame, &a, &b);
  POINT title{left + (w - confirmW) / 2, top - 28};
  G_STRING_vPut(pBitmap, text, &title, pFont, reinterpret_cast<const BYTE *>(pcConfirm));
  const POINT icon{title.x - 6 - iconW, top - 29};
  G_ICON_vPut(pBitmap, &confirm_icon, &icon);
  for (U16 i = 0; i < nLines; ++i) {
    char line[U_DIALOG_MAX_CHARS_IN_LINE + 1];
    // Lines are given as a start and a length, so each is copied and terminated before being
    // drawn.
    std::memcpy(line, lines[i].pcStartOfText, lines[i].u8NumberOfCharsInLine);
    line[lines[i].u8NumberOfCharsInLine] = '\0';
    POINT at{left + 10, top - 36 - 24 * (i + 1)};
    G_STRING_vPut(pBitmap, text, &at, pFont, reinterpret_cast<const BYTE *>(line));
  }
  U_MENU_vDrawArrowLeft(pBitmap, POINT{left + 23, bottom + 5}, 26, text);
  POINT no{left + 31, bottom + 9};
  G_STRING_vPut(pBitmap, text, &no, pFont, reinterpret_cast<const BYTE *>(T_MMC_pcText(MMC_No)));
  U_MENU_vDrawArrowRight(pBitmap, POINT{left + w - 24, bottom + 5}, 26, text);
  const char *pcYes = T_MMC_pcText(MMC_Yes);
  POINT yes{left + w - 24 - 4 - static_cast<S32>(G_STRING_u32GetWidth(pFont, reinterpret_cast<const BYTE *>(pcYes))),
            bottom + 9};
  G_STRING_vPut(pBitmap, text, &yes, pFont, reinterpret_cast<const BYTE *>(pcYes));
}

void T_MMC_vDrawReflashProgressScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  const REFLASH_STATUS eState = static_cast<REFLASH_STATUS>(s_eReflashState.load());
  if (eState == REFLASH_STARTING) {
    // The background alternates with the parity of the clock's second, so it changes only when the
    // screen is redrawn.
    const bool odd = (time(nullptr) & 1) != 0;
    G_BMP_vSet(pBitmap, gCOLOR_pcolColorTable[odd ? 0x25 : 0x24]);
    char text[kQuestionChars + 1];
    T_MMC_vGetQuestion(text, sizeof text);
    U_DIALOG_vDrawDialog(pBitmap, text, std_16x17_font_def_ptr, 2, static_cast<U16>(pBitmap->pixels_wide * 2 / 3),
                         nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_SCREEN_CENTER);
  } else if (eState == REFLASH_MMC_READ_FAILURE) {
    G_BMP_vSet(pBitmap, gCOLOR_pcolColorTable[0x26]);
    U_DIALOG_vDrawDialog(pBitmap, T_MMC_pcText(MMC_Read_Failure), std_16x17_font_def_ptr, 2,
                         static_cast<U16>(pBitmap->pixels_wide * 2 / 3), nullptr, nullptr, JUSTIFICATION_CENTER,
                         JUSTIFICATION_SCREEN_CENTER);
  }
}

REFLASH_STATUS T_MMC_eGetReflashState(void) { return static_cast<REFLASH_STATUS>(s_eReflashState.load()); }

void T_MMC_vGetQuestion(char *pcText, size_t size) {
  std::lock_guard<std::mutex> g(s_textLock);
  std::snprintf(pcText, size, "%s", s_cQuestion);
}
