// Raster graphics library: pens, lines, filled polygons, rectangles, 4-bit
// bitmaps, bitmap-font text and arcs drawn through a caller-owned graphics
// context into a 16-bit RGB565 surface.
//
// gr_ calls are public and take positions with y up (origin bottom-left);
// gf_ calls are workers and take (column, row) with row 0 at the top.
// Every public call returns an ERRORCODE: 0x80000000 success, 0x10000000 and
// above "did its work, possibly with a warning", smaller values are errors.
#pragma once

#include "types.h"

// ---------------------------------------------------------------------------
// Basic types of the library.

typedef S32 SINT;
typedef U32 UINT32;
typedef U8 UCHAR;
typedef S32 BOOL;
typedef U32 ERRORCODE;
typedef U32 GL_COLOUR;
typedef U32* VSCREENPTR;

typedef S32 FONTINDEX;
typedef U8 PRINTDIR;
typedef U8 ZOOMFACTOR;
typedef U8 BMAPTYPE;
typedef U8 BMAPTABLENDX;
typedef U8 PTTRNTYPE;
typedef U8 PTTRNTABLENDX;

typedef struct tag_PIXELPOS {
  S32 px;  // column
  S32 py;  // row (0 = top) in a context; y up where a gr_ call says so
} PIXELPOS;

typedef struct tag_PIXELDIM {
  S32 pw;
  S32 ph;
} PIXELDIM;

typedef struct tag_SCREENDIM {
  S32 rowsize;  // words per row
  S32 nrows;
} SCREENDIM;

// Result codes.
constexpr ERRORCODE GR_OK = 0x80000000u;
constexpr ERRORCODE GR_WARN_OUTSIDE_CLIP = 0x10000401u;
constexpr ERRORCODE GR_WARN_XOR_WITH_BRUSH = 0x10000404u;
constexpr ERRORCODE GR_WARN_BRUSH_WITH_XOR = 0x10000405u;
constexpr ERRORCODE GR_WARN_NOTHING_TO_FILL = 0x10000407u;
constexpr ERRORCODE GR_ERR_FONT_SLOT = 1028u;
// A pattern family or bitmap set number outside its table, or a set with no
// images registered: refused so that no table or image is read out of bounds.
constexpr ERRORCODE GR_ERR_TABLE_INDEX = 1029u;
constexpr ERRORCODE GR_ERR_BRUSH_SIZE = 1049u;
constexpr ERRORCODE GR_ERR_PRINT_DIR = 1053u;
constexpr ERRORCODE GR_ERR_EDGE_TABLE_FULL = 1054u;
constexpr ERRORCODE GR_CANCELLED = 0x400u;

// Callers go on while a result is at least this.
constexpr ERRORCODE GR_DONE_THRESHOLD = 0x10000000u;

// Raster operations (GR_CONTEXT.mode).
constexpr UCHAR GR_MODE_COPY = 0;
constexpr UCHAR GR_MODE_AND = 8;
constexpr UCHAR GR_MODE_OR = 16;
constexpr UCHAR GR_MODE_XOR = 24;

typedef enum { GC_VIRTUAL = 0, GC_PHYSICAL = 1 } GCSTATUS;
typedef enum { STD_PEN = 0, BRUSH = 1 } DRAWING_TOOL;

// Table sizes.
constexpr int GR_FONT_SLOTS = 70;
constexpr int GR_PATTERN_FAMILIES = 50;
constexpr int GR_BITMAP_SETS = 100;

// Pattern indices of family 0 that select the decorated line styles.
constexpr PTTRNTABLENDX GR_PATTERN_TICK_LINE = 254;
constexpr PTTRNTABLENDX GR_PATTERN_WAVY_LINE = 255;

// ---------------------------------------------------------------------------
// Fonts.

typedef struct font_tag {
  char FontDescr[20];
  const U8* TablePtr;  // 257 little-endian U32 offsets, then glyph records
  S32 PixWidth;
  S32 PixHeight;
  S32 BlockSize;  // 1 + PixHeight * RowSize
  S32 RowSize;
  U8 FirstChar;
  U8 LastChar;
  S32 Descender;
} FONT;

