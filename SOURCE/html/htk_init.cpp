// Toolkit set-up, page info, and the layout of a parsed page: text wrapped at
// spaces between the margins, lines as high as their tallest element and
// aligned as their first element says, pictures in line, and the page's links
// and comments recorded with the display element they start at.
#include <cstring>

#include "LSVC/l_utils.h"
#include "html/htk.h"
#include "htk_private.h"

namespace {

constexpr SINT kDefaultLeftMargin = 20;
constexpr SINT kDefaultMargin = 5;
constexpr SINT kDefaultLineSpace = 3;
constexpr size_t kUrlSize = 512;

// The state of one htk_loadPage run, passed through all the layout steps.
struct Layout {
  HTML_PAGE_INFO *page;
  HTML_DISPLAY_INFO *di;
  HT_CONTEXT *ctx;
  // Window width, left margin, right margin and line spacing, all fixed during the run.
  SINT W, L, R, S;
  // The pen: y is the top of the current line, and its elements get their bottom edge only in
  // finishLine.
  SINT x, y;
  SINT lineHeight;
  // The height a new line starts with after a line break or when a picture wraps.
  SINT lastTextHeight;
  SINT lineStart;
  SINT count;
  SINT images;
  SINT comments;
  // Set by a link's anchor and cleared once an element is placed whole. Until then, addElement
  // counts hyperlink elements towards the link.
  bool linkPending;
  // False when the link table was full, so that the elements of a dropped link are not counted
  // towards the last recorded one.
  bool pendingLinkRecorded;
  bool full;  // no more display elements: the rest of the page is left out
  bool cut;   // something was left out
  // A reached table limit does not stop the layout: it is kept here and returned at the end.
  ERRORCODE limit;
};

// Lays out the line's elements on the line bottom and aligns the line; the
// pen moves to the next line unless `last`.
void finishLine(Layout &lo, SINT newLineHeight, bool last) {
  DISPLAY_ELEMENT *de = lo.di->display_elements;
  // Only now is the line's full height known, so elements of different heights can share one
  // bottom edge.
  for (SINT i = lo.lineStart; i < lo.count; ++i) de[i].origin.py = lo.y + lo.lineHeight;
  if (lo.lineStart < lo.count) {
    DISPLAY_FORMAT align = ht_getFontAlignment(de[lo.lineStart].dformat);
    if (align != HT_ALIGN_LEFT) {
      const DISPLAY_ELEMENT &first = de[lo.lineStart];
      const DISPLAY_ELEMENT &end = de[lo.count - 1];
      SINT width = end.origin.px + end.dimension.pw - first.origin.px;
      SINT room = lo.W - lo.L - lo.R;
      // A line as wide as the room or wider stays at the left margin. With a window of 320 and
      // margins of 20 and 5 the room is 295, so a line of 95 shifts by 200 to the right edge or by
      // 100 to the centre.
      if (width < room) {
        SINT shift = room - width;
        if (align == HT_ALIGN_CENTRE) shift /= 2;
        for (SINT i = lo.lineStart; i < lo.count; ++i) de[i].origin.px += shift;
      }
    }
  }
  // The last line keeps y and lineHeight, from which htk_loadPage works out the page height.
  if (last) return;
  lo.x = lo.L;
  lo.y += lo.lineHeight + lo.S;
  lo.lineStart = lo.count;
  lo.lineHeight = newLineHeight;
}

// Adds a display element at the pen. Beyond the elements a page can hold it
// is ignored and the page marked cut; FALSE then.
bool addElement(Layout &lo, DISPLAY_FORMAT format, SINT w, SINT h, const UCHAR *text, SINT len) {
  if (lo.count >= HTK_COUNTED_DISPLAY_ELEMENTS) {
    if (!lo.full) log_me("page: more than %d display elements, the page is shown cut", HTK_COUNTED_DISPLAY_ELEMENTS);
    lo.full = true;
    lo.cut = true;
    return false;
  }
  DISPLAY_ELEMENT &e = lo.di->display_elements[lo.count++];
  e.dformat = format;
  e.dimension = PIXELDIM{w, h};
  // The y value is provisional, the top of the line; finishLine replaces it with the bottom.
  e.origin = PIXELPOS{lo.x, lo.y};
  e.limits.text = text;
  e.limits.len = len;
  // Callers must clear linkPending after this call, not before, or the link stays without
  // elements. The wrapping loop of layoutText leaves it set, so each piece of a wrapped link
  // counts.
  if ((format & HT_HYPERLINK) && lo.linkPending && lo.pendingLinkRecorded && lo.di->num_hyper_links > 0) {
    ++lo.di->hyper_links[lo.di->num_hyper_links - 1].no_diselem;
  }
  return true;
}

// Places text that fits as one element and otherwise breaks it into one piece per line. A full
// element table ends it with HTK_OK, as addElement has already marked the page cut.
ERRORCODE layoutText(Layout &lo, DISPLAY_FORMAT format, const UCHAR *text, SINT len) {
  SINT cw = 0, ch = 0;
  htk_getFontWidth(format, &cw, &ch);
  S64 w64 = S64{len} * cw;
  SINT w = w64 > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<SINT>(w64);
  SINT h = ch;
  if (h > lo.lineHeight) lo.lineHeight = h;
  lo.lastTextHeight = h;
  const SINT right = lo.W - lo.R;
  // Unwrapped preformatted text or a wide picture can leave the pen beyond the right margin.
  if (lo.x > right) finishLine(lo, h, false);
  if (S64{lo.x} + w <= right) {
    addElement(lo, format, w, h, text, len);
    lo.x += w;
    lo.linkPending = false;
    return HTK_OK;
  }
  if (text == nullptr) return HTK_OK;  // it did not fit the text buffer
  // The loop below needs two columns: with one, the cut at f - 1 would be 0 characters and it
  // would never advance. Testing cw first also guards the division.
  if (cw <= 0 || (right - lo.L) / cw < 2) {
    // A line of one character or less cannot take a cut word.
    log_me("page: a window of %d pixels between the margins holds less than two characters", right - lo.L);
    return HTK_ERR_RANGE;
  }
  const SINT c = cw;
  const SINT N = (right - lo.L) / c;
  const UCHAR *rest = text;
  SINT remaining = len;
  while (remaining > 0) {
    SINT f = (right - lo.x) / c;
    // Division rounds towards zero, so a small negative room would otherwise read as 0 columns.
    if (right - lo.x < 0) f = -1;
    // The rest must leave at least one column free; otherwise it goes through the search for a
    // break.
    if (remaining < f) {
      if (!addElement(lo, format, c * remaining, h, rest, remaining)) return HTK_OK;
      lo.x += c * remaining;
      break;
    }
    SINT k = 0;
    if (f >= 1) {
      // Looks for the last space that fits. The piece ends before it, and a space at position 0
      // does not count, as it would give an empty piece.
      for (SINT i = f - 1; i >= 1; --i) {
        if (rest[i] == ' ') {
          k = i;
          break;
        }
      }
      // Without a space, a partly filled line takes nothing and the word moves on whole; a full
      // line cuts it. In lines of 10 columns, a word of 16 letters gives 0 characters where 4
      // columns are free, then 9 on the new line.
      if (k == 0) k = f != N ? 0 : f - 1;
    }
    if (!addElement(lo, format, c * k, h, rest, k)) return HTK_OK;
    finishLine(lo, h, false);
    rest += k;
    remaining -= k;
    // Spaces at the break are dropped, so the next line starts with a word.
    while (remaining > 0 && *rest == ' ') {
      ++rest;
      --remaining;
    }
  }
  return HTK_OK;
}

void layoutPicture(Layout &lo, DISPLAY_FORMAT format) {
  if (lo.images >= HTK_MAX_IMAGES) {
    // The counter passes the limit with the first refused picture, so the message is logged once
    // per page.
    if (lo.images++ == HTK_MAX_IMAGES) log_me("page: more than %d pictures, the rest are not shown", HTK_MAX_IMAGES);
    lo.cut = true;
    return;
  }
  // The element keeps this address as its text pointer, so the entry must stay in place as long as
  // the page is drawn.
  IMAGE_ELEMENT *img = &lo.di->image_elements[lo.images++];
  htk_loadImage(lo.ctx, img);
  long width = 0, height = 0;
  ht_getCurrentImageDim(lo.ctx, &width, &height);
  if (width < 0 && height < 0) {
    width = img->image_dimension.pw;
    height = img->image_dimension.ph;
  }
  bool unwrapped = htk_getWrapType() == 0 && ht_isPreFormattedText(format);
  // Wraps at most once, so a picture wider than the line stands out beyond the right margin.
  if (!unwrapped && lo.x + width > lo.W - lo.R) finishLine(lo, lo.lastTextHeight, false);
  if (!addElement(lo, format, static_cast<SINT>(width), static_cast<SINT>(height), reinterpret_cast<const UCHAR *>(img),
                  0)) {
    return;
  }
  // Raised only after the wrap, so the picture's height counts for the line it stands on.
  if (height > lo.lineHeight) lo.lineHeight = static_cast<SINT>(height);
  lo.x += static_cast<SINT>(width);
  lo.linkPending = false;
}

// Sorts the current element into line break, control, picture or text. Control elements take no
// room. A result other than HTK_OK ends the page's layout.
ERRORCODE layoutElement(Layout &lo) {
  HT_CONTEXT *ctx = lo.ctx;
  DISPLAY_FORMAT f = ht_getCurrentElement(ctx);
  HTML_DISPLAY_INFO *di = lo.di;
  if (ht_isLineBreak(f)) {
    finishLine(lo, lo.lastTextHeight, false);
    return HTK_OK;
  }
  if (f & HT_CONTROL) {
    if (ht_isComment(f)) {
      if (lo.comments++ < HTK_MAX_COMMENTS) {
        const char *text = ht_getCurrentElementText(ctx);
        if (text == nullptr) return HTK_ERR_ARGUMENT;
        HTK_COMMENT &c = di->comments[di->num_comments++];
        c.comment = reinterpret_cast<const UCHAR *>(text);
        c.len = static_cast<SINT>(ht_getCurrentElementTextLen(ctx));
        // A comment is tied to the first element of its line, not to the next element as a link
        // is.
        c.display_element_index = static_cast<ULONG>(lo.lineStart);
      } else {
        // An earlier limit is kept, whereas the link limit below replaces it, so too many links
        // outranks too many comments.
        lo.limit = lo.limit == HTK_OK ? HTK_TOO_MANY_COMMENTS : lo.limit;
      }
      return HTK_OK;
    }
    const HT_TAGDATA &e = ctx->tag_list.tag_data[ctx->tag_list.current_tag];
    if (ht_isHyperLink(f) && (e.tag_value.attrib_data.attributes & HT_ATTR_HREF)) {
      const char *target = ht_getCurrentElementHLink(ctx);
      if (target == nullptr) return HTK_ERR_ARGUMENT;
      if (di->num_hyper_links < HTK_MAX_HYPER_LINKS) {
        HYPER_LINK &l = di->hyper_links[di->num_hyper_links++];
        // The index the next element will get. The link starts with no elements, and addElement
        // counts them as they are placed.
        l.display_element_index = static_cast<ULONG>(lo.count);
        l.link = reinterpret_cast<const UCHAR *>(target);
        l.len = static_cast<SINT>(ht_getCurrentElementHLinkLen(ctx));
        l.no_diselem = 0;
        lo.pendingLinkRecorded = true;
      } else {
        lo.limit = HTK_TOO_MANY_LINKS;
        lo.pendingLinkRecorded = false;
      }
      lo.linkPending = true;
    }
    return HTK_OK;  // bookmarks and the title take no room
  }
  if (ht_isImageElement(f)) {
    layoutPicture(lo, f);
    return HTK_OK;
  }
  const UCHAR *text = reinterpret_cast<const UCHAR *>(ht_getCurrentElementText(ctx));
  SINT len = static_cast<SINT>(ht_getCurrentElementTextLen(ctx));
  // With wrap type 0, preformatted text stays one element and may run past the right margin.
  if (htk_getWrapType() == 0 && ht_isPreFormattedText(f)) {
    SINT cw = 0, ch = 0;
    htk_getFontWidth(f, &cw, &ch);
    S64 w64 = S64{len} * cw;
    SINT w = w64 > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<SINT>(w64);
    if (ch > lo.lineHeight) lo.lineHeight = ch;
    lo.lastTextHeight = ch;
    if (addElement(lo, f, w, ch, text, len)) lo.x += w;
    return HTK_OK;
  }
  return layoutText(lo, f, text, len);
}

}  // namespace

