// The sonar transceiver "/dev/sonar0": transmit programmes out, echo blocks
// back, and the transmit/receive controls of earlier boards.
#pragma once

#include <cstddef>

#include "Platform/dd_sonar.h"
#include "types.h"


extern U8 *gpu8NonCachedDataBlock;

void H_COPROC_vInitialize(void);
BOOLEAN H_COPROC_bCoprocessorReady(void);
void H_COPROC_vSimulate(BOOLEAN bSimulate);
U32 H_COPROC_u32Transfer(U8 *pau8Data, U32 u32TransferSize, COPROC_DATA_DIRECTION eDirection);

TXPOWER H_XMITPOWER_eSelectTransmitPower(float fDepthInMetres);
void H_RECSELECT_vConnectElementToReceiver(BEAM Beam, U32 u32Frequency);
void H_BPF_vSetReceiverCenterFrequency(BEAM Beam, U32 u32Frequency);
void DD_MUTE_vRequestBandwidth(U8 u8BandwidthControl);
void DD_MUTE_vSetBandwidth(U8 u8BandwidthControl);
void DD_PING_vRestoreBandwidth(void);
void H_PWRDRIVE_vSetup(float fDutyCycle);
void H_PWRDRIVE_vInit(void);

// Empty on this hardware.
void DD_RECSELECT_vTwinray(void);
void DD_RECSELECT_vLeftBeam(void);
void DD_RECSELECT_vRightBeam(void);
void DD_RECSELECT_vSetupPins(void);
void DD_RECSELECT_v800KHzBeam(void);
void DD_BPF_vSetHigh(void);
void DD_BPF_vSetLow(void);
void DD_BPF_vSetupPin(void);
void DD_MUTE_vSetupPin(void);


// Tests start each case from a closed device and no publication yet.
void H_COPROC_vResetForTest(void);
