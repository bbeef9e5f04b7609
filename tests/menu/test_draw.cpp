// Menu drawing: the control drawers, probes of the menus' coordinates (frame
// corners, row pitch, edges, separators, more tabs, clamping of the
// confirmation box, centring), and a few whole screens compared with the PNGs
// in tests/menu/expected/. Every run also writes the screens it drew to the
// build tree (menu_*.png) for a person to look at; after a deliberate change
// of the drawing a person looks at them and makes them the expected ones with
// VELMAR_UPDATE_EXPECTED=1.
#include "gfx_assets/g_icondata.h"
#include "menu_draw_support.h"
#include "t_menu_draw_private.h"
#include "dialog/u_dialog.h"
#include "menu/u_menu_controls.h"

namespace {

using menutest::Box;
using menutest::MenuScript;
using menutest::Surface;
using menutest::TextTable;

constexpr COLOR kScreen = 0x2945;  // a dark chart-like background, in no menu colour
// Probes compare against this colour to mean "nothing was drawn here", so it must differ from the
// colours the drawers use.
constexpr COLOR kBg = 0x0841;
constexpr FOURCHARID SLIDER_ID = FCID("STSL");
constexpr FOURCHARID SELECT_ID = FCID("STSB");

// Expected colours are read from the live palette by index, so a changed palette entry does not
// break the probes; only a drawer that uses another index does.
COLOR C(U32 i) { return gCOLOR_pcolColorTable[i]; }

void Nothing(void) {}
// Shared by the tests of this file and never reset. Entries 0 and 2 start ticked, so the two check
// rows of BuildSubMenu(), which use 0 and 1, show one ticked and one empty box.
BOOLEAN s_abChecked[4] = {TRUE, FALSE, TRUE, FALSE};
BOOLEAN GetCheck(U32 c) { return c < 4 ? s_abChecked[c] : FALSE; }
// Toggles the entry rather than setting it, and answers TRUE even for an index outside the table,
// which changes nothing.
BOOLEAN SetCheck(U32 c) {
  if (c < 4) s_abChecked[c] = !s_abChecked[c];
  return TRUE;
}

// ---- Control drawers --------------------------------------------------------------------------

TEST(MenuControls, ArrowsAreOddTrianglesOfParallelLines) {
  Surface s(20, 20, kBg);
  // An even size would have no single middle row for the tip. Size 9 gives nine rows that widen
  // from 1 to 5 pixels at the fifth row and narrow again.
  U_MENU_vDrawArrowRight(&s.bm, POINT{2, 2}, 10, 0xFFFF);  // drawn as 9
  const std::vector<std::string> want = {"#....", "##...", "###..", "####.", "#####",
                                         "####.", "###..", "##...", "#...."};
  for (S32 row = 0; row < 9; ++row) EXPECT_EQ(s.Row(2 + row, 2, 6, 0xFFFF), want[static_cast<size_t>(row)]) << row;
  // Row 11 would be the tenth row of the arrow if the size were not brought down to 9.
  EXPECT_EQ(s.Row(11, 2, 6, 0xFFFF), ".....");

  Surface d(20, 20, kBg);
  // The bitmap's y grows upward: the base lies at y 15 and the tip two rows lower, at y 13. All
  // "below" and "above" arithmetic in these tests follows this direction.
  U_MENU_vDrawArrowDown(&d.bm, POINT{2, 15}, 5, 0xFFFF);
  EXPECT_EQ(d.Row(15, 2, 6, 0xFFFF), "#####");
  EXPECT_EQ(d.Row(14, 2, 6, 0xFFFF), ".###.");
  EXPECT_EQ(d.Row(13, 2, 6, 0xFFFF), "..#..");
  // Size 3 has its base in column 15 over rows 2 to 4 and its tip in column 14 of row 3. The other
  // colour and the distance keep it apart from the down arrow on the same surface.
  U_MENU_vDrawArrowLeft(&d.bm, POINT{15, 2}, 3, 0xF800);
  EXPECT_EQ(d.Row(3, 13, 15, 0xF800), ".##");
  EXPECT_EQ(d.Row(4, 13, 15, 0xF800), "..#");
  EXPECT_EQ(d.Row(2, 13, 15, 0xF800), "..#");
}

TEST(MenuControls, SliderKnobSitsAtItsValueAndAtTheLeftEndBelowTheMinimum) {
  M_SLIDER_PARAMETERS p{};
  p.minValue.u32Val = 0;
  p.maxValue.u32Val = 100;
  struct {
    U32 value, min, max;
    // Offset of the knob from the left end. The knob travels 142 pixels for a control 148 wide,
    // and fractions are cut off: 99 of 100 gives 140.58, so 140. With equal limits (7, 7, 7) there
    // is no range to divide by and the knob stays at 0.
    S32 knob;
  } const cases[] = {{0, 0, 100, 0}, {50, 0, 100, 71}, {100, 0, 100, 142}, {7, 7, 7, 0}, {99, 0, 100, 140}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    Surface s(300, 40, kBg);
    p.minValue.u32Val = c.min;
    p.maxValue.u32Val = c.max;
    DB_DATA_TYPE v;
    v.u32Val = c.value;
    // The format tells the drawer which member of the value to read, so the value and both limits
    // are filled through u32Val to match DF_UNSIGNED32.
    U_MENU_vDrawControlSlider(&s.bm, POINT{60, 10}, v, &p, DF_UNSIGNED32, 148, 20);
    // The knob's highlight column (colour 66) is at x + 2 + position.
    EXPECT_EQ(s.At(60 + 2 + c.knob, 15), C(66));
    EXPECT_EQ(s.At(60 + 1 + c.knob, 9), C(67)) << "the knob reaches one below the track";
  }
}

TEST(MenuControls, ChecksSelectionsAndNumbersShowOnlyTheArrowsThatCanMove) {
  Surface s(300, 80, kBg);
  U_MENU_vDrawControlCheckBox(&s.bm, POINT{0, 0}, 0, 200, 60);
  EXPECT_EQ(Box(s, kBg)[0], 0) << "an unchecked box draws nothing";
  // Box() gives the left, bottom, right and top of the pixels in one colour, and -1 when the
  // colour does not occur at all.
  EXPECT_EQ(Box(s, C(65))[0], -1);
  U_MENU_vDrawControlCheckBox(&s.bm, POINT{0, 0}, 1, 200, 60);
  // 200 - 35 = 165 is the left edge of the mark. (60 - 19) / 2 is 20 in whole numbers, so the
  // probe lands at x 175, y 28.
  EXPECT_NE(s.At(165 + 10, 0 - 1 + (60 - 19) / 2 + 9), kBg) << "the check mark 35 pixels from the right edge";

  TextTable a("Low"), b("High");
  MENU_TEXT_TABLE list[2] = {a.table(), b.table()};
  M_SELECTION_BOX_PARAMETERS sel{};
  sel.pSelectionList = list;
  sel.numberSelections = 2;
  // With two entries exactly one arrow can show: entry 0 can only go right and entry 1 only left.
  // Each entry gets a fresh surface so that the other's arrow cannot be left over.
  for (U8 cur = 0; cur < 2; ++cur) {
    Surface t(300, 40, kBg);
    U_MENU_vDrawControlSelectionBox(&t.bm, POINT{50, 10}, cur, &sel, 148, 14, C(65));
    // The arrows stand outside the control's own 148 pixels: the left probe is at x 44, six before
    // its start, and the right one at x 202.
    EXPECT_EQ(t.At(50 - 6, 16) == C(67), cur == 1) << "left arrow on entry " << int(cur);
    EXPECT_EQ(t.At(50 + 148 + 4, 16) == C(67), cur == 0) << "right arrow on entry " << int(cur);
  }

  M_NUMERIC_ENTRY_PARAMETERS num{};
  num.minValue.s32Val = 0;
  num.maxValue.s32Val = 9;
  // The two limits and a value between them: 0 shows only the right arrow, 9 only the left one,
  // and 5 shows both.
  for (S32 value : {0, 5, 9}) {
    Surface t(300, 40, kBg);
    DB_DATA_TYPE v;
    v.s32Val = value;
    U_MENU_vDrawControlNumericEntry(&t.bm, POINT{100, 10}, v, &num, DF_SIGNED32, 30, 20);
    EXPECT_EQ(t.At(100 - 4, 19) == C(67), value != 0) << value;
    EXPECT_EQ(t.At(100 + 30 + 1, 19) == C(67), value != 9) << value;
  }
}

TEST(MenuControls, AnOpenSubMenuColumnStaysOnTheBitmap) {
  TextTable a("One"), b("Two"), c("Three");
  MENU_TEXT_TABLE list[3] = {a.table(), b.table(), c.table()};
  M_SUB_MENU_PARAMETERS p{};
  p.pSubMenuChoices = list;
  p.numberChoices = 3;
  p.bIsActive = TRUE;
  // A row near the bottom edge, one in the middle and one near the top. The first and last leave
  // little room on one side, so the column of three choices has to be placed with regard to the
  // edge.
  for (S32 y : {5, 200, 440}) {
    SCOPED_TRACE(y);
    Surface s(800, 480, kBg);
    U_MENU_vDrawControlSubMenu(&s.bm, POINT{100, y}, 1, &p, 300, 30);
    const auto b64 = Box(s, C(64));  // the highlighted choice
    // As Box() gives -1 for a missing colour, this also proves that the highlighted choice was
    // drawn at all.
    ASSERT_GE(b64[1], 0);
    const auto b67 = Box(s, C(67));
    EXPECT_GE(b67[1], 0);
    EXPECT_LE(b67[3], 479);
    // The column opens to the right of the row and shares the row's last pixel column: 100 + 300 -
    // 1 = 399.
    EXPECT_EQ(b67[0], 100 + 300 - 1);
  }
}

// ---- Menus -------------------------------------------------------------------------------------

class MenuDraw : public MenuScript {
 protected:
  TextTable tabAlarm_{"Alarms"};
  TextTable tabSonar_{"Sonar"};
  TextTable tabChart_{"Chart"};
  TextTable off_{"Off"};
  TextTable lo_{"Low"}, mid_{"Medium"}, hi_{"High"};
  // Members are initialised in the order they are declared, so lo_, mid_ and hi_ must stay above
  // this array, which takes their tables.
  MENU_TEXT_TABLE choices_[3] = {lo_.table(), mid_.table(), hi_.table()};
  // Runs parallel to choices_: the entry at an index stores the value at the same index. SetUp()
  // stores 20, so selectors on SELECT_ID are drawn with "Medium".
  const U32 values_[3] = {10, 20, 30};
  const MENU_LIMITS limits_[1] = {{U_NONE, 0.0f, 10.0f, 0.5f}};
  // Set by BuildMainMenu() and used by BuildSubMenu() as the parent of its rows, so
  // BuildMainMenu() must be called first.
  MENU_TEXT_TABLE sub_ = nullptr;

