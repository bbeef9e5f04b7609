// A factory build of the unit: the station's 'l' lines run through the
// platform's command runner (recorded on a PC) and their outcome is answered.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "LSVC/l_path.h"
#include "LSVC/l_queue.h"
#include "database/h_database.h"
#include "t_inlinetest_private.h"
#include "temp_dir.h"

namespace {

std::string g_sent;
void Collect(U8 c) { g_sent.push_back(static_cast<char>(c)); }

TEST(InlineFactoryShell, StationLineRunAndAnswered) {
  const std::string root = testsupport::MakeProcessTempDir("inlsh");
  ASSERT_FALSE(root.empty());
  ASSERT_EQ(mkdir((root + "/tmp").c_str(), 0755), 0);
  setenv("VELMAR_ROOT", root.c_str(), 1);
  L_PATH_vReset();
  H_DATABASE_vInit();
  inl::vResetState();
  inl::s_pfPutByte = Collect;
  EXPECT_TRUE(inl::bShellCommandsAllowed());
  for (char c : std::string("#lsync\r")) {
    const U16 e = static_cast<U8>(c);
    ASSERT_EQ(L_QUEUE_Put(2, &e), 0);
  }
  T_INLINETEST_vHandleRX();
  EXPECT_EQ(g_sent, "Command Completed Successfully!\n\r");
  std::ifstream f(root + "/tmp/commands.log");
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_NE(s.str().find("sync"), std::string::npos);
  unsetenv("VELMAR_ROOT");
  L_PATH_vReset();
}

}  // namespace
