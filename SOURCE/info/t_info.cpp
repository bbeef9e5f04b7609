// The info task (task 10): the blink phase and propeller frame of the info
// overlays, the info palette, the readout catalogue with its menus, and the
// defaults of the box selections. Its statics are read without locks by the
// draw functions in the view task's thread; each is one atomic word.
#include <atomic>
#include <cstring>

#include "gfx_assets/g_ttf.h"
#include "sema_id.h"
#include "fcid.h"
#include "runtime/h_memory.h"
#include "alarm/t_alarm.h"
#include "gfx_assets/g_fonts.h"
#include "history/t_n_history.h"
#include "korvel/t_korvel.h"
#include "menu/u_menu.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "view/u_view.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "info/t_info.h"
#include "t_info_private.h"
#include "texts/text_tables.h"
#include "database/u_model.h"
#include "runtime/u_reset.h"

// Runs a task that waits on three semaphores: mail, a request to rebuild the readout choices, and
// a periodic tick. T_INFO_vInit publishes the mailbox, writes the default settings and applies the
// stored language and palette; CMD_ID_RUN_SYSTEM then builds the menus and starts the timer. Until
// that command arrives, data messages and rebuild requests are ignored through bSystemRunning.
// Each tick advances the blink phase and the propeller frame and asks for a redraw, during which
// the draw functions read these values through the small getters.
static_assert(SONAR_PPI_DISPLAY_VIEW_PRIORITY == 56 && SONAR_PPI_PLUS_2D_VIEW_PRIORITY == 57 &&
                  SONAR_PPI_PLUS_CHART_VIEW_PRIORITY == 58,
              "the 360 views");
// s_bIsN2KView tests a range between these two ends, and T_INFO_bIsMssSplit does the same with the
// 360 views, so renumbering the views would break both tests without a compile error elsewhere.
static_assert(NMEA2K_DATA_VIEW == 67 && NMEA2K_ONEENGINE_VIEW == 70, "the NMEA 2000 views");

