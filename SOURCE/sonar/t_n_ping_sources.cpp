// This unit's own sonar sources: the table that pairs each sonar control item
// with this unit's saved setting, the mirror of a control change onto its
// pair, switching a source to this unit's transducer, applying a source
// choice, restoring a source's own settings and the local ping mask. What
// goes to and comes from other units is the sharing module's.
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "fcid.h"
#include "mbox_id.h"
#include "network/t_net_ping_receive.h"
#include "network/u_ping.h"
#include "s_sonar_enables.h"
#include "startup/t_startup.h"
#include "t_n_ping_private.h"

namespace {

constexpr U32 ALL_ONES = 0xFFFFFFFFu;

typedef struct tag_FCID_TRANSLATE_TYPE {
  FOURCHARID fcidUIControl;     // the item the engine and the menus work with
  FOURCHARID fcidSavedSetting;  // this unit's persisted setting of it
  U32 u32SonarSources;          // bit 0 2-D, 1 down-looking, 2 side-looking, 3 360
} FCID_TRANSLATE_TYPE;

const FCID_TRANSLATE_TYPE s_fcidTranslateTable[] = {
    {FCID("YSSR"), FCID("SSSR"), 0x6}, {FCID("YSLD"), FCID("SSLD"), 0x3}, {FCID("YSSV"), FCID("SSSV"), 0x1},
    {FCID("YSNF"), FCID("SSNF"), 0xF}, {FCID("YSNU"), FCID("SSNU"), 0xF}, {FCID("YSMD"), FCID("SSMD"), 0x3},
    {FCID("YSWA"), FCID("SSWA"), 0x7}, {FCID("YTVG"), FCID("STVG"), 0x1}, {FCID("YSDA"), FCID("SSDA"), 0x1},
    {FCID("YSFA"), FCID("SSFA"), 0x1}, {FCID("YSFI"), FCID("SSFI"), 0x1}, {FCID("YSFS"), FCID("SSFS"), 0x1},
    {FCID("YUDP"), FCID("SUDP"), 0x3}, {FCID("YDPO"), FCID("SDPO"), 0x3}, {FCID("YICE"), FCID("SICE"), 0x1},
    {FCID("YSSF"), FCID("SSSF"), 0x6}, {FCID("YJIG"), FCID("SJIG"), 0x1}, {FCID("YSPS"), FCID("SSPS"), 0x8},
    {FCID("YMDR"), FCID("MSSD"), 0x8}, {FCID("YMRR"), FCID("MSSC"), 0x8}, {FCID("YMSS"), FCID("MSSS"), 0x8},
    {FCID("YMSC"), FCID("MS01"), 0x8}, {FCID("YISO"), FCID("MS03"), 0x8}, {FCID("YISS"), FCID("MS04"), 0x8},
    {FCID("YISR"), FCID("MS05"), 0x8}, {FCID("YQSO"), FCID("MS06"), 0x8}, {FCID("YQSS"), FCID("MS07"), 0x8},
    {FCID("YQSR"), FCID("MS08"), 0x8}, {FCID("YSPL"), FCID("MS09"), 0x8}, {FCID("YBT1"), FCID("MS10"), 0x8},
    {FCID("YBT2"), FCID("MS11"), 0x8}, {FCID("YASS"), FCID("MS12"), 0x8}, {FCID("YHBT"), FCID("MHBT"), 0x8},
    {FCID("YHM1"), FCID("MHM1"), 0x8}, {FCID("YMSD"), FCID("SMSD"), 0x8}, {FCID("YMSM"), FCID("SMSM"), 0x8},
    {FCID("YMSE"), FCID("MSE1"), 0x8}, {FCID("YASR"), FCID("SASR"), 0x8}, {FCID("YADS"), FCID("SADS"), 0x8},
    {FCID("YBMT"), FCID("MBMT"), 0x8}, {FCID("YMSO"), FCID("SMSO"), 0x8}, {FCID("YMHL"), FCID("SMHL"), 0x8},
};
static_assert(sizeof s_fcidTranslateTable / sizeof s_fcidTranslateTable[0] == 42, "42 rows");

// The transducer and element selection of this unit when one was detected.
void s_vDetectedTransducer(U32 *pu32Transducer, U32 *pu32Elements) {
  U32 detected = 0;
  *pu32Transducer = *pu32Elements = 0;
  if (H_DATABASE_bFetchU32(FCID("ITXD"), &detected, nullptr, nullptr) && detected != 0 && detected != ALL_ONES) {
    H_DATABASE_bFetchU32(FCID("SSTS"), pu32Transducer, nullptr, nullptr);
    H_DATABASE_bFetchU32(FCID("SSES"), pu32Elements, nullptr, nullptr);
  }
}

// The source's transducer item for this unit's own transducer (the 360 head
// is transducer 16), with the imaging frequencies it offers.
void s_vWriteOwnTransducer(U16 u16Source, U32 u32Transducer) {
  if (u16Source == SONAR_SOURCE_360) {
    T_N_PING_vWriteYst(u16Source, TRANSDUCER_ROTATING_360);
    return;
  }
  T_N_PING_vWriteYst(u16Source, u32Transducer);
  if (u16Source == SONAR_SOURCE_PV || u16Source == SONAR_SOURCE_FV) vMenuSideScanFrequency(u32Transducer);
}

}  // namespace

