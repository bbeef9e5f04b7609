// The PC stand-in of the sonar transceiver (see sonar_model.h).
#include "Platform/sonar_model.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "Platform/dd_sonar.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_path.h"

namespace {

constexpr U16 MAX_NOISE_SAMPLES = 50;
constexpr U16 MAX_ECHO_SAMPLES = 55000;

struct MODEL {
  U8 programme[MULTI_TX_SIZE] = {};
  bool bHaveProgramme = false;
  U32 u32NextSequence = 0;
  U32 u32Programmes = 0;
  U32 u32Pings = 0;
  U16 adc[3] = {512, 520, 700};
  U32 u32ShortRead = 0;
  bool bFailRead = false;
  bool bPacing = true;
  U64 u64NextReadMicros = 0;
  U32 u32Noise = 12345;
};

std::mutex s_mutex;
MODEL s_model;

U8 u8Noise(MODEL &m) {
  m.u32Noise = m.u32Noise * 1103515245u + 12345u;  // deterministic: tests compare blocks
  return static_cast<U8>((m.u32Noise >> 16) & 0x0F);
}

U8 u8Echo(U32 i, U32 samples, U8 channel) {
  const U32 bottom = SONAR_MODEL_u32BottomSample(static_cast<U16>(samples));
  const U32 tail = std::max<U32>(samples / 40, 2);
  if (i >= bottom) {
    const U32 after = i - bottom;
    if (after < tail) return static_cast<U8>(230 - (after * 100) / tail);
    return static_cast<U8>(channel == 0 ? 60 : 40);  // returns from below the bottom
  }
  // Two fish in the water column of the down-looking channel, one at the side.
  const U32 fish1 = samples * 3 / 10, fish2 = samples * 45 / 100;
  if (channel == 0 && (i - fish1 < 3 || i - fish2 < 3)) return 140;
  if (channel != 0 && i - samples / 4 < 3) return 110;
  return 0;
}

}  // namespace

U32 SONAR_MODEL_u32BottomSample(U16 u16Samples) { return static_cast<U32>(u16Samples) * 6 / 10; }

int DD_SONAR_nOpen(const char *pcPlatformPath) {
  // The board root's node stands for the device: no node, no transceiver.
  return open(L_PATH_Board(pcPlatformPath).c_str(), O_RDWR | O_CLOEXEC);
}

void DD_SONAR_vClose(int nHandle) {
  if (nHandle > 0) close(nHandle);
}

long DD_SONAR_nWrite(int nHandle, const U8 *pu8Data, size_t size) {
  if (nHandle <= 0 || pu8Data == nullptr) {
    errno = EBADF;
    return -1;
  }
  if (size != MULTI_TX_SIZE) {  // the transceiver takes whole programmes only
    errno = EINVAL;
    return -1;
  }
  std::lock_guard<std::mutex> lock(s_mutex);
  std::memcpy(s_model.programme, pu8Data, MULTI_TX_SIZE);
  s_model.bHaveProgramme = true;
  s_model.u32NextSequence = 0;
  ++s_model.u32Programmes;
  return static_cast<long>(size);
}

