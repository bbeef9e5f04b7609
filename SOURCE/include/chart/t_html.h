// The pilot-book viewer (task 40): the pages of a chart card's pilot book in
// the right half of the chart + pilot-book view (29). Other tasks only ask
// for a page; loading, layout, keys and drawing run in the task's thread, and
// the view task copies the finished picture.
#pragma once

#include "LSVC/l_svc.h"
#include "layer_id.h"
#include "types.h"
#include "view/u_view.h"

typedef enum tag_HTML_DEVICE : S32 {
  HTML_DEVICE_UNDEF = 0,
  HTML_DEVICE_NET = 1,
  HTML_DEVICE_MMC0 = 2,  // card slot 0, "/mnt/mmc0/"
  HTML_DEVICE_MMC1 = 3,  // card slot 1, "/mnt/mmc1/"
  HTML_DEVICE_NAND = 4,
  HTML_DEVICE_MEM = 5,
} HTML_DEVICE;

// The room of a URL, terminator included: longer ones are refused.
constexpr U32 HTML_URL_SIZE = 512;

// Command 87. Both texts belong to the message (program allocator).
typedef struct tag_MSG_HTML_LOAD_URL {
  GENERIC_MESSAGE header;
  S32 s32BrowserId;
  char *pURL;            // NULL: reload the page on show
  char *pSearchComment;  // NULL: none
  HTML_DEVICE eDevice;
  BOOLEAN bRelative;  // resolve pURL against the page on show
  BOOLEAN bFallback;  // the viewer's own request for the index after an empty page
} MSG_HTML_LOAD_URL;

// Asks for a page: the URL lower-cased and cut after the ".pbp" that replaces
// its first ".htm"; the search comment (may be NULL) names the comment to
// scroll to. A URL of HTML_URL_SIZE characters or more is refused (logged).
void T_HTML_vLoadURL(U32 u32BrowserId, const char *pcURL, HTML_DEVICE eDevice, const char *pcSearchComment,
                     BOOLEAN bRelative);
// access + "://" + host + the device's root + path (a NULL part is left out):
// a new text of HTML_URL_SIZE bytes (program allocator, the caller frees it),
// or NULL when it would not fit.
char *T_HTML_psMakeURL(const char *pcAccess, const char *pcHost, HTML_DEVICE eDevice, const char *pcPath);
// The page on show loaded and drawn again.
void T_HTML_vRefreshPage(U32 u32BrowserId);
void T_HTML_vRefreshAllBrowsers(void);
// TRUE for view 29 with the right split (UNKNOWN_VIEW / UNKNOWN_SPLIT: the current one).
BOOLEAN T_HTML_bIsMyView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// 0 while the current view is 29 with the right split, else -1.
S32 T_HTML_s32MyBrowser(void);

// Sets a browser up (only browser 0 exists): its view and side, the id of its
// split position, the lock of its picture and the pixel memory of its two
// bitmaps (800 x 480 pixels each), no picture yet.
void T_HTML_vInitBrowser(U32 u32BrowserId, LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit, FOURCHARID fcidSplitPos,
                         S32 s32Lock, U32 *pu32InactiveBuffer, U32 *pu32ActiveBuffer);

// The right half of view 29 (a draw function of the view task).
void T_HTML_vDrawHtmlView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// The task (40).
void T_HTML_vMain(void);
