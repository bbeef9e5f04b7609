// The state shared by the ping task and the network sonar client, the ping
// server's client lists, the bodies of the ping service and the ping image.
#include "network/u_ping.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "runtime/u_reset.h"

namespace {

// Holds state that tasks exchange about the sonar, converts pings to and from a little-endian byte
// image, and maintains linked lists of client addresses. Single values are atomics, each read or
// written on its own, while the server addresses are structures and are copied under
// RES_SONAR_SHARE. The per-sonar accessors do not check u16Index, so it must be below
// NET_SONAR_TYPES. Encoder and decoder share one table of offsets, and a change of layout has to
// be made in both. The client lists take no lock here; the caller owns the head pointer and must
// serialise access to it.
std::atomic<NETWORK_CLIENT_STATE> s_aeClientState[NET_SONAR_TYPES] = {
    NETWORK_CLIENT_STATE_INIT, NETWORK_CLIENT_STATE_INIT, NETWORK_CLIENT_STATE_INIT, NETWORK_CLIENT_STATE_INIT};
GMSG_ADDRESS s_aServerAddress[NET_SONAR_TYPES] = {};  // under RES_SONAR_SHARE
std::atomic<S32> s_as32MonitorHandle[NET_SONAR_TYPES] = {0, 0, 0, 0};
std::atomic<U32> s_eSystemState{0};
std::atomic<BOOLEAN> s_bPlayback{FALSE};
std::atomic<BOOLEAN> s_bDeepWaterMode{FALSE};
std::atomic<U32> s_u32DepthKnownCnt{0};
std::atomic<float> s_fCurrentDepth{0.0f};
std::atomic<BEAM> s_beamSelected{1};
std::atomic<S32> s_eCurrentView{NO_VIEW_PRIORITY};
std::atomic<BOOLEAN> s_bMSSDeployed{FALSE};

// ---- Little-endian fields of the image ----

U32 s_u32Get(const U8 *p) {
  // Each byte is widened to U32 before the shift, so a top byte of 0x80 or more does not run into
  // the sign bit of an int. The bytes 78 56 34 12 give 0x12345678, whatever the host's byte order
  // or the alignment of p.
  return static_cast<U32>(p[0]) | (static_cast<U32>(p[1]) << 8) | (static_cast<U32>(p[2]) << 16) |
         (static_cast<U32>(p[3]) << 24);
}
U16 s_u16Get(const U8 *p) { return static_cast<U16>(p[0] | (p[1] << 8)); }
float s_fGet(const U8 *p) {
  const U32 u = s_u32Get(p);
  float f;
  // Copying the bits keeps within the aliasing rules, which a pointer cast would break; 0x3F800000
  // becomes 1.0.
  std::memcpy(&f, &u, sizeof f);
  return f;
}
void s_vPut32(U8 *p, U32 v) {
  p[0] = static_cast<U8>(v);
  p[1] = static_cast<U8>(v >> 8);
  p[2] = static_cast<U8>(v >> 16);
  p[3] = static_cast<U8>(v >> 24);
}
void s_vPut16(U8 *p, U16 v) {
  p[0] = static_cast<U8>(v);
  p[1] = static_cast<U8>(v >> 8);
}
void s_vPutF(U8 *p, float f) {
  U32 u;
  std::memcpy(&u, &f, sizeof u);
  s_vPut32(p, u);
}

// Offsets of the record (the sender's memory layout on the unit).
constexpr U32 OFF_BEAM = 0, OFF_ADC = 1, OFF_CYCLES = 2, OFF_POWER = 3, OFF_SAMPLES = 4, OFF_RAW = 8, OFF_TVGD = 12,
              OFF_SIMULATED = 16, OFF_PERIOD = 20, OFF_BETWEEN = 24, OFF_BEFORE = 26, OFF_FISH = 28,
              OFF_POSITION_VALID = 224, OFF_LONGITUDE = 228, OFF_LATITUDE = 232, OFF_DEPTH = 236,
              OFF_DEPTH_OFFSET = 240, OFF_NOISE = 244, OFF_PEAK_NOISE = 245, OFF_TRANSDUCER = 246, OFF_FREQUENCY = 248,
              OFF_TIME = 252, OFF_BANDWIDTH = 256, OFF_INDEX = 260, OFF_REVERSE = 264, OFF_PPI = 268, OFF_LOCAL = 272;
// The fish list: count, flag, two pad bytes, then six targets of 32 bytes.
constexpr U32 FISH_TARGETS_OFFSET = 4, FISH_TARGET_SIZE = 32;
// 28 + 4 + 6 * 32 = 224, exactly where the position fields begin. A change in the number or size
// of targets would shift the fields after them, and stops the build here.
static_assert(OFF_FISH + FISH_TARGETS_OFFSET + FISH_TARGETS_PER_PING * FISH_TARGET_SIZE == OFF_POSITION_VALID,
              "the fish list fills 196 bytes");
// The last field uses one byte at 272 and is padded to 276, where the samples start.
static_assert(OFF_LOCAL + 4 == PING_IMAGE_HEADER_SIZE, "the record is 276 bytes");

// Reads one 32-byte target. Bytes 9 to 11, 15 and 28 to 31 carry nothing that is used here.
void s_vGetFish(const U8 *p, FISH_TARGET *f) {
  f->u32DepthInSamples = s_u32Get(p);
  f->u8Size = p[4];
  f->u8Peak = p[5];
  f->beam = p[6];
  f->bIgnoreThisFish = p[7];
  f->bIdPlusThisFish = p[8];
  f->criteria.u8MinPeakAmplitude = p[12];
  f->criteria.u8MaxPeakAmplitude = p[13];
  f->criteria.bRemovedFish = p[14];
  f->criteria.u32MinElongationUs = s_u32Get(p + 16);
  f->criteria.u32MaxElongationUs = s_u32Get(p + 20);
  f->criteria.u32ElongationUs = s_u32Get(p + 24);
  f->pPreviousInstance = nullptr;  // a link into another unit's fish history
}

// Writes the layout that s_vGetFish reads. The bytes it skips keep their old content, so the
// record must have been cleared beforehand; pPreviousInstance is not sent, as a pointer means
// nothing to the receiver.
void s_vPutFish(U8 *p, const FISH_TARGET *f) {
  s_vPut32(p, f->u32DepthInSamples);
  p[4] = f->u8Size;
  p[5] = f->u8Peak;
  p[6] = f->beam;
  p[7] = f->bIgnoreThisFish;
  p[8] = f->bIdPlusThisFish;
  p[12] = f->criteria.u8MinPeakAmplitude;
  p[13] = f->criteria.u8MaxPeakAmplitude;
  p[14] = f->criteria.bRemovedFish;
  s_vPut32(p + 16, f->criteria.u32MinElongationUs);
  s_vPut32(p + 20, f->criteria.u32MaxElongationUs);
  s_vPut32(p + 24, f->criteria.u32ElongationUs);
}

const G_DATA_TYPE *const s_RequestMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const s_DepthMembers[] = {&DT_FLOAT, &DT_FLOAT, nullptr};

}  // namespace

