// The page element list: the HText callbacks that turn what the tokenizer
// reports into elements of the page context, the running format word, the
// list's cursor and accessors, and the loading of one page.
#include "html/htmlr.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "LSVC/l_utils.h"
#include "www/htwww.h"

namespace {

// Takes the place of an empty or absent link target or bookmark name, so that each marker has some
// text to store.
constexpr const char kMissingTarget[] = "FILE-NOT-FOUND.htm";

// The HText that the library hands to the callbacks is really an HT_CONTEXT; each callback that
// uses it tests the result for null first.
HT_CONTEXT *contextOf(HText *text) { return reinterpret_cast<HT_CONTEXT *>(text); }

// Length of a text once each run of control characters is one space.
long cleanedLength(const char *s, long len) {
  // Must count exactly what cleanInto writes, because the store functions reserve space by this
  // number: "a\r\nb" has 4 bytes and a cleaned length of 3. Change the rule in both or in neither.
  // The casts keep bytes above 0x7F from being taken for negative and so for control characters.
  long n = 0;
  for (long i = 0; i < len; ++i) {
    if (static_cast<unsigned char>(s[i]) < 0x20 && i > 0 && static_cast<unsigned char>(s[i - 1]) < 0x20) continue;
    ++n;
  }
  return n;
}

// A run of control characters is written as one space, at its first character. A real space is not
// a control character, so "\n " still gives two spaces. No terminator is written: the text is only
// usable together with its length.
void cleanInto(char *out, const char *s, long len) {
  long n = 0;
  for (long i = 0; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20) {
      if (i > 0 && static_cast<unsigned char>(s[i - 1]) < 0x20) continue;
      c = ' ';
    }
    out[n++] = static_cast<char>(c);
  }
}

// The cleaned text in the text buffer, or NULL when it does not fit.
HT_VALUE storeText(HT_CONTEXT *ctx, const char *s, long len) {
  HT_VALUE v{nullptr, len};
  if (s == nullptr || len <= 0) return v;
  long n = cleanedLength(s, len);
  // On a text that does not fit, the value keeps the uncleaned length beside a NULL pointer, so
  // readers must test the pointer and not the length. The buffer position stays put, and a shorter
  // text may still fit later.
  if (ctx->text_data.current_pos + n >= HT_TEXT_BUFF_SIZE) return v;
  char *at = ctx->text_data.buff + ctx->text_data.current_pos;
  cleanInto(at, s, len);
  ctx->text_data.current_pos += n;
  v.value = at;
  v.len = n;
  return v;
}

// A value cut to its first 256 bytes and cleaned into the attribute buffer;
// NULL (with the cut length) when it does not fit.
HT_VALUE storeValue(HT_CONTEXT *ctx, const char *s, long len) {
  // The cut comes before the cleaning, so the stored length can be below HT_VALUE_CUT even for a
  // long value.
  if (len > HT_VALUE_CUT) len = HT_VALUE_CUT;
  HT_VALUE v{nullptr, len};
  if (s == nullptr || len <= 0) return v;
  long n = cleanedLength(s, len);
  if (ctx->attrib_data.current_pos + n > HT_ATTRIB_BUFF_SIZE - 1) return v;
  char *at = ctx->attrib_data.buff + ctx->attrib_data.current_pos;
  cleanInto(at, s, len);
  ctx->attrib_data.current_pos += n;
  v.value = at;
  v.len = n;
  return v;
}

long textLength(const char *s) { return s != nullptr ? static_cast<long>(std::strlen(s)) : 0; }

// The next free element, or NULL when the list is full: the element is
// dropped and the first drop of a page is logged.
HT_TAGDATA *newElement(HT_CONTEXT *ctx) {
  // While a page is parsed current_tag is the number of elements built, so it is also the index of
  // the next free one.
  int &n = ctx->tag_list.current_tag;
  if (n < 0 || n >= HT_TAG_LIST_SIZE) {
    if (ctx->dropped_tags++ == 0)
      log_me("page: more than %d elements, the rest of the page is dropped", HT_TAG_LIST_SIZE);
    return nullptr;
  }
  // Clearing the entry matters to the callers, which fill in only the fields their kind of element
  // needs.
  HT_TAGDATA *e = &ctx->tag_list.tag_data[n++];
  *e = HT_TAGDATA{};
  return e;
}

// back counts from the newest element: 0 is the last one added, 1 the one before. This holds only
// during a parse, while current_tag is the count.
const HT_TAGDATA *lastElement(const HT_CONTEXT *ctx, int back) {
  int i = ctx->tag_list.current_tag - 1 - back;
  if (i < 0 || i >= HT_TAG_LIST_SIZE) return nullptr;
  return &ctx->tag_list.tag_data[i];
}

