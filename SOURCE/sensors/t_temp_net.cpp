// Water temperatures between units on TCP 50624: as server the unit sends its
// own sensors' readings to every unit that asked, as client it registers with
// up to four servers the user chose and shows what they send on its network
// channels; towards a unit on the gateway link it announces its sensors and
// passes on the cancelling of temperature alarms.
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway.h"
#include "alarm/u_alarm.h"
#include "cmd_id.h"
#include "fcid.h"
#include "mbox_id.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "network/t_ethernet.h"
#include "network/u_server_monitor.h"
#include "nmea/t_nmea.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "sensors/t_sensors.h"
#include "t_temp_private.h"
#include "texts/text_tables.h"

namespace {

constexpr RESOURCE RES_TEMP_NETWORK = 78;
constexpr U32 SEND_TIMEOUT_MS = 500;
constexpr U32 SERVER_TIMEOUT_MS = 60000;
// Compared with the count before it is raised: 0 to 10 are tolerated, so the twelfth failure in a
// row is the first to drop a peer.
constexpr U32 MAX_FAILED_SENDS_BEFORE_DROP = 10;
constexpr U32 ALL_ONES = 0xFFFFFFFFu;
// User data divided by this gives the client's channel: 0 to 63 is channel 0, 130 is channel 2,
// and 256 is out of range. The server uses the lowest bit to tell which of its two sensors is
// wanted.
constexpr U32 USERDATA_PER_CHANNEL = 64;

// Field lists that end with a null pointer. They must follow the member order of
// tempRequestDataType and tempNetworkDataType, which are filled and sent as they lie in memory.
const G_DATA_TYPE *const kTwoWords[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const kWordAndFloat[] = {&DT_UNSIGNED32, &DT_FLOAT, nullptr};

struct Client {
  // TRUE while a registration with ServerAddress stands. The address itself is left in place
  // afterwards.
  BOOLEAN usingNetworkServer;
  GMSG_ADDRESS ServerAddress;
  SERVER_MOINITOR_HANDLE_TYPE s32ServerMonitorHandle;
};
// One entry per network channel; entry i feeds s_asSensor[SENSOR_TEMP1 + i].
Client s_aClients[temp::NETWORK_CHANNELS];
// The units that asked for our readings. Null until vSetupNetworkTables has run, so its users
// check it first.
void *s_pvNetworkDestinations = nullptr;
// Counts across all destinations and not per peer; one successful send to anyone sets it back to
// 0.
U32 s_u32SendConsecutiveErrorCount = 0;
BOOLEAN s_bNetworkSetUp = FALSE;
// How many network channels have menus now. T_TEMP_vUpdateNetworkTempMenus compares the new number
// with it to tell growing from shrinking.
U32 s_u32NetworkTempCount = 0;

// Registering uses the waiting form, because its result decides what is reported to the user.
// Readings and unregistering use the other one, with a limit of 500 ms.
BOOLEAN bRealSend(BOOLEAN bWait, GMSG_ADDRESS *pTo, GMSG_ID_TYPE id, const G_DATA_TYPE *pType, void *pData) {
  if (bWait) return U_GMSG_bSendMsgNoReply(M_WTEMP, pTo, id, pType, pData, 0);
  return U_GMSG_bSendMsgNoWait(M_WTEMP, pTo, id, pType, pData, 0, SEND_TIMEOUT_MS);
}
BOOLEAN bRealDisconnect(GMSG_ADDRESS *pPeer) { return U_GMSG_bDisconnect(M_WTEMP, pPeer); }
BOOLEAN bRealAddressReady(void) { return T_ETHERNET_bIsAddressReady(); }

void vToSlpClient(GENERIC_MESSAGE *pMsg) {
  // A message that could not be queued still belongs to us.
  if (L_MBOX_Send(M_SLPCLIENT, &pMsg->msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
}

void vReportLost(U32 u32Index, CONNECTION_LOST_REASON eReason) {
  auto *m = static_cast<NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(
      H_MEMORY_pvCalloc(1, sizeof(NETWORK_SERVER_CONNECTION_LOST_MESSAGE)));
  m->header.Cmd = CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE;
  // Relies on the four source values being consecutive: channel 2 reports DIA_TEMP1_SOURCE_LOST +
  // 2.
  m->u32SourceEnum = DIA_TEMP1_SOURCE_LOST + u32Index;
  m->sServerAddress = s_aClients[u32Index].ServerAddress;
  m->eConnectionLostReason = eReason;
  vToSlpClient(&m->header);
}

void vReportConnected(U32 u32Index) {
  auto *m = static_cast<NETWORK_SERVER_CONNECT_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NETWORK_SERVER_CONNECT_MESSAGE)));
  m->header.Cmd = CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE;
  m->sServerAddress = s_aClients[u32Index].ServerAddress;
  m->eService = static_cast<SERVICE_SEL>(SERVICE_SEL_TEMP1 + u32Index);
  vToSlpClient(&m->header);
}

// The channel index a peer's user data names, FALSE (logged) when it names
// none of the four: the word comes from the network.
bool bChannelOf(U32 u32UserData, const char *pcWho, U32 *pu32Index) {
  const U32 index = u32UserData / USERDATA_PER_CHANNEL;
  if (index >= temp::NETWORK_CHANNELS) {
    log_me("%s: arrayIndex out of range!\n", pcWho);
    return false;
  }
  *pu32Index = index;
  return true;
}

BOOLEAN bSendRequest(U32 u32Index, U32 u32Flag, U32 u32UserData, BOOLEAN bWait) {
  tempRequestDataType req{u32Flag, u32UserData};
  return temp::g_pfnNetSend(bWait, &s_aClients[u32Index].ServerAddress, GMSG_ID_TEMP_REQUEST, &DT_TEMP_REQUEST_DATA,
                            &req);
}

// Does nothing for a channel that is not registered, so it can be called for all four blindly.
void vUnregisterIndex(U32 u32Index, U32 u32UserData) {
  Client &c = s_aClients[u32Index];
  if (!c.usingNetworkServer) return;
  if (bSendRequest(u32Index, 0, u32UserData, FALSE)) {
    log_me("T_TEMP_vUnregisterForNetworkData: U_GMSG_bSendMsgNoReply OK!\n");
    // Cleared only when the request went out. After a failed send the channel still counts as
    // registered, and a later call tries again; the monitor is stopped either way.
    c.usingNetworkServer = FALSE;
  } else {
    log_me("T_TEMP_vUnregisterForNetworkData: U_GMSG_bSendMsgNoReply failed!\n");
  }
  U_SERVER_MONITOR_vSetActive(c.s32ServerMonitorHandle, FALSE);
}

// The channels' alarm items and boxes are the ones the local and remote sensors use, so the local
// menus have to give way before these are registered.
const struct {
  MENU_TEXT_TABLE slider;
  MENU_PRIORITY priority;
  FOURCHARID item, box, names;
  const char *const *label;
} kNetMenus[temp::NETWORK_CHANNELS] = {
    {&TEMP_Temp1_Alarm, MENU_TEMPERATURE_ALARM, FCID("SATM"), FCID("BTMP"), FCID("ITMT"), TEMP_Temp_1},
    {&TEMP_Temp2_Alarm, MENU_AUX_TEMPERATURE_ALARM, FCID("SATX"), FCID("BTMX"), FCID("ITMS"), TEMP_Temp_2},
    {&TEMP_Temp3_Alarm, MENU_REMOTE_TEMPERATURE_ALARM, FCID("SRTM"), FCID("BRTP"), FCID("IRTP"), TEMP_Temp_3},
    {&TEMP_Temp4_Alarm, MENU_REMOTE_AUX_TEMPERATURE_ALARM, FCID("SRTX"), FCID("BRTX"), FCID("IRTS"), TEMP_Temp_4}};

const MENU_LIMITS kTempLimits[] = {
    {U_FAHRENHEIT, 32.0f, 120.0f, 1.0f}, {U_CELSIUS, 0.0f, 50.0f, 1.0f}, {U_NONE, 0.0f, 0.0f, 0.0f}};

U32 u32FetchU32(FOURCHARID id, U32 u32Default) {
  U32 u = u32Default;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(id, &u, &bValid, nullptr) || !bValid) return u32Default;
  return u;
}

}  // namespace

