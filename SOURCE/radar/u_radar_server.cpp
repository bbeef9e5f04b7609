// The scanner's commands: one builder per command, the senders and the fixed
// sequences; and the readers of the scanner's sweep datagrams and sector
// answers. Only the radar server task composes commands, so the shared
// buffer needs no lock.
#include "radar/u_radar_server.h"

#include <initializer_list>

#include "LSVC/l_utils.h"
#include "mbox_id.h"
#include "network/u_gmsg.h"

U8 s_sOutMsg[RADAR_OUT_MSG_SIZE];
U32 s_u32MsgLength = 0;

namespace {

constexpr U8 SET = 0x26;     // '&'
constexpr U8 SET2 = 0x24;    // '$'
constexpr U8 ANSWER = 0x23;  // '#'
constexpr U8 ON = 0x11;
constexpr U8 CR = 0x0D;

U32 s_nEnd(U32 n) {
  s_sOutMsg[n] = CR;
  s_sOutMsg[n + 1] = 0;  // not sent
  return n + 1;
}
U32 s_n1(U8 cls, U8 code, U32 v) {
  s_sOutMsg[0] = cls;
  s_sOutMsg[1] = code;
  s_sOutMsg[2] = static_cast<U8>(v);
  return s_nEnd(3);
}
U32 s_n2(U8 cls, U8 code, U32 v) {
  s_sOutMsg[0] = cls;
  s_sOutMsg[1] = code;
  s_sOutMsg[2] = static_cast<U8>(v >> 8);
  s_sOutMsg[3] = static_cast<U8>(v);
  return s_nEnd(4);
}
U32 s_nOnOff(U8 cls, U8 code, BOOLEAN bOn) { return s_n1(cls, code, bOn ? ON : 0); }
bool s_bOneOf(U32 v, std::initializer_list<U32> set) {
  for (U32 x : set) {
    if (x == v) return true;
  }
  return false;
}

// Keeps the built length and sends it; a refused value sends nothing.
BOOLEAN s_bSend(const char *pcName, U32 u32Len) {
  s_u32MsgLength = u32Len;
  if (u32Len == 0) {
    log_me("radar: %s: value refused, nothing sent", pcName);
    return FALSE;
  }
  if (!U_RADAR_SERVER_bSendMessageToRadar()) {
    log_me("radar: %s: send failed", pcName);
    return FALSE;
  }
  return TRUE;
}

U16 s_u16Get(const U8 *p) { return static_cast<U16>(p[0] | (p[1] << 8)); }

}  // namespace

