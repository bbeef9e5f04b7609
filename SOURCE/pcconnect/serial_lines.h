// What the two line protocols of serial channel 0 share: the line ends and
// the lookup of a command letter in a constant table.
#pragma once

#include "types.h"

namespace serial_lines {

constexpr U8 CR = 13;
constexpr U8 LF = 10;

// CR and LF each end a line.
inline bool bIsLineEnd(U8 c) { return c == CR || c == LF; }

// The row of a command letter in a table of rows with a u8FunctionCode, or -1.
template <typename Row, U32 N>
int nFindCommand(const Row (&table)[N], U8 c) {
  for (U32 i = 0; i < N; ++i)
    if (table[i].u8FunctionCode == c) return static_cast<int>(i);
  return -1;
}

}  // namespace serial_lines