const G_DATA_TYPE DT_TEMP_REQUEST_DATA =
    DATATYPE_Standard("DT_TEMP_REQUEST_DATA", G_DF_STRUCT, sizeof(tempRequestDataType), kTwoWords);
const G_DATA_TYPE DT_TEMP_NETWORK_DATA =
    DATATYPE_Standard("DT_TEMP_NETWORK_DATA", G_DF_STRUCT, sizeof(tempNetworkDataType), kWordAndFloat);

// Ties each message id to its handler and to the layout used to decode it. The zero row ends the
// table.
const GMSG_MAP_INFO s_TEMP_MsgMapInfo[4] = {
    {GMSG_ID_TEMP_REQUEST, T_TEMP_bHandleNewDataRequest, &DT_TEMP_REQUEST_DATA, nullptr, nullptr},
    {GMSG_ID_TEMP_DATA, T_TEMP_bHandleDataRecieve, &DT_TEMP_NETWORK_DATA, nullptr, nullptr},
    {GMSG_ID_STATUS, T_TEMP_bHandleNiceMessageAboutSomethingInThePast, &DT_GMSG_STATUS, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr},
};

namespace temp {

// The three calls to the network go through pointers so that they can be replaced. vResetNetwork
// puts the real ones back, so a replacement has to be set after a reset.
BOOLEAN(*g_pfnNetSend)
(BOOLEAN bWait, GMSG_ADDRESS *pTo, GMSG_ID_TYPE id, const G_DATA_TYPE *pType, void *pData) = bRealSend;
BOOLEAN (*g_pfnNetDisconnect)(GMSG_ADDRESS *pPeer) = bRealDisconnect;
BOOLEAN (*g_pfnNetAddressReady)(void) = bRealAddressReady;

void vResetNetwork(void) {
  // The list is owned here and must be freed before the pointer is cleared.
  if (s_pvNetworkDestinations != nullptr) U_NETWORKDEST_pvFree(s_pvNetworkDestinations);
  s_pvNetworkDestinations = nullptr;
  for (Client &c : s_aClients) c = Client{FALSE, GMSG_ADDRESS{}, SERVER_MONITOR_NO_HANDLE};
  s_u32SendConsecutiveErrorCount = 0;
  s_bNetworkSetUp = FALSE;
  s_u32NetworkTempCount = 0;
  g_pfnNetSend = bRealSend;
  g_pfnNetDisconnect = bRealDisconnect;
  g_pfnNetAddressReady = bRealAddressReady;
}

// Sends an event that carries no data beyond its type. The one-byte payload is a separate
// allocation handed over with the message, so a failed send has to free both.
void vSendToLink(U32 u32Type) {
  auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  m->Header.Cmd = CMD_ID_GATEWAY_DATA;
  m->datatype = static_cast<GATEWAY_DATA_IDS>(u32Type);
  m->datasrc = ID_INVALID;
  auto *b = static_cast<U8 *>(H_MEMORY_pvCalloc(1, 1));
  *b = 1;
  m->gwdata = b;
  if (L_MBOX_Send(M_GATEWAY, &m->Header.msghdr, NORMAL_PRIORITY, 0) != 0) {
    H_MEMORY_vFree(b);
    H_MEMORY_vFree(m);
  }
}

void vSetupNetworkTables(void) {
  // A second run would replace the destination list and allocate four more monitors.
  if (s_bNetworkSetUp) return;
  s_pvNetworkDestinations = U_NETWORKDEST_pvNew();
  static const char *const names[NETWORK_CHANNELS] = {"T_Temp-1", "T_Temp-2", "T_Temp-3", "T_Temp-4"};
  for (U32 i = 0; i < NETWORK_CHANNELS; ++i) {
    s_aClients[i].s32ServerMonitorHandle = U_SERVER_MONITOR_u32Allocate();
    U_SERVER_MONITOR_vSetUserName(s_aClients[i].s32ServerMonitorHandle, names[i]);
    // Time-outs come to the task's own mailbox, where T_TEMP_vHandleMessage passes them to
    // T_TEMP_bHandlePeerDisconnect.
    U_SERVER_MONITOR_vSetMailbox(s_aClients[i].s32ServerMonitorHandle, M_WTEMP);
    U_SERVER_MONITOR_vSetTimeoutInterval(s_aClients[i].s32ServerMonitorHandle, SERVER_TIMEOUT_MS);
  }
  s_bNetworkSetUp = TRUE;
}

void *pvNetworkDestinations(void) { return s_pvNetworkDestinations; }
BOOLEAN bUsingNetworkServer(U32 u32Index) {
  return u32Index < NETWORK_CHANNELS ? s_aClients[u32Index].usingNetworkServer : FALSE;
}
U32 u32SendErrorCount(void) { return s_u32SendConsecutiveErrorCount; }

// Loads setpoint and units together for a channel whose source has changed. An item that is absent
// or invalid counts as 0, which turns the alarm off and clears it.
void vSetAlarmFromItem(TEMP_SENSOR_CONTROL *p) {
  float f = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchFloat(p->fcidAlarmItem, &f, &bValid, nullptr) || !bValid) f = 0;
  p->fAlarmSetpoint = f;
  if (f >= 0.1f) {
    p->bAlarmEnabled = TRUE;
  } else {
    p->bAlarmEnabled = FALSE;
    vClearTemperatureAlarm(p);
  }
  // vUpdateUnits leaves the network channels alone outside network mode, so their unit may be out
  // of date and is read again here.
  const U32 u = u32FetchU32(FCID("SUTE"), U_CELSIUS);
  p->eUnits = static_cast<UNIT_TYPE>(u);
  vUpdateAlarmHysteresis(p);
}

}  // namespace temp