ERRORCODE htk_initToolKit(SINT type) {
  if (type != 0 && type != 1) return HTK_ERR_RANGE;
  ht_initHTML();
  htk_vFillFontTable(HTK_FONT);
  htk_vSetWrapType(type);
  return HTK_OK;
}

ERRORCODE htk_shutdownToolKit(void) {
  ht_shutdownHTML();
  return HTK_OK;
}

ERRORCODE htk_garbageCollect(void) {
  ht_garbageCollect();
  return HTK_OK;
}

ERRORCODE htk_initHtml_Page_Info(HTML_PAGE_INFO *page) {
  if (page == nullptr) return HTK_ERR_ARGUMENT;
  // The context is initialised once and only reset on later calls. A new page's field must
  // therefore not already hold this value, so clear the structure before the first call.
  if (page->initialized != HTK_PAGE_INITIALISED) {
    ht_initHTContext(&page->htcontext);
    page->initialized = HTK_PAGE_INITIALISED;
  } else {
    ht_resetHTContext(&page->htcontext);
  }
  PAGE_DETAILS &pd = page->displayinfo.page_details;
  // Each call restores these defaults, so own margins must be set after it. Colours are not set
  // here.
  pd.left_margin = kDefaultLeftMargin;
  pd.top_margin = kDefaultMargin;
  pd.right_margin = kDefaultMargin;
  pd.bottom_margin = kDefaultMargin;
  pd.linespace = kDefaultLineSpace;
  pd.display_origin = PIXELPOS{0, 0};
  htk_initHighlightSearchDetails(page);
  htk_initCurrentSearchPosDetail(page);
  return HTK_OK;
}

