// Whole screens of dialogs and message blocks drawn with the unit's fonts and
// colours, compared pixel for pixel with the PNGs in tests/dialog/expected/
// (tests/support/screen_compare.h). Every run also writes the screens it drew to
// the build tree (dialog_*.png) for a person to look at. After a deliberate
// change of the drawing or of the fonts, a person looks at the new pictures and
// then makes them the expected ones with VELMAR_UPDATE_EXPECTED=1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_surface.h"
#include "dialog/u_dialog.h"

namespace {

constexpr COLOR kScreen = 0x2945;  // a dark chart-like background

// Alarm-style dialogs: a banner at the top, a question with No and Yes in the
// middle of the screen, and a note with icons at the bottom.
TEST(DialogScreens, DialogsAndChoices) {
  Surface s(800, 480, kScreen);
  const char *banner = "Simulator Mode";
  U_DIALOG_vDrawDialog(
      &s.bm, banner, std_16x17_font_def_ptr, 0,
      static_cast<U16>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(banner)) + 10),
      nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_TOP);
  U_DIALOG_vDrawDialogWithConfirm(
      &s.bm, "Delete all waypoints, routes and tracks from the unit? This cannot be undone.", std_11x14_font_def_ptr, 2,
      533, "No", "Yes", JUSTIFICATION_CENTER, JUSTIFICATION_SCREEN_CENTER, TRUE, TRUE);

  // A warning sign 20 x 18 of icon-palette colours: a yellow triangle outlined in black.
  constexpr S32 kW = 20, kH = 18;
  std::vector<U8> nibbles(kW * kH / 2, 0xFF);
  auto put = [&](S32 x, S32 row, U8 index) {
    U8 &b = nibbles[static_cast<size_t>(row * kW + x) / 2];
    b = (x % 2 == 0) ? static_cast<U8>((b & 0x0F) | (index << 4)) : static_cast<U8>((b & 0xF0) | index);
  };
  for (S32 row = 0; row < kH; ++row) {
    const S32 half = row / 2 + 1;
    for (S32 x = kW / 2 - half; x < kW / 2 + half; ++x) {
      const bool edge = x == kW / 2 - half || x == kW / 2 + half - 1 || row == kH - 1;
      const bool mark = (x == kW / 2 - 1 || x == kW / 2) && ((row >= 6 && row <= 12) || row == 15);
      put(x, row, edge || mark ? 0 : 7);
    }
  }
  const U8 transparent = 15;
  const ICON warning{nibbles.data(), &transparent, kW, kH, ICON_TRANSPARENT_COLOR, static_cast<U32>(nibbles.size()), 1};
  U_DIALOG_vDrawDialog(&s.bm, "Shallow water! The depth is less than the alarm setting of 5.0 ft. Press EXIT to clear.",
                       std_11x14_font_def_ptr, 2, 360, &warning, &warning, JUSTIFICATION_LEFT, JUSTIFICATION_BOTTOM);
  CheckScreen(s.bm, "dialog", "dialogs");
}

// Message blocks: a help line across the bottom, the outlined empty-list note,
// two blocks stacked from the top left by their returned heights, and a
// right-aligned block.
TEST(DialogScreens, MessageBlocks) {
  Surface s(800, 480, kScreen);
  POINT bottom{0, 0};
  U_DIALOG_u32DrawMessageBlock(&s.bm, "Press and hold to set shortcut", std_11x14_font_def_ptr, 0, JUSTIFICATION_CENTER,
                               JUSTIFICATION_BOTTOM, &bottom, 800, gCOLOR_pcolColorTable[32],
                               gCOLOR_pcolColorTable[35]);

  const char *empty = "No Images Found";
  const U32 width = G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(empty)) + 10;
  POINT note{static_cast<S32>((800 + 160 - width) / 2), 240};
  U_DIALOG_vDrawMessageBlockOutlined(&s.bm, empty, std_16x17_font_def_ptr, 0, JUSTIFICATION_CENTER,
                                     JUSTIFICATION_BOTTOM, &note, width, gCOLOR_pcolColorTable[35],
                                     gCOLOR_pcolColorTable[32], gCOLOR_pcolColorTable[32]);

  POINT top{10, 469};
  const U32 h1 = U_DIALOG_u32DrawMessageBlock(
      &s.bm, "Recording to card 1: 12 minutes recorded, about 3 hours of space left on the card.",
      std_11x14_font_def_ptr, 3, JUSTIFICATION_LEFT, JUSTIFICATION_TOP, &top, 300, 0x0010, 0xFFFF);
  top.y -= static_cast<S32>(h1) + 4;
  U_DIALOG_u32DrawMessageBlock(&s.bm, "Software update found on card 2. Checking the file, please wait.",
                               std_11x14_font_def_ptr, 3, JUSTIFICATION_CENTER, JUSTIFICATION_TOP, &top, 300, 0x8000,
                               0xFFE0);
  POINT right{480, 400};
  U_DIALOG_vDrawMessageBlockOutlined(&s.bm, "Network source lost: sonar from unit Bow Station", std_16x17_font_def_ptr,
                                     2, JUSTIFICATION_RIGHT, JUSTIFICATION_CENTER, &right, 280, 0xFFFF, 0x0000, 0xF800);
  CheckScreen(s.bm, "dialog", "message_blocks");
}

}  // namespace
