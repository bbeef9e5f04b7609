// Any bytes as a snapshot's thumbnail file and a recording's header file: the
// readers fill at most their records, and the list built from the files has
// them both.
#include <cstdint>
#include <cstdlib>

#include "card/t_mmc_snapshot.h"
#include "fuzz_card_board.h"
#include "t_mmc_snapshot_task.h"
#include "t_mmc_task.h"
#include "util/u_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::filesystem::path &card = FuzzCard();
  FuzzWrite(card / "SNAPSHOT/S00001.DAT", data, size);
  FuzzWrite(card / "RECORD/R00001.DAT", data, size);
  static THUMBNAIL_DATA_FILE thumb;
  static SONAR_RECORD_THUMB_HEADER rec;
  THUMBNAIL_HEADER_TYPE info{};
  info.snapshot = &thumb;
  info.recording = &rec;
  T_MMC_vLoad_Snapshot_Thumbnail(U_UTILS_strdup("/mnt/mmc0/SNAPSHOT/S00001.DAT"), &info);
  if (info.bWrongSizeThumbnail != (size != THUMBNAIL_DATA_FILE_BYTES)) std::abort();
  T_MMC_vLoadRecordingHeader(U_UTILS_strdup("/mnt/mmc0/RECORD/R00001.DAT"), &info);
  T_MMC_vMarkThumbNailListStale();
  return 0;
}
