// Value texts of menu items and the widths of menus. Every text is built
// with bounded formatting into the item's 32 characters.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "LSVC/l_utils.h"
#include "radar/t_radar.h"
#include "texts/text_tables.h"
#include "t_menu_private.h"
#include "database/u_convert.h"

// Turns the settings behind menu items into display text and measures how wide a menu must be to
// hold them. T_MENU_u32FindMinMenuWidths walks the active menu list, has
// T_MENU_vUpdateDisplayStrings refresh each item from the settings store, then measures titles,
// values and limit texts with the 16x17 and 11x14 fonts. The refresh must come first, because the
// measurements read the value text, units and limit strings it leaves in the item. The results
// stay in s_minMenuWidth and s_minSelectorWidth. Measuring also copies the routes, waypoints and
// wakeline headers that items name into the shared records below.
U32 s_minMenuWidth;
// Running maximum raised by T_MENU_u32FindMinSelBoxWidth; T_MENU_u32FindMinMenuWidths sets it back
// to 0 before each pass, so a wide selector of an earlier menu does not linger.
U32 s_minSelectorWidth;
// Slot k belongs to the setting IRTk: an action list naming IRT3 fills entry 3.
ROUTE s_CursoredRouteList[5];
ROUTE s_LastSavedRoute;
ROUTE s_CurrentTravelingRoute;
WAYPOINT s_LastCreatedWaypoint;
WAYPOINT s_CursorWaypoint;
WAKELINE_HEADER s_CursorWakelineHeader;

namespace {

constexpr size_t VALUE_TEXT_SIZE = sizeof(MENU_ITEM{}.value_string);
// Holds the longest 32-bit integer text, "-2147483648", with its terminator: 11 + 1 characters. It
// is passed as the size of minString and maxString, so it must not exceed either of them.
constexpr size_t LIMIT_TEXT_SIZE = 12;
constexpr U32 MAX_LIMITS_ROWS = 255;      // row indexes are 8-bit
constexpr U32 CHECK_BOX_ICON_WIDTH = 44;  // the selected check-box icon
constexpr U32 MENU_WIDTH_LIMIT = 640;
constexpr U32 MENU_WIDTH_CLAMPED = 637;
constexpr U32 SELECTOR_MIN_WIDTH = 148;
constexpr U32 SELECTOR_MAX_WIDTH = 590;

// Appends src to the text in dst (of size n), cutting it to fit.
void s_vAppend(char *dst, size_t n, const char *src) {
  const size_t len = strnlen(dst, n);
  // Stops when only the terminator's place is left: with n = 32 and 31 characters in dst there is
  // no room to add anything.
  if (len + 1 >= n || src == nullptr) return;
  std::snprintf(dst + len, n - len, "%s", src);
}

void s_vCopy(char *dst, size_t n, const char *src) { std::snprintf(dst, n, "%s", src != nullptr ? src : ""); }

// Width in the 16x17 font, used for titles and values. Null or empty text, or a font pointer that
// is not set, measures 0, so callers can add the result without checks.
U32 s_u32W16(const char *s) {
  if (s == nullptr || *s == '\0' || std_16x17_font_def_ptr == nullptr) return 0;
  return G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(s));
}

U32 s_u32W11(const char *s) {
  if (s == nullptr || *s == '\0' || std_11x14_font_def_ptr == nullptr) return 0;
  return G_STRING_u32GetWidth(std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(s));
}

U32 s_u32WI(const ICON *pIcon) { return pIcon != nullptr ? G_ICON_u32GetWidth(pIcon) : 0; }

// Prints a value of the given format; DF_FLOAT with the given decimals.
void s_vPrintValue(char *dst, size_t n, DATA_FORMAT eFormat, DB_DATA_TYPE v, U8 u8Precision) {
  if (eFormat == DF_FLOAT) {
    // Precisions above 2 all print three decimals, which matches the largest result of
    // T_MENU_u8FindPrecision.
    std::snprintf(dst, n, "%.*f", u8Precision <= 2 ? static_cast<int>(u8Precision) : 3, static_cast<double>(v.fVal));
  } else if (eFormat == DF_UNSIGNED32) {
    std::snprintf(dst, n, "%u", static_cast<unsigned>(v.u32Val));
  } else {
    std::snprintf(dst, n, "%d", static_cast<int>(v.s32Val));
  }
}

