// The self-test view of the system status state: the unit's addresses, serial
// numbers, supply voltage, operating time, software version and model, read
// afresh at every drawing (view task's thread). A value that cannot be read
// shows "-----".
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "database/u_model.h"
#include "database/u_version.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_box.h"
#include "network/t_ethernet.h"
#include "startup/t_startup.h"
#include "t_startup_edit_private.h"
#include "texts/text_tables.h"

namespace {

// Paints the whole status page anew on each call and keeps nothing in between.
// T_STARTUP_vDrawSelfTestView clears the bitmap, draws the title bar and the footer, then stacks
// the rows from the bottom up, since y = 0 is the lower edge. A row paints its boxes first and its
// texts over them, and the next row starts from its label. The helpers above it share the colours
// and the centring.
constexpr int COL_PAGE = 196;
constexpr int COL_PANEL = 197;
constexpr int COL_OUTLINE = 198;
constexpr int COL_TEXT = 199;

constexpr S32 VIEW_X = 160, VIEW_W = 640;
constexpr S32 TITLE_H = 34;
// A full box is as wide as two halves and the 2 pixels between them, 313 + 2 + 313 = 628, and the
// right half starts at 166 + 313 + 2 = 481.
constexpr S32 BOX_H = 34, HALF_W = 313, FULL_W = 628;
constexpr S32 LEFT_BOX_X = 166, RIGHT_BOX_X = 481, LEFT_HALF_X = 160, RIGHT_HALF_X = 480, HALF_SPAN = 320;
constexpr S32 FIRST_ROW_GAP = 6;
const char MISSING[] = "-----";

COLOR Col(int index) { return gCOLOR_pcolColorTable[index]; }
const BYTE *Bytes(const char *text) { return reinterpret_cast<const BYTE *>(text); }
S32 Width(const FONT_DEF *f, const char *text) { return static_cast<S32>(G_STRING_u32GetWidth(f, Bytes(text))); }
S32 Height(const FONT_DEF *f) { return static_cast<S32>(G_FONTS_u32GetHeight(f)); }
S32 Core(const FONT_DEF *f) { return static_cast<S32>(G_FONTS_u32GetCoreHeight(f)); }

void Text(BITMAP *b, const FONT_DEF *f, S32 x, S32 y, const char *text) {
  POINT p{x, y};
  G_STRING_vPut(b, Col(COL_TEXT), &p, f, Bytes(text));
}
// Centred in the span from x, w wide.
void Centred(BITMAP *b, const FONT_DEF *f, S32 x, S32 w, S32 y, const char *text) {
  // With w = 313 and a text 100 wide the offset is 213 / 2 = 106. The signed width lets a text
  // wider than the span start left of x and stick out on both sides.
  Text(b, f, x + (w - Width(f, text)) / 2, y, text);
}
void Box(BITMAP *b, S32 x, S32 y, S32 w, S32 h) {
  POINT p{x, y};
  G_BOX_vDrawRoundedFilled(b, Col(COL_PAGE), &p, static_cast<U32>(w), static_cast<U32>(h), 6);
}
// The baseline that centres a font's capitals in a box of height h at y.
S32 Middle(const FONT_DEF *f, S32 y, S32 h) { return y + (h - Core(f)) / 2; }

// The return value alone tells whether pu32 may be used; the two null arguments decline the
// further results, such as the validity flag.
bool Fetch(FOURCHARID id, U32 *pu32) { return H_DATABASE_bFetchU32(id, pu32, nullptr, nullptr) != FALSE; }

const char *Lang(const char *const *table) { return T_STARTUP_pcTextIn(table, static_cast<U32>(nCurrentLanguage())); }

// A value in the large font followed by its unit in the small one, centred
// together in a half and vertically in its box.
void ValueWithUnit(BITMAP *b, S32 halfX, S32 boxY, const char *value, const char *unit) {
  const FONT_DEF *big = f18x32_font_def_ptr, *small = std_11x14_font_def_ptr;
  const bool hasUnit = unit != nullptr;
  const S32 w = Width(big, value) + (hasUnit ? Width(small, unit) : 0);
  // 315 is the distance from the left box to the right one (481 - 166), so a value and unit 95
  // wide together start 110 after halfX.
  const S32 x = halfX + (315 - w) / 2;
  const S32 base = Middle(big, boxY, BOX_H);
  Text(b, big, x, base, value);
  if (hasUnit) Text(b, small, x + Width(big, value), base, unit);
}

}  // namespace