typedef struct tag_FONTATTRIB {
  FONTINDEX Ftyp;
  FONT* Fptr;
  PRINTDIR fntdir;
  ZOOMFACTOR zx;
  ZOOMFACTOR zy;
  U8 dimension;
  S32 dotflag;
} FONTATTRIB;

typedef struct tag_BITMAPATTRIB {
  BMAPTYPE type;
  BMAPTABLENDX index;
  const U8* ptr;
  PRINTDIR bmpdir;
  ZOOMFACTOR zx;
  ZOOMFACTOR zy;
  GL_COLOUR transpcolour;
} BITMAPATTRIB;

typedef struct tag_PATTERNATTRIB {
  BOOL status;
  PTTRNTYPE type;
  PTTRNTABLENDX index;
  const U8* ptr;
  U8 curbyte;
  U8 curbit;
  U8 zx;
  U8 zy;
  U8 zycounter;
  U8 zxcounter;
} PATTERNATTRIB;

typedef struct tag_GR_CONTEXT {
  VSCREENPTR vsptr;
  SINT npix;
  UINT32 nbytes;
  PIXELPOS cp;
  UCHAR mode;
  GL_COLOUR colour;
  PIXELDIM pixdim;
  SCREENDIM scrdim;
  PIXELPOS cliporig;
  PIXELPOS cliplim;
  FONTATTRIB fntattrib;
  BITMAPATTRIB bmpattrib;
  PATTERNATTRIB ptrnattrib;
  GCSTATUS status;
  SINT transpflag;
  SINT PixelSize;
  DRAWING_TOOL DrTool;
  SINT PrintDir;
} GR_CONTEXT;

typedef GR_CONTEXT* GRCONTEXTPTR;

// ---------------------------------------------------------------------------
// Global tables (filled at start-up, read by every context).

typedef struct tag_GR_PATTERNINFO {
  const U8* ptr;  // the family's pattern bytes
  S32 width;
  S32 height;
  S32 bytesPerPattern;
} GR_PATTERNINFO;

typedef struct tag_GR_BITMAPINFO {
  const U8* ptr;  // the set's images
  S32 width;
  S32 height;
  S32 bytesPerImage;
  S32 bytesPerRow;
} GR_BITMAPINFO;

extern FONT* FontsRack[GR_FONT_SLOTS];
extern GR_PATTERNINFO PatternInfo[GR_PATTERN_FAMILIES];
extern GR_BITMAPINFO BitmapInfo[GR_BITMAP_SETS];
extern const U16* gl_pucPalette;
extern const U8 IconColors[16];

// ---------------------------------------------------------------------------
// Context set-up, pen, clip, colour and settings.

ERRORCODE gr_InitGC(GRCONTEXTPTR gc, PIXELDIM dim, VSCREENPTR buffer);
ERRORCODE gr_SetClipArea(GRCONTEXTPTR gc, S32 x, S32 y, S32 width, S32 height);
ERRORCODE gr_SetAbsPenPos(GRCONTEXTPTR gc, S32 x, S32 y);
ERRORCODE gr_SetRelPenPos(GRCONTEXTPTR gc, S32 dx, S32 dy);
ERRORCODE gr_GetLogicPosition(GRCONTEXTPTR gc, PIXELPOS* out);

ERRORCODE gr_SetColorPalette(const U16* palette);
ERRORCODE gr_SetColor(GRCONTEXTPTR gc, S32 colour);
GL_COLOUR gr_GetColor(GRCONTEXTPTR gc);
ERRORCODE gr_SetPaletteEntry(void);
ERRORCODE gr_SetGMode(GRCONTEXTPTR gc, UCHAR mode);
ERRORCODE gr_SetDrawingTool(GRCONTEXTPTR gc, DRAWING_TOOL tool);
ERRORCODE gr_SetPixelSize(GRCONTEXTPTR gc, SINT size);
ERRORCODE gr_SetVideoGraphMode(GRCONTEXTPTR gc);
ERRORCODE gr_ResetVideoGraphMode(GRCONTEXTPTR gc);
ERRORCODE gr_SetTranspAttr(GRCONTEXTPTR gc, SINT flag, GL_COLOUR colourIndex);