using namespace temp;

// ---- Set-up ---------------------------------------------------------------------------------

void T_TEMP_SetupNetworkInterface(void) {
  // Called at start-up and on each IERD item. Until the address is ready it does nothing; once set
  // up, further calls return here.
  if (s_bNetworkSetUp || !g_pfnNetAddressReady()) return;
  if (!U_GMSG_bRegisterMailbox(M_WTEMP, RES_TEMP_NETWORK, SEMA_GMSG_TEMP, s_TEMP_MsgMapInfo, SERVICE_PORT_TEMP))
    log_me("T_TEMP_SetupNetworkInterface: U_GMSG_bRegisterMailbox failed");
  vSetupNetworkTables();
}

void T_TEMP_vStartNetwork(void) {
  // Subscribing before reading means that a change in between still arrives as new data.
  H_DATABASE_bRegisterForDataWithConditions(FCID("SFEF"), M_WTEMP, TRUE, FALSE, FALSE);
  s_bNetworkMode = u32FetchU32(FCID("SFEF"), FALSE) != FALSE ? TRUE : FALSE;
  H_DATABASE_bRegisterForDataWithConditions(FCID("ITMC"), M_WTEMP, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("IERD"), M_WTEMP, TRUE, FALSE, FALSE);
  T_TEMP_SetupNetworkInterface();
}

