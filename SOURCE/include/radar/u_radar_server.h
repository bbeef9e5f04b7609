// The radar scanner's UDP commands: builders that compose one datagram in the
// shared command buffer, senders that send it by broadcast to port 10001, the
// fixed command sequences, and the bounds-checked readers of the scanner's
// sweep datagrams and sector answers.
#pragma once

#include "radar/u_radar.h"
#include "types.h"

constexpr U32 RADAR_OUT_MSG_SIZE = 2100;
constexpr U16 RADAR_SCANNER_PORT = 10001;

// The command buffer and the length of the command in it.
extern U8 s_sOutMsg[RADAR_OUT_MSG_SIZE];
extern U32 s_u32MsgLength;

// ---- Builders: each writes one datagram into s_sOutMsg and returns its length
// (4, 5 or 7), or 0 when it refuses the value.
U32 U_RADAR_SERVER_nHeartBeat(void);
U32 U_RADAR_SERVER_nStatusRequestMessage(void);
U32 U_RADAR_SERVER_nWarmupACKMessage(void);
U32 U_RADAR_SERVER_nIPRequestMessage(void);
U32 U_RADAR_SERVER_nSubnetMask_BroadcastReq(void);
U32 U_RADAR_SERVER_nMACAddress(void);
U32 U_RADAR_SERVER_nModelCode(U32 u32Value);
U32 U_RADAR_SERVER_nSerialNumber(void);
U32 U_RADAR_SERVER_nTransmissionOnOffMessage(BOOLEAN bOn);
U32 U_RADAR_SERVER_nAutoTuning(void);
U32 U_RADAR_SERVER_nAutoTuneDoneResp(U32 u32Value);
U32 U_RADAR_SERVER_nManualTuning(U32 u32Value);
U32 U_RADAR_SERVER_nCoarseTuning(U32 u32Value);
U32 U_RADAR_SERVER_nFineTuning(U32 u32Value);
U32 U_RADAR_SERVER_nGainAdjustment(U32 u32Value);
U32 U_RADAR_SERVER_nSTCAdjustment(U32 u32Value);
U32 U_RADAR_SERVER_nFTCAdjustment(U32 u32Value);
U32 U_RADAR_SERVER_nInterferenceRejection(U32 u32Value);
U32 U_RADAR_SERVER_nOperationRange(U32 nId, U32 lRange);
U32 U_RADAR_SERVER_nTriggerDelay(U32 u32Value);
U32 U_RADAR_SERVER_nMainBangSuppression(U32 u32Value);
U32 U_RADAR_SERVER_nHeadingLineAdjustment(U32 u32Value);
U32 U_RADAR_SERVER_nParkPosition(U32 u32Value);
U32 U_RADAR_SERVER_nSectorTransmissionOff(U32 u32Start, U32 u32End);
U32 U_RADAR_SERVER_nAutoGainPreset(U32 u32Value);
U32 U_RADAR_SERVER_nManualGainPreset(U32 u32Value);
U32 U_RADAR_SERVER_nAutoSTCPreset(U32 u32Value);
U32 U_RADAR_SERVER_nManualSTCPreset(U32 u32Value);
U32 U_RADAR_SERVER_nHarborSTCPreset(U32 u32Value);
U32 U_RADAR_SERVER_nSTCCurvePreset(U32 u32Value);
U32 U_RADAR_SERVER_nUnknown1(U32 u32Value);
U32 U_RADAR_SERVER_nSweepResolution(U32 u32Value);
U32 U_RADAR_SERVER_nSweepsPerRotation(U32 u32Value);
U32 U_RADAR_SERVER_nVideoLevel(U32 u32Value);
U32 U_RADAR_SERVER_nSweepsPerPacket(U32 u32Value);
U32 U_RADAR_SERVER_nTransferMode(U32 u32Value);
U32 U_RADAR_SERVER_nRadarImageSizeX(U32 u32Value);
U32 U_RADAR_SERVER_nRadarImageSizeY(U32 u32Value);
U32 U_RADAR_SERVER_nPulseWidth(U32 u32Value);
U32 U_RADAR_SERVER_nAntennaRotationSpeed(U32 u32Value);
U32 U_RADAR_SERVER_nDemoMode(U32 u32Value);
U32 U_RADAR_SERVER_nBroadcastSetting(BOOLEAN bOn);
U32 U_RADAR_SERVER_nEXPOnOff(BOOLEAN bOn);
U32 U_RADAR_SERVER_nDirectionMode(U32 u32Value);
U32 U_RADAR_SERVER_nBearing(U32 u32Value);
U32 U_RADAR_SERVER_nTrailSetting(U32 u32Value);
U32 U_RADAR_SERVER_nAutoGain(BOOLEAN bOn);
U32 U_RADAR_SERVER_nAutoSTC_FTC(BOOLEAN bOn);
U32 U_RADAR_SERVER_nDefaultUnknown_62(U32 u32Value);
U32 U_RADAR_SERVER_nDefaultUnknown_9b(U32 u32Value);
U32 U_RADAR_SERVER_nDefaultUnknown_fb(U32 u32Value);
U32 U_RADAR_SERVER_nDefaultUnknown_fc(U32 u32Value);
U32 U_RADAR_SERVER_nUnknown3(U32 u32Value);
U32 U_RADAR_SERVER_nUnknown4(U32 u32Value);
U32 U_RADAR_SERVER_nUnknown5(U32 u32Value);
U32 U_RADAR_SERVER_nSubnetMaskSetting(U32 a, U32 b, U32 c, U32 d);

