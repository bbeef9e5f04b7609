// A built-in picture with bytes changed, cut short or lengthened, and any bytes
// that begin like a PNG, as a snapshot image: the reader stays within the file
// and the bitmap, and either loads the picture or reports a failure.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "card/t_mmc_snapshot.h"
#include "card/u_mmc.h"
#include "fuzz_card_board.h"
#include "t_mmc_task.h"
#include "util/u_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::filesystem::path &card = FuzzCard();
  static std::vector<uint8_t> base = [] {
    std::vector<uint8_t> b(static_cast<size_t>(U_MMC_nXMWeatherImageSize()));
    int pos = 0;
    U_MMC_nWeatherImageRead(b.data(), static_cast<int>(b.size()), &pos);
    return b;
  }();
  std::vector<uint8_t> png;
  if (size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0) {
    png.assign(data, data + size);
  } else {
    // Pairs of (place, value) change the picture; the first byte may cut it.
    png = base;
    for (size_t i = 1; i + 3 <= size; i += 3) {
      const size_t at = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) * 3 % png.size();
      png[at] = data[i + 2];
    }
    if (size > 0 && data[0] < 64) png.resize(png.size() * data[0] / 64);
  }
  FuzzWrite(card / "SNAPSHOT/S00001.PNG", png.data(), png.size());
  static std::vector<U32> buffer(800 * 480 / 2);
  static BITMAP bm{};
  G_BUFFERS_pCreateBitmap(800, 480, &bm, buffer.data());
  std::atomic<U32> latest{3};
  T_MMC_vReadBMP16(U_UTILS_strdup("/mnt/mmc0/SNAPSHOT/S00001.PNG"), &bm, 3, &latest);
  const SAVE_STATUS s = T_MMC_eGetStatus();
  if (s != SUCCESS && s != FAILURE) std::abort();
  return 0;
}
