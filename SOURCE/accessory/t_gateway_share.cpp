// Depth, water temperature and auxiliary temperature shared with the other
// unit, and the GPS attached to the accessory itself. Each unit writes the
// values the other asked for into its sensor blocks, reads those it asked
// for itself, and keeps the alarm settings on these values equal on both
// units: a change or a cancelled alarm on one unit is written for the other,
// which stores it without sending it back.
#include <cstring>
#include <initializer_list>

#include "accessory/t_gateway.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "layer_id.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "mbox_id.h"
#include "nav/u_meshlane.h"
#include "nmea/t_nmea.h"
#include "sonar/s_depthalarm.h"
#include "sonar/s_transducer.h"
#include "t_gateway_private.h"
#include "u_depth_average.h"
#include "texts/text_tables.h"

namespace gateway {

// The three local flags say whether this unit has the sensor itself; the three remote ones mirror
// the user's settings to use the other unit's value. Setting one does not announce it:
// bShareDeviceChange carries the local flags into the host status once the matching bit is raised
// in s_arDeviceChangeStatus.
BOOLEAN s_bLocalDepth = FALSE;
BOOLEAN s_bLocalTemperature = FALSE;
BOOLEAN s_bLocalAuxTemperature = FALSE;
BOOLEAN s_bRemoteDepthEnable = FALSE;
BOOLEAN s_bRemoteTempEnable = FALSE;
BOOLEAN s_bRemoteAuxTempEnable = FALSE;
// Both attention words hold two kinds of bits: send bits raised here for changes still to be
// written, and read bits copied from the accessory for changes still to be fetched. Water and
// auxiliary temperature share one word, so each may clear only the bits under its own masks.
U16 s_arRemoteDepthAttn = 0;
U16 s_arRemoteTempAttn = 0;
ACC_DEPTH_AVERAGE s_Depth;
float s_fAvgDepth = 0.0f;
// One bit per alarm setting just stored from the link. While it is set, the next change
// notification of that setting counts as an echo and is not sent back.
U16 s_U16DatabaseFlags = 0;
U32 s_eCurrentMenu = 0;

// Pending attention bits and echo flags are dropped too, so an alarm change not yet written is
// forgotten. The two data request words are not touched here.
void vShareResetState(void) {
  s_bLocalDepth = s_bLocalTemperature = s_bLocalAuxTemperature = FALSE;
  s_bRemoteDepthEnable = s_bRemoteTempEnable = s_bRemoteAuxTempEnable = FALSE;
  s_arRemoteDepthAttn = 0;
  s_arRemoteTempAttn = 0;
  s_Depth.vStart(FALSE, 0.0f);
  s_fAvgDepth = 0.0f;
  s_U16DatabaseFlags = 0;
  s_eCurrentMenu = 0;
  vDevicesResetState();
}

}  // namespace gateway

using namespace gateway;

