// The CPA limits dialog: the two collision limits of the AIS alarm, the
// closest-approach distance 'SCPA' and the time to it 'STCP', edited digit by
// digit in fixed-width texts and written only when changed. Keys run in the
// navigation task, drawing in the view task, both under lock 10.
#include <cstdio>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "graphics/g_box.h"
#include "navinfo/t_nav_conf.h"
#include "sema_id.h"
#include "t_nav_edit_private.h"
#include "texts/text_tables.h"

namespace {

// Runs a two-field dialog as a small state machine over one static record, s_AisEdit. The set-up
// loads both limits, turns them into fixed-width texts and opens the dialog; the key handler then
// moves eState between labels, values and the save row and steps single characters in place.
// Stepping sets a dirty flag, which decides whether leaving asks first and which limit the save
// writes. Key handling calls functions that take RES_NAV_EDIT again, so that lock has to nest.
constexpr U32 COLOR_BACKGROUND = 128, COLOR_PANEL = 129, COLOR_RIM = 130, COLOR_TEXT = 131;
// What the texts can show: 99.99 nautical miles, 99 hours and 59 minutes.
constexpr float CPA_SHOWN_MAX = 99.99f;
constexpr U32 TCPA_SHOWN_MAX = 99 * 60 + 59;

// The texts are what is edited, such as 01.50NM and 01:30; fCPA and nTCPA hold the numbers as
// fetched and follow the texts only in the save.
struct AIS_EDIT {
  AIS_EDIT_STATE eState = AIS_EDIT_NONE;
  U32 nPosition = 0;
  U32 nLang = 0;
  char sCPA[8] = {};
  char sTCPA[6] = {};
  float fCPA = 0.0f;
  U32 nTCPA = 0;
  BOOLEAN bCPADirty = FALSE;
  BOOLEAN bTCPADirty = FALSE;
};
AIS_EDIT s_AisEdit;

COLOR cColor(U32 n) { return gCOLOR_pcolColorTable[n]; }
const BYTE *pb(const char *pc) { return reinterpret_cast<const BYTE *>(pc); }

// A language number out of range or a null entry falls back to entry 0.
const char *pcText(const char *const (&table)[NUMBER_OF_LANGUAGES], U32 nLang) {
  const char *pc = nLang < NUMBER_OF_LANGUAGES ? table[nLang] : nullptr;
  return pc != nullptr ? pc : table[0];
}

// Turns padding into digits, because stepping and cursor moves pass over anything else: a blank
// tens place could never be set.
void vZeroBlanks(char *pc, size_t n) {
  for (size_t i = 0; i < n && pc[i] != '\0'; ++i)
    if (pc[i] == ' ') pc[i] = '0';
}

bool bDigit(char c) { return c >= '0' && c <= '9'; }

// The field's text while its digits are edited, or null outside them.
char *pcEditedText() {
  if (s_AisEdit.eState == AIS_EDIT_CPA_VALUE) return s_AisEdit.sCPA;
  if (s_AisEdit.eState == AIS_EDIT_TCPA_VALUE) return s_AisEdit.sTCPA;
  return nullptr;
}

void vClick(bool bGood = true) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

void vGo(AIS_EDIT_STATE e) {
  s_AisEdit.eState = e;
  s_AisEdit.nPosition = 0;
}

// The flags stay set even when a digit is stepped back to its old value, so the question still
// comes. Cancel clicks by itself, hence the click in one branch only.
void vAskOrClose(void) {
  if (s_AisEdit.bCPADirty || s_AisEdit.bTCPADirty) {
    T_NAV_CONF_vSetup(&Save_Changes, T_NAV_vAisLimitsSave, T_NAV_vAisLimitsCancel);
    vClick();
  } else {
    T_NAV_vAisLimitsCancel();
  }
}

void vClose(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  s_AisEdit.eState = AIS_EDIT_NONE;
  // Another dialog may have taken over since, and its state must not be reset.
  if (T_NAV_EDIT_eState() == NAV_EDIT_AIS_CPA_LIMIT) T_NAV_EDIT_vResetState();
}

// One digit up or down, 9 wrapping to 0 and back, no carry.
void vStep(int nDelta) {
  char *pc = pcEditedText();
  if (pc == nullptr || !bDigit(pc[s_AisEdit.nPosition])) return;
  // Adding 10 keeps the remainder from going negative: 0 down gives (0 + 10 - 1) % 10 = 9, 9 up
  // gives 20 % 10 = 0.
  pc[s_AisEdit.nPosition] = static_cast<char>('0' + (pc[s_AisEdit.nPosition] - '0' + 10 + nDelta) % 10);
  (s_AisEdit.eState == AIS_EDIT_CPA_VALUE ? s_AisEdit.bCPADirty : s_AisEdit.bTCPADirty) = TRUE;
}

// Passes over separators: in 01.50NM, position 3 skips the point at 2 and lands on 1. With no
// digit further left, the field's label is selected again.
void vLeft(void) {
  const char *pc = pcEditedText();
  if (pc == nullptr) return;
  U32 n = s_AisEdit.nPosition;
  while (n > 0 && !bDigit(pc[n - 1])) --n;
  if (n == 0) {
    vGo(s_AisEdit.eState == AIS_EDIT_CPA_VALUE ? AIS_EDIT_CPA : AIS_EDIT_TCPA);
  } else {
    s_AisEdit.nPosition = n - 1;
  }
}

// A label with its highlight when its state is selected, and its value box
// with the characters one by one, the edited one boxed.
void vRow(BITMAP *pBitmap, const char *pcLabel, const char *pcValue, S32 y, AIS_EDIT_STATE eLabel,
          AIS_EDIT_STATE eValue) {
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  T_NAV_EDIT_vDrawLabel(pBitmap, pcLabel, y, s_AisEdit.eState == eLabel);
  if (s_AisEdit.eState == eValue) {
    POINT p{428, y - 4};
    G_BOX_vDrawFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, 230, 25);
  }
  POINT p{428, y - 5};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, 230, 27, 3);
  // Advancing by the widest glyph keeps the other characters in place while a digit changes.
  const S32 cw = static_cast<S32>(G_FONTS_u32GetMaxWidth(pFont));
  S32 x = 433;
  for (U32 i = 0; pcValue[i] != '\0'; ++i) {
    const char ac[2] = {pcValue[i], '\0'};
    if (s_AisEdit.eState == eValue && i == s_AisEdit.nPosition) {
      POINT b{x, y - 3};
      G_BOX_vDrawFilled(pBitmap, cColor(COLOR_RIM), &b, static_cast<U32>(cw + 5), 23);
      POINT c{x + 3, y};
      G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &c, pFont, pb(ac));
      x += cw + 6;
    } else {
      POINT c{x, y};
      G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &c, pFont, pb(ac));
      x += cw;
    }
  }
}

}  // namespace