const G_DATA_TYPE DT_SONAR_REQUEST_DATA =
    DATATYPE_Standard("DT_SONAR_REQUEST_DATA", G_DF_STRUCT, sizeof(sonarRequestDataType), s_RequestMembers);
const G_DATA_TYPE DT_SONAR_PING_DEPTH =
    DATATYPE_Standard("DT_SONAR_PING_DEPTH", G_DF_STRUCT, sizeof(sonarPingDepthType), s_DepthMembers);

// ---- The image ---------------------------------------------------------------------------

BOOLEAN U_PING_bDecodePingImage(const U8 *pu8Message, U32 u32Length, PING_DESCRIPTOR *pPing) {
  // The whole header must be present before a field is read. This test also keeps the subtraction
  // in the next check from wrapping below zero.
  if (pu8Message == nullptr || pPing == nullptr || u32Length < PING_IMAGE_HEADER_SIZE) return FALSE;
  const U32 n = s_u32Get(pu8Message + OFF_SAMPLES);
  // The sample count comes from the message, so it is held against both the limit and the bytes
  // that really arrived. Subtracting the header from the length, instead of adding it to n, cannot
  // overflow for a huge n. A message of 1276 bytes has room for 1000 samples; surplus bytes are
  // ignored. Both checks precede the first write, so a refused message leaves pPing unchanged.
  if (n > SONAR_MAX_SAMPLES || n > u32Length - PING_IMAGE_HEADER_SIZE) return FALSE;
  const U8 *m = pu8Message;
  pPing->Beam = m[OFF_BEAM];
  pPing->u8AdcChannel = m[OFF_ADC];
  pPing->u8TransmitCycles = m[OFF_CYCLES];
  pPing->u8TransmitPower = m[OFF_POWER];
  pPing->u32NumberOfSamples = n;
  pPing->bSimulated = m[OFF_SIMULATED];
  pPing->u32SamplePeriodMicroSeconds = s_u32Get(m + OFF_PERIOD);
  pPing->u16MilliSecondsBetweenPings = s_u16Get(m + OFF_BETWEEN);
  pPing->u16MilliSecondsBeforeNextPing = s_u16Get(m + OFF_BEFORE);
  FISH_TARGET_LIST &fish = pPing->SimulatedFishList;
  // Only six targets exist: a larger count from outside would lead readers past them.
  fish.u8NumberOfTargets = m[OFF_FISH] <= FISH_TARGETS_PER_PING ? m[OFF_FISH] : FISH_TARGETS_PER_PING;
  fish.bSimulatedFishList = m[OFF_FISH + 1];
  // The image has a fixed place for each target, so all of them are read whatever the count says;
  // readers go by u8NumberOfTargets.
  for (U32 i = 0; i < FISH_TARGETS_PER_PING; ++i) {
    s_vGetFish(m + OFF_FISH + FISH_TARGETS_OFFSET + i * FISH_TARGET_SIZE, &fish.target[i]);
  }
  pPing->Location.bPositionValid = m[OFF_POSITION_VALID];
  // Signed coordinates travel as their 32-bit two's complement pattern: 0xFFFFFFFF decodes to -1.
  pPing->Location.s32LongitudeMM = static_cast<S32>(s_u32Get(m + OFF_LONGITUDE));
  pPing->Location.s32LatitudeMM = static_cast<S32>(s_u32Get(m + OFF_LATITUDE));
  pPing->fDepthMetres = s_fGet(m + OFF_DEPTH);
  pPing->fDepthOffsetFeet = s_fGet(m + OFF_DEPTH_OFFSET);
  pPing->u8NoiseLevel = m[OFF_NOISE];
  pPing->u8PeakNoiseLevel = m[OFF_PEAK_NOISE];
  pPing->u8Transducer = m[OFF_TRANSDUCER];
  pPing->u32TransmitFrequencyHertz = s_u32Get(m + OFF_FREQUENCY);
  pPing->u32TimeStampMilliSeconds = s_u32Get(m + OFF_TIME);
  pPing->u8BandwidthControl = m[OFF_BANDWIDTH];
  pPing->u32PingIndex = s_u32Get(m + OFF_INDEX);
  pPing->bReversePing = m[OFF_REVERSE];
  pPing->u32PPIPositionInfo = s_u32Get(m + OFF_PPI);
  pPing->bIsLocal = m[OFF_LOCAL];
  // The buffer is the caller's: pu8RawSonarData must be set before the call, either to room for
  // SONAR_MAX_SAMPLES bytes or to null to decode the header alone. The words at OFF_RAW and
  // OFF_TVGD are not decoded, so the descriptor's own pointer is never replaced by one from the
  // message.
  if (n > 0 && pPing->pu8RawSonarData != nullptr) {
    std::memcpy(pPing->pu8RawSonarData, m + PING_IMAGE_HEADER_SIZE, n);
  }
  return TRUE;
}