void T_TEMP_vStartNetworkChannels(void) {
  for (FOURCHARID id : {FCID("SNT1"), FCID("SNT2"), FCID("SNT3"), FCID("SNT4")})
    H_DATABASE_bRegisterForDataWithConditions(id, M_WTEMP, TRUE, FALSE, FALSE);
  // Init with a count of 0 clears the channels and applies the chosen sources; menus follow when
  // ITMC tells how many to show.
  T_TEMP_vUpdateNetworkTempMenus(0, TRUE);
}

void T_TEMP_vHandleNetworkData(FOURCHARID id, U32 u32Value) {
  if (id == FCID("SFEF")) {
    s_bNetworkMode = u32Value != FALSE ? TRUE : FALSE;
    // Either change of mode tears the network menus down, which also brings the local ones back
    // where sensors were found.
    T_TEMP_vUpdateNetworkTempMenus(0, TRUE);
  } else if (id == FCID("ITMC")) {
    // A count of 0 forces the clean-up even if the count was 0 before, when the test for shrinking
    // would not catch it.
    T_TEMP_vUpdateNetworkTempMenus(u32Value, u32Value == 0 ? TRUE : FALSE);
  } else if (id == FCID("IERD")) {
    T_TEMP_SetupNetworkInterface();
  } else {
    static constexpr FOURCHARID ids[NETWORK_CHANNELS] = {FCID("SNT1"), FCID("SNT2"), FCID("SNT3"), FCID("SNT4")};
    for (U32 i = 0; i < NETWORK_CHANNELS; ++i)
      if (id == ids[i]) T_TEMP_vSetNetworkSource(static_cast<TEMP_SENSOR_INDEX>(SENSOR_TEMP1 + i), u32Value);
  }
}