long DD_SONAR_nRead(int nHandle, U8 *pu8Data, size_t size) {
  if (nHandle <= 0 || pu8Data == nullptr) {
    errno = EBADF;
    return -1;
  }
  U64 waitUntil = 0;
  long result = 0;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    MODEL &m = s_model;
    if (m.bFailRead) {
      m.bFailRead = false;
      errno = EIO;
      return -1;
    }
    U8 sequence[TX_SEQUENCE_SIZE] = {};
    if (m.bHaveProgramme) {
      const U32 count = std::min<U32>(m.programme[MULTI_TX_OFS_COUNT], MULTI_TX_SEQUENCES);
      if (count > 0) {
        const U32 index = m.u32NextSequence % count;
        std::memcpy(sequence, m.programme + index * TX_SEQUENCE_SIZE, TX_SEQUENCE_SIZE);
        m.u32NextSequence = (index + 1) % count;
      }
    }
    const U16 noise = std::min<U16>(
        static_cast<U16>(sequence[TX_SEQ_OFS_NOISE_SAMPLES] | (sequence[TX_SEQ_OFS_NOISE_SAMPLES + 1] << 8)),
        MAX_NOISE_SAMPLES);
    const U16 echo = std::min<U16>(
        static_cast<U16>(sequence[TX_SEQ_OFS_SAMPLES] | (sequence[TX_SEQ_OFS_SAMPLES + 1] << 8)), MAX_ECHO_SAMPLES);
    bool bTransmits = false;
    for (size_t p = 0; p < 3; ++p)
      if (sequence[p * TX_PULSE_SIZE + TX_PULSE_OFS_MODE] != TXMODE_NONE &&
          sequence[p * TX_PULSE_SIZE + TX_PULSE_OFS_MODE] != 0)
        bTransmits = true;

    const size_t samples = static_cast<size_t>(noise) + echo;
    const size_t whole = ECHO_OFS_SAMPLES + 3 * samples + ECHO_TRAILER_SIZE;
    static U8 block[ECHO_OFS_SAMPLES + 3 * (MAX_NOISE_SAMPLES + MAX_ECHO_SAMPLES) + ECHO_TRAILER_SIZE];
    const U32 ping = m.u32Pings++;
    for (int b = 0; b < 4; ++b) block[b] = static_cast<U8>(ping >> (8 * b));
    std::memcpy(block + ECHO_OFS_SEQUENCE, sequence, TX_SEQUENCE_SIZE);
    U8 *out = block + ECHO_OFS_SAMPLES;
    for (size_t i = 0; i < samples; ++i)
      for (U8 c = 0; c < 3; ++c) {
        U8 v = u8Noise(m);
        if (i >= noise && bTransmits)
          v = static_cast<U8>(std::min(255, v + u8Echo(static_cast<U32>(i - noise), echo, c)));
        *out++ = v;
      }
    for (int w = 0; w < 3; ++w) {
      const U16 word = m.adc[w] & 0x3FF;
      *out++ = static_cast<U8>(word);
      *out++ = static_cast<U8>(word >> 8);
    }
    size_t give = std::min(whole, size);
    if (m.u32ShortRead != 0) {
      give = std::min<size_t>(give, m.u32ShortRead);
      m.u32ShortRead = 0;
    }
    // A short block still ends in its converter words, as the device's would.
    if (give >= ECHO_TRAILER_SIZE && give < whole)
      std::memcpy(pu8Data + give - ECHO_TRAILER_SIZE, block + whole - ECHO_TRAILER_SIZE, ECHO_TRAILER_SIZE);
    std::memcpy(pu8Data, block, give >= ECHO_TRAILER_SIZE && give < whole ? give - ECHO_TRAILER_SIZE : give);
    result = static_cast<long>(give);
    if (m.bPacing) {
      // The echo of the last sample returns about 13 us per sample after the pulse.
      const U64 now = L_CLOCK_qwGetTimeInMicros();
      const U64 duration = 2000 + 13ull * samples;
      m.u64NextReadMicros = std::max(m.u64NextReadMicros, now) + duration;
      waitUntil = m.u64NextReadMicros;
    }
  }
  if (waitUntil != 0) {
    const U64 now = L_CLOCK_qwGetTimeInMicros();
    if (waitUntil > now) {
      struct timespec ts = {static_cast<time_t>((waitUntil - now) / 1000000),
                            static_cast<long>(((waitUntil - now) % 1000000) * 1000)};
      nanosleep(&ts, nullptr);
    }
  }
  return result;
}

void SONAR_MODEL_vSetConverterWords(U16 a, U16 b, U16 c) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_model.adc[0] = a;
  s_model.adc[1] = b;
  s_model.adc[2] = c;
}

void SONAR_MODEL_vInjectShortRead(U32 u32Bytes) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_model.u32ShortRead = u32Bytes;
}

void SONAR_MODEL_vInjectReadFailure(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_model.bFailRead = true;
}

void SONAR_MODEL_vSetPacing(BOOLEAN bOn) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_model.bPacing = bOn != FALSE;
}

U32 SONAR_MODEL_u32Programmes(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_model.u32Programmes;
}

U32 SONAR_MODEL_u32Pings(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_model.u32Pings;
}

void SONAR_MODEL_vReset(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_model = MODEL{};
}