// Compares the whole format word, whereas ht_isLineBreak tests one bit.
bool isBreak(const HT_TAGDATA *e) { return e != nullptr && e->tag_num == HT_FMT_LINE_BREAK; }

void addLineBreak(HT_CONTEXT *ctx) {
  if (HT_TAGDATA *e = newElement(ctx)) e->tag_num = HT_FMT_LINE_BREAK;
}

// Brings the list's end to two line breaks: none is added after two, one after a single break, and
// two after anything else, an empty list included. Paragraph ends and starts that meet therefore
// leave one gap, not several.
void ensureBlankLine(HT_CONTEXT *ctx) {
  if (isBreak(lastElement(ctx, 0)) && isBreak(lastElement(ctx, 1))) return;
  bool afterBreak = isBreak(lastElement(ctx, 0));
  addLineBreak(ctx);
  if (!afterBreak) addLineBreak(ctx);
}

void addTextElement(HT_CONTEXT *ctx, DISPLAY_FORMAT format, const char *s, long len) {
  // The list is checked before the text is stored, so that a dropped element uses up no text
  // buffer.
  if (ctx->tag_list.current_tag >= HT_TAG_LIST_SIZE) {
    newElement(ctx);  // counts and logs the drop
    return;
  }
  // The element is added even when its text did not fit; it then carries a NULL text.
  HT_VALUE v = storeText(ctx, s, len);
  HT_TAGDATA *e = newElement(ctx);
  e->tag_num = format;
  e->tag_value.text_data = v;
}

// A link or bookmark marker whose one value is the target or name.
void addMarker(HT_CONTEXT *ctx, DISPLAY_FORMAT format, unsigned long mask, const char *s) {
  if (ctx->tag_list.current_tag >= HT_TAG_LIST_SIZE) {
    newElement(ctx);
    return;
  }
  if (s == nullptr || *s == '\0') s = kMissingTarget;
  // The one-entry array belongs to the element and is freed by ht_resetHTContext, while the
  // characters it points to lie in the attribute buffer.
  HT_VALUE *values = static_cast<HT_VALUE *>(HTMemory_calloc(1, sizeof(HT_VALUE)));
  *values = storeValue(ctx, s, textLength(s));
  HT_TAGDATA *e = newElement(ctx);
  // HT_CONTROL makes ht_isDisplayableElement refuse the marker. The words of the link follow as
  // separate text elements, which carry the link bit without HT_CONTROL.
  e->tag_num = format | HT_CONTROL;
  e->tag_value.attrib_data.attrib_values = values;
  e->tag_value.attrib_data.attributes = mask;
}

// Bit n of the mask says that attribute n was present, and the values are packed in attribute
// order without gaps; valueIndex finds them again by that rule. The limit of 32 keeps each shift
// within an unsigned long.
void addPicture(HT_CONTEXT *ctx, const BOOL_WWW *present, const char **value) {
  if (ctx->tag_list.current_tag >= HT_TAG_LIST_SIZE) {
    newElement(ctx);
    return;
  }
  unsigned long mask = 0;
  int count = 0;
  int attributes = HTML_attributeCount(HTML_IMG);
  for (int n = 0; present != nullptr && n < attributes && n < 32; ++n) {
    if (present[n]) {
      mask |= 1ul << n;
      ++count;
    }
  }
  HT_VALUE *values = nullptr;
  if (count > 0) {
    values = static_cast<HT_VALUE *>(HTMemory_calloc(static_cast<size_t>(count), sizeof(HT_VALUE)));
    int k = 0;
    for (int n = 0; n < attributes && n < 32; ++n) {
      if (!(mask & (1ul << n))) continue;
      const char *s = value != nullptr ? value[n] : nullptr;
      // An attribute given without a value still takes its slot, else the later values would shift
      // against the mask.
      values[k++] = (s != nullptr && *s != '\0') ? storeValue(ctx, s, textLength(s)) : HT_VALUE{nullptr, 0};
    }
  }
  HT_TAGDATA *e = newElement(ctx);
  e->tag_num = ctx->current_info.current_format | HT_IMAGE;
  e->tag_value.attrib_data.attrib_values = values;
  e->tag_value.attrib_data.attributes = mask;
}

// Touches the level bits alone and masks the new level, so the style, link and alignment bits
// survive.
void setLevel(DISPLAY_FORMAT &f, unsigned level) { f = (f & ~HT_FONT_LEVEL_MASK) | (level & HT_FONT_LEVEL_MASK); }
void setAlign(DISPLAY_FORMAT &f, DISPLAY_FORMAT align) { f = (f & ~HT_ALIGN_MASK) | align; }

