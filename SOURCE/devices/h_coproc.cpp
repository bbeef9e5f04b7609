// The sonar transceiver: one programme write and one echo-block read per ping.
#include "devices/h_coproc.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Platform/dd_pwm.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_options.h"
#include "LSVC/l_utils.h"
#include "runtime/u_reset.h"

U8 *gpu8NonCachedDataBlock = nullptr;

namespace {
int s_u32SonarFileHandle = 0;  // 0 until the first open; -1 when that open failed
BOOLEAN s_bSimulate = FALSE;
U32 u32LastTime = 0;
bool s_bPublishedOnce = false;
U8 s_u8BandwidthControl = 0;

U16 u16Le(const U8 *p) { return static_cast<U16>(p[0] | (p[1] << 8)); }

// The converter words at the end of an echo block, scaled to 16 bits.
void H_COPROC_vSaveTransducerInfo(const U8 *pu8Trailer) {
  if (opt_noadc) return;
  const U32 now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  if (s_bPublishedOnce && now - u32LastTime < 500) return;
  const U32 external = u16Le(pu8Trailer);
  const U32 transducer = u16Le(pu8Trailer + 2);
  const U32 battery = u16Le(pu8Trailer + 4);
  H_DATABASE_bUpdateValueU32(FCID("AD05"), battery << 6, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("AD02"), transducer << 6, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("AD00"), external << 6, P_NORMAL);
  u32LastTime = now;
  s_bPublishedOnce = true;
}

[[noreturn]] void vFatal(const char *pcText, int line) {
  ERROR_error(__FILE__, static_cast<U32>(line), pcText);
  U_RESET_vReset();
}
}  // namespace

void H_COPROC_vInitialize(void) {
  if (gpu8NonCachedDataBlock == nullptr) {
    gpu8NonCachedDataBlock = reinterpret_cast<U8 *>(H_MMU_pu32AllocateNonCachedArea(COPROC_BLOCK_SIZE));
  }
  if (s_u32SonarFileHandle <= 0) {
    s_u32SonarFileHandle = DD_SONAR_nOpen("/dev/sonar0");
    if (s_u32SonarFileHandle == 0) s_u32SonarFileHandle = -1;  // 0 stays "never opened"
  }
  log_me("data block ptr = %lx and file handle = %x",
         static_cast<unsigned long>(reinterpret_cast<uintptr_t>(gpu8NonCachedDataBlock)),
         static_cast<unsigned>(s_u32SonarFileHandle));
}

BOOLEAN H_COPROC_bCoprocessorReady(void) { return s_u32SonarFileHandle != 0 ? TRUE : FALSE; }

void H_COPROC_vSimulate(BOOLEAN bSimulate) { s_bSimulate = bSimulate; }

U32 H_COPROC_u32Transfer(U8 *pau8Data, U32 u32TransferSize, COPROC_DATA_DIRECTION eDirection) {
  const U32 failed = static_cast<U32>(-1);
  if (pau8Data == nullptr) return failed;
  switch (eDirection) {
    case SEND_TO_COPROC: {
      if (s_u32SonarFileHandle <= 0) return failed;
      if (s_bSimulate && u32TransferSize >= MULTI_TX_SIZE) {
        // Listen only: the transceiver must not transmit while simulating.
        U8 count = pau8Data[MULTI_TX_OFS_COUNT];
        if (count > MULTI_TX_SEQUENCES) count = MULTI_TX_SEQUENCES;
        for (size_t s = 0; s < count; ++s)
          for (size_t p = 0; p < 3; ++p)
            pau8Data[s * TX_SEQUENCE_SIZE + p * TX_PULSE_SIZE + TX_PULSE_OFS_MODE] = TXMODE_NONE;
      }
      return static_cast<U32>(DD_SONAR_nWrite(s_u32SonarFileHandle, pau8Data, u32TransferSize));
    }
    case RECEIVE_FROM_COPROC: {
      if (s_u32SonarFileHandle <= 0) return failed;
      long got = DD_SONAR_nRead(s_u32SonarFileHandle, pau8Data, u32TransferSize);
      if (got <= 8) return static_cast<U32>(got);
      H_COPROC_vSaveTransducerInfo(pau8Data + got - ECHO_TRAILER_SIZE);
      return static_cast<U32>(got - static_cast<long>(ECHO_TRAILER_SIZE));
    }
    default:
      return failed;
  }
}

TXPOWER H_XMITPOWER_eSelectTransmitPower(float fDepthInMetres) {
  if (fDepthInMetres < 15.0f) return TXPOWER_LOW;
  if (fDepthInMetres <= 55.0f) return TXPOWER_MED;
  return TXPOWER_HI;
}

void H_RECSELECT_vConnectElementToReceiver(BEAM Beam, U32) {
  switch (Beam) {
    case 0:
    case 1:
    case 255:
      DD_RECSELECT_vTwinray();
      break;
    case 2:
      DD_RECSELECT_vLeftBeam();
      break;
    case 3:
      DD_RECSELECT_vRightBeam();
      break;
    default:
      vFatal("Invalid beam", __LINE__);
  }
}

void H_BPF_vSetReceiverCenterFrequency(BEAM Beam, U32) {
  switch (Beam) {
    case 0:
      DD_BPF_vSetHigh();
      break;
    case 1:
    case 2:
    case 3:
    case 255:
      DD_BPF_vSetLow();
      break;
    default:
      vFatal("Invalid beam", __LINE__);
  }
}

void DD_MUTE_vRequestBandwidth(U8 u8BandwidthControl) { s_u8BandwidthControl = u8BandwidthControl; }

void DD_MUTE_vSetBandwidth(U8 u8BandwidthControl) {
  if (u8BandwidthControl > 3) vFatal("Invalid bandwidth", __LINE__);
}

void DD_PING_vRestoreBandwidth(void) { DD_MUTE_vSetBandwidth(s_u8BandwidthControl); }

void H_PWRDRIVE_vSetup(float) {}
void H_PWRDRIVE_vInit(void) { DD_PWM_vInitPrescalers(); }

void DD_RECSELECT_vTwinray(void) {}
void DD_RECSELECT_vLeftBeam(void) {}
void DD_RECSELECT_vRightBeam(void) {}
void DD_RECSELECT_vSetupPins(void) {}
void DD_RECSELECT_v800KHzBeam(void) {}
void DD_BPF_vSetHigh(void) {}
void DD_BPF_vSetLow(void) {}
void DD_BPF_vSetupPin(void) {}
void DD_MUTE_vSetupPin(void) {}

void H_COPROC_vResetForTest(void) {
  if (s_u32SonarFileHandle > 0) DD_SONAR_vClose(s_u32SonarFileHandle);
  s_u32SonarFileHandle = 0;
  s_bSimulate = FALSE;
  u32LastTime = 0;
  s_bPublishedOnce = false;
}
