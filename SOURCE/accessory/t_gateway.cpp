// The link with a second unit through the gateway accessory at bus address 3:
// the accessory relays a block of registers between the two units, so each
// unit writes its own values and reads the other's. This task brings the link
// up when the accessory manager reports the accessory, has the accessory's
// firmware replaced when it is not the one this program carries, announces
// this unit and then runs a 500-ms cycle that writes what the other unit asked
// for, fetches what this unit asked for and polls the accessory's attention
// word (the sensors and devices of the cycle are in t_gateway_share*.cpp). Every exchange is one request to
// the bus task; its reply comes back here and starts the next step.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "accessory/t_acc.h"
#include "accessory/t_gateway.h"
#include "accessory/t_gateway_nav.h"
#include "accessory/u_accessory.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "layer_id.h"
#include "view/u_view.h"
#include "database/u_model.h"
#include "nmea/t_nmea.h"
#include "mbox_id.h"
#include "CHARTLIB/nv_math.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_gateway_private.h"
#include "texts/text_tables.h"

// The NMEA task's services that publish a position and a course from
// whatever source (its GPS receivers, or this link).
BOOLEAN T_NMEA_bUpdateLatLon(POSITION *NewPos, U32 TimeOfPos, U32 DBWritePriority);
float T_NMEA_fUpdateHeading(BOOLEAN bCOGValid, float fCourseOvrGnd, float fSpeedOvrGnd, U32 GPSSourceWritePriority);

// ---- Register map encodings -----------------------------------------------------

namespace {

U16 u16Hi(U32 v) { return static_cast<U16>(v >> 16); }
U16 u16Lo(U32 v) { return static_cast<U16>(v & 0xFFFF); }
// The high word comes first in a register pair: 0x1234 followed by 0x5678 is 0x12345678. The
// encoders split values in the same order.
U32 u32Join(const U16 *r) { return (static_cast<U32>(r[0]) << 16) | r[1]; }

}  // namespace

// Sends the float's bit pattern, not a rounded number, as two registers: 1.0 is 0x3F800000 and
// becomes 0x3F80, 0x0000. The memcpy reads the bits without breaking the language's aliasing
// rules.
void gateway::vPutFloat(U16 *r, float f) {
  U32 u = 0;
  std::memcpy(&u, &f, sizeof u);
  r[0] = u16Hi(u);
  r[1] = u16Lo(u);
}

