// The PC's sonar transceiver as a scene: where the bottom, the second bottom,
// fish, seabed and objects appear in the echo blocks of the programme it
// holds, what it answers for listen-only programmes and without a transducer,
// its scripted reads and its scene file.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "Platform/dd_sonar.h"
#include "Platform/sonar_model.h"
#include "board_root.h"

namespace {

// Low byte first: 455, or 0x01C7, is stored as C7 01.
void PutU16(U8 *p, U16 v) {
  p[0] = static_cast<U8>(v);
  p[1] = static_cast<U8>(v >> 8);
}

// One transmit pulse of a programme. With mode TXMODE_NONE the pulse is not sent, which makes a
// listen-only programme. Output 1 drives the down element and output 6 both side elements.
struct PULSE {
  U16 kHz;
  U8 cycles;
  U8 mode;
  U8 output;
};

// A programme of one sequence, written byte by byte in the device's layout.
std::vector<U8> Programme(std::vector<PULSE> pulses, U16 noise, U16 echo, U8 rxEnable) {
  std::vector<U8> p(MULTI_TX_SIZE, 0);
  // A sequence has three pulse slots here. Slots without a given pulse are written as TXMODE_NONE,
  // and pulses beyond the third would be dropped.
  for (size_t k = 0; k < 3; ++k) {
    U8 *q = p.data() + k * TX_PULSE_SIZE;
    const PULSE x = k < pulses.size() ? pulses[k] : PULSE{0, 0, TXMODE_NONE, 0};
    PutU16(q + TX_PULSE_OFS_FREQ, x.kHz);
    q[TX_PULSE_OFS_CYCLES] = x.cycles;
    q[TX_PULSE_OFS_MODE] = x.mode;
    q[TX_PULSE_OFS_OUTPUT] = x.output;
  }
  // The two counts are separate: a block carries the noise samples first and the echo samples
  // after them. The receive byte picks the channels: in these tests 0xFD leaves channel 0 alone
  // on, 0xE9 turns on all three, and 0xEB serves the side channels.
  PutU16(p.data() + TX_SEQ_OFS_SAMPLES, echo);
  PutU16(p.data() + TX_SEQ_OFS_NOISE_SAMPLES, noise);
  p[TX_SEQ_OFS_RX_ENABLE] = rxEnable;
  p[MULTI_TX_OFS_COUNT] = 1;
  return p;
}

const PULSE kDown200{200, 10, TXMODE_TIMER, 1};
const PULSE kDown83{83, 8, TXMODE_TIMER, 1};
const PULSE kImaging455{455, 7, TXMODE_DMA, 6};

// The unit's sample of a depth: (floor(2,000,000 d / c) + 13) / 26.
U32 SampleOf(float d, U32 c = 1463) { return (static_cast<U32>(d * 2000000.0f / static_cast<float>(c)) + 13) / 26; }

class SonarModel : public ::testing::Test {
 protected:
  // The device file must exist before the open, and the reset comes first so that no scene of an
  // earlier test is left in the model.
  void SetUp() override {
    board_.Write("dev/sonar0", "");
    SONAR_MODEL_vReset();
    handle_ = DD_SONAR_nOpen("/dev/sonar0");
    ASSERT_GT(handle_, 0);
  }
  void TearDown() override { DD_SONAR_vClose(handle_); }

  // Fails the test if any line of the scene is refused, so a typing error in a scene cannot pass
  // unnoticed. Tests that expect a refusal call the model directly.
  void Scene(const std::string &text) { ASSERT_TRUE(SONAR_MODEL_bSetScene(text.c_str())) << text; }

