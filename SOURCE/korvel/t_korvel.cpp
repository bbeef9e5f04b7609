// The autopilot link task: announces the service, runs the handshake with the
// autopilot (register, versions, motor initialisation, configuration), decides
// found and lost, mirrors settings both ways and turns the unit's requests
// into commands. Everything runs in this task's thread.
#include <arpa/inet.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "card/t_mmc_snapshot.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/u_krcrypt.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_infobox.h"
#include "network/gsocket.h"
#include "network/slp.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"
#include "texts/text_tables.h"

// The one link state, shared by the tick, the mailbox handlers and the senders. It has no lock, so
// code in another thread must not touch it.
korvel_detail::LINK_STATE korvel_detail::s_link{};

using korvel_detail::s_link;

namespace {

constexpr RESOURCE RES_KORVEL = 103;

// Settings the autopilot may change and the unit mirrors back.
constexpr std::array<FOURCHARID, 8> s_aMirrored = {FCID("SWID"), FCID("SIID"), FCID("SIAA"), FCID("SIOC"),
                                                   FCID("SINC"), FCID("SATO"), FCID("SIAP"), FCID("SIBT")};
// The same eight ids as the mirrored ones, in the order in which they are sent. This is the list
// for a configuration push when the first-time flag is not set.
constexpr std::array<FOURCHARID, 8> s_aShortSet = {FCID("SWID"), FCID("SIID"), FCID("SATO"), FCID("SIAA"),
                                                   FCID("SINC"), FCID("SIOC"), FCID("SIAP"), FCID("SIBT")};
// Pushed once, after an autopilot is found for the first time. The list also decides what the
// autopilot may write, so an id added here is opened to incoming configuration messages as well.
constexpr std::array<FOURCHARID, 17> s_aFirstTimeSet = {
    FCID("SWID"), FCID("SIID"), FCID("SIAA"), FCID("SIOC"), FCID("SINC"), FCID("SATO"),
    FCID("SLNG"), FCID("SDST"), FCID("SLTZ"), FCID("SUDP"), FCID("SUDS"), FCID("SUTE"),
    FCID("SUSP"), FCID("SIDF"), FCID("SITF"), FCID("SIAP"), FCID("SIBT")};

template <size_t N>
bool s_bIn(const std::array<FOURCHARID, N> &a, FOURCHARID id) {
  for (FOURCHARID x : a) {
    if (x == id) return true;
  }
  return false;
}

// A failed fetch returns the default whatever it left in v. With the default of 0 a caller cannot
// tell a missing entry from a stored 0.
U32 s_u32Fetch(FOURCHARID id, U32 u32Default = 0) {
  U32 v = u32Default;
  if (!H_DATABASE_bFetchU32(id, &v, nullptr, nullptr)) return u32Default;
  return v;
}
void s_vWriteU32(FOURCHARID id, U32 v) { H_DATABASE_bUpdateValueU32(id, v, P_NORMAL); }

// 'SIBT' travels in thousandths of the internal distance unit.
U32 s_u32SibtToLink(float f) { return f <= 0.0f ? 0u : static_cast<U32>(static_cast<double>(f) * 1000.0); }
// Going out, anything below a thousandth is cut off: 1.2345 is sent as 1234 and would come back as
// 1.234. Zero and negative values are sent as 0.
float s_fSibtFromLink(U32 v) { return static_cast<float>(static_cast<double>(v) / 1000.0); }

// 'SIBT' is a float in the database and has to be scaled for the link; the other ids go out as the
// 32-bit value the database returns.
U32 s_u32ItemValue(FOURCHARID id) {
  if (id == FCID("SIBT")) {
    float f = 0.0f;
    H_DATABASE_bFetchFloat(id, &f, nullptr, nullptr);
    return s_u32SibtToLink(f);
  }
  return s_u32Fetch(id);
}

// The token is 0 because no request is being answered here. A failed send is logged and not
// repeated, and the caller does not learn of it.
void s_vSend(GMSG_ID_TYPE id, const G_DATA_TYPE *t, void *pv) {
  if (!U_GMSG_bSendMsgNoReply(M_KORVEL, &s_link.s_sKorvelAddress, id, t, pv, 0)) {
    log_me("T_KORVEL: message 0x%X to the autopilot not sent", static_cast<unsigned>(id));
  }
}

// The answer goes to the sender of the received message, which need not be the stored autopilot
// address, and carries that message's token so that the sender can match it to its request.
void s_vReply(MBOX mbox, GMSG_INFO *pInfo, GMSG_ID_TYPE id, const G_DATA_TYPE *t, void *pv) {
  GMSG_ADDRESS src = pInfo->pMsgHeader->SrcAddress;
  U_GMSG_bSendMsgNoReply(mbox, &src, id, t, pv, pInfo->pMsgHeader->u64Token);
}

void s_vReplyU32(MBOX mbox, GMSG_INFO *pInfo, GMSG_ID_TYPE id, U32 u32) { s_vReply(mbox, pInfo, id, &DT_UNSIGNED32, &u32); }

void s_vSendCommand(U32 c, U32 p1, U32 p2) {
  GMSG_KORVEL_CMD cmd{c, p1, p2};
  s_vSend(GMSG_ID_KORVEL_COMMAND, &DT_KORVEL_COMMAND, &cmd);
}

// The answer comes later as a message of its own; T_KORVEL_bGmsgSwUpdate stores the version under
// the same file id.
void s_vSendSwQuery(U8 u8FileId) {
  GMSG_KORVEL_SWUPD q{KORVEL_SWUPD_HAVE_VERSION, u8FileId, 0xFFFF};
  s_vSend(GMSG_ID_KORVEL_SWUPDATE, &DT_KORVEL_SWUPD, &q);
}

// Writes one setting from the autopilot; a mirrored one with the task's
// subscription suspended, so that the change does not go back.
void s_vWriteFromAutopilot(FOURCHARID id, U32 u32Value) {
  // Only the settings the unit hands the autopilot (and its upload choice)
  // may be set by it: anything else is a stranger's write into the store.
  if (!s_bIn(s_aFirstTimeSet, id) && id != FCID("SIAU")) {
    log_me("T_KORVEL: configuration item 0x%08X from the autopilot refused", static_cast<unsigned>(id));
    return;
  }
  const bool bMirrored = s_bIn(s_aMirrored, id);
  // s_vNewData cannot tell who made a change. With the subscription active it would pass this
  // write to T_KORVEL_vSetConfigItem, which would send the value back and replace the autopilot's
  // time stamp in 'SICT' with the unit's own time.
  if (bMirrored) H_DATABASE_bRegisterForDataWithConditions(id, M_KORVEL, FALSE, FALSE, FALSE);
  // The link value is a whole number of thousandths, so 160934 is stored as 160.934.
  if (id == FCID("SIBT")) {
    H_DATABASE_bUpdateValueFloat(id, s_fSibtFromLink(u32Value), P_NORMAL);
  } else {
    s_vWriteU32(id, u32Value);
  }
  if (bMirrored) H_DATABASE_bRegisterForDataWithConditions(id, M_KORVEL, TRUE, FALSE, FALSE);
}

// Compares the IP address and not the port, so another connection from the same host still counts.
// Before the first registration no sender matches.
bool s_bFromRegistered(const GMSG_INFO *pInfo) {
  return s_link.s_bAddressKnown &&
         pInfo->pMsgHeader->SrcAddress.uAddr.Socket.u32Address == s_link.s_sKorvelAddress.uAddr.Socket.u32Address;
}

// The length and the expected offset go back to 0 together with the buffer, so that a stray later
// piece finds no open transfer. A caller that has given the buffer away sets pu8Screenshot to null
// first; then only the counters are reset.
void s_vFreeScreenshot() {
  if (s_link.pu8Screenshot != nullptr) H_MEMORY_vFree(s_link.pu8Screenshot);
  s_link.pu8Screenshot = nullptr;
  s_link.u32ScreenshotLength = 0;
  s_link.u32ScreenshotExpected = 0;
}

void s_vDefault(FOURCHARID id, DB_DATA_TYPE v, DATA_TYPE t) {
  DB_ATTRIBUTES a{t, nullptr, DB_TIMEOUT_NEVER};
  H_DATABASE_vReadOrSetDefault(id, &v, P_NORMAL, &a);
}
void s_vDefaultU32(FOURCHARID id, U32 u, DATA_TYPE t = D_UNKNOWN) {
  DB_DATA_TYPE v;
  v.u32Val = u;
  s_vDefault(id, v, t);
}
void s_vDefaultFloat(FOURCHARID id, float f, DATA_TYPE t) {
  DB_DATA_TYPE v;
  v.fVal = f;
  s_vDefault(id, v, t);
}

// Distance defaults are written in feet here but stored in the internal distance unit.
float s_fFeet(double dFeet) { return static_cast<float>(dConvertToInternal(dFeet, D_DISTANCE, U_FEET)); }

}  // namespace

