// The navigation's yes/no questions: a queue in arrival order under lock 11;
// the first is drawn on its layer and takes the keys until it is answered,
// then the next one is shown. The answers run in the navigation task.
#include <algorithm>
#include <array>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "menu/u_menu_controls.h"
#include "navinfo/t_nav_conf.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "texts/text_tables.h"

namespace {

// Leaves out bit 4, since vRegister registers the cursor keys in a call of their own with other
// flags.
constexpr U32 KEYS_BUT_CURSOR = 0xFFEF;
constexpr U32 KEYS_RELEASED = 0xFFFE;
constexpr U16 STATEMENT_WIDTH = 533;
constexpr S32 RENDER_WAIT_MS = 100;
constexpr size_t LINE_CHARS = 100;
constexpr U32 COLOR_INDEX_RIM = 67, COLOR_INDEX_TEXT = 68, COLOR_INDEX_FILL = 71;

// Head of the queue and the question on display. It is null exactly when no question waits, and
// the keys and the layer are held only while it is not null. RES_NAV_CONF guards the whole chain.
CONF_INFO_NODE *s_pConf = nullptr;

// Looks up the current language in a table. A language number out of range or an entry left null
// falls back to the first language, whose entry is returned unchecked.
const char *pcText(const char *const *pTable) {
  const int n = nCurrentLanguage();
  const char *p = n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? pTable[n] : nullptr;
  return p != nullptr ? p : pTable[0];
}

// Called with the lock held, when a question enters an empty queue. Later questions find the keys
// and the layer already registered, and vRemoveHead undoes both after the last one.
void vRegister(void) {
  U_KEYBOARD_bRegisterKeys(M_NAV, KEYS_BUT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(T_NAV_CONF_vRender, NAV_CONF_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

// Takes the shown question off the queue (lock held); the last one gives
// the keys and the layer back.
void vRemoveHead(void) {
  CONF_INFO_NODE *p = s_pConf;
  if (p == nullptr) return;
  // The node is unlinked before it is freed, so the head does not point at freed memory. While
  // another question follows, the registrations stay and the next drawing shows that one.
  s_pConf = p->pNext;
  if (s_pConf == nullptr) {
    U_KEYBOARD_bUnregisterKeys(M_NAV, KEYS_RELEASED);
    U_VIEW_bUnRegisterLayer(NAV_CONF_LAYER);
  }
  H_MEMORY_vFree(p);
}

// Compares addresses, not characters: two equal texts stored in different places do not match. A
// null criterion matches nothing, so questions queued without a table are not caught by a search
// for one. The table address still finds its question after a change of language, when the text
// picked at queueing time would differ.
bool bMatches(const CONF_INFO_NODE *p, NAV_CONF_TEXT pTable, const char *pcStatement) {
  return (pTable != nullptr && p->pStatementTable == pTable) || (pcStatement != nullptr && p->pStatement == pcStatement);
}

// Drops the questions without running either of their answers. Matches at the head go through
// vRemoveHead, so that the keys and the layer are given back if the queue empties.
void vRemoveMatching(NAV_CONF_TEXT pTable, const char *pcStatement) {
  L_MUTEX_HOLD hold(RES_NAV_CONF);
  while (s_pConf != nullptr && bMatches(s_pConf, pTable, pcStatement)) vRemoveHead();
  if (s_pConf == nullptr) return;
  // Here the head is known to stay, and p is a node that is kept. It moves on only when its
  // successor is kept too, so neighbouring matches all go: with A X X B, p stays on A until both X
  // are freed, then steps to B.
  for (CONF_INFO_NODE *p = s_pConf; p->pNext != nullptr;) {
    CONF_INFO_NODE *pNext = p->pNext;
    if (bMatches(pNext, pTable, pcStatement)) {
      p->pNext = pNext->pNext;
      H_MEMORY_vFree(pNext);
    } else {
      p = pNext;
    }
  }
}

// The node stores the pointers to title, choices and icon, not copies, so these must stay valid
// until the question has left the queue. Left is the No side and right the Yes side. Without a
// statement or without memory nothing is queued and neither action runs.
void vQueue(NAV_CONF_TEXT pTable, const char *pTitle, const ICON *pTitleIcon, const char *pStatement,
            const char *pLeftChoice, const char *pRightChoice, NAV_CONF_ACTION *pfnLeft, NAV_CONF_ACTION *pfnRight) {
  if (pStatement == nullptr) return;
  // The node is filled before the lock is taken, which keeps the splitting of the text out of the
  // locked part. The raw memory is first overwritten with an empty node, whose null pNext marks
  // the end of the queue.
  auto *pNode = static_cast<CONF_INFO_NODE *>(H_MEMORY_pvMalloc(sizeof(CONF_INFO_NODE)));
  if (pNode == nullptr) {
    log_me("navigation question not asked (no memory): %s", pStatement);
    return;
  }
  *pNode = CONF_INFO_NODE{};
  pNode->pStatement = pStatement;
  pNode->pStatementTable = pTable;
  pNode->nLang = static_cast<U32>(nCurrentLanguage());
  pNode->pYes = pfnRight;
  pNode->pNo = pfnLeft;
  pNode->pTitle = pTitle;
  pNode->pTitleIcon = pTitleIcon;
  pNode->pLeftChoice = pLeftChoice != nullptr ? pLeftChoice : "";
  pNode->pRightChoice = pRightChoice != nullptr ? pRightChoice : "";
  // The splitter gives up to 20 lines; a question keeps the first 10 and its
  // box is sized for those.
  std::array<LINEOFTEXT, U_DIALOG_MAX_LINES> lines{};
  const int n = U_DIALOG_u16ExtractTextIntoLines(pStatement, lines.data(), std_16x17_font_def_ptr, STATEMENT_WIDTH);
  pNode->nLines = std::min(n, NAV_CONF_MAX_LINES);
  std::copy_n(lines.begin(), pNode->nLines, pNode->lines);

  L_MUTEX_HOLD hold(RES_NAV_CONF);
  // Walking the links themselves rather than the nodes lets an empty queue and a filled one be
  // handled alike: the new node goes into whichever link is null, which may be s_pConf itself.
  CONF_INFO_NODE **pp = &s_pConf;
  while (*pp != nullptr) pp = &(*pp)->pNext;
  *pp = pNode;
  // Being the head right after the append means the queue was empty, so nothing is registered yet.
  if (pNode == s_pConf) vRegister();
}

S32 nWidth(const char *pc) {
  return pc != nullptr ? static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(pc)))
                       : 0;
}

void vText(BITMAP *pBitmap, COLOR c, S32 x, S32 y, const char *pc) {
  POINT pt{x, y};
  G_STRING_vPut(pBitmap, c, &pt, std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(pc));
}

// Works out the box from the text widths, then draws from the frame inwards and the texts last,
// because the fill would cover them. Called with the lock held, as q is the queued node itself.
void vDraw(BITMAP *pBitmap, const CONF_INFO_NODE &q) {
  const COLOR rim = gCOLOR_pcolColorTable[COLOR_INDEX_RIM];
  const COLOR text = gCOLOR_pcolColorTable[COLOR_INDEX_TEXT];
  const S32 L = nWidth(q.pLeftChoice), R = nWidth(q.pRightChoice), T = nWidth(q.pTitle);
  const S32 I = q.pTitleIcon != nullptr ? static_cast<S32>(G_ICON_u32GetWidth(q.pTitleIcon)) : 0;
  S32 B = 0;
  for (int i = 0; i < q.nLines; ++i) B = std::max<S32>(B, q.lines[i].u16WidthOfLine);
  const S32 band = (q.pTitle != nullptr || q.pTitleIcon != nullptr) ? 36 : 0;
  // Each line takes 24 pixels. Two lines under a title give 24 * 2 + 78 = 126, without title and
  // icon 24 * 2 + 42 = 90.
  const S32 H = 24 * q.nLines + (band != 0 ? 78 : 42);
  // The icon's width counts twice because the title is centred and the icon stands left of it.
  // Either branch leaves W at least T + 2 * I + 16, so the icon, placed 6 pixels before the title,
  // starts at least 2 pixels inside the box.
  S32 W = (B + 4 < T + 2 * I) ? T + 2 * I + 16 : B + 20;
  W = std::max(W, L + R);
  // Centres the box in what remains right of the first 160 pixels. On a bitmap 800 wide, a box of
  // 220 starts at (800 - 220 - 160) / 2 + 160 = 370, with 210 pixels free on either side.
  const S32 x = (pBitmap->pixels_wide - W - 160) / 2 + 160;
  const S32 y = (pBitmap->pixels_high - H) / 2;

  POINT p{x, y};
  G_BOX_vDrawRounded(pBitmap, rim, &p, W, H, 5);
  p = POINT{x + 1, y + 1};
  G_BOX_vDrawRounded(pBitmap, rim, &p, W - 2, H - 2, 3);
  p = POINT{x + 2, y + 2};
  G_BOX_vDrawRoundedFilled(pBitmap, gCOLOR_pcolColorTable[COLOR_INDEX_FILL], &p, W - 4, H - 4, 3);
  if (band != 0) {
    POINT a{x, y + H - 36}, b{x + W - 1, y + H - 36};
    G_LINE_vDraw(pBitmap, rim, &a, &b);
    if (q.pTitle != nullptr) vText(pBitmap, text, x + (W - T) / 2, y + H - 28, q.pTitle);
    if (q.pTitleIcon != nullptr) {
      POINT pi{x + (W - T) / 2 - I - 6, y + H - 29};
      G_ICON_vPut(pBitmap, q.pTitleIcon, &pi);
    }
  }
  std::array<char, LINE_CHARS + 2> cBuffer{};
  for (int i = 0; i < q.nLines; ++i) {
    // A longer line is cut to LINE_CHARS, which leaves room in the buffer for the terminator. The
    // copy is needed because a line is given by its start and length.
    const size_t n = std::min<size_t>(q.lines[i].u8NumberOfCharsInLine, LINE_CHARS);
    std::copy_n(q.lines[i].pcStartOfText, n, cBuffer.begin());
    cBuffer[n] = '\0';
    // The first line lies next to the title band and the later ones at smaller y. With two lines
    // and a title (H 126, band 36) they are at y + 66 and y + 42, above the choices at y + 9.
    vText(pBitmap, text, x + 10, y + H - 24 * i - band - 24, cBuffer.data());
  }
  U_MENU_vDrawArrowLeft(pBitmap, POINT{x + 23, y + 5}, 26, text);
  vText(pBitmap, text, x + 31, y + 9, q.pLeftChoice);
  U_MENU_vDrawArrowRight(pBitmap, POINT{x + W - 24, y + 5}, 26, text);
  vText(pBitmap, text, x + W - 24 - R - 4, y + 9, q.pRightChoice);
}

// Runs an answer, or plays the accepted click when the asker gave none.
void vAnswer(NAV_CONF_ACTION *pfn) {
  if (pfn != nullptr)
    pfn();
  else
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

}  // namespace

// The texts are chosen in the language of this moment, and a queued question keeps them if the
// language changes. The table goes along so that T_NAV_CONF_vRemoveAllMatching can find the
// question.
void T_NAV_CONF_vSetup(NAV_CONF_TEXT pStatement, NAV_CONF_ACTION *pfnYes, NAV_CONF_ACTION *pfnNo) {
  if (pStatement == nullptr) return;
  vQueue(pStatement, pcText(Confirm), &confirm_icon, pcText(*pStatement), pcText(No), pcText(Yes), pfnNo, pfnYes);
}

void T_NAV_CONF_vShowOptions(const char *pTitle, const ICON *pTitleIcon, const char *pStatement,
                             const char *pLeftChoice, const char *pRightChoice, NAV_CONF_ACTION *pfnLeftAction,
                             NAV_CONF_ACTION *pfnRightAction) {
  vQueue(nullptr, pTitle, pTitleIcon, pStatement, pLeftChoice, pRightChoice, pfnLeftAction, pfnRightAction);
}

void T_NAV_CONF_vRemoveAllMatching(NAV_CONF_TEXT pStatement) {
  if (pStatement != nullptr) vRemoveMatching(pStatement, nullptr);
}

void T_NAV_CONF_vRemoveAllMatching(const char *pStatement) {
  if (pStatement != nullptr) vRemoveMatching(nullptr, pStatement);
}

// Discards every question without an answer; the removal of the last one releases the keys and the
// layer.
void T_NAV_CONF_vReset(U32 /*u32Priority*/) {
  L_MUTEX_HOLD hold(RES_NAV_CONF);
  while (s_pConf != nullptr) vRemoveHead();
}

// Returns FALSE when no question is shown or the key is not one handled here, so that the caller
// can pass it on. A used or refused key returns TRUE and asks for a redraw. The answer runs while
// the lock is held.
BOOLEAN T_NAV_CONF_bHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr) return FALSE;
  {
    L_MUTEX_HOLD hold(RES_NAV_CONF);
    if (s_pConf == nullptr) return FALSE;
    if (pMsg->key == KEY_BIT_EXIT) {
      vAnswer(s_pConf->pNo);
      vRemoveHead();
    } else if (pMsg->key == KEY_BIT_CURSOR) {
      if (pMsg->cursor == CURSOR_EAST || pMsg->cursor == CURSOR_WEST) {
        // The node is freed by vRemoveHead, so the actions are taken from a copy. With the
        // question already gone, the action can queue another one, which is then shown at once if
        // nothing else waited.
        const CONF_INFO_NODE q = *s_pConf;
        vRemoveHead();
        vAnswer(pMsg->cursor == CURSOR_EAST ? q.pYes : q.pNo);
      } else {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      }
    } else if (pMsg->key == KEY_BIT_GOTO || pMsg->key == KEY_BIT_INFO || pMsg->key == KEY_BIT_MARK) {
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    } else {
      return FALSE;
    }
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return TRUE;
}

void T_NAV_CONF_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  // The wait is bounded because an answer may hold the lock for longer; this drawing then goes
  // without the question. A nested lock counts as obtained, and it too is paired with the unlock
  // below.
  const S32 r = L_MUTEX_LockTime(RES_NAV_CONF, RENDER_WAIT_MS);
  if (r != 0 && r != -lsMUTEX_NESTED) return;
  if (s_pConf != nullptr) vDraw(pBitmap, *s_pConf);
  L_MUTEX_Unlock(RES_NAV_CONF);
}
