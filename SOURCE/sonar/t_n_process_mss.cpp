// The 360 head's raw polar store: one column of display samples per head step
// (1,600 a turn), written by the ping path from a beam accumulator's newest
// ping and read back when the picture is rebuilt. Lock 98 guards it.
#include <algorithm>
#include <bitset>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "runtime/u_store.h"
#include "sonar/s_filter.h"
#include "sonar/t_n_process.h"

namespace {

using PPI_STORE = U8[MSS_COLUMNS][SONAR_MAX_SAMPLES];
// 88 MB of samples, mapped at first use: a process without the head never
// maps it.
PPI_STORE &s_au8PPIData() {
  static PPI_STORE *const p = U_STORE_pMap<PPI_STORE>("the 360 head's polar store");
  return *p;
}
U32 s_u32PPISamples[MSS_COLUMNS];
// Columns ever written since the last clear: clearing only those keeps the
// untouched part of the store from ever being paged in.
std::bitset<MSS_COLUMNS> s_Written;

// The store's samples from an offset, resampled into the destination.
void s_vResample(const U8 *pu8Column, U32 u32Valid, U8 *pu8Dest, U32 u32Offset, U32 u32Use, U32 u32Size) {
  const U32 offset = std::min(u32Offset, SONAR_MAX_SAMPLES);
  const U32 extent = offset < u32Valid ? u32Valid - offset : 0;
  const U32 len = std::min(u32Use, SONAR_MAX_SAMPLES - offset);
  S_FRESAMPLE_vFastResample(pu8Column + offset, len, extent, pu8Dest, u32Size);
}

}  // namespace

void T_N_PROCESS_vClearMssBuffer(void) {
  L_MUTEX_HOLD hold(RES_MSS);
  for (U32 c = 0; c < MSS_COLUMNS; ++c)
    if (s_Written[c]) std::memset(s_au8PPIData()[c], 0, SONAR_MAX_SAMPLES);
  s_Written.reset();
  std::fill(std::begin(s_u32PPISamples), std::end(s_u32PPISamples), 0u);
}

void T_N_PROCESS_vRefreshMssRtsDataForDisplay(BEAM Beam, U8 *pu8DisplayDestination, U32 u32InputOffset,
                                              U32 u32InputSamplesToUse, U32 u32SizeOfDestination, U32 u32column) {
  if (pu8DisplayDestination == nullptr || Beam >= ACCUMULATORS || u32column >= MSS_COLUMNS) return;
  RETURN_ACCUMULATOR *a = T_N_PROCESS_pGetAccumulator(Beam);
  L_MUTEX_HOLD store(RES_MSS);
  L_MUTEX_HOLD acc(a->Resource);
  const U32 valid = std::min(a->u32RtsSamples, SONAR_MAX_SAMPLES);
  s_vResample(a->pu8RtsData, valid, pu8DisplayDestination, u32InputOffset, u32InputSamplesToUse, u32SizeOfDestination);
  std::memcpy(s_au8PPIData()[u32column], a->pu8RtsData, SONAR_MAX_SAMPLES);
  s_u32PPISamples[u32column] = valid;
  s_Written[u32column] = true;
}

void T_N_PROCESS_vFetchMssRtsDataForDisplay(U8 *pu8DisplayDestination, U32 u32InputOffset, U32 u32InputSamplesToUse,
                                            U32 u32SizeOfDestination, U32 u32column) {
  if (pu8DisplayDestination == nullptr || u32column >= MSS_COLUMNS) return;
  L_MUTEX_HOLD store(RES_MSS);
  s_vResample(s_au8PPIData()[u32column], s_u32PPISamples[u32column], pu8DisplayDestination, u32InputOffset,
              u32InputSamplesToUse, u32SizeOfDestination);
}

U32 T_N_PROCESS_u32MssSamples(U32 u32column) {
  if (u32column >= MSS_COLUMNS) return 0;
  L_MUTEX_HOLD store(RES_MSS);
  return s_u32PPISamples[u32column];
}
