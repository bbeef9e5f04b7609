// The bodies of the ping service's messages: control and transducer changes,
// and the whole descriptor of a typed ping. A descriptor's pointers are 8
// bytes on this PC, so the typed ping is walked through a record laid out for
// the standard encoder (the samples as a counted array) and copied to and from
// the descriptor field by field.
#include <cstddef>
#include <cstring>

#include "runtime/h_memory.h"
#include "t_n_ping_private.h"

namespace {

// The typed ping as the standard walk sees it, member for member.
struct PING_WIRE {
  // The order here is shared with s_WireMembers and with the offsets in
  // T_N_PING_nPingWireOffsetCheck. A new member needs its place in both lists, and a line in
  // s_vToWire and s_vFromWire if it is to be carried.
  U8 Beam;
  U8 u8AdcChannel;
  U8 u8TransmitCycles;
  U8 u8TransmitPower;
  // Takes the place of the descriptor's pair pu8RawSonarData and u32NumberOfSamples, so that the
  // count travels with the samples.
  DATATYPE_DYNAMIC_ARRAY RawSonarData;
  // Not carried: neither copy function touches it. It holds its place so that the members behind
  // it lie where the walk expects them, as SimulatedFishList does.
  U8 *pu8TvgdData;
  BOOLEAN bSimulated;
  U32 u32SamplePeriodMicroSeconds;
  U16 u16MilliSecondsBetweenPings;
  U16 u16MilliSecondsBeforeNextPing;
  FISH_TARGET_LIST SimulatedFishList;
  SONAR_PING_LOCATION Location;
  float fDepthMetres;
  float fDepthOffsetFeet;
  U8 u8NoiseLevel;
  U8 u8PeakNoiseLevel;
  U8 u8Transducer;
  U32 u32TransmitFrequencyHertz;
  U32 u32TimeStampMilliSeconds;
  U8 u8BandwidthControl;
  U32 u32PingIndex;
  BOOLEAN bReversePing;
  U32 u32PPIPositionInfo;
};

// The member lists end with nullptr, and their order is the order of the walk.
const G_DATA_TYPE *const s_ControlMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const s_TransducerMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};

// One byte per sample, so the array's nCount is also its length in bytes.
const G_DATA_TYPE *const s_U8Element[] = {&DT_UNSIGNED8, nullptr};
// The size counts in the walk's offsets, so BEAM has to be as wide as the U8 that holds it in
// PING_WIRE.
const G_DATA_TYPE DT_BEAM = DATATYPE_Standard("DT_BEAM", G_DF_UNSIGNED8, sizeof(BEAM));
const G_DATA_TYPE DT_RAW_SONAR_DATA =
    DATATYPE_Standard("DT_RAW_SONAR_DATA", G_DF_DYNAMIC_ARRAY, sizeof(DATATYPE_DYNAMIC_ARRAY), s_U8Element);
// An excluded entry still gives its size and alignment, which the walk needs to find the member
// behind it.
const G_DATA_TYPE DT_EXCLUDE_TVGD =
    DATATYPE_Standard("DT_EXCLUDE_TVGD", G_DF_EXCLUDED, sizeof(U8 *), nullptr, G_DU_NONE, alignof(U8 *));
const G_DATA_TYPE DT_EXLUDE_FISH_TARGET_LIST =
    DATATYPE_Standard("DT_EXLUDE_FISH_TARGET_LIST", G_DF_EXCLUDED, sizeof(FISH_TARGET_LIST), nullptr, G_DU_NONE,
                      alignof(FISH_TARGET_LIST));
const G_DATA_TYPE *const s_LocationMembers[] = {&DT_BOOLEAN, &DT_SIGNED32, &DT_SIGNED32, nullptr};
const G_DATA_TYPE DT_SONAR_PING_LOCATION =
    DATATYPE_Standard("DT_SONAR_PING_LOCATION", G_DF_STRUCT, sizeof(SONAR_PING_LOCATION), s_LocationMembers);