// ---- Network channels -----------------------------------------------------------------------

void T_TEMP_vUpdateNetworkTempMenus(U32 u32NetworkTempCount, BOOLEAN bInit) {
  // The count comes from a database item and is used as a loop limit over four-element tables.
  if (u32NetworkTempCount > NETWORK_CHANNELS) u32NetworkTempCount = NETWORK_CHANNELS;
  if (bInit || u32NetworkTempCount < s_u32NetworkTempCount) {
    for (U32 i = 0; i < NETWORK_CHANNELS; ++i) {
      TEMP_SENSOR_CONTROL &s = s_asSensor[SENSOR_TEMP1 + i];
      s.bSensorFound = FALSE;
      U_MENU_bUnregisterMainMenuItem(kNetMenus[i].slider, &Startup_Tab_Alarms);
      s.bMenusUp = FALSE;
      H_DATABASE_vDeleteEntry(kNetMenus[i].box);
    }
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    // With the network menus gone the local sensors get theirs back. vInitializeMenus would not do
    // it, since their bMenusUp is still set.
    if (s_asSensor[SENSOR_TRANSDUCER].bSensorFound || s_asSensor[SENSOR_PADDLEWHEEL].bSensorFound) {
      U_MENU_bRegisterMainSliderMenu(&TEMP_Temp_Alarm, &Startup_Tab_Alarms, MENU_TEMPERATURE_ALARM, FCID("SATM"),
                                     kTempLimits, &TEMP_Off, nullptr, nullptr, M_BASIC);
      H_DATABASE_bUpdateEverythingU32(FCID("BTMP"), FCID("ITMP"), P_NORMAL, D_FCID, TEMP_Temperature,
                                      DB_TIMEOUT_NEVER);
    }
    if (s_asSensor[SENSOR_TRANSDUCER].bSensorFound && s_asSensor[SENSOR_PADDLEWHEEL].bSensorFound) {
      U_MENU_bRegisterMainSliderMenu(&TEMP_Aux_Temp_Alarm, &Startup_Tab_Alarms, MENU_AUX_TEMPERATURE_ALARM,
                                     FCID("SATX"), kTempLimits, &TEMP_Off, nullptr, nullptr, M_BASIC);
      H_DATABASE_bUpdateEverythingU32(FCID("BTMX"), FCID("ITMS"), P_NORMAL, D_FCID, TEMP_Aux_Temperature,
                                      DB_TIMEOUT_NEVER);
    }
    // Makes the loop below start at channel 0 again.
    s_u32NetworkTempCount = 0;
    static constexpr FOURCHARID ids[NETWORK_CHANNELS] = {FCID("SNT1"), FCID("SNT2"), FCID("SNT3"), FCID("SNT4")};
    // Does nothing outside network mode, where T_TEMP_vSetNetworkSource returns at once.
    for (U32 i = 0; i < NETWORK_CHANNELS; ++i)
      T_TEMP_vSetNetworkSource(static_cast<TEMP_SENSOR_INDEX>(SENSOR_TEMP1 + i), u32FetchU32(ids[i], ALL_ONES));
  }
  if (s_bNetworkMode) {
    for (U32 i = s_u32NetworkTempCount; i < u32NetworkTempCount; ++i) {
      // The local sliders edit the same SATM and SATX items as the first two network channels, so
      // they are removed before those are registered.
      U_MENU_bUnregisterMainMenuItem(&TEMP_Temp_Alarm, &Startup_Tab_Alarms);
      U_MENU_bUnregisterMainMenuItem(&TEMP_Aux_Temp_Alarm, &Startup_Tab_Alarms);
      TEMP_SENSOR_CONTROL &s = s_asSensor[SENSOR_TEMP1 + i];
      if (s.bMenusUp) continue;
      s.bMenusUp = TRUE;
      float f = 0;
      BOOLEAN bValid = FALSE;
      if (H_DATABASE_bFetchFloat(kNetMenus[i].item, &f, &bValid, nullptr) && bValid) s.fAlarmSetpoint = f;
      H_DATABASE_bRegisterForDataWithConditions(kNetMenus[i].item, M_WTEMP, TRUE, FALSE, FALSE);
      U_MENU_bRegisterMainSliderMenu(kNetMenus[i].slider, &Startup_Tab_Alarms, kNetMenus[i].priority,
                                     kNetMenus[i].item, kTempLimits, &TEMP_Off, nullptr, nullptr, M_BASIC);
      H_DATABASE_bUpdateEverythingU32(kNetMenus[i].box, kNetMenus[i].names, P_NORMAL, D_FCID,
                                      kNetMenus[i].label, DB_TIMEOUT_NEVER);
      L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    }
  }
  s_u32NetworkTempCount = u32NetworkTempCount;
}