// ---- Senders -----------------------------------------------------------------------------

void T_KORVEL_vSendGmsgCmdNoParam(KORVEL_CMD eCmd) { s_vSendCommand(eCmd, 0, 0); }
void T_KORVEL_vSendGmsgCmdOneParam(KORVEL_CMD eCmd, U32 u32OneParam) { s_vSendCommand(eCmd, u32OneParam, 0); }
void T_KORVEL_vEraseKorvelData(void) { s_vSendCommand(KR_CMD_ERASE_TWR, 0, 0); }
void T_KORVEL_vSendToAutopilot(GMSG_ID_TYPE id, const G_DATA_TYPE *pType, void *pv) { s_vSend(id, pType, pv); }

// 'SICT' and the message carry the same time, so the unit's record of the last change agrees with
// what the autopilot is told. The setting itself is not stored here; the caller or the database
// already has it.
void T_KORVEL_vSetConfigItem(FOURCHARID tFcid, U32 u32NewValu) {
  const U32 u32Now = s_u32Fetch(FCID("IDTM"));
  s_vWriteU32(FCID("SICT"), u32Now);
  GMSG_KORVEL_CFGITEM item{u32Now, tFcid, u32NewValu};
  s_vSend(GMSG_ID_KORVEL_CONFIG_ITEM, &DT_KORVEL_CFGITEM, &item);
}

// ---- Start, defaults, found and lost ----------------------------------------------------

