// Any bytes as a sonar recording's beam file and index: the playback reader
// stays within the files and its sample buffer in every mode, and gives only
// its documented answers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "card/t_mmc_record.h"
#include "history/s_tsu.h"
#include "fuzz_card_board.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::filesystem::path &card = FuzzCard();
  // Turning round reads the picture's column stores.
  static const bool s_bStores = (S_TSU_vInitialiseHistories(), true);
  (void)s_bStores;
  // The first bytes (up to 8 entries) are the index, the rest the beam file;
  // an index entry's offset is kept near the beam file so that records are found.
  const size_t indexBytes = std::min<size_t>(size / 2, 64) / 8 * 8;
  std::vector<uint8_t> index(data, data + indexBytes);
  for (size_t e = 0; e + 8 <= index.size(); e += 8) index[e + 4] = index[e + 5] = 0;
  FuzzWrite(card / "RECORD/R00001/B000.IDX", index.data(), index.size());
  FuzzWrite(card / "RECORD/R00001/B000.SON", data + indexBytes, size - indexBytes);
  FuzzWrite(card / "RECORD/R00001/B002.IDX", index.data(), index.size() / 2);
  FuzzWrite(card / "RECORD/R00001/B002.SON", data + indexBytes, size - indexBytes);
  static std::vector<U8> samples(SONAR_MAX_SAMPLES);
  if (!T_MMC_bOpenPlaybackFile(TRUE, "/mnt/mmc0/RECORD/R00001.DAT")) return 0;
  static const PLAYBACK_MODE_TYPE kModes[] = {PLAYBACK_MODE_FORWARD,  PLAYBACK_MODE_4XFORWARD, PLAYBACK_MODE_END,
                                              PLAYBACK_MODE_END_FILL, PLAYBACK_MODE_REVERSE,   PLAYBACK_MODE_BEGIN,
                                              PLAYBACK_MODE_2XREVERSE};
  for (PLAYBACK_MODE_TYPE mode : kModes) {
    for (int i = 0; i < 12; ++i) {
      PING_DESCRIPTOR d{};
      d.pu8RawSonarData = samples.data();
      S32 delay = -1;
      BOOLEAN seek = FALSE;
      const U32 r = T_MMC_u32ReadPingFromMMC(&d, &delay, mode, &seek);
      if (delay < 0 || (r != 0 && r != 1 && r != 2 && r != 238)) std::abort();
      if (r == 1 && (d.u32NumberOfSamples > SONAR_MAX_SAMPLES || (d.Beam != 0 && d.Beam != 2))) std::abort();
    }
  }
  T_MMC_bOpenPlaybackFile(FALSE, nullptr);
  return 0;
}
