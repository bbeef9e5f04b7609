#include "alarm_fakes.h"

#include <cstring>

#include "call_log.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "info/u_info.h"

namespace {

testsupport::CallLog<FAKE_CALL> s_log;
// File-wide state that outlives a test; SetUp puts it back to false.
bool s_bAddressReady = false;

}  // namespace

void FAKE_vAdd(FAKE_CALL c) { s_log.Add(std::move(c)); }
bool FAKE_bAddressReady() { return s_bAddressReady; }

std::vector<FAKE_CALL> FAKE_vecCalls() { return s_log.All(); }
std::vector<FAKE_CALL> FAKE_vecCalls(const std::string &what) { return s_log.Of(what); }
void FAKE_vClear() { s_log.Clear(); }
int FAKE_nCount(const std::string &what) { return s_log.Count(what); }

void FAKE_vSetAddressReady(bool bReady) { s_bAddressReady = bReady; }

U32 FAKE_u32ToneLength(TONE_SEQUENCE id, const TONE_BURST *pBurst) {
  if (static_cast<U32>(id) != 0) return static_cast<U32>(id) * 100;
  return pBurst != nullptr ? 700 : 0;
}

// ---- The stand-ins -------------------------------------------------------------------

BOOLEAN U_MENU_bRegisterMainActionMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY menuPriority,
                                       M_ACTION_FUNCTION *p2Function, BOOLEAN, MENU_USER_LEVEL) {
  FAKE_vAdd(
      {"action", menuPriority, pMenuName, pTabName, {static_cast<U32>(reinterpret_cast<uintptr_t>(p2Function) != 0)}});
  return TRUE;
}
BOOLEAN U_MENU_bRegisterMainSubMenuWithIcon(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, const ICON *,
                                            MENU_PRIORITY menuPriority, MENU_TEXT_LIST, MENU_TEXT_LIST pNames,
                                            const ICON *const *, U32 n, MENU_USER_LEVEL) {
  // The last value is 1 when the first name in the list is the very pointer passed as the menu
  // name; equal text at another address gives 0, as does a null list.
  FAKE_vAdd({"submenu",
             menuPriority,
             pMenuName,
             pTabName,
             {n, static_cast<U32>(pNames != nullptr && pNames[0] == pMenuName)}});
  return TRUE;
}
BOOLEAN U_MENU_bRegisterSubMenuSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName, const ICON *,
                                            MENU_PRIORITY menuPriority, FOURCHARID id, U32 n, MENU_TEXT_LIST,
                                            const U32 *pValues, MENU_USER_LEVEL) {
  // The first two values are copied, so the caller's table must hold at least two.
  FAKE_vAdd({"selector", menuPriority, pMenuName, pSubMenuName, {id, n, pValues[0], pValues[1]}});
  return TRUE;
}
BOOLEAN U_MENU_bRegisterSubMenuSliderMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pSubMenuName, const ICON *,
                                          MENU_PRIORITY menuPriority, FOURCHARID id, const MENU_LIMITS *pLimits,
                                          MENU_TEXT_TABLE, MENU_TEXT_TABLE right, MENU_TEXT_TABLE suffix,
                                          MENU_USER_LEVEL) {
  // Mind the third value: it is 1 when the right-hand text is absent, whereas the second and
  // fourth are 1 when limits and suffix are present.
  FAKE_vAdd({"slider",
             menuPriority,
             pMenuName,
             pSubMenuName,
             {id, static_cast<U32>(pLimits != nullptr), static_cast<U32>(right == nullptr),
              static_cast<U32>(suffix != nullptr)}});
  return TRUE;
}
BOOLEAN U_MENU_bUnregisterMainMenuItem(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName) {
  FAKE_vAdd({"unmain", 0, pMenuName, pTabName, {}});
  return TRUE;
}
BOOLEAN U_MENU_bUnregisterSubMenuItem(MENU_TEXT_TABLE pSubMenuName, MENU_TEXT_TABLE pItem) {
  // The item takes the first text slot and the submenu the second, the reverse of the parameter
  // order.
  FAKE_vAdd({"unsub", 0, pItem, pSubMenuName, {}});
  return TRUE;
}
void U_MENU_vClearMenus(void) { FAKE_vAdd({"clearmenus", 0, nullptr, nullptr, {}}); }
// The timer editor's arrows: nothing drawn, nothing recorded.
void U_MENU_vDrawArrowRight(BITMAP *, POINT, U32, COLOR) {}
void U_MENU_vDrawArrowLeft(BITMAP *, POINT, U32, COLOR) {}