  void SetUp() override {
    MenuScript::SetUp();
    // The rows are drawn from the stored settings. Without a timeout the values stay valid however
    // long a test runs.
    H_DATABASE_bUpdateEverything(SLIDER_ID, DbF(4.0f), P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(SELECT_ID, 20, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  }
  static DB_DATA_TYPE DbF(float f) {
    DB_DATA_TYPE v;
    v.fVal = f;
    return v;
  }
  // Registers three tabs and four rows on the sonar tab, one of each kind (slider, selector,
  // action with confirmation, sub-menu), followed by the given number of plain action rows. With 6
  // fillers the list has ten rows and must scroll; with 0 the sub-menu row is the last one.
  void BuildMainMenu(int fillers) {
    U_MENU_bRegisterTab(tabAlarm_.table(), ALARM_TAB_PRIORITY, &AlarmsTab_icon, M_BASIC);
    U_MENU_bRegisterTab(tabSonar_.table(), SONAR_TAB_PRIORITY, &SonarTab_icon, M_BASIC);
    U_MENU_bRegisterTab(tabChart_.table(), CHART_TAB_PRIORITY, &Home_360_icon, M_BASIC);
    U_MENU_bRegisterMainSliderMenu(Name("Gain"), tabSonar_.table(), static_cast<MENU_PRIORITY>(1), SLIDER_ID, limits_,
                                   off_.table(), nullptr, nullptr, M_BASIC);
    U_MENU_bRegisterMainSelectorMenu(Name("Noise Filter"), tabSonar_.table(), static_cast<MENU_PRIORITY>(2), SELECT_ID,
                                     3, choices_, values_, M_BASIC);
    U_MENU_bRegisterMainActionMenu(Name("Reset Sonar"), tabSonar_.table(), static_cast<MENU_PRIORITY>(3), Nothing, TRUE,
                                   M_BASIC);
    sub_ = Name("Advanced Sonar");
    U_MENU_bRegisterSubMenu(sub_, static_cast<MENU_PRIORITY>(40), nullptr, M_BASIC);
    // Static because it is handed over by address and must outlive this function. The entry is
    // filled again at each call, since each test makes its own names.
    static MENU_TEXT_TABLE s_names[1];
    s_names[0] = sub_;
    U_MENU_bRegisterMainSubMenu(Name("Advanced"), tabSonar_.table(), static_cast<MENU_PRIORITY>(4), s_names, s_names,
                                nullptr, 1, M_BASIC);
    for (int i = 0; i < fillers; ++i) {
      // Priorities from 10 up keep the fillers behind the four rows above, which have 1 to 4.
      U_MENU_bRegisterMainActionMenu(Name("Fish Symbols"), tabSonar_.table(), static_cast<MENU_PRIORITY>(10 + i),
                                     Nothing, FALSE, M_BASIC);
    }
    Serve();
    // Set by hand after the registrations have been served, so that the MENU key opens the sonar
    // tab, the only tab with rows.
    s_activeTab = SONAR_TAB_PRIORITY;
  }
  void BuildSubMenu() {
    U_MENU_bRegisterSubMenuCheckListMenu(Name("Depth Line"), sub_, nullptr, static_cast<MENU_PRIORITY>(1), 0, GetCheck,
                                         SetCheck, M_BASIC);
    U_MENU_bRegisterSubMenuCheckListMenu(Name("Temperature Graph"), sub_, nullptr, static_cast<MENU_PRIORITY>(2), 1,
                                         GetCheck, SetCheck, M_BASIC);
    // One function for each entry of choices_. They do nothing, because only the drawing of the
    // list matters.
    static M_ACTION_FUNCTION *const s_fns[3] = {Nothing, Nothing, Nothing};
    U_MENU_bRegisterSubMenuActionListMenu(Name("Sonar Colours"), sub_, nullptr, static_cast<MENU_PRIORITY>(3), choices_,
                                          s_fns, 3, M_BASIC, 0);
    Serve();
  }
  static S32 FH() { return menudraw::FH11(); }
};

TEST_F(MenuDraw, TheMainMenuListsItsRowsAtAPitchOf59UnderTheTabBar) {
  BuildMainMenu(6);  // ten items: the list shows seven, the more tab points down
  Key(KEY_BIT_MENU);
  // MENU leaves the focus on the tab bar; one step south makes row 0 active.
  Cursor(CURSOR_SOUTH);
  ASSERT_EQ(s_activeMenu, MAIN_MENU);
  ASSERT_TRUE(s_bMenuItemActive);
  Surface s(800, 480, kBg);
  T_MENU_vDrawMainMenuLayer(&s.bm, nullptr);

  const S32 fH = FH();
  // The anchor is the lower left corner of the active row. The font height fH enters because the
  // tab bar above the list is as high as its text needs.
  const S32 x = 162, yt = 414 - fH, w = static_cast<S32>(s_minMenuWidth);
  EXPECT_EQ(s_activeItemAnchor.x, x);
  EXPECT_EQ(s_activeItemAnchor.y, yt);
  EXPECT_EQ(MenuItemRange[0].s32_TopMenuItem, 0);
  // The window holds seven of the ten rows, with indices 0 to 6. The drawer itself works this out
  // and stores it.
  EXPECT_EQ(MenuItemRange[0].s32_BottomMenuItem, 6);
  EXPECT_EQ(MenuItemRange[0].s32_LastActiveMenuIndex, 0);
  // Outer frame: its bottom row 59 * 6 + 2 below the top row's lower edge.
  const S32 yFrame = 412 - fH - 59 * 6;
  // The lowest row starts at yt - 354, and the frame lies 2 pixels under it: 412 - fH - 354. The
  // next probe, one pixel lower, must still be background.
  EXPECT_EQ(s.At(x + 20, yFrame), C(64));
  EXPECT_EQ(s.At(x + 20, yFrame - 1), kBg);
  // Rows below the active one: dark edge at y + 1, light edge at y + 58.
  for (S32 i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    const S32 y = yt - 59 * i;
    EXPECT_EQ(s.At(x + w / 2, y + 1), C(66));
    // The edge at y + 58 is the row's last line; y + 59 is already the start of the row above,
    // which gives the pitch of 59.
    EXPECT_EQ(s.At(x + w / 2, y + 58), C(64));
    EXPECT_EQ(s.At(x + w / 2, y), C(67)) << "outline shared with the row below";
  }
  // The active row: filled in colour 64 with a colour-65 line at y + 1.
  EXPECT_EQ(s.At(x + w / 2, yt + 1), C(65));
  // More tab: down arrow only.
  const S32 mx = x + w - 74, my = yt - 17 - 354;
  // The tab has two halves. The down arrow is in the right one with its 31 pixel base on top, at
  // my + 12; an up arrow would have its base at my + 5 in the left half. That half must be empty
  // here, as row 0 is already in the window.
  EXPECT_EQ(s.Row(my + 12, mx + 39, mx + 69, C(66)), std::string(31, '#'));
  EXPECT_EQ(s.Row(my + 5, mx + 5, mx + 35, C(66)), std::string(31, '.'));
  // The inactive tab left of the active one: its separator in colour 67 at y + 3.
  const S32 ty = 470 - fH;
  EXPECT_EQ(s.Row(ty + 3, 163 + 1, 163 + 44, C(67)), std::string(44, '#'));
}

TEST_F(MenuDraw, NineLongTabsKeepTheBarAt636Pixels) {
  std::vector<TextTable> titles;
  // The tables of the titles are handed to the menu while the vector is still being filled.
  // Reserving all nine places keeps the vector from moving the earlier titles as it grows.
  titles.reserve(9);
  const TAB_PRIORITY slots[9] = {ALARM_TAB_PRIORITY,    SONAR_TAB_PRIORITY,        SIDEVIEW_TAB_PRIORITY,
                                 SONAR_3D_TAB_PRIORITY, NAV_TAB_PRIORITY,          CHART_TAB_PRIORITY,
                                 SETUP_TAB_PRIORITY,    SELECT_VIEWS_TAB_PRIORITY, ACCESSORY_TAB_PRIORITY};
  for (int i = 0; i < 9; ++i) {
    titles.emplace_back("An Extremely Long Tab Title For Testing");
    U_MENU_bRegisterTab(titles.back().table(), slots[i], nullptr, M_BASIC);
  }
  Serve();
  s_activeTab = NAV_TAB_PRIORITY;
  Key(KEY_BIT_MENU);
  ASSERT_EQ(s_activeMenu, MAIN_MENU);
  Surface s(800, 480, kBg);
  T_MENU_vDrawMainMenuLayer(&s.bm, nullptr);
  const S32 fH = FH();
  // The bar's frame: colour 64 from x 160 to 160 + 635 in the row just under its top.
  const std::string row = s.Row(471 - fH + fH + 8, 150, 799, C(64));
  // The string starts at x 150, so index 11 is x 161. The bar covers 160 to 795, 636 pixels, and
  // each rounded corner leaves out one pixel at its end of this row.
  EXPECT_EQ(row.find('#'), 10u + 1u) << row;  // rounded corner: the first pixel in
  EXPECT_EQ(row.rfind('#'), static_cast<size_t>(160 + 635 - 1 - 150)) << row;
  // An empty tab shows one row reading "No Menus Available" in colour 68.
  const S32 yt = 414 - fH;
  // Looks for a single pixel of the text colour in the area of the row instead of fixed glyph
  // positions, so the test does not depend on letter shapes.
  bool bText = false;
  for (S32 y = yt + 30; y <= yt + 50; ++y)
    for (S32 xx = 168; xx < 300; ++xx) bText = bText || s.At(xx, y) == C(68);
  EXPECT_TRUE(bText);
}

TEST_F(MenuDraw, ASingleCentredMenuHasNoHeaderAndIsCentredOnTheScreen) {
  BuildMainMenu(0);
  // names_[1] is "Noise Filter", the second name BuildMainMenu() makes. A new Name() call before
  // it would make this open another item.
  U_MENU_vActivateSingleCenteredMenu(names_[1].table(), static_cast<LAYER_ID>(31), TRUE, FALSE, tabSonar_.table());
  Serve();
  ASSERT_EQ(s_activeMenu, SINGLE_CENTERED_MENU);
  Surface s(800, 480, kBg);
  T_MENU_vDrawSubMenuLayer(&s.bm, nullptr);
  const S32 w = static_cast<S32>(s_minMenuWidth);
  const auto b = Box(s, C(64));
  // (800 - w) / 2 centres the row on the whole screen width; the frame reaches 3 pixels further
  // left.
  EXPECT_EQ(b[0], (800 - w) / 2 - 3);
  EXPECT_EQ(b[3], 475) << "the list starts at the top: no header";
  EXPECT_EQ(s_activeItemAnchor.x, (800 - w) / 2 - 1);
  // 476 - 61 + 2 = 417, so the row's 58 pixels above its anchor end at 475, where the frame's
  // colour ends too.
  EXPECT_EQ(s_activeItemAnchor.y, 476 - 61 + 2);
}

TEST_F(MenuDraw, TheConfirmationBoxStaysOnTheBitmap) {
  BuildMainMenu(0);
  Key(KEY_BIT_MENU);
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_SOUTH);
  // The first step south enters the list at row 0, so three steps reach row 2, "Reset Sonar",
  // which asks for confirmation.
  ASSERT_EQ(s_activeMenuItemIndex, 2);
  Cursor(CURSOR_EAST);
  ASSERT_TRUE(s_bConfirmActive);
  // Normally the box starts 24 below the row: 200 gives 176. Rows at 10 and 23 would give -14 and
  // -1 and are held at 0. Rows at 374 and 420 both give 373, where the field in colour 71 covers
  // 376 to 477, just inside the 480 rows.
  struct {
    S32 rowY, boxY;
  } const cases[] = {{10, 0}, {23, 0}, {200, 176}, {374, 373}, {420, 373}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rowY);
    // The box is placed from this anchor alone, so the test can put the row anywhere without
    // building and drawing a menu for each position.
    s_activeItemAnchor = {162, c.rowY};
    Surface s(800, 480, kBg);
    T_MENU_vDrawConfirmMenuLayer(&s.bm, nullptr);
    const auto b = Box(s, C(71));
    EXPECT_EQ(b[1], c.boxY + 3);
    // The height is the same in every case: near an edge the box is moved, not cut.
    EXPECT_EQ(b[3] - b[1] + 1, 102);
  }
}

TEST_F(MenuDraw, AWideConfirmationSpansThe640PixelsFromMinusOne) {
  TextTable wide("Delete every waypoint route and track stored on this unit and on the card now");
  TextTable tab("Nav");
  U_MENU_bRegisterTab(tab.table(), NAV_TAB_PRIORITY, nullptr, M_BASIC);
  U_MENU_bRegisterMainActionMenu(wide.table(), tab.table(), static_cast<MENU_PRIORITY>(1), Nothing, TRUE, M_BASIC);
  Serve();
  s_activeTab = NAV_TAB_PRIORITY;
  Key(KEY_BIT_MENU);
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_EAST);
  ASSERT_TRUE(s_bConfirmActive);
  // Makes sure the text really needs more than the available width. With a narrower font the
  // checks below would no longer be about the wide box.
  ASSERT_GT(menudraw::W16(T_MENU_pcText(wide.table())) + 16, 636);
  Surface s(800, 480, kBg);
  T_MENU_vDrawConfirmMenuLayer(&s.bm, nullptr);
  const auto b = Box(s, C(71));
  EXPECT_EQ(b[0], -1 + 3);
  // The box starts at -1, and its field 3 pixels further in, at 2. The field is 640 - 4 = 636
  // pixels wide and so ends at 637.
  EXPECT_EQ(b[2], -1 + 3 + 640 - 4 - 1);
}

