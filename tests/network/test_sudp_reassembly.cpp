// Reassembly of segmented messages as a table of part sequences: only whole
// messages come out, every part is checked against the first of its message.
#include <gtest/gtest.h>

#include <vector>

#include "network/sudp.h"
#include "runtime/h_memory.h"

namespace {

struct PART {
  U32 sequence, index, count, length;
  // Last and with a default, so a row lists four values and adds a fifth only for a datagram of
  // another size, as {0, 0, 1, 10, 1000} does.
  int size = SUDP_DATAGRAM;
};

std::vector<U8> Datagram(const PART &p) {
  std::vector<U8> d(static_cast<size_t>(p.size), 0);
  if (d.size() >= SUDP_PART_HEADER_SIZE) {
    SUDP_PART_HEADER h{p.sequence, p.index, p.count, p.length};
    SUDP_vPutPartHeader(&h, d.data());
  }
  // The payload tells its part: every byte is index + 1.
  for (size_t i = SUDP_PART_HEADER_SIZE; i < d.size(); ++i) d[i] = static_cast<U8>(p.index + 1);
  return d;
}

TEST(SudpReassemblyTest, PartSequences) {
  // Two rows hinge on arithmetic: 0x400001 x 1,024 wraps to 1,024 in 32 bits and so would seem to
  // fit the length, and 1,000 bytes need one part where three are announced.
  struct ROW {
    const char *what;
    std::vector<PART> parts;
    std::vector<U32> delivered;  // lengths of the messages that come out
  } rows[] = {
      {"one part of 1,024", {{0, 0, 1, 1024}}, {1024}},
      {"two parts of 1,025", {{0, 0, 2, 1025}, {0, 1, 2, 1025}}, {1025}},
      {"parts 0, 2, 1", {{0, 0, 3, 3000}, {0, 2, 3, 3000}, {0, 1, 3, 3000}}, {3000}},
      {"parts 0, 1, 1: no message with a hole", {{0, 0, 3, 3000}, {0, 1, 3, 3000}, {0, 1, 3, 3000}}, {}},
      {"index 3 of 3", {{0, 0, 3, 3000}, {0, 3, 3, 3000}, {0, 1, 3, 3000}, {0, 2, 3, 3000}}, {}},
      {"a new first part drops the old message",
       {{0, 0, 3, 3000}, {0, 1, 3, 3000}, {1, 0, 2, 2000}, {1, 1, 2, 2000}},
       {2000}},
      {"a part of another message that is not its first", {{0, 0, 2, 2000}, {1, 1, 2, 2000}, {1, 0, 2, 2000}}, {}},
      {"a datagram of 1,000 bytes", {{0, 0, 1, 10, 1000}}, {}},
      {"waiting for a start ignores other parts", {{0, 1, 2, 2000}, {0, 0, 2, 2000}, {0, 1, 2, 2000}}, {2000}},
      {"count 0", {{0, 0, 0, 10}}, {}},
      {"length beyond count x 1,024", {{0, 0, 1, 1025}}, {}},
      {"length needing fewer parts", {{0, 0, 3, 1000}, {0, 1, 3, 1000}, {0, 2, 3, 1000}}, {}},
      {"count beyond the cap", {{0, 0, 257, 257 * 1024}}, {}},
      {"count x 1,024 overflowing", {{0, 0, 0x400001, 1024}}, {}},
      {"count changing within a message", {{0, 0, 2, 2000}, {0, 1, 3, 2000}}, {}},
      {"length changing within a message", {{0, 0, 2, 2000}, {0, 1, 2, 1900}}, {}},
      {"the largest message", {}, {}},
  };
  // The largest message: 256 parts, in reverse after the first.
  for (U32 i = 0; i < 256; ++i) rows[16].parts.push_back({5, i == 0 ? 0 : 256 - i, 256, SUDP_MAX_MESSAGE});
  // Index 16 is the position of the last row, so a row added above it has to move this index too.
  // The loop sends part 0, then 255 down to 1, and one message is expected.
  rows[16].delivered = {SUDP_MAX_MESSAGE};
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.what);
    SUDP_REASSEMBLY r{};
    // Each row starts from a reset state, so parts left over from one row cannot complete a
    // message in the next.
    SUDP_vResetReassembly(&r);
    std::vector<U32> delivered;
    for (const PART &p : row.parts) {
      std::vector<U8> d = Datagram(p);
      unsigned char *message = nullptr;
      U32 len = 0;
      if (SUDP_bReassemble(&r, d.data(), static_cast<int>(d.size()), &message, &len)) {
        delivered.push_back(len);
        // A byte's position gives the part it must come from: byte 1,024 is the first of part 1
        // and holds 2. Part 255 holds 256 cut to 0, and the cast here cuts the same way.
        for (U32 i = 0; i < len; ++i) {
          if (message[i] != static_cast<U8>(i / SUDP_PAYLOAD + 1)) {
            ADD_FAILURE() << "byte " << i;
            break;
          }
        }
        // The caller owns a delivered message. ADD_FAILURE does not leave the test, so a mismatch
        // still reaches this line.
        H_MEMORY_vFree(message);
      }
    }
    EXPECT_EQ(delivered, row.delivered);
    SUDP_vResetReassembly(&r);
  }
}

}  // namespace
