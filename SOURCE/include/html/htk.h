// The pilot-book page toolkit: lays a parsed page out for a window (display
// elements, links, comments, page height), draws the visible part into a
// raster-library context, selects links, finds comments and text, and turns
// file paths into the "FILE:///" URLs the web library reads.
//
// Every call answers a status word: 0x80000000 success; top four bits 0 an
// error; 0x104000nn a finding (not found, at the end, a limit passed).
#pragma once

#include <cstddef>

#include "GRLIB/grlib.h"
#include "html/htmlr.h"
#include "types.h"

typedef U32 ULONG;

constexpr ERRORCODE HTK_OK = 0x80000000u;
constexpr ERRORCODE HTK_ERR_RANGE = 0x00400001u;
constexpr ERRORCODE HTK_ERR_ARGUMENT = 0x00400002u;
constexpr ERRORCODE HTK_ERR_LINK_LIMIT = 0x00400003u;
constexpr ERRORCODE HTK_PREV_AT_FIRST = 0x10400001u;
constexpr ERRORCODE HTK_NEXT_AT_LAST = 0x10400002u;
constexpr ERRORCODE HTK_COMMENT_AT_FIRST = 0x10400003u;
constexpr ERRORCODE HTK_COMMENT_AT_LAST = 0x10400004u;
constexpr ERRORCODE HTK_COMMENT_NOT_FOUND = 0x10400005u;
constexpr ERRORCODE HTK_STRING_NOT_FOUND = 0x10400006u;
constexpr ERRORCODE HTK_NO_LINK_AT_POS = 0x10400007u;
constexpr ERRORCODE HTK_TOO_MANY_COMMENTS = 0x10400008u;
constexpr ERRORCODE HTK_TOO_MANY_LINKS = 0x10400009u;

constexpr int HTK_MAX_IMAGES = 100;
constexpr int HTK_MAX_DISPLAY_ELEMENTS = 12000;
constexpr int HTK_COUNTED_DISPLAY_ELEMENTS = 11999;
constexpr int HTK_MAX_HYPER_LINKS = 600;
constexpr int HTK_MAX_BOOK_MARKS = 50;
constexpr int HTK_MAX_COMMENTS = 100;
constexpr int HTK_MAX_HIGHLIGHTS = 20;
constexpr int HTK_LINK_TARGET_SIZE = 512;
constexpr int HTK_FONT_LEVELS = 6;
constexpr int HTK_FONT_STYLES = 4;
constexpr int HTK_NO_IMAGE_SIZE = 32;
constexpr U32 HTK_IMAGE_MEMORY = 2u * 1024u * 1024u;
constexpr UINT32 HTK_PAGE_INITIALISED = 123456;

// Link selection (htk_activateHyperLink) and search directions.
constexpr SINT HTK_FIRST = 0;
constexpr SINT HTK_PREVIOUS = 1;
constexpr SINT HTK_NEXT = 2;
constexpr SINT HTK_LAST = 3;
constexpr SINT HTK_FROM_TOP = 0;
constexpr SINT HTK_BACKWARDS = 1;
constexpr SINT HTK_FORWARDS = 2;

typedef struct tag_TEXT_ELEMENT_LIMITS {
  const UCHAR *text;
  SINT len;
} TEXT_ELEMENT_LIMITS;

typedef struct tag_IMAGE_ELEMENT {
  PIXELDIM image_dimension;
  TEXT_ELEMENT_LIMITS src;
  TEXT_ELEMENT_LIMITS alt;
  BOOL available;
  const UCHAR *image;  // byte pixels, image_dimension.pw by .ph, top row first
} IMAGE_ELEMENT;

typedef struct tag_DISPLAY_ELEMENT_LIMITS {
  const UCHAR *text;  // the characters; for a picture its IMAGE_ELEMENT
  SINT len;
} DISPLAY_ELEMENT_LIMITS;

typedef struct tag_DISPLAY_ELEMENT {
  DISPLAY_FORMAT dformat;
  PIXELDIM dimension;
  PIXELPOS origin;  // left edge, bottom of the element's line (page pixels, y down)
  DISPLAY_ELEMENT_LIMITS limits;
} DISPLAY_ELEMENT;

typedef struct tag_HYPER_LINK {
  ULONG display_element_index;
  const UCHAR *link;
  SINT len;
  SINT no_diselem;
} HYPER_LINK;

