// The pilot-book viewer (task 40): one browser showing the pages of a chart
// card's pilot book in the right half of view 29. Pages are loaded and laid
// out by the page toolkit in this task's thread and drawn into the inactive
// of two bitmaps; a finished picture is published by swapping the two under
// lock 43, which is all the view task's draw function ever waits for.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "chartdata/u_chart_cache.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "keyboard/u_keyboard.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "t_html_private.h"
#include "texts/text_tables.h"
#include "view/t_view.h"
#include "www/htwww.h"
#include "www/t_html_fileio.h"

namespace {

// Turns load requests, key presses and database changes into finished page pictures for a
// split-screen browser. Clients and the key code post a load message to the task's mailbox; the
// message handler loads the page, works out which buttons apply, draws and publishes. The browser
// record carries the state between these steps: current URL, scroll position, selection and both
// bitmaps. Setup must run in order: mailbox registration and toolkit start, then buffers, then
// bitmap sizes, then the first load. A scroll or selection change redraws the page already laid
// out, while a new split position or palette loads it again.
constexpr LAYER_ID VIEW_CHART_PILOT_BOOK = static_cast<LAYER_ID>(29);
// Must cover the keys registered one group at a time in vRegisterKeys, because this single mask is
// what unregisters them.
constexpr U32 HTML_KEYS = KEY_BIT_GOTO | KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT | KEY_BIT_CURSOR;
// Colour-table entries: background, lines, title text, link and highlighted text.
constexpr U32 COLOR_PAGE_BACKGROUND = 163;
constexpr U32 COLOR_LINES = 129;
constexpr U32 COLOR_TITLE = 172;
// Has to sit directly before COLOR_HIGHLIGHT_TEXT: vSetLinkColours writes both entries as one
// section of two starting here.
constexpr U32 COLOR_LINK = 177;
constexpr U32 COLOR_HIGHLIGHT_TEXT = 178;
// Counts twice: the page layout adds it to the right margin so that text stays clear of the bar,
// and T_HTML_vDrawPage subtracts it to place the bar.
constexpr S32 SCROLL_BAR_WIDTH = 21;

// Relative to a card's root. T_HTML_bLoadPage also searches the current URL for this text to
// recognise the start page and switch its Home button off.
constexpr const char *kHomePage = "roduvidi/charts/pb/index.pbp";

// Pixel memory of the two pictures (800 x 480 16-bit pixels each).
U32 HtmlBitmapBuffer0[192000];
U32 HtmlBitmapBuffer1[192000];

HTML_BROWSER_INFO s_HtmlBrowserInfo;
bool s_bKeysRegistered = false;
// Whether the active bitmap holds a picture, for the view task's first look
// without the lock (bActiveBitmapValid itself changes under the lock).
std::atomic<bool> s_bPictureReady{false};

// The active bitmap holds a picture (or not); the caller holds the draw lock.
void vSetPictureValid(bool bValid) {
  // Both flags change together so that the unlocked look and the check under the lock agree once
  // the lock is released.
  s_HtmlBrowserInfo.bActiveBitmapValid = bValid ? TRUE : FALSE;
  s_bPictureReady = bValid;
}

COLOR colEntry(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index & 0xFFu]; }

bool bInView(void) { return T_HTML_bIsMyView(UNKNOWN_VIEW, UNKNOWN_SPLIT) != FALSE; }

void vClick(bool bAccepted) { L_SEMA_Signal(bAccepted ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// A copy of text from the program allocator (NULL for NULL).
char *pcCopy(const char *pcText) {
  if (pcText == nullptr) return nullptr;
  const size_t n = std::strlen(pcText) + 1;
  auto *p = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(n)));
  std::memcpy(p, pcText, n);
  return p;
}

// Takes ownership of both strings. If no mailbox is registered or the send fails they are freed
// here; otherwise they travel in the message and the CMD_ID_HTML_LOAD_URL case frees them after
// the load. Callers must therefore pass allocator copies and not touch them afterwards. A NULL URL
// is valid and asks for the page on show again.
void vSendLoad(U32 u32BrowserId, char *pcURL, HTML_DEVICE eDevice, char *pcSearch, BOOLEAN bRelative,
               BOOLEAN bFallback) {
  U32 u32Mbox = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("THTM"), &u32Mbox, &bValid, nullptr) || !bValid) {
    if (pcURL != nullptr) H_MEMORY_vFree(pcURL);
    if (pcSearch != nullptr) H_MEMORY_vFree(pcSearch);
    return;
  }
  void *pv = H_MEMORY_pvMalloc(sizeof(MSG_HTML_LOAD_URL));
  std::memset(pv, 0, sizeof(MSG_HTML_LOAD_URL));
  auto *pMsg = new (pv) MSG_HTML_LOAD_URL;
  pMsg->header.Cmd = CMD_ID_HTML_LOAD_URL;
  pMsg->s32BrowserId = static_cast<S32>(u32BrowserId);
  pMsg->pURL = pcURL;
  pMsg->pSearchComment = pcSearch;
  pMsg->eDevice = eDevice;
  pMsg->bRelative = bRelative;
  pMsg->bFallback = bFallback;
  if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), &pMsg->header.msghdr, NORMAL_PRIORITY, 0) != 0) {
    if (pcURL != nullptr) H_MEMORY_vFree(pcURL);
    if (pcSearch != nullptr) H_MEMORY_vFree(pcSearch);
    H_MEMORY_vFree(pMsg);
  }
}

const char *pcDeviceRoot(HTML_DEVICE eDevice) {
  return eDevice == HTML_DEVICE_MMC0 ? "/mnt/mmc0/" : eDevice == HTML_DEVICE_MMC1 ? "/mnt/mmc1/" : "";
}

// The local path of a URL resolved against base (may be NULL); NULL when not local.
char *pcLocal(const char *pcURL, const char *pcBase) { return HTWWWToLocal(pcURL, pcBase, nullptr); }

bool bFileExists(const char *pcPath) {
  // An attribute value of 255 is taken as "no such file"; a NULL path, as pcLocal gives for a URL
  // that is not local, counts as missing too.
  return pcPath != nullptr && FS_GetFileAttributes(pb_boardpath(pcPath).c_str()) != 255;
}