// Works out whether the chosen source is one of this unit's own sensors. If so, vLocalReading
// feeds the channel directly; otherwise its values come in through T_TEMP_bHandleDataRecieve.
void T_TEMP_vSetNetworkSource(TEMP_SENSOR_INDEX eSensor, U32 u32NetworkTempSource) {
  if (!s_bNetworkMode || eSensor < SENSOR_TEMP1 || eSensor > SENSOR_TEMP4) return;
  TEMP_SENSOR_CONTROL &s = s_asSensor[eSensor];
  s.u32NetworkSource = u32NetworkTempSource;
  if (u32NetworkTempSource == ALL_ONES) return;
  U32 mac = 0;
  BOOLEAN bValid = FALSE;
  U32 local = ALL_ONES;
  if (H_DATABASE_bFetchU32(FCID("SMAC"), &mac, &bValid, nullptr) && bValid) {
    // The low 24 bits of the source are compared with the unit's MAC, and bit 24 picks the sensor.
    // With a MAC ending in 123456 hex, 0x00123456 is our transducer sensor and 0x01123456 our
    // paddle wheel one; bits above 24 are ignored.
    const U32 id = u32NetworkTempSource & 0x01FFFFFFu, own = mac & 0x00FFFFFFu;
    if (id == own) local = SENSOR_TRANSDUCER;
    if (id == (own | 0x01000000u)) local = SENSOR_PADDLEWHEEL;
  }
  // The new source's temperature has nothing to do with the old one's, so the alarm must choose
  // its direction again.
  s.eTempAlarmState = INITIAL_STATE;
  if (local != ALL_ONES) {
    const TEMP_SENSOR_CONTROL &l = s_asSensor[local];
    s.fcidCalibrationItem = l.fcidCalibrationItem;
    s.u16SimPosition = l.u16SimPosition;
    s.fCalibration = l.fCalibration;
  } else {
    // The sender has already added its own offset to what it sends, so none is kept here.
    s.fcidCalibrationItem = 0;
    s.u16SimPosition = 0;
    s.fCalibration = 0;
  }
  s.u32LocalSource = local;
  vSetAlarmFromItem(&s);
}

// ---- Client ---------------------------------------------------------------------------------

