// Value texts of every control kind and the widths of menus and controls.
#include <cmath>
#include <deque>

#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "LSVC/l_sema.h"
#include "menu_fixture.h"
#include "radar/t_radar.h"
#include "texts/text_tables.h"

namespace {

using menutest::MenuTest;
using menutest::TextTable;

// The one database entry behind the value controls in these tests. Store deletes and recreates it,
// so successive cases can give it different data types.
constexpr FOURCHARID ID = FCID("STST");

TextTable Title("Setting");
TextTable Off("Off");
TextTable Max("Max");
// The leading space belongs to the suffix: the texts are joined without a separator, so 30 with
// this suffix reads "30 s".
TextTable Secs(" s");
TextTable Zero("Zero");
TextTable One("One");
TextTable Two("Two");
// It has 44 characters. SliderTexts expects the first 31 of them, which with the terminating zero
// make 32 bytes.
TextTable LongCaption("A caption of more than thirty-two characters");

// Expected widths are measured with the real font tables instead of being written as pixel counts,
// so replacing a glyph does not break the tests. W11 serves the value texts and W16 the titles.
U32 W11(const char *s) { return G_STRING_u32GetWidth(std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(s)); }
U32 W16(const char *s) { return G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>(s)); }

BOOLEAN s_bChecked = FALSE;
// Answers with the flag only for context 7. A check box that passed on any other context would
// read FALSE, so the test also covers the handing over of the context.
BOOLEAN GetCheck(U32 u32Context) { return u32Context == 7 ? s_bChecked : FALSE; }

// Builds items straight from descriptors, without registering them in a menu. Tests that need an
// active menu put the items into s_activeMenuList themselves. The fixture owns what Build returns
// and frees it in TearDown, so a test must not free such an item.
class MenuLayout : public MenuTest {
 protected:
  std::vector<MENU_ITEM *> items_;
  // The active menu state is shared with the menu code and may still refer to items of this test.
  // Count and menu are therefore reset along with freeing the items, before the base fixture takes
  // down its part.
  void TearDown() override {
    for (MENU_ITEM *p : items_) T_MENU_vFreeItem(p);
    s_numActiveMenuItems = 0;
    s_activeMenu = NO_MENU;
    MenuTest::TearDown();
  }
  // Store has to run before Build for a value control: the item takes its data type and first
  // value from the database entry while it is being initialised. A later change reaches the item
  // through T_MENU_vUpdateDisplayStrings.
  MENU_ITEM *Build(const MENU_DESCRIPTOR &d) {
    MSG_ADD_MENU_ITEM m{};
    m.descriptor = d;
    MENU_ITEM *p = T_MENU_pMenuItemInitEntry(&m);
    items_.push_back(p);
    return p;
  }
  // Describes a control that shows a number. The limits are passed as a bare pointer, so the
  // caller's array must outlive the use of the item built from it.
  static MENU_DESCRIPTOR Number(MENU_CONTROL control, const MENU_LIMITS *pLimits, MENU_TEXT_TABLE left = nullptr,
                                MENU_TEXT_TABLE right = nullptr, MENU_TEXT_TABLE suffix = nullptr) {
    MENU_DESCRIPTOR d{};
    d.pMenuName = Title.table();
    d.control = control;
    // The three parameter types are distinct but share these field names, so a generic lambda can
    // fill whichever one belongs to the control.
    auto fill = [&](auto &p) {
      p.FourCharId = ID;
      p.pLimits = pLimits;
      p.pCtrlTextLeft = left;
      p.pCtrlTextRight = right;
      p.valueStrSuffix = suffix;
    };
    if (control == M_PROGRESS_BAR) {
      fill(d.parameters.progress);
    } else if (control == M_NUMERIC_ENTRY) {
      // A control other than the two named here gets slider parameters, so a further numeric kind
      // needs its own branch.
      fill(d.parameters.numEntry);
    } else {
      fill(d.parameters.slider);
    }
    return d;
  }
  // The old entry is deleted first because the data type is set when the entry is created anew.
  // Without a timeout the value stays valid until a test relinquishes it.
  static void Store(DATA_TYPE type, DB_DATA_TYPE v) {
    H_DATABASE_vDeleteEntry(ID);
    H_DATABASE_bUpdateEverything(ID, v, P_NORMAL, type, nullptr, DB_TIMEOUT_NEVER);
  }
  // F, U and S each set one member and leave the rest alone. The type given to Store has to match
  // the member: F for float types, U for unsigned and time values, S for signed ones.
  static DB_DATA_TYPE F(float f) {
    DB_DATA_TYPE v;
    v.fVal = f;
    return v;
  }
  static DB_DATA_TYPE U(U32 u) {
    DB_DATA_TYPE v;
    v.u32Val = u;
    return v;
  }
  static DB_DATA_TYPE S(S32 s) {
    DB_DATA_TYPE v;
    v.s32Val = s;
    return v;
  }
};