// Whether "./<n>.pbp" beside the page on show exists.
bool bNeighbourExists(S32 s32Page) {
  char acRelative[32];
  std::snprintf(acRelative, sizeof acRelative, "./%d.pbp", static_cast<int>(s32Page));
  // Resolved against cURL, so T_HTML_bLoadPage has to store the new page's URL before asking about
  // neighbours. The path comes from the page library and goes back through HTMemory_free, not the
  // program allocator.
  char *pcPath = pcLocal(acRelative, s_HtmlBrowserInfo.cURL);
  const bool bExists = bFileExists(pcPath);
  if (pcPath != nullptr) HTMemory_free(pcPath);
  return bExists;
}

// ---- Scrolling and selection ------------------------------------------------------------------

S32 s32PageHeight(void) { return s_HtmlBrowserInfo.PageInfo.displayinfo.page_details.max_height; }
S32 s32WindowHeight(void) { return s_HtmlBrowserInfo.PageInfo.displayinfo.page_details.winDim.ph; }

// TRUE when the view scrolled; a refused click when it stood at the end.
bool bScrollUp(S32 s32Step) {
  HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  if (b.StartPos.py <= 0) {
    b.StartPos.py = 0;
    vClick(false);
    return false;
  }
  // A step larger than what is left stops at the top: from 30 with a step of 50 the result is 0,
  // not -20.
  b.StartPos.py = std::max<S32>(0, b.StartPos.py - s32Step);
  b.eScrollState = SCROLL_STATE_UP;
  return true;
}

bool bScrollDown(S32 s32Step) {
  HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  const S32 H = s32WindowHeight(), M = s32PageHeight();
  // M - H is the lowest start position that still fills the window. With a page of 1000 and a
  // window of 400, a step of 50 from 580 gives min(630, 600) = 600, and the next press is refused.
  // A page shorter than the window also ends up here, and the max keeps its start at 0 rather than
  // negative.
  if (b.StartPos.py + H >= M) {
    b.StartPos.py = std::max<S32>(0, M - H);
    vClick(false);
    return false;
  }
  b.StartPos.py = std::min<S32>(b.StartPos.py + s32Step, M - H);
  b.eScrollState = SCROLL_STATE_DOWN;
  return true;
}

// Where a selected link lies: above the window (-1), in it (0) or below (1).
int nLinkPlace(void) {
  const HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  // Judged by the link's start position alone, so a link that begins on the window's last row
  // counts as visible even if the rest of it is cut off.
  const S32 py = b.LinkInfo.pos.py, Y = b.StartPos.py;
  if (py < Y) return -1;
  return py < Y + s32WindowHeight() ? 0 : 1;
}

bool bHasLinks(void) { return s_HtmlBrowserInfo.PageInfo.displayinfo.num_hyper_links > 0; }
bool bActivate(SINT how) {
  return htk_activateHyperLink(&s_HtmlBrowserInfo.PageInfo, how, &s_HtmlBrowserInfo.LinkInfo) == HTK_OK;
}

// The first visible link walking from `first` in direction `step`, skipping
// those on the near side of the window; FALSE (link deselected) at the far side.
bool bVisibleLinkFrom(SINT first, SINT step, int nSkip) {
  // With a window covering 300 to 699 and links at 100, 350 and 900, a forward walk from the first
  // link skips 100 and stops at 350. The next walk reaches 900, which is beyond the window, so the
  // link is deselected and the caller moves on to the buttons. The walk also ends when the toolkit
  // has no further link to activate.
  bool bHave = bActivate(first);
  while (bHave && nLinkPlace() == nSkip) bHave = bActivate(step);
  if (bHave && nLinkPlace() == 0) return true;
  htk_deactivateHyperLink(&s_HtmlBrowserInfo.PageInfo);
  return false;
}

// Walking right runs through the visible links, then Previous, Home, Next and back to the first
// visible link. The default case serves both Next and no selection. Whether a button is enabled is
// not looked at here; vCycle checks that with bSelectable and steps again if needed.
LINK_STATE eStepRight(LINK_STATE e) {
  switch (e) {
    case LINK_STATE_HYPERLINK:
      return bVisibleLinkFrom(HTK_NEXT, HTK_NEXT, -1) ? LINK_STATE_HYPERLINK : LINK_STATE_PREVIOUS;
    case LINK_STATE_PREVIOUS:
      return LINK_STATE_HOME;
    case LINK_STATE_HOME:
      return LINK_STATE_NEXT;
    default:
      if (!bHasLinks()) return LINK_STATE_PREVIOUS;
      return bVisibleLinkFrom(HTK_FIRST, HTK_NEXT, -1) ? LINK_STATE_HYPERLINK : LINK_STATE_PREVIOUS;
  }
}

// The same ring backwards. No selection enters at Next, and the default case is Previous, from
// which the walk continues at the last visible link.
LINK_STATE eStepLeft(LINK_STATE e) {
  switch (e) {
    case LINK_STATE_INACTIVE:
      return LINK_STATE_NEXT;
    case LINK_STATE_NEXT:
      return LINK_STATE_HOME;
    case LINK_STATE_HOME:
      return LINK_STATE_PREVIOUS;
    case LINK_STATE_HYPERLINK:
      return bVisibleLinkFrom(HTK_PREVIOUS, HTK_PREVIOUS, 1) ? LINK_STATE_HYPERLINK : LINK_STATE_NEXT;
    default:
      if (!bHasLinks()) return LINK_STATE_NEXT;
      return bVisibleLinkFrom(HTK_LAST, HTK_PREVIOUS, 1) ? LINK_STATE_HYPERLINK : LINK_STATE_NEXT;
  }
}

bool bSelectable(LINK_STATE e) {
  const HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  switch (e) {
    case LINK_STATE_HYPERLINK:
      // Needs no further test because the step functions return this state only after a visible
      // link has been activated.
      return true;
    case LINK_STATE_PREVIOUS:
      return b.bPrevEnable != FALSE;
    case LINK_STATE_HOME:
      return b.bHomeEnable != FALSE;
    case LINK_STATE_NEXT:
      return b.bNextEnable != FALSE;
    default:
      return false;
  }
}