BOOLEAN T_TEMP_bRegisterForNetworkData(const NETWORK_REGISTER_4DATA_MESSAGE *pMsg) {
  U32 index = 0;
  if (!bChannelOf(pMsg->userData, "T_TEMP_bRegisterForNetworkData", &index)) return FALSE;
  Client &c = s_aClients[index];
  // Must come before the new address is stored, because the unregister request goes to
  // c.ServerAddress.
  if (c.usingNetworkServer) vUnregisterIndex(index, pMsg->userData);
  GMSG_vMakeSocketAddress(&c.ServerAddress, pMsg->ip, pMsg->port);
  // The user data travels to the server and comes back with each reading, which is how
  // T_TEMP_bHandleDataRecieve finds the channel.
  if (bSendRequest(index, 1, pMsg->userData, TRUE)) {
    log_me("T_TEMP_bRegisterForNetworkData: dest address %x U_GMSG_bSendMsgNoReply OK!\n",
           c.ServerAddress.uAddr.Socket.u32Address);
    c.usingNetworkServer = TRUE;
    // The monitor gets its address before it is started, so a time-out names the new server and
    // not the former one.
    U_SERVER_MONITOR_vSetServerAddress(c.s32ServerMonitorHandle, &c.ServerAddress);
    U_SERVER_MONITOR_vSetActive(c.s32ServerMonitorHandle, TRUE);
    vReportConnected(index);
    return TRUE;
  }
  log_me("T_TEMP_bRegisterForNetworkData: dest address %x U_GMSG_bSendMsgNoReply failed!\n",
         c.ServerAddress.uAddr.Socket.u32Address);
  c.usingNetworkServer = FALSE;
  // A former registration may have left the monitor running.
  U_SERVER_MONITOR_vSetActive(c.s32ServerMonitorHandle, FALSE);
  vReportLost(index, CONNECTION_LOST_REG_FAILED);
  return FALSE;
}

void T_TEMP_vUnregisterForNetworkData(U32 u32UserData) {
  U32 index = 0;
  if (bChannelOf(u32UserData, "T_TEMP_vUnregisterForNetworkData", &index)) vUnregisterIndex(index, u32UserData);
}

void T_TEMP_vUnregisterForAllNetworkData(void) {
  for (U32 i = 0; i < NETWORK_CHANNELS; ++i) vUnregisterIndex(i, i * USERDATA_PER_CHANNEL);
}

BOOLEAN T_TEMP_bHandleDataRecieve(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *d = static_cast<const tempNetworkDataType *>(pMsgInfo->pStructMsg);
  U32 index = 0;
  // TRUE is returned for a message that cannot be used, too; it is simply dropped.
  if (d == nullptr || !bChannelOf(d->u32UserData, "T_TEMP_bHandleDataRecieve", &index)) return TRUE;
  // Comes before the range check in vUpdateDatabaseNormal: a server that sends an unusable
  // temperature is still alive.
  U_SERVER_MONITOR_vReceivedMessage(s_aClients[index].s32ServerMonitorHandle);
  TEMP_SENSOR_CONTROL *s = &s_asSensor[SENSOR_TEMP1 + index];
  s->fTemperature = d->fTempCelsius;
  s->bSensorFound = TRUE;
  vUpdateDatabaseNormal(s);
  return TRUE;
}

// A peer can be our server, our client or both. The loop ends its role as server on each channel
// that used it; the rest ends its role as client, after a real disconnect only.
BOOLEAN T_TEMP_bHandlePeerDisconnect(const MSG_GMSG_DISCONNECT *pMsg, BOOLEAN bCauseServerMonitorTimeout) {
  // A copy, since the message is const and the calls below take a pointer they could write
  // through.
  GMSG_ADDRESS peer = pMsg->Address;
  for (U32 i = 0; i < NETWORK_CHANNELS; ++i) {
    Client &c = s_aClients[i];
    if (!c.usingNetworkServer || !GMSG_bAddressEqual(&c.ServerAddress, &peer)) continue;
    c.usingNetworkServer = FALSE;
    U_SERVER_MONITOR_vSetActive(c.s32ServerMonitorHandle, FALSE);
    vReportLost(i, bCauseServerMonitorTimeout ? CONNECTION_LOST_TIMEOUT : CONNECTION_LOST_DISCONNECT);
    // On a time-out the connection may still be open, so it is closed from this side.
    if (bCauseServerMonitorTimeout) g_pfnNetDisconnect(&peer);
  }
  // A silent server may still be a client of ours, so its destinations are kept.
  if (bCauseServerMonitorTimeout) return TRUE;
  log_me("T_TEMP_bHandlePeerDisconnect: Client connection lost!\n");
  if (s_pvNetworkDestinations != nullptr)
    for (int k = 0; k < 4; ++k) U_NETWORKDEST_bRegisterNetworkDestination(s_pvNetworkDestinations, &peer, FALSE, ALL_ONES);
  U_ALARM_bRemovePeer(&peer);
  return TRUE;
}

// ---- Server ---------------------------------------------------------------------------------

