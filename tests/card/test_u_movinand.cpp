// The internal map storage: its state, the instruction file, the directory
// comparison, and the procedure's outcomes. The procedure ends the program
// (a restart after a copy, the outcome screen for good after the others): the
// shut-down of the other tasks, the reset and the final hold are recorded here
// (this file is built alone) and each run is a death test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "card/u_movinand.h"
#include "card_task.h"
#include "runtime/u_reset.h"
#include "settings/u_shutdown.h"
#include "u_movinand_task.h"

namespace {
// Exercises the map storage code on a temporary tree in which usr/velmar is the internal side and
// directories below cards are the cards. State, instruction parsing and directory comparison are
// called directly. Whole procedures go through Run in a child process, where the reset or the
// final hold leads to End; it prints the last message and the facts gathered by g_report to
// standard error, and the parent matches that text and the exit status. The storage state is
// remembered within a process, so tests must have it forgotten before it is read afresh.
std::string g_root;
std::function<std::string()> g_report;  // what the test wants to know at the end

// The report reads files below the root, so it runs before the tree is removed. _exit skips the
// fixture's TearDown, which is why the removal happens here.
[[noreturn]] void End(const char *how, int status) {
  char message[128];
  U_MOVINAND_vGetMessage(message, sizeof message);
  std::fprintf(stderr, "%s [%s] %s\n", how, message, g_report ? g_report().c_str() : "");
  std::fflush(stderr);
  std::filesystem::remove_all(g_root);
  _exit(status);
}
}  // namespace

S32 U_SHUTDOWN_vShutdown(const FOURCHARID *) { return 0; }
// Status 10 stands for a restart; the final hold set in SetUp ends with 0, so the exit status
// tells the two apart.
void U_RESET_vReset() { End("reset", 10); }

