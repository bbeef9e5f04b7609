// Source selection: which source of each tab this unit uses (chosen by the
// user, the dialogs, the first-boot choice or this unit's defaults), what the
// choice switches in the sonar, GPS and NMEA 2000 parts, its settings, and how
// the saved choices come back after a restart as grayed placeholders.
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "Nmea2k/gui.h"
#include "database/h_database.h"
#include "fcid.h"
#include "net_clock.h"
#include "network/t_slp_client.h"
#include "network/u_ping.h"
#include "nmea/t_nmea.h"
#include "sema_id.h"
#include "sensors/t_sensors.h"
#include "startup/t_startup.h"
#include "t_ethernet_private.h"

namespace {

constexpr FOURCHARID SGPP = FCID("SGPP");
constexpr FOURCHARID SGPD = FCID("SGPD");
constexpr FOURCHARID SNGP = FCID("SNGP");
constexpr FOURCHARID GPSE = FCID("GPSE");
constexpr FOURCHARID ITXD = FCID("ITXD");
constexpr FOURCHARID SSTS = FCID("SSTS");
constexpr FOURCHARID ELPM = FCID("ELPM");
// Indexed by sonar type, 0 to 3. The entry gets column 3 of the source in use, and 0 when there is
// none or when it is still a grayed placeholder.
constexpr FOURCHARID YST[4] = {FCID("YST1"), FCID("YST2"), FCID("YST3"), FCID("YST4")};
constexpr U32 ALL_ONES = 0xFFFFFFFFu;
// Set above the 24-bit unit id, so one unit can list two sensors of a kind. Unit 0x00123456 lists
// its second one as 0x01123456. The temperature sources use the bit the same way as the GPS.
constexpr U32 INTERNAL_GPS_BIT = 0x1000000u;  // the second sensor of a kind
constexpr U32 GPS_TAB = 8;
constexpr U32 FIRST_TEMP_TAB = 4;
constexpr U32 CHECK_PERIOD_MS = 1000;
constexpr U32 FIRST_CHOICE_DELAY_MS = 2000;
constexpr U32 KINDS = 5;  // the four sonar types, then the GPS

// Entry i holds bytes 4i to 4i+3 of the gateway's 64-byte source text. The list has no SNNE, so an
// id can't be computed from its index.
const FOURCHARID kGatewayTextIds[16] = {
    FCID("SNN0"), FCID("SNN1"), FCID("SNN2"), FCID("SNN3"), FCID("SNN4"), FCID("SNN5"), FCID("SNN6"), FCID("SNN7"),
    FCID("SNN8"), FCID("SNN9"), FCID("SNNA"), FCID("SNNB"), FCID("SNNC"), FCID("SNND"), FCID("SNNF"), FCID("SNNG")};

// Per kind, the time at which its first source is chosen (0 and 1: none).
U32 s_u32SonarSourceTimeout[4] = {1, 1, 1, 1};
U32 s_u32GPSSourceTimeout = 1;
TIMER_INFO *s_pSonarDefaultSettingTimer = nullptr;
BOOLEAN s_bSonarDetectTimerActive = FALSE;
BOOLEAN s_bSourceCheckWanted = FALSE;  // a deadline was set by any task
// Per kind, TRUE while its deadline is still ahead. The check's timer runs on until all five are
// FALSE.
BOOLEAN bCheckActive[KINDS] = {FALSE, FALSE, FALSE, FALSE, FALSE};
// Remembered by T_ETHERNET_vSetupLocalSonarSources once the unit's id is known. Until then it is
// all ones, which no 24-bit id equals.
U32 s_u32LocalUniqueID = ALL_ONES;
// Tell which of the unit's two temperature sensors has already been given to a tab by default, so
// that T_ETHERNET_vSetDefaultTemp can hand out the other one next.
BOOLEAN s_bAssignedTransTemp = FALSE;
BOOLEAN s_bAssignedAuxTemp = FALSE;

// Only the low byte counts, so a stored 0x100 reads as false. A setting that can't be fetched is
// false as well.
bool s_bTrue(FOURCHARID id) {
  U32 v = 0;
  return H_DATABASE_bFetchValid(id, &v) && (v & 0xFF) != 0;
}

void s_vWriteBoolean(FOURCHARID id, BOOLEAN b) {
  H_DATABASE_bUpdateEverythingBoolean(id, b, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// The top byte is left out of the comparison, so 0x00123456 and 0x01123456 are the same unit.
bool s_bSameUnit(U32 a, U32 b) { return ((a ^ b) & 0xFFFFFFu) == 0; }

// Packs a choice into one word that the restore takes apart with the same shifts: model 5, column
// 3 0x12, column 4 3 and type 1 give 0x05120301. The fields are added without masks. A gateway GPS
// leaves column 3 out and has a fixed model and type byte.
U32 s_u32InfoWord(const NETSOURCE_ITEM *p) {
  if (p->eType == GPS_SOURCE && p->eModel == NET_MODEL_NMEA2K_GATEWAY) {
    return 0xFF000000u + (p->eCol4Val << 8) + 8;
  }
  return (p->eModel << 24) + (p->eCol3Val << 16) + (p->eCol4Val << 8) + p->eType;
}

// The type that a saved choice must carry to be restored in a tab: the tab's
// own, or, in the imaging tab, either imaging type (the tab follows the
// imaging source chosen).
bool s_bFitsTab(U32 u32Tab, U32 u32SavedType) {
  const NET_SOURCE_TYPE t = s_ethNetSetupCtrl.tabCtrl[u32Tab].typeData;
  if (u32SavedType == t) return true;
  return u32Tab == 2 && (u32SavedType == SONAR_SOURCE_PV || u32SavedType == SONAR_SOURCE_FV);
}

// The item of a tab that a saved choice names.
NETSOURCE_ITEM *s_pSavedItem(U32 u32Tab, U32 u32Id, U32 u32Info) {
  // Bits 16 to 23 of the info word are column 3, which together with the id finds the item. For a
  // gateway GPS they are 0.
  return T_ETHERNET_psFindItem(static_cast<U8>(u32Tab), u32Id, (u32Info >> 16) & 0xFF);
}

// Each type switched to local adds its bit, so that a second switch does not
// drop the first type's (the Ethernet task's copy of 'ELPM' follows only later).
void s_vSwitchToLocal(U32 u32Type, U32 *pu32Mask) {
  if (!T_STARTUP_bIsSonarTransducerDetected()) return;
  // The bit is added only if the switch succeeded. With a local ping mask of 0, switching type 0
  // and then type 2 gives 1 and then 5.
  if (T_N_PING_vSwitchToLocalSonar(u32Type)) *pu32Mask |= T_ETHERNET_u32LocalPingMask() | (1u << u32Type);
}

}  // namespace

// ---- Choosing --------------------------------------------------------------------------

BOOLEAN T_ETHERNET_bSelectNetSource(S32 s32Tab, NETSOURCE_ITEM *pSourceToSelect, BOOLEAN bUserPressed) {
  U32 own = ALL_ONES;
  T_ETHERNET_bOwnId(&own);
  // The public functions here call each other while holding this lock, for instance
  // T_ETHERNET_vSaveNetSource from here, so they rely on the owner being able to take it again.
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  if (s32Tab < 0 || s32Tab >= static_cast<S32>(ETH_SOURCE_TABS) || pSourceToSelect == nullptr) return FALSE;
  ETH_TAB_MENU_CTRL &tab = s_ethNetSetupCtrl.tabCtrl[s32Tab];
  NETSOURCE_MENU &list = s_sourceLists[s32Tab];
  if (list.pHeadItem == nullptr) {
    log_me("[%d]: T_ETHERNET_bSelectNetSource - pItem NULL!!! -- tab = %d, source = %d\n", __LINE__,
           static_cast<int>(s32Tab), static_cast<int>(pSourceToSelect->eType));
    return FALSE;
  }
  // Set before the walk, because the choice of switch and the sonar type used below are both read
  // from the tab and not from the item.
  if (pSourceToSelect->eType == SONAR_SOURCE_PV || pSourceToSelect->eType == SONAR_SOURCE_FV) {
    tab.typeData = static_cast<NET_SOURCE_TYPE>(pSourceToSelect->eType);
  }
  enum { NONE, LOCAL, NETWORK } eSwitch = NONE;
  bool bNewlySelected = false, bGiveUp = false;
  NETSOURCE_ITEM *pTarget = nullptr;
  const U32 model = pSourceToSelect->eModel, type = pSourceToSelect->eType, id = pSourceToSelect->id;
  // Items are matched by model, type and id, not by address, so the caller's item need not be the
  // listed one. The same pass deselects the others, which keeps one source chosen per tab.
  for (NETSOURCE_ITEM *p = list.pHeadItem; p != nullptr; p = p->pNextItem) {
    if (p->eModel != model || p->eType != type || p->id != id) {
      p->bSelected = FALSE;
      continue;
    }
    pTarget = p;
    if (!p->bSelected) {
      p->bSelected = TRUE;
      bNewlySelected = true;
      // The order of these tests matters. Temperature and GPS tabs have no sonar to switch. The
      // unit's own id is tested before the gray mark, so an own source goes local even as a
      // placeholder, while another unit's placeholder is selected without being connected to.
      if (tab.typeData > SONAR_SOURCE_360) {
        eSwitch = NONE;
      } else if (p->id == own) {
        eSwitch = LOCAL;
      } else if (p->bGrayed) {
        eSwitch = NONE;
      } else {
        eSwitch = NETWORK;
      }
    } else if (bUserPressed) {
      // Pressing the source already in use gives it up. Automatic callers pass FALSE, so choosing
      // the same source again from there leaves it selected.
      bGiveUp = true;
    }
  }
  const U32 sonarType = tab.typeData;
  if (bNewlySelected) {
    T_ETHERNET_vClearDialogFlags(static_cast<U32>(s32Tab));
    // Must come before the YST write below, which reads the pSavedItem that this call sets.
    T_ETHERNET_vSaveNetSource(static_cast<U8>(s32Tab));
    if (eSwitch == LOCAL) {
      if (T_STARTUP_bIsSonarTransducerDetected()) T_N_PING_vSwitchToLocalSonar(sonarType);
    } else if (eSwitch == NETWORK) {
      T_N_PING_vSwitchToNetworkSonar(sonarType, pTarget->eCol3Val, pTarget->id);
    }
    if (sonarType <= SONAR_SOURCE_360) {
      const NETSOURCE_ITEM *saved = tab.pSavedItem;
      // A grayed source has not been seen live since the restart, so its saved column 3 is not
      // passed on.
      H_DATABASE_bUpdateEverythingU32(YST[sonarType], (saved == nullptr || saved->bGrayed) ? 0 : saved->eCol3Val,
                                      P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    }
    return TRUE;
  }
  if (bGiveUp) {
    T_ETHERNET_vClearDialogFlags(static_cast<U32>(s32Tab));
    if (s32Tab == static_cast<S32>(GPS_TAB)) T_ETHERNET_vWriteSetting(SGPP, ID_AUTO_SELECT);
    pTarget->bSelected = FALSE;
    if (sonarType <= SONAR_SOURCE_360) {
      // The local and the network sources have separate ping masks. The type's bit is cleared in
      // the one that served the source given up.
      U_PING_vSetMaskBit(pTarget->id == own ? ELPM : ENPM, 1u << sonarType, FALSE);
      H_DATABASE_bUpdateEverythingU32(YST[sonarType], 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    }
    // All ones in both settings means no source, so the next restore skips the tab.
    T_ETHERNET_vWriteSetting(tab.fcid, ALL_ONES);
    T_ETHERNET_vWriteSetting(tab.info, ALL_ONES);
    tab.u32SelectedValue = ALL_ONES;
    tab.pSavedItem = nullptr;
    return TRUE;
  }
  // Also the result when the source was already selected and no user pressed it, so FALSE does not
  // always mean that it is missing.
  return FALSE;
}

// Compares addresses, so the item must be one from the tab's own list. It flips the mark and saves
// the result but switches no sonar. When the source is toggled off, the save finds nothing
// selected and writes all ones.
BOOLEAN T_ETHERNET_bToggleNetSource(S32 s32Tab, NETSOURCE_ITEM *pSourceToSelect) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  if (s32Tab < 0 || s32Tab >= static_cast<S32>(ETH_SOURCE_TABS)) return FALSE;
  NETSOURCE_MENU &list = s_sourceLists[s32Tab];
  if (list.pHeadItem == nullptr) return FALSE;
  bool found = false, selected = false;
  for (NETSOURCE_ITEM *p = list.pHeadItem; p != nullptr; p = p->pNextItem) {
    if (p != pSourceToSelect) {
      p->bSelected = FALSE;
      continue;
    }
    found = true;
    p->bSelected = p->bSelected ? FALSE : TRUE;
    selected = p->bSelected != FALSE;
  }
  if (!found) return FALSE;
  if (selected) T_ETHERNET_vClearDialogFlags(static_cast<U32>(s32Tab));
  T_ETHERNET_vSaveNetSource(static_cast<U8>(s32Tab));
  return TRUE;
}

// Turns a type and an id into a listed item and selects it as an automatic choice. u32Index counts
// only for temperatures, where 0 to 3 mean tabs 4 to 7, so index 2 is tab 6. Returns FALSE for a
// source that is not listed and also for one already selected.
BOOLEAN T_ETHERNET_bSetNetSource(NET_SOURCE_TYPE eType, U32 u32Index, U32 u32UniqueID, U32 u32Col3) {
  U32 tab;
  switch (eType) {
    case SONAR_SOURCE_2D:
    case SONAR_SOURCE_PV:
    case SONAR_SOURCE_FV:
    case SONAR_SOURCE_360:
    case GPS_SOURCE:
      tab = T_ETHERNET_u8TabOfType(eType);  // both imaging types are listed in tab 2
      break;
    case TEMP_SOURCE:
      if (u32Index > 3) return FALSE;
      tab = FIRST_TEMP_TAB + u32Index;
      break;
    default:
      return FALSE;
  }
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  for (NETSOURCE_ITEM *p = s_sourceLists[tab].pHeadItem; p != nullptr; p = p->pNextItem) {
    // A sonar source is found by its unit alone. GPS and temperature sources must match in column
    // 3 too, because one unit's two temperature sensors differ there once the top byte of the id
    // is ignored.
    if (s_bSameUnit(p->id, u32UniqueID) && (p->eType <= SONAR_SOURCE_360 || p->eCol3Val == u32Col3)) {
      return T_ETHERNET_bSelectNetSource(static_cast<S32>(tab), p, FALSE);
    }
  }
  return FALSE;
}

// ---- Saving ------------------------------------------------------------------------------

void T_ETHERNET_vSaveNetSource(U8 u8Tab) {
  if (u8Tab >= ETH_SOURCE_TABS) return;
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  ETH_TAB_MENU_CTRL &tab = s_ethNetSetupCtrl.tabCtrl[u8Tab];
  NETSOURCE_ITEM *p = s_sourceLists[u8Tab].pHeadItem;
  while (p != nullptr && !p->bSelected) p = p->pNextItem;
  // Nothing is selected, so the saved choice is erased. This is how toggling a source off reaches
  // the settings.
  if (p == nullptr) {
    T_ETHERNET_vWriteSetting(tab.fcid, ALL_ONES);
    T_ETHERNET_vWriteSetting(tab.info, ALL_ONES);
    tab.u32SelectedValue = ALL_ONES;
    tab.pSavedItem = nullptr;
    return;
  }
  const bool gps = p->eType == GPS_SOURCE;
  if (gps && p->eModel == NET_MODEL_NMEA2K_GATEWAY) {
    for (U32 i = 0; i < 16; ++i) {
      U32 w = 0;
      // The words keep the machine's byte order, unlike the stored names, which put the first
      // character in the most significant byte. A reader must copy them back the same way.
      std::memcpy(&w, p->nmea2kSourceInfo + 4 * i, 4);
      T_ETHERNET_vWriteSetting(kGatewayTextIds[i], w);
    }
    NMEA2kSource_vSelectNMEA2kGPS(p->nmea2kSourceInfo, TRUE);
    U_NMEA_Adaptor_vUnregisterToNMEA2kView(NMEA0183_GPS_DEVICE);
    T_ETHBCAST_vSwtichGPS();
    s_vWriteBoolean(SGPD, TRUE);
    T_ETHERNET_vWriteSetting(SGPP, ID_NMEA2K_GPS);
  } else if (gps) {
    T_ETHERNET_vWriteSetting(SNGP, p->id);
    U_NMEA_Adaptor_vRegisterToNMEA2kView(NMEA0183_GPS_DEVICE, EXTERNAL_NMEA0183_DEVICE);
    s_vWriteBoolean(SGPD, FALSE);
    U32 own = 0;
    U32 source = ID_AUTO_SELECT;
    if (T_ETHERNET_bOwnId(&own)) {
      // With own id 0x00123456, that id is the external GPS, 0x01123456 the internal one, and
      // another id a network GPS. If the own id is unknown, the automatic choice stands.
      source = p->id == own ? ID_EXTERNAL_GPS : p->id == (own | INTERNAL_GPS_BIT) ? ID_INTERNAL_GPS : ID_NETWORK_GPS;
    }
    T_ETHERNET_vWriteSetting(SGPP, source);
    T_ETHBCAST_vSwtichGPS();
  } else {
    T_ETHERNET_vWriteSetting(tab.fcid, p->id);
  }
  T_ETHERNET_vSaveUnitName(p->sourceName, tab.namePrefix, P_NORMAL);
  T_ETHERNET_vWriteSetting(tab.info, s_u32InfoWord(p));
  // Points into the tab's list and is not a copy, so it must be cleared or replaced before the
  // item goes away.
  tab.pSavedItem = p;
  tab.u32SelectedValue = p->id;
  // A second test, by name: if the item's name differs from this unit's stored name, the GPS
  // counts as a network one. This write comes last and so replaces the value chosen by id above.
  if (gps && p->eModel != NET_MODEL_NMEA2K_GATEWAY) {
    char name[NETSOURCE_NAME_CHARS + 1];
    T_ETHERNET_vGetUnitName(name, THIS_UNIT_NAME);
    if (std::strncmp(p->sourceName, name, NETSOURCE_NAME_CHARS + 1) != 0)
      T_ETHERNET_vWriteSetting(SGPP, ID_NETWORK_GPS);
  }
}

// ---- This unit's own sources -------------------------------------------------------------

void T_ETHERNET_vSetupLocalSonarSources(void) {
  char name[NETSOURCE_NAME_CHARS + 1];
  T_ETHERNET_vGetUnitName(name, THIS_UNIT_NAME);
  const U32 model = T_SLP_CLIENT_u32GetDeviceModelNameEnum();
  U32 own = 0, detected = 0, transducer = 0;
  const bool hasOwn = T_ETHERNET_bOwnId(&own) != FALSE;
  const bool hasTransducer = H_DATABASE_bFetchValid(SSTS, &transducer);
  // All of these must hold before own sonar sources are listed, otherwise they are taken out of
  // the lists. A detection value other than 1 counts as no transducer.
  if (s_bTrue(SSEN) && H_DATABASE_bFetchValid(ITXD, &detected) && detected == 1 && hasTransducer && hasOwn) {
    // One bit per kind: bit 0 is 2-D, bit 2 imaging and bit 3 the 360 type. A result of 0x5 lists
    // a 2-D and an imaging source.
    const U32 sources = S_TRANSDUCER_u32GetSonarSources(transducer & 0xFF);
    if (sources & 0x1) T_ETHERNET_vAddNetSource(name, model, transducer, transducer, own, SONAR_SOURCE_2D, FALSE);
    if (sources & 0x4) T_ETHERNET_vAddNetSource(name, model, transducer, transducer, own, SONAR_SOURCE_FV, FALSE);
    if (sources & 0x8) T_ETHERNET_vAddNetSource(name, model, transducer, 0x1000000, own, SONAR_SOURCE_360, FALSE);
  } else {
    for (U32 type : {SONAR_SOURCE_2D, SONAR_SOURCE_FV, SONAR_SOURCE_360}) {
      T_ETHERNET_vDeleteNetSource(own, transducer, type);
    }
  }
  if (hasOwn) s_u32LocalUniqueID = own;
}

void T_ETHERNET_vSetupLocalGPSSources(void) {
  U32 own = 0, external = 0;
  if (!T_ETHERNET_bOwnId(&own)) return;
  // Column 3 is 0 for the own GPS. T_ETHERNET_vSetDefaultGPS and the deletion below search with
  // the same 0, so the three must agree.
  if (H_DATABASE_bFetchValid(GPSE, &external) && external != 0) {
    char name[NETSOURCE_NAME_CHARS + 1];
    T_ETHERNET_vGetUnitName(name, THIS_UNIT_NAME);
    // The fix column holds a fix type, as other units announce theirs.
    T_ETHERNET_vAddNetSource(name, T_SLP_CLIENT_u32GetDeviceModelNameEnum(), 0,
                             T_SLP_CLIENT_u32FixTypeFromIndicator(T_NMEA_u32GetExternalIPFI()), own, GPS_SOURCE, FALSE);
  } else {
    T_ETHERNET_vDeleteNetSource(own, 0, GPS_SOURCE);
  }
}

void T_ETHERNET_vSetupLocalTempSources(void) {
  // The sensors are listed afresh, so handing them out as defaults starts again with sensor 0.
  s_bAssignedTransTemp = s_bAssignedAuxTemp = FALSE;
  U32 own = 0;
  if (!T_ETHERNET_bOwnId(&own)) return;
  char name[NETSOURCE_NAME_CHARS + 1];
  T_ETHERNET_vGetUnitName(name, THIS_UNIT_NAME);
  const U32 model = T_SLP_CLIENT_u32GetDeviceModelNameEnum();
  for (U32 channel = 0; channel < 2; ++channel) {
    // Channel 0 has the plain id and channel 1 the id with the extra bit. The channel is also
    // column 3, and the default choice looks for these same pairs.
    const U32 id = channel == 0 ? own : own | INTERNAL_GPS_BIT;
    if (T_TEMP_bIsSensorPresent(static_cast<U8>(channel))) {
      T_ETHERNET_vAddNetSource(name, model, channel, 0, id, TEMP_SOURCE, FALSE);
    } else {
      T_ETHERNET_vDeleteNetSource(id, channel, TEMP_SOURCE);
    }
  }
}

// ---- Defaults ----------------------------------------------------------------------------

void T_ETHERNET_vSetDefaultGPS(void) {
  U32 own = 0, external = 0;
  if (!T_ETHERNET_bOwnId(&own) || !H_DATABASE_bFetchValid(GPSE, &external) || external == 0) return;
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  NETSOURCE_ITEM *p = T_ETHERNET_psFindItem(GPS_TAB, own, 0);
  if (p != nullptr) T_ETHERNET_bSelectNetSource(GPS_TAB, p, FALSE);
}

// u8Index is the tab, 4 to 7, and not the sensor. Does nothing for other values or while the own
// id is unknown.
void T_ETHERNET_vSetDefaultTemp(U8 u8Index) {
  U32 own = 0;
  if (!T_ETHERNET_bOwnId(&own) || u8Index < FIRST_TEMP_TAB || u8Index >= GPS_TAB) return;
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  // Sensor 0 is taken when both flags are equal or when there is no sensor 1. With both sensors
  // listed, tabs 4 to 7 asked in order get sensors 0, 1, 0 and 0: after the second tab both flags
  // are set and stay equal.
  if (T_TEMP_bIsSensorPresent(0) && (s_bAssignedTransTemp == s_bAssignedAuxTemp || !T_TEMP_bIsSensorPresent(1))) {
    NETSOURCE_ITEM *p = T_ETHERNET_psFindItem(u8Index, own, 0);
    if (p != nullptr) {
      T_ETHERNET_bSelectNetSource(u8Index, p, FALSE);
      s_bAssignedTransTemp = TRUE;
      return;
    }
  }
  // Also reached when sensor 0 is present but not listed, so that the tab can still get sensor 1.
  if (T_TEMP_bIsSensorPresent(1)) {
    NETSOURCE_ITEM *p = T_ETHERNET_psFindItem(u8Index, own | INTERNAL_GPS_BIT, 1);
    if (p != nullptr) {
      T_ETHERNET_bSelectNetSource(u8Index, p, FALSE);
      s_bAssignedAuxTemp = TRUE;
    }
  }
}

// TRUE means that the request is valid, not that a source was selected. For the sonar types
// nothing is done here, and the GPS and temperature defaults can end without finding their item.
BOOLEAN T_ETHERNET_bSetDefaultLocalSource(NET_SOURCE_TYPE eType, U32 u32Index) {
  switch (eType) {
    case TEMP_SOURCE:
      if (u32Index >= 4) return FALSE;
      T_ETHERNET_vSetDefaultTemp(static_cast<U8>(u32Index + FIRST_TEMP_TAB));
      return TRUE;
    case GPS_SOURCE:
      T_ETHERNET_vSetDefaultGPS();
      return TRUE;
    case SONAR_SOURCE_2D:
    case SONAR_SOURCE_PV:
    case SONAR_SOURCE_FV:
    case SONAR_SOURCE_360:
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- Restoring ---------------------------------------------------------------------------

void T_ETHERNET_vSetupNetworkMenus(void) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  // Until a network has been found, no sources are set up and the saved settings stay as they are.
  if (!T_ETHERNET_bLinkFound()) {
    T_ETHERNET_vRegisterNetworkMenus(FALSE);
    return;
  }
  // Own sources are listed before the saved choices are read, because the default GPS below can
  // only select an item already in its list.
  T_ETHERNET_vSetupLocalSonarSources();
  T_ETHERNET_vSetupLocalTempSources();
  T_ETHERNET_vSetupLocalGPSSources();
  for (U32 t = 0; t < ETH_SOURCE_TABS; ++t) {
    ETH_TAB_MENU_CTRL &tab = s_ethNetSetupCtrl.tabCtrl[t];
    U32 id = 0, info = 0;
    // Both settings are needed, since the info word supplies type, model and columns for the id.
    // Only the GPS tab falls back to a default here.
    if (!T_ETHERNET_bSavedSetting(tab.fcid, &id) || !T_ETHERNET_bSavedSetting(tab.info, &info)) {
      if (t == GPS_TAB) T_ETHERNET_vSetDefaultGPS();
      continue;
    }
    if (!s_bFitsTab(t, info & 0xFF)) {
      log_me("Wrong source at tab - %d Source Type - %d\n", static_cast<int>(t), static_cast<int>(info & 0xFF));
      continue;
    }
    tab.typeData = static_cast<NET_SOURCE_TYPE>(info & 0xFF);
    char name[NETSOURCE_NAME_CHARS + 1];
    T_ETHERNET_vGetUnitName(name, tab.namePrefix);
    // Undoes the packing of the info word: 0x05120301 gives model 5, column 3 0x12, column 4 3 and
    // type 1. The final TRUE adds the source as a grayed placeholder.
    T_ETHERNET_vAddNetSource(name, info >> 24, (info >> 16) & 0xFF, (info >> 8) & 0xFF, id, tab.typeData, TRUE);
    NETSOURCE_ITEM *p = s_pSavedItem(t, id, info);
    if (p != nullptr) {
      // Passed as not pressed by the user. Otherwise, running the setup again with the source
      // still selected would give up the saved choice.
      T_ETHERNET_bSelectNetSource(static_cast<S32>(t), p, FALSE);
    } else {
      log_me("[%d]%s: item %X not found\n", __LINE__, "T_ETHERNET_vSetupNetworkMenus", id);
    }
  }
  T_ETHERNET_vRegisterNetworkMenus(TRUE);
}

// Looks at the 2-D and imaging tabs and returns the mask of types now switched to the local sonar,
// 0 if none. A null pointer is allowed; the switching is still done.
void T_ETHERNET_vRestoreSavedSonarSource(U32 *pu32ELPM) {
  U32 mask = 0;
  // The sonar history asks from its own task: the tabs and lists are read under their lock.
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  for (U32 t : {0u, 2u}) {
    const ETH_TAB_MENU_CTRL &tab = s_ethNetSetupCtrl.tabCtrl[t];
    U32 id = 0, info = 0;
    if (!T_ETHERNET_bSavedSetting(tab.fcid, &id) || !T_ETHERNET_bSavedSetting(tab.info, &info)) {
      // Without a saved choice the unit's own sonar is used. A saved source of another unit adds
      // no bit.
      s_vSwitchToLocal(tab.typeData, &mask);
      continue;
    }
    if (!s_bFitsTab(t, info & 0xFF)) {
      log_me("[%d] Wrong source at tab - %d Source Type - %d\n", __LINE__, static_cast<int>(t),
             static_cast<int>(info & 0xFF));
      continue;
    }
    const NETSOURCE_ITEM *p = s_pSavedItem(t, id, info);
    if (p == nullptr) {
      log_me("[%d]Failed to find sonar source - %d\n", __LINE__, static_cast<int>(t));
    } else if (p->id == s_u32LocalUniqueID) {
      // Uses the saved type and not the tab's, since the imaging tab accepts either imaging type.
      s_vSwitchToLocal(info & 0xFF, &mask);
    }
  }
  if (pu32ELPM != nullptr) *pu32ELPM = mask;
}

void T_ETHERNET_vSetNetworkDefaults(BOOLEAN bForce) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  s_ethNetSetupCtrl.numTempTabs = 0;
  // The lists are kept while a screen is open, because its state holds pointers to their items.
  // The saved settings are erased only when forced.
  if (s_ethNetSetupCtrl.eEthMenuState == ETH_MENU_NONE) T_ETHERNET_vRemoveAllNetSources();
  if (!bForce) return;
  for (U32 t = 0; t < ETH_SOURCE_TABS; ++t) {
    T_ETHERNET_vWriteSetting(s_ethNetSetupCtrl.tabCtrl[t].fcid, ALL_ONES);
    T_ETHERNET_vWriteSetting(s_ethNetSetupCtrl.tabCtrl[t].info, ALL_ONES);
    s_ethNetSetupCtrl.tabCtrl[t].u32SelectedValue = ALL_ONES;
  }
}

// ---- The first choice after a reset ---------------------------------------------------------

void T_ETHERNET_vHandleNetworkSource(NETSOURCE_ITEM *pSource) {
  if (pSource == nullptr || pSource->bGrayed) return;
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  const U8 tab = T_ETHERNET_u8TabOfType(pSource->eType);
  if (tab >= ETH_SOURCE_TABS) return;
  // An own source needs no waiting time and is selected at once.
  if (pSource->id == s_u32LocalUniqueID) {
    T_ETHERNET_bSelectNetSource(tab, pSource, FALSE);
    return;
  }
  // Another unit's source starts a wait, and each further one of its kind starts it anew: seen at
  // 10000 ms the choice is due at 12000, and a second one at 11500 moves it to 13500.
  const U32 deadline = NET_u32NowMs() + FIRST_CHOICE_DELAY_MS;
  if (pSource->eType == GPS_SOURCE) {
    s_u32GPSSourceTimeout = deadline;
  } else {
    // Both imaging types share one deadline through the merged type, as they share one tab.
    s_u32SonarSourceTimeout[T_ETHERNET_eMergedType(pSource->eType)] = deadline;
  }
  // The Ethernet task runs the source check with a timer of its own: it is
  // told to start it now, whichever task saw the source.
  s_bSourceCheckWanted = TRUE;
  L_SEMA_Signal(SEMA_XDUCER_DETECT_FIRSTBOOT);
}

// Starts the timer if a deadline was set, then chooses for each kind whose time has come, and
// stops the timer when no kind is waiting. The timer signals the semaphore that
// T_ETHERNET_vHandleNetworkSource also uses.
void T_ETHERNET_vCheckSources(void) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  if (s_bSourceCheckWanted && !s_bSonarDetectTimerActive) {
    if (s_pSonarDefaultSettingTimer == nullptr) s_pSonarDefaultSettingTimer = L_TIMER_Allocate();
    if (s_pSonarDefaultSettingTimer != nullptr) {
      L_TIMER_Start(s_pSonarDefaultSettingTimer, CHECK_PERIOD_MS, CHECK_PERIOD_MS, SEMA_XDUCER_DETECT_FIRSTBOOT);
    }
    // Set even if no timer could be allocated, so that the deadlines are still tested whenever
    // this function is called.
    s_bSonarDetectTimerActive = TRUE;
  }
  s_bSourceCheckWanted = FALSE;
  if (!s_bSonarDetectTimerActive) return;
  const U32 now = NET_u32NowMs();
  for (U32 k = 0; k < KINDS; ++k) {
    U32 &deadline = k < 4 ? s_u32SonarSourceTimeout[k] : s_u32GPSSourceTimeout;
    if (deadline <= 1) continue;
    bCheckActive[k] = TRUE;
    // The signed difference stays right when the millisecond clock wraps: at 0xFFFFFF00 a deadline
    // of 0x00000500 gives 0xFFFFFA00, which is negative, so the wait goes on.
    if (static_cast<S32>(now - deadline) < 0) continue;
    const U32 list = k < 4 ? k : GPS_TAB;
    NETSOURCE_ITEM *head = s_sourceLists[list].pHeadItem;
    // The head of the list is chosen, which need not be the source that set the deadline. An empty
    // list chooses nothing, but the deadline is used up all the same.
    if (head != nullptr) T_ETHERNET_bSelectNetSource(static_cast<S32>(list), head, FALSE);
    deadline = 0;
    bCheckActive[k] = FALSE;
  }
  for (BOOLEAN pending : bCheckActive) {
    if (pending) return;
  }
  if (s_pSonarDefaultSettingTimer != nullptr) L_TIMER_Stop(s_pSonarDefaultSettingTimer);
  s_bSonarDetectTimerActive = FALSE;
}

// Deadlines already set are kept. They are looked at again once a new source asks for the check,
// which then allocates a new timer.
void T_ETHERNET_vStopSourceCheck(void) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  if (s_pSonarDefaultSettingTimer != nullptr) {
    L_TIMER_Stop(s_pSonarDefaultSettingTimer);
    L_TIMER_Release(s_pSonarDefaultSettingTimer);
    s_pSonarDefaultSettingTimer = nullptr;
  }
  s_bSonarDetectTimerActive = FALSE;
}

void T_ETHERNET_vResetSelectionState(void) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  for (U32 &d : s_u32SonarSourceTimeout) d = 1;
  s_u32GPSSourceTimeout = 1;
  // The pointer is only forgotten here. A timer in use has to be stopped and released by
  // T_ETHERNET_vStopSourceCheck beforehand.
  s_pSonarDefaultSettingTimer = nullptr;
  s_bSonarDetectTimerActive = s_bSourceCheckWanted = FALSE;
  for (BOOLEAN &b : bCheckActive) b = FALSE;
  s_u32LocalUniqueID = ALL_ONES;
  s_bAssignedTransTemp = s_bAssignedAuxTemp = FALSE;
}
