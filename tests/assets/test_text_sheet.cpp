// The text sheet: every bitmap font in both font sets and the TrueType text
// (upright, fixed-width digits, rotated, outlined) drawn on one screen and
// written to text_sheet.png in the build tree for a person to look at. The test
// also checks that each drawn line ends where its measurement says.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_ttf.h"
#include "screen_png.h"
#include "test_surface.h"
#include "util/u_unicode.h"

namespace {

std::string Coded(const char *utf8, FONT_SET set) {
  char buf[256];
  EXPECT_GE(U_UNICODE_nFromUtf8(buf, sizeof buf, utf8, set), 0) << utf8;
  return buf;
}

TEST(TextSheet, AllFontsOnOneScreen) {
  ASSERT_TRUE(G_TRUETYPE_bInit());
  Surface s(800, 480, 0xFFFF);
  const COLOR ink = 0x0000;
  S32 y = 480;
  auto line = [&](const FONT_DEF *font, const std::string &text) {
    y -= static_cast<S32>(font->u32Height);
    POINT a{4, y + static_cast<S32>(font->u32Descender)};
    const BYTE *t = reinterpret_cast<const BYTE *>(text.c_str());
    G_STRING_vPut(&s.bm, ink, &a, font, t);
    EXPECT_EQ(a.x, 4 + static_cast<S32>(G_STRING_u32GetWidth(font, t)));
  };
  line(&velmar_11x14_font_def, Coded("11x14 Depth 12.5 ft °C ÀÉÓÕÜ ąčęłńšžő ÇĞİŞ ΓΔΘΛΞΠΣΦΨΩ", FONT_SET_1));
  line(&velmar_11x14_Cro_Rus_font_def, Coded("11x14 Глубина 12,5 м Čćđšž Ёё АБВГДЕЖЗИЙКЛМНОП", FONT_SET_2));
  line(&velmar_16x17_font_def, Coded("16x17 Sonar Chart Waypoint °C äöüß ÆØÅ", FONT_SET_1));
  line(&velmar_16x17_Cro_Rus_font_def, Coded("16x17 Сонар Карта Путевая точка Čćđ", FONT_SET_2));
  line(&f9x14_font_def, Coded("f9x14 0123456789 12.5", FONT_SET_1));
  line(&f15x21_font_def, Coded("f15x21 0123456789 -.:", FONT_SET_1));
  line(&f18x32_font_def, Coded("f18x32 0123456789", FONT_SET_1));
  line(&f21x38_font_def, Coded("f21x38 012345678", FONT_SET_1));
  line(&atwentfourfourthreegreek_font_def, Coded("24x43 ΑΒΓΔ Sea", FONT_SET_1));
  // The large digit fonts side by side.
  S32 x = 4;
  const S32 yBig = 8;
  for (const FONT_DEF *f : {&f31x57_font_def, &f34x62_font_def, &f40x71_font_def, &f44x76_font_def}) {
    POINT a{x, yBig};
    const BYTE *t = reinterpret_cast<const BYTE *>("10.5");
    G_STRING_vPut(&s.bm, ink, &a, f, t);
    x = a.x + 12;
  }
  // TrueType: upright in both codings, fixed digits, rotated, outlined.
  char latin[] = "TrueType 12.5 kn \xC0";
  POINT t1{430, 150};
  G_TRUETYPE_vSelectFontSet(0);
  G_TRUETYPE_vPut(&s.bm, latin, &t1, 0x001F, 22, 0);
  const std::string cyr = Coded("Скорость 12,5", FONT_SET_2);
  G_TRUETYPE_vRemoveList();
  G_TRUETYPE_vSelectFontSet(1);
  POINT t2{430, 120};
  G_TRUETYPE_vPut(&s.bm, const_cast<char *>(cyr.c_str()), &t2, 0x001F, 22, 0);
  G_TRUETYPE_vRemoveList();
  G_TRUETYPE_vSelectFontSet(0);
  char digits1[] = "1111", digits2[] = "8080";
  POINT t3{430, 90}, t4{430, 62};
  G_TRUETYPE_vPutNumWidthFixed(&s.bm, digits1, &t3, 0xF800, 26, 0);
  G_TRUETYPE_vPutNumWidthFixed(&s.bm, digits2, &t4, 0xF800, 26, 0);
  EXPECT_EQ(G_TRUETYPE_u32GetWidthNumWidthFixed(digits1, 26, 0), G_TRUETYPE_u32GetWidthNumWidthFixed(digits2, 26, 0));
  char rotated[] = "Rotated 30";
  const POINT anchor{640, 20}, centre{0, 0};
  G_TRUETYPE_vPutRotated(&s.bm, rotated, &anchor, &centre, 0.5235987755982988, 0x0360, 24, 0);
  char outlined[] = "Outlined";
  POINT t5{600, 100};
  G_TRUETYPE_vPutOutlined(&s.bm, outlined, &t5, 0xFFFF, 30, 0, 0x0000);

  const char *dir = getenv("VELMAR_BUILD_DIR");
  const std::string path = std::string(dir ? dir : ".") + "/text_sheet.png";
  std::string error;
  ASSERT_TRUE(SCREEN_bWritePng(path, s.TopDown(), 800, 480, error)) << error;
}

}  // namespace
