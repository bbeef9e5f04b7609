// The lake chart's depth under a pixel and the decompression of its object
// and name records. Depth texts fit in kDepthTextBytes.
#pragma once

#include <cstddef>

#include "lakechart/cl_image.h"
#include "types.h"

constexpr int kDepthTextBytes = 48;

// Debug marks on depth texts: "(SR)" or "(CT)" after the number.
extern S32 Dbug;
// The LZO error of the last failed DecompressBinaryRecord.
extern int LZOerror;

// 2 with "<d> feet " for a contour line, 1 with "<d> feet " or
// "<d> to <u> feet " for a depth area and "-999" for water without a depth
// symbol, 0 for land, an unknown symbol or a pixel outside the tile (the
// text then left as it was). The pixel's palette entry goes to entry.
int GetTileElevAtPoint(int column, int row, const ImageTile *tile, U8 entry[4], char text[kDepthTextBytes]);
// LZO1X into out: the bytes produced, 0 when the record is damaged or does not fit.
size_t DecompressBinaryRecord(U8 *out, size_t capacity, const U8 *in, size_t length);

// The object-text enumeration behind the cursor page and the contour pick:
// first the depth under (or, for a contour line, nearest to) the centre,
// then the texts of the objects around it. Allocated from the library heap.
struct ObjectTextEnum {
  S32 x, y;           // centre, world metres
  double radius;      // metres
  double resolution;  // metres per pixel
  S32 searchPixels;
  S32 grid;           // grid index of the depth found
  S32 foundX, foundY;  // world metres of the contour pixel found
  S32 tile;
  S32 column, row;
  S32 kind;  // 0 none, 1 contour line, 2 area
  U8 entry[4];
  S32 firstCall;
  struct ObjectEnum *inner;  // the names or points after the depth
  S32 innerType;
};
// Sets VCImageBounds to the centre +- (radius + 1); 0 when memory is short.
// A resolution of 0 (a caller without a chart scale) counts as 1 m/px.
int SHMBeginEnumObjectsText(S32 x, S32 y, double radius, double resolution, ObjectTextEnum **out);
// 1 with the next text (at most limit characters and a terminator), 0 at the end.
int SHMEnumNextObjectText(ObjectTextEnum *e, char *buffer, int limit);
void SHMEndEnumObjectsText(ObjectTextEnum *e);

// What an enumeration returns, from the library heap (the caller frees it).
struct LakeObject {
  S32 kind;  // 3, 4, 11, 12 or 13
  S32 type;
  S32 population;
  S32 count;
  S32 x, y;  // world metres
  U8 unset[8];
  S32 textLength;
  char text[1];
};
// One enumeration of the points or names of a cell-index file around a centre.
struct ObjectEnum;

// Limits of the name enumeration (MinPopulation is 0 in the object-text enumeration).
extern S32 MinPopulation, MaxNamesPerTile, WantExtendedText;

// 1 with the enumeration open; 0 when its file is missing, unreadable or
// names a grid the data set lacks (nothing is left open).
int SHMBeginEnumObjects(S32 x, S32 y, double radius, double resolution, S32 type, ObjectEnum **out);
// 1 with the next point (or name) of the wanted kind inside the box, 0 at the end.
int SHMEnumNextObject(ObjectEnum *e, LakeObject **out);
int SHMEnumNextName(ObjectEnum *e, LakeObject **out);
void SHMEndEnumObjects(ObjectEnum *e);
// Square metres of one cell of the enumeration's grid.
double SHMEnumCellArea(const ObjectEnum *e);
// 1 with the type's name from "objlst.txt" (at most limit characters), else 0.
int SHMGetObjectNameFromID(S32 type, char *buffer, int limit);
// The cursor page's enumeration at a latitude and longitude (see SHMBeginEnumObjectsText).
int ClBeginEnumObjectsText(void *instance, double latitude, double longitude, double radius, double resolution,
                           ObjectTextEnum **out);
int ClEnumNextObjectText(ObjectTextEnum *e, char *buffer, int size);
void ClEndEnumObjectsText(ObjectTextEnum *e);

// The contour depth labels of one sub-file over the rendered window, a cell
// at a time. A cell's block comes from the library heap; the caller frees it.
constexpr int kContourTextBytes = 12;
struct ContourTextRecord {
  S16 mark;  // 0: the record begins a new label
  U8 character;
  S16 x, y;  // 1/10,000 of the cell from its west and its north edge
  S16 angle;  // tenths of a degree
  S16 size;
};
struct ContourTextTile {
  S32 cell;
  U8 letter;  // the sub-file
  U8 spare[3];
  S32 count;
  S32 cursorX, cursorY;
  MNMX bounds;  // the cell's, world metres
  U8 records[1];  // count records of kContourTextBytes
};
struct ContourTextCursor {
  S32 x, y;
};
// Opens "ctext<letter>.bin" for a window of width x height pixels at
// metresPerPixel around (cx, cy), restarting the placed-label list: 1 when
// open; 0 (nothing left open) when the file is missing or names a grid the
// data set lacks.
int GetSHMCTextInit(int width, int height, S32 cx, S32 cy, double metresPerPixel, ContourTextCursor *cursor,
                    char letter);
// The next cell with labels that meets the window; null when it is done.
ContourTextTile *GetSHMCTextTile(ContourTextCursor *cursor);
void GetSHMCTextTerminate(void);
void DecodeTextRec(ContourTextRecord *out, const U8 *in);