// ---- Builders ---------------------------------------------------------------------
U32 U_RADAR_SERVER_nHeartBeat(void) { return s_n1(SET, 0xAB, ON); }
U32 U_RADAR_SERVER_nStatusRequestMessage(void) { return s_n1(SET, 0x9A, ON); }
U32 U_RADAR_SERVER_nWarmupACKMessage(void) { return s_n1(ANSWER, 0x61, ON); }
U32 U_RADAR_SERVER_nIPRequestMessage(void) { return s_n1(SET, 0xA9, ON); }
U32 U_RADAR_SERVER_nSubnetMask_BroadcastReq(void) { return s_n1(SET, 0xFD, ON); }
U32 U_RADAR_SERVER_nMACAddress(void) { return s_n1(SET, 0xA7, ON); }
U32 U_RADAR_SERVER_nModelCode(U32 u32Value) { return s_n1(SET, 0x72, u32Value); }
U32 U_RADAR_SERVER_nSerialNumber(void) { return s_n1(SET2, 0x4E, ON); }
U32 U_RADAR_SERVER_nTransmissionOnOffMessage(BOOLEAN bOn) { return s_nOnOff(SET, 0x74, bOn); }
U32 U_RADAR_SERVER_nAutoTuning(void) { return s_n1(SET, 0x4D, 0); }
U32 U_RADAR_SERVER_nAutoTuneDoneResp(U32 u32Value) { return s_n1(ANSWER, 0x41, u32Value); }
U32 U_RADAR_SERVER_nManualTuning(U32 u32Value) { return s_n1(SET2, 0x41, u32Value); }
U32 U_RADAR_SERVER_nCoarseTuning(U32 u32Value) { return u32Value > 255 ? 0 : s_n1(SET2, 0x55, u32Value); }
U32 U_RADAR_SERVER_nFineTuning(U32 u32Value) { return u32Value > 255 ? 0 : s_n1(SET2, 0x54, u32Value); }
U32 U_RADAR_SERVER_nGainAdjustment(U32 u32Value) { return u32Value > 255 ? 0 : s_n1(SET2, 0x47, u32Value); }
U32 U_RADAR_SERVER_nSTCAdjustment(U32 u32Value) { return u32Value > 255 ? 0 : s_n1(SET2, 0x53, u32Value); }
U32 U_RADAR_SERVER_nFTCAdjustment(U32 u32Value) { return u32Value > 136 ? 0 : s_n1(SET, 0x46, u32Value); }
U32 U_RADAR_SERVER_nInterferenceRejection(U32 u32Value) { return s_n1(SET, 0x49, u32Value); }
U32 U_RADAR_SERVER_nOperationRange(U32 nId, U32 lRange) {
  // The range's bits 16 and up share the command code with the slot: more
  // than two of them would reach the next slot's code.
  if (nId > 2 || lRange > 0x3FFFF) return 0;
  return s_n2(SET, static_cast<U8>(0x20 + 4 * nId + (lRange >> 16)), lRange & 0xFFFF);
}
U32 U_RADAR_SERVER_nTriggerDelay(U32 u32Value) { return s_n1(SET, 0x44, u32Value); }
U32 U_RADAR_SERVER_nMainBangSuppression(U32 u32Value) { return s_n1(SET, 0x86, u32Value); }
U32 U_RADAR_SERVER_nHeadingLineAdjustment(U32 u32Value) { return s_n2(SET, 0x30, u32Value); }
U32 U_RADAR_SERVER_nParkPosition(U32 u32Value) { return s_n2(SET, 0xAA, u32Value); }
U32 U_RADAR_SERVER_nSectorTransmissionOff(U32 u32Start, U32 u32End) {
  s_n2(SET, 0x9C, u32Start);
  s_sOutMsg[4] = static_cast<U8>(u32End >> 8);
  s_sOutMsg[5] = static_cast<U8>(u32End);
  return s_nEnd(6);
}
U32 U_RADAR_SERVER_nAutoGainPreset(U32 u32Value) { return u32Value > 50 ? 0 : s_n1(SET, 0x81, u32Value); }
U32 U_RADAR_SERVER_nManualGainPreset(U32 u32Value) { return s_n1(SET, 0x82, u32Value); }
U32 U_RADAR_SERVER_nAutoSTCPreset(U32 u32Value) { return u32Value > 50 ? 0 : s_n1(SET, 0x83, u32Value); }
U32 U_RADAR_SERVER_nManualSTCPreset(U32 u32Value) { return s_n1(SET, 0x84, u32Value); }
U32 U_RADAR_SERVER_nHarborSTCPreset(U32 u32Value) { return s_n1(SET, 0x87, u32Value); }
U32 U_RADAR_SERVER_nSTCCurvePreset(U32 u32Value) { return u32Value > 8 ? 0 : s_n1(SET, 0x88, u32Value); }
U32 U_RADAR_SERVER_nUnknown1(U32 u32Value) { return s_n1(SET, 0xB8, u32Value); }
U32 U_RADAR_SERVER_nSweepResolution(U32 u32Value) {
  return s_bOneOf(u32Value, {256, 512, 1024}) ? s_n2(SET, 0xA0, u32Value) : 0;
}
U32 U_RADAR_SERVER_nSweepsPerRotation(U32 u32Value) {
  return s_bOneOf(u32Value, {1024, 2048, 4096}) ? s_n2(SET, 0xA1, u32Value) : 0;
}
U32 U_RADAR_SERVER_nVideoLevel(U32 u32Value) { return s_bOneOf(u32Value, {2, 4}) ? s_n1(SET, 0xA2, u32Value) : 0; }
U32 U_RADAR_SERVER_nSweepsPerPacket(U32 u32Value) {
  return s_bOneOf(u32Value, {2, 4, 8}) ? s_n1(SET, 0xA3, u32Value) : 0;
}
U32 U_RADAR_SERVER_nTransferMode(U32 u32Value) {
  return s_bOneOf(u32Value, {0x00, 0x11, 0x22}) ? s_n1(SET, 0x69, u32Value) : 0;
}
U32 U_RADAR_SERVER_nRadarImageSizeX(U32 u32Value) {
  return s_bOneOf(u32Value, {240, 480}) ? s_n2(SET, 0x78, u32Value) : 0;
}
U32 U_RADAR_SERVER_nRadarImageSizeY(U32 u32Value) {
  return s_bOneOf(u32Value, {240, 480}) ? s_n2(SET, 0x79, u32Value) : 0;
}
U32 U_RADAR_SERVER_nPulseWidth(U32 u32Value) { return u32Value > 1 ? 0 : s_n1(SET, 0xA4, u32Value); }
U32 U_RADAR_SERVER_nAntennaRotationSpeed(U32 u32Value) { return u32Value > 1 ? 0 : s_n1(SET, 0xA5, u32Value); }
U32 U_RADAR_SERVER_nDemoMode(U32 u32Value) { return s_n1(SET, 0xAC, u32Value); }
U32 U_RADAR_SERVER_nBroadcastSetting(BOOLEAN bOn) { return s_nOnOff(SET, 0xFF, bOn); }
U32 U_RADAR_SERVER_nEXPOnOff(BOOLEAN bOn) { return s_nOnOff(SET, 0x45, bOn); }
U32 U_RADAR_SERVER_nDirectionMode(U32 u32Value) { return s_n1(SET, 0x52, u32Value); }
U32 U_RADAR_SERVER_nBearing(U32 u32Value) { return s_n2(SET, 0x10, u32Value); }
U32 U_RADAR_SERVER_nTrailSetting(U32 u32Value) { return s_n1(SET, 0x73, u32Value); }
U32 U_RADAR_SERVER_nAutoGain(BOOLEAN bOn) { return s_nOnOff(SET2, 0x67, bOn); }
U32 U_RADAR_SERVER_nAutoSTC_FTC(BOOLEAN bOn) { return s_nOnOff(SET2, 0x80, bOn); }
U32 U_RADAR_SERVER_nDefaultUnknown_62(U32 u32Value) { return s_n1(SET, 0x62, u32Value); }
U32 U_RADAR_SERVER_nDefaultUnknown_9b(U32 u32Value) { return s_n2(SET, 0x9B, u32Value); }
U32 U_RADAR_SERVER_nDefaultUnknown_fb(U32 u32Value) { return s_n1(SET, 0xFB, u32Value); }
U32 U_RADAR_SERVER_nDefaultUnknown_fc(U32 u32Value) { return s_n1(SET, 0xFC, u32Value); }
U32 U_RADAR_SERVER_nUnknown3(U32 u32Value) { return s_n2(SET, 0x58, u32Value); }
U32 U_RADAR_SERVER_nUnknown4(U32 u32Value) { return s_n2(SET, 0x59, u32Value); }
U32 U_RADAR_SERVER_nUnknown5(U32 u32Value) { return s_n1(SET2, 0x63, u32Value); }
U32 U_RADAR_SERVER_nSubnetMaskSetting(U32 a, U32 b, U32 c, U32 d) {
  s_n2(SET, 0xFE, (a << 8) | (b & 0xFF));
  s_sOutMsg[4] = static_cast<U8>(c);
  s_sOutMsg[5] = static_cast<U8>(d);
  return s_nEnd(6);
}