float gateway::fGetFloat(const U16 *r) {
  const U32 u = u32Join(r);
  float f = 0;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

using gateway::fGetFloat;
using gateway::vPutFloat;

// Fills 13 registers, which r must have room for. The decoder below reads the same positions, so a
// field moved here must be moved there, and the unit at the far end has to agree as well.
void T_GATEWAY_vEncodeIdentification(const CONTROL_HEAD_IDENTIFICATION *pId, U16 *r) {
  r[0] = pId->u16UnitIdNumber;
  r[1] = pId->u16SerialLineNumber;
  r[2] = u16Hi(pId->u32DateCode);
  r[3] = u16Lo(pId->u32DateCode);
  r[4] = u16Hi(pId->u32Model);
  r[5] = u16Lo(pId->u32Model);
  r[6] = pId->u16WaypointVersion;
  r[7] = pId->u16RouteVersion;
  r[8] = pId->u16MaxWaypoints;
  r[9] = pId->u16MaxRoutes;
  r[10] = pId->u16Reserved;
  r[11] = pId->u16RevBits1;
  r[12] = pId->u16RevBits2;
}

void T_GATEWAY_vDecodeIdentification(const U16 *r, CONTROL_HEAD_IDENTIFICATION *pId) {
  pId->u16UnitIdNumber = r[0];
  pId->u16SerialLineNumber = r[1];
  pId->u32DateCode = u32Join(r + 2);
  pId->u32Model = u32Join(r + 4);
  pId->u16WaypointVersion = r[6];
  pId->u16RouteVersion = r[7];
  pId->u16MaxWaypoints = r[8];
  pId->u16MaxRoutes = r[9];
  pId->u16Reserved = r[10];
  pId->u16RevBits1 = r[11];
  pId->u16RevBits2 = r[12];
}

// Packs one satellite into 32 bits: number in bits 0-7, elevation in 8-14, azimuth in 15-23,
// signal in 24-30, used in bit 31. Number 5, elevation 45, azimuth 180, signal 40 and used give
// 0xA85A2D05. Values too wide for their field lose their upper bits instead of spilling into the
// next one.
U32 T_GATEWAY_u32EncodeSatellite(const GATEWAY_SATELLITE *s) {
  return static_cast<U32>(s->u8Number) | (static_cast<U32>(s->u8Elevation & 0x7F) << 8) |
         (static_cast<U32>(s->u16Azimuth & 0x1FF) << 15) | (static_cast<U32>(s->u8Snr & 0x7F) << 24) |
         (s->bUsed ? 0x80000000U : 0U);
}

// Undoes the packing with the same shifts and masks; the sign bit of the word becomes the used
// flag.
GATEWAY_SATELLITE T_GATEWAY_sDecodeSatellite(U32 w) {
  GATEWAY_SATELLITE s{};
  s.u8Number = static_cast<U8>(w & 0xFF);
  s.u8Elevation = static_cast<U8>((w >> 8) & 0x7F);
  s.u16Azimuth = static_cast<U16>((w >> 15) & 0x1FF);
  s.u8Snr = static_cast<U8>((w >> 24) & 0x7F);
  s.bUsed = (w & 0x80000000U) != 0 ? TRUE : FALSE;
  return s;
}

// Fills 22 registers. The satellite count takes a single register, so the float after it starts at
// the odd index 19. The satellite words, when they are sent, follow directly behind this block.
void T_GATEWAY_vEncodeGpsPosition(const GATEWAY_GPS_POSITION_DATA *p, U16 *r) {
  r[0] = u16Hi(p->Time);
  r[1] = u16Lo(p->Time);
  r[2] = p->FixType;
  r[3] = p->GpsMode;
  vPutFloat(r + 4, p->Latitude);
  vPutFloat(r + 6, p->Longitude);
  vPutFloat(r + 8, p->HDOP);
  vPutFloat(r + 10, p->EPE);
  vPutFloat(r + 12, p->Altitude);
  vPutFloat(r + 14, p->SpeedOvrGnd);
  vPutFloat(r + 16, p->CourseOvrGnd);
  r[18] = p->NumberSatellites;
  vPutFloat(r + 19, p->AgeDifferential);
  r[21] = p->ReferenceStation;
}

// Mirrors the encoder position by position; r must hold the complete 22 registers.
void T_GATEWAY_vDecodeGpsPosition(const U16 *r, GATEWAY_GPS_POSITION_DATA *p) {
  p->Time = u32Join(r);
  p->FixType = r[2];
  p->GpsMode = r[3];
  p->Latitude = fGetFloat(r + 4);
  p->Longitude = fGetFloat(r + 6);
  p->HDOP = fGetFloat(r + 8);
  p->EPE = fGetFloat(r + 10);
  p->Altitude = fGetFloat(r + 12);
  p->SpeedOvrGnd = fGetFloat(r + 14);
  p->CourseOvrGnd = fGetFloat(r + 16);
  p->NumberSatellites = r[18];
  p->AgeDifferential = fGetFloat(r + 19);
  p->ReferenceStation = r[21];
}

// The mark is written as the float nearest 0.0001; it is compared the same way.
BOOLEAN T_GATEWAY_bCourseValid(float fCourse) { return fCourse == GW_NO_COURSE ? FALSE : TRUE; }

// ---- The task's state ------------------------------------------------------------

namespace gateway {

std::atomic<ACCESSORY_STATUS> s_eAccesoryStatus{ACCESSORY_NOT_FOUND};  // the view task reads it
// TRUE only while an accessory with an acceptable version is in use. The timer, the failure
// handlers and the sending of changed settings test it before they make requests.
BOOLEAN s_bUnitFound = FALSE;
// Until this is set, a found accessory is only noted; the start of the system then handles it as
// if it had just been found.
BOOLEAN s_bRunSystemFlag = FALSE;
// TRUE while the next reset report from the accessory is expected. That one is cleared and
// ignored, whereas a later one restarts the link.
BOOLEAN s_bFirstReset = TRUE;
// Set only after the other unit's identification has been read and its protocol accepted, which is
// later than its on-link bit.
BOOLEAN s_bRemoteOnLine = FALSE;
// Set when the other unit's protocol does not fit. The cycle then skips its sending half until the
// link is taken down or restarted.
BOOLEAN s_bRemoteLockedOut = FALSE;
BOOLEAN s_bSyncInProgress = FALSE;
// Set when a tick starts a cycle and cleared by the reply to the attention poll that ends it, or
// by stopping the timer. Ticks that arrive in between start nothing.
BOOLEAN s_bCycleInFlight = FALSE;
// A status write was given up; the next tick that starts a cycle repeats it with
// s_u32ConnectStatusCode, which tells the form of the write.
BOOLEAN s_bConnectStatusDue = FALSE;
// A status read was given up although its attention bit had been cleared, so the next poll must
// act as if the bit were still set.
BOOLEAN s_bSecondaryAttnDue = FALSE;
U32 s_u32ConnectStatusCode = 0;
BOOLEAN s_bTimerRunning = FALSE;
S32 s_s32TimerFirstMs = -1;
MBOX s_mboxAccTsk = 0;
U32 s_u32TimerCtr = 0;
U16 s_arLocalHostStatus = 0;
U16 s_arRemoteHostStatus = 0;
// What this unit asks the other for, as REQ_ bits. s_u16RemoteDataRequest is the opposite
// direction and decides what this unit writes.
U16 s_u16LocalDataRequest = 0;
U16 s_u16RemoteDataRequest = 0;
NAVLINK_CONNECTION_MODE s_tRemoteConnection = NAVLINK_CONNECT_UNKNOWN;
U16 s_arDeviceChangeStatus = 0;
U16 s_arAttnPoll = 0;
U32 s_u32SystemState = 0;
U16 s_u16SoftwareVersion = 0;
U16 s_u16UnitType = 0;
void *s_vpDownloadControl = nullptr;
// Failure counts are kept per group of requests, not per request: a good reply to one request of a
// group also clears the count of the others that share it.
GATEWAY_RETRY s_nGatewayRetry;
GATEWAY_RETRY s_nGPSRetry;
GATEWAY_RETRY s_nBarometerRetry;
GATEWAY_RETRY s_nDownriggerRetry;
GATEWAY_RETRY s_nTemperatureRetry;
GATEWAY_RETRY s_nDepthRetry;
CONTROL_HEAD_IDENTIFICATION s_sRemoteId{};
// The position read from the link, which this unit publishes. Despite the similar name,
// s_sRemoteGpsPosition below goes the other way: it gathers this unit's own GPS records for the
// other unit.
GATEWAY_GPS_POSITION_DATA s_sRemoteGps{};
GATEWAY_SATELLITE_DATA s_sRemoteSatellites{};
// One bit per GPS source id that is present, on either unit. The automatic choice scans it from
// the lowest id up.
U32 s_u32GPS_Sources = 0;
// The id of the link source now in use, or 0 when this unit uses its own GPS or has none.
U32 s_u32GPS_Override = 0;
GATEWAY_GPS_POSITION_DATA s_sRemoteGpsPosition{};
GATEWAY_SATELLITE_DATA s_sRemoteGpsSatellite{};

namespace {
void vSleepMs(U32 u32Ms) { L_CLOCK_Sleep(static_cast<S32>(u32Ms)); }
U32 u32NowMs() { return static_cast<U32>(L_CLOCK_qwGetTimeInMillis()); }
// The timer block, allocated at the first start and then reused. Only vResetState releases it.
TIMER_INFO *s_pclkblk = nullptr;
// What a cycle that stops waits for, said once it has waited this long.
constexpr U32 STALL_TICKS = 20;
U32 s_u32StalledTicks = 0;
U32 s_u32LastSent = 0;
U32 s_u32LastReply = 0;
}  // namespace

// The sleep and the clock are reached through pointers so that they can be replaced; vResetState
// puts the real ones back.
void (*s_pfSleepMs)(U32) = vSleepMs;
U32 (*s_pfNowMs)(void) = u32NowMs;

// Brings the task to its starting state and must run before T_GATEWAY_vInit, which builds on the
// values set here.
void vResetState(void) {
  s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
  s_bUnitFound = FALSE;
  s_bRunSystemFlag = FALSE;
  s_bFirstReset = TRUE;
  s_bRemoteOnLine = FALSE;
  s_bRemoteLockedOut = FALSE;
  s_bSyncInProgress = FALSE;
  s_bCycleInFlight = FALSE;
  s_bConnectStatusDue = FALSE;
  s_bSecondaryAttnDue = FALSE;
  s_u32StalledTicks = s_u32LastSent = s_u32LastReply = 0;
  s_u32ConnectStatusCode = 0;
  if (s_pclkblk != nullptr) {
    // The timer is stopped before its block is released, so that it cannot fire from a block
    // already given back.
    L_TIMER_Stop(s_pclkblk);
    L_TIMER_Release(s_pclkblk);
    s_pclkblk = nullptr;
  }
  s_bTimerRunning = FALSE;
  s_s32TimerFirstMs = -1;
  s_mboxAccTsk = 0;
  s_u32TimerCtr = 0;
  s_arLocalHostStatus = HOST_FIXED_VALUE;
  s_arRemoteHostStatus = 0;
  s_u16LocalDataRequest = 0;
  s_u16RemoteDataRequest = 0;
  s_tRemoteConnection = NAVLINK_CONNECT_UNKNOWN;
  s_arDeviceChangeStatus = 0;
  s_arAttnPoll = 0;
  s_u32SystemState = 0;
  s_u16SoftwareVersion = 0;
  s_u16UnitType = 0;
  s_vpDownloadControl = nullptr;
  for (GATEWAY_RETRY *r : {&s_nGatewayRetry, &s_nGPSRetry, &s_nBarometerRetry, &s_nDownriggerRetry,
                           &s_nTemperatureRetry, &s_nDepthRetry})
    *r = GATEWAY_RETRY{};
  s_sRemoteId = CONTROL_HEAD_IDENTIFICATION{};
  s_sRemoteGps = GATEWAY_GPS_POSITION_DATA{};
  s_sRemoteSatellites = GATEWAY_SATELLITE_DATA{};
  s_u32GPS_Sources = 0;
  s_u32GPS_Override = 0;
  s_sRemoteGpsPosition = GATEWAY_GPS_POSITION_DATA{};
  // A zeroed course would pass for a valid heading of due north, so the record starts with the
  // no-course mark until a record with a course arrives.
  s_sRemoteGpsPosition.CourseOvrGnd = GW_NO_COURSE;
  s_sRemoteGpsSatellite = GATEWAY_SATELLITE_DATA{};
  s_pfSleepMs = vSleepMs;
  s_pfNowMs = u32NowMs;
  vShareResetState();
}

// Starts or restarts the cycle timer: the first tick after s32FirstMs, then one each GW_CYCLE_MS.
// If no timer block can be had, it returns with the running flag unchanged.
void vStartTimer(S32 s32FirstMs) {
  if (s_pclkblk == nullptr) s_pclkblk = L_TIMER_Allocate();
  if (s_pclkblk == nullptr) return;
  L_TIMER_Start(s_pclkblk, s32FirstMs, static_cast<S32>(GW_CYCLE_MS), SEMA_TIMER_GATEWAY);
  s_bTimerRunning = TRUE;
  s_s32TimerFirstMs = s32FirstMs;
}

void vStopTimer() {
  if (s_pclkblk != nullptr) L_TIMER_Stop(s_pclkblk);
  s_bTimerRunning = FALSE;
  // The poll that would have ended the current cycle may no longer be answered. Left set, the flag
  // would hold up the ticks after a restart.
  s_bCycleInFlight = FALSE;
}

}  // namespace gateway

using namespace gateway;

// The image is carried as program data and never interpreted here: a head of
// four bytes, then the code the accessory is given.
const U8 s_u8gateway_code[GW_IMAGE_SIZE] = {};

namespace {

// Reads exactly four characters, so the string must have at least that many.
FOURCHARID fcid(const char *s) { return FCID(s[0], s[1], s[2], s[3]); }

void vSetU32(FOURCHARID id, U32 v, U32 u32Priority = P_NORMAL) { H_DATABASE_bUpdateValueU32(id, v, u32Priority); }

// Registers this task's mailbox for each item. The three flags choose the occasions: the value
// changed, it became invalid, or it was written, even with the same value.
void vSubscribe(std::initializer_list<const char *> ids, BOOLEAN bChanged, BOOLEAN bInvalid, BOOLEAN bUpdated) {
  for (const char *id : ids)
    H_DATABASE_bRegisterForDataWithConditions(fcid(id), M_GATEWAY, bChanged, bInvalid, bUpdated);
}

void vUnsubscribe(std::initializer_list<const char *> ids) {
  for (const char *id : ids) H_DATABASE_vUnregisterMailbox(fcid(id), M_GATEWAY);
}

// The text in the unit's language.
const char *pcText(const char *const *ppcTable) {
  // A language number outside the table selects the first text.
  const int n = nCurrentLanguage();
  return ppcTable[n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? n : 0];
}

// An item that is absent, invalid or zero counts as false alike.
bool bItemTrue(const char *id) {
  U32 v = 0;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(fcid(id), &v, &bValid, nullptr) && bValid && v != 0;
}

const char *pcModelName() {
  U32 u = MODEL_UNKNOWN;
  H_DATABASE_bFetchU32(FCID("SMDL"), &u, nullptr, nullptr);
  return MODEL_pcFetchModelText(static_cast<MODEL_TYPE>(u));
}

// The English text with each "#" replaced by the next name, into the link's
// message buffer, and shown.
void vShowMessage(const char *const *ppcTable, const char *pcFirst, const char *pcSecond) {
  // The bounds leave room for the closing zero, so a long text is cut at GW_MSG_BUFFER - 1
  // characters. At most two marks are replaced; with a null name the mark itself stays in the
  // text.
  char *pcOut = T_GATEWAY_NAV_vGetGatewayMsgBuffer();
  const char *apcNames[2] = {pcFirst, pcSecond};
  size_t o = 0;
  int nName = 0;
  for (const char *p = pcText(ppcTable); *p != '\0' && o + 1 < GW_MSG_BUFFER; ++p) {
    if (*p == '#' && nName < 2 && apcNames[nName] != nullptr) {
      for (const char *q = apcNames[nName++]; *q != '\0' && o + 1 < GW_MSG_BUFFER; ++q) pcOut[o++] = *q;
      continue;
    }
    pcOut[o++] = *p;
  }
  pcOut[o] = '\0';
  log_me("gateway: %s", pcOut);
  T_GATEWAY_NAV_vSetGatewayAlarm(pcOut);
}

// A link event for the navigation-data link task goes to its own mailbox,
// where it is handled at once; the changes mailbox it also reads holds only
// this unit's changes to be written, and would drop an event as a change it
// cannot write.
void vSendNav(GATEWAY_DATA_IDS eId, const void *pvData, U32 u32Bytes) {
  // Message and payload are two allocations, and both pass to the receiver with the send. The
  // payload is copied, so callers may hand in the address of a local variable.
  auto *p = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  p->Header.Cmd = CMD_ID_GATEWAY_DATA;
  p->datatype = eId;
  p->datasrc = ID_INVALID;
  p->gwdata = H_MEMORY_pvCalloc(1, u32Bytes);
  std::memcpy(p->gwdata, pvData, u32Bytes);
  L_MBOX_Send(M_GATEWAY_NAV, &p->Header.msghdr, NORMAL_PRIORITY, 0);
}

// The reply whose follow-on or failure function runs.
MSG_SEND_2_ACCESSORY *s_pCurrentReply = nullptr;

// True when either unit reports a synchronisation. Navigation and storage attentions are not
// forwarded during that time.
bool bEitherSyncing() { return ((s_arLocalHostStatus | s_arRemoteHostStatus) & HOST_SYNC) != 0; }

}  // namespace

// ---- Requests ----

void gateway::vReadRegs(GATEWAY_RESPONSE eCode, U32 u32Code2, U16 u16Register, int nRegisters) {
  // Noted only for the log line about a stalled cycle, which names the last request and the last
  // reply.
  s_u32LastSent = eCode;
  U_ACCESSORY_vSendReceiveMessage(eCode, u32Code2, s_mboxAccTsk, M_GATEWAY, u16Register, nRegisters,
                                  GATEWAY_ADDRESS);
}

// Builds a write frame and hands it to the bus task. The values are put into the frame before this
// returns, so they may come from the caller's stack. A retry builds a new frame.
void gateway::vWriteRegs(GATEWAY_RESPONSE eCode, U32 u32Code2, U16 u16Register, const U16 *pu16Values,
                         int nRegisters) {
  U8 *pFrame = U_ACCESSORY_pu8GetTxMessageBuffer(nRegisters, GATEWAY_ADDRESS);
  // Bytes 2 and 3 carry the register address, high byte first: register 0x0102 goes out as 0x01,
  // 0x02.
  pFrame[2] = static_cast<U8>(u16Register >> 8);
  pFrame[3] = static_cast<U8>(u16Register & 0xFF);
  for (int i = 0; i < nRegisters; ++i) U_ACCESSORY_vInsertRegister(pFrame, i, pu16Values[i]);
  s_u32LastSent = eCode;
  U_ACCESSORY_vSendTransmitMessage(pFrame, eCode, u32Code2, s_mboxAccTsk, M_GATEWAY);
}

void gateway::vWriteReg(GATEWAY_RESPONSE eCode, U32 u32Code2, U16 u16Register, U16 u16Value) {
  vWriteRegs(eCode, u32Code2, u16Register, &u16Value, 1);
}

const MSG_SEND_2_ACCESSORY *gateway::pCurrentReply(void) { return s_pCurrentReply; }

// Usable only while T_GATEWAY_vHandleRx is running a reply's handlers; at other times there is no
// current reply and the pointer is null.
U16 gateway::u16ReplyRegister(int nIndex) { return U_ACCESSORY_vExtractRegister(s_pCurrentReply->pu8Receive, nIndex); }

// A device bit counts only together with the on-link bit, so bits left over from a unit that has
// gone are not believed.
bool gateway::bRemoteHas(U16 u16HostBit) {
  return (s_arRemoteHostStatus & HOST_ON_LINK) != 0 && (s_arRemoteHostStatus & u16HostBit) != 0;
}

namespace {
void vRead(GATEWAY_RESPONSE eCode, U32 u32Code2, U16 u16Register, int nRegisters) {
  vReadRegs(eCode, u32Code2, u16Register, nRegisters);
}
void vWrite(GATEWAY_RESPONSE eCode, U32 u32Code2, U16 u16Register, const U16 *pu16Values, int nRegisters) {
  vWriteRegs(eCode, u32Code2, u16Register, pu16Values, nRegisters);
}
void vWrite1(GATEWAY_RESPONSE eCode, U32 u32Code2, U16 u16Register, U16 u16Value) {
  vWriteReg(eCode, u32Code2, u16Register, u16Value);
}
}  // namespace

// First step of the start-up: writes who this unit is and what it supports. The unused parameter
// gives it the signature T_GATEWAY_bHandleResponse needs to call it as a retry.
void T_GATEWAY_vSendIdentification(U32) {
  U32 u = 0;
  CONTROL_HEAD_IDENTIFICATION id{};
  H_DATABASE_bFetchU32(FCID("SENU"), &u, nullptr, nullptr);
  id.u16UnitIdNumber = static_cast<U16>(u);
  // Cleared again so that a failed second fetch sends 0 and not the unit number read just before.
  u = 0;
  H_DATABASE_bFetchU32(FCID("SEIU"), &u, nullptr, nullptr);
  id.u16SerialLineNumber = static_cast<U16>(u);
  H_DATABASE_bFetchU32(FCID("SEDU"), &id.u32DateCode, nullptr, nullptr);
  H_DATABASE_bFetchU32(FCID("SMDL"), &id.u32Model, nullptr, nullptr);
  id.u16WaypointVersion = GW_WAYPOINT_VERSION;
  id.u16RouteVersion = GW_ROUTE_VERSION;
  id.u16MaxWaypoints = GW_MAX_WAYPOINTS;
  id.u16MaxRoutes = GW_MAX_ROUTES;
  id.u16RevBits1 = GW_REVBITS1;
  U16 r[GW_IDENTIFICATION_REGISTERS];
  T_GATEWAY_vEncodeIdentification(&id, r);
  vWrite(RESPONSE_STARTUP_SEQUENCE__IDENTIFY_SELF, 0, GW_REG_IDENTIFICATION, r, GW_IDENTIFICATION_REGISTERS);
}

// Reads the same registers this unit writes its own identification to; the accessory answers with
// the other unit's values.
void T_GATEWAY_vRequestRevLevel(U32 u32Code2) {
  vRead(RESPONSE_RUNTIME__REMOTE_REVLEVEL, u32Code2, GW_REG_IDENTIFICATION, GW_IDENTIFICATION_REGISTERS);
}

// One read fetches connection mode, host status and data request, which vProcessStartupStatus
// takes as registers 0, 1 and 2.
void T_GATEWAY_vRequestStartupStatus(U32) {
  vRead(RESPONSE_STARTUP_SEQUENCE__FETCH_STATUS, 0, GW_REG_CONNECTION_MODE, GW_STARTUP_STATUS_REGISTERS);
}

void T_GATEWAY_vSendConnectStatus(U32 u32Code) {
  const U16 r[2] = {s_arLocalHostStatus, s_u16LocalDataRequest};
  // Host status and data request are neighbouring registers. Two of the codes write both in one
  // request, the rest only the status. The code also travels as the second code, so a retry
  // repeats the same form.
  const bool bBoth =
      u32Code == RESPONSE_STARTUP_SEQUENCE__SEND_CONNECTION_STATUS || u32Code == RESPONSE_SEND_HOSTSTATUS_DATAREQ;
  vWrite(static_cast<GATEWAY_RESPONSE>(u32Code), u32Code, GW_REG_HOST_STATUS, r, bBoth ? 2 : 1);
}

void T_GATEWAY_vSendDataRequest(U32) {
  vWrite1(RESPONSE_NEW_DATA_REQUEST, 0, GW_REG_DATA_REQUEST, s_u16LocalDataRequest);
}

void T_GATEWAY_vRequestRemoteStatus(U32) { vRead(REQUEST_REMOTE_STATUS, 0, GW_REG_HOST_STATUS, 1); }

void T_GATEWAY_vRequestSecondaryAttn(U32) {
  vRead(REQUEST_SECONDARY_ATTENTION, 0, GW_REG_HOST_STATUS, GW_SECONDARY_ATTN_REGISTERS);
}

void T_GATEWAY_vSendAttnPoll(U32) { vRead(REQUEST_ATTENTION_POLL, 0, GW_REG_ATTENTION, 1); }

// The bits go along as the second code too, so that a retry clears exactly these and not whatever
// has been raised since.
void T_GATEWAY_vClearAttentionFlag(U32 u32Bits) {
  vWrite1(RESPONSE_CLEAR_ATTENTION, u32Bits, GW_REG_ATTENTION, static_cast<U16>(u32Bits));
}

void T_GATEWAY_vTransmitReset(U32) { vWrite1(RESPONSE_RESETING, 0, GW_REG_RESET, ACC_RESET_VALUE); }

void T_GATEWAY_vSendClearAll(U32 u32Mask) {
  vWrite1(RESPONSE_CLEAR_ALL, u32Mask, GW_REG_CLEAR_ALL, static_cast<U16>(u32Mask));
}

namespace {

// The satellite words lie directly behind the position, so a single longer read from the same
// start register fetches both.
void vRecvGps(bool bSatellites) {
  if (bSatellites)
    vRead(RESPONSE_RECV_GPS_SAT, 0, GW_REG_GPS_POSITION, GW_GPS_WITH_SATELLITES_REGISTERS);
  else
    vRead(RESPONSE_RECV_GPS_POS, 0, GW_REG_GPS_POSITION, GW_GPS_POSITION_REGISTERS);
}

// Local data request bits kept when the other unit goes: the accessory's own
// GPS and its satellites do not depend on the other unit.
constexpr U16 REQ_KEPT_OFFLINE = REQ_GATEWAY_GPS | REQ_SATELLITES;

// Publishes s_bUnitFound in the database. Callers change the flag first and then call this.
void vWriteNlUf() { H_DATABASE_bUpdateEverythingU32(FCID("NLUF"), s_bUnitFound, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER); }

}  // namespace

// ---- Remote status ----------------------------------------------------------------

void T_GATEWAY_vUpdateRemoteStatus(U16 ar_NewStatus) {
  // The exclusive-or leaves just the bits that differ. Each block below acts on a change and not
  // on a level, so repeating the same status does nothing.
  const U16 u16Changed = static_cast<U16>(ar_NewStatus ^ s_arRemoteHostStatus);
  if (u16Changed == 0) return;
  // Several blocks below may alter the request. Comparing at the end sends it once at most, with
  // its final value.
  const U16 u16OldRequest = s_u16LocalDataRequest;
  if ((u16Changed & HOST_ON_LINK) != 0) {
    if ((ar_NewStatus & HOST_ON_LINK) != 0) {
      // Being on the link is not enough to count as on line: the other unit's identification is
      // read first, and vProcessRevLevel decides.
      T_GATEWAY_vRequestRevLevel(RESPONSE_RUNTIME__REMOTE_REVLEVEL);
      // The newcomer has no barometer and this unit does, so the device is marked for the
      // device-change step of the next tick. The downrigger is treated in the same way.
      if ((ar_NewStatus & HOST_BAROMETER) == 0 && (s_arLocalHostStatus & HOST_BAROMETER) != 0)
        s_arDeviceChangeStatus |= HOST_BAROMETER;
      if ((ar_NewStatus & HOST_DOWNRIGGER) == 0 && (s_arLocalHostStatus & HOST_DOWNRIGGER) != 0)
        s_arDeviceChangeStatus |= HOST_DOWNRIGGER;
    } else {
      // Nothing can be asked of a unit that has left, so its request is dropped and this unit
      // keeps only the bits the accessory can serve alone.
      s_bRemoteOnLine = FALSE;
      s_u16RemoteDataRequest = 0;
      s_u16LocalDataRequest &= REQ_KEPT_OFFLINE;
      vSetU32(FCID("RONL"), FALSE);
    }
  }
  if ((u16Changed & HOST_SYNC) != 0) {
    s_bSyncInProgress = (ar_NewStatus & HOST_SYNC) != 0 ? TRUE : FALSE;
    // If the other unit left in this same change, the flag has just been cleared above and the
    // navigation task gets no synchronisation event.
    if (s_bRemoteOnLine) {
      const U8 u8Sync = s_bSyncInProgress;
      vSendNav(GW_ND_Remote_SyncStatus, &u8Sync, 1);
    }
  }
  struct RemoteGps {
    U16 u16HostBit;
    GPS_SOURCE_ID eId;
    FOURCHARID gone;
  };
  for (const RemoteGps &g : {RemoteGps{HOST_INTERNAL_GPS, ID_REMOTE_INTERNAL_GPS, FCID("GPSR")},
                             RemoteGps{HOST_EXTERNAL_GPS, ID_REMOTE_EXTERNAL_GPS, FCID("GPSX")}}) {
    if ((u16Changed & g.u16HostBit) == 0) continue;
    if ((ar_NewStatus & g.u16HostBit) != 0) {
      s_u32GPS_Sources |= GPS_SOURCE_BIT(g.eId);
      T_NMEA_vGPSDetectedByID(g.eId);
    } else {
      // Removes the source before the choice is made again, otherwise the automatic choice could
      // pick the receiver that has just gone.
      s_u32GPS_Sources &= ~GPS_SOURCE_BIT(g.eId);
      vSetU32(g.gone, 0);
    }
    T_GATEWAY_vCheckGpsOverride(FALSE);
  }
  if ((u16Changed & HOST_CONNECTION_MASK) != 0) {
    // The connection mode sits one bit up in the status word, hence the shift. The writers of the
    // local status shift it left by one.
    s_tRemoteConnection = static_cast<NAVLINK_CONNECTION_MODE>((ar_NewStatus & HOST_CONNECTION_MASK) >> 1);
    vSetU32(FCID("RNLC"), s_tRemoteConnection);
    if (s_tRemoteConnection != NAVLINK_CONNECT_FULL) vSetU32(FCID("RMNU"), FALSE);
  }
  // Stored before the shared devices are told, so that bRemoteHas already answers from the new
  // status; what changed is passed along separately.
  s_arRemoteHostStatus = ar_NewStatus;
  vShareRemoteStatus(u16Changed, ar_NewStatus);
  if (s_u16LocalDataRequest != u16OldRequest) T_GATEWAY_vSendDataRequest(0);
}

// Decides which GPS feeds this unit and turns that into at most one GPS request bit. Call it after
// the sources or the user's choice change. With FALSE the new request is only stored, for callers
// that send it themselves together with other changes.
void T_GATEWAY_vCheckGpsOverride(BOOLEAN bSendRemoteReq) {
  U32 u32Chosen = 0;
  BOOLEAN bValid = FALSE;
  // Held means that the user's setting exists, is valid and is not 0; otherwise the source is
  // chosen automatically.
  const bool bHeld = H_DATABASE_bFetchU32(FCID("SGPP"), &u32Chosen, &bValid, nullptr) && bValid && u32Chosen != 0;
  if (bHeld && u32Chosen == s_u32GPS_Override) return;
  if (!bHeld && s_u32GPS_Override == ID_AUTO_SELECT) return;
  const U16 u16Old = s_u16LocalDataRequest;
  if (!bHeld || u32Chosen == ID_AUTO_SELECT) {
    u32Chosen = 0;
    // The lowest id present wins. If no bit is set the choice stays 0, which is treated as no GPS
    // below.
    for (U32 id = 0; id < 32; ++id) {
      if ((s_u32GPS_Sources & GPS_SOURCE_BIT(id)) != 0) {
        u32Chosen = id;
        break;
      }
    }
  }
  if (u32Chosen == ID_EXTERNAL_GPS || u32Chosen == ID_INTERNAL_GPS || u32Chosen == 0) {
    // This unit's own GPS, or none: nothing from the link.
    s_u32GPS_Override = 0;
    s_u16LocalDataRequest &= static_cast<U16>(~REQ_ANY_GPS);
  } else {
    s_u32GPS_Override = u32Chosen;
    const U16 u16Bit = u32Chosen == ID_REMOTE_EXTERNAL_GPS    ? REQ_EXTERNAL_GPS
                       : u32Chosen == ID_REMOTE_INTERNAL_GPS  ? REQ_INTERNAL_GPS
                       : u32Chosen == ID_GATEWAY_ATTACHED_GPS ? REQ_GATEWAY_GPS
                                                              : 0;
    // The old GPS bit is removed before the new one goes in, so two sources are never requested
    // together. An id without a bit of its own requests nothing.
    s_u16LocalDataRequest = static_cast<U16>((s_u16LocalDataRequest & ~REQ_ANY_GPS) | u16Bit);
  }
  // Satellites travel only as part of a GPS read, so the bit has no meaning once no source is
  // requested.
  if ((s_u16LocalDataRequest & REQ_ANY_GPS) == 0) s_u16LocalDataRequest &= static_cast<U16>(~REQ_SATELLITES);
  if (s_u16LocalDataRequest == u16Old) return;
  log_me("gateway: GPS from the link: source %u, request 0x%04X", static_cast<unsigned>(s_u32GPS_Override),
         static_cast<unsigned>(s_u16LocalDataRequest));
  if (bSendRemoteReq) T_GATEWAY_vSendDataRequest(0);
}

namespace {

void vRemoteDataRequest(U16 u16Request) {
  // Called while s_u16RemoteDataRequest still holds the former request, so that the callee can
  // compare old and new.
  vShareRemoteRequest(u16Request);
  s_u16RemoteDataRequest = u16Request;
}

void vProcessRevLevel(U32) {
  const MSG_SEND_2_ACCESSORY *m = s_pCurrentReply;
  U16 r[GW_IDENTIFICATION_REGISTERS];
  for (int i = 0; i < GW_IDENTIFICATION_REGISTERS; ++i) r[i] = U_ACCESSORY_vExtractRegister(m->pu8Receive, i);
  T_GATEWAY_vDecodeIdentification(r, &s_sRemoteId);
  // Only the link-protocol bit decides. Without it the user is told both model names, the other
  // unit never becomes on line and it is locked out of the sending half.
  if ((s_sRemoteId.u16RevBits1 & GW_REVBIT_LINK_PROTOCOL) != 0) {
    s_bRemoteOnLine = TRUE;
    vSetU32(FCID("RONL"), TRUE);
    return;
  }
  vShowMessage(Remote_Version_Incompatible, pcModelName(),
               MODEL_pcFetchModelText(static_cast<MODEL_TYPE>(s_sRemoteId.u32Model)));
  s_bRemoteLockedOut = TRUE;
}

void vProcessStartupStatus(U32);

}  // namespace

// 'SEND HOST STATUS' of start-up: this unit joins the link.
static void T_GATEWAY_vSendStartupLocalHostStatus(U32) {
  // Builds the status word bit by bit and writes it once at the end. The items are subscribed
  // before they are read, so a change between the two arrives as a message instead of being lost.
  s_arLocalHostStatus |= HOST_ON_LINK;
  H_DATABASE_bRegisterForDataWithConditions(FCID("GPSE"), M_GATEWAY, TRUE, FALSE, FALSE);
  if (bItemTrue("GPSE")) s_arLocalHostStatus |= HOST_EXTERNAL_GPS;
  s_u32GPS_Sources |= bItemTrue("GPSE") ? GPS_SOURCE_BIT(ID_EXTERNAL_GPS) : 0;
  H_DATABASE_bRegisterForDataWithConditions(FCID("SGPP"), M_GATEWAY, TRUE, FALSE, FALSE);
  // FALSE because the status write below carries the data request as well.
  T_GATEWAY_vCheckGpsOverride(FALSE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("SSEN"), M_GATEWAY, TRUE, FALSE, FALSE);
  if (bItemTrue("SSEN")) s_arLocalHostStatus |= HOST_DEPTH;
  T_GATEWAY_vSendConnectStatus(RESPONSE_STARTUP_SEQUENCE__SEND_CONNECTION_STATUS);
}

namespace {

void vProcessStartupStatus(U32) {
  const MSG_SEND_2_ACCESSORY *m = s_pCurrentReply;
  const U16 u16Mode = U_ACCESSORY_vExtractRegister(m->pu8Receive, 0);
  // A mode outside the known range leaves the mode bits of the local status as they were, though
  // the database item still receives the raw number.
  if (u16Mode >= NAVLINK_CONNECT_FULL && u16Mode <= NAVLINK_CONNECT_UNKNOWN)
    s_arLocalHostStatus = static_cast<U16>((s_arLocalHostStatus & ~HOST_CONNECTION_MASK) | (u16Mode << 1));
  vSetU32(FCID("CNLC"), u16Mode);
  T_GATEWAY_vUpdateRemoteStatus(U_ACCESSORY_vExtractRegister(m->pu8Receive, 1));
  vRemoteDataRequest(U_ACCESSORY_vExtractRegister(m->pu8Receive, 2));
  T_GATEWAY_vSendStartupLocalHostStatus(0);
}

// Runs only after the start-up's status write succeeded. The timer is started here and not
// earlier, so this start-up's steps do not compete with a cycle for the bus.
void vEndStartupSequence(U32) {
  vSubscribe({"SATX", "SATM", "SRTM", "SRTX", "SRCE", "SRDE", "SRTE", "SRXE"}, TRUE, FALSE, FALSE);
  vSubscribe({"IDEP"}, FALSE, TRUE, TRUE);
  vSubscribe({"YSDA", "CRDA", "CVEW"}, TRUE, FALSE, FALSE);
  vSubscribe({"SBAO", "SBPO", "SBTS", "SUAT", "SUPR", "SBPA", "SBVA", "CMNU", "CNLC", "NLSS"}, TRUE, FALSE, TRUE);
  vShareEndStartup();
  vStartTimer(static_cast<S32>(GW_FIRST_CYCLE_MS));
  s_eAccesoryStatus = ACCESSORY_READY;
}

// A failed status write is not repeated from here (that blocked the task and
// repeated for ever while the accessory was gone): the next tick repeats it.
void vConnectStatusFail(U32 u32Code) {
  if (!s_bUnitFound) return;
  s_bConnectStatusDue = TRUE;
  s_u32ConnectStatusCode = u32Code;
}

// Starts the write over with a fresh failure count as long as the accessory is there, since
// nothing else would repeat an unchanged request.
void vDataRequestFail(U32) {
  if (s_bUnitFound) T_GATEWAY_vSendDataRequest(0);
}

// A start-up step given up (the accessory did not answer in time, a busy
// line) starts the start-up again while the accessory is there: otherwise
// this unit never comes on the link until it is restarted.
void vStartupStepFail(U32) {
  if (!s_bUnitFound) return;
  log_me("gateway: the start-up begins again");
  T_GATEWAY_vSendIdentification(0);
}

void vCycleEnd() { s_bCycleInFlight = FALSE; }

void vAttnPollFail(U32) {
  const MSG_SEND_2_ACCESSORY *m = s_pCurrentReply;
  // A poll that got no answer in time pushes the next tick out to a full second, which gives the
  // accessory time to recover. Other errors leave the rhythm alone.
  if (m->error == ERROR_TIMEOUT && s_bTimerRunning) vStartTimer(1000);
}

void vProcessRemoteStatus(U32) {
  const MSG_SEND_2_ACCESSORY *m = s_pCurrentReply;
  T_GATEWAY_vUpdateRemoteStatus(U_ACCESSORY_vExtractRegister(m->pu8Receive, 0));
}

void vProcessSecondaryAttn(U32) {
  const MSG_SEND_2_ACCESSORY *m = s_pCurrentReply;
  T_GATEWAY_vUpdateRemoteStatus(U_ACCESSORY_vExtractRegister(m->pu8Receive, 0));
  vRemoteDataRequest(U_ACCESSORY_vExtractRegister(m->pu8Receive, 1));
  // The block was read from the host status register on, so the difference of the two register
  // numbers is the index within the reply.
  const U16 u16Nav = U_ACCESSORY_vExtractRegister(m->pu8Receive, GW_REG_NAVDATA_ATTENTION - GW_REG_HOST_STATUS);
  if (u16Nav != 0 && !bEitherSyncing()) vSendNav(GW_GN_NavData_Attn, &u16Nav, sizeof u16Nav);
  U16 r[GW_SECONDARY_ATTN_REGISTERS];
  for (int i = 0; i < GW_SECONDARY_ATTN_REGISTERS; ++i) r[i] = U_ACCESSORY_vExtractRegister(m->pu8Receive, i);
  vShareSecondaryAttn(r);
}

// The other unit's status read given up after its attention was cleared:
// the next poll reads again.
void vStatusReadFail(U32) { s_bSecondaryAttnDue = TRUE; }

// Acts on the attention word in order of weight: nothing pending, ignored bits, a reset, an
// ongoing synchronisation, the secondary bits, then the plain ones. The first four end the
// handling for this poll, and bits not reached are not cleared.
void vHandleAttnPoll(U32) {
  const MSG_SEND_2_ACCESSORY *m = s_pCurrentReply;
  U16 w = U_ACCESSORY_vExtractRegister(m->pu8Receive, 0);
  // A status read that failed earlier is made up for here by adding the bits that were cleared
  // before it.
  if (s_bSecondaryAttnDue) w |= static_cast<U16>(ATTN_PENDING | ATTN_HOST_STATUS);
  if ((w & ATTN_PENDING) == 0) return;
  if ((w & ATTN_IGNORED) != 0) {
    T_GATEWAY_vClearAttentionFlag(ATTN_IGNORED);
    return;
  }
  if ((w & ATTN_RESET) != 0) {
    T_GATEWAY_vClearAttentionFlag(ATTN_RESET);
    // The first reset is the accessory's own start or the one ordered after programming; the
    // start-up already covers it, so clearing the bit is enough.
    if (s_bFirstReset) {
      s_bFirstReset = FALSE;
      return;
    }
    log_me("gateway: the accessory was reset; the link restarts");
    // The other unit is treated as gone before the restart, so that its GPS sources and requests
    // do not outlive the link.
    T_GATEWAY_vUpdateRemoteStatus(HOST_STATUS_OFF_LINK);
    s_bRemoteLockedOut = FALSE;
    T_GATEWAY_vRestartAfterReset(0);
    return;
  }
  // While this unit takes part in a synchronisation only the host status matters, because it shows
  // when the other unit has finished. The remaining bits are left uncleared for a later poll.
  if (s_bSyncInProgress && T_GATEWAY_NAV_bIsParticipating()) {
    if ((w & ATTN_HOST_STATUS) != 0) {
      // Cleared before the read, as the secondary bits below.
      s_bSecondaryAttnDue = FALSE;
      T_GATEWAY_vClearAttentionFlag(ATTN_HOST_STATUS);
      T_GATEWAY_vRequestRemoteStatus(0);
    }
    return;
  }
  s_arAttnPoll = static_cast<U16>(w & ATTN_SECONDARY_MASK);
  if (s_arAttnPoll != 0) {
    // The host status and data request bits are cleared before their
    // registers are read, not after: what the other unit writes between the
    // read and a later clear would raise bits already set and be cleared
    // unseen, and this unit would never read that request or status.
    s_bSecondaryAttnDue = FALSE;
    if ((s_arAttnPoll & ATTN_SECONDARY_CLEAR) != 0) T_GATEWAY_vClearAttentionFlag(ATTN_SECONDARY_CLEAR);
    T_GATEWAY_vRequestSecondaryAttn(0);
    return;
  }
  const U16 u16Plain = static_cast<U16>(w & ATTN_PLAIN_MASK);
  if (u16Plain == 0) return;
  // Plain bits are cleared together, except when the storage bit is among them: then nothing is
  // cleared here and the navigation task gets the event, unless a synchronisation is running.
  if ((u16Plain & ATTN_STORAGE) == 0) {
    T_GATEWAY_vClearAttentionFlag(u16Plain);
  } else if (!bEitherSyncing()) {
    const U8 u8Zero = 0;
    vSendNav(GW_GN_StorageStatus_Attn, &u8Zero, 1);
  }
}

// Every item of a position read from the link lives 4 s, like those of a
// receiver on this unit's own port.
constexpr U32 GPS_ITEM_TIMEOUT_S = 4;

// Writes one item with the source's priority and the short lifetime, so it expires by itself when
// the link stops delivering.
void vGpsItem(const char *id, U32 v, U32 u32Priority, DATA_TYPE eType = D_UNKNOWN) {
  H_DATABASE_bUpdateEverythingU32(fcid(id), v, u32Priority, eType, nullptr, GPS_ITEM_TIMEOUT_S);
}

void vGpsFloat(const char *id, float f, U32 u32Priority, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingFloat(fcid(id), f, u32Priority, eType, nullptr, GPS_ITEM_TIMEOUT_S);
}

// The other unit's GPS published as this unit's position source.
void vPublishGps(bool bSatellites) {
  U32 u32Source = ID_INVALID;
  U32 u32Priority = P_UNOWNED;
  // At most one of the three bits is set, because T_GATEWAY_vCheckGpsOverride replaces them as a
  // group. With none set, the source stays invalid and the priority the lowest.
  if ((s_u16LocalDataRequest & REQ_GATEWAY_GPS) != 0) {
    u32Source = ID_GATEWAY_ATTACHED_GPS;
    u32Priority = P_GATEWAY_ATTACHED_GPS;
  } else if ((s_u16LocalDataRequest & REQ_EXTERNAL_GPS) != 0) {
    u32Source = ID_REMOTE_EXTERNAL_GPS;
    u32Priority = P_REMOTE_EXTERNAL_GPS;
  } else if ((s_u16LocalDataRequest & REQ_INTERNAL_GPS) != 0) {
    u32Source = ID_REMOTE_INTERNAL_GPS;
    u32Priority = P_REMOTE_INTERNAL_GPS;
  }
  U32 u32Selected = 0;
  // When the user picked this very source, its values get the override priority instead of the
  // source's ordinary one.
  if (H_DATABASE_bFetchU32(FCID("SGPP"), &u32Selected, nullptr, nullptr) && u32Selected == u32Source &&
      u32Source != ID_INVALID)
    u32Priority = P_SELECTED_GPS_OVERRIDE;
  const GATEWAY_GPS_POSITION_DATA &g = s_sRemoteGps;
  vGpsItem("CGPS", u32Source, u32Priority);
  vGpsItem("IDTM", g.Time, u32Priority, D_DATETIME);
  POSITION pos = {static_cast<double>(g.Latitude), static_cast<double>(g.Longitude)};
  T_NMEA_bUpdateLatLon(&pos, g.Time, u32Priority);
  vGpsItem("IPFI", g.FixType, u32Priority);
  vGpsItem("IGSM", g.GpsMode, u32Priority);
  vGpsFloat("IHDP", g.HDOP, u32Priority, D_FLOAT);
  vGpsFloat("IEPE", g.EPE, u32Priority, D_DISTANCE);
  vGpsFloat("IALT", g.Altitude, u32Priority, D_DEPTH);
  // The record carries the speed in knots, and the database wants its internal unit. The heading
  // update gets the converted speed too.
  const float fSpeed = static_cast<float>(dConvertToInternal(g.SpeedOvrGnd, D_SPEED, U_KNOTS));
  vGpsFloat("ISOG", fSpeed, u32Priority, D_SPEED);
  T_NMEA_fUpdateHeading(T_GATEWAY_bCourseValid(g.CourseOvrGnd), g.CourseOvrGnd, fSpeed, u32Priority);
  vGpsItem("ISAN", g.NumberSatellites, u32Priority);
  vGpsFloat("IDGA", g.AgeDifferential, u32Priority, D_FLOAT);
  vGpsItem("IDGS", g.ReferenceStation, u32Priority);
  // Most reads carry no satellites. Those come on each fourth tick, 2 s apart with a 500-ms cycle,
  // which is within the 4 s the items live.
  if (!bSatellites) return;
  static const char *const kSatItems[GW_SATELLITES] = {"ISA1", "ISA2", "ISA3", "ISA4", "ISA5", "ISA6",
                                                       "ISA7", "ISA8", "ISA9", "ISAA", "ISAB", "ISAC"};
  for (U32 i = 0; i < GW_SATELLITES; ++i)
    vGpsItem(kSatItems[i], s_sRemoteSatellites.SatelliteInfo[i], u32Priority, D_SAT_DATA);
}

void vRecvGpsDone(U32) {
  const MSG_SEND_2_ACCESSORY *m = s_pCurrentReply;
  U16 r[GW_GPS_WITH_SATELLITES_REGISTERS];
  // The code echoed in the reply tells how long the read was. The buffer is sized for the longer
  // form, and only the registers that were read are used.
  const int n = m->private1 == RESPONSE_RECV_GPS_SAT ? GW_GPS_WITH_SATELLITES_REGISTERS : GW_GPS_POSITION_REGISTERS;
  for (int i = 0; i < n; ++i) r[i] = U_ACCESSORY_vExtractRegister(m->pu8Receive, i);
  T_GATEWAY_vDecodeGpsPosition(r, &s_sRemoteGps);
  if (n == GW_GPS_WITH_SATELLITES_REGISTERS)
    for (U32 i = 0; i < GW_SATELLITES; ++i)
      s_sRemoteSatellites.SatelliteInfo[i] = u32Join(r + GW_GPS_POSITION_REGISTERS + 2 * i);
  vPublishGps(n == GW_GPS_WITH_SATELLITES_REGISTERS);
  // Carries the cycle on to its next read. The error path of this request calls the same function,
  // so a failed GPS read does not end the chain.
  T_GATEWAY_vGpsSatelliteRcvd(0);
}

// Takes the form from the failed request's code and not from the tick counter, so the retry asks
// for the same block.
void vRecvGpsRetry(U32 u32Code) { vRecvGps(u32Code == RESPONSE_RECV_GPS_SAT); }

}  // namespace

// The receiving half of a cycle: the other unit's GPS when this unit asks
// for it (not while a recording plays back), then the other reads.
void gateway::vReceivingHalf(U32) {
  if (s_u32SystemState != STATE_PLAYBACK && (s_u16LocalDataRequest & REQ_ANY_GPS) != 0) {
    // Satellites are read when the counter's low two bits are 2 (ticks 2, 6, 10) and sent when
    // they are 3 (ticks 3, 7, 11), so the two long transfers fall into different cycles.
    vRecvGps((s_u16LocalDataRequest & REQ_SATELLITES) != 0 && (s_u32TimerCtr & 3) == 2);
    return;
  }
  T_GATEWAY_vGpsSatelliteRcvd(0);
}

namespace {

// Both parts are put into the buffer each time; only the register count decides whether the
// satellites go out.
void vSendGps(bool bSatellites) {
  U16 r[GW_GPS_WITH_SATELLITES_REGISTERS];
  T_GATEWAY_vEncodeGpsPosition(&s_sRemoteGpsPosition, r);
  for (U32 i = 0; i < GW_SATELLITES; ++i) {
    r[GW_GPS_POSITION_REGISTERS + 2 * i] = u16Hi(s_sRemoteGpsSatellite.SatelliteInfo[i]);
    r[GW_GPS_POSITION_REGISTERS + 2 * i + 1] = u16Lo(s_sRemoteGpsSatellite.SatelliteInfo[i]);
  }
  vWrite(bSatellites ? RESPONSE_SEND_GPS_SAT : RESPONSE_SEND_GPS_POS, 0, GW_REG_GPS_POSITION, r,
         bSatellites ? GW_GPS_WITH_SATELLITES_REGISTERS : GW_GPS_POSITION_REGISTERS);
}

// Repeats the form named by the code, with whatever position has been gathered by then.
void vSendGpsRetry(U32 u32Code) { vSendGps(u32Code == RESPONSE_SEND_GPS_SAT); }

// Feeds each programming reply to the download until that reports an end. Either outcome resets
// the accessory, and the status set afterwards selects the message the view shows.
void vProgrammingStep(MSG_SEND_2_ACCESSORY *pMsg) {
  const E_STATUS e = U_ACCESSORY_eProcessProgramming(s_vpDownloadControl, pMsg);
  if (e == DOWNLOAD_RUNNING) return;
  // Cleared first, so that a late programming reply is no longer taken for a step of this
  // download.
  s_vpDownloadControl = nullptr;
  s_nGatewayRetry = GATEWAY_RETRY{};
  if (e == DOWNLOAD_SUCCESS) {
    log_me("gateway: the accessory took its new firmware");
    // The reset ordered next will raise the reset attention, which must not be mistaken for an
    // unexpected one.
    s_bFirstReset = TRUE;
    T_GATEWAY_vTransmitReset(0);
    s_eAccesoryStatus = ACCESSORY_PROGRAMMING_SUCCESSFUL;
  } else {
    log_me("gateway: the accessory's firmware download failed");
    T_GATEWAY_vTransmitReset(0);
    s_eAccesoryStatus = ACCESSORY_FATAL_ERROR_REPROGRAMMING;
  }
}

void vResetGivenUp(U32) {
  // Only the reset after a good download has a message of its own; a reset given up in another
  // state changes nothing.
  if (s_eAccesoryStatus == ACCESSORY_PROGRAMMING_SUCCESSFUL) s_eAccesoryStatus = ACCESSORY_FATAL_ERROR_RESETING;
}

void vFree(MSG_SEND_2_ACCESSORY *pMsg) {
  U_ACCESSORY_vFreeMessage(pMsg);
}

// An exception reply's code, 0 for anything else.
U8 u8Exception(const MSG_SEND_2_ACCESSORY *pMsg) {
  // An exception reply holds address, function with the exception bit, and code, so fewer than 3
  // bytes cannot be one.
  if (pMsg->error != ERROR_NO_ERROR || pMsg->pu8Receive == nullptr || pMsg->u32RxCount < 3) return 0;
  return (pMsg->pu8Receive[1] & ACC_EXCEPTION_BIT) != 0 ? pMsg->pu8Receive[2] : 0;
}

// The registers a read of this code asks for (0 for a write). The request
// buffer holds the reply by the time it comes back, so the count is known
// from the code alone.
int nReadRegisters(U32 u32Code, U32 u32Code2) {
  switch (u32Code) {
    case RESPONSE_STARTUP_SEQUENCE__FETCH_STATUS:
      return GW_STARTUP_STATUS_REGISTERS;
    case RESPONSE_RUNTIME__REMOTE_REVLEVEL:
      return GW_IDENTIFICATION_REGISTERS;
    case REQUEST_ATTENTION_POLL:
    case REQUEST_REMOTE_STATUS:
      return 1;
    case REQUEST_SECONDARY_ATTENTION:
      return GW_SECONDARY_ATTN_REGISTERS;
    case RESPONSE_RECV_GPS_POS:
      return GW_GPS_POSITION_REGISTERS;
    case RESPONSE_RECV_GPS_SAT:
      return GW_GPS_WITH_SATELLITES_REGISTERS;
    default:
      return nShareReadRegisters(u32Code, u32Code2);
  }
}

// A read reply short of the registers asked for is no good reply: its
// handler would read past what came.
bool bReadComplete(const MSG_SEND_2_ACCESSORY *pMsg) {
  const int n = nReadRegisters(pMsg->private1, pMsg->private2);
  if (n == 0) return true;
  const U8 *r = pMsg->pu8Receive;
  // A reply of n registers has 3 bytes of head (address, function, byte count) and 2n of data: one
  // register needs 5 bytes, a GPS position of 22 registers needs 47. Both the received length and
  // the reply's own byte count must suffice.
  return r != nullptr && pMsg->u32RxCount >= static_cast<U32>(2 * n + 3) && r[1] == ACC_READ_HOLDING_REGISTERS &&
         r[2] >= 2 * n;
}

}  // namespace

// Settles a reply in one of three ways: good, run the follow-on; failed, wait and repeat the
// request; failed too often, run the error function. It frees the message in each case, so callers
// must not touch it afterwards. FALSE means given up, TRUE also covers a repeat.
BOOLEAN T_GATEWAY_bHandleResponse(MSG_SEND_2_ACCESSORY *pMsg, TX_FUNCTION pfRetry, U32 u32RetryParameter,
                                  GATEWAY_RETRY *pnRetries, TX_FUNCTION pfFollowOn, U32 u32FollowOnParameter,
                                  TX_FUNCTION pfErrorFunction, U32 u32ErrorParameter) {
  if (U_ACCESSORY_bTransmitGood(pMsg) && bReadComplete(pMsg)) {
    *pnRetries = GATEWAY_RETRY{};
    // Runs before the message is freed, because follow-on functions read the registers out of the
    // reply.
    if (pfFollowOn != nullptr) pfFollowOn(u32FollowOnParameter);
    vFree(pMsg);
    return TRUE;
  }
  const U8 u8Exc = u8Exception(pMsg);
  // An address or value the accessory refuses will be refused again, so these two are given up
  // without a repeat.
  bool bGiveUp = u8Exc == ERROR_ILLEGAL_DATA_ADDRESS || u8Exc == ERROR_ILLEGAL_DATA_VALUE;
  bool bFailure = true;
  if (u8Exc == SLAVE_BUSY) {
    // Busy answers are retried, but an accessory busy for a whole second
    // counts a failure, so that one that stays busy is given up in the end.
    const U32 u32Now = s_pfNowMs() | 1U;
    if (pnRetries->u32BusySinceMs == 0) pnRetries->u32BusySinceMs = u32Now;
    bFailure = u32Now - pnRetries->u32BusySinceMs >= GW_BUSY_LIMIT_MS;
    // Begins a new busy period, so continued business costs one failure per period and not one per
    // reply.
    if (bFailure) pnRetries->u32BusySinceMs = u32Now;
  } else {
    pnRetries->u32BusySinceMs = 0;
  }
  // GW_MAX_FAILURES failures are repeated and the next one gives up. The count is not touched for
  // a short busy spell or a refused address.
  if (!bGiveUp && bFailure) bGiveUp = ++pnRetries->n > GW_MAX_FAILURES;
  if (!bGiveUp) {
    s_pfSleepMs(GW_RETRY_WAIT_MS);
    // Without a retry function the failure is only counted and the request is not made again.
    if (pfRetry != nullptr) pfRetry(u32RetryParameter);
    vFree(pMsg);
    return TRUE;
  }
  log_me("gateway: request %u given up (error %u, exception %u)", static_cast<unsigned>(pMsg->private1),
         static_cast<unsigned>(pMsg->error), static_cast<unsigned>(u8Exc));
  *pnRetries = GATEWAY_RETRY{};
  if (pfErrorFunction != nullptr) {
    // The pause applies here as well because some error functions send a new request straight
    // away.
    s_pfSleepMs(GW_RETRY_WAIT_MS);
    pfErrorFunction(u32ErrorParameter);
  }
  vFree(pMsg);
  return FALSE;
}

// Takes each reply from the bus task and names its retry, follow-on and error functions; this
// table is what chains the requests together. The first switch holds codes whose functions do not
// look at the reply, the second those that may. It owns the message: each path frees it or passes
// it on.
void T_GATEWAY_vHandleRx(MSG_SEND_2_ACCESSORY *pMsg) {
  s_u32LastReply = pMsg->private1;
  // Replies still under way when the accessory was removed or reset are dropped here, so they
  // cannot set off retries or further steps.
  if (s_eAccesoryStatus == ACCESSORY_NOT_FOUND) {
    vFree(pMsg);
    return;
  }
  const U32 u32Code = pMsg->private1;
  const U32 u32Code2 = pMsg->private2;
  switch (u32Code) {
    case RESPONSE_PROGRAMMING:
      // Without a running download the reply falls through to the second switch, whose default
      // disposes of it.
      if (s_vpDownloadControl != nullptr) {
        vProgrammingStep(pMsg);
        return;
      }
      break;
    case RESPONSE_RESETING:
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vTransmitReset, 0, &s_nGatewayRetry, T_GATEWAY_vRestartAfterReset, 0,
                                vResetGivenUp, 0);
      return;
    case RESPONSE_STARTUP_SEQUENCE__IDENTIFY_SELF:
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vSendIdentification, 0, &s_nGatewayRetry,
                                T_GATEWAY_vRequestStartupStatus, 0, vStartupStepFail, 0);
      return;
    case RESPONSE_CLEAR_ATTENTION:
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vClearAttentionFlag, u32Code2, &s_nGatewayRetry, nullptr, 0,
                                nullptr, 0);
      return;
    case RESPONSE_CLEAR_GPS_ATTENTION:
      T_GATEWAY_bHandleResponse(pMsg, nullptr, 0, &s_nGPSRetry, nullptr, 0, nullptr, 0);
      return;
    case RESPONSE_CLEAR_BP_ATTENTION:
      T_GATEWAY_bHandleResponse(pMsg, nullptr, 0, &s_nBarometerRetry, nullptr, 0, nullptr, 0);
      return;
    case RESPONSE_CLEAR_DL_ATTENTION:
      T_GATEWAY_bHandleResponse(pMsg, nullptr, 0, &s_nDownriggerRetry, nullptr, 0, nullptr, 0);
      return;
    case RESPONSE_CLEAR_TP_ATTENTION:
      T_GATEWAY_bHandleResponse(pMsg, nullptr, 0, &s_nTemperatureRetry, nullptr, 0, nullptr, 0);
      return;
    case RESPONSE_CLEAR_DP_ATTENTION:
      T_GATEWAY_bHandleResponse(pMsg, nullptr, 0, &s_nDepthRetry, nullptr, 0, nullptr, 0);
      return;
    case RESPONSE_CLEAR_ALL:
      // Success and failure both restart the link.
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vSendClearAll, u32Code2, &s_nGatewayRetry,
                                T_GATEWAY_vRestartAfterReset, 0, T_GATEWAY_vRestartAfterReset, 0);
      return;
    case RESPONSE_STARTUP_SEQUENCE__SEND_CONNECTION_STATUS:
      // Only this start-up form leads on to vEndStartupSequence. The run-time forms below use the
      // same write but have no follow-on.
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vSendConnectStatus, u32Code2, &s_nGatewayRetry, vEndStartupSequence,
                                0, vConnectStatusFail, u32Code2);
      return;
    case RESPONSE_RUNTIME__SEND_CONNECTION_STATUS:
    case RESPONSE_SEND_HOSTSTATUS_DATAREQ:
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vSendConnectStatus, u32Code2, &s_nGatewayRetry, nullptr, 0,
                                vConnectStatusFail, u32Code2);
      return;
    case RESPONSE_NEW_DATA_REQUEST:
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vSendDataRequest, 0, &s_nGatewayRetry, nullptr, 0, vDataRequestFail,
                                0);
      return;
    default:
      break;
  }
  // The handlers that read the reply find it here while the dispatch runs
  // them (a pointer does not fit the functions' 32-bit parameter); it is
  // freed only after they return.
  s_pCurrentReply = pMsg;
  switch (u32Code) {
    case RESPONSE_STARTUP_SEQUENCE__FETCH_STATUS:
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vRequestStartupStatus, 0, &s_nGatewayRetry, vProcessStartupStatus, 0,
                                vStartupStepFail, 0);
      break;
    case RESPONSE_RUNTIME__REMOTE_REVLEVEL:
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vRequestRevLevel, u32Code2, &s_nGatewayRetry, vProcessRevLevel, 0,
                                nullptr, 0);
      break;
    case REQUEST_ATTENTION_POLL:
      // The poll ends its cycle whatever its reply: a failed poll is not
      // repeated, so a cycle left in flight by it would stop the link for good.
      vCycleEnd();
      T_GATEWAY_bHandleResponse(pMsg, nullptr, 0, &s_nGatewayRetry, vHandleAttnPoll, 0, vAttnPollFail, 0);
      break;
    case REQUEST_SECONDARY_ATTENTION:
      // Shares its failure count with the GPS transfers, not with the other attention requests.
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vRequestSecondaryAttn, 0, &s_nGPSRetry, vProcessSecondaryAttn, 0,
                                vStatusReadFail, 0);
      break;
    case REQUEST_REMOTE_STATUS:
      T_GATEWAY_bHandleResponse(pMsg, T_GATEWAY_vRequestRemoteStatus, 0, &s_nGatewayRetry, vProcessRemoteStatus, 0,
                                vStatusReadFail, 0);
      break;
    case RESPONSE_SEND_GPS_POS:
    // Sent or given up, the cycle goes on with the same step. It has to reach the attention poll,
    // as that clears the in-flight flag.
    case RESPONSE_SEND_GPS_SAT:
      T_GATEWAY_bHandleResponse(pMsg, vSendGpsRetry, u32Code, &s_nGPSRetry, T_GATEWAY_vGpsSatelliteSent, 0,
                                T_GATEWAY_vGpsSatelliteSent, 0);
      break;
    case RESPONSE_RECV_GPS_POS:
    case RESPONSE_RECV_GPS_SAT:
      T_GATEWAY_bHandleResponse(pMsg, vRecvGpsRetry, u32Code, &s_nGPSRetry, vRecvGpsDone, 0,
                                T_GATEWAY_vGpsSatelliteRcvd, 0);
      break;
    default:
      // The device code returns whether it took the message over; if not, it is freed here.
      if (!bShareHandleRx(pMsg)) vFree(pMsg);
      break;
  }
  s_pCurrentReply = nullptr;
}