// The count check comes before present is indexed, so an attribute number the library's element
// does not have reads nothing.
bool hasAttribute(const BOOL_WWW *present, int element, int n) {
  return present != nullptr && n < HTML_attributeCount(element) && present[n];
}

// NULL means either that the attribute is absent or that it has no value; where the difference
// matters, callers ask hasAttribute first.
const char *attribute(const BOOL_WWW *present, const char **value, int element, int n) {
  return hasAttribute(present, element, n) && value != nullptr ? value[n] : nullptr;
}

bool equalsNoCase(const char *a, const char *b) { return a != nullptr && strcasecmp(a, b) == 0; }

// The index of attribute n among the present ones (their order).
int valueIndex(unsigned long mask, int n) { return __builtin_popcountl(mask & ((1ul << n) - 1)); }

// Needs last_tag, which ht_parseFile sets at its end, so the accessors built on this work after a
// parse and not during one. An empty list or a cursor of -1 gives NULL.
const HT_TAGDATA *current(const HT_CONTEXT *ctx) {
  int i = ctx->tag_list.current_tag;
  if (i < 0 || i >= ctx->tag_list.last_tag || i >= HT_TAG_LIST_SIZE) return nullptr;
  return &ctx->tag_list.tag_data[i];
}

// The stored value of attribute n of the current element, NULL without it.
const HT_VALUE *attributeValue(const HT_CONTEXT *ctx, int n) {
  const HT_TAGDATA *e = current(ctx);
  if (e == nullptr) return nullptr;
  unsigned long mask = e->tag_value.attrib_data.attributes;
  // The kind of element is not tested, so the cursor should stand on an image when the image
  // accessors come through here.
  if (!(mask & (1ul << n)) || e->tag_value.attrib_data.attrib_values == nullptr) return nullptr;
  return &e->tag_value.attrib_data.attrib_values[valueIndex(mask, n)];
}

// The one value of the current marker element of a kind (link or bookmark).
const HT_VALUE *markerValue(const HT_CONTEXT *ctx, unsigned long mask) {
  const HT_TAGDATA *e = current(ctx);
  if (e == nullptr || !(e->tag_value.attrib_data.attributes & mask)) return nullptr;
  return e->tag_value.attrib_data.attrib_values;
}

// Tells which elements hold a calloc'd value array that ht_resetHTContext must free. Link text has
// HT_HYPERLINK too but lacks HT_CONTROL, and its value is a text, so it must answer false. A new
// kind of element with its own array has to be added here.
bool ownsValues(DISPLAY_FORMAT f) {
  return f == HT_FMT_TITLE || (f & HT_IMAGE) != 0 || ((f & HT_CONTROL) && (f & (HT_HYPERLINK | HT_BOOKMARK)));
}

// Runs as the last after-filter, when no later one needs the request any more, and for whatever
// status the load ended with.
int deleteRequest(HTRequest *request, void *, void *, int) {
  HTRequest_delete(request);
  return HT_OK;
}

}  // namespace

// ---------------------------------------------------------------------------
// Callbacks.