namespace {

constexpr FOURCHARID FCID_TINF = FCID("TINF");
// The "Off" entry takes one of these places, which leaves room for 49 items.
constexpr U32 MAX_READOUT_CHOICES = 50;
// Readout names sort on their first characters only.
constexpr size_t READOUT_SORT_CHARACTERS = 10;

std::atomic<BOOLEAN> s_bBlinkStateOn{FALSE};
std::atomic<S32> s_nPropIconId{0};
std::atomic<S32> s_ePalette{PALETTE1};
std::atomic<U8> s_u8Alpha{0};

// The readout menus read these after registration, so they live as long as the task.
MENU_TEXT_TABLE aBoxBChoices[MAX_READOUT_CHOICES];
// Runs parallel to aBoxBChoices: the value at an index is the item id stored when the name at that
// index is picked, so both arrays must be moved together.
U32 aBoxBValues[MAX_READOUT_CHOICES];
U32 s_u32BoxChoices = 0;
// True until the readout menus are registered once; the first pass has nothing to unregister.
bool s_bFirstTime = true;
// 1 while the readout menus are withdrawn because an NMEA 2000 view is showing, which keeps
// repeated updates in those views from doing the work again.
U32 u32IsN2KSelectReadoutMenuUnregister = 0;

bool bSystemRunning = false;
// Owned by this task: allocated on CMD_ID_RUN_SYSTEM, released in T_INFO_vResetState, null in
// between.
TIMER_INFO *s_pBlinkTimer = nullptr;

// Each set is copied to four consecutive colour entries starting at INFO_COLOR_BACKGROUND, so the
// first value is the background and the order matters.
constexpr COLOR acInfoPaletteBlueBackground[4] = {0x2815, 0x7BFF, 0x8C94, 0xFFFF};
constexpr COLOR acInfoPaletteBlackBackground[4] = {0x0000, 0x5AF5, 0x424A, 0xFFFF};
constexpr COLOR acInfoPaletteWhiteBackground[4] = {0xFFFF, 0xB5B4, 0x424A, 0x0000};

struct SELECTION_DEFAULT {
  FOURCHARID fcid;
  FOURCHARID fcidDefault;
};
constexpr SELECTION_DEFAULT s_aSelectionDefaults[] = {
    {FCID("SIS1"), FCID("BDEP")}, {FCID("SIS2"), FCID("BTMP")}, {FCID("SIS3"), FCID("BPOS")},
    {FCID("SIS4"), FCID("BTMO")}, {FCID("SIS5"), FCID("BSPD")}, {FCID("CISB"), FCID("BBRG")},
    {FCID("CISH"), FCID("BHDG")}, {FCID("CISS"), FCID("BSPD")}, {FCID("CIS1"), FCID("BCTD")},
    {FCID("CIS2"), FCID("BTSP")},
};

// Menu tables; the menu task keeps their addresses.
const MENU_TEXT_TABLE s_apDigitsChoices[] = {&INFO_Small_tenths, &INFO_Large_tenths, &INFO_No_tenths};
// Paired by index with the texts above, as are the depth tables below.
const U32 s_au32DigitsValues[] = {SMALL_TENTHS, LARGE_TENTHS, NO_TENTHS};
// Metres come first so that the domestic menu can leave them out by starting at index 1.
const MENU_TEXT_TABLE s_apDepthChoices[] = {&INFO_Meters, &INFO_Feet, &INFO_Fathoms};
const U32 s_au32DepthValues[] = {U_METRES, U_FEET, U_FATHOMS};
const MENU_TEXT_TABLE s_apReadoutSubMenu[] = {&INFO_Select_Readouts};
const MENU_TEXT_TABLE s_apReadoutNames[5] = {&INFO_Readout_1, &INFO_Readout_2, &INFO_Readout_3, &INFO_Readout_4,
                                             &INFO_Readout_5};
constexpr FOURCHARID s_afcidReadouts[5] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"), FCID("SIS5")};

[[noreturn]] void s_vFatal(U32 u32Line, const char *pcText) {
  ERROR_error(__FILE__, u32Line, pcText);
  U_RESET_vReset();
}

// Every palette other than PALETTE2 and PALETTE3 gets the white set. The number is stored as
// received, and T_INFO_u8ConvertAlphaVector falls back to its default byte in the same cases.
void T_INFO_vUpdated_SPAL(U32 u32Palette) {
  const COLOR *pSet = acInfoPaletteWhiteBackground;
  if (u32Palette == PALETTE2) pSet = acInfoPaletteBlueBackground;
  if (u32Palette == PALETTE3) pSet = acInfoPaletteBlackBackground;
  COLOR_vSetColorTableSection(INFO_COLOR_BACKGROUND, 4, pSet);
  s_ePalette = static_cast<S32>(u32Palette);
}

void s_vRegisterReadoutSubMenu() {
  U_MENU_bRegisterMainSubMenu(&INFO_Select_Readouts, &Startup_Tab_Setup, MENU_DIGITAL_READOUTS, s_apReadoutSubMenu,
                              s_apReadoutSubMenu, nullptr, 1, M_ADVANCED);
}

// Every 'B' item with a unit text, sorted by its name in language n, "Off" among them.
void vFetchAllBeginningWith(BYTE cMatch, U32 n) {
  // "Off" starts alone in the list with value 0, which T_INFO_bFCIDIsValidSelection rejects as a
  // selection. It is sorted like the others and may move down from index 0.
  aBoxBChoices[0] = &INFO_Off;
  aBoxBValues[0] = 0;
  U32 count = 1;
  MULTI_FETCH_CONTROL_STRUCTURE control{};
  control.cMatch = cMatch;
  control.__bNotFirst = FALSE;
  // The limit is tested first, so nothing is fetched once the list is full. The control structure
  // carries the search position from one fetch to the next.
  while (count < MAX_READOUT_CHOICES && H_DATABASE_bFetchNextBeginningWith(&control)) {
    const char *const *ppcName = control.extras.ppcText;
    if (ppcName == nullptr) continue;
    const char *s = info::Text(ppcName, n);
    // The item goes to the end unless a place is found before it. Entry 0 is compared first, then
    // the rest for the first name that sorts strictly after it; with "Off" and "Temp" listed,
    // "Speed" lands at 1 and "Depth" at 0. Names equal in their first ten characters keep the
    // order in which they were fetched.
    U32 pos = count;
    if (std::strncmp(s, info::Text(*aBoxBChoices[0], n), READOUT_SORT_CHARACTERS) < 0) {
      pos = 0;
    } else {
      for (U32 i = 1; i < count; ++i) {
        if (std::strncmp(info::Text(*aBoxBChoices[i], n), s, READOUT_SORT_CHARACTERS) > 0) {
          pos = i;
          break;
        }
      }
    }
    // Shifts from the end downwards so that no entry is overwritten before it has been copied.
    for (U32 i = count; i > pos; --i) {
      aBoxBChoices[i] = aBoxBChoices[i - 1];
      aBoxBValues[i] = aBoxBValues[i - 1];
    }
    // A unit text is a 22-language table like any menu text; the menu only reads it.
    aBoxBChoices[pos] = reinterpret_cast<MENU_TEXT_TABLE>(const_cast<const char **>(ppcName));
    aBoxBValues[pos] = control.id;
    ++count;
  }
  s_u32BoxChoices = count;
}

bool s_bIsN2KView(S32 v) { return v >= NMEA2K_DATA_VIEW && v <= NMEA2K_ONEENGINE_VIEW; }

void T_INFO_vCreateMenus() {
  U_MENU_bRegisterMainSelectorMenu(&INFO_Digits_Format, &Startup_Tab_Setup, MENU_DIGITS_FORMAT, FCID("SFMT"), 3,
                                   s_apDigitsChoices, s_au32DigitsValues, M_ADVANCED);
  if (MODEL_bDomesticModel()) {
    // Domestic models are offered only feet and fathoms: both tables start at their second entry,
    // with a count of 2.
    U_MENU_bRegisterMainSelectorMenu(&INFO_Units_Depth, &Startup_Tab_Setup, MENU_UNITS_DEPTH, FCID("YUDP"), 2,
                                     &s_apDepthChoices[1], &s_au32DepthValues[1], M_BASIC);
  } else {
    U_MENU_bRegisterMainSelectorMenu(&INFO_Units_Depth, &Startup_Tab_Setup, MENU_UNITS_DEPTH, FCID("YUDP"), 3,
                                     s_apDepthChoices, s_au32DepthValues, M_BASIC);
  }
  T_INFO_vUpdateInfoboxChoices(FALSE);
}

void T_INFO_vHandleNewData(const MESSAGE_NEW_DATA *pMsg) {
  // Before the system runs there are no menus to rebuild; T_INFO_vInit has already fetched the
  // starting language and palette itself.
  if (!bSystemRunning) return;
  if (pMsg->FourCharId == SLNG) {
    // The names and their sort order depend on the language, so the whole readout list is built
    // anew.
    T_INFO_vUpdateInfoboxChoices(FALSE);
    U_FONTS_vSelectFontSet(pMsg->dbValue.u32Val);
    G_TRUETYPE_vRemoveList();
  } else if (pMsg->FourCharId == SPAL) {
    T_INFO_vUpdated_SPAL(pMsg->dbValue.u32Val);
  }
}

}  // namespace

