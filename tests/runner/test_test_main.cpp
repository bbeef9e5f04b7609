// The tests' main as ctest runs it: each case in a child of its own, no case
// seeing what another left, a failing, dying or hanging case reported by name
// with its output while the others go on, and shares that split the cases.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

struct FixtureRun {
  int status;
  std::string out;
};

FixtureRun RunFixture(const std::string &env, const std::string &args) {
  const std::string fixture =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "test_main_fixture").string();
  // Without a board root named by the environment, as ctest starts a test:
  // the fixture makes its own, and each child its own again.
  const std::string cmd = "env -u VELMAR_ROOT " + env + " " + fixture + " " + args + " 2>&1";
  FixtureRun r{-1, ""};
  FILE *p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

bool Has(const std::string &out, const std::string &what) { return out.find(what) != std::string::npos; }

std::set<std::string> Passed(const std::string &out) {
  std::set<std::string> names;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("[       OK ] ", 0) == 0) names.insert(line.substr(13, line.find(' ', 13) - 13));
  return names;
}

}  // namespace

TEST(TestMain, EveryCaseRunsAloneAndAPassingCaseShowsOnlyItsName) {
  const FixtureRun r = RunFixture("", "--each-case-in-a-child=60");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Passed(r.out), (std::set<std::string>{"Isolation.FirstLeavesItsMark",
                                                   "Isolation.SecondFindsNoneAndLeavesItsOwn", "Asked.ToFail",
                                                   "Asked.ToHang", "Asked.ToDie", "Asked.ToLeak",
                                                   "Asked.ToMakeScratch"}))
      << r.out;
  EXPECT_TRUE(Has(r.out, "7 of 7 test cases passed")) << r.out;
  EXPECT_FALSE(Has(r.out, "what the failing case printed")) << r.out;
  // Run plainly, all in one process, the second case finds the first's marks.
  const FixtureRun plain = RunFixture("", "--gtest_filter=Isolation.*");
  EXPECT_NE(plain.status, 0) << plain.out;
  EXPECT_TRUE(Has(plain.out, "a mark in memory from another case")) << plain.out;
}

TEST(TestMain, FailingDyingAndHangingCasesAreNamedAndTheOthersStillRun) {
  // A time-out long enough for any case that ends, so that only the one asked
  // to fail and the one asked to die fail, however busy the machine.
  const FixtureRun r = RunFixture("FIXTURE_FAIL=1 FIXTURE_DIE=1", "--each-case-in-a-child=60");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Has(r.out, "the case failed as asked")) << r.out;
  EXPECT_TRUE(Has(r.out, "what the failing case printed")) << r.out;
  EXPECT_TRUE(Has(r.out, "] Asked.ToFail (")) << r.out;
  EXPECT_TRUE(Has(r.out, "killed by signal")) << r.out;
  EXPECT_FALSE(Has(r.out, "timed out")) << r.out;
  EXPECT_TRUE(Has(r.out, "5 of 7 test cases passed")) << r.out;
  EXPECT_EQ(Passed(r.out).size(), 5u) << r.out;
  // A hanging case is killed at its time-out, which must pass in real time;
  // two seconds stay far beyond what the other cases take on a loaded machine.
  const FixtureRun hung = RunFixture("FIXTURE_HANG=1", "--each-case-in-a-child=2");
  EXPECT_EQ(hung.status, 1) << hung.out;
  EXPECT_TRUE(Has(hung.out, "] Asked.ToHang (")) << hung.out;
  EXPECT_TRUE(Has(hung.out, "s): timed out after 2 s")) << hung.out;
  EXPECT_TRUE(Has(hung.out, "6 of 7 test cases passed")) << hung.out;
  EXPECT_EQ(Passed(hung.out).size(), 6u) << hung.out;
}

TEST(TestMain, TheSharesSplitTheCases) {
  std::set<std::string> all;
  size_t total = 0;
  for (const char *share : {"1/3", "2/3", "3/3"}) {
    const FixtureRun r = RunFixture("", std::string("--each-case-in-a-child=60 --case-share=") + share);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::set<std::string> passed = Passed(r.out);
    EXPECT_FALSE(passed.empty()) << share;
    total += passed.size();
    all.insert(passed.begin(), passed.end());
  }
  EXPECT_EQ(total, 7u);
  EXPECT_EQ(all.size(), 7u);
  EXPECT_EQ(RunFixture("", "--each-case-in-a-child=60 --case-share=4/3").status, 2);
}

// A case's process ends as any process does: what it leaked is found (the
// sanitizers' leak check) and the scratch directories it made are removed.
TEST(TestMain, ACasesLeaksAreFoundAndItsScratchRemoved) {
  const FixtureRun r = RunFixture("FIXTURE_LEAK=1", "--each-case-in-a-child=60");
#ifdef VELMAR_SANITIZE
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Has(r.out, "detected memory leaks")) << r.out;
  EXPECT_TRUE(Has(r.out, "] Asked.ToLeak (")) << r.out;
  EXPECT_TRUE(Has(r.out, "6 of 7 test cases passed")) << r.out;
#else
  EXPECT_EQ(r.status, 0) << r.out;
#endif
  const std::string note = testing::TempDir() + "scratch_note";
  const FixtureRun s = RunFixture("FIXTURE_SCRATCH=" + note, "--each-case-in-a-child=60");
  EXPECT_EQ(s.status, 0) << s.out;
  std::string scratch;
  std::getline(std::ifstream(note), scratch);
  std::filesystem::remove(note);
  EXPECT_EQ(scratch.rfind("/tmp/velmar_fixture_", 0), 0u) << scratch;
  EXPECT_FALSE(std::filesystem::exists(scratch)) << scratch;
}
