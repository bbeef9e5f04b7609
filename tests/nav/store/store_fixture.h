// The whole store on real files: the tables, the group tree and the flash
// folders of a data directory of the test process, with the other
// neighbours recording. Helpers write item files as flash holds them and
// read tables back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/u_convert.h"
#include "nav/t_nav_data.h"
#include "nav/t_nav_data_records.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "nav_flash_dir.h"
#include "navgroup/t_nav_group_data.h"

inline std::vector<U8> Bytes(const void *p, size_t n) {
  return std::vector<U8>(static_cast<const U8 *>(p), static_cast<const U8 *>(p) + n);
}

template <class T>
void WriteItem(const char *folder, U8 u8Type, U8 u8Version, U16 index, const T &record) {
  NAVF_vWrite(std::string(folder) + "/" + std::to_string(index),
              NAVF_vecItemFile(NAV_FILE_MAGIC, u8Type, u8Version, index, &record, sizeof record));
}

inline WAKELINE Wakeline(const char *name, U32 nPoints, U64 u64UID = 0x600000000001ull) {
  WAKELINE w{};
  std::memcpy(w.tHeader.sName, name, strnlen(name, 12));
  w.tHeader.nCount = nPoints;
  w.tHeader.u32DateTime = 1000;
  w.tHeader.u64UID = u64UID;
  for (U32 i = 0; i < nPoints && i < NAV_WAKELINE_POINTS; ++i) w.aTrackPoints[i] = {static_cast<S32>(i) * 10, 5};
  return w;
}

// Stores one record as the PC link delivers it: the version-3 header and the
// record, big-endian.
inline void PutLinkRecord(U8 type, U16 size, U16 index, const void *body, size_t n) {
  std::vector<U8> rec(8 + n);
  const NAV_DATA_STRUCTURE_HEADER h{type, 3, size, index, 0};
  std::memcpy(rec.data(), &h, 8);
  std::memcpy(rec.data() + 8, body, n);
  T_NAV_DATA_vHostToBigEndian(rec.data());
  T_NAV_vConvertAndSaveItem(rec.data(), static_cast<U32>(rec.size()));
}

inline std::unique_ptr<TRACK> MakeTrack(S32 x, S32 y, U32 nPoints) {
  auto t = std::make_unique<TRACK>();
  std::memset(t.get(), 0, sizeof(TRACK));
  for (U32 i = 0; i < nPoints; ++i) U_NAV_vAddTrackPoint(t.get(), {x + static_cast<S32>(i) * 40, y}, 2, FALSE);
  return t;
}

// Starts each test with empty folders and empty tables, the clock and the
// conversions set as at the unit's start.
class Store : public NavFlash {
 protected:
  void SetUp() override {
    NavFlash::SetUp();
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_bUpdateValueU32(FCID("IDTM"), 1700000000, P_NORMAL);
  }
  // What a restart does to the tables: everything in memory goes, the files
  // stay, and the start-up loads them.
  void Restart() {
    twr::vResetAll();
    T_NAV_vInitTracksWaypointsRoutes();
  }
  U16 root() const { return T_NAV_GROUP_DATA_nGetRootGroup(); }
};
