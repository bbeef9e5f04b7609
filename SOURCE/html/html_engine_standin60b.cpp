// The page toolkit while it is not built: a page loads with nothing to show,
// so the viewer shows no page; every other call succeeds and does nothing.
#include <cstring>

#include "html/htk.h"

ERRORCODE htk_initToolKit(SINT) { return HTK_OK; }
ERRORCODE htk_shutdownToolKit(void) { return HTK_OK; }
ERRORCODE htk_garbageCollect(void) { return HTK_OK; }
// Clears the whole of displayinfo, margins and colours included, so the setters below must be
// called after it. In current_info only the two active indexes change, to -1; the rest keeps what
// it held.
ERRORCODE htk_initHtml_Page_Info(HTML_PAGE_INFO *page) {
  if (page == nullptr) return HTK_ERR_ARGUMENT;
  std::memset(&page->displayinfo, 0, sizeof page->displayinfo);
  page->current_info.active_hlink_index = page->current_info.active_comment_index = -1;
  return HTK_OK;
}
ERRORCODE htk_setLMargin(HTML_PAGE_INFO *page, SINT m) {
  // The comma expression stores the margin and then yields HTK_OK; a null page stores nothing. The
  // other setters work the same way.
  return page ? (page->displayinfo.page_details.left_margin = m, HTK_OK) : HTK_ERR_ARGUMENT;
}
ERRORCODE htk_setRMargin(HTML_PAGE_INFO *page, SINT m) {
  return page ? (page->displayinfo.page_details.right_margin = m, HTK_OK) : HTK_ERR_ARGUMENT;
}
ERRORCODE htk_setTMargin(HTML_PAGE_INFO *page, SINT m) {
  return page ? (page->displayinfo.page_details.top_margin = m, HTK_OK) : HTK_ERR_ARGUMENT;
}
ERRORCODE htk_setBMargin(HTML_PAGE_INFO *page, SINT m) {
  return page ? (page->displayinfo.page_details.bottom_margin = m, HTK_OK) : HTK_ERR_ARGUMENT;
}
ERRORCODE htk_setFgColor(HTML_PAGE_INFO *page, ULONG c) {
  return page ? (page->displayinfo.page_details.fgColor = c, HTK_OK) : HTK_ERR_ARGUMENT;
}
ERRORCODE htk_setBgColor(HTML_PAGE_INFO *page, ULONG c) {
  return page ? (page->displayinfo.page_details.bgColor = c, HTK_OK) : HTK_ERR_ARGUMENT;
}
ERRORCODE htk_setHyperLinkColor(HTML_PAGE_INFO *page, ULONG c) {
  return page ? (page->displayinfo.page_details.hlink_dis_Color = c, HTK_OK) : HTK_ERR_ARGUMENT;
}
ERRORCODE htk_setHighlightFgColor(HTML_PAGE_INFO *page, ULONG c) {
  return page ? (page->displayinfo.page_details.highlight_fgColor = c, HTK_OK) : HTK_ERR_ARGUMENT;
}
ERRORCODE htk_setHighlightBgColor(HTML_PAGE_INFO *page, ULONG c) {
  return page ? (page->displayinfo.page_details.highlight_bgColor = c, HTK_OK) : HTK_ERR_ARGUMENT;
}
// The URL is not read. The page is made exactly as large as the window, and the element counts
// stay as htk_initHtml_Page_Info left them, at zero. Margins and colours set earlier survive.
ERRORCODE htk_loadPage(const PIXELDIM *window, const char *, HTML_PAGE_INFO *page) {
  if (window == nullptr || page == nullptr) return HTK_ERR_ARGUMENT;
  page->displayinfo.page_details.winDim = *window;
  page->displayinfo.page_details.max_width = window->pw;
  page->displayinfo.page_details.max_height = window->ph;
  return HTK_OK;
}
// None of the arguments is read, so null pointers do no harm here.
ERRORCODE htk_drawPage(HTML_PAGE_INFO *, GRCONTEXTPTR, const PIXELPOS *, const PIXELPOS *, BOOL) { return HTK_OK; }
// The link details are not filled in although HTK_OK is returned, so a caller must not rely on
// them. A null page is accepted, unlike in the setters.
ERRORCODE htk_activateHyperLink(HTML_PAGE_INFO *page, SINT, HYPER_LINK_INFO *) {
  if (page != nullptr) page->current_info.active_hlink_index = -1;
  return HTK_OK;
}
ERRORCODE htk_deactivateHyperLink(HTML_PAGE_INFO *page) {
  if (page != nullptr) page->current_info.active_hlink_index = -1;
  return HTK_OK;
}
// Answers "not found" rather than HTK_OK, so that no caller takes the position for a real place;
// it is still zeroed for one that reads it anyway.
ERRORCODE htk_getCommentPos(HTML_PAGE_INFO *, SINT, const char *, PIXELPOS *pos) {
  if (pos != nullptr) *pos = PIXELPOS{0, 0};
  return HTK_COMMENT_NOT_FOUND;
}