TEST_F(MenuDraw, TheHotMenuWindowFollowsTheActiveRowWithBothArrows) {
  for (int i = 0; i < 12; ++i) {
    U_MENU_bRegisterHotActionMenu(Name("Hot Item"), nullptr, static_cast<MENU_PRIORITY>(i), Nothing, FALSE, M_BASIC,
                                  static_cast<LAYER_ID>(31), SPLIT_FULL_WINDOW);
  }
  Serve();
  Key(KEY_BIT_MENU);
  ASSERT_EQ(s_activeMenu, QUICKPANE_MENU);
  // Puts the active row outside the window by hand; the drawer has to bring the window along.
  s_activeMenuItemIndex = 9;
  s_TopMenuItem = 0;
  s_BottomMenuItem = 6;
  Surface s(800, 480, kBg);
  T_MENU_vDrawHotMenuLayer(&s.bm, nullptr);
  // The window moves just far enough for row 9 to become its last row: 3 to 9. Three rows are then
  // hidden above and two below, hence both arrows.
  EXPECT_EQ(s_TopMenuItem, 3);
  EXPECT_EQ(s_BottomMenuItem, 9);
  const S32 w = static_cast<S32>(s_minMenuWidth);
  const S32 x = (640 - w) / 2 + 159, y = 474 - 59 * 7;
  EXPECT_EQ(s_activeItemAnchor.x, x + 2);
  // The active row is the seventh from the top, six pitches under the first one. The sum comes to
  // y + 2.
  EXPECT_EQ(s_activeItemAnchor.y, y + 1 + 59 * 7 - 58 - 59 * 6);
  const S32 mx = x + 1 + w - 74, my = y + 1 - 17;
  EXPECT_EQ(s.Row(my + 5, mx + 5, mx + 35, C(66)), std::string(31, '#'));
  EXPECT_EQ(s.Row(my + 12, mx + 39, mx + 69, C(66)), std::string(31, '#'));
}