void beginElement(HText *text, int element, const BOOLEAN *present, const char **value) {
  HT_CONTEXT *ctx = contextOf(text);
  if (ctx == nullptr) return;
  DISPLAY_FORMAT &f = ctx->current_info.current_format;
  unsigned level = f & HT_FONT_LEVEL_MASK;
  switch (element) {
    case HTML_A:
      if (hasAttribute(present, element, HTML_A_HREF)) {
        // The bit goes into the running format before the marker is made: the marker copies it,
        // and ownsValues needs it to free the marker's value. Text that follows carries it until
        // the closing tag. HREF wins when a tag has both HREF and NAME.
        f |= HT_HYPERLINK;
        addMarker(ctx, f, HT_ATTR_HREF, attribute(present, value, element, HTML_A_HREF));
      } else if (hasAttribute(present, element, HTML_A_NAME)) {
        f |= HT_BOOKMARK;
        addMarker(ctx, f, HT_ATTR_NAME, attribute(present, value, element, HTML_A_NAME));
      }
      break;
    case HTML_B:
      f |= HT_BOLD;
      break;
    case HTML_I:
      f |= HT_ITALIC;
      break;
    case HTML_U:
      f |= HT_UNDERLINE;
      break;
    case HTML_STRIKE:
      f |= HT_STRIKE;
      break;
    case HTML_BIG:
      // Steps up to 6 at the most; the SMALL case below steps down to 1 at the least.
      if (level <= 5) setLevel(f, level + 1);
      break;
    case HTML_SMALL:
      if (level > 1) setLevel(f, level - 1);
      break;
    case HTML_BR:
      addLineBreak(ctx);
      break;
    case HTML_CENTER:
      addLineBreak(ctx);
      setAlign(f, HT_ALIGN_CENTRE);
      break;
    case HTML_FONT:
      if (hasAttribute(present, element, HTML_FONT_SIZE)) {
        int size = 0;
        const char *s = attribute(present, value, element, HTML_FONT_SIZE);
        unsigned newLevel = level;
        // A size outside 1 to 6 is clamped, so 9 becomes 6 and 0 becomes 1. If no number can be
        // read, the current level is kept but still pushed, which gives the closing tag an entry
        // to take off.
        if (s != nullptr && std::sscanf(s, "%d", &size) == 1)
          newLevel = size < 1 ? 1u : (size > 6 ? 6u : static_cast<unsigned>(size));
        ht_formatStackPUSH(&ctx->format_stack, newLevel, element);
        setLevel(f, newLevel);
      }
      break;
    case HTML_H1:
    case HTML_H2:
    case HTML_H3:
    case HTML_H4:
    case HTML_H5:
    case HTML_H6:
      addLineBreak(ctx);
      // The level is computed from the library's element number, each next number giving a level
      // one lower, so it depends on how the library numbers its headings. The push records the
      // level under the element that set it.
      ht_formatStackPUSH(&ctx->format_stack, static_cast<unsigned>(40 - element), element);
      setLevel(f, static_cast<unsigned>(40 - element));
      break;
    case HTML_IMG:
      addPicture(ctx, present, value);
      break;
    case HTML_P:
      // Without ALIGN, or with a word not listed here, the alignment in force stays.
      if (const char *align = attribute(present, value, element, HTML_P_ALIGN)) {
        if (equalsNoCase(align, "CENTER")) {
          setAlign(f, HT_ALIGN_CENTRE);
        } else if (equalsNoCase(align, "LEFT") || equalsNoCase(align, "JUSTIFY")) {
          setAlign(f, HT_ALIGN_LEFT);
        } else if (equalsNoCase(align, "RIGHT")) {
          setAlign(f, HT_ALIGN_RIGHT);
        }
      }
      ensureBlankLine(ctx);
      break;
    case HTML_PRE:
      // Two marks with different readers: the tag bit makes addText split its input into lines,
      // and the format bit travels with elements that take the running format.
      ctx->current_info.tag_bits |= HT_IN_PRE;
      f |= HT_PREFORMATTED;
      break;
    case HTML_TITLE:
      ctx->current_info.tag_bits |= HT_IN_TITLE;
      break;
    default:
      break;
  }
}

void endElement(HText *text, int element) {
  HT_CONTEXT *ctx = contextOf(text);
  if (ctx == nullptr) return;
  DISPLAY_FORMAT &f = ctx->current_info.current_format;
  unsigned level = f & HT_FONT_LEVEL_MASK;
  switch (element) {
    case HTML_A:
      f &= ~(HT_HYPERLINK | HT_BOOKMARK);
      break;
    case HTML_B:
      f &= ~HT_BOLD;
      break;
    case HTML_I:
      f &= ~HT_ITALIC;
      break;
    case HTML_U:
      f &= ~HT_UNDERLINE;
      break;
    case HTML_STRIKE:
      f &= ~HT_STRIKE;
      break;
    case HTML_BIG:
      // The level byte alone: at 0 it stays 0 (read as level 1).
      if (level > 0) setLevel(f, level - 1);
      break;
    case HTML_SMALL:
      if (level < HT_FONT_LEVEL_MASK) setLevel(f, level + 1);
      break;
    case HTML_BR:
      addLineBreak(ctx);
      break;
    case HTML_CENTER:
      addLineBreak(ctx);
      setAlign(f, HT_ALIGN_LEFT);
      break;
    case HTML_FONT: {
      unsigned popped = 0;
      if (ht_formatStackPOP(&ctx->format_stack, &popped, element)) {
        setLevel(f, popped);
      } else {
        ht_formatStackPEEK(&ctx->format_stack, &popped);
        setLevel(f, popped);
      }
      break;
    }
    case HTML_H1:
    case HTML_H2:
    case HTML_H3:
    case HTML_H4:
    case HTML_H5:
    case HTML_H6: {
      addLineBreak(ctx);
      // Starts at 0, so if neither stack call supplies a level the level bits become 0, which
      // ht_getFontLevel reads as 1.
      unsigned popped = 0;
      ht_formatStackPOP(&ctx->format_stack, &popped, element);
      ht_formatStackPEEK(&ctx->format_stack, &popped);
      setLevel(f, popped);
      break;
    }
    case HTML_P:
      setAlign(f, HT_ALIGN_LEFT);
      ensureBlankLine(ctx);
      break;
    case HTML_PRE:
      ctx->current_info.tag_bits &= ~HT_IN_PRE;
      f &= ~HT_PREFORMATTED;
      break;
    case HTML_TITLE:
      // HT_TITLE_TAKEN stays set, so a second TITLE on the page adds nothing.
      ctx->current_info.tag_bits &= ~HT_IN_TITLE;
      break;
    default:
      break;
  }
}

