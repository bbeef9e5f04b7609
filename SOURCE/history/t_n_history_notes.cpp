// The sweep's notes: a queue of short questions and notices shown one at a
// time in a small box over every view, answered with the cursor key (right
// yes, left no) or dismissed with any key, and optionally closing themselves
// as if left were pressed. Queued and answered in the history task, drawn in
// the view task; lock 99 guards the queue.
#include <algorithm>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "dialog/u_dialog.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_box.h"
#include "mbox_id.h"
#include "menu/u_menu_controls.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_n_history_cursor.h"
#include "t_n_history_notes.h"
#include "t_n_history_private.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

namespace {

// A note goes up through T_N_HISTORY_CONF_vSetup, which allocates its node, divides the text and,
// when the queue was empty, registers the keys and the drawing layer. The layer draws with
// T_N_HISTORY_CONF_vRender, while T_N_HISTORY_CONF_bHandleKeys runs the callbacks and frees the
// node. The mode, the deadline and the split values are file state about the note on screen, not
// fields of its node, so they have to change together with the head. A note that closes itself
// takes a detour: the drawing posts a left key to M_HISTORY, so its callback runs from the key
// handler and not from the drawing.
constexpr U32 NOTE_KEYS_QUESTION = KEY_BIT_CURSOR, NOTE_KEYS_NOTICE = 0xFFFE, NOTE_KEYS_OTHER = 0xFFEE;
constexpr U32 LINE_CHARS = 100;

CONF_INFO_NODE *s_pConf = nullptr;
U8 s_u8Mode = 0;
// Deadline in milliseconds on the clock of s_u32Now; 0 means that the note does not close itself.
U32 s_u32SelfClose = 0;
BOOLEAN s_bDialogPopuped = FALSE;
BOOLEAN s_bDisplayOnSplit = FALSE;
U32 s_u32SplitSize = 100;
char s_acLine[LINE_CHARS + 2];
// Counts the notes put up, so that an answer knows its own note.
U32 s_u32Serial = 0;

void s_vClick(bool good) { L_SEMA_Signal(good ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

void s_vRegisterKeys(U8 mode) {
  U_KEYBOARD_bRegisterKeys(M_HISTORY, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_POP_UP);
  // A notice takes its keys in two registrations, the cursor and the rest; s_vUnregister gives
  // them back in one call with NOTE_KEYS_NOTICE.
  if (mode == 0)
    U_KEYBOARD_bRegisterKeys(M_HISTORY, NOTE_KEYS_OTHER, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_POP_UP);
}

// The queue became empty: give back the keys of the last mode and the layer.
void s_vUnregister(U32 keys) {
  U_KEYBOARD_bUnregisterKeys(M_HISTORY, keys);
  U_VIEW_bUnRegisterLayer(SWEEP_NOTE_LAYER);
}

// Unlinks and frees the head (lock 99 held).
void s_vRemoveHead() {
  CONF_INFO_NODE *p = s_pConf;
  if (p == nullptr) return;
  s_pConf = p->pNext;
  s_bDialogPopuped = FALSE;
  s_u32SelfClose = 0;
  H_MEMORY_vFree(p);
  // s_u8Mode must still be the mode of the removed note here, because it selects the keys given
  // back. With another note left in the queue, keys and layer stay registered.
  if (s_pConf == nullptr) s_vUnregister(s_u8Mode == 0 ? NOTE_KEYS_NOTICE : NOTE_KEYS_QUESTION);
}

// Without a clock the time stays 0, so a self-close deadline is not reached.
U32 s_u32Now() { return T_N_HISTORY_pfNowMs != nullptr ? T_N_HISTORY_pfNowMs() : 0; }

}  // namespace

// Besides returning the width, this sets s_bDisplayOnSplit and s_u32SplitSize, which the drawing
// uses to place the box. In the two split views a stored size below 51 leaves the note the rest of
// the screen: 30 gives a split size of 70 and (56000 - 8000) / 100 * 4 / 5 = 384 pixels, against
// 576 at full width.
U32 T_N_HISTORY_CONF_u32LineWidth(void) {
  U32 view = 0;
  if (!H_DATABASE_bFetchU32(FCID("CVEW"), &view, nullptr, nullptr)) view = 0;
  s_bDisplayOnSplit = FALSE;
  s_u32SplitSize = 100;
  if (view == SONAR_PPI_PLUS_2D_VIEW_PRIORITY || view == SONAR_PPI_PLUS_CHART_VIEW_PRIORITY) {
    S32 pct = 50;
    const FOURCHARID id = view == SONAR_PPI_PLUS_2D_VIEW_PRIORITY ? FCID("SZP2") : FCID("SZPC");
    if (H_DATABASE_bFetchS32(id, &pct, nullptr, nullptr) && pct < 51) {
      s_u32SplitSize = static_cast<U32>(100 - std::max<S32>(pct, 0));
      s_bDisplayOnSplit = TRUE;
    }
  }
  const S32 w = ((static_cast<S32>(s_u32SplitSize) * 800 - 8000) / 100) * 4 / 5;
  return static_cast<U32>(std::max<S32>(w, 1));
}

// Divides the text for the current view: at most the note's own lines, a
// longer text is cut.
void T_N_HISTORY_CONF_vDivideStatement(CONF_INFO_NODE *p) {
  if (p == nullptr) return;
  LINEOFTEXT lines[U_DIALOG_MAX_LINES]{};
  const U32 width = T_N_HISTORY_CONF_u32LineWidth();
  const U16 n = U_DIALOG_u16ExtractTextIntoLines(p->pStatement, lines, std_16x17_font_def_ptr,
                                                 static_cast<U16>(std::min<U32>(width, UINT16_MAX)));
  p->nLines = static_cast<int>(std::min<U32>(n, CONF_MAX_LINES));
  std::copy(lines, lines + p->nLines, p->lines);
}

void T_N_HISTORY_CONF_vSetup(const char *pStatement, void (*pYes)(void), void (*pNo)(void), U8 mode, U32 selfclose) {
  if (pStatement == nullptr) return;
  L_MUTEX_HOLD hold(RES_HISTORY_CONF);
  if (s_bDialogPopuped) {
    log_me("[%d]: t_n_history - dialog already popped up, return\n", 507);
    return;
  }
  // Allocated before anything changes, so a failed allocation leaves the queue and its state as
  // they were.
  auto *p = static_cast<CONF_INFO_NODE *>(H_MEMORY_pvMalloc(sizeof(CONF_INFO_NODE)));
  if (p == nullptr) return;
  // Has to come before the new state is set: removing the head clears the popped-up flag and the
  // deadline and still needs the old s_u8Mode.
  if (s_pConf != nullptr) s_vRemoveHead();
  std::memset(p, 0, sizeof *p);
  s_bDialogPopuped = TRUE;
  p->pNext = nullptr;
  // Only the pointer is kept and the text is divided again at each drawing, so the text must
  // outlive the note.
  p->pStatement = pStatement;
  p->nLang = static_cast<U32>(nCurrentLanguage());
  T_N_HISTORY_CONF_vDivideStatement(p);
  p->pYes = pYes;
  p->pNo = pNo;
  s_u8Mode = mode;
  ++s_u32Serial;
  s_u32SelfClose = selfclose != 0 ? s_u32Now() + selfclose * 1000 : 0;
  CONF_INFO_NODE **pp = &s_pConf;
  while (*pp != nullptr) pp = &(*pp)->pNext;
  *pp = p;
  // True only when the queue was empty before; otherwise the keys and the layer are registered
  // already.
  if (s_pConf == p) {
    s_vRegisterKeys(mode);
    U_VIEW_bRegisterLayer(T_N_HISTORY_CONF_vRender, SWEEP_NOTE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                          nullptr);
  }
}

BOOLEAN T_N_HISTORY_CONF_bHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr) return FALSE;
  L_MUTEX_HOLD hold(RES_HISTORY_CONF);
  if (s_pConf == nullptr) return FALSE;
  if (s_u8Mode == 0) {
    s_vRemoveHead();
    s_vClick(true);
    return TRUE;
  }
  // A question answers only to the cursor. Three other key values are swallowed with the bad
  // click, and the rest return FALSE, not handled here.
  if (pMsg->key != KEY_BIT_CURSOR) {
    if (pMsg->key == 0x80 || pMsg->key == 0x100 || pMsg->key == 0x200) {
      s_vClick(false);
      return TRUE;
    }
    return FALSE;
  }
  // A callback may remove the notes or put up a new one: only the note
  // answered is removed afterwards.
  const U32 answered = s_u32Serial;
  // If note 7 is answered and its callback clears the queue and puts up note 8, the serials differ
  // and note 8 stays.
  auto removeAnswered = [answered]() {
    if (s_pConf != nullptr && s_u32Serial == answered) s_vRemoveHead();
  };
  if (pMsg->cursor == CURSOR_EAST) {
    // The callbacks run with lock 99 held by this function.
    if (s_pConf->pYes != nullptr) s_pConf->pYes();
    s_vClick(true);
    removeAnswered();
  } else if (pMsg->cursor == CURSOR_WEST) {
    // Copied first, because the callback may put up a note with another mode. In mode 1 left is no
    // answer: it gives the bad click and the note stays.
    const U8 mode = s_u8Mode;
    if (s_pConf->pNo != nullptr) s_pConf->pNo();
    if (mode == 1) {
      s_vClick(false);
    } else {
      s_vClick(true);
      removeAnswered();
    }
  } else {
    s_vClick(false);
  }
  return TRUE;
}