TEST_F(MenuDraw, AHotMenuShowingOnlyItsFirstItemHasOnlyTheDownTab) {
  U_MENU_bRegisterHotSliderMenu(Name("Gain"), nullptr, static_cast<MENU_PRIORITY>(1), SLIDER_ID, limits_, nullptr,
                                nullptr, nullptr, M_BASIC, static_cast<LAYER_ID>(31), SPLIT_FULL_WINDOW);
  U_MENU_bRegisterHotActionMenu(Name("Run"), nullptr, static_cast<MENU_PRIORITY>(2), Nothing, FALSE, M_BASIC,
                                static_cast<LAYER_ID>(31), SPLIT_FULL_WINDOW);
  Serve();
  Key(KEY_BIT_MENU);
  Surface list(800, 480, kBg);
  // The list is drawn once before the key is pressed, as drawing it places the rows and their
  // anchor. The result is probed on a new surface, so nothing of the full list is left on it.
  T_MENU_vDrawHotMenuLayer(&list.bm, nullptr);
  Cursor(CURSOR_EAST);
  ASSERT_FALSE(s_bShowMenuList);
  Surface s(800, 480, kBg);
  T_MENU_vDrawHotMenuLayer(&s.bm, nullptr);
  const S32 x = s_activeItemAnchor.x, y = s_activeItemAnchor.y, w = static_cast<S32>(s_minMenuWidth);
  EXPECT_EQ(s.Row(y - 5, x + w - 35, x + w - 5, C(66)), std::string(31, '#'));
  // The place where the tab for rows above would be. The limit of 479 keeps the probe on the
  // bitmap when the row sits near the top.
  EXPECT_EQ(s.Row(std::min(y + 62, 479), x + w - 35, x + w - 5, C(66)), std::string(31, '.'));
  EXPECT_EQ(s.At(x + w / 2, y - 2), C(64)) << "the outline round the row";
}