// ---- Restart and removal -------------------------------------------------------------

void T_GATEWAY_vRestartAfterReset(U32) {
  // Takes the link down and tells the accessory manager that the unit was reset. Nothing is
  // started again here: the next unit-found message does that, and until then the status makes
  // late replies be dropped.
  vStopTimer();
  auto *p = static_cast<MSG_UNIT_RESET *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_RESET)));
  p->header.Cmd = CMD_ID_UNIT_RESET;
  p->unitID = GATEWAY_ADDRESS;
  L_MBOX_Send(M_ACCESSORY, &p->header.msghdr, NORMAL_PRIORITY, 0);
  s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
  s_bUnitFound = FALSE;
  vWriteNlUf();
}

// Takes the link out of use for good, as when the Ethernet setting is on. A call without an
// accessory in use does nothing, so repeated calls do not repeat the message.
void T_GATEWAY_vRemoveMeshlane(BOOLEAN bSendStatusChange) {
  if (!s_bUnitFound) return;
  vStopTimer();
  s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
  s_bUnitFound = FALSE;
  s_bFirstReset = TRUE;
  T_GATEWAY_vUpdateRemoteStatus(HOST_STATUS_OFF_LINK);
  s_bRemoteLockedOut = FALSE;
  vUnsubscribe({"GPSG"});
  vSetU32(FCID("GPSG"), 0);
  vUnsubscribe({"CNLC"});
  s_arLocalHostStatus = HOST_STATUS_OFF_LINK;
  // Tells the other unit that this one has left. With the status already at not found, the reply
  // is dropped and the write is tried just once.
  if (bSendStatusChange) T_GATEWAY_vSendConnectStatus(RESPONSE_SEND_HOSTSTATUS_DATAREQ);
  vWriteNlUf();
  // The items subscribed in T_GATEWAY_vInit are not in the list, nor is SFEF, so the task still
  // hears of the system state and of the Ethernet setting.
  vUnsubscribe({"GPSG", "GPSE", "SGPP", "SSEN", "SATX", "SATM", "SRTM", "SRTX", "SRCE", "SRDE", "SRTE", "SRXE", "IDEP",
                "YSDA", "CRDA", "SBAO", "SBPO", "SBTS", "SUAT", "SUPR", "SBPA", "SBVA", "CMNU", "CVEW", "NLSS",
                "SDDA"});
  vShowMessage(Meshlane_Disabled_With_Ethernet, nullptr, nullptr);
}