  // Writes the programme and reads one block; the block's bytes.
  std::vector<U8> Ping(const std::vector<U8> &programme) {
    // An empty programme means no write: the read then plays the programme the device already
    // holds.
    if (!programme.empty()) {
      EXPECT_EQ(DD_SONAR_nWrite(handle_, programme.data(), programme.size()), MULTI_TX_SIZE);
    }
    std::vector<U8> block(COPROC_BLOCK_SIZE);
    const long n = DD_SONAR_nRead(handle_, block.data(), block.size());
    // A failed read (-1) and an empty one (0) both give an empty vector. Tests that must tell them
    // apart call DD_SONAR_nRead themselves.
    block.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return block;
  }

  // Echo sample k of channel ch of a block with `noise` noise samples.
  static U8 Echo(const std::vector<U8> &b, U32 noise, U32 k, U32 ch) {
    // Samples are interleaved, one byte for each of three channels. With 50 noise samples, echo
    // sample 526 of channel 0 is 3 * 576 = 1,728 bytes after the start of the samples. There is no
    // range check, so the block must be long enough.
    return b[ECHO_OFS_SAMPLES + 3 * (noise + k) + ch];
  }

  BoardRoot board_;
  int handle_ = -1;
};

// Without noise, water reads exactly 0, so a test can compare with 0 instead of a threshold.
// Without pacing, a read does not wait for the time its samples would take.
constexpr const char *kQuiet = "noise 0 0\npacing off\n";

TEST_F(SonarModel, TheBottomEchoesAtItsSampleAndTheSecondBottomAtTwiceTheDepth) {
  struct {
    float depth;
    U32 sample;
  } cases[] = {{10.0f, 526}, {350.0f, 18403}};
  for (const auto &c : cases) {
    Scene(std::string(kQuiet) + "bottom 0 " + std::to_string(c.depth) + " 200 1\nsecond 0.5\n");
    // One sample lasts 26 microseconds. At 1,463 m/s the way down 10 m and back takes 13,670 of
    // them; adding 13 rounds to the nearest sample, 526.
    ASSERT_EQ(SONAR_MODEL_u32BottomSample(0), c.sample);
    const U32 second = SampleOf(2 * c.depth);
    // Ends the listening 40 samples after the second bottom: 1,092 samples for 10 m and 36,845 for
    // 350 m. The limit keeps the count within 16 bits.
    const U16 echo = static_cast<U16>(std::min<U32>(second + 40, 55000));
    const std::vector<U8> b = Ping(Programme({kDown200}, 50, echo, 0xFD));
    ASSERT_EQ(b.size(), ECHO_OFS_SAMPLES + 3u * (50 + echo) + ECHO_TRAILER_SIZE);
    EXPECT_EQ(Echo(b, 50, c.sample - 1, 0), 0) << c.depth << " m: nothing before the bottom";
    EXPECT_GT(Echo(b, 50, c.sample, 0), 100) << c.depth << " m";
    if (second < echo) {
      EXPECT_EQ(Echo(b, 50, second - 1, 0), 0) << "between the bottoms";
      EXPECT_GT(Echo(b, 50, second, 0), 0) << "the second bottom";
    }
  }
}

TEST_F(SonarModel, LevelsAreThoseOfTheSceneOnceTheLossOfTheGainIsTakenOff) {
  Scene(std::string(kQuiet) + "bottom 0 40 120 1\n");
  const U32 k = SampleOf(40.0f);  // 52 ms after the transmit
  const std::vector<U8> b = Ping(Programme({kDown200}, 50, static_cast<U16>(k + 10), 0xFD));
  // The 200 kHz gain curve takes off about 48 at 50 ms: the bottom's 120
  // (with its texture) comes back.
  const int afterGain = Echo(b, 50, k, 0) - 48;
  // With integer division the accepted range is 100 to 134, so the raw sample may lie between 148
  // and 182.
  EXPECT_GE(afterGain, 120 * 85 / 100 - 2);
  EXPECT_LE(afterGain, 120 * 110 / 100 + 2);
}

// Runs two cases in one loop: pulses that are never sent, and a real pulse with the transducer
// off. The 5 m bottom would fall at sample 263, well inside the 600 echo samples, so a leaking
// echo would break the bound of 12, the sum of the two noise numbers.
TEST_F(SonarModel, ListenOnlyAndNoTransducerGiveNoiseOnly) {
  Scene("noise 4 8\npacing off\nbottom 0 5 250 1\nclutter 2 200\nfish 0 3 250 0.1\n");
  const std::vector<PULSE> silent = {{200, 10, TXMODE_NONE, 1}, {455, 7, TXMODE_NONE, 6}};
  for (const std::string &scene : {std::string(""), std::string("transducer off\n")}) {
    if (!scene.empty()) Scene(std::string("noise 4 8\npacing off\nbottom 0 5 250 1\n") + scene);
    const auto programme = scene.empty() ? Programme(silent, 50, 600, 0xE9) : Programme({kDown200}, 50, 600, 0xE9);
    const std::vector<U8> b = Ping(programme);
    for (U32 i = 0; i < 3 * 650; ++i) ASSERT_LE(b[ECHO_OFS_SAMPLES + i], 12) << "sample " << i / 3 << " " << scene;
  }
}

TEST_F(SonarModel, EachChannelHearsTheElementItsPulseDrove) {
  // An echo needs both a pulse on the element and an enabled channel, and the three programmes
  // vary these one at a time. The bottom is at sample 263, so the checks look at 243 for water and
  // 283 for echo.
  Scene(std::string(kQuiet) + "bottom 0 5 200 1\nseabed 100 100\n");
  const U32 k = SampleOf(5.0f);
  // 200 kHz down and the imaging pulse on both side elements, all channels on.
  std::vector<U8> b = Ping(Programme({kImaging455, kDown200}, 50, 800, 0xE9));
  for (U32 ch = 0; ch < 3; ++ch) {
    EXPECT_GT(Echo(b, 50, k + 20, ch), 0) << "channel " << ch << " hears the seabed or bottom";
    EXPECT_EQ(Echo(b, 50, k - 20, ch), 0) << "channel " << ch << ": water above";
  }
  // Channel 0 alone enabled: the imaging channels read 0 throughout.
  b = Ping(Programme({kImaging455, kDown200}, 50, 800, 0xFD));
  for (U32 i = 0; i < 850; ++i) {
    ASSERT_EQ(b[ECHO_OFS_SAMPLES + 3 * i + 1], 0);
    ASSERT_EQ(b[ECHO_OFS_SAMPLES + 3 * i + 2], 0);
  }
  // Only the imaging element transmits: the down channel hears the ring only.
  b = Ping(Programme({kImaging455}, 50, 800, 0xE9));
  EXPECT_EQ(Echo(b, 50, k + 20, 0), 0);
  EXPECT_GT(Echo(b, 50, k + 20, 1), 0);
}

TEST_F(SonarModel, AnObjectOnASideChannelCastsAShadow) {
  Scene(std::string(kQuiet) + "bottom 0 5 200 1\nseabed 100 100\nobject 2 1 12 3 2 240\n");
  const U32 object = SampleOf(12.0f);
  // The shadow starts behind the object at 12.3 m and is height times range over water depth long:
  // 2 * 12 / 5 = 4.8 m. It ends at 17.1 m, sample 899, and the check looks at 894.
  const U32 inShadow = SampleOf(12.3f + 2.0f * 12.0f / 5.0f) - 5;  // just before the shadow ends
  const auto programme = Programme({kImaging455}, 50, 1500, 0xEB);
  for (U32 ping = 0; ping < 6; ++ping) {
    const std::vector<U8> b = Ping(programme);
    // The object enters at ping 2 and lasts three pings, so pings 0, 1 and 5 must show plain
    // seabed at both places.
    const bool present = ping >= 2 && ping < 5;
    EXPECT_EQ(Echo(b, 50, object, 1) > 200, present) << "ping " << ping;
    EXPECT_EQ(Echo(b, 50, inShadow, 1) == 0, present) << "shadow at ping " << ping;
    EXPECT_GT(Echo(b, 50, inShadow, 2), 0) << "the other side has no object";
  }
}

TEST_F(SonarModel, AFishDrawsAnArchThatIsLongerInAWiderBeam) {
  Scene(std::string(kQuiet) + "bottom 0 30 200 1\nfish 20 10 200 0.1\n");
  auto track = [&](const PULSE &pulse) {
    std::vector<int> first;  // the fish's first sample per ping, -1 when not seen
    const auto programme = Programme({pulse}, 50, static_cast<U16>(SampleOf(20.0f)), 0xFD);
    // Setting the scene again restarts its pings, so both beams meet the fish at the same ping
    // numbers.
    SONAR_MODEL_bSetScene((std::string(kQuiet) + "bottom 0 30 200 1\nfish 20 10 200 0.1\n").c_str());
    for (U32 ping = 0; ping < 41; ++ping) {
      const std::vector<U8> b = Ping(programme);
      int seen = -1;
      // The search starts at 9 m, just above the fish, to pass over anything near the boat, and
      // ends at 20 m, above the bottom at 30 m. A hit there can come from the fish alone.
      for (U32 k = SampleOf(9.0f); k < SampleOf(20.0f) && seen < 0; ++k)
        if (Echo(b, 50, k, 0) > 0) seen = static_cast<int>(k);
      first.push_back(seen);
    }
    return first;
  };
  const std::vector<int> narrow = track(kDown200), wide = track(kDown83);
  // The fish is under the boat at ping 20, so its range is its depth. Pings 8 and 32 are both 12
  // pings away and must give equal ranges.
  EXPECT_EQ(narrow[20], static_cast<int>(SampleOf(10.0f))) << "right under the boat";
  EXPECT_GT(narrow[8], narrow[14]) << "further away off the axis";
  EXPECT_GT(narrow[14], narrow[20]);
  EXPECT_EQ(narrow[8], narrow[32]) << "the arch is symmetric";
  auto count = [](const std::vector<int> &v) {
    return std::count_if(v.begin(), v.end(), [](int x) { return x >= 0; });
  };
  // Counts the pings that saw the fish at all, since -1 marks a miss: a wider beam holds it for
  // more of them.
  EXPECT_GT(count(wide), count(narrow));
}

// The noise depends on the seed and the ping, not on earlier runs: setting the scene again must
// repeat the same three blocks, while each block still differs from the one before.
TEST_F(SonarModel, TheSameSceneGivesTheSameBlocksAndTheSeedChangesTheNoise) {
  const std::string scene = "noise 10 40\npacing off\nbottom 0 8 200 1\nclutter 2 80\n";
  auto blocks = [&](const std::string &s) {
    SONAR_MODEL_bSetScene(s.c_str());
    std::vector<std::vector<U8>> out;
    const auto programme = Programme({kDown200}, 50, 700, 0xFD);
    for (int i = 0; i < 3; ++i) out.push_back(Ping(programme));
    return out;
  };
  const auto a = blocks(scene), b = blocks(scene), c = blocks(scene + "seed 99\n");
  EXPECT_EQ(a, b);
  EXPECT_NE(a[0], c[0]);
  EXPECT_NE(a[0], a[1]) << "each ping is a step of its own";
}

TEST_F(SonarModel, CountsFollowTheProgrammeWithinTheDevicesLimits) {
  Scene(kQuiet);
  EXPECT_EQ(Ping(Programme({kDown200}, 256, 32, 0xFD)).size(), ECHO_OFS_SAMPLES + 3u * 288 + ECHO_TRAILER_SIZE);
  EXPECT_EQ(Ping(Programme({kDown200}, 300, 32, 0xFD)).size(), ECHO_OFS_SAMPLES + 3u * (256 + 32) + ECHO_TRAILER_SIZE)
      << "at most 256 noise samples";
  // An echo count beyond the samples a block holds: the block is the most a read takes.
  const std::vector<U8> b = Ping(Programme({kDown200}, 50, 60000, 0xFD));
  EXPECT_EQ(b.size(), COPROC_BLOCK_SIZE);
  U16 echoed;
  std::memcpy(&echoed, b.data() + ECHO_OFS_SEQUENCE + TX_SEQ_OFS_SAMPLES, 2);
  EXPECT_EQ(echoed, 60000) << "the sequence is echoed as played";
}

TEST_F(SonarModel, ScriptedReadsAndTheSceneFileOfTheBoard) {
  // The scene file is taken up when the device is opened, so the handle from SetUp is closed and
  // the file written before the new open. TearDown closes the new handle.
  DD_SONAR_vClose(handle_);
  board_.Write("dev/sonar0.scene",
               "pacing off\nthermistor off\nfault 2 fail\nfault 3 empty\nfault 4 short 100\nbottom 0 7 200 1\n"
               "trace tmp/sonar.trace\n");
  handle_ = DD_SONAR_nOpen("/dev/sonar0");
  ASSERT_GT(handle_, 0);
  EXPECT_FLOAT_EQ(SONAR_MODEL_fBottomDepth(0), 7.0f);
  const auto programme = Programme({kDown200}, 50, 100, 0xFD);
  std::vector<U8> block(COPROC_BLOCK_SIZE);
  ASSERT_EQ(DD_SONAR_nWrite(handle_, programme.data(), programme.size()), MULTI_TX_SIZE);
  const long whole = ECHO_OFS_SAMPLES + 3 * 150 + ECHO_TRAILER_SIZE;
  EXPECT_EQ(DD_SONAR_nRead(handle_, block.data(), block.size()), whole);
  U16 thermistor;
  std::memcpy(&thermistor, block.data() + whole - 4, 2);
  EXPECT_EQ(thermistor, 0x3FF) << "no temperature sensor";
  // Reads are numbered from 1 and the first was whole, so these are the scripted 2, 3 and 4:
  // failure, nothing, then 100 bytes. The fifth is whole again.
  EXPECT_EQ(DD_SONAR_nRead(handle_, block.data(), block.size()), -1);
  EXPECT_EQ(DD_SONAR_nRead(handle_, block.data(), block.size()), 0);
  EXPECT_EQ(DD_SONAR_nRead(handle_, block.data(), block.size()), 100);
  EXPECT_EQ(DD_SONAR_nRead(handle_, block.data(), block.size()), whole);
  const std::string trace = board_.Read("tmp/sonar.trace");
  EXPECT_NE(trace.find("programme 1 after ping 0: 1 sequences:"), std::string::npos) << trace;
  EXPECT_NE(trace.find("read 2 fails"), std::string::npos) << trace;
  // Failed and empty reads are not pings: the first read was ping 0, so the short fourth read is
  // ping 1.
  EXPECT_NE(trace.find("ping 1: sequence 0, 50 noise and 100 echo samples, 100 bytes"), std::string::npos) << trace;
}

TEST_F(SonarModel, ABadSceneLineIsSkippedAndTheRestApplies) {
  // The result is FALSE if any line is bad, yet the good lines stay in force. The sample check
  // below also shows that the refused sound line left the speed of sound alone.
  EXPECT_FALSE(SONAR_MODEL_bSetScene("pacing off\nbottom 0 9 200 1\nbottom zero\nwaves 3\nsound 99999\nfish 1 2 3\n"));
  EXPECT_FLOAT_EQ(SONAR_MODEL_fBottomDepth(0), 9.0f);
  EXPECT_EQ(SONAR_MODEL_u32BottomSample(0), SampleOf(9.0f));
  EXPECT_TRUE(SONAR_MODEL_bSetScene(SONAR_MODEL_pcDefaultScene()));
}

// Depths between two points lie on a straight line, so ping 25 is halfway from 10 m to 20 m. Past
// the loop length the count starts over: 125 reads as 25 and 150 as 50.
TEST_F(SonarModel, TheBottomProfileIsFollowedAndLoops) {
  Scene("pacing off\nloop 100\nbottom 0 10 200 1\nbottom 50 20 200 1\nbottom 100 10 200 1\n");
  EXPECT_FLOAT_EQ(SONAR_MODEL_fBottomDepth(25), 15.0f);
  EXPECT_FLOAT_EQ(SONAR_MODEL_fBottomDepth(50), 20.0f);
  EXPECT_FLOAT_EQ(SONAR_MODEL_fBottomDepth(125), 15.0f);
  EXPECT_EQ(SONAR_MODEL_u32BottomSample(150), SampleOf(20.0f));
}

// A test runs the unit's clock fast while the scene pings and asks for real
// time, or for the clock to stand still, once its picture stands still; a stop
// without either leaves the clock alone.
TEST_F(SonarModel, TheStopEmptiesTheReadsAndSetsTheClockItAsksFor) {
  struct CASE {
    const char *scene;
    U32 speedupAfter;
    bool heldAfter;
  };
  // The number after stop is how many pings are given before reads turn empty. An optional second
  // field sets the clock's pace, or holds it.
  for (const CASE &c : {CASE{"pacing off\nstop 2 1\nbottom 0 10 200 1\n", 1, false},
                        CASE{"pacing off\nstop 2\nbottom 0 10 200 1\n", 5, false},
                        CASE{"pacing off\nstop 2 hold\nbottom 0 10 200 1\n", 5, true}}) {
    L_CLOCK_vSetSpeedup(5);
    Scene(c.scene);
    const auto programme = Programme({kDown200}, 50, 100, 0xFD);
    EXPECT_GT(Ping(programme).size(), 0u) << c.scene;
    EXPECT_GT(Ping({}).size(), 0u);
    EXPECT_EQ(L_CLOCK_u32Speedup(), 5u) << "the clock keeps its pace while the scene pings";
    EXPECT_FALSE(L_CLOCK_bHeld());
    EXPECT_EQ(Ping({}).size(), 0u) << "empty after the stop";
    EXPECT_EQ(L_CLOCK_u32Speedup(), c.speedupAfter) << c.scene;
    EXPECT_EQ(L_CLOCK_bHeld() != FALSE, c.heldAfter) << c.scene;
    // Puts the clock back to its running state by hand, so that a second empty read which set it
    // again would be noticed.
    L_CLOCK_vRun();
    L_CLOCK_vSetSpeedup(5);
    EXPECT_EQ(Ping({}).size(), 0u);
    EXPECT_EQ(L_CLOCK_u32Speedup(), 5u) << "the clock is set once, when the scene stops";
    EXPECT_FALSE(L_CLOCK_bHeld());
  }
  L_CLOCK_vSetSpeedup(1);
  // In turn: a pace of 0, a field too many, a stop at 0, a misspelt word and a missing ping count.
  for (const char *bad : {"stop 2 0\n", "stop 2 1 1\n", "stop 0 hold\n", "stop 2 held\n", "stop hold\n"})
    EXPECT_FALSE(SONAR_MODEL_bSetScene(bad)) << bad;
}

TEST_F(SonarModel, AReadTakesAsLongAsItsSamples) {
  Scene("pacing on\nbottom 0 10 200 1\n");
  const auto programme = Programme({kDown200}, 50, 1950, 0xFD);  // 2,000 samples: 52 ms
  // Writes the programme outside the timed part, so that the next call measures one read alone.
  Ping(programme);
  const auto start = std::chrono::steady_clock::now();
  Ping({});
  const auto took = std::chrono::steady_clock::now() - start;
  // Only a lower bound is checked, because a busy machine may take longer. 2,000 samples of 26
  // microseconds are 52,000, less 1,000 of tolerance.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(took).count(), 2000 * 26 - 1000);
}

}  // namespace
