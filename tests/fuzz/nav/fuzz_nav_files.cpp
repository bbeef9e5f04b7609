// Navigation files as flash may hold them after damage: any bytes as an item
// file of any folder (often behind a sound header and cut or padded to the
// record's size, so that the record is loaded), then as the ring files of the
// current track. The scan may only fill its table inside its bounds; a track
// of any content is loaded, walked, cut back, added to and mirrored into the
// ring file; the ring's replay rebuilds a track that walks to its end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fuzz_nav_support.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/u_nav.h"
#include "system_state.h"

namespace {

const std::filesystem::path &DataDir() {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path data = FUZZ_MakeDataDir("nav");
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, 2, D_UNSIGNED32, nullptr, 0xFFFFFFFFu);
    T_NAV_NVRAM_vInit();
    return data;
  }();
  return dir;
}

void Write(const std::filesystem::path &path, const uint8_t *data, size_t size) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

struct Folder {
  const char *name;
  uint8_t type;
  size_t record, slots, stride;
};
constexpr Folder kFolders[] = {{"wpts", 2, sizeof(WAYPOINT), NAV_WAYPOINT_SLOTS, sizeof(WAYPOINT)},
                               {"routes", 3, sizeof(ROUTE), NAV_ROUTE_SLOTS, sizeof(ROUTE)},
                               {"tracks", 1, sizeof(TRACK), NAV_TRACK_SLOTS, sizeof(TRACK_HEADER)},
                               {"wakelines", 4, sizeof(WAKELINE), NAV_WAKELINE_SLOTS, sizeof(WAKELINE)}};

// Every operation on a track of any content; nothing may leave the record.
void ExerciseTrack(TRACK *t, const uint8_t *data, size_t size) {
  U16 it = 0, depth = 0;
  POINT pt{};
  for (U32 n = 0; U_NAV_eScanTrack(t, &it, &pt, &depth) != TRACKPOINT_INVALID; ++n) {
    if (n > NAV_TRACK_POINTS_MAX + 2) std::abort();
  }
  POINT p{};
  if (size >= 8) std::memcpy(&p, data, 8);
  U_NAV_bRemoveTrackPoint(t, p);
  const U16 u16Start = static_cast<U16>((t->sHeader.u16FirstDelta + t->sHeader.u16Count) % NAV_TRACK_RING);
  U_NAV_vAddTrackPoint(t, p, 5, size % 2 ? TRUE : FALSE);
  U_NAV_vAddTrackPoint(t, POINT{p.x / 2, p.y / 3}, 6, FALSE);
  if (t->sHeader.u16Count > NAV_TRACK_POINTS_MAX) std::abort();
  const U16 u16Last = static_cast<U16>(t->sHeader.u16FirstDelta + t->sHeader.u16Count - 2);
  T_NAV_NVRAM_vAddCurrentTrackPoint(t, u16Start, u16Last, U_NAV_bTrackDeltaIsGapPoint(t, u16Start));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::filesystem::path &dir = DataDir();
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const Folder &folder = kFolders[mode & 3];
  const uint8_t *body = data + 1;
  const size_t bodySize = size - 1;

  // The item file.
  const size_t header = mode & 4 ? 8 : 0;
  std::vector<uint8_t> file(header + bodySize);
  if (header != 0) {
    const U16 index = bodySize >= 2 ? static_cast<U16>(body[0] | (body[1] << 8)) % (folder.slots + 2) : 0;
    const uint8_t sound[8] = {
        0x10, 0x42, 0x02, 0x00, folder.type, 3, static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8)};
    std::memcpy(file.data(), sound, sizeof sound);
  }
  if (bodySize > 0) std::memcpy(file.data() + header, body, bodySize);
  if ((mode & 0x0C) == 0x0C) file.resize(8 + folder.record, 0xA5);
  std::filesystem::remove_all(dir / folder.name);
  std::filesystem::create_directories(dir / folder.name);
  Write(dir / folder.name / "1", file.data(), file.size());
  std::vector<uint8_t> table(folder.stride * folder.slots + 64, 0xEE);
  S32 nBound = 0;
  T_NAV_NVRAM_vScanData(table.data(), folder.name, &nBound);
  if (nBound < 0 || static_cast<size_t>(nBound) > folder.slots) std::abort();
  for (size_t i = folder.stride * folder.slots; i < table.size(); ++i) {
    if (table[i] != 0xEE) std::abort();
  }
  if (folder.type == 1) {
    // The whole track as the load buffer holds it.
    TRACK *t = T_NAV_NVRAM_pLoadTrack(1);
    ExerciseTrack(t, body, bodySize);
    T_NAV_NVRAM_vReleaseTrack();
  }

  // The same bytes as the two ring files of the current track.
  const size_t half = bodySize / 2;
  std::filesystem::create_directories(dir / "cr_track");
  Write(dir / "cr_track/track.1", body, half);
  Write(dir / "cr_track/track.2", body + half, bodySize - half);
  auto track = std::make_unique<TRACK>();
  std::memset(track.get(), mode, sizeof(TRACK));
  T_NAV_NVRAM_vScanCurrentTrack(track.get());
  ExerciseTrack(track.get(), body, bodySize);
  T_NAV_NVRAM_vEraseCurrentTrack();
  return 0;
}