U8 T_INFO_u8Alpha(void) { return s_u8Alpha; }
S32 T_INFO_nPropIconId(void) { return s_nPropIconId; }
// Anything outside the three frames becomes 0, so the stored number stays a valid frame index.
void T_INFO_vSetPropIconId(S32 nFrame) { s_nPropIconId = (nFrame >= 0 && nFrame < 3) ? nFrame : 0; }

void T_INFO_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults) {
  // T_INFO_vInit asks for the default-setting priority, while CMD_ID_RESET_POS forces the same
  // values in at normal priority.
  const U32 u32Priority = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  for (const SELECTION_DEFAULT &d : s_aSelectionDefaults) {
    H_DATABASE_bUpdateEverythingU32(d.fcid, d.fcidDefault, u32Priority, D_FCID, nullptr, DB_TIMEOUT_NEVER);
  }
  H_DATABASE_bUpdateEverythingU32(FCID("SFMT"), SMALL_TENTHS, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void T_INFO_vUpdateInfoboxChoices(BOOLEAN /*bNavigationRelatedOnlyUpdate*/) {
  const U32 n = static_cast<U32>(nCurrentLanguage());
  S32 s32View = 0;
  // On the first pass the view stays 0, so the menus are registered even if an NMEA 2000 view is
  // showing.
  if (s_bFirstTime) {
    s_vRegisterReadoutSubMenu();
    s_bFirstTime = false;
  } else {
    s32View = U_VIEW_eCurrentView();
    if (u32IsN2KSelectReadoutMenuUnregister != 0 && s_bIsN2KView(s32View)) return;
    // The old menus go before vFetchAllBeginningWith refills the arrays, since those menus point
    // at the same arrays.
    for (MENU_TEXT_TABLE pName : s_apReadoutNames) U_MENU_bUnregisterSubMenuItem(&INFO_Select_Readouts, pName);
    s_vRegisterReadoutSubMenu();
  }
  if (s_bIsN2KView(s32View)) {
    // Those views offer readout menus of their own.
    u32IsN2KSelectReadoutMenuUnregister = 1;
    return;
  }
  u32IsN2KSelectReadoutMenuUnregister = 0;
  vFetchAllBeginningWith('B', n);
  for (U32 i = 0; i < 5; ++i) {
    // The rising priority gives the five menus their order; all share one choice list, and each
    // writes to its own setting.
    U_MENU_bRegisterSubMenuSelectorMenu(s_apReadoutNames[i], &INFO_Select_Readouts, nullptr,
                                        static_cast<MENU_PRIORITY>(MENU_PRIORITY_0 + static_cast<S32>(i)),
                                        s_afcidReadouts[i], s_u32BoxChoices, aBoxBChoices, aBoxBValues, M_BASIC);
  }
}

BOOLEAN T_INFO_bBlinkState(void) { return s_bBlinkStateOn; }

U8 T_INFO_u8ConvertAlphaVector(U32 u32AlphaVector) {
  // The vector packs one alpha per palette: bits 8 to 15 for PALETTE2, 16 to 23 for PALETTE3, the
  // lowest byte for the rest. 0x402080 gives 0x20, 0x40 and 0x80 in that order.
  switch (s_ePalette.load()) {
    case PALETTE2:
      return static_cast<U8>((u32AlphaVector >> 8) & 0xFFu);
    case PALETTE3:
      return static_cast<U8>((u32AlphaVector >> 16) & 0xFFu);
    default:
      return static_cast<U8>(u32AlphaVector & 0xFFu);
  }
}

// Stores the byte for the palette in force now; a later palette change does not convert it again,
// so the vector must be set anew.
void T_INFO_vSetAlpha(U32 u32AlphaVector) { s_u8Alpha = T_INFO_u8ConvertAlphaVector(u32AlphaVector); }

BOOLEAN T_INFO_bFCIDIsValidSelection(FOURCHARID fcid) {
  DB_DATA_TYPE value{};
  DB_ATTRIBUTES attrs{D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER};
  // Checks in two steps: the setting must hold a non-zero item id, and the item it names must
  // itself be fetchable.
  if (!H_DATABASE_bFetch(fcid, &value, nullptr, &attrs)) return FALSE;
  if (attrs.DataType != D_FCID || value.u32Val == 0) return FALSE;
  return H_DATABASE_bFetch(value.u32Val, nullptr, nullptr, nullptr);
}

BOOLEAN T_INFO_bFCIDNonZero(FOURCHARID fcid) { return info::ValidNonZero(fcid) ? TRUE : FALSE; }

BOOLEAN T_INFO_bIsMssView(void) {
  S32 s32View = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchS32(CVEW, &s32View, &bValid, nullptr) || !bValid) return FALSE;
  if (s32View == SONAR_PPI_DISPLAY_VIEW_PRIORITY) return TRUE;
  if (s32View == SONAR_PPI_PLUS_2D_VIEW_PRIORITY || s32View == SONAR_PPI_PLUS_CHART_VIEW_PRIORITY) {
    // The combined views count only while the current split is not the left one.
    // T_INFO_bIsMssSplit answers for the whole view, whichever half is current.
    return U_VIEW_eCurrentSplit() != SPLIT_LEFT_WINDOW ? TRUE : FALSE;
  }
  return FALSE;
}

BOOLEAN T_INFO_bIsMssSplit(void) {
  S32 s32View = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchS32(CVEW, &s32View, &bValid, nullptr) || !bValid) return FALSE;
  return (s32View >= SONAR_PPI_DISPLAY_VIEW_PRIORITY && s32View <= SONAR_PPI_PLUS_CHART_VIEW_PRIORITY) ? TRUE : FALSE;
}