// Values are stored unchecked. Margins and line spacing take effect with the next htk_loadPage,
// colours with the next drawing.
#define HTK_SETTER(name, field, type)                \
  ERRORCODE name(HTML_PAGE_INFO *page, type value) { \
    if (page == nullptr) return HTK_ERR_ARGUMENT;    \
    page->displayinfo.page_details.field = value;    \
    return HTK_OK;                                   \
  }
HTK_SETTER(htk_setLMargin, left_margin, SINT)
HTK_SETTER(htk_setRMargin, right_margin, SINT)
HTK_SETTER(htk_setTMargin, top_margin, SINT)
HTK_SETTER(htk_setBMargin, bottom_margin, SINT)
HTK_SETTER(htk_setLineSpace, linespace, SINT)
HTK_SETTER(htk_setFgColor, fgColor, ULONG)
HTK_SETTER(htk_setBgColor, bgColor, ULONG)
HTK_SETTER(htk_setHyperLinkColor, hlink_dis_Color, ULONG)
HTK_SETTER(htk_setHighlightFgColor, highlight_fgColor, ULONG)
HTK_SETTER(htk_setHighlightBgColor, highlight_bgColor, ULONG)
#undef HTK_SETTER

ERRORCODE htk_getCurrentPos(const HTML_PAGE_INFO *page, PIXELPOS *pos) {
  if (page == nullptr || pos == nullptr) return HTK_ERR_ARGUMENT;
  *pos = page->displayinfo.page_details.display_origin;
  return HTK_OK;
}

