// The receiver's diagnostic page "XM Diagnostic": 30 lines of the receiver's
// status, 15 at a time, walked with the cursor key; "CLEAR NVM" asks for a
// confirmation before the receiver clears its memory, and "DEBUG" switches
// the receiver's debug mode. The confirmation queue and its dialog live here.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_version.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "menu/u_menu_controls.h"
#include "navinfo/t_nav_alarm.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_xmweather_draw_private.h"
#include "t_xmweather_private.h"
#include "texts/text_tables.h"
#include "weather/t_xmweather.h"

namespace {

using xmweather::s_View;
using namespace xmweather::draw;

// DIALOG_KEYS has the low sixteen bits set except 0x0010, and KEYS_RELEASED has them set except
// 0x0001. Bit 0x0001 is therefore registered with the dialog but not given back when the last
// confirmation closes.
constexpr U32 DIALOG_KEYS = 0xFFEF, KEYS_RELEASED = 0xFFFE;
constexpr int COL_WHITE = 128, COL_LIGHT_GREY = 129, COL_DARK_GREY = 130, COL_BLACK = 131;
constexpr int COL_CONF_LINE = 67, COL_CONF_TEXT = 68, COL_CONF_FILL = 71;
constexpr U8 PAGE_LINES = 15;

// Each line's label (none for a value-only line) and the item it highlights.
struct LINE {
  // A line without a label gets its text from vDiagnosticValue alone.
  TEXT label;
  // Zero marks a line the cursor cannot stop on.
  U32 item;
};
constexpr std::array<LINE, xmweather::DIAG_LINES> kLines = {{
    {&WXV_Diag_Signal, xmweather::XMD_SIGNAL_STRENGTH}, {&WXV_Diag_Tuner, xmweather::XMD_TUNER_STATUS},
    {&WXV_Diag_Lock, xmweather::XMD_LOCK_STATUS},       {&WXV_Diag_CN, xmweather::XMD_CN},
    {nullptr, 0},                                       {nullptr, 0},
    {&WXV_Diag_BER, xmweather::XMD_BER},                {&WXV_Diag_RS, xmweather::XMD_RS_ERRORS},
    {nullptr, 0},                                       {&WXV_Diag_NCO, xmweather::XMD_NCO},
    {nullptr, 0},                                       {nullptr, 0},
    {nullptr, 0},                                       {&WXV_Diag_AGC, xmweather::XMD_AGC},
    {&WXV_Diag_Sync, xmweather::XMD_SYNC},              {&WXV_Diag_Aud, xmweather::XMD_AUD},
    {&WXV_Diag_SDEC, xmweather::XMD_SDEC_VER},          {nullptr, 0},
    {&WXV_Diag_XMSTK, xmweather::XMD_XMSTK_VER},        {nullptr, 0},
    {&WXV_Diag_CBMSTK, xmweather::XMD_CBMSTK_VER},      {nullptr, 0},
    {&WXV_Diag_SWMod, xmweather::XMD_SW_VER},           {nullptr, 0},
    {&WXV_Diag_HW, xmweather::XMD_HW_VER},              {nullptr, 0},
    {&WXV_Diag_MMI, xmweather::XMD_MMI_VER},            {nullptr, 0},
    {&WXV_Diag_Clear, xmweather::XMD_CLEAR_NVM},        {&WXV_Diag_Debug, xmweather::XMD_DEBUG_VALUE},
}};
constexpr std::array<TEXT, 5> kSignal = {&WXV_Signal_0, &WXV_Signal_1, &WXV_Signal_2, &WXV_Signal_3, &WXV_Signal_4};

// Receiver bytes beyond their character tables show '-'.
char cLock(U8 v) { return v == 0 ? 'U' : v == 1 ? 'L' : '-'; }
// The table covers 0 to 7: 0 gives U, 1 gives D, 7 gives S, and 2 to 6 give a blank. The check on
// 8 also keeps the string's terminator from being returned.
char cAntenna(U8 v) {
  static constexpr char kAntenna[] = "UD     S";
  return v < 8 ? kAntenna[v] : '-';
}

// Prints four version bytes. The format has to consume exactly four integers, as the compiler
// cannot check one passed in as a variable. Bytes the reader leaves unwritten print as zero.
void vVersion(char *out, size_t n, const char *fmt, void (*read)(U8 *)) {
  U8 v[4] = {};
  read(v);
  std::snprintf(out, n, fmt, v[0], v[1], v[2], v[3]);
}

// ---- The confirmation queue ----------------------------------------------------------

struct CONF_NODE {
  // The next confirmation waiting; null at the tail, which the zeroed allocation provides.
  CONF_NODE *pNext;
  const char *pStatement;
  // The language is fixed when the question is asked, so title, answers and question stay in one
  // language even if the setting changes while the dialog is open.
  U32 nLang;
  int nLines;
  // These entries point into the statement and carry a length; they are not terminated strings of
  // their own.
  LINEOFTEXT lines[10];
  void (*pYes)(void);
  // Has to take the node off the queue itself, because vConfirmationKey does not do so after
  // calling it. pYes, in contrast, has to leave the node in place.
  void (*pNo)(void);
};
// The head is the confirmation on screen and the one that keys answer. The keys and the layer are
// held as long as this is not null.
CONF_NODE *s_pConfQueue = nullptr;

// Used for both the page and the dialog. The cursor key gets a registration of its own because it
// takes different flags and the four-direction mode.
void vRegisterDialogKeysWithCursor(void) {
  U_KEYBOARD_bRegisterKeys(M_XMWEATHER, DIALOG_KEYS, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_XMWEATHER, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
}

// Allocates a zeroed message, lets fill set its fields and posts it to the data task. The message
// is neither touched nor freed here after the send. Since fill is a plain function pointer, only a
// lambda without captures can be passed, and T has to be named at the call.
template <class T>
void vSendToData(CMD_ID eCmd, void (*fill)(T *)) {
  auto *p = static_cast<T *>(H_MEMORY_pvCalloc(1, sizeof(T)));
  p->header.Cmd = eCmd;
  if (fill != nullptr) fill(p);
  L_MBOX_Send(M_XMWEATHER_DATA, &p->header.msghdr, NORMAL_PRIORITY, 0);
}

}  // namespace

// ---- Lines ------------------------------------------------------------------------------

double xmweather::dDecimalWord(U16 w) {
  // Takes one decimal digit from each four bits, the lowest being tenths: 0x1234 gives 100 + 20 +
  // 3 + 0.4 = 123.4. A digit above 9 is not rejected but simply weighs more, so 0x0A00 gives
  // 100.0.
  return 100.0 * (w >> 12) + 10.0 * ((w >> 8) & 15) + ((w >> 4) & 15) + 0.1 * (w & 15);
}

// Returns an empty string rather than null for value-only lines and for lines past the table, so
// the drawing code can measure and test the result directly.
const char *xmweather::pcDiagnosticLabel(U32 u32Line) {
  return u32Line < kLines.size() && kLines[u32Line].label != nullptr ? pcText(kLines[u32Line].label, Lang()) : "";
}

U32 xmweather::u32DiagnosticItem(U32 u32Line) { return u32Line < kLines.size() ? kLines[u32Line].item : 0; }

// Writes the value text of a line. Lines that have only a label, and lines out of range, leave an
// empty string. The buffer needs room for at least one byte, since the terminator is written
// before anything else.
void xmweather::vDiagnosticValue(U32 u32Line, char *out, size_t n) {
  out[0] = '\0';
  switch (u32Line) {
    case 0: {
      U16 s = 0;
      T_XMWEATHER_DATA_vReadXMStatus_SignalStrength(&s);
      std::snprintf(out, n, "%s", s < kSignal.size() ? pcText(kSignal[s], Lang()) : "--");
      break;
    }
    case 1: {
      U8 t[3] = {};
      T_XMWEATHER_DATA_vReadXMStatus_TunerStatus(t);
      // Example: bytes 1, 7, 0x1F print as "L, S, x1f".
      std::snprintf(out, n, "%c, %c, x%02x", cLock(t[0]), cAntenna(t[1]), t[2]);
      break;
    }
    case 2: {
      U8 l[6] = {};
      T_XMWEATHER_DATA_vReadXMStatus_LockStatus(l);
      // The six flags print as three pairs: 1, 1, 0, 1, 1, 2 gives "LL, UL, L-".
      std::snprintf(out, n, "%c%c, %c%c, %c%c", cLock(l[0]), cLock(l[1]), cLock(l[2]), cLock(l[3]), cLock(l[4]),
                    cLock(l[5]));
      break;
    }
    case 4:
    case 5: {
      U8 c[2] = {};
      T_XMWEATHER_DATA_vReadXMStatus_CNValues(static_cast<U8>(u32Line - 3), c);
      std::snprintf(out, n, u32Line == 4 ? "C/N A: %02.2f %02.2f" : "C/N B: %02.2f %02.2f", c[0] * 0.25, c[1] * 0.25);
      break;
    }
    // Both lines hold three words in the digit format of dDecimalWord and differ only in reader
    // and layout.
    case 6:
    case 8: {
      U16 w[3] = {};
      if (u32Line == 6)
        T_XMWEATHER_DATA_vReadXMStatus_BER(w);
      else
        T_XMWEATHER_DATA_vReadXMStatus_RSErrors(w);
      std::snprintf(out, n, u32Line == 6 ? "%3.1f   %3.1f   %3.1f" : "W:%3.1f   S:%3.1f   T:%3.1f", dDecimalWord(w[0]),
                    dDecimalWord(w[1]), dDecimalWord(w[2]));
      break;
    }
    case 10:
    case 11:
    case 12: {
      U16 v[2] = {};
      T_XMWEATHER_DATA_vReadXMStatus_NCO(static_cast<U8>(u32Line - 9), v);
      const S32 a = static_cast<S16>(v[0]), b = static_cast<S16>(v[1]);
      if (u32Line == 12)
        std::snprintf(out, n, "T   HZ: %5d   %5d", static_cast<int>(a * 5.78), static_cast<int>(b * 5.78));
      else
        std::snprintf(out, n, u32Line == 10 ? "S1  HZ: %5d   %5d" : "S2  HZ: %5d   %5d", a * 370, b * 370);
      break;
    }
    case 13: {
      U8 g[2] = {};
      T_XMWEATHER_DATA_vReadXMStatus_AGC(g);
      // The gains are signed bytes: 0xF6 prints as -10.
      std::snprintf(out, n, "%d  %d", static_cast<S8>(g[0]), static_cast<S8>(g[1]));
      break;
    }
    case 14: {
      U8 s = 0;
      T_XMWEATHER_DATA_vReadXMStatus_Sync(&s);
      std::snprintf(out, n, "%d", s);
      break;
    }
    case 15: {
      U8 a = 0;
      T_XMWEATHER_DATA_vReadXMStatus_AUD(&a);
      std::snprintf(out, n, "x%02x", a);
      break;
    }
    case 17:
      vVersion(out, n, "x%02x  %02x/%02x/%02x", T_XMWEATHER_DATA_vReadXMStatus_SDEC);
      break;
    case 19:
      vVersion(out, n, "x%02x  %02x/%02x/%02x", T_XMWEATHER_DATA_vReadXMStatus_XMStk);
      break;
    case 21:
      vVersion(out, n, "%02x  %02x/%02x/%02x", T_XMWEATHER_DATA_vReadXMStatus_CBMStk);
      break;
    case 23:
      vVersion(out, n, "x%02x  %02x/%02x/%02x", T_XMWEATHER_DATA_vReadXMStatus_SWModVersion);
      break;
    case 25: {
      U8 h = 0;
      T_XMWEATHER_DATA_vReadXMStatus_HWVersion(&h);
      std::snprintf(out, n, "x%02x", h);
      break;
    }
    case 27:
      // The second number is stored times 1000, so 2150 prints as 2.150.
      std::snprintf(out, n, "%s / %5.3f",
                    reinterpret_cast<const char *>(VERSION_pversion_infoGetCurrentVersion()->version),
                    T_XMWEATHER_u16FetchSoftwareVersionx1000() / 1000.0);
      break;
    default:
      break;
  }
}

// ---- Actions ------------------------------------------------------------------------------

void T_XMWEATHER_vDiagnostics(void) {
  U_MENU_vClearMenus();
  // The view state is set before the layer is registered, so the first drawing finds a valid top
  // line and item. An item other than XMD_NONE also tells vDiagnosticKey and
  // T_XMWEATHER_vCancelConf that the page is open.
  s_View.u8TopLine = 0;
  s_View.u32DiagnosticItem = xmweather::XMD_SIGNAL_STRENGTH;
  vRegisterDialogKeysWithCursor();
  U_VIEW_bRegisterLayer(T_XMWEATHER_vDrawDiagnostics, XMWEATHER_INFO_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// Sends the command at once, without asking. The page reaches it through
// T_XMWEATHER_bConfirmClearNVM, which stores it as the answer yes.
void T_XMWEATHER_vClearNVM(void) { vSendToData<MSG_XMWEATHER_CLEAR_NVM>(CMD_ID_XMWEATHER_DIAGNOSTIC_CLEAR_NVM, nullptr); }

// Sends the opposite of the mode the data task reports. Nothing is remembered here, so a second
// press before the reported mode has changed sends the same command again, and the page shows the
// reported mode.
BOOLEAN T_XMWEATHER_bToggleDebug(void) {
  U8 u8Mode = 0;
  T_XMWEATHER_DATA_vReadXMStatus_DebugMode(&u8Mode);
  if (u8Mode == 0)
    vSendToData<MSG_XMWEATHER_DEBUG>(CMD_ID_XMWEATHER_DIAGNOSTIC_DEBUG, [](MSG_XMWEATHER_DEBUG *p) { p->bDebugMode = TRUE; });
  else
    vSendToData<MSG_XMWEATHER_DEBUG>(CMD_ID_XMWEATHER_DIAGNOSTIC_DEBUG, [](MSG_XMWEATHER_DEBUG *p) { p->bDebugMode = FALSE; });
  return TRUE;
}

// Queues the question at the tail. Calls are not merged, so two calls ask twice, one after the
// other.
BOOLEAN T_XMWEATHER_bConfirmClearNVM(void) {
  auto *p = static_cast<CONF_NODE *>(H_MEMORY_pvCalloc(1, sizeof(CONF_NODE)));
  p->nLang = Lang();
  p->pStatement = pcText(&WXV_Clear_NVM_Question, p->nLang);
  LINEOFTEXT lines[U_DIALOG_MAX_LINES] = {};
  const U16 n = U_DIALOG_u16ExtractTextIntoLines(p->pStatement, lines, std_16x17_font_def_ptr, 533);
  // The node holds fewer lines than the extraction may be able to deliver, so the count is cut to
  // the node's ten before copying.
  p->nLines = std::min<int>(n, static_cast<int>(std::size(p->lines)));
  std::copy_n(lines, p->nLines, p->lines);
  p->pYes = T_XMWEATHER_vClearNVM;
  p->pNo = T_XMWEATHER_vCancelConf;
  // Has to be determined before the node is linked, as the queue is not empty afterwards. Only the
  // first node registers the keys and the layer; later ones take over those already in place.
  const bool bFirst = s_pConfQueue == nullptr;
  CONF_NODE **pp = &s_pConfQueue;
  while (*pp != nullptr) pp = &(*pp)->pNext;
  *pp = p;
  if (bFirst) {
    vRegisterDialogKeysWithCursor();
    U_VIEW_bRegisterLayer(T_XMWEATHER_vRenderConf, XMWEATHER_CONF_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                          nullptr);
  }
  return TRUE;
}

// Drops the confirmation shown; the next in the queue, if there is one, appears with the keys and
// layer still registered. The node is freed here, so a caller must not use its pointer to it
// afterwards.
void T_XMWEATHER_vCancelConf(void) {
  CONF_NODE *p = s_pConfQueue;
  if (p == nullptr) return;
  s_pConfQueue = p->pNext;
  if (s_pConfQueue == nullptr) {
    U_KEYBOARD_bUnregisterKeys(M_XMWEATHER, KEYS_RELEASED);
    U_VIEW_bUnRegisterLayer(XMWEATHER_CONF_LAYER);
    // The diagnostic page under the dialog keeps its keys.
    if (s_View.u32DiagnosticItem != xmweather::XMD_NONE) vRegisterDialogKeysWithCursor();
  }
  H_MEMORY_vFree(p);
}

// True from the first queued question until T_XMWEATHER_vCancelConf removes the last one.
bool xmweather::bConfirmationPending(void) { return s_pConfQueue != nullptr; }

// Answers the confirmation at the head: east is yes, west or the exit key is no. East is also the
// key that opens the dialog from the page, so without the check on the repeat count, holding it
// down would confirm the clearing by itself.
void xmweather::vConfirmationKey(const MSG_KEY_CHANGE *k) {
  CONF_NODE *p = s_pConfQueue;
  if (p == nullptr) return;
  // The repeats of the key that opened the dialog answer nothing.
  if (k->key == KEY_BIT_CURSOR && k->count > 1) return;
  if (k->key == KEY_BIT_EXIT) {
    p->pNo();  // removes the confirmation shown
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  } else if (k->cursor == CURSOR_EAST) {
    // The action runs first because removing the confirmation frees the node that holds the
    // pointer.
    p->pYes();
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    T_XMWEATHER_vCancelConf();
  } else if (k->cursor == CURSOR_WEST) {
    // With T_XMWEATHER_vCancelConf as the answer no, the node is gone after this call and p must
    // not be read again.
    p->pNo();
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  } else {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Moves the highlight north and south and starts an item's action east and west. The highlight
// stops at the first and last item, still with the good click.
void xmweather::vDiagnosticKey(const MSG_KEY_CHANGE *k) {
  U32 &item = s_View.u32DiagnosticItem;
  if (item == XMD_NONE) return;
  switch (k->cursor) {
    case CURSOR_NORTH:
      if (item == XMD_AUD) s_View.u8TopLine = 0;
      if (item > XMD_SIGNAL_STRENGTH) --item;
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      break;
    case CURSOR_SOUTH:
      if (item == XMD_SYNC) s_View.u8TopLine = PAGE_LINES;
      if (item < XMD_DEBUG_VALUE) ++item;
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      break;
    case CURSOR_EAST:
    case CURSOR_WEST: {
      BOOLEAN bDone = FALSE;
      // CLEAR NVM reacts to east alone and DEBUG to both sides, matching the arrows drawn beside
      // them.
      bool bAction = true;
      if (item == XMD_CLEAR_NVM && k->cursor == CURSOR_EAST)
        bDone = T_XMWEATHER_bConfirmClearNVM();
      else if (item == XMD_DEBUG_VALUE)
        bDone = T_XMWEATHER_bToggleDebug();
      else
        bAction = false;
      if (!bAction)
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);  // stays on the item
      else if (!bDone)
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      else if (k->count <= 1)
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      break;
    }
    default:
      break;  // diagonals
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// ---- Drawing ------------------------------------------------------------------------------

void T_XMWEATHER_vDrawDiagnostics(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  const FONT_DEF *fLabel = std_16x17_font_def_ptr, *fValue = std_11x14_font_def_ptr;
  const S32 W = pBitmap->pixels_wide;
  Rounded(pBitmap, COL_WHITE, 239, 39, 322, 377, 8, true);
  const char *pcTitle = pcText(&WXV_XM_Diagnostic, Lang());
  const S32 wt = Width(fLabel, pcTitle);
  // The title box is 239 wider than its text and centred, or as wide as the screen if that does
  // not fit. With W 800 and a title of 200, it is 439 wide and starts at 180.
  const S32 bw = wt + 238 < W ? wt + 239 : W, bx = wt + 238 < W ? (W - bw) / 2 : 0;
  Rounded(pBitmap, COL_WHITE, bx, 420, bw, 50, 6, true);
  Rounded(pBitmap, COL_BLACK, bx + 1, 421, bw - 2, 48, 4, false);
  Text(pBitmap, COL_BLACK, fLabel, (W - wt) / 2, 436, pcTitle);
  Rounded(pBitmap, COL_BLACK, 240, 40, 320, 375, 6, false);
  Rounded(pBitmap, COL_BLACK, 241, 41, 318, 373, 4, false);
  // The frames are painted from the outside in, so this fill has to come after the larger white
  // one or it would be covered.
  Rounded(pBitmap, COL_LIGHT_GREY, 242, 42, 316, 371, 2, true);
  // The scroll direction: an arrow at the panel's right edge.
  const POINT tab{548, s_View.u8TopLine == 0 ? 50 : 400};
  if (s_View.u8TopLine == 0)
    U_MENU_vDrawArrowDown(pBitmap, tab, 10, Col(COL_BLACK));
  else
    U_MENU_vDrawArrowUp(pBitmap, tab, 10, Col(COL_BLACK));
  U8 u8Debug = 0;
  T_XMWEATHER_DATA_vReadXMStatus_DebugMode(&u8Debug);
  const char *pcOnOff = pcText(u8Debug != 0 ? &WXV_On : &WXV_Off, Lang());
  for (U32 r = 0; r < PAGE_LINES; ++r) {
    const U32 line = s_View.u8TopLine + r;
    if (line >= xmweather::DIAG_LINES) break;
    // The y axis points up: row 0 stands at 14 * 24 + 47 = 383 and row 14 at 47.
    const S32 y = static_cast<S32>(14 - r) * 24 + 47;
    const char *pcLabel = xmweather::pcDiagnosticLabel(line);
    char acValue[64];
    xmweather::vDiagnosticValue(line, acValue, sizeof acValue);
    // e is the label's right edge; value and arrows are placed from it, so they shift with the
    // length of the translated label.
    const S32 wl = Width(fLabel, pcLabel), e = 250 + wl;
    const U32 item = xmweather::u32DiagnosticItem(line);
    if (item != 0 && item == s_View.u32DiagnosticItem) {
      // For DEBUG the highlight surrounds the on/off text instead of the label. For CLEAR NVM it
      // is 7 wider, so that it ends at e + 14 and reaches behind the arrow that starts at e + 5.
      const S32 hx = item == xmweather::XMD_DEBUG_VALUE ? e + 15 : 245;
      const S32 hw = item == xmweather::XMD_DEBUG_VALUE ? Width(fLabel, pcOnOff) + 12
                                                        : wl + 12 + (item == xmweather::XMD_CLEAR_NVM ? 7 : 0);
      // Drawn before the texts, as the filled box would otherwise cover them.
      Rounded(pBitmap, COL_DARK_GREY, hx, y - 5, hw, 24, 3, false);
      Rounded(pBitmap, COL_WHITE, hx + 1, y - 4, hw - 2, 22, 3, true);
    }
    if (*pcLabel != '\0') {
      Text(pBitmap, COL_BLACK, fLabel, 250, y, pcLabel);
      if (acValue[0] != '\0') Text(pBitmap, COL_BLACK, fValue, e + 20, y, acValue);
    } else {
      Text(pBitmap, COL_BLACK, fValue, 250, y, acValue);
    }
    if (item == xmweather::XMD_CLEAR_NVM) U_MENU_vDrawArrowRight(pBitmap, POINT{e + 5, y}, 14, Col(COL_BLACK));
    if (item == xmweather::XMD_DEBUG_VALUE) {
      U_MENU_vDrawArrowLeft(pBitmap, POINT{e + 10, y}, 14, Col(COL_BLACK));
      Text(pBitmap, COL_BLACK, fLabel, e + 20, y, pcOnOff);
      U_MENU_vDrawArrowRight(pBitmap, POINT{e + 30 + Width(fLabel, pcOnOff), y}, 14, Col(COL_BLACK));
    }
  }
}

// Draws the head of the queue only. The height grows by 24 for each line of the question, with the
// title at the top and the answers at the bottom.
void T_XMWEATHER_vRenderConf(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  const CONF_NODE *p = s_pConfQueue;
  if (p == nullptr) return;
  const FONT_DEF *f = std_16x17_font_def_ptr;
  const char *pcTitle = pcText(&WXV_Confirm, p->nLang);
  const S32 wt = Width(f, pcTitle), wi = static_cast<S32>(G_ICON_u32GetWidth(&confirm_icon));
  S32 L = 0;
  for (int i = 0; i < p->nLines; ++i) L = std::max<S32>(L, p->lines[i].u16WidthOfLine);
  // The width follows the longer of question and title, the title counted with an icon's width on
  // both sides. With L 300, wt 100 and wi 24, 304 exceeds 148 and B is 320; with L 100, wt 120 and
  // wi 30, 104 is below 180 and B is 196.
  const S32 H = 24 * p->nLines + 78, B = L + 4 < wt + 2 * wi ? wt + 2 * wi + 16 : L + 20;
  const S32 x = (pBitmap->pixels_wide - B) / 2, y = (pBitmap->pixels_high - H) / 2;
  Rounded(pBitmap, COL_CONF_LINE, x, y, B, H, 5, false);
  Rounded(pBitmap, COL_CONF_LINE, x + 1, y + 1, B - 2, 24 * p->nLines + 76, 3, false);
  Rounded(pBitmap, COL_CONF_FILL, x + 2, y + 2, B - 4, 24 * p->nLines + 74, 3, true);
  POINT a{x, y + H - 36}, z{x + B - 1, y + H - 36};
  G_LINE_vDraw(pBitmap, Col(COL_CONF_LINE), &a, &z);
  const S32 xt = x + (B - wt) / 2;
  Text(pBitmap, COL_CONF_TEXT, f, xt, y + H - 28, pcTitle);
  POINT pi{xt - 6 - wi, y + H - 29};
  G_ICON_vPut(pBitmap, &confirm_icon, &pi);
  for (int i = 0; i < p->nLines; ++i) {
    // The line is a stretch of the statement without a terminator, so it is copied into a zeroed
    // buffer; the limit of 99 keeps the last byte zero.
    char acLine[100] = {};
    std::memcpy(acLine, p->lines[i].pcStartOfText, std::min<size_t>(p->lines[i].u8NumberOfCharsInLine, 99));
    // Lines run downwards from the rule under the title. The last one ends up at y + 42 whatever
    // their number, clear of the answers below.
    Text(pBitmap, COL_CONF_TEXT, f, x + 10, y + H - 36 - 24 * (i + 1), acLine);
  }
  U_MENU_vDrawArrowLeft(pBitmap, POINT{x + 23, y + 5}, 26, Col(COL_CONF_TEXT));
  Text(pBitmap, COL_CONF_TEXT, f, x + 31, y + 9, pcText(&WXV_No, p->nLang));
  U_MENU_vDrawArrowRight(pBitmap, POINT{x + B - 24, y + 5}, 26, Col(COL_CONF_TEXT));
  const char *pcYes = pcText(&WXV_Yes, p->nLang);
  // Right-aligned, so the word ends 4 pixels before the arrow in every language.
  Text(pBitmap, COL_CONF_TEXT, f, x + B - 24 - 4 - Width(f, pcYes), y + 9, pcYes);
}