namespace {

std::string ReadAll(const std::filesystem::path &p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return "(none)";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Movinand : public CardTask {
 protected:
  void SetUp() override {
    // Makes a death test run again from its start in a new process; a plain fork would carry over
    // only the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CardTask::SetUp();
    g_root = root_.string();
    // A report left by an earlier test captures that test's fixture, which no longer exists.
    g_report = nullptr;
    // What an earlier test in this process found would otherwise be reused.
    U_MOVINAND_vForgetState();
    U_MOVINAND_vSetFinalHold([] { End("hold", 0); });
  }

 public:
  // Public because the prepare functions of OutcomeCase, which are not members, call these
  // helpers.
  std::filesystem::path Internal(const std::string &name = "") const { return root_ / "usr/velmar" / name; }
  void Put(const std::filesystem::path &p, const std::string &bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  void Signature(const std::string &content) { Put(Internal("movinand.sig"), content); }
  void Instructions(const std::string &card, const std::string &text) {
    Put(std::filesystem::path(Card(card)) / "movinand.inf", text);
  }

 protected:
  // Puts the card in slot 0 and runs the procedure.
  BOOLEAN Run(const std::string &card) {
    DD_SD_vUmount(0);  // whatever card was mounted before
    Insert(0, card);
    EXPECT_TRUE(DD_SD_bInitCard(0));
    // FALSE means there was nothing to do; a procedure that has run its course ends the process
    // and does not return here.
    return U_MOVINAND_bUpdateMoviNAND(0);
  }
};

struct StateCase {
  const char *what;
  const char *content;  // nullptr: no signature file
  size_t size;
  MOVINAND_STATE expected;
  const char *text;
};

// The signatures are 25 characters long. Bytes after them, such as a line end, are ignored, while
// one character fewer makes the storage incomplete; an absent file counts as blank.
TEST_F(Movinand, StateFromTheSignatureFile) {
  const StateCase cases[] = {
      {"none", nullptr, 0, MOVINAND_STATE_BLANK, "MoviNAND Blank"},
      {"gridum and a line end", "MOVINAND_SIGNATURE_GRIDUM\r\n", 27, MOVINAND_STATE_GRIDUM, "Gridum Complete"},
      {"bathyveil", "MOVINAND_SIGNATURE_BVLMAP", 25, MOVINAND_STATE_BATHYVEIL, "Bathyveil Complete"},
      {"nvb", "MOVINAND_SIGNATURE_NVBMAP", 25, MOVINAND_STATE_NVB, "NVB Complete"},
      {"short", "MOVINAND_SIGNATURE_GRIDU", 24, MOVINAND_STATE_INCOMPLETE, "MoviNAND Incomplete"},
      {"other", "something else entirely here", 28, MOVINAND_STATE_INCOMPLETE, "MoviNAND Incomplete"},
  };
  for (const auto &c : cases) {
    std::filesystem::remove(Internal("movinand.sig"));
    if (c.content != nullptr) Signature(std::string(c.content, c.size));
    // Without this, the state found for the first case would answer for all the later ones.
    U_MOVINAND_vForgetState();
    EXPECT_EQ(U_MOVINAND_eGetMovinandState(0), c.expected) << c.what;
    EXPECT_STREQ(U_MOVINAND_pcGetMovinandStateText(U_MOVINAND_eGetMovinandState(0)), c.text) << c.what;
  }
  // Read once per run: a later change is not seen.
  Signature("MOVINAND_SIGNATURE_GRIDUM");
  EXPECT_EQ(U_MOVINAND_eGetMovinandState(1), MOVINAND_STATE_INCOMPLETE);
  EXPECT_STREQ(U_MOVINAND_pcGetMovinandStateText(static_cast<MOVINAND_STATE>(9)), "MoviNAND Blank");
}

struct InfCase {
  const char *what;
  std::string text;
  bool valid;
  const char *file;
  MOVINAND_METHOD method;
};

TEST_F(Movinand, InstructionFiles) {
  const std::string sig = "SIGNATURE = MOVINAND_SIGNATURE_GRIDUM";
  const InfCase cases[] = {
      {"LF", "FILE = MAPS\nMETHOD = COPY\n" + sig + "\n", true, "MAPS", MOVINAND_METHOD_COPY},
      {"CR LF", "FILE = MAPS\r\nMETHOD = compare\r\n" + sig + "\r\n", true, "MAPS", MOVINAND_METHOD_COMPARE},
      {"CR and blank lines", "\r\rFILE=MAPS\r\r\r\rMETHOD=Image\r\r" + sig, true, "MAPS", MOVINAND_METHOD_IMAGE},
      {"spaces inside the value stay", " FILE =  MY MAPS \nMETHOD=COPY\n" + sig, true, "MY MAPS", MOVINAND_METHOD_COPY},
      {"first value counts", "FILE=A\nFILE=B\nMETHOD=COPY\n" + sig, true, "A", MOVINAND_METHOD_COPY},
      {"an empty value gives nothing", "FILE=\nFILE=B\nMETHOD=COPY\n" + sig, true, "B", MOVINAND_METHOD_COPY},
      {"lower-case key", "file=A\nMETHOD=COPY\n" + sig, false, nullptr, MOVINAND_METHOD_UNDEFINED},
      {"MOVE", "FILE=A\nMETHOD=MOVE\n" + sig, false, nullptr, MOVINAND_METHOD_UNDEFINED},
      {"beyond the tenth line", "1\n2\n3\n4\n5\n6\n7\n8\nFILE=A\nMETHOD=COPY\n" + sig, false, nullptr,
       MOVINAND_METHOD_UNDEFINED},
      {"beyond byte 512", "FILE=A\nMETHOD=COPY\n" + std::string(500, ' ') + "\n" + sig, false, nullptr,
       MOVINAND_METHOD_UNDEFINED},
      {"empty", "", false, nullptr, MOVINAND_METHOD_UNDEFINED},
      {"no signature", "FILE=A\nMETHOD=COPY\n", false, nullptr, MOVINAND_METHOD_UNDEFINED},
  };
  for (const auto &c : cases) {
    Put(root_ / "cards/inf/movinand.inf", c.text);
    MOVINAND_INF_DATA d{};
    const std::string path = root_.string() + "/cards/inf/movinand.inf";
    setenv("VELMAR_ROOT", "/", 1);  // the path given is the file itself here
    // Lets the changed root take effect; the same pair of calls below restores the fixture's own.
    L_PATH_vReset();
    EXPECT_EQ(U_MOVINAND_bParseMovinandInf(path.c_str(), &d) != FALSE, c.valid) << c.what;
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    L_PATH_vReset();
    if (c.valid) {
      EXPECT_STREQ(d.pFileName, c.file) << c.what;
      EXPECT_STREQ(d.pSignature, "MOVINAND_SIGNATURE_GRIDUM") << c.what;
      EXPECT_EQ(d.eMethod, c.method) << c.what;
      // The strings are handed over to the caller, who has to release them.
      H_MEMORY_vFree(d.pFileName);
      H_MEMORY_vFree(d.pSignature);
    } else {
      // This also holds where FILE=A was read before the failure, so a refused file leaves no name
      // to release.
      EXPECT_EQ(d.pFileName, nullptr) << c.what;
    }
  }
}

TEST(MovinandLine, KeyAndValue) {
  // The line is split at its first equals sign, so FILE==A gives =A, and the key before it must
  // match as a whole: FILES is not FILE. Blanks are trimmed at the ends of the value but kept
  // inside it, and an empty value gives null.
  const struct {
    const char *line, *key, *value;
  } cases[] = {
      {"FILE = A B ", "FILE", "A B"}, {"FILE=", "FILE", nullptr},   {"FILE A", "FILE", nullptr},
      {" = A", "FILE", nullptr},      {"FILES=A", "FILE", nullptr}, {"FILE==A", "FILE", "=A"},
  };
  for (const auto &c : cases) {
    char *v = U_MOVINAND_psParseMovinandInfLine(c.line, c.key);
    if (c.value == nullptr) {
      EXPECT_EQ(v, nullptr) << c.line;
    } else {
      EXPECT_STREQ(v, c.value) << c.line;
    }
    H_MEMORY_vFree(v);
  }
  EXPECT_EQ(U_MOVINAND_psParseMovinandInfLine(nullptr, "FILE"), nullptr);
}

TEST_F(Movinand, DirectoryComparison) {
  const std::filesystem::path card = root_ / "mnt/cmp";
  Put(card / "a.dat", "alpha");
  Put(card / "empty.dat", "");
  Put(card / "sub/b.dat", "beta");
  Put(card / "missing/c.dat", "gamma");  // a subdirectory the internal side lacks
  Put(Internal("a.dat"), "alpha");
  Put(Internal("empty.dat"), "");
  Put(Internal("sub/b.dat"), "beta");
  auto compare = [&](bool recursive) {
    // Fresh writable arrays with room to spare, because the comparison appends a slash to the path
    // in place, as the last check shows.
    char a[256], b[256];
    std::snprintf(a, sizeof a, "/mnt/cmp");
    std::snprintf(b, sizeof b, "mvn:0:");
    return U_MOVINAND_bCompareDirectory(a, b, recursive ? TRUE : FALSE) != FALSE;
  };
  // The internal side has no missing/c.dat: a subdirectory it lacks is passed over, whereas a
  // single file it lacks, as tried below, fails the comparison.
  EXPECT_TRUE(compare(true));
  Put(Internal("sub/b.dat"), "betA");
  EXPECT_FALSE(compare(true));
  EXPECT_TRUE(compare(false)) << "subdirectories skipped";
  // The first four bytes agree, so only the length gives the difference away.
  Put(Internal("sub/b.dat"), "beta!");
  EXPECT_FALSE(compare(true));
  std::filesystem::remove(Internal("a.dat"));
  EXPECT_FALSE(compare(false));
  char a[256] = "/mnt/nowhere", b[256] = "mvn:0:";
  EXPECT_TRUE(U_MOVINAND_bCompareDirectory(a, b, TRUE)) << "a directory that cannot be opened passes";
  EXPECT_STREQ(a, "/mnt/nowhere/");
}

// These runs return FALSE without reaching End, so no death test is needed; a procedure that went
// through would end the whole test program.
TEST_F(Movinand, NothingToDo) {
  Card("plain");
  EXPECT_FALSE(Run("plain"));
  Remove(0);
  Instructions("same", "FILE=MAPS\nMETHOD=COPY\nSIGNATURE=MOVINAND_SIGNATURE_GRIDUM\n");
  Signature("MOVINAND_SIGNATURE_GRIDUM");
  EXPECT_FALSE(Run("same")) << "the storage holds that content already";
  Remove(0);
  // The storage still carries the GRIDUM signature while the card asks for NVBMAP, so there is no
  // matching content to compare.
  Instructions("cmp", "FILE=MAPS\nMETHOD=COMPARE\nSIGNATURE=MOVINAND_SIGNATURE_NVBMAP\n");
  EXPECT_FALSE(Run("cmp")) << "nothing to compare with";
  Remove(0);
  Instructions("long", "FILE=" + std::string(200, 'F') + "\nMETHOD=COPY\nSIGNATURE=X\n");
  EXPECT_FALSE(Run("long")) << "a target beyond the length of a name";
}

TEST_F(Movinand, CopyOfADirectoryCopiesItAndWritesTheSignature) {
  Instructions("copy", "FILE=MAPS\nMETHOD=COPY\nSIGNATURE=MOVINAND_SIGNATURE_GRIDUM\n");
  Put(std::filesystem::path(Card("copy")) / "MAPS/base.map", "map data");
  Put(std::filesystem::path(Card("copy")) / "MAPS/tiles/t1.bin", std::string(3000000, 't'));
  g_report = [this] {
    // The contents of MAPS land directly in the internal root, without a MAPS level, and the
    // signature file holds the value from the instruction file without its line end.
    return "sig=" + ReadAll(Internal("movinand.sig")) + " base=" + ReadAll(Internal("base.map")) +
           " tile=" + std::to_string(std::filesystem::file_size(Internal("tiles/t1.bin")));
  };
  EXPECT_EXIT(Run("copy"), ::testing::ExitedWithCode(10),
              "reset \\[DONE: Directory /mnt/mmc0/MAPS was copied successfully\\] sig=MOVINAND_SIGNATURE_GRIDUM "
              "base=map data tile=3000000");
}

TEST_F(Movinand, CopyOfAnImageFillsTheRawStorage) {
  Instructions("img", "FILE=map.img\nMETHOD=COPY\nSIGNATURE=MOVINAND_SIGNATURE_NVBMAP\n");
  Put(std::filesystem::path(Card("img")) / "map.img", std::string(2 * 1048576, 'i'));
  // An image goes into movinand.img as one file of 2 x 1,048,576 = 2,097,152 bytes, with the
  // signature in its own file beside it.
  g_report = [this] {
    return "sig=" + ReadAll(Internal("movinand.sig")) +
           " raw=" + std::to_string(std::filesystem::file_size(Internal("movinand.img")));
  };
  EXPECT_EXIT(Run("img"), ::testing::ExitedWithCode(10),
              "reset \\[DONE: Image /mnt/mmc0/map.img was copied successfully\\] sig=MOVINAND_SIGNATURE_NVBMAP "
              "raw=2097152");
}

struct OutcomeCase {
  const char *what;
  std::string inf;
  // Called inside the death test's process, so the files it makes do not reach the next case.
  std::function<void(Movinand *, const std::string &)> prepare;  // card directory
  // 10 after a copy, also a failed one, and 0 after a compare or an image.
  int status;
  const char *message;
};

TEST_F(Movinand, OutcomesTable) {
  const std::string grid = "SIGNATURE=MOVINAND_SIGNATURE_GRIDUM\n";
  // A comparison needs a storage that already carries the signature named on the card.
  auto internalGrid = [](Movinand *t, const std::string &) { t->Signature("MOVINAND_SIGNATURE_GRIDUM"); };
  const std::vector<OutcomeCase> cases = {
      {"copy of nothing", "FILE=NONE\nMETHOD=COPY\n" + grid, [](Movinand *, const std::string &) {}, 10,
       "ERROR: Couldn't find image/directory /mnt/mmc0/NONE for copy"},
      {"copy of an empty image", "FILE=e.img\nMETHOD=COPY\n" + grid,
       [](Movinand *t, const std::string &c) { t->Put(c + "/e.img", ""); }, 10,
       "ERROR: Read failed on image copy from /mnt/mmc0/e.img"},
      {"compare of equal directories", "FILE=MAPS\nMETHOD=COMPARE\n" + grid,
       [&](Movinand *t, const std::string &c) {
         internalGrid(t, c);
         t->Put(c + "/MAPS/x.map", "x");
         t->Put(t->Internal("x.map"), "x");
       },
       0, "DONE: Directory /mnt/mmc0/MAPS was compared successfully"},
      {"compare of a different file", "FILE=MAPS\nMETHOD=COMPARE\n" + grid,
       [&](Movinand *t, const std::string &c) {
         internalGrid(t, c);
         t->Put(c + "/MAPS/x.map", "x");
         t->Put(t->Internal("x.map"), "y");
       },
       0, "ERROR: File data mismatch on compare x.map"},
      {"compare of a missing file", "FILE=MAPS\nMETHOD=COMPARE\n" + grid,
       [&](Movinand *t, const std::string &c) {
         internalGrid(t, c);
         t->Put(c + "/MAPS/only.map", "x");
       },
       0, "ERROR: Open file failed on compare only.map"},
      {"compare of an equal image", "FILE=m.img\nMETHOD=COMPARE\n" + grid,
       [&](Movinand *t, const std::string &c) {
         internalGrid(t, c);
         t->Put(c + "/m.img", std::string(1048576, 'm'));
         // The storage is longer than the image; only the image's length is compared, so the rest
         // does not count.
         t->Put(t->Internal("movinand.img"), std::string(1048576, 'm') + "rest");
       },
       0, "DONE: Image /mnt/mmc0/m.img was compared successfully"},
      {"compare of another image", "FILE=m.img\nMETHOD=COMPARE\n" + grid,
       [&](Movinand *t, const std::string &c) {
         internalGrid(t, c);
         t->Put(c + "/m.img", "abc");
         t->Put(t->Internal("movinand.img"), "abd");
       },
       0, "ERROR: File data mismatch on compare image /mnt/mmc0/m.img"},
      {"image of nothing to image", "FILE=out.img\nMETHOD=IMAGE\nSIGNATURE=MOVINAND_SIGNATURE_BVLMAP\n",
       [](Movinand *t, const std::string &) { t->Signature("MOVINAND_SIGNATURE_BVLMAP"); }, 0,
       "ERROR: Nothing to image"},
  };
  int n = 0;
  for (const auto &c : cases) {
    const std::string card = "outcome" + std::to_string(n++);
    Instructions(card, c.inf);
    EXPECT_EXIT(
        {
          c.prepare(this, Card(card));
          Run(card);
        },
        ::testing::ExitedWithCode(c.status), std::string("\\[") + c.message + "\\]")
        << c.what;
  }
}

TEST_F(Movinand, ImageEndsWithThePageOfTheLastMarker) {
  Instructions("image", "FILE=out.img\nMETHOD=IMAGE\nSIGNATURE=MOVINAND_SIGNATURE_GRIDUM\n");
  Signature("MOVINAND_SIGNATURE_GRIDUM");
  std::string raw(3 * 1048576, 'r');
  // Markers in the second block at 16,384 and 32,768: 1 MiB + 49,152 bytes.
  std::memcpy(raw.data() + 1048576 + 16384, "MOVINAND_SIGNATURE_GRIDUM", 25);
  // The later marker decides, and the 16,384-byte page it starts is still included: 1,048,576 +
  // 32,768 + 16,384 = 1,097,728. Stopping at the first marker would give 1,081,344, and the
  // remainder of the 3 MiB is left out.
  std::memcpy(raw.data() + 1048576 + 32768, "MOVINAND_SIGNATURE_GRIDUM", 25);
  Put(Internal("movinand.img"), raw);
  g_report = [this] { return "size=" + std::to_string(std::filesystem::file_size(root_ / "cards/image/out.img")); };
  EXPECT_EXIT(Run("image"), ::testing::ExitedWithCode(0),
              "hold \\[DONE: Image /mnt/mmc0/out.img was created successfully\\] size=1097728");
}

}  // namespace