ERRORCODE htk_getDimension(const HTML_PAGE_INFO *page, PIXELDIM *dim) {
  if (page == nullptr || dim == nullptr) return HTK_ERR_ARGUMENT;
  *dim = page->displayinfo.page_details.winDim;
  return HTK_OK;
}

// Parses the page and lays it out for the window's width. The page must have gone through
// htk_initHtml_Page_Info first, which sets up the context and the margins used here.
ERRORCODE htk_loadPage(const PIXELDIM *window, const char *fileName, HTML_PAGE_INFO *page) {
  if (window == nullptr || page == nullptr) return HTK_ERR_ARGUMENT;
  if (window->pw < 0 || window->ph < 0) return HTK_ERR_RANGE;
  HTML_DISPLAY_INFO *di = &page->displayinfo;
  PAGE_DETAILS &pd = di->page_details;
  pd.winDim = *window;
  pd.max_width = window->pw;
  pd.max_height = window->ph;

  char url[kUrlSize];
  ERRORCODE status = htk_convertToLibWWW(fileName, url, sizeof(url));
  // The earlier page's elements and links are still in place here, but the window size is already
  // the new one.
  if (status != HTK_OK) return status;
  ht_parseFile(url, &page->htcontext);

  di->num_hyper_links = 0;
  di->num_book_marks = 0;
  di->num_comments = 0;
  di->num_display_elements = 0;
  di->page_cut = FALSE;
  pd.display_origin = PIXELPOS{0, 0};
  // Both indices refer to the earlier page's lists and would select wrong entries in the new ones.
  page->current_info.active_comment_index = -1;
  page->current_info.active_hlink_index = -1;

  Layout lo{};
  lo.page = page;
  lo.di = di;
  lo.ctx = &page->htcontext;
  lo.W = window->pw;
  lo.L = pd.left_margin;
  lo.R = pd.right_margin;
  lo.S = pd.linespace;
  lo.x = lo.L;
  lo.y = pd.top_margin;
  lo.limit = HTK_OK;

  HT_CONTEXT *ctx = &page->htcontext;
  if (ctx->tag_list.last_tag > 0) {
    ht_gotoFirstElement(ctx);
    do {
      status = layoutElement(lo);
      if (status != HTK_OK) {
        di->num_display_elements = lo.count;
        return status;
      }
    } while (!lo.full && ht_gotoNextElement(ctx));
  }
  // No element follows to close the last line, so it is given its bottom edge and alignment here.
  finishLine(lo, 0, true);
  di->num_display_elements = lo.count;
  di->page_cut = lo.cut ? TRUE : FALSE;
  pd.max_height = pd.bottom_margin + lo.S + lo.y + lo.lineHeight;
  // With a limit code the page is still laid out and can be drawn; only the surplus links or
  // comments are missing.
  return lo.limit;
}
