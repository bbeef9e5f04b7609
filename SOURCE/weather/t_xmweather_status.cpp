// The receiver's pages of the weather view task: the status page "XM Info"
// with the radio id and service status, the receiver's alert title ('SXMA')
// over every view, and the title box both use.
#include <algorithm>
#include <cstring>

#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "gfx_assets/g_fonts.h"
#include "keyboard/u_keyboard.h"
#include "graphics/g_box.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "sema_id.h"
#include "t_xmweather_draw_private.h"
#include "t_xmweather_private.h"
#include "texts/text_tables.h"
#include "weather/t_xmweather.h"

namespace {

using xmweather::s_View;
using namespace xmweather::draw;

// Covers the low sixteen key bits except 0x10, so the page does not claim that key.
constexpr U32 DIALOG_KEYS = 0xFFEF;
constexpr int COL_WHITE = 128, COL_LIGHT_GREY = 129, COL_BLACK = 131, COL_TEXT = 32;
constexpr S32 DATA_COLUMN = 160;

// A status with no case of its own reads as unknown, so the result is never null.
TEXT pStatusTable(CONNECTION_STATUS e) {
  switch (e) {
    case CONNECTION_STATUS_CONNECTED:
      return &WXV_Authorized;
    case CONNECTION_STATUS_ACTIVATION_REQUIRED:
      return &WXV_Activation_Required;
    case CONNECTION_STATUS_AUTHORIZATION_REQUIRED:
      return &WXV_Authorization_Required;
    default:
      return &WXV_Status_Unknown;
  }
}

}  // namespace

const char *xmweather::pcStatusText(CONNECTION_STATUS eStatus) { return pcText(pStatusTable(eStatus)); }

// The title is measured in the larger font first. If it leaves less than 38 pixels spare, the
// smaller font is used, with a baseline to match.
void T_XMWEATHER_vDrawTitleBox(BITMAP *pBitmap, const BYTE *sTitle) {
  const S32 W = pBitmap->pixels_wide;
  const char *pcTitle = reinterpret_cast<const char *>(sTitle);
  const FONT_DEF *f = std_16x17_font_def_ptr;
  S32 w = Width(f, pcTitle), baseline = 386;
  if (w >= W - 38) {
    f = std_11x14_font_def_ptr;
    w = Width(f, pcTitle);
    baseline = 388;
  }
  // The box is 384 wide for titles up to 344 pixels and 39 wider than the title above that. On a
  // 640 pixel bitmap a 400 pixel title gives B = 439 and x = (640 - 160 - 439) / 2 + 160 = 180,
  // with the text starting at 200.
  const S32 B = w + 38 < W ? (w <= 344 ? 384 : w + 39) : (W < 384 ? 384 : W);
  const S32 x = (W - DATA_COLUMN - B) / 2 + DATA_COLUMN;
  Rounded(pBitmap, COL_WHITE, x, 370, B, 50, 6, true);
  Rounded(pBitmap, COL_BLACK, x + 1, 371, B - 2, 48, 5, false);
  Rounded(pBitmap, COL_BLACK, x + 2, 372, B - 4, 46, 4, false);
  Text(pBitmap, COL_BLACK, f, (W - DATA_COLUMN - w) / 2 + DATA_COLUMN, baseline, pcTitle);
}

void T_XMWEATHER_vDrawXMAlert(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  TEXT t = nullptr;
  switch (s_View.eXMAlert) {
    case XMALERT_CHECK_ANTENNA:
      t = &WXV_Check_Antenna;
      break;
    case XMALERT_SIGNAL:
      t = &WXV_No_Signal;
      break;
    case XMALERT_CH_UNAVAILABLE:
      t = &WXV_Ch_Unavailable;
      break;
    case XMALERT_CH_UNAUTHORIZED:
      t = &WXV_Ch_Unauthorized;
      break;
    default:
      break;
  }
  // The zeroed buffer and the limit of 19 characters keep the title terminated, and longer texts
  // are cut. An alert code without a case leaves it empty, and the box is still drawn.
  char acTitle[20] = {};
  if (t != nullptr) std::strncpy(acTitle, pcText(t), sizeof acTitle - 1);
  T_XMWEATHER_vDrawTitleBox(pBitmap, Bytes(acTitle));
}

void T_XMWEATHER_vRadioID(void) {
  U_MENU_vClearMenus();
  // Set before the layer is registered, so the flag already stands when the page is first drawn.
  s_View.bInfoPageOpen = TRUE;
  U_KEYBOARD_bRegisterKeys(M_XMWEATHER, DIALOG_KEYS, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(T_XMWEATHER_vDrawRadioID, XMWEATHER_INFO_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_XMWEATHER_vDrawRadioID(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  const char *pcStatus = xmweather::pcStatusText(T_XMWEATHER_DATA_eFetchConnectionStatus());
  char acId[9] = "        ";
  T_XMWEATHER_DATA_vReadXMStatus_HWid(acId);
  // Ends the id even if the read filled all nine bytes; the blanks stand wherever the read writes
  // nothing.
  acId[8] = '\0';
  T_XMWEATHER_vDrawTitleBox(pBitmap, Bytes(pcText(&WXV_XM_Info)));
  const FONT_DEF *fId = std_16x17_font_def_ptr, *fStatus = std_11x14_font_def_ptr;
  const S32 i = Width(fId, acId), s = Width(fStatus, pcStatus), h = Height(fId) + Height(fStatus);
  const S32 M = std::max(i, s);
  // Centres the box in the 640 pixels that start at 160: with M = 200 it runs from 340 to 620. It
  // ends at y 364, six pixels short of the title box at 370.
  const S32 x0 = (640 - (M + 80)) / 2 + DATA_COLUMN, y0 = 364 - (h + 20);
  Rounded(pBitmap, COL_WHITE, x0 - 1, y0 - 1, M + 82, h + 22, 4, false);
  Rounded(pBitmap, COL_BLACK, x0, y0, M + 80, h + 20, 4, false);
  Rounded(pBitmap, COL_BLACK, x0 + 1, y0 + 1, M + 78, h + 18, 2, false);
  Rounded(pBitmap, COL_LIGHT_GREY, x0 + 2, y0 + 2, M + 76, h + 16, 2, true);
  Text(pBitmap, COL_TEXT, fId, x0 + (M + 80 - i) / 2, y0 + 3 * (h + 20) / 5, acId);
  Text(pBitmap, COL_TEXT, fStatus, x0 + (M + 80 - s) / 2, y0 + (h + 20) / 5, pcStatus);
}
