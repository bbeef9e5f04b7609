// What the manager's action fuzz targets share: the store's settings for a
// simulated unit in a data directory of the process (made once), and cursor
// keys handed to the open pop-up as the manager's key handler hands them.
#pragma once

#include <filesystem>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "fuzz_nav_support.h"
#include "key_message.h"
#include "keyboard/u_keyboard.h"
#include "system_state.h"
#include "t_nav_group_priv.h"
#include "t_nav_store_cmds_private.h"

inline void FUZZ_vStoreSetup(const char *pcDataDir) {
  static const std::filesystem::path s_dir = FUZZ_MakeDataDir(pcDataDir);
  (void)s_dir;
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_SIMULATION, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  navcmds::s_pfnPause = [](U32) {};
}

inline void FUZZ_vCursorKey(CURSOR_POSITION cursor) {
  MSG_KEY_CHANGE k = testsupport::Key(KEY_BIT_CURSOR, cursor);
  if (s_pPopupWindow != nullptr && s_pPopupWindow->bActive && s_pPopupWindow->pKeyHandleFunc != nullptr)
    s_pPopupWindow->pKeyHandleFunc(s_pPopupWindow, &k);
}