TEST_F(MenuDraw, AQuickSetupMenuOfTwoItemsIsCentredVertically) {
  U_MENU_bRegisterQuickSelectorMenu(Name("Language"), static_cast<MENU_PRIORITY>(1), SELECT_ID, 3, choices_, values_,
                                    M_BASIC);
  U_MENU_bRegisterQuickSliderMenu(Name("Maximum Depth"), static_cast<MENU_PRIORITY>(2), SLIDER_ID, limits_, nullptr,
                                  nullptr, nullptr, M_BASIC);
  Serve();
  T_MENU_vActivateQuickMenu();
  Surface s(800, 480, kBg);
  T_MENU_vDrawQuickMenuLayer(&s.bm, nullptr);
  const auto b = Box(s, C(65));
  // The frame runs from (480 - 154) / 2 = 163 to 318, with 163 rows free below it and 161 above.
  EXPECT_EQ(b[1], (480 - 154) / 2);
  EXPECT_EQ(b[3] - b[1] + 1, 156);
  const S32 w = static_cast<S32>(s_minMenuWidth);
  // 960 / 2 = 480 is the middle of columns 160 to 799, so the menu is centred in the part right of
  // the first 160 columns, not on the whole screen.
  EXPECT_EQ(b[0], (960 - w) / 2 - 1);
}