ERRORCODE gr_InitPattern(const U8* bytes, S32 family, PIXELDIM dim, S32 bytesPerPattern);
ERRORCODE gr_SetPatternType(GRCONTEXTPTR gc, PTTRNTYPE family);
ERRORCODE gr_SetPatternIndex(GRCONTEXTPTR gc, PTTRNTABLENDX n);
ERRORCODE gr_SetPatternStatus(GRCONTEXTPTR gc, BOOL on);
ERRORCODE gr_SetPatternZoom(GRCONTEXTPTR gc, U8 zx, U8 zy);
ERRORCODE gr_ResetPattern(GRCONTEXTPTR gc);

ERRORCODE gr_InitBitmap(GRCONTEXTPTR gc, const U8* images, S32 set, PIXELDIM dim, S32 bytesPerImage);
ERRORCODE gr_SetBitmapZoom(GRCONTEXTPTR gc, ZOOMFACTOR zx, ZOOMFACTOR zy);
ERRORCODE gr_SetBitmapDirection(GRCONTEXTPTR gc, PRINTDIR direction);

ERRORCODE gr_AddFont(FONT* font, FONTINDEX slot);
ERRORCODE gr_SetFontType(GRCONTEXTPTR gc, FONTINDEX slot);
ERRORCODE gr_SetFontZoom(GRCONTEXTPTR gc, ZOOMFACTOR zx, ZOOMFACTOR zy);
ERRORCODE gr_SetFontDirection(GRCONTEXTPTR gc, PRINTDIR direction);
ERRORCODE gr_SetPrintingDirection(GRCONTEXTPTR gc, U32 degrees);
S32 gr_GetFontWidth(FONTINDEX slot);
S32 gr_GetFontHeight(FONTINDEX slot);
S32 gr_GetFontDescender(FONTINDEX slot);

// Pixel workers (rows, no clipping: callers clip first).
void gf_PutPixel(GRCONTEXTPTR gc, S32 x, S32 row);
U16 gf_GetPixel(GRCONTEXTPTR gc, S32 x, S32 row);
void gf_SetBit(U32* word, U32 shift, GL_COLOUR colour, UCHAR mode);

// ---------------------------------------------------------------------------
// Lines.

ERRORCODE gr_DrawAbsLine(GRCONTEXTPTR gc, S32 x, S32 y);
ERRORCODE gr_DrawRelLine(GRCONTEXTPTR gc, S32 dx, S32 dy);
ERRORCODE gr_ClipAndDrawAbsLine(GRCONTEXTPTR gc, S32 x, S32 y, BOOL clip);
ERRORCODE gr_SetPixel(GRCONTEXTPTR gc, S32 x, S32 y);
ERRORCODE gr_SmartDrawLine(GRCONTEXTPTR gc, BOOL clip, S32 x0, S32 y0, S32 x1, S32 y1);

ERRORCODE gf_DrawAbsLine(GRCONTEXTPTR gc, S32 x, S32 row);
ERRORCODE gf_DrawRelLine(GRCONTEXTPTR gc, S32 dx, S32 drow);
ERRORCODE gf_DrawSolidLine(GRCONTEXTPTR gc, S32 x0, S32 row0, S32 x1, S32 row1, BOOL clip);
ERRORCODE gf_DrawPttrnLine(GRCONTEXTPTR gc, S32 x0, S32 row0, S32 x1, S32 row1, BOOL clip);
ERRORCODE gf_DrawBrushLine(GRCONTEXTPTR gc, S32 x0, S32 row0, S32 x1, S32 row1);
ERRORCODE gf_ClipLine(GRCONTEXTPTR gc, S32* x0, S32* row0, S32* x1, S32* row1, BOOL* endMoved, BOOL* startSwapped);
void gf_PutBrushPixel(GRCONTEXTPTR gc, S32 x, S32 row, S32 sx, S32 sy);
S32 gf_CheckPattern(GRCONTEXTPTR gc);
void gf_ResetPattern(GRCONTEXTPTR gc);
void gf_HorLine(GRCONTEXTPTR gc, S32 x, S32 row, S32 length);
void gf_VertLine(GRCONTEXTPTR gc, S32 x, S32 row, S32 length);