// The order of the steps matters: the footer's height fixes the panel, and y, value and label then
// climb from row to row.
void T_STARTUP_vDrawSelfTestView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  const FONT_DEF *f11 = std_11x14_font_def_ptr, *f16 = std_16x17_font_def_ptr, *f15 = f15x21_font_def_ptr,
                 *f18 = f18x32_font_def_ptr;
  const S32 H = static_cast<S32>(pBitmap->pixels_high);
  POINT origin{0, 0};
  G_BOX_vDrawFilled(pBitmap, Col(COL_PAGE), &origin, static_cast<U32>(pBitmap->pixels_wide), static_cast<U32>(H));

  // Title bar and footer.
  POINT title{VIEW_X, H - TITLE_H};
  G_BOX_vDrawFilled(pBitmap, Col(COL_TEXT), &title, VIEW_W, TITLE_H);
  const char *heading = Lang(SELFTEST_System_Status);
  POINT at{VIEW_X + (VIEW_W - Width(f16, heading)) / 2, H - TITLE_H + 8};
  G_STRING_vPut(pBitmap, Col(COL_PAGE), &at, f16, Bytes(heading));
  POINT footer{VIEW_X, 0};
  // The call returns the footer's height and everything above is placed by it, so a taller footer
  // text pushes the panel and its rows up.
  const S32 footerH = static_cast<S32>(U_DIALOG_u32DrawMessageBlock(pBitmap, Lang(SELFTEST_Press_View), f11, 4,
                                                                    JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM, &footer,
                                                                    VIEW_W, Col(COL_PAGE), Col(COL_TEXT)));

  // The panel.
  const S32 panelH = H - footerH - 43;
  POINT panel{VIEW_X, footerH};
  G_BOX_vDrawRounded(pBitmap, Col(COL_OUTLINE), &panel, VIEW_W, static_cast<U32>(panelH), 6);
  POINT inside{VIEW_X + 1, footerH + 1};
  G_BOX_vDrawRoundedFilled(pBitmap, Col(COL_PANEL), &inside, VIEW_W - 2, static_cast<U32>(panelH - 2), 5);
  const S32 panelTop = footerH + panelH;
  const S32 nextRow = Height(f16) - 6;  // from a label's baseline to the next row's boxes

  // IP and MAC address.
  S32 y = footerH + FIRST_ROW_GAP;
  char ip[IPA_TEXT_BYTES] = "";
  // A fixed address is formatted from SIPA. A dynamic one is asked for only once it is ready, and
  // either failure fills the buffer with dashes.
  if (!T_ETHERNET_bIsDynamic()) {
    T_STARTUP_EDIT_vFormatAddress(FCID("SIPA"), ip);
  } else if (!T_ETHERNET_bIsAddressReady() || !T_ETHERNET_vGetIPAddress(ip)) {
    std::snprintf(ip, sizeof ip, "%s", MISSING);
  }
  // Room for 17 characters and the terminator; the formatter is given no size, so its text has to
  // fit.
  char mac[18];
  T_STARTUP_EDIT_vFormatMACAddress(mac);
  Box(pBitmap, LEFT_BOX_X + 1, y, HALF_W, BOX_H);
  Box(pBitmap, RIGHT_BOX_X, y, HALF_W, BOX_H);
  S32 value = y + 6;
  Centred(pBitmap, f15, LEFT_BOX_X + 1, HALF_W, value, ip);
  Centred(pBitmap, f15, RIGHT_BOX_X, HALF_W, value, mac);
  S32 label = value + 30;
  Centred(pBitmap, f11, LEFT_HALF_X, HALF_SPAN, label, "IP ADDRESS");
  Centred(pBitmap, f11, RIGHT_HALF_X, HALF_SPAN, label, "MAC ADDRESS");

  // Circuit-board serial number.
  y = label + nextRow;
  char text[64];
  U32 a = 0, b = 0, c = 0;
  // SEDB decides whether a number is shown at all; the results of the other two fetches are not
  // looked at. Values of 3, 120 and 45 become 03, 00120 and 0045, joined to 03001200045.
  if (Fetch(FCID("SEDB"), &b)) {
    Fetch(FCID("SEIB"), &a);
    Fetch(FCID("SETB"), &c);
    std::snprintf(text, sizeof text, "%02d%05d%04d", static_cast<S32>(a), static_cast<S32>(b), static_cast<S32>(c));
  } else {
    std::snprintf(text, sizeof text, "%s", MISSING);
  }
  Box(pBitmap, LEFT_BOX_X, y, FULL_W, BOX_H);
  value = y + 10;
  Centred(pBitmap, f16, LEFT_BOX_X, FULL_W, value, text);
  label = value + 30;
  Centred(pBitmap, f11, VIEW_X, VIEW_W, label, "PCB S/N");

  // Supply voltage and operating hours ("-----" when not known).
  y = label + nextRow;
  Box(pBitmap, LEFT_BOX_X, y, HALF_W, BOX_H);
  Box(pBitmap, RIGHT_BOX_X, y, HALF_W, BOX_H);
  float volts = 0.0f;
  if (H_DATABASE_bFetchFloat(FCID("IVLT"), &volts, nullptr, nullptr)) {
    // One decimal and at least four characters: 12.34 gives "12.3", and 9.6 gives " 9.6", whose
    // leading space counts in the centring.
    std::snprintf(text, sizeof text, "%4.1f", static_cast<double>(volts));
    ValueWithUnit(pBitmap, LEFT_BOX_X, y, text, "V");
  } else {
    ValueWithUnit(pBitmap, LEFT_BOX_X, y, MISSING, nullptr);
  }
  U32 age = 0;
  if (Fetch(FCID("SAGE"), &age)) {
    // The division drops an unfinished hour, so 7199 shows as 1.
    std::snprintf(text, sizeof text, "%4u", age / 3600);
    ValueWithUnit(pBitmap, RIGHT_BOX_X, y, text, "hrs");
  } else {
    ValueWithUnit(pBitmap, RIGHT_BOX_X, y, MISSING, nullptr);
  }
  label = y + 38;
  Centred(pBitmap, f11, LEFT_HALF_X, HALF_SPAN, label, Lang(SELFTEST_Voltage));
  Centred(pBitmap, f11, RIGHT_HALF_X, HALF_SPAN, label, Lang(SELFTEST_Total_Time));

  // Software version.
  y = label + nextRow;
  Box(pBitmap, LEFT_BOX_X, y, FULL_W, BOX_H);
  const VERSION_INFO *pVersion = VERSION_pversion_infoGetCurrentVersion();
  Centred(pBitmap, f18, LEFT_BOX_X, FULL_W, Middle(f18, y, BOX_H),
          pVersion != nullptr ? reinterpret_cast<const char *>(pVersion->version) : "");
  label = y + 38;
  Centred(pBitmap, f11, VIEW_X, VIEW_W, label, Lang(SELFTEST_Software_Version));

  // Unit serial number and model.
  y = label + nextRow;
  Box(pBitmap, LEFT_BOX_X, y, HALF_W, BOX_H);
  Box(pBitmap, RIGHT_BOX_X, y, HALF_W, BOX_H);
  value = y + 10;
  if (Fetch(FCID("SEDU"), &a)) {
    Fetch(FCID("SEIU"), &b);
    Fetch(FCID("SENU"), &c);
    std::snprintf(text, sizeof text, "%d%02d%04d", static_cast<S32>(a), static_cast<S32>(b), static_cast<S32>(c));
    // The same formula as in Centred, to test the place the text will get. A text 200 wide runs
    // from 166 + 56 = 222 to 422, which passes while the clip's left edge is at most 222 and its
    // right edge at least 420; otherwise plus signs replace the number.
    const S32 x = LEFT_BOX_X + (HALF_W - Width(f16, text)) / 2;
    if (x < pBitmap->s32ClipLeft || x + Width(f16, text) > pBitmap->s32ClipRight + 2)
      std::snprintf(text, sizeof text, "+++++");
  } else {
    std::snprintf(text, sizeof text, "%s", MISSING);
  }
  Centred(pBitmap, f16, LEFT_BOX_X, HALF_W, value, text);
  U32 model = 0;
  // The condition is evaluated before either branch, so model is already filled when it is
  // converted to text.
  Centred(pBitmap, f16, RIGHT_BOX_X, HALF_W, value,
          Fetch(SMDL, &model) ? MODEL_pcFetchModelText(static_cast<MODEL_TYPE>(model)) : MISSING);
  label = y + 38;
  Centred(pBitmap, f11, LEFT_HALF_X, HALF_SPAN, label, "S/N");
  Centred(pBitmap, f11, RIGHT_HALF_X, HALF_SPAN, label, Lang(SELFTEST_Model));

  // The heading and its result.
  const S32 headBase = panelTop - Height(f16);
  Centred(pBitmap, f16, VIEW_X, VIEW_W, headBase, Lang(Startup_Self_Test));
  const S32 resultBottom = label + Height(f11);
  const S32 resultTop = headBase - 12;
  // The space between the last label and the heading shrinks as the footer grows. Box casts its
  // height to unsigned, so a space of zero or less must be skipped.
  if (resultTop > resultBottom) Box(pBitmap, LEFT_BOX_X, resultBottom, FULL_W, resultTop - resultBottom);
  Centred(pBitmap, f11, VIEW_X, VIEW_W, headBase - Height(f11) - 12, Lang(SELFTEST_Passed));
}