// One entry for each member of PING_WIRE, in the same order. Swapping two entries of different
// size shifts the offsets, which the check at the end reports; swapping two of the same size and
// alignment does not show there.
const G_DATA_TYPE *const s_WireMembers[] = {&DT_BEAM,
                                            &DT_UNSIGNED8,
                                            &DT_UNSIGNED8,
                                            &DT_UNSIGNED8,
                                            &DT_RAW_SONAR_DATA,
                                            &DT_EXCLUDE_TVGD,
                                            &DT_BOOLEAN,
                                            &DT_UNSIGNED32,
                                            &DT_UNSIGNED16,
                                            &DT_UNSIGNED16,
                                            &DT_EXLUDE_FISH_TARGET_LIST,
                                            &DT_SONAR_PING_LOCATION,
                                            &DT_FLOAT,
                                            &DT_FLOAT,
                                            &DT_UNSIGNED8,
                                            &DT_UNSIGNED8,
                                            &DT_UNSIGNED8,
                                            &DT_UNSIGNED32,
                                            &DT_UNSIGNED32,
                                            &DT_UNSIGNED8,
                                            &DT_UNSIGNED32,
                                            &DT_BOOLEAN,
                                            &DT_UNSIGNED32,
                                            nullptr};
const G_DATA_TYPE DT_PING_WIRE = DATATYPE_Standard("DT_PING_DESCRIPTOR", G_DF_STRUCT, sizeof(PING_WIRE), s_WireMembers);

// The copy is shallow: w borrows the descriptor's sample buffer. It must not outlive d, and its
// samples must not be freed through it.
void s_vToWire(const PING_DESCRIPTOR &d, PING_WIRE &w) {
  // Clears the members that are not assigned below, pu8TvgdData and SimulatedFishList, which would
  // otherwise hold whatever was on the stack.
  w = PING_WIRE{};
  w.Beam = d.Beam;
  w.u8AdcChannel = d.u8AdcChannel;
  w.u8TransmitCycles = d.u8TransmitCycles;
  w.u8TransmitPower = d.u8TransmitPower;
  // A missing buffer or a count above the limit sends the ping with no samples instead of refusing
  // it: SONAR_MAX_SAMPLES itself still passes, one more gives a count of 0 and a null pointer. The
  // other fields go out unchanged.
  const bool bSamples = d.pu8RawSonarData != nullptr && d.u32NumberOfSamples <= SONAR_MAX_SAMPLES;
  w.RawSonarData.nCount = bSamples ? static_cast<S32>(d.u32NumberOfSamples) : 0;
  w.RawSonarData.pElements = bSamples ? d.pu8RawSonarData : nullptr;
  w.bSimulated = d.bSimulated;
  w.u32SamplePeriodMicroSeconds = d.u32SamplePeriodMicroSeconds;
  w.u16MilliSecondsBetweenPings = d.u16MilliSecondsBetweenPings;
  w.u16MilliSecondsBeforeNextPing = d.u16MilliSecondsBeforeNextPing;
  w.Location = d.Location;
  w.fDepthMetres = d.fDepthMetres;
  w.fDepthOffsetFeet = d.fDepthOffsetFeet;
  w.u8NoiseLevel = d.u8NoiseLevel;
  w.u8PeakNoiseLevel = d.u8PeakNoiseLevel;
  w.u8Transducer = d.u8Transducer;
  w.u32TransmitFrequencyHertz = d.u32TransmitFrequencyHertz;
  w.u32TimeStampMilliSeconds = d.u32TimeStampMilliSeconds;
  w.u8BandwidthControl = d.u8BandwidthControl;
  w.u32PingIndex = d.u32PingIndex;
  w.bReversePing = d.bReversePing;
  w.u32PPIPositionInfo = d.u32PPIPositionInfo;
}

// Every carried field but the samples, which the caller places.
void s_vFromWire(const PING_WIRE &w, PING_DESCRIPTOR &d) {
  // The descriptor's pu8TvgdData and SimulatedFishList are left as they are, since the wire does
  // not carry them.
  d.Beam = w.Beam;
  d.u8AdcChannel = w.u8AdcChannel;
  d.u8TransmitCycles = w.u8TransmitCycles;
  d.u8TransmitPower = w.u8TransmitPower;
  d.bSimulated = w.bSimulated;
  d.u32SamplePeriodMicroSeconds = w.u32SamplePeriodMicroSeconds;
  d.u16MilliSecondsBetweenPings = w.u16MilliSecondsBetweenPings;
  d.u16MilliSecondsBeforeNextPing = w.u16MilliSecondsBeforeNextPing;
  d.Location = w.Location;
  d.fDepthMetres = w.fDepthMetres;
  d.fDepthOffsetFeet = w.fDepthOffsetFeet;
  d.u8NoiseLevel = w.u8NoiseLevel;
  d.u8PeakNoiseLevel = w.u8PeakNoiseLevel;
  d.u8Transducer = w.u8Transducer;
  d.u32TransmitFrequencyHertz = w.u32TransmitFrequencyHertz;
  d.u32TimeStampMilliSeconds = w.u32TimeStampMilliSeconds;
  d.u8BandwidthControl = w.u8BandwidthControl;
  d.u32PingIndex = w.u32PingIndex;
  d.bReversePing = w.bReversePing;
  d.u32PPIPositionInfo = w.u32PPIPositionInfo;
}

