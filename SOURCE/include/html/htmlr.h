// The page element list: what the HTML parser reports of one pilot-book page,
// kept as a flat list of elements (text runs with their format word, line
// breaks, link and bookmark markers, pictures, comments, the title) in fixed
// buffers of the page context.
#pragma once

#include "types.h"

typedef U32 DISPLAY_FORMAT;

// Format word bits.
constexpr DISPLAY_FORMAT HT_FONT_LEVEL_MASK = 0x000000FFu;
constexpr DISPLAY_FORMAT HT_COMMENT = 0x00040000u;
constexpr DISPLAY_FORMAT HT_STRIKE = 0x00080000u;
constexpr DISPLAY_FORMAT HT_PREFORMATTED = 0x00100000u;
constexpr DISPLAY_FORMAT HT_CONTROL = 0x00200000u;
constexpr DISPLAY_FORMAT HT_LINE_BREAK = 0x00400000u;
constexpr DISPLAY_FORMAT HT_IMAGE = 0x00800000u;
constexpr DISPLAY_FORMAT HT_BOOKMARK = 0x01000000u;
constexpr DISPLAY_FORMAT HT_HYPERLINK = 0x02000000u;
constexpr DISPLAY_FORMAT HT_TITLE = 0x04000000u;
constexpr DISPLAY_FORMAT HT_UNDERLINE = 0x08000000u;
constexpr DISPLAY_FORMAT HT_ITALIC = 0x10000000u;
constexpr DISPLAY_FORMAT HT_BOLD = 0x20000000u;
constexpr DISPLAY_FORMAT HT_ALIGN_MASK = 0xC0000000u;
constexpr DISPLAY_FORMAT HT_ALIGN_LEFT = 0x80000000u;
constexpr DISPLAY_FORMAT HT_ALIGN_CENTRE = 0xC0000000u;
constexpr DISPLAY_FORMAT HT_ALIGN_RIGHT = 0x40000000u;

// Format words of whole element kinds.
constexpr DISPLAY_FORMAT HT_FMT_LINE_BREAK = 0x00600000u;
constexpr DISPLAY_FORMAT HT_FMT_PRE_LINE = 0x0000005Du;
constexpr DISPLAY_FORMAT HT_FMT_COMMENT = 0x00240000u;
constexpr DISPLAY_FORMAT HT_FMT_TITLE = 0x04200000u;
// The running format at the start of every page: left, level 3.
constexpr DISPLAY_FORMAT HT_FMT_START = 0x80000003u;

// Attribute masks of the marker elements.
constexpr unsigned long HT_ATTR_HREF = 0x20ul;
constexpr unsigned long HT_ATTR_NAME = 0x100ul;

// Parser state bits (`tag_bits`).
constexpr unsigned long HT_IN_TITLE = 0x1ul;
constexpr unsigned long HT_TITLE_TAKEN = 0x2ul;
constexpr unsigned long HT_IN_PRE = 0x4ul;

constexpr int HT_URL_SIZE = 256;
constexpr int HT_TEXT_BUFF_SIZE = 12000;
constexpr int HT_TAG_LIST_SIZE = 2000;
constexpr int HT_ATTRIB_BUFF_SIZE = 3000;
constexpr int HT_FORMAT_STACK_SIZE = 75;
// Link targets, attribute values, comments and the title are cut to this.
constexpr int HT_VALUE_CUT = 256;
// The heading mark of a format-stack entry.
constexpr unsigned HT_STACK_HEADING = 0x200u;

typedef struct tag_HT_VALUE {
  char *value;  // into one of the context's buffers; NULL when it did not fit
  long len;
} HT_VALUE;

typedef struct tag_HT_ATTRIB_DATA {
  HT_VALUE *attrib_values;   // allocated by the library allocator
  unsigned long attributes;  // bit n: attribute number n present
} HT_ATTRIB_DATA;

typedef union tag_HT_TAGVALUE {
  HT_VALUE text_data;
  HT_ATTRIB_DATA attrib_data;
} HT_TAGVALUE;

typedef struct tag_HT_TAGDATA {
  DISPLAY_FORMAT tag_num;
  HT_TAGVALUE tag_value;
} HT_TAGDATA;

typedef struct tag_HT_TDATA {
  char buff[HT_TEXT_BUFF_SIZE];  // back to back, not terminated
  long current_pos;
} HT_TDATA;

typedef struct tag_HT_TAGLIST {
  HT_TAGDATA tag_data[HT_TAG_LIST_SIZE];
  int last_tag;
  int current_tag;
} HT_TAGLIST;

typedef struct tag_HT_ADATA {
  char buff[HT_ATTRIB_BUFF_SIZE];
  long current_pos;
} HT_ADATA;

typedef struct tag_FORMAT_STACK {
  unsigned stack[HT_FORMAT_STACK_SIZE];
  int top;
  int size;  // not used
} FORMAT_STACK;