// The image buffer needs PING_IMAGE_HEADER_SIZE plus u32NumberOfSamples bytes.
void U_PING_vEncodePingImage(const PING_DESCRIPTOR *pPing, U8 *pu8Image) {
  U_PING_vEncodePingImageSamples(pPing, pPing->u32NumberOfSamples, pu8Image);
}

// Takes the sample count from the argument instead of the descriptor, so an image can carry fewer
// samples than the ping has. The caller guarantees that the source holds u32Samples bytes and the
// image 276 more than that; 300 samples need 576 bytes. Neither size is checked here.
void U_PING_vEncodePingImageSamples(const PING_DESCRIPTOR *pPing, U32 u32Samples, U8 *pu8Image) {
  U8 *m = pu8Image;
  // Clearing the header first gives the padding, and the words at OFF_RAW and OFF_TVGD that are
  // not filled in below, a fixed value of 0. Without it, old buffer content would go out with the
  // image.
  std::memset(m, 0, PING_IMAGE_HEADER_SIZE);
  m[OFF_BEAM] = pPing->Beam;
  m[OFF_ADC] = pPing->u8AdcChannel;
  m[OFF_CYCLES] = pPing->u8TransmitCycles;
  m[OFF_POWER] = pPing->u8TransmitPower;
  s_vPut32(m + OFF_SAMPLES, u32Samples);
  m[OFF_SIMULATED] = pPing->bSimulated;
  s_vPut32(m + OFF_PERIOD, pPing->u32SamplePeriodMicroSeconds);
  s_vPut16(m + OFF_BETWEEN, pPing->u16MilliSecondsBetweenPings);
  s_vPut16(m + OFF_BEFORE, pPing->u16MilliSecondsBeforeNextPing);
  m[OFF_FISH] = pPing->SimulatedFishList.u8NumberOfTargets;
  m[OFF_FISH + 1] = pPing->SimulatedFishList.bSimulatedFishList;
  for (U32 i = 0; i < FISH_TARGETS_PER_PING; ++i) {
    s_vPutFish(m + OFF_FISH + FISH_TARGETS_OFFSET + i * FISH_TARGET_SIZE, &pPing->SimulatedFishList.target[i]);
  }
  m[OFF_POSITION_VALID] = pPing->Location.bPositionValid;
  s_vPut32(m + OFF_LONGITUDE, static_cast<U32>(pPing->Location.s32LongitudeMM));
  s_vPut32(m + OFF_LATITUDE, static_cast<U32>(pPing->Location.s32LatitudeMM));
  s_vPutF(m + OFF_DEPTH, pPing->fDepthMetres);
  s_vPutF(m + OFF_DEPTH_OFFSET, pPing->fDepthOffsetFeet);
  m[OFF_NOISE] = pPing->u8NoiseLevel;
  m[OFF_PEAK_NOISE] = pPing->u8PeakNoiseLevel;
  m[OFF_TRANSDUCER] = pPing->u8Transducer;
  s_vPut32(m + OFF_FREQUENCY, pPing->u32TransmitFrequencyHertz);
  s_vPut32(m + OFF_TIME, pPing->u32TimeStampMilliSeconds);
  m[OFF_BANDWIDTH] = pPing->u8BandwidthControl;
  s_vPut32(m + OFF_INDEX, pPing->u32PingIndex);
  m[OFF_REVERSE] = pPing->bReversePing;
  s_vPut32(m + OFF_PPI, pPing->u32PPIPositionInfo);
  m[OFF_LOCAL] = pPing->bIsLocal;
  if (u32Samples > 0 && pPing->pu8RawSonarData != nullptr) {
    std::memcpy(m + PING_IMAGE_HEADER_SIZE, pPing->pu8RawSonarData, u32Samples);
  }
}