BOOLEAN U_RADAR_SERVER_bSendMessageToRadar(void) {
  GMSG_ADDRESS dst;
  GMSG_vMakeSocketAddress(&dst, 0xFFFFFFFFu, RADAR_SCANNER_PORT);
  return U_GMSG_bSendUdpMsgNoReply(M_RADAR_SERVER, &dst, GMSG_ID_UDP_MSG, nullptr, s_sOutMsg, 0, s_u32MsgLength);
}

// ---- Senders ----------------------------------------------------------------------
void U_RADAR_SERVER_vSendHeartBeat(void) { s_bSend("heartbeat", U_RADAR_SERVER_nHeartBeat()); }
void U_RADAR_SERVER_vSendReadStatusMessage(void) { s_bSend("status request", U_RADAR_SERVER_nStatusRequestMessage()); }
void U_RADAR_SERVER_vWarmupACK(void) { s_bSend("warm-up acknowledgement", U_RADAR_SERVER_nWarmupACKMessage()); }
void U_RADAR_SERVER_vPresetValuesRequest(void) {
  s_bSend("IP address request", U_RADAR_SERVER_nIPRequestMessage());
  s_bSend("subnet mask request", U_RADAR_SERVER_nSubnetMask_BroadcastReq());
  s_bSend("MAC address request", U_RADAR_SERVER_nMACAddress());
  s_bSend("model code request", U_RADAR_SERVER_nModelCode(0xFF));
  s_bSend("serial number request", U_RADAR_SERVER_nSerialNumber());
}
void U_RADAR_SERVER_vOnStartTransmission(void) {
  s_bSend("transmission on", U_RADAR_SERVER_nTransmissionOnOffMessage(TRUE));
}
void U_RADAR_SERVER_vStartTransmission(void) { U_RADAR_SERVER_vOnStartTransmission(); }
BOOLEAN U_RADAR_SERVER_bStopTransmission(void) {
  return s_bSend("transmission off", U_RADAR_SERVER_nTransmissionOnOffMessage(FALSE));
}
BOOLEAN U_RADAR_SERVER_bAutoTuneStart(void) { return s_bSend("auto tune start", U_RADAR_SERVER_nAutoTuning()); }
void U_RADAR_SERVER_vAutoTuneDone(U32 u32Value) {
  s_bSend("auto tune done", U_RADAR_SERVER_nAutoTuneDoneResp(u32Value));
}
void U_RADAR_SERVER_vManualTuneStart(void) { s_bSend("manual tune start", U_RADAR_SERVER_nManualTuning(0x00)); }
void U_RADAR_SERVER_vOnManualTuneEnd(void) { s_bSend("manual tune end", U_RADAR_SERVER_nManualTuning(0x22)); }
void U_RADAR_SERVER_vOnCoarseTuneSet(U32 u32Value) { s_bSend("coarse tune", U_RADAR_SERVER_nCoarseTuning(u32Value)); }
void U_RADAR_SERVER_vOnFineTuneSet(U32 u32Value) { s_bSend("fine tune", U_RADAR_SERVER_nFineTuning(u32Value)); }
void U_RADAR_SERVER_vOnSetGain(U32 u32Value) { s_bSend("gain", U_RADAR_SERVER_nGainAdjustment(u32Value)); }
void U_RADAR_SERVER_vOnSetSTC(U32 u32Value) { s_bSend("sea clutter", U_RADAR_SERVER_nSTCAdjustment(u32Value)); }
U32 U_RADAR_SERVER_u32FTCByte(U32 u32Level) { return (u32Level >= 1 && u32Level <= 8) ? 0x11 * u32Level : 0; }
void U_RADAR_SERVER_vOnSetFTC(U32 u32Level) {
  s_bSend("rain clutter", U_RADAR_SERVER_nFTCAdjustment(U_RADAR_SERVER_u32FTCByte(u32Level)));
}
void U_RADAR_SERVER_vOnSetIR(U32 u32Value) {
  s_bSend("interference rejection", U_RADAR_SERVER_nInterferenceRejection(u32Value));
}
void U_RADAR_SERVER_vOnSetOpRange(U32 u32RangeIdx) {
  const U32 i = u32RangeIdx < RADAR_RANGE_COUNT ? u32RangeIdx : RADAR_RANGE_COUNT - 1;
  s_bSend("operating range", U_RADAR_SERVER_nOperationRange(0, s_aOpRangeValues[i]));
}
void U_RADAR_SERVER_vOnTriggerDelay(U32 u32Value) { s_bSend("trigger delay", U_RADAR_SERVER_nTriggerDelay(u32Value)); }
void U_RADAR_SERVER_vOnMainBangSuppression(U32 u32Value) {
  s_bSend("main bang suppression", U_RADAR_SERVER_nMainBangSuppression(u32Value));
}
void U_RADAR_SERVER_vOnHeadingLineAdjustment(U32 u32Value) {
  s_bSend("heading line adjustment", U_RADAR_SERVER_nHeadingLineAdjustment(u32Value));
}
void U_RADAR_SERVER_vOnParkPosition(U32 u32Position) {
  s_bSend("park position", U_RADAR_SERVER_nParkPosition(u32Position));
}
U32 U_RADAR_SERVER_u32ParkPosition(float fDegrees) {
  if (!(fDegrees > 0.0f) || fDegrees >= 360.0f) return 0;  // 360 is 0; NaN and below 0 too
  return static_cast<U32>(static_cast<double>(fDegrees) * 2.8444445) & 0x3FF;
}
U32 U_RADAR_SERVER_u32SectorToScanner(U32 u32Position, U32 u32HeadingLineOffset) {
  const S64 offset = u32HeadingLineOffset == 1024 ? 0 : static_cast<S64>(static_cast<S32>(u32HeadingLineOffset));
  return static_cast<U32>((static_cast<S64>(u32Position) + 2 * offset) & 0x3FF);
}
U32 U_RADAR_SERVER_u32SectorFromScanner(U32 u32Position, U32 u32HeadingLineAdjustment) {
  return static_cast<U32>((static_cast<S64>(u32Position) + 2 * static_cast<S64>(u32HeadingLineAdjustment) - 2048) &
                          0x3FF);
}
void U_RADAR_SERVER_vOnSectorTransmissionOff(U32 u32StartPosition, U32 u32EndPosition, U32 u32HeadingLineOffset) {
  s_bSend("sector transmission off",
          U_RADAR_SERVER_nSectorTransmissionOff(U_RADAR_SERVER_u32SectorToScanner(u32StartPosition, u32HeadingLineOffset),
                                                U_RADAR_SERVER_u32SectorToScanner(u32EndPosition, u32HeadingLineOffset)));
}
void U_RADAR_SERVER_vOnAutoGainPreset(void) { s_bSend("auto gain preset", U_RADAR_SERVER_nAutoGainPreset(11)); }
void U_RADAR_SERVER_vOnManualGainPreset(void) { s_bSend("manual gain preset", U_RADAR_SERVER_nManualGainPreset(11)); }
void U_RADAR_SERVER_vOnAutoSTCPreset(void) { s_bSend("auto sea clutter preset", U_RADAR_SERVER_nAutoSTCPreset(0)); }
void U_RADAR_SERVER_vOnManualSTCPreset(void) {
  s_bSend("manual sea clutter preset", U_RADAR_SERVER_nManualSTCPreset(0));
}
void U_RADAR_SERVER_vOnHarborSTCPreset(void) {
  s_bSend("harbour sea clutter preset", U_RADAR_SERVER_nHarborSTCPreset(0));
}
void U_RADAR_SERVER_vOnSTCCurvePreset(void) { s_bSend("sea clutter curve", U_RADAR_SERVER_nSTCCurvePreset(4)); }
void U_RADAR_SERVER_vOnUnknown1(void) { s_bSend("command B8", U_RADAR_SERVER_nUnknown1(6)); }
void U_RADAR_SERVER_vOnRadarData(U32 u32DataResolution, U32 u32SweepsPerRotation, U32 u32VideoLevel,
                                 U32 u32SweepsPerPacket) {
  s_bSend("sweep resolution", U_RADAR_SERVER_nSweepResolution(u32DataResolution));
  s_bSend("sweeps per rotation", U_RADAR_SERVER_nSweepsPerRotation(u32SweepsPerRotation));
  s_bSend("video level", U_RADAR_SERVER_nVideoLevel(u32VideoLevel));
  s_bSend("sweeps per datagram", U_RADAR_SERVER_nSweepsPerPacket(u32SweepsPerPacket));
}
void U_RADAR_SERVER_vOnSetTransferMode(void) { s_bSend("transfer mode", U_RADAR_SERVER_nTransferMode(0x22)); }
void U_RADAR_SERVER_vOnSetImageSize(void) {
  s_bSend("picture width", U_RADAR_SERVER_nRadarImageSizeX(480));
  s_bSend("picture height", U_RADAR_SERVER_nRadarImageSizeY(480));
}
void U_RADAR_SERVER_vOnSetPulseWidth(void) { s_bSend("pulse width", U_RADAR_SERVER_nPulseWidth(0)); }
void U_RADAR_SERVER_vOnAntennaRotationSpeed(void) {
  s_bSend("antenna speed", U_RADAR_SERVER_nAntennaRotationSpeed(0));
}
void U_RADAR_SERVER_vOnDemoMode(void) { s_bSend("demo mode", U_RADAR_SERVER_nDemoMode(0)); }
void U_RADAR_SERVER_vOnBroadcastSetting(void) { s_bSend("broadcast", U_RADAR_SERVER_nBroadcastSetting(FALSE)); }
void U_RADAR_SERVER_vOnEXPOnOff(void) { s_bSend("EXP", U_RADAR_SERVER_nEXPOnOff(FALSE)); }
void U_RADAR_SERVER_vOnDirectionMode(void) { s_bSend("direction mode", U_RADAR_SERVER_nDirectionMode(0x48)); }
void U_RADAR_SERVER_vOnBearing(void) { s_bSend("bearing", U_RADAR_SERVER_nBearing(0)); }
void U_RADAR_SERVER_vOnTrailSetting(void) { s_bSend("trail", U_RADAR_SERVER_nTrailSetting(0)); }
void U_RADAR_SERVER_vOnAutoGain(void) { s_bSend("auto gain", U_RADAR_SERVER_nAutoGain(FALSE)); }
void U_RADAR_SERVER_vOnAutoSTC_FTC(void) { s_bSend("auto sea and rain clutter", U_RADAR_SERVER_nAutoSTC_FTC(FALSE)); }
void U_RADAR_SERVER_vOnDefaultUnknown_62(void) { s_bSend("command 62", U_RADAR_SERVER_nDefaultUnknown_62(0)); }
void U_RADAR_SERVER_vOnDefaultUnknown_9b(void) { s_bSend("command 9B", U_RADAR_SERVER_nDefaultUnknown_9b(0)); }
void U_RADAR_SERVER_vOnDefaultUnknown_fb(void) { s_bSend("command FB", U_RADAR_SERVER_nDefaultUnknown_fb(0)); }
void U_RADAR_SERVER_vOnDefaultUnknown_fc(void) { s_bSend("command FC", U_RADAR_SERVER_nDefaultUnknown_fc(1)); }
void U_RADAR_SERVER_vOnIPRequest(void) { s_bSend("IP address request", U_RADAR_SERVER_nIPRequestMessage()); }
void U_RADAR_SERVER_vOnStatusRequest(void) { U_RADAR_SERVER_vSendReadStatusMessage(); }
void U_RADAR_SERVER_vOnPresetValuesRequest(void) { U_RADAR_SERVER_vPresetValuesRequest(); }
void U_RADAR_SERVER_vOnTimedTransmissionTimer(void) {}