// The mask of the first row that holds the id as a control (bUIControl) or as
// a saved setting (bSavedSetting); 0 when none does.
U32 isFcidOfInterest(FOURCHARID fcid, BOOLEAN bUIControl, BOOLEAN bSavedSetting) {
  for (const FCID_TRANSLATE_TYPE &row : s_fcidTranslateTable) {
    if ((bUIControl && row.fcidUIControl == fcid) || (bSavedSetting && row.fcidSavedSetting == fcid))
      return row.u32SonarSources;
  }
  return 0;
}

// The other id of the first row that holds fcid, and that row's mask; fcid
// itself and mask 0 when no row has it.
FOURCHARID T_N_PING_fcidTranslateRemoteFcid(FOURCHARID fcid, U32 *pu32Mask) {
  for (const FCID_TRANSLATE_TYPE &row : s_fcidTranslateTable) {
    if (row.fcidUIControl == fcid || row.fcidSavedSetting == fcid) {
      if (pu32Mask != nullptr) *pu32Mask = row.u32SonarSources;
      return row.fcidUIControl == fcid ? row.fcidSavedSetting : row.fcidUIControl;
    }
  }
  if (pu32Mask != nullptr) *pu32Mask = 0;
  return fcid;
}

BOOLEAN T_N_PING_bControlRow(U32 u32Row, FOURCHARID *pControl, FOURCHARID *pSaved, U32 *pu32Mask) {
  if (u32Row >= sizeof s_fcidTranslateTable / sizeof s_fcidTranslateTable[0]) return FALSE;
  const FCID_TRANSLATE_TYPE &row = s_fcidTranslateTable[u32Row];
  if (pControl != nullptr) *pControl = row.fcidUIControl;
  if (pSaved != nullptr) *pSaved = row.fcidSavedSetting;
  if (pu32Mask != nullptr) *pu32Mask = row.u32SonarSources;
  return TRUE;
}

void vRegisterFcidsOfInterest(void) {
  for (const FCID_TRANSLATE_TYPE &row : s_fcidTranslateTable) {
    H_DATABASE_bRegisterForDataWithConditions(row.fcidUIControl, M_PING, TRUE, FALSE, FALSE);
    H_DATABASE_bRegisterForDataWithConditions(row.fcidSavedSetting, M_PING, TRUE, FALSE, FALSE);
  }
}