void T_N_HISTORY_CONF_vResetState(void) { s_vRemoveHead(); }

void T_N_HISTORY_CONF_vReset(U32) {
  L_MUTEX_HOLD hold(RES_HISTORY_CONF);
  while (s_pConf != nullptr) s_vRemoveHead();
}

// Notes are matched by the address of the text, not by its characters, so the caller must pass the
// same pointer as at setup.
void T_N_HISTORY_CONF_vRemoveAllMatching(const char *pStatement) {
  L_MUTEX_HOLD hold(RES_HISTORY_CONF);
  CONF_INFO_NODE **pp = &s_pConf;
  while (*pp != nullptr) {
    if ((*pp)->pStatement != pStatement) {
      pp = &(*pp)->pNext;
      continue;
    }
    // Unlinking through pp treats the head like any other node; pp does not advance, since it
    // already refers to the next one.
    CONF_INFO_NODE *p = *pp;
    *pp = p->pNext;
    H_MEMORY_vFree(p);
    if (s_pConf == nullptr) s_vUnregister(NOTE_KEYS_NOTICE);
  }
}

BOOLEAN T_N_HISTORY_CONF_bNoteUp(void) {
  L_MUTEX_HOLD hold(RES_HISTORY_CONF);
  return s_pConf != nullptr ? TRUE : FALSE;
}