void U_RADAR_SERVER_vSendDefaultSetup(void) {
  U_RADAR_SERVER_vOnRadarData(512, 1024, 4, 4);
  U_RADAR_SERVER_vOnSetTransferMode();
  U_RADAR_SERVER_vOnSetImageSize();
  U_RADAR_SERVER_vOnDefaultUnknown_62();
  U_RADAR_SERVER_vOnAntennaRotationSpeed();
  U_RADAR_SERVER_vOnDemoMode();
  U_RADAR_SERVER_vOnBroadcastSetting();
  U_RADAR_SERVER_vOnDefaultUnknown_9b();
  U_RADAR_SERVER_vOnDefaultUnknown_fb();
  U_RADAR_SERVER_vOnDefaultUnknown_fc();
}

void U_RADAR_SERVER_vSendTransmissionSetup(const RADAR_SCANNER_SETTINGS *s, void (*pfReady)(void)) {
  U_RADAR_SERVER_vOnAutoGainPreset();
  U_RADAR_SERVER_vOnManualGainPreset();
  U_RADAR_SERVER_vOnAutoSTCPreset();
  U_RADAR_SERVER_vOnManualSTCPreset();
  U_RADAR_SERVER_vOnHarborSTCPreset();
  U_RADAR_SERVER_vOnSTCCurvePreset();
  U_RADAR_SERVER_vOnMainBangSuppression(s->u32MainBangSuppression);
  U_RADAR_SERVER_vOnUnknown1();
  U_RADAR_SERVER_vOnRadarData(512, 1024, 4, 4);
  U_RADAR_SERVER_vOnSetTransferMode();
  U_RADAR_SERVER_vOnSetImageSize();
  U_RADAR_SERVER_vOnSetPulseWidth();
  U_RADAR_SERVER_vOnSetOpRange(s->u32RangeIdx);
  U_RADAR_SERVER_vOnManualTuneEnd();
  U_RADAR_SERVER_vOnSetIR(s->u32IR);
  U_RADAR_SERVER_vOnEXPOnOff();
  U_RADAR_SERVER_vOnDirectionMode();
  U_RADAR_SERVER_vOnBearing();
  U_RADAR_SERVER_vOnTrailSetting();
  U_RADAR_SERVER_vOnBroadcastSetting();
  U_RADAR_SERVER_vOnAutoGain();
  U_RADAR_SERVER_vOnAutoSTC_FTC();
  U_RADAR_SERVER_vOnSetGain(s->u32Gain);
  U_RADAR_SERVER_vOnSetSTC(s->u32STC);
  U_RADAR_SERVER_vOnSetFTC(s->u32FTC);
  U_RADAR_SERVER_vOnTriggerDelay(s->u32TriggerDelay);
  U_RADAR_SERVER_vOnHeadingLineAdjustment(s->u32HeadingLineAdjustment);
  if (pfReady != nullptr) pfReady();
  U_RADAR_SERVER_vOnSectorTransmissionOff(s->u32SectorStart, s->u32SectorEnd, 1024 - s->u32HeadingLineAdjustment);
}