// Text goes one of three ways: the first chunk inside TITLE becomes the title element, text inside
// PRE is split into lines, and the rest becomes one element in the running format.
void addText(HText *text, const char *buf, int len) {
  HT_CONTEXT *ctx = contextOf(text);
  if (ctx == nullptr) return;
  unsigned long &bits = ctx->current_info.tag_bits;
  if (bits & HT_IN_TITLE) {
    if (bits & HT_TITLE_TAKEN) return;
    // Set before the list is checked, so a title dropped for lack of room is not tried again with
    // its next chunk, and the drop is counted once.
    bits |= HT_TITLE_TAKEN;
    if (ctx->tag_list.current_tag >= HT_TAG_LIST_SIZE) {
      newElement(ctx);
      return;
    }
    HT_VALUE *title = static_cast<HT_VALUE *>(HTMemory_calloc(1, sizeof(HT_VALUE)));
    *title = (buf != nullptr && len > 0) ? storeValue(ctx, buf, len) : HT_VALUE{nullptr, 0};
    HT_TAGDATA *e = newElement(ctx);
    e->tag_num = HT_FMT_TITLE;
    e->tag_value.attrib_data.attrib_values = title;
    return;
  }
  if (buf == nullptr || len <= 0) return;
  if (bits & HT_IN_PRE) {
    // Lines end at line feeds; a line's control characters go, and text after
    // the chunk's last line feed is not shown.
    int start = 0;
    for (int i = 0; i < len; ++i) {
      // For "ab\n\ncd" the first line feed gives the text "ab" and a break, the second only a
      // break because i equals start, and "cd" is left.
      if (buf[i] != '\n') continue;
      if (i > start) {
        std::string line;
        for (int k = start; k < i; ++k) {
          if (static_cast<unsigned char>(buf[k]) >= 0x20) line += buf[k];
        }
        // The line takes a fixed format and not the running one, so bold or a link begun around it
        // is not carried over.
        addTextElement(ctx, HT_FMT_PRE_LINE, line.data(), static_cast<long>(line.size()));
      }
      addLineBreak(ctx);
      start = i + 1;
    }
    return;
  }
  // A lone control character, such as the line feed between two tags, would otherwise show as a
  // space. Longer chunks get through, and there "\r\n" becomes one space.
  if (len == 1 && static_cast<unsigned char>(buf[0]) < 0x20) return;
  addTextElement(ctx, ctx->current_info.current_format, buf, len);
}

void unparsedBeginElement(HText *text, const char *buf, int len) {
  HT_CONTEXT *ctx = contextOf(text);
  if (ctx == nullptr || buf == nullptr || len < 3 || std::strncmp(buf, "!--", 3) != 0) return;
  if (ctx->tag_list.current_tag >= HT_TAG_LIST_SIZE) {
    newElement(ctx);
    return;
  }
  // Three characters go from the front and three from the end, so a length of 12 leaves the 6
  // characters from buf + 3. Anything too short for both counts as empty.
  long n = len - 6;
  if (n < 0) n = 0;
  HT_VALUE v = storeValue(ctx, buf + 3, n);
  if (n == 0 && ctx->attrib_data.current_pos < HT_ATTRIB_BUFF_SIZE) {
    // No space is reserved, so the pointer is where the next stored value will begin; only the
    // length of 0 shows that the comment is empty.
    v.value = ctx->attrib_data.buff + ctx->attrib_data.current_pos;  // an empty comment, still a place
  }
  if (v.value == nullptr) return;  // a comment that does not fit is dropped
  HT_TAGDATA *e = newElement(ctx);
  e->tag_num = HT_FMT_COMMENT;
  e->tag_value.text_data = v;
}

void unparsedEndElement(HText *, const char *, int) {}