// One step of the selection and up to four more until a visible link or an
// enabled button is selected; else nothing is.
void vCycle(bool bRight) {
  HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  // The ring has four stations (links, Previous, Home, Next), so five steps are enough to come
  // round to the start. With Previous selected, the other two buttons disabled and no links, a
  // step right tries Home, then Next, and selects Previous again on the third round.
  for (int n = 0; n < 5; ++n) {
    b.eLinkState = bRight ? eStepRight(b.eLinkState) : eStepLeft(b.eLinkState);
    if (bSelectable(b.eLinkState)) {
      T_HTML_vDrawPage();
      return;
    }
  }
  // Reached when nothing on the page can be selected; the redraw removes a highlight left from
  // before.
  b.eLinkState = LINK_STATE_INACTIVE;
  T_HTML_vDrawPage();
}

void vRegisterKeys(bool bRegister) {
  // Makes repeated view messages harmless: keys are registered or released only when the wanted
  // state differs from the present one.
  if (bRegister == s_bKeysRegistered) return;
  if (bRegister) {
    U_KEYBOARD_bRegisterKeys(M_HTML, KEY_BIT_GOTO, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
    // Zoom keys are registered for changes rather than presses, since T_HTML_vHandleKeys needs the
    // release to take the scroll highlight off again.
    U_KEYBOARD_bRegisterKeys(M_HTML, KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                             REGISTER_VIEW);
    U_KEYBOARD_bRegisterKeys(M_HTML, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_4, REGISTER_VIEW);
  } else {
    U_KEYBOARD_bUnregisterKeys(M_HTML, HTML_KEYS);
  }
  s_bKeysRegistered = bRegister;
}

// The link colours of a palette ('SPAL').
void vSetLinkColours(U32 u32Palette) {
  COLOR acol[2];
  if (u32Palette == 1) {
    acol[0] = 0x001F;
  } else if (u32Palette == 2 || u32Palette == 3) {
    acol[0] = 0xDEC0;
  } else {
    // Other palettes leave the two table entries as they are.
    return;
  }
  // Lands in the highlight entry, the one after the link colour, and is the same for the three
  // palettes handled here.
  acol[1] = 0xFA40;
  COLOR_vSetColorTableSection(COLOR_LINK, 2, acol);
}

void vSetupBrowser(void) {
  T_HTML_vInitBrowser(0, VIEW_CHART_PILOT_BOOK, SPLIT_RIGHT_WINDOW, FCID("SZCH"), RES_HTML_DRAW, HtmlBitmapBuffer0,
                      HtmlBitmapBuffer1);
}

// ---- Drawing ----------------------------------------------------------------------------------

void vBox(BITMAP *p, U32 u32Colour, S32 x, S32 y, S32 w, S32 h) {
  // Besides skipping empty boxes, this keeps a negative size from turning into a huge unsigned one
  // in the casts below.
  if (w <= 0 || h <= 0) return;
  POINT pt{x, y};
  G_BOX_vDrawFilled(p, colEntry(u32Colour), &pt, static_cast<U32>(w), static_cast<U32>(h));
}

void vIcon(BITMAP *p, const ICON &icon, S32 x, S32 y) {
  POINT pt{x, y};
  G_ICON_vPut(p, &icon, &pt);
}

void vTitle(BITMAP *p, S32 L) {
  const FONT_DEF *pFont = std_16x17_font_def_ptr != nullptr ? std_16x17_font_def_ptr : &velmar_16x17_font_def;
  const char *pcText = Pilot_Book[0];
  // The text is measured first, with the spacing after the last character included, because its
  // total width is needed to centre it.
  S32 w = 0;
  for (const char *c = pcText; *c != '\0'; ++c) {
    w += static_cast<S32>(G_FONTS_u32GetWidth(pFont, static_cast<BYTE>(*c)) + G_FONTS_u32GetInterCharSpacing(pFont));
  }
  // Centred between the left margin L and the right edge: L = 1, a bitmap 402 wide and text 200
  // wide give x = 101. Rows count upwards from the bottom, so the title goes above the line at
  // 434; a font height of 17 gives y = 482 - 30 = 452.
  POINT pt{(L + p->pixels_wide - w) / 2, 482 - (static_cast<S32>(G_FONTS_u32GetHeight(pFont)) + 44) / 2};
  for (const char *c = pcText; *c != '\0'; ++c) {
    G_FONTS_vPut(p, colEntry(COLOR_TITLE), &pt, pFont, static_cast<BYTE>(*c));
    pt.x += static_cast<S32>(G_FONTS_u32GetWidth(pFont, static_cast<BYTE>(*c)) + G_FONTS_u32GetInterCharSpacing(pFont));
  }
}

void vScrollBar(BITMAP *p, S32 x0) {
  const HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  const S32 Y = b.StartPos.py, H = s32WindowHeight(), M = s32PageHeight();
  const bool bSel = b.eScrollState != SCROLL_STATE_NONE;
  vBox(p, COLOR_PAGE_BACKGROUND, x0, 42, SCROLL_BAR_WIDTH, 389);
  if (Y <= 0) {
    vIcon(p, scroll_up_arrow_unavailable_icon, x0 + 1, 414);
  } else {
    vIcon(p, b.eScrollState == SCROLL_STATE_UP ? scroll_up_arrow_sel_icon : scroll_up_arrow_icon, x0, 414);
  }
  if (Y + H >= M) {
    vIcon(p, scroll_down_arrow_unavailable_icon, x0 + 1, 43);
  } else {
    vIcon(p, b.eScrollState == SCROLL_STATE_DOWN ? scroll_down_arrow_sel_icon : scroll_down_arrow_icon, x0, 42);
  }
  vBox(p, COLOR_LINES, x0 + 1, 59, 19, 355);
  // A page that fits the window gets no indicator. The return also protects the divisions below,
  // where M - H or M could otherwise be zero.
  if (M <= H) return;
  // J is how far the page is scrolled and P how much of it is visible, both in percent. With M =
  // 1000, H = 400 and Y = 300, J is 50 and P is 40, so the indicator is 355 * 40 / 100 = 142 high
  // and starts at 213 * 50 / 100 + 59 = 165. J counts from the top of the page while rows count
  // from the bottom, hence 100 - J.
  const S32 J = 100 * Y / (M - H), P = 100 * H / M;
  S32 T = 10, y = 0;
  // True for P up to 3 (355 * 3 = 1065, 355 * 4 = 1420). The indicator then keeps its minimum
  // height of 10, which leaves 345 rows of travel in the 355-row track.
  if (355 * P <= 1099) {
    y = 345 * (100 - J) / 100 + 59;
  } else {
    T = 355 * P / 100;
    y = (355 - T) * (100 - J) / 100 + 59;
  }
  vIcon(p, bSel ? scroll_indicator_bottom_sel_icon : scroll_indicator_bottom_icon, x0, y);
  S32 yy = y + 5;
  // The middle icon is repeated row by row between two ends of 5 rows. At the minimum height of 10
  // the loop does not run and the ends meet.
  for (; yy < y + T - 5; ++yy) vIcon(p, bSel ? scroll_indicator_middle_sel_icon : scroll_indicator_middle_icon, x0, yy);
  vIcon(p, bSel ? scroll_indicator_top_sel_icon : scroll_indicator_top_icon, x0, yy);
}

void vButton(BITMAP *p, S32 xCentre, const ICON &normal, const ICON &unavailable, const ICON &selected, bool bEnabled,
             bool bSelected) {
  // Selection takes precedence over the enabled state; bSelectable has already kept disabled
  // buttons from being selected.
  const ICON &icon = bSelected ? selected : bEnabled ? normal : unavailable;
  vIcon(p, icon, xCentre - static_cast<S32>(icon.nWidth) / 2, 19 - static_cast<S32>(icon.nHeight) / 2);
}

void vButtons(BITMAP *p, S32 Wd, S32 L) {
  const HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  // Three equal cells to the right of the margin. For L = 0 and w = 402 the dividers stand at 134
  // and 268, and the icons are centred at 67, 201 and 335.
  const S32 w = Wd - L;
  vBox(p, COLOR_LINES, L + 3, 37, w - 6, 2);
  vBox(p, COLOR_LINES, L + w / 3, 1, 2, 36);
  vBox(p, COLOR_LINES, L + 2 * w / 3, 1, 2, 36);
  vButton(p, L + (w + 3) / 6, previous_arrow_icon, previous_arrow_unavail_icon, previous_arrow_sel_icon,
          b.bPrevEnable != FALSE, b.eLinkState == LINK_STATE_PREVIOUS);
  vButton(p, L + (w + 1) / 2, Home_icon, Home_unavail_icon, Home_sel_icon, b.bHomeEnable != FALSE,
          b.eLinkState == LINK_STATE_HOME);
  vButton(p, L + (5 * w + 3) / 6, next_arrow_icon, next_arrow_unavail_icon, next_arrow_sel_icon, b.bNextEnable != FALSE,
          b.eLinkState == LINK_STATE_NEXT);
}

}  // namespace

