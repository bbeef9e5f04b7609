// A small drawing surface for the raster library's tests.
#pragma once

#include "GRLIB/grlib.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TestSurface {
 public:
  TestSurface(S32 w, S32 h, U16 fill = 0) : w_(w), h_(h), words_(static_cast<size_t>((w + 1) / 2) * h + 4, 0) {
    Fill(fill);
    gr_InitGC(&gc, PIXELDIM{w, h}, words_.data());
    gr_SetPatternStatus(&gc, 0);
    gr_SetBitmapZoom(&gc, 1, 1);
    gr_SetBitmapDirection(&gc, 0);
    gr_SetTranspAttr(&gc, 0, 15);
    gr_SetColor(&gc, static_cast<S32>(0x8000FFFFu));
  }

  void Fill(U16 c) {
    for (size_t i = 0; i < Words(); ++i) words_[i] = c | (U32{c} << 16);
  }

  // The pixel at column x, row r (row 0 at the top).
  U16 At(S32 x, S32 r) const {
    const U32 w = words_[static_cast<size_t>(r) * Rowsize() + x / 2];
    return static_cast<U16>((x & 1) ? w >> 16 : w & 0xFFFF);
  }
  void Set(S32 x, S32 r, U16 c) {
    U32& w = words_[static_cast<size_t>(r) * Rowsize() + x / 2];
    w = (x & 1) ? ((w & 0xFFFF) | (U32{c} << 16)) : ((w & 0xFFFF0000u) | c);
  }

  // Pixels that differ from `background`, as (column, row).
  std::set<std::pair<S32, S32>> Painted(U16 background = 0) const {
    std::set<std::pair<S32, S32>> out;
    for (S32 r = 0; r < h_; ++r)
      for (S32 x = 0; x < w_; ++x)
        if (At(x, r) != background) out.insert({x, r});
    return out;
  }
  size_t Count(U16 background = 0) const { return Painted(background).size(); }

  // Rows as text, '#' for painted, '.' for background: for failure messages.
  std::string Dump(U16 background = 0) const {
    std::string s;
    for (S32 r = 0; r < h_; ++r) {
      for (S32 x = 0; x < w_; ++x) s += At(x, r) != background ? '#' : '.';
      s += '\n';
    }
    return s;
  }

  // The words past the surface's end stay untouched: a guard against writes
  // beyond the buffer that the sanitizer would not see inside the vector.
  bool GuardIntact() const {
    for (size_t i = Words(); i < words_.size(); ++i)
      if (words_[i] != 0) return false;
    return true;
  }

  std::vector<U32> Snapshot() const { return std::vector<U32>(words_.begin(), words_.begin() + Words()); }
  S32 W() const { return w_; }
  S32 H() const { return h_; }
  U32* Buffer() { return words_.data(); }

  GR_CONTEXT gc{};

 private:
  size_t Rowsize() const { return static_cast<size_t>((w_ + 1) / 2); }
  size_t Words() const { return Rowsize() * static_cast<size_t>(h_); }
  S32 w_, h_;
  std::vector<U32> words_;
};

// A direct RGB565 colour for gr_SetColor.
inline S32 Direct(U16 c) { return static_cast<S32>(0x80000000u | c); }

using PixelSet = std::set<std::pair<S32, S32>>;