// The walk gets DT_PING_WIRE and not the type passed in, because it runs over the record w and not
// over the descriptor.
int s_nSerialize(void *pv, void **ppvSerialized, int *pnRemaining, int *pnSize, const G_DATA_TYPE *) {
  PING_WIRE w;
  s_vToWire(*static_cast<const PING_DESCRIPTOR *>(pv), w);
  return DT_PING_WIRE.pfSerialize(&w, ppvSerialized, pnRemaining, pnSize, &DT_PING_WIRE);
}

// Goes through the same s_vToWire as s_nSerialize, so samples dropped there are not counted here
// either and the length agrees with what is written.
int s_nLength(void *pv, const G_DATA_TYPE *) {
  PING_WIRE w;
  s_vToWire(*static_cast<const PING_DESCRIPTOR *>(pv), w);
  return DT_PING_WIRE.pfLength(&w, &DT_PING_WIRE);
}

// Into a new descriptor owning its samples (the message layer's way), or into
// a given one whose raw buffer takes at most a descriptor's samples.
int s_nDeserialize(void **ppv, void *pvSerialized, int *pnRemaining, int *pnSize, const G_DATA_TYPE *) {
  // Starts cleared, so that after an early failure the clean-up finds a null sample pointer and
  // not a stray one.
  PING_WIRE w{};
  void *pw = &w;
  const int r = DT_PING_WIRE.pfDeserialize(&pw, pvSerialized, pnRemaining, pnSize, &DT_PING_WIRE);
  // FALSE below because w itself lives on the stack; only what hangs from it may go back.
  if (r < 0) {
    // A field behind the samples failed: the samples already taken from the
    // pool go back, or every such ping would keep a block for ever.
    DT_PING_WIRE.pfDeallocate(&w, FALSE, &DT_PING_WIRE);
    return r;
  }
  // From here this function holds the sample block: each way out either hands it to a new
  // descriptor or frees it.
  U8 *samples = static_cast<U8 *>(w.RawSonarData.pElements);
  const U32 n = static_cast<U32>(w.RawSonarData.nCount);
  auto *d = static_cast<PING_DESCRIPTOR *>(*ppv);
  // A null *ppv asks for a new descriptor; otherwise the caller's own is filled.
  if (d == nullptr) {
    d = static_cast<PING_DESCRIPTOR *>(H_MEMORY_pvMallocNoWait(sizeof(PING_DESCRIPTOR)));
    if (d == nullptr) {
      // No descriptor has taken the samples yet, so they would be lost here. *ppv stays null.
      if (samples != nullptr) H_MEMORY_vFree(samples);
      return -3;
    }
    // s_vFromWire does not set every field, so the excluded ones must be cleared here.
    std::memset(d, 0, sizeof *d);
    // The block is handed over without a copy; s_nDeallocate frees it together with the
    // descriptor.
    d->pu8RawSonarData = samples;
    *ppv = d;
  } else {
    // Tested before anything is written, so a refused ping leaves the given descriptor as it was.
    // A null buffer is accepted when there are no samples to place.
    if (n > SONAR_MAX_SAMPLES || (n > 0 && d->pu8RawSonarData == nullptr)) {
      if (samples != nullptr) H_MEMORY_vFree(samples);
      return -10;
    }
    // The given descriptor keeps its own buffer, so the samples are copied and the block freed.
    // Bytes behind the first n keep their old content.
    if (n > 0) std::memcpy(d->pu8RawSonarData, samples, n);
    if (samples != nullptr) H_MEMORY_vFree(samples);
  }
  s_vFromWire(w, *d);
  // The count comes from the array, as the wire has no field of its own for it; s_vFromWire leaves
  // it out.
  d->u32NumberOfSamples = n;
  return r;
}