namespace {

// The id must have at least four characters, since four are read without a length check.
FOURCHARID fc(const char *s) { return FCID(s[0], s[1], s[2], s[3]); }

// One sensor block with its bits, the items behind its values and the calls
// that silence an alarm the other unit cancelled.
struct SENSOR {
  MENU_TEXT_TABLE pMenuItem;
  U32 u32MenuPriority;
  // First register of the block. Offsets from it are: 0 cancel mark of this unit's alarm, 1-2 that
  // alarm's setting, 3-4 the value, 5-6 the setting of the alarm on the other unit's value, 7 its
  // cancel mark. Floats take two registers, and a cancel mark counts only when it is 2.
  U16 u16Base;
  U16 u16Request;  // data request bit
  U16 u16Host;     // host status bit
  U16 *pu16Attn;
  // "Own" is the alarm on this unit's sensor and "remote" the alarm on the other unit's sensor.
  // Either can be changed or cancelled on this unit, hence four bits to send and, in the next
  // line, four to read.
  U16 u16SendOwnAlarm, u16SendRemoteAlarm, u16SendOwnCancel, u16SendRemoteCancel;
  U16 u16ReadOwnAlarm, u16ReadOwnCancel, u16ReadRemoteAlarm, u16ReadRemoteCancel;
  U16 u16ReadMask;
  // These codes travel with the request and return as private1 of the reply, where bShareHandleRx
  // picks the handler by them.
  GATEWAY_RESPONSE eSend, eRecv, eClear;
  U16 u16AttnRegister;
  const char *pcValue;  // this unit's value (the depth is the running average)
  const char *pcRemoteValue;
  const char *pcOwnAlarm;
  const char *pcRemoteAlarm;
  // Flags in s_U16DatabaseFlags. Each alarm setting needs its own bit, or the echo of one would
  // swallow a user's change to another.
  U16 u16EchoOwn, u16EchoRemote;
  DATA_TYPE eType;
  const char *const *ppcRemoteText;
  // May be null, as for both temperatures: a cancel read from the link is then acknowledged
  // without a call.
  void (*pfOwnCancelled)(void);
  void (*pfRemoteCancelled)(void);
  // The other unit's value is (TRUE) or is no longer (FALSE) used here.
  void (*pfRemoteFound)(BOOLEAN);
  const char *pcEnable;  // setting: use the other unit's value
  BOOLEAN *pbEnable;
  BOOLEAN *pbLocal;
  U16 u16SendMask() const {
    return static_cast<U16>(u16SendOwnAlarm | u16SendRemoteAlarm | u16SendOwnCancel | u16SendRemoteCancel);
  }
};

// The numbers index kSensors, so the order of the table must match. They also give the order in
// which the blocks are served within one cycle.
enum : int { SENSOR_DEPTH = 0, SENSOR_WATER = 1, SENSOR_AUX = 2, SENSORS = 3 };

// The temperature task offers no calls for the other unit's sensors on this
// build; the request word alone says whether its values are used.
const SENSOR kSensors[SENSORS] = {
    {&Remote_Depth, MENU_GATEWAY_REMOTE_DEPTH, GW_REG_DEPTH, REQ_DEPTH, HOST_DEPTH, &s_arRemoteDepthAttn, DP_SEND_OWN_ALARM, DP_SEND_REMOTE_ALARM,
     DP_SEND_OWN_CANCEL, DP_SEND_REMOTE_CANCEL, 0x0001, 0x0002, 0x0020, 0x0040, DP_READ_MASK,
     RESPONSE_SEND_REMOTE_DEPTH, RESPONSE_RECV_REMOTE_DEPTH, RESPONSE_CLEAR_DP_ATTENTION, GW_REG_DEPTH_ATTENTION,
     "IDEP", "IDER", "YSDA", "CRDA", ECHO_YSDA, ECHO_CRDA, D_DEPTH, Remote_Depth,
     S_DEPTHALARM_vRemotelyCancelledDepthAlarm, S_DEPTHALARM_vRemotelyCancelledRemoteDepthAlarm,
     S_TRANSDUCER_vRemoteDepthSensorFound, "SRDE", &s_bRemoteDepthEnable, &s_bLocalDepth},
    {&Remote_Temp, MENU_GATEWAY_REMOTE_TEMP, GW_REG_WATER_TEMP, REQ_WATER_TEMP, HOST_WATER_TEMP, &s_arRemoteTempAttn, TP_SEND_OWN_ALARM,
     TP_SEND_REMOTE_ALARM, TP_SEND_OWN_CANCEL, TP_SEND_REMOTE_CANCEL, 0x0001, 0x0004, 0x0040, 0x0010, TP_READ_MASK,
     RESPONSE_SEND_REMOTE_TEMP, RESPONSE_RECV_REMOTE_TEMP, RESPONSE_CLEAR_TP_ATTENTION,
     GW_REG_TEMPERATURE_ATTENTION, "ITMP", "IRTP", "SATM", "SRTM", ECHO_SATM, ECHO_SRTM, D_TEMPERATURE, Remote_Temp,
     nullptr, nullptr, nullptr, "SRTE", &s_bRemoteTempEnable, &s_bLocalTemperature},
    {&Remote_Aux_Temp, MENU_GATEWAY_REMOTE_AUX_TEMP, GW_REG_AUX_TEMP, REQ_AUX_TEMP, HOST_AUX_TEMP, &s_arRemoteTempAttn, TX_SEND_OWN_ALARM, TX_SEND_REMOTE_ALARM,
     TX_SEND_OWN_CANCEL, TX_SEND_REMOTE_CANCEL, 0x0002, 0x0008, 0x0080, 0x0020, TX_READ_MASK,
     RESPONSE_SEND_REMOTE_AUXTEMP, RESPONSE_RECV_REMOTE_AUXTEMP, RESPONSE_CLEAR_TP_ATTENTION,
     GW_REG_TEMPERATURE_ATTENTION, "ITMS", "IRTS", "SATX", "SRTX", ECHO_SATX, ECHO_SRTX, D_TEMPERATURE, Remote_Temp,
     nullptr, nullptr, nullptr, "SRXE", &s_bRemoteAuxTempEnable, &s_bLocalAuxTemperature},
};

// The remote request word holds what the other unit asked of this one and decides whether values
// are written; the local word holds what this unit asked for and decides whether they are read.
bool bRemoteWants(const SENSOR &s) { return (s_u16RemoteDataRequest & s.u16Request) != 0; }
bool bLocalWants(const SENSOR &s) { return (s_u16LocalDataRequest & s.u16Request) != 0; }

// The result and validity of the fetch are not looked at. Starting at 0 keeps the return value
// defined even when the fetch stores nothing.
float fItem(const char *id) {
  float f = 0.0f;
  H_DATABASE_bFetchFloat(fc(id), &f, nullptr, nullptr);
  return f;
}

// A setting that is missing or invalid counts as off, the same as a stored 0.
bool bItemTrue(const char *id) {
  U32 v = 0;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(fc(id), &v, &bValid, nullptr) && bValid && v != 0;
}

// Depth goes out as the running average kept by vShareTick, not as the latest reading in the
// database.
float fLocalValue(int n) { return n == SENSOR_DEPTH ? s_fAvgDepth : fItem(kSensors[n].pcValue); }

// ---- Writing a block ----

GW_SENSOR_RANGE sWriteRange(const SENSOR &s) {
  const U16 a = *s.pu16Attn;
  GW_SENSOR_RANGE r{-1, -1};
  if (bRemoteWants(s)) {
    r.nFirst = (a & s.u16SendOwnCancel) != 0 ? 0 : (a & s.u16SendOwnAlarm) != 0 ? 1 : 3;
    r.nLast = 4;
  } else {
    r.nFirst = 5;
  }
  if (bLocalWants(s)) {
    if ((a & s.u16SendRemoteCancel) != 0)
      r.nLast = 7;
    else if ((a & s.u16SendRemoteAlarm) != 0)
      r.nLast = 6;
  }
  if (r.nLast < 0) r.nFirst = -1;
  return r;
}

void vAfterSend(int n);

void vSendSensor(int n) {
  const SENSOR &s = kSensors[n];
  const GW_SENSOR_RANGE r = sWriteRange(s);
  // Snapshot of the bits this write serves. It travels as private2 and only these are cleared on
  // success, so a different bit raised while the write is under way stays pending.
  const U16 u16Bits = static_cast<U16>(*s.pu16Attn & s.u16SendMask());
  // Bits for a value that neither unit asked for are dropped, and the chain is continued by hand
  // because no reply will come to do it.
  if (r.nFirst < 0) {
    *s.pu16Attn = static_cast<U16>(*s.pu16Attn & ~s.u16SendMask());
    vAfterSend(n);
    return;
  }
  // Registers left at zero lie outside the range and are never written. Inside the range each one
  // is filled below, which is why a cancel also loads the alarm setting next to it.
  U16 reg[GW_SENSOR_BLOCK_REGISTERS] = {};
  if (bRemoteWants(s)) vPutFloat(reg + 3, fLocalValue(n));
  if ((u16Bits & (s.u16SendOwnAlarm | s.u16SendOwnCancel)) != 0) vPutFloat(reg + 1, fItem(s.pcOwnAlarm));
  if ((u16Bits & s.u16SendOwnCancel) != 0) reg[0] = 2;
  if (bLocalWants(s) && (u16Bits & (s.u16SendRemoteAlarm | s.u16SendRemoteCancel)) != 0)
    vPutFloat(reg + 5, fItem(s.pcRemoteAlarm));
  if ((u16Bits & s.u16SendRemoteCancel) != 0) reg[7] = 2;
  // Offset and length both follow the range: 1 to 4 writes four registers starting at base + 1.
  vWriteRegs(s.eSend, u16Bits, static_cast<U16>(s.u16Base + r.nFirst), reg + r.nFirst, r.nLast - r.nFirst + 1);
}

template <int N>
void vSentOk(U32 u32Bits) {
  *kSensors[N].pu16Attn = static_cast<U16>(*kSensors[N].pu16Attn & ~u32Bits);
  vAfterSend(N);
}

template <int N>
void vSentFailed(U32) {
  // The attention bits stay set for a later cycle, and the chain goes on so that one failing block
  // does not hold up the others.
  vAfterSend(N);
}

// A value the other unit asked for is due each time, changed or not. Without such a request, depth
// and water need a pending change to the other unit's alarm, while for the auxiliary sensor any
// pending send bit will do, so that vSendSensor can also drop bits it cannot deliver.
bool bSendWanted(int n) {
  const SENSOR &s = kSensors[n];
  if (bRemoteWants(s)) return true;
  if (n == SENSOR_AUX) return (*s.pu16Attn & s.u16SendMask()) != 0;
  return bLocalWants(s) && (*s.pu16Attn & (s.u16SendRemoteAlarm | s.u16SendRemoteCancel)) != 0;
}

// The temperatures go every fourth tick, then the downriggers.
void vSendFrom(int n) {
  // At most one request is started here, and its reply handler calls back with the next sensor
  // number. When no sensor is left, or on the other ticks, the downriggers take over.
  if ((s_u32TimerCtr & 3) == 0) {
    for (int i = n; i < SENSORS; ++i) {
      if (bSendWanted(i)) {
        vSendSensor(i);
        return;
      }
    }
  }
  vDownriggerSendSteps();
}

// After the last sensor the number equals SENSORS, the loop in vSendFrom finds nothing and the
// downriggers follow.
void vAfterSend(int n) { vSendFrom(n == SENSOR_DEPTH ? SENSOR_WATER : n + 1); }

// ---- Reading a block ----

GW_SENSOR_RANGE sReadRange(const SENSOR &s, U16 a) {
  GW_SENSOR_RANGE r{-1, -1};
  if (bRemoteWants(s) && (a & (s.u16ReadOwnCancel | s.u16ReadOwnAlarm)) != 0)
    r.nFirst = (a & s.u16ReadOwnCancel) != 0 ? 0 : 1;
  else if (bLocalWants(s))
    r.nFirst = 3;
  if (r.nFirst < 0) return r;
  if (bLocalWants(s))
    r.nLast = (a & s.u16ReadRemoteCancel) != 0 ? 7 : (a & s.u16ReadRemoteAlarm) != 0 ? 6 : 4;
  else
    r.nLast = 2;
  return r;
}

void vAfterRead(int n);

// The bits served are written back to the accessory and leave the copy.
void vClearRead(int n, U16 a) {
  const SENSOR &s = kSensors[n];
  // Only bits in the copy taken when the read began are acknowledged. The mask keeps the other
  // temperature's bits out of it.
  const U16 u16Bits = static_cast<U16>(a & s.u16ReadMask);
  *s.pu16Attn = static_cast<U16>(*s.pu16Attn & ~s.u16ReadMask);
  if (u16Bits != 0) vWriteReg(s.eClear, u16Bits, s.u16AttnRegister, u16Bits);
}

// private2 of a read: the attention copy, and the block's first and last
// register read (the reply holds no trace of them).
U32 u32ReadTag(U16 a, GW_SENSOR_RANGE r) {
  return static_cast<U32>(a) | (static_cast<U32>(r.nFirst) << 16) | (static_cast<U32>(r.nLast) << 24);
}

void vRecvSensor(int n, U16 a) {
  const SENSOR &s = kSensors[n];
  const GW_SENSOR_RANGE r = sReadRange(s, a);
  if (r.nFirst < 0) {
    // Nothing this unit can read for these bits: they are only acknowledged.
    vClearRead(n, a);
    vAfterRead(n);
    return;
  }
  vReadRegs(s.eRecv, u32ReadTag(a, r), static_cast<U16>(s.u16Base + r.nFirst), r.nLast - r.nFirst + 1);
}

template <int N>
void vProcessSensor(U32 u32Tag) {
  const SENSOR &s = kSensors[N];
  const U16 a = static_cast<U16>(u32Tag & 0xFFFF);
  const int nFirst = static_cast<int>((u32Tag >> 16) & 0xFF);
  const int nLast = static_cast<int>((u32Tag >> 24) & 0xFF);
  U16 reg[GW_SENSOR_BLOCK_REGISTERS] = {};
  // The reply starts at the first register read, so it is moved to its place in the block: with
  // nFirst = 1, reply register 0 lands in reg[1]. Registers not read stay 0.
  for (int k = nFirst; k <= nLast && k < GW_SENSOR_BLOCK_REGISTERS; ++k) reg[k] = u16ReplyRegister(k - nFirst);
  // The requests may have changed since the read was started, so the range is tested as well;
  // otherwise zeros from registers never read could be stored as a value.
  if (bLocalWants(s) && nFirst <= 3 && nLast >= 4) {
    H_DATABASE_bUpdateEverythingFloat(fc(s.pcRemoteValue), fGetFloat(reg + 3), P_NORMAL, s.eType, s.ppcRemoteText,
                                      DB_TIMEOUT_NEVER);
    if ((a & s.u16ReadRemoteAlarm) != 0 && nLast >= 6) vEchoFloat(fc(s.pcRemoteAlarm), s.u16EchoRemote, fGetFloat(reg + 5));
    if ((a & s.u16ReadRemoteCancel) != 0 && nLast >= 7 && reg[7] == 2 && s.pfRemoteCancelled != nullptr)
      s.pfRemoteCancelled();
  }
  // A start at 0 or 1 means this unit's alarm setting was read too. Register 0 holds the cancel
  // mark only if the read began there.
  if (bRemoteWants(s) && nFirst <= 1) {
    if ((a & s.u16ReadOwnCancel) != 0 && nFirst == 0 && reg[0] == 2 && s.pfOwnCancelled != nullptr)
      s.pfOwnCancelled();
    // Stored through the echo flag, so that the notification from this update does not raise a
    // send bit and bounce the setting back.
    if ((a & s.u16ReadOwnAlarm) != 0) vEchoFloat(fc(s.pcOwnAlarm), s.u16EchoOwn, fGetFloat(reg + 1));
  }
  vClearRead(N, a);
  vAfterRead(N);
}

template <int N>
void vRecvFailed(U32) {
  // Nothing is acknowledged, so the bits stay in the copy and the block is due again in a later
  // cycle.
  vAfterRead(N);
}

bool bReadWanted(int n) {
  const SENSOR &s = kSensors[n];
  // A wanted value is polled each time, as no attention bit announces it. Pending bits alone also
  // count, so that bits this unit has no use for still get acknowledged.
  return bLocalWants(s) || (*s.pu16Attn & s.u16ReadMask) != 0;
}

void vRecvFrom(int n) {
  for (int i = n; i < SENSORS; ++i) {
    if (bReadWanted(i)) {
      vRecvSensor(i, *kSensors[i].pu16Attn);
      return;
    }
  }
  vDownriggerReadSteps();
}

void vAfterRead(int n) { vRecvFrom(n + 1); }

// ---- Which of the other unit's values are used ----

void vUseRemote(const SENSOR &s, bool bUse) {
  if (s.pfRemoteFound != nullptr) s.pfRemoteFound(bUse ? TRUE : FALSE);
  s_u16LocalDataRequest = static_cast<U16>(bUse ? s_u16LocalDataRequest | s.u16Request
                                                : s_u16LocalDataRequest & ~s.u16Request);
}

}  // namespace

