// Drawing the visible part of a laid-out page, and the page's hyperlinks:
// selection by key and lookup by position.
#include <algorithm>
#include <cstring>

#include "html/htk.h"
#include "htk_private.h"

namespace {

// Link targets longer than 256 bytes are cut. The terminating 0 comes on top of that, so a buffer
// receiving a target must hold 257 bytes.
constexpr SINT kLinkTargetCut = 256;

bool failed(ERRORCODE rc) { return rc < GR_DONE_THRESHOLD; }

// Window coordinates (y up from the window's bottom) of a page point.
SINT windowX(const PAGE_DETAILS &pd, SINT px) { return px - pd.display_origin.px; }
// An element's origin.py is its bottom edge in page rows counted downwards. With the display
// origin at 100 and a context 200 high, a bottom at 150 gives 100 + 200 - 150 = 150 pixels above
// the window's bottom.
SINT windowY(const PAGE_DETAILS &pd, const GR_CONTEXT *gc, SINT py) {
  return pd.display_origin.py + gc->pixdim.ph - py;
}

// Prints `len` characters (not terminated) at the pen.
ERRORCODE printChars(GRCONTEXTPTR gc, const UCHAR *text, SINT len) {
  // Takes 255 characters and the terminator, so 600 characters go out as 255, 255 and 90. The pen
  // is not set between pieces: each one goes on where the one before left it.
  char chunk[256];
  ERRORCODE rc = GR_OK;
  for (SINT done = 0; done < len;) {
    SINT n = std::min<SINT>(len - done, static_cast<SINT>(sizeof(chunk) - 1));
    std::memcpy(chunk, text + done, static_cast<size_t>(n));
    chunk[n] = '\0';
    // A byte 0 would end the text early: it shows as a space.
    for (SINT i = 0; i < n; ++i) {
      if (chunk[i] == '\0') chunk[i] = ' ';
    }
    rc = gr_PrintString(gc, chunk);
    if (failed(rc)) return rc;
    done += n;
  }
  return rc;
}

// An empty part returns before the colour or the pen is touched, so a highlight at the very start
// or end of a text needs no special case in the caller.
ERRORCODE printPart(GRCONTEXTPTR gc, ULONG colour, SINT x, SINT y, const UCHAR *text, SINT len) {
  if (len <= 0) return GR_OK;
  gr_SetColor(gc, static_cast<S32>(colour));
  gr_SetAbsPenPos(gc, x, y);
  return printChars(gc, text, len);
}

// Uses the colour already set in the context. The pen goes to the line's left end first because
// gr_DrawAbsLine draws from the pen to the given point. As y grows upwards here, the underline
// lies 2 pixels below the element's bottom edge.
ERRORCODE drawLines(GRCONTEXTPTR gc, const DISPLAY_ELEMENT &e, SINT x, SINT y) {
  ERRORCODE rc = GR_OK;
  if (ht_isUnderLine(e.dformat) || ht_isHyperLink(e.dformat)) {
    gr_SetAbsPenPos(gc, x, y - 2);
    rc = gr_DrawAbsLine(gc, x + e.dimension.pw, y - 2);
    if (failed(rc)) return rc;
  }
  if (ht_isStrikeThrough(e.dformat)) {
    gr_SetAbsPenPos(gc, x, y + e.dimension.ph / 2);
    rc = gr_DrawAbsLine(gc, x + e.dimension.pw, y + e.dimension.ph / 2);
  }
  return rc;
}

// The first entry for the element wins, so a second highlight in the same element is not shown.
const HIGHLIGHT_DETAIL *highlightOf(const CURRENT_WORKING_INFO &ci, SINT index) {
  for (SINT i = 0; i < ci.num_fill && i < HTK_MAX_HIGHLIGHTS; ++i) {
    if (ci.hdetail[i].index == index) return &ci.hdetail[i];
  }
  return nullptr;
}

// The link's elements are a half-open range: a first index of 5 with 3 elements covers 5, 6 and 7.
// A link with no elements matches nothing, and neither does an active index of -1.
bool inActiveLink(const HTML_PAGE_INFO *page, SINT index) {
  SINT a = page->current_info.active_hlink_index;
  if (a < 0 || a >= page->displayinfo.num_hyper_links) return false;
  const HYPER_LINK &l = page->displayinfo.hyper_links[a];
  return index >= static_cast<SINT>(l.display_element_index) &&
         index < static_cast<SINT>(l.display_element_index) + l.no_diselem;
}

// Copies the picture's pixels, its bottom row on its line's bottom, clipped to
// the window and to the element's box. The placeholder's values 1 and 255
// are the text and background colours; other values index the palette.
void drawPicture(const HTML_PAGE_INFO *page, GRCONTEXTPTR gc, const DISPLAY_ELEMENT &e) {
  // For a picture element the text pointer carries the address of its IMAGE_ELEMENT, put there by
  // layoutPicture with a length of 0. It must not be read as characters.
  const IMAGE_ELEMENT *img = reinterpret_cast<const IMAGE_ELEMENT *>(e.limits.text);
  if (img == nullptr || img->image == nullptr) return;
  const PAGE_DETAILS &pd = page->displayinfo.page_details;
  SINT w = img->image_dimension.pw, h = img->image_dimension.ph;
  // Pictures are clipped, not scaled: a box larger than the picture leaves it at its own size, and
  // a negative box size does not limit it.
  if (e.dimension.pw >= 0) w = std::min(w, e.dimension.pw);
  if (e.dimension.ph >= 0) h = std::min(h, e.dimension.ph);
  const SINT stride = img->image_dimension.pw;
  // gf_PutPixel gets rows counted from the top, unlike the results of windowY. With a bottom at
  // 150, a height of 32 and the display origin at 100, the picture covers rows 18 to 49.
  const SINT top = e.origin.py - h - pd.display_origin.py;  // context row of the picture's top row
  const SINT left = e.origin.px - pd.display_origin.px;
  // A box that is too low cuts rows off the top: a picture 32 high in a box of 20 skips 12 and
  // shows its rows 12 to 31.
  const SINT skip = img->image_dimension.ph - h;  // rows above the kept bottom part
  for (SINT j = 0; j < h; ++j) {
    SINT row = top + j;
    if (row < 0 || row >= gc->pixdim.ph) continue;
    for (SINT i = 0; i < w; ++i) {
      SINT col = left + i;
      if (col < 0 || col >= gc->pixdim.pw) continue;
      UCHAR v = img->image[static_cast<size_t>(skip + j) * static_cast<size_t>(stride) + static_cast<size_t>(i)];
      ULONG colour = v == 1 ? pd.fgColor : (v == 255 ? pd.bgColor : v);
      gr_SetColor(gc, static_cast<S32>(colour));
      gf_PutPixel(gc, col, row);
    }
  }
}

}  // namespace