// A float truncated to an integer type without overflowing it.
U32 s_u32Trunc(double d) {
  // Written as a negated comparison so that NaN, which fails every ordering test, also gives 0
  // along with zero and negative values.
  if (!(d > 0.0)) return 0;
  if (d >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<U32>(d);
}
S32 s_s32Trunc(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return 0x7FFFFFFF;
  // The lowest value is written as a subtraction because 2147483648 itself does not fit a 32-bit
  // int literal.
  if (d <= -2147483648.0) return static_cast<S32>(-2147483647 - 1);
  return static_cast<S32>(d);
}

// The first row for units, else the ending U_NONE row; null for a table
// without an ending row within 255 rows.
const MENU_LIMITS *s_pFindRow(const MENU_LIMITS *pLimits, UNIT_TYPE eUnits, U32 *pu32Index, bool *pbExact) {
  *pbExact = false;
  if (pLimits == nullptr) return nullptr;
  for (U32 i = 0; i < MAX_LIMITS_ROWS; ++i) {
    // Tested before the U_NONE check, so a search for U_NONE itself counts as an exact match and
    // not as the fallback.
    if (pLimits[i].Units == eUnits) {
      *pbExact = true;
      *pu32Index = i;
      return &pLimits[i];
    }
    if (pLimits[i].Units == U_NONE) {
      *pu32Index = i;
      return &pLimits[i];
    }
  }
  return nullptr;
}

// A variable-step slider takes the step levels of its limits row.
void s_vStepLevels(const MENU_ITEM *pItem, M_SLIDER_PARAMETERS &p, const MENU_STEP_LEVELS &lv) {
  // The levels are stored as floats, while the slider keeps them in the union member of the item's
  // own format. Integer formats therefore drop the fraction: 2.5 becomes 2.
  if (pItem->dataFormat == DF_FLOAT) {
    p.accelStep1.fVal = lv.fStep1;
    p.accelStep2.fVal = lv.fStep2;
  } else if (pItem->dataFormat == DF_UNSIGNED32) {
    p.accelStep1.u32Val = s_u32Trunc(lv.fStep1);
    p.accelStep2.u32Val = s_u32Trunc(lv.fStep2);
  } else {
    p.accelStep1.s32Val = s_s32Trunc(lv.fStep1);
    p.accelStep2.s32Val = s_s32Trunc(lv.fStep2);
  }
}

// The number controls share these members under different names of struct.
template <typename PARAMS>
void s_vUpdateNumber(MENU_ITEM *pItem, PARAMS &p, bool bSlider, const MENU_STEP_LEVELS *pLevels) {
  const U32 u32Lang = static_cast<U32>(nCurrentLanguage());
  // Read again at each refresh, so that a change of the user's units reaches the text, the limits
  // and the conversion below together.
  pItem->units = H_DATABASE_CurrentUnits(pItem->DataType);
  U32 u32Row = 0;
  bool bExact = false;
  const MENU_LIMITS *pRow = s_pFindRow(p.pLimits, pItem->units, &u32Row, &bExact);
  // A distance slider whose table has no row for the current large unit changes to the matching
  // small one: kilometres and U_NAUT_MILES_M go to metres, other units to feet. The row is
  // searched again because the limits and u32Row must belong to the new unit. An exact row keeps
  // the unit as it is.
  if (bSlider && pItem->DataType == D_DISTANCE && !bExact && pRow != nullptr) {
    const UNIT_TYPE eDistance = H_DATABASE_CurrentUnits(D_DISTANCE);
    pItem->units = (eDistance == U_KM || eDistance == U_NAUT_MILES_M) ? U_METRES : U_FEET;
    pRow = s_pFindRow(p.pLimits, pItem->units, &u32Row, &bExact);
  }
  const char *pcUnits = H_DATABASE_pcUnitsString(pItem->units, u32Lang);
  char *text = pItem->value_string;
  if (pRow == nullptr) {
    // Logged once per table: the text is rebuilt at every drawing.
    static const MENU_LIMITS *s_pReported = nullptr;
    if (s_pReported != p.pLimits) log_me("menu: item without a usable limits table");
    s_pReported = p.pLimits;
    // Without limits the stored value is printed unconverted and without a unit, floats with no
    // decimals, and unitsValue takes the same raw number. The limit and step fields keep what they
    // held.
    s_vPrintValue(text, VALUE_TEXT_SIZE, pItem->dataFormat, pItem->value, 0);
    pItem->unitsValue = pItem->value;
    return;
  }
  // A double holds each 32-bit integer and each float exactly, so one conversion call serves all
  // three formats without losing digits beforehand.
  const double dValue = pItem->dataFormat == DF_FLOAT        ? static_cast<double>(pItem->value.fVal)
                        : pItem->dataFormat == DF_UNSIGNED32 ? static_cast<double>(pItem->value.u32Val)
                                                             : static_cast<double>(pItem->value.s32Val);
  const double dConverted = dConvertFromInternal(dValue, pItem->DataType, pItem->units);
  bool bBelow = false;
  bool bAbove = false;
  if (pItem->dataFormat == DF_FLOAT) {
    pItem->unitsValue.fVal = static_cast<float>(dConverted);
    p.minValue.fVal = pRow->fMinimum;
    p.maxValue.fVal = pRow->fMaximum;
    p.stepValue.fVal = pRow->fIncrement;
    // The decimals follow the step and not the value: a step of 0.5 shows one decimal for the
    // value and for both limits.
    p.u8precision = T_MENU_u8FindPrecision(pRow->fIncrement);
    s_vPrintValue(p.maxString, LIMIT_TEXT_SIZE, DF_FLOAT, p.maxValue, p.u8precision);
    s_vPrintValue(p.minString, LIMIT_TEXT_SIZE, DF_FLOAT, p.minValue, p.u8precision);
    // Reaching the limit counts as below or above it, so a value equal to the minimum already gets
    // the left caption. The comparison is made in display units, after conversion.
    bBelow = pItem->unitsValue.fVal <= p.minValue.fVal;
    bAbove = pItem->unitsValue.fVal >= p.maxValue.fVal;
  } else if (pItem->dataFormat == DF_UNSIGNED32) {
    pItem->unitsValue.u32Val = s_u32Trunc(dConverted);
    p.minValue.u32Val = s_u32Trunc(pRow->fMinimum);
    p.maxValue.u32Val = s_u32Trunc(pRow->fMaximum);
    p.stepValue.u32Val = s_u32Trunc(pRow->fIncrement);
    p.u8precision = 0;
    s_vPrintValue(p.maxString, LIMIT_TEXT_SIZE, DF_UNSIGNED32, p.maxValue, 0);
    s_vPrintValue(p.minString, LIMIT_TEXT_SIZE, DF_UNSIGNED32, p.minValue, 0);
    bBelow = pItem->unitsValue.u32Val <= p.minValue.u32Val;
    bAbove = pItem->unitsValue.u32Val >= p.maxValue.u32Val;
  } else {
    pItem->unitsValue.s32Val = s_s32Trunc(dConverted);
    p.minValue.s32Val = s_s32Trunc(pRow->fMinimum);
    p.maxValue.s32Val = s_s32Trunc(pRow->fMaximum);
    p.stepValue.s32Val = s_s32Trunc(pRow->fIncrement);
    p.u8precision = 0;
    s_vPrintValue(p.maxString, LIMIT_TEXT_SIZE, DF_SIGNED32, p.maxValue, 0);
    s_vPrintValue(p.minString, LIMIT_TEXT_SIZE, DF_SIGNED32, p.minValue, 0);
    bBelow = pItem->unitsValue.s32Val <= p.minValue.s32Val;
    bAbove = pItem->unitsValue.s32Val >= p.maxValue.s32Val;
  }
  // The template also serves parameter structs without accelStep1; for those this block is dropped
  // at compile time. The level table is indexed with the row found in the limits table, so both
  // tables must list their units in the same order.
  if constexpr (requires { p.accelStep1; }) {
    if (pLevels != nullptr) s_vStepLevels(pItem, p, pLevels[u32Row]);
  }

  bool bCaption = false;
  if (bBelow) {
    // Only the display value is pulled to the limit; pItem->value keeps the stored number. Where
    // minimum and maximum are equal, this branch wins over the one for the maximum.
    pItem->unitsValue = p.minValue;
    if (p.pCtrlTextLeft != nullptr) {
      s_vCopy(text, VALUE_TEXT_SIZE, T_MENU_pcText(p.pCtrlTextLeft));
      bCaption = true;
    } else {
      s_vCopy(text, VALUE_TEXT_SIZE, p.minString);
    }
  } else if (bAbove) {
    pItem->unitsValue = p.maxValue;
    if (p.pCtrlTextRight != nullptr) {
      s_vCopy(text, VALUE_TEXT_SIZE, T_MENU_pcText(p.pCtrlTextRight));
      bCaption = true;
    } else {
      s_vCopy(text, VALUE_TEXT_SIZE, p.maxString);
    }
  } else if (bSlider && pItem->dataFormat == DF_UNSIGNED32 && pItem->DataType == D_TIME) {
    const U32 s = pItem->unitsValue.u32Val;
    // Seconds are shown as minutes and seconds: 125 gives 125 / 60 = 2 and 125 % 60 = 5, printed
    // as "2:05".
    std::snprintf(text, VALUE_TEXT_SIZE, "%u:%02u", static_cast<unsigned>(s / 60), static_cast<unsigned>(s % 60));
  } else {
    s_vPrintValue(text, VALUE_TEXT_SIZE, pItem->dataFormat, pItem->unitsValue, p.u8precision);
  }
  // A caption stands alone, while a number gets an ending. The item's own suffix replaces the unit
  // text; the two are not shown together.
  if (!bCaption) {
    const char *pcSuffix = T_MENU_pcText(p.valueStrSuffix);
    s_vAppend(text, VALUE_TEXT_SIZE, *pcSuffix != '\0' ? pcSuffix : pcUnits);
  }
}

// Fetches the item's setting; TRUE when the store holds a valid value. An
// item registered before its setting existed takes the setting's type now.
bool s_bFetch(MENU_ITEM *pItem, FOURCHARID fcid, bool *pbHeld) {
  DB_DATA_TYPE v;
  BOOLEAN bValid = FALSE;
  DB_ATTRIBUTES attr{};
  *pbHeld = H_DATABASE_bFetch(fcid, &v, &bValid, &attr);
  if (!*pbHeld) return false;
  // The value is taken as soon as the store holds the setting, even if it is marked invalid; the
  // return value tells the caller about validity.
  pItem->value = v;
  if (bValid && pItem->DataType == D_UNKNOWN && attr.DataType != D_UNKNOWN) {
    const DATA_FORMAT eFormat = H_DATABASE_DataType(attr.DataType);
    if (eFormat != DF_ERROR) {
      pItem->DataType = attr.DataType;
      pItem->dataFormat = eFormat;
    }
  }
  return bValid;
}

bool s_bIsActiveItem(const MENU_ITEM *pItem) {
  // The index is checked against the list bounds before it is used, since it can be negative or
  // beyond the current number of items.
  return s_activeMenu != NO_MENU && s_activeMenuItemIndex >= 0 && s_activeMenuItemIndex < s_numActiveMenuItems &&
         s_activeMenuList[s_activeMenuItemIndex] == pItem;
}

// The name of the navigation item an action list names, into sName (of n),
// and the item's icon where the item brings one; FALSE for an unknown id.
bool s_bNavigationItemName(MENU_ITEM *pItem, char *sName, size_t n) {
  const FOURCHARID id = pItem->parameters.actionList.FourCharId;
  U32 u32Index = 0xFFFF;
  BOOLEAN bValid = FALSE;
  H_DATABASE_bFetchU32(id, &u32Index, &bValid, nullptr);
  // Reads no more than the size of the source field, so a name that fills its field without a
  // terminator is still copied correctly, cut to n.
  auto name = [&](const char *s, size_t max) { std::snprintf(sName, n, "%.*s", static_cast<int>(strnlen(s, max)), s); };
  for (U32 k = 0; k < 5; ++k) {
    if (id == FCID('I', 'R', 'T', static_cast<char>('0' + k))) {
      T_NAV_vCopyRoute(u32Index, &s_CursoredRouteList[k]);
      name(s_CursoredRouteList[k].sName, sizeof s_CursoredRouteList[k].sName);
      return true;
    }
  }
  if (id == FCID("CLRT")) {
    T_NAV_vCopyRoute(u32Index, &s_LastSavedRoute);
    name(s_LastSavedRoute.sName, sizeof s_LastSavedRoute.sName);
    return true;
  }
  if (id == FCID("CLWC") || id == FCID("ICWP")) {
    WAYPOINT &w = id == FCID("CLWC") ? s_LastCreatedWaypoint : s_CursorWaypoint;
    T_NAV_vCopyWaypoint(u32Index, &w);
    // The icon number comes from the stored waypoint, so it is checked against the table size
    // before indexing. Without a usable icon the item keeps the one it had.
    if (w.u8Icon < NAV_LARGE_ICON_COUNT && g_NAV_Icons_Large[w.u8Icon] != nullptr) {
      pItem->pMenuIcon = g_NAV_Icons_Large[w.u8Icon];
    }
    name(w.sName, sizeof w.sName);
    return true;
  }
  if (id == FCID("ICIT")) {
    T_NAV_vCopyWakelineHeader(u32Index, &s_CursorWakelineHeader);
    pItem->pMenuIcon = &Korvel_Wakeline_icon;
    name(s_CursorWakelineHeader.sName, sizeof s_CursorWakelineHeader.sName);
    return true;
  }
  return false;
}

// Tells T_MENU_u32FindMinMenuWidths whether an item's icon takes up room in its title line; in
// menus not listed here the icon adds no width.
bool s_bIconShownInTitle(void) {
  switch (s_activeMenu) {
    case NO_MENU:
    case QUICKPANE_MENU:
    case MAIN_MENU:
    case INFO_MENU:
    case FLOATING_MENU:
    case SINGLE_CENTERED_MENU:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Picks the text of the current language, or of language 0 when the language number is out of
// range. The result is never null, which callers rely on when they read its first character
// directly.
const char *T_MENU_pcText(MENU_TEXT_TABLE pText) {
  if (pText == nullptr) return "";
  int nLang = nCurrentLanguage();
  if (nLang < 0 || static_cast<U32>(nLang) >= NUMBER_OF_LANGUAGES) nLang = 0;
  const char *pc = (*pText)[nLang];
  return pc != nullptr ? pc : "";
}

// Finds the decimals needed to show a step, by counting in thousandths: 0.25 becomes 250, which
// divides by 10 but not by 100, so the answer is 2. A step of 5 becomes 5000 and needs none.
U8 T_MENU_u8FindPrecision(float stepValue) {
  // Rounded, not truncated: 0.7 is 699.99... thousandths as a float.
  const double d = std::fabs(static_cast<double>(stepValue) * 1000.0);
  // Keeps llround within the range of long long; the negated test also catches NaN and infinity.
  if (!(d < 2.0e18)) return 0;
  const long long p = std::llround(d);
  if (p % 1000 == 0) return 0;
  if (p % 100 == 0) return 1;
  if (p % 10 == 0) return 2;
  return 3;
}

// Refreshes one item according to its control type; a null item is ignored. bForceUpdate matters
// only for sliders. Progress bars, numeric entries and selection boxes return early when no valid
// value is held, leaving the previous text in place.
void T_MENU_vUpdateDisplayStrings(MENU_ITEM *currentItem, BOOLEAN bForceUpdate) {
  if (currentItem == nullptr) return;
  MENU_ITEM *p = currentItem;
  CONTROL_PARAMETERS &par = p->parameters;
  bool bHeld = false;
  switch (p->control) {
    case M_SLIDER:
    case M_SLIDER_VARIABLE_STEP:
    case M_SLIDER_IMMEDIATE:
      // While a key repeat runs, the item's own value is kept, so stepping is not overwritten by
      // the stored one unless the caller forces it. The fetch result is not needed: the text is
      // rebuilt from p->value in any case.
      if (!s_repeatActive || bForceUpdate) s_bFetch(p, par.slider.FourCharId, &bHeld);
      s_vUpdateNumber(p, par.slider, true, p->control == M_SLIDER_VARIABLE_STEP ? par.slider.pLevels : nullptr);
      // Hidden is recognised by its address, not its wording. The text is cleared only after
      // s_vUpdateNumber, which writes it but also sets the limits and unitsValue that remain in
      // use.
      if (par.slider.valueStrSuffix == &Hidden) p->value_string[0] = '\0';
      break;
    case M_PROGRESS_BAR:
      if (!s_bFetch(p, par.progress.FourCharId, &bHeld)) return;
      s_vUpdateNumber(p, par.progress, false, nullptr);
      break;
    case M_NUMERIC_ENTRY:
      if (!s_bFetch(p, par.numEntry.FourCharId, &bHeld)) return;
      s_vUpdateNumber(p, par.numEntry, false, nullptr);
      break;
    case M_SELECTION_BOX: {
      M_SELECTION_BOX_PARAMETERS &s = par.selector;
      U32 u32Value = 0;
      BOOLEAN bValid = FALSE;
      if (!H_DATABASE_bFetchU32(s.FourCharId, &u32Value, &bValid, nullptr) || !bValid) return;
      p->value.u32Val = u32Value;
      s.CurSelection = 0;
      // The search stops at index 255 because CurSelection is 8 bits wide. A value that matches no
      // entry leaves selection 0.
      for (U32 i = 0; i < s.numberSelections && i <= 0xFF && s.pSelectionValueArray != nullptr; ++i) {
        if (s.pSelectionValueArray[i] == u32Value) {
          s.CurSelection = static_cast<U8>(i);
          break;
        }
      }
      if (s.pSelectionList != nullptr && s.numberSelections > 0) {
        s_vCopy(p->value_string, VALUE_TEXT_SIZE, T_MENU_pcText(s.pSelectionList[s.CurSelection]));
      } else {
        p->value_string[0] = '\0';
      }
      break;
    }
    case M_CHECK_LIST:
    case M_CHECK_BOX:
      // The check state goes into unitsValue, and value_string is left alone. An item without a
      // getCheck callback counts as unchecked.
      p->unitsValue.u32Val = par.checkList.getCheck != nullptr ? par.checkList.getCheck(par.checkList.context) : 0;
      break;
    case M_ANGLE_ADJUST:
      if (s_bIsActiveItem(p)) {
        p->value_string[0] = '\0';
      } else {
        s_vCopy(p->value_string, VALUE_TEXT_SIZE, T_MENU_pcText(p->pMenuTitle));
      }
      break;
    case M_ACTION:
    case M_SUB_MENU:
    case M_ACTION_HOT:
    case M_SUB_MENU_HOT:
    case M_ACTION_EXT:
      p->value_string[0] = '\0';
      break;
    default:  // selection buttons, text entry, action lists: their text is their own
      break;
  }
}

// Measures a row of zeros as long as the longer limit, plus 6. Unsigned limits 0 and 359 give
// three zeros; a signed maximum of 180 gives four, one being room for the sign. Float limits add
// the decimals to the longer whole part.
U32 T_MENU_u32FindNumericEntryBoxWidth(M_NUMERIC_ENTRY_PARAMETERS *parameters, DATA_FORMAT dataFormat) {
  auto digits = [](U32 x) {
    U32 n = 1;
    while (x >= 10) {
      x /= 10;
      ++n;
    }
    return n;
  };
  auto signedDigits = [&](S32 v) { return v <= 0 ? 2u : digits(static_cast<U32>(v)) + 1; };
  U32 n;
  if (dataFormat == DF_FLOAT) {
    const U32 a = digits(s_u32Trunc(parameters->maxValue.fVal));
    const U32 b = digits(s_u32Trunc(parameters->minValue.fVal));
    n = parameters->u8precision + (a > b ? a : b);
  } else if (dataFormat == DF_UNSIGNED32) {
    const U32 a = digits(parameters->maxValue.u32Val);
    const U32 b = digits(parameters->minValue.u32Val);
    n = a > b ? a : b;
  } else {
    const U32 a = signedDigits(parameters->maxValue.s32Val);
    const U32 b = signedDigits(parameters->minValue.s32Val);
    n = a > b ? a : b;
  }
  char acZeros[32];
  if (n < 1) n = 1;
  if (n > sizeof acZeros - 1) n = sizeof acZeros - 1;
  std::memset(acZeros, '0', n);
  acZeros[n] = '\0';
  return s_u32W11(acZeros) + 6;
}

// Returns the full width of a selector, fitted to its widest entry; icons are measured only when
// there is no text list. The inner width is kept between 148 and 590 and stored in
// s_minSelectorWidth, so calls in one pass can only widen it. A selector without entries returns
// 16 and leaves that width unchanged.
U32 T_MENU_u32FindMinSelBoxWidth(M_SELECTION_BOX_PARAMETERS *parameters) {
  U32 u32Box = 0;
  U32 h = 0;
  if (parameters->pSelectionList == nullptr && parameters->numberSelections > 0 &&
      parameters->pSelectionIcons != nullptr) {
    for (U32 i = 0; i < parameters->numberSelections; ++i) {
      const U32 w = s_u32WI(parameters->pSelectionIcons[i]) + 2;
      if (w > u32Box) u32Box = w;
    }
    const ICON *pLast = parameters->pSelectionIcons[parameters->numberSelections - 1];
    h = pLast != nullptr ? G_ICON_u32GetHeight(pLast) : 0;
  } else if (parameters->numberSelections == 0) {
    return 16;
  } else {
    for (U32 i = 0; i < parameters->numberSelections && parameters->pSelectionList != nullptr; ++i) {
      U32 w = s_u32W11(T_MENU_pcText(parameters->pSelectionList[i])) + 4;
      if (w % 2 != 0) ++w;
      if (w > u32Box) u32Box = w;
    }
    h = std_11x14_font_def_ptr != nullptr ? G_FONTS_u32GetHeight(std_11x14_font_def_ptr) : 0;
  }
  // Half the height, taken from h - 1 when h is even: 14 gives 6 and 15 gives 7. Zero is handled
  // apart because h - 1 would wrap around in unsigned arithmetic. With h = 14 and s = 148 the
  // result is 2 * 6 + 18 + 148 = 178.
  const U32 a = (h % 2 == 0) ? (h > 0 ? (h - 1) / 2 : 0) : h / 2;
  U32 s = s_minSelectorWidth;
  if (s < SELECTOR_MIN_WIDTH) s = SELECTOR_MIN_WIDTH;
  if (s < u32Box) s = u32Box;
  if (s > SELECTOR_MAX_WIDTH) s = SELECTOR_MAX_WIDTH;
  s_minSelectorWidth = s;
  return 2 * a + 18 + s;
}

// Each item yields a title width and, for some controls, a control width; the menu takes the
// largest of them all. A negative count gives 0, and an empty menu is sized for the
// No_Menus_Available text plus 12.
U32 T_MENU_u32FindMinMenuWidths(S16 numMenuItems) {
  s_minSelectorWidth = 0;
  if (numMenuItems < 0) {
    s_minMenuWidth = 0;
    return 0;
  }
  if (numMenuItems == 0) {
    s_minMenuWidth = s_u32W16(T_MENU_pcText(&No_Menus_Available)) + 12;
    return s_minMenuWidth;
  }
  const U32 u32Lang = static_cast<U32>(nCurrentLanguage());
  U32 u32Width = 0;
  const S16 n = numMenuItems < MAX_ACTIVE_MENU_ITEMS ? numMenuItems : MAX_ACTIVE_MENU_ITEMS;
  for (S16 i = 0; i < n; ++i) {
    MENU_ITEM *p = s_activeMenuList[i];
    if (p == nullptr) continue;
    T_MENU_vUpdateDisplayStrings(p, FALSE);
    const U32 T = s_u32W16(T_MENU_pcText(p->pMenuTitle));
    U32 title = 0;
    U32 control = 0;
    switch (p->control) {
      case M_ACTION_EXT:
        if (p->parameters.actionExt.bDispIconOnly) {
          title = s_u32W16(p->value_string);
        } else {
          title = T + 10 + s_u32W16(p->value_string);
        }
        break;
      case M_SELECTION_BOX:
        title = T + 10;
        // Only the highlighted selector is measured as a full box, so moving the highlight can
        // change the menu width; the others need just their current text plus 8.
        control = (i == s_activeMenuItemIndex) ? T_MENU_u32FindMinSelBoxWidth(&p->parameters.selector)
                                               : s_u32W16(p->value_string) + 8;
        break;
      case M_SLIDER:
      case M_SLIDER_VARIABLE_STEP:
      case M_SLIDER_IMMEDIATE: {
        const M_SLIDER_PARAMETERS &s = p->parameters.slider;
        const U32 left =
            s.pCtrlTextLeft != nullptr ? s_u32W11(T_MENU_pcText(s.pCtrlTextLeft)) + 4 : s_u32W11(s.minString);
        const U32 right = s_u32W11(s.pCtrlTextRight != nullptr ? T_MENU_pcText(s.pCtrlTextRight) : s.maxString);
        // The wider end text is reserved on both sides of the control. With ends of 24 and 30, M
        // is 30 and the control needs 2 * 30 + 160 = 220.
        const U32 M = left > right ? left : right;
        const U32 U = s_u32W16(H_DATABASE_pcUnitsString(p->units, u32Lang));
        const U32 X = s_u32W16(T_MENU_pcText(s.valueStrSuffix));
        title = T + M + U + X + 22;
        control = 2 * M + 160;
        break;
      }
      case M_PROGRESS_BAR: {
        const M_PROGRESS_BAR_PARAMETERS &s = p->parameters.progress;
        const char *L = s.pCtrlTextLeft != nullptr ? T_MENU_pcText(s.pCtrlTextLeft) : s.minString;
        const char *R = s.pCtrlTextRight != nullptr ? T_MENU_pcText(s.pCtrlTextRight) : s.maxString;
        const U32 U = s_u32W16(H_DATABASE_pcUnitsString(p->units, u32Lang));
        const U32 X = s_u32W16(T_MENU_pcText(s.valueStrSuffix));
        // The end texts are measured in both fonts: the 16x17 width goes into the title line, the
        // 11x14 width into the control line.
        const U32 w16 = s_u32W16(L) > s_u32W16(R) ? s_u32W16(L) : s_u32W16(R);
        const U32 w11 = s_u32W11(L) > s_u32W11(R) ? s_u32W11(L) : s_u32W11(R);
        title = T + U + w16 + 22 + X;
        control = 2 * w11 + 160;
        break;
      }
      case M_NUMERIC_ENTRY: {
        M_NUMERIC_ENTRY_PARAMETERS &s = p->parameters.numEntry;
        const char *L = s.pCtrlTextLeft != nullptr ? T_MENU_pcText(s.pCtrlTextLeft) : s.minString;
        const char *R = s.pCtrlTextRight != nullptr ? T_MENU_pcText(s.pCtrlTextRight) : s.maxString;
        const U32 N = (s_u32W11(L) > s_u32W11(R) ? s_u32W11(L) : s_u32W11(R)) + 4;
        const U32 U = s_u32W16(H_DATABASE_pcUnitsString(p->units, u32Lang));
        const U32 X = s_u32W16(T_MENU_pcText(s.valueStrSuffix));
        title = T + N + U + X + 22;
        control = T_MENU_u32FindNumericEntryBoxWidth(&s, p->dataFormat) + 2 * N + 36;
        break;
      }
      case M_ACTION_LIST:
        if (p->parameters.actionList.FourCharId != 0) {
          char acName[24] = "";
          if (s_bNavigationItemName(p, acName, sizeof acName)) {
            title = T + s_u32W16("-") + s_u32W16(acName) + 10;
          } else {
            // An id that names no navigation item: the title alone, logged
            // once per id (the width is measured at every drawing).
            static FOURCHARID s_fcidReported = 0;
            if (s_fcidReported != p->parameters.actionList.FourCharId) {
              log_me("menu: FCID %08X not in menu list", static_cast<unsigned>(p->parameters.actionList.FourCharId));
            }
            s_fcidReported = p->parameters.actionList.FourCharId;
            title = T + 10;
          }
        } else {
          title = T + 10 + s_u32W16(p->value_string);
        }
        break;
      case M_ANGLE_ADJUST: {
        const M_ANGLE_ADJUST_PARAMETERS &a = p->parameters.angleadjust;
        title = T + s_u32WI(&Radar_hdg_left_icon) + s_u32WI(&Radar_hdg_right_icon) + 16;
        control = (a.pChkIcon != nullptr ? s_u32WI(a.pChkIcon) + 10 : 0) +
                  (a.pChkItemName != nullptr ? s_u32W11(T_MENU_pcText(a.pChkItemName)) : 0);
        break;
      }
      case M_ACTION:
        if (p->priority == MENU_CURRENT_ACTIVE_ROUTE) {
          S32 s32Route = -1;
          BOOLEAN bValid = FALSE;
          // Loads the active route's record as a side effect of measuring; the width does not
          // depend on it. A negative index means there is no route to copy.
          if (H_DATABASE_bFetchS32(FCID("CCRT"), &s32Route, &bValid, nullptr) && s32Route >= 0) {
            T_NAV_vCopyRoute(static_cast<U32>(s32Route), &s_CurrentTravelingRoute);
          }
        }
        title = T + 10 + s_u32W16(p->value_string);
        break;
      default:
        title = T + 10 + s_u32W16(p->value_string);
        break;
    }
    // Must follow the switch, because the action list case may just have given the item a waypoint
    // or wakeline icon whose width counts here.
    if (p->pMenuIcon != nullptr && s_bIconShownInTitle()) title += s_u32WI(p->pMenuIcon) + 6;
    if (p->control == M_CHECK_LIST || p->control == M_CHECK_BOX) title += CHECK_BOX_ICON_WIDTH;
    if (title > u32Width) u32Width = title;
    if (control > u32Width) u32Width = control;
  }
  // A width of 638 is still kept, as 638 + 2 does not exceed 640; from 639 on the result is 637.
  if (u32Width + 2 > MENU_WIDTH_LIMIT) u32Width = MENU_WIDTH_CLAMPED;
  s_minMenuWidth = u32Width;
  return u32Width;
}