typedef struct tag_CURRENT_INFO {
  DISPLAY_FORMAT current_format;
  unsigned long tag_bits;
} CURRENT_INFO;

typedef struct tag_HT_CONTEXT {
  unsigned char url[HT_URL_SIZE];
  HT_TDATA text_data;
  HT_TAGLIST tag_list;
  HT_ADATA attrib_data;
  FORMAT_STACK format_stack;
  CURRENT_INFO current_info;
  // Elements the parser reported after the list was full (dropped, logged).
  int dropped_tags;
} HT_CONTEXT;

// ---------------------------------------------------------------------------
// Library set-up and loading (once per task; one page per call).

void ht_initHTML(void);
void ht_shutdownHTML(void);
// 1 when the page was loaded (its elements are in ctx), 0 when the URL cannot
// be made absolute or does not fit the context's 255 characters.
int ht_parseFile(const char *url, HT_CONTEXT *ctx);
void ht_garbageCollect(void);

// Context set-up.
void ht_initHTContext(HT_CONTEXT *ctx);
void ht_resetHTContext(HT_CONTEXT *ctx);

// Cursor and accessors.
BOOLEAN ht_gotoFirstElement(HT_CONTEXT *ctx);
BOOLEAN ht_gotoNextElement(HT_CONTEXT *ctx);
BOOLEAN ht_gotoPrevElement(HT_CONTEXT *ctx);
BOOLEAN ht_gotoLastElement(HT_CONTEXT *ctx);
int ht_getCurrentElementIndex(const HT_CONTEXT *ctx);
DISPLAY_FORMAT ht_getCurrentElement(const HT_CONTEXT *ctx);
char *ht_getCurrentElementText(const HT_CONTEXT *ctx);
long ht_getCurrentElementTextLen(const HT_CONTEXT *ctx);
char *ht_getCurrentElementHLink(const HT_CONTEXT *ctx);
long ht_getCurrentElementHLinkLen(const HT_CONTEXT *ctx);
char *ht_getCurrentElementBMark(const HT_CONTEXT *ctx);
long ht_getCurrentElementBmarkLen(const HT_CONTEXT *ctx);
char *ht_getCurrentImageSrcTxt(const HT_CONTEXT *ctx);
long ht_getCurrentImageSrcTxtLen(const HT_CONTEXT *ctx);
char *ht_getCurrentImageAltTxt(const HT_CONTEXT *ctx);
long ht_getCurrentImageAltTxtLen(const HT_CONTEXT *ctx);
void ht_getCurrentImageDim(const HT_CONTEXT *ctx, long *width, long *height);
const unsigned char *ht_getCurrentURL(const HT_CONTEXT *ctx);
// The title element's value, NULL without one.
const HT_VALUE *ht_getTitleValue(const HT_CONTEXT *ctx);

// Format-word tests.
BOOLEAN ht_isDisplayableElement(DISPLAY_FORMAT f);
BOOLEAN ht_isPreFormattedText(DISPLAY_FORMAT f);
BOOLEAN ht_isImageElement(DISPLAY_FORMAT f);
BOOLEAN ht_isLineBreak(DISPLAY_FORMAT f);
BOOLEAN ht_isFontBold(DISPLAY_FORMAT f);
BOOLEAN ht_isFontItalic(DISPLAY_FORMAT f);
DISPLAY_FORMAT ht_getFontAlignment(DISPLAY_FORMAT f);
int ht_getFontLevel(DISPLAY_FORMAT f);
BOOLEAN ht_isUnderLine(DISPLAY_FORMAT f);
BOOLEAN ht_isStrikeThrough(DISPLAY_FORMAT f);
BOOLEAN ht_isHyperLink(DISPLAY_FORMAT f);
BOOLEAN ht_isComment(DISPLAY_FORMAT f);

// Format stack: font levels pushed by FONT and by the headings.
void ht_initFormatStack(FORMAT_STACK *stack);
BOOLEAN ht_formatStackPUSH(FORMAT_STACK *stack, unsigned level, int element);
BOOLEAN ht_formatStackPOP(FORMAT_STACK *stack, unsigned *level, int element);
void ht_formatStackPEEK(const FORMAT_STACK *stack, unsigned *level);

// The HText callbacks (registered by ht_initHTML); the first argument is the
// page context. Exposed so that tests and the fuzz target drive them.
struct HText;
void beginElement(HText *text, int element_number, const BOOLEAN *present, const char **value);
void endElement(HText *text, int element_number);
void addText(HText *text, const char *buf, int len);
void unparsedBeginElement(HText *text, const char *buf, int len);
void unparsedEndElement(HText *text, const char *buf, int len);
void unparsedEntity(HText *text, const char *buf, int len);
void foundLink(HText *text, int element_number, int attribute_number, const char *address, const BOOLEAN *present,
               const char **value);
