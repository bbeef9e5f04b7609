// A private data directory per test process for the navigation files, raw
// access to its files, a fixture that starts each test with empty folders in
// the normal-run state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/h_database.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/u_nav.h"
#include "nav_data_dir.h"
#include "nav_store_fixture.h"
#include "ring_record.h"
#include "system_state.h"

std::vector<U8> NAVF_vecRead(const std::string &relative);
void NAVF_vWrite(const std::string &relative, const std::vector<U8> &bytes);
bool NAVF_bExists(const std::string &relative);
// The entries of a folder, sorted.
std::vector<std::string> NAVF_vecList(const std::string &folder);
// Lower-case hex of bytes.
std::string NAVF_sHex(const std::vector<U8> &bytes);
std::vector<U8> NAVF_vecFromHex(const std::string &hex);
// An item file: the 8-byte header and a record.
std::vector<U8> NAVF_vecItemFile(U32 u32Magic, U8 u8Type, U8 u8Version, U16 u16Index, const void *pRecord,
                                 size_t nRecord);
void NAVF_vSetState(SYSTEM_STATE eState);

class NavFlash : public NavStore {
 protected:
  void SetUp() override;
  void TearDown() override;
};