void T_INFO_vInit(void) {
  // A TRUE return is taken to mean that TINF was already present, so another task owns the name
  // and the unit resets.
  if (H_DATABASE_bUpdateEverythingU32(FCID_TINF, M_INFO, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, 861, "Somebody else registered the Info Task Maibox");
    U_RESET_vReset();
  }
  T_INFO_vSetDefaultSettings(FALSE);

  H_DATABASE_bRegisterForDataWithConditions(SLNG, M_INFO, TRUE, FALSE, FALSE);
  // The current value is fetched by hand after registering, so the language is applied now and not
  // only at its next change; the palette below is handled the same way.
  U32 u32Value = 0;
  if (H_DATABASE_bFetchU32(SLNG, &u32Value, nullptr, nullptr)) U_FONTS_vSelectFontSet(u32Value);

  H_DATABASE_bRegisterForDataWithConditions(SPAL, M_INFO, TRUE, FALSE, FALSE);
  u32Value = PALETTE1;
  if (H_DATABASE_bFetchU32(SPAL, &u32Value, nullptr, nullptr)) T_INFO_vUpdated_SPAL(u32Value);

  H_DATABASE_bUpdateEverythingU32(FCID("ITAW"), 0, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER);
  // The id begins with 'B' and carries a unit text, which is what vFetchAllBeginningWith looks
  // for, so the timer appears among the readout choices. Its value names ITAW, created just above.
  H_DATABASE_bUpdateEverythingU32(FCID("BTAW"), FCID("ITAW"), P_NORMAL, D_FCID, INFO_Timer, DB_TIMEOUT_NEVER);
}

