// The pilot-book viewer's browser record and steps, for its loop and for the
// tests that drive it without the thread.
#pragma once

#include "chart/t_html.h"
#include "graphics/g_bitmap.h"
#include "html/htk.h"
#include "keyboard/u_keyboard.h"

typedef enum tag_LINK_STATE : S32 {
  LINK_STATE_INACTIVE = 0,
  LINK_STATE_HYPERLINK = 1,
  LINK_STATE_PREVIOUS = 2,
  LINK_STATE_HOME = 3,
  LINK_STATE_NEXT = 4,
} LINK_STATE;

typedef enum tag_SCROLL_STATE : S32 {
  SCROLL_STATE_NONE = 0,
  SCROLL_STATE_UP = 1,
  SCROLL_STATE_DOWN = 2,
} SCROLL_STATE;

typedef struct tag_HTML_BROWSER_INFO {
  BITMAP HtmlInactiveBitmap;  // the next picture is drawn here
  BITMAP HtmlActiveBitmap;    // the picture on show; under lock 43
  GR_CONTEXT GrContext;       // over the page area of the inactive bitmap
  COLOR *pActiveHtmlBuffer;   // the page area's start in the active bitmap
  S32 DrawResource;
  char cURL[HTML_URL_SIZE];  // the page on show ("file:////mnt/mmc0/...")
  HTML_DEVICE eDevice;
  LAYER_ID eView;
  SPLIT_WINDOW_TYPE eSplit;
  FOURCHARID fcidSplitPos;
  HTML_PAGE_INFO PageInfo;
  PIXELPOS StartPos;  // px 0, py the page row at the top of the page area
  HYPER_LINK_INFO LinkInfo;
  BOOLEAN bInit;
  BOOLEAN bActiveBitmapValid;
  LINK_STATE eLinkState;
  SCROLL_STATE eScrollState;
  S32 s32LeftBitmapMargin;
  S32 s32RightBitmapMargin;
  S32 s32ScreenBitmapWidth;
  S32 s32DrawBitmapWidth;
  BOOLEAN bPrevEnable, bHomeEnable, bNextEnable;
} HTML_BROWSER_INFO;

// Lock 43: the active bitmap of the browser.
constexpr S32 RES_HTML_DRAW = 43;
// The page area: rows 52 to 420 of the 480-row bitmap.
constexpr S32 HTML_PAGE_HEIGHT = 369;
constexpr S32 HTML_PAGE_TOP_ROW = 52;
constexpr S32 HTML_BITMAP_HEIGHT = 480;
// One scroll step.
constexpr S32 HTML_SCROLL_STEP = 19;

HTML_BROWSER_INFO *T_HTML_psBrowser(void);
// Publishes 'THTM' (fatal when taken), starts the toolkit, subscribes.
void T_HTML_vStart(void);
// One message of the mailbox (the caller releases it).
void T_HTML_vHandleMessage(GENERIC_MESSAGE *pMsg);
// Loads a page (the texts are the caller's and are not freed); TRUE when it is on show.
BOOLEAN T_HTML_bLoadPage(U32 u32BrowserId, const char *pcURL, HTML_DEVICE eDevice, const char *pcSearchComment,
                         BOOLEAN bRelative, BOOLEAN bFallback);
// The number of the page a URL names: the leading digits between its last
// '/' and its last '.', 0 without them.
S32 T_HTML_s32PageNumber(const char *pcURL);
void T_HTML_vHandleKeys(const MSG_KEY_CHANGE *pMsg);
void T_HTML_vFollowLink(void);
void T_HTML_vLoadHomepage(void);
void T_HTML_vUpdateBrowserGraphicsContext(void);
void T_HTML_vDrawPage(void);