// ---- The cycle's steps ----

void T_GATEWAY_vSendRemoteDepth(U32) { vSendSensor(SENSOR_DEPTH); }
void T_GATEWAY_vSendRemoteTemp(U32) { vSendSensor(SENSOR_WATER); }
void T_GATEWAY_vSendRemoteAuxTemp(U32) { vSendSensor(SENSOR_AUX); }
// The argument is the attention copy from the first attempt; the range is worked out again from
// the present requests.
void T_GATEWAY_vRecvRemoteDepth(U32 a) { vRecvSensor(SENSOR_DEPTH, static_cast<U16>(a)); }
void T_GATEWAY_vRecvRemoteTemp(U32 a) { vRecvSensor(SENSOR_WATER, static_cast<U16>(a)); }
void T_GATEWAY_vRecvRemoteAuxTemp(U32 a) { vRecvSensor(SENSOR_AUX, static_cast<U16>(a)); }

// After the GPS write: the depth on even ticks, the temperatures on every
// fourth, then the downriggers.
void T_GATEWAY_vGpsSatelliteSent(U32) {
  // Tick 2 sends depth and then the downriggers; tick 4 sends depth, both temperatures and the
  // downriggers; tick 3 goes straight to the downriggers.
  if ((s_u32TimerCtr & 1) == 0 && bSendWanted(SENSOR_DEPTH)) {
    vSendSensor(SENSOR_DEPTH);
    return;
  }
  vSendFrom(SENSOR_WATER);
}

