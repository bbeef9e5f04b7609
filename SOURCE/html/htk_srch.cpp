// Finding things on a laid-out page: comments by their first words (how the
// viewer opens a port's page at the port's entry), text across display
// elements, and the page title.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

#include "html/htk.h"
#include "htk_private.h"
#include "www/htwww.h"

namespace {

// Compares only the first n characters left after trimming spaces at both ends, ignoring case, so
// "port" finds "  Port 3 ". A comment without text matches only an empty search text.
bool commentMatches(const HTK_COMMENT &c, const char *text, size_t n) {
  if (c.comment == nullptr || c.len <= 0) return n == 0;
  const char *s = reinterpret_cast<const char *>(c.comment);
  SINT a = 0, b = c.len;
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  if (static_cast<size_t>(b - a) < n) return false;
  return strncasecmp(s + a, text, n) == 0;
}

// On a page without display elements idx ends at -1, and the position falls back to 0, 0.
PIXELPOS commentPos(const HTML_DISPLAY_INFO &di, const HTK_COMMENT &c) {
  SINT idx = static_cast<SINT>(c.display_element_index);
  // A comment on the last, empty line stands where the page's last element does.
  if (idx >= di.num_display_elements) idx = di.num_display_elements - 1;
  return idx >= 0 ? di.display_elements[idx].origin : PIXELPOS{0, 0};
}

// A position in the page text: display element and character.
struct At {
  SINT index;
  SINT ch;
};

bool isText(const HTML_DISPLAY_INFO &di, SINT i) {
  const DISPLAY_ELEMENT &e = di.display_elements[i];
  return !ht_isImageElement(e.dformat) && e.limits.text != nullptr && e.limits.len > 0;
}

SINT nextText(const HTML_DISPLAY_INFO &di, SINT i) {
  for (++i; i < di.num_display_elements; ++i) {
    if (isText(di, i)) return i;
  }
  return -1;
}

SINT prevText(const HTML_DISPLAY_INFO &di, SINT i) {
  for (--i; i >= 0; --i) {
    if (isText(di, i)) return i;
  }
  return -1;
}

// Nothing is range-checked here: the index must name a text element and ch must lie below its
// length. Both match functions arrange this before they call.
UCHAR charAt(const HTML_DISPLAY_INFO &di, At a) { return di.display_elements[a.index].limits.text[a.ch]; }

// Pieces of one match, in page order; FALSE when more than the highlight list holds.
bool addPiece(std::vector<HIGHLIGHT_DETAIL> &pieces, At a) {
  // The last piece grows while characters follow on within one element; a change of element opens
  // a new piece. Positions must therefore arrive in page order.
  if (!pieces.empty() && pieces.back().index == a.index && pieces.back().start_pos + pieces.back().num_chars == a.ch) {
    ++pieces.back().num_chars;
    return true;
  }
  if (pieces.size() == HTK_MAX_HIGHLIGHTS) return false;
  pieces.push_back(HIGHLIGHT_DETAIL{a.index, a.ch, 1});
  return true;
}

// The match starting at `a` going forwards; its end (one past) in `end`.
bool matchForward(const HTML_DISPLAY_INFO &di, At a, const char *text, size_t n, std::vector<HIGHLIGHT_DETAIL> &pieces,
                  At &end) {
  pieces.clear();
  for (size_t k = 0; k < n; ++k) {
    // A match may run on into the next text element: with "Hello" and "World" as neighbours,
    // "loWo" gives the pieces (3, 2 characters) and (0, 2 characters). The step is made just
    // before a read, so the end reported may equal the length of its element.
    if (a.ch >= di.display_elements[a.index].limits.len) {
      a.index = nextText(di, a.index);
      a.ch = 0;
      if (a.index < 0) return false;
    }
    // Bytes are compared exactly, so case counts here, unlike in the comment search.
    if (charAt(di, a) != static_cast<UCHAR>(text[k]) || !addPiece(pieces, a)) return false;
    ++a.ch;
  }
  end = a;
  return true;
}

// The match ending at `a` (its last character), compared from the text's end.
bool matchBackward(const HTML_DISPLAY_INFO &di, At a, const char *text, size_t n, std::vector<HIGHLIGHT_DETAIL> &pieces,
                   At &start) {
  // Positions are collected last character first. The pieces are built afterwards in reverse,
  // because addPiece only joins a character to the one before it.
  std::vector<At> at;
  for (size_t k = n; k-- > 0;) {
    if (a.ch < 0) {
      a.index = prevText(di, a.index);
      if (a.index < 0) return false;
      a.ch = di.display_elements[a.index].limits.len - 1;
    }
    if (charAt(di, a) != static_cast<UCHAR>(text[k])) return false;
    at.push_back(a);
    --a.ch;
  }
  pieces.clear();
  for (auto it = at.rbegin(); it != at.rend(); ++it) {
    if (!addPiece(pieces, *it)) return false;
  }
  start = at.back();
  return true;
}

// The pieces must not be empty; htk_searchString ensures that by refusing an empty text. The limit
// in addPiece keeps the copy within the list. The position reported is that of the first piece's
// element, one character height up, not the column of the match.
void reportMatch(HTML_PAGE_INFO *page, const std::vector<HIGHLIGHT_DETAIL> &pieces, PIXELPOS *pos) {
  CURRENT_WORKING_INFO &ci = page->current_info;
  std::copy(pieces.begin(), pieces.end(), ci.hdetail);
  ci.num_fill = static_cast<SINT>(pieces.size());
  const DISPLAY_ELEMENT &e = page->displayinfo.display_elements[pieces.front().index];
  SINT cw = 0, ch = 0;
  htk_getFontWidth(e.dformat, &cw, &ch);
  *pos = PIXELPOS{e.origin.px, e.origin.py - ch};
}

}  // namespace