void T_INFO_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  if (pMsg == nullptr) return;
  switch (pMsg->Cmd) {
    case CMD_ID_RESET_POS:
      T_INFO_vSetDefaultSettings(TRUE);
      break;
    case CMD_ID_RUN_SYSTEM:
      // The two guards make a repeated command harmless: menus are built once, and a second timer
      // is not allocated while one is held.
      if (!bSystemRunning) {
        T_INFO_vCreateMenus();
        bSystemRunning = true;
      }
      if (s_pBlinkTimer == nullptr) {
        s_pBlinkTimer = L_TIMER_Allocate();
        if (s_pBlinkTimer == nullptr) s_vFatal(__LINE__, "No timer free for the info task");
        L_TIMER_Start(s_pBlinkTimer, 1000, 1000, SEMA_TIMER_INFO);
      }
      break;
    case CMD_ID_NEW_DATA:
      T_INFO_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    default:
      break;
  }
  // The handler owns the message and gives it back here whatever the command was, so nothing may
  // keep a pointer into it.
  H_MEMORY_vDumpMail(pMsg);
}

// Empties the mailbox on each wake-up, so messages that queued up behind a single signal are not
// left waiting.
void T_INFO_vServeMailbox(void) {
  while (RTXCMSG *p = L_MBOX_Receive(M_INFO)) T_INFO_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
}

void T_INFO_vHandleBlinkTimer(void) {
  // Frames run 0, 1, 2 and back to 0. The redraw is signalled last, after the new frame and blink
  // phase are stored.
  s_nPropIconId = (s_nPropIconId + 1) % 3;
  T_ALARM_vCheckTimer();
  const BOOLEAN b = s_bBlinkStateOn;
  s_bBlinkStateOn = (b == 0 || b == 1) ? static_cast<BOOLEAN>(1 - b) : FALSE;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_INFO_vHandleInfoboxUpdate(void) {
  // Running this early would use up the first pass, which T_INFO_vCreateMenus relies on.
  if (bSystemRunning) T_INFO_vUpdateInfoboxChoices(FALSE);
}

void T_INFO_vResetState(void) {
  if (s_pBlinkTimer != nullptr) {
    // The timer is stopped before it is released, and the pointer is cleared so that the next
    // CMD_ID_RUN_SYSTEM allocates a new one. The other statics return to their load-time values,
    // after which the readout menus register as on a first pass.
    L_TIMER_Stop(s_pBlinkTimer);
    L_TIMER_Release(s_pBlinkTimer);
    s_pBlinkTimer = nullptr;
  }
  s_bBlinkStateOn = FALSE;
  s_nPropIconId = 0;
  s_ePalette = PALETTE1;
  s_u8Alpha = 0;
  s_u32BoxChoices = 0;
  s_bFirstTime = true;
  u32IsN2KSelectReadoutMenuUnregister = 0;
  bSystemRunning = false;
}

void T_INFO_vMain(void) {
  T_INFO_vInit();
  // The list ends with 0.
  static const SEMA s_aWaitList[] = {SEMA_MBOX_INFO, SEMA_INFOBOX_UPDATE, SEMA_TIMER_INFO, 0};
  for (;;) {
    switch (L_SEMA_WaitMultiple(s_aWaitList)) {
      case SEMA_TIMER_INFO:
        T_INFO_vHandleBlinkTimer();
        break;
      case SEMA_INFOBOX_UPDATE:
        T_INFO_vHandleInfoboxUpdate();
        break;
      case SEMA_MBOX_INFO:
        T_INFO_vServeMailbox();
        break;
      default:
        break;
    }
  }
}
