// The ping image of a sonar stream against a record laid out byte by byte at
// the unit's offsets: every field lands in the PC's descriptor (whose
// pointers are 8 bytes), the sender's pointers and fish links are dropped,
// short or oversized messages change nothing; the ping server's client lists
// and the shared per-type words.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "network/u_ping.h"

namespace {

// Writes the low byte first whatever the host's order: 0xDEADBEEF is stored as EF BE AD DE.
void Put32(std::vector<U8> &m, size_t at, U32 v) {
  for (int i = 0; i < 4; ++i) m[at + i] = static_cast<U8>(v >> (8 * i));
}

// Copies the bits of the float and does not convert its value, so the decoder must get back
// exactly the same number.
void PutF(std::vector<U8> &m, size_t at, float f) {
  U32 u;
  std::memcpy(&u, &f, 4);
  Put32(m, at, u);
}

// A ping as the serving unit lays it out: every field a value of its own.
std::vector<U8> Image(U32 samples) {
  std::vector<U8> m(276 + samples, 0xEE);  // pad bytes hold whatever they hold
  m[0] = 1;                                // Beam
  m[1] = 7;                                // u8AdcChannel
  m[2] = 16;                               // u8TransmitCycles
  m[3] = 1;                                // u8TransmitPower
  Put32(m, 4, samples);
  // The pointers are not zero, so a decoder that took them over would be caught by the check of
  // the descriptor's own buffers.
  Put32(m, 8, 0xDEADBEEF);  // the sender's buffer pointers
  Put32(m, 12, 0xCAFEF00D);
  m[16] = 1;  // bSimulated
  Put32(m, 20, 26);
  // Low byte first, so these two bytes read as 0x1234.
  m[24] = 0x34, m[25] = 0x12;  // u16MilliSecondsBetweenPings
  m[26] = 0x78, m[27] = 0x56;
  m[28] = 2;  // two fish
  m[29] = 1;
  // Six entries are filled although the count says two, because the decoder must carry over the
  // whole array. Entries are 32 bytes long and start at offset 32; the last starts at 192 and ends
  // at 224, where the position begins.
  for (int f = 0; f < 6; ++f) {
    const size_t at = 28 + 4 + 32 * f;
    Put32(m, at, 1000 + f);
    m[at + 4] = static_cast<U8>(f % 3);
    m[at + 5] = static_cast<U8>(200 + f);
    m[at + 6] = 1;
    m[at + 7] = 0;
    m[at + 8] = 1;
    m[at + 12] = 40;
    m[at + 13] = 250;
    m[at + 14] = 0;
    Put32(m, at + 16, 100);
    Put32(m, at + 20, 900);
    Put32(m, at + 24, 300 + f);
    Put32(m, at + 28, 0x11223344);  // a link into the sender's history
  }
  m[224] = 1;
  Put32(m, 228, static_cast<U32>(-9000123));
  Put32(m, 232, 5000321);
  PutF(m, 236, 12.5f);
  PutF(m, 240, -0.75f);
  m[244] = 9;
  m[245] = 31;
  m[246] = 5;
  Put32(m, 248, 200000);
  Put32(m, 252, 123456789);
  m[256] = 3;
  Put32(m, 260, 42);
  m[264] = 1;
  Put32(m, 268, 0xFFF60085);
  m[272] = 0;
  // The step of 7 is odd, so the byte pattern repeats only after 256 samples and a copy shifted by
  // a few bytes would not match.
  for (U32 i = 0; i < samples; ++i) m[276 + i] = static_cast<U8>(i * 7 + 3);
  return m;
}

// Owns the two sample buffers that d points into. A copied Descriptor would still point at the
// buffers of the one it was copied from, so use it in place.
struct Descriptor {
  std::vector<U8> raw = std::vector<U8>(SONAR_MAX_SAMPLES, 0);
  std::vector<U8> tvgd = std::vector<U8>(SONAR_MAX_SAMPLES, 0);
  PING_DESCRIPTOR d{};
  Descriptor() {
    d.pu8RawSonarData = raw.data();
    d.pu8GainCorrectedData = tvgd.data();
  }
};

TEST(PingImage, EveryFieldOfTheUnitsRecordLandsInTheDescriptor) {
  const std::vector<U8> m = Image(1000);
  Descriptor p;
  ASSERT_TRUE(U_PING_bDecodePingImage(m.data(), static_cast<U32>(m.size()), &p.d));
  const PING_DESCRIPTOR &d = p.d;
  EXPECT_EQ(d.Beam, 1);
  EXPECT_EQ(d.u8AdcChannel, 7);
  EXPECT_EQ(d.u8TransmitCycles, 16);
  EXPECT_EQ(d.u8TransmitPower, 1);
  EXPECT_EQ(d.u32NumberOfSamples, 1000u);
  EXPECT_EQ(d.pu8RawSonarData, p.raw.data());  // its own buffers stay
  EXPECT_EQ(d.pu8GainCorrectedData, p.tvgd.data());
  EXPECT_EQ(d.bSimulated, 1);
  EXPECT_EQ(d.u32SamplePeriodMicroSeconds, 26u);
  EXPECT_EQ(d.u16MilliSecondsBetweenPings, 0x1234);
  EXPECT_EQ(d.u16MilliSecondsBeforeNextPing, 0x5678);
  EXPECT_EQ(d.SimulatedFishList.u8NumberOfTargets, 2);
  EXPECT_EQ(d.SimulatedFishList.bSimulatedFishList, 1);
  for (int f = 0; f < 6; ++f) {
    const FISH_TARGET &t = d.SimulatedFishList.target[f];
    EXPECT_EQ(t.u32DepthInSamples, 1000u + f);
    EXPECT_EQ(t.u8Size, f % 3);
    EXPECT_EQ(t.u8Peak, 200 + f);
    EXPECT_EQ(t.beam, 1);
    EXPECT_EQ(t.bIgnoreThisFish, 0);
    EXPECT_EQ(t.bIdPlusThisFish, 1);
    EXPECT_EQ(t.criteria.u8MinPeakAmplitude, 40);
    EXPECT_EQ(t.criteria.u8MaxPeakAmplitude, 250);
    EXPECT_EQ(t.criteria.u32MinElongationUs, 100u);
    EXPECT_EQ(t.criteria.u32MaxElongationUs, 900u);
    EXPECT_EQ(t.criteria.u32ElongationUs, 300u + f);
    EXPECT_EQ(t.pPreviousInstance, nullptr);
  }
  EXPECT_EQ(d.Location.bPositionValid, 1);
  EXPECT_EQ(d.Location.s32LongitudeMM, -9000123);
  EXPECT_EQ(d.Location.s32LatitudeMM, 5000321);
  EXPECT_FLOAT_EQ(d.fDepthMetres, 12.5f);
  EXPECT_FLOAT_EQ(d.fDepthOffsetFeet, -0.75f);
  EXPECT_EQ(d.u8NoiseLevel, 9);
  EXPECT_EQ(d.u8PeakNoiseLevel, 31);
  EXPECT_EQ(d.u8Transducer, 5);
  EXPECT_EQ(d.u32TransmitFrequencyHertz, 200000u);
  EXPECT_EQ(d.u32TimeStampMilliSeconds, 123456789u);
  EXPECT_EQ(d.u8BandwidthControl, 3);
  EXPECT_EQ(d.u32PingIndex, 42u);
  EXPECT_EQ(d.bReversePing, 1);
  EXPECT_EQ(d.u32PPIPositionInfo, 0xFFF60085u);
  EXPECT_EQ(d.bIsLocal, 0);
  EXPECT_EQ(std::memcmp(p.raw.data(), m.data() + 276, 1000), 0);
  EXPECT_EQ(p.raw[1000], 0);  // nothing behind the samples

  // Encoding gives the same record back (the pad bytes and pointers as zeros).
  std::vector<U8> again(276 + 1000);
  U_PING_vEncodePingImage(&d, again.data());
  // The expected record starts as the input. Pad bytes, buffer pointers and fish links are then
  // zeroed, since the descriptor does not keep them.
  std::vector<U8> expected = m;
  for (size_t at : {8, 12}) Put32(expected, at, 0);
  // These are the gaps that align the next field, such as 17 to 19 between the flag at 16 and the
  // word at 20.
  for (size_t at : {17, 18, 19, 30, 31, 225, 226, 227, 247, 257, 258, 259, 265, 266, 267, 273, 274, 275})
    expected[at] = 0;
  for (int f = 0; f < 6; ++f) {
    const size_t at = 28 + 4 + 32 * f;
    for (size_t k : {9, 10, 11, 15}) expected[at + k] = 0;
    Put32(expected, at + 28, 0);
  }
  EXPECT_EQ(again, expected);
}

TEST(PingImage, MessagesThatDoNotHoldTheirSamplesChangeNothing) {
  // The claimed count goes into the record, while length is the real size of the message. A count
  // of 100 needs 376 bytes, so 375 fail and 400 pass. In the last row 0xFFFFFFF0 + 276 would wrap
  // to 260 in 32 bits and seem to fit into 376 bytes, so the check must not rely on such a sum.
  struct CASE {
    const char *what;
    U32 samplesClaimed;
    size_t length;
    bool ok;
  } cases[] = {
      {"the record alone", 0, 276, true},
      {"one byte short of the record", 0, 275, false},
      {"one sample short", 100, 375, false},
      {"samples and more", 100, 400, true},
      {"the largest ping", SONAR_MAX_SAMPLES, 276 + SONAR_MAX_SAMPLES, true},
      {"one sample more than a descriptor holds", SONAR_MAX_SAMPLES + 1, 276 + SONAR_MAX_SAMPLES + 1, false},
      {"a count near the top of U32", 0xFFFFFFF0u, 276 + 100, false},
  };
  for (const CASE &c : cases) {
    std::vector<U8> m = Image(0);
    m.resize(c.length, 0x5A);
    Put32(m, 4, c.samplesClaimed);
    Descriptor p;
    // A value that none of the refused messages claims: if it survives, the decoder refused before
    // writing the count.
    p.d.u32NumberOfSamples = 77;
    EXPECT_EQ(U_PING_bDecodePingImage(m.data(), static_cast<U32>(m.size()), &p.d) != FALSE, c.ok) << c.what;
    if (!c.ok) {
      EXPECT_EQ(p.d.u32NumberOfSamples, 77u) << c.what;
    }
  }
}

TEST(PingImage, AFishCountAboveSixIsTakenAsSix) {
  std::vector<U8> m = Image(10);
  // The list has room for six targets; a count of 200 taken as it stands would lead later loops
  // past the array.
  m[28] = 200;
  Descriptor p;
  ASSERT_TRUE(U_PING_bDecodePingImage(m.data(), static_cast<U32>(m.size()), &p.d));
  EXPECT_EQ(p.d.SimulatedFishList.u8NumberOfTargets, 6);
}

// Lists the addresses from the head on, so the comparisons check order as well as content; an
// empty list gives an empty vector.
std::vector<U32> Nodes(const sonarRegisteredClientNode *p) {
  std::vector<U32> out;
  for (; p != nullptr; p = p->next) out.push_back(p->u32ClientAddress);
  return out;
}

TEST(PingClients, AnAddressIsListedOnceAndDeletedWhereItStands) {
  sonarRegisteredClientNode *list = nullptr;
  // The functions take the address of the list pointer because deleting the first node has to
  // change the head itself.
  U_PING_vDeleteClientNode(&list, 5);  // empty: logged, nothing else
  U_PING_vAddClientNode(&list, 1);
  U_PING_vDeleteClientNode(&list, 1);
  EXPECT_EQ(list, nullptr);  // the only node
  // The second 3, 1 and 2 are dropped, and new addresses go to the end, which leaves 1, 2, 3. The
  // deletions after this take an unknown address, a middle node and then the head.
  for (U32 a : {1, 2, 3, 3, 1, 2}) U_PING_vAddClientNode(&list, a);
  EXPECT_EQ(Nodes(list), (std::vector<U32>{1, 2, 3}));
  U_PING_vDeleteClientNode(&list, 9);
  EXPECT_EQ(Nodes(list), (std::vector<U32>{1, 2, 3}));
  U_PING_vDeleteClientNode(&list, 2);
  EXPECT_EQ(Nodes(list), (std::vector<U32>{1, 3}));
  U_PING_vDeleteClientNode(&list, 1);
  EXPECT_EQ(Nodes(list), (std::vector<U32>{3}));
  U_PING_vAllDeleteClientNodes(&list);
  EXPECT_EQ(list, nullptr);
}

TEST(PingShared, AHandleFoundAtTwoTypesGivesTheFirst) {
  U_PING_vResetState();
  // The handle is stored at types 1 and 3, and the lower type must be found. Handle 8 belongs to
  // none and gives -1.
  U_PING_vSetServerMonitorHandle(7, 1);
  U_PING_vSetServerMonitorHandle(7, 3);
  EXPECT_EQ(U_PING_s32GetSonarIndexFromServerMonitorHandle(7), 1);
  EXPECT_EQ(U_PING_s32GetSonarIndexFromServerMonitorHandle(8), -1);
  EXPECT_EQ(U_PING_layeridGetCurrentView(), NO_VIEW_PRIORITY);
  EXPECT_EQ(U_PING_beamGetBeamSelected(), 1);
  EXPECT_EQ(U_PING_eGetNetworkClientState(2), NETWORK_CLIENT_STATE_INIT);
}

// The ping task writes a type's server address while the client task reads
// it: a reader never sees the address of one and the port of another.
TEST(PingShared, AServerAddressIsNeverReadHalfWritten) {
  // The reset leaves address 0 and port 0, which a read may still see before the writer's first
  // store. That is why the check below accepts this pair.
  U_PING_vResetState();
  GMSG_ADDRESS a{}, b{};
  // The two addresses differ in both IP and port, so a mixture of them can be recognised from a
  // single read.
  GMSG_vMakeSocketAddress(&a, 0x0100000A, 1111);
  GMSG_vMakeSocketAddress(&b, 0x0200000A, 2222);
  // The flag is atomic because one thread sets it while the other polls it.
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) U_PING_vSetServerAddress(i % 2 ? a : b, 0);
  });
  // Mixed reads are counted and checked after the join. Leaving the test early with an ASSERT
  // would destroy a running thread object, which ends the program.
  int torn = 0;
  for (int i = 0; i < 200000; ++i) {
    GMSG_ADDRESS r;
    U_PING_vGetServerAddress(&r, 0);
    const U32 ip = r.uAddr.Socket.u32Address, port = r.uAddr.Socket.u32Port;
    if (!(ip == 0 && port == 0) && !(ip == 0x0100000A && port == 1111) && !(ip == 0x0200000A && port == 2222)) ++torn;
  }
  // The writer loops until it sees this, so the flag must be set before the join, or the join
  // would never return.
  stop = true;
  writer.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
