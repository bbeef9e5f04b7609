// The symbology tables of the presentation layer, indexed by the layer number
// (the layer code shifted right by 2), and the dash patterns of lines.
#include "pl_private.h"

namespace pl {

namespace {
// Both row numbers are -1, which is no valid index, so the style has to be tested before either
// row is looked up.
constexpr AREA_DRAW_ROW kNone = {PL_DRAW_NOTHING, -1, -1};
// The fill row stays -1, so a reader must not index AreaData for such a layer.
constexpr AREA_DRAW_ROW Border(S32 row) { return {PL_DRAW_BORDER, row, -1}; }
constexpr AREA_DRAW_ROW Fill(S32 row) { return {PL_DRAW_FILL, -1, row}; }
// The border row comes first and the fill row second: Both(19, 6) takes BorderData[19] and
// AreaData[6].
constexpr AREA_DRAW_ROW Both(S32 border, S32 fill) { return {PL_DRAW_FILL_AND_BORDER, border, fill}; }
constexpr AREA_DATA Solid(WL_COLOR colour) { return {colour, 1, PL_SOLID}; }

// Only the line type marks the layer as not drawn. The colour is no sign of it, since kBlack is
// also the colour of layers that are drawn.
constexpr LINE_DRAW_ROW kNoLine = {kBlack, PL_LINE_NOT_DRAWN, 1};
// Without a type the line is solid, and the width is 1 in every row.
constexpr LINE_DRAW_ROW Line(WL_COLOR colour, U8 type = 0) { return {colour, type, 1}; }
}  // namespace

// The position in the list is the layer number, eight to a source line, so inserting or removing
// an entry shifts all later layers. Layer 14, for example, is Both(19, 6): a solid black border
// around a solid white fill. Each border and fill row is named by exactly one layer, so changing a
// row there restyles that layer alone.
const AREA_DRAW_ROW AreaDrawData[kLayerRows] = {
    kNone,      kNone,     Border(0),  Both(1, 0), kNone,      Fill(1),    Border(2),   kNone,
    Fill(2),    Fill(3),   Fill(4),    Fill(5),    Border(3),  kNone,      Both(19, 6), Fill(7),
    Fill(8),    Fill(9),   Fill(10),   kNone,      Border(4),  Border(5),  kNone,       Border(6),
    Border(7),  Border(8), Fill(11),   kNone,      kNone,      Border(9),  kNone,       Border(10),
    Border(11), Fill(12),  Fill(13),   kNone,      Border(12), Border(13), kNone,       Both(14, 16),
    Border(15), Fill(14),  Border(16), Fill(15),   Border(17), Border(18), kNone,       kNone,
    kNone,      kNone,     kNone,      kNone,      kNone,      kNone,      kNone,       kNone,
    kNone,      kNone,     kNone,      kNone,      kNone,      kNone,      kNone,       kNone,
};

// Rows are found by the numbers in AreaDrawData, not by layer, so reordering them means
// renumbering there. The type 255 in row 2 lies outside the 16 dash patterns and must not index
// their table.
const BORDER_ROW BorderData[20] = {
    {kMagenta, 0, 1}, {kGreen, 4, 1},   {kRed, 255, 1},   {kBlack, 4, 1},   {kRed, 4, 1},
    {kBlack, 2, 1},   {kBlack, 2, 1},   {kBlack, 4, 1},   {kBlack, 4, 1},   {kRed, 4, 1},
    {kBlack, 2, 1},   {kMagenta, 4, 1}, {kMagenta, 4, 1}, {kMagenta, 0, 1}, {kBlack, 4, 1},
    {kBlack, 4, 1},   {kRed, 4, 1},     {kBlack, 4, 1},   {kMagenta, 4, 1}, {kBlack, 0, 1},
};

// Also reached through the numbers in AreaDrawData. Row 14 gives its colour directly with
// WL_DIRECT instead of naming a palette entry.
const AREA_DATA AreaData[17] = {
    {kMagenta, 5, 0}, Solid(kBlack),    Solid(kGrey),       Solid(kWhite),     {kMagenta, 1, 0},
    {kMagenta, 1, 0}, Solid(kWhite),    Solid(kPaleYellow), {kDarkGrey, 1, 0}, Solid(kMagenta),
    {kMagenta, 1, 0}, Solid(kDarkGrey), Solid(kDarkGrey),   Solid(kDarkGrey),  Solid(WL_DIRECT | 0x9F20),
    Solid(kBlue),     Solid(kWhite),
};

// Indexed by layer number directly and independent of the area table: layer 15 has a pale yellow
// fill as an area but a solid black line here.
const LINE_DRAW_ROW LineDrawData[kLayerRows] = {
    kNoLine,        kNoLine,         Line(kMagenta),   Line(kGreen),      kNoLine,         Line(kBlack),
    Line(kRed, 4),  Line(kRed),      Line(kDarkGrey),  Line(kDarkGrey),   Line(kMagenta),  Line(kMagenta, 3),
    Line(kRed, 4),  kNoLine,         Line(kLightCyan), Line(kBlack),      Line(kDarkGrey), Line(kMagenta),
    Line(kMagenta), kNoLine,         Line(kRed),       Line(kBlack, 2),   Line(kBlack),    Line(kBlack, 2),
    Line(kBlack),   Line(kBlack, 4), Line(kDarkGrey),  Line(kBlack, 254), Line(kGrey),     Line(kRed),
    Line(kBlack),   Line(kBlack, 2), Line(kMagenta),   Line(kDarkGrey),   Line(kDarkGrey), kNoLine,
    Line(kMagenta), Line(kMagenta),  Line(kBlack),     Line(kBlack, 4),   Line(kBlack),    Line(kLightGreen),
    Line(kRed),     Line(kBlue),     Line(kBlack, 4),  kNoLine,           kNoLine,         kNoLine,
    kNoLine,        kNoLine,         kNoLine,          kNoLine,           kNoLine,         kNoLine,
    kNoLine,        kNoLine,         kNoLine,          kNoLine,           kNoLine,         kNoLine,
    kNoLine,        kNoLine,         kNoLine,          kNoLine,
};

// Layer 15 is Fill(7), and AreaData[7] is pale yellow. The layer must keep a fill row, because a
// -1 here would read before the table.
WL_COLOR LandColour() { return AreaData[AreaDrawData[15].s32FillRow].AreaColor; }

}  // namespace pl

// The dash patterns of lines, eight bytes each: the line runs through their
// 64 bits, so the row layout only groups the bits.
const U8 PL_Pattern_Table8x8[pl::kDashCount * pl::kDashBytes] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 0 solid
    0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,  // 1
    0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,  // 2 dotted
    0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC,  // 3 short dashes
    0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8,  // 4 long dashes
    0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 5
    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 6
    0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 7
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 8 nothing
    0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00,  // 9
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,  // 10
    0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88,  // 11
    0xA8, 0xA8, 0xA8, 0xA8, 0xA8, 0xA8, 0xA8, 0xA8,  // 12
    0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11,  // 13
    0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA,  // 14
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 15
};