// Sends s_u32MsgLength bytes of s_sOutMsg from mailbox 61's socket to
// 255.255.255.255 port 10001; TRUE when sent.
BOOLEAN U_RADAR_SERVER_bSendMessageToRadar(void);

// ---- Senders: one log line when the value is refused (nothing is sent) or
// the send fails.
void U_RADAR_SERVER_vSendHeartBeat(void);
void U_RADAR_SERVER_vSendReadStatusMessage(void);
void U_RADAR_SERVER_vWarmupACK(void);
void U_RADAR_SERVER_vPresetValuesRequest(void);
void U_RADAR_SERVER_vOnStartTransmission(void);
void U_RADAR_SERVER_vStartTransmission(void);
BOOLEAN U_RADAR_SERVER_bStopTransmission(void);
BOOLEAN U_RADAR_SERVER_bAutoTuneStart(void);
void U_RADAR_SERVER_vAutoTuneDone(U32 u32Value);
void U_RADAR_SERVER_vManualTuneStart(void);
void U_RADAR_SERVER_vOnManualTuneEnd(void);
void U_RADAR_SERVER_vOnCoarseTuneSet(U32 u32Value);
void U_RADAR_SERVER_vOnFineTuneSet(U32 u32Value);
void U_RADAR_SERVER_vOnSetGain(U32 u32Value);
void U_RADAR_SERVER_vOnSetSTC(U32 u32Value);
// Level 1-8 is sent as 0x11 times the level, any other level as 0.
void U_RADAR_SERVER_vOnSetFTC(U32 u32Level);
U32 U_RADAR_SERVER_u32FTCByte(U32 u32Level);
void U_RADAR_SERVER_vOnSetIR(U32 u32Value);
// The operating range of a range index (an index above 16 is sent as 16).
void U_RADAR_SERVER_vOnSetOpRange(U32 u32RangeIdx);
void U_RADAR_SERVER_vOnTriggerDelay(U32 u32Value);
void U_RADAR_SERVER_vOnMainBangSuppression(U32 u32Value);
void U_RADAR_SERVER_vOnHeadingLineAdjustment(U32 u32Value);
void U_RADAR_SERVER_vOnParkPosition(U32 u32Position);
// Degrees to 1/1024 turn, truncated; 360 counts as 0.
U32 U_RADAR_SERVER_u32ParkPosition(float fDegrees);
void U_RADAR_SERVER_vOnSectorTransmissionOff(U32 u32StartPosition, U32 u32EndPosition, U32 u32HeadingLineOffset);
// A display position shifted into the scanner's frame, and back.
U32 U_RADAR_SERVER_u32SectorToScanner(U32 u32Position, U32 u32HeadingLineOffset);
U32 U_RADAR_SERVER_u32SectorFromScanner(U32 u32Position, U32 u32HeadingLineAdjustment);
void U_RADAR_SERVER_vOnAutoGainPreset(void);
void U_RADAR_SERVER_vOnManualGainPreset(void);
void U_RADAR_SERVER_vOnAutoSTCPreset(void);
void U_RADAR_SERVER_vOnManualSTCPreset(void);
void U_RADAR_SERVER_vOnHarborSTCPreset(void);
void U_RADAR_SERVER_vOnSTCCurvePreset(void);
void U_RADAR_SERVER_vOnUnknown1(void);
void U_RADAR_SERVER_vOnRadarData(U32 u32DataResolution, U32 u32SweepsPerRotation, U32 u32VideoLevel,
                                 U32 u32SweepsPerPacket);