void T_NAV_EDIT_vAisLimitsSetUp(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  s_AisEdit = AIS_EDIT{};
  s_AisEdit.eState = AIS_EDIT_CPA;
  s_AisEdit.nLang = static_cast<U32>(nCurrentLanguage());
  if (!H_DATABASE_bFetchFloat(FCID("SCPA"), &s_AisEdit.fCPA, nullptr, nullptr)) s_AisEdit.fCPA = 0.0f;
  if (!H_DATABASE_bFetchU32(FCID("STCP"), &s_AisEdit.nTCPA, nullptr, nullptr)) s_AisEdit.nTCPA = 0;
  // A stored limit beyond what the fields hold shows as their largest value.
  float fCPA = s_AisEdit.fCPA;
  // The negated test turns a NaN into 0 along with the negatives.
  if (!(fCPA >= 0.0f)) fCPA = 0.0f;
  if (fCPA > CPA_SHOWN_MAX) fCPA = CPA_SHOWN_MAX;
  // Only the shown copy is capped: a stored 7000 minutes appears as 99:59 and stays 7000 unless a
  // digit of it is stepped and saved.
  const U32 nTCPA = s_AisEdit.nTCPA > TCPA_SHOWN_MAX ? TCPA_SHOWN_MAX : s_AisEdit.nTCPA;
  // Formatted wide, then cut to the fields (the values above already fit).
  char ac[32];
  std::snprintf(ac, sizeof ac, "%5.2fNM", static_cast<double>(fCPA));
  std::snprintf(s_AisEdit.sCPA, sizeof s_AisEdit.sCPA, "%.7s", ac);
  vZeroBlanks(s_AisEdit.sCPA, 5);
  // 65 minutes print as ' 1: 5' and become 01:05 two lines on.
  std::snprintf(ac, sizeof ac, "%2u:%2u", nTCPA / 60, nTCPA % 60);
  std::snprintf(s_AisEdit.sTCPA, sizeof s_AisEdit.sTCPA, "%.5s", ac);
  vZeroBlanks(s_AisEdit.sTCPA, 5);
  T_NAV_EDIT_vOpen(NAV_EDIT_AIS_CPA_LIMIT, &CPA_Limits, nullptr);
}