void U_DIALOG_vDrawDialog(BITMAP *, const char *pString, const FONT_DEF *, U16, U16 w, const ICON *pL, const ICON *pR,
                          JUSTIFICATION, JUSTIFICATION) {
  FAKE_vAdd({"dialog", w, pString, nullptr, {static_cast<U32>(pL != nullptr), static_cast<U32>(pR != nullptr)}});
}
void U_DIALOG_vDrawDialogWithConfirm(BITMAP *, const char *pString, const FONT_DEF *, U16, U16 w, const char *pLeft,
                                     const char *pRight, JUSTIFICATION, JUSTIFICATION, BOOLEAN bNo, BOOLEAN bYes) {
  // The width fills the slot that menu records use for their priority. The left text is kept as
  // the second string; the right one is not recorded.
  FAKE_vAdd({"confirm", w, pString, pLeft, {bNo, bYes}});
  (void)pRight;
}

U32 T_TONE_u32CalculateToneLength(TONE_SEQUENCE id, const TONE_BURST *pBurst) { return FAKE_u32ToneLength(id, pBurst); }

BOOLEAN S_SPEEDALARM_bHandleKeys(void) {
  FAKE_vAdd({"speedkeys", 0, nullptr, nullptr, {}});
  return TRUE;
}
void S_SPEEDALARM_vRender(BITMAP *) { FAKE_vAdd({"speedrender", 0, nullptr, nullptr, {}}); }

// ---- The fixture -------------------------------------------------------------------------

void AlarmFixture::SetUp() {
  H_DATABASE_vInit();
  FAKE_vSetAddressReady(false);
  // These three mailboxes are the ones that Tones, LayerEvents and KeyEvents empty, so the numbers
  // here and there must agree.
  H_DATABASE_bUpdateEverythingU32(FCID("TTON"), MB_TONE, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), MB_VIEW, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), MB_KEYB, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_ALARM_vInit();
  // What the first wait does: clear the (empty) list.
  ASSERT_TRUE(Signalled(SEMA_CLEAR_ALARMS));
  // Called by hand because the fixture starts no alarm task that would do it.
  T_ALARM_vHandleClearAllAlarms();
  // Whatever the start-up and the clearing sent or logged is dropped here.
  DrainAll();
  FAKE_vClear();
  // Set back to pending, so that a signal raised during set-up is not taken for one the test
  // caused.
  for (SEMA s : {102, 103, 106, 66}) L_SEMA_SetPending(s);
}

void AlarmFixture::TearDown() {
  T_ALARM_vResetState();
  U_INFO_vResetRequests();
  // Draining comes last so that mail sent by the resets does not reach the next test.
  DrainAll();
}

void AlarmFixture::DrainAll() {
  // The results are thrown away, but the expectations inside these readers still check each
  // message of the kinds they know. The alarm mailbox below is emptied unchecked.
  Tones();
  LayerEvents();
  KeyEvents();
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) H_MEMORY_vDumpMail(p);
}

ALARM_SET_MESSAGE *AlarmFixture::NewAlarm(S32 priority, const char *text, ALARM_CALLBACK *cancel, U32 initialTone,
                                          U32 reminderTone) {
  auto *p = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
  // Zeroing leaves the fields not set below, the header among them, at 0; Send fills in the
  // command.
  std::memset(static_cast<void *>(p), 0, sizeof(*p));
  p->Priority = static_cast<ALARM_PRIORITY>(priority);
  p->pMessageString = text;
  p->pFunctionAlarmCancel = cancel;
  p->InitialToneID = static_cast<TONE_SEQUENCE>(initialTone);
  p->ReminderToneID = static_cast<TONE_SEQUENCE>(reminderTone);
  return p;
}

