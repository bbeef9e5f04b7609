// A small hand-made font whose widths make every wrap and position easy to
// reckon: 10 rows (2 below the baseline), the space 3 pixels wide and blank,
// 'i' 2, 'W' 9, 'X' 5 with only its left column inked, every other printable
// character 5 pixels wide and solid. A line with baseline b inks rows b-2 to b+7.
#pragma once

#include <array>
#include <vector>

#include "gfx_assets/g_fonts.h"

class DialogTestFont {
 public:
  static constexpr U32 HEIGHT = 10;
  static constexpr U32 DESCENDER = 2;

  DialogTestFont() {
    for (int c = 32; c < 127; ++c) {
      U32 w = 5;
      if (c == ' ') w = 3;
      if (c == 'i') w = 2;
      if (c == 'W') w = 9;
      const U32 rowBytes = (w + 7) / 8;
      std::vector<BYTE> &bits = bits_[c];
      bits.assign(rowBytes * HEIGHT, 0);
      for (U32 row = 0; row < HEIGHT; ++row) {
        for (U32 col = 0; col < w; ++col) {
          const bool ink = c != ' ' && (c != 'X' || col == 0);
          if (ink) bits[row * rowBytes + col / 8] |= static_cast<BYTE>(0x80u >> (col % 8));
        }
      }
      desc_[c] = CHAR_DESC{bits.data(), w, static_cast<U32>(bits.size())};
      table_[c] = &desc_[c];
    }
    font_ = FONT_DEF{};
    font_.ppCharDesc = table_.data();
    font_.u32Height = HEIGHT;
    font_.u32Ascender = 2;
    font_.u32Descender = DESCENDER;
    font_.u32MaxWidth = 9;
  }
  DialogTestFont(const DialogTestFont &) = delete;
  DialogTestFont &operator=(const DialogTestFont &) = delete;
  const FONT_DEF *Font() const { return &font_; }

 private:
  std::array<std::vector<BYTE>, 256> bits_{};
  std::array<CHAR_DESC, 256> desc_{};
  std::array<const CHAR_DESC *, 256> table_{};
  FONT_DEF font_{};
};