// Wavy and tick line styles (neither moves the pen).
ERRORCODE gf_DrawUndulatedLine(GRCONTEXTPTR gc, S32 x0, S32 row0, S32 x1, S32 row1);
ERRORCODE gf_DrawCrossLine(GRCONTEXTPTR gc, S32 x0, S32 row0, S32 x1, S32 row1, S32 gap);

// ---------------------------------------------------------------------------
// Polygon fill.

typedef struct tag_GL_BOUNDINGBOX {
  S32 xmin;
  S32 ymin;
  S32 xmax;
  S32 ymax;
} GL_BOUNDINGBOX;

typedef enum {
  GL_POLYFILL_SKIP = 0,
  GL_POLYFILL_NOCLIP = 1,
  GL_POLYFILL_CLIPPED = 2,
  GL_POLYFILL_USECLIP = 3
} GL_POLYFILL_STATUS;

typedef struct tag_GL_POLYFILLCTX {
  VSCREENPTR vsptr;
  S32 npix;
  U32 nbytes;
  PIXELDIM pixdim;
  GL_BOUNDINGBOX scrbox;
  SCREENDIM scrdim;
  GL_BOUNDINGBOX clipbox;
} GL_POLYFILLCTX;

constexpr S32 GL_MAX_EDGES = 65536;

// Columns are 22.10 fixed point. They are held in 64 bits so that vertices far
// off the mask (a zoomed-in chart) neither overflow nor wrap back into view.
typedef struct tag_GL_EDGESTABLE {
  S32 ymin[GL_MAX_EDGES];
  S32 ymax[GL_MAX_EDGES];
  S64 xval[GL_MAX_EDGES];
  S64 invslope[GL_MAX_EDGES];
} GL_EDGESTABLE;

typedef struct tag_GL_POLYFILL {
  GL_POLYFILLCTX polyctx;
  GL_EDGESTABLE edgestable;
  S32 gtblnoedges;
  S32 gtblfirstentry;
  S32 atblnoedges;
  GL_POLYFILL_STATUS status;
  VSCREENPTR inversefillmask;
} GL_POLYFILL;

typedef GL_POLYFILL* GL_POLYFILL_PTR;

// Returns non-zero to stop a long fill (a stale chart rendering).
typedef BOOLEAN (*GL_CANCEL_CALLBACK)(void);

ERRORCODE gr_PolyFillInit(GL_POLYFILL_PTR fill, S32 width, S32 height, VSCREENPTR mask);
ERRORCODE gr_PolyFillStart(GL_POLYFILL_PTR fill, const GL_BOUNDINGBOX* box, S32 clearMode);
ERRORCODE gr_PolyFillAddVertices(GL_POLYFILL_PTR fill, const POINT* vertices, S32 count);
ERRORCODE gr_PolyFillProcess(GL_POLYFILL_PTR fill, GL_CANCEL_CALLBACK cancel);
ERRORCODE gr_PolyFillDraw(GL_POLYFILL_PTR fill, GRCONTEXTPTR gc, S32 colour, GL_CANCEL_CALLBACK cancel);
ERRORCODE gr_PolyFillClearInverseMask(GL_POLYFILL_PTR fill);
ERRORCODE gr_PolyFillAddToInverseMask(GL_POLYFILL_PTR fill);
ERRORCODE gr_PolyFillDrawInverseMask(GL_POLYFILL_PTR fill, GRCONTEXTPTR gc, S32 colour, GL_CANCEL_CALLBACK cancel);

// Sorts n edges of the table by a key array (ymin, or xval of the active set).
void gr_MakeHeap(GL_EDGESTABLE* table, const S32* keys, S32 n);
void gf_HorLineWithPattern(GRCONTEXTPTR gc, S32 x, S32 row, S32 length);

// ---------------------------------------------------------------------------
// Rectangles and 4-bit bitmaps.