// ---- The reprogramming message ---------------------------------------------------------

namespace {
// 3 s in the free-running timer's 200-microsecond steps.
constexpr U32 MESSAGE_HOLD_STEPS = 15000;
constexpr int MESSAGE_MARGIN_PIXELS = 190;
// The drawing's own copy of the status, with the time it was first seen. A change starts the
// display time anew.
ACCESSORY_STATUS s_eDrawnStatus = ACCESSORY_NOT_FOUND;
U32 s_u32DrawnSince = 0;
bool s_bShownPosted = false;

// The view task only draws the message: once it has been shown its time, the
// link task is told so and changes the link itself, as only it may.
void vPostMessageShown(ACCESSORY_STATUS eShown) {
  // The message passes to the link task, which disposes of it. The shown status goes along so that
  // a status that has changed meanwhile is noticed.
  auto *p = static_cast<MSG_GATEWAY_MESSAGE_SHOWN *>(H_MEMORY_pvCalloc(1, sizeof(MSG_GATEWAY_MESSAGE_SHOWN)));
  p->Header.Cmd = CMD_ID_GATEWAY_MESSAGE_SHOWN;
  p->eShown = eShown;
  L_MBOX_Send(M_GATEWAY, &p->Header.msghdr, NORMAL_PRIORITY, 0);
}
}  // namespace