// ---- Client functions -------------------------------------------------------------------------

void T_HTML_vLoadURL(U32 u32BrowserId, const char *pcURL, HTML_DEVICE eDevice, const char *pcSearchComment,
                     BOOLEAN bRelative) {
  if (pcURL == nullptr) return;
  const size_t n = std::strlen(pcURL);
  // The limit leaves room for the terminating zero, since a URL that is kept goes into a fixed
  // buffer of HTML_URL_SIZE.
  if (n >= HTML_URL_SIZE) {
    log_me("pilot book: a URL of %u characters refused", static_cast<unsigned>(n));
    return;
  }
  char *pcCopyURL = pcCopy(pcURL);
  // The whole URL is lowered, so the files on the card must be reachable by lower-case names. The
  // unsigned char cast matters because tolower is undefined for negative values other than EOF.
  // The replacement that follows copies five bytes, terminator included, which cuts off a trailing
  // "l" or anchor: "12.html#a" becomes "12.pbp".
  for (char *c = pcCopyURL; *c != '\0'; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  // Page names come as ".htm" (or ".html", or with an anchor); the files are ".pbp".
  if (char *pcHtm = std::strstr(pcCopyURL, ".htm")) std::memcpy(pcHtm, ".pbp", 5);
  vSendLoad(u32BrowserId, pcCopyURL, eDevice, pcCopy(pcSearchComment), bRelative, FALSE);
}

char *T_HTML_psMakeURL(const char *pcAccess, const char *pcHost, HTML_DEVICE eDevice, const char *pcPath) {
  // NULL parts are skipped and an undefined device adds an empty root. With "file" and an empty
  // host, the separator and the card's root meet as three slashes. The result belongs to the
  // caller, who frees it with H_MEMORY_vFree or hands it to vSendLoad; it is NULL when the URL is
  // too long.
  const char *apcParts[] = {pcAccess, "://", pcHost, pcDeviceRoot(eDevice), pcPath};
  size_t n = 0;
  for (const char *pc : apcParts) n += pc != nullptr ? std::strlen(pc) : 0;
  if (n >= HTML_URL_SIZE) {
    log_me("pilot book: a URL of %u characters refused", static_cast<unsigned>(n));
    return nullptr;
  }
  auto *pcURL = static_cast<char *>(H_MEMORY_pvMalloc(HTML_URL_SIZE));
  pcURL[0] = '\0';
  for (const char *pc : apcParts) {
    if (pc != nullptr) std::strcat(pcURL, pc);
  }
  return pcURL;
}

void T_HTML_vRefreshPage(U32 u32BrowserId) {
  // Goes through the mailbox even when called from the task itself, so the reload happens in the
  // task's thread after the current message is finished.
  vSendLoad(u32BrowserId, nullptr, HTML_DEVICE_UNDEF, nullptr, FALSE, FALSE);
}
void T_HTML_vRefreshAllBrowsers(void) { T_HTML_vRefreshPage(0); }

BOOLEAN T_HTML_bIsMyView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  // An unknown view or split stands for the current one, so passing both as unknown asks whether
  // the browser is on screen now.
  const LAYER_ID v = eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView;
  const SPLIT_WINDOW_TYPE s = eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
  return v == VIEW_CHART_PILOT_BOOK && s == SPLIT_RIGHT_WINDOW ? TRUE : FALSE;
}