// ---- Shared state ------------------------------------------------------------------------

NETWORK_CLIENT_STATE U_PING_eGetNetworkClientState(U16 u16Index) { return s_aeClientState[u16Index].load(); }

void U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE eState, U16 u16Index) { s_aeClientState[u16Index] = eState; }

void U_PING_vGetServerAddress(GMSG_ADDRESS *pAddress, U16 u16Index) {
  // The lock covers the copy of the whole structure, so a reader cannot get the address of one
  // update with the port of another.
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  *pAddress = s_aServerAddress[u16Index];
}

void U_PING_vSetServerAddress(GMSG_ADDRESS address, U16 u16Index) {
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  s_aServerAddress[u16Index] = address;
}

void U_PING_vInitServerAddress(void) {
  L_MUTEX_HOLD hold(RES_SONAR_SHARE);
  for (GMSG_ADDRESS &a : s_aServerAddress) a = GMSG_ADDRESS{};
}

S32 U_PING_s32GetServerMonitorHandle(U16 u16Index) { return s_as32MonitorHandle[u16Index].load(); }

void U_PING_vSetServerMonitorHandle(S32 s32Handle, U16 u16Index) { s_as32MonitorHandle[u16Index] = s32Handle; }

// Searches upwards, so the lowest index wins if two sonars hold the same handle; -1 means that
// none holds it.
S32 U_PING_s32GetSonarIndexFromServerMonitorHandle(S32 s32Handle) {
  for (U32 i = 0; i < NET_SONAR_TYPES; ++i) {
    if (s_as32MonitorHandle[i].load() == s32Handle) return static_cast<S32>(i);
  }
  return -1;
}

