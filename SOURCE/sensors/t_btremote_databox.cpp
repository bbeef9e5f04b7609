// The wireless remote's data boxes: a full-screen overlay of four large
// readings in two pages, and the remote's battery gauge in the top-right
// corner, ten segments of ten per cent.
#include <cstring>

#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_ttf.h"
#include "graphics/g_box.h"
#include "info/t_info.h"
#include "t_btremote_keys.h"
#include "t_btremote_private.h"
#include "texts/text_tables.h"

namespace btremote::keys {
BOOLEAN s_bDataFlashOn = FALSE;
}

namespace {

using namespace btremote::keys;

constexpr COLOR kGrey = 0xAD55, kGreen = 0x07E0, kRed = 0xF800, kWhite = 0xFFFF, kBlack = 0;
constexpr U32 SEGMENTS = 10;
constexpr U32 TEXT_ENTRY = 32;  // colour-table entry of the texts
constexpr U32 STYLE = 2;

struct Box {
  FOURCHARID fcid;
  MENU_TEXT_TABLE pTitle;
  POINT title, value, units;  // title start; value and units right ends, baselines
};
// Top left, top right (its units leave room for the gauge), bottom right,
// bottom left; page 1 then page 2.
const Box kBoxes[8] = {
    {FCID("BDEP"), &BTR_Depth, {7, 428}, {391, 246}, {391, 428}},
    {FCID("BSPD"), &BTR_Speed, {409, 428}, {793, 246}, {759, 428}},
    {FCID("BHDG"), &BTR_Course, {409, 186}, {793, 4}, {793, 186}},
    {FCID("BVLT"), &BTR_Voltage, {7, 186}, {391, 4}, {391, 186}},
    {FCID("BXTE"), &BTR_XTE, {7, 428}, {391, 246}, {391, 428}},
    {FCID("BSPD"), &BTR_Speed, {409, 428}, {793, 246}, {759, 428}},
    {FCID("BHDG"), &BTR_Course, {409, 186}, {793, 4}, {793, 186}},
    {FCID("BBRG"), &BTR_Bearing, {7, 186}, {391, 4}, {391, 186}},
};

void vPutRight(BITMAP *pBitmap, char *pcText, POINT ptRight, U32 u32Height) {
  POINT pt{ptRight.x - static_cast<S32>(G_TRUETYPE_u32GetWidth(pcText, u32Height, STYLE)), ptRight.y};
  G_TRUETYPE_vPut(pBitmap, pcText, &pt, gCOLOR_pcolColorTable[TEXT_ENTRY], u32Height, STYLE);
}

void vDrawValue(BITMAP *pBitmap, const Box &b, FOURCHARID fcidShown, U32 nLang) {
  char acValue[64] = {}, acUnits[64] = {};
  BOOLEAN bValid = FALSE;
  T_INFO_vGetData(fcidShown, &bValid, acValue, acUnits, std_16x17_font_def_ptr, std_16x17_font_def_ptr, nLang);
  acValue[20] = acUnits[20] = '\0';
  // An invalid reading blinks: drawn every other time.
  if (acValue[0] == '\0' || (!bValid && !s_bDataFlashOn)) return;
  char acTitle[128] = {};
  const char *pcTitle = (*b.pTitle)[nLang < NUMBER_OF_LANGUAGES && (*b.pTitle)[nLang] != nullptr ? nLang : 0];
  std::strncpy(acTitle, pcTitle, sizeof acTitle - 1);
  POINT title = b.title;
  G_TRUETYPE_vPut(pBitmap, acTitle, &title, gCOLOR_pcolColorTable[TEXT_ENTRY], 36, STYLE);
  vPutRight(pBitmap, acValue, b.value, std::strlen(acValue) < 5 ? 130 : 100);
  if (acUnits[0] == '\0') return;  // no units, no bar before them
  vPutRight(pBitmap, acUnits, b.units, 36);
  POINT bar{b.units.x - static_cast<S32>(G_TRUETYPE_u32GetWidth(acUnits, 36, STYLE)) - 6, b.units.y};
  G_BOX_vDrawFilled(pBitmap, kGrey, &bar, 4, 52);
}

void vDrawBox(BITMAP *pBitmap, const Box &b, U32 nLang) {
  DB_DATA_TYPE v{};
  DB_ATTRIBUTES a{};
  if (b.fcid == 0 || !H_DATABASE_bFetch(b.fcid, &v, nullptr, &a)) return;
  if (a.DataType == D_FCID) {
    vDrawValue(pBitmap, b, v.u32Val, nLang);
  } else if (a.DataType == D_POINTER && v.vpPointer != nullptr) {
    POINT pt{0, 246};
    reinterpret_cast<INFO_RENDER_FUNCTION *>(v.vpPointer)(pBitmap, &pt, static_cast<VIB_DIRECTION>(0), nLang);
  }
}

}  // namespace

void T_BTREMOTE_vDrawRemoteInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  POINT pt{0, 0};
  G_BOX_vDrawFilled(pBitmap, kWhite, &pt, static_cast<U32>(pBitmap->pixels_wide), static_cast<U32>(pBitmap->pixels_high));
  s_bDataFlashOn = s_bDataFlashOn ? FALSE : TRUE;
  pt = {398, 4};
  G_BOX_vDrawFilled(pBitmap, kGrey, &pt, 4, 234);
  pt = {398, 246};
  G_BOX_vDrawFilled(pBitmap, kGrey, &pt, 4, 234);
  pt = {0, 238};
  G_BOX_vDrawFilled(pBitmap, kBlack, &pt, 800, 4);
  const U32 nLang = static_cast<U32>(nCurrentLanguage());
  const U32 first = s_u32DataBarPage == 2 ? 4 : 0;
  for (U32 i = 0; i < 4; ++i) vDrawBox(pBitmap, kBoxes[first + i], nLang);
  T_BTREMOTE_vDrawBatteryLife(pBitmap);
}

void T_BTREMOTE_vDrawBatteryLife(BITMAP *pBitmap) {
  const U32 b = btremote::s_u32BatteryStatus;
  if (b == 0) return;  // unknown: no gauge
  POINT pt{764, 429};
  G_BOX_vDrawFilled(pBitmap, kGrey, &pt, 2, 51);
  G_BOX_vDrawFilled(pBitmap, kGrey, &pt, 36, 2);
  // The heartbeat carries a byte: a charge above 100 % is a full gauge, never
  // one drawn past its frame.
  U32 n = (b + 9) / 10;
  if (n > SEGMENTS) n = SEGMENTS;
  POINT fill{766, 431};
  G_BOX_vDrawFilled(pBitmap, n > 2 ? kGreen : kRed, &fill, 34, 5 * n - 1);
}

void T_BTREMOTE_vDisplayDataBoxes(BOOLEAN bDisplayOn) {
  if (bDisplayOn)
    U_VIEW_bRegisterLayer(T_BTREMOTE_vDrawRemoteInfoLayer, INFO_BT_REMOTE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                          nullptr, nullptr);
  else
    U_VIEW_bUnRegisterLayer(INFO_BT_REMOTE_LAYER);
}