S32 T_HTML_s32MyBrowser(void) { return bInView() ? 0 : -1; }

void T_HTML_vInitBrowser(U32 u32BrowserId, LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit, FOURCHARID fcidSplitPos,
                         S32 s32Lock, U32 *pu32InactiveBuffer, U32 *pu32ActiveBuffer) {
  if (u32BrowserId != 0) return;
  HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  // Locks with the argument because the record's own DrawResource is not set until further down.
  // The picture is marked invalid before the active buffer changes, so the view task cannot copy
  // from a half-changed bitmap. Bitmap sizes are still unset afterwards;
  // T_HTML_vUpdateBrowserGraphicsContext fills them in.
  L_MUTEX_LockWait(s32Lock);
  vSetPictureValid(false);
  b.HtmlActiveBitmap.pBuffer = pu32ActiveBuffer;
  L_MUTEX_Unlock(s32Lock);
  b.eView = eView;
  b.eSplit = eSplit;
  b.fcidSplitPos = fcidSplitPos;
  b.DrawResource = s32Lock;
  b.eScrollState = SCROLL_STATE_NONE;
  b.HtmlInactiveBitmap.pBuffer = pu32InactiveBuffer;
  b.bInit = TRUE;
}

// ---- Loading ----------------------------------------------------------------------------------

HTML_BROWSER_INFO *T_HTML_psBrowser(void) { return &s_HtmlBrowserInfo; }

S32 T_HTML_s32PageNumber(const char *pcURL) {
  if (pcURL == nullptr) return 0;
  const char *pcSlash = std::strrchr(pcURL, '/');
  const char *pcDot = std::strrchr(pcURL, '.');
  // Rejects names without an extension, including those where the last dot belongs to a directory.
  // The result 0 also means "no number", so "index.pbp" gives 0 and "12.pbp" gives 12.
  if (pcSlash == nullptr || pcDot == nullptr || pcDot < pcSlash) return 0;
  // Read in place, as strtol would, but stopping at the '.' and saturating.
  const char *c = pcSlash + 1;
  while (c < pcDot && std::isspace(static_cast<unsigned char>(*c))) ++c;
  bool bNegative = false;
  if (c < pcDot && (*c == '+' || *c == '-')) bNegative = *c++ == '-';
  S64 s64Value = 0;
  for (; c < pcDot && std::isdigit(static_cast<unsigned char>(*c)); ++c) {
    // Capped one above INT_MAX so that the negative end, INT_MIN, can still be reached, while the
    // 64-bit product cannot overflow however many digits follow.
    s64Value = std::min<S64>(s64Value * 10 + (*c - '0'), S64{INT_MAX} + 1);
  }
  if (bNegative) return static_cast<S32>(std::max<S64>(-s64Value, INT_MIN));
  return static_cast<S32>(std::min<S64>(s64Value, INT_MAX));
}

BOOLEAN T_HTML_bLoadPage(U32 u32BrowserId, const char *pcURL, HTML_DEVICE eDevice, const char *pcSearchComment,
                         BOOLEAN bRelative, BOOLEAN bFallback) {
  if (u32BrowserId != 0) return FALSE;
  HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  if (pcURL == nullptr) {  // reload the page on show
    // Nothing has been shown yet, so there is nothing to reload. Otherwise the stored URL is
    // already absolute, which is why the relative flag is cleared, and with no search text the
    // page starts at its top again.
    if (b.cURL[0] == '\0') return FALSE;
    pcURL = b.cURL;
    eDevice = b.eDevice;
    bRelative = FALSE;
    pcSearchComment = nullptr;
  }
  if (eDevice != HTML_DEVICE_MMC0 && eDevice != HTML_DEVICE_MMC1) return FALSE;
  char *pcPath = pcLocal(pcURL, bRelative ? b.cURL : nullptr);
  if (pcPath == nullptr) return FALSE;

  BOOLEAN bLoaded = FALSE;
  ERRORCODE status = 0;
  HTML_PAGE_INFO *pPage = &b.PageInfo;
  htk_initHtml_Page_Info(pPage);
  htk_setFgColor(pPage, 0);
  htk_setBgColor(pPage, 15);
  htk_setHyperLinkColor(pPage, 29);
  htk_setHighlightFgColor(pPage, 30);
  htk_setHighlightBgColor(pPage, 15);
  htk_setTMargin(pPage, 0);
  htk_setBMargin(pPage, 0);
  // Text keeps 13 pixels from the usable area on both sides. For a right window 401 wide the left
  // margin is 1 + 13 = 14 and the right one 0 + 21 + 13 = 34.
  htk_setLMargin(pPage, b.s32LeftBitmapMargin + 13);
  htk_setRMargin(pPage, b.s32RightBitmapMargin + SCROLL_BAR_WIDTH + 13);
  const PIXELDIM window{b.s32DrawBitmapWidth, HTML_PAGE_HEIGHT};
  // The load runs inside a recovery point because a failed card read can abandon it midway. A
  // non-zero result means that happened, and status then says nothing reliable, so bUnwound is
  // tested alongside it below.
  const bool bUnwound = U_CHART_CACHE_nRecoveryPoint([&] { status = htk_loadPage(&window, pcPath, pPage); }) != 0;

  if (!bUnwound && pPage->displayinfo.num_display_elements <= 0) {
    // A missing or empty page: the index above the page on show instead, once per request.
    if (!bFallback) {
      log_me("pilot book: %s has nothing to show, its index instead", pcPath);
      // Posted rather than called, so this load can finish and free its path first. The URL is
      // relative to the page still on show, since cURL changes only on success. The last argument
      // marks the request as a fallback, which stops a missing index from asking for itself
      // without end.
      vSendLoad(u32BrowserId, pcCopy("../index.pbp"), b.eDevice, nullptr, TRUE, TRUE);
    } else {
      log_me("pilot book: %s has nothing to show and its index is missing", pcPath);
    }
  } else if (bUnwound || status != HTK_OK) {
    log_me("pilot book: %s not shown (status 0x%08X%s)", pcPath, static_cast<unsigned>(status),
           bUnwound ? ", read failed" : "");
  } else {
    // The path is turned back into an absolute URL, which later relative links and neighbour
    // checks are resolved against.
    char *pcNewURL = HTLocalToWWW(pcPath, "file");
    if (pcNewURL != nullptr && std::strlen(pcNewURL) < HTML_URL_SIZE) {
      std::strcpy(b.cURL, pcNewURL);
      b.eDevice = eDevice;
      const S32 N = T_HTML_s32PageNumber(b.cURL);
      // Numbered pages get Previous and Next according to the files beside them, and Home in every
      // case. Other pages have no neighbours, and Home is off only on the start page itself.
      if (N != 0) {
        b.bPrevEnable = bNeighbourExists(N - 1) ? TRUE : FALSE;
        b.bNextEnable = bNeighbourExists(N + 1) ? TRUE : FALSE;
        b.bHomeEnable = TRUE;
      } else {
        b.bPrevEnable = b.bNextEnable = FALSE;
        b.bHomeEnable = std::strstr(b.cURL, kHomePage) == nullptr ? TRUE : FALSE;
      }
      // A selected link belonged to the old page and is dropped. A selected button survives if it
      // is still enabled, so the user can go on pressing Next through several pages.
      if (b.eLinkState == LINK_STATE_HYPERLINK || (b.eLinkState != LINK_STATE_INACTIVE && !bSelectable(b.eLinkState))) {
        b.eLinkState = LINK_STATE_INACTIVE;
      }
      b.StartPos = PIXELPOS{0, 0};
      if (pcSearchComment != nullptr &&
          htk_getCommentPos(pPage, HTK_FROM_TOP, pcSearchComment, &b.StartPos) == HTK_OK) {
        b.StartPos.px = 0;
      } else {
        // Puts the page at its top when no text was given or it was not found, whatever the search
        // may have left in StartPos.
        b.StartPos = PIXELPOS{0, 0};
      }
      bLoaded = TRUE;
      log_me("pilot book: showing %s", b.cURL);
    } else {
      log_me("pilot book: the URL of %s is too long to keep", pcPath);
    }
    if (pcNewURL != nullptr) HTMemory_free(pcNewURL);
  }
  htk_garbageCollect();
  HTMemory_free(pcPath);
  return bLoaded;
}