void unparsedEntity(HText *text, const char *buf, int len) {
  HT_CONTEXT *ctx = contextOf(text);
  if (ctx == nullptr) return;
  std::string shown = "&";
  // An entity the library does not know is shown as written: the ampersand is put back and the
  // last character of the buffer is left out.
  if (buf != nullptr && len > 1) shown.append(buf, static_cast<size_t>(len - 1));
  addTextElement(ctx, ctx->current_info.current_format, shown.data(), static_cast<long>(shown.size()));
}

void foundLink(HText *, int, int, const char *address, const BOOLEAN *, const char **) {
  // The target is looked up (and so known to the library) but not kept.
  if (address != nullptr && HTURL_isAbsolute(address)) HTAnchor_findAddress(address);
}

// ---------------------------------------------------------------------------
// Set-up and loading.

namespace {
// Tells whether the library is set up; ht_shutdownHTML clears it so that ht_initHTML can set it up
// again.
bool s_bLibrary = false;
}  // namespace

void ht_initHTML(void) {
  // Once: a second after-filter would delete each request twice.
  if (s_bLibrary) return;
  s_bLibrary = true;
  HTProfile_newHTMLNoCacheClient("ShowTags", "1.0");
  HTNet_addAfter(deleteRequest, nullptr, nullptr, HT_ALL, HT_FILTER_LAST);
  HText_registerElementCallback(beginElement, endElement);
  HText_registerTextCallback(addText);
  HText_registerUnparsedElementCallback(unparsedBeginElement, unparsedEndElement);
  HText_registerUnparsedEntityCallback(unparsedEntity);
  HText_registerLinkCallback(foundLink);
}

void ht_shutdownHTML(void) {
  HTProfile_delete();
  s_bLibrary = false;
}

// Deletes the library's anchors, which foundLink and ht_parseFile add to with each new address.
// Contexts hold copies of their URL and text and no anchors, so loaded pages stay readable. Not to
// be called while a page is loading.
void ht_garbageCollect(void) { HTAnchor_deleteAll(nullptr); }

// Call ht_resetHTContext first on a used context: the list, the buffers and the drop count are not
// cleared here, and old elements would be overwritten with their values unfreed. A result of 0
// means the URL was refused; 1 means a load was tried, even if it brought no elements.
int ht_parseFile(const char *url, HT_CONTEXT *ctx) {
  if (url == nullptr || ctx == nullptr) return 0;
  // HTParse allocates the string, so each return from here on has to free it.
  char *absolute = HTParse(url, nullptr, PARSE_ALL);
  ctx->current_info.current_format = HT_FMT_START;
  ctx->current_info.tag_bits = 0;
  ht_initFormatStack(&ctx->format_stack);
  if (absolute == nullptr || !HTURL_isAbsolute(absolute)) {
    HT_FREE(absolute);
    return 0;
  }
  size_t n = std::strlen(url);
  if (n >= HT_URL_SIZE) {
    // A cut URL would name another file: refused.
    log_me("page: a URL of %zu characters is longer than %d, not loaded", n, HT_URL_SIZE - 1);
    HT_FREE(absolute);
    return 0;
  }
  std::memcpy(ctx->url, url, n + 1);
  HTRequest *request = HTRequest_new();
  // Ties the context to the request, so that the load can find where its elements go.
  HTRequest_setContext(request, ctx);
  HTAnchor *anchor = HTAnchor_findAddress(absolute);
  // The after-filter deletes a request that ran; one that never started is ours.
  if (!HTLoadAnchor(anchor, request)) HTRequest_delete(request);
  // Read straight after HTLoadAnchor, so this relies on the load having finished, with all
  // callbacks run, before that call returns.
  int built = ctx->tag_list.current_tag;
  ctx->tag_list.last_tag = built < 0 ? 0 : (built > HT_TAG_LIST_SIZE ? HT_TAG_LIST_SIZE : built);
  // From here current_tag changes its meaning from the number of elements to the reading cursor,
  // and last_tag holds the number.
  ctx->tag_list.current_tag = 0;
  if (ctx->dropped_tags > 0) log_me("page %s: %d elements beyond the list dropped", url, ctx->dropped_tags);
  HT_FREE(absolute);
  return 1;
}

// ---------------------------------------------------------------------------
// Context.

void ht_initHTContext(HT_CONTEXT *ctx) {
  if (ctx == nullptr) return;
  std::memset(static_cast<void *>(ctx), 0, sizeof(*ctx));
  ctx->current_info.current_format = HT_FMT_START;
  ht_initFormatStack(&ctx->format_stack);
}