typedef struct tag_BOOK_MARK {
  PIXELPOS pos;
  const UCHAR *mark;
  SINT len;
} BOOK_MARK;

typedef struct tag_HTK_COMMENT {
  const UCHAR *comment;
  SINT len;
  ULONG display_element_index;
} HTK_COMMENT;

typedef struct tag_PAGE_DETAILS {
  SINT left_margin;
  SINT top_margin;
  SINT right_margin;
  SINT bottom_margin;
  SINT linespace;
  PIXELPOS display_origin;
  PIXELDIM winDim;
  SINT max_width;
  SINT max_height;
  ULONG fgColor;
  ULONG bgColor;
  ULONG hlink_dis_Color;
  ULONG highlight_fgColor;
  ULONG highlight_bgColor;
} PAGE_DETAILS;

typedef struct tag_HTML_DISPLAY_INFO {
  SINT num_image_elements;  // not maintained
  IMAGE_ELEMENT image_elements[HTK_MAX_IMAGES];
  SINT num_display_elements;
  DISPLAY_ELEMENT display_elements[HTK_MAX_DISPLAY_ELEMENTS];
  SINT num_hyper_links;
  HYPER_LINK hyper_links[HTK_MAX_HYPER_LINKS];
  SINT num_book_marks;
  BOOK_MARK book_marks[HTK_MAX_BOOK_MARKS];
  SINT num_comments;
  HTK_COMMENT comments[HTK_MAX_COMMENTS];
  PAGE_DETAILS page_details;
  // TRUE when the page holds more than the display elements or pictures
  // kept: the rest was ignored and the page is shown cut.
  BOOL page_cut;
} HTML_DISPLAY_INFO;

typedef struct tag_HIGHLIGHT_DETAIL {
  SINT index;
  SINT start_pos;
  SINT num_chars;
} HIGHLIGHT_DETAIL;

typedef struct tag_CURRENT_POS {
  SINT up_pos;
  SINT up_index;
  SINT down_pos;
  SINT down_index;
} CURRENT_POS;

typedef struct tag_CURRENT_WORKING_INFO {
  SINT active_hlink_index;
  SINT active_comment_index;
  HIGHLIGHT_DETAIL hdetail[HTK_MAX_HIGHLIGHTS];
  SINT num_fill;
  CURRENT_POS cur_pos;
} CURRENT_WORKING_INFO;

typedef struct tag_HTML_PAGE_INFO {
  HT_CONTEXT htcontext;
  HTML_DISPLAY_INFO displayinfo;
  CURRENT_WORKING_INFO current_info;
  UINT32 initialized;
} HTML_PAGE_INFO;

// The caller's copy of the selected link.
typedef struct tag_HYPER_LINK_INFO {
  UCHAR hyper_link[HTK_LINK_TARGET_SIZE];
  PIXELPOS pos;  // left edge of the link's first element minus 3, its top
} HYPER_LINK_INFO;

typedef struct tag_FONT_DETAILS {
  FONTINDEX font;
  ZOOMFACTOR zx;
  ZOOMFACTOR zy;
  U16 reserved;
  SINT width;
  SINT height;
} FONT_DETAILS;

// ---------------------------------------------------------------------------
// Toolkit set-up (htk_init).

// type 0: preformatted text is not wrapped; 1: it is.
ERRORCODE htk_initToolKit(SINT type);
ERRORCODE htk_shutdownToolKit(void);
// Releases the parse data (anchors) after a load.
ERRORCODE htk_garbageCollect(void);
SINT htk_getWrapType(void);

// Fonts (htk_font): level index 0..5 (font level - 1), style 0 normal,
// 1 bold, 2 italic, 3 bold italic.
ERRORCODE htk_AddFontInfo(const FONT_DETAILS *info, SINT level, SINT style);
ERRORCODE htk_getFont(FONT_DETAILS *info, SINT level, SINT style);
ERRORCODE htk_getFontWidth(DISPLAY_FORMAT format, SINT *width, SINT *height);
ERRORCODE htk_getNormalTextDim(DISPLAY_FORMAT format, const HT_CONTEXT *ctx, PIXELDIM *dim);