// The number of decimals is derived from the step of a control: 0.25 needs two, 0.125 three and
// 2.0 none. A step of zero gives none, and the sign is ignored, so -0.5 gives one.
TEST_F(MenuLayout, PrecisionFollowsTheRoundedStep) {
  // 0.3f and 0.7f have no exact binary form; 0.3f is really about 0.30000001. They must still give
  // one decimal, which works only if the step is rounded before its digits are counted.
  const std::pair<float, U8> cases[] = {{2.0f, 0},  {1.0f, 0}, {0.5f, 1},   {0.7f, 1},   {0.1f, 1}, {0.25f, 2},
                                        {0.01f, 2}, {0.3f, 1}, {0.125f, 3}, {0.001f, 3}, {0.0f, 0}, {-0.5f, 1}};
  for (const auto &c : cases) EXPECT_EQ(T_MENU_u8FindPrecision(c.first), c.second) << c.first;
  // More than three decimals are not printed: a precision of 7 gives the same "3.142" as a
  // precision of 3.
  const std::pair<int, const char *> formats[] = {{0, "3"}, {1, "3.1"}, {2, "3.14"}, {3, "3.142"}, {7, "3.142"}};
  for (const auto &f : formats) {
    char acText[64];
    U_MENU_vPrecisionFormat(acText, 3.14159f, f.first);
    EXPECT_STREQ(acText, f.second) << f.first;
  }
}

// One slider with its stored value and the text and number expected from it. The value is given in
// the storage unit, whereas the limits and unitsValue are in the unit shown to the user.
struct SliderCase {
  const char *what;
  DATA_TYPE type;
  DB_DATA_TYPE value;
  // No row count goes with the table. The row with U_NONE ends it and also applies when no earlier
  // row matches the user's unit.
  std::vector<MENU_LIMITS> limits;
  MENU_TEXT_TABLE left;
  MENU_TEXT_TABLE right;
  MENU_TEXT_TABLE suffix;
  UNIT_TYPE userUnits;  // written to the type's unit setting when not U_NONE
  const char *text;
  double unitsValue;
};