void T_KORVEL_vSetDefaults(BOOLEAN bReset) {
  // The start-up call enters the values with the priority of a default, a reset with that of an
  // ordinary change.
  const U32 u32Priority = bReset ? P_NORMAL : P_DEFAULT_SETTING;
  H_DATABASE_bUpdateEverythingBoolean(FCID("SINE"), TRUE, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("SIAA"), s_fFeet(50), u32Priority, D_DISTANCE, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("SIOC"), s_fFeet(50), u32Priority, D_DISTANCE, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SIAP"), FALSE, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("SIBT"), s_fFeet(528), u32Priority, D_DISTANCE, nullptr, DB_TIMEOUT_NEVER);
  if (!bReset) {
    H_DATABASE_bUpdateEverythingU32(FCID("SICT"), s_u32Fetch(FCID("IDTM")), u32Priority, D_UNKNOWN, nullptr,
                                    DB_TIMEOUT_NEVER);
    return;
  }
  // Outside state 6, a reset with an autopilot present keeps the found-before mark. With none
  // present the mark is cleared, so that the next one found gets the full first-time list. In
  // state 6 the mark stays as it is in both cases.
  if (s_link.s_u32SystemState != 6) {
    if (s_link.s_bUnitFound) {
      s_vWriteU32(FCID("SICT"), s_u32Fetch(FCID("IDTM")));
      return;
    }
    s_vWriteU32(FCID("SIUF"), FALSE);
    s_link.s_bPreviouslyFound = FALSE;
  }
  s_vWriteU32(FCID("SICT"), s_u32Fetch(FCID("IDTM")));
}

void T_KORVEL_vInit(void) {
  s_link.s_bServiceRegistered = FALSE;
  L_MBOX_DefineSema(M_KORVEL, SEMA_MBOX_KORVEL);
  // A true result is read as "the entry was there already". Two tasks cannot share the entry
  // through which this mailbox is found, so the unit restarts.
  if (H_DATABASE_bUpdateEverythingU32(FCID("TIP2"), M_KORVEL, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the KORVEL Task Mailbox");
    U_RESET_vReset();
  }
  s_vDefaultU32(FCID("IDWP"), 0xFFFF);
  s_vDefaultU32(FCID("IPSL"), 0xFFFF);
  s_vDefaultU32(FCID("ITRK"), 0, D_HEADING);
  for (FOURCHARID id : {FCID("IPAH"), FCID("IPAO"), FCID("IPCA")}) s_vDefaultU32(id, 0);
  s_vDefaultU32(FCID("IPFO"), 0, D_DISTANCE);
  for (FOURCHARID id : {FCID("IPNE"), FCID("IPMD"), FCID("IPMS"), FCID("IPNO"), FCID("IPPL"), FCID("IPPT"), FCID("IPRA"), FCID("IPRP"), FCID("IPUF")}) {
    s_vDefaultU32(id, 0);
  }
  s_vDefaultU32(FCID("SATO"), 1);
  s_vDefaultU32(FCID("SICT"), s_u32Fetch(FCID("IDTM")));
  s_vDefaultU32(FCID("SIAU"), 0);
  s_vDefaultU32(FCID("SIHL"), 1);
  s_vDefaultU32(FCID("SIID"), 1);
  s_vDefaultU32(FCID("SINC"), 1);
  s_vDefaultU32(FCID("SINE"), 1);
  s_vDefaultU32(FCID("SIUF"), 0);
  s_vDefaultFloat(FCID("SIAA"), s_fFeet(50), D_DISTANCE);
  s_vDefaultFloat(FCID("SIOC"), s_fFeet(50), D_DISTANCE);
  s_vDefaultU32(FCID("SIAP"), 0);
  s_vDefaultFloat(FCID("SIBT"), s_fFeet(528), D_DISTANCE);
  T_KORVEL_vSetDefaults(FALSE);
  // Changes to these entries arrive as CMD_ID_NEW_DATA and are handled in s_vNewData.
  for (FOURCHARID id : {FCID("CCST"), FCID("IERD"), FCID("IPRP"), FCID("IPPT")}) {
    H_DATABASE_bRegisterForDataWithConditions(id, M_KORVEL, TRUE, FALSE, FALSE);
  }
  // Both flags are read after the defaults are in place, so that the entries exist. 'SIUF' brings
  // the found-before mark over from an earlier run; an autopilot known from then gets the short
  // list.
  s_link.s_bPreviouslyFound = s_u32Fetch(FCID("SIUF")) != 0 ? TRUE : FALSE;
  s_link.s_bNavEnabled = s_u32Fetch(FCID("SINE")) != 0 ? TRUE : FALSE;
  for (FOURCHARID id : {FCID("SATO"), FCID("SIAA"), FCID("SIAP"), FCID("SINC"), FCID("SIOC"), FCID("SINE"), FCID("SIAU"), FCID("SIID"), FCID("SWID"), FCID("ICAC"), FCID("ICWP"), FCID("CTRE"), FCID("IPFI")}) {
    H_DATABASE_bRegisterForDataWithConditions(id, M_KORVEL, TRUE, FALSE, FALSE);
  }
  U_KRCRYPT_vInit();
}

BOOLEAN T_KORVEL_bCheckNavAllowed(void) {
  // Four conditions must hold together: an autopilot is found, 'SINE' is on, and neither lockout
  // is set. Code that changes one of these flags has to call this function afterwards.
  const BOOLEAN bAllowed = s_link.s_bUnitFound && s_link.s_bNavEnabled && !s_link.s_bInPropLockout &&
                                   !s_link.s_bInCmdLockout
                               ? TRUE
                               : FALSE;
  // The return value means "changed", not "allowed"; callers read s_bNavAllowed for the state.
  // Without a change nothing is written or sent, so repeated calls do no harm.
  if (bAllowed == s_link.s_bNavAllowed) return FALSE;
  s_link.s_bNavAllowed = bAllowed;
  s_vWriteU32(FCID("IPNE"), bAllowed);
  T_KORVEL_vSetupDynamicMenuItems();
  if (!bAllowed) {
    // A lost autopilot has no address to be told at.
    if (s_link.s_bUnitFound) T_KORVEL_vSetConfigItem(FCID("IPNE"), 0);
    // 'SNNE' is written as the opposite of 'IPNE' on both ways out of this function.
    s_vWriteU32(FCID("SNNE"), TRUE);
    return TRUE;
  }
  // A registration pushes the whole configuration itself.
  if (!s_link.s_bStartUp) T_KORVEL_vSetConfigItem(FCID("IPNE"), 1);
  // Only the autopilot navigates from now on; a recording of the unit's own
  // is offered for saving.
  if (s_u32Fetch(FCID("INIP")) != 0) {
    // Comes before the question about a recording: with 'INIP' set, the user is not asked here to
    // save one.
    T_NAV_vEndNavigationNow();
  } else if (s_link.s_bFFrecord && s_link.s_bRecordActive) {
    T_KORVEL_vRecordConfirmation(POSTREC_JUST_CONFIRM, TRUE);
  }
  s_vWriteU32(FCID("SNNE"), FALSE);
  return TRUE;
}

BOOLEAN T_KORVEL_bIsUnitFound(void) { return s_link.s_bUnitFound; }

void T_KORVEL_vHandleUnitFound(BOOLEAN bFound) {
  // The comparisons with FALSE make any nonzero BOOLEAN count as true. A repeated report of the
  // same state, such as a second registration by the autopilot already found, ends the start-up
  // phase without a note, a menu change or a configuration push.
  if ((bFound != FALSE) == (s_link.s_bUnitFound != FALSE)) {
    s_link.s_bStartUp = FALSE;
    return;
  }
  s_link.s_bUnitFound = bFound;
  // Has to follow the change of s_bUnitFound, which it reads. On a find it also has to run while
  // s_bStartUp is still set, because that flag holds back the separate 'IPNE' item.
  T_KORVEL_bCheckNavAllowed();
  if (!bFound) {
    T_NAV_vSetNavUINoteWithTimeout(&KORVEL_Disconnected, nullptr, 5, FALSE);
    T_KORVEL_vStatusChange(KORVEL_STATUS_DISCONNECTED, 0);
    s_vWriteU32(FCID("IPMS"), 0);
    // The versions belong to the autopilot just lost, and the next registration asks for both
    // again. Clearing the sync flag keeps a repeated registration from sending the navigation sync
    // before the new configuration has been acknowledged.
    s_link.s_u16KorvelSwVersion = 0;
    s_link.s_u16RemoteSwVersion = 0;
    s_link.s_bNavSyncRequested = FALSE;
  } else {
    // The tick counts only while an autopilot is found, so the count that led to the last loss is
    // still here. Left in place, it would end the new link at the next tick.
    s_link.s_u32TimeoutCounter = 0;
    T_NAV_vSetNavUINoteWithTimeout(&KORVEL_Connected, nullptr, 5, FALSE);
    // s_bFirstTimeFound lasts until the next configuration push uses it up. 'SIUF' keeps the mark
    // for the next start, where T_KORVEL_vInit reads it.
    if (!s_link.s_bPreviouslyFound) {
      s_link.s_bFirstTimeFound = TRUE;
      s_link.s_bPreviouslyFound = TRUE;
      s_vWriteU32(FCID("SIUF"), TRUE);
    }
  }
  s_vWriteU32(FCID("IPUF"), bFound);
  T_KORVEL_vSetupDynamicMenuItems();
  // After a push s_bStartUp stays set, and a later handshake message clears it. Without a push no
  // acknowledgement would come, so it is cleared here.
  if (bFound && s_link.s_bNavEnabled) {
    T_KORVEL_vKorvelConfigSync();
  } else {
    s_link.s_bStartUp = FALSE;
  }
}

void T_KORVEL_vKorvelConfigSync(void) {
  // Reading and clearing go together, so the 17-item list is chosen for one push and later ones
  // use the eight items.
  const bool bFirst = s_link.s_bFirstTimeFound != FALSE;
  s_link.s_bFirstTimeFound = FALSE;
  const FOURCHARID *pIds = bFirst ? s_aFirstTimeSet.data() : s_aShortSet.data();
  const U32 n = bFirst ? s_aFirstTimeSet.size() : s_aShortSet.size();
  auto *pItems = static_cast<GMSG_KORVEL_DBCONFIG *>(H_MEMORY_pvMallocNoWait(n * sizeof(GMSG_KORVEL_DBCONFIG)));
  if (pItems == nullptr) {
    log_me("T_KORVEL: no memory for the configuration push");
    return;
  }
  U32 u32Stamp = s_u32Fetch(FCID("SICT"));
  // A stamp of 0 counts as not set yet and is replaced by the current 'IDTM', unless that is still
  // 0 too; then 0 is sent and nothing is stored.
  if (u32Stamp == 0) {
    u32Stamp = s_u32Fetch(FCID("IDTM"));
    if (u32Stamp != 0) s_vWriteU32(FCID("SICT"), u32Stamp);
  }
  for (U32 i = 0; i < n; ++i) pItems[i] = GMSG_KORVEL_DBCONFIG{pIds[i], s_u32ItemValue(pIds[i])};
  // The list holds a pointer to pItems, not a copy, so the block may be freed only after the send
  // call.
  GMSG_KORVEL_CFGLIST list{u32Stamp, n, {static_cast<S32>(n), pItems}};
  s_vSend(GMSG_ID_KORVEL_STARTUP_CONFIG, &DT_KORVEL_CFGLIST, &list);
  H_MEMORY_vFree(pItems);
}

// ---- Mailbox ------------------------------------------------------------------------------

namespace {

void s_vNewData(const MESSAGE_NEW_DATA *p) {
  const FOURCHARID id = p->FourCharId;
  // The raw 32 bits of the value. The 'SIBT' and 'IPPT' branches read fVal from the same union
  // instead, because those entries are floats.
  const U32 v = p->dbValue.u32Val;
  if (id == FCID("CCST")) {
    s_link.s_u32SystemState = v;
  } else if (id == FCID("IERD")) {
    // Only the change to 0 has an effect. A nonzero value does not make an autopilot found; that
    // takes a registration.
    if (v == 0) T_KORVEL_vHandleUnitFound(FALSE);
  } else if (id == FCID("SINE")) {
    s_link.s_bNavEnabled = v != 0 ? TRUE : FALSE;
    // Switched on with an autopilot present, the whole configuration goes out first. s_bStartUp is
    // set before the check below so that the check does not also send 'IPNE' as an item of its
    // own.
    if (s_link.s_bUnitFound && s_link.s_bNavEnabled) {
      s_link.s_bStartUp = TRUE;
      T_KORVEL_vKorvelConfigSync();
    }
    // Nothing is sent unless the permission really changed: if a lockout is in force, switching
    // 'SINE' on leaves navigation disallowed and no sync command goes out.
    if (T_KORVEL_bCheckNavAllowed()) {
      if (s_link.s_bNavAllowed) {
        T_KORVEL_vSendGmsgCmdOneParam(KR_CMD_SYNC_NAVIGATION, 1);
      } else {
        T_KORVEL_vStatusChange(KORVEL_STATUS_NAVIGATION_CANCELLED, 0);
      }
    }
  } else if (id == FCID("SIAA") || id == FCID("SINC") || id == FCID("SIOC") || id == FCID("SIAP")) {
    T_KORVEL_vSetConfigItem(id, v);
  } else if (id == FCID("SIID") || id == FCID("SWID")) {
    // While navigation is not allowed the change is held back. Both ids are in both configuration
    // lists, so the next push delivers the value.
    if (s_link.s_bNavAllowed) T_KORVEL_vSetConfigItem(id, v);
  } else if (id == FCID("SATO")) {
    T_KORVEL_vSetConfigItem(id, v & 0xFF);
  } else if (id == FCID("SIBT")) {
    T_KORVEL_vSetConfigItem(id, s_u32SibtToLink(p->dbValue.fVal));
  } else if (id == FCID("SIAU")) {
    T_KORVEL_vSetConfigItem(id, v & 0xFF);
  } else if (id == FCID("IPRP")) {
    s_vSendCommand(KR_CMD_SET_PROP, v & 0xFF, 0);
  } else if (id == FCID("IPPT")) {
    // Thrust travels in half steps: 3.3 doubles to 6.6 and is sent as 7, and a negative value is
    // sent as 0. In the default rounding mode a tie goes to the even number, so 1.25 doubles to
    // 2.5 and is sent as 2.
    const float f = std::nearbyint(p->dbValue.fVal * 2.0f);
    s_vSendCommand(KR_CMD_SET_THRUST, f <= 0.0f ? 0u : static_cast<U32>(f), 0);
  }
}

// A waypoint deleted on the unit, for the autopilot to delete its copy; a
// position that does not convert is not sent.
void s_vSendWaypointDeleted(const WAYPOINT &w) {
  GMSG_KRVL_U_WAYPOINT m{};
  if (!T_KORVEL_bWaypointToGmsg(&w, &m)) {
    log_me("T_KORVEL: waypoint position does not convert, deletion not sent");
    return;
  }
  s_vSend(GMSG_ID_KRVL_U_DELETE_WAYPOINT, &DT_KRVL_U_WAYPOINT, &m);
}

// The checks run from loose to strict: recording works without an autopilot, software and motor
// requests need one found, and everything after them also needs navigation allowed. The caller
// frees pMsgData on return, so a branch that keeps the block must set p->pMsgData to null.
void s_vRequest(KORVEL_DATA_MSG *p) {
  // Without an autopilot the unit records by itself.
  if (p->eKorvelCmd == KR_CMD_START_RECORD && (!s_link.s_bUnitFound || !s_link.s_bNavAllowed)) {
    T_KORVEL_vRecord(p->u32flags);
    return;
  }
  if (!s_link.s_bUnitFound) {
    log_me("T_KORVEL: request %u dropped, no autopilot", static_cast<unsigned>(p->eKorvelCmd));
    return;
  }
  switch (p->eKorvelCmd) {
    case KR_CMD_UPDATE_SW: {
      // Index 347 selects file 'R' and any other index file 'C', the same letters as in the
      // version queries. The version is the low 16 bits of u32flags.
      GMSG_KORVEL_SWUPD u{KORVEL_SWUPD_LOAD_FILE, static_cast<U8>(p->u32ItemIndex == 347 ? 'R' : 'C'),
                          static_cast<U16>(p->u32flags)};
      s_vSend(GMSG_ID_KORVEL_SWUPDATE, &DT_KORVEL_SWUPD, &u);
      return;
    }
    case KR_CMD_QUERY_SW:
      // Bit 1 asks for 'R' and bit 0 for 'C', so flags of 3 send both queries and 0 sends none.
      if ((p->u32flags & 2u) != 0) s_vSendSwQuery('R');
      if ((p->u32flags & 1u) != 0) s_vSendSwQuery('C');
      return;
    // Handled ahead of the navigation check, so the motor can still be stowed, deployed or paused
    // while navigation is switched off or locked out.
    case KR_CMD_STOW_MOTOR:
    case KR_CMD_DEPLOY_MOTOR:
    case KR_CMD_PAUSE_STOWDEPLOY:
      s_vSendCommand(p->eKorvelCmd, 0, 0);
      return;
    default:
      break;
  }
  if (!s_link.s_bNavAllowed) {
    log_me("T_KORVEL: request %u dropped, navigation not allowed", static_cast<unsigned>(p->eKorvelCmd));
    return;
  }
  switch (p->eKorvelCmd) {
    case KR_CMD_SKIP_NEXT_ROUTEPT:
    case KR_CMD_REVERSE_NAV:
    case KR_CMD_STOP_GOTO:
      s_vSendCommand(p->eKorvelCmd, 0, 0);
      break;
    case KR_CMD_ADJUST_AUTOPILOT:
      s_vSendCommand(KR_CMD_ADJUST_AUTOPILOT, p->u32ItemIndex, 0);
      break;
    case KR_CMD_START_RECORD:
      // Reached only with an autopilot found and navigation allowed; the other cases went to the
      // same function at the top.
      T_KORVEL_vRecord(p->u32flags);
      break;
    case KR_CMD_GOTO_WAYPOINT:
    case KR_CMD_GOTO_WAKELINE: {
      // During a recording the go-to waits for the answer to the save question.
      const bool bWaypoint = p->eKorvelCmd == KR_CMD_GOTO_WAYPOINT;
      if (s_link.s_bRecordActive) {
        // The request is released as soon as this function returns, so what the go-to needs after
        // the answer is kept in the link state.
        s_link.s_u32ConfirmIndex = p->u32ItemIndex;
        s_link.s_u32ConfirmFlags = p->u32flags;
        T_KORVEL_vRecordConfirmation(bWaypoint ? POSTREC_GOTO_WAYPOINT : POSTREC_GOTO_WAKELINE, TRUE);
      } else if (bWaypoint) {
        T_KORVEL_vGotoWaypointIndex(p->u32ItemIndex, p->u32flags);
      } else {
        T_KORVEL_vGotoWakelineIndex(p->u32ItemIndex, p->u32flags);
      }
      break;
    }
    case KR_CMD_GOTO_ROUTE:
      if (s_link.s_bRecordActive) {
        s_link.s_u32ConfirmIndex = p->u32ItemIndex;
        s_link.s_u32ConfirmSubIndex = p->u32SubIndex;
        s_link.s_u32ConfirmFlags = p->u32flags;
        T_KORVEL_vRecordConfirmation(POSTREC_TRAVEL_ROUTE, TRUE);
      } else {
        T_KORVEL_vFollowRouteSlot(p->u32ItemIndex, p->u32SubIndex, p->u32flags);
      }
      break;
    case KR_CMD_START_FTC:
      if (s_link.s_bRecordActive) {
        // The contour waits for the answer to the save question; the link
        // keeps its block until then.
        if (s_link.s_pConfirmContour != nullptr) H_MEMORY_vFree(s_link.s_pConfirmContour);
        // The link now owns the contour, and the null pointer keeps the request's clean-up from
        // freeing it. One still waiting from an earlier request was freed just above, so only the
        // latest survives.
        s_link.s_pConfirmContour = static_cast<WAKELINE *>(p->pMsgData);
        p->pMsgData = nullptr;
        T_KORVEL_vRecordConfirmation(POSTREC_START_FTC, TRUE);
      } else {
        // On this path the contour still belongs to the request and is freed right after the call,
        // so the called function must not keep the pointer.
        T_KORVEL_vStartFollowContourData(static_cast<WAKELINE *>(p->pMsgData));
      }
      break;
    case KR_CMD_EXTEND_FTC:
      T_KORVEL_vUpdateFollowContour(static_cast<WAKELINE *>(p->pMsgData), 32);
      s_link.s_bExtendInProgress = FALSE;
      break;
    case KR_CMD_OFFSET_FTC:
      T_KORVEL_vUpdateFollowContour(static_cast<WAKELINE *>(p->pMsgData), 64);
      break;
    case KR_CMD_GOTO_BACKTRACK:
      T_KORVEL_vSendWakelineOfSlot(p->u32ItemIndex, GMSG_ID_KRVL_U_FOLLOW_WAKELINE, 8);
      break;
    case KR_CMD_DELETE_WAKELINE:
      T_KORVEL_vSendWakeline(static_cast<const WAKELINE *>(p->pMsgData), GMSG_ID_KRVL_U_DELETE_WAKELINE, 0);
      break;
    case KR_CMD_ERASE_TWR:
      T_KORVEL_vEraseKorvelData();
      break;
    case KR_CMD_PRESET_DATA:
    case KR_CMD_DELETE_DATA: {
      // The link keeps the lists from here on.
      auto *pLists = static_cast<KR_MULTIPOINT_DATA *>(p->pMsgData);
      // Cleared before the call because T_KORVEL_vFreeRequestData would otherwise free the
      // structure and both arrays while the link still uses them.
      p->pMsgData = nullptr;
      if (p->eKorvelCmd == KR_CMD_PRESET_DATA) {
        T_KORVEL_vStartExport(pLists);
      } else {
        T_KORVEL_vStartMultiDelete(pLists);
      }
      break;
    }
    case KR_CMD_DELETE_WAYPOINT:
      if (p->pMsgData != nullptr) s_vSendWaypointDeleted(*static_cast<const WAYPOINT *>(p->pMsgData));
      break;
    case KR_CMD_SEND_CMD_NOPARAM:
      // In this request and the next, u32ItemIndex holds the command to send rather than an index;
      // with one parameter, u32flags carries it.
      s_vSendCommand(p->u32ItemIndex, 0, 0);
      break;
    case KR_CMD_SEND_CMD_ONEPARAM:
      // A route ended without saving leaves no temporary waypoint to save.
      if (p->u32ItemIndex == KR_CMD_CLR_ROUTE_CONFIRM && (p->u32flags & 0x80000u) != 0) {
        T_KORVEL_vForgetTempWaypoint();
      }
      s_vSendCommand(p->u32ItemIndex, p->u32flags, 0);
      break;
    default:
      log_me("T_KORVEL: request %u not handled", static_cast<unsigned>(p->eKorvelCmd));
      break;
  }
}

}  // namespace

// The two list requests carry a structure whose arrays are separate blocks, which go before the
// structure that points to them. Other requests carry a single block. The command therefore has to
// be the one the data came with.
void T_KORVEL_vFreeRequestData(U32 eKorvelCmd, void *pMsgData) {
  if (pMsgData == nullptr) return;
  if (eKorvelCmd == KR_CMD_PRESET_DATA || eKorvelCmd == KR_CMD_DELETE_DATA) {
    auto *pLists = static_cast<KR_MULTIPOINT_DATA *>(pMsgData);
    if (pLists->paWayptList != nullptr) H_MEMORY_vFree(pLists->paWayptList);
    if (pLists->paWklnList != nullptr) H_MEMORY_vFree(pLists->paWklnList);
  }
  H_MEMORY_vFree(pMsgData);
}

// Takes over the message: each path that received one releases the block, so the caller must not
// use it afterwards.
void T_KORVEL_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  if (pMsg == nullptr) return;
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      // Released before the task ends, because the release at the foot of the function is not
      // reached on this path.
      H_MEMORY_vDumpMail(pMsg);
      L_TASK_Terminate(0);
      return;
    case CMD_ID_NEW_DATA:
      s_vNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RESET_POS:
      // T_KEYBOARD_vSendResetMessages sends this to the mailboxes it finds under names beginning
      // with 'T', and this task's is entered as 'TIP2'.
      T_KORVEL_vSetDefaults(TRUE);
      break;
    case CMD_ID_RUN_SYSTEM:
      // The entries of an autopilot found on an earlier day.
      T_KORVEL_vSetupDynamicMenuItems();
      // Allocated once and then kept, so a second run message restarts the same timer instead of
      // adding another.
      if (s_link.s_pKorvelTimer == nullptr) s_link.s_pKorvelTimer = L_TIMER_Allocate();
      if (s_link.s_pKorvelTimer != nullptr) {
        // One tick a second; the silence count in T_KORVEL_vTick takes each tick as a second.
        L_TIMER_Start(s_link.s_pKorvelTimer, 1000, 1000, SEMA_TIMER_KORVEL);
      } else {
        log_me("T_KORVEL: no timer, no tick");
      }
      break;
    case CMD_ID_GMSG_RECEIVE:
      U_GMSG_bHandleReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(pMsg));
      break;
    case CMD_ID_KORVEL: {
      auto *p = reinterpret_cast<KORVEL_DATA_MSG *>(pMsg);
      s_vRequest(p);
      // Frees whatever the request handler did not take over, including the data of requests it
      // dropped.
      T_KORVEL_vFreeRequestData(p->eKorvelCmd, p->pMsgData);
      p->pMsgData = nullptr;
      break;
    }
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

// ---- Tick and announcement --------------------------------------------------------------

void T_KORVEL_vTick(void) {
  if (s_link.s_bUnitFound) {
    ++s_link.s_u32TimeoutCounter;
    // The limit itself is still tolerated; the link is given up on the tick after it.
    if (s_link.s_u32TimeoutCounter > KORVEL_SILENCE_LIMIT) {
      log_me("T_KORVEL: no report for %u s, autopilot lost", static_cast<unsigned>(s_link.s_u32TimeoutCounter));
      T_KORVEL_vHandleUnitFound(FALSE);
      // The stored address outlives the loss and is still valid for this call. A registration from
      // another address can replace it from now on, since that is refused only while an autopilot
      // is found.
      U_GMSG_bDisconnect(M_KORVEL, &s_link.s_sKorvelAddress);
    }
  }
  if (s_link.s_bRecordActive || s_link.s_bHoldfixActive || s_link.s_bFTContourActive) {
    // The difference is taken unsigned and then made signed: a start at 1000 and a clock of 1090
    // give 90, and a clock set back to 995 gives -5 instead of a huge number.
    H_DATABASE_bUpdateValueS32(FCID("IETM"),
                               static_cast<S32>(s_u32Fetch(FCID("IDTM")) - s_link.s_u32ActiveStartTime), P_NORMAL);
  }
  T_KORVEL_vRecordStep();
  // Tried on each tick because the network address may come late or change; it returns early when
  // there is nothing new to announce.
  T_KORVEL_vRegisterKorvelService();
}

namespace {
void s_vSlpRegistered(SLPHandle, SLPError errCode, void *pvCookie) {
  *static_cast<SLPError *>(pvCookie) = errCode;
}
}  // namespace

void T_KORVEL_vRegisterKorvelService(void) {
  U32 u32Address = 0;
  if (!GSOCKET_bGetLocalAddress(&u32Address, "eth0") && !GSOCKET_bGetLocalAddress(&u32Address, "eth0:avahi")) return;
  // The announced URL contains the IP address, so a changed address needs a new announcement even
  // though the service is already registered.
  if (u32Address == 0 || (s_link.s_bServiceRegistered && u32Address == s_link.s_u32RegisteredIP)) return;
  char *pcUrl = static_cast<char *>(H_MEMORY_pvMallocNoWait(256));
  if (pcUrl == nullptr) {
    log_me("%s: Out of Memory\r\n", "T_KORVEL_vRegisterKorvelService");
    return;
  }
  // The old mailbox registration ends before a new one is made. With the flag already false, a
  // failure further down leaves the service unregistered and the next tick tries again.
  if (s_link.s_bServiceRegistered) {
    U_GMSG_bUnregisterMailbox(M_KORVEL);
    s_link.s_bServiceRegistered = FALSE;
  }
  // Room for the longest dotted address, 15 characters, and the closing zero.
  char acDotted[16] = {};
  struct in_addr a;
  // Taken over without conversion, so the address has to be in network byte order already.
  a.s_addr = u32Address;
  inet_ntop(AF_INET, &a, acDotted, sizeof acDotted);
  std::snprintf(pcUrl, 256, "service:Korvel.%s://%s:%d", "quorvalen", acDotted, KORVEL_PORT);
  SLPHandle h = nullptr;
  // SLP_FALSE asks for a synchronous handle: the callback has run by the time SLPReg returns,
  // while the local eResult it writes to still exists.
  if (SLPOpen("en", SLP_FALSE, &h) != SLP_OK) {
    H_MEMORY_vFree(pcUrl);
    return;
  }
  SLPError eResult = SLP_OK;
  const SLPError e =
      SLPReg(h, pcUrl, 65535, nullptr, "(SupportsStermon=true)", SLP_TRUE, s_vSlpRegistered, &eResult);
  SLPClose(h);
  if (e == SLP_OK) {
    U_GMSG_bRegisterMailbox(M_KORVEL, RES_KORVEL, SEMA_GMSG_KORVEL, s_KORVEL_MsgMapInfo, KORVEL_PORT);
    s_link.s_bServiceRegistered = TRUE;
    s_link.s_u32RegisteredIP = u32Address;
  }
  H_MEMORY_vFree(pcUrl);
}

void T_KORVEL_vMain(void) {
  T_KORVEL_vInit();
  // The wait call is given no count; the 0 ends the list.
  static const SEMA s_aWaitList[] = {SEMA_TIMER_KORVEL, SEMA_MBOX_KORVEL, 0};
  for (;;) {
    const S32 s = L_SEMA_WaitMultiple(s_aWaitList);
    // One wake-up empties the whole mailbox, so that messages which arrived together do not wait
    // for another signal.
    if (s == SEMA_MBOX_KORVEL) {
      while (RTXCMSG *p = L_MBOX_Receive(M_KORVEL)) T_KORVEL_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
    } else if (s == SEMA_TIMER_KORVEL) {
      T_KORVEL_vTick();
    }
  }
}

// ---- Handshake handlers -----------------------------------------------------------------

BOOLEAN T_KORVEL_bGmsgStatus(MBOX, GMSG_INFO *, void *, void *) { return TRUE; }
// Returns TRUE without touching the link state; the acknowledgement triggers no further step.
BOOLEAN T_KORVEL_bGmsgAck(MBOX, GMSG_INFO *, void *, void *) { return TRUE; }
BOOLEAN T_KORVEL_bGmsgFollowWakelineAck(MBOX, GMSG_INFO *, void *, void *) { return TRUE; }

BOOLEAN T_KORVEL_bGmsgKorvelRegister(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KORVEL_REGISTER *>(pInfo->pStructMsg);
  if (p == nullptr) return TRUE;
  const U32 u32Source = pInfo->pMsgHeader->SrcAddress.uAddr.Socket.u32Address;
  // While one autopilot is found, another address does not take the link.
  if (s_link.s_bUnitFound && s_link.s_bAddressKnown &&
      u32Source != s_link.s_sKorvelAddress.uAddr.Socket.u32Address) {
    log_me("T_KORVEL: register from a second address refused while the autopilot is found");
    return TRUE;
  }
  // The IP address is the one the message really came from, but the port is the one the autopilot
  // states, since its sending port need not be the one it listens on.
  GMSG_vMakeSocketAddress(&s_link.s_sKorvelAddress, u32Source, p->u32tcpPort);
  s_link.s_bAddressKnown = TRUE;
  s_vReplyU32(mbox, pInfo, GMSG_ID_KORVEL_REGISTER_ACK, KORVEL_LINK_VERSION);
  s_vSendSwQuery('R');
  s_vSendSwQuery('C');
  // Set before T_KORVEL_vHandleUnitFound runs, here or after the motor answer, because the
  // permission check inside it looks at the flag.
  s_link.s_bStartUp = TRUE;
  // The upper 16 bits are compared: 0x02020000 gives 0x0202 and asks for the motor data first,
  // while 0x02010005 gives 0x0201 and does not. In the first case the autopilot counts as found
  // only when T_KORVEL_bGmsgStartupMotorInit gets the answer.
  if ((p->u32version >> 16) > 0x0201) {
    U32 u32Zero = 0;
    s_vSend(GMSG_ID_KRVL_MOTOR_INIT, &DT_UNSIGNED32, &u32Zero);
    return TRUE;
  }
  // This autopilot is not asked for motor data, so what an earlier one reported is cleared; a
  // leftover lockout would otherwise keep navigation disallowed.
  s_link.s_eMotorType = KR_MT_UNKNOWN;
  s_link.s_bInPropLockout = FALSE;
  s_link.s_bInCmdLockout = FALSE;
  // Meant for an autopilot that registers again while still found. T_KORVEL_vHandleUnitFound then
  // returns early and pushes no configuration, so no acknowledgement would follow to start the
  // navigation sync.
  if (s_link.s_bUnitFound && s_link.s_bNavSyncRequested && s_link.s_bNavAllowed) {
    s_vSendCommand(KR_CMD_SYNC_NAVIGATION, 1, 0);
  }
  T_KORVEL_vHandleUnitFound(TRUE);
  return TRUE;
}

namespace {
// The items of a received list, never more than it holds.
template <typename FN>
void s_vForEachItem(const GMSG_KORVEL_CFGLIST *p, FN fn) {
  if (p == nullptr || p->daConfigItems.pElements == nullptr) return;
  // The stated number and the number of elements present may differ, and the smaller one counts:
  // 20 stated with 8 present gives 8. A negative count gives no items.
  const S32 n = std::min<S64>(p->nNumberConfig, p->daConfigItems.nCount) < 0
                    ? 0
                    : static_cast<S32>(std::min<S64>(p->nNumberConfig, p->daConfigItems.nCount));
  const auto *pItems = static_cast<const GMSG_KORVEL_DBCONFIG *>(p->daConfigItems.pElements);
  for (S32 i = 0; i < n; ++i) fn(pItems[i]);
}

}  // namespace

void T_KORVEL_vSetCmdLockout(BOOLEAN b) {
  if ((b != FALSE) == (s_link.s_bInCmdLockout != FALSE)) return;
  s_link.s_bInCmdLockout = b;
  // The end of the command lockout does not clear 'IPPL' while the propeller lockout flag is still
  // set.
  s_vWriteU32(FCID("IPPL"), b ? TRUE : s_link.s_bInPropLockout);
  T_KORVEL_bCheckNavAllowed();
}
void T_KORVEL_vSetPropLockout(BOOLEAN b) {
  if ((b != FALSE) == (s_link.s_bInPropLockout != FALSE)) return;
  s_link.s_bInPropLockout = b;
  s_vWriteU32(FCID("IPPL"), b);
  // The flag is changed before this call because the permission is worked out from it.
  T_KORVEL_bCheckNavAllowed();
}

// Items may come in any order, unknown ids are passed over, and a value that is not in the list
// keeps its earlier state.
BOOLEAN T_KORVEL_bGmsgStartupMotorInit(MBOX, GMSG_INFO *pInfo, void *, void *) {
  s_vForEachItem(static_cast<const GMSG_KORVEL_CFGLIST *>(pInfo->pStructMsg), [](const GMSG_KORVEL_DBCONFIG &it) {
    if (it.tConfigId == FCID("IITL")) {
      s_link.s_u8TrimLockoutPercent = static_cast<U8>(it.u32ConfigValu);
    } else if (it.tConfigId == FCID("IICL")) {
      T_KORVEL_vSetCmdLockout(it.u32ConfigValu != 0 ? TRUE : FALSE);
    } else if (it.tConfigId == FCID("IIPL")) {
      T_KORVEL_vSetPropLockout(it.u32ConfigValu != 0 ? TRUE : FALSE);
    } else if (it.tConfigId == FCID("IIMS")) {
      s_link.s_eMotorState = it.u32ConfigValu;
      s_vWriteU32(FCID("IPMS"), it.u32ConfigValu);
    } else if (it.tConfigId == FCID("IIMT")) {
      s_link.s_eMotorType = static_cast<KORVEL_MOTOR_TYPE>(it.u32ConfigValu);
    }
  });
  if (s_link.s_bUnitFound && s_link.s_bNavSyncRequested && s_link.s_bNavAllowed) {
    s_vSendCommand(KR_CMD_SYNC_NAVIGATION, 1, 0);
  }
  // Comes after the items, so that navigation is judged with the lockouts just reported. Until
  // then the unit may count as not found, and a lifted lockout alone cannot allow navigation.
  T_KORVEL_vHandleUnitFound(TRUE);
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgStartupConfigAck(MBOX, GMSG_INFO *, void *, void *) {
  if (!s_link.s_bUnitFound || !s_link.s_bNavEnabled) return TRUE;
  // With 'SIAU' at 0 the navigation sync follows at once and the start-up phase ends. Otherwise
  // the automatic upload goes first, and s_bStartUp is not cleared here.
  if (s_u32Fetch(FCID("SIAU")) == 0) {
    // The parameter is the present permission, so 0 goes out while a lockout is in force.
    s_vSendCommand(KR_CMD_SYNC_NAVIGATION, s_link.s_bNavAllowed, 0);
    s_link.s_bNavSyncRequested = TRUE;
    s_link.s_bStartUp = FALSE;
  } else {
    T_KORVEL_vStartAutoUploadOfStartUp();
  }
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgConfigList(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KORVEL_CFGLIST *>(pInfo->pStructMsg);
  if (p != nullptr) {
    // The stamp is the autopilot's own, not the unit's time, so that both refer to the same
    // change.
    s_vWriteU32(FCID("SICT"), p->u32TimeStamp);
    s_vForEachItem(p, [](const GMSG_KORVEL_DBCONFIG &it) { s_vWriteFromAutopilot(it.tConfigId, it.u32ConfigValu); });
  }
  // Acknowledges that the message arrived; it is sent even when an item in it was refused.
  s_vReplyU32(mbox, pInfo, GMSG_ID_KORVEL_ACK, KR_STATUS_SUCCESS);
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgConfigItem(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KORVEL_CFGITEM *>(pInfo->pStructMsg);
  if (p != nullptr) {
    s_vWriteFromAutopilot(p->tConfigId, p->u32ConfigValu);
    s_vWriteU32(FCID("SICT"), p->u32TimeStamp);
  }
  s_vReplyU32(mbox, pInfo, GMSG_ID_KORVEL_ACK, KR_STATUS_SUCCESS);
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgSwUpdate(MBOX, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KORVEL_SWUPD *>(pInfo->pStructMsg);
  if (p == nullptr || p->u8SubCmd != KORVEL_SWUPD_HAVE_VERSION) return TRUE;
  if (p->u8FileId == 'C') s_link.s_u16KorvelSwVersion = p->u16Version;
  // A reported 0 is stored as 1, because 0 is what the field holds after the link is lost.
  if (p->u8FileId == 'R') s_link.s_u16RemoteSwVersion = p->u16Version == 0 ? 1 : p->u16Version;
  return TRUE;
}

BOOLEAN T_KORVEL_bGmsgNameChange(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KRVL_U_NAME_CHANGE *>(pInfo->pStructMsg);
  if (p != nullptr) {
    // Characters beyond the 8-bit coding show as '?'.
    for (int i = 0; i < KORVEL_NAME_LEN; ++i) {
      // U+00E9 is kept as the byte 0xE9, while U+20AC becomes '?'.
      const U16 c = p->uName[i];
      s_link.s_acActiveNameStr[i] = c < 0x100 ? static_cast<char>(c) : '?';
    }
  }
  s_vReplyU32(mbox, pInfo, GMSG_ID_KORVEL_ACK, KR_STATUS_SUCCESS);
  return TRUE;
}

// A screenshot arrives in steps: sub-command 0 opens the transfer with the total length in
// u32Offset, 1 adds a piece at u32Offset, and 2 closes it and passes the buffer to the M_MMC
// mailbox. Pieces have to come in order and without gaps.
BOOLEAN T_KORVEL_bGmsgScreenshot(MBOX, GMSG_INFO *pInfo, void *, void *) {
  const auto *p = static_cast<const GMSG_KORVEL_SCREENSHOT *>(pInfo->pStructMsg);
  if (p == nullptr) return TRUE;
  switch (p->u32SubCmd) {
    case 0:
      // An unfinished transfer is dropped before the new length is looked at, so a refused start
      // leaves none open either.
      s_vFreeScreenshot();
      // A length from outside is checked before it reaches the allocator,
      // which stops the unit for a block larger than its largest partition.
      if (p->u32Offset == 0 || p->u32Offset > KORVEL_SCREENSHOT_MAX ||
          static_cast<U64>(p->u32Offset) + 2048u > H_MEMORY_LARGEST) {
        log_me("T_KORVEL: screenshot of %u bytes refused", static_cast<unsigned>(p->u32Offset));
        return TRUE;
      }
      // The block is 2048 bytes larger than the picture. The sum is formed in 64 bits so that it
      // cannot wrap, and the check above has already limited it.
      s_link.pu8Screenshot =
          static_cast<U8 *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(static_cast<U64>(p->u32Offset) + 2048u)));
      // The length is set only when there is a buffer; after a failed allocation the following
      // pieces are ignored.
      if (s_link.pu8Screenshot != nullptr) s_link.u32ScreenshotLength = p->u32Offset;
      return TRUE;
    case 1: {
      const U64 u64Count = p->daData.nCount < 0 ? 0 : static_cast<U64>(p->daData.nCount);
      // A piece must begin where the last one ended and must fit. With a length of 5000 and 4096
      // bytes received, 904 bytes at offset 4096 are taken but 905 are not. After a rejected piece
      // the later offsets no longer match, so the closing message finds the picture incomplete.
      if (s_link.pu8Screenshot == nullptr || u64Count == 0 || p->daData.pElements == nullptr ||
          p->u32Offset != s_link.u32ScreenshotExpected ||
          static_cast<U64>(p->u32Offset) + u64Count > s_link.u32ScreenshotLength) {
        return TRUE;
      }
      std::memcpy(s_link.pu8Screenshot + p->u32Offset, p->daData.pElements, static_cast<size_t>(u64Count));
      s_link.u32ScreenshotExpected = static_cast<U32>(p->u32Offset + u64Count);
      return TRUE;
    }
    case 2: {
      if (s_link.pu8Screenshot == nullptr) return TRUE;
      if (s_link.u32ScreenshotExpected != s_link.u32ScreenshotLength) {
        log_me("T_KORVEL: screenshot incomplete (%u of %u bytes), discarded",
               static_cast<unsigned>(s_link.u32ScreenshotExpected), static_cast<unsigned>(s_link.u32ScreenshotLength));
        s_vFreeScreenshot();
        return TRUE;
      }
      auto *m = static_cast<MSG_KORVEL_SCREENSHOT *>(H_MEMORY_pvMallocNoWait(sizeof(MSG_KORVEL_SCREENSHOT)));
      if (m == nullptr) {
        s_vFreeScreenshot();
        return TRUE;
      }
      *m = MSG_KORVEL_SCREENSHOT{};
      m->header.Cmd = CMD_ID_KORVEL_SCREENSHOT;
      m->u32Length = s_link.u32ScreenshotLength;
      m->pData = s_link.pu8Screenshot;
      // The message now owns the buffer. With the pointer cleared, the next call resets the
      // counters and frees nothing.
      s_link.pu8Screenshot = nullptr;
      s_vFreeScreenshot();
      if (L_MBOX_Send(M_MMC, &m->header.msghdr, NORMAL_PRIORITY, 0) != 0) {
        // After a failed send both blocks are still ours. The picture goes first, because its
        // address is read from the message.
        H_MEMORY_vFree(m->pData);
        H_MEMORY_vDumpMail(&m->header.msghdr);
      }
      return TRUE;
    }
    default:
      return TRUE;
  }
}

BOOLEAN T_KORVEL_bGmsgAuthenticate(MBOX mbox, GMSG_INFO *pInfo, void *, void *) {
  auto *p = static_cast<KRCRYPT_AUTH *>(pInfo->pStructMsg);
  if (p == nullptr) return TRUE;
  // Only the registered autopilot may set the data key.
  if (!s_bFromRegistered(pInfo)) {
    log_me("T_KORVEL: authentication from an unregistered address refused");
    return TRUE;
  }
  // The answer is worked out in a copy, which leaves the received structure as it was.
  KRCRYPT_AUTH answer = *p;
  U_KRCRYPT_vAnswerAuth(&answer);
  s_vReply(mbox, pInfo, GMSG_ID_KORVEL_AUTH, &DT_KORVEL_AUTH, &answer);
  s_link.s_bStartUp = FALSE;
  return TRUE;
}