// ---- Whole screens -------------------------------------------------------------------------------

TEST_F(MenuDraw, ScreenMainMenu) {
  BuildMainMenu(6);
  Key(KEY_BIT_MENU);
  Cursor(CURSOR_SOUTH);
  Surface s(800, 480, kScreen);
  T_MENU_vDrawMainMenuLayer(&s.bm, nullptr);
  CheckScreen(s.bm, "menu", "main_menu");
}

TEST_F(MenuDraw, ScreenSubMenuWithOpenActionList) {
  BuildMainMenu(0);
  // Must follow BuildMainMenu(), which registers the sub-menu these rows belong to.
  BuildSubMenu();
  Key(KEY_BIT_MENU);
  Cursor(CURSOR_NORTH);  // the last item: the sub-menu
  Cursor(CURSOR_EAST);
  ASSERT_EQ(s_activeMenu, MAIN_SUB_MENU);
  // Two steps from row 0 reach "Sonar Colours", the action list. The last step south below then
  // moves within the open list, to its second choice.
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_EAST);  // opens the choice list
  Cursor(CURSOR_SOUTH);
  Surface s(800, 480, kScreen);
  T_MENU_vDrawMainMenuLayer(&s.bm, nullptr);
  // Drawn after the main menu onto the same bitmap, so the sub-menu covers it.
  T_MENU_vDrawSubMenuLayer(&s.bm, nullptr);
  CheckScreen(s.bm, "menu", "sub_menu");
}