// Follows a stored value through conversion to the user's unit, clamping to the limits of the
// chosen row, and formatting with the decimals of that row's step. Captions replace the number at
// the ends of the range, and a suffix is added to numbers but not to captions.
TEST_F(MenuLayout, SliderTexts) {
  // With this row -3 is clamped to 0 and 12 to 10. The left caption appears at the minimum as well
  // as below it. Without a right caption, 12 is shown as the clamped number "10 s".
  constexpr MENU_LIMITS kEnd{U_NONE, 0.0f, 10.0f, 1.0f};
  // There is no row for kilometres or miles. Kilometres and metric nautical miles are expected to
  // use the metres row, and statute miles the feet row, where 100 m becomes 328.084 and is shown
  // as "328ft".
  const std::vector<MENU_LIMITS> distance = {
      {U_FEET, 0.0f, 1000.0f, 10.0f}, {U_METRES, 0.0f, 300.0f, 5.0f}, {U_NONE, 0.0f, 1.0f, 1.0f}};
  // Two conversions worked out: a depth of 3.048 m divided by 0.3048 is 10 feet, and 0.5 m divided
  // by 1.8288 is about 0.273 fathoms. The latter has no fathom row, so the end row's step of 0.1
  // gives one decimal, "0.3fthm"; the unit name still comes from the user's setting. A time of 125
  // seconds is split into 2 minutes and 5 seconds, with the seconds padded to two digits.
  const SliderCase cases[] = {
      {"step 0.25: two decimals",
       D_FLOAT,
       F(1.5f),
       {{U_NONE, 0.0f, 10.0f, 0.25f}},
       nullptr,
       nullptr,
       nullptr,
       U_NONE,
       "1.50",
       1.5},
      {"step 0.5: one decimal",
       D_FLOAT,
       F(1.5f),
       {{U_NONE, 0.0f, 10.0f, 0.5f}},
       nullptr,
       nullptr,
       nullptr,
       U_NONE,
       "1.5",
       1.5},
      {"step 0.7: one decimal",
       D_FLOAT,
       F(1.4f),
       {{U_NONE, 0.0f, 10.0f, 0.7f}},
       nullptr,
       nullptr,
       nullptr,
       U_NONE,
       "1.4",
       1.4},
      {"step 2: none", D_FLOAT, F(4.0f), {{U_NONE, 0.0f, 10.0f, 2.0f}}, nullptr, nullptr, nullptr, U_NONE, "4", 4.0},
      {"below the minimum: left caption", D_FLOAT, F(-3.0f), {kEnd}, Off.table(), nullptr, nullptr, U_NONE, "Off", 0.0},
      {"at the minimum: left caption",
       D_FLOAT,
       F(0.0f),
       {kEnd},
       Off.table(),
       Max.table(),
       Secs.table(),
       U_NONE,
       "Off",
       0.0},
      {"above the maximum: right caption",
       D_FLOAT,
       F(12.0f),
       {kEnd},
       Off.table(),
       Max.table(),
       nullptr,
       U_NONE,
       "Max",
       10.0},
      {"above the maximum without caption",
       D_FLOAT,
       F(12.0f),
       {kEnd},
       nullptr,
       nullptr,
       Secs.table(),
       U_NONE,
       "10 s",
       10.0},
      {"time as minutes and seconds",
       D_TIME,
       U(125),
       {{U_NONE, 0.0f, 600.0f, 1.0f}},
       nullptr,
       nullptr,
       Secs.table(),
       U_NONE,
       "2:05 s",
       125.0},
      {"a long caption is cut to the value text",
       D_FLOAT,
       F(-1.0f),
       {kEnd},
       LongCaption.table(),
       nullptr,
       nullptr,
       U_NONE,
       "A caption of more than thirty-t",
       0.0},
      {"hidden value", D_FLOAT, F(5.0f), {kEnd}, nullptr, nullptr, &Hidden, U_NONE, "", 5.0},
      {"depth in the user's feet",
       D_DEPTH,
       F(3.048f),
       {{U_FEET, 0.0f, 100.0f, 1.0f}, {U_METRES, 0.0f, 30.0f, 1.0f}, {U_NONE, 0.0f, 1.0f, 1.0f}},
       nullptr,
       nullptr,
       nullptr,
       U_FEET,
       "10ft",
       10.0},
      {"no row for the units: the end row",
       D_DEPTH,
       F(0.5f),
       {{U_FEET, 0.0f, 100.0f, 1.0f}, {U_NONE, 0.0f, 1.0f, 0.1f}},
       nullptr,
       nullptr,
       nullptr,
       U_FATHOMS,
       "0.3fthm",
       0.5 / 1.8288},
      {"distance for kilometre users shows metres", D_DISTANCE, F(100.0f), distance, nullptr, nullptr, nullptr, U_KM,
       "100m", 100.0},
      {"distance for metric nautical miles shows metres", D_DISTANCE, F(100.0f), distance, nullptr, nullptr, nullptr,
       U_NAUT_MILES_M, "100m", 100.0},
      {"distance for statute miles shows feet", D_DISTANCE, F(100.0f), distance, nullptr, nullptr, nullptr,
       U_STAT_MILES, "328ft", 328.084},
      {"signed", D_SIGNED32, S(-5), {{U_NONE, -10.0f, 10.0f, 1.0f}}, nullptr, nullptr, nullptr, U_NONE, "-5", -5.0},
      {"unsigned", D_UNSIGNED32, U(42), {{U_NONE, 0.0f, 100.0f, 1.0f}}, nullptr, nullptr, nullptr, U_NONE, "42", 42.0},
  };
  for (const SliderCase &c : cases) {
    SCOPED_TRACE(c.what);
    // The unit is written before the item is built and updated, as it decides which limits row is
    // used. It is not restored after a case; the plain numbers at the end of the table must show
    // no unit even though a distance unit is still set.
    if (c.userUnits != U_NONE) {
      const FOURCHARID setting = c.type == D_DEPTH ? FCID("YUDP") : FCID("SUDS");
      H_DATABASE_bUpdateValueU32(setting, c.userUnits, P_NORMAL);
    }
    Store(c.type, c.value);
    MENU_ITEM *p = Build(Number(M_SLIDER, c.limits.data(), c.left, c.right, c.suffix));
    // Forces the update, so the result does not depend on the key repeat state.
    T_MENU_vUpdateDisplayStrings(p, TRUE);
    EXPECT_STREQ(p->value_string, c.text);
    // The data format tells which member of unitsValue is in use, and reading another one would
    // give a meaningless number. After the conversion to double one comparison serves the three
    // formats, with a tolerance for float rounding.
    const double got = p->dataFormat == DF_FLOAT        ? p->unitsValue.fVal
                       : p->dataFormat == DF_UNSIGNED32 ? static_cast<double>(p->unitsValue.u32Val)
                                                        : static_cast<double>(p->unitsValue.s32Val);
    EXPECT_NEAR(got, c.unitsValue, 0.01);
  }
}