// In 01.50NM, position 1 goes on to 3, while position 4 runs through the unit to the end, which
// selects the next row. A state other than AIS_EDIT_CPA_VALUE is taken as the time field.
void T_NAV_vAisLimitsRight(AIS_EDIT_STATE state) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const char *pc = state == AIS_EDIT_CPA_VALUE ? s_AisEdit.sCPA : s_AisEdit.sTCPA;
  const U32 nLen = static_cast<U32>(std::strlen(pc));
  U32 n = s_AisEdit.nPosition;
  do {
    ++n;
  } while (n < nLen && !bDigit(pc[n]));
  if (n >= nLen)
    vGo(state == AIS_EDIT_CPA_VALUE ? AIS_EDIT_TCPA : AIS_EDIT_SAVE);
  else
    s_AisEdit.nPosition = n;
}

void T_NAV_vAisLimitsSave(void) {
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    if (s_AisEdit.bCPADirty) {
      float f = 0.0f;
      // Reading stops at the unit, so 01.50NM gives 1.5. If nothing can be read, the stored limit
      // stays.
      if (std::sscanf(s_AisEdit.sCPA, "%f", &f) == 1) {
        s_AisEdit.fCPA = f;
        H_DATABASE_bUpdateValueFloat(FCID("SCPA"), f, P_NORMAL);
      }
    }
    if (s_AisEdit.bTCPADirty) {
      // Index 2 is the colon. Reading with %d is decimal despite a leading zero, so 08 is 8, and
      // 01:30 gives 1 * 60 + 30 = 90.
      char acHours[3] = {s_AisEdit.sTCPA[0], s_AisEdit.sTCPA[1], '\0'};
      char acMinutes[3] = {s_AisEdit.sTCPA[3], s_AisEdit.sTCPA[4], '\0'};
      int nHours = 0, nMinutes = 0;
      if (std::sscanf(acHours, "%d", &nHours) == 1 && std::sscanf(acMinutes, "%d", &nMinutes) == 1) {
        s_AisEdit.nTCPA = static_cast<U32>(nHours * 60 + nMinutes);
        H_DATABASE_bUpdateValueU32(FCID("STCP"), s_AisEdit.nTCPA, P_NORMAL);
      }
    }
  }
  vClose();
  vClick();
}

void T_NAV_vAisLimitsCancel(void) {
  vClose();
  vClick();
}

