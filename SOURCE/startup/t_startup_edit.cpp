// The IP address set-up editor and its queue of yes/no confirmation boxes
// (see t_startup.h), and the address formatters that other tasks use. The
// start-up task changes the editor and the queue; the view task draws them:
// both under the module's lock.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "network/t_slp_client.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "startup/t_startup.h"
#include "t_startup_edit_private.h"
#include "texts/text_tables.h"

namespace {

// Bit masks of keys. 0xFFEF has bit 4 clear, the cursor's, because the cursor is registered by a
// second call with other settings.
constexpr U32 KEYS_BUT_CURSOR = 0xFFEF;
// Used for giving keys up. Bit 0 is clear, so closing the editor or the last box leaves that key's
// registration alone.
constexpr U32 KEYS_ALL_BUT_POWER = 0xFFFE;
// An address is edited as the text ddd.ddd.ddd.ddd, so its four bytes start at offsets 0, 4, 8 and
// 12.
constexpr S32 LAST_BYTE_POSITION = 12;
constexpr U32 CONFIRM_WRAP_WIDTH = 533;

STARTUP_EDIT_STATE s_eStartupEditState = STARTUP_EDIT_NONE;
// Working copy of the settings. Key presses change this copy, and the database is written only
// when a save finds bDirty set.
IPA_EDIT s_IPAddressEdit{};
// Head of a singly linked queue, oldest first. The head is the box being answered, later ones wait
// behind it, and the list owns its nodes.
STARTUP_CONF_NODE *s_pConf = nullptr;

void s_vGood() { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void s_vBad() { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }
void s_vRedraw() { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

U32 s_u32Language() {
  const int lang = nCurrentLanguage();
  // An index outside the language tables falls back to 0, so the result can be used for a lookup.
  return (lang >= 0 && lang < static_cast<int>(NUMBER_OF_LANGUAGES)) ? static_cast<U32>(lang) : 0;
}

U32 s_u32Fetch(FOURCHARID fcid) {
  U32 v = 0;
  // A setting that can't be read counts as 0, which gives mode 0 and the address 000.000.000.000.
  if (!H_DATABASE_bFetchU32(fcid, &v, nullptr, nullptr)) v = 0;
  return v;
}

// Every key but CURSOR on its press, and CURSOR with repeat and acceleration.
void s_vRegisterKeys() {
  U_KEYBOARD_bRegisterKeys(M_STARTUP, KEYS_BUT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_STARTUP, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
}

// ---- The edit actions ------------------------------------------------------------------

// The byte at nPosition stepped by one, wrapping at 0 and 255.
BOOLEAN s_bStep(char *pcText, S32 s32Step) {
  IPA_EDIT &e = s_IPAddressEdit;
  char *p = pcText + e.nPosition;
  int v = 0;
  // Takes exactly three characters, which is why the buffer must stay zero-padded. A character
  // that isn't a digit counts as 0.
  for (int i = 0; i < 3; ++i) v = v * 10 + ((p[i] >= '0' && p[i] <= '9') ? p[i] - '0' : 0);
  // Adding 256 first keeps the sum from going negative: 0 - 1 + 256 gives 255, and 255 + 1 + 256 =
  // 512 gives 0. The neighbouring bytes get no carry.
  const unsigned u = static_cast<unsigned>(v + s32Step + 256) % 256u;
  p[0] = static_cast<char>('0' + u / 100);
  p[1] = static_cast<char>('0' + u / 10 % 10);
  p[2] = static_cast<char>('0' + u % 10);
  e.bDirty = TRUE;
  return TRUE;
}

BOOLEAN s_bRight() {
  IPA_EDIT &e = s_IPAddressEdit;
  e.nPosition += 4;
  // From offset 12 the step gives 16, past the last byte, so the cursor leaves the value and lands
  // on the save entry, whichever of the three addresses was being edited.
  if (e.nPosition > LAST_BYTE_POSITION) {
    e.eState = IPA_EDIT_SAVE;
    e.nPosition = 0;
  }
  return TRUE;
}

BOOLEAN s_bLeft(IPA_EDIT_STATE eLine) {
  IPA_EDIT &e = s_IPAddressEdit;
  // Left of the first byte means leaving the value: the state goes back to the line it was entered
  // from, given by eLine.
  if (e.nPosition <= 0) {
    e.eState = eLine;
    e.nPosition = 0;
  } else {
    e.nPosition -= 4;
  }
  return TRUE;
}

}  // namespace

// Recursive because the entry points call each other with the lock held, as when a key press
// cancels the edit and that closes the editor. The local static is constructed on the first call,
// whichever task makes it.
std::recursive_mutex &T_STARTUP_EDIT_Lock() {
  static std::recursive_mutex s_lock;
  return s_lock;
}

// ---- The actions of the table (each TRUE) ---------------------------------------------------

BOOLEAN T_STARTUP_EDIT_bEditModeDown(void) {
  // With a nonzero mode the three address lines don't apply, so the cursor skips them and goes
  // straight to the save entry. Moving up from there mirrors this.
  s_IPAddressEdit.eState = s_IPAddressEdit.nMode != 0 ? IPA_EDIT_SAVE : IPA_EDIT_ADDR;
  return TRUE;
}
BOOLEAN T_STARTUP_EDIT_bEditSaveUp(void) {
  s_IPAddressEdit.eState = s_IPAddressEdit.nMode != 0 ? IPA_EDIT_MODE : IPA_EDIT_GATE;
  return TRUE;
}
BOOLEAN T_STARTUP_EDIT_bEditToggleMode(void) {
  s_IPAddressEdit.nMode = s_IPAddressEdit.nMode == 0 ? 1 : 0;
  // Toggling twice restores the mode but leaves the flag set, so leaving the editor still asks
  // about saving.
  s_IPAddressEdit.bDirty = TRUE;
  return TRUE;
}
BOOLEAN T_STARTUP_EDIT_bEditAddrUp(void) { return s_bStep(s_IPAddressEdit.sIPAddress, 1); }
BOOLEAN T_STARTUP_EDIT_bEditAddrDown(void) { return s_bStep(s_IPAddressEdit.sIPAddress, -1); }
BOOLEAN T_STARTUP_EDIT_bEditAddrRight(void) { return s_bRight(); }
BOOLEAN T_STARTUP_EDIT_bEditAddrLeft(void) { return s_bLeft(IPA_EDIT_ADDR); }
BOOLEAN T_STARTUP_EDIT_bEditMaskUp(void) { return s_bStep(s_IPAddressEdit.sSubnetMask, 1); }
BOOLEAN T_STARTUP_EDIT_bEditMaskDown(void) { return s_bStep(s_IPAddressEdit.sSubnetMask, -1); }
BOOLEAN T_STARTUP_EDIT_bEditMaskRight(void) { return s_bRight(); }
BOOLEAN T_STARTUP_EDIT_bEditMaskLeft(void) { return s_bLeft(IPA_EDIT_MASK); }
BOOLEAN T_STARTUP_EDIT_bEditGateUp(void) { return s_bStep(s_IPAddressEdit.sDefaultGateway, 1); }
BOOLEAN T_STARTUP_EDIT_bEditGateDown(void) { return s_bStep(s_IPAddressEdit.sDefaultGateway, -1); }
BOOLEAN T_STARTUP_EDIT_bEditGateRight(void) { return s_bRight(); }
BOOLEAN T_STARTUP_EDIT_bEditGateLeft(void) { return s_bLeft(IPA_EDIT_GATE); }

namespace {

// Declared early because the action table needs s_bEditSave, while the body needs the converter
// and closing code.
void s_vSendSetup(void);

BOOLEAN s_bEditSave(void) {
  s_vSendSetup();
  return TRUE;
}

// Rows by IPA_EDIT_STATE, columns by cursor direction: up, right, down, left.
typedef BOOLEAN (*EDIT_ACTION)(void);
// An action found here takes precedence over s_aeNextState and sets any new state itself. Row
// order must match the enum values, since the state is used directly as the index.
const EDIT_ACTION s_apAction[IPA_EDIT_STATE_COUNT][4] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, T_STARTUP_EDIT_bEditModeDown, nullptr},
    {T_STARTUP_EDIT_bEditToggleMode, nullptr, T_STARTUP_EDIT_bEditToggleMode, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {T_STARTUP_EDIT_bEditAddrUp, T_STARTUP_EDIT_bEditAddrRight, T_STARTUP_EDIT_bEditAddrDown,
     T_STARTUP_EDIT_bEditAddrLeft},
    {nullptr, nullptr, nullptr, nullptr},
    {T_STARTUP_EDIT_bEditMaskUp, T_STARTUP_EDIT_bEditMaskRight, T_STARTUP_EDIT_bEditMaskDown,
     T_STARTUP_EDIT_bEditMaskLeft},
    {nullptr, nullptr, nullptr, nullptr},
    {T_STARTUP_EDIT_bEditGateUp, T_STARTUP_EDIT_bEditGateRight, T_STARTUP_EDIT_bEditGateDown,
     T_STARTUP_EDIT_bEditGateLeft},
    {T_STARTUP_EDIT_bEditSaveUp, s_bEditSave, nullptr, nullptr},
};
// Consulted only where the action is null. IPA_EDIT_NONE here means the key does nothing and makes
// no click. For example, right on the ADDR row enters ADDR_VALUE, and down moves on to MASK.
const IPA_EDIT_STATE s_aeNextState[IPA_EDIT_STATE_COUNT][4] = {
    {IPA_EDIT_NONE, IPA_EDIT_NONE, IPA_EDIT_NONE, IPA_EDIT_NONE},
    {IPA_EDIT_MODE, IPA_EDIT_MODE_VALUE, IPA_EDIT_NONE, IPA_EDIT_MODE},
    {IPA_EDIT_NONE, IPA_EDIT_NONE, IPA_EDIT_NONE, IPA_EDIT_MODE},
    {IPA_EDIT_MODE, IPA_EDIT_ADDR_VALUE, IPA_EDIT_MASK, IPA_EDIT_ADDR},
    {IPA_EDIT_NONE, IPA_EDIT_NONE, IPA_EDIT_NONE, IPA_EDIT_NONE},
    {IPA_EDIT_ADDR, IPA_EDIT_MASK_VALUE, IPA_EDIT_GATE, IPA_EDIT_MASK},
    {IPA_EDIT_NONE, IPA_EDIT_NONE, IPA_EDIT_NONE, IPA_EDIT_NONE},
    {IPA_EDIT_MASK, IPA_EDIT_GATE_VALUE, IPA_EDIT_SAVE, IPA_EDIT_GATE},
    {IPA_EDIT_NONE, IPA_EDIT_NONE, IPA_EDIT_NONE, IPA_EDIT_NONE},
    {IPA_EDIT_NONE, IPA_EDIT_NONE, IPA_EDIT_SAVE, IPA_EDIT_NONE},
};

// The settings and the message of a save, then the editor closes.
void s_vSendSetup(void) {
  // Runs with the lock held by its callers. The message is zeroed first, so fields not filled
  // below reach the receiver as 0 or empty text.
  auto *m = static_cast<MSG_SAVE_IP_SETUP *>(H_MEMORY_pvMalloc(sizeof(MSG_SAVE_IP_SETUP)));
  std::memset(static_cast<void *>(m), 0, sizeof *m);
  IPA_EDIT &e = s_IPAddressEdit;
  if (e.bDirty) {
    H_DATABASE_bUpdateEverythingU32(FCID("SIPD"), e.nMode, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    // A nonzero mode stores just the mode. Address edits made before switching to it are dropped,
    // and the stored addresses stay as they were.
    if (e.nMode != 0) {
      m->bDynamic = TRUE;
    } else {
      m->bDynamic = FALSE;
      const struct {
        const char *pcText;
        FOURCHARID fcid;
        char *pcOut;
      } fields[] = {{e.sIPAddress, FCID("SIPA"), m->sIPAddress},
                    {e.sSubnetMask, FCID("SIPM"), m->sSubnetMask},
                    {e.sDefaultGateway, FCID("SIPG"), m->sDefaultGateway}};
      for (const auto &f : fields) {
        U32 u32Address = 0;
        T_STARTUP_EDIT_vConvertIPAddress(f.pcText, &u32Address);
        H_DATABASE_bUpdateEverythingU32(f.fcid, u32Address, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
        T_STARTUP_EDIT_vFormatAddressLinux(f.fcid, f.pcOut);
      }
    }
    m->bChanged = TRUE;
  } else {
    // Saving without edits still sends the message, with bChanged FALSE to tell the receiver that
    // no setting was written.
    m->bChanged = FALSE;
  }
  m->header.Cmd = CMD_ID_SAVE_IP_SETUP;
  // A nonzero result means the message wasn't queued, so it is still ours to free. After a
  // successful send it must not be touched here.
  if (L_MBOX_Send(M_ETHERNET, &m->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
  T_STARTUP_EDIT_vResetState();
}

// The head box is answered: the next one shows, or the keys and layer go.
void T_STARTUP_EDIT_vResetConfState(void) {
  STARTUP_CONF_NODE *p = s_pConf;
  if (p == nullptr) return;
  // Unlink before freeing, so the head never points at a released node. Keys and layer are shared
  // by the whole queue and are given up only when it runs empty.
  s_pConf = p->pNext;
  if (s_pConf == nullptr) {
    U_KEYBOARD_bUnregisterKeys(M_STARTUP, KEYS_ALL_BUT_POWER);
    U_VIEW_bUnRegisterLayer(STARTUP_CONF_LAYER);
  }
  H_MEMORY_vFree(p);
}

// Gives the column of the two tables. Any other cursor position yields -1, which the key handler
// must check before indexing.
S32 s_s32Direction(CURSOR_POSITION c) {
  switch (c) {
    case CURSOR_NORTH:
      return 0;
    case CURSOR_EAST:
      return 1;
    case CURSOR_SOUTH:
      return 2;
    case CURSOR_WEST:
      return 3;
    default:
      return -1;
  }
}

bool s_bIsValueState(IPA_EDIT_STATE e) {
  return e == IPA_EDIT_MODE_VALUE || e == IPA_EDIT_ADDR_VALUE || e == IPA_EDIT_MASK_VALUE || e == IPA_EDIT_GATE_VALUE;
}

}  // namespace

// ---- Opening, closing, keys -------------------------------------------------------------------

void T_STARTUP_EDIT_vIPAddressSetup(void) {
  std::lock_guard<std::recursive_mutex> g(T_STARTUP_EDIT_Lock());
  s_vGood();
  s_eStartupEditState = STARTUP_EDIT_IPADDRESS;
  IPA_EDIT &e = s_IPAddressEdit;
  e.eState = IPA_EDIT_MODE;
  e.nPosition = 0;
  e.nMode = s_u32Fetch(FCID("SIPD"));
  // The padded form is required here: the step and cursor actions rely on each byte filling three
  // characters at a fixed offset.
  T_STARTUP_EDIT_vFormatAddress(FCID("SIPA"), e.sIPAddress);
  T_STARTUP_EDIT_vFormatAddress(FCID("SIPM"), e.sSubnetMask);
  T_STARTUP_EDIT_vFormatAddress(FCID("SIPG"), e.sDefaultGateway);
  e.bDirty = FALSE;
  s_vRegisterKeys();
  U_VIEW_bRegisterLayer(T_STARTUP_EDIT_vRenderIPAddressSetup, STARTUP_EDIT_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                        nullptr, nullptr);
  s_vRedraw();
}

void T_STARTUP_EDIT_vResetState(void) {
  std::lock_guard<std::recursive_mutex> g(T_STARTUP_EDIT_Lock());
  // Makes closing twice harmless. Without it, a call with no editor open would unregister keys
  // that a confirmation box may be using.
  if (s_eStartupEditState == STARTUP_EDIT_NONE) return;
  s_eStartupEditState = STARTUP_EDIT_NONE;
  s_IPAddressEdit.eState = IPA_EDIT_NONE;
  U_KEYBOARD_bUnregisterKeys(M_STARTUP, KEYS_ALL_BUT_POWER);
  U_VIEW_bUnRegisterLayer(STARTUP_EDIT_LAYER);
  s_vRedraw();
}

void T_STARTUP_EDIT_vEditSave(void) {
  std::lock_guard<std::recursive_mutex> g(T_STARTUP_EDIT_Lock());
  // A reset to defaults may have closed the editor under its box: nothing to save then.
  if (s_eStartupEditState == STARTUP_EDIT_IPADDRESS) s_vSendSetup();
  s_vGood();
}

// Serves both as the "no" answer of the save box and as the direct way out when nothing was
// changed. The edits stay in the buffer but are overwritten at the next opening.
void T_STARTUP_EDIT_vEditCancel(void) {
  std::lock_guard<std::recursive_mutex> g(T_STARTUP_EDIT_Lock());
  T_STARTUP_EDIT_vResetState();
  s_vGood();
}

// Returns FALSE for a message it doesn't handle: no editor open, a null message, or a key other
// than EXIT and CURSOR. TRUE means the key was consumed, even if it changed nothing.
BOOLEAN T_STARTUP_EDIT_bHandleKeys(const MSG_KEY_CHANGE *pKeyMsg) {
  std::lock_guard<std::recursive_mutex> g(T_STARTUP_EDIT_Lock());
  if (s_eStartupEditState != STARTUP_EDIT_IPADDRESS || pKeyMsg == nullptr) return FALSE;
  if (pKeyMsg->key != KEY_BIT_EXIT && pKeyMsg->key != KEY_BIT_CURSOR) return FALSE;
  if (pKeyMsg->state == KEY_UP) return TRUE;  // the press did the work
  IPA_EDIT &e = s_IPAddressEdit;
  if (pKeyMsg->key == KEY_BIT_EXIT) {
    if (s_bIsValueState(e.eState)) {
      // Relies on the enum placing each value state directly after its line state, so subtracting
      // one goes from ADDR_VALUE back to ADDR.
      e.eState = static_cast<IPA_EDIT_STATE>(e.eState - 1);
      e.nPosition = 0;
      s_vGood();
    } else if (e.eState == IPA_EDIT_NONE) {
      T_STARTUP_EDIT_vResetState();
    } else if (e.bDirty) {
      // The editor stays open beneath the box. Either answer closes it later, one after saving and
      // the other without.
      T_STARTUP_EDIT_vConfirmationSetup(T_STARTUP_pcTextIn(STARTUP_EDIT_Save_Changes, s_u32Language()),
                                        T_STARTUP_EDIT_vEditSave, T_STARTUP_EDIT_vEditCancel);
      s_vGood();
    } else {
      T_STARTUP_EDIT_vEditCancel();
    }
    s_vRedraw();
    return TRUE;
  }
  const S32 d = s_s32Direction(pKeyMsg->cursor);
  if (d >= 0 && e.eState < IPA_EDIT_STATE_COUNT) {
    const EDIT_ACTION pAction = s_apAction[e.eState][d];
    if (pAction != nullptr) {
      if (pAction()) {
        // A held cursor key repeats, and clicking on the first count alone keeps a long run
        // through the byte values from sounding at each step.
        if (pKeyMsg->count == 1) s_vGood();
      } else {
        s_vBad();
      }
    } else if (s_aeNextState[e.eState][d] != IPA_EDIT_NONE) {
      e.eState = s_aeNextState[e.eState][d];
      e.nPosition = 0;
      s_vGood();
    }
  }
  s_vRedraw();
  return TRUE;
}

// ---- Confirmation boxes -----------------------------------------------------------------------

void T_STARTUP_EDIT_vConfirmationSetup(const char *pStatement, void (*pYes)(void), void (*pNo)(void)) {
  std::lock_guard<std::recursive_mutex> g(T_STARTUP_EDIT_Lock());
  auto *p = static_cast<STARTUP_CONF_NODE *>(H_MEMORY_pvMalloc(sizeof(STARTUP_CONF_NODE)));
  std::memset(static_cast<void *>(p), 0, sizeof *p);
  p->pStatement = pStatement != nullptr ? pStatement : "";
  // Language and line breaks are fixed when the box is queued, not when it reaches the head.
  p->nLang = s_u32Language();
  // The word wrap makes up to U_DIALOG_MAX_LINES lines; a box shows its first ten.
  LINEOFTEXT all[U_DIALOG_MAX_LINES];
  const U16 n = U_DIALOG_u16ExtractTextIntoLines(p->pStatement, all, std_16x17_font_def_ptr, CONFIRM_WRAP_WIDTH);
  p->nLines = n > STARTUP_CONF_LINES ? static_cast<int>(STARTUP_CONF_LINES) : static_cast<int>(n);
  std::memcpy(p->lines, all, sizeof(LINEOFTEXT) * static_cast<size_t>(p->nLines));
  p->pYes = pYes;
  p->pNo = pNo;
  // The box on show has already registered the keys and the layer, so a waiting node is only
  // linked in. Its pNext is null from the memset and marks the new end.
  if (s_pConf != nullptr) {
    STARTUP_CONF_NODE *last = s_pConf;
    while (last->pNext != nullptr) last = last->pNext;
    last->pNext = p;
    return;
  }
  s_pConf = p;
  s_vRegisterKeys();
  U_VIEW_bRegisterLayer(T_STARTUP_EDIT_vRenderConf, STARTUP_CONF_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  s_vRedraw();
}

BOOLEAN T_STARTUP_EDIT_bHandleConfKeys(const MSG_KEY_CHANGE *pKeyMsg) {
  std::lock_guard<std::recursive_mutex> g(T_STARTUP_EDIT_Lock());
  if (s_pConf == nullptr || pKeyMsg == nullptr) return FALSE;
  if (pKeyMsg->key != KEY_BIT_EXIT && pKeyMsg->key != KEY_BIT_CURSOR) return FALSE;
  if (pKeyMsg->state == KEY_UP) return TRUE;
  // EXIT and cursor left both mean no, and cursor right means yes. Any other direction gives the
  // bad click and leaves the box up.
  const bool bNo = pKeyMsg->key == KEY_BIT_EXIT || pKeyMsg->cursor == CURSOR_WEST;
  const bool bYes = pKeyMsg->key == KEY_BIT_CURSOR && pKeyMsg->cursor == CURSOR_EAST;
  if (bNo || bYes) {
    // The answer may queue or close things: it runs on the node taken off first.
    void (*pAnswer)(void) = bYes ? s_pConf->pYes : s_pConf->pNo;
    // Frees the node, so the answer's pointer had to be copied beforehand. If the answer queues a
    // box on the emptied list, that box registers keys and layer afresh.
    T_STARTUP_EDIT_vResetConfState();
    if (pAnswer != nullptr) {
      pAnswer();
    } else {
      s_vGood();
    }
  } else {
    s_vBad();
  }
  s_vRedraw();
  return TRUE;
}

// ---- Formatters ------------------------------------------------------------------------------

void T_STARTUP_EDIT_vFormatAddress(FOURCHARID fcid, char *sAddress) {
  const U32 a = s_u32Fetch(fcid);
  std::snprintf(sAddress, IPA_TEXT_BYTES, "%03u.%03u.%03u.%03u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
}

// The same bytes without padding: 0xC0A80001 becomes 192.168.0.1. This width varies, so the result
// doesn't suit the edit buffer.
void T_STARTUP_EDIT_vFormatAddressLinux(FOURCHARID fcid, char *sAddress) {
  const U32 a = s_u32Fetch(fcid);
  std::snprintf(sAddress, IPA_TEXT_BYTES, "%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
}

void T_STARTUP_EDIT_vFormatMACAddress(char *sAddress) { T_SLP_CLIENT_vFormatMac(s_u32Fetch(FCID("SMAC")), sAddress); }

void T_STARTUP_EDIT_vConvertIPAddress(const char *sAddress, U32 *pu32Address) {
  U32 out = 0;
  const char *p = sAddress != nullptr ? sAddress : "";
  for (int i = 0; i < 4; ++i) {
    U32 v = 0;
    while (*p >= '0' && *p <= '9') v = v * 10 + static_cast<U32>(*p++ - '0');
    // Keeps the low eight bits, so 300 is stored as 44 and can't spill into the byte before it.
    // The shifts run 24, 16, 8, 0.
    out |= (v & 0xFF) << (24 - 8 * i);
    while (*p != '\0' && *p != '.') ++p;  // anything else up to the dot is not a digit of the number
    if (*p == '.') ++p;
  }
  *pu32Address = out;
}

// ---- Read-only views ------------------------------------------------------------------------

STARTUP_EDIT_STATE T_STARTUP_EDIT_eState(void) { return s_eStartupEditState; }
// Hands out the live buffer without locking. The caller must hold T_STARTUP_EDIT_Lock while
// reading it, or a key press may change it midway.
const IPA_EDIT *T_STARTUP_EDIT_psBuffer(void) { return &s_IPAddressEdit; }
// Null when no box is waiting. The node is freed once its box is answered, so the pointer must not
// be kept after the lock is released.
const STARTUP_CONF_NODE *T_STARTUP_EDIT_psConfirmation(void) { return s_pConf; }

// Drops the queued boxes without running their answers and clears the editor, unsaved edits
// included. It resets this module's own data only: keys, layers and the screen are not touched.
void T_STARTUP_EDIT_vForget(void) {
  std::lock_guard<std::recursive_mutex> g(T_STARTUP_EDIT_Lock());
  while (s_pConf != nullptr) {
    STARTUP_CONF_NODE *p = s_pConf;
    s_pConf = p->pNext;
    H_MEMORY_vFree(p);
  }
  s_eStartupEditState = STARTUP_EDIT_NONE;
  s_IPAddressEdit = IPA_EDIT{};
}