// While a key is held down, the value being adjusted must not jump back to what the database
// holds. An unforced update therefore keeps the 10 read at build time although 20 is stored by
// then; a forced update fetches the 20.
TEST_F(MenuLayout, AKeyRepeatKeepsTheSliderValueUnlessForced) {
  const MENU_LIMITS limits[] = {{U_NONE, 0.0f, 100.0f, 1.0f}};
  Store(D_SIGNED32, S(10));
  MENU_ITEM *p = Build(Number(M_SLIDER, limits));
  H_DATABASE_bUpdateValueS32(ID, 20, P_NORMAL);
  s_repeatActive = TRUE;
  T_MENU_vUpdateDisplayStrings(p, FALSE);
  EXPECT_STREQ(p->value_string, "10");
  T_MENU_vUpdateDisplayStrings(p, TRUE);
  EXPECT_STREQ(p->value_string, "20");
  // The flag is shared with the menu code. Left set, it would hold back unforced slider updates in
  // later tests.
  s_repeatActive = FALSE;
}

// Once the entry has no owner its value is invalid, and the last good text has to stay instead of
// being blanked or replaced by a zero.
TEST_F(MenuLayout, ProgressBarsAndNumericEntriesKeepTheirTextWhileTheValueIsInvalid) {
  const MENU_LIMITS limits[] = {{U_NONE, 0.0f, 100.0f, 1.0f}};
  for (MENU_CONTROL control : {M_PROGRESS_BAR, M_NUMERIC_ENTRY}) {
    SCOPED_TRACE(control);
    // Needed in both passes: the first one ends with the entry relinquished, and the second
    // control must start from a valid value.
    Store(D_SIGNED32, S(30));
    MENU_ITEM *p = Build(Number(control, limits, nullptr, nullptr, Secs.table()));
    T_MENU_vUpdateDisplayStrings(p, FALSE);
    EXPECT_STREQ(p->value_string, "30 s");
    H_DATABASE_vRelinquishOwnership(ID);  // invalid now
    T_MENU_vUpdateDisplayStrings(p, FALSE);
    EXPECT_STREQ(p->value_string, "30 s");
  }
}

