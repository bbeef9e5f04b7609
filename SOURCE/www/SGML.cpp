// The HTML tokenizer: turns the bytes of a page into the HText callbacks, in
// document order — start and end tags of the HTML elements (by element
// number, with the attributes the element type knows), text between tags with
// the known character entities replaced, unknown entities, and comments and
// other declarations as unparsed elements. It keeps no element stack: every
// tag is reported as written. Tags and comments may span the blocks the file
// reader delivers; no byte is read beyond the block given.
#include <cctype>
#include <cstring>
#include <string_view>

#include "www_private.h"

namespace {

// ---------------------------------------------------------------------------
// The document type: elements in alphabetical order, numbered from 0.
constexpr const char *kElements[HTML_ELEMENTS] = {
    "A",        "ABBR",       "ACRONYM",  "ADDRESS",  "APPLET", "AREA",    "B",      "BASE",   "BASEFONT", "BDO",
    "BIG",      "BLOCKQUOTE", "BODY",     "BR",       "BUTTON", "CAPTION", "CENTER", "CITE",   "CODE",     "COL",
    "COLGROUP", "DD",         "DEL",      "DFN",      "DIR",    "DIV",     "DL",     "DT",     "EM",       "FIELDSET",
    "FONT",     "FORM",       "FRAME",    "FRAMESET", "H1",     "H2",      "H3",     "H4",     "H5",       "H6",
    "HEAD",     "HR",         "HTML",     "I",        "IFRAME", "IMG",     "INPUT",  "INS",    "ISINDEX",  "KBD",
    "LABEL",    "LEGEND",     "LI",       "LINK",     "MAP",    "MENU",    "META",   "NEXTID", "NOFRAMES", "NOSCRIPT",
    "OBJECT",   "OL",         "OPTGROUP", "OPTION",   "P",      "PARAM",   "PRE",    "Q",      "S",        "SAMP",
    "SCRIPT",   "SELECT",     "SMALL",    "SPAN",     "STRIKE", "STRONG",  "STYLE",  "SUB",    "SUP",      "TABLE",
    "TBODY",    "TD",         "TEXTAREA", "TFOOT",    "TH",     "THEAD",   "TITLE",  "TR",     "TT",       "U",
    "UL",       "VAR"};

// An element's number is its position in kElements, so an entry added or moved shifts those after
// it. These checks stop the build when the constants and the table disagree at the sampled places.
static_assert(HTML_A == 0 && HTML_B == 6 && HTML_BIG == 10 && HTML_BR == 13 && HTML_CENTER == 16);
static_assert(HTML_FONT == 30 && HTML_H1 == 34 && HTML_I == 43 && HTML_IMG == 45 && HTML_P == 64);
static_assert(HTML_PRE == 66 && HTML_SMALL == 72 && HTML_STRIKE == 74 && HTML_TITLE == 86 && HTML_U == 89);

// Attributes, alphabetical per element, of the elements whose attributes the
// page toolkit reads; the others are reported without attributes.
constexpr const char *kAttrA[] = {"ACCESSKEY", "CHARSET",  "CLASS",  "COORDS", "DIR", "HREF",
                                  "HREFLANG",  "ID",       "NAME",   "REL",    "REV", "SHAPE",
                                  "STYLE",     "TABINDEX", "TARGET", "TITLE",  "TYPE"};
constexpr const char *kAttrImg[] = {"ALIGN",  "ALT",   "BORDER", "CLASS",  "DIR",      "HEIGHT",
                                    "HSPACE", "ID",    "ISMAP",  "LANG",   "LONGDESC", "SRC",
                                    "STYLE",  "TITLE", "USEMAP", "VSPACE", "WIDTH"};
constexpr const char *kAttrP[] = {"ALIGN", "CLASS", "DIR", "ID", "LANG", "STYLE", "TITLE"};
constexpr const char *kAttrFont[] = {"CLASS", "COLOR", "DIR", "FACE", "ID", "LANG", "SIZE", "STYLE", "TITLE"};
constexpr int kMaxAttributes = 17;

// attributesOf gives its counts as plain numbers. This pins the two longest tables to 17, which is
// also kMaxAttributes, the size of handleTag's arrays; the 7 for P and the 9 for FONT have no such
// check and must be kept in step by hand.
static_assert(sizeof(kAttrA) / sizeof(*kAttrA) == 17 && sizeof(kAttrImg) / sizeof(*kAttrImg) == 17);

struct AttrTable {
  const char *const *names;
  int count;
};

AttrTable attributesOf(int element) {
  switch (element) {
    case HTML_A:
      return {kAttrA, 17};
    case HTML_IMG:
      return {kAttrImg, 17};
    case HTML_P:
      return {kAttrP, 7};
    case HTML_FONT:
      return {kAttrFont, 9};
    default:
      return {nullptr, 0};
  }
}

// The table name is compared as it stands and just s is folded, so a table entry with a lower-case
// letter would never match. s needs no NUL at its end, because the lengths are compared first.
bool sameNoCase(const char *name, const char *s, size_t len) {
  size_t n = std::strlen(name);
  if (n != len) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::toupper(static_cast<unsigned char>(s[i])) != name[i]) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Character entities (single-byte text, ISO 8859-1).
struct Entity {
  const char *name;
  unsigned char value;
};
constexpr Entity kEntities[] = {
    {"lt", '<'},     {"gt", '>'},     {"amp", '&'},    {"quot", '"'},   {"apos", '\''},  {"nbsp", 160},
    {"copy", 169},   {"reg", 174},    {"deg", 176},    {"plusmn", 177}, {"frac14", 188}, {"frac12", 189},
    {"frac34", 190}, {"middot", 183}, {"sect", 167},   {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194},
    {"Atilde", 195}, {"Auml", 196},   {"Aring", 197},  {"AElig", 198},  {"Ccedil", 199}, {"Egrave", 200},
    {"Eacute", 201}, {"Ecirc", 202},  {"Euml", 203},   {"Igrave", 204}, {"Iacute", 205}, {"Icirc", 206},
    {"Iuml", 207},   {"Ntilde", 209}, {"Ograve", 210}, {"Oacute", 211}, {"Ocirc", 212},  {"Otilde", 213},
    {"Ouml", 214},   {"Oslash", 216}, {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219},  {"Uuml", 220},
    {"szlig", 223},  {"agrave", 224}, {"aacute", 225}, {"acirc", 226},  {"atilde", 227}, {"auml", 228},
    {"aring", 229},  {"aelig", 230},  {"ccedil", 231}, {"egrave", 232}, {"eacute", 233}, {"ecirc", 234},
    {"euml", 235},   {"igrave", 236}, {"iacute", 237}, {"icirc", 238},  {"iuml", 239},   {"ntilde", 241},
    {"ograve", 242}, {"oacute", 243}, {"ocirc", 244},  {"otilde", 245}, {"ouml", 246},   {"oslash", 248},
    {"ugrave", 249}, {"uacute", 250}, {"ucirc", 251},  {"uuml", 252},   {"yacute", 253}, {"yuml", 255},
};

// The byte of an entity name (without '&' and ';'), or -1 when unknown.
int entityValue(const char *name, int len) {
  // "#233" gives 233 and "#x41" gives 4 * 16 + 1 = 65. A "#x" without digits is unknown, and so is
  // a lone "#", which falls through to the name table and matches nothing there.
  if (len >= 2 && name[0] == '#') {
    long v = 0;
    bool hex = name[1] == 'x' || name[1] == 'X';
    int i = hex ? 2 : 1;
    if (i >= len) return -1;
    for (; i < len; ++i) {
      int c = static_cast<unsigned char>(name[i]);
      int d = std::isdigit(c) ? c - '0' : (hex && std::isxdigit(c) ? std::tolower(c) - 'a' + 10 : -1);
      if (d < 0) return -1;
      v = v * (hex ? 16 : 10) + d;
      // Tested after each digit, so v cannot overflow however long the number is.
      if (v > 255) return -1;  // beyond single-byte text
    }
    return v == 0 ? -1 : static_cast<int>(v);
  }
  // Case matters here, unlike in tag names: "Agrave" is 192 and "agrave" is 224.
  for (const Entity &e : kEntities) {
    if (std::string_view(e.name) == std::string_view(name, static_cast<size_t>(len))) return e.value;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// The parser stream.

constexpr int kTextMax = 16384;  // a longer run of text is reported in pieces
constexpr int kTagMax = 4096;    // the rest of a longer tag or comment is dropped
constexpr int kEntityMax = 32;

enum class State { Text, TagOpen, Tag, Decl, Comment, Entity };

// One page's tokenizer state. It lives from HTMLParser_new to parserFree or parserAbort and
// carries what is unfinished at the end of a block, so a tag, comment or entity can go on in the
// next one.
struct Parser {
  HTStream base;
  HText *target;
  State state;
  char quote;         // the quote a tag's value is in, 0 outside
  char lastNonSpace;  // in a tag: the last byte before, to see "=" before a quote
  int dashes;         // in a comment: '-' bytes just seen
  int textLen;
  int tagLen;
  int entityLen;
  char text[kTextMax];
  // tagLen may reach kTagMax itself, and handleTag then writes its NUL at that index, inside the
  // spare bytes.
  char tag[kTagMax + 4];
  char entity[kEntityMax];
};

// Valid because base is the first member, so the stream's address is also the Parser's.
Parser *parserOf(HTStream *me) { return reinterpret_cast<Parser *>(me); }

void flushText(Parser *p) {
  if (p->textLen > 0) {
    int n = p->textLen;
    // Emptied before the callback runs. The callback gets a pointer into the parser's own buffer,
    // which the next putText overwrites, so a receiver that needs the text later has to copy it.
    p->textLen = 0;
    HText_callText(p->target, p->text, n);
  }
}

void putText(Parser *p, char c) {
  if (p->textLen == kTextMax) flushText(p);
  p->text[p->textLen++] = c;
}

void putTag(Parser *p, char c) {
  if (p->tagLen < kTagMax) p->tag[p->tagLen++] = c;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':' || c == '.';
}

// Replaces known entities in an attribute value, in place.
void decodeValue(char *v) {
  // The result is never longer than the source, as a reference of three bytes or more becomes one,
  // so out cannot overtake in. Replaced bytes are not looked at again: "&amp;lt;" becomes "&lt;"
  // and stays so. An unknown reference is copied unchanged.
  char *out = v;
  for (char *in = v; *in != '\0';) {
    if (*in == '&') {
      int len = 0;
      while (len < kEntityMax && (isNameChar(in[1 + len]) || (len == 0 && in[1] == '#'))) ++len;
      int value = len > 0 ? entityValue(in + 1, len) : -1;
      if (value > 0) {
        *out++ = static_cast<char>(value);
        in += 1 + len;
        if (*in == ';') ++in;
        continue;
      }
    }
    *out++ = *in++;
  }
  *out = '\0';
}

// Takes the tag apart inside p->tag, which holds what stood between "<" and ">", for instance "a
// href=x" or "/a". Names are passed on with a length, while values are cut into NUL-ended strings
// in place.
void handleTag(Parser *p) {
  p->tag[p->tagLen] = '\0';
  char *s = p->tag;
  bool end = *s == '/';
  if (end) ++s;
  char *name = s;
  while (std::isalnum(static_cast<unsigned char>(*s))) ++s;
  int element = HTML_elementNumber(name, static_cast<size_t>(s - name));
  // A tag with an unknown name is dropped with its attributes, but the text around it is still
  // reported.
  if (element < 0) return;
  if (end) {
    HText_callEnd(p->target, element);
    return;
  }
  // Both arrays are indexed by attribute number. An attribute written without "=" is present with
  // a NULL value, and when one is repeated the last wins. The values point into p->tag and hold
  // until the next tag is collected.
  BOOL_WWW present[kMaxAttributes] = {};
  const char *value[kMaxAttributes] = {};
  while (*s != '\0') {
    while (isSpace(*s) || *s == '/') ++s;
    char *aname = s;
    while (*s != '\0' && !isSpace(*s) && *s != '=' && *s != '/') ++s;
    size_t alen = static_cast<size_t>(s - aname);
    // The scan for a name stops at once just at the end of the tag or at a stray "="; the latter
    // goes on, so that the "=" is consumed and the loop advances.
    if (alen == 0 && *s != '=') break;
    while (isSpace(*s)) ++s;
    char *aval = nullptr;
    if (*s == '=') {
      ++s;
      while (isSpace(*s)) ++s;
      if (*s == '"' || *s == '\'') {
        char q = *s++;
        aval = s;
        while (*s != '\0' && *s != q) ++s;
      } else {
        aval = s;
        while (*s != '\0' && !isSpace(*s)) ++s;
      }
      // The NUL replaces the closing quote or the space. It has to be there before decodeValue
      // runs, and because the end was found in the raw text, a "&quot;" inside the value does not
      // cut it short.
      if (*s != '\0') *s++ = '\0';
      decodeValue(aval);
    }
    int n = HTML_attributeNumber(element, aname, alen);
    if (n >= 0 && n < kMaxAttributes) {
      present[n] = YES;
      value[n] = aval;
    }
  }
  // The link is reported ahead of the begin callback of the same element, with the same arrays.
  if (element == HTML_A && present[HTML_A_HREF]) {
    HText_callLink(p->target, element, HTML_A_HREF, value[HTML_A_HREF], present, value);
  } else if (element == HTML_IMG && present[HTML_IMG_SRC]) {
    HText_callLink(p->target, element, HTML_IMG_SRC, value[HTML_IMG_SRC], present, value);
  }
  HText_callBegin(p->target, element, present, value);
}

void handleDecl(Parser *p) {
  putTag(p, '>');
  HText_callUnparsedBegin(p->target, p->tag, p->tagLen);
}

void handleComment(Parser *p, bool complete) {
  // The body without the closing "--" (when it was kept), then "-->".
  if (complete && p->tagLen >= 5 && p->tagLen < kTagMax) p->tagLen -= 2;
  // Leaves room for the three bytes below, so a comment that filled the buffer still ends in
  // "-->". For a normal "<!--a-->" the buffer holds "!--a--", is cut to "!--a" and is reported as
  // "!--a-->".
  p->tagLen = p->tagLen > kTagMax - 3 ? kTagMax - 3 : p->tagLen;
  std::memcpy(p->tag + p->tagLen, "-->", 3);
  p->tagLen += 3;
  HText_callUnparsedBegin(p->target, p->tag, p->tagLen);
}

// Ends an entity at `c` (0 at the end of the input); TRUE when `c` was used.
bool endEntity(Parser *p, char c) {
  // Set first, since a caller whose byte was not used runs it again and must find the Text state.
  p->state = State::Text;
  if (p->entityLen == 0) {
    putText(p, '&');
    return false;
  }
  int value = entityValue(p->entity, p->entityLen);
  if (value > 0) {
    putText(p, static_cast<char>(value));
  } else {
    // Text collected before the entity has to go out first to keep document order.
    flushText(p);
    // The name and its terminator: the page shows "&" and the name.
    char buf[kEntityMax + 1];
    std::memcpy(buf, p->entity, static_cast<size_t>(p->entityLen));
    buf[p->entityLen] = c == ';' ? ';' : '\0';
    // The length counts the terminator: "&foo;" is reported as "foo;" with length 4, and "&foo "
    // as "foo" plus a NUL, also 4.
    HText_callEntity(p->target, buf, p->entityLen + 1);
  }
  return c == ';';
}

void putByte(Parser *p, char c) {
  // A byte that ends "<" or an entity without belonging to it is run a second time. Both cases
  // have switched to Text by then, and Text always returns, so there are at most two turns.
  while (true) {
    switch (p->state) {
      case State::Text:
        if (c == '<') {
          p->state = State::TagOpen;
        } else if (c == '&') {
          p->state = State::Entity;
          p->entityLen = 0;
        } else {
          putText(p, c);
        }
        return;
      case State::TagOpen:
        p->tagLen = 0;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '/') {
          // Sends out the text before the markup, so that the callbacks keep the order of the
          // page.
          flushText(p);
          p->state = State::Tag;
          p->quote = 0;
          p->lastNonSpace = 0;
          putTag(p, c);
          return;
        }
        if (c == '!' || c == '?') {
          flushText(p);
          p->state = State::Decl;
          putTag(p, c);
          return;
        }
        putText(p, '<');
        p->state = State::Text;
        continue;  // the byte is text (or starts the next markup)
      case State::Tag:
        if (p->quote != 0) {
          // Inside quotes a ">" is part of the value, so alt="a>b" does not end the tag.
          if (c == p->quote) p->quote = 0;
          putTag(p, c);
          return;
        }
        if (c == '>') {
          p->state = State::Text;
          handleTag(p);
          return;
        }
        // A quote counts just after "=", with or without spaces between; an apostrophe elsewhere
        // in the tag cannot swallow the rest of the page.
        if ((c == '"' || c == '\'') && p->lastNonSpace == '=') p->quote = c;
        if (!isSpace(c)) p->lastNonSpace = c;
        putTag(p, c);
        return;
      case State::Decl:
        if (c == '>') {
          p->state = State::Text;
          handleDecl(p);
          return;
        }
        putTag(p, c);
        // True once per declaration, when its third byte arrives. From there a ">" alone no longer
        // ends it; "--" must come right before.
        if (p->tagLen == 3 && std::memcmp(p->tag, "!--", 3) == 0) {
          p->state = State::Comment;
          p->dashes = 0;
        }
        return;
      case State::Comment:
        if (c == '>' && p->dashes >= 2) {
          p->state = State::Text;
          handleComment(p, true);
          return;
        }
        // Counts the current run of dashes, so "--->" closes a comment too, while the dashes of
        // the opening "<!--" are not counted.
        p->dashes = c == '-' ? p->dashes + 1 : 0;
        putTag(p, c);
        return;
      case State::Entity:
        if (p->entityLen < kEntityMax && (isNameChar(c) || (c == '#' && p->entityLen == 0))) {
          p->entity[p->entityLen++] = c;
          return;
        }
        // A ";" is used up here. Another byte is run again as text or markup, so "&lt<b>" gives
        // "<" and then starts a tag.
        if (endEntity(p, c)) return;
        continue;
    }
  }
}

// Settles what the input left open: a last "<" or entity becomes text or an entity report, and an
// open comment is reported with "-->" added. The final flush comes last, since these cases may
// still add text.
void finish(Parser *p) {
  switch (p->state) {
    case State::TagOpen:
      putText(p, '<');
      break;
    case State::Entity:
      endEntity(p, 0);
      break;
    case State::Comment:
      handleComment(p, false);
      break;
    default:
      break;  // an unfinished tag or declaration reports nothing
  }
  p->state = State::Text;
  flushText(p);
}

// Reports nothing: text still held waits for the next markup, a full buffer or parserFree.
int parserFlush(HTStream *) { return HT_OK; }

// The normal end of a page, and the place where the last text is sent. The stream must not be used
// afterwards.
int parserFree(HTStream *me) {
  Parser *p = parserOf(me);
  finish(p);
  HTMemory_free(p);
  return HT_OK;
}

// Frees without finish, so text still held is dropped and no further callback is made.
int parserAbort(HTStream *me, void *) {
  HTMemory_free(me);
  return HT_ERROR;
}

int parserPutBlock(HTStream *me, const char *b, int len) {
  Parser *p = parserOf(me);
  for (int i = 0; i < len; ++i) putByte(p, b[i]);
  return HT_OK;
}

int parserPutCharacter(HTStream *me, char c) { return parserPutBlock(me, &c, 1); }

int parserPutString(HTStream *me, const char *s) {
  return s != nullptr ? parserPutBlock(me, s, static_cast<int>(std::strlen(s))) : HT_OK;
}

// The order is that of the members of HTStreamClass. parserFlush and parserFree have the same
// signature, so swapping them would compile and free the parser on a flush.
const HTStreamClass kParserClass = {"HTMLParser",       parserFlush,     parserFree,    parserAbort,
                                    parserPutCharacter, parserPutString, parserPutBlock};

}  // namespace

// Returns -1 for an unknown or empty name, which handleTag takes as a tag to skip.
int HTML_elementNumber(const char *name, size_t len) {
  if (name == nullptr) return -1;
  for (int i = 0; i < HTML_ELEMENTS; ++i) {
    if (sameNoCase(kElements[i], name, len)) return i;
  }
  return -1;
}

int HTML_attributeCount(int element) { return attributesOf(element).count; }

int HTML_attributeNumber(int element, const char *name, size_t len) {
  AttrTable t = attributesOf(element);
  for (int i = 0; i < t.count; ++i) {
    if (sameNoCase(t.names[i], name, len)) return i;
  }
  return -1;
}

HTStream *HTMLParser_new(HText *text) {
  // The zeroed memory sets the lengths, quote and dash count to their starting values; a new field
  // that must start at something else has to be set here.
  Parser *p = static_cast<Parser *>(HTMemory_calloc(1, sizeof(Parser)));
  p->base.isa = &kParserClass;
  p->target = text;
  p->state = State::Text;
  return &p->base;
}
