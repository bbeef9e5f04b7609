// A barometer or downriggers on one linked unit used from the other. The
// unit with the device announces it in its host status and writes the
// device's settings and data into the link; the other unit reads them and
// hands them to its own barometer or downrigger task, which then behave as
// if the device were attached through the link. Barometer settings changed
// on either unit are copied to the other.
#include <cstring>

#include "LSVC/l_mbox.h"
#include "accessory/t_downrigger.h"
#include "accessory/t_gateway.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "menu/menu_priority.h"
#include "runtime/h_memory.h"
#include "t_barometer_private.h"
#include "t_gateway_private.h"
#include "texts/text_tables.h"

namespace gateway {

// Set from the on/off-line message in bDevicesNewGWData; vBarometerDeviceChange later turns it
// into the host status bit.
BOOLEAN s_bLocalBarometer = FALSE;
BOOLEAN s_bRemoteBarometer = FALSE;
BOOLEAN s_bLocalDownrigger = FALSE;
BOOLEAN s_bRemoteDownrigger = FALSE;
// Two kinds of work share this word: what waits to be sent to the other unit, and what its
// attention register says must be read. A bit drops when its step has succeeded, so a failed step
// is tried again on a later even tick.
U16 s_arDownRiggerAttn = 0;
// Kept until the write has succeeded, because a retry sends it from here; a newer command
// overwrites it.
U16 s_u16DrCommand = 0;
int s_nActiveDR = 0;
// Tells whether the speed-and-temperature step follows the operational data. Both directions set
// it: the sender from its own module count, the reader from register 1 of the reply.
BOOLEAN s_bCalyraEnable = FALSE;

}  // namespace gateway

using namespace gateway;