void U_RADAR_SERVER_vOnSetTransferMode(void);
void U_RADAR_SERVER_vOnSetImageSize(void);
void U_RADAR_SERVER_vOnSetPulseWidth(void);
void U_RADAR_SERVER_vOnAntennaRotationSpeed(void);
void U_RADAR_SERVER_vOnDemoMode(void);
void U_RADAR_SERVER_vOnBroadcastSetting(void);
void U_RADAR_SERVER_vOnEXPOnOff(void);
void U_RADAR_SERVER_vOnDirectionMode(void);
void U_RADAR_SERVER_vOnBearing(void);
void U_RADAR_SERVER_vOnTrailSetting(void);
void U_RADAR_SERVER_vOnAutoGain(void);
void U_RADAR_SERVER_vOnAutoSTC_FTC(void);
void U_RADAR_SERVER_vOnDefaultUnknown_62(void);
void U_RADAR_SERVER_vOnDefaultUnknown_9b(void);
void U_RADAR_SERVER_vOnDefaultUnknown_fb(void);
void U_RADAR_SERVER_vOnDefaultUnknown_fc(void);
void U_RADAR_SERVER_vOnIPRequest(void);
void U_RADAR_SERVER_vOnStatusRequest(void);
void U_RADAR_SERVER_vOnPresetValuesRequest(void);
void U_RADAR_SERVER_vOnTimedTransmissionTimer(void);

// What the transmission set-up sends from the settings.
typedef struct tag_RADAR_SCANNER_SETTINGS {
  U32 u32MainBangSuppression;
  U32 u32RangeIdx;
  U32 u32IR;
  U32 u32Gain;
  U32 u32STC;
  U32 u32FTC;
  U32 u32TriggerDelay;
  U32 u32HeadingLineAdjustment;
  U32 u32SectorStart;
  U32 u32SectorEnd;
} RADAR_SCANNER_SETTINGS;

// The 14 datagrams of the default set-up.
void U_RADAR_SERVER_vSendDefaultSetup(void);
// The 32 datagrams of the transmission set-up; pfReady is called before the
// last one (the sector), where the radar becomes ready.
void U_RADAR_SERVER_vSendTransmissionSetup(const RADAR_SCANNER_SETTINGS *pSettings, void (*pfReady)(void));

// ---- Reading the scanner ------------------------------------------------------------
constexpr U32 RADAR_SWEEP_HEADER_SIZE = 44;
constexpr U32 RADAR_SWEEP_DATA_ROOM = 4272;  // a sweep message's room for the datagram
constexpr U32 RADAR_LINES = 1024;
constexpr U32 RADAR_SAMPLES = 512;

typedef struct tag_RADAR_SWEEP_HEADER {
  U32 u32ImageError;     // offset 15
  U32 u32Sweeps;         // n
  U32 u32Samples;        // S
  U32 u32SweepsPerRot;   // R
  U32 u32FirstSweep;     // number of the first sweep
  U32 u32Length;         // 44 + n * (S / 2)
} RADAR_SWEEP_HEADER;

// Reads a sweep datagram's header; FALSE (one log line) for a datagram shorter
// than 44 bytes, announcing more than it holds or than 4,272 bytes, or with R,
// S or its sweeps outside 1,024 lines of 512 samples.
BOOLEAN U_RADAR_SERVER_bReadSweepHeader(const U8 *pu8Data, U32 u32Len, RADAR_SWEEP_HEADER *pHeader);

// The display positions of a sector answer (23 9C s s e e ...); FALSE when the
// answer is shorter than 6 bytes.
BOOLEAN U_RADAR_SERVER_bDecodeSectorAnswer(const U8 *pu8Data, U32 u32Len, U32 u32HeadingLineAdjustment,
                                           U32 *pu32Start, U32 *pu32End);
