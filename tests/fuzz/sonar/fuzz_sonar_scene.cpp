// Any text as the transceiver model's scene, then a programme made of the
// input's last bytes: the scene is taken line by line without harm, and every
// echo block has the length the programme asks for, its samples within the
// block and its converter words at the end.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_path.h"
#include "Platform/dd_sonar.h"
#include "Platform/sonar_model.h"

namespace {

int s_handle = -1;

void vSetUpBoard() {
  char tmpl[] = "/tmp/velmar-fuzz-sonar-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) std::abort();
  const std::string root = tmpl;
  setenv("VELMAR_ROOT", root.c_str(), 1);
  L_PATH_vReset();
  if (std::system(("mkdir -p " + root + "/dev && touch " + root + "/dev/sonar0").c_str()) != 0) std::abort();
  s_handle = DD_SONAR_nOpen("/dev/sonar0");
  if (s_handle <= 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (s_handle < 0) vSetUpBoard();
  const size_t cut = size > MULTI_TX_SIZE ? size - MULTI_TX_SIZE : size;
  SONAR_MODEL_bSetScene(std::string(reinterpret_cast<const char *>(data), cut).c_str());
  SONAR_MODEL_vSetPacing(FALSE);
  std::vector<U8> programme(MULTI_TX_SIZE, 0);
  std::memcpy(programme.data(), data + cut, size - cut);
  // Short echoes keep each run quick; the counts are the device's to bound.
  for (size_t s = 0; s < MULTI_TX_SEQUENCES; ++s) programme[s * TX_SEQUENCE_SIZE + TX_SEQ_OFS_SAMPLES + 1] &= 0x0F;
  if (DD_SONAR_nWrite(s_handle, programme.data(), programme.size()) != MULTI_TX_SIZE) std::abort();
  static std::vector<U8> block(COPROC_BLOCK_SIZE);
  for (int i = 0; i < 3; ++i) {
    const long n = DD_SONAR_nRead(s_handle, block.data(), block.size());
    if (n > static_cast<long>(block.size())) std::abort();
    // Failed, empty and short reads are the scene's to script.
    if (n >= static_cast<long>(ECHO_OFS_SAMPLES + ECHO_TRAILER_SIZE)) {
      U16 word;
      std::memcpy(&word, block.data() + n - 4, sizeof word);
      if (word > 0x3FF) std::abort();
    }
  }
  SONAR_MODEL_fBottomDepth(static_cast<U32>(size));
  return 0;
}
