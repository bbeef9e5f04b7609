// Shared by the info tests: an empty data store and the unit conversion in a
// data directory of its own, the standard overlay colours, and the info
// task's state as at process start.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "graphics/g_bitmap.h"
#include "database/h_database.h"
#include "info/t_info.h"
#include "database/u_convert.h"
#include "temp_dir.h"

namespace infotest {

inline void UseTempDataDir() {
  static const bool done = [] {
    const std::string dir = testsupport::MakeProcessTempDir("info");
    if (!dir.empty()) setenv("VELMAR_CWD", dir.c_str(), 1);
    return true;
  }();
  (void)done;
}

inline void PutU32(const char *id, U32 v, DATA_TYPE type = D_UNKNOWN, const char *const *text = nullptr) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, type, text, DB_TIMEOUT_NEVER);
}
inline void PutS32(const char *id, S32 v, DATA_TYPE type = D_SIGNED32) {
  H_DATABASE_bUpdateEverythingS32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, type, nullptr, DB_TIMEOUT_NEVER);
}
inline void PutFloat(const char *id, float v, DATA_TYPE type) {
  H_DATABASE_bUpdateEverythingFloat(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, type, nullptr, DB_TIMEOUT_NEVER);
}
inline FOURCHARID Id(const char *id) { return FCID(id[0], id[1], id[2], id[3]); }

class InfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTempDataDir();
    H_DATABASE_vInit();
    H_DATABASE_vSetClock(nullptr);
    U_CONVERT_vInitialiseConversionUtility();
    T_INFO_vResetState();
    gCOLOR_pcolColorTable[32] = 0x0000;
    gCOLOR_pcolColorTable[34] = 0xA514;
    gCOLOR_pcolColorTable[35] = 0xFFFF;
    gCOLOR_pcolColorTable[36] = 0xF800;
    const COLOR white[4] = {0xFFFF, 0xB5B4, 0x424A, 0x0000};
    COLOR_vSetColorTableSection(128, 4, white);
  }
  void TearDown() override {
    T_INFO_vResetState();
    H_DATABASE_vSetClock(nullptr);
  }
};

}  // namespace infotest