// Only a descriptor this type made owns its samples: one of the pool keeps its buffers.
int s_nDeallocate(void *pv, BOOLEAN bTypeAllocated, const G_DATA_TYPE *) {
  // With bTypeAllocated FALSE nothing is freed, not even the samples.
  if (pv == nullptr || !bTypeAllocated) return 0;
  auto *d = static_cast<PING_DESCRIPTOR *>(pv);
  // The samples go first, because their pointer is read from the descriptor.
  if (d->pu8RawSonarData != nullptr) H_MEMORY_vFree(d->pu8RawSonarData);
  H_MEMORY_vFree(d);
  return 0;
}

// The alignment of the descriptor and not of PING_WIRE, since the descriptor is what callers hold;
// the kind of alignment asked for makes no difference.
int s_nAlignment(ALIGN_TYPE, const G_DATA_TYPE *) { return static_cast<int>(alignof(PING_DESCRIPTOR)); }

}  // namespace

// Plain 32-bit values without pointers, so the standard walk runs over the message's own structure
// and needs no record in between.
const G_DATA_TYPE DT_CONTROL_CHANGE =
    DATATYPE_Standard("DT_CONTROL_CHANGE", G_DF_STRUCT, sizeof(controlChangeType), s_ControlMembers);
const G_DATA_TYPE DT_SONAR_TRANSDUCER_CHANGE = DATATYPE_Standard(
    "DT_SONAR_TRANSDUCER_CHANGE", G_DF_STRUCT, sizeof(sonarTransducerChangeType), s_TransducerMembers);

// The size is the descriptor's own and there is no member list: the functions above do the walk
// through DT_PING_WIRE.
const G_DATA_TYPE DT_PING_DESCRIPTOR = {"DT_PING_DESCRIPTOR",
                                        G_DF_CUSTOM,
                                        G_DU_NONE,
                                        1,
                                        nullptr,
                                        nullptr,
                                        sizeof(PING_DESCRIPTOR),
                                        0,
                                        s_nSerialize,
                                        s_nDeserialize,
                                        s_nLength,
                                        s_nDeallocate,
                                        s_nAlignment,
                                        DATATYPE_nStandardXmlWriter,
                                        DATATYPE_nStandardXmlReader,
                                        nullptr,
                                        nullptr};

// The walk's offsets are the record's own, so that no member is read from the wrong place.
int T_N_PING_nPingWireOffsetCheck(void) {
  // Listed in the order of s_WireMembers, as the position here is the member index asked for
  // below.
  static const size_t offsets[] = {offsetof(PING_WIRE, Beam),
                                   offsetof(PING_WIRE, u8AdcChannel),
                                   offsetof(PING_WIRE, u8TransmitCycles),
                                   offsetof(PING_WIRE, u8TransmitPower),
                                   offsetof(PING_WIRE, RawSonarData),
                                   offsetof(PING_WIRE, pu8TvgdData),
                                   offsetof(PING_WIRE, bSimulated),
                                   offsetof(PING_WIRE, u32SamplePeriodMicroSeconds),
                                   offsetof(PING_WIRE, u16MilliSecondsBetweenPings),
                                   offsetof(PING_WIRE, u16MilliSecondsBeforeNextPing),
                                   offsetof(PING_WIRE, SimulatedFishList),
                                   offsetof(PING_WIRE, Location),
                                   offsetof(PING_WIRE, fDepthMetres),
                                   offsetof(PING_WIRE, fDepthOffsetFeet),
                                   offsetof(PING_WIRE, u8NoiseLevel),
                                   offsetof(PING_WIRE, u8PeakNoiseLevel),
                                   offsetof(PING_WIRE, u8Transducer),
                                   offsetof(PING_WIRE, u32TransmitFrequencyHertz),
                                   offsetof(PING_WIRE, u32TimeStampMilliSeconds),
                                   offsetof(PING_WIRE, u8BandwidthControl),
                                   offsetof(PING_WIRE, u32PingIndex),
                                   offsetof(PING_WIRE, bReversePing),
                                   offsetof(PING_WIRE, u32PPIPositionInfo)};
  int i = 0;
  for (size_t off : offsets) {
    // Gives the index of the first member that disagrees. Example: the four leading bytes take
    // offsets 0 to 3, and RawSonarData, which holds an 8-byte pointer, starts at 8. A walk that
    // left out the padding would say 4, and the result would be index 4.
    if (DATATYPE_nMemberOffset(&DT_PING_WIRE, i) != static_cast<int>(off)) return i;
    ++i;
  }
  // All offsets agree. The value is -1 because 0 already means a mismatch at Beam.
  return -1;
}