void T_HTML_vLoadHomepage(void) {
  BOOLEAN bFound = FALSE;
  // Slot 0 has precedence: the search ends at the first card that holds a start page.
  for (U32 slot = 0; slot < 2 && !bFound; ++slot) {
    BOOLEAN bCard = FALSE;
    if (!H_DATABASE_bFetchBoolean(slot == 0 ? FCID("CSD0") : FCID("CSD1"), &bCard, nullptr, nullptr) || !bCard) {
      continue;
    }
    const HTML_DEVICE eDevice = slot == 0 ? HTML_DEVICE_MMC0 : HTML_DEVICE_MMC1;
    char *pcURL = T_HTML_psMakeURL("file", "", eDevice, kHomePage);
    char *pcPath = pcURL != nullptr ? pcLocal(pcURL, nullptr) : nullptr;
    if (bFileExists(pcPath)) {
      log_me("pilot book: the card in slot %u has one", static_cast<unsigned>(slot));
      vSendLoad(0, pcURL, eDevice, nullptr, FALSE, FALSE);
      // The URL now belongs to vSendLoad; clearing the pointer prevents a second free below.
      pcURL = nullptr;
      bFound = TRUE;
    }
    if (pcPath != nullptr) HTMemory_free(pcPath);
    if (pcURL != nullptr) H_MEMORY_vFree(pcURL);
  }
  // Written on both outcomes, so the value also falls back to FALSE when neither card has a book.
  H_DATABASE_bUpdateValueBoolean(FCID("IPPB"), bFound, P_NORMAL);
}

// ---- Keys -------------------------------------------------------------------------------------

void T_HTML_vFollowLink(void) {
  if (!bInView()) return;
  HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  char acURL[32];
  switch (b.eLinkState) {
    case LINK_STATE_HYPERLINK: {
      const char *pcLink = reinterpret_cast<const char *>(b.LinkInfo.hyper_link);
      // An absolute link stands alone; any other is resolved against the page on show. Either way
      // the load stays on the current page's card.
      T_HTML_vLoadURL(0, pcLink, b.eDevice, nullptr, HTURL_isAbsolute(pcLink) ? FALSE : TRUE);
      return;
    }
    case LINK_STATE_PREVIOUS:
    case LINK_STATE_NEXT: {
      // The neighbour's name is built from the current number: on "12.pbp" Previous asks for
      // "./11.pbp" and Next for "./13.pbp".
      const S32 N = T_HTML_s32PageNumber(b.cURL);
      std::snprintf(acURL, sizeof acURL, "./%d.pbp",
                    static_cast<int>(b.eLinkState == LINK_STATE_PREVIOUS ? N - 1 : N + 1));
      break;
    }
    case LINK_STATE_HOME:
      // On an ordinary page Home leads to the index of its own directory; on an index it leads one
      // directory up.
      std::snprintf(acURL, sizeof acURL, "%s", std::strstr(b.cURL, "index.pbp") ? "../index.pbp" : "./index.pbp");
      break;
    default:
      return;
  }
  T_HTML_vLoadURL(0, acURL, b.eDevice, nullptr, TRUE);
}