// active_comment_index is the cursor between calls. It moves on a match and otherwise stays,
// except that HTK_FROM_TOP sets it to 0 before searching, even if nothing is then found.
ERRORCODE htk_getCommentPos(HTML_PAGE_INFO *page, SINT how, const char *text, PIXELPOS *pos) {
  if (page == nullptr || text == nullptr || pos == nullptr) return HTK_ERR_ARGUMENT;
  if (how < HTK_FROM_TOP || how > HTK_FORWARDS) return HTK_ERR_RANGE;
  *pos = PIXELPOS{0, 0};
  const HTML_DISPLAY_INFO &di = page->displayinfo;
  SINT &active = page->current_info.active_comment_index;
  const size_t n = std::strlen(text);
  const SINT count = std::min<SINT>(di.num_comments, HTK_MAX_COMMENTS);
  SINT from = 0, step = 1;
  if (how == HTK_FROM_TOP) {
    active = 0;
  } else if (how == HTK_BACKWARDS) {
    if (active <= 0) return HTK_COMMENT_AT_FIRST;
    // An index beyond the comments is pulled in: with a count of 3 and an active index of 7 the
    // walk begins at 2.
    from = std::min(active, count) - 1;
    step = -1;
  } else {
    if (count <= 0) return HTK_COMMENT_NOT_FOUND;
    if (active >= count - 1) return HTK_COMMENT_AT_LAST;
    // With no active comment yet (-1) this starts at comment 0.
    from = active + 1;
  }
  for (SINT i = from; i >= 0 && i < count; i += step) {
    if (commentMatches(di.comments[i], text, n)) {
      active = i;
      *pos = commentPos(di, di.comments[i]);
      return HTK_OK;
    }
  }
  return HTK_COMMENT_NOT_FOUND;
}

ERRORCODE htk_initHighlightSearchDetails(HTML_PAGE_INFO *page) {
  if (page == nullptr) return HTK_ERR_ARGUMENT;
  std::memset(page->current_info.hdetail, 0, sizeof(page->current_info.hdetail));
  page->current_info.num_fill = 0;
  return HTK_OK;
}