BOOLEAN T_NAV_EDIT_bEditAisCPALimitsHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr || pMsg->state != KEY_DOWN) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  // Taken before the key acts, so the switch and the click rule go by the field the key was
  // pressed in, even after vGo has changed it.
  const AIS_EDIT_STATE e = s_AisEdit.eState;
  const bool bValue = e == AIS_EDIT_CPA_VALUE || e == AIS_EDIT_TCPA_VALUE;
  // A held key steps on in the digits without a click for every step.
  const bool bClick = !bValue || pMsg->count <= 1;
  if (pMsg->key == KEY_BIT_EXIT) {
    if (bValue)
      vGo(e == AIS_EDIT_CPA_VALUE ? AIS_EDIT_CPA : AIS_EDIT_TCPA);
    else {
      vAskOrClose();
      return TRUE;
    }
    if (bClick) vClick();
    return TRUE;
  }
  if (pMsg->key != KEY_BIT_CURSOR) return FALSE;
  const CURSOR_POSITION c = pMsg->cursor;
  bool bGood = true;
  switch (e) {
    case AIS_EDIT_CPA:
      if (c == CURSOR_EAST) vGo(AIS_EDIT_CPA_VALUE);
      if (c == CURSOR_SOUTH) vGo(AIS_EDIT_TCPA);
      break;
    case AIS_EDIT_TCPA:
      if (c == CURSOR_NORTH || c == CURSOR_WEST) vGo(AIS_EDIT_CPA);
      if (c == CURSOR_EAST) vGo(AIS_EDIT_TCPA_VALUE);
      if (c == CURSOR_SOUTH) vGo(AIS_EDIT_SAVE);
      break;
    case AIS_EDIT_SAVE:
      if (c == CURSOR_NORTH || c == CURSOR_WEST) vGo(AIS_EDIT_TCPA);
      // Asks even with nothing changed; a yes then finds both dirty flags clear, writes nothing
      // and closes.
      if (c == CURSOR_EAST) T_NAV_CONF_vSetup(&Save_Changes, T_NAV_vAisLimitsSave, T_NAV_vAisLimitsCancel);
      if (c == CURSOR_SOUTH) bGood = false;
      break;
    case AIS_EDIT_CPA_VALUE:
    case AIS_EDIT_TCPA_VALUE:
      if (c == CURSOR_NORTH) vStep(+1);
      if (c == CURSOR_SOUTH) vStep(-1);
      if (c == CURSOR_EAST) T_NAV_vAisLimitsRight(e);
      if (c == CURSOR_WEST) vLeft();
      break;
    default:
      return FALSE;
  }
  if (bClick || !bGood) vClick(bGood);
  return TRUE;
}

void T_NAV_vAisLimitsRender(BITMAP *pBitmap) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const U32 nLang = s_AisEdit.nLang;
  POINT p{289, 216};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, 382, 158, 6);
  T_NAV_vDrawTitleBox(pBitmap, &CPA_Limits, nLang);
  T_NAV_EDIT_vDrawPanel(pBitmap, 217, 156);
  // y counts upwards, so the rows run from 332 down to 244, 44 apart, in the order the south key
  // visits them.
  vRow(pBitmap, pcText(CPA, nLang), s_AisEdit.sCPA, 332, AIS_EDIT_CPA, AIS_EDIT_CPA_VALUE);
  vRow(pBitmap, pcText(TCPA, nLang), s_AisEdit.sTCPA, 288, AIS_EDIT_TCPA, AIS_EDIT_TCPA_VALUE);
  T_NAV_EDIT_vDrawSaveRow(pBitmap, pcText(Save, nLang), 244, s_AisEdit.eState == AIS_EDIT_SAVE);
}

AIS_EDIT_STATE T_NAV_EDIT_eAisLimitsState(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  return s_AisEdit.eState;
}

// Both arrays are copied whole, so the caller's buffers need the full 8 and 6 bytes; the language
// does not enforce these parameter sizes.
void T_NAV_EDIT_vAisLimitsTexts(char acCPA[8], char acTCPA[6]) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  std::memcpy(acCPA, s_AisEdit.sCPA, sizeof s_AisEdit.sCPA);
  std::memcpy(acTCPA, s_AisEdit.sTCPA, sizeof s_AisEdit.sTCPA);
}