void T_HTML_vHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  const bool bMine = T_HTML_s32MyBrowser() == 0;
  const S32 H = s32WindowHeight();
  if (pMsg->key == KEY_BIT_CURSOR) {
    switch (pMsg->cursor) {
      case CURSOR_NORTH:
        if (bMine && bScrollUp(HTML_SCROLL_STEP)) T_HTML_vDrawPage();
        break;
      case CURSOR_SOUTH:
        if (bMine && bScrollDown(HTML_SCROLL_STEP)) T_HTML_vDrawPage();
        break;
      case CURSOR_EAST:
        if (bMine) vCycle(true);
        break;
      case CURSOR_WEST:
        if (bMine) vCycle(false);
        break;
      case CURSOR_UP:
        if (bMine) {
          // This event takes the highlight off the scroll arrow and indicator; the page itself
          // does not move.
          b.eScrollState = SCROLL_STATE_NONE;
          T_HTML_vDrawPage();
        }
        break;
      default:
        break;
    }
    // Held keys click once: reports with a count other than 1 stay silent.
    if (pMsg->count == 1 && pMsg->cursor != CURSOR_UP) vClick(true);
    return;
  }
  if (pMsg->key == KEY_BIT_ZOOM_IN || pMsg->key == KEY_BIT_ZOOM_OUT) {
    if (pMsg->state == KEY_UP) {
      if (bMine) {
        b.eScrollState = SCROLL_STATE_NONE;
        T_HTML_vDrawPage();
      }
      return;
    }
    vClick(true);
    if (!bMine) return;
    // A zoom key moves by a window less one scroll step, so that strip of the old view stays
    // visible as a reading aid.
    const bool bMoved =
        pMsg->key == KEY_BIT_ZOOM_IN ? bScrollUp(H - HTML_SCROLL_STEP) : bScrollDown(H - HTML_SCROLL_STEP);
    if (bMoved) T_HTML_vDrawPage();
    return;
  }
  if (pMsg->key == KEY_BIT_GOTO && pMsg->state == KEY_DOWN) {
    vClick(true);
    T_HTML_vFollowLink();
  }
}

// ---- Pictures ---------------------------------------------------------------------------------

void T_HTML_vUpdateBrowserGraphicsContext(void) {
  HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  L_MUTEX_LockWait(b.DrawResource);
  // The sizes are about to change, so the old picture must not be copied any more. It stays
  // invalid until T_HTML_vDrawPage publishes a new one, which is why callers follow this with a
  // load.
  vSetPictureValid(false);
  L_MUTEX_Unlock(b.DrawResource);
  S32 s32Percent = 50;
  H_DATABASE_bFetchS32(b.fcidSplitPos, &s32Percent, nullptr, nullptr);
  S32 W = 800;
  switch (b.eSplit) {
    case SPLIT_RIGHT_WINDOW:
      W = T_VIEW_s32SplitViewRightWidth(800, s32Percent);
      // An odd width is rounded up to an even bitmap with one spare column on the left: W = 401
      // gives margin 1, bitmap width 402 and screen width 401, while W = 400 needs no margin. In a
      // left window the spare column goes to the right instead.
      b.s32LeftBitmapMargin = W & 1;
      b.s32RightBitmapMargin = 0;
      b.s32DrawBitmapWidth = W + (W & 1);
      break;
    case SPLIT_LEFT_WINDOW:
      W = T_VIEW_s32SplitViewLeftWidth(800, s32Percent);
      b.s32LeftBitmapMargin = 160;
      b.s32RightBitmapMargin = W & 1;
      b.s32DrawBitmapWidth = W + (W & 1);
      break;
    default:
      b.s32LeftBitmapMargin = 160;
      b.s32RightBitmapMargin = 0;
      b.s32DrawBitmapWidth = 800;
      break;
  }
  b.s32DrawBitmapWidth = std::clamp<S32>(b.s32DrawBitmapWidth, 2, 800);
  b.s32ScreenBitmapWidth = std::min(W, b.s32DrawBitmapWidth);
  const U32 u32W = static_cast<U32>(b.s32DrawBitmapWidth);
  // The existing pixel memory is passed back in, so only the geometry changes. The inactive bitmap
  // needs no lock because the view task does not read it; the active one does.
  G_BUFFERS_pCreateBitmap(u32W, HTML_BITMAP_HEIGHT, &b.HtmlInactiveBitmap, b.HtmlInactiveBitmap.pBuffer);
  L_MUTEX_LockWait(b.DrawResource);
  G_BUFFERS_pCreateBitmap(u32W, HTML_BITMAP_HEIGHT, &b.HtmlActiveBitmap, b.HtmlActiveBitmap.pBuffer);
  L_MUTEX_Unlock(b.DrawResource);
  const S32 stride = static_cast<S32>(b.HtmlInactiveBitmap.__u32PixelWidthOfBuffer);
  auto *pInactive = reinterpret_cast<COLOR *>(b.HtmlInactiveBitmap.pBuffer) + HTML_PAGE_TOP_ROW * stride;
  gr_InitGC(&b.GrContext, PIXELDIM{b.s32DrawBitmapWidth, HTML_PAGE_HEIGHT}, reinterpret_cast<VSCREENPTR>(pInactive));
  // Start of the page area in the other buffer. One stride serves both because the two bitmaps
  // were just made equally wide.
  b.pActiveHtmlBuffer = reinterpret_cast<COLOR *>(b.HtmlActiveBitmap.pBuffer) + HTML_PAGE_TOP_ROW * stride;
}