namespace {

// The last configuration and trend written, for their retries.
U16 s_au16BpConfig[GW_BP_CONFIG_REGISTERS];
U16 s_au16BpTrend[GW_BP_TREND_REGISTERS];

// The settings table keeps its identifiers as strings, so they are packed at run time; s needs at
// least four characters.
FOURCHARID fc(const char *s) { return FCID(s[0], s[1], s[2], s[3]); }

// Words lie high byte first, so bytes 0x12 0x34 give 0x1234. The index counts words, not bytes.
U16 u16Payload(const U8 *d, int i) { return static_cast<U16>((d[2 * i] << 8) | d[2 * i + 1]); }

// Samples and trends arrive as 32-bit values in native byte order, but a register holds 16 bits,
// so the high half is dropped: -2 travels as 0xFFFE. The memcpy avoids an unaligned read through
// d.
U16 u16LowOfS32(const U8 *d, int i) {
  S32 v = 0;
  std::memcpy(&v, d + 4 * i, sizeof v);
  return static_cast<U16>(static_cast<U32>(v) & 0xFFFF);
}

// False while the other unit is off the link, even if its device bit is clear.
bool bRemoteOnlineWithout(U16 u16HostBit) {
  return (s_arRemoteHostStatus & HOST_ON_LINK) != 0 && (s_arRemoteHostStatus & u16HostBit) == 0;
}

void vSetFlag(FOURCHARID id, BOOLEAN b) {
  H_DATABASE_bUpdateEverythingU32(id, b, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// ---- Barometer ----

// A barometer setting and the register it travels in.
enum BP_KIND { BP_UNITS, BP_FLOAT, BP_SWITCH };
// One row ties a database identifier to its register, read request and attention bit, so that both
// directions of the exchange run from the same table.
struct BP_SETTING {
  const char *pcId;
  // Marks a database write that came over the link, so that bDevicesNewData does not send the
  // value back.
  U16 u16Echo;
  U16 u16Register;
  BP_KIND eKind;
  // Comes back as the response code of the reply, from which pBpSetting finds the row again.
  GATEWAY_RESPONSE eRead;
  U16 u16AttnBit;
  bool bFloat() const { return eKind == BP_FLOAT; }
};

// A float fills two registers, which is why 322 is followed by 324; a new row must leave that
// room. Its attention bit must also be added to kOrder in vBarometerAttention, or it is cleared
// there without a read.
const BP_SETTING kBpSettings[] = {
    {"SUPR", ECHO_SUPR, 320, BP_UNITS, REQUEST_BAROMETER_PRESSURE_UNITS, 0x0002},
    {"SUAT", ECHO_SUAT, 321, BP_UNITS, REQUEST_BAROMETER_ALTITUDE_UNITS, 0x0001},
    {"SBAO", ECHO_SBAO, 322, BP_FLOAT, REQUEST_BAROMETER_ALTITUDE_OFFSET, 0x0004},
    {"SBPO", ECHO_SBPO, 324, BP_FLOAT, REQUEST_BAROMETER_PRESSURE_OFFSET, 0x0008},
    {"SBPA", ECHO_SBPA, 326, BP_FLOAT, REQUEST_BAROMETER_PRESSURE_ALARM, 0x0020},
    {"SBVA", ECHO_SBVA, 328, BP_SWITCH, REQUEST_BAROMETER_VOLTAGE_ALARM, 0x0040},
    {"SBTS", ECHO_SBTS, 329, BP_SWITCH, REQUEST_BAROMETER_TRENDING, 0x0080},
};

constexpr U16 BP_ATTN_CLEAR_HISTORY = 0x0010, BP_ATTN_SELFTEST = 0x0100, BP_ATTN_TREND = 0x0200,
              BP_ATTN_SAMPLE = 0x0400, BP_ATTN_APPEARED = 0x4000, BP_ATTN_GONE = 0x8000;

// Null means that the code is not a setting's read, such as the self-test, trend or sample;
// vRetryBpRead and vProcessBpRead branch on that.
const BP_SETTING *pBpSetting(U32 u32Read) {
  for (const BP_SETTING &s : kBpSettings)
    if (s.eRead == u32Read) return &s;
  return nullptr;
}

// Callers pass the bits they have dealt with, so that the others stay for later cycles.
void vClearBpAttn(U16 u16Bits) { vWriteReg(RESPONSE_CLEAR_BP_ATTENTION, u16Bits, GW_REG_BAROMETER_ATTENTION, u16Bits); }

void vReadBpSetting(const BP_SETTING &s) { vReadRegs(s.eRead, 0, s.u16Register, s.bFloat() ? 2 : 1); }

// The unused U32 fits the callback form of T_GATEWAY_bHandleResponse. A retry sends the saved
// registers again and so does not need the message they came from.
void vSyncBarometerConfig(U32) {
  vWriteRegs(RESPONSE_SYNC_BAROMETER_CONFIG, 0, GW_REG_BAROMETER, s_au16BpConfig, GW_BP_CONFIG_REGISTERS);
}

void vSyncBarometerTrendWrite(U32) {
  vWriteRegs(RESPONSE_SYNC_BAROMETER_TREND, 0, GW_REG_BP_TREND, s_au16BpTrend, GW_BP_TREND_REGISTERS);
}

// The configuration is on the other unit: the history follows.
void vSyncBarometerTrendData(U32) { T_BAROMETER_vSyncTrend2Meshlane(); }

// The response code alone is enough to build the read, so this serves first reads from
// vBarometerAttention as well as retries. A code that matches none of the earlier branches becomes
// a sample read, so callers must pass barometer read codes.
void vRetryBpRead(U32 u32Code) {
  if (const BP_SETTING *s = pBpSetting(u32Code)) {
    vReadBpSetting(*s);
  } else if (u32Code == REQUEST_BAROMETER_SELFTEST) {
    vReadRegs(REQUEST_BAROMETER_SELFTEST, 0, GW_REG_BP_SELFTEST, 1);
  } else if (u32Code == REQUEST_BAROMETER_TREND) {
    vReadRegs(REQUEST_BAROMETER_TREND, 0, GW_REG_BP_TREND, GW_BP_TREND_REGISTERS);
  } else {
    vReadRegs(REQUEST_BAROMETER_SAMPLE, 0, GW_REG_BP_SAMPLE, GW_BP_SAMPLE_REGISTERS);
  }
}

void vProcessBpRead(U32 u32Code) {
  if (const BP_SETTING *s = pBpSetting(u32Code)) {
    // A float comes high word first: 0x3FC0 and 0x0000 make 0x3FC00000, which is 1.5. For a switch
    // the low byte decides, so 0x0100 counts as FALSE.
    U32 v = u16ReplyRegister(0);
    if (s->eKind == BP_FLOAT) v = (v << 16) | u16ReplyRegister(1);
    if (s->eKind == BP_SWITCH) v = (v & 0xFF) != 0 ? TRUE : FALSE;
    // Without the echo mark the database change would come back through bDevicesNewData and be
    // written to the unit it came from.
    vEchoWrite(fc(s->pcId), s->u16Echo, v);
    // Cleared after the value is stored: if the read fails instead, the bit stays set and the
    // setting is read in a later cycle.
    vClearBpAttn(s->u16AttnBit);
    return;
  }
  // One buffer serves both trend and sample, so GW_BP_TREND_REGISTERS must not exceed
  // GW_BP_SAMPLE_REGISTERS.
  U16 r[GW_BP_SAMPLE_REGISTERS] = {};
  switch (u32Code) {
    case REQUEST_BAROMETER_SELFTEST:
      T_BAROMETER_vCheckBarometerAlarms(static_cast<U8>(u16ReplyRegister(0) & 0xFF));
      vClearBpAttn(BP_ATTN_SELFTEST);
      break;
    case REQUEST_BAROMETER_TREND:
      for (int i = 0; i < GW_BP_TREND_REGISTERS; ++i) r[i] = u16ReplyRegister(i);
      T_BAROMETER_vLoadTrendData(r);
      T_BAROMETER_vLoadCurrentTrend();
      T_BAROMETER_vUpdateDatabase();
      vClearBpAttn(BP_ATTN_TREND);
      break;
    default:
      for (int i = 0; i < GW_BP_SAMPLE_REGISTERS; ++i) r[i] = u16ReplyRegister(i);
      T_BAROMETER_vLoadSampleData(r);
      T_BAROMETER_vTrendNextSample();
      vClearBpAttn(BP_ATTN_SAMPLE);
      break;
  }
}

// ---- Downriggers ----

// The reply frame as it came (address, function, byte count, registers).
void vToDownriggerTask(GATEWAY_DATA_IDS eId, int nRegisters) {
  const MSG_SEND_2_ACCESSORY *m = pCurrentReply();
  // Three header bytes and two for each register: the one-register command takes 5 bytes. The
  // reply must hold at least that many.
  const U32 u32Bytes = 3U + 2U * static_cast<U32>(nRegisters);
  auto *p = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  p->Header.Cmd = CMD_ID_GATEWAY_DATA;
  p->datatype = eId;
  p->datasrc = ID_INVALID;
  // The copy makes the downrigger task independent of how long the reply lives. It includes the
  // header, so the registers start at byte 3 for the receiver. Message and copy are both handed
  // over; nothing here frees them.
  p->gwdata = H_MEMORY_pvCalloc(1, u32Bytes);
  std::memcpy(p->gwdata, m->pu8Receive, u32Bytes);
  L_MBOX_Send(M_DOWNRIGGER, &p->Header.msghdr, NORMAL_PRIORITY, 0);
}

void vClearDlAttn(U16 u16Bits) {
  vWriteReg(RESPONSE_CLEAR_DL_ATTENTION, u16Bits, GW_REG_DOWNRIGGER_ATTENTION, u16Bits);
}

// This and the next method give the ends of the send and read chains the callback form with a U32.
void vToReceivingHalf(U32) { vReceivingHalf(0); }
void vToAttnPoll(U32) { T_GATEWAY_vSendAttnPoll(0); }

// The first unit from k on whose configuration waits to be sent; -1 for none.
int nNextMarkedUnit(int k) {
  for (; k < static_cast<int>(DL_MAX_DOWNRIGGERS); ++k) {
    const DOWNRIGGER_CONTROL *c = T_DOWNRIGGER_pGetDownriggerConfig(static_cast<U8>(k));
    if (c != nullptr && c->bSyncPending) return k;
  }
  return -1;
}

// The unit number also travels as the second response code, which is how bDevicesHandleRx knows
// the unit to retry or to go on from. A retry fetches the configuration again and sends the values
// of that moment.
void vWriteDrConfig(U32 k) {
  const DOWNRIGGER_CONTROL *c = T_DOWNRIGGER_pGetDownriggerConfig(static_cast<U8>(k));
  if (c == nullptr) {
    // Going on to the receiving half keeps this cycle's reads and attention poll from being
    // skipped.
    vReceivingHalf(0);
    return;
  }
  // The order is the register layout, and the receiving side passes the registers on by position,
  // so both sides must agree on it. The activity entry carries the power-loss mark in its high
  // byte: an active value of 1 with power loss becomes 0x5501.
  const U32 a[GW_DR_CONFIG_REGISTERS] = {c->u32Mode,
                                         c->u32SpeedUp,
                                         c->u32SpeedDown,
                                         c->u32CycleTimeSeconds,
                                         c->u32Wave,
                                         c->u32PosIonCtrlVoltsX10,
                                         c->u32Reel,
                                         c->u32ParkDepth,
                                         c->u32Offset,
                                         c->u32MaxDepth,
                                         c->u32UpperLimit,
                                         c->u32LowerLimit,
                                         c->u32ManualDepth,
                                         static_cast<U32>(c->bDownriggerActive | (c->bCommsPowerLoss ? 0x5500U : 0U)),
                                         c->u8LinkNo,
                                         c->u8TabNo,
                                         c->u32MaxBottom};
  U16 r[GW_DR_CONFIG_REGISTERS];
  // Each register takes the low 16 bits; a value of 65536 or more loses its upper part.
  for (int i = 0; i < GW_DR_CONFIG_REGISTERS; ++i) r[i] = static_cast<U16>(a[i] & 0xFFFF);
  s_nActiveDR = static_cast<int>(k);
  // The units lie one block after another: unit 2 starts 2 * GW_DR_CONFIG_REGISTERS past the base.
  vWriteRegs(RESPONSE_SEND_DOWNRIGGER_CONFIG, k, static_cast<U16>(GW_REG_DR_CONFIG + GW_DR_CONFIG_REGISTERS * k), r,
             GW_DR_CONFIG_REGISTERS);
}

// The unit just written is no longer marked; the next marked one follows.
void vDrConfigSent(U32 k) {
  // The mark drops after a successful write; a unit whose write failed keeps it and is sent again.
  if (DOWNRIGGER_CONTROL *c = T_DOWNRIGGER_pGetDownriggerConfig(static_cast<U8>(k))) c->bSyncPending = 0;
  const int nNext = nNextMarkedUnit(static_cast<int>(k) + 1);
  if (nNext >= 0) {
    vWriteDrConfig(static_cast<U32>(nNext));
    return;
  }
  // While this flag is set, vDownriggerSendSteps gives the command, the zone alarm and the
  // operational data no turn, so it drops as soon as no later unit is marked.
  s_arDownRiggerAttn = static_cast<U16>(s_arDownRiggerAttn & ~DL_SEND_CONFIG);
  vReceivingHalf(0);
}

void vWriteDrCommand(U32) { vWriteReg(RESPONSE_SEND_DOWNRIGGER_COMMAND, 0, GW_REG_DR_COMMAND, s_u16DrCommand); }

void vDrCommandSent(U32) {
  s_u16DrCommand = 0;
  s_arDownRiggerAttn = static_cast<U16>(s_arDownRiggerAttn & ~DL_SEND_COMMAND);
  vReceivingHalf(0);
}

void vWriteDrZoneAlarm(U32) {
  // Starting at 0.0 gives the write a defined value even if the fetch stores nothing.
  float f = 0.0f;
  H_DATABASE_bFetchFloat(FCID("SDDA"), &f, nullptr, nullptr);
  U16 r[2];
  vPutFloat(r, f);
  vWriteRegs(RESPONSE_SEND_DOWNRIGGER_ZONEALARM, 0, GW_REG_DR_ZONE_ALARM, r, 2);
}

void vDrZoneAlarmSent(U32) {
  // After a failed write the flag stays set, and the alarm goes out on a later even tick.
  s_arDownRiggerAttn = static_cast<U16>(s_arDownRiggerAttn & ~DL_SEND_ZONE_ALARM);
  vReceivingHalf(0);
}

void vWriteDrOpData(U32) {
  DR_OPERATIONAL_DATA d{};
  // Loaded afresh on each call, so a retry carries current data.
  T_DOWNRIGGER_vLoadDownriggerOpData(&d);
  // Decided before the write, for vDrOpDataSent to use when the reply is in.
  s_bCalyraEnable = d.u16NumSNTs != 0 ? TRUE : FALSE;
  // The module count must stay second, because vProcessDrOpData looks for it in register 1.
  const U32 a[GW_DR_OPDATA_REGISTERS] = {d.u16NumDRs, d.u16NumSNTs, d.u16Mode1, d.u16Depth1, d.u16Mode2,
                                         d.u16Depth2, d.u16Mode3,   d.u16Depth3, d.u16Mode4, d.u16Depth4,
                                         d.u16Mode5,  d.u16Depth5,  d.u16Mode6,  d.u16Depth6};
  U16 r[GW_DR_OPDATA_REGISTERS];
  for (int i = 0; i < GW_DR_OPDATA_REGISTERS; ++i) r[i] = static_cast<U16>(a[i] & 0xFFFF);
  vWriteRegs(RESPONSE_SEND_DOWNRIGGER_OPDATA, 0, GW_REG_DR_OPDATA, r, GW_DR_OPDATA_REGISTERS);
}

void vWriteDrSnt(U32) {
  const SNT_CONTROL *s = T_DOWNRIGGER_pGetSNTData(0);
  if (s == nullptr) {
    vReceivingHalf(0);
    return;
  }
  const U16 r[GW_DR_SNT_REGISTERS] = {s->u16Depth, s->u16Temp, s->u16Speed, s->u16Light, s->u16BatteryVoltage};
  vWriteRegs(RESPONSE_SEND_REMOTE_SPEEDNTEMP, 0, GW_REG_DR_SNT, r, GW_DR_SNT_REGISTERS);
}

void vDrOpDataSent(U32) {
  // This runs after a failed write too, so lost operational data does not hold back the module's
  // values.
  if (s_bCalyraEnable)
    vWriteDrSnt(0);
  else
    vReceivingHalf(0);
}

// The first unit from k on whose configuration the other unit changed.
int nNextChangedUnit(int k) {
  // Unit k has the bit 0x0004 shifted left by k: unit 0 is 0x0004, unit 3 is 0x0020.
  for (; k < static_cast<int>(DL_MAX_DOWNRIGGERS); ++k)
    if ((s_arDownRiggerAttn & (0x0004U << k)) != 0) return k;
  return -1;
}

void vReadDrConfig(U32 k) {
  s_nActiveDR = static_cast<int>(k);
  // The block address follows the same rule as in vWriteDrConfig; the two must change together.
  vReadRegs(RESPONSE_RECV_DOWNRIGGER_CONFIG, k, static_cast<U16>(GW_REG_DR_CONFIG + GW_DR_CONFIG_REGISTERS * k),
            GW_DR_CONFIG_REGISTERS);
}

void vProcessDrConfig(U32 k) {
  // Unit k is found by adding k, so the units' data identifiers must follow GW_DL_Unit1Config
  // without gaps.
  vToDownriggerTask(static_cast<GATEWAY_DATA_IDS>(GW_DL_Unit1Config + k), GW_DR_CONFIG_REGISTERS);
  const int nNext = nNextChangedUnit(static_cast<int>(k) + 1);
  if (nNext >= 0) {
    vReadDrConfig(static_cast<U32>(nNext));
    return;
  }
  // The bits of all units drop together after the last read. If a read fails midway they stay, and
  // the next round starts again at the lowest changed unit, repeating those already passed on.
  s_arDownRiggerAttn = static_cast<U16>(s_arDownRiggerAttn & ~DL_READ_CONFIG);
  vClearDlAttn(DL_READ_CONFIG);
  T_GATEWAY_vSendAttnPoll(0);
}

void vReadDrCommand(U32) { vReadRegs(RESPONSE_RECV_DOWNRIGGER_COMMAND, 0, GW_REG_DR_COMMAND, 1); }

void vProcessDrCommand(U32) {
  vToDownriggerTask(GW_DL_Command, 1);
  s_arDownRiggerAttn = static_cast<U16>(s_arDownRiggerAttn & ~DL_READ_COMMAND);
  // The local copy and the register are both cleared; with the register left set, a later
  // attention poll would ask for the same command again.
  vClearDlAttn(DL_READ_COMMAND);
  T_GATEWAY_vSendAttnPoll(0);
}

void vReadDrZoneAlarm(U32) { vReadRegs(RESPONSE_RECV_DOWNRIGGER_ZONEALARM, 0, GW_REG_DR_ZONE_ALARM, 2); }

void vProcessDrZoneAlarm(U32) {
  const U16 r[2] = {u16ReplyRegister(0), u16ReplyRegister(1)};
  // The echo keeps bDevicesNewData from flagging DL_SEND_ZONE_ALARM for a value that has just come
  // from the other unit.
  vEchoFloat(FCID("SDDA"), ECHO_SDDA, fGetFloat(r));
  s_arDownRiggerAttn = static_cast<U16>(s_arDownRiggerAttn & ~DL_READ_ZONE_ALARM);
  vClearDlAttn(DL_READ_ZONE_ALARM);
  T_GATEWAY_vSendAttnPoll(0);
}

void vReadDrOpData(U32) { vReadRegs(RESPONSE_RECV_DOWNRIGGER_OPDATA, 0, GW_REG_DR_OPDATA, GW_DR_OPDATA_REGISTERS); }
void vReadDrSnt(U32) { vReadRegs(RESPONSE_RECV_REMOTE_SPEEDNTEMP, 0, GW_REG_DR_SNT, GW_DR_SNT_REGISTERS); }

void vProcessDrOpData(U32) {
  vToDownriggerTask(GW_DL_OpData, GW_DR_OPDATA_REGISTERS);
  // Register 1 is the sender's module count; with zero modules the chain goes straight to the
  // attention poll.
  s_bCalyraEnable = u16ReplyRegister(1) != 0 ? TRUE : FALSE;
  if (s_bCalyraEnable)
    vReadDrSnt(0);
  else
    T_GATEWAY_vSendAttnPoll(0);
}

void vDrOpDataFailed(U32) {
  // With no reply to go by, the module state from the last exchange decides.
  if (s_bCalyraEnable)
    vReadDrSnt(0);
  else
    T_GATEWAY_vSendAttnPoll(0);
}

void vProcessDrSnt(U32) {
  vToDownriggerTask(GW_DL_Calyra, GW_DR_SNT_REGISTERS);
  T_GATEWAY_vSendAttnPoll(0);
}

void vUseRemoteDownrigger(bool bUse) {
  s_bRemoteDownrigger = bUse ? TRUE : FALSE;
  // While this bit is set, vDownriggerReadSteps reads operational data on even ticks; without it,
  // it makes just the reads that are pending.
  s_u16LocalDataRequest = static_cast<U16>(bUse ? s_u16LocalDataRequest | REQ_DOWNRIGGER
                                                : s_u16LocalDataRequest & ~REQ_DOWNRIGGER);
  T_DOWNRIGGER_vGatewayUnitFound(s_bRemoteDownrigger);
  vSetFlag(FCID("AC04"), s_bRemoteDownrigger);
}

bool bSrceOn() {
  U32 v = 0;
  BOOLEAN bValid = FALSE;
  // A missing, invalid or zero entry counts as off.
  return H_DATABASE_bFetchU32(FCID("SRCE"), &v, &bValid, nullptr) && bValid && v != 0;
}

}  // namespace

namespace gateway {

// Resets the state held here and nothing else: the device tasks, the database flags and the host
// status words are not told.
void vDevicesResetState(void) {
  s_bLocalBarometer = s_bRemoteBarometer = FALSE;
  s_bLocalDownrigger = s_bRemoteDownrigger = FALSE;
  s_arDownRiggerAttn = 0;
  s_u16DrCommand = 0;
  s_nActiveDR = 0;
  s_bCalyraEnable = FALSE;
  std::memset(s_au16BpConfig, 0, sizeof s_au16BpConfig);
  std::memset(s_au16BpTrend, 0, sizeof s_au16BpTrend);
}

void vBarometerDeviceChange(void) {
  s_arDeviceChangeStatus = static_cast<U16>(s_arDeviceChangeStatus & ~HOST_BAROMETER);
  // The flag decides the bit, not the change mark, so several on and off messages before this call
  // come down to the last one.
  s_arLocalHostStatus = static_cast<U16>(s_bLocalBarometer ? s_arLocalHostStatus | HOST_BAROMETER
                                                           : s_arLocalHostStatus & ~HOST_BAROMETER);
  // A unit with a barometer of its own keeps its own settings, so the configuration goes just to
  // one without.
  if (s_bLocalBarometer && bRemoteOnlineWithout(HOST_BAROMETER)) T_BAROMETER_vSyncConfig2Meshlane();
}

void vDownriggerDeviceChange(void) {
  s_arDeviceChangeStatus = static_cast<U16>(s_arDeviceChangeStatus & ~HOST_DOWNRIGGER);
  s_arLocalHostStatus = static_cast<U16>(s_bLocalDownrigger ? s_arLocalHostStatus | HOST_DOWNRIGGER
                                                            : s_arLocalHostStatus & ~HOST_DOWNRIGGER);
  if (s_bLocalDownrigger && bRemoteOnlineWithout(HOST_DOWNRIGGER)) {
    T_DOWNRIGGER_vSyncConfig2Meshlane();
    // Starts the walk over the units in vDownriggerSendSteps, which sends the next configuration
    // when the previous one has succeeded.
    s_arDownRiggerAttn |= DL_SEND_CONFIG;
  }
}

void vDevicesRemoteStatus(U16 u16Changed, U16 u16New) {
  if ((u16Changed & HOST_BAROMETER) != 0) {
    // The device attached here wins: if both units have a barometer, the result is FALSE and the
    // remote one is not used.
    s_bRemoteBarometer = (u16New & HOST_BAROMETER) != 0 && !s_bLocalBarometer ? TRUE : FALSE;
    T_BAROMETER_vGatewayUnitFound(s_bRemoteBarometer);
    vSetFlag(FCID("AC01"), s_bRemoteBarometer);
  }
  if ((u16Changed & HOST_DOWNRIGGER) != 0) {
    const bool bOffer = (u16New & HOST_DOWNRIGGER) != 0 && !s_bLocalDownrigger;
    // The menu item is offered whenever the remote device can be used, but the device is taken
    // into use just when SRCE is on as well. When it goes away, bOffer is false and both are
    // withdrawn.
    vOfferRemoteItem(&Remote_Downrigger, MENU_GATEWAY_REMOTE_DOWNRIGGER, FCID("SRCE"), bOffer);
    vUseRemoteDownrigger(bOffer && bSrceOn());
  }
}

void vDevicesRemoteRequest(U16 u16New) {
  // Acts on the rise of the request bit: old 0 and new 1 goes on, 1 and 1 returns.
  // s_u16RemoteDataRequest must still hold the old word at this call.
  if ((u16New & ~s_u16RemoteDataRequest & REQ_DOWNRIGGER) == 0) return;
  T_DOWNRIGGER_vSyncConfig2Meshlane();
  s_arDownRiggerAttn |= DL_SEND_CONFIG;
}

void vBarometerAttention(U16 w) {
  if ((w & BP_ATTN_APPEARED) != 0) {
    // A unit with its own barometer acknowledges the bit and changes nothing else.
    if (!s_bLocalBarometer) {
      T_BAROMETER_vGatewayUnitFound(TRUE);
      vReadRegs(REQUEST_BAROMETER_TREND, 0, GW_REG_BP_TREND, GW_BP_TREND_REGISTERS);
    }
    vClearBpAttn(BP_ATTN_APPEARED);
    return;
  }
  if ((w & BP_ATTN_GONE) != 0) {
    if (!s_bLocalBarometer) T_BAROMETER_vGatewayUnitFound(FALSE);
    vClearBpAttn(BP_ATTN_GONE);
    return;
  }
  // One bit per attention read, in this order; the others wait in the
  // register for later cycles.
  static const U16 kOrder[] = {0x0001, 0x0002, 0x0004, 0x0008, BP_ATTN_CLEAR_HISTORY, 0x0020,
                               0x0040, 0x0080, BP_ATTN_SELFTEST, BP_ATTN_TREND, BP_ATTN_SAMPLE};
  // With w = 0x0021, bit 0x0001 is read first; once its reply has cleared it, a later call finds
  // 0x0020.
  for (U16 u16Bit : kOrder) {
    if ((w & u16Bit) == 0) continue;
    if (u16Bit == BP_ATTN_CLEAR_HISTORY) {
      T_BAROMETER_vClearHistory();
      // Nothing has to be read for this bit, so it is cleared at once; the reads clear theirs when
      // the reply is processed.
      vClearBpAttn(BP_ATTN_CLEAR_HISTORY);
    } else if (u16Bit == BP_ATTN_SELFTEST) {
      vRetryBpRead(REQUEST_BAROMETER_SELFTEST);
    } else if (u16Bit == BP_ATTN_TREND) {
      vRetryBpRead(REQUEST_BAROMETER_TREND);
    } else if (u16Bit == BP_ATTN_SAMPLE) {
      vRetryBpRead(REQUEST_BAROMETER_SAMPLE);
    } else {
      for (const BP_SETTING &s : kBpSettings)
        if (s.u16AttnBit == u16Bit) vReadBpSetting(s);
    }
    return;
  }
  // Reached when none of the listed bits was set. Clearing what is left, such as 0x0800, keeps it
  // from coming up again in later cycles.
  if (w != 0) vClearBpAttn(w);
}

void vDownriggerAttention(U16 w) {
  // The bits of 0x3C03 start no read here and can be acknowledged at once. The mask leaves out
  // 0x0004, the changed bit of unit 0, and the other units' bits above it.
  constexpr U16 DL_ATTN_APPEARED = 0x4000, DL_ATTN_GONE = 0x8000, DL_ATTN_ACK_AT_ONCE = 0x3C03;
  if ((w & DL_ATTN_APPEARED) != 0) {
    if (!s_bLocalDownrigger) T_DOWNRIGGER_vGatewayUnitFound(TRUE);
    vClearDlAttn(DL_ATTN_APPEARED);
  } else if ((w & DL_ATTN_GONE) != 0) {
    if (!s_bLocalDownrigger) T_DOWNRIGGER_vGatewayUnitFound(FALSE);
    vClearDlAttn(DL_ATTN_GONE);
  } else {
    // Collected for vDownriggerReadSteps. The register keeps these bits until the read has
    // succeeded, so a request outlives a failed read.
    s_arDownRiggerAttn |= static_cast<U16>(w & (DL_READ_CONFIG | DL_READ_COMMAND | DL_READ_ZONE_ALARM));
    if ((w & DL_ATTN_ACK_AT_ONCE) != 0) vClearDlAttn(static_cast<U16>(w & DL_ATTN_ACK_AT_ONCE));
  }
}

// The result tells whether the identifier is handled here, not whether anything was sent.
bool bDevicesNewData(FOURCHARID id, U32 v) {
  for (const BP_SETTING &s : kBpSettings) {
    if (id != fc(s.pcId)) continue;
    // The echo is taken first so that it is used up even with no unit linked; a mark left over
    // would swallow a later real change.
    if (!bTakeEcho(s.u16Echo) && s_bUnitFound) {
      // A float goes out high word first: 1.5, or 0x3FC00000, becomes 0x3FC0 and 0x0000. The other
      // kinds send their low 16 bits.
      const U16 r[2] = {static_cast<U16>(v >> 16), static_cast<U16>(v & 0xFFFF)};
      if (s.bFloat())
        vWriteRegs(RESPONSE_NEW_BAROMETER_DATA, 0, s.u16Register, r, 2);
      else
        vWriteReg(RESPONSE_NEW_BAROMETER_DATA, 0, s.u16Register, static_cast<U16>(v));
    }
    return true;
  }
  if (id == FCID("SRCE")) {
    vUseRemoteDownrigger(v != 0 && bRemoteHas(HOST_DOWNRIGGER) && !s_bLocalDownrigger);
    return true;
  }
  if (id == FCID("SDDA")) {
    // Just flagged here; vWriteDrZoneAlarm fetches the value when its turn comes, so several quick
    // changes send the latest.
    if (!bTakeEcho(ECHO_SDDA)) s_arDownRiggerAttn |= DL_SEND_ZONE_ALARM;
    return true;
  }
  return false;
}

bool bDevicesNewGWData(const GATEWAY_DATA_MESSAGE *m) {
  const U8 *d = static_cast<const U8 *>(m->gwdata);
  switch (m->datatype) {
    case GW_BP_Unit_OnOffLine:
      // Taken even with no unit linked, so that the device is already known when the link comes
      // up.
      s_bLocalBarometer = d[0] != 0 ? TRUE : FALSE;
      s_arDeviceChangeStatus |= HOST_BAROMETER;
      return true;
    case GW_DL_Unit_OnOffLine:
      s_bLocalDownrigger = d[0] != 0 ? TRUE : FALSE;
      s_arDeviceChangeStatus |= HOST_DOWNRIGGER;
      return true;
    case GW_BP_Configuration:
    case GW_BP_Clear_History:
    case GW_BP_SelfTest_Data:
    case GW_BP_Sample_Data:
    case GW_BP_Trend_Data:
    case GW_DL_SyncConfig:
    case GW_DL_Command:
      break;
    default:
      return false;
  }
  // Without a linked unit the message counts as handled and its data is dropped.
  if (!s_bUnitFound) return true;
  U16 r[GW_BP_SAMPLE_REGISTERS];
  switch (m->datatype) {
    case GW_BP_Configuration:
      // The configuration comes as big-endian words, samples and trends as native 32-bit values;
      // hence the two ways of reading d.
      for (int i = 0; i < GW_BP_CONFIG_REGISTERS; ++i) s_au16BpConfig[i] = u16Payload(d, i);
      vSyncBarometerConfig(0);
      break;
    case GW_BP_Clear_History:
      vWriteReg(RESPONSE_NEW_BAROMETER_DATA, 0, GW_REG_BP_CLEAR_HISTORY, 1);
      break;
    case GW_BP_SelfTest_Data:
      vWriteReg(RESPONSE_NEW_BAROMETER_DATA, 0, GW_REG_BP_SELFTEST, d[0]);
      break;
    case GW_BP_Sample_Data:
      for (int i = 0; i < GW_BP_SAMPLE_REGISTERS; ++i) r[i] = u16LowOfS32(d, i);
      vWriteRegs(RESPONSE_NEW_BAROMETER_DATA, 0, GW_REG_BP_SAMPLE, r, GW_BP_SAMPLE_REGISTERS);
      break;
    case GW_BP_Trend_Data:
      for (int i = 0; i < GW_BP_TREND_REGISTERS; ++i) s_au16BpTrend[i] = u16LowOfS32(d, i);
      vSyncBarometerTrendWrite(0);
      break;
    case GW_DL_SyncConfig:
      s_arDownRiggerAttn |= DL_SEND_CONFIG;
      break;
    default:  // GW_DL_Command, the word big-endian as the downrigger task puts it
      s_u16DrCommand = u16Payload(d, 0);
      s_arDownRiggerAttn |= DL_SEND_COMMAND;
      break;
  }
  return true;
}

bool bDownriggerSendPending(void) {
  // These go out even if the other unit has not requested downrigger data; operational data is not
  // among them.
  return (s_arDownRiggerAttn & (DL_SEND_CONFIG | DL_SEND_COMMAND | DL_SEND_ZONE_ALARM)) != 0;
}

// Sending half, even ticks: configurations, else the command, else the
// operational data (with the first speed-and-temperature module), else the
// zone alarm; then the receiving half.
void vDownriggerSendSteps(void) {
  // Every way through this method must reach vReceivingHalf, directly or through a reply, or the
  // reads and the attention poll of the cycle are lost.
  if ((s_u32TimerCtr & 1) != 0 || ((s_u16RemoteDataRequest & REQ_DOWNRIGGER) == 0 && !bDownriggerSendPending())) {
    vReceivingHalf(0);
    return;
  }
  if ((s_arDownRiggerAttn & DL_SEND_CONFIG) != 0) {
    s_nActiveDR = 0;
    int k = nNextMarkedUnit(0);
    // With the flag set but no unit marked, unit 0 is sent if it has a configuration.
    if (k < 0 && T_DOWNRIGGER_pGetDownriggerConfig(0) != nullptr) k = 0;
    if (k < 0) {
      // With nothing to send the flag must drop, or it would keep the steps below from their turn.
      s_arDownRiggerAttn = static_cast<U16>(s_arDownRiggerAttn & ~DL_SEND_CONFIG);
      vReceivingHalf(0);
      return;
    }
    vWriteDrConfig(static_cast<U32>(k));
  } else if ((s_arDownRiggerAttn & DL_SEND_COMMAND) != 0) {
    vWriteDrCommand(0);
  } else if ((s_arDownRiggerAttn & DL_SEND_ZONE_ALARM) == 0) {
    // Operational data fills the tick when no zone alarm waits; a waiting alarm takes its place.
    vWriteDrOpData(0);
  } else {
    vWriteDrZoneAlarm(0);
  }
}

// Receiving half, even ticks: changed configurations, else the command,
// else the zone alarm, else the operational data; then the attention poll.
void vDownriggerReadSteps(void) {
  // The same even-tick rule as for sending, here with the local request bit and the pending reads;
  // each path ends in the attention poll.
  if ((s_u32TimerCtr & 1) != 0 ||
      ((s_u16LocalDataRequest & REQ_DOWNRIGGER) == 0 && (s_arDownRiggerAttn & DL_PENDING_READS) == 0)) {
    T_GATEWAY_vSendAttnPoll(0);
    return;
  }
  if ((s_arDownRiggerAttn & DL_READ_CONFIG) != 0) {
    s_nActiveDR = 0;
    // Relies on DL_READ_CONFIG holding no bits but those nNextChangedUnit tests, since a result of
    // -1 would be taken as a unit number.
    vReadDrConfig(static_cast<U32>(nNextChangedUnit(0)));
  } else if ((s_arDownRiggerAttn & DL_READ_COMMAND) != 0) {
    vReadDrCommand(0);
  } else if ((s_arDownRiggerAttn & DL_READ_ZONE_ALARM) != 0) {
    vReadDrZoneAlarm(0);
  } else {
    vReadDrOpData(0);
  }
}

bool bDevicesHandleRx(MSG_SEND_2_ACCESSORY *pMsg) {
  const U32 u32Code = pMsg->private1;
  // The downrigger unit of a configuration request; a reply not of ours may
  // carry any number there.
  const U32 u32Code2 = pMsg->private2 < DL_MAX_DOWNRIGGERS ? pMsg->private2 : DL_MAX_DOWNRIGGERS - 1;
  switch (u32Code) {
    case RESPONSE_SEND_DOWNRIGGER_CONFIG:
      // The arguments are the step to repeat, the retry counter, the step after success and the
      // step after failure, each step with its own argument. The last two keep the chain going, so
      // neither may be left out for downriggers.
      T_GATEWAY_bHandleResponse(pMsg, vWriteDrConfig, u32Code2, &s_nGPSRetry, vDrConfigSent, u32Code2,
                                vToReceivingHalf, 0);
      return true;
    case RESPONSE_SEND_DOWNRIGGER_COMMAND:
      T_GATEWAY_bHandleResponse(pMsg, vWriteDrCommand, 0, &s_nGPSRetry, vDrCommandSent, 0, vToReceivingHalf, 0);
      return true;
    case RESPONSE_SEND_DOWNRIGGER_ZONEALARM:
      T_GATEWAY_bHandleResponse(pMsg, vWriteDrZoneAlarm, 0, &s_nGPSRetry, vDrZoneAlarmSent, 0, vToReceivingHalf, 0);
      return true;
    case RESPONSE_SEND_DOWNRIGGER_OPDATA:
      T_GATEWAY_bHandleResponse(pMsg, vWriteDrOpData, 0, &s_nGPSRetry, vDrOpDataSent, 0, vDrOpDataSent, 0);
      return true;
    case RESPONSE_SEND_REMOTE_SPEEDNTEMP:
      T_GATEWAY_bHandleResponse(pMsg, vWriteDrSnt, 0, &s_nGPSRetry, vToReceivingHalf, 0, vToReceivingHalf, 0);
      return true;
    case RESPONSE_RECV_DOWNRIGGER_CONFIG:
      T_GATEWAY_bHandleResponse(pMsg, vReadDrConfig, u32Code2, &s_nGPSRetry, vProcessDrConfig, u32Code2, vToAttnPoll,
                                0);
      return true;
    case RESPONSE_RECV_DOWNRIGGER_COMMAND:
      T_GATEWAY_bHandleResponse(pMsg, vReadDrCommand, 0, &s_nGPSRetry, vProcessDrCommand, 0, vToAttnPoll, 0);
      return true;
    case RESPONSE_RECV_DOWNRIGGER_ZONEALARM:
      T_GATEWAY_bHandleResponse(pMsg, vReadDrZoneAlarm, 0, &s_nGPSRetry, vProcessDrZoneAlarm, 0, vToAttnPoll, 0);
      return true;
    case RESPONSE_RECV_DOWNRIGGER_OPDATA:
      T_GATEWAY_bHandleResponse(pMsg, vReadDrOpData, 0, &s_nGPSRetry, vProcessDrOpData, 0, vDrOpDataFailed, 0);
      return true;
    case RESPONSE_RECV_REMOTE_SPEEDNTEMP:
      T_GATEWAY_bHandleResponse(pMsg, vReadDrSnt, 0, &s_nGPSRetry, vProcessDrSnt, 0, vToAttnPoll, 0);
      return true;
    case RESPONSE_SYNC_BAROMETER_CONFIG:
      // Barometer traffic has its own retry counter, and no step follows a failure because the
      // tick's downrigger chain does not wait for it.
      T_GATEWAY_bHandleResponse(pMsg, vSyncBarometerConfig, 0, &s_nBarometerRetry, vSyncBarometerTrendData, 0,
                                nullptr, 0);
      return true;
    case RESPONSE_SYNC_BAROMETER_TREND:
      T_GATEWAY_bHandleResponse(pMsg, vSyncBarometerTrendWrite, 0, &s_nBarometerRetry, nullptr, 0, nullptr, 0);
      return true;
    default:
      break;
  }
  // The barometer read codes must be consecutive between these two; a foreign code placed among
  // them would be treated as a sample read.
  if (u32Code >= REQUEST_BAROMETER_ALTITUDE_UNITS && u32Code <= REQUEST_BAROMETER_SAMPLE) {
    T_GATEWAY_bHandleResponse(pMsg, vRetryBpRead, u32Code, &s_nBarometerRetry, vProcessBpRead, u32Code, nullptr, 0);
    return true;
  }
  return false;
}

// The counts must agree with those given to vReadRegs for the same code; 0 stands for a code that
// is not a device read.
int nDevicesReadRegisters(U32 u32Code) {
  switch (u32Code) {
    case RESPONSE_RECV_DOWNRIGGER_CONFIG:
      return GW_DR_CONFIG_REGISTERS;
    case RESPONSE_RECV_DOWNRIGGER_COMMAND:
    case REQUEST_BAROMETER_ALTITUDE_UNITS:
    case REQUEST_BAROMETER_PRESSURE_UNITS:
    case REQUEST_BAROMETER_VOLTAGE_ALARM:
    case REQUEST_BAROMETER_TRENDING:
    case REQUEST_BAROMETER_SELFTEST:
      return 1;
    case RESPONSE_RECV_DOWNRIGGER_ZONEALARM:
    case REQUEST_BAROMETER_ALTITUDE_OFFSET:
    case REQUEST_BAROMETER_PRESSURE_OFFSET:
    case REQUEST_BAROMETER_PRESSURE_ALARM:
      return 2;
    case RESPONSE_RECV_DOWNRIGGER_OPDATA:
      return GW_DR_OPDATA_REGISTERS;
    case RESPONSE_RECV_REMOTE_SPEEDNTEMP:
      return GW_DR_SNT_REGISTERS;
    case REQUEST_BAROMETER_TREND:
      return GW_BP_TREND_REGISTERS;
    case REQUEST_BAROMETER_SAMPLE:
      return GW_BP_SAMPLE_REGISTERS;
    default:
      return 0;
  }
}

}  // namespace gateway
