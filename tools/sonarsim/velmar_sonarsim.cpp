// velmar-sonarsim DATA_DIR [PINGS]: records the transceiver model's scene as
// the sonar simulator's replay files, DATA_DIR/SONARSIM/HDFV.SON (the echo
// records) and HDFV.IDX (their offsets in replay order). Each scene ping gives
// three records as the side-looking ping cycle asks for them: the down beam
// (200 kHz, every other ping the low frequency), then the left and the right
// side. PINGS defaults to one turn of the default scene, so the replay loops
// without a seam. The scene is the default one, or the file that VELMAR_SCENE
// names (the format of Platform/sonar_model.h).
//
// A record: beam (1 byte), frequency in hertz, longitude, latitude (4 bytes
// each), transmit cycles, transmit power (1 byte each), sample count, sample
// period in microseconds (4 bytes each), then the samples; every multi-byte
// field big-endian. The index: one big-endian 4-byte offset per record.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/sonar_model.h"

namespace {

constexpr U32 SAMPLE_US = 26;
constexpr U32 SOUND = 1463;

void Be32(std::vector<U8> &b, U32 v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<U8>(v >> s));
}

// Samples that reach `metres` of range at the speed of sound.
U32 SamplesFor(U32 metres) { return metres * 2 * 1000000 / SOUND / SAMPLE_US; }

struct BEAM_RECORD {
  U8 beam;
  U32 channel;
  U32 kHz;
  U8 cycles;
  U32 samples;
};

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: velmar-sonarsim DATA_DIR [PINGS]\n");
    return 2;
  }
  const U32 pings = argc == 3 ? static_cast<U32>(std::strtoul(argv[2], nullptr, 10)) : 1600;
  if (pings == 0 || pings > 100000) {
    std::fprintf(stderr, "velmar-sonarsim: PINGS must be 1 to 100000\n");
    return 2;
  }
  if (const char *scene = std::getenv("VELMAR_SCENE"); scene != nullptr && *scene != '\0') {
    std::ifstream f(scene);
    std::stringstream text;
    text << f.rdbuf();
    if (!f || !SONAR_MODEL_bSetScene(text.str().c_str())) {
      std::fprintf(stderr, "velmar-sonarsim: the scene %s cannot be used\n", scene);
      return 1;
    }
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "SONARSIM";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::ofstream data(dir / "HDFV.SON", std::ios::binary), index(dir / "HDFV.IDX", std::ios::binary);
  if (!data || !index) {
    std::fprintf(stderr, "velmar-sonarsim: cannot write into %s\n", dir.c_str());
    return 1;
  }
  // The down beams reach twice the deepest bottom of the default scene, the
  // sides 40 m to each side.
  const BEAM_RECORD down200{1, 0, 200, 12, SamplesFor(64)}, downLF{0, 0, 83, 8, SamplesFor(64)},
      left{2, 1, 455, 20, SamplesFor(40)}, right{3, 2, 455, 20, SamplesFor(40)};
  std::vector<U8> record, samples;
  U32 offset = 0, records = 0;
  for (U32 ping = 0; ping < pings; ++ping) {
    for (const BEAM_RECORD *b : {ping % 2 == 0 ? &down200 : &downLF, &left, &right}) {
      samples.resize(b->samples);
      SONAR_MODEL_vChannelSamples(ping, b->channel, b->kHz, b->cycles, samples.data(), b->samples);
      record.clear();
      record.push_back(b->beam);
      Be32(record, b->kHz * 1000);
      // A boat going slowly north-east; the unit uses its own position instead.
      Be32(record, static_cast<U32>(-8000000 + static_cast<S32>(ping) * 300));
      Be32(record, static_cast<U32>(4500000 + static_cast<S32>(ping) * 300));
      record.push_back(b->cycles);
      record.push_back(1);
      Be32(record, b->samples);
      Be32(record, SAMPLE_US);
      record.insert(record.end(), samples.begin(), samples.end());
      data.write(reinterpret_cast<const char *>(record.data()), static_cast<std::streamsize>(record.size()));
      std::vector<U8> entry;
      Be32(entry, offset);
      index.write(reinterpret_cast<const char *>(entry.data()), 4);
      offset += static_cast<U32>(record.size());
      ++records;
    }
  }
  data.close();
  index.close();
  if (!data || !index) {
    std::fprintf(stderr, "velmar-sonarsim: writing %s failed\n", dir.c_str());
    return 1;
  }
  std::printf("velmar-sonarsim: %u records, %u bytes, in %s\n", records, offset, dir.c_str());
  return 0;
}
