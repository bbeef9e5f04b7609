// Cases for the tests of the tests' main (test_test_main.cpp). The two
// Isolation cases each leave a mark in memory and in the board root, and fail
// if they find the other's. The others fail, hang, die or leak only when
// asked; one makes a scratch directory and notes its name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace {

int s_nMarks = 0;

void LeaveAMarkWhereNoneIs() {
  const char *root = std::getenv("VELMAR_ROOT");
  ASSERT_NE(root, nullptr);
  const std::string mark = std::string(root) + "/mark";
  EXPECT_EQ(s_nMarks, 0) << "a mark in memory from another case";
  EXPECT_FALSE(std::filesystem::exists(mark)) << "a mark in the board root from another case";
  ++s_nMarks;
  std::ofstream(mark) << "here";
}

bool Asked(const char *what) {
  const char *v = std::getenv(what);
  return v != nullptr && std::string(v) == "1";
}

}  // namespace

TEST(Isolation, FirstLeavesItsMark) { LeaveAMarkWhereNoneIs(); }
TEST(Isolation, SecondFindsNoneAndLeavesItsOwn) { LeaveAMarkWhereNoneIs(); }

TEST(Asked, ToFail) {
  printf("what the failing case printed\n");
  if (Asked("FIXTURE_FAIL")) ADD_FAILURE() << "the case failed as asked";
}

TEST(Asked, ToHang) {
  if (Asked("FIXTURE_HANG")) pause();
}

TEST(Asked, ToDie) {
  if (Asked("FIXTURE_DIE")) abort();
}

TEST(Asked, ToLeak) {
  if (!Asked("FIXTURE_LEAK")) return;
  char *volatile lost = new char[1000];
  lost[0] = 1;
  lost = nullptr;
}

// The scratch directory's name goes to the file FIXTURE_SCRATCH names.
TEST(Asked, ToMakeScratch) {
  const char *note = std::getenv("FIXTURE_SCRATCH");
  if (note != nullptr) std::ofstream(note) << testsupport::MakeProcessTempDir("fixture");
}

TEST(DISABLED_Never, Runs) { FAIL() << "a disabled case ran"; }
