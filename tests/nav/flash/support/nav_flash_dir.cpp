/*
 * Gives tests raw access to the navigation files and empties the data directory before each test.
 * The file helpers take paths relative to that directory and resolve them through NAVF_sPath.
 * SetUp depends on its order: the folders are recreated and the normal-run state is set before the
 * storage is initialised, and a second initialisation follows the removal of the ring folder.
 */
#include "nav_flash_dir.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

std::vector<U8> NAVF_vecRead(const std::string &relative) {
  std::ifstream f(NAVF_sPath(relative), std::ios::binary);
  // A missing file and an empty one both give an empty vector; NAVF_bExists tells them apart.
  if (!f) return {};
  return std::vector<U8>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void NAVF_vWrite(const std::string &relative, const std::vector<U8> &bytes) {
  std::filesystem::create_directories(std::filesystem::path(NAVF_sPath(relative)).parent_path());
  std::ofstream f(NAVF_sPath(relative), std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool NAVF_bExists(const std::string &relative) { return std::filesystem::exists(NAVF_sPath(relative)); }

std::vector<std::string> NAVF_vecList(const std::string &folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code a missing folder gives an empty list instead of an exception.
  for (const auto &e : std::filesystem::directory_iterator(NAVF_sPath(folder), ec)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string NAVF_sHex(const std::vector<U8> &bytes) {
  std::string s;
  char acByte[3];
  for (U8 b : bytes) {
    std::snprintf(acByte, sizeof acByte, "%02x", b);
    s += acByte;
  }
  return s;
}

std::vector<U8> NAVF_vecFromHex(const std::string &hex) {
  std::vector<U8> bytes;
  // An odd last digit is dropped, so "0a1" gives the single byte 0a.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<U8>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::vector<U8> NAVF_vecItemFile(U32 u32Magic, U8 u8Type, U8 u8Version, U16 u16Index, const void *pRecord,
                                 size_t nRecord) {
  std::vector<U8> bytes(8 + nRecord);
  // The magic is stored low byte first, as is the index below.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<U8>(u32Magic >> (8 * i));
  bytes[4] = u8Type;
  bytes[5] = u8Version;
  bytes[6] = static_cast<U8>(u16Index);
  bytes[7] = static_cast<U8>(u16Index >> 8);
  if (nRecord > 0) std::memcpy(bytes.data() + 8, pRecord, nRecord);
  return bytes;
}

void NAVF_vSetState(SYSTEM_STATE eState) {
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), eState, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
}

void NavFlash::SetUp() {
  NavStore::SetUp();
  std::filesystem::remove_all(NAVF_sDataDir());
  std::filesystem::create_directories(NAVF_sDataDir());
  NAVF_vSetState(STATE_NORMAL_RUN);
  T_NAV_NVRAM_vInit();
  // The ring's byte count goes back to 0 with its files.
  T_NAV_NVRAM_vRemoveDir("cr_track");
  T_NAV_NVRAM_vInit();
}

void NavFlash::TearDown() { NavStore::TearDown(); }