BOOLEAN T_TEMP_bHandleNewDataRequest(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *req = static_cast<const tempRequestDataType *>(pMsgInfo->pStructMsg);
  if (req == nullptr) return TRUE;
  log_me("T_TEMP_bHandleNewDataRequest: request->registerFlag = %d request->u32UserData = %08x\n",
         static_cast<int>(req->registerFlag), req->u32UserData);
  // A request that comes before the tables exist is dropped.
  if (s_pvNetworkDestinations == nullptr) return TRUE;
  GMSG_ADDRESS from = pMsgInfo->pMsgHeader->SrcAddress;
  // Only the low byte of the flag counts: 1 registers, 0 and 0x100 both unregister. The user data
  // is kept with the destination and picks the sensor later.
  U_NETWORKDEST_bRegisterNetworkDestination(s_pvNetworkDestinations, &from, (req->registerFlag & 0xFF) != 0 ? TRUE : FALSE,
                                            req->u32UserData);
  return TRUE;
}

BOOLEAN T_TEMP_bHandleNiceMessageAboutSomethingInThePast(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *st = static_cast<const GMSG_STATUS *>(pMsgInfo->pStructMsg);
  if (st != nullptr)
    log_me("T_TEMP_bHandleNiceMessageAboutSomethingInThePast: MsgStatus->u32MsgId = %d MsgStatus->u32MsgStatus = %d "
           "MsgStatus->u64Token = %llu\n",
           static_cast<int>(st->u32MsgId), static_cast<int>(st->u32MsgStatus),
           static_cast<unsigned long long>(st->u64Token));
  return TRUE;
}

// Sends the latest temperature of one local sensor to the units that asked for that one. The
// caller has to update fTemperature first.
BOOLEAN T_TEMP_bSendToNetworkDestinations(U32 u32Source) {
  if (s_pvNetworkDestinations == nullptr || u32Source > SENSOR_PADDLEWHEEL) return TRUE;
  U32 index = 0, word = 0;
  while (GMSG_ADDRESS *a = U_NETWORKDEST_gapNext(s_pvNetworkDestinations, &index, &word)) {
    // A destination with user data 65 has the lowest bit set and gets the paddle wheel's readings;
    // one with 64 gets the transducer's.
    if ((word & 1u) != u32Source) continue;
    // The user data goes back unchanged, since the client needs it to find its channel.
    tempNetworkDataType d{word, s_asSensor[u32Source].fTemperature};
    if (g_pfnNetSend(FALSE, a, GMSG_ID_TEMP_DATA, &DT_TEMP_NETWORK_DATA, &d)) {
      s_u32SendConsecutiveErrorCount = 0;
      continue;
    }
    // The count is not set back after a drop, so further failures drop their peers at once until a
    // send succeeds.
    if (s_u32SendConsecutiveErrorCount++ <= MAX_FAILED_SENDS_BEFORE_DROP) continue;
    log_me("T_TEMP_bSendToNetworkDestinations: calling U_GMSG_bDisconnect.\n");
    // The address belongs to the destination list, which the last call here changes, so it is
    // copied first.
    GMSG_ADDRESS peer = *a;
    g_pfnNetDisconnect(&peer);
    U_NETWORKDEST_bRegisterNetworkDestination(s_pvNetworkDestinations, &peer, FALSE, ALL_ONES);
  }
  return TRUE;
}

// ---- Gateway link ---------------------------------------------------------------------------

void vTemperatureAlarmCancelled(void) { vSendToLink(GW_TP_Cancel_Temp_Alarm); }
// Like its neighbours, called when the user cancels the alarm that bAlarmOf tied it to. TEMP1 to
// TEMP4 have no such callback, so cancelling theirs sends nothing over the link.
void vAuxTemperatureAlarmCancelled(void) { vSendToLink(GW_TP_Cancel_Aux_Temp_Alarm); }
void vRemoteTemperatureAlarmCancelled(void) { vSendToLink(GW_TP_Cancel_Remote_Temp_Alarm); }
void vRemoteAuxTemperatureAlarmCancelled(void) { vSendToLink(GW_TP_Cancel_Remote_Aux_Temp_Alarm); }