// The choice is found by searching the value list for the stored number; its position then picks
// the text. So 30 is found at index 2 and gives "Two", while 99 is not in the list and falls back
// to index 0, "Zero".
TEST_F(MenuLayout, SelectionBoxesShowTheChoiceOfTheStoredValue) {
  static const MENU_TEXT_TABLE texts[] = {Zero.table(), One.table(), Two.table()};
  // Runs parallel to texts and icons: values[i] belongs to texts[i] and icons[i], so the lists
  // must keep the same order and length.
  static const U32 values[] = {10, 20, 30};
  static const ICON *const icons[] = {&Radar_hdg_left_icon, &Radar_hdg_right_icon, &Radar_hdg_left_icon};
  MENU_DESCRIPTOR d{};
  d.pMenuName = Title.table();
  d.control = M_SELECTION_BOX;
  d.parameters.selector = {ID, texts, nullptr, values, 0, 3};
  const std::pair<U32, const char *> cases[] = {{30, "Two"}, {10, "Zero"}, {99, "Zero"}};
  for (const auto &c : cases) {
    Store(D_UNSIGNED32, U(c.first));
    MENU_ITEM *p = Build(d);
    T_MENU_vUpdateDisplayStrings(p, FALSE);
    EXPECT_STREQ(p->value_string, c.second) << c.first;
  }
  // The entry still holds 99 from the last case when this item is built. The update to 20 must
  // move the selection to index 1.
  MENU_ITEM *p = Build(d);
  H_DATABASE_bUpdateValueU32(ID, 20, P_NORMAL);
  T_MENU_vUpdateDisplayStrings(p, FALSE);
  EXPECT_EQ(p->parameters.selector.CurSelection, 1);
  H_DATABASE_vRelinquishOwnership(ID);
  T_MENU_vUpdateDisplayStrings(p, FALSE);
  EXPECT_STREQ(p->value_string, "One");  // unchanged

  // A box with icons has no text list. Its value text stays empty, but the selection must still
  // follow the stored value, since the icon is chosen by it.
  d.parameters.selector = {ID, nullptr, icons, values, 0, 3};
  // Recreates the entry, which was relinquished above and would otherwise be invalid.
  Store(D_UNSIGNED32, U(30));
  MENU_ITEM *pIcons = Build(d);
  T_MENU_vUpdateDisplayStrings(pIcons, FALSE);
  EXPECT_STREQ(pIcons->value_string, "");
  EXPECT_EQ(pIcons->parameters.selector.CurSelection, 2);
}

TEST_F(MenuLayout, OtherControlsTexts) {
  MENU_DESCRIPTOR d{};
  d.pMenuName = Title.table();
  d.control = M_CHECK_BOX;
  // The 7 is the context that GetCheck responds to.
  d.parameters.checkList = {7, GetCheck, nullptr};
  MENU_ITEM *pCheck = Build(d);
  s_bChecked = TRUE;
  T_MENU_vUpdateDisplayStrings(pCheck, FALSE);
  EXPECT_EQ(pCheck->unitsValue.u32Val, 1u);
  // A check box without a getter counts as not checked. s_bChecked is still TRUE here, so the 0
  // cannot come from the flag.
  d.parameters.checkList.getCheck = nullptr;
  MENU_ITEM *pNoGet = Build(d);
  T_MENU_vUpdateDisplayStrings(pNoGet, FALSE);
  EXPECT_EQ(pNoGet->unitsValue.u32Val, 0u);

  // These controls have no value to show, so an update must clear whatever text the item held. A
  // planted text makes the clearing visible, as an item that was empty from the start would pass
  // without it.
  for (MENU_CONTROL c : {M_ACTION, M_SUB_MENU, M_ACTION_HOT, M_SUB_MENU_HOT, M_ACTION_EXT}) {
    d.control = c;
    d.parameters = CONTROL_PARAMETERS{};
    MENU_ITEM *p = Build(d);
    std::snprintf(p->value_string, sizeof p->value_string, "stale");
    T_MENU_vUpdateDisplayStrings(p, FALSE);
    EXPECT_STREQ(p->value_string, "") << c;
  }
  // An action list is the exception: its text is set elsewhere, and the update has to leave it
  // alone.
  d.control = M_ACTION_LIST;
  MENU_ITEM *pList = Build(d);
  std::snprintf(pList->value_string, sizeof pList->value_string, "own");
  T_MENU_vUpdateDisplayStrings(pList, FALSE);
  EXPECT_STREQ(pList->value_string, "own");

  // An angle shows its title, except while it is the highlighted item.
  d.control = M_ANGLE_ADJUST;
  MENU_ITEM *pAngle = Build(d);
  T_MENU_vUpdateDisplayStrings(pAngle, FALSE);
  EXPECT_STREQ(pAngle->value_string, "Setting");
  // The highlighted item is found through these four variables together: a menu is active, its
  // list has one entry, and index 0 selects pAngle. The title then disappears from the value text.
  s_activeMenu = FLOATING_MENU;
  s_activeMenuList[0] = pAngle;
  s_numActiveMenuItems = 1;
  s_activeMenuItemIndex = 0;
  T_MENU_vUpdateDisplayStrings(pAngle, FALSE);
  EXPECT_STREQ(pAngle->value_string, "");
}