// ---- Reading ----------------------------------------------------------------------
BOOLEAN U_RADAR_SERVER_bReadSweepHeader(const U8 *p, U32 u32Len, RADAR_SWEEP_HEADER *h) {
  if (p == nullptr || u32Len < RADAR_SWEEP_HEADER_SIZE) {
    log_me("radar: sweep datagram of %u bytes is shorter than its header, dropped", u32Len);
    return FALSE;
  }
  h->u32ImageError = p[15];
  h->u32Sweeps = p[37];
  h->u32Samples = s_u16Get(p + 38);
  h->u32SweepsPerRot = s_u16Get(p + 40);
  h->u32FirstSweep = s_u16Get(p + 42);
  h->u32Length = RADAR_SWEEP_HEADER_SIZE + h->u32Sweeps * (h->u32Samples >> 1);
  if (h->u32Length > u32Len || h->u32Length > RADAR_SWEEP_DATA_ROOM) {
    log_me("radar: sweep datagram announces %u bytes, holds %u (room %u), dropped", h->u32Length, u32Len,
           RADAR_SWEEP_DATA_ROOM);
    return FALSE;
  }
  if (h->u32Samples == 0 || h->u32Samples > RADAR_SAMPLES || h->u32SweepsPerRot == 0 ||
      h->u32SweepsPerRot > RADAR_LINES || h->u32FirstSweep >= h->u32SweepsPerRot ||
      h->u32FirstSweep + h->u32Sweeps > RADAR_LINES) {
    log_me("radar: sweep datagram with %u samples, %u sweeps per rotation, sweeps %u+%u out of bounds, dropped",
           h->u32Samples, h->u32SweepsPerRot, h->u32FirstSweep, h->u32Sweeps);
    return FALSE;
  }
  return TRUE;
}

BOOLEAN U_RADAR_SERVER_bDecodeSectorAnswer(const U8 *p, U32 u32Len, U32 u32HeadingLineAdjustment, U32 *pu32Start,
                                           U32 *pu32End) {
  if (p == nullptr || u32Len < 6) return FALSE;
  *pu32Start = U_RADAR_SERVER_u32SectorFromScanner((p[2] << 8) | p[3], u32HeadingLineAdjustment);
  *pu32End = U_RADAR_SERVER_u32SectorFromScanner((p[4] << 8) | p[5], u32HeadingLineAdjustment);
  return TRUE;
}