void T_N_HISTORY_CONF_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  L_MUTEX_HOLD hold(RES_HISTORY_CONF);
  if (pBitmap != nullptr && s_pConf != nullptr) {
    CONF_INFO_NODE &n = *s_pConf;
    // Divided anew at each drawing because the view or the split may have changed; this also
    // refreshes the split values used for x below.
    T_N_HISTORY_CONF_vDivideStatement(&n);
    const FONT_DEF *font = std_16x17_font_def_ptr;
    const S32 lines = n.nLines;
    // Each line takes 24 pixels; a question gets 50 instead of 17 extra for the row of answers.
    // Two lines give 65 or 98.
    const S32 h = lines * 24 + (s_u8Mode == 0 ? 17 : 50);
    S32 widest = 0;
    for (S32 i = 0; i < lines; ++i) widest = std::max<S32>(widest, n.lines[i].u16WidthOfLine);
    const S32 w = widest + 15;
    const S32 split = static_cast<S32>(s_u32SplitSize);
    // Centred in the 640 pixels right of the first 160, or in the note's share of them: with a
    // split size of 70 and w = 200, x is 192 + 160 + (448 - 200) / 2 = 476.
    const S32 x =
        s_bDisplayOnSplit ? (100 - split) * 640 / 100 + 160 + (split * 640 / 100 - w) / 2 : (640 - w) / 2 + 160;
    const S32 y = (pBitmap->pixels_high - h) / 2;
    const COLOR frame = gCOLOR_pcolColorTable[67], fill = gCOLOR_pcolColorTable[35], text = gCOLOR_pcolColorTable[68];
    POINT at{x, y};
    G_BOX_vDrawRounded(pBitmap, frame, &at, static_cast<U32>(w), static_cast<U32>(h), 5);
    at = POINT{x + 1, y + 1};
    G_BOX_vDrawRounded(pBitmap, frame, &at, static_cast<U32>(w - 2), static_cast<U32>(h - 2), 3);
    at = POINT{x + 2, y + 2};
    G_BOX_vDrawRoundedFilled(pBitmap, fill, &at, static_cast<U32>(w - 4), static_cast<U32>(h - 4), 3);
    for (S32 i = 0; i < lines; ++i) {
      // The line is copied to get its own terminating zero; text beyond LINE_CHARS is cut to fit
      // s_acLine.
      const U32 count = std::min<U32>(n.lines[i].u8NumberOfCharsInLine, LINE_CHARS);
      std::memcpy(s_acLine, n.lines[i].pcStartOfText, count);
      s_acLine[count] = 0;
      POINT p{x + 10, y + h - 3 - 24 * (i + 1)};
      G_STRING_vPut(pBitmap, text, &p, font, reinterpret_cast<const BYTE *>(s_acLine));
    }
    if (s_u8Mode == 2) {
      U_MENU_vDrawArrowLeft(pBitmap, POINT{x + 23, y + 5}, 26, text);
      POINT p{x + 31, y + 9};
      G_STRING_vPut(pBitmap, text, &p, font, reinterpret_cast<const BYTE *>(SWEEP_No[nCurrentLanguage()]));
    }
    if (s_u8Mode == 1 || s_u8Mode == 2) {
      U_MENU_vDrawArrowRight(pBitmap, POINT{x + w - 24, y + 5}, 26, text);
      const BYTE *yes = reinterpret_cast<const BYTE *>(SWEEP_Yes[nCurrentLanguage()]);
      POINT p{x + w - 28 - static_cast<S32>(G_STRING_u32GetWidth(font, yes)), y + 9};
      G_STRING_vPut(pBitmap, text, &p, font, yes);
    }
  }
  // A note that closes itself answers as if left were pressed.
  if (s_u32SelfClose != 0 && static_cast<S32>(s_u32Now() - s_u32SelfClose) >= 0) {
    s_u32SelfClose = 0;
    auto *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    if (pMsg == nullptr) return;
    std::memset(pMsg, 0, sizeof *pMsg);
    pMsg->header.Cmd = CMD_ID_KEY_CHANGE;
    pMsg->key = KEY_BIT_CURSOR;
    pMsg->state = KEY_DOWN;
    pMsg->cursor = CURSOR_WEST;
    // Once sent, the message belongs to the receiver; it is freed here only when sending fails.
    if (L_MBOX_Send(M_HISTORY, &pMsg->header.msghdr, 1, 0) != 0) {
      log_me("[%d]%s: self-close of the note not sent", __LINE__, __func__);
      H_MEMORY_vFree(pMsg);
    }
  }
}
