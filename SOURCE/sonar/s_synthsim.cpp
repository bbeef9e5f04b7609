// The sonar simulator: replays a recorded echo stream kept on the unit's flash
// as two files, the echo records and an index of their offsets in replay
// order, one record per call and round and round. The record decides the beam,
// transmit settings, sample period and samples; the position is the boat's.
//
// The files are data from outside: a record whose beam, sample count or
// length does not fit, or that lies beyond the data file, is skipped with a
// log line and the next index entry is tried, at most a bounded number per
// call, so that a broken file can neither reset the unit nor hold the ping
// task.
#include <array>
#include <cstdio>
#include <cstring>

#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "card/u_mmc.h"
#include "database/h_database.h"
#include "fcid.h"
#include "s_synthsim.h"

namespace {

constexpr const char *DATA_PATH = "/usr/velmar/SONARSIM/HDFV.SON";
constexpr const char *INDEX_PATH = "/usr/velmar/SONARSIM/HDFV.IDX";
constexpr int FILE_BUFFER = 16384;
constexpr U32 RECORD_HEADER = 23;
constexpr U32 MAX_RECORD_SAMPLES = 55000;
constexpr U32 HIGHEST_BEAM = 3;
// Records looked at in one call before it gives up with nothing filled: enough
// to step over a run of broken records, few enough to keep the ping task going.
constexpr U32 MAX_RECORDS_PER_CALL = 32;
// Broken records are logged one by one at first, then every LOG_EVERY-th, as
// the loop meets the same ones again and again.
constexpr U32 LOGGED_IN_FULL = 16;
constexpr U32 LOG_EVERY = 1000;

static_assert(MAX_RECORD_SAMPLES <= SONAR_MAX_SAMPLES, "a record's samples must fit a descriptor");

char acSonarDataFilename[30];
char acSonarIndexFilename[30];
char au8DataBuffer[FILE_BUFFER];
char au8IndexBuffer[FILE_BUFFER];
BUFFERED_IO_CONTROL *pDataControl = nullptr;
BUFFERED_IO_CONTROL *pIndexControl = nullptr;
U32 u32NextIndex = 0;
U32 s_u32BadRecords = 0;

static_assert(sizeof acSonarDataFilename > 29 && sizeof acSonarIndexFilename > 29, "room for the paths");

U32 s_u32Be(const U8 *p) {
  return (static_cast<U32>(p[0]) << 24) | (static_cast<U32>(p[1]) << 16) | (static_cast<U32>(p[2]) << 8) | p[3];
}

U32 s_u32Size(BUFFERED_IO_CONTROL *c) { return FS_GetFileSize(c->pFile); }

void s_vBad(U32 offset, const char *pcWhy) {
  if (s_u32BadRecords < LOGGED_IN_FULL || s_u32BadRecords % LOG_EVERY == 0)
    log_me("S_SYNTHSIM: the echo record at %u is skipped: %s (%u skipped so far)", offset, pcWhy, s_u32BadRecords + 1);
  ++s_u32BadRecords;
}

void s_vOpen(void) {
  std::snprintf(acSonarDataFilename, sizeof acSonarDataFilename, "%s", DATA_PATH);
  std::snprintf(acSonarIndexFilename, sizeof acSonarIndexFilename, "%s", INDEX_PATH);
  pDataControl = U_MMC_psBufferedOpen(acSonarDataFilename, "rb", au8DataBuffer, FILE_BUFFER);
  if (pDataControl == nullptr) return;
  pIndexControl = U_MMC_psBufferedOpen(acSonarIndexFilename, "rb", au8IndexBuffer, FILE_BUFFER);
  if (pIndexControl == nullptr) {
    log_me("S_SYNTHSIM: no index %s: nothing to replay", acSonarIndexFilename);
    return;
  }
  // An index without one whole entry has nothing to play: as if it were missing.
  const U32 size = s_u32Size(pIndexControl);
  if (size == 0xFFFFFFFFu || size < 4) {
    log_me("S_SYNTHSIM: the index %s holds no entry: nothing to replay", acSonarIndexFilename);
    U_MMC_nBufferedClose(pIndexControl);
    pIndexControl = nullptr;
    return;
  }
  log_me("S_SYNTHSIM: replaying %u echo records of %s", size / 4, acSonarDataFilename);
}

void s_vRewind(void) {
  U_MMC_nBufferedSeek(pIndexControl, 0, 0);
  U_MMC_nBufferedSeek(pDataControl, 0, 0);
}

// The next index entry; the stream starts again from the first one when the
// index is used up or the data file was read to its end.
bool s_bNextEntry(void) {
  U8 be[4];
  bool bGot = U_MMC_nBufferedRead(be, 4, pIndexControl) == 4;
  if (bGot) {
    const long at = U_MMC_nBufferedTell(pDataControl);
    const U32 size = s_u32Size(pDataControl);
    if (at < 0 || static_cast<U32>(at) >= size) bGot = false;
  }
  if (!bGot) {
    log_me("S_SYNTHSIM: the echo stream starts again");
    s_vRewind();
    if (U_MMC_nBufferedRead(be, 4, pIndexControl) != 4) return false;
  }
  u32NextIndex = s_u32Be(be);
  return true;
}

// Reads the record at u32NextIndex into the descriptor; false (the descriptor
// untouched) when it is broken.
bool s_bTakeRecord(PING_DESCRIPTOR *pPing) {
  const U32 offset = u32NextIndex;
  const U32 size = s_u32Size(pDataControl);
  if (size == 0xFFFFFFFFu || offset >= size || size - offset < RECORD_HEADER) {
    s_vBad(offset, "it lies beyond the data file");
    return false;
  }
  if (U_MMC_nBufferedSeek(pDataControl, static_cast<long>(offset), 0) != 0) {
    s_vBad(offset, "the data file cannot be positioned");
    return false;
  }
  std::clearerr(pDataControl->pFile);
  std::array<U8, RECORD_HEADER> h{};
  if (U_MMC_nBufferedRead(h.data(), static_cast<int>(h.size()), pDataControl) != static_cast<int>(h.size()) ||
      std::ferror(pDataControl->pFile)) {
    s_vBad(offset, "its header cannot be read");
    return false;
  }
  const U32 beam = h[0];
  const U32 samples = s_u32Be(&h[15]);
  if (beam > HIGHEST_BEAM) {
    s_vBad(offset, "invalid beam number");
    return false;
  }
  if (samples > MAX_RECORD_SAMPLES) {
    s_vBad(offset, "invalid sample count");
    return false;
  }
  if (size - offset - RECORD_HEADER < samples) {
    s_vBad(offset, "it is cut short");
    return false;
  }
  if (pPing->pu8RawSonarData == nullptr && samples > 0) {
    s_vBad(offset, "the descriptor has no sample buffer");
    return false;
  }
  if (samples > 0 && (U_MMC_nBufferedRead(pPing->pu8RawSonarData, static_cast<int>(samples), pDataControl) !=
                          static_cast<int>(samples) ||
                      std::ferror(pDataControl->pFile))) {
    s_vBad(offset, "its samples cannot be read");
    return false;
  }
  pPing->Beam = static_cast<BEAM>(beam);
  pPing->u32TransmitFrequencyHertz = s_u32Be(&h[1]);
  pPing->Location.s32LongitudeMM = static_cast<S32>(s_u32Be(&h[5]));
  pPing->Location.s32LatitudeMM = static_cast<S32>(s_u32Be(&h[9]));
  pPing->u8TransmitCycles = h[13];
  pPing->u8TransmitPower = h[14];
  pPing->u32NumberOfSamples = samples;
  pPing->u32SamplePeriodMicroSeconds = s_u32Be(&h[19]);
  // The boat's own position, not the recorded one.
  BOOLEAN latValid = FALSE, lonValid = FALSE;
  const BOOLEAN bLat = H_DATABASE_bFetchS32(FCID("ILAT"), &pPing->Location.s32LatitudeMM, &latValid, nullptr);
  const BOOLEAN bLon = H_DATABASE_bFetchS32(FCID("ILON"), &pPing->Location.s32LongitudeMM, &lonValid, nullptr);
  pPing->Location.bPositionValid = (bLat && latValid && bLon && lonValid) ? TRUE : FALSE;
  // A replayed echo counts as a real one downstream.
  pPing->bSimulated = FALSE;
  return true;
}

}  // namespace

float S_SYNTHSIM_fSynthesizeReturn(PING_DESCRIPTOR *pPing) {
  if (pPing == nullptr) return 0.0f;
  if (pDataControl == nullptr) s_vOpen();
  if (pDataControl == nullptr || pIndexControl == nullptr) return 0.0f;
  for (U32 tries = 0; tries < MAX_RECORDS_PER_CALL; ++tries) {
    if (!s_bNextEntry()) return 0.0f;
    if (s_bTakeRecord(pPing)) return 0.0f;
  }
  return 0.0f;
}

void S_SYNTHSIM_vClose(void) {
  if (pIndexControl != nullptr) U_MMC_nBufferedClose(pIndexControl);
  if (pDataControl != nullptr) U_MMC_nBufferedClose(pDataControl);
  pIndexControl = nullptr;
  pDataControl = nullptr;
  u32NextIndex = 0;
  s_u32BadRecords = 0;
}