ERRORCODE htk_initCurrentSearchPosDetail(HTML_PAGE_INFO *page) {
  if (page == nullptr) return HTK_ERR_ARGUMENT;
  page->current_info.cur_pos = CURRENT_POS{0, -1, 0, 0};
  return HTK_OK;
}

ERRORCODE htk_searchString(HTML_PAGE_INFO *page, SINT how, const char *text, PIXELPOS *pos) {
  if (page == nullptr || pos == nullptr || text == nullptr || text[0] == '\0') return HTK_ERR_ARGUMENT;
  if (how < HTK_FROM_TOP || how > HTK_FORWARDS) return HTK_ERR_RANGE;
  // Highlights are emptied before the search, so a failed one leaves none behind. cur_pos does
  // keep the last match, and a later call can go on from there in either direction.
  htk_initHighlightSearchDetails(page);
  if (how == HTK_FROM_TOP) htk_initCurrentSearchPosDetail(page);
  const HTML_DISPLAY_INFO &di = page->displayinfo;
  CURRENT_POS &cp = page->current_info.cur_pos;
  const size_t n = std::strlen(text);
  std::vector<HIGHLIGHT_DETAIL> pieces;
  const SINT count = di.num_display_elements;

  if (how != HTK_BACKWARDS) {
    for (SINT i = std::max<SINT>(cp.down_index, 0); i < count; ++i) {
      if (!isText(di, i)) continue;
      // Only the element where the last match ended is entered midway. Searching "aa" in "aaaa"
      // first matches at 0 and sets down_pos to 2, so the next match starts at 2 and the two do
      // not overlap. Negative stored positions count as 0.
      for (SINT j = i == cp.down_index ? std::max<SINT>(cp.down_pos, 0) : 0; j < di.display_elements[i].limits.len;
           ++j) {
        At end{};
        if (matchForward(di, At{i, j}, text, n, pieces, end)) {
          reportMatch(page, pieces, pos);
          cp.down_index = end.index;
          cp.down_pos = end.ch;
          // Both ends are kept so that the direction can change: a backward search resumes before
          // this match's first character.
          cp.up_index = i;
          cp.up_pos = j;
          return HTK_OK;
        }
      }
    }
    return HTK_STRING_NOT_FOUND;
  }

  // Backwards: the last match ending before (up_index, up_pos).
  SINT startIndex = std::min<SINT>(cp.up_index, count - 1);
  for (SINT i = startIndex; i >= 0; --i) {
    if (!isText(di, i)) continue;
    SINT last = di.display_elements[i].limits.len - 1;
    // The last character of the new match must lie before up_pos. When up_pos is 0, last becomes
    // -1 and the walk moves on to the element before.
    if (i == cp.up_index) last = std::min<SINT>(cp.up_pos - 1, last);
    for (SINT j = last; j >= 0; --j) {
      At start{};
      if (matchBackward(di, At{i, j}, text, n, pieces, start)) {
        reportMatch(page, pieces, pos);
        cp.up_index = start.index;
        cp.up_pos = start.ch;
        cp.down_index = i;
        // j is the match's last character, so the place to go on forwards is one past it.
        cp.down_pos = j + 1;
        return HTK_OK;
      }
    }
  }
  return HTK_STRING_NOT_FOUND;
}

char *htk_getTitle(const HT_CONTEXT *ctx) {
  if (ctx == nullptr) return nullptr;
  const HT_VALUE *v = ht_getTitleValue(ctx);
  if (v == nullptr || v->value == nullptr || v->len < 0) return nullptr;
  // The stored title has no terminator, hence the extra byte. The copy belongs to the caller, who
  // releases it with HTMemory_free; a page without title text gives NULL instead.
  char *copy = static_cast<char *>(HTMemory_malloc(static_cast<size_t>(v->len) + 1));
  std::memcpy(copy, v->value, static_cast<size_t>(v->len));
  copy[v->len] = '\0';
  return copy;
}
