// The "Unit Name" editor of the network menu: the unit's name, twelve
// characters of the name alphabet, edited in place and saved in 'SUN0' to
// 'SUN2'; a saved name renames this unit's own sources. Keys and drawing
// under lock 82.
#include <algorithm>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_icondata.h"
#include "mbox_id.h"
#include "menu/u_menu_controls.h"
#include "navinfo/t_nav_alphabet.h"
#include "sema_id.h"
#include "t_ethernet_draw.h"
#include "t_ethernet_private.h"
#include "texts/text_tables.h"

using namespace ethdraw;

// Runs the unit name editor as a small state machine in eEthMenuState, with a name row, character
// editing and a save row. Setup loads the stored name into a working copy and a reference copy,
// then registers the keys and the drawing layer, so it must come before any key. Keys change the
// working copy and the state, and the drawing shows both. Saving stores the name first and then
// carries it into the source lists. The key handler takes no lock itself and relies on its caller
// for it.
ETH_UNIT_NAME_MENU_CTRL s_UnitNameMenuCtrl{};

namespace {

constexpr S32 LAST_POSITION = static_cast<S32>(NETSOURCE_NAME_CHARS) - 1;

void s_vGood() { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void s_vBad() { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }

void s_vClose() { T_ETHERNET_vRemoveEthMenus(); }

// EXIT on the name row or while editing: a changed name is asked about.
void s_vExitFromName() {
  ETH_UNIT_NAME_MENU_CTRL &u = s_UnitNameMenuCtrl;
  // With changes pending, EXIT moves to the save row and puts up the question instead of closing.
  // Without changes the editor closes at once.
  if (u.bNameChanged) {
    s_ethNetSetupCtrl.eEthMenuState = UNIT_EDIT_SAVE;
    u.bConfirm = TRUE;
  } else {
    s_vClose();
  }
  s_vGood();
}

// A character stepped through the name alphabet; positions before it that
// hold no character become spaces, so that the name keeps what the user sees
// (the stored name ends at its first zero).
void s_vStepCharacter(bool bForward) {
  ETH_UNIT_NAME_MENU_CTRL &u = s_UnitNameMenuCtrl;
  const S32 p = u.nPosition;
  // On an empty name with position 2 being stepped, positions 0 and 1 become spaces; left at zero
  // they would end the name before the new character.
  for (S32 i = 0; i < p; ++i) {
    if (u.sName[i] == '\0') u.sName[i] = ' ';
  }
  u.sName[p] =
      bForward ? T_NAV_cNextCharInAlphabet(u.nLang, u.sName[p]) : T_NAV_cPrevCharInAlphabet(u.nLang, u.sName[p]);
  // Set by any step, even one that brings back the original character, so the question may appear
  // for an equal name.
  u.bNameChanged = TRUE;
  s_vGood();
}

void s_vSave() {
  ETH_UNIT_NAME_MENU_CTRL &u = s_UnitNameMenuCtrl;
  // An unchanged name skips the writes and just closes the editor.
  s_ethNetSetupCtrl.eEthMenuState = UNIT_EDIT_NONE;
  if (u.bNameChanged) {
    u.bConfirm = FALSE;
    u.bNameChanged = FALSE;
    H_DATABASE_bUpdateEverythingBoolean(FCID("SSET"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_ETHERNET_vSaveUnitName(u.sName, THIS_UNIT_NAME, P_NORMAL);
    // Reads the stored name back, so it must follow the save above.
    T_ETHERNET_vPropagateUnitName();
  }
  s_vClose();
  s_vGood();
}

}  // namespace

void T_ETHERNET_vUnitNameSetup(void) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  if (s_ethNetSetupCtrl.eEthMenuState != ETH_MENU_NONE) return;  // one network screen at a time
  ETH_UNIT_NAME_MENU_CTRL &u = s_UnitNameMenuCtrl;
  // Clearing the buffers leaves zeros behind a short name; the editor and the drawing treat those
  // as positions without a character.
  std::memset(u.sName, 0, sizeof u.sName);
  std::memset(u.sSavedName, 0, sizeof u.sSavedName);
  T_ETHERNET_vGetUnitName(u.sSavedName, THIS_UNIT_NAME);
  std::memcpy(u.sName, u.sSavedName, sizeof u.sName);
  s_ethNetSetupCtrl.eEthMenuState = UNIT_EDIT_NONE;
  u.nPosition = 0;
  u.bConfirm = FALSE;
  u.bNameChanged = FALSE;
  const int lang = nCurrentLanguage();
  // The alphabet is fixed when the editor opens; a negative language becomes 0.
  u.nLang = lang >= 0 ? static_cast<U32>(lang) : 0;
  T_ETHERNET_vUpdateKeyRegistration(TRUE);
  U_VIEW_bRegisterLayer(T_ETHERNET_vDrawEditUnitName, ETHERNET_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  s_vGood();
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_ETHERNET_vHandleUnitNameKey(const MSG_KEY_CHANGE *pMsg) {
  ETH_UNIT_NAME_MENU_CTRL &u = s_UnitNameMenuCtrl;
  // A reference, so the assignments below change the shared state that the drawing reads.
  ETH_MENU_STATE &state = s_ethNetSetupCtrl.eEthMenuState;
  if (pMsg->key == KEY_BIT_EXIT) {
    if (state != UNIT_EDIT_SAVE) {
      // On the save row, EXIT is refused while the question is up, raises the question if the name
      // was changed, and otherwise closes.
      s_vExitFromName();
    } else if (u.bConfirm) {
      s_vBad();
    } else if (u.bNameChanged) {
      u.bConfirm = TRUE;
      s_vGood();
    } else {
      s_vClose();
      s_vGood();
    }
    return;
  }
  if (pMsg->key != KEY_BIT_CURSOR) {
    s_vBad();
    return;
  }
  const CURSOR_POSITION c = pMsg->cursor;
  switch (state) {
    case UNIT_EDIT_NONE:
      if (c == CURSOR_EAST) {
        u.nPosition = 0;
        state = UNIT_EDIT_NAME;
        s_vGood();
      } else if (c == CURSOR_SOUTH) {
        state = UNIT_EDIT_SAVE;
        s_vGood();
      } else {
        s_vBad();
      }
      break;
    case UNIT_EDIT_NAME:
      if (c == CURSOR_EAST) {
        // Moving right from position 11 gives 12, which leaves the characters for the save row.
        // Moving left from 0 returns to the name row in the same way.
        if (++u.nPosition > LAST_POSITION) {
          u.nPosition = 0;
          state = UNIT_EDIT_SAVE;
        }
        s_vGood();
      } else if (c == CURSOR_WEST) {
        if (--u.nPosition < 0) {
          u.nPosition = 0;
          state = UNIT_EDIT_NONE;
        }
        s_vGood();
      } else if (c == CURSOR_NORTH || c == CURSOR_SOUTH) {
        s_vStepCharacter(c == CURSOR_NORTH);
      } else {
        s_vBad();
      }
      break;
    default:  // the save row
      if (c == CURSOR_EAST) {
        // Right means "Yes" when the question is up and plain "Save" otherwise, so both take the
        // same path.
        s_vSave();
      } else if (c == CURSOR_WEST && u.bConfirm) {
        // "No" puts the reference copy back and clears the change mark, so the editor closes
        // without writing. Left has this meaning only while the question is up.
        std::memcpy(u.sName, u.sSavedName, sizeof u.sName);
        u.bNameChanged = FALSE;
        u.bConfirm = FALSE;
        s_vClose();
        s_vGood();
      } else if (c == CURSOR_NORTH) {
        state = UNIT_EDIT_NONE;
        s_vGood();
      } else {
        s_vBad();
      }
      break;
  }
}

void T_ETHERNET_vPropagateUnitName(void) {
  U32 own = 0;
  if (!T_ETHERNET_bOwnId(&own)) return;
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  char name[NETSOURCE_NAME_CHARS + 1];
  T_ETHERNET_vGetUnitName(name, THIS_UNIT_NAME);
  for (U32 t = 0; t < ETH_SOURCE_TABS; ++t) {
    bool chosen = false;
    for (NETSOURCE_ITEM *p = s_sourceLists[t].pHeadItem; p != nullptr; p = p->pNextItem) {
      // Only the low 24 bits are compared, so this unit's temperature items match despite the tab
      // number in their top bits.
      if (((p->id ^ own) & 0xFFFFFFu) != 0) continue;
      std::memcpy(p->sourceName, name, sizeof p->sourceName);
      if (p->bSelected) chosen = true;
    }
    // A list whose chosen item was renamed is saved once, after the walk.
    if (chosen) T_ETHERNET_vSaveNetSource(static_cast<U8>(t));
  }
}

// ---- Drawing --------------------------------------------------------------------------------

void T_ETHERNET_vDrawQuestionBox(BITMAP *pBitmap, const char *pcFirst, const char *pcSecond, BOOLEAN bConfirmHeading) {
  const char *yes = T_ETHERNET_pcText(ETH_Yes), *no = T_ETHERNET_pcText(ETH_No);
  const char *confirm = T_ETHERNET_pcText(ETH_Confirm);
  const S32 iconW = static_cast<S32>(G_ICON_u32GetWidth(&confirm_icon));
  // The width is the largest of the answers with 68 pixels for arrows and gaps, the heading and
  // the second text. Answers of 30 and 20 need 118; a second text of 200 wins, so w is 217 and x
  // is 160 + 423 / 2 = 371. In the confirm form pcFirst is not used.
  S32 t = W16(yes) + W16(no) + 68;
  if (bConfirmHeading) {
    t = std::max(t, 3 * iconW + W16(confirm));
  } else {
    t = std::max(t, W16(pcFirst));
  }
  t = std::max(t, W16(pcSecond));
  const S32 w = t + 17, h = 102;
  const S32 x = 160 + (640 - w) / 2, y = (static_cast<S32>(pBitmap->pixels_high) - h) / 2;
  Box(pBitmap, ETH_COL_DIALOG, x + 2, y + 2, w - 4, h - 4, 3, true);
  Box(pBitmap, ETH_COL_FRAME, x, y, w, h, 5, false);
  Box(pBitmap, ETH_COL_FRAME, x + 1, y + 1, w - 2, h - 2, 3, false);
  S32 choices = y + 17;
  if (bConfirmHeading) {
    const S32 space = W16(" ");
    const S32 ix = x + (w - 2 * iconW - space - W16(confirm)) / 2;
    const S32 iconH = static_cast<S32>(G_ICON_u32GetHeight(&confirm_icon));
    // Half the difference between icon and font height is taken off, so that the icon is centered
    // on the text line.
    POINT at{ix, y + 77 - (iconH - static_cast<S32>(G_FONTS_u32GetCoreHeight(std_16x17_font_def_ptr))) / 2};
    G_ICON_vPut(pBitmap, &confirm_icon, &at);
    Text16(pBitmap, ETH_COL_TEXT, ix + iconW + space, y + 77, confirm);
    Line(pBitmap, ETH_COL_FRAME, x + 2, y + 68, x + w - 3, y + 68);
    // The heading takes the upper part, so the answers move down from y + 17 to y + 5; y grows
    // upwards on this bitmap.
    choices = y + 5;
  } else {
    Text16(pBitmap, ETH_COL_TEXT, x + (w - W16(pcFirst)) / 2, y + 68, pcFirst);
  }
  Text16(pBitmap, ETH_COL_TEXT, x + (w - W16(pcSecond)) / 2, y + 42, pcSecond);
  U_MENU_vDrawArrowLeft(pBitmap, POINT{x + 16, choices}, 17, Col(ETH_COL_TEXT));
  Text16(pBitmap, ETH_COL_TEXT, x + 16 + 8, choices + 3, no);
  const S32 ax = x + w - 17;
  U_MENU_vDrawArrowRight(pBitmap, POINT{ax, choices}, 17, Col(ETH_COL_TEXT));
  Text16(pBitmap, ETH_COL_TEXT, ax - 4 - W16(yes), choices + 3, yes);
}

void T_ETHERNET_vDrawEditUnitName(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  const ETH_MENU_STATE state = s_ethNetSetupCtrl.eEthMenuState;
  // The layer can be drawn while another network state is set; nothing is painted then.
  if (state != UNIT_EDIT_NONE && state != UNIT_EDIT_NAME && state != UNIT_EDIT_SAVE) return;
  const ETH_UNIT_NAME_MENU_CTRL &u = s_UnitNameMenuCtrl;

  // The panel.
  Box(pBitmap, ETH_COL_CONTENT, 10, 320, 640, 102, 2, true);
  Box(pBitmap, ETH_COL_FRAME, 10, 320, 640, 102, 2, false);
  Box(pBitmap, ETH_COL_FRAME, 11, 321, 638, 100, 2, false);

  // The "Name" and "Save" buttons, the current row's filled.
  const char *name = T_ETHERNET_pcText(ETH_Name), *save = T_ETHERNET_pcText(ETH_Save);
  // Both buttons share one width: the longer of the "Name" text and the "Save" text with 17 pixels
  // for its arrow, plus 7 pixels of margin on either side.
  const S32 bw = std::max(W16(save) + 17, W16(name)) + 14;
  const struct {
    S32 y;
    const char *label;
    bool current;
  } buttons[2] = {{381, name, state == UNIT_EDIT_NONE}, {340, save, state == UNIT_EDIT_SAVE}};
  for (const auto &btn : buttons) {
    if (btn.current) Box(pBitmap, ETH_COL_BACKGROUND, 17, btn.y, bw, 31, 2, true);
    Box(pBitmap, ETH_COL_FRAME, 17, btn.y, bw, 31, 2, false);
    Text16(pBitmap, ETH_COL_TEXT, 17 + 7, btn.y + 7, btn.label);
  }
  if (state == UNIT_EDIT_SAVE) U_MENU_vDrawArrowRight(pBitmap, POINT{17 + bw - 17, 347}, 17, Col(ETH_COL_TEXT));

  // The name field: twelve positions, the one being edited framed; a
  // position without a character shows a space.
  const S32 fw = 12 * static_cast<S32>(G_FONTS_u32GetWidth(std_11x14_font_def_ptr, 'W')) + 14;
  const S32 fx = 636 - fw;
  if (state == UNIT_EDIT_NAME) Box(pBitmap, ETH_COL_BACKGROUND, fx, 381, fw, 31, 2, true);
  Box(pBitmap, ETH_COL_FRAME, fx, 381, fw, 31, 2, false);
  S32 cx = fx + 7;
  for (S32 i = 0; i < static_cast<S32>(NETSOURCE_NAME_CHARS); ++i) {
    const BYTE ch = u.sName[i] != '\0' ? static_cast<BYTE>(u.sName[i]) : static_cast<BYTE>(' ');
    // Characters advance by their own widths, so the frame of the edited position is sized from
    // the character and not from a fixed cell.
    const S32 cw = static_cast<S32>(G_FONTS_u32GetWidth(std_11x14_font_def_ptr, ch));
    if (state == UNIT_EDIT_NAME && i == u.nPosition) Box(pBitmap, ETH_COL_FRAME, cx - 3, 384, cw + 4, 25, 0, false);
    POINT p{cx, 389};
    G_FONTS_vPut(pBitmap, Col(ETH_COL_TEXT), &p, std_11x14_font_def_ptr, ch);
    cx += cw;
  }

  // The title bar.
  Box(pBitmap, ETH_COL_BACKGROUND, 10, 420, 640, 34, 2, true);
  Box(pBitmap, ETH_COL_FRAME, 10, 420, 640, 34, 2, false);
  Box(pBitmap, ETH_COL_FRAME, 11, 421, 638, 32, 2, false);
  const char *title = T_ETHERNET_pcText(ETH_Unit_Name);
  Text16(pBitmap, ETH_COL_TEXT, 10 + (640 - W16(title)) / 2, 429, title);

  // Drawn last so that the question lies on top of the panel.
  if (u.bConfirm) T_ETHERNET_vDrawQuestionBox(pBitmap, "", T_ETHERNET_pcText(ETH_Save_Changes), TRUE);
}