// The write of an item the ping task reacts to at once instead of through its
// mailbox; TRUE when the store refused it and holds another value.
static BOOLEAN s_bWriteQuietly(FOURCHARID fcid, U32 value, U32 u32Priority) {
  const BOOLEAN bOther = H_DATABASE_bUpdateValueU32Except(fcid, value, u32Priority, M_PING);
  if (bOther) return TRUE;
  MESSAGE_NEW_DATA m{};
  m.Header.Cmd = CMD_ID_NEW_DATA;
  m.FourCharId = fcid;
  m.dbValue.u32Val = value;
  m.bValid = TRUE;
  vHandleNewData(&m);
  return FALSE;
}

void T_N_PING_vWriteQuietly(FOURCHARID fcid, U32 value) { s_bWriteQuietly(fcid, value, P_NORMAL); }

BOOLEAN T_N_PING_bControlChangeSend(FOURCHARID fcid, U32 value, U32 advise, GMSG_ADDRESS *pOriginAddress) {
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  U32 mask = 0;
  const FOURCHARID other = T_N_PING_fcidTranslateRemoteFcid(fcid, &mask);
  bool bOtherUpdated = false;
  U32 forward = 0;
  for (U32 n = 0; n < 4; ++n) {
    if ((mask & (1u << n)) == 0) continue;
    if ((g_sPing.u32LocalPingMask & (1u << n)) != 0 && !bOtherUpdated) {
      // The source is this unit's own: its control item and its saved setting
      // always hold the same value. The ping task hears of the pair at once,
      // not from the data store, so that the change does not come back.
      T_N_PING_vWriteQuietly(other, value);
      bOtherUpdated = true;
    }
    if (advise != 0) continue;  // a notice from the server is applied, never passed on
    forward |= 1u << n;
  }
  // One pass for every source, so that a client dropped on the way gets nothing more.
  if (forward != 0) T_N_PING_vForwardControlChange(forward, fcid, value, pOriginAddress);
  return TRUE;
}

BOOLEAN T_N_PING_vSwitchToLocalSonar(U32 u32SonarType) {
  if (u32SonarType > SONAR_SOURCE_360) return FALSE;
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  U32 mac = 0, transducer = 0;
  H_DATABASE_bFetchU32(FCID("SMAC"), &mac, nullptr, nullptr);
  H_DATABASE_bFetchU32(FCID("SSTS"), &transducer, nullptr, nullptr);
  const U32 bit = 1u << u32SonarType;
  if ((S_TRANSDUCER_u32GetSonarSources(transducer & 0xFF) & bit) == 0) {
    log_me("T_N_PING_vSwitchToLocalSonar: transducer %u offers no source %u", transducer, u32SonarType);
    return FALSE;
  }
  U_PING_vSetMaskBit(ENPM, bit, FALSE);
  U_PING_vSetMaskBit(FCID("ELPM"), bit, TRUE);
  const U16 source = static_cast<U16>(u32SonarType);
  T_N_PING_vUpdateSonarSource(mac & 0xFFFFFFu, source);
  T_NET_PING_RECEIVE_vUpdateSonarSource(mac & 0xFFFFFFu, source);
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_LOCAL, source);
  T_N_PING_vWriteYst(u32SonarType, u32SonarType == SONAR_SOURCE_360 ? TRANSDUCER_ROTATING_360 : transducer);
  return TRUE;
}

