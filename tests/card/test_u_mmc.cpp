// Buffered card files: the stream family and the command family.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "card/u_mmc.h"
#include "card_root.h"

namespace {

// Compares what buffered reads, writes and seeks return with the bytes really in a card file. The
// stream tests open a control block by path and mode, pass it to the transfer calls and end with
// close, which also writes out what a write stream still holds. The command tests open the FILE
// themselves and give one control block an initialise, a transfer and a close command, in that
// order. Expected bytes are cut from a known pattern by file offset, so data taken from the wrong
// block shows up.
constexpr const char *kFile = "/mnt/mmc0/DATA.BIN";

class BufferedFile : public CardRoot {
 protected:
  // The result is cut to the delivered count, and a count of zero or less gives an empty string,
  // so got is what tells an error from the end of the file.
  std::string ReadN(BUFFERED_IO_CONTROL *p, int n, int *got) {
    std::string out(static_cast<size_t>(n), '\0');
    *got = U_MMC_nBufferedRead(out.data(), n, p);
    out.resize(static_cast<size_t>(*got > 0 ? *got : 0));
    return out;
  }
};

TEST_F(BufferedFile, UnknownModesOpenNothing) {
  Write(kFile, "abc");
  for (const char *mode : {"r+", "", "rw", "R"}) {
    EXPECT_EQ(U_MMC_psBufferedOpen(kFile, mode, nullptr, 0), nullptr) << mode;
  }
  EXPECT_EQ(U_MMC_psBufferedOpen("/mnt/mmc0/MISSING", "rb", nullptr, 0), nullptr);
}

TEST_F(BufferedFile, ReadsToTheEndAndTells) {
  Write(kFile, "12345");
  auto *p = U_MMC_psBufferedOpen(kFile, "rb", nullptr, 0);
  ASSERT_NE(p, nullptr);
  int got = 0;
  EXPECT_EQ(ReadN(p, 10, &got), "12345");
  EXPECT_EQ(got, 5);
  // At the end the count is 0 and the position stays at 5, whatever was asked for.
  EXPECT_EQ(ReadN(p, 10, &got), "");
  EXPECT_EQ(got, 0);
  EXPECT_EQ(U_MMC_nBufferedTell(p), 5);
  EXPECT_EQ(U_MMC_nBufferedRead(nullptr, 3, p), 0);
  char c;
  EXPECT_EQ(U_MMC_nBufferedRead(&c, 0, p), 0);
  EXPECT_EQ(U_MMC_nBufferedClose(p), 0);
}

TEST_F(BufferedFile, EmptyFileReadsNothingAtPositionZero) {
  Write(kFile, "");
  auto *p = U_MMC_psBufferedOpen(kFile, "r", nullptr, 0);
  // Opening an empty file for reading succeeds, whereas INITIALIZE_READ of the command family
  // reports failure for it.
  ASSERT_NE(p, nullptr);
  int got = -1;
  ReadN(p, 4, &got);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(U_MMC_nBufferedTell(p), 0);
  EXPECT_EQ(U_MMC_nBufferedClose(p), 0);
}

// One seek on a fresh 4,096-byte-buffer stream over a file of fileSize bytes,
// after readFirst bytes were read: its result and the bytes a read of 16 gives.
struct SeekCase {
  size_t fileSize;
  int readFirst;
  long offset;
  int origin;
  int expectedResult;
  long expectedFrom;  // offset of the next bytes delivered; -1 for none
};

// A target is resolved to a block and a place in it. In a file of 5,000 bytes, 20 before the end
// is 4,980: the block at 4,096, place 884. A seek to the end succeeds there because that block
// holds 904 bytes, but fails for a file of exactly 4,096 bytes, whose end would need an empty
// block.
TEST_F(BufferedFile, SeekTable) {
  const SeekCase cases[] = {
      {10000, 100, 50, 0, 0, 50},      // inside the block held
      {10000, 100, 5000, 0, 0, 5000},  // the block at 4,096 is loaded
      {10000, 100, -20, 1, 0, 80},     // from the current position
      {4096, 0, 0, 2, -1, -1},         // the block at 4,096 holds nothing
      {5000, 0, 0, 2, 0, -1},          // at the end: reads nothing more
      {5000, 0, -20, 2, 0, 4980},      // from the end
      {10000, 0, -1, 0, -1, -1},       // negative target
      {10000, 0, 3, 3, -1, -1},        // unknown origin
      {5000, 0, 9000, 0, -1, -1},      // beyond the data in the file
  };
  const std::string data = Pattern(10000);
  for (const auto &c : cases) {
    Write(kFile, data.substr(0, c.fileSize));
    auto *p = U_MMC_psBufferedOpen(kFile, "rb", nullptr, 0);
    ASSERT_NE(p, nullptr);
    int got = 0;
    ReadN(p, c.readFirst, &got);
    EXPECT_EQ(U_MMC_nBufferedSeek(p, c.offset, c.origin), c.expectedResult)
        << c.fileSize << " " << c.offset << " " << c.origin;
    if (c.expectedResult == 0) {
      const std::string bytes = ReadN(p, 16, &got);
      if (c.expectedFrom < 0) {
        EXPECT_EQ(got, 0);
      } else {
        EXPECT_EQ(bytes, data.substr(static_cast<size_t>(c.expectedFrom), 16)) << c.offset;
        // Rows that name a start leave at least 16 bytes after it, the closest being 4,980 + 16 =
        // 4,996 of 5,000, so the read is a full one.
        EXPECT_EQ(U_MMC_nBufferedTell(p), c.expectedFrom + 16);
      }
    }
    EXPECT_EQ(U_MMC_nBufferedClose(p), 0);
  }
}

TEST_F(BufferedFile, SeekWithinTheBlockHeldDoesNotTouchTheFile) {
  const std::string data = Pattern(8192);
  Write(kFile, data);
  auto *p = U_MMC_psBufferedOpen(kFile, "rb", nullptr, 0);
  ASSERT_NE(p, nullptr);
  int got = 0;
  ReadN(p, 100, &got);
  EXPECT_EQ(U_MMC_nBufferedTell(p), 100);
  // X bytes from the read below would mean the block was fetched again; the old pattern shows that
  // the seek only moved the position in the buffer.
  Write(kFile, std::string(8192, 'X'));  // the card changes behind the buffer
  ASSERT_EQ(U_MMC_nBufferedSeek(p, 50, 0), 0);
  EXPECT_EQ(ReadN(p, 10, &got), data.substr(50, 10));
  EXPECT_EQ(U_MMC_nBufferedClose(p), 0);
}

TEST_F(BufferedFile, SeekingBackAfterALaterBlockLoadsBlockZeroAgain) {
  const std::string data = Pattern(10000);
  Write(kFile, data);
  auto *p = U_MMC_psBufferedOpen(kFile, "rb", nullptr, 0);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(U_MMC_nBufferedSeek(p, 4096, 0), 0);
  // Target 100 lies in block 0, which the previous seek replaced; without loading it again the
  // read would give the bytes from 4,196.
  ASSERT_EQ(U_MMC_nBufferedSeek(p, 100, 0), 0);
  int got = 0;
  EXPECT_EQ(ReadN(p, 20, &got), data.substr(100, 20));
  EXPECT_EQ(U_MMC_nBufferedClose(p), 0);
}

TEST_F(BufferedFile, WritesWholeBlocksAndTheRestAtClose) {
  auto *p = U_MMC_psBufferedOpen(kFile, "wb", nullptr, 0);
  ASSERT_NE(p, nullptr);
  const std::string block = Pattern(4096);
  EXPECT_EQ(U_MMC_nBufferedWrite(block.data(), 4096, p), 4096);
  // Empties the C library's own buffer, so that the check sees what the write handed over.
  std::fflush(p->pFile);
  EXPECT_EQ(Read(kFile), block);  // written before the call returned
  EXPECT_EQ(U_MMC_nBufferedWrite("0123456789", 10, p), 10);
  // 4,096 bytes written plus 10 still in the buffer: the position counts both.
  EXPECT_EQ(U_MMC_nBufferedTell(p), 4106);
  EXPECT_EQ(U_MMC_nBufferedSeek(p, 0, 0), -1);
  EXPECT_EQ(U_MMC_nBufferedFlush(p), 0);
  EXPECT_EQ(Read(kFile).size(), 4096u);  // flush does nothing
  EXPECT_EQ(U_MMC_nBufferedClose(p), 0);
  EXPECT_EQ(Read(kFile), block + "0123456789");
}

TEST_F(BufferedFile, ReadStreamsDoNotWriteAndWriteStreamsDoNotRead) {
  Write(kFile, "abc");
  auto *r = U_MMC_psBufferedOpen(kFile, "r", nullptr, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(U_MMC_nBufferedWrite("x", 1, r), 0);
  EXPECT_EQ(U_MMC_nBufferedClose(r), 0);
  auto *w = U_MMC_psBufferedOpen(kFile, "w", nullptr, 0);
  ASSERT_NE(w, nullptr);
  char c;
  EXPECT_EQ(U_MMC_nBufferedRead(&c, 1, w), 0);
  EXPECT_EQ(U_MMC_nBufferedClose(w), 0);
}

TEST_F(BufferedFile, AppendKeepsTheFileAndAddsExactly) {
  // 5,000 ends inside the second block, 4,096 exactly on a block boundary, and 0 has no block to
  // continue; a repeated or lost tail would show in the final comparison.
  for (size_t size : {size_t{5000}, size_t{4096}, size_t{0}}) {
    const std::string old = Pattern(size);
    Write(kFile, old);
    auto *p = U_MMC_psBufferedOpen(kFile, "ab", nullptr, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(U_MMC_nBufferedTell(p), static_cast<long>(size));
    EXPECT_EQ(U_MMC_nBufferedWrite("ABCDEFGHIJ", 10, p), 10);
    EXPECT_EQ(U_MMC_nBufferedClose(p), 0);
    EXPECT_EQ(Read(kFile), old + "ABCDEFGHIJ") << size;
  }
}

TEST_F(BufferedFile, AppendToAMissingFileCreatesIt) {
  auto *p = U_MMC_psBufferedOpen("/mnt/mmc0/NEW.TXT", "a", nullptr, 16);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(U_MMC_nBufferedWrite("hello", 5, p), 5);
  EXPECT_EQ(U_MMC_nBufferedClose(p), 0);
  EXPECT_EQ(Read("/mnt/mmc0/NEW.TXT"), "hello");
}

TEST_F(BufferedFile, LentBufferIsUsedAndNotReleased) {
  const std::string data = Pattern(100);
  Write(kFile, data);
  std::vector<char> lent(64);
  auto *p = U_MMC_psBufferedOpen(kFile, "rb", lent.data(), 64);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->pcBuffer, lent.data());
  // The buffer belongs to the vector, which releases it itself, so it must not be marked as the
  // stream's own.
  EXPECT_FALSE(p->bAllocated);
  int got = 0;
  EXPECT_EQ(ReadN(p, 100, &got), data);
  // The first fill takes 64 bytes and the second the remaining 36, which overwrite the front of
  // the buffer: its first 36 bytes are now those from offset 64.
  EXPECT_EQ(std::string(lent.data(), 36), data.substr(64, 36));
  EXPECT_EQ(U_MMC_nBufferedClose(p), 0);
}

// The command family over a stream the caller keeps.
class BufferedCommands : public BufferedFile {
 protected:
  FILE *Open(const char *mode) { return std::fopen(Board(kFile).c_str(), mode); }
  BUFFERED_IO_CONTROL io_{};
};

TEST_F(BufferedCommands, ReadDeliversWhatRemainsThenFails) {
  const std::string data = Pattern(5000);
  Write(kFile, data);
  FILE *f = Open("rb");
  ASSERT_TRUE(U_MMC_bBufferedIO(INITIALIZE_READ, &io_, nullptr, 0, f));
  EXPECT_EQ(io_.numBufferSize, 4096);
  std::string out(4990, '\0');
  EXPECT_TRUE(U_MMC_bBufferedIO(BUFFERED_READ, &io_, out.data(), 4990, f));
  EXPECT_EQ(out, data.substr(0, 4990));
  std::string rest(20, '#');
  // Only 10 of the 20 bytes are left: they are delivered, yet the answer is FALSE, with no count
  // of what arrived.
  EXPECT_FALSE(U_MMC_bBufferedIO(BUFFERED_READ, &io_, rest.data(), 20, f));
  EXPECT_EQ(rest.substr(0, 10), data.substr(4990, 10));
  EXPECT_TRUE(U_MMC_bBufferedIO(BUFFERED_READ, &io_, rest.data(), 0, f));
  EXPECT_TRUE(U_MMC_bBufferedIO(CLOSE_READ, &io_, nullptr, 0, f));
  EXPECT_EQ(io_.pcBuffer, nullptr);
  EXPECT_FALSE(U_MMC_bBufferedIO(BUFFERED_READ, &io_, rest.data(), 1, nullptr));
}

TEST_F(BufferedCommands, InitialiseReadOnAnEmptyFileFails) {
  Write(kFile, "");
  FILE *f = Open("rb");
  EXPECT_FALSE(U_MMC_bBufferedIO(INITIALIZE_READ, &io_, nullptr, 0, f));
  // The buffer stays allocated although the initialisation failed, so the close command is still
  // needed.
  EXPECT_NE(io_.pcBuffer, nullptr);
  EXPECT_TRUE(U_MMC_bBufferedIO(CLOSE_READ, &io_, nullptr, 0, f));
}

TEST_F(BufferedCommands, WriteBlocksAndTheRestAtClose) {
  FILE *f = Open("wb");
  ASSERT_TRUE(U_MMC_bBufferedIO(INITIALIZE_WRITE, &io_, nullptr, 16, f));
  // While writing this counts the free places: 16 in an empty buffer.
  EXPECT_EQ(io_.numCount, 16);
  const std::string data = Pattern(40);
  EXPECT_TRUE(U_MMC_bBufferedIO(BUFFERED_WRITE, &io_, const_cast<char *>(data.data()), 40, f));
  std::fflush(f);
  EXPECT_EQ(Read(kFile), data.substr(0, 32));
  // 40 bytes are two blocks of 16 and 8 over, which leaves 16 - 8 = 8 places free.
  EXPECT_EQ(io_.numCount, 8);
  EXPECT_TRUE(U_MMC_bBufferedIO(CLOSE_WRITE, &io_, nullptr, 0, f));
  EXPECT_EQ(Read(kFile), data);
  EXPECT_FALSE(U_MMC_bBufferedIO(BUFFERED_WRITE, &io_, const_cast<char *>(data.data()), 1, nullptr));
}

TEST_F(BufferedCommands, CloseRightAfterInitialiseWritesNothing) {
  FILE *f = Open("wb");
  std::vector<char> lent(32);
  ASSERT_TRUE(U_MMC_bBufferedIO(INITIALIZE_WRITE, &io_, lent.data(), 32, f));
  EXPECT_FALSE(io_.bAllocated);
  // All 32 places are still free, so close has nothing to write.
  EXPECT_TRUE(U_MMC_bBufferedIO(CLOSE_WRITE, &io_, nullptr, 0, f));
  EXPECT_EQ(Read(kFile), "");
}

TEST_F(BufferedCommands, AFailedBlockWriteIsReported) {
  Write(kFile, "");
  FILE *f = Open("rb");  // writes to a read-only stream fail
  ASSERT_TRUE(U_MMC_bBufferedIO(INITIALIZE_WRITE, &io_, nullptr, 4, f));
  // The fourth byte fills the buffer and forces a write, which fails.
  EXPECT_FALSE(U_MMC_bBufferedIO(BUFFERED_WRITE, &io_, const_cast<char *>("abcdef"), 6, f));
  EXPECT_FALSE(U_MMC_bBufferedIO(CLOSE_WRITE, &io_, nullptr, 0, f));
}

TEST_F(BufferedCommands, UnknownCommandDoesNothing) {
  EXPECT_TRUE(U_MMC_bBufferedIO(static_cast<BUFFERED_IO_COMMAND>(9), &io_, nullptr, 0, nullptr));
}

}  // namespace