void ht_resetHTContext(HT_CONTEXT *ctx) {
  if (ctx == nullptr) return;
  // During a parse current_tag counts the elements; afterwards last_tag does.
  int used = ctx->tag_list.last_tag > ctx->tag_list.current_tag ? ctx->tag_list.last_tag : ctx->tag_list.current_tag;
  if (used > HT_TAG_LIST_SIZE) used = HT_TAG_LIST_SIZE;
  for (int i = 0; i < used; ++i) {
    HT_TAGDATA &e = ctx->tag_list.tag_data[i];
    // The format word decides about ownership, so the free must come before the entry is cleared.
    if (ownsValues(e.tag_num)) HTMemory_free(e.tag_value.attrib_data.attrib_values);
    e = HT_TAGDATA{};
  }
  // Rewinding the buffers lets the next page write over them, so text pointers obtained from the
  // accessors end their use here. The URL and the running format are left for ht_parseFile to set.
  ctx->text_data.current_pos = 0;
  ctx->attrib_data.current_pos = 0;
  ctx->tag_list.last_tag = 0;
  ctx->tag_list.current_tag = 0;
  ctx->dropped_tags = 0;
}

// ---------------------------------------------------------------------------
// Cursor and accessors.

BOOLEAN ht_gotoFirstElement(HT_CONTEXT *ctx) {
  // Succeeds on an empty list too; the accessors then find no current element.
  ctx->tag_list.current_tag = 0;
  return TRUE;
}

BOOLEAN ht_gotoNextElement(HT_CONTEXT *ctx) {
  // At the last element the cursor stays where it is, so a loop can end on FALSE and still read
  // that element.
  if (ctx->tag_list.current_tag + 1 < ctx->tag_list.last_tag) {
    ++ctx->tag_list.current_tag;
    return TRUE;
  }
  return FALSE;
}

BOOLEAN ht_gotoPrevElement(HT_CONTEXT *ctx) {
  if (ctx->tag_list.current_tag > 0) {
    --ctx->tag_list.current_tag;
    return TRUE;
  }
  return FALSE;
}

BOOLEAN ht_gotoLastElement(HT_CONTEXT *ctx) {
  // On an empty list this is -1, which the accessors treat as no element.
  ctx->tag_list.current_tag = ctx->tag_list.last_tag - 1;
  return TRUE;
}

int ht_getCurrentElementIndex(const HT_CONTEXT *ctx) {
  int i = ctx->tag_list.current_tag;
  return (i >= 0 && i < ctx->tag_list.last_tag) ? i : -1;
}

// Gives 0 without an element, a word that ht_isDisplayableElement refuses.
DISPLAY_FORMAT ht_getCurrentElement(const HT_CONTEXT *ctx) {
  const HT_TAGDATA *e = current(ctx);
  return e != nullptr ? e->tag_num : 0;
}

// Points into the context's text or attribute buffer and has no terminator; read it with
// ht_getCurrentElementTextLen. It can be NULL while that length is not 0, when the text did not
// fit.
char *ht_getCurrentElementText(const HT_CONTEXT *ctx) {
  const HT_TAGDATA *e = current(ctx);
  return e != nullptr ? e->tag_value.text_data.value : nullptr;
}

long ht_getCurrentElementTextLen(const HT_CONTEXT *ctx) {
  const HT_TAGDATA *e = current(ctx);
  return e != nullptr ? e->tag_value.text_data.len : 0;
}

// NULL unless the current element is marked with HREF, so a bookmark gives no link;
// ht_getCurrentElementBMark is the counterpart for NAME.
char *ht_getCurrentElementHLink(const HT_CONTEXT *ctx) {
  const HT_VALUE *v = markerValue(ctx, HT_ATTR_HREF);
  return v != nullptr ? v->value : nullptr;
}

long ht_getCurrentElementHLinkLen(const HT_CONTEXT *ctx) {
  const HT_VALUE *v = markerValue(ctx, HT_ATTR_HREF);
  return v != nullptr ? v->len : 0;
}

char *ht_getCurrentElementBMark(const HT_CONTEXT *ctx) {
  const HT_VALUE *v = markerValue(ctx, HT_ATTR_NAME);
  return v != nullptr ? v->value : nullptr;
}

long ht_getCurrentElementBmarkLen(const HT_CONTEXT *ctx) {
  const HT_VALUE *v = markerValue(ctx, HT_ATTR_NAME);
  return v != nullptr ? v->len : 0;
}

char *ht_getCurrentImageSrcTxt(const HT_CONTEXT *ctx) {
  const HT_VALUE *v = attributeValue(ctx, HTML_IMG_SRC);
  return v != nullptr ? v->value : nullptr;
}