TEST_F(MenuDraw, ScreenHotMenuWithConfirmation) {
  U_MENU_bRegisterHotSliderMenu(Name("Gain"), &SonarTab_icon, static_cast<MENU_PRIORITY>(1), SLIDER_ID, limits_,
                                off_.table(), nullptr, nullptr, M_BASIC, static_cast<LAYER_ID>(31), SPLIT_FULL_WINDOW);
  U_MENU_bRegisterHotSelectorMenu(Name("Range"), nullptr, static_cast<MENU_PRIORITY>(2), SELECT_ID, 3, choices_,
                                  values_, M_BASIC, static_cast<LAYER_ID>(31), SPLIT_FULL_WINDOW);
  U_MENU_bRegisterHotActionMenu(Name("Clear Track"), &Light_icon, static_cast<MENU_PRIORITY>(3), Nothing, TRUE, M_BASIC,
                                static_cast<LAYER_ID>(31), SPLIT_FULL_WINDOW);
  Serve();
  Key(KEY_BIT_MENU);
  Surface s(800, 480, kScreen);
  T_MENU_vDrawHotMenuLayer(&s.bm, nullptr);  // places the rows
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_SOUTH);
  Cursor(CURSOR_EAST);
  ASSERT_TRUE(s_bConfirmActive);
  // A second surface holds the picture that is compared; the first drawing only served to place
  // the rows for the keys.
  Surface t(800, 480, kScreen);
  T_MENU_vDrawHotMenuLayer(&t.bm, nullptr);
  // Last, because the box lies over the menu and takes its place from the active row's anchor,
  // which the menu's drawer sets.
  T_MENU_vDrawConfirmMenuLayer(&t.bm, nullptr);
  CheckScreen(t.bm, "menu", "hot_menu_confirm");
}

