/*
 * Plays a scripted sales tour on the unit, or a fixed three-step loop of views when no script
 * exists for the language. Work is driven by one timer semaphore: each tick either chooses a
 * script, runs one command of it, or runs one default step, and then normally starts the timer for
 * the next tick. The reader keeps one shared offset into the script text, and chapters, balloons,
 * photos and errors are static state that the drawing layer reads. The tick, the key and data
 * handlers and the drawing callback therefore take the tutorial mutex around that state, while the
 * internal helpers expect it to be held already. A restart only clears state; the next tick
 * chooses the script afresh.
 */
#include "demo/t_keyboard_pos.h"
#include "system_state.h"
#include "sema_id.h"
#include "mbox_id.h"
#include "fcid.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "chart/t_chart.h"
#include "keyboard/t_keyboard.h"
#include "view/t_view.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_circle.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/h_display.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "keyboard/t_keyboard.h"
#include "view/t_view.h"
#include "texts/text_tables.h"
#include "dialog/u_dialog.h"
#include "menu/u_menu.h"
#include "runtime/u_reset.h"

namespace {

// Bit 0 is left out of the claim. The start registers and the restart unregisters with this same
// mask, so a change here keeps both in step.
constexpr U32 KEYS_ALL_BUT_POWER = 0xFFFE;
// The last count sends no key but falls through to the script: 6 gives five VIEW presses at 10 s
// each, about 50 s before the first script line is read.
constexpr U32 PREAMBLE_AT_START = 6;
// One more than at start, so six VIEW presses come before the script after a restart.
constexpr U32 PREAMBLE_AT_RESTART = 7;
constexpr U32 PREAMBLE_VIEW_MS = 10000;
// Pause between two script commands that bring no delay of their own.
constexpr U32 STEP_MS = 100;
constexpr U32 SET_STEP_MS = 300;
// Entry 0 is the chapter the script opens with, so up to four offered chapters can be stacked
// above it.
constexpr S32 MAX_CHAPTERS = 5;
// Holds the closing "\n\r" and the terminator too, which leaves 497 characters for the body.
constexpr U32 BALLOON_TEXT_CHARS = 500;
// Right end of the text, not of the box: the box is 14 pixels wider than its text, so it ends at
// 790.
constexpr S32 EXIT_BOX_RIGHT = 776;
constexpr S32 EXIT_BOX_Y = 20;
constexpr U32 SCREEN_WIDTH = 800;

constexpr FOURCHARID SCPP = FCID("SCPP");
constexpr FOURCHARID SDBV = FCID("SDBV");
constexpr FOURCHARID CSD0 = FCID("CSD0");
constexpr FOURCHARID CSD1 = FCID("CSD1");

// The step table and the layer registration depend on these values, so a shifted layer enumeration
// stops the build here and not on the screen.
static_assert(SONAR_SIDEVIEW == 47 && CHART_PLUS_2D_VIEW_PRIORITY == 35 && POS_MESSAGE_LAYER == 327,
              "layer numbers of the default demonstration");

// ---- Data model ---------------------------------------------------------------------

typedef struct tag_POS_SCRIPT_ITEM {
  // NO_VIEW_PRIORITY leaves the view as it is.
  LAYER_ID changeView;
  // 0 means that this step writes no database item.
  FOURCHARID changeDatabaseItem;
  U32 changeDatabaseItemTo;
  // 0 means that this step sends no key; the next fields then have no effect.
  U32 issueKeyStroke;
  KEY_STATE changeKeyState;
  CURSOR_POSITION changeCursorPosition;
  U32 repeatCount;
  // Not a mailbox itself but the database item that holds the receiver's mailbox, looked up when
  // the step runs.
  FOURCHARID sendKeyTo;
  // Table with one text per language; a null pointer draws no message.
  const char *const *pMessageString;
  POINT anchor;
  U32 boxWidth;
  TICKS delayToNextState;
} POS_SCRIPT_ITEM;

// One round takes 5 + 85 + 20 = 110 seconds. The step count of 3 is also written into the modulo
// of s_vDefaultStep and into the index 2 of the drawing code, so a new row needs both changed.
const POS_SCRIPT_ITEM s_scriptItems[3] = {
    {SONAR_SIDEVIEW, 0, 0, 0, KEY_DOWN, CURSOR_ILLEGAL, 0, 0, nullptr, {0, 0}, 0, 5000},
    {SONAR_SIDEVIEW, 0, 0, 0, KEY_DOWN, CURSOR_ILLEGAL, 0, 0, nullptr, {0, 0}, 0, 85000},
    {CHART_PLUS_2D_VIEW_PRIORITY, 0, 0, 0, KEY_DOWN, CURSOR_ILLEGAL, 0, 0, nullptr, {0, 0}, 0, 20000},
};

// Entry of the chapter stack. Names are kept in capitals, since they are compared without regard
// to the case in the script.
typedef struct tag_CHAPTER_ITEM {
  char chapterName[30];
  // Offset just after the "CHAPTER" line, so that replaying the chapter does not read that line
  // again.
  U32 chapterStart;
  // Where reading goes on in this chapter when the chapter opened from it ends; until an offer is
  // made it equals the start.
  U32 chapterResume;
} CHAPTER_ITEM;

// The balloon last read from the script. It stays here when hidden; only bActive decides whether
// it is drawn.
typedef struct tag_D_BALLOON {
  char title[40];
  U32 widthPixels;
  // Sets the height of the box only; the number of body lines is not checked against it.
  U8 heightLines;
  // Lower left corner: y grows upwards, so the title has the larger y and body lines step down by
  // subtraction.
  POINT llAnchor;
  // (-1, -1) when the line gives no complete pair after the title.
  POINT pointerAnchor;
  // Body lines joined by "\n" and closed by "\n\r"; drawing stops at the "\r".
  char text[BALLOON_TEXT_CHARS];
  BOOLEAN bActive;
  // A chapter is on offer, so the right cursor key is accepted and the hint strip is drawn.
  BOOLEAN bMoreInfo;
} D_BALLOON;

// Indexed by ERROR_CODE, so the order must follow that enumeration exactly.
const char *const errorMessages[] = {
    "",
    "No View name in POS script",
    "Bad view name in POS script",
    "No Chapter name in POS script",
    "No Key name in POS script",
    "Bad Key name in POS script",
    "No wait time in POS script",
    "No Balloon info in POS script",
    "Error: Not enough balloon parameters",
    "No FCID following SET cmd",
    "No FCID data to set",
    "Pointer end inside balloon",
    "Error in text annotation",
    "Error no photo name",
    "Error photo not found",
};

// Tried in this order at a start. The index also pairs each path with its card message: 0 with
// CSD0, 1 with CSD1.
const char *const s_apcCardScripts[] = {"/mnt/mmc0/POSDemo.txt", "/mnt/mmc1/POSDemo.txt"};

// Keyboard task state.
BOOLEAN s_bPOSMode;
// Null while no timer is held; T_KEYBOARD_vPOSRunSystem also takes null as the sign that the first
// tick has not been started.
CLKBLK *s_pPOSTimer;
// Set from the shopper's first key in the default tour until the quiet time has passed; the next
// tick then begins the tour again.
BOOLEAN s_bPOSKeyPressDetected;
// Step to run next, so the step now on the screen is the one before it.
U32 s_u32POSScriptIndex;
BOOLEAN s_bTutorialStarted;
// Set for the default tour as well, so code that means the scripted tour must also test
// s_bUseDefaultPOS.
BOOLEAN s_bInTutorial;
BOOLEAN s_bUseDefaultPOS;
// Tells who owns the script text: TRUE means an allocated block to be freed, FALSE the constant
// built-in text, which must not be.
BOOLEAN s_bUsingExtScript;
// Not terminated by a zero when it comes from a card; each read must be bounded by s_POS_FileSize.
const char *s_pPOS_FileData;
U32 s_POS_FileSize;

// Script state: lock 40.
U32 s_u32CurOffset;
char s_aTextLine[POS_LINE_CHARS];
CHAPTER_ITEM s_chptStack[MAX_CHAPTERS];
// -1 until the first "CHAPTER" line is played.
S8 s_stackTop = -1;
// Equals s_stackTop while no offer is open and lies below it while one is. That difference is how
// the right cursor key and ENDMOREINFO know an offer is pending.
S8 s_activeChapter = -1;
D_BALLOON s_curBalloon;
BITMAP *s_pPhotoImage;
BOOLEAN s_bShowImage;
// A negative coordinate means that no exit box is drawn.
POINT s_exitBoxAnchor{-1, -1};
U32 s_u32PreambleCount = PREAMBLE_AT_START;
// Set by the drawing thread too (a bad annotation), under the same lock.
ERROR_CODE s_scriptError = NO_ERROR;

// When set, it takes the place of the real timer completely, zero delays included.
POS_TIMER_START_FUNCTION *s_pfnTimerStart;
POS_VIEW_LOOKUP_FUNCTION *s_pfnViewLookup;
U32 s_u32PhotoTimeoutMs = 5000;

// ---- Small helpers ----------------------------------------------------------------------

class POS_LOCK {
 public:
  // Scoped hold of the mutex, released on each way out of the block. The helpers below do not
  // lock, so an entry point takes it once and calls them inside.
  POS_LOCK() { L_MUTEX_LockWait(RES_POS_TUTORIAL); }
  ~POS_LOCK() { L_MUTEX_Unlock(RES_POS_TUTORIAL); }
  POS_LOCK(const POS_LOCK &) = delete;
  POS_LOCK &operator=(const POS_LOCK &) = delete;
};

void s_vRedraw() { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

void s_vWriteBool(FOURCHARID id, BOOLEAN b) { H_DATABASE_bUpdateValueBoolean(id, b, P_NORMAL); }

void s_vWriteCDSM(BOOLEAN b) {
  H_DATABASE_bUpdateEverythingBoolean(CDSM, b, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// A missing item, an invalid one and a FALSE one all give false.
bool s_bFetchTrue(FOURCHARID id) {
  BOOLEAN b = FALSE;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchBoolean(id, &b, &bValid, nullptr) && bValid && b;
}

bool s_bInPOSState() {
  U32 u32State = 0;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(CCST, &u32State, &bValid, nullptr) && bValid && u32State == STATE_POINT_OF_SALE;
}

[[noreturn]] void s_vFatal(U32 u32Line, const char *pcText) {
  ERROR_error(__FILE__, u32Line, pcText);
  U_RESET_vReset();
}

// Keeps a timer that is already there, so it may be called before each start; a failed allocation
// resets the unit.
void s_vAllocateTimer() {
  if (s_pPOSTimer != nullptr) return;
  s_pPOSTimer = L_TIMER_Allocate();
  if (s_pPOSTimer == nullptr) s_vFatal(__LINE__, "No POS timer");
}

// One-shot start on semaphore 75 (a restart of a running timer moves it).
void s_vStartTimer(U32 u32Ms) {
  if (s_pfnTimerStart != nullptr) {
    s_pfnTimerStart(u32Ms);
    return;
  }
  // A zero delay skips the timer and signals the semaphore at once, so "WAIT 0" goes straight to
  // the next tick.
  if (u32Ms == 0) {
    L_SEMA_Signal(SEMA_TIMER_POS);
    return;
  }
  s_vAllocateTimer();
  L_TIMER_Start(s_pPOSTimer, static_cast<S32>(u32Ms), 0, SEMA_TIMER_POS);
}

void s_vReleaseTimer() {
  if (s_pPOSTimer == nullptr) return;
  L_TIMER_Stop(s_pPOSTimer);
  L_TIMER_Release(s_pPOSTimer);
  s_pPOSTimer = nullptr;
}

void s_vRegisterLayer() {
  U_VIEW_bRegisterLayer(T_KEYBOARD_vDrawPOSMessage, POS_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
}

// An unknown or negative language number becomes 0, which keeps each text table lookup inside its
// table.
U32 s_u32Language() {
  const int n = nCurrentLanguage();
  return n >= 0 && static_cast<U32>(n) < NUMBER_OF_LANGUAGES ? static_cast<U32>(n) : 0;
}

const char *s_pcText(const char *const *table) { return table[s_u32Language()]; }

void s_vDefaultExitBox() {
  // Right-aligns the text to x = 776: a text 300 pixels wide starts at 476, and its box of 314
  // ends at 790. A text wider than 776 would give a negative x, which hides the box.
  const U32 t =
      G_STRING_u32GetWidth(std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(s_pcText(Press_exit_to_leave_demo)));
  s_exitBoxAnchor = {EXIT_BOX_RIGHT - static_cast<S32>(t), EXIT_BOX_Y};
}

void s_vToUpper(char *pc) {
  // The cast matters: toupper is undefined for negative values, which characters above 127 are
  // where char is signed.
  for (; *pc != '\0'; ++pc) *pc = static_cast<char>(std::toupper(static_cast<unsigned char>(*pc)));
}

bool s_bBlank(char c) { return c == ' ' || c == '\t'; }

// Copies at most u32Count characters of pcSrc, cut to fit u32Size with its terminator.
void s_vCopy(char *pcDest, U32 u32Size, const char *pcSrc, U32 u32Count = 0xFFFFFFFFu) {
  // u32Size must be at least 1, since the terminator is written in any case.
  U32 n = 0;
  while (n + 1 < u32Size && n < u32Count && pcSrc[n] != '\0') {
    pcDest[n] = pcSrc[n];
    ++n;
  }
  pcDest[n] = '\0';
}

// The parameter text that starts u32Pos characters into the line ("" past its end).
const char *s_pcAt(const char *pcLine, U32 u32Pos) {
  // Guards the fixed parameter columns: for a bare "CHAPTER" (7 characters) column 8 lies beyond
  // the terminator, and the caller gets an empty text instead.
  const size_t len = std::strlen(pcLine);
  return u32Pos <= len ? pcLine + u32Pos : pcLine + len;
}

void s_vSetError(ERROR_CODE e, const char *pcLine) {
  // The error stays until a restart or state reset clears it. While it is set the script step
  // returns without starting the timer, so the tour stands still with the message shown.
  s_scriptError = e;
  log_me("demo: %s: \"%s\"", errorMessages[e], pcLine);
}

// Reads a card file of at most POS_MAX_SCRIPT_BYTES into an allocator block.
bool s_bReadCardScript(const char *pcPath, char **ppData, U32 *pu32Size) {
  const std::string path = L_PATH_Board(pcPath);
  FILE *pFile = std::fopen(path.c_str(), "rb");
  if (pFile == nullptr) return false;
  bool bOk = false;
  if (std::fseek(pFile, 0, SEEK_END) == 0) {
    const long lSize = std::ftell(pFile);
    // ftell reports failure as -1, so one test turns away both a failed call and an empty file.
    if (lSize <= 0 || static_cast<unsigned long>(lSize) > POS_MAX_SCRIPT_BYTES) {
      log_me("demo: %s of %ld bytes not played (1 to %u bytes)", pcPath, lSize,
             static_cast<unsigned>(POS_MAX_SCRIPT_BYTES));
    } else if (std::fseek(pFile, 0, SEEK_SET) == 0) {
      const U32 u32Size = static_cast<U32>(lSize);
      // No room is added for a terminator: the line reader works by size alone.
      char *p = static_cast<char *>(H_MEMORY_pvMalloc(u32Size));
      if (std::fread(p, 1, u32Size, pFile) == u32Size) {
        *ppData = p;
        *pu32Size = u32Size;
        bOk = true;
      } else {
        log_me("demo: %s could not be read", pcPath);
        // Ownership passes to the caller only after a full read; a short read must free the block
        // here.
        H_MEMORY_vFree(p);
      }
    }
  }
  LS_fclose(pFile);
  return bOk;
}

bool s_bHostFileOpens(const char *pcPath) {
  FILE *pFile = std::fopen(pcPath, "rb");
  if (pFile == nullptr) return false;
  LS_fclose(pFile);
  return true;
}

// Takes a path as the unit knows it and maps it first; s_bHostFileOpens expects one already
// mapped.
bool s_bFileOpens(const char *pcAbsolute) { return s_bHostFileOpens(L_PATH_Board(pcAbsolute).c_str()); }

void T_KEYBOARD_vFreePhotoBuffer() {
  s_bShowImage = FALSE;
  if (s_pPhotoImage == nullptr) return;
  // The pixel buffer goes first because its address is read from the header, which the next line
  // frees.
  H_DISPLAY_vFreeDisplayBuffer(reinterpret_cast<U32 *>(s_pPhotoImage->pBuffer));
  G_BUFFERS_vFreeFullScreenBitmapHeader(s_pPhotoImage);
  s_pPhotoImage = nullptr;
}

void s_vForgetCardScript() {
  // Must run before a new script is stored in the pointer, otherwise the old card block is lost.
  if (s_bUsingExtScript) H_MEMORY_vFree(const_cast<char *>(s_pPOS_FileData));
  s_bUsingExtScript = FALSE;
  s_pPOS_FileData = nullptr;
  s_POS_FileSize = 0;
}

// ---- Script reading -----------------------------------------------------------------------

// Offset of the chapter whose "CHAPTER" line names pcName (in capitals), or
// false when the script has none: searched once from the beginning.
bool T_KEYBOARD_bFindChapter(const char *pcName, U32 *pu32Start) {
  // The search moves the shared s_u32CurOffset, even though it reads from an offset of its own. A
  // caller that wants to go on where it was must save and restore it.
  U32 u32Offset = 0;
  char acLine[POS_LINE_CHARS];
  char acWord[POS_LINE_CHARS];
  // Each line read moves the offset forward; the reader's wrap to 0 ends the search.
  for (;;) {
    U32 u32Goto = u32Offset;
    const SCRIPT_LINE e = T_KEYBOARD_eGetScriptLine(acLine, nullptr, &u32Goto);
    // The name starts in column 8, after "CHAPTER" and one blank.
    if (e == VALID_LINE && T_KEYBOARD_eGetCommand(acLine) == CHAPTER &&
        T_KEYBOARD_bGetToken(acWord, s_pcAt(acLine, 8), sizeof(CHAPTER_ITEM::chapterName))) {
      s_vToUpper(acWord);
      if (std::strcmp(acWord, pcName) == 0) {
        *pu32Start = s_u32CurOffset;
        return true;
      }
    }
    // The reader sets the offset to 0 after the last line, so an offset that did not grow means
    // the whole script has been seen. Without this test a missing name would loop forever.
    if (s_u32CurOffset <= u32Offset) return false;
    u32Offset = s_u32CurOffset;
  }
}

// Reads valid lines (comments skipped) from the current position; false when
// the script wrapped before one was found.
bool s_bNextValidLine(char *pcLine, U32 *pu32LineOffset) {
  for (;;) {
    // With comments as the last lines of a script the offset falls back to 0 and the result is
    // false; the next call then reads from the top.
    const U32 u32Before = s_u32CurOffset;
    const SCRIPT_LINE e = T_KEYBOARD_eGetScriptLine(pcLine, pu32LineOffset, nullptr);
    if (e == VALID_LINE) return true;
    if (s_u32CurOffset <= u32Before) return false;
  }
}

// ---- Commands ------------------------------------------------------------------------------

void s_vChapter(const char *pcLine) {
  char acName[sizeof(CHAPTER_ITEM::chapterName)];
  if (!T_KEYBOARD_bGetToken(acName, s_pcAt(pcLine, 8), sizeof acName)) {
    s_vSetError(ERR_NO_CHAPTER, pcLine);
    return;
  }
  if (s_stackTop >= 0) return;  // a replay of the script pushes nothing
  s_vToUpper(acName);
  s_stackTop = 0;
  s_activeChapter = 0;
  s_vCopy(s_chptStack[0].chapterName, sizeof s_chptStack[0].chapterName, acName);
  // The offset already stands behind the "CHAPTER" line, so both marks point at the chapter's
  // first command.
  s_chptStack[0].chapterStart = s_chptStack[0].chapterResume = s_u32CurOffset;
}

void s_vEndChapter() {
  // An opened chapter returns to the chapter below it, just after the ENDMOREINFO of the block
  // that offered it. In the built-in script the end of SCREENS leads back to the "NOBALLOON" line
  // of MAIN.
  if (s_activeChapter > 0) {
    T_KEYBOARD_vSendResetMessages();
    --s_activeChapter;
    // The opened chapter is done with: the entry it used is free again.
    s_stackTop = s_activeChapter;
    s_u32CurOffset = s_chptStack[s_activeChapter].chapterResume;
    s_curBalloon.bMoreInfo = FALSE;
  } else if (s_activeChapter == 0) {
    // The opening chapter repeats from its first command, without the VIEW presses that precede a
    // start.
    s_u32CurOffset = s_chptStack[0].chapterStart;
  } else {
    s_u32CurOffset = 0;  // no chapter yet: the script replays
  }
}

void s_vView(const char *pcLine) {
  char acName[35];
  // Takes the whole rest of the line, not one word, so a view name may contain blanks; it is cut
  // at 34 characters.
  s_vCopy(acName, sizeof acName, s_pcAt(pcLine, 5));
  if (acName[0] == '\0') {
    s_vSetError(ERR_NO_VIEW, pcLine);
    return;
  }
  s_vToUpper(acName);
  POS_VIEW_LOOKUP_FUNCTION *pfn = s_pfnViewLookup != nullptr ? s_pfnViewLookup : T_VIEW_GetSelectableView;
  const LAYER_ID view = pfn(acName);
  if (view == UNKNOWN_VIEW) {
    s_vSetError(ERR_BAD_VIEW, pcLine);
  } else {
    // The same item the default tour writes to change views.
    H_DATABASE_bUpdateValueS32(CVEW, view, P_NORMAL);
  }
  s_vRedraw();
}

// "WAIT s": the delay in ms, or false for a missing or malformed number.
bool s_bWaitMs(const char *pcLine, U32 *pu32Ms) {
  // Five characters at most are read, for example "1.5" or "12.25".
  char acWord[6];
  if (!T_KEYBOARD_bGetToken(acWord, s_pcAt(pcLine, 5), sizeof acWord)) return false;
  char *pEnd = nullptr;
  const double d = std::strtod(acWord, &pEnd);
  // The negated comparison also turns away "nan", which fails every comparison, and the upper
  // limit turns away "inf". At 99999 s the result is 99,999,000 ms, which still fits the signed
  // timer argument.
  if (pEnd == acWord || *pEnd != '\0' || !(d >= 0.0) || d > 99999.0) return false;
  *pu32Ms = static_cast<U32>(d * 10.0) * 100;
  return true;
}

// A whole number of the balloon line; advances *ppc.
bool s_bNumber(const char **ppc, S32 *ps32) {
  // Works on a copy of the pointer: on failure neither the position nor the number is changed.
  const char *p = *ppc;
  while (s_bBlank(*p)) ++p;
  // A digit is required first, after an optional sign, so strtol has something to convert and the
  // pointer moves forward.
  if (!(std::isdigit(static_cast<unsigned char>(*p)) ||
        ((*p == '-' || *p == '+') && std::isdigit(static_cast<unsigned char>(p[1]))))) {
    return false;
  }
  char *pEnd = nullptr;
  const long l = std::strtol(p, &pEnd, 10);
  // Keeps later sums of coordinates far from overflow; a number too long for strtol comes back as
  // its limit and is refused here too.
  if (l < -10000 || l > 10000) return false;
  *ps32 = static_cast<S32>(l);
  *ppc = pEnd;
  return true;
}

void s_vBalloon(const char *pcLine) {
  const char *p = s_pcAt(pcLine, 7);
  while (s_bBlank(*p)) ++p;
  if (*p == '\0') {
    s_vSetError(ERR_NO_BALLOON, pcLine);
    return;
  }
  S32 x = 0, y = 0, w = 0, lines = 0;
  const char *pTitle = nullptr;
  const char *pTitleEnd = nullptr;
  bool bOk = s_bNumber(&p, &x) && s_bNumber(&p, &y) && s_bNumber(&p, &w) && s_bNumber(&p, &lines) && w >= 0 &&
             w <= static_cast<S32>(SCREEN_WIDTH) && lines >= 0 && lines <= 20;
  if (bOk) {
    // The title is what stands between the first two quotes, so it cannot contain a quote itself.
    pTitle = std::strchr(p, '"');
    pTitleEnd = pTitle != nullptr ? std::strchr(pTitle + 1, '"') : nullptr;
    bOk = pTitleEnd != nullptr;
  }
  if (!bOk) {
    s_vSetError(ERR_BALLOON_PARAMETERS, pcLine);
    return;
  }
  // Built aside and stored only at the end, so a line with bad parameters leaves the current
  // balloon as it was. The zeroed text also supplies the terminator.
  D_BALLOON b{};
  b.llAnchor = {x, y};
  b.widthPixels = static_cast<U32>(w);
  b.heightLines = static_cast<U8>(lines);
  s_vCopy(b.title, sizeof b.title, pTitle + 1, static_cast<U32>(pTitleEnd - pTitle - 1));
  const char *pRest = pTitleEnd + 1;
  S32 px = -1, py = -1;
  // The pointer position counts only as a pair; one number alone is dropped.
  if (!(s_bNumber(&pRest, &px) && s_bNumber(&pRest, &py))) px = py = -1;
  b.pointerAnchor = {px, py};

  // The body: the lines up to "ENDBALLOON", each followed by "\n", then "\r".
  size_t used = 0;
  bool bFirst = true;
  char acBody[POS_LINE_CHARS];
  for (;;) {
    if (!s_bNextValidLine(acBody, nullptr)) {
      log_me("demo: balloon \"%s\" has no ENDBALLOON", b.title);
      break;
    }
    if (T_KEYBOARD_eGetCommand(acBody) == END_BALLOON) break;
    // Must be noted before the text is stored: one more read would start at the top of the script
    // and pull its first commands into the balloon.
    const bool bLast = s_u32CurOffset == 0;        // the body ends with the script
    const size_t room = sizeof b.text - 3 - used;  // keep space for "\n\r" and the terminator
    // Counts the "\n" that joins the line to the one before. A line that does not fit is left out
    // whole, though a shorter one after it may still go in.
    const size_t n = std::strlen(acBody) + (bFirst ? 0 : 1);
    if (n > room) {
      log_me("demo: balloon \"%s\" text cut at %u characters", b.title, static_cast<unsigned>(used));
    } else {
      if (!bFirst) b.text[used++] = '\n';
      std::memcpy(b.text + used, acBody, std::strlen(acBody));
      used += std::strlen(acBody);
      bFirst = false;
    }
    if (bLast) {
      log_me("demo: balloon \"%s\" has no ENDBALLOON", b.title);
      break;
    }
  }
  if (bFirst) {
    b.text[0] = '\r';
  } else {
    // Lines "Ab" and "Cd" end up as "Ab\nCd\n\r".
    b.text[used++] = '\n';
    b.text[used++] = '\r';
  }
  // A balloon inside a MOREINFO block must keep the open offer, or its hint strip would vanish and
  // the right cursor key would be refused.
  b.bMoreInfo = s_curBalloon.bMoreInfo;
  // The setting is read once, when the balloon is read from the script.
  b.bActive = s_bFetchTrue(SDBV) ? TRUE : FALSE;
  if (!b.bActive) log_me("demo: balloon \"%s\" not shown: balloons are hidden", b.title);
  s_curBalloon = b;
  s_vRedraw();
}

void s_vMoreInfo(const char *pcLine) {
  char acName[20];
  if (!T_KEYBOARD_bGetToken(acName, s_pcAt(pcLine, 9), sizeof acName)) {
    s_vSetError(ERR_NO_CHAPTER, pcLine);
    return;
  }
  s_vToUpper(acName);
  // Offering the chapter already on top pushes nothing. When that chapter is the one playing, the
  // matching ENDMOREINFO finds both indexes equal and pops nothing either.
  if (s_stackTop >= 0 && std::strcmp(acName, s_chptStack[s_stackTop].chapterName) == 0) return;
  if (s_stackTop < 0 || s_stackTop + 1 >= MAX_CHAPTERS) {
    log_me("demo: chapter %s cannot be offered (chapter stack %d)", acName, static_cast<int>(s_stackTop));
    return;
  }
  // Looking ahead for the end of the block and for the chapter moves the shared offset, so the
  // block's first line is remembered here and restored below.
  const U32 u32Block = s_u32CurOffset;
  char acLine[POS_LINE_CHARS];
  bool bEnd = false;
  // Up to the end of the script at most: the block does not wrap around.
  while (s_bNextValidLine(acLine, nullptr)) {
    // The first ENDMOREINFO closes the block; the scan does not count nested blocks.
    if (T_KEYBOARD_eGetCommand(acLine) == END_MORE_INFO) {
      bEnd = true;
      break;
    }
    if (s_u32CurOffset == 0) break;
  }
  if (!bEnd) {
    log_me("demo: MOREINFO %s has no ENDMOREINFO", acName);
    s_vSetError(ERR_NO_CHAPTER, pcLine);
    return;
  }
  const U32 u32Resume = s_u32CurOffset;
  U32 u32Start = 0;
  if (!T_KEYBOARD_bFindChapter(acName, &u32Start)) {
    log_me("demo: no CHAPTER %s in the script", acName);
    s_vSetError(ERR_NO_CHAPTER, pcLine);
    return;
  }
  // Stored in the entry below the new one, because it is the offering chapter that goes on from
  // there.
  s_chptStack[s_stackTop].chapterResume = u32Resume;
  // Only the top moves; s_activeChapter stays until the shopper accepts. With MAIN at 0 the offer
  // of SCREENS gives top 1 and active 0.
  ++s_stackTop;
  CHAPTER_ITEM &c = s_chptStack[s_stackTop];
  s_vCopy(c.chapterName, sizeof c.chapterName, acName);
  c.chapterStart = c.chapterResume = u32Start;
  // The block itself is now played, with the offer open all the while.
  s_u32CurOffset = u32Block;
  s_curBalloon.bMoreInfo = TRUE;
}

void s_vEndMoreInfo() {
  // The offer was not taken, so its entry is dropped. Inside an opened chapter the two indexes are
  // equal and the entry must stay, since ENDCHAPTER still needs it.
  if (s_stackTop >= 0 && s_activeChapter != s_stackTop) {
    --s_stackTop;
    s_curBalloon.bMoreInfo = FALSE;
  }
  s_vRedraw();
}

bool s_bPrintableId(const char *pc) {
  for (int i = 0; i < 4; ++i) {
    if (!std::isalnum(static_cast<unsigned char>(pc[i]))) return false;
  }
  return true;
}

void s_vSet(const char *pcLine) {
  char acId[POS_LINE_CHARS];
  // Only the first four characters form the identifier; the length test comes first so that all
  // four exist.
  if (!T_KEYBOARD_bGetToken(acId, s_pcAt(pcLine, 4), sizeof acId) || std::strlen(acId) < 4 || !s_bPrintableId(acId) ||
      acId[0] == 'T') {
    // Task mailboxes ('T...') are never the script's to change: a card could
    // redirect every message of a task.
    s_vSetError(ERR_NO_FCID, pcLine);
    return;
  }
  char acValue[POS_LINE_CHARS];
  // The value has a fixed column: in "SET SVOM 1" the identifier fills columns 4 to 7 and the
  // value starts at 9.
  if (!T_KEYBOARD_bGetToken(acValue, s_pcAt(pcLine, 9), sizeof acValue)) {
    s_vSetError(ERR_NO_FCID_DATA, pcLine);
    return;
  }
  char *pEnd = nullptr;
  // Base 0 accepts decimal, "0x" hexadecimal and, with a leading zero, octal: "010" sets 8.
  const unsigned long ul = std::strtoul(acValue, &pEnd, 0);
  // strtoul accepts a minus sign and wraps the number round, so the sign is refused by hand.
  if (*pEnd != '\0' || acValue[0] == '-' || ul > 0xFFFFFFFFul) {
    s_vSetError(ERR_NO_FCID_DATA, pcLine);
    return;
  }
  H_DATABASE_bUpdateValueU32(FCID(acId[0], acId[1], acId[2], acId[3]), static_cast<U32>(ul), P_NORMAL);
}

void s_vPhoto(const char *pcLine) {
  s_scriptError = NO_ERROR;
  char acName[20];
  if (!T_KEYBOARD_bGetToken(acName, s_pcAt(pcLine, 6), sizeof acName)) {
    s_vSetError(ERR_NO_NAME, pcLine);
    T_KEYBOARD_vFreePhotoBuffer();
    return;
  }
  char acUpper[sizeof acName];
  s_vCopy(acUpper, sizeof acUpper, acName);
  s_vToUpper(acUpper);
  // "OFF" is tested before the folders, so it always ends the display and is never looked up as a
  // file.
  if (std::strcmp(acUpper, "OFF") == 0) {
    T_KEYBOARD_vFreePhotoBuffer();
    s_vRedraw();
    return;
  }
  // The cards, then the program's own photo folder in its data directory.
  const std::string folders[] = {L_PATH_Board("/mnt/mmc0/"), L_PATH_Board("/mnt/mmc1/"),
                                 std::string(L_UTILS_cpGetPathnamePtr()) + "/posphoto/"};
  std::string path;
  std::string name;
  bool bFound = false;
  for (const std::string &folder : folders) {
    // Card file systems keep the case as written: the name in capitals, then as the script has it.
    for (const char *pcTry : {acUpper, acName}) {
      if (s_bHostFileOpens((folder + pcTry).c_str())) {
        path = folder;
        name = pcTry;
        bFound = true;
        break;
      }
    }
    if (bFound) break;
  }
  if (!bFound) {
    s_vSetError(ERR_NO_PHOTO, pcLine);
    return;
  }
  // The loader adds its own extension; the cut is in the name, never in the folders.
  path += name.substr(0, name.find('.'));
  // The previous picture goes first, which leaves the pointer null; the loader then takes a new
  // bitmap.
  T_KEYBOARD_vFreePhotoBuffer();
  // Has to come before the request: done afterwards, it could wipe out an answer the loader had
  // already given.
  L_SEMA_SetPending(SEMA_SERIAL_KEYBOARD_DISABLE);
  if (T_VIEW_bRequestSnapshotImage(&s_pPhotoImage, path.c_str(), SEMA_SERIAL_KEYBOARD_DISABLE)) {
    BOOLEAN bValid = FALSE;
    U32 u32Mbox = 0;
    // The loader answers only when it was asked; the wait is bounded, since
    // the view task waits for lock 40 meanwhile.
    if (H_DATABASE_bFetchU32(TMMC, &u32Mbox, &bValid, nullptr) && bValid &&
        L_SEMA_WaitTicks(SEMA_SERIAL_KEYBOARD_DISABLE, static_cast<S32>(s_u32PhotoTimeoutMs)) != 0) {
      log_me("demo: photo %s not loaded in %u ms", path.c_str(), static_cast<unsigned>(s_u32PhotoTimeoutMs));
    }
  }
  s_bShowImage = s_pPhotoImage != nullptr ? TRUE : FALSE;
  s_vRedraw();
}

void s_vExitMessageBox(const char *pcLine) {
  char acX[6];
  char acY[6];
  // Column 15 follows the 14 letters of "EXITMESSAGEBOX" and one blank.
  const char *p = s_pcAt(pcLine, 15);
  if (T_KEYBOARD_bGetToken(acX, p, sizeof acX)) {
    const char *q = p + std::strlen(acX);
    while (*q != '\0' && !s_bBlank(*q)) ++q;  // the rest of a longer word
    while (s_bBlank(*q)) ++q;
    char *pEndX = nullptr;
    char *pEndY = nullptr;
    if (T_KEYBOARD_bGetToken(acY, q, sizeof acY)) {
      const long x = std::strtol(acX, &pEndX, 10);
      const long y = std::strtol(acY, &pEndY, 10);
      // Both words must be numbers to their last character; otherwise the default place is used.
      // "EXITMESSAGEBOX -1 -1" is valid and hides the box.
      if (*pEndX == '\0' && *pEndY == '\0') {
        s_exitBoxAnchor = {static_cast<S32>(x), static_cast<S32>(y)};
        return;
      }
    }
  }
  s_vDefaultExitBox();
}

// ---- Drawing ----------------------------------------------------------------------------------

COLOR s_color(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

// One annotation at pc (just after "["); returns the character after "]" and
// its following blanks, moving the pen.
const char *T_KEYBOARD_pcPutAnnotation(BITMAP *pBitmap, const char *pc, POINT *pPen, S32 s32LineStartX) {
  // Keeps 49 characters of the note; the rest is skipped but still read up to the "]".
  char acNote[50];
  size_t n = 0;
  while (*pc != '\0' && *pc != '\r' && *pc != ']') {
    if (n + 1 < sizeof acNote) acNote[n++] = *pc;
    ++pc;
  }
  acNote[n] = '\0';
  if (*pc == ']') ++pc;
  while (s_bBlank(*pc)) ++pc;
  s_vToUpper(acNote);
  // The first two letters decide, so "[BU]" works like "[BULLET]". The dot moves the pen 13
  // pixels, which is why "[HSPACE 13]" lines up a text with bulleted ones.
  if (std::strncmp(acNote, "BU", 2) == 0) {
    POINT c{pPen->x + 5, pPen->y + 7};
    G_CIRCLE_vDrawFilled(pBitmap, s_color(COLOR_BLACK), &c, 5);
    pPen->x += 13;
  } else if (std::strncmp(acNote, "HS", 2) == 0) {
    // The number starts after "HSPACE " (7 characters); a note without one moves the pen by 0.
    pPen->x += n > 7 ? std::atoi(acNote + 7) : 0;
  } else if (std::strncmp(acNote, "VS", 2) == 0) {
    // In the middle of a line the line is ended first. At a line start "[VSPACE 4]" just lowers
    // the pen by 4 pixels.
    if (pPen->x != s32LineStartX) {
      pPen->x = s32LineStartX;
      pPen->y -= 23;
    }
    pPen->y -= n > 7 ? std::atoi(acNote + 7) : 0;
  } else if (std::strncmp(acNote, "IC", 2) == 0 || std::strncmp(acNote, "BI", 2) == 0) {
    // pictures in the text are not drawn
  } else {
    // Set while drawing, so the message appears at the next redraw, and the script stops at its
    // next step.
    s_scriptError = ERR_BAD_ANNOTATION;
  }
  return pc;
}

void T_KEYBOARD_vDrawBalloon(BITMAP *pBitmap) {
  const D_BALLOON &b = s_curBalloon;
  const S32 x = b.llAnchor.x;
  const S32 y = b.llAnchor.y;
  const U32 w = b.widthPixels;
  const U32 L = b.heightLines;
  POINT p{x, y};
  // Three boxes inside one another make a frame of 1 pixel white and 8 pixels black around a white
  // field. For 4 lines their heights are 144, 142 and 126.
  G_BOX_vDrawRoundedFilled(pBitmap, s_color(COLOR_WHITE), &p, w + 18, L * 20 + 64, 11);
  p = {x + 1, y + 1};
  G_BOX_vDrawRoundedFilled(pBitmap, s_color(COLOR_BLACK), &p, w + 16, L * 20 + 62, 11);
  p = {x + 9, y + 9};
  G_BOX_vDrawRoundedFilled(pBitmap, s_color(COLOR_WHITE), &p, w, L * 20 + 46, 7);
  p = {x + 9, y + static_cast<S32>(L * 20) + 26};
  G_BOX_vDrawFilled(pBitmap, s_color(COLOR_BLACK), &p, w, 3);
  p = {x + 12, y + static_cast<S32>(L * 20) + 35};
  G_STRING_vPut(pBitmap, s_color(COLOR_BLACK), &p, std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(b.title));

  const S32 s32LineX = x + 12;
  // The first line sits just under the title bar and each further one 23 pixels lower: with 3
  // lines at y + 69, y + 46 and y + 23.
  POINT pen{s32LineX, y + static_cast<S32>(L * 20) + 9};
  const char *pc = b.text;
  const char *const pEnd = b.text + sizeof b.text;
  while (pc < pEnd && *pc != '\0' && *pc != '\r') {
    if (*pc == '\n') {
      pen = {s32LineX, pen.y - 23};
      ++pc;
    } else if (*pc == '[') {
      pc = T_KEYBOARD_pcPutAnnotation(pBitmap, pc + 1, &pen, s32LineX);
    } else {
      G_FONTS_vPut(pBitmap, s_color(COLOR_BLACK), &pen, std_11x14_font_def_ptr, static_cast<BYTE>(*pc));
      pen.x += static_cast<S32>(G_FONTS_u32GetWidth(std_11x14_font_def_ptr, static_cast<BYTE>(*pc)));
      ++pc;
    }
  }
  // Drawn last, so the black hint strip covers the lowest 20 pixels of the white field.
  if (b.bMoreInfo) {
    p = {x + 9, y + 9};
    G_BOX_vDrawFilled(pBitmap, s_color(COLOR_BLACK), &p, w, 20);
    p = {x + 12, y + 9};
    G_STRING_vPut(pBitmap, s_color(COLOR_WHITE), &p, std_11x14_font_def_ptr,
                  reinterpret_cast<const BYTE *>(s_pcText(Press_for_more_information)));
  }
}

void T_KEYBOARD_vDrawExitMessage(BITMAP *pBitmap) {
  if (s_exitBoxAnchor.x < 0 || s_exitBoxAnchor.y < 0) return;
  const BYTE *pText = reinterpret_cast<const BYTE *>(s_pcText(Press_exit_to_leave_demo));
  const U32 t = G_STRING_u32GetWidth(std_11x14_font_def_ptr, pText);
  POINT p = s_exitBoxAnchor;
  G_BOX_vDrawRoundedFilled(pBitmap, s_color(COLOR_WHITE), &p, t + 14, 28, 11);
  p = {s_exitBoxAnchor.x + 1, s_exitBoxAnchor.y + 1};
  G_BOX_vDrawRoundedFilled(pBitmap, s_color(COLOR_BLACK), &p, t + 12, 26, 11);
  p = {s_exitBoxAnchor.x + 7, s_exitBoxAnchor.y + 7};
  G_STRING_vPut(pBitmap, s_color(COLOR_WHITE), &p, std_11x14_font_def_ptr, pText);
}

// ---- Default demonstration ---------------------------------------------------------------------

void s_vDefaultStep() {
  // The unit has left the demonstration state: no new timer is started here, which ends the steps.
  if (!s_bInPOSState()) {
    s_vReleaseTimer();
    s_bPOSMode = FALSE;
    U_VIEW_bUnRegisterLayer(POS_MESSAGE_LAYER);
    s_vRedraw();
    return;
  }
  // This tick comes from the quiet time that T_KEYBOARD_vPOSKeysChanged started, so the shopper
  // has finished. The tour begins again at step 0 in 2 ms, and the message layer taken off at the
  // key press returns.
  if (s_bPOSKeyPressDetected) {
    s_vStartTimer(2);
    s_bPOSKeyPressDetected = FALSE;
    s_vWriteBool(CKCK, FALSE);
    T_KEYBOARD_vSendResetMessages();
    s_u32POSScriptIndex = 0;
    s_vRegisterLayer();
    s_vRedraw();
    return;
  }
  const POS_SCRIPT_ITEM &item = s_scriptItems[s_u32POSScriptIndex];
  if (item.changeView != NO_VIEW_PRIORITY) H_DATABASE_bUpdateValueS32(CVEW, item.changeView, P_NORMAL);
  if (item.changeDatabaseItem != 0)
    H_DATABASE_bUpdateValueU32(item.changeDatabaseItem, item.changeDatabaseItemTo, P_NORMAL);
  U32 u32Mbox = 0;
  BOOLEAN bValid = FALSE;
  if (item.issueKeyStroke != 0 && H_DATABASE_bFetchU32(item.sendKeyTo, &u32Mbox, &bValid, nullptr) && bValid) {
    auto *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    *pMsg = MSG_KEY_CHANGE{};
    pMsg->header.Cmd = CMD_ID_KEY_CHANGE;
    pMsg->key = item.issueKeyStroke;
    pMsg->state = item.changeKeyState;
    pMsg->count = item.repeatCount;
    pMsg->cursor = item.changeCursorPosition;
    // Once sent, the message belongs to the receiver; after a failed send it is still ours and
    // must be freed.
    if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), &pMsg->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
  }
  s_vStartTimer(item.delayToNextState);
  // Moved on after the step has run, so drawing must look one step back.
  s_u32POSScriptIndex = (s_u32POSScriptIndex + 1) % 3;
}

}  // namespace

// ---- Line reading and words ---------------------------------------------------------------------

SCRIPT_LINE T_KEYBOARD_eGetScriptLine(char *scriptLine, U32 *lineOffset, U32 *gotoOffset) {
  // Reads one line from gotoOffset, or from the shared position when that is null. In both cases
  // the shared position ends up behind the line read.
  const char *const pData = s_pPOS_FileData;
  const U32 u32Size = s_POS_FileSize;
  U32 u = gotoOffset != nullptr ? *gotoOffset : s_u32CurOffset;
  scriptLine[0] = '\0';
  // Reported as a comment at offset 0, which the reading loops take as the wrap that ends them.
  if (pData == nullptr || u >= u32Size) {
    s_u32CurOffset = 0;
    if (lineOffset != nullptr) *lineOffset = 0;
    return COMMENT_LINE;
  }
  auto bSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (u < u32Size && bSpace(pData[u])) ++u;
  if (lineOffset != nullptr) *lineOffset = u;
  SCRIPT_LINE e = VALID_LINE;
  if (u + 1 < u32Size && pData[u] == '/' && pData[u + 1] == '/') {
    while (u < u32Size && pData[u] != '\n') ++u;
    if (u < u32Size) ++u;
    // Accepts files whose lines end in "\n\r" as well as "\r\n".
    if (u < u32Size && pData[u] == '\r') ++u;
    e = COMMENT_LINE;
  } else {
    size_t n = 0;
    while (u < u32Size && pData[u] != '\r' && pData[u] != '\n') {
      // A zero byte ends nothing here: it is kept out of the line, like any
      // character past the line's room.
      if (n + 1 < POS_LINE_CHARS && pData[u] != '\0') scriptLine[n++] = pData[u];
      ++u;
    }
    while (u < u32Size && (pData[u] == '\r' || pData[u] == '\n')) ++u;
    while (n > 0 && std::isspace(static_cast<unsigned char>(scriptLine[n - 1]))) --n;
    // Trailing blanks are cut, so a command compares the same with or without them.
    scriptLine[n] = '\0';
  }
  // An offset of 0 after a read means that this was the last line. The searches, the balloon body
  // and the MOREINFO scan all rely on it to stop.
  s_u32CurOffset = u >= u32Size ? 0 : u;
  return e;
}

POS_COMMAND T_KEYBOARD_eGetCommand(const char *scriptLine) {
  static const struct {
    const char *pcWord;
    POS_COMMAND e;
  } s_aCommands[] = {
      {"CHAPTER", CHAPTER},
      {"ENDCHAPTER", END_CHAPTER},
      {"VIEW", CHANGE_VIEW},
      {"KEY", CHANGE_KEY},
      {"WAIT", WAIT},
      {"BALLOON", BALLOON},
      {"ENDBALLOON", END_BALLOON},
      {"NOBALLOON", NO_BALLOON},
      {"MOREINFO", MORE_INFO},
      {"ENDMOREINFO", END_MORE_INFO},
      {"SET", SET_DB_ITEM},
      {"SHOALMAPON", SHOALMAPON},
      {"SHOALMAPOFF", SHOALMAPOFF},
      {"PHOTO", PHOTO},
      {"EXITMESSAGEBOX", EXIT_MESSAGE_BOX},
  };
  // Room for 15 characters; the longest command, "EXITMESSAGEBOX", has 14.
  char acWord[16];
  if (!T_KEYBOARD_bGetToken(acWord, scriptLine, sizeof acWord)) return BAD_COMMAND;
  // A word longer than any command is none.
  if (std::strlen(acWord) == sizeof acWord - 1 && !s_bBlank(scriptLine[sizeof acWord - 1]) &&
      scriptLine[sizeof acWord - 1] != '\0') {
    return BAD_COMMAND;
  }
  s_vToUpper(acWord);
  for (const auto &c : s_aCommands) {
    // Only whole words match. An empty line or an unknown word yields BAD_COMMAND, which the
    // script step passes over.
    if (std::strcmp(acWord, c.pcWord) == 0) return c.e;
  }
  return BAD_COMMAND;
}

BOOLEAN T_KEYBOARD_bGetToken(char *token, const char *stringStart, U32 u32Size) {
  U32 n = 0;
  if (u32Size == 0) return FALSE;
  // Leading blanks are not skipped: two blanks after a command put an empty word in the parameter
  // column, and the result is FALSE.
  while (stringStart[n] != '\0' && !s_bBlank(stringStart[n]) && n + 1 < u32Size) {
    token[n] = stringStart[n];
    ++n;
  }
  token[n] = '\0';
  return n > 0 ? TRUE : FALSE;
}

void T_KEYBOARD_vHandlePOSKeyChange(const char *scriptLine) {
  static const struct {
    const char *pcWord;
    U32 u32Key;
    CURSOR_POSITION cursor;
  } s_aKeys[] = {
      {"POWER", KEY_BIT_POWER, CURSOR_ILLEGAL},      {"VIEW", KEY_BIT_VIEW, CURSOR_ILLEGAL},
      {"MENU", KEY_BIT_MENU, CURSOR_ILLEGAL},        {"EXIT", KEY_BIT_EXIT, CURSOR_ILLEGAL},
      {"CURSOR_RIGHT", KEY_BIT_CURSOR, CURSOR_EAST}, {"CURSOR_LEFT", KEY_BIT_CURSOR, CURSOR_WEST},
      {"CURSOR_DOWN", KEY_BIT_CURSOR, CURSOR_SOUTH}, {"CURSOR_UP", KEY_BIT_CURSOR, CURSOR_NORTH},
      {"+", KEY_BIT_ZOOM_IN, CURSOR_ILLEGAL},        {"-", KEY_BIT_ZOOM_OUT, CURSOR_ILLEGAL},
      {"MARK", KEY_BIT_MARK, CURSOR_ILLEGAL},        {"GOTO", KEY_BIT_GOTO, CURSOR_ILLEGAL},
      {"INFO", KEY_BIT_INFO, CURSOR_ILLEGAL},        {"SOFT1", KEY_BIT_SOFT_KEY_1, CURSOR_ILLEGAL},
      {"SOFT2", KEY_BIT_SOFT_KEY_2, CURSOR_ILLEGAL}, {"SOFT3", KEY_BIT_SOFT_KEY_3, CURSOR_ILLEGAL},
  };
  // The longest key name has 12 characters, so a name that fills this buffer cannot be a real one.
  char acWord[14];
  const char *pcName = s_pcAt(scriptLine, 4);
  if (!T_KEYBOARD_bGetToken(acWord, pcName, sizeof acWord)) {
    s_vSetError(ERR_NO_KEY, scriptLine);
    return;
  }
  s_vToUpper(acWord);
  // A word cut to 13 characters is followed by more text, so it is refused and not matched by its
  // beginning.
  const bool bWholeWord = pcName[std::strlen(acWord)] == '\0' || s_bBlank(pcName[std::strlen(acWord)]);
  for (const auto &k : s_aKeys) {
    if (!bWholeWord || std::strcmp(acWord, k.pcWord) != 0) continue;
    MBOX mbox = 0;
    U32 u32Flag = 0;
    // No receiver is not a script error: the key is dropped and the tour goes on.
    if (!T_KEYBOARD_bFindKeyReceiver(k.u32Key, M_KEYB, &mbox, &u32Flag)) {
      log_me("demo: nobody takes key %s", k.pcWord);
      return;
    }
    auto *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    *pMsg = MSG_KEY_CHANGE{};
    pMsg->header.Cmd = CMD_ID_KEY_CHANGE;
    pMsg->key = k.u32Key;
    pMsg->state = KEY_DOWN;
    pMsg->count = 1;
    pMsg->cursor = k.cursor;
    pMsg->flag = u32Flag;
    if (L_MBOX_Send(mbox, &pMsg->header.msghdr, EXTREMELY_HIGH_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
    return;
  }
  s_vSetError(ERR_BAD_KEY, scriptLine);
}

// ---- Script step --------------------------------------------------------------------------------

void T_KEYBOARD_vProcessPOSScript(void) {
  if (s_u32PreambleCount != 0) {
    // Counts 6 to 2 each press VIEW and wait 10 s; count 1 goes on to the first script line in the
    // same tick.
    const U32 u32Was = s_u32PreambleCount--;
    if (u32Was > 1) {
      T_KEYBOARD_vHandlePOSKeyChange("KEY VIEW");
      s_vStartTimer(PREAMBLE_VIEW_MS);
      return;
    }
    if (s_bFetchTrue(SDBV)) s_vWriteCDSM(TRUE);
  }
  // No timer is started, so the script halts here with its error shown until EXIT, a card with a
  // script or a state change starts it afresh.
  if (s_scriptError != NO_ERROR) return;

  char *const pcLine = s_aTextLine;
  if (!s_bNextValidLine(pcLine, nullptr)) {
    // Nothing but comments and blanks: nothing to play.
    s_vStartTimer(STEP_MS);
    return;
  }
  U32 u32Delay = STEP_MS;
  switch (T_KEYBOARD_eGetCommand(pcLine)) {
    case CHAPTER:
      s_vChapter(pcLine);
      break;
    case END_CHAPTER:
      s_vEndChapter();
      break;
    case CHANGE_VIEW:
      s_vView(pcLine);
      break;
    case CHANGE_KEY:
      T_KEYBOARD_vHandlePOSKeyChange(pcLine);
      break;
    case WAIT: {
      U32 u32Ms = 0;
      // A bad time returns without a timer, which stops the tour at the error message.
      if (!s_bWaitMs(pcLine, &u32Ms)) {
        s_vSetError(ERR_NO_WAIT, pcLine);
        return;
      }
      // Returns at once so that the common start at the end does not replace this delay by the
      // short step.
      s_vStartTimer(u32Ms);
      return;
    }
    case BALLOON:
      s_vBalloon(pcLine);
      break;
    case NO_BALLOON:
      s_curBalloon.bActive = FALSE;
      s_vRedraw();
      break;
    case MORE_INFO:
      s_vMoreInfo(pcLine);
      break;
    case END_MORE_INFO:
      s_vEndMoreInfo();
      break;
    case SET_DB_ITEM:
      s_vSet(pcLine);
      u32Delay = SET_STEP_MS;
      break;
    case SHOALMAPON:
      U_CHART_GENERIC_vSetPOSMode(TRUE);
      break;
    case SHOALMAPOFF:
      U_CHART_GENERIC_vSetPOSMode(FALSE);
      break;
    case PHOTO:
      s_vPhoto(pcLine);
      break;
    case EXIT_MESSAGE_BOX:
      s_vExitMessageBox(pcLine);
      break;
    // A stray ENDBALLOON and unknown words do nothing and cost one step of 100 ms.
    case END_BALLOON:
    case BAD_COMMAND:
      break;
  }
  // After a bad SET the timer still runs, but the next tick stops at the error test above; other
  // errors stop here.
  if (s_scriptError != NO_ERROR && u32Delay != SET_STEP_MS) return;
  s_vStartTimer(u32Delay);
}

// ---- Tutorial start and restart ------------------------------------------------------------------

void T_KEYBOARD_vHandleTutorialStart(void) {
  char *pData = nullptr;
  U32 u32Size = 0;
  for (const char *pcPath : s_apcCardScripts) {
    // The first card with a readable script wins; the second is not opened then.
    if (s_bReadCardScript(pcPath, &pData, &u32Size)) {
      log_me("demo: playing %s (%u bytes)", pcPath, static_cast<unsigned>(u32Size));
      break;
    }
  }
  // Comes before the new pointer is stored, since it frees the old block and clears pointer and
  // size.
  s_vForgetCardScript();
  if (pData != nullptr) {
    s_pPOS_FileData = pData;
    s_POS_FileSize = u32Size;
    s_bUsingExtScript = TRUE;
  } else {
    s_pPOS_FileData = T_KEYBOARD_pcInternalScript(s_u32Language(), &s_POS_FileSize);
  }
  if (s_pPOS_FileData != nullptr) {
    // From here the shopper's keys arrive at T_KEYBOARD_vPOSKeyChange. The default tour claims no
    // keys, so the unit stays usable while it plays.
    U_KEYBOARD_bRegisterKeys(M_KEYB, KEYS_ALL_BUT_POWER, KEY_CHANGE, FALSE, FALSE, CURSOR_4, REGISTER_POS_TUTORIAL);
    s_vWriteBool(CKCK, FALSE);
    H_DATABASE_bUpdateValueBoolean(SDBV, TRUE, P_DEFAULT_SETTING);
    H_DATABASE_bRegisterForDataWithConditions(SDBV, M_KEYB, TRUE, FALSE, FALSE);
    static const U32 s_au32Values[] = {0, 1};
    static const MENU_TEXT_TABLE s_aChoices[] = {&Hidden, &Visible};
    U_MENU_bRegisterMainSelectorMenu(&Demo_Balloons, &Startup_Tab_Setup, MENU_PRIORITY_0, SDBV, 2, s_aChoices,
                                     s_au32Values, M_ADVANCED);
    // Only a starting place: an EXITMESSAGEBOX line in the script can move it.
    s_vDefaultExitBox();
  } else {
    s_bUseDefaultPOS = TRUE;
  }
  s_vRegisterLayer();
  s_vStartTimer(STEP_MS);
  // Set for both tours, so that leaving the demonstration state clears either one.
  s_bInTutorial = TRUE;
}

namespace {

// Everything of a restart but the timer: the next start chooses afresh.
void s_vClearTutorial() {
  s_scriptError = NO_ERROR;
  // Makes the next tick run T_KEYBOARD_vHandleTutorialStart again, which looks at the cards anew.
  s_bTutorialStarted = FALSE;
  s_bInTutorial = FALSE;
  s_bPOSKeyPressDetected = FALSE;
  s_bUseDefaultPOS = FALSE;
  s_u32CurOffset = 0;
  s_curBalloon.bActive = FALSE;
  s_curBalloon.bMoreInfo = FALSE;
  s_stackTop = s_activeChapter = -1;
  s_exitBoxAnchor = {-1, -1};
  s_u32PreambleCount = PREAMBLE_AT_RESTART;
  s_vForgetCardScript();
  T_KEYBOARD_vFreePhotoBuffer();
  // Gives the keys back, so the shopper can use the unit until the tour starts again.
  U_KEYBOARD_bUnregisterKeys(M_KEYB, KEYS_ALL_BUT_POWER);
  s_vWriteCDSM(FALSE);
}

}  // namespace

// Call with the mutex held. A caller that wants a longer pause starts the timer again afterwards.
void T_KEYBOARD_vRestartTutorial(void) {
  s_vClearTutorial();
  s_vStartTimer(STEP_MS);
}

// ---- Entry points --------------------------------------------------------------------------------

void T_KEYBOARD_vPOSRunSystem(void) {
  // Registered before the state is tested, so that a unit which enters the demonstration later
  // still gets its T_KEYBOARD_vPOSNewData call.
  H_DATABASE_bRegisterForDataWithConditions(CCST, M_KEYB, TRUE, FALSE, FALSE);
  if (!s_bInPOSState()) return;
  s_bPOSMode = TRUE;
  s_vWriteBool(CKCK, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(CSD0, M_KEYB, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(CSD1, M_KEYB, TRUE, FALSE, FALSE);
  if (!s_bTutorialStarted) {
    POS_LOCK lock;
    s_exitBoxAnchor = {-1, -1};
    // Only the first start belongs here; a timer that is already held is left running.
    if (s_pPOSTimer == nullptr) {
      s_vAllocateTimer();
      s_vStartTimer(STEP_MS);
    }
  }
  if (!s_bInTutorial || s_bUseDefaultPOS) {
    s_vRegisterLayer();
    s_vRedraw();
  }
  T_KEYBOARD_vSendResetMessages();
}

void T_KEYBOARD_vPOSNewData(const MESSAGE_NEW_DATA *pMsg) {
  if (pMsg == nullptr) return;
  if (pMsg->FourCharId == CCST) {
    if (pMsg->bValid && pMsg->dbValue.u32Val == STATE_POINT_OF_SALE) {
      s_bPOSMode = TRUE;
      s_vWriteBool(CKCK, FALSE);
      s_vAllocateTimer();
      s_vStartTimer(2);
      s_vRegisterLayer();
      s_vRedraw();
      T_KEYBOARD_vSendResetMessages();
    } else {
      s_bPOSMode = FALSE;
      s_vWriteBool(CKCK, TRUE);
      U_VIEW_bUnRegisterLayer(POS_MESSAGE_LAYER);
      s_vReleaseTimer();
      // The tutorial's hold on every key would leave the unit deaf to its
      // user: it ends with the state, and starts afresh on a return.
      POS_LOCK lock;
      if (s_bInTutorial || s_bTutorialStarted) s_vClearTutorial();
    }
  } else if (pMsg->FourCharId == SDBV) {
    // Hiding the balloons in the menu also switches off the item that the end of the preamble
    // switched on.
    if (pMsg->bValid && pMsg->dbValue.u32Val == FALSE) s_vWriteCDSM(FALSE);
  } else if (pMsg->FourCharId == CSD0 || pMsg->FourCharId == CSD1) {
    if (!s_bPOSMode) return;  // no demonstration to restart
    POS_LOCK lock;
    // Restarts only when this card opens a script; any other card leaves the running tour alone.
    if (s_bFileOpens(pMsg->FourCharId == CSD0 ? s_apcCardScripts[0] : s_apcCardScripts[1])) {
      T_KEYBOARD_vRestartTutorial();
    }
  }
}

void T_KEYBOARD_vPOSTick(void) {
  {
    POS_LOCK lock;
    // The first tick only chooses what to play; the first step comes with the next tick.
    if (!s_bTutorialStarted) {
      s_bTutorialStarted = TRUE;
      T_KEYBOARD_vSendResetMessages();
      T_KEYBOARD_vHandleTutorialStart();
    } else if (!s_bUseDefaultPOS) {
      T_KEYBOARD_vProcessPOSScript();
    } else {
      s_vDefaultStep();
    }
  }
  s_vWriteBool(CKCK, FALSE);
}

void T_KEYBOARD_vPOSKeysChanged(void) {
  // In the scripted tour the keys are claimed and handled by T_KEYBOARD_vPOSKeyChange, so this
  // path serves the default tour alone.
  if (!s_bPOSMode || (s_bInTutorial && !s_bUseDefaultPOS)) return;
  if (!s_bPOSKeyPressDetected) {
    s_bPOSKeyPressDetected = TRUE;
    s_vWriteBool(CKCK, TRUE);
    H_DATABASE_bUpdateValueU32(SCPP, 0, P_NORMAL);
  }
  // Outside the test above on purpose: each further key starts the quiet time again, so the tour
  // waits until the shopper has stopped.
  s_vStartTimer(POS_SHOPPER_QUIET_MS);
  U_VIEW_bUnRegisterLayer(POS_MESSAGE_LAYER);
  s_vRedraw();
}

void T_KEYBOARD_vPOSKeyChange(const MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr || !s_bInTutorial) return;
  if (pMsg->key == KEY_BIT_EXIT) {
    s_vWriteBool(CKCK, TRUE);
    if (pMsg->state == KEY_DOWN) {
      {
        POS_LOCK lock;
        T_KEYBOARD_vRestartTutorial();
      }
      // Replaces the 100 ms of the restart by the quiet time, which leaves the shopper alone with
      // the unit before the tour returns.
      s_vStartTimer(POS_SHOPPER_QUIET_MS);
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    }
    return;
  }
  if (pMsg->key == KEY_BIT_CURSOR && pMsg->cursor == CURSOR_EAST && pMsg->state == KEY_DOWN) {
    s_vWriteBool(CKCK, TRUE);
    bool bAccepted = false;
    {
      POS_LOCK lock;
      if (s_curBalloon.bMoreInfo) {
        // The offered entry lies just above the active one, so accepting is a step up by one.
        if (s_activeChapter >= 0 && s_activeChapter < s_stackTop) {
          T_KEYBOARD_vSendResetMessages();
          ++s_activeChapter;
          // The timer is not touched: a WAIT in progress runs out first, and that tick reads the
          // chapter's first line.
          s_u32CurOffset = s_chptStack[s_activeChapter].chapterStart;
          // Inside the chapter the offer is taken: the next balloon says anew.
          s_curBalloon.bMoreInfo = FALSE;
          s_vRedraw();
        }
        bAccepted = true;
      }
    }
    // Without an offer the right cursor key sounds like any other refused key.
    L_SEMA_Signal(bAccepted ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
    return;
  }
  if (pMsg->state == KEY_DOWN) {
    s_vWriteBool(CKCK, TRUE);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  } else {
    s_vWriteBool(CKCK, FALSE);
  }
}

// ---- Drawing --------------------------------------------------------------------------------------

void T_KEYBOARD_vDrawPOSMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  POS_LOCK lock;
  if (s_bUseDefaultPOS) {
    // The index already names the next step: 0 means that step 2 is showing, 1 that step 0 is.
    const POS_SCRIPT_ITEM &item = s_scriptItems[s_u32POSScriptIndex == 0 ? 2 : s_u32POSScriptIndex - 1];
    if (item.pMessageString != nullptr) {
      POINT anchor = item.anchor;
      U_DIALOG_vDrawMessageBlockOutlined(pBitmap, s_pcText(item.pMessageString), std_11x14_font_def_ptr, 0,
                                         JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM, &anchor, item.boxWidth,
                                         s_color(COLOR_WHITE), s_color(COLOR_BLACK), s_color(COLOR_BLACK));
    }
    return;
  }
  const ERROR_CODE eError = s_scriptError;
  if (eError != NO_ERROR) {
    const char *pcText = T_KEYBOARD_pcPOSErrorMessage(eError);
    U32 u32Width = G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(pcText)) + 9;
    // Leaves a margin of 10 pixels: on a bitmap 800 wide the dialog is at most 790.
    const U32 u32Max = pBitmap->pixels_wide > 10 ? static_cast<U32>(pBitmap->pixels_wide - 10) : 1;
    if (u32Width > u32Max) u32Width = u32Max;
    U_DIALOG_vDrawDialog(pBitmap, pcText, std_16x17_font_def_ptr, 0, static_cast<U16>(u32Width), nullptr, nullptr,
                         JUSTIFICATION_CENTER, JUSTIFICATION_SCREEN_CENTER);
  } else {
    if (s_bShowImage && s_pPhotoImage != nullptr) {
      // Copied before the balloon, so that a balloon can explain the photo beneath it.
      G_BMP_vCopyRegion(s_pPhotoImage, pBitmap, 0, 0, SCREEN_WIDTH);
    }
    if (s_curBalloon.bActive) T_KEYBOARD_vDrawBalloon(pBitmap);
  }
  // Drawn over an error message too, since EXIT is then the shopper's way to restart the tour.
  T_KEYBOARD_vDrawExitMessage(pBitmap);
}

// ---- Queries and seams ------------------------------------------------------------------------------

const char *T_KEYBOARD_pcPOSErrorMessage(ERROR_CODE eError) {
  // The unsigned cast turns a negative code into a large one, so one comparison covers both ends.
  return static_cast<U32>(eError) < std::size(errorMessages) ? errorMessages[eError] : "";
}

POS_STATUS T_KEYBOARD_sPOSStatus(void) {
  // Held for the whole copy, so the fields belong to one moment.
  POS_LOCK lock;
  POS_STATUS s{};
  s.bPOSMode = s_bPOSMode;
  s.bInTutorial = s_bInTutorial;
  s.bUseDefaultPOS = s_bUseDefaultPOS;
  s.bUsingExtScript = s_bUsingExtScript;
  s.eError = s_scriptError;
  s.u32CurOffset = s_u32CurOffset;
  s.u32PreambleCount = s_u32PreambleCount;
  s.s32StackTop = s_stackTop;
  s.s32ActiveChapter = s_activeChapter;
  if (s_stackTop >= 0) s_vCopy(s.acTopChapter, sizeof s.acTopChapter, s_chptStack[s_stackTop].chapterName);
  s.bBalloonActive = s_curBalloon.bActive;
  s.bBalloonMoreInfo = s_curBalloon.bMoreInfo;
  // The sizes are those of the destination, so the status arrays must not be larger than the
  // balloon's own.
  std::memcpy(s.acBalloonTitle, s_curBalloon.title, sizeof s.acBalloonTitle);
  std::memcpy(s.acBalloonText, s_curBalloon.text, sizeof s.acBalloonText);
  s.balloonAnchor = s_curBalloon.llAnchor;
  s.u32BalloonWidth = s_curBalloon.widthPixels;
  s.u32BalloonLines = s_curBalloon.heightLines;
  s.exitBoxAnchor = s_exitBoxAnchor;
  s.u32DefaultStep = s_u32POSScriptIndex;
  return s;
}

// Null brings the real timer back; the view lookup below works the same way.
void T_KEYBOARD_vSetPOSTimerStart(POS_TIMER_START_FUNCTION *pfn) { s_pfnTimerStart = pfn; }
void T_KEYBOARD_vSetPOSViewLookup(POS_VIEW_LOOKUP_FUNCTION *pfn) { s_pfnViewLookup = pfn; }
void T_KEYBOARD_vSetPOSPhotoTimeout(U32 u32Ms) { s_u32PhotoTimeoutMs = u32Ms; }

// Returns the playing state to that of a fresh start, with the shorter preamble. The replaceable
// functions, the photo timeout and the key claims are left as they are.
void T_KEYBOARD_vPOSResetState(void) {
  POS_LOCK lock;
  s_vForgetCardScript();
  T_KEYBOARD_vFreePhotoBuffer();
  s_vReleaseTimer();
  s_bPOSMode = s_bPOSKeyPressDetected = s_bTutorialStarted = s_bInTutorial = s_bUseDefaultPOS = FALSE;
  s_u32POSScriptIndex = 0;
  s_u32CurOffset = 0;
  s_aTextLine[0] = '\0';
  s_stackTop = s_activeChapter = -1;
  s_curBalloon = D_BALLOON{};
  s_exitBoxAnchor = {-1, -1};
  s_u32PreambleCount = PREAMBLE_AT_START;
  s_scriptError = NO_ERROR;
}

void T_KEYBOARD_vPOSRegister(void) {
  // Static because its address is handed over and may be used after this function has returned.
  static const KEYBOARD_POS_HOOK s_hook = {
      SEMA_TIMER_POS,           T_KEYBOARD_vPOSRunSystem,   T_KEYBOARD_vPOSNewData,
      T_KEYBOARD_vPOSTick,      T_KEYBOARD_vPOSKeysChanged, T_KEYBOARD_vPOSKeyChange,
      T_KEYBOARD_vPOSResetState};
  T_KEYBOARD_vSetPOSHook(&s_hook);
}