void T_HTML_vDrawPage(void) {
  HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  if (!b.bInit || b.HtmlInactiveBitmap.pBuffer == nullptr) return;
  BITMAP *p = &b.HtmlInactiveBitmap;
  const S32 Wd = b.s32DrawBitmapWidth, L = b.s32LeftBitmapMargin, R = b.s32RightBitmapMargin;
  // The buffer still holds an older picture, so it is cleared before the page and its frame are
  // drawn.
  vBox(p, COLOR_PAGE_BACKGROUND, 0, 0, Wd, HTML_BITMAP_HEIGHT);
  htk_drawPage(&b.PageInfo, &b.GrContext, &b.StartPos, nullptr, b.eLinkState == LINK_STATE_HYPERLINK ? TRUE : FALSE);
  vBox(p, COLOR_LINES, L + 3, 434, Wd - L - 6, 2);
  vTitle(p, L);
  vScrollBar(p, Wd - R - SCROLL_BAR_WIDTH);
  vButtons(p, Wd, L);
  // Publish: the two buffers change places.
  L_MUTEX_LockWait(b.DrawResource);
  // The bitmap buffers and the toolkit's drawing address must change in the same locked step. If
  // one were left behind, the next page would be drawn into the picture on display.
  std::swap(b.HtmlActiveBitmap.pBuffer, b.HtmlInactiveBitmap.pBuffer);
  vSetPictureValid(true);
  COLOR *pContext = reinterpret_cast<COLOR *>(b.GrContext.vsptr);
  b.GrContext.vsptr = reinterpret_cast<VSCREENPTR>(b.pActiveHtmlBuffer);
  b.pActiveHtmlBuffer = pContext;
  L_MUTEX_Unlock(b.DrawResource);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_HTML_vDrawHtmlView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  // A local copy, so narrowing the clip area to this window leaves the caller's bitmap description
  // unchanged.
  BITMAP target = *pBitmap;
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  target.s32ClipLeft = w.s32ClipLeft;
  target.s32ClipRight = w.s32ClipRight;
  target.s32ClipTop = w.s32ClipTop;
  target.s32ClipBottom = w.s32ClipBottom;
  if (!s_bPictureReady) {
    vBox(&target, COLOR_PAGE_BACKGROUND, w.s32ClipLeft, w.s32ClipBottom, w.s32ClipRight - w.s32ClipLeft + 1,
         w.s32ClipTop - w.s32ClipBottom + 1);
    return;
  }
  L_MUTEX_LockWait(b.DrawResource);
  // Checked again because the picture may have been invalidated between the first look and getting
  // the lock; in that case nothing is copied this time.
  if (b.bActiveBitmapValid) {
    // A left margin of 1 is the spare column of an odd width, so copying starts at column 1. The
    // 160 margin of a left window is part of the picture and is copied from column 0.
    G_BMP_vCopyRegion(&b.HtmlActiveBitmap, &target, b.s32LeftBitmapMargin == 1 ? 1 : 0, w.s32ClipLeft,
                      static_cast<U32>(b.s32ScreenBitmapWidth));
  }
  L_MUTEX_Unlock(b.DrawResource);
}

// ---- The task ---------------------------------------------------------------------------------

void T_HTML_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  HTML_BROWSER_INFO &b = s_HtmlBrowserInfo;
  switch (pMsg->Cmd) {
    case CMD_ID_RUN_SYSTEM:
      for (const FOURCHARID id : {FCID("CSD0"), FCID("CSD1")}) {
        H_DATABASE_bRegisterForDataWithConditions(id, M_HTML, TRUE, FALSE, FALSE);
      }
      // The order matters: buffers first, then bitmap sizes, then the start page, whose layout
      // uses those sizes.
      vSetupBrowser();
      T_HTML_vUpdateBrowserGraphicsContext();
      T_HTML_vLoadHomepage();
      break;
    case CMD_ID_SHUTDOWN:
      htk_initHtml_Page_Info(&b.PageInfo);
      htk_shutdownToolKit();
      break;
    case CMD_ID_NEW_DATA: {
      const auto *pNew = reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg);
      const FOURCHARID id = pNew->FourCharId;
      if (id == FCID("CSD0") || id == FCID("CSD1")) {
        // Either card changing triggers a fresh look at both slots, which also updates the value
        // that reports whether a book is present.
        T_HTML_vLoadHomepage();
      } else if (id == FCID("SZCH")) {
        if (b.bInit) {
          // A new split position changes the line width, so the page has to be laid out again and
          // not merely redrawn.
          T_HTML_vUpdateBrowserGraphicsContext();
          T_HTML_vRefreshPage(0);
        }
      } else if (id == FCID("SPAL")) {
        vSetLinkColours(pNew->dbValue.u32Val);
        T_HTML_vRefreshPage(0);
      } else if (id == FCID("CVEW") || id == FCID("CVAS")) {
        // Keys are held only while the browser's view and split are the current ones, leaving them
        // free otherwise.
        vRegisterKeys(bInView());
      }
      break;
    }
    case CMD_ID_HTML_LOAD_URL: {
      const auto *pLoad = reinterpret_cast<MSG_HTML_LOAD_URL *>(pMsg);
      // Draws only after a successful load, so a failed one leaves the published picture standing.
      // The strings are freed in either case; the message itself is released by the main loop.
      if (b.bInit && T_HTML_bLoadPage(static_cast<U32>(pLoad->s32BrowserId), pLoad->pURL, pLoad->eDevice,
                                      pLoad->pSearchComment, pLoad->bRelative, pLoad->bFallback)) {
        T_HTML_vDrawPage();
      }
      if (pLoad->pURL != nullptr) H_MEMORY_vFree(pLoad->pURL);
      if (pLoad->pSearchComment != nullptr) H_MEMORY_vFree(pLoad->pSearchComment);
      break;
    }
    case CMD_ID_KEY_CHANGE:
      T_HTML_vHandleKeys(reinterpret_cast<MSG_KEY_CHANGE *>(pMsg));
      break;
    default:
      break;
  }
}

void T_HTML_vStart(void) {
  // A non-zero result is treated as the mailbox name being taken already, which ends in a reset.
  // vSendLoad finds the task through this entry.
  if (H_DATABASE_bUpdateEverythingU32(FCID("THTM"), M_HTML, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the HTML Task Mailbox");
    U_RESET_vReset();
  }
  htk_initToolKit(0);
  // Holds back loading and drawing until CMD_ID_RUN_SYSTEM has set up the buffers.
  s_HtmlBrowserInfo.bInit = FALSE;
  s_bKeysRegistered = false;
  for (const FOURCHARID id : {FCID("CVEW"), FCID("CVAS"), FCID("SZCH"), FCID("SPAL")}) {
    H_DATABASE_bRegisterForDataWithConditions(id, M_HTML, TRUE, FALSE, FALSE);
  }
}

void T_HTML_vMain(void) {
  T_HTML_vStart();
  static const SEMA kWaitList[] = {SEMA_MBOX_HTML, 0};
  for (;;) {
    if (L_SEMA_WaitMultiple(kWaitList) != SEMA_MBOX_HTML) continue;
    // Empties the mailbox before waiting again, and releases each message after it has been
    // handled, so handlers must not keep pointers into it.
    while (RTXCMSG *p = L_MBOX_Receive(M_HTML)) {
      T_HTML_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
      H_MEMORY_vDumpMail(p);
    }
  }
}