SYSTEM_STATE U_PING_eGetSystemState(void) { return static_cast<SYSTEM_STATE>(s_eSystemState.load()); }
void U_PING_vSetSystemState(SYSTEM_STATE eState) { s_eSystemState = eState; }
BOOLEAN U_PING_bGetPlayback(void) { return s_bPlayback.load(); }
void U_PING_vSetPlayback(BOOLEAN bPlayback) { s_bPlayback = bPlayback; }
BOOLEAN U_PING_bGetDeepWaterMode(void) { return s_bDeepWaterMode.load(); }
void U_PING_vSetDeepWaterMode(BOOLEAN bDeep) { s_bDeepWaterMode = bDeep; }
U32 U_PING_u32GetDepthKnownCnt(void) { return s_u32DepthKnownCnt.load(); }
void U_PING_vSetDepthKnownCnt(U32 u32Count) { s_u32DepthKnownCnt = u32Count; }
// The addition is one atomic step, so concurrent increments are not lost, as they could be with a
// get followed by a set. The count wraps modulo 2^32.
void U_PING_vIncrementDepthKnownCnt(U32 u32Add) { s_u32DepthKnownCnt += u32Add; }
float U_PING_fGetCurrentDepth(void) { return s_fCurrentDepth.load(); }
void U_PING_vSetCurrentDepth(float fDepth) { s_fCurrentDepth = fDepth; }
BEAM U_PING_beamGetBeamSelected(void) { return s_beamSelected.load(); }
void U_PING_vSetBeamSelected(BEAM beam) { s_beamSelected = beam; }
LAYER_ID U_PING_layeridGetCurrentView(void) { return static_cast<LAYER_ID>(s_eCurrentView.load()); }
void U_PING_vSetCurrentView(LAYER_ID eView) { s_eCurrentView = eView; }
BOOLEAN U_PING_bGetMSSDeployState(void) { return s_bMSSDeployed.load(); }
void U_PING_vSetMSSDeployState(BOOLEAN bDeployed) { s_bMSSDeployed = bDeployed; }

