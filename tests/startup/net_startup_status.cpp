// The self-test page with dynamic addressing, in a network namespace of the
// test's own (root): "-----" while the interface has no address, then the
// address as the interface reports it, without leading zeros; compared with
// tests/startup/expected/.
#include <gtest/gtest.h>

#include "database/h_database.h"
#include "fcid.h"
#include "net_namespace.h"
#include "startup/t_startup.h"
#include "test_surface.h"

namespace {

void Set(const char *id, U32 v) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

TEST(StatusViewNetwork, ADynamicAddressIsShownOnceTheInterfaceHasIt) {
  if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for a network namespace";
  H_DATABASE_vInit();
  COLOR_vSetStandardPalette();
  Set("SLNG", 0);
  Set("SIPD", 1);
  Set("SIPA", 0xC0A80132);  // the fixed address is not the one in force
  Set("SMAC", 0x1204D2);
  Set("SEIB", 1);
  Set("SEDB", 81203);
  Set("SETB", 77);
  Set("SEDU", 81203);
  Set("SEIU", 1);
  Set("SENU", 1234);
  H_DATABASE_bUpdateEverythingFloat(FCID("IVLT"), 12.6f, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
  Set("SAGE", 36000);
  Set("SMDL", 291);
  Surface s(800, 480, 0);
  T_STARTUP_vDrawSelfTestView(&s.bm, nullptr);
  CheckScreen(s.bm, "startup", "self_test_dynamic_waiting");
  ASSERT_TRUE(NetAddEth0("10.20.0.7/24"));
  T_STARTUP_vDrawSelfTestView(&s.bm, nullptr);
  CheckScreen(s.bm, "startup", "self_test_dynamic");
}

}  // namespace
