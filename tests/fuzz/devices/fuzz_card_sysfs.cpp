// A card whose sysfs entries hold anything: the CID, the type and the "ro"
// flag are read without overrunning, a CID that is not 32 hexadecimal digits
// leaves the old one, and the card mounts read-only exactly when "ro" says 1.
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/dd_sd.h"
#include "fuzz_scratch.h"

namespace {

std::string s_root;
const char *const kHost = "/sys/class/mmc_host/mmc1/mmc1:0001";

void vPut(const std::string &path, const uint8_t *data, size_t size) {
  std::ofstream out(s_root + path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

void vSetUpBoard() {
  s_root = FuzzScratchDir("sysfs");
  std::atexit([] { std::filesystem::remove_all(s_root); });
  setenv("VELMAR_ROOT", s_root.c_str(), 1);
  const std::string mk = "mkdir -p " + s_root + kHost + "/block/mmcblk1 " + s_root + "/sys/block/mmcblk1 " + s_root +
                         "/dev/mmcblk1p1 " + s_root + "/mnt";
  if (std::system(mk.c_str()) != 0) std::abort();
  std::snprintf(s_sSDStatus[0].cDeviceName, sizeof s_sSDStatus[0].cDeviceName, "mmc1");
  DD_SD_vSetDelays(0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool s_bReady = (vSetUpBoard(), true);
  (void)s_bReady;
  // The input in three parts: the CID file, the type file, the "ro" file.
  const size_t a = size / 3, b = 2 * size / 3;
  vPut(std::string(kHost) + "/cid", data, a);
  vPut(std::string(kHost) + "/type", data + a, b - a);
  vPut("/sys/block/mmcblk1/ro", data + b, size - b);

  U8 before[16];
  std::memset(s_sSDStatus[0].cCID, 0xA5, sizeof s_sSDStatus[0].cCID);
  std::memcpy(before, s_sSDStatus[0].cCID, sizeof before);
  if (!DD_SD_bInitCard(0)) std::abort();  // the card directory is there: it mounts
  bool bHex = a >= 32;
  for (size_t i = 0; bHex && i < 32; ++i) bHex = std::isxdigit(data[i]) != 0;
  if (!bHex && std::memcmp(before, s_sSDStatus[0].cCID, sizeof before) != 0) std::abort();
  const bool bRo = size > b && data[b] == '1';
  if (DD_SD_bIsHardwareWriteEnabled(0) == (bRo ? TRUE : FALSE)) std::abort();
  DD_SD_vUmount(0);
  return 0;
}