// Draws one text element in one of three ways: with a highlighted run, on the active link's
// backdrop, or plainly. The run is tested first and returns on its own, so a highlighted element
// gets no link backdrop.
ERRORCODE htk_drawTextOnGc(HTML_PAGE_INFO *page, SINT index, GRCONTEXTPTR gc, BOOL showActiveLink) {
  if (page == nullptr || gc == nullptr) return HTK_ERR_ARGUMENT;
  if (index < 0 || index >= page->displayinfo.num_display_elements) return HTK_ERR_RANGE;
  const DISPLAY_ELEMENT &e = page->displayinfo.display_elements[index];
  const PAGE_DETAILS &pd = page->displayinfo.page_details;
  const FONT_DETAILS *font = htk_pFontOf(e.dformat);
  const SINT x = windowX(pd, e.origin.px);
  const SINT y = windowY(pd, gc, e.origin.py);
  ULONG colour = ht_isHyperLink(e.dformat) ? pd.hlink_dis_Color : pd.fgColor;

  gr_SetGMode(gc, GR_MODE_COPY);
  ERRORCODE rc = gr_SetFontType(gc, font->font);
  if (failed(rc)) return rc;
  gr_SetFontZoom(gc, font->zx, font->zy);
  // Switched back to 0 on both ways out below. A new return after this line has to do the same, or
  // the setting stays in the context for later drawing.
  gr_SetTranspAttr(gc, 1, pd.bgColor);

  static const UCHAR kSpace = ' ';
  // An element without text prints one space. layoutText makes such elements when a word moves
  // whole to the next line.
  const UCHAR *text = e.limits.text != nullptr && e.limits.len > 0 ? e.limits.text : &kSpace;
  const SINT len = e.limits.text != nullptr && e.limits.len > 0 ? e.limits.len : 1;

  if (showActiveLink) {
    if (const HIGHLIGHT_DETAIL *hd = highlightOf(page->current_info, index)) {
      const SINT cw = font->width;
      // The start is clamped first, so len - start cannot be negative. For 10 characters, a start
      // of 8 and a count of 5 give a run of 2.
      const SINT start = std::clamp<SINT>(hd->start_pos, 0, len);
      const SINT n = std::clamp<SINT>(hd->num_chars, 0, len - start);
      rc = printPart(gc, colour, x, y, text, start);
      if (!failed(rc)) {
        gr_SetColor(gc, static_cast<S32>(pd.highlight_bgColor));
        gr_DrawRectangle(gc, x + start * cw, y, n * cw, e.dimension.ph);
        // All characters of a font are equally wide, so offsets are plain products: with a width
        // of 8, a start of 3 and a run of 4, the run begins at x + 24 and the tail at x + 56.
        rc = printPart(gc, pd.highlight_fgColor, x + start * cw, y, text + start, n);
      }
      if (!failed(rc)) rc = printPart(gc, colour, x + (start + n) * cw, y, text + start + n, len - start - n);
      if (!failed(rc)) {
        // An empty tail leaves the highlight colour set, so the lines need the text colour set
        // again.
        gr_SetColor(gc, static_cast<S32>(colour));
        rc = drawLines(gc, e, x, y);
      }
      gr_SetTranspAttr(gc, 0, pd.bgColor);
      return failed(rc) ? rc : HTK_OK;
    }
    if (inActiveLink(page, index)) {
      gr_SetColor(gc, static_cast<S32>(pd.highlight_bgColor));
      // Filled before the text, which is printed over it. The box reaches 1 pixel beyond the
      // element on the left, right and top and 4 below, enough to lie behind the underline at y -
      // 2.
      gr_DrawRectangle(gc, x - 1, y - 4, e.dimension.pw + 2, e.dimension.ph + 5);
      if (ht_isHyperLink(e.dformat)) colour = pd.highlight_fgColor;
    }
  }
  rc = printPart(gc, colour, x, y, text, len);
  if (!failed(rc)) rc = drawLines(gc, e, x, y);
  gr_SetTranspAttr(gc, 0, pd.bgColor);
  return failed(rc) ? rc : HTK_OK;
}