TEST_F(MenuDraw, ScreenQuickSetup) {
  U_MENU_bRegisterQuickSelectorMenu(Name("Language"), static_cast<MENU_PRIORITY>(1), SELECT_ID, 3, choices_, values_,
                                    M_BASIC);
  U_MENU_bRegisterQuickSliderMenu(Name("Maximum Depth"), static_cast<MENU_PRIORITY>(2), SLIDER_ID, limits_, nullptr,
                                  nullptr, nullptr, M_BASIC);
  Serve();
  // This menu is opened by a call, not by the MENU key.
  T_MENU_vActivateQuickMenu();
  Surface s(800, 480, kScreen);
  T_MENU_vDrawQuickMenuLayer(&s.bm, nullptr);
  CheckScreen(s.bm, "menu", "quick_setup");
}

// Needs no fixture: the dialog calls get their texts, fonts and positions as arguments and use no
// registered menus.
TEST(MenuScreens, DialogWithChoicesAndWrappedMessage) {
  Surface s(800, 480, kScreen);
  U_DIALOG_vDrawDialogWithConfirm(&s.bm, "Restore every menu setting to the factory default? The unit restarts.",
                                  std_16x17_font_def_ptr, 2, 420, "No", "Yes", JUSTIFICATION_CENTER,
                                  JUSTIFICATION_SCREEN_CENTER, TRUE, TRUE);
  // As y grows upward, 470 is close to the top edge of the screen.
  POINT top{170, 470};
  U_DIALOG_vDrawMessageBlockOutlined(&s.bm,
                                     "Another menu is open on the network. This menu cannot be opened until "
                                     "the other one is closed.",
                                     std_11x14_font_def_ptr, 3, JUSTIFICATION_LEFT, JUSTIFICATION_TOP, &top, 300,
                                     gCOLOR_pcolColorTable[128], gCOLOR_pcolColorTable[131],
                                     gCOLOR_pcolColorTable[130]);
  CheckScreen(s.bm, "menu", "dialogs");
}

}  // namespace