void T_N_PING_vUpdateSonarSource(U32 u32SonarSource, U16 u16SourceType) {
  if (u16SourceType > SONAR_SOURCE_360) return;
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  g_au32SonarSourceMAC[u16SourceType] = u32SonarSource & 0xFFFFFFu;
  U32 own = 0;
  if (!T_N_PING_bFetchValid(FCID("SMAC"), &own)) return;
  const bool bOwn = (u32SonarSource & 0xFFFFFFu) == (own & 0xFFFFFFu);
  const bool bDetected = T_STARTUP_bIsSonarTransducerDetected() != FALSE;
  const U32 bit = 1u << u16SourceType;
  U32 transducer = 0, elements = 0;
  s_vDetectedTransducer(&transducer, &elements);
  switch (U_PING_eGetNetworkClientState(u16SourceType)) {
    case NETWORK_CLIENT_STATE_INIT:
      T_N_PING_vUpdateLocalDatabaseItems(u16SourceType);
      if (bOwn && bDetected) {
        s_vWriteOwnTransducer(u16SourceType, transducer);
        U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_LOCAL, u16SourceType);
      } else {
        U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, u16SourceType);
      }
      break;
    case NETWORK_CLIENT_STATE_LOCAL:
      if (u32SonarSource == ALL_ONES || !bDetected) break;
      if (!bOwn) U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, u16SourceType);
      U_PING_vSetMaskBit(FCID("ELPM"), bit, bOwn ? TRUE : FALSE);
      U_PING_vSetMaskBit(ENPM, bit, FALSE);
      break;
    case NETWORK_CLIENT_STATE_CONNECTED:
    case NETWORK_CLIENT_STATE_DISCONNECTED:
      if (!bOwn) break;
      s_vWriteOwnTransducer(u16SourceType, transducer);
      U_PING_vSetMaskBit(FCID("ELPM"), bit, (elements & bit) != 0 ? TRUE : FALSE);
      U_PING_vSetMaskBit(ENPM, bit, FALSE);
      T_N_PING_vUpdateLocalDatabaseItems(u16SourceType);
      U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_LOCAL, u16SourceType);
      break;
    default:  // registering with a server: its answer decides
      break;
  }
}

void T_N_PING_vUpdateLocalDatabaseItems(U32 u32SonarType) {
  if (u32SonarType > SONAR_SOURCE_360) return;
  for (const FCID_TRANSLATE_TYPE &row : s_fcidTranslateTable) {
    if ((row.u32SonarSources & (1u << u32SonarType)) == 0) continue;
    U32 value = 0;
    if (T_N_PING_bFetchValid(row.fcidSavedSetting, &value)) {
      H_DATABASE_bUpdateValueU32(row.fcidUIControl, value, P_NORMAL);
      continue;
    }
    // No saved setting yet: at start-up this can run (even more than once)
    // before the task that owns the setting has written its defaults, first
    // the saved setting, then the control. The fallback is only a stand-in:
    // written at default-setting priority it gives way to the owner's
    // default, and never outranks an earlier stand-in or the owner's own
    // default. Only a value of another source, held at a stronger priority,
    // takes the fallback at normal priority, so that it does not linger.
    // The ping task hears of the stand-in at once, not from the data store:
    // mirrored back onto the saved setting, it would outrank the owner's
    // default there for good.
    value = row.fcidUIControl == FCID("YBMT") ? 255 : 0;
    if (s_bWriteQuietly(row.fcidUIControl, value, P_DEFAULT_SETTING))
      s_bWriteQuietly(row.fcidUIControl, value, P_NORMAL);
    // The owner may have written its defaults since the look above; its
    // control default may already lie under the stand-in: take the saved
    // setting now. Should it come later still, the owner's control default
    // comes after it and replaces the stand-in.
    if (T_N_PING_bFetchValid(row.fcidSavedSetting, &value))
      H_DATABASE_bUpdateValueU32(row.fcidUIControl, value, P_NORMAL);
  }
}

void T_N_PING_vSetPingBitMask(U32 u32Element2D, U32 u32ElementPV, U32 u32ElementFV, U32 u32Element360) {
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  U32 mask = 0;
  H_DATABASE_bFetchU32(FCID("ELPM"), &mask, nullptr, nullptr);
  const U32 elements[4] = {u32Element2D, u32ElementPV, u32ElementFV, u32Element360};
  for (U32 n = 0; n < 4; ++n) mask = elements[n] != 0 ? (mask | (1u << n)) : (mask & ~(1u << n));
  H_DATABASE_bUpdateValueU32(FCID("ELPM"), mask, P_NORMAL);
}

U32 T_N_PING_u32GetSourcesSelectedByLocal(void) {
  U32 network = 0, local = 0;
  H_DATABASE_bFetchU32(ENPM, &network, nullptr, nullptr);
  H_DATABASE_bFetchU32(FCID("ELPM"), &local, nullptr, nullptr);
  return network | local;
}