void AlarmFixture::Send(ALARM_SET_MESSAGE *p, bool bExtended) {
  p->header.Cmd = bExtended ? CMD_ID_SET_EXT_ALARM : CMD_ID_SET_ALARM;
  // The handler runs within this call and not through the mailbox, so its effects can be checked
  // as soon as Send returns. Nothing here frees the message afterwards, and callers should not
  // touch it again.
  T_ALARM_vHandleMessage(&p->header);
}

void AlarmFixture::Clear(S32 priority) {
  auto *p = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_CLEAR_MESSAGE)));
  std::memset(static_cast<void *>(p), 0, sizeof(*p));
  p->header.Cmd = CMD_ID_CLEAR_ALARM;
  p->Priority = static_cast<ALARM_PRIORITY>(priority);
  T_ALARM_vHandleMessage(&p->header);
}

void AlarmFixture::Key(U32 key, CURSOR_POSITION cursor, U32 count) {
  auto *p = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
  std::memset(static_cast<void *>(p), 0, sizeof(*p));
  p->header.Cmd = CMD_ID_KEY_CHANGE;
  p->key = key;
  // Only presses can be sent this way; the state is fixed.
  p->state = KEY_DOWN;
  p->cursor = cursor;
  p->count = count;
  T_ALARM_vHandleMessage(&p->header);
}

std::vector<TONE_PLAYED> AlarmFixture::Tones() {
  std::vector<TONE_PLAYED> out;
  while (RTXCMSG *p = L_MBOX_Receive(MB_TONE)) {
    const auto *m = reinterpret_cast<const MSG_PLAY_TONE *>(p);
    EXPECT_EQ(m->header.Cmd, CMD_ID_PLAY_TONE);
    EXPECT_TRUE(m->bAlarmTone);
    EXPECT_EQ(m->u32Priority, 0u);
    EXPECT_EQ(m->header.msghdr.MsgPriority, NORMAL_PRIORITY);
    // The fields are copied out before the message is released on the next line. The custom tone
    // is kept as a pointer, not as a copy of the burst.
    out.push_back({static_cast<U32>(m->StandardToneID), m->pCustomTone});
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

// Gives the layer changes in the order sent, a removal as the negative number: adding layer 5 and
// then removing it gives 5, -5. Other commands are released without an entry, and the mailbox is
// empty afterwards, so a second call returns only newer events.
std::vector<S32> AlarmFixture::LayerEvents() {
  std::vector<S32> out;
  while (RTXCMSG *p = L_MBOX_Receive(MB_VIEW)) {
    const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(p);
    if (g->Cmd == CMD_ID_REGISTER_LAYER) {
      const auto *m = reinterpret_cast<const MSG_REGISTER_LAYER *>(p);
      EXPECT_EQ(m->where_used, USED_BY_ALL);
      EXPECT_EQ(m->fcidDisplayFlag, 0u);
      out.push_back(m->layer);
    } else if (g->Cmd == CMD_ID_UNREGISTER_LAYER) {
      out.push_back(-reinterpret_cast<const MSG_UNREGISTER_LAYER *>(p)->layer);
    }
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

// Works like LayerEvents, with key masks for layers. The 64-bit result leaves room for the sign: a
// mask of 0x80000000 is 2147483648 when registered and -2147483648 when removed.
std::vector<S64> AlarmFixture::KeyEvents() {
  std::vector<S64> out;
  while (RTXCMSG *p = L_MBOX_Receive(MB_KEYB)) {
    const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(p);
    if (g->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
      const auto *m = reinterpret_cast<const MSG_REGISTER_FOR_KEYS *>(p);
      EXPECT_EQ(m->mailbox, M_ALARM);
      EXPECT_EQ(m->usage, REGISTER_ALARM);
      EXPECT_EQ(m->cursor_mode, CURSOR_8);
      out.push_back(static_cast<S64>(m->keys));
    } else if (g->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
      // The mask is widened before the minus, since negating an unsigned 32-bit 1 would give
      // 4294967295 and not -1.
      out.push_back(-static_cast<S64>(reinterpret_cast<const MSG_UNREGISTER_FOR_KEYS *>(p)->keys));
    }
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

// Zero ticks makes this a poll: a semaphore not yet signalled gives false at once and does not
// hold up the test.
bool AlarmFixture::Signalled(SEMA s) { return L_SEMA_WaitTicks(s, 0) == 0; }