// Page info.
ERRORCODE htk_initHtml_Page_Info(HTML_PAGE_INFO *page);
ERRORCODE htk_setLMargin(HTML_PAGE_INFO *page, SINT margin);
ERRORCODE htk_setRMargin(HTML_PAGE_INFO *page, SINT margin);
ERRORCODE htk_setTMargin(HTML_PAGE_INFO *page, SINT margin);
ERRORCODE htk_setBMargin(HTML_PAGE_INFO *page, SINT margin);
ERRORCODE htk_setLineSpace(HTML_PAGE_INFO *page, SINT space);
ERRORCODE htk_setFgColor(HTML_PAGE_INFO *page, ULONG colour);
ERRORCODE htk_setBgColor(HTML_PAGE_INFO *page, ULONG colour);
ERRORCODE htk_setHyperLinkColor(HTML_PAGE_INFO *page, ULONG colour);
ERRORCODE htk_setHighlightFgColor(HTML_PAGE_INFO *page, ULONG colour);
ERRORCODE htk_setHighlightBgColor(HTML_PAGE_INFO *page, ULONG colour);
ERRORCODE htk_getCurrentPos(const HTML_PAGE_INFO *page, PIXELPOS *pos);
ERRORCODE htk_getDimension(const HTML_PAGE_INFO *page, PIXELDIM *dim);

// Pictures (htk_image): no picture file is read; every picture shows the
// 32 x 32 placeholder.
ERRORCODE htk_loadImage(const HT_CONTEXT *ctx, IMAGE_ELEMENT *img);
const UCHAR *htk_getNoImage(void);
UCHAR *htk_getImageMemory(SINT width, SINT height);
void htk_resetImageBuffer(void);

// Parses the page file and lays it out for the window (pixels).
ERRORCODE htk_loadPage(const PIXELDIM *window, const char *fileName, HTML_PAGE_INFO *page);

// ---------------------------------------------------------------------------
// Drawing (htk_drw): the page with `start` at the window's top-left corner;
// `end` (may be NULL) the page point at its bottom-right corner.
ERRORCODE htk_drawPage(HTML_PAGE_INFO *page, GRCONTEXTPTR gc, const PIXELPOS *start, const PIXELPOS *end,
                       BOOL showActiveLink);
ERRORCODE htk_drawTextOnGc(HTML_PAGE_INFO *page, SINT index, GRCONTEXTPTR gc, BOOL showActiveLink);

// Links: how HTK_FIRST, HTK_PREVIOUS, HTK_NEXT or HTK_LAST.
ERRORCODE htk_activateHyperLink(HTML_PAGE_INFO *page, SINT how, HYPER_LINK_INFO *out);
ERRORCODE htk_deactivateHyperLink(HTML_PAGE_INFO *page);
// The target of the link under a window point (y up from the window's
// bottom); `target` holds HTK_LINK_TARGET_SIZE bytes.
ERRORCODE htk_getHyperLinkAtPos(const HTML_PAGE_INFO *page, PIXELPOS pos, UCHAR *target);

// Search (htk_srch): comments by their first words (how HTK_FROM_TOP first
// match, HTK_PREVIOUS, HTK_NEXT) and the page text.
ERRORCODE htk_getCommentPos(HTML_PAGE_INFO *page, SINT how, const char *text, PIXELPOS *pos);
ERRORCODE htk_searchString(HTML_PAGE_INFO *page, SINT how, const char *text, PIXELPOS *pos);
ERRORCODE htk_initHighlightSearchDetails(HTML_PAGE_INFO *page);
ERRORCODE htk_initCurrentSearchPosDetail(HTML_PAGE_INFO *page);
// A new copy of the page title (library allocator, the caller frees it with
// HTMemory_free), or NULL.
char *htk_getTitle(const HT_CONTEXT *ctx);

// Paths (htk_path). `out` holds `size` bytes; a result that does not fit
// answers HTK_ERR_RANGE with `out` empty.
ERRORCODE htk_addProtocol(const char *path, char *out, size_t size);
ERRORCODE htk_convertToLibWWW(const char *path, char *out, size_t size);
ERRORCODE htk_removeProtocol(const char *url, char *out, size_t size);
ERRORCODE htk_convertToWindows(const char *url, char *out, size_t size);
ERRORCODE htk_getFileName(const char *path, char *out, size_t size);