void T_GATEWAY_vMessageShown(ACCESSORY_STATUS eShown) {
  if (s_eAccesoryStatus != eShown) return;  // the link has moved on since
  if (eShown == ACCESSORY_FATAL_ERROR_REPROGRAMMING) {
    // After a failed download the accessory counts as merely found: no start-up follows, but the
    // status no longer calls for a message.
    s_eAccesoryStatus = ACCESSORY_FOUND;
  } else if (eShown == ACCESSORY_PROGRAMMING_SUCCESSFUL || eShown == ACCESSORY_FATAL_ERROR_RESETING) {
    s_eAccesoryStatus = ACCESSORY_READY;
    T_GATEWAY_vRestartAfterReset(0);
  }
}

void T_GATEWAY_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimer();
  if (s_eAccesoryStatus != s_eDrawnStatus) {
    s_eDrawnStatus = s_eAccesoryStatus;
    s_u32DrawnSince = u32Now;
    s_bShownPosted = false;
  }
  // Unsigned subtraction gives the right span even when the free-running timer wraps in between.
  const bool bHeld = u32Now - s_u32DrawnSince > MESSAGE_HOLD_STEPS;
  const char *const *ppcText = nullptr;
  switch (s_eDrawnStatus) {
    case ACCESSORY_PROGRAMMING:
      ppcText = Reprogramming_Gateway;
      break;
    case ACCESSORY_FATAL_ERROR_REPROGRAMMING:
      ppcText = Reprogramming_Gateway_Failure;
      break;
    case ACCESSORY_PROGRAMMING_SUCCESSFUL:
    // A failed reset gets the success text too, because that status can only follow a download
    // that succeeded.
    case ACCESSORY_FATAL_ERROR_RESETING:
      ppcText = Reprogramming_Gateway_Success;
      break;
    default:
      U_VIEW_bUnRegisterLayer(GATEWAY_MESSAGE_LAYER);
      return;
  }
  // Posted once per status; the message stays on screen until the link task has changed the
  // status. Programming has no time limit and ends with the download.
  if (bHeld && !s_bShownPosted && s_eDrawnStatus != ACCESSORY_PROGRAMMING) {
    s_bShownPosted = true;
    vPostMessageShown(s_eDrawnStatus);
  }
  if (pBitmap == nullptr) return;
  // A bitmap no wider than the margin gives width 0; without the test a negative number would turn
  // into a huge one in the U16 cast. 800 pixels give 610.
  const int nWidth = pBitmap->pixels_wide - MESSAGE_MARGIN_PIXELS;
  U_DIALOG_vDrawDialog(pBitmap, pcText(ppcText), std_16x17_font_def_ptr, 0, static_cast<U16>(nWidth > 0 ? nWidth : 0),
                       nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

// ---- Unit found ------------------------------------------------------------------------

void T_GATEWAY_vHandleUnitFound(const MSG_UNIT_FOUND *pMsg) {
  // The Ethernet setting excludes this link, so it is looked at before the message's own content.
  if (bItemTrue("SFEF")) {
    T_GATEWAY_vRemoveMeshlane(TRUE);
    return;
  }
  if (!pMsg->state) {
    log_me("gateway: the accessory is gone");
    vStopTimer();
    // An accessory that returns will report a reset from its power-up, and that one is expected.
    s_bFirstReset = TRUE;
    s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
    s_bUnitFound = FALSE;
    T_GATEWAY_vUpdateRemoteStatus(HOST_STATUS_OFF_LINK);
    s_bRemoteLockedOut = FALSE;
    vWriteNlUf();
    return;
  }
  s_eAccesoryStatus = ACCESSORY_FOUND;
  s_u16SoftwareVersion = pMsg->versionSoftware;
  s_u16UnitType = pMsg->unittype;
  // Too early for requests, as the accessory task's mailbox is not known yet. Version and type are
  // kept, and CMD_ID_RUN_SYSTEM calls this function again with them.
  if (!s_bRunSystemFlag) {
    vWriteNlUf();
    return;
  }
  H_DATABASE_bUpdateEverythingU32(FCID("SNLF"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  // Type 0 is given the carried firmware whenever its version differs, whether older or newer.
  // Other types skip the download and are judged by version alone below.
  if (pMsg->unittype == 0 && pMsg->versionSoftware != GW_CURRENT_VERSION) {
    log_me("gateway: accessory version %u; it is given version %u", static_cast<unsigned>(pMsg->versionSoftware),
           static_cast<unsigned>(GW_CURRENT_VERSION));
    // Set before the layer is registered, since the drawing function removes the layer when it
    // finds a status without a message.
    s_eAccesoryStatus = ACCESSORY_PROGRAMMING;
    U_VIEW_bRegisterLayer(T_GATEWAY_vDrawMessage, GATEWAY_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                          nullptr);
    // The head is not part of what the accessory receives, and the checksum covers only the code
    // behind it.
    const U8 *pu8Code = s_u8gateway_code + GW_IMAGE_HEAD;
    const U32 u32Size = GW_IMAGE_SIZE - GW_IMAGE_HEAD;
    s_vpDownloadControl = U_ACCESSORY_pvStartCodeDownload(GATEWAY_ADDRESS, pu8Code, u32Size, M_GATEWAY,
                                                          U_ACCESSORY_u32CalculateLRC(pu8Code, u32Size),
                                                          RESPONSE_PROGRAMMING, DESTINATION_LITTLE_ENDIAN);
  } else if (pMsg->versionSoftware <= GW_OLDEST_REFUSED) {
    vShowMessage(Invalid_Meshlane_Version, pcModelName(), nullptr);
  } else {
    // Set before the first request, because the failure handlers do nothing without it. From here
    // the replies carry the start-up on: identification, start-up status, host status, then the
    // subscriptions and the timer.
    s_bUnitFound = TRUE;
    T_GATEWAY_vSendIdentification(0);
    H_DATABASE_bRegisterForDataWithConditions(FCID("SFEF"), M_GATEWAY, TRUE, FALSE, FALSE);
  }
  vWriteNlUf();
}

// ---- The cycle ---------------------------------------------------------------------------

void T_GATEWAY_vHandleTimer(void) {
  if (!s_bUnitFound) return;
  // A cycle whose requests still wait at the bus is not joined by another:
  // requests of overlapping cycles would pile up in the bus task's queue.
  if (s_bCycleInFlight) {
    // The equality makes this one line per stall: with 500-ms ticks it appears after 10 s and is
    // not repeated.
    if (++s_u32StalledTicks == STALL_TICKS)
      log_me("gateway: the cycle has waited %u ticks for the bus (last request %u, last reply %u)",
             static_cast<unsigned>(s_u32StalledTicks), static_cast<unsigned>(s_u32LastSent),
             static_cast<unsigned>(s_u32LastReply));
    return;
  }
  s_u32StalledTicks = 0;
  ++s_u32TimerCtr;
  vShareTick();
  // The flag is cleared before sending; if the write is given up again, vConnectStatusFail sets it
  // anew.
  if (s_bConnectStatusDue) {
    s_bConnectStatusDue = FALSE;
    T_GATEWAY_vSendConnectStatus(s_u32ConnectStatusCode);
  }
  // A device change that sends its own requests uses up this tick; the flag is not yet set, so the
  // next tick is free to start a cycle.
  if (bShareDeviceChange()) return;
  s_bCycleInFlight = TRUE;
  if (s_bSyncInProgress && T_GATEWAY_NAV_bIsParticipating()) {
    // During a synchronisation the cycle shrinks to its poll, which keeps the bus free and still
    // shows when the other unit is done.
    T_GATEWAY_vSendAttnPoll(0);
    return;
  }
  // A downrigger command, configuration or zone alarm of this unit's goes out
  // in the sending half even when the other unit asks for no data: else a
  // command picked here would be acknowledged and never reach its weights.
  if ((s_u16RemoteDataRequest != 0 || bDownriggerSendPending()) && !s_bRemoteLockedOut) {
    // Only this unit's own receivers are sent. A request for the accessory's GPS needs nothing
    // from here, and the cycle goes straight to the step after the GPS.
    if ((s_u16RemoteDataRequest & (REQ_EXTERNAL_GPS | REQ_INTERNAL_GPS)) != 0)
      vSendGps((s_u16RemoteDataRequest & REQ_SATELLITES) != 0 && (s_u32TimerCtr & 3) == 3);
    else
      T_GATEWAY_vGpsSatelliteSent(0);
    return;
  }
  // With nothing to send, the cycle starts at its receiving half.
  vReceivingHalf(0);
}

// ---- Messages ------------------------------------------------------------------------------

namespace {

// Applies a changed database item to the local status and data request, then compares both with
// their former values. Several effects of one item thus cost a single write.
void vNewData(const MESSAGE_NEW_DATA *m) {
  const U16 u16OldHost = s_arLocalHostStatus;
  const U16 u16OldRequest = s_u16LocalDataRequest;
  const U32 v = m->dbValue.u32Val;
  if (m->FourCharId == FCID("CNLC") && v >= NAVLINK_CONNECT_FULL && v <= NAVLINK_CONNECT_NONE)
    s_arLocalHostStatus = static_cast<U16>((s_arLocalHostStatus & ~HOST_CONNECTION_MASK) | (v << 1));
  if (m->FourCharId == FCID("NLSS")) {
    s_bSyncInProgress = v != 0 ? TRUE : FALSE;
    s_arLocalHostStatus = static_cast<U16>(v != 0 ? s_arLocalHostStatus | HOST_SYNC : s_arLocalHostStatus & ~HOST_SYNC);
  }
  if (m->FourCharId == FCID("CCST")) s_u32SystemState = v;
  if (m->FourCharId == FCID("GPSE") || m->FourCharId == FCID("GPSI")) {
    const bool bExternal = m->FourCharId == FCID("GPSE");
    const U16 u16Host = bExternal ? HOST_EXTERNAL_GPS : HOST_INTERNAL_GPS;
    const U32 u32Bit = GPS_SOURCE_BIT(bExternal ? ID_EXTERNAL_GPS : ID_INTERNAL_GPS);
    // An item that turned invalid counts as a receiver lost, just like the value 0.
    const bool bHas = m->bValid && v != 0;
    s_arLocalHostStatus = static_cast<U16>(bHas ? s_arLocalHostStatus | u16Host : s_arLocalHostStatus & ~u16Host);
    s_u32GPS_Sources = bHas ? s_u32GPS_Sources | u32Bit : s_u32GPS_Sources & ~u32Bit;
    T_GATEWAY_vCheckGpsOverride(FALSE);
  }
  if (m->FourCharId == FCID("SGPP")) T_GATEWAY_vCheckGpsOverride(FALSE);
  if (m->FourCharId == FCID("SFEF") && m->bValid && v != 0) {
    // The removal sends no status here, and the return skips the comparison below, which would
    // otherwise write to a link already taken down.
    T_GATEWAY_vRemoveMeshlane(FALSE);
    vSetU32(FCID("NLEF"), TRUE);
    return;
  }
  if (m->FourCharId == FCID("CVEW")) {
    constexpr U32 DIAGNOSTIC_GPS_CARTOGRAPHY = 153;
    // Satellite details are requested only while the view that shows them is open, and only if a
    // GPS comes over the link. Leaving the view drops the request.
    if (v == DIAGNOSTIC_GPS_CARTOGRAPHY && (s_u16LocalDataRequest & REQ_ANY_GPS) != 0)
      s_u16LocalDataRequest |= REQ_SATELLITES;
    else if (v != DIAGNOSTIC_GPS_CARTOGRAPHY)
      s_u16LocalDataRequest &= static_cast<U16>(~REQ_SATELLITES);
  }
  vShareNewData(m);
  // Without an accessory the new values are only kept; the start-up sends them when one is found.
  if (!s_bUnitFound) return;
  const bool bHost = s_arLocalHostStatus != u16OldHost;
  const bool bRequest = s_u16LocalDataRequest != u16OldRequest;
  if (bHost)
    T_GATEWAY_vSendConnectStatus(bRequest ? RESPONSE_SEND_HOSTSTATUS_DATAREQ : RESPONSE_RUNTIME__SEND_CONNECTION_STATUS);
  else if (bRequest)
    T_GATEWAY_vSendDataRequest(0);
}

void vFreeGatewayData(GATEWAY_DATA_MESSAGE *m) {
  // Frees the payload only; the message itself is released by the dispatcher's last step. Clearing
  // the pointer keeps the freed block from being used again.
  H_MEMORY_vFree(m->gwdata);
  m->gwdata = nullptr;
}

void vFatal(const char *pcText) {
  ERROR_error(__FILE__, __LINE__, pcText);
  U_RESET_vReset();
}

void vItem(const char *id, U32 u32Default, DATA_TYPE eType = D_UNKNOWN, const char *const *ppcText = nullptr) {
  DB_DATA_TYPE v;
  v.u32Val = u32Default;
  const DB_ATTRIBUTES a = {eType, ppcText, DB_TIMEOUT_NEVER};
  H_DATABASE_vReadOrSetDefault(fcid(id), &v, P_NORMAL, &a);
}

}  // namespace

// Takes records from the tasks of this unit. The payload remains the caller's, who frees it after
// this returns, so whatever is needed later is copied.
void T_GATEWAY_vHandleNewGWData(GATEWAY_DATA_MESSAGE *pMsg) {
  if (pMsg->gwdata == nullptr) return;
  if (bShareNewGWData(pMsg)) return;
  const U8 *d = static_cast<const U8 *>(pMsg->gwdata);
  const GATEWAY_DATA_IDS eId = pMsg->datatype;
  // GPS records only while the other unit is on the link and asks for this
  // receiver; the record is written by the next cycle.
  const bool bWanted = (s_arRemoteHostStatus & HOST_ON_LINK) != 0 &&
                       ((pMsg->datasrc == ID_EXTERNAL_GPS && (s_u16RemoteDataRequest & REQ_EXTERNAL_GPS) != 0) ||
                        (pMsg->datasrc == ID_INTERNAL_GPS && (s_u16RemoteDataRequest & REQ_INTERNAL_GPS) != 0));
  if (s_bUnitFound && bWanted) {
    GATEWAY_GPS_POSITION_DATA &g = s_sRemoteGpsPosition;
    if (eId == GW_GGA_Data) {
      GW_GGA_RECORD r;
      // Copied into a local record because the payload is raw bytes. The sender must have supplied
      // at least the record's size, as no length is checked.
      std::memcpy(&r, d, sizeof r);
      g.FixType = r.FixType;
      g.Latitude = r.Latitude;
      g.Longitude = r.Longitude;
      g.HDOP = r.HDOP;
      g.EPE = r.PositionError;
      g.Altitude = r.Altitude;
      g.NumberSatellites = r.NumberSatellites;
      g.AgeDifferential = r.AgeDifferential;
      g.ReferenceStation = r.ReferenceStation;
    } else if (eId == GW_GSA_Data) {
      std::memcpy(&g.GpsMode, d, sizeof g.GpsMode);
    } else if (eId == GW_GSV_Data && (s_u16RemoteDataRequest & REQ_SATELLITES) != 0) {
      std::memcpy(s_sRemoteGpsSatellite.SatelliteInfo, d, sizeof s_sRemoteGpsSatellite.SatelliteInfo);
    } else if (eId == GW_RMC_Data) {
      GW_RMC_RECORD r;
      std::memcpy(&r, d, sizeof r);
      g.Time = r.Time;
      g.Latitude = r.Latitude;
      g.Longitude = r.Longitude;
      g.SpeedOvrGnd = r.SpeedOvrGnd;
      g.CourseOvrGnd = r.CourseOvrGnd;
    }
  }
  if (s_bUnitFound && eId == GW_ND_Local_SyncStatus) {
    s_bSyncInProgress = d[0] != 0 ? TRUE : FALSE;
    s_arLocalHostStatus =
        static_cast<U16>(s_bSyncInProgress ? s_arLocalHostStatus | HOST_SYNC : s_arLocalHostStatus & ~HOST_SYNC);
    T_GATEWAY_vSendConnectStatus(RESPONSE_RUNTIME__SEND_CONNECTION_STATUS);
  }
  if (s_bUnitFound && eId == GW_ND_Erase_Meshlane) {
    // The reply to the clear restarts the link whether it worked or not, so the other unit is
    // treated as gone and the next reset as expected.
    T_GATEWAY_vSendClearAll(0x8000);
    T_GATEWAY_vUpdateRemoteStatus(HOST_STATUS_OFF_LINK);
    s_bFirstReset = TRUE;
    s_bRemoteLockedOut = FALSE;
  }
}

// Without force, the three items are written at default priority only. With force, the settings go
// back to their factory values at normal priority.
void T_GATEWAY_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults) {
  if (!bForceFactoryDefaults) {
    for (const char *id : {"SNLF", "SGNC", "SGSQ"}) vSetU32(fcid(id), 0, P_DEFAULT_SETTING);
    return;
  }
  for (const char *id : {"NLEF", "SRDE", "SRTE", "SRXE"}) vSetU32(fcid(id), FALSE);
  vSetU32(FCID("SRCE"), TRUE);
  // At the point of sale, or while an accessory is in use, the three accessory items keep their
  // values through a factory reset.
  if (s_u32SystemState == STATE_POINT_OF_SALE || s_bUnitFound) return;
  for (const char *id : {"SNLF", "SGNC", "SGSQ"}) vSetU32(fcid(id), 0);
}

// Dispatches one message and releases it at the end. Bus replies are the exception:
// T_GATEWAY_vHandleRx has already disposed of them, so that case returns before the release.
void T_GATEWAY_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SEND_2_ACCESSORY:
      T_GATEWAY_vHandleRx(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(pMsg));
      return;
    case CMD_ID_SHUTDOWN:
      vStopTimer();
      break;
    case CMD_ID_NEW_DATA:
      vNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RESET_POS:
      T_GATEWAY_vSetDefaultSettings(TRUE);
      break;
    case CMD_ID_RUN_SYSTEM:
      s_bRunSystemFlag = TRUE;
      // Fetched before a waiting accessory is handled, as the requests of the start-up are sent to
      // this mailbox.
      s_mboxAccTsk = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
      // The accessory was found before the system ran and has only been noted. A message made from
      // the noted type and version lets it take the normal path now.
      if (s_eAccesoryStatus == ACCESSORY_FOUND) {
        MSG_UNIT_FOUND m{};
        m.state = TRUE;
        m.unittype = s_u16UnitType;
        m.versionSoftware = s_u16SoftwareVersion;
        T_GATEWAY_vHandleUnitFound(&m);
      }
      break;
    case CMD_ID_UNIT_FOUND:
      T_GATEWAY_vHandleUnitFound(reinterpret_cast<const MSG_UNIT_FOUND *>(pMsg));
      break;
    case CMD_ID_GATEWAY_MESSAGE_SHOWN:
      T_GATEWAY_vMessageShown(reinterpret_cast<const MSG_GATEWAY_MESSAGE_SHOWN *>(pMsg)->eShown);
      break;
    case CMD_ID_GATEWAY_DATA:
      T_GATEWAY_vHandleNewGWData(reinterpret_cast<GATEWAY_DATA_MESSAGE *>(pMsg));
      // The payload is a separate block that the general release below does not know of, so it has
      // to be freed first.
      vFreeGatewayData(reinterpret_cast<GATEWAY_DATA_MESSAGE *>(pMsg));
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

// Registers the task's mailbox and creates its database items. A TRUE from either registration is
// taken to mean that another owner exists, which resets the unit.
void T_GATEWAY_vInit(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TX03"), M_GATEWAY, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the Gateway Task Maibox");
  if (H_DATABASE_bUpdateEverythingU32(FCID("XX03"), M_GATEWAY, P_NORMAL, D_MAILBOX, NMEA_Gateway, DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the Gateway Accessory");
  vItem("CNLC", NAVLINK_CONNECT_UNKNOWN, D_UNKNOWN, NavLink_Connection_Mode);
  for (const char *id : {"NLSS", "SGNC", "SGSQ", "RMNU", "RNLC", "RONL", "NLUF", "SNLF", "SRDE", "SRTE", "SRXE",
                         "SRCE", "GPSG", "NLEF"})
    vItem(id, 0);
  T_GATEWAY_vSetDefaultSettings(FALSE);
  vSubscribe({"CCST", "SPAL"}, TRUE, FALSE, FALSE);
  // Replaces only the fixed part of the word, so bits already set elsewhere in it are kept.
  s_arLocalHostStatus = static_cast<U16>((s_arLocalHostStatus & ~HOST_FIXED_MASK) | HOST_FIXED_VALUE);
  s_bRunSystemFlag = FALSE;
  s_bUnitFound = FALSE;
  T_GATEWAY_vUpdateRemoteStatus(HOST_STATUS_OFF_LINK);
  s_bRemoteLockedOut = FALSE;
}

// Resets the state, initialises, then waits for mail or a tick for ever. Messages and ticks are
// handled by this one task in turn, which is why its handlers change the link's state without a
// lock.
void T_GATEWAY_vMain(void) {
  gateway::vResetState();
  T_GATEWAY_vInit();
  // The zero ends the list.
  const SEMA kWaitList[] = {SEMA_MBOX_GATEWAY, SEMA_TIMER_GATEWAY, 0};
  for (;;) {
    switch (L_SEMA_WaitMultiple(kWaitList)) {
      // The mailbox is emptied at each wake-up, so messages that arrived together do not wait for
      // another signal.
      case SEMA_MBOX_GATEWAY:
        while (RTXCMSG *p = L_MBOX_Receive(M_GATEWAY)) T_GATEWAY_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
        break;
      case SEMA_TIMER_GATEWAY:
        T_GATEWAY_vHandleTimer();
        break;
      default:
        break;
    }
  }
}

BOOLEAN T_GATEWAY_bLocalSupportGroupNavData(void) { return FALSE; }
BOOLEAN T_GATEWAY_bRemoteSupportGroupNavData(void) { return FALSE; }
