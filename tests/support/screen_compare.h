// Whole screens compared with pictures a person has looked at. A test draws a
// screen and calls CheckScreen: the drawn screen is written to the build tree
// (<area>_<name>.png) for a person to look at, and compared pixel for pixel with
// tests/<area>/expected/<name>.png. After a deliberate change of the drawing, a
// person looks at the new picture and then makes it the expected one by running
// the test with VELMAR_UPDATE_EXPECTED=1.
//
// The comparison is of the decoded pixels in the screen's own RGB565, not of the
// file bytes: how a picture was compressed, or how its channels were widened to
// 8 bits (top bits repeated, or scaled by 255/31 and 255/63), is not what a
// test checks, and both widenings keep the RGB565 value in their top bits.
#pragma once

#include <string>
#include <vector>

#include "types.h"

namespace screentest {

// The variable's value, or the fallback when it is unset or empty.
std::string EnvOr(const char *name, const char *fallback);

// A rectangle of the screen a comparison leaves out: x0 <= x < x1, y0 <= y < y1.
struct Area {
  U32 x0, y0, x1, y1;
};

// A PNG file as 8-bit RGB, top row first.
bool ReadPngRgb(const std::string &path, std::vector<U8> &rgb, U32 &width, U32 &height);

// A PNG file as RGB565 (the top bits of each 8-bit channel), top row first.
bool ReadPng565(const std::string &path, std::vector<U16> &pixels, U32 &width, U32 &height);

// Writes the drawn screen (RGB565, top row first) for a person and compares it
// with the expected PNG of the area, or replaces that one when
// VELMAR_UPDATE_EXPECTED=1 (and skips the test, so that nobody mistakes a
// rewrite for a pass). Fails the calling test on any difference outside the
// areas left out (for what a test cannot pin down, which it checks otherwise).
void CheckScreen(const std::vector<U16> &pixels, U32 width, U32 height, const std::string &area,
                 const std::string &name, const std::vector<Area> &leftOut = {});

}  // namespace screentest