// -1 means no SRC at all, while 0 means SRC without a value. The link and bookmark lengths make no
// such difference and give 0 when absent.
long ht_getCurrentImageSrcTxtLen(const HT_CONTEXT *ctx) {
  const HT_VALUE *v = attributeValue(ctx, HTML_IMG_SRC);
  return v != nullptr ? v->len : -1;
}

char *ht_getCurrentImageAltTxt(const HT_CONTEXT *ctx) {
  const HT_VALUE *v = attributeValue(ctx, HTML_IMG_ALT);
  return v != nullptr ? v->value : nullptr;
}

long ht_getCurrentImageAltTxtLen(const HT_CONTEXT *ctx) {
  const HT_VALUE *v = attributeValue(ctx, HTML_IMG_ALT);
  return v != nullptr ? v->len : -1;
}

void ht_getCurrentImageDim(const HT_CONTEXT *ctx, long *width, long *height) {
  auto read = [ctx](int n) -> long {
    const HT_VALUE *v = attributeValue(ctx, n);
    if (v == nullptr || v->value == nullptr || v->len <= 0) return -1;
    // Leading digits only, bounded: a page cannot ask for a huge picture.
    long number = 0;
    // The value has no terminator, so its length must end the loop. "100%" gives 100, "abc" gives
    // 0, and "70000" gives 65535: the limit is tested after each digit, long before number could
    // overflow. A missing or empty value gives -1.
    for (long i = 0; i < v->len && std::isdigit(static_cast<unsigned char>(v->value[i])); ++i) {
      number = number * 10 + (v->value[i] - '0');
      if (number > 0xFFFF) return 0xFFFF;
    }
    return number;
  };
  if (width != nullptr) *width = read(HTML_IMG_WIDTH);
  if (height != nullptr) *height = read(HTML_IMG_HEIGHT);
}

const unsigned char *ht_getCurrentURL(const HT_CONTEXT *ctx) { return ctx->url; }

// Scans the list itself and leaves the cursor alone. The entry returned may have a NULL text, for
// an empty title or one that did not fit, so callers test both.
const HT_VALUE *ht_getTitleValue(const HT_CONTEXT *ctx) {
  for (int i = 0; i < ctx->tag_list.last_tag && i < HT_TAG_LIST_SIZE; ++i) {
    const HT_TAGDATA &e = ctx->tag_list.tag_data[i];
    if (e.tag_num == HT_FMT_TITLE) return e.tag_value.attrib_data.attrib_values;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Format words.

BOOLEAN ht_isDisplayableElement(DISPLAY_FORMAT f) { return (f != 0 && !(f & HT_CONTROL)) ? TRUE : FALSE; }
BOOLEAN ht_isPreFormattedText(DISPLAY_FORMAT f) { return (f & HT_PREFORMATTED) ? TRUE : FALSE; }
BOOLEAN ht_isImageElement(DISPLAY_FORMAT f) { return (f & HT_IMAGE) ? TRUE : FALSE; }
BOOLEAN ht_isLineBreak(DISPLAY_FORMAT f) { return (f & HT_LINE_BREAK) ? TRUE : FALSE; }
BOOLEAN ht_isFontBold(DISPLAY_FORMAT f) { return (f & HT_BOLD) ? TRUE : FALSE; }
BOOLEAN ht_isFontItalic(DISPLAY_FORMAT f) { return (f & HT_ITALIC) ? TRUE : FALSE; }
// The alignment bits come back in their place, for comparing with the HT_ALIGN values.
DISPLAY_FORMAT ht_getFontAlignment(DISPLAY_FORMAT f) { return f & HT_ALIGN_MASK; }
int ht_getFontLevel(DISPLAY_FORMAT f) {
  int level = static_cast<int>(f & HT_FONT_LEVEL_MASK);
  // Level bits can leave the range 1 to 6, as closing tags step them without that limit; readers
  // get 1 for 0 and 6 for 9.
  return level == 0 ? 1 : (level > 6 ? 6 : level);
}
BOOLEAN ht_isUnderLine(DISPLAY_FORMAT f) { return (f & HT_UNDERLINE) ? TRUE : FALSE; }
BOOLEAN ht_isStrikeThrough(DISPLAY_FORMAT f) { return (f & HT_STRIKE) ? TRUE : FALSE; }
BOOLEAN ht_isHyperLink(DISPLAY_FORMAT f) { return (f & HT_HYPERLINK) ? TRUE : FALSE; }
BOOLEAN ht_isComment(DISPLAY_FORMAT f) { return (f & HT_COMMENT) ? TRUE : FALSE; }