ERRORCODE gr_DrawRectangle(GRCONTEXTPTR gc, S32 x, S32 y, S32 width, S32 height);
void gf_DrawRectangle(GRCONTEXTPTR gc, S32 x, S32 row, S32 dw, S32 dh);
ERRORCODE gr_PrintBitmapWithType(GRCONTEXTPTR gc, BMAPTYPE set, BMAPTABLENDX image);
ERRORCODE gf_PrintFastBitmap(GRCONTEXTPTR gc, BMAPTABLENDX image);
ERRORCODE gf_PrintBitmap(GRCONTEXTPTR gc, BMAPTABLENDX image);

// ---------------------------------------------------------------------------
// Text and the built-in fonts.

ERRORCODE gr_PrintString(GRCONTEXTPTR gc, const char* text);
ERRORCODE gf_PrintChar(GRCONTEXTPTR gc, U8 code);
ERRORCODE gf_PrintFastChar(GRCONTEXTPTR gc, U8 code);
void gf_ComputeNewCurPosInHorMode(S32 degrees, S32 width, S32 height, S32 zx, S32 zy, S32* dx, S32* dy);
ERRORCODE gr_StringPixelDim(GRCONTEXTPTR gc, const char* text, PIXELDIM* out);
S32 gr_GetPStrLen(GRCONTEXTPTR gc, const char* text, char kind);
S32 gf_GetPStrLen(GRCONTEXTPTR gc, const FONT* font, const char* text, char kind);

S32 fnt_INIT_Roduvidis06x09(FONT* font);
S32 fnt_INIT_Roduvidis06x11(FONT* font);
S32 fnt_INIT_Roduvidis09x15(FONT* font);

// ---------------------------------------------------------------------------
// Arcs and rotation.

typedef struct gp_rotcontext_tag {
  double AngleRad;
  double AngleNorm;
  S32 Quadrant;
  S32 CenterX;
  S32 CenterY;
  S32 CurrX;
  S32 CurrY;
  S32 PrevRotX;
  S32 PrevRotY;
  S32 x;
  S32 y;
  S32 xrot;
  S32 yrot;
  GRCONTEXTPTR pSrcGC;
  PIXELPOS RotAreaSrcOrg;
  PIXELPOS RotAreaDestOrg;
  PIXELDIM RotAreaDim;
  S32 IntSinAngle;
  S32 IntCosAngle;
  S32 IntShearX;
  S32 IntShearY;
} GP_ROTCONTEXT;

// 200 directions, i * 2 pi / 200, to six decimal places.
extern const double gl_cos[200];
extern const double gl_sin[200];

ERRORCODE gr_DrawArc(GRCONTEXTPTR gc, S32 dx, S32 dy, double startAngle, double endAngle, S32 radius);
ERRORCODE gr_SetRotationAngle(GP_ROTCONTEXT* rc, double degrees);
ERRORCODE gr_StepRotationAngle(GP_ROTCONTEXT* rc, double degrees);
ERRORCODE gr_ResetRotationContext(GP_ROTCONTEXT* rc);
ERRORCODE gr_SetCenterOfRotation(GP_ROTCONTEXT* rc, S32 x, S32 y);
ERRORCODE gr_SetRotationAreaSource(GP_ROTCONTEXT* rc, GRCONTEXTPTR gc);
ERRORCODE gr_SetRotationAreaDim(GP_ROTCONTEXT* rc, S32 width, S32 height);
ERRORCODE gr_SetRotationAreaSrcOrg(GP_ROTCONTEXT* rc, S32 x, S32 y);
ERRORCODE gr_SetRotationAreaDestOrg(GP_ROTCONTEXT* rc, S32 x, S32 y);
ERRORCODE gr_RotatePoint(GP_ROTCONTEXT* rc, S32 x, S32 y, S32* xOut, S32* yOut);
ERRORCODE gr_PutStraightPoint(GP_ROTCONTEXT* rc, S32 x, S32 y, S32* xOut, S32* yOut);
void gr_SUB_CheckAndSetRotAng(GP_ROTCONTEXT* rc, double degrees);