TEST_F(MenuLayout, ADataTypeWithoutFormatIsShownAsAPlainNumber) {
  // 'STST' holds a position: a type with no storage format.
  const MENU_LIMITS limits[] = {{U_NONE, 0.0f, 100.0f, 1.0f}};
  // The type is what matters here, not the content. The 12 is stored through the signed member and
  // must come back as the plain integer "12".
  Store(D_POSITION, S(12));
  MENU_ITEM *p = Build(Number(M_SLIDER, limits));
  EXPECT_EQ(p->DataType, D_UNKNOWN);
  T_MENU_vUpdateDisplayStrings(p, TRUE);
  EXPECT_STREQ(p->value_string, "12");
}

// The box is as wide as a row of zeros plus 6 pixels. The zeros stand for the digits of the
// largest limit, plus the decimals for floats or one place for the sign for signed values.
TEST_F(MenuLayout, NumericEntryBoxWidth) {
  struct Case {
    DATA_FORMAT format;
    DB_DATA_TYPE min, max;
    U8 precision;
    const char *zeros;
  };
  // Examples: 99.5 with one decimal needs 2 + 1 zeros, and -50 to 50 needs 2 + 1 for the sign. The
  // sign place is kept even when the minimum is 0, so 12345 takes six. The decimal point gets no
  // zero of its own.
  const Case cases[] = {
      {DF_UNSIGNED32, U(0), U(100), 0, "000"},
      {DF_UNSIGNED32, U(0), U(9), 0, "0"},
      {DF_FLOAT, F(0.0f), F(99.5f), 1, "000"},
      {DF_FLOAT, F(-500.0f), F(5.0f), 2, "000"},  // a negative minimum counts as one digit
      {DF_SIGNED32, S(-50), S(50), 0, "000"},
      {DF_SIGNED32, S(-5), S(0), 0, "00"},
      {DF_SIGNED32, S(0), S(12345), 0, "000000"},
  };
  for (const Case &c : cases) {
    M_NUMERIC_ENTRY_PARAMETERS p{};
    p.minValue = c.min;
    p.maxValue = c.max;
    p.u8precision = c.precision;
    EXPECT_EQ(T_MENU_u32FindNumericEntryBoxWidth(&p, c.format), W11(c.zeros) + 6) << c.zeros;
  }
}

// The text part of the box is clamped to between 148 and 590 pixels. Around it come 18 fixed
// pixels and two arrows whose size a follows from the font height.
TEST_F(MenuLayout, SelectionBoxWidthStaysBetween148And590) {
  static TextTable wide("A selection text far too wide for any selection box of a menu on this screen");
  static const MENU_TEXT_TABLE narrow[] = {Zero.table(), One.table()};
  static const MENU_TEXT_TABLE broad[] = {Zero.table(), wide.table()};
  static const U32 values[] = {0, 1};
  const U32 h = G_FONTS_u32GetHeight(std_11x14_font_def_ptr);
  // Integer division makes a the half of the largest odd number not above h: a height of 14 gives
  // 13 / 2 = 6, and 15 gives 7. With 14 the narrow box would be 12 + 18 + 148 = 178 pixels wide.
  const U32 a = h % 2 == 0 ? (h - 1) / 2 : h / 2;
  M_SELECTION_BOX_PARAMETERS p{ID, narrow, nullptr, values, 0, 2};
  // Cleared first, so that the 148 checked below must have been written by the call.
  s_minSelectorWidth = 0;
  EXPECT_EQ(T_MENU_u32FindMinSelBoxWidth(&p), 2 * a + 18 + 148);
  EXPECT_EQ(s_minSelectorWidth, 148u);
  p.pSelectionList = broad;
  // Makes sure the text really exceeds the upper limit in this font. Otherwise the next check
  // would not exercise the cap.
  ASSERT_GT(W11(T_MENU_pcText(wide.table())), 600u);
  EXPECT_EQ(T_MENU_u32FindMinSelBoxWidth(&p), 2 * a + 18 + 590);
  // Without choices there is no text to measure and a fixed width of 16 is returned.
  p.numberSelections = 0;
  EXPECT_EQ(T_MENU_u32FindMinSelBoxWidth(&p), 16u);
}