// Changes the given bits of a mask kept in the database and leaves its other bits alone. With 0x5
// stored, setting 0x2 writes 0x7 and clearing 0x4 writes 0x1.
void U_PING_vSetMaskBit(FOURCHARID id, U32 u32Bit, BOOLEAN bSet) {
  U32 mask = 0;
  const BOOLEAN had = H_DATABASE_bFetchU32(id, &mask, nullptr, nullptr);
  const U32 want = bSet ? (mask | u32Bit) : (mask & ~u32Bit);
  // An unchanged mask is not written again, which spares the database a needless update.
  if (had && want == mask) return;
  // Clearing bits of an entry that does not exist would create it with the value 0, so it stays
  // absent.
  if (!had && want == 0) return;
  H_DATABASE_bUpdateEverythingU32(id, want, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// Returns the shared values to their starting state one after another, so a task running meanwhile
// may see some of them reset and others not yet. The monitor handles are merely set to 0; the
// server monitor itself is not told.
void U_PING_vResetState(void) {
  for (auto &s : s_aeClientState) s = NETWORK_CLIENT_STATE_INIT;
  U_PING_vInitServerAddress();
  for (auto &h : s_as32MonitorHandle) h = 0;
  s_eSystemState = 0;
  s_bPlayback = FALSE;
  s_bDeepWaterMode = FALSE;
  s_u32DepthKnownCnt = 0;
  s_fCurrentDepth = 0.0f;
  s_beamSelected = 1;
  s_eCurrentView = NO_VIEW_PRIORITY;
  s_bMSSDeployed = FALSE;
}

// ---- Registered clients --------------------------------------------------------------------

void U_PING_vAddClientNode(sonarRegisteredClientNode **p, U32 u32ClientAddress) {
  // The node is made before the search and is freed again if the address turns out to be listed.
  // It comes from malloc, so the delete functions must release it with free.
  auto *node = static_cast<sonarRegisteredClientNode *>(std::malloc(sizeof(sonarRegisteredClientNode)));
  if (node == nullptr) {
    ERROR_error(__FILE__, __LINE__, "Cannot allocate memory");
    U_RESET_vReset();
  }
  node->u32ClientAddress = u32ClientAddress;
  node->next = nullptr;
  if (*p == nullptr) {
    *p = node;
    return;
  }
  sonarRegisteredClientNode *last = *p;
  // One pass looks for a duplicate and finds the tail. New clients therefore go to the end, in
  // order of registration, and an address is listed once.
  for (sonarRegisteredClientNode *q = *p; q != nullptr; q = q->next) {
    if (q->u32ClientAddress == u32ClientAddress) {
      log_me("[%d]: u_ping.c - client at %08X already registered\n", __LINE__, u32ClientAddress);
      std::free(node);
      return;
    }
    last = q;
  }
  last->next = node;
}

void U_PING_vDeleteClientNode(sonarRegisteredClientNode **p, U32 u32ClientAddress) {
  if (*p == nullptr) {
    log_me("[%d]: u_ping.c - empty list for sonar source, cannot delete address %08X\n", __LINE__, u32ClientAddress);
    return;
  }
  // link is the address of the pointer that leads to the current node: first the caller's head,
  // then a next field. Removing the first node thus needs no special case; taking B out of A, B, C
  // makes A's next point to C. An address that is not found leaves the list as it is.
  for (sonarRegisteredClientNode **link = p; *link != nullptr; link = &(*link)->next) {
    if ((*link)->u32ClientAddress == u32ClientAddress) {
      sonarRegisteredClientNode *gone = *link;
      *link = gone->next;
      std::free(gone);
      return;
    }
  }
}

void U_PING_vAllDeleteClientNodes(sonarRegisteredClientNode **p) {
  while (*p != nullptr) {
    // The successor is read before the node is freed. The loop ends with the head at null, so the
    // list can be filled again at once and a second call does nothing.
    sonarRegisteredClientNode *next = (*p)->next;
    std::free(*p);
    *p = next;
  }
}
