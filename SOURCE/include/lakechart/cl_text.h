// Text on lake images: the data set's bitmap fonts (fonts.txt and the font
// files it names), rotated text with a one-pixel halo drawn straight into
// the 8-bit image, contour depth labels, and the two filters that keep
// labels from crowding (distance between depth labels, overlap of names).
#pragma once

#include "lakechart/cl_chart.h"
#include "lakechart/cl_image.h"
#include "types.h"

struct ClGlyph {
  S32 code, offset, width, height;  // code 0: no glyph
};
struct ClFontEntry {
  S32 size;
  char file[128];
};
// The font state: slot 1 the fallback glyph, slots 2..97 the codes 32..127.
struct TextImages {
  ClFontEntry *table;
  int entries;
  U8 loadedSize;
  U8 *pixels;
  long pixelBytes;
  ClGlyph slots[98];
};

int TextImagesInit(TextImages *ti, const char *folder, int size);
int TextChangeFontSize(TextImages *ti, const char *folder, int size);
int TextImagesAreValid(const TextImages *ti);
void TextImagesDestroy(TextImages *ti);
// Colours are palette packed: red + green x 256 + blue x 65,536; halo 0: none.
void TextRender(TextImages *ti, ClImage *image, const char *text, int length, int centred, int x, int y, int angle,
                int size, U32 colour, U32 halo);
void DrawText(const TextImages *ti, int anchorX, int anchorRow, ClImage *image, int startX, int startRow, int angle,
              const char *text, int length, U8 index);

// What the finishing of a render draws with: the output image (the caller's
// pixels), its world centre and turn, the symbol bitmap last drawn, the
// fonts, and the errors to report (fonts, symbols).
struct ClRenderState {
  ClInstance *instance;
  ClImage out;
  S32 cx, cy;
  int rotation;
  char symbolPath[128];
  ClImage symbol;
  TextImages text;
  int errors[2];
};
// The whole-degree angle a label of angle tenths is drawn at in a view turned by rotation degrees.
int LabelDegrees(int tenths, int rotation);
void VCDisplayTextChar(ClRenderState *state, const char *text, int length, S32 x, S32 y, int angle, int size,
                       U32 colour, U32 halo);
// The label's text for a depth in the data set's unit (feet, or quarter metres).
void DepthLabelText(int depth, char *buffer, int length);
void DisplayTextChar(ClRenderState *state, const char *chars, int count, S32 x, S32 y, int angle, int size,
                     int unfiltered);

// Contour labels placed in this render.
constexpr int kMaxTextInImage = 2048;
struct ClPlacedLabel {
  S32 x, y, depth;
};
extern ClPlacedLabel TextInImageBuffer[kMaxTextInImage];
extern S32 nTextInImage, DoFilter, FlipText, ii, ContourLabelsCounted;
int FilterNearbyText(int depth, S32 x, S32 y);

// Names placed in this render.
struct ClNameOnScreen {
  S32 box[4];
  S32 priority, value;
  const void *symbol;
  S32 colour, kind;
  char text[68];
};
extern ClNameOnScreen *NamesOnScreenBuffer;
extern S32 nNamesOnScreen, MaxNamesOnScreen, MinDistBetweenShields;
// Room for names in an image of width x height pixels.
S32 NamesOnScreenFor(int width, int height);
int RoomForNameOnScreen(const char *text, int length, int kind, int priority, int value, const void *symbol,
                        U32 colour, const S32 box[4]);

// Draws the symbol bitmap file at a world position, scaled by percent, white
// transparent; the last file drawn stays loaded in the state. A file that
// cannot be loaded draws nothing and its error stays in errors[1].
void VCDisplayBitmap(ClRenderState *state, const char *path, int percent, S32 easting, S32 northing);