// The argument is the number of entries to look at in s_activeMenuList. A negative count gives 0,
// and an empty menu gets the width of its notice, which is also kept in s_minMenuWidth.
TEST_F(MenuLayout, MenuWidths) {
  EXPECT_EQ(T_MENU_u32FindMinMenuWidths(-1), 0u);
  EXPECT_EQ(T_MENU_u32FindMinMenuWidths(0), W16("No Menus Available") + 12);
  EXPECT_EQ(s_minMenuWidth, W16("No Menus Available") + 12);

  MENU_DESCRIPTOR d{};
  d.pMenuName = Title.table();
  d.control = M_ACTION;
  MENU_ITEM *pAction = Build(d);
  static TextTable longTitle("An item title so long that the menu holding it would not fit beside the view");
  d.pMenuName = longTitle.table();
  MENU_ITEM *pLong = Build(d);
  d.pMenuName = Title.table();
  d.control = M_CHECK_LIST;
  MENU_ITEM *pCheck = Build(d);

  s_activeMenu = MAIN_MENU;
  s_activeMenuList[0] = pAction;
  s_activeMenuList[1] = pCheck;
  // Both items have the same title, so the extra 44 pixels in the second result come from the
  // check list control alone.
  EXPECT_EQ(T_MENU_u32FindMinMenuWidths(1), W16("Setting") + 10);
  EXPECT_EQ(T_MENU_u32FindMinMenuWidths(2), W16("Setting") + 10 + 44);
  s_activeMenuList[2] = pLong;
  ASSERT_GT(W16(T_MENU_pcText(longTitle.table())), 640u);
  // The title by itself is wider than 640 pixels, so 637 can only be the upper limit for a menu.
  EXPECT_EQ(T_MENU_u32FindMinMenuWidths(3), 637u);
}

// The row of an action list can name the item its id refers to. With an id that is not recognised
// the row is measured as the bare title plus the usual 10 pixels.
TEST_F(MenuLayout, AnUnknownNavigationIdShowsTheTitleOnly) {
  static const MENU_TEXT_TABLE choices[] = {One.table()};
  MENU_DESCRIPTOR d{};
  d.pMenuName = Title.table();
  d.control = M_ACTION_LIST;
  d.parameters.actionList.pActionListChoices = choices;
  d.parameters.actionList.numberChoices = 1;
  d.parameters.actionList.FourCharId = FCID("XXXX");
  MENU_ITEM *p = Build(d);
  s_activeMenu = MAIN_MENU;
  s_activeMenuList[0] = p;
  EXPECT_EQ(T_MENU_u32FindMinMenuWidths(1), W16("Setting") + 10);

  // A known id names the copied item: no navigation data, an empty name.
  p->parameters.actionList.FourCharId = FCID("CLRT");
  // The name is looked up by this number. As nothing is found, the dash between title and name is
  // all that is added to the width.
  H_DATABASE_bUpdateValueU32(FCID("CLRT"), 3, P_NORMAL);
  EXPECT_EQ(T_MENU_u32FindMinMenuWidths(1), W16("Setting") + W16("-") + 10);
}

// A slider takes two rows, the title with value and suffix and below it the bar with a text at
// either end; the wider row decides the width.
TEST_F(MenuLayout, SliderRowsUseCaptionsOrLimitTexts) {
  const MENU_LIMITS limits[] = {{U_NONE, 0.0f, 100.0f, 1.0f}};
  Store(D_SIGNED32, S(50));
  MENU_ITEM *p = Build(Number(M_SLIDER, limits, Off.table(), nullptr, Secs.table()));
  s_activeMenu = MAIN_MENU;
  s_activeMenuList[0] = p;
  // The left end has a caption, measured with 4 pixels extra; the right end has none, so its limit
  // "100" counts. The larger width is used for both ends, hence the 2 * M in the bar row.
  const U32 M = std::max(W11("Off") + 4, W11("100"));
  const U32 title = W16("Setting") + M + 0 + W16(" s") + 22;
  EXPECT_EQ(T_MENU_u32FindMinMenuWidths(1), std::max(title, 2 * M + 160));
}

}  // namespace