// Clears the whole context, then draws the elements that touch the region from start to end. The
// display origin is stored first because the coordinate helpers read it. It stays in the page
// afterwards, so htk_getHyperLinkAtPos answers for the part last drawn.
ERRORCODE htk_drawPage(HTML_PAGE_INFO *page, GRCONTEXTPTR gc, const PIXELPOS *start, const PIXELPOS *end,
                       BOOL showActiveLink) {
  if (page == nullptr || gc == nullptr || start == nullptr) return HTK_ERR_ARGUMENT;
  if (start->px < 0 || start->py < 0) return HTK_ERR_RANGE;
  PAGE_DETAILS &pd = page->displayinfo.page_details;
  pd.display_origin = *start;
  gr_SetColor(gc, static_cast<S32>(pd.bgColor));
  ERRORCODE rc = gr_DrawRectangle(gc, 0, 0, gc->pixdim.pw, gc->pixdim.ph);
  if (failed(rc)) return rc;
  const S64 x0 = start->px, y0 = start->py;
  // Without an end the region is as large as the context. The 64-bit sums keep a start near the
  // 32-bit limit from overflowing.
  const S64 x1 = end != nullptr ? end->px : x0 + gc->pixdim.pw;
  const S64 y1 = end != nullptr ? end->py : y0 + gc->pixdim.ph;
  const HTML_DISPLAY_INFO &di = page->displayinfo;
  for (SINT i = 0; i < di.num_display_elements; ++i) {
    const DISPLAY_ELEMENT &e = di.display_elements[i];
    // Elements touching the window's edges count as visible.
    bool visible = e.origin.px <= x1 && S64{e.origin.py} - e.dimension.ph <= y1 &&
                   x0 <= S64{e.origin.px} + e.dimension.pw && y0 <= e.origin.py;
    if (!visible) continue;
    if (ht_isImageElement(e.dformat)) {
      drawPicture(page, gc, e);
      continue;
    }
    rc = htk_drawTextOnGc(page, i, gc, showActiveLink);
    if (failed(rc)) return rc;
  }
  return HTK_OK;
}