// After the GPS read: the downriggers on even ticks, depth and temperatures
// on odd ones, and the attention poll at the end.
void T_GATEWAY_vGpsSatelliteRcvd(U32) {
  if (s_bRemoteLockedOut) {
    T_GATEWAY_vSendAttnPoll(0);
    return;
  }
  // True if the request word has a bit above its lowest four, or any attention bit is waiting to
  // be read. Otherwise the reads are skipped and the poll follows at once.
  const bool bAny = s_u16LocalDataRequest > 15 || (s_arRemoteDepthAttn & DP_READ_MASK) != 0 ||
                    (s_arRemoteTempAttn & 0x00FF) != 0 || (s_arDownRiggerAttn & DL_PENDING_READS) != 0;
  if (!bAny) {
    T_GATEWAY_vSendAttnPoll(0);
    return;
  }
  if ((s_u32TimerCtr & 1) == 0)
    vDownriggerReadSteps();
  else
    vRecvFrom(SENSOR_DEPTH);
}

namespace gateway {

// A setting written from the link. Its echo flag is set only when the value
// changes: an unchanged value sends no notification that would clear the
// flag, and a flag left set would swallow the user's next change.
void vEchoWrite(FOURCHARID id, U16 u16Flag, U32 u32Raw) {
  DB_DATA_TYPE old;
  BOOLEAN bValid = FALSE;
  // A missing or invalid old value counts as a change. The comparison is on raw bits, and the flag
  // is set before the update so that it is in place when the notification arrives.
  if (!(H_DATABASE_bFetch(id, &old, &bValid, nullptr) && bValid && old.RawData == u32Raw)) s_U16DatabaseFlags |= u16Flag;
  DB_DATA_TYPE v;
  v.RawData = u32Raw;
  H_DATABASE_bUpdateValue(id, v, P_NORMAL);
}

void vOfferRemoteItem(MENU_TEXT_TABLE pItem, U32 u32Priority, FOURCHARID setting, bool bOffer) {
  // Static, so the arrays outlive this call in case the menu keeps the pointers. Texts and values
  // pair up by position, and both must match the count of 2 passed below.
  static const MENU_TEXT_TABLE kOffOn[] = {&GW_Off, &GW_On};
  static const U32 kOffOnValues[] = {0, 1};
  if (bOffer)
    U_MENU_bRegisterSubMenuSelectorMenu(pItem, &NavLink, nullptr, static_cast<MENU_PRIORITY>(u32Priority), setting, 2,
                                        kOffOn, kOffOnValues, M_BASIC);
  else
    U_MENU_bUnregisterSubMenuItem(&NavLink, pItem);
}

void vEchoFloat(FOURCHARID id, U16 u16Flag, float f) {
  U32 u = 0;
  // Copies the bit pattern rather than converting: 1.0 becomes 0x3F800000, not 1.
  std::memcpy(&u, &f, sizeof u);
  vEchoWrite(id, u16Flag, u);
}

// Asking clears the flag, so it covers one notification and must be asked once per notification.
bool bTakeEcho(U16 u16Flag) {
  if ((s_U16DatabaseFlags & u16Flag) == 0) return false;
  s_U16DatabaseFlags = static_cast<U16>(s_U16DatabaseFlags & ~u16Flag);
  return true;
}

void vShareTick(void) {
  s_Depth.bFold(&s_fAvgDepth);
}

bool bShareDeviceChange(void) {
  if (s_arDeviceChangeStatus == 0) return false;
  // Kept to see whether anything really changed: a sensor that went and came back between two
  // calls leaves the same status, and no connection status is sent.
  const U16 u16OldHost = s_arLocalHostStatus;
  for (int n : {SENSOR_AUX, SENSOR_WATER, SENSOR_DEPTH}) {
    const SENSOR &s = kSensors[n];
    if ((s_arDeviceChangeStatus & s.u16Host) == 0) continue;
    s_arDeviceChangeStatus = static_cast<U16>(s_arDeviceChangeStatus & ~s.u16Host);
    s_arLocalHostStatus = static_cast<U16>(*s.pbLocal ? s_arLocalHostStatus | s.u16Host
                                                      : s_arLocalHostStatus & ~s.u16Host);
    // Depth that appears brings its alarm setting along, so that the other unit does not keep an
    // older one.
    if (n == SENSOR_DEPTH && *s.pbLocal) s_arRemoteDepthAttn |= DP_SEND_OWN_ALARM;
  }
  // One of the two per call; the mask at the end preserves the bit of the other for a later call.
  if ((s_arDeviceChangeStatus & HOST_DOWNRIGGER) != 0)
    vDownriggerDeviceChange();
  else if ((s_arDeviceChangeStatus & HOST_BAROMETER) != 0)
    vBarometerDeviceChange();
  if (s_arLocalHostStatus != u16OldHost) T_GATEWAY_vSendConnectStatus(RESPONSE_RUNTIME__SEND_CONNECTION_STATUS);
  // Bits of no sensor are dropped, so that they do not hold every tick.
  s_arDeviceChangeStatus &= static_cast<U16>(HOST_DOWNRIGGER | HOST_BAROMETER);
  return true;
}

void vShareEndStartup(void) {
  H_DATABASE_bRegisterForDataWithConditions(FCID("SDDA"), M_GATEWAY, TRUE, FALSE, FALSE);
  s_bLocalDepth = bItemTrue("SSEN") ? TRUE : FALSE;
  float f = 0.0f;
  BOOLEAN bValid = FALSE;
  // The average starts from the stored depth if that is valid, instead of waiting for the first
  // reading.
  const BOOLEAN bFetched = H_DATABASE_bFetchFloat(FCID("IDEP"), &f, &bValid, nullptr) && bValid ? TRUE : FALSE;
  s_Depth.vStart(bFetched, f);
}

void vShareRemoteStatus(U16 u16Changed, U16 u16New) {
  // Sensors whose bit did not change are skipped, so their menu item is not registered twice. One
  // that appeared is used only if its saved setting is on; one that went is no longer used, but
  // the setting stays for its return.
  for (const SENSOR &s : kSensors) {
    if ((u16Changed & s.u16Host) == 0) continue;
    vOfferRemoteItem(s.pMenuItem, s.u32MenuPriority, fc(s.pcEnable), (u16New & s.u16Host) != 0);
    if ((u16New & s.u16Host) != 0) {
      *s.pbEnable = bItemTrue(s.pcEnable) ? TRUE : FALSE;
      if (*s.pbEnable) vUseRemote(s, true);
    } else {
      vUseRemote(s, false);
    }
  }
  vDevicesRemoteStatus(u16Changed, u16New);
}

void vShareRemoteRequest(U16 u16New) {
  // The previous request must still be in s_u16RemoteDataRequest here, so call this before the new
  // word is stored; otherwise no bit would look newly set and the alarm settings would not go out.
  const U16 u16Old = s_u16RemoteDataRequest;
  const U16 u16Set = static_cast<U16>(u16New & ~u16Old);
  // The GPS is reconfigured only when the satellite request flips while a GPS is being asked for.
  if ((u16New & (REQ_EXTERNAL_GPS | REQ_INTERNAL_GPS)) != 0 && ((u16New ^ u16Old) & REQ_SATELLITES) != 0)
    T_NMEA_vConfigureGPS((u16New & REQ_SATELLITES) != 0 ? DIAGNOSTIC_GPS_CARTOGRAPHY : UNKNOWN_VIEW);
  // The alarm settings go with the first values.
  for (const SENSOR &s : kSensors)
    if ((u16Set & s.u16Request) != 0) *s.pu16Attn |= s.u16SendOwnAlarm;
  vDevicesRemoteRequest(u16New);
}

// r points to a run of registers starting at GW_REG_HOST_STATUS, so each index is a register's
// distance from that one. The run must reach the furthest attention register used below.
void vShareSecondaryAttn(const U16 *r) {
  const U16 u16Gps = r[GW_REG_GPS_ATTENTION - GW_REG_HOST_STATUS];
  constexpr U16 GPS_APPEARED = 0x4000, GPS_GONE = 0x8000;
  if ((u16Gps & GPS_APPEARED) != 0) {
    s_u32GPS_Sources |= GPS_SOURCE_BIT(ID_GATEWAY_ATTACHED_GPS);
    T_GATEWAY_vCheckGpsOverride(TRUE);
    T_NMEA_vGPSDetectedByID(ID_GATEWAY_ATTACHED_GPS);
    // Only the bit handled is written back. With both bits set, the appearance is handled now and
    // the departure stays unacknowledged for a later poll.
    vWriteReg(RESPONSE_CLEAR_GPS_ATTENTION, 0, GW_REG_GPS_ATTENTION, GPS_APPEARED);
  } else if ((u16Gps & GPS_GONE) != 0) {
    s_u32GPS_Sources &= ~GPS_SOURCE_BIT(ID_GATEWAY_ATTACHED_GPS);
    T_GATEWAY_vCheckGpsOverride(TRUE);
    H_DATABASE_bUpdateValueU32(FCID("GPSG"), 0, P_NORMAL);
    vWriteReg(RESPONSE_CLEAR_GPS_ATTENTION, 0, GW_REG_GPS_ATTENTION, GPS_GONE);
  } else if (u16Gps != 0) {
    vWriteReg(RESPONSE_CLEAR_GPS_ATTENTION, 0, GW_REG_GPS_ATTENTION, u16Gps);
  }
  vBarometerAttention(r[GW_REG_BAROMETER_ATTENTION - GW_REG_HOST_STATUS]);
  vDownriggerAttention(r[GW_REG_DOWNRIGGER_ATTENTION - GW_REG_HOST_STATUS]);
  // The bits of the sensor blocks wait for the next reads; any other bit is
  // acknowledged at once.
  struct Word {
    U16 u16Register, u16Handled;
    U16 *pu16Copy;
    GATEWAY_RESPONSE eClear;
  };
  for (const Word &w : {Word{GW_REG_TEMPERATURE_ATTENTION, TP_READ_MASK | TX_READ_MASK, &s_arRemoteTempAttn,
                             RESPONSE_CLEAR_TP_ATTENTION},
                        Word{GW_REG_DEPTH_ATTENTION, DP_READ_MASK, &s_arRemoteDepthAttn, RESPONSE_CLEAR_DP_ATTENTION}}) {
    // The handled bits are added to the copy, not assigned, so bits from an earlier poll that
    // still wait for their read are kept.
    const U16 u16Word = r[w.u16Register - GW_REG_HOST_STATUS];
    *w.pu16Copy |= static_cast<U16>(u16Word & w.u16Handled);
    const U16 u16Other = static_cast<U16>(u16Word & ~w.u16Handled);
    if (u16Other != 0) vWriteReg(w.eClear, u16Other, w.u16Register, u16Other);
  }
}

void vShareNewData(const MESSAGE_NEW_DATA *m) {
  const FOURCHARID id = m->FourCharId;
  const U32 v = m->dbValue.u32Val;
  if (id == FCID("SSEN")) {
    // An invalid item counts as no sensor. The change bit leaves the announcement to
    // bShareDeviceChange.
    s_bLocalDepth = m->bValid && v != 0 ? TRUE : FALSE;
    s_arDeviceChangeStatus |= HOST_DEPTH;
    return;
  }
  if (id == FCID("IDEP")) {
    // Invalid readings are passed on as well, with their validity, and left to the average to
    // treat.
    s_Depth.vAdd(m->bValid, m->dbValue.fVal);
    return;
  }
  for (const SENSOR &s : kSensors) {
    if (id == fc(s.pcEnable)) {
      *s.pbEnable = v != 0 ? TRUE : FALSE;
      if (!*s.pbEnable)
        vUseRemote(s, false);
      else if (bRemoteHas(s.u16Host))
        vUseRemote(s, true);
      return;
    }
    // The echo flag is taken before the other conditions are tested, so it is used up even when
    // the alarm is not to be sent and cannot swallow a later change.
    if (id == fc(s.pcOwnAlarm)) {
      // The temperature alarms go only while the other unit takes the value.
      if (!bTakeEcho(s.u16EchoOwn) && (&s == &kSensors[SENSOR_DEPTH] || bRemoteWants(s)))
        *s.pu16Attn |= s.u16SendOwnAlarm;
      return;
    }
    if (id == fc(s.pcRemoteAlarm)) {
      // No request is tested here, unlike for the temperatures' own alarms; whether the bit leads
      // to a write is settled when the block is sent.
      if (!bTakeEcho(s.u16EchoRemote)) *s.pu16Attn |= s.u16SendRemoteAlarm;
      return;
    }
  }
  if (id == FCID("CMNU")) {
    // Only opening the first menu and closing the last one are reported: 0 to 5 sends TRUE, 5 to 7
    // nothing, 7 to 0 FALSE. The menu is remembered without a full connection too, so later
    // changes are judged against the right one.
    if (v != s_eCurrentMenu && s_tRemoteConnection == NAVLINK_CONNECT_FULL) {
      if (s_eCurrentMenu == 0) U_MESHLANE_u16SendRemoteMenuBlock(TRUE);
      if (v == 0) U_MESHLANE_u16SendRemoteMenuBlock(FALSE);
    }
    s_eCurrentMenu = v;
    return;
  }
  bDevicesNewData(id, v);
}

bool bShareNewGWData(const GATEWAY_DATA_MESSAGE *m) {
  // Read before the type is known, so gwdata must point to at least one byte in every message,
  // cancels included.
  const U8 u8First = *static_cast<const U8 *>(m->gwdata);
  struct Presence {
    GATEWAY_DATA_IDS eId;
    BOOLEAN *pbLocal;
    U16 u16Host;
  };
  for (const Presence &p : {Presence{GW_TP_Sensor_OnOffLine, &s_bLocalTemperature, HOST_WATER_TEMP},
                            Presence{GW_TP_Aux_Sensor_OnOffLine, &s_bLocalAuxTemperature, HOST_AUX_TEMP},
                            Presence{GW_DP_Sensor_OnOffLine, &s_bLocalDepth, HOST_DEPTH}}) {
    if (m->datatype != p.eId) continue;
    *p.pbLocal = u8First != 0 ? TRUE : FALSE;
    s_arDeviceChangeStatus |= p.u16Host;
    return true;
  }
  if (bDevicesNewGWData(m)) return true;
  struct Cancel {
    GATEWAY_DATA_IDS eId;
    U16 *pu16Attn;
    U16 u16Bit;
  };
  for (const Cancel &c : {Cancel{GW_TP_Cancel_Temp_Alarm, &s_arRemoteTempAttn, TP_SEND_OWN_CANCEL},
                          Cancel{GW_TP_Cancel_Aux_Temp_Alarm, &s_arRemoteTempAttn, TX_SEND_OWN_CANCEL},
                          Cancel{GW_TP_Cancel_Remote_Temp_Alarm, &s_arRemoteTempAttn, TP_SEND_REMOTE_CANCEL},
                          Cancel{GW_TP_Cancel_Remote_Aux_Temp_Alarm, &s_arRemoteTempAttn, TX_SEND_REMOTE_CANCEL},
                          Cancel{GW_DP_Cancel_Depth_Alarm, &s_arRemoteDepthAttn, DP_SEND_OWN_CANCEL},
                          Cancel{GW_DP_Cancel_Remote_Depth_Alarm, &s_arRemoteDepthAttn, DP_SEND_REMOTE_CANCEL}}) {
    if (m->datatype != c.eId) continue;
    // Without a unit the cancel is dropped rather than kept for a later connection, yet the
    // message still counts as handled.
    if (s_bUnitFound) *c.pu16Attn |= c.u16Bit;
    return true;
  }
  return false;
}

bool bShareHandleRx(MSG_SEND_2_ACCESSORY *pMsg) {
  // For writes this holds the attention bits sent, for reads the tag with bits and range. The
  // success handlers get it whole; a repeated read gets only the low 16 bits.
  const U32 u32Code2 = pMsg->private2;
  switch (pMsg->private1) {
    case RESPONSE_SEND_REMOTE_DEPTH:
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vSendRemoteDepth, 0, &s_nGPSRetry, vSentOk<SENSOR_DEPTH>, u32Code2,
                                vSentFailed<SENSOR_DEPTH>, 0);
      return true;
    case RESPONSE_SEND_REMOTE_TEMP:
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vSendRemoteTemp, 0, &s_nGPSRetry, vSentOk<SENSOR_WATER>, u32Code2,
                                vSentFailed<SENSOR_WATER>, 0);
      return true;
    case RESPONSE_SEND_REMOTE_AUXTEMP:
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vSendRemoteAuxTemp, 0, &s_nGPSRetry, vSentOk<SENSOR_AUX>, u32Code2,
                                vSentFailed<SENSOR_AUX>, 0);
      return true;
    case RESPONSE_RECV_REMOTE_DEPTH:
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vRecvRemoteDepth, u32Code2 & 0xFFFF, &s_nGPSRetry,
                                vProcessSensor<SENSOR_DEPTH>, u32Code2, vRecvFailed<SENSOR_DEPTH>, 0);
      return true;
    case RESPONSE_RECV_REMOTE_TEMP:
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vRecvRemoteTemp, u32Code2 & 0xFFFF, &s_nGPSRetry,
                                vProcessSensor<SENSOR_WATER>, u32Code2, vRecvFailed<SENSOR_WATER>, 0);
      return true;
    case RESPONSE_RECV_REMOTE_AUXTEMP:
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vRecvRemoteAuxTemp, u32Code2 & 0xFFFF, &s_nGPSRetry,
                                vProcessSensor<SENSOR_AUX>, u32Code2, vRecvFailed<SENSOR_AUX>, 0);
      return true;
    default:
      return bDevicesHandleRx(pMsg);
  }
}

int nShareReadRegisters(U32 u32Code, U32 u32Code2) {
  switch (u32Code) {
    case RESPONSE_RECV_REMOTE_DEPTH:
    case RESPONSE_RECV_REMOTE_TEMP:
    case RESPONSE_RECV_REMOTE_AUXTEMP: {
      // A tag out of the block's bounds (a reply not of ours) asks for more
      // registers than any read carries, so the reply is refused.
      const int nFirst = static_cast<int>((u32Code2 >> 16) & 0xFF);
      const int nLast = static_cast<int>((u32Code2 >> 24) & 0xFF);
      if (nFirst > nLast || nLast >= GW_SENSOR_BLOCK_REGISTERS) return 128;
      // Both ends are included: the tag 0x06010021 stands for registers 1 to 6 and gives 6.
      return nLast - nFirst + 1;
    }
    default:
      return nDevicesReadRegisters(u32Code);
  }
}

}  // namespace gateway