// Moves the active link and hands out its target and position. A step past either end returns its
// own code and changes neither the active link nor `out`.
ERRORCODE htk_activateHyperLink(HTML_PAGE_INFO *page, SINT how, HYPER_LINK_INFO *out) {
  if (page == nullptr || out == nullptr) return HTK_ERR_ARGUMENT;
  if (how < HTK_FIRST || how > HTK_LAST) return HTK_ERR_RANGE;
  const HTML_DISPLAY_INFO &di = page->displayinfo;
  SINT &active = page->current_info.active_hlink_index;
  const SINT n = di.num_hyper_links;
  // With no links the result is HTK_OK, but `out` is not written.
  if (n <= 0) {
    active = -1;
    return HTK_OK;
  }
  SINT next = 0;
  switch (how) {
    case HTK_FIRST:
      next = 0;
      break;
    case HTK_LAST:
      next = n - 1;
      break;
    case HTK_PREVIOUS:
      // Covers both the first link and no active link (-1). The min below brings an index beyond
      // the list back to the last link: with 3 links and an active index of 5, the result is 2.
      if (active <= 0) return HTK_PREV_AT_FIRST;
      next = std::min(active, n) - 1;
      break;
    default:
      // With no active link the index is -1, so the step forward lands on link 0.
      if (active >= n - 1) return HTK_NEXT_AT_LAST;
      next = active + 1;
      break;
  }
  active = next;
  const HYPER_LINK &l = di.hyper_links[next];
  SINT len = l.link != nullptr ? std::clamp<SINT>(l.len, 0, kLinkTargetCut) : 0;
  if (len > 0) std::memcpy(out->hyper_link, l.link, static_cast<size_t>(len));
  out->hyper_link[len] = '\0';
  // A link without text of its own at the page's end takes the last element's place.
  SINT idx = std::min<SINT>(static_cast<SINT>(l.display_element_index), di.num_display_elements - 1);
  if (idx >= 0) {
    const DISPLAY_ELEMENT &e = di.display_elements[idx];
    // The position is the element's top left corner moved 3 pixels left: an origin of (30, 50) and
    // a height of 16 give (27, 34).
    out->pos = PIXELPOS{e.origin.px - 3, e.origin.py - e.dimension.ph};
  } else {
    out->pos = PIXELPOS{0, 0};
  }
  return HTK_OK;
}

ERRORCODE htk_deactivateHyperLink(HTML_PAGE_INFO *page) {
  if (page == nullptr) return HTK_ERR_ARGUMENT;
  page->current_info.active_hlink_index = -1;
  return HTK_OK;
}

// Finds the link under a window position and copies its target. `target` is written only when a
// link is found.
ERRORCODE htk_getHyperLinkAtPos(const HTML_PAGE_INFO *page, PIXELPOS pos, UCHAR *target) {
  if (page == nullptr || target == nullptr) return HTK_ERR_ARGUMENT;
  if (pos.px < 0 || pos.py < 0) return HTK_ERR_RANGE;
  const HTML_DISPLAY_INFO &di = page->displayinfo;
  const PAGE_DETAILS &pd = di.page_details;
  const S64 px = S64{pos.px} + pd.display_origin.px;
  // Undoes windowY, with the window height from htk_loadPage in place of the context's. The two
  // agree only if the page is drawn into a context of that height.
  const S64 py = S64{pd.display_origin.py} + pd.winDim.ph - pos.py;
  for (SINT k = 0; k < di.num_hyper_links; ++k) {
    const HYPER_LINK &l = di.hyper_links[k];
    for (SINT i = 0; i < l.no_diselem; ++i) {
      S64 idx = S64{l.display_element_index} + i;
      // A link with no element after it points just past the last element.
      if (idx >= di.num_display_elements) break;
      const DISPLAY_ELEMENT &e = di.display_elements[idx];
      // Edges belong to the box, so neighbouring boxes share one. A position there goes to the
      // link recorded first.
      if (px >= e.origin.px && px <= S64{e.origin.px} + e.dimension.pw && py >= S64{e.origin.py} - e.dimension.ph &&
          py <= e.origin.py) {
        SINT len = l.link != nullptr ? std::clamp<SINT>(l.len, 0, kLinkTargetCut) : 0;
        if (len > 0) std::memcpy(target, l.link, static_cast<size_t>(len));
        target[len] = '\0';
        return HTK_OK;
      }
    }
  }
  return HTK_NO_LINK_AT_POS;
}
